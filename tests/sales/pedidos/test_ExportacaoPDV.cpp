/*
 * Drives the export of a stored order to the point of sale as a pre-sale, checking the rows
 * written and the cases where nothing may be written. The column arithmetic is tested without a
 * database; the rest uses the main connection plus a second database opened for the point of sale.
 * With type 'S' the pre-sale goes to the PDV tables beside the order, with 'U' to PedVenda in the
 * other database. An export ends by storing the pre-sale's number in Pedidos.CodPedEcf, which is
 * how the tests tell an exported order from one still open.
 */
#include "PedidoTeste.h"
#include "BancoPDVTeste.h"

#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "sales/pedidos/AlteracaoPedido.h"
#include "sales/pedidos/Devolucoes.h"
#include "sales/pedidos/ExportacaoPDV.h"

#include <QDir>

using namespace orv;
using namespace orv::vendas;

namespace {

TEST(ExportacaoPDV, ColunasDosItens) {
    // 3 units at 10,006 with 10 % off and a general-discount share of 1,00.
    TLinhaExportacao l;
    l.CodPro = 7;
    l.Qtd = 3;
    l.PrecoInf = l.PreVenda = 10.006;
    l.Desconto = 10;
    l.DescontoGeral = 1;
    const TItemPreVenda p = ItemProduto(l, "");
    // The price is rounded before it is multiplied: 10,006 becomes 10,01 and 3 x 10,01 = 30,03.
    // Ten per cent of that is 3,00, the share of 1,00 brings the discount to 4,00, and 30,03 -
    // 4,00 = 26,03.
    EXPECT_DOUBLE_EQ(p.PreVenda, 10.01);
    EXPECT_DOUBLE_EQ(p.Desconto, 4.00);
    EXPECT_DOUBLE_EQ(p.TotalItem, 26.03);
    EXPECT_EQ(p.TotParcRedZ, "FF");
    // A service of 80,00 with 10 % off, 2 units.
    const TItemPreVenda s = ItemServico({5, 2, 80, 10});
    EXPECT_DOUBLE_EQ(s.PrecoInf, 80);
    // A service takes its discount into the unit price: 80 less 10 % is 72. The discount column
    // stays 0, so it is not taken off twice, and the total is 2 x 72 = 144.
    EXPECT_DOUBLE_EQ(s.PreVenda, 72);
    EXPECT_DOUBLE_EQ(s.Desconto, 0);
    EXPECT_DOUBLE_EQ(s.TotalItem, 144);
    EXPECT_EQ(s.TotParcRedZ, "03,00");
}

// Adds to the order fixture the second database and the data an export asks for: fiscal
// classification of the products, the customer's CPF and the Orcamentos row behind the order. The
// refusal cases take these away one at a time, so a new requirement of the export needs its row in
// SetUp too.
class ExportacaoPDVDb : public orvteste::PedidoPVDb {
protected:
    QSqlDatabase pdv;
    void SetUp() override {
        PedidoPVDb::SetUp();
        if (IsSkipped()) return;
        pdv = orvteste::CriaBancoKELD(*banco, "ConexaoKELDTeste");
        ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F1', 'SUBSTITUICAO')");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '85111000')");
        ExecutaSQL("Update Produtos Set CodFiscal = '85111000', SitTribut = 'F1' Where CodPro In (1, 2)");
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
        // Pedido() names this row as "O900", its TipoOrc followed by its CodOrc.
        ExecutaSQL("Update Pedidos Set CodOrc = 900 Where CodPed = 500");
    }
    void TearDown() override {
        // Qt wants no QSqlDatabase still referring to a connection when it is removed, so the
        // member lets go first. The base fixture is taken down last, in the reverse order of
        // SetUp.
        pdv = QSqlDatabase();
        FechaConexao("ConexaoKELDTeste");
        PedidoPVDb::TearDown();
    }
    static TPedidoExportacao Pedido() {
        TPedidoExportacao p;
        p.CodPed = kPed;
        p.CodCli = 10;
        p.CodCondPag = 2;
        p.Orcamento = "O900";
        p.ValorBruto = p.ValorLiquido = 320;
        p.Produtos = {{1, "R-10", 3, 100, 100, 0, 0, 300, 40}, {2, "F-20", 1, 20, 20, 0, 0, 20, 8}};
        return p;
    }
    // The settings are read through cdsConfig(), hence the reload after the update. HabEstoqueF
    // goes back to 'N' on each call, so a test that wants fiscal stock must set it after this call
    // and reload again.
    void Tipo(const char* t) {
        ExecutaSQL("Update Config Set TipoPDV = ?, HabEstoqueF = 'N', ExportaServPDV = 'S'", {t});
        cdsConfig().Carrega();
    }
    // The result is the pre-sale's number when positive, 0 when the export was turned down at the
    // start, and kExportacaoFalhou when it broke off under way. `falha` receives the name of a
    // stage and may throw to stop the export there.
    int Exporta(const TPedidoExportacao& p, const TFalhaEtapa& falha = {}) {
        return ExportaPedidoECF(p, false, [this] { return pdv; }, zcnOrvalis(), falha);
    }
};

TEST_F(ExportacaoPDVDb, BancoDoPDVComFalhaEntreOsDoisLadosExportaUmaVez) {
    Tipo("U");
    dialogos.Respostas = {true};
    // The hook throws between the commit in the other database and the mark on the order. Two
    // databases on separate connections share no transaction, so the export has to recover from
    // this gap. The exception does not reach the caller: it comes back as kExportacaoFalhou.
    EXPECT_EQ(Exporta(Pedido(), [](const QString& e) { if (e == "PDV") throw EOrvalis("queda da rede"); }), kExportacaoFalhou);
    // The point-of-sale side was committed; the order is not marked.
    EXPECT_EQ(Conta("Select Count(*) From PedVenda", {}, pdv), 1);
    EXPECT_TRUE(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").isNull());
    // The retry finds that pre-sale and only marks the order.
    dialogos.Respostas = {true};
    const int n = Exporta(Pedido());
    ASSERT_GT(n, 0) << dialogos.Textos().join("|").toStdString();
    // Still one pre-sale with two items; a retry that wrote again without looking would leave 2
    // and 4.
    EXPECT_EQ(Conta("Select Count(*) From PedVenda", {}, pdv), 1);
    EXPECT_EQ(Conta("Select Count(*) From PedVendaItens", {}, pdv), 2);
    EXPECT_EQ(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").toInt(), n);
    // CodPVRet holds the order's number, 500, which ties the pre-sale back to it. CodCliente is 77
    // in this database, not the 10 the order uses.
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || CodPVRet || '|' || Status || '|' || Cast(TotalPed As Numeric(15,2)) From PedVenda",
                       {}, pdv)
                  .toString(),
              "77|500|P|320.00");
    // Ordem counts down from -1 in this database, while the PDV tables of the main one count up
    // from 1.
    EXPECT_EQ(ValorSQL("Select List(Ordem || ':' || CodPro || ':' || TotParcRedZ, ' ') From (Select * From PedVendaItens Order By Item)",
                       {}, pdv)
                  .toString(),
              "-1:1:F1 -2:2:F1");
    EXPECT_EQ(dialogos.Textos().last(), "PV exportado com sucesso!\rNúmero orçamento gerado: " + QString::number(n));
    // Once marked, the guard refuses before any question.
    TPedidoExportacao p = Pedido();
    p.CodPedEcf = n;
    EXPECT_THROW(Exporta(p), EOrvalis);
}

TEST_F(ExportacaoPDVDb, TabelasDoPDVNoBancoPrincipal) {
    Tipo("S");
    ExecutaSQL("Update Config Set HabEstoqueF = 'S'");
    cdsConfig().Carrega();
    // Fiscal stock only for product 1: product 2 is left out and its total taken off.
    ExecutaSQL("Insert into ProdutosMov2 (CodMov, CodPro, Tipo, QtdMov, QtdAtual) values (1, 1, 1, 10, 10)");
    // Its services are stored with the order, a service order on a vehicle: the pre-sale is
    // written from the stored order.
    ExecutaSQL("Update Or Insert Into UF (CodUF) Values ('SP') Matching (CodUF)");
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'VW')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 1)");
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca, CodCli) values (1, 'ABC1234', 1, 'X', 'SP', 10)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (500, 1, 5, 2, 80, 80, 10, 'N')");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Qtd, Valor, PrecoInf, Desconto, Cancelado) "
               "values (500, 2, -1, 1, 30, 30, 0, 'N')");
    // The stored totals have to agree with the copy exported below: services 2 x 72 + 30 = 174,
    // and 320 + 174 = 494.
    ExecutaSQL("Update Pedidos Set TotalServicos = 174, TotalPed = 494, CodVeiculo = 1 Where CodPed = 500");
    TPedidoExportacao p = Pedido();
    p.Servicos = {{5, 2, 80, 10}, {-1, 1, 30, 0}};
    p.ValorBruto = p.ValorLiquido = 320 + 144 + 30;
    // One answer for each of two questions; the one about products without stock comes last.
    dialogos.Respostas = {true, true};
    const int n = Exporta(p);
    ASSERT_GT(n, 0) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Os produtos abaixo não possuem estoque e não serão migrados!Confirma exportação?\rF-20\r");
    // 494,00 comes down to 444,00: F-20's 20,00 goes for lack of fiscal stock, and the 30,00 of
    // the service with code -1 is not carried over either. Here the customer keeps the order's own
    // code, 10.
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || Cast(ValItens As Numeric(15,2)) || '|' || Cast(TotalPed As Numeric(15,2)) "
                       "From PDVPedVenda Where CodPed = ?",
                       {n})
                  .toString(),
              "10|444.00|444.00");
    // Products and services share one sequence, and the lines left out leave no gap in it.
    EXPECT_EQ(ValorSQL("Select List(Ordem || ':' || CodPro || ':' || TotParcRedZ, ' ') From (Select * From PDVPedVendaItens "
                       "Order By Item)")
                  .toString(),
              "1:1:F1 2:5:03,00");
    EXPECT_EQ(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").toInt(), n);
}

