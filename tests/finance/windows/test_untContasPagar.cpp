// The payables register used from the main window with the keyboard: a document typed with its
// first instalment repeated monthly, loaded again, an instalment settled through the settlement
// dialog and the settlement cancelled; what a grouped instalment refuses.
#include "finance/windows/untBaixaFinanceiro.h"
#include "finance/windows/untContasPagar.h"
#include "finance/windows/untFiltroCtPagar.h"
#include "foundation/windows/untLista.h"
#include "platform/ImpressoraTexto.h"
#include "foundation/CadastroDados.h"
#include "foundation/windows/EditValor.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

using namespace orv;
using namespace orvteste;

namespace {

// Fixture with one supplier, one cost unit and one expense account, plus helpers that type a
// document header, load a document and read the instalment grid. The helpers use supplier 5, so a
// test for another supplier has to type its own keys.
class ContasPagarJanelaDb : public JanelaPrincipalDb {
protected:
    // Presses a button by its Alt key after checking that it is enabled and that its window is
    // active. A failed assertion leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test too.
    void Aperta(QWidget* j, const char* nome) {
        ASSERT_TRUE(Controle<QPushButton>(j, nome)->isEnabled()) << nome << " " << dialogos.Textos().join("|").toStdString();
        // after a modal dialog the offscreen platform gives the window back no activation of its own
        j->activateWindow();
        ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
        ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QPushButton>(j, nome))) << nome;
    }
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
        // The group's type D makes account 30 an expense account, the kind the payables register
        // is used with here.
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (20, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (30, 'ALUGUEL', 20)");
    }
    TfrmContasPagar* Abre() {
        AbreMenu("mamCtPagar");
        return EsperaJanela<TfrmContasPagar>();
    }
    // Alteração, then the document by supplier and number as the user types them.
    void CarregaPeloTeclado(TfrmContasPagar* j, const char* documento) {
        QTest::mouseClick(j->Botao("btnAlterar"), Qt::LeftButton);
        ASSERT_TRUE(EsperaFoco("edtCodFor"));
        Digita("5");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("dbleDocumento"));
        Digita(documento);
        Tecla(Qt::Key_Return);
        // Loading counts as finished when the first instalment is in the grid, so the document
        // asked for needs at least one.
        ASSERT_TRUE(Espera([&] { return j->cdsDetalhe->Linhas() > 0; })) << dialogos.Textos().join("|").toStdString();
    }
    // Inclusão of a document of supplier 5 by keys, up to "Valor faturado".
    void CabecalhoPeloTeclado(TfrmContasPagar* j, const QString& documento) {
        QTest::mouseClick(j->Botao("btnIncluir"), Qt::LeftButton);
        ASSERT_TRUE(EsperaFoco("edtCodFor"));
        Digita("5");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("dbleDocumento"));
        Digita(documento);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtDataEmi"));
        // A date in the past, because an emission date after today is refused.
        Digita("01022024");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtCodConta")) << NomeFoco().toStdString();
        Digita("30");
        Tecla(Qt::Key_Return);
        // Ends with the focus on the billed amount and nothing typed there, so each test can enter
        // its own.
        ASSERT_TRUE(EsperaFoco("edtValorFat"));
    }
    // Reads a cell as the grid shows it, so amounts come back as text such as "100,00". The
    // columns used by the tests are 0 for the instalment number, 3 for its value, 4 for the due
    // date, 8 for the amount paid and 11 for the group.
    static QString Grade(TfrmContasPagar* j, int linha, int coluna) {
        auto* m = Controle<QTableView>(j, "dbgDetalhe")->model();
        return m->data(m->index(linha, coluna)).toString();
    }
};

