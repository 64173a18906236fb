#include "sales/pedidos/BotoesPV.h"

namespace orv::vendas {

TBotoesPV AjustaBotoes(const TEstadoPV& e) {
    TBotoesPV b;
    const bool c = e.Carregado;
    // A received order is changed only in its customer, seller and referrer: "editing" is a change
    // of an order whose money is still open.
    const bool editando = e.Alterando && !e.RecebidoVisivel;
    b.Devolvido = false;
    b.DescontoGeral = c && editando && e.PE[7];
    b.Limpar = c;
    b.Pagamento = c && editando;
    b.ClientePedido = !c || e.Alterando;
    b.Indicador = c && e.Alterando && !e.IndicadorBloqueado;
    b.Vendedor = c && e.Alterando;
    b.Alterar = (c || editando) && e.PE[1];
    b.Devolucoes = c && !editando;
    b.Devolver = c && e.PE[9] && !e.Cancelado && !editando;
    b.Garantia = c && e.DireitoGarantia && !e.Cancelado && !editando;
    b.Cancelar = c && e.PE[4] && !e.Cancelado && !editando;
    b.Localizar = !c && e.PE[8] && !editando;
    b.Imprimir = c && e.ReimpressaoLiberada && !editando;
    b.Navegar = c && e.PE[8] && !editando;
    b.Ultimo = !editando;
    b.MotivoVisivel = c && e.Cancelado;
    b.AgrupamentoVisivel = c && e.Agrupado;
    b.ExportarECF = c && !e.Alterando && !e.Cancelado && e.PE[11];
    b.ExportarNFe = c && !e.Alterando && !e.Cancelado && e.PE[12];
    return b;
}

}  // namespace orv::vendas
