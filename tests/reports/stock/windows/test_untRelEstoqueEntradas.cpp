// The stock-still lists, the ICMS credit and the entries by CFOP as the stockroom and the buyer use
// them: opened from the main menu by keys, dates typed as digits, amounts of a thousand typed with
// the F-key pressed while the field is still being edited, refusals before any job, another
// workstation changing the rows between the window's load and "&Imprimir", the preview, Esc.
#include "foundation/BiblioBanco.h"
#include "foundation/windows/EditValor.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/stock/LojaEstoqueRelatorios.h"
#include "reports/stock/windows/untRelCredICMS.h"
#include "reports/stock/windows/untRelContEst.h"
#include "reports/stock/windows/untRelEntProd.h"
#include "reports/stock/windows/untRelEntradasPorCFOP.h"
#include "reports/stock/windows/untRelProdSemAlteracao.h"
#include "reports/stock/windows/untRelProdSemGiro.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QListWidget>

using namespace orvteste;

namespace {

class RelEstoqueEntradasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaEntradasRelatorios();
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    static bool VaiAte(const QString& nome) {
        for (int i = 0; i < 60; ++i) {
            if (Foco() && Foco()->objectName() == nome) return true;
            Tecla(Qt::Key_Tab);
        }
        return Foco() && Foco()->objectName() == nome;
    }
    static void Data(const QString& edit, const QString& digitos) {
        ASSERT_TRUE(VaiAte(edit));
        Tecla(Qt::Key_Home);
        Digita(digitos);
    }
    // Alt+I and the first page of the preview, closed by Esc; the screenshot of the preview.
    QString Imprime(const QString& tela = QString()) {
        QString pagina;
        int aberta = -1;
        roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            aberta = v->Pagina();
            pagina = v->Documento()->TextoPagina(0);
            if (!tela.isEmpty()) SalvaTela(v, tela);
            Tecla(Qt::Key_Escape);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(aberta, 0);
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
        return pagina;
    }
    // Alt+I refused by the window: the message, no job, the focus on the named edit.
    void Recusa(const QStringList& mensagens, const QString& foco) {
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return dialogos.Mensagens.size() >= size_t(mensagens.size()); }));
        EXPECT_EQ(dialogos.Textos(), mensagens);
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
        EXPECT_TRUE(EsperaFoco(foco));
        dialogos.Mensagens.clear();
    }
    void Fecha(QWidget* f) {
        f->activateWindow();
        ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
        Tecla(Qt::Key_Escape);
    }
    static void Cabe(QWidget* f) {
        EXPECT_LE(f->frameGeometry().width(), 1366);
        EXPECT_LE(f->frameGeometry().height(), 768);
    }
};

TEST_F(RelEstoqueEntradasJanelaDb, ProdutosSemGiroPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamRelProdSemGiro"));
    auto* f = EsperaJanela<TfrmRelProdSemGiro>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de Produtos Sem Giro");
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipo")->currentText(), "Todos");
    ASSERT_TRUE(EsperaFoco("mseData"));
    Recusa({"A data deve ser informada!"}, "mseData");
    Data("mseData", "10122026");
    ASSERT_TRUE(VaiAte("mseCodFabr"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodDescPro"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDesFabr")->text(), "BOSCH");
    ASSERT_TRUE(VaiAte("msePreCusIni"));
    Digita("1000");
    SalvaTela(f, "estoque69/sem_giro.png");
    Cabe(f);
    // Another workstation raises product 2's cost meanwhile: the print reads the rows as they stand.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Update Produtos Set PreCus = 1200 Where CodPro = 2", {}, outra);
    const QString p = Imprime("estoque69/sem_giro_visualizacao.png");   // Alt+I while the cost is still being edited
    EXPECT_EQ(Controle<QLineEdit>(f, "msePreCusIni")->text(), "1.000,00");
    EXPECT_TRUE(p.contains("FABRICANTE BOSCH")) << p.toStdString();
    EXPECT_TRUE(p.contains("\n2          0986AB1234")) << p.toStdString();
    EXPECT_TRUE(p.contains("\n4          F-77")) << p.toStdString();
    EXPECT_FALSE(p.contains("BPR6ES")) << p.toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelProdSemGiro == nullptr; }));
}

