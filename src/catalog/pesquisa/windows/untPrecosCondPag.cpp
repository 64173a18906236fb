/*
 * Shows, in a modal dialog, the list of payment conditions with the price that PrecosCondPag works
 * out for each from one starting price. MostraPrecosCondPag checks that the tables are available,
 * then has Preenche load the grid before the dialog runs, since nothing fills it later.
 */
#include "catalog/pesquisa/windows/untPrecosCondPag.h"

#include "catalog/pesquisa/LadosPesquisa.h"
#include "foundation/Formatacao.h"
#include "ui_untPrecosCondPag.h"

#include <QHeaderView>

namespace orv {

TfrmPrecosCondPag::TfrmPrecosCondPag(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmPrecosCondPag>()) {
    m_ui->setupUi(this);
    m_ui->stgCondPag->setColumnCount(3);
    m_ui->stgCondPag->setHorizontalHeaderLabels({QString(), QStringLiteral("Condição de pagamento"), QStringLiteral("Preço")});
    // Column 0 is a narrow blank margin: its header is empty and Preenche puts no item in it.
    m_ui->stgCondPag->setColumnWidth(0, 18);
    m_ui->stgCondPag->setColumnWidth(1, 365);
    m_ui->stgCondPag->setColumnWidth(2, 78);
    // The condition's name takes what is left, so the price is never cut by a scroll bar.
    m_ui->stgCondPag->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_ui->stgCondPag->verticalHeader()->hide();
    m_ui->stgCondPag->verticalHeader()->setDefaultSectionSize(20);
}

// Defined here because unique_ptr needs the complete Ui type to destroy it.
TfrmPrecosCondPag::~TfrmPrecosCondPag() = default;

void TfrmPrecosCondPag::Preenche(double Preco) {
    const auto precos = PrecosCondPag(Preco);
    // The rows must exist before setItem, which ignores a cell outside the grid; an empty list
    // leaves no rows.
    m_ui->stgCondPag->setRowCount(int(precos.size()));
    for (int i = 0; i < int(precos.size()); ++i) {
        m_ui->stgCondPag->setItem(i, 1, new QTableWidgetItem(precos[size_t(i)].Descricao));
        auto* preco = new QTableWidgetItem(FormataFloat(QStringLiteral("#####0.00"), precos[size_t(i)].Preco));
        preco->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The grid takes ownership of the items and deletes those they replace.
        m_ui->stgCondPag->setItem(i, 2, preco);
    }
}

void MostraPrecosCondPag(double Preco, QWidget* parent) {
    if (!RecursoDisponivel(QStringLiteral("A tabela de preços por condição de pagamento"), TabelasPrecosCondPag())) return;
    TfrmPrecosCondPag f(parent);
    f.Preenche(Preco);
    f.exec();
}

}  // namespace orv
