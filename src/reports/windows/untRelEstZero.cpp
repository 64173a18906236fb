/*
 * Registers the "mamRelEstZero" window, which lists stock at zero or below by giving the shared
 * stock-level base the ZeroOuNegativo level.
 */
#include "reports/windows/untRelEstZero.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untRelEstZero.h"

TfrmRelEstZero* frmRelEstZero = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamRelEstZero"), [] { orv::AbreFormulario(frmRelEstZero); });
}

TfrmRelEstZero::TfrmRelEstZero(QWidget* parent)
    : orv::relatorios::TJanelaNivelEstoque(orv::relatorios::TNivelEstoque::ZeroOuNegativo, parent), ui(new Ui::TfrmRelEstZero) {
    ui->setupUi(this);
    Monta();
    setObjectName(QStringLiteral("frmRelEstZero"));
}

TfrmRelEstZero::~TfrmRelEstZero() {
    // Only the instance held by the global clears it, so destroying another one leaves the pointer
    // intact.
    if (frmRelEstZero == this) frmRelEstZero = nullptr;
    delete ui;
}
