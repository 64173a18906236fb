/*
 * Drives a list window over a five-row table through its own buttons and keys, then checks what
 * the window, its data and its statement hold afterwards. The fixture creates the table and the
 * list description, and each test adjusts the description before opening the window on it. A
 * dialog's steps are queued before the click that opens it, since the click does not return until
 * the dialog closes. The database, the recorded messages and the queued answers to questions are
 * shared through the fixture, so the exact message lists compared in a test count everything shown
 * since it began.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/windows/untCalcular.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untExibir.h"
#include "foundation/windows/untFullScreen.h"
#include "foundation/windows/untLista.h"
#include "foundation/windows/untLocalizar.h"
#include "foundation/windows/untOrdenar.h"
#include "foundation/windows/untSelecionar.h"
#include "support/BancoTeste.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace orv;

namespace {

// Holds the table, the list description and the window for one test. The window is built on the
// description, so a test changes SQL, labels and formats before calling Abre.
class ListaJanelaDb : public orvteste::BancoTesteDb {
protected:
    // The base set-up runs first because the statements below need its open database.
    void SetUp() override {
        BancoTesteDb::SetUp();
        ExecutaSQL("CREATE TABLE LISTATESTE (CODCLI INTEGER NOT NULL, NOMECLI VARCHAR(40), LIMITE DOUBLE PRECISION, "
                   "GRUPO VARCHAR(5), CONSTRAINT PK_LISTATESTE PRIMARY KEY (CODCLI))");
        // The rows cover the cases the tests lean on: SILVEIRA in capitals beside Silva, Souza
        // without a limit, a limit above a thousand for the grouping dot, and a negative one. Row
        // index is code minus one while the order is by CODCLI.
        const QVariantList linhas[] = {{1, "Silva", 10.0, "A"}, {2, "SILVEIRA", 20.0, "B"}, {3, "Souza", QVariant(), "A"},
                                       {4, "Almeida", 1234.5, "B"}, {5, "Barros", -3.0, "A"}};
        for (const auto& l : linhas) ExecutaSQL("INSERT INTO LISTATESTE VALUES (?, ?, ?, ?)", l);
        lista = new TDBZList;
        lista->SQL = {"Select CODCLI, NOMECLI, LIMITE, GRUPO", "from LISTATESTE", "Order by CODCLI"};
        lista->setCaption("Clientes");
        // Three labels for four columns: GRUPO has none, which the opening test relies on.
        lista->DisplayLabels = {"Código", "Nome", "Limite"};
        lista->DisplayFormats = {"", "", "###,###,##0.00"};
        lista->WindowMaximized = false;
    }
    void TearDown() override {
        // The window goes before the list it was constructed with, and both go before the base
        // closes the database. Deleting a null window is harmless, so tests that never call Abre
        // need nothing special.
        delete janela;
        delete lista;
        BancoTesteDb::TearDown();
    }
    // Shows the window without a modal loop, so the test goes on beside it. Pending events are
    // handled first so that the layout and the first paint are done before anything is clicked.
    // The fixture keeps the pointer and deletes the window in TearDown.
    TfrmLista* Abre() {
        janela = new TfrmLista(lista);
        janela->show();
        QCoreApplication::processEvents();
        return janela;
    }
    // A click on the list's tool button; `passos` run in the dialog it opens once that is up, and a
    // dialog they leave open is closed, so that a failing step ends the test instead of hanging it.
    template <class T>
    void PeloBotao(const char* botao, std::function<void(T*)> passos) {
        // The script must exist before the click: the dialog runs its own event loop inside
        // mouseClick, and only steps already queued can act in it.
        orvteste::TRoteiro r;
        r.Quando<T>([passos](T* d) {
            // The steps may close the dialog and it may be destroyed with that; the guarded
            // pointer turns null then, so the check after them does not touch a dead object.
            QPointer<T> aberto(d);
            passos(d);
            if (aberto && aberto->isVisible()) static_cast<QDialog*>(aberto.data())->done(QDialog::Rejected);
        });
        // A failed ASSERT returns from this helper only, not from the test that called it; the
        // test's later lines still run.
        auto* b = janela->findChild<QToolButton*>(botao);
        ASSERT_NE(b, nullptr) << botao;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
        // Steps still pending here mean the expected dialog never came up, which would otherwise
        // pass unnoticed because none of the checks inside them ran.
        EXPECT_TRUE(r.Concluido()) << r.Pendentes().toStdString();
    }
    // Static, so that steps can call it without capturing the fixture. It insists on a visible,
    // enabled button because a click sent to a disabled one does nothing and the test would fail
    // later, far from the cause.
    static void Clica(QWidget* d, const char* botao) {
        auto* b = d->findChild<QPushButton*>(botao);
        ASSERT_NE(b, nullptr) << botao;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void ClicaLinha(QListWidget* l, int linha) {
        ASSERT_LT(linha, l->count());
        // The items are painted on the viewport and visualItemRect gives viewport coordinates, so
        // the click is sent there and not to the list widget itself.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(linha)).center());
        ASSERT_EQ(l->currentRow(), linha);
    }
    // Reads column 0 of the rows the window shows at the moment, in their order, so a filter in
    // force shortens the result. It only makes sense for statements whose first column is CODCLI.
    QList<int> Codigos() {
        QList<int> r;
        for (int i = 0; i < janela->Dados()->rowCount(); ++i) r << janela->Dados()->Valor(i, 0).toInt();
        return r;
    }
    TDBZList* lista;
    // Null until Abre. A test that deletes the window itself must set this back to null, or
    // TearDown would delete it twice.
    TfrmLista* janela = nullptr;
};

TEST_F(ListaJanelaDb, AbreComRotulosFormatosEContagem) {
    // Both sizes are below what the list accepts and are raised to its minimums: 300 becomes 431
    // and 100 becomes 260.
    lista->setWindowWidth(300);
    lista->setWindowHeight(100);
    EXPECT_EQ(lista->WindowWidth(), 431);
    EXPECT_EQ(lista->WindowHeight(), 260);
    Abre();
    const auto* d = janela->Dados();
    EXPECT_EQ(d->headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(d->headerData(3, Qt::Horizontal).toString(), "GRUPO") << "a missing label keeps the field's name";
    // Row 3 is Almeida: 1234.5 passed through the third format, ###,###,##0.00, comes out with the
    // dot for thousands and the comma for decimals.
    EXPECT_EQ(d->data(d->index(3, 2)).toString(), "1.234,50");
    EXPECT_EQ(janela->edNumReg()->text(), "5");
    EXPECT_EQ(janela->edSelecao()->text(), "Todos");
    EXPECT_EQ(janela->NomesCampos, QStringList({"CODCLI", "NOMECLI", "LIMITE", "GRUPO"}));
    // The current order is taken from the statement's Order by clause.
    EXPECT_EQ(janela->OrdemAtual, QStringList({"CODCLI"}));
    EXPECT_EQ(janela->windowTitle(), "Clientes");
    janela->resize(700, 300);
    orvteste::SalvaTela(janela, QStringLiteral("lista-janela.png"));
}

TEST_F(ListaJanelaDb, SemLinhasEErroDeAbertura) {
    int naoEncontrado = 0, abortos = 0, selecoes = 0;
    lista->SQL = {"Select CODCLI from LISTATESTE where CODCLI < 0"};
    lista->OnNotFound = [&](TDBZList*) { ++naoEncontrado; };
    Abre();
    EXPECT_EQ(naoEncontrado, 1);
    EXPECT_EQ(janela->edNumReg()->text(), "0");
    // The first window is done with; clearing the pointer also keeps TearDown from deleting it
    // again.
    delete janela;
    janela = nullptr;

    // The table has no NADA column, so the statement fails on opening. ExecutaLista then reports
    // it once as an error, calls OnAbort and not OnSelect, and returns Rejected.
    lista->SQL = {"Select NADA from LISTATESTE"};
    lista->OnAbort = [&](TDBZList*) { ++abortos; };
    lista->OnSelect = [&](TDBZList*) { ++selecoes; };
    EXPECT_EQ(lista->ExecutaLista(), QDialog::Rejected);
    EXPECT_EQ(abortos, 1);
    EXPECT_EQ(selecoes, 0);
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_EQ(dialogos.Mensagens[0].Tipo, TTipoMensagem::Erro);
    EXPECT_EQ(lista->SQL, QStringList({"Select NADA from LISTATESTE"}));
}

TEST_F(ListaJanelaDb, EscolhaPorEnterChamaOnSelectNaLinhaEscolhida) {
    QVariant escolhido;
    // OnSelect reads the value by field name while the data is still open on the chosen row; once
    // ExecutaLista has returned, the data is closed, as the last check shows.
    lista->OnSelect = [&](TDBZList* l) { escolhido = l->Valor("NOMECLI"); };
    orvteste::TRoteiro roteiro;
    roteiro.Quando<TfrmLista>([](TfrmLista* l) {
        // Row 2 is the third one, Souza. Making it current first matters because Enter chooses the
        // current row.
        l->DBGrid1()->setCurrentIndex(l->Dados()->index(2, 1));
        QTest::keyClick(l->DBGrid1(), Qt::Key_Return);
    });
    EXPECT_EQ(lista->ExecutaLista(), QDialog::Accepted);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(escolhido.toString(), "Souza");
    EXPECT_FALSE(lista->Dados()->Aberto());
}

TEST_F(ListaJanelaDb, OrdenarReescreveEVoltaAoFechar) {
    // Kept for the end: sorting rewrites the list's own SQL while the window is open, and closing
    // it must put this text back.
    const QStringList original = lista->SQL;
    Abre();
    PeloBotao<TfrmOrdenar>("sbOrdenar", [](TfrmOrdenar* o) {
        EXPECT_EQ(o->lbOrdenar()->count(), 1);  // the statement's own order: Código
        ClicaLinha(o->lbOrdenar(), 0);
        Clica(o, "btnRetira");
        EXPECT_EQ(o->lbOrdenar()->count(), 0);
        ASSERT_GE(o->lbCampos()->count(), 2);
        EXPECT_EQ(o->lbCampos()->item(o->lbCampos()->count() - 1)->text(), "Código");  // back at the end
        // With Código moved to the end of the available fields, Nome is the first, so NOMECLI
        // becomes the only sort field.
        ClicaLinha(o->lbCampos(), 0);  // Nome
        Clica(o, "btnAdiciona");
        Clica(o, "btnOk");
    });
    EXPECT_TRUE(lista->SQL.join(" ").endsWith("ORDER BY NOMECLI")) << lista->SQL.join("|").toStdString();
    // Almeida is the lowest of the five names, so its row coming first shows that the data was
    // reopened with the new order, not just that the text changed.
    EXPECT_EQ(janela->Dados()->Valor(0, 1).toString(), "Almeida");
    EXPECT_EQ(janela->Dados()->headerData(1, Qt::Horizontal).toString(), "Nome");
    // The dialog had taken the activation, and the key is sent without naming a widget, so the
    // list window must be active again for Escape to close it.
    ASSERT_TRUE(orvteste::Reativa(janela));
    orvteste::Tecla(Qt::Key_Escape);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(lista->SQL, original);
}

TEST_F(ListaJanelaDb, OrdenarAgrupadoEComAlias) {
    // One computed column is named with AS and the other without it, since the rewrite treats them
    // differently. A sort clause has to land after the grouping for the statement to be valid.
    lista->SQL = {"Select GRUPO, Count(1) as QTDE, Sum(LIMITE) TOTAL", "from LISTATESTE", "group by GRUPO"};
    lista->DisplayLabels = {"Grupo", "Quantidade", "Total"};
    lista->DisplayFormats = {};
    Abre();
    PeloBotao<TfrmOrdenar>("sbOrdenar", [](TfrmOrdenar* o) {
        ClicaLinha(o->lbCampos(), 2);  // Total
        EXPECT_EQ(o->lbCampos()->currentItem()->text(), "Total");
        Clica(o, "btnAdiciona");
        Clica(o, "btnOk");
    });
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    const QString sql = lista->SQL.join(" ");
    EXPECT_LT(sql.indexOf("GROUP BY"), sql.indexOf("ORDER BY"));
    // Group A adds up to 7 (10 and -3, with Souza's missing limit left out) and group B to 1254.5,
    // so ascending by total puts A first.
    EXPECT_EQ(janela->Dados()->Valor(0, 0).toString(), "A");
    // the AS alias went with the rewrite: that column is hidden now
    EXPECT_TRUE(janela->DBGrid1()->isColumnHidden(1));
    EXPECT_FALSE(janela->DBGrid1()->isColumnHidden(2));
}

// The conditions are filled in the dialog's grid through its own setters (cell editors); the
// buttons are clicked, and the dialog is opened again from the list for each round.
TEST_F(ListaJanelaDb, SelecionarMontaOFiltroEAvisaValorInvalido) {
    Abre();
    PeloBotao<TfrmSelecionar>("sbSelecionar", [](TfrmSelecionar* s) {
        s->EscolheCampo(0, "Nome");
        s->EscolheOperador(0, "=");
        s->DefineValor(0, "SIL");
        Clica(s, "btnOk");
    });
    EXPECT_EQ(janela->edSelecao()->text(), "Nome ='SIL'");
    // The = operator on a text field matches part of the name whatever its case: SIL finds both
    // Silva and SILVEIRA.
    EXPECT_EQ(Codigos(), QList<int>({1, 2}));
    EXPECT_EQ(janela->edNumReg()->text(), "2");

    PeloBotao<TfrmSelecionar>("sbSelecionar", [this](TfrmSelecionar* s) {
        EXPECT_EQ(s->Celula(0, 0), "Nome") << "the dialog keeps the conditions in force";
        // Choosing a link on the last condition adds an empty one after it, which is why the count
        // goes from one to two.
        s->EscolheLigacao(0, "OU");
        ASSERT_EQ(s->NumCondicoes(), 2);
        s->EscolheCampo(1, "Código");
        s->EscolheOperador(1, "#");
        s->DefineValor(1, "abc");
        Clica(s, "btnOk");
        // Código is an integer field, so abc is refused on OK and the filter is not applied.
        EXPECT_EQ(dialogos.Textos(), QStringList({"Valor inválido para o campo Código!"}));
        EXPECT_TRUE(s->isVisible()) << "the dialog stays for the value to be corrected";
        EXPECT_EQ(Codigos().size(), 5) << "the list shows every row until a valid filter is set";
        s->DefineValor(1, "5");
        Clica(s, "btnOk");
    });
    EXPECT_EQ(janela->edSelecao()->text(), "Nome ='SIL' OU Código #5");
    // Under OU a row needs to meet one condition only: 1 and 2 meet both, 3 and 4 only differ from
    // code 5, and 5 (Barros) meets neither.
    EXPECT_EQ(Codigos(), QList<int>({1, 2, 3, 4}));

    PeloBotao<TfrmSelecionar>("sbSelecionar", [](TfrmSelecionar* s) {
        // removing the middle one of three conditions moves the third up
        s->EscolheLigacao(1, "E");
        s->EscolheCampo(2, "Limite");
        s->EscolheOperador(2, ">");
        s->DefineValor(2, "0");
        // Emptying the field name removes the condition. Limite, which was at index 2, is found at
        // index 1 afterwards.
        s->EscolheCampo(1, "");
        ASSERT_EQ(s->NumCondicoes(), 2);
        EXPECT_EQ(s->Celula(1, 0), "Limite");
        Clica(s, "btnLimpar");
        Clica(s, "btnOk");
    });
    EXPECT_EQ(janela->edSelecao()->text(), "Todos");
    EXPECT_EQ(Codigos().size(), 5);
}

TEST_F(ListaJanelaDb, LocalizarExibirETotais) {
    Abre();
    PeloBotao<TfrmLocalizar>("sbLocalizar", [](TfrmLocalizar* l) {
        // The value's index is the column's: 1 is Nome. Part of the name in lower case is enough
        // to land on Souza, row 2.
        l->DefineValor(1, "sou");
        Clica(l, "btnOk");
    });
    EXPECT_EQ(janela->LinhaAtual(), 2);
    PeloBotao<TfrmLocalizar>("sbLocalizar", [this](TfrmLocalizar* l) {
        l->DefineValor(1, "xyz");
        Clica(l, "btnOk");
        EXPECT_EQ(dialogos.Textos(), QStringList({"Não encontrado !"}));
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(janela->LinhaAtual(), 2);
        Clica(l, "btnLimpar");
        // Column 0 is numeric, so x cannot be searched for and gets a different message from a
        // value that is merely absent.
        l->DefineValor(0, "x");
        Clica(l, "btnOk");
        EXPECT_EQ(dialogos.Textos().last(), "Valor para pesquisa inválido !");
        Clica(l, "btnCancelar");
    });
    EXPECT_EQ(janela->LinhaAtual(), 2);

    PeloBotao<TfrmCalcular>("sbSomar", [this](TfrmCalcular* c) {
        EXPECT_EQ(c->windowTitle(), "Soma");
        ASSERT_EQ(c->ChkListBoxFields()->count(), 2);  // Código and Limite: no text columns
        EXPECT_FALSE(c->btnOk()->isEnabled());
        c->ChkListBoxFields()->item(1)->setCheckState(Qt::Checked);
        Clica(c, "btnOk");
        // 10 + 20 + 1234.5 - 3 = 1261.5, with Souza's missing limit adding nothing. The text is
        // compared whole, down to the padding and the trailing blank line.
        EXPECT_EQ(c->memResultados()->toPlainText(), "Limite:\n     1.261,50\n ");
        EXPECT_EQ(janela->LinhaAtual(), 2) << "the list goes back to its row";
        Clica(c, "btnCancelar");
    });

    PeloBotao<TfrmExibir>("sbExibir", [](TfrmExibir* e) {
        for (int i = 0; i < e->ChkListBoxFields()->count(); ++i) e->ChkListBoxFields()->item(i)->setCheckState(Qt::Unchecked);
        Clica(e, "btnOk");
    });
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(janela->DBGrid1()->isColumnHidden(i));
    PeloBotao<TfrmExibir>("sbExibir", [](TfrmExibir* e) {
        e->ChkListBoxFields()->item(1)->setCheckState(Qt::Checked);
        e->ChkListBoxFields()->item(2)->setCheckState(Qt::Checked);
        Clica(e, "btnOk");
    });
    // Only Nome and Limite were ticked again, so the visible columns are indexes 1 and 2 of the
    // data, not positions on the screen.
    EXPECT_EQ(janela->Dados()->ColunasVisiveis(), QList<int>({1, 2}));
}

TEST_F(ListaJanelaDb, TotaisComFalhaNaLeituraMostramOErro) {
    // the division by zero comes at row 1000, past the first page read on opening
    lista->SQL = {"with recursive n(i) as (select 1 from rdb$database union all select i + 1 from n where i < 1010)",
                  "select i as CODIGO, 1 / (1000 - i) as Q from n"};
    // The fixture's labels and formats belong to the table's columns, and this statement returns
    // other ones.
    lista->DisplayLabels.clear();
    lista->DisplayFormats.clear();
    Abre();
    PeloBotao<TfrmCalcular>("sbSomar", [this](TfrmCalcular* c) {
        // The window opened without trouble because the failing row had not been fetched yet;
        // adding up reads the remaining rows and meets the error halfway.
        ASSERT_GE(c->ChkListBoxFields()->count(), 1);
        c->ChkListBoxFields()->item(0)->setCheckState(Qt::Checked);
        Clica(c, "btnOk");
        ASSERT_FALSE(dialogos.Mensagens.empty());
        EXPECT_EQ(dialogos.Mensagens.back().Tipo, TTipoMensagem::Erro);
        EXPECT_TRUE(dialogos.Textos().last().startsWith("Erro ao acessar o banco de dados")) << dialogos.Textos().last().toStdString();
        EXPECT_TRUE(c->memResultados()->toPlainText().isEmpty()) << "no partial total";
    });
}

TEST_F(ListaJanelaDb, PlanilhaSalvaOuErroClaro) {
    Abre();
    const QString arquivo = banco->Pasta() + "/Clientes.xlsx";
    EXPECT_TRUE(janela->SalvaPlanilha(arquivo));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Planilha salva com sucesso!"}));
    EXPECT_EQ(dialogos.Mensagens.back().Tipo, TTipoMensagem::Informacao);   // a success, not a warning
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(dialogos.Perguntas.isEmpty()) << "a new file is written without a question";

    // an existing file: "Não" leaves it byte for byte, "Sim" replaces it
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    // Answers are queued before the call, because the question is asked and answered inside
    // SalvaPlanilha.
    dialogos.Respostas = {false};
    EXPECT_FALSE(janela->SalvaPlanilha(arquivo));
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Arquivo já existe. Deseja substituir?"}));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("antigo"));
    }
    EXPECT_EQ(dialogos.Textos(), QStringList({"Planilha salva com sucesso!"})) << "no message after a \"Não\"";
    dialogos.Respostas = {true};
    EXPECT_TRUE(janela->SalvaPlanilha(arquivo));
    EXPECT_EQ(dialogos.Perguntas.size(), 2);
    // The old content was six bytes, so a size above 100 shows that the file was really replaced.
    EXPECT_GT(QFileInfo(arquivo).size(), 100);
    EXPECT_EQ(dialogos.Textos().last(), "Planilha salva com sucesso!");

    // The folder does not exist, so the file cannot be created. The failure must come back as
    // false with an error message, leaving the window and its data open.
    EXPECT_FALSE(janela->SalvaPlanilha("/nao/existe/Clientes.xlsx"));
    EXPECT_EQ(dialogos.Mensagens.back().Tipo, TTipoMensagem::Erro);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->Dados()->Aberto());
}

// The printed list's lines as text, read back from the PDF it wrote.
QStringList LinhasImpressas(TfrmLista* janela, const QString& arquivo) {
    // Printing to a PDF takes the same drawing path with no printer attached, and pdftotext, which
    // must be on the path, turns the pages into text. Its -layout option keeps cells drawn side by
    // side on one line, and simplified then reduces the gaps between them to single spaces.
    QPrinter impressora(QPrinter::HighResolution);
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);
    janela->MontaImpressaoLista(&impressora);
    QProcess texto;
    texto.start("pdftotext", {"-layout", arquivo, "-"});
    // A tool that is missing, slow or failing yields a marker line, so the caller's checks fail
    // with the reason in their output.
    if (!texto.waitForFinished(60000) || texto.exitCode() != 0) return {"<pdftotext falhou>"};
    QStringList l;
    for (const QString& s : QString::fromUtf8(texto.readAllStandardOutput()).split('\n'))
        if (!s.trimmed().isEmpty()) l << s.simplified();
    return l;
}

TEST_F(ListaJanelaDb, ImpressaoEmPaginasComColunasQueNaoCabem) {
    lista->PrintHeader = {"BRENHOLD", "Korda - REVIRAV AZ UVIRUD OZ ODOZ ADUVE", "LISTAGEM DE CLIENTES"};
    Abre();
    // Narrow columns: a row is one line, its code, name and limit side by side.
    const QStringList estreitas = LinhasImpressas(janela, banco->Pasta() + "/estreita.pdf");
    EXPECT_TRUE(estreitas.contains("4 Almeida 1.234,50 B")) << estreitas.join(" | ").toStdString();
    // Wider than a page: the columns that pass the right edge go to a second line of the same row.
    for (int c = 0; c < 4; ++c) janela->DBGrid1()->setColumnWidth(c, 400);
    const QStringList largas = LinhasImpressas(janela, banco->Pasta() + "/larga.pdf");
    // Each column as wide as a page: a row is as many lines as it has columns.
    int i = -1;
    // Stopping at k + 3 leaves room for the four lines of one row, so the reads at i + 2 and i + 3
    // stay inside the list. The name is checked along with the code because a 4 alone could be
    // something else.
    for (int k = 0; k + 3 < largas.size() && i < 0; ++k)
        if (largas[k] == "4" && largas[k + 1] == "Almeida") i = k;
    ASSERT_GE(i, 0) << largas.join(" | ").toStdString();
    EXPECT_EQ(largas[i + 2], "1.234,50");
    EXPECT_EQ(largas[i + 3], "B");
    EXPECT_FALSE(largas.contains("4 Almeida 1.234,50 B"));
}

TEST_F(ListaJanelaDb, RegistroAtualNavegaEMostraSoColunasVisiveis) {
    Abre();
    // Hiding a column in the data does not reach the grid by itself here; AtualizaColunas follows
    // it.
    janela->Dados()->DefineVisivel(3, false);
    janela->AtualizaColunas();
    PeloBotao<TfrmFullScreen>("sbVisualizar", [this](TfrmFullScreen* r) {
        // The record's controls are named after the column index, ed1 for Nome and ed2 for Limite,
        // so the hidden column 3 leaves no ed3.
        auto texto = [r](const char* nome) { return r->findChild<QLineEdit*>(nome)->text(); };
        EXPECT_EQ(r->findChild<QLineEdit*>("ed3"), nullptr);
        EXPECT_EQ(r->findChild<QLabel*>("lbl1")->text(), "Nome");
        EXPECT_EQ(texto("ed1"), "Silva");
        EXPECT_FALSE(r->findChild<QPushButton*>("btnAnterior")->isEnabled());
        Clica(r, "btnUltimo");
        EXPECT_EQ(texto("ed1"), "Barros");
        EXPECT_EQ(texto("ed2"), "-3,00");
        EXPECT_FALSE(r->findChild<QPushButton*>("btnProximo")->isEnabled());
        EXPECT_EQ(janela->LinhaAtual(), 4) << "the list follows the record";
        Clica(r, "btnAnterior");
        EXPECT_EQ(texto("ed1"), "Almeida");
        Clica(r, "btnSair");
        EXPECT_FALSE(r->isVisible());
    });
    // The record window object stays after it is closed while its field controls do not, which
    // lets the next opening build them for the columns then visible.
    ASSERT_NE(janela->frmFullScreen, nullptr);
    EXPECT_EQ(janela->frmFullScreen->findChild<QLineEdit*>("ed1"), nullptr) << "closing removes the built controls";
    // Último went to row 4 and Anterior back to row 3, and the list keeps that row after the
    // record window closes.
    EXPECT_EQ(janela->LinhaAtual(), 3);
}

TEST_F(ListaJanelaDb, ImprimirChamaOnPrintQuandoDefinido) {
    int impressoes = 0;
    // A handler set here takes the place of the built-in preview, so the preview window is never
    // created.
    lista->OnPrint = [&](TDBZList*) { ++impressoes; };
    Abre();
    QTest::mouseClick(janela->findChild<QToolButton*>("sbImprimir"), Qt::LeftButton);
    EXPECT_EQ(impressoes, 1);
    EXPECT_EQ(janela->frmPreview, nullptr);
}

}  // namespace
