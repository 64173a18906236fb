/*
 * Gathers the filters, header style, optional columns and sort order of the stock inventory, and
 * uses the same TFiltroInventario for printing and for the Excel export. The user builds the sort
 * order by moving keys to lsbDestino, from top to bottom. The column check boxes switch each other
 * off where they cannot go together, and the company fields open only for the header that prints
 * them. Both outputs depend on ValidaCampos; the export calls it itself.
 */
#include "reports/stock/windows/untRelInventario.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "foundation/windows/untRelatorio.h"
#include "partners/ConsultaCadastro.h"
#include "partners/InscricaoEstadual.h"
#include "ui_untRelInventario.h"

#include <QFileDialog>
#include <QKeyEvent>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelInventario* frmRelInventario = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("mamInventario"), [] { AbreFormulario(frmRelInventario); });
}

TfrmRelInventario::TfrmRelInventario(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelInventario) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelInventario"));
    for (QLineEdit* c : {ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodGrupo, ui->mseCodSubGru}) SoDigitos(c);
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("DescProd"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("GrupoProd"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    // The subgroup lookup reads the same table as the group lookup; its code edit and caption
    // differ.
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("GrupoProd"), {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    PareiaCodigo(ui->mseCodFabr, ui->dbleDesFabr, ui->mseCodDescPro);
    PareiaCodigo(ui->mseCodDescPro, ui->dbleDescDescPro, ui->mseCodGrupo);
    PareiaCodigo(ui->mseCodGrupo, ui->dbleDescGru, ui->mseCodSubGru);
    PareiaCodigo(ui->mseCodSubGru, ui->dbleDescSubGru);
    // Starts on cost, so PrecoVenda is false until the user picks the sale price.
    ui->rbCusto->setChecked(true);
    ui->lsbOrigem->addItems(ChavesOrdemInventario());
    for (QListWidget* l : {ui->lsbOrigem, ui->lsbDestino}) l->installEventFilter(this);
    // The CNPJ edit shares the lists' filter, which watches it for the loss of focus.
    ui->mseCNPJ->installEventFilter(this);
    connect(ui->lsbOrigem, &QListWidget::itemDoubleClicked, this, [this] { Move(ui->lsbOrigem, ui->lsbDestino, true); });
    connect(ui->lsbDestino, &QListWidget::itemDoubleClicked, this, [this] { Move(ui->lsbDestino, ui->lsbOrigem, false); });
    // clicked answers the user and not setChecked, which is why showEvent calls TrocaCabecalho
    // itself after choosing the button.
    for (QRadioButton* r : {ui->rbSemCabecalho, ui->rbComCabecalho, ui->rbDadosEmpresa})
        connect(r, &QRadioButton::clicked, this, [this] { TrocaCabecalho(); });
    // The manufacturer and the sale price exclude every other column; the fiscal code and the
    // internal reference may go together.
    connect(ui->chbDesFabr, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing a box fires its own toggled with false, which these handlers ignore, so they do
        // not set each other off in a loop. With the fiscal code and the internal reference
        // ticked, ticking the manufacturer clears both; ticking the reference again clears the
        // manufacturer alone.
        if (on) for (QCheckBox* c : {ui->chbMostrarPreVenda, ui->chbCodFiscal, ui->chbCST}) c->setChecked(false);
    });
    connect(ui->chbMostrarPreVenda, &QCheckBox::toggled, this, [this](bool on) {
        if (on) for (QCheckBox* c : {ui->chbDesFabr, ui->chbCodFiscal, ui->chbCST}) c->setChecked(false);
    });
    for (QCheckBox* x : {ui->chbCodFiscal, ui->chbCST})
        connect(x, &QCheckBox::toggled, this, [this](bool on) {
            if (on) for (QCheckBox* c : {ui->chbMostrarPreVenda, ui->chbDesFabr}) c->setChecked(false);
        });
    connect(ui->bitExportar, &QPushButton::clicked, this, [this] { Exportar(); });
    ui->pgbExportar->setVisible(false);
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelInventario::~TfrmRelInventario() {
    // The global is reset only by the window it points to.
    if (frmRelInventario == this) frmRelInventario = nullptr;
    delete ui;
}

void TfrmRelInventario::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // Each show goes back to the plain header, and the call below then empties and disables the
    // company fields.
    ui->rbSemCabecalho->setChecked(true);
    TrocaCabecalho();
}

// Enables the company fields for the company header and empties them on each call, so data typed
// for one choice does not reach Filtro under another. Clicking the button already chosen empties
// them too.
void TfrmRelInventario::TrocaCabecalho() {
    const bool dados = ui->rbDadosEmpresa->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblEmpresa, ui->mseEmpresa, ui->lblInscrEstadual, ui->mseInscrEstadual,
                                                      ui->lblCNPJ, ui->mseCNPJ})
        w->setEnabled(dados);
    for (QLineEdit* e : {ui->mseEmpresa, ui->mseInscrEstadual, ui->mseCNPJ}) e->clear();
    // Done after the fields are enabled, since a disabled edit cannot take the focus.
    if (dados) ui->mseEmpresa->setFocus();
}

