/*
 * Runs one merge window for three registries, with m_registro choosing texts, tables, shortcuts
 * and message style. Each non-spontaneous show reloads the grid; the user marks rows, enters a
 * destination by code or by name, and Confirmar validates both before handing the codes to
 * UnificaRegistro and reloading. The marks live only in the text of grid column 0, so a reload
 * drops them and sorting carries them along. Typing a letter in the grid opens a search edit,
 * which disables the other inputs until FechaPesquisa enables them again.
 */
#include "pricing/windows/untUniRegistro.h"

#include "finance/banks/windows/EntradaBancos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/RotinasFormulario.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "ui_untUniRegistro.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace orv {

namespace {
// A row is marked exactly when its column 0 text equals this value; AlternaMarca writes it and
// Marcados compares against it.
const QString kMarca = QStringLiteral("X");
}

TfrmUniRegistro::TfrmUniRegistro(TRegistroUnificado registro, QWidget* parent)
    : QWidget(parent), m_registro(registro), m_ui(std::make_unique<Ui::TfrmUniRegistro>()) {
    m_ui->setupUi(this);
    const bool modelos = registro == TRegistroUnificado::Modelos;
    const bool fabricantes = registro == TRegistroUnificado::Fabricantes;
    // This array and the others indexed by int(registro) rely on the enum running Descricoes 0,
    // Modelos 1, Fabricantes 2. Reordering the enum, or adding a value without extending every
    // array, would pick the wrong text or table or read past the end.
    static const char* titulos[] = {"Unificar descrições", "Unificar Modelos", "Unificar Fabricantes"};
    static const char* destinos[] = {"Descrição de destino", "Modelo de destino", "Fabricante de Destino"};
    setWindowTitle(QString::fromUtf8(titulos[int(registro)]));
    m_ui->lblDestino->setText(QString::fromUtf8(destinos[int(registro)]));
    if (registro == TRegistroUnificado::Descricoes) {
        m_ui->btnConfirmar->setText(QStringLiteral("Confirmar"));
        m_ui->btnCancelar->setText(QStringLiteral("Cancelar"));
    }
    QStringList colunas{QStringLiteral("X"), QStringLiteral("Código"), fabricantes ? QStringLiteral("Fabricante") : QStringLiteral("Descrição")};
    if (modelos) colunas << QStringLiteral("Montadora");
    m_ui->grdLista->setColumnCount(int(colunas.size()));
    m_ui->grdLista->setHorizontalHeaderLabels(colunas);
    m_ui->grdLista->verticalHeader()->hide();
    m_ui->grdLista->horizontalHeader()->setStretchLastSection(true);
    m_ui->grdLista->setColumnWidth(0, 30);
    m_ui->grdLista->setColumnWidth(1, 80);
    m_ui->grdLista->setColumnWidth(2, modelos ? 300 : 420);
    resize(620, 560);

    static const char* tabelas[] = {"DescProd", "Modelos", "Fabricantes"};
    static const char* chaves[] = {"CodDescPro", "CodMod", "CodFabr"};
    static const char* nomes[] = {"DescDescPro", "DesMod", "DesFabr"};
    bancos::ConfiguraBuscaPlano(m_ui->dbleDestino, QLatin1String(tabelas[int(registro)]), QLatin1String(chaves[int(registro)]),
                                QLatin1String(nomes[int(registro)]), QStringLiteral("edtCodDestino"), windowTitle(),
                                {QStringLiteral("Código"), QStringLiteral("Nome")}, MsgDestinoInvalido(registro));
    // The code goes into edtCodDestino because Confirmar reads the destination from there, not
    // from the name. The focus change is queued so that it runs from the event loop, after the
    // look-up has finished handling the selection.
    m_ui->dbleDestino->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) {
        m_ui->edtCodDestino->setText(codigo);
        QMetaObject::invokeMethod(this, [this] { m_ui->btnConfirmar->setFocus(); }, Qt::QueuedConnection);
    };
    bancos::SoDigitos(m_ui->edtCodDestino);
    InstalaNavegacao(this);
    InterceptaTeclas(m_ui->edtCodDestino, [this](QKeyEvent* k) {
        if (!TeclaEnter(k)) return false;
        // Found: past the name (straight to Confirmar); otherwise the name look-up.
        if (BuscaDestino()) m_ui->btnConfirmar->setFocus();
        else m_ui->dbleDestino->setFocus();
        return true;
    });
    InterceptaTeclas(m_ui->grdLista, [this](QKeyEvent* k) {
        // Space toggles the mark for manufacturers only; in the other two registries it is left to
        // the grid. It can never start a search, since LetraDePesquisa takes letters and, for
        // models, digits.
        if (TeclaEnter(k) || (m_registro == TRegistroUnificado::Fabricantes && k->key() == Qt::Key_Space)) {
            AlternaMarca();
            return true;
        }
        if (LetraDePesquisa(k)) {
            AbrePesquisa(k->text().toUpper());
            return true;
        }
        return false;
    });
    InterceptaTeclas(m_ui->edtPesquisa, [this](QKeyEvent* k) {
        if (TeclaEnter(k)) {
            FechaPesquisa(true);
            return true;
        }
        // Escape abandons the search for manufacturers only, keeping the current row. For
        // descriptions and models this handler does not consume it.
        if (k->key() == Qt::Key_Escape && m_registro == TRegistroUnificado::Fabricantes) {
            FechaPesquisa(false);
            return true;
        }
        return false;
    });
    connect(m_ui->edtPesquisa, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText moves the cursor to the end, so its position is saved and put back; otherwise a
        // letter typed in the middle of the text would throw the cursor to the end. setText does
        // not emit textEdited, so the handler does not call itself.
        const int pos = m_ui->edtPesquisa->cursorPosition();
        m_ui->edtPesquisa->setText(t.toUpper());
        m_ui->edtPesquisa->setCursorPosition(pos);
    });
    if (modelos) {
        // "S" anywhere on the window starts the search with it, as in the list; only the name
        // look-up and the search edit, where names are typed, keep the letter.
        for (QWidget* w : findChildren<QWidget*>()) {
            // The grid has its own handler above, which already treats S as a search letter;
            // isAncestorOf also leaves out its inner widgets, such as the viewport and headers.
            if (w == m_ui->dbleDestino || w == m_ui->edtPesquisa || w == m_ui->grdLista || m_ui->grdLista->isAncestorOf(w)) continue;
            InterceptaTeclas(w, [this](QKeyEvent* k) {
                // With the search edit open, S is an ordinary letter and must not restart the
                // search.
                if (k->key() != Qt::Key_S || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || m_ui->edtPesquisa->isVisible())
                    return false;
                AbrePesquisa(QStringLiteral("S"));
                return true;
            });
        }
    }
    connect(m_ui->grdLista, &QTableWidget::cellDoubleClicked, this, [this] { AlternaMarca(); });
    if (fabricantes) {
        // A click on a title sorts by that column, the marks staying on their rows.
        // First click ascending, a click on the column in use turns it round, a column sorted
        // before comes back in its last direction; the header's own indicator is not trusted, as
        // the click may already have turned it.
        connect(m_ui->grdLista->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
            auto* g = m_ui->grdLista;
            // The mark column is not sortable, and an empty grid records no direction, so the
            // first click after rows arrive still sorts ascending.
            if (coluna <= 0 || g->rowCount() == 0) return;
            bool asc = m_direcoes.value(coluna, true);
            // Clicks on columns 2, 2, 1, 2 give ascending, descending, ascending, descending: the
            // last click finds false stored for column 2 but m_colunaOrdem at 1, so the direction
            // is reused, not turned.
            if (m_direcoes.contains(coluna) && coluna == m_colunaOrdem) asc = !asc;
            m_direcoes[coluna] = asc;
            m_colunaOrdem = coluna;
            const Qt::SortOrder ordem = asc ? Qt::AscendingOrder : Qt::DescendingOrder;
            g->sortItems(coluna, ordem);
            g->horizontalHeader()->setSortIndicator(coluna, ordem);
            g->setCurrentCell(0, 1);
        });
    }
    connect(m_ui->btnConfirmar, &QPushButton::clicked, this, [this] { Confirmar(); });
    connect(m_ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
}

