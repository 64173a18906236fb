/*
 * Drives four purchasing windows the way a user would, with keys and clicks, and checks both the
 * grid and the database afterwards: ABC curve classification, pricing runs, the shopping list and
 * manual purchases. Each test starts from the same small seed of three products and three orders.
 * The order within a step matters: answers to questions and scripted dialog actions are queued
 * before the key that triggers them, and the window is made active again before the next key.
 * Several tests also change rows behind the window's back, as another workstation would, and
 * expect the window to refuse or keep the foreign value. Two tests cancel the wait and expect the
 * products to stay unchanged.
 */
#include "platform/ImpressoraTexto.h"
#include "purchasing/orders/CompraManual.h"
#include "purchasing/orders/CurvaABC.h"
#include "purchasing/orders/windows/untClassCurvaABC.h"
#include "purchasing/orders/windows/untPrecificacao.h"
#include "purchasing/orders/Precificacao.h"
#include "purchasing/orders/ListaCompras.h"
#include "purchasing/orders/windows/untListaCompras.h"
#include "purchasing/orders/windows/untCompraManual.h"
#include "support/Aguarde.h"
#include "support/DialogoArquivo.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/LePlanilha.h"
#include "support/Tela.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace orv;
using namespace orvteste;

namespace {

// Seeds products 10, 11 and 12 with the same cost of 1000, margin of 35 and price of 1350, so that
// only the quantities sold tell them apart. The tests work out their expected shares, margins and
// prices from these numbers, so a change here has to be carried through to them.
class CurvaJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip raised in the base SetUp returns only from that function. Without this check the
        // inserts below would still run for a test already marked as skipped.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, GiroAuto) values (100, 'DINHEIRO', 'S')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        for (int c : {10, 11, 12})
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Inativo, Estoque, Precus, MargLuc, PreVenda, "
                       "UltMov) values (?, ?, 1, 1, 'N', 0, 1000, 35, 1350, Current_Timestamp)",
                       {c, QStringLiteral("BP%1").arg(c)});
        // The shares add up to 100, which classification requires: one test lowers B to 14 and
        // gets refused. In cumulative terms A ends at 80, B at 95 and C at 100.
        ExecutaSQL("Insert into Curvas (Curva, Ordem, Percent) values ('A', 1, 80)");
        ExecutaSQL("Insert into Curvas (Curva, Ordem, Percent) values ('B', 2, 15)");
        ExecutaSQL("Insert into Curvas (Curva, Ordem, Percent) values ('C', 3, 5)");
        int ped = 1;
        // One order per product, with 50, 30 and 20 units at one price, so the shares are 50, 30
        // and 20 percent by quantity as well as by value. The date falls on the last day of the
        // period the tests type, so a period that left out its end day would find no sales.
        for (auto [cod, qtd] : {std::pair{10, 50}, {11, 30}, {12, 20}}) {
            ExecutaSQL("Insert into Pedidos (CodPed, Data, CodFinal, Cancelado) values (?, '2026-11-30', 100, 'N')", {ped});
            // The braces evaluate left to right, and the order number is raised only here, after
            // the order row above has used it. Both inserts therefore share one number per pass.
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Precus) values (?, ?, ?, 1350, 1000)", {ped++, cod, qtd});
        }
    }
    static QString CurvaDe(int cod) { return ValorSQL("Select Curva From Produtos Where CodPro = ?", {cod}).toString(); }
    // Types a date as bare digits, day first: "01112026" is 01/11/2026. The assertions inside
    // return only from this helper, so after a failure the calling test still goes on with its
    // next line.
    void DigitaData(QWidget* j, const char* nome, const QString& digitos) {
        auto* e = Controle<QLineEdit>(j, nome);
        ASSERT_TRUE(orvteste::ClicaNoCampo(e));
        ASSERT_TRUE(EsperaFoco(QLatin1String(nome)));
        // The click leaves the cursor wherever it landed in the field. Typing has to begin at the
        // first position, or the digits would end up in the wrong places of the date.
        e->setCursorPosition(0);
        Digita(digitos);
    }
};

}  // namespace

