/*
 * Runs the database helpers against a real test database through the RotinasDb fixture, which adds
 * a small scratch table to what its base prepares. The tests write rows with ExecutaSQL, call one
 * helper, then read the result back with ValorSQL or through the recorded dialogs. Two plain tests
 * need no database. The later tests are about the TTransacao guard: a scope that ends without
 * Confirma undoes its writes, so checks of the outcome mostly come after the closing brace. Some
 * of them open a second connection to play another workstation.
 */
#include "foundation/BiblioBanco.h"
#include "support/BancoTeste.h"

#include <QSqlError>
#include <QSqlField>

using namespace orv;

class RotinasDb : public orvteste::BancoTesteDb {
protected:
    // A skip raised in the base SetUp only returns from that function, so the flag is tested here
    // before any SQL runs; without that, the CREATE TABLE would be tried in a skipped test.
    void SetUp() override {
        orvteste::BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        // The primary key is what makes the duplicate inserts in the later tests fail. The other
        // columns accept null, so a test may insert a code and a name alone.
        ExecutaSQL("CREATE TABLE TESTECID (CODCIDADE INTEGER NOT NULL, NOMECIDADE VARCHAR(60), CODMUN INTEGER, "
                   "CONSTRAINT PK_TESTECID PRIMARY KEY (CODCIDADE))");
    }
    // Each row goes under product 7, which leaves product 8 as the case of a condition that
    // matches nothing.
    void CriaMovimentos(const QList<int>& codigos) {
        ExecutaSQL("CREATE TABLE MOVTESTE (CODPRO INTEGER NOT NULL, CODMOV INTEGER NOT NULL, "
                   "CONSTRAINT PK_MOVTESTE PRIMARY KEY (CODPRO, CODMOV))");
        for (int c : codigos) ExecutaSQL("INSERT INTO MOVTESTE (CODPRO, CODMOV) VALUES (7, ?)", {c});
    }
};

TEST_F(RotinasDb, ProximoCodigoSegueOMaiorDaCondicao) {
    CriaMovimentos({1, 2, 5});
    // The result is the highest code plus one, 5 + 1 = 6; the gap at 3 and 4 is not filled.
    EXPECT_EQ(ProximoCodigo("MOVTESTE", "CODMOV", "Where CodPro = 7"), 6);
    EXPECT_EQ(ProximoCodigo("MOVTESTE", "CODMOV", "Where CodPro = 8"), 1);  // no movement yet
    // With no condition the whole table counts, and since it holds just product 7 the answer is
    // again 6.
    EXPECT_EQ(ProximoCodigo("MOVTESTE", "CODMOV"), 6);
}

TEST_F(RotinasDb, ProximoCodigoDoFluxoVemDoGeradorEmQualquerCaixa) {
    // The first value is kept as a base because the generator's position is not fixed; the later
    // calls are checked against it as a + 1 and a + 2.
    const int a = ProximoCodigo("PedidosFluxo", "CodFluxo");
    {
        TTransacao t;
        EXPECT_EQ(ProximoCodigo("PEDIDOSFLUXO", "codfluxo"), a + 1);
    }  // rolled back: the generator still moved on
    EXPECT_EQ(ProximoCodigo("pedidosfluxo", "CODFLUXO"), a + 2);
}

TEST_F(RotinasDb, ProximoCodigoRecusaNomesQueNaoSaoIdentificadores) {
    // SQL has no parameters for table names, so text that is not a plain identifier has to be
    // refused with an exception.
    EXPECT_THROW(ProximoCodigo("CIDADES; DROP TABLE CIDADES", "CODCIDADE"), EOrvalis);
}

