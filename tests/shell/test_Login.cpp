/*
 * Runs ConfirmaLogin against a test database and checks its three outcomes: entry, refusal with a
 * message and a field to focus, and a request to choose a password. The fixture creates one user
 * for each starting state and clears the session globals, which a successful login fills in.
 * Messages are recorded by dialogos, so the tests can read them without a window. The last test
 * covers the password hash alone, without a database.
 */
#include "foundation/BiblioBanco.h"
#include "shell/Login.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

using namespace orv;

class LoginDb : public orvteste::BancoTesteDb {
protected:
    TAliasBD alias;
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here
        // before the database is used.
        if (IsSkipped()) return;
        const TParametrosConexao p = banco->Parametros();
        // Points the login at the test database itself, where the users below are inserted.
        alias = {"TESTE", p.Servidor, p.PathBD, p.UsuarioBD, p.SenhaBD};
        // Three starting states: ANA is active with a password, NOVO has none yet, and VELHO has a
        // password but is inactive.
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha, FazBackup, Inativo) Values ('ANA', 'ANA', ?, 'S', 'N')",
                   {HashSenha("ABC1")});
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha, FazBackup, Inativo) Values ('NOVO', 'NOVO', NULL, 'N', 'N')");
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, Senha, FazBackup, Inativo) Values ('VELHO', 'VELHO', ?, 'N', 'S')",
                   {HashSenha("ABC1")});
        // Cleared so that values left by an earlier login cannot satisfy the session checks.
        CodUsuarioAtual = 0;
        FazBackupUsuario = false;
    }
    // The last argument names the user whose current password has already been checked; left
    // empty, no such check took place.
    TResultadoLogin Entra(const QString& u, const QString& s, bool conf = false, const QString& c = QString(),
                          const QString& verificado = QString()) {
        return ConfirmaLogin(alias, u, s, conf, c, verificado);
    }
    QString SenhaGravada(const QString& u) { return ValorSQL("Select Senha From Usuarios Where Usuario = ?", {u}).toString(); }
};

TEST_F(LoginDb, SenhaCertaEntraEGuardaOsDadosDaSessao) {
    const TResultadoLogin r = Entra("ANA", "abc1");  // typed in capitals whatever the keyboard did
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(dialogos.Textos().isEmpty());
    EXPECT_EQ(CodUsuarioAtual, ValorSQL("Select CodUsuario From Usuarios Where Usuario = 'ANA'").toInt());
    EXPECT_TRUE(FazBackupUsuario);
    EXPECT_EQ(AliasAtual, "TESTE");
    EXPECT_TRUE(SenhaGravada("ANA").startsWith("$argon2id$"));  // never the password itself
}