TEST_F(ContasPagarJanelaDb, IncluiComRepeticaoMensalEBaixaUmaParcela) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Contas a Pagar");
    QTest::mouseClick(j->Botao("btnIncluir"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDataEmi")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeFor")->text(), "AUTOPECAS BRASIL");
    Digita("NF100");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDataEmi"));
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodConta"), "30"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtValorFat"));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleConta")->text(), "ALUGUEL");
    // The billed amount equals the three instalments of 100 made below, so confirming has no
    // difference to ask about.
    Digita("300");

    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnIncluirItem"));
    ASSERT_TRUE(EsperaFoco("edtCompetencia"));
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtQtdParc")->isVisible());
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDataVenc"));
    // Next year keeps the due dates ahead of today whenever the test runs.
    const int ano = QDate::currentDate().year() + 1;
    Digita(QString("31/01/%1").arg(ano));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDuplicata"));
    Digita("NF100");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtValPrest"));
    Digita("100");
    // The quantity makes one typed instalment into three, each of the full 100: the value is
    // repeated, not divided.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtQtdParc"), "3"));
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnConfirmarItem"));
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 3) << dialogos.Textos().join("|").toStdString();
    // The quantity belongs only to the entry of a new instalment, so it disappears once that one
    // is confirmed.
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtQtdParc")->isVisible());
    orvteste::SalvaTela(j, QStringLiteral("registros/contas_pagar.png"));
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnConfirmar"));
    ASSERT_EQ(ValorSQL("Select Count(*) From CtItPag Where CodFor = 5 And Documento = 'NF100'").toInt(), 3)
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'CONTAS A PAGAR' And Relato Like 'INCLUSAO DE CONTA%'").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select CodConta From CtPagar Where CodFor = 5 And Documento = 'NF100'").toInt(), 30);

    // Loaded again: the months counted from the first due date, the day kept where the month has it.
    CarregaPeloTeclado(j, "NF100");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 3);
    // The middle date is the last day of February, worked out from the month's length so that leap
    // years are right: 29/02 in 2028, 28/02 in 2027. March is back on the 31st, which would fail
    // if each date were counted from the one before it.
    const QStringList vencimentos{QString("31/01/%1").arg(ano),
                                  QDate(ano, 2, 1).addDays(QDate(ano, 2, 1).daysInMonth() - 1).toString("dd/MM/yyyy"),
                                  QString("31/03/%1").arg(ano)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Grade(j, i, 0).toInt(), i + 1);
        EXPECT_EQ(Grade(j, i, 4), vencimentos[i]);
        EXPECT_EQ(Grade(j, i, 3), "100,00");
    }
    orvteste::SalvaTela(j, QStringLiteral("registros/contas_pagar_carregado.png"));

    // The second instalment settled through the dialog, paid 95,00: 5,00 of discount.
    ASSERT_TRUE(orvteste::ClicaNaGrade(Controle<QTableView>(j, "dbgDetalhe")));
    ASSERT_TRUE(EsperaFoco("dbgDetalhe"));
    Tecla(Qt::Key_Down);
    // Rows count from zero, so row 1 is instalment 2, the one settled and checked from here on.
    ASSERT_EQ(j->cdsDetalhe->LinhaAtual(), 1);
    ASSERT_TRUE(Controle<QPushButton>(j, "btnBaixar")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnCancBaixa")->isEnabled());
    // The script goes in before the button is pressed, because the settlement dialog is modal and
    // the press would otherwise leave it waiting.
    roteiro.Quando<TfrmBaixaFinanceiro>([&](TfrmBaixaFinanceiro* d) {
        EXPECT_EQ(Controle<QLineEdit>(d, "edtValor")->text(), "100,00");
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtCodUC"), "1"));
        Tecla(Qt::Key_Return);
        // A discount of 5 on 100,00 leaves 95,00 paid; the database checks below look for both
        // numbers.
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtDesconto"), "5"));
        Tecla(Qt::Key_Return);
        orvteste::SalvaTela(d, QStringLiteral("registros/contas_pagar_baixa.png"));
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnBaixar"));
    // The assertions inside the script count only if the dialog really opened, so the test first
    // makes sure that the script ran to its end.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItPag Where CodFor = 5 And Documento = 'NF100' And NPrest = 2").toDate().isValid())
        << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItPag Where CodFor = 5 And Documento = 'NF100' And NPrest = 2").toDouble(), 95);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From CtItPag Where CodFor = 5 And Documento = 'NF100' And NPrest = 2").toDouble(), 5);
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC").toInt(), 1);
    EXPECT_EQ(Grade(j, 1, 8), "95,00");
    // The grid is refreshed after the settlement but stays on the same instalment; the
    // cancellation below acts on the current row and depends on that.
    EXPECT_EQ(j->cdsDetalhe->LinhaAtual(), 1);
    // The two buttons exclude each other: a settled instalment can only be cancelled, an open one
    // only settled.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnBaixar")->isEnabled());
    ASSERT_TRUE(Controle<QPushButton>(j, "btnCancBaixa")->isEnabled());

    // Cancelled: open again, its ledger entry gone, the line in the audit trail.
    dialogos.Respostas = {true};
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnCancBaixa"));
    // The last question is read because the list has not been emptied since the test began.
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja cancelar a baixa do documento?");
    EXPECT_FALSE(ValorSQL("Select DataPagto From CtItPag Where CodFor = 5 And Documento = 'NF100' And NPrest = 2").toDate().isValid());
    // Cancelling removes the ledger entry instead of adding an opposite one, so the table is empty
    // again.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Relato Like 'CANCELAMENTO DE BAIXA%'").toInt(), 1);
    EXPECT_TRUE(Controle<QPushButton>(j, "btnBaixar")->isEnabled());
}

