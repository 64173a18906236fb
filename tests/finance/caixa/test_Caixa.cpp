/*
 * Exercises the cashier shift (a TerRec row) against a real test database: opening it, posting
 * receipts, payments and loose entries into it, and closing it into the LancUC ledger. The fixture
 * seeds customer 1, supplier 5, seven payment forms and two accounts; tests add documents through
 * small helpers, fill a request struct, confirm it, and read the tables back with plain SQL.
 * Refusals are checked by message text and by the rows that must be absent afterwards. Some tests
 * run two threads with a connection each, to show that the rules hold between workstations. An
 * entry needs an open shift, and closing needs a shift with entries.
 */
#include "finance/caixa/Pagamentos.h"
#include "finance/caixa/Recebimentos.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QMutex>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <cmath>

using namespace orv;
using namespace orv::caixa;

namespace {

// The shift date shared by the tests. Settlement dates are compared with it (DataPagto equals
// kData after a receipt), so settling has to use the shift's date and not the day the tests happen
// to run.
const QDate kData(2026, 12, 10);

// Fixture that gives the tests in this document a small shop: master data goes in during SetUp,
// and the static helpers build documents, requests and queries on top of it. Codes such as form 1
// or account 10 are written literally in the tests, so changing a seed here changes what they mean
// there.
class CaixaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp ends that function but not this one. Without this return
        // the inserts below would run with no database prepared.
        if (IsSkipped()) return;
        // The same name is the default user of Terminal(), so shifts opened without arguments
        // belong to the current user.
        UsuarioAtual = QStringLiteral("ANA");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA PEREIRA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS SUL')");
        // This shop numbers its own customer-credit form: the new database's one goes.
        ExecutaSQL("Delete From Finalizadoras Where FinalCred = 'S'");
        // Adds an active payment form. The optional credit flag comes last in the parameter list,
        // but FinalCred stands before Dinheiro in the insert, so the bound list puts cred ahead of
        // dinheiro. Reordering one without the other would swap the two flags silently.
        const auto forma = [](int cod, const QString& des, const QString& cartao, const QString& cheque, const QVariant& dinheiro,
                              const QString& cred = "N") {
            ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, CadastraCheques, FinalCred, MostrarCx, Dinheiro) "
                       "values (?, ?, 'N', ?, ?, ?, 'S', ?)",
                       {cod, des, cartao, cheque, cred, dinheiro});
        };
        // A null QVariant of string type binds SQL NULL to the cash flag, which is a third state
        // besides 'S' and 'N'. The change tests depend on it: this form counts as cash although
        // nothing flags it so.
        forma(1, "DINHEIRO", "N", "N", QVariant(QMetaType(QMetaType::QString)));
        forma(2, "CARTAO CREDITO", "S", "N", "N");
        forma(3, "CHEQUE", "N", "S", "N");
        forma(4, "PIX", "N", "N", "N");
        forma(5, "CREDITO CLIENTE", "N", "N", "N", "S");
        forma(6, "ESPECIE", "N", "N", "S");
        // A form written before the card and cheque flags existed: NULL flags read as 'N'.
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx) values (7, 'VALE', 'N', 'S')");
        // The insert above leaves both flags out, which would give them any column default.
        // Setting them to NULL here makes the state certain.
        ExecutaSQL("Update Finalizadoras Set LancaCartao = Null, CadastraCheques = Null Where CodFinal = 7");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'FORNECEDORES', 2)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
        // Baseline settings: one open shift per user, no closing with differences, no card
        // compensation. Tests that need another rule update this row themselves, and must do so
        // before the call that depends on it.
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N', CompensaCartao = 'N'");
    }

    // Opens a shift dated kData and returns its code. A second call for the same user throws while
    // CxUnicPorUsu is 'S', so tests that need several open shifts switch that setting to 'N'
    // first.
    static int Terminal(const QString& usuario = "ANA", QSqlDatabase db = zcnOrvalis()) { return AbreTerminal(usuario, kData, db); }

    // Registers a receivable instalment for customer 1. The header is inserted just once per
    // document, so later calls with the same doc add instalments only and leave ValFat as the
    // first call set it. A valFat of 0 means the header takes the instalment's value.
    static void Receber(const QString& doc, int nprest, double valor, const QVariant& grupo = {}, double valFat = 0) {
        if (!ValorSQL("Select 1 From CtReceb Where CodCli = 1 And Documento = ?", {doc}).isValid())
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, ?, ?, ?)", {doc, valFat ? valFat : valor, kData});
        // An omitted grupo is an invalid QVariant, replaced here by a typed NULL: the instalment
        // then belongs to no group. Group tests pass the group document's number for members and
        // 'GRUPO' for the group document itself.
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, DocGrupo) values (1, ?, ?, ?, ?, ?)",
                   {doc, nprest, valor, kData, grupo.isValid() ? grupo : QVariant(QMetaType(QMetaType::QString))});
    }

    // Builds a receipt for customer 1 that is complete except for the money: Tenders is left for
    // the caller to fill, and an unpaid receipt is refused. Unit 0 and account 10 exist in the
    // seed, so the account checks pass unless a test changes them.
    static TRecebimento Recebimento(int tr, const QString& doc, int nprest, double valor) {
        TRecebimento r;
        r.CodTR = tr;
        r.CodCli = 1;
        r.Documento = doc;
        r.NPrest = nprest;
        r.Valor = valor;
        r.Historico = "CL: JOAO";
        r.CodContaUC = 0;
        r.CodContaPC = 10;
        return r;
    }

    // Reads one value as an integer. NULL converts to 0 in a QVariant, so tests that care about
    // the difference call ValorSQL and check isNull instead of comparing with 0.
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
    static double Num(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toDouble(); }

    // Runs f and returns the message of the EOrvalis it throws, or the marker "(sem erro)" when it
    // finishes. Comparing with an expected message therefore also fails when nothing was thrown.
    // Other exception types are not caught and fail the test on their own.
    static QString Falha(const std::function<void()>& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return QStringLiteral("(sem erro)");
    }
};

}  // namespace

// ---- Shift life ------------------------------------------------------------------------------------

