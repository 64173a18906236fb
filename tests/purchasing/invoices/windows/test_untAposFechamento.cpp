// The purchase invoice after its closing, as the buyer uses it: items taken from a purchase order
// by F2, the invoice's print by F7, a closed invoice changed to a new number ("Alterar NF Fechada"),
// the sales orders' cost brought up to date ("Atualizar PV") and the entry summary from the menu.
#include "platform/windows/untVisualizacao.h"
#include "purchasing/invoices/AlteraNfFechada.h"
#include "purchasing/invoices/NotaEntrada.h"
#include "purchasing/invoices/windows/untAlteraNfFechada.h"
#include "purchasing/invoices/windows/untImportaPedCompra.h"
#include "purchasing/invoices/windows/untNotaFiscal.h"
#include "purchasing/invoices/windows/untRelResEntrada.h"
#include "foundation/PaginaRD.h"
#include "shell/windows/FormDinamico.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"
#include "foundation/windows/untDbzLookupEditForm.h"

#include <QAction>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

// Fixture that seeds the rows a purchase invoice refers to: products 40 and 41 (cost 1000, sale
// price 1350), supplier 1, payment condition 3, purchase operation 1 and salesman 4. It writes no
// invoice itself. A test first calls NotaGravada for its invoices and then CarregaParaAlterar to
// bring one to the screen, so further rows that the window is to find go in before the key that
// looks for them.
class AposFechamentoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base's SetUp returns from that function alone, so
        // control comes back here. Without this test the inserts would run although the base had
        // not got ready.
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'VELA DE IGNICAO', 0)");
        for (int cod : {40, 41})
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, PreCus,"
                       " MargLuc, PreVenda) values (?, ?, ?, 1, 1, 'N', 0, 1000, 35, 1350)",
                       {cod, QString("VL-%1").arg(cod), QString("VL-%1").arg(cod)});
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA PAULISTA')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (3, '30/60', 'N', 'E')");
        // The instalments follow the condition's name, 30/60: k = 1 gives 30 days and k = 2 gives
        // 60. NotaGravada repeats the same 30 * k for the due dates, so the two have to change
        // together.
        for (int k = 1; k <= 2; ++k) ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {k, 30 * k});
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA PARA COMERCIALIZACAO', 'S')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (4, 'CARLOS', 'S', 0)");
        InstalaVisualizacao();
    }
    // The viewer, the progress hook and the report clock are put back to null before the base
    // takes down its own part, so that what one test installed is not found by the next one in the
    // same process.
    void TearDown() override {
        DefineVisualizador(nullptr);
        DefineAcompanhamento(nullptr);
        DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    // An invoice of 1.500,00: 10 x 150,00 of product 40; closed ones have their payable of two instalments.
    static void NotaGravada(const QString& num, const QString& status) {
        // The rows go straight into the tables and no closing code of the application runs. A
        // closed invoice made here therefore leaves product 40 with stock 0 and cost 1000 as SetUp
        // wrote them, although its item says 10 units at 150.
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, CodCondPag, TipoNF, Modelo, TotalItens, TotalNota,"
                   " CodNat, Status, Tipo) values (1, ?, '1', '2026-12-01', '2026-12-02', 3, 0, 0, 1500, 1500, 1, ?, 0)",
                   {num, status});
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerDesc, AltPreCusto, AltEstoque,"
                   " CodNat, TotalMerc, TotalItem) values (1, ?, 1, 40, 10, 1, 150, 0, 'D', 'S', 1, 1500, 1500)",
                   {num});
        // With a status other than "S" the invoice ends here, with its header and one item. The
        // payable, its instalments and the entry summary exist for closed invoices alone, so a
        // test of the summary or of the change of a closed invoice has to pass "S".
        if (status != "S") return;
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (1, ?, '2026-12-01', 1500)", {num});
        // For invoice 4004 this gives 4004/A due on 2026-12-31 and 4004/B due on 2027-01-30, 750
        // each, which add up to the 1500 of the payable. The letter is 'A' + k - 1, so k has to
        // start at 1.
        for (int k = 1; k <= 2; ++k)
            ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, DataVenc, ValPrest, ValPagto) values (1, ?, ?, ?, ?, 750, 0)",
                       {num, k, num + "/" + QChar('A' + k - 1), QDate(2026, 12, 1).addDays(30 * k)});
        // The summary row is numbered 3 on purpose of the checks, while the invoice's item is
        // number 1. NotaFechadaComNovoNumero expects 4010:1 afterwards, which a plain change of
        // the invoice number in this row would not give.
        ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (1, ?, 3, 40, 10, 150)", {num});
    }
    // Keys go to the window that has the focus, so the tests call this before each shortcut of the
    // invoice window. The wait is needed because the window system activates a window some time
    // after it is asked. A failure is recorded but does not stop the caller.
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    // Opens the entries window from the menu, presses Ctrl+A and types supplier 1 and the number,
    // each with Enter. The supplier is fixed, so it finds invoices of supplier 1 alone. It returns
    // a value, so ASSERT macros cannot be used in it: it gives nullptr when the window or the
    // focus does not come, and the caller has to check that. A pointer does not prove that the
    // invoice was loaded, which is why tests look at Modo or at lblStatus next.
    TfrmNotaFiscal* CarregaParaAlterar(const QString& num) {
        EXPECT_TRUE(AbrePorTeclas("mamEntradas")) << "mamEntradas";
        auto* j = EsperaJanela<TfrmNotaFiscal>();
        if (!j) return nullptr;
        Ativa(j);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        // The code field must have the focus before the first digit, or the digits would be typed
        // into whatever control had it before Ctrl+A took effect.
        if (!EsperaFoco("mseCodFor")) return nullptr;
        Digita("1");
        Tecla(Qt::Key_Return);
        Digita(num);
        Tecla(Qt::Key_Return);
        return j;
    }
};

