/*
 * Builds the picking sheet of an order from rows in a test database and checks it as text. The
 * fixture stores products, an overlong customer name and two orders; the test then adds lines to
 * one order and leaves the other empty. Both sheets are compared with golden files, and the filled
 * one is read again by row and column to pin where names, references and quantities are cut.
 */
#include "TerminalTeste.h"

#include "sales/FolhaSeparacao.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

class FolhaSeparacaoDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        // A skip inside the base SetUp only leaves that function, so it is tested again here;
        // otherwise the inserts would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH DO BRASIL')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'FILTRO DE OLEO', 1, 1, 0)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Local, PreVenda) "
                   "values (3, 'PASTILHA-DIANTEIRA', 1, 2, 'PRATELEIRA-C-03', 80)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (0, 'AVULSO')");
        // CodDescPro = CodPro gives product 1 the first description and product 2 the second;
        // their shelves become A-01-1 and A-01-2.
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = CodPro, Local = 'A-01-' || CodPro Where CodPro In (1, 2)");
        // At 44 characters the name is too long for both places that show it: one keeps 40
        // characters, the other ends after the 25th.
        ExecutaSQL("Update Clientes Set NomeCli = 'TRANSPORTADORA RODOVIARIA DO SUL LIMITADA ME' Where CodCli = 10");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, TotalPed) "
                   "values (1234, 1, 10, 2, 2, '2026-06-20', '14:35:10', 'N', 1234.5)");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, TotalPed) "
                   "values (1235, 1, 10, 2, 2, '2026-06-20', '14:35:10', 'N', 45)");
    }
};

// What a picker reads: each line's quantity with its decimals, the exact total, the page as long as the list.
TEST_F(FolhaSeparacaoDb, FolhaDoPedido) {
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1234, 1, 1.5, 100)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1234, 2, 2.25, 20)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1234, 3, 1, 80)");
    // A free-form line is picked by what was typed for it.
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1234, 0, 7, 5)");
    // Tied to the line above by order and product 0. The sheet must show ABR-12 from here, not the
    // placeholder's own AVULSO.
    ExecutaSQL("Insert into PedidosPD (CodPed, CodPro, Descricao, Fabricante, CodProFabr) "
               "values (1234, 0, 'ABRACADEIRA INOX', 'GENERICO', 'ABR-12')");
    const struct {
        const char* caso;
        int codPed;
        // One row per item on top of 20 fixed ones, so four items give 24.
        int linhas;
        // The sum of the quantities, not a count of lines: 1.5 + 2.25 + 1 + 7 = 11.75.
        const char* total;
        const char* golden;
    } casos[] = {
        {"três produtos e uma linha livre", 1234, 24, "Qtd.itens: 11,75", "sales/separacao.txt"},
        {"pedido sem produtos", 1235, 20, "Qtd.itens: 0,00", "sales/separacao_sem_itens.txt"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto doc = MontaSeparacao(c.codPed);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Config.TamanhoQteLinhas, c.linhas);
        EXPECT_EQ(doc->Config.TamanhoQteColunas, 55);
        EXPECT_EQ(doc->QuantidadePaginas(), 1);
        const QStringList l = doc->LinhasPagina(0);
        EXPECT_TRUE(l.value(13).startsWith(c.total)) << l.value(13).toStdString();
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
    }
    const QStringList l = MontaSeparacao(1234)->LinhasPagina(0);
    EXPECT_EQ(l.value(1), "Cliente: TRANSPORTADORA RODOVIARIA DO SUL LIMITAD");
    EXPECT_EQ(l.value(10), "Cliente: TRANSPORTADORA RODOVIARIA");
    // Whole quantities as such, fractions with their decimals, all ending on column 55 under "Qtde".
    QStringList quantidades, referencias;
    for (int i = 15; i <= 18; ++i) {
        EXPECT_EQ(l.value(i).size(), 55) << l.value(i).toStdString();
        // Columns 52 to 55, just wide enough for 2,25.
        quantidades << l.value(i).mid(51).trimmed();
        // Columns 20 to 29, which cut PASTILHA-DIANTEIRA to PASTILHA-D.
        referencias << l.value(i).mid(19, 10).trimmed();
    }
    // Sorted as text, so these two checks do not depend on the order of the rows.
    quantidades.sort();
    referencias.sort();
    EXPECT_EQ(quantidades.join(' '), "1 1,5 2,25 7");
    EXPECT_EQ(referencias.join(' '), "ABR-12 F-20 PASTILHA-D R-10");
    EXPECT_EQ(l.value(14).size(), 55);
    EXPECT_TRUE(l.value(14).endsWith("Qtde"));
    EXPECT_EQ(l.value(19), "");
}

}  // namespace