TEST_F(CaixaDb, AbreSelecionaLiberaEExcluiTerminal) {
    const int tr = Terminal();
    EXPECT_GT(tr, 0);
    auto t = LeTerminal(tr);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Data, kData);
    EXPECT_FALSE(t->Fechado);
    EXPECT_TRUE(t->MaqAberto.isEmpty());
    EXPECT_EQ(LinhaStatus(*t), QString("Terminal nº %1 - 10/12/2026 - ANA - ABERTO").arg(tr));

    // One open shift per user.
    EXPECT_EQ(Falha([] { Terminal(); }), QString("Usuário ANA já está com terminal aberto!\rNº terminal: %1.").arg(tr));
    ExecutaSQL("Update Config Set CxUnicPorUsu = 'N'");
    const int tr2 = Terminal();
    EXPECT_NE(tr2, tr);
    // With two shifts of one user open, the lookup returns the one with the higher code. The test
    // does not assume that tr2 is the greater number, hence the max.
    EXPECT_EQ(*TerminalAbertoUsuario("ANA"), std::max(tr, tr2));

    // Selecting marks it with this computer; another computer only reads it.
    auto s = SelecionaTerminal(tr, "ANA", "CAIXA01", false);
    // The mark MaqAberto decides who may write: the first computer gets Selecionado and its name
    // is stored, a second one gets SomenteLeitura and leaves the stored name alone, as the release
    // steps below confirm.
    EXPECT_EQ(s.Situacao, TSelecao::Selecionado);
    EXPECT_EQ(LeTerminal(tr)->MaqAberto, "CAIXA01");
    s = SelecionaTerminal(tr, "ANA", "CAIXA02", false);
    EXPECT_EQ(s.Situacao, TSelecao::SomenteLeitura);
    EXPECT_EQ(s.Mensagem, "Caixa já está aberto em CAIXA01");
    // A user whose name is part of the owner's is another user.
    s = SelecionaTerminal(tr, "AN", "CAIXA03", false);
    EXPECT_EQ(s.Situacao, TSelecao::SemPermissao);
    EXPECT_EQ(s.Mensagem, "Você não tem permissão de acessar terminal de outros usuários!");

    // A read-only viewer clearing releases nothing; the holder's clear does.
    LiberaTerminal(tr, "CAIXA02");
    EXPECT_EQ(LeTerminal(tr)->MaqAberto, "CAIXA01");
    LiberaTerminal(tr, "CAIXA01");
    EXPECT_TRUE(LeTerminal(tr)->MaqAberto.isEmpty());

    // A shift with entries stays; an empty one goes.
    LancaSuprimentoRecolhimento(tr, "S", 1, 50, "TROCO INICIAL");
    // The supply just posted blocks the deletion of tr, while tr2 has no entries and can go. The
    // refused shift is read again to show that it is still there.
    EXPECT_EQ(Falha([&] { ExcluiTerminal(tr); }), "Elimine os lançamentos do terminal antes de excluí-lo!");
    EXPECT_TRUE(LeTerminal(tr));
    ExcluiTerminal(tr2);
    EXPECT_FALSE(LeTerminal(tr2));
}

TEST_F(CaixaDb, DuasEstacoesDoMesmoUsuarioAbremUmTerminalSo) {
    // One open shift per user holds between workstations: the user's row serialises the check.
    ExecutaSQL("Insert into Usuarios (Usuario) values ('ANA')");
    // The parameters are read on the main thread so that each worker can open a connection of its
    // own. A Qt database connection may be used only from the thread that created it, so the
    // fixture's connection cannot be shared.
    const auto p = banco->Parametros();
    QMutex mutex;
    QStringList erros;
    std::atomic<int> abertos{0};
    std::atomic<bool> partida{false};
    std::vector<std::unique_ptr<QThread>> estacoes;
    for (int e = 0; e < 2; ++e) {
        estacoes.emplace_back(QThread::create([&, e] {
            const QString nome = QString("abre%1").arg(e);
            {
                // The inner braces end the life of db before removeDatabase runs below. Qt
                // requires that no QSqlDatabase handle for a name is still alive when that name is
                // removed.
                QSqlDatabase db = AbreConexao(p, nome);
                while (!partida) QThread::yieldCurrentThread();
                try {
                    // Both workers wait on partida and then make this call at nearly the same
                    // time. Opening the connection before the wait keeps its cost out of the race,
                    // so the two checks for an open shift really overlap.
                    AbreTerminal("ANA", kData, db);
                    ++abertos;
                } catch (const EOrvalis& x) {
                    // Both threads may append to erros, and QStringList has no locking of its own;
                    // the counters are atomic and need no mutex.
                    QMutexLocker trava(&mutex);
                    erros << x.Mensagem();
                }
            }
            FechaConexao(nome);
            QSqlDatabase::removeDatabase(nome);
        }));
        estacoes.back()->start();
    }
    partida = true;
    for (auto& t : estacoes) ASSERT_TRUE(t->wait(120000));
    EXPECT_EQ(abertos.load(), 1);
    // An ASSERT and not an EXPECT, because the next line indexes erros[0] and must not run on an
    // empty list.
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0].startsWith("Usuário ANA já está com terminal aberto!")) << erros[0].toStdString();
    EXPECT_EQ(Conta("Select Count(*) From TerRec Where Usuario = 'ANA' And Fechado = 'N'"), 1);
}

TEST_F(CaixaDb, AssumeTerminalDeComputadorQueSumiuComAuditoria) {
    const int tr = Terminal();
    SelecionaTerminal(tr, "ANA", "CAIXA01", false);
    // A copy of the shift as it was when CAIXA01 held it. The right to take it over depends on the
    // user: the owner may, BIA may not, and BIA may once the last argument is true.
    const auto t = *LeTerminal(tr);
    EXPECT_TRUE(PodeAssumirTerminal(t, "ANA", false));
    EXPECT_FALSE(PodeAssumirTerminal(t, "BIA", false));
    EXPECT_TRUE(PodeAssumirTerminal(t, "BIA", true));
    EXPECT_EQ(PerguntaAssumir("CAIXA01"), "Caixa está aberto em CAIXA01. Assumir mesmo assim?");
    // The mark moved since the user was asked: nothing is taken.
    EXPECT_FALSE(AssumeTerminal(tr, "CAIXA09", "ANA", "CAIXA02"));
    EXPECT_EQ(LeTerminal(tr)->MaqAberto, "CAIXA01");
    EXPECT_EQ(Conta("Select Count(*) From Auditoria"), 0);
    // The second argument is the computer the user was told about. It works as a compare-and-swap:
    // the mark changes only if it still reads CAIXA01. With CAIXA09 above, the call returned false
    // and left neither a new mark nor an audit row.
    EXPECT_TRUE(AssumeTerminal(tr, "CAIXA01", "ANA", "CAIXA02"));
    EXPECT_EQ(LeTerminal(tr)->MaqAberto, "CAIXA02");
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = 'CAIXA' And Relato Containing 'CAIXA01'"), 1);
}

TEST_F(CaixaDb, LancamentoEmTerminalFechadoPorOutraEstacaoERecusado) {
    const int tr = Terminal();
    LancaSuprimentoRecolhimento(tr, "S", 1, 100, "");
    // A second connection plays the other workstation. The closing is done through it, so the
    // refusals that follow show that the state is read from the database and not remembered from
    // when the shift was opened.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    FechaTerminal(tr, false, outra);
    EXPECT_EQ(Falha([&] { LancaSuprimentoRecolhimento(tr, "S", 1, 10, ""); }), "Não é possível fazer lançamento em terminal fechado!");
    // The count stays at the one supply from before the closing, so the refused entry left no row
    // behind.
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens Where CodTR = ?", {tr}), 1);
    EXPECT_EQ(Falha([&] { FechaTerminal(tr, false); }), QString("O terminal %1 já está fechado!").arg(tr));
}

