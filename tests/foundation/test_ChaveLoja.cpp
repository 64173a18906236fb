#include "foundation/BiblioBanco.h"
#include "foundation/ChaveLoja.h"
#include "foundation/Cifra.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "shell/ArquivosLocais.h"
#include "support/BancoTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace orv;

namespace {

const QFile::Permissions kAbertas = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::WriteOther | QFile::ExeOther;

QByteArray Conteudo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Three workstation folders on one database: A keeps the shop's first secret, B gets the key from
// A through an exported file, C has a key of its own.
class ChaveLojaDb : public orvteste::BancoTesteDb {
protected:
    QTemporaryDir estacaoA, estacaoB, estacaoC, transporte;
    void Estacao(const QTemporaryDir& d) { DefinePastaPrograma(d.path()); }
    QString Gravado() { return ValorSQL("Select SenhaSMTP From Config").toString(); }
};

TEST_F(ChaveLojaDb, SegredoDeUmaEstacaoLidoNaOutraDepoisDeImportarAChave) {
    TConfig& c = cdsConfig();
    c.Carrega();
    Estacao(estacaoA);
    c.GravaSegredo("SENHASMTP", "senha-da-loja");
    const QString gravado = Gravado();
    const QString impressao = ValorSQL("Select ImpressaoChave From Config").toString();
    EXPECT_TRUE(impressao.startsWith("ORVK1:")) << impressao.toStdString();
    // A copy of the database reveals neither the secret nor the key.
    const QByteArray chaveA = Conteudo(estacaoA.filePath("Orvalis.key")).trimmed();
    ASSERT_EQ(chaveA.size(), 64);
    EXPECT_FALSE(gravado.contains("senha-da-loja"));
    EXPECT_FALSE(impressao.contains(QString::fromLatin1(chaveA), Qt::CaseInsensitive));
    EXPECT_EQ(QFile::permissions(estacaoA.filePath("Orvalis.key")) & kAbertas, QFile::Permissions());

    // B has no key: told what to do, reads nothing, writes nothing, and no key is made for it.
    Estacao(estacaoB);
    EXPECT_EQ(ConfereChaveLoja(), TEstadoChaveLoja::Ausente);
    try {
        c.Segredo("SENHASMTP");
        FAIL() << "leu sem a chave";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("orvalis_chave importa")) << e.Mensagem().toStdString();
    }
    EXPECT_THROW(c.GravaSegredo("SENHASMTP", "estragaria"), EOrvalis);
    TServidorRemoto s;
    s.Nome = "LOJA NORTE";
    s.Caminho = "10.0.0.9:211";
    s.Senha = "ABC123";
    EXPECT_THROW(GravaServidorRemoto(s), EOrvalis);
    EXPECT_EQ(Gravado(), gravado);
    EXPECT_EQ(ValorSQL("Select Count(*) From ServidoresRemotos").toInt(), 0);
    EXPECT_FALSE(QFile::exists(estacaoB.filePath("Orvalis.key")));

    // The key travels in a file protected by a passphrase.
    const QString arquivo = transporte.filePath("loja.chave");
    Estacao(estacaoA);
    EXPECT_THROW(ExportaChaveLoja(arquivo, "curta"), EOrvalis);
    ExportaChaveLoja(arquivo, "frase secreta da loja");
    EXPECT_EQ(QFile::permissions(arquivo) & kAbertas, QFile::Permissions());
    EXPECT_FALSE(Conteudo(arquivo).contains(chaveA));
    Estacao(estacaoB);
    EXPECT_THROW(ImportaChaveLoja(arquivo, "frase errada da loja"), EOrvalis);
    EXPECT_FALSE(QFile::exists(estacaoB.filePath("Orvalis.key")));
    EXPECT_TRUE(ImportaChaveLoja(arquivo, "frase secreta da loja").isEmpty());
    EXPECT_EQ(ConfereChaveLoja(), TEstadoChaveLoja::Confere);
    EXPECT_EQ(c.Segredo("SENHASMTP"), "senha-da-loja");
    c.GravaSegredo("SENHASMTP", "trocada-em-B");
    EXPECT_EQ(GravaServidorRemoto(s), 1);
    Estacao(estacaoA);
    EXPECT_EQ(c.Segredo("SENHASMTP"), "trocada-em-B");
    EXPECT_EQ(SenhaServidorRemoto(1), "ABC123");
    const QString fornecedor = CifraSenhaFornecedor("forn123");
    Estacao(estacaoB);
    EXPECT_EQ(CifraSenhaFornecedor(fornecedor), "forn123");

