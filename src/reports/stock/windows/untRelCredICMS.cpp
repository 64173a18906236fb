/*
 * Asks for a period and prints the ICMS credit report for it. Both dates are optional, but one
 * that is filled in must exist in the calendar before the pair goes to the print call.
 */
#include "reports/stock/windows/untRelCredICMS.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/stock/RelEntradas.h"
#include "ui_untRelCredICMS.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelCredICMS* frmRelCredICMS = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamCreditoICMS"), [] { AbreFormulario(frmRelCredICMS); });
}

TfrmRelCredICMS::TfrmRelCredICMS(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelCredICMS) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCredICMS"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelCredICMS::~TfrmRelCredICMS() {
    // The global is reset only if it still refers to this window, so it never outlives it as a
    // dangling pointer.
    if (frmRelCredICMS == this) frmRelCredICMS = nullptr;
    delete ui;
}

bool TfrmRelCredICMS::ValidaCampos() {
    // Emptiness is tested first because an empty date is accepted; 30 February is refused and its
    // edit is named in the refusal.
    if (!TextoDataEdit(ui->mseDataIni).isEmpty() && !ValidaData(TextoDataEdit(ui->mseDataIni))) return RecusaFiltro(QStringLiteral("Data inicial inválida!"), QStringLiteral("mseDataIni"));
    if (!TextoDataEdit(ui->mseDataFin).isEmpty() && !ValidaData(TextoDataEdit(ui->mseDataFin))) return RecusaFiltro(QStringLiteral("Data final inválida!"), QStringLiteral("mseDataFin"));
    return true;
}

void TfrmRelCredICMS::ImprimeRelatorio() { ImprimeCreditoICMS({TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin)}); }
