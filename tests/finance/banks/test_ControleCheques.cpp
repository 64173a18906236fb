/*
 * Checks how a cheque's change of status is carried into the cost unit's ledger, and how cheques
 * are registered, edited, deleted and searched. A change updates the cheque, adds an entry to
 * LancUC and writes an audit row, and a failure must leave none of the three behind. The rule
 * behind most tests is that an entry's balance is the running sum of the unit's values in order of
 * date, then entry number, so a back-dated entry also moves the later balances. Confere recomputes
 * that chain, and Estado photographs the tables before and after a refused operation.
 */
#include "finance/banks/ControleCheques.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cmath>

using namespace orv;
using namespace orv::bancos;

namespace {

// Fixed so that results do not depend on the day of the run; the other dates are offsets from it.
const QDate kDia(2026, 10, 10);

// Rows and shortcuts shared by the tests. Cheque and Lanc insert directly, bypassing the functions
// under test, so a starting state can be set up that those functions would not produce in one
// step.
class ControleChequesDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        UsuarioAtual = QStringLiteral("GERENTE");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS SUL')");
        // The group's kind decides whether an account is credit or debit: account 10 falls under
        // 'C' and account 20 under 'D'. The status rules tested further down depend on that pair.
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'DEPOSITOS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'DEVOLUCOES', 2)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (1, 'BANCO A', 'N')");
        // Inactive on purpose, for the refusal of a change aimed at a closed unit.
        ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (2, 'BANCO VELHO', 'S')");
        ExecutaSQL("Update or Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL') Matching (CodBco)");
    }

    // The item number also sets the entry date, as many days before kDia as the number: item 5
    // came in on 5 October and item 1 on the 9th. Ordering by entry therefore gives the higher
    // items first, while the due date is the same for all.
    static void Cheque(int item, const QString& num, double valor, const QString& status = "C",
                       const QString& ag = "1234") {
        ExecutaSQL("Insert into Cheques (Item, CodCli, NumBco, NumAgencia, ContaCorrente, NumCheque, DataVenc, DataEntr, Valor, "
                   "Emitente, Status) values (?, 1, '001', ?, '5555', ?, ?, ?, ?, 'JOAO DA SILVA', ?)",
                   {item, ag, num, kDia.addDays(30), kDia.addDays(-item), valor, status});
    }

    // The caller supplies the balance and nothing here computes it, so it has to fit the chain
    // already inserted or Confere will object. The same value goes to Saldo and SaldoExato.
    static void Lanc(int uc, int codLanc, const QDate& d, double valor, double saldo, const QString& hist = "ENTRADA") {
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, SaldoExato) "
                   "values (?, ?, 'X', ?, 10, ?, ?, ?, ?)",
                   {uc, codLanc, d, hist, valor, saldo, saldo});
    }

    // Every entry of the unit against a recomputation in ledger order; empty when all agree.
    static QString Confere(int uc, QSqlDatabase db = zcnOrvalis()) {
        // This order defines the ledger: by date, and on the same date by entry number. Sorting by
        // number alone would misjudge back-dated entries.
        QSqlQuery q = ExecutaSQL("Select CodLanc, Valor, Saldo From LancUC Where CodUC = ? Order by Data, CodLanc", {uc}, db);
        // Summed in whole cents so that adding many doubles cannot drift: 1234.56 enters as
        // 123456.
        long long soma = 0;
        while (q.next()) {
            soma += std::llround(q.value(1).toDouble() * 100);
            // Stops at the first entry that disagrees, because the ones after it usually carry the
            // same error along.
            if (std::llround(q.value(2).toDouble() * 100) != soma)
                return QString("UC %1 lançamento %2: saldo %3, esperado %4")
                    .arg(uc)
                    .arg(q.value(0).toInt())
                    .arg(q.value(2).toDouble())
                    .arg(soma / 100.0);
        }
        // Also the answer for a unit without entries, so tests that need entries to exist count
        // them separately.
        return {};
    }

    // A text snapshot of the cheques, the ledger entries of all units and the number of cheque
    // audit rows, compared before and after an operation that must write nothing. A cheque's own
    // value is not part of it, so a change in that column alone leaves the text the same.
    static QString Estado() {
        QStringList l;
        QSqlQuery c = ExecutaSQL("Select Item, Status, DataBaixa, CodUCDep, CodFor, DataRepasse From Cheques Order by Item");
        while (c.next())
            l << QString("%1:%2:%3:%4:%5:%6")
                     .arg(c.value(0).toString(), c.value(1).toString(), c.value(2).toString(), c.value(3).toString(),
                          c.value(4).toString(), c.value(5).toString());
        QSqlQuery e = ExecutaSQL("Select CodUC, CodLanc, Valor, Saldo From LancUC Order by CodUC, CodLanc");
        while (e.next())
            l << QString("L%1/%2:%3:%4").arg(e.value(0).toString(), e.value(1).toString(), e.value(2).toString(), e.value(3).toString());
        l << "audit " + ValorSQL("Select Count(*) From Auditoria Where Modulo = 'CHEQUES'").toString();
        return l.join(' ');
    }

    // The account of the status's kind unless one is given: a debit one for "Devolvido" and "Repassado".
    static TMudancaStatus Mudanca(const QString& s, int uc = 1, int conta = 0) {
        TMudancaStatus m;
        m.Status = s;
        m.Data = kDia;
        m.CodUC = uc;
        // Zero stands for "pick by status": V and R need a debit account and get 20, the others
        // get 10. A test that wants another account passes it or sets the field afterwards.
        m.CodConta = conta != 0 ? conta : (s == "V" || s == "R" ? 20 : 10);
        // One day after the chosen date, so a test can tell which of the two dates ended up in a
        // column.
        m.Hoje = kDia.addDays(1);
        if (s == "R") m.CodFor = 5;
        return m;
    }
};

}  // namespace

