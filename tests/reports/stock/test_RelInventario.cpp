// The stock inventory: the book's header modes against golden pages (page 1 only with "Sem
// cabeçalho", a book continued from page 25, the firm's data with "ISENTO"), the optional columns,
// the filters, totals of rounded lines, and the workbook read back with its formulas.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/stock/LojaInventario.h"
#include "reports/stock/RelInventario.h"
#include "support/LePlanilha.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::estoque;

namespace {

// Checks the inventory report by running it on database rows and reading back what comes out.
// SetUp loads a small set of products; a test then fills a TFiltroInventario and hands it to
// ImprimeInventario, whose pages are read through the inherited visto, or to ExportaInventario,
// whose xlsx file is unpacked and searched. visto holds the last printed document, so the page
// helpers need a successful print before them. The formula and sheet name helpers start python3 as
// a separate process. Expected codes, totals and line positions follow from the loaded products
// and must change with them.
class RelInventarioDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        // A skip raised in the base SetUp only leaves that function, so without this check the
        // products would still be loaded for a skipped test.
        if (IsSkipped()) return;
        orvteste::PreparaInventario();
    }
    // Adds n active products in one server-side block, each with one unit in stock at a cost of
    // 2,50. The upper bound is exclusive: 70 gives the codes 1000 to 1069. A second call in the
    // same test would insert the same codes again.
    void MuitosProdutos(int n) {
        ExecutaSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < %1) DO BEGIN "
                                  "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODDESCPRO, CODUN, ESTOQUE, PRECUS, INATIVO) "
                                  "VALUES (:I, 2, 'M' || :I, 100, 'PC', 1, 2.5, 'N'); I = I + 1; END END")
                       .arg(1000 + n));
    }
    // Takes the first word of each line that begins with a digit, in print order. Only page one
    // skips its first lines, as many as primeira says; later pages are read from their top, so a
    // digit at the start of a heading there would be taken for a code.
    QStringList Codigos(int primeira = 0) const {
        QStringList r;
        for (int p = 0; p < visto->QuantidadePaginas(); ++p) {
            const QStringList l = visto->LinhasPagina(p);
            for (int i = p == 0 ? primeira : 0; i < l.size(); ++i)
                if (!l[i].isEmpty() && l[i][0].isDigit()) r << l[i].section(' ', 0, 0);
        }
        return r;
    }
    // The formula of a cell of the first sheet, as stored.
    static QString Formula(const QString& arquivo, const QString& celula) {
        QProcess p;
        p.start("python3", {"-c",
                            "import sys,zipfile,re\n"
                            "x=zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                            "m=re.search(r'<c r=\"'+sys.argv[2]+r'\"[^>]*><f>([^<]*)</f>',x)\n"
                            "print(m.group(1) if m else '')",
                            arquivo, celula});
        // The result is not tested: if python3 is missing or takes over a minute, the output is
        // empty and the comparison with an expected formula fails.
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The names come back as Python prints a list, brackets and quotes included, so an extra sheet
    // would also break the comparison.
    static QString NomePlanilha(const QString& arquivo) {
        QProcess p;
        p.start("python3", {"-c", "import sys,zipfile,re\nx=zipfile.ZipFile(sys.argv[1]).read('xl/workbook.xml').decode()\n"
                                  "print(re.findall(r'<sheet name=\"([^\"]*)\"',x))", arquivo});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

TEST_F(RelInventarioDb, CabecalhosContraGolden) {
    // With products 4 and 5 from the fixture this makes 72 lines: page one takes 55 of them (4, 5
    // and 1000 to 1052), and page two starts at 1053.
    MuitosProdutos(70);
    TFiltroInventario sem;
    sem.Ordem = {"Cód. Interno"};
    ASSERT_TRUE(ImprimeInventario(sem));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/inventario_sem_cabecalho.txt", Bytes()));
    // Later pages: product lines alone, from line 2.
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    const QStringList p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p2[0].trimmed().isEmpty());
    EXPECT_TRUE(p2[1].startsWith("1053 ")) << p2[1].toStdString();

    // A copy of the first filter, so the order by internal code still holds. The manufacturer
    // filter then leaves products 4 and 5 out unless they are of manufacturer 2.
    TFiltroInventario com = sem;
    com.Cabecalho = TCabecalhoInventario::Com;
    com.PaginaInicial = 25;
    com.CodFabr = "2";
    com.DesFabr = "NGK";
    com.MostraCodFiscal = true;
    com.MostraRefInterna = true;
    ASSERT_TRUE(ImprimeInventario(com));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/inventario_pagina25.txt", Bytes()));
    EXPECT_TRUE(visto->LinhasPagina(0)[1].contains("Pagina : 25"));
    EXPECT_TRUE(visto->LinhasPagina(1)[1].contains("Pagina : 26"));
    EXPECT_TRUE(visto->LinhasPagina(1)[5].startsWith("Código   Ref.Fabr.    Descrição              Ref.Interna    Cód.Fiscal"));

    TFiltroInventario dados;
    dados.Cabecalho = TCabecalhoInventario::DadosEmpresa;
    dados.Empresa = "  Auto Peças Orvalis  ";
    dados.InscrEstadual = "ISENTO";
    dados.CNPJ = "11.222.333/0001-81";
    dados.UF = "PR";
    dados.MostraPreVenda = true;
    dados.Ordem = {"Cód. Interno"};
    dados.PrecoVenda = true;
    ASSERT_TRUE(ImprimeInventario(dados));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/stock/inventario_empresa_isento.txt", Bytes()));
}

TEST_F(RelInventarioDb, FiltrosColunasETotalDasLinhasArredondadas) {
    // Without options only products 4 and 5 remain. Inativos and EstoqueZero widen that set
    // instead of replacing it: the first adds 3, the second adds 1 and 2. The codes are compared
    // in print order, so "ordem local" checks the sorting as well as the choice.
    const struct {
        const char* nome;
        TFiltroInventario filtro;
        QStringList codigos;
    } casos[] = {
        {"so com estoque e ativos", [] { TFiltroInventario f; f.Ordem = {"Cód. Interno"}; return f; }(), {"4", "5"}},
        {"inativos", [] { TFiltroInventario f; f.Inativos = true; f.Ordem = {"Cód. Interno"}; return f; }(), {"3", "4", "5"}},
        {"sem estoque", [] { TFiltroInventario f; f.EstoqueZero = true; f.Ordem = {"Cód. Interno"}; return f; }(), {"1", "2", "4", "5"}},
        {"ordem local", [] { TFiltroInventario f; f.Inativos = true; f.Ordem = {"Local"}; return f; }(), {"5", "3", "4"}},
        {"grupo e subgrupo", [] { TFiltroInventario f; f.CodGrupo = "10"; f.CodSubGru = "11"; return f; }(), {"5"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        visto.reset();
        ASSERT_TRUE(ImprimeInventario(c.filtro));
        // The first product line of page one has index 6, so the six lines above it are passed
        // over.
        EXPECT_EQ(Codigos(6), c.codigos);
    }
    // 1234,125 and 10,125 print as 1234,13 and 10,13: the total is 1244,26.
    TFiltroInventario f;
    ASSERT_TRUE(ImprimeInventario(f));
    const QStringList l = visto->LinhasPagina(0);
    // Adding the unrounded values would give 1244,25, so this figure tells a total of rounded
    // lines from a rounded total. Products are at indexes 6 and 7, the total at 9.
    EXPECT_EQ(l[9].mid(59), QString("TOTAL GERAL") + QString(6, ' ') + "      2,00" + QString(13, ' ') + "   1244,26");
    // The manufacturer column replaces the description's longer cut.
    f.MostraFabricante = true;
    ASSERT_TRUE(ImprimeInventario(f));
    EXPECT_EQ(visto->LinhasPagina(0)[6].mid(48, 6), "BOSCH ");
}

TEST_F(RelInventarioDb, PlanilhaLidaDeVolta) {
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("inventario.xlsx");
    TFiltroInventario f;
    f.Ordem = {"Cód. Interno"};
    int feitas = 0, total = 0;
    // The callback overwrites both numbers at each call, so what is checked afterwards is the last
    // report: 2 of 2.
    ExportaInventario(arquivo, f, [&](int a, int t) { feitas = a, total = t; });
    EXPECT_EQ(feitas, 2);
    EXPECT_EQ(total, 2);
    EXPECT_EQ(NomePlanilha(arquivo), "['Inventário de Estoque']");
    // Inactive product 3 stays out, as in the book; the value column holds the rounded lines.
    EXPECT_EQ(orvteste::LinhasPlanilha(arquivo),
              QStringList({"Cód.Interno\tCód.Fabricante\tRef.Interna\tDescrição\tUnidade\tEstoque\tPreço Custo\tValor Total\tEst.Mínimo\tEstoque Máximo",
                           "4\tF-77\tF-011\tFILTRO DE OLEO DO MOTOR DIESEL\tUN\t1\t1234.125\t1234.13\t4\t3",
                           "5\tBKR7\tV-002\tVELA DE IGNICAO\tPC\t1\t10.125\t10.13\t1\t6",
                           "\t\tTOTAL GERAL\t\t\t2\t\t1244.26"}));
    // The totals are on row 5 although the list above has four entries: products fill rows 2 and
    // 3, and the empty row 4 does not appear in the list.
    EXPECT_EQ(Formula(arquivo, "F5"), "SUM(F2:F3)");
    EXPECT_EQ(Formula(arquivo, "H5"), "SUM(H2:H3)");
    EXPECT_FALSE(QFile::exists(arquivo + ".tmp"));

    // Firm data: the registration in the shop's state mask; "ISENTO" as typed.
    f.Cabecalho = TCabecalhoInventario::DadosEmpresa;
    f.Empresa = " Auto Peças ";
    f.InscrEstadual = "1234567850";
    f.UF = "PR";
    f.CNPJ = "11.222.333/0001-81";
    f.Inativos = true;
    f.PrecoVenda = true;
    ExportaInventario(arquivo, f);
    QStringList l = orvteste::LinhasPlanilha(arquivo);
    // Stops the test before the indexes below could run past the end of a shorter list.
    ASSERT_GE(l.size(), 8);
    EXPECT_EQ(l[0].section('\t', 0, 0), "ORVALIS VERSAO 6");
    EXPECT_EQ(l[1], "\t\tINVENTÁRIO DE ESTOQUE");
    // Outer spaces are cut and only the letters a to z are raised, which is why "ç" stays small.
    EXPECT_EQ(l[2], "Nome Empresa:\tAUTO PEçAS");
    EXPECT_EQ(l[3], "Inscrição Estadual\t12345678-50\tCNPJ:11.222.333/0001-81");
    EXPECT_EQ(l[4].section('\t', 6, 6), "Preço Venda");
    EXPECT_EQ(l[5].section('\t', 0, 0), "3");
    // List indexes and sheet rows differ here too: products 3, 4 and 5 are on rows 8 to 10, the
    // totals on 12.
    EXPECT_EQ(Formula(arquivo, "H12"), "SUM(H8:H10)");
    f.InscrEstadual = "ISENTO";
    ExportaInventario(arquivo, f);
    EXPECT_EQ(orvteste::LinhasPlanilha(arquivo)[3], "Inscrição Estadual\tISENTO\tCNPJ:11.222.333/0001-81");

    // One product without a header: headings on row 1, the product on 2, the totals on 4.
    TFiltroInventario um;
    um.CodDescPro = "100";
    ExportaInventario(arquivo, um);
    EXPECT_EQ(orvteste::LinhasPlanilha(arquivo).size(), 3);
    // A single product still gets a range, with the same row at both ends.
    EXPECT_EQ(Formula(arquivo, "F4"), "SUM(F2:F2)");
    EXPECT_EQ(Formula(arquivo, "H4"), "SUM(H2:H2)");
}

TEST_F(RelInventarioDb, PastaSemGravacaoNaoDeixaArquivo) {
    // A folder that cannot be written to, whoever runs the test: its place is taken by a file.
    QTemporaryDir dir;
    const QString pasta = dir.filePath("travada");
    QFile ocupa(pasta);
    ASSERT_TRUE(ocupa.open(QIODevice::WriteOnly));
    ocupa.close();
    // The path goes through a regular file as if it were a folder, so creating the workbook must
    // fail whatever rights the user has.
    const QString arquivo = pasta + "/inventario.xlsx";
    try {
        ExportaInventario(arquivo, TFiltroInventario{});
        ADD_FAILURE() << "gravou numa pasta sem permissão";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Não foi possível gravar o arquivo \"inventario.xlsx\"!");
    }
    // The listing includes hidden files, so a temporary file left beside the blocked path would
    // show up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"travada"}));

    // A code that is not a number stops before any job, said as every report's print error.
    TFiltroInventario f;
    f.CodFabr = "1x";
    // Cleared so that the count below covers this print alone.
    dialogos.Mensagens.clear();
    EXPECT_FALSE(ImprimeInventario(f));
    EXPECT_FALSE(ExisteImpressaoAberta());
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.startsWith("Erro ao gerar relatório!\r\n")) << dialogos.Mensagens[0].Texto.toStdString();
    // A failure once the job is open: aborted, and the same words before the failure's own.
    dialogos.Mensagens.clear();
    // This viewer stays in place for the rest of the test, so no later step may rely on visto
    // being filled.
    DefineVisualizador([](std::shared_ptr<TDocumentoTexto>) { throw EOrvalis("Impressora indisponível!"); });
    EXPECT_FALSE(ImprimeInventario(TFiltroInventario{}));
    EXPECT_FALSE(ExisteImpressaoAberta());
    EXPECT_EQ(dialogos.Textos(), QStringList({"Erro ao gerar relatório!\r\nImpressora indisponível!"}));
}

}  // namespace
