/*
 * Shows how one product sold and was bought month by month, as two grids each with a bar chart,
 * and its latest purchase entries for users who hold the right to see them. MostraGiro puts the
 * product code on one shared dialog and runs it modally. Showing it fires showEvent, which reads
 * the figures and passes them to Preenche, so the code must be set before the dialog is shown.
 * Preenche writes the labels and lets PreencheGrade refill each grid and swap its chart.
 */
#include "catalog/pesquisa/windows/untTabGiro.h"

#include "catalog/pesquisa/LadosPesquisa.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Dialogos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "ui_untTabGiro.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QPointer>
#include <QValueAxis>
#include <QVBoxLayout>

namespace orv {
namespace {

// The QPointer turns null by itself when the parent window destroys the dialog, so MostraGiro can
// tell that it has to build a new one.
QPointer<TfrmTabGiro> frmTabGiro;

// Six columns by four rows make three month/value pairs side by side, which gives room for exactly
// twelve months.
void PreparaGrade(QTableWidget* g) {
    g->setColumnCount(6);
    g->setRowCount(4);
    QStringList titulos;
    for (int c = 0; c < 6; ++c) {
        titulos << (c % 2 == 0 ? QStringLiteral("   Mês") : QStringLiteral("Giro"));
        g->setColumnWidth(c, 55);
    }
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
}

// Fills a grid from PreparaGrade and draws the same figures as bars. It expects at most twelve
// months, since a thirteenth would fall outside the six columns.
void PreencheGrade(QTableWidget* g, QChartView* grafico, const QString& serie, const std::vector<TGiroMes>& meses) {
    auto* barras = new QBarSet(serie);
    QStringList rotulos;
    for (int i = 0; i < int(meses.size()); ++i) {
        // Months run down a pair of columns and then on to the next pair: i = 5 gives linha 1 and
        // coluna 2, i = 11 gives linha 3 and coluna 4.
        const int linha = i % 4, coluna = (i / 4) * 2;
        auto* mes = new QTableWidgetItem(meses[size_t(i)].Mes);
        mes->setForeground(Qt::white);
        mes->setBackground(g->palette().color(QPalette::Window).darker(150));
        g->setItem(linha, coluna, mes);
        auto* valor = new QTableWidgetItem(FormataFloat(QStringLiteral("####0.00"), meses[size_t(i)].Quantidade));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A month without movement stands out in red, while its bar is still added so that bars
        // and labels stay aligned by position.
        if (meses[size_t(i)].Quantidade == 0) valor->setForeground(Qt::red);
        g->setItem(linha, coluna + 1, valor);
        *barras << meses[size_t(i)].Quantidade;
        rotulos << meses[size_t(i)].Mes;
    }
    auto* s = new QBarSeries();
    s->append(barras);
    auto* chart = new QChart();
    chart->addSeries(s);
    auto* eixoX = new QBarCategoryAxis();
    // The axis wants distinct categories, so two months carrying the same label would shift the
    // labels against the bars.
    eixoX->append(rotulos);
    chart->addAxis(eixoX, Qt::AlignBottom);
    s->attachAxis(eixoX);
    auto* eixoY = new QValueAxis();
    chart->addAxis(eixoY, Qt::AlignLeft);
    s->attachAxis(eixoY);
    chart->legend()->setVisible(false);
    // setChart hands the previous chart back to the caller instead of deleting it. It is deleted
    // only after the view has let go of it; otherwise each showing would leak one.
    QChart* antigo = grafico->chart();
    grafico->setChart(chart);
    delete antigo;
}

}  // namespace

TfrmTabGiro::TfrmTabGiro(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmTabGiro>()) {
    m_ui->setupUi(this);
    PreparaGrade(m_ui->stgGiro);
    PreparaGrade(m_ui->stgCompras);
    m_chtGiro = new QChartView(m_ui->pnlChtGiro);
    m_chtGiro->setObjectName(QStringLiteral("chtGiro"));
    (new QVBoxLayout(m_ui->pnlChtGiro))->addWidget(m_chtGiro);
    m_chtCompras = new QChartView(m_ui->pnlChtCompras);
    m_chtCompras->setObjectName(QStringLiteral("chtCompras"));
    (new QVBoxLayout(m_ui->pnlChtCompras))->addWidget(m_chtCompras);
    m_ui->dbgEntradas->setColumnCount(6);
    m_ui->dbgEntradas->setHorizontalHeaderLabels({QStringLiteral("Data emissão"), QStringLiteral("Data entrada"),
                                                  QStringLiteral("Fornecedor"), QStringLiteral("Nº nota"),
                                                  QStringLiteral("Preço custo"), QStringLiteral("Qtde.")});
}

TfrmTabGiro::~TfrmTabGiro() = default;

void TfrmTabGiro::Preenche(const TGiroProduto& g) {
    m_ui->lblCurva->setText(QStringLiteral("Curva: ") + g.Curva);
    m_ui->lblMesAtual->setText(QStringLiteral("Vendas do Mes Atual: ") + FormataFloat(QStringLiteral("######0.00"), g.MesAtual));
    m_ui->lblTotal->setText(QStringLiteral("Total de Vendas : ") + FormataFloat(QStringLiteral("######0.00"), g.Total));
    m_ui->lblMedia->setText(QStringLiteral("Média de Giro : ") + FormataFloat(QStringLiteral("######0.00"), g.Media));
    m_ui->lblMediaTrimestral->setText(QStringLiteral("Média de giro trimestral: ") +
                                      FormataFloat(QStringLiteral("######0.00"), g.MediaTrimestral));
    PreencheGrade(m_ui->stgGiro, m_chtGiro, QStringLiteral("Giro"), g.Vendas);
    PreencheGrade(m_ui->stgCompras, m_chtCompras, QStringLiteral("Compras"), g.Compras);
}

// Reads everything again at each showing, because the same dialog serves different products. An
// EOrvalis from the queries becomes a message and the dialog stays open with whatever was filled
// until then.
void TfrmTabGiro::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    try {
        Preenche(GiroProduto(CodProduto, Hoje.isValid() ? Hoje : QDate::currentDate()));
        const bool entradas = TemAcesso(3, QStringLiteral("PE6"));
        m_ui->lblEntradas->setVisible(entradas);
        m_ui->dbgEntradas->setVisible(entradas);
        resize(width(), entradas ? 600 : 420);
        m_ui->dbgEntradas->setRowCount(0);
        if (entradas) {
            // The selected columns must keep the order of the grid's titles, since they are copied
            // by index; index 4 is the cost price, the one formatted with two decimals.
            QSqlQuery q = ExecutaSQL(QStringLiteral(
                                         "Select First 10 N.DtEmissao, N.DtEntrada, F.NomeFor, N.NumNF, R.PrecusAtu, R.QtdEnt "
                                         "From NF N Inner Join ResumoEntrada R On N.CodFor = R.CodFor And N.NumNF = R.NumNF "
                                         "Inner Join Fornecedores F On N.CodFor = F.CodFor Where CodPro = ? "
                                         "Order By N.DtEmissao Desc"),
                                     {CodProduto});
            while (q.next()) {
                const int r = m_ui->dbgEntradas->rowCount();
                m_ui->dbgEntradas->insertRow(r);
                for (int c = 0; c < 6; ++c)
                    m_ui->dbgEntradas->setItem(
                        r, c, new QTableWidgetItem(c == 4 ? FormataFloat(QStringLiteral("#0.00"), q.value(c).toDouble())
                                                          : q.value(c).toString()));
            }
        }
    } catch (const EOrvalis& erro) {
        MostraErro(erro.Mensagem());
    }
}

void TfrmTabGiro::MostraGiro(int CodPro, const QString& Descricao, QWidget* parent) {
    // The right is passed on because it also decides whether showEvent queries the entry tables;
    // when the check fails the dialog is not opened.
    if (!RecursoDisponivel(QStringLiteral("A tabela de giro"), TabelasGiro(TemAcesso(3, QStringLiteral("PE6"))))) return;
    // The parent counts only when the dialog is created; later calls reuse the dialog under its
    // first parent.
    if (!frmTabGiro) frmTabGiro = new TfrmTabGiro(parent);
    frmTabGiro->CodProduto = CodPro;
    frmTabGiro->setWindowTitle(QStringLiteral("Tabela de giro do produto - ") + Descricao);
    frmTabGiro->exec();
}

}  // namespace orv
