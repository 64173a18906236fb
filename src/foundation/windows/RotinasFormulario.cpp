/*
 * Gives register windows their common behaviour, working on whatever children a form has, found by
 * class, object name or the "Tag" property. ModoCadastro turns a button name into a mode, clears
 * the form and enables controls by tag; AplicaPermissoes writes that same tag when a right is
 * denied. Default values travel between controls and storage by object name, and grids keep their
 * sort state in dynamic properties of their own. The last part fits and places windows on the
 * screen and installs event filters for keys that combos and edits would otherwise keep.
 */
#include "foundation/windows/RotinasFormulario.h"

#include "foundation/windows/BiblioEntradaQt.h"
#include "foundation/windows/EditValor.h"

#include "foundation/Dialogos.h"
#include "foundation/ValoresPadrao.h"
#include "foundation/Sessao.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QAbstractItemView>
#include <QTabWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTextEdit>
#include <QToolButton>

namespace orv {

namespace {

// Edits that Qt builds inside combos and spin boxes are not the window's own controls.
bool EditInterno(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    return p && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p));
}

// Tested by class name through the meta-object, so this unit does not need the lookup's header.
bool EhLookUp(const QObject* o) {
    return o->inherits("orv::TDBZLookUpEdit") || o->inherits("TDBZLookUpEdit");
}

bool EhEdit(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w)) return !EditInterno(w);
    return qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// The label is a child of the form it covers and dies with it; the QPointer then reads null and
// MostraAguarde builds a new one.
QPointer<QLabel>& PainelAguarde() {
    static QPointer<QLabel> p;
    return p;
}

int ColunaPorTitulo(const QAbstractItemModel* m, const QString& titulo) {
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString().compare(titulo, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

}  // namespace

// An object without the property yields 0, the same as one tagged 0.
int Tag(const QObject* o) { return o ? o->property("Tag").toInt() : 0; }
void DefineTag(QObject* o, int tag) { o->setProperty("Tag", tag); }

QString PalavraModo(const QString& Modo) {
    if (Modo == QLatin1String("I")) return QStringLiteral("Inclusão");
    if (Modo == QLatin1String("A")) return QStringLiteral("Alteração");
    if (Modo == QLatin1String("E")) return QStringLiteral("Exclusão");
    if (Modo == QLatin1String("P")) return QStringLiteral("Pesquisa");
    return QString();
}

void ModoCadastro(QWidget* Form, const QString& NomeBotao, const QString& Titulo, QString& Modo) {
    QString palavra;
    if (NomeBotao != QLatin1String("btnLimpar") && NomeBotao != QLatin1String("btnConfirmar") &&
        NomeBotao != QLatin1String("menConfirmar")) {
        // The mode is the fourth character of the button's name: "btnAlterar" gives "A" and the
        // title gets " [Alteração]". Clearing and confirming skip this block and keep the mode in
        // force.
        Modo = NomeBotao.mid(3, 1);
        palavra = PalavraModo(Modo);
        Form->setWindowTitle(Titulo + QStringLiteral(" [") + palavra + QLatin1Char(']'));
    }
    LimpaCampos(Form);
    const QList<QWidget*> controles = Form->findChildren<QWidget*>();
    for (QWidget* w : controles) {
        // The tag says when a control is usable: 10 only while inserting, 9 in any mode, 2 and 8
        // in any mode but insertion, 1 for tool buttons while inserting. Tag 100 marks a label or
        // group that shows the mode's name.
        switch (Tag(w)) {
        case 10: w->setEnabled(Modo == QLatin1String("I")); break;
        case 9: w->setEnabled(!Modo.isEmpty()); break;
        case 2:
        case 8: w->setEnabled(!Modo.isEmpty() && Modo != QLatin1String("I")); break;
        case 1:
            if (qobject_cast<QToolButton*>(w)) w->setEnabled(Modo == QLatin1String("I"));
            break;
        case 100:
            // The word is empty after clearing or confirming, and the caption then keeps the mode
            // it already shows.
            if (!palavra.isEmpty()) {
                if (auto* l = qobject_cast<QLabel*>(w)) l->setText(QLatin1Char(' ') + palavra);
                else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(QLatin1Char(' ') + palavra);
            }
            break;
        default: break;
        }
    }
    // Runs after the loop above because it depends on which edits that loop enabled. isVisibleTo
    // judges the edit relative to the form, so this also works before the form is shown.
    for (QWidget* w : controles)
        if (EhEdit(w) && w->isEnabled() && w->isVisibleTo(Form) && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
}

void LimpaCampos(QWidget* Form) {
    for (QWidget* w : Form->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The edit inside an editable combo is skipped here, as the combo has its own branch
            // below.
            if (!EditInterno(w)) e->clear();
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            c->setCurrentIndex(-1);
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            t->clear();
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
            p->clear();
        } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
            k->setChecked(false);
        } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
            LimpaGrade(g);
        }
    }
}

