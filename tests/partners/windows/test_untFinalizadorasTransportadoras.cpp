/*
 * Takes the payment-form and carrier windows through Inclusão, Alteração, Pesquisa and Exclusão by
 * keyboard and mouse, and checks each result in the database as well as on screen. The long tests
 * are single sessions in which later steps use records saved by earlier ones: form 100 and carrier
 * 2 are created by the window itself, then loaded, changed and tested for refusal. Messages build
 * up in dialogos through a test, so checks look at the last one, count from the end, or compare
 * sizes before and after.
 */
#include "ApoioParceiros.h"
#include "partners/Finalizadoras.h"
#include "partners/windows/untFinalizadoras.h"
#include "partners/windows/untTransportadoras.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

class JanelasFinalTransDb : public JanelasParceirosDb {};

// Follows one form from inclusion to a refused deletion. Condition 3 is inactive and is there to
// be refused, both by code and by name.
TEST_F(JanelasFinalTransDb, FinalizadoraComCondicoesPeloMenu) {
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, Inativa) values (1, 'A VISTA', 'N')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, Inativa) values (2, '30 DIAS', 'N')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, Inativa) values (3, 'VELHA', 'S')");
    QWidget* j = AbrePeloMenu("mamFinalizadora", "frmFinalizadoras");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dbleDesFinal");
    Digita("cartão");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);  // Inativa
    Digita("9");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Tipo de venda não encontrada!");
    // setText replaces the refused 9 and leaves the focus where it is, so the next Enter still
    // acts on this field.
    Controle<QLineEdit>(j, "mseCodTipoVenda")->setText("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDescTipoVenda")->text(), "PRESENCIAL");
    EXPECT_EQ(NomeFoco(), "chbCadastraCheques");
    auto* cheques = Controle<QCheckBox>(j, "chbCadastraCheques");
    auto* cartao = Controle<QCheckBox>(j, "chbLancaCartao");
    cheques->setChecked(true);
    cartao->setChecked(true);
    // Ticking the card box clears the cheque box; the saved row shows the same as S for
    // LancaCartao and N for CadastraCheques.
    EXPECT_FALSE(cheques->isChecked());  // they exclude each other
    // 1 is added, 3 is refused as inactive, the second 1 is refused as a duplicate and 2 is added.
    // That makes two rows and two messages, which is why the first message is read at size - 2.
    for (const char* cond : {"1", "3", "1", "2"}) {
        Preenche(j, "mseCodCondPag", cond);
        QTest::mouseClick(Controle<QAbstractButton>(j, "btnIncluirCond"), Qt::LeftButton);
    }
    EXPECT_EQ(dialogos.Textos().at(dialogos.Textos().size() - 2), "Condição de pagamento inválida!");
    EXPECT_EQ(dialogos.Textos().last(), "Essa condição de pagamento já está associada a esta finalizadora!");
    EXPECT_EQ(Controle<QTableWidget>(j, "stgCondicoes")->rowCount(), 2);
    orvteste::SalvaTela(j, QStringLiteral("parceiros/finalizadoras.png"));
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    // The first form after the system's credit form, 99.
    EXPECT_EQ(ValorSQL("Select DesFinal || LancaCartao || CadastraCheques || CodTipoVenda From Finalizadoras Where CodFinal = 100").toString(),
              "CARTÃOSN1");
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPagFinalizadora Where CodFinal = 100").toInt(), 2);

    // Alteração: the code is fixed once loaded; an unknown code clears the window.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("8");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Código não cadastrado!");
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodFinal")->text().isEmpty());
    // This relies on the unknown code having been cleared; otherwise the field would hold 8100.
    Digita("100");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodFinal")->isEnabled());
    EXPECT_EQ(Controle<QTableWidget>(j, "stgCondicoes")->rowCount(), 2);
    // The condition's name look-up offers active conditions only.
    const struct {
        QString digitado, codigo;
    } buscas[] = {{"A V", "1"}, {"VEL", ""}};
    // "A V" begins 'A VISTA' and finds code 1. "VEL" begins 'VELHA', which exists but is inactive,
    // so the code stays empty and exactly one message is added.
    for (const auto& b : buscas) {
        Controle<QLineEdit>(j, "mseCodCondPag")->clear();
        const auto antes = dialogos.Mensagens.size();
        Preenche(j, "dbleDesCondPag", b.digitado);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCondPag")->text(), b.codigo) << b.digitado.toStdString();
        // Found or not, the search itself ran: no database error.
        EXPECT_EQ(dialogos.Mensagens.size(), antes + (b.codigo.isEmpty() ? 1 : 0)) << dialogos.Textos().join("|").toStdString();
    }
    // Row 0 holds condition 1, so after Confirmar only condition 2 is left linked to the form.
    Controle<QTableWidget>(j, "stgCondicoes")->setCurrentCell(0, 0);
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnExcluirCond"), Qt::LeftButton);
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("Select List(CodCondPag) From CondPagFinalizadora").toString(), "2");

    // Pesquisa: neither Limpar nor Confirmar.
    Tecla(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnConfirmar")->isEnabled());
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnLimpar")->isEnabled());
    // ... and after a form is found, its code and name stay open for the next search.
    Digita("100");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(Controle<QLineEdit>(j, "dbleDesFinal")->text().isEmpty());
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodFinal")->isEnabled());
    EXPECT_TRUE(Controle<QLineEdit>(j, "dbleDesFinal")->isEnabled());

    // Exclusão of a form a receivable uses: refused, conditions kept.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
    // This receivable is what ties form 100 down. It names customer 1, so the customer is inserted
    // before it.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, CodFinal) values (1, '5', 100)");
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Digita("100");
    Tecla(Qt::Key_Return);
    // Agrees to the deletion, so that what stops it is the receivable and not the user's answer.
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), kMsgFinalMovimentacao);
    // One link is all the form had left after the change above, so a count of 1 means that the
    // refused deletion removed none.
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPagFinalizadora").toInt(), 1);
}

