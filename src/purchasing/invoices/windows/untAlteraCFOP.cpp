/*
 * Replaces one CFOP by another on the purchase invoices of a supplier. The supplier and both
 * operations can be typed as a code or picked by name, and each operation also keeps its internal
 * CodNat in a separate edit. Enter in a code field looks the code up and moves the focus. The
 * change button repeats every lookup, asks for confirmation and passes the codes, names and
 * internal keys to AlteraCFOPEntrada.
 */
#include "purchasing/invoices/windows/untAlteraCFOP.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "purchasing/invoices/AlteraCFOP.h"
#include "ui_untAlteraCFOP.h"

#include <QKeyEvent>
#include <tuple>

using namespace orv;

TfrmAlteraCFOP* frmAlteraCFOP = nullptr;

namespace {
// Initialising this constant is what registers the window under its menu name, before main runs;
// the constant itself is not read again.
const bool registrado = RegistraJanela(QStringLiteral("mamAlterarCFOPEntrada"), [] { AbreFormulario(frmAlteraCFOP); });

// The type is tested first because the cast to QKeyEvent holds only for key events. Key_Return is
// the main key and Key_Enter the one on the keypad.
bool Enter(const QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    const int k = static_cast<const QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Filters after each edit by the user, so pasting "5.102" leaves "5102". textEdited is not emitted
// by setText, so the correction does not trigger the slot again.
void SoDigitos(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        QString s;
        for (const QChar c : t)
            if (c.isDigit()) s += c;
        if (s != t) e->setText(s);
    });
}
}  // namespace

TfrmAlteraCFOP::TfrmAlteraCFOP(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmAlteraCFOP) {
    ui->setupUi(this);
    setWindowFlag(Qt::Tool);
    const QSqlDatabase db = zcnOrvalis();
    ui->dbleNomeFor->setTableName(QStringLiteral("FORNECEDORES"));
    ui->dbleNomeFor->setLookUpField(QStringLiteral("NOMEFOR"));
    ui->dbleNomeFor->setListFields({QStringLiteral("CODFOR"), QStringLiteral("NOMEFOR"), QStringLiteral("NOMEFANTFOR"),
                                    QStringLiteral("ENDFOR"), QStringLiteral("NUMENDFOR"), QStringLiteral("COMPLENDFOR"),
                                    QStringLiteral("BAIRROFOR")});
    ui->dbleNomeFor->setReturnField(QStringLiteral("CODFOR"));
    ui->dbleNomeFor->setSortField(QStringLiteral("NOMEFOR"));
    ui->dbleNomeFor->setEditName(QStringLiteral("mseCodFor"));
    ui->dbleNomeFor->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia"),
                                   QStringLiteral("Endereço"), QStringLiteral("Número"), QStringLiteral("Complemento"),
                                   QStringLiteral("Bairro")});
    ui->dbleNomeFor->setLookUpWindowCaption(QStringLiteral("Fornecedores"));
    ui->dbleNomeFor->setMessageNotFound(QStringLiteral("Fornecedor não encontrado!"));
    ui->dbleNomeFor->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& cod) { ui->mseCodFor->setText(cod); };
    // One setup serves both operations; the last element marks the new one, which alone is limited
    // to purchases.
    for (auto [d, numero, chave, compras] : {std::tuple{ui->dbleDesNat, ui->mseCodFiscal, ui->edtCodNat, false},
                                             std::tuple{ui->dbleDesNat2, ui->mseCodFiscal2, ui->edtCodNat2, true}}) {
        d->setTableName(QStringLiteral("NATOPER"));
        d->setLookUpField(QStringLiteral("DESNAT"));
        d->setListFields({QStringLiteral("CODFISCAL"), QStringLiteral("DESNAT"), QStringLiteral("CODNAT")});
        d->setReturnField(QStringLiteral("CODNAT"));
        d->setSortField(QStringLiteral("DESNAT"));
        // The lookup returns CodNat, so it is tied to the key edit and not to the field where the
        // CFOP number is typed.
        d->setEditName(chave->objectName());
        d->setColTitles({QStringLiteral("Código Fiscal"), QStringLiteral("Descrição"), QStringLiteral("Cód.Interno")});
        d->setLookUpWindowCaption(QStringLiteral("CFOP"));
        d->setMessageNotFound(QStringLiteral("CFOP não encontrada!"));
        if (compras)
            // The new code is one the invoice window itself accepts: a purchase operation.
            d->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
                // The condition becomes the third line of the query, ahead of whatever follows;
                // with fewer than two lines it goes at the end.
                if (linhas.size() >= 2) linhas.insert(2, QStringLiteral(" and Compras = 'S' "));
                else linhas << QStringLiteral(" and Compras = 'S' ");
            };
        // The picked row yields the internal key, so the CFOP number shown to the user is read
        // back from it. The edit pointer is captured by copy, as the loop's names end with each
        // pass.
        d->OnSelect = [numero](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
            numero->setText(ValorSQL(QStringLiteral("Select CodFiscal From NatOper Where CodNat = ?"), {codigo.toInt()}).toString());
        };
    }
    for (TDBZLookUpEdit* d : {ui->dbleNomeFor, ui->dbleDesNat, ui->dbleDesNat2})
        if (db.isOpen()) d->setZConection(db);
    // Only these three edits get the filter, which is what makes the QLineEdit cast in eventFilter
    // valid.
    for (QLineEdit* e : {ui->mseCodFor, ui->mseCodFiscal, ui->mseCodFiscal2}) {
        SoDigitos(e);
        e->installEventFilter(this);
    }
    connect(ui->bitAlterar, &QPushButton::clicked, this, [this] { bitAlterarClick(); });
    connect(ui->bitSair, &QPushButton::clicked, this, &QWidget::close);
    ui->mseCodFor->setFocus();
}

