/*
 * Checks text print jobs from the first Imprime to the bytes for the printer. A TImpressoraTexto
 * is configured through Config, opened with Abre, filled by line and column, and closed with
 * Fecha, which hands a TDocumentoTexto to the preview or to a printer. Only one job may be open at
 * a time, and the preview and graphic printing hooks are shared by the whole program, so the
 * fixture sets and clears them around each test. The document is then examined as plain lines, as
 * a grid of cells, as printer bytes, or through a saved file.
 */
#include "foundation/Erros.h"
#include "platform/ImpressoraTexto.h"
#include "support/BancoTeste.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {
// Builds control sequences from decimal codes, as printer manuals list them; 27 is ESC. A list
// also allows zero bytes, which a string literal would cut short.
QByteArray Bytes(std::initializer_list<int> v) {
    QByteArray r;
    for (int c : v) r.append(char(c));
    return r;
}

// A job whose preview is captured instead of shown.
class ImpressoraTexto : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook keeps this, so it must not outlive the fixture. Sharing the pointer lets a test
        // examine the document after Fecha.
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        DefineVisualizador(nullptr);
        // One test installs a hook that refers to its own local variable; leaving it set would
        // give later tests a dangling reference.
        DefineImpressaoGrafica(nullptr);
    }
    // Stays null until a job reaches the preview, which is how a test sees that nothing was shown.
    std::shared_ptr<TDocumentoTexto> visto;
};
}  // namespace

TEST_F(ImpressoraTexto, TextosNasPosicoesSobrepostosECortadosNaMargem) {
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteLinhas = 33;
    rdp.Config.TamanhoQteColunas = 20;
    rdp.Abre();
    rdp.Imprime(1, 1, "ABCDEFGHIJ");
    rdp.Imprime(1, 4, "xy");                 // over the first text
    // Columns 15 to 20 leave room for six characters, so "012345" remains and the rest is dropped
    // without an error.
    rdp.Imprime(2, 15, "0123456789");        // cut at column 20
    // The mask is seven characters wide, so "-5,00" is padded with two blanks; the mask's point
    // prints as a comma.
    rdp.ImprimeValor(3, 1, "###0.00", -5);
    rdp.ImprimeValor(4, 1, "###0.00", 12345.6);  // one column wider than the mask
    rdp.ImprimeEstilo(5, 1, "EXP", Sexpandido);  // two columns a character
    // EXP takes columns 1 to 6 at double width, so 7 is the first free one. The plain text shows
    // the three extra columns as blanks after the word.
    rdp.Imprime(5, 7, "|");
    rdp.Fecha();
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->QuantidadePaginas(), 1);
    const QStringList l = visto->LinhasPagina(0);
    ASSERT_EQ(l.size(), 33);
    EXPECT_EQ(l[0], "ABCxyFGHIJ");
    EXPECT_EQ(l[1], "              012345");
    EXPECT_EQ(l[2], "  -5,00");
    EXPECT_EQ(l[3], "12345,60");
    EXPECT_EQ(l[4], "EXP   |");
    EXPECT_EQ(l[5], "");
    // The cell grid (preview, Epson bytes) and the plain text agree cell for cell.
    const auto g = visto->GradePagina(0);
    for (int i = 0; i < g.size(); ++i) {
        QString s;
        for (const TCelulaTexto& c : g[i]) s += c.Caractere;
        // Only the outer blanks are trimmed, so padding may differ but inner columns must match.
        EXPECT_EQ(s.trimmed(), l[i].trimmed()) << i;
    }
}

TEST_F(ImpressoraTexto, UmaImpressaoPorVezEErrosNaoPerdemODocumento) {
    TImpressoraTexto a, b;
    a.Abre();
    EXPECT_TRUE(ExisteImpressaoAberta());
    try {
        b.Abre();
        ADD_FAILURE() << "second job opened";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Já existe uma impressão em andamento! Feche-a antes de gerar outra!");
    }
    a.Imprime(1, 1, "PRIMEIRA");
    try {
        // Config was left alone, so the page has the default 66 lines and 67 is the first one
        // outside it.
        a.Imprime(67, 1, "FORA");
        ADD_FAILURE() << "line 67 accepted on a 66-line page";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Linha 67 fora da página (1 a 66)!");
    }
    // The refused line must not damage what was already printed.
    EXPECT_EQ(a.Documento()->LinhasPagina(0).at(0), "PRIMEIRA");
    a.Aborta();
    EXPECT_FALSE(ExisteImpressaoAberta());
    EXPECT_FALSE(visto);  // aborted: no preview
    b.Abre();             // free again
    b.Imprime(1, 1, "X");
    b.NovaPagina();       // a trailing empty page is not a page
    b.Fecha();
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->QuantidadePaginas(), 1);
    // A closed job accepts no more text; it would need another Abre.
    EXPECT_THROW(b.Imprime(1, 1, "depois"), EOrvalis);
}

