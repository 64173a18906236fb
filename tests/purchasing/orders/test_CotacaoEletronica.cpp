// Electronic quotations: publication checks and numbers, closing and reopening, the e-mail text, the
// comparison of the answers (winners, price changes, top 3, offers) and the orders generated from
// the winners, all or nothing.
#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "purchasing/orders/CotacaoEletronica.h"
#include "purchasing/orders/PedidosCompra.h"

#include "support/BancoTeste.h"
#include "support/ServidorTls.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::compras;

TEST(EmailCotacao, AssuntoCorpoEPrimeiroEndereco) {
    // The subject joins the quotation number and the shop's name; the body is a list of lines in
    // which a single space stands for a blank line.
    const TEmailCotacao e = MontaEmailCotacao(58, "ENTREGA URGENTE", "AUTO PECAS MODELO", "https://x/Lumetra.exe");
    EXPECT_EQ(e.Assunto, "COTACAO 58 - AUTO PECAS MODELO");
    EXPECT_EQ(e.Corpo, (QStringList{" ", "Segue cotacao eletrônica número 58", " ", "Observação: ENTREGA URGENTE", " ",
                                    "Para acessar essa cotação, baixe o aplicativo no endereço abaixo:", "https://x/Lumetra.exe",
                                    "Após a instalação, siga o tutorial de configuração.", " ", "Atenciosamente,", " ",
                                    "AUTO PECAS MODELO", " ", " ",
                                    "Mensagem automática gerada pelo sistema. Favor não responder."}));
    // A blank note leaves out its line and the blank after it.
    EXPECT_FALSE(MontaEmailCotacao(58, "  ", "X", "u").Corpo.join('|').contains("Observação"));
    // The full text above has 15 lines; without the note and the blank after it, 13 remain.
    EXPECT_EQ(MontaEmailCotacao(58, "", "X", "u").Corpo.size(), 13);
    // Either separator ends the first address, spaces around it are trimmed, and an empty list
    // gives an empty address.
    const std::pair<const char*, const char*> enderecos[] = {
        {"a@x.com; b@x.com", "a@x.com"}, {"a@x.com,b@x.com", "a@x.com"}, {" a@x.com ", "a@x.com"}, {"", ""}};
    for (const auto& [lista, primeiro] : enderecos) EXPECT_EQ(PrimeiroEmail(lista), primeiro) << lista;
}

TEST(ValidaFornecedores, UmaMensagemPorFalhaEDadosDeEmail) {
    TConfigEmail ok;
    ok.ServSmtp = "smtp.x";
    ok.EmailServ = "loja@x";
    ok.PortServ = 587;
    ok.Senha = "s";
    // SUL is complete and each of the others has one fault: no password, no e-mail, and code 4,
    // which is passed below as already published.
    std::vector<TFornecedorPublicar> f = {{1, "SUL", "a@x", true}, {2, "NORTE", "b@x", false}, {3, "LESTE", "", true},
                                          {4, "OESTE", "c@x", true}};
    // The check goes through the whole list and collects the messages in supplier order instead of
    // stopping at the first fault.
    EXPECT_EQ(ValidaFornecedores(f, {4}, ok),
              (QStringList{"Senha do fornecedor NORTE não está definida!", "Email do fornecedor LESTE não está cadastrado!",
                           "Fornecedor OESTE já está inserido na lista!"}));
    // An empty result is the permission to publish.
    EXPECT_TRUE(ValidaFornecedores({f[0]}, {}, ok).isEmpty());
    // Missing mail settings are a fault of the shop, so they are refused even when the supplier
    // itself is complete.
    TConfigEmail semSenha = ok;
    semSenha.Senha.clear();
    EXPECT_EQ(ValidaFornecedores({f[0]}, {}, semSenha), QStringList{"Dados para envio de email não cadastrado!"});
}

