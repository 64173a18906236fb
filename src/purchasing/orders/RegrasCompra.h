#pragma once
// The buyer's arithmetic, apart from any table: days of a turnover period, the need of one product
// from its turnover and stock, the need pooled by similar group, the minimum-stock adjustment and
// the code of an item not registered as a product. Callers pass plain numbers; tests call these
// without a database.
//
//   const int dias = orv::compras::DiasPeriodoGiro(ini, fim);          // throws on an empty period
//   auto n = orv::compras::NecessidadeIndividual(45, dias, 1, orv::compras::kMeses, 4);
//   // n.MediaGiro == 15, n.Necessidade == 11
#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace orv::compras {

// TIPOPERIODO: "Semana(s)", "Quinzena(s)", "Mes(es)".
inline constexpr int kSemanas = 0;
inline constexpr int kQuinzenas = 1;
inline constexpr int kMeses = 2;
// Days of one period of the kind (7, 15, 30); any other kind counts as months.
int DiasDoPeriodo(int tipoPeriodo);
QString NomeTipoPeriodo(int tipoPeriodo);

// Whole days from the start to the end of a turnover period (the start day itself is not part of
// it, the end day is). An empty end, or one not after the start, would make every daily figure a
// division by zero: EOrvalis with a Portuguese message instead.
int DiasPeriodoGiro(const QDate& inicio, const QDate& fim);

// A need with a fractional part goes up to the next whole number; a whole need stays; a negative
// one is 0.
double ArredondaNecessidade(double necessidade);

struct TNecessidade {
    double Diario = 0;       // turnover per day
    double MediaGiro = 0;    // per 30 days
    double Necessidade = 0;  // periods x turnover per period - stock, not below 0, rounded up
};
// dias must be above 0 (DiasPeriodoGiro).
TNecessidade NecessidadeIndividual(double giro, int dias, int qtdPeriodos, int tipoPeriodo, double estoque);

// "Considerar estoque minimo": a product with no need but under its minimum gets what it lacks
// (not rounded); one with a need below its minimum gets the minimum.
double AplicaEstoqueMinimo(double necessidade, double estoque, double estMinimo);

// Groups of interchangeable similars: index 0 for no group ("SemGrupo"), 1 to 5 for "A" to "E".
inline constexpr int kGrupos = 6;
int IndiceGrupo(const QString& grupoSim);   // "" or anything outside A-E gives 0
QString NomeGrupo(int indice);              // "SemGrupo", "A" ... "E"

// Turnover and stock of a product and its similars pooled by group.
struct TAcumuladorGrupos {
    std::array<double, kGrupos> Giro{};
    std::array<double, kGrupos> Estoque{};
    void Soma(const QString& grupoSim, double giro, double estoque);
};
// The need of each group: periods x (group turnover / days x days of the kind) - group stock,
// negative to 0, rounded up.
std::array<double, kGrupos> NecessidadeAgrupada(const TAcumuladorGrupos& acc, int dias, int qtdPeriodos,
                                                int tipoPeriodo);

// The code of a new item not registered as a product, from the lowest code among the order's
// items: none gives -1, a lowest code of 0 or less gives that code - 1, a lowest code above 0
// gives 0.
int CodigoNaoCadastrado(std::optional<int> menorCodigo);

}  // namespace orv::compras
