/*
 * Runs the database backup end to end: when a copy is due, how it is named, where it lands and
 * what the user is told when it fails. ExecutaBackup is the centre; its first argument is true for
 * a backup asked for by hand and false for the timer, which goes ahead only when BackupDevido
 * finds the local copy missing or old. A good run leaves one copy in PastaPrograma() and one in
 * the folder passed in. The program folder, the alias and the once-per-login warning are state
 * that outlives a single call.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/Backup.h"
#include "shell/BancoNovo.h"
#include "foundation/RotinasSistema.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace orv;

namespace {
// Writes a one-byte file dated the given seconds before agora. WriteOnly truncates, so a second
// call on the same path resets both content and age. A failed ASSERT here ends this helper, not
// the test that called it.
void CriaArquivoComIdade(const QString& arq, const QDateTime& agora, qint64 segundos) {
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    // The byte must reach the file before its time is set; still buffered, it would be written on
    // close and move the modification time to the present.
    f.flush();
    ASSERT_TRUE(f.setFileTime(agora.addSecs(-segundos), QFileDevice::FileModificationTime));
}

// Records what a backup reports, in place of a progress window. Title and messages share one list,
// so index 0 is the title, and the lines stay readable after Fecha.
class TProgressoGravado : public IProgresso {
public:
    QStringList Linhas;
    bool Aberto = false;
    void Inicia(const QString& t) override {
        Aberto = true;
        Linhas << t;
    }
    void Mostra(const QString& t) override { Linhas << t; }
    void Fecha() override { Aberto = false; }
};
}  // namespace

// One fixed agora dates the files and is passed to BackupDevido, so time spent in the test cannot
// tip a case over the limit. 4 h 59 min is 17940 seconds and not yet due; 5 h is exactly 18000 and
// due.
TEST(Backup, DevidoQuandoFaltaOuTemCincoHorasInteiras) {
    QTemporaryDir d;
    const QDateTime agora = QDateTime::currentDateTime();
    EXPECT_TRUE(BackupDevido(d.filePath("nao-existe.FBK"), agora));
    const struct {
        qint64 segundos;
        bool devido;
    } casos[] = {{0, false}, {4 * 3600 + 59 * 60, false}, {5 * 3600, true}, {5 * 3600 + 1, true}, {30 * 3600, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.segundos);
        const QString arq = d.filePath(QString("copia%1.FBK").arg(c.segundos));
        CriaArquivoComIdade(arq, agora, c.segundos);
        EXPECT_EQ(BackupDevido(arq, agora), c.devido);
    }
}

// The folder keeps its last separator, slash or backslash as the path has it; a bare file name
// gives empty text.
TEST(Backup, NomeEPastasDoArquivo) {
    EXPECT_EQ(NomeArquivoBackup("LOJA", "CAIXA1"), "LOJA-CAIXA1.FBK");
    EXPECT_EQ(PastaDoBanco("/dados/orvalis/LOJA.FDB"), "/dados/orvalis/");
    EXPECT_EQ(PastaDoBanco("C:\\Orvalis\\Dados\\LOJA.FDB"), "C:\\Orvalis\\Dados\\");
    EXPECT_EQ(PastaDoBanco("LOJA.FDB"), "");
}

// Gives the tests an alias, which becomes the first part of the backup's file name, before the
// computer's name. It is cleared before the base class takes the database down, so it does not
// carry over into other tests.
class BackupDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        AliasAtual = "TESTE";
    }
    void TearDown() override {
        AliasAtual.clear();
        BancoTesteDb::TearDown();
    }
};

TEST_F(BackupDb, BackupRealRestauradoTemOsMesmosDados) {
    ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, FazBackup) Values ('BEA', 'BEATRIZ', 'S')");
    TProgressoGravado prog;
    // The database's folder is also the backup folder seen from here.
    ASSERT_TRUE(ExecutaBackup(true, banco->Pasta(), &prog)) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty());
    EXPECT_FALSE(prog.Aberto);
    EXPECT_EQ(prog.Linhas.value(0), "  Realizando backup...");
    EXPECT_TRUE(prog.Linhas.contains("Movendo arquivo para a pasta de backup"));
    EXPECT_GT(prog.Linhas.size(), 5);  // the server's own lines
    const QString local = QDir(PastaPrograma()).filePath(NomeArquivoBackup("TESTE", NomeComputador()));
    ASSERT_TRUE(QFile::exists(local));
    EXPECT_FALSE(BackupDevido(local));

    TParametrosConexao r = banco->Parametros();
    // Only the path changes, so the restore fills a new file beside the test database and the
    // source stays as it was for the comparison below.
    r.PathBD = QDir(banco->Pasta()).filePath("restaurado.fdb");
    RestauraServico(r, Instalacao::SenhaAdministrador1(), local, false);
    QSqlDatabase outra = AbreConexao(r, "restaurado");
    EXPECT_EQ(ValorSQL("Select NomeUsu From Usuarios Where Usuario = 'BEA'", {}, outra).toString(), "BEATRIZ");
    EXPECT_EQ(ValorSQL("Select Count(1) From Usuarios", {}, outra).toInt(),
              ValorSQL("Select Count(1) From Usuarios").toInt());
    FechaConexao("restaurado");
    QSqlDatabase::removeDatabase("restaurado");
}

// The local copy is one hour old, under the five-hour limit, so the timer call returns false and
// shows no dialog.
TEST_F(BackupDb, PeloTimerSoQuandoDevido) {
    const QString local = QDir(PastaPrograma()).filePath(NomeArquivoBackup("TESTE", NomeComputador()));
    CriaArquivoComIdade(local, QDateTime::currentDateTime(), 3600);
    EXPECT_FALSE(ExecutaBackup(false, banco->Pasta()));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("x"));  // untouched
    EXPECT_TRUE(dialogos.Textos().isEmpty());
}

// Each case starts from a ten-hour-old local copy holding x and must end with the same x: a failed
// backup may not cost the last copy. There is one dialog per failure, and the in-progress mark is
// down again afterwards.
TEST_F(BackupDb, FalhasDaoMensagemEMantemACopiaLocal) {
    QTemporaryDir programa;  // apart from the database's folder, where the server writes
    DefinePastaPrograma(programa.path());
    const QString local = QDir(PastaPrograma()).filePath(NomeArquivoBackup("TESTE", NomeComputador()));
    const struct {
        const char* caso;
        QString path;
        const char* inicio;
    } casos[] = {
        {"sem pasta", "  ", "O campo \"Caminho arquivo backup\" não está configurado! \rEntre em contato com o suporte."},
        // A server writes beside its database and the copy from the missing folder fails; an
        // embedded database writes straight into the folder, so the backup itself fails.
        {"pasta inexistente", "/nao/existe/pasta",
         orvteste::ModoServidor() ? "Não foi possível copiar o arquivo de backup  \rOrigem : /nao/existe/pasta/"
                                  : "Atenção! Não foi possível realizar o backup!\r"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        CriaArquivoComIdade(local, QDateTime::currentDateTime(), 10 * 3600);
        dialogos.Mensagens.clear();
        EXPECT_FALSE(ExecutaBackup(true, c.path));
        ASSERT_EQ(dialogos.Textos().size(), 1);
        EXPECT_TRUE(dialogos.Textos()[0].startsWith(QString::fromUtf8(c.inicio))) << dialogos.Textos()[0].toStdString();
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("x"));
        EXPECT_FALSE(BackupEmAndamento());
    }
    // programa is deleted when the test ends, so the program folder has to point elsewhere before
    // then.
    DefinePastaPrograma(banco->Pasta());
}

TEST_F(BackupDb, ServidorQueRecusaOBackupDizQueFalhou) {
    TParametrosConexao p = banco->Parametros();
    p.PathBD = "/nao/existe/banco.fdb";
    try {
        BackupServico(p, Instalacao::SenhaAdministrador1(), "/nao/existe/banco.FBK");
        // FAIL records the failure and returns from the test; it does not throw EBancoDados, so
        // the catch below cannot mistake a backup that passed for a refusal.
        FAIL() << "o backup de um banco inexistente passou";
    } catch (const EBancoDados& e) {
        // The system's words, never the engine's English (its text goes to the error log).
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível usar o serviço de backup do banco de dados!")) << e.Mensagem().toStdString();
        EXPECT_FALSE(e.Mensagem().contains("error", Qt::CaseInsensitive)) << e.Mensagem().toStdString();
    }
}

// gbak's verbose lines name every table: a table called after an error is no failure. The service's
// result and the file decide.
TEST_F(BackupDb, TabelaComErrorNoNomeNaoDerrubaUmBackupBom) {
    ExecutaSQL("Create Table LOG_ERROR_IMPORTACAO (ID Integer Not Null, Constraint PK_LOG_ERROR_IMPORTACAO Primary Key (ID))");
    ExecutaSQL("Insert Into LOG_ERROR_IMPORTACAO (ID) Values (1)");
    TProgressoGravado prog;
    ASSERT_TRUE(ExecutaBackup(true, banco->Pasta(), &prog)) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty());
    // Shows that the table's name did reach the progress lines; without this the test could pass
    // without meeting the word it is about.
    EXPECT_TRUE(prog.Linhas.filter("LOG_ERROR_IMPORTACAO").size() > 0) << prog.Linhas.join("|").toStdString();
    EXPECT_TRUE(QFile::exists(QDir(PastaPrograma()).filePath(NomeArquivoBackup("TESTE", NomeComputador()))));
    FechaConexao();
}

// Without a backup folder the timer says so once per login, not every ten minutes; the button
// always says it.
TEST_F(BackupDb, SemPastaOAvisoDoTimerVemUmaVezPorLogin) {
    // Clears a warning mark that an earlier test may have left. The dialog count then goes to 1
    // after three timer calls, 2 after the button and 3 after a new login.
    NovaSessaoBackup();
    const QString texto = "O campo \"Caminho arquivo backup\" não está configurado! \rEntre em contato com o suporte.";
    EXPECT_FALSE(ExecutaBackup(false, ""));
    EXPECT_FALSE(ExecutaBackup(false, ""));
    EXPECT_FALSE(ExecutaBackup(false, " "));
    EXPECT_EQ(dialogos.Textos(), QStringList{texto});
    EXPECT_FALSE(ExecutaBackup(true, ""));
    EXPECT_EQ(dialogos.Textos().size(), 2);
    NovaSessaoBackup();
    EXPECT_FALSE(ExecutaBackup(false, ""));
    EXPECT_EQ(dialogos.Textos().size(), 3);
}

// A new embedded database comes with a backup folder beside it that its owner can write, set as
// its backup folder: the timer's backup works from the first day.
TEST_F(BackupDb, BancoNovoEmbarcadoTemPastaDeBackupQueFunciona) {
    if (orvteste::ModoServidor()) GTEST_SKIP() << "a pasta é criada só para o banco embarcado";
    QTemporaryDir dados;
    TParametrosConexao p;
    p.PathBD = QDir(dados.path()).filePath("NOVO.FDB");
    const QString pasta = CriaBancoNovo(p, false, "novo-backup");
    QSqlDatabase::removeDatabase("novo-backup");
    ASSERT_EQ(pasta, QDir(dados.path()).filePath("backup"));
    EXPECT_TRUE(QFileInfo(pasta).isDir());
    EXPECT_TRUE(QFileInfo(pasta).isWritable());
    // the new database, as the shared connection, backs up by the timer into that folder
    p.UsuarioBD = "SYSDBA";
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    // Opened without a name, this becomes the shared connection, so the queries and the backup
    // below work on the new database and not on the fixture's.
    AbreConexao(p);
    EXPECT_EQ(ValorSQL("Select PathBackup From Config").toString(), QDir::toNativeSeparators(pasta));
    ASSERT_TRUE(ExecutaBackup(false, PathBackupConfig())) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(NomeArquivoBackup("TESTE", NomeComputador()))));
    EXPECT_TRUE(QFile::exists(QDir(PastaPrograma()).filePath(NomeArquivoBackup("TESTE", NomeComputador()))));
    FechaConexao();
}
