/*
 * Binds the shared account listing filter to the receivables side; Prepara gets its two field
 * names only after setupUi has built the form.
 */
#include "finance/windows/untFiltroCtReceb.h"

#include "ui_untFiltroCtReceb.h"

TfrmFiltroCtReceb* frmFiltroCtReceb = nullptr;

TfrmFiltroCtReceb::TfrmFiltroCtReceb(QWidget* parent)
    : TFiltroListagemContas(orv::financeiro::TLado::Receber, parent), ui(new Ui::TfrmFiltroCtReceb) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmFiltroCtReceb"));
    Prepara("mseCodCli", "dbleNomeCli");
}

TfrmFiltroCtReceb::~TfrmFiltroCtReceb() {
    if (frmFiltroCtReceb == this) frmFiltroCtReceb = nullptr;
    delete ui;
}
