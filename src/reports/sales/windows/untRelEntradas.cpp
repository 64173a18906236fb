/*
 * Takes the filters for the printed list of entries: document number, launch and due periods,
 * supplier code, classification and order. ValidaCampos sends the first four to the shared
 * relation rules and ImprimeRelatorio sends them all to the shared print, both with
 * TRelacao::Entradas to pick this list. The first show and the clear button go through the same
 * reset.
 */
#include "reports/sales/windows/untRelEntradas.h"

#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/sales/RelacaoLancamentos.h"
#include "reports/sales/windows/JanelaRelacao.h"
#include "ui_untRelEntradas.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::relacao;

TfrmRelEntradas* frmRelEntradas = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelRelacaoDeEntradas"), [] { AbreFormulario(frmRelEntradas); });
}

TfrmRelEntradas::TfrmRelEntradas(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelEntradas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelEntradas"));
    for (QLineEdit* e : {ui->mseDataLancIni, ui->mseDataLancFin, ui->mseDataVencIni, ui->mseDataVencFin}) DataEdit(e);
    SoDigitos(ui->mseCodFor);
    ConfiguraLookupParceiro(TRelacao::Entradas, ui->dbleNomeFor, QStringLiteral("mseCodFor"));
    // The order combo is passed as the control that follows the supplier pair.
    PareiaCodigo(ui->mseCodFor, ui->dbleNomeFor, ui->cbbOrdem);
    connect(ui->bitLimpar, &QPushButton::clicked, this, &TfrmRelEntradas::bitLimparClick);
    Inicializa(ui->bitImprimir, ui->btnCancelar);
}

TfrmRelEntradas::~TfrmRelEntradas() {
    if (frmRelEntradas == this) frmRelEntradas = nullptr;
    delete ui;
}

void TfrmRelEntradas::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // Only the first show resets the form; shown again, it keeps the filters the user left.
    if (property("iniciado").toBool()) return;
    setProperty("iniciado", true);
    bitLimparClick();
    ui->cbbOrdem->setCurrentIndex(0);
}

void TfrmRelEntradas::bitLimparClick() {
    // The casts bring the derived edit classes to QLineEdit*, so the braced list has one type.
    for (QLineEdit* e : {ui->mseDataLancIni, ui->mseDataLancFin, ui->mseDataVencIni, ui->mseDataVencFin, ui->mseClassificacao,
                         static_cast<QLineEdit*>(ui->mseCodFor), static_cast<QLineEdit*>(ui->dbleNomeFor)})
        e->clear();
    ui->mseNumDoc->clear();
    ui->cbbOrdem->setCurrentIndex(0);
    ui->mseNumDoc->setFocus();
}

bool TfrmRelEntradas::ValidaCampos() {
    // Positions matter in this braced list: document, launch dates, due dates, supplier.
    // Classification and order are not part of the check.
    const TFiltroRelatorioRelacao f{ui->mseNumDoc->text(), TextoDataEdit(ui->mseDataLancIni), TextoDataEdit(ui->mseDataLancFin),
                                    TextoDataEdit(ui->mseDataVencIni), TextoDataEdit(ui->mseDataVencFin), ui->mseCodFor->text()};
    // An empty result means the filters are accepted; otherwise it carries both the message and
    // the name of the control at fault.
    if (const auto r = ValidaRelatorio(TRelacao::Entradas, f)) return RecusaFiltro(r->Mensagem, r->Controle);
    return true;
}

void TfrmRelEntradas::ImprimeRelatorio() {
    ImprimeRelatorioRelacao(TRelacao::Entradas, {ui->mseNumDoc->text(), TextoDataEdit(ui->mseDataLancIni), TextoDataEdit(ui->mseDataLancFin),
                                           TextoDataEdit(ui->mseDataVencIni), TextoDataEdit(ui->mseDataVencFin), ui->mseCodFor->text(),
                                           ui->mseClassificacao->text(), ui->cbbOrdem->currentIndex()});
}