TEST_F(RotinasDb, AtribuiParametroPorNomeDeTipo) {
    // The placeholder appears twice under one name, so binding by name has to cope with a repeated
    // parameter.
    QSqlQuery q = Prepara("Select 1 From RDB$DATABASE Where :pValor Is Null Or :pValor Is Not Null");
    // When nulo is true the check stops at the type and the null flag, and valor is not looked at.
    struct Caso {
        const char* texto;
        const char* tipo;
        QMetaType::Type esperadoTipo;
        bool nulo;
        QVariant valor;
    };
    // Blank text becomes a null that still carries its type, and a date mask holding nothing but
    // separators counts as blank. CURRENCY rounds to four decimals, so 1,23456 gives 1.2346.
    // STRING keeps its outer spaces.
    const Caso casos[] = {
        {"", "INTEGER", QMetaType::Int, true, {}},
        {"  /  /    ", "DATETIME", QMetaType::QDateTime, true, {}},
        {"", "string", QMetaType::QString, true, {}},
        {"12,50", "FLOAT", QMetaType::Double, false, 12.5},
        {"1,23456", "CURRENCY", QMetaType::Double, false, 1.2346},
        {"42", "Integer", QMetaType::Int, false, 42},
        {" abc ", "STRING", QMetaType::QString, false, QString(" abc ")},
        {"05/03/2024 10:20", "DATETIME", QMetaType::QDateTime, false, QDateTime(QDate(2024, 3, 5), QTime(10, 20))},
    };
    for (const Caso& c : casos) {
        AtribuiParametro(q, "PVALOR", c.texto, c.tipo);  // the name is found whatever its case
        // The value is read back from the query without running it, so the test sees exactly what
        // was bound.
        const QVariant v = q.boundValue(":pValor");
        SCOPED_TRACE(std::string(c.texto) + " / " + c.tipo);
        EXPECT_EQ(v.typeId(), c.esperadoTipo);
        EXPECT_EQ(v.isNull(), c.nulo);
        if (!c.nulo) {
            // Doubles are compared with a small tolerance, since decimal text need not convert to
            // an exact binary value.
            if (c.esperadoTipo == QMetaType::Double)
                EXPECT_DOUBLE_EQ(v.toDouble(), c.valor.toDouble());
            else
                EXPECT_EQ(v, c.valor);
        }
    }
}

TEST_F(RotinasDb, AtribuiParametroComTextoInvalidoOuTipoDesconhecidoNaoMuda) {
    QSqlQuery q = Prepara("Select 1 From RDB$DATABASE Where :pValor = 1");
    // A good value is bound first, so the later checks can tell that a failed call left it in
    // place.
    AtribuiParametro(q, "pValor", "7", "INTEGER");
    EXPECT_THROW(AtribuiParametro(q, "pValor", "A", "INTEGER"), EConversao);
    EXPECT_EQ(q.boundValue(":pValor"), QVariant(7));
    EXPECT_THROW(AtribuiParametro(q, "pValor", "31/02/2024", "DATETIME"), EConversao);
    EXPECT_THROW(AtribuiParametro(q, "pValor", "12.50", "FLOAT"), EConversao);  // decimal comma only
    // An unknown type name raises nothing and binds nothing: 99 is ignored and the 7 stays.
    AtribuiParametro(q, "pValor", "99", "BOOLEAN");
    EXPECT_EQ(q.boundValue(":pValor"), QVariant(7));
}

TEST(TipoVariante, NomesPorTipo) {
    // Integer widths share one name, so short and qlonglong both give INTEGER.
    EXPECT_EQ(TipoVariante(QVariant(short(1))), "INTEGER");
    EXPECT_EQ(TipoVariante(QVariant(qlonglong(1))), "INTEGER");
    EXPECT_EQ(TipoVariante(QVariant(1.5)), "FLOAT");
    EXPECT_EQ(TipoVariante(QVariant(QDate(2024, 1, 1))), "DATETIME");
    EXPECT_EQ(TipoVariante(QVariant(QString("x"))), "STRING");
    // A bool has no type name and gives empty text, just as an invalid variant does.
    EXPECT_EQ(TipoVariante(QVariant(true)), "");
    EXPECT_EQ(TipoVariante(QVariant()), "");
}

TEST_F(RotinasDb, ExisteRegistroAvisaSoQuandoExiste) {
    ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE, CODMUN) VALUES (1, 'CURITIBA', 4106902)");
    // Fields and values are paired by position, and here both have to match the same row.
    EXPECT_TRUE(ExisteRegistro("TESTECID", "Cidade já cadastrada!", {"NOMECIDADE", "CODMUN"},
                               {QString("CURITIBA"), 4106902}));
    // ASSERT stops the test here if no message came, so the index below cannot run past the end.
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto, "Cidade já cadastrada!");
    EXPECT_EQ(dialogos.Mensagens[0].Tipo, TTipoMensagem::Aviso);
    // The apostrophe would end a quoted SQL literal; the call must return false instead of failing
    // with a syntax error.
    EXPECT_FALSE(ExisteRegistro("TESTECID", "Cidade já cadastrada!", {"NOMECIDADE"}, {QString("O'HARE")}));
    EXPECT_FALSE(ExisteRegistro("TESTECID", "x", {"NOMECIDADE"}, {QVariant(true)}));  // no type name: never matches
    // The count is still 1, so neither of the two misses showed a message.
    EXPECT_EQ(dialogos.Mensagens.size(), 1u);
}

