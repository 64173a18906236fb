/*
 * Reads one customer's commercial and financial position from the database and lays the results
 * out on text pages. Figures that depend on orders, receivables or cheques first look in the
 * database catalogue for the columns they need and come back empty or zero when one is absent. The
 * receivable figures share a few SQL fragments that say which instalments count and which are
 * open, so a change to a fragment moves the card, the lists and the late documents together. The
 * reading functions fill plain structs and keep no state between calls, and the printing functions
 * take those structs and never touch the database.
 */
#include "partners/FichaCliente.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace orv {

namespace {

// An integer column as read: NULL, or a blank text, is no number.
std::optional<int> NumeroOuNada(const QVariant& v) {
    // The blank test comes before toInt, which would turn NULL into 0. For the blocking setting
    // the two differ: blank ends as -1 and never blocks, while 0 blocks from the first day late.
    if (v.isNull() || v.toString().trimmed().isEmpty()) return std::nullopt;
    return v.toInt();
}

// The columns a table has in this database (empty when the table does not exist).
QSet<QString> ColunasDe(const QString& tabela, QSqlDatabase db) {
    // Firebird keeps unquoted names in upper case and pads them with blanks in its system tables,
    // hence the upper-cased parameter and the trimming on both sides. A table that does not exist
    // matches no rows and gives an empty set.
    QSet<QString> r;
    TLeituraSQL l(QStringLiteral("Select Trim(RDB$FIELD_NAME) From RDB$RELATION_FIELDS Where RDB$RELATION_NAME = ?"),
                  {tabela.toUpper()}, db);
    while (l.Proxima()) r.insert(l.Texto(0).trimmed().toUpper());
    return r;
}
// The names in `colunas` must be written in upper case, because the set holds upper-case names and
// the comparison is exact. For a missing table the set is empty, so any non-empty list gives
// false.
bool Tem(const QString& tabela, const QStringList& colunas, QSqlDatabase db) {
    const QSet<QString> c = ColunasDe(tabela, db);
    for (const QString& n : colunas)
        if (!c.contains(n)) return false;
    return true;
}

// An instalment that counts: a positive value not replaced by a grouping (or one of the grouping's own).
const QString kViva = QStringLiteral("t.ValPrest > 0 And (Coalesce(t.DocGrupo, '') = '' Or t.DocGrupo = 'GRUPO')");
// Open is judged by the payment date alone: an instalment with an amount in ValPagto but no date
// still counts as open.
const QString kAberta = QStringLiteral("t.DataPagto Is Null");
// What is owed on an instalment, with missing discount or surcharge taken as 0: 100.00 with a
// discount of 10.00 and a surcharge of 5.00 owes 95.00.
const QString kDevido = QStringLiteral("(t.ValPrest - Coalesce(t.Desconto, 0) + Coalesce(t.Acrescimo, 0))");

// An invalid date, which is how a missing one arrives here, becomes an empty text, so open
// payments and empty ranges show blank.
QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The sales value of the given orders' lines: items and live services, each with the line's and the
// order's percentage discounts (a missing discount counts as 0).
const QString kItens = QStringLiteral(
    "Select p.CodPed, p.Data, Sum(i.Qtd * i.PreVenda * (1 - Coalesce(i.Desconto, 0) / 100) * (1 - Coalesce(p.Desconto, 0) / 100)) "
    "From Pedidos p Join PedidosItens i On i.CodPed = p.CodPed Where p.CodCli = ? And p.Data Between ? And ? %1 "
    "Group By p.CodPed, p.Data");
// Same columns and parameters as the items query, so callers can run either one. The two discounts
// multiply rather than add: 2 units at 50.00 with 10% on the line and 5% on the order give 100 *
// 0.90 * 0.95 = 85.50. A missing quantity counts as 1, while a service whose Cancelado is NULL is
// left out, since only 'N' passes. The %1 takes an extra condition on the order, or nothing.
const QString kServicos = QStringLiteral(
    "Select p.CodPed, p.Data, Sum(Coalesce(s.Qtd, 1) * s.PrecoInf * (1 - Coalesce(s.Desconto, 0) / 100) * (1 - Coalesce(p.Desconto, 0) / 100)) "
    "From Pedidos p Join PedidosServicos s On s.CodPed = p.CodPed Where p.CodCli = ? And p.Data Between ? And ? "
    "And s.Cancelado = 'N' %1 Group By p.CodPed, p.Data");
// Fills the %1 of the order queries. An order whose Cancelado is NULL counts as live.
const QString kNaoCancelado = QStringLiteral("And Coalesce(p.Cancelado, 'N') = 'N'");

}  // namespace

// Guards the order queries of this code. A query that starts reading another order column needs
// that column listed here too, otherwise a database without it fails with an engine error instead
// of showing the part as unavailable.
bool PedidosDisponiveis(QSqlDatabase db) {
    return Tem(QStringLiteral("PEDIDOS"), {"CODPED", "CODCLI", "DATA", "HORA", "TOTALPED", "CANCELADO", "DESCONTO", "VLRDESCTR", "VLRACRESCTR"}, db) &&
           Tem(QStringLiteral("PEDIDOSITENS"), {"CODPED", "QTD", "PREVENDA", "DESCONTO"}, db) &&
           Tem(QStringLiteral("PEDIDOSSERVICOS"), {"CODPED", "QTD", "PRECOINF", "DESCONTO", "CANCELADO"}, db);
}