// The cashier's customer-credit form is shown as such and cannot be deleted, wherever its code is.
TEST_F(JanelasFinalTransDb, FinalizadoraDeCreditoMostradaENaoExcluida) {
    // An ordinary form for contrast: it must show no mark and must be deletable, while 99, which
    // this test does not insert, is the credit form.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (1, 'DINHEIRO', 'N')");
    QWidget* j = AbrePeloMenu("mamFinalizadora", "frmFinalizadoras");
    auto* marca = Controle<QLabel>(j, "lblFinalCred");
    const struct {
        const char* codigo;
        bool credito;
    } casos[] = {{"99", true}, {"1", false}};
    for (const auto& c : casos) {
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Digita(c.codigo);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(marca->isVisible(), c.credito) << c.codigo;
        if (c.credito) { EXPECT_EQ(marca->text(), "Finalizadora de crédito de clientes"); }
        QTest::mouseClick(Controle<QAbstractButton>(j, "btnLimpar"), Qt::LeftButton);
        // Limpar has to hide the mark, or the one shown for 99 would still be there when form 1 is
        // loaded.
        EXPECT_FALSE(marca->isVisible());
    }
    // Moves the credit form to another code while the window is open. A window that knew it by the
    // number 99 would now let it be deleted.
    ExecutaSQL("Update Finalizadoras Set CodFinal = 5 Where CodFinal = 99");
    for (const char* codigo : {"5", "1"}) {
        Tecla(Qt::Key_E, Qt::ControlModifier);
        Digita(codigo);
        Tecla(Qt::Key_Return);
        if (QLatin1String(codigo) == QLatin1String("5")) orvteste::SalvaTela(j, QStringLiteral("parceiros/finalizadora_credito.png"));
        dialogos.Respostas = {true};
        QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    }
    // Searched for in the whole list, since form 1 is confirmed after the refusal and may have
    // added messages of its own.
    EXPECT_TRUE(dialogos.Textos().contains("Não é possível excluir registro de sistema!")) << dialogos.Textos().join("|").toStdString();
    // Proves both halves at once: form 1 was deleted and the credit form, now 5, was kept.
    EXPECT_EQ(ValorSQL("Select List(CodFinal) From Finalizadoras").toString(), "5");
}

