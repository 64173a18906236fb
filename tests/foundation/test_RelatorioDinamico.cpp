/*
 * Covers the user-defined reports from end to end: finding parameters in the statement text,
 * converting typed values, reading packages of reports, exporting, cross-tabulating, and then
 * storing and running reports on a database. The first tests work on plain text and in-memory
 * tables. Those on the database fixture start from an empty registry and use the read-only query
 * that the report model relies on. The last tests pin down what happens when things go wrong:
 * writes and secret columns refused, errors halfway through a result, and two workstations editing
 * one report.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/ConsultaLeitura.h"
#include "foundation/ModeloRelatorio.h"
#include "foundation/RelatorioDinamico.h"
#include "support/BancoTeste.h"
#include "support/LePlanilha.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

using namespace orv;

namespace {

// Flattens each parameter to "name|type|label" so that a whole list is compared at once and a
// mismatch prints readably.
QStringList Nomes(const QList<TParametro>& l) {
    QStringList r;
    for (const TParametro& p : l) r << p.Nome + "|" + p.Tipo + "|" + p.Rotulo;
    return r;
}

// The refusal of a report statement (opened and read as the report runs it); empty when it ran.
QString Recusa(const QString& sql) {
    // Rows are fetched as well as opened because some refusals may come only when the server
    // starts producing them. The query object is local, so it is closed before the next attempt.
    TConsultaLeitura c;
    std::vector<QVariant> v;
    try {
        c.Abre(sql);
        c.Busca(10, v);
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

}  // namespace

// A colon starts a parameter only outside quotes and comments and when a name follows it directly;
// "1 : 2" gives none. Without a suffix the type is &s. Name and type together identify a
// parameter, so :Cod used twice is asked for once, while :A&d and :A stay separate.
TEST(RelatorioParametros, TokensForaDeLiteraisEComentarios) {
    struct Caso {
        const char* sql;
        QStringList esperado;
    } casos[] = {
        {"select * from p where d between :DataInicial&d and :DataFinal&d ",
         {"DataInicial|&d|DataInicial", "DataFinal|&d|DataFinal"}},
        {"select * from p where a = :Cod and b = :Cod ", {"Cod|&s|Cod"}},
        {"select * from p where a = :Valor&F", {"Valor|&f|Valor"}},
        {"select * from p where a in (:Qtd&i)", {"Qtd|&i|Qtd"}},
        {"select * from p where h = '10:30' and n = :Nome", {"Nome|&s|Nome"}},
        {"select * from p where h = 'it''s :x' and n = :Nome", {"Nome|&s|Nome"}},
        {"select \"A:B\" from p -- :comentario\n where x = :Y /* :z */", {"Y|&s|Y"}},
        {"select * from p where x = :Linha\nand y = :Outra", {"Linha|&s|Linha", "Outra|&s|Outra"}},
        {"select 1 from rdb$database where 1 = 1 : 2", {}},
        {"select * from p where a = :A&d and b = :A ", {"A|&d|A", "A|&s|A"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Nomes(ParametrosRelatorio(c.sql)), c.esperado) << c.sql;
}

TEST(RelatorioParametros, SentencaPreparadaTrocaPorInterrogacao) {
    // Unlike the list of parameters to ask for, the names here repeat: there is one for each
    // question mark, in order, so that values can be bound by position. The time in quotes is
    // untouched, and the type letter may be a capital.
    const TSentencaPreparada s = PreparaSentenca("select * from p where d >= :Ini&d and h = '10:30' and d <= :Fim&D and x = :Ini&d");
    EXPECT_EQ(s.Sql, "select * from p where d >= ? and h = '10:30' and d <= ? and x = ?");
    EXPECT_EQ(s.Nomes, QStringList({"Ini", "Fim", "Ini"}));
}