TEST_F(ExportacaoPDVDb, RecusasNaoGravamNada) {
    // Each case starts from an order that could be exported and spoils one thing: `muda` alters
    // the window's copy, `prepara` the stored rows. An empty `mensagem` with `lanca` false means
    // the export ends with 0 and says nothing.
    const struct {
        const char* caso;
        const char* tipo;
        std::function<void(TPedidoExportacao&)> muda;
        const char* prepara;
        const char* mensagem;   // shown, or thrown when `lanca`
        bool lanca;
    } casos[] = {
        {"nota fiscal", "S", [](TPedidoExportacao& p) { p.NotaFiscal = 40; }, "", "PV com nota fiscal já emitida!", true},
        {"sem orcamento", "S", [](TPedidoExportacao& p) { p.Orcamento = "O "; }, "", "Não é possivel exportar PV sem orçamento!", true},
        {"produto dinamico", "U", [](TPedidoExportacao& p) { p.Produtos[1].CodPro = -3; }, "",
         "Não é possível exportar PV com produto dinâmico!", true},
        {"sem classificacao", "S", [](TPedidoExportacao&) {}, "Update Produtos Set CodFiscal = Null Where CodPro = 2",
         "Os produtos abaixo não possuem classificação fiscal!\r2", false},
        {"sem cpf", "S", [](TPedidoExportacao&) {}, "Update Clientes Set CpfCli = Null Where CodCli = 10",
         "Cliente sem CPF/CNPJ deve ser marcado como consumidor final!", false},
        {"banco do pdv fora", "U", [](TPedidoExportacao&) {}, "", "Não foi possível conectar ao banco de dados do PDV!\rNada foi exportado.",
         false},
        {"tipo desligado", "N", [](TPedidoExportacao&) {}, "", "", false},
    };
    // Taken once, before any case changes the settings or runs its `prepara`, and compared while
    // those changes are still in place. So the snapshot cannot cover Config or the product and
    // customer columns altered here.
    const QString antes = Retrato();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Tipo(c.tipo);
        if (*c.prepara) ExecutaSQL(c.prepara);
        TPedidoExportacao p = Pedido();
        c.muda(p);
        dialogos.Mensagens.clear();
        dialogos.Respostas = {true};
        const bool fora = QString(c.caso) == "banco do pdv fora";
        // An invalid QSqlDatabase plays the point of sale that cannot be reached.
        const auto abre = [&] { return fora ? QSqlDatabase() : pdv; };
        try {
            EXPECT_EQ(ExportaPedidoECF(p, false, abre), 0);
            // Reached only if nothing was thrown, so a case marked `lanca` that returns normally
            // fails here.
            EXPECT_FALSE(c.lanca);
            EXPECT_EQ(dialogos.Textos().join("#"), c.mensagem);
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(c.lanca);
            EXPECT_EQ(e.Mensagem(), c.mensagem);
        }
        EXPECT_EQ(Retrato(), antes);
        EXPECT_EQ(Conta("Select Count(*) From PDVPedVenda"), 0);
        EXPECT_EQ(Conta("Select Count(*) From PedVenda", {}, pdv), 0);
        // Both preparations are undone whichever case ran; placed after the try block, this also
        // runs when the expected exception was caught.
        ExecutaSQL("Update Produtos Set CodFiscal = '85111000'");
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
    }
}