bool ReceberDisponivel(QSqlDatabase db) {
    return Tem(QStringLiteral("CTITREC"), {"CODCLI", "DOCUMENTO", "DATAVENC", "VALPREST", "DESCONTO", "ACRESCIMO", "DATAPAGTO", "VALPAGTO",
                                           "DOCGRUPO", "INATIVA", "CODLOCALPAG"}, db) &&
           Tem(QStringLiteral("CTRECEB"), {"CODCLI", "DOCUMENTO", "DATAEMI", "CODFINAL"}, db);
}

bool ChequesDisponiveis(QSqlDatabase db) {
    return Tem(QStringLiteral("CHEQUES"), {"CODCLI", "DATAVENC", "NUMBCO", "NUMAGENCIA", "NUMCHEQUE", "VALOR", "DATAENTR", "DATABAIXA",
                                           "NUMAUT", "STATUS"}, db);
}

int DiasBloqueioCredito(std::optional<int> diasCliente, std::optional<int> diasConfig) {
    // A customer's 0 means "use the setting", but a customer's -1 is a real value and exempts that
    // customer. With a setting of 15: customer 5 gives 5, customer 0 or empty gives 15, customer
    // -1 gives -1.
    if (diasCliente && *diasCliente != 0) return *diasCliente;
    return diasConfig ? *diasConfig : -1;
}

// The limit itself is still tolerated: with 10 days, a delay of 10 passes and 11 blocks. The -1
// must be tested apart, because 0 days late is already greater than -1 and would block everyone.
bool AtrasoBloqueia(int diasAtraso, int diasBloqueio) { return diasBloqueio != -1 && diasAtraso > diasBloqueio; }

// Returns the interest alone, not the amount with interest. For 1000.00 at 3% a month and 60 days
// late: 1000 * 1.03^2 - 1000 = 60.90. Part months count by fraction, so 15 days use the exponent
// 0.5. An invalid due date counts as not late.
double CalculaJuros(const QDate& vencimento, double valor, double jurosMensal, const QDate& hoje) {
    const qint64 dias = vencimento.isValid() ? vencimento.daysTo(hoje) : 0;
    if (dias <= 0) return 0;
    return valor * std::pow(1 + jurosMensal / 100, double(dias) / 30) - valor;
}

