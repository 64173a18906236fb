// "Contas a receber" used from the keyboard through the main window: a document typed with its
// instalments, reloaded, one instalment settled through the settlement dialog and the settlement
// cancelled, and the refusals of a document whose instalments are gathered in a group.
#include "finance/windows/untBaixaFinanceiro.h"
#include "finance/windows/untContasReceber.h"
#include "finance/windows/untFiltroCtReceb.h"
#include "finance/windows/untSelecionaRelFatura.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/untLista.h"
#include "platform/ImpressoraTexto.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QComboBox>
#include <QListWidget>
#include <QPrintDialog>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

using namespace orv;
using namespace orvteste;

namespace {

// Drives the accounts receivable window with simulated keys and clicks, then checks both what the
// controls show and the rows left in the database. SetUp seeds one customer, the accounts and a
// document gathered into a group; each test opens the window with Abre, chooses a mode with a Ctrl
// key or the credit button and usually loads a document through Le. Handlers for the dialogs are
// queued before the key or click that opens them. Message texts pile up in dialogos and are
// cleared between steps, and printed documents reach a viewer callback the test installs and
// removes.
class ContasReceberJanelaDb : public JanelaPrincipalDb {
protected:
    // A fatal assertion returns only from this helper, so a disabled button marks the test as
    // failed but the caller still goes on to its next line. It also obliges the helper to return
    // void.
    static void Aperta(QWidget* j, const char* nome) {
        auto* b = Controle<QPushButton>(j, nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        ASSERT_TRUE(orvteste::AcionaPorTecla(b)) << nome;
    }
    // Only the typing is done here. Where a value has to be confirmed, as with the customer code
    // that brings up the name, the caller sends Return or Tab itself.
    static void Em(QWidget* j, const char* campo, const QString& texto) {
        auto* e = Controle<QLineEdit>(j, campo);
        ASSERT_TRUE(orvteste::DigitaNoCampo(e, texto));
    }
    // Customer and document typed in the search keys, the document read with Enter.
    void Le(TfrmContasReceber* j, const QString& doc) {
        // The customer is fixed at 1, so this helper serves only that customer's documents;
        // MARIA's in the list test is reached another way. The mode has to be chosen beforehand,
        // as every caller does with Ctrl+A, Ctrl+P or Ctrl+E just before.
        Em(j, "edtCodCli", "1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(j->dbleNomeCli->text(), "JOSE DA SILVA");
        Em(j, "dbleDocumento", doc);
        Tecla(Qt::Key_Return);
    }
    // The rows are in place before any test opens the window, so every test starts from the same
    // customer, accounts and grouped document. A test that needs other rows inserts them itself
    // before the step that reads them.
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
        // A sale billed by a group: its instalment belongs to AG1.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'NF20', '2026-11-10', 80)");
        // DocGrupo holds the number of the gathering document, AG1. That is what later makes the
        // window refuse to change, settle, delete or bill this instalment.
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
                   "values (1, 'NF20', 1, 'NF20/A', 80, '2026-12-10', 'AG1')");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'AG1', '2026-11-20', 80)");
        // The group's own document is marked GRUPO instead of a document number, and it is not
        // treated as gathered: its instalment can be changed and printed in the billing test,
        // where NF20's is refused.
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, DocGrupo) "
                   "values (1, 'AG1', 1, 'AG1/A', 80, '2027-01-20', 'GRUPO')");
    }
    // The result can be null when the window does not appear, so callers assert on it before the
    // first use.
    TfrmContasReceber* Abre() {
        AbreMenu("mamCtReceb");
        return EsperaJanela<TfrmContasReceber>();
    }
};

