/*
 * Gathers label records in a grid and prints them as sheets. Choosing a model fills m_modelo and
 * m_tipos and rebuilds, from its master fields, the grid columns, the order list and the filter
 * edits that m_filtros points to. Searches, or customer codes handed in by a caller, then append
 * rows to the same grid. The sheets are built from the grid itself, so copies typed, rows deleted
 * and the sort order all count. A model has to be loaded first, and it stays locked while the grid
 * has rows.
 */
#include "catalog/etiquetas/windows/untImprimeEtiquetas.h"
#include "foundation/Formatacao.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RegistroJanelas.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "platform/windows/CustomPreview.h"
#include "ui_untImprimeEtiquetas.h"

#include <QGridLayout>
#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>

using namespace orv;

namespace {
// A cell that sorts as what it holds: numbers by value ("1.234,56" and "9" alike), dates by date,
// anything else as text.
class TItemOrdenavel : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // Both texts must parse for a kind to apply, so a date beside a blank cell is compared as
    // text. By value "9" comes before "1.234,56", where plain text would put the "1" first.
    bool operator<(const QTableWidgetItem& outro) const override {
        const QString a = text().trimmed(), b = outro.text().trimmed();
        const QDate da = QDate::fromString(a, QStringLiteral("dd/MM/yyyy")), db = QDate::fromString(b, QStringLiteral("dd/MM/yyyy"));
        if (da.isValid() && db.isValid()) return da < db;
        double na = 0, nb = 0;
        if (Numero(a, na) && Numero(b, nb)) return na < nb;
        return QString::localeAwareCompare(a, b) < 0;
    }

private:
    // The characters are checked before the parse, so a date or "12 A" is refused and sorts as
    // text. An empty cell is refused too, rather than counted as zero.
    static bool Numero(const QString& t, double& v) {
        if (t.isEmpty()) return false;
        for (QChar c : t)
            if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-')) return false;
        return TentaLerValor(t, v);
    }
};
}  // namespace

TfrmImprimeEtiquetas* frmImprimeEtiquetas = nullptr;

namespace {
const bool registrado = RegistraJanela(QStringLiteral("ImpressodeEtiquetas1"), [] { AbreFormulario(frmImprimeEtiquetas); });
}

TfrmImprimeEtiquetas::TfrmImprimeEtiquetas(QWidget* parent) : QWidget(parent), ui(new Ui::TfrmImprimeEtiquetas) {
    ui->setupUi(this);
    ui->edtCodEtiqueta->hide();
    auto* l = ui->dbleDescEtiqueta;
    l->setZConection(zcnOrvalis());
    l->setTableName(QStringLiteral("MODELOETIQUETAS"));
    l->setLookUpField(QStringLiteral("DESCETIQUETA"));
    l->setListFields({QStringLiteral("CODETIQUETA"), QStringLiteral("DESCETIQUETA"), QStringLiteral("TABELA")});
    l->setReturnField(QStringLiteral("CODETIQUETA"));
    l->setEditName(QStringLiteral("edtCodEtiqueta"));
    l->setColTitles({QStringLiteral("Cód."), QStringLiteral("Descrição"), QStringLiteral("Arquivo")});
    l->setLookUpWindowCaption(QStringLiteral("Modelos de Etiquetas"));
    l->setMessageNotFound(QStringLiteral("Modelo de etiqueta não encontrado!"));
    l->OnSelect = [this](TDBZLookUpEdit*, const QString&, QString&, QString& codigo) { dbleDescEtiquetaSelect(codigo.toInt()); };
    ui->dbgEtiquetas->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->dbgEtiquetas->installEventFilter(this);
    ui->edtQtde->setKeyboardTracking(false);
    // The spins take only their arrows: typed characters are dropped.
    ui->edtQtde->findChild<QLineEdit*>()->setReadOnly(true);
    ui->edtPosicao->findChild<QLineEdit*>()->setReadOnly(true);
    connect(ui->edtQtde, &QSpinBox::valueChanged, this, &TfrmImprimeEtiquetas::AtualizaQtde);
    connect(ui->edtPosicao, &QSpinBox::valueChanged, this, &TfrmImprimeEtiquetas::AtualizaQtde);
    connect(ui->btnPesquisar, &QPushButton::clicked, this, &TfrmImprimeEtiquetas::btnPesquisarClick);
    connect(ui->btnLimpar, &QPushButton::clicked, this, &TfrmImprimeEtiquetas::btnLimparClick);
    connect(ui->btnConfirmar, &QPushButton::clicked, this, &TfrmImprimeEtiquetas::btnConfirmarClick);
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    // Unchecking an item returns at once, so the list can end with nothing checked;
    // btnPesquisarClick then orders by the first field. The blocker keeps the unchecking below
    // from calling this handler again.
    connect(ui->clbOrdem, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        if (it->checkState() != Qt::Checked) return;
        // One order item at a time.
        const QSignalBlocker b(ui->clbOrdem);
        for (int i = 0; i < ui->clbOrdem->count(); ++i)
            if (ui->clbOrdem->item(i) != it) ui->clbOrdem->item(i)->setCheckState(Qt::Unchecked);
    });
    // Each header click sorts once, ascending, through TItemOrdenavel. Automatic sorting stays
    // off, so a row does not jump while its copies are being edited.
    connect(ui->dbgEtiquetas->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int col) { ui->dbgEtiquetas->sortItems(col); });
    // Enter and the arrows reach keyPressEvent after the control (the lookup searches on Enter first).
    AtualizaEstado();
}

