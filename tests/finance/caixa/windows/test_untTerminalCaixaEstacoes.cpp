// The financial terminal while a second workstation works on the same rows: an instalment raised
// in the register after the cashier chose it, a cheque deposited through the cheque registry
// after the cheque page listed it. The cashier's keys write nothing then, say why in Portuguese,
// and the page shows what is stored now.
#include "finance/caixa/Cheques.h"
#include "finance/caixa/windows/TerminalCaixaTeste.h"
#include "support/Tela.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Gives one customer and one supplier an open instalment of 1.000,00 each, opens ANA's shift and
// keeps a second connection to the same database as the other workstation. Each test lets the
// window load a row, changes that row through the second connection, and only then presses the
// cashier's key. The refusal has to leave the tables as the other workstation wrote them and bring
// the page up to date, so the stored rows and the fields are checked side by side.
class EstacoesCaixaJanelaDb : public TerminalCaixaJanelaBase {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS SUL')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, Dinheiro) values (1, 'DINHEIRO', 'N', 'S', 'S')");
        // Removes the credit form already in the database, so that form 5, inserted next, is the
        // one that carries the flag.
        ExecutaSQL("Delete From Finalizadoras Where FinalCred = 'S'");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, FinalCred) values (5, 'CREDITO', 'N', 'S', 'S')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'MERCADORIAS', 2)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N', FormaPagTV = 0");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodConta) values (1, 'R77', 1000, Current_Date, 10)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, 'R77', 1, 1000, Current_Date)");
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, CodConta) values (5, 'NF9', 1000, 20)");
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest) values (5, 'NF9', 1, 1000)");
        // The shift exists before the window is opened; its number is kept for the cheque that the
        // last test stores by code.
        tr = orv::caixa::AbreTerminal("ANA", QDate::currentDate());
        outra = banco->AbreOutra("estacao2");
    }
    void TearDown() override {
        // Lets go of the handle before the base tears the database down; as a member it would
        // otherwise outlive TearDown and keep the connection in use.
        outra = QSqlDatabase();
        TerminalCaixaJanelaBase::TearDown();
    }
    // Counts the whole table, which SetUp leaves empty: 0 means that nothing at all was written.
    static int Lancamentos() { return ValorSQL("Select Count(*) From TerRecItens").toInt(); }
    int tr = 0;
    // The other workstation's connection, passed to ExecutaSQL as its last argument wherever a
    // test changes a row behind the window.
    QSqlDatabase outra;
};

}  // namespace

// The first confirm is refused because 1.000,00 is no longer the stored value; the second, at
// 1.500,00, goes through without choosing the instalment again, which shows that the page took
// over the new value.
TEST_F(EstacoesCaixaJanelaDb, RecebimentoDeParcelaAumentadaNaOutraEstacao) {
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(EscolheParcela("R77")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "1.000,00");
    ASSERT_TRUE(Finalizadora(w, 1, "1"));
    ASSERT_TRUE(Substitui(w, "ed1VF", "1.000,00"));
    Tecla(Qt::Key_Return);

    // The register raises the instalment to 1.500,00 meanwhile.
    ExecutaSQL("Update CtItRec Set ValPrest = 1500 Where Documento = 'R77'", {}, outra);
    // Cleared so that the wait below ends on the refusal, not on an earlier message.
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The message is recorded and no dialog is left open; from then on the page can be read and
    // typed into.
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty() && SemModal(); })) << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Valor da prestação 1 do documento R77 alterado por outro usuário!\r"
                                             "Valor atual: 1.500,00 (desconto 0,00, acréscimo 0,00). Nada foi gravado."});
    EXPECT_EQ(Lancamentos(), 0);
    // Checked along with the entry count, since a receipt touches both tables and neither may keep
    // half of it.
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = 'R77'").isNull());
    // The page shows the stored value and is short of the difference.
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "1.500,00");
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Faltando");
    orvteste::SalvaTela(w, QStringLiteral("caixa/terminal_parcela_alterada.png"));

    // Paid at the value now shown, the receipt goes through.
    ASSERT_TRUE(Substitui(w, "ed1VF", "1.500,00"));
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return Lancamentos() == 1; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = 'R77'").toDouble(), 1500);
}