TEST_F(RotinasDb, ConsultaRetornoECodigoCidade) {
    // A shop's own city under a code that is not on the IBGE list.
    ExecutaSQL("INSERT INTO CIDADES (CODCIDADE, CODMUN) VALUES (3, 9900001)");
    ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (3, 'LONDRINA')");
    // The value comes from the column aliased Retorno and is returned as text, even for a count.
    EXPECT_EQ(ConsultaRetorno("Select Count(1) as Retorno From TesteCid"), "1");
    EXPECT_EQ(ConsultaRetorno("Select NomeCidade as Retorno From TesteCid Where CodCidade = 3"), "LONDRINA");
    // No row gives empty text, while a query lacking a Retorno column, as in the next line, is an
    // error.
    EXPECT_EQ(ConsultaRetorno("Select NomeCidade as Retorno From TesteCid Where CodCidade = 99"), "");
    EXPECT_THROW(ConsultaRetorno("Select NomeCidade From TesteCid"), EBancoDados);
    // The lookup goes from CODMUN to CODCIDADE, so 9900001 leads to 3; a number found nowhere
    // gives 0.
    EXPECT_EQ(CodigoCidade(9900001), 3);
    EXPECT_EQ(CodigoCidade(4113700), 4113700);   // LONDRINA, as a new database numbers it
    EXPECT_EQ(CodigoCidade(1), 0);
}

TEST_F(RotinasDb, ExisteOrcamentoServicoSoParaTipoS) {
    ExecutaSQL("INSERT INTO ORCAMENTOS (CODORC, TIPOORC) VALUES (10, 'S')");
    ExecutaSQL("INSERT INTO ORCAMENTOS (CODORC, TIPOORC) VALUES (11, 'O')");
    // A true answer needs the row to exist and its type to be S; 11 has another type and 12 has no
    // row.
    EXPECT_TRUE(ExisteOrcamentoServico(10));
    EXPECT_FALSE(ExisteOrcamentoServico(11));
    EXPECT_FALSE(ExisteOrcamentoServico(12));
}

TEST(LimpaCamposVazios, BrancosViramNulos) {
    QSqlRecord r;
    r.append(QSqlField("A", QMetaType(QMetaType::QString)));
    r.append(QSqlField("B", QMetaType(QMetaType::QString)));
    r.append(QSqlField("C", QMetaType(QMetaType::Int)));
    r.setValue(0, QString("   "));
    r.setValue(1, QString(" x "));
    // Zero is a value and not a blank, so this field must survive the cleaning.
    r.setValue(2, 0);
    LimpaCamposVazios(r);
    EXPECT_TRUE(r.isNull(0));
    // Text with something in it is left whole: the outer spaces are not trimmed.
    EXPECT_EQ(r.value(1).toString(), " x ");
    EXPECT_FALSE(r.isNull(2));
}

TEST_F(RotinasDb, TransacaoDesfazSemConfirmaEGuardaInternoNaoConfirmaAExterna) {
    {
        TTransacao t;
        ASSERT_TRUE(t.Iniciou());
        ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (20, 'A')");
    }
    EXPECT_EQ(ValorSQL("Select Count(1) From TesteCid Where CodCidade = 20").toInt(), 0);
    {
        TTransacao externa;
        ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (21, 'B')");
        {
            TTransacao interna;
            // The inner guard finds a transaction already open, so it did not start one and its
            // Confirma commits nothing.
            EXPECT_FALSE(interna.Iniciou());
            ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (22, 'C')");
            interna.Confirma();  // the outer owner decides
        }
    }
    // The outer guard was never confirmed, so both rows are gone, including the one the inner
    // guard confirmed.
    EXPECT_EQ(ValorSQL("Select Count(1) From TesteCid Where CodCidade In (21, 22)").toInt(), 0);
    {
        TTransacao t;
        ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (23, 'D')");
        t.Confirma();
    }
    EXPECT_EQ(ValorSQL("Select Count(1) From TesteCid Where CodCidade = 23").toInt(), 1);
}

