/*
 * Binds the shared entry editor to the sales relation and its own form; setupUi must run before
 * Inicializa, which finds the customer's code edit and lookup by object name.
 */
#include "reports/sales/windows/untEditaItensRelacaoVenda.h"

#include "ui_untEditaItensRelacaoVenda.h"

using namespace orv::relatorios::relacao;

TfrmEditaItensRelacaoVenda::TfrmEditaItensRelacaoVenda(TJanelaRelacao* lista) : TEditorRelacao(TRelacao::Vendas, lista), ui(new Ui::TfrmEditaItensRelacaoVenda) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaItensRelacaoVenda"));
    Inicializa(QStringLiteral("mseCodCli"), QStringLiteral("dbleNomeCli"));
}

TfrmEditaItensRelacaoVenda::~TfrmEditaItensRelacaoVenda() { delete ui; }
