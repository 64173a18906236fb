/*
 * Reads the ledger of a cost unit, checks typed entries and transfers, writes them and prints the
 * listing. A write runs as one step inside Grava, where a TLancadorUC makes the ledger changes and
 * Conclui comes after the last of them; entries, unlike transfers, then add an audit text. Change
 * and deletion reserve the cost unit first, reread the row and compare it with the one the user
 * loaded, so that order must be kept. Checks return a TRecusa, which the writing functions turn
 * into an exception.
 */
#include "finance/MovimentacaoFinanceira.h"

#include "finance/LancamentosUC.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"

#include <cmath>

namespace orv::financeiro {

namespace {

// LeLinha reads these columns by position, so a column added or moved here must be moved there
// too. The text ends before any Where, which each reader appends. The inner joins drop an entry
// whose account or group is not in the chart.
const QString kSelecao = QStringLiteral(
    "Select L.CodUC, L.CodLanc, L.Usuario, L.Data, L.CodConta, C.DescConta, G.Tipo, L.Historico, L.Valor, L.Saldo,\n"
    "  L.CodTR, L.CodLancTR, L.CodUCTransf, L.CodLancTransf, L.Competencia\n"
    "From LancUC L Inner Join PlanoCtContas C On C.CodConta = L.CodConta\n"
    "  Inner Join PlanoCtGrupos G On G.CodGrupo = C.CodGrupo\n");

const QString kMsgOrigem = QStringLiteral("Lançamento gerado por baixa/caixa; cancele a origem.");
const QString kMsgAlteradoOutro = QStringLiteral(
    "O lançamento foi alterado ou excluído por outro usuário!\r\nNada foi gravado; filtre novamente.");
const QString kMsgFalhaBanco = QStringLiteral("Não foi possível gravar no banco de dados; nada foi gravado.");

// Keeps NULL apart from 0: a NULL link comes back empty, while a stored 0 comes back as a present
// 0 and counts as a link in tests such as the one on CodTR.
std::optional<int> Opcional(const TLeituraSQL& l, int c) {
    return l.Nulo(c) ? std::nullopt : std::optional<int>(l.Inteiro(c));
}

TLinhaMovimentacao LeLinha(const TLeituraSQL& l) {
    TLinhaMovimentacao r;
    r.CodUC = l.Inteiro(0);
    r.CodLanc = l.Inteiro(1);
    r.Usuario = l.Texto(2).trimmed();
    r.Data = l.Data(3);
    r.CodConta = l.Inteiro(4);
    r.DescConta = l.Texto(5).trimmed();
    r.Tipo = l.Texto(6).trimmed();
    // Left untrimmed, unlike the other texts. Mesmo compares it exactly, so both rows compared
    // must have been read through here.
    r.Historico = l.Texto(7);
    r.Valor = l.Real(8);
    r.Saldo = l.Real(9);
    r.CodTR = Opcional(l, 10);
    r.CodLancTR = Opcional(l, 11);
    r.CodUCTransf = Opcional(l, 12);
    r.CodLancTransf = Opcional(l, 13);
    r.Competencia = l.Texto(14).trimmed();
    return r;
}

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// Used by the checks so that an amount that vanishes at two decimals, such as 0.004, is refused as
// zero.
double Centavos(double v) { return Arredonda(v, 2); }

// Compares what the user can edit. Saldo is left out because it also depends on other entries of
// the unit, so a different balance alone is no sign that this row was changed. The value tolerance
// absorbs floating-point noise but still tells 10.00 from 10.01.
bool Mesmo(const TLinhaMovimentacao& a, const TLinhaMovimentacao& b) {
    return a.Data == b.Data && a.CodConta == b.CodConta && a.Historico == b.Historico &&
           std::abs(a.Valor - b.Valor) < 0.0005 && a.Competencia == b.Competencia;
}

// A writer's step run to the end, its failures in the window's words; the engine's text never
// reaches the user.
template <class F>
void Grava(QSqlDatabase db, F passo) {
    try {
        // The step may run more than once, so it must build its writer and read its rows inside
        // itself and only overwrite what it captured.
        RepeteEmConflito(db, passo);
    } catch (const EBancoDados&) {
        // Only engine errors are reworded; an EOrvalis thrown by the step as a refusal keeps its
        // own message.
        throw EOrvalis(kMsgFalhaBanco);
    }
}

}  // namespace

std::optional<QString> NomeUnidadeCusto(int codUC, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select DescConta From Contas Where CodConta = ?"), {codUC}, db);
    // Callers test for presence, not for text: a unit with a blank name still exists and returns
    // an empty string.
    if (!l.Proxima()) return std::nullopt;
    return l.Texto(0).trimmed();
}

std::optional<TContaMovimentacao> LeContaMovimentacao(int codConta, bool internas, QSqlDatabase db) {
    // System codes are turned away before any query unless the caller asks for them.
    if (codConta <= 0 && !internas) return std::nullopt;
    TLeituraSQL l(QStringLiteral("Select PC.CodConta, PC.DescConta, G.Tipo From PlanoCtContas PC\n"
                                 "Inner Join PlanoCtGrupos G On PC.CodGrupo = G.CodGrupo Where PC.CodConta = ?"),
                  {codConta}, db);
    if (!l.Proxima()) return std::nullopt;
    return TContaMovimentacao{l.Inteiro(0), l.Texto(1).trimmed(), l.Texto(2).trimmed()};
}

TMovimentacao ListaMovimentacao(const TFiltroMovimentacao& f, QSqlDatabase db) {
    if (!NomeUnidadeCusto(f.CodUC, db)) throw EOrvalis(QStringLiteral("Unidade de custo inválida!"));
    if (!f.DataIni.isValid()) throw EOrvalis(QStringLiteral("Informe a data inicial!"));
    QString sql = kSelecao + QStringLiteral("Where L.CodUC = ? And L.Data >= ?");
    // Values are bound by position, so every condition added to the text below must append its
    // value in the same order.
    QVariantList v{f.CodUC, f.DataIni};
    if (f.DataFim.isValid()) {
        sql += QStringLiteral(" And L.Data <= ?");
        v << f.DataFim;
    }
    if (f.CodConta) {
        sql += QStringLiteral(" And C.CodConta = ?");
        v << *f.CodConta;
    }
    // The opening balance below relies on this order: it takes the first row's date as the
    // earliest one shown.
    sql += QStringLiteral("\nOrder by L.Data, L.CodLanc");
    TMovimentacao m;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) m.Linhas << LeLinha(l);
    // With a start of 1 March and a first row on 5 March, the balance is asked for as of 5 March;
    // with no rows at all it is asked for as of 1 March.
    const QDate d = m.Linhas.isEmpty() ? f.DataIni : m.Linhas.first().Data;
    m.SaldoAnterior = SaldoAnteriorUC(f.CodUC, 0, d, db);
    return m;
}