TEST_F(ContasReceberJanelaDb, IncluiRecarregaBaixaECancelaPeloTeclado) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Contas a receber");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    Em(j, "edtCodCli", "1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(j->dbleNomeCli->text(), "JOSE DA SILVA");
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    // Digita names no field: the text goes to whatever has the focus. The wait for dbleDocumento
    // just above is what makes sure the number lands there.
    Digita("NF10");
    Em(j, "edtValorFat", "300");
    Em(j, "edtCodConta", "10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(j->dbleConta->text(), "VENDAS");
    // two instalments of 150,00; the second typed while the first is confirmed
    for (const char* venc : {"10012027", "10022027"}) {
        // Each pass opens a new row, fills it on the fields page (index 1) and confirms it. The
        // dates are typed as day, month and year without separators, so 10012027 is 10/01/2027.
        Aperta(j, "btnIncluirItem");
        ASSERT_TRUE(EsperaFoco("edtDataVenc"));
        EXPECT_EQ(j->pgcItens()->currentIndex(), 1);
        Em(j, "edtDataVenc", venc);
        Em(j, "edtValPrest", "150");
        // The new row already has its number when the insertion begins, so the label can be built
        // from it: NF10/1 on the first pass and NF10/2 on the second, the value looked for in the
        // table after saving.
        Em(j, "edtDuplicata", QString("NF10/%1").arg(j->cdsDetalhe->Valor("NPREST").toInt()));
        orvteste::SalvaTela(j, QStringLiteral("registros/contas_receber_parcela.png"));
        Aperta(j, "btnConfirmarItem");
        ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    }
    EXPECT_EQ(j->cdsDetalhe->Linhas(), 2);
    orvteste::SalvaTela(j, QStringLiteral("registros/contas_receber.png"));
    // Until this click the document and its two instalments are only in the window. The queries
    // that follow read the database, and the two instalments of 150 add up to the 300 of the
    // document.
    QTest::mouseClick(j->btnConfirmar(), Qt::LeftButton);
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtReceb Where CodCli = 1 And Documento = 'NF10'").toDouble(), 300);
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where CodCli = 1 And Documento = 'NF10'").toInt(), 2);
    EXPECT_EQ(ValorSQL("Select DataVenc From CtItRec Where Documento = 'NF10' And NPrest = 2").toDate(), QDate(2027, 2, 10));
    EXPECT_EQ(ValorSQL("Select Duplicata From CtItRec Where Documento = 'NF10' And NPrest = 2").toString(), "NF10/2");
    // The pattern stops at INCLUS, so the accented ending of the word plays no part in the match.
    // A count of exactly 1 fails both when the inclusion is not logged and when it is logged
    // twice.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'CONTAS A RECEBER' And Relato Like 'INCLUS%NF10%'").toInt(), 1);

    // reloaded in change mode
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "NF10");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 2);
    EXPECT_EQ(j->edtValorFat->text(), "300,00");
    EXPECT_EQ(j->dbleConta->text(), "VENDAS");
    // The document loaded is the one the keys act on: its customer and number cannot be typed over.
    for (const char* chave : {"edtCodCli", "dbleNomeCli", "dbleDocumento"}) EXPECT_FALSE(Controle<QWidget>(j, chave)->isEnabled()) << chave;
    ASSERT_TRUE(orvteste::ClicaNaGrade(j->dbgDetalhe()));
    // The buttons act on the current instalment, so the first row is selected explicitly. It is
    // still open, which is why cancelling a settlement is not offered yet.
    j->dbgDetalhe()->selectRow(0);
    EXPECT_FALSE(j->btnCancBaixa->isEnabled());

    // settled at 145,00: the 5,00 below the value is kept as the instalment's discount
    TRoteiro r;
    // The handler is queued before btnBaixar is pressed because it has to work while the dialog is
    // open. It gives the account, then a discount of 5, and the Return after the discount brings
    // the amount to pay from 150,00 to 145,00 before Alt+C confirms.
    r.Quando<TfrmBaixaFinanceiro>([&](TfrmBaixaFinanceiro* d) {
        EXPECT_EQ(Controle<QLineEdit>(d, "edtValor")->text(), "150,00");
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleConta")->text(), "VENDAS");
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtCodUC"), "1"));
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtDesconto"), "5"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "edtValPago")->text(), "145,00");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Aperta(j, "btnBaixar");
    EXPECT_TRUE(Espera([&] { return r.Concluido(); })) << r.Pendentes().toStdString();
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = 'NF10' And NPrest = 1").toDouble(), 145);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From CtItRec Where Documento = 'NF10' And NPrest = 1").toDouble(), 5);
    // The entry number is read now, while the instalment is settled. It links the instalment to
    // its row in LancUC and is needed again after the cancellation, to show that this very row is
    // gone.
    const int lanc = ValorSQL("Select CodLanc From CtItRec Where Documento = 'NF10' And NPrest = 1").toInt();
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From LancUC Where CodUC = 1 And CodLanc = ?", {lanc}).toDouble(), 145);
    // Only the first ten characters of the name are looked for, so the check holds even if the
    // history text carries a shortened name.
    EXPECT_TRUE(ValorSQL("Select Historico From LancUC Where CodUC = 1 And CodLanc = ?", {lanc}).toString().contains("JOSE DA SI"));
    // the register is the active window again once the dialog is gone
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    // The document has not been loaded again: the same row must already show the settlement, with
    // its discount filled in, settling no longer offered and cancelling offered instead.
    EXPECT_EQ(j->edtVlrDesconto->text(), "5,00");
    EXPECT_FALSE(j->btnBaixar->isEnabled());
    ASSERT_TRUE(j->btnCancBaixa->isEnabled());

    // a paid instalment cannot be deleted from the document
    Aperta(j, "btnExcluirItem");
    EXPECT_EQ(dialogos.Textos().value(0), "Não é possível excluir duplicata baixada!");
    EXPECT_EQ(j->cdsDetalhe->Linhas(), 2);
    // The texts accumulate, so they are emptied here. Otherwise the isEmpty check after the
    // cancellation would still find this refusal.
    dialogos.Mensagens.clear();

    // cancelled: open again at its own value, the ledger entry gone
    dialogos.Respostas = {true};
    Aperta(j, "btnCancBaixa");
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja cancelar a baixa do documento?");
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = 'NF10' And NPrest = 1").isNull());
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From CtItRec Where Documento = 'NF10' And NPrest = 1").toDouble(), 0);
    // An invalid value means the query found no row, which is stronger than a null column. The
    // instalment itself stays, with DataPagto emptied and the discount back to 0.
    EXPECT_FALSE(ValorSQL("Select 1 From LancUC Where CodUC = 1 And CodLanc = ?", {lanc}).isValid());
    EXPECT_TRUE(j->btnBaixar->isEnabled());
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'CONTAS A RECEBER' And Relato Like 'CANCELAMENTO DE BAIXA%'").toInt(), 1);
}

