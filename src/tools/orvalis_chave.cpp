// Carries the shop's key from one workstation to another. The secrets kept in the shared database
// (e-mail password, other stores' servers, supplier passwords) are encrypted with it, and a
// workstation without it can neither read nor store them.
//   orvalis_chave [--pasta PASTA] exporta ARQUIVO   on a workstation where the passwords work
//   orvalis_chave [--pasta PASTA] importa ARQUIVO   on the workstation that lacks the key
// The passphrase is read from the terminal (without echo) or, when the input is not a terminal,
// from its first line. The file is useless without it: carry the two by different ways.
#include "foundation/ChaveLoja.h"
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
    QStringList livres;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pasta") && i + 1 < args.size()) orv::DefinePastaPrograma(args[++i]);
        else livres << args[i];
    }
    if (livres.size() != 2 || (livres[0] != QLatin1String("exporta") && livres[0] != QLatin1String("importa"))) {
        std::fprintf(stderr, "Uso: orvalis_chave [--pasta PASTA] exporta|importa ARQUIVO\n");
        return 2;
    }
    const QString arquivo = livres[1];
    try {
        if (livres[0] == QLatin1String("exporta")) {
            const QString frase = orv::LeSegredoDoTerminal("Frase secreta (ao menos 8 caracteres): ");
            if (isatty(STDIN_FILENO) && orv::LeSegredoDoTerminal("Repita a frase secreta: ") != frase) {
                std::fprintf(stderr, "As frases não conferem!\n");
                return 1;
            }
            orv::ExportaChaveLoja(arquivo, frase);
            std::printf("Chave exportada para %s\n", qPrintable(arquivo));
        } else {
            const QString frase = orv::LeSegredoDoTerminal("Frase secreta: ");
            const QByteArray anterior = orv::ImportaChaveLoja(arquivo, frase);
            const int recifradas = orv::RecifraAliases(anterior);
            std::printf("Chave importada em %s\n", qPrintable(orv::Instalacao::ArquivoChave()));
            if (recifradas > 0)
                std::printf("%d senha(s) da lista de bancos de dados cifrada(s) com a nova chave\n", recifradas);
        }
    } catch (const orv::EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    return 0;
}
