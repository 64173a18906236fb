/*
 * Works out how much to buy from turnover, stock and period settings, keeping no state between
 * calls. The day count from DiasPeriodoGiro divides turnover into a daily figure, which is scaled
 * to the wanted periods for one product by NecessidadeIndividual or for each group slot by
 * NecessidadeAgrupada. Both subtract stock and round through ArredondaNecessidade.
 * AplicaEstoqueMinimo works on a need already computed, so it comes last.
 */
#include "purchasing/orders/RegrasCompra.h"

#include "foundation/Erros.h"

#include <cmath>

namespace orv::compras {

int DiasDoPeriodo(int tipoPeriodo) {
    switch (tipoPeriodo) {
    case kSemanas: return 7;
    case kQuinzenas: return 15;
    default: return 30;
    }
}

QString NomeTipoPeriodo(int tipoPeriodo) {
    switch (tipoPeriodo) {
    case kSemanas: return QStringLiteral("Semana(s)");
    case kQuinzenas: return QStringLiteral("Quinzena(s)");
    default: return QStringLiteral("Mes(es)");
    }
}

int DiasPeriodoGiro(const QDate& inicio, const QDate& fim) {
    if (!inicio.isValid()) throw EOrvalis(QStringLiteral("Informe a data inicial do giro!"));
    if (!fim.isValid()) throw EOrvalis(QStringLiteral("Informe a data final do giro!"));
    const qint64 dias = inicio.daysTo(fim);
    // Equal dates give 0 and are refused too, since the result serves as a divisor; 1 to 31 March
    // gives 30.
    if (dias <= 0)
        throw EOrvalis(QStringLiteral("A data final do giro deve ser posterior à data inicial!"));
    return int(dias);
}

double ArredondaNecessidade(double necessidade) {
    if (necessidade <= 0) return 0;
    const double inteira = std::trunc(necessidade);
    return necessidade > inteira ? inteira + 1 : inteira;
}

TNecessidade NecessidadeIndividual(double giro, int dias, int qtdPeriodos, int tipoPeriodo, double estoque) {
    TNecessidade n;
    // Without a usable day count all three figures stay 0.
    if (dias <= 0) return n;
    n.Diario = giro / dias;
    n.MediaGiro = n.Diario * 30;
    const double porPeriodo = n.Diario * DiasDoPeriodo(tipoPeriodo);
    // Turnover 45 in 30 days is 1.5 a day, so one period of 15 days needs 22.5; less a stock of 4
    // that is 18.5, rounded up to 19.
    n.Necessidade = ArredondaNecessidade(qtdPeriodos * porPeriodo - estoque);
    return n;
}

double AplicaEstoqueMinimo(double necessidade, double estoque, double estMinimo) {
    // With minimum 10 and stock 4, a need of 0 becomes 6, while a need of 3 becomes the full 10,
    // stock not subtracted again.
    if (necessidade == 0 && estMinimo > estoque) return estMinimo - estoque;
    if (necessidade > 0 && estMinimo > necessidade) return estMinimo;
    return necessidade;
}

int IndiceGrupo(const QString& grupoSim) {
    const QString g = grupoSim.trimmed().toUpper();
    if (g.size() != 1) return 0;
    const QChar c = g.at(0);
    if (c < QLatin1Char('A') || c > QLatin1Char('E')) return 0;
    return c.unicode() - 'A' + 1;
}

QString NomeGrupo(int indice) {
    if (indice <= 0 || indice >= kGrupos) return QStringLiteral("SemGrupo");
    return QString(QChar('A' + indice - 1));
}

void TAcumuladorGrupos::Soma(const QString& grupoSim, double giro, double estoque) {
    // An unknown group falls into slot 0, so its figures are still counted.
    const int i = IndiceGrupo(grupoSim);
    Giro[i] += giro;
    Estoque[i] += estoque;
}

std::array<double, kGrupos> NecessidadeAgrupada(const TAcumuladorGrupos& acc, int dias, int qtdPeriodos,
                                                int tipoPeriodo) {
    std::array<double, kGrupos> r{};
    if (dias <= 0) return r;
    for (int i = 0; i < kGrupos; ++i)
        r[i] = ArredondaNecessidade(qtdPeriodos * ((acc.Giro[i] / dias) * DiasDoPeriodo(tipoPeriodo)) - acc.Estoque[i]);
    return r;
}

int CodigoNaoCadastrado(std::optional<int> menorCodigo) {
    if (!menorCodigo) return -1;
    // A lowest code of 0 gives -1 and -3 gives -4, so new codes keep going down and don't repeat
    // one in the order.
    return *menorCodigo <= 0 ? *menorCodigo - 1 : 0;
}

}  // namespace orv::compras
