// Commission by group and discount band: four-decimal fixed point rounded half to even, a line's
// amounts, the band search (at a band's upper limit and just above it, a group without bands, the
// general group, a discount above the group's last band), the band file written, read back and
// refused, and the report's page against its golden file.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "platform/ImpressoraTexto.h"
#include "reports/sales/LojaComissoes.h"
#include "reports/sales/RelComissaoGrupo.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::comissaogrupo;

namespace {

// Values are integers counting ten-thousandths, so a product is a*b/10000 and a quotient
// a*10000/b. An exact half goes to the even neighbour: 3 x 5000 / 10000 = 1.5 gives 2, while 5 x
// 5000 / 10000 = 2.5 also gives 2. The -3 row checks that the rule is the same below zero.
TEST(RelComissaoGrupo, PontoFixoMeioParaPar) {
    const struct {
        TFixo4 a, b, produto;
    } casos[] = {
        {1, 5000, 0},            // 0,0001 x 0,5 = 0,00005: to the even 0,0000
        {3, 5000, 2},            // 0,00015: to the even 0,0002
        {5, 5000, 2},            // 0,00025: to the even 0,0002
        {-3, 5000, -2},
        {12345600, 10000, 12345600},   // 1.234,56 x 1
    };
    for (const auto& c : casos) EXPECT_EQ(Multiplica(c.a, c.b), c.produto) << c.a << " x " << c.b;
    // Quotients that are not exact halves round to the nearest: 3333.33 goes down and 6666.67 goes
    // up.
    EXPECT_EQ(Divide(Fixo4(1), Fixo4(3)), 3333);
    EXPECT_EQ(Divide(Fixo4(2), Fixo4(3)), 6667);
    EXPECT_EQ(Divide(1, 20000), 0);     // 0,00005 -> 0
    EXPECT_EQ(Divide(3, 20000), 2);     // 0,00015 -> 0,0002
    EXPECT_EQ(Fixo4(19.9), 199000);
}

// The general discount applies to what the item discount left, so 10 % and 5 % make 14.50 %, not
// 15 %: (199 - 170.145) / 199. Total and percentage are both in ten-thousandths. A line worth zero
// must give 0 %, as there is nothing to divide by.
TEST(RelComissaoGrupo, ValoresDaLinha) {
    const struct {
        double preVenda, qtd, desc, descGeral;
        TFixo4 total, percentual;
    } casos[] = {
        {19.9, 10, 10, 5, 1701450, 145000},         // 199 -> 179,10 -> 170,145; 14,50 %
        {1234.56, 1, 0, 5, 11728320, 50000},        // 5,00 %
        {1234.56, 2, 0, 0, 24691200, 0},
        {0, 3, 10, 0, 0, 0},                        // a line worth nothing gave no discount
        {55.5, 0, 0, 0, 0, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.preVenda) + " x " + std::to_string(c.qtd));
        const TValoresFaixa v = ValoresLinhaFaixa(c.preVenda, c.qtd, c.desc, c.descGeral);
        EXPECT_EQ(v.Total, c.total);
        EXPECT_EQ(v.Percentual, c.percentual);
    }
}

QList<TFaixa> Faixas() {
    QList<TFaixa> f = {
        {10, "ELETRICA", 0, 5, 3}, {10, "ELETRICA", 5.01, 15, 2}, {std::nullopt, "", 0, 100, 1}, {12, "FREIOS", 0, 8, 4},
    };
    // Sorting puts the general group first, then group 10's two bands, then group 12's. The
    // indexes used by the tests below depend on this order.
    OrdenaFaixas(f);
    return f;
}

TEST(RelComissaoGrupo, ProcuraDaFaixa) {
    const QList<TFaixa> f = Faixas();
    // These are assertions because the table expects positions in the sorted list; with another
    // order its results would mean nothing.
    ASSERT_EQ(f[0].Rotulo(), "GRUPO GERAL (0,00 a 100,00)");
    ASSERT_EQ(f[1].Rotulo(), "ELETRICA (0,00 a 5,00)");
    const struct {
        const char* nome;
        std::optional<int> grupo;
        // Discount percentage in ten-thousandths: 50049 is 5.0049 %, which counts as 5.00 and
        // stays in the first band, while 50100 is 5.01 % and starts the second. Bands given to two
        // decimals therefore leave no gap between 5.00 and 5.01.
        TFixo4 p;
        int faixa;   // -1: refused
        const char* mensagem;
    } casos[] = {
        {"no limite superior", 10, 50000, 1, ""},
        {"logo acima do limite", 10, 50100, 2, ""},
        {"abaixo de 0,005 conta como o limite", 10, 50049, 1, ""},
        {"grupo sem faixas: grupo geral", 11, 990000, 0, ""},
        {"produto sem grupo: grupo geral", std::nullopt, 0, 0, ""},
        {"acima da ultima faixa do grupo, mesmo com grupo geral", 10, 150100, -1,
         "PV nº 500 com desconto de 15,01%!\rDesconto do último grupo deve ser maior que esse desconto!"},
        {"ultima faixa de outro grupo nao serve", 12, 90000, -1,
         "PV nº 500 com desconto de 9,00%!\rDesconto do último grupo deve ser maior que esse desconto!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.faixa >= 0) {
            EXPECT_EQ(ProcuraFaixa(f, c.grupo, c.p, 500), c.faixa);
            continue;
        }
        // A group with bands of its own never falls back to the general group, although that one
        // reaches 100 %. The order number passed in, 500, must appear in the message.
        try {
            ProcuraFaixa(f, c.grupo, c.p, 500);
            ADD_FAILURE() << "aceitou";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.mensagem));
        }
    }
    // Without a general group, a product whose group has no bands is refused as well.
    QList<TFaixa> semGeral = {{10, "ELETRICA", 0, 5, 3}};
    EXPECT_THROW(ProcuraFaixa(semGeral, 11, 10000, 7), EOrvalis);

    // An empty result means the band is accepted. The last case shows that a blank initial
    // discount passes and that commas are read as decimal separators.
    EXPECT_EQ(ValidaFaixa("10", "5", "2"), "O desconto final deve ser maior ou igual ao desconto inicial!");
    EXPECT_EQ(ValidaFaixa("0", "5", "2a"), "Comissão inválida!");
    EXPECT_EQ(ValidaFaixa("x", "5", "2"), "Desconto inicial inválido!");
    EXPECT_EQ(ValidaFaixa("", "5,5", "2,1234"), "");
}

