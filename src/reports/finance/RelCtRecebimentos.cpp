/*
 * Turns the choices of the receipts window into SQL and prints the result as a paged text report
 * of customers' instalments. ValidaCtReceb checks the typed fields. ImprimeCtReceb then builds the
 * query once to catch bad values, fetches the monthly interest and hands MontaCtReceb to the
 * printer, which picks one layout by LayoutEscolhido. Each layout opens the query made by
 * ConsultaCtReceb and reads its columns by position, so a select list and the layout that walks it
 * must change together. The layouts share one TImpressao, whose line counter L and page counter
 * are moved by the page breaks, the rows and the closing blocks alike. Groups are found by
 * comparing a row's key with the one before, which needs the query's order.
 */
#include "reports/finance/RelCtRecebimentos.h"

#include "finance/Financeiro.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace orv::relatorios::ctreceb {

namespace {

// An instalment belongs to its document by customer and document number together. The left join
// keeps documents that have no payment form, which the SemFinalizadora choice asks for by a null
// CodFinal.
const QString kDe = QStringLiteral(
    " from CtReceb a inner join Clientes b on a.CodCli = b.CodCli inner join CtItRec c on a.CodCli = c.CodCli and "
    "a.Documento = c.Documento left join Finalizadoras d on a.CodFinal = d.CodFinal");
// The documents first, their instalments joined to each: the walk follows the documents' index.
// A document without instalments gives no row: the caller asks for c.CodCli.
const QString kDeDocumentos = QStringLiteral(
    " from CtReceb a left join CtItRec c on a.CodCli = c.CodCli and a.Documento = c.Documento left join Finalizadoras d on "
    "a.CodFinal = d.CodFinal");
// Net value of an instalment, for queries that name CtItRec as c. A value of 100 with discount 5
// and surcharge 2 gives 97. Without the Coalesce a null discount or surcharge would make the whole
// result null and the sums would skip it.
const QString kValor = QStringLiteral("c.ValPrest - Coalesce(c.Desconto, 0) + Coalesce(c.Acrescimo, 0)");
const QString kMascara = QStringLiteral("######0.00");
// One character wider than kMascara, 11 against 10, to match the 11 dashes drawn over the
// subtotals of the layouts grouped by customer.
const QString kMascara11 = QStringLiteral("#######0.00");
// Ten characters, as long as a dd/MM/yyyy date, so the filter block keeps its width when a date is
// left blank.
const QString kDataVazia = QStringLiteral("  /  /    ");
const int kLinhasPagina = 66;
const int kLargura = 113;

QString Tracos(int n) { return QString(n, QLatin1Char('-')); }

// Chooses the columns of the analytic layouts: with open accounts the paid value and its subtotals
// are not printed. Overdue accounts are not counted as open here, although ValorAReceber does
// count them.
bool Aberto(const QString& tipo) { return tipo == kContasReceber; }
// Tells the synthetic layouts whether a line shows the value to receive or the paid value.
// ConsultaCtReceb sorts by the same choice, so the order by value follows the printed column.
bool ValorAReceber(const QString& tipo) { return tipo == kContasReceber || tipo == kInadimplentes; }

// Types without a title of their own take the last one. The overdue type with interest is among
// them, which is why InadimplentesJuros sets its title itself.
QString Titulo(const QString& tipo) {
    if (tipo == kContasReceber) return QStringLiteral("RELATORIO DE CONTAS A RECEBER");
    if (tipo == kInadimplentes) return QStringLiteral("RELATORIO DE INADIMPLÊNCIA");
    return QStringLiteral("RELATORIO DE CONTAS RECEBIDAS");
}

QString TextoInativas(TInativas i) {
    switch (i) {
    case TInativas::Acrescentar: return QStringLiteral("Acrescentar inativas ao relatório");
    case TInativas::Somente: return QStringLiteral("Mostrar somente inativas");
    default: return QStringLiteral("Não considerar inativas");
    }
}

QString Mostrada(const QString& data) { return TextoVazio(data) ? kDataVazia : data; }

QList<int> FinalizadorasMarcadas(const TEstadoRelCtReceb& e) {
    QList<int> r;
    for (const TFinalizadoraLista& f : e.Finalizadoras)
        if (f.Marcada) r << f.Codigo;
    return r;
}

// The days overdue are whole days from the due date to the server's date; the typed count is a
// whole number.
int DiasDigitados(const QString& texto) {
    // Spaces around the number are accepted, so " 5 " gives 5, while "-3", "2,5" and a blank text
    // throw. Callers test for blank text first, because a blank limit means no limit.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < 0) throw EConversao(kMsgDiasAtraso);
    return v;
}

// Condition lines 1 to 16, those of the derived table of balances (`total`) leaving out the
// credit boxes and the card-customer list, as that table's text joins them on one line.
void Condicoes(TConsultaRelatorio& q, TLayoutCtReceb layout, const TEstadoRelCtReceb& e, const QList<int>& clientesCartao,
               bool total) {
    // The interest layout is recognised by the layout and not by the account type, so two later
    // conditions can depend on it: the type mapped to overdue and the sign of the value.
    const bool juros = layout == TLayoutCtReceb::InadimplentesJuros;
    // The registry keeps the card customer as text: compared as text, a flag left in the column
    // matches no customer instead of failing the conversion.
    if (e.Cartao) q.Adiciona(QStringLiteral("and Cast(b.CodCli as VarChar(12)) = Trim(d.ClienteCartao)"));
    // Instalments below zero are the credits. They are dropped from the listed rows only; the
    // table of balances must still see them to net them against the debts.
    if (e.Creditos && !total) q.Adiciona(QStringLiteral("and c.ValPrest > 0"));
    // The age is counted to the database server's date and not to DataRef. An instalment due on
    // the 10th is 5 days old on the 15th: a lower limit of 5 keeps it and 6 drops it.
    if (!TextoVazio(e.InadIni))
        q.FiltroValor(QStringLiteral("and Current_Date - c.DataVenc >= :pInadiplenciaIni"), DiasDigitados(e.InadIni));
    if (!TextoVazio(e.InadFin))
        q.FiltroValor(QStringLiteral("and Current_Date - c.DataVenc <= :pInadiplenciaFin"), DiasDigitados(e.InadFin));
    if (layout == TLayoutCtReceb::VencimentoAnalitico && !total) q.Adiciona(QStringLiteral("and a.Documento = c.Documento"));
    // Leaves out instalments replaced by a grouping, whose DocGrupo holds the number of the
    // grouping document. Without this line a debt would be counted twice, once in the old
    // documents and once in the group's own.
    q.Adiciona(QStringLiteral("and (c.DocGrupo is Null or c.DocGrupo = '' or c.DocGrupo = 'GRUPO')"));
    if (e.Agrupamentos == TTriplo::Sim) q.Adiciona(QStringLiteral("and (c.DocGrupo = 'GRUPO')"));
    if (e.Agrupamentos == TTriplo::Nao) q.Adiciona(QStringLiteral("and (c.DocGrupo is null)"));
    q.FiltroTexto(QStringLiteral("and c.Especie = :pEspecie"), e.Especie);
    if (e.BoletaChegou == TTriplo::Sim) q.Adiciona(QStringLiteral("and c.BoletaChegou = 'S'"));
    if (e.BoletaChegou == TTriplo::Nao) q.Adiciona(QStringLiteral("and c.BoletaChegou = 'N'"));
    q.FiltroData(QStringLiteral("and a.DataEmi >= :pDataEmiIni"), e.DataEmiIni);
    q.FiltroData(QStringLiteral("and a.DataEmi <= :pDataEmiFin"), e.DataEmiFin);
    q.FiltroData(QStringLiteral("and c.DataVenc >= :pDataVenIni"), e.DataVenIni);
    q.FiltroData(QStringLiteral("and c.DataVenc <= :pDataVenFin"), e.DataVenFin);
    q.FiltroData(QStringLiteral("and c.DataPagto >= :pDataPagIni"), e.DataPagIni);
    q.FiltroData(QStringLiteral("and c.DataPagto <= :pDataPagFin"), e.DataPagFin);
    // The conditions below have no branch for the overdue type with interest. Mapping it to
    // kInadimplentes gives it the same rows as the plain overdue report: unpaid and due before
    // DataRef.
    const QString tipo = juros ? kInadimplentes : e.TipoContaTexto();
    if (tipo == kContasReceber) q.Adiciona(QStringLiteral("and c.DataPagto is Null"));
    if (tipo == kContasRecebidas) q.Adiciona(QStringLiteral("and c.DataPagto is not Null"));
    if (tipo == kContasPrazoRecebidas || tipo == kTodasContas) {
        q.Adiciona(QStringLiteral("and c.DataPagto is not Null"));
        q.Adiciona(QStringLiteral("and c.DataVenc <> c.DataPagto"));
    }
    if (tipo == kTodasPrazo) q.Adiciona(QStringLiteral("and a.DataEmi <> c.DataVenc"));
    if (tipo == kInadimplentes) {
        // The reference date is required for this type. Failing here stops the report instead of
        // running it without the overdue condition.
        if (TextoVazio(e.DataRef)) throw EConversao(kMsgDataRef);
        q.FiltroValor(QStringLiteral("and c.DataPagto is Null and c.DataVenc < :pDataRef"), DataDigitada(e.DataRef));
    }
    q.FiltroInteiro(QStringLiteral("and c.CodLocalPag = :pCodLocalPag"), e.CodLocalPag);
    // FiltroInteiro must run first, since its result decides whether the list of card customers is
    // applied. A customer filter that was added takes the place of the list.
    if (!q.FiltroInteiro(QStringLiteral("and a.CodCli = :pCodCli"), e.CodCli) && e.Cartao && !total)
        q.FiltroLista(QStringLiteral("and a.CodCli in (%1)"), QStringLiteral("pCartao"), clientesCartao);
    if (e.Inativas == TInativas::NaoConsiderar) q.Adiciona(QStringLiteral("and c.Inativa = 'N'"));
    if (e.Inativas == TInativas::Somente) q.Adiciona(QStringLiteral("and c.Inativa = 'S'"));
    q.FiltroTexto(QStringLiteral("and c.Documento Starting With :pDocumento"), e.Documento);
    // The sign conditions stay out of the balances, which need debts and credits together. The
    // interest layout takes positive values only, whatever SoCredito says.
    if (!total) {
        if (juros) q.Adiciona(QStringLiteral("And c.ValPrest > 0"));
        else if (e.SoCredito) q.Adiciona(QStringLiteral("And c.ValPrest < 0"));
    }
    // SemFinalizadora widens the condition to documents with a null CodFinal. A plain "in" list
    // would never match them, as a null equals no value in SQL.
    const QList<int> fins = FinalizadorasMarcadas(e);
    if (e.SemFinalizadora)
        q.FiltroLista(QStringLiteral("and (a.CodFinal in (%1) or a.CodFinal is Null)"), QStringLiteral("pFinal"), fins);
    else
        q.FiltroLista(QStringLiteral("and a.CodFinal in (%1)"), QStringLiteral("pFinal"), fins);
}

}  // namespace

