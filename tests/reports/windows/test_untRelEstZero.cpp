// The stock-level list as a stock clerk uses it: Relatórios > Estoque > "Estoque zero ou negativo"
// by keys from the main window, a manufacturer code and Enter, an unknown description code, then
// "&Imprimir" into the preview on page 1 and Esc; the menu entry again brings the same window.
#include "platform/windows/untVisualizacao.h"
#include "reports/LojaRelatorios.h"
#include "reports/windows/untRelEstZero.h"
#include "reports/windows/untRelListaPrecos.h"
#include "reports/windows/untRelMovEstoque.h"
#include "reports/windows/untRelProdEstExcesso.h"
#include "reports/windows/untRelProdEstMin.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QGroupBox>
#include <QMenu>
#include <QRadioButton>

using namespace orvteste;

namespace {

class RelatoriosEstoqueJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaCatalogoRelatorios();
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAcompanhamento(nullptr);
        orv::DefineImpressaoGrafica(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }

    // Relatórios > Estoque > entrada, by keys.
    void AbrePorTeclas(const QString& entrada) {
        Tecla(Qt::Key_R, Qt::AltModifier);
        QMenu* rel = MenuAberto("Relatórios");
        ASSERT_NE(rel, nullptr);
        ASSERT_TRUE(AtivaNoMenu(rel, "Estoque"));
        QTest::keyClick(rel, Qt::Key_Right);
        QMenu* est = MenuAberto("Estoque");
        ASSERT_NE(est, nullptr);
        ASSERT_TRUE(AtivaNoMenu(est, entrada));
        QTest::keyClick(est, Qt::Key_Return);
    }
};

TEST_F(RelatoriosEstoqueJanelaDb, EstoqueZeroPorTeclasAteAVisualizacao) {
    AbrePorTeclas("Estoque zero ou negativo");
    auto* f = EsperaJanela<TfrmRelEstZero>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de produtos com estoque zero ou negativo");
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));

    // A code that exists: its name comes up and the focus skips the lookup.
    Digita("2");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodDescPro"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDesFabr")->text(), "NGK");

    // A code that does not: the lookup says so and takes the focus.
    Digita("999");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDescDescPro"));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Registro não encontrado!"}));
    dialogos.Mensagens.clear();

    // "&Imprimir" with it: two dialogs, nothing printed, the focus back on the code.
    Tecla(Qt::Key_I, Qt::AltModifier);   // the button's click comes after its press is shown
    ASSERT_TRUE(Espera([&] { return dialogos.Mensagens.size() >= 2; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({"Registro não encontrado!", "Descrição de produto inválida!"}));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    ASSERT_TRUE(EsperaFoco("mseCodDescPro"));
    Tecla(Qt::Key_Backspace);   // the code is selected
    EXPECT_TRUE(Controle<QLineEdit>(f, "mseCodDescPro")->text().isEmpty());
    dialogos.Mensagens.clear();

    SalvaTela(f, "relatorios62/estoque_zero.png");
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    QString pagina;
    int paginaAberta = -1;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        paginaAberta = v->Pagina();
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "relatorios62/estoque_zero_visualizacao.png");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(paginaAberta, 0);
    EXPECT_TRUE(pagina.contains("PRODUTOS COM ESTOQUE ZERO"));
    EXPECT_TRUE(pagina.contains("\n1               BPR6ES          NGK"));
    EXPECT_FALSE(pagina.contains("0986AB1234"));   // another manufacturer's
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(orv::ExisteImpressaoAberta());

    // The entry again: the same window, the filters as typed.
    AbreMenu("mamRelEstZero");
    EXPECT_EQ(EsperaJanela<TfrmRelEstZero>(), f);
    EXPECT_EQ(Controle<QLineEdit>(f, "mseCodFabr")->text(), "2");
    int iguais = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) iguais += qobject_cast<TfrmRelEstZero*>(w) && w->isVisible();
    EXPECT_EQ(iguais, 1);

    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelEstZero == nullptr; }));
}

// Watches the preview being shown: whether the job was still open then, and optionally closes it
// with Esc at once, as a clerk does who saw enough on page 1.
class TObservaVisualizacao : public QObject {
public:
    bool FechaAoAbrir = false;
    int Aberturas = 0;
    bool JobAbertoAoAbrir = false;
    bool EmAndamentoAoAbrir = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* v = qobject_cast<orv::TfrmVisualizacao*>(o)) {
                ++Aberturas;
                JobAbertoAoAbrir = orv::ExisteImpressaoAberta();
                EmAndamentoAoAbrir = v->EmAndamento();
                if (FechaAoAbrir)
                    QCoreApplication::postEvent(v, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            }
        return false;
    }
};

// A list of many pages: the preview is on screen with page 1 while the job is still open, ends with
// the same pages a whole run gives, and closing it on page 1 drops the job without a word.
TEST_F(RelatoriosEstoqueJanelaDb, ListaLongaAbreNaPrimeiraPaginaEFecharCedoAbandona) {
    orv::ExecutaSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 1000; BEGIN WHILE (I < 1400) DO BEGIN "
                    "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, REFERENCIAINTERNA, CODDESCPRO, CODUN, ESTOQUE, "
                    "ESTMINIMO, PREVENDA, INATIVO) VALUES (:I, 2, 'L' || :I, 'R' || :I, 100, 'PC', 0, 1, 10, 'N'); "
                    "I = I + 1; END END");
    TObservaVisualizacao observa;
    qApp->installEventFilter(&observa);
    struct TRetira {
        TObservaVisualizacao& o;
        ~TRetira() { qApp->removeEventFilter(&o); }
    } retira{observa};

    AbrePorTeclas("Estoque zero ou negativo");
    auto* f = EsperaJanela<TfrmRelEstZero>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    int paginas = 0;
    QString contagem, ultima;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        paginas = v->Documento()->QuantidadePaginas();
        contagem = v->findChild<QLabel*>("lblPaginas")->text();
        ultima = v->Documento()->TextoPagina(paginas - 1);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(observa.Aberturas, 1);
    EXPECT_TRUE(observa.JobAbertoAoAbrir) << "the preview waited for the whole document";
    EXPECT_TRUE(observa.EmAndamentoAoAbrir);
    EXPECT_GT(paginas, 3);
    EXPECT_EQ(contagem, QString("de %1").arg(paginas));
    EXPECT_TRUE(ultima.contains("L1399")) << ultima.toStdString();
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();

    // Closed on page 1: no job left, nothing said, and the report window takes keys again.
    observa.FechaAoAbrir = true;
    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return observa.Aberturas == 2 && !orv::ExisteImpressaoAberta(); }));
    EXPECT_TRUE(Espera([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelEstZero == nullptr; }));
}

