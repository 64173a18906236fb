/*
 * Shows the fiscal stock movements of one product from a date the user can change.
 * MostraSaldoEstoque stores the product and a starting date in the dialog it keeps between calls,
 * runs Carrega and then opens the window modally. Enter in the date field runs Carrega again for
 * the same product, so CodProduto and edtData must be set before it is called.
 */
#include "catalog/pesquisa/windows/untEstoque.h"

#include "catalog/pesquisa/EstoqueFiscal.h"
#include "catalog/pesquisa/LadosPesquisa.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "ui_untEstoque.h"

#include <QHeaderView>
#include <QPointer>

namespace orv {
namespace {
QPointer<TfrmEstoque> frmEstoque;
}

TfrmEstoque::TfrmEstoque(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::TfrmEstoque>()) {
    m_ui->setupUi(this);
    m_ui->dbgEstoque->setColumnCount(5);
    m_ui->dbgEstoque->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Estoque ant."),
                                                 QStringLiteral("Qtd.mov."), QStringLiteral("Estoque atual"),
                                                 QStringLiteral("Histórico")});
    m_ui->dbgEstoque->horizontalHeader()->setStretchLastSection(true);
    m_ui->dbgEstoque->verticalHeader()->hide();
    connect(m_ui->edtData, &QLineEdit::returnPressed, this, [this] {
        Carrega();
        m_ui->dbgEstoque->setFocus();
    });
}

TfrmEstoque::~TfrmEstoque() = default;

void TfrmEstoque::Carrega() {
    const QDate desde = QDate::fromString(m_ui->edtData->text(), QStringLiteral("dd/MM/yyyy"));
    // A date that does not exist, such as the 31st of February, stops here and leaves the rows of
    // the previous load in the grid.
    if (!desde.isValid()) {
        MostraAviso(QStringLiteral("Data inválida!"));
        return;
    }
    const auto movs = HistoricoEstoqueFiscal(CodProduto, desde);
    m_ui->dbgEstoque->setRowCount(int(movs.size()));
    for (int i = 0; i < int(movs.size()); ++i) {
        const auto& m = movs[size_t(i)];
        const QStringList celulas = {m.Data.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                     FormataFloat(QStringLiteral("#0.00"), m.QtdAnt),
                                     FormataFloat(QStringLiteral("#0.00"), m.QtdMov),
                                     FormataFloat(QStringLiteral("#0.00"), m.QtdAtual), m.Historico};
        for (int c = 0; c < celulas.size(); ++c) m_ui->dbgEstoque->setItem(i, c, new QTableWidgetItem(celulas[c]));
    }
    // The balance is taken from the first movement, so it depends on the list coming newest first;
    // without movements just the label remains.
    m_ui->pnlCabecalho->setText(QStringLiteral("Estoque atual: ") +
                                (movs.empty() ? QString() : FormataFloat(QStringLiteral("#0.00"), movs.front().QtdAtual)) +
                                QLatin1Char(' '));
}

void TfrmEstoque::MostraSaldoEstoque(int CodPro, QWidget* parent) {
    if (!RecursoDisponivel(QStringLiteral("O histórico do estoque fiscal"), TabelasEstoqueFiscal())) return;
    // The QPointer becomes null if the dialog is destroyed, for instance with its parent, and a
    // new one is then made. While it lives, another parent argument has no effect.
    if (!frmEstoque) frmEstoque = new TfrmEstoque(parent);
    frmEstoque->CodProduto = CodPro;
    frmEstoque->m_ui->edtData->setText(QDate::currentDate().addDays(-90).toString(QStringLiteral("dd/MM/yyyy")));
    frmEstoque->Carrega();
    frmEstoque->exec();
}

}  // namespace orv
