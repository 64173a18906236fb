/*
 * Drives the vehicle window by keys and clicks against a test database, once opened from the menu
 * and once opened by the customer's vehicle page to pick a vehicle. The fixture inserts the states
 * and the model that both tests look up. Scripts for modal dialogs are registered with NoDialogo
 * before the click that opens the dialog, and they run while it is on screen. Each step is then
 * checked twice, on the widgets or recorded messages and in the Veiculos table. The steps build on
 * one another: later checks rely on the codes, rows and open mode left by earlier ones.
 */
#include "ApoioParceiros.h"
#include "partners/Veiculos.h"
#include "partners/windows/untVeiculos.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using namespace orv;
using namespace orvteste;

class JanelaVeiculosDb : public JanelasParceirosDb {
protected:
    // A skip raised in the base SetUp only leaves that function, so IsSkipped has to be asked here
    // before the first SQL runs. The states use Update Or Insert because they may already be in
    // the table; model 4 is a plain insert and must be new.
    void SetUp() override {
        JanelasParceirosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('PR', 'PARANA')");
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod) values (4, 'FUSCA')");
    }
    static void Clica(QWidget* j, const char* botao) { QTest::mouseClick(Controle<QAbstractButton>(j, botao), Qt::LeftButton); }
};

// Inclusão by keys: plate in capitals, the model code found jumps to the colour; a plate that
// exists is refused with nothing written; Pesquisa loads by code and shows the service history.
TEST_F(JanelaVeiculosDb, IncluiRecusaPlacaRepetidaEMostraHistorico) {
    QWidget* j = AbrePeloMenu("mamVeiculos", "frmVeiculos");
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Cadastro de Veículos"));
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dblePlaca");
    Digita("abc1d23");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "dbleRenavam");
    // The code is typed but looked up on Enter: model 4 brings FUSCA into dbleDesModelo, and the
    // focus lands on the colour instead of stopping at the description.
    Preenche(j, "edtCodModelo", "4");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "edtCor");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesModelo")->text(), "FUSCA");
    Digita("azul");
    // The letter is dropped on the way in: 19x75 is stored as 1975, as the row read back below
    // shows.
    Preenche(j, "edtAnoFabr", "19x75");
    Preenche(j, "edtCidPlaca", "curitiba");
    // No state chosen: refused, nothing written.
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), "Estado da placa deve ser informado!");
    EXPECT_EQ(NomeFoco(), "cbbUFPlaca");
    Controle<QComboBox>(j, "cbbUFPlaca")->setCurrentText("PR");
    Clica(j, "btnConfirmar");
    // One string covers five columns, and in SQL a null in one of them would make the whole
    // concatenation null, so this also proves that each was filled. Colour and city were typed in
    // small letters and come back in capitals.
    EXPECT_EQ(ValorSQL("Select Placa || '|' || Cor || '|' || AnoFabr || '|' || CidPlaca || '|' || CodUFPlaca From Veiculos").toString(),
              "ABC1D23|AZUL|1975|CURITIBA|PR");
    // After a successful inclusion the window is ready for the next one, with the focus back on
    // the plate; the typing that follows depends on it.
    EXPECT_EQ(NomeFoco(), "dblePlaca");

    // The same plate again, typed in small letters: refused, what was typed stays.
    Digita("abc1d23");
    Preenche(j, "edtCodModelo", "4");
    Preenche(j, "edtCidPlaca", "LONDRINA");
    Controle<QComboBox>(j, "cbbUFPlaca")->setCurrentText("PR");
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), "Placa já cadastrada!");
    EXPECT_EQ(ValorSQL("Select count(*) From Veiculos").toInt(), 1);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCidPlaca")->text(), "LONDRINA");

    // The history needs the whole chain: description 1, service 1, order 10 for vehicle 1 (the
    // code the first inclusion received) and its items. Item 2 is cancelled, so only item 1 may
    // appear.
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'ALINHAMENTO')");
    ExecutaSQL("Insert into Servicos (CodServico, CodDesc) values (1, 1)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodVeiculo, DataSaida, HoraSaida, KM) values (10, 1, '2026-01-05', '08:00', 1000)");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Cancelado) values (10, 1, 1, 'N')");
    ExecutaSQL("Insert into PedidosServicos (CodPed, Item, CodServico, Cancelado) values (10, 2, 1, 'S')");
    // The refused plate is still on screen: another mode drops it only when the user agrees.
    dialogos.Perguntas.clear();
    // The answer is queued before Ctrl+P, because the question comes up while that key is being
    // handled.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogos.Perguntas, QStringList{orv::kMsgDadosDigitadosPerdidos});
    EXPECT_EQ(NomeFoco(), "edtCodVeiculo");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dblePlaca")->text(), "ABC1D23");
    EXPECT_FALSE(Controle<QLineEdit>(j, "dblePlaca")->isEnabled());
    EXPECT_TRUE(Controle<QAbstractButton>(j, "btnFichaVeiculo")->isEnabled());
    orvteste::SalvaTela(j, QStringLiteral("clientes2/veiculos.png"));
    // The window with its frame must fit a 1366 by 768 screen.
    EXPECT_LE(j->frameGeometry().width(), 1366);
    EXPECT_LE(j->frameGeometry().height(), 768);
    // Starts at -1 so that a history dialog that never opened fails the final check and can't pass
    // for an empty list.
    int linhas = -1;
    NoDialogo<QDialog>("frmHistoricoVeiculo", [&](QDialog* d) {
        auto* g = Controle<QTableWidget>(d, "grdHistorico");
        linhas = g->rowCount();
        EXPECT_EQ(g->item(0, 4)->text(), "ALINHAMENTO");
        EXPECT_EQ(g->item(0, 1)->text(), "05/01/2026");
        orvteste::SalvaTela(d, QStringLiteral("clientes2/historico_veiculo.png"));
        Tecla(Qt::Key_Space);
    });
    Clica(j, "btnFichaVeiculo");
    EXPECT_EQ(linhas, 1);
    // Pesquisa writes nothing.
    Clica(j, "btnConfirmar");
    EXPECT_EQ(ValorSQL("Select count(*) From Veiculos").toInt(), 1);
}

