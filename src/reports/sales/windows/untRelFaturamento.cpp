/*
 * Prints the billing report filtered by customer, order, period, seller and whether only sales not
 * yet exported are wanted. The controls are read directly when printing, with no filter record
 * kept in the window and no check of its own. The constructor pairs the customer and seller codes
 * with their names.
 */
#include "reports/sales/windows/untRelFaturamento.h"

#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/sales/RelFaturamento.h"
#include "ui_untRelFaturamento.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::faturamento;

TfrmRelFaturamento* frmRelFaturamento = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelFaturamento"), [] { AbreFormulario(frmRelFaturamento); });
}

TfrmRelFaturamento::TfrmRelFaturamento(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelFaturamento) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelFaturamento"));
    DataEdit(ui->edtDataIni);
    DataEdit(ui->edtDataFin);
    SoDigitos(ui->edtCodCli);
    SoDigitos(ui->edtCodPed);
    SoDigitos(ui->edtCodVen);
    ConfiguraLookupClientes(ui->dbleNomeCli, QStringLiteral("edtCodCli"), QStringLiteral("Cliente"));
    // Replaces the column titles after the shared customer setup, so it must come after that call.
    ui->dbleNomeCli->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão")});
    ConfiguraLookup(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"), QStringLiteral("edtCodVen"),
                    QStringLiteral("NOMEVEN"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    PareiaCodigo(ui->edtCodCli, ui->dbleNomeCli, ui->edtCodPed);
    PareiaCodigo(ui->edtCodVen, ui->dbleNomeVen, ui->btnImprimir);
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelFaturamento::~TfrmRelFaturamento() {
    if (frmRelFaturamento == this) frmRelFaturamento = nullptr;
    delete ui;
}

void TfrmRelFaturamento::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // There is no first-time guard here: each show puts the focus on the customer code, but the
    // filters typed before stay.
    ui->edtCodCli->setFocus();
}

// Accepts whatever is typed, so blank or incomplete filters reach ImprimeFaturamento as they are.
bool TfrmRelFaturamento::ValidaCampos() { return true; }

void TfrmRelFaturamento::ImprimeRelatorio() {
    // Filled by position: customer, order, the two dates, seller, then the flag. The first five
    // are texts, so a wrong order would not stop the build.
    ImprimeFaturamento({ui->edtCodCli->text(), ui->edtCodPed->text(), TextoDataEdit(ui->edtDataIni), TextoDataEdit(ui->edtDataFin),
                        ui->edtCodVen->text(), ui->chbNaoExportados->isChecked()});
}