// The interest type wins over the grouping and the mode. Otherwise the layout is computed by
// number: the analytic ones are 0 to 2 and the synthetic ones 3 to 5 in the order of Agrupa, so
// Agrupa 1 in synthetic mode gives 4. Reordering either enumeration breaks this.
TLayoutCtReceb LayoutEscolhido(const TEstadoRelCtReceb& e) {
    if (e.TipoContaTexto() == kInadimplentesJuros) return TLayoutCtReceb::InadimplentesJuros;
    const int a = int(e.Agrupa);
    return TLayoutCtReceb((e.Modo == TModo::Sintetico ? 3 : 0) + a);
}

// The first total collects values without a payment form, so Totais must already hold that entry,
// which CarregaFinalizadorasRelatorio puts there. A code that was not loaded matches nothing and
// its value is left out of the summary.
void TFinalizadorasRelatorio::Soma(const QVariant& codFinal, double valor) {
    if (codFinal.isNull() || !codFinal.isValid()) {
        Totais[0].Valor += valor;
        return;
    }
    const QString cod = codFinal.toString();
    for (int i = 1; i < Totais.size(); ++i)
        if (Totais[i].CodFinal == cod) {
            Totais[i].Valor += valor;
            return;
        }
}

// Loads two things in one pass: the totals at zero, in code order, and the customers that stand
// for cards. With soCartao only the forms marked LancaCartao = 'S' are loaded.
TFinalizadorasRelatorio CarregaFinalizadorasRelatorio(bool soCartao, QSqlDatabase db) {
    TFinalizadorasRelatorio r;
    // Must stay the first entry: Soma writes values without a payment form to index 0 and searches
    // the codes from index 1.
    r.Totais.append({QStringLiteral("-1"), QStringLiteral("SEM FINALIZADORA"), 0});
    TLeituraSQL l(QStringLiteral("Select CodFinal, DesFinal, ClienteCartao From Finalizadoras") +
                      (soCartao ? QStringLiteral(" Where LancaCartao = 'S'") : QString()) + QStringLiteral(" Order by CodFinal"),
                  QVariantList(), db);
    while (l.Proxima()) {
        r.Totais.append({QString::number(l.Inteiro(0)), l.Texto(1), 0});
        if (l.Nulo(2)) continue;
        bool ok = false;
        // The customer code is kept as text, so inner spaces are removed before the conversion:
        // "12 345" gives 12345. Text that is not a number is skipped, and a customer shared by
        // several forms enters the list once.
        const int cli = l.Texto(2).remove(QLatin1Char(' ')).toInt(&ok);
        if (ok && !r.ClientesCartao.contains(cli)) r.ClientesCartao << cli;
    }
    return r;
}

// Balance per customer as a subquery in brackets, to be joined in the customer layout. Debts of
// 100 with a credit of -120 sum to -20, and the join's TotalCli > 0 then leaves that customer out
// of the report.
QString SqlTotalClientes(const TEstadoRelCtReceb& e, const QList<int>&) {
    TConsultaRelatorio q;
    Condicoes(q, TLayoutCtReceb::ClienteAnalitico, e, {}, true);
    return QStringLiteral("(Select c.CodCli, Sum(") + kValor + QStringLiteral(") TotalCli") + kDe +
           QStringLiteral(" Where 1 = 1 ") + q.Linhas().join(QLatin1Char(' ')) + QStringLiteral(" Group By 1 Order by 1)");
}

