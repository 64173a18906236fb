// The delivery order of a shop without the order flow, kept from the keyboard, opened from
// "Movimentações" › "Ordem de Entrega".
#include "logistics/OrdemEntrega.h"
#include "logistics/windows/untInsereKm.h"
#include "logistics/windows/untInsereRota.h"
#include "logistics/windows/untOrdemEntrega.h"
#include "logistics/windows/untPesquisaEntrega.h"
#include "logistics/windows/untRelEntregas.h"
#include "platform/ImpressoraTexto.h"
#include "sales/TerminalTeste.h"
#include "logistics/windows/EscolhaNaLista.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Drives the delivery order windows through real key presses against a test database and checks
// both the screen and the rows written. The fixture seeds one customer, one delivery man and one
// sales order, and each test adds the orders it needs before opening the window from the menu.
// Dialogs are answered by steps queued in roteiro and by replies in dialogos.Respostas, so both
// must be set before the key that triggers them. Printed documents arrive in visto through a
// viewer installed for the length of a test. Checks that follow a dialog first wait in Livre until
// the window has the keyboard again.
class OrdemEntregaJanelaDb : public JanelaPrincipalDb {
protected:
    // Builds the common data on top of the base window fixture; the order matters, because later
    // rows refer to the customer, the product and the delivery man by number.
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this test the inserts below would still run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();   // TemEntrSep 'N'
        // An Update of a missing row changes nothing, so customer 10 must already exist here; this
        // street is what the stops dialog is later expected to fill in.
        ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', BairroCli = 'CAMBUI' Where CodCli = 10");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
        // The freight counts in the value of the delivery: with the item below, 2 x 1250.45 + 10
        // gives the 2510.90 that the tests look for.
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, ValFrete) "
                   "values (1001, 1, 10, 1, 1, Current_Date, 'N', 10)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1001, 1, 2, 1250.45)");
        // The viewer keeps the document instead of showing it. The lambda holds this, so it must
        // not outlive the fixture.
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        // Removed before the base teardown, since the installed lambda points to this fixture and
        // would dangle once the test object is destroyed.
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    // Waits until every queued dialog step has run, no modal dialog is left and f is the active
    // window. Returns false if that does not happen in time, and callers then print the pending
    // steps and the messages.
    bool Livre(QWidget* f) {
        return Espera([&] {
            // Activation is tried only after the dialogs are gone, as a modal dialog still open
            // would keep the window from taking the keyboard.
            if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
            if (!f->isActiveWindow()) f->activateWindow();
            return f->isActiveWindow();
        });
    }
    // Joins the texts shown so far into one line, used to explain a failed check.
    QString Mensagens() const { return dialogos.Textos().join("|"); }
    // Null until something is printed, which is how the tests detect that a document came out.
    std::shared_ptr<orv::TDocumentoTexto> visto;
};