// The payable side of the same rule, with a twist: ValPrest stays at 1.000,00 and the discount
// goes from 0 to 100. A comparison of the instalment's value alone would let this payment through.
TEST_F(EstacoesCaixaJanelaDb, PagamentoDeParcelaComDescontoDadoNaOutraEstacao) {
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_P, Qt::AltModifier);
    // Keys go to whatever has the focus, so each field is awaited before its text is typed.
    ASSERT_TRUE(EsperaFoco("mseCodFor")) << NomeFoco().toStdString();
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumentoPag"));
    Digita("NF9");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrestPag"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDescontoPag")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "mseCF1")));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseVFP1"));
    // The full amount is proposed, as no discount was stored when the instalment was loaded.
    EXPECT_EQ(Controle<QLineEdit>(w, "mseVFP1")->text(), "1000,00");
    Tecla(Qt::Key_Return);

    // Sent after the amount was accepted and before the confirm, so the page still holds a
    // discount of zero.
    ExecutaSQL("Update CtItPag Set Desconto = 100 Where Documento = 'NF9'", {}, outra);
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty() && SemModal(); })) << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Valor da prestação 1 do documento NF9 alterado por outro usuário!\r"
                                             "Valor atual: 1.000,00 (desconto 100,00, acréscimo 0,00). Nada foi gravado."});
    EXPECT_EQ(Lancamentos(), 0);
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItPag Where Documento = 'NF9'").isNull());
    // The discount field was filled by the refusal; nobody typed in it.
    EXPECT_EQ(Controle<QLineEdit>(w, "mseDescontoPag")->text(), "100,00");
}

// One cheque goes through three refusals: deleted after its deposit, altered after it was passed
// on, and deleted again with the list up to date. The first two come from a stale row, the third
// from the cheque's own state.
TEST_F(EstacoesCaixaJanelaDb, ChequeDepositadoNaOutraEstacaoNaoEExcluidoNemAlterado) {
    orv::caixa::TCheque c;
    c.CodCli = 1;
    c.NumBco = "237";
    c.NumAgencia = "1234";
    c.ContaCorrente = "998877";
    c.NumCheque = "000777";
    c.DataVenc = c.DataEntr = QDate::currentDate();
    c.Valor = 90;
    c.CodTR = tr;
    // Stored before the window opens, so the list loads it in hand; the item number is how the
    // other workstation's updates find it.
    const int item = orv::caixa::IncluiCheque(c);
    auto* w = AbreJanela();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_H, Qt::AltModifier);
    auto* pgc = Controle<QTabWidget>(w, "pgcCaixa");
    ASSERT_TRUE(Espera([&] { return pgc->currentWidget()->objectName() == "tbsCheques"; }));
    auto* grade = Controle<QTableWidget>(w, "dbgCheques");
    ASSERT_EQ(grade->rowCount(), 1);
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    ASSERT_TRUE(Espera([&] { return grade->currentRow() == 0; }));
    EXPECT_EQ(grade->item(0, 8)->text(), "Em Carteira");

    // Deposited through "Controle de Cheques" on the other workstation, with its ledger entry.
    ExecutaSQL("Update Cheques Set Status = 'P' Where Item = ?", {item}, outra);
    // Historico repeats the number, bank and agency given to the cheque above; if those values
    // change, this text has to change with them.
    ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
               "values (0, 900, 'BIA', Current_Date, 10, 'DEPOSITO CHEQUE 000777 - BCO 237 - AG. 1234', 90, 90)",
               {}, outra);
    // The placeholder takes the status in words: "Depositado" for the stored P, "Repassado" for R.
    const QString recusa = "Cheque nº 000777 foi alterado por outro usuário: agora está \"%1\".\rNada foi gravado; consulte os cheques novamente.";

    // "Excluir", asked and answered "Sim", deletes nothing; the list shows the stored status.
    dialogos.Mensagens.clear();
    // The question still comes before the refusal, so the stored row is compared after the cashier
    // has answered, not when the key is pressed.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty() && SemModal(); })) << NomeFoco().toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Confirma exclusão do cheque selecionado?"));
    EXPECT_EQ(dialogos.Textos(), QStringList{recusa.arg("Depositado")});
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 1);
    ASSERT_EQ(grade->rowCount(), 1);
    // Column 8 is the status; the refusal refreshed it without a new search by the cashier.
    EXPECT_EQ(grade->item(0, 8)->text(), "Depositado");

    // Passed on meanwhile: "Alterar" says so before its dialog opens, and the list shows it.
    ExecutaSQL("Update Cheques Set Status = 'R' Where Item = ?", {item}, outra);
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    dialogos.Mensagens.clear();
    // No answer is queued this time: the refusal comes before anything is asked or edited.
    Tecla(Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty() && SemModal(); })) << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{recusa.arg("Repassado")});
    EXPECT_EQ(grade->item(0, 8)->text(), "Repassado");

    // Loaded as it now stands, its ledger movement still keeps it.
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    dialogos.Mensagens.clear();
    dialogos.Respostas = {true};
    // The row on the page and the stored one now agree on R, so the message about another user no
    // longer applies and the next rule answers instead.
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty() && SemModal(); })) << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"Cheque com movimentação financeira; desfaça a movimentação em \"Controle de Cheques\"."});
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 1);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From Cheques").toDouble(), 90);
}
