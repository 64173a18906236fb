/*
 * Drives the filter window of the sales by group report. Filtros() builds the period, the margin
 * kind and the marked sellers, which go first to the validation and then to the data collection.
 * Printing runs in two stages, collecting all rows and then laying them out, so a database error
 * ends in a message instead of a partial report.
 */
#include "reports/sales/windows/untRelVendasPorGrupo.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelVendasPorGrupo.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::vendasgrupo;

TfrmRelVendasPorGrupo* frmRelVendasPorGrupo = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("menRelVendasPorGrupo"), [] { AbreFormulario(frmRelVendasPorGrupo); });
}

TfrmRelVendasPorGrupo::TfrmRelVendasPorGrupo(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelVendasPorGrupo) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelVendasPorGrupo"));
    DataEdit(ui->edtDataIni);
    DataEdit(ui->edtDataFin);
    ui->cbbMargem->setCurrentIndex(0);
    // The Where clause fills the placeholder of the shared query, so only active sellers are
    // listed.
    PreencheListaMarcavel(ui->clbVendedores, kSqlVendedores.arg(QStringLiteral(" Where Ativo = 'S'")));
    connect(ui->chbTodos, &QCheckBox::clicked, this, [this](bool v) { MarcaTodos(ui->clbVendedores, v); });
    Inicializa(ui->btnImprimir, ui->btnCancelar);
}

TfrmRelVendasPorGrupo::~TfrmRelVendasPorGrupo() {
    if (frmRelVendasPorGrupo == this) frmRelVendasPorGrupo = nullptr;
    delete ui;
}

TFiltrosVendasGrupo TfrmRelVendasPorGrupo::Filtros() const {
    // Index 1 selects the contribution margin; any other index, including -1 for no selection,
    // means markup.
    return {TextoDataEdit(ui->edtDataIni), TextoDataEdit(ui->edtDataFin),
            ui->cbbMargem->currentIndex() == 1 ? TMargem::Contribuicao : TMargem::Markup, CodigosMarcados(ui->clbVendedores)};
}

bool TfrmRelVendasPorGrupo::ValidaCampos() {
    QString controle;
    const QString m = ValidaVendasGrupo(Filtros(), &controle);
    // The third argument is true only for the dates message, which sets it apart from other
    // refusals.
    return m.isEmpty() || RecusaFiltro(m, controle, m == kMsgDatas);
}

void TfrmRelVendasPorGrupo::ImprimeRelatorio() {
    // Every row is read before the job opens: a failed read leaves no job behind.
    TVendasPorGrupo v;
    // v is declared outside the try so that it outlives the block and reaches the layout step
    // below.
    try {
        v = ColetaVendasGrupo(Filtros());
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroRelatorio + e.Mensagem());
        return;
    }
    TImpressoraTexto rdp;
    ConfiguraVendasGrupo(rdp);
    ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaVendasGrupo(r, v); });
}
