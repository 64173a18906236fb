// A delivery run assembled, released and finished in the dispatcher's window, opened from
// "Movimentações" › "Ordem de Entrega".
#include "logistics/Entregas.h"
#include "logistics/FluxoPedido.h"
#include "logistics/windows/untEntregas.h"
#include "sales/TerminalTeste.h"
#include "shell/windows/FormDinamico.h"
#include "logistics/windows/EscolhaNaLista.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QHeaderView>
#include <QTabBar>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Prepares one delivery order, 601, waiting for a run, with a customer address and one delivery
// man. The tests work the window by clicks and keys, with dialog steps queued in the roteiro, and
// check both the grids and the rows written.
class EntregasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // The base SetUp may also stop on a fatal failure, which like a skip ends only that
        // function, so both are tested before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Update Config Set TemEntrSep = 'A'");
        // The row was changed directly by SQL, so the settings object has to read it again to see
        // the new value.
        orv::cdsConfig().Carrega();
        ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', BairroCli = 'CAMBUI', Tel1Cli = '1932324444' "
                   "Where CodCli = 10");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TipoEntrega) "
                   "values (601, 1, 10, 1, 1, Current_Date, 'N', 2450.9, 'E')");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (601, 1, 24, 100)");
        // The inner call runs first: it inserts the history line and its result is what
        // FaseDoPedido receives. The order needs this phase, AR, to be offered for a run.
        orv::logistica::detalhe::FaseDoPedido(orv::logistica::detalhe::InsereLinha(601, "AR", "ANA", QString(), 0, orv::zcnOrvalis()),
                                              orv::zcnOrvalis());
    }
    // Waits until the queued dialog steps are done, no modal dialog is open and the window is
    // active again, asking for activation on each try. Grids and keys are dependable only after
    // that. It gives false on a timeout, and callers then print the steps still pending.
    bool Livre(QWidget* f) const {
        return Espera([&] {
            if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
            if (!f->isActiveWindow()) f->activateWindow();
            return f->isActiveWindow();
        });
    }
    // Reads the phase from the database rather than from a grid, so it shows what was really
    // written.
    static QString Fase(int cod) { return ValorSQL("Select Fase From Pedidos Where CodPed = ?", {cod}).toString(); }
    static void Clica(QWidget* b) { QTest::mouseClick(b, Qt::LeftButton); }
};