TEST_F(ContasPagarJanelaDb, ParcelaAgrupadaNaoSeAlteraNemSeExcluiNemSeBaixa) {
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'NF7', '2026-11-10', 100)");
    // DocGrupo alone makes this instalment part of a group; it is otherwise open and not yet due,
    // so nothing else explains the refusals.
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
               "values (5, 'NF7', 1, 'NF7/1', 100, '2030-12-10', 'AG3')");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaPeloTeclado(j, "NF7");
    EXPECT_EQ(Grade(j, 0, 11), "AG3");
    struct TCaso {
        const char* botao;
        const char* mensagem;
    };
    // The buttons stay clickable on a grouped instalment and each one answers with its own reason.
    for (const TCaso& c : {TCaso{"btnAlterarItem", "Não é possível alterar parcela pertencente a agrupamento!"},
                           TCaso{"btnExcluirItem", "Não é possível excluir parcela de agrupamento!\r\nExclua e refaça o agrupamento"},
                           TCaso{"btnBaixar", "Não é possível baixar duplicata agrupada!"}}) {
        SCOPED_TRACE(c.botao);
        // Emptied on every round so that the message found afterwards comes from this button and
        // not from the one before.
        dialogos.Mensagens.clear();
        QTest::mouseClick(Controle<QPushButton>(j, c.botao), Qt::LeftButton);
        ASSERT_FALSE(dialogos.Textos().isEmpty());
        EXPECT_EQ(dialogos.Textos().last(), QString::fromUtf8(c.mensagem));
        // After each refusal the instalment is still there and not in edit, which the next button
        // in the list needs as its starting point.
        EXPECT_EQ(j->cdsDetalhe->Linhas(), 1);
        EXPECT_FALSE(j->cdsDetalhe->EmEdicao());
    }
}

// An instalment read from the database is changed and the document saved with the new value.
TEST_F(ContasPagarJanelaDb, ParcelaCarregadaAlteraValorEGrava) {
    const QDate venc = QDate::currentDate().addDays(40);
    // The billed amount is the same as the single instalment's, so the only difference at the end
    // is the one the test makes.
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat, CodConta) values (5, 'NF8', Current_Date, 100, 30)");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc, Competencia) "
               "values (5, 'NF8', 1, 'NF8/1', 100, ?, ?)",
               {venc, QDate::currentDate().toString("MM/yyyy")});
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    CarregaPeloTeclado(j, "NF8");
    QTest::mouseClick(Controle<QPushButton>(j, "btnAlterarItem"), Qt::LeftButton);
    ASSERT_TRUE(j->cdsDetalhe->EmEdicao()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDataVenc")->text(), venc.toString("dd/MM/yyyy"));
    auto* valor = Controle<QLineEdit>(j, "edtValPrest");
    // The text is set in one go instead of typed, so the confirm button must read the field's
    // content without relying on keys or on the field being left.
    valor->setText("120,00");
    QTest::mouseClick(Controle<QPushButton>(j, "btnConfirmarItem"), Qt::LeftButton);
    ASSERT_FALSE(j->cdsDetalhe->EmEdicao()) << dialogos.Textos().join("|").toStdString();
    // The instalments now differ from the amount billed: the user confirms the difference.
    dialogos.Respostas = {true};
    // The instalment is now 120 against 100 billed, which raises a question; without the queued
    // "yes" the document would not be expected to be saved.
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnConfirmar"));
    EXPECT_EQ(ValorSQL("Select ValPrest From CtItPag Where CodFor = 5 And Documento = 'NF8' And NPrest = 1").toDouble(), 120.0)
        << dialogos.Textos().join("|").toStdString();
}