std::optional<TFichaCliente> CarregaFicha(int codCli, const QDate& hoje, QSqlDatabase db) {
    // Columns are read below by position, so a column added in the middle of this list shifts
    // every index after it; append at the end instead. The left joins keep a customer who has no
    // city or salesperson.
    TLeituraSQL c(QStringLiteral(
                      "Select c.NomeCli, c.LimiteCredito, c.EndCli, c.BairroCli, c.NumEndCli, c.ComplEndCli, c.CodUF, c.HistoricoCli, "
                      "c.CepCli, c.Tel1Cli, c.Tel2Cli, c.FaxCli, c.CNPJCli, c.CPFCli, c.IECli, c.Credito, c.DiasBloqCred, c.NomePai, "
                      "c.NomeMae, ci.DescCidade, v.NomeVen, c.NomeFantCli, c.Contato1Cli, c.Contato2Cli From Clientes c "
                      "Left Join Cidades ci On ci.CodCidade = c.CodCidade Left Join Vendedores v On v.CodVen = c.CodVen "
                      "Where c.CodCli = ?"),
                  {codCli}, db);
    if (!c.Proxima()) return std::nullopt;
    TFichaCliente f;
    f.Codigo = codCli;
    f.Nome = c.Texto(0);
    f.Limite = c.Real(1);
    f.Rua = c.Texto(2) + QStringLiteral("   Num..: ") + c.Texto(4);
    f.Bairro = c.Texto(3);
    f.Complemento = c.Texto(5);
    f.Historico = c.Texto(7);
    f.Cidade = c.Texto(19) + QStringLiteral(" - ") + c.Texto(6) + QStringLiteral("   CEP.: ") + c.Texto(8);
    f.Telefone = c.Texto(9) + QStringLiteral("     ") + c.Texto(10);
    f.Fax = c.Texto(11);
    f.CNPJ = c.Texto(12);
    f.CPF = c.Texto(13);
    f.IE = c.Texto(14);
    f.Credito = c.Texto(15) == QLatin1String("S");
    // Kept as the raw value so that NumeroOuNada can still tell NULL from a number after the query
    // is closed.
    const QVariant diasCliente = c.Valor(16);
    f.NomePai = c.Texto(17);
    f.NomeMae = c.Texto(18);
    f.Vendedor = c.Texto(20);
    f.NomeFantasia = c.Texto(21);
    f.Contato1 = c.Texto(22);
    f.Contato2 = c.Texto(23);
    c.Fecha();
    // A CNPJ shorter than 14 characters is cut by the same positions.
    f.DocFiscal = !f.CNPJ.trimmed().isEmpty()
                      ? f.CNPJ.mid(0, 8) + QLatin1Char('/') + f.CNPJ.mid(8, 4) + QLatin1Char('-') + f.CNPJ.mid(12, 2)
                      : f.CPF;
    f.DiasBloqueio = DiasBloqueioCredito(
        NumeroOuNada(diasCliente), NumeroOuNada(ValorLeitura(QStringLiteral("Select First 1 DiasBloqCred From Config"), {}, db)));

    f.PedidosDisponiveis = PedidosDisponiveis(db);
    if (f.PedidosDisponiveis) {
        // Ordered by order code, so the first row gives the "oldest" purchase and the last row the
        // "most recent" one by code, whatever their dates say.
        TLeituraSQL p(QStringLiteral("Select p.CodPed, p.Data, p.Hora, p.TotalPed From Pedidos p Where p.CodCli = ? %1 Order By p.CodPed")
                          .arg(kNaoCancelado),
                      {codCli}, db);
        bool primeiro = true;
        QList<QPair<QDate, double>> pedidos;
        while (p.Proxima()) {
            const QString quando = Data(p.Data(1)) + QStringLiteral(" - ") + p.Valor(2).toTime().toString(QStringLiteral("hh:mm"));
            if (primeiro) {
                f.DataMaisAntiga = quando;
                f.ValorMaisAntiga = p.Real(3);
                primeiro = false;
            }
            f.DataMaisRecente = quando;
            f.ValorMaisRecente = p.Real(3);
            // Starts from 0, so the largest purchase is never negative, and without orders it
            // stays 0 with an empty date beside it.
            f.MaiorCompra = std::max(f.MaiorCompra, p.Real(3));
            pedidos.append({p.Data(1), p.Real(3)});
        }
        // The date beside the largest purchase: the latest order whose total shows as that amount.
        const QString maior = FormataFloat(QStringLiteral("#0.00"), f.MaiorCompra);
        QDate data;
        // Amounts are compared as formatted text, not as doubles, so totals that differ only
        // beyond the cents count as equal. Two orders of 150.00 on 10/01 and 20/03 give 20/03.
        for (const auto& [d, v] : pedidos)
            if (FormataFloat(QStringLiteral("#0.00"), v) == maior && (!data.isValid() || d > data)) data = d;
        f.DataMaiorCompra = Data(data);
    }

    f.ReceberDisponivel = ReceberDisponivel(db);
    if (f.ReceberDisponivel) {
        // One pass gives the oldest overdue date, the overdue amount and the whole open amount.
        // The date is bound twice, once for each Case, before the customer code, following the
        // order of the question marks. An instalment due today is not overdue. The three-argument
        // form of arg replaces all markers in one pass and fills both uses of %1.
        TLeituraSQL r(QStringLiteral("Select Min(Case When t.DataVenc < ? Then t.DataVenc End), "
                                     "Sum(Case When t.DataVenc < ? Then %1 Else 0 End), Sum(%1) "
                                     "From CTitRec t Where t.CodCli = ? And %2 And %3")
                          .arg(kDevido, kViva, kAberta),
                      {hoje, hoje, codCli}, db);
        if (r.Proxima()) {
            const QDate maisAntiga = r.Data(0);
            // With nothing overdue every Case yields NULL, so Min is NULL, the date is invalid and
            // the delay is 0.
            f.DiasAtraso = maisAntiga.isValid() ? int(maisAntiga.daysTo(hoje)) : 0;
            f.ValorAtrasado = r.Real(1);
            f.CreditoUsado = r.Real(2);
        }
        r.Fecha();
        // The worst delay among paid instalments only; one still open, however late, shows in
        // DiasAtraso instead. When none was paid late, Max gives NULL and toInt makes it 0.
        f.MaiorAtraso = ValorLeitura(QStringLiteral("Select Max(t.DataPagto - t.DataVenc) From CTitRec t Where t.CodCli = ? And %1 "
                                                    "And t.DataPagto > t.DataVenc")
                                         .arg(kViva),
                                     {codCli}, db)
                            .toInt();
    }
    f.CreditoDisponivel = f.Limite - f.CreditoUsado;
    // All three conditions must hold, and a fully used limit already blocks: limit 1000.00 with
    // 1000.00 used gives 0.00 available and not released. For the same reason a customer with
    // limit 0 is never released, even with no receivables, since 0 < 0 is false.
    f.Liberado = f.Credito && !AtrasoBloqueia(f.DiasAtraso, f.DiasBloqueio) && f.CreditoUsado < f.Limite;
    return f;
}

