/*
 * Checks the address text built for the Firebird client, the messages shown when a connection
 * cannot be opened, and the write mode of a newly created database. The failure tests go through
 * FalhaAoAbrir, which turns the exception of AbreConexao into text to compare. The fixture tests
 * start from the test database's parameters and change what each case needs.
 */
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/Conexao.h"
#include "foundation/Fbclient.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QTcpServer>

using namespace orv;

namespace {
// Returns the message of the failed open, or an empty text if the connection opens, so an
// unexpected success fails the callers' startsWith checks. The name "falha" is freed on both paths
// for the next call.
QString FalhaAoAbrir(const TParametrosConexao& p) {
    try {
        AbreConexao(p, "falha");
    } catch (const EBancoDados& e) {
        QSqlDatabase::removeDatabase("falha");
        return e.Mensagem();
    }
    FechaConexao("falha");
    QSqlDatabase::removeDatabase("falha");
    return QString();
}
}  // namespace

TEST(Conexao, TextoParaOClienteFirebird) {
    EXPECT_EQ(TextoConexao({"", "/dados/LOJA.FDB", "", ""}), "/dados/LOJA.FDB");
    EXPECT_EQ(TextoConexao({"servidor", "/dados/LOJA.FDB", "", ""}), "servidor:/dados/LOJA.FDB");
    EXPECT_EQ(TextoConexao({"127.0.0.1/3057", "/dados/LOJA.FDB", "", ""}), "127.0.0.1/3057:/dados/LOJA.FDB");
}

TEST(Conexao, ArquivoInexistenteDizQualArquivo) {
    const QString m = FalhaAoAbrir({"", "/nao/existe/LOJA.FDB", "SYSDBA", ""});
    EXPECT_TRUE(m.startsWith("Não foi possível abrir o banco de dados \"/nao/existe/LOJA.FDB\"!")) << m.toStdString();
}

TEST(Conexao, ServidorDesligadoDizQueNaoRespondeEOTextoDoServidorVaiAoLog) {
    // Listening without a port number lets the system pick a free one, so the test relies on no
    // fixed port.
    QTcpServer livre;
    ASSERT_TRUE(livre.listen(QHostAddress::LocalHost));
    const int porta = livre.serverPort();
    livre.close();  // nobody listens there now
    const QString m = FalhaAoAbrir({QString("127.0.0.1/%1").arg(porta), "/x.fdb", "SYSDBA", "x"});
    EXPECT_TRUE(m.startsWith("Não foi possível conectar ao servidor de banco de dados")) << m.toStdString();
    EXPECT_FALSE(m.contains("Mensagem:")) << m.toStdString();
    EXPECT_TRUE(m.contains("Erros.log")) << m.toStdString();
}

class ConexaoDb : public orvteste::BancoTesteDb {};

TEST_F(ConexaoDb, SenhaErradaNoServidor) {
    if (!orvteste::ModoServidor()) GTEST_SKIP() << "o motor embarcado não confere senhas";
    TParametrosConexao p = banco->Parametros();
    p.SenhaBD = "errada";
    const QString m = FalhaAoAbrir(p);
    EXPECT_TRUE(m.startsWith("Usuário ou senha do banco de dados inválidos!")) << m.toStdString();
}

// A new database writes synchronously unless asked otherwise: only a file generated whole and
// put in place afterwards may start without it.
TEST_F(ConexaoDb, BancoNovoGravaSincronoSalvoSePedido) {
    // Asks the engine through the driver's own attachment. The reply holds the item code in byte
    // 0, a two-byte little-endian length in bytes 1 and 2, and the value from byte 3; 1 means
    // forced writes are on.
    auto sincrono = [](QSqlDatabase db) {
        isc_db_handle anexo = AnexoDriver(db);
        const char itens[] = {isc_info_forced_writes, isc_info_end};
        char buf[64] = {};
        ISC_STATUS_ARRAY st{};
        isc_database_info(st, &anexo, short(sizeof itens), itens, short(sizeof buf), buf);
        EXPECT_FALSE(Falhou(st));
        EXPECT_EQ(buf[0], char(isc_info_forced_writes));
        return isc_vax_integer(buf + 3, short(isc_vax_integer(buf + 1, 2))) == 1;
    };
    for (const bool pedido : {true, false}) {
        SCOPED_TRACE(pedido);
        TParametrosConexao p = banco->Parametros();
        p.PathBD = QDir(banco->Pasta()).filePath(pedido ? "sincrono.fdb" : "assincrono.fdb");
        p.UsuarioBD = "SYSDBA";   // on the server only the administrator creates databases
        p.SenhaBD = Instalacao::SenhaAdministrador1();
        // Leaving the argument out makes this pass check the default, not an explicit true.
        if (pedido)
            CriaBancoDados(p);
        else
            CriaBancoDados(p, false);
        EXPECT_EQ(sincrono(AbreConexao(p, "novo")), pedido);
        FechaConexao("novo");
        QSqlDatabase::removeDatabase("novo");
    }
}
