// The cashier movement, the payables report and the overview as the desk opens them from the
// menu by keys: dates typed as digits, the filters by keys, "&Imprimir" into the preview, the
// refusals before any job, Esc.
#include "foundation/BiblioBanco.h"
#include "reports/finance/windows/untRelCtPagamentos.h"
#include "reports/finance/windows/untRelMovDiaria.h"
#include "reports/finance/windows/untRelVisaoGeral.h"
#include "reports/finance/windows/JanelaRelFinanceiro.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include "foundation/windows/EditValor.h"

using namespace orvteste;

namespace {

using RelFinanceirosJanelaDb = RelFinanceiroJanelaDb;

// The date typed the moment a window opens, or as Tab reaches a preset date: the digits replace
// what the field shows, without Home or a click first.
TEST_F(RelFinanceirosJanelaDb, DatasDigitadasAssimQueAJanelaAbre) {
    const struct {
        const char* entrada;
        const char* data;   // the preset date edit
        bool porTab;        // reached by Tab from where the window puts the focus
    } casos[] = {
        {"mamFluxoCaixa", "mseDataIni", false},   {"mamFluxoCaixa", "mseDataFin", true},
        {"mamVisaoGeral", "mseDataRef", false},   {"mamRelMovDiaria", "mseDataIni", false},
        {"mamRelMovDiaria", "mseDataFin", true},  {"mamRelPedNaoRec", "mseDataIni", false},
        {"mamRelPedNaoRec", "mseDataFin", true},  {"mamRelCliFat", "mseDataRef", false},
        {"mamRelCurvaABC", "mseDataIni", true},   {"mamRelCurvaABC", "mseDataFin", true},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(AbrePorTeclas(QString::fromLatin1(c.entrada))) << c.entrada;
        QWidget* f = QApplication::activeWindow();
        ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() != menu.get(); })) << c.entrada;
        f = Foco()->window();
        auto* e = Controle<QLineEdit>(f, c.data);
        ASSERT_NE(e, nullptr) << c.entrada;
        if (c.porTab) {
            ASSERT_TRUE(VaiAte(QString::fromLatin1(c.data))) << c.entrada << " " << c.data;
        } else {
            ASSERT_EQ(NomeFoco(), QString::fromLatin1(c.data)) << c.entrada;
        }
        // A preset date is selected whole, so the digits replace it.
        if (!orv::TextoDataEdit(e).isEmpty()) {
            EXPECT_TRUE(Espera([&] { return e->hasSelectedText() && e->selectedText() == e->text(); })) << c.entrada << " " << c.data;
        }
        Digita("07112026");
        EXPECT_EQ(e->text(), "07/11/2026") << c.entrada << " " << c.data;
        dialogos.Respostas.clear();
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu->activateWindow();
        ASSERT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
    }
}

TEST_F(RelFinanceirosJanelaDb, MovimentacaoDiariaComLancamentosEFinalizadora) {
    ASSERT_TRUE(AbrePorTeclas("mamRelMovDiaria"));
    auto* f = EsperaJanela<TfrmRelMovDiaria>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Movimentação Diária");
    Data("mseDataIni", "15122026");
    Data("mseDataFin", "15122026");
    // A form that does not exist: refused before any job.
    ASSERT_TRUE(VaiAte("mseCodFinal"));
    Digita("999");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Finalizadora não encontrada!"}));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    dialogos.Mensagens.clear();
    ASSERT_TRUE(EsperaFoco("mseCodFinal"));
    Tecla(Qt::Key_End);
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Backspace);
    Digita("100");
    Tecla(Qt::Key_Return);   // found: straight to the entries box
    ASSERT_TRUE(EsperaFoco("chbLancamentos"));
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Controle<QCheckBox>(f, "chbLancamentos")->isChecked());
    SalvaTela(f, "wt64/mov_diaria.png");
    // The open shift is closed at another workstation meanwhile: the print shows it as it stands.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Update TerRec Set Fechado = 'S' Where CodTr = 41", {}, outra);
    const QString p = Imprime();
    EXPECT_TRUE(p.contains("MOVIMENTA")) << p.toStdString();
    EXPECT_TRUE(p.contains("41 - ANA - 15/12/2026 - Fechado")) << p.toStdString();
    EXPECT_TRUE(p.contains("42 - ANA - 15/12/2026 - Fechado")) << p.toStdString();
    EXPECT_TRUE(p.contains("DINHEIRO---------------------> ")) << p.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelMovDiaria == nullptr; }));
}

TEST_F(RelFinanceirosJanelaDb, ContasAPagarPorFornecedorEPaginaInvalida) {
    ASSERT_TRUE(AbrePorTeclas("mamRelCtPagar"));
    auto* f = EsperaJanela<TfrmRelCtPagamentos>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de pagamentos");
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    Data("mseDataVenIni", "15122026");
    Data("mseDataVenFin", "16122026");
    ASSERT_TRUE(VaiAte("cbbTipo"));
    Digita("P");   // the next item starting with P
    ASSERT_EQ(Controle<QComboBox>(f, "cbbTipo")->currentText(), "Por Fornecedor");
    ASSERT_TRUE(VaiAte("edtPagInicial"));
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Backspace);
    Digita("x");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Página inicial inválida!"}));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    dialogos.Mensagens.clear();
    ASSERT_TRUE(EsperaFoco("edtPagInicial"));
    Digita("2");
    SalvaTela(f, "wt64/ctpagar.png");
    EXPECT_LE(f->frameGeometry().height(), 768);
    const QString p = Imprime();
    EXPECT_TRUE(p.contains("Pagina : 2")) << p.toStdString();
    EXPECT_TRUE(p.contains("FORNECEDOR : 5 - DISTRIBUIDORA SUL")) << p.toStdString();
    EXPECT_TRUE(p.contains("FORNECEDOR : 6 - DISTRIBUIDORA SUL")) << p.toStdString();
    EXPECT_TRUE(p.contains("Total geral a pagar...:    1700,10")) << p.toStdString();   // 1.000,10 + 200,00 + 500,00
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelCtPagamentos == nullptr; }));
}

TEST_F(RelFinanceirosJanelaDb, VisaoGeralComUnidades) {
    ASSERT_TRUE(AbrePorTeclas("mamVisaoGeral"));
    auto* f = EsperaJanela<TfrmRelVisaoGeral>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseDataRef"));
    Digita("16122026");
    ASSERT_TRUE(VaiAte("chbListarUC"));
    Tecla(Qt::Key_Space);
    SalvaTela(f, "wt64/visao_geral.png");
    const QString p = Imprime();
    EXPECT_TRUE(p.contains("Referencia : 16/12/2026")) << p.toStdString();
    EXPECT_TRUE(p.contains("3  Unidades de custo")) << p.toStdString();
    EXPECT_TRUE(p.contains("Cheques em carteira .......:   R$    1.250,00")) << p.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelVisaoGeral == nullptr; }));
}

}  // namespace