// The window hands over the order as stored: a return made at another workstation before the key
// is in the pre-sale; one made after the order was read for it refuses it, nothing written.
TEST_F(ExportacaoPDVDb, PreVendaDoPedidoGravadoNaoDaCopiaDaJanela) {
    Tipo("S");
    QSqlDatabase outra = banco->AbreOutra("outra");
    // Takes back one unit of R-10 on the other connection. The copy inside says 3 units on both
    // calls, although the second finds 2 stored: the return works on the stored rows, which end at
    // 1.
    const auto devolveUma = [&] {
        TGravacaoDevolucao g;
        g.Pedido.CodPed = kPed;
        g.Pedido.CodCli = 10;
        g.Pedido.Produtos = {{1, "R-10", 3, 100, 0, "N"}};
        g.Item = {1, "DEFEITO"};
        g.Usuario = "BETO";
        GravaDevolucao(g, outra);
    };
    // The window still shows 3 units and 320,00.
    TPedidoExportacao janela = Pedido();
    devolveUma();
    TPedidoExportacao p = PedidoExportacaoGravado(janela);
    EXPECT_DOUBLE_EQ(p.Produtos.value(0).Qtd, 2);
    EXPECT_DOUBLE_EQ(p.ValorLiquido, 220);
    // Another return after the order was read.
    const QString antes = Retrato();
    dialogos.Respostas = {true};
    devolveUma();
    const QString depoisDaOutra = Retrato();
    // Guards the test itself: had the second return written nothing, the refusal below would prove
    // nothing.
    EXPECT_NE(depoisDaOutra, antes);
    // Refused under way: the window keeps its button off until the order is read again.
    EXPECT_EQ(ExportaPedidoECF(p, false, {}), kExportacaoFalhou);
    EXPECT_EQ(dialogos.Textos(), QStringList{kMsgPedidoAlteradoOutro});
    EXPECT_EQ(Retrato(), depoisDaOutra);
    EXPECT_EQ(Conta("Select Count(*) From PDVPedVenda"), 0);
    // Read again, it goes with the one unit left.
    dialogos.Mensagens.clear();
    dialogos.Respostas = {true};
    const int n = ExportaPedidoECF(PedidoExportacaoGravado(janela), false, {});
    ASSERT_GT(n, 0) << dialogos.Textos().join("|").toStdString();
    // 100 for the one unit left of R-10 plus 20 for F-20.
    EXPECT_EQ(ValorSQL("Select Cast(TotalPed As Numeric(15,2)) || '' From PDVPedVenda Where CodPed = ?", {n}).toString(), "120.00");
    EXPECT_EQ(ValorSQL("Select Cast(Sum(Qtd) As Integer) From PDVPedVendaItens Where CodPed = ? And CodPro = 1", {n}).toInt(), 1);
}

}  // namespace

