/*
 * Checks how a refusal from the Firebird server turns into a Portuguese message for the user while
 * the server's own text goes to the error log. The first two tests feed raw server texts to the
 * classifier and need no database. The others run on a test database: they compare its constraint
 * names with the message table in both directions, provoke real refusals, hold a row from a second
 * connection and try to delete referenced records. The log file and the lock wait are shared
 * state, so the tests clear or restore them around the statements they measure.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "foundation/MensagensBanco.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "partners/Clientes.h"
#include "partners/Fornecedores.h"
#include "partners/Vendedores.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

using namespace orv;

namespace {

// Collects the first column of a query. The trim matters for the system tables, whose name columns
// are blank-padded CHAR: a padded name would not match its entry in the message table.
QStringList Coluna(const QString& sql) {
    QStringList l;
    QSqlQuery q = ExecutaSQL(sql);
    while (q.next()) l << q.value(0).toString().trimmed();
    return l;
}

// Reads the whole error log as UTF-8. A log that cannot be opened gives an empty string, so a
// missing file shows up as a failed search for the expected text and not as an error here.
QString Log() {
    QFile f(ArquivoLogErros());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Words of the engine that must never reach the user.
const QRegularExpression kIngles(QStringLiteral(
    "violation|constraint|exception|trigger|truncation|overflow|deadlock|conflict|validation|"
    "table|column|unknown|Problematic|key value|concurrent|arithmetic|SQL"),
                                 QRegularExpression::CaseInsensitiveOption);

}  // namespace

// Reading the server's text into its kind needs no database: the texts as fbclient words them (lines)
// and as Qt's driver joins them (" - ").
TEST(MensagensBanco, TextoDoServidorLidoPorTipo) {
    // One row for each wording: the server's text, the SQL code that comes with it, the expected
    // kind, the constraint name to be extracted and, for exceptions raised by the database itself,
    // the sentence to be kept. The codes alone do not decide: -530 stands for both a missing
    // parent and a record still referenced, and only the rest of the text tells them apart.
    const struct {
        QString texto;
        int codigo;
        TTipoRecusa tipo;
        QString restricao, extra;
    } casos[] = {
        {"violation of FOREIGN KEY constraint \"FK_CLIENTES_VENDEDORES\" on table \"CLIENTES\"\nForeign key reference "
         "target does not exist\nProblematic key value is (\"CODVEN\" = 99)",
         -530, TTipoRecusa::FaltaReferencia, "FK_CLIENTES_VENDEDORES", ""},
        {"violation of FOREIGN KEY constraint \"FK_CHEQUES_CLIENTES\" on table \"CHEQUES\" - Foreign key references are "
         "present for the record - Problematic key value is (\"CODCLI\" = 1)",
         -530, TTipoRecusa::Referenciada, "FK_CHEQUES_CLIENTES", ""},
        {"violation of PRIMARY or UNIQUE KEY constraint \"PK_UF\" on table \"UF\"\nProblematic key value is (\"CODUF\" = 'PR')",
         -803, TTipoRecusa::Duplicada, "PK_UF", ""},
        {"attempt to store duplicate value (visible to active transactions) in unique index \"UK_VEICULOS_PLACA\"",
         -803, TTipoRecusa::Duplicada, "UK_VEICULOS_PLACA", ""},
        {"Operation violates CHECK constraint CK_CTPAGAR_MESREFGNRE on view or table CTPAGAR\nAt trigger 'CHECK_71'", -297,
         TTipoRecusa::Verificacao, "CK_CTPAGAR_MESREFGNRE", ""},
        {"validation error for column \"CLIENTES\".\"NOMECLI\", value \"*** null ***\"", -625, TTipoRecusa::Nulo, "", ""},
        {"arithmetic exception, numeric overflow, or string truncation\nstring right truncation\nexpected length 200, actual 250",
         -802, TTipoRecusa::Truncamento, "", ""},
        {"exception 1\nE_ESTOQUE\nEstoque insuficiente - tente outro produto!\nAt trigger 'PRODUTOSMOV' line: 14, col: 8", -836,
         TTipoRecusa::Excecao, "", "Estoque insuficiente - tente outro produto!"},
        {"exception 3 - E_PEDIDO - Pedido já faturado! - At trigger 'PEDIDOS_BU' line: 5, col: 3", -836, TTipoRecusa::Excecao,
         "", "Pedido já faturado!"},
        {"deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 77", -913, TTipoRecusa::Conflito, "", ""},
        {"lock time-out on wait transaction", -901, TTipoRecusa::Conflito, "", ""},
        {"no permission for INSERT access to TABLE CLIENTES", -551, TTipoRecusa::Permissao, "", ""},
        {"Error writing data to the connection.", -902, TTipoRecusa::ConexaoPerdida, "", ""},
        {"Dynamic SQL Error\nSQL error code = -204\nTable unknown\nNAOEXISTE", -204, TTipoRecusa::Sintaxe, "", ""},
        {"something new", -999, TTipoRecusa::Desconhecida, "", ""},
    };
    // Each text goes through both functions: AnalisaRecusa for the pieces and MensagemRecusa for
    // what the user would read.
    for (const auto& c : casos) {
        const TRecusa r = AnalisaRecusa(c.texto, c.codigo);
        EXPECT_EQ(int(r.Tipo), int(c.tipo)) << c.texto.toStdString();
        EXPECT_EQ(r.Restricao, c.restricao) << c.texto.toStdString();
        // An empty extra means the row makes no claim about Texto, so the comparison is skipped
        // and nothing is required to be blank.
        if (!c.extra.isEmpty()) { EXPECT_EQ(r.Texto, c.extra) << c.texto.toStdString(); }
        const QString m = MensagemRecusa(c.texto, c.codigo);
        // Even the unclassified text must give a message that is not blank and has none of the
        // engine's words, so a row added here tests the wording as well as the kind.
        EXPECT_FALSE(m.contains(kIngles)) << m.toStdString();
        EXPECT_FALSE(m.trimmed().isEmpty());
    }
}

// An unclassified refusal is where the caller's opening phrase counts. The generic phrase about
// executing a command gives way to "Erro de operação!", while a more specific one stays at the
// start of the message.
TEST(MensagensBanco, DesconhecidaDizErroDeOperacaoEOndeEstaOLog) {
    const QString m = MensagemRecusa("something new", -999, QStringLiteral("Erro ao executar comando no banco de dados!"));
    EXPECT_TRUE(m.startsWith("Erro de operação!")) << m.toStdString();
    // The path is compared with native separators because that is how the message shows it; with
    // Qt's forward slashes the search would miss on Windows.
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(ArquivoLogErros()))) << m.toStdString();
    // A caller's own words that say more stay, with where the details are.
    const QString p = MensagemRecusa("something new", -999, QStringLiteral("Não foi possível abrir o banco de dados \"x\"!"));
    EXPECT_TRUE(p.startsWith("Não foi possível abrir o banco de dados \"x\"!")) << p.toStdString();
    EXPECT_TRUE(p.contains("Erros.log"));
}

// Fixture for the tests that need a database; it adds a helper that turns an expected refusal into
// a value, so the checks can run after the statement is over.
class MensagensBancoDb : public orvteste::BancoTesteDb {
protected:
    // Runs a statement that the database refuses and returns the refusal.
    EBancoDados Recusa(const std::function<void()>& f) {
        try {
            // Only EBancoDados is caught. An exception of an unrelated type goes through and fails
            // the test by itself, so it is not mistaken for a refusal.
            f();
        } catch (const EBancoDados& e) {
            return e;
        }
        // ADD_FAILURE records the failure without leaving the function, so an empty refusal is
        // returned to let the caller go on to its remaining checks.
        ADD_FAILURE() << "o banco aceitou";
        return EBancoDados(QString(), QString(), 0);
    }
};

// Every named constraint and unique index of a new database has its words in the table: a key added
// without them fails here, before a user ever meets the engine's text. A name in the table that the
// database does not have is a slip of the pen.
TEST_F(MensagensBancoDb, TodaRestricaoDeUmBancoNovoTemSuaMensagem) {
    // The first half lists the declared keys and checks, leaving out the engine's own tables. The
    // second adds unique indexes created on their own; the Not Exists drops those that merely back
    // a constraint, which would otherwise be listed again under the index name.
    const QStringList nomes = Coluna(
        "Select RDB$CONSTRAINT_NAME From RDB$RELATION_CONSTRAINTS "
        "Where RDB$CONSTRAINT_TYPE In ('PRIMARY KEY', 'FOREIGN KEY', 'UNIQUE', 'CHECK') "
        "And RDB$RELATION_NAME Not Starting With 'RDB$' And RDB$RELATION_NAME Not Starting With 'MON$' "
        "And RDB$RELATION_NAME Not Starting With 'SEC$' "
        "Union "
        "Select I.RDB$INDEX_NAME From RDB$INDICES I Where I.RDB$UNIQUE_FLAG = 1 And Coalesce(I.RDB$SYSTEM_FLAG, 0) = 0 "
        "And Not Exists (Select 1 From RDB$RELATION_CONSTRAINTS C Where C.RDB$INDEX_NAME = I.RDB$INDEX_NAME)");
    // Guards the loops below: if the query came back empty or nearly so, the search for names
    // without a message would pass with nothing examined.
    ASSERT_GT(nomes.size(), 200);
    QStringList semMensagem;
    // MensagemRestricao is asked in both forms, with and without its second argument, and a name
    // lacking either one is reported. Names are gathered first so that one run shows the whole
    // list.
    for (const QString& n : nomes)
        if (MensagemRestricao(n).isEmpty() || MensagemRestricao(n, true).isEmpty()) semMensagem << n;
    EXPECT_TRUE(semMensagem.isEmpty()) << "sem mensagem: " << semMensagem.join(", ").toStdString();
    QStringList sobrando;
    for (const QString& n : RestricoesComMensagem())
        if (!nomes.contains(n)) sobrando << n;
    EXPECT_TRUE(sobrando.isEmpty()) << "na tabela sem existir no banco: " << sobrando.join(", ").toStdString();
    for (const QString& n : RestricoesComMensagem()) EXPECT_FALSE(MensagemRestricao(n).contains(kIngles)) << n.toStdString();
}

// Each kind of refusal, provoked on the real database: the user reads the system's words, the log
// holds the server's text and what the statement was for.
TEST_F(MensagensBancoDb, CadaRecusaComSuaMensagemEOTextoDoServidorNoLog) {
    // The cheque points to customer 1, which is what makes the delete below a refusal by a foreign
    // key. The same customer serves the duplicate key, the unknown seller and the oversized name.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'PECAS SA')");
    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (1, 'ADMIN')");
    ExecutaSQL("Insert into Cheques (Item, CodCli, Valor, CodTR) values (1, 1, 1500, 1)");
    ExecutaSQL("CREATE EXCEPTION E_TESTE_RECUSA 'Pedido já faturado: não pode ser alterado!'");
    // This table gives two refusals from one column. For -1 the trigger raises its exception; for
    // null the comparison NEW.X < 0 is unknown, the IF is not taken, and the NOT NULL rule refuses
    // the row instead.
    ExecutaSQL("CREATE TABLE TESTERECUSA (X INTEGER NOT NULL, CONSTRAINT PK_TESTERECUSA PRIMARY KEY (X))");
    ExecutaSQL("CREATE TRIGGER TESTERECUSA_BI FOR TESTERECUSA BEFORE INSERT AS BEGIN "
               "IF (NEW.X < 0) THEN EXCEPTION E_TESTE_RECUSA; END");
    // Name for the failure output, statement to run and the exact sentence expected. The unknown
    // table has no sentence of its own and must give the general MensagemErroOperacao.
    const struct {
        const char* nome;
        std::function<void()> faz;
        QString mensagem;
    } casos[] = {
        {"chave estrangeira sem o registro pai",
         [] { ExecutaSQL("Update Clientes set CodVen = 99 Where CodCli = 1"); }, "Vendedor não encontrado!"},
        {"chave estrangeira com quem aponta", [] { ExecutaSQL("Delete From Clientes Where CodCli = 1"); },
         "Cliente possui cheques lançados. Exclusão não permitida!"},
        {"chave primária duplicada", [] { ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'BIA')"); },
         "Código de cliente já existente!"},
        {"verificação", [] { ExecutaSQL("Insert into CtPagar (CodFor, Documento, MesRefGnre) values (1, 'G1', 13)"); },
         "Mês de referência da GNRE deve estar entre 1 e 12!"},
        {"campo obrigatório", [] { ExecutaSQL("Insert into TesteRecusa (X) values (null)"); },
         "O campo X deve ser informado!"},
        {"texto maior que a coluna",
         [] { ExecutaSQL("Update Clientes set NomeCli = :n Where CodCli = 1", {QString(90, 'A')}); },
         "Um dos textos informados é maior que o campo permite!"},
        {"exceção de gatilho", [] { ExecutaSQL("Insert into TesteRecusa (X) values (-1)"); },
         "Pedido já faturado: não pode ser alterado!"},
        {"tabela desconhecida", [] { ExecutaSQL("Select * From NaoExisteNenhuma"); }, MensagemErroOperacao()},
    };
    for (const auto& c : casos) {
        // The log is removed before each statement, so whatever is found afterwards was written by
        // this case and not by an earlier one.
        QFile::remove(ArquivoLogErros());
        const EBancoDados e = Recusa(c.faz);
        EXPECT_EQ(e.Mensagem(), c.mensagem) << c.nome;
        EXPECT_FALSE(e.Mensagem().contains(e.TextoServidor())) << c.nome;
        const QString log = Log();
        // Must hold before the log is searched: an empty string is contained in any text, and the
        // next check would pass without proving anything.
        ASSERT_FALSE(e.TextoServidor().isEmpty()) << c.nome;
        EXPECT_TRUE(log.contains(e.TextoServidor().trimmed())) << c.nome << "\n" << log.toStdString();
        // Either heading is accepted because the server can refuse a statement while preparing it,
        // as with an unknown table, or only when it runs, as with a duplicate key.
        EXPECT_TRUE(log.contains("Erro ao executar comando no banco de dados!") ||
                    log.contains("Erro ao preparar comando no banco de dados!"))
            << c.nome;
        EXPECT_TRUE(log.contains(QString("código %1").arg(e.Codigo()))) << c.nome;
    }
    // Nothing of the refused statements stays.
    EXPECT_EQ(ValorSQL("Select NomeCli From Clientes Where CodCli = 1").toString(), "ANA");
    EXPECT_TRUE(ValorSQL("Select CodVen From Clientes Where CodCli = 1").isNull());
    // The only insert into CtPagar was the one with month 13, so any row here would mean the check
    // did not stop it.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtPagar").toInt(), 0);
}

// Two connections compete for one row: the first updates it and leaves the change uncommitted, and
// the second must get the conflict message.
TEST_F(MensagensBancoDb, OutraEstacaoSegurandoALinha) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
    QSqlDatabase outra = banco->AbreOutra("outraEstacao");
    // The wait is a setting shared beyond this test, so it is saved here and put back below,
    // before the expectation. Zero keeps the test from standing still while the row is held.
    const int espera = EsperaBloqueio();
    DefineEsperaBloqueio(0);
    // This transaction is not confirmed in the test. It must stay in scope until the second update
    // has been tried, since its end would release the row.
    TTransacao t(outra);
    ExecutaSQL("Update Clientes set NomeCli = 'ANA B' Where CodCli = 1", {}, outra);
    const EBancoDados e = Recusa([] {
        // The second attempt has a transaction of its own, inside the lambda, so it is closed as
        // the exception leaves and before the wait is restored.
        TTransacao minha;
        ExecutaSQL("Update Clientes set NomeCli = 'ANA C' Where CodCli = 1");
        minha.Confirma();
    });
    DefineEsperaBloqueio(espera);
    EXPECT_EQ(e.Mensagem(), kMsgConflito);
}

// A registry row that others point to is not deleted: refused with the words that name the row
// pointing, and every row stays as it was.
TEST_F(MensagensBancoDb, ExclusaoDeRegistroReferenciadoRecusadaComSuaMensagem) {
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen) values (5, 'JOAO')");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan) values (1, 'VISA')");
    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (1, 'ADMIN')");
    // Customers 1, 2 and 3 each receive a different kind of reference below: a cheque, a shift
    // entry and a card entry. Customer 4 is the one that points to seller 5.
    for (int c : {1, 2, 3, 4}) ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (?, 'X')", {c});
    ExecutaSQL("Update Clientes set CodVen = 5 Where CodCli = 4");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'PECAS SA')");
    ExecutaSQL("Insert into Cheques (Item, CodCli, Valor, CodTR) values (1, 1, 1500, 1)");
    ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, Tipo, CodCli) values (1, 1, 1, 2)");
    ExecutaSQL("Insert into LancamentosCartao (IdLan, CodCli, NumParcela, Parcelas, CodBan) values (1, 3, 1, 1, 1)");
    ExecutaSQL("Insert into Cheques (Item, CodFor, Valor, CodTR) values (2, 1, 2500, 1)");
    // A shift whose only row is a cheque typed by hand.
    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (2, 'ADMIN')");
    // Neither customer nor supplier is given, so the shift in CodTR is the only record this cheque
    // can hold back.
    ExecutaSQL("Insert into Cheques (Item, Valor, CodTR) values (3, 1000, 2)");
    // Each case pairs a deletion with its exact message and a count that must still be 1
    // afterwards, which shows that the record survived the attempt.
    const struct {
        const char* nome;
        std::function<void()> exclui;
        QString mensagem;
        QString conta;
    } casos[] = {
        {"cliente com cheque", [] { ExcluiCliente("1"); }, kMsgClienteMovimentado,
         "Select Count(*) From Clientes Where CodCli = 1"},
        {"cliente com lançamento no caixa", [] { ExcluiCliente("2"); }, kMsgClienteMovimentado,
         "Select Count(*) From Clientes Where CodCli = 2"},
        {"cliente com lançamento de cartão", [] { ExcluiCliente("3"); }, kMsgClienteMovimentado,
         "Select Count(*) From Clientes Where CodCli = 3"},
        {"fornecedor com cheque", [] { ExcluiFornecedor("1"); }, kMsgFornecedorMovimentado,
         "Select Count(*) From Fornecedores Where CodFor = 1"},
        {"vendedor de um cliente", [] { ExcluiVendedor("5"); }, kMsgVendedorMovimentacao,
         "Select Count(*) From Vendedores Where CodVen = 5"},
        {"terminal com cheque digitado", [] { caixa::ExcluiTerminal(2); },
         "Terminal possui cheques lançados. Exclua os cheques antes de excluir o terminal!",
         "Select Count(*) From TerRec Where CodTR = 2"},
    };
    for (const auto& c : casos) {
        try {
            c.exclui();
            ADD_FAILURE() << "excluiu: " << c.nome;
        } catch (const EOrvalis& e) {
            // Catching the base type EOrvalis accepts a refusal made by the program's own check as
            // well as one made by the database; the sentence is what counts.
            EXPECT_EQ(e.Mensagem(), c.mensagem) << c.nome;
        }
        EXPECT_EQ(ValorSQL(c.conta).toInt(), 1) << c.nome;
    }
    // The referencing rows are counted too: a deletion that cascaded, or removed the children
    // before being refused, would leave fewer than three cheques.
    EXPECT_EQ(ValorSQL("Select Count(*) From Cheques").toInt(), 3);
    EXPECT_EQ(ValorSQL("Select Count(*) From TerRecItens").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From LancamentosCartao").toInt(), 1);
    // The next customer registered never takes over the old one's cheque.
    EXPECT_EQ(ProximoCodigo("Clientes", "CodCli"), 5);
}