TEST(RelatorioParametros, ValoresPorTipo) {
    // Builds a parameter named X of the given type; the name matters only because the date error
    // quotes it.
    auto p = [](const char* tipo) { return TParametro{"X", tipo, "X", {}}; };
    // Text is kept exactly as typed, blanks included, whereas an empty integer or number becomes
    // zero.
    EXPECT_EQ(ValorParametro(p("&s"), " abc "), QVariant(" abc "));
    EXPECT_EQ(ValorParametro(p("&i"), "42").toLongLong(), 42);
    EXPECT_EQ(ValorParametro(p("&i"), "").toInt(), 0);
    // Numbers follow the Brazilian form: the point groups thousands and the comma marks the
    // decimals.
    EXPECT_DOUBLE_EQ(ValorParametro(p("&f"), "1.234,56").toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(ValorParametro(p("&f"), "").toDouble(), 0.0);
    EXPECT_EQ(ValorParametro(p("&d"), "05/03/2024").toDate(), QDate(2024, 3, 5));
    // A date mask left blank means today, so a report can be run without typing its date.
    EXPECT_EQ(ValorParametro(p("&d"), "__/__/____").toDate(), QDate::currentDate());
    // What a masked date edit hands over: the untouched mask, a two-digit year.
    EXPECT_EQ(ValorParametro(p("&d"), "//").toDate(), QDate::currentDate());
    EXPECT_EQ(ValorParametro(p("&d"), "01/02/24").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(ValorParametro(p("&d"), "01/02/24__").toDate(), QDate(2024, 2, 1));
    try {
        ValorParametro(p("&d"), "31/02/2024");
        ADD_FAILURE();
    } catch (const EConversao& e) {
        EXPECT_EQ(e.Mensagem(), QString::fromUtf8("'31/02/2024' não é uma data válida para o parâmetro X!"));
    }
    // An unknown type gives an invalid QVariant without throwing; a bad text for a known type
    // throws, as the pairs below show.
    EXPECT_FALSE(ValorParametro(p("&x"), "abc").isValid());
    // A decimal is refused for an integer parameter and not rounded, and a day that does not exist
    // is refused and not carried over into the next month.
    for (auto [tipo, texto] : {std::pair{"&i", "12a"}, {"&i", "1,5"}, {"&f", "abc"}, {"&d", "31/02/2024"}, {"&d", "ontem"}})
        EXPECT_THROW(ValorParametro(p(tipo), texto), EConversao) << tipo << " " << texto;
}

TEST(RelatorioPacote, LeMarcasEHerdaTituloECategoria) {
    // What comes before the first marker is skipped, the blank line between reports does no harm,
    // and the carriage return after "Outro" is dropped. The lines of a statement are joined again
    // with line feeds.
    const QStringList linhas = {"cabeçalho ignorado", "[RELATORIO]", "Produtos zerados", "[CATEGORIA]", "Estoque",
                                "[SQL]", "select *", "from produtos", "[FIM]", "", "[RELATORIO]", "Outro\r", "[SQL]",
                                "select 1 from rdb$database", "[FIM]"};
    const TPacoteRelatorios p = LePacoteRelatorios(linhas);
    ASSERT_EQ(p.Relatorios.size(), 2);
    EXPECT_EQ(p.Incompletos, 0);
    EXPECT_EQ(p.Relatorios[0].Descricao, "Produtos zerados");
    EXPECT_EQ(p.Relatorios[0].Categoria, "Estoque");
    EXPECT_EQ(p.Relatorios[0].Sentenca, "select *\nfrom produtos");
    EXPECT_EQ(p.Relatorios[1].Descricao, "Outro");
    EXPECT_EQ(p.Relatorios[1].Categoria, "Estoque") << "the category carries over";
}

TEST(RelatorioPacote, PacotesTruncadosOuComParteFaltando) {
    // Lines of a package with the number of reports that must come out whole and the number
    // counted as incomplete. A bare "[RELATORIO]" with nothing after it counts as neither.
    struct Caso {
        QStringList linhas;
        int completos;
        int incompletos;
    } casos[] = {
        // No "[FIM]" at the end of the file: the report before stays.
        {{"[RELATORIO]", "A", "[CATEGORIA]", "C", "[SQL]", "select 1 from t", "[FIM]", "[RELATORIO]", "B", "[SQL]", "select 2"}, 1, 1},
        // A new report begins before "[FIM]".
        {{"[RELATORIO]", "A", "[CATEGORIA]", "C", "[SQL]", "select 1 from t", "[RELATORIO]", "B", "[SQL]", "select 2", "[FIM]"}, 1, 1},
        // No category ever given.
        {{"[RELATORIO]", "A", "[SQL]", "select 1 from t", "[FIM]"}, 0, 1},
        // The file ends right after a marker.
        {{"[RELATORIO]"}, 0, 0},
        // An empty SELECT.
        {{"[RELATORIO]", "A", "[CATEGORIA]", "C", "[SQL]", "[FIM]"}, 0, 1},
        {{}, 0, 0},
    };
    for (const Caso& c : casos) {
        const TPacoteRelatorios p = LePacoteRelatorios(c.linhas);
        EXPECT_EQ(p.Relatorios.size(), c.completos) << c.linhas.join('|').toStdString();
        EXPECT_EQ(p.Incompletos, c.incompletos) << c.linhas.join('|').toStdString();
    }
}

TEST(RelatorioExportacao, CsvNaoGeraFormulaEHtmlEscapa) {
    QTemporaryDir dir;
    TTabelaExportacao t;
    t.Titulos = {"Nome", "Valor"};
    const QVariantList nomes = {"=HYPERLINK(\"x\")", "+1", "-2", "@SUM(A1)", "<b>a&b</b>", "normal; com ponto"};
    // The row number feeds the second column through the callback: row 2 gives -3,00. Row 0 gives
    // a negative zero, which must be written as 0,00 with no sign.
    t.Linhas = nomes.size();
    t.Valor = [&](int l, int c) { return c == 0 ? nomes[l] : QVariant(-1.5 * l); };
    const QString csv = QDir(dir.path()).filePath("r.csv");
    ExportaTabela(csv, t);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromUtf8(f.readAll().mid(3)).split("\r\n");
    // A text that begins like a formula gets an apostrophe in front so that a spreadsheet shows it
    // as text. The field has quotes inside, so it is also enclosed and its own quotes are doubled.
    EXPECT_EQ(linhas[1], "\"'=HYPERLINK(\"\"x\"\")\";0,00");
    // The apostrophe goes only to text: the number -1,50 keeps its minus sign bare and can still
    // be added up.
    EXPECT_EQ(linhas[2], "'+1;-1,50");
    EXPECT_EQ(linhas[3], "'-2;-3,00");
    EXPECT_EQ(linhas[4], "'@SUM(A1);-4,50");
    // The semicolon separates fields, since the comma is taken by the decimals; a text that
    // contains one has to be enclosed in quotes.
    EXPECT_EQ(linhas[6], "\"normal; com ponto\";-7,50");

    const QString html = QDir(dir.path()).filePath("r.html");
    ExportaTabela(html, t);
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(h.readAll());
    EXPECT_TRUE(texto.contains("<td>&lt;b&gt;a&amp;b&lt;/b&gt;</td>"));
    EXPECT_FALSE(texto.contains("<b>a&b</b>"));

    const QString xlsx = QDir(dir.path()).filePath("r.xlsx");
    ExportaTabela(xlsx, t);
    QFile x(xlsx);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    // An xlsx workbook is a ZIP archive, and those begin with the letters PK.
    EXPECT_EQ(x.read(2), QByteArray("PK"));
    // No temporary file may remain beside the finished workbook.
    EXPECT_FALSE(QFile::exists(xlsx + ".tmp"));
    // The format is chosen by the file extension, and one that is not supported is refused with
    // the system's own exception.
    EXPECT_THROW(ExportaTabela(QDir(dir.path()).filePath("r.doc"), t), EOrvalis);
}

// A workbook's columns fitted to their titles and widest cells as shown (a money cell of
// 9.999.999,99 with its "R$", a date, a long name, a short code under a long title), money as
// money, real numbers grouped by thousands and dates as date cells.
TEST(RelatorioExportacao, PlanilhaComColunasNaLarguraDoConteudo) {
    QTemporaryDir dir;
    TTabelaExportacao t;
    t.Titulos = {"Código do cliente", "Nome", "Valor", "Vencimento", "Quantidade", "Taxa"};
    // Five formats for six columns: "Taxa" has no entry, and its real numbers still come out
    // grouped with two decimals.
    t.Formatos = {TFormatoCelula::Automatico, TFormatoCelula::Automatico, TFormatoCelula::Dinheiro, TFormatoCelula::Automatico,
                  TFormatoCelula::Quantidade};
    const QList<QVariantList> linhas = {{7, "ANA", 9999999.99, QDate(2026, 12, 1), 12, 1.5},
                                        {12345, "AUTO PECAS BOA VIAGEM LTDA", -1234.56, QDate(2026, 12, 31), 99999.5, 0.25}};
    t.Linhas = int(linhas.size());
    t.Valor = [&](int l, int c) { return linhas[l][c]; };
    const QString xlsx = QDir(dir.path()).filePath("r.xlsx");
    ExportaTabela(xlsx, t);
    // Values are stored raw, apart from their format: the date is Excel's day serial, and 46357 is
    // 1 December 2026.
    EXPECT_EQ(orvteste::LinhasPlanilha(xlsx)[1], "7\tANA\t9999999.99\t46357\t12\t1.5");
    const QString dinheiro = "[$R$-416] #,##0.00;-[$R$-416] #,##0.00";
    // This helper numbers rows from 1, so row 2 is the same first data row that index 1 reads
    // above.
    EXPECT_EQ(orvteste::FormatosLinhaPlanilha(xlsx, 2),
              QStringList({"General", "General", dinheiro, "dd/mm/yyyy", "#,##0.00", "#,##0.00"}).join('\t'));
    // "Código do cliente" 17, "AUTO PECAS BOA VIAGEM LTDA" 26, "R$ 9.999.999,99" 15, a date 10,
    // "99.999,50" 9 under "Quantidade" 10, "1,50" under "Taxa".
    EXPECT_EQ(orvteste::LargurasPlanilha(xlsx), QStringList({"A:19", "B:28", "C:17", "D:12", "E:12", "F:6"}));
}

TEST(RelatorioCubo, SomaPorLinhaEColuna) {
    QStandardItemModel m(0, 3);
    const QList<QVariantList> dados = {{"SP", "Jan", 10.0}, {"SP", "Fev", 5.0}, {"RJ", "Jan", 2.5}, {"SP", "Jan", 1.0}};
    for (const auto& l : dados) {
        QList<QStandardItem*> itens;
        for (const QVariant& v : l) {
            auto* i = new QStandardItem;
            // Stored under the edit role with its own type, so the amounts reach the cube as
            // numbers and not as formatted text.
            i->setData(v, Qt::EditRole);
            itens << i;
        }
        // The model takes ownership of the items here, so they are not deleted by the test.
        m.appendRow(itens);
    }
    // The arguments are the row, column and value fields. Labels come out sorted, not in order of
    // arrival, so SP and Jan are both index 1 in the checks below.
    const TCubo c = MontaCubo(m, 0, 1, 2);
    EXPECT_EQ(c.Linhas, QStringList({"RJ", "SP"}));
    EXPECT_EQ(c.Colunas, QStringList({"Fev", "Jan"}));
    // The two entries for SP in January are added into one cell: 10 + 1 = 11. With 5 in February
    // the SP row makes 16, and RJ's 2.5 brings January to 13.5.
    EXPECT_DOUBLE_EQ(c.Valores[1][1], 11.0);
    EXPECT_DOUBLE_EQ(c.TotalLinha[1], 16.0);
    EXPECT_DOUBLE_EQ(c.TotalColuna[1], 13.5);
    EXPECT_DOUBLE_EQ(c.Total, 18.5);
    // With -1 for column and value there is nothing to add, so the cube counts records: SP appears
    // three times.
    const TCubo contagem = MontaCubo(m, 0, -1, -1);
    EXPECT_DOUBLE_EQ(contagem.TotalLinha[1], 3.0);
    // The second argument marks a count, shown without decimals; a sum has two decimals and no
    // thousands separator.
    EXPECT_EQ(TextoTotal(1234.5, false), "Total: 1234,50");
    EXPECT_EQ(TextoTotal(7, true), "Total: 7");
}

// ---- With a database ----------------------------------------------------------------------------------

// A new database ships stored reports of its own; these cases count from an empty registry.
class RelatorioDinamicoDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip requested in the base SetUp only returns from that function, so it is checked
        // here before touching a database that may not be there.
        if (IsSkipped()) return;
        ExecutaSQL("delete from relatorios");
    }
};

