/*
 * Answers the questions of the search's side dialogs from the database: whether the tables a
 * dialog reads exist, how much of a product moved per month, and what a price becomes under each
 * payment condition. The table lists feed the existence check, which yields a message or nothing.
 * The turnover path derives a window of months from the given date, runs grouped statements over
 * it and spreads their rows over those months, so a month without movement shows zero.
 */
#include "catalog/pesquisa/LadosPesquisa.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"

#include <QHash>

namespace orv {

QString RecursoIndisponivel(const QString& recurso, const QStringList& tabelas, QSqlDatabase db) {
    // Firebird stores unquoted names in upper case, hence toUpper. The first missing table ends
    // the check, and an empty list counts as available.
    for (const QString& t : tabelas)
        if (ValorSQL(QStringLiteral("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = ?"), {t.toUpper()}, db).isNull())
            return recurso + QStringLiteral(" ainda não está disponível nesta versão do sistema.");
    return QString();
}

bool RecursoDisponivel(const QString& recurso, const QStringList& tabelas, QSqlDatabase db) {
    const QString msg = RecursoIndisponivel(recurso, tabelas, db);
    if (!msg.isEmpty()) MostraInformacao(msg);
    return msg.isEmpty();
}

QStringList TabelasGiro(bool entradas) {
    QStringList t = {"PRODUTOS", "PEDIDOS", "PEDIDOSITENS", "FINALIZADORAS", "NF", "ITEMNF"};
    if (entradas) t << QStringList{"RESUMOENTRADA", "FORNECEDORES"};
    return t;
}
QStringList TabelasPrecosCondPag() { return {"CONDPAG"}; }
QStringList TabelasEstoqueFiscal() { return {"PRODUTOSMOV2"}; }
QStringList TabelasFornecedoresFabricante() { return {"FORNECEDORESFABR", "FORNECEDORES", "CIDADES"}; }
QStringList TabelasListaCompras() { return {"LISTACOMPRAS"}; }

TPeriodoGiro PeriodoGiro(const QDate& hoje) {
    TPeriodoGiro p;
    // Counting from the first of the month keeps addMonths from clipping days such as the 31st.
    // For 15/03/2024 the window runs from 01/03/2023 to 29/02/2024, and Meses goes from 02/2024
    // back to 03/2023.
    const QDate inicioMes(hoje.year(), hoje.month(), 1);
    p.Fim = inicioMes.addDays(-1);
    p.Inicio = inicioMes.addMonths(-12);
    for (int i = 1; i <= 12; ++i) p.Meses << inicioMes.addMonths(-i);
    return p;
}

namespace {

// Needs the columns Mes and Ano besides the one named. The total is added to, not reset, so the
// caller must pass it at zero.
std::vector<TGiroMes> Meses(const TPeriodoGiro& p, QSqlQuery& q, const char* coluna, double* total) {
    QHash<QString, double> porMes;
    // The month is padded to two digits because the key must equal the "MM/yyyy" text looked up
    // below: month 3 of 2024 gives "03/2024".
    while (q.next())
        porMes.insert(QStringLiteral("%1/%2").arg(q.value(QStringLiteral("Mes")).toInt(), 2, 10, QLatin1Char('0'))
                          .arg(q.value(QStringLiteral("Ano")).toInt()),
                      q.value(QString::fromLatin1(coluna)).toDouble());
    std::vector<TGiroMes> r;
    for (const QDate& m : p.Meses) {
        TGiroMes g{m.toString(QStringLiteral("MM/yyyy")), porMes.value(m.toString(QStringLiteral("MM/yyyy")), 0)};
        if (total) *total += g.Quantidade;
        r.push_back(g);
    }
    return r;
}

}  // namespace

TGiroProduto GiroProduto(int codPro, const QDate& hoje, QSqlDatabase db) {
    TGiroProduto g;
    const TPeriodoGiro p = PeriodoGiro(hoje);
    g.Curva = ValorSQL(QStringLiteral("Select Curva from produtos where codpro = ?"), {codPro}, db).toString();
    g.MesAtual = ValorSQL(QStringLiteral("Select Sum(a.Qtd) as TotalQtd\nfrom PedidosItens a, Pedidos b\n"
                                         "Where a.CodPed = b.CodPed\nAnd b.Cancelado = 'N'\n"
                                         "and ((a.GeraCompra = 'S') or (a.GeraCompra is null) or (a.GeraCompra = '')) \n"
                                         "and b.Data >= ?\nand b.Data <= ?\nand a.CodPro = ?"),
                          {QDate(hoje.year(), hoje.month(), 1), hoje, codPro}, db)
                     .toDouble();
    QSqlQuery v = ExecutaSQL(
        QStringLiteral("Select Sum(PI.Qtd) As Giro, Extract (Month From PV.Data) as Mes, Extract (Year From PV.Data) As Ano "
                       "From PedidosItens PI, Pedidos PV, Finalizadoras FN Where PI.CodPed = PV.CodPed And PV.CodFinal = "
                       "FN.CodFinal and ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (pi.GeraCompra = '')) "
                       "And FN.GiroAuto = 'S' And PV.Data >= ? And PV.Data <= ? And PI.CodPro = ? And PV.Cancelado = 'N' "
                       "Group By Extract (Month From PV.Data), Extract (Year From PV.Data) "
                       "Order By Extract (Year From PV.Data), Extract (Month From PV.Data)"),
        {p.Inicio, p.Fim, codPro}, db);
    g.Vendas = Meses(p, v, "Giro", &g.Total);
    // Months without sales count too: 24 units sold in a single month give an average of 2.
    g.Media = g.Total / 12;
    // The three indexes always exist, since Meses returns one entry per month of the window even
    // when the query has no rows.
    g.MediaTrimestral = (g.Vendas[0].Quantidade + g.Vendas[1].Quantidade + g.Vendas[2].Quantidade) / 3;
    // Purchases come from the invoice tables; a database without them yet shows twelve zeros.
    if (!RecursoIndisponivel(QString(), {QStringLiteral("NF"), QStringLiteral("ITEMNF")}, db).isEmpty()) {
        // A query never executed has no rows, so the usual path fills in the zeros. The check
        // above works with an empty name because its message still carries the fixed sentence.
        QSqlQuery nada;
        g.Compras = Meses(p, nada, "Qtde", nullptr);
        return g;
    }
    // No ordering is needed, as Meses finds each row by its month key.
    QSqlQuery c = ExecutaSQL(
        QStringLiteral("Select Sum(I.Qtd) As Qtde, Extract (Month From NF.DtEntrada) as Mes, Extract (Year From NF.DtEntrada) "
                       "As Ano From ItemNF I, NF Where I.CodFor = NF.CodFor And I.NumNF = NF.NumNF And NF.DtEntrada >= ? "
                       "And NF.DtEntrada <= ? And I.CodPro = ? Group By Extract (Month From NF.DtEntrada), Extract (Year "
                       "From NF.DtEntrada) "),
        {p.Inicio, p.Fim, codPro}, db);
    g.Compras = Meses(p, c, "Qtde", nullptr);
    return g;
}

double PrecoCondicao(double preco, double taxaAcre, double taxaDesc) {
    // The rates are percentages: 200 with a surcharge of 10 and a discount of 5 becomes 220, then
    // 209.
    const double p1 = preco + preco * taxaAcre / 100;
    return p1 - p1 * taxaDesc / 100;
}

std::vector<TPrecoCondicao> PrecosCondPag(double preco, QSqlDatabase db) {
    std::vector<TPrecoCondicao> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.CodCondPag, a.DesCondPag, a.TaxaDesc, a.TaxaAcre  from CondPag a\n"
                                            "Where (a.Aplicacao = 'S'\nor a.Aplicacao = 'A')\nand a.Inativa = 'N'\n"
                                            "Order by a.DesCondPag"),
                             {}, db);
    // Columns are read by position, 3 being the surcharge and 2 the discount, so reordering the
    // select list would swap them silently.
    while (q.next())
        r.push_back({q.value(1).toString(), PrecoCondicao(preco, q.value(3).toDouble(), q.value(2).toDouble())});
    return r;
}

}  // namespace orv
