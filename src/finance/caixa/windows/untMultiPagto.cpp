#include "finance/caixa/windows/untMultiPagto.h"

#include "ui_untMultiPagto.h"

TfrmMultiPagto* frmMultiPagto = nullptr;

TfrmMultiPagto::TfrmMultiPagto(QWidget* parent) : TSelecaoMultiplaBase(false, parent), ui(std::make_unique<Ui::TfrmMultiPagto>()) {
    ui->setupUi(this);
    Liga();
}
TfrmMultiPagto::~TfrmMultiPagto() = default;
