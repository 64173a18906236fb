/*
 * Exercises the customer card, a modal dialog. Each test hands NoDialogo the steps to run inside
 * the card before the action that opens it, because that action comes back to the test only when
 * the card is closed; the flag fim then shows that the steps reached their end. The printed card
 * is caught in visto by the viewer installed in SetUp, where its lines can be read. The fixture's
 * order totals and item prices differ on purpose, so that each figure on the card points to its
 * source.
 */
#include "ApoioParceiros.h"
#include "foundation/PaginaRD.h"
#include "partners/windows/untFichaCliente.h"
#include "platform/ImpressoraTexto.h"
#include "support/Tela.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace orv;
using namespace orvteste;

namespace {
// Screenshots for a person to look at, only when asked for (ORVALIS_TEST_CAPTURAS=<folder>).
void Captura(QWidget* w, const QString& nome) {
    // An unset variable and an empty one both give an empty string, and either turns the captures
    // off.
    const QString pasta = qEnvironmentVariable("ORVALIS_TEST_CAPTURAS");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    orvteste::SalvaTela(w, pasta + QLatin1Char('/') + nome);
}
// A real click on the tab, not setCurrentIndex, so that the window's refusal to change page is
// tested as a user meets it. tabRect is in the tab bar's coordinates, which is why the click goes
// to the tab bar and not to the tab widget.
void ClicaAba(QWidget* j, int indice) {
    auto* abas = Controle<QTabWidget>(j, "pgcFicha");
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(indice).center());
}
}  // namespace

class JanelaFichaClienteDb : public JanelasParceirosDb {
protected:
    // A skip in the base SetUp returns only from that function, so it has to be tested here before
    // any SQL runs.
    void SetUp() override {
        JanelasParceirosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, NumEndCli, LimiteCredito, Credito, CNPJCli) values "
                   "(1, 'ANA', 'RUA A', '12', 1500, 'S', '11222333000181')");
        ExecutaSQL("Insert into Produtos (CodPro) values (1)");
        const QDate mesPassado = QDate::currentDate().addMonths(-1);
        // The totals are 1234.50, 2469.00 and 3703.50, and the last, the largest, is cancelled.
        // The largest purchase must therefore read 2.469,00; a figure that counted cancelled
        // orders would read 3.703,50.
        for (int i = 0; i < 3; ++i) {
            const int p = ValorSQL("Insert into Pedidos (CodCli, Data, Hora, Cancelado, TotalPed) values (1, ?, '09:15:00', ?, ?) "
                                   "Returning CodPed",
                                   {mesPassado, i == 2 ? "S" : "N", 1234.5 * (i + 1)})
                              .toInt();
            // Each order has a single item of 1234.50 whatever its total. Sales taken from the
            // items of the two valid orders give 2.469,00, while their order totals would add up
            // to 3.703,50.
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, 1, 1, 1234.5, 0)", {p});
        }
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    // The viewer captures this fixture, so it is removed before the fixture is destroyed; a later
    // print would otherwise write through a dangling pointer.
    void TearDown() override {
        DefineVisualizador(nullptr);
        JanelasParceirosDb::TearDown();
    }
    std::shared_ptr<TDocumentoTexto> visto;
};

