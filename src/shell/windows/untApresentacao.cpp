#include "shell/windows/untApresentacao.h"

#include "shell/AtualizaBanco.h"
#include "foundation/RotinasSistema.h"
#include "ui_untApresentacao.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>

TfrmApresentacao* frmApresentacao = nullptr;

// Backup progress in the panel: placed at the lower right, above the bar's height.
class TfrmApresentacao::TPainelBackup : public orv::IProgresso {
public:
    explicit TPainelBackup(TfrmApresentacao* f) : m_f(f) {}
    void Inicia(const QString& titulo) override {
        auto* ui = m_f->ui;
        ui->lblBackup->setText(titulo);
        ui->memBackup->clear();
        const int altura = m_f->screen() ? m_f->screen()->geometry().height() : m_f->height();
        ui->pnlBackup->move(m_f->width() - ui->pnlBackup->width() - 5,
                            qMax(0, altura - ui->pnlBackup->height() - m_f->m_alturaMenu - 35));
        ui->pnlBackup->show();
        ui->pnlBackup->raise();
        QCoreApplication::processEvents();
    }
    void Mostra(const QString& texto) override {
        // The engine reports thousands of lines for one backup ("gbak:..."): shown a screenful at a
        // time, the panel keeps up with it instead of holding the backup back ten times over. The
        // program's own lines show at once.
        m_pendentes << texto;
        if (texto.startsWith(QLatin1String("gbak:")) && m_relogio.isValid() && m_relogio.elapsed() < 100) return;
        Descarrega();
    }
    void Fecha() override {
        m_pendentes.clear();
        m_relogio.invalidate();
        m_f->ui->memBackup->clear();
        m_f->ui->pnlBackup->hide();
    }

private:
    void Descarrega() {
        m_f->ui->memBackup->appendPlainText(m_pendentes.join(QLatin1Char('\n')));
        m_pendentes.clear();
        QCoreApplication::processEvents();
        m_relogio.start();
    }
    TfrmApresentacao* m_f;
    QStringList m_pendentes;
    QElapsedTimer m_relogio;
};

TfrmApresentacao::TfrmApresentacao(QWidget* pai)
    : QWidget(pai, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::WindowDoesNotAcceptFocus),
      ui(new Ui::TfrmApresentacao), m_painel(std::make_unique<TPainelBackup>(this)) {
    ui->setupUi(this);
    // The backdrop never holds the focus: keys and the menu bar's Alt accelerators stay with the
    // main window, and showing it never activates it over the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : findChildren<QWidget*>()) w->setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    if (QScreen* s = QApplication::primaryScreen()) setGeometry(s->availableGeometry());
    QString versao = orv::VersaoArquivo(QCoreApplication::applicationFilePath());
    if (versao.isEmpty()) versao = QString::number(ORVALIS_VERSAO_BUILD);
    ui->lblVersao->setText(QStringLiteral("Versão ") + versao);
    ui->lblVersaoBanco->setText(QStringLiteral("Script ") +
                                QString::number(orv::TScriptAtualizacao::Embutido().VersaoPrograma()));
}

void TfrmApresentacao::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A window manager may still hand it the activation (the last window closed): pass it on.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) emit Ativado();
}

TfrmApresentacao::~TfrmApresentacao() {
    if (frmApresentacao == this) frmApresentacao = nullptr;
    delete ui;
}

void TfrmApresentacao::DefineBancoDados(const QString& nomeAlias) {
    ui->lblBD->setText(QStringLiteral("Base de Dados: ") + nomeAlias);
}

void TfrmApresentacao::MostraImagemPrincipal() {
    const QSize t = size().isEmpty() ? QSize(800, 600) : size();
    QPixmap img(t);
    img.fill(Qt::white);
    QPainter pt(&img);
    pt.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(qMax(24, t.height() / 8));
    f.setBold(true);
    pt.setFont(f);
    pt.setPen(QColor(0x1f, 0x5f, 0x8f));
    pt.drawText(img.rect().adjusted(0, 0, 0, -t.height() / 10), Qt::AlignCenter, QStringLiteral("Orvalis"));
    f.setPixelSize(qMax(12, t.height() / 30));
    f.setBold(false);
    pt.setFont(f);
    pt.setPen(QColor(0x60, 0x60, 0x60));
    pt.drawText(img.rect().adjusted(0, t.height() / 6, 0, 0), Qt::AlignCenter, QStringLiteral("Gestão de autopeças"));
    pt.end();
    ui->Image1->setPixmap(img);
}

orv::IProgresso* TfrmApresentacao::ProgressoBackup() { return m_painel.get(); }

bool TfrmApresentacao::BackupVisivel() const { return !ui->pnlBackup->isHidden(); }

void TfrmApresentacao::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ui->Image1->setGeometry(rect());
    ui->lblVersao->move(width() - ui->lblVersao->width() - 14, ui->lblVersao->y());
    ui->lblVersaoBanco->move(width() - ui->lblVersaoBanco->width() - 14, ui->lblVersaoBanco->y());
    ui->lblBD->move(width() - ui->lblBD->width() - 14, ui->lblBD->y());
    ui->pgbProcesso->setGeometry(0, height() - 20, width(), 20);
    if (!ui->Image1->pixmap().isNull()) MostraImagemPrincipal();
}

void TfrmApresentacao::mousePressEvent(QMouseEvent* e) {
    QWidget::mousePressEvent(e);
    emit Clicado();
}