// F2 by bill number (one document loaded, several only listed), F1 the grouped instalments, and the
// tax guide's bank looked up by its code.
TEST_F(ContasPagarJanelaDb, LocalizaPorDuplicataOrigemEBancoDaGuia) {
    std::shared_ptr<TDocumentoTexto> visto;
    // Takes the place of the report viewer and keeps the document in visto, so the text can be
    // checked without a window. It refers to a local variable and is therefore removed at the end
    // of the test.
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'DISTRIBUIDORA OESTE')");
    ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (41, 'BANRISUL')");
    // NF7 is the original document: its bill D-77 was replaced by group AG2, which is inserted
    // next with two instalments of 25 for the same 50.
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'NF7', '2026-11-10', 50)");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
               "values (5, 'NF7', 1, 'D-77', 50, '2026-12-10', 'AG2')");
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'AG2', '2026-11-20', 50)");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
               "values (5, 'AG2', 1, 'AG2/A', 25, '2026-12-20', 'GRUPO')");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
               "values (5, 'AG2', 2, 'AG2/B', 25, '2027-01-20', 'GRUPO')");
    // A bill of supplier 6 repeats the label AG2/B, so a search by label alone has two answers.
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (6, 'NF8', '2026-11-10', 30)");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
               "values (6, 'NF8', 1, 'AG2/B', 30, '2026-12-10')");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);

    // the label is on two suppliers' documents: listed, nothing loaded
    QTest::mouseClick(j->Botao("btnAlterar"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "dbleDocumento"), "AG2/B"));
    int linhas = 0;
    // Waits until the list is both modal and active, then counts its rows and closes it without
    // choosing one.
    roteiro.Quando([] { return TRoteiro::Modal<TfrmLista>() && TRoteiro::Modal<TfrmLista>()->Ativada(); },
                   [&] {
                       linhas = TRoteiro::Modal<TfrmLista>()->Dados()->rowCount();
                       TRoteiro::Modal<TfrmLista>()->close();
                   },
                   "duplicatas");
    // The supplier field is empty at this point, so F2 searches the label across all suppliers.
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(j->cdsDetalhe->Linhas(), 0);

    // with the supplier typed it is one: the document is loaded on that instalment
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    // Supplier 5 leaves a single match for AG2/B, which is loaded at once with no list in between.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodFor"), "5"));
    // The focus goes back to the document field first, because F2 searches by the field it is
    // pressed in.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "dbleDocumento")));
    Tecla(Qt::Key_F2);
    // The whole of AG2 is loaded, both instalments, and the current row is the one whose label was
    // searched: AG2/B is instalment 2.
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 2);
    EXPECT_EQ(j->cdsDetalhe->Valor("NPREST").toInt(), 2);
    EXPECT_TRUE(Controle<QPushButton>(j, "spbOrigem")->isEnabled());

    // F1: what the group replaced, and the group's own due dates
    Tecla(Qt::Key_F1);
    ASSERT_TRUE(visto);
    const QString t = visto->TextoSimples();
    EXPECT_TRUE(t.contains("RELACAO DE CONTAS A PAGAR AGRUPADAS - DOC. AG2"));
    // D-77 is the bill of NF7, found through its DocGrupo; the line after it checks an instalment
    // of the group itself, 25,00 due on 20/01/2027.
    EXPECT_TRUE(t.contains("D-77"));
    EXPECT_TRUE(t.contains("20/01/2027  25,00"));

    // the guide's bank by its code, on the page the click in it brings into view
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtBancoGNRE"), "41"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesBCO")->text(), "BANRISUL");
    EXPECT_EQ(NomeFoco(), "edtAutenticacao");
    orvteste::SalvaTela(j, QStringLiteral("registros/contas_pagar_gnre.png"));
    // Undone before visto goes out of scope, since the function set above refers to it.
    DefineVisualizador(nullptr);
}

