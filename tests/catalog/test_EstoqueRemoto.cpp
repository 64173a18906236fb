/*
 * Checks how a store address is split into host, port and file, and how ConsultaEstoques looks a
 * product up in the registered stores. The database fixture fills its own database with three
 * products, and the tests then register that same database as the other store, so one database
 * plays both sides. A store whose address cannot be reached covers the failure path. The list of
 * results carries rows for failed stores too, so the tests check status and figures separately.
 */
#include "catalog/EstoqueRemoto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "platform/LojaRemota.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(LojaRemota, EnderecoSeparado) {
    // An address without a port expects 3050. The last two cases have no host, and in
    // "C:/dados/o.fdb" the colon belongs to the drive, so the whole text must stay the file.
    struct Caso {
        const char* endereco;
        const char* host;
        int porta;
        const char* arquivo;
    } casos[] = {{"10.0.0.5:/dados/orv.fdb", "10.0.0.5", 3050, "/dados/orv.fdb"},
                 {"loja2/3051:/d/o.fdb", "loja2", 3051, "/d/o.fdb"},
                 {"/tmp/o.fdb", "", 3050, "/tmp/o.fdb"},
                 {"C:/dados/o.fdb", "", 3050, "C:/dados/o.fdb"}};
    for (const Caso& c : casos) {
        QString h, a;
        // Starts at 0 so that an expected 3050 can come only from Separa.
        int p = 0;
        TLojaRemota::Separa(c.endereco, h, p, a);
        EXPECT_EQ(h, QString(c.host)) << c.endereco;
        EXPECT_EQ(p, c.porta) << c.endereco;
        EXPECT_EQ(a, QString(c.arquivo)) << c.endereco;
    }
}

class EstoqueRemotoDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base SetUp leaves only that function, so without this return the inserts
        // would run with no database ready.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'BOSCH')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, ReferenciaInterna, CodDescPro, CodUn, Estoque, PreVenda) "
                   "values (1, 1, 'BPR6ES-LOJA', 'V-10', 1, 'PC', 7, 12.5)");
        // Products 2 and 3 share the maker reference X1 under different makers, with stocks 3 and
        // 4, so one search has two matches.
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, Estoque, PreVenda) "
                   "values (2, 1, 'X1', 1, 'PC', 3, 10)");
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, Estoque, PreVenda) "
                   "values (3, 2, 'X1', 1, 'PC', 4, 11)");
        const TParametrosConexao p = banco->Parametros();
        // The test's own database plays the other store: on the server run it is reached over loopback.
        endereco = TextoConexao(p);
        usuario = p.UsuarioBD;
        senha = p.SenhaBD;
    }
    // No user is stored with the store here, which is why the tests that connect pass usuario to
    // ConsultaEstoques.
    void Loja(const QString& nome, const QString& caminho, bool pesq, const QString& s) {
        TServidorRemoto r;
        r.Nome = nome;
        r.Caminho = caminho;
        r.PesqPro = pesq;
        r.Senha = s;
        GravaServidorRemoto(r);
    }
    QString endereco, usuario, senha;
};

TEST_F(EstoqueRemotoDb, NenhumaLojaCadastrada) {
    QList<TEstoqueRemoto> l;
    // The address and password are good; only the search flag is off, and that alone must make the
    // query report that there is no store.
    Loja("SO CLIENTES", endereco, false, senha);
    EXPECT_FALSE(ConsultaEstoques("BPR6ES", "V-10", l));
    EXPECT_TRUE(l.isEmpty());
}

TEST_F(EstoqueRemotoDb, AchadaPorReferenciaInternaOuFabricanteTodasAsCoincidencias) {
    Loja("LOJA NORTE", endereco, true, senha);
    Loja("LOJA FECHADA", "127.0.0.1/1:/dados/orvalis.fdb", true, senha);
    QStringList avisos;
    QList<TEstoqueRemoto> l;
    // The store sells it under another maker reference: found by the internal one.
    ASSERT_TRUE(ConsultaEstoques("BPR6ES", "V-10", l, [&](const QString& m) { avisos << m; }, 3000, zcnOrvalis(), usuario));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Local, QString("LOJA NORTE"));
    EXPECT_EQ(l[0].Status, QString("Conectado"));
    EXPECT_EQ(l[0].Codigo, QString("BPR6ES-LOJA"));
    EXPECT_DOUBLE_EQ(l[0].Estoque, 7);
    EXPECT_DOUBLE_EQ(l[0].PreVenda, 12.5);
    // A store that fails still gets its row, after the one registered before it, and the reason
    // goes to the callback with the store's name in front.
    EXPECT_EQ(l[1].Status, QString::fromUtf8("Inalcançavel"));
    EXPECT_FALSE(l[1].TemValores);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].startsWith("LOJA FECHADA: ")) << avisos[0].toStdString();

    // No internal reference: by the maker reference, every match shown.
    ASSERT_TRUE(ConsultaEstoques("X1", "", l, {}, 3000, zcnOrvalis(), usuario));
    // Two matches from the first store plus the unreachable one make 3. The list still held 2 rows
    // from the call before, so the query must start it afresh.
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0].Codigo, QString("X1"));
    EXPECT_EQ(l[1].Codigo, QString("X1"));
    // The order of the two matches is left open, so their stocks are checked as a sum: 3 + 4 = 7.
    EXPECT_DOUBLE_EQ(l[0].Estoque + l[1].Estoque, 7);
    // Unknown there: connected, no figures; a quote in the reference is only a value.
    ASSERT_TRUE(ConsultaEstoques("NADA' or '1'='1", "", l, {}, 3000, zcnOrvalis(), usuario));
    EXPECT_EQ(l[0].Status, QString("Conectado"));
    EXPECT_FALSE(l[0].TemValores);
}

TEST_F(EstoqueRemotoDb, SenhaErradaNoServidor) {
    if (!orvteste::ModoServidor()) GTEST_SKIP() << "só o servidor confere a senha";
    Loja("LOJA SUL", endereco, true, senha + "x");
    QList<TEstoqueRemoto> l;
    // A refused login does not fail the whole query: it returns true and the reason is in the
    // store's own row.
    ASSERT_TRUE(ConsultaEstoques("X1", "", l, {}, 3000, zcnOrvalis(), usuario));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].Status, QString::fromUtf8("Inalcançavel"));
    EXPECT_EQ(l[0].Erro, QString::fromUtf8("Usuário ou senha da loja remota recusados!"));
}
