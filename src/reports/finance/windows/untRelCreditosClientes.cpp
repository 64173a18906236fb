/*
 * Window that filters customer credits by customer, activity, two date ranges, document, note and
 * state of use. The constructor prepares the fields and replaces the customer lookup's query with
 * its own; ImprimeRelatorio then copies the fields into a TFiltroCreditos and calls
 * ImprimeCreditos. No check is made in the window before printing.
 */
#include "reports/finance/windows/untRelCreditosClientes.h"

#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/finance/RelCreditoClientes.h"
#include "ui_untRelCreditosClientes.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::clientes;

TfrmRelCreditoCli* frmRelCreditoCli = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelCreditoCli"), [] { AbreFormulario(frmRelCreditoCli); });
}

TfrmRelCreditoCli::TfrmRelCreditoCli(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelCreditoCli) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelCreditoCli"));
    for (QLineEdit* d : {ui->mseDataIni, ui->mseDataFin, ui->mseDataUtIni, ui->mseDataUtFin}) DataEdit(d);
    SoDigitos(ui->mseCodCli);
    SoDigitos(ui->mseCodAtivCli);
    // Typed text is turned to capitals at once. setText does not emit textEdited, so the handler
    // does not call itself.
    for (QLineEdit* e : {ui->mseDocumento, ui->mseObservacao})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper()) {
                // setText moves the cursor to the end. Without restoring it, a letter typed in the
                // middle of a word would send the next one to the end.
                const int p = e->cursorPosition();
                e->setText(t.toUpper());
                e->setCursorPosition(p);
            }
        });
    ConfiguraLookup(ui->dbleNomeCli, QStringLiteral("CLIENTES"), QStringLiteral("NOMECLI"), QStringLiteral("CODCLI"),
                    QStringLiteral("mseCodCli"), QStringLiteral("Cliente"),
                    {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Nome fantasia")});
    // These columns must also be in the select list of the query built below, which replaces the
    // default one.
    ui->dbleNomeCli->setListFields({QStringLiteral("CODCLI"), QStringLiteral("NOMECLI"), QStringLiteral("NOMEFANTCLI")});
    ui->dbleNomeCli->setFilterOption(TDBZLookUpEdit::foBetween);
    ui->dbleNomeCli->setLookUpWindowWidth(700);
    // The name search also finds the trade name; the typed text stays the bound :StrParam.
    ui->dbleNomeCli->OnSendQuery = [](TDBZLookUpEdit*, const QString& metodo, QStringList& linhas, QString&) {
        // The method name tells a search by code from one by name. A code is matched exactly and
        // needs no sorting; a name is matched by pattern against both name columns and sorted.
        const bool porCodigo = metodo == QLatin1String("SearchByReturnField");
        linhas.clear();
        linhas << QStringLiteral("Select CodCli, NomeCli, NomeFantCli, CodVen From Clientes");
        linhas << (porCodigo ? QStringLiteral(" Where CodCli = :StrParam")
                             : QStringLiteral(" Where (NomeCli like :StrParam or NomeFantCli like :StrParam)"));
        if (!porCodigo) linhas << QStringLiteral(" Order By NomeCli");
    };
    ConfiguraLookup(ui->dbleDesAtivCli, QStringLiteral("ATIVCLI"), QStringLiteral("DESATIVCLI"), QStringLiteral("CODATIVCLI"),
                    QStringLiteral("mseCodAtivCli"), QStringLiteral("Atividade"), {QStringLiteral("Código"), QStringLiteral("Atividade")});
    // Both pairs name the first date as the following control, so the activity is not visited
    // after the customer.
    PareiaCodigo(ui->mseCodCli, ui->dbleNomeCli, ui->mseDataIni);
    PareiaCodigo(ui->mseCodAtivCli, ui->dbleDesAtivCli, ui->mseDataIni);
    ui->rbTodos->setChecked(true);
    Inicializa(ui->bitImprimir, ui->bitCancela);
}

TfrmRelCreditoCli::~TfrmRelCreditoCli() {
    // A deleted window must not stay reachable through the global.
    if (frmRelCreditoCli == this) frmRelCreditoCli = nullptr;
    delete ui;
}

bool TfrmRelCreditoCli::ValidaCampos() { return true; }

void TfrmRelCreditoCli::ImprimeRelatorio() {
    TFiltroCreditos f;
    f.CodCli = ui->mseCodCli->text();
    f.CodAtivCli = ui->mseCodAtivCli->text();
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    f.DataUtIni = TextoDataEdit(ui->mseDataUtIni);
    f.DataUtFin = TextoDataEdit(ui->mseDataUtFin);
    f.Documento = ui->mseDocumento->text();
    f.Observacao = ui->mseObservacao->text();
    // The cast relies on the radio buttons standing in the order of the TCreditos values.
    f.Creditos = TCreditos(ItemMarcado(ui->rdgCreditos));
    ImprimeCreditos(f);
}
