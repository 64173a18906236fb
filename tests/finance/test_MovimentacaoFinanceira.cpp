// Entries, changes, deletions and transfers of the financial movements window, without the
// window: balances of every cost unit touched, what may not be touched, the audit line, two
// workstations on one entry, and a transfer broken in the middle.
#include "finance/LancamentosUC.h"
#include "finance/MovimentacaoFinanceira.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

using namespace orv;
using namespace orv::financeiro;

namespace {

// Today as each test starts (SetUp): a run that crosses midnight must not date a test's entries
// by the day the program started.
QDate g_hoje;

// Runs f and returns the message of the EOrvalis it throws, or an empty text when it throws
// nothing. A comparison with an expected message therefore also fails when the operation was
// accepted. Exceptions of other types pass through and fail the test.
QString Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

class MovimentacaoFinanceiraDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        g_hoje = QDate::currentDate();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts below would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        UsuarioAtual = QStringLiteral("ANA");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO B')");
        // The type of the group decides the sign of an entry: account 10 belongs to a 'C' group
        // and is stored positive, account 20 to a 'D' group and is stored negative.
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'ALUGUEL', 2)");
    }

    // Builds an entry as a user would type it, dated by an offset from today. The value is given
    // before the sign rule, so 50 on account 20 is expected in the ledger as -50. The period is
    // left unset.
    static TEntradaMovimentacao Entrada(int uc, int dias, int conta, double valor, const QString& hist = "LANCAMENTO") {
        TEntradaMovimentacao e;
        e.CodUC = uc;
        e.Data = g_hoje.addDays(dias);
        e.CodConta = conta;
        e.Historico = hist;
        e.Valor = valor;
        return e;
    }
    static double Num(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toDouble(); }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
    // Every balance of the cost unit as a text "valor/saldo;..." in ledger order.
    static QString Razao(int uc) {
        // The number breaks ties within a date, so the text has one fixed order. QString::arg
        // writes a double without trailing zeros and with a point, which is why the tests expect
        // "-120.5/379.5" and "500/500".
        QSqlQuery q = ExecutaSQL("Select Valor, Saldo From LancUC Where CodUC = ? Order by Data, CodLanc", {uc});
        QStringList r;
        while (q.next()) r << QString("%1/%2").arg(q.value(0).toDouble()).arg(q.value(1).toDouble());
        return r.join(';');
    }
};

}  // namespace

// The typed sign does not count: -30 on the debit account stays -30, while -20,004 on the credit
// account becomes 20 after rounding to cents. The balances after the four entries are 100, 50, 20
// and 40.
TEST_F(MovimentacaoFinanceiraDb, IncluiComOSinalDaContaEEncadeiaOSaldo) {
    struct {
        int conta;
        double digitado;
        double gravado;
    } casos[] = {{10, 100, 100}, {20, 50, -50}, {20, -30, -30}, {10, -20.004, 20}};
    double saldo = 0;
    for (const auto& c : casos) {
        const int n = IncluiLancamento(Entrada(1, 0, c.conta, c.digitado));
        saldo += c.gravado;
        EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 1 And CodLanc = ?", {n}), c.gravado) << c.digitado;
        EXPECT_DOUBLE_EQ(Num("Select Saldo From LancUC Where CodUC = 1 And CodLanc = ?", {n}), saldo) << c.digitado;
    }
    // A back-dated entry sorts by its date and every later balance includes it.
    const int n = IncluiLancamento(Entrada(1, -3, 10, 7));
    // Number 5 is the next free one although the entry comes first by date; its 7 raises the four
    // later balances to 107, 57, 27 and 47.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(Razao(1), "7/7;100/107;-50/57;-30/27;20/47");
    // Each inclusion wrote its audit line describing the new entry.
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = 'MOVIMENTACAO FINANCEIRA'"), 5);
    // The blank after the number ends it, so the text of an entry 50 would not match.
    const QString relato = ValorSQL("Select Relato From Auditoria Where Modulo = 'MOVIMENTACAO FINANCEIRA' And Relato Starting With 'INCLUSAO LANC.5 '").toString();
    // The balance of 7,00 is that of the entry at its back-dated place, not the unit's final 47.
    EXPECT_TRUE(relato.contains("Conta : VENDAS") && relato.contains("Valor : 7,00C") && relato.contains("Saldo : 7,00")) << relato.toStdString();
}