TEST_F(ImpressoraTexto, BytesEpsonDeUmaPaginaComNegritoEExpandido) {
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 80;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Abre();
    rdp.Imprime(1, 1, "PEDIDO 123");
    rdp.ImprimeEstilo(2, 5, "TOTAL", Snegrito);
    rdp.Imprime(2, 12, "10,00");
    rdp.ImprimeEstilo(4, 1, "ORÇAMENTO", Sexpandido);
    // Both styles together: bold opens first, then expanded, and they are closed in that same
    // order, 27 70 and then 20.
    rdp.ImprimeEstilo(4, 20, "FIM", Snegrito | Sexpandido);
    rdp.Fecha();
    const QByteArray b = visto->BytesEpson();
    // Start: initialise, 1/6 inch, 66-line page, 17 cpi.
    EXPECT_TRUE(b.startsWith(Bytes({27, 64, 27, 50, 27, 67, 66, 27, 80, 27, 15})));
    EXPECT_TRUE(b.contains(QByteArray("PEDIDO 123\r\n")));
    // TOTAL starts at column 5, hence four blanks, and ends at 9. The blanks in columns 10 and 11
    // come after bold is switched off.
    EXPECT_TRUE(b.contains(QByteArray("    ") + Bytes({27, 69}) + "TOTAL" + Bytes({27, 70}) + "  10,00\r\n"));
    // Expanded text takes two columns a character: "FIM" at 20 comes after 18 positions of "ORCAMENTO".
    EXPECT_TRUE(b.contains(Bytes({27, 14}) + "ORCAMENTO" + Bytes({20}) + " " + Bytes({27, 69, 27, 14}) + "FIM" +
                           Bytes({27, 70, 20}) + "\r\n"));
    // The page ends with a form feed, 12, followed by the same bytes as Epson::Reset, so the next
    // job does not inherit pitch or style.
    EXPECT_TRUE(b.endsWith(Bytes({12, 27, 80, 18, 20, 27, 53, 27, 70, 27, 45, 48})));
    EXPECT_EQ(b, orvteste::Golden("platform/epson_negrito_expandido.bin", b));
}

TEST(ImpressoraTextoCodigos, SequenciasDoModeloEpson) {
    EXPECT_EQ(Epson::AvancaOitavos(), Bytes({27, 48}));
    EXPECT_EQ(Epson::AvancaSextos(), Bytes({27, 50}));
    EXPECT_EQ(Epson::SaltoPagina(), Bytes({12}));
    EXPECT_EQ(Epson::TamanhoPagina(66), Bytes({27, 67, 66}));
    EXPECT_EQ(Epson::Negrito(), Bytes({27, 69}));
    EXPECT_EQ(Epson::Italico(), Bytes({27, 52}));
    EXPECT_EQ(Epson::Sublinhado(), Bytes({27, 45, 49}));
    EXPECT_EQ(Epson::Expandido(), Bytes({27, 14}));
    EXPECT_EQ(Epson::Normal10(), Bytes({18, 27, 80}));
    EXPECT_EQ(Epson::Comprimir12(), Bytes({18, 27, 77}));
    // Condensed print depends on the pitch chosen before it: 10 cpi condensed gives 17, and 12 cpi
    // condensed gives 20. Hence the pitch command, 80 or 77, comes before 15.
    EXPECT_EQ(Epson::Comprimir17(), Bytes({27, 80, 27, 15}));
    EXPECT_EQ(Epson::Comprimir20(), Bytes({27, 77, 27, 15}));
    // Returns to 10 cpi and switches off condensed, expanded, italic, bold and underline one by
    // one, without the full initialisation of 27 64.
    EXPECT_EQ(Epson::Reset(), Bytes({27, 80, 18, 20, 27, 53, 27, 70, 27, 45, 48}));
    EXPECT_EQ(Epson::Inicializar(), Bytes({27, 64}));
}

TEST(ImpressoraTextoCodigos, FamiliaPeloNomeDaImpressora) {
    // Case does not matter, and the order of the rules does: a name with PCL may still belong to
    // Rima, and a maker's name alone does not decide. The last name matches no rule and falls to
    // Grafica.
    const struct {
        const char* nome;
        TFamiliaImpressora familia;
    } casos[] = {
        {"EPSON LX-300+", TFamiliaImpressora::Epson},
        {"Genérico / Somente Texto", TFamiliaImpressora::Epson},
        {"okidata-320", TFamiliaImpressora::Epson},
        {"HP LaserJet 1020", TFamiliaImpressora::Grafica},
        {"Epson Stylus C45", TFamiliaImpressora::Grafica},  // an inkjet, whatever the maker
        {"RIMA XT-180", TFamiliaImpressora::Rima},
        {"Emilia PCL", TFamiliaImpressora::Rima},
        {"Kyocera PCL6", TFamiliaImpressora::HPPCL},
        {"BEMATECH MP-4200", TFamiliaImpressora::Bobina40},
        {"Daruma DR700", TFamiliaImpressora::Bobina40},
        {"Brother", TFamiliaImpressora::Grafica},
    };
    for (const auto& c : casos) EXPECT_EQ(FamiliaImpressora(c.nome), c.familia) << c.nome;
    EXPECT_TRUE(FamiliaMatricial(TFamiliaImpressora::Epson));
    EXPECT_FALSE(FamiliaMatricial(TFamiliaImpressora::Grafica));
}

