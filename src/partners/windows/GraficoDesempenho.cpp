/*
 * Fills the caller's table, chart view and label from one list of months, so the three show the
 * same figures. The table is refilled in place, while the chart is built anew and swapped in,
 * which leaves no series or axis of the previous record behind.
 */
#include "partners/windows/GraficoDesempenho.h"

#include "foundation/Formatacao.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QValueAxis>

namespace orv {

void MostraDesempenho(QTableWidget* grade, QChartView* grafico, QLabel* media, const QString& titulo,
                      const QList<TMesDesempenho>& meses) {
    const QString mascara = QStringLiteral("###,###,##0.00");
    // The table keeps twelve rows whatever the list holds: with 5 months, rows 5 to 11 get empty
    // texts, which also wipe what an earlier call left there.
    grade->setRowCount(12);
    for (int i = 0; i < 12; ++i) {
        const bool tem = i < meses.size();
        grade->setItem(i, 0, new QTableWidgetItem(tem ? meses[i].Mes : QString()));
        auto* valor = new QTableWidgetItem(tem ? FormataFloat(mascara, meses[i].Valor) : QString());
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->setItem(i, 1, valor);
    }
    auto* chart = new QChart();
    if (!meses.isEmpty()) {
        auto* barras = new QBarSet(QStringLiteral("Giro"));
        QStringList rotulos;
        for (const auto& m : meses) {
            *barras << m.Valor;
            rotulos << m.Mes.left(3);
        }
        auto* serie = new QBarSeries();
        serie->append(barras);
        chart->setTitle(titulo);
        chart->addSeries(serie);
        auto* eixoX = new QBarCategoryAxis();
        eixoX->append(rotulos);
        QFont fonte = eixoX->labelsFont();
        fonte.setPointSize(7);
        eixoX->setLabelsFont(fonte);
        // Three letters always fit the reader better than an ellipsis.
        eixoX->setTruncateLabels(false);
        // An axis has to belong to the chart, and the series too, before attachAxis can join them,
        // so the add calls come first.
        chart->addAxis(eixoX, Qt::AlignBottom);
        serie->attachAxis(eixoX);
        auto* eixoY = new QValueAxis();
        eixoY->setLabelFormat(QStringLiteral("%.0f"));
        chart->addAxis(eixoY, Qt::AlignLeft);
        serie->attachAxis(eixoY);
    }
    chart->legend()->setVisible(false);
    // setChart gives the new chart to the view and hands the old one back to the caller, so it is
    // deleted here, after the swap.
    QChart* antigo = grafico->chart();
    grafico->setChart(chart);
    delete antigo;
    media->setText(QStringLiteral("Média : ") + FormataFloat(mascara, meses.isEmpty() ? 0 : MediaDesempenho(meses)));
}

}  // namespace orv
