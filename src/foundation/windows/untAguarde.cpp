#include "foundation/windows/untAguarde.h"

#include "foundation/Formatacao.h"
#include "ui_untAguarde.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

using namespace orv;

namespace {

QString Numero(int n) { return FormataFloat(QStringLiteral("###,###,##0"), n); }

constexpr int kMostraAposMs = 300;

// Every wait of the logic shown by this window while the program runs with windows.
class TEsperaQt : public IEspera {
public:
    void Executa(TCancelamento& c, const std::function<void()>& trabalho) override {
        // Only the window's thread shows a wait; another thread's work waits where it is.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread()) {
            trabalho();
            return;
        }
        QPointer<QWidget> foco = QApplication::focusWidget();
        QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        TfrmAguarde janela(c, dono);
        QEventLoop inicio;
        QObject ponte;  // goes before janela: a late call from the work finds neither
        std::exception_ptr erro;
        std::atomic<bool> fim{false};
        std::thread t([&] {
            try {
                trabalho();
            } catch (...) {
                erro = std::current_exception();
            }
            fim.store(true);
            QMetaObject::invokeMethod(&ponte, [&] {
                inicio.quit();
                janela.Termina();
            }, Qt::QueuedConnection);
        });
        // A call that answers at once shows no window: for a moment the program only paints, the
        // keys typed meanwhile wait for it (none is lost); past that moment the wait shows itself.
        QTimer::singleShot(kMostraAposMs, &inicio, &QEventLoop::quit);
        inicio.exec(QEventLoop::ExcludeUserInputEvents);
        if (!fim.load()) {
            janela.exec();
            // Back where the user was (the offscreen platform and some desktops give the
            // activation to no window when a dialog closes).
            if (dono) dono->activateWindow();
            if (foco) foco->setFocus();
        }
        t.join();
        if (erro) std::rethrow_exception(erro);
    }
};

TEsperaQt g_esperaQt;
const bool instalada = (DefineEspera(&g_esperaQt), true);

}  // namespace

TfrmAguarde::TfrmAguarde(TCancelamento& Cancelamento, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ui(new Ui::TfrmAguarde),
      m_cancelamento(Cancelamento) {
    (void)instalada;
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAguarde"));
    setModal(true);
    connect(ui->btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    m_relogio = new QTimer(this);
    m_relogio->setInterval(100);
    connect(m_relogio, &QTimer::timeout, this, [this] { Atualiza(); });
    m_relogio->start();
    Atualiza();
    ui->btnCancelar->setFocus();
}

TfrmAguarde::~TfrmAguarde() { delete ui; }

QString TfrmAguarde::Texto(const TCancelamento::TEstado& e) {
    if (e.Cancelado) return QStringLiteral("Cancelando... nada será gravado.");
    QString t = e.Texto.trimmed().isEmpty() ? QStringLiteral("Aguarde...") : e.Texto;
    if (e.Total > 0) t += QStringLiteral("\n%1 de %2").arg(Numero(e.Feitos), Numero(e.Total));
    return t;
}

void TfrmAguarde::Atualiza() {
    const TCancelamento::TEstado e = m_cancelamento.Estado();
    const QString t = Texto(e);
    if (ui->lblAguarde->text() != t) ui->lblAguarde->setText(t);
    // A count fills the bar; without one it runs as busy.
    const int maximo = e.Total > 0 ? e.Total : 0;
    if (ui->pbAguarde->maximum() != maximo) ui->pbAguarde->setRange(0, maximo);
    if (maximo > 0) ui->pbAguarde->setValue(qBound(0, e.Feitos, maximo));
}

void TfrmAguarde::btnCancelarClick() {
    if (m_terminou) return;
    m_cancelamento.Cancela();
    ui->btnCancelar->setEnabled(false);
    Atualiza();
}

void TfrmAguarde::Termina() {
    if (m_terminou) return;
    m_terminou = true;
    m_relogio->stop();
    accept();
}

void TfrmAguarde::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        btnCancelarClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmAguarde::closeEvent(QCloseEvent* e) {
    if (m_terminou) {
        QDialog::closeEvent(e);
        return;
    }
    // The window goes when the work has ended.
    btnCancelarClick();
    e->ignore();
}

void TfrmAguarde::reject() {
    if (m_terminou) QDialog::reject();
    else btnCancelarClick();
}

TAndamentoJanela::TAndamentoJanela(const QString& Texto, QWidget* Dono)
    : m_cancelamento(Texto), m_dono(Dono ? Dono : QApplication::activeWindow()), m_foco(QApplication::focusWidget()) {}

TAndamentoJanela::~TAndamentoJanela() {
    if (!m_janela) return;
    m_janela->Termina();
    m_janela.reset();
    if (m_dono) m_dono->activateWindow();
    if (m_foco) m_foco->setFocus();
}

void TAndamentoJanela::Texto(const QString& Texto) { m_cancelamento.Texto(Texto); }

void TAndamentoJanela::Avanca(int Feitos, int Total) {
    m_cancelamento.Andamento(Feitos, Total);
    // A few looks a second: the reports of a long process come far more often than that.
    if (!m_janela || (Total > 0 && Feitos == Total) || m_relogio.elapsed() >= 50) Atende();
    m_cancelamento.Verifica();
}

void TAndamentoJanela::Atende() {
    if (!m_janela) {
        m_janela = std::make_unique<TfrmAguarde>(m_cancelamento, m_dono);
        m_janela->setWindowModality(Qt::ApplicationModal);
        m_janela->show();
        m_janela->activateWindow();
    }
    m_relogio.start();
    QCoreApplication::processEvents();
}