TfrmImprimeEtiquetas::~TfrmImprimeEtiquetas() { delete ui; }

// Derives what is enabled from two facts: a model is loaded, and the grid has rows. Rows lock the
// model lookup and the order list, because their columns belong to the current model. Call it
// after either fact changes.
void TfrmImprimeEtiquetas::AtualizaEstado() {
    const bool modelo = m_modelo.has_value();
    const bool lista = ui->dbgEtiquetas->rowCount() > 0;
    ui->btnPesquisar->setEnabled(modelo);
    ui->btnLimpar->setEnabled(modelo);
    ui->edtQtde->setEnabled(lista);
    ui->edtPosicao->setEnabled(lista);
    ui->btnConfirmar->setEnabled(lista);
    ui->dbleDescEtiqueta->setEnabled(!lista);
    ui->clbOrdem->setEnabled(!lista);
    ui->lblNumEtiquetas->setText(QStringLiteral("Número de etiquetas : %1").arg(ui->dbgEtiquetas->rowCount()));
}

// Loads into locals and copies them to the members only after nothing has thrown, so a failed
// choice leaves the previous model, its filters and the grid untouched. On success the grid is
// emptied and rebuilt.
bool TfrmImprimeEtiquetas::dbleDescEtiquetaSelect(int codigo) {
    std::optional<TModeloEtiqueta> m;
    QVector<TTipoColuna> tipos;
    try {
        m = CarregaModelo(codigo);
        if (!m) throw EOrvalis(QStringLiteral("Modelo de etiqueta não encontrado!"));
        tipos = TiposColunas(*m);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return false;
    }
    m_modelo = m;
    m_tipos = tipos;
    ui->edtCodEtiqueta->setText(QString::number(m->Codigo));
    ui->dbleDescEtiqueta->setText(m->Descricao);
    // The model's values are starting points, bounded to the ranges here: 80 characters becomes
    // 50, a font of 4 becomes 6. Folhas reads these controls, not the model.
    ui->edtMaximo->setValue(qBound(10, m->NumMaxCarac, 50));
    ui->edtTamFonte->setValue(qBound(6, m->TamFonte, 100));
    // Filters and order rebuilt for the model.
    m_filtros.clear();
    ui->clbOrdem->clear();
    auto* painel = new QWidget;
    auto* grade = new QGridLayout(painel);
    const auto mestres = CamposMestres(*m);
    ui->dbgEtiquetas->clear();
    ui->dbgEtiquetas->setRowCount(0);
    // Column 0 holds the copies, and master field i sits in column i + 1; AcrescentaRegistros and
    // Registros count on this shift.
    ui->dbgEtiquetas->setColumnCount(mestres.size() + 1);
    QStringList titulos{QStringLiteral("Qtde.")};
    int linha = 0;
    for (int i = 0; i < mestres.size(); ++i) {
        const TCampoEtiqueta& c = mestres[i];
        const QString legenda = QString(c.Descricao).remove('*');
        titulos << legenda;
        // A field that is not printed keeps a hidden column, so Registros still returns its value
        // at its own index.
        ui->dbgEtiquetas->setColumnHidden(i + 1, !c.Imprimir);
        auto* it = new QListWidgetItem(legenda, ui->clbOrdem);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
        if (c.Filtro <= 0) continue;
        const QString coluna = RemoveAcentos(ColunaDoCampo(c.Campo));
        auto novoEdit = [&](const QString& nome) {
            auto* e = new QLineEdit;
            e->setObjectName(nome + coluna);
            e->setProperty("Filtro", c.Filtro);
            e->setProperty("PesqComEnter", c.PesqComEnter);
            const TTipoColuna t = m_tipos.value(i);
            // Text is put in capitals from textEdited, which setText does not emit, so that
            // handler does not call itself.
            if (t == TTipoColuna::Inteiro) ConectaFiltroNumero(e, QStringLiteral("#0."), true);
            else if (t == TTipoColuna::Decimal) ConectaFiltroNumero(e, QStringLiteral("#0.00"), true);
            else if (t == TTipoColuna::Data) ConfiguraEditData(e);
            else connect(e, &QLineEdit::textEdited, e, [e](const QString& s) { e->setText(s.toUpper()); });
            e->setFixedWidth(t == TTipoColuna::Texto ? 350 : 100);
            e->installEventFilter(this);
            return e;
        };
        grade->addWidget(new QLabel(legenda), linha, 0);
        QLineEdit* de = novoEdit(QStringLiteral("edt"));
        grade->addWidget(de, linha, 1);
        QLineEdit* ate = nullptr;
        if (c.Filtro == 2) {
            grade->addWidget(new QLabel(QStringLiteral("a")), linha, 2);
            ate = novoEdit(QStringLiteral("edi"));
            grade->addWidget(ate, linha, 3);
        }
        // The stored index is the field's place among the masters, not the row of the panel: with
        // filters on fields 0 and 2 the rows are 0 and 1, but Campo is 0 and 2.
        m_filtros.append({i, de, ate});
        ++linha;
    }
    grade->setRowStretch(linha, 1);
    grade->setColumnStretch(4, 1);
    ui->scbFiltros->setWidget(painel);
    ui->dbgEtiquetas->setHorizontalHeaderLabels(titulos);
    ui->dbgEtiquetas->setColumnWidth(0, 40);
    AtualizaEstado();
    return true;
}