// Walks one window from curve definition to classification and printing. The curves are broken and
// restored on the way, so the later steps depend on the earlier ones having put the data back.
TEST_F(CurvaJanelaDb, ClassificaPorTeclasComOPeriodoDigitado) {
    ASSERT_TRUE(AbrePorTeclas("mamClassCurvaABC"));
    auto* j = EsperaJanela<TfrmClassCurvaABC>();
    ASSERT_NE(j, nullptr);
    auto* g = Controle<QTableWidget>(j, "grdCurvas");
    ASSERT_EQ(g->rowCount(), 3);
    EXPECT_TRUE(SalvaTela(j, "curvaabc/definicao.png"));
    // A new inactivity curve through the editor: Alt+I, the fields, Alt+O.
    ASSERT_TRUE(orvteste::ClicaNaGrade(g));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("edtCurva"));
    Digita("I");
    Tecla(Qt::Key_Return);
    Digita("9");
    Tecla(Qt::Key_Return);
    // The second Return in a row passes over a field without typing in it. The query below
    // confirms that the 12 landed in the inactivity column.
    Tecla(Qt::Key_Return);
    Digita("12");
    Tecla(Qt::Key_O, Qt::AltModifier);
    // The wait goes on until the condition holds or time runs out. On failure the messages shown
    // so far are printed, which usually tells why the row never arrived.
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 4; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Inatividade From Curvas Where Curva = 'I'").toInt(), 12);

    auto* abas = Controle<QTabWidget>(j, "pgcCurvas");
    // A tab has no widget of its own to click, so the click goes to the middle of the second tab's
    // rectangle on the tab bar.
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(1).center());
    ASSERT_TRUE(Espera([&] { return abas->currentIndex() == 1; }));
    DigitaData(j, "edtGiroIni", "01112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtGiroFin"));
    Digita("30112026");
    EXPECT_TRUE(SalvaTela(j, "curvaabc/classificacao.png"));

    // Not a date (refused when the field is left, and then missing), then an end before the start:
    // said, nothing asked, nothing classified.
    for (auto [digitos, msg] : {std::pair{"31022026", "Data inválida"}, {"31022026", "Data do giro final deve ser informada!"},
                                {"01102026", "Data do giro final menor que a data inicial!"}}) {
        DigitaData(j, "edtGiroFin", digitos);
        Tecla(Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(msg); })) << dialogos.Textos().join("|").toStdString();
    }
    // The confirmation question comes after the date checks, so none may have been asked by now.
    // This has to be checked before the successful run below adds one.
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    DigitaData(j, "edtGiroFin", "30112026");

    // Another workstation breaks the shares after the window was loaded: the stored curves decide.
    ExecutaSQL("Update Curvas Set Percent = 14 Where Curva = 'B'");
    // With B at 14 the stored shares are 80 + 14 + 5 = 99, so classification stops although the
    // window loaded curves that added up to 100.
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Percentual das curvas não totaliza 100%"); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(CurvaDe(10), "");
    // Puts the total back to 100. The classification that follows would otherwise be refused
    // again.
    ExecutaSQL("Update Curvas Set Percent = 15 Where Curva = 'B'");

    j->activateWindow();
    // Activation is not immediate, so the test waits for it. A key sent earlier could miss the
    // window after a message has been shown.
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    // The answer has to be queued before the key, because the question comes up while the key is
    // being handled.
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Classificação de Curva ABC realizada com sucesso!"); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja executar a classificação da Curva ABC?");
    // The ranking accumulates 50, then 80, then 100 percent. Products 10 and 11 fall within A's
    // 80, with 11 exactly on the limit and still in A. Product 12 ends at 100, beyond B's limit of
    // 95, so it goes to C and no product gets B.
    EXPECT_EQ(CurvaDe(10), "A");
    EXPECT_EQ(CurvaDe(11), "A");
    EXPECT_EQ(CurvaDe(12), "C");

    // "Imprimir": the same ranking in the preview, nothing asked.
    std::shared_ptr<TDocumentoTexto> visto;
    // The viewer is replaced by a callback that keeps the document. Holding the shared pointer
    // keeps the pages alive for the checks below, after the print call has returned.
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    const int perguntas = dialogos.Perguntas.size();
    Tecla(Qt::Key_P, Qt::AltModifier);
    // The result is kept instead of asserted at once, because a failed assertion would leave the
    // test with the callback still installed. That callback refers to a local variable, so it must
    // be removed on every path before the test ends.
    const bool impresso = Espera([&] { return visto != nullptr; });
    DefineVisualizador(nullptr);
    ASSERT_TRUE(impresso) << dialogos.Textos().join("|").toStdString();
    // Compared with the count taken before the key, since the list still holds the question from
    // the classification above.
    EXPECT_EQ(dialogos.Perguntas.size(), perguntas);
    const QString pagina = visto->TextoPagina(0);
    EXPECT_TRUE(pagina.contains("RELATÓRIO DE CURVA ABC POR PRODUTO")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("PERIODO : 01/11/2026   a 30/11/2026")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("TOTAL GERAL")) << pagina.toStdString();
}

