// The receivables report as the finance desk uses it: Relatórios > Financeiro > "Contas a
// receber" by keys from the main window, the kind chosen in its list by the arrow keys, a
// reference date typed as digits, "&Imprimir" into the preview and Esc; the synthetic mode with a
// value range of a thousand and more typed through the money edit; refusals before any job.
#include "platform/windows/untVisualizacao.h"
#include "reports/finance/LojaCtReceb.h"
#include "reports/finance/windows/untRelCtRecebimentos.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>

using namespace orvteste;

namespace {

class RelCtRecebJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaCtReceb();
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineImpressaoGrafica(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    TfrmRelCtRecebimentos* AbrePorTeclas() {
        Tecla(Qt::Key_R, Qt::AltModifier);
        QMenu* rel = MenuAberto("Relatórios");
        if (!rel || !AtivaNoMenu(rel, "Financeiro")) return nullptr;
        QTest::keyClick(rel, Qt::Key_Right);
        QMenu* fin = MenuAberto("Financeiro");
        if (!fin || !AtivaNoMenu(fin, "Contas a receber")) return nullptr;
        QTest::keyClick(fin, Qt::Key_Return);
        return EsperaJanela<TfrmRelCtRecebimentos>();
    }
    // Tab (or Shift+Tab) from the focused control until `nome` has the focus: the arrow keys
    // would change a drop-down list on the way.
    static bool VaiAte(const QString& nome, bool volta = false) {
        for (int i = 0; i < 50; ++i) {
            if (Foco() && Foco()->objectName() == nome) return true;
            Tecla(volta ? Qt::Key_Backtab : Qt::Key_Tab, volta ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return Foco() && Foco()->objectName() == nome;
    }
    // The arrow keys in the focused drop-down list until it shows `texto`.
    static bool EscolheNoCombo(const QString& texto) {
        auto* c = qobject_cast<QComboBox*>(Foco());
        if (!c) return false;
        Tecla(Qt::Key_Home);
        for (int i = 0; i < 10 && c->currentText() != texto; ++i) Tecla(Qt::Key_Down);
        return c->currentText() == texto;
    }
};

TEST_F(RelCtRecebJanelaDb, InadimplentesComJurosPorTeclasAteAVisualizacao) {
    auto* f = AbrePorTeclas();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de Recebimentos");
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    auto* tipo = Controle<QComboBox>(f, "cbbTipo");
    auto* dataRef = Controle<QLineEdit>(f, "mseDataRef");
    EXPECT_FALSE(dataRef->isEnabled());
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipoConta")->count(), 7);
    EXPECT_EQ(Controle<QListWidget>(f, "clbFinalizadoras")->item(1)->text(), "  100 - DINHEIRO");

    ASSERT_TRUE(VaiAte("cbbTipoConta"));
    ASSERT_TRUE(EscolheNoCombo("Contas inadimplentes com juros"));
    EXPECT_EQ(tipo->currentText(), "Por Cliente");
    EXPECT_FALSE(tipo->isEnabled());
    EXPECT_TRUE(dataRef->isEnabled());
    EXPECT_EQ(dataRef->text(), QDate::currentDate().toString("dd/MM/yyyy"));

    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataRef"));
    Digita("17122026");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dataRef->text(), "17/12/2026");
    SalvaTela(f, "wt63/juros.png");
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    QString pagina;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "wt63/juros_visualizacao.png");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(pagina.contains("RELATORIO DE INADIMPL")) << pagina.toStdString();
    // 1.500,00 due 10/12 is 7 days late at 2 % a month; the card operator's 2.000,00 one day.
    EXPECT_TRUE(pagina.contains("10/12/2026 100            100/2        10/10/2026      1500,00        1506,95")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("2001,32")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("CR1"));    // credits never
    EXPECT_FALSE(pagina.contains("345/1"));  // replaced by the group
    EXPECT_FALSE(orv::ExisteImpressaoAberta());

    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelCtRecebimentos == nullptr; }));
}

// Synthetic by due date: the mode chosen by keys enables the value range; 1.000,00 typed as
// digits and commas leaves out the due dates below it; a first page of letters is refused first.
TEST_F(RelCtRecebJanelaDb, SinteticoComFaixaDeValorEPaginaInvalida) {
    auto* f = AbrePorTeclas();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    auto* valorIni = Controle<QLineEdit>(f, "mseValorIni");
    EXPECT_FALSE(valorIni->isEnabled());
    ASSERT_TRUE(VaiAte("cbbModo"));
    ASSERT_TRUE(EscolheNoCombo("Sintetico"));
    EXPECT_TRUE(valorIni->isEnabled());
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipoConta")->count(), 5);
    EXPECT_FALSE(Controle<QComboBox>(f, "cbbDocFiscal")->isEnabled());

    ASSERT_TRUE(VaiAte("mseValorIni", true));
    Digita("1000");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseValorFin"));
    EXPECT_EQ(valorIni->text(), "1.000,00");

    ASSERT_TRUE(VaiAte("edtPagInicial"));
    Digita("x");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Página inicial inválida!"}));
    EXPECT_TRUE(EsperaFoco("edtPagInicial"));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    dialogos.Mensagens.clear();
    Digita("2");   // the text is selected
    SalvaTela(f, "wt63/sintetico.png");

    QString pagina;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(pagina.contains("Pagina : 2")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("VENCIMENTO :  10/12/2026          VALOR A PAGAR :     1500,00")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("20/11/2026")) << pagina.toStdString();   // 750,00: below the range
    EXPECT_TRUE(pagina.contains("Total geral a receber.:    3500,00")) << pagina.toStdString();
    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelCtRecebimentos == nullptr; }));
}

// A customer code typed and then deleted at another workstation: the report says so and prints
// nothing; the box rules run on the keys that tick them.
TEST_F(RelCtRecebJanelaDb, ClienteExcluidoEmOutroTerminal) {
    orv::ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (4, 'CLIENTE SEM CONTAS')");
    auto* f = AbrePorTeclas();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    Digita("4");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Controle<QLineEdit>(f, "dbleNomeCli")->text() == "CLIENTE SEM CONTAS"; }));
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Delete From Clientes Where CodCli = 4", {}, outra);
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Cliente não encontrado!"}));
    EXPECT_TRUE(EsperaFoco("mseCodCli"));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());

    auto* creditos = Controle<QCheckBox>(f, "chbCreditos");
    auto* soCredito = Controle<QCheckBox>(f, "chbSoCredito");
    Tecla(Qt::Key_D, Qt::AltModifier);   // "&Desconsiderar créditos"
    ASSERT_TRUE(Espera([&] { return creditos->isChecked(); }));
    ASSERT_TRUE(orvteste::AcionaPorTecla(soCredito));
    EXPECT_TRUE(Espera([&] { return !creditos->isChecked() && !soCredito->isChecked(); }));
    f->close();
}

}  // namespace