TEST_F(ControleChequesDb, CadaStatusGravaChequeLancamentoEAuditoria) {
    // A cheque of 1.080,00 changed on a day between the unit's entries: its entry follows the
    // balance at that day, and the later entry moves by the same value.
    struct Caso {
        // The cheque goes from "de" to "status".
        QString status, de;
        QString historico;
        int sinal;
        bool baixa;
        QVariant ucDep;  // expected CODUCDEP (null when emptied or left)
        QString linhaBaixa;
    };
    // Returning a cheque to the portfolio or marking it returned takes the 1080 out of the unit;
    // the other changes add it. The bank 001 is written "BCO 1" in the history, and the supplier
    // follows the agency without a space. The audit line shows 11/10/2026, which is Hoje, not the
    // date chosen for the change.
    const QVector<Caso> casos = {
        {"C", "P", "CHEQUE EM CARTEIRA - 777 - BCO 1 - AG. 1234", -1, false, QVariant(), "CANC. BAIXA : 11/10/2026"},
        {"D", "C", "CHEQUE DESCONTADO - 777 - BCO 1 - AG. 1234", +1, true, 1, "DATA BAIXA : 11/10/2026"},
        {"V", "P", "CHEQUE DEVOLVIDO - Nº 777 - BCO 1 - AG. 1234", -1, false, 1, "CANC. BAIXA : 11/10/2026"},
        {"P", "C", "DEP.CHEQUE 777 - BCO 1 - AG. 1234", +1, true, 1, "DATA BAIXA : 11/10/2026"},
        {"R", "C", "REPASSE CHEQUE - Nº 777 - BCO 1 - AG. 1234FORN.: AUTOPECAS SUL", +1, true, QVariant(), "DATA BAIXA : 11/10/2026"},
        {"G", "C", "RESGATE CHEQUE - Nº 777 - BCO 1 - AG. 1234", +1, true, QVariant(), "DATA BAIXA : 11/10/2026"},
        {"L", "V", "RESGATE CHEQUE - Nº 777 - BCO 1 - AG. 1234", +1, true, QVariant(), "DATA BAIXA : 11/10/2026"},
        {"T", "V", "REAPRESENTAÇÃO CHEQUE - Nº 777 - BCO 1 - AG. 1234", +1, false, QVariant(), "DATA BAIXA : 11/10/2026"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status.toStdString());
        // Emptied on each turn so that entry numbers begin again and the entry under test is
        // number 3, and so that the audit query further down finds a single row.
        ExecutaSQL("Delete From LancUC");
        ExecutaSQL("Delete From Cheques");
        ExecutaSQL("Delete From Auditoria");
        Cheque(1, "777", 1080, c.de);
        // a deposited cheque keeps its unit unless the change empties it
        const bool tinhaUC = c.de == "P";
        // Gives the deposited cheque an older unit and date, otherwise nothing would show whether
        // the change cleared them or left them alone.
        if (tinhaUC) ExecutaSQL("Update Cheques Set CodUCDep = 1, DataBaixa = ? Where Item = 1", {kDia.addDays(-5)});
        // One entry before the day and one after it. The new entry must land between them by date
        // although its number is the highest.
        Lanc(1, 1, kDia.addDays(-3), 1000, 1000);
        Lanc(1, 2, kDia.addDays(4), 10, 1010);

        EXPECT_DOUBLE_EQ(AlteraStatusCheques({{1, c.de, 1080}}, Mudanca(c.status)), c.sinal * 1080.0);

        QSqlQuery q = ExecutaSQL("Select Status, DataBaixa, CodUCDep, CodFor, DataRepasse From Cheques Where Item = 1");
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), c.status);
        EXPECT_EQ(q.value(1).toDate(), c.baixa ? kDia : QDate());
        // Going back to status C empties the unit. In the other cases the cheque keeps the unit it
        // had, or gains one if the change sets it; a redeemed or passed-on cheque that had none
        // stays without.
        const QVariant ucEsperada = c.status == "C" ? QVariant() : (tinhaUC || c.ucDep.isValid() ? QVariant(1) : QVariant());
        // A null column may arrive as a typed null, so it is turned into an invalid variant before
        // being compared with the expected one.
        EXPECT_EQ(q.value(2).isNull() ? QVariant() : QVariant(q.value(2).toInt()), ucEsperada);
        EXPECT_EQ(q.value(3).isNull() ? 0 : q.value(3).toInt(), c.status == "R" ? 5 : 0);
        // The date of passing on is the current day, Hoje, while the write-off date above is the
        // one the user chose.
        EXPECT_EQ(q.value(4).toDate(), c.status == "R" ? kDia.addDays(1) : QDate());

        QSqlQuery l = ExecutaSQL("Select CodLanc, Data, CodConta, Historico, Valor, Saldo, Usuario From LancUC Where CodUC = 1 And CodLanc = 3");
        ASSERT_TRUE(l.next());
        EXPECT_EQ(l.value(1).toDate(), kDia);
        EXPECT_EQ(l.value(3).toString(), c.historico);
        EXPECT_DOUBLE_EQ(l.value(4).toDouble(), c.sinal * 1080.0);
        // Starts from the 1000 of the entry before the day: 2080 when the value is added, -80 when
        // it is taken out. The later 1010 moves by the same amount, to 2090 or -70.
        EXPECT_DOUBLE_EQ(l.value(5).toDouble(), 1000 + c.sinal * 1080.0);
        EXPECT_EQ(l.value(6).toString(), "GERENTE");
        EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 1 And CodLanc = 2").toDouble(), 1010 + c.sinal * 1080.0);
        EXPECT_EQ(Confere(1), "");

        const QString relato = ValorSQL("Select Relato From Auditoria Where Modulo = 'CHEQUES'").toString();
        EXPECT_TRUE(relato.startsWith("ALTERAÇÃO DE CHEQUE\nCHEQUE : 777\rBANCO : 001")) << relato.toStdString();
        // The audit records the status the cheque had before the change, hence "de" and not
        // "status".
        EXPECT_TRUE(relato.contains("STATUS : " + ItemStatusCheque(c.de) + "\r" + c.linhaBaixa)) << relato.toStdString();
    }
}

