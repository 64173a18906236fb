/*
 * Tests labels printed from a stored model, along the path of a print: ComandoBase turns the
 * fields into a Select, MontaPesquisa adds filters and order, ExecutaPesquisa returns the records
 * and MontaFolhasEtiquetas lays them out on sheets. Column types, filters and record values are
 * matched to fields by position, so the order of the model's fields ties these steps together.
 * Campo, Folha and Registros build small models and records in memory, and the
 * ImpressaoEtiquetasDb fixture adds products for the tests that run the statements.
 */
#include "catalog/etiquetas/ImpressaoEtiquetas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
// In these tests filtro 0 means no filter, 1 a single value and 2 a range with a lower and an
// upper limit. A hidden field has its description wrapped in asterisks; it is still selected but
// not printed.
TCampoEtiqueta Campo(int item, const QString& expr, const QString& desc, int esq, int alt, int filtro = 0, bool imprime = true,
                     bool mestre = true) {
    TCampoEtiqueta c;
    c.CodItem = item;
    c.Campo = expr;
    c.Descricao = imprime ? desc : "*" + desc + "*";
    c.Esquerda = esq;
    c.Altura = alt;
    c.Filtro = filtro;
    c.Imprimir = imprime;
    c.Mestre = mestre;
    return c;
}

// A sheet of h x v labels whose master label holds the given fields.
TModeloEtiqueta Folha(int h, int v, int linhas, QVector<TCampoEtiqueta> mestres) {
    // The master's fields come first and their replicas follow, label by label. A test can
    // therefore find a field of a later label by index: label number times fields per label, plus
    // the field's place. The table is PRODUTOS until the test sets another.
    TModeloEtiqueta m;
    m.Descricao = "TESTE";
    m.Tabela = "PRODUTOS";
    m.NumEtiqHoriz = h;
    m.NumEtiqVert = v;
    m.NumLinEtiq = linhas;
    m.Campos = mestres;
    m.Campos += ReplicaMestre(mestres, h, v, linhas);
    return m;
}

// n equal records, each asking for qtde copies.
QList<TRegistroEtiqueta> Registros(int n, int qtde, const QStringList& valores) {
    QList<TRegistroEtiqueta> r;
    for (int i = 0; i < n; ++i) r << TRegistroEtiqueta{qtde, valores};
    return r;
}

// Counts printed texts, which are fewer than the fields when some are hidden or joined on one
// line.
int Textos(const TRelatorioGrafico& rel, int pagina) { return rel.Pagina(pagina).size(); }
}  // namespace

// The statement is put together from the catalogue, not from the stored text: "p.codprofabr" comes
// out as P.CodProFabr, and the tables and joins follow from the model's table. The hidden maker
// field is selected too, which keeps columns and fields aligned.
TEST(ImpressaoEtiquetas, ComandoBaseDoCatalogoEColunas) {
    struct Caso {
        const char* expr;
        const char* coluna;
    } casos[] = {{"P.CodProFabr", "CodProFabr"}, {" D.DescDescPro ", "DescDescPro"}, {"C.Ent_Tel", "Ent_Tel"}};
    for (const Caso& c : casos) EXPECT_EQ(ColunaDoCampo(c.expr), QString(c.coluna));

    TModeloEtiqueta m = Folha(1, 1, 2, {Campo(0, "p.codprofabr", "Ref", 0, 0), Campo(1, "F.DesFabr", "Fabr", 0, 20, 0, false)});
    EXPECT_EQ(ComandoBase(m), QString("Select P.CodProFabr, F.DesFabr From Produtos P, Fabricantes F, DescProd D "
                                      "Where P.CodFabr = F.CodFabr And P.CodDescPro = D.CodDescPro "));
    // Without a join condition of its own the statement ends in "Where 1 = 1 ", so that
    // MontaPesquisa can append each filter with "And" here too.
    m.Tabela = "FORNECEDORES";
    m.Campos = {Campo(0, "F.NomeFor", "Nome", 0, 0)};
    EXPECT_EQ(ComandoBase(m), QString("Select F.NomeFor From Fornecedores F Left Join Cidades D on F.CodCidade = D.CodCidade Where 1 = 1 "));
    // A stored expression outside the catalogue never reaches the statement.
    m.Campos = {Campo(0, "F.NomeFor", "Nome", 0, 0), Campo(1, "(Select Senha From Usuarios)", "Senha", 0, 0)};
    try {
        ComandoBase(m);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("O campo \"Senha\" não pertence aos campos de FORNECEDORES! O modelo não pode ser usado."));
    }
}

