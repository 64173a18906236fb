/*
 * Adds an editable list of items to the registry window, so one header record and its item rows
 * are typed, checked and saved together. The header runs in the inherited dataset and the rows in
 * a second one, cdsDetalhe, shown in a grid and edited one at a time on a second page. A row goes
 * from Append or Edit, through the bound fields, to Post in the buffer; the database write waits
 * for the window's confirm. Enabling follows the state of cdsDetalhe and the status text set by
 * the base, so the controls are adjusted after those have changed.
 */
#include "foundation/windows/untCadastroItens.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraDigitada.h"
#include "foundation/ListaSQL.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RotinasFormulario.h"
#include "ui_untCadastroItens.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char* kCampo = "Campo";

QString CampoDe(const QWidget* w) { return w->property(kCampo).toString(); }

// Checks the control types in turn and gives empty text for others, such as a label. A check box
// yields "S" or "N", so it counts as filled even when unchecked and a required one does not stop a
// confirm.
QString TextoDe(QWidget* w) {
    if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText();
    return {};
}

// A field counts as filled when it holds a letter or a digit (a mask's separators alone do not).
bool Preenchido(const QString& t) {
    // The separators of an untouched date mask, "  /  /    ", give false, while "0,00" gives true
    // because zero is a digit.
    for (const QChar c : t)
        if (c.isLetterOrNumber()) return true;
    return false;
}

// The items grid shows values as the fields do: money with thousands and two decimals, dates as
// day/month/year, numbers to the right.
class TDelegadoItens : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& v, const QLocale& l) const override {
        // Null is handled before the type is looked at, since a null Double would otherwise be
        // drawn as a zero amount.
        if (v.isNull()) return {};
        switch (v.metaType().id()) {
        case QMetaType::Double: return orv::FormataFloat(QStringLiteral("###,###,##0.00"), v.toDouble());
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
        default: return QStyledItemDelegate::displayText(v, l);
        }
    }
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override {
        // The base fills the whole option, alignment included, so the numeric alignment has to be
        // set after it.
        QStyledItemDelegate::initStyleOption(o, i);
        const int tipo = i.data().metaType().id();
        if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong)
            o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

}  // namespace

TfrmCadastroItens::TfrmCadastroItens(QWidget* parent) : TfrmCadastro(parent), uiItens(new Ui::TfrmCadastroItens) {
    cdsDetalhe = new orv::TCadastroDados(this);
    cdsDetalhe->setObjectName(QStringLiteral("cdsDetalhe"));
    auto* painel = new QWidget(this);
    uiItens->setupUi(painel);
    // The items sit below the header's fields, above the status line.
    if (auto* lay = qobject_cast<QVBoxLayout*>(layout())) lay->insertWidget(lay->indexOf(pnlCampos()) + 1, painel, 1);
    // The model goes in first: setModel gives the view a new selection model, and the connection
    // below must be made to that one.
    uiItens->dbgDetalhe->setModel(cdsDetalhe);
    uiItens->dbgDetalhe->setItemDelegate(new TDelegadoItens(uiItens->dbgDetalhe));
    // Keeps the dataset's current row equal to the grid's. Alterar and Excluir of an item act on
    // the dataset's current row, so without this they would not follow the selection.
    connect(uiItens->dbgDetalhe->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { cdsDetalhe->VaiPara(atual.row()); });
    connect(uiItens->btnIncluirItem, &QPushButton::clicked, this, [this] { btnIncluirItemClick(); });
    connect(uiItens->btnAlterarItem, &QPushButton::clicked, this, [this] { btnAlterarItemClick(); });
    connect(uiItens->btnExcluirItem, &QPushButton::clicked, this, [this] { btnExcluirItemClick(); });
    connect(uiItens->btnConfirmarItem, &QPushButton::clicked, this, [this] { btnConfirmarItemClick(); });
    connect(uiItens->btnCancelarItem, &QPushButton::clicked, this, [this] { btnCancelarItemClick(); });
}

// Frees only the struct of pointers; the widgets belong to their Qt parents.
TfrmCadastroItens::~TfrmCadastroItens() { delete uiItens; }

