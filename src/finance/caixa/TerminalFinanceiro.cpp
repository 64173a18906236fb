/*
 * Runs a cashier's shift against the database from opening to closing: it creates the TerRec row,
 * marks the computer that works on it, writes and lists its numbered entries, and closes it by
 * posting its money to the cost-unit ledger. Entry writers come in through EscreveNoCaixa, which
 * hands the caller's step a TEscritaCaixa and then settles the ledger balances. Two columns of the
 * shift's row carry the shared state: Fechado decides whether entries may be written, and
 * MaqAberto says which computer holds the shift. Entry numbering and FechaTerminal both update
 * that row while Fechado is 'N', so they wait on each other and a closing sees a finished set of
 * entries. Most changes run inside RepeteEmConflito, so their bodies must be fit to run more than
 * once.
 */
#include "finance/caixa/TerminalFinanceiro.h"

#include "finance/cartoes/Cartoes.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <cmath>

namespace orv::caixa {

namespace {

// A null that still carries its type, so a bound parameter reaches the driver as a typed NULL.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
// Zero is a real value and is stored as such (cost unit 0 is used at closing); only an empty
// optional becomes NULL.
QVariant Opcional(const std::optional<int>& v) { return v ? QVariant(*v) : Nulo(QMetaType::Int); }
// Text made only of blanks is stored as NULL, so a query sees one form of "not filled in".
QVariant TextoOuNulo(const QString& t) {
    const QString s = t.trimmed();
    return s.isEmpty() ? Nulo(QMetaType::QString) : QVariant(s);
}

// Shared by the first read in EscreveNoCaixa and the locked check in NovoLancamento, so the user
// reads the same words whether the shift was closed before or during the operation.
const QString kMsgFechado = QStringLiteral("Não é possível fazer lançamento em terminal fechado!");

// A column name cannot be a bound parameter, so it is spliced into the SQL: pass literals here,
// not text from the user. There is no Where, so Config is taken to hold a single row.
QString Config(const char* coluna, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select %1 From Config").arg(QLatin1String(coluna)), {}, db).toString().trimmed();
}

}  // namespace

// An unknown type gives an empty text, not an error. LancamentosTerminal relies on that to fall
// back on the sign of the money.
QString TextoTipoLancamento(int tipo) {
    switch (tipo) {
    case tlPagamento: return QStringLiteral("PAGAMENTO");
    case tlRecebimento: return QStringLiteral("RECEBIMENTO");
    case tlSuprimento: return QStringLiteral("SUPRIMENTO");
    case tlRecolhimento: return QStringLiteral("RECOLHIMENTO");
    case tlResgateCheque: return QStringLiteral("RESGATE DE CHEQUE");
    case tlChequeDescontado: return QStringLiteral("CHEQUE DESCONTADO");
    case tlPagamentoAvulso: return QStringLiteral("PAGAMENTO AVULSO");
    case tlRecebimentoAvulso: return QStringLiteral("RECEBIMENTO AVULSO");
    }
    return {};
}

// ---- Shifts ----------------------------------------------------------------------------------------

std::optional<TTerminal> LeTerminal(int codTR, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodTR, Data, Usuario, Fechado, MaqAberto From TerRec Where CodTR = ?"),
                             {codTR}, db);
    if (!q.next()) return std::nullopt;
    TTerminal t;
    t.CodTR = q.value(0).toInt();
    t.Data = q.value(1).toDate();
    t.Usuario = q.value(2).toString().trimmed();
    // Only 'S' means closed; any other value, NULL included, reads as open.
    t.Fechado = q.value(3).toString() == QLatin1String("S");
    t.MaqAberto = q.value(4).toString().trimmed();
    return t;
}

