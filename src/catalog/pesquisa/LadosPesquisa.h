#pragma once
// Figures of the search's side dialogs: the turnover table's months and statements, and the price
// of a product under each payment condition.
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace orv {

// A side dialog reads tables that other subsystems create; in a database where they are not there
// yet, it says so in words and opens nothing. Returns that message ("<Recurso> ainda não está
// disponível nesta versão do sistema."), or empty when every table exists.
QString RecursoIndisponivel(const QString& recurso, const QStringList& tabelas, QSqlDatabase db = zcnOrvalis());
// The same, shown as information; true when the dialog may open.
bool RecursoDisponivel(const QString& recurso, const QStringList& tabelas, QSqlDatabase db = zcnOrvalis());
// The tables each side dialog reads.
QStringList TabelasGiro(bool entradas);     // turnover (with the last purchase entries when asked)
QStringList TabelasPrecosCondPag();
QStringList TabelasEstoqueFiscal();
QStringList TabelasFornecedoresFabricante();
QStringList TabelasListaCompras();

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