// Builds the SQL in three steps: select list, conditions, then grouping and order. The customer
// synthetic layout builds its whole text in its own branch and returns early. Column positions are
// a contract with the layouts: VencimentoAnalitico, for example, reads the net value at 5 and the
// paid value at 9. A typed value that cannot be converted throws from Condicoes.
TConsultaRelatorio ConsultaCtReceb(TLayoutCtReceb layout, const TEstadoRelCtReceb& e, const QList<int>& clientesCartao) {
    TConsultaRelatorio q;
    switch (layout) {
    case TLayoutCtReceb::VencimentoAnalitico:
        q.Adiciona(QStringLiteral("Select a.CodCli, b.NomeCli, a.DataEmi, c.NPrest, c.DataVenc, ") + kValor +
                   QStringLiteral(" as ValPrest, Coalesce(c.Desconto, 0) as Desconto, Coalesce(c.Acrescimo, 0) as Acrescimo, "
                                  "c.DataPagto, c.ValPagto, c.Documento, c.Duplicata, a.Observacao, c.CodLocalPag, a.CodFinal, "
                                  "c.BoletaChegou, c.Especie") +
                   kDe + QStringLiteral(" Where 1 = 1"));
        break;
    case TLayoutCtReceb::ClienteAnalitico: {
        q.Adiciona(QStringLiteral("Select a.CodCli, b.NomeCli, b.EndCli, b.NumEndCli, ci.DescCidade, a.DataEmi, c.NPrest, c.DataVenc, ") +
                   kValor +
                   QStringLiteral(" as ValPrest, c.DataPagto, c.ValPagto, c.Documento, c.Duplicata, a.Observacao, c.CodLocalPag, "
                                  "a.CodFinal, b.Tel1Cli, b.Tel2Cli, b.CNPJCli, b.CPFCli, c.BoletaChegou, c.Especie") +
                   kDe + QStringLiteral(" Left Join Cidades ci on b.CodCidade = ci.CodCidade"));
        // The joins have to be complete before the Where line is added, so the balance table is
        // placed here and the conditions follow after the switch.
        if (e.ListarNeg) {
            // The derived table takes its values from the same parameters as the main lines.
            q.Adiciona(QStringLiteral("Inner Join ") + SqlTotalClientes(e, {}) +
                       QStringLiteral(" T On a.CodCli = T.CodCli And T.TotalCli > 0 "));
        }
        q.Adiciona(QStringLiteral("Where 1 = 1"));
        break;
    }
    case TLayoutCtReceb::PagamentoAnalitico:
    case TLayoutCtReceb::InadimplentesJuros:
        // The two lists differ in more than the extra customer columns. With interest, DesFinal
        // stands at position 8 and pushes Documento from 8 to 9, so each layout uses its own
        // indexes.
        q.Adiciona(QStringLiteral("Select a.CodCli, b.NomeCli, a.DataEmi, c.NPrest, c.DataVenc, ") + kValor +
                   (layout == TLayoutCtReceb::InadimplentesJuros
                        ? QStringLiteral(" as ValPrest, c.DataPagto, c.ValPagto, d.DesFinal, c.Documento, c.Duplicata, a.Observacao, "
                                         "c.CodLocalPag, a.CodFinal, b.Tel1Cli, b.Tel2Cli, b.CNPJCli, b.CPFCli, c.BoletaChegou, c.Especie")
                        : QStringLiteral(" as ValPrest, c.DataPagto, c.ValPagto, c.Documento, c.Duplicata, a.Observacao, "
                                         "c.CodLocalPag, a.CodFinal, c.BoletaChegou, c.Especie")) +
                   kDe + QStringLiteral(" Where 1 = 1"));
        break;
    case TLayoutCtReceb::VencimentoSintetico:
        q.Adiciona(QStringLiteral("Select c.DataVenc, Sum(") + kValor + QStringLiteral(") as TotalPagar, Sum(c.ValPagto) as TotalPago") +
                   kDe + QStringLiteral(" Where 1 = 1"));
        break;
    case TLayoutCtReceb::ClienteSintetico: {
        // Page 1 comes without summing every instalment first. In name order the customers are
        // walked along the name index and each one's instalments summed by the customer index (a
        // customer with none that match gives empty sums and is left out by the layout); without
        // an order the sums come customer by customer as the grouping walks the customer index; by
        // value every sum is needed before the first. The document and its payment form are read
        // only when a condition names them (every instalment has its document).
        TConsultaRelatorio condicoes;
        Condicoes(condicoes, layout, e, clientesCartao, false);
        // Looks for the aliases a, b or d followed by a dot. "and a.DataEmi >=" and
        // "Cast(b.CodCli" match, while "c.DataVenc" does not, because the character before the
        // alias letter must not be part of a name. A new condition on another table has to use one
        // of these aliases to be noticed.
        static const QRegularExpression documento(QStringLiteral("(^|[^A-Za-z0-9_])[abd]\\."));
        const bool comDocumento = condicoes.Sql().contains(documento);
        // Both forms keep the instalments as c, so the sums and the conditions on c work unchanged
        // with or without the document.
        const QString de = comDocumento ? QStringLiteral(" from CtItRec c inner join CtReceb a on a.CodCli = c.CodCli and "
                                                         "a.Documento = c.Documento left join Finalizadoras d on a.CodFinal = d.CodFinal")
                                        : QStringLiteral(" from CtItRec c");
        if (e.Ordenar == TOrdemCliente::Nome) {
            // The same conditions in both sums, with the same parameters.
            q.Adiciona(QStringLiteral("Select b.CodCli, b.NomeCli, (Select Sum(") + kValor + QLatin1Char(')') + de +
                       QStringLiteral(" Where c.CodCli = b.CodCli"));
            Condicoes(q, layout, e, clientesCartao, false);
            q.Adiciona(QStringLiteral(") as TotalPrest, (Select Sum(c.ValPagto)") + de + QStringLiteral(" Where c.CodCli = b.CodCli"));
            Condicoes(q, layout, e, clientesCartao, false);
            q.Adiciona(QStringLiteral(") as TotalPago From Clientes b"));
            q.Adiciona(QStringLiteral("order by b.NomeCli, b.CodCli"));
            return q;
        }
        // Groups by the customer column of the table that leads the walk: the documents when they
        // are joined, the instalments otherwise.
        const QString cliente = comDocumento ? QStringLiteral("a.CodCli") : QStringLiteral("c.CodCli");
        // The inner query sums by customer and the name is joined afterwards to one row per
        // customer. kDeDocumentos has no customer table, so b is joined inside only for the card
        // condition, the one condition that names it.
        q.Adiciona(QStringLiteral("Select x.CodCli, b.NomeCli, x.TotalPrest, x.TotalPago From (Select ") + cliente + QStringLiteral(", Sum(") +
                   kValor + QStringLiteral(") as TotalPrest, Sum(c.ValPagto) as TotalPago") +
                   (comDocumento ? kDeDocumentos + (e.Cartao ? QStringLiteral(" inner join Clientes b on a.CodCli = b.CodCli") : QString()) +
                                       QStringLiteral(" Where c.CodCli is not null")
                                 : de + QStringLiteral(" Where 1 = 1")));
        Condicoes(q, layout, e, clientesCartao, false);
        // Closes the subquery opened above, so the order that follows sorts the finished sums.
        // Positions 3 and 4 are TotalPrest and TotalPago of the outer list.
        q.Adiciona(QStringLiteral("group by ") + cliente + QStringLiteral(") x inner join Clientes b on b.CodCli = x.CodCli"));
        if (e.Ordenar == TOrdemCliente::Valor)
            q.Adiciona(ValorAReceber(e.TipoContaTexto()) ? QStringLiteral("order by 3 desc") : QStringLiteral("order by 4 desc"));
        return q;
    }
    case TLayoutCtReceb::PagamentoSintetico:
        q.Adiciona(QStringLiteral("Select c.DataPagto, Sum(c.ValPagto) as TotalPago, Sum(") + kValor + QStringLiteral(") as TotalPrest") +
                   kDe + QStringLiteral(" Where 1 = 1"));
        break;
    }
    // Comes after the select and its Where line and before any grouping or order, since each
    // condition is added as a further "and".
    Condicoes(q, layout, e, clientesCartao, false);
    switch (layout) {
    case TLayoutCtReceb::VencimentoAnalitico: q.Adiciona(QStringLiteral("order by c.DataVenc, b.NomeCli, c.Documento, c.Duplicata")); break;
    case TLayoutCtReceb::ClienteAnalitico:
    case TLayoutCtReceb::InadimplentesJuros:
        // The customer code after the name keeps two customers of the same name in separate runs.
        // Sorted by name alone, their rows could mix and the layout would open a new group at each
        // change of code.
        q.Adiciona(QStringLiteral("order by b.NomeCli, c.CodCli, c.DataVenc, c.Documento, c.Duplicata"));
        break;
    case TLayoutCtReceb::PagamentoAnalitico: q.Adiciona(QStringLiteral("order by c.DataPagto, b.NomeCli, c.Documento, c.Duplicata")); break;
    case TLayoutCtReceb::VencimentoSintetico:
        q.Adiciona(QStringLiteral("group by c.DataVenc"));
        q.Adiciona(QStringLiteral("order by c.DataVenc"));
        break;
    case TLayoutCtReceb::ClienteSintetico: break;
    case TLayoutCtReceb::PagamentoSintetico:
        q.Adiciona(QStringLiteral("group by c.DataPagto"));
        q.Adiciona(QStringLiteral("order by c.DataPagto"));
        break;
    }
    return q;
}

