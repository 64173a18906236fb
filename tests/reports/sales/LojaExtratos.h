#pragma once
// The commission shop with what the sales statements need besides: free-form lines (an order that
// also has a catalogue line, a cashier surcharge above its discount; an order whose total is 0; a
// cancelled order), two equal returns in one order, a cancelled order returned in part before it
// was cancelled, a product only returned, one sold only in a cancelled order, one only entered, and
// a closed and an open purchase invoice; services by installers in their first and third places.
#include "reports/sales/LojaComissoes.h"

namespace orvteste {

// On top of PreparaComissoes().
inline void AcrescentaExtratos() {
    using orv::ExecutaSQL;
    const QVariant nulo;
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (0, 'AVULSO')");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (-1, 'AVULSO 2')");
    const char* ped =
        "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, VlrDescTR, VlrAcrescTR, TotalPed) "
        "values (?, ?, ?, ?, ?, 100, ?, ?, ?, ?)";
    ExecutaSQL(ped, {510, 1, 2, QDate(2026, 11, 11), "N", 5.0, 10.0, 40.0, 2778.75});
    ExecutaSQL(ped, {511, 2, 4, QDate(2026, 11, 12), "N", nulo, 20.0, nulo, 0.0});
    ExecutaSQL(ped, {512, 1, 2, QDate(2026, 11, 13), "N", 0.0, nulo, nulo, 1500.0});
    const char* it = "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus) values (?, ?, ?, ?, ?, ?)";
    ExecutaSQL(it, {510, 4, 10, 55.5, 0.0, 30.0});
    ExecutaSQL(it, {510, 0, 2, 650.0, 10.0, 400.0});
    ExecutaSQL(it, {510, -1, 1, 1200.0, nulo, 700.0});
    ExecutaSQL(it, {511, 0, 1, 1500.0, 0.0, 900.0});
    ExecutaSQL(it, {512, 0, 1, 1500.0, 0.0, 900.0});
    const char* pd = "Insert into PedidosPD (CodPed, CodPro, Descricao, Fabricante, CodProFabr, PreCus) values (?, ?, ?, ?, ?, ?)";
    ExecutaSQL(pd, {510, 0, "CABECOTE RETIFICADO COM VALVULAS E JUNTAS", "RETIFICA SAO JOSE LTDA", "CB-9", 400.0});
    ExecutaSQL(pd, {510, -1, "AMORTECEDOR RECONDICIONADO", "COFAP RECOND", "AM-123", 700.0});
    ExecutaSQL(pd, {511, 0, "AMORTECEDOR RECONDICIONADO", "COFAP RECOND", "AM-124", 900.0});
    ExecutaSQL(pd, {512, 0, "AMORTECEDOR CANCELADO", "COFAP", "AM-125", 900.0});
    const char* dev = "Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev) values (?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(dev, {510, 1, 4, 2, 55.5, 0.0, QDateTime(QDate(2026, 11, 15), QTime(10, 0))});
    ExecutaSQL(dev, {510, 2, 4, 2, 55.5, 0.0, QDateTime(QDate(2026, 11, 16), QTime(11, 0))});
    // Order 502 had two units; one came back before the rest was cancelled.
    ExecutaSQL(dev, {502, 1, 1, 1, 1234.56, 0.0, QDateTime(QDate(2026, 11, 21), QTime(9, 0))});

