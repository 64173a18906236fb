/*
 * Drives the two grouping windows, receivables and payables, and the settlement dialog from the
 * main window's menu, then compares labels, focus and messages with what the database holds. A
 * test opens a window, finds the partner's open instalments, marks rows, fills in the payment
 * terms and presses the group button, which writes a new document and ties the old instalments to
 * it through DocGrupo. The fixture seeds the rows that the tests count on, and the shared dialogos
 * object holds queued answers and collects questions and messages. Answers therefore have to be
 * queued before the key or click that raises the question.
 */
#include "finance/windows/untAgrupaContas.h"
#include "finance/windows/untBaixaFinanceiro.h"
#include "foundation/Erros.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"
#include <QLabel>
#include <QPushButton>

#include <QDir>
#include <QHeaderView>
#include <QTableWidget>

using namespace orv;
using namespace orv::financeiro;
using namespace orvteste;

namespace {

// Fixture with one customer, one supplier and the lookup rows that the windows' code fields
// search. The amounts expected in the tests derive from these rows, so a changed value here moves
// several expectations.
class AgrupaContasJanelaDb : public JanelaPrincipalDb {
protected:
    // The button pressed by Alt and the letter of its caption.
    static void Aperta(QWidget* j, const char* nome) { ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QPushButton>(j, nome))) << nome; }
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
        ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')");
        // Condition 3 has two parts, at 30 and 60 days, so a document grouped under it gets two
        // instalments; the payables test relies on this when it looks for AG1/B.
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (3, '30/60', 'N', 'A')");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, 1, 30)");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, 2, 60)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
        // Two receivable documents of one instalment each, 1234.5 apiece, so marking both gives
        // 2.469,00. Document 102 also serves as the number already taken in the duplicate test.
        for (const char* doc : {"101", "102"}) {
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, ?, '2026-11-10', 1234.5)", {doc});
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (1, ?, 1, ?, 1234.5, '2026-12-10')",
                       {doc, QString(doc) + "/A"});
        }
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'NF9', '2026-11-10', 300)");
        // Three instalments of 100 add up to the 300 billed on NF9, and their labels run from
        // NF9/1 to NF9/3.
        for (int i = 1; i <= 3; ++i)
            ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (5, 'NF9', ?, ?, 100, '2026-12-10')",
                       {i, QString("NF9/%1").arg(i)});
    }
};

TEST_F(AgrupaContasJanelaDb, AgrupaContasAReceberPeloTeclado) {
    AbreMenu("mamAgrupaContasReceber");
    auto* j = EsperaJanela<TfrmAgrupaContasReceber>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataIniEmi"));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "JOSE DA SILVA");
    // Alt+F runs the search from the keyboard; focus arriving on the grid is the sign that the
    // list has been filled.
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("grdDocumentos"));
    ASSERT_EQ(Controle<QTableWidget>(j, "grdDocumentos")->rowCount(), 2);
    // the customer stays the one the list belongs to
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
    // Space marks the first row and Enter marks the second, so both keys are covered; the total
    // reaches 2.469,00 only if each of them worked.
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLabel>(j, "lblVlrAgrup")->text(), "2.469,00");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodFinal"), "1"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodCondPag"));
    Digita("3");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodLocalPag"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto"));
    // The field is selected first so that the 9 replaces its content instead of being added to it.
    Controle<QLineEdit>(j, "mseDesconto")->selectAll();
    Digita("9");
    Tecla(Qt::Key_Return);
    // The discount comes off the total shown: 2.469,00 less 9,00 is 2.460,00.
    EXPECT_EQ(Controle<QLabel>(j, "lblVlrAgrup")->text(), "2.460,00");
    orvteste::SalvaTela(j, QStringLiteral("registros/agrupa_receber.png"));

    dialogos.Respostas = {true, false};   // group: yes; e-mail: no
    Aperta(j, "btnAgrupar");
    EXPECT_TRUE(dialogos.Textos().contains("Agrupamento AG1 gerado com sucesso!")) << dialogos.Textos().join("|").toStdString() << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja realizar agrupamento?");
    EXPECT_EQ(dialogos.Perguntas.value(1), "Deseja enviar relatorio do agrupamento para o email do cliente?");
    // The two original instalments stay in the table and point to the group through DocGrupo,
    // while the new ones are found by Documento.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where DocGrupo = 'AG1'").toInt(), 2);
    // The new instalments keep the gross amount, 2469, and the 9 is stored in their Desconto
    // column, so the net 2.460,00 on the label is not what ValPrest adds up to.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) From CtItRec Where Documento = 'AG1'").toDouble(), 2469);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Desconto) From CtItRec Where Documento = 'AG1'").toDouble(), 9);
    // the window starts again from the filter
    EXPECT_EQ(Controle<QTableWidget>(j, "grdDocumentos")->rowCount(), 0);
    // The customer field was locked while the list belonged to it; it has to open again or a
    // second grouping could not pick another customer.
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
}

