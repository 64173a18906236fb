/*
 * Checks the client for the Rede Âncora parts service: it builds escaped XML documents, wraps them
 * in a SOAP envelope, posts them over HTTP, reads the answer and turns it into products, messages
 * or exceptions. The HTTP tests run against a local substitute server that returns canned answers
 * and keeps the request it received, so both directions can be checked. Later tests cover what
 * follows a look-up: batching several codes, writing NCM and EAN to the product table, working
 * files on disk and the filter that picks products. The database tests share a fixture whose rows
 * set what can be accepted or refused.
 */
#include "catalog/RedeAncora.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "support/BancoTeste.h"
#include "support/ServicoSubstituto.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {
using orvteste::TServicoSubstituto;

QByteArray Resposta(const QString& resultado, const QString& erros) { return orvteste::RespostaAncora(resultado, erros); }
// The tag names mix upper and lower case, and this one says ean where Produto() below writes EAN.
// Both are expected to be read, so matching that tag by exact case would break one group of tests.
const QString kAchado = QString::fromUtf8(
    "<Retorno><Resultados><Produto><Cna>123</Cna><Descricao>VELA IGNIÇÃO</Descricao><ean>7891234567895</ean>"
    "<NCM>8511.10.00</NCM><PRECO>12.34</PRECO><Estoque>15</Estoque></Produto></Resultados></Retorno>");
}  // namespace

TEST(RedeAncora, DocumentosComTextoEscapado) {
    // The token holds markup characters, so the expected text shows them escaped. In the expected
    // literal the letter e is written \x65 because a hex escape takes in the hex digits after it:
    // \xb5es would be read as \xb5e followed by s.
    const QByteArray id = DocumentoIdentificacao("tok<&>", QString::fromUtf8("CondiçõesPagamento"), "1.5.0");
    EXPECT_TRUE(id.contains("<Identification xmlns=\"RedeAncoraServices\"><Security><Token>tok&lt;&amp;&gt;</Token></Security>"
                            "<Service><Name>Condi\xc3\xa7\xc3\xb5\x65sPagamento</Name><Version>1.5.0</Version></Service></Identification>"))
        << id.constData();
    // The code tries to close its own element and open another. It must come out as text inside
    // one CNA element, otherwise a product code could change the structure of the filter.
    const QByteArray crit = CriterioBuscarProdutos("12345678000190", "CNA</CNA><X>");
    EXPECT_TRUE(crit.contains("<Filtros><CNPJ>12345678000190</CNPJ><Itens><ItensItem><CNA>CNA&lt;/CNA&gt;&lt;X&gt;</CNA>"));
    // The false flag becomes Simulacao N. Items are numbered from 1 by position, so code 124 gets
    // Sequencia 2, and its missing EAN still produces an empty element instead of being left out.
    const QByteArray oc = CriterioOrdemCompra("1", "1", "861", false, {{"123", "789", "VELA", "2,00"}, {"124", "", "CABO", "1"}});
    EXPECT_TRUE(oc.contains("<Simulacao>N</Simulacao><DesconsiderarSemEstoque>N</DesconsiderarSemEstoque>"));
    EXPECT_TRUE(oc.contains("<Item><Sequencia>2</Sequencia><ProdutoCNA>124</ProdutoCNA><ProdutoEAN></ProdutoEAN>"
                            "<PermiteProdutoSubstituto>N</PermiteProdutoSubstituto>"));
    // The two documents travel as text inside the envelope, so their markup is escaped once more
    // and <CNA> reaches the wire as &lt;CNA&gt;. That is why the tests that inspect a received
    // request search for the escaped form, while those that inspect a built criterion search for
    // plain tags.
    const QByteArray env = EnvelopeAncora(id, crit);
    EXPECT_TRUE(env.contains("<Execute xmlns=\"RedeAncoraServices\"><Identification>&lt;?xml"));
}

