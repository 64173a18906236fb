/*
 * Calculates how much to buy of each product from its sales in a turnover period, its stock and
 * the periods to cover. AdicionaProdutoAnalise does it for one product with separate queries,
 * FiltraNecessidade for a whole selection with a few statements whose results are kept in maps by
 * product code. Both fill a TAnalise with products and a flat list of similars tied to their
 * product by CodProPai. The readers take columns by position, so a column list and its reader must
 * change together.
 */
#include "purchasing/orders/AnaliseCompra.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace orv::compras {

namespace {

// The turnover conditions shared by every sum of sales for purchases.
const QString kCondicoesGiro = QStringLiteral(
    "From PedidosItens PI Join Pedidos PV On PV.CodPed = PI.CodPed "
    "Join Finalizadoras FN On FN.CodFinal = PV.CodFinal "
    "Where FN.GiroAuto = 'S' and PV.Cancelado = 'N' "
    "and ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (PI.GeraCompra = '')) "
    "and PV.Data > ? and PV.Data <= ? ");

// RecursoIndisponivel answers with a text when something is missing, so an empty answer means that
// the tables are there.
bool TabelasExistem(const QStringList& tabelas, QSqlDatabase db) {
    return RecursoIndisponivel(QString(), tabelas, db).isEmpty();
}

// Columns of a product as the analysis reads it; the order is that of LeProduto.
const QString kColunasProduto = QStringLiteral(
    "P.CodPro, P.ReferenciaInterna, P.CodProFabr, D.DescDescPro, F.DesFabr, P.InfCompl, P.Local, P.Curva, "
    "P.GrupoSim, P.CodFabr, P.Precus, P.PreVenda, P.MargLuc, P.Estoque, P.EstMinimo, P.DtUltEntrada, "
    "P.CustoUltEntrada ");
// Left joins keep products without a description or make in the result; their missing texts read
// as empty.
const QString kJuncoesProduto = QStringLiteral(
    "From Produtos P Left Join DescProd D On D.CodDescPro = P.CodDescPro "
    "Left Join Fabricantes F On F.CodFabr = P.CodFabr ");

// Null columns become 0, an empty text or an invalid date. The group is trimmed so that padding
// does not set two equal groups apart.
TProdutoAnalise LeProduto(const QSqlQuery& q) {
    TProdutoAnalise p;
    p.CodPro = q.value(0).toInt();
    p.ReferenciaInterna = q.value(1).toString();
    p.CodProFabr = q.value(2).toString();
    p.Descricao = q.value(3).toString();
    p.DesFabr = q.value(4).toString();
    p.InfCompl = q.value(5).toString();
    p.Local = q.value(6).toString();
    p.Curva = q.value(7).toString();
    p.GrupoSim = q.value(8).toString().trimmed();
    p.CodFabr = q.value(9).toInt();
    p.Precus = q.value(10).toDouble();
    p.PreVenda = q.value(11).toDouble();
    p.MargLuc = q.value(12).toDouble();
    p.Estoque = q.value(13).toDouble();
    p.EstMinimo = q.value(14).toDouble();
    p.UltEntrada = q.value(15).toDateTime().date();
    p.CusEntrada = q.value(16).toDouble();
    return p;
}

// Similar products of p: those whose SIMILARES rows list p's manufacturer reference under p's make.
// The mark is p's own row for the similar's code and make, the row F6 writes.
const QString kColunasSimilar = QStringLiteral(
    "P2.CodPro, P2.CodProFabr, P2.CodFabr, F2.DesFabr, P2.Estoque, P2.Precus, P2.PreVenda, P2.MargLuc, "
    "P2.ReferenciaInterna, D2.DescDescPro, P2.DtUltEntrada, S2.Cotar, P2.GrupoSim ");
// Joined to a product P: its similars P2 (each SIMILARES row keyed by product, code and make lists
// P2 once for P's reference and make) and P's own mark for each of them.
const QString kJuncoesSimilar = QStringLiteral(
    "Join Similares S On S.CodSim = P.CodProFabr and S.CodFabr = P.CodFabr and S.CodPro <> P.CodPro and S.CodSim <> '' "
    "Join Produtos P2 On P2.CodPro = S.CodPro "
    "Left Join Fabricantes F2 On F2.CodFabr = P2.CodFabr "
    "Left Join DescProd D2 On D2.CodDescPro = P2.CodDescPro "
    "Left Join Similares S2 On S2.CodPro = P.CodPro and S2.CodSim = P2.CodProFabr and S2.CodFabr = P2.CodFabr ");

// Takes four values in this order: the product, its manufacturer reference, its make, and the
// product again, which keeps it out of its own list. The sort order goes into the SQL as text, so
// it must be a column fixed in the code and not typed input.
QSqlQuery PreparaSimilares(const QString& ordem, QSqlDatabase db) {
    return Prepara(QStringLiteral("Select ") + kColunasSimilar +
                       QStringLiteral("From Similares S Join Produtos P2 On P2.CodPro = S.CodPro "
                                      "Left Join Fabricantes F2 On F2.CodFabr = P2.CodFabr "
                                      "Left Join DescProd D2 On D2.CodDescPro = P2.CodDescPro "
                                      "Left Join Similares S2 On S2.CodPro = ? and S2.CodSim = P2.CodProFabr "
                                      "and S2.CodFabr = P2.CodFabr "
                                      "Where S.CodSim = ? and S.CodFabr = ? and S.CodPro <> ? and S.CodSim <> '' "
                                      "Order By ") +
                       ordem,
                   db);
}

// The similar's columns from position `de` on, in the order of kColunasSimilar.
TSimilarAnalise LeSimilar(const QSqlQuery& q, int codProPai, int de) {
    // PreparaSimilares starts with these columns, so de is 0 there; the bulk statement in
    // FiltraNecessidade puts the parent's code first and is read from 1.
    TSimilarAnalise s;
    s.CodProPai = codProPai;
    s.CodPro = q.value(de).toInt();
    // Both fields take the similar's own manufacturer reference, not the CodSim of the joined
    // SIMILARES row, which holds the parent's reference.
    s.CodSim = q.value(de + 1).toString();
    s.CodProFabr = s.CodSim;
    s.CodFabr = q.value(de + 2).toInt();
    s.DesFabr = q.value(de + 3).toString();
    s.Estoque = q.value(de + 4).toDouble();
    s.Precus = q.value(de + 5).toDouble();
    s.PreVenda = q.value(de + 6).toDouble();
    s.MargLuc = q.value(de + 7).toDouble();
    s.ReferenciaInterna = q.value(de + 8).toString();
    s.Descricao = q.value(de + 9).toString();
    s.DtUltEntrada = q.value(de + 10).toDateTime().date();
    // The mark comes from a left join: when the parent has no row of its own for this similar the
    // column is null, which compares as false.
    s.Cotar = q.value(de + 11).toString() == QLatin1String("S");
    s.GrupoSim = q.value(de + 12).toString().trimmed();
    return s;
}

// Binds all four parameters anew, so a prepared query can be used again for another product. A
// product with an empty manufacturer reference gets an empty list, because the SQL refuses an
// empty CodSim.
std::vector<TSimilarAnalise> LeSimilares(QSqlQuery& q, const TProdutoAnalise& p) {
    q.bindValue(0, p.CodPro);
    q.bindValue(1, p.CodProFabr);
    q.bindValue(2, p.CodFabr);
    q.bindValue(3, p.CodPro);
    Executa(q);
    std::vector<TSimilarAnalise> r;
    while (q.next()) r.push_back(LeSimilar(q, p.CodPro, 0));
    return r;
}

}  // namespace

