/*
 * Settles many receivable or payable instalments in a single cash document. Open rows are listed,
 * marked and totalled in a selection, then handed over as a sorted set with net values and history
 * text. The confirm functions validate the request inside the cash write, build a pool of payment
 * forms, spread it over the rows in order, then insert one entry per row and mark that row paid.
 * Row order matters throughout: credits come first to meet the credit money at the front of the
 * pool, and a split row must be last. Money is summed in integer ten-thousandths so that sums and
 * comparisons do not drift.
 */
#include "finance/caixa/Multiplos.h"

#include "finance/Financeiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace orv::caixa {

namespace {

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Zero means zero as displayed: 0.004 formats as "0,00" and counts as nothing, while 0.01 does
// not. The comparison expects FormataFloat to write a decimal comma; with a point no value would
// ever test as zero.
bool Zero(double v) { return Fmt(std::fabs(v)) == QLatin1String("0,00"); }
// The isfinite test is needed because NaN < 0 is false, so the sign test alone would let NaN
// through.
bool Invalido(double v) { return v < 0 || !std::isfinite(v); }
const QVariant kNulo = QVariant(QMetaType(QMetaType::QString));

// Where an instalment was settled by another entry: "Documento já recebido no TR No. N".
QString JaLancado(bool receber, int codigo, const QString& documento, int nprest, int codTR, QSqlDatabase db) {
    // The current codTR is excluded, so the message names another receipt and not the one being
    // written. With several matches the lowest CodTR is reported; with none the result is an empty
    // string.
    const QVariant tr = ValorSQL(receber ? QStringLiteral("Select First 1 CodTR From TerRecItens Where CodCli = ? And Documento = ? And NPrest = ? "
                                                          "And CodTR <> ? Order by CodTR")
                                         : QStringLiteral("Select First 1 CodTR From TerRecItens Where CodFor = ? And Documento = ? And NPrest = ? "
                                                          "And CodTR <> ? Order by CodTR"),
                                 {codigo, documento.trimmed(), nprest, codTR}, db);
    if (!tr.isValid() || tr.isNull()) return {};
    return QStringLiteral("Documento já recebido no TR No. ") + QString::number(tr.toInt());
}

// Both queries return the same fourteen columns in the same order, because the loop below reads
// them by position. The receivable side selects '' in the last place, where payables have
// Competencia. A column added to one query must be added to the other at the same index.
QVector<TContaListada> Lista(bool receber, const TFiltroMultiplo& f, QSqlDatabase db) {
    // At least a code or one date limit is required, so the whole table is not listed by accident.
    // CodFinal narrows the list but does not count as a parameter by itself.
    if (!f.Codigo && !f.EmissaoIni.isValid() && !f.EmissaoFin.isValid() && !f.VencimentoIni.isValid() && !f.VencimentoFin.isValid())
        throw EOrvalis(QStringLiteral("Informe pelo menos um parâmetro!"));
    // Only unpaid rows qualify. A row whose DocGrupo holds another value belongs to a group and is
    // left out; the group's own row, marked 'GRUPO', stands for it. Listing both would charge the
    // same debt twice.
    QString sql = receber ? QStringLiteral("Select i.CodCli, i.Documento, i.NPrest, i.Duplicata, d.DataEmi, i.DataVenc, i.ValPrest, "
                                           "Coalesce(i.Acrescimo, 0), Coalesce(i.Desconto, 0), i.Especie, i.DocGrupo, d.Observacao, p.NomeCli, '' "
                                           "From CtItRec i Join CtReceb d On d.CodCli = i.CodCli And d.Documento = i.Documento "
                                           "Join Clientes p On p.CodCli = i.CodCli "
                                           "Where i.DataPagto Is Null And Coalesce(i.Inativa, 'N') <> 'S' "
                                           "And (i.DocGrupo Is Null Or i.DocGrupo = '' Or i.DocGrupo = 'GRUPO') ")
                          : QStringLiteral("Select i.CodFor, i.Documento, i.NPrest, i.Duplicata, d.DataEmi, i.DataVenc, i.ValPrest, "
                                           "Coalesce(i.Acrescimo, 0), Coalesce(i.Desconto, 0), i.Especie, i.DocGrupo, d.Observacao, p.NomeFor, "
                                           "i.Competencia "
                                           "From CtItPag i Join CtPagar d On d.CodFor = i.CodFor And d.Documento = i.Documento "
                                           "Join Fornecedores p On p.CodFor = i.CodFor "
                                           "Where i.DataPagto Is Null And (i.DocGrupo Is Null Or i.DocGrupo = '' Or i.DocGrupo = 'GRUPO') ");
    QVariantList v;
    if (f.Codigo) {
        sql += receber ? QStringLiteral("And i.CodCli = ? ") : QStringLiteral("And i.CodFor = ? ");
        v << *f.Codigo;
    }
    // Each condition adds its text and its value in the same statement, joined by the comma
    // operator, so the positional placeholders and the value list stay in step. Both date limits
    // are inclusive.
    if (f.EmissaoIni.isValid()) sql += QStringLiteral("And d.DataEmi >= ? "), v << f.EmissaoIni;
    if (f.EmissaoFin.isValid()) sql += QStringLiteral("And d.DataEmi <= ? "), v << f.EmissaoFin;
    if (f.VencimentoIni.isValid()) sql += QStringLiteral("And i.DataVenc >= ? "), v << f.VencimentoIni;
    if (f.VencimentoFin.isValid()) sql += QStringLiteral("And i.DataVenc <= ? "), v << f.VencimentoFin;
    if (f.CodFinal) sql += QStringLiteral("And d.CodFinal = ? "), v << *f.CodFinal;
    sql += receber ? QStringLiteral("Order by p.NomeCli, i.Documento, i.NPrest") : QStringLiteral("Order by p.NomeFor, i.Documento, i.NPrest");
    QSqlQuery q = ExecutaSQL(sql, v, db);
    QVector<TContaListada> r;
    while (q.next()) {
        TContaListada c;
        c.Codigo = q.value(0).toInt();
        c.Documento = q.value(1).toString().trimmed();
        c.NPrest = q.value(2).toInt();
        c.Duplicata = q.value(3).toString().trimmed();
        c.DataEmi = q.value(4).toDate();
        c.DataVenc = q.value(5).toDate();
        c.ValPrest = q.value(6).toDouble();
        c.Acrescimo = q.value(7).toDouble();
        c.Desconto = q.value(8).toDouble();
        c.Especie = q.value(9).toString().trimmed();
        c.DocGrupo = q.value(10).toString().trimmed();
        c.Observacao = q.value(11).toString().trimmed();
        c.Nome = q.value(12).toString().trimmed();
        c.Competencia = q.value(13).toString().trimmed();
        r << c;
    }
    return r;
}

}  // namespace