// The listing filter: the status chosen selects, and a row chosen fills the search keys.
TEST_F(ContasPagarJanelaDb, ListagemPeloFiltroPreencheADuplicataEscolhida) {
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'NF7', '2026-11-10', 80)");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
               "values (5, 'NF7', 1, 'NF7/A', 40, '2026-12-10')");
    // Same value as NF7/A and a later due date; having been paid is what sets NF7/B apart from the
    // one the list should show.
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc, DataPagto, ValPagto) "
               "values (5, 'NF7', 2, 'NF7/B', 40, '2027-01-10', '2026-12-01', 40)");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    QTest::mouseClick(j->Botao("btnAlterar"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    QStringList dups;
    // Two scripts are queued because one click leads to two modal windows: this filter first, then
    // the list of results.
    roteiro.Quando<TfrmFiltroCtPagar>([&](TfrmFiltroCtPagar* f) {
        EXPECT_EQ(f->windowTitle(), "Filtro listagem contas a pagar");
        // Unpaid is the status offered at the start, and the test leaves it as it is, so the list
        // must not bring NF7/B.
        EXPECT_EQ(Controle<QComboBox>(f, "cbbStatus")->currentText(), "NÃO PAGOS");
        orvteste::SalvaTela(f, QStringLiteral("registros/filtro_contas_pagar.png"));
        Digita("5");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("mseDataIni"));
        Digita("01122026");
        // A minimum of 10,50 lets both instalments of 40 through, so the amount typed must not
        // empty the list.
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(f, "edtValorIni"), "10,5"));
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    roteiro.Quando([] { return TRoteiro::Modal<TfrmLista>() && TRoteiro::Modal<TfrmLista>()->Ativada(); },
                   [&] {
                       TfrmLista* l = TRoteiro::Modal<TfrmLista>();
                       for (int r = 0; r < l->Dados()->rowCount(); ++r) dups << l->Dados()->data(l->Dados()->index(r, 3)).toString();
                       // Enter chooses the current row and closes the list; the supplier and
                       // document fields are then expected to hold that row's keys.
                       Tecla(Qt::Key_Return);
                   },
                   "listagem");
    QTest::mouseClick(j->Botao("btnListar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    // Comparing the whole list shows at once that the open bill is there and the paid one is not.
    EXPECT_EQ(dups, QStringList{"NF7/A"});
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodFor")->text(), "5");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDocumento")->text(), "NF7");
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
}

}  // namespace

// Dates typed as digits fall into day, month and year; a short one is completed, an impossible
// one is refused in its field, and the document keeps what the fields show.
TEST_F(ContasPagarJanelaDb, DatasDigitadasSoComNumeros) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    QTest::mouseClick(j->Botao("btnIncluir"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("NF200");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDataEmi"));
    auto* emissao = Controle<QLineEdit>(j, "edtDataEmi");
    // On a new document this field already holds today's date, so it is selected for the digits to
    // replace it.
    emissao->selectAll();
    Digita("01022024");
    EXPECT_EQ(emissao->text(), "01/02/2024");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodConta"), "30"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtValorFat"));
    Digita("1500");

    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnIncluirItem"));
    ASSERT_TRUE(EsperaFoco("edtCompetencia")) << NomeFoco().toStdString() << " " << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDataVenc"));
    auto* venc = Controle<QLineEdit>(j, "edtDataVenc");
    // "10012027" was once read as 10/12/2027.
    Digita("10012027");
    // The digits are split two, two and four: 10, 01 and 2027. Day and month are both possible
    // months here, so a swap would not be refused as an invalid date and has to be caught by the
    // text.
    EXPECT_EQ(venc->text(), "10/01/2027");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDuplicata"));
    // A short date is completed from today when the field is left.
    ASSERT_TRUE(orvteste::DigitaNoCampo(venc, "1503"));
    // The field is left by a mouse click this time, so completing the date must not depend on
    // Enter.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtDuplicata")));
    ASSERT_TRUE(EsperaFoco("edtDuplicata"));
    // Only day and month were typed; the year comes from today's date, even if 15 March has
    // already passed.
    EXPECT_EQ(venc->text(), QString("15/03/%1").arg(QDate::currentDate().year()));
    // An impossible date: the message, and nothing left in the field.
    dialogos.Mensagens.clear();
    // The 31st of February has the right number of digits but does not exist, so only a check
    // against the calendar can refuse it.
    ASSERT_TRUE(orvteste::DigitaNoCampo(venc, "31022027"));
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtDuplicata")));
    EXPECT_EQ(dialogos.Textos().value(0), "Data inválida");
    EXPECT_TRUE(TextoDataEdit(venc).isEmpty()) << venc->text().toStdString();
    // A valid date again, because the instalment is confirmed further down and its due date is
    // then read from the database.
    ASSERT_TRUE(orvteste::DigitaNoCampo(venc, "10012027"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtDuplicata"));
    Digita("NF200");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtValPrest"));
    Digita("1500");
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnConfirmarItem"));
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 1) << dialogos.Textos().join("|").toStdString();
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnConfirmar"));
    ASSERT_EQ(ValorSQL("Select Count(*) From CtItPag Where CodFor = 5 And Documento = 'NF200'").toInt(), 1)
        << dialogos.Textos().join("|").toStdString();
    // The stored date is compared as a date, 10 January 2027, so a right-looking text with day and
    // month swapped on writing would still fail.
    EXPECT_EQ(ValorSQL("Select DataVenc From CtItPag Where CodFor = 5 And Documento = 'NF200'").toDate(), QDate(2027, 1, 10));
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItPag Where CodFor = 5 And Documento = 'NF200'").toDouble(), 1500);
    EXPECT_EQ(ValorSQL("Select DataEmi From CtPagar Where CodFor = 5 And Documento = 'NF200'").toDate(), QDate(2024, 2, 1));
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtPagar Where CodFor = 5 And Documento = 'NF200'").toDouble(), 1500);
}

