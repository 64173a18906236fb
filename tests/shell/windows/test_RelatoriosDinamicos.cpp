/*
 * Drives the SQL reports stored in the table relatorios through the main window: the menu built
 * from them, the window that runs one, and the window that maintains and imports them. A test
 * empties the table, fills it, has MontaMenuRelDinamicos build the menu and opens an entry by
 * keys; the window then stands in frmRelatorio or frmGerenciarGRD. A modal dialog blocks the click
 * that opens it, so QuandoModal must be armed before that click. Messages are read back from
 * dialogos, which keeps them until cleared, and the paths of exported files from abertos.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untExibirColunas.h"
#include "foundation/windows/untGerenciarGRD.h"
#include "foundation/windows/untParametros.h"
#include "foundation/windows/untRelatorio.h"
#include "shell/windows/MenuPrincipal.h"
#include "shell/windows/untMenu.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

using namespace orv;

namespace {

// Runs `acao` on the next modal window as soon as it shows (the caller then opens it).
void QuandoModal(std::function<void(QWidget*)> acao) {
    // The timer has no parent and keeps polling every 10 ms inside the dialog's own event loop,
    // while the caller's click is still waiting to return. If no modal window shows, it stays
    // armed and takes the next one that does.
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, acao] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            // Stopped before the action runs, because the action's key presses and waits can
            // process events, and another tick would run it twice. The timer is inside its own
            // signal here, so it is left to deleteLater.
            t->stop();
            t->deleteLater();
            acao(w);
            // A step that left its dialog open would block the whole run: fail and close it.
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) {
                ADD_FAILURE() << "a janela " << d->windowTitle().toStdString() << " ficou aberta";
                // Rejecting ends the dialog's loop, so the blocked click returns and the test goes
                // on with the failure recorded.
                d->reject();
            }
        }
    });
    t->start();
}

// The focused widget is looked up again for every character, so the rest of the text follows the
// focus if a key moves it. Some widget must hold the focus before the call.
void Digita(const QString& texto) {
    for (QChar c : texto) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}
void Tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

// The dynamic reports through the real main window, logged in as ADMIN: entries run from the
// keyboard.
class RelatoriosDinamicosDb : public orvteste::JanelaPrincipalDb {
protected:
    QString UsuarioDoTeste() const override { return QStringLiteral("ADMIN"); }
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        // Replaces the step that opens an exported file: the path is only noted, so no outside
        // program starts and a test can wait for the path to appear.
        TfrmRelatorio::AbreArquivoExportado() = [this](const QString& a) { abertos << a; };
    }
    void TearDown() override {
        // The report windows go before the base class takes down what they were opened on.
        // Deleting a null pointer does nothing, so a test that opened neither window needs no
        // check.
        delete frmRelatorio;
        delete frmGerenciarGRD;
        JanelaPrincipalDb::TearDown();
    }
    // The entry run as a person does: Alt+R, down to the entry through its submenus, Enter.
    void PeloMenu(const QString& entrada) { ASSERT_TRUE(AbrePorTeclas(entrada)) << "fora do alcance do teclado: " << entrada.toStdString(); }
    // The ASSERT in the overload above leaves only that helper, not the test, so the tests check
    // the window pointer themselves after calling it.
    void PeloMenu(int idRel) { PeloMenu(QString("menRelDinamico%1").arg(idRel)); }
    QMenu* Relatorios() { return menu->menuBar()->findChild<QMenu*>("memRelDinamicos"); }
    // "Categoria:Relatório(+ enabled, - disabled)" of the built menu.
    QStringList Itens() {
        // Top-level actions without a submenu, such as menGerenciarRelDinamico, are skipped. The
        // order is that of the menu, so comparing the list checks the sorting too: an enabled
        // Zerados under Estoque reads "Estoque:Zerados+".
        QStringList r;
        for (QAction* c : Relatorios()->actions()) {
            if (!c->menu()) continue;
            for (QAction* a : c->menu()->actions()) r << c->text() + ":" + a->text() + (a->isEnabled() ? "+" : "-");
        }
        return r;
    }
    QAction* Item(int idRel) { return Relatorios()->findChild<QAction*>(QString("menRelDinamico%1").arg(idRel)); }
    void Relatorio(int id, const QString& desc, const QString& cat, const QString& sql, bool libera, const QString& inativo = "N") {
        // Writes only to the database. The menu does not show the report until it is built again,
        // so the tests insert first and call MontaMenuRelDinamicos after. The right is a separate
        // row in acessord, and without it the entry is expected to be listed but disabled.
        ExecutaSQL("insert into relatorios (IdRel, DescRelatorio, Categoria, Sentenca, Inativo) values (?, ?, ?, ?, ?)",
                   {id, desc, cat, sql, inativo});
        if (libera) ExecutaSQL("insert into acessord (usuario, idrel) values ('ADMIN', ?)", {id});
    }
    template <class T>
    T* C(QWidget* w, const char* nome) {
        // ASSERT_ macros need a void function, so a missing child is reported by its name through
        // EXPECT_NE and null goes back to the caller.
        T* c = w->findChild<T*>(nome);
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QStringList abertos;
};

}  // namespace

TEST_F(RelatoriosDinamicosDb, MenuPorCategoriaComDireitosEUmaJanelaPorVez) {
    ExecutaSQL("delete from relatorios");
    // The four rows cross the inactive flag with the right. Zerados is active and granted:
    // enabled. Antigo is inactive without a right: listed, disabled. Oculto is inactive but
    // granted: absent, and its category Arquivo with it. Caixa is active without a right:
    // disabled.
    Relatorio(1, "Zerados", "Estoque", "select 1 from rdb$database", true);
    Relatorio(2, "Antigo", "Estoque", "select 2 from rdb$database", false, "S");
    Relatorio(3, "Oculto", "Arquivo", "select 3 from rdb$database", true, "S");
    Relatorio(4, "Caixa", "Financeiro", "select 4 from rdb$database", false);
    AbreJanelaRegistrada("MontaMenuRelDinamicos");
    // The entry that manages the reports stands first, outside the category submenus, which is why
    // Itens() does not return it.
    EXPECT_EQ(Relatorios()->actions().first()->objectName(), "menGerenciarRelDinamico");
    EXPECT_EQ(Itens(), QStringList({"Estoque:Antigo-", "Estoque:Zerados+", "Financeiro:Caixa-"}));

    // Saving the logged user's rights elsewhere reloads the reports' rights too.
    ExecutaSQL("insert into acessord (usuario, idrel) values ('ADMIN', 4)");
    // The menu is not built again here: reloading the rights alone must turn Caixa from "-" to "+"
    // and leave the other entries as they were.
    RecarregaPermissoes("ADMIN");
    EXPECT_EQ(Itens(), QStringList({"Estoque:Antigo-", "Estoque:Zerados+", "Financeiro:Caixa+"}));
    EXPECT_TRUE(menu->menuBar()->findChild<QAction*>("menGerenciarRelDinamico")->isEnabled());

    PeloMenu(1);
    ASSERT_NE(frmRelatorio, nullptr);
    EXPECT_TRUE(frmRelatorio->isVisible());
    EXPECT_EQ(frmRelatorio->windowTitle(), "GRD - Zerados");
    EXPECT_TRUE(menu->TitulosJanelas().contains("GRD - Zerados"));
    TfrmRelatorio* primeiro = frmRelatorio;
    // Caixa could be chosen only because its right was granted above. With Zerados still open, the
    // same window must stay in frmRelatorio and a message must point to the "Janelas" menu.
    PeloMenu(4);
    EXPECT_EQ(frmRelatorio, primeiro);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Relatório dinâmico já esta aberto! Acesse o menu janelas."});

    // Its entry in "Janelas" brings it back.
    frmRelatorio->hide();
    // Alt+J has to reach the main window's menu bar, so that window must be the active one before
    // the key is sent.
    ASSERT_TRUE(orvteste::Reativa(menu.get()));
    orvteste::Tecla(Qt::Key_J, Qt::AltModifier);
    QMenu* janelas = orvteste::MenuAberto("Janelas");
    ASSERT_NE(janelas, nullptr);
    ASSERT_TRUE(orvteste::AtivaNoMenu(janelas, "GRD - Zerados"));
    QTest::keyClick(janelas, Qt::Key_Return);
    EXPECT_TRUE(frmRelatorio->isVisible());
    frmRelatorio->close();
    // The closed window is destroyed by a deferred delete, which would otherwise wait for a return
    // to the event loop. Sending it now lets the next lines see the pointer null and the title
    // gone from the menu.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmRelatorio, nullptr);
    EXPECT_FALSE(menu->TitulosJanelas().contains("GRD - Zerados"));
}

TEST_F(RelatoriosDinamicosDb, RelatorioComParametrosTotaisCuboEExportacao) {
    ExecutaSQL("delete from relatorios");
    // The report reads the table of reports itself, so the three rows inserted here are its data.
    // With Minimo = 2 it returns rows 2 and 3, with Valor 3,00 and 4,50. The literal '10:30' has a
    // colon that must not be taken for a parameter, and '=1+1' is a text that a spreadsheet would
    // run as a formula.
    Relatorio(1, "Lista", "Geral",
              "select IdRel, Categoria, cast(IdRel * 1.5 as double precision) Valor, '=1+1' Texto from Relatorios\n"
              "where IdRel >= :Minimo&i and DescRelatorio <> '10:30' order by IdRel",
              true);
    Relatorio(2, "Outro", "Geral", "select 2 from rdb$database", true);
    Relatorio(3, "Mais um", "Extra", "select 3 from rdb$database", true);
    AbreJanelaRegistrada("MontaMenuRelDinamicos");
    PeloMenu(1);
    ASSERT_NE(frmRelatorio, nullptr);
    TfrmRelatorio* f = frmRelatorio;
    f->activateWindow();

    // Cancel asks nothing more.
    QuandoModal([](QWidget* w) {
        ASSERT_NE(qobject_cast<TfrmParametros*>(w), nullptr);
        QTest::mouseClick(w->findChild<QPushButton*>("btnCancelar"), Qt::LeftButton);
    });
    // This click returns only after the parameters dialog has closed, so the checks below already
    // see the outcome of the cancel.
    QTest::mouseClick(C<QToolButton>(f, "btnCarregarPesquisa"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Pesquisa cancelada"});
    EXPECT_EQ(f->Dados()->rowCount(), 0);

    // A text in a whole-number editor cannot be typed; "2" then Enter runs it.
    QuandoModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Parâmetros");
        Digita("a2");
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), "2");
        Tecla(Qt::Key_Return);
    });
    QTest::mouseClick(C<QToolButton>(f, "btnCarregarPesquisa"), Qt::LeftButton);
    // The rows may arrive after the click has returned, so the test waits for them instead of
    // reading the count at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->Dados()->rowCount() == 2; }, 10000)) << "f->Dados()->rowCount()";
    // Only Minimo counts: the ":30" inside the quoted text did not become a second parameter.
    EXPECT_EQ(f->Parametros.size(), 1);
    EXPECT_EQ(f->Dados()->data(f->Dados()->index(0, 2)).toString(), "3,00");
    EXPECT_EQ(f->Totais.size(), 2) << "IDREL and VALOR are numeric";

    // Totals: mark both.
    QuandoModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Totalizadores");
        auto* todas = w->findChild<QCheckBox*>("ckbTodas");
        QTest::mouseClick(todas, Qt::LeftButton, {}, QPoint(8, todas->height() / 2));  // on the box
        EXPECT_TRUE(todas->isChecked());
        // The list holds only the numeric columns, so item 1 is VALOR, although it is column 2 of
        // the grid. It must have been marked by the "all" box alone.
        EXPECT_EQ(w->findChild<QListWidget*>("chlColunas")->item(1)->checkState(), Qt::Checked);
        QTest::mouseClick(w->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QToolButton>(f, "btnTotais"), Qt::LeftButton);
    auto* rodape = C<QTableWidget>(f, "grdRodape");
    EXPECT_TRUE(f->Totais[0].Marcada && f->Totais[1].Marcada);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(rodape->isVisible()); }, 10000)) << f->isVisible() << rodape->rowCount();
    // The footer cells line up with the grid's columns: 2 + 3 = 5 under IDREL, and 3,00 + 4,50 =
    // 7,50 under VALOR at index 2. The whole-number column shows no decimals.
    EXPECT_EQ(rodape->item(0, 0)->text(), "Total: 5");
    EXPECT_EQ(rodape->item(0, 2)->text(), "Total: 7,50");

    // Column choice: Cancel keeps the columns and the marks as left.
    QuandoModal([](QWidget* w) {
        EXPECT_NE(qobject_cast<TfrmExibirColunas*>(w), nullptr);
        // Item 1 is CATEGORIA. Unchecking it changes the mark in Colunas at once, while the grid
        // hides the column only after a confirm; the checks after each closing show the two apart.
        w->findChild<QListWidget*>("chlColunas")->item(1)->setCheckState(Qt::Unchecked);
        QTest::mouseClick(w->findChild<QPushButton*>("btnCancelar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QToolButton>(f, "btnColunas"), Qt::LeftButton);
    auto* grade = C<QTableView>(f, "cxgtRelatorio");
    EXPECT_FALSE(grade->isColumnHidden(1));
    EXPECT_FALSE(f->Colunas[1].Marcada);
    // Opened again, the dialog must show the mark left by the cancelled visit. Confirming without
    // touching anything is then enough to hide the column.
    QuandoModal([](QWidget* w) {
        EXPECT_EQ(w->findChild<QListWidget*>("chlColunas")->item(1)->checkState(), Qt::Unchecked);
        QTest::mouseClick(w->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QToolButton>(f, "btnColunas"), Qt::LeftButton);
    EXPECT_TRUE(grade->isColumnHidden(1));

    // Export of the grid: the shown columns, formulas defused.
    const QString csv = banco->Pasta() + "/grade.csv";
    QuandoModal([csv](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Exportar Dados");
        orvteste::EscolheArquivo(d, csv);
        // QFileDialog declares accept() protected while QDialog has it public, hence the cast. The
        // call is virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(C<QToolButton>(f, "btnExportar"), Qt::LeftButton);
    // The path reaches abertos through the hook set in SetUp, which marks the export as finished,
    // so the file is read only after this.
    ASSERT_TRUE(QTest::qWaitFor([&] { return abertos == QStringList{csv}; }, 10000)) << abertos.join(",").toStdString();
    QFile arq(csv);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    // mid(3) drops the three bytes of the UTF-8 mark at the start. CATEGORIA is missing because it
    // was hidden above, and the apostrophe before =1+1 makes a spreadsheet keep it as text.
    EXPECT_EQ(QString::fromUtf8(arq.readAll().mid(3)), "IDREL;VALOR;TEXTO\r\n2;3,00;'=1+1\r\n3;4,50;'=1+1\r\n");

    // The filter row keeps the rows that contain the text.
    auto* filtro = C<QLineEdit>(f, "edtFiltro");
    EXPECT_EQ(filtro->placeholderText(), "Clique aqui para definir um filtro");
    f->activateWindow();
    // A widget takes the keyboard focus only in the active window, so the activation is awaited
    // before the click on the filter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(f->isActiveWindow()); }, 10000));
    QTest::mouseClick(filtro, Qt::LeftButton);   // as its hint says
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == filtro; }, 10000));
    Digita("4,5");
    Tecla(Qt::Key_Return);
    // The filter compares the text as shown: "4,5" is found in "4,50" and not in "3,00", which
    // leaves the row of report 3. Filtro() is the filtered view of the rows in Dados().
    EXPECT_EQ(f->Filtro()->rowCount(), 1);
    // The footer adds up only the rows that pass the filter, so it falls from 7,50 to 4,50.
    EXPECT_EQ(rodape->item(0, 2)->text(), "Total: 4,50");
    f->resize(1366 - 40, 700);
    EXPECT_TRUE(orvteste::SalvaTela(f, "ferramentas-relatorio-grade.png")) << f->size().width() << "x" << f->size().height();
    filtro->clear();
    // Clearing the field brings both rows back with no Enter, and the pivot below is then built
    // from both.
    EXPECT_EQ(f->Filtro()->rowCount(), 2);

    // The pivot page: rows by category, the count of rows; exporting now writes the pivot.
    QTest::mouseClick(C<QToolButton>(f, "btnExibicao"), Qt::LeftButton);
    // One button switches between the two pages, and its text names the page it would go to next.
    // Totals belong to the grid, so their button must be hidden here.
    EXPECT_EQ(C<QStackedWidget>(f, "pgcExibicao")->currentWidget()->objectName(), "tbsCubo");
    EXPECT_EQ(C<QToolButton>(f, "btnExibicao")->text(), "Exibir Planilha");
    EXPECT_FALSE(C<QToolButton>(f, "btnTotais")->isVisible());
    auto* linhas = C<QComboBox>(f, "cbbCuboLinhas");
    linhas->setCurrentIndex(1);  // CATEGORIA
    f->MontaCubo();
    auto* cubo = C<QTableWidget>(f, "cxCubo");
    // Three rows for two categories: Extra with one report, Geral with one, and a last row with
    // the total of 2.
    ASSERT_EQ(cubo->rowCount(), 3);
    EXPECT_EQ(cubo->verticalHeaderItem(0)->text(), "Extra");
    EXPECT_EQ(cubo->item(1, 0)->text(), "1");
    EXPECT_EQ(cubo->item(2, 0)->text(), "2");
    orvteste::SalvaTela(f, QStringLiteral("ferramentas-relatorio-cubo.png"));
    const QString html = banco->Pasta() + "/cubo.html";
    // Exporta is called with the path, so no file dialog opens. It writes the page being shown:
    // the count appears as "1" in the table but as "1,00" in the HTML.
    ASSERT_TRUE(f->Exporta(html));
    QFile h(html);
    ASSERT_TRUE(h.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(h.readAll()).contains("<td>Geral</td><td align=\"right\">1,00</td>"));
}

TEST_F(RelatoriosDinamicosDb, RelatorioQueTentaEscreverMostraErroENadaMuda) {
    ExecutaSQL("delete from relatorios");
    // The right is granted, so the report can be opened and the refusal has to come from running
    // the sentence. That grant is also the row in acessord that the delete would remove.
    Relatorio(1, "Perigoso", "Geral", "delete from acessord", true);
    AbreJanelaRegistrada("MontaMenuRelDinamicos");
    PeloMenu(1);
    ASSERT_NE(frmRelatorio, nullptr);
    QTest::mouseClick(C<QToolButton>(frmRelatorio, "btnCarregarPesquisa"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Ocorreu um erro na pesquisa: \rSomente consultas (SELECT) podem ser executadas!"});
    // The one row left is the right inserted by Relatorio(); a count of 0 would mean that the
    // sentence had run.
    EXPECT_EQ(ValorSQL("select count(*) from acessord").toInt(), 1);
    EXPECT_TRUE(C<QLabel>(frmRelatorio, "lblVazio")->isVisible());
}

// A report whose reading fails past its first screen (row 5000 of 10000 divides by zero): as the
// clerk goes down the grid the error comes in the system's words and the count says the list is
// incomplete, never a short list shown as the whole result.
TEST_F(RelatoriosDinamicosDb, ErroDepoisDaPrimeiraPaginaDizQueAListaEstaIncompleta) {
    ExecutaSQL("delete from relatorios");
    // n counts from 1 to 100, and crossing it with itself numbers the rows from 1 to 10000. At a.i
    // = 50 and b.i = 100, Linha is 49 * 100 + 100 = 5000, so the divisor is 5000 - 5000 = 0.
    Relatorio(1, "Quebra no meio", "Geral",
              "with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n where i < 100) "
              "select (a.i - 1) * 100 + b.i Linha, 1 / (5000 - ((a.i - 1) * 100 + b.i)) Conta from n a cross join n b",
              true);
    AbreJanelaRegistrada("MontaMenuRelDinamicos");
    PeloMenu(1);
    ASSERT_NE(frmRelatorio, nullptr);
    QTest::mouseClick(C<QToolButton>(frmRelatorio, "btnCarregarPesquisa"), Qt::LeftButton);
    auto* grade = C<QTableView>(frmRelatorio, "cxgtRelatorio");
    ASSERT_TRUE(orvteste::Espera([&] { return grade->model()->rowCount() > 0; }));
    // The first rows came without error, so the count must not speak of an incomplete list yet.
    EXPECT_FALSE(C<QLabel>(frmRelatorio, "lblRegistros")->text().contains("incompleta"));
    grade->setFocus();
    // Ctrl+End goes to the last row loaded so far, which makes the grid fetch more. It is pressed
    // again on each poll until the reading reaches the failing row and a message comes.
    ASSERT_TRUE(orvteste::Espera([&] {
        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
        return !dialogos.Mensagens.empty();
    }));
    // Exactly one message: the repeated key presses must not report the same error again.
    ASSERT_EQ(dialogos.Textos().size(), 1);
    const QString m = dialogos.Textos()[0];
    EXPECT_TRUE(m.startsWith("A leitura do relatório foi interrompida!")) << m.toStdString();
    EXPECT_TRUE(m.endsWith("A lista mostra só os registros lidos até o erro.")) << m.toStdString();
    // The database's own wording of the error, which speaks of an arithmetic exception, must not
    // reach the user.
    EXPECT_FALSE(m.contains("arithmetic", Qt::CaseInsensitive)) << m.toStdString();
    EXPECT_TRUE(C<QLabel>(frmRelatorio, "lblRegistros")->text().endsWith("registro(s) - lista incompleta"))
        << C<QLabel>(frmRelatorio, "lblRegistros")->text().toStdString();
    EXPECT_LT(grade->model()->rowCount(), 5000);
}

TEST_F(RelatoriosDinamicosDb, GerenciarIncluiAlteraEImportaPeloMenu) {
    ExecutaSQL("delete from relatorios");
    AbreJanelaRegistrada("MontaMenuRelDinamicos");
    QAction* gerenciar = menu->menuBar()->findChild<QAction*>("menGerenciarRelDinamico");
    ASSERT_TRUE(gerenciar->isEnabled());
    PeloMenu("menGerenciarRelDinamico");
    ASSERT_NE(frmGerenciarGRD, nullptr);
    TfrmGerenciarGRD* g = frmGerenciarGRD;
    // The typing below goes to the focused widget, so the window must be active before the first
    // key.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(g->isActiveWindow()); }, 10000));
    EXPECT_EQ(g->windowTitle(), "Gerenciar Relatórios Dinâmicos");

    QTest::mouseClick(C<QToolButton>(g, "btnIncluir"), Qt::LeftButton);
    EXPECT_EQ(C<QLabel>(g, "lblStatus")->text(), "Inclusão");
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "dbleDescRelatorio");
    Digita("Vendas do dia");
    Tecla(Qt::Key_Return);
    auto* categoria = C<QComboBox>(g, "cbbCategoria");
    // Enter in the description moves the focus to the category. The wait keeps the next text from
    // being typed into the wrong field, and a failure names the widget that held the focus.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == categoria; }, 10000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() + std::string(" ") + QApplication::focusWidget()->objectName().toStdString() + " em " + QApplication::focusWidget()->window()->objectName().toStdString() : "nenhum");
    Digita("Vendas");
    // Tab from the category on to the sentence.
    for (int i = 0; i < 10 && QApplication::focusWidget() != C<QPlainTextEdit>(g, "mmSql"); ++i) Tecla(Qt::Key_Tab);
    // The loop gives up after ten Tabs, so arriving at the sentence is checked before typing into
    // it.
    ASSERT_EQ(QApplication::focusWidget(), C<QPlainTextEdit>(g, "mmSql"));
    Digita("select 1 as UM from rdb$database");
    QTest::mouseClick(C<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    // The table was emptied at the start, so the new report is expected to get code 1. Joining the
    // three fields checks them in one query, and "N" shows that a new report starts active.
    EXPECT_EQ(ValorSQL("select DescRelatorio || '/' || Categoria || '/' || Inativo from relatorios where IdRel = 1").toString(),
              "Vendas do dia/Vendas/N");
    EXPECT_EQ(Itens(), QStringList{"Vendas:Vendas do dia-"}) << "in the menu at once, not yet granted";
    EXPECT_EQ(C<QComboBox>(g, "cbbCategoria")->findText("Vendas"), 0);

    // Alterar: an unknown code clears the window.
    QTest::mouseClick(C<QToolButton>(g, "btnAlterar"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "mseIdRel");
    Digita("99");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Código não cadastrado!"});
    EXPECT_TRUE(C<QLineEdit>(g, "mseIdRel")->text().isEmpty());
    // A known code loads it; marking it inactive takes it out of the menu.
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(C<QPlainTextEdit>(g, "mmSql")->toPlainText(), "select 1 as UM from rdb$database");
    // Index 1 is the choice stored as "S", as the query after the confirm shows.
    C<QComboBox>(g, "cmbInativo")->setCurrentIndex(1);
    QTest::mouseClick(C<QPushButton>(g, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("select Inativo from relatorios where IdRel = 1").toString(), "S");
    EXPECT_TRUE(Itens().isEmpty());

    // Import through the menu: the existing report is asked about (No keeps it); the new one is added.
    const QString pacote = banco->Pasta() + "/pacote.rel";
    QFile f(pacote);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first block repeats the description of a stored report with another sentence, so that an
    // overwrite would show. The second has no [CATEGORIA] and is still expected in the menu under
    // Vendas, the category of the block before it.
    f.write("[RELATORIO]\r\nVendas do dia\r\n[CATEGORIA]\r\nVendas\r\n[SQL]\r\nselect 2 from rdb$database\r\n[FIM]\r\n"
            "[RELATORIO]\r\nEstoque baixo\r\n[SQL]\r\nselect 3 from rdb$database\r\n[FIM]\r\n");
    f.close();
    // The earlier "Código não cadastrado!" is dropped, so the wait below ends on the import's own
    // message. The single false answers the one question expected.
    dialogos.Mensagens.clear();
    dialogos.Respostas = {false};
    // Armed before the menu is used, because Enter on the import entry opens the file dialog and
    // blocks there.
    QuandoModal([pacote](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        orvteste::EscolheArquivo(d, pacote);
        static_cast<QDialog*>(d)->accept();
    });
    // "Importar Relatórios" from the window's "Operações" menu, by keys.
    ASSERT_TRUE(orvteste::Reativa(g));
    orvteste::Tecla(Qt::Key_O, Qt::AltModifier);
    QMenu* operacoes = orvteste::MenuAberto(QString::fromUtf8("Operações"));
    ASSERT_NE(operacoes, nullptr);
    ASSERT_TRUE(orvteste::AtivaNoMenu(operacoes, QString::fromUtf8("Importar Relatórios")));
    QTest::keyClick(operacoes, Qt::Key_Return);
    ASSERT_TRUE(orvteste::Espera([&] { return !dialogos.Textos().isEmpty(); }));
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Relatório \"Vendas do dia\" já existe.\nDeseja sobrescrever?"});
    EXPECT_EQ(dialogos.Textos(), QStringList{"Relatórios importados com sucesso!"});
    // Answered No, so the stored sentence stays "select 1" and the "select 2" of the package is
    // discarded.
    EXPECT_EQ(ValorSQL("select Sentenca from relatorios where IdRel = 1").toString(), "select 1 as UM from rdb$database");
    EXPECT_EQ(ValorSQL("select Sentenca from relatorios where DescRelatorio = 'Estoque baixo'").toString(),
              "select 3 from rdb$database");
    EXPECT_EQ(Itens(), QStringList({"Vendas:Estoque baixo-", "Vendas:Vendas do dia-"}));
    g->resize(640, 480);
    orvteste::SalvaTela(g, QStringLiteral("ferramentas-gerenciar-grd.png"));

    // A truncated package says so; what came before it stays.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening with WriteOnly emptied the file first. The block Cortado ends without [FIM] and must
    // not be stored, while the complete block Novo before it must be. The lines end in LF here and
    // in CRLF in the package above.
    f.write("[RELATORIO]\nNovo\n[CATEGORIA]\nX\n[SQL]\nselect 4 from rdb$database\n[FIM]\n[RELATORIO]\nCortado\n[SQL]\nselect");
    f.close();
    dialogos.Mensagens.clear();
    g->ImportaArquivo(pacote);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Ocorreram erros durante a importação dos relatórios!"});
    EXPECT_EQ(ValorSQL("select count(*) from relatorios where DescRelatorio = 'Novo'").toInt(), 1);
    EXPECT_EQ(ValorSQL("select count(*) from relatorios where DescRelatorio = 'Cortado'").toInt(), 0);
}