TEST_F(LoginDb, RecusasDeixamAJanelaAbertaComAMensagemCerta) {
    // Each row fails for one reason only. VELHO comes with the right password, so the refusal can
    // only be due to the inactive flag.
    const struct {
        const char* caso;
        const char* usuario;
        const char* senha;
        const char* mensagem;
        TCampoLogin foco;
    } casos[] = {
        {"sem usuário", "  ", "ABC1", "Informe o usuário!", TCampoLogin::Usuario},
        {"sem senha", "ANA", "  ", "Informe a senha!", TCampoLogin::Senha},
        {"desconhecido", "ZE", "ABC1", "Usuário não cadastrado!", TCampoLogin::Usuario},
        {"inativo", "VELHO", "ABC1", "Usuário inativo!", TCampoLogin::Usuario},
        {"senha errada", "ANA", "ABC2", "Senha inválida!", TCampoLogin::Senha},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The recorder keeps adding messages, so it is emptied to compare just the one from this
        // case.
        dialogos.Mensagens.clear();
        const TResultadoLogin r = Entra(c.usuario, c.senha);
        EXPECT_FALSE(r.Ok);
        EXPECT_EQ(dialogos.Textos(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(r.Foco, c.foco);
    }
}

TEST_F(LoginDb, SenhaErradaMuitasVezesContinuaRecusadaSemTravarOPrograma) {
    // Five wrong passwords, X0 to X4, give five messages and leave no lock behind: the right one
    // still enters.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Entra("ANA", QString("X%1").arg(i)).Ok);
    EXPECT_EQ(dialogos.Textos().size(), 5);
    EXPECT_TRUE(Entra("ANA", "ABC1").Ok);
}

TEST_F(LoginDb, PrimeiroAcessoPedeConfirmacaoEGravaASenha) {
    // Without a confirmation the first call stores nothing and only asks for the password to be
    // repeated; the second call brings it and saves.
    TResultadoLogin r = Entra("NOVO", "XY12");
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.PrimeiroAcesso);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Primeiro acesso! Repita a senha para confirmação."});
    r = Entra("NOVO", "XY12", true, "XY12");
    EXPECT_TRUE(r.Ok);
    EXPECT_TRUE(ConfereSenha(SenhaGravada("NOVO"), "XY12"));
    dialogos.Mensagens.clear();
    EXPECT_TRUE(Entra("NOVO", "XY12").Ok);
}

// Enter in the confirmation field confirms without leaving it: a different confirmation must not
// become the password.
TEST_F(LoginDb, ConfirmacaoDiferenteNaoGravaNada) {
    const TResultadoLogin r = Entra("NOVO", "XY12", true, "XY13");
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Confirmação da senha não confere!"});
    // Still empty, so the next login is a first access again.
    EXPECT_TRUE(SenhaGravada("NOVO").isEmpty());
}

TEST_F(LoginDb, SenhaComBrancoNoFimEntraDoMesmoJeitoQueFoiGravada) {
    ASSERT_TRUE(Entra("NOVO", "AB12 ", true, "AB12 ").Ok);
    EXPECT_TRUE(Entra("NOVO", "AB12 ").Ok);  // the stored password was trimmed; the typed one is too
    EXPECT_TRUE(Entra("NOVO", "AB12").Ok);
}

TEST_F(LoginDb, TrocaDeSenhaSoParaQuemConferiuASenhaAtual) {
    // "Alterar senha" checked ANA's current password; the new one replaces it.
    EXPECT_TRUE(Entra("ANA", "NOVA1", true, "NOVA1", "ANA").Ok);
    EXPECT_TRUE(ConfereSenha(SenhaGravada("ANA"), "NOVA1"));
    EXPECT_FALSE(ConfereSenha(SenhaGravada("ANA"), "ABC1"));
    // Someone who changed the name after the check cannot set another user's password.
    const QString antes = SenhaGravada("VELHO");
    // Made active so that the refusal below cannot come from the inactive flag.
    ExecutaSQL("Update Usuarios Set Inativo = 'N' Where Usuario = 'VELHO'");
    dialogos.Mensagens.clear();
    // The check was made for ANA but the name is now VELHO, so the change is refused.
    EXPECT_FALSE(Entra("VELHO", "HACK1", true, "HACK1", "ANA").Ok);
    EXPECT_EQ(SenhaGravada("VELHO"), antes);
}

TEST_F(LoginDb, BancoInexistenteDaErroDeConexaoClaro) {
    alias.PathBD = alias.PathBD + ".naoexiste";
    try {
        Entra("ANA", "ABC1");
        // Reached only if the login returns; a failed connection must come out as an exception,
        // not as a refused login.
        FAIL();
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível")) << e.Mensagem().toStdString();
    }
}

TEST(Senhas, HashSalgadoConfereSoASenhaCerta) {
    const QString a = HashSenha("ABC");
    const QString b = HashSenha("ABC");
    EXPECT_NE(a, b);  // salted
    // Blanks at the ends and letter case are ignored, as in the login.
    EXPECT_TRUE(ConfereSenha(a, " abc "));
    EXPECT_FALSE(ConfereSenha(a, "ABD"));
    EXPECT_FALSE(ConfereSenha("ABC", "ABC"));  // a stored text that is not a hash never matches
    EXPECT_FALSE(ConfereSenha("", ""));
}