QWidget* TfrmCadastroItens::pnlItens() const { return uiItens->pnlItens; }
QTableView* TfrmCadastroItens::dbgDetalhe() const { return uiItens->dbgDetalhe; }
QStackedWidget* TfrmCadastroItens::pgcItens() const { return uiItens->pgcItens; }
// Searches the whole window by object name, not just the items panel, and gives null when no
// button has that name.
QPushButton* TfrmCadastroItens::BotaoItem(const QString& nome) const { return findChild<QPushButton*>(nome); }

void TfrmCadastroItens::DefineTabelaItens(const QString& tabela) { cdsDetalhe->Define(tabela); }

// The controls are adjusted after loading because Alterar and Excluir of an item depend on the
// number of rows.
void TfrmCadastroItens::AbreItens(const QString& select, const QVariantMap& parametros) {
    cdsDetalhe->Abre(select, parametros);
    AjustaControlesItens();
}

// Labels come along although bound to no column, so that they are enabled and disabled with the
// fields. Code that reads or writes values must therefore skip widgets whose "Campo" is empty.
QList<QWidget*> TfrmCadastroItens::CamposItem() const {
    QList<QWidget*> l;
    for (QWidget* w : uiItens->pnlItens->findChildren<QWidget*>())
        if (!CampoDe(w).isEmpty() || qobject_cast<QLabel*>(w)) l << w;
    return l;
}

bool TfrmCadastroItens::EditandoItem() const { return cdsDetalhe->EmEdicao(); }

// Decides by the words in the status line, not by Modo. IniciaModo writes them, for example "
// Alteração"; changing that wording there would leave the item buttons disabled.
bool TfrmCadastroItens::ModoEdicao() const {
    const QString s = pnlStatus()->text();
    return s.contains(QStringLiteral("Inclusão")) || s.contains(QStringLiteral("Alteração"));
}

void TfrmCadastroItens::MostraGrade() {
    uiItens->pgcItens->setCurrentIndex(0);
    uiItens->dbgDetalhe->setFocus();
}

void TfrmCadastroItens::AjustaControlesItens() {
    const bool inserindo = cdsDetalhe->Estado() == orv::TEstadoDados::Insercao;
    const bool alterando = cdsDetalhe->Estado() == orv::TEstadoDados::Edicao;
    for (QWidget* w : CamposItem()) {
        const int tag = orv::Tag(w);
        // Tag 10 opens a field in both inserting and altering, tag 20 in inserting alone; a field
        // with another tag stays disabled. A key that must not change once the row exists suits
        // tag 20.
        w->setEnabled((inserindo && (tag == 10 || tag == 20)) || (alterando && tag == 10));
    }
    // A new item operation needs a header mode that edits and no item already open. In Exclusão or
    // Pesquisa the rows can be looked at but not changed.
    const bool livre = !inserindo && !alterando && ModoEdicao();
    const bool temItens = cdsDetalhe->Linhas() > 0;
    // A button denied by the rights stays disabled whatever the state asks for.
    auto habilita = [](QPushButton* b, bool sim) { b->setEnabled(sim && orv::Tag(b) != orv::kTagNegado); };
    habilita(uiItens->btnIncluirItem, livre);
    habilita(uiItens->btnAlterarItem, livre && temItens);
    habilita(uiItens->btnExcluirItem, livre && temItens);
    habilita(uiItens->btnConfirmarItem, inserindo || alterando);
    habilita(uiItens->btnCancelarItem, inserindo || alterando);
    if (inserindo || alterando)
        for (QWidget* w : CamposItem())
            if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !qobject_cast<QLabel*>(w)) {
                w->setFocus();
                break;
            }
}

