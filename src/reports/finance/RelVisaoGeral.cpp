/*
 * Gathers figures from the database for one reference date and prints them as a report of numbered
 * sections. ImprimeVisaoGeral rejects an invalid date, sets up the printer and hands
 * ExecutaImpressao a lambda that does the rest. Receivables and commitments are read first because
 * their totals are needed again further down; the other queries run as their section is reached.
 * The query functions share no state beyond the connection, so each can be called alone. Inside
 * the lambda the page flow object carries the line position, and one flag decides what is repeated
 * with the page heading.
 */
#include "reports/finance/RelVisaoGeral.h"

#include "finance/LancamentosUC.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios::visaogeral {

namespace {

const QString kMascara = QStringLiteral("#,###,##0.00");
const QString kMascaraEstoque = QStringLiteral("###,###,##0.00");
// Appended to both the receivable and the payable queries, so the two sides leave out the same
// kind of row: one whose DocGrupo holds anything other than blank or 'GRUPO'.
const QString kSemGrupo = QStringLiteral(" and (DocGrupo is Null or DocGrupo = '' or DocGrupo = 'GRUPO')");
// Coalesce guards the discount and the surcharge because in SQL one null operand makes the whole
// expression null, and Sum would then skip the instalment. The text ends in "from " so that a
// table name can follow directly.
const QString kLiquido = QStringLiteral("Select Sum(ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0)) from ");
// Used both for the printer's column count and for centring and right-aligning the heading, so the
// two cannot drift apart.
const int kLargura = 120;

// The due dates are compared with = as well as < and >, so the bound value is a full timestamp at
// 00:00 and matches rows stored at midnight.
QDateTime Meianoite(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
double Soma(const QString& sql, const QVariantList& v, QSqlDatabase db) { return ValorLeitura(sql, v, db).toDouble(); }

}  // namespace

// Qt numbers Monday 1 to Sunday 7, and the remainder by 7 turns Sunday into 0. A Wednesday gives 3
// and goes back three days; a Sunday gives 0 and starts its own week.
TPeriodo Semana(const QDate& r) {
    const QDate domingo = r.addDays(-(r.dayOfWeek() % 7));
    return {domingo, domingo.addDays(6)};
}
TPeriodo SemanaAnterior(const QDate& r) { return Semana(r.addDays(-7)); }
// Going to the first of the next month and back one day finds the month's length without a table:
// any day in February leads to 1 March, then to 28 or 29 February.
TPeriodo Mes(const QDate& r) {
    const QDate primeiro(r.year(), r.month(), 1);
    return {primeiro, primeiro.addMonths(1).addDays(-1)};
}
// One day before the first of the month always falls in the previous month, across a year's end
// too: 15 January goes to 1 January, then 31 December, and Mes widens that to all of December.
TPeriodo MesAnterior(const QDate& r) { return Mes(QDate(r.year(), r.month(), 1).addDays(-1)); }

// Open instalments that are not inactive are split by one bound date into equal, earlier and
// later, so none is counted twice; one with a null due date falls in no group. Whether an
// instalment is open is read from its payment date as stored now, not as it stood at R.
TRecebiveis Recebiveis(const QDate& r, QSqlDatabase db) {
    TRecebiveis x;
    const QString base = kLiquido + QStringLiteral("CtItRec Where DataPagto is Null") + kSemGrupo;
    const QString ativa = QStringLiteral(" and Coalesce(Inativa, 'N') <> 'S'");
    const QVariantList v = {Meianoite(r)};
    x.DoDia = Soma(base + QStringLiteral(" and DataVenc = :pDataRef") + ativa, v, db);
    x.EmAtraso = Soma(base + QStringLiteral(" and DataVenc < :pDataRef") + ativa, v, db);
    x.AVencer = Soma(base + QStringLiteral(" and DataVenc > :pDataRef") + ativa, v, db);
    // Cheques are taken by status alone, so this amount is the same for any R.
    x.Cheques = Soma(QStringLiteral("Select Sum(Valor) from Cheques Where Status = 'C'"), {}, db);
    // Due on R itself is still to come: nothing on R is counted anywhere else.
    x.Cartoes = Soma(QStringLiteral("Select Sum(ValorParc) from LancamentosCartao Where Vencimento >= :pData And Coalesce(Compensado, 0) = 0"),
                     v, db);
    // The complement of the filter used above, with no date test: inactive instalments appear here
    // whatever their due date, and in none of the three sums before.
    x.Inativas = Soma(base + QStringLiteral(" and Inativa = 'S'"), {}, db);
    return x;
}

// Works like Recebiveis on the payable table, with the same net value and group filter, but
// without a test for inactive rows.
TCompromissos Compromissos(const QDate& r, QSqlDatabase db) {
    TCompromissos x;
    const QString base = kLiquido + QStringLiteral("CtItPag Where DataPagto is Null") + kSemGrupo;
    const QVariantList v = {Meianoite(r)};
    x.DoDia = Soma(base + QStringLiteral(" and DataVenc = :pDataRef"), v, db);
    x.EmAtraso = Soma(base + QStringLiteral(" and DataVenc < :pDataRef"), v, db);
    x.AVencer = Soma(base + QStringLiteral(" and DataVenc > :pDataRef"), v, db);
    return x;
}

// The balance is asked for once per active account, so the number of SaldoUC calls grows with the
// accounts. Order by 1 sorts by CodConta, the order in which the report lists them.
QVector<TSaldoUnidade> SaldosUnidades(const QDate& r, QSqlDatabase db) {
    QVector<TSaldoUnidade> u;
    TLeituraSQL l(QStringLiteral("Select CodConta, DescConta from Contas Where Coalesce(Inativo, 'N') <> 'S' Order by 1"), QVariantList(), db);
    while (l.Proxima()) {
        const double saldo = financeiro::SaldoUC(l.Inteiro(0), r, db);
        if (saldo != 0) u.append({l.Inteiro(0), l.Texto(1), saldo});
    }
    return u;
}

// Both ends of the period count. Line values and order-level values are summed in separate queries
// because the join repeats an order once per line: freight of 10 on an order with three lines
// would add 30.
double Faturamento(const TPeriodo& p, QSqlDatabase db) {
    const QVariantList v = {p.Inicio, p.Fim};
    const double itens = Soma(QStringLiteral("Select Sum(") + SqlValorLinhaVendida(QStringLiteral("b"), QStringLiteral("a")) +
                                  QStringLiteral(") from Pedidos a, PedidosItens b Where a.CodPed = b.CodPed and a.Cancelado = 'N' "
                                                 "and a.Data >= :pDataIni and a.Data <= :pDataFin"),
                              v, db);
    const double cabecalho =
        Soma(QStringLiteral("Select Sum(Coalesce(ValFrete, 0) + Coalesce(ValDespAce, 0) + Coalesce(VlrAcrescTr, 0) - Coalesce(VlrDescTr, 0) "
                            "- Coalesce(VlrDescAgrup, 0) - Coalesce(VlrDescFin, 0)) From Pedidos Where Cancelado = 'N' "
                            "and Data >= :pDataIni and Data <= :pDataFin"),
             v, db);
    return itens + cabecalho;
}

// Distinct makes a customer with five orders in the month count once. The inactive figure is a
// subtraction from all rows of Clientes, so it covers customers who have never ordered as well.
TCarteira Carteira(const TPeriodo& mes, QSqlDatabase db) {
    TCarteira c;
    c.Ativos = ValorLeitura(QStringLiteral("Select Count(Distinct CodCli) from Pedidos Where Cancelado = 'N' "
                                           "and Data >= :pDataIni and Data <= :pDataFin"),
                            {mes.Inicio, mes.Fim}, db)
                   .toInt();
    c.Inativos = ValorLeitura(QStringLiteral("Select Count(CodCli) from Clientes"), {}, db).toInt() - c.Ativos;
    return c;
}

// Grouping by code as well as name keeps two manufacturers with the same name apart. The join
// leaves out products without a matching manufacturer, and only positive stock enters the sums, so
// negative stock does not reduce a total.
QVector<TEstoqueFabricante> EstoquePorFabricante(QSqlDatabase db) {
    QVector<TEstoqueFabricante> r;
    TLeituraSQL l(QStringLiteral("Select b.DesFabr, Sum(a.Estoque * a.PreVenda), Sum(a.Estoque * a.PreCus) "
                                 "from Produtos a, Fabricantes b Where a.CodFabr = b.CodFabr And Coalesce(a.Inativo, 'N') <> 'S' "
                                 "and a.CodPro > 0 and a.Estoque > 0 Group by a.CodFabr, b.DesFabr Order by 2 desc, 1"),
                  QVariantList(), db);
    while (l.Proxima())
        if (l.Real(1) > 0) r.append({l.Texto(0), l.Real(1), l.Real(2)});
    return r;
}

bool ImprimeVisaoGeral(const QDate& r, bool listarUC, QSqlDatabase db) {
    if (!r.isValid()) {
        MostraAviso(kMsgDataRef);
        return false;
    }
    TImpressoraTexto rdp;
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("VISAO GERAL");
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& rr) {
        const TRecebiveis rec = Recebiveis(r, db);
        const TCompromissos com = Compromissos(r, db);
        TFluxoPagina f(rr, 60);
        bool estoque = false;
        const QString tituloEstoque = QStringLiteral("Inventário de estoque                         Venda R$           Custo R$          Lucro %");
        // Right-aligned texts start at the width less their own length: the 19 characters of date
        // and time start at column 101. Centred ones start at half the remainder, so the
        // 11-character title starts at 54.
        f.Cabecalho = [&](TFluxoPagina& p) {
            const int l = p.LinhaAtual();
            const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            const QString pagina = QStringLiteral("Pagina : ") + QString::number(p.Pagina());
            const QString titulo = QStringLiteral("VISAO GERAL");
            const QString ref = QStringLiteral("Referencia : ") + r.toString(QStringLiteral("dd/MM/yyyy"));
            p.Texto(l, 1, QStringLiteral("ORVALIS VERSAO 6"));
            p.Texto(l, kLargura - int(agora.size()), agora);
            p.Texto(l + 1, (kLargura - int(titulo.size())) / 2, titulo);
            p.Texto(l + 1, kLargura - int(pagina.size()), pagina);
            p.Texto(l + 2, (kLargura - int(ref.size())) / 2, ref);
            p.Texto(l + 3, 1, QString(kLargura, QLatin1Char('-')));
            p.DefineLinha(l + 4);
        };
        f.Repeticao = [&](TFluxoPagina& p) {
            p.Cabecalho(p);
            // The flag is captured by reference and still false during the earlier sections, so
            // their pages repeat the general heading alone.
            if (!estoque) return;
            p.Avanca();
            p.Linha(1, QStringLiteral("   Inventário de estoque                         Venda R$           Custo R$              Lucro %"));
            p.Avanca();
        };
        f.Inicia();
        // The amount follows the label directly, so the amounts line up only while the labels have
        // equal length, 33 characters here. Keep that length when changing a label.
        auto item = [&](int l, const QString& rotulo, double v) { f.Texto(l, 4, rotulo + FormataAlinhado(kMascara, v)); };

        f.Texto(f.Proxima(1), 1, QStringLiteral("1  Recebiveis"));
        item(f.Proxima(), QStringLiteral("Contas a receber do dia....:   R$"), rec.DoDia);
        item(f.Proxima(), QStringLiteral("Contas a receber em atraso.:   R$"), rec.EmAtraso);
        item(f.Proxima(), QStringLiteral("Contas a receber a vencer..:   R$"), rec.AVencer);
        item(f.Proxima(), QStringLiteral("Cheques em carteira .......:   R$"), rec.Cheques);
        item(f.Proxima(), QStringLiteral("Cartões a compensar .......:   R$"), rec.Cartoes);
        item(f.Proxima(), QStringLiteral("Contas inativas............:   R$"), rec.Inativas);
        item(f.Proxima(), QStringLiteral("Total de contas a receber..:   R$"), rec.Total());
        f.Texto(f.Proxima(1), 1, QStringLiteral("2  Compromissos"));
        item(f.Proxima(), QStringLiteral("Contas a pagar do dia....:     R$"), com.DoDia);
        item(f.Proxima(), QStringLiteral("Contas a pagar em atraso...:   R$"), com.EmAtraso);
        item(f.Proxima(), QStringLiteral("Contas a pagar a vencer....:   R$"), com.AVencer);
        item(f.Proxima(), QStringLiteral("Total de contas a pagar....:   R$"), com.Total());
        f.Avanca(1);
        // Stays 0 when the units are not listed, and section 4 then shows receivables less
        // commitments. With 1000, 700 and units of 50 it prints 350 when they are listed and 300
        // when they are not.
        double totalUC = 0;
        if (listarUC) {
            item(f.Proxima(), QStringLiteral("Recebíveis - compromissos      R$"), rec.Total() - com.Total());
            f.Texto(f.Proxima(1), 1, QStringLiteral("3  Unidades de custo"));
            for (const TSaldoUnidade& u : SaldosUnidades(r, db)) {
                // Cutting to 26 keeps the dot count below from going negative. A name of 9
                // characters gets 17 dots, and the 7 characters of the suffix bring the label to
                // the 33 of the other rows.
                const QString nome = (QString::number(u.CodUC) + QStringLiteral(" - ") + u.Descricao).left(26);
                item(f.Proxima(), nome + QString(26 - nome.size(), QLatin1Char('.')) + QStringLiteral(".:   R$"), u.Saldo);
                totalUC += u.Saldo;
            }
            item(f.Proxima(), QStringLiteral("Total das U. de Custo......:   R$"), totalUC);
            f.Avanca(1);
        }
        f.Texto(f.Proxima(), 1, QStringLiteral("4  Saldo......................:   R$") + FormataAlinhado(kMascara, rec.Total() - com.Total() + totalUC));
        f.Texto(f.Proxima(1), 1, QStringLiteral("5  Capacidade de faturamento"));
        // A single day is a period with equal ends. The current week and month below run to their
        // last day, so orders dated after R within them are included.
        item(f.Proxima(), QStringLiteral("Faturamento do dia.........:   R$"), Faturamento({r, r}, db));
        item(f.Proxima(), QStringLiteral("Faturamento da semana......:   R$"), Faturamento(Semana(r), db));
        item(f.Proxima(), QStringLiteral("Faturamento semana anterior:   R$"), Faturamento(SemanaAnterior(r), db));
        item(f.Proxima(), QStringLiteral("Faturamento do mês.........:   R$"), Faturamento(Mes(r), db));
        item(f.Proxima(), QStringLiteral("Faturamento mês anterior...:   R$"), Faturamento(MesAnterior(r), db));
        const TCarteira c = Carteira(Mes(r), db);
        f.Texto(f.Proxima(1), 1, QStringLiteral("6  Carteira de Clientes"));
        f.Texto(f.Proxima(), 4, QStringLiteral("Clientes ativos do mês......: ") + FormataFloat(QStringLiteral("###,###,###,##0"), c.Ativos));
        f.Texto(f.Proxima(), 4, QStringLiteral("Clientes inativos do mês....: ") + FormataFloat(QStringLiteral("###,###,###,##0"), c.Inativos));
        f.Texto(f.Proxima(1), 1, QStringLiteral("7  ") + tituloEstoque);
        f.Avanca();
        // Set only after the section title is printed, so a page change before the title does not
        // put the stock heading above it a second time.
        estoque = true;
        double venda = 0, custo = 0;
        for (const TEstoqueFabricante& e : EstoquePorFabricante(db)) {
            const int l = f.Proxima();
            f.Texto(l, 4, e.DesFabr.left(40));
            f.Texto(l, 48, FormataAlinhado(kMascaraEstoque, e.Venda));
            f.Texto(l, 67, FormataAlinhado(kMascaraEstoque, e.Custo));
            // Profit is measured on cost: sales of 150 on a cost of 100 give 50. A zero cost has
            // no ratio, and a dash is printed instead of dividing by it.
            if (e.Custo != 0) f.Texto(l, 84, FormataAlinhado(kMascaraEstoque, (e.Venda / e.Custo - 1) * 100));
            else f.Texto(l, 90, QStringLiteral("-"));
            venda += e.Venda;
            custo += e.Custo;
        }
        // The total's percentage comes from the summed amounts, not from an average of the rows:
        // 150 on 100 and 300 on 300 make 450 on 400, which is 12.5.
        const int l = f.Proxima(1);
        f.Texto(l, 4, QStringLiteral("Total -----------> "));
        f.Texto(l, 48, FormataAlinhado(kMascaraEstoque, venda));
        f.Texto(l, 67, FormataAlinhado(kMascaraEstoque, custo));
        f.Texto(l, 84, custo != 0 ? FormataAlinhado(kMascaraEstoque, venda * 100 / custo - 100) : QStringLiteral("    -     "));
    });
}

}  // namespace orv::relatorios::visaogeral
