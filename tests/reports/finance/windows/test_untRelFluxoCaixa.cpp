// The cash flow as the finance desk uses it: Relatórios > Financeiro > "Fluxo de Caixa" by keys
// from the main window, the period typed as digits, "&Carregar" into the grid and the chart, the
// detail of a chosen day through its prompt into the preview, and the refusals.
#include "reports/finance/windows/JanelaRelFinanceiro.h"
#include "reports/finance/windows/untRelFluxoCaixa.h"
#include "shell/windows/FormDinamico.h"
#include "support/Tela.h"

#include <QCategoryAxis>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QRegularExpression>
#include <QTableWidget>

using namespace orvteste;

namespace {

class RelFluxoCaixaJanelaDb : public RelFinanceiroJanelaDb {
protected:
    TfrmRelFluxoCaixa* AbrePorTeclas() {
        Tecla(Qt::Key_R, Qt::AltModifier);
        QMenu* rel = MenuAberto("Relatórios");
        if (!rel || !AtivaNoMenu(rel, "Financeiro")) return nullptr;
        QTest::keyClick(rel, Qt::Key_Right);
        QMenu* fin = MenuAberto("Financeiro");
        if (!fin || !AtivaNoMenu(fin, "Fluxo de Caixa")) return nullptr;
        QTest::keyClick(fin, Qt::Key_Return);
        return EsperaJanela<TfrmRelFluxoCaixa>();
    }
    // The period typed as digits, then "&Carregar".
    static void Carrega(const QString& ini, const QString& fim) {
        Data("mseDataIni", ini);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("mseDataFin"));
        Digita(fim);
        Tecla(Qt::Key_C, Qt::AltModifier);
    }
    static QString Celula(QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }
};

TEST_F(RelFluxoCaixaJanelaDb, CarregaGradeGraficoEDetalheDoDia) {
    auto* f = AbrePorTeclas();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de Fluxo de Caixa");
    auto* g = Controle<QTableWidget>(f, "stgFluxo");
    Carrega("15122026", "19122026");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 5 && !Celula(g, 4, 0).isEmpty(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLabel>(f, "lblSaldoAnt")->text(), "Saldo anterior: 3700,43");
    EXPECT_EQ(Controle<QLabel>(f, "lblTotal")->text(), "Total Geral: 7721,33");
    const QStringList linha2 = {"16/12/2026", "950,00", "500,00", "1250,00", "0,00", "5721,33"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(Celula(g, 1, c), linha2[c]) << c;
    EXPECT_EQ(g->horizontalHeaderItem(4)->text(), "Cartões");

    auto* vista = Controle<QChartView>(f, "chtFluxo");
    EXPECT_EQ(vista->chart()->title(), "Fluxo de Caixa");
    auto* serie = vista->chart()->findChild<QLineSeries*>("Series1");
    ASSERT_NE(serie, nullptr);
    const QList<QPointF> pontos = serie->points();
    ASSERT_EQ(pontos.size(), 5);
    EXPECT_EQ(pontos[0], QPointF(1, 4021.33));
    EXPECT_EQ(pontos[2], QPointF(3, 7721.33));
    EXPECT_EQ(vista->chart()->findChild<QLineSeries*>("Series2")->points().size(), 5);
    SalvaTela(f, "wt64/fluxo_caixa.png");
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    // The second day, chosen by the arrow in the grid; its detail with every place and grouping.
    ASSERT_TRUE(VaiAte("stgFluxo"));
    Tecla(Qt::Key_Down);
    ASSERT_EQ(g->currentRow(), 1);
    ASSERT_TRUE(VaiAte("btnDetalheDia"));
    QString titulo, pagina;
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        titulo = d->windowTitle();
        SalvaTela(d, "wt64/fluxo_detalhe_opcoes.png");
        if (!VaiAte("cbbLocalPag")) return;
        Digita("C");   // from "COM LOCAL PAGTO" the next item starting with C
        if (!VaiAte("cbbAgrupamentos")) return;
        Digita("T");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(titulo, "Detalhe do dia 16/12/2026");
    EXPECT_TRUE(pagina.contains("DETALHE DO FLUXO DO DIA 16/12/2026")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QString("Local pag: BANCO DO BRASIL S/A").leftJustified(30) + "       750,00")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QString("Sem local pagto.").leftJustified(30) + "       200,00")) << pagina.toStdString();
    // Receivables, cheques and cards less payables: the grid row's 950,00 - 500,00 + 1250,00.
    EXPECT_TRUE(pagina.contains("Saldo(Recebiveis-pagamentos):         1700,00")) << pagina.toStdString();
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    // The options stay chosen, and the panel is back on the window, hidden.
    EXPECT_EQ(Controle<QComboBox>(f, "cbbLocalPag")->currentText(), "COM E SEM LOCAL PAGTO");
    EXPECT_FALSE(Controle<QWidget>(f, "pnlParam")->isVisible());

    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelFluxoCaixa == nullptr; }));
}

