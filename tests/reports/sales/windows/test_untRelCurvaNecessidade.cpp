// The ABC curve and the purchase need as the buyer uses them: opened from the main window's menu
// by keys, dates typed as digits, refusals before any job, "&Imprimir" into the preview and Esc;
// a second workstation changing the catalogue between the window's load and the key.
#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/LojaComissoes.h"
#include "reports/sales/windows/untRelCurvaABC.h"
#include "reports/sales/windows/untRelNecessidadeCompra.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

using namespace orvteste;

namespace {

// Uses the commission data with two changes: payment form 100 is marked with GiroAuto 'S', and two
// curves are added.
class RelCurvaNecessidadeJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaComissoes();
        orv::ExecutaSQL("Update Finalizadoras Set GiroAuto = 'S' Where CodFinal = 100");
        // B goes in before A but with the higher Ordem, so finding A first in the window proves
        // sorting by that column and not by insertion.
        orv::ExecutaSQL("Insert into Curvas (Curva, Ordem) values ('B', 2)");
        orv::ExecutaSQL("Insert into Curvas (Curva, Ordem) values ('A', 1)");
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    QString ImprimeEVe(const QString& tela) {
        QString pagina;
        // A script of its own for each print, so Concluido speaks only of this preview and not of
        // steps registered earlier.
        TRoteiro r;
        r.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            pagina = v->Documento()->TextoPagina(0);
            SalvaTela(v, tela);
            Tecla(Qt::Key_Escape);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return r.Concluido(); })) << dialogos.Textos().join("|").toStdString();
        return pagina;
    }
    // Checks the whole refusal: the one message, the focus on the field to correct, and no print
    // job left open. It expects no messages pending when called and leaves none, so refusals can
    // follow one another in a test.
    void ImprimeRecusado(const QString& mensagem, const char* controle) {
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        EXPECT_EQ(dialogos.Textos(), QStringList({mensagem}));
        ASSERT_TRUE(EsperaFoco(controle));
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
        dialogos.Mensagens.clear();
    }
    static void CabeNaTela(QWidget* f) {
        EXPECT_LE(f->frameGeometry().width(), 1366);
        EXPECT_LE(f->frameGeometry().height(), 768);
    }
    // A date edit already filled, typed over from its start.
    static void DigitaData(const char* controle, const char* digitos) {
        // Waiting for the focus keeps the digits from landing in the previous field. A failed
        // ASSERT leaves only this helper; the test itself goes on.
        ASSERT_TRUE(EsperaFoco(controle));
        Digita(digitos);
    }
};

TEST_F(RelCurvaNecessidadeJanelaDb, NecessidadeNormalDeUmFabricante) {
    ASSERT_TRUE(AbrePorTeclas("mamRelNecessidadeCompra"));
    auto* f = EsperaJanela<TfrmRelNecessidadeCompra>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de necessidade de compra");
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipo")->currentText(), "Analítico");
    EXPECT_EQ(Controle<QListWidget>(f, "clbCurvas")->item(0)->text(), "A");   // by ORDEM
    // The expected date starts from the reports' own idea of today, not from the system clock,
    // because that is the day the window counts its 90 days back from.
    const QDate hoje = orv::relatorios::RenovaContexto().Hoje;
    EXPECT_EQ(Controle<QLineEdit>(f, "mseDataGiroIni")->text(), hoje.addDays(-90).toString("dd/MM/yyyy"));

    ASSERT_TRUE(TabAte("cbbTipo"));
    // In a closed combo, a letter selects the entry that begins with it.
    Tecla(Qt::Key_N);
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipo")->currentText(), "Normal");
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "mseCodFabr")));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodDescPro"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDesFabr")->text(), "BOSCH");

    // A turnover period that ends on its first day is refused before any job.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "mseDataGiroIni")));
    DigitaData("mseDataGiroIni", "01092026");
    Tecla(Qt::Key_Return);
    DigitaData("mseDataGiroFin", "01092026");
    // Equal dates are refused, so the end has to be strictly later than the start.
    ImprimeRecusado("A data final do giro deve ser posterior à data inicial!", "mseDataGiroFin");
    // From 01/09 to 30/11 is 29 + 31 + 30 = 90 days, the divisor behind the monthly averages
    // expected below.
    DigitaData("mseDataGiroFin", "30112026");
    Tecla(Qt::Key_Return);

    // A second workstation counts product 4's stock down to 0 after the window was loaded: the
    // print reads the stored row.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Update Produtos Set Estoque = 0 Where CodPro = 4", {}, outra);

    // "0" still being typed when "&Imprimir" is pressed counts as 1, as when the field is left.
    ASSERT_TRUE(TabAte("mseMultNecessidade"));
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Backspace);
    Digita("0");
    SalvaTela(f, "wt68/necessidade.png");
    CabeNaTela(f);
    // The need is the monthly average minus the stock, rounded up to whole units. Product 2: 3,33
    // + 3 = 6,33, so 7. Product 4: 1/90 x 30 = 0,33 with stock 0, so 1.
    const QString pagina = ImprimeEVe("wt68/necessidade_normal_preview.png");
    EXPECT_TRUE(pagina.contains("RELATORIO DE COMPRA 1 Mes(es)")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("Fabricante: BOSCH")) << pagina.toStdString();
    // Product 2: turnover 10 (order 500), stock -3: 10/90 x 30 = 3,33, need 7.
    EXPECT_TRUE(pagina.contains("0986AB1234   FILTRO DE OLEO DO MOTOR DIESEL              AB        -3,00     3,33           7,00"))
        << pagina.toStdString();
    // Product 4: turnover 1 (order 501), now without stock: need 1.
    EXPECT_TRUE(pagina.contains("F-77         FILTRO DE OLEO DO MOTOR DIESEL              A          0,00     0,33           1,00"))
        << pagina.toStdString();
    // The correction also shows in the field, so the window and the printed "1 Mes(es)" agree.
    EXPECT_EQ(Controle<QLineEdit>(f, "mseMultNecessidade")->text(), "1");
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    // The turnover rows must not remain in the table once the report is done.
    EXPECT_EQ(orv::ValorLeitura("Select Count(*) From ProdutosGiro").toInt(), 0);
}