TEST_F(ImpressoraTexto, ImpressoraInexistenteDaMensagemEODocumentoFica) {
    TImpressoraTexto rdp;
    // Without preview, Fecha prints directly, so the missing printer shows up there.
    rdp.Config.Preview = false;
    rdp.Config.Impressora = "EPSON-NAO-EXISTE-XYZ";
    rdp.Abre();
    rdp.Imprime(1, 1, "CONTEUDO");
    try {
        rdp.Fecha();
        ADD_FAILURE() << "printed on a missing printer";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Impressora \"EPSON-NAO-EXISTE-XYZ\" não encontrada!");
    }
    // The failed Fecha still ends the job; otherwise no other could be opened. The document stays
    // available for another attempt.
    EXPECT_FALSE(ExisteImpressaoAberta());
    ASSERT_TRUE(rdp.Documento());
    EXPECT_EQ(rdp.Documento()->LinhasPagina(0).at(0), "CONTEUDO");
    // A graphic printer without the window library's printing: a clear message too.
    try {
        // The name belongs to the Grafica family, which needs the hook, and none is set yet.
        ImprimeDocumento(*rdp.Documento(), "HP LaserJet");
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Impressão gráfica indisponível neste programa!");
    }
    QString usada;
    DefineImpressaoGrafica([&](const TDocumentoTexto&, const QString& n) { usada = n; });
    ImprimeDocumento(*rdp.Documento(), "HP LaserJet");
    EXPECT_EQ(usada, "HP LaserJet");
}

TEST_F(ImpressoraTexto, ArquivoGravadoVoltaIgualEArquivoEstranhoERecusado) {
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteColunas = 136;
    rdp.Config.TitulodoRelatorio = "TÍTULO";
    rdp.Abre();
    for (int p = 0; p < 3; ++p) {
        // Only from the second turn on, since Abre already provides the first page.
        if (p) rdp.NovaPagina();
        rdp.Imprime(1, 1, QString("PAGINA %1 ação").arg(p + 1));
        rdp.ImprimeEstilo(2, 10, "NEGRITO", Snegrito | Ssublinhado);
    }
    rdp.Fecha();
    QTemporaryDir dir;
    const QString arq = dir.filePath("rel.imp");
    visto->Grava(arq);
    const TDocumentoTexto lido = TDocumentoTexto::Le(arq);
    EXPECT_EQ(lido.TextoSimples(), visto->TextoSimples());
    // Plain text carries no styles, so comparing the bytes is what shows that bold and underline
    // were saved.
    EXPECT_EQ(lido.BytesEpson(), visto->BytesEpson());
    EXPECT_EQ(lido.Config.TitulodoRelatorio, "TÍTULO");
    EXPECT_EQ(lido.Config.TamanhoQteColunas, 136);

    const QString estranho = dir.filePath("outro.txt");
    QFile f(estranho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("isto nao e um relatorio\n");
    f.close();
    const QString cortado = dir.filePath("cortado.imp");
    QFile::copy(arq, cortado);
    QFile c(cortado);
    ASSERT_TRUE(c.open(QIODevice::ReadWrite));
    // The first half keeps its original beginning, so checking only the start of the file would
    // not be enough to refuse it.
    c.resize(c.size() / 2);
    c.close();
    for (const QString& a : {estranho, cortado}) {
        try {
            TDocumentoTexto::Le(a);
            ADD_FAILURE() << a.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString("O arquivo \"%1\" não é um arquivo de impressão do Orvalis!").arg(a));
        }
    }
    EXPECT_THROW(TDocumentoTexto::Le(dir.filePath("nao-existe.imp")), EOrvalis);
}

TEST_F(ImpressoraTexto, ProcuraDesdeAPosicaoDada) {
    TImpressoraTexto rdp;
    rdp.Abre();
    rdp.Imprime(10, 5, "Cliente JOSE");
    rdp.NovaPagina();
    rdp.Imprime(3, 1, "cliente maria");
    rdp.Fecha();
    int p = 0, l = 0, c = 0;
    ASSERT_TRUE(visto->Procura("CLIENTE", p, l, c));
    EXPECT_EQ(std::tuple(p, l, c), std::tuple(0, 9, 4));
    // Steps past the match just found; searching again from the same column would return it again.
    ++c;
    ASSERT_TRUE(visto->Procura("CLIENTE", p, l, c));
    EXPECT_EQ(std::tuple(p, l, c), std::tuple(1, 2, 0));
    ++c;
    // The search stops at the end of the document and does not wrap round to the first page.
    EXPECT_FALSE(visto->Procura("CLIENTE", p, l, c));
}