// Nothing loaded, a missing or impossible date, an end before the start; and the print of what was
// loaded after another workstation paid an instalment.
TEST_F(RelFluxoCaixaJanelaDb, RecusasEImpressaoDoQueFoiCarregado) {
    auto* f = AbrePorTeclas();
    ASSERT_NE(f, nullptr);
    auto* g = Controle<QTableWidget>(f, "stgFluxo");
    ASSERT_TRUE(VaiAte("btnDetalheDia"));
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Não existe fluxo carregado!"}));
    dialogos.Mensagens.clear();

    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Data inicial não informada!"}));
    EXPECT_TRUE(EsperaFoco("mseDataIni"));
    dialogos.Mensagens.clear();

    Carrega("31022026", "19122026");
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    // The date edit itself speaks when left; the load refuses the date either way.
    EXPECT_TRUE(dialogos.Textos().contains("Data inválida") || dialogos.Textos().contains("Data inicial inválida!"))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(Celula(g, 0, 0).isEmpty());
    dialogos.Mensagens.clear();

    Carrega("19122026", "15122026");
    // The opening balance at the 19th stands as the final one: 9999,99 + 2000,00 + 500,33.
    ASSERT_TRUE(Espera([&] { return Controle<QLabel>(f, "lblTotal")->text() == "Total Geral: 12500,32" || !dialogos.Mensagens.empty(); }));
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(Celula(g, 0, 0).isEmpty());
    EXPECT_EQ(Controle<QLabel>(f, "lblSaldoAnt")->text(), "Saldo anterior: 12500,32");
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Não existe fluxo carregado!"}));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    dialogos.Mensagens.clear();

    Carrega("15122026", "16122026");
    ASSERT_TRUE(Espera([&] { return Celula(g, 1, 5) == "5721,33"; })) << dialogos.Textos().join("|").toStdString();
    // Another workstation pays the 15th's receivable meanwhile: the print shows the grid as loaded.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-14' Where CodCli = 1 And Documento = '100' And NPrest = 1", {}, outra);
    const QString pagina = Imprime();
    EXPECT_TRUE(pagina.contains("15/12/2026        1420,55        1200,10           0,00         100,45        4021,33")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("TOTAL GERAL : 5721,33")) << pagina.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelFluxoCaixa == nullptr; }));
}

}  // namespace

// The chart reads as money and days: the balance axis in reais with thousands grouped and its
// title, the day axis shown with the period's dates on whole days, one labelled point per day.
TEST_F(RelFluxoCaixaJanelaDb, GraficoEmDinheiroEDias) {
    auto* f = AbrePorTeclas();
    ASSERT_NE(f, nullptr);
    auto* g = Controle<QTableWidget>(f, "stgFluxo");
    Carrega("15122026", "19122026");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 5 && !Celula(g, 4, 0).isEmpty(); })) << dialogos.Textos().join("|").toStdString();
    auto* vista = Controle<QChartView>(f, "chtFluxo");
    auto* saldo = vista->chart()->findChild<QCategoryAxis*>("eixoSaldo");
    auto* dias = vista->chart()->findChild<QCategoryAxis*>("eixoDias");
    ASSERT_NE(saldo, nullptr);
    ASSERT_NE(dias, nullptr);
    EXPECT_TRUE(saldo->isVisible());
    EXPECT_TRUE(dias->isVisible());
    EXPECT_EQ(saldo->titleText(), "Saldo (R$)");
    EXPECT_EQ(dias->titleText(), "Dia");
    EXPECT_EQ(dias->categoriesLabels(), QStringList({"15/12", "16/12", "17/12", "18/12", "19/12"}));
    // Each day's label stands where its point is.
    const QList<QPointF> pontos = vista->chart()->findChild<QLineSeries*>("Series1")->points();
    for (int i = 0; i < pontos.size(); ++i) EXPECT_EQ(dias->endValue(dias->categoriesLabels().value(i)), pontos[i].x()) << i;
    // The balances run from 4.021,33 to 7.721,33, and the axis from the zero line: round steps of money.
    const QStringList valores = saldo->categoriesLabels();
    ASSERT_GE(valores.size(), 3);
    for (const QString& v : valores) EXPECT_TRUE(QRegularExpression("^R\\$ -?\\d{1,3}(\\.\\d{3})*,\\d{2}$").match(v).hasMatch()) << v.toStdString();
    EXPECT_EQ(valores, QStringList({"R$ 0,00", "R$ 2.000,00", "R$ 4.000,00", "R$ 6.000,00", "R$ 8.000,00"}));
    EXPECT_LE(saldo->endValue(valores.first()), 0);
    EXPECT_GE(saldo->endValue(valores.last()), 7721.33);
    SalvaTela(vista, "fluxo87/grafico.png");
    SalvaTela(f, "fluxo87/janela.png");
}