// The start date is excluded and the end date included: for 1 to 31 March, an order dated 1 March
// does not count and one dated 31 March does. A null sum (no sales) and a negative one both give
// 0.
double GiroPeriodo(int codPro, const QDate& ini, const QDate& fim, QSqlDatabase db) {
    const double g = ValorSQL(QStringLiteral("Select Sum(PI.Qtd) ") + kCondicoesGiro + QStringLiteral("and PI.CodPro = ?"),
                              {ini, fim, codPro}, db)
                         .toDouble();
    return g > 0 ? g : 0;
}

// Unlike GiroPeriodo it includes both ends, does not ask for GiroAuto and passes a negative sum
// on. With hoje on 18 May it sums 1 to 18 May.
double VendasMesAtual(int codPro, const QDate& hoje, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select Sum(PI.Qtd) From PedidosItens PI Join Pedidos PV On PV.CodPed = PI.CodPed "
                                   "Where PV.Cancelado = 'N' "
                                   "and ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (PI.GeraCompra = '')) "
                                   "and PV.Data >= ? and PV.Data <= ? and PI.CodPro = ?"),
                    {QDate(hoje.year(), hoje.month(), 1), hoje, codPro}, db)
        .toDouble();
}

// Adds one product and its similars with their individual needs only; no group need is worked out
// and Grupos is left alone. A product that no longer exists raises EOrvalis before anything is
// added.
void AdicionaProdutoAnalise(TAnalise& analise, int codPro, const TPeriodoCompra& periodo, const QDate& hoje,
                            QSqlDatabase db) {
    const int dias = DiasPeriodoGiro(periodo.GiroIni, periodo.GiroFim);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select ") + kColunasProduto + kJuncoesProduto +
                                 QStringLiteral("Where P.CodPro = ?"),
                             {codPro}, db);
    if (!q.next()) throw EOrvalis(QStringLiteral("Produto não encontrado! Pode ter sido excluído por outro usuário."));
    TProdutoAnalise p = LeProduto(q);
    p.TotalVendas = GiroPeriodo(codPro, periodo.GiroIni, periodo.GiroFim, db);
    const TNecessidade n = NecessidadeIndividual(p.TotalVendas, dias, periodo.QtdPeriodos, periodo.TipoPeriodo, p.Estoque);
    p.MediaGiro = n.MediaGiro;
    p.Necessidade = p.NecInd = n.Necessidade;
    p.VendasMesAtual = VendasMesAtual(codPro, hoje, db);
    // LeProduto already filled the last entry from the product's own columns. The invoices take
    // precedence when both tables exist and hold an item of this product; otherwise those values
    // stay.
    if (TabelasExistem({QStringLiteral("NF"), QStringLiteral("ITEMNF")}, db)) {
        const QVariant ult = ValorSQL(QStringLiteral("Select Max(NF.DtEntrada) From NF Join ItemNF I On I.CodFor = NF.CodFor "
                                                     "and I.NumNF = NF.NumNF Where I.CodPro = ?"),
                                      {codPro}, db);
        if (!ult.isNull()) {
            p.UltEntrada = ult.toDateTime().date();
            p.CusEntrada = UltimoCustoCompra(codPro, db);
        }
    }
    // Here the similars come by manufacturer reference, whereas FiltraNecessidade orders them by
    // stock.
    QSqlQuery s = PreparaSimilares(QStringLiteral("P2.CodProFabr"), db);
    for (TSimilarAnalise& sim : LeSimilares(s, p)) {
        // Each similar costs one more query, since there is no turnover map here as in
        // FiltraNecessidade.
        sim.Giro = GiroPeriodo(sim.CodPro, periodo.GiroIni, periodo.GiroFim, db);
        sim.Necessidade = NecessidadeIndividual(sim.Giro, dias, periodo.QtdPeriodos, periodo.TipoPeriodo, sim.Estoque).Necessidade;
        analise.Similares.push_back(sim);
    }
    analise.Produtos.push_back(p);
}