// The CNPJ of carrier 1 is accepted for a new carrier but refused when that carrier is saved again
// in Alteração, so the test needs both steps in this order.
TEST_F(JanelasFinalTransDb, TransportadoraIncluiAlteraERecusaCNPJDeOutra) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
    ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF, CodMun) values (10, 'CAMPINAS', 'SP', 3509502)");
    ExecutaSQL("Insert into Transportadoras (CodTrans, NomeTrans, CNPJTrans) values (1, 'RAPIDO', '11222333000181')");
    QWidget* j = AbrePeloMenu("mamTransportadoras", "frmTransportadoras");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dbleNomeTrans");
    // The apostrophe checks that the name reaches the database whole; pasted into the SQL text it
    // would end the string early.
    Digita("expresso d'oeste");
    Tecla(Qt::Key_Return);
    Digita("rua a, 10");
    Tecla(Qt::Key_Return);
    // The second Enter passes a field that is left empty on the way to the city code.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodCidade");
    Digita("10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescCidade")->text(), "CAMPINAS");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbUF")->currentText(), "SP");
    EXPECT_EQ(NomeFoco(), "mseCepTrans");
    Controle<QLineEdit>(j, "mseCNPJTrans")->setText("11222333000181");  // another carrier's: accepted on Inclusão
    orvteste::SalvaTela(j, QStringLiteral("parceiros/transportadoras.png"));
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    // In SQL, joining a null to text makes the whole result null. Coalesce avoids that and shows
    // that an empty telephone is stored as null, not as an empty string.
    EXPECT_EQ(ValorSQL("Select NomeTrans || '|' || EndTrans || '|' || CodCidade || '|' || Coalesce(Tel1Trans, 'NULO') "
                       "From Transportadoras Where CodTrans = 2").toString(),
              "EXPRESSO D'OESTE|RUA A, 10|10|NULO");
    // The window showed SP beside the city, yet the carrier's own CodUF stays null.
    EXPECT_TRUE(ValorSQL("Select CodUF From Transportadoras Where CodTrans = 2").isNull());

    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("2");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodTrans")->isEnabled());
    // Nothing was edited: the number saved during Inclusão is enough for the refusal, and the
    // message names the carrier that already has it.
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "CNPJ já cadastrado para a transportadora 1!");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeTrans")->text(), "EXPRESSO D'OESTE");  // kept for correction
    Controle<QLineEdit>(j, "mseCNPJTrans")->clear();
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    // An emptied CNPJ is stored as null and no longer clashes with carrier 1.
    EXPECT_TRUE(ValorSQL("Select CNPJTrans From Transportadoras Where CodTrans = 2").isNull());

    // A CNPJ with wrong digits warns on leaving and does not block.
    Digita("2");
    Tecla(Qt::Key_Return);
    // Only the last check digit differs from the valid 11222333000181. The check runs when the
    // field loses the focus, so the click on the next field is what brings the warning.
    Preenche(j, "mseCNPJTrans", "11222333000182");
    ClicaNoCampo(j, "edtIETrans");
    EXPECT_EQ(dialogos.Textos().last(), "Cnpj não confere!");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("Select CNPJTrans From Transportadoras Where CodTrans = 2").toString(), "11222333000182");

    // Deleted at another workstation meanwhile: said clearly, nothing else touched.
    Digita("2");
    Tecla(Qt::Key_Return);
    // Has to come after Enter has loaded the carrier: the window then holds a record whose row is
    // gone, and Confirmar must report that instead of appearing to save.
    ExecutaSQL("Delete From Transportadoras Where CodTrans = 2");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), kMsgRegistroAlterado);
}
