// An order to the distributor network put into its cart through the stand-in service: the items the
// network identified are sent with the order's number and Sequencia 1, 2 ...; the others are named;
// the order is marked once; the token is never written to the working files.
#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "purchasing/orders/CarrinhoAncora.h"
#include "purchasing/orders/CotacaoEletronica.h"
#include "support/BancoTeste.h"
#include "support/ServicoSubstituto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::compras;
using orvteste::RespostaAncora;
using orvteste::TServicoSubstituto;

namespace {

// One found product as the network returns it. Its EAN appears only here, not in the items the
// tests pass in, so finding 7891234567895 in an order proves that the search answer was used.
const QString kAchado = QStringLiteral(
    "<Retorno><Resultados><Produto><Cna>123</Cna><Descricao>VELA</Descricao><EAN>7891234567895</EAN></Produto>"
    "</Resultados></Retorno>");

// Fixture with order 31 stored as a purchase order but without item rows, because
// EnviaOrdemCarrinho receives its items as an argument. The row is there for the sent mark that
// OrdemEnviadaAncora reads back.
class CarrinhoAncoraDb : public orvteste::CompraDb {
protected:
    void SetUp() override {
        CompraDb::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before it runs SQL.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra) values (31, Current_Timestamp, 'S')");
    }
    // Searches answered by CNA: 123 found, 999 an error, anything else nothing; the order as `ordem`.
    static void Responde(TServicoSubstituto& s, const QByteArray& ordem) {
        // The inner document travels as escaped text inside the request, hence the patterns with
        // &lt; and &gt;. Matching the element's tag on both sides keeps 123 from also matching
        // 1234. The answer is captured by value because the handler outlives this call.
        s.DefineResponde([ordem](const QByteArray& pedido) {
            if (pedido.contains("GerarOrdemCompra")) return ordem;
            if (pedido.contains("&lt;CNA&gt;123&lt;")) return RespostaAncora(kAchado, "");
            if (pedido.contains("&lt;CNA&gt;999&lt;")) return RespostaAncora("", "<Erros><Message>CNA bloqueado</Message></Erros>");
            return RespostaAncora("<Retorno/>", "");
        });
    }
    // The token is a fixed, recognisable text so that a test can look for it in requests and in
    // files. The working files go to the fixture's temporary folder.
    TServicoAncora Servico(const TServicoSubstituto& s) const {
        return TServicoAncora{s.Url(), "TOKEN-SECRETO", "12345678000190", pasta.path(), 10000};
    }
    // GoogleTest builds a new fixture for each test, so files found here were written by the
    // running test, and they go away with it.
    QTemporaryDir pasta;
    // One item for each outcome: 123 is identified, the blank CNA cannot be searched, and 999 is
    // refused by the network.
    const std::vector<TItemCarrinho> itens = {{"123", "VELA DE IGNICAO", 2}, {"", "JUNTA", 1}, {"999", "CABO", 3}};
};

}  // namespace

// The two registrations are compared without punctuation, and only when the order flag is S. Two
// blank registrations are equal as text but must not count as a match, or a supplier without one
// would pass for the network.
TEST(CarrinhoAncora, BotaoSoParaOFornecedorDaRede) {
    EXPECT_TRUE(OrdemDaRedeAncora("S", "12.345.678/0001-90", "12345678000190"));
    EXPECT_FALSE(OrdemDaRedeAncora("N", "12345678000190", "12345678000190"));
    EXPECT_FALSE(OrdemDaRedeAncora("S", "", ""));
    EXPECT_FALSE(OrdemDaRedeAncora("S", "11111111000191", "12345678000190"));
    // A network registered with letters: the supplier is it only under the same letters.
    EXPECT_TRUE(OrdemDaRedeAncora("S", "12ABC34501DE35", "12.ABC.345/01DE-35"));
    // A single letter differs here, N against C.
    EXPECT_FALSE(OrdemDaRedeAncora("S", "12ABN34501DE35", "12ABC34501DE35"));
    // This is the network's registration with its letters removed: 12ABC34501DE35 leaves
    // 123450135. A comparison that kept only the digits would accept it.
    EXPECT_FALSE(OrdemDaRedeAncora("S", "123450135", "12ABC34501DE35"));
}

