// The stock inventory as the stockroom uses it: opened from the main menu by keys, the firm's data
// with a registration checked for the shop's own state, a book continued from page 25, another
// workstation changing a stock between the window's load and "&Imprimir", the preview, the
// workbook saved through the file dialog and handed to the desktop's program, Esc.
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/windows/untRelatorio.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/stock/LojaInventario.h"
#include "reports/stock/windows/untRelInventario.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"
#include "support/LePlanilha.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace orvteste;

namespace {

// Fixture that drives the inventory window from the main menu by keys alone. SetUp prepares the
// rows, puts the firm in PR and replaces two exits to the desktop: the print preview and the
// program that opens an exported workbook. The tests then act through Tecla and Digita, wait with
// Espera, and read the outcome from the window's controls, `dialogos`, `roteiro` and `abertos`.
// TearDown takes the hooks out again before the base class ends its own work.
class RelInventarioJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this test the SQL below would still run.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaInventario();
        orv::ExecutaSQL("Update Config Set EstadoEmp = 'PR'");
        // The update above went straight to the table; the configuration already in memory needs a
        // reload before the registration is checked against PR.
        orv::cdsConfig().Recarrega();
        orv::InstalaVisualizacao();
        ::TfrmRelatorio::AbreArquivoExportado() = [this](const QString& a) { abertos << a; };
    }
    // The hook set in SetUp captures this fixture and outlives it, so it is cleared here; left in
    // place, a later export would write into a destroyed object.
    void TearDown() override {
        ::TfrmRelatorio::AbreArquivoExportado() = nullptr;
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    // Tabs until the named control has the focus, looking before each Tab so that none is sent
    // when it is already there. The last line covers a control reached by the 60th Tab. It returns
    // false instead of failing, so callers assert on it.
    static bool VaiAte(const QString& nome) {
        for (int i = 0; i < 60; ++i) {
            if (Foco() && Foco()->objectName() == nome) return true;
            Tecla(Qt::Key_Tab);
        }
        return Foco() && Foco()->objectName() == nome;
    }
    // Paths handed over after an export, recorded instead of starting a program.
    QStringList abertos;
};

