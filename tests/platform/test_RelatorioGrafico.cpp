/*
 * Exercises report output without opening a window: bar code patterns, file names and formats, the
 * PCL stream, page selection, preview keys and the snapshot file. A TRelatorioGrafico gathers
 * drawing items page by page, with NovaPagina starting the next page; SaidaNativa and GravaArquivo
 * turn it into output, while GravaInstantaneo stores it and LeInstantaneo brings it back. The
 * snapshot tests share one two-page fixture, and most of the damaged files are made by replacing
 * text in its saved JSON. Refused input shows up as EOrvalis or as an empty optional.
 */
#include "foundation/Erros.h"
#include "platform/CodigoBarras.h"
#include "platform/RelatorioGrafico.h"

#include "support/BancoTeste.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace orv;



TEST(CodigoBarras, EAN13ConhecidoEDigitoConferido) {
    // 4006381333931: a published example symbol.
    const QString p = PadraoEAN13("400638133393");
    // 95 modules: 3 for the left guard, 6 digits of 7, 5 for the centre guard, 6 digits of 7 and 3
    // for the right guard. The centre guard therefore starts at 3 + 42 = 45.
    EXPECT_EQ(p.size(), 95);
    // With 12 digits the check digit is worked out: 4+0+3+1+3+9 = 20, plus 3 times 0+6+8+3+3+3 =
    // 23, makes 89, and 1 brings it to 90. With 13 digits the last one must agree, and the pattern
    // is the same.
    EXPECT_EQ(p, PadraoEAN13("4006381333931"));
    EXPECT_EQ(p.left(3), "101");
    EXPECT_EQ(p.mid(45, 5), "01010");
    EXPECT_EQ(p.right(3), "101");
    // First digit 4 gives the parity LGLLGG: the second digit 0 in L, the third 0 in G.
    EXPECT_EQ(p.mid(3, 7), "0001101");
    EXPECT_EQ(p.mid(10, 7), "0100111");
    // In turn: a wrong check digit (2 where 1 is due), 11 digits, a letter in the last place, an
    // empty string and 14 digits.
    for (const char* ruim : {"4006381333932", "40063813339", "40063813339a", "", "12345678901234"})
        EXPECT_THROW(PadraoEAN13(ruim), EOrvalis) << ruim;
}

TEST(CodigoBarras, Code128TabelaESimbolos) {
    QSet<QString> vistos;
    // Values 0 to 105 have symbols 11 modules wide. The stop symbol is 13 wide, so it stays out of
    // this loop.
    for (int i = 0; i < 106; ++i) {
        const QString w = QString::fromLatin1(LargurasCode128(i));
        int soma = 0;
        for (QChar c : w) soma += c.digitValue();
        EXPECT_EQ(soma, 11) << i;
        // Two values with the same widths could not be told apart by a scanner.
        EXPECT_FALSE(vistos.contains(w)) << i;
        vistos.insert(w);
    }
    // Digits in pairs use set C: start, 2 data symbols, check, stop = 11*4 + 13 modules.
    EXPECT_EQ(PadraoCode128("1234").size(), 11 * 4 + 13);
    // Letters use set B: one symbol per character.
    EXPECT_EQ(PadraoCode128("A1").size(), 11 * 4 + 13);
    // An odd digit string: one pair, the switch to B and the last digit.
    EXPECT_EQ(PadraoCode128("123").size(), 11 * 5 + 13);
    // A 13-digit internal bar code: 6 pairs, switch, 1 digit, start and check.
    EXPECT_EQ(PadraoCode128("1000000001236").size(), 11 * 10 + 13);
    EXPECT_TRUE(PadraoCode128("1234").startsWith("11010011100"));  // start C
    // Set B stops at ASCII, so a letter it cannot encode is refused instead of being dropped from
    // the symbol.
    EXPECT_THROW(PadraoCode128(QString::fromUtf8("AÇ")), EOrvalis);
}

