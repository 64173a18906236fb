#include "foundation/CargaEmMassa.h"
#include "catalog/pesquisa/PesquisaProdutos.h"
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "foundation/BiblioBanco.h"
#include "support/BancoTeste.h"

#include <QRegularExpression>
#include <QSqlQuery>

using namespace orv;

class CargaEmMassaDb : public orvteste::BancoTesteDb {
protected:
    // Every foreign key of the tables as the engine records it: name, index, columns, parent,
    // the parent's columns, rules and the index's direction.
    static QStringList Chaves(const QStringList& tabelas) {
        QStringList r;
        auto colunas = [](const QString& indice) {
            QStringList c;
            QSqlQuery q = ExecutaSQL("Select Trim(RDB$FIELD_NAME) From RDB$INDEX_SEGMENTS Where RDB$INDEX_NAME = ? "
                                     "Order By RDB$FIELD_POSITION",
                                     {indice});
            while (q.next()) c << q.value(0).toString();
            return c.join(',');
        };
        QSqlQuery q = ExecutaSQL(
            "Select Trim(rc.RDB$CONSTRAINT_NAME), Trim(rc.RDB$RELATION_NAME), Trim(rc.RDB$INDEX_NAME), "
            "Trim(pk.RDB$RELATION_NAME), Trim(pk.RDB$INDEX_NAME), Trim(rf.RDB$UPDATE_RULE), Trim(rf.RDB$DELETE_RULE), "
            "Coalesce(i.RDB$INDEX_TYPE, 0), Coalesce(i.RDB$INDEX_INACTIVE, 0) "
            "From RDB$RELATION_CONSTRAINTS rc Join RDB$REF_CONSTRAINTS rf On rf.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
            "Join RDB$RELATION_CONSTRAINTS pk On pk.RDB$CONSTRAINT_NAME = rf.RDB$CONST_NAME_UQ "
            "Join RDB$INDICES i On i.RDB$INDEX_NAME = rc.RDB$INDEX_NAME Order By 1");
        std::vector<QStringList> linhas;
        while (q.next()) {
            if (!tabelas.contains(q.value(1).toString())) continue;
            QStringList l;
            for (int i = 0; i < 9; ++i) l << q.value(i).toString();
            linhas.push_back(l);
        }
        q.finish();
        for (QStringList& l : linhas) r << (l << colunas(l[2]) << colunas(l[4])).join('|');
        return r;
    }

    QStringList Inativos() {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select Trim(RDB$INDEX_NAME) From RDB$INDICES Where RDB$RELATION_NAME = 'PRODUTOS' "
                                 "And RDB$INDEX_INACTIVE = 1 Order By 1");
        while (q.next()) r << q.value(0).toString();
        return r;
    }
};

// The plain indexes are off while the rows go in chunk by chunk, and back, rebuilt, at the end;
// the word index switched off for the load is built again from the texts.
TEST_F(CargaEmMassaDb, IndicesDesligadosDuranteACargaEReconstruidosNoFim) {
    QStringList progresso;
    {
        TCargaEmMassa carga({"PRODUTOS"}, zcnOrvalis(), [&](const QString& t) { progresso << t; });
        EXPECT_TRUE(carga.Indices().contains("PRODUTOS_CODPROFABR"));
        EXPECT_FALSE(carga.Indices().contains("PK_PRODUTOS"));   // a constraint's index stays
        EXPECT_EQ(Inativos(), carga.Indices());
        carga.DesativaGatilhos({"PRODUTOS_INFCOMPL"});
        orvteste::CriaCatalogoPesquisa();
        for (int lote = 0; lote < 3; ++lote)
            carga.Lote(QString("lote %1").arg(lote), [&] {
                for (int i = 0; i < 10; ++i)
                    ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, InfCompl) "
                               "Values (?, ?, 1, 1, 'UN', 'N', 'CARGA EM MASSA')",
                               {100 + lote * 10 + i, QString("MASSA%1").arg(lote * 10 + i)});
            });
        EXPECT_EQ(ValorSQL("Select Count(*) From InfComplPalavras Where Palavra = 'MASSA'").toInt(), 0);
        carga.Conclui();
    }
    EXPECT_EQ(Inativos(), QStringList());
    ASSERT_GE(progresso.size(), 4);
    EXPECT_TRUE(progresso[0].startsWith("lote 0 ("));
    EXPECT_TRUE(progresso.last().startsWith("carga concluída"));
    EXPECT_EQ(ValorSQL("Select Count(*) From Produtos Where CodProFabr Starting With 'MASSA'").toInt(), 30);

    ReconstroiIndicePalavras();
    TCriteriosPesquisa c;
    c.InfComp = {"ASS"};
    EXPECT_EQ(ExecutaPesquisaProduto(c, {}).Produtos.size(), 30u);
    ASSERT_TRUE(ProdutosDaPalavra("RIGINA", 100).has_value());
    EXPECT_EQ(ProdutosDaPalavra("RIGINA", 100)->size(), 2);
    // The trigger is back on: a new text is indexed at once.
    ExecutaSQL("Update Produtos Set InfCompl = 'OUTRO' Where CodPro = 100");
    EXPECT_EQ(ProdutosDaPalavra("UTR", 100), std::optional<QList<int>>(QList<int>{100}));
}