void TfrmImprimeEtiquetas::AcrescentaRegistros(const QList<TRegistroEtiqueta>& regs) {
    QTableWidget* g = ui->dbgEtiquetas;
    // Sorting has to be off while a row is filled: with it on, setting the item of the sorted
    // column could move the row, and the next setItem would write into another one.
    g->setSortingEnabled(false);
    for (const TRegistroEtiqueta& r : regs) {
        const int n = g->rowCount();
        g->insertRow(n);
        g->setItem(n, 0, new TItemOrdenavel(QString::number(r.Qtde)));
        for (int c = 0; c < r.Valores.size(); ++c) {
            auto* it = new TItemOrdenavel(r.Valores[c]);
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);  // only the copies are typed
            g->setItem(n, c + 1, it);
        }
    }
    {
        // Without the blocker this could reach AtualizaQtde, which would overwrite the copies of
        // all rows, old and new, with 1.
        const QSignalBlocker b(ui->edtQtde);
        ui->edtQtde->setValue(1);
    }
    AtualizaEstado();
}

// Adds the result to what the grid already holds; a refusal, an error or an empty result leaves
// the grid as it was.
void TfrmImprimeEtiquetas::btnPesquisarClick() {
    if (!m_modelo) return;
    QList<TFiltroEtiqueta> filtros;
    for (const TLinhaFiltro& f : m_filtros) filtros.append({f.Campo, f.De->text(), f.Ate ? f.Ate->text() : QString()});
    // The order is counted from 1: the third item checked gives 3, and with none checked it stays
    // 1.
    int ordem = 1;
    for (int i = 0; i < ui->clbOrdem->count(); ++i)
        if (ui->clbOrdem->item(i)->checkState() == Qt::Checked) ordem = i + 1;
    QList<TRegistroEtiqueta> regs;
    try {
        const TComandoEtiquetas c = MontaPesquisa(*m_modelo, m_tipos, filtros, ordem, ui->chbDecrescente->isChecked());
        if (!c.ComFiltro && !Confirma(QStringLiteral("Nenhum filtro informado! Deseja selecionar todos registros?"))) return;
        regs = ExecutaPesquisa(c, m_tipos);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    if (regs.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhum registro encontrado"));
        return;
    }
    AcrescentaRegistros(regs);
}

void TfrmImprimeEtiquetas::btnLimparClick() {
    ui->dbgEtiquetas->setRowCount(0);
    for (const TLinhaFiltro& f : m_filtros) {
        f.De->clear();
        if (f.Ate) f.Ate->clear();
    }
    AtualizaEstado();
    if (!m_filtros.isEmpty() && m_filtros.first().De->isVisible()) m_filtros.first().De->setFocus();
}

QList<TRegistroEtiqueta> TfrmImprimeEtiquetas::Registros() const {
    QList<TRegistroEtiqueta> r;
    const QTableWidget* g = ui->dbgEtiquetas;
    for (int i = 0; i < g->rowCount(); ++i) {
        TRegistroEtiqueta reg;
        // Copies typed as "-3" or "abc" come out as 0, since toInt gives 0 for text that is not a
        // whole number.
        reg.Qtde = qMax(0, g->item(i, 0) ? g->item(i, 0)->text().toInt() : 0);
        for (int c = 1; c < g->columnCount(); ++c) reg.Valores << (g->item(i, c) ? g->item(i, c)->text() : QString());
        r << reg;
    }
    return r;
}

// Dereferences m_modelo without a test, so a model must be loaded; btnConfirmarClick checks that
// before it gets here.
TRelatorioGrafico TfrmImprimeEtiquetas::Folhas() const {
    return MontaFolhasEtiquetas(*m_modelo, Registros(), ui->edtPosicao->value(), ui->edtMaximo->value(), ui->edtTamFonte->value());
}

void TfrmImprimeEtiquetas::btnConfirmarClick() {
    if (!m_modelo || ui->dbgEtiquetas->rowCount() == 0) return;
    TOpcoesRelatorio op;
    op.TituloSetup = QStringLiteral("Opções de Saída");
    op.TituloStatus = QStringLiteral("Status");
    op.TituloPreview = QStringLiteral("Visualização");
    ExecutaRelatorio(op, [this](TRelatorioGrafico& rel, const TProgresso& prog) {
        rel = Folhas();
        prog(rel.NumPaginas());
    }, this);
}

void TfrmImprimeEtiquetas::OcultaFiltros() {
    for (QWidget* w : {static_cast<QWidget*>(ui->lblOrdem), static_cast<QWidget*>(ui->chbDecrescente),
                       static_cast<QWidget*>(ui->clbOrdem), static_cast<QWidget*>(ui->grbFiltros),
                       static_cast<QWidget*>(ui->btnPesquisar), static_cast<QWidget*>(ui->btnLimpar)})
        w->hide();
}

// Needs a model chosen first through dbleDescEtiquetaSelect, otherwise it returns without a
// message. The rows are appended as those of a search are.
void TfrmImprimeEtiquetas::CarregaRegistros(const QList<int>& codigosClientes) {
    if (!m_modelo) return;
    QList<TRegistroEtiqueta> regs;
    try {
        regs = RegistrosClientes(*m_modelo, codigosClientes);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        return;
    }
    if (regs.isEmpty()) {
        MostraAviso(QStringLiteral("Nenhum registro encontrado"));
        return;
    }
    AcrescentaRegistros(regs);
}

void TfrmImprimeEtiquetas::AtualizaQtde() {
    QTableWidget* g = ui->dbgEtiquetas;
    // With no rows the spin goes back to 0; the blocker stops that setValue from calling this
    // method again.
    if (g->rowCount() == 0 || ui->edtQtde->value() < 0) {
        const QSignalBlocker b(ui->edtQtde);
        ui->edtQtde->setValue(0);
        return;
    }
    // Item 0 is used without a null test because AcrescentaRegistros creates it for each row it
    // inserts.
    for (int i = 0; i < g->rowCount(); ++i) g->item(i, 0)->setText(QString::number(ui->edtQtde->value()));
}

bool TfrmImprimeEtiquetas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (o == ui->dbgEtiquetas && k->key() == Qt::Key_Delete && ui->dbgEtiquetas->currentRow() >= 0) {
            if (Confirma(QStringLiteral("Deseja excluir essa linha?"))) ui->dbgEtiquetas->removeRow(ui->dbgEtiquetas->currentRow());
            AtualizaEstado();
            return true;
        }
        auto* ed = qobject_cast<QLineEdit*>(o);
        // Enter is consumed after the search, so it does not also move the focus. The text is left
        // selected, and the next code typed replaces it while its rows join the earlier ones.
        if (ed && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && ed->property("PesqComEnter").toBool()) {
            btnPesquisarClick();
            ed->selectAll();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfrmImprimeEtiquetas::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!NavegaTeclas(this, e)) QWidget::keyPressEvent(e);
}
