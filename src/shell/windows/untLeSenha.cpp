/*
 * Asks for database, user and password, and reports the outcome as a string. ExecutaLogin runs the
 * dialog modally and returns Resultado: the trimmed user name after an accepted login, "ABORTAR"
 * after the cancel button, empty after Escape. The entry picked in cbbBD is looked up in m_aliases
 * and passed to orv::ConfirmaLogin, whose result decides focus, clearing and closing.
 * m_confirmacao tells whether the confirmation field is in use, and changes both what Enter does
 * and what ConfirmaLogin receives. A password change first goes through btnAlterarSenhaClick,
 * which records the checked user in m_usuarioVerificado, and is then completed through the confirm
 * button.
 */
#include "shell/windows/untLeSenha.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Conexao.h"
#include "shell/Login.h"
#include "foundation/Sessao.h"
#include "shell/windows/FormDinamico.h"
#include "shell/windows/untApresentacao.h"
#include "ui_untLeSenha.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {
// Names and passwords are typed in capitals whatever the keyboard says.
void ForcaMaiusculas(QLineEdit* e) {
    // textEdited fires for the user's edits but not for setText, so the replacement below does not
    // call this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString m = t.toUpper();
        if (m == t) return;
        // setText moves the cursor to the end. Typing b between A and C gives "AbC" with the
        // cursor at 2, and it must be back at 2 after the text becomes "ABC".
        const int pos = e->cursorPosition();
        e->setText(m);
        e->setCursorPosition(pos);
    });
}
}  // namespace

TfrmLeSenha::TfrmLeSenha(QWidget* pai) : QDialog(pai), ui(new Ui::TfrmLeSenha) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ForcaMaiusculas(ui->mseUsuario);
    ForcaMaiusculas(ui->mseSenha);
    ForcaMaiusculas(ui->mseConfSenha);
    MostraConfirmacao(false);
    for (QWidget* w : {static_cast<QWidget*>(ui->mseUsuario), static_cast<QWidget*>(ui->mseSenha),
                       static_cast<QWidget*>(ui->mseConfSenha), static_cast<QWidget*>(ui->cbbBD)})
        w->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmLeSenha::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmLeSenha::btnCancelarClick);
    connect(ui->btnAlterarSenha, &QPushButton::clicked, this, &TfrmLeSenha::btnAlterarSenhaClick);
    connect(ui->btnBD, &QToolButton::clicked, this, &TfrmLeSenha::btnBDClick);
    CarregaListaBancos();
}

TfrmLeSenha::~TfrmLeSenha() { delete ui; }

// Both the combo and m_aliases are emptied before loading, so a failed read leaves no old entries
// to pick. A reload also puts the selection back on the first entry.
void TfrmLeSenha::CarregaListaBancos() {
    ui->cbbBD->clear();
    m_aliases.clear();
    try {
        orv::CriaArquivoAliasesVazio();
        m_aliases = orv::CarregaAliases();
    } catch (const orv::EOrvalis& e) {
        // A damaged list is reported; the user can write a new one with the editor.
        orv::MostraErro(e.Mensagem());
    }
    for (const orv::TAliasBD& a : m_aliases) ui->cbbBD->addItem(a.NomeAlias);
    if (ui->cbbBD->count() > 0) ui->cbbBD->setCurrentIndex(0);
}

void TfrmLeSenha::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui->mseUsuario->setFocus();
    // With no database to pick the login is of no use: the user is told and the list editor opens
    // at once; what it saves is offered right away.
    if (m_aliases.isEmpty() && ui->cbbBD->count() == 0)
        QTimer::singleShot(0, this, [this] {
            // The timer fires once the event loop runs again, when the window may already be
            // closed or the list filled. Visibility is tested again after the message, since the
            // window can close while it is up.
            if (!isVisible() || ui->cbbBD->count() > 0) return;
            orv::MostraAviso(QStringLiteral("Nenhum banco de dados configurado!"));
            if (!isVisible()) return;
            if (orv::EditaAlias(this)) CarregaListaBancos();
            ui->mseUsuario->setFocus();
        });
}

// Hiding the field also clears it, so an old confirmation cannot return when it is shown again.
void TfrmLeSenha::MostraConfirmacao(bool visivel) {
    m_confirmacao = visivel;
    ui->lblConfSenha->setVisible(visivel);
    ui->mseConfSenha->setVisible(visivel);
    if (!visivel) ui->mseConfSenha->clear();
}

const orv::TAliasBD* TfrmLeSenha::AliasEscolhido() const {
    return orv::ProcuraAlias(m_aliases, ui->cbbBD->currentText());
}

bool TfrmLeSenha::Conecta() {
    const orv::TAliasBD* a = AliasEscolhido();
    if (!a) {
        orv::MostraAviso(QStringLiteral("Nenhum banco de dados configurado!"));
        return false;
    }
    orv::FechaConexao();
    orv::AbreConexao(orv::ParametrosDoAlias(*a));
    // Reached only when AbreConexao did not throw, so a failed connection leaves AliasAtual
    // unchanged.
    orv::AliasAtual = a->NomeAlias;
    if (frmApresentacao) frmApresentacao->DefineBancoDados(a->NomeAlias);
    return true;
}