// A load that fails half-way leaves no index switched off.
TEST_F(CargaEmMassaDb, CargaInterrompidaReativaOsIndices) {
    try {
        TCargaEmMassa carga({"PRODUTOS"}, zcnOrvalis());
        carga.Lote("falha", [] { ExecutaSQL("Insert Into Produtos (CodPro) Values (null)"); });
        FAIL() << "the insert should have failed";
    } catch (const EBancoDados&) {
    }
    EXPECT_EQ(Inativos(), QStringList());
}

// Chunks spread over several attachments all go in, each reported once; a chunk that fails
// leaves none of its rows, and its error reaches the caller.
TEST_F(CargaEmMassaDb, LotesEmParaleloGravamCadaLoteUmaVez) {
    std::vector<TLoteSQL> lotes;
    for (int i = 0; i < 6; ++i)
        lotes.push_back({QString("lote %1").arg(i),
                         QString("EXECUTE BLOCK AS DECLARE I INTEGER; BEGIN I = %1; WHILE (:I < %2) DO BEGIN "
                                 "INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (:I, 'F' || :I); I = :I + 1; END END")
                             .arg(10000 + i * 100)
                             .arg(10000 + i * 100 + 100)});
    lotes.push_back({"com valores", "Insert Into Fabricantes (CodFabr, DesFabr) Values (?, ?)", {1000, "ÁGUIA"}});
    QStringList progresso;
    ExecutaEmParalelo(zcnOrvalis(), 3, lotes, [&](const QString& t) { progresso << t; });
    progresso.sort();
    EXPECT_EQ(progresso, (QStringList{"com valores", "lote 0", "lote 1", "lote 2", "lote 3", "lote 4", "lote 5"}));
    EXPECT_EQ(ValorSQL("Select Count(*) From Fabricantes Where CodFabr Between 10000 And 10599").toInt(), 600);
    EXPECT_EQ(ValorSQL("Select DesFabr From Fabricantes Where CodFabr = 1000").toString(), "ÁGUIA");

    const std::vector<TLoteSQL> falhos = {
        {"novos", "Insert Into Fabricantes (CodFabr, DesFabr) Values (?, ?)", {2000, "NOVO"}},
        {"repetido", "EXECUTE BLOCK AS BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (3000, 'X'); "
                     "INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (10005, 'Y'); END"},
    };
    for (int conexoes : {1, 2}) {
        SCOPED_TRACE(conexoes);
        ExecutaSQL("Delete From Fabricantes Where CodFabr = 2000");
        EXPECT_THROW(ExecutaEmParalelo(zcnOrvalis(), conexoes, falhos), EBancoDados);
        EXPECT_FALSE(ValorSQL("Select 1 From Fabricantes Where CodFabr = 3000").isValid());
        EXPECT_EQ(ValorSQL("Select DesFabr From Fabricantes Where CodFabr = 10005").toString(), "F10005");
    }
}