// Amounts as people type them, through "Valor faturado" and the instalment's value, each field
// still being edited when the button that acts is clicked: what is written is the amount the field
// shows, and the document loaded again shows it with its thousands.
TEST_F(ContasPagarJanelaDb, ValoresDigitadosComMilharGravamEVoltamIguais) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    // Each case gives the text typed, the amount expected in the database and the text the field
    // must show. A point followed by three digits groups thousands, so "1.500" is 1500, while
    // "12.5" has a single digit after it and is twelve and a half.
    const struct {
        const char* texto;
        double valor;
        const char* mostrado;
    } casos[] = {
        {"0,01", 0.01, "0,01"},           {"999,99", 999.99, "999,99"},       {"1.000,00", 1000, "1.000,00"},
        {"1.234,56", 1234.56, "1.234,56"}, {"1234,56", 1234.56, "1.234,56"}, {"1.500", 1500, "1.500,00"},
        {"12.5", 12.5, "12,50"},          {"12.345.678,90", 12345678.9, "12.345.678,90"},
    };
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Each case gets its own document number, NV1, NV2 and so on, because a number the
        // supplier already has is refused.
        const QString doc = QString("NV%1").arg(++n);
        ASSERT_NO_FATAL_FAILURE(CabecalhoPeloTeclado(j, doc));
        Digita(QString::fromUtf8(c.texto));
        // The instalment's "Incluir" clicked while "Valor faturado" is still being edited.
        QTest::mouseClick(Controle<QPushButton>(j, "btnIncluirItem"), Qt::LeftButton);
        ASSERT_TRUE(EsperaFoco("edtCompetencia")) << NomeFoco().toStdString() << " " << dialogos.Textos().join("|").toStdString();
        // Clicking the button made the field finish its edit first: the amount is already in its
        // final form, with thousands and two decimals.
        EXPECT_EQ(Controle<QLineEdit>(j, "edtValorFat")->text(), c.mostrado);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtDataVenc"));
        Digita("10012027");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtDuplicata"));
        // The bill label is left empty, which the register accepts.
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtValPrest"));
        Digita(QString::fromUtf8(c.texto));
        QTest::mouseClick(Controle<QPushButton>(j, "btnConfirmarItem"), Qt::LeftButton);
        ASSERT_EQ(j->cdsDetalhe->Linhas(), 1) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Grade(j, 0, 3), c.mostrado);
        ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnConfirmar"));
        const QString onde = QString(" Where CodFor = 5 And Documento = '%1'").arg(doc);
        // The number in the database is checked apart from the text on the screen; 12.345.678,90
        // has to arrive as 12345678.9 in both tables.
        EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtPagar" + onde).toDouble(), c.valor) << dialogos.Textos().join("|").toStdString();
        EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItPag" + onde).toDouble(), c.valor);

        CarregaPeloTeclado(j, doc.toUtf8().constData());
        EXPECT_EQ(Controle<QLineEdit>(j, "edtValorFat")->text(), c.mostrado);
        EXPECT_EQ(Grade(j, 0, 3), c.mostrado);
        // Clears the loaded document so that the next case starts its header from an idle
        // register.
        QTest::mouseClick(Controle<QPushButton>(j, "btnLimpar"), Qt::LeftButton);
    }
    // Looked at once after the loop, since any message in any of the cases is a failure.
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
}

