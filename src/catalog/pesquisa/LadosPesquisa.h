#pragma once
// Figures of the search's side dialogs: the turnover table's months and statements, and the price
// of a product under each payment condition.
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace orv {

// The turnover table covers the twelve whole months before the current one.
struct TPeriodoGiro {
    QDate Inicio;           // first day of the month twelve months back
    QDate Fim;              // last day of the previous month
    QList<QDate> Meses;     // first days, the previous month first, going back
};
TPeriodoGiro PeriodoGiro(const QDate& hoje);

struct TGiroMes {
    QString Mes;            // "MM/YYYY"
    double Quantidade = 0;
};
struct TGiroProduto {
    QString Curva;
    double MesAtual = 0;
    std::vector<TGiroMes> Vendas;    // twelve months, the previous one first
    std::vector<TGiroMes> Compras;
    double Total = 0, Media = 0, MediaTrimestral = 0;
};
// Reads sales (orders not cancelled, finalizers marked for automatic turnover) and purchases.
TGiroProduto GiroProduto(int codPro, const QDate& hoje, QSqlDatabase db = zcnOrvalis());

// Price under a condition: first the surcharge, then the discount on the surcharged price.
double PrecoCondicao(double preco, double taxaAcre, double taxaDesc);
struct TPrecoCondicao {
    QString Descricao;
    double Preco = 0;
};
// Conditions for sales ("S" or "A") that are active, by name.
std::vector<TPrecoCondicao> PrecosCondPag(double preco, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
