/*
 * Lists customers who have gone a number of months without buying and inactivates the ones the
 * user marks. A filter run fills a three-column model and keeps the filter it used; rows are then
 * marked by double click, by key or by the box for all, and executing sends the marked codes
 * together with that kept filter. Filtering and executing take turns: a filter that brings rows
 * disables its own button and enables the execute button, and clearing the page swaps them back.
 * Marks, sort values and customer codes live in item roles, so they move with their row when the
 * list is sorted.
 */
#include "partners/windows/untInativacaoClientes.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "ui_untInativacaoClientes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QStandardItemModel>

using namespace orv;

namespace {
constexpr int kMarca = Qt::UserRole + 1;   // bool: the row is marked
// Dates are stored here as dates, not text: as text, 02/01/2024 would sort before 15/03/2020.
constexpr int kOrdem = Qt::UserRole + 2;   // what a title click sorts by
constexpr int kCodigo = Qt::UserRole + 3;  // the customer's code, on the name
}  // namespace

TfraInativacaoClientes::TfraInativacaoClientes(QWidget* parent) : QWidget(parent), ui(new Ui::TfraInativacaoClientes) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("tsInativacao"));
    ConectaFiltroNumero(ui->edtMeses, QStringLiteral("#0."), false);
    ui->lstFinalizadoras->setFlow(QListView::TopToBottom);
    ui->lstFinalizadoras->setWrapping(true);
    ui->lstFinalizadoras->setResizeMode(QListView::Adjust);
    m_clientes = new QStandardItemModel(0, 3, this);
    m_clientes->setHorizontalHeaderLabels({QStringLiteral(" "), QStringLiteral("Cliente"), QStringLiteral("Última compra")});
    m_clientes->setSortRole(kOrdem);
    ui->dbgClientes->setModel(m_clientes);
    ui->dbgClientes->verticalHeader()->hide();
    ui->dbgClientes->horizontalHeader()->setStretchLastSection(false);
    ui->dbgClientes->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui->dbgClientes->setColumnWidth(0, 30);
    ui->dbgClientes->setColumnWidth(2, 120);
    ui->dbgClientes->horizontalHeader()->setSortIndicatorShown(false);
    // The first click on a title sorts ascending and a second click on the same title sorts
    // descending. A hidden indicator counts as unsorted, so after the page is cleared the first
    // click is ascending again.
    connect(ui->dbgClientes->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int coluna) {
        if (m_clientes->rowCount() == 0) return;
        QHeaderView* h = ui->dbgClientes->horizontalHeader();
        const Qt::SortOrder ordem = h->isSortIndicatorShown() && h->sortIndicatorSection() == coluna && h->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        h->setSortIndicatorShown(true);
        h->setSortIndicator(coluna, ordem);
        m_clientes->sort(coluna, ordem);
        ui->dbgClientes->setCurrentIndex(m_clientes->index(0, 1));
    });
    // The mark is read and written in column 0, whichever column was double clicked.
    connect(ui->dbgClientes, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) Marca(i.row(), !m_clientes->item(i.row(), 0)->data(kMarca).toBool());
    });
    ui->dbgClientes->installEventFilter(this);
    // The box overwrites each item's state, so unticking it also clears items that were ticked one
    // by one.
    connect(ui->chbTodasFinalizadoras, &QCheckBox::toggled, this, [this](bool marca) {
        for (int i = 0; i < ui->lstFinalizadoras->count(); ++i)
            ui->lstFinalizadoras->item(i)->setCheckState(marca ? Qt::Checked : Qt::Unchecked);
    });
    connect(ui->chbTodosClientes, &QCheckBox::toggled, this, [this](bool marca) {
        // The model does not re-sort itself when a sort value changes, so rows keep their places
        // while this loop marks them by number.
        for (int r = 0; r < m_clientes->rowCount(); ++r) Marca(r, marca);
    });
    connect(ui->btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(ui->btnLimparInativacao, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(ui->btnExecutar, &QPushButton::clicked, this, [this] { btnExecutarClick(); });
    // Nothing can be executed until a filter brings rows.
    ui->btnExecutar->setEnabled(false);
    ui->lblFicha->setVisible(false);
    CarregaFinalizadoras();
}

// An empty function hides the note again and, through the test in eventFilter, turns F2 off.
void TfraInativacaoClientes::DefineAbreFichaCliente(std::function<void(int)> abre) {
    m_abreFicha = std::move(abre);
    ui->lblFicha->setVisible(bool(m_abreFicha));
}

TfraInativacaoClientes::~TfraInativacaoClientes() { delete ui; }

void TfraInativacaoClientes::CarregaFinalizadoras() {
    ui->lstFinalizadoras->clear();
    try {
        for (const auto& f : FinalizadorasInativacao()) {
            auto* item = new QListWidgetItem(f.second, ui->lstFinalizadoras);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            // The code is kept on the item, and btnFiltrarClick reads it back from the ticked
            // ones.
            item->setData(Qt::UserRole, f.first);
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
}

// Keeps the three faces of a mark together: the bool that Marcados reads, the sort value and the
// visible character. Marked rows sort by "a" and the others by an empty text, so an ascending sort
// on this column puts the unmarked rows first.
void TfraInativacaoClientes::Marca(int linha, bool marca) {
    QStandardItem* i = m_clientes->item(linha, 0);
    // A row outside the model has no item, and the call then does nothing.
    if (!i) return;
    i->setData(marca, kMarca);
    i->setData(marca ? QStringLiteral("a") : QString(), kOrdem);
    // The check mark, drawn as a character in blue.
    i->setText(marca ? QStringLiteral("✔") : QString());
    i->setForeground(QBrush(Qt::blue));
    i->setTextAlignment(Qt::AlignCenter);
}

// Codes come in the order of the rows on screen, which follows the current sort.
QList<int> TfraInativacaoClientes::Marcados() const {
    QList<int> r;
    for (int l = 0; l < m_clientes->rowCount(); ++l)
        if (m_clientes->item(l, 0)->data(kMarca).toBool()) r << m_clientes->item(l, 1)->data(kCodigo).toInt();
    return r;
}

void TfraInativacaoClientes::btnFiltrarClick() {
    TFiltroInativacao f;
    // Blank or non-numeric text becomes 0 months.
    f.Meses = ui->edtMeses->text().trimmed().toInt();
    // The moment is fixed here and kept with the filter, so a later execution carries the same
    // reference time as the list.
    f.Agora = QDateTime::currentDateTime();
    for (int i = 0; i < ui->lstFinalizadoras->count(); ++i)
        if (ui->lstFinalizadoras->item(i)->checkState() == Qt::Checked) f.Finalizadoras << ui->lstFinalizadoras->item(i)->data(Qt::UserRole).toInt();
    QList<TClienteInativar> lista;
    try {
        lista = FiltraClientesInativar(f);
    } catch (const EOrvalis& e) {
        // On failure the previous rows and their filter both stay as they were.
        MostraErro(e.Mensagem());
        return;
    }
    // Stored only after the query succeeded, so that m_filtro matches the rows about to be shown.
    m_filtro = f;
    m_clientes->removeRows(0, m_clientes->rowCount());
    for (const auto& c : lista) {
        auto* marca = new QStandardItem;
        auto* nome = new QStandardItem(c.Nome);
        nome->setData(c.Nome, kOrdem);
        nome->setData(c.Codigo, kCodigo);
        auto* data = new QStandardItem(c.UltimaCompra.toString(QStringLiteral("dd/MM/yyyy")));
        data->setData(c.UltimaCompra, kOrdem);
        m_clientes->appendRow({marca, nome, data});
        // Marca finds its item through the model, so the row has to be appended first.
        Marca(m_clientes->rowCount() - 1, false);
    }
    const bool vieram = !lista.isEmpty();
    ui->btnExecutar->setEnabled(vieram);
    // With no rows found, filtering stays available for another number of months.
    ui->btnFiltrar->setEnabled(!vieram);
    if (vieram) {
        ui->dbgClientes->setCurrentIndex(m_clientes->index(0, 1));
        ui->dbgClientes->setFocus();
    }
}

// Returns to 12 months and an empty list; the ticked finalizadoras are left as the user set them.
void TfraInativacaoClientes::btnLimparClick() {
    ui->edtMeses->setText(QStringLiteral("12"));
    m_clientes->removeRows(0, m_clientes->rowCount());
    ui->dbgClientes->horizontalHeader()->setSortIndicatorShown(false);
    {
        // Keeps the reset of the box from running the marking loop.
        const QSignalBlocker b(ui->chbTodosClientes);
        ui->chbTodosClientes->setChecked(false);
    }
    ui->btnExecutar->setEnabled(false);
    ui->btnFiltrar->setEnabled(true);
    ui->edtMeses->setFocus();
}

void TfraInativacaoClientes::btnExecutarClick() {
    if (!Confirma(QStringLiteral("Deseja inativar todos clientes selecionados?"))) return;
    const QList<int> marcados = Marcados();
    if (marcados.isEmpty()) {
        MostraAviso(kMsgNenhumClienteSelecionado);
        return;
    }
    TResultadoInativacao r;
    try {
        // Uses the filter behind the rows, not the fields on screen, which may have been edited
        // since.
        r = InativaClientes(m_filtro, marcados, UsuarioAtual);
    } catch (const EOrvalis& e) {
        // Nothing was written: the marks stay for another try.
        MostraErro(e.Mensagem());
        return;
    }
    for (const QString& m : r.Recusas) MostraErro(m);
    // The names are looked up in the rows, so this has to run before btnLimparClick empties the
    // model.
    if (!r.Ignorados.isEmpty()) {
        QStringList nomes;
        for (int l = 0; l < m_clientes->rowCount(); ++l) {
            const int cod = m_clientes->item(l, 1)->data(kCodigo).toInt();
            if (r.Ignorados.contains(cod)) nomes << QString::number(cod) + QStringLiteral(" - ") + m_clientes->item(l, 1)->text();
        }
        MostraAviso(QStringLiteral("Os clientes abaixo compraram ou foram alterados em outra estação e não foram inativados:\r\n") +
                    nomes.join(QStringLiteral("\r\n")));
    }
    btnLimparClick();
}

bool TfraInativacaoClientes::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->dbgClientes && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QModelIndex atual = ui->dbgClientes->currentIndex();
        // Returning true consumes the key, so the grid does not also act on it.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Space) && atual.isValid()) {
            Marca(atual.row(), !m_clientes->item(atual.row(), 0)->data(kMarca).toBool());
            return true;
        }
        // Without a current row or a callback, F2 goes on to the grid's normal handling.
        if (k->key() == Qt::Key_F2 && atual.isValid() && m_abreFicha) {
            m_abreFicha(m_clientes->item(atual.row(), 1)->data(kCodigo).toInt());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
