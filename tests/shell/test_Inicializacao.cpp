/*
 * Checks the order in which the system starts and how each step that fails or refuses changes the
 * rest of the run. Tests without a database drive IniciaSistema through a subclass that replaces
 * its steps with notes in a list, while scripted dialogs collect the messages the user would see.
 * A test sets the subclass's fields, runs the start, then compares the steps, the dialog texts and
 * the request to end. The dialogs, program folder, current user and rights are global state, so
 * they are set before a start and the fixture resets the first two. The last tests run the real
 * steps against a test database, replacing only the login, the folder and the clock.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "foundation/Configuracao.h"
#include "shell/AtualizaBanco.h"
#include "shell/Inicializacao.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orv;

namespace {

// The start-up with every visible step written down instead of shown.
class TInicioRoteiro : public TInicioSistema {
public:
    // What the login step returns. The default is a normal user; tests put another value here to
    // take the paths where the login does not succeed.
    QString Login = "ANA";
    QString Pasta;
    bool ErroConfig = false;
    // False here and an empty Modulos keep the default-password notice quiet, so the other tests
    // can demand an exact list of dialog texts.
    bool PorServidor = false;
    QStringList Modulos;   // the logged user's, as the rights give them
    QStringList Passos;
    // Kept apart from Passos, so a clock adjustment does not show in the ordered list of steps.
    QList<QDateTime> Relogio;

protected:
    void CriaFundo() override { Passos << "fundo"; }
    QString ExecutaLogin() override {
        Passos << "login";
        return Login;
    }
    void FechaJanelaPrincipal() override { Passos << "fecha"; }
    void PosicionaSair() override { Passos << "sair"; }
    void LimpaPadroes() override { Passos << "padroes"; }
    void AplicaCorIdentificacao() override { Passos << "cor"; }
    // Writes the global ModulosUsuarioAtual, as the real step would for the logged user. The value
    // outlives this object, so a test that fills Modulos has to clear the global afterwards.
    void AplicaPermissoes() override {
        Passos << "permissoes";
        ModulosUsuarioAtual = Modulos;
    }
    bool ConexaoPorServidor() override { return PorServidor; }
    void MontaMenuRelDinamicos() override { Passos << "reldin"; }
    void DefineTitulo(const QString& t) override { Passos << "titulo:" + t; }
    void InstalaAtalhos() override { Passos << "atalhos"; }
    void MostraImagemFundo() override { Passos << "imagem"; }
    QString PastaDoPrograma() override { return Pasta; }
    QString VersaoPrograma() override { return "6168"; }
    // The step is noted before the throw, so "config" is in Passos even when loading fails. The
    // error is an EBancoDados because the start handles that type itself: it shows the message and
    // goes on.
    QDateTime CarregaConfiguracao() override {
        Passos << "config";
        if (ErroConfig) throw EBancoDados("Erro ao abrir CONFIG!\r\nconnection lost", "connection lost", -902);
        return QDateTime(QDate(2024, 3, 5), QTime(10, 0));
    }
    void AcertaRelogio(const QDateTime& d) override { Relogio << d; }
    void AtualizaEsquema() override { Passos << "esquema"; }
    void AbreBancosBoletos() override { Passos << "boletos"; }
};

// Gives each test an empty program folder, a dialog recorder and a scripted start. SetUp must run
// before IniciaSistema, which reads files in the folder and may show messages.
class Inicializacao : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    orvteste::TDialogosRoteiro dialogos;
    TInicioRoteiro inicio;
    // The second item is the argument the launcher passes. Without it the start warns and asks to
    // end, which would disturb tests of anything else.
    QStringList args{"OrvalisGestao", ArgumentoLancamento()};
    void SetUp() override {
        DefineDialogos(&dialogos);
        DefinePastaPrograma(pasta.path());
        inicio.Pasta = pasta.path();
    }
    // The global dialog pointer refers to a member of this fixture, so it must be cleared before
    // the fixture is destroyed.
    void TearDown() override {
        DefineDialogos(nullptr);
        DefinePastaPrograma(QString());
    }
};

}  // namespace

TEST_F(Inicializacao, SequenciaCompletaNaOrdem) {
    EXPECT_TRUE(inicio.IniciaSistema(args));
    EXPECT_FALSE(inicio.FimSolicitado());
    EXPECT_TRUE(dialogos.Textos().isEmpty());
    const QString titulo = "titulo:ORVALIS - GESTÃO | USUARIO: ANA | DATA: " +
                           QDate::currentDate().toString("dd/MM/yyyy") + " | VERSÃO: 6168";
    // The whole list is compared, so an added, missing or swapped step fails. Whoever adds a noted
    // step to the start must place it here too.
    EXPECT_EQ(inicio.Passos, (QStringList{"fundo", "login", "sair", "padroes", "config", "esquema", "boletos", "cor",
                                          "permissoes", "reldin", titulo, "atalhos", "imagem"}));
    EXPECT_EQ(UsuarioAtual, "ANA");
}

// A settings file written by hand, open to every user of the computer while it holds the
// administrator's password: the start warns before the login and narrows it to its owner.
// The built-in database passwords, still in use when Orvalis.ini gives none: said at login to a user
// who may change the configuration, on a workstation that reaches the database through a server.
TEST_F(Inicializacao, SenhasPadraoDoBancoAvisadasAQuemConfigura) {
    // Each item is a database user followed by the Orvalis.ini key that holds its password. SYSDBA
    // appears twice because two separate keys carry an administrator password.
    const QString aviso = "Esta instalação ainda usa a senha padrão destes usuários do banco de dados:\r\n"
                          "- SYSDBA (Banco/SenhaAdministrador1)\r\n- SYSDBA (Banco/SenhaAdministrador2)\r\n"
                          "- KORDA (Banco/SenhaComum)\r\n- ORVRELAT (Banco/SenhaRelatorios)\r\n"
                          "Troque cada senha no servidor de banco de dados e informe a nova no arquivo Orvalis.ini de cada "
                          "computador, na chave indicada.";
    // The first two rows differ only in module 47, which ties the notice to that right. The third
    // has the right but no server, so neither condition is enough alone.
    const struct {
        bool servidor;
        QStringList modulos;
        bool avisa;
    } casos[] = {
        {true, {"26", "47"}, true},
        {true, {"26"}, false},     // no configuration right: not his to change
        {false, {"47"}, false},    // an embedded database checks no password
    };
    for (const auto& c : casos) {
        // A new object for each case keeps steps and the end request from carrying over; the
        // dialogs are shared, so their messages are cleared instead.
        TInicioRoteiro i;
        i.Pasta = pasta.path();
        i.PorServidor = c.servidor;
        i.Modulos = c.modulos;
        dialogos.Mensagens.clear();
        EXPECT_TRUE(i.IniciaSistema(args));
        EXPECT_EQ(dialogos.Textos(), c.avisa ? QStringList{aviso} : QStringList{}) << c.servidor << c.modulos.join(",").toStdString();
    }
    // Each password changed in the settings leaves the list; all changed, nothing is said.
    Instalacao::DefineValor("Banco/SenhaComum", "nova-comum");
    // KORDA is listed for Banco/SenhaComum alone, so changing that one key removes the name, while
    // the administrator's entries stay.
    EXPECT_FALSE(AvisoSenhasPadrao(true, true).contains("KORDA"));
    EXPECT_TRUE(AvisoSenhasPadrao(true, true).contains("Banco/SenhaAdministrador1"));
    Instalacao::DefineValor("Banco/SenhaAdministrador1", "nova-adm");
    Instalacao::DefineValor("Banco/SenhaAdministrador2", "nova-adm");
    Instalacao::DefineValor("Banco/SenhaRelatorios", "nova-rel");
    EXPECT_EQ(AvisoSenhasPadrao(true, true), "");
    EXPECT_TRUE(SenhasPadraoEmUso().isEmpty());
    // The last case left module 47 in the global; clearing it keeps that right out of the tests
    // that follow.
    ModulosUsuarioAtual.clear();
}

TEST_F(Inicializacao, IniAbertoATodosEhAvisadoEFechadoAoDono) {
    const QString ini = QDir(pasta.path()).filePath("Orvalis.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Banco]\nSenhaAdministrador1=segredo\n");
    }
    // Adds read access for the group and for others, the two bits the start is expected to remove.
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(inicio.IniciaSistema(args));
    ASSERT_EQ(dialogos.Textos().size(), 1);
    EXPECT_TRUE(dialogos.Textos()[0].contains("Orvalis.ini")) << dialogos.Textos()[0].toStdString();
    // Only these two bits are compared, because the permissions also hold the owner's bits, which
    // may stay set.
    EXPECT_EQ(QFile::permissions(ini) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_EQ(inicio.Passos.mid(0, 2), (QStringList{"fundo", "login"}));
    dialogos.Mensagens.clear();
    EXPECT_TRUE(inicio.IniciaSistema(args));  // narrowed once: nothing more to say
    EXPECT_TRUE(dialogos.Textos().isEmpty());
}

// "ABORTAR" is the login's answer for a cancelled login. The start returns false at once and does
// not even close the main window.
TEST_F(Inicializacao, LoginCanceladoParaNaHora) {
    inicio.Login = "ABORTAR";
    EXPECT_FALSE(inicio.IniciaSistema({"OrvalisGestao"}));  // not even the argument is checked
    EXPECT_TRUE(inicio.FimSolicitado());
    EXPECT_EQ(inicio.Passos, (QStringList{"fundo", "login"}));
    EXPECT_TRUE(dialogos.Textos().isEmpty());
}

// Unlike a cancelled login, this path calls FechaJanelaPrincipal before it ends. Both return false
// and skip every later step.
TEST_F(Inicializacao, LoginFechadoDeOutroJeitoFechaAJanelaEEncerra) {
    inicio.Login = "";
    EXPECT_FALSE(inicio.IniciaSistema(args));
    EXPECT_TRUE(inicio.FimSolicitado());
    EXPECT_EQ(inicio.Passos, (QStringList{"fundo", "login", "fecha"}));
}

// The return value and FimSolicitado say different things: here the start returns true because it
// ran to its end, yet the program must still close. A caller has to check both.
TEST_F(Inicializacao, SemArgumentoDoLancadorAvisaTerminaAPartidaEEncerra) {
    for (const QStringList& a : {QStringList{"OrvalisGestao"}, QStringList{"OrvalisGestao", "--outro"}}) {
        TInicioRoteiro i;
        i.Pasta = pasta.path();
        dialogos.Mensagens.clear();
        EXPECT_TRUE(i.IniciaSistema(a));
        EXPECT_TRUE(i.FimSolicitado());
        EXPECT_EQ(dialogos.Textos(), QStringList{"Execute o sistema a partir do arquivo Orvalis!"});
        EXPECT_TRUE(i.Passos.contains("permissoes"));  // the rest still ran
    }
}

// The database error is caught inside the start: its text is shown unchanged, the schema step is
// skipped, and the later steps still run before the program ends.
TEST_F(Inicializacao, ErroDeBancoNaConfiguracaoMostraEEncerraNoFim) {
    inicio.ErroConfig = true;
    EXPECT_TRUE(inicio.IniciaSistema(args));
    EXPECT_TRUE(inicio.FimSolicitado());
    EXPECT_EQ(dialogos.Textos(), QStringList{"Erro ao abrir CONFIG!\r\nconnection lost"});
    EXPECT_FALSE(inicio.Passos.contains("esquema"));
    EXPECT_TRUE(inicio.Passos.contains("permissoes"));
}

TEST_F(Inicializacao, PastaNaAreaDeTrabalhoEhRecusadaDepoisDoLogin) {
    // This folder need not exist, as the refusal goes by the text of the path. The check below
    // shows that a lower-case path with backslashes, and the desktop folder itself, are refused
    // too.
    inicio.Pasta = "/home/ana/Desktop/orvalis";
    EXPECT_TRUE(inicio.IniciaSistema(args));
    EXPECT_TRUE(inicio.FimSolicitado());
    EXPECT_EQ(dialogos.Textos(), QStringList{"Não é possível executar o Orvalis nessa pasta!"});
    EXPECT_TRUE(PastaProibida("c:\\users\\ana\\desktop"));
    EXPECT_FALSE(PastaProibida("/opt/orvalis"));
}

TEST_F(Inicializacao, NovoLancadorEntraNoLugarDoAntigo) {
    // ASSERT_TRUE returns from the function it is in, so the lambda must return void. The file
    // closes when the lambda ends, so its content is on disk before the start looks for it.
    auto escreve = [&](const QString& nome, const QByteArray& conteudo) {
        QFile f(QDir(pasta.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    escreve("Orvalis", "velho");
    escreve("OrvalisAtu", "novo");
    escreve("AtualizadorCliente", "x");
    inicio.IniciaSistema(args);
    QFile f(QDir(pasta.path()).filePath("Orvalis"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("novo"));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("OrvalisAtu")));
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath("AtualizadorCliente")));
}

// The word is found anywhere in the error text, in upper or lower case. The maintenance message
// comes first and the original error still follows; other errors, such as the lock conflict, show
// only their own text and do not end the program.
TEST_F(Inicializacao, ShutdownNoErroAvisaEEncerra) {
    const struct {
        const char* texto;
        bool encerra;
    } casos[] = {
        {"connection shutdown", true},
        {"Database is being SHUTDOWN", true},
        {"ShutDown in progress", true},
        {"lock conflict on no wait transaction", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        TInicioRoteiro i;
        dialogos.Mensagens.clear();
        i.TrataErro(c.texto);
        EXPECT_EQ(i.FimSolicitado(), c.encerra);
        QStringList esperado;
        if (c.encerra) esperado << "Sistema parado para manutenção!";
        esperado << c.texto;
        EXPECT_EQ(dialogos.Textos(), esperado);
    }
}

// The real steps against a database: settings loaded, no schema update for a current database,
// the clock left alone for an embedded or local database.
class InicializacaoDb : public orvteste::BancoTesteDb {};

namespace {
// Leaves the other steps to the base class so that they run for real. The clock is noted instead
// of set, so a test run does not change the computer's time.
class TInicioReal : public TInicioSistema {
public:
    QList<QDateTime> Relogio;
    QString Pasta;

protected:
    QString ExecutaLogin() override { return "ADMIN"; }
    QString PastaDoPrograma() override { return Pasta; }
    void AcertaRelogio(const QDateTime& d) override { Relogio << d; }
};
}  // namespace

TEST_F(InicializacaoDb, CarregaConfiguracaoEAcertaRelogioSoComServidorRemoto) {
    TInicioReal i;
    i.Pasta = banco->Pasta();
    EXPECT_TRUE(i.IniciaSistema({"x", ArgumentoLancamento()}));
    EXPECT_FALSE(i.FimSolicitado()) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(cdsConfig().Carregado());
    // Takes the part before the first slash, so "srv/3050" gives "srv". An empty host means an
    // embedded database.
    const QString host = banco->Parametros().Servidor.section('/', 0, 0);
    if (host.isEmpty() || host.toUpper() == "LOCALHOST")
        EXPECT_TRUE(i.Relogio.isEmpty());
    else
        EXPECT_EQ(i.Relogio.size(), 1);  // 127.0.0.1 is not "LOCALHOST": the rule is the name
}

TEST_F(InicializacaoDb, ErroDoTratadorDerrubaAConexaoQueVoltaNaProximaConsulta) {
    TInicioReal i;
    i.TrataErro("Erro qualquer!");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Erro qualquer!"});
    // The handler has dropped the connection, so this query succeeds only if ValorSQL opens it
    // again by itself.
    EXPECT_EQ(ValorSQL("Select 1 From RDB$DATABASE").toInt(), 1);
}

// After a schema update the workstation works as the ordinary database user, not as the user the
// database list's entry named (the administrator, on a careless installation).
TEST_F(InicializacaoDb, DepoisDaAtualizacaoAConexaoEhDoUsuarioComum) {
    // One version below the embedded script's is enough to make the start run the update; the last
    // check sees the stored version back at the script's own number.
    ExecutaSQL("Update Config set Versao = ?", {TextoVersao(TScriptAtualizacao::Embutido().VersaoPrograma() - 1)});
    TInicioReal i;
    i.Pasta = banco->Pasta();
    EXPECT_TRUE(i.IniciaSistema({"x", ArgumentoLancamento()}));
    EXPECT_EQ(zcnOrvalis().userName(), Instalacao::UsuarioComum());
    EXPECT_EQ(VersaoArmazenada(zcnOrvalis()), TScriptAtualizacao::Embutido().VersaoPrograma());
}

// A NULL version is a conversion error that leaves the start-up before the rights are applied.
TEST_F(InicializacaoDb, VersaoNulaSaiDaPartidaComErroDeConversao) {
    ExecutaSQL("Update Config set Versao = Null");
    TInicioReal i;
    i.Pasta = banco->Pasta();
    // Unlike a database error while loading the settings, this exception is not handled by the
    // start and reaches the caller. The stored version must still be NULL afterwards, so the
    // failed start wrote none.
    EXPECT_THROW(i.IniciaSistema({"x", ArgumentoLancamento()}), EConversao);
    EXPECT_TRUE(ValorSQL("Select Versao From Config").isNull());
}