// Fills the item's fields from the current row, or from an empty value when there is none. A money
// edit with a value goes through DefineValorEdit, so its test must come before the plain line
// edit's.
void TfrmCadastroItens::MostraItem() {
    const bool temLinha = cdsDetalhe->LinhaAtual() >= 0;
    for (QWidget* w : CamposItem()) {
        const QString campo = CampoDe(w);
        if (campo.isEmpty()) continue;
        const QVariant v = temLinha ? cdsDetalhe->Valor(campo) : QVariant();
        const QString texto = v.typeId() == QMetaType::Double ? orv::FormataFloat(QStringLiteral("#0.00"), v.toDouble())
                              : v.typeId() == QMetaType::QDate ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                               : v.toString();
        if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(texto == QLatin1String("S"));
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && orv::EhEditValor(e) && !v.isNull()) orv::DefineValorEdit(e, v.toDouble());
        else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(texto);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setPlainText(texto);
        else if (auto* cb = qobject_cast<QComboBox*>(w)) orv::SelecionaCombo(cb, texto);
    }
}

// Copies the fields into the open row, converting each by its column's type, and stops with a
// message and the focus at the first that does not convert. Fields before that one have already
// reached the row, which stays open for correction.
bool TfrmCadastroItens::GravaItem() {
    for (QWidget* w : CamposItem()) {
        const QString campo = CampoDe(w);
        if (campo.isEmpty() || cdsDetalhe->IndiceCampo(campo) < 0) continue;
        const QString texto = TextoDe(w);
        QVariant valor;
        bool ok = true;
        // A blank field skips conversion and leaves valor null, so clearing a field clears its
        // column instead of storing 0 or an empty text.
        if (Preenchido(texto) || qobject_cast<QCheckBox*>(w)) {
            const QMetaType::Type tipo = cdsDetalhe->TipoCampo(campo);
            if (tipo == QMetaType::Int || tipo == QMetaType::Short || tipo == QMetaType::LongLong) {
                // "12" passes and "12x" clears ok, as does 31/02/2024 in the date branch below.
                valor = texto.trimmed().toLongLong(&ok);
            } else if (tipo == QMetaType::Double || tipo == QMetaType::Float) {
                double d = 0;
                ok = orv::LeValorDigitado(texto, d);
                valor = d;
            } else if (orv::TipoDataHora(tipo)) {
                const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
                ok = d.isValid();
                valor = d;
            } else {
                valor = texto;
            }
        }
        if (!ok) {
            w->setFocus();
            orv::MostraAviso(QStringLiteral("Valor inválido para o campo %1!").arg(cdsDetalhe->Rotulo(campo)));
            return false;
        }
        // Writing only differences keeps a row that was merely opened from being marked as
        // changed.
        if (cdsDetalhe->Valor(campo) != valor) cdsDetalhe->DefineValor(campo, valor);
    }
    return true;
}

// The open item is cancelled first, while its row still exists. The base then sets the mode and
// status text, which AjustaControlesItens reads, so that call stays last. The base's menu and
// buttons reach this override through the virtual call.
void TfrmCadastroItens::btnIncluirClick() {
    btnCancelarItemClick();
    TfrmCadastro::btnIncluirClick();
    cdsDetalhe->EmptyDataSet();
    AjustaControlesItens();
}

// Leaves the grid empty until AbreItens loads the record's rows; until then an item can be
// included but not altered or excluded.
void TfrmCadastroItens::btnAlterarClick() {
    btnCancelarItemClick();
    TfrmCadastro::btnAlterarClick();
    cdsDetalhe->EmptyDataSet();
    AjustaControlesItens();
}

// The status text now says Exclusão, so ModoEdicao is false and the item buttons stay off even
// after the rows load.
void TfrmCadastroItens::btnExcluirClick() {
    btnCancelarItemClick();
    TfrmCadastro::btnExcluirClick();
    cdsDetalhe->EmptyDataSet();
    AjustaControlesItens();
}

void TfrmCadastroItens::btnPesquisarClick() {
    btnCancelarItemClick();
    TfrmCadastro::btnPesquisarClick();
    cdsDetalhe->EmptyDataSet();
    AjustaControlesItens();
}