TfrmAlteraCFOP::~TfrmAlteraCFOP() { delete ui; }

// The name is rewritten on every search and emptied when the code is unreadable or unknown, so the
// name of an earlier supplier does not stay beside a new code.
bool TfrmAlteraCFOP::BuscaFornecedor() {
    bool ok = false;
    const int cod = ui->mseCodFor->text().toInt(&ok);
    const QVariant nome =
        ok ? ValorSQL(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {cod}) : QVariant();
    ui->dbleNomeFor->setText(nome.isValid() ? nome.toString().trimmed() : QString());
    return nome.isValid();
}

// A failed search empties the description and the key together, so no CodNat from an earlier
// number is left for the change to use.
bool TfrmAlteraCFOP::BuscaCFOP(QLineEdit* numero, TDBZLookUpEdit* descricao, QLineEdit* chave, bool compras) {
    const auto n = NatOperDoNumero(numero->text(), compras);
    descricao->setText(n ? n->DesNat : QString());
    chave->setText(n ? QString::number(n->CodNat) : QString());
    return n.has_value();
}

bool TfrmAlteraCFOP::eventFilter(QObject* o, QEvent* e) {
    if (Enter(e)) {
        auto* campo = static_cast<QLineEdit*>(o);
        bool achou = false;
        QWidget* proximo = nullptr;
        QWidget* descricao = nullptr;
        if (o == ui->mseCodFor) {
            // An empty field runs no search and counts as not found, which sends the focus to the
            // name, where the supplier can be picked instead. The two CFOP fields work the same
            // way.
            achou = !campo->text().isEmpty() && BuscaFornecedor();
            proximo = ui->mseCodFiscal, descricao = ui->dbleNomeFor;
        } else if (o == ui->mseCodFiscal) {
            achou = !campo->text().isEmpty() && BuscaCFOP(ui->mseCodFiscal, ui->dbleDesNat, ui->edtCodNat, false);
            proximo = ui->mseCodFiscal2, descricao = ui->dbleDesNat;
        } else if (o == ui->mseCodFiscal2) {
            achou = !campo->text().isEmpty() && BuscaCFOP(ui->mseCodFiscal2, ui->dbleDesNat2, ui->edtCodNat2, true);
            proximo = ui->bitAlterar, descricao = ui->dbleDesNat2;
        }
        // A next field is set only when the event came from one of the three codes. Returning true
        // then consumes Enter, so the edit does not process it as well.
        if (proximo) {
            // A code found skips its name.
            (achou ? proximo : descricao)->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmAlteraCFOP::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Shows the message first and then puts the focus on the field to correct. The flag chooses
// between an error, used here for codes not found, and a warning, used for empty fields.
bool TfrmAlteraCFOP::Falha(QWidget* campo, const QString& mensagem, bool erro) {
    erro ? MostraErro(mensagem) : MostraAviso(mensagem);
    campo->setFocus();
    return false;
}

void TfrmAlteraCFOP::bitAlterarClick() {
    if (ui->mseCodFor->text().trimmed().isEmpty()) {
        Falha(ui->mseCodFor, QStringLiteral("Fornecedor deve ser informado!"), false);
        return;
    }
    // The search is repeated because a code can be changed without pressing Enter. It also
    // refreshes the supplier name that is passed on below.
    if (!BuscaFornecedor()) {
        Falha(ui->mseCodFor, QStringLiteral("Fornecedor inválido!"), true);
        return;
    }
    if (ui->mseCodFiscal->text().trimmed().isEmpty()) {
        Falha(ui->mseCodFiscal, QStringLiteral("CFOP Original deve ser informada!"), false);
        return;
    }
    if (!BuscaCFOP(ui->mseCodFiscal, ui->dbleDesNat, ui->edtCodNat, false)) {
        Falha(ui->mseCodFiscal, QStringLiteral("CFOP Original inválida!"), true);
        return;
    }
    if (ui->mseCodFiscal2->text().trimmed().isEmpty()) {
        Falha(ui->mseCodFiscal2, QStringLiteral("Nova CFOP deve ser informada!"), false);
        return;
    }
    // The new CFOP is searched with the purchase flag on, while the original is searched without
    // it, so invoices holding another kind of operation can still be named as the origin.
    if (!BuscaCFOP(ui->mseCodFiscal2, ui->dbleDesNat2, ui->edtCodNat2, true)) {
        Falha(ui->mseCodFiscal2, QStringLiteral("Nova CFOP inválida!"), true);
        return;
    }
    if (!Confirma(QStringLiteral("Todas as notas do fornecedor serão afetadas. Confirma?"))) return;
    TAlteracaoCFOP a;
    a.CodFor = ui->mseCodFor->text().toInt();
    a.NomeFor = ui->dbleNomeFor->text();
    // Both keys were filled by the searches just above, so they match the numbers in the fields at
    // this moment.
    a.CodNatOrigem = ui->edtCodNat->text().toInt();
    a.CodNatNova = ui->edtCodNat2->text().toInt();
    a.CFOPOrigem = ui->mseCodFiscal->text();
    a.CFOPNova = ui->mseCodFiscal2->text();
    MostraAguarde(this, QStringLiteral("Alterando CFOP. Aguarde..."));
    try {
        AlteraCFOPEntrada(a);
    } catch (const EOrvalis& e) {
        // The wait notice is taken down before the error is shown. The fields keep their contents,
        // so the user can correct them and try again.
        EscondeAguarde();
        MostraErro(e.Mensagem());
        return;
    }
    EscondeAguarde();
    // Reaches every line edit in the window, the two key edits included, so the next change starts
    // with no supplier or operation left over.
    for (QLineEdit* e : findChildren<QLineEdit*>()) e->clear();
    MostraInformacao(QStringLiteral("Alteracao executada com sucesso!"));
    ui->mseCodFor->setFocus();
}