// Cancels the classification while its wait is showing. The question is answered with yes first,
// so it is the cancelled work, and not a refused question, that leaves the products without a
// curve.
TEST_F(CurvaJanelaDb, ClassificacaoCanceladaNaEsperaNadaClassifica) {
    ASSERT_TRUE(AbrePorTeclas("mamClassCurvaABC"));
    auto* j = EsperaJanela<TfrmClassCurvaABC>();
    ASSERT_NE(j, nullptr);
    auto* abas = Controle<QTabWidget>(j, "pgcCurvas");
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(1).center());
    ASSERT_TRUE(Espera([&] { return abas->currentIndex() == 1; }));
    DigitaData(j, "edtGiroIni", "01112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtGiroFin"));
    Digita("30112026");
    // Must exist before the key, since the wait opens while the key is being handled. It also
    // records the text of the wait, which is checked further down.
    TEscNaEspera esc;
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_C, Qt::AltModifier);
    // Kept in a variable so that the wait for the window to become active runs even when this one
    // fails. The test then does not leave while a modal window may still be up.
    const bool perguntou = Espera([&] { return !dialogos.Perguntas.isEmpty() && !esc.Texto.isEmpty(); });
    // Once the work has ended the window is the user's again.
    EXPECT_TRUE(Espera([&] { return j->isActiveWindow() && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(perguntou) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(esc.Texto, "Classificando Curva. Aguarde...");
    // A cancel is silent: neither the success message nor an error is expected.
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    for (int c : {10, 11, 12}) EXPECT_EQ(CurvaDe(c), "") << c;
}

namespace {
// Gives the active modal dialog if it bears this title, otherwise null; qobject_cast also yields
// null when no modal is open or when it is not a QDialog. The script conditions below use it to
// detect a dialog, and their actions call it again to get hold of it.
QDialog* ModalTitulado(const QString& titulo) {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return d && d->windowTitle() == titulo ? d : nullptr;
}
}  // namespace

// Follows one pricing run through its whole life: built, edited, refused, applied, reverted and
// exported. The status moves from F once applied back to A once reopened, and each stage works on
// what the previous one left in the window and the tables.
TEST_F(CurvaJanelaDb, PrecificacaoMontadaEAplicadaPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("menPrecificacao"));
    auto* j = EsperaJanela<TfrmPrecificacao>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando([] { return ModalTitulado("Criar nova precificação") != nullptr; },
                   [] {
                       auto* d = ModalTitulado("Criar nova precificação");
                       for (auto [nome, digitos] : {std::pair{"edtPeriodoIni", "01112026"}, {"edtPeriodoFin", "30112026"}}) {
                           auto* e = d->findChild<QLineEdit*>(nome);
                           // These are EXPECTs, so a failure is recorded and the action still goes
                           // on to the confirm button, which gives the dialog a chance to close.
                           EXPECT_TRUE(ClicaNoCampo(e));
                           EXPECT_TRUE(Espera([&] { return Foco() == e; }));
                           e->setCursorPosition(0);
                           Digita(digitos);
                       }
                       QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
                   },
                   "período");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    auto* g = Controle<QTableWidget>(j, "grdItens");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 3; })) << dialogos.Textos().join("|").toStdString();
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(EsperaFoco("grdItens"));
    // The product is taken from the current row and looked up by its supplier reference, so the
    // database checks below do not depend on which of the three products comes first. The grid
    // checks read row 0, which is therefore expected to be the current row.
    const QString ref = g->item(g->currentRow(), 0)->text();
    const int cod = ValorSQL("Select CodPro From Produtos Where CodProFabr = ?", {ref}).toInt();
    roteiro.Quando([] { return ModalTitulado("Alterar margem/preço de venda") != nullptr; },
                   [] {
                       auto* d = ModalTitulado("Alterar margem/preço de venda");
                       auto* e = d->findChild<QLineEdit*>("edtNovoPreco");
                       EXPECT_TRUE(DigitaNoCampo(e, "1.500,00"));
                       EXPECT_TRUE(Espera([&] { return Foco() == e; }));
                       // Return lets the field take in the typed price before the confirm button
                       // is clicked.
                       Tecla(Qt::Key_Return);
                       QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
                   },
                   "novo preço");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return g->item(0, 12)->text() == "1500,00"; })) << g->item(0, 12)->text().toStdString();
    // The margin follows from the typed price: (1500 - 1000) / 1000 = 50 percent over the cost of
    // 1000.
    EXPECT_EQ(g->item(0, 11)->text(), "50,00");
    EXPECT_TRUE(SalvaTela(j, "precificacao/montada.png"));

    // Another workstation opened a run of its own meanwhile: refused, nothing written.
    ExecutaSQL("Insert into Precificacao (CodPrecificacao, DataIni, DataFin, Status) values (90, '2026-10-01', '2026-10-31', 'A')");
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(compras::kMsgPrecificacaoAberta); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {cod}).toDouble(), 1350);
    // The single row is the one inserted above. The window's own run was not stored by the refused
    // attempt.
    EXPECT_EQ(ValorSQL("Select Count(*) From Precificacao").toInt(), 1);
    // Removes the foreign run so that the second attempt can go through. The edited price is still
    // in the window's grid and need not be typed again.
    ExecutaSQL("Delete From Precificacao");

    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Precificação aplicada com sucesso!"); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja aplicar custo e preço de venda para todos os produtos?");
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {cod}).toDouble(), 1500);
    EXPECT_DOUBLE_EQ(ValorSQL("Select MargLuc From Produtos Where CodPro = ?", {cod}).toDouble(), 50);
    EXPECT_EQ(ValorSQL("Select Status From Precificacao").toString(), "F");

    // Reverted from "Alteração": the run's number typed; a product repriced at another workstation
    // after the load keeps its price and is named.
    const int run = ValorSQL("Select CodPrecificacao From Precificacao").toInt();
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_T, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("edtCodigo"));
    Digita(QString::number(run));
    Tecla(Qt::Key_Return);
    // Three rows could still be in the grid from before, so the test also waits for the revert
    // button to be enabled.
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 3 && Controle<QPushButton>(j, "btnReverter")->isEnabled(); }))
        << dialogos.Textos().join("|").toStdString();
    {
        // A second connection makes the change come from outside the window's own. The braces end
        // the life of the local handle before the revert begins.
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        ExecutaSQL("Update Produtos Set PreVenda = 1600 Where CodPro = ?", {cod}, outra);
    }
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_V, Qt::AltModifier);
    // The message goes on with the products that were skipped, so only its beginning is compared
    // here. Calling last() needs a list that is not empty, which the messages from the earlier
    // steps ensure.
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().last().startsWith("Precificação reaberta com sucesso!"); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja reabrir a precificação corrente?");
    EXPECT_TRUE(dialogos.Textos().last().endsWith(QString(": %1").arg(cod))) << dialogos.Textos().last().toStdString();
    // The price stays at 1600, neither the run's 1500 nor the 1350 from before it. The run itself
    // is reopened all the same, as the status shows.
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {cod}).toDouble(), 1600);
    EXPECT_EQ(ValorSQL("Select Status From Precificacao").toString(), "A");

    // "&Excel": the run's grid as a workbook, the applied price in it.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("precificacao.xlsx");
    roteiro.Quando<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Exportar Dados");
        EscolheArquivo(d, arquivo);
        // QFileDialog declares accept() as protected, while it is public in QDialog. The call
        // through the base class compiles and, being virtual, still runs the file dialog's own
        // version.
        static_cast<QDialog*>(d)->accept();
    });
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    // Counted before the key so that the wait below ends on a new message and not on one left from
    // the revert.
    const int antes = dialogos.Textos().size();
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && dialogos.Textos().size() > antes; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Arquivo salvo com sucesso!");
    const QStringList planilha = LinhasPlanilha(arquivo);
    // One heading line and three products.
    ASSERT_EQ(planilha.size(), 4) << planilha.join('\n').toStdString();
    EXPECT_TRUE(planilha[0].startsWith("Ref.Fornecedor\tDescrição produto\t")) << planilha[0].toStdString();
    // The line is found by its reference, and value(0) gives an empty string when nothing matches,
    // so a missing row fails the check instead of reading past the list. The sheet shows the run's
    // 1500,00 although the product itself now costs 1600.
    EXPECT_TRUE(planilha.filter(ref + "\t").value(0).contains("\t1500,00")) << planilha.join('\n').toStdString();
}