QList<TMesDesempenho> DesempenhoCliente(int codCli, const QDate& hoje, QSqlDatabase db) {
    QList<TMesDesempenho> meses;
    QList<QDate> inicio;
    // Counting back from the first day of the month keeps addMonths from clipping days. For
    // 15/03/2024 the rows run from February 2024 back to March 2023, and the range read goes from
    // 01/03/2023 to 29/02/2024.
    const QDate atual(hoje.year(), hoje.month(), 1);
    for (int i = 1; i <= 12; ++i) {
        const QDate d = atual.addMonths(-i);
        inicio << d;
        meses << TMesDesempenho{NomeMes(d.month(), 1) + QLatin1Char('/') + QString::number(d.year()), QString::number(d.year()), 0};
    }
    // The month rows are built before this test, so the caller gets 12 rows with their names and
    // zero values even when orders cannot be read.
    if (!PedidosDisponiveis(db)) return meses;
    const QDate de = inicio.last();
    const QDate ate = atual.addDays(-1);
    // One read per kind over the whole year, spread over the months by the order's date.
    auto soma = [&](const QString& sql, double sinal) {
        TLeituraSQL l(sql, {codCli, de, ate}, db);
        while (l.Proxima()) {
            const QDate d = l.Data(1);
            // The months are half-open intervals that do not overlap, so an order falls into one
            // row only: the 31st belongs to its own month and the 1st to the next. Each query
            // passed in must return the date in column 1 and the amount in column 2.
            for (int i = 0; i < 12; ++i)
                if (d >= inicio[i] && d < inicio[i].addMonths(1)) meses[i].Valor += sinal * l.Real(2);
        }
    };
    soma(kItens.arg(kNaoCancelado), 1);
    soma(kServicos.arg(kNaoCancelado), 1);
    // The order-level surcharge and discount are amounts held once per order, so they are read
    // from the order alone. Joined to the lines, they would be added once per line.
    soma(QStringLiteral("Select p.CodPed, p.Data, Coalesce(p.VlrAcrescTr, 0) - Coalesce(p.VlrDescTr, 0) From Pedidos p "
                        "Where p.CodCli = ? And p.Data Between ? And ? %1")
             .arg(kNaoCancelado),
         1);
    return meses;
}

QList<TTituloFicha> TitulosCliente(int codCli, const TFiltroContas& filtro, const QDate& hoje, QSqlDatabase db) {
    QList<TTituloFicha> r;
    if (!ReceberDisponivel(db)) return r;
    QString onde = QStringLiteral("t.CodCli = ? And ") + kViva;
    // Conditions and values grow side by side: each question mark added to `onde` needs its value
    // appended at the same moment, or the later parameters bind to the wrong columns.
    QVariantList valores{codCli};
    if (!filtro.Filtrado) {
        // Only this first showing hides inactive instalments; once a filter is applied, they are
        // listed too.
        onde += QStringLiteral(" And t.DataPagto Is Null And Coalesce(t.Inativa, 'N') <> 'S'");
    } else {
        switch (filtro.Tipo) {
        case TTipoConta::Receber: onde += QStringLiteral(" And t.DataPagto Is Null"); break;
        case TTipoConta::Recebidas: onde += QStringLiteral(" And t.DataPagto Is Not Null"); break;
        case TTipoConta::Inadimplentes:
            onde += QStringLiteral(" And t.DataPagto Is Null And t.DataVenc < ?");
            valores << hoje;
            break;
        }
        // Both ends are inclusive and an invalid date leaves its end open. Only column names fixed
        // in the code are placed in the SQL text; the dates travel as bound values. As NULL fits
        // no range, any payment range leaves out the unpaid instalments.
        auto faixa = [&](const char* coluna, const QDate& de, const QDate& ate) {
            if (de.isValid()) {
                onde += QStringLiteral(" And %1 >= ?").arg(QLatin1String(coluna));
                valores << de;
            }
            if (ate.isValid()) {
                onde += QStringLiteral(" And %1 <= ?").arg(QLatin1String(coluna));
                valores << ate;
            }
        };
        faixa("r.DataEmi", filtro.EmissaoDe, filtro.EmissaoAte);
        faixa("t.DataVenc", filtro.VencimentoDe, filtro.VencimentoAte);
        faixa("t.DataPagto", filtro.PagamentoDe, filtro.PagamentoAte);
    }
    // An empty setting reads as 0, which makes the interest come out as 0.
    const double juros = ValorLeitura(QStringLiteral("Select First 1 JurosMensal From Config"), {}, db).toDouble();
    // The inner join drops an instalment that has no matching header row in CTReceb, while a
    // missing place of payment or payment form only leaves its column blank.
    TLeituraSQL l(QStringLiteral("Select r.Documento, r.DataEmi, t.DataVenc, t.ValPrest, t.Desconto, t.Acrescimo, t.ValPagto, t.DataPagto, "
                                 "lp.DesLocalPag, f.DesFinal From CTitRec t "
                                 "Join CTReceb r On r.CodCli = t.CodCli And r.Documento = t.Documento "
                                 "Left Join LocalPag lp On lp.CodLocalPag = t.CodLocalPag "
                                 "Left Join Finalizadoras f On f.CodFinal = r.CodFinal Where %1 Order By t.DataVenc, r.Documento")
                      .arg(onde),
                  valores, db);
    while (l.Proxima()) {
        TTituloFicha t;
        t.Documento = l.Texto(0);
        t.Emissao = l.Data(1);
        t.Vencimento = l.Data(2);
        t.Valor = l.Real(3);
        t.Desconto = l.Real(4);
        t.Acrescimo = l.Real(5);
        t.ValorPago = l.Real(6);
        t.Pagamento = l.Data(7);
        t.LocalPagamento = l.Texto(8);
        t.Finalizadora = l.Texto(9);
        // A paid instalment shows how late it was paid and owes no interest.
        if (t.Pagamento.isValid()) {
            // An early payment gives a negative number of days, raised here to 0.
            t.Atraso = std::max<qint64>(0, t.Vencimento.daysTo(t.Pagamento));
        } else if (t.Vencimento.isValid() && t.Vencimento < hoje) {
            t.Atraso = int(t.Vencimento.daysTo(hoje));
            // Interest runs on the instalment's face value, without its discount or surcharge.
            t.Juros = CalculaJuros(t.Vencimento, t.Valor, juros, hoje);
        }
        r.append(t);
    }
    return r;
}