TLinhaMovimentacao LeLancamento(int codUC, int codLanc, QSqlDatabase db) {
    TLeituraSQL l(kSelecao + QStringLiteral("Where L.CodUC = ? And L.CodLanc = ?"), {codUC, codLanc}, db);
    // Callers pass the key of a row they have seen or just written, so its absence is reported as
    // a change by someone else.
    if (!l.Proxima()) throw EOrvalis(kMsgAlteradoOutro);
    return LeLinha(l);
}

// Counts in both directions. From 2023-01-01 to 2024-01-01 is 365 days and not distant; from
// 2024-01-01 to 2025-01-01 is 366 and is. An invalid date gives a distance of 0, so it is not
// distant either.
bool DataDistante(const QDate& data, const QDate& hoje) { return std::abs(data.daysTo(hoje)) > 365; }

// Stops at the first failure, and the order matters: the account's presence is tested before it is
// dereferenced. A null `alterada` means a new entry, which can never use a system account.
std::optional<TRecusa> ValidaEntrada(const TEntradaMovimentacao& e, const TLinhaMovimentacao* alterada, QSqlDatabase db) {
    using C = TCampoMovimentacao;
    if (!e.Data.isValid()) return TRecusa{QStringLiteral("Data do lançamento deve ser informada!"), C::Data};
    if (!e.CodConta) return TRecusa{QStringLiteral("Conta deve ser informada!"), C::Conta};
    // Accounts of code 0 or below are the system's own: an entry keeps the one it was written with,
    // and a new one may only take an account of the chart.
    const bool interna = alterada && *e.CodConta == alterada->CodConta && alterada->CodConta <= 0;
    if (!LeContaMovimentacao(*e.CodConta, interna, db)) return TRecusa{QStringLiteral("Conta inválida!"), C::Conta};
    if (e.Historico.trimmed().isEmpty()) return TRecusa{QStringLiteral("Historico do lançamento deve ser informado!"), C::Historico};
    // The finite test comes first because NaN compares unequal to zero and would pass the second
    // one. A negative amount is accepted, since ValorComSinal discards the typed sign.
    if (!std::isfinite(e.Valor) || Centavos(e.Valor) == 0)
        return TRecusa{QStringLiteral("Valor do lançamento deve ser informado!"), C::Valor};
    try {
        // Called only for its refusal; the result is dropped and the entry goes on with the text
        // as typed.
        NormalizaCompetencia(e.Competencia);
    } catch (const EOrvalis& x) {
        return TRecusa{x.Mensagem(), C::Competencia};
    }
    return std::nullopt;
}

