/*
 * Exercises the lookup edit, which searches a table for the typed text, takes a single match
 * directly and opens a pop-up list when there are several. The chosen row fills the edit and its
 * companion code field, and events let the owner stop the search, change the searched value or
 * handle errors and empty results. Most tests share a window over a small table with seven names.
 * The list is modal, so a test must schedule its actions with NaLista before the call that opens
 * it.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/BancoTeste.h"
#include "support/Tela.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace orv;

namespace {

// Holds a lookup edit by name and a companion edit for the code, both children of one window, so
// deleting the window deletes them too.
class LookupEditDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        ExecutaSQL("CREATE TABLE LKTESTE (CODIGO INTEGER NOT NULL, NOME VARCHAR(40), CODTXT VARCHAR(10), "
                   "CONSTRAINT PK_LKTESTE PRIMARY KEY (CODIGO))");
        // The names are chosen for the searches: two begin with "AN", one has a quote, one a
        // percent sign, and "A_B" and "AXB" differ only where "_" matches any character.
        const char* nomes[] = {"ANA", "ANTONIO", "BRUNO", "D'AGUA", "100% ALGODAO", "A_B", "AXB"};
        // Codes run from 1 to 7 and CODTXT from "01" to "07", so BRUNO is 3 as a number and "03"
        // as text.
        for (int i = 0; i < 7; ++i)
            ExecutaSQL("INSERT INTO LKTESTE VALUES (?, ?, ?)", {i + 1, QString::fromUtf8(nomes[i]), QString("0%1").arg(i + 1)});
        janela = new QWidget;
        auto* lay = new QVBoxLayout(janela);
        dble = new TDBZLookUpEdit(janela);
        dble->setObjectName("dbleNome");
        codigo = new QLineEdit(janela);
        codigo->setObjectName("edtCodigo");
        lay->addWidget(dble);
        lay->addWidget(codigo);
        dble->setTableName("LKTESTE");
        dble->setLookUpField("NOME");
        dble->setListFields({"NOME", "CODIGO"});
        dble->setReturnField("CODIGO");
        dble->setSortField("NOME");
        // The companion is found by its object name, so this must match the name given to the code
        // edit above.
        dble->setEditName("edtCodigo");
        dble->setZConection(zcnOrvalis());
        // Keeps the name of the method that made each selection, so tests can tell a search by
        // text from one by code and see that it fired once.
        dble->OnSelect = [this](TDBZLookUpEdit*, const QString& metodo, QString&, QString&) { selecoes << metodo; };
        janela->show();
    }
    void TearDown() override {
        delete janela;
        BancoTesteDb::TearDown();
    }
    // Runs `acao` on the pop-up list once it is showing (polled from the modal loop that shows
    // it, with a generous limit), then lets the caller's modal call return.
    void NaLista(std::function<void(TfrmDbzLookupEditForm*)> acao) {
        // The clock is shared because NaLista returns at once, while the polling goes on from the
        // event loop.
        auto inicio = std::make_shared<QElapsedTimer>();
        inicio->start();
        // The step holds a pointer to itself so that it can schedule itself again; this keeps it
        // alive between timers, and each ending must clear it or it would never be freed. Clearing
        // it while it runs is fine, since the timer calls its own copy.
        auto passo = std::make_shared<std::function<void()>>();
        *passo = [acao, inicio, passo] {
            TfrmDbzLookupEditForm* f = frmDbzLookupEditForm;
            // Being visible is not enough: the list must also be the active modal window, or the
            // keys could arrive before its modal loop is ready for them.
            if (f && f->isVisible() && QApplication::activeModalWidget() == f) {
                acao(f);
                // A step that failed before closing the list would leave the test waiting on it.
                if (f->isVisible()) {
                    ADD_FAILURE() << "a lista ficou aberta";
                    f->reject();
                }
                *passo = nullptr;   // ends the cycle of references
                return;
            }
            // After a minute without the list the step gives up and records a failure, instead of
            // polling for ever.
            if (inicio->elapsed() > 60000) {
                ADD_FAILURE() << "a lista não apareceu";
                if (f && f->isVisible()) f->reject();
                *passo = nullptr;
                return;
            }
            QTimer::singleShot(5, *passo);
        };
        // Only schedules the first look; the caller must then make the call that opens the list,
        // whose event loop runs these timers.
        QTimer::singleShot(5, *passo);
    }
    QWidget* janela;
    TDBZLookUpEdit* dble;
    QLineEdit* codigo;
    QStringList selecoes;
};

TEST_F(LookupEditDb, MontaOSelectDasPropriedades) {
    TDBZLookUpEdit e;
    // The "dbo." prefix is dropped from the SQL: the expected text reads "from Usuarios".
    e.setTableName("dbo.Usuarios");
    e.setLookUpField("NOMEUSU");
    e.setListFields({"USUARIO", "NOMEUSU"});
    e.setReturnField("USUARIO");
    e.setSortField("USUARIO");
    EXPECT_EQ(e.ListFields(), QStringList({"USUARIO", "NOMEUSU"}));
    // With no caption set, the search field serves as the title of the list.
    EXPECT_EQ(e.LookUpWindowCaption(), "NOMEUSU");
    // A plain beginning goes to the index; the user's own "%" or "_" keep their LIKE meaning.
    e.DoLookUp("AN");
    EXPECT_EQ(e.UltimoSQL(), "Select USUARIO, NOMEUSU from Usuarios where NOMEUSU\n starting with :StrParam \n order by USUARIO");
    // A "%" inside the text switches the query from "starting with" to "like".
    e.DoLookUp("A%N");
    EXPECT_EQ(e.UltimoSQL(), "Select USUARIO, NOMEUSU from Usuarios where NOMEUSU\n like :StrParam \n order by USUARIO");
    // a return or sort field missing from the list is added to the SELECT
    TDBZLookUpEdit f;
    f.setTableName("LKTESTE");
    f.setLookUpField("NOME");
    f.setListFields({"NOME"});
    // The event replaces the typed "X" with "BRU%". The operator follows the new value, so its "%"
    // gives "like", and BRUNO is found.
    f.OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList&, QString& valor) { valor = "BRU%"; };
    f.setReturnField("CODIGO");
    // The list is set back to NOME after each setter, so CODIGO and CODTXT are in the SELECT only
    // if the component adds them by itself.
    f.setListFields({"NOME"});
    f.setSortField("CODTXT");
    f.setListFields({"NOME"});
    f.DoLookUp("X");
    EXPECT_EQ(f.UltimoSQL(), "Select NOME,CODIGO,CODTXT from LKTESTE where NOME\n like :StrParam \n order by CODTXT");
    EXPECT_TRUE(f.Found()) << "OnSendQuery changed the search value";
}

TEST_F(LookupEditDb, UmaLinhaEhTomadaSemLista) {
    dble->setText("BRU");
    QTest::keyClick(dble, Qt::Key_Return);
    EXPECT_EQ(dble->text(), "BRUNO");
    EXPECT_EQ(codigo->text(), "3");
    EXPECT_EQ(selecoes, QStringList({"DoLookUp"}));
    // The list form may never have been created or may be hidden from earlier use; both mean it
    // was not shown.
    EXPECT_TRUE(frmDbzLookupEditForm == nullptr || !frmDbzLookupEditForm->isVisible());
    EXPECT_TRUE(dialogos.Mensagens.empty());
}

TEST_F(LookupEditDb, TextoComAspasPorcentoESublinhado) {
    struct TCaso {
        QString Digitado;
        QString Nome;
    };
    // the pattern is bound: a quote is just a character; "%" and "_" keep their LIKE meaning
    const std::vector<TCaso> casos = {{"D'A", "D'AGUA"}, {"100%", "100% ALGODAO"}, {"%GUA", "D'AGUA"}};
    for (const auto& c : casos) {
        dble->setText(c.Digitado);
        dble->DoLookUp(dble->text());
        EXPECT_EQ(dble->text(), c.Nome) << c.Digitado.toStdString();
    }
    EXPECT_EQ(ValorSQL("SELECT COUNT(1) FROM LKTESTE").toInt(), 7);
    EXPECT_TRUE(dialogos.Mensagens.empty());
    // DoLookUp does not open the list when several rows match; it leaves them in the query, where
    // they can be counted.
    dble->DoLookUp("A_B");  // "_" matches any one character: A_B and AXB
    EXPECT_EQ(dble->Query()->rowCount(), 2);
}

TEST_F(LookupEditDb, VariasLinhasAbremALista) {
    dble->setText("AN");
    // Must come before the Enter below, which does not return until the list closes.
    NaLista([this](TfrmDbzLookupEditForm* f) {
        EXPECT_EQ(f->dbgrList()->model()->rowCount(), 2);
        EXPECT_EQ(f->windowTitle(), "NOME");
        EXPECT_EQ(f->height(), 105 + 80);
        orvteste::SalvaTela(f, QStringLiteral("lista-lookup.png"));
        // The list opens on its search line; Down goes into the rows, Down again to the second,
        // Enter takes it.
        auto* grade = f->dbgrList();
        // Activation depends on the window manager, so the test asks for it until the focus is
        // inside the list.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (!f->isActiveWindow()) f->activateWindow();
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == f;
        }, 10000));
        ASSERT_EQ(QApplication::focusWidget()->objectName(), "edLookUp");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_EQ(QApplication::focusWidget(), grade);
        // The first Down may only move the focus, or may already select a row, so the key is
        // repeated until the second row is current, three times at most.
        for (int i = 0; i < 3 && grade->currentIndex().row() < 1; ++i) QTest::keyClick(grade, Qt::Key_Down);
        // Rows are sorted by NOME: ANA is row 0 and ANTONIO row 1.
        ASSERT_EQ(grade->currentIndex().row(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QTest::keyClick(dble, Qt::Key_Return);
    EXPECT_EQ(dble->text(), "ANTONIO");
    EXPECT_EQ(codigo->text(), "2");
    EXPECT_FALSE(dble->Aborted());
    EXPECT_EQ(selecoes, QStringList({"DoLookUp"}));

    int abortos = 0;
    dble->OnAbort = [&](TDBZLookUpEdit*) { ++abortos; };
    dble->setText("AN");
    // The code left by the first selection is cleared, so the last check can show that an aborted
    // list writes nothing.
    codigo->clear();
    NaLista([](TfrmDbzLookupEditForm* f) { QTest::keyClick(f, Qt::Key_Escape); });
    dble->ExecuteLookUp();
    EXPECT_TRUE(dble->Aborted());
    EXPECT_EQ(abortos, 1);
    EXPECT_EQ(dble->text(), "AN");
    EXPECT_EQ(codigo->text(), "");
}

TEST_F(LookupEditDb, NadaEncontradoMostraAMensagem) {
    dble->setText("ZZZ");
    QTest::keyClick(dble, Qt::Key_Return);
    ASSERT_EQ(dialogos.Textos(), QStringList({"Registro não encontrado!"}));
    dble->setMessageNotFound("Cliente não cadastrado!");
    dble->DoLookUp("ZZZ");
    EXPECT_EQ(dialogos.Textos().last(), "Cliente não cadastrado!");
    int chamadas = 0;
    dble->OnNotFound = [&](TDBZLookUpEdit*) { ++chamadas; };
    dble->DoLookUp("ZZZ");
    EXPECT_EQ(chamadas, 1);
    // Still the two messages from before: a handler for OnNotFound takes the place of the dialog.
    EXPECT_EQ(dialogos.Mensagens.size(), 2u);
    EXPECT_EQ(dble->text(), "ZZZ");
}

TEST_F(LookupEditDb, PeloCodigoDoEditCompanheiro) {
    codigo->setText("3");
    EXPECT_TRUE(dble->SearchByReturnField());
    EXPECT_EQ(dble->text(), "BRUNO");
    EXPECT_EQ(selecoes, QStringList({"SearchByReturnField"}));
    // A code that is not found clears the name, so it does not go on showing the person of the
    // previous code. The typed search behaves differently and keeps its text.
    codigo->setText("99");
    EXPECT_FALSE(dble->SearchByReturnField());
    EXPECT_EQ(dble->text(), "");
    EXPECT_EQ(dialogos.Textos(), QStringList({"Registro não encontrado!"}));
    // A blank code finds nothing and raises no error, while text that is not a number cannot be
    // compared with an integer column and throws.
    codigo->setText("   ");
    EXPECT_FALSE(dble->SearchByReturnField());
    codigo->setText("abc");
    EXPECT_THROW(dble->SearchByReturnField(), EConversao);

    // a text return column compares as text: "03" is not the number 3
    dble->setReturnField("CODTXT");
    dble->setZConection(zcnOrvalis());
    EXPECT_TRUE(dble->ReturnFieldIsText());
    codigo->setText("03");
    EXPECT_TRUE(dble->SearchByReturnField());
    EXPECT_EQ(dble->text(), "BRUNO");
}

TEST_F(LookupEditDb, OnStartFalsoEEditSemReturnFieldNaoPesquisam) {
    // The flag is passed by reference; setting it to false stops the search before any SQL is
    // built, which is why UltimoSQL stays empty.
    dble->OnStart = [](TDBZLookUpEdit*, const QString&, bool& executa) { executa = false; };
    dble->setText("BRU");
    QTest::keyClick(dble, Qt::Key_Return);
    EXPECT_EQ(dble->text(), "BRU");
    EXPECT_TRUE(dble->UltimoSQL().isEmpty());
    EXPECT_TRUE(dialogos.Mensagens.empty());

    // This edit has no return field, so ExecuteLookUp does not search. It is a local object with a
    // parent: it is destroyed at the end of the test, before TearDown deletes the window, so it is
    // not deleted twice.
    TDBZLookUpEdit semRetorno(janela);
    semRetorno.setTableName("LKTESTE");
    semRetorno.setLookUpField("NOME");
    semRetorno.setText("BRU");
    semRetorno.ExecuteLookUp();
    EXPECT_TRUE(semRetorno.UltimoSQL().isEmpty());
}

TEST_F(LookupEditDb, EntreComTextoVazioListaTudo) {
    // With foBetween an empty text restricts nothing, so all seven rows come and the list opens.
    dble->setFilterOption(TDBZLookUpEdit::foBetween);
    dble->setText("");
    NaLista([](TfrmDbzLookupEditForm* f) {
        EXPECT_EQ(f->dbgrList()->model()->rowCount(), 7);
        f->reject();
    });
    dble->ExecuteLookUp();
    EXPECT_TRUE(dble->Aborted());
    // Here the text must match the end of the name: "GUA" finds only D'AGUA, without the user
    // typing a "%".
    dble->setFilterOption(TDBZLookUpEdit::foEndWith);
    dble->DoLookUp("GUA");
    EXPECT_EQ(dble->text(), "D'AGUA");
}

TEST_F(LookupEditDb, ErroDoBancoVaiParaOnError) {
    // A column that does not exist makes the query itself fail, which must be reported as an error
    // and not as an empty result.
    dble->setLookUpField("NAOEXISTE");
    dble->DoLookUp("A");
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Tipo, TTipoMensagem::Erro);
    // The system's words; the engine's (naming the column) go to the log.
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.startsWith("Erro de operação!")) << dialogos.Mensagens[0].Texto.toStdString();
    QString erro;
    dble->OnError = [&](TDBZLookUpEdit*, const EOrvalis& e) { erro = e.Mensagem(); };
    dble->DoLookUp("A");
    EXPECT_FALSE(erro.isEmpty());
    // The count stays at one: once OnError is set, the error goes to the handler and no second
    // dialog appears.
    EXPECT_EQ(dialogos.Mensagens.size(), 1u);
}

}  // namespace