// A new order by keys: delivery man, departure, a stop carrying a sales order (F6), the release
// time, the route sheet (F4) and the closing (F8).
TEST_F(OrdemEntregaJanelaDb, NovaOrdemAteOFechamento) {
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    // Fatal on purpose: the lines below dereference the window.
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Ordem de Entrega");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodEntr")) << NomeFoco().toStdString();
    // With no order in the table yet, including proposes number 1.
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEntrega")->text(), "1");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleEntregador")->text(), "JOSE CARLOS");
    ASSERT_TRUE(EsperaFoco("edtKmSaida")) << NomeFoco().toStdString();
    Digita("45230");
    // Three Enters walk from the departure reading, over the fields between, to the observation.
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtObservacao")) << NomeFoco().toStdString();
    Digita("portão azul");

    // Queued before F6, because a modal dialog can hold the key press until it closes, and nothing
    // after F6 would run to answer it.
    roteiro.Quando<TfrmInsereRota>([&](TfrmInsereRota* d) {
        EXPECT_EQ(d->windowTitle(), "Inserir Rotas de destino");
        EXPECT_EQ(NomeFoco(), "edtCodCli");
        Digita("10");
        Tecla(Qt::Key_Return);
        // The address was not typed: it comes from the record of customer 10 as the fixture set
        // it.
        EXPECT_EQ(d->findChild<QLineEdit*>("edtEndereco")->text(), "RUA DAS FLORES");
        EXPECT_EQ(NomeFoco(), "edtPedido");
        Digita("1001");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "btnConfirmar");
        SalvaTela(d, "logistica/insere_rota.png");
        Tecla(Qt::Key_O, Qt::AltModifier);
        // EXPECT and not ASSERT, since a fatal check would leave the lambda before Esc and the
        // dialog would stay open.
        EXPECT_TRUE(Espera([&] { return d->findChild<QTableWidget*>("grdItens")->rowCount() == 1; })) << Mensagens().toStdString();
        Tecla(Qt::Key_Escape);
    }, "inserir rota");
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    // The order is already in the database though Confirmar was not pressed in the main window.
    // The observation was typed in lower case and is stored in capitals, accent included; the
    // status is A, open.
    EXPECT_EQ(ValorSQL("Select CodEntr || '|' || Observacao || '|' || Status From OrdemEntrega").toString(),
              QStringLiteral("1|PORTÃO AZUL|A"));
    EXPECT_EQ(ValorSQL("Select KmSaida From OrdemEntrega").toDouble(), 45230);
    // 2 x 1250.45 of goods plus 10 of freight, so the stop carries the whole value of the sales
    // order.
    EXPECT_EQ(ValorSQL("Select Valor From ItemOrdemEntrega Where CodPed = 1001").toDouble(), 2510.9);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 1);

    // Printing wants the release time first.
    Tecla(Qt::Key_F4);
    // The refusal is a message, and no document reaches the viewer at this point.
    EXPECT_TRUE(dialogos.Textos().contains("Você não marcou a hora de liberação do entregador!")) << Mensagens().toStdString();
    QTest::mouseClick(Controle<QPushButton>(j, "btnHoraLiberacao"), Qt::LeftButton);
    // The colon belongs to the time mask and can be there with no time filled in, so it is taken
    // out before testing for emptiness.
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseHoraLiberacao")->text().remove(':').trimmed().isEmpty());
    // The button writes the release time at once, without waiting for a confirmation.
    EXPECT_FALSE(ValorSQL("Select DataLiberacao From OrdemEntrega").isNull());
    SalvaTela(j, "logistica/ordem_entrega.png");
    // After the mouse click the focus is put back in a field, so that F4 is again sent from the
    // keyboard as a user would.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtObservacao")));
    ASSERT_TRUE(EsperaFoco("edtObservacao"));
    Tecla(Qt::Key_F4);
    // Waits for the viewer and stops if nothing arrives, because the next line reads the document.
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << Mensagens().toStdString();
    // Lines count from zero, so this is the thirteenth line of the first page, where the
    // customer's code and name open the stop.
    EXPECT_TRUE(visto->LinhasPagina(0).value(12).startsWith("10 - OFICINA DO ZE")) << visto->TextoPagina(0).toStdString();

    // The yes is queued first, as F8 asks its question before closing the order.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Entrega finalizada!"); })) << Mensagens().toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja finalizar a entrega?"));
    EXPECT_EQ(ValorSQL("Select Status From OrdemEntrega").toString(), "F");
    // Closing leaves the window in mode A with the number empty, ready for another order, although
    // it was started with Ctrl+I.
    EXPECT_EQ(j->Modo, "A");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtEntrega")->text().isEmpty());
}