TEST_F(RelatorioDinamicoDb, IncluiAlteraExcluiEImporta) {
    // Description and category carry blanks on both sides on purpose: the stored values read back
    // below must be trimmed.
    TRelatorio r{0, "  Vendas  ", " Financeiro ", "select 1 from rdb$database", false};
    const int id = IncluiRelatorio(r);
    const int id2 = IncluiRelatorio({0, "Inativo", "Financeiro", "select 2 from rdb$database", true});
    EXPECT_EQ(id2, id + 1);
    auto lido = LeRelatorio(id);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->DescRelatorio, "Vendas");
    EXPECT_EQ(lido->Categoria, "Financeiro");
    EXPECT_TRUE(LeRelatorio(id2)->Inativo);
    EXPECT_EQ(ValorSQL("select Inativo from Relatorios where IdRel = ?", {id2}).toString(), "S");

    // The overwrite question: No keeps the stored report; Yes replaces its SELECT.
    const QList<TRelatorioPacote> pacote = {{"Vendas", "Financeiro", "select 3 from rdb$database"},
                                            {"Novo", "Estoque", "select 4 from rdb$database"}};
    // One scripted answer is enough, since only "Vendas" already exists; "Novo" goes in without a
    // question.
    dialogos.Respostas = {false};
    TResultadoImportacao res = ImportaRelatorios(pacote);
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Relatório \"Vendas\" já existe.\nDeseja sobrescrever?"});
    EXPECT_EQ(res.Ignorados, 1);
    EXPECT_EQ(res.Incluidos, 1);
    EXPECT_EQ(LeRelatorio(id)->Sentenca, "select 1 from rdb$database");
    // Only the first report of the package is imported again. "Novo" is stored by now and would
    // bring a second question.
    dialogos.Respostas = {true};
    res = ImportaRelatorios(pacote.mid(0, 1));
    EXPECT_EQ(res.Alterados, 1);
    EXPECT_EQ(LeRelatorio(id)->Sentenca, "select 3 from rdb$database");

    // The menu: a category whose reports are all inactive does not appear.
    IncluiRelatorio({0, "So inativo", "Oculta", "select 5 from rdb$database", true});
    QStringList menu;
    for (const TCategoriaMenu& c : MenuRelatorios()) {
        QStringList itens;
        for (const TItemRelatorio& i : c.Relatorios) itens << i.Descricao;
        menu << c.Categoria + ":" + itens.join(",");
    }
    // Categories and the reports inside them come in alphabetical order. The inactive report is
    // still listed because its category also has an active one; "Oculta" has none and is left out.
    EXPECT_EQ(menu, QStringList({"Estoque:Novo", "Financeiro:Inativo,Vendas"}));

    // The result tells whether a record was there: the second deletion of the same code, and a
    // change to it afterwards, answer false.
    EXPECT_TRUE(ExcluiRelatorio(id));
    EXPECT_FALSE(ExcluiRelatorio(id));
    EXPECT_FALSE(AlteraRelatorio({id, "x", "y", "z", false}));
}

