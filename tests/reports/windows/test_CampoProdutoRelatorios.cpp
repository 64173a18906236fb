// The product fields of the report windows (stock count sheet, profitability, products sold,
// product entries) as the counter uses them: opened from the main menu by keys, the field reached
// by Tab; Enter in an empty field opens the product search, whose row chosen by keys fills the
// code; a code of a product typed stays; an unknown one opens the search, and cancelling it leaves
// the field empty; each time the focus moves on. The count sheet's code and name look-ups turn the
// frame's rule round.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "reports/LojaRelatorios.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QLineEdit>

using namespace orvteste;

namespace {

class CampoProdutoRelatoriosDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaCatalogoRelatorios();
    }
    void TearDown() override {
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    static QWidget* JanelaAtiva(const QString& nome) {
        QWidget* achada = nullptr;
        Espera([&] {
            QWidget* w = QApplication::activeWindow();
            achada = w && w->objectName() == nome && w->isVisible() ? w : nullptr;
            return achada != nullptr;
        });
        return achada;
    }
    // Enter in the field with `digitado` in it; with `busca` the product search must open and the
    // code typed there chosen by Enter (an empty `busca`: the search cancelled by Esc).
    void Enter(QLineEdit* e, const QString& digitado, std::optional<QString> busca) {
        e->selectAll();
        Tecla(Qt::Key_Backspace);
        Digita(digitado);
        bool abriu = false;
        if (busca) {
            roteiro.Quando<orv::TfrmPesquisaProduto>([&, b = *busca](orv::TfrmPesquisaProduto*) {
                abriu = true;
                if (b.isEmpty()) {
                    Tecla(Qt::Key_Escape);
                    return;
                }
                Digita(b);
                Tecla(Qt::Key_Return);
                Tecla(Qt::Key_Return);
            });
        }
        Tecla(Qt::Key_Return);
        if (busca) {
            ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
            EXPECT_TRUE(abriu);
        }
    }
};

TEST_F(CampoProdutoRelatoriosDb, EnterNoProdutoAbreAPesquisa) {
    const struct {
        const char* menu;
        const char* janela;
        const char* campo;
        const char* proximo;
    } casos[] = {
        {"mamRelContEstoque", "frmRelContEst", "mseCodProIni", "mseCodProFin"},
        {"mamRelContEstoque", "frmRelContEst", "mseCodProFin", "mseCodFabr"},
        {"mamRelLucratividade", "frmRelLucratividade", "mseCodPro", "cbbTipo"},
        {"mamRelSaidaProdutos", "frmRelSaidaProdutos", "mseCodPro", "msePromocao"},
        {"mamRelEntProd", "frmRelEntProd", "mseCodPro", "mseLocal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.janela) + "." + c.campo);
        ASSERT_TRUE(AbrePorTeclas(c.menu));
        QWidget* f = JanelaAtiva(QString::fromLatin1(c.janela));
        ASSERT_NE(f, nullptr);
        auto* e = Controle<QLineEdit>(f, c.campo);
        ASSERT_TRUE(TabAte(c.campo));
        // Empty: the search opens, product 4 is chosen by keys.
        Enter(e, QString(), QStringLiteral("4"));
        EXPECT_EQ(e->text(), "4");
        EXPECT_TRUE(EsperaFoco(c.proximo));
        // The code of a product typed: no search, the code stays.
        ASSERT_TRUE(TabAte(c.campo));
        Enter(e, QStringLiteral("2"), std::nullopt);
        EXPECT_TRUE(EsperaFoco(c.proximo));
        EXPECT_EQ(e->text(), "2");
        EXPECT_EQ(roteiro.Modal<orv::TfrmPesquisaProduto>(), nullptr);
        // A code no product has: the search opens; cancelled, nothing stays in the field.
        ASSERT_TRUE(TabAte(c.campo));
        Enter(e, QStringLiteral("999"), QString());
        EXPECT_EQ(e->text(), "");
        EXPECT_TRUE(EsperaFoco(c.proximo));
        SalvaTela(f, QStringLiteral("campos_produto/%1.png").arg(QString::fromLatin1(c.janela)));
        EXPECT_LE(f->frameGeometry().width(), 1366);
        EXPECT_LE(f->frameGeometry().height(), 768);
        f->close();
        ASSERT_TRUE(Espera([&] { return !f->isVisible(); }));
    }
}

// The count sheet's code look-ups: a code found moves into the name, which shows it; an empty code
// moves past the name; an unknown one says so and moves past it too.
TEST_F(CampoProdutoRelatoriosDb, ContagemComRegraDoLookupInvertida) {
    ASSERT_TRUE(AbrePorTeclas("mamRelContEstoque"));
    QWidget* f = JanelaAtiva(QStringLiteral("frmRelContEst"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(TabAte("mseCodFabr"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDesFabr"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDesFabr")->text(), "BOSCH");
    ASSERT_TRUE(TabAte("mseCodDescPro"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco("mseCodGrupo"));
    Digita("99");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco("mseCodSubGru"));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Registro não encontrado!"}));
    f->close();
}

}  // namespace
