#include "exchange/ValoresNFe.h"
#include "foundation/Formatacao.h"

#include <gtest/gtest.h>

using namespace orv::exportacao;

namespace {

// Operations of a small shop: sales in the state for taxation 00 and 60, sales to other states for
// every taxation (-1), fuel in the state, and the two service codes.
QVector<TNatOper> Operacoes() {
    return {{1, 5102, "VENDA", 0, {"VENDAS"}},           {2, 5405, "VENDA ST", 60, {"VENDAS"}},
            {3, 6102, "VENDA FORA", -1, {"VENDAS"}},      {4, 5656, "COMBUSTIVEL", -1, {"DERPETRO"}},
            {5, 5933, "SERVICO", -1, {}},                 {6, 6933, "SERVICO FORA", -1, {}},
            {7, 5202, "DEVOLUCAO", -1, {"DEVCOMPRAS"}},   {8, 5403, "VENDA ST10", 10, {"VENDAS"}}};
}

TFonteLinha Produto(double qtd, double preco, double perc, int trib = 0) {
    TFonteLinha f;
    f.CodPed = 500;
    f.CodPro = 1;
    f.CodProFabr = "R-10";
    f.Descricao = "PASTILHA DE FREIO";
    f.Ncm = "87083090";
    f.Qtd = qtd;
    f.PreVenda = preco;
    f.PercDesconto = perc;
    f.Tributacao = trib;
    return f;
}

TEST(ValoresNFe, LinhaComDescontosIcmsESubstituicao) {
    struct Caso {
        const char* nome;
        int trib;
        double icms, mva, st;
        const char* cst;
        int codNat;
        double baseConf, icmsConf, baseSt, vlrSt;
    };
    const Caso casos[] = {
        // 2 x 50,00, 10 % on the line and 5 % on the order: D = 10,00 + 4,50.
        {"ICMS 18 %", 0, 18, 0, 0, "000", 1, 85.50, 15.39, 0, 0},
        // Taxation 10 with MVA 40 % and ST 18 %: base 85,50 x 1,4; the deducted ICMS is 18 % of T:
        // 21,546 - 18,00, a document's money in cents.
        {"substituicao", 10, 18, 40, 18, "010", 8, 85.50, 15.39, 119.70, 3.55},
        // Taxation 60 in the state: no ICMS at all.
        {"ST retida", 60, 18, 40, 18, "060", 2, 0, 0, 0, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TFonteLinha f = Produto(2, 50, 10, k.trib);
        f.Icms = k.icms;
        f.Mva = k.mva;
        f.IcmsSub = k.st;
        auto l = MontaLinha(f, 5, std::nullopt, TContextoNFe{}, Operacoes());
        ASSERT_TRUE(l);
        EXPECT_DOUBLE_EQ(l->TotalItem, 100);
        EXPECT_NEAR(l->Desconto, 14.50, 1e-9);
        EXPECT_EQ(l->Cst, k.cst);
        EXPECT_EQ(l->CodNat, k.codNat);
        EXPECT_NEAR(l->BaseSubTrib, k.baseSt, 1e-9);
        EXPECT_NEAR(l->VlrSubTrib, k.vlrSt, 1e-9);
        QVector<TLinhaNFe> v{*l};
        RecalculaBases(v, 0, 0);
        EXPECT_NEAR(v[0].BaseIcms, k.baseConf, 1e-9);
        EXPECT_NEAR(v[0].VlrIcms, k.icmsConf, 1e-9);
        const TTotaisNFe t = TotalizaNota(v, {});
        EXPECT_NEAR(t.Desconto, 14.50, 1e-9);
        EXPECT_NEAR(TotalNota(t, 0, 0, 0), 100 - 14.50 + k.vlrSt, 1e-4);
    }
}

TEST(ValoresNFe, OutroEstadoDifalEServicos) {
    struct Caso {
        const char* nome;
        bool servico;
        int trib;
        bool partilha;
        const char* cst;
        int codFiscal;
        double perIcms, ufDest, ufRemet, iss;
    };
    TContextoNFe fora;
    fora.Interestadual = true;
    fora.AliqUFDestino = 17;
    fora.AliqInterestadual = 7;
    fora.AliqIss = 5;
    const Caso casos[] = {
        // Taxation 60 sold to another state becomes 10, from the 6/2 range (rows of every taxation).
        {"60 vira 10", false, 60, false, "010", 6102, 18, 0, 0, 0},
        // Final consumer without registration: interstate rate, 40/60 of the difference (100 x 10 %).
        {"difal", false, 0, true, "000", 6102, 7, 4, 6, 0},
        {"servico fora", true, 0, false, "000", 6933, 0, 0, 0, 5},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TFonteLinha f = Produto(1, 100, 0, k.trib);
        f.Servico = k.servico;
        if (!k.servico) f.Icms = 18;
        TContextoNFe c = fora;
        c.PartilhaDifal = k.partilha;
        auto l = MontaLinha(f, 0, std::nullopt, c, Operacoes());
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Cst, k.cst);
        EXPECT_EQ(l->CodFiscal, k.codFiscal);
        EXPECT_DOUBLE_EQ(l->PerIcms, k.perIcms);
        EXPECT_NEAR(l->VICMSUFDest, k.ufDest, 1e-9);
        EXPECT_NEAR(l->VICMSUFRemet, k.ufRemet, 1e-9);
        EXPECT_DOUBLE_EQ(l->Iss, k.iss);
        EXPECT_DOUBLE_EQ(l->BaseSubTrib, 0);
        if (k.partilha) {
            EXPECT_DOUBLE_EQ(l->PICMSInterPart, 40);
        }
        const TTotaisNFe t = TotalizaNota({*l}, {});
        EXPECT_DOUBLE_EQ(t.TotalItens, k.servico ? 0 : 100);
        EXPECT_DOUBLE_EQ(t.TotalServicos, k.servico ? 100 : 0);
    }
    // Services in the state take 5933.
    TFonteLinha s = Produto(1, 10, 0);
    s.Servico = true;
    EXPECT_EQ(MontaLinha(s, 0, std::nullopt, TContextoNFe{}, Operacoes())->CodFiscal, 5933);
}

TEST(ValoresNFe, BuscaCFOP) {
    struct Caso {
        const char* nome;
        int tipo;
        const char* trib;
        bool fora, combustivel;
        int codNat;
    };
    const Caso casos[] = {
        {"tributacao exata", 1, "60", false, false, 2},
        {"cai para -1", 1, "20", true, false, 3},
        {"sem tributacao usa -1", 1, "", true, false, 3},
        {"nada no estado para 20", 1, "20", false, false, -1},
        {"combustivel", 1, "00", false, true, 4},
        {"devolucao de compra", 2, "00", false, false, 7},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(BuscaCFOP(Operacoes(), k.tipo, k.trib, false, k.fora, k.combustivel).CodNat, k.codNat);
    }
    // A line no operation serves is refused at loading.
    EXPECT_FALSE(MontaLinha(Produto(1, 10, 0, 20), 0, std::nullopt, TContextoNFe{}, Operacoes()));
}

TEST(ValoresNFe, AliquotaAproximadaPorPrefixo) {
    const QHash<QString, double> tabela{{"8708", 30.1}, {"870830", 25.5}, {"40111000", 12.0}};
    struct Caso {
        const char* ncm;
        double aliq;
    } casos[] = {{"87083090", 30.1}, {"8708.30.90", 30.1}, {"40111000", 12.0}, {"40119000", 0}, {"99", 0}, {"", 0}};
    for (const auto& k : casos) EXPECT_DOUBLE_EQ(AliquotaAproximada(tabela, k.ncm), k.aliq) << k.ncm;
    auto l = MontaLinha(Produto(1, 1000, 0), 0, std::nullopt, TContextoNFe{}, Operacoes());
    EXPECT_NEAR(TotalizaNota({*l}, tabela).ImpostoAprox, 301.0, 1e-9);
    EXPECT_DOUBLE_EQ(TotalizaNota({*l}, {}).ImpostoAprox, 0);
}

TEST(ValoresNFe, RestoDoDescontoGeralEPrecoLiquido) {
    // Three lines of 3,33 with 10 % on the order: each share 0,333 rounds to 0,33; the invoice's
    // discount is 0,999 in cents, 1,00, and the cent left goes to the first line.
    QVector<TLinhaNFe> v;
    for (int i = 0; i < 3; ++i) v << *MontaLinha(Produto(1, 3.33, 0), 10, std::nullopt, TContextoNFe{}, Operacoes());
    AplicaRestoDesconto(v, TContextoNFe{});
    EXPECT_DOUBLE_EQ(v[0].Desconto, 0.34);
    EXPECT_DOUBLE_EQ(v[1].Desconto, 0.33);
    EXPECT_DOUBLE_EQ(v[2].Desconto, 0.33);
    EXPECT_DOUBLE_EQ(TotalizaNota(v, {}).Desconto, 1.00);
    // The leftover goes to the first line that has a discount, not merely the first line.
    QVector<TLinhaNFe> w{*MontaLinha(Produto(1, 5, 0), 0, std::nullopt, TContextoNFe{}, Operacoes())};
    for (int i = 0; i < 2; ++i) w << *MontaLinha(Produto(1, 3.33, 0), 10, std::nullopt, TContextoNFe{}, Operacoes());
    AplicaRestoDesconto(w, TContextoNFe{});
    EXPECT_DOUBLE_EQ(w[0].Desconto, 0);
    EXPECT_DOUBLE_EQ(w[1].Desconto, 0.34);
    EXPECT_DOUBLE_EQ(w[2].Desconto, 0.33);
    // Orders printed without discount: net unit price to 4 decimals, no discount.
    TContextoNFe liquido;
    liquido.PrecoLiquido = true;
    auto l = MontaLinha(Produto(3, 1000, 10), 5, std::nullopt, liquido, Operacoes());
    EXPECT_DOUBLE_EQ(l->Desconto, 0);
    EXPECT_DOUBLE_EQ(l->PreVenda, 855);
    EXPECT_DOUBLE_EQ(l->TotalItem, 2565);
    auto m = MontaLinha(Produto(3, 10, 0), 0, 0.1 / 3.0 * 1.0, liquido, Operacoes());
    EXPECT_DOUBLE_EQ(m->PreVenda, 9.6667);
}

TEST(ValoresNFe, GrupoFreteEParcelas) {
    // Group of 1.100,00 with 100,00 freight and 20,00 off: 2 % over the goods.
    EXPECT_DOUBLE_EQ(TaxaDescontoGrupo(20, 1100, 100, 0), 0.02);
    EXPECT_DOUBLE_EQ(TaxaDescontoGrupo(20, 100, 100, 0), 0);
    auto l = MontaLinha(Produto(2, 500, 0), 0, 0.02, TContextoNFe{}, Operacoes());
    EXPECT_DOUBLE_EQ(l->Desconto, 20);
    // Freight and insurance shared by line totals into the ICMS base; reduced base first.
    TFonteLinha a = Produto(1, 3000, 0), b = Produto(1, 1000, 0);
    a.Icms = b.Icms = 10;
    b.BaseIcmsRed = 50;
    QVector<TLinhaNFe> v{*MontaLinha(a, 0, std::nullopt, TContextoNFe{}, Operacoes()),
                         *MontaLinha(b, 0, std::nullopt, TContextoNFe{}, Operacoes())};
    RecalculaBases(v, 100, 40);
    EXPECT_DOUBLE_EQ(v[0].BaseIcms, 3000 + 75 + 30);
    EXPECT_DOUBLE_EQ(v[1].BaseIcms, 500 + 25 + 10);
    EXPECT_DOUBLE_EQ(v[1].VlrIcms, 53.5);
    // No price at all: no share, no division by zero.
    QVector<TLinhaNFe> zero{*MontaLinha(Produto(1, 0, 0), 0, std::nullopt, TContextoNFe{}, Operacoes())};
    zero[0].PerIcms = 18;
    RecalculaBases(zero, 100, 0);
    EXPECT_DOUBLE_EQ(zero[0].BaseIcms, 0);

    struct Caso {
        double total;
        int n;
        QVector<double> parcelas;
    } casos[] = {{100, 3, {33.33, 33.33, 33.34}}, {1000.01, 2, {500.01, 500.00}}, {50, 1, {50}}, {10, 0, {}}};
    for (const Caso& k : casos) {
        const QVector<double> p = RedistribuiParcelas(k.total, k.n);
        ASSERT_EQ(p.size(), k.parcelas.size()) << k.total;
        for (int i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], k.parcelas[i], 1e-9) << k.total << " " << i;
    }
}

}  // namespace