// Another workstation closes the order after this one loaded it: F8 and Confirmar say so and
// write nothing; F2 finds an order by its sales order.
TEST_F(OrdemEntregaJanelaDb, OrdemFechadaPorOutraEstacao) {
    // Order 4 starts open and already released, with one stop and one carried sales order, so that
    // closing it could go ahead if no other station had interfered.
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, DataLiberacao, Status, Observacao) "
               "values (4, 1, Current_Timestamp, Current_Timestamp, 'A', 'PRIMEIRA')");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (4, 1, 10, 'OFICINA DO ZE', 'RUA DAS FLORES')");
    ExecutaSQL("Insert into ItemOrdemEntrega (CodOrdemEntr, CodItem, CodPed, Valor) values (4, 1, 1001, 2510.9)");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtEntrega"));
    // 1001 is the number of the sales order, typed in the field of the delivery order. F2 reads it
    // that way and finds order 4 through the item that carries it.
    Digita("1001");
    Tecla(Qt::Key_F2);
    // Fatal, because the rest of the test means nothing unless order 4 is loaded.
    ASSERT_EQ(Controle<QLineEdit>(j, "dbleEntregador")->text(), "JOSE CARLOS") << Mensagens().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEntrega")->text(), "4");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 1);

    // A second connection plays the other workstation: the window keeps showing order 4 as it was
    // when loaded.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The empty braces are the parameter list, needed to reach the third argument, the connection.
    ExecutaSQL("Update OrdemEntrega Set Status = 'F', DataFechada = Current_Timestamp Where CodOrdemEntr = 4", {}, outra);
    // The user says yes, so what stops the closing is the changed order and not a refused
    // question.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    // Built from the program's own constant with the order number put in, so the test follows the
    // wording if it changes.
    const QString msg = orv::logistica::kMsgOrdemAlterada.arg(4);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(msg); })) << Mensagens().toStdString();
    // Changes the observation on screen, giving Confirmar something it would write if the order
    // were still open.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtObservacao"), " X"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The count must reach two, one from F8 and one from Confirmar; a mere contains would already
    // be true from the first.
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().count(msg) == 2; })) << Mensagens().toStdString();
    // The typed X did not reach the table.
    EXPECT_EQ(ValorSQL("Select Observacao From OrdemEntrega").toString(), "PRIMEIRA");
}

// Enter in the number lists the orders, highest first; with the delivery man typed beside it only
// his. The arrows choose one and it is loaded. A number nobody has says so and keeps the focus.
TEST_F(OrdemEntregaJanelaDb, NumeroListaAsOrdensDoEntregador) {
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'MARIO', 'S')");
    // Orders 4 and 6 belong to delivery man 1 and order 5 to man 2. All three share one issue
    // date, so the order of the list can come only from the number. The first element is spelled
    // as a tuple for the compiler to deduce the type of the others.
    for (const auto& [cod, entr, status] : {std::tuple{4, 1, "F"}, {5, 2, "A"}, {6, 1, "A"}})
        ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status) values (?, ?, '2026-12-10 08:30:00', ?)",
                   {cod, entr, status});
    // Only order 4 gets a stop, so one row in the route grid later confirms which order was
    // loaded.
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (4, 1, 10, 'OFICINA DO ZE', 'RUA DAS FLORES')");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtEntrega"));
    Digita("99");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.Textos().contains("Não há um registro de entrega para esse código!")) << Mensagens().toStdString();
    EXPECT_TRUE(EsperaFoco("edtEntrega")) << NomeFoco().toStdString();
    // One Backspace for each digit of 99; the number must be empty for Enter to list the orders.
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Backspace);
    ASSERT_TRUE(TabAte("edtCodEntr"));
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleEntregador")->text(), "JOSE CARLOS");
    ASSERT_TRUE(TabAte("edtEntrega"));
    QStringList vistas;
    // Queued before the Enter that opens the list. The second row is chosen, and vistas receives
    // the title followed by the first column of the rows.
    EscolheNaLista(roteiro, 1, 0, &vistas);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    // Order 5 is missing because it belongs to the other delivery man.
    EXPECT_EQ(vistas, QStringList({"Ordens de entrega", "6", "4"}));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEntrega")->text(), "4");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 1);
    // Order 4 was inserted with status F and no closing date, and the closed label is expected all
    // the same.
    EXPECT_TRUE(Controle<QLabel>(j, "lblDataFechada")->isVisible());
}