namespace {

// A change that keeps the order's total (F-20's one unit at 20,00 become two at 10,00) made by
// another workstation after the order was read for the pre-sale: the lines are read again inside
// the transaction that marks the order, so the old copy is refused, and the order read again goes
// with its stored lines. A raw window copy (the order as a window loaded it) is refused the same way.
TEST_F(ExportacaoPDVDb, LinhasLidasNaTransacaoQueMarcaOPedido) {
    for (const char* tipo : {"S", "U"}) {
        SCOPED_TRACE(tipo);
        Tipo(tipo);
        // The 'S' pass leaves this line at 2 x 10,00 and the order marked; both are put back so
        // that 'U' starts from the same state.
        ExecutaSQL("Update PedidosItens Set Qtd = 1, PreVenda = 20, PrecoInf = 20 Where CodPed = 500 And CodPro = 2");
        ExecutaSQL("Update Pedidos Set CodPedEcf = Null Where CodPed = 500");
        QSqlDatabase outra = banco->AbreOutra(QString("outra") + tipo);
        const TPedidoExportacao lido = PedidoExportacaoGravado(Pedido());
        ExecutaSQL("Update PedidosItens Set Qtd = 2, PreVenda = 10, PrecoInf = 10 Where CodPed = 500 And CodPro = 2", {}, outra);
        // Adds up both destinations, so a row written to the wrong one shows as well. The count is
        // compared with `antes` and not with 0, because the 'S' pass leaves its pre-sale behind
        // for the 'U' pass.
        const auto conta = [&] {
            return Conta("Select Count(*) From PDVPedVenda") + Conta("Select Count(*) From PedVenda", {}, pdv);
        };
        const int antes = conta();
        for (const TPedidoExportacao& copia : {lido, Pedido()}) {
            dialogos.Mensagens.clear();
            dialogos.Respostas = {true};
            EXPECT_EQ(Exporta(copia), kExportacaoFalhou);
            EXPECT_EQ(dialogos.Textos(), QStringList{kMsgPedidoAlteradoOutro});
            EXPECT_EQ(conta(), antes);
            EXPECT_TRUE(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").isNull());
        }
        dialogos.Mensagens.clear();
        dialogos.Respostas = {true};
        const int n = Exporta(PedidoExportacaoGravado(Pedido()));
        ASSERT_GT(n, 0) << dialogos.Textos().join("|").toStdString();
        const QString itens = QString("Select List(CodPro || 'x' || Cast(Qtd As Integer) || '@' || Cast(PreVenda As Numeric(15,2)), ' ') "
                                      "From (Select * From %1 Where CodPed = ? Order By Item)")
                                  .arg(QString(tipo) == "S" ? "PDVPedVendaItens" : "PedVendaItens");
        EXPECT_EQ(ValorSQL(itens, {n}, QString(tipo) == "S" ? zcnOrvalis() : pdv).toString(), "1x3@100.00 2x2@10.00");
        EXPECT_EQ(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").toInt(), n);
    }
}

}  // namespace