TEST_F(RelEstoqueEntradasJanelaDb, ProdutosSemAlteracaoDePrecoPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamProdSemAlt"));
    auto* f = EsperaJanela<TfrmRelProdSemAlt>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de produtos sem alteração de preço");
    ASSERT_TRUE(VaiAte("mseCodFabr"));
    Recusa({"Informe a data!"}, "mseDataAltPreVenda");
    Tecla(Qt::Key_Home);
    Digita("01122026");
    SalvaTela(f, "estoque69/sem_alteracao.png");
    Cabe(f);
    const QString p = Imprime();
    EXPECT_TRUE(p.contains("SEM MUDANCA DE PRECO DESDE 01/12/2026")) << p.toStdString();
    EXPECT_TRUE(p.contains("\n1          BPR6ES")) << p.toStdString();
    EXPECT_FALSE(p.contains("F-77")) << p.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelProdSemAlt == nullptr; }));
}

TEST_F(RelEstoqueEntradasJanelaDb, CreditoDeICMSPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamCreditoICMS"));
    auto* f = EsperaJanela<TfrmRelCredICMS>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de crédito de ICMS");
    // An impossible date is refused as the field is left, and the field emptied.
    Data("mseDataIni", "31022026");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Data inválida"}));
    dialogos.Mensagens.clear();
    EXPECT_TRUE(orv::TextoDataEdit(Controle<QLineEdit>(f, "mseDataIni")).isEmpty());
    Data("mseDataIni", "01122026");
    Data("mseDataFin", "31122026");
    SalvaTela(f, "estoque69/credito_icms.png");
    Cabe(f);
    // Invoice 77 is closed at another workstation after the window opened: its credit counts now.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Update NF Set Status = 'S' Where CodFor = 2 and NumNF = '77'", {}, outra);
    const QString p = Imprime("estoque69/credito_icms_visualizacao.png");
    EXPECT_TRUE(p.contains("\n77 ")) << p.toStdString();
    EXPECT_TRUE(p.contains("3900,00             468,00")) << p.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelCredICMS == nullptr; }));
}

TEST_F(RelEstoqueEntradasJanelaDb, EntradasPorCFOPPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("memRelEntradasPorCFOP"));
    auto* f = EsperaJanela<TfrmRelEntradasPorCFOP>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Entradas por CFOP");
    EXPECT_EQ(Controle<QComboBox>(f, "cbbModelo")->currentText(), "TODOS");
    ASSERT_TRUE(EsperaFoco("edtDataIni"));
    Recusa({"Informe a data inicial!"}, "edtDataIni");
    Digita("01122026");
    Recusa({"Informe a data final!"}, "edtDataFin");
    Digita("31122026");
    SalvaTela(f, "estoque69/entradas_cfop.png");
    Cabe(f);
    const QString p = Imprime("estoque69/entradas_cfop_visualizacao.png");
    EXPECT_TRUE(p.contains("Total ICMS:               468,00")) << p.toStdString();
    EXPECT_TRUE(p.contains("CFOP 1102 - Qtde. de lançamentos: 3")) << p.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelEntradasPorCFOP == nullptr; }));
}

}  // namespace

namespace {

// Product entries: a supplier that does not exist is refused; by manufacturer code the analytic
// layout lists its items only; the synthetic layout by supplier, chosen by keys, orders by value.
TEST_F(RelEstoqueEntradasJanelaDb, EntradaDeProdutosPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamRelEntProd"));
    auto* f = EsperaJanela<TfrmRelEntProd>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de entrada de produtos");
    auto* ordem = Controle<QComboBox>(f, "cbbOrdem");
    EXPECT_EQ(ordem->currentText(), "Dt. Emissao");
    EXPECT_FALSE(ordem->isEnabled());
    Data("mseDataEntrIni", "01122026");
    Data("mseDataEntrFin", "31122026");
    ASSERT_TRUE(VaiAte("mseCodFor"));
    Digita("99");
    Recusa({"Registro não encontrado!", "Fornecedor inválido!"}, "mseCodFor");
    Tecla(Qt::Key_Backspace);
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodFabr"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeFor")->text(), "FORNECEDOR DE PECAS DO SUL LTDA");
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodDescPro"));
    SalvaTela(f, "estoque69/entrada_produtos.png");
    Cabe(f);
    // Invoice 1300 is reopened at another workstation meanwhile: it drops out of the print.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Update NF Set Status = 'N' Where CodFor = 1 and NumNF = '1300'", {}, outra);
    QString p = Imprime("estoque69/entrada_produtos_visualizacao.png");
    EXPECT_TRUE(p.contains("NOTA : 1234")) << p.toStdString();
    EXPECT_FALSE(p.contains("NOTA : 1300")) << p.toStdString();
    EXPECT_TRUE(p.contains("1019,80")) << p.toStdString();

    // Synthetic by supplier: "Tipo" to "Fornecedor", "&Sintético" by its key, the order by value.
    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    ASSERT_TRUE(VaiAte("cbbTipo"));
    Tecla(Qt::Key_Down);
    ASSERT_TRUE(Espera([&] { return ordem->currentText() == "Valor Total"; }));
    ASSERT_TRUE(VaiAte("rdgTipo_0"));
    Tecla(Qt::Key_Right);
    ASSERT_TRUE(Espera([&] { return ordem->isEnabled(); }));
    EXPECT_FALSE(Controle<QLineEdit>(f, "mseCodFabr")->isEnabled());
    p = Imprime();
    EXPECT_TRUE(p.contains("RELATORIO DE ENTRADA DE PRODUTOS POR FORNECEDOR")) << p.toStdString();
    EXPECT_TRUE(p.contains("FORNECEDOR DE PECAS DO SUL LTDA                                     2500,00")) << p.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelEntProd == nullptr; }));
}

}  // namespace

