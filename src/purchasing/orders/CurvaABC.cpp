/*
 * Keeps the curve definitions and uses them to give a curve to the products sold in a period.
 * LeCurvas supplies rows of two kinds: those with a share above zero cut the sales ranking, and
 * the others, when they have months of inactivity, mark idle products. ConfereCurvas guards the
 * period and the shares, MontaRankingCurva computes the ranking without writing, and
 * ClassificaCurvaABC runs both and stores the result. ImprimeCurvaABC prints a ranking it is
 * handed, so the caller builds that first. Errors meant for the user travel as EOrvalis.
 */
#include "purchasing/orders/CurvaABC.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace orv::compras {

namespace {

const QString kMsgCurvaNaoEncontrada = QStringLiteral("Curva não encontrada! Pode ter sido excluída por outro usuário.");
constexpr int kColunas = 140;

// An empty optional becomes a null that still carries its type, so the column receives NULL and
// not 0.
QVariant Opcional(const std::optional<double>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double)); }
QVariant Opcional(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

// Shares compared as the editor shows them (two decimals), so 33,33 + 33,33 + 33,34 is 100.
bool Totaliza100(double total) { return std::fabs(total - 100.0) < 0.005; }

// The sales curves in the order the ranking walks them.
std::vector<TCurva> CurvasDeVenda(const std::vector<TCurva>& curvas) {
    std::vector<TCurva> r;
    for (const TCurva& c : curvas)
        if (c.DeVenda()) r.push_back(c);
    // Curves with the same Ordem keep the order they came in, which is by name when the list is
    // from LeCurvas.
    std::stable_sort(r.begin(), r.end(), [](const TCurva& a, const TCurva& b) { return a.Ordem < b.Ordem; });
    return r;
}

}  // namespace

std::vector<TCurva> LeCurvas(QSqlDatabase db) {
    std::vector<TCurva> r;
    TLeituraSQL l(QStringLiteral("Select Curva, Ordem, Percent, Inatividade From Curvas Order By Ordem, Curva"), QVariantList(), db);
    while (l.Proxima()) {
        TCurva c;
        c.Curva = l.Texto(0);
        c.Ordem = l.Inteiro(1);
        // NULL stays an empty optional, which DeVenda() and DeInatividade() both test before
        // reading the value.
        if (!l.Nulo(2)) c.Percent = l.Real(2);
        if (!l.Nulo(3)) c.Inatividade = l.Inteiro(3);
        r.push_back(c);
    }
    return r;
}

QString ValidaCurva(const TCurva& c) {
    if (c.Curva.trimmed().isEmpty()) return QStringLiteral("Informe a curva!");
    // Both ends are accepted. A share of 0 is valid but makes DeVenda() false, so such a curve
    // takes no part in the ranking and can serve as an inactivity curve.
    if (c.Percent && (*c.Percent < 0 || *c.Percent > 100)) return QStringLiteral("Percentual da curva deve estar entre 0 e 100!");
    if (c.Inatividade && *c.Inatividade < 0) return QStringLiteral("Inatividade da curva não pode ser negativa!");
    return {};
}

// Validation comes before the transaction, so a rejected curve touches nothing. The name is stored
// trimmed and in upper case, while `original` is compared exactly as passed: callers must hand
// over the name as read from the table.
void GravaCurva(const TCurva& c, const QString& original, QSqlDatabase db) {
    if (const QString m = ValidaCurva(c); !m.isEmpty()) throw EOrvalis(m);
    const QString nome = c.Curva.trimmed().toUpper();
    TTransacao t(db);
    if (original.isEmpty()) {
        ExecutaSQL(QStringLiteral("Insert Into Curvas (Curva, Ordem, Percent, Inatividade) Values (?, ?, ?, ?)"),
                   {nome, c.Ordem, Opcional(c.Percent), Opcional(c.Inatividade)}, db);
    } else {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Curvas Set Curva = ?, Ordem = ?, Percent = ?, Inatividade = ? "
                                                "Where Curva = ?"),
                                 {nome, c.Ordem, Opcional(c.Percent), Opcional(c.Inatividade), original}, db);
        // No matching row means the curve was renamed or deleted meanwhile. The throw leaves
        // before Confirma.
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgCurvaNaoEncontrada);
    }
    t.Confirma();
}

