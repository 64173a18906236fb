#pragma once
// Which controls of the sales-order window are enabled (or visible) for the window's state: one
// pure function, so that every combination of rights and states can be checked as a table.
namespace orv::vendas {

struct TEstadoPV {
    bool Carregado = false;
    bool Alterando = false;         // F6 reads "F6-Fechar Pedido"
    bool RecebidoVisivel = false;   // the "RECEBIDO" mark is shown
    bool Agrupado = false;          // the mark contains "AGRUPAMENTO"
    bool Cancelado = false;         // the "CANCELADO" mark is shown
    bool IndicadorBloqueado = false;
    bool ReimpressaoLiberada = false;
    bool DireitoGarantia = false;   // PE6 of module 176
    // Rights of module 42 held (PE1 ... PE12); index 0 unused.
    bool PE[13] = {};
};

struct TBotoesPV {
    bool Devolvido = false;          // panel "Pedido devolvido na sua totalidade" (visible)
    bool DescontoGeral = false;      // "Desconto %" and its amount
    bool Limpar = false;
    bool Pagamento = false;          // payment form, condition, freight, expenses, observation, print observation
    bool ClientePedido = false;      // customer code and name, order field
    bool Indicador = false;          // referrer code and name, observation
    bool Vendedor = false;
    bool Alterar = false;            // F6
    bool Devolucoes = false;         // F7
    bool Devolver = false;           // F4
    bool Garantia = false;
    bool Cancelar = false;           // F5
    bool Localizar = false;          // F2 (and "Listagem")
    bool Imprimir = false;           // F3
    bool Navegar = false;            // PgDown, PgUp
    bool Ultimo = false;             // End
    bool MotivoVisivel = false;      // "F10 - Motivo de cancelamento do PV"
    bool AgrupamentoVisivel = false; // "F11 - Informações de agrupamento"
    bool ExportarECF = false;
    bool ExportarNFe = false;
};

TBotoesPV AjustaBotoes(const TEstadoPV& e);

}  // namespace orv::vendas