    // Sales by product: a product only returned (5), one sold only in a cancelled order (6), one
    // only entered (7); a closed invoice and an open one.
    const char* pro = "Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, Estoque) values (?, ?, ?, ?, ?)";
    ExecutaSQL(pro, {5, 2, "ZF-5", 102, 7.0});
    ExecutaSQL(pro, {6, 1, "CANC-6", 100, 2.0});
    ExecutaSQL(pro, {7, 1, "NAOVEND", 100, 10.0});
    ExecutaSQL(it, {512, 6, 3, 120.0, 0.0, 80.0});
    ExecutaSQL(dev, {400, 4, 5, 1, 1500.0, 10.0, QDateTime(QDate(2026, 11, 20), QTime(14, 0))});
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'DISTRIBUIDORA SUL')");
    const char* nf = "Insert into NF (CodFor, NumNF, DtEntrada, Status) values (3, ?, ?, ?)";
    ExecutaSQL(nf, {"1001", QDate(2026, 11, 10), "S"});
    ExecutaSQL(nf, {"1002", QDate(2026, 11, 12), "N"});
    const char* inf = "Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (3, ?, ?, ?, ?, ?)";
    ExecutaSQL(inf, {"1001", 1, 1, 10, 800.0});
    ExecutaSQL(inf, {"1001", 2, 7, 4, 250.0});
    ExecutaSQL(inf, {"1002", 1, 1, 5, 800.0});

    // Installers: order 500 had two services by installer 3, once in the first place and once in
    // the third; order 503 one by installer 1.
    const char* apl = "Insert into Aplicadores (CodAplic, NomeAplic) values (?, ?)";
    ExecutaSQL(apl, {1, "JOSE INSTALADOR"});
    ExecutaSQL(apl, {2, "PEDRO AUXILIAR"});
    ExecutaSQL(apl, {3, "OFICINA TERCEIRA"});
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor) values (10, 100, 150)");
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor) values (-1, 101, 0)");
    const char* vei = "Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (?, ?, 1, 'CURITIBA', 'PR')";
    ExecutaSQL(vei, {1, "ABC1D23"});
    ExecutaSQL(vei, {2, "XYZ9K88"});
    ExecutaSQL("Update Pedidos Set CodVeiculo = 1 Where CodPed = 500");
    ExecutaSQL("Update Pedidos Set CodVeiculo = 2 Where CodPed = 503");
    const char* srv =
        "Insert into PedidosServicos (CodPed, Item, CodAplic, CodAplic2, CodAplic3, CodServico, DescServ, Valor, Qtd, Desconto, "
        "PreCus, CodFor, Cancelado) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(srv, {500, 1, 3, nulo, nulo, 10, "ALINHAMENTO E BALANCEAMENTO", 150.0, 1.0, 10.0, 0.0, nulo, "N"});
    ExecutaSQL(srv, {500, 2, 1, nulo, 3, 10, "INSTALACAO DE AMORTECEDORES", 1200.0, 1.0, nulo, 0.0, nulo, "N"});
    ExecutaSQL(srv, {503, 1, 1, nulo, nulo, 10, "ALINHAMENTO E BALANCEAMENTO", 80.0, 1.0, 0.0, 0.0, nulo, "N"});
    ExecutaSQL(srv, {503, 2, nulo, nulo, nulo, -1, "RETIFICA DE CABECOTE", 1500.0, 1.0, 0.0, 1100.0, 3, "N"});
    ExecutaSQL(srv, {503, 3, 2, nulo, nulo, 10, "SERVICO CANCELADO", 99.0, 1.0, 0.0, 0.0, nulo, "S"});
    ExecutaSQL(srv, {502, 1, 2, nulo, nulo, 10, "ALINHAMENTO E BALANCEAMENTO", 150.0, 1.0, 0.0, 0.0, nulo, "N"});
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Comissao, Comissao2, Ativo) values (4, 'DANIEL INATIVO', 1, 1, 'N')");
    // Seller by manufacturer: a second ANA PAULA, internal like the first; BRUNO external.
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Comissao, Comissao2, Ativo) values (5, 'ANA PAULA', 1, 1, 'S')");
    ExecutaSQL("Update Vendedores Set VendedorInterno = Case When CodVen = 2 Then 'N' Else 'S' End");
    ExecutaSQL(ped, {513, 5, 1, QDate(2026, 11, 14), "N", 0.0, nulo, nulo, 199.0});
    ExecutaSQL(it, {513, 2, 10, 19.9, 0.0, 12.5});
    // A cancelled order is not changed: 502 is reopened for the columns it lacked and cancelled
    // again, 512 cancelled once its lines are in.
    ExecutaSQL("Update Pedidos Set Cancelado = 'N' Where CodPed = 502");
    ExecutaSQL("Update Pedidos Set DataCanc = ?, ValFrete = 35, ValDespAce = 1250, CodVeiculo = 1, Cancelado = 'S' Where CodPed = 502",
               {QDate(2026, 11, 22)});
    ExecutaSQL("Update Pedidos Set DataCanc = ?, Cancelado = 'S' Where CodPed = 512", {QDate(2026, 12, 2)});
    ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS LTDA'");
}

// On top of the statements' shop: a second maker called BOSCH with a product in ELETRICA sold in
// November (both discounts null) and in October, entered by a closed invoice and by an open one;
// a group of one product in stock.
inline void AcrescentaGrupos() {
    using orv::ExecutaSQL;
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (4, 'BOSCH')");
    ExecutaSQL("Insert into GrupoProd (CodGru, DescGru) values (12, 'FREIOS')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru) values (103, 'DISCO DE FREIO', 12, 12)");
    const char* pro = "Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, Estoque, PreCus) values (?, ?, ?, ?, ?, ?)";
    ExecutaSQL(pro, {8, 4, "BOSCH-2", 100, 3.0, 40.0});
    ExecutaSQL(pro, {9, 1, "DF-9", 103, 4.0, 25.0});
    const QVariant nulo;
    const char* ped = "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed) values (?, ?, 1, ?, 'N', 100, ?, ?)";
    ExecutaSQL(ped, {520, 3, QDate(2026, 11, 18), nulo, 3000.0});
    ExecutaSQL(ped, {405, 1, QDate(2026, 10, 31), 0.0, 1000.0});
    const char* it = "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus) values (?, ?, ?, ?, ?, ?)";
    ExecutaSQL(it, {520, 8, 2, 1500.0, nulo, 40.0});
    ExecutaSQL(it, {405, 8, 1, 1000.0, 0.0, 40.0});
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEntrada, Status) values (3, '1003', ?, 'S')", {QDate(2026, 11, 30)});
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEntrada, Status) values (3, '1004', ?, 'N')", {QDate(2026, 11, 30)});
    ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (3, '1003', 1, 8, 5, 40)");
    ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, ValUnit) values (3, '1004', 1, 8, 100, 40)");
}

class RelExtratosDb : public RelVendasDb {
protected:
    void SetUp() override {
        RelVendasDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AcrescentaExtratos();
    }
};

}  // namespace orvteste