TEST_F(AposFechamentoJanelaDb, PedidoDeCompraPorF2) {
    NotaGravada("2002", "N");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodVen) values (31, Current_Timestamp, 4)");
    // Order 35 has no buyer, so its row in the list reads "35/", while order 31 reads "31/CARLOS".
    // Both begin with 3, which is what makes the field open a list and not take an order at once.
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (35, Current_Timestamp)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (31, 41, 4, 1250.5)");
    // Product -1 stands for a line whose product is not registered. It has only a description,
    // NOVO, and the import is expected to name it in a message and leave it out.
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus, DescPro) values (31, -1, 1, 9, 'NOVO')");
    TfrmNotaFiscal* j = CarregaParaAlterar("2002");
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(j->Modo, "A");
    bool visto = false;
    roteiro.Quando<TfrmImportaPedCompra>([&](TfrmImportaPedCompra* d) {
        visto = true;
        EXPECT_EQ(d->windowTitle(), "Importação de Pedido de Compra");
        SalvaTela(d, "notas47/importa_pedido.png");
        // "3" lists the orders beginning with it, newest first; the second is chosen.
        QStringList vistos, titulos;
        // The list opens from inside the order dialog, so it needs a script of its own while the
        // outer handler is still running. Its handler holds references to the local lists vistos
        // and titulos, so the wait further down must see it concluded before these go out of
        // scope.
        TRoteiro lista;
        lista.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            auto* m = l->dbgrList()->model();
            for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
            // Column 0 is the order's code and column 3 the buyer, in the order of the titles
            // checked below. The model is read before any key is pressed, because the list is
            // closed by the final Enter.
            for (int r = 0; r < m->rowCount(); ++r) vistos << m->data(m->index(r, 0)).toString() + "/" + m->data(m->index(r, 3)).toString();
            // The list opens on its search field; Down goes into the rows, Down again to the second.
            EXPECT_TRUE(EsperaFoco("edLookUp")) << NomeFoco().toStdString();
            Tecla(Qt::Key_Down);
            EXPECT_TRUE(EsperaFoco("dbgrList")) << NomeFoco().toStdString();
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        }, "pedidos");
        Digita("3");
        Tecla(Qt::Key_Return);
        // Waiting for the script alone would not do: the list may still be closing when its
        // handler ends, and the next keys would go to it. The order dialog has to be the active
        // modal window again.
        EXPECT_TRUE(Espera([&] { return lista.Concluido() && QApplication::activeModalWidget() == d; })) << lista.Pendentes().toStdString();
        EXPECT_EQ(titulos, QStringList({"Cód.Pedido", "Data", "Observação", "Comprador"}));
        EXPECT_EQ(vistos, QStringList({"35/", "31/CARLOS"}));
        // The dialog is activated again at each turn of the wait, since closing the list need not
        // give it back the keyboard, and the Alt+C that follows needs it.
        EXPECT_TRUE(Espera([&] {
            if (!d->isActiveWindow()) d->activateWindow();
            return Controle<QLabel>(d, "lblComprador")->text() == "Comprador: CARLOS";
        }));
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleCodPed")->text(), "31");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Ativa(j);
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(visto);
    EXPECT_EQ(dialogos.Textos(), QStringList({"Itens do pedido não importados:\r\n - NOVO (produto não cadastrado)"}));
    // 4 x 1.250,50 = 5.002,00, the registered line alone. Neither the 9 of the line NOVO nor the
    // 1.500,00 of the item the invoice already had is in this value.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtValorItens")->text(), "5.002,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodPedCompra")->text(), "31");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNomeVen")->text(), "CARLOS");
    // The invoice's grid (the closing view has one of the same name).
    QTableWidgetItem* importado = Controle<QTableWidget>(Controle<QWidget>(j, "pagGrade"), "stgItens")->item(1, 1);
    // Row 1 is the second line, below the item written by NotaGravada. QTableWidget gives a null
    // pointer for a cell without an item, so the check has to come before the text is read.
    ASSERT_NE(importado, nullptr) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(importado->text(), "41");
    EXPECT_EQ(ValorSQL("Select CodPedCompra from NF Where NumNF = '2002'").toInt(), 31);

    // The same order again, and another workstation closing the invoice before the next one.
    dialogos.Mensagens.clear();
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (32, Current_Timestamp)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (32, 40, 1, 1)");
    // The update needs a connection of its own, as it plays a session other than the window's. The
    // window loaded the invoice with status N and is not told of the change, so the refusal can
    // come only from what it reads when the next order is imported.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Update NF set Status = 'S' Where NumNF = '2002'", {}, outra);
    TRoteiro r2;
    r2.Quando<TfrmImportaPedCompra>([&](TfrmImportaPedCompra*) {
        Digita("32");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    // The refusal may leave the import dialog open. This step waits for the message and then
    // presses Esc if the dialog is still there; otherwise the wait below, which also asks for no
    // modal window, would run out.
    r2.Quando([&] { return dialogos.Mensagens.size() >= 1; }, [] {
        if (TRoteiro::Modal<TfrmImportaPedCompra>()) Tecla(Qt::Key_Escape);
    }, "recusa");
    Ativa(j);
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return r2.Concluido() && QApplication::activeModalWidget() == nullptr; })) << r2.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({kMsgNotaJaFechada}));
    // Still the item from NotaGravada and the one from order 31. The line of order 32 was not
    // written, although its product 40 is registered.
    EXPECT_EQ(ValorSQL("Select Count(*) from ItemNF Where NumNF = '2002'").toInt(), 2);
}

