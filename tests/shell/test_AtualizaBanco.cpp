#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/AtualizaBanco.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

using namespace orv;

namespace {
QString Linha(int versao, const QString& texto) { return QStringLiteral("%1 %2").arg(versao, 5, 10, QLatin1Char('0')).arg(texto); }
}  // namespace

TEST(ScriptAtualizacao, ComandosEmVariasLinhasChegamComCR) {
    const TScriptAtualizacao s(QStringList{Linha(6101, "CREATE TABLE A ("), Linha(6101, "  X INTEGER"),
                                           Linha(6101, ")*"), "", Linha(6102, "DROP TABLE A*"), "",
                                           "000000000000000000000000000000"}
                                   .join("\n"));
    const auto cmds = s.ComandosApos(0);
    ASSERT_EQ(cmds.size(), 2);
    // the text starts at the sixth character, so the blank after the number stays inside the
    // statement; only the statement's ends are trimmed
    EXPECT_EQ(cmds[0].Texto(), "CREATE TABLE A (\r   X INTEGER\r )");
    EXPECT_EQ(cmds[0].Coletado, " CREATE TABLE A (\r   X INTEGER\r )*\r");
    EXPECT_EQ(cmds[1].Versao, 6102);
    EXPECT_EQ(s.VersaoPrograma(), 6102);
    EXPECT_EQ(s.ComandosApos(6101).size(), 1);
    EXPECT_TRUE(s.ComandosApos(6102).isEmpty());
}

TEST(ScriptAtualizacao, TextoColadoAVersaoEJanelaDe400Caracteres) {
    const QString longo = QString(398, QLatin1Char('x'));
    // "06001SELECT…": text right after the number; characters past the 405th are not taken
    const TScriptAtualizacao s(QStringList{"06001" + QString("A") + longo + "*IGNORADO", "",
                                           "06002SELECT 1 FROM RDB$DATABASE*", "", "00000"}
                                   .join("\r\n"));
    const auto cmds = s.ComandosApos(0);
    ASSERT_EQ(cmds.size(), 2);
    EXPECT_EQ(cmds[0].Texto(), "A" + longo);
    EXPECT_FALSE(cmds[0].Texto().contains("IGNORADO"));
    EXPECT_EQ(cmds[1].Texto(), "SELECT 1 FROM RDB$DATABASE");
}

TEST(ScriptAtualizacao, LinhasForaDoFormatoSaoApontadas) {
    struct Caso {
        QStringList linhas;
        const char* trecho;
    };
    const Caso casos[] = {
        {{"06001 SELECT 1*", "", "6002 X*", "", "00000"}, "linha 3"},
        {{"06001 SELECT 1*", "06002 SELECT 2*", "", "00000"}, "linha 2"},
        {{"06001 SELECT 1", "", "00000"}, "terminador"},
        {{"06001 SELECT 1*", ""}, "zeros"},
        {{"06005 SELECT 1*", "", "06004 SELECT 2*", "", "00000"}, "versão menor"},
    };
    for (const Caso& c : casos) {
        try {
            TScriptAtualizacao(c.linhas.join("\n")).ComandosApos(0);
            ADD_FAILURE() << "aceitou: " << c.linhas.join("|").toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.trecho))) << e.Mensagem().toStdString();
        }
    }
}

TEST(ScriptAtualizacao, OScriptEmbutidoEstaNoFormato) {
    const TScriptAtualizacao& s = TScriptAtualizacao::Embutido();
    EXPECT_NO_THROW(s.ComandosApos(0));
    EXPECT_GT(s.VersaoPrograma(), 6000);
    EXPECT_EQ(TextoVersao(6168), "C6168");
}

TEST(ScriptAtualizacao, LogNoFormatoDoArquivo) {
    const QByteArray log = TextoLogAtualizacao({{"ALTER TABLE A\rADD B INTEGER", "column B exists"}, {QString(), "sem versao"}});
    EXPECT_EQ(log, QByteArray("ALTER TABLE A\r\nADD B INTEGER\r\n\rcolumn B exists\r\nsem versao\r\n"));
}

