/*
 * Exercises the user registry through its real menu entry, with clicks and typed keys, and then
 * compares the screen with what the database holds. The fixture stores a user MODELO with known
 * rights before opening the window, and most tests load, copy, change or delete that user. A
 * typical path picks a mode by its button, types or chooses a login, marks the rights tree and
 * confirms; CarregaPermissoesUsuario and LeUsuario then read the result back independently of the
 * window.
 */
#include "foundation/BiblioBanco.h"
#include "shell/Permissoes.h"
#include "foundation/Sessao.h"
#include "foundation/windows/untLista.h"
#include "shell/windows/untUsuarios.h"
#include "support/BancoTeste.h"
#include "support/Tela.h"
#include "support/JanelaTeste.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QTreeWidget>

using namespace orv;

// The registry opened from the real main window by its menu entry, logged in as ADMIN.
class UsuariosJanelaDb : public orvteste::JanelaPrincipalDb {
protected:
    QString UsuarioDoTeste() const override { return QStringLiteral("ADMIN"); }
    void SetUp() override {
        orvteste::JanelaPrincipalDb::SetUp();
        // An assertion that fails in the base SetUp only returns from that function, so both
        // outcomes are checked before the main window is used.
        if (IsSkipped() || HasFatalFailure()) return;
        TPermissoesUsuario modelo;
        // Module 26 gets two of its five rights, which shows as a partial mark; module 134 gets no
        // individual right, so being listed is by itself what grants it.
        modelo.Modulos = {{26, {"INCLUSAO", "PESQUISA"}}, {134, {}}};
        ASSERT_TRUE(GravaUsuario('I', {"MODELO", "USUARIO MODELO", false, false}, modelo, "ADMIN"));
        Abre();
    }
    // Sets janela again on each call, so a test that logs in anew or deletes the window must come
    // through here before using the helpers below.
    void Abre() {
        ASSERT_TRUE(AbrePorTeclas(QStringLiteral("mamUsuarios")));
        janela = EsperaJanela<TfrmUsuarios>();
        ASSERT_NE(janela, nullptr);
    }
    // Finds a child by type and object name. The check is EXPECT because a fatal assertion cannot
    // be used in a function that returns a value; the name is added to the failure text.
    template <class T>
    T* C(const char* nome) {
        T* w = janela->findChild<T*>(nome);
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    void Clica(const char* botao) {
        QPushButton* b = C<QPushButton>(botao);
        // A mouse click on a disabled button is silently ignored, so a wrong state is reported
        // here instead of showing up later as a puzzling result.
        ASSERT_TRUE(b->isEnabled()) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Reaches the field by Tab and not by setting the focus, so a field that is disabled or out of
    // the tab order fails the test.
    void Digita(const char* campo, const QString& texto) {
        ASSERT_TRUE(orvteste::TabAte(QString::fromLatin1(campo)));
        orvteste::Digita(texto);
    }
    // Return in the login field is what makes the window look the user up; typing alone does not
    // load the record.
    void Escolhe(const QString& usuario) {
        Digita("dbleUsuario", usuario);
        QTest::keyClick(C<QLineEdit>("dbleUsuario"), Qt::Key_Return);
    }
    // The module node (by CODMODULO) of the rights tree.
    QTreeWidgetItem* Modulo(int cod) {
        QTreeWidgetItemIterator it(C<QTreeWidget>("trvPermissoes"));
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toInt() == 1 && (*it)->data(0, Qt::UserRole + 1).toInt() == cod) return *it;
        return nullptr;
    }
    // Searches only the direct children of the module, matching the column name held in the third
    // data role. Gives null when the module or the right is absent.
    QTreeWidgetItem* Direito(int cod, const QString& coluna) {
        QTreeWidgetItem* m = Modulo(cod);
        for (int i = 0; m && i < m->childCount(); ++i)
            if (m->child(i)->data(0, Qt::UserRole + 2).toString() == coluna) return m->child(i);
        return nullptr;
    }
    TfrmUsuarios* janela = nullptr;
};

TEST_F(UsuariosJanelaDb, EstadoInicial) {
    EXPECT_EQ(janela->windowTitle(), "Cadastro de Usuários");
    EXPECT_EQ(janela->Modo(), "");
    EXPECT_FALSE(C<QPushButton>("btnConfirmar")->isEnabled());
    EXPECT_FALSE(C<QPushButton>("btnAlterarSenha")->isEnabled());
    // With no mode chosen the login cannot be typed and the list cannot be used; the mode buttons
    // come first.
    EXPECT_FALSE(C<QLineEdit>("dbleUsuario")->isEnabled());
    EXPECT_FALSE(C<QListWidget>("ltbUsuarios")->isEnabled());
    EXPECT_TRUE(C<QListWidget>("ltbUsuarios")->findItems("MODELO", Qt::MatchExactly).size() == 1);
    ASSERT_NE(Modulo(26), nullptr);
    EXPECT_EQ(Modulo(26)->childCount(), 5);  // the five basic rights of module 26
    EXPECT_EQ(C<QTabWidget>("pgcPermissoes")->currentWidget()->objectName(), "tbsPermissoes");
}

TEST_F(UsuariosJanelaDb, IncluiComMarcasTriEstado) {
    Clica("btnIncluir");
    EXPECT_EQ(janela->Modo(), "I");
    EXPECT_EQ(janela->windowTitle(), "Cadastro de Usuários");  // the mode is not added to the title
    Digita("dbleUsuario", "joao");
    Digita("edtNomeUsu", "joao da silva");
    // Typed in lower case and shown in capitals; the login is also stored that way, as the reads
    // of JOAO below confirm.
    EXPECT_EQ(C<QLineEdit>("dbleUsuario")->text(), "JOAO");
    ASSERT_TRUE(C<QTreeWidget>("trvPermissoes")->isEnabled());

    QTreeWidgetItem* mod = Modulo(26);
    mod->setCheckState(0, Qt::Checked);  // the module's rights follow
    for (int i = 0; i < mod->childCount(); ++i) {
        EXPECT_EQ(mod->child(i)->checkState(0), Qt::Checked);
    }
    // Four of the five rights stay marked, so the module turns partial, and the category above it
    // follows.
    Direito(26, "EXCLUSAO")->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(mod->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(mod->parent()->checkState(0), Qt::PartiallyChecked);
    Modulo(134)->setCheckState(0, Qt::Checked);

    Clica("btnConfirmar");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
    TPermissoesUsuario esperado;
    // The four rights left after EXCLUSAO was cleared, and module 134 with an empty set. A
    // partially marked module is still saved, with just its marked rights.
    esperado.Modulos = {{26, {"INCLUSAO", "ALTERACAO", "PESQUISA", "LISTAGEM"}}, {134, {}}};
    EXPECT_EQ(CarregaPermissoesUsuario("JOAO"), esperado);
    EXPECT_EQ(LeUsuario("JOAO")->NomeUsu, "JOAO DA SILVA");
    EXPECT_EQ(janela->Modo(), "");
    EXPECT_EQ(C<QListWidget>("ltbUsuarios")->findItems("JOAO", Qt::MatchExactly).size(), 1);
}

TEST_F(UsuariosJanelaDb, AlterarCarregaEDesmarcarTodosOsDireitosTiraOModulo) {
    Clica("btnAlterar");
    Escolhe("MODELO");
    EXPECT_EQ(C<QLineEdit>("edtNomeUsu")->text(), "USUARIO MODELO");
    EXPECT_FALSE(C<QLineEdit>("dbleUsuario")->isEnabled());  // locked once chosen
    EXPECT_TRUE(C<QTreeWidget>("trvPermissoes")->isEnabled());
    EXPECT_TRUE(C<QPushButton>("btnAlterarSenha")->isEnabled());
    EXPECT_EQ(Direito(26, "INCLUSAO")->checkState(0), Qt::Checked);
    EXPECT_EQ(Direito(26, "EXCLUSAO")->checkState(0), Qt::Unchecked);
    // Two marked rights out of five make the module partial, while 134, stored with no rights of
    // its own, reads as fully checked.
    EXPECT_EQ(Modulo(26)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(Modulo(134)->checkState(0), Qt::Checked);
    EXPECT_EQ(C<QListWidget>("ltbUsuarios")->currentItem()->text(), "MODELO");

    // Clearing the module clears its rights too, and on saving the module disappears from the
    // user's set instead of staying with an empty list, which would still grant it, as 134 shows.
    Modulo(26)->setCheckState(0, Qt::Unchecked);
    Clica("btnConfirmar");
    TPermissoesUsuario esperado;
    esperado.Modulos = {{134, {}}};
    EXPECT_EQ(CarregaPermissoesUsuario("MODELO"), esperado);
}

TEST_F(UsuariosJanelaDb, CopiarDireitosDeOutroUsuarioNaInclusao) {
    Clica("btnIncluir");
    Digita("dbleUsuario", "NOVO");
    Digita("edtNomeUsu", "USUARIO NOVO");
    QListWidget* lista = C<QListWidget>("ltbUsuarios");
    // Copying needs a source: the button is off until a user is selected in the list.
    EXPECT_FALSE(C<QPushButton>("btnCopiar")->isEnabled());
    lista->setCurrentItem(lista->findItems("MODELO", Qt::MatchExactly).first());
    Clica("btnCopiar");
    Clica("btnConfirmar");
    // Compared with MODELO's stored rights, not with a fixed list, so the test holds if the
    // fixture's rights change.
    EXPECT_EQ(CarregaPermissoesUsuario("NOVO"), CarregaPermissoesUsuario("MODELO"));
}

TEST_F(UsuariosJanelaDb, RecusasMantemAJanelaEOBanco) {
    Clica("btnIncluir");
    Digita("dbleUsuario", "MODELO");
    Digita("edtNomeUsu", "OUTRO");
    Clica("btnConfirmar");
    EXPECT_EQ(dialogos.Textos(), QStringList({"Nome de usuário já cadastrado!"}));
    // The existing record must keep its name; a save that fell through to an update would have
    // left OUTRO here.
    EXPECT_EQ(LeUsuario("MODELO")->NomeUsu, "USUARIO MODELO");
    EXPECT_EQ(janela->Modo(), "I");  // what was typed stays to be corrected

    // Earlier messages are dropped so that the comparison below sees just the refusal to delete.
    dialogos.Mensagens.clear();
    Clica("btnExcluir");
    Escolhe("ADMIN");
    Clica("btnConfirmar");
    EXPECT_EQ(dialogos.Textos(), QStringList({"Esse usuário não pode ser excluído!"}));
    EXPECT_TRUE(LeUsuario("ADMIN").has_value());
}

TEST_F(UsuariosJanelaDb, ExcluirEAlterarSenha) {
    // A password has to exist first, otherwise the null check after the button would pass without
    // anything being cleared.
    ExecutaSQL("Update Usuarios Set Senha = 'x' Where Usuario = 'MODELO'");
    Clica("btnPesquisar");
    // A prefix is enough when it fits a single user: MOD is completed to MODELO. Searching is
    // read-only, so Confirmar stays disabled, though the password button works.
    Escolhe("MOD");  // one user starts with it
    EXPECT_EQ(C<QLineEdit>("dbleUsuario")->text(), "MODELO");
    EXPECT_FALSE(C<QPushButton>("btnConfirmar")->isEnabled());
    dialogos.Respostas = {true};
    Clica("btnAlterarSenha");
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja eliminar senha do usuário?"}));
    EXPECT_TRUE(ValorSQL("Select Senha From Usuarios Where Usuario = 'MODELO'").isNull());

    Clica("btnExcluir");
    Escolhe("MODELO");
    dialogos.Respostas = {true};
    Clica("btnConfirmar");
    EXPECT_FALSE(LeUsuario("MODELO").has_value());
    // The rights rows must go with the user, or a later user created with the same login would
    // inherit them.
    EXPECT_EQ(ValorSQL("Select Count(1) From Acesso Where Usuario = 'MODELO'").toInt(), 0);
    EXPECT_TRUE(C<QListWidget>("ltbUsuarios")->findItems("MODELO", Qt::MatchExactly).isEmpty());
}

TEST_F(UsuariosJanelaDb, SemDireitoDeIncluirOBotaoFicaDesabilitado) {
    // The window is opened again after the login because the rights that enable its buttons belong
    // to the new user.
    Entra("MODELO");  // INCLUSAO and PESQUISA of module 26 only
    Abre();
    EXPECT_TRUE(C<QPushButton>("btnIncluir")->isEnabled());
    EXPECT_FALSE(C<QPushButton>("btnAlterar")->isEnabled());
    EXPECT_FALSE(C<QPushButton>("btnExcluir")->isEnabled());
    // The denied button carries 999 in its Tag property, and the check after Pesquisar shows that
    // a change of mode does not enable it again.
    EXPECT_EQ(C<QPushButton>("btnExcluir")->property("Tag").toInt(), 999);
    Clica("btnPesquisar");
    EXPECT_FALSE(C<QPushButton>("btnExcluir")->isEnabled());  // mode changes keep it denied
}

// A module's rights, expanded in the tree, show on screen within the window: the row is scrolled
// into view and lies inside the visible part of the tree.
TEST_F(UsuariosJanelaDb, DireitosDoModuloAparecemNaArvore) {
    janela->resize(820, 600);
    Clica("btnAlterar");
    Escolhe("MODELO");
    QTreeWidgetItem* modulo = Modulo(26);
    ASSERT_NE(modulo, nullptr);
    // Both levels have to be open, since a row under a collapsed parent has no place on screen and
    // its rectangle is not valid.
    modulo->parent()->setExpanded(true);
    modulo->setExpanded(true);
    QTreeWidget* arvore = modulo->treeWidget();
    ASSERT_GT(modulo->childCount(), 0);
    arvore->scrollToItem(modulo->child(modulo->childCount() - 1));
    // The layout may settle only after events have run, so the last right's rectangle is awaited
    // before it is compared with the viewport.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arvore->visualItemRect(modulo->child(modulo->childCount() - 1)).isValid(); }, 60000));
    EXPECT_TRUE(arvore->viewport()->rect().contains(arvore->visualItemRect(modulo->child(modulo->childCount() - 1))));
    EXPECT_LE(janela->frameGeometry().height(), 768);
    orvteste::SalvaTela(janela, QStringLiteral("menu/usuarios.png"));
}

TEST_F(UsuariosJanelaDb, ListarEscolheOUsuarioNaListaGenerica) {
    Clica("btnAlterar");
    orvteste::TRoteiro roteiro;
    // The step is registered before the click that opens the list, so it is ready when that window
    // appears.
    roteiro.Quando<TfrmLista>([](TfrmLista* l) {
        // ADMIN, MODELO by login: the second row.
        l->DBGrid1()->setCurrentIndex(l->Dados()->index(1, 0));
        QTest::keyClick(l->DBGrid1(), Qt::Key_Return);
    });
    Clica("btnListar");
    // Fails if the list never opened; without this, the empty fields below would be the only hint
    // of the cause.
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(C<QLineEdit>("dbleUsuario")->text(), "MODELO");
    EXPECT_EQ(C<QLineEdit>("edtNomeUsu")->text(), "USUARIO MODELO");
    EXPECT_TRUE(C<QTreeWidget>("trvPermissoes")->isEnabled());
}

TEST_F(UsuariosJanelaDb, TodosOuNenhumMarcaAArvoreDaPagina) {
    Clica("btnIncluir");
    QCheckBox* todos = C<QCheckBox>("chbTodos");
    QTest::mouseClick(todos, Qt::LeftButton, {}, QPoint(6, todos->height() / 2));  // on the box
    EXPECT_EQ(Modulo(26)->checkState(0), Qt::Checked);
    EXPECT_EQ(Modulo(134)->checkState(0), Qt::Checked);
    QTreeWidget* rel = C<QTreeWidget>("trvRelatorios");
    // Marking all acts on the tree of the current page, so the reports tree must still be blank
    // after the rights tree is fully checked.
    for (int i = 0; i < rel->topLevelItemCount(); ++i) {
        EXPECT_EQ(rel->topLevelItem(i)->checkState(0), Qt::Unchecked);  // the other page is left alone
    }
    QTest::mouseClick(todos, Qt::LeftButton, {}, QPoint(6, todos->height() / 2));  // on the box
    EXPECT_EQ(Modulo(26)->checkState(0), Qt::Unchecked);
}

// By keys alone: Tab from the name reaches the rights tree, the arrows walk it and Space marks a
// right; Esc leaves the window.
TEST_F(UsuariosJanelaDb, ArvoreDeDireitosPeloTecladoEEscFecha) {
    Clica("btnAlterar");
    Escolhe("MODELO");
    ASSERT_TRUE(orvteste::TabAte("edtNomeUsu"));
    ASSERT_TRUE(orvteste::TabAte("trvPermissoes", 12));
    QTreeWidget* arvore = C<QTreeWidget>("trvPermissoes");
    QTreeWidgetItem* modulo = Modulo(26);
    ASSERT_NE(modulo, nullptr);
    // The category of module 26, opened by Right, then down to its first right.
    arvore->setCurrentItem(arvore->topLevelItem(0));
    // Each Down must change the current item. At the last row the arrow no longer moves, and
    // without the assertion a category that is never reached would loop for ever.
    while (arvore->currentItem() != modulo->parent()) {
        const QTreeWidgetItem* antes = arvore->currentItem();
        orvteste::Tecla(Qt::Key_Down);
        ASSERT_NE(arvore->currentItem(), antes);
    }
    orvteste::Tecla(Qt::Key_Right);
    while (arvore->currentItem() != modulo) orvteste::Tecla(Qt::Key_Down);
    orvteste::Tecla(Qt::Key_Right);
    // Down from the expanded module lands on its first child, which the parent check confirms
    // before Space is pressed.
    orvteste::Tecla(Qt::Key_Down);
    QTreeWidgetItem* direito = arvore->currentItem();
    ASSERT_EQ(direito->parent(), modulo);
    // The state is compared with the one before the key and not with a fixed value, because either
    // turn of the mark proves that Space works.
    const Qt::CheckState antes = direito->checkState(0);
    orvteste::Tecla(Qt::Key_Space);
    EXPECT_NE(direito->checkState(0), antes);
    EXPECT_EQ(orvteste::NomeFoco(), "trvPermissoes");  // the arrows stayed in the tree
    orvteste::Tecla(Qt::Key_Escape);
    EXPECT_TRUE(orvteste::Espera([] { return frmUsuarios == nullptr; }));
}

// The support login is the installation's: its password is neither cleared nor set here.
TEST_F(UsuariosJanelaDb, SenhaDoSuporteNaoSeEliminaPelaJanela) {
    ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha) Values ('SUPORTE', 'SUPORTE TECNICO', 'hash-do-suporte')");
    // The window opened in SetUp predates the new row, so it is replaced by one that loads the
    // support user.
    delete frmUsuarios;
    Abre();
    Clica("btnAlterar");
    Escolhe("SUPORTE");
    EXPECT_EQ(C<QLineEdit>("edtNomeUsu")->text(), "SUPORTE TECNICO");
    EXPECT_FALSE(C<QPushButton>("btnAlterarSenha")->isEnabled());
    // The rule is also kept below the window: the function itself refuses, and the lower-case
    // login shows that the comparison ignores case.
    EXPECT_THROW(EliminaSenhaUsuario("suporte"), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Senha From Usuarios Where Usuario = 'SUPORTE'").toString(), "hash-do-suporte");
}