TEST_F(CarrinhoAncoraDb, SoOsItensIdentificadosVaoEAOrdemEMarcada) {
    TServicoSubstituto s("");
    Responde(s, RespostaAncora("<Retorno><Ok>S</Ok></Retorno>", ""));
    // Checked before the send as well, so that the mark found afterwards can only come from this
    // call.
    EXPECT_FALSE(OrdemEnviadaAncora(31));
    const TResultadoCarrinho r = EnviaOrdemCarrinho(Servico(s), 31, itens);
    EXPECT_EQ(r.Enviados, 1);
    // The items left out keep the order of the list, and each gives its own reason: JUNTA was
    // never searched, while 999 carries the network's message.
    ASSERT_EQ(r.NaoEnviados.size(), 2);
    EXPECT_EQ(r.NaoEnviados[0], "JUNTA: sem código da Rede Âncora (CNA)");
    EXPECT_EQ(r.NaoEnviados[1], "Não foi possível consultar produto com CNA 999! Mensagem: CNA bloqueado");
    EXPECT_EQ(s.Pedidos(), 3);   // two searches (not the item without CNA) and the order
    const QByteArray pedido = s.Pedido();
    // The quantity 2 goes out as 2,00 with a decimal comma, and 861 is the payment condition used
    // when none is configured. The order's own number, 31, travels as NumeroOCLojista.
    for (const char* parte : {"&lt;NumeroOCLojista&gt;31&lt;", "&lt;CondicaoPagamentoCodigo&gt;861&lt;",
                              "&lt;Sequencia&gt;1&lt;", "&lt;ProdutoEAN&gt;7891234567895&lt;", "&lt;Quantidade&gt;2,00&lt;",
                              "&lt;Name&gt;GerarOrdemCompra&lt;"})
        EXPECT_TRUE(pedido.contains(parte)) << parte;
    EXPECT_FALSE(pedido.contains("&lt;ProdutoCNA&gt;999")) << "an item the network did not identify was sent";
    EXPECT_TRUE(OrdemEnviadaAncora(31));
    // The token travels with every call but no working file keeps it.
    EXPECT_TRUE(pedido.contains("TOKEN-SECRETO"));
    for (const QString& a : QDir(pasta.path()).entryList(QDir::Files)) {
        QFile f(QDir(pasta.path()).filePath(a));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << a.toStdString();
        EXPECT_FALSE(f.readAll().contains("TOKEN-SECRETO")) << a.toStdString();
    }
    // On an empty folder the loop above would pass without checking anything. This file shows that
    // the working files really were written there.
    EXPECT_TRUE(QFileInfo::exists(QDir(pasta.path()).filePath("ResultOrdemCompra.xml")));
}