TEST_F(CaixaDb, NumerosDeLancamentoSeguidosEntreDuasEstacoes) {
    // Two workstations writing into one shift at once: each entry takes the next number under the
    // shift's lock; nothing but the system's conflict message may come out.
    const int tr = Terminal();
    const auto p = banco->Parametros();
    QMutex mutex;
    QStringList erros;
    std::atomic<int> gravados{0};
    std::atomic<bool> partida{false};
    std::vector<std::unique_ptr<QThread>> estacoes;
    for (int e = 0; e < 2; ++e) {
        estacoes.emplace_back(QThread::create([&, e] {
            const QString nome = QString("caixa%1").arg(e);
            {
                QSqlDatabase db = AbreConexao(p, nome);
                while (!partida) QThread::yieldCurrentThread();
                for (int i = 0; i < 8; ++i) {
                    try {
                        // One station posts supplies and the other withdrawals, eight tries each.
                        // Both kinds draw from the same number sequence of the shift and write to
                        // the same cash box, so they compete for both.
                        LancaSuprimentoRecolhimento(tr, e ? "H" : "S", 1, 10 + i, "", db);
                        ++gravados;
                    } catch (const EOrvalis& x) {
                        // A lost race may surface as the conflict message; the try is then dropped
                        // and not repeated, which is why the totals are compared with gravados and
                        // not with 16. Any other message is collected and fails the test.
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
    // Count and highest number must both equal the saves. If 14 of the 16 tries succeed, there are
    // 14 entries and the last is number 14, so a failed try uses up no number. The ledger also
    // holds one cash box line per saved entry, because the counterpart is posted only at closing.
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens Where CodTR = ?", {tr}), gravados.load());
    EXPECT_EQ(Conta("Select Max(CodLanc) From TerRecItens Where CodTR = ?", {tr}), gravados.load());
    EXPECT_EQ(Conta("Select Count(*) From LancUC Where CodUC = 0"), gravados.load());
}

// ---- Receipts --------------------------------------------------------------------------------------

TEST_F(CaixaDb, RecebimentoEmDinheiroComTroco) {
    const int tr = Terminal();
    Receber("123", 1, 40);
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (123, 1, ?)", {kData});
    ExecutaSQL("Insert into FormaPag (CodPed, CodFinal, Valor) values (123, 1, 40)");
    // The order's planned payment in FormaPag is what gets proposed as tenders. The receipt
    // consumes it: further down, the rows for order 123 are gone once it is confirmed.
    const auto prop = TendersPedido("123");
    ASSERT_EQ(prop.size(), 1);
    EXPECT_EQ(prop[0].CodFinal, 1);
    EXPECT_DOUBLE_EQ(prop[0].Valor, 40);

    auto r = Recebimento(tr, "123", 1, 40);
    // 50 handed over less 10 change settles the 40 due. Tender and change are stored as separate
    // rows, +50 of type 'R' and -10 of type 'T', so the form's sum is 40, while ValPagto holds the
    // net amount.
    r.Tenders = {{1, 50}};
    r.Troco = TTender{1, 10};
    QString pergunta;
    EXPECT_FALSE(PerguntaTroco(r, pergunta));   // "DINHEIRO" with a NULL flag is cash
    const auto res = ConfirmaRecebimento(r);
    EXPECT_EQ(res.CodLanc, 1);
    EXPECT_EQ(Conta("Select Count(*) From TRItensFinal Where CodTR = ? And TipoLanc = 'R' And Valor = 50 And CodFinal = 1", {tr}), 1);
    EXPECT_EQ(Conta("Select Count(*) From TRItensFinal Where CodTR = ? And TipoLanc = 'T' And Valor = -10 And CodFinal = 1", {tr}), 1);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = '123'"), 40);
    EXPECT_EQ(ValorSQL("Select DataPagto From CtItRec Where Documento = '123'").toDate(), kData);
    EXPECT_EQ(Conta("Select Count(*) From FormaPag Where CodPed = 123"), 0);
    EXPECT_EQ(Conta("Select Tipo From TerRecItens Where CodTR = ?", {tr}), 2);
    // Received once: a second receipt is told where.
    EXPECT_EQ(Falha([&] { ConfirmaRecebimento(r); }), QString("Documento já recebido no TR No. %1").arg(tr));
}

TEST_F(CaixaDb, TrocoEmFormaQueNaoEDinheiroPerguntaPeloIndicador) {
    // PerguntaTroco is called directly, with no shift opened and nothing confirmed. It reports
    // whether the cashier has to be asked, and fills in the text when so; the decision depends on
    // the form used for the change, not on the one tendered.
    auto r = Recebimento(1, "1", 1, 40);
    r.Tenders = {{2, 50}};
    struct TCaso {
        int forma;
        bool pergunta;
    };
    // 4 "PIX" flagged 'N', 6 "ESPECIE" flagged 'S' (no word needed), 1 "DINHEIRO" with NULL flag.
    for (const auto& c : {TCaso{4, true}, TCaso{6, false}, TCaso{1, false}}) {
        r.Troco = TTender{c.forma, 10};
        QString texto;
        EXPECT_EQ(PerguntaTroco(r, texto), c.pergunta) << c.forma;
        if (c.pergunta) { EXPECT_EQ(texto, "Troco deve ser feito em dinheiro!\rConfirma troco em PIX?"); }
    }
}

TEST_F(CaixaDb, RecebimentoAMenorComDesdobramento) {
    const int tr = Terminal();
    Receber("500", 1, 100);
    Receber("500", 2, 100);
    auto r = Recebimento(tr, "500", 1, 100);
    r.Tenders = {{1, 70}};
    // The split has to equal what is missing: 100 due less 70 paid leaves 30. Document 500 already
    // has instalments 1 and 2, so the remainder becomes number 3.
    r.Desdobramento = 30;
    r.VencimentoDesdobro = QDate(2027, 1, 10);
    r.AcrescimoDesdobro = 0.6;
    const auto res = ConfirmaRecebimento(r);
    EXPECT_EQ(res.NPrestDesdobro, 3);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = '500' And NPrest = 1"), 70);
    QSqlQuery q = ExecutaSQL("Select ValPrest, Duplicata, Desdobr, Acrescimo, DataVenc, DataPagto From CtItRec Where Documento = '500' And NPrest = 3");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 30);
    // The new instalment names the one it came from: 1 gives "P1/D". Its value stays at 30, the
    // surcharge of 0.6 is kept in its own column, and it has no payment date because it is still
    // owed.
    EXPECT_EQ(q.value(1).toString(), "P1/D");
    EXPECT_EQ(q.value(2).toString(), "S");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 0.6);
    EXPECT_EQ(q.value(4).toDate(), QDate(2027, 1, 10));
    EXPECT_TRUE(q.value(5).isNull());
    EXPECT_TRUE(ValorSQL("Select Historico From TerRecItens Where CodTR = ?", {tr}).toString().endsWith(" - VLR.DESDOBR:30,00"));
    // The entry remembers which instalment it created, so the link between entry 1 and instalment
    // 3 can be followed from the cashier side.
    EXPECT_EQ(Conta("Select NPrest From TRDesdobCred Where CodTR = ? And CodLanc = 1", {tr}), 3);
}

TEST_F(CaixaDb, SobraViraCreditoNaMesmaTransacao) {
    const int tr = Terminal();
    Receber("77", 1, 90);
    auto r = Recebimento(tr, "77", 1, 90);
    // 100 tendered for 90 leaves 10 of change, and Credito = 10 turns it into a customer credit.
    // Two entries result: 1 is the receipt and 2 the credit, kept as a receivable of -10 because
    // the shop now owes the customer.
    r.Tenders = {{1, 100}};
    r.Troco = TTender{1, 10};
    r.Credito = 10;
    const auto res = ConfirmaRecebimento(r);
    EXPECT_EQ(res.CodLanc, 1);
    EXPECT_EQ(res.CodLancCredito, 2);
    EXPECT_EQ(res.DocCredito, "CRED00000001");
    EXPECT_DOUBLE_EQ(Num("Select ValPrest From CtItRec Where Documento = 'CRED00000001'"), -10);
    EXPECT_DOUBLE_EQ(Num("Select ValFat From CtReceb Where Documento = 'CRED00000001'"), -10);
    // The two entries point at each other: entry 1 holds the code of the credit it generated (2),
    // and entry 2 the code of its origin (1).
    EXPECT_EQ(Conta("Select CodLancCredGerado From TRDesdobCred Where CodTR = ? And CodLanc = 1", {tr}), 2);
    EXPECT_EQ(Conta("Select CodLancOrigemCred From TRDesdobCred Where CodTR = ? And CodLanc = 2", {tr}), 1);
    EXPECT_EQ(ValorSQL("Select Historico From TerRecItens Where CodTR = ? And CodLanc = 2", {tr}).toString(),
              QString("DOC.77-TR%1 - CRÉDITO REF.TROCO").arg(tr));
    // The credit entry is posted under the reserved account -1 and not under one of the chart's
    // accounts; the direct credit receipt further down passes the same code.
    EXPECT_EQ(Conta("Select CodContaPC From TerRecItens Where CodTR = ? And CodLanc = 2", {tr}), -1);
    // With a third argument of 5 against a fourth of 10, the text changes to the partial wording,
    // and the amount shown is the fourth, 10,00.
    EXPECT_EQ(HistoricoCreditoTroco("77", 4, 5, 10), "DOC.77-TR4 - CRÉD.REF.PARTE TROCO(10,00)");
}

TEST_F(CaixaDb, ConferenciasDoRecebimentoNaoGravamNada) {
    const int tr = Terminal();
    Receber("9", 1, 100);
    struct TCaso {
        const char* nome;
        // Each case starts from a valid receipt of 100 paid in cash and breaks one thing. The
        // function may also change the database, as the inactive form and the closed shift do.
        std::function<void(TRecebimento&)> muda;
        QString mensagem;
    };
    const std::vector<TCaso> casos = {
        {"cliente", [](TRecebimento& r) { r.CodCli = 99; }, "Cliente inválido!"},
        {"documento", [](TRecebimento& r) { r.Documento.clear(); }, "Informe o nº do documento!"},
        {"valor zero", [](TRecebimento& r) { r.Valor = 0; }, "Informe o valor!"},
        {"valor negativo", [](TRecebimento& r) { r.Desconto = -5; }, "Valor inválido!"},
        {"unidade", [](TRecebimento& r) { r.CodContaUC = 42; }, "Informe a unidade de custo!"},
        {"conta", [](TRecebimento& r) { r.CodContaPC = 999; }, "Conta inválida!"},
        {"a menor", [](TRecebimento& r) { r.Tenders = {{1, 60}}; }, "Valor pago a menor!"},
        {"sobrando", [](TRecebimento& r) { r.Tenders = {{1, 120}}; }, "Informe o troco!"},
        {"nada pago", [](TRecebimento& r) { r.Tenders.clear(); r.Desdobramento = 100; }, "Informe a forma de pagamento!"},
        {"credito e desdobro",
         [](TRecebimento& r) {
             // 60 paid plus 40 split covers the 100 exactly, so the amounts agree and the refusal
             // can come only from asking for a credit and a split together.
             r.Tenders = {{1, 60}};
             r.Desdobramento = 40;
             r.Credito = 5;
         },
         "Não é possível lançar crédito e desdobramento no mesmo lançamento!"},
        {"desdobro errado", [](TRecebimento& r) { r.Tenders = {{1, 60}}; r.Desdobramento = 30; }, "Valor do desdobramento não confere!"},
        {"credito diferente",
         [](TRecebimento& r) {
             // 120 less 20 change is the right 100; only the credit of 15 disagrees with the 20 of
             // change.
             r.Tenders = {{1, 120}};
             r.Troco = TTender{1, 20};
             r.Credito = 15;
         },
         "Crédito diferente do valor do troco!"},
        // The split is written last: without its due date the entry and settlement before it go too.
        {"desdobro sem vencimento", [](TRecebimento& r) { r.Tenders = {{1, 60}}; r.Desdobramento = 40; }, "Data de vencimento deve ser informada!"},
        {"forma inativa",
         [](TRecebimento& r) {
             // This change outlives its case, since the loop resets only the shift's closed flag.
             // Form 4 is not used by the cases after it; a new case that needs it should go before
             // this one or reactivate it.
             ExecutaSQL("Update Finalizadoras Set Inativa = 'S' Where CodFinal = 4");
             r.Tenders = {{4, 100}};
         },
         "Finalizadora não encontrada!"},
        {"forma inexistente", [](TRecebimento& r) { r.Tenders = {{88, 100}}; }, "Finalizadora não encontrada!"},
        {"terminal fechado",
         [tr](TRecebimento& r) {
             ExecutaSQL("Update TerRec Set Fechado = 'S' Where CodTR = ?", {tr});
             r.Tenders = {{1, 100}};
         },
         "Não é possível fazer lançamento em terminal fechado!"},
    };
    for (const auto& c : casos) {
        // Reopens the shift before each case, so a case that closes it cannot spoil one added
        // after it.
        ExecutaSQL("Update TerRec Set Fechado = 'N' Where CodTR = ?", {tr});
        auto r = Recebimento(tr, "9", 1, 100);
        r.Tenders = {{1, 100}};
        c.muda(r);
        EXPECT_EQ(Falha([&] { ConfirmaRecebimento(r); }), c.mensagem) << c.nome;
        // Counting the whole table works because a refused case leaves no entry; the first one
        // that did would fail every case after it too.
        EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0) << c.nome;
        EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = '9'").isNull()) << c.nome;
    }
}

TEST_F(CaixaDb, ParcelaBaixadaOuCanceladaForaDoCaixaNaoELancada) {
    // Settled in the register or made inactive meanwhile: the conditional settlement finds nothing
    // open, and the entry written before it goes with the rollback. The same for a payable.
    const int tr = Terminal();
    // Two ways for an instalment to stop being open: settled with a date and value, or made
    // inactive. Both must end in the same refusal, with no entry and no tender row left.
    for (const char* mudanca : {"Update CtItRec Set DataPagto = Current_Date, ValPagto = 50 Where Documento = '31'",
                                "Update CtItRec Set Inativa = 'S' Where Documento = '31'"}) {
        Receber("31", 1, 50);
        ExecutaSQL(mudanca);
        auto r = Recebimento(tr, "31", 1, 50);
        r.Tenders = {{1, 50}};
        EXPECT_EQ(Falha([&] { ConfirmaRecebimento(r); }), "Não foi possível dar baixa na prestação 1 do documento 31!") << mudanca;
        EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0);
        EXPECT_EQ(Conta("Select Count(*) From TRItensFinal"), 0);
        // Removes the document so that Receber can create it anew in the next pass, free of the
        // change just made to it.
        ExecutaSQL("Delete From CtReceb Where Documento = '31'");
    }
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat) values (5, 'NF31', 50)");
    // The payable is inserted already settled, so the conditional settlement finds nothing open
    // from the start.
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataPagto) values (5, 'NF31', 1, 50, Current_Date)");
    TPagamento p;
    p.CodTR = tr;
    p.CodFor = 5;
    p.Documento = "NF31";
    p.NPrest = 1;
    p.Valor = 50;
    p.CodContaUC = 0;
    p.CodContaPC = 20;
    p.Tenders = {{1, 50}};
    EXPECT_EQ(Falha([&] { ConfirmaPagamento(p); }), "Não foi possível dar baixa na prestação 1 do documento NF31!");
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0);
}

