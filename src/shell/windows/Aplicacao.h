#pragma once
// The application object: every error that escapes an event handler stops here and goes to the
// one handler the main window installs (foundation/TratadorErro.h), instead of tearing the
// program down.
#include "foundation/TratadorErro.h"

#include <QApplication>
#include <QList>

class QTranslator;

namespace orv {

class TAplicacaoOrvalis : public QApplication {
public:
    TAplicacaoOrvalis(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

// Qt's own texts in Portuguese (buttons, file dialogs) and Qt's file dialogs instead of the
// desktop's, which would speak the desktop's language. Returns the translators installed.
QList<QTranslator*> PreparaIdioma(QCoreApplication& app);

}  // namespace orv
