#include "foundation/windows/BiblioEntradaQt.h"

#include "foundation/BiblioDigitos.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/RotinasFormulario.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>

namespace orv {

namespace {
bool PodeReceberFoco(QWidget* w, QWidget* janela) {
    // Enter walks the fields: a page's tab is chosen by Ctrl+Tab or its shortcut, never landed on.
    if (qobject_cast<QTabBar*>(w)) return false;
    return w && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(janela) &&
           !w->focusProxy() && w->window() == janela;
}

class TFiltroNavegacao : public QObject {
public:
    explicit TFiltroNavegacao(QWidget* form) : QObject(form), m_form(form) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && m_form) {
            // A combo with its list open keeps its own arrows.
            if (auto* c = qobject_cast<QComboBox*>(o); c && c->view() && c->view()->isVisible()) return false;
            return NavegaTeclas(m_form, static_cast<QKeyEvent*>(e));
        }
        return false;
    }

private:
    QPointer<QWidget> m_form;
};
}  // namespace

bool NavegaTeclas(QWidget* Form, QKeyEvent* Evento) {
    // A combo box keeps its arrows, with or without Alt: Down and Up change its choice, Alt+Down
    // opens its list. Enter still moves on.
    if (Evento->key() == Qt::Key_Down || Evento->key() == Qt::Key_Up)
        for (QWidget* f = QApplication::focusWidget(); f && !f->isWindow(); f = f->parentWidget())
            if (qobject_cast<QComboBox*>(f)) return false;
    int key = Evento->key();
    const TMovimentoFoco m = NavegaTeclas(key);
    if (m == TMovimentoFoco::Nenhum || !Form) return false;
    QWidget* janela = Form->window();
    QWidget* atual = QApplication::focusWidget();
    // A modal list just closed leaves the window without the activation for a moment: the field it
    // remembers is where the user was, never the window's first field.
    if (!atual || atual->window() != janela) atual = janela->focusWidget() ? janela->focusWidget() : janela;
    QWidget* w = atual;
    for (int i = 0; i < 1000; ++i) {
        w = m == TMovimentoFoco::Proximo ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == atual) break;
        if (PodeReceberFoco(w, janela)) {
            w->setFocus(m == TMovimentoFoco::Proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
    }
    Evento->accept();
    return true;
}

namespace {
bool TeclaQueAge(const QKeyEvent* k) {
    const int tecla = k->key();
    if (tecla >= Qt::Key_F1 && tecla <= Qt::Key_F35) return true;
    const Qt::KeyboardModifiers mod = k->modifiers() & ~Qt::KeypadModifier;
    return (mod & Qt::AltModifier) && tecla != Qt::Key_Alt && tecla != Qt::Key_AltGr && !(mod & Qt::ControlModifier);
}

// A button clicked while a money field is being edited acts on the amount the field shows: the
// field is committed first, and a text that is no amount keeps the button from acting at all (a
// tool button takes no focus, and a push button's click would come after the refusal).
bool ConfirmaValorAntesDoBotao(QObject* o) {
    auto* b = qobject_cast<QAbstractButton*>(o);
    if (!b || !b->isEnabled()) return true;
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!e || e == o || e->window() != b->window() || e->isReadOnly() || !EhEditValor(e)) return true;
    if (!e->isModified() && !e->property("orvValorInvalido").toBool()) return true;
    // A button that takes the focus on a click has just had the field left, with its message when
    // refused (the application gives the focus before the press is filtered).
    if (b->focusPolicy() & Qt::ClickFocus) return !e->property("orvValorInvalido").toBool();
    return ConfirmaEditValor(e);
}

class TConfirmacaoCampos : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type t = e->type();
        if ((t == QEvent::FocusOut || t == QEvent::KeyPress) && TrataEventoEditValor(o, e)) return true;
        if (t == QEvent::MouseButtonPress) return !ConfirmaValorAntesDoBotao(o);
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress) return false;
        // The key reaches the filter once per widget it travels through: the focused one decides.
        if (o != QApplication::focusWidget()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (m_recusada && t == QEvent::KeyPress && k->key() == m_recusada) {
            m_recusada = 0;
            return true;
        }
        m_recusada = 0;
        if (!TeclaQueAge(k) || (k->isAutoRepeat() && t == QEvent::KeyPress)) return false;
        if (ConfirmaCampoEmEdicao()) return false;
        // Refused: neither the shortcut nor the key press that follows acts.
        if (t == QEvent::ShortcutOverride) {
            m_recusada = k->key();
            e->accept();
        }
        return true;
    }

private:
    int m_recusada = 0;
};
}  // namespace

// Every window and dialog, as it is shown: its frame on the screen.
class TPosicaoJanelas : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && !e->spontaneous()) PosicionaNaTela(w);
        }
        return false;
    }
};

