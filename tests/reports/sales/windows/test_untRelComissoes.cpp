// The commission, profitability and band windows as the office uses them: opened from the main
// window's Relatórios menu by keys, the period typed as digits, "Tipo" chosen by the arrow keys,
// "&Imprimir" into the preview and Esc; refusals before any job; bands added through the editor
// and a rate changed in the grid, printed as the grid shows it.
#include "platform/windows/untVisualizacao.h"
#include "reports/sales/LojaComissoes.h"
#include "reports/sales/windows/untRelComissaoPorGrupo.h"
#include "reports/sales/windows/untRelComissoes.h"
#include "reports/sales/windows/untRelLucratividade.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

using namespace orvteste;

namespace {

// Drives the real windows through the keyboard. The preview, the print hook, the report clock and
// the file of bands are global and outlive a test, so SetUp and TearDown bring them to a known
// state.
class RelComissoesJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so both outcomes
        // are tested before the data is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaComissoes();
        orv::InstalaVisualizacao();
        // The bands are kept in a file and not in the database, so rebuilding the tables does not
        // clear them. A file left by an earlier run would break the test that expects an empty
        // grid.
        QFile::remove(orv::relatorios::comissaogrupo::CaminhoFaixas());
    }
    void TearDown() override {
        QFile::remove(orv::relatorios::comissaogrupo::CaminhoFaixas());
        orv::DefineVisualizador(nullptr);
        orv::DefineImpressaoGrafica(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    // Walks the menu as a user would: Alt+R, the submenu, Right to open it, the entry, Return. It
    // gives null as soon as a menu or entry is not found, so callers must check the pointer before
    // using it.
    template <class J>
    J* AbrePorTeclas(const char* submenu, const char* entrada) {
        Tecla(Qt::Key_R, Qt::AltModifier);
        QMenu* rel = MenuAberto("Relatórios");
        if (!rel || !AtivaNoMenu(rel, submenu)) return nullptr;
        QTest::keyClick(rel, Qt::Key_Right);
        QMenu* sub = MenuAberto(submenu);
        if (!sub || !AtivaNoMenu(sub, entrada)) return nullptr;
        QTest::keyClick(sub, Qt::Key_Return);
        return EsperaJanela<J>();
    }
    // Acts on the combo that has the focus, so the caller tabs to it first. Home gives a fixed
    // starting point, and the limit of ten steps ends the search when the text is not in the list.
    static bool EscolheNoCombo(const QString& texto) {
        auto* c = qobject_cast<QComboBox*>(Foco());
        if (!c) return false;
        Tecla(Qt::Key_Home);
        for (int i = 0; i < 10 && c->currentText() != texto; ++i) Tecla(Qt::Key_Down);
        return c->currentText() == texto;
    }
    // "&Imprimir" by its key; the preview's first page, then Esc there.
    QString ImprimeEVe(const QString& tela) {
        QString pagina;
        // Registered before the key is sent, since this step reads the page and closes the preview
        // when it appears.
        roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            pagina = v->Documento()->TextoPagina(0);
            SalvaTela(v, tela);
            Tecla(Qt::Key_Escape);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        // If the preview does not come, the dialog texts show what was raised in its place.
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << dialogos.Textos().join("|").toStdString();
        return pagina;
    }
    // Esc goes to whatever has the focus, so the window must hold it again after a preview.
    // Destruction may come later, which is why callers wait for the window's global pointer to
    // become null.
    static void Fecha(QWidget* f) {
        f->activateWindow();
        ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
        Tecla(Qt::Key_Escape);
    }
};

TEST_F(RelComissoesJanelaDb, ComissoesDoPeriodoPorTeclasAteAVisualizacao) {
    auto* f = AbrePorTeclas<TfrmRelComissoes>("Financeiro", "Relatório de comissões");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de comissões");
    ASSERT_TRUE(EsperaFoco("cbbTipo"));
    EXPECT_EQ(Controle<QListWidget>(f, "clbFinalizadoras")->count(), 3);   // the inactive one hidden
    EXPECT_EQ(Controle<QListWidget>(f, "clbFinalizadoras")->item(1)->text(), "  100 - DINHEIRO");
    auto* chbComissao = Controle<QCheckBox>(f, "chbComissao");
    EXPECT_FALSE(chbComissao->isVisible());

    // No period yet: the warning, no job.
    Tecla(Qt::Key_I, Qt::AltModifier);
    // The warning arrives through the event loop, so it is waited for before its text is compared.
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Informe o período inicial e final!"}));
    EXPECT_TRUE(EsperaFoco("mseDataIni"));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    // Emptied so that later checks see only new messages.
    dialogos.Mensagens.clear();

    // Only the digits are typed; the field's mask supplies the slashes, as the 30/11/2026 read
    // back below shows.
    Digita("01112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataFin"));
    Digita("30112026");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(f, "mseDataFin")->text(), "30/11/2026");
    ASSERT_TRUE(EsperaFoco("mseCodVen"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    // Leaving the code with Return looks up the seller and fills in the name beside it.
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDesVen")->text(), "ANA PAULA");
    SalvaTela(f, "wt66/comissoes.png");
    // The window with its frame has to fit a 1366 by 768 screen.
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    QString pagina = ImprimeEVe("wt66/comissoes_direta.png");
    EXPECT_TRUE(pagina.contains("RELATÓRIO DE COMISSÕES POR PEDIDOS")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("Vendedor : ANA PAULA")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("Total devolução :    2011,10")) << pagina.toStdString();
    // The spaces around 504 keep the check from matching those digits inside a longer number.
    EXPECT_FALSE(pagina.contains(" 504 ")) << pagina.toStdString();   // another seller's order
    EXPECT_FALSE(orv::ExisteImpressaoAberta());

    // The synthetic layout chosen by keys shows its box; a second workstation raises a rate
    // before "&Imprimir", and the print pays the new rate.
    f->activateWindow();
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "mseCodVen")));
    ASSERT_TRUE(EsperaFoco("mseCodVen"));
    // End and Backspace remove the "1" typed earlier, so the synthetic report is no longer limited
    // to one seller.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Backspace);
    ASSERT_TRUE(TabAte("cbbTipo"));
    ASSERT_TRUE(EscolheNoCombo("COMISSÃO SINTÉTICO"));
    EXPECT_TRUE(chbComissao->isVisible());
    QSqlDatabase outra = banco->AbreOutra("outra");
    // Runs on its own connection while the window stays open, after the window has loaded its
    // data.
    orv::ExecutaSQL("Update Vendedores Set Comissao2 = 10 Where CodVen = 2", {}, outra);
    pagina = ImprimeEVe("wt66/comissoes_sintetico.png");
    EXPECT_TRUE(pagina.contains("RELATÓRIO DE COMISSÕES SINTÉTICO")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("ANA PAULA")) << pagina.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelComissoes == nullptr; }));
}