TEST(SaidaRelatorio, NomeDoArquivoGanhaExtensaoSoSemPonto) {
    struct Caso {
        const char* nome;
        TFormatoArquivo f;
        const char* esperado;
    } casos[] = {
        {"  etiquetas ", TFormatoArquivo::PDF, "etiquetas.pdf"},
        {"etiquetas", TFormatoArquivo::HTML, "etiquetas.html"},
        {"etiquetas.txt", TFormatoArquivo::PDF, "etiquetas.txt"},
        {"/tmp/pasta.x/etiquetas", TFormatoArquivo::PDF, "/tmp/pasta.x/etiquetas.pdf"},
        {"   ", TFormatoArquivo::PDF, ""},
        {"rolo", TFormatoArquivo::PRN, "rolo.prn"},
        {"rolo.lpt", TFormatoArquivo::PRN, "rolo.lpt"},
    };
    // The name is trimmed first, and a point counts only in the last part of the path:
    // "pasta.x/etiquetas" still gains ".pdf". A blank name stays empty and does not become ".pdf".
    for (const Caso& c : casos) EXPECT_EQ(CompletaNomeArquivo(c.nome, c.f), QString(c.esperado)) << c.nome;
    // The extension is matched without regard to case. A snapshot (.ndr) is not one of the
    // TFormatoArquivo values, so it gives an empty optional.
    EXPECT_EQ(FormatoDoArquivo("a.PDF"), TFormatoArquivo::PDF);
    EXPECT_EQ(FormatoDoArquivo("a.htm"), TFormatoArquivo::HTML);
    EXPECT_FALSE(FormatoDoArquivo("a.ndr").has_value());
    EXPECT_EQ(FormatoDoArquivo("a.PRN"), TFormatoArquivo::PRN);
}

// The printer's native output: PCL raster a page per form feed, the ink where the report put it.
TEST(SaidaRelatorio, SaidaNativaDaImpressora) {
    TRelatorioGrafico rel;
    rel.LarguraCm = 2.54;  // 300 x 150 dots
    rel.AlturaCm = 1.27;
    // Centimetres become dots as cm / 2.54 * 300: 0.254 gives 30, 0.508 gives 60 and 1.27 gives
    // 150.
    rel.Linha(0.254, 0.508, 1.27, 0.508);  // from dot 30 to dot 150, on row 60
    rel.NovaPagina();
    const QByteArray b = SaidaNativa(rel);
    // The literal is split before E because E is a hex digit: written together, \x1bE would be
    // read as one longer escape.
    EXPECT_TRUE(b.startsWith("\x1b" "E\x1b&l0E\x1b&l0L\x1b*t300R"));
    EXPECT_TRUE(b.endsWith("\x1b*rB\f\x1b" "E"));
    EXPECT_EQ(b.count("\x1b*r300S\x1b*r1A"), 2);  // two pages
    EXPECT_EQ(b.count("\x1b*rB\f"), 2);
    // Page 1: blank rows skipped up to the line, its bytes black from bit 30 on; page 2 has no ink.
    const int inicio = b.indexOf("\x1b*r1A") + 5;
    // indexOf finds the first end of raster, so the slice holds page 1 only. The 5 added to the
    // start skips the five bytes of the start-raster command itself.
    const int fim = b.indexOf("\x1b*rB\f");
    const QByteArray p1 = b.mid(inicio, fim - inicio);
    ASSERT_TRUE(p1.startsWith("\x1b*b"));
    // The first command is ESC*b, a count and Y, which skips that many blank rows. The count
    // starts after the three bytes of the prefix.
    const int y = p1.indexOf('Y');
    EXPECT_GE(p1.mid(3, y - 3).toInt(), 55);  // blank rows above the line
    ASSERT_EQ(p1.mid(y + 1, 3), QByteArray("\x1b*b"));
    const int w = p1.indexOf('W', y + 1);
    // The row command is ESC*b, a count and W, with that many data bytes after the W. Its digits
    // lie between y + 4 (the Y and a three-byte prefix passed) and w.
    const QByteArray linha = p1.mid(w + 1, p1.mid(y + 4, w - y - 4).toInt());
    // Dots up to 150 need 150 / 8 = 18 whole bytes and part of another. Checked before indexing,
    // since bytes 3 and 10 are read below.
    ASSERT_GE(linha.size(), 18);
    EXPECT_EQ(uchar(linha[0]), 0);
    // Eight dots go in a byte, leftmost in the highest bit. Dot 30 is in byte 30 / 8 = 3 at place
    // 6, so dots 30 and 31 are its two lowest bits.
    EXPECT_EQ(uchar(linha[3]) & 0x03, 0x03);  // dots 30 and 31
    // Byte 10 holds dots 80 to 87, well inside the line, so it is solid black.
    EXPECT_EQ(uchar(linha[10]), 0xFF);
    // From the last start of raster to the end of the stream lies page 2 and the closing reset. No
    // W there means no row data was sent.
    const QByteArray p2 = b.mid(b.lastIndexOf("\x1b*r1A") + 5);
    EXPECT_FALSE(p2.contains("W"));

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("rolo.prn");
    // Page numbers in the list count from 1, unlike the index given to Pagina(). The file must
    // match the direct output for the same list byte for byte.
    GravaArquivo(rel, arquivo, TFormatoArquivo::PRN, {2});
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), SaidaNativa(rel, {2}));
}