// Ten-thousandths of the currency unit, rounded to nearest: 12.34 becomes 123400. Sums and
// equality tests are done on these integers, because doubles such as 0.1 + 0.2 do not compare
// exactly.
qint64 ParaUnidades(double valor) { return std::llround(valor * 10000.0); }
double DeUnidades(qint64 unidades) { return static_cast<double>(unidades) / 10000.0; }

bool TContaListada::Credito() const { return Especie == financeiro::kEspecieCredito; }
// A credit is shown by its kind instead of its document number.
QString TContaListada::Doc() const { return Credito() ? financeiro::kEspecieCredito : Documento; }

QVector<TContaListada> ListaContasReceber(const TFiltroMultiplo& f, QSqlDatabase db) { return Lista(true, f, db); }
QVector<TContaListada> ListaContasPagar(const TFiltroMultiplo& f, QSqlDatabase db) { return Lista(false, f, db); }

// ---- Marks -----------------------------------------------------------------------------------------

void TSelecaoContas::Alterna(int i) {
    // An index outside the list is ignored. The running total moves by the row's Total() on each
    // toggle, so whatever changes a marked row's Total() must also correct m_total, or unmarking
    // would subtract a different amount than was added.
    if (i < 0 || i >= m_contas.size()) return;
    auto& c = m_contas[i];
    c.Marcado = !c.Marcado;
    const qint64 t = ParaUnidades(c.Total());
    m_total += c.Marcado ? t : -t;
    // Credits change the total but not the count. Entrega relies on this to tell a selection of
    // credits alone from one that holds real instalments.
    if (!c.Credito()) m_quantidade += c.Marcado ? 1 : -1;
    // Unmarking drops the split as well, so a row marked again later does not bring back an old
    // partial amount.
    if (!c.Marcado) c.Desdobramento = 0, c.ValorRec = 0;
}

// Everything is unmarked and zeroed first, then each row goes through Alterna. Since Alterna
// toggles, starting from unmarked rows is what guarantees that they all end up marked and that
// total and count are rebuilt from zero.
void TSelecaoContas::MarcaTodas(bool marcar) {
    m_total = 0;
    m_quantidade = 0;
    for (auto& c : m_contas) {
        c.Marcado = false;
        c.Desdobramento = 0;
        c.ValorRec = 0;
    }
    if (marcar)
        for (int i = 0; i < m_contas.size(); ++i) Alterna(i);
}

void TSelecaoContas::Desdobra(int i, double valorRec, std::optional<double> desdobramento) {
    if (i < 0 || i >= m_contas.size()) return;
    auto& c = m_contas[i];
    c.ValorRec = valorRec;
    // Without an explicit split, the remainder is the whole selection less the amount received:
    // 300.00 selected and 250.00 received leave 50.00 to split on this row.
    c.Desdobramento = desdobramento ? *desdobramento : DeUnidades(m_total - ParaUnidades(valorRec));
    // The split must be strictly smaller than the row it is taken from: with 50.00 left over, a
    // row of 80.00 is accepted and one of 50.00 is refused. The fields are cleared before the
    // throw so a refused split leaves nothing on the row.
    if (ParaUnidades(c.Total()) <= ParaUnidades(c.Desdobramento)) {
        c.Desdobramento = 0;
        c.ValorRec = 0;
        throw EOrvalis(QStringLiteral("Valor do desdobramento deve ser menor que a conta!"));
    }
    if (c.Desdobramento != 0) m_temDesdobro = true;
}

