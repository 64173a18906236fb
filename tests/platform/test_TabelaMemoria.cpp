// The in-memory table the ranking and totalling reports gather their rows in.
#include "foundation/Erros.h"
#include "platform/TabelaMemoria.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Sellers' totals arriving in an order that differs from the code order, two of them tied.
TTabelaMemoria Vendas() {
    // The second argument names the key field. It gives the order when no index is set and settles
    // ties when one is.
    TTabelaMemoria t({{"CODVEN", TTipoCampo::Inteiro}, {"NOME", TTipoCampo::Texto}, {"VALOR", TTipoCampo::Real},
                      {"GRUPO", TTipoCampo::Texto}},
                     "CODVEN");
    const struct {
        int cod;
        const char* nome;
        double valor;
        const char* grupo;
    } linhas[] = {{7, "MARIA", 1500.0, "B"}, {3, "JOAO", 2500.5, "A"}, {9, "ANA", 1500.0, "A"}, {1, "PEDRO", 1500.0, "B"},
                  {5, "ZE", 0.0, "A"}};
    for (const auto& l : linhas) {
        // Insere returns a record number, which Define and Valor take. It is not the row's
        // position in the index.
        const int r = t.Insere();
        t.Define(r, "CODVEN", l.cod);
        t.Define(r, "NOME", l.nome);
        t.Define(r, "VALOR", l.valor);
        t.Define(r, "GRUPO", l.grupo);
    }
    return t;
}

// Quantidade and Registro go by what the filter shows and the index orders: Registro(i) turns a
// visible position into a record number.
QList<int> Codigos(const TTabelaMemoria& t) {
    QList<int> r;
    for (int i = 0; i < t.Quantidade(); ++i) r << t.Valor(t.Registro(i), "CODVEN").toInt();
    return r;
}