TEST(RelComissaoGrupo, ArquivoDeFaixas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arq = dir.filePath("comissaogrupo.xml");
    // A file that does not exist yet reads as an empty list, not as an error.
    EXPECT_TRUE(LeFaixas(arq).isEmpty());
    QList<TFaixa> f = Faixas();
    // Only this band gets a sales total, to show that the accumulated amount is stored along with
    // the band's limits and rate.
    f[2].TotalVendas = Fixo4(1234.56);
    GravaFaixas(f, arq);
    const QList<TFaixa> lidas = LeFaixas(arq);
    // Stops here on a wrong count, since the loop indexes four entries. They must come back in the
    // order they were written.
    ASSERT_EQ(lidas.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lidas[i].CodGrupo, f[i].CodGrupo);
        EXPECT_EQ(lidas[i].DescGrupo, f[i].DescGrupo);
        EXPECT_DOUBLE_EQ(lidas[i].DescFin, f[i].DescFin);
        EXPECT_DOUBLE_EQ(lidas[i].Comissao, f[i].Comissao);
    }
    EXPECT_EQ(lidas[2].TotalVendas, Fixo4(1234.56));

    // Files of other kinds are refused and left as they are.
    const QByteArray outros[] = {
        "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"CodCli\" fieldtype=\"i4\"/></FIELDS>"
        "</METADATA><ROWDATA><ROW CodCli=\"1\"/></ROWDATA></DATAPACKET>",
        "isto nao e xml",
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"x\">]><DATAPACKET/>",
    };
    // Each content replaces the previous one in the same path: a well-formed packet with other
    // fields, plain text, and XML carrying a DOCTYPE. Reading the bytes again after the exception
    // proves that the refusal did not rewrite the file.
    for (const QByteArray& conteudo : outros) {
        QFile a(arq);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly | QIODevice::Truncate));
        a.write(conteudo);
        a.close();
        EXPECT_THROW(LeFaixas(arq), EOrvalis);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), conteudo);
    }
}

class RelComissaoGrupoDb : public orvteste::RelVendasDb {
protected:
    static TFiltrosComissaoGrupo Novembro() {
        TFiltrosComissaoGrupo f;
        f.DataIni = "01/11/2026";
        f.DataFin = "30/11/2026";
        return f;
    }
    // Must stay declared before arquivo, whose initializer uses it. Each test gets a new
    // directory, so no band file exists until the test writes one.
    QTemporaryDir dir;
    QString arquivo = dir.filePath("comissaogrupo.xml");
};

TEST_F(RelComissaoGrupoDb, PaginaEResumoPorFaixa) {
    // Passed unsorted, with the general band last, unlike the list from Faixas().
    QList<TFaixa> f = {{10, "ELETRICA", 0, 5, 3}, {10, "ELETRICA", 5.01, 15, 2}, {std::nullopt, "", 0, 100, 1}};
    GravaFaixas(f, arquivo);
    ASSERT_TRUE(ImprimeComissaoGrupo(Novembro(), arquivo)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(), orvteste::Golden("reports/comissao_grupo.txt", Texto()));
    // The customer's seller shown instead of the order's.
    TFiltrosComissaoGrupo c = Novembro();
    c.MostraVendedorPV = false;
    // Both filter changes are covered by one golden page, so a difference there may come from
    // either.
    c.ExcetoVendPV = {2};
    ASSERT_TRUE(ImprimeComissaoGrupo(c, arquivo));
    EXPECT_EQ(Texto(), orvteste::Golden("reports/comissao_grupo_vendedor_cliente.txt", Texto()));
}

TEST_F(RelComissaoGrupoDb, RecusasSemNadaImpresso) {
    TFiltrosComissaoGrupo f = Novembro();
    // A date mask holding only separators and blanks counts as missing. The band file is absent
    // too at this point, yet the dates' message is the one given, so dates are checked first.
    f.DataFin = "  /  /    ";
    EXPECT_FALSE(ImprimeComissaoGrupo(f, arquivo));
    EXPECT_FALSE(ImprimeComissaoGrupo(Novembro(), arquivo));   // no file: no bands
    // A discount above the group's last band: the message, the job aborted.
    GravaFaixas({{10, "ELETRICA", 0, 5, 3}, {std::nullopt, "", 0, 100, 1}}, arquivo);
    EXPECT_FALSE(ImprimeComissaoGrupo(Novembro(), arquivo));
    // Messages accumulate over the three calls, one for each refusal, in call order.
    EXPECT_EQ(dialogos.Textos(),
              QStringList({kMsgDatas, kMsgSemGrupos,
                           "PV nº 500 com desconto de 14,50%!\rDesconto do último grupo deve ser maior que esse desconto!"}));
    // No page was ever shown, and the aborted job must not stay open.
    EXPECT_EQ(visto, nullptr);
    EXPECT_FALSE(ExisteImpressaoAberta());
}

}  // namespace
