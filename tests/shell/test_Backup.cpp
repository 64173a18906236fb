#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/Backup.h"
#include "foundation/RotinasSistema.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;

namespace {
void CriaArquivoComIdade(const QString& arq, const QDateTime& agora, qint64 segundos) {
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.flush();
    ASSERT_TRUE(f.setFileTime(agora.addSecs(-segundos), QFileDevice::FileModificationTime));
}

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

TEST(Backup, NomeEPastasDoArquivo) {
    EXPECT_EQ(NomeArquivoBackup("LOJA", "CAIXA1"), "LOJA-CAIXA1.FBK");
    EXPECT_EQ(PastaDoBanco("/dados/orvalis/LOJA.FDB"), "/dados/orvalis/");
    EXPECT_EQ(PastaDoBanco("C:\\Orvalis\\Dados\\LOJA.FDB"), "C:\\Orvalis\\Dados\\");
    EXPECT_EQ(PastaDoBanco("LOJA.FDB"), "");
}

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
    r.PathBD = QDir(banco->Pasta()).filePath("restaurado.fdb");
    RestauraServico(r, Instalacao::SenhaAdministrador1(), local, false);
    QSqlDatabase outra = AbreConexao(r, "restaurado");
    EXPECT_EQ(ValorSQL("Select NomeUsu From Usuarios Where Usuario = 'BEA'", {}, outra).toString(), "BEATRIZ");
    EXPECT_EQ(ValorSQL("Select Count(1) From Usuarios", {}, outra).toInt(),
              ValorSQL("Select Count(1) From Usuarios").toInt());
    FechaConexao("restaurado");
    QSqlDatabase::removeDatabase("restaurado");
}

TEST_F(BackupDb, PeloTimerSoQuandoDevido) {
    const QString local = QDir(PastaPrograma()).filePath(NomeArquivoBackup("TESTE", NomeComputador()));
    CriaArquivoComIdade(local, QDateTime::currentDateTime(), 3600);
    EXPECT_FALSE(ExecutaBackup(false, banco->Pasta()));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("x"));  // untouched
    EXPECT_TRUE(dialogos.Textos().isEmpty());
}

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
        {"pasta inexistente", "/nao/existe/pasta", "Não foi possível copiar o arquivo de backup  \rOrigem : /nao/existe/pasta/"},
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
    DefinePastaPrograma(banco->Pasta());
}

TEST_F(BackupDb, ServidorQueRecusaOBackupDizQueFalhou) {
    TParametrosConexao p = banco->Parametros();
    p.PathBD = "/nao/existe/banco.fdb";
    try {
        BackupServico(p, Instalacao::SenhaAdministrador1(), "/nao/existe/banco.FBK");
        FAIL() << "o backup de um banco inexistente passou";
    } catch (const EBancoDados& e) {
        EXPECT_FALSE(e.Mensagem().isEmpty());
    }
}