TEST(SaidaRelatorio, SelecaoEFaixaDePaginas) {
    struct Caso {
        const char* selecao;
        int total;
        QList<int> esperado;
        bool valida;
    } casos[] = {
        {"1-3,5", 10, {1, 2, 3, 5}, true},
        {"8-", 10, {8, 9, 10}, true},
        {"3,3,2-3", 10, {3, 2}, true},
        {"9-12", 10, {9, 10}, true},
        {"1-", 1, {1}, true},
        {"a", 10, {}, false},
        {"", 10, {}, false},
        {"1--2", 10, {}, false},
    };
    // An open end runs to the last page ("8-" of 10 gives 8, 9, 10) and an end past it is cut
    // there. Repeats are dropped but the typed order stays: "3,3,2-3" gives 3, 2. Malformed or
    // empty text gives no value, which differs from an empty list.
    for (const Caso& c : casos) {
        const auto r = PaginasSelecionadas(c.selecao, c.total);
        EXPECT_EQ(r.has_value(), c.valida) << c.selecao;
        if (r) {
            EXPECT_EQ(*r, c.esperado) << c.selecao;
        }
    }
    // The upper bound is cut to the page count. A range given backwards yields no pages; the ends
    // are not swapped.
    EXPECT_EQ(FaixaPaginas(1, 9999, 3), QList<int>({1, 2, 3}));
    EXPECT_TRUE(FaixaPaginas(4, 2, 5).isEmpty());
    EXPECT_EQ(TextoStatus("Gerando Página %p", 7), QString::fromUtf8("Gerando Página 7"));
}

TEST(SaidaRelatorio, CaracteresDaVisualizacao) {
    struct Caso {
        QChar c;
        TAcaoPreview acao;
    } casos[] = {
        {'x', TAcaoPreview::Sair}, {'X', TAcaoPreview::Sair}, {QChar(27), TAcaoPreview::Sair},
        {' ', TAcaoPreview::AlternaAjuste}, {'+', TAcaoPreview::AumentaZoom}, {'-', TAcaoPreview::DiminuiZoom},
        {'b', TAcaoPreview::PrimeiraPagina}, {'E', TAcaoPreview::UltimaPagina}, {'f', TAcaoPreview::PaginaInteira},
        {'W', TAcaoPreview::LarguraPagina}, {'n', TAcaoPreview::ProximaPagina}, {'P', TAcaoPreview::PaginaAnterior},
        {'7', TAcaoPreview::Passa}, {'.', TAcaoPreview::Passa}, {'\r', TAcaoPreview::Passa}, {'\b', TAcaoPreview::Passa},
        {'q', TAcaoPreview::Engole}, {'z', TAcaoPreview::Engole}, {'#', TAcaoPreview::Engole},
    };
    // Letters act in either case. Digits, the point, Enter and Backspace are passed on, which lets
    // a number be typed in the zoom field, while other characters without an action are swallowed.
    for (const Caso& c : casos) EXPECT_EQ(int(AcaoCaracterePreview(c.c)), int(c.acao)) << QString(c.c).toStdString();
}