// Typed values travel as parameters and never become part of the SQL text. A filter is the field's
// index with its two limits. Text is searched by prefix, with % added to the parameter; "1.234,50"
// is read in Brazilian format as 1234.5. The order column counts from 1, as in SQL.
TEST(ImpressaoEtiquetas, FiltrosLigadosComoParametros) {
    TModeloEtiqueta m = Folha(1, 1, 3, {Campo(0, "P.CodProFabr", "Ref", 0, 0, 1), Campo(1, "P.PreVenda", "Preço", 0, 20, 2),
                                        Campo(2, "P.CodPro", "Cód", 0, 40, 1)});
    const QVector<TTipoColuna> tipos{TTipoColuna::Texto, TTipoColuna::Decimal, TTipoColuna::Inteiro};
    const auto c = MontaPesquisa(m, tipos, {{0, "BP'R; Drop Table Produtos", ""}, {1, "1.234,50", "2000"}, {2, "", ""}}, 2, true);
    EXPECT_EQ(c.SQL, QString(ComandoBase(m) + "And P.CodProFabr Like ? And P.PreVenda >= ? And P.PreVenda <= ?  Order By 2 Desc"));
    EXPECT_EQ(c.Parametros, QVariantList({"BP'R; Drop Table Produtos%", 1234.5, 2000.0}));
    EXPECT_TRUE(c.ComFiltro);
    // Spaces alone and an untouched date mask count as empty, the latter even on a decimal column.
    const auto sem = MontaPesquisa(m, tipos, {{0, "  ", ""}, {1, "  /  /    ", ""}}, 1, false);
    EXPECT_FALSE(sem.ComFiltro);
    EXPECT_TRUE(sem.SQL.endsWith("Order By 1"));
    try {
        MontaPesquisa(m, tipos, {{2, "12a", ""}}, 1, false);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Valor inválido no filtro \"Cód\": 12a"));
    }
}

// A date filter as the masked edit hands it over: the untouched mask is no filter, a short year
// is completed, an impossible date is refused with the filter's message.
TEST(ImpressaoEtiquetas, FiltroDeDataDigitada) {
    // Dates are read day first, so "01/02/24" is 1 February 2024.
    TModeloEtiqueta m = Folha(1, 1, 1, {Campo(0, "C.DataNasc", "Cadastro", 0, 0, 2)});
    m.Tabela = "CLIENTES";
    const QVector<TTipoColuna> tipos{TTipoColuna::Data};
    for (const char* vazio : {"//", "__/__/____", "  /  /    "}) {
        SCOPED_TRACE(vazio);
        EXPECT_FALSE(MontaPesquisa(m, tipos, {{0, vazio, vazio}}, 1, false).ComFiltro);
    }
    const auto c = MontaPesquisa(m, tipos, {{0, "01/02/24", "28/02/2024"}}, 1, false);
    EXPECT_EQ(c.Parametros, QVariantList({QDate(2024, 2, 1), QDate(2024, 2, 28)}));
    try {
        MontaPesquisa(m, tipos, {{0, "31/02/2024", ""}}, 1, false);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Valor inválido no filtro \"Cadastro\": 31/02/2024"));
    }
}