TEST(Top3, DesviosContraUltimoCustoEPrimeiroPreco) {
    TItemComparativo i;
    i.CodPro = 1;
    i.Precus = 10;
    auto resp = [](int codFor, const char* nome, double p) {
        TRespostaCotacao r;
        r.CodFor = codFor;
        r.NomeFor = nome;
        // Both price fields get the same value, so the result does not hang on which of them is
        // read.
        r.Preco = r.PrecoAux = p;
        return r;
    };
    // Given with the dearer answer first, so A can only come first if the prices are sorted.
    i.Respostas = {resp(2, "B", 12.1), resp(1, "A", 11)};
    const auto l = Top3({i});
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].Forn[0], "A");
    // The first deviation is measured against the last cost: 11 over 10 is 10%.
    EXPECT_NEAR(*l[0].Desvio[0], 10, 1e-9);
    // The second is measured against the first price, not the cost: 12.1 over 11 is 10%. Against
    // the cost it would be 21%.
    EXPECT_NEAR(*l[0].Desvio[1], 10, 1e-9);
    EXPECT_FALSE(l[0].Desvio[2]);
    EXPECT_EQ(ItensCotadosTop3(l), 1);
    // Without a last cost no deviation; without answers the item is not counted.
    TItemComparativo semCusto = i;
    semCusto.Precus = 0;
    TItemComparativo semResposta;
    const auto m = Top3({semCusto, semResposta});
    EXPECT_FALSE(m[0].Desvio[0]);
    // The second deviation is missing too, although it could be worked out from the first price,
    // 11.
    EXPECT_FALSE(m[0].Desvio[1]);
    EXPECT_EQ(ItensCotadosTop3(m), 1);
}

namespace {

// Fixture with suppliers 10, 11 and 12 in one group and a purchase order of three products, 2
// units each at a cost of 10. The suppliers have a password and two e-mail addresses, so a test
// makes one incomplete by clearing a field.
class CotacaoEletronicaDb : public orvteste::CompraDb {
protected:
    void SetUp() override {
        CompraDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into FornecGrupoCotacao (CodGrupoCotacao, DescGrupoCotacao) values (1, 'FREIOS')");
        const char* nomes[] = {"SUL", "NORTE", "LESTE"};
        for (int k = 0; k < 3; ++k)
            ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EMail, Senha, CodGrupoCotacao) values (?, ?, ?, 'x', 1)",
                       {10 + k, nomes[k], QString("f%1@x.com; outro@x.com").arg(k)});
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'JOAO', 'S', 0)");
        p1 = NovoProduto("BP6ES");
        p2 = NovoProduto("BPR7");
        p3 = NovoProduto("W712");
        pedido = CriaPedidoCompra(QDate(2026, 12, 17));
        for (int p : {p1, p2, p3})
            ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus, DescPro) values (?, ?, 2, 10, 'X')",
                       {pedido, p});
    }
    // Writes the answer straight to the table, as a supplier would send it, so the database's own
    // rules apply to it.
    void Responde(int codCotacao, int codPro, double preco, const QString& obs = QString()) {
        ExecutaSQL("Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco, Observacao) values (?, ?, 2, ?, ?)",
                   {codCotacao, codPro, preco, obs});
    }
    // Gives the message of the refusal, or an empty text when the call went through. Only EOrvalis
    // is caught; another kind of exception would still fail the test.
    static std::string Erro(const std::function<void()>& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem().toStdString();
        }
        return "";
    }
    int p1 = 0, p2 = 0, p3 = 0, pedido = 0;
};

}  // namespace

