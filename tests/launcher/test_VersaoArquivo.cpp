/*
 * Writes small made-up program files into a temporary folder and checks which version number is
 * read back from their bytes, then reads the same stamp from two programs of the build. A number
 * counts only between the prefix and a closing "@@", and it comes back without leading zeros.
 */
#include "launcher/ApoioLancador.h"
#include "launcher/VersaoArquivo.h"

#include <QTemporaryDir>

using namespace lancteste;

namespace {
QString Grava(const QTemporaryDir& dir, const QByteArray& dados) {
    const QString caminho = dir.filePath(QStringLiteral("programa"));
    GravaArquivo(caminho, dados);
    return caminho;
}
}  // namespace

TEST(VersaoArquivo, LeOCarimboDosBytesSemExecutar) {
    QTemporaryDir dir;
    struct Caso {
        const char* nome;
        QByteArray dados;
        QString esperado;
    };
    const QByteArray prefixo = "@@ORVALIS-VERSAO@@";
    // Seven bytes short of 3 MiB, so 7 of the prefix's 18 bytes lie before the block boundary and
    // 11 after it.
    const QByteArray grande(3 * 1024 * 1024 - 7, 'x');  // the stamp straddles the 1 MiB read blocks
    const Caso casos[] = {
        {"simples", "ELF..." + prefixo + "402@@...", QStringLiteral("402")},
        {"prefixo solto antes do carimbo", prefixo + '\0' + prefixo + "@@" + prefixo + "8@@", QStringLiteral("8")},
        {"zeros a esquerda", prefixo + "0007@@", QStringLiteral("7")},
        {"sem carimbo", QByteArray("um programa qualquer"), QString()},
        {"numero sem fecho", prefixo + "123", QString()},
        {"numero longo demais", prefixo + "1234567890@@", QString()},
        {"entre blocos", grande + prefixo + "6168@@" + grande, QStringLiteral("6168")},
        {"vazio", QByteArray(), QString()},
    };
    // The cases share one path, so each file must be read before the next case writes there.
    for (const Caso& c : casos) EXPECT_EQ(orv::LeVersaoArquivo(Grava(dir, c.dados)), c.esperado) << c.nome;
    EXPECT_EQ(orv::LeVersaoArquivo(dir.filePath(QStringLiteral("inexistente"))), QString());
}

TEST(VersaoArquivo, ProgramasDaCompilacaoTrazemOCarimbo) {
    EXPECT_EQ(orv::LeVersaoArquivo(QStringLiteral(ORVALIS_TESTE_LANCADOR)), VersaoBuild());
    EXPECT_EQ(orv::LeVersaoArquivo(QStringLiteral(ORVALIS_TESTE_SUBSTITUTA)), VersaoBuild());
}
