#include "foundation/CargaEmMassa.h"
#include "catalog/pesquisa/PesquisaProdutos.h"
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "foundation/BiblioBanco.h"
#include "support/BancoTeste.h"

using namespace orv;

class CargaEmMassaDb : public orvteste::BancoTesteDb {
protected:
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
    // Products 1 to 12 and 120,000: three ranges of products, the last two with one product.
    EXPECT_EQ(progresso.filter("índice de palavras até o produto").size(), 3);
    EXPECT_EQ(ValorSQL("Select Count(*) From RDB$Relation_Constraints Where RDB$Constraint_Name In "
                       "('PK_INFCOMPLPALAVRAS', 'PK_INFCOMPLSUFIXOS')")
                  .toInt(),
              2);
}