TEST_F(AposFechamentoJanelaDb, ImpressaoPorF7) {
    NotaGravada("4004", "S");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    QString pagina;
    roteiro.Quando<TfrmVisualizacao>([&](TfrmVisualizacao* v) {
        // The text is taken while the preview exists, before Esc closes it, and is compared after
        // the script has ended.
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "notas47/impressao_nota.png");
        Tecla(Qt::Key_Escape);
    });
    Ativa(j);
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(pagina.contains("IMPRESSAO DA NOTA FISCAL"));
    EXPECT_TRUE(pagina.contains("DISTRIBUIDORA PAULISTA"));
    // The print shows the total without the thousands point that the screen uses, and the blanks
    // before it belong to the check: they show that the number stands to the right of its column.
    EXPECT_TRUE(pagina.contains("   1500,00")) << pagina.toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join('|').toStdString();
}

TEST_F(AposFechamentoJanelaDb, NotaFechadaComNovoNumero) {
    NotaGravada("4004", "S");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "FECHADA");
    // The answer is queued before the window opens, because the question is asked while the
    // script's handler is driving the modal dialog.
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAlteraNfFechada>([&](TfrmAlteraNfFechada* d) {
        EXPECT_EQ(d->windowTitle(), "Alteração de Nota Fiscal");
        SalvaTela(d, "notas47/altera_nf_fechada.png");
        EXPECT_LE(d->frameGeometry().width(), 1366);
        EXPECT_EQ(NomeFoco(), "mseCodFor");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseNumNF");
        // What the field holds selected by keys, then typed over.
        Tecla(Qt::Key_End);
        Tecla(Qt::Key_Home, Qt::ShiftModifier);
        Digita("4010");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseSerie");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseDtEmissao");
        Tecla(Qt::Key_Return);
        // The focus is checked at each Enter, since the text typed next names no field. Here the
        // check is an ASSERT: if the walk went wrong, the date would be typed elsewhere. It leaves
        // the lambda only, and the test goes on to the wait below.
        ASSERT_EQ(NomeFoco(), "mseDtEntrada");
        Tecla(Qt::Key_End);
        Tecla(Qt::Key_Home, Qt::ShiftModifier);
        Digita("05122026");   // the entry date typed as digits
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Ativa(j);
    Tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja realmente alterar a Nota Fiscal?"})) << dialogos.Textos().join('|').toStdString();
    // List joins the numbers of all invoices, so the single value 4010 shows both that the new
    // number was written and that no row under 4004 was left beside it.
    EXPECT_EQ(ValorSQL("Select List(NumNF) from NF").toString(), "4010");
    EXPECT_EQ(ValorSQL("Select DtEntrada from NF").toDate(), QDate(2026, 12, 5));
    EXPECT_EQ(ValorSQL("Select List(Duplicata) from (Select * from CtItPag Order by NPrest)").toString(), "4010/A,4010/B");
    EXPECT_EQ(ValorSQL("Select List(NumNF || ':' || NumItem) from ResumoEntrada").toString(), "4010:1");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNumNF")->text(), "4010");
    EXPECT_EQ(ValorSQL("Select Count(*) from Auditoria Where Modulo = 'ALTERACAO DE NF FECHADA'").toInt(), 1);
}

