// Closing the quote with F8 at the terminal and the order's print window that follows, as the seller
// uses them.
#include "foundation/Formatacao.h"
#include "platform/ImpressoraTexto.h"
#include "platform/windows/untVisualizacao.h"
#include "sales/TerminalTeste.h"
#include "sales/windows/untFormaPagto.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class ImprimePVJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Update Config Set ClientePadrao = 10, TemEntrSep = 'S', CabecalhoPV = 'AUTO PECAS ORVALIS', "
                   "Msg1 = 'OBRIGADO PELA PREFERENCIA', NViasPV = 2");
        orv::cdsConfig().Carrega();
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    TfrmTerminalVendas* AbreTerminal() {
        roteiro.Quando<TfrmSelecionaVendedor>(
            [](TfrmSelecionaVendedor*) {
                Digita("1");
                Tecla(Qt::Key_Return);
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("seleção de vendedores"));
        AbreMenu(QStringLiteral("mamTerminalVendas"));
        return frmTerminalVendas;
    }
    bool Pronto(QWidget* t) const {
        return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr && t && t->isActiveWindow();
    }
    std::shared_ptr<orv::TDocumentoTexto> visto;
};

}  // namespace

TEST_F(ImprimePVJanelaDb, F8FechaOPedidoEAJanelaDeImpressaoMostraOPedido) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    t->Mostra();
    Controle<QComboBox>(t, "cbbTipoEntrega")->setCurrentIndex(0);   // "Entregar"
    const int orc = t->Terminal().OrcamentoAtual;
    ASSERT_NE(orc, 0);

    int codPed = 0;
    roteiro.Quando<TfrmImprimePV>(
        [&](TfrmImprimePV* d) {
            codPed = d->CodPed;
            orvteste::SalvaTela(d, QStringLiteral("fechamento/imprimepv.png"));
            EXPECT_LE(d->frameGeometry().width(), 1366);
            EXPECT_LE(d->frameGeometry().height(), 768);
            EXPECT_EQ(Controle<QLabel>(d, "lblNumPedido")->text(), QStringLiteral("NÚMERO DO PEDIDO : P%1").arg(d->CodPed));
            EXPECT_FALSE(Controle<QComboBox>(d, "cbbTipoEntrega")->isEnabled());
            EXPECT_EQ(Controle<QComboBox>(d, "cbbTipoEntrega")->currentText(), "Entregar");
            EXPECT_EQ(d->NumVias, 2);
            EXPECT_EQ(NomeFoco(), "btnImprimirPV");
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "mseObservacao"), "entregar pela manha"));
            Tecla(Qt::Key_V, Qt::AltModifier);   // preview: the window stays open
            EXPECT_TRUE(QTest::qWaitFor([&] { return visto != nullptr; }, kLimiteEsperaMs))
                << dialogos.Textos().join("|").toStdString();
            EXPECT_TRUE(d->isVisible());
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("impressão do PV"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && codPed != 0; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja fechar pedido?");

    // The order is saved with what the print window set, and printed in the preview.
    EXPECT_EQ(ValorSQL("Select CodPed From Orcamentos Where CodOrc = ?", {orc}).toInt(), codPed);
    EXPECT_EQ(ValorSQL("Select TipoEntrega || '|' || ObsImpressao || '|' || Fase From Pedidos Where CodPed = ?", {codPed}).toString(),
              "E|ENTREGAR PELA MANHA|AS");
    EXPECT_NEAR(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), 3, 1e-9);
    ASSERT_TRUE(visto);
    const QString pagina = visto->TextoPagina(0);
    EXPECT_TRUE(pagina.contains("CLIENTE: 10 - OFICINA DO ZE")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("ENTREGAR PELA MANHA")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("OBRIGADO PELA PREFERENCIA")) << pagina.toStdString();

    // The terminal starts over with a fresh quote for the default customer.
    EXPECT_EQ(Controle<QTableWidget>(t, "dbgProdutos")->rowCount(), 0);
    EXPECT_NE(t->Terminal().OrcamentoAtual, orc);
    EXPECT_EQ(t->Terminal().CodCli, 10);
    EXPECT_TRUE(Controle<QPushButton>(t, "btnFechaPedido")->isEnabled());
}

