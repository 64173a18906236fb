/*
 * Adds aliases to one description, several in a row, staying open after each; CodDescPro must be
 * set before it is shown, while Recarrega may stay empty.
 */
#include "catalog/windows/untEditaApelidosPro.h"

#include "catalog/Cadastros.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "ui_untEditaApelidosPro.h"

using namespace orv;

TfrmEditaApelidosPro::TfrmEditaApelidosPro(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmEditaApelidosPro) {
    ui->setupUi(this);
    // Enter already confirms through returnPressed; an auto-default button would react to the same
    // key too.
    ui->bitConfirmar->setAutoDefault(false);
    ui->bitCancela->setAutoDefault(false);
    connect(ui->bitConfirmar, &QPushButton::clicked, this, &TfrmEditaApelidosPro::bitConfirmarClick);
    connect(ui->bitCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->mseDesApelido, &QLineEdit::returnPressed, this, &TfrmEditaApelidosPro::bitConfirmarClick);
}

TfrmEditaApelidosPro::~TfrmEditaApelidosPro() { delete ui; }

void TfrmEditaApelidosPro::bitConfirmarClick() {
    try {
        IncluiApelido(CodDescPro.toInt(), ui->mseDesApelido->text());
    } catch (const EOrvalis& e) {
        // The refused text stays in the field for correction.
        MostraAviso(e.Mensagem());
        ui->mseDesApelido->setFocus();
        return;
    }
    if (Recarrega) Recarrega();
    ui->mseDesApelido->clear();
    ui->mseDesApelido->setFocus();
}