TEST_F(ControleChequesDb, LoteSegueOSaldoAnteriorENumerosSeguidos) {
    // 1000 + 100 + 50: the entries read 1100 and 1150; the later entries gain 150; a back-dated
    // batch still takes the numbers after the unit's highest.
    Cheque(1, "101", 100);
    Cheque(2, "102", 50);
    Lanc(1, 1, kDia, 1000, 1000);  // same day, entered earlier: the previous balance
    Lanc(1, 2, kDia.addDays(2), -300, 700);
    // The new entries are numbers 3 and 4 but are dated before entry 2, so in ledger order the
    // chain reads 1, 3, 4, 2, and entry 2 goes from 700 to 700 + 150 = 850.
    EXPECT_DOUBLE_EQ(AlteraStatusCheques({{1, "C", 100}, {2, "C", 50}}, Mudanca("P")), 150);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 1 And CodLanc = 3").toDouble(), 1100);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 1 And CodLanc = 4").toDouble(), 1150);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 1 And CodLanc = 2").toDouble(), 850);
    EXPECT_EQ(Confere(1), "");

    // A unit with no entry: the first entry's balance is its own value.
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (3, 'BANCO NOVO')");
    Cheque(3, "103", 1234.56);
    AlteraStatusCheques({{3, "C", 1234.56}}, Mudanca("D", 3));
    // The numbering is kept per unit: the first entry of unit 3 is number 1, although unit 1
    // already has four.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 3 And CodLanc = 1").toDouble(), 1234.56);
}

