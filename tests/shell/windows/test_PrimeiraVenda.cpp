// A new shop's first day, from the keyboard alone, through the real main window on the database the
// set-up script makes: a product with stock, a payment condition and a customer with CPF, state
// registration and city registered; the sale made at the counter by F12 and closed; the order and
// its picking sheet previewed; the cashier's shift opened, the first instalment received in cash with
// change and the shift closed; the second instalment settled in the receivables register; the order
// cancelled. After each step the stored rows are what it writes.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/untProdutos.h"
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "finance/windows/untBaixaFinanceiro.h"
#include "finance/windows/untContasReceber.h"
#include "partners/windows/untClientes.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "partners/windows/untCondPag.h"
#include "partners/windows/untSelecionaCliente.h"
#include "platform/ImpressoraTexto.h"
#include "platform/windows/untVisualizacao.h"
#include "sales/windows/untEditaCotacao.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untPV.h"
#include "shell/windows/FormDinamico.h"
#include "sales/windows/untSelecionaCondPag.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Puts the rows the sale needs in the database, catches previews in vistos instead of showing
// them, and gives the test helpers that move the focus with real keys. The helpers return whether
// they arrived, so the test can stop at the first wrong control. SetUp installs a viewer that
// points at this object and TearDown takes it away again.
class PrimeiraVendaDb : public JanelaPrincipalDb {
protected:
    // Runs the base set-up first, because the inserts need its database. A skip or a fatal failure
    // in there returns only from the base method, so it is tested here before touching the tables.
    // The numeric codes inserted are all 1, which is why the windows later get "1" typed for
    // manufacturer, description, seller and payment form.
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // What the shop registered before its first sale in windows of their own (each has its
        // keyboard test): the catalogue's basics, the cash payment form and a seller.
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'IGN', 'IGNICAO')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'BOBINA', 1, 1, 0)");
        ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values ('85113020', 'BOBINAS DE IGNICAO')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx) values (1, 'DINHEIRO', 'N', 'S')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, HabilitaSenha, OrcamentoCorrente) values (1, 'CARLOS', 'S', 'N', 0)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'CAIXA DA LOJA')");
        // The shared pointer keeps the document alive after the print window has closed, so its
        // text can be checked later. The lambda holds this, so it must not outlive the fixture.
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { vistos.push_back(d); });
    }
    // Both hooks live outside the fixture and are cleared before the base class closes down. The
    // graphic printing hook is set in the middle of the test; clearing it here also covers a test
    // that a failed ASSERT ended early.
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineImpressaoGrafica(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    // Tab (Shift+Tab going back) from the focused control until `nome` has the focus.
    static bool VaiAte(const QString& nome, bool volta = false) {
        // The focus is looked at before each key, so nothing is pressed when the control already
        // has it. The limit of 80 ends the walk when the control cannot be reached, for instance
        // because it is disabled.
        for (int i = 0; i < 80; ++i) {
            if (NomeFoco() == nome) return true;
            Tecla(volta ? Qt::Key_Backtab : Qt::Key_Tab, volta ? Qt::ShiftModifier : Qt::NoModifier);
        }
        // Looks once more, since the 80th key may have been the one that arrived.
        return NomeFoco() == nome;
    }
    // Tabs to the field and types over what it holds (Tab selects a line's text on the way in).
    static bool Preenche(const QString& nome, const QString& texto) {
        // Nothing is typed when the field is not reached, so the text cannot land in another
        // control. Enter is left to the caller, for the fields that look up a code.
        if (!VaiAte(nome)) return false;
        Digita(texto);
        return true;
    }
    // Ctrl+Tab until the page of that object name is the current one.
    static bool Pagina(QTabWidget* abas, const QString& nome) {
        // Tries one key more than there are pages, enough for a full turn: with 5 pages, up to 6.
        // The tab widget must exist and hold a page, because the current one is read without a
        // check.
        for (int i = 0; i < abas->count() + 1 && abas->currentWidget()->objectName() != nome; ++i)
            Tecla(Qt::Key_Tab, Qt::ControlModifier);
        return abas->currentWidget()->objectName() == nome;
    }
    // Opens a menu entry by keys and waits for its window. A function that returns a value cannot
    // use ASSERT, so a failure to open is only recorded here and the caller has to test the
    // pointer for null.
    template <class T>
    T* Abre(const char* entrada) {
        EXPECT_TRUE(AbrePorTeclas(QLatin1String(entrada))) << entrada;
        return EsperaJanela<T>();
    }
    // What the dialogs said and asked, and the modal window still open, for a failed wait.
    QString Mensagens() const {
        // A modal window left open takes the keys meant for the window under it, so its class and
        // title usually tell why a wait ran out.
        QWidget* m = QApplication::activeModalWidget();
        return dialogos.Textos().join(QStringLiteral("|")) + QStringLiteral(" / ") + dialogos.Perguntas.join(QStringLiteral("|")) +
               (m ? QStringLiteral(" / aberta: ") + QString::fromLatin1(m->metaObject()->className()) + QLatin1Char(' ') + m->windowTitle()
                  : QString());
    }
    // Previewed documents in the order they came; the test expects exactly one, the order's.
    std::vector<std::shared_ptr<orv::TDocumentoTexto>> vistos;
};

}  // namespace

