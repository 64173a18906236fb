// The free-form statement, the returns statement and sales by product as the office uses them:
// opened from the main window's menu by keys, dates typed as digits, refusals before any job,
// "&Imprimir" into the preview, and the products exported through the save dialog.
#include "foundation/Instalacao.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/windows/untRelExtratoDevolucoes.h"
#include "reports/sales/windows/untRelExtratoVendasDinamico.h"
#include "reports/sales/windows/untRelSaidaProdutos.h"
#include "reports/sales/windows/untRelServicos.h"
#include "reports/sales/windows/untRelVendasVendFabr.h"
#include "reports/sales/windows/untRelVendasPorProduto.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"
#include "support/LePlanilha.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QFileDialog>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace orvteste;

namespace {

// The tests drive each window through the focused widget, so the helpers here wait for the focus
// by name before typing, and a test has to leave it where the next helper expects it. The sales
// data, the preview and the program folder are set up anew for each test.
class RelExtratosJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own SetUp. Without
        // this check the lines below would go on to prepare data for a test that will not run.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaComissoes();
        AcrescentaExtratos();
        orv::InstalaVisualizacao();
        orv::DefinePastaPrograma(pasta.path());
    }
    // Google Test runs this even after a skipped or failed SetUp, so the resets cannot count on
    // anything having been set. Folder, viewer and report clock are set through free functions,
    // not held by the fixture; left as they are, they would carry over into the next test.
    void TearDown() override {
        orv::DefinePastaPrograma(QString());
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    // "&Imprimir" by its key; the preview's first page, then Esc there.
    QString ImprimeEVe(const QString& tela) {
        QString pagina;
        // The script is registered before the key goes out, so that it is ready whenever the
        // preview appears. Its lambda writes to pagina by reference, which is why the wait below
        // has to end before the text is returned.
        TRoteiro r;
        r.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            // Page numbers start at zero. Only this first page goes back to the test, so the texts
            // looked for, and those that must be absent, are judged on it alone.
            pagina = v->Documento()->TextoPagina(0);
            SalvaTela(v, tela);
            Tecla(Qt::Key_Escape);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        // EXPECT, because an ASSERT cannot be used in a function that returns a value. If no
        // preview comes, the page stays empty and the joined messages show which refusal took its
        // place.
        EXPECT_TRUE(Espera([&] { return r.Concluido(); })) << dialogos.Textos().join("|").toStdString();
        return pagina;
    }
    // Keys go to the focused widget of the active window. After a preview has closed or a control
    // was clicked by mouse, this waits until the window is active again and the focus lies inside
    // it.
    static void Reativa(QWidget* f) {
        f->activateWindow();
        ASSERT_TRUE(Espera([&] { return f->isActiveWindow() && Foco() && Foco()->window() == f; }));
    }
    // The frame geometry counts the title bar and borders, so it is the whole window that must fit
    // a 1366 x 768 screen.
    static void CabeNaTela(QWidget* f) {
        EXPECT_LE(f->frameGeometry().width(), 1366);
        EXPECT_LE(f->frameGeometry().height(), 768);
    }
    // November typed as digits into the two date edits, Enter after each.
    static void DigitaNovembro(const char* ini, const char* fin, const char* depois) {
        // The first edit must already have the focus; nothing here moves to it. Digits are day,
        // month and year, so 01112026 becomes 01/11/2026. Each wait proves that Enter moved on
        // before more digits are typed, and a failed one leaves only this helper, not the calling
        // test.
        ASSERT_TRUE(EsperaFoco(ini));
        Digita("01112026");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco(fin));
        Digita("30112026");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco(depois));
    }
    // "&Imprimir" refused: the one message, the focus back on the edit, no job.
    void ImprimeRecusado(const QString& mensagem, const char* controle) {
        // Comparing the whole list makes a second message fail too.
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        EXPECT_EQ(dialogos.Textos(), QStringList({mensagem}));
        ASSERT_TRUE(EsperaFoco(controle));
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
        // Emptied for the next step: a message left here would satisfy a later wait at once and
        // spoil the next comparison of the list.
        dialogos.Mensagens.clear();
    }
    // Serves as program folder and as target of the exported sheet. It is removed with the
    // fixture, after TearDown has already pointed the program elsewhere.
    QTemporaryDir pasta;
};

