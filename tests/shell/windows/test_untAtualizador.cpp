/*
 * Exercises the updater and the remote-support download by opening windows under their registered
 * names and answering the dialogs that appear. The fixture keeps its files in one temporary
 * directory: the FTP script serves publicado, while programa is set as the program folder and
 * holds Orvalis.ini. An updater test publishes signed files, starts the server, which also writes
 * the settings, then arms QuandoModal just before each opening. The results are checked right
 * after the opening call, so the dialog has to be handled while that call runs. Messages shown to
 * the user collect in dialogos.
 */
#include "foundation/Instalacao.h"
#include "foundation/windows/RegistroJanelas.h"
#include "launcher/Assinatura.h"
#include "shell/windows/untAtualizador.h"
#include "support/DialogoArquivo.h"
#include "support/BancoTeste.h"
#include "support/ServidorTls.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace orv;

namespace {

// Returns at once; the action runs later, from a 10 ms poll served by the modal window's own event
// loop. Arm it before the call that opens the window, and keep whatever the action captures by
// reference alive until that call returns.
void QuandoModal(std::function<void(QWidget*)> acao) {
    auto* t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, acao] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            // Stopped before the action, which may run an event loop of its own and would
            // otherwise be triggered again. The deletion is deferred because this code still runs
            // inside the timer's signal.
            t->stop();
            t->deleteLater();
            acao(w);
        }
    });
    t->start();
}

class AtualizadorJanela : public ::testing::Test {
protected:
    void SetUp() override {
        DefineDialogos(&dialogos);
        chaves = GeraParChaves();
        QDir().mkpath(dir.path() + "/publicado/ATUALIZA/ORVALISFISCAL");
        QDir().mkpath(dir.path() + "/programa");
        DefinePastaPrograma(dir.path() + "/programa");
    }
    void TearDown() override {
        // The process must be gone before the members are destroyed, since it serves files from
        // dir. It gets three seconds to end politely, then is killed; the last wait collects it.
        // Tests that never started it skip all this.
        if (ftp.state() != QProcess::NotRunning) {
            ftp.terminate();
            if (!ftp.waitForFinished(3000)) ftp.kill();
            ftp.waitForFinished(3000);
        }
        DefinePastaPrograma(QString());
        // dialogos is a member of the fixture, so the global pointer to it must not outlive the
        // test.
        DefineDialogos(nullptr);
    }
    // Signs one content and publishes another under the same name. With bytes equal to
    // assinadoComo the signature matches; with "programa do caixa" signed and "programa trocado"
    // published it does not.
    void Publica(const QString& pasta, const QString& nome, const QByteArray& bytes, const QByteArray& assinadoComo) {
        QDir().mkpath(dir.path() + "/publicado/ATUALIZA/" + pasta);
        const QString caminho = dir.path() + "/publicado/ATUALIZA/" + pasta + "/" + nome;
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(assinadoComo);
        // Closing flushes the text to disk, where AssinaArquivo is pointed by path.
        f.close();
        const QByteArray sig = AssinaArquivo(caminho, nome, chaves.Secreta);
        // WriteOnly truncates. Without that, 16 new bytes over 17 signed ones would leave a stray
        // last byte.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QFile s(caminho + ".sig");
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(sig);
    }
    void IniciaServidor() {
        // An unset, non-numeric or non-positive variable gives 2191, so the range is 2191-2221; a
        // value of 5000 gives 5061-5091.
        const int base = qEnvironmentVariableIntValue("ORVALIS_TEST_PORTA") > 0 ? qEnvironmentVariableIntValue("ORVALIS_TEST_PORTA") + 61 : 2191;
        ftp.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                  {orvteste::DirTestes() + QStringLiteral("/launcher/servidor_ftp.py"), "--raiz", dir.path() + "/publicado", "--usuario",
                   "quorvane", "--senha", "orv123", "--portas", QString("%1-%2").arg(base).arg(base + 30)});
        ASSERT_TRUE(ftp.waitForStarted(5000));
        QDeadlineTimer prazo(15000);
        QByteArray saida;
        // The first line may arrive in pieces, so output accumulates until a newline. Short waits
        // let the loop notice the deadline or a script that has ended.
        while (!saida.contains('\n') && !prazo.hasExpired() && ftp.state() == QProcess::Running) {
            ftp.waitForReadyRead(200);
            saida += ftp.readAllStandardOutput();
        }
        ASSERT_TRUE(saida.startsWith("PORTA ")) << saida.constData();
        // Written only now because the port is known only from the script's reply: "PORTA 2195"
        // loses its first six characters and gives 2195. The settings reach the file at the latest
        // when s is destroyed, before the test opens a window.
        QSettings s(dir.path() + "/programa/Orvalis.ini", QSettings::IniFormat);
        s.setValue("Atualizacao/Servidor", "127.0.0.1");
        s.setValue("Atualizacao/Porta", saida.mid(6).trimmed().toInt());
        s.setValue("Atualizacao/Senha", "orv123");
        s.setValue("Atualizacao/TLS", "nunca");
        // The loopback server has no TLS: the password may go in clear only because this says so.
        s.setValue("Atualizacao/SenhaSemTLS", "sim");
        // The pair is generated anew for each test, so this must be the public half of the key
        // Publica signed with.
        s.setValue("Atualizacao/ChavePublica", QString::fromLatin1(chaves.Publica.toBase64()));
    }
    orvteste::TDialogosRoteiro dialogos;
    QTemporaryDir dir;
    TParChaves chaves;
    QProcess ftp;
};

}  // namespace