// The change window's look-ups as the clerk uses them: the supplier's invoices listed by a double
// click on the number, the supplier by his trade name, the condition, the carrier and the fiscal
// operation by the beginning of their names; the change then moves the invoice to them.
TEST_F(AposFechamentoJanelaDb, NotaFechadaPelasListas) {
    NotaGravada("4004", "S");
    // An open invoice of the same supplier: the list opened from the number field has to show it
    // next to the closed one, and the change must leave it alone.
    NotaGravada("4005", "N");
    ExecutaSQL("Insert into Cidades (CodCidade, DescCidade) values (9, 'PASSO FUNDO')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor, EndFor, CodCidade) values (2, 'AUTO PECAS LTDA', 'NORTE PECAS',"
               " 'RUA UM', 9)");
    ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (5, 'A VISTA', 'N', 'E')");
    ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (5, 1, 10)");
    // This name also begins with "A VI", but its Aplicacao is S where condition 5 has E. The test
    // expects the field to take 5 straight away, so the purchase window has to pass over this one.
    ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (6, 'A VISTA VENDAS', 'N', 'S')");
    ExecutaSQL("Insert into Transportadoras (CodTrans, NomeTrans) values (7, 'RAPIDO SUL')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 2102, 'DEVOLUCAO FORA DO ESTADO', 'N')");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "FECHADA");
    QStringList notas, fornecedor;
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAlteraNfFechada>([&](TfrmAlteraNfFechada* d) {
        // Brings the change window back in front after a list has closed and tells whether it
        // came. It asks for both the active window and the active modal one, as the next keys need
        // the first and the list may still be the second.
        auto volta = [d] {
            return Espera([d] {
                if (!d->isActiveWindow()) d->activateWindow();
                return d->isActiveWindow() && QApplication::activeModalWidget() == d;
            });
        };
        TRoteiro lista;
        lista.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            auto* m = l->dbgrList()->model();
            for (int r = 0; r < m->rowCount(); ++r) notas << m->data(m->index(r, 0)).toString();
            SalvaTela(l, "notas47/altera_nf_notas.png");
            // The list opens on its search field; Down goes into the rows.
            EXPECT_TRUE(EsperaFoco("edLookUp")) << NomeFoco().toStdString();
            Tecla(Qt::Key_Down);
            EXPECT_TRUE(EsperaFoco("dbgrList")) << NomeFoco().toStdString();
            Tecla(Qt::Key_Return);
        }, "notas do fornecedor");
        auto* num = Controle<QLineEdit>(d, "mseNumNF");
        // The number is emptied first, so that the double click lists all of the supplier's
        // invoices and not those matching 4004. Enter on the first row then puts 4004 back.
        EXPECT_TRUE(DigitaNoCampo(num, ""));
        QTest::mouseDClick(num, Qt::LeftButton);
        EXPECT_TRUE(Espera([&] { return lista.Concluido(); })) << lista.Pendentes().toStdString();
        EXPECT_TRUE(volta());
        EXPECT_EQ(notas, QStringList({"4004", "4005"}));
        EXPECT_EQ(num->text(), "4004");

        TRoteiro lista2;
        lista2.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            auto* m = l->dbgrList()->model();
            for (int c = 0; c < m->columnCount(); ++c) fornecedor << m->data(m->index(0, c)).toString();
            Tecla(Qt::Key_Escape);
        }, "fornecedores");
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(d, "dbleNomeFor"), ""));
        // An empty name lists every supplier, with the address; Esc leaves the field as it was.
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(Espera([&] { return lista2.Concluido(); })) << lista2.Pendentes().toStdString();
        EXPECT_TRUE(volta());
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(d, "dbleNomeFor"), "NORTE"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "mseCodFor")->text(), "2");
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeFor")->text(), "AUTO PECAS LTDA");
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(d, "dbleDesCondPag"), "A VI"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "mseCodCondPag")->text(), "5");
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(d, "dbleNomeTrans"), "RAP"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "mseCodTrans")->text(), "7");
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(d, "dbleDesNat"), "DEVOL"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "mseCodFiscal")->text(), "2102");
        EXPECT_EQ(Controle<QLineEdit>(d, "edtCodNat")->text(), "2");
        SalvaTela(d, "notas47/altera_nf_listas.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Ativa(j);
    Tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    // The columns were collected inside the list's handler and are checked here. The size comes
    // first because the city is read from index 7, so at least eight columns are needed.
    ASSERT_GE(fornecedor.size(), 8);
    EXPECT_EQ(fornecedor.mid(0, 4), QStringList({"2", "AUTO PECAS LTDA", "NORTE PECAS", "RUA UM"}));
    EXPECT_EQ(fornecedor.value(7), "PASSO FUNDO");
    EXPECT_EQ(ValorSQL("Select CodFor || '/' || NumNF || ' c' || CodCondPag || ' t' || CodTrans || ' n' || CodNat from NF"
                       " Where Status = 'S'").toString(),
              "2/4004 c5 t7 n2");
    // The new condition has one instalment of 10 days: 2026-12-01 plus 10 is 2026-12-11, for the
    // whole 1500.00. The two instalments of 750 are replaced, and a single one carries the invoice
    // number without a letter.
    EXPECT_EQ(ValorSQL("Select List(CodFor || '/' || Duplicata || ' ' || DataVenc || ' ' || Cast(ValPrest as Numeric(9,2))) from CtItPag")
                  .toString(),
              "2/4004 2026-12-11 1500.00");
    EXPECT_EQ(ValorSQL("Select List(CodFor || '/' || NumNF) from ResumoEntrada").toString(), "2/4004");
}

