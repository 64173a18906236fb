// Installation step: enters a database in the list "Orvalis.xml" of a program folder
// (replacing an entry of the same name). The password is stored encrypted.
//   orvalis_alias [--pasta PASTA] [--servidor HOST[/PORTA]] [--usuario U] [--senha] NOME ARQUIVO.FDB
// With --senha the database user's password is typed at the terminal (without echo) or given as
// the first line of the standard input, never on the command line, where every user of the
// computer would read it in the process list. Without it the ordinary user's password of the
// settings ("Banco/SenhaComum") is stored.
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "shell/ArquivosLocais.h"
#include "tools/LeituraSenha.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    orv::TAliasBD a;
    a.UsuarioBD = orv::Instalacao::UsuarioComum();
    a.SenhaBD = orv::Instalacao::SenhaComum();
    QStringList livres;
    bool pedeSenha = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& x = args[i];
        if (x == QLatin1String("--pasta") && i + 1 < args.size()) orv::DefinePastaPrograma(args[++i]);
        else if (x == QLatin1String("--servidor") && i + 1 < args.size()) a.Servidor = args[++i];
        else if (x == QLatin1String("--usuario") && i + 1 < args.size()) a.UsuarioBD = args[++i];
        else if (x == QLatin1String("--senha")) pedeSenha = true;
        else if (x.startsWith(QLatin1String("--senha="))) {
            std::fprintf(stderr, "A senha não é aceita na linha de comando: use --senha e digite-a quando pedida.\n");
            return 2;
        } else livres << x;
    }
    if (livres.size() != 2) {
        if (pedeSenha && livres.size() == 3)
            std::fprintf(stderr, "A senha não é aceita na linha de comando: use --senha e digite-a quando pedida.\n");
        std::fprintf(stderr, "Uso: orvalis_alias [--pasta PASTA] [--servidor HOST[/PORTA]] [--usuario U] [--senha] NOME ARQUIVO.FDB\n");
        return 2;
    }
    if (pedeSenha) a.SenhaBD = orv::LeSegredoDoTerminal("Senha do usuário do banco de dados: ");
    a.NomeAlias = livres[0];
    a.PathBD = livres[1];
    try {
        QList<orv::TAliasBD> lista = orv::CarregaAliases();
        QList<orv::TAliasBD> nova;
        for (const orv::TAliasBD& x : lista)
            if (x.NomeAlias.compare(a.NomeAlias, Qt::CaseInsensitive) != 0) nova << x;
        nova << a;
        orv::GravaAliases(nova);
    } catch (const orv::EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    std::printf("Banco de dados \"%s\" registrado em %s\n", qPrintable(a.NomeAlias), qPrintable(orv::ArquivoAliases()));
    return 0;
}