namespace {

// Turns the marked rows into the set that the confirm functions take. The result keeps credits
// first, then instalments by rising value, with split rows moved to the end. The list passed in is
// not changed.
TEntregaMultipla Entrega(const QVector<TContaListada>& contas, qint64 total, int quantidade, bool receber, double jurosMensal, const QDate& hoje) {
    // A zero total is refused only when no ordinary instalment is marked. Instalments exactly
    // offset by credits also total zero, and those go through.
    if (total == 0 && quantidade == 0)
        throw EOrvalis(receber ? QStringLiteral("Selecione as contas para recebimento!") : QStringLiteral("Selecione as contas para pagamento!"));
    if (total < 0 && quantidade == 0)
        throw EOrvalis(receber ? QStringLiteral("Valor a receber deve ser maior que 0!") : QStringLiteral("Valor a pagar deve ser maior que 0!"));
    QVector<TContaListada> marcadas;
    for (const auto& c : contas)
        if (c.Marcado) marcadas << c;
    // Ascending by the signed ValPrest, so credits, which are stored negative, come before the
    // instalments. EspalhaPool consumes the pool in this same order, and the pool starts with the
    // credit form, so credit rows are matched with credit money. The stable sort keeps the listed
    // order among equal values.
    std::stable_sort(marcadas.begin(), marcadas.end(), [](const auto& a, const auto& b) { return a.ValPrest < b.ValPrest; });
    TEntregaMultipla r;
    r.Total = DeUnidades(total);
    qint64 desdobros = 0;
    for (const auto& c : marcadas) {
        TContaMultipla m;
        m.Codigo = c.Codigo;
        m.Documento = c.Documento;
        m.NPrest = c.NPrest;
        m.Duplicata = c.Duplicata;
        m.DataVenc = c.DataVenc;
        m.Nome = c.Nome;
        m.Especie = c.Especie;
        m.DocGrupo = c.DocGrupo;
        m.Competencia = c.Competencia;
        m.Credito = c.Credito();
        // From here on ValPrest is the positive net value and the Credito flag carries the sign: a
        // stored -50.00 becomes 50.00, and 100.00 with 5.00 discount and 2.00 surcharge becomes
        // 97.00. VlrOrdem keeps the signed original.
        m.ValPrest = std::fabs(c.ValPrest) - c.Desconto + c.Acrescimo;
        m.VlrOrdem = c.ValPrest;
        // The raw values as they were listed. The settlement adds them to its update condition, so
        // a row whose amounts changed in the meantime is refused instead of being paid at an
        // outdated value.
        m.Visto = financeiro::TValoresParcela{c.ValPrest, c.Desconto, c.Acrescimo};
        if (receber)
            m.Historico = m.Credito ? QStringLiteral("PAGTO. CRÉDITO CLIENTES")
                                    : QStringLiteral("CLIENTE : %1 - DOC : %2 - %3").arg(QString::number(c.Codigo).left(12), c.Documento.trimmed()).arg(c.NPrest);
        else
            m.Historico = QStringLiteral("FORNECEDOR : %1 - DOC : %2 - %3").arg(c.Nome.left(12), c.Documento.trimmed()).arg(c.NPrest);
        // Only receipts can be split; a split amount on a payable row is not carried over.
        if (receber && c.Desdobramento != 0) {
            m.Desdobrar = true;
            m.Desdobramento = c.Desdobramento;
            m.Historico += QStringLiteral(" - VLR.DESDOBR:") + Fmt(c.Desdobramento);
            desdobros += ParaUnidades(c.Desdobramento);
        }
        // Interest is added up for ordinary receivables only, and only when a valid date is given.
        // EntregaPagar passes an empty date, so its Juros stays 0.
        if (m.Credito)
            r.UsaCredito = true;
        else if (receber && hoje.isValid())
            r.Juros += financeiro::CalculaJuros(m.DataVenc, m.ValPrest, jurosMensal, hoje);
        r.Contas << m;
    }
    // The split row comes last: it takes whatever the pool has left.
    std::stable_sort(r.Contas.begin(), r.Contas.end(), [](const auto& a, const auto& b) { return !a.Desdobrar && b.Desdobrar; });
    r.Juros = Arredonda(r.Juros, 2);
    r.SomaDesdobramentos = DeUnidades(desdobros);
    return r;
}

}  // namespace

TEntregaMultipla TSelecaoContas::EntregaReceber(double jurosMensal, const QDate& hoje) const {
    return Entrega(m_contas, m_total, m_quantidade, true, jurosMensal, hoje);
}
TEntregaMultipla TSelecaoContas::EntregaPagar() const { return Entrega(m_contas, m_total, m_quantidade, false, 0, {}); }

// ---- Spreading -------------------------------------------------------------------------------------

QVector<QVector<TParte>> EspalhaPool(QVector<TFontePool> pool, const QVector<qint64>& valores, bool ultimoLevaTudo) {
    // One cursor runs through the pool across all rows, so each source is used up before the next
    // is touched. With sources of 60 and 50 and rows of 80 and 30, the first row gets 60 + 20 and
    // the second gets 30.
    QVector<QVector<TParte>> r(valores.size());
    int atual = 0;
    for (int k = 0; k < valores.size(); ++k) {
        // In this mode the last row ignores its own value and takes all that is left. Excess money
        // meant for change and a shortfall covered by a split both end up there, and the recorded
        // parts add up to the full pool. For a single row of 95.00 and a tender of 100.00, the row
        // gets 100.00.
        if (ultimoLevaTudo && k == valores.size() - 1) {
            for (; atual < pool.size(); ++atual) {
                if (pool[atual].Valor != 0) r[k].append({pool[atual].CodFinal, pool[atual].Valor});
                pool[atual].Valor = 0;
            }
            break;
        }
        // A row with value zero gets no parts. If the pool runs dry, the current row stays short
        // and the later ones get an empty list; no error is raised here.
        qint64 falta = valores[k];
        while (falta > 0 && atual < pool.size()) {
            auto& p = pool[atual];
            // An exact match also takes this branch, so the cursor moves on and no empty source is
            // left for the next row.
            if (p.Valor <= falta) {
                if (p.Valor != 0) r[k].append({p.CodFinal, p.Valor});
                falta -= p.Valor;
                p.Valor = 0;
                ++atual;
            } else {
                r[k].append({p.CodFinal, falta});
                p.Valor -= falta;
                falta = 0;
            }
        }
    }
    return r;
}

