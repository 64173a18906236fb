/*
 * An edit that finds table rows by the typed text, lists the matches in a window and puts the
 * chosen name in itself and the code in a companion edit. Enter, a double click, leaving the field
 * or a text change can start ExecuteLookUp, which builds a fresh window, runs DoLookUp and decides
 * whether a list is needed. SearchByReturnField goes the other way, from code to name. Both
 * searches load the one shared m_query through Abre, so a new search replaces the rows an open
 * list shows. EscolhaFeita ends a listing and clears those rows last.
 */
#include "foundation/windows/untDbzLookupEdit.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/FormatacaoLista.h"
#include "foundation/ListaSQL.h"
#include "foundation/windows/untDbzLookupEditForm.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

namespace {

// Handed to the callbacks so that one handler can tell the two searches apart.
const QString kDoLookUp = QStringLiteral("DoLookUp");
const QString kSearchByReturnField = QStringLiteral("SearchByReturnField");

// The result of a search, showing numbers and dates through the edit's DisplayFormats.
class TResultadoLookup : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QStringList Formatos;
    // Display texts are built from the raw EditRole value. Numbers and dates use the format at
    // their column's position; a missing or empty format, or another type, falls to the default
    // formatting. Other roles pass through unchanged.
    QVariant data(const QModelIndex& idx, int role) const override {
        if (role == Qt::DisplayRole && idx.column() < Formatos.size() && !Formatos[idx.column()].isEmpty()) {
            const QVariant v = QSqlQueryModel::data(idx, Qt::EditRole);
            const auto t = QMetaType::Type(v.typeId());
            if (orv::TipoNumerico(t) || orv::TipoDataHora(t)) return orv::FormataValorLista(v, Formatos[idx.column()]);
        }
        if (role == Qt::DisplayRole) return orv::FormataValorLista(QSqlQueryModel::data(idx, Qt::EditRole), QString());
        return QSqlQueryModel::data(idx, role);
    }
};

}  // namespace

TDBZLookUpEdit::TDBZLookUpEdit(QWidget* parent) : QLineEdit(parent), m_query(new TResultadoLookup(this)) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        // m_buscaNaMudanca is off while DefineTexto writes, so a chosen name does not start a new
        // search. With a list already visible only the query is run again, because its grid shows
        // m_query.
        if (m_mode != mdSearchOnChange || !m_buscaNaMudanca) return;
        if (frmDbzLookupEditForm && frmDbzLookupEditForm->isVisible())
            DoLookUp(text());
        else
            ExecuteLookUp();
    });
}

TDBZLookUpEdit::~TDBZLookUpEdit() = default;

// An entry matches as the bare name or as the name followed by a space: for NOME, "nome" and "NOME
// as X" match, but "NOMEFANTASIA" and "a.NOME" do not.
bool TDBZLookUpEdit::EmListFields(const QString& campo) const {
    for (const QString& item : m_listFields)
        if (item.compare(campo, Qt::CaseInsensitive) == 0 ||
            item.startsWith(campo + QLatin1Char(' '), Qt::CaseInsensitive))
            return true;
    return false;
}

void TDBZLookUpEdit::AcrescentaEmListFields(const QString& campo) {
    if (!campo.isEmpty() && !EmListFields(campo)) m_listFields << campo;
}

void TDBZLookUpEdit::setTableName(const QString& v) { m_tableName = v; }

void TDBZLookUpEdit::setLookUpField(const QString& v) {
    if (v == m_lookUpField) return;
    m_lookUpField = v;
    AcrescentaEmListFields(v);
    // Replaces the caption on every change of field, so a different caption has to be set after
    // this call.
    m_lookUpWindowCaption = v;
}

void TDBZLookUpEdit::setReturnField(const QString& v) {
    if (v == m_returnField) return;
    m_returnField = v;
    AcrescentaEmListFields(v);
}

void TDBZLookUpEdit::setSortField(const QString& v) {
    if (v == m_sortField) return;
    m_sortField = v;
    AcrescentaEmListFields(v);
}

