/*
 * Searches the open listing for a row that matches the values typed beside the field labels, and
 * moves the list to it. The constructor makes one table row per field, so the listing must already
 * know its fields, and row i stands for field i from then on. OK turns the filled rows into a
 * search; showing the dialog takes a copy of its contents, and Cancel puts that copy back.
 */
#include "foundation/windows/untLocalizar.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/untLista.h"
#include "ui_untLocalizar.h"

#include <QHeaderView>

TfrmLocalizar::TfrmLocalizar(TfrmLista* lista) : QDialog(lista), ui(new Ui::TfrmLocalizar), m_lista(lista) {
    ui->setupUi(this);
    auto* g = ui->sgLocalizar;
    const auto* d = lista->Dados();
    g->setColumnCount(2);
    g->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
    g->setColumnWidth(0, 98);
    g->setColumnWidth(1, 312);
    g->verticalHeader()->hide();
    g->setRowCount(d->NumCampos());
    for (int i = 0; i < d->NumCampos(); ++i) {
        auto* campo = new QTableWidgetItem(d->Rotulo(i));
        // The label cell gets no editable or selectable flag, so typing is possible only in the
        // value column.
        campo->setFlags(Qt::ItemIsEnabled);
        g->setItem(i, 0, campo);
        g->setItem(i, 1, new QTableWidgetItem());
    }
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmLocalizar::btnOkClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmLocalizar::btnLimparClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &TfrmLocalizar::btnCancelarClick);
}

TfrmLocalizar::~TfrmLocalizar() { delete ui; }

// The values, and both check boxes, are recorded at each showing, because a dialog shown again
// still holds what was typed before.
void TfrmLocalizar::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    m_salvos.clear();
    for (int i = 0; i < ui->sgLocalizar->rowCount(); ++i) m_salvos << ui->sgLocalizar->item(i, 1)->text();
    m_exataSalva = ui->chbExata->isChecked();
    m_caixaSalva = ui->chbCaixaDiferente->isChecked();
    ui->sgLocalizar->setCurrentCell(0, 1);
}

void TfrmLocalizar::DefineValor(int linha, const QString& valor) { ui->sgLocalizar->item(linha, 1)->setText(valor); }

void TfrmLocalizar::btnOkClick() {
    QStringList campos, valores;
    const auto* d = m_lista->Dados();
    for (int i = 0; i < ui->sgLocalizar->rowCount(); ++i) {
        const QString v = ui->sgLocalizar->item(i, 1)->text();
        // A blank value means the field takes no part in the search; campos and valores grow
        // together, so equal positions stay paired.
        if (v.isEmpty()) continue;
        campos << d->NomeCampo(i);
        valores << v;
    }
    // With no value typed there is nothing to look for: the dialog closes and the list keeps its
    // current row.
    if (campos.isEmpty()) {
        accept();
        return;
    }
    try {
        const int linha = m_lista->Dados()->Localiza(campos, valores, ui->chbExata->isChecked(), ui->chbCaixaDiferente->isChecked());
        // A negative row means no match. Returning without accept keeps the dialog open with its
        // values.
        if (linha < 0) {
            orv::MostraInformacao(QStringLiteral("Não encontrado !"));
            return;
        }
        m_lista->PosicionaLinha(linha);
        accept();
    } catch (const orv::EOrvalis& e) {
        orv::MostraErro(e.Mensagem());
    }
}

void TfrmLocalizar::btnLimparClick() {
    for (int i = 0; i < ui->sgLocalizar->rowCount(); ++i) ui->sgLocalizar->item(i, 1)->setText(QString());
}

void TfrmLocalizar::btnCancelarClick() {
    for (int i = 0; i < ui->sgLocalizar->rowCount() && i < m_salvos.size(); ++i) ui->sgLocalizar->item(i, 1)->setText(m_salvos[i]);
    ui->chbExata->setChecked(m_exataSalva);
    ui->chbCaixaDiferente->setChecked(m_caixaSalva);
    reject();
}
