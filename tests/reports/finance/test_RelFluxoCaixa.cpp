// The cash flow: the opening balance from the cost-unit ledger, the table of days with what each
// source adds, the balance carried as shown, a day's detail adding up to its row, and the pages.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "platform/ImpressoraTexto.h"
#include "reports/finance/LojaFluxoCaixa.h"
#include "reports/finance/RelFluxoCaixa.h"
#include "reports/finance/RelatorioTextoDb.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios::fluxo;

namespace {

const QDate kIni(2026, 12, 15);
const QDate kFim(2026, 12, 19);

class RelFluxoCaixaDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaFluxoCaixa();
    }
    static QVector<QStringList> Grade(const TFluxoCaixa& f) {
        QVector<QStringList> g;
        for (const TDiaFluxo& d : f.Dias) g << CelulasDia(d);
        return g;
    }
};

TEST_F(RelFluxoCaixaDb, DiasDoPeriodo) {
    const TFluxoCaixa f = CarregaFluxo(kIni, kFim, QString());
    EXPECT_DOUBLE_EQ(f.SaldoAnterior, 3700.43);
    const QStringList esperado[] = {
        {"15/12/2026", "1420,55", "1200,10", "0,00", "100,45", "4021,33"},
        {"16/12/2026", "950,00", "500,00", "1250,00", "0,00", "5721,33"},   // not 5721,34: the cent carried is the shown one
        {"17/12/2026", "0,00", "0,00", "0,00", "2000,00", "7721,33"},
        {"18/12/2026", "0,00", "0,00", "0,00", "0,00", "7721,33"},          // nothing due: the balance repeats
        {"19/12/2026", "0,00", "0,00", "0,00", "0,00", "7721,33"},
    };
    ASSERT_EQ(f.Dias.size(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CelulasDia(f.Dias[i]), esperado[i]) << i;
    EXPECT_DOUBLE_EQ(f.SaldoFinal(), 7721.33);

    // The kind narrows receivables and payables only.
    const TFluxoCaixa ch = CarregaFluxo(kIni, kFim, "CH");
    EXPECT_EQ(CelulasDia(ch.Dias[0]), QStringList({"15/12/2026", "0,00", "0,00", "0,00", "100,45", "3800,88"}));
    EXPECT_EQ(CelulasDia(ch.Dias[1]), QStringList({"16/12/2026", "200,00", "0,00", "1250,00", "0,00", "5250,88"}));

    // An end before the start: no day, the opening balance stands as the final one.
    const TFluxoCaixa vazio = CarregaFluxo(kFim, kIni, QString());
    EXPECT_TRUE(vazio.Dias.isEmpty());
    EXPECT_DOUBLE_EQ(vazio.SaldoFinal(), vazio.SaldoAnterior);
    EXPECT_FALSE(ImprimeFluxo(Grade(vazio)));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Não existe fluxo carregado!"}));
    EXPECT_EQ(visto, nullptr);
    EXPECT_FALSE(ExisteImpressaoAberta());
}

TEST_F(RelFluxoCaixaDb, SaldoAnteriorPelaUltimaPosicaoDeCadaUnidade) {
    const struct {
        QDate inicio;
        double saldo;
    } casos[] = {
        {QDate(2026, 11, 1), 0.0},                 // nothing before
        {QDate(2026, 11, 2), 500.33},              // only the inactive unit
        {QDate(2026, 12, 13), 1000 + 2000 + 500.33},   // unit 2 at its 12/12 entry, not its higher number
        {QDate(2026, 12, 16), 9999.99 + 2000 + 500.33},
    };
    for (const auto& c : casos) EXPECT_NEAR(SaldoAnteriorFluxo(c.inicio), c.saldo, 1e-9) << c.inicio.toString().toStdString();
}

TEST_F(RelFluxoCaixaDb, PeriodoLongoDemaisRecusado) {
    try {
        CarregaFluxo(QDate(2026, 1, 1), QDate(2036, 12, 31), QString());
        ADD_FAILURE() << "aceitou";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgPeriodoLongo);
    }
    EXPECT_EQ(CarregaFluxo(QDate(2026, 1, 1), QDate(2026, 1, 1).addDays(kMaxDiasFluxo - 1), QString()).Dias.size(), kMaxDiasFluxo);
}