    // C made a key of its own for its database list: told it is another, refused, nothing written.
    Estacao(estacaoC);
    GravaAliases({{"LOJA", "", "/dados/loja.fdb", "KORDA", "senha-do-banco"}});
    EXPECT_EQ(ConfereChaveLoja(), TEstadoChaveLoja::Diferente);
    EXPECT_TRUE(MensagemChaveLoja(TEstadoChaveLoja::Diferente).contains("não é a da loja"));
    EXPECT_THROW(c.GravaSegredo("SENHASMTP", "de-C"), EOrvalis);
    EXPECT_THROW(GravaSenhaServidorRemoto(1, "DE-C"), EOrvalis);
    EXPECT_THROW(CifraSenhaFornecedor("x"), EOrvalis);
    Estacao(estacaoA);
    EXPECT_EQ(c.Segredo("SENHASMTP"), "trocada-em-B");
    EXPECT_EQ(SenhaServidorRemoto(1), "ABC123");
    // Once C takes the shop's key, its database list is encrypted again with it and still reads.
    Estacao(estacaoC);
    const QByteArray anterior = ImportaChaveLoja(arquivo, "frase secreta da loja");
    EXPECT_EQ(anterior.size(), 32);
    EXPECT_EQ(RecifraAliases(anterior), 1);
    EXPECT_EQ(CarregaAliases().value(0).SenhaBD, "senha-do-banco");
    EXPECT_EQ(c.Segredo("SENHASMTP"), "trocada-em-B");
}

// A settings file written by hand is narrowed to its owner, and the user is told; a key file
// exists owner-only from its first byte; a missing key is never replaced by reading.
TEST(Instalacao, ArquivosDeSenhasSoDoDonoEChaveNuncaRecriadaAoLer) {
    QTemporaryDir pasta;
    DefinePastaPrograma(pasta.path());
    const QString ini = pasta.filePath("Orvalis.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Banco]\nSenhaAdministrador1=segredo\n");
    }
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QStringList avisos = Instalacao::ProtegeArquivos();
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains("Orvalis.ini")) << avisos[0].toStdString();
    EXPECT_EQ(QFile::permissions(ini) & kAbertas, QFile::Permissions());
    EXPECT_EQ(Instalacao::SenhaAdministrador1(), "segredo");
    EXPECT_TRUE(Instalacao::ProtegeArquivos().isEmpty());  // said once, not at every start

    EXPECT_THROW(Instalacao::Chave(), EOrvalis);
    EXPECT_FALSE(Instalacao::ExisteChave());
    const QByteArray k = Instalacao::ChaveOuCria();
    EXPECT_EQ(k.size(), 32);
    EXPECT_EQ(QFile::permissions(Instalacao::ArquivoChave()) & kAbertas, QFile::Permissions());
    EXPECT_EQ(Instalacao::Chave(), k);
    EXPECT_EQ(Instalacao::ChaveOuCria(), k);  // an existing key is kept
    QFile::remove(Instalacao::ArquivoChave());
    EXPECT_THROW(Instalacao::Chave(), EOrvalis);  // the cached key does not stand in for the file
    EXPECT_FALSE(Instalacao::ExisteChave());
    DefinePastaPrograma(QString());
}

// The tool an installer runs: export on one workstation, import on another, the passphrase read
// from the input; a wrong passphrase changes nothing and says so.
TEST(ChaveLojaFerramenta, ExportaEImportaPelaLinhaDeComando) {
    const QString ferramenta = QDir(QCoreApplication::applicationDirPath()).filePath("orvalis_chave");
    if (!QFileInfo(ferramenta).isExecutable()) GTEST_SKIP() << "orvalis_chave não foi construído";
    QTemporaryDir a, b, transporte;
    DefinePastaPrograma(a.path());
    const QByteArray chave = Instalacao::ChaveOuCria();
    DefinePastaPrograma(QString());
    const QString arquivo = transporte.filePath("loja.chave");
    auto roda = [&](const QString& pasta, const char* acao, const QByteArray& frase, QByteArray* erro) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ORVALIS_INI");
        p.setProcessEnvironment(env);
        p.start(ferramenta, {"--pasta", pasta, QString::fromLatin1(acao), arquivo});
        p.write(frase + "\n");
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) return -1;
        if (erro) *erro = p.readAllStandardError();
        return p.exitCode();
    };
    ASSERT_EQ(roda(a.path(), "exporta", "frase secreta da loja", nullptr), 0);
    QByteArray erro;
    EXPECT_EQ(roda(b.path(), "importa", "outra frase qualquer", &erro), 1);
    EXPECT_TRUE(QString::fromUtf8(erro).contains("Frase secreta incorreta")) << erro.constData();
    EXPECT_FALSE(QFile::exists(b.filePath("Orvalis.key")));
    ASSERT_EQ(roda(b.path(), "importa", "frase secreta da loja", nullptr), 0);
    EXPECT_EQ(QByteArray::fromHex(Conteudo(b.filePath("Orvalis.key")).trimmed()), chave);
    EXPECT_EQ(QFile::permissions(b.filePath("Orvalis.key")) & kAbertas, QFile::Permissions());
}