void HabilitaCampos(QWidget* Form, bool Habilita) {
    for (QWidget* w : Form->findChildren<QWidget*>())
        if (EhLookUp(w) || Tag(w) == 10) w->setEnabled(Habilita);
}

void LimpaGrade(QTableWidget* Grade) {
    Grade->clearContents();
    // A cleared grid keeps one blank row, not zero.
    Grade->setRowCount(1);
}

void SelecionaCombo(QComboBox* Combo, const QString& Texto) {
    Combo->setCurrentIndex(-1);
    const QString t = Texto.trimmed();
    if (t.isEmpty() || Combo->count() == 0) return;
    const int i = Combo->findText(t, Qt::MatchExactly);
    // A text that matches no item selects the last one: in a combo of 3 items an unknown text
    // gives index 2. Only an empty text, or an empty combo, ends with no selection.
    Combo->setCurrentIndex(i >= 0 ? i : Combo->count() - 1);
}

void MostraAguarde(QWidget* Form, const QString& Mensagem) {
    QPointer<QLabel>& p = PainelAguarde();
    if (!p) {
        p = new QLabel(Form);
        p->setObjectName(QStringLiteral("pnlAguarde"));
        p->setAlignment(Qt::AlignCenter);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Raised);
        p->setAutoFillBackground(true);
        p->setWordWrap(true);
        QFont f = p->font();
        f.setPointSize(18);
        p->setFont(f);
        QPalette pal = p->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        p->setPalette(pal);
    } else if (p->parentWidget() != Form) {
        // One label serves every form. setParent hides the widget it moves, so the show() below is
        // needed in this case too.
        p->setParent(Form);
    }
    // Centred in the form: at 800 by 600 the label's corner falls at 150, 250.
    p->setGeometry(qRound((Form->width() - 500) / 2.0), qRound((Form->height() - 100) / 2.0), 500, 100);
    p->setText(Mensagem);
    p->raise();
    p->show();
    Form->repaint();
    // Lets the label be painted before the caller goes on with work that blocks the event loop.
    // Other waiting events are delivered here as well, so the caller must be ready for them.
    QCoreApplication::processEvents();
}

void EscondeAguarde() {
    // Deleting the label also empties the QPointer, and a second call finds nothing to delete.
    if (QPointer<QLabel>& p = PainelAguarde(); p) delete p.data();
}

void CarregaPadroes(QWidget* Form) {
    for (const TValorPadrao& v : LeValoresPadrao(Form->objectName())) {
        const QString& c = v.Campo;
        // The kind of control is told by a fragment of the stored field name; a name whose control
        // is no longer in the form is passed over.
        if (c.contains(QLatin1String("edt")) || c.contains(QLatin1String("dble")) || c.contains(QLatin1String("mse"))) {
            if (auto* e = Form->findChild<QLineEdit*>(c)) e->setText(v.Valor);
        } else if (c.contains(QLatin1String("ckb"))) {
            if (auto* k = Form->findChild<QCheckBox*>(c)) k->setChecked(v.Valor == QLatin1String("S"));
        } else if (c.contains(QLatin1String("cbb"))) {
            // Combos are stored by index, not by text. An index of 5 in a combo that now has 3
            // items becomes -1, no selection.
            bool ok = false;
            const int i = v.Valor.toInt(&ok);
            // A value that is not an index is skipped: a damaged row must not keep the window from opening.
            if (auto* b = Form->findChild<QComboBox*>(c); b && ok) b->setCurrentIndex(i < b->count() ? i : -1);
        }
    }
}