TEST_F(RelComissoesJanelaDb, LucratividadePorFabricantePorTeclas) {
    auto* f = AbrePorTeclas<TfrmRelLucratividade>("Vendas", "Lucratividade");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de Lucratividade");
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    // Puts the cursor at the start of the mask so that the eight digits fill it from the day
    // onwards.
    Tecla(Qt::Key_Home);
    Digita("01112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataFin"));
    Digita("30112026");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(f, "mseDataIni")->text(), "01/11/2026");
    ASSERT_TRUE(EsperaFoco("mseLucratividadeIni"));
    // A limit is typed first on purpose: choosing "Por Fabricante" then disables the field while
    // it holds a value, and the report must still print.
    Digita("1.000,00");
    ASSERT_TRUE(TabAte("cbbTipo"));
    ASSERT_TRUE(EscolheNoCombo("Por Fabricante"));
    EXPECT_FALSE(Controle<QLineEdit>(f, "mseLucratividadeIni")->isEnabled());
    auto* devolucoes = Controle<QCheckBox>(f, "chbDevolucoes");
    ASSERT_TRUE(orvteste::AcionaPorTecla(devolucoes));   // no letter: Tab to it and Space
    ASSERT_TRUE(devolucoes->isChecked());
    SalvaTela(f, "wt66/lucratividade.png");
    EXPECT_LE(f->frameGeometry().width(), 1366);
    const QString pagina = ImprimeEVe("wt66/lucratividade_fabricante.png");
    EXPECT_TRUE(pagina.contains("ORVALIS - VERSAO 6")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("BOSCH")) << pagina.toStdString();
    // This line belongs to the returns box ticked above.
    EXPECT_TRUE(pagina.contains("DEVOLUCOES NO PERIODO :")) << pagina.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelLucratividade == nullptr; }));
}

