// Every window the menu can open fits the smallest screen the shops use, with its buttons inside.
#include "support/JanelaTeste.h"

#include "shell/ItensMenu.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTextDocument>
#include <QScreen>

using namespace orvteste;

class JanelasCabemDb : public JanelaPrincipalDb {};

TEST_F(JanelasCabemDb, TodaJanelaRegistradaCabeEm1366x768) {
    const QSize tela(1366, 768);
    // Every menu entry that opens a window, whoever adds it later, plus the search and the news.
    QStringList alvos = {QStringLiteral("PesquisaProduto"), QStringLiteral("Novidades")};
    for (const orv::TItemMenu& i : orv::ItensMenu())
        if (i.Tipo == orv::TTipoItem::Entrada && QByteArray(i.Abre).startsWith("Tfrm"))
            for (const QString& a : orv::AlvosDoItem(i))
                if (orv::JanelaRegistrada(a) && !alvos.contains(a)) alvos << a;
    QStringList abertas;
    for (const QString& alvo : alvos) {
        const QWidgetList existentes = QApplication::topLevelWidgets();
        const QSet<QWidget*> antes(existentes.cbegin(), existentes.cend());
        // Openers that ask something first (a modal question) are answered with Cancel.
        TRoteiro fecha;
        fecha.Quando([] { return QApplication::activeModalWidget() != nullptr; },
                     [] {
                         if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                             const QSize s = d->frameGeometry().size();
                             EXPECT_LE(s.width(), 1366) << d->metaObject()->className();
                             EXPECT_LE(s.height(), 768) << d->metaObject()->className();
                             d->reject();
                         }
                     },
                     alvo);
        try {
            orv::AbreJanelaRegistrada(alvo);
        } catch (const std::exception&) {
        }
        Espera([] { return QApplication::activeModalWidget() == nullptr; });
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (antes.contains(w) || !w->isVisible() || w == menu.get()) continue;
            abertas << alvo;
            const QRect r = w->frameGeometry();
            EXPECT_LE(r.width(), tela.width()) << alvo.toStdString() << " " << w->metaObject()->className();
            EXPECT_LE(r.height(), tela.height()) << alvo.toStdString() << " " << w->metaObject()->className();
            // Every button lies inside the window's own area.
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                // A zero-sized button (a table's corner button with no header) is nothing to reach.
                if (!b->isVisibleTo(w) || b->size().isEmpty()) continue;
                const QRect rb(b->mapTo(w, QPoint(0, 0)), b->size());
                EXPECT_TRUE(w->rect().contains(rb)) << alvo.toStdString() << ": " << b->objectName().toStdString() << " (" << b->metaObject()->className() << ")";
            }
            // A label's '&' marks the key of its buddy; without one it would show as a literal '&'.
            for (QLabel* l : w->findChildren<QLabel*>()) {
                QString t = l->text();
                if (Qt::mightBeRichText(t)) continue;
                t.remove(QStringLiteral("&&"));
                EXPECT_TRUE(!t.contains(QLatin1Char('&')) || l->buddy())
                    << alvo.toStdString() << ": " << l->objectName().toStdString() << " \"" << l->text().toStdString() << "\"";
            }
            w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(abertas.contains("mamProdutos")) << abertas.join(",").toStdString();
}
