/*
 * Sets up the simple registry window for places of payment. The constructor hands the base class
 * the record definition, the code and description fields and the listing query, and the load,
 * validate and save methods just forward to the base.
 */
#include "partners/windows/untLocalPag.h"

#include "foundation/windows/RegistroJanelas.h"
#include "ui_untLocalPag.h"

#include <QVBoxLayout>

TfrmLocalPag* frmLocalPag = nullptr;

namespace {
// Initialising this constant performs the registration at program start; the window itself is
// opened only when the lambda runs.
const bool registrado = orv::RegistraJanela(QStringLiteral("mamLocalPag"), [] { orv::AbreFormulario(frmLocalPag); });
}

TfrmLocalPag::TfrmLocalPag(QWidget* parent) : TfrmCadastroSimples(parent), ui(new Ui::TfrmLocalPag) {
    auto* painel = new QWidget(pnlCampos());
    ui->setupUi(painel);
    pnlCampos()->layout()->addWidget(painel);
    setObjectName(QStringLiteral("frmLocalPag"));
    setWindowTitle(QStringLiteral("Cadastro de Locais de Pagamento"));
    resize(520, 230);
    Modulo = 31;
    // Needs the field widgets, so it comes after setupUi.
    DefineRegistro(orv::DefLocaisPagamento(), ui->mseCodLocalPag, ui->dbleDesLocalPag, QStringLiteral("Locais de pagamento"));
    ConfiguraLista({QStringLiteral("Select CodLocalPag, DesLocalPag From LocalPag"), QStringLiteral("Order by DesLocalPag")},
                   QStringLiteral("Listagem de locais de pagamento"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
}

TfrmLocalPag::~TfrmLocalPag() { delete ui; }

bool TfrmLocalPag::CarregaLocalPag() { return CarregaSimples(); }
std::optional<orv::TFalhaParceiro> TfrmLocalPag::ValidaLocalPag() { return ValidaSimples(); }
bool TfrmLocalPag::GravaLocalPag() { return GravaSimples(); }
