/*
 * Asks for a seller by code or name, checks the password when the seller has one, and returns the
 * choice. Localiza reads the seller into m_lido and shows or hides the password field;
 * btnConfirmarClick validates m_lido and copies it to Escolhido. FixaVendedor, called before the
 * dialog is shown, locks the seller, and the disabled code field is what later marks that mode.
 * Cancelling goes through reject, which empties Escolhido, so SelecionaVendedor returns a value
 * only after a confirmation.
 */
#include "sales/windows/untSelecionaVendedor.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "partners/Autorizacao.h"
#include "partners/Vendedores.h"
#include "ui_untSelecionaVendedor.h"

#include <QRegularExpressionValidator>
#include <QKeyEvent>

using namespace orv;
using namespace orv::vendas;

namespace {
// Both uses of TTentativasSenha take this same key, so the check before the dialog opens and the
// one at confirmation refer to the same count of attempts.
const QString kDialogo = QStringLiteral("VENDEDOR");
}

TfrmSelecionaVendedor::TfrmSelecionaVendedor(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmSelecionaVendedor) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmSelecionaVendedor"));
    ui->mseCodVen->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->mseCodVen));
    ui->lblSenha->hide();
    ui->edtSenha->hide();
    connect(ui->edtSenha, &QLineEdit::textEdited, ui->edtSenha, [this](const QString& t) {
        // setText does not emit textEdited, so correcting the text here does not call this handler
        // again.
        if (t != t.toUpper()) ui->edtSenha->setText(t.toUpper());
    });
    auto* l = ui->dbleNomeVen;
    l->setTableName(QStringLiteral("VENDEDORES"));
    l->setLookUpField(QStringLiteral("NOMEVEN"));
    l->setListFields({QStringLiteral("CODVEN"), QStringLiteral("NOMEVEN")});
    l->setReturnField(QStringLiteral("CODVEN"));
    l->setSortField(QStringLiteral("NOMEVEN"));
    l->setEditName(QStringLiteral("mseCodVen"));
    l->setLookUpWindowCaption(QStringLiteral("Vendedores"));
    l->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome do vendedor")});
    l->setMessageNotFound(QStringLiteral("Vendedor inválido"));
    // Inactive sellers are never offered.
    l->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // Index 2 makes the condition the third line of the query, so it depends on how the lookup
        // lays out its lines. Other values of metodo leave the query as it is.
        if (metodo == QLatin1String("DoLookUp")) linhas.insert(2, QStringLiteral(" and Ativo = 'S' "));
    };
    l->OnNotFound = [this](TDBZLookUpEdit*) {
        ui->mseCodVen->clear();
        ui->dbleNomeVen->clear();
    };
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        ui->mseCodVen->setText(codigo);
        // Queued so that Localiza, which rewrites the name field and may open a message, runs
        // after the lookup has finished its own selection. With this as context, the call is
        // dropped if the dialog is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] {
                if (Localiza(true)) (ui->edtSenha->isVisible() ? static_cast<QWidget*>(ui->edtSenha) : ui->btnConfirmar)->setFocus();
            },
            Qt::QueuedConnection);
    };
    for (QWidget* w : {static_cast<QWidget*>(ui->mseCodVen), static_cast<QWidget*>(ui->dbleNomeVen),
                       static_cast<QWidget*>(ui->edtSenha), static_cast<QWidget*>(ui->btnConfirmar),
                       static_cast<QWidget*>(ui->btnCancelar)})
        w->installEventFilter(this);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmSelecionaVendedor::reject);
}

TfrmSelecionaVendedor::~TfrmSelecionaVendedor() { delete ui; }

// Reads m_lido here because btnConfirmarClick does not call Localiza for a locked seller. A code
// not found leaves it empty, and confirming is then refused.
void TfrmSelecionaVendedor::FixaVendedor(int codigo, const QString& nome) {
    ui->mseCodVen->setText(QString::number(codigo));
    ui->dbleNomeVen->setText(nome);
    ui->mseCodVen->setEnabled(false);
    ui->dbleNomeVen->setEnabled(false);
    ui->lblSenha->show();
    ui->edtSenha->show();
    m_lido = LocalizaVendedor(codigo);
}

void TfrmSelecionaVendedor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    (ui->mseCodVen->isEnabled() ? ui->mseCodVen : ui->edtSenha)->setFocus();
}

