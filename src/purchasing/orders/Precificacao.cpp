/*
 * Reprices the products sold in a period. A run is summed from the orders in memory, edited item
 * by item through a new price or a new margin, stored, applied to the products and, if wanted,
 * taken back. Its row has status 'A' while open and 'F' once applied, and statements that change
 * or delete a stored run test that status, so a workstation with an outdated view is refused.
 * Figures that need a division come back empty when the divisor is zero. Some database errors are
 * translated here into messages the user can act on.
 */
#include "purchasing/orders/Precificacao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "pricing/FormulasPreco.h"
#include "purchasing/orders/RepeteChave.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

namespace orv::compras {

const QString kMsgPrecificacaoAberta = QStringLiteral(
    "Existe uma precificação aberta!\nA mesma deve fechada ou excluída antes de criar nova precificação!");
const QString kMsgPrecificacaoAlterada =
    QStringLiteral("A precificação foi alterada ou excluída por outro usuário! Abra-a novamente.");

namespace {

// An empty value is bound as a null of type double, so the column stores NULL. LeItens reads that
// back as no new price, while a 0 would count as one.
QVariant Opcional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }
std::optional<double> Divide(double a, double b) {
    if (b == 0) return std::nullopt;
    return a / b;
}
// Looks for the key's name in the server's text, because a repeated run number is a duplicate key
// too and must not be reported as another open run.
bool AbertaDuplicada(const EBancoDados& e) {
    return e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("UK_PRECIFICACAO_ABERTA"), Qt::CaseInsensitive);
}
// The stored prices compared at the precision they are shown in.
constexpr double kTolerancia = 0.005;

// The ten columns both reads give in this order: product, maker reference, description, maker,
// curve, quantity, cost, cost total, sales total, the product's margin.
TItemPrecificacao LeItem(const TLeituraSQL& l) {
    TItemPrecificacao i;
    i.CodPro = l.Inteiro(0);
    i.CodProFabr = l.Texto(1);
    i.Descricao = l.Texto(2);
    i.Fabricante = l.Texto(3);
    i.Curva = l.Texto(4);
    i.Qtd = l.Real(5);
    i.Precus = l.Real(6);
    i.PrecusTotal = l.Real(7);
    i.PrevendaTotal = l.Real(8);
    i.MargemProd = l.Real(9);
    return i;
}

void LeItens(TPrecificacao& p, QSqlDatabase db) {
    // The Left Joins keep an item whose description or maker row is missing; the plain Join drops
    // one whose product no longer exists.
    TLeituraSQL l(QStringLiteral("Select I.CodPro, P.CodProFabr, D.DescDescPro, F.DesFabr, P.Curva, I.Qtd, I.Precus, "
                                 "I.PrecusTotal, I.PrevendaTotal, I.MargemProd, I.NovaMargem, I.NovoPrevenda "
                                 "From PrecificacaoItens I Join Produtos P On P.CodPro = I.CodPro "
                                 "Left Join DescProd D On D.CodDescPro = P.CodDescPro "
                                 "Left Join Fabricantes F On F.CodFabr = P.CodFabr "
                                 "Where I.CodPrecificacao = ? Order By D.DescDescPro, I.CodPro"),
                  {p.Codigo}, db);
    while (l.Proxima()) {
        TItemPrecificacao i = LeItem(l);
        if (!l.Nulo(10)) i.NovaMargem = l.Real(10);
        if (!l.Nulo(11)) i.NovoPrevenda = l.Real(11);
        p.Itens.push_back(i);
    }
}

// The run's row taken from the state the caller expects; kMsgPrecificacaoAlterada when another
// workstation changed or deleted it first.
void MudaStatus(int codigo, const QString& de, const QString& para, QSqlDatabase db) {
    // The expected status is part of the Where, so test and change are one statement: of two
    // workstations closing the same run, one changes the row and the other gets a count of 0 or a
    // conflict.
    QSqlQuery q;
    try {
        q = ExecutaSQL(QStringLiteral("Update Precificacao Set Status = ? Where CodPrecificacao = ? and Status = ?"),
                       {para, codigo, de}, db);
    } catch (const EBancoDados& e) {
        // Can happen when a closed run is reopened while another one is open.
        if (AbertaDuplicada(e)) throw EOrvalis(kMsgPrecificacaoAberta);
        if (ConflitoConcorrencia(e)) throw EOrvalis(kMsgPrecificacaoAlterada);
        throw;
    }
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPrecificacaoAlterada);
}

}  // namespace