// Moves the selected key to the end of the other list. Position matters in the target: the last
// key moved is the last sort criterion.
void TfrmRelInventario::Move(QListWidget* de, QListWidget* para, bool recusaRepetido) {
    QListWidgetItem* i = de->currentItem();
    if (!i || !i->isSelected()) return;
    // The test comes before the key is taken, so a repeated one stays where it was.
    if (recusaRepetido && !para->findItems(i->text(), Qt::MatchExactly).isEmpty()) {
        MostraInformacao(QStringLiteral("Item já inserido"));
        return;
    }
    para->addItem(de->takeItem(de->row(i))->text());
}

bool TfrmRelInventario::eventFilter(QObject* o, QEvent* e) {
    // Acts when the focus leaves a filled CNPJ that does not check. An empty or punctuation-only
    // one passes, and so does a disabled edit, so the user is not held there after choosing
    // another header.
    if (o == ui->mseCNPJ && e->type() == QEvent::FocusOut && ui->mseCNPJ->isEnabled() &&
        !RemoveFormatacao(ui->mseCNPJ->text()).isEmpty() && !ValidaCNPJ(RemoveFormatacao(ui->mseCNPJ->text()), true)) {
        // Queued because the focus is still changing hands during this event; the call runs from
        // the event loop afterwards, and brings the focus back once the move is over.
        QMetaObject::invokeMethod(ui->mseCNPJ, [this] { ui->mseCNPJ->setFocus(); }, Qt::QueuedConnection);
        // False lets the edit finish handling its own loss of focus.
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == ui->lsbOrigem) Move(ui->lsbOrigem, ui->lsbDestino, true);
            else if (o == ui->lsbDestino) Move(ui->lsbDestino, ui->lsbOrigem, false);
            else return TfrmRelatorio::eventFilter(o, e);
            return true;
        }
        // False leaves the arrows to the list, which moves its current row, and bypasses the base
        // class filter.
        if ((o == ui->lsbOrigem || o == ui->lsbDestino) && (k == Qt::Key_Up || k == Qt::Key_Down)) return false;
    }
    return TfrmRelatorio::eventFilter(o, e);
}

TFiltroInventario TfrmRelInventario::Filtro() const {
    TFiltroInventario f;
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGrupo = ui->mseCodGrupo->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    // The manufacturer's name is passed on only with a code, so text left in the lookup does not
    // name a filter that was not applied.
    f.DesFabr = ui->mseCodFabr->text().trimmed().isEmpty() ? QString() : ui->dbleDesFabr->text();
    f.PrecoVenda = ui->rbVenda->isChecked();
    // Tested in this order, with the plain header as the result when neither of the first two
    // buttons is checked.
    f.Cabecalho = ui->rbDadosEmpresa->isChecked()   ? TCabecalhoInventario::DadosEmpresa
                  : ui->rbComCabecalho->isChecked() ? TCabecalhoInventario::Com
                                                    : TCabecalhoInventario::Sem;
    f.Empresa = ui->mseEmpresa->text();
    f.InscrEstadual = ui->mseInscrEstadual->text();
    f.CNPJ = ui->mseCNPJ->text();
    f.UF = UfEmpresa();
    f.Inativos = ui->chbInativo->isChecked();
    f.EstoqueZero = ui->chbEstoqueZero->isChecked();
    f.PaginaInicial = ui->edtPagInicial->value();
    // The rows are read from the top, so the first key listed is the first sort key.
    for (int i = 0; i < ui->lsbDestino->count(); ++i) f.Ordem << ui->lsbDestino->item(i)->text();
    f.MostraFabricante = ui->chbDesFabr->isChecked();
    f.MostraPreVenda = ui->chbMostrarPreVenda->isChecked();
    f.MostraCodFiscal = ui->chbCodFiscal->isChecked();
    f.MostraRefInterna = ui->chbCST->isChecked();
    return f;
}