// The row's own CodTR answers without a query. Otherwise the link is held by the other side, so
// receivable instalments, payable instalments and card entries are searched for one that names
// this entry, stopping at the first hit.
QString OrigemDoLancamento(const TLinhaMovimentacao& l, QSqlDatabase db) {
    if (l.CodTR) return kMsgOrigem;
    const QVariantList chave{l.CodUC, l.CodLanc};
    const bool apontado =
        TLeituraSQL(QStringLiteral("Select First 1 1 From CtItRec Where CodUC = ? And CodLanc = ?"), chave, db).Proxima() ||
        TLeituraSQL(QStringLiteral("Select First 1 1 From CtItPag Where CodUC = ? And CodLanc = ?"), chave, db).Proxima() ||
        TLeituraSQL(QStringLiteral("Select First 1 1 From LancamentosCartao Where CodUCLanc = ? And CodLancUC = ?"), chave, db).Proxima();
    return apontado ? kMsgOrigem : QString();
}

QString TextoAuditoriaInclusao(const TLinhaMovimentacao& l) {
    return QStringLiteral("INCLUSAO LANC.%1 - UC %2\r\rDADOS DO LANÇAMENTO: \rData : %3\rConta : %4\rHistórico : %5\r"
                          "Valor : %6%7\rSaldo : %8\rCompetência: %9")
        .arg(l.CodLanc)
        .arg(l.CodUC)
        .arg(l.Data.toString(kFormatoData), l.DescConta, l.Historico, Dinheiro(l.Valor), l.Tipo, Dinheiro(l.Saldo), l.Competencia);
}

// Takes the row as it was before the change; the new values are not part of the text.
QString TextoAuditoriaAlteracao(const TLinhaMovimentacao& l) {
    return QStringLiteral("ALTERACAO LANC.%1 - UC %2\r\rDADOS ANTERIORES: \rData : %3\rConta : %4\rHistórico : %5\r"
                          "Valor : %6%7\rSaldo : %8")
        .arg(l.CodLanc)
        .arg(l.CodUC)
        .arg(l.Data.toString(kFormatoData), l.DescConta, l.Historico, Dinheiro(l.Valor), l.Tipo, Dinheiro(l.Saldo));
}

QString TextoAuditoriaExclusao(const TLinhaMovimentacao& l) {
    return QStringLiteral("EXCLUSAO LANC.%1 - UC %2\rConta : %3\rHistórico : %4\rValor : %5\rCompetência: %6")
        .arg(l.CodLanc)
        .arg(l.CodUC)
        .arg(l.DescConta, l.Historico, Dinheiro(l.Valor), l.Competencia);
}

namespace {

// Only the message survives here; a window that wants the field to focus has to call the check
// itself.
void Recusa(const std::optional<TRecusa>& r) {
    if (r) throw EOrvalis(r->Mensagem);
}

// The amount typed becomes money in or out by the account's kind.
double ValorComSinal(double valor, const QString& tipo) {
    // The typed sign never counts: 50 on a "D" account gives -50.00, and -50 on a "C" account
    // gives 50.00.
    const double v = std::abs(Arredonda(valor, 2));
    // The comparison is exact, so it needs the trimmed kind that LeContaMovimentacao returns;
    // anything other than "D" is money in.
    return tipo == QLatin1String("D") ? -v : v;
}

}  // namespace

int IncluiLancamento(const TEntradaMovimentacao& e, QSqlDatabase db) {
    Recusa(ValidaEntrada(e, nullptr, db));
    // Dereferenced without a test because the check above has just found this account under the
    // same condition, system codes excluded.
    const TContaMovimentacao conta = *LeContaMovimentacao(*e.CodConta, false, db);
    int n = 0;
    Grava(db, [&] {
        TLancadorUC l(db);
        n = l.Lanca({e.CodUC, e.Data, conta.CodConta, e.Historico.trimmed(), ValorComSinal(e.Valor, conta.Tipo), e.Competencia});
        l.Conclui();
        // Read back after Conclui, so the audit shows the stored row with its number and balance,
        // not the typed input.
        GravaAuditoria(UsuarioAtual, kAuditoriaMovimentacao, TextoAuditoriaInclusao(LeLancamento(e.CodUC, n, db)), db);
    });
    return n;
}