// On an empty table the codes start at 1 and follow the order of the package. B and C name no
// category and count as complete only because they inherit the first one.
TEST_F(RelatorioDinamicoDb, ImportaEmTabelaVaziaNumeraNaOrdem) {
    ExecutaSQL("delete from relatorios");
    const TPacoteRelatorios p = LePacoteRelatorios({"[RELATORIO]", "A", "[CATEGORIA]", "C", "[SQL]", "select 1 from rdb$database",
                                                    "[FIM]", "[RELATORIO]", "B", "[SQL]", "select 2 from rdb$database", "[FIM]",
                                                    "[RELATORIO]", "C", "[SQL]", "select 3 from rdb$database", "[FIM]"});
    ImportaRelatorios(p.Relatorios);
    QStringList l;
    QSqlQuery q = ExecutaSQL("select IdRel, DescRelatorio from relatorios order by IdRel");
    while (q.next()) l << q.value(0).toString() + q.value(1).toString();
    EXPECT_EQ(l, QStringList({"1A", "2B", "3C"}));
}

TEST_F(RelatorioDinamicoDb, ConsultaLeTiposEParametros) {
    ExecutaSQL("insert into relatorios (IdRel, DescRelatorio, Categoria, Sentenca, Inativo) values (90, 'Ação', 'Cat', 'x', 'N')");
    TModeloRelatorio m;
    QList<TParametro> p = ParametrosRelatorio(
        "select IdRel, DescRelatorio, cast(:Valor&f as numeric(15,2)) V, cast(:Dia&d as date) D, cast(:Qtd&i as integer) Q, "
        "cast('10:30' as time) H from relatorios where IdRel = :Qtd&i ");
    // Four markers but three parameters, because :Qtd&i appears twice. The single value 90
    // therefore fills both the selected column and the condition that finds the record.
    ASSERT_EQ(p.size(), 3);
    p[0].Valor = ValorParametro(p[0], "1.234,5");
    p[1].Valor = ValorParametro(p[1], "05/03/2024");
    p[2].Valor = ValorParametro(p[2], "90");
    m.Abre("select IdRel, DescRelatorio, cast(:Valor&f as numeric(15,2)) V, cast(:Dia&d as date) D, "
           "cast(:Qtd&i as integer) Q, cast('10:30' as time) H from relatorios where IdRel = :Qtd&i ",
           p);
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.NomeColuna(2), "V");
    EXPECT_EQ(m.Valor(0, 1).toString(), "Ação");
    // data() gives the text as displayed, formatted by column type, while Valor returns the value
    // itself.
    EXPECT_EQ(m.data(m.index(0, 2)).toString(), "1234,50");
    EXPECT_EQ(m.data(m.index(0, 3)).toString(), "05/03/2024");
    EXPECT_EQ(m.data(m.index(0, 5)).toString(), "10:30:00");
    // A numeric(15,2) column counts as numeric but not as integer, though both kinds hold numbers.
    EXPECT_TRUE(m.ColunaInteira(0));
    EXPECT_TRUE(m.ColunaNumerica(2));
    EXPECT_FALSE(m.ColunaInteira(2));
}

