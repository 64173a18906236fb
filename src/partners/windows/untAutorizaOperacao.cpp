/*
 * Asks for a user and password in a modal dialog and answers whether that user may perform the
 * operation. AutorizaOperacao refuses unknown rights and a dialog shut by failed attempts before
 * anything is shown, then fills the dialog's fields and runs it. Confirming has the pair verified,
 * and the result decides whether the dialog accepts, closes or stays open with the focus on the
 * field to correct.
 */
#include "partners/windows/untAutorizaOperacao.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "partners/Autorizacao.h"
#include "ui_untAutorizaOperacao.h"

#include <QKeyEvent>

using namespace orv;

QString TfrmAutorizaOperacao::UsuarioAutorizador;

namespace {
// The opening test and the count of wrong passwords must use this same key, or failures would not
// keep the dialog shut.
const QString kDialogo = QStringLiteral("AUTORIZACAO");

void Maiusculas(QLineEdit* e) {
    // textEdited is not emitted by setText, so the handler does not call itself. The cursor is put
    // back because setText moves it to the end, which would disturb typing in the middle.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int p = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(p);
        }
    });
}
}  // namespace

TfrmAutorizaOperacao::TfrmAutorizaOperacao(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmAutorizaOperacao) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAutorizaOperacao"));
    Maiusculas(ui->edtUsuario);
    Maiusculas(ui->edtSenha);
    ui->edtUsuario->installEventFilter(this);
    ui->edtSenha->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmAutorizaOperacao::~TfrmAutorizaOperacao() { delete ui; }

void TfrmAutorizaOperacao::btnConfirmarClick() {
    TResultadoAutorizacao r;
    try {
        r = VerificaAutorizacao(ui->edtUsuario->text(), ui->edtSenha->text(), Coluna, CodModulo);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        reject();
        return;
    }
    TTentativasSenha tentativas(kDialogo);
    switch (r) {
    case TResultadoAutorizacao::Autorizado:
        tentativas.Acertou();
        // Stored before accept, so the caller finds the name as soon as exec returns. After a
        // refusal it still holds the previous user, so it counts only with a true answer.
        UsuarioAutorizador = ui->edtUsuario->text().trimmed().toUpper();
        accept();
        return;
    case TResultadoAutorizacao::UsuarioVazio:
    case TResultadoAutorizacao::UsuarioNaoCadastrado:
        MostraAviso(MensagemAutorizacao(r));
        ui->edtUsuario->setFocus();
        ui->edtUsuario->selectAll();
        return;
    case TResultadoAutorizacao::SenhaVazia:
        MostraAviso(MensagemAutorizacao(r));
        ui->edtSenha->setFocus();
        return;
    case TResultadoAutorizacao::SenhaInvalida:
        if (tentativas.Falhou(ui->edtUsuario->text())) {
            // Too many wrong passwords in a row: the dialog closes and stays shut for a while.
            MostraErro(kMsgMuitasTentativas.arg(kMaxTentativasSenha));
            reject();
            return;
        }
        MostraAviso(MensagemAutorizacao(r));
        ui->edtSenha->clear();
        ui->edtSenha->setFocus();
        return;
    case TResultadoAutorizacao::SemPermissao:
    case TResultadoAutorizacao::UsuarioInativo:
        MostraAviso(MensagemAutorizacao(r));
        // A user fixed by the caller sits in a disabled field that cannot take the focus, so the
        // password gets it.
        if (ui->edtUsuario->isEnabled()) ui->edtUsuario->setFocus();
        else ui->edtSenha->setFocus();
        return;
    }
}

bool TfrmAutorizaOperacao::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
        // Returning true consumes the key; otherwise the dialog would also handle Enter and could
        // press its default button.
        if (enter && o == ui->edtSenha) {
            btnConfirmarClick();
            return true;
        }
        if ((enter || k == Qt::Key_Down) && o == ui->edtUsuario) {
            ui->edtSenha->setFocus();
            return true;
        }
        if (k == Qt::Key_Up && o == ui->edtSenha && ui->edtUsuario->isEnabled()) {
            ui->edtUsuario->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool AutorizaOperacao(const QString& Titulo, const QString& Coluna, int CodModulo, const QString& Usuario) {
    // The right's name goes into a statement: only the known columns, checked before anything else.
    if (!ColunaDireitoConhecida(Coluna)) {
        MostraErro(QStringLiteral("Direito desconhecido: \"%1\"!").arg(Coluna));
        return false;
    }
    QString msg;
    if (!TTentativasSenha(kDialogo).PodeAbrir(msg)) {
        MostraAviso(msg);
        return false;
    }
    TfrmAutorizaOperacao d;
    d.setWindowTitle(Titulo);
    d.Coluna = Coluna.toUpper();
    d.CodModulo = CodModulo;
    // A fixed user is shown in capitals and locked, leaving just the password to type.
    if (!Usuario.trimmed().isEmpty()) {
        d.ui->edtUsuario->setText(Usuario.trimmed().toUpper());
        d.ui->edtUsuario->setEnabled(false);
        d.ui->edtSenha->setFocus();
    } else {
        d.ui->edtUsuario->setFocus();
    }
    return d.exec() == QDialog::Accepted;
}
