/*
 * Prints a delivery route as a route sheet and as a product list and checks both as text. Sales
 * orders are written by SQL and given their phase, then put on a route through IncluiRota and
 * IncluiPVNaRota, with IncluiParadaAvulsa for stops without a sales order. MontaRota and
 * MontaRelacaoProdutos turn the route into pages, which are compared with golden files and by line
 * and column counted from 0.
 */
#include "../sales/TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "logistics/Entregas.h"
#include "logistics/ImpressaoRota.h"

using namespace orv;
using namespace orv::logistica;

namespace {

// Products 1 and 2 share one description and group, and customer 10 gets the address and telephone
// that the stop lines print. The report time is frozen in SetUp and reset in TearDown.
class ImpressaoRotaDb : public orvteste::LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS LTDA'");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodDescPro = 1 Where CodPro In (1, 2)");
        ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', ComplEndCli = 'FUNDOS', BairroCli = 'CAMBUI', "
                   "Tel1Cli = '1932324444' Where CodCli = 10");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        LojaVendasDb::TearDown();
    }
    // The order belongs to customer 10 and has one item each of products 1 and 2. The order and
    // its items are in place before InsereLinha runs, and what that returns goes on to
    // FaseDoPedido.
    static void Pedido(int codPed, double qtd1, double qtd2) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TipoEntrega) "
                   "values (?, 1, 10, 1, 1, Current_Date, 'N', 1250, 'E')",
                   {codPed});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 1, ?, 100)", {codPed, qtd1});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 2, ?, 20)", {codPed, qtd2});
        detalhe::FaseDoPedido(detalhe::InsereLinha(codPed, "AR", "ANA", QString(), 0, zcnOrvalis()), zcnOrvalis());
    }
    // Reads the phase and flow as they stand in the table, for IncluiPVNaRota to receive as the
    // state the user saw, so it has to run after Pedido.
    static TFaseVista Visto(int codPed) {
        QSqlQuery q = ExecutaSQL("Select Fase, CodFluxo From Pedidos Where CodPed = ?", {codPed});
        q.next();
        return {codPed, q.value(0).toString(), q.value(1).toInt()};
    }
};

// The sheets that go with the delivery man: stops with their documents, the kilometre line and
// the note; the products of every carried order summed.
TEST_F(ImpressaoRotaDb, FolhaDaRotaERelacaoDeProdutos) {
    // Product 1 adds up to 3 + 2 = 5 and product 2 to 1.5 + 1000 = 1001.5, which makes 1006.5 in
    // all. The last two expectations look for the second sum at index 7 and the total at index 9.
    Pedido(1001, 3, 1.5);
    Pedido(1002, 2, 1000);
    const int r = IncluiRota("portao azul");
    IncluiPVNaRota(r, Visto(1001), *ParadaDoPedido(1001), "ANA");
    IncluiPVNaRota(r, Visto(1002), *ParadaDoPedido(1002), "ANA");
    TParada fornecedor;
    fornecedor.CodFor = 5;
    fornecedor.Nome = "DISTRIBUIDORA SUL";
    fornecedor.Endereco = "AV BRASIL";
    fornecedor.Numero = "900";
    IncluiParadaAvulsa(r, fornecedor);
    IniciaEntrega(r, "1", "PORTAO AZUL", "ANA");
    const struct {
        const char* golden;
        std::shared_ptr<TDocumentoTexto> doc;
    } casos[] = {{"logistics/rota.txt", MontaRota(r)}, {"logistics/relacao_produtos.txt", MontaRelacaoProdutos(r)}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        ASSERT_TRUE(c.doc);
        EXPECT_EQ(c.doc->Config.TamanhoQteLinhas, 33);
        EXPECT_EQ(c.doc->Config.TamanhoQteColunas, 110);
        const QByteArray texto = c.doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto));
    }
    const QStringList rota = MontaRota(r)->LinhasPagina(0);
    EXPECT_TRUE(rota.value(6).startsWith("10-OFICINA DO ZE         PV-1001      1932324444   RUA DAS FLORES 120 FUNDOS CAMBUI"))
        << rota.value(6).toStdString();
    // The supplier stop has no sales order and prints AVULSO. It stands two lines below the first,
    // after the two orders of customer 10.
    EXPECT_TRUE(rota.value(8).startsWith("5-DISTRIBUIDORA SUL      AVULSO")) << rota.value(8).toStdString();
    const QStringList produtos = MontaRelacaoProdutos(r)->LinhasPagina(0);
    EXPECT_EQ(produtos.value(7).mid(76, 7), "1001,50");
    EXPECT_EQ(produtos.value(9).mid(76, 7), "1006,50");
}

// Thirty stops run onto a second page, which has no header.
TEST_F(ImpressaoRotaDb, RotaLongaContinuaSemCabecalho) {
    const int r = IncluiRota("");
    // These stops have a name and no code, so their lines begin with a bare hyphen. Page 1 takes
    // 26 of them and page 2 the other four, together with the kilometre blanks. IniciaEntrega is
    // not called, so a route can be printed before its delivery starts.
    for (int i = 1; i <= 30; ++i) {
        TParada p;
        p.Nome = QString("DESTINO %1").arg(i);
        IncluiParadaAvulsa(r, p);
    }
    const auto doc = MontaRota(r);
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    const QStringList p2 = doc->LinhasPagina(1);
    EXPECT_FALSE(p2.join('\n').contains("ORVALIS VERSAO 6"));
    EXPECT_TRUE(p2.value(1).startsWith("-DESTINO 27")) << p2.value(1).toStdString();
    EXPECT_TRUE(p2.join('\n').contains("Km inicial: ___________________    Km final: ___________________"));
}

}  // namespace