// Several cases break more than one rule, and the message shows which check comes first: date,
// then account, then history, then value. Without both date and account the date is reported; with
// a blank history and a zero value, the history is. A value of 0,004 counts as missing because it
// is zero in cents.
TEST_F(MovimentacaoFinanceiraDb, EntradaRecusadaNaOrdemDasVerificacoesSemGravarNada) {
    struct {
        TEntradaMovimentacao e;
        QString mensagem;
        TCampoMovimentacao campo;
    } casos[] = {
        {[] { auto e = Entrada(1, 0, 10, 5); e.Data = QDate(); e.CodConta.reset(); return e; }(), "Data do lançamento deve ser informada!", TCampoMovimentacao::Data},
        {[] { auto e = Entrada(1, 0, 10, 0, ""); e.CodConta.reset(); return e; }(), "Conta deve ser informada!", TCampoMovimentacao::Conta},
        {Entrada(1, 0, 999, 5), "Conta inválida!", TCampoMovimentacao::Conta},
        // The system's own accounts are not typed by hand.
        {Entrada(1, 0, -6, 5), "Conta inválida!", TCampoMovimentacao::Conta},
        {Entrada(1, 0, 10, 0, "   "), "Historico do lançamento deve ser informado!", TCampoMovimentacao::Historico},
        {Entrada(1, 0, 10, 0.004), "Valor do lançamento deve ser informado!", TCampoMovimentacao::Valor},
        {[] { auto e = Entrada(1, 0, 10, 5); e.Competencia = "13/2026"; return e; }(), "Competência inválida! Informe mês e ano (MM/AAAA).",
         TCampoMovimentacao::Competencia},
    };
    for (const auto& c : casos) {
        const auto r = ValidaEntrada(c.e, nullptr);
        // ASSERT stops here because the next lines read through the optional.
        ASSERT_TRUE(r.has_value()) << c.mensagem.toStdString();
        EXPECT_EQ(r->Mensagem, c.mensagem);
        EXPECT_EQ(r->Campo, c.campo) << c.mensagem.toStdString();
        // The same entry goes through the real inclusion, which must refuse with the same message
        // as the check that names the field.
        EXPECT_EQ(Falha([&] { IncluiLancamento(c.e); }), c.mensagem);
    }
    // None of the refusals may leave a ledger row or an audit line behind.
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria"), 0);
    // The empty period mask is no period.
    auto e = Entrada(1, 0, 10, 5);
    e.Competencia = "  /    ";
    const int n = IncluiLancamento(e);
    EXPECT_TRUE(ValorSQL("Select Competencia From LancUC Where CodUC = 1 And CodLanc = ?", {n}).isNull());
}

// The limit is the same in both directions: 365 days before or after is still near, 366 is
// distant. The reference day is passed in, so the test needs neither the clock nor the database.
TEST(MovimentacaoFinanceira, DataDistanteAPartirDe366Dias) {
    const QDate hoje(2026, 12, 17);
    for (const auto& [dias, distante] : std::vector<std::pair<int, bool>>{{0, false}, {365, false}, {-365, false}, {366, true}, {-366, true}})
        EXPECT_EQ(DataDistante(hoje.addDays(dias), hoje), distante) << dias;
}

TEST_F(MovimentacaoFinanceiraDb, ListagemESaldoAnteriorDoPeriodo) {
    // An empty cost unit: nothing, and 0 before the period.
    TFiltroMovimentacao f;
    f.CodUC = 2;
    // No end date is set, which leaves the period open at the end.
    f.DataIni = g_hoje.addDays(-10);
    auto m = ListaMovimentacao(f);
    EXPECT_TRUE(m.Linhas.isEmpty());
    EXPECT_DOUBLE_EQ(m.SaldoAnterior, 0);

    // The ledger becomes 100/100, -30/70 and 10/80. With the period starting ten days ago the
    // first row falls before it and supplies the 100 of the previous balance.
    IncluiLancamento(Entrada(1, -20, 10, 100));
    IncluiLancamento(Entrada(1, -5, 20, 30));
    IncluiLancamento(Entrada(1, -2, 10, 10));
    f.CodUC = 1;
    m = ListaMovimentacao(f);
    ASSERT_EQ(m.Linhas.size(), 2);
    EXPECT_DOUBLE_EQ(m.SaldoAnterior, 100);
    EXPECT_EQ(m.Linhas[0].Tipo, "D");
    EXPECT_DOUBLE_EQ(m.Linhas[0].SaldoAnterior(), 100);
    EXPECT_DOUBLE_EQ(m.Linhas[1].Saldo, 80);
    // A period without entries shows the balance before its start.
    f.DataIni = g_hoje.addDays(-4);
    f.DataFim = g_hoje.addDays(-3);
    m = ListaMovimentacao(f);
    EXPECT_TRUE(m.Linhas.isEmpty());
    // The 70 comes from the entry of five days ago, the last one before the period.
    EXPECT_DOUBLE_EQ(m.SaldoAnterior, 70);
    // By account: the balance before the first row shown.
    f.DataIni = g_hoje.addDays(-30);
    f.DataFim = QDate();
    f.CodConta = 10;
    m = ListaMovimentacao(f);
    ASSERT_EQ(m.Linhas.size(), 2);
    // The listing now starts at the very first entry, so nothing precedes it. The second row shown
    // is not its neighbour in the ledger, because the entry of account 20 between them is filtered
    // out.
    EXPECT_DOUBLE_EQ(m.SaldoAnterior, 0);
    f.CodUC = 9;
    // An unknown unit is refused, unlike an existing unit without entries, which gives an empty
    // listing.
    EXPECT_EQ(Falha([&] { ListaMovimentacao(f); }), "Unidade de custo inválida!");
}