// A second workstation changes the invoice while the change window is open: nothing of this one is
// written, and the message says why.
TEST_F(AposFechamentoJanelaDb, OutraEstacaoAlteraComAJanelaAberta) {
    NotaGravada("4004", "S");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAlteraNfFechada>([&](TfrmAlteraNfFechada* d) {
        // Run inside the handler, so it falls after the window was opened on the invoice and
        // before Alt+C. Made earlier, the change would simply be part of what the window loaded.
        // No Where is needed with a single invoice in the table.
        ExecutaSQL("Update NF set DtEntrada = '2026-12-09'", {}, outra);
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(d, "mseSerie"), "2"));
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    roteiro.Quando([&] { return !dialogos.Mensagens.empty(); }, [] {
        if (TRoteiro::Modal<TfrmAlteraNfFechada>()) Tecla(Qt::Key_Escape);
    }, "recusa");
    Ativa(j);
    Tecla(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({kMsgErroAlteracaoNF + kMsgNfFechadaAlteradaOutro}));
    // The series typed in the window was 2, and the table still has 1, so the confirmed change was
    // given up before this field was written.
    EXPECT_EQ(ValorSQL("Select Serie from NF").toString(), "1");
}

TEST_F(AposFechamentoJanelaDb, AtualizarPVComADataDigitada) {
    NotaGravada("4004", "S");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (50, 7, '2026-12-03')");
    // The cost of 100 differs from the product's 1000 and from the invoice's 150, so the value
    // found afterwards tells where it came from.
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PreCus) values (50, 40, 1, 300, 100)");
    TfrmNotaFiscal* j = CarregaParaAlterar("4004");
    ASSERT_NE(j, nullptr);
    auto* b = Controle<QPushButton>(j, "btnAtualizarPV");
    ASSERT_TRUE(b->isVisible());
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* f) {
        EXPECT_EQ(f->windowTitle(), "Atualização preço custo PV");
        // The digits are day, month and year: 1 December 2026, two days before the sales order of
        // 3 December.
        Digita("01122026");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    // The tool bar's "Atualizar PV" has no key: clicked.
    ASSERT_TRUE(ClicaBotao(j, "btnAtualizarPV"));
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({"Itens de PV atualizados com sucesso\r\n1 itens de PV atualizados"}));
    // The sales order takes the 150 paid on the invoice, not the 1000 in the product's own record.
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreCus from PedidosItens").toDouble(), 150);
    EXPECT_FALSE(b->isEnabled());
}