void SalvaPadroes(QWidget* Form) {
    QVector<TValorPadrao> valores;
    for (QWidget* w : Form->findChildren<QWidget*>()) {
        const QString nome = w->objectName();
        // Loading finds controls by name, so an unnamed one could not be restored; the "qt_"
        // prefix belongs to the widgets Qt creates inside its own.
        if (nome.isEmpty() || nome.startsWith(QLatin1String("qt_"))) continue;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Only filled controls are collected: blank edits, combos without a choice and
            // unchecked boxes give no entry, and loading leaves a control without an entry as it
            // is.
            if (!EditInterno(w) && !e->text().trimmed().isEmpty()) valores.push_back({nome, e->text()});
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->currentIndex() >= 0) valores.push_back({nome, QString::number(c->currentIndex())});
        } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
            if (k->isChecked()) valores.push_back({nome, QStringLiteral("S")});
        }
    }
    GravaValoresPadrao(Form->objectName(), valores);
    MostraInformacao(QStringLiteral("Valores padrões salvos com sucesso!"));
}

void AplicaPermissoes(int CodModulo, QWidget* Form, const QList<QObject*>& Extras) {
    AplicaPermissoes(CodModulo, Form, Extras, UsuarioAtual);
}

void AplicaPermissoes(int CodModulo, QWidget* Form, const QList<QObject*>& Extras, const QString& Usuario) {
    const TDireitosModulo d = LeDireitosModulo(Usuario, CodModulo);
    auto nega = [](QObject* o) {
        // Replaces the tag the form had given, the one ModoCadastro switches on, besides disabling
        // the object now.
        DefineTag(o, kTagNegado);
        if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(false);
        else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(false);
    };
    // Gives -1 for a name that is not one of the five actions. Only 0 denies, so "btnIncluir"
    // depends on the insertion right, while "btnSair" is left alone.
    auto direito = [&d](const QString& acao) -> int {
        if (acao == QLatin1String("Incluir")) return d.Inclusao;
        if (acao == QLatin1String("Excluir")) return d.Exclusao;
        if (acao == QLatin1String("Alterar")) return d.Alteracao;
        if (acao == QLatin1String("Pesquisar")) return d.Pesquisa;
        if (acao == QLatin1String("Listar")) return d.Listagem;
        return -1;
    };
    QList<QObject*> objetos = Form->findChildren<QObject*>();
    for (QObject* o : objetos) {
        const QString nome = o->objectName();
        // Three letters of prefix and at least one of action are needed for the tests below.
        if (nome.size() < 4) continue;
        const QString prefixo = nome.left(3);
        const bool botao = prefixo == QLatin1String("btn") && qobject_cast<QWidget*>(o);
        const bool menu = (prefixo == QLatin1String("men") || prefixo == QLatin1String("mam")) &&
                          (qobject_cast<QAction*>(o) || qobject_cast<QWidget*>(o));
        if (!botao && !menu) continue;
        if (direito(nome.mid(3)) == 0) nega(o);
    }
    // The position in the list selects the right, and there are at most 12. A null entry holds the
    // place of a right with no control, so that those after it keep their numbers.
    for (int i = 0; i < Extras.size() && i < 12; ++i) {
        QObject* o = Extras.at(i);
        if (!o) continue;
        // A granted extra has its tag set to 0, and its enabled state stays as it is.
        if (d.Extras[i]) DefineTag(o, 0);
        else nega(o);
    }
}