TEST_F(CaixaDb, DuasEstacoesRecebendoAMesmaParcelaBaixamUmaVez) {
    Receber("88", 1, 100);
    ExecutaSQL("Update Config Set CxUnicPorUsu = 'N'");
    // Two users with a shift each. Locking the shift cannot keep these two receipts apart, so what
    // prevents a double settlement has to lie in the instalment they share.
    const int trs[2] = {Terminal("ANA"), Terminal("BIA")};
    const auto p = banco->Parametros();
    QMutex mutex;
    QStringList erros;
    std::atomic<int> baixas{0};
    std::atomic<bool> partida{false};
    std::vector<std::unique_ptr<QThread>> estacoes;
    for (int e = 0; e < 2; ++e) {
        estacoes.emplace_back(QThread::create([&, e] {
            const QString nome = QString("estacao%1").arg(e);
            {
                QSqlDatabase db = AbreConexao(p, nome);
                auto r = Recebimento(trs[e], "88", 1, 100);
                r.Tenders = {{1, 100}};
                while (!partida) QThread::yieldCurrentThread();
                try {
                    ConfirmaRecebimento(r, db);
                    ++baixas;
                } catch (const EOrvalis& x) {
                    QMutexLocker trava(&mutex);
                    erros << x.Mensagem();
                }
            }
            FechaConexao(nome);
            QSqlDatabase::removeDatabase(nome);
        }));
        estacoes.back()->start();
    }
    partida = true;
    for (auto& t : estacoes) ASSERT_TRUE(t->wait(120000));
    EXPECT_EQ(baixas.load(), 1);
    ASSERT_EQ(erros.size(), 1);
    // Which thread wins is not predictable. The winner's shift is read from the single entry that
    // exists, and the loser's message must name that shift.
    const int vencedor = Conta("Select CodTR From TerRecItens");
    EXPECT_EQ(erros[0], QString("Documento já recebido no TR No. %1").arg(vencedor));
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 1);
    EXPECT_EQ(Conta("Select Count(*) From TRItensFinal"), 1);
}

