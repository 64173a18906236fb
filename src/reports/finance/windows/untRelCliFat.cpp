/*
 * Window that asks for one reference date and passes its text to ImprimeCliFat. It registers an
 * opener under a menu name during static initialisation, and TfrmRelatorio drives it through the
 * two overridden hooks.
 */
#include "reports/finance/windows/untRelCliFat.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/finance/RelCreditoClientes.h"
#include "ui_untRelCliFat.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::clientes;

TfrmRelCliFat* frmRelCliFat = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelCliFat"), [] { AbreFormulario(frmRelCliFat); });
}

TfrmRelCliFat::TfrmRelCliFat(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelCliFat) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCliFat"));
    DataEdit(ui->mseDataRef);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelCliFat::~TfrmRelCliFat() {
    // Clears the global only if it points here, so no dangling pointer is left for the opener.
    if (frmRelCliFat == this) frmRelCliFat = nullptr;
    delete ui;
}

bool TfrmRelCliFat::ValidaCampos() {
    // An empty date is accepted; only a filled, invalid one is refused.
    if (DataValidaOuVazia(TextoDataEdit(ui->mseDataRef))) return true;
    MostraErro(kMsgDataRefInvalida);
    ui->mseDataRef->setFocus();
    ui->mseDataRef->selectAll();
    return false;
}

void TfrmRelCliFat::ImprimeRelatorio() { ImprimeCliFat({TextoDataEdit(ui->mseDataRef)}); }