TEST_F(AtualizadorJanela, MenuBaixaOFiscalAssinadoERecusaOAdulterado) {
    Publica("ORVALISFISCAL", "OrvalisFiscal.exe", "programa fiscal", "programa fiscal");
    Publica("ORVALISPDV", "OrvalisPDV.exe", "programa trocado", "programa do caixa");
    IniciaServidor();

    // "Atualização do Sistema" only shows the window's state.
    QuandoModal([](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Atualizador - Desconectado");
        w->close();
    });
    ASSERT_TRUE(AbreJanelaRegistrada("menAtualizador"));

    // Cancelling the save dialog fetches nothing.
    const QString destino = dir.path() + "/programa/OrvalisFiscal.exe";
    QuandoModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    ASSERT_TRUE(AbreJanelaRegistrada("menOrvalisFiscal"));
    EXPECT_FALSE(QFile::exists(destino));

    QList<int> barra;
    QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        orvteste::EscolheArquivo(d, destino);
        // QFileDialog makes accept() protected; through QDialog it is callable, and the virtual
        // call still runs the file dialog's version.
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(AbreJanelaRegistrada("menOrvalisFiscal"));
    // A successful update is silent, which also lets the refusal below be counted as the first
    // message.
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "programa fiscal");

    // A file whose signature does not match is refused and never takes the name.
    const QString pdv = dir.path() + "/programa/OrvalisPDV.exe";
    QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        orvteste::EscolheArquivo(d, pdv);
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(AbreJanelaRegistrada("menOrvalisPDV"));
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].contains("assinatura não confere")) << dialogos.Textos()[0].toStdString();
    EXPECT_FALSE(QFile::exists(pdv));
    // The wildcard and the hidden files also catch a partial download left under another name.
    EXPECT_TRUE(QDir(dir.path() + "/programa").entryList({"*PDV*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(AtualizadorBarra, TotalDesconhecidoMostraBarraIndeterminada) {
    TfrmAtualizador j;
    EXPECT_EQ(j.windowTitle(), "Atualizador - Desconectado");
    // The window is never shown, so isVisible() would be false regardless; isVisibleTo asks
    // whether the bar would appear with it.
    EXPECT_FALSE(j.Gauge1()->isVisibleTo(&j));
    j.Progresso(-1);
    // With minimum and maximum both 0, QProgressBar shows a busy indicator; a known percentage
    // must then bring the maximum back to 100.
    EXPECT_EQ(j.Gauge1()->maximum(), 0) << "a moving bar";
    j.Progresso(40);
    EXPECT_EQ(j.Gauge1()->maximum(), 100);
    EXPECT_EQ(j.Gauge1()->value(), 40);
}

// "Acesso Remoto": without an address in the settings, or with one that is not HTTPS, it says so and
// asks for no file; with one, the save dialog offers the tool's own file name.
TEST_F(AtualizadorJanela, AcessoRemotoPedeEnderecoHttps) {
    const QString ini = dir.path() + "/programa/Orvalis.ini";
    // The settings file does not exist yet, as this test never calls IniciaServidor.
    ASSERT_TRUE(AbreJanelaRegistrada("DownloadAcessoRemoto1"));
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith("O endereço de download do acesso remoto não está configurado!"));
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("AcessoRemoto/Url", "http://exemplo.invalid/ferramenta.bin");
    }
    ASSERT_TRUE(AbreJanelaRegistrada("DownloadAcessoRemoto1"));
    EXPECT_EQ(dialogos.Textos().last(), "O download do acesso remoto exige um endereço HTTPS!");
    {
        QSettings s(ini, QSettings::IniFormat);
        s.setValue("AcessoRemoto/Url", "https://exemplo.invalid/download/ferramenta.bin");
    }
    QString oferecido;
    QuandoModal([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(d, nullptr);
        // value(0) yields an empty name if nothing is selected, so the comparison fails instead of
        // the access.
        oferecido = QFileInfo(d->selectedFiles().value(0)).fileName();
        d->reject();
    });
    ASSERT_TRUE(AbreJanelaRegistrada("DownloadAcessoRemoto1"));
    EXPECT_EQ(oferecido, "ferramenta.bin");
    EXPECT_EQ(dialogos.Textos().size(), 2u);  // cancelled: nothing more said
}