// The instalments' grid shows what is read beside the table (the total, the cashier entry that
// received it, the place of payment's name) and the payment slip's line; the fields page shows
// what the bank knows of the instalment.
TEST_F(ContasReceberJanelaDb, GradeMostraTotalCaixaLocalELinhaDigitavel) {
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (3, 'BANCO DO BRASIL')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'NF50', '2026-11-10', 2500)");
    // The first instalment fills every source the grid draws on. Its total is 1500 plus 12,50 less
    // 2,50, which gives 1.510,00; the second one is inserted without these extras and shows how
    // the grid copes with their absence.
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, Acrescimo, Desconto, DataVenc, CodLocalPag, "
               "NossoNumero, LinhaDigitavel, FezRemessa, BcoRemessa, DataPagto, ValPagto) values (1, 'NF50', 1, 'NF50/1', 1500, 12.5, 2.5, "
               "'2026-12-10', 3, '000123', '00190.00009 01234.567004 00000.000000 1 00000000150000', 1, 1, '2026-12-10', 1510)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (1, 'NF50', 2, 'NF50/2', 1000, "
               "'2027-01-10')");
    ExecutaSQL("Insert into TerRec (CodTR, Usuario, Fechado) values (12, 'ANA', 'S')");
    // The cashier entry is tied to the instalment by customer, document and instalment number.
    // CodTR 12 and CodLanc 3 together give the 12/3 expected in the TR/Lanc. column.
    ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, Tipo, CodCli, Documento, NPrest) values (12, 3, 1, 1, 'NF50', 1)");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_P, Qt::ControlModifier);
    Le(j, "NF50");
    ASSERT_TRUE(Espera([&] { return j->cdsDetalhe->Linhas() == 2; })) << dialogos.Textos().join("|").toStdString();
    QTableView* g = j->dbgDetalhe();
    QAbstractItemModel* m = g->model();
    QHeaderView* h = g->horizontalHeader();
    QStringList titulos;
    for (int v = 0; v < h->count(); ++v) {
        // The loop runs over positions on screen and turns each into the model's column number, so
        // the titles come out in the order the user sees, even if columns were moved. Hidden
        // columns are left out.
        const int c = h->logicalIndex(v);
        if (!g->isColumnHidden(c)) titulos << m->headerData(c, Qt::Horizontal).toString();
    }
    // The whole list is compared at once, so a column added, hidden, renamed or moved makes this
    // fail, including columns that have no value in either row.
    EXPECT_EQ(titulos, QStringList({"Parc.", "Duplicata", "Vlr.Parcela", "Vencimento", "Acréscimo", "Desconto", "Total", "Vlr.Pago",
                                    "Data Pagto.", "TR/Lanc.", "Agrupamento", "Local Pagamento", "Especie", "Nosso número",
                                    "Linha digitável"}));
    // Reads a cell as it is displayed. The column is found by its title, and the delegate formats
    // the raw value, so 1510 becomes 1.510,00. An unknown title gives "?", which cannot be
    // mistaken for an empty cell.
    const auto celula = [&](int linha, const QString& titulo) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == titulo)
                return static_cast<QStyledItemDelegate*>(g->itemDelegate())->displayText(m->index(linha, c).data(), QLocale());
        return QString("?");
    };
    EXPECT_EQ(celula(0, "Total"), "1.510,00");
    EXPECT_EQ(celula(0, "TR/Lanc."), "12/3");
    EXPECT_EQ(celula(0, "Local Pagamento"), "BANCO DO BRASIL");
    EXPECT_EQ(celula(0, "Linha digitável"), "00190.00009 01234.567004 00000.000000 1 00000000150000");
    // With no addition and no discount the total equals the value of the instalment. The missing
    // cashier entry and place of payment must leave their cells empty, and the row must still be
    // listed.
    EXPECT_EQ(celula(1, "Total"), "1.000,00");
    EXPECT_EQ(celula(1, "TR/Lanc."), "");
    EXPECT_EQ(celula(1, "Local Pagamento"), "");
    orvteste::SalvaTela(j, QStringLiteral("registros/contas_receber_grade.png"));

    // The fields page shows the current instalment, so the first row is selected before
    // btnAlternar switches to it. There the 1 stored in FezRemessa appears as "Sim", while the
    // bank stays a plain number.
    g->selectRow(0);
    QTest::mouseClick(Controle<QPushButton>(j, "btnAlternar"), Qt::LeftButton);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtLinhaDigitavel")->text(), "00190.00009 01234.567004 00000.000000 1 00000000150000");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtFezRemessa")->text(), "Sim");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtBcoRemessa")->text(), "1");
    orvteste::SalvaTela(j, QStringLiteral("registros/contas_receber_cobranca.png"));
}