// Covers what a change may do to an ordinary entry, a transfer side and an entry of a built-in
// account. The ledger starts as 100/100, -40/60 and 5/65; moving the second entry to the end with
// value 60 gives 100/100, 5/105 and -60/45.
TEST_F(MovimentacaoFinanceiraDb, AlteracaoReencadeiaAuditaEProtegeTransferenciaEContaInterna) {
    const int a = IncluiLancamento(Entrada(1, -10, 10, 100));
    const int b = IncluiLancamento(Entrada(1, -8, 20, 40));
    IncluiLancamento(Entrada(1, -6, 10, 5));
    // Moved after the third entry and made larger: every balance follows.
    auto e = Entrada(1, -4, 20, 60, "ALUGUEL CORRIGIDO");
    e.Competencia = "11/2026";
    AlteraLancamento(LeLancamento(1, b), e);
    EXPECT_EQ(Razao(1), "100/100;5/105;-60/45");
    EXPECT_EQ(ValorSQL("Select Competencia From LancUC Where CodUC = 1 And CodLanc = ?", {b}).toString(), "11/2026");
    const QString relato = ValorSQL("Select Relato From Auditoria Where Relato Starting With 'ALTERACAO'").toString();
    // The audit text opens with the data from before the change, so the values below are -40,00
    // and the old balance 60,00, not -60 and 45.
    EXPECT_TRUE(relato.startsWith(QString("ALTERACAO LANC.%1 - UC 1\r\rDADOS ANTERIORES: \r").arg(b))) << relato.toStdString();
    EXPECT_TRUE(relato.contains("Valor : -40,00D\rSaldo : 60,00")) << relato.toStdString();

    // A transfer side is not changed here.
    const int o = Transfere({1, 2, 25, "DEPOSITO"}).first;
    EXPECT_EQ(Falha([&] { AlteraLancamento(LeLancamento(1, o), Entrada(1, 0, 10, 25)); }),
              "Não é possível alterar transferência! Exclua e inclua a transferência novamente!");

    // An entry of a built-in account keeps it; another account is refused.
    int interno = 0;
    // Posted directly with TLancadorUC, because IncluiLancamento refuses account -6 as typed
    // input.
    RepeteEmConflito(zcnOrvalis(), [&] {
        TLancadorUC l;
        interno = l.Lanca({1, g_hoje.addDays(-1), -6, "SUPRIMENTO DE CAIXA", -15});
        l.Conclui();
    });
    const auto linha = LeLancamento(1, interno);
    auto mesmo = Entrada(1, -1, -6, 15, "SUPRIMENTO CORRIGIDO");
    AlteraLancamento(linha, mesmo);
    // The 15 was typed without a sign and the entry is still stored as a debit.
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 1 And CodLanc = ?", {interno}), -15);
    // The account may stay as it was but not move to another built-in one, here from -6 to -8.
    EXPECT_EQ(Falha([&] { AlteraLancamento(LeLancamento(1, interno), Entrada(1, -1, -8, 15)); }), "Conta inválida!");
    EXPECT_EQ(Conta("Select CodConta From LancUC Where CodUC = 1 And CodLanc = ?", {a}), 10);
}