void InstalaConfirmacaoCampos() {
    static QPointer<QObject> filtro;
    if (filtro || !qApp) return;
    filtro = new TConfirmacaoCampos(qApp);
    qApp->installEventFilter(filtro);
    qApp->installEventFilter(new TPosicaoJanelas(filtro));
}

bool ConfirmaCampoEmEdicao() {
    QPointer<QLineEdit> e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!e || e->isReadOnly() || !e->isEnabled()) return true;
    if (!e->isModified() && !e->property("orvValorInvalido").toBool()) return true;
    // The same as leaving the field: the field's own focus-out handlers, editingFinished and the
    // item delegate of a grid's editor all run; then the field takes the focus again.
    QFocusEvent sai(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(e, &sai);
    if (!e) return true;
    const bool valido = !e->property("orvValorInvalido").toBool();
    if (valido) e->setModified(false);
    if (QApplication::focusWidget() == e) {
        QFocusEvent entra(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(e, &entra);
    }
    return valido;
}

void InstalaNavegacao(QWidget* Form) {
    InstalaConfirmacaoCampos();
    auto* filtro = new TFiltroNavegacao(Form);
    for (QWidget* w : Form->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w))
            w->installEventFilter(filtro);
    }
}

void FiltraNumeroDigitado(QLineEdit* Edit, const QString& Mascara, bool PermiteVazio) {
    const QString texto = Edit->text();
    const bool tudo = Edit->hasSelectedText() && Edit->selectedText() == texto;
    const QString novo = FiltraNumeroDigitado(texto, tudo, Mascara, PermiteVazio);
    if (novo != texto) {
        Edit->setText(novo);
        Edit->setCursorPosition(int(novo.size()));
    }
}

void ConectaFiltroNumero(QLineEdit* Edit, const QString& Mascara, bool PermiteVazio) {
    const int ponto = Mascara.indexOf(QLatin1Char('.'));
    if (ponto >= 0 && ponto + 1 < Mascara.size()) {
        ConfiguraEditValor(Edit, TOpcoesValor{int(Mascara.size()) - ponto - 1, PermiteVazio, false});
        return;
    }
    QObject::connect(Edit, &QLineEdit::textChanged, Edit,
                     [Edit, Mascara, PermiteVazio] { FiltraNumeroDigitado(Edit, Mascara, PermiteVazio); });
}

void FormataValorEdit(QLineEdit* Edit) {
    if (EhEditValor(Edit)) {
        if (!ConfirmaEditValor(Edit)) Edit->clear();
        return;
    }
    bool valido = true;
    const QString novo = FormataValorTexto(Edit->text(), valido);
    if (!valido) {
        Edit->setFocus();
        MostraErro(QStringLiteral("Valor inválido!"));
        Edit->clear();
        return;
    }
    if (novo != Edit->text()) Edit->setText(novo);
}

void CompletaDataEdit(QLineEdit* Edit) {
    const QString novo = CompletaData(Edit->text());
    if (novo != Edit->text()) Edit->setText(novo);
}

namespace {
class TCompletaAoSair : public QObject {
public:
    TCompletaAoSair(QLineEdit* e, std::function<QString(const QString&)> f) : QObject(e), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        // Only when the user leaves the field: a dialog or another window taking the activation
        // leaves it where it was, and a message shown now would stack on that dialog.
        const auto razao = ev->type() == QEvent::FocusOut ? static_cast<QFocusEvent*>(ev)->reason() : Qt::OtherFocusReason;
        if (ev->type() == QEvent::FocusOut && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            if (auto* e = qobject_cast<QLineEdit*>(o); e && !e->isReadOnly()) {
                // A masked edit's text() drops the unfilled positions ("5//"); what the user sees
                // keeps every character in its place ("5_/__/____").
                const QString novo = m_f(e->inputMask().isEmpty() ? e->text() : e->displayText());
                if (novo != e->text()) e->setText(novo);
            }
        return false;
    }

private:
    std::function<QString(const QString&)> m_f;
};
}  // namespace

void CompletaAoSair(QLineEdit* Edit, std::function<QString(const QString&)> Completa) {
    InstalaConfirmacaoCampos();
    // Once per edit: a second completion would ask its questions twice.
    if (Edit->property("orvCompletaAoSair").toBool()) return;
    Edit->setProperty("orvCompletaAoSair", true);
    Edit->installEventFilter(new TCompletaAoSair(Edit, std::move(Completa)));
}

namespace {
// A date edit selects what it holds whenever it takes the focus, for any reason (the window
// opening, Tab, Enter from the field before, a click, a dialog closing), so what the user types
// replaces it. A masked edit would otherwise put the cursor after its last digit, where typing
// changes nothing. The selection follows the edit's own handling of the focus (and of the click
// that gave it); a key typed before that is handled selects first.
class TSelecionaAoEntrar : public QObject {
public:
    explicit TSelecionaAoEntrar(QLineEdit* e) : QObject(e), m_edit(e) {}

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(ev)->reason() == Qt::PopupFocusReason) break;   // back from its own menu
            m_pendente = true;
            QTimer::singleShot(0, this, [this] { Seleciona(); });
            break;
        case QEvent::KeyPress:
            Seleciona();
            break;
        case QEvent::FocusOut:
            m_pendente = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void Seleciona() {
        if (!m_pendente) return;
        m_pendente = false;
        if (m_edit && m_edit->hasFocus() && !m_edit->isReadOnly()) m_edit->selectAll();
    }
    QPointer<QLineEdit> m_edit;
    bool m_pendente = false;
};
}  // namespace

