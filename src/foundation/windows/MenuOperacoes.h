#pragma once
// The "&Operações" menu of a register window: one item per button, with its key. An item acts only
// while its button may (rights, modes), so the key never does what the disabled button would not.
#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPushButton>
#include <initializer_list>

namespace orv {

struct TItemOperacao {
    const char* nome;    // the action's object name
    const char* texto;   // its caption (UTF-8)
    QKeySequence tecla;
    QPushButton* botao;
};

inline QList<QAction*> MenuOperacoes(QMenu* menu, std::initializer_list<TItemOperacao> itens) {
    QList<QAction*> acoes;
    for (const TItemOperacao& i : itens) {
        QAction* a = menu->addAction(QString::fromUtf8(i.texto));
        a->setObjectName(QString::fromLatin1(i.nome));
        a->setShortcut(i.tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        QPushButton* b = i.botao;
        QObject::connect(a, &QAction::triggered, b, [b] {
            if (b->isEnabled()) b->click();
        });
        acoes << a;
    }
    return acoes;
}

}  // namespace orv