TEST_F(RelExtratosJanelaDb, VendasDinamicasPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamRelExtratoVendasDinamicas"));
    auto* f = EsperaJanela<TfrmRelExtratoVendasDinamico>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Extrato de Vendas Dinâmicas");
    DigitaNovembro("mseDataIni", "mseDataFin", "mseCodVen");
    Digita("A");   // not a digit: refused by the edit
    // Seller 9 does not exist in the data, so printing is refused by the lookup and not for a
    // missing code. The 1 typed afterwards must replace this 9, as no key clears the edit in
    // between.
    Digita("9");
    ImprimeRecusado("O vendedor informado é inválido!", "mseCodVen");
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("bitImprimir"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeVen")->text(), "ANA PAULA");
    SalvaTela(f, "wt67/vendas_dinamicas.png");
    CabeNaTela(f);
    const QString pagina = ImprimeEVe("wt67/vendas_dinamicas_preview.png");
    EXPECT_TRUE(pagina.contains("RELATÓRIO DE EXTRATO DE VENDAS DINÂMICO")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("AMORTECEDOR RECONDICIONADO")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("   1152,31")) << pagina.toStdString();   // the surcharge's share added
    EXPECT_FALSE(pagina.contains("AM-124")) << pagina.toStdString();      // the other seller's order
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
}

TEST_F(RelExtratosJanelaDb, DevolucoesSinteticoPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamRelExtratoDevolucoes"));
    auto* f = EsperaJanela<TfrmRelExtratoDevolucoes>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Extrato de Devoluções");
    ASSERT_TRUE(EsperaFoco("cbbTipo"));
    // An item of a combo box is picked by its first letter, here the S of SINTÉTICO.
    Tecla(Qt::Key_S);
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipo")->currentText(), "SINTÉTICO");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    // The first pair of dates is passed with Enter alone and stays as the window offers it;
    // November goes only into the return dates further down.
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataFin"));
    Tecla(Qt::Key_Return);
    DigitaNovembro("mseDtDevIni", "mseDtDevFin", "mseCodCli");
    Digita("99");
    ImprimeRecusado("O cliente informado é inválido!", "mseCodCli");
    // One Backspace is meant to take away both digits of 99, so the refusal has to hand the edit
    // back with its text selected. The report then runs without a customer.
    Tecla(Qt::Key_Backspace);
    SalvaTela(f, "wt67/devolucoes.png");
    CabeNaTela(f);
    const QString pagina = ImprimeEVe("wt67/devolucoes_sintetico.png");
    EXPECT_TRUE(pagina.contains("Extrato devoluções")) << pagina.toStdString();
    // 502: returned in part, then cancelled for the rest; nothing left.
    EXPECT_TRUE(pagina.contains("502    MARIA OLIVEIRA")) << pagina.toStdString();
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
}

TEST_F(RelExtratosJanelaDb, VendasPorProdutoImprimeEExporta) {
    ASSERT_TRUE(AbrePorTeclas("menRelVendasPorProduto"));
    auto* f = EsperaJanela<TfrmRelVendasPorProduto>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de vendas por produto");
    ASSERT_TRUE(EsperaFoco("edtDataIni"));
    ImprimeRecusado("Informe a data inicial e data final!", "edtDataIni");
    DigitaNovembro("edtDataIni", "edtDataFin", "btnImprimir");
    SalvaTela(f, "wt67/vendas_por_produto.png");
    CabeNaTela(f);
    const QString pagina = ImprimeEVe("wt67/vendas_por_produto_preview.png");
    EXPECT_TRUE(pagina.contains("Relatório de vendas por produtos")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("CANC-6")) << pagina.toStdString();
    EXPECT_FALSE(Controle<QLabel>(f, "lblStatus")->isVisible());

    // The preview had the focus until Esc, and Alt+E must reach this window and not the closed
    // one.
    Reativa(f);
    const QString arquivo = pasta.filePath("produtos.xlsx");
    TRoteiro salvar;
    salvar.Quando<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Exportação Excel");
        EXPECT_EQ(d->nameFilters(), QStringList({"Arquivos Excel (*.xlsx)"}));
        EscolheArquivo(d, arquivo);
        // QFileDialog declares accept as protected, while in QDialog it is public. The call
        // through the base class compiles and, being virtual, still runs the file dialog's own
        // version.
        static_cast<QDialog*>(d)->accept();
    });
    Tecla(Qt::Key_E, Qt::AltModifier);
    // Both are awaited: the dialog being answered says nothing yet about the sheet, which is
    // complete only when the message arrives.
    ASSERT_TRUE(Espera([&] { return salvar.Concluido() && !dialogos.Mensagens.empty(); })) << salvar.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList({"Exportação realizada com sucesso!"}));
    const QStringList linhas = LinhasPlanilha(arquivo);
    // Fatal, because the next check reads the second line by its index. Cells are separated by
    // tabs in these lines.
    ASSERT_EQ(linhas.size(), 7) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas[1].startsWith("1\tBPR6ES\tNGK\t")) << linhas[1].toStdString();
    EXPECT_EQ(Controle<QLabel>(f, "lblStatus")->text(), "Gerando relatório / planilha... ");
}