// Splits a receipt-wide discount and surcharge over the instalments. The two result vectors run
// parallel to contas, and credit rows keep 0 in both.
TRateio RateiaDescontoAcrescimo(const QVector<TContaMultipla>& contas, double desconto, double acrescimo, bool jurosCalculado, double jurosMensal,
                                const QDate& hoje) {
    TRateio r;
    r.Desconto.fill(0, contas.size());
    r.Acrescimo.fill(0, contas.size());
    qint64 base = 0;
    int ultimo = -1;
    for (int i = 0; i < contas.size(); ++i)
        if (!contas[i].Credito) base += ParaUnidades(contas[i].ValPrest), ultimo = i;
    // With no ordinary instalment, or nothing to weigh the shares by, all shares stay 0. This also
    // keeps the divisions by base below from dividing by zero.
    if (ultimo < 0 || base <= 0) return r;
    // Each share in cents, the last instalment taking what rounding left: the shares add up.
    const auto reparte = [&](qint64 totalCent, QVector<double>& destino, const std::function<qint64(int)>& parte) {
        qint64 soma = 0;
        for (int i = 0; i < contas.size(); ++i) {
            if (contas[i].Credito) continue;
            // A discount of 10.00 over three instalments of 100.00 gives 333, 333 and, for the
            // last, 1000 - 666 = 334 cents. "Last" is the last row that is not a credit, so a
            // credit in the final position does not swallow the remainder.
            const qint64 s = i == ultimo ? totalCent - soma : parte(i);
            destino[i] = static_cast<double>(s) / 100.0;
            soma += s;
        }
    };
    const qint64 descCent = std::llround(desconto * 100.0), acrescCent = std::llround(acrescimo * 100.0);
    if (descCent != 0)
        reparte(descCent, r.Desconto, [&](int i) {
            // The cast to long double comes before the multiplication, so the product of cents and
            // ten-thousandths is not formed in 64-bit integers, where large amounts could
            // overflow.
            return static_cast<qint64>(std::llround(static_cast<long double>(descCent) * ParaUnidades(contas[i].ValPrest) / base));
        });
    if (acrescCent != 0 || jurosCalculado) {
        // When the surcharge came from calculated interest, each instalment gets its own interest
        // instead of a proportional share. The last still closes the sum: interests of 1.20 and
        // 0.80 with a surcharge edited to 2.50 give 1.20 and 1.30.
        if (jurosCalculado)
            reparte(acrescCent, r.Acrescimo, [&](int i) {
                return static_cast<qint64>(std::llround(financeiro::CalculaJuros(contas[i].DataVenc, contas[i].ValPrest, jurosMensal, hoje) * 100.0));
            });
        else
            reparte(acrescCent, r.Acrescimo, [&](int i) {
                return static_cast<qint64>(std::llround(static_cast<long double>(acrescCent) * ParaUnidades(contas[i].ValPrest) / base));
            });
    }
    return r;
}

// ---- Multiple receipt -----------------------------------------------------------------------------

double TRecebimentoMultiplo::Total() const {
    // Credits hold a positive ValPrest here, so they are subtracted by flag. The receipt-wide
    // discount and surcharge apply once, after the sum.
    qint64 t = 0;
    for (const auto& c : Contas) t += c.Credito ? -ParaUnidades(c.ValPrest) : ParaUnidades(c.ValPrest);
    return Arredonda(DeUnidades(t) - Desconto + Acrescimo, 2);
}

double TRecebimentoMultiplo::Diferenca() const {
    // Positive means money is missing, negative means too much was given. Change is added back
    // because it leaves the drawer again: a total of 95.00, a tender of 100.00 and change of 5.00
    // give 0.
    qint64 d = ParaUnidades(Total());
    for (const auto& t : Tenders) d -= ParaUnidades(t.Valor);
    if (Troco) d += ParaUnidades(Troco->Valor);
    return Arredonda(DeUnidades(d), 2);
}

// Returns the first problem found as a message plus the name of the input it concerns, or nullopt
// when the receipt can be written. The order of the tests decides which message appears. The
// confirm function runs it again inside the write.
std::optional<TAviso> ValidaRecebimentoMultiplo(const TRecebimentoMultiplo& r, QSqlDatabase db) {
    if (r.Contas.isEmpty()) return TAviso{QStringLiteral("Selecione as contas para recebimento!"), QStringLiteral("btnMultiContas")};
    // Done before any arithmetic, because a NaN would make every later comparison false and slip
    // past the difference checks.
    if (Invalido(r.Desconto) || Invalido(r.Acrescimo) || Invalido(r.Credito) || Invalido(r.Desdobramento))
        return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("mseDesconto")};
    for (const auto& t : r.Tenders)
        if (Invalido(t.Valor)) return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("ed1VF")};
    if (r.Troco && Invalido(r.Troco->Valor)) return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("ed8VF")};
    if (!r.CodContaUC || !ValorSQL(QStringLiteral("Select 1 From Contas Where CodConta = ?"), {*r.CodContaUC}, db).isValid())
        return TAviso{QStringLiteral("Informe a unidade de custo!"), QStringLiteral("edtCodUcCR")};
    if (!r.CodContaPC || !ValorSQL(QStringLiteral("Select 1 From PlanoCtContas Where CodConta = ?"), {*r.CodContaPC}, db).isValid())
        return TAviso{QStringLiteral("Informe a conta!"), QStringLiteral("edtCodContaCR")};
    for (const auto& t : r.Tenders) {
        const auto f = LeFinalizadora(t.CodFinal, db);
        // An inactive payment form is still accepted when it is a card form.
        if (!f || (!f->Ativa && !f->Cartao)) return TAviso{QStringLiteral("Finalizadora não encontrada!"), QStringLiteral("ed1CodFinal")};
    }
    const double dif = r.Diferenca();
    const bool faltando = dif > 0 && !Zero(dif), sobrando = dif < 0 && !Zero(dif);
    // A missing amount equal to the total means nothing was tendered, and this is refused even if
    // a split was entered. When the first row is a credit, the credits themselves pay part, so the
    // decision falls to the next test.
    if (faltando && Fmt(dif) == Fmt(r.Total()) && !r.Contas.first().Credito)
        return TAviso{QStringLiteral("Informe o valor pago!"), QStringLiteral("ed1CodFinal")};
    // A shortfall is allowed only with a split, which must match it to the cent further down: a
    // total of 300.00 with 250.00 tendered needs a split of exactly 50.00.
    if (faltando && Zero(r.Desdobramento)) return TAviso{QStringLiteral("Valor recebido a menor!"), QStringLiteral("ed1CodFinal")};
    if (sobrando) return TAviso{QStringLiteral("Valor recebido a maior!"), QStringLiteral("ed8CodFinal")};
    const bool temTroco = r.Troco && !Zero(r.Troco->Valor);
    if (!Zero(r.Credito) && !Zero(r.Desdobramento))
        return TAviso{QStringLiteral("Não é possível lançar crédito e desdobramento no mesmo lançamento!"), QStringLiteral("edtCredito")};
    if (!Zero(r.Desdobramento) && temTroco)
        return TAviso{QStringLiteral("Não é possível lançar troco e desdobramento no mesmo lançamento!"), QStringLiteral("edtDesdobramento")};
    if (!Zero(r.Desdobramento) && Fmt(r.Desdobramento) != Fmt(dif))
        return TAviso{QStringLiteral("Valor do desdobramento não confere!"), QStringLiteral("edtDesdobramento")};
    // Customer credit is change that is kept instead of handed over, so the whole change must
    // become credit. The confirm function depends on this when it reads r.Troco in the credit
    // step.
    if (!Zero(r.Credito) && (!temTroco || Fmt(r.Credito) != Fmt(r.Troco->Valor)))
        return TAviso{QStringLiteral("Crédito diferente do valor do troco!"), QStringLiteral("edtCredito")};
    // The split is written from Contas.last(), and the pool's shortfall also lands on that row, so
    // the last row must be the one flagged for it.
    if (!Zero(r.Desdobramento) && !r.Contas.last().Desdobrar)
        return TAviso{QStringLiteral("Valor do desdobramento não confere!"), QStringLiteral("edtDesdobramento")};
    return std::nullopt;
}

