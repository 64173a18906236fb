// A new shop's whole day by keyboard, as a newcomer meets the program: a database made as
// orvalis_criabd makes it, the first login, the shop's registries, a purchase order, two purchase
// invoices (one from the order, one from the supplier's NF-e file), a sale at the counter closed into
// an order, its picking and delivery, the cashier receiving the order's instalment, a receivable and
// a payable settled, the order's NF-e records, seven reports previewed, and the program closed.
// Every window is opened from the menu by its keys and worked by keys only; after each step the
// screen and the stored rows say what it did. The steps follow one another below, each under its
// "// ----" heading; their times are printed when the test ends.
#include "catalog/windows/untProdutos.h"
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "finance/windows/untBaixaFinanceiro.h"
#include "finance/windows/untContasPagar.h"
#include "finance/windows/untContasReceber.h"
#include "exchange/windows/untExportaNFe.h"
#include "logistics/windows/untEntregas.h"
#include "logistics/windows/untSeparacaoPV.h"
#include "partners/windows/untClientes.h"
#include "purchasing/invoices/NFeTeste.h"
#include "purchasing/invoices/windows/untFechamentoNF.h"
#include "purchasing/invoices/windows/untImportaPedCompra.h"
#include "purchasing/invoices/windows/untNotaFiscal.h"
#include "purchasing/invoices/windows/untProdutosNFE.h"
#include "purchasing/orders/windows/untIncluiItemPedCompra.h"
#include "purchasing/orders/windows/untPedCompra.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "partners/windows/untSelecionaCliente.h"
#include "platform/windows/untVisualizacao.h"
#include "sales/windows/untEditaCotacao.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untPV.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "foundation/Instalacao.h"
#include "shell/windows/FormDinamico.h"
#include "shell/windows/untConfig.h"
#include "shell/windows/untNovidades.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// The three questions a closing puts, in the order they come. Both invoice closings below answer
// them with {true, true, false} and then compare everything that was asked with this list, so an
// extra, missing or reordered question fails the step.
const QStringList kPerguntasFechamento = {"Tem certeza que deseja fechar a Nota Fiscal?", "Deseja criar contas a pagar?",
                                          "A nota fiscal foi fechada com sucesso! Deseja imprimir resumo?"};

// Fixture for the single long test below. It adds helpers that reach windows and fields by keys
// and read back what a window shows or a table holds. Most helpers return a bool, a pointer or a
// text instead of asserting, because gtest's ASSERT macros work only in functions that return
// void; the test body asserts on what they give back.
class DiaInteiroDb : public JanelaPrincipalDb {
protected:
    // The order matters: the base prepares a database and its parameters, the connection to it is
    // closed, a new database takes its place, its alias is written, and the menu is built last,
    // when the database it will log in to exists.
    void SetUp() override {
        // Not the base's login as a prepared user: this day starts before any user has a password.
        BancoTesteDb::SetUp();
        // A skip raised inside the base's SetUp returns from that function alone, so it is asked
        // about here; going on would use a database that was not prepared.
        if (IsSkipped()) return;
        // The copy of the tests' template is replaced by a database made as the README's command
        // makes it: from the schema script, its first user without a password, its backup folder.
        const orv::TParametrosConexao p = banco->Parametros();
        // The parameters were copied on the line above, so they outlive the connection. It has to
        // be closed before the database it points to is replaced.
        orv::FechaConexao();
        orv::TParametrosConexao cria = p;
        cria.SenhaBD.clear();   // the database administrator's, as orvalis_criabd takes it
        // With a server named, the template's copy is deleted here. With Servidor empty the file
        // stays where it is and the path goes to CriaBancoNovo as it stands.
        if (!p.Servidor.isEmpty()) QFile::remove(p.PathBD);
        // A throw here ends SetUp with a fatal failure: gtest then leaves out the test body but
        // still runs TearDown, which copes because no step was timed and m_tempos is empty.
        ASSERT_NO_THROW(orv::CriaBancoNovo(cria, true, QStringLiteral("criabd"), true, false));
        // The database list's entry, as orvalis_alias writes it.
        orv::GravaAliases({{QStringLiteral("LOJA"), p.Servidor, p.PathBD, p.UsuarioBD, p.SenhaBD}});
        // As the program starts: closed print jobs open in the preview window.
        orv::InstalaVisualizacao();
        // The menu is created but not shown. The test calls show() itself, after it has queued the
        // keys for the first login.
        menu = std::make_unique<TfrmMenu>();
        menu->Argumentos = {QStringLiteral("OrvalisGestao"), orv::ArgumentoLancamento()};
    }

    // Tab (Shift+Tab going back) from the focused control until `nome` has the focus.
    static bool VaiAte(const QString& nome, bool volta = false) {
        // The focus is compared before each key, so a control that already has it costs no Tab.
        // The limit of 120 presses makes a misspelt or unreachable name come back as false instead
        // of going round the window for ever; the return line looks once more after the last
        // press.
        for (int i = 0; i < 120; ++i) {
            if (NomeFoco() == nome) return true;
            // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both have to change
            // for the way back.
            Tecla(volta ? Qt::Key_Backtab : Qt::Key_Tab, volta ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return NomeFoco() == nome;
    }
    // Tabs to the field and types over what it holds.
    static bool Preenche(const QString& nome, const QString& texto) {
        // When the field cannot be reached nothing is typed, so the text does not land in whatever
        // control holds the focus. A line edit selects its content when Tab brings the focus in,
        // which is why typing replaces the old value; a field that already had the focus gets no
        // Tab and no new selection.
        if (!VaiAte(nome)) return false;
        Digita(texto);
        return true;
    }
    // Ctrl+Tab until the page of that object name is the current one of the pages around the focus.
    static bool Pagina(QTabWidget* abas, const QString& nome) {
        // Ctrl+Tab goes from the last page back to the first, so count() + 1 presses pass every
        // page even from the far side: with three pages, going from the second to the first takes
        // two. The focus must already be inside `abas`, or the keys turn nothing, and `abas` must
        // hold a page, since currentWidget() is used unchecked.
        for (int i = 0; i < abas->count() + 1 && abas->currentWidget()->objectName() != nome; ++i) Tecla(Qt::Key_Tab, Qt::ControlModifier);
        return abas->currentWidget()->objectName() == nome;
    }
    // Opens a window by its menu keys and returns it by its C++ type. The two checks on the way
    // are non-fatal because the function returns a pointer; callers follow with ASSERT_NE on the
    // result, which is where the test stops.
    template <class T>
    T* Abre(const char* entrada) {
        // The menu's keys reach it only while it is the active window, and the previous step may
        // have left another one in front.
        menu->activateWindow();
        EXPECT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
        EXPECT_TRUE(AbrePorTeclas(QLatin1String(entrada))) << "fora do alcance do teclado: " << entrada;
        return EsperaJanela<T>();
    }
    // A registry window by its menu keys, once it is the active window.
    QWidget* AbreRegistro(const char* entrada, const char* janela) {
        // Serves the windows whose classes the test does not name as C++ types. `janela` may be an
        // object name, as in "frmFornecedores", or a class name found through inherits(), as in
        // "TfrmClassFiscal". Being visible and active is also required, so a window of that name
        // left behind or hidden does not count.
        menu->activateWindow();
        EXPECT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
        EXPECT_TRUE(AbrePorTeclas(QLatin1String(entrada))) << "fora do alcance do teclado: " << entrada;
        QWidget* w = nullptr;
        // The wait's own result is dropped on purpose: `w` stays null when time runs out, and the
        // callers assert on that.
        Espera([&] {
            for (QWidget* t : QApplication::topLevelWidgets())
                if ((t->objectName() == QLatin1String(janela) || t->inherits(janela)) && t->isVisible() && t->isActiveWindow()) w = t;
            return w != nullptr;
        });
        return w;
    }
    // Finds a menu action by object name anywhere below the menu and gives null when there is
    // none, so callers test the pointer before asking whether it is visible.
    QAction* Entrada(const char* nome) const {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(nome)) return a;
        return nullptr;
    }
    // Nothing modal left, the steps done, and the window active again.
    bool Livre(QWidget* j) const {
        // Each poll first looks for work still open: a queued step not done yet or a dialog still
        // up returns false and is tried again. Once both are gone, activation is asked for again
        // at every poll, because a closed dialog may hand the focus to another window and the next
        // keys would go there.
        return Espera([&] {
            if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
            if (!j->isActiveWindow()) j->activateWindow();
            return j->isActiveWindow();
        });
    }
    // What the dialogs said and asked, and the modal window still open, for a failed wait.
    std::string Falas() const {
        // Gathers messages, questions, the open modal window, the focused control and the queued
        // steps not yet run. gtest evaluates the text streamed after a check only when the check
        // fails, so the calls with << Falas() cost nothing on success and describe the moment of
        // failure.
        QWidget* m = QApplication::activeModalWidget();
        return (dialogos.Textos().join(QStringLiteral("|")) + QStringLiteral(" / ") + dialogos.Perguntas.join(QStringLiteral("|")) +
                (m ? QStringLiteral(" / aberta: ") + QString::fromLatin1(m->metaObject()->className()) + QLatin1Char(' ') + m->windowTitle()
                   : QString()) +
                QStringLiteral(" / foco: ") + NomeFoco() + QStringLiteral(" / ") + roteiro.Pendentes())
            .toStdString();
    }
    // What the named field, label or list of the window shows; a control the window lacks fails the
    // step instead of ending the run.
    static QString Texto(QObject* janela, const char* nome) {
        // A null window and a missing control end the same way: a recorded failure and a visible
        // placeholder as the text. A control of some other kind, a table for example, falls
        // through the three casts to the same end.
        QObject* o = janela ? janela->findChild<QObject*>(QLatin1String(nome)) : nullptr;
        if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
        if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
        if (auto* c = qobject_cast<QComboBox*>(o)) return c->currentText();
        ADD_FAILURE() << "controle ausente: " << nome;
        return QStringLiteral("<%1 ausente>").arg(QLatin1String(nome));
    }
    // Every row the statement reads, its columns joined by '|', doubles as stored (no rounding).
    static QString Linhas(const QString& sql, const QVariantList& parametros = {}) {
        // Columns are joined by '|' and rows by a space, so an empty result is an empty string. A
        // null column reads "null", which keeps it apart from an empty text. Doubles are printed
        // with 15 significant digits: 297.84 comes out as 297.84, while a stored 297.841 would
        // show its extra digit and fail the comparison.
        QStringList r;
        QSqlQuery q = ExecutaSQL(sql, parametros);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << (q.isNull(i)                                 ? QStringLiteral("null")
                      : q.value(i).typeId() == QMetaType::Double ? QString::number(q.value(i).toDouble(), 'g', 15)
                                                                  : q.value(i).toString());
            r << c.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char(' '));
    }
    // The step's time, printed when the test ends.
    void Passo(const QString& nome) {
        // Each call closes the step before it. The first finds m_passo empty and just starts the
        // clock; later ones note the previous name with the time since its own call, and restart()
        // both returns that time and sets the clock to zero. The time under a name therefore runs
        // up to the next Passo.
        if (!m_passo.isEmpty()) m_tempos << QStringLiteral("%1: %2 ms").arg(m_passo).arg(m_relogio.restart());
        else m_relogio.start();
        m_passo = nome;
    }
    // The empty name closes the last step so that its time is listed too. TearDown runs after a
    // failed ASSERT as well, so a broken run still prints the times up to and including the step
    // where it stopped.
    void TearDown() override {
        Passo(QString());
        if (!m_tempos.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(m_tempos.join(QLatin1Char('\n'))));
        JanelaPrincipalDb::TearDown();
        // The three hooks are set through functions of the orv namespace and are not members of
        // the fixture, so destroying it would not clear them. They are emptied after the base has
        // put its windows away, which keeps them from reaching the next test in the same process.
        orv::DefineVisualizador(nullptr);
        orv::DefineAcompanhamento(nullptr);
        orv::DefineImpressaoGrafica(nullptr);
    }
    // One clock for all steps; Passo restarts it at each change, so the intervals follow one
    // another without gaps.
    QElapsedTimer m_relogio;
    QString m_passo;
    QStringList m_tempos;
};

}  // namespace