void ExcluiCurva(const QString& curva, QSqlDatabase db) {
    TTransacao t(db);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Curvas Where Curva = ?"), {curva}, db);
    if (q.numRowsAffected() != 1) throw EOrvalis(kMsgCurvaNaoEncontrada);
    t.Confirma();
}

// DeVenda() is true only when Percent holds a value, which is what allows the dereference. A list
// without sales curves adds up to 0.
double TotalPercentual(const std::vector<TCurva>& curvas) {
    double s = 0;
    for (const TCurva& c : curvas)
        if (c.DeVenda()) s += *c.Percent;
    return s;
}

QString ConfereCurvas(const QDate& ini, const QDate& fim, const std::vector<TCurva>& curvas, QSqlDatabase db) {
    if (!ini.isValid()) return QStringLiteral("Data do giro inicial deve ser informada!");
    if (!fim.isValid()) return QStringLiteral("Data do giro final deve ser informada!");
    // Equal dates pass and mean a period of one day.
    if (fim < ini) return QStringLiteral("Data do giro final menor que a data inicial!");
    if (ValorLeitura(QStringLiteral("Select First 1 1 From Finalizadoras Where GiroAuto = 'S'"), {}, db).isNull())
        return QStringLiteral("Configure as finalizadoras de giro!");
    // A list without sales curves totals 0 and is stopped here too, so a ranking made after this
    // check has at least one curve to assign.
    if (!Totaliza100(TotalPercentual(curvas))) return QStringLiteral("Percentual das curvas não totaliza 100%");
    return {};
}

// Works in two passes, because a product's share needs the grand total: the first reads rows and
// adds totals, the second walks them by quantity and assigns curves. Example of a net value: 2
// units at 50 with 10% off the item, in an order of 200 with a VlrDescTr of 20, give 100 * 0.9 *
// 0.9 = 81.
TRankingCurva MontaRankingCurva(const QDate& ini, const QDate& fim, const std::vector<TCurva>& curvas, QSqlDatabase db) {
    // Per product in the database: every sale line counts, each net of the cashier's discount and
    // surcharge spread over its order's total (none over a total of 0). The whole final day counts.
    TLeituraSQL l(
        QStringLiteral(
            "Select V.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, P.Local, P.Estoque, V.Qtd, V.Valor "
            "From (Select I.CodPro, Sum(I.Qtd) Qtd, "
            "  Sum(I.Qtd * I.PreVenda * (1 - Coalesce(I.Desconto, 0) / 100) * (1 - Coalesce(Pd.Desconto, 0) / 100) * "
            "      (1 - Case When Coalesce(Pd.TotalPed, 0) <> 0 "
            "           Then (Coalesce(Pd.VlrDescTr, 0) - Coalesce(Pd.VlrAcrescTr, 0)) / Pd.TotalPed Else 0 End)) Valor "
            "  From Pedidos Pd Join Finalizadoras F On F.CodFinal = Pd.CodFinal and F.GiroAuto = 'S' "
            "  Join PedidosItens I On I.CodPed = Pd.CodPed "
            "  Where Pd.Cancelado = 'N' and Pd.Data >= ? and Pd.Data < ? and I.CodPro > 0 "
            "  Group By I.CodPro) V "
            "Join Produtos P On P.CodPro = V.CodPro Join DescProd D On D.CodDescPro = P.CodDescPro "
            "Order By V.CodPro"),
        {ini, fim.addDays(1)}, db);
    TRankingCurva r;
    while (l.Proxima()) {
        TProdutoCurva p;
        p.CodPro = l.Inteiro(0);
        p.CodProFabr = l.Texto(1);
        p.ReferenciaInterna = l.Texto(2).left(12);
        p.Descricao = l.Texto(3).left(40);
        p.Local = l.Texto(4).left(10);
        p.Estoque = l.Real(5);
        p.Qtd = l.Real(6);
        p.Valor = l.Real(7);
        r.TotalQtd += p.Qtd;
        r.TotalValor += p.Valor;
        r.Produtos.push_back(p);
    }
    // The query delivers the rows by CodPro and the stable sort keeps that order among equal
    // quantities, so repeated runs cut the curves at the same product.
    std::stable_sort(r.Produtos.begin(), r.Produtos.end(),
                     [](const TProdutoCurva& a, const TProdutoCurva& b) { return a.Qtd > b.Qtd; });
    const std::vector<TCurva> vendas = CurvasDeVenda(curvas);
    // Without sales curves the products still come back ranked, with shares at 0 and no curve
    // name.
    if (vendas.empty()) return r;
    size_t atual = 0;
    // The upper bound of the current curve on the cumulative scale; it grows by the next curve's
    // share at each step.
    double limite = *vendas[0].Percent;
    double acumulado = 0;
    // With curves A 50, B 30 and C 20 and products holding 45, 30, 15 and 10 percent, the running
    // sums 45, 75, 90 and 100 give A, B, C and C. The product that crosses a bound belongs to the
    // next curve, so a first product with 60 percent is already B.
    for (TProdutoCurva& p : r.Produtos) {
        // A total of 0 gives every product a share of 0, which leaves them all in the first curve.
        p.Percentual = r.TotalQtd != 0 ? p.Qtd * 100.0 / r.TotalQtd : 0.0;
        acumulado += p.Percentual;
        p.Acumulado = acumulado;
        // The cap applies to the running sum carried to the next product; the value stored above
        // stays uncapped.
        acumulado = std::min(acumulado, 100.0);
        // A tolerance of the shares' own precision: 50 + 30 summed in floating point is not above 80.
        while (acumulado > limite + 1e-9 && atual + 1 < vendas.size()) {
            // A loop and not a single step, since one large product can pass several bounds. The
            // last curve has no successor and takes whatever remains, including when the shares
            // add up to slightly less than 100 within the accepted tolerance.
            ++atual;
            limite += *vendas[atual].Percent;
        }
        p.Curva = vendas[atual].Curva;
    }
    return r;
}

