#pragma once
// ABC curves: the definitions (CURVAS), the ranking of the products sold in a period by quantity,
// the classification written into PRODUTOS.CURVA in one transaction, and its text report
// ("RELATÓRIO DE CURVA ABC POR PRODUTO", 66 lines of 140 columns).
//
//   auto curvas = LeCurvas();
//   if (QString m = ConfereCurvas(ini, fim, curvas); !m.isEmpty()) MostraAviso(m);
//   ClassificaCurvaABC(ini, fim, QDate::currentDate());
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace orv::compras {

struct TCurva {
    QString Curva;
    int Ordem = 0;
    std::optional<double> Percent;
    std::optional<int> Inatividade;   // months of 30 days
    bool DeVenda() const { return Percent && *Percent > 0; }
    bool DeInatividade() const { return !DeVenda() && Inatividade && *Inatividade > 0; }
};

// In ascending ORDEM (then name).
std::vector<TCurva> LeCurvas(QSqlDatabase db = zcnOrvalis());
// The editor's checks: a name, a share from 0 to 100, no negative inactivity; the first message or
// empty.
QString ValidaCurva(const TCurva& c);
// Writes one curve: a new one when `original` is empty, otherwise the row named `original` (which
// must still be there: "Curva não encontrada! Pode ter sido excluída por outro usuário.").
void GravaCurva(const TCurva& c, const QString& original, QSqlDatabase db = zcnOrvalis());
void ExcluiCurva(const QString& curva, QSqlDatabase db = zcnOrvalis());

// Sum of the shares of the sales curves.
double TotalPercentual(const std::vector<TCurva>& curvas);
// The checks before Classificar and Imprimir, in their order; the first message, or empty. The
// payment forms are read here.
QString ConfereCurvas(const QDate& ini, const QDate& fim, const std::vector<TCurva>& curvas,
                      QSqlDatabase db = zcnOrvalis());

struct TProdutoCurva {
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, Descricao, Local;
    double Estoque = 0;
    double Qtd = 0, Valor = 0;         // quantity sold and net value
    double Percentual = 0;             // its share of the quantity
    double Acumulado = 0;              // cumulative share including it, before the cap
    QString Curva;
};
struct TRankingCurva {
    std::vector<TProdutoCurva> Produtos;   // highest quantity first, equal ones by code
    double TotalQtd = 0, TotalValor = 0;
};
// The products sold in the period (orders not cancelled, paid with a turnover payment form, dated
// from `ini` to the whole of `fim`), ranked and cut into the sales curves. Every sale line counts.
TRankingCurva MontaRankingCurva(const QDate& ini, const QDate& fim, const std::vector<TCurva>& curvas,
                                QSqlDatabase db = zcnOrvalis());

using TProgressoCurva = std::function<void(int feitos, int total)>;
// The classification in one transaction: inactivity curves (ascending months, from `hoje`), then
// every ranked product's sales curve. Any failure leaves every product's curve as it was and throws
// "Erro ao atualizar Curvas!" followed by the reason. Returns the number of products ranked.
int ClassificaCurvaABC(const QDate& ini, const QDate& fim, const QDate& hoje, QSqlDatabase db = zcnOrvalis(),
                       const TProgressoCurva& progresso = {});

// The report's pages into rdp (opened here; the caller closes it, which shows the preview).
void ImprimeCurvaABC(TImpressoraTexto& rdp, const QDate& ini, const QDate& fim, const TRankingCurva& ranking);

}  // namespace orv::compras