TEST(RedeAncora, RespostasLidasERecusadas) {
    const TRespostaAncora r = LeRespostaAncora(Resposta(kAchado, ""));
    EXPECT_TRUE(r.Erros.isEmpty());
    const TProdutoAncora p = LeProdutoAncora(r.Resultado);
    EXPECT_TRUE(p.Achou);
    EXPECT_EQ(p.Descricao, QString("VELA IGNICAO"));  // accents removed from the answer
    EXPECT_EQ(p.Ean, QString("7891234567895"));
    EXPECT_EQ(p.Ncm, QString("8511.10.00"));
    EXPECT_DOUBLE_EQ(p.Preco, 12.34);
    EXPECT_EQ(p.Estoque, QString("15"));
    // A well-formed answer without a product is a normal result with Achou false, not an
    // exception. Exceptions are kept for documents that cannot be accepted.
    EXPECT_FALSE(LeProdutoAncora("<Retorno><Nada/></Retorno>").Achou);
    // The message sits under Erros and Erro here, directly under Erros in a later test, and with
    // no wrapper at all in others. The reader has to find it in each of these shapes.
    EXPECT_EQ(MensagemErroAncora("<Erros><Erro><Message>Token expirado</Message></Erro></Erros>"), QString("Token expirado"));
    // Entities, DTDs and broken documents are refused whole.
    const QByteArray entidade = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                "<ExecuteResponse><Result>&x;</Result></ExecuteResponse></soap:Body></soap:Envelope>";
    // Three different reasons to refuse: a DTD that declares an external entity, a document cut
    // short, and markup that is no SOAP envelope.
    for (const QByteArray& ruim : {entidade, QByteArray("<soap:Envelope><nao fecha"), QByteArray("<html>erro</html>")})
        EXPECT_THROW(LeRespostaAncora(ruim), EOrvalis) << ruim.constData();
    // The result is a second XML document carried inside the first, so it is parsed separately and
    // has to apply its own refusal of entities and DTDs.
    EXPECT_THROW(LeProdutoAncora("<Resultados><x>&x;</x><!DOCTYPE a>"), EOrvalis);
}

// NCM is judged by form alone, eight digits, while EAN also needs a correct check digit. For
// 7891234567895 the weights 1 and 3 give 36 + 3 * 33 = 135, so the last digit must be 5 and the
// variant ending in 4 fails. Lengths 8, 12, 13 and 14 are accepted for EAN. 96385074 passes both
// tests, whereas 85111000 fails as an EAN because its first seven digits call for a final 4.
TEST(RedeAncora, NcmEEanConferidos) {
    struct Caso {
        const char* v;
        bool ncm, ean;
    } casos[] = {{"85111000", true, false},   {"8511100", false, false},   {"8511100a", false, false},
                 {"7891234567895", false, true}, {"7891234567894", false, false}, {"96385074", true, true},
                 {"012345678905", false, true}, {"17891234567892", false, true}, {"", false, false}};
    for (const Caso& c : casos) {
        EXPECT_EQ(NcmValido(c.v), c.ncm) << c.v;
        EXPECT_EQ(EanValido(c.v), c.ean) << c.v;
    }
}