// Lists the similar codes noted for the product that match neither the manufacturer reference nor
// the internal reference of any product. The make is not compared, so a code known under another
// make already counts as registered.
std::vector<TSimilarNaoCadastrado> SimilaresNaoCadastrados(int codPro, QSqlDatabase db) {
    std::vector<TSimilarNaoCadastrado> r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select S.CodSim, S.CodFabr, F.DesFabr, S.Cotar From Similares S "
                                            "Left Join Fabricantes F On F.CodFabr = S.CodFabr "
                                            "Where S.CodPro = ? "
                                            "and not Exists (Select 1 From Produtos P Where P.CodProFabr = S.CodSim) "
                                            "and not Exists (Select 1 From Produtos P Where P.ReferenciaInterna = S.CodSim) "
                                            "Order By S.CodSim"),
                             {codPro}, db);
    while (q.next())
        r.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString() == "S"});
    return r;
}

TGiroProduto HistoricoDozeMeses(int codPro, const QDate& hoje, QSqlDatabase db) {
    return GiroProduto(codPro, hoje, db);
}

// Returns the message of the first failure; an empty string means the filter can be used. The
// sales period may be left out, but its two dates only go together.
QString ValidaFiltro(const TFiltroNecessidade& f) {
    if (!f.Periodo.GiroIni.isValid()) return QStringLiteral("Informe a data inicial do giro!");
    if (f.VendaIni.isValid() && !f.VendaFim.isValid()) return QStringLiteral("Informe a data final do período de vendas!");
    if (f.VendaFim.isValid() && !f.VendaIni.isValid()) return QStringLiteral("Informe a data inicial do período de vendas!");
    try {
        // Called only for its exception: the calculation FiltraNecessidade relies on decides
        // whether the turnover period is acceptable, and its text becomes the message.
        DiasPeriodoGiro(f.Periodo.GiroIni, f.Periodo.GiroFim);
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    if (f.Periodo.QtdPeriodos <= 0) return QStringLiteral("Informe a quantidade de períodos!");
    return QString();
}

// The codes are tested for being given, not for their value, so a given code 0 counts as a filter.
// The turnover period, style and order do not count: a filter with only these is still empty.
bool FiltroVazio(const TFiltroNecessidade& f) {
    return !f.CodFabr && !f.CodDescPro && f.LocalIni.trimmed().isEmpty() && !f.VendaIni.isValid() && !f.CodGru &&
           !f.CodSubGru;
}

std::optional<QString> NomeCadastroFiltro(TCadastroFiltro cadastro, int codigo, QSqlDatabase db) {
    QString sql;
    switch (cadastro) {
    case TCadastroFiltro::Fabricante: sql = QStringLiteral("Select DesFabr From Fabricantes Where CodFabr = ?"); break;
    case TCadastroFiltro::Descricao: sql = QStringLiteral("Select DescDescPro From DescProd Where CodDescPro = ?"); break;
    case TCadastroFiltro::Grupo: sql = QStringLiteral("Select DescGru From GrupoProd Where CodGru = ?"); break;
    }
    QSqlQuery q = ExecutaSQL(sql, {codigo}, db);
    // No row gives nullopt, while a row with a null name gives an empty string, so the caller can
    // tell an unknown code from an unnamed one.
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

QStringList CurvasDisponiveis(QSqlDatabase db) {
    QStringList r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Distinct Curva From Produtos Where Curva is not null and Curva <> '' "
                                            "Order By Curva"),
                             {}, db);
    while (q.next()) r << q.value(0).toString().trimmed();
    return r;
}

