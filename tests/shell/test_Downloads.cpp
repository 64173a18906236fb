/*
 * Exercises the signed update download end to end against a real FTP server on loopback. The
 * fixture builds a published tree and a program folder inside one temporary directory, signs what
 * it publishes with a key pair made for the test, and writes the matching public key and the
 * server's port to the ini. Each download test then follows the same order: publish, start the
 * server, write the configuration, call AtualizaArquivos. They check both the returned lists and
 * what is left on disk, including the .orvalis-baixando work folder. The program folder is global
 * state, so it is set before each test and cleared afterwards.
 */
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "launcher/Assinatura.h"
#include "shell/Downloads.h"
#include "support/BancoTeste.h"
#include "support/EsperaTeste.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace orv;

namespace {

const QString kServidorFtp = orvteste::DirTestes() + QStringLiteral("/launcher/servidor_ftp.py");

// The launcher tests' FTP server on loopback, on ports of this test run.
class TServidor {
public:
    // Succeeds only once the server has printed its "PORTA n" line, so a true result means Porta
    // is filled in. The optional arguments take the form "file:bytes", one to cut transfers and
    // the other to stall them.
    bool Inicia(const QString& raiz, const QString& corta = QString(), const QString& para = QString()) {
        // The base moves with the environment so that test runs can use different ranges: 3000
        // gives ports 3011 to 3051. Unset, non-numeric or non-positive values fall back to 2141 to
        // 2181.
        const int base = qEnvironmentVariableIntValue("ORVALIS_TEST_PORTA") > 0 ? qEnvironmentVariableIntValue("ORVALIS_TEST_PORTA") + 11 : 2141;
        QStringList args{kServidorFtp, "--raiz", raiz, "--usuario", "quorvane", "--senha", "orv123",
                         "--portas", QString("%1-%2").arg(base).arg(base + 40)};
        if (!corta.isEmpty()) args << "--corta" << corta;
        if (!para.isEmpty()) args << "--para" << para;
        // Debian's interpreter carries pyftpdlib; another python3 earlier in PATH may not.
        m_p.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3", args);
        if (!m_p.waitForStarted(5000)) return false;
        QDeadlineTimer prazo(15000);
        QByteArray saida;
        // Output may arrive in pieces, so it is gathered until a full line is there. Waiting in
        // 200 ms slices lets the loop also notice the 15 s deadline or a server that has exited.
        while (!saida.contains('\n') && !prazo.hasExpired() && m_p.state() == QProcess::Running) {
            m_p.waitForReadyRead(200);
            saida += m_p.readAllStandardOutput();
        }
        if (!saida.startsWith("PORTA ")) return false;
        // Skips the six characters of "PORTA ", so "PORTA 2141" followed by a newline yields 2141.
        Porta = saida.mid(6).trimmed().toInt();
        return true;
    }
    // Asks the process to end and kills it only after 3 s without an exit. A second call returns
    // at once, which matters because both TearDown and the destructor call it.
    void Para() {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.terminate();
        if (!m_p.waitForFinished(3000)) {
            m_p.kill();
            m_p.waitForFinished(3000);
        }
    }
    ~TServidor() { Para(); }
    int Porta = 0;

private:
    QProcess m_p;
};

// Keeps every state and position in order of arrival, with no locking, so the lists are meant to
// be read after the download has returned.
struct TRegistro : IAndamentoDownload {
    QStringList Estados;
    QList<int> Posicoes;
    void Estado(const QString& l) override { Estados << l; }
    void Progresso(int p) override { Posicoes << p; }
};

class Downloads : public ::testing::Test {
protected:
    void SetUp() override {
        // The keys must exist before the first Publica, which signs with the secret one.
        chaves = GeraParChaves();
        QDir().mkpath(Publicado("ATUALIZA/ORVALISFISCAL/SCHEMAS"));
        QDir().mkpath(Programa());
        DefinePastaPrograma(Programa());
        // 2,503 bytes in all: the size the cut and stalled transfer tests count on.
        Publica("ATUALIZA/ORVALISFISCAL/OrvalisFiscal.exe", QByteArray(2500, 'F') + "fim");
    }
    void TearDown() override {
        servidor.Para();
        DefinePastaPrograma(QString());
    }
    QString Publicado(const QString& rel = QString()) { return dir.path() + "/publicado/" + rel; }
    QString Programa(const QString& rel = QString()) { return dir.path() + "/programa/" + rel; }
    // Writes the file and, unless told otherwise, a .sig beside it. A failed ASSERT here leaves
    // only this function, not the calling test.
    void Publica(const QString& rel, const QByteArray& bytes, bool assina = true) {
        QFile f(Publicado(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the bytes to disk; the signature is made from the file's path, so it
        // must find the full content there.
        f.close();
        if (!assina) return;
        QFile s(Publicado(rel) + ".sig");
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(AssinaArquivo(Publicado(rel), QFileInfo(rel).fileName(), chaves.Secreta));
    }
    // Call it after servidor.Inicia: it stores servidor.Porta, which is still 0 before that. The
    // parameters each spoil one setting and leave the others valid.
    void Configura(const QString& senha = "orv123", bool comChave = true, bool comServidor = true) {
        QSettings s(Programa("Orvalis.ini"), QSettings::IniFormat);
        s.setValue("Atualizacao/Servidor", comServidor ? "127.0.0.1" : "");
        s.setValue("Atualizacao/Porta", servidor.Porta);
        s.setValue("Atualizacao/Usuario", "quorvane");
        s.setValue("Atualizacao/Senha", senha);
        s.setValue("Atualizacao/TLS", "nunca");
        // The loopback server has no TLS: the password may go in clear only because this says so.
        s.setValue("Atualizacao/SenhaSemTLS", "sim");
        s.setValue("Atualizacao/ChavePublica", comChave ? QString::fromLatin1(chaves.Publica.toBase64()) : QString());
        s.sync();
    }
    // The marker tells a file that cannot be opened from one that is empty.
    static QByteArray Le(const QString& arquivo) {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    QTemporaryDir dir;
    TParChaves chaves;
    TServidor servidor;
};

}  // namespace

TEST(DownloadsNomes, SoNomesSimplesDaListagem) {
    for (const char* bom : {"OrvalisFiscal.exe", "nfe_v4.00.xsd", "a", "leia me.txt"}) EXPECT_TRUE(NomeArquivoSeguro(bom)) << bom;
    // Covers empty and dot names, both kinds of separator, a double dot inside a name and a
    // control character.
    for (const char* ruim : {"", ".", "..", "../Orvalis", "x/y", "x\\y", "a..b", "\x01x"}) EXPECT_FALSE(NomeArquivoSeguro(ruim)) << ruim;
    EXPECT_FALSE(NomeArquivoSeguro(QString(256, 'a')));
}

TEST_F(Downloads, ArquivoAssinadoSubstituiOAntigoComProgresso) {
    ASSERT_TRUE(servidor.Inicia(Publicado()));
    Configura();
    // An older file already holds the target name, so the test proves replacement and not just
    // creation.
    const QString destino = Programa("OrvalisFiscal.exe");
    QFile velho(destino);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("versao antiga");
    velho.close();
    TRegistro reg;
    const TResultadoDownload r = AtualizaArquivos("OrvalisFiscal.exe", "ATUALIZA|ORVALISFISCAL", destino, &reg);
    EXPECT_EQ(r.Baixados, QStringList{"OrvalisFiscal.exe"});
    EXPECT_TRUE(r.Falhas.isEmpty()) << r.Falhas.join('|').toStdString();
    EXPECT_EQ(Le(destino), QByteArray(2500, 'F') + "fim");
    EXPECT_FALSE(QDir(Programa(".orvalis-baixando")).exists());
    ASSERT_FALSE(reg.Posicoes.isEmpty());
    EXPECT_EQ(reg.Posicoes.first(), 0);
    EXPECT_EQ(reg.Posicoes.last(), 100);
    // Equal neighbours are allowed; only a gauge that moves backwards fails.
    for (int i = 1; i < reg.Posicoes.size(); ++i) EXPECT_LE(reg.Posicoes[i - 1], reg.Posicoes[i]);
    EXPECT_TRUE(reg.Estados.contains("Atualizador - Conectado ao servidor FTP!"));
    EXPECT_EQ(reg.Estados.last(), "Atualizador - Desconectado!");
}

TEST_F(Downloads, PastaInteiraSoComAssinaturaValida) {
    Publica("ATUALIZA/ORVALISFISCAL/SCHEMAS/nfe.xsd", "<xs:schema/>");
    Publica("ATUALIZA/ORVALISFISCAL/SCHEMAS/tipos.xsd", "<xs:tipos/>");
    Publica("ATUALIZA/ORVALISFISCAL/SCHEMAS/semassinatura.xsd", "x", false);
    // Signed as "original" and then overwritten with "trocado!", also eight bytes long, so its
    // size does not give the change away and only the signature can.
    Publica("ATUALIZA/ORVALISFISCAL/SCHEMAS/adulterado.xsd", "original");
    QFile adulterado(Publicado("ATUALIZA/ORVALISFISCAL/SCHEMAS/adulterado.xsd"));
    ASSERT_TRUE(adulterado.open(QIODevice::WriteOnly));
    adulterado.write("trocado!");
    adulterado.close();
    ASSERT_TRUE(servidor.Inicia(Publicado()));
    Configura();
    const QString pasta = Programa("Schemas");
    QDir().mkpath(pasta);
    QFile antigo(pasta + "/nfe.xsd");
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("antigo");
    antigo.close();
    // An empty file name asks for the whole remote folder.
    const TResultadoDownload r = AtualizaArquivos(QString(), "ATUALIZA|ORVALISFISCAL|SCHEMAS", pasta);
    QStringList baixados = r.Baixados;
    // Sorted so that the check does not depend on the order in which the files were fetched.
    baixados.sort();
    EXPECT_EQ(baixados, QStringList({"nfe.xsd", "tipos.xsd"}));
    // One failure for the missing signature and one for the altered file; neither stops the two
    // good files from arriving.
    EXPECT_EQ(r.Falhas.size(), 2) << r.Falhas.join('|').toStdString();
    EXPECT_EQ(Le(pasta + "/nfe.xsd"), "<xs:schema/>");
    EXPECT_FALSE(QFile::exists(pasta + "/semassinatura.xsd"));
    EXPECT_FALSE(QFile::exists(pasta + "/adulterado.xsd"));
    EXPECT_FALSE(QFile::exists(pasta + "/nfe.xsd.sig"));
    EXPECT_FALSE(QDir(pasta + "/.orvalis-baixando").exists());
}

TEST_F(Downloads, TransferenciaCortadaContinuaDeOndeParou) {
    const QString destino = Programa("OrvalisFiscal.exe");
    const QString parcial = Programa(".orvalis-baixando/OrvalisFiscal.exe.parcial");
    // Each run of this server gives only 1,000 bytes from where the transfer starts.
    ASSERT_TRUE(servidor.Inicia(Publicado(), "OrvalisFiscal.exe:1000"));
    Configura();
    // The partial file must survive between calls: the first leaves bytes 0 to 999, the second
    // resumes at 1,000 and leaves 2,000. The call after the loop needs only the last 503, which
    // fits under the cut, so the file completes and takes its final name.
    for (qint64 esperado : {1000, 2000}) {
        const TResultadoDownload r = AtualizaArquivos("OrvalisFiscal.exe", "ATUALIZA|ORVALISFISCAL", destino);
        EXPECT_TRUE(r.Baixados.isEmpty());
        ASSERT_EQ(r.Falhas.size(), 1);
        EXPECT_EQ(QFileInfo(parcial).size(), esperado);
        EXPECT_FALSE(QFile::exists(destino)) << "nothing unchecked takes the program's name";
    }
    const TResultadoDownload r = AtualizaArquivos("OrvalisFiscal.exe", "ATUALIZA|ORVALISFISCAL", destino);
    EXPECT_EQ(r.Baixados, QStringList{"OrvalisFiscal.exe"}) << r.Falhas.join('|').toStdString();
    EXPECT_EQ(Le(destino), QByteArray(2500, 'F') + "fim");
    EXPECT_FALSE(QFile::exists(parcial));
}

TEST_F(Downloads, CanceladoNoMeioDaTransferenciaNadaFica) {
    const QString destino = Programa("OrvalisFiscal.exe");
    const QString parcial = Programa(".orvalis-baixando/OrvalisFiscal.exe.parcial");
    // The server sends 1,000 bytes and then stalls: only "Cancelar" ends the transfer.
    ASSERT_TRUE(servidor.Inicia(Publicado(), QString(), "OrvalisFiscal.exe:1000"));
    Configura();
    {
        // A large limit keeps the stalled transfer from ending by itself before the cancel
        // arrives. The inner scope destroys this object, which writes the value out before the
        // download starts.
        QSettings s(Programa("Orvalis.ini"), QSettings::IniFormat);
        s.setValue("Atualizacao/TempoSemDados", 3600);
    }
    // The gauge at 40% (1,000 of the file's 2,503 bytes): the transfer has stalled there.
    struct TRegistroParado : TRegistro {
        // Atomic because the cancel condition may read it on a different thread from the one
        // reporting progress; the inherited lists have no such protection.
        std::atomic<int> Maior{0};
        void Progresso(int p) override {
            TRegistro::Progresso(p);
            if (p > Maior) Maior = p;
        }
    } reg;
    orvteste::TEsperaEmThread espera;
    // 1,000 of 2,503 is 39.95%, so a rounded gauge reaches 40, while a truncated one would stop at
    // 39 and the cancel would never fire.
    espera.CancelaQuando = [&] { return reg.Maior >= 40; };
    // Declared after espera and therefore destroyed first, so the installed wait never outlives
    // the object it points to.
    const orvteste::TEsperaInstalada instalada(&espera);
    TResultadoDownload r;
    // The download itself returns normally with Cancelado set, which is how r gets its value; the
    // exception comes out of Aguarda.
    EXPECT_THROW(Aguarda("Realizando download do OrvalisFiscal!",
                         [&](TCancelamento&) { r = AtualizaArquivos("OrvalisFiscal.exe", "ATUALIZA|ORVALISFISCAL", destino, &reg); }),
                 EOperacaoCancelada);
    EXPECT_TRUE(r.Cancelado);
    EXPECT_TRUE(r.Baixados.isEmpty());
    EXPECT_TRUE(r.Falhas.isEmpty()) << r.Falhas.join('|').toStdString();
    // Nothing of the file: neither the target nor a partial file to continue, nor the work folder.
    EXPECT_FALSE(QFile::exists(destino));
    EXPECT_FALSE(QFile::exists(parcial));
    EXPECT_FALSE(QDir(Programa(".orvalis-baixando")).exists());
    EXPECT_EQ(reg.Estados.last(), "Atualizador - Desconectado!");
}

TEST_F(Downloads, SemConfiguracaoOuSenhaErradaNadaBaixa) {
    ASSERT_TRUE(servidor.Inicia(Publicado()));
    const QString destino = Programa("OrvalisFiscal.exe");
    // Each case breaks one thing only: the server address, the public key, then the password. The
    // exact message shows which check refused.
    struct Caso {
        QString senha;
        bool chave, servidor;
        QString mensagem;
    } casos[] = {
        {"orv123", true, false, "Servidor de atualização não configurado!"},
        {"orv123", false, true, "Chave pública de atualização não configurada! Nenhum arquivo será baixado."},
        {"errada", true, true, "Acesso negado!"},
    };
    for (const Caso& c : casos) {
        Configura(c.senha, c.chave, c.servidor);
        try {
            AtualizaArquivos("OrvalisFiscal.exe", "ATUALIZA|ORVALISFISCAL", destino);
            // Reached only when no exception was thrown; the message names the case that was let
            // through.
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.mensagem);
        }
        EXPECT_FALSE(QFile::exists(destino));
    }
    // Puts back a valid configuration, so the refusals below come from the file names alone.
    Configura();
    EXPECT_THROW(AtualizaArquivos("../fora.exe", "ATUALIZA", destino), EOrvalis);
    // A well-formed name the server does not have is reported in Falhas, whereas the name with a
    // path above throws.
    const TResultadoDownload r = AtualizaArquivos("NaoExiste.exe", "ATUALIZA|ORVALISFISCAL", destino);
    EXPECT_EQ(r.Falhas.size(), 1);
    EXPECT_FALSE(QFile::exists(destino));
}
