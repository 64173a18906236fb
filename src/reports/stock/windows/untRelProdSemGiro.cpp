/*
 * Gathers the filters for a report on products without sales: dates, maker, description, group,
 * subgroup, location, price ranges, type and order. The constructor gives each field its input
 * rules and links the code fields to their lookups. ValidaCampos checks the maker and description
 * codes and insists on the main date, and ImprimeRelatorio passes the result of Filtro to the
 * report. No filter is cached, so each call to Filtro reflects the screen at that moment.
 */
#include "reports/stock/windows/untRelProdSemGiro.h"

#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelProdSemGiro.h"

#include <QRadioButton>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelProdSemGiro* frmRelProdSemGiro = nullptr;

namespace {
// The constant exists for its initialiser, which registers the window under its menu name before
// the main program starts.
const bool registrado = RegistraJanela(QStringLiteral("mamRelProdSemGiro"), [] { AbreFormulario(frmRelProdSemGiro); });
}

TfrmRelProdSemGiro::TfrmRelProdSemGiro(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelProdSemGiro) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelProdSemGiro"));
    DataEdit(ui->mseData);
    DataEdit(ui->mseDataAna);
    for (QLineEdit* e : {ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodGrupo, ui->mseCodSubGru}) SoDigitos(e);
    // The four price limits are set up as value fields, yet Filtro hands them on as text, exactly
    // as they stand in the edits.
    for (QLineEdit* e : {ui->msePreVenIni, ui->msePreVenFin, ui->msePreCusIni, ui->msePreCusFin}) ConfiguraEditValor(e);
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrições de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    // Subgroups are looked up in the same table and columns as groups; only the target field and
    // the column title differ.
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->cbbTipo);
    PareiaCodigo(ui->mseCodGrupo, ui->dbleDescGru, ui->mseCodSubGru);
    PareiaCodigo(ui->mseCodSubGru, ui->dbleDescSubGru, ui->cbbTipo);
    // "Referência &Interna" keeps its mark for the page header, but Alt+I belongs to "&Imprimir".
    ui->rdgOrdem_4->setShortcut(QKeySequence());
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelProdSemGiro::~TfrmRelProdSemGiro() {
    // The global is reset only if it refers to this window, so destroying another instance does
    // not lose the open one.
    if (frmRelProdSemGiro == this) frmRelProdSemGiro = nullptr;
    delete ui;
}

// Puts the type back to the first entry on each show event; dates, codes and price limits are left
// as they were.
void TfrmRelProdSemGiro::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    ui->cbbTipo->setCurrentIndex(0);
}

// Copies the controls into a filter. Besides the codes it takes the descriptions and captions as
// text, so the report has the wording of the choices and not just their numbers. Fields left blank
// go through as empty strings.
TFiltroSemGiro TfrmRelProdSemGiro::Filtro() const {
    TFiltroSemGiro f;
    f.Data = TextoDataEdit(ui->mseData);
    f.DesconsideraCadastrados = ui->chbDataCadastro->isChecked();
    f.DesconsideraEntradas = ui->chbEntradas->isChecked();
    f.Inativos = ui->chbInativo->isChecked();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGrupo = ui->mseCodGrupo->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    // With no selection the index is -1 and becomes 0. The cast relies on the combo listing its
    // entries in the order of TTipoSemGiro, which the window for unchanged prices also uses.
    f.Tipo = TTipoSemGiro(qMax(0, ui->cbbTipo->currentIndex()));
    f.LocalIni = ui->mseLocalIni->text();
    f.LocalFin = ui->mseLocalFin->text();
    f.PreVenIni = ui->msePreVenIni->text();
    f.PreVenFin = ui->msePreVenFin->text();
    f.PreCusIni = ui->msePreCusIni->text();
    f.PreCusFin = ui->msePreCusFin->text();
    f.DataAna = TextoDataEdit(ui->mseDataAna);
    f.Ordem = ItemMarcado(ui->rdgOrdem);
    f.DesFabr = ui->dbleDesFabr->text();
    f.DescDescPro = ui->dbleDescDescPro->text();
    f.TextoTipo = ui->cbbTipo->currentText();
    // The radio buttons must be named "rdgOrdem_" plus the number ItemMarcado returns, such as
    // "rdgOrdem_4"; if none matches, TextoOrdem is left at its default.
    if (auto* r = findChild<QRadioButton*>(QStringLiteral("rdgOrdem_%1").arg(f.Ordem))) f.TextoOrdem = r->text();
    return f;
}

// Checks run in a fixed order and the first refusal ends them, so only one message comes up at a
// time. The date is tested for presence only, and mseDataAna may stay blank.
bool TfrmRelProdSemGiro::ValidaCampos() {
    if (!CodigoValido(ui->mseCodFabr, ui->dbleDesFabr, QStringLiteral("Fabricante inválido!"))) return false;
    if (!CodigoValido(ui->mseCodDescPro, ui->dbleDescDescPro, QStringLiteral("Descrição do produto inválida!"))) return false;
    if (TextoDataEdit(ui->mseData).isEmpty())
        return RecusaFiltro(QStringLiteral("A data deve ser informada!"), QStringLiteral("mseData"), true);
    return true;
}

void TfrmRelProdSemGiro::ImprimeRelatorio() {
    // No wait panel: the preview comes up with page 1 and shows its own progress over the rest.
    ImprimeSemGiro(Filtro());
}
