#include "foundation/BiblioBanco.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untCadastro.h"
#include "support/BancoTeste.h"
#include "support/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace orv;

namespace {

// A small registry over a table the test creates: code (search key), name (required), flag.
class TfrmCadTeste : public TfrmCadastro {
public:
    TfrmCadTeste() {
        setWindowTitle("Cadastro de Teste");
        auto* lay = pnlCampos()->layout();
        edtCodigo = new QLineEdit(pnlCampos());
        edtCodigo->setObjectName("edtCodigo");
        edtCodigo->setProperty("Campo", "CODIGO");
        DefineTag(edtCodigo, 2);
        edtNome = new QLineEdit(pnlCampos());
        edtNome->setObjectName("edtNome");
        edtNome->setProperty("Campo", "NOME");
        DefineTag(edtNome, 3);
        chbAtivo = new QCheckBox("Ativo", pnlCampos());
        chbAtivo->setObjectName("chbAtivo");
        chbAtivo->setProperty("Campo", "ATIVO");
        DefineTag(chbAtivo, 1);
        lay->addWidget(edtCodigo);
        lay->addWidget(edtNome);
        lay->addWidget(chbAtivo);
        DefineTabela("CADTESTE");
        cdsCadastro->DefineRotulo("NOME", "Nome");
        cdsCadastro->DefineRotulo("CODIGO", "Código");
    }
    // What a derived window does when the search key is typed.
    void Carrega() {
        AbreCadastro("SELECT CODIGO, NOME, ATIVO FROM CADTESTE WHERE CODIGO = :pCodigo", {{"pCodigo", edtCodigo->text().toInt()}});
    }
    QLineEdit *edtCodigo, *edtNome;
    QCheckBox* chbAtivo;
};

class CadastroJanelaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        ExecutaSQL("CREATE TABLE CADTESTE (CODIGO INTEGER NOT NULL, NOME VARCHAR(30) NOT NULL, ATIVO VARCHAR(1), "
                   "CONSTRAINT PK_CADTESTE PRIMARY KEY (CODIGO))");
        ExecutaSQL("CREATE TABLE CADTESTEMOV (NUMERO INTEGER NOT NULL, CODIGO INTEGER, CONSTRAINT PK_CADTESTEMOV PRIMARY KEY (NUMERO), "
                   "CONSTRAINT FK_CADTESTEMOV_CADTESTE FOREIGN KEY (CODIGO) REFERENCES CADTESTE (CODIGO))");
        ExecutaSQL("CREATE EXCEPTION E_CADTESTE 'Nome reservado pelo sistema!'");
        ExecutaSQL("CREATE TRIGGER CADTESTE_BI FOR CADTESTE BEFORE INSERT AS BEGIN "
                   "IF (NEW.NOME = 'SISTEMA') THEN EXCEPTION E_CADTESTE; END");
        ExecutaSQL("INSERT INTO CADTESTE VALUES (1, 'UM', 'S')");
        ExecutaSQL("INSERT INTO CADTESTEMOV VALUES (10, 1)");
        f = new TfrmCadTeste;
        f->show();
    }
    void TearDown() override {
        dialogos.Respostas = {false};
        delete f;
        BancoTesteDb::TearDown();
    }
    int Conta(const QString& where) { return ValorSQL("SELECT COUNT(1) FROM CADTESTE WHERE " + where).toInt(); }
    TfrmCadTeste* f;
};

TEST_F(CadastroJanelaDb, CicloDeModosEControlesPorTag) {
    EXPECT_FALSE(f->btnConfirmar()->isEnabled());
    EXPECT_FALSE(f->btnLimpar()->isEnabled());
    struct TCaso {
        const char* Botao;
        QString Modo, Status;
        bool Codigo, Nome, Ativo, Confirmar;
    };
    const std::vector<TCaso> casos = {
        {"btnIncluir", "I", " Inclusão", false, true, true, true},
        {"btnAlterar", "A", " Alteração", true, true, false, false},
        {"btnExcluir", "E", " Exclusão", true, true, false, false},
        {"btnPesquisar", "P", " Pesquisa", true, true, false, false},
    };
    for (const auto& c : casos) {
        f->Botao(c.Botao)->click();
        EXPECT_EQ(f->Modo, c.Modo);
        EXPECT_EQ(f->pnlStatus()->text(), c.Status);
        EXPECT_EQ(f->edtCodigo->isEnabled(), c.Codigo) << c.Botao;
        EXPECT_EQ(f->edtNome->isEnabled(), c.Nome) << c.Botao;
        EXPECT_EQ(f->chbAtivo->isEnabled(), c.Ativo) << c.Botao;
        EXPECT_EQ(f->btnConfirmar()->isEnabled(), c.Confirmar) << c.Botao;
        EXPECT_TRUE(f->btnLimpar()->isEnabled());
    }
    // the shortcuts of the menu
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->edtNome->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(f->Modo, "I");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(f->Modo, "A");
}