// The stops dialog's pick lists: with the customer typed, F4 on the empty "Pedido" lists his orders,
// newest first, with their values; the arrows choose one, which fills the stop. The same for the
// supplier's purchase orders (Enter), and the state by the beginning of its name; an unknown state
// code says so and keeps the focus. What was chosen is what the stops and carried orders keep.
TEST_F(OrdemEntregaJanelaDb, ParadasComPedidosOrdensEEstadosDasListas) {
    // A newer order of the same customer, without freight: 1 x 100 gives the 100,00 expected in
    // the list. Order 1003 below belongs to customer 11 and must not be offered.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado) values (1002, 1, 10, 1, 1, Current_Date, 'N')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1002, 1, 1, 100)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado) values (1003, 1, 11, 1, 1, Current_Date, 'N')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EndFor, NumEndFor, CodUF) values (5, 'DISTRIBUIDORA SUL', 'AV BRASIL', '900', 'SP')");
    // Two purchase orders of supplier 5, each worth 4 x 250.25 = 1001.00.
    for (int cod : {70, 71}) {
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor) values (?, Current_Timestamp, 'S', 5)", {cod});
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, PreCus) values (?, 1, 4, 250.25)", {cod});
    }
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodEntr"));
    Digita("1");
    Tecla(Qt::Key_Return);
    // Deviations met inside the dialog are collected here and checked after it closes, so one
    // wrong step is reported with its context while the script goes on.
    QStringList desvios, pedidos, valores, ordens, estados;
    roteiro.Quando<TfrmInsereRota>([&](TfrmInsereRota* d) {
        const auto texto = [d](const char* nome) { return d->findChild<QLineEdit*>(nome)->text(); };
        Digita("10");
        Tecla(Qt::Key_Return);
        if (NomeFoco() != "edtPedido") desvios << "depois do cliente: " + NomeFoco();
        // This step reads the value column and leaves the list open; the step queued next by
        // EscolheNaLista is the one that chooses a row and closes it.
        roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            auto* m = l->dbgrList()->model();
            for (int r = 0; r < m->rowCount(); ++r) valores << m->data(m->index(r, 3)).toString();
        }, "valores");
        EscolheNaLista(roteiro, 1, 0, &pedidos);
        Tecla(Qt::Key_F4);
        // Choosing 1001 fills the order and the customer's address and moves the focus on to the
        // confirm button.
        if (texto("edtPedido") != "1001" || texto("edtEndereco") != "RUA DAS FLORES" || !EsperaFoco("btnConfirmar"))
            desvios << "pedido " + texto("edtPedido") + " foco " + NomeFoco();
        Tecla(Qt::Key_O, Qt::AltModifier);
        if (!Espera([&] { return d->findChild<QTableWidget*>("grdItens")->rowCount() == 1; })) desvios << "item do pedido " + Mensagens();

        Tecla(Qt::Key_F, Qt::AltModifier);
        if (!EsperaFoco("edtCodFor")) desvios << "fornecedores: " + NomeFoco();
        Digita("5");
        Tecla(Qt::Key_Return);
        // The Enter above searched the supplier; the next one, on the empty order field, opens the
        // list this step answers.
        EscolheNaLista(roteiro, 1, 0, &ordens);
        Tecla(Qt::Key_Return);
        // The state was not typed: SP comes from the supplier's record and its name from the table
        // of states.
        if (texto("edtOrdem") != "70" || texto("edtEstado") != "SP" || texto("dbleEstado") != "SAO PAULO" || !EsperaFoco("btnConfirmar"))
            desvios << "ordem " + texto("edtOrdem") + " " + texto("dbleEstado") + " foco " + NomeFoco();
        Tecla(Qt::Key_O, Qt::AltModifier);
        // The grid adds up the items of the earlier stops, hence two rows now.
        if (!Espera([&] { return d->findChild<QTableWidget*>("grdItens")->rowCount() == 2; })) desvios << "item da ordem " + Mensagens();

        Tecla(Qt::Key_N, Qt::AltModifier);
        if (!EsperaFoco("edtNome")) desvios << "não cadastrado: " + NomeFoco();
        Digita("portaria");
        // Without the expected field the following keys would land elsewhere, so the script closes
        // the dialog and gives up.
        if (!TabAte("edtEndereco")) return d->reject();
        Digita("rua b");
        if (!TabAte("edtEstado")) return d->reject();
        Digita("XX");
        Tecla(Qt::Key_Return);
        if (!dialogos.Textos().contains("Estado não encontrado!") || NomeFoco() != "edtEstado")
            desvios << "estado desconhecido: " + Mensagens() + " foco " + NomeFoco();
        // Clears the two letters of XX, so that the search by name starts with no code.
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Backspace);
        if (!TabAte("dbleEstado")) return d->reject();
        Digita("sa");
        // Two states begin with SA, and the second is chosen; here the names are read from column
        // 1, since column 0 holds the code.
        EscolheNaLista(roteiro, 1, 1, &estados);
        Tecla(Qt::Key_F4);
        if (texto("edtEstado") != "SP" || texto("dbleEstado") != "SAO PAULO") desvios << "estado " + texto("edtEstado");
        // The dialog must be active again after its list closes, or the shortcuts below would not
        // reach it.
        if (!Reativa(d)) desvios << "o diálogo não voltou da lista";
        SalvaTela(d, "logistica/insere_rota_listas.png");
        Tecla(Qt::Key_O, Qt::AltModifier);
        // This stop carries no order, so the cleared name is the sign that it was accepted.
        if (!Espera([&] { return texto("edtNome").isEmpty(); })) desvios << "avulso " + Mensagens();
        Tecla(Qt::Key_Escape);
        // A dialog left open would block the window and the rest of the test, so it is closed by
        // force after being reported.
        if (d->isVisible()) {
            desvios << "Esc não fechou o diálogo";
            d->reject();
        }
    }, "inserir rota");
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_TRUE(desvios.isEmpty()) << desvios.join("\n").toStdString();
    EXPECT_EQ(pedidos, QStringList({"Pedidos", "1002", "1001"}));   // customer 11's order not offered
    EXPECT_EQ(valores, QStringList({"100,00", "2510,90"}));
    EXPECT_EQ(ordens, QStringList({"Ordem/Pedido de Compra", "71", "70"}));
    EXPECT_EQ(estados, QStringList({"Estados", "SANTA CATARINA", "SAO PAULO"}));
    // The inner Select fixes the sequence that List joins. Coalesce turns a missing number into 0,
    // because a null would make the whole joined text null, and the Cast gives two decimals. The
    // third stop adds no item.
    EXPECT_EQ(ValorSQL("Select List(Coalesce(CodPed, 0) || '/' || Coalesce(CodOrdem, 0) || '/' || Cast(Valor As Numeric(12, 2)), ' ') "
                       "From (Select * From ItemOrdemEntrega Order By CodItem)")
                  .toString(),
              "1001/0/2510.90 0/70/1001.00");
    // The customer's stop shows no state, so its text ends at the slash; the space after it is the
    // separator of List.
    EXPECT_EQ(ValorSQL("Select List(Nome || '/' || Coalesce(UF, ''), ' ') From (Select * From Rotas Order By CodRota)").toString(),
              "OFICINA DO ZE/ DISTRIBUIDORA SUL/SP PORTARIA/SP");
}