// The word index rebuilt over several attachments, by ranges of products and of words, holds
// exactly what the triggers kept row by row, keys included.
TEST_F(CargaEmMassaDb, IndiceDePalavrasReconstruidoEmParaleloIgualAoDosGatilhos) {
    orvteste::CriaCatalogoPesquisa();
    ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, InfCompl) "
               "Values (120000, 'LONGE', 1, 1, 'UN', 'N', 'bem LONGE; 42 zebra ÁRVORE')");
    auto conteudo = [] {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select Palavra || '/' || CodPro From InfComplPalavras Order By Palavra, CodPro");
        while (q.next()) r << q.value(0).toString();
        QSqlQuery s = ExecutaSQL("Select Sufixo || '<' || Palavra From InfComplSufixos Order By Sufixo, Palavra");
        while (s.next()) r << s.value(0).toString();
        return r;
    };
    const QStringList dosGatilhos = conteudo();
    ASSERT_TRUE(dosGatilhos.contains("zebra/120000"));
    QStringList progresso;
    ReconstroiIndicePalavras(zcnOrvalis(), [&](const QString& t) { progresso << t; }, 3);
    EXPECT_EQ(conteudo(), dosGatilhos);
    // Every row of both tables written, and both keys built.
    const int palavras = ValorSQL("Select Count(*) From InfComplPalavras").toInt();
    const int sufixos = ValorSQL("Select Count(*) From InfComplSufixos").toInt();
    EXPECT_TRUE(progresso.contains(QString("índice de palavras: %1 de %1 linhas").arg(palavras))) << progresso.join('\n').toStdString();
    EXPECT_TRUE(progresso.contains(QString("sufixos das palavras: %1 de %1 linhas").arg(sufixos))) << progresso.join('\n').toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From RDB$Relation_Constraints Where RDB$Constraint_Name In "
                       "('PK_INFCOMPLPALAVRAS', 'PK_INFCOMPLSUFIXOS')")
                  .toInt(),
              2);
}

// The foreign keys of the loaded tables are gone while the rows go in and come back as they were:
// same names, columns, parents, rules and indexes, checking rows again. Two keys to the same
// parent come back together.
TEST_F(CargaEmMassaDb, ChavesEstrangeirasVoltamComoEram) {
    orvteste::CriaCatalogoPesquisa();
    const QStringList tabelas{"PRODUTOS", "APLICACOES", "SIMILARES"};
    const QStringList antes = Chaves(tabelas);
    ASSERT_GE(antes.filter("|PRODUTOS|PK_PRODUTOS|").size(), 2);   // applications and similars
    ASSERT_FALSE(antes.filter("|CASCADE|").isEmpty());
    QStringList progresso;
    {
        TCargaEmMassa carga(tabelas, zcnOrvalis(), [&](const QString& t) { progresso << t; });
        carga.DesativaChavesEstrangeiras();
        EXPECT_EQ(carga.ChavesEstrangeiras().size(), antes.size());
        EXPECT_EQ(Chaves(tabelas), QStringList());
        carga.Lote("linhas", [] {
            ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo) "
                       "Values (500, 'NOVO', 2, 3, 'UN', 'N')");
            ExecutaSQL("Insert Into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) Values (500, 500, 3, 2000, 2001)");
            ExecutaSQL("Insert Into Similares (CodPro, CodSim, CodFabr) Values (500, 'OUTRO', 1)");
        });
        carga.Conclui(3);
        EXPECT_EQ(carga.ChavesEstrangeiras(), QStringList());
    }
    EXPECT_EQ(Chaves(tabelas), antes);
    EXPECT_EQ(progresso.filter(QRegularExpression("^chaves FK_APLICACOES_PRODUTOS, FK_SIMILARES_PRODUTOS de volta")).size(), 1)
        << progresso.join('\n').toStdString();
    try {
        ExecutaSQL("Insert Into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) Values (501, 999, 3, 2000, 2001)");
        ADD_FAILURE() << "an application of no product went in";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveEstrangeira()) << e.Mensagem().toStdString();
    }
    // The rule comes back too: deleting the product takes its applications and similar codes.
    ExecutaSQL("Delete From Produtos Where CodPro = 500");
    EXPECT_FALSE(ValorSQL("Select 1 From Aplicacoes Where CodAplic = 500").isValid());
    EXPECT_FALSE(ValorSQL("Select 1 From Similares Where CodPro = 500").isValid());
}