TEST_F(ContasReceberJanelaDb, DocumentoAgrupadoNaoSeAlteraNemSeExclui) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    // its instalment can be neither changed nor settled here
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "NF20");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 1);
    j->dbgDetalhe()->selectRow(0);
    Aperta(j, "btnAlterarItem");
    EXPECT_EQ(dialogos.Textos().value(0), "Não é possível alterar parcela pertencente a agrupamento!");
    // The refusal must come before the row enters editing; a row left in edit mode would affect
    // the steps that follow.
    EXPECT_FALSE(j->cdsDetalhe->EmEdicao());
    dialogos.Mensagens.clear();
    Aperta(j, "btnBaixar");
    EXPECT_EQ(dialogos.Textos().value(0), "Não é possível baixar duplicata agrupada!");
    dialogos.Mensagens.clear();

    // and the document cannot be deleted: refused before any question, nothing written
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Le(j, "NF20");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 1);
    // A yes is kept ready although no question is expected. Should one be asked, the deletion
    // would be accepted and the checks on Perguntas and on the NF20 rows below would show it.
    dialogos.Respostas = {true};
    QTest::mouseClick(j->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().value(0), "Não é possível excluir documentos agrupados!\r\nPV pertencente ao agrupamento AG1!");
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    EXPECT_TRUE(ValorSQL("Select 1 From CtReceb Where CodCli = 1 And Documento = 'NF20'").isValid());
    EXPECT_EQ(ValorSQL("Select DocGrupo From CtItRec Where Documento = 'NF20'").toString(), "AG1");
}

// A credit typed by hand: the customer's next credit number, stored negative, and its voucher.
TEST_F(ContasReceberJanelaDb, IncluiCreditoEImprimeComprovante) {
    std::shared_ptr<TDocumentoTexto> visto;
    // The callback keeps a shared pointer to the printed document, so its text can be read after
    // printing has ended. It refers to a local variable of this test, and the last line removes it
    // for that reason.
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    // The customer already has credit number 4, and its instalment is paid. A settled credit still
    // counts for the numbering, so the next one must be CRED00000005, with the same eight digits.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'CRED00000004', '2026-11-10', -10)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Especie, DataPagto, ValPagto) "
               "values (1, 'CRED00000004', 1, -10, '2026-11-10', 'CRÉDITO', '2026-11-12', -10)");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(j->btnIncluirCredito->isVisible());
    QTest::mouseClick(j->btnIncluirCredito, Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    // The number of a credit is not typed. The field is locked from the start and is filled once
    // the customer is confirmed, because the sequence looked at is the customer's own.
    EXPECT_FALSE(j->dbleDocumento->isEnabled());
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(j->dbleDocumento->text(), "CRED00000005");
    Em(j, "edtValorFat", "50");
    // The user types a positive 50 and the sign is turned once the field is left, hence the Tab
    // before the check. The instalment below is typed as 50 too and ends up in the table as -50.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(j->edtValorFat->text(), "-50,00");
    Aperta(j, "btnIncluirItem");
    ASSERT_TRUE(EsperaFoco("edtDataVenc"));
    EXPECT_EQ(j->edtEspecie->text(), "CRÉDITO");
    EXPECT_FALSE(j->edtEspecie->isEnabled());
    // The due date is counted from today, so it stays in the future whenever the test is run,
    // unlike the fixed dates used elsewhere.
    Em(j, "edtDataVenc", QDate::currentDate().addMonths(3).toString("ddMMyyyy"));
    Em(j, "edtValPrest", "50");
    Aperta(j, "btnConfirmarItem");
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    QTest::mouseClick(j->btnConfirmar(), Qt::LeftButton);
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtReceb Where CodCli = 1 And Documento = 'CRED00000005'").toDouble(), -50);
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItRec Where CodCli = 1 And Documento = 'CRED00000005'").toDouble(), -50);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Relato Like 'INCLUSÃO DE CRÉDITO%CRED00000005'").toInt(), 1);

    // loaded again, the open credit prints its voucher
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "CRED00000005");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 1);
    // The window was put in change mode with Ctrl+A and not through the credit button, so the flag
    // has to come from the document that was loaded.
    EXPECT_TRUE(j->IncluindoCredito);
    j->dbgDetalhe()->selectRow(0);
    Aperta(j, "btnRecibo");
    ASSERT_TRUE(visto);
    const QString t = visto->TextoSimples();
    EXPECT_TRUE(t.contains("COMPROVANTE DE DIREITO A CREDITO"));
    // The voucher shows the amount without its sign: -50 in the table is printed as 50,00.
    EXPECT_TRUE(t.contains("Valor : R$ 50,00"));
    DefineVisualizador(nullptr);
}