// Builds and edits a run as the test above does, then cancels while it is being applied. The
// cancel undoes the product changes but keeps the stored run and its edited price.
TEST_F(CurvaJanelaDb, PrecificacaoAplicadaCanceladaNaEsperaNadaMuda) {
    ASSERT_TRUE(AbrePorTeclas("menPrecificacao"));
    auto* j = EsperaJanela<TfrmPrecificacao>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando([] { return ModalTitulado("Criar nova precificação") != nullptr; },
                   [] {
                       auto* d = ModalTitulado("Criar nova precificação");
                       for (auto [nome, digitos] : {std::pair{"edtPeriodoIni", "01112026"}, {"edtPeriodoFin", "30112026"}}) {
                           auto* e = d->findChild<QLineEdit*>(nome);
                           EXPECT_TRUE(ClicaNoCampo(e));
                           EXPECT_TRUE(Espera([&] { return Foco() == e; }));
                           e->setCursorPosition(0);
                           Digita(digitos);
                       }
                       QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
                   },
                   "período");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    auto* g = Controle<QTableWidget>(j, "grdItens");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 3; })) << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(Reativa(j));
    ASSERT_TRUE(EsperaFoco("grdItens"));
    roteiro.Quando([] { return ModalTitulado("Alterar margem/preço de venda") != nullptr; },
                   [] {
                       auto* d = ModalTitulado("Alterar margem/preço de venda");
                       auto* e = d->findChild<QLineEdit*>("edtNovoPreco");
                       EXPECT_TRUE(DigitaNoCampo(e, "1.500,00"));
                       EXPECT_TRUE(Espera([&] { return Foco() == e; }));
                       Tecla(Qt::Key_Return);
                       QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
                   },
                   "novo preço");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return g->item(0, 12)->text() == "1500,00"; })) << g->item(0, 12)->text().toStdString();

    // "Aplicar" with Esc on its wait: every product rolled back, the run still open, nothing said.
    ASSERT_TRUE(Reativa(j));
    // Created only now, so that it meets the wait of the apply step and not one from building the
    // run.
    TEscNaEspera esc;
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_A, Qt::AltModifier);
    // Three things have to hold together: Esc was used once, the wait is gone and the window is
    // active again. Reading the tables earlier could catch the work before its rollback.
    ASSERT_TRUE(Espera([&] { return esc.Vezes == 1 && !AguardeVisivel() && j->isActiveWindow(); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(esc.Texto, "Aplicando a precificação! Aguarde...\n1 de 1");   // the one product the run changes
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja aplicar custo e preço de venda para todos os produtos?");
    EXPECT_FALSE(dialogos.Textos().contains("Precificação aplicada com sucesso!")) << dialogos.Textos().join("|").toStdString();
    // All three products must still have the old price and margin, the edited one included.
    EXPECT_EQ(ValorSQL("Select Count(*) From Produtos Where PreVenda = 1350 and MargLuc = 35").toInt(), 3);
    EXPECT_EQ(ValorSQL("Select Status From Precificacao").toString(), "A");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Max(NovoPrevenda) From PrecificacaoItens").toDouble(), 1500);  // the run's own edit stays
}

// Takes the list through correction, export to a workbook and publishing, first into a new order,
// then against a row already published elsewhere, and last into an existing order. Product 10
// appears on two rows on purpose, to show that they are added up.
TEST_F(CurvaJanelaDb, ListaDeComprasPublicadaPorTeclas) {
    ExecutaSQL("Update Produtos Set Precus = 1234.5 Where CodPro = 10");
    const std::pair<int, double> linhas[] = {{10, 3}, {11, 1500}, {10, 2}, {12, 1}};
    int n = 0;
    for (auto [cod, qtd] : linhas)
        ExecutaSQL("Insert into ListaCompras (CodLista, CodPro, Qtd, UsuarioAd, DataAd) values (?, ?, ?, 'ANA', Current_Date)",
                   {++n, cod, qtd});
    ASSERT_TRUE(AbrePorTeclas("menListaCompras"));
    auto* j = EsperaJanela<TfrmListaCompras>();
    ASSERT_NE(j, nullptr);
    auto* g = Controle<QTableWidget>(j, "grdLista");
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 4; })) << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(EsperaFoco("grdLista"));
    // Product 11's quantity corrected by "&Alterar": a quantity of 0 refused, then 1.750,00 typed.
    g->setCurrentCell(2, 2);
    // The grid shows the rows by product, 10, 10, 11, 12, and not in the order they were inserted.
    // This guards the fixed row index before the edit relies on it.
    ASSERT_EQ(g->item(2, 3)->text(), "11");
    roteiro.Quando([] { return ModalTitulado("Alterar item") != nullptr; },
                   [] {
                       EXPECT_TRUE(EsperaFoco("edtQtde"));
                       Digita("0");
                       Tecla(Qt::Key_C, Qt::AltModifier);
                   },
                   "quantidade zero");
    // Both steps wait for the same dialog, which stays open after the refusal. The refusal message
    // in the condition keeps this one from running before the zero has been tried.
    roteiro.Quando([&] { return ModalTitulado("Alterar item") != nullptr && dialogos.Textos().contains("Valor inválido!"); },
                   [] {
                       EXPECT_TRUE(EsperaFoco("edtQtde"));
                       Digita("1.750,00");
                       Tecla(Qt::Key_C, Qt::AltModifier);
                   },
                   "quantidade");
    Tecla(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && g->item(2, 2)->text() == "1750,00"; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtd From ListaCompras Where CodLista = 2").toDouble(), 1750);
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(ClicaNaGrade(g));
    ASSERT_TRUE(EsperaFoco("grdLista"));
    // "Excel": the list as a workbook, the corrected quantity in it.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("lista.xlsx");
    roteiro.Quando<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Exportação Excel");
        EscolheArquivo(d, arquivo);
        static_cast<QDialog*>(d)->accept();
    });
    // "Excel" has no letter of its own.
    ASSERT_TRUE(ClicaBotao(j, "btnExcel"));
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && dialogos.Textos().contains("Arquivo salvo com sucesso!"); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    const QStringList planilha = LinhasPlanilha(arquivo);
    ASSERT_EQ(planilha.size(), 5) << planilha.join('\n').toStdString();
    EXPECT_TRUE(planilha[3].startsWith("11\t")) << planilha[3].toStdString();
    EXPECT_TRUE(planilha[3].contains("\t1750")) << planilha[3].toStdString();
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(ClicaNaGrade(g));
    ASSERT_TRUE(EsperaFoco("grdLista"));
    // Rows of products 10 (twice) and 11 marked; 12 left.
    for (int r = 0; r < g->rowCount(); ++r) {
        // Space acts on the current row, so each row is made current before the key. Product 12 is
        // skipped and remains unpublished for the next part.
        g->setCurrentCell(r, 2);
        if (g->item(r, 3)->text() != "12") Tecla(Qt::Key_Space);
    }
    EXPECT_TRUE(SalvaTela(j, "listacompras/marcada.png"));
    roteiro.Quando([] { return ModalTitulado("Exportar lista") != nullptr; },
                   [] { QTest::mouseClick(ModalTitulado("Exportar lista")->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton); },
                   "exportar lista");
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] {
        // The message carries the number of the new order, which is not known yet, so the search
        // goes by its ending.
        for (const QString& t : dialogos.Textos())
            if (t.endsWith("gerado com sucesso!")) return true;
        return false;
    })) << dialogos.Textos().join("|").toStdString();
    const int ped = ValorSQL("Select Max(CodPedCompra) From PedidoDeCompra").toInt();
    // The two rows of product 10 become one item on the order: 3 + 2 = 5.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = 10", {ped}).toDouble(), 5);
    // The cost was set to 1234.5 at the start so that a loss of the decimals on the way to the
    // order would show.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = 10", {ped}).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = 11", {ped}).toDouble(), 1750);
    // Three list rows are marked as published although the order has only two products, since each
    // row keeps its own link to the order.
    EXPECT_EQ(ValorSQL("Select Count(*) From ListaCompras Where UsuarioPub = 'ANA' and CodOrdemCompra = ?", {ped}).toInt(), 3);
    EXPECT_EQ(g->rowCount(), 0);

    // The last row: another workstation publishes it between the filter and the key.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 1; }));
    ASSERT_TRUE(EsperaFoco("grdLista"));
    Tecla(Qt::Key_Space);
    // Publishes row 4 directly, without the window knowing. No order is named, so this creates one
    // of its own.
    compras::PublicaLista({4}, std::nullopt, "BIA");
    roteiro.Quando([] { return ModalTitulado("Exportar lista") != nullptr; },
                   [] { QTest::mouseClick(ModalTitulado("Exportar lista")->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton); },
                   "exportar lista de novo");
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(compras::kMsgItemListaPublicado); }))
        << dialogos.Textos().join("|").toStdString();
    // One order from the first export and one from BIA. The refused export must not leave an empty
    // third one behind.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra").toInt(), 2);
    EXPECT_EQ(ValorSQL("Select UsuarioPub From ListaCompras Where CodLista = 4").toString(), "BIA");
    // Read again: the row is no longer among the unpublished.
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 0; }));

    // A new row into the order made above: a number that does not exist refused, then the order's.
    ExecutaSQL("Insert into ListaCompras (CodLista, CodPro, Qtd, UsuarioAd, DataAd) values (5, 10, 4, 'ANA', Current_Date)");
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 1; }));
    ASSERT_TRUE(EsperaFoco("grdLista"));
    Tecla(Qt::Key_Space);
    roteiro.Quando([] { return ModalTitulado("Exportar lista") != nullptr; },
                   [] {
                       // The option clicked hands the focus to its number.
                       auto* d = ModalTitulado("Exportar lista");
                       if (!ClicaBotao(d, "rbExistente")) return;
                       EXPECT_TRUE(d->findChild<QRadioButton*>("rbExistente")->isChecked());
                       EXPECT_TRUE(EsperaFoco("edtPedido"));
                       Digita("999");
                       Tecla(Qt::Key_C, Qt::AltModifier);
                   },
                   "pedido que não existe");
    // The dialog stays open after the unknown number, and the message in the condition makes this
    // step wait for that refusal before typing the real one.
    roteiro.Quando([&] { return ModalTitulado("Exportar lista") != nullptr && dialogos.Textos().contains("Pedido de compra não encontrado!"); },
                   [ped] {
                       auto* e = ModalTitulado("Exportar lista")->findChild<QLineEdit*>("edtPedido");
                       EXPECT_TRUE(DigitaNoCampo(e, QString::number(ped)));
                       EXPECT_TRUE(EsperaFoco("edtPedido"));
                       Tecla(Qt::Key_C, Qt::AltModifier);
                   },
                   "pedido existente");
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(QString("Itens incluídos no pedido de compra nº %1!").arg(ped)); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // The order already had 5 of product 10, and the new row adds 4 to the same item: 5 + 4 = 9.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPedCompra = ? and CodPro = 10", {ped}).toDouble(), 9);
    EXPECT_EQ(ValorSQL("Select CodOrdemCompra From ListaCompras Where CodLista = 5").toInt(), ped);
}

