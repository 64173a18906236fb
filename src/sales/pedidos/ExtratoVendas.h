#pragma once
// The sales statement: one line per sales order with its gross value, surcharges, discounts and
// net value, chosen by period, numbers, status, customer, sellers, payment forms and conditions,
// activity, referrer and origin; then the totals, the number of orders and the net values by
// payment form. Pages of 66 lines by 160 columns on the text printer. It only reads.
//
//   TFiltroExtrato f;  f.DataIni = ...;  f.Vendedores = {3};
//   ImprimeExtrato(f);    // preview
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

namespace orv::vendas {

enum class TStatusExtrato { NaoCancelados, Cancelados, Todos };
enum class TOrigemExtrato { Qualquer, Pedido, OrdemServico };
enum class TSecoesExtrato { Produtos, Servicos, ProdutosEServicos };
enum class TServicosExtrato { Todos, NaoTerceirizados, Terceirizados };
enum class TOrdemExtrato { NumeroPedido, NomeCliente, NomeClienteNumero };

struct TFiltroExtrato {
    TStatusExtrato Status = TStatusExtrato::NaoCancelados;
    QDate DataIni, DataFim;
    std::optional<int> PedidoIni, PedidoFim;
    std::optional<int> CodCli;
    TOrigemExtrato Origem = TOrigemExtrato::Qualquer;
    QList<int> Vendedores, VendedoresExternos, Finalizadoras, CondPags;   // empty: every one
    std::optional<int> Atividade;
    bool ExcetoAtividade = false;
    std::optional<int> Indicador;
    // Printing only.
    TSecoesExtrato Secoes = TSecoesExtrato::Produtos;
    TServicosExtrato Servicos = TServicosExtrato::Todos;
    TOrdemExtrato Ordem = TOrdemExtrato::NumeroPedido;
    QString TextoDataIni, TextoDataFim;   // the period as it stands in the fields
};

// The conditions of the filter over PEDIDOS P, CLIENTES C and ORCAMENTOS O, each " And ..." with
// its values bound in order; typed values never enter the text.
struct TCondicoesExtrato {
    QString Sql;
    QVariantList Valores;
};
TCondicoesExtrato MontaFiltrosExtrato(const TFiltroExtrato& f);

// A list entry of the window ("   12 - NAME") read back as its code: the first 5 characters.
int CodigoEntradaLista(const QString& entrada);
QString EntradaLista(int codigo, const QString& nome);

inline const QString kMsgErroExtrato = QStringLiteral("Ocorreu um erro ao gerar o relatório!\r\n");

void MontaExtrato(TImpressoraTexto& rdp, const TFiltroExtrato& f, QSqlDatabase db = zcnOrvalis());
std::shared_ptr<TDocumentoTexto> MontaExtrato(const TFiltroExtrato& f, QSqlDatabase db = zcnOrvalis());
// The report in the preview; a failure shows kMsgErroExtrato and the reason.
void ImprimeExtrato(const TFiltroExtrato& f, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