std::optional<int> TerminalAbertoUsuario(const QString& usuario, QSqlDatabase db) {
    // Max returns one row holding NULL when the user has no open shift, hence the null test below.
    // With several open shifts the highest number wins.
    const QVariant v = ValorSQL(QStringLiteral("Select Max(CodTR) From TerRec Where Usuario = ? And Fechado = 'N'"), {usuario}, db);
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

// The user's name goes in through the three-text arg, which fills its places in one pass, so a
// "%4" inside a name is not replaced in turn.
QString LinhaStatus(const TTerminal& t) {
    return QStringLiteral("Terminal nº %1 - %2 - %3 - %4")
        .arg(t.CodTR)
        .arg(t.Data.toString(kFormatoData), t.Usuario, t.Fechado ? QStringLiteral("FECHADO") : QStringLiteral("ABERTO"));
}

// The lock, the check for another open shift and the insert must stay in this order within one
// block. codTR lives outside it and is assigned afresh at each run, so the caller gets the number
// of the run that succeeded.
int AbreTerminal(const QString& usuario, const QDate& data, QSqlDatabase db) {
    if (usuario.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Usuário não informado!"));
    int codTR = 0;
    RepeteEmConflito(db, [&] {
        // The user's row serialises two workstations of one user opening at the same moment.
        {
            QSqlQuery trava = ExecutaSQL(QStringLiteral("Select Usuario From Usuarios Where Usuario = ? With Lock"), {usuario}, db);
            // The lock is taken at the fetch: a conflict there ends the fetch instead of the execution.
            if (!trava.next() && trava.lastError().isValid()) throw ErroBanco(trava.lastError());
        }
        // Only with this setting at 'S' is a user held to one open shift. The test comes after the
        // lock: before it, two workstations could both find no open shift and both insert one.
        if (Config("CxUnicPorUsu", db) == QLatin1String("S")) {
            if (const auto aberto = TerminalAbertoUsuario(usuario, db))
                throw EOrvalis(QStringLiteral("Usuário %1 já está com terminal aberto!\rNº terminal: %2.").arg(usuario).arg(*aberto));
        }
        // Firebird generators stand outside transactions, so two openings never draw the same
        // number, and an opening that fails leaves a gap in the numbering.
        codTR = ValorSQL(QStringLiteral("Select Gen_ID(Gen_TerRec, 1) From RDB$DATABASE"), {}, db).toInt();
        ExecutaSQL(QStringLiteral("Insert into TerRec (CodTR, Data, Usuario, Fechado) values (?, ?, ?, 'N')"), {codTR, data, usuario}, db);
    });
    return codTR;
}

// The refusals go from the strongest to the weakest: shift not found, shift of another user, shift
// held by another computer. Only when none applies is the shift marked for this computer. When it
// is not found, only the message is set and Situacao keeps its default.
TResultadoSelecao SelecionaTerminal(int codTR, const QString& usuario, const QString& maquina, bool podeOutros, QSqlDatabase db) {
    TResultadoSelecao r;
    const auto t = LeTerminal(codTR, db);
    if (!t) {
        r.Mensagem = QStringLiteral("Terminal não encontrado!");
        return r;
    }
    r.Terminal = *t;
    // Owners are compared whole: a user whose name is part of another's owns none of its shifts.
    if (!podeOutros && t->Usuario != usuario) {
        r.Situacao = TSelecao::SemPermissao;
        r.Mensagem = QStringLiteral("Você não tem permissão de acessar terminal de outros usuários!");
        return r;
    }
    // A mark left by this same computer does not block, so a shift can be selected again where it
    // was already open.
    if (!t->MaqAberto.isEmpty() && t->MaqAberto != maquina) {
        r.Situacao = TSelecao::SomenteLeitura;
        r.Mensagem = QStringLiteral("Caixa já está aberto em ") + t->MaqAberto;
        return r;
    }
    // The Where repeats the test just made on the row read, because the mark may have changed
    // since. The database then decides between two computers that both found the shift free.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update TerRec Set MaqAberto = ? Where CodTR = ? And (MaqAberto Is Null Or MaqAberto = ?)"),
                             {maquina, codTR, maquina}, db);
    if (q.numRowsAffected() == 0) {
        // Another computer marked it between our read and our write.
        const auto agora = LeTerminal(codTR, db);
        // If the shift was deleted in the meantime, the first reading stands in for it.
        r.Terminal = agora ? *agora : *t;
        r.Situacao = TSelecao::SomenteLeitura;
        r.Mensagem = QStringLiteral("Caixa já está aberto em ") + r.Terminal.MaqAberto;
        return r;
    }
    r.Terminal.MaqAberto = maquina;
    r.Situacao = TSelecao::Selecionado;
    return r;
}

// A closed shift cannot be taken over by anyone, not even by its owner or a user with access to
// other users' shifts.
bool PodeAssumirTerminal(const TTerminal& t, const QString& usuario, bool podeOutros) {
    return !t.Fechado ? (t.Usuario == usuario || podeOutros) : false;
}

QString PerguntaAssumir(const QString& maquina) {
    return QStringLiteral("Caixa está aberto em %1. Assumir mesmo assim?").arg(maquina);
}

// maquinaVista is the computer named in the question the user answered. If the question named PC1
// and PC3 has taken the shift since, the Update matches no row and the result is false, so an
// answer about one computer never displaces another.
bool AssumeTerminal(int codTR, const QString& maquinaVista, const QString& usuario, const QString& maquina, QSqlDatabase db) {
    bool ok = false;
    RepeteEmConflito(db, [&] {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update TerRec Set MaqAberto = ? Where CodTR = ? And MaqAberto = ?"),
                                 {maquina, codTR, maquinaVista}, db);
        // Assigned at every run, so a repeat after a conflict does not keep the earlier result.
        ok = q.numRowsAffected() == 1;
        // The audit record is written in the same block as the mark, and only when the takeover
        // really happened.
        if (ok)
            GravaAuditoria(usuario, QStringLiteral("CAIXA"),
                           QStringLiteral("TERMINAL %1 ASSUMIDO EM %2 (ESTAVA ABERTO EM %3)").arg(codTR).arg(maquina, maquinaVista), db);
    });
    return ok;
}