QString TDBZLookUpEdit::Tabela() const {
    // "dbo.CLIENTES" becomes "CLIENTES"; the prefix is recognised in upper or lower case.
    if (m_tableName.startsWith(QLatin1String("DBO."), Qt::CaseInsensitive)) return m_tableName.mid(4);
    return m_tableName;
}

// Besides storing the connection, it learns from the table whether the return field holds text or
// dates, which decides how SearchByReturnField binds the code. Table and return field must be set
// before this call: with no table or a closed connection the type is not read, and setReturnField
// does not read it again.
void TDBZLookUpEdit::setZConection(QSqlDatabase db) {
    m_db = db;
    if (m_tableName.isEmpty() || !db.isOpen()) return;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select first 1 * from ") + Tabela())) {
        orv::MostraAviso(orv::ErroBanco(q.lastError()).Mensagem());
        return;
    }
    const QSqlRecord r = q.record();
    m_returnFieldIsText = false;
    for (int i = 0; i < r.count(); ++i) {
        const auto t = QMetaType::Type(r.field(i).metaType().id());
        if ((orv::TipoTexto(t) || orv::TipoDataHora(t)) && r.fieldName(i).compare(m_returnField, Qt::CaseInsensitive) == 0)
            m_returnFieldIsText = true;
    }
}

// Searched by object name on each call, so no pointer can go stale; null when no name is given or
// the window has no such widget.
QWidget* TDBZLookUpEdit::EditCompanheiro() const {
    if (m_editName.isEmpty()) return nullptr;
    QWidget* janela = window();
    return janela ? janela->findChild<QWidget*>(m_editName) : nullptr;
}

void TDBZLookUpEdit::DefineTexto(const QString& t) {
    // The earlier value is restored instead of plain true, so a search that was switched off
    // before stays off.
    const bool antes = m_buscaNaMudanca;
    m_buscaNaMudanca = false;
    setText(t);
    m_buscaNaMudanca = antes;
}

void TDBZLookUpEdit::DefineTextoCompanheiro(const QString& t) {
    QWidget* w = EditCompanheiro();
    if (!w) return;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else
        w->setProperty("text", t);
}

TfrmDbzLookupEditForm* TDBZLookUpEdit::ListWindow() const { return frmDbzLookupEditForm; }

// While OnSelect runs for a found row, m_linhaEscolhida is already set and m_query still holds the
// rows. Once m_query is cleared the record has no fields.
QSqlRecord TDBZLookUpEdit::RegistroEscolhido() const { return m_query->record(m_linhaEscolhida); }

QString TDBZLookUpEdit::ValorCampo(int linha, const QString& campo) const {
    if (campo.isEmpty()) return QString();
    const QSqlRecord r = m_query->record(linha);
    // A field given as "a.NOME" or "NOME as X" is found by its bare name.
    QString nome = campo.section(QLatin1Char(' '), 0, 0);
    if (nome.contains(QLatin1Char('.'))) nome = nome.section(QLatin1Char('.'), -1);
    int i = r.indexOf(nome);
    // If the bare name is no column, the whole text is tried; when both fail the result is an
    // empty string, not an error.
    if (i < 0) i = r.indexOf(campo);
    return i < 0 ? QString() : orv::FormataValorLista(r.value(i), QString());
}