void TfrmLeSenha::btnConfirmarClick() {
    const orv::TAliasBD* a = AliasEscolhido();
    if (!a) {
        orv::MostraAviso(QStringLiteral("Nenhum banco de dados configurado!"));
        return;
    }
    try {
        if (frmApresentacao) frmApresentacao->DefineBancoDados(a->NomeAlias);
        const bool confirmacao = m_confirmacao;
        const orv::TResultadoLogin r = orv::ConfirmaLogin(*a, ui->mseUsuario->text(), ui->mseSenha->text(), confirmacao,
                                                          ui->mseConfSenha->text(), m_usuarioVerificado);
        // The confirmation field is made visible before the switch below, which may send the focus
        // to it.
        if (r.PrimeiroAcesso) {
            MostraConfirmacao(true);
        }
        if (r.LimpaSenha) ui->mseSenha->clear();
        switch (r.Foco) {
        case orv::TCampoLogin::Usuario:
            ui->mseUsuario->setFocus();
            if (r.SelecionaUsuario) ui->mseUsuario->selectAll();
            break;
        case orv::TCampoLogin::Senha: ui->mseSenha->setFocus(); break;
        case orv::TCampoLogin::Confirmacao: ui->mseConfSenha->setFocus(); break;
        case orv::TCampoLogin::Nenhum: break;
        }
        if (r.Ok) {
            // Must be set before the dialog ends, because ExecutaLogin reads it as soon as exec
            // returns.
            Resultado = ui->mseUsuario->text().trimmed();
            ui->lblSenha->setText(QStringLiteral("Senha"));
            accept();
        }
    } catch (const orv::EOrvalis& e) {
        orv::MostraErro(e.Mensagem());
    }
}

void TfrmLeSenha::btnCancelarClick() {
    Resultado = QStringLiteral("ABORTAR");
    reject();
}

void TfrmLeSenha::btnAlterarSenhaClick() {
    if (ui->cbbBD->count() == 0) {
        orv::MostraAviso(QStringLiteral("Nenhum banco de dados configurado!"));
        return;
    }
    try {
        // Conecta runs only when no connection is open. When it returns false it has already shown
        // its message.
        if (!orv::zcnOrvalis().isOpen() && !Conecta()) return;
        const orv::TResultadoLogin r = orv::ValidaUsuarioSenha(ui->mseUsuario->text(), ui->mseSenha->text(), false);
        if (r.PrimeiroAcesso) {
            MostraConfirmacao(true);
            ui->mseConfSenha->setFocus();
            return;
        }
        if (!r.Ok) {
            if (r.LimpaSenha) ui->mseSenha->clear();
            (r.Foco == orv::TCampoLogin::Usuario ? static_cast<QWidget*>(ui->mseUsuario) : ui->mseSenha)->setFocus();
            return;
        }
        // From here mseSenha takes the new password instead of the current one, hence the new
        // label and the clearing. The button is disabled so that a second click cannot check the
        // new password as if it were the current one.
        m_usuarioVerificado = ui->mseUsuario->text().trimmed();
        MostraConfirmacao(true);
        ui->lblSenha->setText(QStringLiteral("Nova Senha"));
        ui->btnAlterarSenha->setEnabled(false);
        ui->mseSenha->clear();
        ui->mseSenha->setFocus();
    } catch (const orv::EOrvalis& e) {
        orv::MostraErro(e.Mensagem());
    }
}

void TfrmLeSenha::btnBDClick() {
    orv::EditaAlias(this);
    CarregaListaBancos();
}

void TfrmLeSenha::keyPressEvent(QKeyEvent* e) {
    // Escape is caught before QDialog handles it, so that Resultado is empty when the dialog is
    // rejected.
    if (e->key() == Qt::Key_Escape) {
        Resultado.clear();
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmLeSenha::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter confirms from the last field in use. Without confirmation that is mseSenha; with
        // it, Enter in mseSenha falls through to the focus move below and mseConfSenha confirms.
        if (enter && o == ui->mseSenha && !m_confirmacao) {
            btnConfirmarClick();
            return true;
        }
        if (enter && o == ui->mseConfSenha) {
            btnConfirmarClick();
            return true;
        }
        // Up and Down stay with the combo, where they change the selection; Enter still leaves it.
        if (o != ui->cbbBD || enter) {
            if (enter || k->key() == Qt::Key_Down) {
                focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_Up) {
                focusPreviousChild();
                return true;
            }
        }
    }
    if (e->type() == QEvent::FocusOut && o == ui->mseConfSenha && m_confirmacao) {
        // Leaving the confirmation for anything but the buttons checks it at once.
        QWidget* destino = QApplication::focusWidget();
        // Qt has already switched the focus widget when FocusOut arrives, so destino is the field
        // being entered.
        if (destino != ui->btnConfirmar && destino != ui->btnCancelar && isVisible() &&
            !orv::ConfirmacaoConfere(ui->mseSenha->text(), ui->mseConfSenha->text())) {
            // Deferred until the focus change in progress has finished. The focus goes to mseSenha
            // before the message opens, so closing the message returns the user there.
            QTimer::singleShot(0, this, [this] {
                ui->mseSenha->setFocus();
                orv::MostraErro(QStringLiteral("Confirmação da senha não confere!"));
            });
        }
    }
    return QDialog::eventFilter(o, e);
}

// The result of exec is ignored; the caller tells the outcomes apart by the string alone.
QString ExecutaLogin() {
    TfrmLeSenha f;
    f.Resultado.clear();
    f.exec();
    return f.Resultado;
}
