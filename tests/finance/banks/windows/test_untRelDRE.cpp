// The income statement window driven from the keyboard through the main window.
#include "finance/banks/windows/untRelDRE.h"
#include "foundation/Formatacao.h"
#include "platform/windows/untVisualizacao.h"
#include "shell/windows/FormDinamico.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

// Fixture that adds to the main window's database a ledger small enough to work out by hand: one
// sale, one fixed expense and one variable expense, which together make up February 2024. The
// tests act through menu, keys and clicks, then read the outcome from the window's controls, the
// recorded dialogs and the DRE table. Changing an amount here changes the figures that the
// generating test expects.
class JanelaRelDREDb : public JanelaPrincipalDb {
protected:
    // A skip raised in the base SetUp ends just that function, so the flag is tested again here;
    // otherwise the inserts would run without a usable database.
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, Estoque, PreVenda, PreCus) "
                   "values (1, 1, 'A', 1, 'PC', 0, 150, 50)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (91, 'DINHEIRO', 'S')");
        // Dated on the last day of a leap-year February: the revenue appears in the statement only
        // if the period includes its closing day.
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, CodFinal) values (1, 7, '2024-02-29', 91)");
        // 10 units at 500 give the revenue of 5000,00 expected on row 0. The prices on the item
        // differ from the product's own 150 and 50, so a total taken from Produtos would show.
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PreCus, Desconto) values (1, 1, 10, 500, 200, 0)");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (5, 'D', 'DESPESAS')");
        // GrupoDRE decides the line of the statement: account 11, with 2, must end up under fixed
        // expenses (1200,00), and account 12, with 3, under variable expenses (150,00).
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (11, 'ALUGUEL', 5, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (12, 'COMISSOES', 5, 3)");
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
                   "values (0, 1, 'ANA', '2024-02-05', 11, 'ALUGUEL DE FEVEREIRO', -1200, 0)");
        // Posted on 3 March but with Competencia 02/2024, and still expected in February. The rent
        // above has no Competencia and counts by its Data, so the two rows cover both ways of
        // finding the month.
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, Competencia) "
                   "values (0, 2, 'ANA', '2024-03-03', 12, 'COMISSAO', -150, 0, '02/2024')");
    }
    // With nothing recorded yet the index is -1 and value() returns an empty string, so this can
    // be polled before the first message appears.
    QString UltimaMensagem() const { return dialogos.Textos().value(dialogos.Textos().size() - 1); }
    // Reads column 1, the amount. A cell that was never filled has no item, and the empty string
    // then fails the comparison instead of crashing the test.
    static QString Valor(QTableWidget* g, int linha) { return g->item(linha, 1) ? g->item(linha, 1)->text() : QString(); }
};