TEST_F(AposFechamentoJanelaDb, ResumoDeEntradaPeloMenu) {
    NotaGravada("4004", "S");
    ASSERT_TRUE(AbrePorTeclas("mamRelResEntrada"));
    auto* f = EsperaJanela<TfrmRelResEntrada>();
    ASSERT_NE(f, nullptr);
    SalvaTela(f, "notas47/resumo_entrada.png");
    QString pagina;
    roteiro.Quando<TfrmVisualizacao>([&](TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "notas47/resumo_entrada_visualizacao.png");
        Tecla(Qt::Key_Escape);
    });
    // No filter is filled in, so the window asks before it fetches all records. The yes has to be
    // queued before Alt+I, which raises the question.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Nenhum parâmetro informado! Deseja buscar todos os registros?"}));
    EXPECT_TRUE(pagina.contains("RELATORIO RESUMO DE ENTRADA DE NF"));
    EXPECT_TRUE(pagina.contains("Fornecedor: 1 - DISTRIBUIDORA PAULISTA CNPJ:"));
}

// The entry summary's look-ups: the supplier by the beginning of his trade name, and the number
// chosen from his invoices beginning with the digits typed.
TEST_F(AposFechamentoJanelaDb, ResumoDeEntradaPorFantasiaENumero) {
    NotaGravada("4004", "S");
    NotaGravada("4010", "S");
    // Both names of the supplier contain PAULISTA, but only the trade name begins with it. Finding
    // him by this word therefore shows that the beginning of the trade name is what is compared.
    ExecutaSQL("Update Fornecedores set NomeFantFor = 'PAULISTA PECAS'");
    ASSERT_TRUE(AbrePorTeclas("mamRelResEntrada"));
    auto* f = EsperaJanela<TfrmRelResEntrada>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(TabAte("dbleNomeFor"));
    Digita("PAULISTA");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(f, "mseCodFor")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeFor")->text(), "DISTRIBUIDORA PAULISTA");
    QStringList notas;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        auto* m = l->dbgrList()->model();
        for (int r = 0; r < m->rowCount(); ++r) notas << m->data(m->index(r, 0)).toString() + "/" + m->data(m->index(r, 2)).toString();
        EXPECT_TRUE(EsperaFoco("edLookUp")) << NomeFoco().toStdString();
        Tecla(Qt::Key_Down);
        EXPECT_TRUE(EsperaFoco("dbgrList")) << NomeFoco().toStdString();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    }, "notas");
    ASSERT_TRUE(TabAte("mseNumNF"));
    Digita("40");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(notas, QStringList({"4004/PAULISTA PECAS", "4010/PAULISTA PECAS"}));
    EXPECT_EQ(Controle<QLineEdit>(f, "mseNumNF")->text(), "4010");
    ASSERT_TRUE(Espera([&] {
        if (!f->isActiveWindow()) f->activateWindow();
        return f->isActiveWindow();
    }));
    QString pagina;
    roteiro.Quando<TfrmVisualizacao>([&](TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(pagina.contains("Nota Fiscal: 4010")) << pagina.toStdString();
    // Invoice 4004 is closed and has a summary row too, so its absence shows that the chosen
    // number limits the report. With filters filled in, no question is expected either.
    EXPECT_FALSE(pagina.contains("4004"));
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join('|').toStdString();
}

}  // namespace