// Runs the joined lines and leaves the rows in m_query; database errors are thrown as
// orv::ErroBanco. temParametro must be true only if the SQL contains :StrParam.
void TDBZLookUpEdit::Abre(const QStringList& linhas, const QVariant& parametro, bool temParametro) {
    QSqlDatabase db = m_db.isValid() ? m_db : orv::zcnOrvalis();
    m_query->clear();
    QSqlQuery q(db);
    m_ultimoSQL = linhas.join(QLatin1Char('\n'));
    if (!q.prepare(m_ultimoSQL)) throw orv::ErroBanco(q.lastError());
    if (temParametro) q.bindValue(QStringLiteral(":StrParam"), parametro);
    for (auto it = Params.cbegin(); it != Params.cend(); ++it) {
        const QString nome = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        // Only parameters present in the SQL are bound. The closing \b keeps :pCod from being
        // found inside :pCodigo.
        if (m_ultimoSQL.contains(QRegularExpression(QRegularExpression::escape(nome) + QStringLiteral("\\b"))))
            q.bindValue(nome, it.value());
    }
    if (!q.exec()) throw orv::ErroBanco(q.lastError());
    m_query->setQuery(std::move(q));
    if (m_query->lastError().isValid()) throw orv::ErroBanco(m_query->lastError());
    static_cast<TResultadoLookup*>(m_query)->Formatos = m_displayFormats;
    const QSqlRecord r = m_query->record();
    // Titles go by position and need the columns of the new query. Surplus titles are dropped, and
    // columns without one keep their field name.
    for (int i = 0; i < m_colTitles.size() && i < r.count(); ++i) m_query->setHeaderData(i, Qt::Horizontal, m_colTitles[i]);
}

void TDBZLookUpEdit::MostraNaoEncontrado() {
    if (OnNotFound)
        OnNotFound(this);
    else
        orv::MostraInformacao(m_messageNotFound.isEmpty() ? QStringLiteral("Registro não encontrado!") : m_messageNotFound);
}

void TDBZLookUpEdit::MostraErro(const orv::EOrvalis& e) {
    if (OnError)
        OnError(this, e);
    else
        orv::MostraErro(e.Mensagem());
}

// Searches m_lookUpField for Texto, leaves the matches in m_query and sets m_found. OnStart can
// veto the search, which m_execute reports to ExecuteLookUp, and OnSendQuery can rewrite the SQL
// lines and the pattern. A single match is taken at once, unless m_alwaysShowWindow is set.
void TDBZLookUpEdit::DoLookUp(const QString& Texto) {
    if (OnStart) {
        bool execute = true;
        OnStart(this, kDoLookUp, execute);
        m_execute = execute;
        if (!execute) return;
    }
    m_execute = true;
    QString lista = m_listFields.join(QStringLiteral(", "));
    // The return field has to be among the selected columns, or ValorCampo would find no code in
    // the result.
    if (!m_returnField.isEmpty() && !EmListFields(m_returnField)) lista += QLatin1Char(',') + m_returnField;
    if (!m_sortField.isEmpty() && !EmListFields(m_sortField)) lista += QLatin1Char(',') + m_sortField;
    QString valor;
    // For "AB" the pattern is "AB%", "%AB" or "%AB%". An empty text matches through a lone "%" in
    // all three.
    switch (m_filterOption) {
    case foBeginWith: valor = Texto + QLatin1Char('%'); break;
    case foEndWith: valor = QLatin1Char('%') + Texto; break;
    case foBetween: valor = Texto.isEmpty() ? QStringLiteral("%") : QLatin1Char('%') + Texto + QLatin1Char('%'); break;
    }
    QStringList linhas = {QStringLiteral("Select ") + lista + QStringLiteral(" from ") + Tabela() + QStringLiteral(" where ") +
                              m_lookUpField,
                          QStringLiteral(" like :StrParam ")};
    if (!m_sortField.isEmpty()) linhas << QStringLiteral(" order by ") + m_sortField;
    // Copied before the callback runs, so that the test below can see whether it changed either
    // one.
    const QString condicaoPadrao = linhas.value(1), valorPadrao = valor;
    if (OnSendQuery) OnSendQuery(this, kDoLookUp, linhas, valor);
    // A plain beginning is searched by the column's index ("starting with"); a bound LIKE never uses
    // one. Only when the window kept the standard condition and pattern: its own SQL stays its own.
    if (m_filterOption == foBeginWith && linhas.value(1) == condicaoPadrao && valor == valorPadrao) {
        QVariantList v;
        // The column "x" is a dummy: the call only tells whether this text can be searched by its
        // beginning. If the answer still ends in "like ?", the LIKE condition stays; otherwise the
        // value placed in v replaces the pattern, without the "%".
        if (!orv::CondicaoComeco(QStringLiteral("x"), Texto, v).endsWith(QLatin1String("like ?"))) {
            linhas[1] = QStringLiteral(" starting with :StrParam ");
            valor = v.value(0).toString();
        }
    }
    try {
        // The callback may have removed :StrParam from its SQL, and then there is nothing to bind.
        Abre(linhas, valor, linhas.join(QLatin1Char('\n')).contains(QLatin1String(":StrParam")));
        m_found = m_query->rowCount() > 0;
        if (AfterOpen) AfterOpen(m_query);
        // rowCount() covers only the rows fetched so far, so one row is the sole match only if no
        // more can be fetched.
        if (!m_alwaysShowWindow && m_query->rowCount() == 1 && !m_query->canFetchMore()) {
            m_linhaEscolhida = 0;
            QString nome = ValorCampo(0, m_lookUpField);
            QString codigo = m_returnField.isEmpty() ? QString() : ValorCampo(0, m_returnField);
            if (OnSelect) OnSelect(this, kDoLookUp, nome, codigo);
            DefineTexto(nome);
            if (!m_returnField.isEmpty()) DefineTextoCompanheiro(codigo);
        }
        if (OnEndQuery) OnEndQuery(this, m_query);
        if (!m_found) MostraNaoEncontrado();
    } catch (const orv::EOrvalis& e) {
        m_found = false;
        MostraErro(e);
    }
}

