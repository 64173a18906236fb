// The header-with-items registry base, through a small registry of account groups (header) and
// their accounts (items) built on it, used from the keyboard and the mouse.
#include "foundation/CadastroDados.h"
#include "foundation/windows/untCadastroItens.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QFormLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace orvteste;

namespace {

// Shows what a derived window must supply: header fields and their table, item fields and their
// table, and the link between the two. The base does the rest: modes, item buttons, saving and the
// closing question.
class TfrmGruposContas : public TfrmCadastroItens {
public:
    TfrmGruposContas() {
        setWindowTitle(QStringLiteral("Grupos de contas"));
        auto* f = new QFormLayout;
        // Builds an edit without a parent; the layout that receives it hands it to the panel. The
        // object name is what the tests search for, and "Campo" ties the edit to its column.
        auto campo = [](const char* nome, const char* coluna, int tag) {
            auto* e = new QLineEdit;
            e->setObjectName(QLatin1String(nome));
            e->setProperty("Campo", QLatin1String(coluna));
            orv::DefineTag(e, tag);
            return e;
        };
        f->addRow(QStringLiteral("Grupo"), campo("edtCodGrupo", "CODGRUPO", 3));
        f->addRow(QStringLiteral("Tipo"), campo("edtTipo", "TIPO", 1));
        f->addRow(QStringLiteral("Descrição"), campo("edtDescGrupo", "DESCGRUPO", 1));
        // QLayout has no addLayout, hence the cast; it relies on the base giving pnlCampos a
        // vertical box layout.
        static_cast<QVBoxLayout*>(pnlCampos()->layout())->addLayout(f);
        DefineTabela(QStringLiteral("PLANOCTGRUPOS"));
        auto* fi = new QFormLayout(pnlItens());
        fi->addRow(QStringLiteral("Conta"), campo("edtCodConta", "CODCONTA", 20));
        fi->addRow(QStringLiteral("Descrição"), campo("edtDescConta", "DESCCONTA", 10));
        DefineTabelaItens(QStringLiteral("PLANOCTCONTAS"));
        cdsDetalhe->setProperty("Tag", -1);
    }
    // The base goes first: it checks the header and appends the item. When it returns false there
    // is no new item, and writing the group code would touch the wrong row or none.
    bool btnIncluirItemClick() override {
        if (!TfrmCadastroItens::btnIncluirItemClick()) return false;
        // CODGRUPO has no field on the item panel, so the group's code is copied here from the
        // header; with group 50, account 500 is saved with CODGRUPO 50.
        cdsDetalhe->DefineValor(QStringLiteral("CODGRUPO"), cdsCadastro->Valor(QStringLiteral("CODGRUPO")));
        return true;
    }
};

// AbreFormulario receives this pointer and fills it with the window it opens; after closing it may
// be null, so tests check it before use.
TfrmGruposContas* frmGruposContas = nullptr;

class CadastroItensDb : public JanelaPrincipalDb {
protected:
    // The derived class has no Q_OBJECT, so the wait looks for the base type. The cast down holds
    // because this is the only window of that base the tests open; a null result stays null.
    TfrmGruposContas* Abre() {
        orv::AbreFormulario(frmGruposContas);
        return static_cast<TfrmGruposContas*>(EsperaJanela<TfrmCadastroItens>());
    }
    void Clica(QWidget* j, const char* botao) { QTest::mouseClick(Controle<QPushButton>(j, botao), Qt::LeftButton); }
};

TEST_F(CadastroItensDb, CabecalhoEItensNumaConfirmacao) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodGrupo"));
    Digita("50");
    // There is no item yet, so there is nothing to change.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnAlterarItem")->isEnabled());
    // a required header field left blank: no item is appended
    Clica(j, "btnIncluirItem");
    ASSERT_FALSE(dialogos.Textos().isEmpty());
    EXPECT_TRUE(dialogos.Textos().last().startsWith("O campo ")) << dialogos.Textos().last().toStdString();
    // The refusal comes before anything is appended: no row in the items dataset, and the first
    // page still showing.
    EXPECT_EQ(j->cdsDetalhe->Linhas(), 0);
    EXPECT_EQ(j->pgcItens()->currentIndex(), 0);
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtTipo"), "C"));
    // Enter moves from the type to the description, so the next text lands there without a click.
    Tecla(Qt::Key_Return);
    Digita("GRUPO TESTE");
    Clica(j, "btnIncluirItem");
    // Page 1 holds the item being edited and page 0 the list. While an item is open, a second one
    // cannot be started.
    EXPECT_EQ(j->pgcItens()->currentIndex(), 1);
    ASSERT_TRUE(EsperaFoco("edtCodConta"));
    EXPECT_FALSE(Controle<QPushButton>(j, "btnIncluirItem")->isEnabled());
    EXPECT_TRUE(Controle<QPushButton>(j, "btnConfirmarItem")->isEnabled());
    Digita("500");
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtDescConta"), "CONTA TESTE"));
    orvteste::SalvaTela(j, QStringLiteral("registros/cadastro_itens.png"));
    // the document's Confirmar takes the item still being typed
    QTest::mouseClick(j->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(orv::ValorSQL("Select DescGrupo From PlanoCtGrupos Where CodGrupo = 50").toString(), "GRUPO TESTE");
    EXPECT_EQ(orv::ValorSQL("Select CodGrupo From PlanoCtContas Where CodConta = 500").toInt(), 50);
    // Saving leaves the items dataset empty, ready for the next document.
    EXPECT_EQ(j->cdsDetalhe->Linhas(), 0);
}

TEST_F(CadastroItensDb, FecharComItensPendentesPergunta) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodGrupo"));
    Digita("60");
    Tecla(Qt::Key_Return);
    Digita("D");
    Tecla(Qt::Key_Return);
    Digita("OUTRO GRUPO");
    Clica(j, "btnIncluirItem");
    ASSERT_TRUE(EsperaFoco("edtCodConta"));
    Digita("600");
    // Confirming an item keeps it only in memory: the dataset has one row and the list page
    // returns, but nothing is in the database yet.
    Clica(j, "btnConfirmarItem");
    EXPECT_EQ(j->cdsDetalhe->Linhas(), 1);
    EXPECT_EQ(j->pgcItens()->currentIndex(), 0);
    // deleting asks first; No keeps the item
    dialogos.Respostas = {false};
    Clica(j, "btnExcluirItem");
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja excluir o registro corrente?!");
    EXPECT_EQ(j->cdsDetalhe->Linhas(), 1);
    // The answer is set again for the closing question, which is separate from the one about
    // deleting the item.
    dialogos.Respostas = {false};
    ASSERT_TRUE(Reativa(j));
    Tecla(Qt::Key_Escape);
    // A closed window may be hidden or already destroyed with its pointer cleared, so both count
    // as closed.
    EXPECT_TRUE(Espera([&] { return frmGruposContas == nullptr || !frmGruposContas->isVisible(); })) << "a janela não fechou";
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja salvar as alterações pendentes em Grupos de contas?");
    // No row gives an invalid value: answering No left out both the header and the confirmed item.
    EXPECT_FALSE(orv::ValorSQL("Select 1 From PlanoCtGrupos Where CodGrupo = 60").isValid());
    EXPECT_FALSE(orv::ValorSQL("Select 1 From PlanoCtContas Where CodConta = 600").isValid());
}

}  // namespace