class AtualizaBancoDb : public orvteste::BancoTesteDb {
protected:
    int Versao() { return VersaoArmazenada(zcnOrvalis()); }
    QString ArquivoLog() { return QDir(PastaPrograma()).filePath("Atualizacao.log"); }
};

TEST_F(AtualizaBancoDb, UmComandoQueFalhaVaiParaOLogEAVersaoAvanca) {
    const int atual = Versao();
    ASSERT_GT(atual, 0);
    const int nova = atual + 1;
    const TScriptAtualizacao s(QStringList{Linha(nova, "CREATE TABLE NOVATAB ("), Linha(nova, "  X INTEGER"),
                                           Linha(nova, ")*"), "", Linha(nova, "ALTER TABLE CIDADES ADD CODMUN INTEGER*"),
                                           "", Linha(nova, "INSERT INTO NOVATAB (X) VALUES (5)*"), "",
                                           "000000000000000000000000000000"}
                                   .join("\n"));
    const auto r = AtualizaBanco(s, banco->Parametros());
    EXPECT_TRUE(r.Executou);
    EXPECT_EQ(r.Comandos, 3);
    ASSERT_EQ(r.Falhas.size(), 1);
    EXPECT_EQ(Versao(), nova);
    EXPECT_EQ(ValorSQL("Select X From NovaTab").toInt(), 5);  // the run went on after the failure
    QFile f(ArquivoLog());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_TRUE(log.startsWith("ALTER TABLE CIDADES ADD CODMUN INTEGER\r\n\r")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("\r\n"));
    // the user is told, naming the log
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains("Atualizacao.log"));
}

TEST_F(AtualizaBancoDb, SemFalhaNaoEscreveLogEDeixaOAntigo) {
    {
        QFile f(ArquivoLog());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    const int nova = Versao() + 2;
    const TScriptAtualizacao s(QStringList{Linha(nova, "CREATE TABLE OUTRA (X INTEGER)*"), "", "00000"}.join("\n"));
    const auto r = AtualizaBanco(s, banco->Parametros());
    EXPECT_TRUE(r.Falhas.isEmpty());
    EXPECT_EQ(Versao(), nova);
    QFile f(ArquivoLog());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("antigo"));
    EXPECT_TRUE(dialogos.Mensagens.empty());
}

TEST_F(AtualizaBancoDb, VersaoEmDiaNaoExecutaNada) {
    const auto r = AtualizaBanco(TScriptAtualizacao::Embutido(), banco->Parametros());
    EXPECT_FALSE(r.Executou);
    EXPECT_EQ(r.VersaoAnterior, TScriptAtualizacao::Embutido().VersaoPrograma());
}

TEST_F(AtualizaBancoDb, ScriptQuebradoNaoExecutaNada) {
    const int atual = Versao();
    const TScriptAtualizacao s(QStringList{Linha(atual + 1, "CREATE TABLE T1 (X INTEGER)*"), "", "xx"}.join("\n"));
    EXPECT_THROW(AtualizaBanco(s, banco->Parametros()), EOrvalis);
    EXPECT_EQ(Versao(), atual);
    EXPECT_EQ(ValorSQL("Select Count(1) From RDB$RELATIONS Where RDB$RELATION_NAME = 'T1'").toInt(), 0);
}

// Only a server checks passwords: both administrator passwords wrong leaves everything as it was.
TEST_F(AtualizaBancoDb, SenhasDoAdministradorErradasNoServidor) {
    if (!orvteste::ModoServidor()) GTEST_SKIP() << "o motor embarcado não confere senhas";
    Instalacao::DefineValor("Banco/SenhaAdministrador1", "errada1");
    Instalacao::DefineValor("Banco/SenhaAdministrador2", "errada2");
    const int atual = Versao();
    const TScriptAtualizacao s(QStringList{Linha(atual + 1, "CREATE TABLE T2 (X INTEGER)*"), "", "00000"}.join("\n"));
    const auto r = AtualizaBanco(s, banco->Parametros());
    EXPECT_FALSE(r.Executou);
    EXPECT_EQ(Versao(), atual);
    EXPECT_FALSE(QFile::exists(ArquivoLog()));
    EXPECT_TRUE(zcnOrvalis().isOpen());
}

