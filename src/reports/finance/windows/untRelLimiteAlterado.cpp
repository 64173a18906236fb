/*
 * Collects a customer code, two dates and a report type and hands them to ImprimeLimite.
 * ValidaCampos tests the customer code alone, against the table; the rest is read from the
 * controls when printing, with no copy kept in the window.
 */
#include "reports/finance/windows/untRelLimiteAlterado.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/finance/RelCreditoClientes.h"
#include "ui_untRelLimiteAlterado.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::clientes;

TfrmRelLimiteAlterado* frmRelLimiteAlterado = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelLimiteAlterado"), [] { AbreFormulario(frmRelLimiteAlterado); });
}

TfrmRelLimiteAlterado::TfrmRelLimiteAlterado(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelLimiteAlterado) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelLimiteAlterado"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    SoDigitos(ui->mseCodCli);
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Cliente"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    ui->dbleNomeCli->setLookUpWindowWidth(700);
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->mseDataIni);
    Inicializa(ui->bitImprimir, ui->bitCancela);
}

TfrmRelLimiteAlterado::~TfrmRelLimiteAlterado() {
    // Cleared only if it names this instance, so it never points to a destroyed window.
    if (frmRelLimiteAlterado == this) frmRelLimiteAlterado = nullptr;
    delete ui;
}

void TfrmRelLimiteAlterado::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // Puts the type back to the first entry whenever the window is shown; the other filters keep
    // what they had.
    ui->cbbTipoRelatorio->setCurrentIndex(0);
}

bool TfrmRelLimiteAlterado::ValidaCampos() {
    // Looked up again here: a customer deleted at another workstation since it was chosen is refused.
    if (CodigoExiste(QStringLiteral("Clientes"), QStringLiteral("CodCli"), ui->mseCodCli->text())) return true;
    // The message comes before the focus, so the code edit ends up active with its text selected,
    // ready to be typed over.
    MostraErro(kMsgClienteInvalido);
    ui->mseCodCli->setFocus();
    ui->mseCodCli->selectAll();
    return false;
}

void TfrmRelLimiteAlterado::ImprimeRelatorio() {
    // Only index 1 asks for Historico; any other, including -1 for no selection, gives
    // UltimaAtualizacao.
    ImprimeLimite({ui->mseCodCli->text(), TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin),
                   ui->cbbTipoRelatorio->currentIndex() == 1 ? TTipoLimite::Historico : TTipoLimite::UltimaAtualizacao});
}