TEST_F(CaixaDb, GrupoRateiaDescontoSobreOValorDoGrupo) {
    // Three orders gathered in one group document; the discount's shares add up to it.
    const int tr = Terminal();
    for (int ped : {201, 202, 203}) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (?, 1, ?)", {ped, kData});
        // The three members carry AG1 in DocGrupo, and document AG1 below is the instalment
        // actually received, worth 3 x 33.33 = 99.99. Settling it settles the members.
        Receber(QString::number(ped), 1, 33.33, QString("AG1"));
    }
    Receber("AG1", 1, 99.99, QString("GRUPO"));
    auto r = Recebimento(tr, "AG1", 1, 99.99);
    // Shared by value, each member's part of 10 is 33.33 / 99.99 x 10 = 3.333, or 3.33 in cents.
    // Three of those make 9.99, so the missing 0.01 has to fall on a member; order 201 is checked
    // at 3.33, so it is one of the others.
    r.Desconto = 10;
    r.Tenders = {{1, 89.99}};
    ConfirmaRecebimento(r);
    EXPECT_NEAR(Num("Select Sum(DescTR) From CtItRec Where DocGrupo = 'AG1'"), 10, 1e-9);
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where DocGrupo = 'AG1' And DataPagto = ?", {kData}), 3);
    EXPECT_NEAR(Num("Select Sum(VlrDescTR) From Pedidos Where CodPed Between 201 And 203"), 10, 1e-9);
    EXPECT_NEAR(Num("Select VlrDescTR From Pedidos Where CodPed = 201"), 3.33, 1e-9);
}

TEST_F(CaixaDb, CreditoDeClienteRecebidoDireto) {
    const int tr = Terminal();
    TRecebimento r = Recebimento(tr, "", 0, 25);
    // With this flag the receipt settles no existing instalment: it creates a credit document with
    // the next CRED number and a value of -25. The history is cleared below so that the generated
    // text, with the customer's name, is what gets stored.
    r.CreditoCliente = true;
    r.Historico.clear();
    r.CodContaPC = -1;
    r.Tenders = {{1, 25}};
    const auto res = ConfirmaRecebimento(r);
    EXPECT_EQ(res.DocCredito, "CRED00000001");
    EXPECT_EQ(ValorSQL("Select Historico From TerRecItens Where CodTR = ?", {tr}).toString(),
              "ENTRADA CRED00000001 - CLIENTE: JOAO DA SILVA PEREIRA");
    EXPECT_DOUBLE_EQ(Num("Select ValPrest From CtItRec Where Documento = 'CRED00000001'"), -25);
}

TEST_F(CaixaDb, DesdobramentoAcrescimos) {
    // The helpers convert both ways: 2.5% of 80 is 2, and 2 on 80 is 2.5%. A total of 110 on a
    // base of 100 is 10%, and a base of 0 gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(AcrescimoDePercentual(2.5, 80), 2.0);
    EXPECT_DOUBLE_EQ(PercentualDeAcrescimo(2, 80), 2.5);
    EXPECT_DOUBLE_EQ(PercentualDeTotal(110, 100), 10.0);
    EXPECT_DOUBLE_EQ(PercentualDeTotal(110, 0), 0.0);
    EXPECT_EQ(Falha([] { DesdobraParcela(TDesdobro{}); }), "Data de vencimento deve ser informada!");
}

// ---- Payments and loose entries --------------------------------------------------------------------

namespace {
// The payable counterpart of Receber, for supplier 5, with the same rule of one header per
// document. The extra desconto is the discount already agreed in the register, which is a
// different column from the one given at the cashier.
void Pagar(const QString& doc, int nprest, double valor, const QVariant& grupo = {}, double valFat = 0, double desconto = 0) {
    if (!ValorSQL("Select 1 From CtPagar Where CodFor = 5 And Documento = ?", {doc}).isValid())
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat) values (5, ?, ?)", {doc, valFat ? valFat : valor});
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc, DocGrupo, Desconto) values (5, ?, ?, ?, ?, ?, ?)",
               {doc, nprest, valor, kData, grupo.isValid() ? grupo : QVariant(QMetaType(QMetaType::QString)), desconto});
}
// Builds a payment that is ready to confirm, with the whole value paid in cash. Tests that change
// Desconto or want another amount must replace Tenders as well, or the sums no longer agree.
TPagamento Pagamento(int tr, const QString& doc, int nprest, double valor) {
    TPagamento p;
    p.CodTR = tr;
    p.CodFor = 5;
    p.Documento = doc;
    p.NPrest = nprest;
    p.Valor = valor;
    p.CodContaUC = 0;
    p.CodContaPC = 20;
    p.Tenders = {{1, valor}};
    return p;
}
}  // namespace

TEST_F(CaixaDb, PagamentoComDescontoGuardaDescontoDoCaixa) {
    const int tr = Terminal();
    Pagar("NF10", 1, 100, {}, 0, 4);
    // The instalment is worth 100 with 4 of register discount, so 96 is due. The cashier's own 6
    // brings the money paid to 90. DescTR receives the 6 and Desconto keeps its 4.
    auto p = Pagamento(tr, "NF10", 1, 96);
    p.Desconto = 6;
    p.Tenders = {{1, 90}};
    ConfirmaPagamento(p);
    QSqlQuery q = ExecutaSQL("Select ValPagto, DescTR, Desconto, DataPagto From CtItPag Where Documento = 'NF10'");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 90);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 6);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 4);   // the register's own discount stays
    EXPECT_EQ(q.value(3).toDate(), kData);
    // Payments are stored with a negative sign in the tender rows, so a form's total is money in
    // less money out.
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ?", {tr}), -90);
    EXPECT_EQ(Conta("Select CodConta From CtPagar Where Documento = 'NF10'"), 20);
    EXPECT_EQ(Falha([&] { ConfirmaPagamento(p); }), QString("Documento já recebido no TR No. %1").arg(tr));
}

