/*
 * Checks the two local files kept in the program folder, the list of databases with its passwords
 * and the list of printers, by writing them, loading them back and damaging them. Each test works
 * in a temporary folder of its own, set as the program folder before it starts, so the paths, the
 * key and both files resolve there. Printers pass through a shared in-memory list that has to be
 * loaded and saved explicitly, while the database list is passed and returned by value. The last
 * test runs the command line tool on the same folder and reads its result in this process.
 */
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "shell/ArquivosLocais.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

class ArquivosLocais : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    void SetUp() override { DefinePastaPrograma(pasta.path()); }
    // The folder setting and the printer list outlive the fixture, so both are reset here, or the
    // next test would start with this one's printers and a deleted folder.
    void TearDown() override {
        DefinePastaPrograma(QString());
        Impressoras().clear();
    }
    // A file that cannot be opened reads as empty, so checking that some text is absent proves
    // something only when the file is known to exist.
    QByteArray Conteudo(const QString& arq) {
        QFile f(arq);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces the whole content. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void Escreve(const QString& arq, const QByteArray& dados) {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dados);
    }
};

TEST_F(ArquivosLocais, ListaDeBancosIdaEVoltaComSenhaCifradaEArquivoDoDono) {
    GravaAliases({{"MATRIZ", "servidor/3050", "/dados/matriz.fdb", "KORDA", "s3nh@ secreta"},
                  {"FILIAL", "", "/dados/filial.fdb", "KORDA", ""}});
    const QList<TAliasBD> lidos = CarregaAliases();
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos[0].NomeAlias, "FILIAL");  // by name, as the login lists them
    EXPECT_EQ(lidos[1].Servidor, "servidor/3050");
    EXPECT_EQ(lidos[1].PathBD, "/dados/matriz.fdb");
    EXPECT_EQ(lidos[1].SenhaBD, "s3nh@ secreta");
    EXPECT_EQ(lidos[0].SenhaBD, "");
    EXPECT_FALSE(Conteudo(ArquivoAliases()).contains("s3nh@"));
    // Masking with the two read bits must leave nothing: neither the group nor others may read the
    // file.
    EXPECT_EQ(QFile::permissions(ArquivoAliases()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const TParametrosConexao p = ParametrosDoAlias(lidos[1]);
    EXPECT_EQ(p.Servidor, "servidor/3050");
    EXPECT_EQ(p.SenhaBD, "s3nh@ secreta");
}

TEST_F(ArquivosLocais, SemArquivoListaVaziaEArquivoVazioCriadoUmaVez) {
    EXPECT_TRUE(CarregaAliases().isEmpty());
    EXPECT_TRUE(CriaArquivoAliasesVazio());
    EXPECT_TRUE(QFile::exists(ArquivoAliases()));
    EXPECT_TRUE(CarregaAliases().isEmpty());
    EXPECT_FALSE(CriaArquivoAliasesVazio());
}

TEST_F(ArquivosLocais, ArquivoCorrompidoDaMensagemENaoEhSobrescrito) {
    // Elements opened and never closed, so the XML cannot be parsed.
    Escreve(ArquivoAliases(), "<DATAPACKET><METADATA><FIELDS>");
    try {
        CarregaAliases();
        FAIL() << "aceitou um arquivo corrompido";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("Orvalis.xml")) << e.Mensagem().toStdString();
    }
    // An unreadable file still counts as existing: creation declines and the bytes stay for
    // someone to recover.
    EXPECT_FALSE(CriaArquivoAliasesVazio());
    EXPECT_EQ(Conteudo(ArquivoAliases()), QByteArray("<DATAPACKET><METADATA><FIELDS>"));
}

TEST_F(ArquivosLocais, EntradasInvalidasSaoRecusadasSemTocarNoArquivo) {
    GravaAliases({{"LOJA", "", "/dados/loja.fdb", "KORDA", "x"}});
    const QByteArray antes = Conteudo(ArquivoAliases());
    // A name or path holding just a blank counts as missing, and names are compared without regard
    // to case, so "LOJA" and "loja" collide.
    const struct {
        const char* caso;
        QList<TAliasBD> lista;
        const char* mensagem;
    } casos[] = {
        {"sem nome", {{" ", "", "/a.fdb", "", ""}}, "Nome da base de dados deve ser informado!"},
        {"repetido", {{"LOJA", "", "/a.fdb", "", ""}, {"loja", "", "/b.fdb", "", ""}}, "informada mais de uma vez!"},
        {"sem caminho", {{"OUTRA", "srv", " ", "", ""}}, "deve ser informado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        try {
            GravaAliases(c.lista);
            ADD_FAILURE() << "aceitou";
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.mensagem))) << e.Mensagem().toStdString();
        }
        // Identical bytes after each refusal show that the list is checked before the file is
        // opened for writing.
        EXPECT_EQ(Conteudo(ArquivoAliases()), antes);
    }
}