TEST_F(AgrupaContasJanelaDb, AgrupaContasAPagarComNumeroSugerido) {
    AbreMenu("mamAgrupaContasPagar");
    auto* j = EsperaJanela<TfrmAgrupaContasPagar>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    Digita("5");
    // The search is started straight from the supplier field, without Enter, so the code just
    // typed must be taken into account even though the field was not left first.
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("grdDocumentos"));
    // No group exists yet, so the number suggested is the first one, AG1.
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNovoDocumento")->text(), "AG1");
    // One button marks the whole list: three instalments of 100 give 300,00.
    Aperta(j, "btnTodasFin");
    EXPECT_EQ(Controle<QLabel>(j, "lblVlrAgrup")->text(), "300,00");
    // a condition is asked for before anything is written
    dialogos.Respostas = {true};
    // The payment condition is still empty, so this first attempt ends with a message and the
    // focus on the missing field.
    Aperta(j, "btnAgrupar");
    EXPECT_EQ(dialogos.Textos().value(0), "Informe a condição de pagamento!");
    ASSERT_TRUE(EsperaFoco("mseCodCondPag"));
    Digita("3");
    Tecla(Qt::Key_Return);
    orvteste::SalvaTela(j, QStringLiteral("registros/agrupa_pagar.png"));
    // The answer is queued afresh, so the second attempt finds exactly one "yes" whatever the
    // first one did with its own.
    dialogos.Respostas = {true};
    Aperta(j, "btnAgrupar");
    EXPECT_TRUE(dialogos.Textos().contains("Agrupamento AG1 gerado com sucesso!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItPag Where DocGrupo = 'AG1'").toInt(), 3);
    // Condition 3 splits the group in two, and the label takes a letter by position: instalment 2
    // becomes AG1/B.
    EXPECT_EQ(ValorSQL("Select Duplicata From CtItPag Where Documento = 'AG1' And NPrest = 2").toString(), "AG1/B");
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'AGRUPAMENTO CONTAS A PAGAR'").toInt(), 1);
}

