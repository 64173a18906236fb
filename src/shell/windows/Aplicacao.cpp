#include "shell/windows/Aplicacao.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace orv {
namespace {
TTratadorErro g_tratador;
}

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

QString TextoErro(const std::exception& e) {
    if (const auto* o = dynamic_cast<const EOrvalis*>(&e)) return o->Mensagem();
    return QString::fromUtf8(e.what());
}

void DefineTratadorErro(TTratadorErro tratador) { g_tratador = std::move(tratador); }

void TrataErroAplicacao(const QString& texto) {
    if (g_tratador)
        g_tratador(texto);
    else
        MostraErro(texto);
}

QList<QTranslator*> PreparaIdioma(QCoreApplication& app) {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QList<QTranslator*> r;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* nome : {"qtbase_pt_BR", "qt_pt_BR"}) {
        auto* t = new QTranslator(&app);
        if (t->load(QLatin1String(nome), pasta) && app.installTranslator(t))
            r << t;
        else
            delete t;
    }
    return r;
}

}  // namespace orv