TEST_F(CotacaoEletronicaDb, PublicacaoDoGrupoNumerosConsecutivosEFechamento) {
    // The group's second supplier has no password: nobody of the group is published.
    ExecutaSQL("Update Fornecedores Set Senha = Null Where CodFor = 11");
    // The list is a copy of the suppliers as stored now, which is why it is loaded again once the
    // password is set.
    auto f = FornecedoresParaPublicar(0, 1);
    ASSERT_EQ(f.size(), 3u);
    TConfigEmail email;
    email.ServSmtp = "s";
    email.EmailServ = "e";
    email.Senha = "p";
    EXPECT_EQ(ValidaFornecedores(f, {}, email), QStringList{"Senha do fornecedor NORTE não está definida!"});
    ExecutaSQL("Update Fornecedores Set Senha = 'y' Where CodFor = 11");
    f = FornecedoresParaPublicar(0, 1);
    EXPECT_TRUE(ValidaFornecedores(f, {}, email).isEmpty());

    // Another order's quotation already took number 1.
    const int outro = CriaPedidoCompra(QDate(2026, 12, 17));
    // Quotation numbers run across orders: this one takes 1, and the three suppliers of the next
    // order get 2, 3 and 4.
    EXPECT_EQ(PublicaCotacao(outro, {10}), std::vector<int>{1});
    EXPECT_EQ(PublicaCotacao(pedido, {10, 11, 12}), (std::vector<int>{2, 3, 4}));
    const auto pub = Publicados(pedido);
    ASSERT_EQ(pub.size(), 3u);
    EXPECT_EQ(pub[1].Nome, "NORTE");
    EXPECT_EQ(pub[1].Status, 0);
    // Publishing the same supplier again is refused by the unique key, in Portuguese, nothing written.
    EXPECT_EQ(Erro([&] { PublicaCotacao(pedido, {12}); }), "Fornecedor já incluído na cotação eletrônica deste pedido!");

    // The result is the number of quotations that changed state, here one for each supplier.
    EXPECT_EQ(FinalizaCotacao(pedido), 3);
    EXPECT_EQ(FinalizaCotacao(pedido), 0);   // already closed: nothing changes
    EXPECT_TRUE(CotacaoFinalizada(pedido));
    // The stored state refuses a publication whatever the window showed, and the database refuses answers.
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (20, 'NOVO')");
    // Supplier 20 is new to this order, so only the closed state can be the reason for the
    // refusal.
    EXPECT_EQ(Erro([&] { PublicaCotacao(pedido, {20}); }), kMsgCotacaoFinalizada.toStdString());
    EXPECT_EQ(Erro([&] { Responde(2, p1, 9); }), "Cotação ja foi encerrada!");
    EXPECT_EQ(ReabreCotacao(pedido), 3);
    EXPECT_EQ(ReabreCotacao(pedido), 0);
    // The same answer that was refused while closed is accepted after reopening.
    Responde(2, p1, 9);
    // Still three: neither refused publication left a row behind.
    EXPECT_EQ(Conta("Select Count(*) From CotacaoFornecedor Where CodPedCompra = ?", {pedido}), 3);
}

