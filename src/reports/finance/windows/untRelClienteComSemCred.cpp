/*
 * Collects a customer code, a credit choice and a sort order, and passes them to
 * ImprimeComSemCred. The constructor ties the code field to the name lookup and sets the default
 * choice before Inicializa receives the buttons. Nothing is refused here, so an empty customer
 * code goes to the report as it is.
 */
#include "reports/finance/windows/untRelClienteComSemCred.h"

#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/finance/RelCreditoClientes.h"
#include "ui_untRelClienteComSemCred.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::clientes;

TfrmRelClienteComSemCred* frmRelClienteComSemCred = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelClientesComSemCred"), [] { AbreFormulario(frmRelClienteComSemCred); });
}

TfrmRelClienteComSemCred::TfrmRelClienteComSemCred(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelClienteComSemCred) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelClienteComSemCred"));
    SoDigitos(ui->mseCodCli);
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Clientes"),
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    ui->dbleNomeCli->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    ui->dbleNomeCli->setLookUpWindowWidth(700);
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli);
    ui->rbComDisponivel->setChecked(true);
    Inicializa(ui->btnImprimir, ui->btnCancela);
}

TfrmRelClienteComSemCred::~TfrmRelClienteComSemCred() {
    // The opener works through this global, so it must not keep the address of a deleted window.
    if (frmRelClienteComSemCred == this) frmRelClienteComSemCred = nullptr;
    delete ui;
}

bool TfrmRelClienteComSemCred::ValidaCampos() { return true; }

void TfrmRelClienteComSemCred::ImprimeRelatorio() {
    TFiltroComSemCred f;
    f.CodCli = ui->mseCodCli->text();
    // The marked item's number is cast straight to the enum, here and for the order, so the radio
    // buttons must follow the order of the enum values.
    f.Listar = TListarCredito(ItemMarcado(ui->rdgListar));
    f.Ordem = TOrdemCredito(ItemMarcado(ui->rdgOrdem));
    // The current day is fetched at each print, not when the window opens.
    ImprimeComSemCred(f, RenovaContexto().Hoje);
}