// "Gerar DRE" for a month typed as digits with taxes of a thousand and more, the stored rows, the
// expense sheets, the print preview, and the regeneration question answered No.
TEST_F(JanelaRelDREDb, GeraImprimeEPerguntaAoRegerar) {
    orv::InstalaVisualizacao();
    AbreMenu("menRelDRE");
    auto* j = EsperaJanela<TfrmRelDRE>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mskPeriodo"));
    Digita("022024");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtImpostos"));
    // End followed by Shift+Home selects the whole content, so the typed digits replace the amount
    // already in the field instead of being added to it.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    // Typed with a thousands separator; the grid and the DRE table must both give it back as
    // 1000,00, without the dot.
    Digita("1.000,00");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnGerar")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return UltimaMensagem() == "DRE gerado com sucesso!"; })) << UltimaMensagem().toStdString();
    auto* g = Controle<QTableWidget>(j, "grdDRE");
    // One row per item of the statement, in the order of the item lists further down: 0 is
    // revenue, 3 fixed expenses, 4 variable expenses and 5 taxes.
    ASSERT_EQ(g->rowCount(), 15);
    EXPECT_EQ(Valor(g, 0), "5000,00");
    EXPECT_EQ(Valor(g, 3), "1200,00");
    EXPECT_EQ(Valor(g, 4), "150,00");
    EXPECT_EQ(Valor(g, 5), "1000,00");
    EXPECT_EQ(g->item(0, 0)->background().color(), QColor(166, 202, 240));
    EXPECT_EQ(g->item(8, 0)->background().color(), QColor(192, 220, 192));
    // The key is month times 10000 plus year held as a number, so 02/2024 is 2 * 10000 + 2024 =
    // 22024 and the leading zero disappears.
    EXPECT_EQ(ValorSQL("Select Count(*) From DRE Where MesAno = 22024").toInt(), 15);
    EXPECT_EQ(ValorSQL("Select Valor From DRE Where MesAno = 22024 And ItemDRE = 'IMPOSTOS SOBRE VENDAS'").toString(), "1000,00");
    SalvaTela(j, "wt58-telas/dre.png");
    auto* abas = Controle<QTabWidget>(j, "pgcDRE");
    // The pages by a click on their tabs.
    auto pagina = [abas](int i) {
        // A real click at the centre of the tab goes through the tab bar's own event handling,
        // which setCurrentIndex would bypass.
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
        EXPECT_EQ(abas->currentIndex(), i);
    };
    pagina(1);
    EXPECT_EQ(Controle<QLabel>(j, "lblTotalFixas")->text(), "Total despesas fixas : 1200,00");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdLancFixas")->rowCount(), 1);
    SalvaTela(j, "wt58-telas/dre-fixas.png");
    pagina(2);
    EXPECT_EQ(Controle<QLabel>(j, "lblTotalVariaveis")->text(), "Total despesas variáveis : 150,00");
    pagina(0);

    bool viu = false;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        viu = true;
        SalvaTela(v, "wt58-telas/dre-previa.png");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(viu);
    // The offscreen platform does not hand the activation back when the preview closes.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));

    // A second workstation posts another expense; answering No shows the stored month unchanged.
    {
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        // Another 3000 on the fixed-expense account within February. A regenerated statement must
        // show 1200 + 3000 = 4200, while the stored one still says 1200, so the two answers can be
        // told apart.
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
                   "values (0, 3, 'BIA', '2024-02-10', 11, 'REFORMA', -3000, 0)", {}, outra);
    }
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtImpostos")));
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    // A different tax amount is typed on purpose: after No the field must return to the stored
    // 1000,00, which shows that the month was reloaded.
    Digita("5,00");
    // The answer has to be queued before the key that raises the question.
    dialogos.Respostas = {false};
    // Counted beforehand so that the check after No can prove that no further message, such as the
    // success one, was shown.
    const int antes = dialogos.Mensagens.size();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnGerar"));
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return dialogos.Perguntas.size() == 1; }));
    EXPECT_EQ(dialogos.Perguntas.at(0), "Já existe DRE para esse período! Deseja gerar novamente?");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtImpostos")->text(), "1000,00");
    EXPECT_EQ(Valor(g, 3), "1200,00");
    EXPECT_EQ(int(dialogos.Mensagens.size()), antes);
    // Yes replaces it with the ledger as it stands now.
    dialogos.Respostas = {true};
    // Space alone is enough because the focus is expected to have stayed on btnGerar after the
    // first answer.
    Tecla(Qt::Key_Space);
    // The success text of the first generation may still be the last one recorded, so the second
    // question is awaited as well; the text alone could match too early.
    ASSERT_TRUE(Espera([&] { return dialogos.Perguntas.size() == 2 && UltimaMensagem() == "DRE gerado com sucesso!"; }));
    EXPECT_EQ(ValorSQL("Select Valor From DRE Where MesAno = 22024 And ItemDRE = 'DESPESAS FIXAS'").toString(), "4200,00");
}