namespace {

struct TFormaPool {
    int CodFinal = 0;
    QString FinalCred;
};

// The first payment form marked as the customer-credit form.
int FinalizadoraCredito(QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select First 1 CodFinal From Finalizadoras Where FinalCred = 'S' Order by CodFinal"), {}, db);
    // Without a credit form the credits cannot enter the pool, so the operation stops here.
    if (!v.isValid()) throw EOrvalis(QStringLiteral("Nenhuma finalizadora de crédito de cliente cadastrada!"));
    return v.toInt();
}

// The tender pool: credit forms first, then the others in page order; the credits in use added
// to the credit form twice (once for the credit rows spread like instalments, once for the part of
// the instalments the credit pays).
QVector<TFontePool> MontaPool(const QVector<TTender>& tenders, qint64 creditos, QSqlDatabase db) {
    QVector<TFontePool> frente, resto;
    QVector<QString> credFrente;
    for (const auto& t : tenders) {
        if (ParaUnidades(t.Valor) == 0) continue;
        const QString cred = ValorSQL(QStringLiteral("Select Coalesce(FinalCred, 'X') From Finalizadoras Where CodFinal = ?"), {t.CodFinal}, db)
                                 .toString()
                                 .trimmed();
        // Anything but an explicit "N" goes to the front: a null FinalCred is read as "X", and a
        // form that is not found is given "X" too. Prepending reverses the order among these
        // forms. credFrente mirrors frente index by index, so both must be changed together.
        if (cred != QLatin1String("N")) {
            frente.prepend({t.CodFinal, ParaUnidades(t.Valor)});
            credFrente.prepend(cred.isEmpty() ? QStringLiteral("X") : cred);
        } else {
            resto.append({t.CodFinal, ParaUnidades(t.Valor)});
        }
    }
    // A credit of 30.00, an instalment of 100.00 and 70.00 in cash make a pool of 60.00 credit and
    // 70.00 cash. The credit row takes 30.00, then the instalment takes the other 30.00 and the
    // 70.00. Adding the credit once would leave the pool 30.00 short.
    if (creditos > 0) {
        const int i = credFrente.indexOf(QStringLiteral("S"));
        if (i >= 0) {
            frente[i].Valor += 2 * creditos;
        } else {
            frente.prepend({FinalizadoraCredito(db), 2 * creditos});
        }
    }
    return frente + resto;
}

// Settles a receivable row conditionally on it being still open; a group's members take the row's
// shares over their own values, the last one what rounding left.
void BaixaLinhaReceber(TEscritaCaixa& e, const TContaMultipla& c, double pago, double descTR, double acrescTR, int codContaPC, int codTR) {
    QSqlDatabase db = e.db();
    // The account is written on the document header only when it differs; Is Distinct From also
    // matches a header whose account is still null. Credits leave the header alone.
    if (!c.Credito)
        ExecutaSQL(QStringLiteral("Update CtReceb Set CodConta = ? Where CodCli = ? And Documento = ? And CodConta Is Distinct From ?"),
                   {codContaPC, c.Codigo, c.Documento, codContaPC}, db);
    // The values follow the placeholders by position. The seen values go at the end because their
    // condition is the last piece of the statement.
    QVariantList params{Arredonda(pago, 2), e.Data(), descTR, acrescTR, c.Codigo, c.Documento, c.NPrest};
    if (c.Visto) params += financeiro::ParametrosVistos(*c.Visto);
    QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItRec Set ValPagto = ?, DataPagto = ?, DescTR = ?, AcrescTR = ? "
                                            "Where CodCli = ? And Documento = ? And NPrest = ? And DataPagto Is Null "
                                            "And Coalesce(Inativa, 'N') <> 'S' And ") +
                                 financeiro::kSemGrupoBaixa + (c.Visto ? QStringLiteral(" And ") + financeiro::kValoresVistos : QString()),
                             params, db);
    // The open-row test is part of the update itself, so two tills cannot both settle the same
    // instalment. Any count other than one means the row is no longer the open one that was
    // listed: paid, inactive, grouped or with other amounts.
    if (u.numRowsAffected() != 1)
        financeiro::RecusaBaixa(true, c.Codigo, c.Documento, c.NPrest, JaLancado(true, c.Codigo, c.Documento, c.NPrest, codTR, db), c.Visto, db);
    // Only a group row goes on from here. Its members are the customer's open rows whose DocGrupo
    // holds the group's document number.
    if (c.DocGrupo != financeiro::kDocGrupo) return;
    struct TMembro {
        QString Documento;
        int NPrest;
        qint64 Valor;
    };
    QVector<TMembro> membros;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Documento, NPrest, ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0) "
                                            "From CtItRec Where CodCli = ? And DocGrupo = ? And DataPagto Is Null Order by Documento, NPrest"),
                             {c.Codigo, c.Documento}, db);
    // The members are read completely before any is updated, because the updates set DataPagto,
    // which the query filters on, and because the shares need the full base first.
    qint64 base = 0;
    while (q.next()) {
        membros.append({q.value(0).toString().trimmed(), q.value(1).toInt(), ParaUnidades(q.value(2).toDouble())});
        base += membros.last().Valor;
    }
    qint64 restoD = std::llround(descTR * 100), restoA = std::llround(acrescTR * 100);
    const qint64 totD = restoD, totA = restoA;
    for (int i = 0; i < membros.size(); ++i) {
        const auto& m = membros[i];
        qint64 d = restoD, a = restoA;
        // A group discount of 1.00 over three members of 30.00 gives 33, 33 and 34 cents. If the
        // members' values sum to zero, the earlier ones get 0 and the last takes everything.
        if (i < membros.size() - 1) {
            d = base ? std::llround(static_cast<long double>(totD) * m.Valor / base) : 0;
            a = base ? std::llround(static_cast<long double>(totA) * m.Valor / base) : 0;
        }
        restoD -= d;
        restoA -= a;
        ExecutaSQL(QStringLiteral("Update CtItRec Set DescTR = ?, AcrescTR = ?, ValPagto = ?, DataPagto = ? "
                                  "Where CodCli = ? And Documento = ? And NPrest = ? And DataPagto Is Null"),
                   {d / 100.0, a / 100.0, Arredonda(DeUnidades(m.Valor) - d / 100.0 + a / 100.0, 2), e.Data(), c.Codigo, m.Documento, m.NPrest},
                   db);
    }
}