std::optional<double> TItemPrecificacao::Margem() const {
    const auto r = Divide(PrevendaTotal, PrecusTotal);
    if (!r) return std::nullopt;
    return (*r - 1) * 100;
}
std::optional<double> TItemPrecificacao::Prevenda() const { return Divide(PrevendaTotal, Qtd); }
std::optional<double> TItemPrecificacao::NovoTotalVenda() const {
    if (!NovoPrevenda) return std::nullopt;
    return *NovoPrevenda * Qtd;
}
std::optional<double> TItemPrecificacao::NovoLucro() const {
    const auto t = NovoTotalVenda();
    if (!t) return std::nullopt;
    return *t - PrecusTotal;
}
std::optional<double> TItemPrecificacao::Desvio() const {
    const auto n = NovoLucro();
    if (!n) return std::nullopt;
    const auto r = Divide(*n, LucroTotal());
    if (!r) return std::nullopt;
    return (*r - 1) * 100;
}

// Keeps price and margin as a pair, as DefineNovaMargem does from the other side; setting one
// field alone would leave them contradicting each other. Both work over the cost held in the run,
// not the product's current one. The margin can come back empty, as over a cost of 0.
void DefineNovoPreco(TItemPrecificacao& item, double preco) {
    item.NovoPrevenda = preco;
    item.NovaMargem = MargemPorPreco(item.Precus, preco);
}

void DefineNovaMargem(TItemPrecificacao& item, double margem) {
    item.NovaMargem = margem;
    item.NovoPrevenda = PrecoPorMargem(item.Precus, margem);
}

TTotaisPrecificacao CalculaTotais(const std::vector<TItemPrecificacao>& itens, const QList<int>& indices, bool todos) {
    TTotaisPrecificacao t;
    auto soma = [&](const TItemPrecificacao& i) {
        t.TotalCusto += i.PrecusTotal;
        t.TotalVendas += i.PrevendaTotal;
        // An item without a new price goes in at its current sales, which keeps the new total
        // comparable with the old: 100 repriced to 120 plus an untouched 50 gives 170 against 150.
        t.NovoTotalVendas += i.NovoTotalVenda().value_or(i.PrevendaTotal);
    };
    if (todos)
        for (const TItemPrecificacao& i : itens) soma(i);
    else
        for (int k : indices) soma(itens[size_t(k)]);
    // Sums kept as currency (four decimals), as the figures show them.
    auto moeda = [](double v) { return std::round(v * 10000.0) / 10000.0; };
    t.TotalCusto = moeda(t.TotalCusto);
    t.TotalVendas = moeda(t.TotalVendas);
    t.NovoTotalVendas = moeda(t.NovoTotalVendas);
    // Without a cost the percentages keep their initial values. For cost 100, sales 150 and new
    // sales 180 they are 50, 80 and 20.
    if (t.TotalCusto > 0) {
        t.MargemGeral = (t.TotalVendas / t.TotalCusto - 1) * 100;
        t.NovaMargemGeral = (t.NovoTotalVendas / t.TotalCusto - 1) * 100;
        if (const auto d = Divide(t.NovoTotalVendas, t.TotalVendas)) t.Desvio = (*d - 1) * 100;
    }
    return t;
}

std::optional<double> ParticipacaoVenda(const TItemPrecificacao& item, const TTotaisPrecificacao& t) {
    const auto r = Divide(item.PrevendaTotal, t.TotalVendas);
    if (!r) return std::nullopt;
    return *r * 100;
}

std::optional<double> ParticipacaoNovaVenda(const TItemPrecificacao& item, const TTotaisPrecificacao& t) {
    const auto r = Divide(item.NovoTotalVenda().value_or(0), t.NovoTotalVendas);
    if (!r) return std::nullopt;
    return *r * 100;
}

bool ExistePrecificacaoAberta(QSqlDatabase db) {
    return !ValorLeitura(QStringLiteral("Select First 1 1 From Precificacao Where Status = 'A'"), QVariantList(), db).isNull();
}

