/*
 * Loads the cash flow of a period into a grid and a line chart, and prints from what the grid
 * holds. Carregar leads the way: it settles the field being edited, checks both dates, empties the
 * view and calls CarregaFluxo, which fills grid, series and axes from a single result. The print
 * collects the cell texts, and the detail takes the date of the current row with m_especie, so
 * edits made after a load do not reach the data they use.
 */
#include "reports/finance/windows/untRelFluxoCaixa.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/RotinasFormulario.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/finance/RelFluxoCaixa.h"
#include "shell/windows/FormDinamico.h"
#include "ui_untRelFluxoCaixa.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QCategoryAxis>
#include <cmath>
#include <algorithm>
#include <memory>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::fluxo;

TfrmRelFluxoCaixa* frmRelFluxoCaixa = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamFluxoCaixa"), [] { AbreFormulario(frmRelFluxoCaixa); });
const QString kDataVazia = QStringLiteral("  /  /    ");
}  // namespace

TfrmRelFluxoCaixa::TfrmRelFluxoCaixa(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelFluxoCaixa) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelFluxoCaixa"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    // textEdited fires for typing only, so the setText inside does not call this again. setText
    // sends the cursor to the end, hence the saved position: with "x" typed between A and B the
    // cursor is at 2, jumps to 3 and is put back to 2.
    connect(ui->mseEspecie, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int p = ui->mseEspecie->cursorPosition();
        ui->mseEspecie->setText(t.toUpper());
        ui->mseEspecie->setCursorPosition(p);
    });

    QTableWidget* g = ui->stgFluxo;
    // The six columns match the order of the cells from CelulasDia. Column 0 must stay the date,
    // because the print and the day detail both read it there.
    g->setColumnCount(6);
    g->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Ct. receber"), QStringLiteral("Ct. pagar"),
                                  QStringLiteral("Cheques"), QStringLiteral("Cartões"), QStringLiteral("Saldo")});
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Matters beyond looks: the print takes its text from the cells, so a typed change would end
    // up on paper.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->verticalHeader()->setFixedWidth(12);
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->setColumnWidth(0, 80);
    for (int c = 1; c < 6; ++c) g->setColumnWidth(c, 100);

    auto* chart = new QChart();
    chart->setTitle(QStringLiteral("Fluxo de Caixa"));
    chart->legend()->setVisible(false);
    Series1 = new QLineSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setName(QStringLiteral("Fluxo"));
    Series1->setPen(QPen(Qt::red, 2));
    Series2 = new QLineSeries(chart);
    Series2->setObjectName(QStringLiteral("Series2"));
    // Carries the zero points set in CarregaFluxo but draws no line.
    Series2->setPen(QPen(Qt::NoPen));
    chart->addSeries(Series1);
    chart->addSeries(Series2);
    // Both axes carry labels of their own: the balance as money ("R$ 8.604,00") and the days as
    // dates on whole days, so that a point is read against its day in the grid.
    auto* eixoX = new QCategoryAxis(chart);
    eixoX->setObjectName(QStringLiteral("eixoDias"));
    eixoX->setTitleText(QStringLiteral("Dia"));
    eixoX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto* eixoY = new QCategoryAxis(chart);
    eixoY->setObjectName(QStringLiteral("eixoSaldo"));
    eixoY->setTitleText(QStringLiteral("Saldo (R$)"));
    eixoY->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    chart->addAxis(eixoX, Qt::AlignBottom);
    chart->addAxis(eixoY, Qt::AlignLeft);
    // A series can be attached only to an axis already added to the same chart. The order counts
    // as well: EixoDias looks for the days at position 0 of attachedAxes and EixoSaldo for the
    // balance at position 1.
    for (QLineSeries* s : {Series1, Series2}) {
        s->attachAxis(eixoX);
        s->attachAxis(eixoY);
    }
    // A period of one day has one point and so no line segment; the marker keeps it visible.
    Series1->setPointsVisible(true);
    chtFluxo = new QChartView(chart, ui->pnlChtFluxo);
    chtFluxo->setObjectName(QStringLiteral("chtFluxo"));
    chtFluxo->setRenderHint(QPainter::Antialiasing);
    chtFluxo->setMinimumSize(440, 320);
    auto* lay = new QVBoxLayout(ui->pnlChtFluxo);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(chtFluxo);

    connect(ui->bitCarregar, &QPushButton::clicked, this, &TfrmRelFluxoCaixa::Carregar);
    connect(ui->btnDetalheDia, &QPushButton::clicked, this, &TfrmRelFluxoCaixa::btnDetalheDiaClick);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
    // Needs the series and axes built above, since it empties the one and scales the other.
    LimpaFluxo();
    resize(1100, 600);
}

