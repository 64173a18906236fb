/*
 * Drives the small partner registries as a person would: the window is opened through the main
 * menu, modes are chosen with Ctrl plus a letter, and codes and descriptions are typed into
 * whatever has the focus. Results are checked both on the controls and in the tables. Messages and
 * questions pass through dialogos, whose answers must be set before the click that asks, while
 * steps inside a modal list are handed to roteiro before the key that opens it. Activities and
 * payment places stand for the shared pattern.
 */
#include "ApoioParceiros.h"
#include "partners/windows/untAtivCli.h"
#include "partners/windows/untLocalPag.h"

#include "foundation/ModeloRelatorio.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untRelatorio.h"
#include "support/Tela.h"

#include <QDir>
#include <QAbstractItemView>
#include <QTimer>

using namespace orv;
using namespace orvteste;

class CadastroParceiroDb : public JanelasParceirosDb {};

// The whole pattern on the plainest registry: modes from the keyboard, include, load by code,
// alter keeping its own description, delete after the question, Esc closes.
TEST_F(CadastroParceiroDb, AtividadesPeloMenuComOTeclado) {
    // The window is active when this returns, so the keys below reach it; the control pointers
    // stay valid only until Esc closes it at the end.
    QWidget* j = AbrePeloMenu("mamAtividades", "frmAtivCli");
    auto* codigo = Controle<QLineEdit>(j, "mseCodAtivCli");
    auto* descricao = Controle<QLineEdit>(j, "dbleDesAtivCli");
    auto* confirmar = Controle<QAbstractButton>(j, "btnConfirmar");
    auto* status = Controle<QLabel>(j, "pnlStatus");
    // No mode is chosen yet: the status is blank and nothing can be typed or confirmed.
    EXPECT_FALSE(confirmar->isEnabled());
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnLimpar")->isEnabled());
    EXPECT_FALSE(codigo->isEnabled());
    EXPECT_FALSE(descricao->isEnabled());
    EXPECT_TRUE(status->text().isEmpty());

    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(status->text(), "Inclusão");
    // The code stays locked while including because the registry assigns it, here 1, and the focus
    // goes straight to the description.
    EXPECT_FALSE(codigo->isEnabled());
    EXPECT_EQ(Foco(), descricao);
    Digita(" mecânica ");
    Tecla(Qt::Key_Return);  // no search while including: it only moves on
    QTest::mouseClick(confirmar, Qt::LeftButton);
    // Stored trimmed and in upper case, the accented letter included.
    EXPECT_EQ(ValorSQL("Select DesAtivCli From AtivCli Where CodAtivCli = 1").toString(), "MECÂNICA");
    EXPECT_EQ(Foco(), descricao);  // ready for the next one, same mode
    Digita("MECÂNICA");
    QTest::mouseClick(confirmar, Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Descrição já está cadastrada!");
    EXPECT_EQ(descricao->text(), "MECÂNICA");  // kept for correction
    EXPECT_EQ(ValorSQL("Select Count(*) From AtivCli").toInt(), 1);

    // Altering starts from the code, so this time the focus goes there.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Foco(), codigo);
    Digita("7");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Código não cadastrado !");
    // The refused code is cleared, which is why typing "1" next gives 1 and not 71.
    EXPECT_TRUE(codigo->text().isEmpty());
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(descricao->text(), "MECÂNICA");
    // Once a record is loaded its code is locked, so what is confirmed belongs to the record on
    // screen.
    EXPECT_FALSE(codigo->isEnabled());
    QTest::mouseClick(confirmar, Qt::LeftButton);  // its own description is no duplicate
    EXPECT_EQ(status->text(), "Alteração");
    EXPECT_EQ(ValorSQL("Select Count(*) From AtivCli").toInt(), 1);

    Tecla(Qt::Key_P, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(descricao->text(), "MECÂNICA");
    EXPECT_FALSE(confirmar->isEnabled());  // Pesquisa only shows

    // Changing mode drops the record shown by Pesquisa, and the code has to be typed again before
    // the deletion can be confirmed.
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    // The question comes up during the click, so its answer has to be waiting already.
    dialogos.Respostas = {true};
    QTest::mouseClick(confirmar, Qt::LeftButton);
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja excluir o registro corrente?");
    EXPECT_EQ(ValorSQL("Select Count(*) From AtivCli").toInt(), 0);

    orvteste::SalvaTela(j, QStringLiteral("parceiros/atividades.png"));
    // The window is destroyed after Esc, which leaves j dangling. The QPointer turns null at that
    // moment and so can be waited on.
    QPointer<QWidget> guarda(j);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(guarda.isNull()); }, 30000)) << "guarda.isNull()";
    // The global pointer must be cleared along with the window, or later code would take it for an
    // open one.
    EXPECT_EQ(frmAtivCli, nullptr);
}