TEST_F(CarrinhoAncoraDb, DocumentosEnviadosComoOsDeReferencia) {
    TServicoSubstituto s("");
    Responde(s, RespostaAncora("<Retorno><Ok>S</Ok></Retorno>", ""));
    // Both items use the CNA that is found, so both reach the order. The second brings an
    // ampersand and a quantity above a thousand, cases where escaping and number format could
    // change the text.
    EnviaOrdemCarrinho(Servico(s), 31, {{"123", "VELA DE IGNICAO", 2}, {"123", "VELA & CABO", 1500}});
    // A file that cannot be opened gives a marker text instead of an empty one, so a document that
    // was not written shows up plainly in the comparison.
    const auto arquivo = [&](const char* nome) {
        QFile f(QDir(pasta.path()).filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    };
    // The search and the order as they went (the working files hold the texts sent); the
    // identification of each phase as the builder gives it to the call.
    const QByteArray criterio = arquivo("Criterion.xml"), ordem = arquivo("criterionOrdemCompra.xml");
    EXPECT_EQ(criterio, orvteste::Golden("purchasing/ancora_criterion.xml", criterio));
    EXPECT_EQ(ordem, orvteste::Golden("purchasing/ancora_criterionOrdemCompra.xml", ordem));
    // The identification is built directly with a fixed token of its own, which keeps the
    // reference independent of the fixture. The two calls differ only in the service name.
    const QByteArray id = DocumentoIdentificacao("TOKEN-TESTE", "BuscarProdutos", "1.5.0") + "\n" +
                          DocumentoIdentificacao("TOKEN-TESTE", "GerarOrdemCompra", "1.5.0");
    EXPECT_EQ(id, orvteste::Golden("purchasing/ancora_identification.xml", id));
}

TEST_F(CarrinhoAncoraDb, CondicaoDePagamentoDaConfiguracao) {
    // The shop's own condition at the network, for the order's cart and the product search's
    // one-item cart alike.
    Instalacao::DefineValor("RedeAncora/CondicaoPagamento", "905");
    TServicoSubstituto s("");
    Responde(s, RespostaAncora("<Retorno><Ok>S</Ok></Retorno>", ""));
    // The condition is not an argument of this call, so 905 can only come from the stored setting.
    EnviaOrdemCarrinho(Servico(s), 31, {{"123", "VELA", 1}});
    EXPECT_TRUE(s.Pedido().contains("&lt;CondicaoPagamentoCodigo&gt;905&lt;"));
    AdicionaCarrinhoAncora(Servico(s), {"123", "789", "VELA", "1,00"});
    EXPECT_TRUE(s.Pedido().contains("&lt;CondicaoPagamentoCodigo&gt;905&lt;"));
    // An empty setting counts as none and falls back to 861. It also takes 905 out of the
    // configuration again.
    Instalacao::DefineValor("RedeAncora/CondicaoPagamento", "");
    EXPECT_EQ(CondicaoPagamentoAncora(), "861");
}

TEST_F(CarrinhoAncoraDb, ServicoForaDoArDizQueNaoFoiAlcancado) {
    // The stand-in is gone: nothing listens on its port any more.
    QString url;
    {
        TServicoSubstituto s("");
        // The address is copied out while the service still lives; the end of this block destroys
        // the service and frees its port.
        url = s.Url();
    }
    try {
        // The first item is 123, which would normally be found, so the failure happens on the very
        // first search. It has to end the whole send, since the items after it would meet the same
        // dead connection.
        EnviaOrdemCarrinho(TServicoAncora{url, "TOKEN", "12345678000190", pasta.path(), 5000}, 31, itens);
        ADD_FAILURE() << "enviou sem o serviço";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível acessar o serviço da Rede Âncora; nada foi enviado.\n"))
            << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains("Rede Âncora!")) << e.Mensagem().toStdString();   // the connection's own words
        // A service that cannot be reached must not be reported as a product the network does not
        // know.
        EXPECT_FALSE(e.Mensagem().contains("identificado")) << e.Mensagem().toStdString();
        EXPECT_FALSE(e.Mensagem().contains("CNA 999")) << "went on to the next item";
    }
    EXPECT_FALSE(OrdemEnviadaAncora(31));
}

TEST_F(CarrinhoAncoraDb, NadaIdentificadoOuErroDaOrdemNaoMarca) {
    {
        TServicoSubstituto s("");
        Responde(s, RespostaAncora("<Retorno/>", ""));
        try {
            // 555 is searched and gets an empty answer, and JUNTA has no CNA to search. With no
            // item left the send stops before the order call, which is why a single request is
            // counted below.
            EnviaOrdemCarrinho(Servico(s), 31, {{"555", "VELA", 1}, {"", "JUNTA", 1}});
            ADD_FAILURE() << "enviou sem item identificado";
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().startsWith("Nenhum item da ordem foi identificado pela Rede Âncora; nada foi enviado."));
            EXPECT_TRUE(e.Mensagem().contains("Nenhum resultado foi retornado!"));
        }
        EXPECT_EQ(s.Pedidos(), 1);   // no order call
    }
    {
        TServicoSubstituto s("");
        Responde(s, RespostaAncora("", "<Erros><Message>Condicao invalida</Message></Erros>"));
        try {
            // 123 is identified here, so the order call does take place and it is the network that
            // refuses it. The error is then about the order, not about an item.
            EnviaOrdemCarrinho(Servico(s), 31, itens);
            ADD_FAILURE() << "a recusa da rede passou como sucesso";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), "Não foi possível consultar web service Âncora!\nMensagem: Condicao invalida");
        }
    }
    // Both failures used order 31, so this one check covers the two blocks.
    EXPECT_FALSE(OrdemEnviadaAncora(31));
}