TfrmRelFluxoCaixa::~TfrmRelFluxoCaixa() {
    if (frmRelFluxoCaixa == this) frmRelFluxoCaixa = nullptr;
    delete ui;
}

// Checks the initial date, then the final one, and stops at the first refusal: a notice when it is
// empty, an error when it is not a date. The last test uses the same format string as
// CarregaFluxo, so the dates parsed there are valid.
bool TfrmRelFluxoCaixa::ValidaCampos() {
    struct {
        QLineEdit* e;
        const char* vazia;
        const char* invalida;
    } const campos[] = {{ui->mseDataIni, "Data inicial não informada!", "Data inicial inválida!"},
                        {ui->mseDataFin, "Data final não informada!", "Data final inválida!"}};
    for (const auto& c : campos) {
        const bool vazia = TextoVazio(c.e->text());
        if (vazia || !ValidaData(c.e->text()) || !QDate::fromString(c.e->text(), QStringLiteral("dd/MM/yyyy")).isValid()) {
            if (vazia) MostraAviso(QString::fromUtf8(c.vazia));
            else MostraErro(QString::fromUtf8(c.invalida));
            c.e->setFocus();
            c.e->selectAll();
            return false;
        }
    }
    return true;
}

// Leaves the chart with usable axes: no dates over 0.5 to 2.5, and a single label for zero on the
// balance.
void TfrmRelFluxoCaixa::LimpaFluxo() {
    LimpaGrade(ui->stgFluxo);
    Series1->clear();
    Series2->clear();
    EixoDias({});
    EixoSaldo(0, 0);
}

void TfrmRelFluxoCaixa::Carregar() {
    if (!ConfirmaCampoEmEdicao() || !ValidaCampos()) return;
    // Emptied before the load, so a failed one leaves a blank view and not the previous period
    // under new dates.
    LimpaFluxo();
    MostraAguarde(this, QStringLiteral("Carregando Fluxo... Aguarde!"));
    try {
        CarregaFluxo();
    } catch (const EOrvalis& e) {
        // The wait notice goes away before the error is shown.
        EscondeAguarde();
        MostraErro(QStringLiteral("Erro de operação!\r\n") + e.Mensagem());
        return;
    }
    EscondeAguarde();
}

// Expects dates that ValidaCampos has accepted and does not test them again. Row r of the grid is
// the point at r + 1 on the chart.
void TfrmRelFluxoCaixa::CarregaFluxo() {
    const QDate ini = QDate::fromString(ui->mseDataIni->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate fin = QDate::fromString(ui->mseDataFin->text(), QStringLiteral("dd/MM/yyyy"));
    m_especie = ui->mseEspecie->text().trimmed();
    // The namespace is needed: inside the class the plain name would find this method and hide the
    // free function.
    const TFluxoCaixa f = fluxo::CarregaFluxo(ini, fin, m_especie, zcnOrvalis());
    ui->lblSaldoAnt->setText(QStringLiteral("Saldo anterior: ") + FormataFloat(QStringLiteral("#0.00"), f.SaldoAnterior));
    QTableWidget* g = ui->stgFluxo;
    // Keeps one row when there are no days; it has no date cell, and the print and the detail both
    // skip it for that reason.
    g->setRowCount(std::max<int>(1, int(f.Dias.size())));
    // Starting at zero keeps the zero level on the axis: balances from 300 to 900 give a scale
    // from 0, not from 300.
    double minimo = 0, maximo = 0;
    QList<QPointF> pontos, zeros;
    for (int r = 0; r < f.Dias.size(); ++r) {
        const QStringList c = CelulasDia(f.Dias[r]);
        for (int col = 0; col < 6; ++col) {
            auto* it = new QTableWidgetItem(c[col]);
            if (col > 0) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, col, it);
        }
        pontos << QPointF(r + 1, f.Dias[r].Saldo);
        zeros << QPointF(r + 1, 0);
        minimo = std::min(minimo, f.Dias[r].Saldo);
        maximo = std::max(maximo, f.Dias[r].Saldo);
    }
    // Sets the points in one go, so the chart updates once and not for each point.
    Series1->replace(pontos);
    Series2->replace(zeros);
    QVector<QDate> dias;
    for (const TDiaFluxo& d : f.Dias) dias << d.Data;
    EixoDias(dias);
    EixoSaldo(minimo, maximo);
    if (!f.Dias.isEmpty()) g->selectRow(0);
    ui->lblTotal->setText(QStringLiteral("Total Geral: ") + FormataFloat(QStringLiteral("#####0.00"), f.SaldoFinal()));
}