// Two kinds of link mark an entry as written by another operation: its own CodTR, or a card row
// that points at it. Both must block deletion and changes of value, date or account with the same
// message, and still let the history and the period be corrected.
TEST_F(MovimentacaoFinanceiraDb, LancamentoDeOutraOrigemNaoPerdeValorDataNemExclusao) {
    // A cashier closing's posting and a card's posting: their value, date and account belong to
    // the operation that wrote them.
    int caixa = 0, cartao = 0;
    RepeteEmConflito(zcnOrvalis(), [&] {
        TLancadorUC l;
        TLancamentoUC c(1, g_hoje.addDays(-2), 10, "FECHAMENTO TR 5", 80);
        c.CodTR = 5;
        caixa = l.Lanca(c);
        cartao = l.Lanca({1, g_hoje.addDays(-1), 10, "CARTAO VISA", 49});
        l.Conclui();
    });
    // CodUCLanc and CodLancUC lead to the second entry; nothing in the entry itself tells that it
    // came from a card.
    ExecutaSQL("Insert into LancamentosCartao (IdLan, NumParcela, Parcelas, CodUCLanc, CodLancUC, OrigemLanc) values (1, 1, 1, 1, ?, 'C')", {cartao});
    const QString origem = "Lançamento gerado por baixa/caixa; cancele a origem.";
    for (const int n : {caixa, cartao}) {
        const auto l = LeLancamento(1, n);
        EXPECT_EQ(OrigemDoLancamento(l), origem);
        EXPECT_EQ(Falha([&] { ExcluiLancamento(l); }), origem) << n;
        // Starts from the loaded row, so each refused attempt differs from it in just one of
        // value, date and account.
        const auto como = [&](int diasAntes, int conta, double valor, const QString& hist) {
            TEntradaMovimentacao e;
            e.CodUC = 1;
            e.Data = l.Data.addDays(-diasAntes);
            e.CodConta = conta;
            e.Valor = valor;
            e.Historico = hist;
            return e;
        };
        // Another value, another date, another account: refused.
        for (const auto& e : {como(0, 10, l.Valor + 1, l.Historico), como(7, 10, l.Valor, l.Historico), como(0, 20, l.Valor, l.Historico)})
            EXPECT_EQ(Falha([&] { AlteraLancamento(l, e); }), origem) << n;
        // The history and the period may be corrected.
        auto e = como(0, 10, l.Valor, "HISTORICO CORRIGIDO");
        e.Competencia = "12/2026";
        // The row loaded before the refused attempts is still accepted, since none of them changed
        // what is stored.
        AlteraLancamento(l, e);
    }
    EXPECT_EQ(Conta("Select Count(*) From LancUC Where Historico = 'HISTORICO CORRIGIDO'"), 2);
    EXPECT_EQ(Razao(1), "80/80;49/129");
    // The correction must keep CodTR, or the entry would lose its link to the origin and its
    // protection.
    EXPECT_EQ(Conta("Select CodTR From LancUC Where CodUC = 1 And CodLanc = ?", {caixa}), 5);
}

// A transfer writes two entries dated today that point at each other, a debit in the origin unit
// and a credit in the destination. The origin goes from 500 to 379,5 and the destination from 50
// to 170,5, and tomorrow's entry of 5 must follow at 175,5.
TEST_F(MovimentacaoFinanceiraDb, TransferenciaCruzadaEExclusaoDosDoisLados) {
    IncluiLancamento(Entrada(1, -3, 10, 500));
    IncluiLancamento(Entrada(2, -3, 10, 50));
    IncluiLancamento(Entrada(2, 1, 10, 5));  // dated tomorrow: after the transfer
    const auto [o, d] = Transfere({1, 2, 120.5, "DEPOSITO"});
    EXPECT_EQ(Razao(1), "500/500;-120.5/379.5");
    EXPECT_EQ(Razao(2), "50/50;120.5/170.5;5/175.5");
    const auto lo = LeLancamento(1, o), ld = LeLancamento(2, d);
    EXPECT_EQ(lo.CodConta, -4);
    EXPECT_EQ(ld.CodConta, -3);
    EXPECT_EQ(lo.Historico, "DEPOSITO - UC DESTINO : 2");
    EXPECT_EQ(ld.Historico, "DEPOSITO - UC ORIGEM : 1");
    // Each side stores the unit and number of the other, which is how deleting one side can find
    // its partner.
    EXPECT_EQ(std::make_pair(*lo.CodUCTransf, *lo.CodLancTransf), std::make_pair(2, d));
    EXPECT_EQ(std::make_pair(*ld.CodUCTransf, *ld.CodLancTransf), std::make_pair(1, o));
    EXPECT_EQ(lo.Data, g_hoje);

    // Deleting either side deletes both and re-chains both cost units.
    ExcluiLancamento(ld);
    EXPECT_EQ(Razao(1), "500/500");
    EXPECT_EQ(Razao(2), "50/50;5/55");
    // The value has no minus sign, so the text describes the destination side that was passed in;
    // the origin side holds -120,50.
    EXPECT_TRUE(ValorSQL("Select Relato From Auditoria Where Relato Starting With 'EXCLUSAO LANC.'").toString().contains("Valor : 120,50"));
}