// One long chain in which later steps use the rows of earlier ones, so ASSERT guards what the next
// step needs and EXPECT checks results. Answers to modal windows are registered in roteiro before
// the key that opens them. The figures to follow: 2 pieces at 1.234,50 make 2.469,00, split into
// two instalments of 1.234,50, while the stock goes from 10 to 8 and back to 10.
TEST_F(PrimeiraVendaDb, DoCadastroAoCancelamentoPeloTeclado) {
    // ---- The product: included, then its stock set in change mode.
    auto* p = Abre<TfrmProdutos>("mamProdutos");
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleCodProFabr"));
    Digita("F000ZS0105");
    ASSERT_TRUE(Preenche("mseCodFabr", "1"));
    Tecla(Qt::Key_Return);
    // Enter on the manufacturer moves on to the description code. Waiting for that focus keeps the
    // next "1" from being typed into the field just left.
    ASSERT_TRUE(EsperaFoco("mseCodDescPro")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Preenche("mseCodUn", "PC")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    auto* paginas = Controle<QTabWidget>(p, "pgcProdutos");
    ASSERT_TRUE(Pagina(paginas, "tabPrecificacao"));
    ASSERT_TRUE(Preenche("msePreCus", "800")) << NomeFoco().toStdString();
    ASSERT_TRUE(Preenche("msePreVenda", "1234,50")) << NomeFoco().toStdString();
    ASSERT_TRUE(Pagina(paginas, "tabPerfilFiscal"));
    ASSERT_TRUE(Preenche("edtClassFiscal", "85113020")) << NomeFoco().toStdString();
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The table has no product before this, so a count of 1 means the confirmation has stored the
    // row. The wait also keeps the change mode below from starting before there is a product to
    // change.
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(1) From Produtos").toInt() == 1; })) << Mensagens().toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos").toDouble(), 1234.5);

    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodPro")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    // The manufacturer's code showing up is the sign that product 1 has been loaded. Typing the
    // stock earlier could have it overwritten by the loaded values.
    ASSERT_TRUE(Espera([&] { return Controle<QLineEdit>(p, "dbleCodProFabr")->text() == "F000ZS0105"; }));
    ASSERT_TRUE(Pagina(paginas, "tabGeral"));
    ASSERT_TRUE(Preenche("mseEstoque", "10")) << NomeFoco().toStdString();
    // Confirming a changed stock asks for a reason in an input box, so its answer has to be in
    // place before Alt+C.
    roteiro.Quando<QInputDialog>([](QInputDialog*) {
        Digita("estoque inicial");
        Tecla(Qt::Key_Return);
    }, QStringLiteral("motivo do estoque"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Estoque From Produtos").toDouble() == 10; })) << Mensagens().toStdString();
    p->close();

    // ---- The condition: a down payment and 30 days.
    auto* cp = Abre<TfrmCondPag>("mamCondPag");
    ASSERT_NE(cp, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesCondPag")) << NomeFoco().toStdString();
    Digita("entrada/30");
    ASSERT_TRUE(VaiAte("cbbAplicacao")) << NomeFoco().toStdString();
    // Down moves on from whatever entry the box starts with, so the text is checked at once. The
    // entry "SAÍDAS" is stored as "S".
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Controle<QComboBox>(cp, "cbbAplicacao")->currentText(), "SAÍDAS");
    // Each round adds one instalment by its number of days: 0 is the down payment and 30 the
    // second one. They become the two rows of ParCondPag and, later, the two instalments of the
    // sale.
    for (const char* dias : {"0", "30"}) {
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(EsperaFoco("edtNumDias")) << NomeFoco().toStdString();
        Digita(dias);
        Tecla(Qt::Key_Return);
    }
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From ParCondPag").toInt() == 2; })) << Mensagens().toStdString();
    // The name was typed in small letters and is stored in capitals. The sale looks for the
    // condition by this capital form.
    EXPECT_EQ(ValorSQL("Select DesCondPag || '|' || Aplicacao From CondPag").toString(), "ENTRADA/30|S");
    cp->close();

    // ---- The customer: CPF, address, city by its IBGE code, "ISENTO", credit, cash as payment form.
    auto* cl = Abre<TfrmClientes>("mamClientes");
    ASSERT_NE(cl, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleNomeCli")) << NomeFoco().toStdString();
    Digita("oficina do ze");
    ASSERT_TRUE(Preenche("edtEndCli", "rua das flores"));
    ASSERT_TRUE(Preenche("mseCodCidade", "3509502"));
    Tecla(Qt::Key_Return);
    // Waits for the city's name before going on, as proof that the code was found. No state is
    // typed at any point, yet the stored row must show SP for this city.
    ASSERT_TRUE(Espera([&] { return Controle<QLineEdit>(cl, "edtDescCidade")->text() == "CAMPINAS"; })) << Mensagens().toStdString();
    ASSERT_TRUE(Preenche("edtIECli", "isento")) << NomeFoco().toStdString();
    ASSERT_TRUE(Preenche("mseCPFCli", "52998224725")) << NomeFoco().toStdString();
    auto* pcl = Controle<QTabWidget>(cl, "pgcClientes");
    ASSERT_TRUE(Pagina(pcl, "tsInfComplementares"));
    ASSERT_TRUE(VaiAte("cbbCredito")) << NomeFoco().toStdString();
    // A letter typed on a closed combo box picks the entry that starts with it; the row then holds
    // "S" for "Sim".
    Digita("S");
    ASSERT_EQ(Controle<QComboBox>(cl, "cbbCredito")->currentText(), "Sim");
    ASSERT_TRUE(Preenche("edtLimiteCredito", "5000")) << NomeFoco().toStdString();
    ASSERT_TRUE(Preenche("mseCodFinal", "1")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Preenche("mseCodCondPag", "1")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Clientes").toInt() == 1; })) << Mensagens().toStdString();
    EXPECT_EQ(ValorSQL("Select NomeCli || '|' || CPFCli || '|' || IECli || '|' || CodUF || '|' || CodCidade || '|' || Credito || '|' || CodFinal "
                       "|| '|' || CodCondPag From Clientes").toString(),
              "OFICINA DO ZE|52998224725|ISENTO|SP|3509502|S|1|1");
    EXPECT_DOUBLE_EQ(ValorSQL("Select LimiteCredito From Clientes").toDouble(), 5000);
    cl->close();

    // ---- The sale: seller, customer, the product by F12, two of it, the condition by F7, F8 closes.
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
    ASSERT_TRUE(AbrePorTeclas("mamTerminalVendas"));
    // The terminal is ready for the next key when the registered windows have all been answered,
    // no modal window is open and the terminal is the active window. The pointer is tested before
    // it is used, because the window may not exist yet.
    auto pronto = [&](QWidget* t) { return roteiro.Concluido() && !QApplication::activeModalWidget() && t && t->isActiveWindow(); };
    ASSERT_TRUE(Espera([&] { return frmTerminalVendas && pronto(frmTerminalVendas) && frmTerminalVendas->Terminal().CodCli == 1; }))
        << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    TfrmTerminalVendas* t = frmTerminalVendas;
    // Searches for code 1 and picks the row found, which brings up the item window answered by the
    // next registration. When that one closes, the search is still open and is left with Escape.
    roteiro.Quando<orv::TfrmPesquisaProduto>([](orv::TfrmPesquisaProduto* s) {
        EXPECT_EQ(NomeFoco(), "mseCodigo");
        Digita("1");
        Tecla(Qt::Key_Return);
        // The grid having the focus is not enough: Enter during a running search could act on rows
        // that are not there yet.
        EXPECT_TRUE(Espera([&] { return NomeFoco() == "dbgProdutos" && !s->PesquisaEmAndamento(); })) << NomeFoco().toStdString();
        Tecla(Qt::Key_Return);
        // The item window takes over while it is open. The Escapes must wait until the search is
        // active again, or they would go to the wrong window.
        EXPECT_TRUE(Espera([&] { return s->isActiveWindow() && QApplication::focusWidget(); }));
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    }, QStringLiteral("pesquisa"));
    roteiro.Quando<TfrmEditaCotacao>([](TfrmEditaCotacao*) {
        EXPECT_EQ(NomeFoco(), "mseQuantidade");
        Digita("2");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("item"));
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera([&] { return pronto(t); })) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    ASSERT_EQ(Controle<QTableWidget>(t, "dbgProdutos")->rowCount(), 1) << Mensagens().toStdString();
    roteiro.Quando<TfrmSelecionaCondPag>([](TfrmSelecionaCondPag* d) {
        auto* g = Controle<QTableWidget>(d, "dbgCondPag");
        // Goes down until column 1 of the current row shows the condition, five keys at most. The
        // items are tested for null because the grid may have no current row. If the name is not
        // found, Enter takes the row reached and the check of edtNomeCondPag fails.
        for (int i = 0; i < 5 && !(g->currentItem() && g->item(g->currentRow(), 1) && g->item(g->currentRow(), 1)->text() == "ENTRADA/30"); ++i)
            Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    }, QStringLiteral("condição"));
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Espera([&] { return pronto(t); })) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeCondPag")->text(), "ENTRADA/30");
    EXPECT_EQ(Controle<QLabel>(t, "lblTotalProdutos")->text(), "Total de produtos : 2.469,00");

    // Filled in by the print window's step. It stays 0 if that window never came, which the wait
    // after F8 tests for.
    int codPed = 0;
    // Removes the folder and the PDF in it when the test ends, also after a failed ASSERT.
    QTemporaryDir pasta;
    const QString pdfSeparacao = pasta.filePath(QStringLiteral("separacao.pdf"));
    orv::DefineImpressaoGrafica([](const orv::TDocumentoTexto& doc, const QString& imp) { orv::ImprimeGrafico(doc, imp); });
    roteiro.Quando<TfrmImprimePV>([&](TfrmImprimePV* d) {
        codPed = d->CodPed;
        Tecla(Qt::Key_V, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return vistos.size() == 1; })) << Mensagens().toStdString();
        // Makes the print window active again after the preview, so that the next keys reach it.
        d->activateWindow();
        EXPECT_TRUE(Espera([&] { return d->isActiveWindow(); }));
        // No printer in a new shop: a name kept by "Padrão" for the picking sheets, which go to
        // a PDF file chosen in the print setup.
        EXPECT_TRUE(Preenche("mseImpSep", "PDF")) << NomeFoco().toStdString();
        Tecla(Qt::Key_P, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return Controle<QWidget>(d, "btnSeparacao")->isEnabled(); })) << Mensagens().toStdString();
        TRoteiro impressao;   // its own script: the main one waits for the next customer
        impressao.Quando<QPrintDialog>([&](QPrintDialog* pd) {
            // The path is put both in the dialog's own field and in the printer, so the two agree
            // when the dialog is accepted.
            auto* arquivo = pd->findChild<QLineEdit*>(QStringLiteral("filename"));
            EXPECT_NE(arquivo, nullptr);
            if (arquivo) arquivo->setText(pdfSeparacao);
            pd->printer()->setOutputFormat(QPrinter::PdfFormat);
            pd->printer()->setOutputFileName(pdfSeparacao);
            pd->accept();
        }, QStringLiteral("configuração de impressão"));
        Tecla(Qt::Key_S, Qt::AltModifier);
        // Waits for three things: the print dialog answered, something written to the file, and
        // this window on top again. The local script must be finished before the step returns,
        // because it is destroyed there.
        EXPECT_TRUE(Espera([&] { return impressao.Concluido() && QFileInfo(pdfSeparacao).size() > 0 && QApplication::activeModalWidget() == d; }))
            << impressao.Pendentes().toStdString() << Mensagens().toStdString();
        d->activateWindow();
        EXPECT_TRUE(Espera([&] { return d->isActiveWindow(); }));
        // The terminal starts over with a new quote and asks for its customer: the counter is done.
        roteiro.Quando<TfrmSelecionaCliente>([](TfrmSelecionaCliente*) { Tecla(Qt::Key_Escape); }, QStringLiteral("próximo cliente"));
        Tecla(Qt::Key_Escape);
    }, QStringLiteral("impressão do pedido"));
    // Respostas holds the answers for the questions to come and is filled again before the keys
    // that lead to them, with as many as the step needs: one here, two for the receipt, three for
    // the cancelling.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return pronto(t) && codPed != 0; })) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_TRUE(vistos[0]->TextoPagina(0).contains("OFICINA DO ZE")) << vistos[0]->TextoPagina(0).toStdString();
    EXPECT_TRUE(vistos[0]->TextoPagina(0).contains("Tot. Itens   2469,00")) << vistos[0]->TextoPagina(0).toStdString();
    // A size well above zero tells a written page from a file that was merely created.
    EXPECT_GT(QFileInfo(pdfSeparacao).size(), 1000);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 8);
    EXPECT_DOUBLE_EQ(ValorSQL("Select TotalPed From Pedidos Where CodPed = ?", {codPed}).toDouble(), 2469);
    // The receivable's document number, found through the order. The cashier and the register both
    // use it to reach the instalments, so an empty one stops the test.
    const QString doc = ValorSQL("Select Documento From CtReceb Where CodPed = ?", {codPed}).toString();
    ASSERT_FALSE(doc.isEmpty());
    // Joins the instalments in the order of NPrest. The cast fixes two decimals, so 2469 / 2
    // compares as the text 1234.50 twice.
    EXPECT_EQ(ValorSQL("Select List(Cast(ValPrest As Numeric(15,2)), '|') From (Select ValPrest From CtItRec Where Documento = ? Order By NPrest)", {doc})
                  .toString(),
              "1234.50|1234.50");
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Escape);
    // Tests the global pointer rather than the local t, because the window may already be
    // destroyed after closing, and t would then dangle.
    ASSERT_TRUE(Espera([] { return frmTerminalVendas == nullptr || !frmTerminalVendas->isVisible(); })) << Mensagens().toStdString();

    // ---- The cashier: a shift, the first instalment received with 1.300,00 in cash, the shift closed.
    auto* cx = Abre<TfrmTerminalCaixa>("mamTR");
    ASSERT_NE(cx, nullptr);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F3);
    // A value in TerminalAtual means that a shift is open; the same test the other way round marks
    // its closing below.
    ASSERT_TRUE(Espera([&] { return cx->TerminalAtual().has_value(); })) << Mensagens().toStdString();
    // Kept now because TerminalAtual is empty once the shift is closed, while the stored rows are
    // still looked up by this number.
    const int tr = cx->TerminalAtual()->CodTR;
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << NomeFoco().toStdString();
    Digita(doc);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    // Customer, document and instalment are entered one after the other, with a wait for the next
    // field between them. Once the instalment is given, the focus goes to the discount and the
    // amount due is already filled in.
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << NomeFoco().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(cx, "mseValor")->text(), "1.234,50");
    ASSERT_TRUE(Preenche("ed1CodFinal", "1")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1VF")) << NomeFoco().toStdString();
    Digita("1300");
    Tecla(Qt::Key_Return);
    // More than is due: on to the change line, in cash.
    ASSERT_TRUE(EsperaFoco("ed8CodFinal")) << NomeFoco().toStdString();
    // 1.300,00 handed over less 1.234,50 due leaves 65,50 of change.
    EXPECT_EQ(Controle<QLineEdit>(cx, "mseDiferenca")->text(), "65,50");
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed8VF")) << NomeFoco().toStdString();
    Digita("65,50");
    Tecla(Qt::Key_Return);
    // The change of 65,50 brings the difference to zero, 1.300,00 - 65,50 = 1.234,50, and the
    // label shows "Fechado" in place of an amount.
    EXPECT_EQ(Controle<QLabel>(cx, "lblDiferenca")->text(), "Fechado");
    dialogos.Respostas = {true, true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    // At least one row, since a receipt with change may write more than one. The instalment itself
    // must be paid with 1.234,50, not with the 1.300,00 handed over.
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() >= 1; })) << Mensagens().toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = ? And NPrest = 1", {doc}).toDouble(), 1234.5);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return !cx->TerminalAtual().has_value(); })) << Mensagens().toStdString();
    EXPECT_EQ(ValorSQL("Select Fechado From TerRec Where CodTR = ?", {tr}).toString(), "S");
    cx->close();

    // ---- The register: the second instalment settled into the shop's cash unit.
    auto* cr = Abre<TfrmContasReceber>("mamCtReceb");
    ASSERT_NE(cr, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << NomeFoco().toStdString();
    Digita(doc);
    Tecla(Qt::Key_Return);
    // Both instalments must be in the detail rows before the keys move through the grid.
    ASSERT_TRUE(Espera([&] { return cr->cdsDetalhe->Linhas() == 2; })) << Mensagens().toStdString();
    roteiro.Quando<TfrmBaixaFinanceiro>([](TfrmBaixaFinanceiro*) {
        // An ASSERT in here leaves only this lambda, not the test. The window then stays
        // unconfirmed, and the checks after the step are what show it.
        ASSERT_TRUE(Preenche("edtCodUC", "1")) << NomeFoco().toStdString();
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("baixa"));
    ASSERT_TRUE(VaiAte("dbgDetalhe")) << NomeFoco().toStdString();
    // Moves from the first instalment, already received at the counter, to the second. The check
    // on NPrest = 2 below confirms that the right one was settled.
    Tecla(Qt::Key_Down);
    ASSERT_TRUE(VaiAte("btnBaixar")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = ? And NPrest = 2", {doc}).toDouble(), 1234.5);
    cr->close();

    // ---- The order cancelled: stock back, the money received kept as the customer's credit.
    auto* pv = Abre<TfrmPV>("mamPedidos");
    ASSERT_NE(pv, nullptr);
    ASSERT_TRUE(Preenche("dbleCodPed", QString::number(codPed))) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    // The order number in the field is not proof of a loaded order, so the wait asks for the
    // loaded flag and the same number in the record.
    ASSERT_TRUE(Espera([&] { return pv->Carregado && pv->Pedido.CodPed == codPed; })) << Mensagens().toStdString();
    // A received order is cancelled under a supervisor's password: the manager's own.
    roteiro.Quando<TfrmAutorizaOperacao>([](TfrmAutorizaOperacao*) {
        Digita("ANA");
        Tecla(Qt::Key_Return);
        Digita("ABC1");
        Tecla(Qt::Key_Return);
    }, QStringLiteral("supervisor"));
    // Answers the first window of this class, the one that asks for the motive. The credit's
    // window has the same class and needs the test by title below.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico*) {
        Digita("cliente desistiu");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, QStringLiteral("motivo"));
    // The money received stays with the customer as a credit; the motive's dialog is still on the
    // screen a moment after its key, so the credit's is told by its title.
    const auto credito = [] {
        auto* d = TRoteiro::Modal<TfrmDinamico>();
        return d && d->windowTitle().startsWith(QStringLiteral("Lançamento de crédito")) ? d : nullptr;
    };
    QString valorCredito;
    roteiro.Quando([credito] { return credito() != nullptr; },
                   [&, credito] {
                       // The amount is read before Alt+O, because the label goes away with the
                       // window. A missing label leaves the text empty, and the comparison at the
                       // end fails instead of the test crashing.
                       auto* valor = credito()->findChild<QLabel*>(QStringLiteral("lblValorCredito"));
                       valorCredito = valor ? valor->text() : QString();
                       Tecla(Qt::Key_O, Qt::AltModifier);
                   },
                   QStringLiteral("crédito"));
    dialogos.Respostas = {true, true, true};
    Tecla(Qt::Key_F5);
    // The script being finished shows that supervisor, motive and credit were all asked for; the
    // visible label shows that the order's window has taken in the cancelling.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && Controle<QLabel>(pv, "lblCancelado")->isVisible(); }))
        << roteiro.Pendentes().toStdString() << Mensagens().toStdString();
    EXPECT_EQ(ValorSQL("Select Cancelado From Pedidos Where CodPed = ?", {codPed}).toString(), "S");
    // The two pieces sold are back: 8 + 2 = 10.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 10);
    EXPECT_EQ(valorCredito, "Valor: 2.469,00");
    // The credit is stored as an instalment with a negative value. It covers both payments,
    // 1.234,50 at the counter and 1.234,50 in the register, so the sum is -2469.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) From CtItRec Where Especie = ?", {QString("CRÉDITO")}).toDouble(), -2469);
}
