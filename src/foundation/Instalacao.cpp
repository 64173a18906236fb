#include "foundation/Instalacao.h"

#include "foundation/Erros.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <sodium.h>

namespace orv {
namespace {
QString g_pasta;
QMutex g_mutexChave;
QByteArray g_chave;
QString g_arquivoChaveLido;

QString ArquivoIni() {
    const QByteArray env = qgetenv("ORVALIS_INI");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir(PastaPrograma()).filePath(QStringLiteral("Orvalis.ini"));
}
}  // namespace

QString PastaPrograma() {
    if (!g_pasta.isEmpty()) return g_pasta;
    const QByteArray env = qgetenv("ORVALIS_PASTA");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void DefinePastaPrograma(const QString& pasta) {
    g_pasta = pasta;
    QMutexLocker l(&g_mutexChave);
    g_chave.clear();
}

namespace Instalacao {

QString Valor(const QString& chave, const QString& padrao) {
    QSettings s(ArquivoIni(), QSettings::IniFormat);
    return s.value(chave, padrao).toString();
}

void DefineValor(const QString& chave, const QString& valor) {
    const QString arquivo = ArquivoIni();
    {
        QSettings s(arquivo, QSettings::IniFormat);
        s.setValue(chave, valor);
        s.sync();
    }
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
}

QString SenhaAdministrador1() { return Valor(QStringLiteral("Banco/SenhaAdministrador1"), QStringLiteral("masterkey")); }
QString SenhaAdministrador2() { return Valor(QStringLiteral("Banco/SenhaAdministrador2"), QStringLiteral("orvalis")); }
QString UsuarioComum() { return Valor(QStringLiteral("Banco/UsuarioComum"), QStringLiteral("KORDA")); }
QString SenhaComum() { return Valor(QStringLiteral("Banco/SenhaComum"), QStringLiteral("korda")); }
QString UsuarioInicial() { return Valor(QStringLiteral("Sistema/UsuarioInicial"), QStringLiteral("ADMIN")); }
QString UsuarioSuporte() { return Valor(QStringLiteral("Sistema/UsuarioSuporte"), QStringLiteral("SUPORTE")); }

QByteArray Chave() {
    const QString arquivo = Valor(QStringLiteral("Sistema/ArquivoChave"),
                                  QDir(PastaPrograma()).filePath(QStringLiteral("Orvalis.key")));
    QMutexLocker l(&g_mutexChave);
    if (!g_chave.isEmpty() && g_arquivoChaveLido == arquivo) return g_chave;
    if (sodium_init() < 0) throw EOrvalis(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia!"));
    QFile f(arquivo);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw EOrvalis(QStringLiteral("Não foi possível ler a chave da instalação: %1").arg(arquivo));
        QByteArray dados = QByteArray::fromHex(f.readAll().trimmed());
        if (dados.size() != 32)
            throw EOrvalis(QStringLiteral("Chave da instalação inválida: %1").arg(arquivo));
        g_chave = dados;
    } else {
        QByteArray dados(32, '\0');
        randombytes_buf(dados.data(), dados.size());
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw EOrvalis(QStringLiteral("Não foi possível criar a chave da instalação: %1").arg(arquivo));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(dados.toHex());
        f.close();
        g_chave = dados;
    }
    g_arquivoChaveLido = arquivo;
    return g_chave;
}

}  // namespace Instalacao
}  // namespace orv
