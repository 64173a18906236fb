/*
 * Drives the product label window as a person would, with keys and clicks, over a test database
 * holding one product and two label printers. Rows enter the grid through the single-product
 * dialog or the customer-order dialog, and printing goes through a third dialog that chooses
 * printer and type. Because a modal dialog holds up the click that opens it, its steps are
 * registered with QuandoModal before that click. The results are then read from the grid, the
 * recorded messages, the database and the printer's output file.
 */
#include "catalog/etiquetas/windows/untEtiquetas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "platform/windows/ApoioModal.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace orv;
using orvteste::DigitaNoFoco;
using orvteste::QuandoModal;
using orvteste::TeclaNoFoco;

namespace {
// Opens the main window, fills the tables and opens the label window from its menu for each test.
// It also holds the helpers that find controls and work the dialogs.
class JanelaEtiquetasDb : public orvteste::JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Points the program at a temporary folder, where the file written by the ARGOX printer is
        // later looked for.
        DefinePastaPrograma(pasta.path());
        // The product inserted below refers to this maker, to the unit PC and to description 1,
        // which in turn names group 1, so those rows go in first.
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        // CodBarras is left out on purpose: the bar-code test depends on this product having none.
        ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, PreVenda) values (123, 1, 'BPR6ES', 1, 'PC', 12.5)");
        // One printer writes to a file that can be read back; the other names a serial port that
        // the test expects not to open.
        ExecutaSQL("Insert into ImpressorasEtiquetas (NumImp, Descricao, Modelo, Porta, Dpi) values (1, 'ARGOX', 'PPLA', 'ARQUIVO:rolo.prn', '203')");
        ExecutaSQL("Insert into ImpressorasEtiquetas (NumImp, Descricao, Modelo, Porta, Dpi) values (2, 'SERIAL', 'EPL2', '/dev/ttyS97', '')");
        ASSERT_TRUE(AbrePorTeclas("mamEtiqPro"));
        // The window is reached through a global that is set when the menu opens it, so the test
        // waits for it to exist and be visible before keeping the pointer.
        ASSERT_TRUE(orvteste::EsperaAte([&] { return frmEtiquetas && frmEtiquetas->isVisible(); }));
        frm = frmEtiquetas;
        ASSERT_TRUE(orvteste::Reativa(frm));
    }
    // The window goes before the base class takes its own things down. Deleting a null pointer
    // does nothing, which covers a SetUp that stopped before opening it. The program folder is
    // cleared last, as the temporary one disappears with the fixture.
    void TearDown() override {
        delete frmEtiquetas;
        JanelaPrincipalDb::TearDown();
        DefinePastaPrograma(QString());
    }
    template <class T>
    T* C(const char* nome) {
        // findChild gives null for a wrong name and also for a wrong type. Throwing stops the test
        // with the control's name; an ASSERT cannot be used here because the function returns a
        // value.
        T* w = frm->findChild<T*>(QLatin1String(nome));
        if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
        return w;
    }
    // A click on the cell, as a person picks a row of a grid.
    static void ClicaCelula(QTableWidget* g, int linha, int coluna) {
        ASSERT_TRUE(orvteste::Reativa(g->window()));
        // visualItemRect is in the viewport's coordinates, so the click is sent to the viewport
        // and not to the table itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(linha, coluna)).center());
        // Keys sent next go to whatever has the focus, so the helper returns only after the grid
        // has it and the row is current.
        ASSERT_TRUE(orvteste::EsperaAte([&] { return QApplication::focusWidget() == g && g->currentRow() == linha; }));
    }
    // The dialog has the keyboard, and the focus is where it opens.
    static void EsperaFocoNoDialogo(QDialog* d, const char* campo) {
        ASSERT_TRUE(orvteste::EsperaAte([&] {
            // Activation is asked for again on each poll, as one request may not be granted while
            // the window is still appearing.
            if (!d->isActiveWindow()) d->activateWindow();
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == d;
        }));
        ASSERT_EQ(orvteste::NomeFoco(), campo);
    }
    // "Imprimir" and, in its dialog, the printer and the type chosen by keys: Down in each list
    // until the name shows, Tab between them, Alt+C.
    void ImprimePeloDialogo(const QString& impressora, const QString& tipo) {
        // Registered before the click at the end, which does not return until the dialog closes.
        QuandoModal<QDialog>([impressora, tipo](QDialog* d) {
            EsperaFocoNoDialogo(d, "cbbImpressora");
            // The order of the pairs is the tab order: the dialog opens on the printer list, and
            // one Tab leads to the type list. The focus is checked on each pass so that a changed
            // order fails by name.
            for (const auto& [nome, texto] : {std::pair<QString, QString>("cbbImpressora", impressora), {"cbbTipo", tipo}}) {
                auto* c = d->findChild<QComboBox*>(nome);
                ASSERT_EQ(orvteste::NomeFoco(), nome);
                // Twenty presses are the limit, so a name missing from the list ends in the
                // assertion below instead of an endless loop.
                for (int i = 0; i < 20 && c->currentText() != texto; ++i) TeclaNoFoco(Qt::Key_Down);
                ASSERT_EQ(c->currentText(), texto);
                TeclaNoFoco(Qt::Key_Tab);
            }
            ASSERT_TRUE(orvteste::TeclaDoBotao(d->findChild<QPushButton*>("btnConfirmar"), Qt::Key_C));
        });
        QTest::mouseClick(C<QWidget>("btnImprEtiquetas"), Qt::LeftButton);
    }
    QTemporaryDir pasta;
    TfrmEtiquetas* frm = nullptr;
};
}  // namespace

