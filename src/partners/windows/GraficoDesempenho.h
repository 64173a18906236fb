#pragma once
// The twelve-month performance shown by the customer card and the supplier registry: the grid of
// months and amounts, the bar chart and the average line.
#include "partners/Vendedores.h"

#include <QList>

class QChartView;
class QLabel;
class QTableWidget;

namespace orv {

// Fills the grid (month, value as money), the chart titled `titulo` (series "Giro", no legend)
// and "Média : " with the average of the twelve months; an empty list clears all three.
void MostraDesempenho(QTableWidget* grade, QChartView* grafico, QLabel* media, const QString& titulo,
                      const QList<TMesDesempenho>& meses);

}  // namespace orv