// Reads the code from the companion edit and puts the name of its row here; true when a row was
// found. A veto or an empty code returns false and leaves the text alone, while a code that is not
// found empties it.
bool TDBZLookUpEdit::SearchByReturnField() {
    if (OnStart) {
        bool execute = true;
        OnStart(this, kSearchByReturnField, execute);
        m_execute = execute;
        if (!execute) return false;
    }
    QWidget* companheiro = EditCompanheiro();
    const QString codigo = companheiro ? companheiro->property("text").toString().trimmed() : QString();
    if (codigo.isEmpty()) return false;
    // Codes of a text or date field are bound as typed, others as a number with comma or point as
    // decimal sign: "12,5" gives 12.5, and "12a" throws EConversao.
    auto parametro = [this](const QString& texto) -> QVariant {
        if (m_returnFieldIsText) return texto;
        double d = 0;
        bool ok = false;
        QString t = texto.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        d = t.toDouble(&ok);
        if (!ok) throw orv::EConversao(QStringLiteral("\"%1\" não é um código válido!").arg(texto));
        return d;
    };
    QStringList linhas = {QStringLiteral("Select ") + m_listFields.join(QStringLiteral(", ")) + QStringLiteral(" from ") +
                          Tabela() + QStringLiteral(" where ") + m_returnField + QStringLiteral(" = :StrParam ")};
    QString valor = codigo;
    if (OnSendQuery) OnSendQuery(this, kSearchByReturnField, linhas, valor);
    // Converted after OnSendQuery, which may have changed valor, and outside the try block, so an
    // EConversao goes to the caller and not to MostraErro.
    const QVariant p = parametro(valor);
    bool achou = false;
    try {
        Abre(linhas, p, linhas.join(QLatin1Char('\n')).contains(QLatin1String(":StrParam")));
        m_found = m_query->rowCount() > 0;
        achou = m_found;
        if (AfterOpen) AfterOpen(m_query);
        if (achou && OnSelect) {
            m_linhaEscolhida = 0;
            QString nome = ValorCampo(0, m_lookUpField);
            QString cod = ValorCampo(0, m_returnField);
            OnSelect(this, kSearchByReturnField, nome, cod);
        }
        if (OnEndQuery) OnEndQuery(this, m_query);
        if (!achou) MostraNaoEncontrado();
        // Must come before the rows are cleared below, since ValorCampo reads them.
        DefineTexto(achou ? ValorCampo(0, m_lookUpField) : QString());
    } catch (const orv::EOrvalis& e) {
        m_found = false;
        achou = false;
        MostraErro(e);
    }
    m_query->clear();
    return achou;
}