// Nothing is stored here; the result stays in memory until SalvaPrecificacao. The day after fim is
// bound with a less-than, so orders carrying a time on the last day count: for 1 to 31 March the
// limit is 1 April, excluded. The two discounts apply one after the other: 2 pieces at 100, with
// 10 percent on the item and 5 on the order, make 200 * 0.9 * 0.95 = 171.
TPrecificacao MontaPrecificacao(const QDate& ini, const QDate& fim, const QDate& hoje, QSqlDatabase db,
                                const TProgressoPrecificacao& progresso) {
    if (!ini.isValid() || !fim.isValid()) throw EOrvalis(QStringLiteral("Período inicial e final devem ser informados!"));
    if (fim < ini) throw EOrvalis(QStringLiteral("Data final menor que a data inicial!"));
    if (ExistePrecificacaoAberta(db)) throw EOrvalis(kMsgPrecificacaoAberta);
    // Costs come from two places: the total from the cost stored with the order items, Precus from
    // the product as it is now. Precus times Qtd therefore need not equal PrecusTotal.
    TPrecificacao p;
    p.DataIni = ini;
    p.DataFin = fim;
    p.Data = hoje;
    // Summed per product in the database; the product's own columns joined after the sums.
    TLeituraSQL l(
        QStringLiteral(
            "Select V.CodPro, P.CodProFabr, D.DescDescPro, F.DesFabr, P.Curva, V.Qtd, Coalesce(P.Precus, 0), "
            "V.Custo, V.Venda, Coalesce(P.MargLuc, 0) "
            "From (Select I.CodPro, Sum(I.Qtd) Qtd, Sum(Coalesce(I.Precus, 0) * I.Qtd) Custo, "
            "  Sum(I.Qtd * (I.PreVenda * (1 - Coalesce(I.Desconto, 0) / 100)) * (1 - Coalesce(Pd.Desconto, 0) / 100)) Venda "
            "  From Pedidos Pd Join PedidosItens I On I.CodPed = Pd.CodPed "
            "  Where Pd.Data >= ? and Pd.Data < ? and Pd.Cancelado <> 'S' and I.CodPro > 0 "
            "  Group By I.CodPro) V "
            "Join Produtos P On P.CodPro = V.CodPro Join DescProd D On D.CodDescPro = P.CodDescPro "
            "Join Fabricantes F On F.CodFabr = P.CodFabr "
            "Order By D.DescDescPro, V.CodPro"),
        {ini, fim.addDays(1)}, db);
    while (l.Proxima()) {
        p.Itens.push_back(LeItem(l));
        // The 0 stands for a total not known yet; the call after the loop passes the count as both
        // figures.
        if (progresso && p.Itens.size() % 200 == 0) progresso(int(p.Itens.size()), 0);
    }
    if (progresso) progresso(int(p.Itens.size()), int(p.Itens.size()));
    return p;
}

std::optional<TPrecificacao> LePrecificacao(int codigo, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select DataIni, DataFin, Observacao, Status, Data From Precificacao "
                                 "Where CodPrecificacao = ?"),
                  {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    TPrecificacao p;
    p.Codigo = codigo;
    p.DataIni = l.Data(0);
    p.DataFin = l.Data(1);
    p.Observacao = l.Texto(2);
    p.Status = l.Texto(3);
    p.Data = l.Data(4);
    l.Fecha();
    LeItens(p, db);
    return p;
}

std::vector<TResumoPrecificacao> ListaPrecificacoes(QSqlDatabase db) {
    std::vector<TResumoPrecificacao> r;
    TLeituraSQL l(QStringLiteral("Select CodPrecificacao, DataIni, DataFin, Observacao, Status, Data From Precificacao "
                                 "Order By Data Desc, CodPrecificacao Desc"), QVariantList(), db);
    while (l.Proxima()) r.push_back({l.Inteiro(0), l.Data(1), l.Data(2), l.Data(5), l.Texto(3), l.Texto(4)});
    return r;
}