void AlteraLancamento(const TLinhaMovimentacao& carregada, const TEntradaMovimentacao& e, QSqlDatabase db) {
    // A change here would reach one side only and leave the other with the old value, date or
    // account.
    if (carregada.Transferencia())
        throw EOrvalis(QStringLiteral("Não é possível alterar transferência! Exclua e inclua a transferência novamente!"));
    Recusa(ValidaEntrada(e, &carregada, db));
    // System accounts are admitted only when the account stays the same, which matches what
    // ValidaEntrada let through.
    const TContaMovimentacao conta = *LeContaMovimentacao(*e.CodConta, *e.CodConta == carregada.CodConta, db);
    const double valor = ValorComSinal(e.Valor, conta.Tipo);
    Grava(db, [&] {
        TLancadorUC l(db);
        // Reserving must come before the reread; otherwise another workstation could change the
        // row between the comparison and the write.
        l.Reserva({carregada.CodUC});
        // Under the cost unit's lock: the row as it stands now must be the row the user changed.
        const TLinhaMovimentacao atual = LeLancamento(carregada.CodUC, carregada.CodLanc, db);
        if (!Mesmo(atual, carregada)) throw EOrvalis(kMsgAlteradoOutro);
        // History and period are absent on purpose: correcting only those is allowed even when
        // another operation owns the entry. The signed value is compared, so 50 typed again over a
        // stored -50.00 on a "D" account is no change.
        const bool mudaSaldo = e.Data != atual.Data || conta.CodConta != atual.CodConta || std::abs(valor - atual.Valor) >= 0.0005;
        if (mudaSaldo && !OrigemDoLancamento(atual, db).isEmpty()) throw EOrvalis(kMsgOrigem);
        TLancamentoUC novo(atual.CodUC, e.Data, conta.CodConta, e.Historico.trimmed(), valor, e.Competencia);
        // Whatever links the entry had stay as they were.
        novo.CodTR = atual.CodTR;
        novo.CodLancTR = atual.CodLancTR;
        novo.CodUCTransf = atual.CodUCTransf;
        novo.CodLancTransf = atual.CodLancTransf;
        l.Altera(atual.CodUC, atual.CodLanc, novo);
        l.Conclui();
        GravaAuditoria(UsuarioAtual, kAuditoriaMovimentacao, TextoAuditoriaAlteracao(carregada), db);
    });
}

void ExcluiLancamento(const TLinhaMovimentacao& carregada, QSqlDatabase db) {
    Grava(db, [&] {
        TLancadorUC l(db);
        // Declared inside the step so that a repeated run looks the counterpart up again.
        std::optional<std::pair<int, int>> outra;
        if (carregada.Transferencia()) {
            // The counterpart is the row whose links name this entry. It is searched before
            // reserving because its cost unit must be known for both units to be reserved in one
            // call.
            TLeituraSQL q(QStringLiteral("Select CodUC, CodLanc From LancUC Where CodUCTransf = ? And CodLancTransf = ?"),
                          {carregada.CodUC, carregada.CodLanc}, db);
            if (q.Proxima()) outra = std::make_pair(q.Inteiro(0), q.Inteiro(1));
            q.Fecha();
            // One side alone would leave money in one cost unit that left the other.
            if (!outra) throw EOrvalis(QStringLiteral("Não foi encontrado lançamento corresponde na unidade de custo destino!"));
            l.Reserva({carregada.CodUC, outra->first});
        } else {
            l.Reserva({carregada.CodUC});
        }
        const TLinhaMovimentacao atual = LeLancamento(carregada.CodUC, carregada.CodLanc, db);
        if (!Mesmo(atual, carregada)) throw EOrvalis(kMsgAlteradoOutro);
        // Unlike a change, a deletion is refused for any entry another operation points to,
        // whatever its value.
        if (const QString m = OrigemDoLancamento(atual, db); !m.isEmpty()) throw EOrvalis(m);
        if (outra) l.Exclui(outra->first, outra->second);
        l.Exclui(atual.CodUC, atual.CodLanc);
        l.Conclui();
        GravaAuditoria(UsuarioAtual, kAuditoriaMovimentacao, TextoAuditoriaExclusao(carregada), db);
    });
}

