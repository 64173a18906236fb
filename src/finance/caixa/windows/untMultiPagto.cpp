#include "finance/caixa/windows/untMultiPagto.h"

#include "ui_untMultiPagto.h"

TfrmMultiPagto* frmMultiPagto = nullptr;

TfrmMultiPagto::TfrmMultiPagto(QWidget* parent) : TSelecaoMultiplaBase(false, parent), ui(std::make_unique<Ui::TfrmMultiPagto>()) {
    ui->setupUi(this);
    Liga();
}
// The window belongs to the terminal that created it and goes with it: the global must not outlive it.
TfrmMultiPagto::~TfrmMultiPagto() {
    if (frmMultiPagto == this) frmMultiPagto = nullptr;
}