namespace {

bool EmCentavos(double v) { return orv::Arredonda(v, 2) == v; }

}  // namespace

// The document carries money of two decimals: each line's discount, total, bases and taxes are
// cents, the invoice's totals their sums, and the instalments add up to the invoice total, the
// last taking what the division leaves. Amounts of shop size, thousands and more.
TEST(ValoresNFe, DinheiroDoDocumentoEmCentavos) {
    struct Linha {
        double qtd, preco, perc;
    };
    const QVector<Linha> pedido{{3, 1234.56, 0}, {2, 1999.99, 5}, {1, 1000.05, 0}, {7, 333.33, 2.5}};
    struct Caso {
        const char* nome;
        double geral;   // the order's general discount, %
        int parcelas;
        QVector<double> descontos;   // each line's, in line order
        double totalItens, desconto, totalNota;
        QVector<double> valores;     // the instalments
    };
    const Caso casos[] = {
        // Exact discount 635,585835: 635,59 on the invoice, the cent its lines lack on the first one.
        {"3,5 %", 3.5, 3, {129.64, 333.00, 35.00, 137.95}, 11037.02, 635.59, 10401.43, {3467.14, 3467.14, 3467.15}},
        // The division leaves a cent less for the last instalment.
        {"6,35 %", 6.35, 3, {235.19, 441.30, 63.50, 202.79}, 11037.02, 942.78, 10094.24, {3364.75, 3364.75, 3364.74}},
        // No rest to place: every line's discount rounds to the invoice's.
        {"4,25 % em sete", 4.25, 7, {157.41, 361.50, 42.50, 155.02}, 11037.02, 716.43, 10320.59,
         {1474.37, 1474.37, 1474.37, 1474.37, 1474.37, 1474.37, 1474.37}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        QVector<TLinhaNFe> linhas;
        for (const Linha& l : pedido) {
            TFonteLinha f = Produto(l.qtd, l.preco, l.perc);
            f.Icms = 18;
            linhas << *MontaLinha(f, k.geral, std::nullopt, TContextoNFe{}, Operacoes());
        }
        AplicaRestoDesconto(linhas, TContextoNFe{});
        RecalculaBases(linhas, 1234.56, 0);
        ASSERT_EQ(linhas.size(), k.descontos.size());
        for (int i = 0; i < linhas.size(); ++i) {
            const TLinhaNFe& l = linhas[i];
            EXPECT_DOUBLE_EQ(l.Desconto, k.descontos[i]) << i;
            for (double v : {l.TotalItem, l.Desconto, l.BaseIcms, l.VlrIcms, l.BaseIpi, l.VlrIpi, l.BaseSubTrib, l.VlrSubTrib})
                EXPECT_TRUE(EmCentavos(v)) << "linha " << i << ": " << v;
            // The unit price keeps its decimals.
            EXPECT_DOUBLE_EQ(l.PreVenda, pedido[i].preco);
        }
        const TTotaisNFe t = TotalizaNota(linhas, {});
        EXPECT_DOUBLE_EQ(t.TotalItens, k.totalItens);
        EXPECT_DOUBLE_EQ(t.Desconto, k.desconto);
        for (double v : {t.BaseIcms, t.VlrIcms, t.VlrIpi, t.ImpostoAprox}) EXPECT_TRUE(EmCentavos(v)) << v;
        const double total = TotalNota(t, 0, 0, 0);
        EXPECT_DOUBLE_EQ(total, k.totalNota);
        const QVector<double> p = RedistribuiParcelas(total, k.parcelas);
        ASSERT_EQ(p.size(), k.valores.size());
        double soma = 0;
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_DOUBLE_EQ(p[i], k.valores[i]) << i;
            soma += p[i];
        }
        EXPECT_DOUBLE_EQ(orv::Arredonda(soma, 2), k.totalNota);
    }
}
