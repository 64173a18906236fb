/*
 * Gathers the filters for a report on products by the date of their sale price change and sends
 * them to the printing routine. The constructor prepares the date and code fields and pairs each
 * code with its description lookup. ValidaCampos checks the codes and the date, and
 * ImprimeRelatorio takes a fresh TFiltroSemAlteracao from Filtro, so the controls are the only
 * place the choices are kept.
 */
#include "reports/stock/windows/untRelProdSemAlteracao.h"

#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelProdSemAlteracao.h"

#include <QRadioButton>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelProdSemAlt* frmRelProdSemAlt = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamProdSemAlt"), [] { AbreFormulario(frmRelProdSemAlt); });
}

TfrmRelProdSemAlt::TfrmRelProdSemAlt(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelProdSemAlt) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelProdSemAlt"));
    DataEdit(ui->mseDataAltPreVenda);
    SoDigitos(ui->mseCodFabr);
    SoDigitos(ui->mseCodDescPro);
    // The lookup receives its code field by object name, as a string the compiler cannot check, so
    // renaming mseCodFabr in the form means changing it here too.
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrições de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelProdSemAlt::~TfrmRelProdSemAlt() {
    if (frmRelProdSemAlt == this) frmRelProdSemAlt = nullptr;
    delete ui;
}

// The type returns to the first entry on each show event, while the other filters keep what was
// typed.
void TfrmRelProdSemAlt::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    ui->cbbTipo->setCurrentIndex(0);
}

TFiltroSemAlteracao TfrmRelProdSemAlt::Filtro() const {
    TFiltroSemAlteracao f;
    f.DataAltPreVenda = TextoDataEdit(ui->mseDataAltPreVenda);
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    // currentIndex is -1 when nothing is selected, and qMax turns that into 0, the first type. The
    // combo's entries must follow the order of TTipoSemGiro.
    f.Tipo = TTipoSemGiro(qMax(0, ui->cbbTipo->currentIndex()));
    f.Ordem = ItemMarcado(ui->rdgOrdem);
    f.DesFabr = ui->dbleDesFabr->text();
    f.DescDescPro = ui->dbleDescDescPro->text();
    f.TextoTipo = ui->cbbTipo->currentText();
    // Finds the caption of the chosen order by name: 2 looks for "rdgOrdem_2". Without such a
    // button TextoOrdem keeps its default.
    if (auto* r = findChild<QRadioButton*>(QStringLiteral("rdgOrdem_%1").arg(f.Ordem))) f.TextoOrdem = r->text();
    return f;
}

bool TfrmRelProdSemAlt::ValidaCampos() {
    if (!CodigoValido(ui->mseCodFabr, ui->dbleDesFabr, QStringLiteral("Fabricante inválido!"))) return false;
    if (!CodigoValido(ui->mseCodDescPro, ui->dbleDescDescPro, QStringLiteral("Descrição do produto inválida!"))) return false;
    if (TextoDataEdit(ui->mseDataAltPreVenda).isEmpty())
        return RecusaFiltro(QStringLiteral("Informe a data!"), QStringLiteral("mseDataAltPreVenda"));
    return true;
}

void TfrmRelProdSemAlt::ImprimeRelatorio() { ImprimeSemAlteracao(Filtro()); }