// A row left without a parent keeps its key out, and only that one: the indexes, the other keys
// and the triggers are all back; once the row is mended, Conclui() adds the last key.
TEST_F(CargaEmMassaDb, LinhaSemPaiDeixaDeForaSoASuaChave) {
    orvteste::CriaCatalogoPesquisa();
    const QStringList antes = Chaves({"PRODUTOS"});
    TCargaEmMassa carga({"PRODUTOS"}, zcnOrvalis());
    carga.DesativaGatilhos({"PRODUTOS_INFCOMPL"});
    carga.DesativaChavesEstrangeiras();
    carga.Lote("sem fabricante", [] {
        ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, InfCompl) "
                   "Values (600, 'ORFAO', 77, 1, 'UN', 'N', 'SEM PAI')");
    });
    EXPECT_THROW(carga.Conclui(), EBancoDados);
    EXPECT_EQ(carga.ChavesEstrangeiras(), QStringList({"FK_PRODUTOS_FABRICANTES"}));
    EXPECT_EQ(Inativos(), QStringList());
    QStringList semAChave = antes.filter(QRegularExpression("^(?!FK_PRODUTOS_FABRICANTES\\|)"));
    EXPECT_EQ(Chaves({"PRODUTOS"}), semAChave);
    EXPECT_EQ(ValorSQL("Select Coalesce(RDB$TRIGGER_INACTIVE, 0) From RDB$TRIGGERS Where RDB$TRIGGER_NAME = 'PRODUTOS_INFCOMPL'")
                  .toInt(),
              0);
    ExecutaSQL("Update Produtos Set CodFabr = 1 Where CodPro = 600");
    carga.Conclui();
    EXPECT_EQ(Chaves({"PRODUTOS"}), antes);
}

// Chunks of one group never run at the same time, whatever the number of attachments: each
// chunk notes when it starts and ends, and the chunks of a group follow one another.
TEST_F(CargaEmMassaDb, LotesDoMesmoGrupoUmDeCadaVez) {
    ExecutaSQL("Create Table MARCAS_LOTE (GRUPO VARCHAR(10), LOTE INTEGER, INICIO TIMESTAMP, FIM TIMESTAMP)");
    std::vector<TLoteSQL> lotes;
    for (int i = 0; i < 6; ++i) {
        const QString grupo = i % 2 ? "IMPARES" : "PARES";
        lotes.push_back({QString("lote %1").arg(i),
                         QString("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE T TIMESTAMP; BEGIN "
                                 "T = CAST('NOW' AS TIMESTAMP); WHILE (I < 100000) DO I = I + 1; "
                                 "INSERT INTO MARCAS_LOTE VALUES ('%1', %2, :T, CAST('NOW' AS TIMESTAMP)); END")
                             .arg(grupo)
                             .arg(i),
                         {}, grupo});
    }
    ExecutaEmParalelo(zcnOrvalis(), 4, lotes);
    for (const char* grupo : {"PARES", "IMPARES"}) {
        SCOPED_TRACE(grupo);
        QSqlQuery q = ExecutaSQL("Select Inicio, Fim From MARCAS_LOTE Where Grupo = ? Order By Inicio, Fim", {QString(grupo)});
        QDateTime fimAnterior;
        int n = 0;
        while (q.next()) {
            if (fimAnterior.isValid()) { EXPECT_GE(q.value(0).toDateTime(), fimAnterior); }
            fimAnterior = q.value(1).toDateTime();
            ++n;
        }
        EXPECT_EQ(n, 3);
    }
}