bool TfrmRelInventario::ValidaCampos() {
    if (!CodigoValido(ui->mseCodFabr, ui->dbleDesFabr, QStringLiteral("Fabricante inválido!"))) return false;
    if (!CodigoValido(ui->mseCodDescPro, ui->dbleDescDescPro, QStringLiteral("Descrição de produto inválida!"))) return false;
    if (!CodigoValido(ui->mseCodGrupo, ui->dbleDescGru, QStringLiteral("Grupo de produtos inválido!"))) return false;
    if (!CodigoValido(ui->mseCodSubGru, ui->dbleDescSubGru, QStringLiteral("Subgrupo de produtos inválido!"))) return false;
    // The registration is checked for the shop's own state, the one its header is printed for.
    const QString ie = ui->mseInscrEstadual->text().trimmed();
    // Checked only for the company header, the one that uses it; an empty registration passes.
    // Punctuation is removed for the check, while Filtro passes the text as typed.
    if (ui->rbDadosEmpresa->isChecked() && !ie.isEmpty() &&
        !ValidaIE(RemoveFormatacao(ie), UfEmpresa()))
        return RecusaFiltro(QStringLiteral("Inscrição Estadual inválida!"), QStringLiteral("mseInscrEstadual"));
    return true;
}

void TfrmRelInventario::ImprimeRelatorio() { ImprimeInventario(Filtro()); }

// Exports the inventory with the filters on screen. The checks come first, so a refused filter
// does not open the file dialog.
void TfrmRelInventario::Exportar() {
    if (!ValidaCampos()) return;
    QFileDialog dlg(this, QStringLiteral("Exportar Excel"));
    dlg.setObjectName(QStringLiteral("dlgExportar"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilters({QStringLiteral("Excel (*.xlsx)")});
    // Completes a name typed without an extension: Estoque becomes Estoque.xlsx.
    dlg.setDefaultSuffix(QStringLiteral("xlsx"));
    dlg.selectFile(QStringLiteral("Inventario.xlsx"));
    // Leaves before the progress bar appears, so a cancelled dialog changes nothing in the window.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    const QString arquivo = dlg.selectedFiles().first();
    // Put back to the start because the bar keeps the value of the previous export.
    ui->pgbExportar->setValue(0);
    ui->pgbExportar->setVisible(true);
    try {
        // The filter is read once, before the work starts; the callback then brings the count done
        // and the total to the bar.
        ExportaInventario(arquivo, Filtro(), [this](int feitas, int total) {
            ui->pgbExportar->setMaximum(total);
            ui->pgbExportar->setValue(feitas);
        });
    } catch (const EOrvalis& x) {
        // The early return skips the line that hides the bar after a success, so it is hidden here
        // as well, before the message is shown.
        ui->pgbExportar->setVisible(false);
        MostraErro(x.Mensagem());
        return;
    }
    ui->pgbExportar->setVisible(false);
    // The leading :: picks the global TfrmRelatorio; inside this class the bare name means the
    // base class in orv::relatorios. The handler may be unset, so it is tested before it is called
    // with the file's path.
    if (::TfrmRelatorio::AbreArquivoExportado()) ::TfrmRelatorio::AbreArquivoExportado()(arquivo);
}