bool TfrmCadastroItens::btnIncluirItemClick() {
    if (ModoEdicao()) {
        // The header must be whole before it can have items.
        for (QWidget* w : pnlCampos()->findChildren<QWidget*>()) {
            const QString campo = CampoDe(w);
            if (campo.isEmpty() || cdsCadastro->IndiceCampo(campo) < 0 || !cdsCadastro->Obrigatorio(campo)) continue;
            if (!Preenchido(TextoDe(w))) {
                w->setFocus();
                orv::MostraErro(QStringLiteral("O campo ") + cdsCadastro->Rotulo(campo) + QStringLiteral(" deve ser informado!"));
                return false;
            }
        }
        // Conversion comes after the required check, and Post closes the header's edit so that the
        // item starts from a posted header. The base's confirm still sees that header through
        // ChangeCount.
        if (!GravaControles()) return false;
        if (cdsCadastro->EmEdicao()) cdsCadastro->Post();
    }
    uiItens->pgcItens->setCurrentIndex(1);
    // Append comes before MostraItem, which shows the new row's values, and before
    // AjustaControlesItens, which opens fields by the Insercao state.
    cdsDetalhe->Append();
    MostraItem();
    AjustaControlesItens();
    return true;
}

void TfrmCadastroItens::btnAlterarItemClick() {
    // The button is disabled without rows, but a direct call can still arrive here with an empty
    // list.
    if (cdsDetalhe->Linhas() == 0) {
        orv::MostraAviso(QStringLiteral("Não existe nenhum registro a ser alterado!"));
        return;
    }
    uiItens->pgcItens->setCurrentIndex(1);
    cdsDetalhe->Edit();
    MostraItem();
    AjustaControlesItens();
}

void TfrmCadastroItens::btnExcluirItemClick() {
    if (cdsDetalhe->Linhas() == 0) {
        orv::MostraAviso(QStringLiteral("Não existe nenhum item a ser excluído!"));
        return;
    }
    if (!orv::Confirma(QStringLiteral("Deseja excluir o registro corrente?!"))) return;
    // Removes the row from the buffer; the database changes when the document is confirmed.
    cdsDetalhe->Delete();
    AjustaControlesItens();
}

bool TfrmCadastroItens::btnConfirmarItemClick() {
    // With no item open there is nothing to refuse, so callers may go on.
    if (!EditandoItem()) return true;
    for (QWidget* w : CamposItem()) {
        const QString campo = CampoDe(w);
        if (campo.isEmpty() || cdsDetalhe->IndiceCampo(campo) < 0 || !cdsDetalhe->Obrigatorio(campo)) continue;
        // A key the program fills (the header's) is not asked for in the item's fields.
        if (!w->isEnabled()) continue;
        if (!Preenchido(TextoDe(w))) {
            orv::MostraAviso(QStringLiteral("O campo ") + cdsDetalhe->Rotulo(campo) + QStringLiteral(" deve ser informado!"));
            w->setFocus();
            return false;
        }
    }
    if (!GravaItem()) return false;
    // Post ends the edit state first; the adjustment then closes the fields and frees the item
    // buttons before the grid takes the focus.
    cdsDetalhe->Post();
    AjustaControlesItens();
    MostraGrade();
    return true;
}

// Can be called with no item open: it then just readjusts the controls and returns to the grid,
// which is why the mode changes call it unconditionally.
void TfrmCadastroItens::btnCancelarItemClick() {
    if (EditandoItem()) cdsDetalhe->Cancel();
    AjustaControlesItens();
    MostraGrade();
}