// A missing destination and an unknown one give the same message. A negative amount is refused
// here, while an ordinary entry ignores the typed sign.
TEST_F(MovimentacaoFinanceiraDb, TransferenciaRecusadaEExclusaoSemContrapartida) {
    struct {
        TTransferencia t;
        QString mensagem;
    } casos[] = {
        {{1, std::nullopt, 10, "X"}, "Unidade de custo destino deve ser informada!"},
        {{1, 7, 10, "X"}, "Unidade de custo destino deve ser informada!"},
        {{1, 1, 10, "X"}, "Unidade destino deve ser diferente da unidade origem!"},
        {{1, 2, 0, "X"}, "Valor da transferência deve ser informado!"},
        {{1, 2, -5, "X"}, "Valor da transferência deve ser informado!"},
        {{1, 2, 10, " "}, "Histórico da transferência deve ser informado!"},
    };
    for (const auto& c : casos) EXPECT_EQ(Falha([&] { Transfere(c.t); }), c.mensagem);
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);

    // A transfer side whose other side is gone stays, with the message: deleting it alone would
    // leave the money counted in one cost unit only.
    const auto par = Transfere({1, 2, 30, "DEPOSITO"});
    // Plain variables instead of a structured binding, because C++17 does not allow a lambda to
    // capture the names of a binding and the blocks below use them.
    const int o = par.first, d = par.second;
    // Clearing the link and then deleting the origin side leaves the destination pointing at an
    // entry that no longer exists.
    ExecutaSQL("Update LancUC Set CodUCTransf = Null, CodLancTransf = Null Where CodUC = 1 And CodLanc = ?", {o});
    RepeteEmConflito(zcnOrvalis(), [&] {
        TLancadorUC l;
        l.Exclui(1, o);
        l.Conclui();
    });
    EXPECT_EQ(Falha([&] { ExcluiLancamento(LeLancamento(2, d)); }), "Não foi encontrado lançamento corresponde na unidade de custo destino!");
    EXPECT_EQ(Conta("Select Count(*) From LancUC Where CodUC = 2"), 1);
    // Neither the refused deletion nor the transfer itself wrote an audit line.
    EXPECT_EQ(Conta("Select Count(*) From Auditoria"), 0);
}

// Both sides must be written in one transaction: when the second insert fails, the first has to go
// with it and the origin's balances must read as before.
TEST_F(MovimentacaoFinanceiraDb, TransferenciaInterrompidaNoMeioNaoDeixaNada) {
    IncluiLancamento(Entrada(1, -1, 10, 100));
    // The destination side fails after the origin side was written.
    ExecutaSQL("Create Exception E_TESTE_FALHA 'falha de teste'");
    // Account -3 is written only on the destination side, so the trigger lets the origin side with
    // -4 through and stops the second insert.
    ExecutaSQL("Create Trigger T_TESTE_FALHA For LancUC Before Insert As Begin If (New.CodConta = -3) Then Exception E_TESTE_FALHA; End");
    const QString antes1 = Razao(1);
    // The database error reaches the caller as the general message that nothing was written,
    // without the text of the trigger.
    EXPECT_EQ(Falha([] { Transfere({1, 2, 40, "DEPOSITO"}); }), "Não foi possível gravar no banco de dados; nada foi gravado.");
    EXPECT_EQ(Razao(1), antes1);
    EXPECT_EQ(Conta("Select Count(*) From LancUC Where CodConta In (-3, -4)"), 0);
}