// Copies fill the sheet from the starting position, and a new page begins when there is something
// left to print. Two records of 20 give 30 + 10. Starting at 25 skips 24 places and leaves 6 on
// the first sheet, so 10 copies split into 6 + 4. A record with no copies takes up no place.
TEST(ImpressaoEtiquetas, PaginasPosicaoCorteECopias) {
    // 3 x 10 sheet, one field per label: 30 printed items per page.
    const TModeloEtiqueta m = Folha(3, 10, 1, {Campo(0, "P.CodProFabr", "Ref", 0, 0)});
    struct Caso {
        const char* nome;
        QList<TRegistroEtiqueta> regs;
        int posicao;
        QList<int> porPagina;
    } casos[] = {
        {"2 x 20 copias", Registros(2, 20, {"A"}), 1, {30, 10}},
        {"pagina exata sem pagina vazia", Registros(3, 10, {"A"}), 1, {30}},
        {"posicao 25", Registros(1, 10, {"A"}), 25, {6, 4}},
        {"qtde zero nao anda", {{0, {"X"}}, {2, {"A"}}}, 1, {2}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto rel = MontaFolhasEtiquetas(m, c.regs, c.posicao, 40, 10);
        // Must stop the test on a mismatch, since the loop below indexes porPagina by page.
        ASSERT_EQ(rel.NumPaginas(), c.porPagina.size());
        for (int p = 0; p < rel.NumPaginas(); ++p) EXPECT_EQ(Textos(rel, p), c.porPagina[p]) << p;
    }
    // Position 25 starts at the 25th item: row 8 (0-based), first column.
    const auto rel = MontaFolhasEtiquetas(m, Registros(1, 1, {"A"}), 25, 40, 10);
    const TCampoEtiqueta item = m.Campos[24];
    // Design coordinates are divided by 30 across and 29 down, then shifted by 0.3 and 0.8.
    EXPECT_DOUBLE_EQ(rel.Pagina(0)[0].X, item.Esquerda / 30.0 + 0.3);
    EXPECT_DOUBLE_EQ(rel.Pagina(0)[0].Y, item.Altura / 29.0 + 0.8);
}

// Fields with the same top are trimmed and joined by a space into one text. The hidden price
// prints nothing, yet its value must be in the record, because values are matched by field
// position.
TEST(ImpressaoEtiquetas, LinhasJuntasCortadasEOcultas) {
    // Master label: ref and maker on one line (same top), a hidden price, the description below.
    const TModeloEtiqueta m = Folha(1, 2, 3, {Campo(0, "P.CodProFabr", "Ref", 0, 0), Campo(1, "F.DesFabr", "Fabr", 100, 0),
                                              Campo(2, "P.PreVenda", "Preço", 0, 20, 0, false), Campo(3, "D.DescDescPro", "Desc", 0, 40)});
    const QString longa = QString(70, 'D');
    // The last two arguments are the longest text allowed and the font size: 70 letters are cut to
    // 40 and printed in size 8.
    auto rel = MontaFolhasEtiquetas(m, Registros(1, 1, {"BPR6ES", " NGK ", "12,50", longa}), 1, 40, 8);
    ASSERT_EQ(rel.NumPaginas(), 1);
    ASSERT_EQ(Textos(rel, 0), 2);
    EXPECT_EQ(rel.Pagina(0)[0].Texto, QString("BPR6ES NGK"));
    EXPECT_EQ(rel.Pagina(0)[1].Texto, QString(40, 'D'));
    EXPECT_DOUBLE_EQ(rel.Pagina(0)[1].Tamanho, 8.0);
    // Position 2 of a 3-line model skips 3 items: the second label.
    rel = MontaFolhasEtiquetas(m, Registros(1, 1, {"R", "F", "1", "D"}), 2, 40, 8);
    // The skip counts printed fields, three per label, while Campos also holds the hidden one. The
    // second label therefore starts at index 4.
    EXPECT_DOUBLE_EQ(rel.Pagina(0)[0].Y, m.Campos[4].Altura / 29.0 + 0.8);
}

// Joining by top must stop at the edge of a label. If it looked at the top alone, A, B and C would
// merge into one text.
TEST(ImpressaoEtiquetas, UmaLinhaPorEtiquetaLadoALado) {
    // Labels across share their top: each record still prints its own line at its own label.
    const TModeloEtiqueta m = Folha(3, 1, 1, {Campo(0, "P.CodProFabr", "Ref", 10, 0)});
    const auto rel = MontaFolhasEtiquetas(m, {{1, {"A"}}, {1, {"B"}}, {1, {"C"}}}, 1, 40, 10);
    ASSERT_EQ(Textos(rel, 0), 3);
    EXPECT_EQ(rel.Pagina(0)[1].Texto, QString("B"));
    EXPECT_DOUBLE_EQ(rel.Pagina(0)[1].X, m.Campos[1].Esquerda / 30.0 + 0.3);
}

// The model's table is checked as well as the client list, and both refusals are tested without
// the database fixture.
TEST(ImpressaoEtiquetas, CartasDeCobrancaSoComModeloDeClientes) {
    TModeloEtiqueta m = Folha(1, 1, 1, {Campo(0, "P.CodProFabr", "Ref", 0, 0)});
    EXPECT_THROW(RegistrosClientes(m, {1, 2}), EOrvalis);
    m.Tabela = "CLIENTES";
    m.Campos = {Campo(0, "C.NomeCli", "Nome", 0, 0)};
    try {
        RegistrosClientes(m, {});
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Nenhum cliente informado para as etiquetas!"));
    }
}

// References and prices are chosen so that each search keeps two of the four products: the prefix
// BPR finds codes 1 and 2, and the range 13 to 25 finds 13.00 and 20.00. Codes follow the order of
// insertion.
class ImpressaoEtiquetasDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        int cod = 1;
        for (const auto& [ref, preco] : {std::pair{"BPR6ES", 12.5}, {"BPR7ES", 13.0}, {"BKR6E", 30.0}, {"ZFR5F", 20.0}})
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, PreVenda) values (?, 1, ?, 1, 'PC', ?)",
                       {cod++, ref, preco});
    }
};