void MarcaTodos(QAbstractItemView* Grade, bool Marcar, bool Todos) {
    QAbstractItemModel* m = Grade->model();
    if (!m || m->rowCount() == 0) return;
    const int col = ColunaPorTitulo(m, QStringLiteral("Marcado"));
    if (col < 0) return;
    const QString valor = Marcar ? QStringLiteral("a") : QString();
    // Holds back repainting while the rows change; it must be turned on again on the way out,
    // which is why the early returns come before it.
    Grade->setUpdatesEnabled(false);
    if (Todos) {
        for (int r = 0; r < m->rowCount(); ++r) m->setData(m->index(r, col), valor);
        // Marking all brings the cursor to the first row in the same column; with no current cell
        // the column is -1, raised here to 0.
        Grade->setCurrentIndex(m->index(0, qMax(0, Grade->currentIndex().column())));
    } else if (Grade->currentIndex().isValid()) {
        m->setData(m->index(Grade->currentIndex().row(), col), valor);
    }
    Grade->setUpdatesEnabled(true);
}

void OrdenaPorColuna(QTableView* Grade, int Coluna) {
    QAbstractItemModel* m = Grade->model();
    if (!m || m->rowCount() == 0 || Coluna < 0 || Coluna >= m->columnCount()) return;
    // Blob columns are not ordered.
    if (m->data(m->index(0, Coluna)).typeId() == QMetaType::QByteArray) return;
    Grade->setUpdatesEnabled(false);
    for (int c = 0; c < m->columnCount(); ++c) {
        QFont f = Grade->horizontalHeader()->font();
        f.setBold(c == Coluna);
        m->setHeaderData(c, Qt::Horizontal, f, Qt::FontRole);
    }
    // The directions live in the grid itself, keyed by column number as text, so each grid
    // remembers its own without help from the window.
    QVariantMap direcoes = Grade->property("OrdemDirecoes").toMap();
    const QString chave = QString::number(Coluna);
    Qt::SortOrder ordem = Qt::AscendingOrder;
    // Clicking column 2 sorts it ascending and clicking it again descending. After a click on
    // column 3, going back to 2 brings the stored descending order unturned, since 2 was no longer
    // the column in use.
    if (direcoes.contains(chave)) {
        ordem = Qt::SortOrder(direcoes.value(chave).toInt());
        if (Grade->property("OrdemColuna").toInt() == Coluna && Grade->property("OrdemAtiva").toBool())
            ordem = ordem == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    m->sort(Coluna, ordem);
    direcoes.insert(chave, int(ordem));
    Grade->setProperty("OrdemDirecoes", direcoes);
    Grade->setProperty("OrdemColuna", Coluna);
    Grade->setProperty("OrdemAtiva", true);
    Grade->horizontalHeader()->setSortIndicatorShown(true);
    Grade->horizontalHeader()->setSortIndicator(Coluna, ordem);
    // The sort has moved the rows, so the cursor starts again at the first one.
    Grade->setCurrentIndex(m->index(0, Coluna));
    Grade->scrollToTop();
    Grade->setUpdatesEnabled(true);
}

void LimpaOrdenacao(QTableView* Grade) {
    QAbstractItemModel* m = Grade->model();
    if (!m) return;
    // Column -1 makes the proxy return to the order of its source model; a model of another kind
    // keeps its present order of rows.
    if (auto* p = qobject_cast<QSortFilterProxyModel*>(m)) p->sort(-1);
    for (int c = 0; c < m->columnCount(); ++c) {
        QFont f = Grade->horizontalHeader()->font();
        f.setBold(false);
        m->setHeaderData(c, Qt::Horizontal, f, Qt::FontRole);
    }
    // With the stored directions gone, the next click on a column starts ascending.
    Grade->setProperty("OrdemDirecoes", QVariantMap());
    Grade->setProperty("OrdemAtiva", false);
    Grade->horizontalHeader()->setSortIndicatorShown(false);
}

}  // namespace orv