// Rows computed by the program go in through the client library: every row once with its exact
// values (accents, a text as long as the column), over several attachments and chunks, each
// table's progress up to its last row.
TEST_F(CargaEmMassaDb, InsereEmMassaGravaCadaLinhaUmaVez) {
    ExecutaSQL("Create Table MASSA_A (ID INTEGER NOT NULL, NOME VARCHAR(10) NOT NULL, Constraint PK_MASSA_A Primary Key (ID))");
    ExecutaSQL("Create Table MASSA_B (ID INTEGER NOT NULL, Constraint PK_MASSA_B Primary Key (ID))");
    auto nome = [](size_t i) { return QString("ÇÃ%1").arg(i).leftJustified(10, QChar(0x00C9)); };
    std::vector<QByteArray> nomes;
    for (size_t i = 0; i < 1000; ++i) nomes.push_back(nome(i).toUtf8());
    const std::vector<TTabelaMassa> tabelas = {
        {"MASSA_A", {{"ID", 0}, {"NOME", 10}}, nomes.size(),
         [&](size_t i, TLinhaMassa& l) {
             l.Inteiro(0, int(i) - 500);
             l.Texto(1, std::string_view(nomes[i].constData(), size_t(nomes[i].size())));
         },
         "tabela A"},
        {"MASSA_B", {{"ID", 0}}, 777, [](size_t i, TLinhaMassa& l) { l.Inteiro(0, int(i)); }, "tabela B"},
    };
    QStringList progresso;
    InsereEmMassa(zcnOrvalis(), tabelas, 3, [&](const QString& t) { progresso << t; }, 100);
    EXPECT_EQ(ValorSQL("Select Count(*) From MASSA_A").toInt(), 1000);
    EXPECT_EQ(ValorSQL("Select Count(*) From MASSA_B").toInt(), 777);
    EXPECT_EQ(ValorSQL("Select Sum(ID) From MASSA_B").toLongLong(), 777LL * 776 / 2);
    for (int i : {0, 1, 199, 200, 777, 999}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ValorSQL("Select Nome From MASSA_A Where ID = ?", {i - 500}).toString(), nome(size_t(i)));
    }
    EXPECT_EQ(progresso.filter("tabela A: ").size(), 10);
    EXPECT_TRUE(progresso.contains("tabela A: 1000 de 1000 linhas"));
    EXPECT_TRUE(progresso.contains("tabela B: 777 de 777 linhas"));
}

// A refused row stops the load with the engine's error; its chunk leaves nothing, the chunks
// committed before it stay. A text longer than the column takes is refused before it is sent.
TEST_F(CargaEmMassaDb, InsereEmMassaRecusadaDizPorque) {
    ExecutaSQL("Create Table MASSA_C (ID INTEGER NOT NULL, NOME VARCHAR(3), Constraint PK_MASSA_C Primary Key (ID))");
    auto tabela = [](size_t linhas, std::function<void(size_t, TLinhaMassa&)> linha) {
        return std::vector<TTabelaMassa>{{"MASSA_C", {{"ID", 0}, {"NOME", 3}}, linhas, std::move(linha), "C"}};
    };
    // Row 250 repeats the key of row 10: chunks of 100, the third one fails.
    try {
        InsereEmMassa(zcnOrvalis(), tabela(400, [](size_t i, TLinhaMassa& l) {
                          l.Inteiro(0, i == 250 ? 10 : int(i));
                          l.Texto(1, "ABC");
                      }), 2, {}, 100);
        ADD_FAILURE() << "the repeated key went in";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveDuplicada()) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From MASSA_C Where ID < 200").toInt(), 200);
    EXPECT_EQ(ValorSQL("Select Count(*) From MASSA_C Where ID Between 200 And 299").toInt(), 0);

    ExecutaSQL("Delete From MASSA_C");
    EXPECT_THROW(InsereEmMassa(zcnOrvalis(), tabela(1, [](size_t, TLinhaMassa& l) {
                                   l.Inteiro(0, 1);
                                   l.Texto(1, "ABCD");   // four letters in a column of three
                               }), 1),
                 EBancoDados);
    try {
        InsereEmMassa(zcnOrvalis(), tabela(1, [](size_t, TLinhaMassa& l) {
                          l.Inteiro(0, 1);
                          l.Texto(1, std::string(13, 'X'));   // more bytes than the column has room for
                      }), 1);
        ADD_FAILURE() << "the long text went in";
    } catch (const EBancoDados& e) {
        ADD_FAILURE() << "sent to the engine: " << e.Mensagem().toStdString();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Texto longo demais")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From MASSA_C").toInt(), 0);
}