// Codigo 0 means a run not stored yet, and everything is inserted. Otherwise only the period, the
// note and the items' proposed values are rewritten; the sold figures stay as they were when the
// run was assembled.
void SalvaPrecificacao(TPrecificacao& p, QSqlDatabase db) {
    if (!p.DataIni.isValid()) throw EOrvalis(QStringLiteral("Data inicial deve ser informada!"));
    if (!p.DataFin.isValid()) throw EOrvalis(QStringLiteral("Data final deve ser informada!"));
    const QString obs = p.Observacao.trimmed().toUpper();
    if (p.Codigo == 0) {
        int cod = 0;
        try {
            RepeteEmChaveDuplicada(db, QStringLiteral("PK_PRECIFICACAO"), [&] {
                // Taken inside the repeated block, so an attempt after a duplicate number looks
                // for a free one again instead of failing with the same value.
                cod = ProximoCodigo(QStringLiteral("Precificacao"), QStringLiteral("CodPrecificacao"), QString(), db);
                ExecutaSQL(QStringLiteral("Insert Into Precificacao (CodPrecificacao, DataIni, DataFin, Observacao, Status, "
                                          "Data) Values (?, ?, ?, ?, 'A', ?)"),
                           {cod, p.DataIni, p.DataFin, obs, p.Data.isValid() ? p.Data : QDate::currentDate()}, db);
                QSqlQuery ins = Prepara(
                    QStringLiteral("Insert Into PrecificacaoItens (CodPrecificacao, CodPro, Qtd, Precus, PrecusTotal, Margem, "
                                   "PrevendaTotal, LucroTotal, Prevenda, NovaMargem, NovoPrevenda, MargemProd) "
                                   "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    db);
                for (const TItemPrecificacao& i : p.Itens) {
                    const QVariantList v{cod, i.CodPro, i.Qtd, i.Precus, i.PrecusTotal, Opcional(i.Margem()),
                                         i.PrevendaTotal, i.LucroTotal(), Opcional(i.Prevenda()), Opcional(i.NovaMargem),
                                         Opcional(i.NovoPrevenda), i.MargemProd};
                    for (int k = 0; k < v.size(); ++k) ins.bindValue(k, v[k]);
                    Executa(ins);
                }
            });
        } catch (const EBancoDados& e) {
            if (AbertaDuplicada(e)) throw EOrvalis(kMsgPrecificacaoAberta);
            throw;
        }
        // Set only after the block has succeeded: after an error p still counts as new and can be
        // saved again.
        p.Codigo = cod;
        return;
    }
    RepeteEmConflito(db, [&] {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Precificacao Set DataIni = ?, DataFin = ?, Observacao = ? "
                                                "Where CodPrecificacao = ? and Status = 'A'"),
                                 {p.DataIni, p.DataFin, obs, p.Codigo}, db);
        // No row means the run was closed or deleted meanwhile. Testing this before the items are
        // written protects the values of an applied run, which ReverteAplicacao compares with.
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgPrecificacaoAlterada);
        QSqlQuery upd = Prepara(QStringLiteral("Update PrecificacaoItens Set NovaMargem = ?, NovoPrevenda = ? "
                                               "Where CodPrecificacao = ? and CodPro = ?"),
                                db);
        for (const TItemPrecificacao& i : p.Itens) {
            upd.bindValue(0, Opcional(i.NovaMargem));
            upd.bindValue(1, Opcional(i.NovoPrevenda));
            upd.bindValue(2, p.Codigo);
            upd.bindValue(3, i.CodPro);
            Executa(upd);
        }
    }, kTentativasConflito, kMsgPrecificacaoAlterada);
}

void ExcluiPrecificacao(int codigo, QSqlDatabase db) {
    TTransacao t(db);
    // The status in the Where keeps an applied run from being deleted. A run that does not exist
    // gives the same message, as both cases touch no row.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Precificacao Where CodPrecificacao = ? and Status = 'A'"), {codigo}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Precificação fechada não pode ser excluída!"));
    t.Confirma();
}