namespace orv {

namespace {
// Ctrl+Tab turns the page of the tab widget around a combo box, as it does around any other field:
// the combo would take it for a letter of its search.
class TCtrlTabCombo : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (!(k->modifiers() & Qt::ControlModifier) || (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)) return false;
        for (QWidget* w = static_cast<QWidget*>(o)->parentWidget(); w; w = w->parentWidget())
            if (auto* abas = qobject_cast<QTabWidget*>(w)) {
                // The nearest enclosing tab widget gets its own copy of the key and turns the
                // page; the combo never sees the original. Without such an ancestor the combo
                // receives the key as usual.
                QKeyEvent copia(QEvent::KeyPress, k->key(), k->modifiers(), k->text());
                QCoreApplication::sendEvent(abas, &copia);
                return true;
            }
        return false;
    }
};
}  // namespace

int LarguraDoTitulo(const QWidget* Janela) {
    QString titulo = Janela->windowTitle();
    const QString programa = QGuiApplication::applicationDisplayName();
    // The width counts the program name, which is joined to the title unless it is empty or equal
    // to it.
    if (!programa.isEmpty() && programa != titulo) titulo += QStringLiteral(" \u2014 ") + programa;
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    // A title of 200 pixels asks for 360; the cap keeps a long one within the width CabeNaTela
    // allows.
    return std::min(QFontMetrics(fonte).horizontalAdvance(titulo) + 160, kLarguraTelaMinima - 16);   // icon and three buttons
}

QMargins MargensDaMoldura(const QWidget* Janela) {
    if (Janela->windowFlags() & Qt::FramelessWindowHint) return QMargins();
    const QRect moldura = Janela->frameGeometry(), cliente = Janela->geometry();
    const QMargins reais(cliente.left() - moldura.left(), cliente.top() - moldura.top(), moldura.right() - cliente.right(),
                         moldura.bottom() - cliente.bottom());
    // Before the window system has framed the window, both rectangles coincide and the top margin
    // is 0, so the estimate below is used.
    if (reais.top() > 0) return reais;
    return QMargins(8, 32, 8, 8);   // the room CabeNaTela leaves (16 wide, 40 high)
}