void TfrmRelFluxoCaixa::EixoDias(const QVector<QDate>& dias) {
    auto* x = qobject_cast<QCategoryAxis*>(Series1->attachedAxes().value(0));
    if (!x) return;
    // categoriesLabels returns a list of its own, so removing from the axis does not disturb the
    // loop.
    for (const QString& l : x->categoriesLabels()) x->remove(l);
    // Day i of the period is the point i + 1. At most about ten dates, each on a whole day; the
    // axis runs to the last labelled day.
    const int n = std::max<int>(1, int(dias.size()));
    // For 40 days n - 1 is 39, the step 4 and the end 40, giving labels at 0, 4 and so on to 40,
    // the last one a day past the period. For 31 days the step is 3 and the end exactly 30.
    const int passo = std::max(1, int(std::ceil((n - 1) / 10.0)));
    const int fim = std::max(passo, ((n - 1 + passo - 1) / passo) * passo);
    // The axis ignores a label it already has, so in a long period a repeated dd/MM would be
    // dropped; the year keeps the labels distinct.
    const bool comAno = !dias.isEmpty() && dias.first().daysTo(dias.last()) > 300;
    x->setStartValue(0.5);
    for (int i = 0; i <= fim && !dias.isEmpty(); i += passo)
        x->append(dias.first().addDays(i).toString(comAno ? QStringLiteral("dd/MM/yy") : QStringLiteral("dd/MM")), i + 1);
    x->setRange(0.5, fim + 1.5);
}

void TfrmRelFluxoCaixa::EixoSaldo(double minimo, double maximo) {
    auto* y = qobject_cast<QCategoryAxis*>(Series1->attachedAxes().value(1));
    if (!y) return;
    for (const QString& l : y->categoriesLabels()) y->remove(l);
    // A round step (1, 2 or 5 times a power of ten) giving five or six labels over the balances.
    const double faixa = std::max(1.0, maximo - minimo);
    const double bruto = faixa / 5;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    double passo = potencia;
    // The 10 covers what lies above 5: a fifth of 700 has the power 100, 500 falls short and 1000
    // is taken.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * potencia >= bruto) {
            passo = m * potencia;
            break;
        }
    const double inicio = std::floor(minimo / passo) * passo;
    const double fim = std::ceil(maximo / passo) * passo;
    y->setStartValue(inicio - passo / 2);
    // The half step of slack keeps the last label despite rounding errors in the repeated
    // addition, and a value that close to zero is printed as exactly zero.
    for (double v = inicio; v <= fim + passo / 2; v += passo)
        y->append(QStringLiteral("R$ ") + FormataFloat(QStringLiteral("###,###,##0.00"), std::abs(v) < passo / 2 ? 0 : v), v);
    y->setRange(inicio - passo * 0.1, fim + passo * 0.1);
}

// Rebuilds the table from the cell texts, with an empty text for a missing cell so that each line
// has six. Rows without a date are left out.
void TfrmRelFluxoCaixa::ImprimeRelatorio() {
    QVector<QStringList> grade;
    const QTableWidget* g = ui->stgFluxo;
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList linha;
        for (int c = 0; c < 6; ++c) linha << (g->item(r, c) ? g->item(r, c)->text() : QString());
        if (!linha[0].trimmed().isEmpty()) grade << linha;
    }
    ImprimeFluxo(grade);
}

void TfrmRelFluxoCaixa::btnDetalheDiaClick() {
    const int r = ui->stgFluxo->currentRow();
    const QTableWidgetItem* it = r >= 0 ? ui->stgFluxo->item(r, 0) : nullptr;
    const QString data = it ? it->text().trimmed() : QString();
    if (data.isEmpty()) {
        MostraInformacao(kMsgSemFluxo);
        return;
    }
    std::unique_ptr<TfrmDinamico> f(CriaFormDinamico(QStringLiteral("Detalhe do dia ") + data, 220, 380, 2,
                                                     {QStringLiteral("&Confirmar"), QStringLiteral("Ca&ncelar")}, {true, true}, this));
    auto* lay = new QVBoxLayout(f->pnlDinamico);
    // The parameter panel is lent to the dialog and must return to this window before f is
    // destroyed at the end of the method: a Qt parent deletes its children, and ui->pnlParam would
    // then point to nothing. That is why it is moved back before the test of ok.
    ui->pnlParam->setParent(f->pnlDinamico);
    lay->addWidget(ui->pnlParam);
    // setParent hides a widget, so it has to be shown again.
    ui->pnlParam->show();
    ui->cbbLocalPag->setFocus();
    const bool ok = f->exec() == QDialog::Accepted;
    ui->pnlParam->hide();
    ui->pnlParam->setParent(this);
    ui->layPrincipal->addWidget(ui->pnlParam);
    if (!ok) return;
    // The combos are back in the window and still hold the choice made in the dialog. The kind is
    // the one stored at the load, not the edit's present text.
    ImprimeDetalheDia(data, m_especie, TLocalPagDetalhe(ui->cbbLocalPag->currentIndex()),
                      TAgrupDetalhe(ui->cbbAgrupamentos->currentIndex()));
}
