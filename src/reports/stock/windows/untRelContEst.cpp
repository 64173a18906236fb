/*
 * Gathers the filters of the stock count report, checks them and hands them to the print call as
 * one TFiltroContEst. The constructor ties code edits to their lookups and fills the left list
 * with the sort keys; moving keys to lsbDestino builds the sort order, read from top to bottom.
 * The type combo box decides whether the period controls show and whether a start date is
 * required. The window is reached through a global pointer, which the destructor resets.
 */
#include "reports/stock/windows/untRelContEst.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untRelContEst.h"

#include <QKeyEvent>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::estoque;

TfrmRelContEst* frmRelContEst = nullptr;

namespace {
// The constant exists for the side effect of its initializer, which registers the window under its
// name. The lambda reads frmRelContEst when it is called, not when it is registered.
const bool registrado = RegistraJanela(QStringLiteral("mamRelContEstoque"), [] { AbreFormulario(frmRelContEst); });
}

TfrmRelContEst::TfrmRelContEst(QWidget* parent) : TfrmRelatorio(parent), ui(new Ui::TfrmRelContEst) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRelContEst"));
    DataEdit(ui->mseDataIni);
    DataEdit(ui->mseDataFin);
    for (QLineEdit* c : {ui->mseCodProIni, ui->mseCodProFin, ui->mseCodFabr, ui->mseCodDescPro, ui->mseCodGrupo, ui->mseCodSubGru}) SoDigitos(c);
    ConfiguraLookup(ui->dbleDesFabr, QStringLiteral("FABRICANTES"), QStringLiteral("DESFABR"), QStringLiteral("CODFABR"),
                    QStringLiteral("mseCodFabr"), QStringLiteral("Fabricantes"), {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescDescPro, QStringLiteral("DESCPROD"), QStringLiteral("DESCDESCPRO"), QStringLiteral("CODDESCPRO"),
                    QStringLiteral("mseCodDescPro"), QStringLiteral("Descrições de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("Descrição")});
    ConfiguraLookup(ui->dbleDescGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodGrupo"), QStringLiteral("Grupos de produtos"), {QStringLiteral("Código"), QStringLiteral("Grupo")});
    // Groups and subgroups come from the same table, GRUPOPROD; the code edit and the column
    // caption tell the two lookups apart.
    ConfiguraLookup(ui->dbleDescSubGru, QStringLiteral("GRUPOPROD"), QStringLiteral("DESCGRU"), QStringLiteral("CODGRU"),
                    QStringLiteral("mseCodSubGru"), QStringLiteral("Grupos de produtos"),
                    {QStringLiteral("Código"), QStringLiteral("SubGrupo")});
    PareiaCodigoInvertido(ui->mseCodFabr, ui->dbleDesFabr);
    PareiaCodigoInvertido(ui->mseCodDescPro, ui->dbleDescDescPro);
    PareiaCodigoInvertido(ui->mseCodGrupo, ui->dbleDescGru);
    PareiaCodigoInvertido(ui->mseCodSubGru, ui->dbleDescSubGru);
    CampoProduto(ui->mseCodProIni, ui->mseCodProFin);
    CampoProduto(ui->mseCodProFin, ui->mseCodFabr);
    ui->lsbOrigem->addItems(ChavesOrdemContagem());
    // One filter serves both lists; eventFilter tells them apart by the object it receives.
    for (QListWidget* l : {ui->lsbOrigem, ui->lsbDestino}) l->installEventFilter(this);
    connect(ui->lsbOrigem, &QListWidget::itemDoubleClicked, this, [this] { Move(ui->lsbOrigem, ui->lsbDestino, true); });
    connect(ui->lsbDestino, &QListWidget::itemDoubleClicked, this, [this] { Move(ui->lsbDestino, ui->lsbOrigem, false); });
    connect(ui->cbbTipo, &QComboBox::currentIndexChanged, this, [this] { TrocaTipo(); });
    // The signal connected above fires on a change of index, so the starting index needs this
    // direct call to hide or show the period.
    TrocaTipo();
    Inicializa(ui->bitImprimir, ui->bitCancelar);
}

TfrmRelContEst::~TfrmRelContEst() {
    // Resets the global only while it still points here, so a second instance would not lose its
    // pointer. Without the reset the global would keep pointing at a destroyed window.
    if (frmRelContEst == this) frmRelContEst = nullptr;
    delete ui;
}

void TfrmRelContEst::showEvent(QShowEvent* e) {
    TfrmRelatorio::showEvent(e);
    // Index 1 is the choice that leaves ZerarEstoque false, since Filtro reads index 0 as yes.
    // Setting it at each show keeps an earlier choice to zero the stock from carrying over.
    ui->cbbZerarEst->setCurrentIndex(1);
}

void TfrmRelContEst::TrocaTipo() {
    // Index 1 means the movement layout here, in Filtro and in ValidaCampos, so reordering the
    // combo entries means changing all three. Hiding does not clear: a date typed earlier still
    // reaches Filtro, with ComMovimentacao false beside it.
    const bool mov = ui->cbbTipo->currentIndex() == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblPeriodo, ui->mseDataIni, ui->lblPeriodoA, ui->mseDataFin, ui->ckbES})
        w->setVisible(mov);
}

void TfrmRelContEst::Move(QListWidget* de, QListWidget* para, bool recusaRepetido) {
    QListWidgetItem* i = de->currentItem();
    // An empty list has no current item, and a list can have a current item that is not selected;
    // neither case moves anything.
    if (!i || !i->isSelected()) return;
    // Checked before anything is taken, so a refused key stays in its source list. The move back
    // to the source list passes false and skips this test.
    if (recusaRepetido && !para->findItems(i->text(), Qt::MatchExactly).isEmpty()) {
        MostraErro(QStringLiteral("Item já inserido"));
        return;
    }
    // addItem appends, so a key moved to lsbDestino becomes the last sort key: moving A and then B
    // sorts by A first.
    para->addItem(de->takeItem(de->row(i))->text());
}

bool TfrmRelContEst::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad; both act like a double
        // click.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (o == ui->lsbOrigem) Move(ui->lsbOrigem, ui->lsbDestino, true);
            else if (o == ui->lsbDestino) Move(ui->lsbDestino, ui->lsbOrigem, false);
            else return TfrmRelatorio::eventFilter(o, e);
            // The key is consumed here, so neither the list nor the base class filter handles it
            // as well.
            return true;
        }
        // The arrows choose within a list rather than leave it.
        if ((o == ui->lsbOrigem || o == ui->lsbDestino) && (k == Qt::Key_Up || k == Qt::Key_Down)) return false;
    }
    return TfrmRelatorio::eventFilter(o, e);
}

