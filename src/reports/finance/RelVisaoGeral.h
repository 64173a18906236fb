#pragma once
// The month overview at a reference date R: receivables, commitments, the cost units' balances at
// R, the resulting balance, the billing of the day, the week (Sunday to Saturday), the previous
// week, the month and the previous month, the customers with and without an order in the month,
// and the stock by manufacturer. Each section is a plain function of R and the connection.
#include "foundation/Conexao.h"
#include "platform/ImpressoraTexto.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace orv::relatorios::visaogeral {

inline const QString kMsgDataRef = QStringLiteral("Data de referência deve ser informada!");

struct TPeriodo {
    QDate Inicio;
    QDate Fim;
    bool operator==(const TPeriodo&) const = default;
};
TPeriodo Semana(const QDate& r);            // the Sunday to the Saturday of R's week
TPeriodo SemanaAnterior(const QDate& r);    // the week of R - 7 days
TPeriodo Mes(const QDate& r);
TPeriodo MesAnterior(const QDate& r);

struct TRecebiveis {
    double DoDia = 0, EmAtraso = 0, AVencer = 0, Cheques = 0, Cartoes = 0, Inativas = 0;
    double Total() const { return DoDia + EmAtraso + AVencer + Cheques + Cartoes; }   // inactive ones apart
};
TRecebiveis Recebiveis(const QDate& r, QSqlDatabase db = zcnOrvalis());

struct TCompromissos {
    double DoDia = 0, EmAtraso = 0, AVencer = 0;
    double Total() const { return DoDia + EmAtraso + AVencer; }
};
TCompromissos Compromissos(const QDate& r, QSqlDatabase db = zcnOrvalis());

struct TSaldoUnidade {
    int CodUC = 0;
    QString Descricao;
    double Saldo = 0;
};
// The active cost units whose balance at the end of R is not 0.
QVector<TSaldoUnidade> SaldosUnidades(const QDate& r, QSqlDatabase db = zcnOrvalis());

// The valid orders' lines (a missing discount read as 0) plus freight, expenses and the cashier's
// surcharge, less the later discounts.
double Faturamento(const TPeriodo& p, QSqlDatabase db = zcnOrvalis());

struct TCarteira {
    int Ativos = 0;
    int Inativos = 0;
};
TCarteira Carteira(const TPeriodo& mes, QSqlDatabase db = zcnOrvalis());

struct TEstoqueFabricante {
    QString DesFabr;
    double Venda = 0;
    double Custo = 0;
};
// Manufacturers whose stock at sale price is above 0, the largest first.
QVector<TEstoqueFabricante> EstoquePorFabricante(QSqlDatabase db = zcnOrvalis());

// An invalid R: the warning kMsgDataRef, false, no job.
bool ImprimeVisaoGeral(const QDate& r, bool listarUC, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::relatorios::visaogeral