TEST_F(RelExtratosJanelaDb, SaidaDeProdutosPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamRelSaidaProdutos"));
    auto* f = EsperaJanela<TfrmRelSaidaProdutos>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de saída de produtos");
    auto* vendedores = Controle<QListWidget>(f, "clbVendedores");
    ASSERT_EQ(vendedores->count(), 4);   // the inactive seller hidden
    // One mark is set first; without it the check that the refilled list has no marks would hold
    // even if they were kept.
    vendedores->item(0)->setCheckState(Qt::Checked);
    // "Mostrar inativos" refills the list and drops the marks.
    QTest::mouseClick(Controle<QCheckBox>(f, "chbVendedores"), Qt::LeftButton);
    ASSERT_EQ(vendedores->count(), 5);
    for (int i = 0; i < vendedores->count(); ++i) EXPECT_EQ(vendedores->item(i)->checkState(), Qt::Unchecked);
    Reativa(f);
    // The mouse click left the focus away from the dates, and the date helper needs it on the
    // first edit.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "mseDataIni")));
    DigitaNovembro("mseDataIni", "mseDataFin", "mseCodCli");
    SalvaTela(f, "wt67/saida_produtos.png");
    CabeNaTela(f);
    // No seller is marked at this point, yet the order of ANA PAULA must be printed: an empty
    // selection does not shut sellers out.
    const QString pagina = ImprimeEVe("wt67/saida_produtos_preview.png");
    EXPECT_TRUE(pagina.contains("RELATORIO DE SAIDA DE PRODUTOS")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("PV : 500  Data de Emissão : 05/11/2026  VENDEDOR : ANA PAULA")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("PV : 502")) << pagina.toStdString();   // cancelled
}

TEST_F(RelExtratosJanelaDb, ServicosTerceirizados) {
    ASSERT_TRUE(AbrePorTeclas("menRelServicos"));
    auto* f = EsperaJanela<TfrmRelServicos>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de Serviços");
    auto* codFor = Controle<QLineEdit>(f, "mseCodFor");
    // The supplier's code belongs to outsourced services only. Choosing that option swaps the two
    // filters: this edit opens and the product or service edit closes.
    EXPECT_FALSE(codFor->isEnabled());
    QTest::mouseClick(Controle<QRadioButton>(f, "rbTerceirizados"), Qt::LeftButton);
    EXPECT_TRUE(codFor->isEnabled());
    EXPECT_FALSE(Controle<QLineEdit>(f, "edtCodDescPro")->isEnabled());
    Reativa(f);
    ASSERT_TRUE(orvteste::ClicaNoCampo(codFor));
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    Digita("3");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("rbTerceirizados"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeFor")->text(), "DISTRIBUIDORA SUL");
    SalvaTela(f, "wt67/servicos.png");
    CabeNaTela(f);
    const QString pagina = ImprimeEVe("wt67/servicos_terceirizados.png");
    EXPECT_TRUE(pagina.contains("Relatório de serviços terceirizados")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("RETIFICA DE CABECOTE")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("ALINHAMENTO")) << pagina.toStdString();
}

TEST_F(RelExtratosJanelaDb, VendedorPorFabricantePorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamRelVendasVendFabr"));
    auto* f = EsperaJanela<TfrmRelVendasVendFabr>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relação de Vendas de Vendedores x Fabricante");
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    ImprimeRecusado("Informe data inicial ou data final para gerar o relatório!", "mseDataIni");
    DigitaNovembro("mseDataIni", "mseDataFin", "mseCodFabr");
    Digita("2");
    Tecla(Qt::Key_Return);
    // Enter looks up manufacturer 2, fills in its name and goes on to the group, which stays
    // blank, so the manufacturer and the period are the filters typed.
    ASSERT_TRUE(EsperaFoco("mseCodGrupo"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDesFabr")->text(), "NGK");
    SalvaTela(f, "wt67/vendedor_fabricante.png");
    CabeNaTela(f);
    const QString pagina = ImprimeEVe("wt67/vendedor_fabricante_preview.png");
    EXPECT_TRUE(pagina.contains("RELATÓRIO VENDEDORES X FABRICANTES")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("Período : 01/11/2026 a 30/11/2026")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("BOSCH")) << pagina.toStdString();   // another manufacturer
}

}  // namespace
