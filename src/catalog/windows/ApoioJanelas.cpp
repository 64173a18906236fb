/*
 * Gives the catalogue windows their common field behaviour: keyboard movement between fields,
 * choosing one row of a lookup, normalising typed numbers and filling simple grids. The navigation
 * filters catch key presses and ask ProximoCampo where the focus goes. Lookups by SQL go through
 * EscolheLinhaSQL, which runs its own list over a live query unless the chooser held by
 * EscolheLinha has been replaced, in which case it reads all rows and calls the replacement. That
 * chooser is a single object shared by the whole program.
 */
#include "catalog/windows/ApoioJanelas.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/Configuracao.h"
#include "foundation/FormatacaoLista.h"
#include "foundation/windows/EditValor.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace orv {

// Returning true swallows the key and false lets the widget handle it. A handled key is swallowed
// even when there is no field to move to, so Enter does not reach the window as well.
bool TNavegaTeclas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    const int k = static_cast<QKeyEvent*>(e)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool combo = qobject_cast<QComboBox*>(o) != nullptr;
    // A combo box keeps Up and Down for changing its own item; there only Enter navigates.
    if (!w || (!enter && (combo || (k != Qt::Key_Down && k != Qt::Key_Up)))) return false;
    // Only Enter consults the handler, so the arrows leave a field without triggering its search
    // or load.
    if (enter && AntesDeAvancar && AntesDeAvancar(w)) return true;
    if (QWidget* alvo = ProximoCampo(w, k == Qt::Key_Up)) alvo->setFocus(Qt::TabFocusReason);
    return true;
}

QWidget* ProximoCampo(QWidget* de, bool anterior) {
    if (!de) return nullptr;
    QWidget* alvo = de;
    // The focus chain is a ring, so the walk stops when it is back at the starting widget, which
    // is then reported as no field found.
    do {
        alvo = anterior ? alvo->previousInFocusChain() : alvo->nextInFocusChain();
    } while (alvo && alvo != de && !(alvo->isEnabled() && alvo->isVisible() && (alvo->focusPolicy() & Qt::TabFocus)));
    return alvo && alvo != de ? alvo : nullptr;
}

namespace {
// Handles only Tab combined with Ctrl. Plain Tab and Shift+Tab are left to tabChangesFocus, which
// TabSaiDoCampo turns on alongside this filter.
class TTabSaiDoCampo : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!(k->modifiers() & Qt::ControlModifier) || (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)) return false;
        // Tab with Shift can arrive either as Backtab or as Tab with the modifier, so both forms
        // count as going backwards.
        const bool volta = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        if (QWidget* alvo = ProximoCampo(static_cast<QWidget*>(o), volta)) alvo->setFocus(volta ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
};
}  // namespace

void TabSaiDoCampo(QPlainTextEdit* memo) {
    memo->setTabChangesFocus(true);
    // The memo is the filter's parent and deletes it, so the caller has nothing to keep.
    memo->installEventFilter(new TTabSaiDoCampo(memo));
}

void InstalaNavegacao(QWidget* raiz, TNavegaTeclas* filtro) {
    for (QLineEdit* e : raiz->findChildren<QLineEdit*>()) e->installEventFilter(filtro);
    for (QComboBox* c : raiz->findChildren<QComboBox*>()) c->installEventFilter(filtro);
}

// Works on rows already in memory. With two or more, the first starts out selected, so Ok alone
// accepts it; double-clicking a cell accepts too.
std::optional<QVariantList> EscolheLinhaPadrao(const QString& titulo, const QStringList& colunas,
                                               const QList<QVariantList>& linhas) {
    if (linhas.isEmpty()) return std::nullopt;
    if (linhas.size() == 1) return linhas.first();
    QDialog d;
    d.setWindowTitle(titulo);
    d.resize(500, 300);
    auto* lay = new QVBoxLayout(&d);
    auto* t = new QTableWidget(linhas.size(), colunas.size(), &d);
    t->setObjectName(QStringLiteral("grdEscolha"));
    t->setHorizontalHeaderLabels(colunas);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < linhas.size(); ++i)
        for (int j = 0; j < colunas.size() && j < linhas[i].size(); ++j)
            t->setItem(i, j, new QTableWidgetItem(linhas[i][j].toString()));
    t->selectRow(0);
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(t, &QTableWidget::cellDoubleClicked, &d, &QDialog::accept);
    lay->addWidget(t);
    lay->addWidget(b);
    if (d.exec() != QDialog::Accepted || t->currentRow() < 0) return std::nullopt;
    return linhas[t->currentRow()];
}

