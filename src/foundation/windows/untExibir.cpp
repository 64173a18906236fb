/*
 * Copies column visibility from the list's model into check boxes at each show, and back only on
 * OK, so Cancel leaves the model as it was. Item i stands for field i in both directions, so the
 * items must keep the field order.
 */
#include "foundation/windows/untExibir.h"

#include "foundation/windows/untLista.h"
#include "ui_untExibir.h"

TfrmExibir::TfrmExibir(TfrmLista* lista) : QDialog(lista), ui(new Ui::TfrmExibir), m_lista(lista) {
    ui->setupUi(this);
    const auto* d = lista->Dados();
    for (int i = 0; i < d->NumCampos(); ++i) {
        auto* item = new QListWidgetItem(d->Rotulo(i), ui->ChkListBoxFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmExibir::btnOkClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmExibir::~TfrmExibir() { delete ui; }

QListWidget* TfrmExibir::ChkListBoxFields() const { return ui->ChkListBoxFields; }

void TfrmExibir::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    for (int i = 0; i < ui->ChkListBoxFields->count(); ++i)
        ui->ChkListBoxFields->item(i)->setCheckState(m_lista->Dados()->Visivel(i) ? Qt::Checked : Qt::Unchecked);
    ui->ChkListBoxFields->setCurrentRow(0);
    ui->ChkListBoxFields->setFocus();
}

void TfrmExibir::btnOkClick() {
    for (int i = 0; i < ui->ChkListBoxFields->count(); ++i)
        m_lista->Dados()->DefineVisivel(i, ui->ChkListBoxFields->item(i)->checkState() == Qt::Checked);
    // Called once after the loop, so the list updates its columns from the complete choice.
    m_lista->AtualizaColunas();
    accept();
}