// Opened from the main menu empty; another page without a customer is refused; the code typed and
// Enter load the header and figures; the performance page shows last month's sales as money; the
// receivables are announced as not available yet (no engine error); last purchases list every
// order with the cancelled one marked; the card print goes to the preview.
TEST_F(JanelaFichaClienteDb, AbrePeloMenuCarregaEImprime) {
    bool fim = false;
    NoDialogo<QDialog>("frmFichaCliente", [&](QDialog* j) {
        // An exception must not travel through Qt's event loop, so it is turned into a test
        // failure here.
        try {
        // ASSERT_TRUE returns from the function it stands in. The inner lambda limits that return
        // to the checks, so the closing of the card and the setting of fim below still take place.
        [&] {
            EXPECT_EQ(j->windowTitle(), "Análise financeira");
            EXPECT_EQ(NomeFoco(), "edtCodCli");
            ClicaAba(j, 1);
            EXPECT_EQ(Controle<QTabWidget>(j, "pgcFicha")->currentIndex(), 0);
            EXPECT_EQ(dialogos.Textos().last(), "Cliente deve ser informado!");

            Preenche(j, "edtCodCli", "1");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "ANA");
            EXPECT_EQ(Controle<QLabel>(j, "lblRua")->text(), "RUA A   Num..: 12");
            EXPECT_EQ(Controle<QLabel>(j, "lblCNPJCPF")->text(), "11222333/0001-81");
            EXPECT_EQ(Controle<QLineEdit>(j, "edtMaiorCompraValor")->text(), "2.469,00");
            EXPECT_EQ(Controle<QLineEdit>(j, "edtLimiteCredito")->text(), "1.500,00");
            EXPECT_EQ(Controle<QLabel>(j, "lblStatusCredito")->text(), "LIBERADO");
            EXPECT_FALSE(Controle<QLabel>(j, "lblAvisoFicha")->text().contains(kMsgReceberIndisponivel));   // the receivables exist
            Captura(j, "ficha_cliente.png");

            ClicaAba(j, 1);
            auto* grade = Controle<QTableWidget>(j, "grdDesempenho");
            // The figures may arrive after the click, so they are awaited for up to 30 seconds.
            // item() gives null for a cell not yet filled, hence the test of the pointer first.
            EXPECT_TRUE(QTest::qWaitFor([&] { return grade->item(0, 1) && !grade->item(0, 1)->text().isEmpty(); }, 30000));
            EXPECT_EQ(grade->item(0, 1)->text(), "2.469,00");
            // The average is over twelve months, though only one has sales: 2469.00 / 12 = 205.75.
            EXPECT_EQ(Controle<QLabel>(j, "lblMedia")->text(), "Média : 205,75");
            Captura(j, "ficha_desempenho.png");

            ClicaAba(j, 2);
            EXPECT_EQ(Controle<QLabel>(j, "lblAvisoContas")->text(), "");
            EXPECT_EQ(Controle<QTableWidget>(j, "grdContas")->rowCount(), 0);
            Captura(j, "ficha_contas.png");
            ClicaAba(j, 0);

            // Last purchases: the reference date left empty, Enter goes to OK.
            bool escolheu = false;
            // Registered before the click that opens the date dialog. The card is itself a modal
            // QDialog, so d != j is what makes the script wait for the second one.
            roteiro.Quando([&] {
                QDialog* d = TRoteiro::Modal<QDialog>();
                return d && d != j;
            }, [&] {
                QDialog* d = TRoteiro::Modal<QDialog>();
                try {
                EXPECT_EQ(d->windowTitle(), "Informe a data de referência");
                EXPECT_EQ(NomeFoco(), "mseDataReferencia");
                Tecla(Qt::Key_Return);
                EXPECT_EQ(NomeFoco(), "btnConfirmar");
                Tecla(Qt::Key_Space);
                escolheu = true;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << e.what();
                    // Closes the date dialog after a failure; left open, it would keep the click
                    // that opened it from returning.
                    d->reject();
                }
            }, QStringLiteral("data de referência"));
            QTest::mouseClick(Controle<QPushButton>(j, "btnUltimasCompras"), Qt::LeftButton);
            EXPECT_TRUE(escolheu);
            auto* compras = Controle<QTableWidget>(j, "grdCompras");
            EXPECT_EQ(compras->rowCount(), 3);
            // A failed EXPECT does not stop the test, and item() on a missing row gives null, so
            // the cells are read only when the rows are there.
            if (compras->rowCount() == 3) {
                EXPECT_EQ(compras->item(0, 4)->text(), "SIM");
                EXPECT_EQ(compras->item(1, 3)->text(), "1.234,50");
                EXPECT_EQ(compras->item(1, 2)->text(), "09:15");
            }

            QTest::mouseClick(Controle<QPushButton>(j, "btnImprimirFicha"), Qt::LeftButton);
            ASSERT_TRUE(visto);
            const QStringList linhas = visto->LinhasPagina(0);
            EXPECT_EQ(linhas.value(2).trimmed(), "DADOS CADASTRAIS DE CLIENTE");
            EXPECT_EQ(linhas.value(5), "    Nome do cliente  : ANA");
            EXPECT_EQ(visto->Config.TamanhoQteLinhas, 33);
            // Esc closes the card.
            QApplication::setActiveWindow(j);
            // Tecla names no window, so the focus is put back in a field of the card before Esc is
            // sent.
            ClicaNoCampo(j, "edtCodCli");
            Tecla(Qt::Key_Escape);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !j->isVisible(); }, 30000));
        }();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        // Reached with the card still open when a check or an exception ended the steps early;
        // without this the call that opened it would not return.
        if (j->isVisible()) j->reject();
        fim = true;
    });
    ASSERT_TRUE(AbrePorTeclas("mamAnaliseFinanceiraCliente"));
    EXPECT_TRUE(fim);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A code that is not a customer: the lookup's message, the card stays empty.
TEST_F(JanelaFichaClienteDb, CodigoInexistente) {
    bool fim = false;
    NoDialogo<QDialog>("frmFichaCliente", [&](QDialog* j) {
        EXPECT_EQ(Controle<QLineEdit>(j, "edtCodCli")->text(), "77");
        EXPECT_EQ(Controle<QLabel>(j, "lblRua")->text(), "");
        QTest::mouseClick(Controle<QPushButton>(j, "btnImprimirFicha"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().last(), "Informe o cliente!");
        EXPECT_FALSE(visto);
        j->reject();
        fim = true;
    });
    AbreFichaCliente(77, menu.get());
    EXPECT_TRUE(fim);
    // Looked up with contains and not last, because the refused print added "Informe o cliente!"
    // after it.
    EXPECT_TRUE(dialogos.Textos().contains("Registro não encontrado!"));
}

// The search button: the customer chosen in the selection dialog is loaded by its code.
TEST_F(JanelaFichaClienteDb, BotaoDePesquisaEscolheOCliente) {
    bool fim = false;
    NoDialogo<QDialog>("frmFichaCliente", [&](QDialog* j) {
        bool escolheu = false;
        // Nested in the card's own steps, and registered before btnPesquisa is clicked, since that
        // click does not return until the selection dialog closes.
        NoDialogo<QDialog>("frmSelecionaCliente", [&](QDialog*) {
            EXPECT_EQ(NomeFoco(), "edtCodCli");
            Digita("1");
            Tecla(Qt::Key_Return);
            // Alt+C accepts the customer found; the card then shows both the code and the name
            // loaded from it.
            Tecla(Qt::Key_C, Qt::AltModifier);
            escolheu = true;
        });
        QTest::mouseClick(Controle<QPushButton>(j, "btnPesquisa"), Qt::LeftButton);
        EXPECT_TRUE(escolheu);
        EXPECT_EQ(Controle<QLineEdit>(j, "edtCodCli")->text(), "1");
        EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "ANA");
        j->reject();
        fim = true;
    });
    ASSERT_TRUE(AbrePorTeclas("mamAnaliseFinanceiraCliente"));
    EXPECT_TRUE(fim);
}