bool TfrmCadastroItens::btnConfirmarClick() {
    // An item still open is confirmed first; if it is refused, nothing of the document is written.
    if (uiItens->btnConfirmarItem->isEnabled() && !btnConfirmarItemClick()) return false;
    // The items are written here only when the detail's "Tag" property is negative, such as -1.
    // Unset it reads as 0, and this method then leaves the writing of items out.
    const bool aplicaItens = cdsDetalhe->property("Tag").toInt() < 0;
    // The question comes before the transaction: nothing stays locked while the user reads it.
    const bool exclusao = Modo == QLatin1String("E");
    if (exclusao && !orv::Confirma(QStringLiteral("Deseja realmente efetuar a exclusão?"))) return false;
    struct TPergunta {
        bool& f;
        // Clears the flag on every way out, early returns and exceptions included, so that a later
        // deletion asks again.
        ~TPergunta() { f = false; }
    } pergunta{ExclusaoConfirmada};
    ExclusaoConfirmada = exclusao;
    // Header and items in one transaction: the header's apply joins it, the items' too.
    orv::TTransacao t;
    if (!TfrmCadastro::btnConfirmarClick()) return false;
    if (aplicaItens) {
        try {
            cdsDetalhe->AplicaAlteracoes();
        } catch (const orv::EBancoDados& e) {
            orv::MostraErro(orv::MensagemReconciliacao(e, pnlStatus()->text().contains(QStringLiteral("Exclusão"))));
            return false;
        }
    }
    try {
        // The commit itself can be refused, so it has its own catch, and the item buffer is
        // emptied only after it succeeds.
        t.Confirma();
    } catch (const orv::EBancoDados& e) {
        orv::MostraErro(orv::MensagemReconciliacao(e, false));
        return false;
    }
    cdsDetalhe->EmptyDataSet();
    AjustaControlesItens();
    MostraGrade();
    return true;
}

// Cancels the open item before the base resets the header, then drops the rows, since they belong
// to the header being cleared.
void TfrmCadastroItens::btnLimparClick() {
    btnCancelarItemClick();
    TfrmCadastro::btnLimparClick();
    cdsDetalhe->EmptyDataSet();
    AjustaControlesItens();
}

bool TfrmCadastroItens::DadosDigitados() const {
    // Rows posted to the buffer count as typed even when the header is untouched.
    if (TfrmCadastro::DadosDigitados() || cdsDetalhe->ChangeCount() > 0) return true;
    if (!EditandoItem()) return false;
    if (cdsDetalhe->Modificado()) return true;
    // An item being typed and not yet confirmed.
    for (QWidget* w : CamposItem())
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isEnabled() && !e->isReadOnly() && e->isModified() && !e->text().trimmed().isEmpty())
            return true;
    return false;
}

// Broader than DadosDigitados: an item that is open counts as pending even with nothing typed in
// it.
bool TfrmCadastroItens::TemAlteracoesPendentes() const {
    return TfrmCadastro::TemAlteracoesPendentes() || cdsDetalhe->EmEdicao() || cdsDetalhe->ChangeCount() > 0;
}

void TfrmCadastroItens::showEvent(QShowEvent* e) {
    TfrmCadastro::showEvent(e);
    // Runs on the first show, when a derived window's constructor has already created its fields
    // and defined the columns they are matched to.
    if (!m_camposPreparados) {
        m_camposPreparados = true;
        PreparaCamposTipados(uiItens->pnlItens, cdsDetalhe);
        // Before a mode is chosen no field takes what is typed: the window itself has the focus
        // and Ctrl+I/A/E/P choose one.
        if (Modo.isEmpty()) {
            // Comes after the base's showEvent, which may have put the focus in one of these
            // fields. AjustaControlesModo enables them again by tag once a mode is chosen.
            for (QWidget* w : pnlCampos()->findChildren<QWidget*>())
                if (const int tag = orv::Tag(w); tag == 1 || tag == 2 || tag == 3) w->setEnabled(false);
            setFocusPolicy(Qt::StrongFocus);
            setFocus();
        }
    }
    uiItens->pgcItens->setCurrentIndex(0);
    AjustaControlesItens();
}

bool TfrmCadastroItens::AlteracoesNaoGravadas() const {
    return TfrmCadastro::AlteracoesNaoGravadas() || cdsDetalhe->ChangeCount() > 0;
}

// If GravaItem refuses a value the row stays open, and the base still asks because an open item is
// pending. "Sim" then checks the item again and keeps the window while it is refused; "Não"
// cancels it through btnLimparClick.
void TfrmCadastroItens::closeEvent(QCloseEvent* e) {
    // An item being typed joins the document's edits; the base asks once for all of them.
    if (EditandoItem() && GravaItem()) cdsDetalhe->Post();
    TfrmCadastro::closeEvent(e);
}
