/*
 * Runs the taxpayer registry query over real HTTPS against a local server and checks how answers
 * and failures reach the caller. SetUp creates the certificates, starts the server, learns its
 * port and fills a TConsultaCadastro, which each test then adjusts before calling Consulta. The
 * path in the address selects the answer. A call ends in true with the result filled, in false
 * after a message or a declined question, or in EOrvalis, and a scripted dialog object supplies
 * the replies and records the texts. The closing tests cover the default address and the XML
 * without a server.
 */
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "partners/ConsultaCadastro.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Runs openssl inside the given folder, so the callers can use bare file names. It returns false
// when the program cannot start, takes over 60 seconds or exits with an error.
bool Roda(const QString& pasta, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(pasta);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

}  // namespace

// The query against a stand-in of the tax service on loopback: HTTPS with a client certificate
// made here, one canned answer per path.
class ConsultaCadastro : public ::testing::Test {
protected:
    // The order matters: the authority signs the other two certificates, the server needs them to
    // start, and the port is known only once it runs.
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        const QString p = pasta.path();
        // One authority signs both sides, so the same ca.pem serves the server and the query. With
        // -nodes the keys have no passphrase, and openssl does not stop to ask for one.
        ASSERT_TRUE(Roda(p, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
                             "-subj", "/CN=Orvalis Teste CA"}));
        ASSERT_TRUE(Roda(p, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=127.0.0.1"}));
        QFile ext(p + "/ext.cnf");
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        // The tests connect by IP address, and TLS clients match that against the certificate's
        // alternative names.
        ext.write("subjectAltName=IP:127.0.0.1\n");
        // Closing flushes the text to disk before openssl reads it.
        ext.close();
        ASSERT_TRUE(Roda(p, {"x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                             "srv.pem", "-days", "2", "-extfile", "ext.cnf"}));
        ASSERT_TRUE(Roda(p, {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "cli.key", "-out", "cli.csr", "-subj",
                             "/CN=PECAS E CIA LTDA:11222333000181"}));
        ASSERT_TRUE(Roda(p, {"x509", "-req", "-in", "cli.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
                             "cli.pem", "-days", "2"}));
        // Bundles the client certificate and its key under the password that SenhaCertificado
        // repeats below.
        ASSERT_TRUE(Roda(p, {"pkcs12", "-export", "-in", "cli.pem", "-inkey", "cli.key", "-out", "cli.pfx", "-passout", "pass:s3gr3d0"}));
        servidor.setProgram(QStringLiteral("python3"));
        servidor.setArguments({orvteste::DirTestes() + QStringLiteral("/partners/servidor_receita.py"), p + "/srv.pem",
                               p + "/srv.key", p + "/ca.pem"});
        servidor.start();
        ASSERT_TRUE(servidor.waitForStarted(30000));
        // The server prints its port as one line, which may arrive in pieces. After 30 seconds of
        // silence the loop gives up, and an empty or partial text that is not a number becomes 0
        // and fails the check.
        QByteArray linha;
        while (!linha.contains('\n') && servidor.waitForReadyRead(30000)) linha += servidor.readAllStandardOutput();
        porta = linha.trimmed().toInt();
        ASSERT_GT(porta, 0) << linha.toStdString();
        DefineDialogos(&dialogos);
        c.NumeroSerieCertificado = "3A4B";
        c.UFConsulta = "sp";
        c.ArquivoCertificado = p + "/cli.pfx";
        c.SenhaCertificado = "s3gr3d0";
        c.CertificadoCA = p + "/ca.pem";
        c.TempoLimiteSegundos = 20;
    }
    void TearDown() override {
        // The dialog object is a member of this fixture, so its pointer must be withdrawn before
        // the fixture is destroyed.
        DefineDialogos(nullptr);
        // The end of its input asks the server to finish; if it is still running after ten seconds
        // it is killed.
        servidor.closeWriteChannel();
        if (!servidor.waitForFinished(10000)) {
            servidor.kill();
            servidor.waitForFinished(10000);
        }
    }
    // Changes only the address, so certificate, password and time limit stay as the test left
    // them.
    void Caminho(const char* caso) { c.Url = QStringLiteral("https://127.0.0.1:%1/%2").arg(porta).arg(caso); }
    // Declared before servidor and so destroyed after it: the folder outlives the process object
    // that was given its files.
    QTemporaryDir pasta;
    QProcess servidor;
    int porta = 0;
    orvteste::TDialogosRoteiro dialogos;
    TConsultaCadastro c;
    TResultadoConsulta r;
};

TEST_F(ConsultaCadastro, ContribuinteEncontrado) {
    Caminho("ativo");
    ASSERT_TRUE(c.Consulta("11.222.333/0001-81", r));  // sent as its 14 digits
    EXPECT_EQ(r.RazaoSocial, "PECAS E CIA LTDA");
    EXPECT_EQ(r.InscricaoEstadual, "110042490114");
    EXPECT_EQ(r.CodigoMunicipio, 3509502);
    EXPECT_EQ(QString("%1").arg(r.Cep, 8, 10, QChar('0')), "01310100");  // a postal code beginning with 0 keeps it
    EXPECT_EQ(r.Situacao, 1);
    // Fields longer than their columns are cut to them by the callers.
    EXPECT_EQ(LimitaTexto(r.Logradouro + ", " + r.Numero, 40).size(), 40);
    EXPECT_TRUE(dialogos.Mensagens.empty());
}

// A CNPJ with letters is asked for with them, in capitals, however it was typed.
TEST_F(ConsultaCadastro, CNPJComLetras) {
    Caminho("letras");
    ASSERT_TRUE(c.Consulta("12.abc.345/01de-35", r));
    EXPECT_EQ(r.RazaoSocial, "LETRAS LTDA");
    EXPECT_TRUE(dialogos.Mensagens.empty());
}

TEST_F(ConsultaCadastro, SituacoesERespostasRecusadas) {
    // An inactive taxpayer is a question to the user: yes accepts the result, no returns false
    // without a message. An unknown status or a rejection by the service is a message, with
    // nothing to answer.
    const struct {
        const char* caso;
        std::vector<bool> respostas;
        bool ok;
        const char* mensagem;  // the last message shown; empty when none
    } casos[] = {
        {"inativo", {true}, true, ""},
        {"inativo", {false}, false, ""},
        {"outra", {}, false, "Situação cadastral não reconhecida (9)!\rRazão : PECAS SUSPENSAS LTDA"},
        {"semnome", {}, false, "Não foi possível realizar a consulta!\rMotivo : Rejeicao: CNPJ nao cadastrado"},
    };
    for (const auto& k : casos) {
        // Messages pile up across calls; clearing them makes the last one belong to this case.
        dialogos.Mensagens.clear();
        dialogos.Respostas = k.respostas;
        Caminho(k.caso);
        // A fresh result each time, so an empty name after a refusal cannot hide data left by an
        // earlier case.
        TResultadoConsulta x;
        EXPECT_EQ(c.Consulta("11222333000181", x), k.ok) << k.caso;
        EXPECT_EQ(dialogos.Mensagens.empty() ? QString() : dialogos.Mensagens.back().Texto, QString::fromUtf8(k.mensagem)) << k.caso;
        if (!k.ok) {
            EXPECT_TRUE(x.RazaoSocial.isEmpty()) << k.caso;
        }
    }
    // Questions are not cleared in the loop, so the last one must still be from an inactive case,
    // as the two later cases ask nothing.
    EXPECT_TRUE(dialogos.Perguntas.last().startsWith("Atenção : CNPJ INATIVO!\r\rRazão : PECAS PARADAS LTDA\rCNPJ: 11222333000181"));
    // An unusable answer raises an exception, unlike a well-formed rejection, which returns false.
    for (const char* caso : {"malformado", "entidade"}) {
        Caminho(caso);
        try {
            c.Consulta("11222333000181", r);
            ADD_FAILURE() << caso;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), "A resposta do serviço de consulta cadastral é inválida!") << caso;
        }
    }
}

TEST_F(ConsultaCadastro, CertificadoTempoEEntradaRecusados) {
    Caminho("lento");
    c.TempoLimiteSegundos = 1;
    EXPECT_THROW(c.Consulta("11222333000181", r), EOrvalis);
    // The normal limit is put back so that the next failure comes from the password and not from
    // the clock.
    c.TempoLimiteSegundos = 20;
    Caminho("ativo");
    c.SenhaCertificado = "errada";
    try {
        c.Consulta("11222333000181", r);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível usar o certificado digital!")) << e.Mensagem().toStdString();
    }
    c.SenhaCertificado = "s3gr3d0";
    // The address still points to the path that answers, so each refusal can come only from the
    // one input spoiled in its row. These return false with a message, whereas the wrong password
    // above raises an exception.
    const struct {
        QString cnpj, serie, arquivo, msg;
    } casos[] = {
        {"  ", "3A4B", c.ArquivoCertificado, "Informe o CNPJ!"},
        {"11222333000181", " ", c.ArquivoCertificado, "Certificado digital não cadastrado!"},
        {"11222333000181", "3A4B", pasta.path() + "/nao_existe.pfx", "Arquivo do certificado digital não encontrado!"},
    };
    for (const auto& k : casos) {
        // A copy per row keeps one row's bad value out of the next.
        TConsultaCadastro d = c;
        d.NumeroSerieCertificado = k.serie;
        d.ArquivoCertificado = k.arquivo;
        EXPECT_FALSE(d.Consulta(k.cnpj, r));
        EXPECT_EQ(dialogos.Mensagens.back().Texto, k.msg);
    }
}

// Failures of the connection itself, each in Portuguese by its kind; the library's text goes to the log.
TEST_F(ConsultaCadastro, FalhasDaConexaoEmPortugues) {
    // Sends Erros.log to the temporary folder, where the test can read it afterwards.
    DefinePastaPrograma(pasta.path());
    // Nobody listens on the port any more.
    int fechada = 0;
    {
        // The system picks a free port, and leaving the block closes it, which gives a local
        // address that refuses connections.
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost));
        fechada = s.serverPort();
    }
    TConsultaCadastro semServidor = c;
    semServidor.Url = QStringLiteral("https://127.0.0.1:%1/ativo").arg(fechada);
    EXPECT_FALSE(semServidor.Consulta("11222333000181", r));
    EXPECT_EQ(dialogos.Textos().last(), "Sem conexão de internet!");
    // A server whose certificate no trusted authority signed.
    TConsultaCadastro outraCA = c;
    // The client certificate did not sign the server's, so trusting it alone leaves the server
    // unverified.
    outraCA.CertificadoCA = pasta.path() + "/cli.pem";
    outraCA.Url = QStringLiteral("https://127.0.0.1:%1/ativo").arg(porta);
    try {
        outraCA.Consulta("11222333000181", r);
        ADD_FAILURE() << "aceitou o certificado";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Certificado de segurança recusado na comunicação com o serviço de consulta cadastral!\r\n"
                                "A conexão não é segura e foi interrompida.");
    }
    // The user sees the Portuguese text; the log must name the operation that failed.
    QFile log(QDir(pasta.path()).filePath("Erros.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Comunicação com o serviço de consulta cadastral"));
    // No answer in time.
    Caminho("lento");
    c.TempoLimiteSegundos = 1;
    try {
        c.Consulta("11222333000181", r);
        ADD_FAILURE() << "respondeu a tempo";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "O serviço de consulta cadastral não respondeu a tempo!");
    }
    // The setting outlives the test, so it is put back before the temporary folder is removed.
    DefinePastaPrograma(QString());
}

