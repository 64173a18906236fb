/*
 * Lays a second table view over a grid's first column and keeps the two in step. They share one
 * model and one selection model, so data and selection need no copying; scrolling, row heights and
 * the first column's width are passed on by signals. Changes of the grid's size or of the model's
 * columns lead back to Ajusta, which places the overlay again.
 */
#include "finance/banks/windows/ColunaFixa.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace orv::bancos {

// The grid must already have its model: the model, selection model and signal connections are
// taken here once.
TColunaFixa::TColunaFixa(QTableView* grade) : QObject(grade), m_grade(grade), m_fixa(new QTableView(grade)) {
    m_fixa->setObjectName(grade->objectName() + QStringLiteral("Fixa"));
    m_fixa->setModel(grade->model());
    // Must follow setModel, which gives the view a selection model of its own.
    m_fixa->setSelectionModel(grade->selectionModel());
    m_fixa->setSelectionBehavior(grade->selectionBehavior());
    m_fixa->setSelectionMode(grade->selectionMode());
    m_fixa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid keeps the focus and the keys; this view only shows.
    m_fixa->setFocusPolicy(Qt::NoFocus);
    m_fixa->verticalHeader()->hide();
    m_fixa->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fixa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fixa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars must count in the same unit, rows or pixels, for their values to be
    // exchanged below.
    m_fixa->setVerticalScrollMode(grade->verticalScrollMode());
    m_fixa->verticalHeader()->setDefaultSectionSize(grade->verticalHeader()->defaultSectionSize());
    m_fixa->setFrameShape(QFrame::NoFrame);
    m_fixa->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid gray; }"));
    grade->viewport()->stackUnder(m_fixa);

    QObject::connect(grade->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int, int largura) {
        if (coluna != 0 || !m_fixa) return;
        m_fixa->setColumnWidth(0, largura);
        Ajusta();
    });
    QObject::connect(grade->verticalHeader(), &QHeaderView::sectionResized, this, [this](int linha, int, int altura) {
        if (m_fixa) m_fixa->setRowHeight(linha, altura);
    });
    QObject::connect(m_fixa->verticalScrollBar(), &QAbstractSlider::valueChanged, grade->verticalScrollBar(), &QAbstractSlider::setValue);
    // The two-way link settles by itself, because setValue emits nothing when the value is
    // unchanged.
    QObject::connect(grade->verticalScrollBar(), &QAbstractSlider::valueChanged, m_fixa->verticalScrollBar(), &QAbstractSlider::setValue);
    // Columns come and go with the model's shape: only the first one is ever shown here.
    QObject::connect(grade->model(), &QAbstractItemModel::columnsInserted, this, [this] { EscondeOutras(); });
    QObject::connect(grade->model(), &QAbstractItemModel::modelReset, this, [this] { EscondeOutras(); });
    grade->installEventFilter(this);
    EscondeOutras();
    m_fixa->show();
}

// Hides from column 1 on each time, since newly inserted columns start out visible.
void TColunaFixa::EscondeOutras() {
    if (!m_grade || !m_fixa) return;
    const int n = m_grade->model()->columnCount();
    for (int c = 1; c < n; ++c) m_fixa->setColumnHidden(c, true);
    m_fixa->setColumnWidth(0, m_grade->columnWidth(0));
    Ajusta();
}

void TColunaFixa::Ajusta() {
    if (!m_grade || !m_fixa) return;
    // The overlay starts to the right of the row header. With frame 1, row header 30, column 100,
    // title height 25 and viewport height 300, it is placed at (31, 1), 100 wide and 325 high.
    const int x = m_grade->verticalHeader()->isVisible() ? m_grade->verticalHeader()->width() : 0;
    m_fixa->horizontalHeader()->setFixedHeight(m_grade->horizontalHeader()->height());
    m_fixa->setGeometry(m_grade->frameWidth() + x, m_grade->frameWidth(), m_grade->columnWidth(0),
                        m_grade->viewport()->height() + m_grade->horizontalHeader()->height());
}

bool TColunaFixa::eventFilter(QObject* o, QEvent* e) {
    if (o == m_grade && (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest)) Ajusta();
    return QObject::eventFilter(o, e);
}

}  // namespace orv::bancos