TEST_F(CotacaoEletronicaDb, VencedoresPrecosOfertasEOrdensGeradas) {
    const auto n = PublicaCotacao(pedido, {10, 11, 12});   // 1 SUL, 2 NORTE, 3 LESTE
    Responde(1, p1, 1234.5);
    Responde(2, p1, 1234.5);   // a tie: the first listed wins
    Responde(3, p1, 1300);
    Responde(1, p2, 50);
    Responde(2, p2, 40, "ENTREGA EM 2 DIAS");
    Responde(3, p2, 0);        // not priced: left out
    Responde(3, p3, 7);
    // The items come in the order they were put in the purchase order, so 0, 1 and 2 are BP6ES,
    // BPR7 and W712 throughout this test.
    auto itens = CarregaComparativo(pedido);
    ASSERT_EQ(itens.size(), 3u);
    EXPECT_EQ(itens[0].Respostas.size(), 3u);
    EXPECT_EQ(itens[0].NomeVenc, "SUL");
    EXPECT_EQ(itens[1].NomeVenc, "NORTE");
    EXPECT_EQ(itens[1].Respostas.size(), 2u);

    // F2: SUL wins BPR7 although NORTE is cheaper; F5 lowers LESTE's BP6ES price: the shown winner
    // follows the cheapest while no winner is stored for that item.
    EXPECT_TRUE(DefineVencedor(pedido, p2, 10));
    EXPECT_TRUE(AlteraPrecoResposta(3, p1, 1000));
    itens = CarregaComparativo(pedido);
    EXPECT_EQ(itens[0].NomeVenc, "LESTE");
    // A stored winner holds against a cheaper answer: SUL at 50 stays ahead of NORTE at 40.
    EXPECT_EQ(itens[1].NomeVenc, "SUL");
    EXPECT_DOUBLE_EQ(itens[1].PrecoVenc, 50);

    // An offer accepted prices its answer; dropped, the answer is no longer priced.
    ExecutaSQL("Insert into CotacaoOferta (CodCotacao, CodPro, CodOferta, CodProFabr, Fabricante, Valor) "
               "values (1, ?, 1, 'BP6ES-X', 'NGK', 990)", {p1});
    const auto ofertas = OfertasPedido(pedido);
    ASSERT_EQ(ofertas.size(), 1u);
    // The offer's value replaces the price of SUL's answer. At 990 it beats LESTE's 1000, so SUL
    // wins the item again.
    EXPECT_TRUE(AceitaOferta(ofertas[0]));
    EXPECT_EQ(ValorSQL("Select Observacao From CotacaoFornecedorProd Where CodCotacao = 1 and CodPro = ?", {p1}).toString(),
              "PRODUTO OFERTADO-BP6ES-X-NGK");
    EXPECT_EQ(CarregaComparativo(pedido)[0].NomeVenc, "SUL");
    // The answer loses its price along with the offer, which leaves two answers for the item and
    // LESTE the cheapest. The second call finds nothing to drop.
    EXPECT_TRUE(ExcluiOferta(1, p1));
    EXPECT_FALSE(ExcluiOferta(1, p1));
    EXPECT_EQ(CarregaComparativo(pedido)[0].Respostas.size(), 2u);

    // W712 dropped after its winner was set is not ordered.
    EXPECT_TRUE(DefineVencedor(pedido, p3, 12));
    EXPECT_TRUE(RetiraItemCotacao(pedido, p3));
    // An item taken out of the quotation no longer accepts a winner.
    EXPECT_FALSE(DefineVencedor(pedido, p3, 12));

    // One order is made for each winning supplier. NORTE wins nothing and gets none.
    const auto ordens = GeraOrdensCompra(pedido, 1);
    ASSERT_EQ(ordens.size(), 2u);   // SUL (BPR7) and LESTE (BP6ES)
    const auto geradas = OrdensGeradas(pedido);
    ASSERT_EQ(geradas.size(), 2u);
    EXPECT_EQ(geradas[0].NomeFor, "SUL");
    EXPECT_EQ(geradas[0].Itens, 1);
    // 2 units of BPR7 at SUL's 50; for LESTE below, 2 units of BP6ES at 1000.
    EXPECT_DOUBLE_EQ(geradas[0].Total, 100);
    EXPECT_EQ(geradas[1].NomeFor, "LESTE");
    EXPECT_DOUBLE_EQ(geradas[1].Total, 2000);
    EXPECT_EQ(ValorSQL("Select OrdemCompra || CodVen From PedidoDeCompra Where CodPedCompra = ?", {ordens[0]}).toString(), "S1");
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompraItens Where CodPro = ? and CodPedCompra <> ?", {p3, pedido}), 0);
    // No winner was ever set by hand for BP6ES. Generating the orders stores the cheapest supplier
    // as the winner on the original item.
    EXPECT_EQ(ValorSQL("Select CodForVenc From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = ?", {pedido, p1}).toInt(), 12);
    EXPECT_EQ(Erro([&] { GeraOrdensCompra(pedido, 1); }), kMsgOrdensJaGeradas.toStdString());
    // The buyer is checked first: the orders already exist, yet this message is the one that comes
    // back.
    EXPECT_EQ(Erro([&] { GeraOrdensCompra(pedido, 0); }), "Comprador deve ser informado!");
}

