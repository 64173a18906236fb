/*
 * Checks the news window from its text source to the per-user mark that silences it. The first
 * test covers the parser alone; the fixture then adds a user, ANA, and points CodUsuarioAtual at
 * her, so that the window reads and writes her VersaoNews. The window test depends on its order:
 * nothing seen yet, a refused confirmation, an accepted one, then the automatic and the manual
 * opener compared.
 */
#include "foundation/BiblioBanco.h"
#include "shell/Novidades.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "shell/windows/untNovidades.h"
#include "support/BancoTeste.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTableWidget>

using namespace orv;

TEST(Novidades, TextoDoProgramaEhValidoEEdicaoAtualEhADaUltimaLinha) {
    const QList<TNovidade> n = LeNovidades(TextoNovidades());
    ASSERT_FALSE(n.isEmpty());
    EXPECT_EQ(EdicaoAtual(n), n.last().VersaoNews);
    // A row has six fields and the edition is the fourth. The rows carry editions 3 and 7 and the
    // answer is 7, taken from the last row.
    EXPECT_EQ(EdicaoAtual(LeNovidades("0|1|01/01/2024|3|a|b\n1|2|01/01/2024|7|c|d\n")), 7);
    EXPECT_THROW(LeNovidades("0|1|01/01/2024|3|só cinco campos"), EOrvalis);
    EXPECT_THROW(LeNovidades("x|1|01/01/2024|3|a|b"), EOrvalis);
}

class NovidadesDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base SetUp only leaves that function, so without this check the inserts
        // would run with no database.
        if (IsSkipped()) return;
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, FazBackup) Values ('ANA', 'ANA', 'N')");
        CodUsuarioAtual = ValorSQL("Select CodUsuario From Usuarios Where Usuario = 'ANA'").toInt();
    }
    void TearDown() override {
        // The window goes before the base closes the database; deleting a null pointer does
        // nothing when the test has already closed it.
        delete frmNovidades;
        BancoTesteDb::TearDown();
    }
};

TEST_F(NovidadesDb, AbreSozinhaAteOUsuarioMarcarQueViu) {
    const int edicao = EdicaoAtual(LeNovidades(TextoNovidades()));
    AbreJanelaRegistrada("NovidadesAutomatico");  // VERSAONEWS NULL: shown
    ASSERT_NE(frmNovidades, nullptr);
    EXPECT_EQ(frmNovidades->windowTitle(), "Novidades do sistema");
    EXPECT_GT(frmNovidades->findChild<QTableWidget*>("dbgVersao")->rowCount(), 0);
    EXPECT_GT(frmNovidades->findChild<QTableWidget*>("dbgNovidade")->rowCount(), 0);
    EXPECT_FALSE(frmNovidades->findChild<QPushButton*>("btnGestao")->icon().isNull());  // news of this issue
    EXPECT_TRUE(frmNovidades->findChild<QPushButton*>("btnPDV")->icon().isNull());

    // Answering no must undo the tick and leave VersaoNews null, so the next opening would still
    // show the news.
    dialogos.Respostas = {false};
    frmNovidades->findChild<QCheckBox*>("ckbNaoExibir")->setChecked(true);
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja ocultar as novidades?"});
    EXPECT_FALSE(frmNovidades->findChild<QCheckBox*>("ckbNaoExibir")->isChecked());
    EXPECT_TRUE(ValorSQL("Select VersaoNews From Usuarios Where Usuario = 'ANA'").isNull());

    dialogos.Respostas = {true};
    frmNovidades->findChild<QCheckBox*>("ckbNaoExibir")->setChecked(true);
    EXPECT_EQ(ValorSQL("Select VersaoNews From Usuarios Where Usuario = 'ANA'").toInt(), edicao);
    // Deferred deletions wait for an event loop that the test does not run, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmNovidades, nullptr);

    AbreJanelaRegistrada("NovidadesAutomatico");  // seen: not shown
    EXPECT_EQ(frmNovidades, nullptr);
    AbreJanelaRegistrada("Novidades");  // the tool-bar button still shows them
    EXPECT_NE(frmNovidades, nullptr);
}
