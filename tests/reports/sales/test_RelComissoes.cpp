// The commission report: a line's total and commission as tables (commission kinds, the spread of
// the order's discount amounts, an order whose total is 0, returned lines), the union of the
// period's sales with the returns of older orders, the refusals before any job, and the pages of
// the five layouts against golden files.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/ImpressoraTexto.h"
#include "reports/sales/LojaComissoes.h"
#include "reports/sales/RelComissoes.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::comissoes;

namespace {

TEST(RelComissoes, ValoresDaLinha) {
    const QVariant x;
    const struct {
        const char* nome;
        TLinhaComissao l;
        bool rateia;
        double descItem, descGeral, descFin, total;
    } casos[] = {
        // 1.234,56 less 5 %: the order's 15,00 of amounts spread by 1.172,832 / 1.326,98.
        {"descontos do pedido rateados", {false, 1, 1234.56, 0.0, 5.0, 10.0, std::nullopt, 5.0, 1326.98}, true, 0, 61.728,
         15.0 / 1326.98 * 1172.832, 1172.832 - 15.0 / 1326.98 * 1172.832},
        // One missing amount no longer cancels the other two.
        {"um valor nulo conta como zero", {false, 10, 19.9, 10.0, 5.0, std::nullopt, 20.0, std::nullopt, 1000.0}, true, 19.9, 9.95,
         20.0 / 1000.0 * 169.15, 169.15 - 20.0 / 1000.0 * 169.15},
        {"pedido com total zero nao rateia", {false, 2, 1000.0, 0.0, 0.0, 20.0, 5.0, 5.0, 0.0}, true, 0, 0, 0, 2000.0},
        {"total negativo rateia pelo valor absoluto", {false, 1, 100.0, 0.0, 0.0, 10.0, 0.0, 0.0, -200.0}, true, 0, 0, 5.0, 95.0},
        {"sem rateio nas outras visoes", {false, 1, 1234.56, 0.0, 5.0, 10.0, 0.0, 5.0, 1326.98}, false, 0, 61.728, 0, 1172.832},
        {"devolucao: quantidade negativa, desconto geral do pedido", {true, -1, 1234.56, std::nullopt, 10.0, {}, {}, {}, 0.0}, true, 0,
         -123.456, 0, -1111.104},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const TValoresLinha v = ValoresLinha(c.l, c.rateia);
        EXPECT_NEAR(v.DescItem, c.descItem, 1e-9);
        EXPECT_NEAR(v.DescGeral, c.descGeral, 1e-9);
        EXPECT_NEAR(v.DescFin, c.descFin, 1e-9);
        EXPECT_NEAR(v.Total, c.total, 1e-9);
    }
}

TEST(RelComissoes, TaxaPorTipoEComissaoArredondada) {
    const struct {
        const char* tipo;
        double esperada;
    } casos[] = {{"I", 5.0}, {"C", 10.0}, {"N", 0.0}, {"i", 5.0}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(TaxaPorTipo(c.tipo, 10.0, 5.0), c.esperada) << c.tipo;
    for (const char* ruim : {"", "X", "S"}) {
        try {
            TaxaPorTipo(ruim, 10.0, 5.0);
            ADD_FAILURE() << "aceitou '" << ruim << "'";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgIndiceIndefinido);
        }
    }
    EXPECT_DOUBLE_EQ(ComissaoLinha(5.0, 1172.832), 58.64);     // 58,6416
    EXPECT_DOUBLE_EQ(ComissaoLinha(5.0, 1234.5), 61.73);       // 61,725: half away from zero
    EXPECT_DOUBLE_EQ(ComissaoLinha(5.0, -1234.5), -61.73);
    // Totals: every returned line counts in the returns, whatever its commission.
    TTotaisComissao t;
    t.Soma(false, 1500.0, 75.0);
    t.Soma(true, -1000.0, 0.0);
    t.Soma(true, -200.0, -10.0);
    EXPECT_DOUBLE_EQ(t.Vendas.Valor(), 1500.0);
    EXPECT_DOUBLE_EQ(t.Devolucao.Valor(), 1200.0);
    EXPECT_DOUBLE_EQ(t.Liquido(), 300.0);
    EXPECT_DOUBLE_EQ(t.Comissao.Valor(), 65.0);
}

class RelComissoesDb : public orvteste::RelVendasDb {
protected:
    static TFiltrosComissao Novembro(TTipoComissao t) {
        TFiltrosComissao f;
        f.Tipo = t;
        f.DataIni = "01/11/2026";
        f.DataFin = "30/11/2026";
        return f;
    }
    QString Pagina() const { return visto ? visto->TextoSimples() : QString(); }
};

// Which lines the union brings: the period's valid orders, and the returns made in the period
// (late on its last day included) of orders sold before it.
TEST_F(RelComissoesDb, UniaoDeVendasEDevolucoes) {
    TLeituraSQL q = ConsultaComissoes(Novembro(TTipoComissao::Direta)).Abre();
    QStringList linhas;
    while (q.Proxima()) linhas << q.Texto(0).trimmed() + " " + q.Texto(1) + " " + QString::number(q.Real(10));
    EXPECT_EQ(linhas, QStringList({"DV 400 -1", "DV 400 -1", "PV 500 10", "PV 500 1", "PV 501 1", "PV 501 2", "PV 503 20", "PV 504 1"}));
    TFiltrosComissao f = Novembro(TTipoComissao::Direta);
    f.Finalizadoras = {101};
    q = ConsultaComissoes(f).Abre();
    linhas.clear();
    while (q.Proxima()) linhas << q.Texto(1);
    EXPECT_EQ(linhas, QStringList({"503"}));
}

TEST_F(RelComissoesDb, PaginasDeCadaLayout) {
    auto com = [](TFiltrosComissao f, auto muda) {
        muda(f);
        return f;
    };
    const struct {
        const char* golden;
        TFiltrosComissao f;
    } casos[] = {
        {"reports/comissoes_direta.txt", Novembro(TTipoComissao::Direta)},
        {"reports/comissoes_direta_vendedor.txt", com(Novembro(TTipoComissao::Direta), [](TFiltrosComissao& f) { f.CodVen = "1"; })},
        {"reports/comissoes_indireta.txt", Novembro(TTipoComissao::Indireta)},
        {"reports/comissoes_sintetico.txt", Novembro(TTipoComissao::Sintetico)},
        {"reports/comissoes_sintetico_mesmo.txt",
         com(Novembro(TTipoComissao::Sintetico), [](TFiltrosComissao& f) { f.ComissaoMesmoVendedor = true; })},
        {"reports/comissoes_cliente.txt", com(Novembro(TTipoComissao::Cliente), [](TFiltrosComissao& f) { f.CodFabr = "1"; })},
        {"reports/comissoes_cliente_vendedor.txt", Novembro(TTipoComissao::ClienteVendedor)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        visto.reset();
        ASSERT_TRUE(ImprimeComissoes(c.f)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(c.golden, Texto()));
    }
    EXPECT_FALSE(ExisteImpressaoAberta());
}

// The per-order layouts with a shop's amounts, an order each (999,99; 1.000,00; 99.999,99;
// 9.999.999,99 less a financial discount of 1.234,56; a quantity of 10.000) and the December
// return of an October order, -1.111,10: every number whole with a blank before its column (the direct layout used to print
// "0,00-1111,10"), the manufacturer's reference whole up to 16 characters instead of cut to 8.
TEST_F(RelComissoesDb, PorPedidoComValoresDeUmaLoja) {
    ExecutaSQL("Update Produtos Set CodProFabr = '0986AB1234-XYZ' Where CodPro = 2");
    const struct {
        int ped, pro;
        double qtd, preco, descFin;
    } casos[] = {{701, 1, 1, 999.99, 0}, {702, 1, 1, 1000, 0}, {703, 1, 1, 99999.99, 0}, {704, 1, 1, 9999999.99, 1234.56},
                 {705, 2, 10000, 0.5, 0}};
    for (const auto& c : casos) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, VlrDescFin, TotalPed) "
                   "values (?, 1, 1, '2026-12-10', 'N', 100, 0, ?, ?)",
                   {c.ped, c.descFin, c.qtd * c.preco});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus) values (?, ?, ?, ?, 0, 1)",
                   {c.ped, c.pro, c.qtd, c.preco});
    }
    for (const auto& [tipo, brancos, golden] :
         {std::tuple{TTipoComissao::Direta, QList<int>{13, 30, 39, 40, 51, 62, 73, 84, 95}, "reports/comissoes_direta_valores.txt"},
          std::tuple{TTipoComissao::Indireta, QList<int>{13, 30, 39, 40, 51, 62, 73, 84}, "reports/comissoes_indireta_valores.txt"}}) {
        SCOPED_TRACE(golden);
        TFiltrosComissao f = Novembro(tipo);
        f.DataIni = "01/12/2026";
        f.DataFin = "31/12/2026";
        visto.reset();
        ASSERT_TRUE(ImprimeComissoes(f)) << dialogos.Textos().join("|").toStdString();
        const QString t = Pagina();
        int vistas = 0;
        for (const QString& l : t.split('\n')) {
            if (!l.startsWith("    70") && !l.startsWith("    400")) continue;
            ++vistas;
            for (int coluna : brancos) EXPECT_EQ(l.mid(coluna - 1, 1), " ") << coluna << ": " << l.toStdString();
        }
        EXPECT_EQ(vistas, 6);
        EXPECT_TRUE(t.contains("0986AB1234-XYZ")) << t.toStdString();
        EXPECT_TRUE(t.contains(" 9999999,99 ")) << t.toStdString();
        EXPECT_TRUE(t.contains(" 10000,00 ")) << t.toStdString();
        EXPECT_TRUE(t.contains(" -1111,10 ")) << t.toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(golden, Texto()));
    }
}

