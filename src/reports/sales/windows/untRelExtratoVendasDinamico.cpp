/*
 * Offers a period and a seller as the filters of the dynamic sales statement. The constructor ties
 * the seller code to its name lookup, and Filtros packs the three texts for both the check and the
 * print. Nothing is stored between the two steps; each reads the controls again.
 */
#include "reports/sales/windows/untRelExtratoVendasDinamico.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelExtratoVendasDinamico.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::vendasdinamicas;

TfrmRelExtratoVendasDinamico* frmRelExtratoVendasDinamico = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelExtratoVendasDinamicas"),
                                       [] { AbreFormulario(frmRelExtratoVendasDinamico); });
}

TfrmRelExtratoVendasDinamico::TfrmRelExtratoVendasDinamico(QWidget* parent)
    : TfrmRelatorio(parent), ui(new Ui::TfrmRelExtratoVendasDinamico) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelExtratoVendasDinamico"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    SoDigitos(ui->mseCodVen);
    ConfiguraLookup(ui->dbleNomeVen, QStringLiteral("VENDEDORES"), QStringLiteral("NOMEVEN"), QStringLiteral("CODVEN"),
                    QStringLiteral("mseCodVen"), QStringLiteral("Vendedores"), {QStringLiteral("Código"), QStringLiteral("Vendedor")});
    // The seller is the last filter, so the print button is given as the control after it.
    PareiaCodigo(ui->mseCodVen, ui->dbleNomeVen, ui->bitImprimir);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelExtratoVendasDinamico::~TfrmRelExtratoVendasDinamico() {
    // The test keeps the destruction of another instance from clearing a pointer that refers to a
    // different window.
    if (frmRelExtratoVendasDinamico == this) frmRelExtratoVendasDinamico = nullptr;
    delete ui;
}

TFiltrosVendasDinamicas TfrmRelExtratoVendasDinamico::Filtros() const {
    // The braces fill the record by position: initial date, final date, seller code. Swapping the
    // two dates would still compile.
    return {TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), ui->mseCodVen->text()};
}

bool TfrmRelExtratoVendasDinamico::ValidaCampos() {
    QString controle;
    const QString m = ValidaVendasDinamicas(Filtros(), &controle);
    return m.isEmpty() || RecusaFiltro(m, controle);
}

void TfrmRelExtratoVendasDinamico::ImprimeRelatorio() { ImprimeVendasDinamicas(Filtros()); }
