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
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class OrdemEntregaJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();   // TemEntrSep 'N'
        ExecutaSQL("Update Clientes Set EndCli = 'RUA DAS FLORES', NumEndCli = '120', BairroCli = 'CAMBUI' Where CodCli = 10");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, ValFrete) "
                   "values (1001, 1, 10, 1, 1, Current_Date, 'N', 10)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1001, 1, 2, 1250.45)");
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    bool Livre(QWidget* f) {
        return Espera([&] {
            if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
            if (!f->isActiveWindow()) f->activateWindow();
            return f->isActiveWindow();
        });
    }
    QString Mensagens() const { return dialogos.Textos().join("|"); }
    std::shared_ptr<orv::TDocumentoTexto> visto;
};

// A new order by keys: delivery man, departure, a stop carrying a sales order (F6), the release
// time, the route sheet (F4) and the closing (F8).
TEST_F(OrdemEntregaJanelaDb, NovaOrdemAteOFechamento) {
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Ordem de Entrega");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodEntr")) << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEntrega")->text(), "1");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleEntregador")->text(), "JOSE CARLOS");
    ASSERT_TRUE(EsperaFoco("edtKmSaida")) << NomeFoco().toStdString();
    Digita("45230");
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtObservacao")) << NomeFoco().toStdString();
    Digita("portão azul");

    roteiro.Quando<TfrmInsereRota>([&](TfrmInsereRota* d) {
        EXPECT_EQ(d->windowTitle(), "Inserir Rotas de destino");
        EXPECT_EQ(NomeFoco(), "edtCodCli");
        Digita("10");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("edtEndereco")->text(), "RUA DAS FLORES");
        EXPECT_EQ(NomeFoco(), "edtPedido");
        Digita("1001");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "btnConfirmar");
        SalvaTela(d, "logistica/insere_rota.png");
        Tecla(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return d->findChild<QTableWidget*>("grdItens")->rowCount() == 1; })) << Mensagens().toStdString();
        Tecla(Qt::Key_Escape);
    }, "inserir rota");
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(ValorSQL("Select CodEntr || '|' || Observacao || '|' || Status From OrdemEntrega").toString(),
              QStringLiteral("1|PORTÃO AZUL|A"));
    EXPECT_EQ(ValorSQL("Select KmSaida From OrdemEntrega").toDouble(), 45230);
    EXPECT_EQ(ValorSQL("Select Valor From ItemOrdemEntrega Where CodPed = 1001").toDouble(), 2510.9);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 1);

    // Printing wants the release time first.
    Tecla(Qt::Key_F4);
    EXPECT_TRUE(dialogos.Textos().contains("Você não marcou a hora de liberação do entregador!")) << Mensagens().toStdString();
    QTest::mouseClick(Controle<QPushButton>(j, "btnHoraLiberacao"), Qt::LeftButton);
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseHoraLiberacao")->text().remove(':').trimmed().isEmpty());
    EXPECT_FALSE(ValorSQL("Select DataLiberacao From OrdemEntrega").isNull());
    SalvaTela(j, "logistica/ordem_entrega.png");
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtObservacao")));
    ASSERT_TRUE(EsperaFoco("edtObservacao"));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << Mensagens().toStdString();
    EXPECT_TRUE(visto->LinhasPagina(0).value(12).startsWith("10 - OFICINA DO ZE")) << visto->TextoPagina(0).toStdString();

    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Entrega finalizada!"); })) << Mensagens().toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja finalizar a entrega?"));
    EXPECT_EQ(ValorSQL("Select Status From OrdemEntrega").toString(), "F");
    EXPECT_EQ(j->Modo, "A");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtEntrega")->text().isEmpty());
}

// Another workstation closes the order after this one loaded it: F8 and Confirmar say so and
// write nothing; F2 finds an order by its sales order.
TEST_F(OrdemEntregaJanelaDb, OrdemFechadaPorOutraEstacao) {
    ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, DataLiberacao, Status, Observacao) "
               "values (4, 1, Current_Timestamp, Current_Timestamp, 'A', 'PRIMEIRA')");
    ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, Nome, Endereco) values (4, 1, 10, 'OFICINA DO ZE', 'RUA DAS FLORES')");
    ExecutaSQL("Insert into ItemOrdemEntrega (CodOrdemEntr, CodItem, CodPed, Valor) values (4, 1, 1001, 2510.9)");
    AbreMenu("mamOrdemEntrega");
    auto* j = EsperaJanela<TfrmOrdemEntrega>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtEntrega"));
    Digita("1001");
    Tecla(Qt::Key_F2);
    ASSERT_EQ(Controle<QLineEdit>(j, "dbleEntregador")->text(), "JOSE CARLOS") << Mensagens().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEntrega")->text(), "4");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 1);

    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ExecutaSQL("Update OrdemEntrega Set Status = 'F', DataFechada = Current_Timestamp Where CodOrdemEntr = 4", {}, outra);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    const QString msg = orv::logistica::kMsgOrdemAlterada.arg(4);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(msg); })) << Mensagens().toStdString();
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtObservacao"), " X"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().count(msg) == 2; })) << Mensagens().toStdString();
    EXPECT_EQ(ValorSQL("Select Observacao From OrdemEntrega").toString(), "PRIMEIRA");
}

// The readings per stop (F5) of an order changed: one typed, the other kept.
TEST_F(OrdemEntregaJanelaDb, QuilometragemPorParada) {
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
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QTableWidget>(j, "grdRota")->rowCount(), 2) << Mensagens().toStdString();
    roteiro.Quando<TfrmInsereKm>([&](TfrmInsereKm* d) {
        EXPECT_EQ(d->windowTitle(), "Inserir Km de destino");
        auto* g = d->findChild<QTableWidget*>("grdKm");
        EXPECT_EQ(g->currentColumn(), 2);
        Digita("45250");
        Tecla(Qt::Key_Return);
        SalvaTela(d, "logistica/insere_km.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "quilometragem");
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(ValorSQL("Select KM From Rotas Where CodRota = 1").toDouble(), 45250);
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
        Tecla(Qt::Key_Return);
        Digita("10122026");
        if (!TabAte("edtObservacao")) return d->reject();
        Digita("apos");
        Tecla(Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return d->findChild<QTableWidget*>("grdLista")->rowCount() == 2; })) << Mensagens().toStdString();
        SalvaTela(d, "logistica/pesquisa_entrega.png");
        Tecla(Qt::Key_Return);
    }, "pesquisa");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(Livre(j)) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEntrega")->text(), "9");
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
    Digita("01122026");
    Tecla(Qt::Key_Return);
    Digita("10122026");
    QTest::mouseClick(Controle<QPushButton>(j, "btnMarcarTodos"), Qt::LeftButton);
    SalvaTela(j, "logistica/rel_entregas.png");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << Mensagens().toStdString();
    const QString texto = visto->TextoSimples();
    EXPECT_TRUE(texto.contains("RELATORIO POR ORDEM DE ENTREGAS"));
    EXPECT_TRUE(texto.contains("Entrega: 9    JOSE CARLOS"));
    EXPECT_TRUE(texto.contains("2510,90")) << texto.toStdString();
}

}  // namespace
