// A delivery run assembled, released and finished in the dispatcher's window, opened from
// "Movimentações" › "Ordem de Entrega".
#include "logistics/Entregas.h"
#include "logistics/FluxoPedido.h"
#include "logistics/windows/untEntregas.h"
#include "sales/TerminalTeste.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QTabBar>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class EntregasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Update Config Set TemEntrSep = 'A'");
        orv::cdsConfig().Carrega();
        ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', BairroCli = 'CAMBUI', Tel1Cli = '1932324444' "
                   "Where CodCli = 10");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalPed, TipoEntrega) "
                   "values (601, 1, 10, 1, 1, Current_Date, 'N', 2450.9, 'E')");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (601, 1, 24, 100)");
        orv::logistica::detalhe::FaseDoPedido(orv::logistica::detalhe::InsereLinha(601, "AR", "ANA", QString(), 0, orv::zcnOrvalis()),
                                              orv::zcnOrvalis());
    }
    bool Livre(QWidget* f) const {
        return Espera([&] {
            if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
            if (!f->isActiveWindow()) f->activateWindow();
            return f->isActiveWindow();
        });
    }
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
    EXPECT_FALSE(Controle<QPushButton>(j, "btnIncluirPV")->isEnabled());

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
    EXPECT_EQ(Fase(601), "IR");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItensA")->rowCount(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdItensA")->item(0, 0)->text(), "PV-601");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdPedidos")->rowCount(), 0);
    SalvaTela(j, "logistica/entregas.png");

    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Agendar rota");
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLabel*>("lblNomeEntr")->text(), "JOSE CARLOS");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "agendar");
    Clica(Controle<QPushButton>(j, "btnIniciarEntrega"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Fase(601), "EE");
    EXPECT_EQ(ValorSQL("Select Status From OrdemEntrega Where CodOrdemEntr = 1").toString(), "R");

    QTabBar* abas = Controle<QTabWidget>(j, "pgcEntregas")->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    ASSERT_TRUE(Espera([&] { return Controle<QTableWidget>(j, "grdRotasR")->rowCount() == 1; }));
    // Arrival not above departure is refused and the dialog stays; then it closes the run.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Finalizar entrega ");
        d->findChild<QLineEdit*>("edtKmSaida")->setFocus();
        Digita("15000");
        Tecla(Qt::Key_Return);
        Digita("15000,4");
        Tecla(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Quilometragem de chegada deve ser maior que quilometragem de saída!"); }));
        EXPECT_TRUE(d->isVisible());
        auto* chegada = d->findChild<QLineEdit*>("edtKmChegada");
        chegada->clear();
        chegada->setFocus();
        Digita("15042");
        SalvaTela(d, "logistica/finalizar_entrega.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "finalizar");
    Clica(Controle<QPushButton>(j, "btnFinalizarEntrega"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Fase(601), "FN");
    EXPECT_EQ(ValorSQL("Select Status || '|' || KmChegada From OrdemEntrega Where CodOrdemEntr = 1").toString().left(7), "F|15042");
    EXPECT_EQ(ValorSQL("Select Finalizacao From PedidosFluxo Where CodFluxo = (Select CodFluxo From Pedidos Where CodPed = 601)").toString(),
              "ENTREGUE");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRotasR")->rowCount(), 0);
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
    orv::logistica::IniciaEntrega(rota, "1", "", "BIA", outra);
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico*) {
        Digita("1");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "agendar");
    Clica(Controle<QPushButton>(j, "btnIniciarEntrega"));
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains(QStringLiteral("A rota nº %1 foi alterada por outro usuário! As listas serão atualizadas.").arg(rota)))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where CodPed = 601 And Fase = 'EE'").toInt(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRotasA")->rowCount(), 0);
}

}  // namespace