// Two workstations take the same next key: the primary key refuses the second insert, whose
// transaction rolls back whole.
TEST_F(RotinasDb, DuasEstacoesComAMesmaChave) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // Both transactions are open before either key is read, and no row exists yet, so both
    // connections work out the same key.
    TTransacao t1;
    TTransacao t2(outra);
    const int c1 = ProximoCodigo("TESTECID", "CODCIDADE");
    const int c2 = ProximoCodigo("TESTECID", "CODCIDADE", QString(), outra);
    ASSERT_EQ(c1, c2);
    ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (?, 'PRIMEIRA')", {c1});
    // The first row is committed before the second insert, so the clash is with a settled key and
    // not with one still pending in an open transaction.
    t1.Confirma();
    try {
        // This row is valid by itself; it is there to show that the rollback also removes writes
        // made before the refused one.
        ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (100, 'LATERAL')", {}, outra);
        ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (?, 'SEGUNDA')", {c2}, outra);
        FAIL() << "a chave repetida foi aceita";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveDuplicada()) << e.Mensagem().toStdString();
    }
    // t2 lives until the end of the test, so the rollback is explicit; the counts below then see
    // the final state.
    DesfazTransacao(outra);
    EXPECT_EQ(ValorSQL("Select Count(1) From TesteCid").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select NomeCidade From TesteCid").toString(), "PRIMEIRA");
}

// What a writer inside a transaction sees of another workstation's commits: the driver starts
// snapshot transactions, so a row changed and committed elsewhere after our start keeps its old
// value for us, and our update of it is refused rather than silently overwriting the other change.
TEST_F(RotinasDb, TransacaoVeUmInstantaneoERecusaAtualizacaoConcorrente) {
    // Written before the guard exists, so the row is already committed when both connections look
    // at it.
    ExecutaSQL("INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (1, 'ANTES')");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TTransacao t;
    EXPECT_EQ(ValorSQL("Select NomeCidade From TesteCid Where CodCidade = 1").toString(), "ANTES");
    ExecutaSQL("UPDATE TESTECID SET NOMECIDADE = 'DEPOIS' WHERE CODCIDADE = 1", {}, outra);  // auto-commit
    EXPECT_EQ(ValorSQL("Select NomeCidade From TesteCid Where CodCidade = 1").toString(), "ANTES");
    EXPECT_THROW(ExecutaSQL("UPDATE TESTECID SET NOMECIDADE = 'MINHA' WHERE CODCIDADE = 1"), EBancoDados);
    // Ending the transaction drops the old snapshot, so the next read sees the other workstation's
    // value.
    DesfazTransacao(zcnOrvalis());
    EXPECT_EQ(ValorSQL("Select NomeCidade From TesteCid Where CodCidade = 1").toString(), "DEPOIS");
}

// Writes prepared inside one transaction are reused by it and never outlive it: the same statement
// keeps working in the next transaction, after a rollback, in auto-commit and after a reconnection.
TEST_F(RotinasDb, ComandosReaproveitadosNaoSobrevivemATransacao) {
    // All the blocks use this same text, so a prepared statement kept too long would show up as a
    // failure in a later one.
    const QString sql = "INSERT INTO TESTECID (CODCIDADE, NOMECIDADE) VALUES (:pCod, :pNome)";
    {
        TTransacao t;
        for (int i = 1; i <= 3; ++i) ExecutaSQL(sql, {i, QString("C%1").arg(i)});
        t.Confirma();
    }
    {
        TTransacao t;
        // There is no Confirma, so code 10 is rolled back and must be missing from the list below.
        ExecutaSQL(sql, {10, QString("DESFEITA")});
    }
    ExecutaSQL(sql, {4, QString("AUTO")});
    {
        TTransacao t;
        ExecutaSQL(sql, {5, QString("ANTES")});
        FechaConexao();  // the error handler drops the connection; the transaction dies with it
    }
    ExecutaSQL(sql, {6, QString("REABERTA")});
    // The inner query sorts the codes before they are joined. Codes 10 and 5 are missing because
    // their transactions were undone or lost.
    EXPECT_EQ(ValorSQL("Select List(CodCidade) From (Select CodCidade From TesteCid Order By CodCidade)").toString(),
              "1,2,3,4,6");
    {
        TTransacao t;
        // Code 1 is already stored, so this checks that the reused statement still reports a
        // duplicate key.
        EXPECT_THROW(ExecutaSQL(sql, {1, QString("REPETIDA")}), EBancoDados);
    }
}