// A click on a column's title sorts the list by it (again: the other way round); a marked row keeps
// its mark wherever it goes, and the grouping takes that row.
TEST_F(AgrupaContasJanelaDb, TituloDaColunaOrdenaEAMarcaAcompanhaALinha) {
    // The values become 1500, 100 and 1200 in instalment order. Sorted as text, "1.200,00" and
    // "1.500,00" would come before "100,00", so these amounts tell a sort by value from a sort by
    // characters.
    ExecutaSQL("Update CtItPag Set ValPrest = 1500 Where NPrest = 1");
    ExecutaSQL("Update CtItPag Set ValPrest = 1200 Where NPrest = 3");
    AbreMenu("mamAgrupaContasPagar");
    auto* j = EsperaJanela<TfrmAgrupaContasPagar>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodFor"));
    Digita("5");
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("grdDocumentos"));
    auto* grade = Controle<QTableWidget>(j, "grdDocumentos");
    ASSERT_EQ(grade->rowCount(), 3);
    // Joins a column from top to bottom with single spaces. Unmarked rows have an empty first
    // cell, so a mark on the last of three rows reads as two spaces and then the tick.
    const auto coluna = [&](int c) {
        QStringList r;
        for (int i = 0; i < grade->rowCount(); ++i) r << grade->item(i, c)->text();
        return r.join(' ');
    };
    // Clicks five pixels inside the title, at mid height, using the section's position in the
    // viewport so that the click still hits the right column if the grid is scrolled sideways.
    const auto titulo = [&](int c) {
        auto* h = grade->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    };
    ASSERT_EQ(coluna(5), "NF9/1 NF9/2 NF9/3");
    // With the list in its first order the current row is NF9/1, so this mark belongs to the 1500
    // instalment; the steps below follow it.
    Tecla(Qt::Key_Space);   // NF9/1, 1.500,00
    EXPECT_EQ(Controle<QLabel>(j, "lblVlrAgrup")->text(), "1.500,00");
    titulo(6);
    EXPECT_EQ(coluna(6), "100,00 1.200,00 1.500,00");
    EXPECT_EQ(coluna(5), "NF9/2 NF9/3 NF9/1");
    // NF9/1 has moved from the first row to the last and its tick went with it; a mark kept by row
    // number would have stayed on top, on NF9/2.
    EXPECT_EQ(coluna(0), "  ✔");
    EXPECT_TRUE(grade->horizontalHeaderItem(6)->font().bold());
    // A second click on the same title reverses the order: 1500, 1200, 100.
    titulo(6);
    EXPECT_EQ(coluna(5), "NF9/1 NF9/3 NF9/2");
    EXPECT_EQ(coluna(0), "✔  ");
    titulo(5);
    EXPECT_EQ(coluna(5), "NF9/1 NF9/2 NF9/3");
    // The bold title follows the column in use, so it leaves column 6 once column 5 is sorted.
    EXPECT_FALSE(grade->horizontalHeaderItem(6)->font().bold());
    EXPECT_EQ(Controle<QLabel>(j, "lblVlrAgrup")->text(), "1.500,00");

    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodCondPag"), "3"));
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {true};
    Aperta(j, "btnAgrupar");
    EXPECT_TRUE(dialogos.Textos().contains("Agrupamento AG1 gerado com sucesso!")) << dialogos.Textos().join("|").toStdString();
    // List gathers the numbers of all the grouped instalments in one string, so "1" shows both
    // that the marked row was taken and that no other was.
    EXPECT_EQ(ValorSQL("Select List(NPrest) From CtItPag Where DocGrupo = 'AG1'").toString(), "1");
}

TEST_F(AgrupaContasJanelaDb, DialogoDeBaixaGravaPeloTeclado) {
    // The settlement call fills these in, and valor goes both ways: 1234.5 on entry, the amount
    // actually paid on return.
    int codUC = 0, codLanc = 0;
    double valor = 1234.5;
    QDate data;
    TRoteiro r;
    // The steps have to be registered before the call that opens the dialog, because that call
    // does not return until the dialog is closed.
    r.Quando<TfrmBaixaFinanceiro>([&](TfrmBaixaFinanceiro* d) {
        EXPECT_EQ(d->windowTitle(), "Baixa de financeiro");
        EXPECT_EQ(Controle<QLineEdit>(d, "edtValor")->text(), "1.234,50");
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleConta")->text(), "VENDAS");
        // nothing chosen yet: the first check stops
        QTest::mouseClick(Controle<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().value(0), "Informe a unidade de custo!");
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtCodUC"), "1"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "dbleDescUC")->text(), "BANCO");
        EXPECT_EQ(NomeFoco(), "edtCodConta");
        // The account came filled with the 10 passed by the caller, so Enter accepts it and moves
        // on to the date.
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "edtData");
        // A discount of 34,50 on 1.234,50 leaves 1.200,00 to pay, worked out by the dialog when
        // Enter leaves the field.
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtDesconto"), "34,5"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "edtValPago")->text(), "1.200,00");
        orvteste::SalvaTela(d, QStringLiteral("registros/baixa.png"));
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    // The document is created before the dialog opens, since the callback passed below settles its
    // instalment 1.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'D1', 1234.5)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'D1', 1, 1234.5)");
    // The dialog gathers the data and the callback does the writing, here on instalment 1 of
    // customer 1's document D1. The result is true only after a confirmed settlement, and the
    // outputs are read after that.
    const bool ok = BaixaFinanceiro("CR", "", codUC, "10", valor, data, codLanc, "JOSE DA SILVA", "D1",
                                    [](const TBaixa& b) { return BaixaParcela({TLado::Receber, 1, "D1", 1}, b); });
    EXPECT_TRUE(r.Concluido()) << r.Pendentes().toStdString();
    ASSERT_TRUE(ok) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(codUC, 1);
    EXPECT_DOUBLE_EQ(valor, 1200);
    EXPECT_EQ(data, QDate::currentDate());
    // The ledger entry is found by the number returned in codLanc, and it carries the net amount,
    // 1200; the 34,50 is kept on the instalment.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From LancUC Where CodUC = 1 And CodLanc = ?", {codLanc}).toDouble(), 1200);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From CtItRec Where Documento = 'D1'").toDouble(), 34.5);
}

}  // namespace

