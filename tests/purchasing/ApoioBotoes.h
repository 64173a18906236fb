#pragma once
// The buttons of the purchasing windows pressed as a person presses them: Alt and the letter of
// the caption, the window's menu by keys, or a click on a tool bar button that has no key.
#include "support/JanelaTeste.h"

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>

namespace orvteste {

inline QAbstractButton* BotaoDe(QWidget* janela, const char* nome) {
    auto* b = janela ? janela->findChild<QAbstractButton*>(QLatin1String(nome)) : nullptr;
    if (!b) ADD_FAILURE() << "botão ausente: " << nome;
    return b;
}

// Alt and the letter the caption marks with '&'; fails when the caption marks none.
inline bool AltDoBotao(QWidget* janela, const char* nome) {
    QAbstractButton* b = BotaoDe(janela, nome);
    if (!b) return false;
    if (!b->isEnabled()) {
        ADD_FAILURE() << nome << " desabilitado";
        return false;
    }
    const QString t = b->text();
    const int e = t.indexOf(QLatin1Char('&'));
    if (e < 0 || e + 1 >= t.size()) {
        ADD_FAILURE() << nome << " sem letra de atalho: " << t.toStdString();
        return false;
    }
    return TeclaDoBotao(b, Qt::Key(t.at(e + 1).toUpper().unicode()));
}

// A click on a tool bar button (the window gives those no key of their own), or on a box or an
// option, next to its mark.
inline bool ClicaBotao(QWidget* janela, const char* nome) {
    QAbstractButton* b = BotaoDe(janela, nome);
    if (!b || !Reativa(b->window())) return false;
    if (!b->isVisible() || !b->isEnabled()) {
        ADD_FAILURE() << nome << (b->isVisible() ? "" : " oculto") << (b->isEnabled() ? "" : " desabilitado");
        return false;
    }
    const bool marca = b->isCheckable() && !qobject_cast<QPushButton*>(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, marca ? QPoint(std::min(8, b->width() / 2), b->height() / 2) : b->rect().center());
    return true;
}

// The entry `texto` of the window's menu `menu` by keys: Alt and the menu's letter, Down to the
// entry, Enter. Returns once the entry has run (a modal dialog it opens included).
inline bool PeloMenuDaJanela(QWidget* janela, const QString& menu, const QString& texto) {
    if (!Reativa(janela)) return false;
    QMenuBar* barra = janela->findChild<QMenuBar*>();
    QMenu* m = nullptr;
    for (QAction* a : barra ? barra->actions() : QList<QAction*>())
        if (a->menu() && a->text().remove(QLatin1Char('&')) == menu) m = a->menu();
    if (!m) {
        ADD_FAILURE() << "menu ausente: " << menu.toStdString();
        return false;
    }
    const QString titulo = m->title();
    const int e = titulo.indexOf(QLatin1Char('&'));
    if (e < 0 || e + 1 >= titulo.size()) {
        ADD_FAILURE() << "menu sem letra de atalho: " << menu.toStdString();
        return false;
    }
    Tecla(Qt::Key(titulo.at(e + 1).toUpper().unicode()), Qt::AltModifier);
    if (MenuAberto(menu) != m || !AtivaNoMenu(m, texto)) {
        ADD_FAILURE() << "entrada do menu fora do alcance: " << texto.toStdString();
        if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
        return false;
    }
    if (!m->activeAction()->isEnabled()) {
        ADD_FAILURE() << "entrada do menu desabilitada: " << texto.toStdString();
        m->close();
        return false;
    }
    QTest::keyClick(m, Qt::Key_Return);
    return true;
}

}  // namespace orvteste
