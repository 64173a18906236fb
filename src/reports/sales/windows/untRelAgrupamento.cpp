/*
 * Collects the customer, document, dates and print type for the grouping report and hands them to
 * ImprimeAgrupamento. The document lookup depends on the customer: it refuses to start without a
 * numeric customer code, then lists only that customer's grouped documents through its own query.
 * Validation covers the customer alone; the dates and the document go on as read from their edits.
 */
#include "reports/sales/windows/untRelAgrupamento.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/sales/RelAgrupamento.h"
#include "ui_untRelAgrupamento.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::agrupamento;

TfrmRelAgrupamento* frmRelAgrupamento = nullptr;

namespace {
// Registration happens as a side effect of initialising this constant, before the window is ever
// created.
const bool registrado = RegistraJanela(QStringLiteral("menRelAgrupamento"), [] { AbreFormulario(frmRelAgrupamento); });
}

TfrmRelAgrupamento::TfrmRelAgrupamento(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelAgrupamento) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelAgrupamento"));
    DataEdit(ui->edtDataIni);
    DataEdit(ui->edtDataFin);
    SoDigitos(ui->edtCodCli);
    ConfiguraLookupClientes(ui->dbleNomeCli, QStringLiteral("edtCodCli"), QStringLiteral("Clientes"));
    ui->dbleNomeCli->setColTitles({QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão")});
    PareiaCodigo(ui->edtCodCli, ui->dbleNomeCli, ui->dbleDocumento);
    TDBZLookUpEdit* d = ui->dbleDocumento;
    d->setTableName(QStringLiteral("CTRECEB"));
    d->setLookUpField(QStringLiteral("DOCUMENTO"));
    d->setListFields({QStringLiteral("DOCUMENTO"), QStringLiteral("DATAEMI"), QStringLiteral("VALFAT"), QStringLiteral("NOMECLI")});
    d->setReturnField(QStringLiteral("DOCUMENTO"));
    d->setColTitles({QStringLiteral("Documento                             "), QStringLiteral("Data de Emissão"), QStringLiteral("Valor Fat."),
                     QStringLiteral("Cliente")});
    d->setDisplayFormats({QString(), QString(), QStringLiteral("########0.00"), QString()});
    d->setFilterOption(TDBZLookUpEdit::foBeginWith);
    d->setMessageNotFound(QStringLiteral("Documento não encontrado!"));
    d->setLookUpWindowCaption(QStringLiteral("Documentos"));
    // Setting executa to false stops the lookup. An empty code fails toInt just as a non-numeric
    // one does, so ok is what tells a missing customer from code 0.
    d->OnStart = [this](TDBZLookUpEdit* l, const QString&, bool& executa) {
        bool ok = false;
        const int cli = ui->edtCodCli->text().trimmed().toInt(&ok);
        if (!ok) {
            MostraAviso(kMsgInformeCliente);
            ui->edtCodCli->setFocus();
            executa = false;
            return;
        }
        // The name must match :pCodCli in the statement built by OnSendQuery.
        l->Params[QStringLiteral("pCodCli")] = cli;
    };
    // The customer and the typed beginning are bound, never part of the statement.
    d->OnSendQuery = [](TDBZLookUpEdit*, const QString&, QStringList& linhas, QString&) {
        // The lookup's own statement is replaced whole. The join with CtItRec yields a row for
        // each matching item, so a document with three 'GRUPO' items would come three times
        // without Distinct. Order By 2 is DataEmi, which puts the latest issue date first; moving
        // the selected columns changes the sort.
        linhas.clear();
        linhas << QStringLiteral("Select Distinct CR.Documento, CR.DataEmi, CR.ValFat, C.NomeCli From CtReceb CR, CtItRec CI, Clientes C")
               << QStringLiteral(" Where CR.CodCli = CI.CodCli And CR.Documento = CI.Documento And CR.CodCli = C.CodCli")
               << QStringLiteral(" And CI.DocGrupo = 'GRUPO' And CR.Documento like :StrParam And CR.CodCli = :pCodCli")
               << QStringLiteral(" Order By 2 Desc");
    };
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelAgrupamento::~TfrmRelAgrupamento() {
    // Another instance may own the global pointer, so it is reset only when it is this one.
    if (frmRelAgrupamento == this) frmRelAgrupamento = nullptr;
    delete ui;
}

void TfrmRelAgrupamento::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    ui->edtDataIni->setFocus();
}

bool TfrmRelAgrupamento::ValidaCampos() { return CodigoValido(ui->edtCodCli, ui->dbleNomeCli, QStringLiteral("Cliente inválido!")); }

void TfrmRelAgrupamento::ImprimeRelatorio() {
    // The values are matched by position, so their order must follow the fields of the receiving
    // type. The last one is true when the first option of rdgTipoImp is marked.
    ImprimeAgrupamento({TextoDataEdit(ui->edtDataIni), TextoDataEdit(ui->edtDataFin), ui->edtCodCli->text(), ui->dbleDocumento->text(),
                        ItemMarcado(ui->rdgTipoImp) == 0});
}
