/*
 * Asks for a period and a choice about cancelled orders, then prints the list of fiscal documents.
 * Both dates are required: ValidaCampos refuses a blank or unreadable one before ImprimeRelatorio
 * passes the texts on. The first time the window is shown, the dates are cleared and the focus
 * goes to the first of them, as with the clear button.
 */
#include "reports/sales/windows/untRelDocFiscais.h"

#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/sales/RelDocFiscais.h"
#include "ui_untRelDocFiscais.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::docfiscais;

TfrmRelDocFiscais* frmRelDocFiscais = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("memRelDocFiscais"), [] { AbreFormulario(frmRelDocFiscais); });

// True only for a text that is filled in and converts to a date. The converted value is thrown
// away; what matters is whether DataDigitada raises EConversao, which here becomes a plain false.
bool DataPreenchida(const QString& texto) {
    if (TextoVazio(texto)) return false;
    try {
        DataDigitada(texto);
        return true;
    } catch (const EConversao&) {
        return false;
    }
}
}  // namespace

TfrmRelDocFiscais::TfrmRelDocFiscais(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelDocFiscais) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelDocFiscais"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    connect(ui->bitLimpar, &QPushButton::clicked, this, &TfrmRelDocFiscais::bitLimparClick);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelDocFiscais::~TfrmRelDocFiscais() {
    if (frmRelDocFiscais == this) frmRelDocFiscais = nullptr;
    delete ui;
}

void TfrmRelDocFiscais::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // A dynamic property that was never set reads as false, so the first show goes on and later
    // ones keep the dates typed.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    bitLimparClick();
}

void TfrmRelDocFiscais::bitLimparClick() {
    ui->mseDataIni->clear();
    ui->mseDataFin->clear();
    ui->mseDataIni->setFocus();
}

bool TfrmRelDocFiscais::ValidaCampos() {
    // The initial date is tested first, so when both are bad only its message appears.
    if (!DataPreenchida(TextoDataEdit(ui->mseDataIni))) return RecusaFiltro(QStringLiteral("Data inicial inválida!"), QStringLiteral("mseDataIni"));
    if (!DataPreenchida(TextoDataEdit(ui->mseDataFin))) return RecusaFiltro(QStringLiteral("Data final inválida!"), QStringLiteral("mseDataFin"));
    return true;
}

void TfrmRelDocFiscais::ImprimeRelatorio() {
    ImprimeDocFiscais({TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), TCancelados(ItemMarcado(ui->rdgCancelados))},
                      FonteCuponsPadrao());
}