TEST_F(ControleChequesDb, RecusasAntesDeGravarNadaEscrito) {
    Cheque(1, "101", 100);
    Cheque(2, "102", 50, "P");
    // A case starts from a valid deposit into unit 1 on account 10 and spoils one thing through
    // muda; the marked cheques vary too, since two of the refusals concern the list itself.
    struct Caso {
        const char* nome;
        QVector<TChequeMarcado> cheques;
        std::function<void(TMudancaStatus&)> muda;
        QString mensagem;
    };
    const QVector<TChequeMarcado> um = {{1, "C", 100}};
    // In the third case the first cheque is acceptable and the second is already deposited, so the
    // whole list is refused because of one. Account -1 is answered as not found, though ledger
    // entries may carry that number. The last three set the account against the kind its status
    // demands.
    const QVector<Caso> casos = {
        {"nenhum marcado", {}, [](auto&) {}, "Não foi selecionado nenhum cheque!\rMarque os cheques para mudar os status!"},
        {"sem status", um, [](auto& m) { m.Status.clear(); }, "Informe o status!"},
        {"já no status", {{1, "C", 100}, {2, "P", 50}}, [](auto&) {},
         "Erro! Cheque nº 102 - Ag.1234 - BANCO DO BRASIL já está com status Depositado!"},
        {"sem data", um, [](auto& m) { m.Data = {}; }, "A data deve ser informada!"},
        {"sem unidade", um, [](auto& m) { m.CodUC.reset(); }, "A unidade de custo deve ser informada!"},
        {"sem conta", um, [](auto& m) { m.CodConta.reset(); }, "A conta deve ser informada!"},
        {"unidade inexistente", um, [](auto& m) { m.CodUC = 77; }, "Unidade de custo não encontrada!"},
        {"unidade inativa", um, [](auto& m) { m.CodUC = 2; }, "Unidade de custo inativa!"},
        {"depósito no caixa", um, [](auto& m) { m.CodUC = 0; },
         "Cheque depositado não pode ir para a unidade de custo CAIXA! Informe outra unidade de custo."},
        {"conta inexistente", um, [](auto& m) { m.CodConta = 99; }, "Conta não encontrada!"},
        {"conta do sistema", um, [](auto& m) { m.CodConta = -1; }, "Conta não encontrada!"},
        {"depósito numa conta de débito", um, [](auto& m) { m.CodConta = 20; },
         "A conta 20 não é de crédito! Para o status \"Depositado\" informe uma conta de crédito."},
        {"devolução numa conta de crédito", um, [](auto& m) { m.Status = "V"; m.CodConta = 10; },
         "A conta 10 não é de débito! Para o status \"Devolvido\" informe uma conta de débito."},
        {"repasse numa conta de crédito", um, [](auto& m) { m.Status = "R"; m.CodConta = 10; },
         "A conta 10 não é de débito! Para o status \"Repassado\" informe uma conta de débito."},
    };
    const QString antes = Estado();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Rebuilt on each turn, so a field cleared by one case is present again for the next.
        TMudancaStatus m = Mudanca("P");
        c.muda(m);
        try {
            AlteraStatusCheques(c.cheques, m);
            ADD_FAILURE() << "aceito";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.mensagem);
        }
        // Compared after each case rather than once at the end, so that the trace names the case
        // that wrote something.
        EXPECT_EQ(Estado(), antes);
    }
    TMudancaStatus r = Mudanca("R");
    r.CodFor.reset();
    // Called directly here: ValidaMudancaStatus hands back the message as an optional, empty when
    // the change is acceptable, where AlteraStatusCheques throws it.
    EXPECT_EQ(ValidaMudancaStatus(um, r).value_or(""), "Fornecedor para repasse deve ser informado!");
    // The cash box takes a discounted cheque.
    EXPECT_FALSE(ValidaMudancaStatus(um, Mudanca("D", 0)));
}

TEST_F(ControleChequesDb, ChequeMovidoPorOutraEstacaoParaOLoteInteiro) {
    Cheque(1, "101", 100);
    Cheque(2, "102", 1500);
    Cheque(3, "103", 50);
    Lanc(1, 1, kDia, 1000, 1000);
    // What the screen read earlier: item, status and value. The change has to compare these with
    // the stored row before it trusts them.
    const QVector<TChequeMarcado> grade = {{1, "C", 100}, {2, "C", 1500}, {3, "C", 50}};
    const QString antes = Estado();

    // The cashier redeems the second cheque after the grid was read.
    QSqlDatabase caixa = banco->AbreOutra("caixa");
    // Goes through a second connection, as another workstation would, so the first one learns of
    // it only from the database.
    ExecutaSQL("Update Cheques Set Status = 'G' Where Item = 2", {}, caixa);
    // Taken after the redemption, because that change is legitimate and must survive; the refused
    // batch is measured against this state.
    const QString movido = Estado();
    try {
        AlteraStatusCheques(grade, Mudanca("P"));
        ADD_FAILURE() << "aceito";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Cheque nº 102 - Ag.1234 foi alterado por outro usuário!\r"
                                "Nenhum cheque foi alterado; pesquise os cheques novamente.");
    }
    EXPECT_EQ(Estado(), movido);
    // Proves that the other connection's change was visible to this one; without it the comparison
    // above could pass with nothing having moved.
    EXPECT_NE(movido, antes);

    // Its value changed instead: the stored value decides, the batch stops.
    ExecutaSQL("Update Cheques Set Status = 'C', Valor = 1600 Where Item = 2", {}, caixa);
    // The status is back to C and the stored value is 1600 against the 1500 in the grid, so only
    // the value differs. Cheque 1 matches and comes first in the batch, yet it too must stay as it
    // was.
    const QString mudado = Estado();
    EXPECT_THROW(AlteraStatusCheques(grade, Mudanca("P")), EOrvalis);
    EXPECT_EQ(Estado(), mudado);
}