TEST_F(RelatorioDinamicoDb, ConsultaQueTentaEscreverERecusadaENadaMuda) {
    ExecutaSQL("insert into relatorios (IdRel, DescRelatorio, Categoria, Sentenca, Inativo) values (77, 'Fixo', 'Cat', 'x', 'N')");
    // gen_id with a step of 0 reads the sequence without moving it. Sequences are outside
    // transaction control, so a rollback would not hide an increment, and the value is compared
    // again at the end.
    const qlonglong gerador = ValorSQL("select gen_id(GEN_AUDITORIA, 0) from rdb$database").toLongLong();
    // Each is refused by one of the three walls: the text, the engine's statement type (a SELECT text
    // that is not a plain SELECT), the report user's rights (no sequence usage, no writes).
    const QString texto = "Somente consultas (SELECT) podem ser executadas!";
    const QString direito = "O usuário do banco de dados não tem permissão para esta operação!";
    // Each statement is paired with the message of the barrier that must stop it. The last one
    // carries two statements, which the server rejects as a syntax error, so it gets the general
    // message.
    const std::pair<const char*, QString> tentativas[] = {
        {"update relatorios set DescRelatorio = 'mudou'", texto},
        {"delete from relatorios", texto},
        {"insert into relatorios (IdRel, DescRelatorio) values (78, 'novo')", texto},
        {"/* select */ update relatorios set Inativo = 'S'", texto},
        {"execute block returns (x integer) as begin update relatorios set DescRelatorio = 'b'; x = 1; suspend; end", texto},
        {"set generator GEN_AUDITORIA to 100", texto},
        {"grant all on relatorios to public", texto},
        {"select * from relatorios for update", texto},
        {"select gen_id(GEN_AUDITORIA, 1) from rdb$database", direito},
        {"select next value for GEN_AUDITORIA from rdb$database", direito},
        {"with x as (select gen_id(GEN_AUDITORIA, 10) g from rdb$database) select g from x", direito},
        {"select x from (select gen_id(GEN_AUDITORIA, 5) x from rdb$database)", direito},
        {"select * from relatorios with lock", direito},
        {"select 1 from rdb$database; delete from relatorios", "Erro de operação!"},
    };
    // The message must contain the reason, not equal it, because the general one goes on to say
    // where the log is.
    for (const auto& [sql, motivo] : tentativas) {
        const QString m = Recusa(sql);
        EXPECT_TRUE(!m.isEmpty() && m.contains(motivo)) << sql << " -> " << m.toStdString();
        // The engine's words go to the log only.
        EXPECT_FALSE(m.contains("Dynamic SQL") || m.contains("no permission")) << sql;
    }
    EXPECT_EQ(ValorSQL("select DescRelatorio from relatorios where IdRel = 77").toString(), "Fixo");
    EXPECT_EQ(ValorSQL("select count(*) from relatorios").toInt(), 1);
    EXPECT_EQ(ValorSQL("select Inativo from relatorios where IdRel = 77").toString(), "N");
    EXPECT_EQ(ValorSQL("select gen_id(GEN_AUDITORIA, 0) from rdb$database").toLongLong(), gerador);

    // A plain SELECT still runs, and the refusal of a non-SELECT carries the system's text.
    TConsultaLeitura c;
    // A valid query on the same connection shows that the refusals above did not leave it
    // unusable.
    c.Abre("select IdRel from relatorios");
    std::vector<QVariant> v;
    EXPECT_EQ(c.Busca(10, v), 1);
    try {
        TConsultaLeitura d;
        d.Abre("delete from relatorios");
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Somente consultas (SELECT) podem ser executadas!");
    }
}