// Documents found by number over every customer, by instalment label (F2) and their origin (F1).
TEST_F(ContasReceberJanelaDb, ListaDeDocumentosLocalizaPorDuplicataEOrigem) {
    std::shared_ptr<TDocumentoTexto> visto;
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA SOUZA')");
    // The same number as the NF20 of customer 1, dated five days later. Two customers sharing a
    // number is what makes the list appear, and the later date puts this one on its first row.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (2, 'NF20', '2026-11-15', 40)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
               "values (2, 'NF20', 1, 'NF20/A', 20, '2026-12-10')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
               "values (2, 'NF20', 2, 'NF20/B', 20, '2027-01-10')");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_P, Qt::ControlModifier);
    // The customer is left blank, so the number is searched for across all customers.
    Em(j, "dbleDocumento", "NF20");
    int linhas = 0;
    // It is not enough for the list to exist: it must also report Ativada before the Return is
    // sent, so that the key reaches it and picks the first row. The row count is taken inside
    // because the list closes on that key.
    roteiro.Quando([] { return TRoteiro::Modal<TfrmLista>() && TRoteiro::Modal<TfrmLista>()->Ativada(); },
                   [&] {
                       TfrmLista* l = TRoteiro::Modal<TfrmLista>();
                       linhas = l->Dados()->rowCount();
                       orvteste::SalvaTela(l, QStringLiteral("registros/contas_receber_documentos.png"));
                       // the newest first: MARIA's
                       Tecla(Qt::Key_Return);
                   },
                   "lista de documentos");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(j->edtCodCli->text(), "2");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 2);
    EXPECT_TRUE(j->spbOrigem->isEnabled());

    // F1 prints the document's own instalments
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(j->dbgDetalhe()));
    Tecla(Qt::Key_F1);
    ASSERT_TRUE(visto);
    EXPECT_TRUE(visto->TextoSimples().contains("RELACAO DE CONTAS A RECEBER AGRUPADAS - DOC. NF20"));
    EXPECT_TRUE(visto->TextoSimples().contains("NF20/B"));

    // F2: the label typed finds the document and the grid stops on that instalment
    Tecla(Qt::Key_P, Qt::ControlModifier);
    Em(j, "edtCodCli", "2");
    // The label of an instalment goes into the field of the document number. F2 then reads it as a
    // label: NF20 is loaded with both instalments, the second one is current, and
    // BuscaPorDuplicata is off again afterwards.
    Em(j, "dbleDocumento", "NF20/B");
    EXPECT_TRUE(j->spbLocalizarFatura->isEnabled());
    Tecla(Qt::Key_F2);
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 2);
    EXPECT_EQ(j->cdsDetalhe->Valor("DUPLICATA").toString(), "NF20/B");
    EXPECT_FALSE(j->BuscaPorDuplicata);

    // a number of a cancelled order says so
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, Cancelado) values (777, 1, '2026-11-01', 'S')");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    Em(j, "dbleDocumento", "777");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().value(0), "O financeiro corresponde a um pedido de venda cancelado!");
    DefineVisualizador(nullptr);
}

