// What an open purchase invoice takes and leaves: items without a CFOP take the header's, an item and
// its product's classification are written together or not at all, a purchase order is taken once,
// the shop's outgoing NF-e is referred to only when it may be, and the payable of a closing is kept
// under the supplier's account or else the configured one.
#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"
#include "purchasing/invoices/FechamentoNF.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/PedidoNaNota.h"
#include "purchasing/invoices/Recusa.h"
#include "purchasing/invoices/ValidacaoNota.h"

using namespace orv;
using orvteste::Recusa;

namespace {

class ItensEContasNotaDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA PAULISTA')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc) values (3, '30/60', 'N')");
        for (int k = 1; k <= 2; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {k, 30 * k});
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 1556, 'USO E CONSUMO', 'S')");
        for (const char* c : {"87083090", "40169990"}) ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values (?, 'X')", {QString(c)});
        p1 = NovoProduto("VL-1");
        ExecutaSQL("Update Produtos set CodFiscal = '40169990' Where CodPro = ?", {p1});
    }
    // Open invoice `num` of 1.000,00 under CFOP 1102 (or none), no items.
    static void Nota(const QString& num, QVariant codNat = 1, int tipo = tnfProduto) {
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, TipoNF, TotalItens, TotalNota, CodNat,"
                   " Status, Tipo) values (1, ?, '1', '2026-12-01', '2026-12-02', 3, ?, 1000, 1000, ?, 'N', 0)",
                   {num, tipo, codNat});
    }
    TCamposNF ItemSemCFOP() const {
        return {{"CODPRO", p1}, {"QTD", 10.0}, {"QTDEMB", 1.0}, {"VALUNIT", 100.0}, {"ALTPRECUSTO", "D"}, {"ALTESTOQUE", "S"},
                {"TOTALMERC", 1000.0}, {"TOTALITEM", 1000.0}};
    }
    static QString Itens() {
        return ValorSQL("Select List(NumItem || ':' || Coalesce(CodNat, 0)) from (Select * from ItemNF Order by NumItem)").toString();
    }
    int p1 = 0;
};

}  // namespace

// An item typed or taken without a CFOP takes the header's; one with its own keeps it; saving the
// header gives its CFOP to the items still without one; and F8's check counts those as the header's.
TEST_F(ItensEContasNotaDb, ItensSemCFOPTomamODoCabecalho) {
    Nota("1001");
    GravaItemNota(1, "1001", "N", 0, ItemSemCFOP());
    TCamposNF proprio = ItemSemCFOP();
    proprio["CODNAT"] = 2;
    GravaItemNota(1, "1001", "N", 0, proprio);
    EXPECT_EQ(Itens(), "1:1,2:2");

    // Items that came in without one (a file of old) take the header's when it is saved.
    TCabecalhoDigitado c;
    c.TipoNF = tnfProduto, c.ValorItens = "1.000,00", c.TotalNota = "1.000,00", c.ValorST = "0,00", c.CodNat = 1;
    ExecutaSQL("Update ItemNF set CodNat = null");
    EXPECT_FALSE(VerificaInicioFechamento(1, "1001", c)) << VerificaInicioFechamento(1, "1001", c)->Mensagem.toStdString();
    AlteraNotaAberta(1, "1001", {{"CODNAT", 1}, {"TOTALNOTA", 1000.0}}, false);
    EXPECT_EQ(Itens(), "1:1,2:1");
    // The header's CFOP in no item that has one of its own is still refused.
    ExecutaSQL("Update ItemNF set CodNat = 2");
    EXPECT_EQ(VerificaInicioFechamento(1, "1001", c)->Mensagem, "O CFOP informado no cabecalho não consta em nenhum item da nota!");
}