// Both outputs are overwritten, so the caller need not clear them. A row of 100.00 with surcharge
// 5.00, discount 10.00 and interest 2.00 gives 95.00 and 97.00.
void TotaisTitulos(const QList<TTituloFicha>& t, double& total, double& totalComJuros) {
    total = 0;
    double juros = 0;
    for (const auto& x : t) {
        total += x.Valor + x.Acrescimo - x.Desconto;
        juros += x.Juros;
    }
    totalComJuros = total + juros;
}

double CreditoEmConta(int codCli, QSqlDatabase db) {
    if (!ReceberDisponivel(db)) return 0;
    // Negative instalments fail the positive-value test used by the other receivable figures, so
    // this money does not lower the credit used. Open values of -50.00 and -20.00 give 70.00.
    return std::abs(ValorLeitura(QStringLiteral("Select Sum(t.ValPrest) From CTitRec t Where t.CodCli = ? And t.DataPagto Is Null "
                                                "And t.ValPrest < 0 And Coalesce(t.DocGrupo, '') = ''"),
                                 {codCli}, db)
                        .toDouble());
}

namespace {
// Shared by both late lists. The SQL must return document, due date, payment date and value in
// that order, and `atraso` is called once those fields are filled, so it may use either date.
QList<TAtrasoFicha> Atrasos(const QString& sql, const QVariantList& valores, const std::function<int(const TAtrasoFicha&)>& atraso,
                            QSqlDatabase db) {
    QList<TAtrasoFicha> r;
    if (!ReceberDisponivel(db)) return r;
    TLeituraSQL l(sql, valores, db);
    while (l.Proxima()) {
        TAtrasoFicha a;
        a.Documento = l.Texto(0);
        a.Vencimento = l.Data(1);
        a.Pagamento = l.Data(2);
        a.Valor = l.Real(3);
        a.Atraso = atraso(a);
        r.append(a);
    }
    // The stable sort puts the longest delay first and keeps the query's due-date order among
    // equal delays.
    std::stable_sort(r.begin(), r.end(), [](const TAtrasoFicha& a, const TAtrasoFicha& b) { return a.Atraso > b.Atraso; });
    return r;
}
}  // namespace

QList<TAtrasoFicha> DocumentosPagosComAtraso(int codCli, QSqlDatabase db) {
    return Atrasos(QStringLiteral("Select t.Documento, t.DataVenc, t.DataPagto, t.ValPrest From CTitRec t Where t.CodCli = ? And %1 "
                                  "And t.DataPagto > t.DataVenc Order By t.DataVenc")
                       .arg(kViva),
                   {codCli}, [](const TAtrasoFicha& a) { return int(a.Vencimento.daysTo(a.Pagamento)); }, db);
}

// Counts up to `hoje` because these rows have no payment date; the strict comparison keeps out
// what is due today, so each row is at least 1 day late.
QList<TAtrasoFicha> DocumentosEmAtraso(int codCli, const QDate& hoje, QSqlDatabase db) {
    return Atrasos(QStringLiteral("Select t.Documento, t.DataVenc, t.DataPagto, t.ValPrest From CTitRec t Where t.CodCli = ? And %1 "
                                  "And %2 And t.DataVenc < ? Order By t.DataVenc")
                       .arg(kViva, kAberta),
                   {codCli, hoje}, [hoje](const TAtrasoFicha& a) { return int(a.Vencimento.daysTo(hoje)); }, db);
}

QList<TCompraFicha> UltimasCompras(int codCli, const QDate& referencia, QSqlDatabase db) {
    QList<TCompraFicha> r;
    if (!PedidosDisponiveis(db)) return r;
    // A null reference becomes a start in 1900 and the end is the year 9999, so the same Between
    // serves both cases and orders dated ahead are included.
    const QDate de = referencia.isValid() ? referencia : QDate(1900, 1, 1);
    const QDate ate(9999, 12, 31);
    // Maps an order code to its row in `r`, so the line totals read afterwards reach their order
    // without a search.
    QHash<int, int> pos;
    {
        // Discount minus surcharge, the opposite sign of the one in DesempenhoCliente, because
        // TotalPed subtracts it. Items 200.00, services 50.00, discount 20.00 and surcharge 5.00
        // give 200 + 50 - 15 = 235.00.
        TLeituraSQL l(QStringLiteral("Select p.CodPed, p.Data, p.Hora, Coalesce(p.VlrDescTr, 0) - Coalesce(p.VlrAcrescTr, 0), p.Cancelado "
                                     "From Pedidos p Where p.CodCli = ? And p.Data Between ? And ? Order By p.CodPed Desc"),
                      {codCli, de, ate}, db);
        while (l.Proxima()) {
            TCompraFicha c;
            c.CodPed = l.Inteiro(0);
            c.Data = l.Data(1);
            c.Hora = l.Valor(2).toTime().toString(QStringLiteral("hh:mm"));
            c.DescontoTr = l.Real(3);
            c.Cancelado = l.Texto(4) == QLatin1String("S");
            pos.insert(c.CodPed, int(r.size()));
            r.append(c);
        }
    }
    // First pass items, second pass services. The empty argument removes the cancellation
    // condition, so cancelled orders get their totals too. An order without lines returns no row
    // and keeps 0.
    for (int k = 0; k < 2; ++k) {
        TLeituraSQL l((k == 0 ? kItens : kServicos).arg(QString()), {codCli, de, ate}, db);
        while (l.Proxima()) {
            const auto i = pos.constFind(l.Inteiro(0));
            // A total whose order was not in the first read has no row to go into and is skipped.
            if (i == pos.constEnd()) continue;
            (k == 0 ? r[*i].TotalItens : r[*i].TotalServ) += l.Real(2);
        }
    }
    return r;
}

