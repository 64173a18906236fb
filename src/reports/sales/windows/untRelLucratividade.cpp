/*
 * Collects the many filters of the profitability report and passes them to its check and its
 * print. Codes with lookups narrow the customer, activity, manufacturer, description and product
 * group, while three checklists choose sellers, payment forms and payment conditions.
 * HabilitaFaixa keeps the profit range usable only for the first kind of report, and Filtros
 * applies the same rule when it builds the record. ValidaCampos and ImprimeRelatorio both work
 * from a fresh record.
 */
#include "reports/sales/windows/untRelLucratividade.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelLucratividade.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::lucratividade;

TfrmRelLucratividade* frmRelLucratividade = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelLucratividade"), [] { AbreFormulario(frmRelLucratividade); });
}

TfrmRelLucratividade::TfrmRelLucratividade(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelLucratividade) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelLucratividade"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    for (QLineEdit* e : {ui->mseCodCli, ui->mseCodAtivCli, ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodPro}) SoDigitos(e);
    ConfiguraLookupClientes(ui->dbleNomeCli, QStringLiteral("mseCodCli"), QStringLiteral("Clientes"));
    ConfiguraLookup(ui->dbleDesAtivCli, QStringLiteral("ATIVCLI"), QStringLiteral("DESATIVCLI"), QStringLiteral("CODATIVCLI"),
                    QStringLiteral("mseCodAtivCli"), QStringLiteral("Atividades de clientes"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição da atividade")});
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrição do produto"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    // The subgroup lookup reads the same table and columns as the group lookup; only the code edit
    // it is tied to and the column title differ.
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    // The third argument of each pairing is the next code edit on the form, so the calls follow
    // the order of the fields; a new field has to be put into this chain.
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->mseCodAtivCli);
    PareiaCodigo(ui->mseCodAtivCli, ui->dbleDesAtivCli, ui->mseCodFabr);
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->mseCodGrupo);
    PareiaCodigo(ui->mseCodGrupo, ui->dbleDescGru, ui->mseCodSubGru);
    PareiaCodigo(ui->mseCodSubGru, ui->dbleDescSubGru, ui->mseCodPro);
    CampoProduto(ui->mseCodPro, ui->cbbTipo);
    // The period's dates whole in their edits, whatever the code edits beside them take.
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFin})
        d->setMinimumWidth(d->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);

    // HabilitaFaixa looks only at the kind; the margin combo calls it too, which just sets the
    // same state again.
    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this] { HabilitaFaixa(); });
    connect(ui->cbbMargem, &QComboBox::currentIndexChanged, this, [this] { HabilitaFaixa(); });
    // Each checklist is wired with its filter box, its two buttons for all and none, and the query
    // that fills it. The three calls differ only in these five members, whose order must be kept.
    LigaListaFiltro(this, {ui->clbVendedores, ui->chbVendedores, ui->btnTodosVend, ui->btnNenhumVend, kSqlVendedores});
    LigaListaFiltro(this, {ui->clbFinalizadoras, ui->chbFinalizadoras, ui->btnTodasFin, ui->btnNenhumaFin, kSqlFinalizadoras});
    LigaListaFiltro(this, {ui->clbCondPag, ui->chbCondPag, ui->btnTodasCond, ui->btnNenhumaCond, kSqlCondPag});
    Inicializa(ui->bitImprimir, ui->bitCancelar);
    ui->cbbTipo->setCurrentIndex(0);
    // Called directly because selecting index 0 emits no signal when 0 is already current, and the
    // range would then keep the state of the form design.
    HabilitaFaixa();
}

TfrmRelLucratividade::~TfrmRelLucratividade() {
    if (frmRelLucratividade == this) frmRelLucratividade = nullptr;
    delete ui;
}

// Enables the profit range and its labels for index 0 alone. The edits are not cleared, so a range
// typed earlier is there again when the user comes back to that kind.
void TfrmRelLucratividade::HabilitaFaixa() {
    const bool porPV = ui->cbbTipo->currentIndex() == 0;
    for (QWidget* w : {static_cast<QWidget*>(ui->lblLucratividade), static_cast<QWidget*>(ui->mseLucratividadeIni),
                       static_cast<QWidget*>(ui->lblLucratividadeA), static_cast<QWidget*>(ui->mseLucratividadeFin)})
        w->setEnabled(porPV);
}

TFiltrosLucratividade TfrmRelLucratividade::Filtros() const {
    TFiltrosLucratividade f;
    // With no item selected the index is -1; qMax makes it 0, the first kind. The cast needs the
    // combo items in the order of the enum.
    f.Tipo = TTipoLucratividade(qMax(0, ui->cbbTipo->currentIndex()));
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    // The range edits keep their text while disabled, so it is copied only for this kind. For
    // example, 10 to 20 typed for PorPV is left out after switching to the next kind, where
    // LucroIni and LucroFin stay at their defaults.
    if (f.Tipo == TTipoLucratividade::PorPV) {
        f.LucroIni = ui->mseLucratividadeIni->text();
        f.LucroFin = ui->mseLucratividadeFin->text();
    }
    f.CodCli = ui->mseCodCli->text();
    f.CodAtivCli = ui->mseCodAtivCli->text();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGrupo = ui->mseCodGrupo->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    f.CodPro = ui->mseCodPro->text();
    // The same guard as for the kind: an unselected origin counts as the first item.
    f.Origem = TOrigem(qMax(0, ui->cbbOrigem->currentIndex()));
    // True only for the second item of the margin combo.
    f.Contribuicao = ui->cbbMargem->currentIndex() == 1;
    f.ProdDinamico = ui->chbProdDinamico->isChecked();
    f.Devolucoes = ui->chbDevolucoes->isChecked();
    // The lists hold the codes marked at this moment, so a change of marks between the check and
    // the print would be seen by the later call.
    f.Vendedores = CodigosMarcados(ui->clbVendedores);
    f.Finalizadoras = CodigosMarcados(ui->clbFinalizadoras);
    f.CondPag = CodigosMarcados(ui->clbCondPag);
    return f;
}

bool TfrmRelLucratividade::ValidaCampos() {
    QString controle;
    // The validator returns an empty text when all is well; otherwise it returns the message and
    // puts the name of the control at fault in controle.
    const QString m = ValidaLucratividade(Filtros(), &controle);
    if (m.isEmpty()) return true;
    // The message about returns is shown alone as a warning. The others are errors and get the
    // report's prefix, added only after the comparison, which needs the plain text.
    if (m == kMsgDevolucoes) MostraAviso(m);
    else MostraErro(kMsgErroRelatorio + m);
    // Only line edits are looked up, so a fault in a combo or a checklist shows its message
    // without moving the focus.
    if (auto* w = findChild<QLineEdit*>(controle)) {
        w->setFocus();
        // With the text selected, the next key typed replaces the refused value.
        w->selectAll();
    }
    return false;
}

void TfrmRelLucratividade::ImprimeRelatorio() { ImprimeLucratividade(Filtros()); }
