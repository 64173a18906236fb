/*
 * Fills a two-column grid with the discounts or surcharges of one product and lets each value be
 * edited in place with a single line edit that is moved over the cell. The event filter turns
 * Enter on the grid into AbreEditor and Enter on the line edit into GravaEditor, which parses,
 * stores and then tells the analysis window. The row number ties it together: it picks the label,
 * the value in the list read at opening and the index handed to the store functions. Product and
 * mode are taken once, in the constructor, and hold for the life of the dialog.
 */
#include "pricing/windows/untEditaDescAcre.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/windows/BiblioEntradaQt.h"
#include "pricing/windows/untAnalisePreco.h"
#include "ui_untEditaDescAcre.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace orv {

TfrmEditaDescAcre::TfrmEditaDescAcre(const QString& Modo, TfrmAnalisePreco* Analise)
    : QDialog(Analise), m_ui(std::make_unique<Ui::TfrmEditaDescAcre>()), m_analise(Analise),
      m_descontos(Modo == QLatin1String("DESCONTO")) {
    m_ui->setupUi(this);
    // Without an analysis window the code stays 0, and GravaEditor leaves out its notifications.
    m_codPro = Analise ? Analise->ProdutoAtual() : 0;
    QTableWidget* g = m_ui->grdValores;
    g->setColumnCount(2);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setColumnWidth(0, 170);
    QStringList rotulos;
    QList<double> valores;
    try {
        if (m_descontos) {
            setWindowTitle(QStringLiteral("Descontos"));
            g->setHorizontalHeaderLabels({QStringLiteral("Desconto"), QStringLiteral("Valor")});
            // This label takes row 0, so rows 1 to 11 carry their own number as the discount's
            // ordinal; GravaEditor relies on row 0 being this one.
            rotulos << QStringLiteral("Dif. ICMS");
            for (int i = 1; i <= 11; ++i) rotulos << QStringLiteral("%1º").arg(i);
            valores = LeDescontosProduto(m_codPro);
        } else {
            setWindowTitle(QStringLiteral("Impostos e acrescimos"));
            g->setHorizontalHeaderLabels({QStringLiteral("Imposto / Despesa"), QStringLiteral("Valor")});
            rotulos = QStringList{QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("Frete"),
                                  QStringLiteral("Encargos financeiros (Valor)"), QStringLiteral("Despesas acessórias (Valor)"),
                                  QStringLiteral("Outras despesas (Valor)")};
            valores = LeAcrescimosProduto(m_codPro);
        }
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
    }
    g->setRowCount(int(rotulos.size()));
    for (int i = 0; i < rotulos.size(); ++i) {
        g->setItem(i, 0, new QTableWidgetItem(rotulos[i]));
        // value(i) gives 0 beyond the end of the list, so a short list, or an empty one after a
        // failed read, still fills every row.
        auto* v = new QTableWidgetItem(FormataFloat(QStringLiteral("##0.00"), valores.value(i)));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i, 1, v);
    }
    g->setCurrentCell(0, 1);
    g->installEventFilter(this);
    m_ui->edtValor->installEventFilter(this);
    m_ui->edtValor->hide();
    connect(m_ui->edtValor, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typing 12.5 becomes 12,5. Since setText does not emit textEdited, this handler does not
        // call itself.
        if (t.contains(QLatin1Char('.'))) m_ui->edtValor->setText(QString(t).replace(QLatin1Char('.'), QLatin1Char(',')));
    });
}

TfrmEditaDescAcre::~TfrmEditaDescAcre() = default;

void TfrmEditaDescAcre::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TfrmEditaDescAcre::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (TeclaEnter(k) && o == m_ui->grdValores) {
            AbreEditor();
            return true;
        }
        if (TeclaEnter(k) && o == m_ui->edtValor) {
            GravaEditor();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfrmEditaDescAcre::AbreEditor() {
    QTableWidget* g = m_ui->grdValores;
    const int linha = g->currentRow();
    if (linha < 0) return;
    // The editor sits over the row's value cell.
    const QRect r = g->visualRect(g->model()->index(linha, 1));
    // visualRect answers in viewport coordinates, so the editor must be a child of the viewport
    // for the rectangle to fit. setParent also hides the widget, hence the show below.
    m_ui->edtValor->setParent(g->viewport());
    m_ui->edtValor->setGeometry(r);
    m_ui->edtValor->setText(g->item(linha, 1)->text());
    m_ui->edtValor->show();
    g->setEnabled(false);
    m_ui->edtValor->setEnabled(true);
    m_ui->edtValor->setFocus();
    m_ui->edtValor->selectAll();
}

void TfrmEditaDescAcre::GravaEditor() {
    QTableWidget* g = m_ui->grdValores;
    const int linha = g->currentRow();
    QString t = m_ui->edtValor->text().trimmed();
    // A cleared field is stored as zero, not refused.
    if (t.isEmpty()) t = QStringLiteral("0");
    double v = 0;
    if (!TentaLerValor(t, v)) {
        MostraErro(m_descontos ? QStringLiteral("O desconto informado não é um valor válido!")
                               : QStringLiteral("Imposto ou despesa informada não é um valor válido!"));
        m_ui->edtValor->setFocus();
        return;
    }
    try {
        if (m_descontos) {
            const double descTab = GravaDescontoProduto(m_codPro, linha, v);
            // The window gets the figure returned by the store and the value of row 0. If row 0
            // was the one edited that is v itself; after an edit of row 3, say, it is read back
            // from the product.
            if (m_analise) m_analise->DescontosAlterados(descTab, linha == 0 ? v : LeDescontosProduto(m_codPro).value(0));
        } else {
            GravaAcrescimoProduto(m_codPro, linha, v);
            // All six are read again after the store, because the window takes the whole set in
            // row order and not just the changed one.
            const QList<double> a = LeAcrescimosProduto(m_codPro);
            if (m_analise) m_analise->AcrescimosAlterados({a.value(0), a.value(1), a.value(2), a.value(3), a.value(4), a.value(5)});
        }
    } catch (const EOrvalis& e) {
        MostraErro(QStringLiteral("Erro ao atualizar dados do produto!\r\n") + e.Mensagem());
        return;
    }
    // The cell changes only once the store has gone through; the failure paths above return with
    // the editor still open and the old value in the grid.
    g->item(linha, 1)->setText(FormataFloat(QStringLiteral("##0.00"), v));
    m_ui->edtValor->hide();
    // The grid has to be enabled before it is given the focus, as a disabled widget does not
    // accept it.
    g->setEnabled(true);
    g->setFocus();
}

}  // namespace orv
