#include "foundation/Erros.h"
#include "platform/CodigoBarras.h"
#include "platform/RelatorioGrafico.h"

#include "support/BancoTeste.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace orv;



TEST(CodigoBarras, EAN13ConhecidoEDigitoConferido) {
    // 4006381333931: a published example symbol.
    const QString p = PadraoEAN13("400638133393");
    EXPECT_EQ(p.size(), 95);
    EXPECT_EQ(p, PadraoEAN13("4006381333931"));
    EXPECT_EQ(p.left(3), "101");
    EXPECT_EQ(p.mid(45, 5), "01010");
    EXPECT_EQ(p.right(3), "101");
    // First digit 4 gives the parity LGLLGG: the second digit 0 in L, the third 0 in G.
    EXPECT_EQ(p.mid(3, 7), "0001101");
    EXPECT_EQ(p.mid(10, 7), "0100111");
    for (const char* ruim : {"4006381333932", "40063813339", "40063813339a", "", "12345678901234"})
        EXPECT_THROW(PadraoEAN13(ruim), EOrvalis) << ruim;
}

TEST(CodigoBarras, Code128TabelaESimbolos) {
    QSet<QString> vistos;
    for (int i = 0; i < 106; ++i) {
        const QString w = QString::fromLatin1(LargurasCode128(i));
        int soma = 0;
        for (QChar c : w) soma += c.digitValue();
        EXPECT_EQ(soma, 11) << i;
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
    };
    for (const Caso& c : casos) EXPECT_EQ(CompletaNomeArquivo(c.nome, c.f), QString(c.esperado)) << c.nome;
    EXPECT_EQ(FormatoDoArquivo("a.PDF"), TFormatoArquivo::PDF);
    EXPECT_EQ(FormatoDoArquivo("a.htm"), TFormatoArquivo::HTML);
    EXPECT_FALSE(FormatoDoArquivo("a.ndr").has_value());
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
    for (const Caso& c : casos) {
        const auto r = PaginasSelecionadas(c.selecao, c.total);
        EXPECT_EQ(r.has_value(), c.valida) << c.selecao;
        if (r) {
            EXPECT_EQ(*r, c.esperado) << c.selecao;
        }
    }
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
    for (const Caso& c : casos) EXPECT_EQ(int(AcaoCaracterePreview(c.c)), int(c.acao)) << QString(c.c).toStdString();
}

TEST(SaidaRelatorio, PaginaVaziaFinalDescartada) {
    TRelatorioGrafico r;
    r.Texto(1, 1, "A", "Arial", 8);
    r.NovaPagina();
    r.RemovePaginaVaziaFinal();
    EXPECT_EQ(r.NumPaginas(), 1);
    TRelatorioGrafico vazio;
    vazio.RemovePaginaVaziaFinal();
    EXPECT_EQ(vazio.NumPaginas(), 1);  // a report always has a page
}