// What is no amount stays in its field with its message, and nothing is written.
TEST_F(ContasPagarJanelaDb, ValorFaturadoQueNaoEValorFicaNoCampo) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    ASSERT_NO_FATAL_FAILURE(CabecalhoPeloTeclado(j, "NV9"));
    auto* fat = Controle<QLineEdit>(j, "edtValorFat");
    // Three ways of not being an amount: two decimal commas, a negative number, and a point that
    // groups only two digits.
    for (const char* texto : {"1,2,3", "-10", "1.23,4"}) {
        SCOPED_TRACE(texto);
        // The refused text stays in the field, so it is selected for the next one to take its
        // place.
        fat->selectAll();
        Digita(QString::fromUtf8(texto));
        dialogos.Mensagens.clear();
        QTest::mouseClick(Controle<QPushButton>(j, "btnIncluirItem"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos(), QStringList{kMsgValorInvalido});
        EXPECT_EQ(NomeFoco(), "edtValorFat");
        // The refusal also stops the button's own action: no new instalment is opened while the
        // billed amount is wrong.
        EXPECT_FALSE(j->cdsDetalhe->EmEdicao());
    }
    // Letters are not taken at all.
    fat->selectAll();
    // Here the letter is dropped as it is typed, so 12 remains and there is no message to wait
    // for.
    Digita("12a");
    EXPECT_EQ(fat->text(), "12");
    EXPECT_EQ(ValorSQL("Select Count(*) From CtPagar Where Documento = 'NV9'").toInt(), 0);
}

// The emission date after today and a document number the supplier already has are refused when
// the field is left by Tab, as by Enter, and again on confirming when typed and never left.
TEST_F(ContasPagarJanelaDb, EmissaoFuturaEDocumentoRepetidoRecusadosAoSairPorTab) {
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat, CodConta) values (5, 'NF50', '2026-11-10', 100, 30)");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc) values (5, 'NF50', 1, 100, '2026-12-10')");
    // Tomorrow is the nearest date that must be refused, and it is written as digits only, the way
    // it is typed.
    const QString amanha = QDate::currentDate().addDays(1).toString("ddMMyyyy");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    QTest::mouseClick(j->Botao("btnIncluir"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    struct Caso {
        const char* campo;
        QString texto;
        const char* mensagem;
    };
    // The document comes before the date, in the order of the fields, and each is corrected before
    // the next is tried; otherwise the focus would be held by the first one.
    for (const Caso& c : {Caso{"dbleDocumento", "NF50", "Erro! Documento já cadastrado!"},
                          Caso{"edtDataEmi", amanha, "Data maior que a data atual!"}}) {
        SCOPED_TRACE(c.campo);
        auto* campo = Controle<QLineEdit>(j, c.campo);
        ASSERT_TRUE(orvteste::DigitaNoCampo(campo, c.texto));
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_Tab);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); })) << NomeFoco().toStdString();
        // The whole list is compared, so a check that ran twice, once for the key and once for the
        // lost focus, would show as two messages.
        EXPECT_EQ(dialogos.Textos(), QStringList{c.mensagem});
        EXPECT_TRUE(EsperaFoco(c.campo)) << NomeFoco().toStdString();
        // The valid values, NF51 and 01/02/2024, let the focus move on, and NF51 becomes the
        // document confirmed below.
        ASSERT_TRUE(orvteste::DigitaNoCampo(campo, QString(c.campo) == "edtDataEmi" ? QString("01022024") : QString("NF51")));
        Tecla(Qt::Key_Return);
    }
    // A future date typed and confirmed at once: refused by the confirm, nothing written.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtDataEmi"), amanha));
    dialogos.Mensagens.clear();
    ASSERT_NO_FATAL_FAILURE(Aperta(j, "btnConfirmar"));
    // The document has no account and no instalment yet, and still the date is the only complaint:
    // the confirm stops at the first check that fails.
    EXPECT_EQ(dialogos.Textos(), QStringList{"Data maior que a data atual!"});
    EXPECT_TRUE(EsperaFoco("edtDataEmi")) << NomeFoco().toStdString();
    // The query returns a row only if NF51 was written, so an invalid value means that there is
    // none.
    EXPECT_FALSE(ValorSQL("Select 1 From CtPagar Where Documento = 'NF51'").isValid());
}