// The item and its product's classification: an unregistered one writes neither; a failure of the
// product's update takes the item back with it; a registered one (or none) is written with the item.
TEST_F(ItensEContasNotaDb, ItemEClassificacaoJuntos) {
    Nota("1001");
    auto rastro = [&] {
        return Itens() + " | " + ValorSQL("Select Coalesce(CodFiscal, '-') from Produtos Where CodPro = ?", {p1}).toString();
    };
    EXPECT_EQ(Recusa([&] { GravaItemNota(1, "1001", "N", 0, ItemSemCFOP(), zcnOrvalis(), QString("99999999")); }),
              "Classificação fiscal não encontrada!");
    EXPECT_EQ(rastro(), " | 40169990");
    ExecutaSQL("Create exception ERRO_TESTE 'falha no meio'");
    ExecutaSQL("Create trigger PRODUTOS_FALHA for Produtos before update as begin "
               "if (new.CodFiscal = '87083090') then exception ERRO_TESTE; end");
    EXPECT_FALSE(Recusa([&] { GravaItemNota(1, "1001", "N", 0, ItemSemCFOP(), zcnOrvalis(), QString("87083090")); }).isEmpty());
    EXPECT_EQ(rastro(), " | 40169990");
    ExecutaSQL("Drop trigger PRODUTOS_FALHA");
    EXPECT_EQ(GravaItemNota(1, "1001", "N", 0, ItemSemCFOP(), zcnOrvalis(), QString("87083090")), 1);
    EXPECT_EQ(rastro(), "1:1 | 87083090");
    // Changed with the classification emptied: the product has none.
    GravaItemNota(1, "1001", "N", 1, ItemSemCFOP(), zcnOrvalis(), QString());
    EXPECT_EQ(rastro(), "1:1 | -");
}

// A purchase order is taken into an invoice once, whether it was the last one or one before it;
// another invoice may take it; its items carry the invoice's CFOP.
TEST_F(ItensEContasNotaDb, PedidoTomadoUmaVezPorNota) {
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (31, Current_Timestamp)");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (32, Current_Timestamp)");
    for (int p : {31, 32}) ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (?, ?, 2, 50)", {p, p1});
    Nota("1001");
    Nota("1002", 2);
    const struct {
        const char* nota;
        int pedido;
        const char* recusa;
    } passos[] = {{"1001", 31, ""},
                  {"1001", 31, "O pedido de compra 31 já foi importado nesta nota fiscal!"},
                  {"1001", 32, ""},
                  {"1001", 31, "O pedido de compra 31 já foi importado nesta nota fiscal!"},
                  {"1001", 32, "O pedido de compra 32 já foi importado nesta nota fiscal!"},
                  {"1002", 31, ""}};
    for (const auto& p : passos) {
        const QString status = ValorSQL("Select Status from NF Where NumNF = ?", {QString(p.nota)}).toString();
        EXPECT_EQ(Recusa([&] { ImportaPedidoCompra(1, p.nota, status, p.pedido, {}); }), p.recusa) << p.nota << " " << p.pedido;
    }
    EXPECT_EQ(ValorSQL("Select List(NumNF || ':' || NumItem || ':' || CodNat) from (Select * from ItemNF Order by NumNF, NumItem)")
                  .toString(),
              "1001:1:1,1001:2:1,1002:1:2");
    // An order an invoice took stays while the invoice points to it; the invoice's rows go with it.
    ExecutaSQL("Delete from PedidoDeCompraItens Where CodPedCompra = 31");
    EXPECT_EQ(Recusa([] { ExecutaSQL("Delete from PedidoDeCompra Where CodPedCompra = 31"); }),
              "Pedido de compra está vinculado a notas fiscais de entrada. Exclusão não permitida!");
    ExecutaSQL("Delete from NF");
    EXPECT_EQ(Conta("Select Count(*) from NfPedidosCompra"), 0);
}