// The cashier discount and surcharge of each sales order received: the sums over its instalments,
// so an order of several instalments in one receipt keeps all of them.
void GravaDescAcrescPedidos(const QVector<TContaMultipla>& contas, QSqlDatabase db) {
    QSet<QPair<int, QString>> feitos;
    for (const auto& c : contas) {
        // The document number is used as CodPed below, so only numeric documents of at most nine
        // digits are considered; that length fits a 32-bit integer. Credits are skipped.
        if (c.Credito || !financeiro::DocumentoNumerico(c.Documento) || c.Documento.size() > 9) continue;
        // Several instalments of one order share the same document, and the query already sums
        // them all, so each customer and document pair is handled once.
        if (feitos.contains({c.Codigo, c.Documento})) continue;
        feitos.insert({c.Codigo, c.Documento});
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select Sum(Coalesce(DescTR, 0)), Sum(Coalesce(AcrescTR, 0)) From CtItRec "
                                                "Where CodCli = ? And Documento = ?"),
                                 {c.Codigo, c.Documento}, db);
        if (!q.next()) continue;
        const double d = q.value(0).toDouble(), a = q.value(1).toDouble();
        // The update touches the order only when a sum differs, with nulls compared as values, so
        // unchanged orders are not rewritten.
        ExecutaSQL(QStringLiteral("Update Pedidos Set VlrDescTR = ?, VlrAcrescTR = ? Where CodPed = ? And CodCli = ? "
                                  "And (VlrDescTR Is Distinct From ? Or VlrAcrescTR Is Distinct From ?)"),
                   {d, a, c.Documento.toLongLong(), c.Codigo, d, a}, db);
    }
}

}  // namespace

