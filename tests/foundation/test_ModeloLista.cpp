/*
 * Exercises the list model over a small table: filtering by typed expressions, searching, totals,
 * error reporting and export to a spreadsheet. The fixture creates five rows ordered by code, so
 * before a filter the row index is the code minus one, and the expected results are given as codes
 * or indexes. A filter changes which rows the later calls see, so searches and counts refer to the
 * filtered list.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/ListaSQL.h"
#include "foundation/ModeloLista.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QProcess>

using namespace orv;

namespace {

class ModeloListaDb : public orvteste::BancoTesteDb {
protected:
    // The base fixture goes first because it provides the database in which the table is created.
    void SetUp() override {
        BancoTesteDb::SetUp();
        ExecutaSQL("CREATE TABLE LISTATESTE (CODCLI INTEGER NOT NULL, NOMECLI VARCHAR(40), LIMITE DOUBLE PRECISION, "
                   "DATACAD DATE, CONSTRAINT PK_LISTATESTE PRIMARY KEY (CODCLI))");
        // The rows are picked for their edges: names that differ in letter case, a name with an
        // apostrophe, a null limit, a null date and two negative limits.
        const QVariantList linhas[] = {
            {1, "Silva", 10.0, QDate(2024, 1, 5)},
            {2, "SILVEIRA", 20.0, QDate(2024, 2, 5)},
            {3, "Souza", QVariant(), QDate(2024, 3, 5)},
            {4, "Almeida", -5.0, QVariant()},
            {5, "D'Avila", -3.0, QDate(2023, 12, 1)},
        };
        for (const auto& l : linhas) ExecutaSQL("INSERT INTO LISTATESTE VALUES (?, ?, ?, ?)", l);
    }
    void TearDown() override {
        // The model is closed while the connection still exists; the base teardown comes after it.
        m.Fecha();
        BancoTesteDb::TearDown();
    }
    // The statement is handed over in pieces, with the where clause possibly empty. The fixed
    // order by is what lets the tests rely on row positions.
    void Abre(const QString& where = QString()) {
        m.Abre({"Select CODCLI, NOMECLI, LIMITE, DATACAD from LISTATESTE", where, "order by CODCLI"});
    }
    // Reads the codes of the rows currently in the model, in display order, so a filter result can
    // be compared as one list.
    QList<int> Codigos() {
        QList<int> r;
        for (int i = 0; i < m.rowCount(); ++i) r << m.Valor(i, 0).toInt();
        return r;
    }
    TModeloLista m;
};

TEST_F(ModeloListaDb, FiltroDasCondicoesMostraSoAsLinhasQuePassam) {
    Abre();
    // Parcial decides whether the asterisk works as a wildcard, and SemCaixa whether letter case
    // is ignored. With both on, 'SIL*' finds Silva and SILVEIRA; with case respected, only
    // SILVEIRA.
    struct TCaso {
        QString Expressao;
        bool Parcial, SemCaixa;
        QList<int> Codigos;
    };
    // The cases also fix the rules of the expression: "and" binds before "or", so the three code
    // conditions give 1 and 3 plus 5; dates are day first, so '01/02/2024' is the first of
    // February and keeps 2 and 3; a null date does not pass; a doubled apostrophe stands for one.
    const std::vector<TCaso> casos = {
        {"NOMECLI like 'SIL*'", true, true, {1, 2}},
        {"NOMECLI like 'SIL*'", true, false, {2}},
        {"NOMECLI = 'SIL*'", false, true, {}},  // exact: the asterisk is literal
        {"NOMECLI = 'silva'", false, true, {1}},
        {"LIMITE > 0 and LIMITE <= 10", true, true, {1}},
        {"LIMITE < 0 or NOMECLI like 'Sou*'", true, true, {3, 4, 5}},
        {"CODCLI <> 2 and CODCLI < 4 or CODCLI = 5", true, true, {1, 3, 5}},
        {"DATACAD >= '01/02/2024'", true, true, {2, 3}},
        {"NOMECLI = 'D''Avila'", false, true, {5}},
        {"CODCLI like 3", true, true, {3}},
        {"", true, true, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : casos) {
        m.AplicaFiltro(c.Expressao, c.Parcial, c.SemCaixa);
        EXPECT_EQ(Codigos(), c.Codigos) << c.Expressao.toStdString();
        EXPECT_EQ(m.ContaRegistros(), c.Codigos.size());
    }
}

TEST_F(ModeloListaDb, FiltroComValorDeTipoErradoAvisaEMostraTudo) {
    Abre();
    m.AplicaFiltro("CODCLI = 1", true, true);
    // Starts from a filter that really hides rows; without it, the five rows expected after each
    // error would prove nothing.
    ASSERT_EQ(m.rowCount(), 1);
    // Each expression breaks in its own way: text for an integer column, a day that does not
    // exist, a missing operand, two conditions with no connective, an unknown column and a quote
    // that is not closed.
    for (const QString expr : {"CODCLI = abc", "DATACAD = '31/02/2024'", "NOMECLI like", "NOMECLI like 'A*'  CODCLI = 1",
                               "XPTO = 1", "NOMECLI like 'aberto"}) {
        try {
            m.AplicaFiltro(expr, true, true);
            ADD_FAILURE() << expr.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), "Valor inválido !");
        }
        EXPECT_EQ(m.rowCount(), 5) << "the previous filter is already off";
    }
}

TEST_F(ModeloListaDb, LocalizaPorComecoEExato) {
    Abre();
    // The flags are exact match and case-sensitive, in that order. "sil" finds Silva at index 0 as
    // a beginning, nothing as a whole value (-1), and "SIL" with case respected skips to SILVEIRA
    // at index 1.
    EXPECT_EQ(m.Localiza({"NOMECLI"}, {"sil"}, false, false), 0);
    EXPECT_EQ(m.Localiza({"NOMECLI"}, {"sil"}, true, false), -1);
    EXPECT_EQ(m.Localiza({"NOMECLI"}, {"SIL"}, false, true), 1);
    // With several columns every text must match in the same row: "s" alone would stop at Silva,
    // and code 3 moves the result to Souza at index 2.
    EXPECT_EQ(m.Localiza({"NOMECLI", "CODCLI"}, {"s", "3"}, false, false), 2);
    EXPECT_EQ(m.Localiza({"DATACAD"}, {"01/12/2023"}, false, false), 4);
    try {
        m.Localiza({"CODCLI"}, {"x"}, false, false);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Valor para pesquisa inválido !");
    }
    // among the filtered rows only
    m.AplicaFiltro("CODCLI > 1", true, true);
    // The index counts within the filtered list: Silva is hidden, so 0 now means SILVEIRA, as the
    // code read next confirms.
    EXPECT_EQ(m.Localiza({"NOMECLI"}, {"sil"}, false, false), 0);
    EXPECT_EQ(m.Valor(0, 0).toInt(), 2);
}

TEST_F(ModeloListaDb, TotaisSomaMediaMaximoMinimo) {
    Abre("where CODCLI in (1, 2, 3)");
    // The limits are 10, 20 and null. Counting the null as zero gives 30 / 3 = 10; leaving it out
    // would give 15.
    auto t = m.Totaliza({2}, TOperacaoTotal::Media);
    EXPECT_EQ(t.Linhas, 3);
    EXPECT_EQ(FormataTotal(t.Valores[0]), "10,00");  // the empty value counts as 0 and as a row
    // Results come in the order the columns were asked for, so index 1 is the code column: 1 + 2 +
    // 3 = 6.
    EXPECT_EQ(FormataTotal(m.Totaliza({2, 0}, TOperacaoTotal::Soma).Valores[1]), "6,00");
    Abre("where CODCLI in (4, 5)");
    // With only negative limits, a maximum that started from zero would wrongly answer 0,00
    // instead of -3,00.
    EXPECT_EQ(FormataTotal(m.Totaliza({2}, TOperacaoTotal::Maximo).Valores[0]), "-3,00");
    EXPECT_EQ(FormataTotal(m.Totaliza({2}, TOperacaoTotal::Minimo).Valores[0]), "-5,00");
    // cancelled after the first row
    EXPECT_EQ(m.Totaliza({0}, TOperacaoTotal::Soma, [](int linha) { return linha < 1; }).Linhas, 1);
    // No row matches, so the average has nothing to divide by and must come out as zero.
    Abre("where CODCLI < 0");
    EXPECT_EQ(FormataTotal(m.Totaliza({2}, TOperacaoTotal::Media).Valores[0]), "0,00");
}

// The recursion stops at 1010, below Firebird's limit of 1024 levels, so the only error in the
// query is the division at row 1000. Opening succeeds, and Totaliza meets the error while fetching
// the rest.
TEST_F(ModeloListaDb, TotaisComFalhaNaLeituraDaoOErroEmVezDeUmTotalParcial) {
    // the division by zero comes at row 1000, past the first page read on opening
    m.Abre({"with recursive n(i) as (select 1 from rdb$database union all select i + 1 from n where i < 1010)",
            "select i, 1 / (1000 - i) as q from n"});
    try {
        m.Totaliza({0}, TOperacaoTotal::Soma);
        ADD_FAILURE() << "no error";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Erro ao acessar o banco de dados")) << e.Mensagem().toStdString();
        EXPECT_FALSE(e.TextoServidor().isEmpty());
    }
}

TEST_F(ModeloListaDb, AberturaComFalhaDaOErroDoServidor) {
    EXPECT_THROW(m.Abre({"Select NADA from LISTATESTE"}), EBancoDados);
    // The same model is opened again after the failure, this time with a named parameter; codes 4
    // and 5 are greater than 3, hence two records.
    m.Abre({"Select CODCLI from LISTATESTE where CODCLI > :pCodigo"}, {{"pCodigo", 3}});
    EXPECT_EQ(m.ContaRegistros(), 2);
}

TEST_F(ModeloListaDb, PlanilhaTemSoAsColunasVisiveis) {
    Abre();
    m.DefineRotulo(1, "Nome");
    m.DefineFormato(2, "#0.00");
    // Hiding columns 0 and 3 leaves name and limit, which must move up to A and B in the sheet.
    m.DefineVisivel(0, false);
    m.DefineVisivel(3, false);
    const QString arquivo = banco->Pasta() + "/Lista.xlsx";
    m.ExportaPlanilha(arquivo, m.ColunasVisiveis());
    // Prints one part of the workbook through the external unzip program, which has to be on the
    // path of the machine running the tests.
    auto leia = [&](const QString& parte) {
        QProcess p;
        p.start("unzip", {"-p", arquivo, parte});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const QString folha = leia("xl/worksheets/sheet1.xml");
    const QString textos = leia("xl/sharedStrings.xml");
    const QString livro = leia("xl/workbook.xml");
    EXPECT_TRUE(livro.contains("name=\"Lista.xlsx\"")) << livro.toStdString();
    // row 1: name in A, limit in B (the hidden code and date leave no empty column)
    EXPECT_TRUE(folha.contains("<c r=\"A1\" t=\"s\">")) << folha.toStdString();
    // There is no title row, so Silva's limit is on row 1. It is stored as a bare number: the
    // display format does not turn it into text.
    EXPECT_TRUE(folha.contains("<c r=\"B1\"><v>10</v></c>")) << folha.toStdString();
    EXPECT_TRUE(folha.contains("<c r=\"B5\"><v>-3</v></c>"));
    EXPECT_FALSE(folha.contains("r=\"C1\""));
    EXPECT_FALSE(folha.contains("r=\"B3\""));  // an empty value stays an empty cell
    // Both spellings of the apostrophe are valid XML, so the test does not depend on which one the
    // writer uses.
    EXPECT_TRUE(textos.contains("D&apos;Avila") || textos.contains("D'Avila")) << textos.toStdString();
    EXPECT_TRUE(textos.contains("SILVEIRA"));

    try {
        m.ExportaPlanilha("/nao/existe/pasta/Lista.xlsx", m.ColunasVisiveis());
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível salvar a planilha")) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().endsWith("!"));
    }
}

}  // namespace