// With the split setting, F8 asks for the payment split before closing, and the order keeps it.
TEST_F(ImprimePVJanelaDb, F8PedeADivisaoDoPagamentoAntesDeFechar) {
    ExecutaSQL("Update Config Set FormaPagTV = 2");
    orv::cdsConfig().Carrega();
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    t->Mostra();
    Controle<QComboBox>(t, "cbbTipoEntrega")->setCurrentIndex(0);   // "Entregar"
    const int orc = t->Terminal().OrcamentoAtual;
    const QString liquido = orv::FormataFloat(QStringLiteral("#0.00"), t->Terminal().ValorLiquido());

    bool dividiu = false;
    roteiro.Quando<TfrmFormaPagto>(
        [&](TfrmFormaPagto* d) {
            EXPECT_EQ(Controle<QLineEdit>(d, "edtValor1")->text(), liquido);
            dividiu = true;
            QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
        },
        QStringLiteral("forma de pagamento"));
    int codPed = 0;
    roteiro.Quando<TfrmImprimePV>(
        [&](TfrmImprimePV* d) {
            codPed = d->CodPed;
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("impressão do PV"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && codPed != 0; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dividiu);
    EXPECT_EQ(ValorSQL("Select CodPed From Orcamentos Where CodOrc = ?", {orc}).toInt(), codPed);
    EXPECT_EQ(ValorSQL("Select Count(*) From FormaPag Where CodPed = ?", {codPed}).toInt(), 1);
}

// F5 at the terminal previews the quote on screen, in the layout the settings choose, with the
// freight and note typed in the header fields even before they are saved.
TEST_F(ImprimePVJanelaDb, F5NoTerminalMostraOOrcamentoNaVisualizacao) {
    const struct {
        const char* tipo;
        const char* titulo;
    } casos[] = {{"I", "ORÇAMENTO PARA - "}, {"O", "ORÇAMENTO N."}, {"2", "ORCAMENTO -"}};
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    t->Mostra();
    Controle<QLineEdit>(t, "edtObs")->setText("TROCAR NA SEXTA");
    const int orc = t->Terminal().OrcamentoAtual;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        ExecutaSQL("Update Config Set TipoPV = ?", {QString(c.tipo)});
        orv::cdsConfig().Carrega();
        visto.reset();
        t->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs));
        Tecla(Qt::Key_F5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return visto != nullptr; }, kLimiteEsperaMs)) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(visto->Config.CaptionPreview, "Orçamento de Venda");
        const QString pagina = visto->TextoPagina(0);
        EXPECT_TRUE(pagina.contains(c.titulo)) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains("CLIENTE: 10 - OFICINA DO ZE")) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains("2,00")) << pagina.toStdString();
        if (QString(c.tipo) != "2") { EXPECT_TRUE(pagina.contains("TROCAR NA SEXTA")) << pagina.toStdString(); }
        if (QString(c.tipo) == "I") { EXPECT_TRUE(pagina.contains(QStringLiteral("*** ORÇAMENTO Nº %1").arg(orc))) << pagina.toStdString(); }
    }
    // Nothing of the quote changed by printing it.
    EXPECT_EQ(t->Terminal().OrcamentoAtual, orc);
    EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosItens Where CodOrc = ?", {orc}).toInt(), 1);
}


