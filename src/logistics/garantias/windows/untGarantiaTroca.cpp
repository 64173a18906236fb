/*
 * Collects the payment form, condition and seller for the order that replaces a claimed product,
 * then has TrocaProduto write it. Each code field is paired with a name look-up, and Enter leads
 * from form to condition to seller to the confirm button. Enter on a code and the confirm button
 * both go through Confere, so a code is accepted only after its look-up has found it. On success
 * the new order's number stays in PedidoTroca and the dialog closes as accepted. A refused
 * exchange leaves it open for another try, unless the claim itself was changed meanwhile.
 */
#include "logistics/garantias/windows/untGarantiaTroca.h"

#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "logistics/garantias/windows/NavegacaoGarantia.h"
#include "logistics/windows/FiltrosRelatorio.h"
#include "ui_untGarantiaTroca.h"

using namespace orv;
using namespace orv::garantias;

namespace {
// toInt gives 0 when the text is not a number, so an empty field, "abc" and "0" all come out as no
// code.
int Codigo(QLineEdit* e) { return e->text().trimmed().toInt(); }
}  // namespace

// Keeps its own copy of the claim in m_garantia, so the exchange is made from the claim as it
// stood when the dialog opened.
TfrmGarantiaTroca::TfrmGarantiaTroca(const TGarantia& g, QWidget* parent) : QDialog(parent), ui(new Ui::TfrmGarantiaTroca), m_garantia(g) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmGarantiaTroca"));
    // Starts ticked only for a claim that carries no credit; the user can still change it before
    // confirming.
    ui->chkGerarFinanceiro->setChecked(g.Credito.isEmpty());
    // The names are look-ups: the beginning of a description or name, Enter or F4, the row chosen.
    logistica::ConfiguraBuscaComeco(ui->edtNomeFinal, QStringLiteral("FINALIZADORAS"), QStringLiteral("DESFINAL"), QStringLiteral("CODFINAL"),
                                    QStringLiteral("edtCodFinal"), QStringLiteral("Finalizadoras"),
                                    {QStringLiteral("CODFINAL"), QStringLiteral("DESFINAL")}, {QStringLiteral("Cód."), QStringLiteral("Descrição")},
                                    QStringLiteral("Coalesce(INATIVA, 'N') = 'N'"));
    ui->edtNomeFinal->setMessageNotFound(QStringLiteral("Finalizadora não encontrada!"));
    logistica::ConfiguraBuscaComeco(ui->edtNomeCondPag, QStringLiteral("CONDPAG"), QStringLiteral("DESCONDPAG"), QStringLiteral("CODCONDPAG"),
                                    QStringLiteral("edtCodCondPag"), QStringLiteral("Condição de pagamento"),
                                    {QStringLiteral("CODCONDPAG"), QStringLiteral("DESCONDPAG")},
                                    {QStringLiteral("Cód."), QStringLiteral("Descrição")},
                                    QStringLiteral("APLICACAO In ('S', 'A') And Coalesce(INATIVA, 'N') = 'N'"));
    ui->edtNomeCondPag->setMessageNotFound(QStringLiteral("Condição de pagamento não encontrada!"));
    logistica::ConfiguraBuscaComeco(ui->edtNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                                    QStringLiteral("edtCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("CODVEN"), QStringLiteral("NOMEVEN")},
                                    {QStringLiteral("Código"), QStringLiteral("Nome do vendedor")});
    ui->edtNomeVen->setMessageNotFound(QStringLiteral("Vendedor não encontrado!"));
    for (QLineEdit* e : {static_cast<QLineEdit*>(ui->edtNomeFinal), static_cast<QLineEdit*>(ui->edtNomeCondPag),
                         static_cast<QLineEdit*>(ui->edtNomeVen)})
        logistica::Maiusculas(e);
    auto* nav = new TNavegacao(this);
    // Focus moves on only when Confere found the code; otherwise Confere has already put it back
    // on the same field.
    nav->AoEnter[ui->edtCodFinal] = [this] { if (Confere(ui->edtCodFinal)) ui->edtCodCondPag->setFocus(); };
    nav->AoEnter[ui->edtCodCondPag] = [this] { if (Confere(ui->edtCodCondPag)) ui->edtCodVen->setFocus(); };
    nav->AoEnter[ui->edtCodVen] = [this] { if (Confere(ui->edtCodVen)) ui->btnConfirmar->setFocus(); };
    // On a name, ProcuraNome is also given the field that comes next, so names and codes follow
    // the same path.
    nav->AoEnter[ui->edtNomeFinal] = [this] { logistica::ProcuraNome(ui->edtNomeFinal, ui->edtCodCondPag); };
    nav->AoEnter[ui->edtNomeCondPag] = [this] { logistica::ProcuraNome(ui->edtNomeCondPag, ui->edtCodVen); };
    nav->AoEnter[ui->edtNomeVen] = [this] { logistica::ProcuraNome(ui->edtNomeVen, ui->btnConfirmar); };
    for (QWidget* w : {static_cast<QWidget*>(ui->edtNomeFinal), static_cast<QWidget*>(ui->edtNomeCondPag), static_cast<QWidget*>(ui->edtNomeVen)})
        logistica::F4AbreLista(w);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmGarantiaTroca::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    ui->btnConfirmar->setAutoDefault(true);
    ui->edtCodFinal->setFocus();
}

