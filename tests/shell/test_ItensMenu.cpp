/*
 * Checks the menu table and the rules that decide, for a given user, which window an entry opens
 * and whether it is enabled. The first tests work on the table alone, with users and settings
 * passed in as plain values. The fixture tests at the end need a database, because they compare
 * the menu's module codes with Modulos and read two settings from Config.
 */
#include "foundation/BiblioBanco.h"
#include "shell/ItensMenu.h"
#include "support/BancoTeste.h"

#include <QSet>

using namespace orv;

TEST(ItensMenu, TabelaBemFormada) {
    QSet<QString> nomes;
    // Starting at -1 forces the first entry to level 0.
    int nivelAnterior = -1;
    int menusTopo = 0;
    for (const TItemMenu& i : ItensMenu()) {
        const QString nome = QString::fromLatin1(i.Nome);
        SCOPED_TRACE(nome.toStdString());
        EXPECT_FALSE(nomes.contains(nome)) << "nome repetido";
        nomes.insert(nome);
        // Depth grows one step at a time, and only below a menu.
        EXPECT_LE(i.Nivel, nivelAnterior + 1);
        if (i.Nivel == 0 && i.Tipo == TTipoItem::Menu) ++menusTopo;
        if (i.Tipo == TTipoItem::Menu) {
            // Zero means no module code; an entry that opens a submenu must not carry one.
            EXPECT_EQ(i.Modulo, 0);
        }
        if (i.Variante == TVariante::PorTemEntrSep) {
            // AlvoAtual picks one of these two names by the setting, so neither may be missing.
            EXPECT_NE(i.AlvoSim, nullptr);
            EXPECT_NE(i.AlvoNao, nullptr);
        }
        // One less than the deepest level the next entry may have. After a menu at level 1 this is
        // 1, so a child at level 2 is accepted; after a plain entry at level 1 it is 0, so level 2
        // is refused and the next entry is a sibling or lies further up.
        nivelAnterior = i.Tipo == TTipoItem::Menu ? i.Nivel : i.Nivel - 1;
    }
    EXPECT_EQ(menusTopo, 5);
    for (const TBotaoFerramenta& b : BotoesFerramenta()) {
        // A button that leads to a menu entry must ask for the same module as that entry. Buttons
        // whose target is not in the menu are passed over.
        if (const TItemMenu* i = ProcuraItemMenu(QString::fromLatin1(b.Alvo))) {
            EXPECT_EQ(i->Modulo, b.Modulo) << b.Nome;
        }
    }
}

