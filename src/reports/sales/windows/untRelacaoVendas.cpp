#include "reports/sales/windows/untRelacaoVendas.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untEditaItensRelacaoVenda.h"
#include "ui_untRelacaoVendas.h"

using namespace orv;
using namespace orv::relatorios::relacao;

TfrmRelacaoVendas* frmRelacaoVendas = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelVendas"), [] { AbreFormulario(frmRelacaoVendas); });
}

TfrmEditaItensRelacaoVenda::TfrmEditaItensRelacaoVenda(TJanelaRelacao* lista) : TEditorRelacao(TRelacao::Vendas, lista), ui(new Ui::TfrmEditaItensRelacaoVenda) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaItensRelacaoVenda"));
    Inicializa(QStringLiteral("mseCodCli"), QStringLiteral("dbleNomeCli"));
}

TfrmEditaItensRelacaoVenda::~TfrmEditaItensRelacaoVenda() { delete ui; }

TfrmRelacaoVendas::TfrmRelacaoVendas(QWidget* parent) : TJanelaRelacao(TRelacao::Vendas, parent), ui(new Ui::TfrmRelacaoVendas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelacaoVendas"));
    Inicializa(QStringLiteral("mseCodCli"), QStringLiteral("dbleNomeCli"), QStringLiteral("stgVendas"));
}

TfrmRelacaoVendas::~TfrmRelacaoVendas() {
    if (frmRelacaoVendas == this) frmRelacaoVendas = nullptr;
    delete ui;
}