// Sets m_lido to the seller of the typed code, or empties it when the text is no number or matches
// nobody. Failure also clears both fields, with a message only if avisa is true; success fills in
// the name and shows the password field according to TemSenha.
bool TfrmSelecionaVendedor::Localiza(bool avisa) {
    bool ok = false;
    const int cod = ui->mseCodVen->text().trimmed().toInt(&ok);
    m_lido = ok ? LocalizaVendedor(cod) : std::nullopt;
    if (!m_lido) {
        if (avisa) MostraAviso(QStringLiteral("Vendedor inválido"));
        ui->mseCodVen->clear();
        ui->dbleNomeVen->clear();
        return false;
    }
    ui->dbleNomeVen->setText(m_lido->Nome);
    ui->lblSenha->setVisible(m_lido->TemSenha);
    ui->edtSenha->setVisible(m_lido->TemSenha);
    return true;
}

void TfrmSelecionaVendedor::btnConfirmarClick() {
    if (ui->mseCodVen->text().trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Vendedor deve ser informado!"));
        ui->mseCodVen->setFocus();
        return;
    }
    const bool fixo = !ui->mseCodVen->isEnabled();
    // Saved because a failed Localiza clears the field; the text is put back below, selected, for
    // the user to correct.
    const QString codigo = ui->mseCodVen->text();
    // The code may have been edited since the last search, so it is read again. No message here,
    // since the one below covers the failure.
    if (!fixo) Localiza(false);
    if (!m_lido) {
        MostraAviso(QStringLiteral("Vendedor inválido!"));
        ui->mseCodVen->setText(codigo);
        ui->mseCodVen->setFocus();
        ui->mseCodVen->selectAll();
        return;
    }
    const bool senha = ui->edtSenha->isVisible() || fixo;
    if (senha && m_lido->TemSenha) {
        // Wrong passwords are limited as in the supervisor's check.
        QString msg;
        TTentativasSenha tentativas(kDialogo);
        // The limit is consulted before the password is compared, so once it is reached even the
        // right password is not tried and the dialog closes as cancelled.
        if (!tentativas.PodeAbrir(msg)) {
            MostraAviso(msg);
            reject();
            return;
        }
        if (!ConfereSenhaVendedor(m_lido->Codigo, ui->edtSenha->text())) {
            // True means this failure used up the attempts and the dialog closes; otherwise it
            // stays open with the password selected for another try.
            if (tentativas.Falhou(QString::number(m_lido->Codigo))) {
                MostraErro(kMsgMuitasTentativas.arg(kMaxTentativasSenha));
                reject();
                return;
            }
            MostraAviso(QStringLiteral("Senha inválida!"));
            ui->edtSenha->setFocus();
            ui->edtSenha->selectAll();
            return;
        }
        tentativas.Acertou();
    }
    Escolhido = m_lido;
    // Read before accept, which hides the dialog: isVisible would then be false for the password
    // field in every case.
    ComSenha = ui->edtSenha->isVisible();
    accept();
}

// The cancel button, Esc and the attempt limit all end here, so an earlier choice cannot survive a
// cancelled dialog.
void TfrmSelecionaVendedor::reject() {
    Escolhido.reset();
    ui->mseCodVen->clear();
    QDialog::reject();
}

bool TfrmSelecionaVendedor::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn && (o == ui->mseCodVen || o == ui->dbleNomeVen)) RealcaControle(static_cast<QWidget*>(o));
    if (e->type() == QEvent::FocusOut && (o == ui->mseCodVen || o == ui->dbleNomeVen)) NormalControle(static_cast<QWidget*>(o));
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && o == ui->mseCodVen) {
            // An empty code goes on to the name; a code not found stays for another try.
            if (ui->mseCodVen->text().trimmed().isEmpty()) ui->dbleNomeVen->setFocus();
            else if (Localiza(true))
                (ui->edtSenha->isVisible() ? static_cast<QWidget*>(ui->edtSenha) : ui->btnConfirmar)->setFocus();
            return true;
        }
        if (enter && (o == ui->edtSenha || o == ui->btnConfirmar)) {
            btnConfirmarClick();
            return true;
        }
        if (enter && o == ui->btnCancelar) {
            reject();
            return true;
        }
        // The name lookup is left out so that it receives its own keys, Enter included.
        if (o != ui->dbleNomeVen && NavegaTeclas(this, k)) return true;
    }
    return QDialog::eventFilter(o, e);
}

std::optional<TSelecaoVendedor> SelecionaVendedor(QWidget* pai, const std::optional<TVendedorTerminal>& fixo) {
    QString msg;
    // Checked before the dialog is built, so a blocked user gets the message alone; the caller
    // sees the same empty result as for a cancel.
    if (!TTentativasSenha(kDialogo).PodeAbrir(msg)) {
        MostraAviso(msg);
        return std::nullopt;
    }
    TfrmSelecionaVendedor d(pai);
    if (fixo) d.FixaVendedor(fixo->Codigo, fixo->Nome);
    if (d.exec() != QDialog::Accepted || !d.Escolhido) return std::nullopt;
    return TSelecaoVendedor{*d.Escolhido, d.ComSenha};
}