TEST_F(CaixaDb, PagamentoAMenorDesdobraEAMaiorERecusado) {
    const int tr = Terminal();
    Pagar("NF20", 1, 100);
    auto p = Pagamento(tr, "NF20", 1, 100);
    // Unlike a receipt, a payment takes no change: 130 against 100 is refused outright.
    p.Tenders = {{1, 130}};
    EXPECT_EQ(Falha([&] { ConfirmaPagamento(p); }), "Valor recebido a maior!");
    p.Tenders = {{1, 60}};
    EXPECT_EQ(Falha([&] { ConfirmaPagamento(p); }), "Valor pago a menor! Deseja \rfazer o desdobramento da prestação?");
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0);
    // For a payment the due date is the answer to the question. Without it, paying 60 of 100 comes
    // back as the question text and writes nothing; with it, the missing 40 is worked out by the
    // call and becomes instalment 2.
    p.VencimentoDesdobro = QDate(2027, 2, 1);
    const auto res = ConfirmaPagamento(p);
    EXPECT_EQ(res.NPrestDesdobro, 2);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItPag Where Documento = 'NF20' And NPrest = 1"), 60);
    EXPECT_DOUBLE_EQ(Num("Select ValPrest From CtItPag Where Documento = 'NF20' And NPrest = 2"), 40);
    EXPECT_EQ(ValorSQL("Select Duplicata From CtItPag Where Documento = 'NF20' And NPrest = 2").toString(), "P1/D");
}

TEST_F(CaixaDb, PagamentoDeGrupoRateiaSobreOValorDoGrupo) {
    const int tr = Terminal();
    Pagar("A", 1, 10, QString("AG7"));
    Pagar("B", 1, 10, QString("AG7"));
    Pagar("C", 1, 10, QString("AG7"));
    Pagar("AG7", 1, 30, QString("GRUPO"));
    auto p = Pagamento(tr, "AG7", 1, 30);
    // 1 shared among three members of 10 each gives 0.33 apiece, 0.99 in all, so one cent has to
    // be placed on a member for the sum to be 1. The shares go to DescTR, and the register's
    // Desconto stays at 0.
    p.Desconto = 1;
    p.Tenders = {{1, 29}};
    ConfirmaPagamento(p);
    EXPECT_NEAR(Num("Select Sum(DescTR) From CtItPag Where DocGrupo = 'AG7'"), 1, 1e-9);
    EXPECT_EQ(Conta("Select Count(*) From CtItPag Where DocGrupo = 'AG7' And DataPagto Is Not Null"), 3);
    EXPECT_DOUBLE_EQ(Num("Select Sum(Desconto) From CtItPag Where DocGrupo = 'AG7'"), 0);
}

TEST_F(CaixaDb, CreditoPagoUmaVezSo) {
    const int tr = Terminal();
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'CRED00000005', -80)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'CRED00000005', 1, -80)");
    TPagamentoCredito c;
    c.CodTR = tr;
    c.CodCli = 1;
    c.Documento = "CRED00000005";
    c.CodContaUC = 0;
    // The credit is worth 80 and has to be paid out in full; 70 fails the check before the
    // supervisor is asked, so perguntas is still 0 afterwards.
    c.Tenders = {{1, 70}};
    // The supervisor is asked only once the payout passed its checks; refused, nothing is written.
    int perguntas = 0;
    bool autoriza = false;
    // The lambda captures by reference: setting autoriza to true later changes the answer without
    // assigning the callback again, and perguntas counts the calls. Both variables must outlive
    // c's use of it.
    c.Autoriza = [&] { return ++perguntas, autoriza; };
    EXPECT_EQ(Falha([&] { PagaCreditoCliente(c); }), "Existe diferença entre o valor do documento e o valor pago!");
    EXPECT_EQ(perguntas, 0);
    c.Tenders = {{1, 80}};
    // A refusal by the supervisor is not an error: the call returns 0, which is no entry number,
    // and writes nothing. The authorised call below returns 1, the first entry of the shift.
    EXPECT_EQ(PagaCreditoCliente(c), 0);
    EXPECT_EQ(perguntas, 1);
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0);
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = 'CRED00000005'").isNull());
    autoriza = true;
    EXPECT_EQ(PagaCreditoCliente(c), 1);
    EXPECT_EQ(perguntas, 2);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = 'CRED00000005'"), -80);
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ? And TipoLanc = 'P'", {tr}), -80);
    EXPECT_EQ(Conta("Select CodContaPC From TerRecItens Where CodTR = ?", {tr}), -2);
    EXPECT_EQ(Falha([&] { PagaCreditoCliente(c); }), "O crédito CRED00000005 já foi pago ou utilizado!");
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 1);
    EXPECT_EQ(HistoricoPagamentoCredito("CRED00000005", 1, "JOAO"), "PAGTO.CRÉD. CRED00000005 - CL:1-JOAO");
}

TEST_F(CaixaDb, SuprimentoRecolhimentoEAvulsos) {
    const int tr = Terminal();
    LancaSuprimentoRecolhimento(tr, "S", 1, 100, "");
    LancaSuprimentoRecolhimento(tr, "H", 1, 50, "");
    // The tender rows and the ledger carry opposite signs. A supply of 100 is +100 in the shift
    // and -100 in the cash box under account -6; a withdrawal of 50 is -50 in the shift and +50
    // under -8. The box balance after both is -100 + 50 = -50.
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ? And CodLanc = 1", {tr}), 100);
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ? And CodLanc = 2", {tr}), -50);
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 0 And CodConta = -6"), -100);
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 0 And CodConta = -8"), 50);
    EXPECT_DOUBLE_EQ(Num("Select Saldo From LancUC Where CodUC = 0 And CodLanc = 2"), -50);
    EXPECT_EQ(Falha([&] { LancaSuprimentoRecolhimento(tr, "H", 1, -5, ""); }), "Valor do recolhimento deve ser informado!");

    EXPECT_EQ(ProximoAvulso(), "AV1");
    TAvulso a;
    a.CodTR = tr;
    a.Documento = "AV1";
    a.Valor = 30;
    a.CodContaUC = 0;
    a.CodContaPC = 20;
    a.Tenders = {{1, 25}};
    EXPECT_EQ(Falha([&] { LancaPagamentoAvulso(a); }), "O valor da finalizadora deve ser igual ao valor do lançamento!");
    a.Tenders = {{1, 30}};
    LancaPagamentoAvulso(a);
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where TipoLanc = 'G'"), -30);
    // As text, AV10 sorts before AV9, so taking the greatest string would propose AV10 again.
    // Expecting AV11 shows that the numeric part is what is compared.
    for (const char* doc : {"AV9", "AV10"}) {
        a.Documento = doc;
        LancaPagamentoAvulso(a);
    }
    EXPECT_EQ(ProximoAvulso(), "AV11");

    TAvulso rec;
    rec.CodTR = tr;
    // 60 in cash plus 50 by PIX less 10 change is a net of 100. The two tenders become two rows of
    // type 'A' under one entry number, with the change beside them as 'T'.
    rec.Tenders = {{1, 60}, {4, 50}};
    rec.Troco = TTender{1, 10};
    const int n = LancaRecebimentoAvulso(rec);
    EXPECT_EQ(Conta("Select Count(*) From TRItensFinal Where CodTR = ? And CodLanc = ? And TipoLanc = 'A'", {tr, n}), 2);
    EXPECT_DOUBLE_EQ(Num("Select Valor From TRItensFinal Where CodTR = ? And CodLanc = ? And TipoLanc = 'T'", {tr, n}), -10);
}