// The readings per stop (F5) of an order changed: one typed, the other kept.
TEST_F(OrdemEntregaJanelaDb, QuilometragemPorParada) {
    // The readings used below, 45250 and 45280, lie between the departure at 45230 and the arrival
    // at 45300.
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status, KmSaida, KmChegada) "
               "values (4, 1, Current_Timestamp, 'A', 45230, 45300)");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (4, 1, 10, 'OFICINA DO ZE', 'RUA DAS FLORES')");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, Nome, Endereco, KM) values (4, 2, 'PORTARIA', 'RUA B', 45280)");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtEntrega"));
    Digita("4");
    // An existing number followed by Enter loads the order directly, without the list that an
    // empty number opens.
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 2) << Mensagens().toStdString();
    roteiro.Quando<TfrmInsereKm>([&](TfrmInsereKm* d) {
        EXPECT_EQ(d->windowTitle(), "Inserir Km de destino");
        auto* g = d->findChild<QTableWidget*>("grdKm");
        // Columns count from zero: the dialog opens on the third one, where the first stop's
        // reading can be typed at once.
        EXPECT_EQ(g->currentColumn(), 2);
        Digita("45250");
        Tecla(Qt::Key_Return);
        SalvaTela(d, "logistica/insere_km.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "quilometragem");
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(ValorSQL("Select KM From Rotas Where CodRota = 1").toDouble(), 45250);
    // The second stop was not touched, and saving the dialog must not blank or replace its
    // reading.
    EXPECT_EQ(ValorSQL("Select KM From Rotas Where CodRota = 2").toDouble(), 45280);
}

// The search dialog (Ctrl+P) lists one row per stop and loads the chosen order.
TEST_F(OrdemEntregaJanelaDb, PesquisaCarregaAOrdem) {
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, Status, Observacao) "
               "values (9, 1, '2026-12-10 18:30:00', 'A', 'ENTREGAR APOS AS 14H')");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (9, 1, 10, 'OFICINA DO ZE', 'RUA DAS FLORES')");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, Nome, Endereco) values (9, 2, 'PORTARIA', 'RUA B')");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmPesquisaEntrega>([&](TfrmPesquisaEntrega* d) {
        EXPECT_EQ(d->windowTitle(), "Pesquisa de Entregas");
        EXPECT_EQ(NomeFoco(), "mseDataIni");
        // Enter leaves the first date before the digits are typed, so they go to the field after
        // it.
        Tecla(Qt::Key_Return);
        Digita("10122026");
        if (!TabAte("edtObservacao")) return d->reject();
        // Lower case and from the middle of the text: "apos" must find ENTREGAR APOS AS 14H.
        Digita("apos");
        Tecla(Qt::Key_F, Qt::AltModifier);
        // Order 9 alone gives two rows, one for each of its stops.
        EXPECT_TRUE(Espera([&] { return d->findChild<QTableWidget*>("grdLista")->rowCount() == 2; })) << Mensagens().toStdString();
        SalvaTela(d, "logistica/pesquisa_entrega.png");
        Tecla(Qt::Key_Return);
    }, "pesquisa");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEntrega")->text(), "9");
    // The chosen order comes in ready to be changed, with both stops in the grid.
    EXPECT_EQ(j->Modo, "A");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 2);
}

