// A new shop from the empty database the script builds: its first unit, maker, groups and
// description entered through their windows by the keyboard, then a product saved, found by the
// search and reopened with what was typed.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/untDescProd.h"
#include "catalog/windows/untFabricantes.h"
#include "catalog/windows/untGrupoProd.h"
#include "catalog/windows/untProdutos.h"
#include "catalog/windows/untUnidades.h"
#include "catalog/fiscal/windows/untClassFiscal.h"
#include "support/JanelaTeste.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

// Drives the registry windows through three small helpers: one opens a window and starts an
// inclusion, one walks to the confirm button, one fills a field found by name. The test runs them
// in a chain over a single database, and each record saved supplies a code that a later window
// needs. Every save is read back with SQL before the next window opens, so a failure stops at the
// register that caused it.
class LojaNovaDb : public JanelaPrincipalDb {
protected:
    // Opens the registry window from the menu, starts an inclusion and checks where the focus is.
    template <class T>
    T* Inclui(const char* entrada, const char* primeiro) {
        // EXPECT and not ASSERT, because the ASSERT macros cannot be used in a function that
        // returns a value. A window that never appears therefore comes back as nullptr, and the
        // caller has to assert on it.
        EXPECT_TRUE(AbrePorTeclas(entrada)) << "entrada fora do alcance do teclado";
        T* j = EsperaJanela<T>();
        if (!j) return nullptr;
        Tecla(Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(EsperaFoco(primeiro)) << entrada << ": " << NomeFoco().toStdString();
        return j;
    }
    // From the last field, Tab walks on to "&Confirmar", and Space presses it.
    static void Confirma() {
        // The loop ends at once when the focus is already on the button. The bound of six Tabs
        // keeps it from running forever when the button cannot be reached.
        for (int i = 0; i < 6 && NomeFoco() != "btnConfirmar"; ++i) Tecla(Qt::Key_Tab);
        // A failed ASSERT here returns from this helper only, not from the test. The SQL check
        // after each call is what stops the test when nothing was saved.
        ASSERT_EQ(NomeFoco(), "btnConfirmar");
        Tecla(Qt::Key_Space);
    }
    static void Campo(QWidget* janela, const char* nome, const QString& texto) {
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(janela, nome), texto)) << nome;
    }
};

