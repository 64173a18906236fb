#include "catalog/windows/ApoioJanelas.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/Configuracao.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orv {

bool TNavegaTeclas::eventFilter(QObject* o, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(o);
    const int k = static_cast<QKeyEvent*>(e)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool combo = qobject_cast<QComboBox*>(o) != nullptr;
    if (!w || (!enter && (combo || (k != Qt::Key_Down && k != Qt::Key_Up)))) return false;
    if (enter && AntesDeAvancar && AntesDeAvancar(w)) return true;
    if (QWidget* alvo = ProximoCampo(w, k == Qt::Key_Up)) alvo->setFocus(Qt::TabFocusReason);
    return true;
}

QWidget* ProximoCampo(QWidget* de, bool anterior) {
    if (!de) return nullptr;
    QWidget* alvo = de;
    do {
        alvo = anterior ? alvo->previousInFocusChain() : alvo->nextInFocusChain();
    } while (alvo && alvo != de && !(alvo->isEnabled() && alvo->isVisible() && (alvo->focusPolicy() & Qt::TabFocus)));
    return alvo && alvo != de ? alvo : nullptr;
}

namespace {
class TTabSaiDoCampo : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!(k->modifiers() & Qt::ControlModifier) || (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)) return false;
        const bool volta = k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier);
        if (QWidget* alvo = ProximoCampo(static_cast<QWidget*>(o), volta)) alvo->setFocus(volta ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }
};
}  // namespace

void TabSaiDoCampo(QPlainTextEdit* memo) {
    memo->setTabChangesFocus(true);
    memo->installEventFilter(new TTabSaiDoCampo(memo));
}

void InstalaNavegacao(QWidget* raiz, TNavegaTeclas* filtro) {
    for (QLineEdit* e : raiz->findChildren<QLineEdit*>()) e->installEventFilter(filtro);
    for (QComboBox* c : raiz->findChildren<QComboBox*>()) c->installEventFilter(filtro);
}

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

TEscolheLinha& EscolheLinha() {
    static TEscolheLinha f = EscolheLinhaPadrao;
    return f;
}

bool NormalizaValor(QLineEdit* e, bool vazioZero, const QString& mascara) {
    QString t = e->text().trimmed();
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
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (!t.contains(QLatin1Char('.'))) return;
        const int pos = e->cursorPosition();
        QString n = t;
        e->setText(n.replace(QLatin1Char('.'), QLatin1Char(',')));
        e->setCursorPosition(pos);
    });
}

QString ConfigTexto(const QString& coluna) {
    try {
        TConfig& c = cdsConfig();
        if (c.Carregado() && c.Existe(coluna)) return c.Texto(coluna);
    } catch (const EOrvalis&) {
    }
    return QString();
}

void PreencheGrade(QTableWidget* grade, const QList<QStringList>& linhas) {
    grade->clearContents();
    grade->setRowCount(qMax(1, static_cast<int>(linhas.size())));
    for (int i = 0; i < linhas.size(); ++i)
        for (int j = 0; j < linhas[i].size() && j + 1 < grade->columnCount(); ++j)
            grade->setItem(i, j + 1, new QTableWidgetItem(linhas[i][j]));
    if (!linhas.isEmpty()) grade->setCurrentCell(0, 1);
}

QString TextoCelula(QTableWidget* grade, int linha, int coluna) {
    if (linha < 0) return QString();
    const QTableWidgetItem* i = grade->item(linha, coluna);
    return i ? i->text().trimmed() : QString();
}

}  // namespace orv
