/*
 * Gathers the price list's filters and adjustment index and passes them to the printing routine.
 * The constructor ties each code box to a description lookup, sets the starting values and gives
 * the two buttons to the base's Inicializa. ValidaCampos stops at the first field that fails, and
 * ImprimeRelatorio reads the widgets afresh through Filtro, so no filter state is kept between
 * prints.
 */
#include "reports/windows/untRelListaPrecos.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelListaPrecos.h"

using namespace orv;
using namespace orv::relatorios;

TfrmRelListaPrecos* frmRelListaPrecos = nullptr;

namespace {
// Initialising this constant is what performs the registration; its value is not read here.
const bool registrado = RegistraJanela(QStringLiteral("mamListaPreco"), [] { AbreFormulario(frmRelListaPrecos); });
}

TfrmRelListaPrecos::TfrmRelListaPrecos(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelListaPrecos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelListaPrecos"));
    for (QLineEdit* e : {ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodGrupo, ui->mseCodSubGru}) SoDigitos(e);
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Fabricante")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrições de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    // Subgroups come from the same GRUPOPROD table as groups, so this lookup differs only in its
    // edit name and column title.
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    // Each call names the next pair's code box as its third argument, ending at mseCurva, so a
    // pair inserted in the middle means relinking the one before it.
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->mseCodGrupo);
    PareiaCodigo(ui->mseCodGrupo, ui->dbleDescGru, ui->mseCodSubGru);
    PareiaCodigo(ui->mseCodSubGru, ui->dbleDescSubGru, ui->mseCurva);
    DataEdit(ui->mseGiro);
    // Two characters, as the stored classes and the other stock windows allow.
    ui->mseCurva->setMaxLength(2);
    ui->mseIndiceReajuste->setText(QStringLiteral("1,00"));
    ConectaFiltroNumero(ui->mseIndiceReajuste, QStringLiteral("#0.00"), false);
    // The starting layout is set before the signal is connected, so the handler does not run for
    // it and the price combo has to be hidden explicitly.
    ui->cbbTipoRel->setCurrentIndex(0);
    ui->cbbPrecos->setVisible(false);
    // The price choice goes back to its first item each time the description layout is selected.
    // Under the other layouts the combo is only hidden: it keeps its index, and Filtro still reads
    // it.
    connect(ui->cbbTipoRel, &QComboBox::currentIndexChanged, this, [this](int i) {
        const bool descricao = i == int(TLayoutListaPrecos::SinteticoDescricao);
        ui->cbbPrecos->setVisible(descricao);
        if (descricao) ui->cbbPrecos->setCurrentIndex(0);
    });
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelListaPrecos::~TfrmRelListaPrecos() {
    if (frmRelListaPrecos == this) frmRelListaPrecos = nullptr;
    delete ui;
}

TFiltroListaPrecos TfrmRelListaPrecos::Filtro() const {
    TFiltroListaPrecos f;
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGrupo = ui->mseCodGrupo->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    f.Curva = ui->mseCurva->text().trimmed().toUpper();
    f.SemGiroDesde = TextoDataEdit(ui->mseGiro);
    f.Inativos = ui->chbInativo->isChecked();
    f.RIIni = ui->mseRIIni->text();
    f.RIFin = ui->mseRIFin->text();
    f.CodProFabrIni = ui->mseCodProFabrIni->text();
    f.CodProFabrFin = ui->mseCodProFabrFin->text();
    // A combo with nothing selected reports -1, which qMax turns into the first enum value. The
    // item order in the form has to follow the enum's order, because the index is cast directly.
    f.Layout = TLayoutListaPrecos(qMax(0, ui->cbbTipoRel->currentIndex()));
    f.Precos = TPrecosLista(qMax(0, ui->cbbPrecos->currentIndex()));
    f.Indice = ui->mseIndiceReajuste->text();
    f.Ordem = TOrdemListaPrecos(ItemMarcado(ui->rdgOrdem));
    return f;
}

bool TfrmRelListaPrecos::ValidaCampos() {
    if (!CodigoValido(ui->mseCodFabr, ui->dbleDesFabr, QStringLiteral("Fabricante inválido!"))) return false;
    if (!CodigoValido(ui->mseCodDescPro, ui->dbleDescDescPro, QStringLiteral("Descrição de produtos inválida!"))) return false;
    if (!CodigoValido(ui->mseCodGrupo, ui->dbleDescGru, QStringLiteral("Grupo inválido!"))) return false;
    if (!CodigoValido(ui->mseCodSubGru, ui->dbleDescSubGru, QStringLiteral("SubGrupo inválido!"))) return false;
    const QString indice = ui->mseIndiceReajuste->text().trimmed();
    // Shows the message, returns focus to the index box and yields false, so each caller can
    // return its result directly. A blank index gets a warning, a bad one an error.
    auto recusa = [this](const QString& m, bool aviso) {
        if (aviso) MostraAviso(m);
        else MostraErro(m);
        ui->mseIndiceReajuste->setFocus();
        return false;
    };
    if (indice.isEmpty()) return recusa(kMsgIndiceVazio, true);
    double x = 0;
    try {
        x = IndiceReajuste(indice);
    } catch (const EConversao& e) {
        return recusa(e.Mensagem(), false);
    }
    // Text that converts properly but to exactly 0 is refused separately, as no exception marks
    // it.
    if (x == 0) return recusa(kMsgIndiceZero, false);
    return true;
}

void TfrmRelListaPrecos::ImprimeRelatorio() { ImprimeListaPrecos(Filtro()); }
