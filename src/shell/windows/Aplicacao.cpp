/*
 * Routes every exception thrown during event delivery to the central error handler, and loads Qt's
 * own Portuguese texts from Qt's translations folder.
 */
#include "shell/windows/Aplicacao.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace orv {

TAplicacaoOrvalis::TAplicacaoOrvalis(int& argc, char** argv) : QApplication(argc, argv) {}

bool TAplicacaoOrvalis::notify(QObject* receptor, QEvent* evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& e) {
        TrataErroAplicacao(TextoErro(e));
    } catch (...) {
        TrataErroAplicacao(QStringLiteral("Erro desconhecido!"));
    }
    return false;
}

QList<QTranslator*> PreparaIdioma(QCoreApplication& app) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QList<QTranslator*> r;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto* t = new QTranslator(&app);
        // The application is the translator's parent and keeps it alive; one that fails to load or
        // install is deleted at once and left out of the result.
        if (t->load(QLatin1String(nome), pasta) && app.installTranslator(t))
            r << t;
        else
            delete t;
    }
    return r;
}

}  // namespace orv