std::optional<TRecusa> ValidaTransferencia(const TTransferencia& t, QSqlDatabase db) {
    using C = TCampoMovimentacao;
    if (!t.Destino || !NomeUnidadeCusto(*t.Destino, db))
        return TRecusa{QStringLiteral("Unidade de custo destino deve ser informada!"), C::Destino};
    if (*t.Destino == t.Origem) return TRecusa{QStringLiteral("Unidade destino deve ser diferente da unidade origem!"), C::Destino};
    // Here the sign does count: zero, 0.004 and -10 are all refused, because the direction comes
    // from origin and destination.
    if (!std::isfinite(t.Valor) || Centavos(t.Valor) <= 0)
        return TRecusa{QStringLiteral("Valor da transferência deve ser informado!"), C::Valor};
    if (t.Historico.trimmed().isEmpty()) return TRecusa{QStringLiteral("Histórico da transferência deve ser informado!"), C::Historico};
    return std::nullopt;
}

// A transfer of 100.00 from unit 1 to unit 2 writes -100.00 in unit 1 on the debit account and
// 100.00 in unit 2 on the credit account, each history naming the other unit.
std::pair<int, int> Transfere(const TTransferencia& t, QSqlDatabase db) {
    Recusa(ValidaTransferencia(t, db));
    const double valor = Centavos(t.Valor);
    const QString hist = t.Historico.trimmed();
    std::pair<int, int> r;
    Grava(db, [&] {
        TLancadorUC l(db);
        l.Reserva({t.Origem, *t.Destino});
        // Read once per run, so both sides carry the same date even around midnight.
        const QDate hoje = QDate::currentDate();
        TLancamentoUC origem(t.Origem, hoje, kContaTransfDebito, hist + QStringLiteral(" - UC DESTINO : %1").arg(*t.Destino), -valor);
        const int no = l.Lanca(origem);
        TLancamentoUC destino(*t.Destino, hoje, kContaTransfCredito, hist + QStringLiteral(" - UC ORIGEM : %1").arg(t.Origem), valor);
        destino.CodUCTransf = t.Origem;
        destino.CodLancTransf = no;
        const int nd = l.Lanca(destino);
        // The origin learns its counterpart's number once that one exists; both sides then point
        // at each other.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update LancUC Set CodUCTransf = ?, CodLancTransf = ? Where CodUC = ? And CodLanc = ?"),
                                 {*t.Destino, nd, t.Origem, no}, db);
        // The row was inserted in this same step, so anything but one row updated leaves the pair
        // half linked, and the throw abandons both sides.
        if (u.numRowsAffected() != 1) throw EOrvalis(kMsgAlteradoOutro);
        l.Conclui();
        r = {no, nd};
    });
    return r;
}

void ImprimeMovimentacao(TImpressoraTexto& rdp, const QVector<TLinhaMovimentacao>& linhas, const QString& empresa) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 137;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("MOVIMENTAÇÃO FINANCEIRA");
    rdp.Abre();
    const QString colunas = QStringLiteral(
        "Lanc.  Data        Conta     Descrição conta                  Tipo  Histórico                                      Valor        Saldo");
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, QStringLiteral("MOVIMENTAÇÃO FINANCEIRA - ") + empresa, linha, pagina);
    linha += 3;
    rdp.Imprime(linha, 1, colunas);
    for (const TLinhaMovimentacao& l : linhas) {
        ++linha;
        if (linha > 58) {
            rdp.NovaPagina();
            linha = 1;
            ++pagina;
            CabecalhoRD(rdp, QStringLiteral("LANCAMENTOS CONTABEIS - ") + empresa, linha, pagina);
            ++linha;
            rdp.Imprime(linha, 1, colunas);
            ++linha;
        }
        rdp.Imprime(linha, 1, QString::number(l.CodLanc));
        rdp.Imprime(linha, 8, l.Data.toString(kFormatoData));
        rdp.Imprime(linha, 20, QString::number(l.CodConta));
        // Cut to fit its column: 30 characters from 31 end at 60, before the kind at 63. The
        // history's 40 characters from 69 end at 108, before the value at 113.
        rdp.Imprime(linha, 31, l.DescConta.left(30));
        rdp.Imprime(linha, 63, l.Tipo);
        rdp.Imprime(linha, 69, l.Historico.left(40));
        rdp.ImprimeValor(linha, 113, QStringLiteral("####0.00"), l.Valor);
        rdp.ImprimeValor(linha, 124, QStringLiteral("######0.00"), l.Saldo);
    }
}

}  // namespace orv::financeiro