namespace {
// The position matters as well as the letter: LetraStatusCheque turns a list item into a row by
// its index, so reordering these rows changes which status a choice filters by.
const struct {
    char Letra;
    const char* Nome;
} kStatusCheque[] = {{'C', "Em Carteira"}, {'D', "Descontado"}, {'V', "Devolvido"}, {'P', "Depositado"},
                     {'R', "Repassado"},   {'G', "Pago"},       {'L', "Dev.Pago"},  {'T', "Reapresentado"}};
}

// An unknown or empty letter gives an empty name, so the cheque is still listed with a blank
// status.
QString NomeStatusCheque(const QString& letra) {
    for (const auto& s : kStatusCheque)
        if (letra == QLatin1Char(s.Letra)) return QString::fromUtf8(s.Nome);
    return QString();
}

QString LetraStatusCheque(int item) {
    // Items count from 1: item 1 is 'C' and item 3 is 'V'. Item 0 gives an empty text, which
    // ChequesCliente takes as no status condition. The 8 is the number of rows in the table above
    // and must change with it.
    if (item < 1 || item > 8) return QString();
    return QString(QLatin1Char(kStatusCheque[item - 1].Letra));
}

QList<TChequeFicha> ChequesCliente(int codCli, const TFiltroCheques& filtro, QSqlDatabase db) {
    QList<TChequeFicha> r;
    if (!ChequesDisponiveis(db)) return r;
    QString onde = QStringLiteral("CodCli = ?");
    QVariantList valores{codCli};
    if (!filtro.Filtrado) {
        // Without a filter only cheques with status 'V' are shown, and the status and date fields
        // of `filtro` are ignored.
        onde += QStringLiteral(" And Status = 'V'");
    } else {
        if (!filtro.Status.isEmpty()) {
            onde += QStringLiteral(" And Status = ?");
            valores << filtro.Status;
        }
        auto faixa = [&](const char* coluna, const QDate& de, const QDate& ate) {
            if (de.isValid()) {
                onde += QStringLiteral(" And %1 >= ?").arg(QLatin1String(coluna));
                valores << de;
            }
            if (ate.isValid()) {
                onde += QStringLiteral(" And %1 <= ?").arg(QLatin1String(coluna));
                valores << ate;
            }
        };
        // The three ranges add to each other and to the status, so a cheque must meet every one
        // that is filled. A range on DataBaixa leaves out cheques without that date.
        faixa("DataVenc", filtro.VencimentoDe, filtro.VencimentoAte);
        faixa("DataEntr", filtro.EntradaDe, filtro.EntradaAte);
        faixa("DataBaixa", filtro.BaixaDe, filtro.BaixaAte);
    }
    TLeituraSQL l(QStringLiteral("Select DataVenc, NumBco, NumAgencia, NumCheque, Valor, DataEntr, Status, DataBaixa, NumAut From Cheques "
                                 "Where %1 Order By DataVenc")
                      .arg(onde),
                  valores, db);
    while (l.Proxima()) {
        TChequeFicha c;
        c.Vencimento = l.Data(0);
        c.Banco = l.Texto(1);
        c.Agencia = l.Texto(2);
        c.Cheque = l.Texto(3);
        c.Valor = l.Real(4);
        c.Entrada = l.Data(5);
        c.Status = NomeStatusCheque(l.Texto(6));
        c.Baixa = l.Data(7);
        c.Autorizacao = l.Texto(8);
        r.append(c);
    }
    return r;
}

// ---- Prints ---------------------------------------------------------------------------------------