void PosicionaNaTela(QWidget* Janela) {
    if (!Janela || !Janela->isWindow() || (Janela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    const Qt::WindowType tipo = Janela->windowType();
    if (tipo != Qt::Window && tipo != Qt::Dialog) return;   // menus, tips and pop-up lists place themselves
    QScreen* tela = Janela->screen();
    // The owner's screen wins, or that of the active window when there is no owner, so that a
    // window opens on the screen the user is working on.
    if (QWidget* dono = Janela->parentWidget() ? Janela->parentWidget()->window() : QApplication::activeWindow())
        if (dono != Janela && dono->screen()) tela = dono->screen();
    if (!tela) return;
    const QRect livre = tela->availableGeometry();
    const QMargins m = MargensDaMoldura(Janela);
    const QSize moldura = Janela->size().grownBy(m);
    // A dialog already stands over its owner (Qt centred it there); a window nobody placed would be
    // left to the window manager, which may put it partly below the screen.
    const bool colocada = Janela->testAttribute(Qt::WA_Moved) || tipo == Qt::Dialog;
    // A window's position (pos(), move()) is its frame's top-left corner.
    QPoint canto = colocada ? Janela->pos()
                            : livre.topLeft() + QPoint((livre.width() - moldura.width()) / 2, (livre.height() - moldura.height()) / 2);
    // QRect::right() is the last pixel inside, hence the + 1. With free space from 0 to 1919 and a
    // frame 1000 wide, x = 1200 is pulled back to 920. The outer max comes last, so a frame larger
    // than the screen keeps its left edge in view.
    canto.setX(std::max(livre.left(), std::min(canto.x(), livre.right() + 1 - moldura.width())));
    canto.setY(std::max(livre.top(), std::min(canto.y(), livre.bottom() + 1 - moldura.height())));
    // An unplaced window is moved even when the corner equals its present one, which gives it an
    // explicit position.
    if (!colocada || canto != Janela->pos()) Janela->move(canto);
}

void CabeNaTela(QWidget* Janela) {
    // Every window opened through AbreFormulario passes here first.
    InstalaConfirmacaoCampos();
    // A grid never keeps Tab: the arrows move inside it, Tab and Shift+Tab leave it.
    for (QAbstractItemView* v : Janela->findChildren<QAbstractItemView*>()) v->setTabKeyNavigation(false);
    // The named child marks a window already prepared, so a second call does not stack another
    // filter on the combos.
    if (!Janela->findChild<QObject*>(QStringLiteral("orvCtrlTabCombo"), Qt::FindDirectChildrenOnly)) {
        auto* ctrlTab = new TCtrlTabCombo(Janela);
        ctrlTab->setObjectName(QStringLiteral("orvCtrlTabCombo"));
        for (QComboBox* c : Janela->findChildren<QComboBox*>()) c->installEventFilter(ctrlTab);
    }
    for (QComboBox* c : Janela->findChildren<QComboBox*>()) {
        if (c->sizeAdjustPolicy() == QComboBox::AdjustToContents || c->sizeHint().width() > 260) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            // At most 24 characters count for the width: a combo with no length set gets 24, one
            // set to 10 keeps 10.
            c->setMinimumContentsLength(qMin(c->minimumContentsLength() > 0 ? c->minimumContentsLength() : 24, 24));
            // The drop-down list gets the width of its contents, so long items stay readable
            // although the combo itself is narrower.
            if (QAbstractItemView* v = c->view()) v->setMinimumWidth(v->sizeHintForColumn(0) + 24);
        }
    }
    QSize limite(kLarguraTelaMinima, kAlturaTelaMinima);
    if (QScreen* s = Janela->screen()) limite = limite.boundedTo(s->availableGeometry().size());
    // Room for the title bar and the borders the window manager adds.
    limite -= QSize(16, 40);
    Janela->setMaximumSize(Janela->maximumSize().boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
    // The combos were narrowed first because their hints count in the window's minimum size. With
    // a limit of 1000 and a minimum hint of 900, a width of 1200 becomes 1000 and one of 600
    // becomes 900.
    Janela->resize(Janela->size().boundedTo(limite).expandedTo(Janela->minimumSizeHint().boundedTo(limite)));
}

namespace {
// Gives the Ctrl+letter shortcuts of a register window precedence over the focused edit. Qt sends
// ShortcutOverride before the key press, and a widget that accepts it takes the key for itself, as
// edits do with Ctrl+A; this filter answers before the edit can.
class TAtalhosCadastro : public QObject {
public:
    explicit TAtalhosCadastro(QWidget* janela) : QObject(janela), m_janela(janela) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride) return false;
        auto* w = qobject_cast<QWidget*>(o);
        // The filter sits on the application and sees events of every window, so those of other
        // windows are let through here.
        if (!w || w->window() != m_janela) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        static const QList<int> teclas = {Qt::Key_I, Qt::Key_A, Qt::Key_E, Qt::Key_P, Qt::Key_L};
        // Ctrl must be the only modifier, apart from the keypad flag: Ctrl+Shift+A is not taken.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || !teclas.contains(k->key())) return false;
        // Not accepted: the key goes on to the window's shortcuts instead of the edit, once the
        // field being edited took its text.
        if (!ConfirmaCampoEmEdicao()) {
            // Accepting the override keeps the shortcut from running while the field's text stands
            // refused.
            e->accept();
            return true;
        }
        e->ignore();
        return true;
    }

private:
    // Also the filter's parent, so the filter is destroyed along with the window it points to.
    QWidget* m_janela;
};
}  // namespace

void PriorizaAtalhosCadastro(QWidget* Janela) {
    static const QString nome = QStringLiteral("atalhosCadastro");
    // A window already served is left alone; two filters would confirm the field twice for one
    // key.
    if (!Janela || Janela->findChild<QObject*>(nome, Qt::FindDirectChildrenOnly)) return;
    InstalaConfirmacaoCampos();
    auto* f = new TAtalhosCadastro(Janela);
    f->setObjectName(nome);
    // Installed on the application, it also covers edits created after this call.
    qApp->installEventFilter(f);
}

}  // namespace orv