TEST_F(AtualizaBancoDb, BancoNovoTemConfigNaVersaoEUsuarioInicial) {
    EXPECT_EQ(Versao(), TScriptAtualizacao::Embutido().VersaoPrograma());
    EXPECT_EQ(ValorSQL("Select Count(1) From Config").toInt(), 1);
    const QString usuario = Instalacao::UsuarioInicial();
    EXPECT_EQ(ValorSQL("Select Count(1) From Usuarios Where Usuario = ?", {usuario}).toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(1) From Acesso Where Usuario = ?", {usuario}).toInt(),
              ValorSQL("Select Count(1) From Modulos Where Tipo = 'N'").toInt());
}

// A version that cannot be read stops the update before anything connects or runs: running the
// whole script again as the administrator would re-apply every data repair of its history.
TEST_F(AtualizaBancoDb, VersaoIlegivelEhErroDeConversaoENadaExecuta) {
    const int atual = Versao();
    for (const QVariant& valor : {QVariant(QMetaType(QMetaType::QString)), QVariant("CX168"), QVariant("")}) {
        ExecutaSQL("Update Config set Versao = ?", {valor});
        const TScriptAtualizacao s(
            QStringList{Linha(atual + 1, "CREATE TABLE T3 (X INTEGER)*"), "", "00000"}.join("\n"));
        try {
            AtualizaBanco(s, banco->Parametros());
            ADD_FAILURE() << "executou com a versão " << valor.toString().toStdString();
        } catch (const EConversao& e) {
            EXPECT_TRUE(e.Mensagem().contains("não é um número inteiro válido")) << e.Mensagem().toStdString();
        }
        EXPECT_TRUE(zcnOrvalis().isOpen());
        EXPECT_EQ(zcnOrvalis().userName(), banco->Parametros().UsuarioBD);
        EXPECT_EQ(ValorSQL("Select Count(1) From RDB$RELATIONS Where RDB$RELATION_NAME = 'T3'").toInt(), 0);
        EXPECT_FALSE(QFile::exists(ArquivoLog()));
    }
}

// When the log cannot be written the user is told so, with the first error, and is not sent to a
// file that does not exist.
TEST_F(AtualizaBancoDb, LogQueNaoPodeSerGravadoEhDito) {
    // A program folder that is a plain file: no log can go under it, whoever runs the test.
    const QString pastaSemEscrita = QDir(banco->Pasta()).filePath("nao-eh-pasta");
    {
        QFile f(pastaSemEscrita);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DefinePastaPrograma(pastaSemEscrita);
    const int nova = Versao() + 1;
    const TScriptAtualizacao s(QStringList{Linha(nova, "ALTER TABLE CIDADES ADD CODMUN INTEGER*"), "", "00000"}.join("\n"));
    const auto r = AtualizaBanco(s, banco->Parametros());
    DefinePastaPrograma(banco->Pasta());
    ASSERT_EQ(r.Falhas.size(), 1);
    EXPECT_TRUE(r.ArquivoLog.isEmpty());
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains("Não foi possível gravar o arquivo \"Atualizacao.log\""))
        << dialogos.Mensagens[0].Texto.toStdString();
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains("CODMUN")) << dialogos.Mensagens[0].Texto.toStdString();
}