// A new document number the partner already has, typed by hand, is refused before the question,
// on both sides; a mouse press on a row marks it and another press unmarks it.
TEST_F(AgrupaContasJanelaDb, NumeroExistenteRecusadoAntesDaPerguntaEMarcaPeloMouse) {
    struct Caso {
        const char* menu;
        const char* parceiro;
        const char* existente;
        const char* mensagem;
    };
    // A header row alone is enough to take the number AG77 for supplier 5.
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'AG77', '2026-11-10', 10)");
    const Caso casos[] = {
        {"mamAgrupaContasReceber", "mseCodCli", "102", "O documento informado já existe para o cliente!"},
        {"mamAgrupaContasPagar", "mseCodFor", "AG77", "Documento já existe para este fornecedor!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.menu);
        AbreMenu(c.menu);
        const bool receber = QString(c.parceiro) == "mseCodCli";
        // Both windows are handled through their common base so that the same steps run for either
        // side; a null result stays null through the cast and is caught by the assertion below.
        TfrmAgrupaContas* j = receber ? static_cast<TfrmAgrupaContas*>(EsperaJanela<TfrmAgrupaContasReceber>())
                                      : static_cast<TfrmAgrupaContas*>(EsperaJanela<TfrmAgrupaContasPagar>());
        ASSERT_NE(j, nullptr);
        ASSERT_TRUE(EsperaFoco(c.parceiro));
        Digita(receber ? "1" : "5");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_F, Qt::AltModifier);
        ASSERT_TRUE(EsperaFoco("grdDocumentos"));
        auto* grade = Controle<QTableWidget>(j, "grdDocumentos");
        auto* total = Controle<QLabel>(j, "lblVlrAgrup");
        // Clicks the centre of the row's cell in column 2, with the rectangle taken from the grid
        // itself so that it does not depend on row heights.
        const auto clica = [&](int linha) {
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(linha, 2)).center());
        };
        clica(0);
        EXPECT_NE(total->text(), "0,00");
        clica(0);
        EXPECT_EQ(total->text(), "0,00");
        for (int r = 0; r < grade->rowCount(); ++r) clica(r);
        const QString marcado = total->text();
        EXPECT_NE(marcado, "0,00");
        // The other fields are filled with valid codes so that the document number is the only
        // thing left to refuse.
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodFinal"), "1"));
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodCondPag"), "3"));
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodLocalPag"), "1"));
        ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseNovoDocumento"), c.existente));
        dialogos.Mensagens.clear();
        dialogos.Perguntas.clear();
        // A "yes" is ready although no question is expected: if the number were checked only after
        // the question, the grouping would go on and the checks below would notice.
        dialogos.Respostas = {true, false};
        Aperta(j, "btnAgrupar");
        EXPECT_EQ(dialogos.Textos(), QStringList{c.mensagem});
        EXPECT_TRUE(dialogos.Perguntas.isEmpty()) << dialogos.Perguntas.join("|").toStdString();
        EXPECT_EQ(NomeFoco(), "mseNovoDocumento");
        // Both tables are counted, so a group written on the wrong side would show up as well.
        EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where DocGrupo Is Not Null").toInt() +
                      ValorSQL("Select Count(*) From CtItPag Where DocGrupo Is Not Null").toInt(),
                  0);
        // The refusal keeps the marks, so the user only has to correct the number.
        EXPECT_EQ(total->text(), marcado);
        j->close();
        // The next case opens its window from the main menu, which is possible only once no modal
        // window is left.
        ASSERT_TRUE(Espera([&] { return QApplication::activeModalWidget() == nullptr; }));
    }
}
