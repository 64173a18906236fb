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
