#include "catalog/RedeAncora.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace orv;

namespace {
// A stand-in for the network's service on loopback: answers every request with `resposta`, or
// holds the connection without answering (a service that hangs) until stopped.
class TServicoSubstituto {
public:
    explicit TServicoSubstituto(QByteArray resposta, bool pendura = false) : m_resposta(std::move(resposta)), m_pendura(pendura) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_socket, 4);
        socklen_t t = sizeof a;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &t);
        m_porta = ntohs(a.sin_port);
        m_thread = std::thread([this] { Atende(); });
    }
    ~TServicoSubstituto() {
        m_parar = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_cliente >= 0) ::shutdown(m_cliente, SHUT_RDWR);
        m_thread.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/producao/awsredeancoraservice.aspx").arg(m_porta); }
    QByteArray Pedido() const { return m_pedido; }

private:
    void Atende() {
        while (!m_parar) {
            const int c = ::accept(m_socket, nullptr, nullptr);
            if (c < 0) return;
            m_cliente = c;
            QByteArray pedido;
            char buf[4096];
            // Headers, then the body by its length.
            while (!pedido.contains("\r\n\r\n")) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                pedido.append(buf, n);
            }
            const int fim = int(pedido.indexOf("\r\n\r\n")) + 4;
            const int i = int(pedido.toLower().indexOf("content-length:"));
            const int tamanho = i >= 0 ? pedido.mid(i + 15, pedido.indexOf("\r\n", i) - i - 15).trimmed().toInt() : 0;
            while (pedido.size() - fim < tamanho) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                pedido.append(buf, n);
            }
            m_pedido = pedido;
            if (m_pendura) {
                while (!m_parar && ::recv(c, buf, sizeof buf, 0) > 0) {
                }
            } else {
                const QByteArray r = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                     QByteArray::number(m_resposta.size()) + "\r\nConnection: close\r\n\r\n" + m_resposta;
                ::send(c, r.constData(), size_t(r.size()), 0);
            }
            ::close(c);
            m_cliente = -1;
        }
    }
    QByteArray m_resposta;
    bool m_pendura;
    int m_socket = -1;
    std::atomic<int> m_cliente{-1};
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::thread m_thread;
    QByteArray m_pedido;
};

QByteArray Resposta(const QString& resultado, const QString& erros) {
    const QString r = QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                     "<soap:Body><ExecuteResponse xmlns=\"RedeAncoraServices\"><Result>%1</Result><Erros>%2</Erros>"
                                     "</ExecuteResponse></soap:Body></soap:Envelope>")
                          .arg(resultado.toHtmlEscaped(), erros.toHtmlEscaped());
    return r.toUtf8();
}
const QString kAchado = QString::fromUtf8(
    "<Retorno><Resultados><Produto><Cna>123</Cna><Descricao>VELA IGNIÇÃO</Descricao><ean>7891234567895</ean>"
    "<NCM>8511.10.00</NCM><PRECO>12.34</PRECO><Estoque>15</Estoque></Produto></Resultados></Retorno>");
}  // namespace