namespace {

// The count sheet: the sort keys chosen by keys (one refused twice), the stock as another
// workstation left it, then a blind count that prints 0,00 and writes nothing; the movement
// layout asks for its initial date.
TEST_F(RelEstoqueEntradasJanelaDb, ContagemDeEstoquePorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamRelContEstoque"));
    auto* f = EsperaJanela<TfrmRelContEst>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de contagem de estoque");
    auto* zerar = Controle<QComboBox>(f, "cbbZerarEst");
    EXPECT_EQ(zerar->currentText(), "NAO");
    EXPECT_FALSE(Controle<QWidget>(f, "mseDataIni")->isVisible());
    ASSERT_TRUE(EsperaFoco("mseCodProIni"));
    Digita("2");
    ASSERT_TRUE(VaiAte("mseCodProFin"));
    Digita("4");
    // "Local" (sixth) and then "Fabricante" (third) as sort keys.
    ASSERT_TRUE(VaiAte("lsbOrigem"));
    for (int i = 0; i < 5; ++i) Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);
    auto* destino = Controle<QListWidget>(f, "lsbDestino");
    ASSERT_TRUE(Espera([&] { return destino->count() == 1; }));
    EXPECT_EQ(destino->item(0)->text(), "Local");
    Tecla(Qt::Key_Home);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return destino->count() == 2; }));
    EXPECT_EQ(destino->item(1)->text(), "Fabricante");
    SalvaTela(f, "estoque69/contagem.png");
    Cabe(f);
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Update Produtos Set Estoque = 1000 Where CodPro = 4", {}, outra);
    QString p = Imprime("estoque69/contagem_visualizacao.png");
    EXPECT_TRUE(p.indexOf("\n4 ") < p.indexOf("\n2 ")) << p.toStdString();   // C3 before PRATELEIRA
    EXPECT_TRUE(p.contains("1000,00")) << p.toStdString();

    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    ASSERT_TRUE(VaiAte("cbbZerarEst"));
    Tecla(Qt::Key_Up);
    ASSERT_TRUE(Espera([&] { return zerar->currentText() == "SIM"; }));
    p = Imprime();
    EXPECT_FALSE(p.contains("1000,00")) << p.toStdString();
    EXPECT_FALSE(p.contains("-3,00")) << p.toStdString();
    EXPECT_EQ(orv::ValorSQL("Select Estoque From Produtos Where CodPro = 4").toDouble(), 1000.0);

    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    ASSERT_TRUE(VaiAte("cbbTipo"));
    Tecla(Qt::Key_Down);
    ASSERT_TRUE(Espera([&] { return Controle<QWidget>(f, "mseDataIni")->isVisible(); }));
    Recusa({"Informe a data inicial da movimentacao!"}, "mseDataIni");
    Digita("01122026");
    p = Imprime();
    EXPECT_TRUE(p.contains("  Qtd E")) << p.toStdString();
    Fecha(f);
    EXPECT_TRUE(Espera([] { return frmRelContEst == nullptr; }));
}

}  // namespace