// From the customer's vehicle page: the vehicle window in choice mode, a vehicle looked up and
// confirmed is linked; Limpar before confirming links nothing; Excluir unlinks.
TEST_F(JanelaVeiculosDb, EscolhaPelaPaginaDoCliente) {
    // Neither the customer nor vehicle 5 refers to the other at first: the insert leaves out
    // CodCli, so the 7 found later can only come from the choice.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (7, 'ANA', 'N')");
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (5, 'XYZ9A99', 4, 'CURITIBA', 'PR')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("7");
    Tecla(Qt::Key_Return);
    auto* abas = Controle<QTabWidget>(j, "pgcClientes");
    MostraPaginaDe(Controle<QWidget>(j, "tsVeiculos"));   // a click on its tab
    EXPECT_EQ(abas->currentWidget(), Controle<QWidget>(j, "tsVeiculos"));
    bool terminou = false;
    // The script sets terminou as its last act, so the wait after the click ends only when the
    // whole script has run.
    NoDialogo<TfrmVeiculos>("frmVeiculos", [&](TfrmVeiculos* v) {
        EXPECT_TRUE(v->ModoEscolha());
        Tecla(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(NomeFoco(), "edtCodVeiculo");
        Digita("5");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(v, "dblePlaca")->text(), "XYZ9A99");
        // In choice mode, confirming a vehicle that was merely looked up hands it to the customer
        // page, whereas the same button after Pesquisa in the ordinary window writes nothing.
        Clica(v, "btnConfirmar");
        terminou = true;
    });
    Clica(j, "btnIncluirVeiculo");
    ASSERT_TRUE(orvteste::Espera([&] { return terminou; })) << roteiro.Pendentes().toStdString();
    auto* grade = Controle<QTableWidget>(j, "grdVeiculos");
    // Must be an ASSERT: with no row, item(0, 1) would be null and the next line would dereference
    // it.
    ASSERT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(grade->item(0, 1)->text(), "XYZ9A99");
    // The link is kept in the vehicle's own row, as CodCli, and is already in the database here,
    // with no confirmation on the customer window.
    EXPECT_EQ(ValorSQL("Select CodCli From Veiculos Where CodVeiculo = 5").toInt(), 7);
    orvteste::SalvaTela(j, QStringLiteral("clientes2/clientes_veiculos.png"));

    // Limpar before any confirmation closes the choice and hands back nothing.
    ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (6, 'QWE1234', 4, 'CURITIBA', 'PR')");
    // Reset before each new script; left true, the wait would succeed at once even if the dialog
    // had not opened.
    terminou = false;
    NoDialogo<TfrmVeiculos>("frmVeiculos", [&](TfrmVeiculos* v) {
        Tecla(Qt::Key_P, Qt::ControlModifier);
        Digita("6");
        Tecla(Qt::Key_Return);
        Clica(v, "btnLimpar");
        terminou = true;
    });
    Clica(j, "btnIncluirVeiculo");
    ASSERT_TRUE(orvteste::Espera([&] { return terminou; })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(grade->rowCount(), 1);
    EXPECT_TRUE(ValorSQL("Select CodCli From Veiculos Where CodVeiculo = 6").isNull());

    // A vehicle deleted in choice mode is not handed back: nothing to link.
    terminou = false;
    NoDialogo<TfrmVeiculos>("frmVeiculos", [&](TfrmVeiculos* v) {
        Tecla(Qt::Key_E, Qt::ControlModifier);
        Digita("6");
        Tecla(Qt::Key_Return);
        dialogos.Respostas = {true};
        Clica(v, "btnConfirmar");
        terminou = true;
    });
    // Counted just before the click, so the later comparison shows that returning without a
    // vehicle adds no message to the customer page.
    const int mensagens = int(dialogos.Mensagens.size());
    Clica(j, "btnIncluirVeiculo");
    ASSERT_TRUE(orvteste::Espera([&] { return terminou; })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja excluir o registro corrente?");
    EXPECT_EQ(ValorSQL("Select count(*) From Veiculos Where CodVeiculo = 6").toInt(), 0);
    EXPECT_EQ(int(dialogos.Mensagens.size()), mensagens);
    EXPECT_EQ(grade->rowCount(), 1);

    // Excluir acts on the current row, so a cell is selected first. With the row gone, the second
    // click finds an empty grid and gives only the message.
    grade->setCurrentCell(0, 1);
    Clica(j, "btnExcluirVeiculo");
    EXPECT_EQ(grade->rowCount(), 0);
    EXPECT_TRUE(ValorSQL("Select CodCli From Veiculos Where CodVeiculo = 5").isNull());
    Clica(j, "btnExcluirVeiculo");
    EXPECT_EQ(dialogos.Textos().last(), "Não há veículos registrados para exclusão!");
}