// Puts products on an open purchase order from the manual purchase window, then changes sale
// prices from the same grid. Both parts end with a change made elsewhere that the window has to
// notice before it writes.
TEST_F(CurvaJanelaDb, CompraManualIncluiNaOrdemPorTeclas) {
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, TelFor) values (3, 'DISTRIBUIDORA SUL', '5133334444')");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor) values (20, Current_Date, 'S', 3)");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor) values (21, Current_Date, 'S', 3)");
    // With no stock and a minimum of 5, products 10 and 11 are the ones listed. Product 12 gets no
    // limits and is expected to stay out, hence the two rows below.
    ExecutaSQL("Update Produtos Set EstMinimo = 5, EstMaximo = 20 Where CodPro in (10, 11)");
    ASSERT_TRUE(AbrePorTeclas("menCompraManual"));
    auto* j = EsperaJanela<TfrmCompraManual>();
    ASSERT_NE(j, nullptr);
    auto* g = Controle<QTableWidget>(j, "grdProdutos");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 2; }));
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    EXPECT_EQ(Controle<QTableWidget>(j, "grdOrdens")->rowCount(), 2);
    EXPECT_TRUE(SalvaTela(j, "compramanual/lista.png"));
    const int cod = ValorSQL("Select CodPro From Produtos Where CodProFabr = ?", {g->item(0, 0)->text()}).toInt();
    // Shared by three steps, so the dialog must offer 5 each time, even when the product already
    // has 5 on the order. The quantity is left as offered and only the value is typed.
    const auto quantidade = [] {
            auto* d = ModalTitulado("Informar quantidade");
            EXPECT_EQ(d->findChild<QLineEdit*>("edtQuantidade")->text(), "5");
            EXPECT_TRUE(DigitaNoCampo(d->findChild<QLineEdit*>("edtValor"), "1.250,00"));
            EXPECT_TRUE(EsperaFoco("edtValor"));
            QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    };
    roteiro.Quando([] { return ModalTitulado("Informar quantidade") != nullptr; }, quantidade, "quantidade");
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && g->item(0, 11)->text() == "5"; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // Which of the two orders received the item is read back and not assumed. The product has a
    // single item row at this point, so the query gives one answer.
    const int ordem = ValorSQL("Select CodPedCompra From PedidoDeCompraItens Where CodPro = ?", {cod}).toInt();
    EXPECT_DOUBLE_EQ(ValorSQL("Select Precus From PedidoDeCompraItens Where CodPro = ?", {cod}).toDouble(), 1250);
    EXPECT_EQ(g->item(0, 12)->text(), QString::number(ordem) + " / ");

    // The same product again: asked whether to add to the quantity on the order; yes adds.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(ClicaNaGrade(g));
    g->setCurrentCell(0, 0);
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    roteiro.Quando([] { return ModalTitulado("Informar quantidade") != nullptr; }, quantidade, "quantidade somada");
    // Two questions are expected this time, the usual one and the one about adding to the quantity
    // already there. The assignment also drops whatever was left in the queue.
    dialogos.Respostas = {true, true};
    Tecla(Qt::Key_Return);
    // The 5 already on the order plus the 5 offered again give 10 in the same row.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && g->item(0, 11)->text() == "10"; }))
        << roteiro.Pendentes().toStdString() << dialogos.Perguntas.join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.last().startsWith(QString("O produto já está na ordem de compra nº %1.").arg(ordem)));
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtde From PedidoDeCompraItens Where CodPro = ?", {cod}).toDouble(), 10);

    // The selected order is approved at another workstation before the next Enter: nothing written.
    ExecutaSQL("Update PedidoDeCompra Set Autorizado = Current_Timestamp Where CodPedCompra = ?", {ordem});
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(g));
    // Moves to the other product, so that a write in spite of the approval would show up as a
    // second item row.
    g->setCurrentCell(1, 0);
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    roteiro.Quando([] { return ModalTitulado("Informar quantidade") != nullptr; }, quantidade, "quantidade de novo");
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Ordem de compra aprovada ou excluída por outro usuário!"); }))
        << dialogos.Textos().join("|").toStdString();
    // Only the item of the first product is there.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 1);

    // F4: the sale price typed, the margin worked out when the field is left.
    const auto preco = [](const QString& digitos, const QString& margem) {
        return [digitos, margem] {
            auto* d = ModalTitulado("Alterar preço de venda");
            EXPECT_TRUE(EsperaFoco("edtPrecoVenda"));
            Digita(digitos);
            Tecla(Qt::Key_Return);
            // Read before the confirm key, while the dialog is still open. Return has just left
            // the price field, which is what triggers the calculation.
            EXPECT_EQ(d->findChild<QLineEdit*>("edtMargem")->text(), margem);
            Tecla(Qt::Key_C, Qt::AltModifier);
        };
    };
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(ClicaNaGrade(g));
    g->setCurrentCell(0, 0);
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    // The margin is taken over the product's cost of 1000: (1500 - 1000) / 1000 = 50 percent. With
    // the 1250 typed for the order it would be 20, so this also shows that the order's value did
    // not become the product's cost.
    roteiro.Quando([] { return ModalTitulado("Alterar preço de venda") != nullptr; }, preco("1.500,00", "50,00"), "preço");
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && g->item(0, 5)->text() == "1500,00"; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {cod}).toDouble(), 1500);
    EXPECT_DOUBLE_EQ(ValorSQL("Select MargLuc From Produtos Where CodPro = ?", {cod}).toDouble(), 50);

    // Another workstation changes the cost after the list was read: told, nothing overwritten.
    {
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        ExecutaSQL("Update Produtos Set Precus = 1100 Where CodPro = ?", {cod}, outra);
    }
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(ClicaNaGrade(g));
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    // The dialog still works with the cost of 1000 read earlier, giving (1600 - 1000) / 1000 = 60
    // percent; with the new 1100 it would be about 45. The change is therefore noticed on
    // confirming and not when the dialog opens.
    roteiro.Quando([] { return ModalTitulado("Alterar preço de venda") != nullptr; }, preco("1.600,00", "60,00"), "preço de novo");
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && dialogos.Textos().contains(compras::kMsgProdutoAlterado); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // The price from the first F4 remains, so the 1600 worked out from the outdated cost was not
    // stored.
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {cod}).toDouble(), 1500);
}
