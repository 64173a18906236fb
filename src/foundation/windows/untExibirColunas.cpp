/*
 * Shows one checkable item per column and copies the marks back by position. The columns are held
 * by reference, so the caller's list must outlive the dialog and keep its order while it is open.
 */
#include "foundation/windows/untExibirColunas.h"

#include "ui_untExibirColunas.h"

TfrmExibirColunas::TfrmExibirColunas(QWidget* owner, QList<TColuna>& colunas)
    : QDialog(owner), ui(new Ui::TfrmExibirColunas), m_colunas(colunas) {
    ui->setupUi(this);
    for (const TColuna& c : colunas) {
        auto* item = new QListWidgetItem(c.Titulo, ui->chlColunas);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.Marcada ? Qt::Checked : Qt::Unchecked);
    }
    ui->chlColunas->setCurrentRow(0);
    // Ticking or clearing the box overwrites every individual mark; changing a single item does
    // not alter the box.
    connect(ui->ckbTodas, &QCheckBox::toggled, this, [this](bool marca) {
        for (int i = 0; i < ui->chlColunas->count(); ++i)
            ui->chlColunas->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    });
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmExibirColunas::~TfrmExibirColunas() { delete ui; }

QListWidget* TfrmExibirColunas::chlColunas() const { return ui->chlColunas; }

void TfrmExibirColunas::done(int r) {
    // Both accept and reject come through here. The double bound keeps the index valid if the two
    // lists differ in length.
    for (int i = 0; i < ui->chlColunas->count() && i < m_colunas.size(); ++i)
        m_colunas[i].Marcada = ui->chlColunas->item(i)->checkState() == Qt::Checked;
    QDialog::done(r);
}

TfrmTotalizadores::TfrmTotalizadores(QWidget* owner, QList<TColuna>& colunas) : TfrmExibirColunas(owner, colunas) {
    setObjectName(QStringLiteral("TfrmTotalizadores"));
    setWindowTitle(QStringLiteral("Totalizadores"));
}