void ImprimeFichaCliente(TImpressoraTexto& rdp, const TFichaCliente& f) {
    const QString titulo = QStringLiteral("DADOS CADASTRAIS DE CLIENTE");
    // Centres the title over 96 columns: its 27 characters start at column (96 - 27) / 2 = 34,
    // rounded down.
    rdp.Imprime(3, (96 - int(titulo.size())) / 2, titulo);
    rdp.Imprime(5, 5, QStringLiteral("Cód.Cliente      : ") + QString::number(f.Codigo));
    rdp.Imprime(6, 5, QStringLiteral("Nome do cliente  : ") + f.Nome);
    rdp.Imprime(7, 5, QStringLiteral("Nome de fantasia : ") + f.NomeFantasia);
    // Rua already carries the house number, joined to it in CarregaFicha, so only the complement
    // is added.
    rdp.Imprime(8, 5, QStringLiteral("Endereço         : ") + f.Rua + QLatin1Char(' ') + f.Complemento);
    rdp.Imprime(9, 5, QStringLiteral("Bairro           : ") + f.Bairro);
    rdp.Imprime(10, 5, QStringLiteral("Cidade           : ") + f.Cidade);
    rdp.Imprime(11, 5, QStringLiteral("Telefone         : ") + f.Telefone);
    rdp.Imprime(11, 50, QStringLiteral("Fax : ") + f.Fax);
    rdp.Imprime(12, 5, QStringLiteral("Contato1         : ") + f.Contato1);
    rdp.Imprime(13, 5, QStringLiteral("Contato2         : ") + f.Contato2);
    rdp.Imprime(14, 5, QStringLiteral("CPF/CNPJ         : ") + f.DocFiscal);
    rdp.Imprime(16, 5, QStringLiteral("Insc. Estadual   : ") + f.IE);
    rdp.Imprime(17, 5, QStringLiteral("Filiação  -  Pai : ") + f.NomePai);
    rdp.Imprime(18, 5, QStringLiteral("             Mãe : ") + f.NomeMae);
}

void ImprimeDadosCadastraisCliente(TImpressoraTexto& rdp, const TDadosCadastraisCliente& d) {
    const QString titulo = QStringLiteral("DADOS CADASTRAIS DE CLIENTE");
    rdp.Imprime(3, (96 - int(titulo.size())) / 2, titulo);
    rdp.Imprime(5, 5, QStringLiteral("Cód.Cliente      : ") + d.Codigo);
    rdp.Imprime(6, 5, QStringLiteral("Nome do cliente  : ") + d.Nome);
    rdp.Imprime(7, 5, QStringLiteral("Nome de fantasia : ") + d.NomeFantasia);
    rdp.Imprime(8, 5, QStringLiteral("Endereço         : ") + d.Endereco + QStringLiteral(", ") + d.Numero + QLatin1Char(' ') + d.Complemento);
    rdp.Imprime(9, 5, QStringLiteral("Bairro           : ") + d.Bairro);
    rdp.Imprime(9, 60, QStringLiteral("Cep : ") + d.Cep);
    rdp.Imprime(10, 5, QStringLiteral("Cidade           : ") + d.Cidade + QLatin1Char('/') + d.UF);
    rdp.Imprime(11, 5, QStringLiteral("Telefone         : ") + d.Telefone);
    rdp.Imprime(11, 50, QStringLiteral("Fax : ") + d.Fax);
    rdp.Imprime(12, 5, QStringLiteral("CPF/CNPJ         : "));
    // Here the CPF wins when both are filled, unlike DocFiscal on the card, which prefers the
    // CNPJ.
    rdp.Imprime(12, 24, d.CPF.isEmpty() ? d.CNPJ : d.CPF);
    rdp.Imprime(13, 5, QStringLiteral("Insc. Estadual   : ") + d.IE);
    rdp.Imprime(14, 5, QStringLiteral("Filiação  -  Pai : ") + d.Pai);
    rdp.Imprime(15, 5, QStringLiteral("             Mãe : ") + d.Mae);
}

namespace {
// The heading of each page of the two lists; Linha is left on the first row line.
void CabecalhoLista(TImpressoraTexto& rdp, const QString& titulo, const TFichaCliente& f, const QStringList& faixas,
                    const TFaixasImpressao& x, const QList<QPair<int, QString>>& titulos, int& Linha, int Pagina) {
    // Rows 7 to 12 are fixed: customer, three ranges, a rule and the column titles. `faixas` must
    // therefore hold at least three labels, in the same order as the De/Ate pairs. Linha leaves as
    // 13 whatever it was before.
    Linha = 1;
    CabecalhoRD(rdp, titulo, Linha, Pagina);
    rdp.Imprime(7, 1, QStringLiteral("CLIENTE : ") + QString::number(f.Codigo) + QStringLiteral(" - ") + f.Nome);
    const QString de[] = {x.De1, x.De2, x.De3}, ate[] = {x.Ate1, x.Ate2, x.Ate3};
    for (int i = 0; i < 3; ++i) rdp.Imprime(8 + i, 1, faixas[i] + de[i] + QStringLiteral(" a ") + ate[i]);
    rdp.Imprime(11, 1, QString(111, QLatin1Char('-')));
    for (const auto& [coluna, texto] : titulos) rdp.Imprime(12, coluna, texto);
    Linha = 13;
}
}  // namespace

