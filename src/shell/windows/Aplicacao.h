#pragma once
// The application object: every error that escapes an event handler stops here and goes to the
// one handler the main window installs, instead of tearing the program down.
#include <QApplication>
#include <QList>

class QTranslator;
#include <functional>

namespace orv {

using TTratadorErro = std::function<void(const QString& texto)>;

class TAplicacaoOrvalis : public QApplication {
public:
    TAplicacaoOrvalis(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

// The handler of errors that reach the event loop (the main window's); without one they are shown.
void DefineTratadorErro(TTratadorErro tratador);
// Gives an error to the handler (also for errors caught by code that wants the common treatment).
void TrataErroAplicacao(const QString& texto);
QString TextoErro(const std::exception& e);

// Qt's own texts in Portuguese (buttons, file dialogs) and Qt's file dialogs instead of the
// desktop's, which would speak the desktop's language. Returns the translators installed.
QList<QTranslator*> PreparaIdioma(QCoreApplication& app);

}  // namespace orv