// The shop's NF-e a purchase invoice may refer to: one that counts (status -1 or 1), of the chosen
// customer, issued on the entry's day or before; one reference per invoice, and none on a closed one.
TEST_F(ItensEContasNotaDb, NotaReferenciada) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (5, 'AUTO PECAS SILVA')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (6, 'OUTRO')");
    const struct {
        int num;
        const char* data;
        int status;
    } notas[] = {{120, "2026-11-20", 1}, {121, "2026-12-01", -1}, {122, "2026-12-02", 1}, {123, "2026-11-10", 0}};
    for (const auto& n : notas)
        ExecutaSQL("Insert into NfVenda (NumNF, CodCli, DataEmi, Status) values (?, 5, ?, ?)", {n.num, QString(n.data), n.status});
    const struct {
        int num;
        std::optional<int> cliente;
        const char* recusa;
    } casos[] = {{120, 5, ""},
                 {120, std::nullopt, ""},
                 {121, 5, ""},
                 {122, 5, "Data da nota referenciada deve ser menor que data da nota de entrada!"},
                 {123, 5, "Nota fiscal não encontrada!"},
                 {120, 6, "Nota fiscal não encontrada!"},
                 {999, std::nullopt, "Nota fiscal não encontrada!"}};
    for (const auto& c : casos) EXPECT_EQ(RecusaNotaReferenciada(c.num, QDate(2026, 12, 1), c.cliente), c.recusa) << c.num;

    Nota("1001");
    EXPECT_EQ(Recusa([] { IncluiNotaReferenciada(1, "1001", 122); }), "Data da nota referenciada deve ser menor que data da nota de entrada!");
    IncluiNotaReferenciada(1, "1001", 120);
    EXPECT_EQ(Recusa([] { IncluiNotaReferenciada(1, "1001", 121); }), "Esta nota fiscal já possui uma nota referenciada!");
    const auto r = NotasReferenciadas(1, "1001");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].Cliente, "AUTO PECAS SILVA");
    EXPECT_EQ(r[0].Emissao, QDate(2026, 11, 20));
    ExecutaSQL("Update NF set Status = 'S'");
    EXPECT_EQ(Recusa([] { ExcluiNotaReferenciada(1, "1001"); }), kMsgNotaJaFechada);
    ExecutaSQL("Update NF set Status = 'N'");
    ExcluiNotaReferenciada(1, "1001");
    EXPECT_TRUE(NotasReferenciadas(1, "1001").isEmpty());
}

// The payable a closing creates is kept under the supplier's account, else the configured account of
// purchase entries, else none.
TEST_F(ItensEContasNotaDb, ContaDoContasPagar) {
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (70, 'FRETES', -2)");
    const int entradas = ValorSQL("Select CodContaEntradas from Config").toInt();
    ASSERT_GT(entradas, 0);
    const struct {
        const char* num;
        QVariant doFornecedor, configurada, esperada;
    } casos[] = {{"C1", 70, entradas, 70}, {"C2", QVariant(), entradas, entradas}, {"C3", QVariant(), QVariant(), QVariant()}};
    for (const auto& c : casos) {
        ExecutaSQL("Update Fornecedores set CodContaPadrao = ? Where CodFor = 1",
                   {c.doFornecedor.isValid() ? c.doFornecedor : QVariant(QMetaType(QMetaType::Int))});
        ExecutaSQL("Update Config set CodContaEntradas = ?", {c.configurada.isValid() ? c.configurada : QVariant(QMetaType(QMetaType::Int))});
        Nota(c.num, 2, tnfUsoConsumo);
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, CodNat, TotalMerc, TotalItem)"
                   " values (1, ?, 1, ?, 10, 1, 100, 2, 1000, 1000)",
                   {QString(c.num), p1});
        EXPECT_TRUE(FechaNotaSemEstoque(1, c.num, "N", true, false, {}).isEmpty()) << c.num;
        const QVariant conta = ValorSQL("Select CodConta from CtPagar Where CodFor = 1 and Documento = ?", {QString(c.num)});
        ASSERT_TRUE(conta.isValid()) << c.num;
        EXPECT_EQ(conta.isNull() ? QVariant() : QVariant(conta.toInt()), c.esperada) << c.num;
    }
}