int ClassificaCurvaABC(const QDate& ini, const QDate& fim, const QDate& hoje, QSqlDatabase db,
                       const TProgressoCurva& progresso) {
    const std::vector<TCurva> curvas = LeCurvas(db);
    // Thrown outside the try block, so these messages reach the user without the "Erro ao
    // atualizar Curvas!" prefix.
    if (const QString m = ConfereCurvas(ini, fim, curvas, db); !m.isEmpty()) throw EOrvalis(m);
    try {
        TTransacao t(db);
        std::vector<TCurva> inativas;
        for (const TCurva& c : curvas)
            if (c.DeInatividade()) inativas.push_back(c);
        // Each update overwrites the previous one, so the longest period must run last. With
        // curves of 3 and 6 months, a product idle for 200 days matches both limits, 90 and 180
        // days, and ends in the 6 month curve.
        std::stable_sort(inativas.begin(), inativas.end(),
                         [](const TCurva& a, const TCurva& b) { return *a.Inatividade < *b.Inatividade; });
        // Products that never moved (null UltMov) count as idle. "is distinct from" also compares
        // nulls, so products without a curve are updated and those already holding it are not
        // rewritten.
        for (const TCurva& c : inativas)
            ExecutaSQL(QStringLiteral("Update Produtos Set Curva = ? Where (UltMov < ? or UltMov is null) "
                                      "and Curva is distinct from ?"),
                       {c.Curva, QDateTime(hoje.addDays(-30 * *c.Inatividade), QTime(0, 0)), c.Curva}, db);
        // Must follow the inactivity updates: a product sold in the period then ends with its
        // sales curve even if it was marked idle just before.
        const TRankingCurva r = MontaRankingCurva(ini, fim, curvas, db);
        QSqlQuery upd = Prepara(QStringLiteral("Update Produtos Set Curva = ? Where CodPro = ? and Curva is distinct from ?"), db);
        const int total = int(r.Produtos.size());
        int feitos = 0;
        for (const TProdutoCurva& p : r.Produtos) {
            upd.bindValue(0, p.Curva);
            upd.bindValue(1, p.CodPro);
            upd.bindValue(2, p.Curva);
            Executa(upd);
            // The counter advances only when a callback was given. For 1200 products it reports
            // 500, 1000 and 1200; for none it is not called.
            if (progresso && (++feitos % 500 == 0 || feitos == total)) progresso(feitos, total);
        }
        t.Confirma();
        return total;
    } catch (const EOrvalis& e) {
        // The transaction object belongs to the try block and is already destroyed here, before
        // the new message is thrown.
        throw EOrvalis(QStringLiteral("Erro ao atualizar Curvas!\r\n") + e.Mensagem());
    }
}