// An existing database whose cheques already name a customer that is gone: the update cannot add the
// key, says so in its log and to the user, and the cheque stays for someone to mend by hand.
TEST_F(AtualizaBancoDb, ChaveNovaQueLinhasAntigasQuebramFicaNoLogESemPerderLinhas) {
    ExecutaSQL("ALTER TABLE CHEQUES DROP CONSTRAINT FK_CHEQUES_CLIENTES");
    ExecutaSQL("ALTER TABLE TERRECITENS DROP CONSTRAINT FK_TERRECITENS_CLIENTES");
    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (1, 'ADMIN')");
    ExecutaSQL("Insert into Cheques (Item, CodCli, Valor, CodTR) values (1, 424242, 1500, 1)");
    ExecutaSQL("Update Config set Versao = :v", {TextoVersao(8099)});
    const auto r = AtualizaBanco(TScriptAtualizacao::Embutido(), banco->Parametros());
    ASSERT_TRUE(r.Executou);
    bool achou = false;
    for (const auto& f : r.Falhas)
        if (f.Comando.contains("FK_CHEQUES_CLIENTES")) {
            achou = true;
            EXPECT_TRUE(f.Mensagem.contains("FK_CHEQUES_CLIENTES")) << f.Mensagem.toStdString();
        }
    EXPECT_TRUE(achou) << r.Falhas.size() << " falhas; " << r.Comandos << " comandos; versão " << r.VersaoAnterior;
    EXPECT_EQ(ValorSQL("Select CodCli From Cheques Where Item = 1").toInt(), 424242);
    QFile f(ArquivoLog());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("FK_CHEQUES_CLIENTES"));
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_TRUE(dialogos.Mensagens.back().Texto.contains("Atualizacao.log"));
    // A key that no old row breaks went in with the same update.
    EXPECT_TRUE(ValorSQL("Select 1 From Rdb$Relation_Constraints Where Rdb$Constraint_Name = 'FK_TERRECITENS_CLIENTES'")
                    .isValid());
}

// Who may do what, as the schema update leaves it: the report user and the stores' user read only
// what they need and write nothing; the support staff's SQL session (the ordinary user) may write,
// and what it runs is on record. On the server run each logs in with his own password.
TEST_F(AtualizaBancoDb, DireitosDoRelatorioDasLojasEDoSuporte) {
    ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
    struct TUsuario {
        const char* nome;
        QString login, senha;
    } usuarios[] = {{"relatorios", "ORVRELAT", "orvrelat"}, {"lojas", "ORVLOJAS", "orvlojas"}};
    // What each statement gives: true runs, false is refused by the rights.
    struct TCaso {
        const char* sql;
        bool relatorios, lojas;
    } casos[] = {
        {"select CodProFabr, Estoque, PreVenda from Produtos", true, true},
        {"select DesUn from Unidades", true, false},
        {"select Usuario from Usuarios", false, false},
        {"select Senha from ServidoresRemotos", false, false},
        {"select SenhaSMTP from Config", false, false},
        {"select Usuario from REL_USUARIOS", true, false},
        {"update Unidades set DesUn = 'X'", false, false},
        {"delete from Unidades", false, false},
        {"insert into Unidades (CodUn, DesUn) values ('KG', 'QUILO')", false, false},
        {"select gen_id(GEN_AUDITORIA, 1) from rdb$database", false, false},
        {"create table INTRUSA (X integer)", false, false},
    };
    for (const TUsuario& u : usuarios) {
        TParametrosConexao p = banco->Parametros();
        p.UsuarioBD = u.login;
        p.SenhaBD = u.senha;
        const QString nome = QString("direitos_%1").arg(u.nome);
        {
            QSqlDatabase db = AbreConexao(p, nome);
            for (const TCaso& c : casos) {
                const bool espera = QString(u.nome) == "relatorios" ? c.relatorios : c.lojas;
                db.transaction();
                QSqlQuery q(db);
                const bool rodou = q.exec(c.sql);
                EXPECT_EQ(rodou, espera) << u.nome << ": " << c.sql << " -> " << q.lastError().text().toStdString();
                const QString erro = q.lastError().databaseText();
                if (!rodou) {
                    EXPECT_TRUE(erro.contains("no permission", Qt::CaseInsensitive) || erro.contains("no privilege", Qt::CaseInsensitive))
                        << c.sql << " -> " << erro.toStdString();
                }
                q.finish();
                db.rollback();
            }
        }
        FechaConexao(nome);
        QSqlDatabase::removeDatabase(nome);
    }
    EXPECT_EQ(ValorSQL("select DesUn from Unidades").toString(), "PECA");
}