TEST(RedeAncora, TokenLidoSoDoArquivo) {
    QTemporaryDir pasta;
    try {
        TokenAncora(pasta.path());
        // FAIL() records the failure and returns from the test, so reaching this line cannot be
        // mistaken for the expected exception.
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Não foi possível encontrar o arquivo do Token!"));
    }
    QDir(pasta.path()).mkpath("tokengenerator");
    QFile f(pasta.filePath("tokengenerator/ARATokenGenerator.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Two lines are written and only the first may come back, without its line break; a stray
    // newline would otherwise end up inside the Token element.
    f.write("ABC123\nsegunda linha\n");
    f.close();
    EXPECT_EQ(TokenAncora(pasta.path()), QString("ABC123"));
}

TEST(RedeAncora, ServicoSubstitutoAchadoErroMalformadoETempo) {
    {
        TServicoSubstituto s(Resposta(kAchado, ""));
        const QByteArray env = EnvelopeAncora(DocumentoIdentificacao("T", "BuscarProdutos", "1.5.0"), CriterioBuscarProdutos("1", "123"));
        const TRespostaAncora r = LeRespostaAncora(ChamaAncora(s.Url(), env, 10000));
        EXPECT_TRUE(LeProdutoAncora(r.Resultado).Achou);
        EXPECT_TRUE(s.Pedido().contains("SOAPAction: \"RedeAncoraServicesaction/AWSREDEANCORASERVICE.Execute\""));
        EXPECT_TRUE(s.Pedido().startsWith("POST /producao/awsredeancoraservice.aspx"));
    }
    {
        // A refusal by the service arrives as a valid envelope with text in the errors part.
        // ChamaAncora and LeRespostaAncora therefore do not throw here, and the caller has to look
        // at Erros itself.
        TServicoSubstituto s(Resposta("", "<Erros><Message>CNA inexistente</Message></Erros>"));
        const TRespostaAncora r = LeRespostaAncora(ChamaAncora(s.Url(), "<x/>", 10000));
        EXPECT_EQ(MensagemErroAncora(r.Erros), QString("CNA inexistente"));
    }
    {
        TServicoSubstituto s("<soap:Envelope><quebrado");
        EXPECT_THROW(LeRespostaAncora(ChamaAncora(s.Url(), "<x/>", 10000)), EOrvalis);
    }
    {
        // The limit is in milliseconds. This call is expected to give up after 300 of them with a
        // message of its own, distinct from the errors the service reports.
        TServicoSubstituto s("", true);
        try {
            ChamaAncora(s.Url(), "<x/>", 300);
            FAIL();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Falha de comunicação com a Rede Âncora: tempo esgotado!"));
        }
    }
    // An address with the file scheme must be refused, so a wrong setting cannot make the client
    // read a local file as if it were an answer.
    EXPECT_THROW(ChamaAncora("file:///etc/passwd", "<x/>", 1000), EOrvalis);
}

TEST(RedeAncora, ConsultaECarrinhoComAsMensagensDaJanela) {
    {
        TServicoSubstituto s(Resposta(kAchado, ""));
        EXPECT_DOUBLE_EQ(ConsultaProdutoAncora(s.Url(), "T", "1", "123", 10000).Preco, 12.34);
        EXPECT_TRUE(s.Pedido().contains("&lt;CNA&gt;123&lt;/CNA&gt;"));
    }
    // The two failures have different texts. An error reported by the service puts its message
    // after "!" and a line break; an empty result has no "!" and a blank line before the
    // explanation. The comparison is exact, so punctuation and line breaks are part of the
    // contract.
    struct Caso {
        QByteArray resposta;
        const char* msg;
    } casos[] = {
        {Resposta("", "<Message>Token invalido</Message>"), "Não foi possível consultar produto com CNA 9!\nMensagem: Token invalido"},
        {Resposta("<Retorno/>", ""), "Não foi possível consultar produto com CNA 9\n\nNenhum resultado foi retornado!"},
    };
    for (const Caso& c : casos) {
        TServicoSubstituto s(c.resposta);
        try {
            ConsultaProdutoAncora(s.Url(), "T", "1", "9", 10000);
            // ADD_FAILURE() lets the loop go on to the remaining case, where FAIL() would leave
            // the test.
            ADD_FAILURE() << c.msg;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.msg));
        }
    }
    {
        // For the cart, an answer with neither result nor errors counts as success, unlike a
        // look-up, which needs a product in the answer.
        TServicoSubstituto s(Resposta("", ""));
        EXPECT_NO_THROW(AdicionaCarrinhoAncora(s.Url(), "T", "1", {"123", "789", "VELA", "2,00"}, 10000));
        // The caller passes no payment condition, yet 861 is in the request, so the cart function
        // supplies it.
        EXPECT_TRUE(s.Pedido().contains("&lt;NumeroOCLojista&gt;1&lt;/NumeroOCLojista&gt;&lt;CondicaoPagamentoCodigo&gt;861"));
    }
    {
        TServicoSubstituto s(Resposta("", "<Message>Sem saldo</Message>"));
        try {
            AdicionaCarrinhoAncora(s.Url(), "T", "1", {"123", "789", "VELA", "2,00"}, 10000);
            FAIL();
        } catch (const EOrvalis& e) {
            // This text separates its two parts with a carriage return, not the line feed used by
            // the look-up messages.
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Não foi possível consultar web service Âncora!\rMensagem: Sem saldo"));
        }
    }
}

