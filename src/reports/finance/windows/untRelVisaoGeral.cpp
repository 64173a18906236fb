/*
 * Asks for one reference date, today at the start, and prints the general view for it, with
 * chbListarUC passed on as a flag. ValidaCampos and ImprimeRelatorio parse the same text with the
 * same kFormato, so a date the first accepts is valid in the second.
 */
#include "reports/finance/windows/untRelVisaoGeral.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/finance/RelVisaoGeral.h"
#include "ui_untRelVisaoGeral.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::visaogeral;

TfrmRelVisaoGeral* frmRelVisaoGeral = nullptr;

namespace {
// The registration is a side effect of this initialiser; removing the constant would remove the
// window's entry under this name.
const bool registrado = RegistraJanela(QStringLiteral("mamVisaoGeral"), [] { AbreFormulario(frmRelVisaoGeral); });
const QString kFormato = QStringLiteral("dd/MM/yyyy");
}  // namespace

TfrmRelVisaoGeral::TfrmRelVisaoGeral(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelVisaoGeral) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelVisaoGeral"));
    DataEdit(ui->mseDataRef);
    ui->mseDataRef->setText(QDate::currentDate().toString(kFormato));
    Inicializa(ui->bitImprimir, ui->bitCancelar);
    ui->mseDataRef->setFocus();
}

TfrmRelVisaoGeral::~TfrmRelVisaoGeral() {
    if (frmRelVisaoGeral == this) frmRelVisaoGeral = nullptr;
    delete ui;
}

bool TfrmRelVisaoGeral::ValidaCampos() {
    const QString t = ui->mseDataRef->text();
    if (TextoVazio(t)) {
        MostraAviso(kMsgDataRef);
        ui->mseDataRef->setFocus();
        return false;
    }
    // Both tests must pass, and the parse turns down days that do not exist, such as 30/02/2024.
    // The text is selected so that typing replaces it.
    if (!ValidaData(t) || !QDate::fromString(t, kFormato).isValid()) {
        MostraErro(QStringLiteral("Data de referência inválida!"));
        ui->mseDataRef->setFocus();
        ui->mseDataRef->selectAll();
        return false;
    }
    return true;
}

void TfrmRelVisaoGeral::ImprimeRelatorio() {
    ImprimeVisaoGeral(QDate::fromString(ui->mseDataRef->text(), kFormato), ui->chbListarUC->isChecked());
}
