/*
 * Tests the form routines of the foundation on real Qt widgets: entry modes by Tag, waiting panel,
 * keyboard navigation, value checks, window placing, grid sorting and marking, access rights and
 * saved defaults. Most tests build a TFormTeste, hand its window to one routine and read the
 * outcome back from the widgets. RotinasFormularioDb adds the database rows that the tests of
 * rights need. The dialog recorder and UsuarioAtual outlive a single test, so a test that sets one
 * of them itself resets it before it ends.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/ValoresPadrao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;

namespace {
// A small registry window: fields by Tag, the standard buttons and menu actions.
struct TFormTeste {
    // Owns the widgets and the action below through Qt's parent links, so the raw pointers are
    // valid only while this struct lives and must not be deleted on their own.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    QLineEdit *edtCodigo, *edtNome, *edtObs;
    QToolButton* spbNovo;
    QLabel* pnlModo;
    QCheckBox* ckbAtivo;
    QComboBox* cbbTipo;
    QTableWidget* stgItens;
    QPushButton *btnIncluir, *btnAlterar, *btnExcluir, *btnPesquisar, *btnListar, *btnExtra1, *btnExtra2;
    QAction* menIncluir;

    // Builds a child of the form, gives it its object name and puts it in the layout. The name
    // matters as much as the type: the routines receive only the window, and rights and saved
    // defaults are tied to controls by name. A tag of 0 means that no Tag is set.
    template <class T>
    T* Cria(const char* nome, int tag = 0) {
        auto* w = new T(form.get());
        w->setObjectName(nome);
        if (tag) DefineTag(w, tag);
        form->layout()->addWidget(w);
        return w;
    }
    // The order of creation is part of what is tested: navigation walks edtCodigo, edtNome,
    // edtObs, and ModoCadastro focuses the first edit that is enabled.
    TFormTeste() {
        form->setObjectName("frmTeste");
        // Must come before the first Cria, which adds each widget to this layout.
        form->setLayout(new QVBoxLayout);
        pnlModo = Cria<QLabel>("pnlModo", 100);
        edtCodigo = Cria<QLineEdit>("edtCodigo", 2);
        edtNome = Cria<QLineEdit>("edtNome", 10);
        edtObs = Cria<QLineEdit>("edtObs", 9);
        spbNovo = Cria<QToolButton>("spbNovo", 1);
        ckbAtivo = Cria<QCheckBox>("ckbAtivo");
        cbbTipo = Cria<QComboBox>("cbbTipo");
        // Filling an empty combo makes Qt select item 0, so an index of -1 later can only come
        // from a routine that cleared the selection.
        cbbTipo->addItems({"FISICA", "JURIDICA", "OUTRA"});
        stgItens = Cria<QTableWidget>("stgItens");
        stgItens->setColumnCount(2);
        stgItens->setRowCount(3);
        // Placed in the second row on purpose: when ModoCadastro cuts the grid to one row, this
        // item has to go with it.
        stgItens->setItem(1, 1, new QTableWidgetItem("x"));
        btnIncluir = Cria<QPushButton>("btnIncluir");
        btnAlterar = Cria<QPushButton>("btnAlterar");
        btnExcluir = Cria<QPushButton>("btnExcluir");
        btnPesquisar = Cria<QPushButton>("btnPesquisar");
        btnListar = Cria<QPushButton>("btnListar");
        btnExtra1 = Cria<QPushButton>("btnExtra1");
        btnExtra2 = Cria<QPushButton>("btnExtra2");
        // An action is no widget, so it skips Cria and the layout; as a child of the form it can
        // still be found by name.
        menIncluir = new QAction("Incluir", form.get());
        menIncluir->setObjectName("menIncluir");
        // Qt gives keyboard focus only inside the active window. Without showing and activating
        // the form, the checks on focusWidget() would fail.
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    // Each value differs from what a new form holds (index 1 instead of 0, a ticked box, texts),
    // so both clearing and restoring become visible.
    void Preenche() {
        edtCodigo->setText("12");
        edtNome->setText("JOSE");
        edtObs->setText("obs");
        ckbAtivo->setChecked(true);
        cbbTipo->setCurrentIndex(1);
    }
};
}  // namespace

// The button name picks the mode and the Tag decides which fields open. Under btnAlterar Tag 2 is
// enabled while Tags 10 and 1 are not; under btnIncluir it is the reverse. Each change of mode
// also clears the fields.
TEST(RotinasFormulario, ModoCadastroHabilitaPorTagELimpa) {
    TFormTeste f;
    f.Preenche();
    QString modo;
    ModoCadastro(f.form.get(), "btnAlterar", "Clientes", modo);
    EXPECT_EQ(modo, "A");
    EXPECT_EQ(f.form->windowTitle(), "Clientes [Alteração]");
    EXPECT_EQ(f.pnlModo->text(), " Alteração");
    EXPECT_FALSE(f.edtNome->isEnabled());  // Tag 10
    EXPECT_TRUE(f.edtCodigo->isEnabled());  // Tag 2
    EXPECT_TRUE(f.edtObs->isEnabled());     // Tag 9
    EXPECT_FALSE(f.spbNovo->isEnabled());   // Tag 1
    EXPECT_EQ(f.edtCodigo->text(), "");
    EXPECT_FALSE(f.ckbAtivo->isChecked());
    EXPECT_EQ(f.cbbTipo->currentIndex(), -1);
    EXPECT_EQ(f.stgItens->rowCount(), 1);
    EXPECT_EQ(f.stgItens->item(1, 1), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), f.edtCodigo);

    ModoCadastro(f.form.get(), "btnIncluir", "Clientes", modo);
    EXPECT_EQ(modo, "I");
    EXPECT_TRUE(f.edtNome->isEnabled());
    EXPECT_FALSE(f.edtCodigo->isEnabled());
    EXPECT_TRUE(f.spbNovo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.edtNome);  // the first edit that can take the focus

    // Limpar keeps mode and caption, clears and applies the mode again.
    f.Preenche();
    // Disabled by hand, so that finding it enabled after btnLimpar proves the mode was applied
    // again and not merely left alone.
    f.edtNome->setEnabled(false);
    // The title "Outro" is passed to show that it is ignored here: the caption must still say
    // Clientes.
    ModoCadastro(f.form.get(), "btnLimpar", "Outro", modo);
    EXPECT_EQ(modo, "I");
    EXPECT_EQ(f.form->windowTitle(), "Clientes [Inclusão]");
    EXPECT_EQ(f.pnlModo->text(), " Inclusão");
    EXPECT_TRUE(f.edtNome->isEnabled());
    EXPECT_EQ(f.edtNome->text(), "");

    // Tag 10 follows the flag, while Tag 9 stays enabled even when fields are switched off.
    HabilitaCampos(f.form.get(), false);
    EXPECT_FALSE(f.edtNome->isEnabled());
    EXPECT_TRUE(f.edtObs->isEnabled());
}

TEST(RotinasFormulario, SelecionaComboEAguarde) {
    TFormTeste f;
    // Blanks around the text are ignored, so this matches item 1 of 0 to 2. A text of blanks alone
    // clears the selection, further down.
    SelecionaCombo(f.cbbTipo, " JURIDICA ");
    EXPECT_EQ(f.cbbTipo->currentIndex(), 1);
    SelecionaCombo(f.cbbTipo, "NENHUMA");
    EXPECT_EQ(f.cbbTipo->currentIndex(), 2);  // the last item stays selected
    SelecionaCombo(f.cbbTipo, "  ");
    EXPECT_EQ(f.cbbTipo->currentIndex(), -1);

    f.form->resize(800, 600);
    MostraAguarde(f.form.get(), "Aguarde...");
    auto* painel = f.form->findChild<QLabel*>("pnlAguarde");
    ASSERT_TRUE(painel);
    // The 500 x 100 panel is centred in the 800 x 600 form: (800 - 500) / 2 = 150 and (600 - 100)
    // / 2 = 250.
    EXPECT_EQ(painel->geometry(), QRect(150, 250, 500, 100));
    EXPECT_EQ(painel->text(), "Aguarde...");
    // A second call while the panel is up must not leave two labels behind; exactly one may be
    // found under that name.
    MostraAguarde(f.form.get(), "Gravando...");
    EXPECT_EQ(f.form->findChildren<QLabel*>("pnlAguarde").size(), 1);
    EscondeAguarde();
    // The label has to be gone from the form's children as soon as the call returns, since no
    // event loop runs in between.
    EXPECT_EQ(f.form->findChild<QLabel*>("pnlAguarde"), nullptr);
    EscondeAguarde();  // twice is harmless
}

TEST(RotinasFormulario, NavegacaoEFiltroNasEdits) {
    TFormTeste f;
    InstalaNavegacao(f.form.get());
    QTest::mouseClick(f.edtCodigo, Qt::LeftButton);
    // Focus can arrive with a later window system event, so the test waits up to 10 s. It is an
    // ASSERT because each key step below starts from this field.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.edtCodigo; }, 10000));
    // Return and Down go to the next control, Up to the previous one.
    QTest::keyClick(f.edtCodigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtNome);
    QTest::keyClick(f.edtNome, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), f.edtObs);
    QTest::keyClick(f.edtObs, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), f.edtNome);
    f.edtObs->setEnabled(false);  // disabled controls are passed over
    QTest::keyClick(f.edtNome, Qt::Key_Return);
    // Only says where the focus must not be; which control follows edtObs is left open.
    EXPECT_NE(QApplication::focusWidget(), f.edtObs);

    ConectaFiltroNumero(f.edtCodigo, "#0.00", false);
    f.edtCodigo->setText("");
    QTest::mouseClick(f.edtCodigo, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), f.edtCodigo);
    // The typed keys are filtered one by one: the letter is dropped, the comma is accepted, and
    // after two decimals, as in "#0.00", the 5 and 6 are refused, leaving "12,34".
    QTest::keyClicks(f.edtCodigo, "12a,3456");
    EXPECT_EQ(f.edtCodigo->text(), "12,34");
}

TEST(RotinasFormulario, FormataValorEditLimpaValorInvalido) {
    orvteste::TDialogosRoteiro d;
    // Messages go to this recorder instead of a real dialog, which would wait for a user. It is a
    // local object, hence the reset to nullptr at the end of the test.
    DefineDialogos(&d);
    QLineEdit e;
    e.setText("7");
    FormataValorEdit(&e);
    EXPECT_EQ(e.text(), "7,00");
    // A point as thousands separator is not accepted: the edit is emptied and one message appears.
    // The valid "7" before it gave none, so the list holds a single text.
    e.setText("1.234,5");
    FormataValorEdit(&e);
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(d.Textos(), QStringList{"Valor inválido!"});
    e.setText("1A.222.333/0001-81");
    EXPECT_FALSE(ValidaCNPJ(&e, false));
    EXPECT_EQ(e.text(), "1A.222.333/0001-81");  // a letter is kept: only the check digits are wrong
    e.setText("1*.222.333/0001-81");
    EXPECT_FALSE(ValidaCNPJ(&e, false));
    EXPECT_EQ(e.text(), "");  // neither digit nor letter: the edit is cleared
    DefineDialogos(nullptr);
}

// Where a window is shown its frame lies on the screen: one the window manager would have left
// running below the screen (a position kept from before, a dialog over an owner near the bottom)
// is moved back inside, a window nobody placed opens centred; small ones already inside stay.
TEST(RotinasFormulario, JanelaMostradaComAMolduraNaTela) {
    // Has to run before the first show(): the windows below are only sized, moved and shown, with
    // no call of their own that would correct their place.
    InstalaConfirmacaoCampos();
    const QRect livre = QApplication::primaryScreen()->availableGeometry();
    // Tests the client area plus the frame margins, so a title bar or border outside the available
    // area counts as outside too.
    auto dentro = [&](QWidget* w) { return livre.contains(w->geometry().marginsAdded(MargensDaMoldura(w))); };
    // Leaves at least 100 pixels of height for the frame: with 1080 available the window is 680
    // high, with 700 available it is 600.
    const int altura = std::min(680, livre.height() - 100);
    const struct {
        QPoint posicao;   // (-1, -1): never placed
        bool fica;        // already on the screen: left where it was
    } casos[] = {
        {{-1, -1}, false},
        {{20, livre.bottom() - altura / 2}, false},    // half below the screen
        {{livre.right() - 100, 30}, false},            // past its right edge
        {{livre.left() - 50, livre.top()}, false},     // title bar above and left of it
        {{40, 60}, true},
    };
    for (const auto& c : casos) {
        QWidget w;
        w.resize(std::min(980, livre.width() - 200), altura);
        // The "or" matters: with a screen starting at 0,0 the fourth case is (-50, 0) and must
        // still be moved. Only a point with both coordinates negative skips the move, which leaves
        // the window unplaced.
        if (c.posicao.x() >= 0 || c.posicao.y() >= 0) w.move(c.posicao);
        // Read before show(), because showing is what may move the window.
        const QPoint antes = w.pos();
        w.show();
        EXPECT_TRUE(dentro(&w)) << c.posicao.x() << "," << c.posicao.y() << " -> " << w.x() << "," << w.y();
        if (c.fica) {
            EXPECT_EQ(w.pos(), antes);
        }
    }
    // A dialog over an owner standing low on the screen.
    QWidget dono;
    dono.resize(300, 200);
    // The owner's top is 150 pixels above the bottom edge and it is 200 high, so a dialog placed
    // by its owner's position would tend to run off the screen.
    dono.move(livre.left() + 10, livre.bottom() - 150);
    dono.show();
    QDialog d(&dono);
    d.resize(500, std::min(450, livre.height() - 100));
    d.show();
    EXPECT_TRUE(dentro(&d)) << d.x() << "," << d.y();
}

TEST(RotinasFormulario, OrdenaPorColunaAlternaELembraADirecao) {
    QStandardItemModel m(0, 2);
    m.setHorizontalHeaderLabels({"Nome", "Marcado"});
    // The rows start unsorted, so either direction changes the first one.
    for (const char* n : {"B", "C", "A"}) m.appendRow({new QStandardItem(n), new QStandardItem("")});
    QTableView v;
    v.setModel(&m);
    auto primeiro = [&] { return m.item(0, 0)->text(); };
    // Repeated calls on one column alternate: A, C, A, C. The fourth leaves it descending, which
    // the return to this column needs: had the direction been restarted or flipped there, A would
    // come first instead of C.
    OrdenaPorColuna(&v, 0);
    EXPECT_EQ(primeiro(), "A");
    // The sorted column is shown by a bold header font, stored in the model and not in the view.
    EXPECT_TRUE(m.headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m.headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    OrdenaPorColuna(&v, 0);
    EXPECT_EQ(primeiro(), "C");
    OrdenaPorColuna(&v, 0);
    EXPECT_EQ(primeiro(), "A");
    OrdenaPorColuna(&v, 0);
    EXPECT_EQ(primeiro(), "C");  // now descending
    OrdenaPorColuna(&v, 1);
    OrdenaPorColuna(&v, 0);      // back to the column: its last direction
    EXPECT_EQ(primeiro(), "C");
    EXPECT_EQ(v.currentIndex().row(), 0);

    // With the last argument false only the current row is marked, here row 1; with true all three
    // are. A mark is the text "a", no mark an empty text.
    v.setCurrentIndex(m.index(1, 0));
    MarcaTodos(&v, true, false);
    EXPECT_EQ(m.item(1, 1)->text(), "a");
    EXPECT_EQ(m.item(0, 1)->text(), "");
    MarcaTodos(&v, true, true);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m.item(r, 1)->text(), "a");
    MarcaTodos(&v, false, true);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m.item(r, 1)->text(), "");
    // Marking all rows also takes the current row back to the top; it was 1 before.
    EXPECT_EQ(v.currentIndex().row(), 0);
}

// Database fixture for rights and saved defaults.
class RotinasFormularioDb : public orvteste::BancoTesteDb {
protected:
    // Creates a user and one row of rights for one module. Only inclusion and the two extra rights
    // can be chosen; exclusion, alteration, search and listing are refused with 'N', so a test can
    // see granted and denied buttons side by side.
    void Direitos(const QString& usuario, int modulo, const QString& inc, const QString& pe1, const QString& pe2) {
        ExecutaSQL("Insert Into USUARIOS (USUARIO, NOMEUSU) Values (?, ?)", {usuario, usuario});
        ExecutaSQL("Insert Into ACESSO (USUARIO, CODMODULO, INCLUSAO, EXCLUSAO, ALTERACAO, PESQUISA, LISTAGEM, PE1, PE2) "
                   "Values (?, ?, ?, 'N', 'N', 'N', 'N', ?, ?)",
                   {usuario, modulo, inc, pe1, pe2});
    }
};

TEST_F(RotinasFormularioDb, SemDireitosOsBotoesFicamDesabilitadosEmQualquerModo) {
    TFormTeste f;
    AplicaPermissoes(26, f.form.get(), {}, "NINGUEM");
    // Buttons and the menu action share only QObject as a base, hence the explicit list type and
    // the reading of "enabled" as a property instead of isEnabled().
    for (QObject* o : std::initializer_list<QObject*>{f.btnIncluir, f.btnAlterar, f.btnExcluir, f.btnPesquisar,
                                                      f.btnListar, f.menIncluir}) {
        EXPECT_EQ(Tag(o), kTagNegado) << o->objectName().toStdString();
        EXPECT_FALSE(o->property("enabled").toBool()) << o->objectName().toStdString();
    }
    QString modo;
    // Changing mode enables and disables controls as well, and must not reopen a button whose
    // right was denied.
    for (const char* botao : {"btnIncluir", "btnAlterar", "btnLimpar", "btnPesquisar"}) {
        ModoCadastro(f.form.get(), botao, "Clientes", modo);
        EXPECT_FALSE(f.btnIncluir->isEnabled());
        EXPECT_FALSE(f.btnListar->isEnabled());
    }
    EXPECT_TRUE(f.btnExtra1->isEnabled());  // not named, no extras given
}

TEST_F(RotinasFormularioDb, DireitosConcedidosEExtrasNaOrdem) {
    Direitos("ANA", 26, "S", "S", "N");
    TFormTeste f;
    // An arbitrary Tag that shows whether AplicaPermissoes touched the button: it stays 5 without
    // extras and becomes 0 once the right is granted.
    DefineTag(f.btnExtra1, 5);
    AplicaPermissoes(26, f.form.get(), {}, "ANA");
    EXPECT_TRUE(f.btnIncluir->isEnabled());
    EXPECT_TRUE(f.menIncluir->isEnabled());
    EXPECT_EQ(Tag(f.btnIncluir), 0);
    EXPECT_FALSE(f.btnAlterar->isEnabled());
    EXPECT_EQ(Tag(f.btnExtra1), 5);  // empty extras: PE1 changes nothing
    EXPECT_TRUE(f.btnExtra2->isEnabled());

    // Extras are matched by position, the first with PE1 and the second with PE2. ANA has "S" and
    // "N", so btnExtra1 opens and btnExtra2 is denied.
    AplicaPermissoes(26, f.form.get(), {f.btnExtra1, f.btnExtra2}, "ANA");
    EXPECT_EQ(Tag(f.btnExtra1), 0);
    EXPECT_TRUE(f.btnExtra1->isEnabled());
    EXPECT_EQ(Tag(f.btnExtra2), kTagNegado);
    EXPECT_FALSE(f.btnExtra2->isEnabled());

    UsuarioAtual = "ANA";  // the logged user by default
    TFormTeste g;
    // Now btnExtra2 stands first and so takes PE1, which opens the same button that was denied
    // above.
    AplicaPermissoes(26, g.form.get(), {g.btnExtra2});
    EXPECT_TRUE(g.btnIncluir->isEnabled());
    EXPECT_TRUE(g.btnExtra2->isEnabled());  // PE1 granted
    // The variable is global and would otherwise pass ANA on to later tests.
    UsuarioAtual.clear();
}

// Each block has its own form, destroyed at its end, so what the next one shows can only come from
// the saved rows.
TEST_F(RotinasFormularioDb, PadroesSalvosVoltamEOsEsvaziadosSaem) {
    {
        TFormTeste f;
        f.Preenche();
        f.edtObs->setText("XXX");  // a text equal to any marker is kept like any other
        SalvaPadroes(f.form.get());
        EXPECT_EQ(dialogos.Textos(), QStringList{"Valores padrões salvos com sucesso!"});
    }
    {
        TFormTeste f;
        CarregaPadroes(f.form.get());
        EXPECT_EQ(f.edtCodigo->text(), "12");
        EXPECT_EQ(f.edtNome->text(), "JOSE");
        EXPECT_EQ(f.edtObs->text(), "XXX");
        EXPECT_TRUE(f.ckbAtivo->isChecked());
        EXPECT_EQ(f.cbbTipo->currentIndex(), 1);
        // Two controls emptied: both rows go, whatever their order in the table.
        f.edtCodigo->clear();
        f.edtNome->clear();
        // An unticked box counts as emptied too, so its row also goes and only cbbTipo and edtObs
        // remain.
        f.ckbAtivo->setChecked(false);
        SalvaPadroes(f.form.get());
    }
    // Rows are kept under the window's object name, with the control's name in Campo.
    const QVector<TValorPadrao> v = LeValoresPadrao("frmTeste");
    QStringList campos;
    for (const auto& x : v) campos << x.Campo;
    EXPECT_EQ(campos, QStringList({"cbbTipo", "edtObs"}));
    // Another window's rows are not touched; a damaged combo value does not stop the window.
    ExecutaSQL("Insert Into VALORESPADRAO (MODULO, CAMPO, VALOR) Values ('frmOutro', 'edtX', '1')");
    ExecutaSQL("Update VALORESPADRAO Set VALOR = 'abc' Where MODULO = 'frmTeste' And CAMPO = 'cbbTipo'");
    TFormTeste f;
    // Index 2 is neither the 0 of a new form nor the 1 saved before, so it shows that the
    // unreadable value changed nothing.
    f.cbbTipo->setCurrentIndex(2);
    CarregaPadroes(f.form.get());
    EXPECT_EQ(f.cbbTipo->currentIndex(), 2);  // left as it was
    EXPECT_EQ(f.edtObs->text(), "XXX");
    EXPECT_EQ(LeValoresPadrao("frmOutro").size(), 1);
}