// Gives each database test four products of one manufacturer, all with the unclassified NCM
// 00000000. Only product 4 has a barcode, which makes it the holder that a duplicate EAN collides
// with; the others start with null. Two classifications are registered, 00000000 and 85111000, so
// a well-formed NCM such as 84099190 can still be refused as unknown.
class RedeAncoraDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp returns only from that function. Without this test the
        // inserts would still run after the base had decided to skip.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal, DescClass) values (1, '00000000', 'SEM CLASSIFICACAO')");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal, DescClass) values (2, '85111000', 'VELAS DE IGNICAO')");
        for (int c : {1, 2, 3, 4})
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, CodFiscal, CodBarras) "
                       "values (?, 1, ?, 1, 'PC', '00000000', ?)",
                       {c, QString("R%1").arg(c), c == 4 ? QVariant("7891234567895") : QVariant()});
    }
};

namespace {
// The CNAs a "BuscarProdutos" request names, in order.
QStringList CnasPedidos(const QByteArray& pedido) {
    QStringList r;
    // The pattern looks for escaped tags because the criterion is text inside the envelope. The
    // lazy .*? stops at the nearest closing tag; a greedy one would join the codes of a block into
    // a single match.
    static const QRegularExpression cna(QStringLiteral("&lt;CNA&gt;(.*?)&lt;/CNA&gt;"));
    for (auto it = cna.globalMatch(QString::fromUtf8(pedido)); it.hasNext();) r << it.next().captured(1);
    return r;
}
// Builds one product whose EAN derives from its code, so B1 yields 789B1 and a result attached to
// the wrong code shows up. With comCna false the answer does not say which product it describes.
// The two values go in through one arg() call, so a percent sign in the first is not taken for a
// placeholder.
QString Produto(const QString& cna, bool comCna = true) {
    return QStringLiteral("<Produto>%1<Descricao>PECA %2</Descricao><EAN>789%2</EAN></Produto>")
        .arg(comCna ? QStringLiteral("<Cna>%1</Cna>").arg(cna) : QString(), cna);
}
}  // namespace