// With every place and every grouping the detail of a day sums what its grid row sums.
TEST_F(RelFluxoCaixaDb, DetalheSomaALinhaDoDia) {
    for (const QString& especie : {QString(), QString("CH")}) {
        const TFluxoCaixa f = CarregaFluxo(kIni, kFim, especie);
        for (const TDiaFluxo& d : f.Dias) {
            SCOPED_TRACE((d.Data.toString("dd/MM") + " " + especie).toStdString());
            const TDetalheDia det = CarregaDetalheDia(d.Data, especie, TLocalPagDetalhe::Todos, TAgrupDetalhe::Todos);
            EXPECT_NEAR(det.Receber(), d.Receber + d.Cheques + d.Cartoes, 1e-9);
            EXPECT_NEAR(det.Pagar(), d.Pagar, 1e-9);
        }
    }
    const TDetalheDia d15 = CarregaDetalheDia(kIni, QString(), TLocalPagDetalhe::Todos, TAgrupDetalhe::Todos);
    ASSERT_EQ(d15.Fornecedores.size(), 2);     // the same name, two suppliers
    EXPECT_DOUBLE_EQ(d15.Fornecedores[0].second, 1000.10);
    EXPECT_DOUBLE_EQ(d15.Fornecedores[1].second, 200.0);

    // The options narrow the places: on the 16th the group document has a place, the cheque-kind
    // instalment none.
    const struct {
        TLocalPagDetalhe local;
        TAgrupDetalhe agrup;
        QStringList locais;
    } casos[] = {
        {TLocalPagDetalhe::ComLocal, TAgrupDetalhe::Todos, {"Local pag: BANCO DO BRASIL S/A"}},
        {TLocalPagDetalhe::SemLocal, TAgrupDetalhe::Todos, {"Sem local pagto."}},
        {TLocalPagDetalhe::Todos, TAgrupDetalhe::Agrupados, {"Local pag: BANCO DO BRASIL S/A"}},
        {TLocalPagDetalhe::Todos, TAgrupDetalhe::NaoAgrupados, {"Sem local pagto."}},
        {TLocalPagDetalhe::ComLocal, TAgrupDetalhe::NaoAgrupados, {}},
    };
    for (const auto& c : casos) {
        QStringList locais;
        for (const auto& p : CarregaDetalheDia(kIni.addDays(1), QString(), c.local, c.agrup).Locais) locais << p.first;
        EXPECT_EQ(locais, c.locais);
    }
}

TEST_F(RelFluxoCaixaDb, Paginas) {
    const TFluxoCaixa f = CarregaFluxo(kIni, kFim, QString());
    ASSERT_TRUE(ImprimeFluxo(Grade(f))) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/fluxo_caixa.txt", Bytes()));
    visto.reset();
    ASSERT_TRUE(ImprimeDetalheDia("15/12/2026", QString(), TLocalPagDetalhe::Todos, TAgrupDetalhe::Todos));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/fluxo_caixa_detalhe.txt", Bytes()));
    visto.reset();
    // Asked before anything was loaded: the message, no job.
    EXPECT_FALSE(ImprimeDetalheDia("", QString(), TLocalPagDetalhe::Todos, TAgrupDetalhe::Todos));
    EXPECT_EQ(visto, nullptr);
    EXPECT_EQ(dialogos.Textos(), QStringList({"Não existe fluxo carregado!"}));
    EXPECT_FALSE(ExisteImpressaoAberta());
}

// A long period breaks the grid's pages after line 60 with the heading again.
TEST_F(RelFluxoCaixaDb, QuebraDePagina) {
    const TFluxoCaixa f = CarregaFluxo(QDate(2026, 11, 1), QDate(2026, 12, 31), QString());
    ASSERT_TRUE(ImprimeFluxo(Grade(f)));
    ASSERT_EQ(visto->QuantidadePaginas(), 2);
    const QStringList p1 = visto->LinhasPagina(0), p2 = visto->LinhasPagina(1);
    EXPECT_TRUE(p1[59].startsWith("23/12/2026")) << p1[59].toStdString();   // rows 8 to 60
    EXPECT_TRUE(p2[1].endsWith("Pagina : 2")) << p2[1].toStdString();
    EXPECT_TRUE(p2[6].startsWith("Data        Ct. a Receber")) << p2[6].toStdString();
    EXPECT_TRUE(p2[7].startsWith("24/12/2026")) << p2[7].toStdString();
    EXPECT_TRUE(visto->TextoSimples().contains("TOTAL GERAL : " + FormataFloat(kMascaraFluxo, f.SaldoFinal())));
}

}  // namespace