TResultadoMultiplo ConfirmaRecebimentoMultiplo(const TRecebimentoMultiplo& r, QSqlDatabase db) {
    TResultadoMultiplo res;
    EscreveNoCaixa(db, r.CodTR, [&](TEscritaCaixa& e) {
        // The result is cleared at the start of the callback, so entry numbers from an earlier run
        // would not pile up if it were executed again.
        res = {};
        // Validation runs inside the write, against the data as it is now. A failure throws before
        // anything is inserted.
        if (const auto aviso = ValidaRecebimentoMultiplo(r, db)) throw EOrvalis(aviso->Mensagem);
        qint64 creditos = 0;
        for (const auto& c : r.Contas)
            if (c.Credito) creditos += ParaUnidades(c.ValPrest);
        const QVector<TFontePool> pool = MontaPool(r.Tenders, creditos, db);
        const TRateio rateio = RateiaDescontoAcrescimo(r.Contas, r.Desconto, r.Acrescimo, r.JurosCalculado, r.JurosMensal, r.Hoje);

        QVector<qint64> valores;
        for (int k = 0; k < r.Contas.size(); ++k) {
            const auto& c = r.Contas[k];
            // The amount each row must draw from the pool. A credit draws its full value; an
            // instalment of 100.00 with a 3.33 discount share draws 96.67, that is 966700 units.
            valores << ParaUnidades(c.Credito ? c.ValPrest : Arredonda(c.ValPrest - rateio.Desconto[k] + rateio.Acrescimo[k], 2));
        }
        const auto partes = EspalhaPool(pool, valores, true);
        const double dif = r.Diferenca();
        // The amount left unpaid. Validation has already matched it to the split at cent
        // precision, and it is taken off the split row below.
        const double falta = dif > 0 && !Zero(dif) ? dif : 0;

        // Only the first entry number is requested; the rows after it count up from there. The
        // credit entry further down requests its own number once these are all inserted.
        int n = e.NovoLancamento();
        for (int k = 0; k < r.Contas.size(); ++k, ++n) {
            const auto& c = r.Contas[k];
            TItemLancamento l;
            l.Tipo = c.Credito ? tlPagamento : tlRecebimento;
            l.CodCli = c.Codigo;
            l.Documento = c.Documento.trimmed();
            l.NPrest = c.NPrest;
            l.Desconto = rateio.Desconto[k];
            l.Acrescimo = rateio.Acrescimo[k];
            l.Historico = c.Historico;
            l.CodContaUC = r.CodContaUC;
            l.CodContaPC = c.Credito ? -2 : *r.CodContaPC;
            e.InsereLancamento(n, l);
            // A credit row records its parts as negative payments and an instalment as positive
            // receipts. The doubled credit in the pool therefore cancels out: -30.00 on the credit
            // row and +30.00 on the instalment it helps to pay.
            for (const auto& p : partes[k])
                e.InsereFinal(n, {p.CodFinal, c.Credito ? QStringLiteral("P") : QStringLiteral("R"), c.Credito ? -DeUnidades(p.Valor) : DeUnidades(p.Valor)});
            const double valor = DeUnidades(valores[k]);
            // A credit is settled at its negative value. A split row is paid only up to what came
            // in: with 100.00 due and 50.00 missing, ValPagto is 50.00 and the rest goes to the
            // new instalment.
            const double pago = c.Credito ? -c.ValPrest : (c.Desdobrar ? valor - falta : valor);
            BaixaLinhaReceber(e, c, pago, rateio.Desconto[k], rateio.Acrescimo[k], *r.CodContaPC, r.CodTR);
            res.CodLancs << n;
        }
        const int ultimo = res.CodLancs.last();
        const auto& ultima = r.Contas.last();
        // The last row took the whole remaining pool, so the change is booked against that same
        // entry: 100.00 received and -5.00 change net to the 95.00 due.
        if (r.Troco && !Zero(r.Troco->Valor)) e.InsereFinal(ultimo, {r.Troco->CodFinal, QStringLiteral("T"), -r.Troco->Valor});

        // Runs after the loop, when the original instalment is already settled at its partial
        // amount. The unpaid rest becomes a new instalment of the same document, and its number is
        // returned to the caller.
        if (!Zero(r.Desdobramento)) {
            TDesdobro d;
            d.Tipo = QStringLiteral("CR");
            d.Codigo = ultima.Codigo;
            d.Documento = ultima.Documento.trimmed();
            d.NPrestOrigem = ultima.NPrest;
            d.Resto = r.Desdobramento;
            d.Vencimento = r.VencimentoDesdobro;
            d.Acrescimo = r.AcrescimoDesdobro;
            d.CodTR = r.CodTR;
            d.CodLanc = ultimo;
            res.NPrestDesdobro = DesdobraParcela(d, db);
        }

        if (!r.Cheques.isEmpty()) {
            QVector<TVinculoCheque> vinculos;
            // Cheques are linked to the instalments they pay; credit rows are left out.
            for (const auto& c : r.Contas)
                if (!c.Credito) vinculos.append({c.Codigo, c.Documento.trimmed(), c.NPrest});
            res.ItensCheque = GravaChequesRecebimento(r.Cheques, r.CodTR, res.CodLancs.first(), vinculos, db);
        }
        cartoes::GravaCartoesTerminal(e, ultimo, res.CodLancs.first(), ultimo, TotalCartao(r.Tenders, db), r.CodContaUC, r.Cartoes);

        // Validation required change equal to the credit, which is why r.Troco is read here
        // without a test. The change went out of the last entry as a negative part and comes back
        // as a receipt on the credit's entry, so the two cancel.
        if (!Zero(r.Credito)) {
            // The change kept as credit, linked to the last entry both ways: deleting the receipt
            // removes the credit, and the credit's own deletion finds the receipt.
            const int c = e.NovoLancamento();
            res.CodLancCredito = c;
            const QString docOrigem = ultima.Documento.trimmed();
            ExecutaSQL(QStringLiteral("Insert into TRDesdobCred (CodTR, CodLanc, NPrest, CodLancCredGerado) values (?, ?, 1, ?)"),
                       {r.CodTR, ultimo, c}, db);
            const QString doc = financeiro::ProximoDocCredito(ultima.Codigo, db);
            res.DocCredito = doc;
            TItemLancamento lc;
            lc.Tipo = tlRecebimento;
            lc.CodCli = ultima.Codigo;
            lc.Documento = doc;
            lc.NPrest = 1;
            lc.CodContaUC = r.CodContaUC;
            lc.CodContaPC = -1;
            // A history typed by the user wins and is cut to 60 characters; a blank one is
            // replaced by a generated text that names the source document and receipt.
            lc.Historico = r.HistoricoCredito.trimmed().isEmpty() ? HistoricoCreditoTroco(docOrigem, r.CodTR, r.Credito, r.Troco->Valor)
                                                                  : r.HistoricoCredito.trimmed().left(60);
            e.InsereLancamento(c, lc);
            e.InsereFinal(c, {r.Troco->CodFinal, QStringLiteral("R"), r.Credito});
            ExecutaSQL(QStringLiteral("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, Observacao) values (?, ?, ?, ?, ?)"),
                       {ultima.Codigo, doc, e.Data(), -r.Credito, lc.Historico.left(60)}, db);
            // The credit is stored as an instalment with a negative value and no payment date.
            // That leaves it open, so ListaContasReceber can offer it later and its Especie makes
            // Credito() true.
            ExecutaSQL(QStringLiteral("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Acrescimo, Desconto, ValPagto, "
                                      "Inativa, Especie) values (?, ?, 1, ?, Current_Date, 0, 0, 0, 'N', ?)"),
                       {ultima.Codigo, doc, -r.Credito, financeiro::kEspecieCredito}, db);
            ExecutaSQL(QStringLiteral("Insert into TRDesdobCred (CodTR, CodLanc, NPrest, CodLancOrigemCred) values (?, ?, 1, ?)"),
                       {r.CodTR, c, ultimo}, db);
        }
        // Must come after all rows are settled, because it sums the DescTR and AcrescTR values
        // that BaixaLinhaReceber has just written.
        GravaDescAcrescPedidos(r.Contas, db);
    });
    return res;
}

// ---- Multiple payment -----------------------------------------------------------------------------

double TPagamentoMultiplo::Total() const {
    // Unlike a receipt, a payment has no document-wide discount or surcharge; each row's ValPrest
    // already includes its own.
    qint64 t = 0;
    for (const auto& c : Contas) t += c.Credito ? -ParaUnidades(c.ValPrest) : ParaUnidades(c.ValPrest);
    return Arredonda(DeUnidades(t), 2);
}

double TPagamentoMultiplo::Diferenca() const {
    // Payments have no change, so the tenders have to meet the total by themselves.
    qint64 d = ParaUnidades(Total());
    for (const auto& t : Tenders) d -= ParaUnidades(t.Valor);
    return Arredonda(DeUnidades(d), 2);
}

