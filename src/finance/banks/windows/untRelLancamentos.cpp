/*
 * Implements two print windows on the common report base, one for accounting entries and one for a
 * unit's chart of accounts. Each pairs code fields with name searches through shared helpers, and
 * in the entries window every level depends on the levels above it. ValidaCampos must have
 * accepted the fields before ImprimeRelatorio runs, because the latter takes the unit code without
 * testing it. Both reports go to a preview; the print job is closed on success and aborted on an
 * EOrvalis failure, which is then shown.
 */
#include "finance/banks/windows/untRelLancamentos.h"

#include "finance/banks/LivrosAntigos.h"
#include "finance/banks/windows/BuscasPlanoAntigo.h"
#include "foundation/Configuracao.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "platform/ImpressoraTexto.h"
#include "ui_untRelLancamentos.h"
#include "ui_untRelPlanoContas.h"

#include <QComboBox>

using namespace orv;
using namespace orv::bancos;

TfrmRelLancamentos* frmRelLancamentos = nullptr;
TfrmRelPlanoContas* frmRelPlanoContas = nullptr;

namespace {

// One lambda registers both windows during static initialisation; the returned true only serves to
// give the constant a value.
const bool registrado = [] {
    RegistraJanela(QStringLiteral("mamRelLancContabeis"), [] { AbreFormulario(frmRelLancamentos); });
    RegistraJanela(QStringLiteral("mamPlanoContas"), [] { AbreFormulario(frmRelPlanoContas); });
    return true;
}();

// Warns, puts the cursor in the field and returns false, so that each check fits in one return
// statement. Selecting the text is meant for a wrong value, which the next key typed then
// replaces.
bool Recusa(const QString& msg, QLineEdit* campo, bool seleciona = false) {
    MostraAviso(msg);
    campo->setFocus();
    if (seleciona) campo->selectAll();
    return false;
}

// Text that does not fit the format gives an invalid QDate and no error, so callers have to test
// isValid.
QDate DataDe(const QLineEdit* e) { return QDate::fromString(e->text(), kFormatoData); }

// Tells a blank date from a wrong one. After parsing both would be invalid dates, yet a blank end
// date is allowed.
bool Vazia(const QLineEdit* e) { return TextoDataEdit(e).isEmpty(); }

// The unit's name by its code; empty when not found.
bool UnidadeExiste(QLineEdit* codigo) {
    // True only when the field yields a code and the lookup finds an item for it. The order
    // matters: an absent code stops here and is never dereferenced.
    const auto c = CodigoEdit(codigo);
    return c && LeItemPC(TNivelPC::Unidade, {*c});
}

}  // namespace

TfrmRelLancamentos::TfrmRelLancamentos(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelLancamentos) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelLancamentos"));
    ConfiguraBuscaPC(ui->dbleUC, TNivelPC::Unidade, ui->edtCodUC, QStringLiteral("Unidades de custo"), {});
    // From here on each search names the code fields it needs filled, with the message for each:
    // the group needs the unit, the subgroup also the group, and the account all three.
    ConfiguraBuscaPC(ui->dbleGrupo, TNivelPC::Grupo, ui->edtCodGru, QStringLiteral("Plano de contas - Grupos"),
                     {{ui->edtCodUC, QStringLiteral("Informe a unidade de custo!")}});
    ConfiguraBuscaPC(ui->dbleSubGrupo, TNivelPC::SubGrupo, ui->edtCodSubGru, QStringLiteral("Subgrupos"),
                     {{ui->edtCodUC, QStringLiteral("Informe a unidade de custo!")}, {ui->edtCodGru, QStringLiteral("Informe o grupo!")}});
    ConfiguraBuscaPC(ui->dbleConta, TNivelPC::Conta, ui->edtCodConta, QStringLiteral("Plano de contas - Contas"),
                     {{ui->edtCodUC, QStringLiteral("Informe a unidade de custo!")},
                      {ui->edtCodGru, QStringLiteral("Informe o grupo!")},
                      {ui->edtCodSubGru, QStringLiteral("Informe o sub-grupo!")}});
    for (QLineEdit* c : {ui->edtCodUC, ui->edtCodGru, ui->edtCodSubGru, ui->edtCodConta}) SoDigitos(c);
    PareiaCodigo(ui->edtCodUC, ui->dbleUC, ui->mskDataIni);
    PareiaCodigo(ui->edtCodGru, ui->dbleGrupo, ui->edtCodSubGru);
    PareiaCodigo(ui->edtCodSubGru, ui->dbleSubGrupo, ui->edtCodConta);
    PareiaCodigo(ui->edtCodConta, ui->dbleConta, ui->cbxListar);
    DataEdit(ui->mskDataIni);
    DataEdit(ui->mskDataFim);
    Inicializa(ui->btnImprimir, ui->btnSair);
}

