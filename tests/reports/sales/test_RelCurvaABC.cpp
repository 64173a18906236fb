// ABC shares: equal lines of several orders summed, an order total of 0 leaving the line whole
// (also in the synthetic customer curve), the cashier's surcharge and null discounts, shares of
// 100 %, the five layouts against their golden pages and the refusals before any job.
#include "reports/sales/LojaComissoes.h"
#include "reports/sales/RelCurvaABC.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::curvaabc;

namespace {

// Page breaks: the product curve repeats its dashes and heading, a customer's products go on
// below the header alone.
TEST(RelCurvaABC, QuebrasDePagina) {
    const struct {
        TTipoCurva tipo;
        bool titulo;
    } casos[] = {{TTipoCurva::Produtos, true}, {TTipoCurva::Clientes, false}};
    for (const auto& k : casos) {
        TFiltrosCurva f;
        f.Tipo = k.tipo;
        TCurvaABC c;
        for (int i = 1; i <= 60; ++i) {
            TVendaCurva v;
            v.Grupo = 7;
            v.Nome = QStringLiteral("CLIENTE SETE");
            v.CodPro = i;
            v.CodProFabr = QStringLiteral("P%1").arg(i);
            v.DescProd = QStringLiteral("PRODUTO %1").arg(i);
            v.Qtd = 100 - i;
            v.Valor = 1000.0 * (100 - i);
            SomaVenda(c, v, true);
        }
        TImpressoraTexto rdp;
        ConfiguraCurva(rdp, f);
        rdp.Config.Preview = false;
        rdp.Abre();
        MontaCurva(rdp, f, c);
        const auto d = rdp.Documento();
        rdp.Aborta();
        ASSERT_EQ(d->QuantidadePaginas(), 2) << int(k.tipo);
        const QStringList p1 = d->LinhasPagina(0), p2 = d->LinhasPagina(1);
        EXPECT_TRUE(p1[k.titulo ? 61 : 63].trimmed().startsWith("P52")) << p1.join('\n').toStdString();
        EXPECT_TRUE(p2[1].contains("Pag.2"));
        EXPECT_EQ(p2.join('\n').contains("Cod. Fabr."), k.titulo) << p2.join('\n').toStdString();
        EXPECT_TRUE(p2[k.titulo ? 10 : 8].trimmed().startsWith("P53")) << p2.join('\n').toStdString();
    }
}

class RelCurvaABCDb : public orvteste::RelVendasDb {
protected:
    void SetUp() override {
        RelVendasDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Two orders with the same line of product 2 (10 x 19,90): summed, never merged; the
        // second with null discount percents.
        const QVariant nulo;
        const char* ped = "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, VlrAcrescTR, TotalPed) "
                          "values (?, 2, 2, ?, 'N', 101, ?, ?, ?)";
        ExecutaSQL(ped, {505, QDate(2026, 11, 26), 0.0, 19.9, 199.0});
        ExecutaSQL(ped, {506, QDate(2026, 11, 27), nulo, nulo, 199.0});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (505, 2, 10, 19.9, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (506, 2, 10, 19.9, 0)");
        ExecutaSQL("Update Finalizadoras Set GiroAuto = 'S' Where CodFinal = 101");
    }
    static TFiltrosCurva Novembro(TTipoCurva t) {
        TFiltrosCurva f;
        f.DataIni = QStringLiteral("01/11/2026");
        f.DataFin = QStringLiteral("30/11/2026");
        f.Tipo = t;
        return f;
    }
    static double Item(const TCurvaABC& c, int grupo, int codPro, const char* campo) {
        for (int i = 0; i < c.Itens.Quantidade(); ++i) {
            const int r = c.Itens.Registro(i);
            if (c.Itens.Valor(r, "codigo").toInt() == grupo && c.Itens.Valor(r, "codPro").toInt() == codPro)
                return c.Itens.Valor(r, QString::fromLatin1(campo)).toDouble();
        }
        return -1;
    }
};

TEST_F(RelCurvaABCDb, SomaEParticipacoes) {
    TCurvaABC c = ColetaCurva(Novembro(TTipoCurva::Produtos));
    // Product 2: order 500 (10 at 19,90 less 10 % and 5 %, less its share of 15,00 off and plus
    // 2,00 surcharge) and the two equal lines of 505 (surcharge 19,90 over a total of 199) and 506.
    const double v500 = 10 * 19.9 * 0.9 * 0.95;
    EXPECT_DOUBLE_EQ(Item(c, 0, 2, "qtd"), 30);
    EXPECT_NEAR(Item(c, 0, 2, "venTotal"), v500 * (1 - 13.0 / 1328.98) + 199 * 1.1 + 199, 1e-6);
    // Order 501 totals 0: its lines keep their whole value (2 x 1.000,00 of product 3).
    EXPECT_NEAR(Item(c, 0, 3, "venTotal"), 2000, 1e-9);
    // Cancelled 502 and October's 400 stay out: product 1 is 500 and 504 only.
    EXPECT_DOUBLE_EQ(Item(c, 0, 1, "qtd"), 2);
    double q = 0, w = 0;
    for (int i = 0; i < c.Itens.Quantidade(); ++i) {
        const int r = c.Itens.Registro(i);
        q += Participacao(c.Itens.Valor(r, "qtd").toDouble(), c.Q);
        w += Participacao(c.Itens.Valor(r, "venTotal").toDouble(), c.W);
    }
    EXPECT_NEAR(q, 100, 1e-9);
    EXPECT_NEAR(w, 100, 1e-9);
    // Ranked by quantity: 2 (30), 4 (21), 3 (2) and 1 (2) by code.
    OrdenaItens(c, false);
    QList<int> ordem;
    for (int i = 0; i < c.Itens.Quantidade(); ++i) ordem << c.Itens.Valor(c.Itens.Registro(i), "codPro").toInt();
    EXPECT_EQ(ordem, QList<int>({2, 4, 1, 3}));
    EXPECT_EQ(Participacao(5, 0), 0);
}

TEST_F(RelCurvaABCDb, ClientesSinteticaComTotalZero) {
    TFiltrosCurva f = Novembro(TTipoCurva::Clientes);
    f.Sintetico = true;
    const TCurvaABC c = ColetaCurva(f);
    EXPECT_EQ(c.Itens.Quantidade(), 0);
    // Customer 2: 501 (total 0, its 20,00 off not spread) plus 505 and 506.
    const auto r = c.m_grupos.value(2, -1);
    ASSERT_GE(r, 0);
    EXPECT_NEAR(c.Total.Valor(r, "Valor").toDouble(), 2000 + 55.5 + 199 * 1.1 + 199, 1e-6);
    EXPECT_DOUBLE_EQ(c.Total.Valor(r, "Qtd").toDouble(), 23);
}

TEST_F(RelCurvaABCDb, PaginasDasCincoCurvas) {
    const struct {
        TTipoCurva tipo;
        bool sintetico, porValor;
        const char* golden;
    } casos[] = {
        {TTipoCurva::Clientes, false, true, "reports/curva_abc_clientes.txt"},
        {TTipoCurva::Clientes, true, false, "reports/curva_abc_clientes_sintetica.txt"},
        {TTipoCurva::Fabricantes, false, false, "reports/curva_abc_fabricantes.txt"},
        {TTipoCurva::Descricoes, true, true, "reports/curva_abc_descricoes_sintetica.txt"},
        {TTipoCurva::Produtos, false, true, "reports/curva_abc_produtos.txt"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.golden);
        TFiltrosCurva f = Novembro(k.tipo);
        f.Sintetico = k.sintetico;
        f.PorValor = k.porValor;
        f.RefInterna = k.tipo != TTipoCurva::Produtos;
        f.NomeVen = QString();
        visto.reset();
        QStringList progresso;
        ASSERT_TRUE(ImprimeCurva(f, [&](const QString& t, int n, int total) { progresso << t + QString::number(n) + " de " + QString::number(total); }))
            << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Texto(), orvteste::Golden(QString::fromLatin1(k.golden), Texto()));
        if (k.tipo == TTipoCurva::Clientes) {
            ASSERT_FALSE(progresso.isEmpty());
            EXPECT_EQ(progresso.last(), "Imprimindo curva... 4 de 4");
        }
        // Every print starts at page 1.
        EXPECT_TRUE(visto->TextoPagina(0).contains("Pag.1")) << visto->TextoPagina(0).toStdString();
    }
    // Only the payment form of automatic turnover: 503, 505 and 506.
    TFiltrosCurva f = Novembro(TTipoCurva::Produtos);
    f.GiroAuto = true;
    const TCurvaABC c = ColetaCurva(f);
    EXPECT_EQ(c.Q, 40);
    f.GiroAuto = false;
    f.Finalizadoras = {100};
    EXPECT_EQ(ColetaCurva(f).Q, 1 + 10 + 2 + 1 + 1);
}

TEST_F(RelCurvaABCDb, RecusasAntesDoTrabalho) {
    // Each case types one field and leaves the others blank.
    const struct {
        QString TFiltrosCurva::*campo;
        const char *digitado, *mensagem, *controle;
    } casos[] = {
        {&TFiltrosCurva::DataIni, "31/02/2026", "A data informada é inválida!", "mseDataIni"},
        {&TFiltrosCurva::CodVen, "99", "Vendedor inválido!", "mseCodVen"},
        {&TFiltrosCurva::CodCli, "77", "O cliente informado é inválido!", "mseCodCli"},
        {&TFiltrosCurva::CodPro, "1A", "O código informado não é um número válido!", "mseCodPro"},
    };
    for (const auto& c : casos) {
        TFiltrosCurva f;
        f.*c.campo = QString::fromLatin1(c.digitado);
        QString controle;
        EXPECT_EQ(ValidaCurva(f, &controle), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
        visto.reset();
        dialogos.Mensagens.clear();
        EXPECT_FALSE(ImprimeCurva(f));
        EXPECT_EQ(dialogos.Textos(), QStringList({QString::fromUtf8(c.mensagem)}));
        EXPECT_EQ(visto, nullptr);
        EXPECT_FALSE(ExisteImpressaoAberta());
    }
    // A period without sales: the header and the totals with zeros.
    TFiltrosCurva vazio;
    vazio.DataIni = vazio.DataFin = QStringLiteral("01/01/2020");
    ASSERT_TRUE(ImprimeCurva(vazio));
    EXPECT_TRUE(visto->TextoPagina(0).contains("TOTAL GERAL      QUANTIDADE:       0")) << visto->TextoPagina(0).toStdString();
}

}  // namespace