TEST_F(ControleChequesDb, FalhaNoTerceiroChequeDesfazTudo) {
    Cheque(1, "101", 100);
    Cheque(2, "102", 200);
    Cheque(3, "333", 300);
    Lanc(1, 1, kDia.addDays(-1), 1000, 1000);
    Lanc(1, 2, kDia.addDays(1), 5, 1005);
    // Makes the database itself fail in mid-batch. The history of a deposit reads "DEP.CHEQUE 333
    // - BCO 1", so the trigger divides by zero for the third cheque and lets the entries of 101
    // and 102 through.
    ExecutaSQL("Create Trigger TESTE_FALHA_LANCUC For LancUC Before Insert As Begin "
               "If (New.Historico Containing '333 - BCO') Then New.Valor = 1 / 0; End");
    const QString antes = Estado();
    // The database error has to surface as EOrvalis, the same type as a refusal by rule.
    EXPECT_THROW(AlteraStatusCheques({{1, "C", 100}, {2, "C", 200}, {3, "C", 300}}, Mudanca("P")), EOrvalis);
    EXPECT_EQ(Estado(), antes);
}

TEST_F(ControleChequesDb, DuasEstacoesMudandoChequesDaMesmaUnidade) {
    // Each workstation deposits its own cheques into the same unit at once; every entry committed
    // keeps the chain right, and nothing but the conflict message comes out.
    const int porEstacao = 6;
    // Items 1 to 12 with values 1001 to 1012. The first station takes items 1 to 6 and the second
    // 7 to 12, so they compete for the unit's ledger and not for the same cheque.
    for (int i = 1; i <= 2 * porEstacao; ++i) Cheque(i, QString::number(500 + i), 1000 + i);
    Lanc(1, 1, kDia.addDays(-1), 1000, 1000);
    // Dated after the deposits, so each of them must update this row. That makes both stations
    // write to the same place.
    Lanc(1, 2, kDia.addDays(3), 1, 1001);
    const auto p = banco->Parametros();
    // Guards the error list, which both threads append to; the success counter is atomic and needs
    // no lock.
    QMutex mutex;
    QStringList erros;
    std::atomic<int> gravados{0};
    // Holds both threads back until they have been started, so that their changes overlap instead
    // of running one after the other.
    std::atomic<bool> partida{false};
    std::vector<std::unique_ptr<QThread>> estacoes;
    for (int e = 0; e < 2; ++e) {
        // The station number is captured by value because the loop goes on changing it; the rest
        // is shared by reference and stays alive until the threads have been waited for.
        estacoes.emplace_back(QThread::create([&, e] {
            const QString nome = QString("estacao%1").arg(e);
            {
                // Opened inside the thread, since a Qt connection may be used only by the thread
                // that created it. The inner block destroys the handle before removeDatabase,
                // which must not run while a copy is still in use.
                QSqlDatabase db = AbreConexao(p, nome);
                while (!partida) QThread::yieldCurrentThread();
                for (int i = 0; i < porEstacao; ++i) {
                    // For station 1 and i = 0 this gives 1 + 6 + 0 = 7, the first cheque of the
                    // second half.
                    const int item = 1 + e * porEstacao + i;
                    try {
                        AlteraStatusCheques({{item, "C", 1000.0 + item}}, Mudanca("P"), db);
                        ++gravados;
                    } catch (const EOrvalis& x) {
                        // A conflict is an expected outcome and is not tried again: that cheque
                        // simply remains in status C. Another message is kept and fails the test
                        // at the end.
                        if (x.Mensagem() != kMsgConflito) {
                            QMutexLocker trava(&mutex);
                            erros << x.Mensagem();
                        }
                    }
                }
            }
            FechaConexao(nome);
            QSqlDatabase::removeDatabase(nome);
        }));
        estacoes.back()->start();
    }
    partida = true;
    for (auto& t : estacoes) ASSERT_TRUE(t->wait(120000));
    EXPECT_TRUE(erros.isEmpty()) << erros.join(" | ").toStdString();
    EXPECT_GT(gravados.load(), 0);
    // The two initial entries plus one for each change that succeeded. With the count of deposited
    // cheques below, this shows that a conflict left neither an entry without its cheque nor a
    // cheque without its entry.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodUC = 1").toInt(), 2 + gravados.load());
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques Where Status = 'P'").toInt(), gravados.load());
    EXPECT_EQ(Confere(1), "");
}