TfrmUniRegistro::~TfrmUniRegistro() = default;

void TfrmUniRegistro::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window. Reloading on those would wipe the marks the user has already made.
    if (!e->spontaneous()) {
        CarregaLista();
        m_ui->grdLista->setFocus();
    }
}

void TfrmUniRegistro::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // The constructor's handlers cover the child widgets; this one serves the S key when it
    // reaches the window itself.
    if (m_registro == TRegistroUnificado::Modelos && e->key() == Qt::Key_S && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        !m_ui->edtPesquisa->isVisible()) {
        AbrePesquisa(QStringLiteral("S"));
        return;
    }
    QWidget::keyPressEvent(e);
}

// Rebuilds the grid from the database. On failure the list is emptied, so the grid ends with no
// rows rather than with stale ones that could still be marked and merged.
void TfrmUniRegistro::CarregaLista() {
    try {
        m_lista = ListaRegistro(m_registro);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        m_lista.clear();
    }
    auto* g = m_ui->grdLista;
    g->setRowCount(int(m_lista.size()));
    for (int i = 0; i < m_lista.size(); ++i) {
        g->setItem(i, 0, new QTableWidgetItem());
        auto* cod = new QTableWidgetItem();
        // Stored as a value under DisplayRole instead of formatted text, so a click on the title
        // sorts numerically: 9 comes before 10, where text would put 10 first. Marcados reads the
        // same role back as an integer.
        cod->setData(Qt::DisplayRole, m_lista[i].Codigo);
        cod->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i, 1, cod);
        g->setItem(i, 2, new QTableWidgetItem(m_lista[i].Descricao));
        // The fourth column exists for models only.
        if (g->columnCount() > 3) g->setItem(i, 3, new QTableWidgetItem(m_lista[i].Montadora));
    }
    if (g->rowCount() > 0) g->setCurrentCell(0, 1);
}

