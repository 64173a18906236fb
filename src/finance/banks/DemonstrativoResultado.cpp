/*
 * Computes a month's income statement from orders, ledger, purchases, stock and open instalments,
 * and keeps it in the table DRE as label and formatted text. The labels and order of ItensDRE tie
 * everything together: calculation fills the values in that order, saving uses the labels as keys,
 * and reading and the comparison look them up again. Stored amounts exist only as text, so
 * whatever needs a number after a reload parses it back with NumeroDe. GeraDRE calculates and then
 * replaces the month, LeDRE returns the stored month with its notes rebuilt, and the expense lists
 * share one ledger filter with the totals.
 */
#include "finance/banks/DemonstrativoResultado.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/ModeloRelatorio.h"
#include "foundation/PaginaRD.h"
#include "partners/RegistroParceiro.h"
#include "foundation/ValoresRelatorio.h"

#include <QHash>
#include <cmath>

namespace orv::dre {

using relatorios::TSoma4;

namespace {

// Longest value text kept per line. "1234567,89 (123,45%)" is exactly 20 characters; one more
// digit loses the closing parenthesis, which does not disturb NumeroDe because it stops at " (".
constexpr int kTamanhoValor = 20;

QString Dinheiro(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
QString Dias(double v) { return FormataFloat(QStringLiteral("#0"), v); }
QString Perc(double v) { return Dinheiro(v) + QLatin1Char('%'); }

// A ratio whose divisor is 0 is shown as 0: the month still has a statement.
double Razao(double num, double den) { return den == 0 ? 0.0 : num / den; }

// Runs a query whose first column is a single total. Sum over no rows gives null, which counts as
// 0 here, so a month without movement still yields a figure.
double Soma4(const QString& sql, const QVariantList& v, QSqlDatabase db) {
    TLeituraSQL l(sql, v, db);
    return l.Proxima() && !l.Nulo(0) ? TSoma4::De(l.Real(0)).Valor() : 0.0;
}

// Brings intermediate results to the same precision as the query totals, so that the comparisons
// with 0 in CalculaDRE and NotasDRE do not trip over floating-point residue.
double Arred4(double v) { return TSoma4::De(v).Valor(); }

// The number before " (" of "1234,56 (12,00%)", or the whole text; 0 when it is not a number.
double NumeroDe(const QString& texto) {
    QString t = texto;
    const int p = t.indexOf(QStringLiteral(" ("));
    if (p >= 0) t = t.left(p);
    t.remove(QLatin1Char('%'));
    // Unreadable text and a true zero give the same result; callers cannot tell them apart.
    double v = 0;
    return TentaLerValor(t.trimmed(), v) ? v : 0.0;
}

// The three notes are constants because CalculaDRE and NotasDRE both issue them: a statement just
// calculated and the same one reloaded must carry the same wording.
const QString kNotaCMV = QStringLiteral("CMV igual a zero: lucro bruto (%) e prazos médios de compras e estoque mostrados como 0.");
const QString kNotaReceita = QStringLiteral("Receita igual a zero: percentuais sobre a receita e prazo médio de vendas mostrados como 0.");
const QString kNotaMargem =
    QStringLiteral("Lucro bruto menos despesas variáveis e impostos igual a zero: ponto de equilíbrio mostrado como 0.");

// The expense rule: outflows of the sheet's accounts, by competence when there is one, else by date.
const QString kFiltroDespesa = QStringLiteral(
    "From LancUC l Join PlanoCtContas p On p.CodConta = l.CodConta "
    "Where l.Valor < 0 And p.GrupoDRE = ? And "
    "((l.Competencia = ?) Or "
    " ((l.Competencia Is Null Or (Char_Length(l.Competencia) < 2 And l.Competencia <> '/')) And l.Data Between ? And ?)) ");

// The order follows the placeholders of kFiltroDespesa. A query that adds conditions after the
// filter must append its values after these four.
QVariantList ValoresDespesa(const TPeriodo& p, int grupo) { return {grupo, p.Texto(), p.Inicio(), p.Fim()}; }

}  // namespace

// Zero-padded, as in "03/2024". The expense filter compares this text for equality with the
// ledger's competence, so a change of format would also change which expenses are found.
QString TPeriodo::Texto() const {
    return QStringLiteral("%1/%2").arg(Mes, 2, 10, QLatin1Char('0')).arg(Ano, 4, 10, QLatin1Char('0'));
}

// Lets the date parser do the checking by completing the text to the first of the month: "03/2024"
// becomes "01/03/2024" and gives month 3, year 2024, while "13/2024" is no date and returns none.
std::optional<TPeriodo> PeriodoDRE(const QString& texto) {
    const QDate d = QDate::fromString(QStringLiteral("01/") + texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return TPeriodo{d.month(), d.year()};
}

// Both the order and the spelling are relied on. CalculaDRE lists its values in this order,
// NotasDRE and ComparativoDRE pick items by position, and the labels are the keys stored in DRE.
// Renaming or adding an item makes the months already stored incomplete, so LeDRE refuses them
// until they are generated again.
const QStringList& ItensDRE() {
    static const QStringList l = {
        QStringLiteral("RECEITA"),
        QStringLiteral("CMV"),
        QStringLiteral("LUCRO BRUTO"),
        QStringLiteral("DESPESAS FIXAS"),
        QStringLiteral("DESPESAS VARIÁVEIS"),
        QStringLiteral("IMPOSTOS SOBRE VENDAS"),
        QStringLiteral("RESULTADO LÍQUIDO"),
        QStringLiteral("TAXA DE RETORNO"),
        QStringLiteral("MARGEM DE CONTRIBUIÇÃO"),
        QStringLiteral("PONTO DE EQUILÍBRIO %"),
        QStringLiteral("PONTO DE EQUILÍBRIO $"),
        QStringLiteral("MARGEM DE SEGURANÇA"),
        QStringLiteral("PRAZO MÉDIO COMPRAS"),
        QStringLiteral("PRAZO MÉDIO ESTOQUE"),
        QStringLiteral("PRAZO MÉDIO VENDAS"),
    };
    return l;
}

// The taxes come as typed text because no query supplies them: blank means 0, and text that is not
// a number stops the calculation before the database is read.
TDRE CalculaDRE(const TPeriodo& p, const QString& impostos, QSqlDatabase db) {
    double i = 0;
    if (!impostos.trimmed().isEmpty() && !TentaLerValor(impostos, i)) throw EOrvalis(kMsgImpostosInvalido);
    // An infinite or NaN amount would spread through every result derived from the taxes, so it is
    // refused like unreadable text.
    if (!std::isfinite(i)) throw EOrvalis(kMsgImpostosInvalido);
    i = Arred4(i);
    const QVariantList mes{p.Inicio(), p.Fim()};

    // Needs the alias p for Pedidos and takes the two dates in mes. A null Cancelado counts as not
    // cancelled.
    const QString pedidos = QStringLiteral("p.Data Between ? And ? And Coalesce(p.Cancelado, 'N') <> 'S' ");
    // An inner join: in the item, cost and service queries, an order whose CodFinal has no
    // matching row with GiroAuto 'S' drops out.
    const QString giro = QStringLiteral("Join Finalizadoras f On f.CodFinal = p.CodFinal And f.GiroAuto = 'S' ");
    // The item's and the order's discounts are applied one after the other, not added: 2 units at
    // 50 with 10% and 5% give 100 * 0.90 * 0.95 = 85.50. A missing discount counts as 0.
    const double itens = Soma4(QStringLiteral("Select Sum(i.Qtd * i.PreVenda * (1 - Coalesce(i.Desconto, 0) / 100) * "
                                              "(1 - Coalesce(p.Desconto, 0) / 100)) From PedidosItens i "
                                              "Join Pedidos p On p.CodPed = i.CodPed ") + giro + QStringLiteral("Where ") + pedidos,
                               mes, db);
    // Cost of the same items, without discounts, since those lower the revenue and not what the
    // goods cost.
    const double c = Soma4(QStringLiteral("Select Sum(i.Qtd * Coalesce(i.PreCus, 0)) From PedidosItens i "
                                          "Join Pedidos p On p.CodPed = i.CodPed ") + giro + QStringLiteral("Where ") + pedidos,
                           mes, db);
    const double servicos = Soma4(QStringLiteral("Select Sum(Coalesce(s.Qtd, 0) * Coalesce(s.Valor, 0) * (1 - Coalesce(s.Desconto, 0) / 100) * "
                                                 "(1 - Coalesce(p.Desconto, 0) / 100)) From PedidosServicos s "
                                                 "Join Pedidos p On p.CodPed = s.CodPed ") + giro + QStringLiteral("Where ") + pedidos,
                                  mes, db);
    const double ajustes = Soma4(QStringLiteral("Select Sum(Coalesce(p.VlrAcrescTR, 0) + Coalesce(p.ValFrete, 0) + Coalesce(p.ValDespAce, 0) "
                                                "- Coalesce(p.VlrDescFin, 0) - Coalesce(p.VlrDescAgrup, 0) - Coalesce(p.VlrDescTR, 0)) "
                                                "From Pedidos p Where ") + pedidos,
                                 mes, db);
    // Worked example for the chain below: revenue 10000 and cost 6000 give a gross profit of 4000.
    // With fixed expenses 1500, variable 500 and taxes 500, the variable part is 1000, the net
    // result 1500, the contribution 3000 and the break-even 1500 / 3000 = 50%.
    const double r = Arred4(itens + servicos + ajustes);
    const double lb = Arred4(r - c);
    // Groups 2 and 3 of GrupoDRE are the fixed and the variable expenses. The filter takes only
    // negative entries, so Abs turns the outflows into positive amounts that are subtracted later.
    const double df = Soma4(QStringLiteral("Select Sum(Abs(l.Valor)) ") + kFiltroDespesa, ValoresDespesa(p, 2), db);
    const double dv = Soma4(QStringLiteral("Select Sum(Abs(l.Valor)) ") + kFiltroDespesa, ValoresDespesa(p, 3), db);
    const double variaveis = Arred4(dv + i);
    const double rl = Arred4(lb - variaveis - df);
    const double contribuicao = Arred4(lb - variaveis);
    const double pe = Arred4(Razao(df, contribuicao) * 100);

    const double compras = Soma4(QStringLiteral("Select Sum(r.QtdEnt * r.PreCusAtu) From ResumoEntrada r "
                                                "Join NF n On n.CodFor = r.CodFor And n.NumNF = r.NumNF "
                                                "Where n.DtEntrada Between ? And ?"),
                                 mes, db);
    // Stock and open instalments have no period: they are read as they stand when the statement is
    // generated, so generating an old month again can change its average terms. Products with zero
    // or negative stock are left out.
    const double estoque = Soma4(QStringLiteral("Select Sum(Estoque * PreCus) From Produtos Where CodPro > 0 And Estoque > 0"), {}, db);
    const double receber = Soma4(QStringLiteral("Select Sum(ValPrest) From CtItRec Where ValPrest > 0 And DataPagto Is Null "
                                                "And (DocGrupo Is Null Or DocGrupo = 'GRUPO')"),
                                 {}, db);

    // Must stay in the order of ItensDRE, one value per label. With the example figures the gross
    // profit reads "4000,00 (66,67%)", a markup on cost (10000 / 6000 - 1), whereas the net
    // result's 15% is taken on revenue. The break-even amount is 10000 * 50 / 100 = 5000 and the
    // margin of safety 50%. The terms scale a ratio to 30 days: purchases of 3000 against a cost
    // of 6000 give 15.
    const QStringList valores = {
        Dinheiro(r),
        Dinheiro(c),
        Dinheiro(lb) + QStringLiteral(" (") + Dinheiro(c == 0 ? 0.0 : (r / c - 1) * 100) + QStringLiteral("%)"),
        Dinheiro(df),
        Dinheiro(dv),
        Dinheiro(i),
        Dinheiro(rl) + QStringLiteral(" (") + Dinheiro(Razao(rl, r) * 100) + QStringLiteral("%)"),
        Perc(Razao(rl, r) * 100),
        Perc(Razao(contribuicao, r) * 100),
        Perc(pe),
        Dinheiro(r * pe / 100),
        Perc(100 - pe),
        Dias(Razao(compras, c) * 30),
        Dias(Razao(estoque, c) * 30),
        Dias(Razao(receber, r) * 30),
    };
    TDRE d;
    // Cut here as well as in GravaDRE, so the lines handed back to the caller are the ones that
    // are stored.
    for (int n = 0; n < ItensDRE().size(); ++n) d.Linhas.append({ItensDRE().at(n), valores.at(n).left(kTamanhoValor)});
    if (c == 0) d.Notas << kNotaCMV;
    if (r == 0) d.Notas << kNotaReceita;
    if (contribuicao == 0) d.Notas << kNotaMargem;
    return d;
}

// Rebuilds the notes from the lines alone, since the table keeps only labels and values. It works
// on the two decimals of the text, and a label absent from the list counts as 0.
QStringList NotasDRE(const QList<TLinhaDRE>& linhas) {
    QHash<QString, double> v;
    for (const TLinhaDRE& l : linhas) v.insert(l.Item, NumeroDe(l.Valor));
    QStringList n;
    if (v.value(ItensDRE().at(1)) == 0) n << kNotaCMV;
    if (v.value(ItensDRE().at(0)) == 0) n << kNotaReceita;
    // Items 2, 4 and 5 are gross profit, variable expenses and taxes; their difference is the
    // contribution margin that CalculaDRE divides by.
    if (Arred4(v.value(ItensDRE().at(2)) - v.value(ItensDRE().at(4)) - v.value(ItensDRE().at(5))) == 0) n << kNotaMargem;
    return n;
}

// Replaces the whole month: old lines are deleted and new ones inserted in one transaction,
// confirmed only after the last insert. An empty list would leave the month without a statement.
void GravaDRE(const TPeriodo& p, const QList<TLinhaDRE>& linhas, QSqlDatabase db) {
    try {
        TTransacao t(db);
        ExecutaSQL(QStringLiteral("Delete From DRE Where MesAno = ?"), {p.MesAno()}, db);
        for (const TLinhaDRE& l : linhas)
            ExecutaSQL(QStringLiteral("Insert Into DRE (MesAno, ItemDRE, Valor) Values (?, ?, ?)"),
                       {p.MesAno(), l.Item, l.Valor.left(kTamanhoValor)}, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao gravar o DRE: ")));
    }
}

// The calculation comes first, so invalid taxes or a failing query throw before the stored month
// is touched.
TDRE GeraDRE(const TPeriodo& p, const QString& impostos, QSqlDatabase db) {
    TDRE d = CalculaDRE(p, impostos, db);
    GravaDRE(p, d.Linhas, db);
    return d;
}

namespace {
// Labels are trimmed so that they match those of ItensDRE exactly. If a label were stored twice,
// the last one read would win.
QHash<QString, QString> LinhasGravadas(int mesAno, QSqlDatabase db) {
    QHash<QString, QString> m;
    TLeituraSQL l(QStringLiteral("Select ItemDRE, Valor From DRE Where MesAno = ? Order By ItemDRE"), {mesAno}, db);
    while (l.Proxima()) m.insert(l.Texto(0).trimmed(), l.Texto(1).trimmed());
    return m;
}
// Only missing labels matter; extra ones stored for the month are ignored.
bool Completo(const QHash<QString, QString>& m) {
    for (const QString& i : ItensDRE())
        if (!m.contains(i)) return false;
    return true;
}
}  // namespace

// Tells three cases apart: no rows returns an empty statement, meaning none is stored; some labels
// missing throws; a full set comes back in the order of ItensDRE, whatever order the table gave.
TDRE LeDRE(const TPeriodo& p, QSqlDatabase db) {
    const auto m = LinhasGravadas(p.MesAno(), db);
    TDRE d;
    if (m.isEmpty()) return d;
    if (!Completo(m)) throw EOrvalis(kMsgIncompleto);
    for (const QString& i : ItensDRE()) d.Linhas.append({i, m.value(i)});
    d.Notas = NotasDRE(d.Linhas);
    return d;
}

// ---- Expenses -------------------------------------------------------------------------------------

QList<TContaDespesa> ContasDespesa(const TPeriodo& p, int grupoDre, QSqlDatabase db) {
    // Uses the same filter as the totals in CalculaDRE, so the accounts listed for group 2 or 3
    // are those that make up the statement's expense line.
    QList<TContaDespesa> r;
    TLeituraSQL l(QStringLiteral("Select p.CodConta, p.DescConta, p.GrupoDRE, Sum(Abs(l.Valor)) ") + kFiltroDespesa +
                      QStringLiteral("Group By p.CodConta, p.DescConta, p.GrupoDRE Order By p.DescConta, p.CodConta"),
                  ValoresDespesa(p, grupoDre), db);
    while (l.Proxima()) r.append({l.Inteiro(0), l.Texto(1).trimmed(), l.Inteiro(2), TSoma4::De(l.Real(3)).Valor()});
    return r;
}

QList<TLancDespesa> LancamentosDespesa(const TPeriodo& p, int grupoDre, int codConta, QSqlDatabase db) {
    QList<TLancDespesa> r;
    QVariantList v = ValoresDespesa(p, grupoDre);
    // Goes last because the account condition follows the shared filter in the SQL text.
    v << codConta;
    TLeituraSQL l(QStringLiteral("Select l.Data, l.CodLanc, p.DescConta, Abs(l.Valor), l.Historico ") + kFiltroDespesa +
                      QStringLiteral("And l.CodConta = ? Order By l.Data, l.CodLanc"),
                  v, db);
    while (l.Proxima()) r.append({l.Data(0), l.Inteiro(1), l.Texto(2).trimmed(), l.Real(3), l.Texto(4)});
    return r;
}

// ---- Printing -------------------------------------------------------------------------------------

namespace {
// Runs before Abre in both reports. Sixty-six lines at six per inch make an 11-inch page, the
// height the page-break limit in ImprimeDespesas counts on.
void Configura(TImpressoraTexto& rdp, const QString& titulo, int colunas, TFonteTamanho fonte) {
    rdp.Config.TitulodoRelatorio = titulo;
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = colunas;
    rdp.Config.TamanhoQteLPP = TLinhasPorPolegada::Seis;
    rdp.Config.FonteTamanhoPadrao = fonte;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.NumerodeCopias = 1;
    rdp.Config.Preview = true;
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
    rdp.Config.CaptionSetup = QStringLiteral("Configuracao de Impressão");
    rdp.Config.Acentuacao = TAcentuacao::Transliterate;
}
}  // namespace

void ImprimeDRE(TImpressoraTexto& rdp, const QString& periodo, const QList<TLinhaDRE>& linhas) {
    Configura(rdp, QStringLiteral("Demonstração do resultado do exercício"), 80, TFonteTamanho::S12cpp);
    rdp.Abre();
    try {
        int linha = 1;
        CabecalhoRD(rdp, QStringLiteral("Demonstração do resultado do exercício - ") + periodo, linha, 1);
        linha = 7;
        for (const TLinhaDRE& l : linhas) {
            const QString valor = l.Valor.contains(QLatin1Char('%'))
                                      ? l.Valor.left(13).rightJustified(13, QLatin1Char(' '))
                                      : FormataAlinhado(QStringLiteral("#########0.00"), NumeroDe(l.Valor));
            rdp.Imprime(linha, 5, CompletaTexto(2, 25, l.Item, QStringLiteral(" ")) + valor);
            ++linha;
        }
        rdp.Fecha();
    } catch (...) {
        // Closes the unfinished job before the error goes on to the caller; Fecha is reached only
        // when every line was printed.
        rdp.Aborta();
        throw;
    }
}

void ImprimeDespesas(TImpressoraTexto& rdp, bool fixas, const QString& periodo, bool analitico,
                     const QList<TContaDespesa>& contas,
                     const std::function<QList<TLancDespesa>(const TContaDespesa&)>& lancamentos) {
    // Read whole before the job opens: a failing read leaves no half-built preview behind.
    QList<QList<TLancDespesa>> detalhes;
    // One list per account, at the same index as in contas. In the summary report the lists are
    // empty and lancamentos is not called, so the loop over entries below does nothing.
    for (const TContaDespesa& c : contas) detalhes.append(analitico ? lancamentos(c) : QList<TLancDespesa>{});

    Configura(rdp, QStringLiteral("Despesas"), 120, TFonteTamanho::S17cpp);
    rdp.Abre();
    try {
        int linha = 1;
        CabecalhoRD(rdp, (fixas ? QStringLiteral("Despesas fixas - ") : QStringLiteral("Despesas variáveis - ")) + periodo, linha, 1);
        linha = 6;
        auto confere = [&] {
            if (linha >= 63) {
                rdp.NovaPagina();
                linha = 2;
            }
        };
        for (int n = 0; n < contas.size(); ++n) {
            const TContaDespesa& c = contas.at(n);
            rdp.Imprime(linha, 2, c.Conta + (fixas ? QStringLiteral(" - Total:") : QStringLiteral(" - Total")) + Dinheiro(c.Valor));
            for (const TLancDespesa& l : detalhes.at(n)) {
                ++linha;
                rdp.Imprime(linha, 5, l.Data.toString(QStringLiteral("dd/MM/yyyy")));
                rdp.Imprime(linha, 17, FormataAlinhado(QStringLiteral("###########0.00"), l.Valor));
                // A line break inside the history would upset the line count. Eighty characters
                // from column 34 end at column 113, within the 120 of the page.
                rdp.Imprime(linha, 34, RemoveQuebras(l.Historico).left(80));
                confere();
            }
            // The detailed report leaves a blank line between accounts; the summary prints them on
            // consecutive lines.
            linha += analitico ? 2 : 1;
            confere();
        }
        rdp.Fecha();
    } catch (...) {
        rdp.Aborta();
        throw;
    }
}

// ---- Comparison -----------------------------------------------------------------------------------

const QStringList& TitulosComparativo() {
    // Titles match the case numbers of CelulaComparativo. The break-even amount comes before its
    // percentage here, the reverse of ItensDRE.
    static const QStringList t = {
        QStringLiteral("Periodo"),     QStringLiteral("Receita"),    QStringLiteral("CMV"),        QStringLiteral("Lucro bruto"),
        QStringLiteral("Desp.fixas"),  QStringLiteral("Desp.variáveis"), QStringLiteral("Impostos"), QStringLiteral("Líquido"),
        QStringLiteral("Tx Ret"),      QStringLiteral("MC"),         QStringLiteral("PEO $"),      QStringLiteral("POE %"),
        QStringLiteral("MS"),          QStringLiteral("PM Compras"), QStringLiteral("PM Estoque"), QStringLiteral("PM Vendas"),
    };
    return t;
}

// Gives the cell in its own type, so an export receives numbers as numbers. A column outside 0 to
// 15 gives an invalid QVariant.
QVariant CelulaComparativo(const TLinhaComparativo& l, int coluna) {
    switch (coluna) {
    case 0: return l.Periodo;
    case 1: return l.Receita;
    case 2: return l.CMV;
    case 3: return l.LucroBruto;
    case 4: return l.DespFixa;
    case 5: return l.DespVar;
    case 6: return l.Impostos;
    case 7: return l.ResultLiq;
    case 8: return l.TaxaRet;
    case 9: return l.MargemContr;
    case 10: return l.PontoEq;
    case 11: return l.PontoEqPerc;
    case 12: return l.MargemSeg;
    case 13: return int(std::lround(l.PrazoCompras));
    case 14: return std::trunc(l.PrazoEstoque);
    case 15: return std::trunc(l.PrazoVendas);
    default: return {};
    }
}

QString TextoComparativo(const TLinhaComparativo& l, int coluna) {
    const QVariant v = CelulaComparativo(l, coluna);
    // Only cells held as double get two decimals; ready-made texts such as "15,00%" and whole
    // numbers pass through unchanged.
    if (v.typeId() == QMetaType::Double) return Dinheiro(v.toDouble());
    return v.toString();
}

// Reads stored statements only and calculates no month anew. Months without a statement are
// skipped silently, incomplete ones with a note, and neither enters the sums. If de is after ate,
// the result is empty.
TComparativo ComparativoDRE(const TPeriodo& de, const TPeriodo& ate, QSqlDatabase db) {
    TComparativo c;
    double sr = 0, sc = 0, sdf = 0, sdv = 0, si = 0, spc = 0, spe = 0, spv = 0;
    int n = 0;
    const QStringList& it = ItensDRE();
    for (TPeriodo p = de; p <= ate; p = p.Seguinte()) {
        const auto m = LinhasGravadas(p.MesAno(), db);
        if (m.isEmpty()) continue;
        if (!Completo(m)) {
            c.Notas << QStringLiteral("DRE de %1 incompleto: não entra no comparativo (gere-o novamente).").arg(p.Texto());
            continue;
        }
        TLinhaComparativo l;
        l.Periodo = p.Texto();
        l.Receita = NumeroDe(m.value(it.at(0)));
        l.CMV = NumeroDe(m.value(it.at(1)));
        l.LucroBruto = m.value(it.at(2)).left(25);
        l.DespFixa = NumeroDe(m.value(it.at(3)));
        l.DespVar = NumeroDe(m.value(it.at(4)));
        l.Impostos = NumeroDe(m.value(it.at(5)));
        l.ResultLiq = m.value(it.at(6)).left(25);
        l.TaxaRet = m.value(it.at(7)).left(6);
        l.MargemContr = m.value(it.at(8)).left(6);
        l.PontoEqPerc = m.value(it.at(9)).left(6);
        l.PontoEq = NumeroDe(m.value(it.at(10)));
        l.MargemSeg = m.value(it.at(11)).left(6);
        l.PrazoCompras = std::trunc(NumeroDe(m.value(it.at(12))));
        l.PrazoEstoque = std::trunc(NumeroDe(m.value(it.at(13))));
        l.PrazoVendas = std::trunc(NumeroDe(m.value(it.at(14))));
        c.Linhas << l;
        sr += l.Receita;
        sc += l.CMV;
        sdf += l.DespFixa;
        sdv += l.DespVar;
        si += l.Impostos;
        spc += l.PrazoCompras;
        spe += l.PrazoEstoque;
        spv += l.PrazoVendas;
        // Counts the months actually summed, not the months in the range; the average terms divide
        // by it.
        ++n;
    }
    // Without any complete month there is no TOTAL row and no division by n; notes on incomplete
    // months are still returned.
    if (n == 0) return c;
    TLinhaComparativo t;
    t.Periodo = QStringLiteral("TOTAL");
    t.Receita = sr;
    t.CMV = sc;
    t.DespFixa = sdf;
    t.DespVar = sdv;
    t.Impostos = si;
    // The total's percentages come from the sums, not from averaging the months. Revenue 1000 on
    // cost 500 and revenue 3000 on cost 2000 are markups of 100% and 50%, but the total is 4000 /
    // 2500 - 1 = 60%.
    const double lb = sr - sc;
    const double contribuicao = lb - sdv - si;
    t.LucroBruto = (Dinheiro(lb) + QStringLiteral(" (") + Dinheiro(sc == 0 ? 0.0 : (sr / sc - 1) * 100) +
                    QStringLiteral("%)")).left(25);
    t.MargemContr = Perc(Razao(contribuicao, sr) * 100).left(6);
    // Continuing with a gross profit of 1500, variable expenses of 200 and taxes of 100, the
    // contribution is 1200; fixed expenses of 600 then give a break-even of 50%, or 2000 of the
    // 4000 revenue.
    const double pe = Razao(sdf, contribuicao) * 100;
    t.PontoEqPerc = Perc(pe).left(6);
    t.MargemSeg = Perc(100 - pe).left(6);
    t.PontoEq = sr * pe / 100;
    const double liquido = lb - sdv - sdf - si;
    const double taxa = Razao(liquido, sr) * 100;
    t.ResultLiq = (Dinheiro(liquido) + QStringLiteral(" (") + Dinheiro(taxa) + QStringLiteral("%)")).left(25);
    t.TaxaRet = Perc(taxa).left(6);
    // Terms cannot be derived again from the sums, as purchases, stock and receivables are not
    // stored, so each is the plain mean of the months: 10 and 20 days give 15.
    t.PrazoCompras = spc / n;
    t.PrazoEstoque = spe / n;
    t.PrazoVendas = spv / n;
    c.Linhas << t;
    if (sc == 0) c.Notas << QStringLiteral("TOTAL: CMV igual a zero, lucro bruto (%) mostrado como 0.");
    if (sr == 0) c.Notas << QStringLiteral("TOTAL: receita igual a zero, percentuais sobre a receita mostrados como 0.");
    if (contribuicao == 0) c.Notas << QStringLiteral("TOTAL: margem de contribuição igual a zero, ponto de equilíbrio mostrado como 0.");
    return c;
}

void ExportaComparativo(const QString& arquivo, const TComparativo& c) {
    // With nothing to compare, no export is started.
    if (c.Linhas.isEmpty()) return;
    TTabelaExportacao t;
    t.Titulos = TitulosComparativo();
    t.Linhas = c.Linhas.size();
    // Holds c by reference, so the table t must not outlive this call.
    t.Valor = [&c](int linha, int coluna) { return CelulaComparativo(c.Linhas.at(linha), coluna); };
    ExportaTabela(arquivo, t);
}

}  // namespace orv::dre