// ---- Closing ---------------------------------------------------------------------------------------

TEST_F(CaixaDb, FechamentoLancaNoRazaoEVinculaAParcelaBaixada) {
    const int tr = Terminal();
    Receber("300", 1, 100);
    // Instalment 2 stays open on purpose: the closing links ledger lines to instalments, and this
    // one shows that the link does not spread to the whole document.
    Receber("300", 2, 100);
    auto r = Recebimento(tr, "300", 1, 100);
    // Cash, a form with NULL flags, and a card line that the cashier does not post.
    r.Tenders = {{1, 50}, {7, 30}, {2, 20}};
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, CodUC, TaxaOperadora, DiasCredito) values (1, 'VISA', 1, 5, 30)");
    r.Cartoes = {{1, 1, 1, 20, "A1"}};
    ConfirmaRecebimento(r);
    Pagar("NF1", 1, 40);
    ConfirmaPagamento(Pagamento(tr, "NF1", 1, 40));
    LancaSuprimentoRecolhimento(tr, "S", 1, 15, "");

    // Gives the comparison that closing relies on, without closing: registered cards and cheques
    // against what was tendered in those forms. Here the card row of 20 matches the card tender,
    // and there are no cheques on either side.
    const auto c = ConfereFechamento(tr);
    EXPECT_FALSE(c.DiferencaCartao());
    EXPECT_FALSE(c.DiferencaCheque());
    FechaTerminal(tr, false);
    EXPECT_TRUE(LeTerminal(tr)->Fechado);
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodTR = ? And CodLancTR = 1", {tr}), 80);
    EXPECT_TRUE(ValorSQL("Select Historico From LancUC Where CodTR = ? And CodLancTR = 1", {tr})
                    .toString()
                    .startsWith(QString("BAIXA TR %1 - LANC. 1 - ").arg(tr)));
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodTR = ? And CodLancTR = 2", {tr}), -40);
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 0 And CodConta = -7"), 15);
    // Cash box: -15 supply, +80, -40, +15 counterpart.
    EXPECT_DOUBLE_EQ(Num("Select First 1 Saldo From LancUC Where CodUC = 0 Order by Data desc, CodLanc desc"), 40);
    // The link goes on the instalment received only.
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where Documento = '300' And CodLanc Is Not Null"), 1);
    // The instalment stores the number of the very ledger line that the closing wrote for entry 1,
    // so the two can be matched later.
    EXPECT_EQ(Conta("Select CodLanc From CtItRec Where Documento = '300' And NPrest = 1"),
              Conta("Select CodLanc From LancUC Where CodTR = ? And CodLancTR = 1", {tr}));
    EXPECT_EQ(Conta("Select Count(*) From CtItPag Where Documento = 'NF1' And CodLanc Is Not Null"), 1);
    EXPECT_EQ(Conta("Select Count(*) From LancUC Where CodUC = 1"), 0);   // cards wait for compensation
}

// The whole ledger as text, in key order.
static QStringList RazaoInteiro() {
    // Turns each ledger row into one line, so a whole ledger can be compared with a list and a
    // surplus or missing row shows up as well. The history is cut after its second " - " part:
    // "BAIXA TR 5 - LANC. 2 - ..." becomes "BAIXA TR 5 - LANC. 2".
    QStringList r;
    QSqlQuery q = ExecutaSQL("Select CodUC, CodLanc, Data, CodConta, Historico, Valor, Saldo, CodTR, CodLancTR From LancUC Order by CodUC, CodLanc");
    while (q.next())
        r << QString("%1/%2 %3 %4 %5 %6=%7 TR%8/%9")
                 .arg(q.value(0).toInt())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDate().toString("dd/MM/yyyy"))
                 .arg(q.value(3).toInt())
                 .arg(q.value(4).toString().section(" - ", 0, 1))
                 .arg(q.value(5).toDouble())
                 .arg(q.value(6).toDouble())
                 .arg(q.value(7).toString(), q.value(8).toString());
    return r;
}

TEST_F(CaixaDb, FechamentoSemDinheiroNaoLancaLinhaZeradaNemVinculaAParcela) {
    // An entry paid wholly by card or by cheque has no money of its own for the ledger; a mixed
    // one posts only its cash part; a supply still gets its counterpart.
    struct TCaso {
        const char* nome;
        QVector<TTender> tenders;
        // The marker may occur several times in a line; QString::arg replaces all of its
        // occurrences with the shift's code in one call.
        QStringList razao;   // %1: the shift
        bool vinculada;
    };
    const std::vector<TCaso> casos = {
        {"so cartao", {{2, 1250}}, {"0/1 10/12/2026 -6 SUPRIMENTO DE CAIXA -10=-10 TR%1/1", "0/2 10/12/2026 -7 SUPRIMENTO DE CAIXA-CONTRAPARTIDA 10=0 TR%1/1"}, false},
        {"so cheque", {{3, 1250}}, {"0/1 10/12/2026 -6 SUPRIMENTO DE CAIXA -10=-10 TR%1/1", "0/2 10/12/2026 -7 SUPRIMENTO DE CAIXA-CONTRAPARTIDA 10=0 TR%1/1"}, false},
        {"cartao e dinheiro", {{2, 1000}, {1, 250}},
         {"0/1 10/12/2026 -6 SUPRIMENTO DE CAIXA -10=-10 TR%1/1", "0/2 10/12/2026 10 BAIXA TR %1 - LANC. 2 250=240 TR%1/2",
          "0/3 10/12/2026 -7 SUPRIMENTO DE CAIXA-CONTRAPARTIDA 10=250 TR%1/1"},
         true},
    };
    ExecutaSQL("Update Config Set CxUnicPorUsu = 'N'");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, CodUC) values (1, 'VISA', 1)");
    int doc = 700;
    for (const auto& c : casos) {
        // Balances run on from one line to the next and the numbers continue, so each case needs
        // an empty ledger. In the mixed case the balance goes -10, then -10 + 250 = 240, then +10
        // = 250.
        ExecutaSQL("Delete From LancUC");
        const int tr = Terminal();
        LancaSuprimentoRecolhimento(tr, "S", 1, 10, "");
        const QString d = QString::number(++doc);
        Receber(d, 1, 1250);
        auto r = Recebimento(tr, d, 1, 1250);
        r.Tenders = c.tenders;
        for (const auto& t : c.tenders) {
            if (t.CodFinal == 2) r.Cartoes = {{1, 1, 1, t.Valor, ""}};
            // Cheques are registered in their own table and tied to the shift by CodTR, separately
            // from the receipt. Without this row the closing would find 1250 received in cheques
            // and none registered, and refuse.
            if (t.CodFinal == 3)
                ExecutaSQL("Insert into Cheques (Item, CodCli, Valor, CodTR) values (?, 1, ?, ?)", {doc, t.Valor, tr});
        }
        ConfirmaRecebimento(r);
        FechaTerminal(tr, false);
        QStringList esperado;
        for (const QString& l : c.razao) esperado << l.arg(tr);
        EXPECT_EQ(RazaoInteiro(), esperado) << c.nome;
        // An instalment gets a ledger number only when its entry posted a line. Paid wholly by
        // card or cheque it stays NULL, although it is settled.
        EXPECT_EQ(ValorSQL("Select CodLanc From CtItRec Where Documento = ?", {d}).isNull(), !c.vinculada) << c.nome;
        EXPECT_TRUE(LeTerminal(tr)->Fechado) << c.nome;
    }
}