// With no address set, the query goes to the published service.
TEST(ConsultaCadastroXml, EnderecoPadraoEhODoServico) {
    QTemporaryDir d;
    // Points the settings at a file that does not exist in a new folder, so an address configured
    // on this machine cannot replace the default.
    qputenv("ORVALIS_INI", (d.path() + "/Orvalis.ini").toLocal8Bit());
    TConsultaCadastro c;
    c.Configura("3A4B", "RS");
    EXPECT_EQ(c.Url, "https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx");
    // Removed so that later tests in the same process do not look for settings in the deleted
    // folder.
    qunsetenv("ORVALIS_INI");
}

TEST(ConsultaCadastroXml, EnvelopeLevaOCNPJEscapado) {
    // Unescaped, these characters would break the XML; escaped, they travel as plain text inside
    // the CNPJ element.
    const QByteArray e = EnvelopeConsulta("SP", "<x&>");
    EXPECT_TRUE(e.contains("<UF>SP</UF><CNPJ>&lt;x&amp;&gt;</CNPJ>"));
    // The first text is not well-formed; the second is, but its root is not an answer of the
    // service. Both must be refused.
    EXPECT_THROW(LeRespostaConsulta("<a><b></a>"), EOrvalis);
    EXPECT_THROW(LeRespostaConsulta("<outra/>"), EOrvalis);
}