// Payment place 3 is referred to by a receivable, which is what blocks its deletion. On the way
// there, the start of a description is enough to find the record: "BANCO" and Enter bring code 3
// and the full text.
TEST_F(CadastroParceiroDb, LocalEmUsoNaoSaiENomeDescricaoBuscaOCodigo) {
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (3, 'BANCO DO BRASIL')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, CodLocalPag) values (1, '10', 3)");
    QWidget* j = AbrePeloMenu("mamLocalPag", "frmLocalPag");
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Tecla(Qt::Key_Down);  // to the description
    EXPECT_EQ(NomeFoco(), "dbleDesLocalPag");
    Digita("BANCO");
    Tecla(Qt::Key_Return);
    // The wait only tells whether the value arrived in time; the comparison after it repeats the
    // check so that a failure prints the text found.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (Controle<QLineEdit>(j, "mseCodLocalPag")->text()) == (QString("3")); }, 30000));
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodLocalPag")->text(), QString("3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return (Controle<QLineEdit>(j, "dbleDesLocalPag")->text()) == (QString("BANCO DO BRASIL")); }, 30000));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesLocalPag")->text(), QString("BANCO DO BRASIL"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(!Controle<QLineEdit>(j, "mseCodLocalPag")->isEnabled()); }, 30000)) << "!Controle<QLineEdit>(j, 'mseCodLocalPag')->isEnabled()"; // loaded
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Não foi possível realizar a exclusão!\r\nO local de pagamento já possui movimentação!");
    // Answering yes was not enough: the row is still there after the refusal.
    EXPECT_EQ(ValorSQL("Select Count(*) From LocalPag").toInt(), 1);
}

// A user without the delete right: the button, its menu item and Ctrl+E do nothing.
TEST_F(CadastroParceiroDb, SemDireitoDeExcluir) {
    // BETO holds every right on module 31 except Exclusao. The rows are written before he logs in
    // and opens the window, whose buttons reflect them.
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu) values ('BETO', 'BETO')");
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, Inclusao, Exclusao, Alteracao, Pesquisa, Listagem) "
               "values ('BETO', 31, 'S', 'N', 'S', 'S', 'S')");
    Entra("BETO");
    QWidget* j = AbrePeloMenu("mamLocalPag", "frmLocalPag");
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnExcluir")->isEnabled());
    EXPECT_FALSE(Controle<QAction>(j, "menExcluir")->isEnabled());
    EXPECT_TRUE(Controle<QAbstractButton>(j, "btnIncluir")->isEnabled());
    // Inclusão is entered first to give Ctrl+E something to disturb: had the key worked, the
    // status would no longer read "Inclusão".
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Tecla(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(Controle<QLabel>(j, "pnlStatus")->text(), "Inclusão");
}

// "Listar": the generic list ordered by description with its print header; the chosen row is
// loaded.
TEST_F(CadastroParceiroDb, ListagemDeLocaisDevolveOCodigo) {
    // The codes run against the alphabet on purpose: by description BANCO (2) comes before CAIXA
    // (1), so the second row is code 1. A list ordered by code would return 2 and fail the test.
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CAIXA')");
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (2, 'BANCO')");
    QWidget* j = AbrePeloMenu("mamLocalPag", "frmLocalPag");
    auto* lista = j->findChild<TDBZList*>();
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->PrintHeader, QStringList({"BRENHOLD", "Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE", "LISTAGEM DE LOCAIS DE PAGAMENTO"}));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    QString titulo;
    // Registered before Ctrl+L because the list is modal and its steps must run while it is open.
    // The title is kept in a local, as the dialog is gone when it is compared.
    roteiro.Quando<QDialog>([&](QDialog* d) {
        titulo = d->windowTitle();
        Tecla(Qt::Key_Down);  // BANCO, CAIXA: the second row
        Tecla(Qt::Key_Return);
    }, QStringLiteral("lista"));
    Tecla(Qt::Key_L, Qt::ControlModifier);
    // Checked first: if the list never opened, titulo would be empty and the comparison below
    // would mislead.
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(titulo, "Listagem de locais de pagamento");
    // The chosen row is loaded, its code locked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "dbleDesLocalPag")->text() == "CAIXA"; }, 30000));
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodLocalPag")->text(), "1");
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodLocalPag")->isEnabled());
}