TEST_F(ImpressaoEtiquetasDb, PesquisaTiposFiltrosEOrdem) {
    TModeloEtiqueta m = Folha(1, 1, 3, {Campo(0, "P.CodProFabr", "Ref", 0, 0, 1), Campo(1, "P.PreVenda", "Preço", 0, 20, 2),
                                        Campo(2, "P.CodPro", "Cód", 0, 40), Campo(3, "D.DescDescPro", "Desc", 0, 60)});
    // The types come from the database; MontaPesquisa needs them to read the filters and
    // ExecutaPesquisa to format the values.
    const auto tipos = TiposColunas(m);
    EXPECT_EQ(tipos, QVector<TTipoColuna>({TTipoColuna::Texto, TTipoColuna::Decimal, TTipoColuna::Inteiro, TTipoColuna::Texto}));
    // Column 2 descending is the price, so 13.00 comes before 12.50.
    auto regs = ExecutaPesquisa(MontaPesquisa(m, tipos, {{0, "BPR", ""}}, 2, true), tipos);
    ASSERT_EQ(regs.size(), 2);
    EXPECT_EQ(regs[0].Valores, QStringList({"BPR7ES", "13,00", "2", "VELA"}));
    EXPECT_EQ(regs[1].Qtde, 1);
    // Both limits count: 13.00 is kept, 12.50 and 30.00 fall outside.
    regs = ExecutaPesquisa(MontaPesquisa(m, tipos, {{1, "13", "25"}}, 1, false), tipos);
    ASSERT_EQ(regs.size(), 2);
    EXPECT_EQ(regs[0].Valores[0], QString("BPR7ES"));
    EXPECT_EQ(regs[1].Valores[0], QString("ZFR5F"));
    // Typed quotes stay text.
    EXPECT_TRUE(ExecutaPesquisa(MontaPesquisa(m, tipos, {{0, "' or 1=1 --", ""}}, 1, false), tipos).isEmpty());
    EXPECT_EQ(ValorSQL("Select Count(*) From Produtos").toInt(), 4);
}

// Every field the designer offers must name a real column: a wrong one only shows when a label of that
// table is printed, long after the model was saved.
TEST_F(ImpressaoEtiquetasDb, TodosOsCamposDoCatalogoExistemNoBanco) {
    for (const QString& tabela : TabelasEtiqueta()) {
        SCOPED_TRACE(tabela.toStdString());
        QVector<TCampoEtiqueta> campos;
        int i = 0;
        // The index also sets the top, 20 apart, so that no two fields share a line.
        for (const TCampoCatalogo& c : CamposCatalogo(tabela)) campos << Campo(i, c.Expressao, c.Legenda, 0, 20 * i), ++i;
        TModeloEtiqueta m = Folha(1, 1, int(campos.size()), campos);
        m.Tabela = tabela;
        // The inner check sits inside EXPECT_NO_THROW so that an error on one table is reported
        // under its name and the loop goes on to the next.
        EXPECT_NO_THROW(EXPECT_EQ(TiposColunas(m).size(), campos.size()));
    }
}
