#include "sales/pedidos/BotoesPV.h"

#include <gtest/gtest.h>

using namespace orv::vendas;

namespace {

TEstadoPV TodosDireitos() {
    TEstadoPV e;
    for (bool& d : e.PE) d = true;
    e.DireitoGarantia = true;
    e.ReimpressaoLiberada = true;
    return e;
}

// Each case states the window's situation and what a user must (not) be able to press.
TEST(BotoesPV, EstadosDaJanela) {
    struct TCaso {
        const char* caso;
        TEstadoPV e;
        TBotoesPV esperado;
    };
    std::vector<TCaso> casos;

    {  // empty window: only the search, the customer/order fields and End
        TEstadoPV e = TodosDireitos();
        TBotoesPV b;
        b.ClientePedido = b.Localizar = b.Ultimo = true;
        casos.push_back({"janela vazia", e, b});
    }
    {  // an order shown, nothing received
        TEstadoPV e = TodosDireitos();
        e.Carregado = true;
        TBotoesPV b;
        b.Limpar = b.Alterar = b.Devolucoes = b.Devolver = b.Garantia = b.Cancelar = b.Imprimir = b.Navegar = b.Ultimo = true;
        b.ExportarECF = b.ExportarNFe = true;
        casos.push_back({"pedido mostrado", e, b});
    }
    {  // cancelled: only print, returns report, clear and navigation
        TEstadoPV e = TodosDireitos();
        e.Carregado = e.Cancelado = true;
        TBotoesPV b;
        b.Limpar = b.Alterar = b.Devolucoes = b.Imprimir = b.Navegar = b.Ultimo = b.MotivoVisivel = true;
        casos.push_back({"pedido cancelado", e, b});
    }
    {  // changing an order whose money is open: payment fields and discount, no other operation
        TEstadoPV e = TodosDireitos();
        e.Carregado = e.Alterando = true;
        TBotoesPV b;
        b.DescontoGeral = b.Limpar = b.Pagamento = b.ClientePedido = b.Indicador = b.Vendedor = b.Alterar = true;
        casos.push_back({"alterando pedido aberto", e, b});
    }
    {  // changing a received order: customer, seller, referrer only; the payment stays as received
        TEstadoPV e = TodosDireitos();
        e.Carregado = e.Alterando = e.RecebidoVisivel = true;
        TBotoesPV b;
        b.Limpar = b.ClientePedido = b.Indicador = b.Vendedor = b.Alterar = b.Devolucoes = b.Devolver = b.Garantia = true;
        b.Cancelar = b.Imprimir = b.Navegar = b.Ultimo = true;
        casos.push_back({"alterando pedido recebido", e, b});
    }
    {  // the referral commission was paid: the referrer stays locked during a change
        TEstadoPV e = TodosDireitos();
        e.Carregado = e.Alterando = e.IndicadorBloqueado = true;
        TBotoesPV b;
        b.DescontoGeral = b.Limpar = b.Pagamento = b.ClientePedido = b.Vendedor = b.Alterar = true;
        casos.push_back({"comissao de indicacao paga", e, b});
    }
    {  // a grouped order shows the grouping hint
        TEstadoPV e = TodosDireitos();
        e.Carregado = e.RecebidoVisivel = e.Agrupado = true;
        TBotoesPV b;
        b.Limpar = b.Alterar = b.Devolucoes = b.Devolver = b.Garantia = b.Cancelar = b.Imprimir = b.Navegar = b.Ultimo = true;
        b.ExportarECF = b.ExportarNFe = b.AgrupamentoVisivel = true;
        casos.push_back({"pedido agrupado", e, b});
    }
    {  // no rights at all: a shown order can only be cleared, its returns listed, End pressed
        TEstadoPV e;
        e.Carregado = true;
        TBotoesPV b;
        b.Limpar = b.Devolucoes = b.Ultimo = true;
        casos.push_back({"sem direitos", e, b});
    }
    {  // reprint not released by the settings: F3 stays off whatever the rights
        TEstadoPV e = TodosDireitos();
        e.Carregado = true;
        e.ReimpressaoLiberada = false;
        TBotoesPV b;
        b.Limpar = b.Alterar = b.Devolucoes = b.Devolver = b.Garantia = b.Cancelar = b.Navegar = b.Ultimo = true;
        b.ExportarECF = b.ExportarNFe = true;
        casos.push_back({"reimpressao nao liberada", e, b});
    }
    {  // without the warranty right "Garantia" never comes on
        TEstadoPV e = TodosDireitos();
        e.Carregado = true;
        e.DireitoGarantia = false;
        TBotoesPV b;
        b.Limpar = b.Alterar = b.Devolucoes = b.Devolver = b.Cancelar = b.Imprimir = b.Navegar = b.Ultimo = true;
        b.ExportarECF = b.ExportarNFe = true;
        casos.push_back({"sem direito de garantia", e, b});
    }
    {  // without PE8 neither search nor stepping
        TEstadoPV e = TodosDireitos();
        e.PE[8] = false;
        TBotoesPV b;
        b.ClientePedido = b.Ultimo = true;
        casos.push_back({"sem PE8, vazia", e, b});
    }

    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.caso);
        const TBotoesPV r = AjustaBotoes(c.e);
        const TBotoesPV& x = c.esperado;
        EXPECT_EQ(r.Devolvido, x.Devolvido);
        EXPECT_EQ(r.DescontoGeral, x.DescontoGeral);
        EXPECT_EQ(r.Limpar, x.Limpar);
        EXPECT_EQ(r.Pagamento, x.Pagamento);
        EXPECT_EQ(r.ClientePedido, x.ClientePedido);
        EXPECT_EQ(r.Indicador, x.Indicador);
        EXPECT_EQ(r.Vendedor, x.Vendedor);
        EXPECT_EQ(r.Alterar, x.Alterar);
        EXPECT_EQ(r.Devolucoes, x.Devolucoes);
        EXPECT_EQ(r.Devolver, x.Devolver);
        EXPECT_EQ(r.Garantia, x.Garantia);
        EXPECT_EQ(r.Cancelar, x.Cancelar);
        EXPECT_EQ(r.Localizar, x.Localizar);
        EXPECT_EQ(r.Imprimir, x.Imprimir);
        EXPECT_EQ(r.Navegar, x.Navegar);
        EXPECT_EQ(r.Ultimo, x.Ultimo);
        EXPECT_EQ(r.MotivoVisivel, x.MotivoVisivel);
        EXPECT_EQ(r.AgrupamentoVisivel, x.AgrupamentoVisivel);
        EXPECT_EQ(r.ExportarECF, x.ExportarECF);
        EXPECT_EQ(r.ExportarNFe, x.ExportarNFe);
    }
}

}  // namespace