// The figures a seller is paid by: the return of a product without commission still lowers the
// net sales, and the total is the sum of the rounded lines.
TEST_F(RelComissoesDb, TotaisDaComissaoDireta) {
    ASSERT_TRUE(ImprimeComissoes(Novembro(TTipoComissao::Direta)));
    const QString t = Pagina();
    // Sales 1.159,59 + 167,24 + 2.000,00 + 55,50 + 1.110,00 + 1.199,00; returns 1.111,10 and the 900,00 of
    // a product without commission, both less the order's 10 %; commissions 57,98 + 16,72 + 1,67 + 55,50 + 35,97 - 55,56.
    EXPECT_TRUE(t.contains("Total devolução :    2011,10")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total vendas líquido :     3680,24")) << t.toStdString();
    EXPECT_TRUE(t.contains("Total comissão :            112,28")) << t.toStdString();
}

TEST_F(RelComissoesDb, RecusasAntesDeImprimir) {
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (9, 'SEM VENDAS', 'S')");
    const struct {
        const char* nome;
        std::function<void(TFiltrosComissao&)> muda;
        const char* mensagem;
        const char* controle;
    } casos[] = {
        {"periodo vazio", [](TFiltrosComissao& f) { f.DataFin = "  /  /    "; }, "Informe o período inicial e final!", "mseDataIni"},
        {"data inexistente", [](TFiltrosComissao& f) { f.DataIni = "31/02/2026"; }, "'31/02/2026' não é uma data válida.", "mseDataIni"},
        {"vendedor com letras", [](TFiltrosComissao& f) { f.CodVen = "1a"; }, "'1a' não é um número inteiro válido.", "mseCodVen"},
        {"fabricante inexistente", [](TFiltrosComissao& f) { f.CodFabr = "77"; }, "Fabricante não encontrado!", "mseCodFabr"},
        {"pedido com letras", [](TFiltrosComissao& f) { f.CodPed = "50x"; }, "'50x' não é um número inteiro válido.", "edtCodPed"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltrosComissao f = Novembro(TTipoComissao::Direta);
        c.muda(f);
        QString controle;
        EXPECT_EQ(ValidaComissoes(f, &controle), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
    }
    TFiltrosComissao f = Novembro(TTipoComissao::Direta);
    f.CodVen = "9";
    EXPECT_TRUE(ValidaComissoes(f, nullptr).isEmpty());
    // Another workstation deletes the seller while the window holds his code.
    QSqlDatabase outra = banco->AbreOutra("outra");
    ExecutaSQL("Delete From Vendedores Where CodVen = 9", {}, outra);
    EXPECT_EQ(ValidaComissoes(f, nullptr), kMsgVendedor);
}

// A product whose commission kind is not set stops the print with the message and no job; the
// rates are read at each print, so a rate changed meanwhile is the one paid.
TEST_F(RelComissoesDb, TipoIndefinidoAbortaETaxaLidaACadaImpressao) {
    ExecutaSQL("Update Produtos Set Comissionado = Null Where CodPro = 4");
    EXPECT_FALSE(ImprimeComissoes(Novembro(TTipoComissao::Direta)));
    EXPECT_EQ(visto, nullptr);
    EXPECT_FALSE(ExisteImpressaoAberta());
    EXPECT_EQ(dialogos.Textos(), QStringList({kMsgIndiceIndefinido}));
    ExecutaSQL("Update Produtos Set Comissionado = 'I' Where CodPro = 4");
    TFiltrosComissao f = Novembro(TTipoComissao::Direta);
    f.CodPed = "503";
    ASSERT_TRUE(ImprimeComissoes(f));
    EXPECT_TRUE(Pagina().contains("Total comissão :             55,50")) << Pagina().toStdString();   // 5 % of 1.110,00
    QSqlDatabase outra = banco->AbreOutra("outra");
    ExecutaSQL("Update Vendedores Set Comissao = 10 Where CodVen = 1", {}, outra);
    ASSERT_TRUE(ImprimeComissoes(f));
    EXPECT_TRUE(Pagina().contains("Total comissão :            111,00")) << Pagina().toStdString();
}

}  // namespace