TEST_F(RelatorioDinamicoDb, ParametroSemValorEErroDoServidor) {
    TModeloRelatorio m;
    // A parameter without a value is bound as empty text.
    m.Abre("select count(*) from relatorios where DescRelatorio = :Nome ", {});
    EXPECT_EQ(m.Valor(0, 0).toLongLong(), 0);
    // The model holds the previous result when this fails. It must end up with no rows and no
    // columns, so old data is not taken for the new report's.
    EXPECT_THROW(m.Abre("select NAOEXISTE from relatorios", {}), EBancoDados);
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 0);
}

// The report user reads no secret: any statement that reaches a table holding passwords or stored
// secrets is refused in the system's words (also through a join, a subquery or a condition that
// would leak them bit by bit); the REL_ views give every other column.
TEST_F(RelatorioDinamicoDb, UsuarioDosRelatoriosNaoLeSegredos) {
    // Gives the password column a known content, so that the query testing its first letter would
    // have something to match.
    ExecutaSQL("update Usuarios set Senha = 'hash-secreto'");
    // Each statement is paired with the table its message must name. Selecting only harmless
    // columns makes no difference: the table as a whole is closed to the report user.
    const std::pair<const char*, const char*> recusadas[] = {
        {"Select Usuario, Senha From Usuarios", "USUARIOS"},
        {"Select Usuario From Usuarios", "USUARIOS"},
        {"Select 1 From rdb$database Where Exists (Select 1 From Usuarios Where Senha starting with 'h')", "USUARIOS"},
        {"Select SenhaSMTP, SenhaCertDig From Config", "CONFIG"},
        {"Select Empresa From Config", "CONFIG"},
        {"Select Nome, Senha From ServidoresRemotos", "SERVIDORESREMOTOS"},
        {"Select r.IdRel, v.NomeVen From Relatorios r Left Join Vendedores v on v.CodVen = r.IdRel", "VENDEDORES"},
        {"Select Senha From Fornecedores", "FORNECEDORES"},
    };
    for (const auto& [sql, tabela] : recusadas)
        EXPECT_EQ(Recusa(sql), QString("Os relatórios não podem ler a tabela %1, que guarda senhas!\r\n"
                                       "Use REL_%1, com as mesmas colunas sem as senhas.")
                                   .arg(tabela))
            << sql;
    // The views: the same rows, every column but the secrets.
    TConsultaLeitura c;
    c.Abre("Select * From REL_USUARIOS");
    QStringList colunas;
    for (int i = 0; i < c.NumColunas(); ++i) colunas << c.NomeColuna(i).toUpper();
    EXPECT_TRUE(colunas.contains("USUARIO"));
    EXPECT_TRUE(colunas.contains("NOMEUSU"));
    EXPECT_FALSE(colunas.contains("SENHA"));
    std::vector<QVariant> v;
    // Everyone in the table must be visible through the view, so the view leaves out columns but
    // not rows.
    EXPECT_EQ(c.Busca(100, v), ValorSQL("select count(*) from Usuarios").toInt());
    for (const char* visao : {"REL_CONFIG", "REL_VENDEDORES", "REL_FORNECEDORES", "REL_SERVIDORESREMOTOS"}) {
        TConsultaLeitura r;
        EXPECT_NO_THROW(r.Abre(QString("Select * From %1").arg(visao))) << visao;
        // More than one column makes sure the view offers something and that the loop below has
        // names to examine.
        EXPECT_GT(r.NumColunas(), 1) << visao;
        // The secret columns are registered under the table name, so the four characters of "REL_"
        // are cut off before the lookup.
        for (int i = 0; i < r.NumColunas(); ++i)
            EXPECT_FALSE(ColunasSecretas().value(QString(visao).mid(4)).contains(r.NomeColuna(i).toUpper()))
                << visao << " " << r.NomeColuna(i).toStdString();
    }
}

