#pragma once
// A sales order as the sales-order window shows it: header, marks, lines, vehicle, phases and the
// totals, read in one go into plain values. Nothing is written. The window applies a loaded order
// only when the whole load succeeded, so a failed load leaves the previous order on screen.
//
//   TPedidoCarregado p = CarregaPedido(1234);   // throws EOrvalis with the reason
//   mostra(p.Produtos, p.ValorLiquido, p.Recebimento.Marca ...);
#include "foundation/Conexao.h"
#include "foundation/Formatacao.h"
#include "sales/pedidos/FinanceiroPedido.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>
#include <optional>

namespace orv::vendas {

struct TLinhaProdutoPV {
    int CodPro = 0;
    QString ReferenciaInterna, CodProFabr, DescDescPro, DesFabr, Local, InfCompl, Inativo;
    double Qtd = 0, Precus = 0, PreVenda = 0, Desconto = 0, PrecoInf = 0;
    double TotalItem = 0, PreLiq = 0, DescontoGeral = 0;
    double QtdGarantia = 0;  // above zero: the line has warranty claims
    QString Garantias;       // the claim numbers joined by " - "
    bool Livre() const { return CodPro < 1; }  // free-form line kept under a placeholder product
};

struct TLinhaServicoPV {
    int CodPed = 0, Item = 0;
    int CodAplic = 0, CodAplic2 = 0, CodAplic3 = 0;
    QString NomeAplic, NomeAplic2, NomeAplic3, Aplicadores;
    int CodServico = 0;
    QString DesServico;
    double Qtd = 1, Desconto = 0, PrecoInf = 0, Valor = 0, Precus = 0;
    QDate VencData;
    int VencKm = 0;
    QString Cancelado;
};

struct TFasePV {
    int CodFluxo = 0;
    QString Usuario;
    QDate Data;
    QTime Hora;
    QString Fase;  // the phase's text ("A SEPARAR", ...)
    QString Finalizacao;
};

struct TVeiculoPV {
    QString Placa, Renavam, Chassi, Motor, DesMod, HoraEntrada, HoraSaida;
    int AnoFabr = 0, AnoModelo = 0, Km = 0;
    QDate DataEntrada, DataSaida;
};

// The "RECEBIDO" mark as the window shows it.
using TRecebimentoPV = TStatusRecebimento;

struct TPedidoCarregado {
    int CodPed = 0, CodCli = 0, CodFinal = 0, CodCondPag = 0, CodVen = 0, Indicador = 0, CodVeiculo = 0;
    QDate Data;
    QString NomeCli, DesFinal, DesCondPag, NomeVen, NomeIndicador;
    double Desconto = 0, ValFrete = 0, ValDespAce = 0, TotalItens = 0, TotalPed = 0, TotalServicos = 0;
    double VlrDescFin = 0, VlrDescAgrup = 0, VlrDescTr = 0, VlrDescItens = 0;
    QString Observacao, ObsImpressao, MotivoCanc;
    bool Cancelado = false;
    bool IndicadorBloqueado = false;  // the referral commission was already paid
    QString Orcamento;                // "O123", "OS123" or "O"
    QString Exportado;                // the export box's text; hidden when empty
    int CodPedEcf = 0;
    QString NumeroNota;
    QString Entrega;                  // "CLIENTE RETIRA", "ENTREGAR" or empty
    TRecebimentoPV Recebimento;
    QVector<TLinhaProdutoPV> Produtos;
    QVector<TLinhaServicoPV> Servicos;
    std::optional<TVeiculoPV> Veiculo;
    double SomaLinhas = 0;        // the rounded product-line totals added up
    double TaxaCondicao = 0;
    double ValorBruto = 0, ValorDesconto = 0, ValorLiquido = 0, TotalDescontos = 0;
    bool SemLinhas = false;             // F4 and "Garantia" stay off
    bool DevolvidoNaTotalidade = false;
    bool UsaFluxo = false;              // CONFIG.TEMENTRSEP is not 'N'
    QVector<TFasePV> Fluxo;             // newest first
    bool BotoesIncorreto = false;       // the newest phase row was delivered
    QString FaseAtual, Separador, DataHoraFase, NotaSubstituicao;
};

// Loads the order. An order number that matches no order throws EOrvalis("Pedido n não
// encontrado!"); an order whose payment condition was deleted still loads, without its description.
TPedidoCarregado CarregaPedido(int codPed, QSqlDatabase db = zcnOrvalis());

// The payment condition's rate as the stored lines show it: from the first product line whose
// informed price is not 0 (services when there are no product lines), 0 when there is none, so a
// free line never divides by zero.
double TaxaDasLinhas(const QVector<TLinhaProdutoPV>& produtos, const QVector<TLinhaServicoPV>& servicos);

// Prices every line from its informed price at the rate (in percent; negative for a surcharge) and
// returns the unrounded gross value of products and services.
double RecalculaLinhas(QVector<TLinhaProdutoPV>& produtos, QVector<TLinhaServicoPV>& servicos, double taxa);

// Spreads the general discount amount over the product lines (anything with TotalItem and
// DescontoGeral) in proportion to their totals; the last line takes what the rounding to cents
// leaves over. base: the gross value of the products; none (0 or less) shares nothing rather than
// dividing by it.
template <class TLinha>
void RateiaDescontoGeral(QVector<TLinha>& linhas, double valorDesconto, double base) {
    if (linhas.isEmpty()) return;
    const double q = base > 0 ? valorDesconto / base : 0;
    double soma = 0;
    for (TLinha& l : linhas) {
        l.DescontoGeral = l.TotalItem * q;
        soma += l.DescontoGeral;
    }
    if (q != 0 && FormataFloat(QStringLiteral("#0.00"), soma) != FormataFloat(QStringLiteral("#0.00"), valorDesconto))
        linhas.last().DescontoGeral += valorDesconto - soma;
}

// The line's total as stored: quantity x price less the line's discount, rounded to two decimals.
double TotalLinhaPV(double qtd, double preVenda, double desconto);

// The order line's quantity, 0 when the order has no line of that product.
double QtdItemPedido(int codPed, int codPro, QSqlDatabase db = zcnOrvalis());

// The highest order number, 0 when no order was closed yet.
int MaiorPV(QSqlDatabase db = zcnOrvalis());

// The cost rewrites of F8 and F9, each one conditional update in a transaction of its own. F8 takes
// the product's current cost and returns it; both throw EOrvalis when the order line is gone.
double AtualizaCustoItem(int codPed, int codPro, QSqlDatabase db = zcnOrvalis());
void AtualizaCustoServico(int codPed, int item, double custo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