TEST_F(ArquivosLocais, SenhaDeOutraInstalacaoPedeParaInformarDeNovo) {
    GravaAliases({{"LOJA", "", "/dados/loja.fdb", "KORDA", "segredo"}});
    // The stored password was encrypted with this key, so without it the entry can no longer be
    // read and the error has to name the database.
    QFile::remove(QDir(pasta.path()).filePath("Orvalis.key"));
    DefinePastaPrograma(pasta.path());  // forgets the key read before: another installation
    try {
        CarregaAliases();
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("LOJA"));
    }
}

TEST_F(ArquivosLocais, ImpressorasIdaEVoltaEArquivoCorrompido) {
    CarregaImpressoras();
    EXPECT_TRUE(Impressoras().isEmpty());
    DefineImpressora("PV", "Epson-LX300");
    DefineImpressora("SEPARACAO", "HP");
    // Types ignore case: this replaces the "PV" entry, so three calls leave two printers.
    DefineImpressora("pv", "Epson-FX890");
    GravaImpressoras();
    // Emptied so that what follows can come only from the file.
    Impressoras().clear();
    CarregaImpressoras();
    EXPECT_EQ(Impressoras().size(), 2);
    EXPECT_EQ(ImpressoraDoTipo("PV"), "Epson-FX890");
    EXPECT_EQ(ImpressoraDoTipo("SEPARACAO"), "HP");
    EXPECT_EQ(ImpressoraDoTipo("NFE"), "");

    Escreve(ArquivoImpressoras(), "não é xml");
    EXPECT_THROW(CarregaImpressoras(), EOrvalis);
}

// The installer's tool: the database password comes from the input, never from the command line
// (which every user of the computer reads in the process list).
TEST_F(ArquivosLocais, FerramentaDoAliasLeASenhaDaEntrada) {
    const QString ferramenta = QDir(QCoreApplication::applicationDirPath()).filePath("orvalis_alias");
    if (!QFileInfo(ferramenta).isExecutable()) GTEST_SKIP() << "orvalis_alias não foi construído";
    // Gives the tool's exit code, or -1 when it does not start or finish within a minute.
    auto roda = [&](const QStringList& args, const QByteArray& entrada, QByteArray* erro = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("ORVALIS_INI");
        p.setProcessEnvironment(env);
        p.start(ferramenta, QStringList{"--pasta", pasta.path()} + args);
        p.write(entrada);
        // Ends the input, so a tool still reading gets end of file instead of waiting.
        p.closeWriteChannel();
        if (!p.waitForFinished(60000)) return -1;
        if (erro) *erro = p.readAllStandardError();
        return p.exitCode();
    };
    // "--senha" takes no value: the two words after it are the name and the path, and the password
    // is the input line without its line break.
    ASSERT_EQ(roda({"--servidor", "servidor/3050", "--usuario", "KORDA", "--senha", "MATRIZ", "/dados/matriz.fdb"}, "n0va s3nha\n"), 0);
    QList<TAliasBD> lidos = CarregaAliases();
    ASSERT_EQ(lidos.size(), 1);
    EXPECT_EQ(lidos[0].SenhaBD, "n0va s3nha");
    EXPECT_FALSE(Conteudo(ArquivoAliases()).contains("n0va"));
    // A password written after --senha is refused, and nothing is stored.
    QByteArray erro;
    // Three words follow "--senha" instead of two, and the form with "=" is tried next; both must
    // end with code 2 and leave MATRIZ as the single entry.
    EXPECT_EQ(roda({"--senha", "exposta", "FILIAL", "/dados/filial.fdb"}, "", &erro), 2);
    EXPECT_TRUE(QString::fromUtf8(erro).contains("não é aceita na linha de comando")) << erro.constData();
    EXPECT_EQ(roda({"--senha=exposta", "FILIAL", "/dados/filial.fdb"}, "", &erro), 2);
    lidos = CarregaAliases();
    ASSERT_EQ(lidos.size(), 1);
    EXPECT_EQ(lidos[0].NomeAlias, "MATRIZ");
}
