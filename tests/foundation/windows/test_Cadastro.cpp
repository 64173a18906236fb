/*
 * Drives the registry base window through its modes, saving, deleting and closing, using a small
 * derived window over a table created for each test. Keys and clicks go to the window, which edits
 * a buffer and writes it to the database on confirm; the tests then read the table with Conta and
 * the messages and questions from dialogos. Answers to questions must be set in dialogos.Respostas
 * before the action that asks them. The fixture's table carries a primary key, a foreign key and a
 * trigger, so that different database refusals can be provoked.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untCadastro.h"
#include "support/BancoTeste.h"
#include "support/JanelaTeste.h"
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
    // The "Campo" property ties each control to its column, and the tag decides in which modes the
    // control is enabled.
    TfrmCadTeste() {
        setWindowTitle("Cadastro de Teste");
        auto* lay = pnlCampos()->layout();
        edtCodigo = new QLineEdit(pnlCampos());
        edtCodigo->setObjectName("edtCodigo");
        edtCodigo->setProperty("Campo", "CODIGO");
        // Tag 2 marks the search key: disabled in "I", enabled in "A", "E" and "P" until a record
        // loads, then locked so that the record shown keeps its key.
        DefineTag(edtCodigo, 2);
        edtNome = new QLineEdit(pnlCampos());
        edtNome->setObjectName("edtNome");
        edtNome->setProperty("Campo", "NOME");
        // Tag 3 leaves the field enabled in all four modes, even before a record is loaded.
        DefineTag(edtNome, 3);
        chbAtivo = new QCheckBox("Ativo", pnlCampos());
        chbAtivo->setObjectName("chbAtivo");
        chbAtivo->setProperty("Campo", "ATIVO");
        // Tag 1 is for plain data: enabled in "I" at once, but in "A" only after a record has
        // loaded.
        DefineTag(chbAtivo, 1);
        lay->addWidget(edtCodigo);
        lay->addWidget(edtNome);
        lay->addWidget(chbAtivo);
        DefineTabela("CADTESTE");
        // The labels name the field in messages, as in "O campo Nome deve ser informado!".
        cdsCadastro->DefineRotulo("NOME", "Nome");
        cdsCadastro->DefineRotulo("CODIGO", "Código");
        // As a derived window does: the record loads when the search key is left.
        connect(edtCodigo, &QLineEdit::editingFinished, this, [this] {
            // In "I" the key belongs to a record that does not exist yet, so a load would replace
            // what is being typed. An empty key is skipped because toInt would turn it into a
            // search for code 0.
            if (Modo != QLatin1String("I") && !edtCodigo->text().isEmpty()) Carrega();
        });
    }
    // The code is bound as a number; text that is not a number becomes 0 in toInt.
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
        // The primary key gives the duplicate error, and NOT NULL on NOME makes the name a
        // required field.
        ExecutaSQL("CREATE TABLE CADTESTE (CODIGO INTEGER NOT NULL, NOME VARCHAR(30) NOT NULL, ATIVO VARCHAR(1), "
                   "CONSTRAINT PK_CADTESTE PRIMARY KEY (CODIGO))");
        ExecutaSQL("CREATE TABLE CADTESTEMOV (NUMERO INTEGER NOT NULL, CODIGO INTEGER, CONSTRAINT PK_CADTESTEMOV PRIMARY KEY (NUMERO), "
                   "CONSTRAINT FK_CADTESTEMOV_CADTESTE FOREIGN KEY (CODIGO) REFERENCES CADTESTE (CODIGO))");
        ExecutaSQL("CREATE EXCEPTION E_CADTESTE 'Nome reservado pelo sistema!'");
        // The trigger runs on insert only, so it refuses a new record named SISTEMA but not a
        // change of name to it.
        ExecutaSQL("CREATE TRIGGER CADTESTE_BI FOR CADTESTE BEFORE INSERT AS BEGIN "
                   "IF (NEW.NOME = 'SISTEMA') THEN EXCEPTION E_CADTESTE; END");
        ExecutaSQL("INSERT INTO CADTESTE VALUES (1, 'UM', 'S')");
        // This movement points to record 1, so the foreign key refuses to delete that record.
        ExecutaSQL("INSERT INTO CADTESTEMOV VALUES (10, 1)");
        f = new TfrmCadTeste;
        f->show();
        // A fatal failure in SetUp keeps the test body from running, so no test types into a
        // window that never became active.
        ASSERT_TRUE(orvteste::Reativa(f));
    }
    void TearDown() override {
        // Replaces any answers the test left over, so a late question gets No. The window is
        // destroyed before the base fixture tears down the database it works on.
        dialogos.Respostas = {false};
        delete f;
        BancoTesteDb::TearDown();
    }
    // The condition is pasted into the SQL as it stands, so it must be complete; "1 = 1" counts
    // the whole table.
    int Conta(const QString& where) { return ValorSQL("SELECT COUNT(1) FROM CADTESTE WHERE " + where).toInt(); }
    // Ctrl and the mode's letter, as the window's operations offer them.
    void Modo(Qt::Key letra) {
        // ASSERT_TRUE in a helper leaves only the helper: the failure is recorded, but the calling
        // test goes on.
        ASSERT_TRUE(orvteste::Reativa(f));
        orvteste::Tecla(letra, Qt::ControlModifier);
    }
    // A click in the field and the text typed over what it held.
    void Preenche(QLineEdit* e, const QString& texto) { ASSERT_TRUE(orvteste::DigitaNoCampo(e, texto)); }
    // The search key typed and left with Enter: the record loads.
    void Escolhe(const QString& codigo) {
        Preenche(f->edtCodigo, codigo);
        orvteste::Tecla(Qt::Key_Return);
    }
    void Confirma() { ASSERT_TRUE(orvteste::TeclaDoBotao(f->btnConfirmar(), Qt::Key_C)); }
    void Limpa() { ASSERT_TRUE(orvteste::TeclaDoBotao(f->btnLimpar(), Qt::Key_L)); }
    // Escape, the window's "Sair"; true when the window closed.
    bool Fecha() {
        // ASSERT cannot be used in a function that returns a value, so a window that could not be
        // activated gives false, the same result as one that stayed open.
        if (!orvteste::Reativa(f)) return false;
        orvteste::Tecla(Qt::Key_Escape);
        return !f->isVisible();
    }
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
    // Only "I" can confirm at once, since its new record is ready to fill; the other three modes
    // have nothing to confirm until a record is loaded.
    const std::vector<TCaso> casos = {
        {"btnIncluir", "I", " Inclusão", false, true, true, true},
        {"btnAlterar", "A", " Alteração", true, true, false, false},
        {"btnExcluir", "E", " Exclusão", true, true, false, false},
        {"btnPesquisar", "P", " Pesquisa", true, true, false, false},
    };
    for (const auto& c : casos) {
        QTest::mouseClick(f->Botao(c.Botao), Qt::LeftButton);
        EXPECT_EQ(f->Modo, c.Modo);
        EXPECT_EQ(f->pnlStatus()->text(), c.Status);
        EXPECT_EQ(f->edtCodigo->isEnabled(), c.Codigo) << c.Botao;
        EXPECT_EQ(f->edtNome->isEnabled(), c.Nome) << c.Botao;
        EXPECT_EQ(f->chbAtivo->isEnabled(), c.Ativo) << c.Botao;
        EXPECT_EQ(f->btnConfirmar()->isEnabled(), c.Confirmar) << c.Botao;
        EXPECT_TRUE(f->btnLimpar()->isEnabled());
    }
    // the shortcuts of the menu, pressed while a field has the focus
    Preenche(f->edtNome, "X");
    Modo(Qt::Key_I);
    EXPECT_EQ(f->Modo, "I");
    EXPECT_EQ(f->edtNome->text(), "") << "a new record";
    Modo(Qt::Key_A);
    EXPECT_EQ(f->Modo, "A");
}

TEST_F(CadastroJanelaDb, IncluirComCampoObrigatorioEDuplicado) {
    Modo(Qt::Key_I);
    // No generator for this table and the code is disabled in "I": the key is written by code.
    f->edtCodigo->setText("2");
    Confirma();
    EXPECT_EQ(dialogos.Textos(), QStringList({"O campo Nome deve ser informado!"}));
    // The one row is the record 1 from SetUp, so the refused save wrote nothing.
    EXPECT_EQ(Conta("1 = 1"), 1);
    Preenche(f->edtNome, "dois");
    // The click aims near the left edge, where the box is drawn: the layout may stretch the
    // widget, and its centre could then fall beyond the box and its text.
    QTest::mouseClick(f->chbAtivo, Qt::LeftButton, {}, QPoint(6, f->chbAtivo->height() / 2));
    ASSERT_TRUE(f->chbAtivo->isChecked());
    Confirma();
    EXPECT_EQ(Conta("CODIGO = 2 AND NOME = 'dois' AND ATIVO = 'S'"), 1);
    // the mode stays, with a fresh buffer
    EXPECT_EQ(f->Modo, "I");
    EXPECT_EQ(f->edtNome->text(), "");
    EXPECT_FALSE(f->chbAtivo->isChecked());

    // Code 1 already exists, so this save breaks the primary key.
    f->edtCodigo->setText("1");
    Preenche(f->edtNome, "OUTRO");
    Confirma();
    const QString m = dialogos.Textos().last();
    EXPECT_EQ(m, "Não é possível incluir valores duplicados!");
    EXPECT_EQ(f->edtNome->text(), "OUTRO") << "the typed record stays";
    EXPECT_EQ(Conta("NOME = 'OUTRO'"), 0);
    // corrected, the same buffer saves
    f->edtCodigo->setText("3");
    Confirma();
    EXPECT_EQ(Conta("CODIGO = 3 AND NOME = 'OUTRO'"), 1);

    // The code is free and the name is filled in, so only the trigger can refuse this record; the
    // user sees the text of its exception.
    f->edtCodigo->setText("4");
    Preenche(f->edtNome, "SISTEMA");
    Confirma();
    EXPECT_EQ(dialogos.Textos().last(), "Nome reservado pelo sistema!");
    EXPECT_EQ(Conta("CODIGO = 4"), 0);
    EXPECT_EQ(f->edtNome->text(), "SISTEMA") << "the refused record stays";
}

TEST_F(CadastroJanelaDb, AlterarEExcluir) {
    Modo(Qt::Key_A);
    Escolhe("1");
    EXPECT_EQ(f->edtNome->text(), "UM");
    EXPECT_TRUE(f->btnConfirmar()->isEnabled());
    EXPECT_FALSE(f->edtCodigo->isEnabled());
    EXPECT_TRUE(f->chbAtivo->isEnabled());
    Preenche(f->edtNome, "UM ALTERADO");
    Confirma();
    EXPECT_EQ(Conta("CODIGO = 1 AND NOME = 'UM ALTERADO'"), 1);

    // Record 5 has no movement, so unlike record 1 it can be deleted.
    ExecutaSQL("INSERT INTO CADTESTE VALUES (5, 'CINCO', 'N')");
    Modo(Qt::Key_E);
    Escolhe("1");
    dialogos.Respostas = {false};
    Confirma();
    EXPECT_TRUE(dialogos.Mensagens.empty()) << "No stops silently";
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja realmente efetuar a exclusão?"}));
    EXPECT_EQ(Conta("CODIGO = 1"), 1);
    // After the No the record is still loaded in "E", so confirming again asks again; this time
    // the foreign key refuses the deletion.
    dialogos.Respostas = {true};
    Confirma();
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto,
              "Não é possível efetuar esta operação! Existe \nmovimentação relacionada com este registro!");
    EXPECT_EQ(Conta("CODIGO = 1"), 1);

    // The loaded record has its key locked; clearing frees the key field, so that Escolhe can
    // click in it and type 5. The mode stays "E".
    Limpa();
    Escolhe("5");
    EXPECT_EQ(f->edtNome->text(), "CINCO");
    dialogos.Respostas = {true};
    Confirma();
    EXPECT_EQ(Conta("CODIGO = 5"), 0);
}

TEST_F(CadastroJanelaDb, DireitoNegadoFicaDesabilitado) {
    // The tag tells the window that the right is denied. Disabling the button alone would not
    // last, since the window sets its buttons again on mode changes, saves and clears.
    DefineTag(f->Botao("btnIncluir"), kTagNegado);
    f->Botao("btnIncluir")->setEnabled(false);
    Modo(Qt::Key_A);
    Escolhe("1");
    Preenche(f->edtNome, "X");
    Confirma();
    EXPECT_EQ(Conta("CODIGO = 1 AND NOME = 'X'"), 1);
    EXPECT_FALSE(f->Botao("btnIncluir")->isEnabled());
    // The button without the tag is enabled after the save, so the denied one stayed disabled
    // because of its tag.
    EXPECT_TRUE(f->Botao("btnListar")->isEnabled());
    Modo(Qt::Key_A);
    Limpa();
    EXPECT_FALSE(f->Botao("btnIncluir")->isEnabled());
}

TEST_F(CadastroJanelaDb, FecharComAlteracoesPendentes) {
    Modo(Qt::Key_I);
    orvteste::SalvaTela(f, QStringLiteral("lista-cadastro.png"));
    f->edtCodigo->setText("7");
    Preenche(f->edtNome, "SETE");
    // No discards the record and lets the window close.
    dialogos.Respostas = {false};
    EXPECT_TRUE(Fecha());
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja salvar as alterações pendentes em Cadastro de Teste?"}));
    EXPECT_EQ(Conta("CODIGO = 7"), 0);

    // Closing only hid the window, so the same object is shown again for the next case.
    f->show();
    Modo(Qt::Key_I);
    // The name is left empty on purpose: the Yes starts a save that must fail on the required
    // field.
    f->edtCodigo->setText("8");
    dialogos.Respostas = {true};
    EXPECT_FALSE(Fecha()) << "a save that fails keeps the window open";
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(dialogos.Textos().last(), "O campo Nome deve ser informado!");
    Preenche(f->edtNome, "OITO");
    dialogos.Respostas = {true};
    EXPECT_TRUE(Fecha());
    EXPECT_EQ(Conta("CODIGO = 8 AND NOME = 'OITO'"), 1);

    // an untouched buffer asks nothing
    f->show();
    Modo(Qt::Key_I);
    // The questions pile up over the whole test, so the list is emptied before checking that none
    // is added.
    dialogos.Perguntas.clear();
    EXPECT_TRUE(Fecha());
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
}

}  // namespace