// The print window from the keyboard: F8 shows the order at the prices typed before the condition's
// discount; a separation printer saved with "&Padrão" enables "&Separação".
TEST_F(ImprimePVJanelaDb, TeclasDaJanelaDeImpressao) {
    ExecutaSQL("Update Config Set TipoPV = 'I', ImpPVSemDifCP = 'S'");
    orv::cdsConfig().Carrega();
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(t->Terminal().DefineCondPag(2));   // 10 % surcharge, 5 % discount: the surcharge applies
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    t->Mostra();
    Controle<QComboBox>(t, "cbbTipoEntrega")->setCurrentIndex(1);

    QString previa;
    bool separacaoAntes = true, separacaoDepois = false;
    roteiro.Quando<TfrmImprimePV>(
        [&](TfrmImprimePV* d) {
            // F8: the typed price 100,00, not the 110,00 the condition made of it.
            Tecla(Qt::Key_F8);
            EXPECT_TRUE(QTest::qWaitFor([&] { return visto != nullptr; }, kLimiteEsperaMs)) << dialogos.Textos().join("|").toStdString();
            if (visto) previa = visto->TextoPagina(0);
            EXPECT_TRUE(d->isVisible());

            // Tab reaches the printer buttons "..."; Enter goes from field to field past them.
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "mseImpPV")));
            QStringList tab;
            for (int i = 0; i < 3; ++i) {
                Tecla(Qt::Key_Tab);
                tab << NomeFoco();
            }
            EXPECT_EQ(tab, QStringList({"btnDefineImpPV", "mseImpSep", "btnDefineImpSep"}));
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "mseImpPV")));
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "mseImpSep");

            // No separation printer yet: "&Separação" is off; a name saved with "&Padrão" turns it on.
            separacaoAntes = Controle<QPushButton>(d, "btnSeparacao")->isEnabled();
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "mseImpSep")));
            Controle<QLineEdit>(d, "mseImpSep")->clear();
            Digita("balcao");
            EXPECT_EQ(Controle<QLineEdit>(d, "mseImpSep")->text(), "BALCAO");
            Tecla(Qt::Key_P, Qt::AltModifier);
            separacaoDepois = QTest::qWaitFor([&] { return Controle<QPushButton>(d, "btnSeparacao")->isEnabled(); }, kLimiteEsperaMs);
            orvteste::SalvaTela(d, QStringLiteral("fechamento/imprimepv-teclas.png"));
            d->reject();
        },
        QStringLiteral("impressão do PV"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();

    EXPECT_TRUE(previa.contains("UND")) << previa.toStdString();
    EXPECT_TRUE(previa.contains("100,00")) << previa.toStdString();
    EXPECT_FALSE(previa.contains("110,00")) << previa.toStdString();
    EXPECT_FALSE(separacaoAntes);
    EXPECT_TRUE(separacaoDepois);
    EXPECT_TRUE(dialogos.Textos().contains("Valores padrões salvos com sucesso!")) << dialogos.Textos().join("|").toStdString();
}

// A shop without a printer: "&Imprimir PV" says so and leaves the print window open (the terminal
// does not move on to a new quote until the clerk leaves it).
TEST_F(ImprimePVJanelaDb, SemImpressoraAJanelaDeImpressaoFica) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    t->Mostra();
    Controle<QComboBox>(t, "cbbTipoEntrega")->setCurrentIndex(0);
    // Pages on paper or in a PDF file, as the program installs them at start-up.
    orv::DefineImpressaoGrafica([](const orv::TDocumentoTexto& doc, const QString& imp) { orv::ImprimeGrafico(doc, imp); });
    struct TDesfaz {
        ~TDesfaz() { orv::DefineImpressaoGrafica(nullptr); }
    } desfaz;

    int codPed = 0;
    bool ficouAberta = false;
    roteiro.Quando<TfrmImprimePV>(
        [&](TfrmImprimePV* d) {
            codPed = d->CodPed;
            const auto antes = dialogos.Mensagens.size();
            Tecla(Qt::Key_I, Qt::AltModifier);   // the key's click comes a moment later, as a button's does
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialogos.Mensagens.size() > antes; }, 3 * kLimiteEsperaMs));
            ficouAberta = d->isVisible() && dialogos.Mensagens.size() == antes + 1 &&
                          dialogos.Textos().last() == QStringLiteral("Nenhuma impressora padrão está instalada!");
            d->reject();
        },
        QStringLiteral("impressão do PV"));
    // "&Imprimir PV" asks the print setup first: taken as it comes, with no printer in it.
    roteiro.Quando<QPrintDialog>([](QPrintDialog* p) { p->accept(); }, QStringLiteral("configuração de impressão"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    // A printer service that is not there is slow to say so.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && codPed != 0; }, 3 * kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(ficouAberta) << dialogos.Textos().join("|").toStdString();
}
