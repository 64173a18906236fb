// The stock-level lists, the stock movement of a product and the price list: their queries, their
// pages against golden files, and their refusals.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/ImpressoraTexto.h"
#include "reports/LojaRelatorios.h"
#include "reports/RelEstoque.h"
#include "reports/RelListaPrecos.h"
#include "reports/RelMovEstoque.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;

namespace {

// Runs each test on the report catalogue with a viewer that shows nothing and keeps the printed
// document in visto, so a page can be read back as text. The messages a report gives are read from
// the inherited dialogos.
class RelatoriosEstoqueDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // When the base set-up has skipped the test, the catalogue is not written and no viewer is
        // put in.
        if (IsSkipped()) return;
        orvteste::PreparaCatalogoRelatorios();
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    // The viewer captures this, so it is taken out before the fixture is destroyed; a null
    // date-time is handed back as the report clock before the base tears down.
    void TearDown() override {
        DefineVisualizador(nullptr);
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    // With no document captured this gives a marker text, so a comparison fails with a readable
    // difference instead of dereferencing a null pointer.
    QByteArray Texto() const { return visto ? visto->TextoSimples().toUtf8() : QByteArray("<nada impresso>"); }
    // The codes (first column) of the product lines of page i.
    QStringList Codigos(int pagina, int desde) const {
        // desde counts lines from 1, so Codigos(2, 3) starts at index 2 of the third page. Empty
        // lines are skipped, and the code is what stands before the first blank. A document must
        // have been captured first.
        QStringList r;
        const QStringList l = visto->LinhasPagina(pagina);
        for (int i = desde - 1; i < l.size(); ++i)
            if (!l[i].isEmpty()) r << l[i].section(' ', 0, 0);
        return r;
    }
    std::shared_ptr<TDocumentoTexto> visto;
};

TEST_F(RelatoriosEstoqueDb, PaginasDasTresListasDeNivel) {
    const struct {
        const char* golden;
        TFiltroEstoque filtro;
    } casos[] = {
        {"reports/estoque_zero.txt", [] { TFiltroEstoque f; f.Tipo = TTipoEstoqueZero::ZeroOuNegativo; return f; }()},
        {"reports/estoque_zero_refinterna.txt",
         [] { TFiltroEstoque f; f.Tipo = TTipoEstoqueZero::ZeroOuNegativo; f.ReferenciaInterna = true; f.Inativos = true; return f; }()},
        {"reports/estoque_minimo.txt", [] { TFiltroEstoque f; f.Nivel = TNivelEstoque::AbaixoMinimo; f.Ordem = 1; return f; }()},
        {"reports/estoque_excesso.txt",
         [] { TFiltroEstoque f; f.Nivel = TNivelEstoque::Excesso; f.Inativos = true; return f; }()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        // Drops the page of the case before, so that a report which never reaches the viewer
        // compares as the marker text and not as an old document.
        visto.reset();
        ASSERT_TRUE(ImprimeEstoque(c.filtro)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
    // After four printed lists no job may be left open.
    EXPECT_FALSE(ExisteImpressaoAberta());
}

// Goes to the query without printing. The codes are compared as a list, so their order counts as
// well as which products are chosen. The empty filter of the first case shows the default: zero
// stock only, without the negative product 2.
TEST_F(RelatoriosEstoqueDb, FiltrosDeNivelEscolhemOsProdutos) {
    const struct {
        const char* nome;
        TFiltroEstoque filtro;
        QStringList codigos;
    } casos[] = {
        {"zero", {}, {"1"}},
        {"negativo", [] { TFiltroEstoque f; f.Tipo = TTipoEstoqueZero::Negativo; return f; }(), {"2"}},
        {"curva de duas letras", [] { TFiltroEstoque f; f.Tipo = TTipoEstoqueZero::ZeroOuNegativo; f.Curva = "AB"; return f; }(), {"2"}},
        {"fabricante", [] { TFiltroEstoque f; f.Tipo = TTipoEstoqueZero::ZeroOuNegativo; f.CodFabr = " 2 "; return f; }(), {"1"}},
        // Below the minimum leaves out the minimum of 0 even with a negative stock; product 3 is inactive.
        {"abaixo do minimo", [] { TFiltroEstoque f; f.Nivel = TNivelEstoque::AbaixoMinimo; return f; }(), {"1", "2", "4"}},
        {"grupo que nao existe filtra sem mensagem",
         [] { TFiltroEstoque f; f.Nivel = TNivelEstoque::AbaixoMinimo; f.CodGrupo = "99"; return f; }(), {}},
        {"subgrupo", [] { TFiltroEstoque f; f.Nivel = TNivelEstoque::AbaixoMinimo; f.CodSubGru = "11"; return f; }(), {"1"}},
        {"excesso sem inativos", [] { TFiltroEstoque f; f.Nivel = TNivelEstoque::Excesso; return f; }(), {}},
        {"excesso", [] { TFiltroEstoque f; f.Nivel = TNivelEstoque::Excesso; f.Inativos = true; return f; }(), {"3"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList r;
        // Column 0 of the query is the product code, read as an integer and turned to text for the
        // comparison.
        TLeituraSQL l = ConsultaEstoque(c.filtro).Abre();
        while (l.Proxima()) r << QString::number(l.Inteiro(0));
        EXPECT_EQ(r, c.codigos);
    }
}

// 130 products with zero stock: the first page holds lines 8 to 64, later pages (heading and
// dashes only) lines 3 to 64, and the page counter advances.
TEST_F(RelatoriosEstoqueDb, QuebraDaListaZeroNaLinha64) {
    // With product 1 of the catalogue these 126 make 127 rows of zero stock, coded 1000 to 1125.
    // Page 1 takes 57 of them, page 2 takes 62 and page 3 the last 8.
    for (int i = 0; i < 126; ++i)
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUN, Estoque) values (?, 1, ?, 100, 'PC', 0)",
                   {1000 + i, QString("R%1").arg(i)});
    ASSERT_TRUE(ImprimeEstoque({}));
    // Stops the test here if the count differs, because the lines below index into the pages.
    ASSERT_EQ(visto->QuantidadePaginas(), 3);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[7].startsWith("1 "));
    EXPECT_TRUE(p1[63].startsWith("1055 "));
    EXPECT_TRUE(p1[64].isEmpty());
    EXPECT_TRUE(p2[0].startsWith("Codigo interno"));
    EXPECT_TRUE(p2[1].startsWith("-----"));
    EXPECT_TRUE(p2[2].startsWith("1056 "));
    EXPECT_TRUE(p2[63].startsWith("1117 "));
    EXPECT_EQ(Codigos(2, 3).size(), 127 - 57 - 62);
}

TEST_F(RelatoriosEstoqueDb, MovimentacaoDeEstoque) {
    TFiltroMovEstoque f;
    f.CodPro = "1";
    ASSERT_TRUE(ImprimeMovEstoque(f)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(), orvteste::Golden("reports/movimentacao_estoque.txt", Texto()));

    // Period and user: only the movement of JOSE in November.
    f.DataIni = "01/11/2026";
    f.DataFin = "30/11/2026";
    f.Usuario = "JOSE";
    ASSERT_TRUE(ImprimeMovEstoque(f));
    EXPECT_EQ(Codigos(0, 14).size(), 0);
    EXPECT_TRUE(visto->LinhasPagina(0)[12].startsWith("20/11/2026"));
    EXPECT_TRUE(visto->LinhasPagina(0)[13].isEmpty());

    // A user without movements: the product lines print empty.
    f.Usuario = "NINGUEM";
    // A filter that matches no movement still prints and returns true, unlike the price list,
    // which refuses an empty selection.
    ASSERT_TRUE(ImprimeMovEstoque(f));
    // The whole line must equal the label, so neither a product nor trailing blanks may follow it.
    EXPECT_EQ(visto->LinhasPagina(0)[6], "Produto:");
    EXPECT_TRUE(visto->LinhasPagina(0)[12].isEmpty());
}

TEST_F(RelatoriosEstoqueDb, EntradaRuimRecusadaAntesDoTrabalho) {
    const struct {
        const char* nome;
        // The cases use three filter types and three print functions, so each is wrapped in a
        // callable that builds its filter and returns the result.
        std::function<bool()> imprime;
        const char* mensagem;
    } casos[] = {
        {"codigo com letras", [] { TFiltroMovEstoque f; f.CodPro = "12a"; return ImprimeMovEstoque(f); }, "não é um número inteiro válido"},
        {"data impossivel", [] { TFiltroMovEstoque f; f.CodPro = "1"; f.DataIni = "31/02/2026"; return ImprimeMovEstoque(f); },
         "não é uma data válida"},
        {"fabricante com letras", [] { TFiltroEstoque f; f.CodFabr = "X"; return ImprimeEstoque(f); }, "não é um número inteiro válido"},
        {"indice com letras", [] { TFiltroListaPrecos f; f.Indice = "abc"; return ImprimeListaPrecos(f); }, "Índice de reajuste inválido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Messages and document are cleared for each case, since the checks below expect exactly
        // one message and no document from this case alone.
        dialogos.Mensagens.clear();
        visto.reset();
        EXPECT_FALSE(c.imprime());
        EXPECT_EQ(visto, nullptr);
        EXPECT_FALSE(ExisteImpressaoAberta());
        // An assertion that stops the test, because the next line reads the first message.
        ASSERT_EQ(dialogos.Mensagens.size(), 1u);
        // Each case holds only a part of the message, in UTF-8 for its accents, so the full
        // wording around it is free to differ.
        EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains(QString::fromUtf8(c.mensagem))) << dialogos.Mensagens[0].Texto.toStdString();
    }
}

TEST_F(RelatoriosEstoqueDb, PaginasDaListaDePrecos) {
    // Sets what all the cases share, inactive products included. The index is text with a decimal
    // comma, as in "1,10"; a case that needs more, such as both prices, changes the returned copy.
    auto filtro = [](TLayoutListaPrecos l, TOrdemListaPrecos o, const char* indice) {
        TFiltroListaPrecos f;
        f.Layout = l;
        f.Ordem = o;
        f.Indice = indice;
        f.Inativos = true;
        return f;
    };
    const struct {
        const char* golden;
        TFiltroListaPrecos filtro;
    } casos[] = {
        {"reports/lista_sintetica.txt", filtro(TLayoutListaPrecos::Sintetico, TOrdemListaPrecos::CodigoInterno, "1,10")},
        {"reports/lista_abreviada.txt", filtro(TLayoutListaPrecos::SinteticoAbreviado, TOrdemListaPrecos::Descricao, "1,00")},
        {"reports/lista_descricao.txt",
         [&] { auto f = filtro(TLayoutListaPrecos::SinteticoDescricao, TOrdemListaPrecos::RefInterna, "1,00"); f.Precos = TPrecosLista::Ambos; return f; }()},
        {"reports/lista_normal.txt", filtro(TLayoutListaPrecos::Normal, TOrdemListaPrecos::RefFabricante, "1,00")},
        {"reports/lista_normal_estoque.txt", filtro(TLayoutListaPrecos::NormalEstoque, TOrdemListaPrecos::CodigoInterno, "1,00")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeListaPrecos(c.filtro)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
}

// "Sintético" orders by the chosen key also for the keys it once left unordered.
TEST_F(RelatoriosEstoqueDb, ListaSinteticaOrdenaPelaChaveEscolhida) {
    TFiltroListaPrecos f;
    // Product 3 is inactive, so without this P-100 would be missing from the expected list.
    f.Inativos = true;
    f.Ordem = TOrdemListaPrecos::Descricao;
    // The layout is left at its default and column 0 is read as the reference. Products 2 and 4
    // have the same description, so the expected list also fixes the order between equals.
    TLeituraSQL l = ConsultaListaPrecos(f).Abre();
    QStringList refs;
    while (l.Proxima()) refs << l.Texto(0);
    // FILTRO (2, 4), PASTILHA (3), VELA (1)
    EXPECT_EQ(refs, QStringList({"F-010", "F-011", "P-100", "V-001"}));
}

// 60 products of the normal layout without applications, one line each: rows on lines 7 to 60 of
// page 1, and the page ended after the last one is never printed empty.
TEST_F(RelatoriosEstoqueDb, ListaNormalSemPaginaVaziaNoFim) {
    // Applications and complementary text would add lines under a product; with both gone each
    // product takes one line and the row count gives the last line.
    ExecutaSQL("Delete From Aplicacoes");
    ExecutaSQL("Update Produtos Set InfCompl = ''");
    // Adds codes 100 to 149 with references Z000 to Z049, padded to three digits so that text
    // order equals number order. With the 4 products of the catalogue there are 54 rows, and 7 +
    // 54 - 1 = 60.
    for (int i = 0; i < 50; ++i)
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, PreVenda) values (?, 1, ?, 100, 1500)",
                   {100 + i, QString("Z%1").arg(i, 3, 10, QChar('0'))});
    TFiltroListaPrecos f;
    f.Layout = TLayoutListaPrecos::Normal;
    f.Inativos = true;
    ASSERT_TRUE(ImprimeListaPrecos(f));
    ASSERT_EQ(visto->QuantidadePaginas(), 1);   // 54 products end on line 60
    EXPECT_TRUE(visto->LinhasPagina(0)[59].contains("1500,00"));

    // Nothing selected: the warning, and no job.
    visto.reset();
    // Manufacturer 3 with inactive products left out selects nothing, while the layout stays as
    // set above.
    f.CodFabr = "3";
    f.Inativos = false;
    EXPECT_FALSE(ImprimeListaPrecos(f));
    EXPECT_EQ(visto, nullptr);
    EXPECT_EQ(dialogos.Textos().last(), kMsgSemProdutos);
    EXPECT_FALSE(ExisteImpressaoAberta());
}

}  // namespace