// "Acesso Remoto" against a loopback HTTPS stand-in: an address that redirects to a plain HTTP one is
// refused with the reason and leaves no file; the tool itself arrives whole.
TEST_F(AtualizadorJanela, AcessoRemotoRecusaRedirecionamentoParaHttp) {
    orvteste::TServidorTls servidor({"https"});
    ASSERT_TRUE(servidor.Pronto());
    const QString destino = dir.path() + "/ferramenta.bin";
    // Both downloads aim at the same destino, so the refused one has to come first for the missing
    // file to prove anything.
    auto baixa = [&](const QString& caminho) {
        {
            QSettings s(dir.path() + "/programa/Orvalis.ini", QSettings::IniFormat);
            s.setValue("AcessoRemoto/Url", servidor.Url(caminho));
            s.setValue("AcessoRemoto/CertificadoCA", servidor.CertificadoCA());
        }
        QuandoModal([&](QWidget* w) {
            auto* d = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(d, nullptr);
            orvteste::EscolheArquivo(d, destino);
            static_cast<QDialog*>(d)->accept();
        });
        ASSERT_TRUE(AbreJanelaRegistrada("DownloadAcessoRemoto1"));
    };
    baixa("/para-http");
    // Calling last() on an empty list is not allowed, so this stops the test first.
    ASSERT_FALSE(dialogos.Textos().isEmpty());
    EXPECT_EQ(dialogos.Textos().last(), "Não foi possível realizar o download do acesso remoto!\r\n"
                                        "O endereço encaminhou o download para uma conexão sem segurança!\r\n"
                                        "Só são aceitos endereços HTTPS.");
    EXPECT_FALSE(QFile::exists(destino));
    baixa("/ferramenta.bin");
    EXPECT_EQ(dialogos.Textos().last(), "Download executado com sucesso!");
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "ferramenta de acesso remoto");
}