TEST_F(CaixaDb, FechamentoConfereCartoesECheques) {
    // Closing with a difference takes two consents: permite is the shop's setting FecharCxDif, and
    // aceita is the user's answer passed to FechaTerminal. The cases cover each of them without
    // the other, and both together.
    struct TCaso {
        const char* nome;
        double cartaoCadastrado, chequeCadastrado;
        QString permite;
        bool aceita;
        QString erro;   // empty: closes
    };
    const QString msgCartao = "Valor total de cartoes cadastrados não confere com valor recebido!\r\rTotal cartoes cadastrados :   "
                              "20,00\rTotal recebido em cartao  :   30,00";
    // The receipt has 30 by card and 10 by cheque. A registered 30.004 still matches, as the gap
    // is below a cent. When both kinds differ, the card message is the one reported.
    const std::vector<TCaso> casos = {
        {"confere", 30.004, 10, "N", false, ""},
        {"cartao difere", 20, 10, "N", true, msgCartao},
        {"cheque difere", 30, 5, "N", false,
         "Valor total de cheques cadastrados não confere com valor recebido!\r\rTotal cheques cadastrados :   5,00\r"
         "Total recebido em cheque  :   10,00"},
        {"diferenca aceita", 20, 5, "S", true, ""},
        {"diferenca recusada", 20, 5, "S", false, msgCartao},
    };
    // Needed because the refused cases leave ANA's shift open; under the one-shift rule the next
    // Terminal() would throw.
    ExecutaSQL("Update Config Set CxUnicPorUsu = 'N'");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, CodUC) values (1, 'VISA', 1)");
    int doc = 0;
    for (const auto& c : casos) {
        ExecutaSQL("Update Config Set FecharCxDif = ?", {c.permite});
        const int tr = Terminal();
        const QString d = QString::number(++doc + 1000);
        Receber(d, 1, 50);
        auto r = Recebimento(tr, d, 1, 50);
        r.Tenders = {{1, 10}, {2, 30}, {3, 10}};
        r.Cartoes = {{1, 1, 1, 30, ""}};
        ConfirmaRecebimento(r);
        // The registered card amount made to differ from the tender, as a card row changed by hand would.
        ExecutaSQL("Update LancamentosCartao Set ValorOriginal = ?, ValorParc = ? Where IdCxa = ?",
                   {c.cartaoCadastrado, c.cartaoCadastrado, tr});
        ExecutaSQL("Insert into Cheques (Item, CodCli, Valor, CodTR) values (?, 1, ?, ?)", {doc, c.chequeCadastrado, tr});
        const int auditAntes = Conta("Select Count(*) From Auditoria");
        const QString erro = Falha([&] { FechaTerminal(tr, c.aceita); });
        if (c.erro.isEmpty()) {
            EXPECT_EQ(erro, "(sem erro)") << c.nome;
            EXPECT_TRUE(LeTerminal(tr)->Fechado) << c.nome;
        } else {
            EXPECT_EQ(erro, c.erro) << c.nome;
            EXPECT_FALSE(LeTerminal(tr)->Fechado) << c.nome;
            // The refusal comes with no ledger line for the shift, so a closing that fails can be
            // tried again without posting anything twice.
            EXPECT_EQ(Conta("Select Count(*) From LancUC Where CodTR = ?", {tr}), 0) << c.nome;
        }
        if (QString(c.nome) == "diferenca aceita") {
            // Card and cheque differences accepted in one closing go into a single audit row that
            // mentions both.
            EXPECT_EQ(Conta("Select Count(*) From Auditoria"), auditAntes + 1);
            const QString relato = ValorSQL("Select Relato From Auditoria Where Modulo = 'CAIXA'").toString();
            EXPECT_TRUE(relato.contains("CAIXA FECHADO COM DIFERENÇA CARTÃO") && relato.contains("CAIXA FECHADO COM DIFERENÇA CHEQUE"))
                << relato.toStdString();
        }
    }
}

TEST_F(CaixaDb, FechamentoParaNaContaQueSumiuENaBandeiraSemUnidade) {
    // A database where the cashier entries' key to the chart could not be added (rows that broke it):
    // only there can an entry still name an account the chart no longer has.
    ExecutaSQL("Alter Table TerRecItens Drop Constraint FK_TERRECITENS_PLANOCTCONTAS");
    const int tr = Terminal();
    Receber("400", 1, 10);
    auto r = Recebimento(tr, "400", 1, 10);
    r.Tenders = {{1, 10}};
    ConfirmaRecebimento(r);
    ExecutaSQL("Update TerRecItens Set CodContaPC = 11");   // an account that the chart no longer has
    EXPECT_EQ(Falha([&] { FechaTerminal(tr, false); }),
              "A conta 11 do lançamento 1 não existe no plano de contas!\rO terminal não foi fechado.");
    EXPECT_FALSE(LeTerminal(tr)->Fechado);
    ExecutaSQL("Update TerRecItens Set CodContaPC = 10");

    ExecutaSQL("Update Config Set CompensaCartao = 'S'");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan) values (2, 'ELO')");
    // The card row inserted below has no card tender behind it, which is itself a difference of 5.
    // Allowing differences here, and passing true to the closing, lets it get as far as the
    // missing cost unit.
    ExecutaSQL("Update Config Set FecharCxDif = 'S'");
    ExecutaSQL("Insert into LancamentosCartao (IdLan, CodBan, IdCxa, ValorOriginal, ValorParc, Vencimento) values (9, 2, ?, 5, 5, ?)",
               {tr, QDateTime(kData, QTime(0, 0))});
    EXPECT_EQ(Falha([&] { FechaTerminal(tr, true); }), "A bandeira ELO não tem unidade de custo!\rO terminal não foi fechado.");
    // The cash entry and the accepted difference would each have written something by a complete
    // closing; after the refusal neither the ledger nor the audit has a row.
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria"), 0);

    ExecutaSQL("Update Bandeiras Set CodUC = 1 Where CodBan = 2");
    FechaTerminal(tr, true);
    // With compensation on, the card amount is posted to the cost unit of its brand, here 1, and
    // not to the cash box, which is unit 0.
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 1"), 5);
    EXPECT_EQ(ValorSQL("Select Historico From LancUC Where CodUC = 1").toString(),
              QString("LANC.CARTAO - TR %1 - ELO - VLR.ORIGINAL: 5,00").arg(tr));
}

TEST_F(CaixaDb, FechamentoDeTerminalVazioERecusado) {
    const int tr = Terminal();
    // The mirror of the deletion rule: a shift without entries can be deleted but not closed, and
    // one with entries can be closed but not deleted.
    EXPECT_EQ(Falha([&] { FechaTerminal(tr, false); }), "Não é possível fechar um terminal vazio!");
    EXPECT_FALSE(LeTerminal(tr)->Fechado);
}