// The code typed shows its name; an unknown one (or an inactive form or condition) says so and
// keeps the focus. True when found.
bool TfrmGarantiaTroca::Confere(QLineEdit* codigo) {
    // Whatever is neither the form nor the condition is taken for the seller, so a further code
    // field would need its own branch here.
    TDBZLookUpEdit* nome = codigo == ui->edtCodFinal ? ui->edtNomeFinal : codigo == ui->edtCodCondPag ? ui->edtNomeCondPag : ui->edtNomeVen;
    // ProcuraCodigo runs only for a code above zero.
    if (Codigo(codigo) <= 0 || !logistica::ProcuraCodigo(nome)) {
        // The message is shown here only when the look-up was skipped; for a positive code that
        // was not found, this method adds none.
        if (Codigo(codigo) <= 0) MostraAviso(nome->MessageNotFound());
        // Otherwise the name of an earlier code would stay beside the refused one.
        nome->clear();
        codigo->setFocus();
        codigo->selectAll();
        return false;
    }
    return true;
}

TfrmGarantiaTroca::~TfrmGarantiaTroca() { delete ui; }

void TfrmGarantiaTroca::btnConfirmarClick() {
    const TTroca t{Codigo(ui->edtCodFinal), Codigo(ui->edtCodCondPag), Codigo(ui->edtCodVen), ui->chkGerarFinanceiro->isChecked()};
    // Goes in the order of the Enter path, so the first missing or unknown code gets the message
    // and the focus, and the later ones wait for the next try.
    for (auto [v, msg, campo] : {std::tuple{t.CodFinal, "Informe a finalizadora!", ui->edtCodFinal},
                                 std::tuple{t.CodCondPag, "Informe a condição de pagamento!", ui->edtCodCondPag},
                                 std::tuple{t.CodVen, "Informe o vendedor!", ui->edtCodVen}}) {
        // Only a missing code stops here. A negative one, say -3, passes this test and is refused
        // by Confere with the look-up's own message.
        if (v == 0) {
            MostraAviso(QString::fromUtf8(msg));
            campo->setFocus();
            return;
        }
        // A code left by Tab is checked again here, as on its Enter.
        if (!Confere(campo)) return;
    }
    if (!Confirma(QStringLiteral("Deseja trocar o produto para o cliente?"))) return;
    try {
        // PedidoTroca is set before accept, so whoever opened the dialog can read it once exec
        // returns.
        PedidoTroca = TrocaProduto(m_garantia, t, UsuarioAtual);
        accept();
    } catch (const EGarantia& e) {
        // EGarantia derives from EOrvalis, so its handler must come first or the general one would
        // take it.
        MostraErro(e.Mensagem());
        // m_garantia is not reloaded here, so another try would send the same outdated copy.
        // Closing lets the claims window load the claim again.
        if (e.Mensagem() == kMsgGarantiaAlterada) reject();
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}