TEST_F(RelInventarioJanelaDb, LivroEPlanilhaPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamInventario"));
    auto* f = EsperaJanela<TfrmRelInventario>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de inventário de estoque");
    EXPECT_TRUE(Controle<QRadioButton>(f, "rbSemCabecalho")->isChecked());
    EXPECT_FALSE(Controle<QLineEdit>(f, "mseEmpresa")->isEnabled());

    Tecla(Qt::Key_D, Qt::AltModifier);   // "&Dados da empresa": the firm's edits, the focus on the name
    ASSERT_TRUE(EsperaFoco("mseEmpresa"));
    Digita("Auto Pecas Orvalis");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperaFoco("mseInscrEstadual"));
    Digita("1234567890");   // no registration of the shop's state (PR)
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Inscrição Estadual inválida!"}));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    EXPECT_TRUE(EsperaFoco("mseInscrEstadual"));
    dialogos.Mensagens.clear();
    // Selects the refused number, so that ISENTO replaces it instead of being added to it.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("ISENTO");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperaFoco("mseCNPJ"));
    Tecla(Qt::Key_Home);
    Digita("11222333000181");
    ASSERT_TRUE(VaiAte("edtPagInicial"));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("25");
    ASSERT_TRUE(VaiAte("lsbOrigem"));
    // Down and then Up end on the list's first row, the one Return chooses.
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Up);
    Tecla(Qt::Key_Return);   // "Cód. Interno" chosen
    EXPECT_EQ(Controle<QListWidget>(f, "lsbDestino")->count(), 1);
    ASSERT_TRUE(VaiAte("chbMostrarPreVenda"));
    Tecla(Qt::Key_Space);
    SalvaTela(f, "estoque69/inventario.png");
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);

    // Another workstation sells product 4's last unit meanwhile: the book reads the stock as it stands.
    QSqlDatabase outra = banco->AbreOutra("outra");
    // Runs on the second connection while the window, already loaded, stays open; the 3 must turn
    // up in both the book and the workbook.
    orv::ExecutaSQL("Update Produtos Set Estoque = 3 Where CodPro = 4", {}, outra);
    QString pagina;
    // Registered before Alt+I, because the preview is read and closed from inside this step. The
    // text is copied out since the checks run after the preview has gone.
    roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
        pagina = v->Documento()->TextoPagina(0);
        SalvaTela(v, "estoque69/inventario_visualizacao.png");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    // The document's page 0 carries the number typed in edtPagInicial.
    EXPECT_TRUE(pagina.contains("Pagina : 25")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("Inscrição Estadual: ISENTO")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("CNPJ: 11.222.333/0001-81")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("   Pr.Venda  Marg.Lucro  ")) << pagina.toStdString();
    // 3 x 1234,13 would be 3702,39; the expected 3702,38 shows that the total comes from the
    // unrounded value.
    EXPECT_TRUE(pagina.contains("   3,00   1234,13      3702,38")) << pagina.toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();

    // The workbook through the file dialog, then handed to the desktop's program.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("inventario.xlsx");
    f->activateWindow();
    // Keys go to whichever window has the focus, so Alt+E must wait until it is back here.
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    roteiro.Quando<QFileDialog>([&](QFileDialog* d) {
        EscolheArquivo(d, arquivo);
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !abertos.isEmpty(); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(abertos, QStringList({arquivo}));
    const QStringList l = LinhasPlanilha(arquivo);
    ASSERT_GE(l.size(), 6);
    // Typed in mixed case, exported in capitals.
    EXPECT_EQ(l[2], "Nome Empresa:\tAUTO PECAS ORVALIS");
    EXPECT_EQ(l[3], "Inscrição Estadual\tISENTO\tCNPJ:11.222.333/0001-81");
    EXPECT_TRUE(l[5].startsWith("4\tF-77\tF-011\tFILTRO DE OLEO DO MOTOR DIESEL\tUN\t3\t")) << l[5].toStdString();
    EXPECT_FALSE(Controle<QWidget>(f, "pgbExportar")->isVisible());

    f->activateWindow();
    ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
    Tecla(Qt::Key_Escape);
    // After this wait the window is gone and `f` must not be used.
    EXPECT_TRUE(Espera([] { return frmRelInventario == nullptr; }));
}

TEST_F(RelInventarioJanelaDb, CnpjColunasExclusivasECabecalhoPorTeclas) {
    ASSERT_TRUE(AbrePorTeclas("mamInventario"));
    auto* f = EsperaJanela<TfrmRelInventario>();
    ASSERT_NE(f, nullptr);
    Tecla(Qt::Key_D, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseEmpresa"));
    Digita("LOJA");
    ASSERT_TRUE(VaiAte("mseCNPJ"));
    Tecla(Qt::Key_Home);
    // Only the last digit is wrong: the weighted sum for it is 120, 120 mod 11 is 10, and 11 - 10
    // gives 1, not 2.
    Digita("11222333000182");   // check digits that do not match
    dialogos.Mensagens.clear();
    // Leaving the field triggers this check, and the refusal brings the focus back.
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Cnpj não confere!"}));
    EXPECT_TRUE(EsperaFoco("mseCNPJ"));
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_Home);
    Digita("11222333000181");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperaFoco("chbInativo"));
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();

    // Another header mode empties the firm's edits and disables them.
    Tecla(Qt::Key_B, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !Controle<QLineEdit>(f, "mseEmpresa")->isEnabled(); }));
    EXPECT_EQ(Controle<QLineEdit>(f, "mseEmpresa")->text(), "");
    EXPECT_TRUE(Controle<QRadioButton>(f, "rbComCabecalho")->isChecked());

    // The manufacturer and the sale price exclude the rest; fiscal code and internal reference go together.
    auto marca = [&](const char* nome) {
        // A failed assertion here leaves only the lambda; the test itself goes on.
        ASSERT_TRUE(VaiAte(nome));
        // Space toggles, so this marks a box only if it was clear.
        Tecla(Qt::Key_Space);
    };
    auto marcados = [&] {
        QStringList r;
        // The result follows this fixed order, not the order of marking.
        for (const char* n : {"chbDesFabr", "chbMostrarPreVenda", "chbCodFiscal", "chbCST"})
            if (Controle<QCheckBox>(f, n)->isChecked()) r << n;
        return r;
    };
    marca("chbCodFiscal");
    marca("chbCST");
    EXPECT_EQ(marcados(), QStringList({"chbCodFiscal", "chbCST"}));
    marca("chbDesFabr");
    EXPECT_EQ(marcados(), QStringList({"chbDesFabr"}));
    marca("chbMostrarPreVenda");
    EXPECT_EQ(marcados(), QStringList({"chbMostrarPreVenda"}));
    // The exclusion also works the other way: marking one of the pair clears the sale price.
    marca("chbCST");
    EXPECT_EQ(marcados(), QStringList({"chbCST"}));
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmRelInventario == nullptr; }));
}

}  // namespace