// A new window for each listing drops the connections ExecuteLookUp made to the old one, which
// would otherwise pile up. The old one goes through deleteLater because its own event handling may
// still be running.
void TDBZLookUpEdit::RecriaJanela() {
    if (frmDbzLookupEditForm) {
        TfrmDbzLookupEditForm* velha = frmDbzLookupEditForm;
        frmDbzLookupEditForm = nullptr;
        velha->hide();
        velha->deleteLater();
    }
    frmDbzLookupEditForm = new TfrmDbzLookupEditForm(window());
    // EscolhaFeita reads the selected row from the window after it has closed, so closing must not
    // destroy it.
    frmDbzLookupEditForm->setAttribute(Qt::WA_DeleteOnClose, false);
}

// Reached after exec() for a modal list and through the finished signal for the drop-down. Without
// a current row, row 0 is taken. OnSelect runs before the two edits are written, and the rows are
// cleared only after all reading is done.
void TDBZLookUpEdit::EscolhaFeita(int resultado) {
    TfrmDbzLookupEditForm* f = frmDbzLookupEditForm;
    if (f) f->hide();
    if (resultado == QDialog::Accepted) {
        m_aborted = false;
        int linha = 0;
        if (f && f->dbgrList()->currentIndex().isValid()) linha = f->dbgrList()->currentIndex().row();
        QString nome = ValorCampo(linha, m_lookUpField);
        QString codigo = ValorCampo(linha, m_returnField);
        m_linhaEscolhida = linha;
        if (m_found && OnSelect) OnSelect(this, kDoLookUp, nome, codigo);
        DefineTexto(nome);
        DefineTextoCompanheiro(codigo);
    } else {
        m_aborted = true;
    }
    m_query->clear();
}

void TDBZLookUpEdit::ExecuteLookUp() {
    RecriaJanela();
    TfrmDbzLookupEditForm* f = frmDbzLookupEditForm;
    f->edLookUp()->setFont(font());
    if (m_style == stDropDown) f->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_buscaNaMudanca = true;
    // Without table, search field, return field and list fields no SELECT can be built, so nothing
    // is searched.
    if (m_tableName.isEmpty() || m_lookUpField.isEmpty() || m_returnField.isEmpty() || m_listFields.isEmpty()) return;
    f->setWindowTitle(m_lookUpWindowCaption);
    m_aborted = false;
    DoLookUp(text());
    const int linhas = m_query->rowCount();
    // Without m_alwaysShowWindow the list opens from two rows on: DoLookUp has already reported no
    // match or taken a single one. With it the list opens even when empty. After a veto m_execute
    // is false, and the row count would belong to an earlier search.
    const bool mostra = m_execute && (linhas > 0 || m_alwaysShowWindow) && (m_alwaysShowWindow || linhas > 1);
    if (!mostra) return;
    f->dbgrList()->setModel(m_query);
    f->dbgrList()->selectRow(0);
    if (m_style == stLookUpWindow) {
        f->pnButtons()->setVisible(m_lwOptions & lwoShowButtons);
        f->pnEdit()->setVisible(m_lwOptions & lwoShowLookUpEdit);
        f->resize(m_lookUpWindowWidth, m_lookUpWindowHeight + 80);
        if (QScreen* s = screen()) f->move(s->availableGeometry().center() - f->rect().center());
        f->AutoSize = m_lwOptions & lwoAutoSize;
        if (m_lwOptions & lwoShowLookUpEdit) {
            f->edLookUp()->setText(text());
            f->AoPesquisar = [this, f](const QString& t) {
                DoLookUp(t);
                f->dbgrList()->setModel(m_query);
                f->dbgrList()->selectRow(0);
            };
            // textEdited comes only from the user's typing, so text set by code starts no search
            // here.
            connect(f->edLookUp(), &QLineEdit::textEdited, f, [this, f](const QString& t) {
                if (m_mode == mdSearchOnChange) {
                    DoLookUp(t);
                    f->dbgrList()->setModel(m_query);
                }
            });
            connect(f->edLookUp(), &QLineEdit::editingFinished, f, [this, f] {
                // Closing the window also takes the focus from its edit and raises
                // editingFinished; a hidden list must not search again.
                if (m_mode != mdSearchOnExit || !f->isVisible()) return;
                DoLookUp(f->edLookUp()->text());
                // Stops the same miss from being searched and reported again on the next exit. The
                // change stays in m_mode, so leaving the main field no longer searches either.
                if (!m_found) m_mode = mdSearchOnEnterKey;
            });
        }
    } else {
        f->pnButtons()->setVisible(false);
        f->pnEdit()->setVisible(false);
        // The list opens right under the field with the field's width, overlapping its lower edge
        // by one pixel.
        const QPoint abaixo = mapToGlobal(QPoint(-1, height() - 1));
        f->setGeometry(abaixo.x(), abaixo.y(), width(), m_lookUpWindowHeight);
    }
    f->dbgrList()->setFont(font());
    f->dbgrList()->horizontalHeader()->setVisible(m_gridOptions & goTitles);
    f->dbgrList()->verticalHeader()->setVisible(m_gridOptions & goIndicator);
    // QTableView has a single switch for both directions, so either option turns on all grid
    // lines.
    f->dbgrList()->setShowGrid(m_gridOptions & (goColLines | goRowLines));
    f->dbgrList()->setSelectionBehavior((m_gridOptions & goRowSelect) ? QAbstractItemView::SelectRows
                                                                       : QAbstractItemView::SelectItems);
    f->dbgrList()->resizeColumnsToContents();
    // Here the user goes on typing in this field while the list follows, so the window is shown
    // without blocking, the focus returns here and the choice arrives through finished. In the
    // other cases exec() waits for it.
    if (m_style == stDropDown && m_mode == mdSearchOnChange) {
        f->ShowMode = 2;
        connect(f, &QDialog::finished, this, [this](int r) { EscolhaFeita(r); });
        f->show();
        setFocus();
    } else {
        f->ShowMode = 1;
        m_escolhendo = true;
        const int r = f->exec();
        m_escolhendo = false;
        // Back to the field's window, as the user left it for the list.
        if (QWidget* w = window(); w && w->isVisible() && !w->isActiveWindow()) w->activateWindow();
        // The window may have been replaced by RecriaJanela during exec(); the result of an
        // outdated one is not applied.
        if (frmDbzLookupEditForm == f) EscolhaFeita(r);
        if (m_aborted && OnAbort) OnAbort(this);
    }
}

