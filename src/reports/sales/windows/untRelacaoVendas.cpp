/*
 * Sets up the shared TJanelaRelacao window for sales, telling it the kind of list and which of its
 * widgets to work with.
 */
#include "reports/sales/windows/untRelacaoVendas.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untRelacaoVendas.h"

using namespace orv;
using namespace orv::relatorios::relacao;

TfrmRelacaoVendas* frmRelacaoVendas = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelVendas"), [] { AbreFormulario(frmRelacaoVendas); });
}

TfrmRelacaoVendas::TfrmRelacaoVendas(QWidget* parent) : TJanelaRelacao(TRelacao::Vendas, parent), ui(new Ui::TfrmRelacaoVendas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelacaoVendas"));
    // These names must match the widgets in the form, and setupUi has to have created them
    // already.
    Inicializa(QStringLiteral("mseCodCli"), QStringLiteral("dbleNomeCli"), QStringLiteral("stgVendas"));
}

TfrmRelacaoVendas::~TfrmRelacaoVendas() {
    if (frmRelacaoVendas == this) frmRelacaoVendas = nullptr;
    delete ui;
}