namespace {
// Rows shown as the program shows values (decimal comma, dates day first).
class TModeloEscolha : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only the displayed text is formatted. record() reads the edit role, so the chosen row
    // returns the raw database values and not the formatted ones.
    QVariant data(const QModelIndex& i, int papel) const override {
        if (papel == Qt::DisplayRole) return FormataValorLista(QSqlQueryModel::data(i, Qt::EditRole), QString());
        return QSqlQueryModel::data(i, papel);
    }
};

QVariantList Linha(const QSqlRecord& r) {
    QVariantList l;
    for (int i = 0; i < r.count(); ++i) l << r.value(i);
    return l;
}

// target() gives a pointer only when the function object holds a plain function of this exact
// signature. A lambda or other functor therefore counts as a replaced chooser.
bool ChooserPadrao() {
    using TFuncao = std::optional<QVariantList> (*)(const QString&, const QStringList&, const QList<QVariantList>&);
    const TFuncao* f = EscolheLinha().target<TFuncao>();
    return f && *f == &EscolheLinhaPadrao;
}
}  // namespace

std::optional<QVariantList> EscolheLinhaSQL(const QString& titulo, const QStringList& colunas, const QString& sql,
                                            const QVariantList& valores, bool* nenhuma) {
    if (nenhuma) *nenhuma = false;
    // A replaced chooser works on a complete list, so the query is read to its end. It is also
    // called with an empty list, after nenhuma has been set.
    if (!ChooserPadrao()) {
        QSqlQuery q = ExecutaSQL(sql, valores);
        QList<QVariantList> linhas;
        while (q.next()) linhas << Linha(q.record());
        if (nenhuma) *nenhuma = linhas.isEmpty();
        return EscolheLinha()(titulo, colunas, linhas);
    }
    TModeloEscolha modelo;
    QSqlDatabase db = zcnOrvalis();
    // This path prepares its own query instead of using ExecutaSQL, so it opens a configured but
    // closed connection itself.
    if (!db.isOpen() && db.isValid() && !db.databaseName().isEmpty()) db.open();
    // Scrollable (not forward-only): the model fetches the next rows when the view needs them.
    QSqlQuery q(db);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError(), QStringLiteral("Erro ao preparar comando no banco de dados!"));
    for (const QVariant& v : valores) q.addBindValue(v);
    if (!q.exec()) throw ErroBanco(q.lastError(), QStringLiteral("Erro ao executar comando no banco de dados!"));
    // The query is moved into the model, which owns the cursor from here on; q must not be used
    // afterwards.
    modelo.setQuery(std::move(q));
    if (modelo.lastError().isValid()) throw ErroBanco(modelo.lastError());
    if (modelo.rowCount() == 0) {
        if (nenhuma) *nenhuma = true;
        return std::nullopt;
    }
    // The model may have fetched only part of the result, so a count of one is final only when
    // nothing is left to fetch.
    if (modelo.rowCount() == 1 && !modelo.canFetchMore()) return Linha(modelo.record(0));
    for (int i = 0; i < colunas.size(); ++i) modelo.setHeaderData(i, Qt::Horizontal, colunas[i]);
    // exec() runs a nested event loop in which the calling window could be destroyed; the QPointer
    // then reads null and the activation below is skipped.
    QPointer<QWidget> ativa = QApplication::activeWindow();
    QDialog d(ativa);
    d.setObjectName(QStringLiteral("frmEscolheLinha"));
    d.setWindowTitle(titulo);
    d.resize(560, 320);
    auto* lay = new QVBoxLayout(&d);
    auto* t = new QTableView(&d);
    t->setObjectName(QStringLiteral("grdEscolha"));
    t->setModel(&modelo);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    t->resizeColumnsToContents();
    t->selectRow(0);
    auto* b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    b->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    b->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Ok"));
    QObject::connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(b, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(t, &QTableView::activated, &d, &QDialog::accept);
    lay->addWidget(t);
    lay->addWidget(b);
    t->setFocus();
    const bool aceita = d.exec() == QDialog::Accepted && t->currentIndex().isValid();
    // The row is copied out of the model as plain values, so the result outlives the model and its
    // query.
    const std::optional<QVariantList> escolhida =
        aceita ? std::optional<QVariantList>(Linha(modelo.record(t->currentIndex().row()))) : std::nullopt;
    d.hide();
    // The window the lookup was typed in takes the keyboard back.
    if (ativa) ativa->activateWindow();
    return escolhida;
}

