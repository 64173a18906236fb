/*
 * Runs a long piece of work on a second thread with its own database connection while a modal
 * dialog shows its state. ExecutaComAndamento owns the thread, the connection name and the dialog;
 * the two sides share the TAndamento object, which the dialog polls through Estado and signals
 * through Cancela. Cancelling is only a request: the dialog stays open until the thread sets its
 * end flag and Termina is called. The thread is then joined, and an exception it caught is thrown
 * again in the caller.
 */
#include "pricing/windows/untAndamento.h"

#include "foundation/Conexao.h"
#include "foundation/Formatacao.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <thread>

namespace orv {

namespace {
QString Numero(int n) { return FormataFloat(QStringLiteral("###,###,##0"), n); }
// Counts the runs so that each gets its own connection name: orvAndamento1, orvAndamento2 and so
// on.
std::atomic<int> g_conexoes{0};
}  // namespace

TfrmAndamento::TfrmAndamento(const QString& Acao, TAndamento& Andamento, QWidget* parent)
    : QDialog(parent), m_acao(Acao), m_andamento(Andamento) {
    setObjectName(QStringLiteral("frmAndamento"));
    setWindowTitle(QStringLiteral("Aguarde"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    m_texto = new QLabel(this);
    m_texto->setObjectName(QStringLiteral("lblAndamento"));
    m_texto->setWordWrap(true);
    m_texto->setMinimumWidth(420);
    // Room for three lines from the start, so the dialog does not change height when a waiting
    // message with a count replaces a shorter text.
    m_texto->setMinimumHeight(m_texto->fontMetrics().lineSpacing() * 3);
    lay->addWidget(m_texto);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    m_cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancelar->setObjectName(QStringLiteral("btnCancelar"));
    m_cancelar->setAutoDefault(false);
    botoes->addWidget(m_cancelar);
    lay->addLayout(botoes);
    connect(m_cancelar, &QPushButton::clicked, this, [this] { Cancela(); });
    m_relogio = new QTimer(this);
    // Ten looks a second at the shared state; the work never has to call into the window.
    m_relogio->setInterval(100);
    connect(m_relogio, &QTimer::timeout, this, [this] { Atualiza(); });
    m_relogio->start();
    Atualiza();
    m_cancelar->setFocus();
}

// A cancel request outranks a wait, and a wait outranks plain progress. With product 12 awaited
// and 3 of 10 done, the text is the waiting line for 12 and below it "3 de 10 produtos feitos."
QString TfrmAndamento::Texto(const QString& Acao, const TAndamento::TEstado& e) {
    if (e.Cancelado) return QStringLiteral("Cancelando... nada será gravado.");
    // With a total of zero, as before the amount is known, the count is left out.
    const QString contagem = e.Total > 0 ? QStringLiteral("%1 de %2 produtos").arg(Numero(e.Feitos), Numero(e.Total)) : QString();
    if (e.Aguardando != 0)
        return QStringLiteral("Aguardando outro computador liberar o produto %1...").arg(e.Aguardando) +
               (contagem.isEmpty() ? QString() : QStringLiteral("\n") + contagem + QStringLiteral(" feitos."));
    return Acao + QStringLiteral("...") + (contagem.isEmpty() ? QString() : QStringLiteral("\n") + contagem);
}

void TfrmAndamento::Atualiza() {
    const QString t = Texto(m_acao, m_andamento.Estado());
    // The label is touched only when the text differs, which spares a repaint on most idle ticks.
    if (m_texto->text() != t) m_texto->setText(t);
}

// Asks the work to stop and disables the button so the request is made once; the dialog itself
// stays until the work has ended.
void TfrmAndamento::Cancela() {
    if (m_terminou) return;
    m_andamento.Cancela();
    m_cancelar->setEnabled(false);
    Atualiza();
}

void TfrmAndamento::Termina() {
    // Must be set before the window closes, since closeEvent and reject turn a close into a cancel
    // request while it is false.
    m_terminou = true;
    m_relogio->stop();
    accept();
}

void TfrmAndamento::keyPressEvent(QKeyEvent* e) {
    // Esc is Cancelar: the window closes only when the work has ended.
    if (e->key() == Qt::Key_Escape) {
        Cancela();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfrmAndamento::closeEvent(QCloseEvent* e) {
    if (m_terminou) {
        QDialog::closeEvent(e);
        return;
    }
    Cancela();
    // Refusing the event keeps the dialog, and the objects the thread refers to, alive while the
    // work runs.
    e->ignore();
}

void TfrmAndamento::reject() {
    if (m_terminou) QDialog::reject();
    else Cancela();
}

void ExecutaComAndamento(QWidget* Dono, const QString& Acao, const std::function<void(QSqlDatabase, TAndamento&)>& Trabalho) {
    TAndamento andamento;
    const TParametrosConexao parametros = ParametrosConexao();
    const QString nome = QStringLiteral("orvAndamento%1").arg(++g_conexoes);
    std::exception_ptr erro;
    std::atomic<bool> fim{false};
    // A guarded pointer, because the focused widget could be destroyed while the work runs; it
    // then reads as null.
    QPointer<QWidget> foco = QApplication::focusWidget();
    TfrmAndamento janela(Acao, andamento, Dono);
    std::thread trabalho([&] {
        try {
            {
                // The handle lives in this inner block so that it is gone before the connection is
                // closed and removed; Qt complains about removing a connection still in use. When
                // the work throws, unwinding destroys it before the handler runs.
                QSqlDatabase db = AbreConexao(parametros, nome);
                andamento.DefineConexao(db);
                Trabalho(db, andamento);
                andamento.SemConexao();
            }
            FechaConexao(nome);
        } catch (...) {
            andamento.SemConexao();
            // An exception leaving a thread's function would end the program, so it is kept here
            // and passed on after the join.
            erro = std::current_exception();
            try {
                FechaConexao(nome);
            } catch (...) {
            }
        }
        QSqlDatabase::removeDatabase(nome);
        // Set last, after the connection is gone, so the dialog cannot close before the cleanup is
        // done.
        fim.store(true);
    });
    // The work ends on its own thread; the window sees it on its next look.
    QTimer olha;
    // This timer runs on the window's thread, which is the only one allowed to touch widgets.
    QObject::connect(&olha, &QTimer::timeout, &janela, [&] {
        if (fim.load()) janela.Termina();
    });
    olha.start(20);
    janela.exec();
    // The captured locals must outlive the thread, and the join also makes its writes to erro
    // visible before they are read below.
    trabalho.join();
    // Back to the window that started it, where the user was (a closing dialog gives the activation
    // to no window on some platforms).
    if (Dono) {
        Dono->window()->activateWindow();
        if (foco) foco->setFocus();
    }
    if (erro) std::rethrow_exception(erro);
}

}  // namespace orv
