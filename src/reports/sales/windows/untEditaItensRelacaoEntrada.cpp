/*
 * Binds the shared entry editor to the purchase-entries relation and its own form; setupUi must
 * run before Inicializa, which finds the supplier's code edit and lookup by object name.
 */
#include "reports/sales/windows/untEditaItensRelacaoEntrada.h"

#include "ui_untEditaItensRelacaoEntrada.h"

using namespace orv::relatorios::relacao;

TfrmEditaItensRelacaoEntrada::TfrmEditaItensRelacaoEntrada(TJanelaRelacao* lista) : TEditorRelacao(TRelacao::Entradas, lista), ui(new Ui::TfrmEditaItensRelacaoEntrada) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmEditaItensRelacaoEntrada"));
    Inicializa(QStringLiteral("mseCodFor"), QStringLiteral("dbleNomeFOR"));
}

TfrmEditaItensRelacaoEntrada::~TfrmEditaItensRelacaoEntrada() { delete ui; }
