/*
 * Binds the shared account listing filter to the payables side; Prepara gets its two field names
 * only after setupUi has built the form.
 */
#include "finance/windows/untFiltroCtPagar.h"

#include "ui_untFiltroCtPagar.h"

TfrmFiltroCtPagar* frmFiltroCtPagar = nullptr;

TfrmFiltroCtPagar::TfrmFiltroCtPagar(QWidget* parent)
    : TFiltroListagemContas(orv::financeiro::TLado::Pagar, parent), ui(new Ui::TfrmFiltroCtPagar) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFiltroCtPagar"));
    Prepara("mseCodFor", "dbleNomeFor");
}

TfrmFiltroCtPagar::~TfrmFiltroCtPagar() {
    if (frmFiltroCtPagar == this) frmFiltroCtPagar = nullptr;
    delete ui;
}