// A result that fails after its first page (the row 5000 of 10000 divides by zero): the rows read
// stay, the result says it is incomplete, and the reason comes in the system's words, once.
TEST_F(RelatorioDinamicoDb, ErroDepoisDaPrimeiraPaginaDeixaAListaIncompleta) {
    // The recursion goes only 100 deep, and joining it with itself gives the 10000 rows. Row 5000
    // is a.i = 50 with b.i = 100 (49 * 100 + 100), where the divisor becomes zero.
    const QString sql =
        "with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n where i < 100) "
        "select (a.i - 1) * 100 + b.i Linha, 1 / (5000 - ((a.i - 1) * 100 + b.i)) Conta from n a cross join n b";
    TModeloRelatorio m;
    QStringList falhas;
    // The failure arrives as a signal and not as an exception because the later pages are fetched
    // on demand, while a view scrolls.
    QObject::connect(&m, &TModeloRelatorio::FalhaLeitura, [&](const QString& t) { falhas << t; });
    m.Abre(sql, {});
    // Opening reads exactly one page, which ends before the bad row, so at this point the result
    // is not yet marked incomplete.
    ASSERT_EQ(m.rowCount(), TModeloRelatorio::kPrimeiraPagina);
    EXPECT_FALSE(m.Incompleto());
    while (m.canFetchMore(QModelIndex())) m.fetchMore(QModelIndex());
    EXPECT_TRUE(m.Incompleto());
    // Completo here means that reading is over, not that it succeeded; without it the loop above
    // would keep asking for more rows.
    EXPECT_TRUE(m.Completo());   // nothing more is read
    EXPECT_GE(m.rowCount(), TModeloRelatorio::kPrimeiraPagina);
    // The failing row and those after it are missing, and no placeholder takes their place.
    EXPECT_LT(m.rowCount(), 5000);
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_FALSE(falhas[0].contains("arithmetic", Qt::CaseInsensitive)) << falhas[0].toStdString();
    EXPECT_FALSE(falhas[0].isEmpty());
    // Reading everything (a filter, the totals) stops the same way, without throwing.
    m.Abre(sql, {});
    EXPECT_NO_THROW(m.BuscaTodos());
    EXPECT_TRUE(m.Incompleto());
    // The list gathers failures from both runs, so a total of two means one for each.
    EXPECT_EQ(falhas.size(), 2);
    // A new run starts whole again.
    m.Abre("select IdRel from relatorios", {});
    EXPECT_FALSE(m.Incompleto());
}

