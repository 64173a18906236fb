/*
 * Drives the filter window of the printed sales list. The lookup, validation and print are shared
 * relation functions, and passing TRelacao::Vendas is what makes them work on sales. The window
 * itself only reads its widgets, with dates taken through TextoDataEdit in both the check and the
 * print.
 */
#include "reports/sales/windows/untRelVendas.h"

#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/sales/RelacaoLancamentos.h"
#include "reports/sales/windows/JanelaRelacao.h"
#include "ui_untRelVendas.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::relacao;

TfrmRelVendas* frmRelVendas = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelatorioVendas"), [] { AbreFormulario(frmRelVendas); });
}

TfrmRelVendas::TfrmRelVendas(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelVendas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelVendas"));
    for (QLineEdit* e : {ui->mseDataLancIni, ui->mseDataLancFin, ui->mseDataVencIni, ui->mseDataVencFin}) DataEdit(e);
    SoDigitos(ui->mseCodCli);
    ConfiguraLookupParceiro(TRelacao::Vendas, ui->dbleNomeCli, QStringLiteral("mseCodCli"));
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->cbbOrdem);
    connect(ui->bitLimpar, &QPushButton::clicked, this, &TfrmRelVendas::bitLimparClick);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelVendas::~TfrmRelVendas() {
    if (frmRelVendas == this) frmRelVendas = nullptr;
    delete ui;
}

void TfrmRelVendas::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // A dynamic property marks the first show; it is invalid, and so false, until set. Later shows
    // keep what the user typed.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    bitLimparClick();
    ui->cbbOrdem->setCurrentIndex(0);
}

// Serves both the clear button and the first show. The order combo is not touched, which is why
// showEvent sets it separately.
void TfrmRelVendas::bitLimparClick() {
    for (QLineEdit* e : {ui->mseDataLancIni, ui->mseDataLancFin, ui->mseDataVencIni, ui->mseDataVencFin, ui->mseClassificacao,
                         static_cast<QLineEdit*>(ui->mseCodCli), static_cast<QLineEdit*>(ui->dbleNomeCli)})
        e->clear();
    ui->mseNumDoc->setFocus();
}

bool TfrmRelVendas::ValidaCampos() {
    // The values are positional, so they must follow the field order of the struct. Classification
    // and order are not passed to the check, only to the print.
    const TFiltroRelatorioRelacao f{ui->mseNumDoc->text(), TextoDataEdit(ui->mseDataLancIni), TextoDataEdit(ui->mseDataLancFin),
                                    TextoDataEdit(ui->mseDataVencIni), TextoDataEdit(ui->mseDataVencFin), ui->mseCodCli->text()};
    // A result is present only when a filter is refused; it carries the message and the control
    // concerned.
    if (const auto r = ValidaRelatorio(TRelacao::Vendas, f)) return RecusaFiltro(r->Mensagem, r->Controle);
    return true;
}

void TfrmRelVendas::ImprimeRelatorio() {
    ImprimeRelatorioRelacao(TRelacao::Vendas, {ui->mseNumDoc->text(), TextoDataEdit(ui->mseDataLancIni), TextoDataEdit(ui->mseDataLancFin),
                                           TextoDataEdit(ui->mseDataVencIni), TextoDataEdit(ui->mseDataVencFin), ui->mseCodCli->text(),
                                           ui->mseClassificacao->text(), ui->cbbOrdem->currentIndex()});
}