void ImprimeContasCliente(TImpressoraTexto& rdp, const TFichaCliente& f, TTipoConta tipo, const TFaixasImpressao& faixas,
                          const QList<TTituloFicha>& titulos) {
    const QString titulo = tipo == TTipoConta::Receber        ? QStringLiteral("RELATORIO DE CONTAS A RECEBER")
                           : tipo == TTipoConta::Inadimplentes ? QStringLiteral("RELATORIO DE INADIMPLÊNCIA")
                                                               : QStringLiteral("RELATORIO DE CONTAS RECEBIDAS");
    const QStringList rotulos{QStringLiteral("EMISSÃO    : "), QStringLiteral("VENCIMENTO : "), QStringLiteral("PAGAMENTO  : ")};
    const QList<QPair<int, QString>> colunas{{1, "VENCIMENTO"}, {12, "DOCUMENTO"}, {27, "EMISSAO"},   {41, "PRESTACAO"},
                                             {54, "DT. PAG."},  {68, "VLR.PAGO"},  {78, "DESCONTO"}, {88, "ACRESCIMO"}};
    int Linha = 1, Pagina = 1;
    CabecalhoLista(rdp, titulo, f, rotulos, faixas, colunas, Linha, Pagina);
    double prestacoes = 0, pagos = 0;
    const QString m = QStringLiteral("#####0.00");
    for (const auto& t : titulos) {
        // Tested before printing, so row 60 is the last one used and a page holds 48 instalments,
        // rows 13 to 60. The heading call resets Linha to 13.
        if (Linha > 60) {
            rdp.NovaPagina();
            CabecalhoLista(rdp, titulo, f, rotulos, faixas, colunas, Linha, ++Pagina);
        }
        rdp.Imprime(Linha, 1, Data(t.Vencimento));
        rdp.Imprime(Linha, 12, t.Documento);
        rdp.Imprime(Linha, 27, Data(t.Emissao));
        rdp.ImprimeValor(Linha, 41, m, t.Valor);
        rdp.Imprime(Linha, 54, Data(t.Pagamento));
        rdp.ImprimeValor(Linha, 67, m, t.ValorPago);
        rdp.ImprimeValor(Linha, 77, m, t.Desconto);
        rdp.ImprimeValor(Linha, 87, m, t.Acrescimo);
        // Sums the face values; discounts and surcharges are printed in their columns but do not
        // enter either total.
        prestacoes += t.Valor;
        pagos += t.ValorPago;
        ++Linha;
    }
    // Leaves one blank row between the last instalment and the totals.
    ++Linha;
    // The totals' two lines on one page; on a new one under the page's headings.
    if (!BlocoCabe(Linha, 2, rdp.TamanhoQteLinhas())) {
        rdp.NovaPagina();
        CabecalhoLista(rdp, titulo, f, rotulos, faixas, colunas, Linha, ++Pagina);
    }
    rdp.Imprime(Linha, 39, QStringLiteral("-----------"));
    rdp.Imprime(Linha, 65, QStringLiteral("-----------"));
    rdp.ImprimeValor(Linha + 1, 39, QStringLiteral("#######0.00"), prestacoes);
    rdp.ImprimeValor(Linha + 1, 65, QStringLiteral("#######0.00"), pagos);
}

void ImprimeChequesCliente(TImpressoraTexto& rdp, const TFichaCliente& f, const TFaixasImpressao& faixas,
                           const QList<TChequeFicha>& cheques) {
    const QString titulo = QStringLiteral("RELATORIO DE CHEQUES");
    const QStringList rotulos{QStringLiteral("ENTRADA    : "), QStringLiteral("VENCIMENTO : "), QStringLiteral("BAIXA      : ")};
    const QList<QPair<int, QString>> colunas{{1, "VENCIMENTO"}, {12, "BANCO"}, {19, "AGENCIA"}, {28, "CHEQUE"},
                                             {37, "   VALOR"},  {48, "ENTRADA"}, {60, "STATUS"}, {77, "BAIXA"}};
    int Linha = 1, Pagina = 1;
    CabecalhoLista(rdp, titulo, f, rotulos, faixas, colunas, Linha, Pagina);
    double soma = 0;
    for (const auto& c : cheques) {
        if (Linha > 60) {
            rdp.NovaPagina();
            CabecalhoLista(rdp, titulo, f, rotulos, faixas, colunas, Linha, ++Pagina);
        }
        rdp.Imprime(Linha, 1, Data(c.Vencimento));
        rdp.Imprime(Linha, 12, c.Banco);
        rdp.Imprime(Linha, 19, c.Agencia);
        rdp.Imprime(Linha, 28, c.Cheque);
        rdp.ImprimeValor(Linha, 36, QStringLiteral("#####0.00"), c.Valor);
        rdp.Imprime(Linha, 48, Data(c.Entrada));
        rdp.Imprime(Linha, 60, c.Status);
        rdp.Imprime(Linha, 77, Data(c.Baixa));
        soma += c.Valor;
        ++Linha;
    }
    // The rule and the sum must stay together, so both rows are checked at once. An empty list
    // still prints the heading and a total of zero.
    if (!BlocoCabe(Linha, 2, rdp.TamanhoQteLinhas())) {
        rdp.NovaPagina();
        CabecalhoLista(rdp, titulo, f, rotulos, faixas, colunas, Linha, ++Pagina);
    }
    rdp.Imprime(Linha, 34, QStringLiteral("-----------"));
    rdp.ImprimeValor(Linha + 1, 34, QStringLiteral("#######0.00"), soma);
}

}  // namespace orv