// Alteração with a code typed but never loaded: Confirmar writes nothing under it.
TEST_F(CadastroParceiroDb, CodigoNaoCarregadoNaoEGravado) {
    ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (1, 'OFICINA')");
    QWidget* j = AbrePeloMenu("mamAtividades", "frmAtivCli");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    // There is no Enter after the code, so record 1 is never loaded although its number is on
    // screen.
    Digita("1");
    Controle<QLineEdit>(j, "dbleDesAtivCli")->setText("OUTRA");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Código não cadastrado !");
    EXPECT_EQ(ValorSQL("Select DesAtivCli From AtivCli").toString(), "OFICINA");
    // The refusal keeps the typed description, so the user can load the code without losing sight
    // of it.
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesAtivCli")->text(), "OUTRA");
}

// "Listar" of the activities and of the payment forms: the dynamic report window over their rows
// by description, the columns with their titles, no choice back to the registry.
TEST_F(CadastroParceiroDb, ListagemDeAtividadesEFinalizadorasNoRelatorioDinamico) {
    // Inserted against the order of their descriptions, so FROTA in the first row proves the
    // sorting.
    ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (1, 'OFICINA')");
    ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (2, 'FROTA')");
    // The payment forms have no fixed first description because this test inserts none; it relies
    // on the database already holding at least one, or the wait for rows below would fail.
    const struct {
        const char* entrada;
        const char* janela;
        const char* primeiro;   // the first description
    } casos[] = {{"mamAtividades", "frmAtivCli", "FROTA"}, {"mamFinalizadora", "frmFinalizadoras", nullptr}};
    for (const auto& c : casos) {
        QWidget* j = AbrePeloMenu(c.entrada, c.janela);
        ASSERT_NE(j, nullptr) << c.entrada;
        Tecla(Qt::Key_L, Qt::ControlModifier);
        TfrmRelatorio* r = nullptr;
        // The report is a separate top-level window, so it is searched for among them all. Being
        // visible is not enough: the wait goes on until its model has rows.
        ASSERT_TRUE(Espera([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* x = qobject_cast<TfrmRelatorio*>(w); x && x->isVisible()) r = x;
            return r != nullptr && r->Dados()->rowCount() > 0;
        })) << c.entrada;
        EXPECT_EQ(r->Dados()->NomeColuna(0), "Código") << c.entrada;
        EXPECT_EQ(r->Dados()->NomeColuna(1), "Descrição") << c.entrada;
        QStringList nomes;
        for (int i = 0; i < r->Dados()->rowCount(); ++i) nomes << r->Dados()->Valor(i, 1).toString();
        QStringList ordenados = nomes;
        std::sort(ordenados.begin(), ordenados.end());
        EXPECT_EQ(nomes, ordenados) << c.entrada;
        if (c.primeiro) {
            EXPECT_EQ(nomes.value(0), c.primeiro);
        }
        // The count is compared with the whole table, so a listing that is well ordered but leaves
        // rows out still fails.
        EXPECT_EQ(r->Dados()->rowCount(), ValorSQL(QString("Select Count(*) From %1").arg(c.entrada == QString("mamAtividades") ? "AtivCli" : "Finalizadoras")).toInt());
        r->close();
        j->close();
        // Carries out the pending deletions now, so that the next round's search cannot pick up
        // this round's report.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu->activateWindow();
        // The next entry is opened by keys sent to the main window, which therefore has to be
        // active again first.
        ASSERT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
    }
}