// The row loaded before the edit serves as proof of what the user saw. Once the stored entry
// differs from it or is gone, a change or deletion based on it must be refused, or the other
// station's work would be overwritten unnoticed.
TEST_F(MovimentacaoFinanceiraDb, DuasEstacoesNoMesmoLancamento) {
    const int n = IncluiLancamento(Entrada(1, -1, 10, 100));
    const auto vista = LeLancamento(1, n);
    // Another workstation changes the entry after this one loaded it.
    QSqlDatabase outra = banco->AbreOutra("outra");
    AlteraLancamento(LeLancamento(1, n, outra), Entrada(1, -1, 10, 90, "OUTRA ESTACAO"), outra);
    const QString msg = "O lançamento foi alterado ou excluído por outro usuário!\r\nNada foi gravado; filtre novamente.";
    EXPECT_EQ(Falha([&] { AlteraLancamento(vista, Entrada(1, -1, 10, 70)); }), msg);
    EXPECT_EQ(Falha([&] { ExcluiLancamento(vista); }), msg);
    // The balance of 90 shows that the other station's change survived both refused attempts.
    EXPECT_EQ(Razao(1), "90/90");
    // Deleted meanwhile: the same message, nothing written.
    ExcluiLancamento(LeLancamento(1, n, outra), outra);
    EXPECT_EQ(Falha([&] { AlteraLancamento(vista, Entrada(1, -1, 10, 70)); }), msg);
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
}

TEST(MovimentacaoFinanceira, ListagemComQuebraDePagina) {
    // Pins the time the report uses, so the printed text can be compared with a stored file on any
    // day.
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0)));
    QVector<TLinhaMovimentacao> linhas;
    double saldo = 0;
    // 52 rows: page 1 holds 49 (lines 10 to 58), page 2 the rest under its own title.
    for (int i = 1; i <= 52; ++i) {
        TLinhaMovimentacao l;
        l.CodUC = 1;
        l.CodLanc = i;
        l.Data = QDate(2026, 11, 1).addDays(i / 3);
        // Every fourth row is a debit with long texts, which mixes both signs and exercises the
        // cutting of columns.
        const bool debito = i % 4 == 0;
        l.CodConta = debito ? 20 : 10;
        l.DescConta = debito ? "ALUGUEL E CONDOMINIO DA LOJA MATRIZ" : "VENDAS";
        l.Tipo = debito ? "D" : "C";
        l.Historico = debito ? "PAGAMENTO DO ALUGUEL DA LOJA REFERENTE AO MES ANTERIOR" : QString("RECEBIMENTO %1").arg(i);
        l.Valor = debito ? -1234.5 : 321.25 * i;
        saldo += l.Valor;
        l.Saldo = saldo;
        linhas << l;
    }
    TImpressoraTexto rdp;
    ImprimeMovimentacao(rdp, linhas, "AUTO PECAS ORVALIS");
    rdp.Fecha();
    const auto doc = rdp.Documento();
    ASSERT_TRUE(doc);
    // ASSERT stops the test here, since the lines below read both pages by index.
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    // The value() calls below give an empty text for a line that does not exist, so a page that is
    // too short fails the check instead of reading past the list.
    const QStringList p1 = doc->TextoPagina(0).split('\n'), p2 = doc->TextoPagina(1).split('\n');
    EXPECT_TRUE(p1.value(2).contains("MOVIMENTAÇÃO FINANCEIRA - AUTO PECAS ORVALIS"));
    EXPECT_TRUE(p1.value(8).startsWith("Lanc.  Data")) << p1.value(8).toStdString();
    EXPECT_TRUE(p1.value(57).startsWith("49 ")) << p1.value(57).toStdString();
    EXPECT_TRUE(p2.value(2).contains("LANCAMENTOS CONTABEIS - AUTO PECAS ORVALIS"));
    EXPECT_TRUE(p2.value(6).startsWith("Lanc.  Data")) << p2.value(6).toStdString();
    EXPECT_TRUE(p2.value(7).startsWith("50 ")) << p2.value(7).toStdString();
    // Values right-aligned at their columns, the history cut to 40.
    EXPECT_EQ(p1.value(12).mid(112, 8), FormataAlinhado("####0.00", -1234.5));
    // The slice is 41 columns wide, one more than the limit, so a history cut too late would show
    // an extra letter: 40 characters end in "REFERENTE A", 41 in "REFERENTE AO".
    EXPECT_EQ(p1.value(12).mid(68, 41).trimmed(), QString("PAGAMENTO DO ALUGUEL DA LOJA REFERENTE AO MES ANTERIOR").left(40));
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("finance/movimentacao_financeira.txt", texto));
    // The null date replaces the pinned time, which would otherwise stay set for tests that run
    // later in the same process.
    DefineAgoraRelatorio(QDateTime());
}