// Cheques of the same customer and due-date range as the report; the other filters of the window
// do not apply. Cheques() reads the columns by position, for instance the value at 6 and the name
// at 7.
TConsultaRelatorio ConsultaCheques(const TEstadoRelCtReceb& e) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.DataVenc, a.Item, a.NumBco, a.NumAgencia, a.DataEntr, a.NumCheque, a.Valor, b.NomeCli, a.Status"));
    q.Adiciona(QStringLiteral("from Cheques a, Clientes b"));
    q.Adiciona(QStringLiteral("Where a.CodCli = b.CodCli"));
    q.FiltroInteiro(QStringLiteral("and a.CodCli = :pCodCli"), e.CodCli);
    q.FiltroData(QStringLiteral("and a.DataVenc >= :pDataVencIni"), e.DataVenIni);
    q.FiltroData(QStringLiteral("and a.DataVenc <= :pDataVencFin"), e.DataVenFin);
    // The letters come from the window's fixed list, never from typing.
    QStringList st;
    for (int i = 0; i < e.StatusCheque.size() && i < kLetrasStatusCheque.size(); ++i)
        if (e.StatusCheque[i]) st << QStringLiteral("a.Status = '%1'").arg(kLetrasStatusCheque[i]);
    // Ticked letters are alternatives, so they share one bracket; without it the "or" would escape
    // the customer and date conditions. With no letter ticked there is no condition and cheques of
    // any status are listed.
    if (!st.isEmpty()) q.Adiciona(QStringLiteral("And (") + st.join(QStringLiteral(" or ")) + QStringLiteral(")"));
    q.Adiciona(QStringLiteral("order by a.DataVenc, b.NomeCli, a.Item"));
    return q;
}

// From the 10th to the 15th gives 5. A due date after the reference gives 0 and not a negative
// count, and so does an invalid date on either side.
int DiasAtraso(const QDate& vencimento, const QDate& referencia) {
    if (!vencimento.isValid() || !referencia.isValid()) return 0;
    return int(qMax<qint64>(0, vencimento.daysTo(referencia)));
}

// The interest is added before rounding, so the value is rounded once, to cents. The printed value
// and the totals of the interest report both use this rounded figure.
double ValorAtualizado(double valor, double jurosMensal, const QDate& vencimento, const QDate& referencia) {
    return Arredonda(valor + financeiro::CalculaJuros(vencimento, valor, jurosMensal, referencia), 2);
}

// Tells whether the order behind a document has a fiscal number. A plain document's number is
// itself the order number. A grouping document has none, so the orders of the documents it
// replaced are used.
bool DocumentoFiscalEmitido(int codCli, const QString& documento, QSqlDatabase db) {
    const bool grupo =
        ValorLeitura(QStringLiteral("Select First 1 1 from CtItRec where CodCli = ? and Documento = ? and DocGrupo = 'GRUPO'"),
                     {codCli, documento}, db)
            .isValid();
    qint64 pedido = -1;
    bool ok = false;
    if (!grupo) {
        // A document that is not a number cannot point to an order, so it counts as not issued.
        pedido = documento.trimmed().toLongLong(&ok);
        if (!ok) return false;
    } else {
        // The replaced document of the lowest order number decides, whatever order the rows come in.
        TLeituraSQL l(QStringLiteral("Select Distinct Documento from CtItRec where CodCli = ? and DocGrupo = ?"), {codCli, documento}, db);
        while (l.Proxima()) {
            // Replaced documents "120", "95" and "A7" give order 95: text that is not a number is
            // passed over, and -1 marks that none has been found yet.
            const qint64 n = l.Texto(0).trimmed().toLongLong(&ok);
            if (ok && (pedido < 0 || n < pedido)) pedido = n;
        }
        if (pedido < 0) return false;
    }
    TLeituraSQL p(QStringLiteral("Select CodPedECF, CodNF From Pedidos Where CodCli = ? And CodPed = ?"), {codCli, pedido}, db);
    if (!p.Proxima()) return false;
    // Either number is enough, CodNF or CodPedECF. Zero counts as not issued, and a missing order
    // has already returned false.
    return p.Real(1) > 0 || p.Real(0) > 0;
}