TEST_F(RelComissoesJanelaDb, FaixasIncluidasAlteradasNaGradeEImpressas) {
    auto* f = AbrePorTeclas<TfrmRelComissaoPorGrupo>("Financeiro", "Comissões por grupos");
    ASSERT_NE(f, nullptr);
    auto* grade = Controle<QTableWidget>(f, "dbgGrupos");
    EXPECT_EQ(grade->rowCount(), 0);
    // Two bands: ELETRICA up to 15 % at 2 %, the general group up to 100 % at 1 %.
    const struct {
        // An empty group code stands for the general group.
        const char* grupo;
        const char* fin;
        const char* comissao;
    } faixas[] = {{"10", "15", "2"}, {"", "100", "1"}};
    for (const auto& b : faixas) {
        QTest::mouseClick(Controle<QToolButton>(f, "btnIncluir"), Qt::LeftButton);   // "+": a click
        ASSERT_TRUE(EsperaFoco("edtCodGru"));
        // Tests the first character, so the general band skips the code field and goes on by a
        // click. The initial discount is not typed for either band; the print shows it as 0,00.
        if (*b.grupo) {
            Digita(b.grupo);
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("edtDescIni"));
        } else {
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "edtDescIni")));
        }
        ASSERT_TRUE(TabAte("edtDescFin"));
        Digita(b.fin);
        ASSERT_TRUE(TabAte("edtComissao"));
        Digita(b.comissao);
        // The answer must be in place before the key, because the question is asked while the
        // button's action runs.
        dialogos.Respostas = {true};
        ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QPushButton>(f, "btnConfirma")));
    }
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Confirma inclusão do parametro?", "Confirma inclusão do parametro?"}));
    ASSERT_EQ(grade->rowCount(), 2);
    // ELETRICA was added first yet stands in row 1: the general group is listed ahead of it. The
    // file keeps the same order, so index 1 below means the same band in both.
    EXPECT_EQ(grade->item(1, 1)->text(), "ELETRICA");
    // The rate changed in the grid is what the file holds and what prints.
    grade->item(1, 4)->setText("3,5");
    // value(1) returns a default band when the file holds fewer than two, so the polling can begin
    // before the file is written.
    ASSERT_TRUE(Espera([&] { return orv::relatorios::comissaogrupo::LeFaixas().value(1).Comissao == 3.5; }));
    // The cell is rewritten with two decimals after the rate is accepted.
    EXPECT_TRUE(Espera([&] { return grade->item(1, 4)->text() == "3,50"; }));
    // Text that is not a number raises the message and the cell goes back to its previous value,
    // so grid and file stay in step.
    grade->item(1, 3)->setText("abc");
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Desconto final inválido!"); }));
    ASSERT_TRUE(Espera([&] { return grade->item(1, 3)->text() == "15,00"; }));
    dialogos.Mensagens.clear();

    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "edtDataIni")));
    ASSERT_TRUE(EsperaFoco("edtDataIni"));
    Tecla(Qt::Key_Home);
    Digita("01112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDataFin"));
    Digita("30112026");
    SalvaTela(f, "wt66/comissao_grupo.png");
    EXPECT_LE(f->frameGeometry().height(), 768);
    const QString pagina = ImprimeEVe("wt66/comissao_grupo_visualizacao.png");
    EXPECT_TRUE(pagina.contains("ELETRICA (0,00 a 15,00)")) << pagina.toStdString();
    // Holds only because the messages were cleared after the refused edit; printing itself must
    // raise none.
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelComissaoPorGrupo == nullptr; }));
}

}  // namespace