TfrmRelLancamentos::~TfrmRelLancamentos() {
    // The global is reset only if it points to this window, so it is not left dangling and another
    // instance's pointer is not lost.
    if (frmRelLancamentos == this) frmRelLancamentos = nullptr;
    delete ui;
}

// Each showing returns to the first choice, the one that lists the entries.
void TfrmRelLancamentos::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    ui->cbxListar->setCurrentIndex(0);
}

// Stops at the first field that fails. The unit and the start date are required, while the end
// date may stay blank but must be valid if filled in. Group, subgroup and account are not checked
// here.
bool TfrmRelLancamentos::ValidaCampos() {
    if (ui->edtCodUC->text().trimmed().isEmpty()) return Recusa(QStringLiteral("Unidade de custo deve ser informada!"), ui->edtCodUC);
    if (!UnidadeExiste(ui->edtCodUC)) return Recusa(QStringLiteral("Unidade de custo inválida!"), ui->edtCodUC, true);
    if (Vazia(ui->mskDataIni)) return Recusa(QStringLiteral("Data inicial deve ser informada!"), ui->mskDataIni);
    if (!DataDe(ui->mskDataIni).isValid()) return Recusa(QStringLiteral("Data inicial inválida!"), ui->mskDataIni, true);
    if (!Vazia(ui->mskDataFim) && !DataDe(ui->mskDataFim).isValid())
        return Recusa(QStringLiteral("Data final inválida!"), ui->mskDataFim, true);
    return true;
}

void TfrmRelLancamentos::ImprimeRelatorio() {
    TFiltroRelLanc f;
    // Relies on ValidaCampos having found this unit; an empty field would leave nothing to
    // dereference.
    f.CodUC = *CodigoEdit(ui->edtCodUC);
    f.DataIni = DataDe(ui->mskDataIni);
    // A blank end date goes into the filter as a null QDate.
    f.DataFim = Vazia(ui->mskDataFim) ? QDate() : DataDe(ui->mskDataFim);
    // These three stay optional: a field without a code narrows nothing at its level.
    f.CodGru = CodigoEdit(ui->edtCodGru);
    f.CodSubGru = CodigoEdit(ui->edtCodSubGru);
    f.CodConta = CodigoEdit(ui->edtCodConta);
    f.ListarLancamentos = ui->cbxListar->currentIndex() == 0;
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        // A false result means there was nothing to list. The job is aborted before the message,
        // so no preview is opened for an empty report.
        if (!ImprimeRelLancamentos(rdp, f, cdsConfig().Texto(QStringLiteral("EMPRESA")).trimmed())) {
            rdp.Aborta();
            MostraInformacao(QStringLiteral("Não existem lançamentos no período!"));
            return;
        }
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        rdp.Aborta();
        MostraErro(x.Mensagem());
    }
}

TfrmRelPlanoContas::TfrmRelPlanoContas(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelPlanoContas) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelPlanoContas"));
    ConfiguraBuscaPC(ui->dbleUC, TNivelPC::Unidade, ui->edtCodUC, QStringLiteral("Unidade de custo"), {});
    SoDigitos(ui->edtCodUC);
    PareiaCodigo(ui->edtCodUC, ui->dbleUC, ui->btnImprimir);
    Inicializa(ui->btnImprimir, ui->btnSair);
}

TfrmRelPlanoContas::~TfrmRelPlanoContas() {
    if (frmRelPlanoContas == this) frmRelPlanoContas = nullptr;
    delete ui;
}

bool TfrmRelPlanoContas::ValidaCampos() {
    // Printing needs a unit: without one there is no chart to print.
    if (ui->edtCodUC->text().trimmed().isEmpty()) return Recusa(QStringLiteral("Informe a unidade de custo!"), ui->edtCodUC);
    if (!UnidadeExiste(ui->edtCodUC)) return Recusa(QStringLiteral("Código de unidade de custo inválido!"), ui->edtCodUC, true);
    return true;
}

void TfrmRelPlanoContas::ImprimeRelatorio() {
    const int uc = *CodigoEdit(ui->edtCodUC);
    // Read again for the description printed with the chart. If the item is not found, the name
    // shown in the search field is used instead.
    const auto item = LeItemPC(TNivelPC::Unidade, {uc});
    TImpressoraTexto rdp;
    rdp.Config.Preview = true;
    try {
        ImprimePlanoContasPC(rdp, uc, item ? item->Descricao : ui->dbleUC->text());
        rdp.Fecha();
    } catch (const EOrvalis& x) {
        rdp.Aborta();
        MostraErro(QStringLiteral("Erro ao gerar relatório!\r\n") + x.Mensagem());
    }
}