void TfrmUniRegistro::AlternaMarca() {
    auto* g = m_ui->grdLista;
    const int r = g->currentRow();
    if (r < 0 || r >= g->rowCount()) return;
    auto* it = g->item(r, 0);
    it->setText(it->text() == kMarca ? QString() : kMarca);
    it->setTextAlignment(Qt::AlignCenter);
}

QList<int> TfrmUniRegistro::Marcados() const {
    // Read from the grid's rows, which a click on a title may have put in another order.
    QList<int> l;
    const auto* g = m_ui->grdLista;
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->text() == kMarca) l << g->item(r, 1)->data(Qt::DisplayRole).toInt();
    return l;
}

// Decides whether a key typed in the grid opens the search. Plain ASCII letters do in every
// registry, digits 1 to 9 only for models: "f" is accepted, "ã" (code 227) and "0" are not, and
// "5" is for models alone. Ctrl and Alt combinations are refused so that shortcuts keep working.
bool TfrmUniRegistro::LetraDePesquisa(const QKeyEvent* k) const {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const QString t = k->text();
    if (t.size() != 1) return false;
    const QChar c = t[0];
    if (c.unicode() < 128 && c.isLetter()) return true;
    return m_registro == TRegistroUnificado::Modelos && c >= QLatin1Char('1') && c <= QLatin1Char('9');
}

// The other inputs stay disabled while the search is open, so every path out has to go through
// FechaPesquisa. Callers pass the letter already in capitals, because setText does not trigger the
// textEdited handler that converts typed text.
void TfrmUniRegistro::AbrePesquisa(const QString& letra) {
    m_ui->grdLista->setEnabled(false);
    m_ui->edtCodDestino->setEnabled(false);
    m_ui->dbleDestino->setEnabled(false);
    m_ui->btnConfirmar->setEnabled(false);
    m_ui->edtPesquisa->setText(letra);
    m_ui->edtPesquisa->show();
    m_ui->edtPesquisa->setFocus();
}