TEST_F(ContasReceberJanelaDb, ListagemPeloFiltro) {
    // AG1 becomes the only paid document while NF20 stays open, so the paid filter must list
    // exactly one row. The filter starts on unpaid ones, which would have listed NF20.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-01', ValPagto = 80 Where Documento = 'AG1'");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    // Starts at -1 so that a list handler that never ran can be told from a list that opened
    // empty.
    int linhas = -1;
    QStringList docs, rotulos;
    QString titulo;
    // The two handlers are queued in the order the dialogs appear: first the filter, then the list
    // it produces. Both must be in place before the click on btnListar.
    roteiro.Quando<TfrmFiltroCtReceb>([&](TfrmFiltroCtReceb* f) {
        EXPECT_EQ(f->windowTitle(), "Filtro listagem contas a receber");
        EXPECT_EQ(NomeFoco(), "mseCodCli");
        EXPECT_EQ(Controle<QComboBox>(f, "cbbStatus")->currentText(), "NÃO PAGOS");
        EXPECT_EQ(Controle<QComboBox>(f, "cbbImprimePV")->currentText(), "Ambos");
        orvteste::SalvaTela(f, QStringLiteral("registros/filtro_contas_receber.png"));
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeCli")->text(), "JOSE DA SILVA");
        EXPECT_TRUE(TabAte("cbbStatus"));
        // Typing a letter in the focused box jumps to the entry that begins with it, so P leaves
        // the default and selects PAGOS.
        Digita("P");
        EXPECT_EQ(Controle<QComboBox>(f, "cbbStatus")->currentText(), "PAGOS");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    roteiro.Quando([] { return TRoteiro::Modal<TfrmLista>() && TRoteiro::Modal<TfrmLista>()->Ativada(); },
                   [&] {
                       TfrmLista* l = TRoteiro::Modal<TfrmLista>();
                       titulo = l->windowTitle();
                       rotulos = l->RotulosCampos;
                       linhas = l->Dados()->rowCount();
                       // The numbers are copied while the list is open, since it is closed on the
                       // next line. Column 2 holds the document, just after the customer's name in
                       // column 1.
                       for (int r = 0; r < linhas; ++r) docs << l->Dados()->data(l->Dados()->index(r, 2)).toString();
                       l->close();
                   },
                   "listagem");
    QTest::mouseClick(j->Botao("btnListar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(titulo, "Listagem de contas a receber");
    EXPECT_EQ(rotulos.value(1), "Nome cliente");
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(docs, QStringList{"AG1"});
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
}

// "&Fatura" on the keyboard: the form list opens on the default bank, the duplicata prints at once,
// a boleto only after the printer setup; an instalment of a group and a paid one are refused; and
// F1 prints one origin page per instalment when the shop chose it.
TEST_F(ContasReceberJanelaDb, FaturaEmFormularioPreImpressoEOrigemPorParcela) {
    std::shared_ptr<TDocumentoTexto> visto;
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    const char* modelos[] = {"DUPLICATA", "BANCO DO BRASIL", "BRADESCO", "ITAU", "SANTANDER", "CAIXA", "SICREDI",
                             "TITULO EXECUTIVO", "PROMISSORIA"};
    // The codes run from 1 to 9 in the order of the array. BANCO DO BRASIL has code 2 and is the
    // default set below, so the dialog must open at position 1, counted from zero.
    for (int i = 0; i < 9; ++i) ExecutaSQL("Insert into BancosBoletos (Codigo, Banco) values (?, ?)", {i + 1, modelos[i]});
    ExecutaSQL("Update Config set BcoPadraoBol = 'BANCO DO BRASIL', InstrucaoBoleta = 'NAO RECEBER APOS 30 DIAS', "
               "Mostra_Instr_Bol2 = 'S', Instr_Bol4 = 'PROTESTAR APOS 5 DIAS', JurosMensal = 3");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'NF30', '2026-11-10', 60)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, ValPagto, DataPagto) "
               "values (1, 'NF30', 1, 'NF30', 60, '2026-12-10', 60, '2026-12-10')");
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'QUALQUER BANCO')");
    ExecutaSQL("Update CtItRec set CodLocalPag = 1 Where Documento = 'AG1'");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
    ExecutaSQL("Update CtReceb set CodFinal = 1 Where Documento = 'AG1'");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "AG1");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 1);
    // a due date changed and not yet saved: saved first when the user agrees, then printed
    j->dbgDetalhe()->selectRow(0);
    Aperta(j, "btnAlterarItem");
    // The due date moves from the 20th to the 25th of January. Confirming the instalment changes
    // it only in the window, so printing finds a pending change and asks whether to save it.
    Em(j, "edtDataVenc", "25012027");
    Aperta(j, "btnConfirmarItem");
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    dialogos.Respostas = {true};
    ASSERT_TRUE(orvteste::ClicaNaGrade(j->dbgDetalhe()));
    ASSERT_TRUE(j->btnImprimeFatura->isEnabled());
    orvteste::SalvaTela(j, QStringLiteral("registros/contas_receber_fatura.png"));

    QString duplicata, boleto;
    // Three handlers cover one visit to the form list: this one prints the duplicata and starts
    // the boleto, the next accepts the printer setup, and the last collects the boleto and closes
    // the list.
    roteiro.Quando<TfrmSelecionaRelFatura>([&](TfrmSelecionaRelFatura* d) {
        EXPECT_EQ(d->windowTitle(), "Seleciona Banco para Fatura");
        auto* lista = Controle<QListWidget>(d, "lbxModelo");
        EXPECT_EQ(lista->count(), 9);
        EXPECT_EQ(d->PosicaoEscolhida(), 1);
        EXPECT_EQ(NomeFoco(), "lbxModelo");
        EXPECT_TRUE(Controle<QLineEdit>(d, "edtInstrucao4")->isVisible());
        EXPECT_EQ(Controle<QLineEdit>(d, "edtInstrucao2")->text(), "APOS VENCIMENTO PAGAR SOMENTE <NOME DO BANCO>");
        orvteste::SalvaTela(d, QStringLiteral("registros/seleciona_rel_fatura.png"));
        Tecla(Qt::Key_Up);
        EXPECT_EQ(d->PosicaoEscolhida(), 0);
        EXPECT_FALSE(Controle<QLineEdit>(d, "edtInstrucao4")->isVisible());
        Tecla(Qt::Key_I, Qt::AltModifier);   // a shortcut clicks the button a moment later
        EXPECT_TRUE(Espera([&] { return visto != nullptr; }));
        duplicata = visto ? visto->TextoSimples() : QString();
        // Emptied so that what the third handler finds can only be the boleto and not the
        // duplicata printed before it.
        visto.reset();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_I, Qt::AltModifier);   // waits in the printer setup below
    });
    roteiro.Quando<QPrintDialog>([](QPrintDialog* p) { p->done(QDialog::Accepted); }, "configuração da impressora");
    roteiro.Quando<TfrmSelecionaRelFatura>([&](TfrmSelecionaRelFatura*) {
        boleto = visto ? visto->TextoSimples() : QString();
        visto.reset();
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); }))
        << roteiro.Pendentes().toStdString() << dialogos.Perguntas.join("|").toStdString() << "/"
        << dialogos.Textos().join("|").toStdString() << "/" << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja salvar as alterações pendentes?"});
    EXPECT_EQ(ValorSQL("Select DataVenc From CtItRec Where Documento = 'AG1'").toDate(), QDate(2027, 1, 25));
    EXPECT_TRUE(duplicata.contains("DUPLICATA  : AG1/A")) << duplicata.toStdString();
    EXPECT_TRUE(duplicata.contains("VENCIMENTO : 25/01/2027")) << duplicata.toStdString();
    // The line break is part of the expected text: it shows that NF20 is the last order named on
    // that line.
    EXPECT_TRUE(duplicata.contains("Relativo aos PVs : NF20\n")) << duplicata.toStdString();
    EXPECT_TRUE(duplicata.contains("VALOR POR EXTENSO : OITENTA REAIS"));
    // The placeholder seen in the dialog is replaced when printing: "SOMENTE <NOME DO BANCO>"
    // comes out as "SOMENTE NO BANCO DO BRASIL".
    EXPECT_TRUE(boleto.contains("APOS VENCIMENTO PAGAR SOMENTE NO BANCO DO BRASIL")) << boleto.toStdString();
    EXPECT_TRUE(boleto.contains("PROTESTAR APOS 5 DIAS"));
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();

    // an instalment gathered into AG1 is billed through the group
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "NF20");
    ASSERT_TRUE(orvteste::ClicaNaGrade(j->dbgDetalhe()));
    // For a gathered instalment the list does open, and the refusal comes only when printing is
    // asked for. The handler waits for the message before Escape, because the shortcut takes
    // effect a moment later.
    roteiro.Quando<TfrmSelecionaRelFatura>([&](TfrmSelecionaRelFatura*) {
        Tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Não é possível emitir duplicata agrupada!"});
    EXPECT_FALSE(visto);
    dialogos.Mensagens.clear();

    // a paid instalment is refused before the dialog
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "NF30");
    ASSERT_TRUE(orvteste::ClicaNaGrade(j->dbgDetalhe()));
    Tecla(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList{"Não é possível emitir duplicata baixada!"});
    // No handler was queued this time, and the null pointer confirms that the form list is not
    // there: a paid instalment is refused before it is created.
    EXPECT_EQ(frmSelecionaRelFatura, nullptr);

    // F1 with the per-instalment origin chosen in the settings
    ExecutaSQL("Update Config set TpOrigem = 1");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "AG1");
    ASSERT_TRUE(orvteste::ClicaNaGrade(j->dbgDetalhe()));
    Tecla(Qt::Key_F1);
    ASSERT_TRUE(visto);
    EXPECT_TRUE(visto->TextoSimples().contains("PARCELA   : AG1/A   VENCIMENTO: 25/01/2027   VALOR: 80,00"))
        << visto->TextoSimples().toStdString();
    DefineVisualizador(nullptr);
}

}  // namespace