TEST(TabelaMemoria, IndicesDeVariosCamposEEmpatesPeloCodigo) {
    TTabelaMemoria t = Vendas();
    const struct {
        const char* nome;
        QList<TCampoIndice> indice;
        QList<int> esperado;
    } casos[] = {
        {"valor decrescente, empate pelo codigo", {{"VALOR", true}}, {3, 1, 7, 9, 5}},
        {"valor crescente", {{"VALOR", false}}, {5, 1, 7, 9, 3}},
        {"grupo e valor decrescente", {{"GRUPO", false}, {"VALOR", true}}, {3, 9, 5, 1, 7}},
        {"nome", {{"NOME", false}}, {9, 3, 7, 1, 5}},
        {"sem indice: pelo codigo", {}, {1, 3, 5, 7, 9}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each call replaces the previous index, and an empty one goes back to code order. Ties at
        // 1500 come out as 1, 7, 9 even when the value is descending, because the direction
        // applies only to the named field. With group first, A gives 3, 9, 5 and then B gives 1,
        // 7.
        t.DefineIndice(c.indice);
        EXPECT_EQ(Codigos(t), c.esperado);
    }
}

TEST(TabelaMemoria, FiltroLocalizaESomas) {
    TTabelaMemoria t = Vendas();
    t.DefineIndice({{"VALOR", true}});
    // 2500.5 + 3 * 1500 + 0 = 7000.5.
    EXPECT_DOUBLE_EQ(t.Soma("VALOR"), 7000.5);
    // The filter is handed the record number, so it can call Valor directly without going through
    // Registro.
    t.DefineFiltro([](const TTabelaMemoria& tab, int r) { return tab.Valor(r, "GRUPO").toString() == "B"; });
    EXPECT_EQ(Codigos(t), QList<int>({1, 7}));
    // Soma follows the filter: only the two rows of group B are left, 2 * 1500.
    EXPECT_DOUBLE_EQ(t.Soma("VALOR"), 3000.0);
    // Locate sees only what the filter lets through, in the index's order.
    EXPECT_FALSE(t.Localiza({"NOME"}, {"ANA"}).has_value());
    // Three rows hold 1500, but ANA is filtered out; of codes 1 and 7, the first in index order is
    // returned.
    const auto r = t.Localiza({"VALOR"}, {1500.0});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(t.Valor(*r, "CODVEN").toInt(), 1);
    t.RemoveFiltro();
    // All the fields must match: 1500 alone would stop at PEDRO, and group A alone at JOAO.
    const auto ana = t.Localiza({"GRUPO", "VALOR"}, {"A", 1500.0});
    ASSERT_TRUE(ana.has_value());
    EXPECT_EQ(t.Valor(*ana, "NOME").toString(), "ANA");
    // A changed value moves the row.
    t.Define(*ana, "VALOR", 9000.0);
    // 9000 now beats 2500.5. No new call to DefineIndice is needed after a value changes.
    EXPECT_EQ(Codigos(t).first(), 9);
    EXPECT_THROW(t.Valor(0, "INEXISTENTE"), EOrvalis);
}

// The grid's export: the rows the filter lets through, in the index's order.
TEST(TabelaMemoria, ExportaAsLinhasVisiveisNaOrdemDoIndice) {
    TTabelaMemoria t = Vendas();
    t.DefineIndice({{"VALOR", true}});
    t.DefineFiltro([](const TTabelaMemoria& tab, int r) { return tab.Valor(r, "VALOR").toDouble() > 0; });
    QTemporaryDir pasta;
    const QString csv = pasta.filePath("vendas.csv");
    ExportaTabela(csv, TabelaParaExportacao(t, {"NOME", "VALOR"}, {"Vendedor", "Valor"}));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Accepts either line ending and drops the empty piece after the last one. ZE, with value 0,
    // is filtered out, so a header and four rows remain.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QRegularExpression("\\r?\\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_TRUE(linhas[0].startsWith("Vendedor;Valor"));
    EXPECT_TRUE(linhas[1].startsWith("JOAO;"));
    EXPECT_TRUE(linhas[2].startsWith("PEDRO;"));
    const QString xlsx = pasta.filePath("vendas.xlsx");
    // The table is the same as for the CSV; only the extension of the file name differs.
    ExportaTabela(xlsx, TabelaParaExportacao(t, {"NOME", "VALOR"}, {"Vendedor", "Valor"}));
    EXPECT_TRUE(QFile::exists(xlsx));
    EXPECT_THROW(TabelaParaExportacao(t, {"NADA"}, {"X"}), EOrvalis);
}

// The grid over the table shows what the filter and index give, amounts as money, and exports
// what it shows.
TEST(TabelaMemoria, GradeMostraEExporta) {
    TTabelaMemoria t = Vendas();
    TModeloTabelaMemoria m(t, {"NOME", "VALOR"}, {"Vendedor", "Valor"});
    t.DefineIndice({{"VALOR", true}});
    // The model was built before the index was set. Atualiza makes it take up a new index or
    // filter, so it is called after each change to the table.
    m.Atualiza();
    ASSERT_EQ(m.rowCount(), 5);
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Valor");
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "JOAO");
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), "2.500,50");
    // The display text is formatted for reading, while EditRole keeps the plain number.
    EXPECT_EQ(m.data(m.index(0, 1), Qt::EditRole).toDouble(), 2500.5);
    t.DefineFiltro([](const TTabelaMemoria& tab, int r) { return tab.Valor(r, "GRUPO").toString() == "B"; });
    m.Atualiza();
    EXPECT_EQ(m.rowCount(), 2);
    QTemporaryDir pasta;
    const QString csv = pasta.filePath("grade.csv");
    ExportaTabela(csv, TabelaDoModelo(m, {0, 1}));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    // The export keeps the decimal comma but leaves out the thousands point that the grid shows:
    // 1500,00 and not 1.500,00.
    EXPECT_TRUE(texto.contains("PEDRO;1500,00")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("JOAO"));
}

TEST(TabelaMemoria, NulosVemAntesESomamZero) {
    TTabelaMemoria t({{"COD", TTipoCampo::Inteiro}, {"DATA", TTipoCampo::Data}}, "COD");
    for (int i = 1; i <= 3; ++i) {
        const int r = t.Insere();
        t.Define(r, "COD", i);
        // Record 1 gets 9 January and record 3 gets 7 January; record 2 keeps a null date.
        // Ascending order is therefore 2, 3, 1.
        if (i != 2) t.Define(r, "DATA", QDate(2026, 1, 10 - i));
    }
    t.DefineIndice({{"DATA", false}});
    EXPECT_EQ(t.Valor(t.Registro(0), "COD").toInt(), 2);
    EXPECT_EQ(t.Valor(t.Registro(1), "COD").toInt(), 3);
    // 1 + 2 + 3: the row with the null date still counts in the sum of another field.
    EXPECT_DOUBLE_EQ(t.Soma("COD"), 6);
}

}  // namespace
