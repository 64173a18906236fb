/*
 * Builds the splash window, then hands control to a single-shot timer, so the update check runs
 * from the event loop instead of the constructor. The check runs on the GUI thread and reports
 * back through the private IAndamentoAtualizacao base. Those callbacks change the label and gauge,
 * show dialogs and pump events. Because events are pumped during the check, closeEvent can be
 * entered in the middle of tmrAtualizaTimer, and m_verificando tells the two situations apart.
 */
#include "launcher/untAbertura.h"

#include "ui_untAbertura.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>

namespace orv {

TfrmAbertura* frmAbertura = nullptr;

namespace {
// Messages keep their "\r" breaks; a message box breaks lines on "\n".
QString ParaCaixa(QString texto) {
    // The pair goes first: replacing the lone "\r" first would turn "\r\n" into two line breaks.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto.trimmed();
}

class TDialogosCaixa : public IDialogosLancador {
public:
    explicit TDialogosCaixa(QWidget* dono) : m_dono(dono) {}
    void Erro(const QString& texto) override { QMessageBox::critical(m_dono, QStringLiteral("Orvalis Gestão"), ParaCaixa(texto)); }
    void Aviso(const QString& texto) override { QMessageBox::warning(m_dono, QStringLiteral("Orvalis Gestão"), ParaCaixa(texto)); }

private:
    QWidget* m_dono;
};

QPixmap FiguraAbertura() {
    QPixmap figura(282, 280);
    figura.fill(Qt::white);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fundo(0, 30, 0, 250);
    fundo.setColorAt(0, QColor(0x1f, 0x5f, 0xbf));
    fundo.setColorAt(1, QColor(0x0a, 0x2a, 0x6a));
    p.setBrush(fundo);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(21, 30, 240, 220), 24, 24);
    // A drop of dew over the name.
    p.setBrush(QColor(0xcf, 0xe8, 0xff));
    QPainterPath gota;
    gota.moveTo(141, 58);
    gota.cubicTo(160, 90, 170, 104, 141, 124);
    gota.cubicTo(112, 104, 122, 90, 141, 58);
    p.drawPath(gota);
    p.setPen(Qt::white);
    QFont fonte = p.font();
    fonte.setPointSize(26);
    fonte.setBold(true);
    p.setFont(fonte);
    p.drawText(QRectF(21, 130, 240, 50), Qt::AlignCenter, QStringLiteral("Orvalis"));
    fonte.setPointSize(13);
    fonte.setBold(false);
    p.setFont(fonte);
    p.drawText(QRectF(21, 180, 240, 30), Qt::AlignCenter, QStringLiteral("Gestão"));
    return figura;
}
}  // namespace

TfrmAbertura::TfrmAbertura(const TConfigLancador& config, IDialogosLancador* dialogos, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmAbertura>()), m_config(config) {
    ui->setupUi(this);
    // Single fixed border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(282, 331);
    ui->Image1->setPixmap(FiguraAbertura());
    ui->Gauge1->setVisible(false);
    // The window owns just the fallback it creates here; a dialog layer passed in stays the
    // caller's and must outlive the window.
    if (!dialogos) {
        m_dialogosProprios = std::make_unique<TDialogosCaixa>(this);
        dialogos = m_dialogosProprios.get();
    }
    m_dialogos = dialogos;
    tmrAtualiza = new QTimer(this);
    tmrAtualiza->setObjectName(QStringLiteral("tmrAtualiza"));
    // Nothing runs until the event loop has been going for 100 ms.
    tmrAtualiza->setInterval(100);
    tmrAtualiza->setSingleShot(true);
    connect(tmrAtualiza, &QTimer::timeout, this, &TfrmAbertura::tmrAtualizaTimer);
    // The base is private, so the conversion to the interface must happen inside the class;
    // make_unique could not do it.
    IAndamentoAtualizacao& andamento = *this;
    m_atualizador = std::make_unique<TAtualizador>(m_config, andamento);
    // Comes last because it uses m_dialogos and the timer set up above.
    FormCreate();
}

TfrmAbertura::~TfrmAbertura() {
    // A second window being destroyed must not clear the pointer to another one.
    if (frmAbertura == this) frmAbertura = nullptr;
}

void TfrmAbertura::FormCreate() {
    if (PastaRecusada(m_config.Pasta)) {
        m_recusado = true;
        m_dialogos->Erro(mensagens::PastaRecusada);
        // The timer is never started on this path, so the window does not close itself; the caller
        // asks Recusado().
        return;
    }
    tmrAtualiza->start();
}

void TfrmAbertura::tmrAtualizaTimer() {
    tmrAtualiza->stop();
    // Set just around the call, as this is the span in which closeEvent has to refuse.
    m_verificando = true;
    m_resultado = m_atualizador->VerificaAtualizacoes();
    m_verificando = false;
    // The management application starts whatever the update did.
    m_gestaoIniciada = IniciaGestao(m_config);
    if (!m_gestaoIniciada)
        m_dialogos->Erro(QStringLiteral("Não foi possível iniciar o programa \"%1\"!").arg(arquivos::Gestao));
    m_concluido = true;
    // m_verificando is already false here, so closeEvent accepts this close.
    close();
}

void TfrmAbertura::closeEvent(QCloseEvent* e) {
    if (m_verificando) {
        // Closed during the check: stop the transfer; the window closes once the program is started.
        m_atualizador->Aborta();
        e->ignore();
        return;
    }
    e->accept();
}

void TfrmAbertura::Situacao(const QString& texto) {
    ui->lblCarregando->setText(texto);
    // Painted at once, since the running check may not return to the event loop for a while.
    ui->lblCarregando->repaint();
}

void TfrmAbertura::MostraProgresso(bool visivel) { ui->Gauge1->setVisible(visivel); }

void TfrmAbertura::Progresso(int posicao) {
    ui->Gauge1->setValue(posicao);
    // Keeps the peak, even if the gauge later goes back.
    m_maiorProgresso = qMax(m_maiorProgresso, posicao);
}

void TfrmAbertura::Erro(const QString& texto) { m_dialogos->Erro(texto); }
void TfrmAbertura::Aviso(const QString& texto) { m_dialogos->Aviso(texto); }
// Lets a click on the close button reach closeEvent while the check is still running.
void TfrmAbertura::ProcessaEventos() { QCoreApplication::processEvents(); }

}  // namespace orv
