/*
 * Builds the main menu and tool bar on a bare QMainWindow and compares the resulting actions with
 * the tables they come from. The fixture makes a fresh window for each test, and the tests find
 * actions by object name, apply a user's permissions or a Config value, and read back text,
 * enabled state and visibility. Permissions and settings come from the test database, so a test
 * writes its rows before it applies the permissions or opens the menu. Window openers and the
 * Ctrl+R flag live outside the window and outlast it, so tests that touch them must leave them
 * usable for the next one.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/ItensMenu.h"
#include "shell/Permissoes.h"
#include "foundation/Sessao.h"
#include "shell/windows/MenuPrincipal.h"
#include "foundation/windows/RegistroJanelas.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

using namespace orv;

class MenuPrincipalDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        orvteste::BancoTesteDb::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be looked for
        // here before the window is built. TearDown still runs after a skip, with janela null.
        if (IsSkipped()) return;
        janela = std::make_unique<QMainWindow>();
        janela->setObjectName("frmMenu");
        janela->resize(1000, 600);
        ferramentas = janela->addToolBar("pnlBotoes");
        ferramentas->setObjectName("pnlBotoes");
        MontaMenuPrincipal(janela->menuBar(), ferramentas);
        // This flag belongs to no window: without the reset, a Ctrl+R left unused by one test
        // would show the sales reports in the next.
        ExibeVendasUmaVez() = false;
    }
    void TearDown() override {
        // The window and its actions go first, while what the base fixture set up is still there.
        janela.reset();
        orvteste::BancoTesteDb::TearDown();
    }
    // Searches the menu bar at any depth, then the tool bar, and gives null when neither has the
    // name. Finding an action here says nothing about which submenu holds it.
    QAction* Acao(const QString& nome) const {
        QAction* a = janela->menuBar()->findChild<QAction*>(nome);
        if (!a) a = ferramentas->findChild<QAction*>(nome);
        return a;
    }
    // One registered window is enough when an item has several targets; an item with no target
    // counts as unavailable.
    static bool Disponivel(const TItemMenu& i) {
        for (const QString& alvo : AlvosDoItem(i))
            if (JanelaRegistrada(alvo)) return true;
        return false;
    }
    std::unique_ptr<QMainWindow> janela;
    // Owned by janela through addToolBar, so it must not be used after janela is reset.
    QToolBar* ferramentas = nullptr;
};

TEST_F(MenuPrincipalDb, MenuMontadoDaTabela) {
    for (const TItemMenu& i : ItensMenu()) {
        QAction* a = Acao(i.Nome);
        ASSERT_NE(a, nullptr) << i.Nome;
        EXPECT_EQ(a->property("Tag").toInt(), i.Modulo) << i.Nome;
        if (i.Tipo != TTipoItem::Separador) {
            EXPECT_EQ(a->text(), QString::fromUtf8(i.Legenda)) << i.Nome;
        }
        if (i.Tipo == TTipoItem::Separador) {
            EXPECT_TRUE(a->isSeparator()) << i.Nome;
        }
        if (i.Atalho) {
            // A separator draws no key: a hidden action of the main window carries it.
            QAction* comAtalho = i.Tipo == TTipoItem::Separador ? janela->findChild<QAction*>(QString::fromLatin1(i.Nome) + "Atalho") : a;
            ASSERT_NE(comAtalho, nullptr) << i.Nome;
            EXPECT_EQ(comAtalho->shortcut(), QKeySequence(QString(i.Atalho))) << i.Nome;
            // The key may sit on one action only: Qt treats a shortcut shared by two active
            // actions as ambiguous and triggers neither.
            if (comAtalho != a) {
                EXPECT_TRUE(a->shortcut().isEmpty()) << i.Nome;
            }
        }
        // Before any login every entry with a module code is disabled.
        if (i.Tipo == TTipoItem::Entrada && i.Modulo != 0) {
            EXPECT_FALSE(a->isEnabled()) << i.Nome;
        }
    }
    // Submenus hang where the table puts them.
    QMenu* cadastros = janela->menuBar()->findChild<QMenu*>("mamCadastros");
    QMenu* outros = cadastros->findChild<QMenu*>("mamOutros");
    ASSERT_NE(outros, nullptr);
    // Acao would find the entry under any menu, so its place is checked in the action list of
    // mamOutros itself.
    EXPECT_TRUE(outros->actions().contains(Acao("mamUsuarios")));
    QStringList topo;
    for (QAction* a : janela->menuBar()->actions()) topo << a->text();
    // Compares order and exact text, including the trailing spaces that are part of the captions.
    EXPECT_EQ(topo, QStringList({"&Movimentações   ", "&Cadastros   ", "&Relatórios   ", "&Utilitários   ", "&Janelas",
                                 "&Alterar usuário   ", "&Sair"}));
    QStringList botoes;
    for (QAction* a : ferramentas->actions()) botoes << a->objectName();
    EXPECT_EQ(botoes.size(), int(BotoesFerramenta().size()));
    EXPECT_EQ(Acao("btnProdutos")->toolTip(), "Cadastro de produto");
}

// A table of users and module sets: every entry and button follows the user's codes, the price
// rights of module 11 and whether its window exists.
TEST_F(MenuPrincipalDb, HabilitadoConformeOsModulosDoUsuario) {
    struct Caso {
        const char* usuario;
        TPermissoesUsuario direitos;
    };
    // Keys are module codes and values the named rights inside each module. NINGUEM gets no module
    // at all, which covers the empty case.
    TPermissoesUsuario vendedor, gerente;
    vendedor.Modulos = {{1, {}}, {42, {}}};
    gerente.Modulos = {{4, {"INCLUSAO"}}, {11, {"PE1", "PE5"}}, {26, {"INCLUSAO"}}, {76, {}}, {134, {}}};
    const Caso casos[] = {{"VENDEDOR", vendedor}, {"GERENTE", gerente}, {"NINGUEM", {}}};
    for (const Caso& c : casos) ASSERT_TRUE(GravaUsuario('I', {c.usuario, c.usuario, false, false}, c.direitos, "ADMIN"));

    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        QStringList modulos{"999"};  // refilled, not appended to
        AplicaPermissoesMenu(janela->menuBar(), ferramentas, c.usuario, modulos);
        QSet<int> cods;
        for (const QString& m : modulos) cods.insert(m.toInt());
        QStringList esperados;
        for (auto it = c.direitos.Modulos.cbegin(); it != c.direitos.Modulos.cend(); ++it) esperados << QString::number(it.key());
        // A list comparison, so order counts: the codes must come back as the map iterates them,
        // and the 999 must be gone. For NINGUEM the list must end up empty.
        EXPECT_EQ(modulos, esperados);
        QSet<int> precos;
        for (int n : DireitosExtras(c.usuario, 11))
            if (n <= 7) precos.insert(n);
        for (const TItemMenu& i : ItensMenu()) {
            if (i.Tipo == TTipoItem::Separador) continue;
            // A hidden action is a disabled one: the support user's entry is checked on its own.
            if (i.Variante == TVariante::SoSuporte) continue;
            // A submenu opens no window of its own, so it is passed as available; an entry depends
            // on Disponivel.
            EXPECT_EQ(Acao(i.Nome)->isEnabled(), ItemHabilitado(i, cods, precos, i.Tipo == TTipoItem::Menu || Disponivel(i)))
                << i.Nome;
        }
        for (const TBotaoFerramenta& b : BotoesFerramenta()) {
            // A button may point at a menu item, and then shares that item's targets; otherwise
            // its target is itself looked up as a registered window.
            const TItemMenu* i = ProcuraItemMenu(b.Alvo);
            const bool disp = i ? Disponivel(*i) : JanelaRegistrada(b.Alvo);
            EXPECT_EQ(Acao(b.Nome)->isEnabled(), BotaoHabilitado(b, cods, disp)) << b.Nome;
        }
    }
    // The users window is built here: its entry follows module 26 for real.
    QStringList modulos;
    // The loop takes its expectations from ItemHabilitado and BotaoHabilitado. The fixed answers
    // from here on do not depend on those rules.
    AplicaPermissoesMenu(janela->menuBar(), ferramentas, "GERENTE", modulos);
    EXPECT_TRUE(Acao("mamUsuarios")->isEnabled());
    EXPECT_TRUE(Acao("menAlteraMargem")->isEnabled());
    EXPECT_FALSE(Acao("menAlteraDesconto")->isEnabled());
    // Applied to the same menu right after GERENTE, so this also shows that the previous user's
    // entries are switched off again.
    AplicaPermissoesMenu(janela->menuBar(), ferramentas, "VENDEDOR", modulos);
    EXPECT_FALSE(Acao("mamUsuarios")->isEnabled());
    EXPECT_FALSE(Acao("btnProdutos")->isEnabled());
    EXPECT_FALSE(Acao("menAlteraMargem")->isEnabled());
}

TEST_F(MenuPrincipalDb, SqlAnalyzerSoParaOUsuarioDeSuporte) {
    const QString suporte = Instalacao::UsuarioSuporte();
    // The support login is made by the installation, not through the users window.
    ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, FazBackup, Inativo) Values (?, 'SUPORTE TECNICO', 'N', 'N')",
               {suporte.trimmed().toUpper()});
    QStringList m;
    // The login is stored trimmed and in upper case but passed in lower case, so recognising it
    // must not depend on case.
    AplicaPermissoesMenu(janela->menuBar(), ferramentas, suporte.toLower(), m);
    EXPECT_TRUE(Acao("mamSqlAnalyzer")->isVisible());
    EXPECT_EQ(Acao("mamSqlAnalyzer")->isEnabled(), JanelaRegistrada("mamSqlAnalyzer"));
    AplicaPermissoesMenu(janela->menuBar(), ferramentas, "ADMIN", m);
    EXPECT_FALSE(Acao("mamSqlAnalyzer")->isVisible());
    // ADMIN did receive modules, so the hidden entry is not just the result of a user without
    // rights.
    EXPECT_FALSE(m.isEmpty());
}

// Visibility is decided each time the menu opens. With 'N' the sales reports stay hidden, Ctrl+R
// shows them for the next opening only, and with 'S' they show without the key.
TEST_F(MenuPrincipalDb, CtrlRMostraOsRelatoriosDeVendasUmaVez) {
    ExecutaSQL("Update Config Set ExibeRelVendas = 'N'");
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    QMenu* relatorios = janela->menuBar()->findChild<QMenu*>("mamRelatorios");
    auto visivel = [&] { return Acao("mamRelExtratoVendas")->isVisible() && Acao("menRelServicos")->isVisible(); };
    // Alt+R opens "Relatórios" as a person does; Esc closes it and leaves the menu bar.
    auto abreEFecha = [&] {
        janela->activateWindow();
        ASSERT_TRUE(orvteste::Espera([&] { return janela->isActiveWindow(); }));
        orvteste::Tecla(Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(orvteste::MenuAberto(QString::fromUtf8("Relatórios")), relatorios);
        QTest::keyClick(relatorios, Qt::Key_Escape);
        ASSERT_TRUE(orvteste::Espera([&] { return QApplication::activePopupWidget() == nullptr; }));
        orvteste::Tecla(Qt::Key_Escape);
    };
    abreEFecha();
    EXPECT_FALSE(Acao("mamRelExtratoVendas")->isVisible());
    EXPECT_FALSE(Acao("mamCreditoICMS")->isVisible());
    EXPECT_TRUE(Acao("mamRelatorioVendas")->isVisible());  // not one of the eleven
    // The separator draws no key text; the key is the main window's.
    EXPECT_TRUE(Acao("N1")->isSeparator());
    EXPECT_TRUE(Acao("N1")->shortcut().isEmpty());
    janela->activateWindow();
    QTest::keyClick(janela.get(), Qt::Key_R, Qt::ControlModifier);
    // The key only raises the flag; the next opening uses it up, which is why the second one below
    // finds the reports hidden again.
    EXPECT_TRUE(ExibeVendasUmaVez());
    abreEFecha();
    EXPECT_TRUE(visivel());
    abreEFecha();
    EXPECT_FALSE(Acao("mamRelExtratoVendas")->isVisible());
    ExecutaSQL("Update Config Set ExibeRelVendas = 'S'");
    abreEFecha();
    EXPECT_TRUE(visivel());
}

TEST_F(MenuPrincipalDb, SeparacaoVisivelPorTemEntrSep) {
    // Both "S" and "A" show the entry; "N" and an empty value hide it.
    for (const auto& [valor, visivel] : {std::pair{"S", true}, {"A", true}, {"N", false}, {"", false}}) {
        AplicaVisibilidadeSeparacao(janela->menuBar(), valor);
        EXPECT_EQ(Acao("menSeparacao")->isVisible(), visivel) << valor;
    }
}

// "Contas a Receber" shows an error of its window in a plain message and goes no further; an
// entry without a guard hands it to the main window's handler.
TEST_F(MenuPrincipalDb, ErroAoAbrirContasAReceberFicaNaMensagem) {
    // The test registers its own openers under these names, so it steps aside when real windows
    // already hold them.
    if (JanelaRegistrada("mamCtReceb") || JanelaRegistrada("memImpMovECF"))
        GTEST_SKIP() << "janelas reais registradas";
    RegistraJanela("mamCtReceb", [] { throw EOrvalis("Falha ao abrir contas a receber!"); });
    RegistraJanela("memImpMovECF", [] { throw EOrvalis("arquivo ilegível"); });
    QStringList tratados;
    DefineTratadorErroMenu([&](const std::exception& e) { tratados << QString::fromUtf8(e.what()); });
    ExecutaItemMenu("mamCtReceb");
    ExecutaItemMenu("memImpMovECF");
    // The handler captures tratados by reference and must be removed before that list goes out of
    // scope.
    DefineTratadorErroMenu(nullptr);
    ASSERT_EQ(dialogos.Mensagens.size(), 2u);
    EXPECT_EQ(dialogos.Mensagens[0].Texto, "Falha ao abrir contas a receber!");
    // This entry puts its own text before the error, while the one above shows the error alone.
    // Both catch it themselves, so the general handler receives nothing.
    EXPECT_EQ(dialogos.Mensagens[1].Texto, "Impossivel importar a movimentação. Erro: \narquivo ilegível");
    EXPECT_TRUE(tratados.isEmpty());
}

// The setting is read when the item runs, not when the menu is built: the same entry opens
// TfrmOrdemEntrega under 'N' and TfrmEntregas under 'S', with no rebuild in between.
TEST_F(MenuPrincipalDb, JanelaPorTemEntrSepEscolhidaNaHora) {
    if (JanelaRegistrada("TfrmEntregas") || JanelaRegistrada("TfrmOrdemEntrega"))
        GTEST_SKIP() << "janelas reais registradas";
    QStringList abertas;
    RegistraJanela("TfrmEntregas", [&] { abertas << "TfrmEntregas"; });
    RegistraJanela("TfrmOrdemEntrega", [&] { abertas << "TfrmOrdemEntrega"; });
    ExecutaSQL("Update Config Set TemEntrSep = 'N'");
    ExecutaItemMenu("mamOrdemEntrega");
    ExecutaSQL("Update Config Set TemEntrSep = 'S'");
    ExecutaItemMenu("mamOrdemEntrega");
    EXPECT_EQ(abertas, QStringList({"TfrmOrdemEntrega", "TfrmEntregas"}));
    // Leave harmless openers behind: the captured list dies with the test.
    RegistraJanela("TfrmEntregas", [] {});
    RegistraJanela("TfrmOrdemEntrega", [] {});
}

// The menu bar and the longest menus fit the shop's 1366x768 screen: a menu taller than the screen
// scrolls, and its last entries are easy to miss.
TEST_F(MenuPrincipalDb, MenusCabemNaTela) {
    QStringList modulos;
    // Permissions also hide entries, so they are applied before anything is measured.
    AplicaPermissoesMenu(janela->menuBar(), ferramentas, "ADMIN", modulos);
    ferramentas->setToolButtonStyle(Qt::ToolButtonIconOnly);
    janela->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    EXPECT_LE(janela->menuBar()->sizeHint().width(), 1366);
    orvteste::SalvaTela(janela.get(), QStringLiteral("menu/menu_janela.png"));
    for (const char* nome : {"mamCadastros", "mamRelatorios", "mamOutros"}) {
        SCOPED_TRACE(nome);
        QMenu* m = janela->menuBar()->findChild<QMenu*>(nome);
        ASSERT_NE(m, nullptr);
        m->popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m->isVisible(); }, 60000));
        EXPECT_FALSE(m->actions().isEmpty());
        // Measures the size the menu asks for, since the popup actually shown may be cut down to
        // the screen the test runs on.
        EXPECT_LE(m->sizeHint().height(), 768);
        EXPECT_LE(m->sizeHint().width(), 1366);
        orvteste::SalvaTela(m, QStringLiteral("menu/%1.png").arg(nome));
        m->hide();
    }
}
