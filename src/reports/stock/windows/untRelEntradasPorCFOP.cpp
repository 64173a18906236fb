/*
 * Asks for a period and a model and prints the purchase entries by CFOP. Unlike an optional
 * filter, both dates must be filled in, and both must exist in the calendar, before the print call
 * receives them.
 */
#include "reports/stock/windows/untRelEntradasPorCFOP.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/stock/RelEntradas.h"
#include "ui_untRelEntradasPorCFOP.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelEntradasPorCFOP* frmRelEntradasPorCFOP = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("memRelEntradasPorCFOP"), [] { AbreFormulario(frmRelEntradasPorCFOP); });
}

TfrmRelEntradasPorCFOP::TfrmRelEntradasPorCFOP(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelEntradasPorCFOP) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelEntradasPorCFOP"));
    DataEdit(ui->edtDataIni);
    DataEdit(ui->edtDataFin);
    // Starts on the fourth entry, as the index counts from 0.
    ui->cbbModelo->setCurrentIndex(3);
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelEntradasPorCFOP::~TfrmRelEntradasPorCFOP() {
    // Resets the global only when it refers to this window, so it does not keep a destroyed
    // object.
    if (frmRelEntradasPorCFOP == this) frmRelEntradasPorCFOP = nullptr;
    delete ui;
}

bool TfrmRelEntradasPorCFOP::ValidaCampos() {
    // Both dates are tested for presence before either is tested against the calendar, so a
    // missing final date is reported ahead of an impossible initial one.
    if (TextoDataEdit(ui->edtDataIni).isEmpty()) return RecusaFiltro(kMsgInformeDataInicial, QStringLiteral("edtDataIni"), true);
    if (TextoDataEdit(ui->edtDataFin).isEmpty()) return RecusaFiltro(kMsgInformeDataFinal, QStringLiteral("edtDataFin"), true);
    // A date the calendar does not have gets the program's words, not a failed query.
    if (!TextoDataEdit(ui->edtDataIni).isEmpty() && !ValidaData(TextoDataEdit(ui->edtDataIni))) return RecusaFiltro(QStringLiteral("Data inicial inválida!"), QStringLiteral("edtDataIni"));
    if (!TextoDataEdit(ui->edtDataFin).isEmpty() && !ValidaData(TextoDataEdit(ui->edtDataFin))) return RecusaFiltro(QStringLiteral("Data final inválida!"), QStringLiteral("edtDataFin"));
    return true;
}

void TfrmRelEntradasPorCFOP::ImprimeRelatorio() {
    // Values are matched by position: start, end, model. The model is the raw combo index, so the
    // order of its entries is part of what the report receives.
    ImprimeEntradasCFOP({TextoDataEdit(ui->edtDataIni), TextoDataEdit(ui->edtDataFin), ui->cbbModelo->currentIndex()});
}
