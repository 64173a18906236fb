/*
 * Drives the SQL window as a support user would: text goes into the memo, F9 runs it, and the row
 * count is read from the status panel. The window works in a transaction of its own, while
 * ValorSQL reads through the shared connection, so comparing the two shows what is committed and
 * what is not. The fixture builds a table of three rows and opens the window as SUPORTE. Closing
 * the window only schedules its deletion, so tests flush the deferred deletes before they look at
 * the pointer or at the rolled-back data.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "shell/windows/untSqlAnalyzer.h"
#include "support/BancoTeste.h"
#include "support/Tela.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSqlQueryModel>
#include <QTest>
#include <QToolButton>

using namespace orv;

namespace {
class SqlAnalyzerDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        orvteste::BancoTesteDb::SetUp();
        // With the base skipped there is no database to create the table in.
        if (IsSkipped()) return;
        ExecutaSQL("CREATE TABLE SQLTESTE (COD INTEGER NOT NULL, NOME VARCHAR(20), CONSTRAINT PK_SQLTESTE PRIMARY KEY (COD))");
        // Gives the rows (1, N1), (2, N2) and (3, N3); the counts expected in the tests start from
        // these three.
        for (int i = 1; i <= 3; ++i) ExecutaSQL("insert into SQLTESTE values (?, ?)", {i, QString("N%1").arg(i)});
        UsuarioAtual = "SUPORTE";
        ASSERT_TRUE(AbreJanelaRegistrada("mamSqlAnalyzer"));
        ASSERT_NE(frmSqlAnalyzer, nullptr);
        // Keyboard focus only settles in an active window, and F9 is sent to whichever widget
        // holds the focus, so the setup waits here for up to ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(frmSqlAnalyzer->isActiveWindow()); }, 10000));
        memo = frmSqlAnalyzer->findChild<QPlainTextEdit*>("Memo1");
        ClicaNoMemo();
    }
    // A click in the sentence, as a person goes back to it from the grid or a button.
    void ClicaNoMemo() {
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == memo; }, 10000));
    }
    void TearDown() override {
        delete frmSqlAnalyzer;
        // The login is a global, so it is cleared to keep SUPORTE from leaking into the next test.
        UsuarioAtual.clear();
        orvteste::BancoTesteDb::TearDown();
    }
    // Replaces the whole text, which also drops any selection, so F9 runs everything in the memo.
    // The key goes to the focused widget rather than straight to the memo, which proves the
    // shortcut works from where the user is typing.
    void Executa(const QString& texto) {
        memo->setPlainText(texto);
        ClicaNoMemo();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    }
    QString Status() { return frmSqlAnalyzer->findChild<QLabel*>("Panel1")->text(); }
    QPlainTextEdit* memo = nullptr;
};
}  // namespace

TEST_F(SqlAnalyzerDb, DeleteSoValeAposConfirmarEFecharDesfaz) {
    Executa("select * from SQLTESTE order by COD");
    EXPECT_EQ(Status(), "Registros afetados pela sentença sql --> 3");
    EXPECT_EQ(frmSqlAnalyzer->Resultado()->rowCount(), 3);

    Executa("delete from SQLTESTE where COD = 1");
    EXPECT_EQ(Status(), "Registros afetados pela sentença sql --> 1");
    EXPECT_TRUE(frmSqlAnalyzer->EmTransacao());
    // Another workstation (the shared connection) does not see it before the commit.
    EXPECT_EQ(ValorSQL("select count(*) from SQLTESTE").toInt(), 3);

    // The reply is set before the click because the question is asked and answered while the click
    // is being handled.
    dialogos.Respostas = {true};
    QTest::mouseClick(frmSqlAnalyzer->findChild<QToolButton*>("btnConfirmaTransacao"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja confirmar a transação?"});
    EXPECT_FALSE(frmSqlAnalyzer->EmTransacao());
    EXPECT_EQ(ValorSQL("select count(*) from SQLTESTE").toInt(), 2);

    // Only the selected part runs.
    memo->setPlainText("delete from SQLTESTE where COD = 2;\nselect * from SQLTESTE");
    // Positions 0 to 34 cover the first statement up to the 2 and leave out the semicolon and the
    // select on the next line.
    QTextCursor c = memo->textCursor();
    c.setPosition(0);
    c.setPosition(34, QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    // F9 is sent directly instead of through Executa, which would replace the text and lose the
    // selection.
    QTest::keyClick(memo, Qt::Key_F9);
    EXPECT_EQ(Status(), "Registros afetados pela sentença sql --> 1");
    // Closing with the delete not committed undoes it; the shared connection holds no transaction.
    frmSqlAnalyzer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmSqlAnalyzer, nullptr);
    EXPECT_EQ(ValorSQL("select count(*) from SQLTESTE").toInt(), 2);
    // No lock left behind: the shared connection writes the same row at once.
    ExecutaSQL("update SQLTESTE set NOME = 'X' where COD = 2");
}

TEST_F(SqlAnalyzerDb, ErroDoServidorEArquivos) {
    Executa("select NAOEXISTE from SQLTESTE");
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains("NAOEXISTE"));

    QTest::mouseClick(frmSqlAnalyzer->findChild<QToolButton*>("btnListar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "A Query não está aberta ou não é uma instrução de SELECT.");

    const QString arquivo = banco->Pasta() + "/consulta.sql";
    memo->setPlainText("select 1 from rdb$database");
    EXPECT_TRUE(frmSqlAnalyzer->SalvaComo(arquivo));
    // Saving under the same name again is refused with a message and does not overwrite the file.
    EXPECT_FALSE(frmSqlAnalyzer->SalvaComo(arquivo));
    EXPECT_EQ(dialogos.Textos().last(), "Já existe um arquivo com o nome especificado!");
    frmSqlAnalyzer->AbreArquivo(arquivo);
    EXPECT_EQ(frmSqlAnalyzer->ArquivoAberto(), arquivo);
    EXPECT_FALSE(frmSqlAnalyzer->Alterado());
    ClicaNoMemo();
    // The cursor is taken to the end so that the typed space lands after the last word; the file
    // read back below must end with that space, which tells the new text from the one first saved.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(memo, " ");
    EXPECT_TRUE(frmSqlAnalyzer->Alterado());
    // Answering yes saves to the open file without asking for a name, and then the memo is
    // emptied.
    dialogos.Respostas = {true};
    QTest::mouseClick(frmSqlAnalyzer->findChild<QToolButton*>("btnNovaConsulta"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Perguntas.last(), "Salvar alterações no arquivo aberto?");
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "select 1 from rdb$database ");
    frmSqlAnalyzer->resize(1000, 640);
    orvteste::SalvaTela(frmSqlAnalyzer, QStringLiteral("ferramentas-sqlanalyzer.png"));
}

// Every statement is on record with its user before it runs, also one rolled back; a login other
// than the support one does not get the window even through its opener.
TEST_F(SqlAnalyzerDb, SentencasFicamNaAuditoriaESoOSuporteAbre) {
    Executa("delete from SQLTESTE where COD = 3");
    EXPECT_EQ(Status(), "Registros afetados pela sentença sql --> 1");
    // This statement fails on the server, yet its audit row is expected below, so the record
    // cannot depend on success.
    Executa("select NAOEXISTE from SQLTESTE");
    frmSqlAnalyzer->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ValorSQL("select count(*) from SQLTESTE").toInt(), 3);  // rolled back
    // Read after the window has closed and rolled back: the delete is undone but both audit rows
    // remain, so they are not part of the window's transaction. Ordering by CodAuditoria gives
    // them in the order they were run.
    QSqlQuery q = ExecutaSQL("select Usuario, Relato from Auditoria where Modulo = 'SQL ANALYZER' order by CodAuditoria");
    QStringList relatos;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toString(), "SUPORTE");
        relatos << q.value(1).toString();
    }
    EXPECT_EQ(relatos, QStringList({"Executou: delete from SQLTESTE where COD = 3", "Executou: select NAOEXISTE from SQLTESTE"}));

    UsuarioAtual = "ADMIN";
    // The failed select left its own message, which would spoil the count of one expected for the
    // refusal.
    dialogos.Mensagens.clear();
    AbreJanelaRegistrada("mamSqlAnalyzer");
    EXPECT_EQ(frmSqlAnalyzer, nullptr);
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto, "O Sql Analyzer é de uso exclusivo do suporte técnico!");
}