// A block of codes is asked in one call, and codes the answer does not name are then asked one by
// one. Each case gives the expected number of calls as 1 for the block plus the single ones: 1 + 2
// when only B1 is named, 1 + 3 when nothing can be matched. An answer without a code is still
// accepted for a single question, since only one product can be meant.
TEST(RedeAncora, VariosProdutosNumaConsultaEOsQueARespostaNaoNomeiaPerguntadosSozinhos) {
    // How a network could answer one search of several products, and what that costs in calls.
    using TResponde = std::function<QByteArray(const QStringList& cnas)>;
    const auto todos = [](bool comCna) {
        return [comCna](const QStringList& cnas) {
            QString r;
            for (const QString& c : cnas) r += Produto(c, comCna);
            return Resposta("<Retorno><Resultados>" + r + "</Resultados></Retorno>", "");
        };
    };
    struct Caso {
        const char* nome;
        TResponde responde;
        int chamadas;
        const char* falhaB2;   // the message of B2, or empty when found
    } casos[] = {
        {"a rede nomeia cada produto", todos(true), 1, ""},
        {"a resposta nao nomeia os produtos", todos(false), 1 + 3, ""},
        {"a rede le so o primeiro item",
         [](const QStringList& cnas) {
             return Resposta("<Retorno><Resultados>" + Produto(cnas.first()) + "</Resultados></Retorno>", "");
         },
         1 + 2, ""},
        {"o bloco recusado, um produto que a rede nao tem",
         [](const QStringList& cnas) {
             // A refused block says nothing about its individual products, so its message must not
             // be given to them. Each is asked alone, and only B2 keeps an error, the one from its
             // own call.
             if (cnas.size() > 1) return Resposta("", "<Erros><Message>Bloco recusado</Message></Erros>");
             if (cnas.first() == "B2") return Resposta("", "<Erros><Message>CNA inexistente</Message></Erros>");
             return Resposta("<Retorno><Resultados>" + Produto(cnas.first()) + "</Resultados></Retorno>", "");
         },
         1 + 3, "Não foi possível consultar produto com CNA B2!\nMensagem: CNA inexistente"},
        {"um produto fora da resposta e desconhecido sozinho",
         [](const QStringList& cnas) {
             // B1 and B3 are settled by the block, so only B2 is asked again. Alone it gets an
             // empty result, which gives the message for no result instead of the one for a
             // service error.
             QString r;
             for (const QString& c : cnas)
                 if (c != "B2") r += Produto(c);
             return Resposta(r.isEmpty() ? QString("<Retorno/>") : "<Retorno><Resultados>" + r + "</Resultados></Retorno>", "");
         },
         1 + 1, "Não foi possível consultar produto com CNA B2\n\nNenhum resultado foi retornado!"},
    };
    for (const Caso& c : casos) {
        TServicoSubstituto s("");
        // The substitute builds its answer from the codes found in the request, so the same case
        // can treat a block and a single question differently.
        s.DefineResponde([&](const QByteArray& pedido) { return c.responde(CnasPedidos(pedido)); });
        QList<int> andamento;
        const QList<TConsultaCnaAncora> r = ConsultaProdutosAncora(TServicoAncora{s.Url(), "T", "1", QString(), 10000},
                                                                   {"B1", "B2", "B3"},
                                                                   [&](int feitos, int total) {
                                                                       EXPECT_EQ(total, 3) << c.nome;
                                                                       andamento << feitos;
                                                                   });
        EXPECT_EQ(s.Pedidos(), c.chamadas) << c.nome;
        ASSERT_EQ(r.size(), 3) << c.nome;
        for (int i = 0; i < 3; ++i) {
            const QString cna = QStringLiteral("B%1").arg(i + 1);
            EXPECT_EQ(r[i].Cna, cna) << c.nome;
            // Only B2, at index 1, can fail. An empty falhaB2 starts with the terminating null
            // character, so the dereference is false and the product is expected to be found.
            const bool falha = i == 1 && *c.falhaB2;
            EXPECT_EQ(r[i].Achou, !falha) << c.nome << " " << cna.toStdString();
            EXPECT_EQ(r[i].Erro, falha ? QString::fromUtf8(c.falhaB2) : QString()) << c.nome;
            if (!falha) {
                EXPECT_EQ(r[i].Produto.Ean, "789" + cna) << c.nome;
            }
        }
        // Progress starts at 0 and ends at the number of products, not of calls: a case that needs
        // four calls still ends at 3.
        EXPECT_EQ(andamento.value(0), 0) << c.nome;
        EXPECT_EQ(andamento.last(), 3) << c.nome;
    }

    // A product listed twice is asked once; a long list goes in blocks.
    TServicoSubstituto s("");
    QList<int> tamanhos;
    s.DefineResponde([&](const QByteArray& pedido) {
        tamanhos << int(CnasPedidos(pedido).size());
        return todos(true)(CnasPedidos(pedido));
    });
    const TServicoAncora sv{s.Url(), "T", "1", QString(), 10000};
    const QList<TConsultaCnaAncora> duplo = ConsultaProdutosAncora(sv, {"B1", "B2", "B1"});
    // One call carrying two codes serves three entries. The result keeps the length and order of
    // the request, so the repeated B1 gets its own filled entry at index 2.
    EXPECT_EQ(tamanhos, QList<int>({2}));
    ASSERT_EQ(duplo.size(), 3);
    EXPECT_TRUE(duplo[2].Achou && duplo[2].Cna == "B1");
    tamanhos.clear();
    QStringList muitos;
    // Two full blocks plus one code: the remainder must go out as a block of 1 and not be dropped.
    for (int i = 1; i <= 2 * kCnasPorConsulta + 1; ++i) muitos << QStringLiteral("L%1").arg(i);
    const QList<TConsultaCnaAncora> longo = ConsultaProdutosAncora(sv, muitos);
    EXPECT_EQ(tamanhos, QList<int>({kCnasPorConsulta, kCnasPorConsulta, 1}));
    EXPECT_TRUE(std::all_of(longo.begin(), longo.end(), [](const TConsultaCnaAncora& c) { return c.Achou; }));

    // A network that cannot be reached ends the whole look-up: no product is asked again.
    TServicoSubstituto mudo("<html>fora do ar</html>");
    // An unreadable answer is handled differently from a refused block. It throws at once, because
    // repeating the question per product would only multiply calls to a service that is not
    // answering properly.
    EXPECT_THROW(ConsultaProdutosAncora(TServicoAncora{mudo.Url(), "T", "1", QString(), 10000}, {"B1", "B2", "B3"}), EOrvalis);
    EXPECT_EQ(mudo.Pedidos(), 1);
}