void TfrmUniRegistro::FechaPesquisa(bool procurar) {
    const QString texto = m_ui->edtPesquisa->text().trimmed();
    m_ui->edtPesquisa->hide();
    // The grid must be enabled before setFocus, as a disabled widget cannot take the focus.
    m_ui->grdLista->setEnabled(true);
    m_ui->edtCodDestino->setEnabled(true);
    m_ui->dbleDestino->setEnabled(true);
    m_ui->btnConfirmar->setEnabled(true);
    m_ui->grdLista->setFocus();
    if (!procurar || texto.isEmpty()) return;
    // Walks the grid rather than m_lista, whose order no longer matches after a sort, and stops at
    // the first prefix match in displayed order. Case counts and the typed text is in capitals:
    // "FI" finds "FIAT" but not "Fiat".
    for (int i = 0; i < m_ui->grdLista->rowCount(); ++i) {
        if (m_ui->grdLista->item(i, 2)->text().startsWith(texto, Qt::CaseSensitive)) {
            m_ui->grdLista->setCurrentCell(i, 1);
            return;
        }
    }
    // The manufacturers' list just stays where it was.
    if (m_registro != TRegistroUnificado::Fabricantes) MostraInformacao(QStringLiteral("Não encontrado!"));
}

// Resolves the typed code and refreshes the name beside it. Text that is not a number skips the
// query; that case, an unknown code and a database error all blank the name and return false, so a
// name never stays next to a code it does not belong to.
bool TfrmUniRegistro::BuscaDestino() {
    bool ok = false;
    const int codigo = m_ui->edtCodDestino->text().trimmed().toInt(&ok);
    std::optional<TEntradaRegistro> e;
    try {
        if (ok) e = EntradaRegistro(m_registro, codigo);
    } catch (const EOrvalis& x) {
        MostraErro(x.Mensagem());
    }
    m_ui->dbleDestino->setText(e ? e->Descricao : QString());
    return e.has_value();
}

void TfrmUniRegistro::Confirmar() {
    const QList<int> marcados = Marcados();
    bool ok = false;
    const int destino = m_ui->edtCodDestino->text().trimmed().toInt(&ok);
    QList<int> outros = marcados;
    // With 3 and 7 marked and destination 7, outros keeps 3 and the merge goes on; with only 7
    // marked it is empty and the merge stops. outros serves this check alone: UnificaRegistro
    // receives the full marked list, destination included when marked.
    if (ok) outros.removeAll(destino);
    // Marking only the destination leaves nothing to merge: said as for no mark at all.
    if (marcados.isEmpty() || (ok && outros.isEmpty())) {
        if (m_registro == TRegistroUnificado::Fabricantes) MostraInformacao(MsgNenhumSelecionado(m_registro));
        else MostraAviso(MsgNenhumSelecionado(m_registro));
        m_ui->grdLista->setFocus();
        return;
    }
    if (m_ui->edtCodDestino->text().trimmed().isEmpty()) {
        if (m_registro == TRegistroUnificado::Fabricantes) MostraInformacao(MsgDestinoObrigatorio(m_registro));
        else MostraAviso(MsgDestinoObrigatorio(m_registro));
        m_ui->dbleDestino->setFocus();
        return;
    }
    // Looks the code up again, since it may have been typed without Enter and so never checked;
    // this also shows the destination's name before the question is asked.
    if (!ok || !BuscaDestino()) {
        MostraErro(MsgDestinoInvalido(m_registro));
        m_ui->dbleDestino->setFocus();
        m_ui->dbleDestino->selectAll();
        return;
    }
    if (!Confirma(MsgPerguntaUnificar(m_registro))) return;
    if (m_registro == TRegistroUnificado::Modelos) MostraAguarde(this, QStringLiteral("Unificando modelos! Aguarde..."));
    if (m_registro == TRegistroUnificado::Fabricantes) MostraAguarde(this, QStringLiteral("Unificando fabricantes! Aguarde..."));
    TResultadoUnificacao r;
    try {
        r = UnificaRegistro(m_registro, marcados, destino);
    } catch (const EOrvalis& e) {
        // The wait notice is taken down before the error is shown, and the list is reloaded so the
        // grid reflects what the database now holds. The destination entry is kept for another
        // attempt.
        EscondeAguarde();
        MostraErro(e.Mensagem());
        CarregaLista();
        m_ui->grdLista->setFocus();
        return;
    }
    EscondeAguarde();
    // Reloading drops the merged entries' marks, and clearing the destination makes the next merge
    // start from a fresh choice.
    CarregaLista();
    m_ui->edtCodDestino->clear();
    m_ui->dbleDestino->clear();
    m_ui->grdLista->setFocus();
    MostraInformacao(MensagemUnificacao(m_registro, r));
}

}  // namespace orv
