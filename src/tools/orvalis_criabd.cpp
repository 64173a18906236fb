// Installation step: builds a new, empty Orvalis database file from the schema script.
//   orvalis_criabd [--substituir] [--servidor HOST[/PORTA]] ARQUIVO.FDB
#include "foundation/Erros.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool substituir = false;
    orv::TParametrosConexao p;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--substituir")) substituir = true;
        else if (args[i] == QLatin1String("--servidor") && i + 1 < args.size()) p.Servidor = args[++i];
        else p.PathBD = args[i];
    }
    if (p.PathBD.isEmpty()) {
        std::fprintf(stderr, "Uso: orvalis_criabd [--substituir] [--servidor HOST[/PORTA]] ARQUIVO.FDB\n");
        return 2;
    }
    try {
        orv::CriaBancoNovo(p, substituir);
    } catch (const orv::EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    std::printf("Banco de dados criado: %s\n", qPrintable(p.PathBD));
    return 0;
}