TEST_F(RedeAncoraDb, GravaValidosListaRecusadosEAudita) {
    const QList<TLinhaAncora> linhas{
        {1, true, "8511.10.00", "96385074"},      // both written, punctuation removed
        {2, true, "85111", "7891234567894"},      // both refused
        {3, true, "", "7891234567895"},           // EAN held by product 4
        {4, false, "85111000", ""},               // not marked
    };
    // The two flags select NCM and EAN in that order. Product 1 is the only one written; product 2
    // accounts for two refusals and product 3 for one. The blank NCM of product 3 is simply passed
    // over, since counting it would make four.
    const auto r = GravaNcmEanAncora(linhas, true, true, "ANA");
    EXPECT_EQ(r.Gravados, 1);
    EXPECT_EQ(r.Recusados.size(), 3);
    EXPECT_TRUE(r.Recusados.contains(QString::fromUtf8("3: EAN 7891234567895 já pertence ao produto 4")));
    EXPECT_EQ(ValorSQL("Select CodFiscal || '/' || CodBarras From Produtos Where CodPro = 1").toString(), QString("85111000/96385074"));
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = 2").toString(), QString("00000000"));
    // The unmarked line carries a valid, registered NCM, so only the missing mark keeps product 4
    // unchanged.
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = 4").toString(), QString("00000000"));
    // One audit row for the one product written; refused lines leave none under this user.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Usuario = 'ANA' And Modulo = 'PRODUTOS'").toInt(), 1);
    // Only NCM asked: the EAN stays.
    const auto s = GravaNcmEanAncora({{2, true, "85111000", "96385074"}}, true, false, "ANA");
    EXPECT_EQ(s.Gravados, 1);
    EXPECT_TRUE(ValorSQL("Select CodBarras From Produtos Where CodPro = 2").isNull());
    // A classification the shop has not registered is refused, never written past its registry.
    const auto u = GravaNcmEanAncora({{3, true, "84099190", ""}}, true, false, "ANA");
    EXPECT_EQ(u.Gravados, 0);
    EXPECT_EQ(u.Recusados.value(0), QString::fromUtf8("3: NCM 84099190 não cadastrado em Classificação fiscal"));
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = 3").toString(), QString("00000000"));
}