void LiberaTerminal(int codTR, const QString& maquina, QSqlDatabase db) {
    // Only this computer's own mark is cleared. After a takeover, the former computer's release
    // matches no row and leaves the new holder in place.
    ExecutaSQL(QStringLiteral("Update TerRec Set MaqAberto = Null Where CodTR = ? And MaqAberto = ?"), {codTR, maquina}, db);
}

void ExcluiTerminal(int codTR, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        // The test for entries is part of the Delete, so no separate count can go stale before the
        // row is removed. No row deleted has two possible causes, and the reading below tells them
        // apart for the message.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From TerRec t Where t.CodTR = ? And Not Exists "
                                                "(Select 1 From TerRecItens i Where i.CodTR = t.CodTR)"),
                                 {codTR}, db);
        if (q.numRowsAffected() == 0) {
            if (LeTerminal(codTR, db)) throw EOrvalis(QStringLiteral("Elimine os lançamentos do terminal antes de excluí-lo!"));
            throw EOrvalis(QStringLiteral("Terminal não encontrado!"));
        }
    });
}

// ---- Entries ---------------------------------------------------------------------------------------

int TEscritaCaixa::NovoLancamento() {
    // Setting Fechado to itself changes nothing but takes the row lock, held until the transaction
    // ends. It also refuses a shift closed since EscreveNoCaixa read it. m_travado keeps this to
    // once per writer.
    if (!m_travado) {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update TerRec Set Fechado = Fechado Where CodTR = ? And Fechado = 'N'"), {m_t.CodTR}, m_db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgFechado);
        m_travado = true;
    }
    // Under the shift's row lock the greatest number is final: no other writer can add one now.
    const QVariant maior = ValorSQL(QStringLiteral("Select Max(CodLanc) From TerRecItens Where CodTR = ?"), {m_t.CodTR}, m_db);
    // An empty shift gives NULL and so number 1; entries 1, 2 and 5 give 6, leaving the gap
    // unfilled. The number is not reserved: two calls with no insert between them return the same
    // one.
    return (maior.isNull() ? 0 : maior.toInt()) + 1;
}

void TEscritaCaixa::InsereLancamento(int codLanc, const TItemLancamento& l) {
    // Called for the lock alone; the number it returns is dropped, since the caller supplies
    // codLanc.
    if (!m_travado) NovoLancamento();
    // The time is that of the workstation's clock. The history is cut to 250 characters before it
    // is trimmed, and absent codes and blank texts go in as NULL.
    ExecutaSQL(QStringLiteral("Insert into TerRecItens (CodTR, CodLanc, HoraLanc, Tipo, CodCli, CodFor, Documento, NPrest, Desconto, "
                              "Acrescimo, Historico, CodContaUC, CodContaPC, Competencia) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {m_t.CodTR, codLanc, QTime::currentTime().toString(kFormatoHora), l.Tipo, Opcional(l.CodCli), Opcional(l.CodFor),
                TextoOuNulo(l.Documento), Opcional(l.NPrest), l.Desconto, l.Acrescimo, TextoOuNulo(l.Historico.left(250)),
                Opcional(l.CodContaUC), Opcional(l.CodContaPC), TextoOuNulo(financeiro::NormalizaCompetencia(l.Competencia))},
               m_db);
}

void TEscritaCaixa::InsereFinal(int codLanc, const TItemFinal& f) {
    // The count starts at 1 for each entry and lives in this object, not in the database, so the
    // payment lines of one entry should be written through the same writer.
    const int item = ++m_itens[codLanc];
    // Rounded to cents on the way in, so the sums made later over these lines add up amounts the
    // user can see.
    ExecutaSQL(QStringLiteral("Insert into TRItensFinal (CodTR, CodLanc, Item, CodFinal, TipoLanc, Valor) values (?, ?, ?, ?, ?, ?)"),
               {m_t.CodTR, codLanc, item, f.CodFinal, f.TipoLanc, Arredonda(f.Valor, 2)}, m_db);
}

financeiro::TLancadorUC& TEscritaCaixa::Razao() {
    // Created at first use, so a step that posts nothing to the ledger leaves Conclui with nothing
    // to do.
    if (!m_razao) m_razao.emplace(m_db);
    return *m_razao;
}