// The registry's save writes only what the user changed, and only while the stored report still
// holds what was read there: another workstation's new title or statement is never overwritten
// unseen, and a change to another column of the same report is kept.
TEST_F(RelatorioDinamicoDb, AlteracaoGravaSoOQueMudouSobreOQueFoiLido) {
    // The cases below share this one report and run in order, each starting from what the previous
    // one left; that is why the expected texts carry over from row to row.
    const int id = IncluiRelatorio({0, "Vendas do dia", "Vendas", "select 1 from rdb$database", false});
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    const struct {
        const char* outraEstacao;   // what the other workstation saved between load and save
        std::function<void(TRelatorio&)> muda;   // what this window changed
        TGravacaoRelatorio resultado;
        const char* desc;
        const char* sentenca;
    } casos[] = {
        {"update relatorios set Sentenca = 'select 2 from rdb$database'", [](TRelatorio& r) { r.DescRelatorio = "Vendas de hoje"; },
         TGravacaoRelatorio::Gravado, "Vendas de hoje", "select 2 from rdb$database"},
        {"update relatorios set Sentenca = 'select 3 from rdb$database'", [](TRelatorio& r) { r.Sentenca = "select 4 from rdb$database"; },
         TGravacaoRelatorio::AlteradoEmOutraEstacao, "Vendas de hoje", "select 3 from rdb$database"},
        {"update relatorios set DescRelatorio = 'Titulo novo'", [](TRelatorio& r) { r.DescRelatorio = "Outro titulo"; },
         TGravacaoRelatorio::AlteradoEmOutraEstacao, "Titulo novo", "select 3 from rdb$database"},
        {nullptr, [](TRelatorio&) {}, TGravacaoRelatorio::Gravado, "Titulo novo", "select 3 from rdb$database"},
        {"delete from relatorios", [](TRelatorio& r) { r.Inativo = true; }, TGravacaoRelatorio::NaoExiste, nullptr, nullptr},
    };
    // Changes to different columns are merged, so the new title is saved beside the other
    // station's statement. When both changed the same column, the save is refused and the other
    // station's text stays. With nothing changed the result still counts as saved.
    for (const auto& c : casos) {
        // The record is read before the other workstation writes, so lido is already out of date
        // when the save compares it with what is stored.
        const TRelatorio lido = *LeRelatorio(id);
        if (c.outraEstacao) ExecutaSQL(QString::fromLatin1(c.outraEstacao), {}, outra);
        TRelatorio novo = lido;
        c.muda(novo);
        EXPECT_EQ(GravaAlteracaoRelatorio(lido, novo), c.resultado) << (c.outraEstacao ? c.outraEstacao : "-");
        // The last case deletes the report and expects no texts, so there is nothing to read back.
        if (c.desc) {
            const auto agora = LeRelatorio(id);
            ASSERT_TRUE(agora);
            EXPECT_EQ(agora->DescRelatorio, QString::fromLatin1(c.desc));
            EXPECT_EQ(agora->Sentenca, QString::fromLatin1(c.sentenca));
        }
    }
}
