// Tab walks every window the menu opens without being caught: from wherever the focus starts, each
// Tab moves it on, a grid or a memo lets it go, and Shift+Tab walks back the same way. A registry
// is walked as it opens and again once Ctrl+I has enabled its fields.
#include "support/JanelaTeste.h"

#include "foundation/windows/untCadastro.h"
#include "shell/ItensMenu.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>

using namespace orvteste;

namespace {

class TabSemArmadilhaDb : public JanelaPrincipalDb {
protected:
    static int Focaveis(QWidget* janela) {
        int n = 0;
        for (QWidget* w : janela->findChildren<QWidget*>())
            if (w->isVisibleTo(janela) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) ++n;
        return n;
    }
    // Tab (or Shift+Tab) as many times as the window has controls, and a few more; the names of the
    // controls where a key left the focus where it was.
    QStringList Presos(QWidget* janela, Qt::KeyboardModifiers mod) {
        QStringList presos;
        const int vezes = std::min(Focaveis(janela), 300) + 3;
        if (Focaveis(janela) < 2) return presos;
        for (int i = 0; i < vezes; ++i) {
            if (QApplication::activeModalWidget()) break;
            QWidget* antes = QApplication::focusWidget();
            if (!antes || antes->window() != janela) break;
            Tecla(Qt::Key_Tab, mod);
            QCoreApplication::processEvents();
            QWidget* depois = QApplication::focusWidget();
            // A control whose field rule takes the focus back (a required field) is no trap: it
            // said so in a message.
            if (depois == antes && !(qobject_cast<QAbstractItemView*>(antes) == nullptr && !dialogos.Mensagens.empty())) {
                const QString nome = antes->objectName().isEmpty() ? QString::fromLatin1(antes->metaObject()->className()) : antes->objectName();
                if (!presos.contains(nome)) presos << nome;
            }
            dialogos.Mensagens.clear();
        }
        return presos;
    }
};

}  // namespace

TEST_F(TabSemArmadilhaDb, TabNuncaFicaPresoEmNenhumaJanelaDoMenu) {
    QStringList alvos;
    for (const orv::TItemMenu& i : orv::ItensMenu())
        if (i.Tipo == orv::TTipoItem::Entrada && QByteArray(i.Abre).startsWith("Tfrm"))
            for (const QString& a : orv::AlvosDoItem(i))
                if (orv::JanelaRegistrada(a) && !alvos.contains(a)) alvos << a;
    QStringList percorridas, naoAtivadas;
    for (const QString& alvo : alvos) {
        SCOPED_TRACE(alvo.toStdString());
        const QWidgetList existentes = QApplication::topLevelWidgets();
        const QSet<QWidget*> antes(existentes.cbegin(), existentes.cend());
        // Openers that ask something first are answered with Cancel.
        TRoteiro fecha;
        fecha.Quando([] { return QApplication::activeModalWidget() != nullptr; },
                     [] {
                         if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
                     },
                     alvo);
        try {
            orv::AbreJanelaRegistrada(alvo);
        } catch (const std::exception&) {
        }
        Espera([] { return QApplication::activeModalWidget() == nullptr; });
        QList<QPointer<QWidget>> novas;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!antes.contains(w) && w->isVisible() && w != menu.get() && !w->isModal()) novas << w;
        for (const QPointer<QWidget>& p : novas) {
            if (!p || !p->isVisible()) continue;
            QWidget* w = p.data();
            // The offscreen platform does not always activate a window shown after another one (it
            // may hand the activation back to the window closed just before): ask again, then tell
            // the application which one holds the keyboard, as a click on it would.
            if (!Espera(
                    [&] {
                        if (!w->isActiveWindow()) w->activateWindow();
                        return w->isActiveWindow();
                    },
                    2000))
                QApplication::setActiveWindow(w);
            if (!Espera([&] { return w->isActiveWindow(); })) {
                naoAtivadas << alvo;
                continue;
            }
            if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != w) {
                // Nothing focused yet: Tab goes to the window itself, as the platform delivers a key
                // when no control holds the focus, and starts from the first control it reaches.
                QTest::keyClick(w, Qt::Key_Tab);
            }
            percorridas << alvo;
            auto percorre = [&](const char* quando) {
                for (Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
                    const QStringList presos = Presos(w, mod);
                    EXPECT_TRUE(presos.isEmpty()) << alvo.toStdString() << " (" << quando << (mod ? ", Shift+Tab" : ", Tab")
                                                  << "): " << presos.join(", ").toStdString();
                }
            };
            percorre("ao abrir");
            if (qobject_cast<TfrmCadastro*>(w) && w->isVisible() && !QApplication::activeModalWidget()) {
                TRoteiro responde;
                responde.Quando([] { return QApplication::activeModalWidget() != nullptr; },
                                [] {
                                    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
                                },
                                alvo);
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_I, Qt::ControlModifier);
                Espera([] { return QApplication::activeModalWidget() == nullptr; });
                if (w->isVisible() && QApplication::focusWidget() && QApplication::focusWidget()->window() == w) percorre("em inclusão");
            }
            // Closing asks about what Tab may have left typed: "Não" (no answer) drops it.
            dialogos.Respostas.clear();
            QPointer<QWidget> janela = w;
            janela->close();
            if (janela && janela->isVisible()) delete janela.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogos.Mensagens.clear();
        dialogos.Perguntas.clear();
    }
    // Every window the menu opened was walked, the product registry, the cashier and the
    // configuration among them.
    EXPECT_TRUE(naoAtivadas.isEmpty()) << naoAtivadas.join(",").toStdString();
    for (const char* alvo : {"mamCtPagar", "mamPedidos", "mamProdutos", "mamTR", "mamConfig", "mamClientes"})
        EXPECT_TRUE(percorridas.contains(alvo)) << alvo << ": " << percorridas.join(",").toStdString();
}