// An invalid period and taxes that are not a number: the messages, nothing stored.
TEST_F(JanelaRelDREDb, PeriodoEImpostosInvalidos) {
    AbreMenu("menRelDRE");
    auto* j = EsperaJanela<TfrmRelDRE>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mskPeriodo"));
    // Month 13 fits the mask but is no month. The two Return keys still carry the focus past the
    // taxes to btnGerar, so the refusal is expected on generating and not on leaving the field.
    Digita("132024");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnGerar"));
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(Espera([&] { return UltimaMensagem() == "Período inválido!"; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(NomeFoco(), "mskPeriodo");
    EXPECT_EQ(ValorSQL("Select Count(*) From DRE").toInt(), 0);
    QTest::mouseClick(Controle<QPushButton>(j, "btnBuscar"), Qt::LeftButton);
    EXPECT_TRUE(Espera([&] { return UltimaMensagem() == "Período inválido!"; }));
}

// The comparison over stored months with its TOTAL row, exported to a spreadsheet read back.
TEST_F(JanelaRelDREDb, ComparativoExportado) {
    // Stores a month directly, without generating it. Valor is written as formatted text, and only
    // the revenue varies; the other fourteen items get 100,00.
    auto grava = [](int mesAno, double receita) {
        const QStringList itens = {"RECEITA", "CMV", "LUCRO BRUTO", "DESPESAS FIXAS", "DESPESAS VARIÁVEIS", "IMPOSTOS SOBRE VENDAS",
                                   "RESULTADO LÍQUIDO", "TAXA DE RETORNO", "MARGEM DE CONTRIBUIÇÃO", "PONTO DE EQUILÍBRIO %",
                                   "PONTO DE EQUILÍBRIO $", "MARGEM DE SEGURANÇA", "PRAZO MÉDIO COMPRAS", "PRAZO MÉDIO ESTOQUE",
                                   "PRAZO MÉDIO VENDAS"};
        for (const QString& i : itens)
            ExecutaSQL("Insert into DRE (MesAno, ItemDRE, Valor) values (?, ?, ?)",
                       {mesAno, i, i == "RECEITA" ? orv::FormataFloat("#0.00", receita) : QString("100,00")});
    };
    // As plain numbers 112023 is greater than 22024 although November 2023 comes first, so a range
    // compared on the raw key would find nothing between these two months.
    grava(112023, 1500);
    grava(22024, 2500);
    AbreMenu("menRelDRE");
    auto* j = EsperaJanela<TfrmRelDRE>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mskDe"), "112023"));   // its page's tab clicked first
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mskAte"));
    Digita("022024");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnBuscarComp"));
    Tecla(Qt::Key_Space);
    auto* g = Controle<QTableWidget>(j, "grdComparativo");
    // Two stored months plus the TOTAL row.
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 3; }));
    EXPECT_EQ(g->item(2, 0)->text(), "TOTAL");
    // 1500 + 2500 from the two stored months.
    EXPECT_EQ(g->item(2, 1)->text(), "4000,00");
    SalvaTela(j, "wt58-telas/dre-comparativo.png");

    const QString arquivo = banco->Pasta() + "/comparativo";
    roteiro.Quando<QFileDialog>([&](QFileDialog* f) {
        EscolheArquivo(f, arquivo);
        // QFileDialog declares accept() protected, so it is called through QDialog, where it is
        // public; being virtual, the file dialog's own version still runs.
        static_cast<QDialog*>(f)->accept();
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnExportar"), Qt::LeftButton);
    // The file is written after the dialog has closed, so a finished script alone does not mean
    // that the file exists. The name was chosen without an extension, and .xlsx must have been
    // added.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QFile::exists(arquivo + ".xlsx"); })) << roteiro.Pendentes().toStdString();
    QProcess p;
    // Prints the sheet's XML to standard output without unpacking to disk. The unzip program has
    // to be installed; without it the output is empty and the check below fails.
    p.start("unzip", {"-p", arquivo + ".xlsx", "xl/worksheets/sheet1.xml"});
    p.waitForFinished();
    // Row 4 is the heading, two months and then TOTAL. The bare v element shows that the total was
    // exported as a number and not as text.
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("<c r=\"B4\" s=\"2\"><v>4000</v></c>"));
}

// The comparison's sixteen columns scroll while "Periodo" stays at the left, row for row.
TEST_F(JanelaRelDREDb, ComparativoComPeriodoFixoAEsquerda) {
    const QStringList itens = {"RECEITA", "CMV", "LUCRO BRUTO", "DESPESAS FIXAS", "DESPESAS VARIÁVEIS", "IMPOSTOS SOBRE VENDAS",
                               "RESULTADO LÍQUIDO", "TAXA DE RETORNO", "MARGEM DE CONTRIBUIÇÃO", "PONTO DE EQUILÍBRIO %",
                               "PONTO DE EQUILÍBRIO $", "MARGEM DE SEGURANÇA", "PRAZO MÉDIO COMPRAS", "PRAZO MÉDIO ESTOQUE",
                               "PRAZO MÉDIO VENDAS"};
    // Four months across a year end, giving five rows with TOTAL. The long amounts, some with a
    // percentage, make the columns wide enough to need horizontal scrolling.
    for (int mesAno : {112023, 122023, 12024, 22024})
        for (const QString& i : itens)
            ExecutaSQL("Insert into DRE (MesAno, ItemDRE, Valor) values (?, ?, ?)",
                       {mesAno, i, i.startsWith("LUCRO") || i.startsWith("RESULTADO") ? QString("123.456,78 (12,34%)") : QString("123456,78")});
    AbreMenu("menRelDRE");
    auto* j = EsperaJanela<TfrmRelDRE>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mskDe"), "112023"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mskAte"));
    Digita("022024");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnBuscarComp"));
    Tecla(Qt::Key_Space);
    auto* g = Controle<QTableWidget>(j, "grdComparativo");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 5; }));
    auto* fixa = Controle<QTableView>(j, "grdComparativoFixa");
    ASSERT_NE(fixa, nullptr);
    // To the last column by the keyboard: the grid scrolls, the period column does not.
    ASSERT_TRUE(orvteste::ClicaNaGrade(g));
    Tecla(Qt::Key_End);
    // On failure the scroll bar's maximum is printed: 0 means that the columns all fitted and
    // there was nothing to scroll.
    ASSERT_TRUE(Espera([&] { return g->horizontalScrollBar()->value() > 0; })) << g->horizontalScrollBar()->maximum();
    EXPECT_LT(g->columnViewportPosition(0), 0);   // the grid's own first column is out of view
    EXPECT_TRUE(fixa->isVisible());
    EXPECT_EQ(fixa->geometry().left(), g->frameWidth());
    // The width must follow the grid's column 0 exactly: wider would cover part of the next
    // column, narrower would leave a gap beside the fixed one.
    EXPECT_TRUE(Espera([&] { return fixa->width() == g->columnWidth(0); }, 10000)) << fixa->width() << " " << g->columnWidth(0);
    EXPECT_EQ(fixa->model()->headerData(0, Qt::Horizontal).toString(), "Periodo");
    // The fixed view has the grid's other columns too, so they must be hidden for it to show the
    // period alone.
    for (int c = 1; c < g->columnCount(); ++c) EXPECT_TRUE(fixa->isColumnHidden(c)) << c;
    // Proves the order by date: sorted by the stored number, 12024 and 22024 would come before
    // 112023.
    EXPECT_EQ(fixa->model()->index(0, 0).data().toString(), "11/2023");
    EXPECT_EQ(fixa->model()->index(4, 0).data().toString(), "TOTAL");
    // The current row is the same on both.
    Tecla(Qt::Key_Down);
    EXPECT_EQ(fixa->currentIndex().row(), g->currentRow());
    SalvaTela(j, "dre84/comparativo-rolado.png");
}