TEST(RedeAncora, DocumentosComTextoEscapado) {
    const QByteArray id = DocumentoIdentificacao("tok<&>", QString::fromUtf8("CondiçõesPagamento"), "1.5.0");
    EXPECT_TRUE(id.contains("<Identification xmlns=\"RedeAncoraServices\"><Security><Token>tok&lt;&amp;&gt;</Token></Security>"
                            "<Service><Name>Condi\xc3\xa7\xc3\xb5\x65sPagamento</Name><Version>1.5.0</Version></Service></Identification>"))
        << id.constData();
    const QByteArray crit = CriterioBuscarProdutos("12345678000190", "CNA</CNA><X>");
    EXPECT_TRUE(crit.contains("<Filtros><CNPJ>12345678000190</CNPJ><Itens><ItensItem><CNA>CNA&lt;/CNA&gt;&lt;X&gt;</CNA>"));
    const QByteArray oc = CriterioOrdemCompra("1", "1", "861", false, {{"123", "789", "VELA", "2,00"}, {"124", "", "CABO", "1"}});
    EXPECT_TRUE(oc.contains("<Simulacao>N</Simulacao><DesconsiderarSemEstoque>N</DesconsiderarSemEstoque>"));
    EXPECT_TRUE(oc.contains("<Item><Sequencia>2</Sequencia><ProdutoCNA>124</ProdutoCNA><ProdutoEAN></ProdutoEAN>"
                            "<PermiteProdutoSubstituto>N</PermiteProdutoSubstituto>"));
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
    EXPECT_FALSE(LeProdutoAncora("<Retorno><Nada/></Retorno>").Achou);
    EXPECT_EQ(MensagemErroAncora("<Erros><Erro><Message>Token expirado</Message></Erro></Erros>"), QString("Token expirado"));
    // Entities, DTDs and broken documents are refused whole.
    const QByteArray entidade = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                                "<ExecuteResponse><Result>&x;</Result></ExecuteResponse></soap:Body></soap:Envelope>";
    for (const QByteArray& ruim : {entidade, QByteArray("<soap:Envelope><nao fecha"), QByteArray("<html>erro</html>")})
        EXPECT_THROW(LeRespostaAncora(ruim), EOrvalis) << ruim.constData();
    EXPECT_THROW(LeProdutoAncora("<Resultados><x>&x;</x><!DOCTYPE a>"), EOrvalis);
}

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
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Não foi possível encontrar o arquivo do Token!"));
    }
    QDir(pasta.path()).mkpath("tokengenerator");
    QFile f(pasta.filePath("tokengenerator/ARATokenGenerator.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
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
        TServicoSubstituto s(Resposta("", "<Erros><Message>CNA inexistente</Message></Erros>"));
        const TRespostaAncora r = LeRespostaAncora(ChamaAncora(s.Url(), "<x/>", 10000));
        EXPECT_EQ(MensagemErroAncora(r.Erros), QString("CNA inexistente"));
    }
    {
        TServicoSubstituto s("<soap:Envelope><quebrado");
        EXPECT_THROW(LeRespostaAncora(ChamaAncora(s.Url(), "<x/>", 10000)), EOrvalis);
    }
    {
        TServicoSubstituto s("", true);
        try {
            ChamaAncora(s.Url(), "<x/>", 300);
            FAIL();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Falha de comunicação com a Rede Âncora: tempo esgotado!"));
        }
    }
    EXPECT_THROW(ChamaAncora("file:///etc/passwd", "<x/>", 1000), EOrvalis);
}

TEST(RedeAncora, ConsultaECarrinhoComAsMensagensDaJanela) {
    {
        TServicoSubstituto s(Resposta(kAchado, ""));
        EXPECT_DOUBLE_EQ(ConsultaProdutoAncora(s.Url(), "T", "1", "123", 10000).Preco, 12.34);
        EXPECT_TRUE(s.Pedido().contains("&lt;CNA&gt;123&lt;/CNA&gt;"));
    }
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
            ADD_FAILURE() << c.msg;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.msg));
        }
    }
    {
        TServicoSubstituto s(Resposta("", ""));
        EXPECT_NO_THROW(AdicionaCarrinhoAncora(s.Url(), "T", "1", {"123", "789", "VELA", "2,00"}, 10000));
        EXPECT_TRUE(s.Pedido().contains("&lt;NumeroOCLojista&gt;1&lt;/NumeroOCLojista&gt;&lt;CondicaoPagamentoCodigo&gt;861"));
    }
    {
        TServicoSubstituto s(Resposta("", "<Message>Sem saldo</Message>"));
        try {
            AdicionaCarrinhoAncora(s.Url(), "T", "1", {"123", "789", "VELA", "2,00"}, 10000);
            FAIL();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Não foi possível consultar web service Âncora!\rMensagem: Sem saldo"));
        }
    }
}

class RedeAncoraDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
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

TEST_F(RedeAncoraDb, GravaValidosListaRecusadosEAudita) {
    const QList<TLinhaAncora> linhas{
        {1, true, "8511.10.00", "96385074"},      // both written, punctuation removed
        {2, true, "85111", "7891234567894"},      // both refused
        {3, true, "", "7891234567895"},           // EAN held by product 4
        {4, false, "85111000", ""},               // not marked
    };
    const auto r = GravaNcmEanAncora(linhas, true, true, "ANA");
    EXPECT_EQ(r.Gravados, 1);
    EXPECT_EQ(r.Recusados.size(), 3);
    EXPECT_TRUE(r.Recusados.contains(QString::fromUtf8("3: EAN 7891234567895 já pertence ao produto 4")));
    EXPECT_EQ(ValorSQL("Select CodFiscal || '/' || CodBarras From Produtos Where CodPro = 1").toString(), QString("85111000/96385074"));
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = 2").toString(), QString("00000000"));
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = 4").toString(), QString("00000000"));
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