TFiltroContEst TfrmRelContEst::Filtro() const {
    TFiltroContEst f;
    f.CodProIni = ui->mseCodProIni->text();
    f.CodProFin = ui->mseCodProFin->text();
    f.CodFabr = ui->mseCodFabr->text();
    f.CodDescPro = ui->mseCodDescPro->text();
    f.CodGrupo = ui->mseCodGrupo->text();
    f.CodSubGru = ui->mseCodSubGru->text();
    f.LocalIni = ui->mseLocalIni->text();
    f.LocalFin = ui->mseLocalFin->text();
    f.Inativos = ui->chbInativo->isChecked();
    // Yes is the first entry of this combo box, so index 0 gives true.
    f.ZerarEstoque = ui->cbbZerarEst->currentIndex() == 0;
    f.ComMovimentacao = ui->cbbTipo->currentIndex() == 1;
    f.ApenasComES = ui->ckbES->isChecked();
    f.DataIni = TextoDataEdit(ui->mseDataIni);
    f.DataFin = TextoDataEdit(ui->mseDataFin);
    // Row order becomes the order of the keys; with nothing chosen, Ordem stays empty.
    for (int i = 0; i < ui->lsbDestino->count(); ++i) f.Ordem << ui->lsbDestino->item(i)->text();
    return f;
}

bool TfrmRelContEst::ValidaCampos() {
    const std::pair<QLineEdit*, const char*> produtos[] = {{ui->mseCodProIni, "Produto inicial inválido!"},
                                                           {ui->mseCodProFin, "Produto final inválido!"}};
    // An empty code passes and leaves that end of the range open to the report. The text goes to
    // the query as an int, and toInt gives 0 when the number does not fit, so such a code is
    // looked up as product 0. The messages are UTF-8 literals, hence fromUtf8 for their accents.
    for (const auto& [edit, msg] : produtos)
        if (!edit->text().trimmed().isEmpty() &&
            ValorSQL(QStringLiteral("Select CodPro from produtos Where CodPro = :pCodPro"), {edit->text().trimmed().toInt()}).isNull())
            return RecusaFiltro(QString::fromUtf8(msg), edit->objectName());
    if (!CodigoValido(ui->mseCodFabr, ui->dbleDesFabr, QStringLiteral("Fabricante inválido!"))) return false;
    if (!CodigoValido(ui->mseCodDescPro, ui->dbleDescDescPro, QStringLiteral("Descrição de produto inválido!"))) return false;
    if (!CodigoValido(ui->mseCodGrupo, ui->dbleDescGru, QStringLiteral("Grupo inválido!"))) return false;
    if (!CodigoValido(ui->mseCodSubGru, ui->dbleDescSubGru, QStringLiteral("Subgrupo inválido!"))) return false;
    // The start date is required in the movement layout alone; the final date may stay empty.
    if (ui->cbbTipo->currentIndex() == 1 && TextoDataEdit(ui->mseDataIni).isEmpty())
        return RecusaFiltro(QStringLiteral("Informe a data inicial da movimentacao!"), QStringLiteral("mseDataIni"));
    return true;
}

void TfrmRelContEst::ImprimeRelatorio() { ImprimeContEst(Filtro()); }