// The static is built on the first call and returned by reference, so assigning to the result
// replaces the chooser for every later lookup.
TEscolheLinha& EscolheLinha() {
    static TEscolheLinha f = EscolheLinhaPadrao;
    return f;
}

// Meant for when a field is left or confirmed. An empty field with vazioZero false stays empty and
// counts as valid, so optional numbers are not turned into zero.
bool NormalizaValor(QLineEdit* e, bool vazioZero, const QString& mascara) {
    // A money field keeps its thousands ("1.234,56"): its own rules read and write it back.
    if (EhEditValor(e)) {
        if (!ConfirmaEditValor(e)) return false;
        if (vazioZero && e->text().trimmed().isEmpty()) DefineValorEdit(e, 0);
        return true;
    }
    QString t = e->text().trimmed();
    // The comma is the decimal mark here: "12.5" is read as "12,5" and the default mask writes
    // "12,50".
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (t.isEmpty()) {
        if (vazioZero) e->setText(QStringLiteral("0,00"));
        return true;
    }
    double v;
    if (!TentaLerValor(t, v)) {
        e->clear();
        MostraErro(QStringLiteral("Valor inválido!"));
        return false;
    }
    e->setText(FormataFloat(mascara, v));
    return true;
}

void TrocaPontoPorVirgula(QLineEdit* e) {
    // textEdited fires only for the user's own changes, so the setText below does not call this
    // handler again. One character replaces another, so the saved cursor position still fits.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (!t.contains(QLatin1Char('.'))) return;
        const int pos = e->cursorPosition();
        QString n = t;
        e->setText(n.replace(QLatin1Char('.'), QLatin1Char(',')));
        e->setCursorPosition(pos);
    });
}

QString ConfigTexto(const QString& coluna) {
    // Missing settings and a failure to read them both end in an empty text, so callers need no
    // error handling but cannot tell the two apart.
    try {
        TConfig& c = cdsConfig();
        if (c.Carregado() && c.Existe(coluna)) return c.Texto(coluna);
    } catch (const EOrvalis&) {
    }
    return QString();
}

// Value j goes to column j + 1, leaving column 0 free; values beyond the last column are dropped.
// Readers of the grid must apply the same shift.
void PreencheGrade(QTableWidget* grade, const QList<QStringList>& linhas) {
    grade->clearContents();
    grade->setRowCount(qMax(1, static_cast<int>(linhas.size())));
    for (int i = 0; i < linhas.size(); ++i)
        for (int j = 0; j < linhas[i].size() && j + 1 < grade->columnCount(); ++j)
            grade->setItem(i, j + 1, new QTableWidgetItem(linhas[i][j]));
    if (!linhas.isEmpty()) grade->setCurrentCell(0, 1);
}

// Accepts the -1 that currentRow() gives when nothing is selected, and a cell that never received
// an item; both read as empty.
QString TextoCelula(QTableWidget* grade, int linha, int coluna) {
    if (linha < 0) return QString();
    const QTableWidgetItem* i = grade->item(linha, coluna);
    return i ? i->text().trimmed() : QString();
}

}  // namespace orv
