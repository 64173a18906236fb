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
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH DO BRASIL')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'FILTRO DE OLEO', 1, 1, 0)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Local, PreVenda) "
                   "values (3, 'PASTILHA-DIANTEIRA', 1, 2, 'PRATELEIRA-C-03', 80)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (0, 'AVULSO')");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = CodPro, Local = 'A-01-' || CodPro Where CodPro In (1, 2)");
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
    // A free-form line is not on the shelves.
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1234, 0, 7, 5)");
    const struct {
        const char* caso;
        int codPed;
        int linhas;
        const char* total;
        const char* golden;
    } casos[] = {
        {"três produtos", 1234, 23, "Qtd.itens: 4,75", "sales/separacao.txt"},
        {"pedido sem produtos", 1235, 20, "Qtd.itens: 0,00", "sales/separacao_sem_itens.txt"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto doc = MontaSeparacao(c.codPed);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->Config.TamanhoQteLinhas, c.linhas);
        EXPECT_EQ(doc->QuantidadePaginas(), 1);
        const QStringList l = doc->LinhasPagina(0);
        EXPECT_TRUE(l.value(13).startsWith(c.total)) << l.value(13).toStdString();
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
    }
    const QStringList l = MontaSeparacao(1234)->LinhasPagina(0);
    EXPECT_EQ(l.value(1), "Cliente: TRANSPORTADORA RODOVIARIA DO SUL LIMITAD");
    EXPECT_EQ(l.value(10), "Cliente: TRANSPORTADORA RODOVIARIA");
    for (int i = 15; i <= 17; ++i) EXPECT_TRUE(l.value(i).startsWith("A-01-") || l.value(i).startsWith("PRATELEIRA")) << i;
    EXPECT_EQ(l.value(15).mid(51, 5), " 1,50");
    EXPECT_EQ(l.value(16).mid(51, 5), " 2,25");
    EXPECT_EQ(l.value(17).mid(51, 5), " 1,00");
    EXPECT_TRUE(l.value(14).endsWith("Qtde"));
    EXPECT_EQ(l.value(18), "");
}

}  // namespace