// The order of the windows matters: the description needs the groups' codes, and the product needs
// the maker, description, unit and classification.
TEST_F(LojaNovaDb, CadastrosPelasJanelasEProdutoReaberto) {
    ASSERT_EQ(ValorSQL("Select Count(1) From Produtos").toInt(), 0);
    ASSERT_EQ(ValorSQL("Select Count(1) From Unidades").toInt(), 0);

    auto* un = Inclui<TfrmUnidades>("mamUnidades", "mseCodUN");
    ASSERT_NE(un, nullptr);
    Digita("PC");
    Tecla(Qt::Key_Return);
    Digita("PECA");
    // Read from the name field itself, which proves that Return left the code field and that the
    // second text did not land in it.
    EXPECT_EQ(Controle<QLineEdit>(un, "dbleDesUN")->text(), "PECA") << NomeFoco().toStdString();
    Confirma();
    ASSERT_EQ(ValorSQL("Select DesUN From Unidades Where CodUN = 'PC'").toString(), "PECA") << dialogos.Textos().join("|").toStdString();
    un->close();

    auto* fa = Inclui<TfrmFabricantes>("mamFabricantes", "dbleDesFabr");
    ASSERT_NE(fa, nullptr);
    Digita("BOSCH");
    Confirma();
    // The code was never typed. The first maker of an empty table gets 1, and the product below is
    // entered with that number.
    ASSERT_EQ(ValorSQL("Select DesFabr From Fabricantes Where CodFabr = 1").toString(), "BOSCH") << dialogos.Textos().join("|").toStdString();
    fa->close();

    auto* gr = Inclui<TfrmGrupoProd>("mamGrupos", "dbleApelidoGru");
    ASSERT_NE(gr, nullptr);
    for (const auto& [apelido, nome] : {std::pair{"MOT", "MOTOR"}, std::pair{"IGN", "IGNICAO"}}) {
        ASSERT_TRUE(EsperaFoco("dbleApelidoGru")) << NomeFoco().toStdString();
        Digita(apelido);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "dbleDescGru");
        Digita(nome);
        Confirma();
    }
    // The inner select sorts by code, so the joined text also proves the numbering order: MOTOR
    // first, IGNICAO second.
    ASSERT_EQ(ValorSQL("Select List(DescGru, ',') From (Select DescGru From GrupoProd Order by CodGru)").toString(), "MOTOR,IGNICAO")
        << dialogos.Textos().join("|").toStdString();
    gr->close();

    auto* de = Inclui<TfrmDescProd>("mamDescProd", "dbleDescDescPro");
    ASSERT_NE(de, nullptr);
    Digita("VELA");
    Tecla(Qt::Key_Return);
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodSubGru");
    // The subgroup is another group record: code 2 brings up IGNICAO, so the row is saved as
    // "1/2".
    Digita("2");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(de, "dbleDesSubGru")->text(), "IGNICAO");
    Confirma();
    ASSERT_EQ(ValorSQL("Select CodGru || '/' || CodSubGru From DescProd Where DescDescPro = 'VELA'").toString(), "1/2")
        << dialogos.Textos().join("|").toStdString();
    de->close();

    auto* cf = Inclui<TfrmClassFiscal>("menClassFiscal", "edtClassFiscal");
    ASSERT_NE(cf, nullptr);
    // Typed with its dots and stored as digits only: 8511.10.00 is looked up below as 85111000.
    Digita("8511.10.00");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "dbleDescClass");
    Digita("VELAS DE IGNICAO");
    Confirma();
    ASSERT_EQ(ValorSQL("Select DescClass From ClassFiscal Where ClassFiscal = '85111000'").toString(), "VELAS DE IGNICAO")
        << dialogos.Textos().join("|").toStdString();
    cf->close();

    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(NomeFoco(), "dbleCodProFabr");
    Digita("BPR6ES");
    Campo(p, "mseCodFabr", "1");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseCodDescPro");
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "memInfCompl");
    Digita("RESISTIVA");
    Campo(p, "mseCodUn", "PC");
    Tecla(Qt::Key_Return);
    Campo(p, "edtQtdEmb", "1,5");
    auto* paginas = Controle<QTabWidget>(p, "pgcProdutos");
    MostraPaginaDe(Controle<QWidget>(p, "tabPerfilFiscal"));   // a click on its tab
    EXPECT_EQ(paginas->currentWidget(), Controle<QWidget>(p, "tabPerfilFiscal"));
    Campo(p, "edtClassFiscal", "85111000");
    QTest::mouseClick(Controle<QAbstractButton>(p, "btnConfirmar"), Qt::LeftButton);
    ASSERT_EQ(ValorSQL("Select Count(1) From Produtos").toInt(), 1) << dialogos.Textos().join("|").toStdString();

    // Found by the search (F12 in change mode) and reopened with its values.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(p->Modo, "A");
    // Registered before F12, since the step has to be waiting when the search window opens. The
    // first Return searches for 1, the second takes the product found.
    roteiro.Quando<orv::TfrmPesquisaProduto>([](orv::TfrmPesquisaProduto*) {
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(p, "dbleCodProFabr")->text(), "BPR6ES");
    EXPECT_EQ(Controle<QLineEdit>(p, "mseCodFabr")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(p, "mseCodDescPro")->text(), "1");
    EXPECT_EQ(Controle<QPlainTextEdit>(p, "memInfCompl")->toPlainText(), "RESISTIVA");
    EXPECT_EQ(Controle<QLineEdit>(p, "mseCodUn")->text(), "PC");
    // The decimal comma survives the round trip through the database: 1,5 typed, 1,5 shown.
    EXPECT_EQ(Controle<QLineEdit>(p, "edtQtdEmb")->text(), "1,5");
    EXPECT_EQ(Controle<QLineEdit>(p, "edtClassFiscal")->text(), "85111000");
}