// Every step builds on the rows of the ones before, so a failed ASSERT ends the day while an
// EXPECT lets it go on. The first maker, group, product, supplier, seller, delivery man and
// customer each get code 1, and later steps type that code. Stock runs 0, 10, 15, 12 through two
// invoices and a sale; the sale's 287,42 splits into two instalments of 143,71, which come back at
// the cashier, in the receivables, in the ledger and in the reports.
TEST_F(DiaInteiroDb, UmDiaDaLojaPeloTeclado) {
    // ---- First login: ADMIN chooses a password and repeats it.
    Passo("primeiro acesso");
    // Queued before the key or call that makes the dialog appear: a modal dialog holds its caller
    // until it closes, so the keys for it cannot be written after that call. The condition tells
    // when to start, the second function does the typing, and the text names the step if it is
    // still waiting when something fails. The later Quando calls work the same way, most of them
    // picking the dialog by its type.
    roteiro.Quando([] { return LoginAberto() != nullptr && LoginAberto()->isActiveWindow(); },
                   [] {
                       // If the field cannot be reached the login is rejected, so it closes and
                       // the wait below fails with its report instead of leaving a dialog that
                       // nobody answers.
                       if (!TabAte("mseUsuario")) return LoginAberto()->reject();
                       Digita("admin");
                       Tecla(Qt::Key_Tab);
                       Digita("dia1");
                       // With no password stored yet, this Return brings up the repeat field in
                       // the same window, which is why the next lines look for mseConfSenha and
                       // type the password again.
                       Tecla(Qt::Key_Return);
                       if (!TabAte("mseConfSenha")) return LoginAberto()->reject();
                       Digita("dia1");
                       Tecla(Qt::Key_Return);
                   },
                   QStringLiteral("primeiro login"));
    menu->show();
    // Three signs together: the queued keys were all sent, the user is set, and the news window
    // exists. The name typed in small letters comes out as "ADMIN".
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && orv::UsuarioAtual == "ADMIN" && frmNovidades; })) << Falas();
    EXPECT_EQ(dialogos.Textos().value(0), "Primeiro acesso! Repita a senha para confirmação.");
    // The password was typed "dia1" and has to match as "DIA1", so capitals do not count at login.
    // The stored column is checked through ConfereSenha and not compared as plain text.
    EXPECT_TRUE(orv::ConfereSenha(ValorSQL("Select Senha From Usuarios Where Usuario = 'ADMIN'").toString(), "DIA1"));
    EXPECT_TRUE(menu->windowTitle().contains("ADMIN")) << menu->windowTitle().toStdString();
    // The release news open by themselves on the first day; Esc puts them away.
    ASSERT_TRUE(Espera([] { return frmNovidades && frmNovidades->isActiveWindow(); }));
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([] { return frmNovidades == nullptr; }));
    // Messages and questions pile up until they are cleared. Steps read them by position or
    // compare the whole list, so each one leaves the record empty for the next.
    dialogos.Mensagens.clear();

    // ---- The shop's settings: its name, CNPJ and city, picking and delivery on.
    Passo("configuração");
    auto* cfg = Abre<TfrmConfig>("mamConfig");
    ASSERT_NE(cfg, nullptr) << Falas();
    ASSERT_TRUE(EsperaFoco("edtNomeEmpresa"));
    // Typed in small letters here and expected in capitals, accents included, when the row is read
    // after saving: "peças" becomes "PEÇAS".
    Digita("auto peças orvalis ltda");
    ASSERT_TRUE(Preenche("edtEndEmpresa", "rua barão de jaguara"));
    ASSERT_TRUE(Preenche("mseNumEnd", "1000"));
    ASSERT_TRUE(Preenche("edtBairroEmpresa", "centro"));
    ASSERT_TRUE(Preenche("mseCodCidade", "3509502"));
    // Return on the city code makes the window look up the name; 3509502 has to show CAMPINAS
    // before the step goes on.
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Espera([&] { return Texto(cfg, "dbleCidade") == "CAMPINAS"; })) << Falas();
    ASSERT_TRUE(Preenche("mseCNPJEmp", "11444777000161")) << Falas();
    ASSERT_TRUE(Preenche("edtIE", "244123456110")) << Falas();
    Tecla(Qt::Key_P, Qt::AltModifier);   // "&Parametros de funcionamento"
    auto* paginas = Controle<QTabWidget>(cfg, "pgcFinanceiro");
    // Pagina presses Ctrl+Tab, which a tab widget obeys only with the focus inside it. The wait
    // makes sure that Alt+P has moved the focus there.
    ASSERT_TRUE(Espera([&] { return Foco() && paginas->isAncestorOf(Foco()); })) << Falas();
    if (ModoServidor()) {
        // On a server the backup folder is the database's folder as this computer sees it (the
        // README's advice): the server writes the file there, and the program copies it from there.
        ASSERT_TRUE(Pagina(paginas, "tbsGeral")) << Falas();
        ASSERT_TRUE(Preenche("edtPathBackup", banco->Pasta())) << Falas();
    } else {
        // Without a server the field is already filled: the new database carries a "backup" folder
        // beside its file. The path is compared with native separators, as the window shows it.
        EXPECT_EQ(Texto(cfg, "edtPathBackup"), QDir::toNativeSeparators(QDir(banco->Pasta()).filePath("backup")));
    }
    ASSERT_TRUE(Pagina(paginas, "tbsEntrSep")) << Falas();
    ASSERT_TRUE(VaiAte("cbbTemEntrSep"));
    // A letter typed in a closed list picks the entry that begins with it. The window shows the
    // whole word, AMBOS or NÃO, while the row keeps the letter.
    Digita("A");
    EXPECT_EQ(Texto(cfg, "cbbTemEntrSep"), "AMBOS");
    ASSERT_TRUE(VaiAte("cbbSenhaSep"));
    Digita("N");
    EXPECT_EQ(Texto(cfg, "cbbSenhaSep"), "NÃO");
    SalvaTela(cfg, "diainteiro/configuracao.png");
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The window's global pointer going back to null is the sign that the confirmation was
    // accepted and the window is gone; the stored row is read after that.
    ASSERT_TRUE(Espera([] { return frmConfig == nullptr; })) << Falas();
    // The last part of the expected text, "AN", is two columns side by side: TemEntrSep = A and
    // SenhaSep = N, the two lists chosen above.
    EXPECT_EQ(ValorSQL("Select Empresa || '|' || CnpjEmp || '|' || CodCidade || '|' || TemEntrSep || SenhaSep From Config").toString(),
              "AUTO PEÇAS ORVALIS LTDA|11444777000161|3509502|AN");

    // ---- "Alterar usuário": the settings take effect at the next login.
    Passo("novo login");
    roteiro.Quando([] { return LoginAberto() != nullptr && LoginAberto()->isActiveWindow(); },
                   [] {
                       if (!TabAte("mseUsuario")) return LoginAberto()->reject();
                       // The field may still hold a user name, so all of it is selected before
                       // typing; without this "admin" could be added to the old text.
                       Tecla(Qt::Key_A, Qt::ControlModifier);
                       Digita("admin");
                       Tecla(Qt::Key_Tab);
                       Digita("dia1");
                       Tecla(Qt::Key_Return);
                   },
                   QStringLiteral("login de novo"));
    ASSERT_TRUE(Reativa(menu.get()));
    Tecla(Qt::Key_A, Qt::AltModifier);
    // UsuarioAtual was already "ADMIN" from the first login, so by itself it proves nothing here.
    // Concluido() is what shows that the second login was really typed, and the modal check that
    // it has closed.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr && orv::UsuarioAtual == "ADMIN"; }))
        << Falas();
    // The picking entry has to be in the menu after this login; the picking step later opens its
    // window through it. The pointer is tested before isVisible(), since Entrada may return null.
    ASSERT_TRUE(Entrada("menSeparacao") && Entrada("menSeparacao")->isVisible()) << "a separação não aparece no menu";
    // A workstation on a server is told, at each login, which built-in database passwords are in use.
    for (const auto& m : dialogos.Mensagens)
        EXPECT_TRUE(ModoServidor() && m.Texto.startsWith("Esta instalação ainda usa a senha padrão")) << m.Texto.toStdString();
    dialogos.Mensagens.clear();

    // ---- The registries a product needs: its classification, unit, maker and description.
    Passo("cadastros do produto");
    QWidget* j = AbreRegistro("menClassFiscal", "TfrmClassFiscal");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtClassFiscal"));
    Digita("8708.30.90");
    Tecla(Qt::Key_Return);
    Digita("freios e servo-freios");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From ClassFiscal").toInt() == 1; })) << Falas();
    // The dots typed in "8708.30.90" are not stored. The product step below types the code in its
    // bare form, 87083090.
    EXPECT_EQ(ValorSQL("Select ClassFiscal || ' ' || DescClass From ClassFiscal").toString(), "87083090 FREIOS E SERVO-FREIOS");
    Tecla(Qt::Key_Escape);
    j->close();

    // The shop's sales in the state go out under 5102, which the new database carries: ticked as a sale.
    j = AbreRegistro("menCFOP", "TfrmCFOP");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodFiscal")) << Falas();
    Digita("5102");
    Tecla(Qt::Key_Return);
    // The description appearing shows that the record was loaded. Ticking the box earlier would
    // act on a form still waiting for its data.
    ASSERT_TRUE(Espera([&] { return !Texto(j, "dbleDesNat").isEmpty(); })) << Falas();
    ASSERT_TRUE(VaiAte("chbVENDAS")) << Falas();
    // Space turns the box over, so the step depends on 5102 arriving unticked; a record already
    // marked as a sale would end up unmarked and fail the check on Vendas.
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Vendas From NatOper Where CodFiscal = 5102").toString() == "S"; })) << Falas();
    j->close();

    j = AbreRegistro("mamUnidades", "TfrmUnidades");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodUN")) << Falas();
    // The unit's code is typed by hand, unlike the numbered registries that follow, and the
    // product refers to it by the same two letters.
    Digita("PC");
    Tecla(Qt::Key_Return);
    Digita("peça");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Unidades").toInt() == 1; })) << Falas();
    EXPECT_EQ(ValorSQL("Select CodUn || ' ' || DesUn From Unidades").toString(), "PC PEÇA");
    j->close();

    j = AbreRegistro("mamFabricantes", "TfrmFabricantes");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesFabr")) << Falas();
    Digita("bosch");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Fabricantes").toInt() == 1; })) << Falas();
    // No code was typed, so the 1 was given by the program. The product step enters it as the
    // maker's code.
    EXPECT_EQ(ValorSQL("Select CodFabr || ' ' || DesFabr From Fabricantes").toString(), "1 BOSCH");
    j->close();

    j = AbreRegistro("mamGrupos", "TfrmGrupoProd");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleApelidoGru")) << Falas();
    Digita("fre");
    Tecla(Qt::Key_Return);
    Digita("freios");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From GrupoProd").toInt() == 1; })) << Falas();
    // The group also gets its number from the program, and the description registry below refers
    // to the group by that 1.
    EXPECT_EQ(ValorSQL("Select CodGru || ' ' || ApelidoGru || ' ' || DescGru From GrupoProd").toString(), "1 FRE FREIOS");
    j->close();

    j = AbreRegistro("mamDescProd", "TfrmDescProd");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDescDescPro")) << Falas();
    Digita("pastilha de freio");
    Tecla(Qt::Key_Return);
    Digita("1");
    Tecla(Qt::Key_Return);
    Digita("1");
    Tecla(Qt::Key_Return);
    // No step typed a subgroup, yet subgroup 1 of group 1 has to resolve to FREIOS, the group's
    // own name. The two "1"s entered above are the group and then the subgroup, as the stored
    // "1/1" shows.
    EXPECT_EQ(Texto(j, "dbleDesSubGru"), "FREIOS");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From DescProd").toInt() == 1; })) << Falas();
    EXPECT_EQ(ValorSQL("Select CodDescPro || ' ' || DescDescPro || ' ' || CodGru || '/' || CodSubGru From DescProd").toString(),
              "1 PASTILHA DE FREIO 1/1");
    j->close();

    // ---- The product: the maker's reference, its registries by code, cost and price, classification.
    Passo("produto");
    auto* prod = Abre<TfrmProdutos>("mamProdutos");
    ASSERT_NE(prod, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleCodProFabr"));
    // The supplier's file in the second purchase invoice carries this same BB1234 as its item
    // code, and the product is expected there as the only candidate.
    Digita("BB1234");
    ASSERT_TRUE(Preenche("mseCodFabr", "1"));
    Tecla(Qt::Key_Return);
    // Waiting for the next field by name shows that Return accepted the maker's code. A refused
    // code would leave the focus behind, and the following "1" would go into the wrong field.
    ASSERT_TRUE(EsperaFoco("mseCodDescPro")) << Falas();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Preenche("mseCodUn", "PC")) << Falas();
    Tecla(Qt::Key_Return);
    // Discounts up to 10 % at the counter.
    ASSERT_TRUE(VaiAte("cbbPermiteDesc")) << Falas();
    Digita("S");
    EXPECT_EQ(Texto(prod, "cbbPermiteDesc"), "SIM");
    // The 3,5 % given later at the counter lies within this limit.
    ASSERT_TRUE(Preenche("mseDescontoMaximo", "10")) << Falas();
    auto* paginasProd = Controle<QTabWidget>(prod, "pgcProdutos");
    ASSERT_TRUE(Pagina(paginasProd, "tabPrecificacao"));
    // Cost and price together fix the margin: 96,08 / 60 is about 1,6013, so 60,13 %. The second
    // invoice brings a cost of 62,00 and the price is expected to follow at that same margin, so
    // changing either figure changes every amount from the sale onwards.
    ASSERT_TRUE(Preenche("msePreCus", "60")) << Falas();
    ASSERT_TRUE(Preenche("msePreVenda", "96,08")) << Falas();
    ASSERT_TRUE(Pagina(paginasProd, "tabPerfilFiscal"));
    ASSERT_TRUE(Preenche("edtClassFiscal", "87083090")) << Falas();
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Produtos").toInt() == 1; })) << Falas();
    EXPECT_EQ(ValorSQL("Select CodPro || '|' || CodProFabr || '|' || CodFabr || '|' || CodDescPro || '|' || CodUn || '|' || CodFiscal From Produtos")
                  .toString(),
              "1|BB1234|1|1|PC|87083090");
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos").toDouble(), 96.08);
    // The || makes the database write the number as text with all its decimals, hence the long row
    // of zeros. Other checks cast to Numeric(15,2) to get two.
    EXPECT_EQ(ValorSQL("Select PermiteDesc || ' ' || DescontoMaximo From Produtos").toString(), "S 10.00000000000000");
    // A new product starts with no stock, the base for the later 10, 15 and 12.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 0);
    prod->close();

    // ---- The supplier, by its CNPJ (its NF-e files name it so).
    Passo("fornecedor");
    j = AbreRegistro("mamFornecedores", "frmFornecedores");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleNomeFor")) << Falas();
    Digita("autopeças fictícia ltda");
    ASSERT_TRUE(Preenche("edtNomeFantFor", "fictícia"));
    ASSERT_TRUE(Preenche("mseCNPJFor", "11222333000181"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Fornecedores").toInt() == 1; })) << Falas();
    // The supplier's code, 1, is what both the purchase invoice and the payables register are
    // given; the CNPJ is stored as bare digits.
    EXPECT_EQ(ValorSQL("Select CodFor || '|' || NomeFor || '|' || CnpjFor From Fornecedores").toString(),
              "1|AUTOPEÇAS FICTÍCIA LTDA|11222333000181");
    j->close();

    // ---- Payment conditions: a down payment and 30 days for sales, 30 days for purchases.
    Passo("condições, finalizadora, vendedor, entregador");
    j = AbreRegistro("mamCondPag", "TfrmCondPag");
    ASSERT_NE(j, nullptr) << Falas();
    // The order of the two entries decides their codes: the sales condition becomes 1 and the
    // purchase condition 2. The payment form, the customer and the first invoice type those
    // numbers, so swapping the entries would give each of them the wrong terms.
    const struct {
        const char* nome;
        int aplicacao;   // Down presses from "ENTRADAS"
        // One instalment for each entry, in days from the start: {"0", "30"} is a payment on the
        // day and another a month later.
        std::vector<const char*> dias;
    } condicoes[] = {{"entrada/30", 1, {"0", "30"}}, {"30 dias", 0, {"30"}}};
    for (const auto& c : condicoes) {
        Tecla(Qt::Key_I, Qt::ControlModifier);
        ASSERT_TRUE(EsperaFoco("dbleDesCondPag")) << Falas();
        Digita(c.nome);
        ASSERT_TRUE(VaiAte("cbbAplicacao")) << Falas();
        // With no press the list stays on its first entry, stored as E; one press gives S. The
        // check after the loop reads both back.
        for (int k = 0; k < c.aplicacao; ++k) Tecla(Qt::Key_Down);
        for (const char* d : c.dias) {
            Tecla(Qt::Key_I, Qt::AltModifier);
            ASSERT_TRUE(EsperaFoco("edtNumDias")) << Falas();
            Digita(d);
            Tecla(Qt::Key_Return);
        }
        Tecla(Qt::Key_C, Qt::AltModifier);
        // The name is stored in capitals, so the parameter is raised too. Counting by name, not
        // over the whole table, lets the same wait serve both turns of the loop.
        ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From CondPag Where DesCondPag = ?", {QString(c.nome).toUpper()}).toInt() == 1; }))
            << Falas();
    }
    // List joins the rows as they reach it, so they are put in order by the inner select. Without
    // that the expected text would depend on how the rows happen to be read.
    EXPECT_EQ(ValorSQL("Select List(CodCondPag || ':' || DesCondPag || ':' || Aplicacao, ' ') From (Select * From CondPag Order By CodCondPag)")
                  .toString(),
              "1:ENTRADA/30:S 2:30 DIAS:E");
    EXPECT_EQ(ValorSQL("Select List(CodCondPag || ':' || NumDias, ' ') From (Select * From ParCondPag Order By CodCondPag, NumPar)").toString(),
              "1:0 1:30 2:30");
    j->close();

    // Cash, offering the sales condition.
    j = AbreRegistro("mamFinalizadora", "frmFinalizadoras");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesFinal")) << Falas();
    Digita("dinheiro");
    ASSERT_TRUE(Preenche("mseCodCondPag", "1")) << Falas();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(VaiAte("btnIncluirCond")) << Falas();
    Tecla(Qt::Key_Space);
    // The condition typed in the field belongs to the payment form once the button has put it in
    // the grid, so the grid's row is checked before confirming.
    EXPECT_EQ(Controle<QTableWidget>(j, "stgCondicoes")->rowCount(), 1) << Falas();
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The first payment form made here gets code 100. The count is limited to that code, so rows
    // the new database may already have do not matter. The customer and the cashier steps type
    // 100.
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Finalizadoras Where CodFinal = 100").toInt() == 1; })) << Falas();
    EXPECT_EQ(ValorSQL("Select DesFinal || '|' || Inativa From Finalizadoras Where CodFinal = 100").toString(), "DINHEIRO|N");
    EXPECT_EQ(ValorSQL("Select List(CodCondPag) From CondPagFinalizadora Where CodFinal = 100").toString(), "1");
    j->close();

    j = AbreRegistro("mamVendedores", "frmVendedores");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleNomeVen")) << Falas();
    Digita("carlos");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Vendedores").toInt() == 1; })) << Falas();
    // Ativo was not touched and comes out as S: a new seller is active without being told so. The
    // counter sale picks him by code 1.
    EXPECT_EQ(ValorSQL("Select CodVen || '|' || NomeVen || '|' || Ativo From Vendedores").toString(), "1|CARLOS|S");
    j->close();

    j = AbreRegistro("mamEntregadores", "TfrmEntregadores");
    ASSERT_NE(j, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesEntr")) << Falas();
    Digita("josé carlos");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Entregadores").toInt() == 1; })) << Falas();
    // As with the seller, the code and the active mark come from the program. Code 1 is typed when
    // the delivery run is scheduled.
    EXPECT_EQ(ValorSQL("Select CodEntr || '|' || DesEntr || '|' || Ativo From Entregadores").toString(), "1|JOSÉ CARLOS|S");
    j->close();

    // ---- The customer: complete for an NF-e, with credit, paying cash in the sales condition.
    Passo("cliente");
    auto* cl = Abre<TfrmClientes>("mamClientes");
    ASSERT_NE(cl, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleNomeCli")) << Falas();
    Digita("oficina do zé");
    ASSERT_TRUE(Preenche("edtEndCli", "rua das flores"));
    ASSERT_TRUE(Preenche("edtNumEndCli", "120"));
    ASSERT_TRUE(Preenche("edtBairroCli", "cambuí"));
    ASSERT_TRUE(Preenche("mseCepCli", "13024000"));
    ASSERT_TRUE(Preenche("mseCodCidade", "3509502"));
    Tecla(Qt::Key_Return);
    // Return on the city code fills the name, and also the state: CodUF is expected to be SP in
    // the stored row although no step types it.
    ASSERT_TRUE(Espera([&] { return Texto(cl, "edtDescCidade") == "CAMPINAS"; })) << Falas();
    ASSERT_TRUE(Preenche("edtTel1Cli", "1932324444")) << Falas();
    ASSERT_TRUE(Preenche("edtIECli", "isento")) << Falas();
    ASSERT_TRUE(Preenche("mseCPFCli", "52998224725")) << Falas();
    auto* pcl = Controle<QTabWidget>(cl, "pgcClientes");
    ASSERT_TRUE(Pagina(pcl, "tsInfComplementares"));
    ASSERT_TRUE(VaiAte("cbbCredito")) << Falas();
    Digita("S");
    ASSERT_EQ(Texto(cl, "cbbCredito"), "Sim");
    // Typed in the Brazilian way, with a dot for thousands and a comma for cents; the row has to
    // hold 5000, not 5. The sale of 287,42 fits well within it.
    ASSERT_TRUE(Preenche("edtLimiteCredito", "5.000,00")) << Falas();
    // This payment form and the condition after it are what the counter terminal proposes when the
    // customer is chosen; the sale step checks both names there without typing them.
    ASSERT_TRUE(Preenche("mseCodFinal", "100")) << Falas();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Preenche("mseCodCondPag", "1")) << Falas();
    Tecla(Qt::Key_Return);
    SalvaTela(cl, "diainteiro/cliente.png");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Clientes").toInt() == 1; })) << Falas();
    EXPECT_EQ(ValorSQL("Select CodCli || '|' || NomeCli || '|' || EndCli || ',' || NumEndCli || '|' || BairroCli || '|' || CepCli || '|' || "
                       "CodCidade || '|' || CodUF || '|' || CPFCli || '|' || Credito || '|' || CodFinal || '|' || CodCondPag From Clientes")
                  .toString(),
              "1|OFICINA DO ZÉ|RUA DAS FLORES,120|CAMBUÍ|13024000|3509502|SP|52998224725|S|100|1");
    EXPECT_DOUBLE_EQ(ValorSQL("Select LimiteCredito From Clientes").toDouble(), 5000);
    cl->close();

    // ---- A purchase order: ten of the product at 60,00.
    Passo("pedido de compra");
    auto* pc = Abre<TfrmPedCompra>("mamPedCompra");
    ASSERT_NE(pc, nullptr) << Falas();
    // Answers for the confirmations to come, used in order. They are set before the key, because
    // the question comes up while the key is being handled.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtObservacao")) << Falas();
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja criar novo pedido de compra?");
    // The order's number is read from the window and kept. The invoice's F2 dialog types it and
    // the entry report has to print it.
    const int pedCompra = pc->CodigoAtual();
    ASSERT_GT(pedCompra, 0);
    Digita("reposição de pastilhas");
    // Runs when F4 opens the item window: product, quantity and cost, each left by Return. If the
    // first field does not get the focus the function types nothing, and the wait on Livre below
    // reports the window still open.
    roteiro.Quando<TfrmIncluiItemPedCompra>([](TfrmIncluiItemPedCompra*) {
        if (!EsperaFoco("edtCodPro")) return;
        Digita("1");
        Tecla(Qt::Key_Return);
        Digita("10");
        Tecla(Qt::Key_Return);
        Digita("60,00");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("item do pedido"));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(pc)) << Falas();
    // Ten units at 60,00 make the 600,00 shown, the same total typed for the first invoice.
    EXPECT_EQ(Texto(pc, "edtTotalGeral"), "600,00");
    EXPECT_EQ(ValorSQL("Select List(CodPro || ':' || Cast(Qtde As Integer) || ':' || Cast(PreCus As Numeric(15,2)), ' ') From PedidoDeCompraItens "
                       "Where CodPedCompra = ?", {pedCompra}).toString(),
              "1:10:60.00");
    pc->close();
    dialogos.Perguntas.clear();

    // ---- The first purchase invoice, typed from the paper and its items taken from the order by F2.
    Passo("nota de entrada do pedido");
    auto* nf = Abre<TfrmNotaFiscal>("mamEntradas");
    ASSERT_NE(nf, nullptr) << Falas();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodFor")) << Falas();
    Digita("1");
    Tecla(Qt::Key_Return);
    // Each Return is followed by a check of the field it reached. The invoice is typed field after
    // field, so one refused value would shift all the others by a place without any other sign.
    ASSERT_EQ(NomeFoco(), "mseDtEmissao") << Falas();
    // Eight digits without separators, as the date fields below are typed too. The invoice is
    // dated yesterday, and its due date is counted from that day, not from the entry.
    Digita(QDate::currentDate().addDays(-1).toString("ddMMyyyy"));
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);   // entry date: today
    ASSERT_EQ(NomeFoco(), "mseNumNF") << Falas();
    Digita("1001");
    Tecla(Qt::Key_Return);
    Digita("1");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseCodCondPag") << Falas();
    // Condition 2 is the one of 30 days for purchases, and gives the single payable checked after
    // the closing.
    Digita("2");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "edtValorItens") << Falas();
    Digita("600,00");
    // Passes over the fields between with Return, leaving them as they are, and stops on the name
    // of the one wanted. The limit of 20 ends the walk if the field is not on the way, and the
    // next line then reports where it stopped.
    for (int i = 0; i < 20 && NomeFoco() != "edtTotalNota"; ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "edtTotalNota") << Falas();
    Digita("600,00");
    for (int i = 0; i < 8 && NomeFoco() != "mseCodFiscal"; ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "mseCodFiscal") << Falas();
    Digita("1102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(nf, "dbleDesNat").left(30), "Compra para comercialização") << Falas();
    // The NF-e's access key, as its printed copy (the DANFE) shows it, on "Outras Informações".
    TNFeTeste danfe;
    // Dest is the shop's own CNPJ from the settings. Number and issue date repeat what was typed
    // in the invoice, so the key agrees with the document it is attached to.
    danfe.Dest = "11444777000161";
    danfe.nNF = "1001";
    danfe.dhEmi = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") + "T09:00:00-03:00";
    ASSERT_TRUE(Pagina(Controle<QTabWidget>(nf, "pgcNota"), "tabOutras")) << Falas();
    ASSERT_TRUE(Preenche("edtChaveNFe", danfe.Chave())) << Falas();
    // Types the order's number in the dialog that F2 opens and confirms it. The number is captured
    // by value, so the function does not depend on when it runs.
    roteiro.Quando<TfrmImportaPedCompra>([pedCompra](TfrmImportaPedCompra* d) {
        Digita(QString::number(pedCompra));
        Tecla(Qt::Key_Return);
        TeclaDoBotao(d->findChild<QPushButton*>("btnConfirmar"), Qt::Key_C);
    }, QStringLiteral("pedido de compra"));
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Livre(nf)) << Falas();
    // Taking the items in leaves the window in mode "A". A record just begun is in "I", as the
    // second invoice shows after its Ctrl+I.
    EXPECT_EQ(nf->Modo, "A");
    // One item: product 1, ten units, under 1102. The item was not given a code of its own; it
    // carries the one typed in the invoice's header.
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || Cast(Qtd As Integer) || ':' || CodNat) From ItemNF Where NumNF = '1001'").toString(),
              "1:1:10:1102");
    EXPECT_EQ(ValorSQL("Select ChaveNFe From NF Where NumNF = '1001'").toString(), danfe.Chave());
    EXPECT_EQ(Texto(nf, "edtValorItens"), "600,00");
    SalvaTela(nf, "diainteiro/nota_pedido.png");
    dialogos.Respostas = {true, true, false};   // close it, with its payables, no summary print
    Tecla(Qt::Key_F8);
    // F8 brings up the closing inside the invoice window. Its object is tested for null first,
    // since it may not exist until then, and the button's key is sent once it is visible.
    ASSERT_TRUE(Espera([&] { return nf->Fechamento() && nf->Fechamento()->isVisible(); })) << Falas();
    SalvaTela(nf, "diainteiro/fechamento_pedido.png");
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(nf->Fechamento(), "btnFechar"), Qt::Key_F)) << Falas();
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Status From NF Where NumNF = '1001'").toString() == "S"; })) << Falas();
    // The closing is what puts goods in stock, 0 + 10. The cost stays 60, as the order's price
    // equals the product's.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), 10);
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreCus From Produtos Where CodPro = 1").toDouble(), 60);
    // The payable is filed under the account the settings name for purchases. No step types that
    // account, and the payables step later finds it already proposed.
    EXPECT_EQ(ValorSQL("Select CodConta From CtPagar Where CodFor = 1 And Documento = '1001'").toInt(),
              ValorSQL("Select CodContaEntradas From Config").toInt());
    EXPECT_EQ(dialogos.Perguntas, kPerguntasFechamento);
    // A closing without trouble shows no message, so any box that came up fails here and Falas()
    // prints its text.
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas();
    // Thirty days after the issue date.
    EXPECT_EQ(ValorSQL("Select List(Cast(ValPrest As Numeric(15,2)) || '@' || DataVenc, ' ') From CtItPag Where CodFor = 1 And Documento = '1001'")
                  .toString(),
              "600.00@" + QDate::currentDate().addDays(-1 + 30).toString("yyyy-MM-dd"));
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- The second purchase invoice, from the supplier's NF-e file: "XML" and the relation dialog.
    Passo("nota de entrada do XML");
    // The folder and its file are deleted when this object goes out of scope at the end of the
    // test, so it has to live in the test body while the program reads the file.
    QTemporaryDir pasta;
    TNFeTeste doc;
    doc.Dest = "11444777000161";
    doc.nNF = "2002";
    doc.dhEmi = QDate::currentDate().addDays(-2).toString("yyyy-MM-dd") + "T10:00:00-03:00";
    // The supplier's code equals the product's maker reference, while the description differs from
    // the shop's own. The amounts agree with one another: 5 x 62,00 = 310,00, and 18 % of that is
    // the 55.80 in the tax group.
    TItemTeste item{"BB1234", "PASTILHA DE FREIO DIANTEIRA", "5.0000", "62.00", "310.00"};
    // 5102 is the supplier's view, a sale. The imported invoice has to carry the buyer's
    // counterpart, 1102, in its header and its item.
    item.CFOP = "5102";
    item.ICMS = "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>310.00</vBC><pICMS>18.00</pICMS><vICMS>55.80</vICMS></ICMS00>";
    doc.Itens = {item};
    // The due date is given by the file: today plus 28 days, which is 30 days from an issue date
    // two days ago.
    doc.Dups = {{QDate::currentDate().addDays(28).toString("yyyy-MM-dd"), "310.00"}};
    const QString arquivo = pasta.filePath("nfe2002.xml");
    {
        // The braces close the file, and so write out what is still buffered, before the program
        // is told to read it.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc.Xml());
    }
    ASSERT_TRUE(Reativa(nf));
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(nf->Modo, "I");
    // Two dialogs follow one button, so both functions are queued before it is pressed; each waits
    // for a window of its own type.
    roteiro.Quando<QFileDialog>([arquivo](QFileDialog*) {
        Digita(arquivo);
        Tecla(Qt::Key_Return);
    }, QStringLiteral("arquivo XML"));
    // Filled inside the function below and checked after the dialog has closed, hence declared out
    // here and captured by reference.
    QStringList candidatos;
    roteiro.Quando<TfrmProdutosNFE>([&](TfrmProdutosNFE* d) {
        auto* produtos = d->findChild<QTableWidget*>("grdProdutos");
        // Column 0 holds the product's code. The table pointer is tested in the loop condition, so
        // a dialog without that grid leaves the list empty and the later comparison fails instead
        // of the run.
        for (int r = 0; produtos && r < produtos->rowCount(); ++r) candidatos << produtos->item(r, 0)->text();
        SalvaTela(d, "diainteiro/relacao_xml.png");
        Tecla(Qt::Key_Return);   // to the line's candidate
        Tecla(Qt::Key_Return);   // related
        TeclaDoBotao(d->findChild<QPushButton*>("btnConfirmar"), Qt::Key_C);
    }, QStringLiteral("relação dos produtos"));
    ASSERT_TRUE(AcionaPorTab(Controle<QPushButton>(nf, "btnXML"))) << Falas();
    ASSERT_TRUE(Livre(nf)) << Falas();
    // Just product 1 is offered for the file's line, so the two Returns above cannot have related
    // it to anything else.
    EXPECT_EQ(candidatos, QStringList{"1"});
    EXPECT_EQ(nf->Modo, "A") << Falas();
    EXPECT_EQ(Texto(nf, "mseNumNF"), "2002");
    EXPECT_EQ(Texto(nf, "edtTotalNota"), "310,00");
    EXPECT_EQ(ValorSQL("Select CodNat From NF Where NumNF = '2002'").toInt(), 1102);
    EXPECT_EQ(ValorSQL("Select ChaveNFe From NF Where NumNF = '2002'").toString(), doc.Chave());
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || Cast(Qtd As Integer) || ':' || CodNat) From ItemNF Where NumNF = '2002'").toString(),
              "1:1:5:1102");
    dialogos.Respostas = {true, true, false};   // close it, with its payables, no summary print
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return nf->Fechamento() && nf->Fechamento()->isVisible(); })) << Falas();
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(nf->Fechamento(), "btnFechar"), Qt::Key_F)) << Falas();
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Status From NF Where NumNF = '2002'").toString() == "S"; })) << Falas();
    // 10 from the first invoice and 5 from this one.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), 15);
    // The document's cost taken as it came, and the price following it at the product's margin.
    EXPECT_EQ(ValorSQL("Select Cast(PreCus As Numeric(15,2)) || ' ' || Cast(PreVenda As Numeric(15,2)) From Produtos").toString(), "62.00 99.28");
    // A single payable for the whole 310.00, due on the date the file gave.
    EXPECT_EQ(ValorSQL("Select List(Cast(ValPrest As Numeric(15,2)) || '@' || DataVenc, ' ') From CtItPag Where CodFor = 1 And Documento = '2002'")
                  .toString(),
              "310.00@" + QDate::currentDate().addDays(28).toString("yyyy-MM-dd"));
    EXPECT_EQ(dialogos.Perguntas, kPerguntasFechamento);
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas();
    nf->close();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- The sale at the counter: seller, customer, three units at 3,5 % off (the price the second
    // invoice's cost gave, 99,28), to be delivered; F8 closes the quote into an order, whose print is
    // left for later.
    Passo("venda no terminal");
    // Opening the terminal asks for the seller and then the customer, so both answers are queued
    // before the menu entry is used.
    roteiro.Quando<TfrmSelecionaVendedor>([](TfrmSelecionaVendedor*) {
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
    }, QStringLiteral("vendedor"));
    roteiro.Quando<TfrmSelecionaCliente>([](TfrmSelecionaCliente*) {
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("cliente"));
    menu->activateWindow();
    ASSERT_TRUE(AbrePorTeclas("mamTerminalVendas"));
    // The same test as Livre, but without asking for activation, and it accepts a null window,
    // since the terminal may not exist at the first polls.
    auto pronto = [&](QWidget* t) { return roteiro.Concluido() && !QApplication::activeModalWidget() && t && t->isActiveWindow(); };
    // The customer's code inside the terminal shows that the selection was taken in, not merely
    // that its dialog has closed.
    ASSERT_TRUE(Espera([&] { return frmTerminalVendas && pronto(frmTerminalVendas) && frmTerminalVendas->Terminal().CodCli == 1; })) << Falas();
    // A plain copy of the global pointer, good while the window lives. The closing at the end of
    // the step goes back to frmTerminalVendas, which may be null by then.
    TfrmTerminalVendas* t = frmTerminalVendas;
    // Neither name was typed here: both come from the customer's registry.
    EXPECT_EQ(Texto(t, "edtNomeFinal"), "DINHEIRO");
    EXPECT_EQ(Texto(t, "edtNomeCondPag"), "ENTRADA/30");
    roteiro.Quando<orv::TfrmPesquisaProduto>([](orv::TfrmPesquisaProduto* s) {
        Digita("1");
        Tecla(Qt::Key_Return);
        // The grid must have the focus and the search must be over. A Return sent earlier would
        // fall on a grid without its rows.
        EXPECT_TRUE(Espera([&] { return NomeFoco() == "dbgProdutos" && !s->PesquisaEmAndamento(); })) << NomeFoco().toStdString();
        Tecla(Qt::Key_Return);
        // The Return above picks the product, and the item window is answered by the function
        // queued next. The search has to be active again before the two Escapes that leave it, or
        // they would go to the item window.
        EXPECT_TRUE(Espera([&] { return s->isActiveWindow() && QApplication::focusWidget(); }));
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    }, QStringLiteral("pesquisa"));
    // 3 x 99,28 = 297,84; 3,5 % of it is 10,4244, shown as 10,42; what remains is 287,42. The net
    // unit price is 287,42 / 3 = 95,81 after rounding, and three times 95,81 would be 287,43. So
    // the total comes from the gross less the discount, not from the rounded unit price.
    roteiro.Quando<TfrmEditaCotacao>([](TfrmEditaCotacao* d) {
        EXPECT_EQ(NomeFoco(), "mseQuantidade");
        Digita("3");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "msePreco");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "msePercDesconto");
        Digita("3,5");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Texto(d, "mseVlrDesconto"), "10,42");
        EXPECT_EQ(Texto(d, "mseVlrLiq"), "95,81");
        EXPECT_EQ(Texto(d, "mseTotalItem"), "287,42");
        SalvaTela(d, "diainteiro/item_venda.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("item"));
    // F12 opens the product search, which starts the two functions queued above.
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera([&] { return pronto(t); })) << Falas();
    ASSERT_EQ(Controle<QTableWidget>(t, "dbgProdutos")->rowCount(), 1) << Falas();
    // Delivered to the customer: the kind chosen in its list.
    ASSERT_TRUE(VaiAte("cbbTipoEntrega")) << Falas();
    Digita("E");
    EXPECT_EQ(Texto(t, "cbbTipoEntrega"), "Entregar");
    // Kept as the text on the screen. The picking queue, the order window and the NF-e export have
    // to show exactly this value.
    const QString liquido = Texto(t, "edtValorLiquido");
    EXPECT_EQ(liquido, "287,42");
    SalvaTela(t, "diainteiro/terminal.png");
    // Zero means that the order has not been seen yet. The print window gives the number, and the
    // wait after F8 requires it to have changed.
    int codPed = 0;
    // Queues its own follow-up from inside: Escape on the print window leads straight to the next
    // customer's selection, so the answer to that must be in place before the key. The first
    // selection's function ran when the terminal opened and does not serve again.
    roteiro.Quando<TfrmImprimePV>([&](TfrmImprimePV* d) {
        codPed = d->CodPed;
        // The next customer is asked for at once: not today.
        roteiro.Quando<TfrmSelecionaCliente>([](TfrmSelecionaCliente*) { Tecla(Qt::Key_Escape); }, QStringLiteral("próximo cliente"));
        Tecla(Qt::Key_Escape);
    }, QStringLiteral("impressão do pedido"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return pronto(t) && codPed != 0; })) << Falas();
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja fechar pedido?"});
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas();
    // The stock falls when the quote becomes an order, 15 - 3, before any picking or delivery.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), 12);
    EXPECT_EQ(ValorSQL("Select CodCli || '|' || CodVen || '|' || CodFinal || '|' || CodCondPag || '|' || TipoEntrega || '|' || "
                       "Cast(TotalPed As Numeric(15,2)) From Pedidos Where CodPed = ?", {codPed}).toString(),
              "1|1|100|1|E|287.42");
    // The receivable is found by the order's number. Its document is what the cashier and the
    // receivables register are given, so an empty one stops the test here.
    const QString docReceber = ValorSQL("Select Documento From CtReceb Where CodPed = ?", {codPed}).toString();
    ASSERT_FALSE(docReceber.isEmpty());
    // 287,42 halves exactly into 143,71 and 143,71, due today and in 30 days, as condition 1 lays
    // down.
    EXPECT_EQ(ValorSQL("Select List(Cast(ValPrest As Numeric(15,2)) || '@' || DataVenc, ' ') From (Select * From CtItRec Where Documento = ? "
                       "Order By NPrest)", {docReceber}).toString(),
              "143.71@" + QDate::currentDate().toString("yyyy-MM-dd") + " 143.71@" + QDate::currentDate().addDays(30).toString("yyyy-MM-dd"));
    EXPECT_EQ(ValorSQL("Select Fase From Pedidos Where CodPed = ?", {codPed}).toString(), "AS");
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([] { return frmTerminalVendas == nullptr || !frmTerminalVendas->isVisible(); })) << Falas();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- Picking: the order is at the head of the queue; F4 starts it, F4 on "Em separação" ends it.
    Passo("separação");
    // Reads the order's whole history of phases in the order they were recorded. Each later step
    // compares the full chain, which shows that one phase was added and that none was repeated or
    // skipped. The number is captured by value, since it no longer changes.
    auto fases = [codPed] {
        return ValorSQL("Select List(Fase, ' ') From (Select Fase From PedidosFluxo Where CodPed = ? Order By CodFluxo)", {codPed}).toString();
    };
    auto* sep = Abre<TfrmSeparacaoPV>("menSeparacao");
    ASSERT_NE(sep, nullptr) << Falas();
    auto* fila = Controle<QTableWidget>(sep, "grdASeparar");
    // One row, since the day has made a single order. Column 0 is its number and column 3 its net
    // total, as text.
    ASSERT_EQ(fila->rowCount(), 1);
    EXPECT_EQ(fila->item(0, 0)->text(), QString::number(codPed));
    EXPECT_EQ(fila->item(0, 3)->text(), liquido);
    ASSERT_TRUE(EsperaFoco("grdASeparar")) << Falas();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(sep)) << Falas();
    EXPECT_EQ(dialogos.Perguntas.value(0), QStringLiteral("Deseja iniciar separação do PV %1?").arg(codPed));
    EXPECT_EQ(fases(), "AS ES");
    ASSERT_TRUE(Pagina(Controle<QTabWidget>(sep, "pgcSeparacao"), "tabEmSeparacao")) << Falas();
    ASSERT_TRUE(Espera([&] { return Controle<QTableWidget>(sep, "grdEmSeparacao")->rowCount() == 1; })) << Falas();
    ASSERT_TRUE(VaiAte("grdEmSeparacao")) << Falas();
    // TfrmDinamico serves several dialogs, here and in the deliveries, so the type alone does not
    // tell which one opened; the title check does.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Finalizar separação");
        Tecla(Qt::Key_Space);   // the order's only line, picked
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("finalizar separação"));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(sep)) << Falas();
    EXPECT_EQ(fases(), "AS ES AR");
    // The mark on the item comes from the Space in the dialog, and the new phase in the chain from
    // its confirmation.
    EXPECT_EQ(ValorSQL("Select Separado From PedidosItens Where CodPed = ?", {codPed}).toString(), "S");
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([] { return frmSeparacaoPV == nullptr; })) << Falas();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- Delivery: a run for the morning, the order on it, out with the delivery man, back with the
    // kilometres.
    Passo("entrega");
    auto* ent = Abre<TfrmEntregas>("mamOrdemEntrega");
    ASSERT_NE(ent, nullptr) << Falas();
    // The order has reached the deliveries through the end of its picking; the grid holds it
    // alone.
    ASSERT_EQ(Controle<QTableWidget>(ent, "grdPedidos")->rowCount(), 1);
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Incluir rota");
        Digita("manhã");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("incluir rota"));
    ASSERT_TRUE(AcionaPorTab(Controle<QPushButton>(ent, "btnIncluirRota"))) << Falas();
    ASSERT_TRUE(Livre(ent)) << Falas();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Rota incluída com sucesso!"});
    // The run has just been made, so the highest code is its own. The later checks on status and
    // kilometres use it.
    const int rota = ValorSQL("Select Max(CodOrdemEntr) From OrdemEntrega").toInt();
    EXPECT_EQ(ValorSQL("Select Observacao From OrdemEntrega Where CodOrdemEntr = ?", {rota}).toString(), "MANHÃ");
    // The stop's address comes filled from the customer's registry, so the dialog is confirmed
    // without typing.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Incluir item na rota");
        EXPECT_EQ(Texto(d, "edtEndereco"), "RUA DAS FLORES");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("parada"));
    ASSERT_TRUE(AcionaPorTab(Controle<QPushButton>(ent, "btnIncluirPV"))) << Falas();
    ASSERT_TRUE(Livre(ent)) << Falas();
    EXPECT_EQ(fases(), "AS ES AR IR");
    // Code 1 is the delivery man registered in the morning, and his name showing after Return
    // proves that the code was found.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Agendar rota");
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Texto(d, "dbleNomeEntr"), "JOSÉ CARLOS");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("agendar"));
    ASSERT_TRUE(AcionaPorTab(Controle<QPushButton>(ent, "btnIniciarEntrega"))) << Falas();
    ASSERT_TRUE(Livre(ent)) << Falas();
    EXPECT_EQ(fases(), "AS ES AR IR EE");
    // Position 1, because the messages are not cleared inside this step: position 0 is still the
    // one about the run being added.
    EXPECT_EQ(dialogos.Textos().value(1), "Rota agendada com sucesso!");
    EXPECT_EQ(ValorSQL("Select Status || '|' || CodEntr From OrdemEntrega Where CodOrdemEntr = ?", {rota}).toString(), "R|1");
    ASSERT_TRUE(VaiAte("grdPedidos")) << Falas();
    ASSERT_TRUE(Pagina(Controle<QTabWidget>(ent, "pgcEntregas"), "tabEmEntrega")) << Falas();
    ASSERT_TRUE(Espera([&] { return Controle<QTableWidget>(ent, "grdRotasR")->rowCount() == 1; })) << Falas();
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        // The space at the end belongs to the title as the window has it; the comparison fails
        // without it.
        EXPECT_EQ(d->windowTitle(), "Finalizar entrega ");
        if (!VaiAte("edtKmSaida")) return d->reject();
        Digita("15000");
        Tecla(Qt::Key_Return);
        // 15042 - 15000 gives the 42 kilometres that the delivery report has to print. The row
        // keeps the arrival reading itself, 15042.
        Digita("15042");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("finalizar entrega"));
    ASSERT_TRUE(AcionaPorTab(Controle<QPushButton>(ent, "btnFinalizarEntrega"))) << Falas();
    ASSERT_TRUE(Livre(ent)) << Falas();
    EXPECT_EQ(fases(), "AS ES AR IR EE FN");
    EXPECT_EQ(ValorSQL("Select Status || '|' || Cast(KmChegada As Integer) From OrdemEntrega Where CodOrdemEntr = ?", {rota}).toString(), "F|15042");
    // CodFluxo in the order points to its current phase, so this reads how the last phase ended
    // without searching the whole history.
    EXPECT_EQ(ValorSQL("Select Finalizacao From PedidosFluxo Where CodFluxo = (Select CodFluxo From Pedidos Where CodPed = ?)", {codPed}).toString(),
              "ENTREGUE");
    ent->close();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- The cashier: a shift opened, the order's down payment received with 150,00 in cash and
    // 6,29 of change, the shift closed.
    Passo("caixa");
    auto* cx = Abre<TfrmTerminalCaixa>("mamTR");
    ASSERT_NE(cx, nullptr) << Falas();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F3);
    // The open shift is an optional value: it is filled when F3 has been confirmed and empty again
    // after the closing, and both waits look at it. It is read on the next line, once it is known
    // to be there.
    ASSERT_TRUE(Espera([&] { return cx->TerminalAtual().has_value(); })) << Falas();
    const int tr = cx->TerminalAtual()->CodTR;
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << Falas();
    // Customer, document and instalment number together find what is to be received. Instalment 1
    // is the one due today, and its 143,71 comes up without being typed.
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << Falas();
    Digita(docReceber);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest")) << Falas();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << Falas();
    EXPECT_EQ(Texto(cx, "mseValor"), "143,71");
    ASSERT_TRUE(Preenche("ed1CodFinal", "100")) << Falas();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1VF")) << Falas();
    Digita("150");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed8CodFinal")) << Falas();
    // 150,00 - 143,71 = 6,29. The difference is what must go back to the customer before the
    // receipt can balance.
    EXPECT_EQ(Texto(cx, "mseDiferenca"), "6,29");
    // The change goes out in the same payment form, cash, in the field set apart for it. With 6,29
    // entered nothing is left over and the label changes to "Fechado".
    Digita("100");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed8VF")) << Falas();
    Digita("6,29");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(cx, "lblDiferenca"), "Fechado");
    SalvaTela(cx, "diainteiro/caixa.png");
    dialogos.Respostas = {true, true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() >= 1; })) << Falas();
    // The instalment is paid by its own value, not by the 150,00 handed over.
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = ? And NPrest = 1", {docReceber}).toDouble(), 143.71);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return !cx->TerminalAtual().has_value(); })) << Falas();
    // The shift's row is marked closed. Its code, kept in `tr`, is looked for later in the daily
    // movement report.
    EXPECT_EQ(ValorSQL("Select Fechado From TerRec Where CodTR = ?", {tr}).toString(), "S");
    cx->close();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- The receivables register: the second instalment settled into the cash box.
    Passo("baixa a receber");
    auto* cr = Abre<TfrmContasReceber>("mamCtReceb");
    ASSERT_NE(cr, nullptr) << Falas();
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli")) << Falas();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << Falas();
    Digita(docReceber);
    Tecla(Qt::Key_Return);
    // Both instalments must be loaded before the grid is used, since the step works on the second
    // one.
    ASSERT_TRUE(Espera([&] { return cr->cdsDetalhe->Linhas() == 2; })) << Falas();
    roteiro.Quando<TfrmBaixaFinanceiro>([](TfrmBaixaFinanceiro*) {
        // Code 0 is the cash box; the ledger query in the payables step reads its entries by that
        // same code.
        if (!Preenche("edtCodUC", "0")) return;
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("baixa a receber"));
    ASSERT_TRUE(VaiAte("dbgDetalhe")) << Falas();
    // The grid starts on the first instalment, which the cashier has already received; Down moves
    // to the second. The payables step needs no such key, as its document has a single line.
    Tecla(Qt::Key_Down);
    ASSERT_TRUE(VaiAte("btnBaixar")) << Falas();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Livre(cr)) << Falas();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = ? And NPrest = 2", {docReceber}).toDouble(), 143.71);
    cr->close();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- The payables register: the first invoice's payable settled from the cash box, under the
    // account its closing gave it.
    Passo("baixa a pagar");
    auto* cpag = Abre<TfrmContasPagar>("mamCtPagar");
    ASSERT_NE(cpag, nullptr) << Falas();
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodFor")) << Falas();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << Falas();
    Digita("1001");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return cpag->cdsDetalhe->Linhas() == 1; })) << Falas();
    // Read inside the dialog before anything is typed there, so it is what the program proposed;
    // it is checked after the dialog has closed.
    QString contaProposta;
    roteiro.Quando<TfrmBaixaFinanceiro>([&](TfrmBaixaFinanceiro* d) {
        contaProposta = Texto(d, "dbleConta");
        if (!Preenche("edtCodUC", "0")) return;
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("baixa a pagar"));
    ASSERT_TRUE(VaiAte("dbgDetalhe")) << Falas();
    ASSERT_TRUE(VaiAte("btnBaixar")) << Falas();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Livre(cpag)) << Falas();
    EXPECT_EQ(contaProposta, "COMPRAS DE MERCADORIAS");
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItPag Where CodFor = 1 And Documento = '1001'").toDouble(), 600);
    // The cash box's ledger of the day: the shift's closing and the receivable under the sales account,
    // the payable under the purchases account, and the running balance.
    EXPECT_EQ(ValorSQL("Select List(CodConta || ':' || Cast(Valor As Numeric(15,2)) || ':' || Cast(Saldo As Numeric(15,2)), ' ') From "
                       "(Select * From LancUC Where CodUC = 0 Order By CodLanc)").toString(),
              "1:143.71:143.71 1:143.71:287.42 2:-600.00:-312.58");
    cpag->close();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- The order's NF-e records for the fiscal program: the order window, the order by its number,
    // "Exportar &NFe", the invoice confirmed as proposed.
    Passo("exportar NF-e");
    auto* pv = Abre<TfrmPV>("mamPedidos");
    ASSERT_NE(pv, nullptr) << Falas();
    ASSERT_TRUE(Preenche("dbleCodPed", QString::number(codPed))) << Falas();
    Tecla(Qt::Key_Return);
    // The number has to match as well as the loaded mark, so an order shown earlier could not
    // satisfy the wait.
    ASSERT_TRUE(Espera([&] { return pv->Carregado && pv->Pedido.CodPed == codPed; })) << Falas();
    EXPECT_EQ(Texto(pv, "lblTotValorLiquido"), liquido);
    // The line as the terminal showed it: the net unit price 95,81 of 287,42 for three.
    {
        auto* g = Controle<QTableWidget>(pv, "grdProdutos");
        QStringList linha;
        // Each column is joined to its heading, so a difference names the column. A cell without
        // an item counts as empty, which is why the expected text has bare "Ref.Interna=" and
        // "Local=".
        for (int c = 0; c < g->columnCount(); ++c) linha << g->horizontalHeaderItem(c)->text() + "=" + (g->item(0, c) ? g->item(0, c)->text() : "");
        EXPECT_EQ(linha.join("|"), "Ref.Interna=|Cod.Fabr.=BB1234|Descrição Produto=PASTILHA DE FREIO|Fabricante=BOSCH|Pre Bruto=99,28|Desc=3,50|"
                                   "Preço Liq.=95,81|Qtde.=3,00|Total=287,42|Desc.Geral=0,00|Local=");
    }
    SalvaTela(pv, "diainteiro/pedido.png");
    QString totalNota;
    roteiro.Quando<TfrmExportaNFe>([&](TfrmExportaNFe* d) {
        totalNota = Texto(d, "edtTotalNota");
        SalvaTela(d, "diainteiro/exporta_nfe.png");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("nota fiscal eletrônica"));
    // The export asks for the number of the last invoice issued. Zero, typed over what the field
    // holds, makes the next one 1, as the question and the final message both say.
    roteiro.Quando<QInputDialog>([](QInputDialog*) {
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Digita("0");
        Tecla(Qt::Key_Return);
    }, QStringLiteral("última nota"));
    dialogos.Respostas = {true};
    ASSERT_TRUE(Reativa(pv));
    Tecla(Qt::Key_N, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !QApplication::activeModalWidget(); })) << Falas();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Nota 1 gerada com sucesso!"});
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Nº da próxima nota a ser emitida: 1.\rConfirma?"});
    // The invoice's proposed total has to equal, as text, the net value the terminal showed.
    EXPECT_EQ(totalNota, liquido);
    EXPECT_EQ(Texto(pv, "edtExportado"), "NOTA FISCAL Nº 1");
    // What the fiscal program reads, to the cent as the screen and the receivable have it: the items'
    // gross, the discount and the total; the line under 5102; the instalments as the receivable's.
    EXPECT_EQ(Linhas("Select NumNF, CodCli, TotalItens, Desconto, TotalNota, CodNat From NFVenda"), "1|1|297.84|10.42|287.42|null");
    // The line keeps the gross price, 99.28, and the gross total, with the discount in its own
    // column; the net unit price of 95,81 does not appear.
    EXPECT_EQ(Linhas("Select Item, CodPro, Qtd, PreVenda, Desconto, TotalItem, CodNat, CodPed From NFVendaItens"),
              QStringLiteral("1|1|3|99.28|10.42|297.84|5102|%1").arg(codPed));
    // Two queries are compared with each other instead of with fixed text, so the instalments
    // agree in number, date and value whatever the day is. The cast to Date removes a time of day
    // that would make the texts differ.
    EXPECT_EQ(Linhas("Select NParc, Cast(DataVenc As Date), Valor From NFVendaParcelas Order By NParc"),
              Linhas("Select NPrest, DataVenc, ValPrest From CtItRec Where Documento = ? Order By NPrest", {docReceber}));
    EXPECT_EQ(ValorSQL("Select CodNF From Pedidos Where CodPed = ?", {codPed}).toInt(), 1);
    pv->close();
    dialogos.Perguntas.clear();
    dialogos.Mensagens.clear();

    // ---- Seven reports of the day, each from its menu entry, "&Imprimir" into the preview, Esc.
    Passo("relatórios");
    const QString hoje = QDate::currentDate().toString("ddMMyyyy");
    // The fragments repeat figures from the steps above. Stock movement goes 0 + 10, 10 + 5, 15 -
    // 3. Payables total 310,00, because the 600,00 has been paid. The daily movement shows 143,71,
    // what the shift took. The cash flow runs to 31 days ahead so that the payable due in 28 falls
    // inside; with both receivables paid it ends at -310,00. That report alone names a button in
    // `antes`, and null there means print at once.
    const struct {
        const char* entrada;
        const char* janela;
        std::vector<std::pair<const char*, QString>> campos;   // typed before printing, in Tab order
        QStringList trechos;                                   // on the first page, spacing aside
        const char* antes = nullptr;                           // a button pressed before printing
    } relatorios[] = {
        {"mamRelExtratoVendas", "TfrmRelExtratoVendas", {{"mskDataIni", hoje}, {"mskDataFim", hoje}},
         {"RELATORIO DE EXTRATO DE VENDAS", QString::number(codPed).leftJustified(8) + "OFICINA DO ZÉ", "297,84    0,00      10,42(3,50%)       287,42",
          "DINHEIRO                             287,42"}},
        {"mamMovEst", "TfrmRelMovEstoque", {{"mseDataIni", hoje}, {"mseDataFin", hoje}, {"dbleCodPro", "1"}},
         {"RELATORIO DE MOVIMENTACAO DE ESTOQUE", "ENTRADA:FOR AUTOPE-NF 1001-1           0,00    10,00    10,00  ADMIN",
          "ENTRADA:FOR AUTOPE-NF 2002-1          10,00     5,00    15,00  ADMIN",
          QStringLiteral("VENDA PV %1 ").arg(codPed), "15,00    -3,00    12,00  ADMIN"}},
        {"mamRelResEntrada", "TfrmRelResEntrada", {{"mseCodFor", "1"}},
         {"RELATORIO RESUMO DE ENTRADA DE NF", QStringLiteral("Nota Fiscal: 1001  Ped.Compra: %1").arg(pedCompra),
          "0,00    10,00    60,00   60,00         60,13  60,13     96,08     96,08", "Nota Fiscal: 2002",
          "10,00     5,00    60,00   62,00         60,13  60,13     96,08     99,28"}},
        {"mamRelCtPagar", "TfrmRelCtPagamentos", {},
         {"RELATORIO DE CONTAS A PAGAR", "1-AUTOPEÇAS FICTÍCIA LTDA         2002      2002", "Total geral a pagar...:     310,00"}},
        {"mamRelMovDiaria", "TfrmRelMovDiaria", {{"mseDataIni", hoje}, {"mseDataFin", hoje}},
         {"MOVIMENTAÇÃO DIÁRIA", QStringLiteral("%1 - ADMIN - %2 - Fechado").arg(tr).arg(QDate::currentDate().toString("dd/MM/yyyy")),
          "DINHEIRO                        143,71"}},
        {"mamFluxoCaixa", "TfrmRelFluxoCaixa", {{"mseDataIni", hoje}, {"mseDataFin", QDate::currentDate().addDays(31).toString("ddMMyyyy")}},
         {"RELATÓRIO DE FLUXO DE CAIXA", QDate::currentDate().addDays(28).toString("dd/MM/yyyy") + "           0,00         310,00",
          "TOTAL GERAL : -310,00"},
         "bitCarregar"},
        {"mamRelEntregas", "TfrmRelEntrega", {{"mseDataIni", hoje}, {"mseDataFim", hoje}},
         {"Relatório de entregas", "ENTREGADOR: JOSÉ CARLOS", QStringLiteral("PV%1").arg(codPed).leftJustified(10) + "OFICINA DO ZÉ",
          "Qtd. entregue: 1         Vlr. entregue: 287,42", "Km percorridos: 42,00"}},
    };
    for (const auto& r : relatorios) {
        // Adds the menu entry's name to any failure inside the loop; the same checks serve seven
        // reports and would otherwise not tell which one failed.
        SCOPED_TRACE(r.entrada);
        QWidget* f = AbreRegistro(r.entrada, r.janela);
        ASSERT_NE(f, nullptr) << Falas();
        for (const auto& [campo, texto] : r.campos) {
            ASSERT_TRUE(VaiAte(QLatin1String(campo))) << Falas();
            Digita(texto);
        }
        if (r.antes) {
            ASSERT_TRUE(AcionaPorTecla(Controle<QAbstractButton>(f, r.antes))) << Falas();
        }
        // Declared inside the loop so that each report begins with an empty page and cannot pass
        // on the text of the one before.
        QString pagina;
        // The viewer installed in SetUp shows the print job. Its first page has to be read before
        // Escape, as the window closes with that key.
        roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            pagina = v->Documento()->TextoPagina(0);
            SalvaTela(v, QStringLiteral("diainteiro/%1.png").arg(QLatin1String(r.entrada)));
            Tecla(Qt::Key_Escape);
        }, QStringLiteral("prévia"));
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !QApplication::activeModalWidget(); })) << Falas();
        // The figures in their order; the columns' widths are the layouts' own tests' business.
        for (const QString& t : r.trechos) EXPECT_TRUE(pagina.simplified().contains(t.simplified())) << t.toStdString() << "\n" << pagina.toStdString();
        EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas();
        ASSERT_TRUE(Reativa(f));
        Tecla(Qt::Key_Escape);
        ASSERT_TRUE(Espera([&] { return !f->isVisible(); })) << Falas();
        dialogos.Perguntas.clear();
        dialogos.Mensagens.clear();
    }

    // ---- The end of the day: "&Sair". No backup has been made yet today, so the program offers one;
    // once it is made the program's run ends, as main() sees it when its event loop returns.
    Passo("saída");
    ASSERT_TRUE(Reativa(menu.get()));
    // The yes is for the offer of a backup, and is set before the key because the question may
    // come while it is handled.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_S, Qt::AltModifier);
    // The run the program's main() holds: it returns once the program ends it (a limit of our own
    // fails the step instead of waiting for ever).
    QTimer limite;
    limite.setSingleShot(true);
    // Exit code 1 differs from the 0 that the check on exec() expects, so a program that does not
    // end by itself is reported as a failure.
    QObject::connect(&limite, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    limite.start(kLimiteEsperaMs);
    EXPECT_EQ(QCoreApplication::exec(), 0) << Falas();
    EXPECT_FALSE(menu->isVisible());
    // Either nothing was asked or just the backup question was; any other question fails. Whether
    // the copy was really made is settled by the file check at the end.
    EXPECT_TRUE(dialogos.Perguntas.isEmpty() || dialogos.Perguntas == QStringList{"Backup desatualizado! Deseja fazer agora?"}) << Falas();
    EXPECT_TRUE(dialogos.Mensagens.empty()) << Falas();
    // The day's backup, copied into the program folder under the database's entry and this computer.
    const QStringList copias = QDir(orv::PastaPrograma()).entryList({QStringLiteral("LOJA-*.FBK")}, QDir::Files);
    // The LOJA in the name is the alias written in SetUp. Exactly one copy is expected: none means
    // that the backup was not brought over, and two that it was made twice.
    ASSERT_EQ(copias.size(), 1) << Falas();
    // A size above 100000 bytes tells a real backup from an empty or cut-off file, without tying
    // the test to an exact size.
    EXPECT_GT(QFileInfo(QDir(orv::PastaPrograma()).filePath(copias[0])).size(), 100000);
}