TEST(SaidaRelatorio, PaginaVaziaFinalDescartada) {
    TRelatorioGrafico r;
    r.Texto(1, 1, "A", "Arial", 8);
    r.NovaPagina();
    // A generator may call NovaPagina after every page it draws, which leaves a blank one at the
    // end. This step removes it before output.
    r.RemovePaginaVaziaFinal();
    EXPECT_EQ(r.NumPaginas(), 1);
    TRelatorioGrafico vazio;
    vazio.RemovePaginaVaziaFinal();
    EXPECT_EQ(vazio.NumPaginas(), 1);  // a report always has a page
}

namespace {
// Has text, a line and both kinds of bar code, with quotes, markup and accents to test the
// escaping. The damaged-file test searches the saved JSON for the values used here, such as width
// 10, font size 7 and Verdana. Change them together, or a replacement finds nothing and the file
// stays valid.
TRelatorioGrafico RelatorioDeDuasPaginas() {
    TRelatorioGrafico r;
    r.Titulo = QString::fromUtf8("Etiquetas de preço");
    r.LarguraCm = 10;
    r.AlturaCm = 6.5;
    r.Texto(0.5, 0.5, QString::fromUtf8("PASTILHA ÇÃO \"A\" <b>"), "Verdana", 7, true);
    r.Linha(0.1, 1.2, 9.9, 1.25);
    r.NovaPagina();
    r.EAN13(1, 2, "789100031550", 1.5, 0.03, true);
    r.Code128(5, 2, "12345678", 1.2, 0.04);
    return r;
}
// Returns the full path, ready to be given to LeInstantaneo.
QString Escreve(const QTemporaryDir& pasta, const char* nome, const QByteArray& conteudo) {
    QFile f(pasta.filePath(nome));
    if (f.open(QIODevice::WriteOnly)) f.write(conteudo);
    return f.fileName();
}
}  // namespace

TEST(Instantaneo, GravadoELidoDeVoltaIgual) {
    QTemporaryDir pasta;
    const TRelatorioGrafico r = RelatorioDeDuasPaginas();
    GravaInstantaneo(r, pasta.filePath("copia"));   // no point: the extension is added
    ASSERT_TRUE(QFile::exists(pasta.filePath("copia.ndr")));
    const TRelatorioGrafico l = LeInstantaneo(pasta.filePath("copia.ndr"));
    EXPECT_EQ(l.Titulo, r.Titulo);
    EXPECT_DOUBLE_EQ(l.LarguraCm, 10);
    EXPECT_DOUBLE_EQ(l.AlturaCm, 6.5);
    ASSERT_EQ(l.NumPaginas(), 2);
    for (int p = 0; p < 2; ++p) {
        // The sizes must agree before the loop indexes both pages with the same i.
        ASSERT_EQ(l.Pagina(p).size(), r.Pagina(p).size());
        for (int i = 0; i < r.Pagina(p).size(); ++i) {
            const TItemGrafico &a = r.Pagina(p)[i], &b = l.Pagina(p)[i];
            EXPECT_EQ(int(a.Tipo), int(b.Tipo));
            EXPECT_DOUBLE_EQ(a.X, b.X);
            EXPECT_DOUBLE_EQ(a.Y2, b.Y2);
            EXPECT_EQ(a.Texto, b.Texto);
            EXPECT_EQ(a.Fonte, b.Fonte);
            EXPECT_EQ(a.Negrito, b.Negrito);
            EXPECT_EQ(a.Padrao, b.Padrao);
            EXPECT_DOUBLE_EQ(a.LarguraModulo, b.LarguraModulo);
        }
    }
    // A name with a point stays as typed; a file that cannot be written is told.
    GravaInstantaneo(r, pasta.filePath("outro.rel"));
    EXPECT_TRUE(QFile::exists(pasta.filePath("outro.rel")));
    EXPECT_THROW(GravaInstantaneo(r, pasta.filePath("nao/existe/x.ndr")), EOrvalis);
}

