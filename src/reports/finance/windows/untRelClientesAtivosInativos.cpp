/*
 * Window for the customer activity report, with a month count for inactive or for active customers
 * and three optional code filters. Validation and printing both build their filter through the
 * same helper, so what is checked is read in the same way as what is printed. The event filter
 * keeps the two month counts from being filled together.
 */
#include "reports/finance/windows/untRelClientesAtivosInativos.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/finance/RelCreditoClientes.h"
#include "ui_untRelClientesAtivosInativos.h"

#include <QEvent>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::clientes;

TfrmRelClientesAtivosInativos* frmRelClientesAtivosInativos = nullptr;

namespace {
const bool registrado =
    RegistraJanela(QStringLiteral("mamRelClientesAtivosInativos"), [] { AbreFormulario(frmRelClientesAtivosInativos); });
}

TfrmRelClientesAtivosInativos::TfrmRelClientesAtivosInativos(QWidget* parent)
    : TfrmRelatorio(parent), ui(new Ui::TfrmRelClientesAtivosInativos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelClientesAtivosInativos"));
    for (QLineEdit* e : {ui->edtMesesInativo, ui->edtMesesAtivo, ui->mseCodFinal, ui->mseCodAtivCli, ui->mseCodVen}) SoDigitos(e);
    // Starts with one count filled, so the window opens on inactive customers with one month.
    ui->edtMesesInativo->setText(QStringLiteral("1"));
    ConfiguraLookup(ui->dbleDesFinal, QStringLiteral("FINALIZADORAS"), QStringLiteral("DESFINAL"), QStringLiteral("CODFINAL"),
                    QStringLiteral("mseCodFinal"), QStringLiteral("Finalizadora"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDesAtivCli, QStringLiteral("ATIVCLI"), QStringLiteral("DESATIVCLI"), QStringLiteral("CODATIVCLI"),
                    QStringLiteral("mseCodAtivCli"), QStringLiteral("Atividade"), {QStringLiteral("Código"), QStringLiteral("Atividade")});
    ConfiguraLookup(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("mseCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("Código"), QStringLiteral("Nome")});
    // The last argument links the pairs in form order: payment type, activity, salesperson, then
    // the print button.
    PareiaCodigo(ui->mseCodFinal, ui->dbleDesFinal, ui->mseCodAtivCli);
    PareiaCodigo(ui->mseCodAtivCli, ui->dbleDesAtivCli, ui->mseCodVen);
    PareiaCodigo(ui->mseCodVen, ui->dbleNomeVen, ui->btnImprimir);
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelClientesAtivosInativos::~TfrmRelClientesAtivosInativos() {
    // Leaves the global alone if it already refers to another window.
    if (frmRelClientesAtivosInativos == this) frmRelClientesAtivosInativos = nullptr;
    delete ui;
}

bool TfrmRelClientesAtivosInativos::eventFilter(QObject* o, QEvent* e) {
    // Only one count at a time: leaving one filled empties the other.
    if (e->type() == QEvent::FocusOut) {
        // Blanks count as empty, so passing through an unfilled field erases nothing. With 1 in
        // the inactive count, typing 3 in the active one and leaving it empties the inactive one.
        if (o == ui->edtMesesInativo && !ui->edtMesesInativo->text().trimmed().isEmpty()) ui->edtMesesAtivo->clear();
        if (o == ui->edtMesesAtivo && !ui->edtMesesAtivo->text().trimmed().isEmpty()) ui->edtMesesInativo->clear();
    }
    // The base class still gets every event, focus changes included, and its answer decides
    // whether the event goes on.
    return TfrmRelatorio::eventFilter(o, e);
}

namespace {
// The values are matched to the members of TFiltroAtividade by position. All are texts, so two
// swapped entries would still compile and filter by the wrong field.
TFiltroAtividade Filtro(const Ui::TfrmRelClientesAtivosInativos* ui) {
    return {ui->edtMesesInativo->text(), ui->edtMesesAtivo->text(), ui->mseCodFinal->text(), ui->mseCodAtivCli->text(),
            ui->mseCodVen->text()};
}
}  // namespace

// ValidaAtividade answers with a message, and an empty one means accepted. After a refusal the
// focus goes to the active count if it is filled, otherwise to the inactive one.
bool TfrmRelClientesAtivosInativos::ValidaCampos() {
    const QString m = ValidaAtividade(Filtro(ui));
    if (m.isEmpty()) return true;
    MostraAviso(m);
    (ui->edtMesesAtivo->text().trimmed().isEmpty() ? ui->edtMesesInativo : ui->edtMesesAtivo)->setFocus();
    return false;
}

void TfrmRelClientesAtivosInativos::ImprimeRelatorio() { ImprimeAtividade(Filtro(ui), RenovaContexto().Hoje); }