TEST_F(CotacaoEletronicaDb, GeracaoQueFalhaNoSegundoFornecedorNaoDeixaOrdem) {
    PublicaCotacao(pedido, {10, 11});
    Responde(1, p1, 10);
    Responde(2, p2, 20);
    ExecutaSQL("Create Exception Teste_Falha 'falha no meio'");
    // The trigger refuses the order of supplier 11 only, so the failure comes when the order for
    // supplier 10 may already have been inserted.
    ExecutaSQL("Create Trigger Teste_Falha For PedidoDeCompra Before Insert As Begin "
               "If (New.CodFor = 11) Then Exception Teste_Falha; End");
    EXPECT_NE(Erro([&] { GeraOrdensCompra(pedido, 1); }), "");
    // Generated orders point back to their purchase order through CodPedRel, so 0 means that the
    // first order was undone as well.
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompra Where CodPedRel = ?", {pedido}), 0);
    // The winners are stored in the same transaction and must vanish with the orders; left behind,
    // they would look like choices made by the user.
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompraItens Where CodForVenc is not null"), 0);
    ExecutaSQL("Drop Trigger Teste_Falha");
    // The same call works once the trigger is gone, so the failed attempt left nothing that blocks
    // a new one.
    EXPECT_EQ(GeraOrdensCompra(pedido, 1).size(), 2u);
}

TEST_F(CotacaoEletronicaDb, DuasPublicacoesAoMesmoTempoTomamNumerosDiferentes) {
    // Another workstation publishes another order and holds quotation number 1 uncommitted.
    const int outroPedido = CriaPedidoCompra(QDate(2026, 12, 17));
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // With the transaction opened here, the publication through this connection stays uncommitted
    // until the race below lets it go.
    IniciaTransacao(outra);
    EXPECT_EQ(PublicaCotacao(outroPedido, {10}, outra), std::vector<int>{1});
    std::vector<int> numeros;
    const int ped = pedido;
    // The call in the race must use the connection it is handed. Through `outra` it would be
    // inside the transaction it is meant to wait for.
    const QString erro = CorridaComOutraEstacao(outra, "CotacaoFornecedor", [&](QSqlDatabase db) {
        numeros = PublicaCotacao(ped, {11, 12}, db);
    });
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // Number 1 belongs to the other workstation, so these two have to continue from it instead of
    // reading an empty table and starting at 1 again.
    EXPECT_EQ(numeros, (std::vector<int>{2, 3}));
    EXPECT_EQ(Conta("Select Count(*) From CotacaoFornecedor"), 3);
}

TEST_F(CotacaoEletronicaDb, DuasGeracoesAoMesmoTempoGeramUmaVez) {
    PublicaCotacao(pedido, {10, 11});
    // Each product has a single answer, so suppliers 10 and 11 win one item each and two orders
    // are expected.
    Responde(1, p1, 1234.5);
    Responde(2, p2, 20);
    // The first workstation generated and has not committed yet; the second waits for it, then
    // finds its orders.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    IniciaTransacao(outra);
    EXPECT_EQ(GeraOrdensCompra(pedido, 1, outra).size(), 2u);
    const int ped = pedido;
    const QString erro = CorridaComOutraEstacao(outra, "PedidoDeCompra", [&](QSqlDatabase db) { GeraOrdensCompra(ped, 1, db); });
    EXPECT_EQ(erro, kMsgOrdensJaGeradas);
    // Two and not four: the second workstation added no order, and the count below shows that it
    // added no item either.
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompra Where CodPedRel = ?", {pedido}), 2);
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompraItens I Join PedidoDeCompra P on P.CodPedCompra = I.CodPedCompra "
                    "Where P.CodPedRel = ?", {pedido}),
              2);
}