void TDBZLookUpEdit::keyPressEvent(QKeyEvent* e) {
    // Any key replaces the window, which hides an open drop-down. If the key changes the text in
    // mdSearchOnChange, the constructor's handler then finds no visible list and goes through
    // ExecuteLookUp.
    RecriaJanela();
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (!enter) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Enter is not passed to QLineEdit, so it raises neither returnPressed nor editingFinished.
    ExecuteLookUp();
    // A list still visible here is the non-modal drop-down, as a modal one has been hidden by now.
    if (TfrmDbzLookupEditForm* f = frmDbzLookupEditForm; f && f->isVisible()) {
        if (m_query->rowCount() == 1)
            f->close();
        else
            f->activateWindow();
    }
    // Left to the window: a registry window moves on to the next control.
    e->ignore();
}

void TDBZLookUpEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // The focus-out of the list's own activation can arrive after a quick Enter has already closed
    // it; searching again then would drop the row the user chose.
    if (m_escolhendo) return;
    // Moving into the open list does not count as leaving: its rows are still needed, so m_query
    // is not cleared.
    if (frmDbzLookupEditForm && frmDbzLookupEditForm->isVisible()) {
        frmDbzLookupEditForm->activateWindow();
        return;
    }
    if (m_mode == mdSearchOnExit && !text().isEmpty()) ExecuteLookUp();
    // Safe to drop the rows at this point, because a search in mdSearchOnExit shows its list
    // modally in either style and the choice is already made.
    m_query->clear();
}

void TDBZLookUpEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    // A choice would overwrite the text, so a read-only edit opens no list on a double click.
    if (!isReadOnly()) ExecuteLookUp();
}
