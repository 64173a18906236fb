// Installation step: builds a new, empty Orvalis database file from the schema script.
//   orvalis_criabd [--substituir] [--sem-pasta-backup] [--sem-gravacao-sincrona] [--servidor HOST[/PORTA]] ARQUIVO.FDB
// An embedded database gets a "backup" folder beside it as its backup folder (CONFIG.PATHBACKUP),
// unless --sem-pasta-backup (a template copied elsewhere, whose folder would be wrong).
// --sem-gravacao-sincrona leaves forced writes off in the file: only for a throwaway file such as
// the tests' template, whose copies then commit without waiting on the disk. Never a shop's.
#include "foundation/Erros.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool substituir = false;
    bool pastaBackup = true;
    bool gravacaoSincrona = true;
    orv::TParametrosConexao p;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--substituir")) substituir = true;
        else if (args[i] == QLatin1String("--sem-pasta-backup")) pastaBackup = false;
        else if (args[i] == QLatin1String("--sem-gravacao-sincrona")) gravacaoSincrona = false;
        else if (args[i] == QLatin1String("--servidor") && i + 1 < args.size()) p.Servidor = args[++i];
        else p.PathBD = args[i];
    }
    if (p.PathBD.isEmpty()) {
        std::fprintf(stderr, "Uso: orvalis_criabd [--substituir] [--sem-pasta-backup] [--sem-gravacao-sincrona] [--servidor HOST[/PORTA]] "
                     "ARQUIVO.FDB\n");
        return 2;
    }
    try {
        const QString pasta = orv::CriaBancoNovo(p, substituir, QStringLiteral("criabd"), pastaBackup, gravacaoSincrona);
        if (!pasta.isEmpty()) std::printf("Pasta de backup: %s\n", qPrintable(pasta));
    } catch (const orv::EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    std::printf("Banco de dados criado: %s\n", qPrintable(p.PathBD));
    return 0;
}