// A document of thousands typed as digits and dates typed as digits: written as typed, shown back
// with the thousands once loaded; an impossible due date is refused in its field.
TEST_F(ContasReceberJanelaDb, MilharEDatasDigitadasSoComNumeros) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    // Nothing takes what is typed before a mode is chosen.
    EXPECT_EQ(Foco(), j) << NomeFoco().toStdString();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    Em(j, "edtCodCli", "1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("NF30");
    Em(j, "edtDataEmi", "18122026");
    EXPECT_EQ(j->edtDataEmi->text(), "18/12/2026");
    // The amount is typed with the thousands point here and without it in the instalment below.
    // Both must be stored as 1234.56.
    Em(j, "edtValorFat", "1.234,56");
    Em(j, "edtCodConta", "10");
    Tecla(Qt::Key_Return);
    Aperta(j, "btnIncluirItem");
    ASSERT_TRUE(EsperaFoco("edtDataVenc"));
    // The 31st of February does not exist. The message is looked for after the next field has been
    // typed, and the amount given there must survive the correction of the date.
    Em(j, "edtDataVenc", "31022027");
    Em(j, "edtValPrest", "1234,56");
    EXPECT_EQ(dialogos.Textos().value(0), "Data inválida") << dialogos.Textos().join("|").toStdString();
    dialogos.Mensagens.clear();
    Em(j, "edtDataVenc", "18012027");
    EXPECT_EQ(j->edtValPrest->text(), "1.234,56");
    EXPECT_EQ(j->edtDataVenc->text(), "18/01/2027");
    Em(j, "edtDuplicata", "NF30/1");
    Aperta(j, "btnConfirmarItem");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 1) << dialogos.Textos().join("|").toStdString();
    QTest::mouseClick(j->btnConfirmar(), Qt::LeftButton);
    ASSERT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtReceb Where Documento = 'NF30'").toDouble(), 1234.56);
    EXPECT_EQ(ValorSQL("Select DataEmi From CtReceb Where Documento = 'NF30'").toDate(), QDate(2026, 12, 18));
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItRec Where Documento = 'NF30'").toDouble(), 1234.56);
    EXPECT_EQ(ValorSQL("Select DataVenc From CtItRec Where Documento = 'NF30'").toDate(), QDate(2027, 1, 18));

    Tecla(Qt::Key_A, Qt::ControlModifier);
    Le(j, "NF30");
    ASSERT_EQ(j->cdsDetalhe->Linhas(), 1);
    EXPECT_EQ(j->edtValorFat->text(), "1.234,56");
    EXPECT_EQ(j->edtDataEmi->text(), "18/12/2026");
}

