#pragma once
// Referral commission: the sales a referring customer (PEDIDOS.INDICADOR) brought in a period, the
// returns and cancellations that take the commission back, and the customer credit that pays it.
//
// A sale, a return or a cancellation is counted once: the credit marks what it used, each mark a
// conditional update on the row still unmarked, so two users crediting the same sales at once
// credit them once; the second is refused with nothing written.
//
//   auto linhas = PesquisaComissao(7, QDate(2026, 11, 1), QDate(2026, 11, 30));
//   QString doc = GeraCreditoComissao(7, 50.0, linhas, QDate(2026, 11, 1), QDate(2026, 11, 30), hoje);
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::financeiro {

enum class TTipoComissao { Venda, DevolucaoApos, DevolucaoNoPeriodo, Cancelamento };

struct TLinhaComissao {
    TTipoComissao Tipo = TTipoComissao::Venda;
    bool Marcado = false;
    int CodPed = 0;
    QDate Data, DataDev, DataCanc;
    QString NomeCli, Indicador;
    int CodIndicador = 0;
    double TotalPed = 0;
    std::optional<int> CodPro;   // returns only
    double DescAd = 0;           // the order's additional discounts (cashier, group, document)
    double Total() const { return TotalPed - DescAd; }
};

// The rows of the period (from `ini` to `fim`, days), of one indicator or of all; ordered by the
// cancellation date (none first), then by the order. Returns are listed only where the returns
// table exists.
QVector<TLinhaComissao> PesquisaComissao(std::optional<int> indicador, const QDate& ini, const QDate& fim,
                                         QSqlDatabase db = zcnOrvalis());

// "Total : " sum of the marked rows.
double SomaMarcados(const QVector<TLinhaComissao>& linhas);
// The commission from a percentage of the total, and the percentage of a commission; 0 when the
// total is 0.
double ValorDaPercentagem(double total, double percentual);
double PercentagemDoValor(double total, double valor);

// Writes the indicator's credit of `valor` ("CRED" number, negative value, kind "CRÉDITO") and
// marks the marked rows used: sales with a positive total, returns with a negative one, and
// cancellations inside the period. One transaction; throws EOrvalis (nothing written) when a row
// was credited by another user meanwhile. Returns the credit's document number.
QString GeraCreditoComissao(int indicador, double valor, const QVector<TLinhaComissao>& linhas, const QDate& ini,
                            const QDate& fim, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// "RELATORIO DE INDICADORES" on 66 lines of 113 columns: the synthetic report one line per
// indicator with its total, the analytic one line per row; both ordered by indicator name and
// counting every row, marked or not.
void MontaRelatorioIndicadores(TImpressoraTexto& rdp, QVector<TLinhaComissao> linhas, bool analitico);

}  // namespace orv::financeiro
