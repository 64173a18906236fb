/*
 * Runs the dialog in which a document's value is split into instalments by hand. The grid holds
 * only text: LeGrade copies it into m_grade, which does the calculations, and MostraParcelas
 * writes the outcome back and refreshes the totals. Each edit or special key follows that round
 * trip, so changes made in m_grade without redrawing would be lost at the next read. m_mostrando
 * silences the change handler during a redraw, and m_valorEditado remembers that a value was typed
 * by hand.
 */
#include "partners/windows/untPersonalizaCondPag.h"

#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "ui_untPersonalizaCondPag.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

using namespace orv;

namespace {
// This order is also that of the texts in MostraParcelas and of the row rebuilt in LeGrade; all
// three must change together.
enum { colNumero, colVencimento, colDias, colValor };

// Editing and navigation keys that do nothing in "Nº Dias" and "Vlr.Parcela" (typed characters,
// Backspace, Tab, Enter and the arrows keep their use).
bool TeclaBloqueada(int tecla) {
    switch (tecla) {
    case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Insert: case Qt::Key_F2:
    case Qt::Key_Delete: case Qt::Key_Clear:
        return true;
    default:
        return false;
    }
}

// The editors of the grid: the due date in a date mask, the days and values without the
// editing keys above.
class TDelegadoParcelas : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& op, const QModelIndex& i) const override {
        QWidget* w = QStyledItemDelegate::createEditor(pai, op, i);
        auto* e = qobject_cast<QLineEdit*>(w);
        if (!e) return w;
        if (i.column() == colVencimento) {
            // Optional digits: a day and month typed alone are completed when the cell is left.
            e->setInputMask(QStringLiteral("99/99/9999;_"));
        } else if (i.column() == colDias || i.column() == colValor) {
            // createEditor is const but an event filter must be a non-const object, hence the
            // cast.
            e->installEventFilter(const_cast<TDelegadoParcelas*>(this));
        }
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& i) const override {
        QStyledItemDelegate::setEditorData(editor, i);
        // A masked edit starts at its first position, not after the separators.
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && i.column() == colVencimento) e->setCursorPosition(0);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // Blocked keys stop here; the rest reach the base delegate, which handles Tab, Enter and
        // Escape.
        if (e->type() == QEvent::KeyPress && TeclaBloqueada(static_cast<QKeyEvent*>(e)->key())) return true;
        return QStyledItemDelegate::eventFilter(o, e);
    }
};
}  // namespace

TfrmPersonalizaCondPag::TfrmPersonalizaCondPag(QWidget* parent) : QDialog(parent), ui(new Ui::TfrmPersonalizaCondPag) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPersonalizaCondPag"));
    ui->stgParcelas->verticalHeader()->setFixedWidth(12);
    ui->stgParcelas->horizontalHeader()->setStretchLastSection(true);
    ui->stgParcelas->installEventFilter(this);
    // The table does not take ownership of a delegate, so it is given as the parent.
    ui->stgParcelas->setItemDelegate(new TDelegadoParcelas(ui->stgParcelas));
    connect(ui->btnConfirmar, &QPushButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(ui->btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Row and column are passed as numbers because SaiDaCelula redraws the grid, which replaces
    // the item received here.
    connect(ui->stgParcelas, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* i) {
        if (m_mostrando) return;
        if (i->column() == colValor) m_valorEditado = true;
        SaiDaCelula(i->row(), i->column());
    });
}

TfrmPersonalizaCondPag::~TfrmPersonalizaCondPag() { delete ui; }

void TfrmPersonalizaCondPag::MostraParcelas() {
    // Filling cells raises itemChanged, whose handler would redraw again; the flag breaks that
    // loop.
    m_mostrando = true;
    auto* g = ui->stgParcelas;
    g->setRowCount(m_grade.Linhas.size());
    for (int i = 0; i < m_grade.Linhas.size(); ++i) {
        const auto& l = m_grade.Linhas[i];
        const QString textos[] = {l.Numero, l.Vencimento, l.Dias, l.Valor};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == colNumero) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c != colVencimento) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table owns the item and deletes the one it replaces, so no item pointer may be
            // kept across a redraw.
            g->setItem(i, c, item);
        }
    }
    m_mostrando = false;
    AtualizaTotais();
}

// Stops at the shorter of the two row counts and reads a cell without an item as empty text.
void TfrmPersonalizaCondPag::LeGrade() {
    for (int i = 0; i < m_grade.Linhas.size() && i < ui->stgParcelas->rowCount(); ++i) {
        auto texto = [&](int c) { return ui->stgParcelas->item(i, c) ? ui->stgParcelas->item(i, c)->text() : QString(); };
        m_grade.Linhas[i] = {texto(colNumero), texto(colVencimento), texto(colDias), texto(colValor)};
    }
}

void TfrmPersonalizaCondPag::AtualizaTotais() {
    ui->lblValorPersonalizado->setText(FormataFloat(QStringLiteral("###,###,##0.00"), m_grade.Soma()));
    ui->lblValorDiferenca->setText(FormataFloat(QStringLiteral("###,###,##0.00"), m_grade.Diferenca()));
}