TEST_F(RelCurvaNecessidadeJanelaDb, CurvaDeProdutosDeUmVendedor) {
    ASSERT_TRUE(AbrePorTeclas("mamRelCurvaABC"));
    auto* f = EsperaJanela<TfrmRelCurvaABC>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de Curva ABC");
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipo")->currentText(), "Por Produtos");
    // The mode and the customer activity do not apply to the curve by products, which is the type
    // selected on opening.
    EXPECT_FALSE(Controle<QComboBox>(f, "cbbModo")->isEnabled());
    EXPECT_FALSE(Controle<QLineEdit>(f, "mseCodAtivCli")->isEnabled());
    auto* finalizadoras = Controle<QListWidget>(f, "clbFinalizadoras");
    EXPECT_TRUE(finalizadoras->findItems("BOLETO ANTIGO", Qt::MatchContains).isEmpty());   // inactive
    EXPECT_FALSE(finalizadoras->findItems("CARTAO VISA", Qt::MatchContains).isEmpty());
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "mseDataIni")));
    DigitaData("mseDataIni", "01112026");
    Tecla(Qt::Key_Return);
    DigitaData("mseDataFin", "30112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodVen"));
    // No Return follows the code, so the refusal must come from the check that "&Imprimir" itself
    // makes.
    Digita("9");
    ImprimeRecusado("Vendedor inválido!", "mseCodVen");
    // Works because the refusal returned the focus to the seller field: Backspace removes the "9"
    // before the valid code is typed.
    Tecla(Qt::Key_Backspace);
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeVen")->text(), "ANA PAULA");
    ASSERT_TRUE(TabAte("cbbOrdenar"));
    // One step down from the first order selects the order by value, on which the positions
    // checked below depend.
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Controle<QComboBox>(f, "cbbOrdenar")->currentText(), "Por Valor");
    SalvaTela(f, "wt68/curva_abc.png");
    CabeNaTela(f);
    const QString pagina = ImprimeEVe("wt68/curva_abc_produtos_preview.png");
    EXPECT_TRUE(pagina.contains("RELATÓRIO DE CURVA ABC POR PRODUTO")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("VENDEDOR : ANA PAULA")) << pagina.toStdString();
    // Seller 1: 500 and 503 (502 cancelled); by value, the spark plug of 1.234,56 first.
    const int vela = pagina.indexOf("BPR6ES"), filtro = pagina.indexOf("F-77");
    // indexOf gives -1 for a missing text, so the two comparisons together prove that both
    // products are printed and in this order.
    EXPECT_TRUE(vela > 0 && filtro > vela) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("X-1")) << pagina.toStdString();
    EXPECT_FALSE(Controle<QLabel>(f, "lblCurva")->isVisible());
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
}

}  // namespace