void TEscritaCaixa::Conclui() {
    if (m_razao) m_razao->Conclui();
}

// The step may run again after a conflict, each time with a fresh writer. It should therefore keep
// its effects in the database and assign, not accumulate, whatever it hands back to the caller.
void EscreveNoCaixa(QSqlDatabase db, int codTR, const std::function<void(TEscritaCaixa&)>& passo) {
    RepeteEmConflito(db, [&] {
        const auto t = LeTerminal(codTR, db);
        // An early refusal, made without a lock; NovoLancamento checks again when it takes the
        // row. A shift that does not exist gets the same message as a closed one.
        if (!t || t->Fechado) throw EOrvalis(kMsgFechado);
        TEscritaCaixa e(db, *t);
        passo(e);
        // The ledger's balances are re-chained here, always before the commit that follows.
        e.Conclui();
    });
}

// ---- The entries list ------------------------------------------------------------------------------

QVector<TLinhaLancamento> LancamentosTerminal(int codTR, QSqlDatabase db) {
    // The left joins keep entries that have no person or no matching instalment. The money is
    // summed in a subquery so that several payment lines do not multiply the entry. The Case
    // guards the Cast: "12345" is looked up as an order, while "12345/A" becomes -1 instead of
    // raising an error. Nine digits is the most that always fits an Integer.
    QSqlQuery q = ExecutaSQL(QStringLiteral(
        "Select a.CodLanc, a.HoraLanc, a.Tipo, a.CodCli, c.NomeCli, a.CodFor, f.NomeFor, a.Documento, a.NPrest, a.CodContaUC, "
        "e.ValPrest - Coalesce(e.Desconto, 0) + Coalesce(e.Acrescimo, 0), p.ValPrest, "
        "(Select Coalesce(Sum(t.Valor), 0) From TRItensFinal t Where t.CodTR = a.CodTR And t.CodLanc = a.CodLanc), "
        "(Select Max(d.CodPedEcf) From Pedidos d Where a.Tipo = 2 And d.CodPed = Case When a.Documento Similar To '[0-9]{1,9}' "
        "Then Cast(a.Documento As Integer) Else -1 End) "
        "From TerRecItens a Left Join Clientes c On c.CodCli = a.CodCli Left Join Fornecedores f On f.CodFor = a.CodFor "
        "Left Join CtItRec e On e.CodCli = a.CodCli And e.Documento = a.Documento And e.NPrest = a.NPrest "
        "Left Join CtItPag p On p.CodFor = a.CodFor And p.Documento = a.Documento And p.NPrest = a.NPrest "
        "Where a.CodTR = ? Order by a.CodLanc"),
                             {codTR}, db);
    QVector<TLinhaLancamento> r;
    while (q.next()) {
        TLinhaLancamento l;
        l.CodLanc = q.value(0).toInt();
        l.HoraLanc = q.value(1).toString().trimmed();
        l.Tipo = q.value(2).toInt();
        if (!q.value(3).isNull()) l.CodCli = q.value(3).toInt();
        if (!q.value(5).isNull()) l.CodFor = q.value(5).toInt();
        const QString nomeCli = q.value(4).toString().trimmed(), nomeFor = q.value(6).toString().trimmed();
        l.Documento = q.value(7).toString().trimmed();
        if (!q.value(8).isNull()) l.NPrest = q.value(8).toInt();
        const bool temUC = !q.value(9).isNull();
        const double valCtRec = q.value(10).toDouble(), valCtPag = q.value(11).toDouble();
        l.ValRecPag = q.value(12).toDouble();
        l.CodPedEcf = q.value(13).isNull() ? QString() : q.value(13).toString();
        if (l.CodCli) {
            // A negative instalment that took money in is shown as positive: -50 in the account
            // with 50 received gives 50.
            l.ValorDoc = (valCtRec < 0 && l.ValRecPag > 0) ? -valCtRec : valCtRec;
            // What remains of the instalment: 100 due and 90 received gives 10. Credit documents
            // are not measured against the account, so their difference is 0.
            l.Diferenca = l.Documento.startsWith(QLatin1String("CRED")) ? 0 : std::abs(valCtRec) - l.ValRecPag;
        } else if (l.CodFor) {
            // Money paid out is negative in the payment lines, and the bill is shown with the same
            // sign. A bill of 200 with -180 paid gives a value of -200 and a difference of 20.
            l.ValorDoc = -valCtPag;
            l.Diferenca = l.ValRecPag + valCtPag;
        } else {
            l.ValorDoc = l.ValRecPag;
        }
        // The name on the side with no person is empty, so joining the two gives the one that
        // exists.
        l.NomePessoa = nomeCli + nomeFor;
        if (l.NomePessoa.isEmpty()) {
            l.NomePessoa = TextoTipoLancamento(l.Tipo);
            // For a type without a text, the sign of the money and the presence of a cost unit
            // choose the description: 50 without a unit reads as a supply, -50 with a unit as a
            // loose payment. Zero falls on the outgoing side.
            if (l.NomePessoa.isEmpty())
                l.NomePessoa = l.ValRecPag > 0 ? (temUC ? QStringLiteral("RESGATE DE CHEQUE") : QStringLiteral("SUPRIMENTO DE CAIXA"))
                                               : (temUC ? QStringLiteral("PAGAMENTO AVULSO") : QStringLiteral("RECOLHIMENTO DE CAIXA"));
        }
        r << l;
    }
    return r;
}

