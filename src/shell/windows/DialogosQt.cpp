/*
 * Shows messages and questions as modal boxes over the active window, and long work in a small
 * window with a read-only log. InstalaDialogosQt hands one object to the dialog layer, so callers
 * come in through the interface. A progress run goes Inicia, Mostra for each text, Fecha; hiding
 * keeps the log until the next Inicia clears it.
 */
#include "shell/windows/DialogosQt.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

QString TDialogosQt::Titulo(TTipoMensagem tipo) {
    switch (tipo) {
    case TTipoMensagem::Informacao: return QStringLiteral("Informação");
    case TTipoMensagem::Aviso: return QStringLiteral("Atenção");
    case TTipoMensagem::Erro: return QStringLiteral("Erro");
    case TTipoMensagem::Confirmacao: return QStringLiteral("Confirmação");
    }
    return QString();
}

namespace {
// Texts of the system use "\r" or "\r\n" for line breaks.
QString Quebras(QString t) {
    // The pair must go first: "a\r\nb" becomes "a\nb", while replacing the lone "\r" first would
    // give "a\n\nb", with an extra blank line.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
}  // namespace

void TDialogosQt::Mensagem(const QString& texto, TTipoMensagem tipo) {
    QMessageBox::Icon icone = QMessageBox::Information;
    if (tipo == TTipoMensagem::Aviso) icone = QMessageBox::Warning;
    if (tipo == TTipoMensagem::Erro) icone = QMessageBox::Critical;
    if (tipo == TTipoMensagem::Confirmacao) icone = QMessageBox::Question;
    QMessageBox m(icone, Titulo(tipo), Quebras(texto), QMessageBox::Ok, QApplication::activeWindow());
    m.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    m.exec();
}

bool TDialogosQt::Pergunta(const QString& texto) {
    QMessageBox m(QMessageBox::Question, Titulo(TTipoMensagem::Confirmacao), Quebras(texto),
                  QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    m.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    m.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    m.setDefaultButton(QMessageBox::Yes);
    // Enter answers Yes through the default button; Esc or closing the box counts as No.
    return m.exec() == QMessageBox::Yes;
}

void InstalaDialogosQt() {
    // Static, so the address handed over stays valid after this function returns.
    static TDialogosQt dialogos;
    DefineDialogos(&dialogos);
}

TProgressoQt::TProgressoQt(QWidget* pai) {
    // Naming just the title hint leaves the window without a close button.
    m_janela = new QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_janela->setObjectName(QStringLiteral("frmProgresso"));
    m_janela->setWindowTitle(QStringLiteral("Orvalis"));
    m_janela->resize(520, 300);
    auto* l = new QVBoxLayout(m_janela);
    m_titulo = new QLabel(m_janela);
    m_titulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = m_titulo->font();
    f.setBold(true);
    m_titulo->setFont(f);
    m_texto = new QPlainTextEdit(m_janela);
    m_texto->setObjectName(QStringLiteral("memProgresso"));
    m_texto->setReadOnly(true);
    l->addWidget(m_titulo);
    l->addWidget(m_texto);
}

TProgressoQt::~TProgressoQt() { delete m_janela; }

void TProgressoQt::Inicia(const QString& titulo) {
    // A parent may already have destroyed the window; the guarded pointer is then null, while the
    // plain label and text pointers would dangle, so this test comes before they are used.
    if (!m_janela) return;
    m_titulo->setText(titulo);
    m_texto->clear();
    m_janela->show();
    QApplication::processEvents();
}

void TProgressoQt::Mostra(const QString& texto) {
    if (!m_janela) return;
    m_texto->appendPlainText(Quebras(texto));
    // Repaints during the work but holds back clicks and keys, which could start something else
    // halfway.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TProgressoQt::Fecha() {
    if (m_janela) m_janela->hide();
}

}  // namespace orv