// Runs through a whole session with one loose product. Later steps rely on earlier ones: the row
// must be marked again before printing, and the product must still lack a bar code when the
// question is refused.
TEST_F(JanelaEtiquetasDb, AvulsoMarcaGeraCodigoEImprimeNaTermica) {
    // With an empty grid the button only gives a message, so no dialog step is registered for this
    // click.
    QTest::mouseClick(C<QWidget>("btnImprEtiquetas"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().value(0), QString("Nenhum item incluido para gerar etiquetas!"));
    EXPECT_TRUE(C<QWidget>("btnIncluirPV")->isEnabled());
    EXPECT_FALSE(C<QWidget>("btnIncluirNF")->isEnabled());  // entry invoices come with their registry

    QuandoModal<QDialog>([](QDialog* d) {
        // Typing goes to the focused widget: wait until the dialog really holds the focus, which
        // a loaded machine grants a little later than the dialog appears.
        EsperaFocoNoDialogo(d, "edtCodPro");
        DigitaNoFoco("123");
        d->findChild<QLineEdit*>("edtQtd")->setText("2,00");
        QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QWidget>("btnIncluirAvulso"), Qt::LeftButton);
    auto* grade = C<QTableWidget>("dbgItens");
    ASSERT_EQ(grade->rowCount(), 1);
    // Column 0 holds the mark, 1 the origin (AV for a single product), 4 the bar code and 8 the
    // quantity.
    EXPECT_EQ(grade->item(0, 1)->text(), QString("AV"));
    EXPECT_EQ(grade->item(0, 8)->text(), QString("2,00"));
    EXPECT_FALSE(grade->item(0, 0)->text().isEmpty());
    // Space on the row toggles its mark.
    ClicaCelula(grade, 0, 1);
    TeclaNoFoco(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(grade->item(0, 0)->text().isEmpty());
    TeclaNoFoco(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_FALSE(grade->item(0, 0)->text().isEmpty());

    // A serial port that does not exist: a clear message, nothing written.
    dialogos.Respostas = {true};
    ImprimePeloDialogo("SERIAL", kEtqEmbalagem3Colunas);
    // Only the beginning is compared, leaving room for whatever follows it in the message.
    EXPECT_TRUE(dialogos.Textos().last().startsWith(QString::fromUtf8("Erro ao ativar a impressora! Verifique as configurações.")));

    // The bar-code type asks to give the missing code; No stops.
    dialogos.Respostas = {false};
    ImprimePeloDialogo("ARGOX", kEtqBarras3Colunas);
    EXPECT_EQ(dialogos.Textos().last(), QString::fromUtf8("Existem produtos sem código de barras!"));
    // Refusing must leave the product without a code, or the next step would find nothing to ask
    // about.
    EXPECT_TRUE(ValorSQL("Select CodBarras From Produtos").toString().isEmpty());
    // Through the dialog: printer and type, Yes to the code.
    dialogos.Respostas = {true};
    ImprimePeloDialogo("ARGOX", kEtqBarras3Colunas);
    // The code is 1, the product code 123 filled to eleven digits and the EAN-13 check digit. The
    // weighted sum is 1 + 3 x 1 + 2 + 3 x 3 = 15, and 5 more reaches 20, so the last digit is 5.
    EXPECT_EQ(ValorSQL("Select CodBarras From Produtos").toString(), QString("1000000001235"));
    // The grid has to show the new code without the product being included again.
    EXPECT_EQ(grade->item(0, 4)->text(), QString("1000000001235"));
    QFile rolo(QDir(pasta.path()).filePath("Etiquetas/rolo.prn"));
    ASSERT_TRUE(rolo.open(QIODevice::ReadOnly));
    // Metric mode: 80, 120 and 30 dots go as 10.0, 15.0 and 3.8 mm.
    EXPECT_TRUE(rolo.readAll().contains("1F2210001500038100000000123"));
    frm->resize(1100, 500);
    EXPECT_TRUE(orvteste::SalvaTela(frm, "etiquetas/produtos.png"));

    QTest::mouseClick(C<QWidget>("btnLimpar"), Qt::LeftButton);
    EXPECT_EQ(grade->rowCount(), 0);
}

// Tries the two refusals in one dialog: first no code, then a code that is not registered.
// Comparing the whole list of messages proves their order and that nothing else was said.
TEST_F(JanelaEtiquetasDb, AvulsoSemCodigoOuInexistente) {
    QuandoModal<QDialog>([](QDialog* d) {
        QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());  // refused: the dialog stays
        d->findChild<QLineEdit*>("edtCodPro")->setText("999");
        QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QWidget>("btnIncluirAvulso"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos(), QStringList({"Informe o produto a ser incluido!", QString::fromUtf8("Produto não encontrado!")}));
    EXPECT_EQ(C<QTableWidget>("dbgItens")->rowCount(), 0);
}

// Order 50 has two items and a freight charge, order 51 has none, so one customer serves for both
// the normal path and the empty one.
TEST_F(JanelaEtiquetasDb, ItensDeUmPedidoPeloCliente) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
    ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, PreVenda) values (124, 1, 'BP5ES', 1, 'PC', 8)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, Hora, ValFrete) values (50, 7, '2026-12-01', '10:30:00', 1000)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (51, 7, '2026-12-02')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (50, 123, 5, 12.5)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (50, 124, 2, 8)");
    // Wraps the checks common to both openings of the dialog. The step is captured by value
    // because this helper returns before the click opens the dialog, when a reference to its
    // parameter would no longer be valid.
    auto dialogo = [](std::function<void(QDialog*)> passo) {
        QuandoModal<QDialog>([passo](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Incluir itens de um pedido");
            EsperaFocoNoDialogo(d, "edtCodCli");
            passo(d);
        });
    };
    // The customer's code and Enter: its name and orders, then the order number; Enter without
    // one is refused, Enter on a listed order takes its number, Enter again confirms.
    dialogo([this](QDialog* d) {
        DigitaNoFoco("7");
        TeclaNoFoco(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeCli")->text(), "OFICINA DO ZE");
        auto* lista = d->findChild<QTableWidget*>("dbgPedidos");
        ASSERT_EQ(lista->rowCount(), 2);
        // Order 50 is on the second row, below 51, which has the later date and the higher number.
        EXPECT_EQ(lista->item(1, 0)->text(), "50");
        // 5 x 12.50 + 2 x 8.00 = 78.50, plus the freight of 1000.00, makes 1.078,50.
        EXPECT_EQ(lista->item(1, 3)->text(), "1.078,50");
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "edtCodPed");
        // The focus is already on the order number, still empty, so this Enter tries to confirm
        // and is refused.
        TeclaNoFoco(Qt::Key_Return);
        EXPECT_EQ(dialogos.Textos().value(0), "Pedido deve ser informado!");
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(orvteste::SalvaTela(d, "rede/etiquetas_pedido.png"));
        ClicaCelula(lista, 1, 0);
        // The same key has two meanings here: on the list it copies the order number to its field,
        // and on that field it confirms.
        TeclaNoFoco(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("edtCodPed")->text(), "50");
        TeclaNoFoco(Qt::Key_Return);
    });
    QTest::mouseClick(C<QWidget>("btnIncluirPV"), Qt::LeftButton);
    auto* grade = C<QTableWidget>("dbgItens");
    ASSERT_EQ(grade->rowCount(), 2) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 1)->text(), "PV");
    // Columns 2 and 3 keep the customer and the order the row came from; 8 is the quantity and 9
    // the number of labels.
    EXPECT_EQ(grade->item(0, 2)->text(), "7");
    EXPECT_EQ(grade->item(0, 3)->text(), "50");
    EXPECT_EQ(grade->item(0, 8)->text(), "5,00");   // the quantity ordered, one label
    EXPECT_EQ(grade->item(0, 9)->text(), "1");
    // Rows from an order arrive already marked for printing.
    EXPECT_FALSE(grade->item(1, 0)->text().isEmpty());

    // An order without items adds nothing.
    dialogo([](QDialog* d) {
        // No Tab is needed between the two numbers, as Enter on the customer code moves the focus
        // to the order number.
        DigitaNoFoco("7");
        TeclaNoFoco(Qt::Key_Return);
        DigitaNoFoco("51");
        QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QWidget>("btnIncluirPV"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Nenhum item encontrado para o pedido selecionado!");
    // The two rows of order 50 are still there: the failed inclusion neither adds nor clears.
    EXPECT_EQ(grade->rowCount(), 2);
}

// The dialogs' look-ups: the order dialog finds the customer by the beginning of the name and lists
// its orders; the single product is found by the manufacturer's reference.
TEST_F(JanelaEtiquetasDb, DialogosBuscamClienteEProdutoPorNome) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (50, 7, '2026-12-01')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (50, 123, 5, 12.5)");
    QuandoModal<QDialog>([](QDialog* d) {
        auto* nome = d->findChild<QLineEdit*>("dbleNomeCli");
        EsperaFocoNoDialogo(d, "edtCodCli");
        ASSERT_TRUE(orvteste::TabAte("dbleNomeCli"));
        DigitaNoFoco("ofic");
        TeclaNoFoco(Qt::Key_Return);
        // The list is filled as a result of the name search, so its single row is the sign that
        // the customer was found; the code and full name are read only after that.
        ASSERT_TRUE(orvteste::EsperaAte([&] { return d->findChild<QTableWidget*>("dbgPedidos")->rowCount() == 1; }));
        EXPECT_EQ(d->findChild<QLineEdit*>("edtCodCli")->text(), "7");
        EXPECT_EQ(nome->text(), "OFICINA DO ZE");
        d->findChild<QLineEdit*>("edtCodPed")->setText("50");
        QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QWidget>("btnIncluirPV"), Qt::LeftButton);
    ASSERT_EQ(C<QTableWidget>("dbgItens")->rowCount(), 1) << dialogos.Textos().join("|").toStdString();

    QuandoModal<QDialog>([](QDialog* d) {
        EsperaFocoNoDialogo(d, "edtCodPro");
        // The search runs on the reference field, so the focus first has to leave the code, where
        // the dialog opens.
        ASSERT_TRUE(orvteste::TabAte("dbleCodProFabr"));
        DigitaNoFoco("bpr6");
        TeclaNoFoco(Qt::Key_Return);
        // The product chosen fills its code, then its description and maker.
        ASSERT_TRUE(orvteste::EsperaAte([&] { return !d->findChild<QLineEdit*>("edtDescricao")->text().isEmpty(); }));
        EXPECT_EQ(d->findChild<QLineEdit*>("edtCodPro")->text(), "123");
        EXPECT_TRUE(orvteste::SalvaTela(d, "wt42/etiquetas_avulso.png"));
        QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QWidget>("btnIncluirAvulso"), Qt::LeftButton);
    // Product 123 is now in the grid twice, once from the order and once on its own: the second
    // inclusion appends a row instead of merging with the first.
    EXPECT_EQ(C<QTableWidget>("dbgItens")->rowCount(), 2) << dialogos.Textos().join("|").toStdString();
}
