/*
 * Registers the opener of the customer activities window and builds that window by describing its
 * record, lookup and report to the base classes. Loading, checking and writing then run through
 * the simple registry's own routines, which work on the definition and the two fields handed over
 * in the constructor.
 */
#include "partners/windows/untAtivCli.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untAtivCli.h"

#include <QVBoxLayout>

TfrmAtivCli* frmAtivCli = nullptr;

namespace {
const bool registrado = orv::RegistraJanela(QStringLiteral("mamAtividades"), [] { orv::AbreFormulario(frmAtivCli); });
}

TfrmAtivCli::TfrmAtivCli(QWidget* parent) : TfrmCadastroSimples(parent), ui(new Ui::TfrmAtivCli) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmAtivCli"));
    setWindowTitle(QStringLiteral("Cadastro de Atividades de Clientes"));
    resize(520, 230);
    Modulo = 122;
    // Needs setupUi to have run, since it receives the two edit fields; the load, check and write
    // below depend on this call.
    DefineRegistro(orv::DefAtividades(), ui->mseCodAtivCli, ui->dbleDesAtivCli, QStringLiteral("Atividades de clientes"));
    ConfiguraRelatorio(QStringLiteral("Select CodAtivCli \"Código\", DesAtivCli \"Descrição\" From AtivCli Order by 2"));
}

TfrmAtivCli::~TfrmAtivCli() { delete ui; }

bool TfrmAtivCli::CarregaAtividade() { return CarregaSimples(); }
std::optional<orv::TFalhaParceiro> TfrmAtivCli::ValidaAtividade() { return ValidaSimples(); }
bool TfrmAtivCli::GravaAtividade() { return GravaSimples(); }
