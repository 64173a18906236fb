/*
 * Gathers the filters of the returns statement: the layout, two separate periods, customer, seller
 * and the choice about cancellations. Filtros is the single place where controls become a filter
 * record; ValidaCampos and ImprimeRelatorio each call it anew, so neither keeps a copy between
 * them. The rules and the print itself belong to the devolucoes functions called here.
 */
#include "reports/sales/windows/untRelExtratoDevolucoes.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelExtratoDevolucoes.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::devolucoes;

TfrmRelExtratoDevolucoes* frmRelExtratoDevolucoes = nullptr;

namespace {
const bool registrado =
    RegistraJanela(QStringLiteral("mamRelExtratoDevolucoes"), [] { AbreFormulario(frmRelExtratoDevolucoes); });
}

TfrmRelExtratoDevolucoes::TfrmRelExtratoDevolucoes(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelExtratoDevolucoes) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelExtratoDevolucoes"));
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFin, ui->mseDtDevIni, ui->mseDtDevFin}) DataEdit(d);
    SoDigitos(ui->mseCodCli);
    SoDigitos(ui->edtCodVen);
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Clientes"),
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome de fantasia")});
    // This replaces the list fields with three columns, to match the three titles above, so the
    // fancy name is listed beside the code and the name.
    ui->dbleNomeCli->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    ConfiguraLookup(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("edtCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->edtCodVen);
    // The code edit of the seller is edtCodVen, not mse like the others; the lookup above is tied
    // to it by that same name.
    PareiaCodigo(ui->edtCodVen, ui->dbleNomeVen, ui->btnImprimir);
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelExtratoDevolucoes::~TfrmRelExtratoDevolucoes() {
    if (frmRelExtratoDevolucoes == this) frmRelExtratoDevolucoes = nullptr;
    delete ui;
}

TFiltrosDevolucoes TfrmRelExtratoDevolucoes::Filtros() const {
    TFiltrosDevolucoes f;
    // Only index 1 selects the summary layout; 0, and also -1 when nothing is selected, give the
    // detailed one.
    f.Tipo = ui->cbbTipo->currentIndex() == 1 ? TTipoExtrato::Sintetico : TTipoExtrato::Analitico;
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    // The return period is apart from DataIni and DataFin, and both pairs go to the validator in
    // one record.
    f.DtDevIni = TextoDataEdit(ui->mseDtDevIni);
    f.DtDevFin = TextoDataEdit(ui->mseDtDevFin);
    f.CodCli = ui->mseCodCli->text();
    f.CodVen = ui->edtCodVen->text();
    f.Cancelamentos = ui->chbCancelamentos->isChecked();
    return f;
}

bool TfrmRelExtratoDevolucoes::ValidaCampos() {
    QString controle;
    const QString m = ValidaDevolucoes(Filtros(), &controle);
    // An empty message accepts the filters at once; otherwise the refusal gets the message and the
    // control name filled in by the validator.
    return m.isEmpty() || RecusaFiltro(m, controle);
}

void TfrmRelExtratoDevolucoes::ImprimeRelatorio() { ImprimeDevolucoes(Filtros()); }