TEST(ItensMenu, EntradasConferidas) {
    struct Caso {
        const char* nome;
        const char* legenda;
        int modulo;
        TVariante variante;
    };
    const Caso casos[] = {
        {"mamMov", "&Movimentações   ", 0, TVariante::Comum},
        {"mamRelatorios", "&Relatórios   ", 0, TVariante::Comum},
        {"mamProdutos", "Produtos", 4, TVariante::Comum},
        {"mamUsuarios", "Usuários", 26, TVariante::Comum},
        {"mamCtReceb", "Contas a Receber", 43, TVariante::GuardaErro},
        {"mamCtPagar", "Contas a Pagar", 40, TVariante::GuardaErro},
        {"menSeparacao", "Separacao", 186, TVariante::SemFundo},
        {"mamOrdemEntrega", "Ordem de Entrega", 111, TVariante::PorTemEntrSep},
        {"mamRelEntregas", "Relatório de entregas", 113, TVariante::PorTemEntrSep},
        {"mamExportarCadastros", "Exportar cadastros", 159, TVariante::Modal},
        {"mamImportarCadastros", "Importar cadastros", 160, TVariante::Modal},
        {"memImpMovECF", "Importar movimentação", 0, TVariante::GuardaImportacao},
        {"mamSqlAnalyzer", "Sql Analyzer", 0, TVariante::SoSuporte},
        {"memRelPermissoes", "Permissões de usuários", 134, TVariante::Rotina},
        {"menAltPreCustoPercentual", "Altera preço de custo percentual", 76, TVariante::Comum},
        {"Analisedepreoporproduto1", "Analise de preço por produto", 75, TVariante::Comum},
        {"mamRelCliFat", "Clientes que não chegaram ao limite de faturamento", 61, TVariante::Comum},
    };
    for (const Caso& c : casos) {
        const TItemMenu* i = ProcuraItemMenu(c.nome);
        // Stops here on an unknown name, because the checks below dereference the pointer.
        ASSERT_NE(i, nullptr) << c.nome;
        // The ampersand and the trailing blanks are part of the caption, so losing the three
        // spaces after "&Movimentações" fails the test.
        EXPECT_EQ(QString::fromUtf8(i->Legenda), QString::fromUtf8(c.legenda)) << c.nome;
        EXPECT_EQ(i->Modulo, c.modulo) << c.nome;
        EXPECT_EQ(i->Variante, c.variante) << c.nome;
    }
    EXPECT_EQ(QString(ProcuraItemMenu("N1")->Atalho), "Ctrl+R");
    EXPECT_EQ(QString(ProcuraItemMenu("mamAlteraJanela")->Atalho), "Ctrl+F11");

    QStringList vendas;
    for (const TItemMenu& i : ItensMenu())
        if (i.RelVendas) vendas << QString::fromUtf8(i.Legenda);
    // The count catches an entry that gains or loses the flag; the two captions show one entry on
    // each side of it.
    EXPECT_EQ(vendas.size(), 11);
    EXPECT_TRUE(vendas.contains("Crédito do ICMS"));
    EXPECT_FALSE(vendas.contains("Relação de Vendas"));

    // Keyed by the number of the price right, so the comparison does not depend on the order of
    // the table. Entries with 0 need no such right and stay out.
    QMap<int, QString> precos;
    for (const TItemMenu& i : ItensMenu())
        if (i.DireitoPreco) precos.insert(i.DireitoPreco, i.Nome);
    EXPECT_EQ(precos, (QMap<int, QString>{{1, "menAlteraMargem"},
                                          {2, "menAlteraDesconto"},
                                          {3, "menAlteraAcrescimos"},
                                          {4, "menAltPrecoTabela"},
                                          {5, "menAltPreCustoPercentual"},
                                          {6, "menAltPreCustoPelaTabela"},
                                          {7, "menAltPreVendaPercentual"}}));
}

TEST(ItensMenu, JanelaEscolhidaPorTemEntrSep) {
    const TItemMenu& o = *ProcuraItemMenu("mamOrdemEntrega");
    EXPECT_EQ(AlvoAtual(o, "N"), "TfrmOrdemEntrega");
    EXPECT_EQ(AlvoAtual(o, "S"), "TfrmEntregas");
    EXPECT_EQ(AlvoAtual(o, "A"), "TfrmEntregas");
    EXPECT_EQ(AlvoAtual(o, ""), "TfrmEntregas");  // anything but 'N'
    const TItemMenu& r = *ProcuraItemMenu("mamRelEntregas");
    EXPECT_EQ(AlvoAtual(r, "N"), "TfrmRelEntregas");
    EXPECT_EQ(AlvoAtual(r, "S"), "TfrmRelEntrega");
    // An entry of the common variant ignores the setting and gives its own name as the target.
    EXPECT_EQ(AlvoAtual(*ProcuraItemMenu("mamProdutos"), "N"), "mamProdutos");
}