TEST_F(ControleChequesDb, LancamentosDoChequePeloNumeroInteiro) {
    // The number, bank and agency must match as whole values. Cheque 12 is not named by 112,
    // agency 1234 not by 12345, and bank 001 not by 341, while the text before the number may
    // vary.
    const struct {
        const char* historico;
        bool nomeia;
    } casos[] = {
        {"DEP.CHEQUE 12 - BCO 1 - AG. 1234", true},
        {"CHEQUE EM CARTEIRA - 12 - BCO 1 - AG. 1234", true},
        {"REPASSE CHEQUE - Nº 12 - BCO 1 - AG. 1234FORN.: AUTOPECAS SUL", true},
        {"DEP.CHEQUE 112 - BCO 1 - AG. 1234", false},
        {"DEP.CHEQUE 12 - BCO 1 - AG. 12345", false},
        {"DEP.CHEQUE 12 - BCO 341 - AG. 1234", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.historico);
        EXPECT_EQ(HistoricoNomeiaCheque(c.historico, "12", "001", "1234"), c.nomeia);
        ExecutaSQL("Delete From LancUC");
        Lanc(1, 1, kDia, 10, 10, c.historico);
        // The same cases go through the SQL search, so that it and the text comparison above
        // cannot drift apart.
        EXPECT_EQ(ChequeTemLancamentos("12", "001", "1234"), c.nomeia);
    }
    // cheque 12 is not held back by an entry of cheque 112; a history with LIKE's own characters
    // stays literal
    ExecutaSQL("Delete From LancUC");
    Lanc(1, 1, kDia, 10, 10, "DEP.CHEQUE 112 - BCO 1 - AG. 1234");
    Cheque(1, "12", 10);
    // Allowed although an entry mentions 112, because that text contains "12" merely as part of a
    // longer number.
    EXPECT_NO_THROW(ExcluiChequeRegistro(1, "C"));
    Cheque(2, "112", 10);
    try {
        ExcluiChequeRegistro(2, "C");
        ADD_FAILURE() << "aceito";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Não é possível excluir cheque com movimentação financeira!");
    }
    // In LIKE an underscore stands for one character, so "1_2" taken as a pattern would find the
    // entry of cheque 112.
    EXPECT_FALSE(ChequeTemLancamentos("1_2", "001", "1234"));
    // The bank is given as "1" here and as "001" above; both forms have to lead to the same entry.
    // A cheque with no entry yields no unit rather than unit 0, which is the cash box.
    EXPECT_EQ(UnidadeUltimoLancamentoCheque("112", "1", "1234"), 1);
    EXPECT_EQ(UnidadeUltimoLancamentoCheque("12", "1", "1234"), std::nullopt);
}

TEST_F(ControleChequesDb, RegistroGravaSoOQueOFormularioEdita) {
    // The title and its instalment come first, because the cheque below is linked to instalment 1
    // of NF100.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, 'NF100', 2500, ?)", {kDia});
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, ValPagto) values (1, 'NF100', 1, 2500, ?, 0)", {kDia});
    TChequeRegistro c;
    c.CodCli = 1;
    c.NumBco = "001";
    c.NumAgencia = "1234";
    c.NumCheque = "900";
    c.DataVenc = kDia.addDays(30);
    c.DataEntr = kDia;
    c.Valor = 2500;
    c.Emitente = "joao da silva";
    c.Vinculos = {{1, "NF100", 1}};
    c.Item = IncluiChequeRegistro(c);
    auto lido = LeChequeRegistro(c.Item);
    ASSERT_TRUE(lido);
    // The form set no status: a new cheque starts in the portfolio. The issuer is stored in
    // capitals.
    EXPECT_EQ(lido->Status, "C");
    EXPECT_EQ(lido->Emitente, "JOAO DA SILVA");
    EXPECT_EQ(lido->CodTR, std::nullopt);
    EXPECT_EQ(ValorSQL("Select Count(*) From ChequeCtRec Where Item = ?", {c.Item}).toInt(), 1);
    EXPECT_TRUE(ValorSQL("Select Relato From Auditoria Where Modulo = 'CHEQUES'").toString().startsWith("CADASTRO CHEQUE : 900\r"));

    // Deposited meanwhile: an edit loaded before is refused, one loaded after keeps the deposit.
    AlteraStatusCheques({{c.Item, "C", 2500}}, Mudanca("P"));
    // This copy dates from before the deposit and has neither unit nor write-off date filled in.
    c.Obs = "conferido";
    EXPECT_THROW(AlteraChequeRegistro(c, "C"), EOrvalis);
    // The second argument is the status the form was loaded with. "C" is refused because the row
    // is now "P"; with "P" the save goes through and must leave the status, unit and write-off
    // date alone, even though the record passed in does not carry them.
    AlteraChequeRegistro(c, "P");
    lido = LeChequeRegistro(c.Item);
    EXPECT_EQ(lido->Obs, "CONFERIDO");
    EXPECT_EQ(lido->Status, "P");
    EXPECT_EQ(lido->CodUCDep, 1);
    EXPECT_EQ(lido->DataBaixa, kDia);

    // The ledger names it: value, number, bank and agency stay.
    const QString antes = Estado();
    // The deposit's history was written with these values, so changing one of them would cut the
    // link between the cheque and its entry. A case changes a single field of a fresh copy.
    for (auto muda : std::vector<std::function<void(TChequeRegistro&)>>{
             [](auto& x) { x.Valor = 2600; }, [](auto& x) { x.NumCheque = "901"; }, [](auto& x) { x.NumBco = "341"; },
             [](auto& x) { x.NumAgencia = "9"; }}) {
        TChequeRegistro x = c;
        muda(x);
        EXPECT_THROW(AlteraChequeRegistro(x, "P"), EOrvalis);
    }
    EXPECT_EQ(Estado(), antes);

    // A failed save leaves no audit row.
    const int auditoria = ValorSQL("Select Count(*) From Auditoria").toInt();
    TChequeRegistro semCliente = c;
    // Client 999 does not exist, so the insertion fails even though the cheque's own fields are
    // filled in.
    semCliente.CodCli = 999;
    EXPECT_THROW(IncluiChequeRegistro(semCliente), EOrvalis);
    // With the missing client still in place, the message names the issuer: required fields are
    // checked before the client comes into play.
    semCliente.Emitente.clear();
    try {
        IncluiChequeRegistro(semCliente);
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "O campo Emitente deve ser informado!");
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria").toInt(), auditoria);
}