TDetalheLancamento DetalheLancamento(int codTR, int codLanc, QSqlDatabase db) {
    TDetalheLancamento d;
    QSqlQuery a = ExecutaSQL(QStringLiteral("Select a.Historico, a.Desconto, a.Acrescimo, u.DescConta, g.DescGrupo, p.DescConta "
                                            "From TerRecItens a Left Join Contas u On u.CodConta = a.CodContaUC "
                                            "Left Join PlanoCtContas p On p.CodConta = a.CodContaPC Left Join PlanoCtGrupos g On g.CodGrupo = p.CodGrupo "
                                            "Where a.CodTR = ? And a.CodLanc = ?"),
                             {codTR, codLanc}, db);
    // An entry that does not exist gives a detail with default values, not an error.
    if (!a.next()) return d;
    d.Historico = a.value(0).toString().trimmed();
    d.Desconto = a.value(1).toDouble();
    d.Acrescimo = a.value(2).toDouble();
    d.UnidadeCusto = a.value(3).toString().trimmed();
    d.Grupo = a.value(4).toString().trimmed();
    d.Conta = a.value(5).toString().trimmed();
    QSqlQuery t = ExecutaSQL(QStringLiteral("Select f.DesFinal, t.Valor, t.TipoLanc From TRItensFinal t Join Finalizadoras f On f.CodFinal = t.CodFinal "
                                            "Where t.CodTR = ? And t.CodLanc = ? Order by t.TipoLanc, t.Item"),
                             {codTR, codLanc}, db);
    while (t.next()) {
        const QString nome = t.value(0).toString().trimmed();
        // The sign is dropped: the detail shows amounts, whichever way the money went.
        const double v = std::abs(t.value(1).toDouble());
        if (t.value(2).toString() == QLatin1String("T")) {
            // Lines of type 'T' are the change; only the first one is shown.
            if (d.Troco.isEmpty()) {
                d.Troco = nome;
                d.TrocoValor = v;
            }
        } else if (d.Finalizadoras.size() < 6) {
            d.Finalizadoras.append({nome, v});
        }
    }
    // A card record covers a run of entry numbers, so one recorded for entries 3 to 5 also counts
    // for entry 4. The query selects a constant, hence the test is whether a row came back.
    d.TemCartao = ValorSQL(QStringLiteral("Select First 1 1 From LancamentosCartao Where IdCxa = ? And ? Between CodLancTRIni And CodLancTRFin"),
                           {codTR, codLanc}, db)
                      .isValid();
    return d;
}

// ---- Payment forms ---------------------------------------------------------------------------------

bool FinalizadoraDinheiro(const QVariant& flag, const QString& descricao) {
    // An explicit 'S' or 'N' decides, whatever the name says. Only an empty or other flag falls
    // back on the name: without a flag "Dinheiro loja" counts as cash, with 'N' it does not.
    const QString f = flag.isNull() ? QString() : flag.toString().trimmed().toUpper();
    if (f == QLatin1String("S")) return true;
    if (f == QLatin1String("N")) return false;
    return descricao.toUpper().contains(QLatin1String("DINHEIRO"));
}

std::optional<TFinalizadora> LeFinalizadora(int codFinal, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodFinal, DesFinal, CadastraCheques, LancaCartao, FinalCred, Dinheiro, Inativa "
                                            "From Finalizadoras Where CodFinal = ?"),
                             {codFinal}, db);
    if (!q.next()) return std::nullopt;
    TFinalizadora f;
    f.CodFinal = q.value(0).toInt();
    f.DesFinal = q.value(1).toString().trimmed();
    f.Cheque = q.value(2).toString() == QLatin1String("S");
    f.Cartao = q.value(3).toString() == QLatin1String("S");
    f.Credito = q.value(4).toString() == QLatin1String("S");
    f.Dinheiro = FinalizadoraDinheiro(q.value(5), f.DesFinal);
    // A form is active unless marked 'S', so a NULL here leaves it usable, whereas a NULL in the
    // cheque, card and credit marks above means no.
    f.Ativa = q.value(6).toString() != QLatin1String("S");
    return f;
}

