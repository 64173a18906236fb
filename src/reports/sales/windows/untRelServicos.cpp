/*
 * Drives the filter window of the services report. Its main rule is that the service and supplier
 * filters exclude each other: TrocaServicos enables one side according to the outsourced option
 * and empties both. Filtros() reads the widgets into one struct for the validation and the print,
 * including the displayed names of service, customer and seller beside their codes.
 */
#include "reports/sales/windows/untRelServicos.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelServicos.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::servicos;

TfrmRelServicos* frmRelServicos = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelServicos"), [] { AbreFormulario(frmRelServicos); });
}

TfrmRelServicos::TfrmRelServicos(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelServicos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelServicos"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    for (QLineEdit* e : {ui->edtCodDescPro, ui->edtCodCli, ui->edtCodAplic, ui->edtCodVen, ui->mseCodFor}) SoDigitos(e);
    // Keeps the plate in uppercase as it is typed; setText does not emit textEdited, so there is
    // no recursion.
    connect(ui->edtPlaca, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) ui->edtPlaca->setText(t.toUpper());
    });
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("edtCodDescPro"), QStringLiteral("Serviços"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    // Only the descriptions of services; the typed text bound.
    ui->dbleDescDescPro->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // Replaces the whole query with three pieces. A search by return field matches the code
        // exactly, while other searches use like on the description. The Aplicacao condition
        // starts with "and", so it must follow the piece that holds the Where, and it restricts
        // both kinds of search.
        linhas = {QStringLiteral("Select CodDescPro, DescDescPro From DescProd"),
                  metodo == QLatin1String("SearchByReturnField") ? QStringLiteral(" Where CodDescPro = :StrParam")
                                                                 : QStringLiteral(" Where DescDescPro like :StrParam"),
                  QStringLiteral(" and Aplicacao = 1")};
    };
    ConfiguraLookupClientes(ui->dbleNomeCli, QStringLiteral("edtCodCli"), QStringLiteral("Cadastro de clientes"));
    ConfiguraLookup(ui->dbleNomeAplic, QStringLiteral("APLICADORES"), QStringLiteral("NOMEAPLIC"), QStringLiteral("CODAPLIC"),
                    QStringLiteral("edtCodAplic"), QStringLiteral("Aplicador"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    ConfiguraLookup(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("edtCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("Código"), QStringLiteral("Nome do vendedor")});
    ConfiguraLookup(ui->dbleNomeFor, QStringLiteral("FORNECEDORES"), QStringLiteral("NOMEFOR"), QStringLiteral("CODFOR"),
                    QStringLiteral("mseCodFor"), QStringLiteral("Fornecedores"),
                    {QStringLiteral("Código"), QStringLiteral("Fornecedor"), QStringLiteral("Nome de fantasia")});
    PareiaCodigo(ui->edtCodDescPro, ui->dbleDescDescPro, ui->edtCodCli);
    PareiaCodigo(ui->edtCodCli, ui->dbleNomeCli, ui->edtCodAplic);
    PareiaCodigo(ui->edtCodAplic, ui->dbleNomeAplic, ui->edtCodVen);
    // The chain of code edits ends at the print button.
    PareiaCodigo(ui->edtCodVen, ui->dbleNomeVen, ui->btnImprimir);
    // The supplier pair stands outside that chain, because it is enabled only for outsourced
    // services.
    PareiaCodigo(ui->mseCodFor, ui->dbleNomeFor, ui->rbTerceirizados);
    ui->rbTodos->setChecked(true);
    ui->rbServico->setChecked(true);
    // clicked is emitted for the user's clicks but not for setChecked, so the two defaults above
    // trigger nothing and TrocaServicos has to be called once by hand below. The two ordering
    // buttons are connected as well, so choosing one of them also empties the service and supplier
    // fields.
    for (QRadioButton* b : {ui->rbTerceirizados, ui->rbNaoTerceirizados, ui->rbTodos, ui->rbPedido, ui->rbServico})
        connect(b, &QRadioButton::clicked, this, [this] { TrocaServicos(); });
    TrocaServicos();
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelServicos::~TfrmRelServicos() {
    if (frmRelServicos == this) frmRelServicos = nullptr;
    delete ui;
}

// Enables the supplier inputs when outsourced services are chosen and the service inputs
// otherwise.
void TfrmRelServicos::TrocaServicos() {
    const bool terceiros = ui->rbTerceirizados->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(ui->lblServico), static_cast<QWidget*>(ui->edtCodDescPro),
                       static_cast<QWidget*>(ui->dbleDescDescPro)})
        w->setEnabled(!terceiros);
    for (QWidget* w : {static_cast<QWidget*>(ui->lblFornecedor), static_cast<QWidget*>(ui->mseCodFor),
                       static_cast<QWidget*>(ui->dbleNomeFor)})
        w->setEnabled(terceiros);
    // Both sides are emptied, not just the disabled one. Filtros() does not look at the enabled
    // state, so a code left in a disabled edit would still filter the report.
    for (QLineEdit* e : {ui->edtCodDescPro, static_cast<QLineEdit*>(ui->dbleDescDescPro), ui->mseCodFor,
                         static_cast<QLineEdit*>(ui->dbleNomeFor)})
        e->clear();
}

TFiltrosServicos TfrmRelServicos::Filtros() const {
    TFiltrosServicos f;
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.CodDescPro = ui->edtCodDescPro->text();
    f.CodCli = ui->edtCodCli->text();
    f.CodAplic = ui->edtCodAplic->text();
    f.CodVen = ui->edtCodVen->text();
    f.CodFor = ui->mseCodFor->text();
    f.Placa = ui->edtPlaca->text();
    f.DescServico = ui->dbleDescDescPro->text();
    f.NomeCli = ui->dbleNomeCli->text();
    f.NomeVen = ui->dbleNomeVen->text();
    // A combo without a selection has index -1; qMax turns it into 0, the first state, so the cast
    // never receives a negative number. Index 2 passes unchanged.
    f.Pedidos = TSituacao(qMax(0, ui->cbbStatusPV->currentIndex()));
    f.Servicos = TSituacao(qMax(0, ui->cbbStatusServicos->currentIndex()));
    f.Tipo = ui->rbTerceirizados->isChecked()      ? TTipoServicos::Terceirizados
             : ui->rbNaoTerceirizados->isChecked() ? TTipoServicos::NaoTerceirizados
                                                   : TTipoServicos::Todos;
    f.PorPedido = ui->rbPedido->isChecked();
    f.ZerarDescontos = ui->chbZerarDescontos->isChecked();
    return f;
}

// Accepts the filters when ValidaServicos returns no message; otherwise the refusal gets the text
// and the name of the control, with no warning flag as there is none here.
bool TfrmRelServicos::ValidaCampos() {
    QString controle;
    const QString m = ValidaServicos(Filtros(), &controle);
    return m.isEmpty() || RecusaFiltro(m, controle);
}

void TfrmRelServicos::ImprimeRelatorio() { ImprimeServicos(Filtros()); }