// Applies the rule of the column just edited, then formats and redraws the whole grid, since one
// edit may change other rows.
void TfrmPersonalizaCondPag::SaiDaCelula(int linha, int coluna) {
    LeGrade();
    if (coluna == colVencimento) {
        const QString t = m_grade.Linhas[linha].Vencimento.trimmed();
        if (!t.isEmpty() && t != QLatin1String("/  /")) {
            // The completed date goes back into the row first, so that SaiVencimento finds it
            // there.
            m_grade.Linhas[linha].Vencimento = CompletaData(t);
            m_grade.SaiVencimento(linha);
        }
    } else if (coluna == colDias) {
        m_grade.SaiDias(linha);
    } else if (coluna == colValor) {
        if (!m_grade.SaiValor(linha)) {
            MostraAviso(QStringLiteral("Informe o valor da parcela!"));
            // A refused value does not count as a manual edit.
            m_valorEditado = false;
        } else if (m_valorEditado && linha != m_grade.Linhas.size() - 1) {
            // With three rows, a new value in the first or second adjusts the last one; a value
            // typed in the last row itself is left alone.
            m_grade.AjustaUltima();
        }
    }
    m_grade.FormataValores();
    MostraParcelas();
}

void TfrmPersonalizaCondPag::Personaliza(QList<TParcelaPersonalizada>& Parcelas, const QString& DataEmissao, double ValorDocumento) {
    // An issue date not written as dd/MM/yyyy gives an invalid QDate.
    m_grade = TGradeParcelas(QDate::fromString(DataEmissao, QStringLiteral("dd/MM/yyyy")), ValorDocumento);
    m_grade.Mostra(Parcelas);
    ui->lblValorDocumento->setText(FormataFloat(QStringLiteral("###,###,##0.00"), m_grade.ValorDocumento));
    MostraParcelas();
    ui->stgParcelas->setCurrentCell(0, colVencimento);
    ui->stgParcelas->setFocus();
    // Cleared before the dialog runs, so closing it without confirming leaves the caller with an
    // empty list.
    m_resultado.clear();
    exec();
    Parcelas = m_resultado;
}

void TfrmPersonalizaCondPag::btnConfirmarClick() {
    LeGrade();
    AtualizaTotais();
    QList<TParcelaPersonalizada> saida;
    int linha = 0;
    // A message means refusal, and linha then counts from 1: 3 selects grid row 2, while 0 points
    // at no row.
    if (const auto m = m_grade.Confirma(saida, linha)) {
        MostraAviso(*m);
        if (linha > 0) ui->stgParcelas->setCurrentCell(linha - 1, colVencimento);
        ui->stgParcelas->setFocus();
        return;
    }
    // Must be set before accept, because Personaliza copies it once exec returns.
    m_resultado = saida;
    accept();
}

bool TfrmPersonalizaCondPag::eventFilter(QObject* o, QEvent* e) {
    if (o == ui->stgParcelas && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int linha = ui->stgParcelas->currentRow();
        const int coluna = ui->stgParcelas->currentColumn();
        // Delete is let through because it removes the whole instalment below.
        if ((coluna == colDias || coluna == colValor) && TeclaBloqueada(k->key()) && k->key() != Qt::Key_Delete) return true;
        // Up leaves a row only once it has its value.
        if (k->key() == Qt::Key_Up && linha >= 0) {
            LeGrade();
            double valor = 0;
            // Zero and negative values count as missing too.
            if (!TentaLerValor(m_grade.Linhas.value(linha).Valor, valor) || valor <= 0) {
                MostraErro(QStringLiteral("Informe o valor da parcela!"));
                ui->stgParcelas->setCurrentCell(linha, colValor);
                return true;
            }
        }
        if (k->key() == Qt::Key_Delete && linha >= 0) {
            if (Confirma(QStringLiteral("Deseja excluir a parcela %1?").arg(m_grade.Linhas[linha].Numero))) {
                // Reads the texts on screen before the row goes, so the redraw does not bring back
                // older ones.
                LeGrade();
                m_grade.Exclui(linha);
                m_valorEditado = false;
                MostraParcelas();
                ui->stgParcelas->setCurrentCell(0, colNumero);
            }
            return true;
        }
        if (k->key() == Qt::Key_F5) {
            LeGrade();
            m_grade.Recalcula();
            m_valorEditado = false;
            MostraParcelas();
            // The current row is -1 when there is none, hence the lower limit.
            ui->stgParcelas->setCurrentCell(qMax(0, linha), colNumero);
            return true;
        }
        // Down on the last row asks for a new instalment and is consumed even if NovaLinha
        // refuses. An empty grid also qualifies: the current row is -1 and the row count less one
        // is -1, so the new row is selected at 0.
        if (k->key() == Qt::Key_Down && linha == ui->stgParcelas->rowCount() - 1) {
            LeGrade();
            if (m_grade.NovaLinha(m_valorEditado)) {
                MostraParcelas();
                ui->stgParcelas->setCurrentCell(linha + 1, colVencimento);
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