// Reads in bulk first (selection, similars, turnover, current month) and then works in memory,
// product by product in the chosen order. An invalid filter raises EOrvalis with the text from
// ValidaFiltro.
TAnalise FiltraNecessidade(const TFiltroNecessidade& f, const QDate& hoje, const TProgresso& progresso, QSqlDatabase db) {
    const QString falha = ValidaFiltro(f);
    if (!falha.isEmpty()) throw EOrvalis(falha);
    const int dias = DiasPeriodoGiro(f.Periodo.GiroIni, f.Periodo.GiroFim);
    const TPeriodoCompra& per = f.Periodo;

    // Conditions on the product that both the selection and the turnover map take.
    QString condProduto;
    QVariantList valProduto;
    // Each condition is added together with its value, because values are bound by position. The
    // text uses only the alias P, so it fits the selection and the turnover statement alike.
    if (f.CodFabr) condProduto += QStringLiteral("and P.CodFabr = ? "), valProduto << *f.CodFabr;
    if (f.CodDescPro) condProduto += QStringLiteral("and P.CodDescPro = ? "), valProduto << *f.CodDescPro;
    if (!f.LocalIni.trimmed().isEmpty()) condProduto += QStringLiteral("and P.Local >= ? "), valProduto << f.LocalIni.trimmed();
    if (!f.LocalFim.trimmed().isEmpty()) condProduto += QStringLiteral("and P.Local <= ? "), valProduto << f.LocalFim.trimmed();
    if (!f.Curvas.isEmpty()) {
        // One placeholder per curve: A, B and C give In (?,?,?) with three values in the same
        // order.
        QStringList marcas;
        for (const QString& c : f.Curvas) marcas << QStringLiteral("?"), valProduto << c;
        condProduto += QStringLiteral("and P.Curva In (") + marcas.join(',') + QStringLiteral(") ");
    }

    // The selection's conditions, read by the selection and by the statement of its similars.
    QString sel = QStringLiteral("Where P.CodPro > 0 ");
    QVariantList valSel;
    // With a sales period, products qualify by having been sold in it, both ends included, and the
    // purchase flag is read from the order lines. Without one, the product's own flag decides.
    // Null or empty counts as S in both cases.
    if (f.VendaIni.isValid()) {
        sel += QStringLiteral("and Exists (Select 1 From PedidosItens PI Join Pedidos PV On PV.CodPed = PI.CodPed "
                              "Where PI.CodPro = P.CodPro and PV.Cancelado = 'N' and PV.Data >= ? and PV.Data <= ? "
                              "and ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (PI.GeraCompra = ''))) ");
        valSel << f.VendaIni << f.VendaFim;
    } else {
        sel += QStringLiteral("and ((P.GeraCompra = 'S') or (P.GeraCompra is null) or (P.GeraCompra = '')) ");
    }
    sel += condProduto;
    // The sales dates are already in valSel and also come first in the text; the group values
    // follow below. Moving a condition means moving its value with it.
    valSel += valProduto;
    // Group and subgroup are columns of D, which the turnover statement does not join, so they
    // stay out of condProduto.
    if (f.CodGru) sel += QStringLiteral("and D.CodGru = ? "), valSel << *f.CodGru;
    if (f.CodSubGru) sel += QStringLiteral("and D.CodSubGru = ? "), valSel << *f.CodSubGru;
    sel += QStringLiteral("and P.Inativo <> 'S' ");
    QString ordem = QStringLiteral("Order By ");
    switch (f.Ordem) {
    case TOrdemNecessidade::CodFabricante: ordem += QStringLiteral("P.CodProFabr"); break;
    case TOrdemNecessidade::RefInterna: ordem += QStringLiteral("P.ReferenciaInterna"); break;
    case TOrdemNecessidade::Descricao: ordem += QStringLiteral("D.DescDescPro"); break;
    case TOrdemNecessidade::Local: ordem += QStringLiteral("P.Local"); break;
    }
    std::vector<TProdutoAnalise> selecao;
    {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select ") + kColunasProduto + kJuncoesProduto + sel + ordem, valSel, db);
        while (q.next()) selecao.push_back(LeProduto(q));
    }
    // Every selected product's similars in one statement (one per product cost a round trip and an
    // execution each, most of the run over a large selection), each product's list by stock, highest first.
    QHash<int, std::vector<TSimilarAnalise>> similares;
    if (!selecao.empty()) {
        // Uses the conditions and values of the selection unchanged, so D has to be joined here as
        // well. Column 0 is the selected product under which the row is filed.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select P.CodPro, ") + kColunasSimilar + QStringLiteral("From Produtos P ") +
                                     QStringLiteral("Left Join DescProd D On D.CodDescPro = P.CodDescPro ") + kJuncoesSimilar + sel,
                                 valSel, db);
        while (q.next()) {
            const int pai = q.value(0).toInt();
            similares[pai].push_back(LeSimilar(q, pai, 1));
        }
        for (auto& lista : similares)
            std::stable_sort(lista.begin(), lista.end(), [](const TSimilarAnalise& a, const TSimilarAnalise& b) {
                // Equal stock is settled by the lower code, which makes the order repeatable:
                // codes 30, 10 and 20 with stocks 5, 0 and 5 come out as 20, 30, 10.
                return a.Estoque != b.Estoque ? a.Estoque > b.Estoque : a.CodPro < b.CodPro;
            });
    }

    QHash<int, double> giro;
    {
        // The two dates belong to kCondicoesGiro, which precedes condProduto in the statement.
        // That text is cut at Where so that the join to Produtos can go in between.
        QVariantList v{per.GiroIni, per.GiroFim};
        v += valProduto;
        // The sold product is joined only for the filter's conditions on it: over a year of sales the
        // join alone is a lookup per sold line.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select PI.CodPro, Sum(PI.Qtd) ") + kCondicoesGiro.left(kCondicoesGiro.indexOf("Where")) +
                                     (condProduto.isEmpty() ? QString() : QStringLiteral("Join Produtos P On P.CodPro = PI.CodPro ")) +
                                     kCondicoesGiro.mid(kCondicoesGiro.indexOf("Where")) + condProduto +
                                     QStringLiteral("Group By PI.CodPro"),
                                 v, db);
        while (q.next()) giro.insert(q.value(0).toInt(), q.value(1).toDouble());
    }
    // Applies the conditions of VendasMesAtual to all products at once, so both ways of filling
    // the analysis follow the same rule for the month. These two must change together.
    QHash<int, double> mesAtual;
    {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select PI.CodPro, Sum(PI.Qtd) From PedidosItens PI "
                                                "Join Pedidos PV On PV.CodPed = PI.CodPed Where PV.Cancelado = 'N' "
                                                "and ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (PI.GeraCompra = '')) "
                                                "and PV.Data >= ? and PV.Data <= ? Group By PI.CodPro"),
                                 {QDate(hoje.year(), hoje.month(), 1), hoje}, db);
        while (q.next()) mesAtual.insert(q.value(0).toInt(), q.value(1).toDouble());
    }

    TAnalise a;
    // The minimum stock is applied to each product's individual need, so asking for it switches
    // the grouping off.
    a.Agrupada = f.Agrupada && !f.EstoqueMinimo;
    // Codes already listed as similars of an earlier product; consulted only when the analysis is
    // grouped.
    QSet<int> similaresVistos;
    const int total = int(selecao.size());
    for (int i = 0; i < total; ++i) {
        // A false answer from the callback stops the run, and what has been gathered until then is
        // returned. The callback may be empty.
        if (progresso && !progresso(i, total)) break;
        TProdutoAnalise p = selecao[i];
        // A product without an entry in the map reads as 0, and a negative sum is raised to 0 as
        // in GiroPeriodo.
        p.TotalVendas = std::max(0.0, giro.value(p.CodPro));
        const TNecessidade n = NecessidadeIndividual(p.TotalVendas, dias, per.QtdPeriodos, per.TipoPeriodo, p.Estoque);
        double nec = n.Necessidade;
        if (f.EstoqueMinimo) nec = AplicaEstoqueMinimo(nec, p.Estoque, p.EstMinimo);
        const bool semEstoque = p.Estoque <= 0;
        // ComESemNecessidade lets everything through; the other styles ask for a need above 0, and
        // ComNecessidadeESemEstoque also accepts a product without stock. There, need 0 with stock
        // 0 stays and need 0 with stock 3 drops out. A dropped product does not mark its similars
        // as seen.
        if (f.Estilo != TEstiloNecessidade::ComESemNecessidade &&
            !(nec > 0 || (f.Estilo == TEstiloNecessidade::ComNecessidadeESemEstoque && semEstoque)))
            continue;
        // When grouped, the first product in the chosen order stands for its similars. One met
        // again later is already shown under it and would otherwise appear both as a similar and
        // as a product.
        if (a.Agrupada && similaresVistos.contains(p.CodPro)) continue;
        p.MediaGiro = n.MediaGiro;
        // NecInd keeps the individual need, while Necessidade is replaced by the group's when the
        // analysis is grouped.
        p.Necessidade = p.NecInd = nec;
        p.VendasMesAtual = mesAtual.value(p.CodPro);

        // Gathers turnover and stock of the product and its similars by GrupoSim, so that the
        // grouped need is worked out from totals and not by adding individual needs.
        TAcumuladorGrupos acc;
        acc.Soma(p.GrupoSim, p.TotalVendas, p.Estoque);
        // Taking the list out of the map is possible because each product is visited once; one
        // without similars gets an empty list.
        std::vector<TSimilarAnalise> sims = similares.take(p.CodPro);
        for (TSimilarAnalise& s : sims) {
            s.Giro = std::max(0.0, giro.value(s.CodPro));
            s.Necessidade = NecessidadeIndividual(s.Giro, dias, per.QtdPeriodos, per.TipoPeriodo, s.Estoque).Necessidade;
            acc.Soma(s.GrupoSim, s.Giro, s.Estoque);
        }
        if (a.Agrupada) {
            TNecessidadeGrupo g{p.CodPro, NecessidadeAgrupada(acc, dias, per.QtdPeriodos, per.TipoPeriodo)};
            // The product shows the need of its own group, but the sum over the groups decides
            // whether it stays: needs of 0 and 4 add up to 4 and keep it, even if its own group is
            // the one with 0.
            p.Necessidade = g.Necessidade[IndiceGrupo(p.GrupoSim)];
            double soma = 0;
            for (double v : g.Necessidade) soma += v;
            const bool fica = f.Estilo == TEstiloNecessidade::ComESemNecessidade || soma > 0 ||
                              (f.Estilo == TEstiloNecessidade::ComNecessidadeESemEstoque && semEstoque);
            a.Grupos.push_back(g);
            if (fica) a.Produtos.push_back(p);
        } else {
            a.Produtos.push_back(p);
        }
        // The same similar can be added under several products, each copy with its own CodProPai,
        // so a search by CodPro alone may find more than one.
        for (const TSimilarAnalise& s : sims) {
            similaresVistos.insert(s.CodPro);
            a.Similares.push_back(s);
        }
    }
    // The loop reports at most total - 1, so this call brings the progress to its end. For an
    // empty selection it is the only one, with 0 of 0, which the callback has to bear.
    if (progresso) progresso(total, total);
    return a;
}

}  // namespace orv::compras