void CompletaDataAoSair(QLineEdit* Edit) {
    CompletaAoSair(Edit, [](const QString& t) { return CompletaData(t); });
    if (Edit->property("orvSelecionaAoEntrar").toBool()) return;
    Edit->setProperty("orvSelecionaAoEntrar", true);
    Edit->installEventFilter(new TSelecionaAoEntrar(Edit));
}

void ConfiguraEditData(QLineEdit* Edit) {
    if (Edit->inputMask().isEmpty()) {
        const QString texto = Edit->text();
        Edit->setInputMask(QStringLiteral("99/99/9999;_"));
        Edit->setText(texto);
    }
    CompletaDataAoSair(Edit);
}

QString TextoDataEdit(const QLineEdit* Edit) {
    const QString t = Edit->text().trimmed();
    return QString(t).remove(QLatin1Char('/')).trimmed().isEmpty() ? QString() : t;
}

void RealcaControle(QWidget* Controle) {
    QPalette p = Controle->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(kCorRealce));
    Controle->setPalette(p);
    QFont f = Controle->font();
    f.setBold(true);
    Controle->setFont(f);
}

void NormalControle(QWidget* Controle) {
    QPalette p = Controle->palette();
    p.setColor(QPalette::Base, QColor::fromRgb(kCorNormal));
    Controle->setPalette(p);
    QFont f = Controle->font();
    f.setBold(false);
    Controle->setFont(f);
}

namespace {
class TDigitosAoSair : public QObject {
public:
    TDigitosAoSair(QLineEdit* e, TDigitosDoc tipo) : QObject(e), m_tipo(tipo) {}

protected:
    bool eventFilter(QObject* o, QEvent* ev) override {
        if (ev->type() != QEvent::FocusOut) return false;
        const auto razao = static_cast<QFocusEvent*>(ev)->reason();
        // Another window or a pop-up taking the activation is not the user leaving the field.
        if (razao == Qt::ActiveWindowFocusReason || razao == Qt::PopupFocusReason) return false;
        auto* e = qobject_cast<QLineEdit*>(o);
        if (!e || !e->isEnabled() || e->isReadOnly()) return false;
        QString d = e->text();
        d.remove(QRegularExpression(m_tipo == TDigitosDoc::CNPJ ? QStringLiteral("[^0-9A-Za-z]") : QStringLiteral("\\D")));
        if (d.isEmpty()) return false;
        if (m_tipo == TDigitosDoc::CNPJ) {
            VerificaCNPJ(d, true);
        } else {
            try {
                orv::ValidaCPF(d);
            } catch (const EOrvalis& erro) {
                MostraErro(erro.Mensagem());
            }
        }
        return false;
    }

private:
    TDigitosDoc m_tipo;
};
}  // namespace

void VerificaDigitosAoSair(QLineEdit* Edit, TDigitosDoc Tipo) { Edit->installEventFilter(new TDigitosAoSair(Edit, Tipo)); }

bool ValidaCNPJ(QLineEdit* Edit, bool Avisa) {
    const TResultadoCNPJ r = VerificaCNPJ(Edit->text(), Avisa);
    if (r == TResultadoCNPJ::Valido) return true;
    if (r == TResultadoCNPJ::InvalidoLimpar) Edit->clear();
    if (Edit->isEnabled()) Edit->setFocus();
    return false;
}

bool ValidaCPF(QLineEdit* Edit) {
    try {
        return ValidaCPF(Edit->text());
    } catch (const EOrvalis&) {
        if (Edit->isEnabled()) Edit->setFocus();
        throw;
    }
}

namespace {
class TFiltroTeclas : public QObject {
public:
    TFiltroTeclas(QObject* pai, std::function<bool(QKeyEvent*)> f) : QObject(pai), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && m_f(static_cast<QKeyEvent*>(e))) return true;
        return QObject::eventFilter(o, e);
    }

private:
    std::function<bool(QKeyEvent*)> m_f;
};
}  // namespace

void InterceptaTeclas(QWidget* Controle, std::function<bool(QKeyEvent*)> Trata) {
    Controle->installEventFilter(new TFiltroTeclas(Controle, std::move(Trata)));
}

bool TeclaEnter(const QKeyEvent* Tecla) { return Tecla->key() == Qt::Key_Return || Tecla->key() == Qt::Key_Enter; }

}  // namespace orv