namespace {

void CabecalhoCurva(TImpressoraTexto& rdp, const QDate& ini, const QDate& fim, int& linha) {
    linha = 1;
    const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    rdp.Imprime(1, 1, QStringLiteral("Orvalis - VERSAO 6"));
    // Right-aligned by length: the 19 characters of date and time start at column 122 and end at
    // column 140.
    rdp.Imprime(1, kColunas - int(agora.size()) + 1, agora);
    const QString pag = QStringLiteral("Pag.") + QString::number(rdp.PaginaAtual());
    rdp.Imprime(2, kColunas - int(pag.size()) + 1, pag);
    const QString titulo = QStringLiteral("RELATÓRIO DE CURVA ABC POR PRODUTO");
    rdp.Imprime(3, (kColunas - int(titulo.size())) / 2 + 1, titulo);
    rdp.Imprime(4, 1, QStringLiteral("PERIODO : "));
    rdp.Imprime(4, 11, ini.toString(QStringLiteral("dd/MM/yyyy")));
    rdp.Imprime(4, 23, QStringLiteral(" a "));
    rdp.Imprime(4, 26, fim.toString(QStringLiteral("dd/MM/yyyy")));
    rdp.Imprime(5, 1, QString(kColunas, QLatin1Char('-')));
    rdp.Imprime(6, 1, QString(kColunas, QLatin1Char('-')));
    const std::pair<int, const char*> titulos[] = {{5, "Cod. Fabr."}, {22, "Ref. Int."}, {36, "Produto"},
                                                   {71, "Qtd. Vend."}, {90, "%"}, {93, "Acumulado"},
                                                   {106, "Total R$"}, {124, "Local"}, {136, "Curva"}};
    for (const auto& [col, t] : titulos) rdp.Imprime(7, col, QString::fromUtf8(t));
    linha = 8;
}

}  // namespace

// Expects a finished ranking and recalculates nothing. An empty one still prints a page with the
// heading and totals of zero.
void ImprimeCurvaABC(TImpressoraTexto& rdp, const QDate& ini, const QDate& fim, const TRankingCurva& r) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kColunas;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de Curva ABC");
    rdp.Config.CaptionPreview = QStringLiteral("Relatório de Curva ABC");
    rdp.Abre();
    int linha = 1;
    CabecalhoCurva(rdp, ini, fim, linha);
    for (const TProdutoCurva& p : r.Produtos) {
        rdp.Imprime(linha, 5, p.CodProFabr.left(16));
        rdp.Imprime(linha, 22, p.ReferenciaInterna.left(13));
        rdp.Imprime(linha, 36, p.Descricao.left(34));
        rdp.ImprimeValor(linha, 74, QStringLiteral("#####0"), p.Qtd);
        rdp.ImprimeValor(linha, 82, QStringLiteral("###0.0000"), p.Percentual);
        rdp.ImprimeValor(linha, 93, QStringLiteral("###0.0000"), p.Acumulado);
        rdp.ImprimeValor(linha, 105, QStringLiteral("#####0.00"), p.Valor);
        rdp.Imprime(linha, 124, p.Local.left(10));
        rdp.Imprime(linha, 136, p.Curva);
        ++linha;
        if (linha > 62) {
            rdp.NovaPagina();
            CabecalhoCurva(rdp, ini, fim, linha);
        }
    }
    if (linha > 63) {
        rdp.NovaPagina();
        CabecalhoCurva(rdp, ini, fim, linha);
    }
    rdp.Imprime(linha++, 1, QString(kColunas, QLatin1Char('-')));
    rdp.Imprime(linha, 1, QStringLiteral("TOTAL GERAL"));
    rdp.Imprime(linha, 18, QStringLiteral("QUANTIDADE:"));
    rdp.ImprimeValor(linha, 32, QStringLiteral("####0"), r.TotalQtd);
    rdp.Imprime(linha, 46, QStringLiteral("VALOR:"));
    rdp.ImprimeValor(linha, 54, QStringLiteral("####0.00"), r.TotalValor);
    ++linha;
    rdp.Imprime(linha, 1, QString(kColunas, QLatin1Char('-')));
}

}  // namespace orv::compras