int AplicaPrecificacao(int codigo, QSqlDatabase db, const TProgressoPrecificacao& progresso) {
    TTransacao t(db);
    // Must come before the items are read. SalvaPrecificacao updates this same row before its
    // items, so a save on another workstation cannot slip in between the reading below and the
    // product updates.
    MudaStatus(codigo, QStringLiteral("A"), QStringLiteral("F"), db);
    // The stored items decide, read after the run's row is ours.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select I.CodPro, I.NovoPrevenda, I.NovaMargem, P.Precus, P.MargLuc "
                                            "From PrecificacaoItens I Join Produtos P On P.CodPro = I.CodPro "
                                            "Where I.CodPrecificacao = ? and I.NovoPrevenda is not null"),
                             {codigo}, db);
    struct TNovo {
        int CodPro;
        double Preco, Margem;
    };
    std::vector<TNovo> novos;
    while (q.next()) {
        // The proposed price is applied as it stands; only the margin is worked out again, since
        // the product's cost may have changed after the run was assembled.
        const double preco = q.value(1).toDouble();
        // The margin that matches the price over the current cost; over a cost of 0 the product's own.
        const auto m = MargemPorPreco(q.value(3).toDouble(), preco);
        novos.push_back({q.value(0).toInt(), preco, m ? *m : q.value(4).toDouble()});
    }
    q.finish();
    // Thrown before t.Confirma, so the change to 'F' made above is not confirmed.
    if (novos.empty()) throw EOrvalis(QStringLiteral("Informe os custos/margens a serem alterados!"));
    QSqlQuery prod = Prepara(QStringLiteral("Update Produtos Set MargLuc = ?, PreVenda = ? Where CodPro = ?"), db);
    QSqlQuery item = Prepara(QStringLiteral("Update PrecificacaoItens Set NovaMargem = ? "
                                            "Where CodPrecificacao = ? and CodPro = ?"),
                             db);
    int feitos = 0;
    const int total = int(novos.size());
    for (const TNovo& n : novos) {
        prod.bindValue(0, n.Margem);
        prod.bindValue(1, n.Preco);
        prod.bindValue(2, n.CodPro);
        Executa(prod);
        // The margin really applied replaces the proposed one, because ReverteAplicacao compares
        // the product with this column to see whether it was touched since.
        item.bindValue(0, n.Margem);
        item.bindValue(1, codigo);
        item.bindValue(2, n.CodPro);
        Executa(item);
        if (progresso && (++feitos % 200 == 0 || feitos == total)) progresso(feitos, total);
    }
    t.Confirma();
    return int(novos.size());
}

// Undoes AplicaPrecificacao for the products that still have the applied values, and returns the
// codes of those left alone because they were changed since. The items keep their proposed values,
// so the reopened run can be edited and applied again.
QList<int> ReverteAplicacao(int codigo, QSqlDatabase db, const TProgressoPrecificacao& progresso) {
    TTransacao t(db);
    MudaStatus(codigo, QStringLiteral("F"), QStringLiteral("A"), db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select I.CodPro, I.Precus, I.MargemProd, I.NovaMargem, I.NovoPrevenda, "
                                            "P.MargLuc, P.PreVenda From PrecificacaoItens I "
                                            "Join Produtos P On P.CodPro = I.CodPro "
                                            "Where I.CodPrecificacao = ? and I.NovoPrevenda is not null"),
                             {codigo}, db);
    struct TVolta {
        int CodPro;
        double Margem, Preco, MargemAplicada, PrecoAplicado;
    };
    std::vector<TVolta> voltas;
    QList<int> alterados;
    while (q.next()) {
        const double margemAplicada = q.value(3).toDouble(), precoAplicado = q.value(4).toDouble();
        // Margin and price must both match. Against an applied 12.34, a product price of 12.344
        // counts as untouched and 12.35 as changed.
        const bool intocado = std::fabs(q.value(5).toDouble() - margemAplicada) < kTolerancia &&
                              std::fabs(q.value(6).toDouble() - precoAplicado) < kTolerancia;
        const int cod = q.value(0).toInt();
        if (!intocado) {
            alterados << cod;
            continue;
        }
        const double margem = q.value(2).toDouble();
        // The price put back is calculated from the cost and the product margin recorded in the
        // run, not read from a stored former price.
        voltas.push_back({cod, margem, PrecoPorMargem(q.value(1).toDouble(), margem), margemAplicada, precoAplicado});
    }
    q.finish();
    // Each product changed only from what was read: a price typed meanwhile elsewhere stays.
    QSqlQuery upd = Prepara(QStringLiteral("Update Produtos Set MargLuc = ?, PreVenda = ? Where CodPro = ? "
                                           "and Abs(Coalesce(MargLuc, 0) - ?) < ? and Abs(Coalesce(PreVenda, 0) - ?) < ?"),
                            db);
    int feitos = 0;
    const int total = int(voltas.size());
    for (const TVolta& v : voltas) {
        const QVariantList vals{v.Margem, v.Preco, v.CodPro, v.MargemAplicada, kTolerancia, v.PrecoAplicado, kTolerancia};
        for (int k = 0; k < vals.size(); ++k) upd.bindValue(k, vals[k]);
        Executa(upd);
        // The Where repeats the comparison, so a product changed between the read and this update
        // matches no row and joins the list of those left alone.
        if (upd.numRowsAffected() != 1) alterados << v.CodPro;
        if (progresso && (++feitos % 200 == 0 || feitos == total)) progresso(feitos, total);
    }
    t.Confirma();
    return alterados;
}

}  // namespace orv::compras
