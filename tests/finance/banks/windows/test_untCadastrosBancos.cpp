// Banks, card brands and card totals kept from the keyboard through the main window.
#include "finance/banks/windows/untBancos.h"
#include "finance/banks/windows/untBandeiras.h"
#include "finance/banks/windows/untRelBancos.h"
#include "finance/banks/windows/untTotalizadoresCartao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

// Drives the bank, card brand, card total and report windows as a clerk would: each test opens a
// window from the main menu, types into the fields that have focus and confirms with Alt
// shortcuts. Results are read back from the database, from the messages gathered in dialogos and
// from the controls themselves. The steps of a test depend on each other, because each key goes to
// whatever the previous one left focused, so the focus checks in between also guard the typing
// that follows.
class JanelasCadastrosBancosDb : public JanelaPrincipalDb {
protected:
    // Sends Alt plus the letter, then waits until the condition holds. The result is returned
    // rather than asserted, so that each caller picks ASSERT or EXPECT and can add the last
    // message to a failure.
    template <class F>
    bool Aciona(Qt::Key letra, F condicao) {
        Tecla(letra, Qt::AltModifier);
        return Espera(condicao);
    }
    // With no message yet the index is -1, for which value() gives an empty string instead of
    // reading out of range.
    QString UltimaMensagem() const { return dialogos.Textos().value(dialogos.Textos().size() - 1); }
};

TEST_F(JanelasCadastrosBancosDb, BancoPeloNumero) {
    AbreMenu("mamBancos");
    auto* j = EsperaJanela<TfrmBancos>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodBco"));
    Digita("77");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "dbleDesBco");
    Digita("BANCO INTER");
    // The stored row is the sign of success, so the test goes on only once the bank can be found
    // by a second attempt.
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select DesBco From Bancos Where CodBco = 77").toString() == "BANCO INTER"; }))
        << UltimaMensagem().toStdString();
    // The same number again is refused with the system's words.
    ASSERT_TRUE(EsperaFoco("edtCodBco"));
    // Typed without another Ctrl+I: after a save the window is still including and the focus is
    // back on the code.
    Digita("77");
    Tecla(Qt::Key_Return);
    Digita("OUTRO");
    // The message pads the number to three digits, so 77 is reported as 077.
    EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "Banco 077 já cadastrado!"; })) << UltimaMensagem().toStdString();

    // Found by "77" and shown as "077"; the code stays locked on it. The refused bank still on
    // screen goes once the user agrees.
    dialogos.Perguntas.clear();
    // The answer must be in place before Ctrl+A, since that key raises the question.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(dialogos.Perguntas, QStringList{orv::kMsgDadosDigitadosPerdidos});
    ASSERT_TRUE(EsperaFoco("edtCodBco"));
    Digita("77");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodBco")->text(), "077");
    orvteste::SalvaTela(j, QStringLiteral("cheques54/bancos.png"));
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodBco")->isEnabled());
}

TEST_F(JanelasCadastrosBancosDb, BandeiraComTaxaEDias) {
    // Unit 1 has to exist because its code is typed into the brand's unit field below.
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
    AbreMenu("mamBandeiras");
    auto* j = EsperaJanela<TfrmBandeiras>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesBan"));
    Digita("ELO");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtTaxa"), "3,5"));
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodUC"), "1"));
    Tecla(Qt::Key_Return);
    // Zero days: refused, focus on the days.
    EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "Informe o número de dias!"; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(NomeFoco(), "edtDias");
    // End followed by Shift+Home selects what the field already holds, so that 30 replaces it
    // instead of being added to it.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("30");
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Bandeiras Where DesBan = 'ELO'").toInt() == 1; }))
        << UltimaMensagem().toStdString();
    // The comma typed in "3,5" is the decimal sign; the column must hold 3.5.
    EXPECT_DOUBLE_EQ(ValorSQL("Select TaxaOperadora From Bandeiras Where DesBan = 'ELO'").toDouble(), 3.5);
    orvteste::SalvaTela(j, QStringLiteral("cheques54/bandeiras.png"));
}

TEST_F(JanelasCadastrosBancosDb, TotalDeCartaoDoFornecedor) {
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'REDE CARTOES')");
    AbreMenu("mamTCartoes");
    auto* j = EsperaJanela<TfrmTotalizadoresCartao>();
    ASSERT_NE(j, nullptr);
    // Nothing to filter by: the message, nothing else.
    EXPECT_TRUE(Aciona(Qt::Key_F, [&] { return UltimaMensagem() == "Informe fornecedor, data inicial ou data final!"; }));
    ASSERT_TRUE(EsperaFoco("edtCodFor"));
    Digita("5");
    Tecla(Qt::Key_Return);
    // A filter that was accepted shows by locking the supplier code.
    EXPECT_TRUE(Aciona(Qt::Key_F, [&] { return !Controle<QLineEdit>(j, "edtCodFor")->isEnabled(); }));
    ASSERT_TRUE(Aciona(Qt::Key_I, [&] { return Controle<QWidget>(j, "pnlInclusao")->isVisible(); }));
    ASSERT_TRUE(TabAte("cbxMes"));
    Digita("11");
    // The list counts from zero, so month 11 sits at index 10, while the table below stores 11.
    ASSERT_EQ(Controle<QComboBox>(j, "cbxMes")->currentIndex(), 10);
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtValor"), "12345,67"));
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From TotalizadoresCartao").toInt() == 1; }))
        << UltimaMensagem().toStdString();
    // The type is not chosen in this test, so C is what the window stores by itself.
    EXPECT_EQ(ValorSQL("Select CodFor || '|' || Mes || '|' || Tipo From TotalizadoresCartao").toString(), "5|11|C");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From TotalizadoresCartao").toDouble(), 12345.67);
    EXPECT_EQ(Controle<QTableWidget>(j, "grdTotais")->rowCount(), 1);
    orvteste::SalvaTela(j, QStringLiteral("cheques54/totais.png"));
}

TEST_F(JanelasCadastrosBancosDb, RelatoriosRecusamDatasAntesDeImprimir) {
    AbreMenu("mamRelCheques");
    auto* c = EsperaJanela<TfrmRelCheques>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), "Relatório de cheques");
    ASSERT_TRUE(EsperaFoco("edtVencIni"));
    // 31 February 2026: eight well-formed digits that make no real date.
    Digita("31022026");
    orvteste::SalvaTela(c, QStringLiteral("cheques54/relcheques.png"));
    // Leaving the field already refuses the date; nothing is printed.
    EXPECT_TRUE(Aciona(Qt::Key_I, [&] {
        return UltimaMensagem() == "Data inválida" || UltimaMensagem() == "Data de vencimento inicial inválida!";
    })) << UltimaMensagem().toStdString();
    EXPECT_TRUE(EsperaFoco("edtVencIni"));
    c->close();

    AbreMenu("menRelLancUc");
    auto* l = EsperaJanela<TfrmRelLancUC>();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->windowTitle(), "Relatório de movimentação financeira");
    orvteste::SalvaTela(l, QStringLiteral("cheques54/rellancuc.png"));
    // No date was typed here, so the refusal is for the missing initial date and the focus must
    // land on it.
    EXPECT_TRUE(Aciona(Qt::Key_I, [&] { return UltimaMensagem() == "Data inicial deve ser informada!"; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(NomeFoco(), "edtDataIni");
}