// Checks field by field and returns at the first refusal, with the message and the name of the
// control it belongs to. An empty result means the state is accepted. Dates and numbers come
// before the look-ups, so a typing error costs no query.
TRecusa ValidaCtReceb(const TEstadoRelCtReceb& e, QSqlDatabase db) {
    const struct {
        const QString* texto;
        const char* controle;
        const char* mensagem;
    } datas[] = {
        {&e.DataEmiIni, "mseDataEmiIni", "Data de emissão inicial inválida!"},
        {&e.DataEmiFin, "mseDataEmiFin", "Data de emissão final inválida!"},
        {&e.DataVenIni, "mseDataVenIni", "Data de vencimento inicial inválida!"},
        {&e.DataVenFin, "mseDataVenFin", "Data de vencimento final inválida!"},
        {&e.DataPagIni, "mseDataPagIni", "Data de pagamento inicial inválida!"},
        {&e.DataPagFin, "mseDataPagFin", "Data de pagamento final inválida!"},
    };
    // Needs the full pattern and a real calendar day: "31/02/2024" and "1/2/2024" are both
    // refused.
    auto dataValida = [](const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")).isValid(); };
    for (const auto& d : datas)
        if (!TextoVazio(*d.texto) && !dataValida(*d.texto))
            return {QString::fromUtf8(d.mensagem), QString::fromLatin1(d.controle)};
    double v = 0;
    // v only receives the parsed number and is not used. NaFaixa reads the text again when the
    // lines are printed.
    if (!e.ValorIni.trimmed().isEmpty() && !TentaLerValor(e.ValorIni, v)) return {QStringLiteral("Valor inicial inválido!"), QStringLiteral("mseValorIni")};
    if (!e.ValorFin.trimmed().isEmpty() && !TentaLerValor(e.ValorFin, v)) return {QStringLiteral("Valor Final inválido!"), QStringLiteral("mseValorFin")};
    for (const auto& [texto, controle] : {std::pair{&e.InadIni, "mseInadiplenciaIni"}, std::pair{&e.InadFin, "mseInadiplenciaFin"}}) {
        if (TextoVazio(*texto)) continue;
        // Uses the same conversion as the query, so what passes here cannot fail in Condicoes. The
        // exception is turned into a refusal for the right field.
        try {
            DiasDigitados(*texto);
        } catch (const EConversao&) {
            return {kMsgDiasAtraso, QString::fromLatin1(controle)};
        }
    }
    bool ok = false;
    // Only the success flag matters. A blank initial page is refused, unlike the optional codes
    // below.
    e.PagInicial.trimmed().toInt(&ok);
    if (!ok) return {kMsgPaginaInicial, QStringLiteral("edtPagInicial")};
    if (!e.CodLocalPag.trimmed().isEmpty()) {
        // The short circuit keeps the look-up from running with 0 when the text is not a number. A
        // number that is not in the table gets the same refusal.
        const int cod = e.CodLocalPag.trimmed().toInt(&ok);
        if (!ok || !ValorLeitura(QStringLiteral("Select 1 From LocalPag Where CodLocalPag = ?"), {cod}, db).isValid())
            return {kMsgLocalPag, QStringLiteral("mseCodLocalPag")};
    }
    if (!e.CodCli.trimmed().isEmpty()) {
        const int cod = e.CodCli.trimmed().toInt(&ok);
        if (!ok || !ValorLeitura(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {cod}, db).isValid())
            return {kMsgCliente, QStringLiteral("mseCodCli")};
    }
    const QString tipo = e.TipoContaTexto();
    // There is no test for blank text here because both overdue types need the date: it limits the
    // rows, and with interest it is also the day the interest is counted to.
    if ((tipo == kInadimplentes || tipo == kInadimplentesJuros) && !dataValida(e.DataRef))
        return {kMsgDataRef, QStringLiteral("mseDataRef"), true};
    if (tipo.isEmpty()) return {QStringLiteral("Escolha o tipo da conta!"), QStringLiteral("cbbTipoConta"), true};
    return {};
}

void ConfiguraCtReceb(TImpressoraTexto& rdp) {
    // Starts from default settings, so nothing set earlier on this printer carries over into the
    // report.
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = kLinhasPagina;
    // Room for the 111 dashes of the rules and the filter block. The layouts place text by fixed
    // columns, so wider content must fit this width.
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE RECEBIMENTOS");
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

namespace {

// One run of a layout: the line and page counters as the layouts move them, the page header with
// the filter block, and the look-ups of the run kept once read.
class TImpressao {
public:
    // tipo must stay declared before titulo: members are initialised in the order of their
    // declaration, and the title is computed from the type. The state is held by reference and
    // must outlive the run.
    TImpressao(TImpressoraTexto& rdp, const TEstadoRelCtReceb& e, QSqlDatabase db)
        : r(rdp), e(e), db(db), tipo(e.TipoContaTexto()), titulo(Titulo(tipo)), pag(InteiroDigitado(e.PagInicial)) {}

    TImpressoraTexto& r;
    const TEstadoRelCtReceb& e;
    QSqlDatabase db;
    QString tipo, titulo;
    // Not the same in every layout: most rows print at L and then move on, so L is the next free
    // line, while the interest layout and the synthetic ones by date move first, so L is the last
    // printed line. Check which applies before changing a page limit.
    int L = 1;
    // Begins at the number typed in the window, so a report can continue another one's numbering.
    int pag;
    int inicioPagina = 0;   // the first free line under the page's header

    void T(int linha, int coluna, const QString& texto) { r.Imprime(linha, coluna, texto); }
    void V(int linha, int coluna, double valor, const QString& mascara = kMascara) { T(linha, coluna, FormataAlinhado(mascara, valor)); }
    // Column headings: texts at their columns on one line.
    void Titulos(int linha, std::initializer_list<std::pair<int, const char*>> textos) {
        for (const auto& [coluna, texto] : textos) T(linha, coluna, QString::fromUtf8(texto));
    }
    static QString D(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

    // Header, one blank line, the filter block; `extra` puts one more blank line before the dashes.
    void Cabecalho(bool extra, const QString& t = QString()) {
        // An empty t means the run's own title. A layout that changes titulo must do so before its
        // first call, or page one would differ from the pages after it.
        CabecalhoRD(r, t.isEmpty() ? titulo : t, L, pag);
        ++L;
        const QString cod = e.CodCli.trimmed();
        T(L++, 1, cod.isEmpty() ? QStringLiteral("CLIENTE : - ") : QStringLiteral("CLIENTE : ") + cod + QStringLiteral(" - ") + e.NomeCli.trimmed());
        T(L++, 1, QStringLiteral("EMISSÃO    : ") + Mostrada(e.DataEmiIni) + QStringLiteral(" a ") + Mostrada(e.DataEmiFin));
        T(L++, 1, QStringLiteral("VENCIMENTO : ") + Mostrada(e.DataVenIni) + QStringLiteral(" a ") + Mostrada(e.DataVenFin));
        T(L++, 1, QStringLiteral("PAGAMENTO  : ") + Mostrada(e.DataPagIni) + QStringLiteral(" a ") + Mostrada(e.DataPagFin));
        T(L++, 1, TextoInativas(e.Inativas));
        if (extra) ++L;
        T(L++, 1, Tracos(111));
        // Kept so that ClienteAnalitico can tell a group at the top of a page, where no separator
        // is drawn, from one further down.
        inicioPagina = L;
    }
    // Used between rows, where the reader needs the filter block again. Column headings are not
    // repeated here; a layout that wants them prints them after the call.
    void Quebra(bool extra) {
        r.NovaPagina();
        ++pag;
        L = 1;
        Cabecalho(extra);
    }
    // A new page under the plain header.
    void PaginaNova(const QString& t) {
        // L ends where CabecalhoRD leaves it, without the blank line that Cabecalho adds. Callers
        // that want one move L themselves.
        r.NovaPagina();
        ++pag;
        L = 1;
        CabecalhoRD(r, t, L, pag);
    }
    // A block of lines `ate` lines below the current one that would pass the page's end begins a
    // new page under the plain header.
    void Cabe(int ate) {
        if (L + ate <= kLinhasPagina) return;
        PaginaNova(titulo);
    }
    // A group's heading with its titles and first row, `linhas` lines from `primeira`, whose first
    // row would stand below the rows' last line `ultima`, begins a new page under the header and
    // the filter block.
    void Grupo(int primeira, int linhas, int ultima, bool extra) {
        if (!BlocoCabe(primeira, linhas, ultima)) Quebra(extra);
    }

    QString LocalPag(const QVariant& cod) {
        // A null place is looked up as code 0. A code that is not found gives an empty text, which
        // is kept too, so the same query is not repeated for later rows.
        const int c = cod.isNull() ? 0 : cod.toInt();
        auto it = locais.constFind(c);
        if (it != locais.cend()) return *it;
        const QString d = ValorLeitura(QStringLiteral("Select DesLocalPag from LocalPag Where CodLocalPag = ?"), {c}, db).toString();
        locais.insert(c, d);
        return d;
    }
    QString Finalizadora(int cod) {
        auto it = finais.constFind(cod);
        if (it != finais.cend()) return *it;
        const QString d = ValorLeitura(QStringLiteral("Select DesFinal from Finalizadoras Where CodFinal = ?"), {cod}, db).toString();
        finais.insert(cod, d);
        return d;
    }
    // The "Doc Fiscal" choice: false when the row is left out.
    bool PassaDocFiscal(int codCli, const QString& documento) {
        if (e.DocFiscal == TTriplo::Vazio) return true;
        // The bar keeps pairs apart: customer 1 with document "23" gives "1|23" and customer 12
        // with document "3" gives "12|3". The answer is kept per document because its instalments
        // come as separate rows and each answer costs up to three queries.
        const QString chave = QString::number(codCli) + QLatin1Char('|') + documento;
        auto it = fiscais.constFind(chave);
        const bool emitido = it != fiscais.cend() ? *it : *fiscais.insert(chave, DocumentoFiscalEmitido(codCli, documento, db));
        return e.DocFiscal == TTriplo::Sim ? emitido : !emitido;
    }

    // Here L is the last printed line, so the title goes three lines below it. The limit `quebra`
    // is that of the calling layout's rows.
    void Resumo(const TFinalizadorasRelatorio& fins, int quebra) {
        // The title with its first line: on a new page, at the top of it.
        if (L + 3 > quebra) {
            PaginaNova(titulo);
            ++L;
        } else {
            L += 3;
        }
        T(L, 1, QStringLiteral("Resumo por finalizadoras : "));
        double soma = 0;
        for (const TTotalFinalizadora& f : fins.Totais) {
            // Forms with a zero or negative sum are neither printed nor added: 100, -20 and 50
            // give a total of 150. The total is therefore the sum of the lines shown and can
            // differ from the report's general total.
            if (!(f.Valor > 0)) continue;
            if (L > quebra) {
                PaginaNova(titulo);
                ++L;
            }
            ++L;
            T(L, 1, f.DesFinal);
            V(L, 50, f.Valor);
            soma += f.Valor;
        }
        // The total may pass the row limit but not the page's end, so it stays under its lines
        // when there is room.
        Cabe(1);
        ++L;
        T(L, 1, QStringLiteral("Total"));
        V(L, 50, soma);
    }

    // Needs L near the last printed line: the title goes to L + 3, the headings to L + 5 and the
    // first cheque to L + 6, the line tested against 60. When cheques are not listed, L stays as
    // it was.
    void Cheques() {
        if (!e.ListarCheques) return;
        // The title, the headings and one cheque line stay together.
        if (L + 6 > 60) {
            PaginaNova(QStringLiteral("RELATORIO DE CONTAS A RECEBER"));
        }
        T(L + 3, 40, QStringLiteral("RELAÇÃO DE CHEQUES A RECEBER"));
        L += 5;
        auto titulos = [&] {
            Titulos(L, {{1, "Nome do cliente"}, {40, "Cheque"}, {49, "Banco"}, {57, "Agencia"}, {65, "Item"}, {71, "Data venc."}, {83, "Data entr."}, {99, "Valor"}});
            ++L;
        };
        // Printed before the query is opened, so the title and headings appear even when no cheque
        // matches.
        titulos();
        TLeituraSQL q = ConsultaCheques(e).Abre(db);
        while (q.Proxima()) {
            if (L > 60) {
                PaginaNova(QStringLiteral("RELATORIO DE CONTAS A RECEBER"));
                ++L;
                titulos();
            }
            T(L, 1, q.Texto(7).left(38));
            T(L, 40, q.Texto(5));
            T(L, 50, q.Texto(2));
            T(L, 58, q.Texto(3));
            T(L, 66, q.Texto(1));
            T(L, 71, D(q.Data(0)));
            T(L, 83, D(q.Data(4)));
            V(L, 95, q.Real(6));
            ++L;
        }
    }

private:
    QHash<int, QString> locais, finais;
    QHash<QString, bool> fiscais;
};

// Groups the rows by due date. Each row adds to the group's sums and to the report's; the group's
// are cleared at a change of date. Only a group with more than one row gets a subtotal, since for
// one row it would repeat the value.
void VencimentoAnalitico(TImpressao& p) {
    const TEstadoRelCtReceb& e = p.e;
    TFinalizadorasRelatorio fins = CarregaFinalizadorasRelatorio(e.Cartao, p.db);
    TLeituraSQL q = ConsultaCtReceb(TLayoutCtReceb::VencimentoAnalitico, e, fins.ClientesCartao).Abre(p.db);
    const bool aberto = Aberto(p.tipo);
    p.Cabecalho(false);
    QString chave;
    int n = 0;
    double gValor = 0, gPago = 0, tValor = 0, tPago = 0, tDesc = 0, tAcr = 0;
    // The last subtotal leaves L on its own line, because the general totals print from L + 1. The
    // others move on so that the next group starts on a free line.
    auto subtotal = [&](bool ultimo) {
        p.T(p.L, 56, Tracos(10));
        if (!aberto) p.T(p.L, 78, Tracos(10));
        ++p.L;
        p.V(p.L, 56, gValor);
        if (!aberto) p.V(p.L, 78, gPago);
        if (!ultimo) ++p.L;
    };
    while (q.Proxima()) {
        // Must come before the sums and the group test: a row left out may neither count in the
        // totals nor open a heading with nothing under it.
        if (!p.PassaDocFiscal(q.Inteiro(0), q.Texto(10))) continue;
        tDesc += q.Real(6);
        tAcr += q.Real(7);
        const QString venc = TImpressao::D(q.Data(4));
        if (venc != chave) {
            // The group before closes under its rows.
            if (n > 1) {
                p.Cabe(1);
                subtotal(false);
            }
            gValor = gPago = 0;
            n = 0;
            // A blank line, the due date, the titles and the first row.
            p.Grupo(p.L, 4, 60, false);
            ++p.L;
            p.T(p.L, 1, QStringLiteral("VENCIMENTO : ") + venc + QStringLiteral("  -  PAGAMENTO : ") + TImpressao::D(q.Data(8)));
            ++p.L;
            const int L = p.L;
            p.Titulos(L, {{1, "Cliente"}, {21, "Documento"}, {34, "Duplicata"}, {46, "Emissao"}, {57, "Prestacao"}});
            if (aberto) {
                p.Titulos(L, {{69, "Especie"}, {83, "Local pag"}});
            } else {
                p.Titulos(L, {{71, "Vlr.pago"}, {82, "Desconto"}, {93, "Acresc."}, {102, "Local pag"}});
            }
            ++p.L;
            // Set only after the heading is printed. From here, rows of the same date skip the
            // heading and only check the page.
            chave = venc;
        } else if (p.L > 60) {
            p.Quebra(false);
        }
        const int L = p.L;
        p.T(L, 1, (QString::number(q.Inteiro(0)) + QLatin1Char('-') + q.Texto(1)).left(11));
        p.T(L, 21, q.Texto(10));
        p.T(L, 34, q.Texto(11));
        p.T(L, 46, TImpressao::D(q.Data(2)));
        p.V(L, 56, q.Real(5));
        if (aberto) {
            p.T(L, 69, q.Texto(16).left(12));
            p.T(L, 83, p.LocalPag(q.Valor(13)).left(11));
        } else {
            p.V(L, 69, q.Real(9));
            p.V(L, 80, q.Real(6));
            p.V(L, 90, q.Real(7));
            p.T(L, 102, p.LocalPag(q.Valor(13)).left(11));
        }
        ++p.L;
        gValor += q.Real(5);
        tValor += q.Real(5);
        gPago += q.Real(9);
        tPago += q.Real(9);
        ++n;
        // The summary uses the net instalment value and not the paid value, in the other analytic
        // layouts too.
        fins.Soma(q.Valor(14), q.Real(5));
    }
    if (n > 1) {
        p.Cabe(1);
        subtotal(true);
    }
    const bool recebido = p.tipo == kContasRecebidas || p.tipo == kContasPrazoRecebidas || p.tipo == kTodasPrazo;
    // Reserves all four lines, so the totals stay on one page even when the last of them is not
    // printed.
    p.Cabe(4);
    p.T(p.L + 1, 1, QStringLiteral("Total geral a receber.: ") + FormataAlinhado(kMascara, tValor));
    p.T(p.L + 2, 1, QStringLiteral("Descontos             : ") + FormataAlinhado(kMascara, tDesc));
    p.T(p.L + 3, 1, QStringLiteral("Acréscimos            : ") + FormataAlinhado(kMascara, tAcr));
    // What came in is what was paid: the paid value already has its discount and surcharge.
    if (recebido) p.T(p.L + 4, 1, QStringLiteral("Total recebido........: ") + FormataAlinhado(kMascara, tPago));
    // Puts L on the last totals line, the position from which Resumo and Cheques count their
    // distance.
    p.L += 4;
    p.Resumo(fins, 60);
    p.Cheques();
}

// Groups by customer, with a heading of contact data, and follows the same pattern of sums as the
// layout by due date. Payment form names are looked up by code, because the query brings only
// CodFinal.
void ClienteAnalitico(TImpressao& p) {
    const TEstadoRelCtReceb& e = p.e;
    TFinalizadorasRelatorio fins = CarregaFinalizadorasRelatorio(e.Cartao, p.db);
    TLeituraSQL q = ConsultaCtReceb(TLayoutCtReceb::ClienteAnalitico, e, fins.ClientesCartao).Abre(p.db);
    const bool aberto = Aberto(p.tipo);
    p.Cabecalho(false);
    QString chave;
    int n = 0;
    bool houveGrupo = false;
    double gValor = 0, gPago = 0, tValor = 0, tPago = 0;
    auto subtotal = [&] {
        p.T(p.L, 52, Tracos(11));
        if (!aberto) p.T(p.L, 77, Tracos(11));
        ++p.L;
        p.V(p.L, 52, gValor, kMascara11);
        if (!aberto) p.V(p.L, 77, gPago, kMascara11);
        ++p.L;
    };
    while (q.Proxima()) {
        if (!p.PassaDocFiscal(q.Inteiro(0), q.Texto(11))) continue;
        const QString cli = QString::number(q.Inteiro(0));
        if (cli != chave) {
            if (n > 1) subtotal();
            gValor = gPago = 0;
            n = 0;
            // The separator's line, the customer's two lines, the titles and the first row.
            p.Grupo(p.L, 5, 58, true);
            // The separator is left out right under a page's filter block.
            if (houveGrupo && p.L != p.inicioPagina) p.T(p.L, 1, Tracos(111));
            ++p.L;
            p.T(p.L, 1, QStringLiteral("CLIENTE : ") + cli + QStringLiteral(" - ") + q.Texto(1).left(40));
            p.T(p.L, 60, QStringLiteral("TELEFONE : ") + q.Texto(16) + QLatin1Char(' ') + q.Texto(17));
            ++p.L;
            // The CNPJ has priority when both numbers exist. Only a null counts as missing, so an
            // empty CNPJ still prints its label and hides the CPF.
            if (!q.Nulo(18)) p.T(p.L, 1, QStringLiteral("CNPJ : ") + q.Texto(18));
            else if (!q.Nulo(19)) p.T(p.L, 1, QStringLiteral("CPF : ") + q.Texto(19));
            p.T(p.L, 25, q.Texto(2) + QLatin1Char(' ') + q.Texto(3) + QLatin1Char(' ') + q.Texto(4));
            ++p.L;
            const int L = p.L;
            p.Titulos(L, {{1, "Vencimento"}, {12, "Documento"}, {27, "Duplicata"}, {40, "Emissao"}, {54, "Prestacao"}});
            if (aberto) {
                p.Titulos(L, {{64, "Local pag"}, {80, "Finalizadora"}});
            } else {
                p.Titulos(L, {{67, "Dt. pag."}, {80, "Vlr.pago"}, {90, "Local pag"}, {102, "Finalizadora"}});
            }
            ++p.L;
            chave = cli;
            houveGrupo = true;
        } else if (p.L > 58) {
            p.Quebra(true);
        }
        const int L = p.L;
        p.T(L, 1, TImpressao::D(q.Data(7)));
        p.T(L, 12, q.Texto(11));
        p.T(L, 27, q.Texto(12));
        p.T(L, 40, TImpressao::D(q.Data(5)));
        p.V(L, 52, q.Real(8), kMascara11);
        // The form is tested for null before it is read as a number, so a document without a
        // payment form leaves the column blank instead of showing a code.
        const QString fin = q.Nulo(15) ? QString() : QString::number(q.Inteiro(15));
        if (aberto) {
            p.T(L, 64, p.LocalPag(q.Valor(14)).left(15));
            if (!fin.isEmpty()) p.T(L, 80, fin + QLatin1Char('-') + p.Finalizadora(q.Inteiro(15)).left(35));
        } else {
            p.T(L, 65, TImpressao::D(q.Data(9)));
            p.V(L, 77, q.Real(10), kMascara11);
            p.T(L, 90, p.LocalPag(q.Valor(14)).left(10));
            if (!fin.isEmpty()) p.T(L, 102, fin + QLatin1Char('-') + p.Finalizadora(q.Inteiro(15)).left(12));
        }
        ++p.L;
        gValor += q.Real(8);
        tValor += q.Real(8);
        gPago += q.Real(10);
        tPago += q.Real(10);
        ++n;
        fins.Soma(q.Valor(15), q.Real(8));
    }
    if (n > 1) {
        p.Cabe(2);
        subtotal();
    }
    // Three lines follow: the dashes at L, then two totals that end at L + 2. That last line is
    // what has to fit.
    p.Cabe(2);
    p.T(p.L, 1, Tracos(111));
    ++p.L;
    p.T(p.L, 1, QStringLiteral("Total geral a receber.: ") + FormataAlinhado(kMascara, tValor));
    p.T(p.L + 1, 1, QStringLiteral("Total recebido........: ") + FormataAlinhado(kMascara, tPago));
    // Moves L to the last printed total. The cheque list then leaves L on its next free line, and
    // the summary keeps its gap from there.
    p.L += 1;
    p.Cheques();
    p.Resumo(fins, 58);
}

// Groups by payment date. With open accounts the query returns only null payment dates, which give
// an empty key equal to the starting one, so no group heading is printed and the rows form one
// run.
void PagamentoAnalitico(TImpressao& p) {
    const TEstadoRelCtReceb& e = p.e;
    TFinalizadorasRelatorio fins = CarregaFinalizadorasRelatorio(e.Cartao, p.db);
    TLeituraSQL q = ConsultaCtReceb(TLayoutCtReceb::PagamentoAnalitico, e, fins.ClientesCartao).Abre(p.db);
    const bool aberto = Aberto(p.tipo);
    p.Cabecalho(false);
    QString chave;
    int n = 0;
    double gValor = 0, gPago = 0, tValor = 0, tPago = 0;
    while (q.Proxima()) {
        if (!p.PassaDocFiscal(q.Inteiro(0), q.Texto(8))) continue;
        const QString pagto = TImpressao::D(q.Data(6));
        if (pagto != chave) {
            // Open instalments ahead of the first payment date belong to no group.
            if (n > 1 && !chave.isEmpty()) {
                p.T(p.L, 54, Tracos(10));
                if (!aberto) p.T(p.L, 76, Tracos(10));
                ++p.L;
                if (!aberto) p.V(p.L, 54, gValor);
                p.V(p.L, 76, aberto ? gValor : gPago);
                ++p.L;
            }
            // Also clears what rows without a payment date added before the first group. Those
            // values remain in tValor and tPago, so the general totals still include them.
            gValor = gPago = 0;
            n = 0;
            // A blank line, the payment date, the titles and the first row.
            p.Grupo(p.L, 4, 60, true);
            ++p.L;
            p.T(p.L, 1, QStringLiteral("PAGAMENTO : ") + pagto);
            ++p.L;
            p.T(p.L, 1,
                aberto ? QStringLiteral("Cliente             Documento  Duplicata   Emissao    Prestacao Local pag      Finalizadora")
                       : QStringLiteral("Cliente             Documento  Duplicata   Emissao    Prestacao Dt. ven.     Vlr.pago Local pag   Finalizadora"));
            ++p.L;
            chave = pagto;
        } else if (p.L > 60) {
            p.Quebra(true);
        }
        const int L = p.L;
        p.T(L, 1, QString::number(q.Inteiro(0)) + QStringLiteral(" - ") + q.Texto(1).left(11));
        p.T(L, 21, q.Texto(8));
        p.T(L, 32, q.Texto(9));
        p.T(L, 44, TImpressao::D(q.Data(2)));
        p.V(L, 54, q.Real(5));
        if (aberto) {
            p.T(L, 81, p.LocalPag(q.Valor(11)).left(15));
        } else {
            p.T(L, 65, TImpressao::D(q.Data(4)));
            p.V(L, 76, q.Real(7));
            p.T(L, 100, p.LocalPag(q.Valor(11)).left(11));
        }
        ++p.L;
        gValor += q.Real(5);
        tValor += q.Real(5);
        gPago += q.Real(7);
        tPago += q.Real(7);
        ++n;
        fins.Soma(q.Valor(12), q.Real(5));
    }
    if (n > 1) {
        p.Cabe(1);
        if (aberto) {
            p.T(p.L, 54, Tracos(10));
            p.V(p.L, 76, gValor);
        } else {
            p.T(p.L, 54, Tracos(10));
            p.T(p.L, 76, Tracos(10));
            ++p.L;
            p.V(p.L, 54, gValor);
            p.V(p.L, 76, gPago);
        }
    }
    p.Cabe(2);
    p.T(p.L + 1, 1, QStringLiteral("Total geral a receber.: ") + FormataAlinhado(kMascara, tValor));
    p.T(p.L + 2, 1, QStringLiteral("Total recebido........: ") + FormataAlinhado(kMascara, tPago));
    p.L += 2;
    p.Cheques();
    p.Resumo(fins, 60);
}

// The value range of the synthetic layouts, applied to the line's value.
bool NaFaixa(const TEstadoRelCtReceb& e, double valor) {
    // Both limits are inclusive: with 100 and 200, the values 100.00 and 200.00 pass and 99.99
    // does not. A blank limit sets no bound. It tests the line's sum and not single instalments,
    // so it cannot be moved into the row conditions.
    if (!e.ValorIni.trimmed().isEmpty() && LeValor(e.ValorIni) > valor) return false;
    if (!e.ValorFin.trimmed().isEmpty() && LeValor(e.ValorFin) < valor) return false;
    return true;
}

// One walk serves three layouts, each printing one line per sum. The rows come already grouped by
// the query, so there is no key to compare and no subtotal.
void Sintetico(TImpressao& p, TLayoutCtReceb layout) {
    const TEstadoRelCtReceb& e = p.e;
    QList<int> cartoes;
    // Only the card customers are needed here, so the totals by payment form are thrown away and
    // the table is not read at all without the card choice.
    if (e.Cartao) cartoes = CarregaFinalizadorasRelatorio(true, p.db).ClientesCartao;
    TLeituraSQL q = ConsultaCtReceb(layout, e, cartoes).Abre(p.db);
    const bool porCliente = layout == TLayoutCtReceb::ClienteSintetico;
    const bool porPagto = layout == TLayoutCtReceb::PagamentoSintetico;
    // Replaces the title chosen by account type and must come before Cabecalho, which prints it on
    // each page.
    if (porPagto) p.titulo = QStringLiteral("RELATORIO DE CONTAS RECEBIDAS");
    const bool aReceber = !porPagto && ValorAReceber(p.tipo);
    auto titulos = [&] {
        if (!porCliente) return;
        p.T(p.L, 1, QStringLiteral("CODCLI"));
        p.T(p.L, 10, QStringLiteral("NOME CLIENTE"));
        if (aReceber) p.T(p.L, 60, QStringLiteral("VALOR A PAGAR"));
        else p.T(p.L, 61, QStringLiteral("VALOR PAGO"));
        // The heading takes two lines, the second one blank, so the first customer stands apart
        // from the column titles.
        p.L += 2;
    };
    p.Cabecalho(porCliente);
    titulos();
    double tPagar = 0, tPago = 0;
    while (q.Proxima()) {
        if (p.L > 60) {
            p.Quebra(true);
            titulos();
        }
        // Columns: the key (one or two), then the value to receive and the paid value.
        const int iPrest = porPagto ? 2 : (porCliente ? 2 : 1);
        // The payment query returns the paid sum before the instalment sum, the other two the
        // reverse. By payment date the paid value is at 1; by due date it is at 2, and by customer
        // at 3.
        const int iPago = porPagto ? 1 : (porCliente ? 3 : 2);
        // A customer walked by name whose instalments none matched.
        if (porCliente && q.Nulo(iPrest) && q.Nulo(iPago)) continue;
        const double prest = q.Real(iPrest), pago = q.Real(iPago);
        const double valor = aReceber ? prest : pago;
        // A line outside the range is skipped before the sums below, so the totals describe only
        // the lines printed.
        if (!NaFaixa(e, valor)) continue;
        if (porCliente) {
            p.T(p.L, 2, QString::number(q.Inteiro(0)));
            p.T(p.L, 10, q.Texto(1));
            p.V(p.L, 60, valor);
            ++p.L;
        } else if (porPagto) {
            ++p.L;
            p.T(p.L, 1, QStringLiteral("DATA PAGAMENTO : ") + TImpressao::D(q.Data(0)));
            p.T(p.L, 40, QStringLiteral("VALOR PAGO : ") + FormataAlinhado(kMascara, pago));
        } else {
            ++p.L;
            p.T(p.L, 1, QStringLiteral("VENCIMENTO : "));
            p.T(p.L, 15, TImpressao::D(q.Data(0)));
            if (aReceber) {
                p.T(p.L, 35, QStringLiteral("VALOR A PAGAR : "));
                p.V(p.L, 52, prest);
            } else {
                p.T(p.L, 35, QStringLiteral("VALOR PAGO : "));
                p.V(p.L, 49, pago);
            }
        }
        tPagar += prest;
        tPago += pago;
    }
    // One blank line under the last printed line.
    const int ultima = porCliente ? p.L - 1 : p.L;
    // By customer L is already one past the last row, by date it is on it. Bringing both to the
    // last row makes the totals at L + 2 and L + 3 leave one blank line in either case.
    p.L = ultima;
    p.Cabe(3);
    p.T(p.L + 2, 1, QStringLiteral("Total geral a receber.: ") + FormataAlinhado(kMascara, tPagar));
    p.T(p.L + 3, 1, QStringLiteral("Total recebido........: ") + FormataAlinhado(kMascara, tPago));
}

// Overdue instalments by customer, with the original value beside the value updated to DataRef. L
// is moved before a row is printed, so it rests on the last printed line and the page limits are
// one lower than they would be for a free line.
void InadimplentesJuros(TImpressao& p, double jurosMensal) {
    const TEstadoRelCtReceb& e = p.e;
    const QDate ref = DataDigitada(e.DataRef);
    TFinalizadorasRelatorio fins = CarregaFinalizadorasRelatorio(e.Cartao, p.db);
    TLeituraSQL q = ConsultaCtReceb(TLayoutCtReceb::InadimplentesJuros, e, fins.ClientesCartao).Abre(p.db);
    // Titulo gives this account type the title of received accounts, so the right one is set
    // before the first header.
    p.titulo = QStringLiteral("RELATORIO DE INADIMPLÊNCIA");
    p.Cabecalho(false);
    QString atual;
    int n = 0;
    double cValor = 0, cNovo = 0, tValor = 0, tNovo = 0;
    // Starts by moving down, as L is on the last row, and ends on a free line. The three moves are
    // what Cabe(3) reserves for the last customer.
    auto subtotal = [&] {
        ++p.L;
        p.T(p.L, 52, Tracos(11));
        p.T(p.L, 67, Tracos(11));
        ++p.L;
        p.V(p.L, 52, cValor, kMascara11);
        p.V(p.L, 67, cNovo, kMascara11);
        ++p.L;
    };
    while (q.Proxima()) {
        if (!p.PassaDocFiscal(q.Inteiro(0), q.Texto(9))) continue;
        const QString cli = QString::number(q.Inteiro(0));
        if (cli != atual) {
            if (n > 1) subtotal();
            // A blank line, the customer's two lines, the titles and the first row, its rows
            // standing down to line 59.
            p.Grupo(p.L + 1, 5, 59, true);
            ++p.L;
            cValor = cNovo = 0;
            n = 0;
            ++p.L;
            p.T(p.L, 1, QStringLiteral("CLIENTE : ") + cli + QStringLiteral(" - ") + q.Texto(1).left(40));
            p.T(p.L, 60, QStringLiteral("TELEFONE : ") + q.Texto(14) + QLatin1Char(' ') + q.Texto(15));
            ++p.L;
            p.T(p.L, 1, QStringLiteral("CNPJ : ") + q.Texto(16) + QStringLiteral(" CPF : ") + q.Texto(17));
            ++p.L;
            const int L = p.L;
            p.Titulos(L, {{1, "Vencimento"}, {12, "Documento"}, {27, "Duplicata"}, {40, "Emissao"}, {54, "Vlr.bruto"}, {67, "Vlr.novo"}, {80, "Finalizadora"}});
            atual = cli;
        } else if (p.L > 58) {
            p.Quebra(true);
        }
        ++p.L;
        const double valor = q.Real(5);
        // Interest is worked out per instalment from its own due date. The sums add the rounded
        // values, so they agree with the printed column to the cent.
        const double novo = ValorAtualizado(valor, jurosMensal, q.Data(4), ref);
        const int L = p.L;
        p.T(L, 1, TImpressao::D(q.Data(4)));
        p.T(L, 12, q.Texto(9));
        p.T(L, 27, q.Texto(10));
        p.T(L, 40, TImpressao::D(q.Data(2)));
        p.V(L, 52, valor, kMascara11);
        p.V(L, 67, novo, kMascara11);
        p.T(L, 80, q.Texto(8).left(30));
        cValor += valor;
        tValor += valor;
        cNovo += novo;
        tNovo += novo;
        ++n;
    }
    // The last customer has no following row to close its group, so the subtotal is repeated here
    // under the same rule of more than one row.
    if (n > 1) {
        p.Cabe(3);
        subtotal();
    }
    p.Cabe(2);
    ++p.L;
    p.T(p.L, 1, QStringLiteral("Total geral a receber...........: ") + FormataAlinhado(kMascara, tValor));
    p.T(p.L + 1, 1, QStringLiteral("Total geral a receber com Juros.: ") + FormataAlinhado(kMascara, tNovo));
}

}  // namespace

// Each run has its own TImpressao, so counters start afresh and look-ups kept from an earlier run
// are not reused. The default branch takes the three synthetic layouts, which need to know which
// one they are.
void MontaCtReceb(TImpressoraTexto& rdp, const TEstadoRelCtReceb& e, double jurosMensal, QSqlDatabase db) {
    TImpressao p(rdp, e, db);
    switch (const TLayoutCtReceb l = LayoutEscolhido(e)) {
    case TLayoutCtReceb::InadimplentesJuros: InadimplentesJuros(p, jurosMensal); break;
    case TLayoutCtReceb::VencimentoAnalitico: VencimentoAnalitico(p); break;
    case TLayoutCtReceb::ClienteAnalitico: ClienteAnalitico(p); break;
    case TLayoutCtReceb::PagamentoAnalitico: PagamentoAnalitico(p); break;
    default: Sintetico(p, l); break;
    }
}

bool ImprimeCtReceb(const TEstadoRelCtReceb& e, QSqlDatabase db) {
    // The query is built and discarded: building it converts the typed values, so a bad one stops
    // here before any printing starts. The card list is left empty because it comes from the
    // database and not from typing.
    if (!ConsultaValida([&] { ConsultaCtReceb(LayoutEscolhido(e), e, {}); InteiroDigitado(e.PagInicial); })) return false;
    RenovaContexto(db);
    // The loaded configuration is used first and the table is read only when there is none. The
    // rate is fetched once, so the whole report uses the same one.
    const double juros = cdsConfig().Carregado() ? cdsConfig().Numero(QStringLiteral("JUROSMENSAL"))
                                                 : ValorLeitura(QStringLiteral("Select JurosMensal From Config"), {}, db).toDouble();
    TImpressoraTexto rdp;
    ConfiguraCtReceb(rdp);
    // The report is composed inside the callback, through the printer it receives, so the settings
    // made by ConfiguraCtReceb are in place before the first line.
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaCtReceb(r, e, juros, db); });
}

}  // namespace orv::relatorios::ctreceb
