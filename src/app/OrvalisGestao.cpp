// Entry of the management application: one instance per computer and desktop session, Portuguese
// texts and formats, the main window, and the last stop for errors outside the event loop.
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "shell/ArquivosLocais.h"
#include "shell/Inicializacao.h"
#include "shell/InstanciaUnica.h"
#include "foundation/Sessao.h"
#include "shell/windows/Aplicacao.h"
#include "shell/windows/DialogosQt.h"
#include "shell/windows/untMenu.h"
#include "platform/windows/untVisualizacao.h"

#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

namespace {

// The embedded engine keeps its lock files in a folder the user must own.
void PreparaMotorEmbarcado() {
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) return;
    const QString pasta = QDir::home().filePath(QStringLiteral(".cache/orvalis/firebird-lock"));
    QDir().mkpath(pasta);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(pasta));
}

int TrataErroFora(const QString& texto) {
    orv::MostraErro(texto);
    if (orv::ErroDeDesligamento(texto)) orv::MostraAviso(QStringLiteral("Sistema parado para manutenção!"));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    PreparaMotorEmbarcado();
    orv::TAplicacaoOrvalis app(argc, argv);
    app.setApplicationName(QStringLiteral("Orvalis - Gestão"));
    app.setApplicationDisplayName(QStringLiteral("Orvalis - Gestão"));
    app.setQuitOnLastWindowClosed(false);
    orv::DefineFormatosRegionais();
    orv::PreparaIdioma(app);
    orv::InstalaDialogosQt();
    orv::InstalaVisualizacao();  // closed print jobs open in the preview window
    try {
        orv::TInstanciaUnica instancia;
        if (!instancia.Primeira()) {
            QApplication::beep();
            QMessageBox m(QMessageBox::Warning, QStringLiteral("Orvalis"), QStringLiteral("Orvalis já está aberto!"),
                          QMessageBox::Ok);
            m.exec();
            return 0;
        }
        auto* menu = new TfrmMenu();
        QObject::connect(&instancia, &orv::TInstanciaUnica::MostrarSolicitado, menu, [menu] {
            if (menu->isMinimized()) menu->showNormal();
            menu->show();
            menu->raise();
            menu->activateWindow();
            QApplication::alert(menu);
        });
        // Local files: the printer choices and the database list (an empty list when missing).
        try {
            orv::CarregaImpressoras();
            orv::CriaArquivoAliasesVazio();
        } catch (const orv::EOrvalis& e) {
            orv::TrataErroAplicacao(e.Mensagem());
        }
        menu->show();
        const int r = app.exec();
        QCoreApplication::sendPostedEvents();
        delete menu;
        return r;
    } catch (const orv::EOrvalis& e) {
        return TrataErroFora(e.Mensagem());
    } catch (const std::exception& e) {
        return TrataErroFora(QString::fromUtf8(e.what()));
    }
}