TEST(Instantaneo, ArquivoRuimRecusadoInteiro) {
    QTemporaryDir pasta;
    GravaInstantaneo(RelatorioDeDuasPaginas(), pasta.filePath("bom.ndr"));
    QFile bom(pasta.filePath("bom.ndr"));
    ASSERT_TRUE(bom.open(QIODevice::ReadOnly));
    const QByteArray valido = bom.readAll();
    // Each call edits a fresh copy, so valido stays intact for the next case. A search text that
    // is absent leaves the copy unchanged.
    auto troca = [&](const char* de, const char* para) { return QByteArray(valido).replace(de, para); };
    // Guards the replacements below, which rely on compact JSON with no space after the colons.
    ASSERT_TRUE(valido.contains("\"tipo\":\"barras\""));
    struct Caso {
        const char* nome;
        QByteArray conteudo;
    } casos[] = {
        {"vazio.ndr", ""},
        {"lixo.ndr", "\x89PNG\r\n\x1a\n...."},
        {"truncado.ndr", valido.left(valido.size() / 2)},
        {"outro_formato.ndr", troca("orvalis-relatorio", "outra-coisa")},
        {"versao.ndr", troca("\"versao\":1", "\"versao\":9")},
        {"tipo.ndr", troca("\"tipo\":\"linha\"", "\"tipo\":\"imagem\"")},
        {"barras.ndr", troca("\"padrao\":\"101", "\"padrao\":\"1x1")},
        {"fonte.ndr", troca("\"tamanho\":7", "\"tamanho\":-7")},
        {"medida.ndr", troca("\"largura\":10", "\"largura\":1e300")},
        {"sem_paginas.ndr", troca("\"paginas\":[", "\"paginas\":{\"a\":[").replace("]]}", "]]}}")},
        {"zero_paginas.ndr", "{\"formato\":\"orvalis-relatorio\",\"versao\":1,\"largura\":10,\"altura\":5,\"paginas\":[]}"},
        {"texto_numero.ndr", troca("\"fonte\":\"Verdana\"", "\"fonte\":12")},
    };
    for (const Caso& c : casos) {
        const QString a = Escreve(pasta, c.nome, c.conteudo);
        try {
            LeInstantaneo(a);
            ADD_FAILURE() << c.nome;
        } catch (const EOrvalis& e) {
            // The message carries only the file name, without its folder. The reason after the
            // colon is left free, so its wording can change without breaking this check.
            EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8("O arquivo %1 não é um relatório válido: ").arg(c.nome)))
                << c.nome << ": " << e.Mensagem().toStdString();
        }
    }
    // Not a regular file: a folder, a pipe nobody writes to (no wait), a device; none is read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pasta.filePath("fila.ndr")).constData(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero has no end.
    // The kind of file must be checked before reading, or this loop would hang.
    for (const QString& a : {pasta.path(), pasta.filePath("fila.ndr"), QStringLiteral("/dev/zero")})
        EXPECT_THROW(LeInstantaneo(a), EOrvalis) << a.toStdString();
    // Larger than the limit: refused by its size, without reading it.
    QFile grande(pasta.filePath("grande.ndr"));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    // resize sets the length to 65 MiB without the test having to write the data.
    ASSERT_TRUE(grande.resize(65LL * 1024 * 1024));
    grande.close();
    EXPECT_THROW(LeInstantaneo(grande.fileName()), EOrvalis);
    EXPECT_THROW(LeInstantaneo(pasta.filePath("nao_existe.ndr")), EOrvalis);
}
