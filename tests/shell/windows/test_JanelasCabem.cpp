// Every window the menu can open fits the smallest screen the shops use, with its buttons inside.
#include "support/JanelaTeste.h"

#include "foundation/windows/RotinasFormulario.h"
#include "shell/ItensMenu.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <functional>
#include <QLabel>
#include <QLayout>
#include <QTextDocument>
#include <QScreen>

using namespace orvteste;

class JanelasCabemDb : public JanelaPrincipalDb {
protected:
    // Every menu entry that opens a window, whoever adds it later, plus the search and the news.
    static QStringList Alvos() {
        QStringList alvos = {QStringLiteral("PesquisaProduto"), QStringLiteral("Novidades")};
        for (const orv::TItemMenu& i : orv::ItensMenu())
            if (i.Tipo == orv::TTipoItem::Entrada && QByteArray(i.Abre).startsWith("Tfrm"))
                for (const QString& a : orv::AlvosDoItem(i))
                    if (orv::JanelaRegistrada(a) && !alvos.contains(a)) alvos << a;
        return alvos;
    }
    // Opens each window by its menu key and hands every new top-level window to `olha`, then
    // closes it. Openers that ask something first (a modal question) get `modal`, then Cancel.
    QStringList Percorre(const std::function<void(const QString&, QWidget*)>& olha,
                         const std::function<void(const QString&, QDialog*)>& modal = {}) {
        QStringList abertas;
        for (const QString& alvo : Alvos()) {
            const QWidgetList existentes = QApplication::topLevelWidgets();
            const QSet<QWidget*> antes(existentes.cbegin(), existentes.cend());
            TRoteiro fecha;
            fecha.Quando([] { return QApplication::activeModalWidget() != nullptr; },
                         [alvo, modal] {
                             if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                                 if (modal) modal(alvo, d);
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
                olha(alvo, w);
                w->close();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return abertas;
    }
};

TEST_F(JanelasCabemDb, TodaJanelaRegistradaCabeEm1366x768) {
    const QSize tela(1366, 768);
    const auto dialogo = [](const QString&, QDialog* d) {
        const QSize s = d->frameGeometry().size();
        EXPECT_LE(s.width(), 1366) << d->metaObject()->className();
        EXPECT_LE(s.height(), 768) << d->metaObject()->className();
    };
    const QStringList abertas = Percorre(
        [&](const QString& alvo, QWidget* w) {
            const QRect r = w->frameGeometry();
            EXPECT_LE(r.width(), tela.width()) << alvo.toStdString() << " " << w->metaObject()->className();
            EXPECT_LE(r.height(), tela.height()) << alvo.toStdString() << " " << w->metaObject()->className();
            // Where it opens, its frame (the window manager's title bar and borders) lies on the screen.
            const QRect moldura = w->geometry().marginsAdded(orv::MargensDaMoldura(w));
            const QRect livre = w->screen()->availableGeometry();
            if (moldura.width() <= livre.width() && moldura.height() <= livre.height()) {
                EXPECT_TRUE(livre.contains(moldura)) << alvo.toStdString() << " " << moldura.x() << "," << moldura.y() << " "
                                                     << moldura.width() << "x" << moldura.height();
            }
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
        },
        dialogo);
    EXPECT_TRUE(abertas.contains("mamProdutos")) << abertas.join(",").toStdString();
}

namespace {
// Whether the layout, or one nested in it, places the widget.
bool NoLayout(QLayout* l, QWidget* w) {
    if (!l) return false;
    for (int i = 0; i < l->count(); ++i) {
        QLayoutItem* item = l->itemAt(i);
        if (item->widget() == w || NoLayout(item->layout(), w)) return true;
    }
    return false;
}

// Text as shown: the key letter's '&' is not drawn.
QString Visivel(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return t;
}
}  // namespace

// What a window shows as it opens is read whole: no grid title wider than its column, no label or
// check box text wider than the control that draws it. With ORVALIS_TELAS set, every window is
// also saved as a picture under "menu/" for a person to look at.
TEST_F(JanelasCabemDb, TitulosDeGradeERotulosNaoSaoCortados) {
    const QStringList abertas = Percorre([&](const QString& alvo, QWidget* w) {
        SalvaTela(w, QStringLiteral("menu/%1.png").arg(alvo));
        for (QHeaderView* h : w->findChildren<QHeaderView*>()) {
            if (h->orientation() != Qt::Horizontal || !h->isVisibleTo(w) || !h->model()) continue;
            const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
                if (h->stretchLastSection() && h->visualIndex(c) == h->count() - 1) continue;
                if (h->sectionResizeMode(c) != QHeaderView::Interactive && h->sectionResizeMode(c) != QHeaderView::Fixed) continue;
                const QString t = h->model()->headerData(c, Qt::Horizontal).toString();
                QFont f = h->font();
                const QVariant fonte = h->model()->headerData(c, Qt::Horizontal, Qt::FontRole);
                if (fonte.isValid()) f = fonte.value<QFont>();
                int largura = 0;
                for (const QString& linha : t.split(QLatin1Char('\n'))) largura = std::max(largura, QFontMetrics(f).horizontalAdvance(linha));
                EXPECT_LE(largura + margem, h->sectionSize(c))
                    << alvo.toStdString() << ": " << h->parentWidget()->objectName().toStdString() << " coluna \"" << t.toStdString() << "\"";
            }
        }
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w) || c->width() == 0) continue;
            // A control in a layout gets the width its text asks for while the window fits the
            // screen (the test above); the ones placed by hand keep the width they were drawn with.
            if (c->parentWidget() && NoLayout(c->parentWidget()->layout(), c)) continue;
            QString t;
            int extra = 0;
            if (auto* l = qobject_cast<QLabel*>(c)) {
                if (l->wordWrap() || Qt::mightBeRichText(l->text()) || l->text().contains(QLatin1Char('\n'))) continue;
                t = l->text();
                extra = 2 * l->margin() + 2 * l->frameWidth() + (l->indent() > 0 ? l->indent() : 0);
            } else if (qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c)) {
                t = static_cast<QAbstractButton*>(c)->text();
                extra = c->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, c) + c->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, c);
            } else {
                continue;
            }
            t = Visivel(t);
            if (t.trimmed().isEmpty()) continue;
            EXPECT_LE(c->fontMetrics().horizontalAdvance(t) + extra, c->width())
                << alvo.toStdString() << ": " << c->objectName().toStdString() << " \"" << t.toStdString() << "\"";
        }
    });
    EXPECT_TRUE(abertas.contains("mamProdutos")) << abertas.join(",").toStdString();
}