int QuantidadeFinalizadorasCredito(QSqlDatabase db) {
    // Inactive forms are counted too.
    return ValorSQL(QStringLiteral("Select Count(*) From Finalizadoras Where FinalCred = 'S'"), {}, db).toInt();
}

TFinalizadora ConfereFinalizadora(int codFinal, QSqlDatabase db) {
    const auto f = LeFinalizadora(codFinal, db);
    if (!f) throw EOrvalis(QStringLiteral("Finalizadora não encontrada!"));
    // An inactive card form is let through; a caller that must refuse it has to look at Ativa in
    // the result.
    if (!f->Ativa && !f->Cartao) throw EOrvalis(QStringLiteral("Finalizadora %1 inativa!").arg(f->DesFinal));
    return *f;
}

// ---- Closing ---------------------------------------------------------------------------------------

namespace {

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// Gathers both sides of the check: what was registered as card receipts and cheques, and what the
// payment lines say was received by those forms. It takes no lock, so the figures are only as
// final as the caller's hold on the shift.
void LeTotais(int codTR, TConferenciaFechamento& c, QSqlDatabase db) {
    c.CartaoCadastrado = ValorSQL(QStringLiteral("Select Coalesce(Sum(ValorOriginal), 0) From LancamentosCartao Where IdCxa = ?"),
                                  {codTR}, db).toDouble();
    // A NULL flag reads as 'N' here, as the receipts page reads it.
    const QString recebido = QStringLiteral(
        "Select Coalesce(Sum(t.Valor), 0) From TRItensFinal t Join Finalizadoras f On f.CodFinal = t.CodFinal "
        "Where t.CodTR = ? And t.TipoLanc In ('R', 'A') And Coalesce(f.%1, 'N') = 'S'");
    c.CartaoRecebido = ValorSQL(recebido.arg(QLatin1String("LancaCartao")), {codTR}, db).toDouble();
    c.ChequeRecebido = ValorSQL(recebido.arg(QLatin1String("CadastraCheques")), {codTR}, db).toDouble();
    c.ChequeCadastrado = ValorSQL(QStringLiteral("Select Coalesce(Sum(Valor), 0) From Cheques Where CodTR = ?"), {codTR}, db).toDouble();
    c.PermiteDiferenca = Config("FecharCxDif", db) == QLatin1String("S");
    c.Vazio = ValorSQL(QStringLiteral("Select Count(*) From TerRecItens Where CodTR = ?"), {codTR}, db).toInt() == 0;
}

}  // namespace

bool TConferenciaFechamento::DiferencaCartao() const { return Fmt(CartaoCadastrado) != Fmt(CartaoRecebido); }
bool TConferenciaFechamento::DiferencaCheque() const { return Fmt(ChequeCadastrado) != Fmt(ChequeRecebido); }

QString TConferenciaFechamento::MensagemCartao() const {
    return QStringLiteral("Valor total de cartoes cadastrados não confere com valor recebido!\r\rTotal cartoes cadastrados :   ") +
           Fmt(CartaoCadastrado) + QStringLiteral("\rTotal recebido em cartao  :   ") + Fmt(CartaoRecebido);
}

QString TConferenciaFechamento::MensagemCheque() const {
    return QStringLiteral("Valor total de cheques cadastrados não confere com valor recebido!\r\rTotal cheques cadastrados :   ") +
           Fmt(ChequeCadastrado) + QStringLiteral("\rTotal recebido em cheque  :   ") + Fmt(ChequeRecebido);
}

// Empty when both totals agree, which FechaTerminal takes as having nothing to record.
QString TConferenciaFechamento::Auditoria() const {
    QString a;
    if (DiferencaCartao())
        a += QStringLiteral("CAIXA FECHADO COM DIFERENÇA CARTÃO\rTotal cadastrado :   ") + Fmt(CartaoCadastrado) +
             QStringLiteral("\rTotal recebido :   ") + Fmt(CartaoRecebido) + QStringLiteral("\r\r");
    if (DiferencaCheque())
        a += QStringLiteral("CAIXA FECHADO COM DIFERENÇA CHEQUE\rTotal cadastrado :   ") + Fmt(ChequeCadastrado) +
             QStringLiteral("\rTotal recebido :   ") + Fmt(ChequeRecebido) + QStringLiteral("\r");
    return a;
}

// A look ahead for the screen: the totals may still change afterwards, so FechaTerminal reads them
// again and does not rely on this result.
TConferenciaFechamento ConfereFechamento(int codTR, QSqlDatabase db) {
    TConferenciaFechamento c;
    LeTotais(codTR, c, db);
    return c;
}