namespace {

// The simulated order's answer, read by position: the 2nd child the CNA, the 7th and 8th the
// quantities asked and served, the 9th the price.
QString Simulacao(const QList<std::tuple<QString, QString, QString, QString>>& itens) {
    // Seq and Cna take positions 1 and 2, A to D fill 3 to 6, and Q1, Q2 and P land on 7, 8 and 9.
    // The fillers must stay, because dropping one would shift the quantities and the price.
    QString r = "<Retorno><Cabecalho><Ok>S</Ok></Cabecalho><Itens>";
    int seq = 1;
    for (const auto& [cna, pedida, atendida, preco] : itens)
        r += QString("<Item><Seq>%1</Seq><Cna>%2</Cna><A/><B/><C/><D/><Q1>%3</Q1><Q2>%4</Q2><P>%5</P></Item>")
                 .arg(seq++)
                 .arg(cna, pedida, atendida, preco);
    return r + "</Itens></Retorno>";
}

// Adds four items to order 31 and an open quotation 5 that already holds a price of 77 and an
// offer of 70 for the first product. The tests read these two old values to tell a replaced
// quotation from an untouched one.
class ConsultaAncoraDb : public CarrinhoAncoraDb {
protected:
    void SetUp() override {
        CarrinhoAncoraDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (9, 'REDE ANCORA')");
        // One product for each outcome, in this order: priced, served short, without CNA, refused.
        const std::pair<const char*, const char*> produtos[] = {{"BP6ES", "123"}, {"BPR7", "124"}, {"W712", ""}, {"X1", "999"}};
        for (const auto& [ref, cna] : produtos) {
            const int p = NovoProduto(ref);
            ExecutaSQL("Update Produtos Set CNA = ? Where CodPro = ?", {QString(cna), p});
            // A quantity of 2.5 shows the difference between what is asked of the network, 2,5,
            // and what the quotation stores, the rounded 2.
            ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (31, ?, 2.5, 10)", {p});
            // Kept in the order of the list above, so cod[0] is BP6ES and cod[3] is X1.
            cod << p;
        }
        ExecutaSQL("Insert into CotacaoFornecedor (CodCotacao, CodPedCompra, CodFor, Status) values (5, 31, 9, 0)");
        ExecutaSQL("Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) values (5, ?, 1, 77)", {cod[0]});
        ExecutaSQL("Insert into CotacaoOferta (CodCotacao, CodPro, CodOferta, CodProFabr, Fabricante, Valor) "
                   "values (5, ?, 1, 'Y', 'Z', 70)", {cod[0]});
    }
    static void RespondeConsulta(TServicoSubstituto& s, const QString& simulacao) {
        s.DefineResponde([simulacao](const QByteArray& pedido) {
            // The price simulation uses the same service name as a real order; the request tells
            // them apart by its Simulacao field.
            if (pedido.contains("GerarOrdemCompra")) return RespostaAncora(simulacao, "");
            if (pedido.contains("&lt;CNA&gt;999&lt;")) return RespostaAncora("", "<Erros><Message>CNA bloqueado</Message></Erros>");
            // This answer has a description of its own, so the test can see it copied to the
            // order's item.
            if (pedido.contains("&lt;CNA&gt;124&lt;"))
                return RespostaAncora("<Retorno><Resultados><Produto><Descricao>CABO VELA</Descricao><EAN>7891234567888</EAN>"
                                      "</Produto></Resultados></Retorno>", "");
            return RespostaAncora(kAchado, "");
        });
    }
    // A null price also reads as 0 here, so 0 means no price.
    double Preco(int codPro) {
        return ValorSQL("Select Preco From CotacaoFornecedorProd Where CodCotacao = 5 and CodPro = ?", {codPro}).toDouble();
    }
    QList<int> cod;
};

}  // namespace

