/*
 * Holds the main menu and the toolbar as two constant tables and answers questions about them:
 * which row has a given name, what a row leads to, which module codes occur and whether a user may
 * use a row. Small constexpr builders fill the menu rows, so that each kind of row sets its own
 * fields. The rules take the user's module codes, price rights and settings as arguments and touch
 * no window. Two functions at the end read the CONFIG row; the text of TemEntrSepConfig has the
 * form AlvoAtual expects.
 */
#include "shell/ItensMenu.h"

#include "foundation/BiblioBanco.h"

#if __has_include("foundation/Configuracao.h")
#include "foundation/Configuracao.h"
// Tells TemEntrSepConfig and ExibeRelVendasConfig that they may use the settings held in memory.
// When the header is absent both compile with the database query alone.
#define ORV_TEM_CONFIGURACAO 1
#endif

#include <array>

namespace orv {
namespace {

using V = TVariante;

// Builds a submenu heading, which opens nothing and so takes no module and no target. A
// direitoPreco above 0 ties the heading to a price right; menAlteraMargem, with right 1, is the
// one heading that has it.
constexpr TItemMenu M(int nivel, const char* nome, const char* legenda, int direitoPreco = 0) {
    TItemMenu i;
    i.Tipo = TTipoItem::Menu;
    i.Nivel = nivel;
    i.Nome = nome;
    i.Legenda = legenda;
    i.DireitoPreco = direitoPreco;
    return i;
}

// Builds an entry that opens something. A modulo of 0 asks for no permission. With V::Rotina, abre
// names a routine instead of a window class, at times with its arguments, as in
// "AbreFichaCliente(-1)"; it is only stored here. The pointers are kept and the text is not
// copied, so pass string literals.
constexpr TItemMenu E(int nivel, const char* nome, const char* legenda, int modulo, const char* abre,
                      V variante = V::Comum) {
    TItemMenu i;
    i.Nivel = nivel;
    i.Nome = nome;
    i.Legenda = legenda;
    i.Modulo = modulo;
    i.Abre = abre;
    i.Variante = variante;
    return i;
}

// An entry decided by a price right of module 11.
constexpr TItemMenu EP(int nivel, const char* nome, const char* legenda, int modulo, const char* abre, int pe) {
    // The module code is still stored and ModulosDoMenu still lists it, but it no longer decides:
    // menAltPreVendaPercentual carries module 78 and right 7, and right 7 settles it.
    TItemMenu i = E(nivel, nome, legenda, modulo, abre);
    i.DireitoPreco = pe;
    return i;
}

// One of the eleven sales reports that the setting can hide.
constexpr TItemMenu EV(int nivel, const char* nome, const char* legenda, int modulo, const char* abre) {
    // The mark does not follow the submenu: mamRelEntProd and mamCreditoICMS, under Entradas, have
    // it, while mamRelatorioVendas, under Vendas, has not. ItemHabilitado ignores it, so hiding a
    // report is a separate decision from permission.
    TItemMenu i = E(nivel, nome, legenda, modulo, abre);
    i.RelVendas = true;
    return i;
}

// An entry whose window is chosen by CONFIG.TEMENTRSEP.
constexpr TItemMenu ET(int nivel, const char* nome, const char* legenda, int modulo, const char* alvoSim,
                       const char* alvoNao) {
    // AlvosDoItem and AlvoAtual look at the two targets only under this variant.
    TItemMenu i = E(nivel, nome, legenda, modulo, "", V::PorTemEntrSep);
    i.AlvoSim = alvoSim;
    i.AlvoNao = alvoNao;
    // The yes window is also the one AlvoAtual picks for an empty setting, so both ways of reading
    // the row agree on the default.
    i.Abre = alvoSim;
    return i;
}

// Builds a separator, which can still carry a shortcut and a variant: N1 has both. Without atalho
// the pointer is null, so test it before making a text of it.
constexpr TItemMenu S(int nivel, const char* nome, const char* atalho = nullptr, V variante = V::Comum) {
    TItemMenu i;
    i.Tipo = TTipoItem::Separador;
    i.Nivel = nivel;
    i.Nome = nome;
    i.Atalho = atalho;
    i.Variante = variante;
    return i;
}

// Adds a shortcut to a row made by a builder that has no parameter for one, such as E. The row
// comes in by value, so the change is made on a copy and returned.
constexpr TItemMenu ComAtalho(TItemMenu i, const char* atalho) {
    i.Atalho = atalho;
    return i;
}

// Order and level together describe the tree: a row belongs to the nearest heading above it whose
// level is one lower. mamCtReceb, at level 2, falls under mamFinanceiro at 1, which falls under
// mamMov at 0, so moving a row past a heading can change its parent. Rows may share a window or a
// module: mamEntradas (module 3) and mamEntradaSimplificada (module 108) both open TfrmNotaFiscal.
// The name tells rows apart, and a repeated one would put the later row out of ProcuraItemMenu's
// reach.
const TItemMenu kItens[] = {
    // ---- &Movimentações -----------------------------------------------------------------------
    M(0, "mamMov", "&Movimentações   "),
    E(1, "mamTerminalVendas", "Terminal de Vendas", 1, "TfrmTerminalVendas"),
    E(1, "mamTR", "Terminal de Caixa", 85, "TfrmTerminalCaixa"),
    E(1, "mamPedidos", "Pedidos de Venda", 42, "TfrmPV"),
    E(1, "mamRelacaoEntradas", "Relação de Entradas", 104, "TfrmRelacaoEntradas"),
    E(1, "mamRelVendas", "Relação de Vendas", 99, "TfrmRelacaoVendas"),
    E(1, "mamGarantias", "Garantias", 176, "TfrmGarantias"),
    S(1, "N1", "Ctrl+R", V::ExibeRelVendas),
    E(1, "mamEntradas", "Entradas", 3, "TfrmNotaFiscal", V::NotaFiscal),
    E(1, "mamEntradaSimplificada", "Entrada Simplificada", 108, "TfrmNotaFiscal", V::NotaFiscal),
    S(1, "N2"),
    M(1, "mamFinanceiro", "Financeiro"),
    E(2, "mamCtReceb", "Contas a Receber", 43, "TfrmContasReceber", V::GuardaErro),
    E(2, "mamAgrupaContasReceber", "Agrupamento de Contas a Receber", 52, "TfrmAgrupaContasReceber"),
    E(2, "mamAdmContasReceber", "Administração de contas a receber", 123, "TfrmAdmCtReceb"),
    E(2, "mamCtPagar", "Contas a Pagar", 40, "TfrmContasPagar", V::GuardaErro),
    E(2, "mamAgrupaContasPagar", "Agrupamento Contas a Pagar", 70, "TfrmAgrupaContasPagar"),
    E(2, "menLancUc", "Movimentação financeira", 178, "TfrmLancUC"),
    E(2, "mamControleDeCheques", "Controle de Cheques", 50, "TfrmCheques"),
    E(2, "mamLancCartao", "Lançamentos de Cartão", 158, "TfrmLancCartao"),
    E(2, "mamAnaliseFinanceiraCliente", "Analise financeira do cliente", 164, "AbreFichaCliente(-1)", V::Rotina),
    E(2, "mamTCartoes", "Totalizadores de cartões", 165, "TfrmTotalizadoresCartao"),
    M(2, "menCompatibilidade", "Compatibilidade"),
    E(3, "mamRelLancContabeis", "Rel. lançamentos contábeis", 82, "TfrmRelLancamentos"),
    E(3, "mamPlanoContas", "Rel. plano de contas", 83, "TfrmRelPlanoContas"),
    E(3, "mamPCGrupos", "Plano de contas - Grupos", 116, "TfrmPCGrupo"),
    E(3, "mamPCSubGrupos", "Plano de contas - Subgrupos", 117, "TfrmPCSubGrupo"),
    E(3, "mamPCContas", "Plano de contas - Contas", 118, "TfrmPCContas"),
    E(3, "mamUnidadeCusto", "Unidades de custo", 27, "TfrmUnidadeCusto"),
    E(3, "mamLancBco", "Lançamentos Bancários", 90, "TfrmLancBco"),
    E(3, "mamLancamentos", "Lançamentos Contábeis", 81, "TfrmLancamentos"),
    S(1, "N3"),
    M(1, "menCompras", "Compras"),
    E(2, "mamPedCompra", "Pedidos de Compra", 110, "TfrmPedCompra"),
    E(2, "menListaCompras", "Lista de Compras", 182, "TfrmListaCompras"),
    E(2, "mamOrdemCompra", "Ordem de Compra", 109, "TfrmOrdemCompra"),
    E(2, "menCompraManual", "Compra manual", 191, "TfrmCompraManual"),
    ET(1, "mamOrdemEntrega", "Ordem de Entrega", 111, "TfrmEntregas", "TfrmOrdemEntrega"),
    S(1, "N4"),
    E(1, "mamAuditoria", "Auditoria", 107, "TfrmAuditoria"),
    E(1, "menSeparacao", "Separacao", 186, "TfrmSeparacaoPV", V::SemFundo),

    // ---- &Cadastros ---------------------------------------------------------------------------
    M(0, "mamCadastros", "&Cadastros   "),
    M(1, "mamProdutosP", "Produtos"),
    E(2, "mamProdutos", "Produtos", 4, "TfrmProdutos"),
    E(2, "mamUnidades", "Unidades", 28, "TfrmUnidades"),
    E(2, "mamFabricantes", "Fabricantes", 5, "TfrmFabricantes"),
    E(2, "mamModelos", "Modelos", 6, "TfrmModelos"),
    E(2, "mamMontadoras", "Montadoras", 7, "TfrmMontadoras"),
    E(2, "mamDescProd", "Descrição de produtos", 8, "TfrmDescProd"),
    E(2, "mamGrupos", "Grupo de produtos", 9, "TfrmGrupoProd"),
    E(2, "mamComposicao", "Composição", 10, "TfrmComposicao"),
    M(1, "mamAnalisePrecoP", "Análise de preço"),
    E(2, "mamAnaPreco", "Análise de preço", 11, "AbreAnalisePreco('', 2)", V::Rotina),
    E(2, "menAnalisePrecoLista", "Análise de preço por lista", 133, "TfrmAnalisePrecoLista"),
    M(2, "menAlteraMargem", "Altera margem de lucro", 1),
    E(3, "mamAlteraMargemPorGrupo", "Alteração por grupo", 0, "TfrmAlteraMargem"),
    E(3, "mamAltMargLucPercentual", "Alteração por percentual", 75, "TfrmAltMargLucroPercentual"),
    EP(2, "menAlteraDesconto", "Altera desconto", 0, "TfrmAlteraDesconto", 2),
    EP(2, "menAlteraAcrescimos", "Altera impostos e acréscimos", 0, "TfrmAlteraAcrescimos", 3),
    E(2, "mamEntradaQuantitativa", "Entrada quantitativa", 76, "TfrmEntradaQuantitativa"),
    EP(2, "menAltPrecoTabela", "Altera preço de tabela", 0, "TfrmAlteraPrecoTabela", 4),
    M(2, "mamAltPreCusto", "Altera preço de custo"),
    EP(3, "menAltPreCustoPercentual", "Altera preço de custo percentual", 76, "TfrmAltPreCusto", 5),
    EP(3, "menAltPreCustoPelaTabela", "Altera preço de custo pela tabela", 0, "TfrmAltCustoPelaTabela", 6),
    EP(2, "menAltPreVendaPercentual", "Altera preço de venda percentual", 78, "TfrmAltPreVendaPercentual", 7),
    E(2, "Analisedepreoporproduto1", "Analise de preço por produto", 75, "TfrmAltPrecoProduto"),
    E(2, "menPrecificacao", "Precificação de produtos", 192, "TfrmPrecificacao"),
    M(1, "mamClientesP", "Clientes"),
    E(2, "mamClientes", "Clientes", 12, "TfrmClientes"),
    E(2, "mamAtividades", "Atividades de clientes", 122, "TfrmAtivCli"),
    E(2, "mamAniversariantes", "Aniversariantes", 161, "TFrmAniversariantes"),
    E(1, "mamFornecedores", "Fornecedores", 13, "TfrmFornecedores"),
    M(1, "mamCadFinanceiro", "Financeiro"),
    E(2, "mamFinalizadora", "Finalizadoras", 32, "TfrmFinalizadoras"),
    E(2, "mamCondPag", "Condições de pagamento", 30, "TfrmCondPag"),
    E(2, "mamBancos", "Cadastro de Bancos", 119, "TfrmBancos"),
    E(2, "mamContas", "Unidade de custo", 120, "TfrmContas"),
    E(2, "menPlanoCtGrupos", "Plano de contas-Grupos", 116, "TfrmPlanoCtGrupos"),
    E(2, "menPlanoCtContas", "Plano de contas-Contas", 118, "TfrmPlanoCtContas"),
    E(2, "mamHistBco", "Histórico Bancário", 121, "TfrmHistBco"),
    E(2, "manCartasCobranca", "Cartas de cobrança", 166, "TfrmCCobranca"),
    E(2, "mamBandeiras", "Bandeiras de cartões", 171, "TfrmBandeiras"),
    M(1, "mamOrdemServico", "Ordem de serviço"),
    E(2, "mamVeiculos", "Veículos", 39, "TfrmVeiculos"),
    E(2, "mamAplicadores", "Aplicadores", 53, "TfrmAplicadores"),
    E(2, "mamServicos", "Serviços", 38, "TfrmServicos"),
    M(1, "mamOutros", "Outros"),
    E(2, "mamVendedores", "Vendedores", 29, "TfrmVendedores"),
    E(2, "mamEntregadores", "Entregadores", 112, "TfrmEntregadores"),
    E(2, "mamLocalPag", "Locais de pagamento", 31, "TfrmLocalPag"),
    E(2, "mamTransportadoras", "Transportadoras", 34, "TfrmTransportadoras"),
    E(2, "mamUsuarios", "Usuários", 26, "TfrmUsuarios"),
    E(2, "menRegioes", "Regiões", 179, "TfrmRegioes"),
    E(2, "menBairros", "Bairros", 180, "TfrmBairros"),
    M(1, "Fiscais1", "Fiscais"),
    E(2, "menCFOP", "CFOP", 35, "TfrmCFOP"),
    E(2, "menClassFiscal", "Classificação fiscal", 153, "TfrmClassFiscal"),
    E(2, "mamSitTribut", "Código ECF", 36, "TfrmSitTribut"),
    E(2, "mamConvCFOP", "Conversão de CFOP", 172, "TfrmNatOperDePara"),
    E(2, "menCest", "Cest", 190, "TfrmCest"),

    // ---- &Relatórios --------------------------------------------------------------------------
    M(0, "mamRelatorios", "&Relatórios   "),
    M(1, "mamVendas", "Vendas"),
    EV(2, "mamRelExtratoVendas", "Extrato de vendas", 14, "TfrmRelExtratoVendas"),
    EV(2, "mamRelExtratoVendasDinamicas", "Extrato de vendas dinâmicas", 63, "TfrmRelExtratoVendasDinamico"),
    EV(2, "mamRelExtratoDevolucoes", "Extrato de devoluções", 77, "TfrmRelExtratoDevolucoes"),
    EV(2, "mamRelLucratividade", "Lucratividade", 49, "TfrmRelLucratividade"),
    EV(2, "mamRelCurvaABC", "Curva ABC", 89, "TfrmRelCurvaABC"),
    EV(2, "mamExtratoVendaFinal", "Extrato de vendas por finalizadoras", 88, "TfrmRelVendasPorFinal"),
    EV(2, "mamRelSaidaProdutos", "Saída de produtos", 98, "TfrmRelSaidaProdutos"),
    E(2, "mamRelatorioVendas", "Relação de Vendas", 100, "TfrmRelVendas"),
    EV(2, "mamRelVendasVendFabr", "Relação Vendas Vendedor x Fabricantes", 101, "TfrmRelVendasVendFabr"),
    E(2, "menRelFaturamento", "Faturamento", 0, "TfrmRelFaturamento"),
    EV(2, "menRelServicos", "Relatório de serviços", 148, "TfrmRelServicos"),
    E(2, "menRelGarantias", "Relatório de garantias", 177, "TfrmRelGarantias"),
    E(2, "menRelVendasPorProduto", "Relatório de vendas por produto", 184, "TfrmRelVendasPorProduto"),
    E(2, "menRelVendasPorGrupo", "Relatório de vendas por grupo", 185, "TfrmRelVendasPorGrupo"),
    M(1, "mamRelEntradas", "Entradas"),
    EV(2, "mamRelEntProd", "Entrada de produtos", 15, "TfrmRelEntProd"),
    EV(2, "mamCreditoICMS", "Crédito do ICMS", 16, "TfrmRelCredICMS"),
    E(2, "mamRelRelacaoDeEntradas", "Relação de entradas", 103, "TfrmRelEntradas"),
    E(2, "mamRelResEntrada", "Resumo de entrada", 69, "TfrmRelResEntrada"),
    E(2, "memRelEntradasPorCFOP", "Entradas por CFOP", 189, "TfrmRelEntradasPorCFOP"),
    M(1, "mamRelEstoque", "Estoque"),
    E(2, "mamInventario", "Inventário", 17, "TfrmRelInventario"),
    E(2, "mamRelEstMin", "Estoque abaixo do mínimo", 18, "TfrmRelProdEstMin"),
    E(2, "mamRelEstZero", "Estoque zero ou negativo", 19, "TfrmRelEstZero"),
    E(2, "mamRelProdEstExcesso", "Estoque em excesso", 20, "TfrmRelProdEstExcesso"),
    E(2, "mamListaPreco", "Lista de preços", 21, "TfrmRelListaPrecos"),
    E(2, "mamRelContEstoque", "Contagem de estoque", 22, "TfrmRelContEst"),
    E(2, "mamRelProdSemGiro", "Produtos sem giro", 23, "TfrmRelProdSemGiro"),
    E(2, "menRelInventarioMov", "Inventário e movimentação", 193, "TfrmRelInventarioMov"),
    M(1, "Financeiro1", "Financeiro"),
    E(2, "mamRelCtPagar", "Contas a pagar", 41, "TfrmRelCtPagamentos"),
    E(2, "mamRelCtReceb", "Contas a receber", 44, "TfrmRelCtRecebimentos"),
    E(2, "mamRelComissao", "Relatório de comissões", 48, "TfrmRelComissoes"),
    E(2, "menRelComissaoPorGrupo", "Comissões por grupos", 187, "TfrmRelComissaoPorGrupo"),
    E(2, "mamRelCheques", "Relação de cheques", 51, "TfrmRelCheques"),
    E(2, "menRelPlanoCtContas", "Plano de contas", 83, "ImprimePlanoContas", V::Rotina),
    E(2, "menRelLancUc", "Movimentação financeira", 82, "TfrmRelLancUC"),
    E(2, "mamRelMovDiaria", "Movimentação diária", 86, "TfrmRelMovDiaria"),
    E(2, "mamRelPedNaoRec", "Pedidos não recebidos em caixa", 87, "TfrmRelPedidosNaoRec"),
    E(2, "mamFluxoCaixa", "Fluxo de Caixa", 92, "TfrmRelFluxoCaixa"),
    E(2, "mamRelCreditoCli", "Créditos de clientes", 128, "TfrmRelCreditoCli"),
    E(2, "menRelClientesComSemCred", "Clientes com e sem crédito", 59, "TfrmRelClienteComSemCred"),
    E(2, "menRelAgrupamento", "Agrupamento por parcelas", 188, "TfrmRelAgrupamento"),
    M(1, "mamRelGerenciais", "Gerenciais"),
    E(2, "mamRelCliFat", "Clientes que não chegaram ao limite de faturamento", 61, "TfrmRelCliFat"),
    E(2, "mamRelNecessidadeCompra", "Necessidade de compra", 62, "TfrmRelNecessidadeCompra"),
    E(2, "mamRelClientesAtivosInativos", "Relação de clientes ativos/inativos", 64, "TfrmRelClientesAtivosInativos"),
    E(2, "mamMovEst", "Movimentação de estoque", 91, "TfrmRelMovEstoque"),
    E(2, "mamVisaoGeral", "Visão geral", 71, "TfrmRelVisaoGeral"),
    E(2, "menRelLimiteAlterado", "Clientes com limite de crédito alterado", 74, "TfrmRelLimiteAlterado"),
    E(2, "mamProdSemAlt", "Produtos sem alteração de preço", 132, "TfrmRelProdSemAlt"),
    E(2, "memRelPermissoes", "Permissões de usuários", 134, "ImprimePermissoes", V::Rotina),
    E(2, "memRelDocFiscais", "Documentos fiscais emitidos", 173, "TfrmRelDocFiscais"),
    E(2, "menRelDRE", "Demonstração do resultado do exercício", 136, "TfrmRelDRE"),
    M(1, "mamEntregas", "Separação/Entregas"),
    E(2, "menRelSeparacao", "Relatório de separação", 0, "TfrmRelSeparacao"),
    ET(2, "mamRelEntregas", "Relatório de entregas", 113, "TfrmRelEntrega", "TfrmRelEntregas"),
    M(1, "mamEtiquetasVN", "Etiquetas"),
    E(2, "mamEtiqPro", "Etiquetas de produtos", 162, "TfrmEtiquetas"),
    M(1, "memRelDinamicos", "Relatórios Dinâmicos"),
    E(2, "menGerenciarRelDinamico", "Gerenciar ...", 167, "TfrmGerenciarGRD"),

    // ---- &Utilitários -------------------------------------------------------------------------
    M(0, "mamUtilitarios", "&Utilitários   "),
    E(1, "menAtualizador", "Atualização do Sistema", 0, "Atualizador", V::Rotina),
    E(1, "menComissaoIndicacao", "Comissão de indicação", 149, "TfrmComissaoIndicacao"),
    E(1, "mamConfig", "Configurações", 47, "TfrmConfig"),
    M(1, "menEtiquetas", "Etiquetas"),
    E(2, "ModelodeEtiquetas1", "Modelo de Etiquetas", 125, "TfrmModeloEtiquetas", V::LegendaCriacao),
    E(2, "ImpressodeEtiquetas1", "Impressão de Etiquetas", 126, "TfrmImprimeEtiquetas"),
    M(1, "menExportacaoECF", "ECF / NF Manual"),
    E(2, "Exportarcadastros1", "Exportar cadastros", 97, "ExportaCadastrosPDV", V::Rotina),
    E(2, "menExportarPV", "Exportar PV", 55, "TfrmExportaPVECF"),
    E(2, "menExportaNFSef", "Exporta NF Manual", 0, "TfrmExportaNFSef"),
    E(2, "memImpMovECF", "Importar movimentação", 0, "TfrmImpMovECF", V::GuardaImportacao),
    M(1, "menProdutos", "Produtos"),
    E(2, "mamAlteraPiseCodFiscal", "Alterar cód. fiscal e situação do Pis", 95, "TfrmAlteraPiseCodFiscal"),
    E(2, "mamAlteraDescontoMaximo", "Alterar desconto máximo", 59, "TfrmAlteraDescontoMaximo"),
    E(2, "mamAlteraICMSeTributacao", "Alterar campos fiscais", 94, "TfrmAlteraICMSeTributacao"),
    E(2, "mamModComissao", "Alterar indices de comissão", 45, "TfrmAlteraComissao"),
    E(2, "mamAltSitTribut", "Alterar situação tributária", 96, "TfrmAlteraSitTribut"),
    E(2, "mamAltLimEst", "Alterar limites de estoque", 57, "TfrmAlteraLimEstoques"),
    E(2, "mamAlterarTravas", "Alterar informações de produtos", 46, "TfrmAlteraTravasProduto"),
    E(2, "mamDestravaProd", "Destravar produto", 105, "TfrmDestravaProduto"),
    E(2, "menInativaProdutos", "Inativação de Produtos", 137, "TfrmInativaProdutos"),
    E(2, "menExportaProdutos", "Exporta produtos-vendas externas", 151, "TfrmExportaProdutos"),
    E(2, "mamUniDescricoes", "Unificar descrições", 24, "TfrmUniDescricoes"),
    E(2, "mamUniModelos", "Unificar modelos", 37, "TfrmUniModelos"),
    E(2, "mamUniFabr", "Unificar fabricantes", 129, "TfrmUniFabricantes"),
    E(2, "mamZerarEstoque", "Zerar estoque", 25, "TfrmZerarEstoque"),
    E(2, "mamClassCurvaABC", "Classificação de curva ABC", 169, "TfrmClassCurvaABC"),
    E(1, "mamSqlAnalyzer", "Sql Analyzer", 0, "TfrmSQL", V::SoSuporte),
    M(1, "memExportImport", "Exportação / Importação"),
    E(2, "mamExportarCadastros", "Exportar cadastros", 159, "TfrmExportaDados", V::Modal),
    E(2, "mamImportarCadastros", "Importar cadastros", 160, "TfrmImportaDados", V::Modal),
    E(2, "menExportaMovBD", "Exportar movimentação", 150, "TfrmExportaMovBD"),
    E(1, "mamAlterarCFOPEntrada", "Alterar CFOP de entrada", 163, "TfrmAlteraCFOP"),
    E(1, "manUnificarContas", "Unificar plano de contas", 183, "TfrmUnificaContas"),
    M(1, "menBaixarArquivos", "Baixar arquivos"),
    E(2, "DownloadAcessoRemoto1", "Acesso Remoto", 0, "Download", V::Rotina),
    E(2, "menOrvalisFiscal", "Orvalis fiscal", 0, "Download", V::Rotina),
    E(2, "menOrvalisPDV", "Orvalis PDV", 0, "Download", V::Rotina),
    E(2, "menSchemasNFe", "Schemas NFe", 0, "Download", V::Rotina),
    E(1, "menArquivoSerasa", "Arquivo Serasa", 0, "TfrmArquivoSerasa"),

    // ---- &Janelas: the open windows are inserted before the last two entries ------------------
    M(0, "mamJanelas", "&Janelas"),
    S(1, "mamDivisao"),
    ComAtalho(E(1, "mamAlteraJanela", "Próxima Janela", 0, "ProximaJanela", V::Rotina), "Ctrl+F11"),

    // ---- top-level entries without a submenu (change of user, shut-down) ----------------------
    E(0, "mamAlteraUsuario", "&Alterar usuário   ", 0, "AlteraUsuario", V::Rotina),
    E(0, "mamSair", "&Sair", 0, "Sair", V::Rotina),
};

// The last field names a menu row, except for Calculadora, Backup and Novidades, which have none.
// The module code is repeated from that menu row and not looked up, so change it in both tables,
// or the button and its entry will obey different permissions.
const TBotaoFerramenta kBotoes[] = {
    {"btnTerminalVendas", "Terminal de vendas", 1, "mamTerminalVendas"},
    {"btnPedidos", "Pedidos de venda", 42, "mamPedidos"},
    {"btnEntradas", "Entrada de notas fiscais", 3, "mamEntradas"},
    {"btnProdutos", "Cadastro de produto", 4, "mamProdutos"},
    {"btnAnaPreco", "Análise de preço", 11, "mamAnaPreco"},
    {"btnTR", "Terminal de Caixa", 85, "mamTR"},
    {"btnCtReceb", "Contas a receber", 43, "mamCtReceb"},
    {"btnAgrupaContasReceber", "Agrupa contas a receber", 52, "mamAgrupaContasReceber"},
    {"btnCtPagar", "Contas a pagar", 40, "mamCtPagar"},
    {"btnAgrupaContasPagar", "Agrupa contas a pagar", 70, "mamAgrupaContasPagar"},
    {"spbAnaliseCliente", "Analise do cliente", 164, "mamAnaliseFinanceiraCliente"},
    {"btnConfig", "Configurações do sistema", 47, "mamConfig"},
    {"btnCalculadora", "Calculadora [Scroll Lock]", 0, "Calculadora"},
    {"btnBackup", "Backup", 0, "Backup"},
    {"btnNovidades", "Novidades do Orvalis", 0, "Novidades"},
};

}  // namespace

// The span views a static table, so pointers to its rows stay valid for the whole run.
std::span<const TItemMenu> ItensMenu() { return kItens; }
std::span<const TBotaoFerramenta> BotoesFerramenta() { return kBotoes; }

// Searches from the top and returns the first row whose name matches exactly, case included:
// "mamPedidos" is found, "MAMPEDIDOS" is not. The pointer leads into the constant table and must
// not be deleted. An unknown or empty name gives null, which the caller has to test.
const TItemMenu* ProcuraItemMenu(const QString& nome) {
    for (const TItemMenu& i : kItens)
        if (nome == QLatin1String(i.Nome)) return &i;
    return nullptr;
}

// Matches the button's own name and not its target: "btnConfig" finds a row, "mamConfig" gives
// null.
const TBotaoFerramenta* ProcuraBotao(const QString& nome) {
    for (const TBotaoFerramenta& b : kBotoes)
        if (nome == QLatin1String(b.Nome)) return &b;
    return nullptr;
}

// Lists each target the row can lead to, whatever the setting says; AlvoAtual picks one of them.
// An ordinary row answers with its own name and not with Abre: mamPedidos gives "mamPedidos", not
// "TfrmPV". mamOrdemEntrega gives "TfrmEntregas" and "TfrmOrdemEntrega", the yes window first.
QStringList AlvosDoItem(const TItemMenu& item) {
    if (item.Variante == TVariante::PorTemEntrSep)
        return {QString::fromLatin1(item.AlvoSim), QString::fromLatin1(item.AlvoNao)};
    return {QString::fromLatin1(item.Nome)};
}

QString AlvoAtual(const TItemMenu& item, const QString& temEntrSep) {
    // Only a capital N, after trimming, means no. For mamOrdemEntrega "N " gives
    // "TfrmOrdemEntrega", while "S", "n" or an empty text gives "TfrmEntregas", so an unset column
    // counts as yes.
    if (item.Variante == TVariante::PorTemEntrSep)
        return QString::fromLatin1(temEntrSep.trimmed() == QLatin1String("N") ? item.AlvoNao : item.AlvoSim);
    return QString::fromLatin1(item.Nome);
}

// The result is usually a name for ProcuraItemMenu, but "Calculadora", "Backup" and "Novidades"
// find no row there and need their own handling.
QString AlvoDoBotao(const TBotaoFerramenta& botao) { return QString::fromLatin1(botao.Alvo); }

// Collects the module codes used by menu and toolbar. A shared code comes out once: 116 stands on
// both mamPCGrupos and menPlanoCtGrupos.
QSet<int> ModulosDoMenu() {
    QSet<int> r;
    // Code 0 means that no module is asked, so it is left out and cannot be taken for a real one.
    for (const TItemMenu& i : kItens)
        if (i.Modulo != 0) r.insert(i.Modulo);
    // As the tables stand, each button's code already occurs in the menu; this loop matters once a
    // button gets a code of its own.
    for (const TBotaoFerramenta& b : kBotoes)
        if (b.Modulo != 0) r.insert(b.Modulo);
    return r;
}

// Decides one row by itself, and the order of the tests is the rule: separator, price right,
// heading, availability, module. The parent is not consulted: mamAlteraMargemPorGrupo has module 0
// and answers true when available, even if right 1 is missing and its heading answers false. The
// two sets number different things: price right 5 is not module 5.
bool ItemHabilitado(const TItemMenu& item, const QSet<int>& modulos, const QSet<int>& direitosPreco,
                    bool disponivel) {
    if (item.Tipo == TTipoItem::Separador) return true;
    // A price entry follows its right of module 11 alone; its module code, when it has one, is
    // overruled (the rights are applied after the module codes).
    if (item.DireitoPreco > 0) {
        // Example: menAltPreCustoPercentual has module 76 and right 5. A user with module 76 alone
        // gets false; one with right 5 alone gets true, provided the target is available.
        const bool direito = direitosPreco.contains(item.DireitoPreco);
        // A heading opens nothing itself, so disponivel does not count for it; an entry needs both
        // the right and something to open.
        return item.Tipo == TTipoItem::Menu ? direito : direito && disponivel;
    }
    // Such a heading stays enabled even when the entries under it are all disabled.
    if (item.Tipo == TTipoItem::Menu) return true;
    // Tested before the module, so that an entry of module 0 is disabled too when its target is
    // unavailable.
    if (!disponivel) return false;
    // menRelFaturamento, with module 0, passes even with an empty set; mamPedidos needs 42 in it.
    return item.Modulo == 0 || modulos.contains(item.Modulo);
}

// Works like the last two tests of ItemHabilitado. Price rights play no part here: btnAnaPreco
// depends on module 11 alone.
bool BotaoHabilitado(const TBotaoFerramenta& botao, const QSet<int>& modulos, bool disponivel) {
    if (!disponivel) return false;
    return botao.Modulo == 0 || modulos.contains(botao.Modulo);
}

// Supplies the second argument of AlvoAtual, trimmed but otherwise as stored.
QString TemEntrSepConfig() {
#ifdef ORV_TEM_CONFIGURACAO
    if (cdsConfig().Carregado()) return cdsConfig().Texto(QStringLiteral("TEMENTRSEP")).trimmed();
#endif
    // Reached while the settings are not loaded, so the answer does not depend on the start-up
    // having read them. A NULL becomes an empty text, which AlvoAtual takes as yes.
    return ValorSQL(QStringLiteral("Select TemEntrSep From Config")).toString().trimmed();
}

// True unless the column holds a capital N; an empty value, "S" or "n" all give true.
bool ExibeRelVendasConfig() {
#ifdef ORV_TEM_CONFIGURACAO
    // Keep this test the same as the one on the query below, or the answer would change with
    // whether the settings are loaded.
    if (cdsConfig().Carregado()) return cdsConfig().Texto(QStringLiteral("EXIBERELVENDAS")).trimmed() != QLatin1String("N");
#endif
    return ValorSQL(QStringLiteral("Select ExibeRelVendas From Config")).toString().trimmed() != QLatin1String("N");
}

}  // namespace orv
