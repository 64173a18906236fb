/*
 * Drives the payment-condition window from the menu with keys and clicks, then queries the
 * database to see what Confirmar wrote. Answers to questions are placed in dialogos.Respostas
 * before the key or click that may ask, and what was shown is read back from dialogos. The first
 * test is one continuous session: the condition written in Inclusão is the one loaded and changed
 * later in Alteração, so its steps cannot be reordered. The second starts from rows put in by SQL.
 */
#include "ApoioParceiros.h"
#include "partners/windows/untCondPag.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

class JanelaCondPagDb : public JanelasParceirosDb {
protected:
    // Digita names no field, so the days land wherever the focus is; the check on edtNumDias tells
    // a focus fault from a wrong value. It is an EXPECT, so typing goes on even when it fails.
    void Parcela(QWidget* j, const QString& dias) {
        QTest::mouseClick(Controle<QAbstractButton>(j, "btnIncluirParc"), Qt::LeftButton);
        EXPECT_EQ(NomeFoco(), "edtNumDias");
        Digita(dias);
        Tecla(Qt::Key_Return);
    }
};

TEST_F(JanelaCondPagDb, IncluiComParcelasPeloTecladoEAlteraPelaLista) {
    QWidget* j = AbrePeloMenu("mamCondPag", "frmCondPag");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    auto* codigo = Controle<QLineEdit>(j, "mseCodCondPag");
    EXPECT_EQ(codigo->text(), "1");  // the key is shown when Inclusão is chosen
    EXPECT_FALSE(codigo->isEnabled());
    EXPECT_EQ(NomeFoco(), "dbleDesCondPag");
    Digita("30/60 dias");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "edtTaxaAcre");
    // With the text selected, the typed rate replaces what the field holds instead of being
    // inserted into it.
    Controle<QLineEdit>(j, "edtTaxaAcre")->selectAll();
    Digita("2.5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTaxaAcre")->text(), "2,50");
    // Index 1 is the entry shown later as "SAÍDAS" and stored as 'S'.
    Controle<QComboBox>(j, "cbbAplicacao")->setCurrentIndex(1);
    Parcela(j, "30");
    EXPECT_EQ(NomeFoco(), "btnIncluirParc");
    Parcela(j, "60");
    // Esc while "N. de dias" is shown cancels the instalment, not the window.
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnIncluirParc"), Qt::LeftButton);
    Digita("90");
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(j->isVisible());
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtNumDias")->isVisible());
    EXPECT_EQ(Controle<QTableWidget>(j, "stgParcelas")->rowCount(), 2);
    orvteste::SalvaTela(j, QStringLiteral("parceiros/condpag.png"));
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    // The rate is multiplied by 100 and cast to an integer so that the comparison does not depend
    // on decimal formatting: 2.5 becomes 250.
    EXPECT_EQ(ValorSQL("Select DesCondPag || '|' || Cast(TaxaAcre * 100 as Integer) || '|' || Aplicacao From CondPag Where CodCondPag = 1").toString(),
              "30/60 DIAS|250|S");
    // The inner query orders by NumPar, so this checks the numbering too; the cancelled 90 must
    // not appear.
    EXPECT_EQ(ValorSQL("Select List(NumDias) From (Select NumDias From ParCondPag Order by NumPar)").toString(), "30,60");
    EXPECT_EQ(codigo->text(), "2");  // ready for the next one with the next key

    // A rate of 100 or more is refused and what was typed stays.
    Digita("A VISTA");
    Controle<QLineEdit>(j, "edtTaxaDesc")->setText("100");
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Taxa de desconto inválida!");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesCondPag")->text(), "A VISTA");
    // The one row is the condition saved earlier, so the refused one left nothing behind.
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPag").toInt(), 1);

    // Without instalments the question comes first; "Não" writes nothing.
    Controle<QLineEdit>(j, "edtTaxaDesc")->setText("0,00");
    dialogos.Respostas = {false};
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_TRUE(dialogos.Perguntas.last().startsWith("Se nenhuma parcela for informada"));
    EXPECT_EQ(ValorSQL("Select Count(*) From CondPag").toInt(), 1);

    // Alteração: load, remove instalment 1, confirm: exactly the one left is written. The
    // condition typed and not saved goes once the user agrees.
    dialogos.Perguntas.clear();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_A, Qt::ControlModifier);
    // Perguntas was emptied above, so comparing the whole list also proves that no second question
    // was asked.
    EXPECT_EQ(dialogos.Perguntas, QStringList{orv::kMsgDadosDigitadosPerdidos});
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesCondPag")->text(), "30/60 DIAS");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbAplicacao")->currentText(), "SAÍDAS");
    // Row 0 is the 30-day instalment, the one to be removed.
    Controle<QTableWidget>(j, "stgParcelas")->setCurrentCell(0, 0);
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnExcluirParc"), Qt::LeftButton);
    // The 60-day instalment moves up and is renumbered from 2 to 1.
    EXPECT_EQ(Controle<QTableWidget>(j, "stgParcelas")->item(0, 0)->text(), "1");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    // There is no Where, so an old row left beside the new one would show up in the list.
    EXPECT_EQ(ValorSQL("Select List(NumPar || ':' || NumDias) From ParCondPag").toString(), "1:60");
}

// An order refers to condition 5, so the deletion is refused. Counting the instalments catches a
// deletion that removes them first and keeps that change after the refusal.
TEST_F(JanelaCondPagDb, ExclusaoDeCondicaoUsadaMantemAsParcelas) {
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag) values (5, 'USADA')");
    ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (5, 1, 30)");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCondPag) values (1, 5)");
    QWidget* j = AbrePeloMenu("mamCondPag", "frmCondPag");
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Digita("5");
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), kMsgCondPagMovimentacao);
    EXPECT_EQ(ValorSQL("Select Count(*) From ParCondPag").toInt(), 1);
}