TEST_F(EntregasJanelaDb, MontaLiberaEFinalizaRota) {
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Entregas");
    ASSERT_EQ(Controle<QTableWidget>(j, "grdPedidos")->rowCount(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdPedidos")->item(0, 3)->text(), "2.450,90");
    // An order can only be put on an existing run, and there is none yet.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnIncluirPV")->isEnabled());

    // The step is queued before the click, because the click opens a modal dialog and this step is
    // what fills and closes it. The same order holds for each dialog in these tests.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Incluir rota");
        Digita("manhã");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "incluir rota");
    Clica(Controle<QPushButton>(j, "btnIncluirRota"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(ValorSQL("Select Observacao From OrdemEntrega Where CodOrdemEntr = 1").toString(), "MANHÃ");
    EXPECT_TRUE(dialogos.Textos().contains("Rota incluída com sucesso!"));
    ASSERT_EQ(Controle<QTableWidget>(j, "grdRotasA")->rowCount(), 1);

    // The stop comes filled from the customer; confirming puts the order on the run.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Incluir item na rota");
        EXPECT_EQ(d->findChild<QLineEdit*>("edtEndereco")->text(), "RUA DAS FLORES");
        SalvaTela(d, "logistica/parada.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "parada");
    Clica(Controle<QPushButton>(j, "btnIncluirPV"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString();
    // The order has moved from the waiting grid to the items of the run, so one list gains the row
    // the other loses.
    EXPECT_EQ(Fase(601), "IR");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItensA")->rowCount(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItensA")->item(0, 0)->text(), "PV-601");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdPedidos")->rowCount(), 0);
    SalvaTela(j, "logistica/entregas.png");

    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Agendar rota");
        // The code goes straight into the field that has the focus when the dialog opens, and
        // Enter looks up the name.
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeEntr")->text(), "JOSE CARLOS");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "agendar");
    Clica(Controle<QPushButton>(j, "btnIniciarEntrega"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Fase(601), "EE");
    EXPECT_EQ(ValorSQL("Select Status From OrdemEntrega Where CodOrdemEntr = 1").toString(), "R");

    QTabBar* abas = Controle<QTabWidget>(j, "pgcEntregas")->tabBar();
    // A tab has no widget of its own to click, so the click goes to the tab bar at the middle of
    // the second tab's rectangle.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    ASSERT_TRUE(Espera([&] { return Controle<QTableWidget>(j, "grdRotasR")->rowCount() == 1; }));
    // Arrival not above departure is refused and the dialog stays; then it closes the run.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Finalizar entrega ");
        // If the field cannot be reached the dialog is rejected, so the modal loop ends and the
        // test fails on its later checks instead of hanging.
        if (!TabAte("edtKmSaida")) return d->reject();
        Digita("15000");
        Tecla(Qt::Key_Return);
        // 15000,4 against 15000 is still refused, so four tenths of a kilometre do not count as
        // arriving above the departure.
        Digita("15000,4");
        Tecla(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Quilometragem de chegada deve ser maior que quilometragem de saída!"); }));
        EXPECT_TRUE(d->isVisible());
        // The refused number is still in the field, so this goes back to it and enters 15042 in
        // its place.
        if (!orvteste::DigitaNoCampo(d->findChild<QLineEdit*>("edtKmChegada"), "15042")) return d->reject();
        SalvaTela(d, "logistica/finalizar_entrega.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "finalizar");
    Clica(Controle<QPushButton>(j, "btnFinalizarEntrega"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Fase(601), "FN");
    // Seven characters are exactly "F|15042"; the cut drops whatever decimals the database adds to
    // the number.
    EXPECT_EQ(ValorSQL("Select Status || '|' || KmChegada From OrdemEntrega Where CodOrdemEntr = 1").toString().left(7), "F|15042");
    // The order's CodFluxo points at its current history line. The step chose no result for the
    // stop, so ENTREGUE is what the dialog offers by itself.
    EXPECT_EQ(ValorSQL("Select Finalizacao From PedidosFluxo Where CodFluxo = (Select CodFluxo From Pedidos Where CodPed = 601)").toString(),
              "ENTREGUE");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRotasR")->rowCount(), 0);
}

// The delivery man of "Agendar rota" and of the finishing dialog found by part of his name: Tab to
// the name, Enter or F4, the row chosen by the arrows (a single match is taken at once); his code
// comes back and the focus moves on. An unknown code says so and keeps the focus. The run is
// released and closed with the delivery man chosen.
TEST_F(EntregasJanelaDb, EntregadorPeloNomeNaSaidaENaFinalizacao) {
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'JOSUE MOTOS', 'S')");
    ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (3, 'MARIA', 'S')");
    // The run and its stop are made before the window opens, so its first load already shows them.
    // The stop is given the history line the order has at this moment.
    const int rota = orv::logistica::IncluiRota("TARDE");
    orv::logistica::IncluiPVNaRota(rota, {601, "AR", ValorSQL("Select CodFluxo From Pedidos Where CodPed = 601").toInt()},
                                   *orv::logistica::ParadaDoPedido(601), "ANA");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(Controle<QTableWidget>(j, "grdRotasA")->rowCount(), 1);
    // The two rows depend on each other: the first releases the run and the second closes that
    // same run, so they cannot be swapped or run alone. "jos" fits two names and opens the list,
    // where row 1 is JOSUE MOTOS; "jose" fits one.
    const struct {
        const char *dialogo, *botao, *digitado;
        Qt::Key tecla;
        int linha;
        QStringList lista;     // empty: one match, taken without a list
        const char *codigo, *nome, *depois;
    } casos[] = {
        {"Agendar rota", "btnIniciarEntrega", "jos", Qt::Key_F4, 1, {"Entregadores", "JOSE CARLOS", "JOSUE MOTOS"}, "2", "JOSUE MOTOS",
         "btnConfirmar"},
        {"Finalizar entrega ", "btnFinalizarEntrega", "jose", Qt::Key_Return, 0, {}, "1", "JOSE CARLOS", "edtKmChegada"},
    };
    QTabBar* abas = Controle<QTabWidget>(j, "pgcEntregas")->tabBar();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dialogo);
        QStringList desvios, vistas;
        // Both rounds expect the same "not found" message, so one left from the first would make
        // the second pass without being shown.
        dialogos.Mensagens.clear();
        roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
            // Differences are gathered as text and checked after the dialog has closed, so one
            // wrong detail does not leave the modal dialog open.
            if (d->windowTitle() != c.dialogo) desvios << "diálogo " + d->windowTitle();
            if (!TabAte("edtCodEntr")) return d->reject();
            // Selecting everything first makes the typed code replace the one already in the
            // field, if there is one.
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Digita("77");
            Tecla(Qt::Key_Return);
            if (!dialogos.Textos().contains("Entregador não encontrado!") || NomeFoco() != "edtCodEntr")
                desvios << "código desconhecido: " + dialogos.Textos().join("|") + " foco " + NomeFoco();
            if (!TabAte("dbleNomeEntr")) return d->reject();
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Digita(c.digitado);
            // The list is modal as well, so its step has to be queued before the key that opens
            // it. By the time that key returns, the rows seen are in vistas.
            if (!c.lista.isEmpty()) EscolheNaLista(roteiro, c.linha, 1, &vistas);
            Tecla(c.tecla);
            // When a single match is expected both lists are empty; a caption or row here would
            // mean that a list was opened.
            if (vistas != c.lista) desvios << "lista " + vistas.join("|");
            if (d->findChild<QLineEdit*>("edtCodEntr")->text() != c.codigo || d->findChild<QLineEdit*>("dbleNomeEntr")->text() != c.nome)
                desvios << "escolhido " + d->findChild<QLineEdit*>("edtCodEntr")->text() + "/" + d->findChild<QLineEdit*>("dbleNomeEntr")->text();
            if (!EsperaFoco(c.depois)) desvios << "foco em " + NomeFoco();
            SalvaTela(d, QStringLiteral("logistica/entregador_%1.png").arg(c.botao));
            Tecla(Qt::Key_C, Qt::AltModifier);
        }, c.dialogo);
        QTest::mouseClick(Controle<QPushButton>(j, c.botao), Qt::LeftButton);
        ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_TRUE(desvios.isEmpty()) << desvios.join("\n").toStdString();
        // The finishing dialog can change the delivery man: the run went out with code 2 and
        // closes with code 1.
        EXPECT_EQ(ValorSQL("Select CodEntr From OrdemEntrega Where CodOrdemEntr = ?", {rota}).toString(), c.codigo);
        if (QString(c.botao) == "btnIniciarEntrega") {
            EXPECT_EQ(ValorSQL("Select Finalizacao From PedidosFluxo Where CodFluxo = (Select CodFluxo From Pedidos Where CodPed = 601)").toString(),
                      "Entregador: JOSUE MOTOS");
            // A released run leaves the first tab, so the second tab must be showing it before the
            // next round can press its finishing button.
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
            ASSERT_TRUE(Espera([&] { return Controle<QTableWidget>(j, "grdRotasR")->rowCount() == 1; }));
        }
    }
    EXPECT_EQ(ValorSQL("Select Status From OrdemEntrega Where CodOrdemEntr = ?", {rota}).toString(), "F");
    EXPECT_EQ(Fase(601), "FN");
}

// Another dispatcher released the run after this window loaded it: the release here writes
// nothing, says so and the lists follow.
TEST_F(EntregasJanelaDb, RotaLiberadaEmOutraEstacao) {
    const int rota = orv::logistica::IncluiRota("TARDE");
    orv::logistica::IncluiPVNaRota(rota, {601, "AR", ValorSQL("Select CodFluxo From Pedidos Where CodPed = 601").toInt()},
                                   *orv::logistica::ParadaDoPedido(601), "ANA");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(Controle<QTableWidget>(j, "grdRotasA")->rowCount(), 1);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // BIA releases the run through a second connection, after the window has loaded it as still
    // open. Done before the load, the run would not be in the grid to click.
    orv::logistica::IniciaEntrega(rota, "1", "", "BIA", outra);
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico*) {
        Digita("1");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "agendar");
    Clica(Controle<QPushButton>(j, "btnIniciarEntrega"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains(QStringLiteral("A rota nº %1 foi alterada por outro usuário! As listas serão atualizadas.").arg(rota)))
        << dialogos.Textos().join("|").toStdString();
    // The one line is the release by BIA; a second release written from this window would make it
    // two.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where CodPed = 601 And Fase = 'EE'").toInt(), 1);
    // The refresh took the run off the list of those being assembled, so the stale row cannot be
    // used again.
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRotasA")->rowCount(), 0);
}

// A purchase order fetched from its supplier: the supplier found by code, the order chosen from
// the list of the supplier's orders on no stop, the address checked, then the stop on the run.
TEST_F(EntregasJanelaDb, IncluiOrdemDeCompraNaRota) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
    ExecutaSQL("Update Or Insert Into Cidades (CodCidade, DescCidade, UF) values (900, 'CAMPINAS', 'SP')");
    ExecutaSQL("Update Or Insert Into Fornecedores (CodFor, NomeFor, EndFor, NumEndFor, BairroFor, CodCidade, CodUF) "
               "values (5, 'DISTRIBUIDORA SUL', 'AV BRASIL', '900', 'CENTRO', 900, 'SP')");
    // An empty text is stored as NULL: *ordem is its first character, which is zero for "". So 80
    // and 81 are marked "S" and 82 has no mark.
    for (const auto& [cod, ordem] : {std::pair{80, "S"}, std::pair{81, "S"}, std::pair{82, ""}})
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor) values (?, Current_Timestamp, ?, 5)",
                   {cod, *ordem ? QVariant(ordem) : QVariant(QMetaType(QMetaType::QString))});
    const int rota = orv::logistica::IncluiRota("TARDE");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(Controle<QPushButton>(j, "btnIncluirOC")->isEnabled());
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Incluir ordem de compra");
        EXPECT_EQ(NomeFoco(), "edtCodFor");
        Digita("5");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeFor")->text(), "DISTRIBUIDORA SUL");
        EXPECT_EQ(NomeFoco(), "edtCodOrdem");
        // The order field is still empty, so Enter opens the list instead of looking up a number.
        // One Down from the first row ends on OC-80, so 81 stands above it.
        Tecla(Qt::Key_Return);   // the supplier's free orders, the second one chosen
        // The list has just closed over this dialog; the focus is checked only once the dialog is
        // active again.
        ASSERT_TRUE(Espera([d] { return d->isActiveWindow(); }));
        EXPECT_EQ(NomeFoco(), "edtNome");
        EXPECT_EQ(d->findChild<QLabel*>("lblDocumento")->text(), "OC-80");
        EXPECT_EQ(d->findChild<QLineEdit*>("edtEndereco")->text(), "AV BRASIL");
        auto* bairro = d->findChild<QLineEdit*>("edtBairro");
        // The district came filled from the supplier and is emptied to bring on the refusal. The
        // focus then lands on that field, so the next typing goes there.
        bairro->clear();
        Tecla(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Bairro deve ser informado!"); }));
        EXPECT_EQ(NomeFoco(), "edtBairro");
        Digita("jardim");
        SalvaTela(d, "logistica/incluir_oc.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "incluir OC");
    // Stays -1 if the step for the list never runs, which tells a list that did not open from one
    // that opened empty.
    int ofertadas = -1;
    // The list and the dialog beneath it are of the same class, so the type alone cannot tell them
    // apart. The step waits for a modal dialog that contains the grid of orders.
    roteiro.Quando([] { auto* d = TRoteiro::Modal<TfrmDinamico>(); return d && d->findChild<QTableWidget*>("grdOrdens"); }, [&] {
        auto* d = TRoteiro::Modal<TfrmDinamico>();
        ofertadas = d->findChild<QTableWidget*>("grdOrdens")->rowCount();
        SalvaTela(d, "logistica/ordens_compra.png");
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "lista de ordens");
    QTest::mouseClick(Controle<QPushButton>(j, "btnIncluirOC"), Qt::LeftButton);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ofertadas, 2);   // 82 is the buyer's purchase order, not an order to a supplier
    // The stop keeps the district typed in the dialog, in capitals, not the CENTRO of the
    // supplier.
    EXPECT_EQ(ValorSQL("Select CodFor || '|' || CodOrdem || '|' || Bairro From Rotas Where CodOrdemEntr = ?", {rota}).toString(),
              "5|80|JARDIM");
    ASSERT_EQ(Controle<QTableWidget>(j, "grdItensA")->rowCount(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItensA")->item(0, 0)->text(), "OC-80");
}

// "Entregas finalizadas" shows today's closed runs; the filter finds an older one by its period and
// customer (the order number picked from the customer's orders), and "no dia" comes back to today.
TEST_F(EntregasJanelaDb, FiltraEntregasFinalizadas) {
    using namespace orv::logistica;
    const orv::logistica::TConfigFluxo cfg = LeConfigFluxo();
    // Takes a run through release and closing without the window. The closing needs a result for
    // each stop, so the stops are read back from the run to get their codes and document texts.
    const auto fecha = [&](int rota) {
        IniciaEntrega(rota, "1", "", "ANA");
        TFinalizacao f{"1", "", "", "", {}};
        for (const auto& p : ParadasDasRotas({rota})) f.Paradas << TResultadoParada{p.CodRota, DocumentoParada(p), "ENTREGUE"};
        FinalizaEntrega(rota, f, "ANA", cfg);
    };
    const int antiga = IncluiRota("NOVEMBRO");
    IncluiPVNaRota(antiga, {601, "AR", ValorSQL("Select CodFluxo From Pedidos Where CodPed = 601").toInt()}, *ParadaDoPedido(601), "ANA");
    fecha(antiga);
    // The release and the closing are given no date, so the run is moved into the past afterwards,
    // by SQL. Both dates change, keeping the opening before the closing.
    ExecutaSQL("Update OrdemEntrega Set DataEmitida = '2026-11-10 10:00', DataFechada = '2026-11-10 18:00' Where CodOrdemEntr = ?", {antiga});
    const int deHoje = IncluiRota("HOJE");
    // A loose stop needs no order, customer or supplier; here a name is enough. It gives today's
    // run a document text, AVULSO, that differs from the older run's.
    TParada avulso;
    avulso.Nome = "DEPOSITO";
    IncluiParadaAvulsa(deHoje, avulso);
    fecha(deHoje);

    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(j, nullptr);
    QTabBar* abas = Controle<QTabWidget>(j, "pgcEntregas")->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(2).center());
    auto* rotas = Controle<QTableWidget>(j, "grdRotasF");
    // Both runs are closed, yet one row is shown: without a filter the tab keeps to today.
    ASSERT_TRUE(Espera([&] { return rotas->rowCount() == 1; }));
    EXPECT_EQ(rotas->item(0, 0)->text(), QString::number(deHoje));

    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Filtrar rotas");
        EXPECT_EQ(NomeFoco(), "edtDataIni");
        // Home puts the cursor at the start of the date, so the eight digits fill day, month and
        // year from the left as 10/11/2026. That is the run's own day, so the start of the period
        // is included.
        Tecla(Qt::Key_Home);
        Digita("10112026");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "edtDataFim");
        if (!TabAte("edtCodPed")) return d->reject();
        Tecla(Qt::Key_Return);   // neither customer nor number yet
        EXPECT_TRUE(dialogos.Textos().contains("Inmforme o cliente ou número do PV!"));
        // The order field was visited first to bring on the message, so the step goes back to the
        // customer. Enter then passes through the empty supplier to reach the order field again.
        if (!TabAte("edtCodCli")) return d->reject();
        Digita("10");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleNomeCli")->text(), "OFICINA DO ZE");
        EXPECT_EQ(NomeFoco(), "edtCodFor");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "edtCodPed");
        Tecla(Qt::Key_Return);   // the customer's one order is taken at once
        EXPECT_EQ(d->findChild<QLineEdit*>("edtCodPed")->text(), "601");
        SalvaTela(d, "logistica/filtrar_rotas.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "filtro");
    QTest::mouseClick(Controle<QPushButton>(j, "btnFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_EQ(rotas->rowCount(), 1);
    EXPECT_EQ(rotas->item(0, 0)->text(), QString::number(antiga));
    EXPECT_EQ(rotas->item(0, 2)->text(), "10/11/2026 10:00");
    ASSERT_EQ(Controle<QTableWidget>(j, "grdItensF")->rowCount(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItensF")->item(0, 0)->text(), "PV-601");
    SalvaTela(j, "logistica/entregas_finalizadas.png");

    // The filter of the dialog is dropped and the items grid follows the run now selected, from
    // PV-601 to the loose stop.
    QTest::mouseClick(Controle<QPushButton>(j, "btnFiltrarDia"), Qt::LeftButton);
    ASSERT_EQ(rotas->rowCount(), 1);
    EXPECT_EQ(rotas->item(0, 0)->text(), QString::number(deHoje));
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItensF")->item(0, 0)->text(), "AVULSO");
}

// The orders handed to the customer on the typed day, with the items of the one selected.
TEST_F(EntregasJanelaDb, RetiradoPeloClienteMostraItens) {
    // The discount is set before the second item exists, so only the first has it: 24 x 100 =
    // 2.400,00 less 10% is 2.160,00. The second is 1,5 x 20 = 30,00.
    ExecutaSQL("Update PedidosItens Set Desconto = 10 Where CodPed = 601");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (601, 2, 1.5, 20)");
    // The pickup, like the run functions, is told the history line the order stands on, read just
    // before the call.
    orv::logistica::ClienteRetira({601, "AR", ValorSQL("Select CodFluxo From Pedidos Where CodPed = 601").toInt()}, "ANA");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(j, nullptr);
    QTabBar* abas = Controle<QTabWidget>(j, "pgcEntregas")->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(3).center());
    auto* pedidos = Controle<QTableWidget>(j, "grdRetirados");
    ASSERT_TRUE(Espera([&] { return pedidos->rowCount() == 1; }));
    auto* itens = Controle<QTableWidget>(j, "grdItensRetirados");
    // The first order is already selected when the list fills, so its items appear without a
    // click.
    ASSERT_EQ(itens->rowCount(), 2);
    QStringList linha;
    // The whole row is joined into one text, so a moved or additional column is noticed too; the
    // two empty places are columns without a value for this product.
    for (int c = 0; c < itens->columnCount(); ++c) linha << itens->item(0, c)->text();
    EXPECT_EQ(linha.join('|'), "R-10|||24,00|100,00|10,00|2.160,00");
    EXPECT_EQ(itens->item(1, 6)->text(), "30,00");
    SalvaTela(j, "logistica/retirados.png");
    // Another day: no order, no items.
    auto* data = Controle<QLineEdit>(j, "edtDataEntrega");
    ASSERT_TRUE(orvteste::ClicaNoCampo(data));
    Tecla(Qt::Key_Home);
    Digita("01012020");
    // Leaving the field is what makes the new day count. The items must go with the order, or they
    // would belong to nothing on the screen.
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(Espera([&] { return pedidos->rowCount() == 0; }));
    EXPECT_EQ(itens->rowCount(), 0);
}

// A click on a column title of the orders waiting for a run sorts them; a second click turns the
// order round and "Atualizar" goes back to the customer's name.
TEST_F(EntregasJanelaDb, OrdenaPedidosPeloTitulo) {
    // The second order belongs to customer 11, whose name comes first while the order's code comes
    // last, so sorting by name and by code give opposite results.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TipoEntrega) "
               "values (602, 1, 11, 1, 1, Current_Date, 'N', 1200, 'E')");
    orv::logistica::detalhe::FaseDoPedido(orv::logistica::detalhe::InsereLinha(602, "AR", "ANA", QString(), 0, orv::zcnOrvalis()),
                                          orv::zcnOrvalis());
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(j, nullptr);
    auto* g = Controle<QTableWidget>(j, "grdPedidos");
    // Reads the cell again on each call, since sorting changes which order stands in the first
    // row.
    const auto primeiro = [g] { return g->item(0, 0)->text(); };
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_EQ(primeiro(), "602");   // AUTO PECAS BOA before OFICINA DO ZE
    QHeaderView* h = g->horizontalHeader();
    // The header gets its mouse events through its viewport. The point is the left edge of the
    // column plus half its width, at half height, away from the borders that resize columns.
    const auto clicaTitulo = [h](int c) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    };
    clicaTitulo(3);   // "Vlr. pedido": 1.200,00 before 2.450,90
    EXPECT_EQ(primeiro(), "602");
    // The first click leaves 602 on top, as it was by name; only this reversal shows that the
    // value is being sorted.
    clicaTitulo(3);
    EXPECT_EQ(primeiro(), "601");
    EXPECT_EQ(g->item(0, 3)->text(), "2.450,90");
    EXPECT_TRUE(g->horizontalHeaderItem(3)->font().bold());
    // A new column starts in ascending order and does not inherit the reversed one: 601 comes
    // before 602.
    clicaTitulo(0);
    EXPECT_EQ(primeiro(), "601");
    QTest::mouseClick(Controle<QPushButton>(j, "btnAtualizar"), Qt::LeftButton);
    EXPECT_EQ(primeiro(), "602");
    // The bold title marks the column sorted by a click, so it goes away when the list returns to
    // its own order.
    EXPECT_FALSE(g->horizontalHeaderItem(0)->font().bold());
}

}  // namespace
