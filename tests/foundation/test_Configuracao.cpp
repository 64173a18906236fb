/*
 * Checks the settings read from the Config row and the list of remote servers, both against a real
 * test database. Tests write rows with plain SQL, load them through TConfig and read them back by
 * column name; readers see the loaded copy until Recarrega. Passwords go the other way, written
 * through the program's functions and then read raw to see that they are stored encrypted. The
 * object behind cdsConfig() is shared by the tests, so the settings fixture closes it after each
 * one.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Cifra.h"
#include "shell/AtualizaBanco.h"
#include "foundation/Configuracao.h"
#include "support/BancoTeste.h"

#include <QDateTime>

using namespace orv;

class ConfiguracaoDb : public orvteste::BancoTesteDb {
protected:
    // The shared settings are closed before the base class takes its database down, so no row
    // loaded by one test is still there for the next.
    void TearDown() override {
        cdsConfig().Fecha();
        orvteste::BancoTesteDb::TearDown();
    }
    // A firm in Curitiba whose default customer lives in Londrina: the two city joins must not mix.
    void PreencheReferencias() {
        // Update Or Insert works whether or not the state is already in the test database.
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) Values ('PR', 'PARANA')");
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) Values ('SC', 'SANTA CATARINA')");
        ExecutaSQL("Insert Into Cidades (CodCidade, DescCidade, UF, CodMun) Values (1, 'CURITIBA', 'PR', 4106902)");
        ExecutaSQL("Insert Into Cidades (CodCidade, DescCidade, UF, CodMun) Values (2, 'JOINVILLE', 'SC', 4209102)");
        // The customer lives in city 2 (JOINVILLE, SC) while the Config row gets city 1 (CURITIBA,
        // PR), so swapped city joins would show in both CIDADECLI and CIDADEEMP.
        ExecutaSQL("Insert Into Clientes (CodCli, NomeCli, CodCidade) Values (10, 'JOAO DA SILVA', 2)");
        ExecutaSQL("Insert Into CondPag (CodCondPag, DesCondPag) Values (3, 'A VISTA')");
        ExecutaSQL("Insert Into NatOper (CodNat, CodFiscal, DesNat) Values (7, 5102, 'VENDA DE MERCADORIA')");
        ExecutaSQL("Update Config set CodCidade = 1, ClientePadrao = 10, CondPagPadrao = 3, CFOPPadrao = 7, "
                   "TipoVendaPadrao = 2");
    }
};

TEST_F(ConfiguracaoDb, CarregaALinhaComOsNomesDasJuncoes) {
    PreencheReferencias();
    TConfig& c = cdsConfig();
    c.Carrega();
    struct Caso {
        const char* coluna;
        QString esperado;
    };
    // The last names are in mixed and lower case because column lookup ignores case. The expected
    // version comes from the embedded update script, so it needs no edit when the version changes.
    const Caso casos[] = {{"NOMECLI", "JOAO DA SILVA"},     {"DESCONDPAG", "A VISTA"}, {"DESCTIPOVENDA", "INTERNET"},
                          {"CIDADECLI", "JOINVILLE"},       {"UFCLI", "SC"},           {"CODFISCAL", "5102"},
                          {"DESNAT", "VENDA DE MERCADORIA"}, {"CIDADEEMP", "CURITIBA"}, {"UFEMP", "PR"},
                          {"CODMUN", "4106902"},            {"CodCidade", "1"},
                          {"versao", TextoVersao(TScriptAtualizacao::Embutido().VersaoPrograma())}};
    for (const Caso& k : casos) EXPECT_EQ(c.Texto(k.coluna), k.esperado) << k.coluna;
    // the server's clock, read with the row
    EXPECT_TRUE(c.Data().isValid());
    // Five minutes either way allows for a server clock that differs from this machine's.
    EXPECT_LT(qAbs(c.Data().secsTo(QDateTime::currentDateTime())), 300);
}

TEST_F(ConfiguracaoDb, SemReferenciasAsJuncoesFicamVaziasEALinhaVem) {
    // Customer 999 does not exist and the other references are NULL. Both must leave the joined
    // columns empty; an inner join would drop the whole Config row instead.
    ExecutaSQL("Update Config set ClientePadrao = 999, CondPagPadrao = Null, CFOPPadrao = Null, TipoVendaPadrao = Null");
    TConfig& c = cdsConfig();
    ASSERT_NO_THROW(c.Carrega());
    for (const char* col : {"NOMECLI", "DESCONDPAG", "DESCTIPOVENDA", "CIDADECLI", "CODFISCAL", "CIDADEEMP", "CODMUN"}) {
        EXPECT_TRUE(c.Nulo(col)) << col;
        EXPECT_EQ(c.Texto(col), "") << col;
    }
    // The dangling code itself is still read as stored; only the joined name is missing.
    EXPECT_EQ(c.Inteiro("CLIENTEPADRAO"), 999);
}

TEST_F(ConfiguracaoDb, LeitoresPorColunaTratamNulo) {
    // The lower-case 's' in TemOS must count as yes, just like a capital one.
    ExecutaSQL("Update Config set DiasBloqCred = Null, JurosMensal = 2.5, FatMinimo = Null, TemOS = 's', "
               "ReimpressaoPV = 'N', FixaVendedor = Null, Empresa = Null, NViasPV = 3");
    TConfig& c = cdsConfig();
    c.Carrega();
    EXPECT_EQ(c.Inteiro("DIASBLOQCRED", -1), -1);  // NULL reads as "never"
    EXPECT_EQ(c.Inteiro("NVIASPV", 1), 3);
    EXPECT_DOUBLE_EQ(c.Numero("JUROSMENSAL"), 2.5);
    // A default is used only for a missing value: FatMinimo is NULL and gives 7, while NViasPV
    // above holds 3 and ignores its default of 1.
    EXPECT_DOUBLE_EQ(c.Numero("FATMINIMO", 7), 7);
    EXPECT_TRUE(c.Flag("TEMOS"));
    EXPECT_FALSE(c.Flag("REIMPRESSAOPV"));
    EXPECT_FALSE(c.Flag("FIXAVENDEDOR"));
    EXPECT_EQ(c.Texto("EMPRESA"), "");
    // Texto flattens NULL to an empty text; Valor keeps it, for callers that must tell the two
    // apart.
    EXPECT_TRUE(c.Valor("EMPRESA").isNull());
    EXPECT_EQ(c.Inteiro("TIPOPESQPRO", 42), 42);  // 'G': not a whole number
}

TEST_F(ConfiguracaoDb, ColunaDesconhecidaOuSemCargaEErro) {
    // A local object starts with nothing loaded, whatever was done to the shared one.
    TConfig c;
    EXPECT_THROW(c.Texto("EMPRESA"), EOrvalis);
    c.Carrega();
    EXPECT_THROW(c.Flag("TEMOSS"), EOrvalis);  // a misspelt setting must not read as "no"
    EXPECT_FALSE(c.Existe("TEMOSS"));
    EXPECT_TRUE(c.Existe("temos"));
    c.Fecha();
    EXPECT_THROW(c.Valor("TEMOS"), EOrvalis);
}

TEST_F(ConfiguracaoDb, LinhaDeOutroBancoNaoPassaPorAtual) {
    TConfig& c = cdsConfig();
    c.Carrega();
    // QSqlDatabase copies refer to the same connection, so closing or renaming db here changes
    // what zcnOrvalis() gives to the settings as well.
    QSqlDatabase db = zcnOrvalis();
    const QString arquivo = db.databaseName();
    db.close();
    EXPECT_TRUE(c.Carregado());  // the row stays in memory while the connection is closed
    // The renamed file is never opened; the change of name alone makes the loaded row stale.
    db.setDatabaseName(arquivo + ".outro");  // a login on another database entry
    EXPECT_FALSE(c.Carregado());
    EXPECT_THROW(c.Texto("EMPRESA"), EOrvalis);
    // With the old name back the row in memory is valid again, without another Carrega.
    db.setDatabaseName(arquivo);
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(c.Carregado());
}

TEST_F(ConfiguracaoDb, RecarregaMostraOQueFoiGravadoDepois) {
    TConfig& c = cdsConfig();
    c.Carrega();
    ExecutaSQL("Update Config set Empresa = 'AUTO PECAS BRENHOLD LTDA', ClientePadrao = Null");
    EXPECT_EQ(c.Texto("EMPRESA"), "");  // readers see the row as it was loaded
    c.Recarrega();
    EXPECT_EQ(c.Texto("EMPRESA"), "AUTO PECAS BRENHOLD LTDA");
    // Recarrega goes back to the connection of the load, not to the shared one
    QSqlDatabase outra = banco->AbreOutra("outra");
    c.Carrega(outra);
    ExecutaSQL("Update Config set Empresa = 'OUTRA'", {}, outra);
    c.Recarrega();
    EXPECT_EQ(c.Texto("EMPRESA"), "OUTRA");
}

TEST_F(ConfiguracaoDb, SegredoGravadoCifradoELidoDeVolta) {
    TConfig& c = cdsConfig();
    c.Carrega();
    struct Caso {
        const char* coluna;
        QString senha;
    };
    // Thirty 'ç' take 60 bytes in UTF-8, so this case tries accents and the length of the stored
    // text together.
    const Caso casos[] = {{"SENHASMTP", QString(30, QChar(u'ç'))},  // the longest the window takes
                          {"SENHASERVIDORREMOTO", "ABC123"}};
    for (const Caso& k : casos) {
        c.GravaSegredo(k.coluna, k.senha);
        // Read before Recarrega, this shows that GravaSegredo also updates the row in memory; the
        // same check after the reload proves what reached the table.
        EXPECT_EQ(c.Segredo(k.coluna), k.senha) << k.coluna;
        const QString bruto = ValorSQL(QStringLiteral("Select %1 From Config").arg(k.coluna)).toString();
        EXPECT_FALSE(bruto.contains(k.senha)) << k.coluna;
        EXPECT_TRUE(EstaCodificado(bruto)) << k.coluna;
        c.Recarrega();
        EXPECT_EQ(c.Segredo(k.coluna), k.senha) << k.coluna;
    }
    // an empty password is stored as NULL and reads back empty
    c.GravaSegredo("SENHASMTP", "");
    EXPECT_TRUE(ValorSQL("Select SenhaSMTP From Config").isNull());
    EXPECT_EQ(c.Segredo("SENHASMTP"), "");
}

TEST_F(ConfiguracaoDb, SegredoIlegivelOuColunaComumSaoRecusados) {
    ExecutaSQL("Update Config set SenhaSMTP = 'senha-em-claro'");
    TConfig& c = cdsConfig();
    c.Carrega();
    EXPECT_THROW(c.Segredo("SENHASMTP"), EOrvalis);  // never handed out as if it were the password
    // EMPRESA is not a secret column, so it is refused for reading and for writing alike, and the
    // column stays NULL.
    EXPECT_THROW(c.Segredo("EMPRESA"), EOrvalis);
    EXPECT_THROW(c.GravaSegredo("EMPRESA", "x"), EOrvalis);
    EXPECT_TRUE(ValorSQL("Select Empresa From Config").isNull());
}

class ServidoresRemotosDb : public orvteste::BancoTesteDb {};

TEST_F(ServidoresRemotosDb, GravaNumeraELeComSenhaCifrada) {
    TServidorRemoto a;
    a.Nome = "LOJA CENTRO";
    a.Caminho = "10.0.0.5:211";
    a.PesqPro = true;
    a.Senha = "ABC123";
    EXPECT_EQ(GravaServidorRemoto(a), 1);
    // The copy still carries no number: GravaServidorRemoto returns the new one without setting it
    // in a. That is why b is inserted as server 2 and does not overwrite server 1.
    TServidorRemoto b = a;
    b.Nome = "LOJA NORTE";
    b.PesqPro = false;
    b.PesqCli = true;
    b.Senha = "";
    EXPECT_EQ(GravaServidorRemoto(b), 2);

    const QString bruto = ValorSQL("Select Senha From ServidoresRemotos Where NumServ = 1").toString();
    EXPECT_TRUE(EstaCodificado(bruto));
    EXPECT_FALSE(bruto.contains("ABC123"));
    EXPECT_TRUE(ValorSQL("Select Senha From ServidoresRemotos Where NumServ = 2").isNull());

    const auto lista = ServidoresRemotos();
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].Nome, "LOJA CENTRO");
    EXPECT_EQ(lista[0].Senha, "ABC123");
    EXPECT_TRUE(lista[0].PesqPro);
    EXPECT_FALSE(lista[0].PesqCli);
    EXPECT_EQ(lista[1].Senha, "");
    EXPECT_TRUE(lista[1].PesqCli);

    GravaSenhaServidorRemoto(2, "XYZ789");
    EXPECT_EQ(SenhaServidorRemoto(2), "XYZ789");
    // A filled-in number turns the same call into an update: it returns 2 again and replaces the
    // path and the password of that row.
    b.NumServ = 2;
    b.Caminho = "loja-norte:211";
    b.Senha = "NOVA01";
    EXPECT_EQ(GravaServidorRemoto(b), 2);
    EXPECT_EQ(SenhaServidorRemoto(2), "NOVA01");
    ExcluiServidorRemoto(1);
    EXPECT_EQ(ServidoresRemotos().size(), 1);
    // A number no longer in the table is an error for both calls, so a deleted server cannot pass
    // for one with an empty password.
    EXPECT_THROW(SenhaServidorRemoto(1), EOrvalis);
    EXPECT_THROW(GravaSenhaServidorRemoto(1, "X"), EOrvalis);
}

TEST_F(ServidoresRemotosDb, DadosInvalidosNaoGravamNada) {
    struct Caso {
        TServidorRemoto s;
        const char* mensagem;
    };
    TServidorRemoto base;
    base.Nome = "LOJA";
    base.Caminho = "host:211";
    // Each case starts from a valid server and spoils one field, so the message can only come from
    // that field.
    TServidorRemoto semNome = base, semCaminho = base, longo = base, inexistente = base;
    // A name made only of spaces counts as missing.
    semNome.Nome = "   ";
    semCaminho.Caminho = "";
    // One character over the limit of 30.
    longo.Nome = QString(31, 'X');
    // A number that is set asks for an update, so an unknown 99 must fail and not be inserted as a
    // new server.
    inexistente.NumServ = 99;
    const Caso casos[] = {{semNome, "Nome do servidor remoto deve ser informado!"},
                          {semCaminho, "Caminho do servidor remoto deve ser informado!"},
                          {longo, "Nome do servidor remoto deve ter no máximo 30 caracteres!"},
                          {inexistente, "Servidor remoto 99 não encontrado!"}};
    for (const Caso& k : casos) {
        try {
            GravaServidorRemoto(k.s);
            // ADD_FAILURE records the problem and goes on, so the remaining cases are still tried.
            ADD_FAILURE() << "aceitou: " << k.mensagem;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(k.mensagem));
        }
    }
    EXPECT_EQ(ValorSQL("Select Count(1) From ServidoresRemotos").toInt(), 0);
}