// Below the minimum: a group that is found goes on to the subgroup, a subgroup to the curve; the
// list keeps the subgroup's products only.
TEST_F(RelatoriosEstoqueJanelaDb, AbaixoDoMinimoPorGrupoESubgrupo) {
    AbrePorTeclas("Estoque abaixo do mínimo");
    auto* f = EsperaJanela<TfrmRelProdEstMin>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de estoque abaixo do mínimo");
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    Tecla(Qt::Key_Return);   // empty: into the lookup
    ASSERT_TRUE(EsperaFoco("dbleDesFabr"));
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Down);
    ASSERT_TRUE(EsperaFoco("mseCodGrupo"));
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodSubGru"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDescGru")->text(), "ELETRICA");
    Digita("11");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCurva"));
    SalvaTela(f, "relatorios62/estoque_minimo.png");
    QString pagina;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(pagina.contains("PRODUTOS COM ESTOQUE ABAIXO DO MINIMO"));
    EXPECT_TRUE(pagina.contains("\n1      BPR6ES")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("0986AB1234"));
    // The offscreen platform gives the focus back to nothing when the preview closes.
    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelProdEstMin == nullptr; }));
}

// Stock in excess: only an inactive product is over its maximum in the catalogue, so the list is
// empty of it until "Considerar produtos inativos" is ticked by its key.
TEST_F(RelatoriosEstoqueJanelaDb, EmExcessoSoComInativosMarcadosPelaTecla) {
    AbrePorTeclas("Estoque em excesso");
    auto* f = EsperaJanela<TfrmRelProdEstExcesso>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de estoque em excesso");
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    auto* inativos = Controle<QCheckBox>(f, "chbInativo");
    EXPECT_FALSE(inativos->isChecked());
    Tecla(Qt::Key_O, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return inativos->isChecked(); }));
    SalvaTela(f, "relatorios62/estoque_excesso.png");
    QString pagina;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(pagina.contains("PRODUTOS COM ESTOQUE EM EXCESSO")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("\n3      X-1")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("25,00  20,00      5,00")) << pagina.toStdString();
    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelProdEstExcesso == nullptr; }));
}

// The price list: an index of letters or 0 is refused with the focus on it; 1,10 raises the
// prices of the synthetic layout by 10%.
TEST_F(RelatoriosEstoqueJanelaDb, ListaDePrecosIndiceDeReajuste) {
    AbrePorTeclas("Lista de preços");
    auto* f = EsperaJanela<TfrmRelListaPrecos>();
    ASSERT_NE(f, nullptr);
    auto* indice = Controle<QLineEdit>(f, "mseIndiceReajuste");
    EXPECT_EQ(indice->text(), "1,00");
    auto* inativos = Controle<QCheckBox>(f, "chbInativo");
    ASSERT_TRUE(orvteste::AcionaPorTecla(inativos));
    ASSERT_TRUE(Espera([&] { return inativos->isChecked(); }));
    ASSERT_TRUE(orvteste::DigitaNoCampo(indice, "0"));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Indice de reajuste não é um valor válido!"}));
    EXPECT_TRUE(EsperaFoco("mseIndiceReajuste"));
    dialogos.Mensagens.clear();
    indice->selectAll();
    Digita("1,1");
    SalvaTela(f, "relatorios62/lista_precos.png");
    EXPECT_LE(f->frameGeometry().height(), 768);

    QString pagina;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "relatorios62/lista_precos_visualizacao.png");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(pagina.contains("1358,02")) << pagina.toStdString();   // 1.234,56 x 1,10
    EXPECT_TRUE(pagina.contains("  21,89")) << pagina.toStdString();   // 19,90 x 1,10 in cents
}

// Stock movement: the code typed in the first lookup fills the other four and goes to "&Imprimir";
// without a product the report asks for one.
TEST_F(RelatoriosEstoqueJanelaDb, MovimentacaoEscolheOProdutoPeloCodigo) {
    AbreMenu("mamMovEst");
    auto* f = EsperaJanela<TfrmRelMovEstoque>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Informe o produto!"}));
    EXPECT_TRUE(EsperaFoco("dbleCodPro"));
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_Up);
    Tecla(Qt::Key_Up);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    Tecla(Qt::Key_Home);
    Digita("01112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataFin"));
    Digita("30112026");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleCodPro"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnImprimir")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleCodProFabr")->text(), "BPR6ES");
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDescricao")->text(), "VELA DE IGNICAO");
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleFabricante")->text(), "NGK");
    SalvaTela(f, "relatorios62/movimentacao.png");

    QString pagina;
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(pagina.contains("03/11/2026"));
    EXPECT_TRUE(pagina.contains("20/11/2026"));
    EXPECT_FALSE(pagina.contains("01/12/2026"));
}

}  // namespace