TEST_F(ConsultaAncoraDb, PrecosDaRedeSubstituemACotacaoDeUmaVez) {
    TServicoSubstituto s("");
    // BP6ES served whole at 12,34; BPR7 short; W712 without CNA; X1 refused by the network.
    RespondeConsulta(s, Simulacao({{"123", "2,5", "2,5", "1.012,34"}, {"124", "2,5", "1", "9,90"}}));
    const TResultadoConsultaAncora r = ConsultaPrecosAncora(Servico(s), 31, 5, "861");
    // The count covers the four items, including the one without CNA and the refused one.
    EXPECT_EQ(r.Itens, 4);
    EXPECT_EQ(r.SemCna, 1);
    EXPECT_EQ(r.Curtos, 1);
    EXPECT_EQ(r.Falhas, QStringList{"Não foi possível consultar produto com CNA 999! Mensagem: CNA bloqueado"});
    // The dot separates thousands and the comma decimals: 1.012,34 becomes 1012.34.
    EXPECT_DOUBLE_EQ(Preco(cod[0]), 1012.34);
    // Only 1 of the 2,5 asked was served, so the network's 9,90 is not taken as a price and the
    // item counts as short.
    EXPECT_DOUBLE_EQ(Preco(cod[1]), 0);
    EXPECT_DOUBLE_EQ(Preco(cod[2]), 0);
    EXPECT_DOUBLE_EQ(Preco(cod[3]), 0);
    EXPECT_EQ(ValorSQL("Select Qtd From CotacaoFornecedorProd Where CodCotacao = 5 and CodPro = ?", {cod[0]}).toInt(), 2);   // 2.5 to even
    EXPECT_EQ(Conta("Select Count(*) From CotacaoOferta"), 0);
    // The network's description is stored even for an item that got no price.
    EXPECT_EQ(ValorSQL("Select DescPro From PedidoDeCompraItens Where CodPedCompra = 31 and CodPro = ?", {cod[1]}).toString(), "CABO VELA");
    const QByteArray pedido = s.Pedido();
    // Two items were identified, so the numbering reaches 2. The quantity goes as 2,5 here, not
    // padded to two decimals as in the cart.
    for (const char* parte : {"&lt;Simulacao&gt;S&lt;", "&lt;NumeroOCLojista&gt;31&lt;", "&lt;Sequencia&gt;2&lt;",
                              "&lt;PermiteProdutoSubstituto&gt;S&lt;", "&lt;Quantidade&gt;2,5&lt;"})
        EXPECT_TRUE(pedido.contains(parte)) << parte;
}

TEST_F(ConsultaAncoraDb, RespostaRuimOuCotacaoFechadaNaoTocaNaCotacao) {
    // Each case fails for one reason: a price that is not a number, a document that declares an
    // entity, and a closed quotation with an otherwise good answer.
    const struct {
        QString simulacao;
        bool fecha;
        const char* inicio;
    } casos[] = {
        {Simulacao({{"123", "2,5", "2,5", "doze"}}), false, "Resposta inválida da Rede Âncora: valor não numérico"},
        {"<!DOCTYPE x [<!ENTITY e 'y'>]><Retorno>&e;</Retorno>", false, "Resposta inválida da Rede Âncora"},
        {Simulacao({{"123", "2,5", "2,5", "12,34"}}), true, "Não é possível consultar Cotação finalizada!"},
    };
    for (const auto& c : casos) {
        TServicoSubstituto s("");
        RespondeConsulta(s, c.simulacao);
        // The quotation is not reopened afterwards, so the closing case has to stay last.
        if (c.fecha) ExecutaSQL("Update CotacaoFornecedor Set Status = 1 Where CodCotacao = 5");
        try {
            ConsultaPrecosAncora(Servico(s), 31, 5, "861");
            ADD_FAILURE() << c.inicio;
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().startsWith(c.inicio)) << e.Mensagem().toStdString();
        }
        // The old price and the old offer must both survive, which shows that the answer is
        // refused before anything is replaced.
        EXPECT_DOUBLE_EQ(Preco(cod[0]), 77) << c.inicio;
        EXPECT_EQ(Conta("Select Count(*) From CotacaoOferta"), 1) << c.inicio;
    }
}