// The deliveries report window by keys: a period typed as digits, delivery men checked, printed.
TEST_F(OrdemEntregaJanelaDb, RelatorioDeEntregas) {
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, DataLiberacao, DataFechada, Status) "
               "values (9, 1, '2026-12-10 08:00:00', '2026-12-10 08:10:00', '2026-12-10 18:00:00', 'F')");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (9, 1, 10, 'OFICINA DO ZE', 'RUA DAS FLORES')");
    ExecutaSQL("Insert into ItemOrdemEntrega (CodOrdemEntr, CodItem, CodPed, Valor) values (9, 1, 1001, 2510.9)");
    AbreMenu("mamRelEntregas");
    auto* j = EsperaJanela<TfrmRelEntregas>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Relatório de Entregas");
    ASSERT_TRUE(EsperaFoco("mseEmissaoIni")) << NomeFoco().toStdString();
    // Digits alone, day first: the period runs from 01/12/2026 to 10/12/2026, and order 9, issued
    // at 08:00 on the last day, must be inside it.
    Digita("01122026");
    Tecla(Qt::Key_Return);
    Digita("10122026");
    // Checks all the delivery men with one click instead of one by one.
    QTest::mouseClick(Controle<QPushButton>(j, "btnMarcarTodos"), Qt::LeftButton);
    SalvaTela(j, "logistica/rel_entregas.png");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << Mensagens().toStdString();
    // The text of the document is searched as a whole, so the checks do not depend on page or line
    // positions.
    const QString texto = visto->TextoSimples();
    EXPECT_TRUE(texto.contains("RELATORIO POR ORDEM DE ENTREGAS"));
    EXPECT_TRUE(texto.contains("Entrega: 9    JOSE CARLOS"));
    EXPECT_TRUE(texto.contains("2510,90")) << texto.toStdString();
}

}  // namespace