TEST_F(ControleChequesDb, ExclusaoLevaOsVinculosEPoupaOsDoCaixa) {
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, 'NF7', 100, ?)", {kDia});
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, ValPagto) values (1, 'NF7', 1, 100, ?, 0)", {kDia});
    Cheque(1, "55", 100);
    // The link to the instalment must go together with the cheque, which the count after the
    // deletion confirms.
    ExecutaSQL("Insert into ChequeCtRec (Item, CodCli, Documento, NPrest) values (1, 1, 'NF7', 1)");
    EXPECT_THROW(ExcluiChequeRegistro(1, "P"), EOrvalis);  // loaded before a change
    ExcluiChequeRegistro(1, "C");
    EXPECT_EQ(ValorSQL("Select Count(*) From ChequeCtRec").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 0);

    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (1, 'CAIXA1')");
    Cheque(2, "56", 100);
    // CodTR ties the cheque to a cashier's entry. The deletion is refused even though the status
    // is C and no ledger entry names the cheque.
    ExecutaSQL("Update Cheques Set CodTR = 1 Where Item = 2");
    try {
        ExcluiChequeRegistro(2, "C");
        ADD_FAILURE() << "aceito";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Cheque recebido no caixa: exclua o lançamento do caixa que o recebeu.");
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 1);
}

