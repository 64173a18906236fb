/*
 * Registers the "mamRelProdEstExcesso" window and fixes its list to the Excesso level, leaving the
 * filters and printing to the shared stock-level base.
 */
#include "reports/windows/untRelProdEstExcesso.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untRelProdEstExcesso.h"

TfrmRelProdEstExcesso* frmRelProdEstExcesso = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamRelProdEstExcesso"), [] { orv::AbreFormulario(frmRelProdEstExcesso); });
}

TfrmRelProdEstExcesso::TfrmRelProdEstExcesso(QWidget* parent)
    : orv::relatorios::TJanelaNivelEstoque(orv::relatorios::TNivelEstoque::Excesso, parent), ui(new Ui::TfrmRelProdEstExcesso) {
    ui->setupUi(this);
    // Follows setupUi, which creates the widgets that ui points to.
    Monta();
    setObjectName(QStringLiteral("frmRelProdEstExcesso"));
}

TfrmRelProdEstExcesso::~TfrmRelProdEstExcesso() {
    if (frmRelProdEstExcesso == this) frmRelProdEstExcesso = nullptr;
    delete ui;
}
