/*
 * Reads the filters of the seller-by-manufacturer report from the form and passes them to the
 * shared report code. Filtros builds a new value from the edits and the marked sellers at every
 * call, so checking and printing each see what the screen holds at that moment. The seller list is
 * filled once on opening and again whenever the user clicks the box that decides whether inactive
 * sellers are listed.
 */
#include "reports/sales/windows/untRelVendasVendFabr.h"

#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "reports/windows/ListaMarcavel.h"
#include "ui_untRelVendasVendFabr.h"

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::vendfabr;

TfrmRelVendasVendFabr* frmRelVendasVendFabr = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamRelVendasVendFabr"), [] { AbreFormulario(frmRelVendasVendFabr); });
}

TfrmRelVendasVendFabr::TfrmRelVendasVendFabr(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelVendasVendFabr) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelVendasVendFabr"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    SoDigitos(ui->mseCodFabr);
    SoDigitos(ui->mseCodGrupo);
    // The code edit is named by a string, which the compiler can't check, so renaming it in the
    // form means changing it here too.
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodGrupo);
    PareiaCodigo(ui->mseCodGrupo, ui->dbleDescGru, ui->clbVendedores);
    connect(ui->chbVendedores, &QCheckBox::clicked, this, [this] { CarregaVendedores(); });
    connect(ui->chbTodos, &QCheckBox::clicked, this, [this](bool v) { MarcaTodos(ui->clbVendedores, v); });
    // clicked comes only from a click on the box, so the first fill has to be asked for here.
    CarregaVendedores();
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelVendasVendFabr::~TfrmRelVendasVendFabr() {
    if (frmRelVendasVendFabr == this) frmRelVendasVendFabr = nullptr;
    delete ui;
}

// Unchecked, the query is limited to sellers with Ativo = 'S'; checked, the placeholder becomes
// empty text and the list takes every seller the base query gives.
void TfrmRelVendasVendFabr::CarregaVendedores() {
    PreencheListaMarcavel(ui->clbVendedores, kSqlVendedores.arg(ui->chbVendedores->isChecked() ? QString() : QStringLiteral(" Where Ativo = 'S'")));
}

TFiltrosVendFabr TfrmRelVendasVendFabr::Filtros() const {
    return {TextoDataEdit(ui->mseDataIni), TextoDataEdit(ui->mseDataFin), ui->mseCodFabr->text(), ui->mseCodGrupo->text(),
            CodigosMarcados(ui->clbVendedores)};
}

bool TfrmRelVendasVendFabr::ValidaCampos() {
    QString controle;
    const QString m = ValidaVendFabr(Filtros(), &controle);
    return m.isEmpty() || RecusaFiltro(m, controle, m == kMsgDatas);
}

void TfrmRelVendasVendFabr::ImprimeRelatorio() { ImprimeVendFabr(Filtros()); }
