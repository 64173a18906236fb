/*
 * Registers the "mamRelEstMin" window, a thin subclass whose only choice is the AbaixoMinimo level
 * it passes to the shared stock-level base.
 */
#include "reports/windows/untRelProdEstMin.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untRelProdEstMin.h"

TfrmRelProdEstMin* frmRelProdEstMin = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamRelEstMin"), [] { orv::AbreFormulario(frmRelProdEstMin); });
}

TfrmRelProdEstMin::TfrmRelProdEstMin(QWidget* parent)
    : orv::relatorios::TJanelaNivelEstoque(orv::relatorios::TNivelEstoque::AbaixoMinimo, parent), ui(new Ui::TfrmRelProdEstMin) {
    ui->setupUi(this);
    Monta();
    setObjectName(QStringLiteral("frmRelProdEstMin"));
}

TfrmRelProdEstMin::~TfrmRelProdEstMin() {
    // Keeps the global from pointing at a destroyed window.
    if (frmRelProdEstMin == this) frmRelProdEstMin = nullptr;
    delete ui;
}
