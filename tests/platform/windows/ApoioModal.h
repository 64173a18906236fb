#pragma once
// Answers modal dialogs in window tests: runs `passo` on the modal dialog of type T once it is up
// (polling the event loop it runs in); a dialog the step leaves open is rejected so that a failing
// test cannot hang.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace orvteste {

// Generous: CI machines are loaded and have two cores.
inline const int kLimiteModalMs = 60000;

template <class T, class F>
void QuandoModal(F passo) {
    auto* t = new QTimer;
    auto desde = std::make_shared<QElapsedTimer>();
    desde->start();
    QObject::connect(t, &QTimer::timeout, [t, passo, desde] {
        T* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) {
            // The dialog never came: say so, rather than leave the test to pass on whatever followed.
            if (desde->elapsed() > kLimiteModalMs) {
                t->stop();
                t->deleteLater();
                ADD_FAILURE() << "a janela " << T::staticMetaObject.className() << " não apareceu";
            }
            return;
        }
        t->stop();
        t->deleteLater();
        passo(d);
        if (d->isVisible()) d->reject();
    });
    t->start(10);
}

// Waits, running the event loop, until the condition holds (generous limit); false on time-out.
// Use it as ASSERT_TRUE(EsperaAte(...)): Qt's own QTRY macros do not report to GoogleTest.
template <class F>
bool EsperaAte(F condicao, int limiteMs = 20000) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > limiteMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Sends a key to whatever has the focus, as a person typing.
void TeclaNoFoco(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& texto = QString());
void DigitaNoFoco(const QString& texto);

}  // namespace orvteste