// Follows the same pattern as the receipt check, but without split, change or kept credit, so the
// amount paid must equal the total at cent precision.
std::optional<TAviso> ValidaPagamentoMultiplo(const TPagamentoMultiplo& p, QSqlDatabase db) {
    if (p.Contas.isEmpty()) return TAviso{QStringLiteral("Selecione as contas para pagamento!"), QStringLiteral("btnMultiPagto")};
    for (const auto& t : p.Tenders)
        if (Invalido(t.Valor)) return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("mseVFP1")};
    if (!p.CodContaUC || !ValorSQL(QStringLiteral("Select 1 From Contas Where CodConta = ?"), {*p.CodContaUC}, db).isValid())
        return TAviso{QStringLiteral("Informe a unidade de custo!"), QStringLiteral("edtCodUcCP")};
    if (!p.CodContaPC || !ValorSQL(QStringLiteral("Select 1 From PlanoCtContas Where CodConta = ?"), {*p.CodContaPC}, db).isValid())
        return TAviso{QStringLiteral("Informe a conta!"), QStringLiteral("edtCodContaCP")};
    for (const auto& t : p.Tenders) {
        const auto f = LeFinalizadora(t.CodFinal, db);
        if (!f || (!f->Ativa && !f->Cartao)) return TAviso{QStringLiteral("Finalizadora não encontrada!"), QStringLiteral("mseCF1")};
    }
    const double dif = p.Diferenca();
    // Nothing paid at all gets its own message; a partial payment falls through to the next line.
    // Both are refused.
    if (dif > 0 && !Zero(dif) && Fmt(dif) == Fmt(p.Total())) return TAviso{QStringLiteral("Informe o valor pago!"), QStringLiteral("mseCF1")};
    if (dif > 0 && !Zero(dif)) return TAviso{QStringLiteral("Valor pago a menor!"), QStringLiteral("mseCF1")};
    if (dif < 0 && !Zero(dif)) return TAviso{QStringLiteral("Valor recebido a maior!"), QStringLiteral("mseCF1")};
    return std::nullopt;
}

QVector<int> ConfirmaPagamentoMultiplo(const TPagamentoMultiplo& p, QSqlDatabase db) {
    QVector<int> res;
    EscreveNoCaixa(db, p.CodTR, [&](TEscritaCaixa& e) {
        res.clear();
        if (const auto aviso = ValidaPagamentoMultiplo(p, db)) throw EOrvalis(aviso->Mensagem);
        QVector<TFontePool> pool;
        for (const auto& t : p.Tenders)
            if (ParaUnidades(t.Valor) != 0) pool.append({t.CodFinal, ParaUnidades(t.Valor)});
        qint64 creditos = 0;
        for (const auto& c : p.Contas)
            if (c.Credito) creditos += ParaUnidades(std::fabs(c.ValPrest));
        // The credits enter twice for the same reason as in MontaPool: once for the credit rows
        // and once for the part of the instalments they pay. They are put in front because the
        // credit rows come first in Contas.
        if (creditos > 0) pool.prepend({FinalizadoraCredito(db), 2 * creditos});
        QVector<qint64> valores;
        for (const auto& c : p.Contas) valores << ParaUnidades(Arredonda(c.ValPrest, 2));
        // Here the last row takes only its own value. The tenders were checked against the total,
        // so no change or shortfall has to be absorbed: a credit of 30.00, a bill of 100.00 and a
        // tender of 70.00 give a pool of 130.00 for rows worth 130.00.
        const auto partes = EspalhaPool(pool, valores, false);

        int n = e.NovoLancamento();
        for (int k = 0; k < p.Contas.size(); ++k, ++n) {
            const auto& c = p.Contas[k];
            TItemLancamento l;
            l.Tipo = tlPagamento;
            l.CodFor = c.Codigo;
            l.Documento = c.Documento.trimmed();
            l.NPrest = c.NPrest;
            l.Historico = c.Historico.toUpper();
            l.CodContaUC = p.CodContaUC;
            l.CodContaPC = p.CodContaPC;
            l.Competencia = c.Competencia;
            e.InsereLancamento(n, l);
            for (const auto& parte : partes[k]) e.InsereFinal(n, {parte.CodFinal, QStringLiteral("P"), -DeUnidades(parte.Valor)});
            ExecutaSQL(QStringLiteral("Update CtPagar Set CodConta = ? Where CodFor = ? And Documento = ? And CodConta Is Distinct From ?"),
                       {*p.CodContaPC, c.Codigo, l.Documento, *p.CodContaPC}, db);
            // A supplier credit is settled at its own (negative) value, as a customer credit is.
            const double pago = c.Credito ? -std::fabs(c.ValPrest) : Arredonda(c.ValPrest, 2);
            QVariantList params{pago, e.Data(), c.Codigo, l.Documento, c.NPrest};
            // The extra condition is appended to the end of the statement, so its values must also
            // be the last parameters.
            if (c.Visto) params += financeiro::ParametrosVistos(*c.Visto);
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItPag Set ValPagto = ?, DataPagto = ? "
                                                    "Where CodFor = ? And Documento = ? And NPrest = ? And DataPagto Is Null And ") +
                                         financeiro::kSemGrupoBaixa + (c.Visto ? QStringLiteral(" And ") + financeiro::kValoresVistos : QString()),
                                     params, db);
            // As with receipts, exactly one row must have been updated. Otherwise the bill was
            // paid, grouped or changed after it was listed, and the refusal is given the other
            // document that settled it, if there is one.
            if (u.numRowsAffected() != 1)
                financeiro::RecusaBaixa(false, c.Codigo, l.Documento, c.NPrest, JaLancado(false, c.Codigo, l.Documento, c.NPrest, p.CodTR, db), c.Visto,
                                        db);
            res << n;
        }
    });
    return res;
}

}  // namespace orv::caixa