// Marks the shift closed, checks it, posts its entries, then the cash-box counterparts and the
// cards, all in one block. The checks come after the mark, so each refusal counts on the block
// being undone to leave the shift open.
void FechaTerminal(int codTR, bool aceitaDiferencas, QSqlDatabase db) {
    const QString usuario = UsuarioAtual;
    RepeteEmConflito(db, [&] {
        const auto t = LeTerminal(codTR, db);
        if (!t) throw EOrvalis(QStringLiteral("Terminal não encontrado!"));
        // Closing first takes the shift's row: entry writers wait on it, and a shift closed by
        // another workstation meanwhile is refused here.
        QSqlQuery fecha = ExecutaSQL(QStringLiteral("Update TerRec Set Fechado = 'S' Where CodTR = ? And Fechado = 'N'"), {codTR}, db);
        if (fecha.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("O terminal %1 já está fechado!").arg(codTR));

        TConferenciaFechamento c;
        LeTotais(codTR, c, db);
        if (c.Vazio) throw EOrvalis(QStringLiteral("Não é possível fechar um terminal vazio!"));
        // Both are needed to close with a difference: the setting that permits it and the user's
        // consent given in aceitaDiferencas. Consent alone still ends in the message.
        if (c.DiferencaCartao() && !(c.PermiteDiferenca && aceitaDiferencas)) throw EOrvalis(c.MensagemCartao());
        if (c.DiferencaCheque() && !(c.PermiteDiferenca && aceitaDiferencas)) throw EOrvalis(c.MensagemCheque());

        // An entry naming an account that the chart no longer has would lose its money: stop.
        {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select i.CodLanc, i.CodContaPC From TerRecItens i Where i.CodTR = ? "
                                                    "And i.CodContaPC Is Not Null And Not Exists "
                                                    "(Select 1 From PlanoCtContas p Where p.CodConta = i.CodContaPC) Order by i.CodLanc"),
                                     {codTR}, db);
            if (q.next())
                throw EOrvalis(QStringLiteral("A conta %1 do lançamento %2 não existe no plano de contas!\rO terminal não foi fechado.")
                                   .arg(q.value(1).toInt())
                                   .arg(q.value(0).toInt()));
        }

        financeiro::TLancadorUC razao(db);
        // Money per entry: the tender lines of forms that are neither card nor cheque; a debit
        // account counts every line. A form whose marks are empty reads as neither, as the
        // receipts page and the card check read it: its money has no other way to the ledger. An
        // entry with no such line (paid wholly by card or cheque) gets no ledger row and no link:
        // its money reaches the ledger with the card receipts or the cheques.
        QSqlQuery q = ExecutaSQL(QStringLiteral(
            "Select i.CodLanc, i.CodContaUC, i.CodContaPC, g.Tipo, i.CodCli, i.CodFor, i.Documento, i.NPrest, i.Historico, i.Tipo, "
            "i.Competencia, Sum(t.Valor), Count(t.Item) "
            "From TerRecItens i Join PlanoCtContas p On p.CodConta = i.CodContaPC Join PlanoCtGrupos g On g.CodGrupo = p.CodGrupo "
            "Join TRItensFinal t On t.CodTR = i.CodTR And t.CodLanc = i.CodLanc "
            "Left Join Finalizadoras f On f.CodFinal = t.CodFinal "
            "Where i.CodTR = ? And (g.Tipo = 'D' Or (Coalesce(f.LancaCartao, 'N') <> 'S' And Coalesce(f.CadastraCheques, 'N') <> 'S')) "
            "Group by i.CodContaUC, i.CodLanc, i.CodCli, i.CodFor, i.Documento, i.CodContaPC, g.Tipo, i.NPrest, i.Historico, i.Tipo, i.Competencia "
            "Order by i.CodContaUC, i.CodLanc, i.CodCli, i.CodFor, i.Documento"),
                                 {codTR}, db);
        struct TLinha {
            int CodLanc, CodContaPC, Tipo;
            std::optional<int> UC, CodCli, CodFor, NPrest;
            QString Documento, Historico, Competencia;
            double Soma;
        };
        // The rows are collected before anything is posted, because Reserva needs the full set of
        // cost units first. The inner joins of the query leave out entries without an account in
        // the chart, so those get no row here.
        QVector<TLinha> linhas;
        while (q.next()) {
            TLinha l;
            l.CodLanc = q.value(0).toInt();
            if (!q.value(1).isNull()) l.UC = q.value(1).toInt();
            l.CodContaPC = q.value(2).toInt();
            if (!q.value(4).isNull()) l.CodCli = q.value(4).toInt();
            if (!q.value(5).isNull()) l.CodFor = q.value(5).toInt();
            l.Documento = q.value(6).toString().trimmed();
            if (!q.value(7).isNull()) l.NPrest = q.value(7).toInt();
            l.Historico = q.value(8).toString().trimmed();
            l.Tipo = q.value(9).toInt();
            l.Competencia = q.value(10).toString().trimmed();
            l.Soma = q.value(11).toDouble();
            linhas << l;
        }
        QList<int> unidades;
        for (const auto& l : linhas) {
            // Unit 0 is valid; only a missing unit stops the closing, and it does so before the
            // first posting.
            if (!l.UC) throw EOrvalis(QStringLiteral("O lançamento %1 não tem unidade de custo!\rO terminal não foi fechado.").arg(l.CodLanc));
            if (!unidades.contains(*l.UC)) unidades << *l.UC;
        }
        // Unit 0 is added even when no entry uses it, because the supply and withdrawal
        // counterparts below are posted there.
        if (!unidades.contains(0)) unidades << 0;
        razao.Reserva(unidades);

        for (const auto& l : linhas) {
            // Dated with the shift's date, not the day of closing. Entry 7 of shift 120 reads
            // "BAIXA TR 120 - LANC. 7 - " followed by up to 200 characters of its history.
            financeiro::TLancamentoUC lanc(*l.UC, t->Data, l.CodContaPC,
                                           (l.Tipo == tlRecebimentoAvulso ? QStringLiteral("REC AVUL TR ") : QStringLiteral("BAIXA TR ")) +
                                               QString::number(codTR) + QStringLiteral(" - LANC. ") + QString::number(l.CodLanc) +
                                               QStringLiteral(" - ") + l.Historico.left(200),
                                           l.Soma, l.Competencia);
            lanc.CodTR = codTR;
            lanc.CodLancTR = l.CodLanc;
            // The number returned identifies the posting within its cost unit, so the instalment
            // stores it together with CodUC. An entry without an instalment number is posted but
            // linked to nothing.
            const int n = razao.Lanca(lanc);
            // The link goes on the instalment this entry settled, not on every instalment of its document.
            if (l.CodCli && l.NPrest)
                ExecutaSQL(QStringLiteral("Update CtItRec Set CodUC = ?, CodLanc = ? Where CodCli = ? And Documento = ? And NPrest = ?"),
                           {*l.UC, n, *l.CodCli, l.Documento, *l.NPrest}, db);
            else if (l.CodFor && l.NPrest)
                ExecutaSQL(QStringLiteral("Update CtItPag Set CodUC = ?, CodLanc = ? Where CodFor = ? And Documento = ? And NPrest = ?"),
                           {*l.UC, n, *l.CodFor, l.Documento, *l.NPrest}, db);
        }

        // Counterparts of the cash-box postings made when supplies and withdrawals were recorded.
        QSqlQuery s = ExecutaSQL(QStringLiteral("Select i.CodLanc, i.Tipo, Coalesce(Sum(t.Valor), 0) From TerRecItens i "
                                                "Left Join TRItensFinal t On t.CodTR = i.CodTR And t.CodLanc = i.CodLanc "
                                                "Where i.CodTR = ? And i.Tipo In (3, 4) Group by i.CodLanc, i.Tipo Order by i.CodLanc"),
                                 {codTR}, db);
        while (s.next()) {
            // The query brings only types 3 and 4, so whatever is not a supply is a withdrawal. An
            // entry without payment lines still comes through, with a sum of 0.
            const bool sup = s.value(1).toInt() == tlSuprimento;
            // The sum is handed over with the sign it has in the payment lines; only the account
            // and the text depend on the type.
            financeiro::TLancamentoUC lanc(0, t->Data, sup ? -7 : -9,
                                           sup ? QStringLiteral("SUPRIMENTO DE CAIXA-CONTRAPARTIDA")
                                               : QStringLiteral("RECOLHIMENTO DE CAIXA-CONTRAPARTIDA"),
                                           s.value(2).toDouble());
            lanc.CodTR = codTR;
            lanc.CodLancTR = s.value(0).toInt();
            razao.Lanca(lanc);
        }

        // Card rows already posted (by hand, or by a closing run before) are not posted again.
        if (Config("CompensaCartao", db) == QLatin1String("S")) cartoes::LancaCartoesFechamento(codTR, razao, db);

        // The difference checks have passed by now, so a text here means a difference that was
        // both permitted and accepted. It is recorded in the same block as the closing.
        const QString auditoria = c.Auditoria();
        if (!auditoria.isEmpty()) GravaAuditoria(usuario, QStringLiteral("CAIXA"), auditoria, db);
        // Must come after the last posting, the card receipts included, since they all go through
        // this one ledger writer and the balances are chained here.
        razao.Conclui();
    });
}

}  // namespace orv::caixa
