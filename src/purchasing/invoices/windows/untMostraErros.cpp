/*
 * Lists the fields whose typed and calculated values differ and lets the user go on or stop.
 * MostraErros answers true at once for an empty list; otherwise it fills the dialog through Mostra
 * and turns "Accepted" into true. Closing the dialog by btnCancelar or Esc gives false.
 */
#include "purchasing/invoices/windows/untMostraErros.h"

#include "ui_untMostraErros.h"

#include <QHeaderView>

TfrmMostraErros::TfrmMostraErros(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmMostraErros) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmMostraErros"));
    ui->stgErros->setColumnCount(4);
    ui->stgErros->setHorizontalHeaderLabels({QString(), QStringLiteral("Campo"), QStringLiteral("Informado"), QStringLiteral("Calculado")});
    ui->stgErros->verticalHeader()->hide();
    ui->stgErros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->stgErros->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->stgErros->setColumnWidth(0, 12);
    ui->stgErros->setColumnWidth(1, 220);
    ui->stgErros->setColumnWidth(2, 130);
    ui->stgErros->setColumnWidth(3, 130);
    ui->btnFechar->setAutoDefault(false);
    ui->btnCancelar->setAutoDefault(false);
    connect(ui->btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmMostraErros::~TfrmMostraErros() { delete ui; }

void TfrmMostraErros::Mostra(const QVector<orv::TDiferencaNF>& diferencas, bool podeFechar) {
    // Set before the cells are filled, since setItem ignores a row outside the table. Column 0
    // gets no cell and stays as a narrow margin.
    ui->stgErros->setRowCount(int(diferencas.size()));
    for (int i = 0; i < diferencas.size(); ++i) {
        const auto& d = diferencas[i];
        ui->stgErros->setItem(i, 1, new QTableWidgetItem(d.Campo));
        for (const auto& [col, texto] : {std::pair{2, d.Informado}, {3, d.Calculado}}) {
            auto* c = new QTableWidgetItem(texto);
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            ui->stgErros->setItem(i, col, c);
        }
    }
    // With podeFechar false the accepting button is disabled, so the focus goes to btnCancelar
    // instead of a button that cannot take it.
    ui->btnFechar->setEnabled(podeFechar);
    (podeFechar ? static_cast<QWidget*>(ui->btnFechar) : ui->btnCancelar)->setFocus();
}

namespace orv {

bool MostraErros(const QVector<TDiferencaNF>& diferencas, bool podeFechar, QWidget* pai) {
    if (diferencas.isEmpty()) return true;
    TfrmMostraErros d(pai);
    d.Mostra(diferencas, podeFechar);
    return d.exec() == QDialog::Accepted;
}

}  // namespace orv