TEST_F(CotacaoEletronicaDb, PedidoExcluidoPorOutraEstacaoNadaGrava) {
    // The purchase order loaded here and deleted at another workstation before the key.
    const int outro = CriaPedidoCompra(QDate(2026, 12, 17));
    ExecutaSQL("Delete From PedidoDeCompra Where CodPedCompra = ?", {outro});
    const std::string msg = "Pedido de compra não encontrado! Pode ter sido excluído por outro usuário.";
    // The suppliers and the buyer given here are valid, so the refusal can only come from the
    // missing order.
    EXPECT_EQ(Erro([&] { PublicaCotacao(outro, {10, 11}); }), msg);
    EXPECT_EQ(Erro([&] { GeraOrdensCompra(outro, 1); }), msg);
    EXPECT_EQ(Conta("Select Count(*) From CotacaoFornecedor"), 0);
    // The fixture's own purchase order does not carry the S mark, so this counts generated orders
    // alone.
    EXPECT_EQ(Conta("Select Count(*) From PedidoDeCompra Where OrdemCompra = 'S'"), 0);
}

TEST_F(CotacaoEletronicaDb, EmailParaCadaFornecedorDoGrupoNoPrimeiroEndereco) {
    QTemporaryDir caixa;
    orvteste::TCertificadosTeste certificados;   // the password goes only inside TLS
    ASSERT_TRUE(certificados.Prontos());
    QProcess servidor;
    servidor.setProgram(QStringLiteral("python3"));
    servidor.setArguments({orvteste::DirTestes() + QStringLiteral("/finance/servidor_smtp.py"), caixa.path(), certificados.Certificado(),
                           certificados.Chave()});
    servidor.start();
    ASSERT_TRUE(servidor.waitForStarted(30000));
    // The server prints its port as its first line. The output may arrive in pieces, so reading
    // goes on until the line is complete. If it never comes, the port stays 0 and the check below
    // stops the test.
    QByteArray linha;
    while (!linha.contains('\n') && servidor.waitForReadyRead(30000)) linha += servidor.readAllStandardOutput();
    TConfigEmail c;
    c.ServSmtp = "127.0.0.1";
    c.EmailServ = "loja@pecas.com.br";
    c.PortServ = linha.trimmed().toInt();
    c.Senha = "segredo";
    c.TLS = true;
    // The server's certificate comes from the test's own authority, which the client has to be
    // given in order to verify it.
    c.CertificadoCA = certificados.CertificadoCA();
    ASSERT_GT(c.PortServ, 0);
    auto f = FornecedoresParaPublicar(0, 1);
    f[2].Email.clear();   // no address: named as not sent
    // The result names the suppliers that got no e-mail, so one without an address does not stop
    // the others.
    EXPECT_EQ(EnviaEmailsCotacao(c, f, pedido, "", "AUTO PECAS"), QStringList{"LESTE"});
    for (int k : {1, 2}) {
        QFile m(caixa.filePath(QString("msg%1.eml").arg(k)));
        ASSERT_TRUE(m.open(QIODevice::ReadOnly)) << k;
        const QByteArray t = m.readAll();
        // The server saves the recipient, a blank line and then the message. Message 1 belongs to
        // the first supplier, f0, hence k - 1.
        EXPECT_TRUE(t.startsWith(QString("f%1@x.com\n\n").arg(k - 1).toUtf8())) << t.left(80).toStdString();
        EXPECT_TRUE(t.contains(QString("COTACAO %1 - AUTO PECAS").arg(pedido).toUtf8()));
        EXPECT_FALSE(t.contains("outro@x.com"));
    }
    EXPECT_FALSE(QFile::exists(caixa.filePath("msg3.eml")));
    // Closing its input asks the server to end; it is killed only if it is still running after ten
    // seconds.
    servidor.closeWriteChannel();
    if (!servidor.waitForFinished(10000)) {
        servidor.kill();
        servidor.waitForFinished(10000);
    }
    // The server gone: every supplier named.
    c.PortServ = 1;
    // This supplier has an address and was served a moment ago, so it is named only because the
    // connection fails. The failure comes back as a result, not as an exception.
    EXPECT_EQ(EnviaEmailsCotacao(c, {f[0]}, pedido, "", "AUTO PECAS").size(), 1);
}
