/*
 * Builds the database state that tests of the point-of-sale export start from, and reads back what
 * it leaves. SetUp fills the shop's database on top of the base fixture, reloads the configuration
 * and then opens the second database. A test may add orders with NovoPedido, gathers order codes
 * with Lista and checks the outcome with Marcas and Conta. TearDown lets go of the second
 * connection before the base fixture goes down.
 */
#pragma once
// Orders ready for the point of sale: order 500 of customer 10 (3 × R-10 at 100,00 and 1 × F-20 at
// 20,00) from quote 900, both products with their fiscal classification, customer 10 with a CPF,
// and a separate point-of-sale database where customer 10 is person 77.
#include "../sales/pedidos/BancoPDVTeste.h"
#include "../sales/pedidos/PedidoTeste.h"

#include "exchange/PreVendaPDV.h"

#include <tuple>

namespace orvteste {

// Another closed order from quote 900: rows of (product, quantity, price, discount %), unit cost
// half the price.
inline void InserePedidoPV(int codPed, int codCli, const std::vector<std::tuple<int, double, double, double>>& linhas,
                           double frete = 0, double despesa = 0, double descontoGeral = 0) {
    // Each row counts at its own discount: 2 × 50,00 at 10 % adds 90,00. The sum becomes
    // TotalItens, and TotalPed adds freight and expense to it; descontoGeral goes to the Desconto
    // column alone.
    double total = 0;
    for (const auto& [p, q, v, d] : linhas) total += q * v * (1 - d / 100);
    orv::ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, "
                    "ValFrete, ValDespAce, TotalPed, TotalItens, TotalServicos, Fase, CodOrc) "
                    "values (?, 1, ?, 1, 2, '2026-06-21', '10:00:00', 'N', ?, ?, ?, ?, ?, 0, 'AS', 900)",
                    {codPed, codCli, descontoGeral, frete, despesa, total + frete + despesa, total});
    for (const auto& [p, q, v, d] : linhas)
        orv::ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto, Precus) "
                        "values (?, ?, ?, ?, ?, ?, ?)",
                        {codPed, p, q, v, v, d, v / 2});
}

class PreVendaDb : public PedidoPVDb {
protected:
    QSqlDatabase pdv;
    void SetUp() override {
        PedidoPVDb::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked about
        // again here.
        if (IsSkipped()) return;
        using orv::ExecutaSQL;
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '87083090')");
        ExecutaSQL("Update Produtos Set CodFiscal = '87083090' Where CodPro In (1, 2)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg, CodFiscal) "
                   "values (3, 'P-30', 10, 0, 'S', '87083090')");
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
        ExecutaSQL("Update Pedidos Set CodOrc = 900 Where CodPed = 500");
        ExecutaSQL("Update Config Set TipoPDV = 'S', HabEstoqueF = 'N'");
        // Comes after the Update, so that the configuration in memory has the TipoPDV just
        // written.
        orv::cdsConfig().Carrega();
        pdv = CriaBancoKELD(*banco, "ConexaoKELDPreVenda");
    }
    void TearDown() override {
        // Qt wants no copy of a connection alive when it is removed, so the member is emptied
        // first.
        pdv = QSqlDatabase();
        orv::FechaConexao("ConexaoKELDPreVenda");
        PedidoPVDb::TearDown();
    }
    static void NovoPedido(int codPed, int codCli, const std::vector<std::tuple<int, double, double, double>>& linhas,
                           double frete = 0, double despesa = 0, double descontoGeral = 0) {
        InserePedidoPV(codPed, codCli, linhas, frete, despesa, descontoGeral);
    }
    static orv::exportacao::TListaPV Lista(std::initializer_list<int> pedidos, bool porPedido = false) {
        orv::exportacao::TListaPV l;
        l.CodCondPag = 2;
        l.Observacao = "BALCAO";
        for (int p : pedidos) orv::exportacao::AdicionaPedido(l, p, porPedido);
        return l;
    }
    // One "order=mark" pair per order, with "-" for a null mark, as in "500=- 501=7". The inner
    // query sorts because List by itself promises no order.
    static QString Marcas() {
        return orv::ValorSQL("Select List(CodPed || '=' || Coalesce(CodPedEcf, '-'), ' ') From (Select * From Pedidos Order By CodPed)")
            .toString();
    }
    // Counts in the shop's database unless pdv is passed.
    static int Conta(const QString& sql, QSqlDatabase db = orv::zcnOrvalis()) { return orv::ValorSQL(sql, {}, db).toInt(); }
};

}  // namespace orvteste
