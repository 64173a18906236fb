/*
 * Links the product sales form to its two outputs. Printing and exporting both go through Coleta
 * first, which gathers the whole result into memory and reports its progress on the status label,
 * so neither a print job nor a file dialog starts until the data is complete. If the gathering
 * fails, its message is shown and the action ends there. The export button has its own handler and
 * therefore checks the fields itself before it calls Exporta.
 */
#include "reports/sales/windows/untRelVendasPorProduto.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/TrabalhoRelatorio.h"
#include "ui_untRelVendasPorProduto.h"

#include <QFileDialog>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::vendasproduto;

TfrmRelVendasPorProduto* frmRelVendasPorProduto = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelVendasPorProduto"), [] { AbreFormulario(frmRelVendasPorProduto); });
}

TfrmRelVendasPorProduto::TfrmRelVendasPorProduto(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelVendasPorProduto) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelVendasPorProduto"));
    DataEdit(ui->edtDataIni);
    DataEdit(ui->edtDataFin);
    ui->lblStatus->setVisible(false);
    connect(ui->btnExportar, &QPushButton::clicked, this, [this] {
        if (ValidaCampos()) Exporta();
    });
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelVendasPorProduto::~TfrmRelVendasPorProduto() {
    // Cleared only when it points at this window, so destroying another instance leaves the global
    // alone.
    if (frmRelVendasPorProduto == this) frmRelVendasPorProduto = nullptr;
    delete ui;
}

void TfrmRelVendasPorProduto::Status(const QString& texto) {
    ui->lblStatus->setText(texto);
    ui->lblStatus->setVisible(true);
    // repaint() draws at once, while an ordinary update would wait for the event loop to run
    // again.
    ui->lblStatus->repaint();
}

bool TfrmRelVendasPorProduto::ValidaCampos() {
    QString controle;
    const QString m = ValidaVendasPorProduto(TextoDataEdit(ui->edtDataIni), TextoDataEdit(ui->edtDataFin), &controle);
    return m.isEmpty() || RecusaFiltro(m, controle, m == kMsgDatas);
}

// v is assigned only when the gathering returns normally; on false it keeps its old content and
// callers must not use it.
bool TfrmRelVendasPorProduto::Coleta(TVendasPorProduto& v) {
    try {
        v = ColetaVendasPorProduto(DataDigitada(TextoDataEdit(ui->edtDataIni)), DataDigitada(TextoDataEdit(ui->edtDataFin)),
                                   [this](const QString& t) { Status(t); });
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroRelatorio + e.Mensagem());
        return false;
    }
    return true;
}

void TfrmRelVendasPorProduto::ImprimeRelatorio() {
    TVendasPorProduto v;
    if (!Coleta(v)) return;
    TImpressoraTexto rdp;
    ConfiguraVendasPorProduto(rdp);
    ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaVendasPorProduto(r, v); });
    ui->lblStatus->setVisible(false);
}

void TfrmRelVendasPorProduto::Exporta() {
    TVendasPorProduto v;
    if (!Coleta(v)) return;
    QFileDialog dlg(this, QStringLiteral("Exportação Excel"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("Arquivos Excel (*.xlsx)")});
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    // Cancelling ends without a message, and the gathered rows are simply dropped.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    try {
        ExportaTabela(dlg.selectedFiles().first(), TabelaVendasPorProduto(v));
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return;
    }
    MostraInformacao(kMsgExportado);
}