// The menu's decision per user: module codes held, extra rights of module 11, and whether the
// entry's window exists in this build.
TEST(ItensMenu, HabilitadoPorUsuario) {
    struct Usuario {
        const char* nome;
        QSet<int> modulos;
        QSet<int> precos;
    };
    const Usuario vendedor{"vendedor", {1, 42}, {}};
    // Holds modules 76 and 78 but only the extra rights 1 and 5, so that module and extra right
    // can be seen to disagree: 76 comes with PE5, while 78 comes without PE7.
    const Usuario gerente{"gerente", {1, 4, 11, 26, 76, 78}, {1, 5}};
    const Usuario ninguem{"sem direitos", {}, {}};
    struct Caso {
        const Usuario* u;
        const char* item;
        bool disponivel;
        bool esperado;
    };
    const Caso casos[] = {
        {&vendedor, "mamTerminalVendas", true, true},
        {&vendedor, "mamProdutos", true, false},         // no module 4
        {&gerente, "mamProdutos", true, true},
        {&gerente, "mamProdutos", false, false},         // window not built: stays disabled
        {&ninguem, "menSeparacao", true, false},
        {&ninguem, "mamAlteraUsuario", true, true},      // no module code
        {&ninguem, "menAtualizador", false, false},
        {&ninguem, "mamProdutosP", false, true},         // submenus stay enabled
        {&gerente, "menAlteraMargem", false, true},      // PE1 decides the submenu
        {&vendedor, "menAlteraMargem", true, false},
        {&gerente, "menAltPreCustoPercentual", true, true},   // PE5 and module 76
        {&gerente, "menAlteraDesconto", true, false},         // PE2 missing
        {&gerente, "menAltPreVendaPercentual", true, false},  // module 78 held, PE7 not: PE7 wins
        {&ninguem, "N1", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.u->nome) + " / " + c.item);
        // The rights are passed in rather than read from a session, so each row stands alone. For
        // vendedor and mamProdutos the entry asks for module 4, the user holds 1 and 42, and the
        // result is false although the window is available.
        EXPECT_EQ(ItemHabilitado(*ProcuraItemMenu(c.item), c.u->modulos, c.u->precos, c.disponivel), c.esperado);
    }
    const TBotaoFerramenta& produtos = *ProcuraBotao("btnProdutos");
    EXPECT_FALSE(BotaoHabilitado(produtos, vendedor.modulos, true));
    EXPECT_TRUE(BotaoHabilitado(produtos, gerente.modulos, true));
    // The backup button asks for no module, so even a user without rights gets it, as long as its
    // target is available.
    EXPECT_TRUE(BotaoHabilitado(*ProcuraBotao("btnBackup"), ninguem.modulos, true));
    EXPECT_FALSE(BotaoHabilitado(*ProcuraBotao("btnBackup"), ninguem.modulos, false));
}

// googletest does not let TEST and TEST_F share a suite name, so the database tests have a fixture
// of their own.
class ItensMenuDb : public orvteste::BancoTesteDb {};

// Every module code the menu carries is in the catalogue, except those the catalogue retired.
TEST_F(ItensMenuDb, ModulosDoMenuExistemNoCatalogo) {
    QSet<int> catalogo;
    // Type 'N' marks the real modules; a code that exists only as a category therefore counts as
    // missing.
    QSqlQuery q = ExecutaSQL("Select CodModulo From Modulos Where Tipo = 'N'");
    while (q.next()) catalogo.insert(q.value(0).toInt());
    // Collects the missing codes before failing, so that one run names them all instead of
    // stopping at the first.
    QList<int> faltam;
    for (int m : ModulosDoMenu())
        if (!catalogo.contains(m)) faltam << m;
    std::sort(faltam.begin(), faltam.end());
    // The lambda joins the sorted codes with commas for the failure message.
    EXPECT_TRUE(faltam.isEmpty()) << QString("faltam: %1").arg([&] {
        QStringList l;
        for (int m : faltam) l << QString::number(m);
        return l.join(", ");
    }()).toStdString();
}

TEST_F(ItensMenuDb, ConfiguracaoLidaNaHora) {
    ExecutaSQL("Update Config Set TemEntrSep = 'N', ExibeRelVendas = 'N'");
    EXPECT_EQ(TemEntrSepConfig(), "N");
    EXPECT_FALSE(ExibeRelVendasConfig());
    // Changes both settings after they have been read once: a value kept from the first reading
    // would fail the checks below.
    ExecutaSQL("Update Config Set TemEntrSep = 'A', ExibeRelVendas = Null");
    EXPECT_EQ(TemEntrSepConfig(), "A");
    // Null counts as yes; the 'N' set above is what hides the reports.
    EXPECT_TRUE(ExibeRelVendasConfig());
}