TEST_F(ControleChequesDb, FiltroDaPesquisa) {
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (10, 'UC 10')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (15, 'UC 15')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (21, 'UC 21')");
    Cheque(1, "100", 1000);
    Cheque(2, "200", 2000, "P");
    Cheque(3, "300", 3000, "P");
    Cheque(4, "400", 4000, "P");
    Cheque(5, "500", 5000, "V", "77");
    // Units 1, 10, 15 and 21 tell a match at the start of the code from a match anywhere in it.
    // NumAut is filled, filled otherwise, empty, or not set at all.
    ExecutaSQL("Update Cheques Set CodUCDep = 1, NumAut = '123' Where Item = 2");
    ExecutaSQL("Update Cheques Set CodUCDep = 10, NumAut = '999' Where Item = 3");
    ExecutaSQL("Update Cheques Set CodUCDep = 15, NumAut = '' Where Item = 4");
    ExecutaSQL("Update Cheques Set CodUCDep = 21, Emitente = 'MARIA' Where Item = 5");
    struct Caso {
        const char* nome;
        std::function<void(TFiltroCheques&)> f;
        QList<int> itens;
    };
    // The expected lists include the order, by entry date with the oldest first unless the case
    // sets another. Excluding authorisation "123" must still return items 1 and 5, which have
    // none; a plain SQL "<>" would drop nulls. Filters add up: client 1 alone matches, but with
    // supplier 5 nothing is left.
    const QVector<Caso> casos = {
        {"vazio: todos por entrada", [](auto&) {}, {5, 4, 3, 2, 1}},
        {"UC 1 acha 1 e 10 a 19", [](auto& f) { f.UCDeposito = "1"; }, {4, 3, 2}},
        {"UC 21", [](auto& f) { f.UCDeposito = "21"; }, {5}},
        {"sem a autorização", [](auto& f) { f.SemAutorizacao = "123"; f.Ordem = TFiltroCheques::Item; }, {1, 3, 4, 5}},
        {"autorização", [](auto& f) { f.Autorizacao = "999"; }, {3}},
        {"status", [](auto& f) { f.Status = "P"; f.Ordem = TFiltroCheques::Valor; }, {2, 3, 4}},
        {"emitente pelo começo", [](auto& f) { f.Emitente = "mar"; }, {5}},
        {"agência", [](auto& f) { f.Agencia = "77"; }, {5}},
        {"banco sem zeros", [](auto& f) { f.NumBco = "1"; f.NumCheque = "300"; }, {3}},
        {"entrada", [](auto& f) { f.EntrIni = kDia.addDays(-3); f.EntrFim = kDia.addDays(-2); }, {3, 2}},
        {"vencimento de um dia", [](auto& f) { f.VencIni = kDia.addDays(30); f.VencFim = kDia.addDays(30); f.Ordem = TFiltroCheques::Item; },
         {1, 2, 3, 4, 5}},
        {"cliente e fornecedor", [](auto& f) { f.CodCli = 1; f.CodFor = 5; }, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TFiltroCheques f;
        c.f(f);
        QList<int> itens;
        for (const auto& x : PesquisaCheques(f)) itens << x.Item;
        EXPECT_EQ(itens, c.itens);
    }
    // Screens of two rows read one after another give the whole list once, also where the order
    // has ties (four cheques share the due date).
    for (const auto ordem : {TFiltroCheques::Vencimento, TFiltroCheques::DataEntrada, TFiltroCheques::Status_}) {
        SCOPED_TRACE(int(ordem));
        TFiltroCheques f;
        f.Ordem = ordem;
        QList<int> inteira, porTela;
        for (const auto& x : PesquisaCheques(f)) inteira << x.Item;
        // Reads from offsets 0, 2 and 4 and gets 2, 2 and 1 rows; a short page ends the loop. With
        // an even total, an empty page would end it.
        for (int primeiro = 0;; primeiro += 2) {
            const auto tela = PesquisaCheques(f, primeiro, 2);
            for (const auto& x : tela) porTela << x.Item;
            if (tela.size() < 2) break;
        }
        // Equal only if the sort settles ties the same way in each query. Otherwise a row could
        // appear on two pages and another on none.
        EXPECT_EQ(porTela, inteira);
        EXPECT_EQ(inteira.size(), 5);
    }
    const auto r = PesquisaCheques([] { TFiltroCheques f; f.NumCheque = "200"; return f; }());
    ASSERT_EQ(r.size(), 1);
    // These names come from other tables: the bank by its number, the unit by the deposit code and
    // the client by its code.
    EXPECT_EQ(r[0].DesBco, "BANCO DO BRASIL");
    EXPECT_EQ(r[0].DescUCDep, "BANCO A");
    EXPECT_EQ(r[0].NomeCli, "JOAO DA SILVA");
}

// Marking several cheques and changing them at once leaves the unit's ledger as changing them one
// at a time would: the same values and balances entry by entry, the later entries shifted by the
// whole batch, and every balance the running sum. Unit 1 takes the batch, unit 3 the same cheques
// one by one, both from the same ledger (entries before, on and after the day, one on the day
// itself with a later number).
TEST_F(ControleChequesDb, LoteDaOMesmoSaldoQueUmAUm) {
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (3, 'BANCO B')");
    const double valores[] = {1000, 2500.5, 1234.56, 3000};
    for (int uc : {1, 3}) {
        Lanc(uc, 1, kDia.addDays(-10), 1000, 1000);
        Lanc(uc, 2, kDia.addDays(-1), 150.25, 1150.25);
        Lanc(uc, 3, kDia, -50, 1100.25);
        Lanc(uc, 4, kDia.addDays(2), 10, 1110.25);
        Lanc(uc, 5, kDia.addDays(30), -1000, 110.25);
        // The balances above were written without this entry, although by date it comes first. The
        // update that follows adds its 20 to the others, turning 1000 into 1020 and 110.25 into
        // 130.25.
        Lanc(uc, 6, kDia.addDays(-30), 20, 20);  // back-dated entry with a later number
    }
    ExecutaSQL("Update LancUC Set Saldo = Saldo + 20, SaldoExato = SaldoExato + 20 Where CodLanc <> 6");
    // Asserted before the changes, so that a mistake in the starting ledger is not taken for one
    // in the batch.
    ASSERT_EQ(Confere(1), "");
    // Twin cheques with equal values: items 1 to 4 go to unit 1 as a batch, items 11 to 14 to unit
    // 3 one by one.
    for (int i = 0; i < 4; ++i) {
        Cheque(i + 1, QString::number(100 + i), valores[i]);
        Cheque(i + 11, QString::number(200 + i), valores[i]);
    }
    QVector<TChequeMarcado> lote;
    for (int i = 0; i < 4; ++i) lote << TChequeMarcado{i + 1, "C", valores[i]};
    EXPECT_DOUBLE_EQ(AlteraStatusCheques(lote, Mudanca("P", 1)), 7735.06);
    for (int i = 0; i < 4; ++i) AlteraStatusCheques({{i + 11, "C", valores[i]}}, Mudanca("P", 3));

    // Leaves out the unit and the history, which differ between the twins because the cheque
    // numbers do. What remains must be identical line by line, including the entry numbers.
    const auto razao = [](int uc) {
        QStringList l;
        QSqlQuery q = ExecutaSQL("Select CodLanc, Data, Valor, Saldo, SaldoExato From LancUC Where CodUC = ? Order by Data, CodLanc", {uc});
        while (q.next())
            l << QString("%1 %2 %3 %4 %5").arg(q.value(0).toString(), q.value(1).toDate().toString("dd/MM"), q.value(2).toString(),
                                               q.value(3).toString(), q.value(4).toString());
        return l;
    };
    EXPECT_EQ(razao(1), razao(3));
    // Six initial entries plus four from the cheques, in either unit.
    EXPECT_EQ(razao(1).size(), 10);
    EXPECT_EQ(Confere(1), "");
    EXPECT_EQ(Confere(3), "");
    // Entry 5 is the last by date, so it carries the whole batch: 130.25 + 7735.06 = 7865.31.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 1 And CodLanc = 5").toDouble(), 130.25 + 7735.06);
}