TEST_F(CadastroJanelaDb, IncluirComCampoObrigatorioEDuplicado) {
    f->Botao("btnIncluir")->click();
    f->edtCodigo->setText("2");  // disabled in "I" for the user, written by code here
    f->btnConfirmarClick();
    EXPECT_EQ(dialogos.Textos(), QStringList({"O campo Nome deve ser informado!"}));
    EXPECT_EQ(Conta("1 = 1"), 1);
    f->edtNome->setText("dois");
    f->chbAtivo->setChecked(true);
    ASSERT_TRUE(f->btnConfirmarClick());
    EXPECT_EQ(Conta("CODIGO = 2 AND NOME = 'dois' AND ATIVO = 'S'"), 1);
    // the mode stays, with a fresh buffer
    EXPECT_EQ(f->Modo, "I");
    EXPECT_EQ(f->edtNome->text(), "");
    EXPECT_FALSE(f->chbAtivo->isChecked());

    f->edtCodigo->setText("1");
    f->edtNome->setText("OUTRO");
    EXPECT_FALSE(f->btnConfirmarClick());
    const QString m = dialogos.Textos().last();
    EXPECT_EQ(m, "Não é possível incluir valores duplicados!");
    EXPECT_EQ(f->edtNome->text(), "OUTRO") << "the typed record stays";
    EXPECT_EQ(Conta("NOME = 'OUTRO'"), 0);
    // corrected, the same buffer saves
    f->edtCodigo->setText("3");
    ASSERT_TRUE(f->btnConfirmarClick());
    EXPECT_EQ(Conta("CODIGO = 3 AND NOME = 'OUTRO'"), 1);

    f->edtCodigo->setText("4");
    f->edtNome->setText("SISTEMA");
    EXPECT_FALSE(f->btnConfirmarClick());
    EXPECT_EQ(dialogos.Textos().last(), "Nome reservado pelo sistema!");
}

TEST_F(CadastroJanelaDb, AlterarEExcluir) {
    f->Botao("btnAlterar")->click();
    f->edtCodigo->setText("1");
    f->Carrega();
    EXPECT_EQ(f->edtNome->text(), "UM");
    EXPECT_TRUE(f->btnConfirmar()->isEnabled());
    EXPECT_FALSE(f->edtCodigo->isEnabled());
    EXPECT_TRUE(f->chbAtivo->isEnabled());
    f->edtNome->setText("UM ALTERADO");
    ASSERT_TRUE(f->btnConfirmarClick());
    EXPECT_EQ(Conta("CODIGO = 1 AND NOME = 'UM ALTERADO'"), 1);

    ExecutaSQL("INSERT INTO CADTESTE VALUES (5, 'CINCO', 'N')");
    f->Botao("btnExcluir")->click();
    f->edtCodigo->setText("1");
    f->Carrega();
    dialogos.Respostas = {false};
    EXPECT_FALSE(f->btnConfirmarClick());
    EXPECT_TRUE(dialogos.Mensagens.empty()) << "No stops silently";
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja realmente efetuar a exclusão?"}));
    dialogos.Respostas = {true};
    EXPECT_FALSE(f->btnConfirmarClick());
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto,
              "Não é possível efetuar esta operação! Existe \nmovimentação relacionada com este registro!");
    EXPECT_EQ(Conta("CODIGO = 1"), 1);

    f->btnLimparClick();
    f->edtCodigo->setText("5");
    f->Carrega();
    dialogos.Respostas = {true};
    ASSERT_TRUE(f->btnConfirmarClick());
    EXPECT_EQ(Conta("CODIGO = 5"), 0);
}

TEST_F(CadastroJanelaDb, DireitoNegadoFicaDesabilitado) {
    DefineTag(f->Botao("btnIncluir"), kTagNegado);
    f->Botao("btnIncluir")->setEnabled(false);
    f->Botao("btnAlterar")->click();
    f->edtCodigo->setText("1");
    f->Carrega();
    f->edtNome->setText("X");
    ASSERT_TRUE(f->btnConfirmarClick());
    EXPECT_FALSE(f->Botao("btnIncluir")->isEnabled());
    EXPECT_TRUE(f->Botao("btnListar")->isEnabled());
    f->btnLimparClick();
    EXPECT_FALSE(f->Botao("btnIncluir")->isEnabled());
}

TEST_F(CadastroJanelaDb, FecharComAlteracoesPendentes) {
    f->Botao("btnIncluir")->click();
    orvteste::SalvaTela(f, QStringLiteral("lista-cadastro.png"));
    f->edtCodigo->setText("7");
    f->edtNome->setText("SETE");
    dialogos.Respostas = {false};
    EXPECT_TRUE(f->close());
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja salvar as alterações pendentes em Cadastro de Teste?"}));
    EXPECT_EQ(Conta("CODIGO = 7"), 0);

    f->show();
    f->Botao("btnIncluir")->click();
    f->edtCodigo->setText("8");
    dialogos.Respostas = {true};
    EXPECT_FALSE(f->close()) << "a save that fails keeps the window open";
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(dialogos.Textos().last(), "O campo Nome deve ser informado!");
    f->edtNome->setText("OITO");
    dialogos.Respostas = {true};
    EXPECT_TRUE(f->close());
    EXPECT_EQ(Conta("CODIGO = 8 AND NOME = 'OITO'"), 1);

    // an untouched buffer asks nothing
    f->show();
    f->Botao("btnIncluir")->click();
    dialogos.Perguntas.clear();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
}

}  // namespace