namespace {
// "NFe" of a loaded document as the user's extra right PE5 of the module says.
class ContasReceberNFeJanelaDb : public ContasReceberJanelaDb {
protected:
    // The right is written before the window opens. The statement updates an existing row for this
    // user and module or inserts one, so it works either way, and every other right is granted so
    // that only PE5 varies.
    void Verifica(const char* pe5, bool habilitado) {
        ExecutaSQL("Update or Insert into Acesso (Usuario, CodModulo, Inclusao, Exclusao, Alteracao, Pesquisa, Listagem, PE1, PE2, PE3, PE4, "
                   "PE5) values ('ANA', 43, 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', 'S', ?) Matching (Usuario, CodModulo)",
                   {pe5});
        auto* j = Abre();
        ASSERT_NE(j, nullptr);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Le(j, "AG1");
        // The button is judged only once the instalment is in, because the right concerns a loaded
        // document.
        ASSERT_TRUE(Espera([&] { return j->cdsDetalhe->Linhas() == 1; })) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Controle<QWidget>(j, "btnNFe")->isEnabled(), habilitado);
    }
};
}  // namespace

// This test and the next differ only in the value of PE5, so together they show that the button
// follows that right.
TEST_F(ContasReceberNFeJanelaDb, NFeSemODireitoDeExportarFicaDesabilitado) { Verifica("N", false); }
TEST_F(ContasReceberNFeJanelaDb, NFeComODireitoDeExportar) { Verifica("S", true); }