TEST(RedeAncora, ServicoDasConfiguracoesEArquivosDeTrabalho) {
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    // The program folder is global state. The destructor resets it even when FAIL() or ASSERT_TRUE
    // leaves the test early, and being declared after pasta it runs before the temporary directory
    // is deleted.
    struct Restaura {
        ~Restaura() { DefinePastaPrograma(QString()); }
    } restaura;
    // The token is looked for first, then the address.
    try {
        ServicoAncora();
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Não foi possível encontrar o arquivo do Token!"));
    }
    QDir(pasta.path()).mkpath("tokengenerator");
    QFile f(pasta.filePath("tokengenerator/ARATokenGenerator.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("SEGREDO\n");
    f.close();
    try {
        ServicoAncora();
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Endereço do serviço da Rede Âncora não configurado!"));
    }
    TServicoSubstituto s(Resposta(kAchado, ""));
    Instalacao::DefineValor("RedeAncora/Url", s.Url());
    // The setting is in seconds and LimiteMs in milliseconds, so "5" becomes 5000.
    Instalacao::DefineValor("RedeAncora/TempoLimite", "5");
    const TServicoAncora sv = ServicoAncora();
    EXPECT_EQ(sv.LimiteMs, 5000);
    EXPECT_EQ(sv.Token, QString("SEGREDO"));
    EXPECT_EQ(ConsultaProdutoAncora(sv, "123").Ean, QString("7891234567895"));
    // The criterion and the answer are left for support; the token travels but is never written.
    auto le = [&](const char* nome) {
        QFile a(pasta.filePath(nome));
        // The marker separates a missing file from an empty one. Without it, the check that
        // Erros.xml is empty after a successful call would also pass if the file had never been
        // written.
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray("<ausente>");
    };
    EXPECT_TRUE(le("Criterion.xml").contains("<CNA>123</CNA>"));
    EXPECT_TRUE(le("Result.xml").contains("<Resultados>"));
    EXPECT_TRUE(le("Erros.xml").isEmpty());
    EXPECT_TRUE(s.Pedido().contains("SEGREDO"));
    // entryList() does not descend into subfolders, so the token's own file under tokengenerator
    // is not examined, only the files at the top of the program folder.
    for (const QString& a : QDir(pasta.path()).entryList(QDir::Files))
        EXPECT_FALSE(le(a.toUtf8().constData()).contains("SEGREDO")) << a.toStdString();
    s.DefineResposta(Resposta("", "<Message>Sem saldo</Message>"));
    // The order is refused, yet its criterion must already be on disk, and Erros.xml, empty after
    // the look-up, must now hold the refusal.
    EXPECT_THROW(AdicionaCarrinhoAncora(sv, {"123", "789", "VELA", "1,00"}), EOrvalis);
    EXPECT_TRUE(le("criterionOrdemCompra.xml").contains("<ProdutoCNA>123</ProdutoCNA>"));
    EXPECT_TRUE(le("Erros.xml").contains("Sem saldo"));
}

// A manufacturer or a description is enough to be accepted; a group alone is not. On acceptance
// the function changes the query it was given by adding the CNA condition, and on refusal it must
// leave the text exactly as it was.
TEST(RedeAncora, FiltroPedeFabricanteOuDescricaoESoProdutosComCna) {
    struct Caso {
        const char* nome;
        void (*preenche)(TFiltroProdutos&);
        bool aceito;
    } casos[] = {
        {"vazio", [](TFiltroProdutos&) {}, false},
        {"so grupo", [](TFiltroProdutos& f) { f.CodGru = "1"; }, false},
        {"fabricante", [](TFiltroProdutos& f) { f.CodFabr = "1"; }, true},
        {"descricao", [](TFiltroProdutos& f) { f.CodDescPro = "7"; }, true},
    };
    for (const Caso& c : casos) {
        TFiltroProdutos f;
        c.preenche(f);
        TFiltroSQL sql = MontaFiltroProdutos(f);
        const QString antes = sql.Texto();
        EXPECT_EQ(FiltroProdutosAncora(sql), c.aceito) << c.nome;
        if (c.aceito) EXPECT_TRUE(sql.Linhas.contains("Where 1=1 and a.CNA <> ''")) << c.nome;
        else EXPECT_EQ(sql.Texto(), antes) << c.nome;
    }
    TProdutoBuscaAncora l;
    TProdutoAncora p;
    p.Descricao = "VELA";
    p.Ean = "789.1234-567895";
    p.Ncm = "8511.10.00";
    p.Preco = 9.5;
    // Punctuation is removed from both codes before they become the proposed values:
    // 789.1234-567895 turns into 7891234567895 and 8511.10.00 into 85111000.
    AplicaRespostaAncora(l, p);
    EXPECT_EQ(l.EanNovo, QString("7891234567895"));
    EXPECT_EQ(l.NcmNovo, QString("85111000"));
    EXPECT_DOUBLE_EQ(l.PrecoAncora, 9.5);
}

TEST_F(RedeAncoraDb, CarregaSoOsProdutosComCna) {
    ExecutaSQL("Update Produtos Set CNA = '555', PreCus = 3.25 Where CodPro = 1");
    // Product 2 gets an empty CNA and product 3 keeps the null it was inserted with. A comparison
    // with null is never true in SQL, so the single condition CNA <> '' drops both and leaves
    // products 1 and 4.
    ExecutaSQL("Update Produtos Set CNA = '' Where CodPro = 2");
    ExecutaSQL("Update Produtos Set CNA = '777' Where CodPro = 4");
    TFiltroProdutos f;
    f.CodFabr = "1";
    // Sorting by internal code fixes the row order, which the checks by index below depend on.
    f.Ordem = {QString::fromUtf8("Cód. Interno")};
    TFiltroSQL sql = MontaFiltroProdutos(f);
    // This call has to come before the load, because it is what adds the CNA condition to the
    // query; the manufacturer filter alone would match all four products.
    ASSERT_TRUE(FiltroProdutosAncora(sql));
    const auto linhas = CarregaProdutosAncora(sql);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[0].CodPro, 1);
    EXPECT_EQ(linhas[0].Cna, QString("555"));
    EXPECT_EQ(linhas[0].Ncm, QString("00000000"));
    EXPECT_EQ(linhas[0].DesFabr, QString("NGK"));
    EXPECT_DOUBLE_EQ(linhas[0].Precus, 3.25);
    EXPECT_EQ(linhas[1].Ean, QString("7891234567895"));
}
