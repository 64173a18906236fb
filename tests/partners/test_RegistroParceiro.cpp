/*
 * Checks how the simple registries of code and description are validated, numbered, stored and
 * deleted against a real test database. A TDefRegistro, here activities or payment places, tells
 * the shared routines which registry to work on. ValidaRegistro returns a refusal as a value with
 * its message and field, while GravaRegistro and ExcluiRegistro report failure by throwing
 * EOrvalis. GravaComChaveNova supplies new keys and repeats the caller's insert when another
 * connection takes the key first. Second connections opened with AbreOutra play the other
 * workstation.
 */
#include "foundation/BiblioBanco.h"
#include "partners/RegistroParceiro.h"
#include "support/BancoTeste.h"

using namespace orv;

// Adds nothing to the base fixture; it only gives these tests a suite name of their own.
class RegistroParceiroDb : public orvteste::BancoTesteDb {};

// The mode letter decides what is checked: 'A' and 'E' need a numeric code, while 'I' passes with
// an empty one because the key is assigned on saving. The stored COMERCIO and BANCO are there for
// the duplicate cases, where " comercio " shows that outer blanks and case are ignored.
TEST_F(RegistroParceiroDb, RecusasDoConfirmarPorRegistro) {
    ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (1, 'COMERCIO')");
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'BANCO')");
    const QString longa(200, QLatin1Char('A'));
    const struct {
        const TDefRegistro* d;
        QChar modo;
        QString codigo, descricao, msg, campo;
    } casos[] = {
        {&DefAtividades(), 'A', "x", "OFICINA", "Código da atividade não é um valor válido!", "Codigo"},
        {&DefAtividades(), 'E', "", "OFICINA", "Código da atividade não é um valor válido!", "Codigo"},
        {&DefAtividades(), 'I', "", "  ", "Descrição da Atividade deve ser informada!", "Descricao"},
        {&DefAtividades(), 'I', "", " comercio ", "Descrição já está cadastrada!", "Descricao"},
        {&DefAtividades(), 'I', "", longa, "A descrição pode ter no máximo 30 caracteres!", "Descricao"},
        {&DefLocaisPagamento(), 'A', "1a", "CAIXA", "Código do local de pagamento não é um valor válido!", "Codigo"},
        {&DefLocaisPagamento(), 'I', "", "", "Descrição do local de pagamento deve ser informada!", "Descricao"},
        {&DefLocaisPagamento(), 'A', "2", "BANCO", "Descrição já está cadastrada!", "Descricao"},
    };
    // The field name is compared as well as the message, since it tells which input was refused.
    for (const auto& c : casos) {
        const auto f = ValidaRegistro(*c.d, c.modo, c.codigo, c.descricao);
        ASSERT_TRUE(f.has_value()) << c.msg.toStdString();
        EXPECT_EQ(f->Mensagem, c.msg);
        EXPECT_EQ(f->Campo, c.campo);
    }
    // The record's own description is no duplicate; quotes and percent signs are plain text.
    EXPECT_FALSE(ValidaRegistro(DefAtividades(), 'A', "1", "COMERCIO").has_value());
    EXPECT_FALSE(ValidaRegistro(DefAtividades(), 'I', "", "D'AGUA 100% \"BOA\"").has_value());
    // As a search pattern this text would match the stored COMERCIO and be refused as a duplicate.
    EXPECT_FALSE(ValidaRegistro(DefAtividades(), 'I', "", "COMERC%").has_value());
}

TEST_F(RegistroParceiroDb, ChaveSeguinteReaproveitaAUltimaExcluida) {
    // The description is stored trimmed and in capitals, and the return value is the key given to
    // the record.
    EXPECT_EQ(GravaRegistro(DefAtividades(), 'I', "", " oficina "), 1);
    EXPECT_EQ(GravaRegistro(DefAtividades(), 'I', "", "D'AGUA 100%"), 2);
    EXPECT_EQ(ValorSQL("Select DesAtivCli From AtivCli Where CodAtivCli = 1").toString(), "OFICINA");
    EXPECT_EQ(ValorSQL("Select DesAtivCli From AtivCli Where CodAtivCli = 2").toString(), "D'AGUA 100%");
    ExcluiRegistro(DefAtividades(), "2");
    // The next key is the greatest one present plus one: with 2 deleted the greatest is 1, so 2 is
    // given again.
    EXPECT_EQ(GravaRegistro(DefAtividades(), 'I', "", "VAREJO"), 2);
    EXPECT_EQ(*CarregaRegistro(DefAtividades(), "2"), "VAREJO");
    EXPECT_FALSE(CarregaRegistro(DefAtividades(), "9").has_value());
    // A code that is not a number gives an empty result, just like a number with no record, and
    // does not throw.
    EXPECT_FALSE(CarregaRegistro(DefAtividades(), "abc").has_value());
}

// A record deleted at another workstation: the update and the delete touch no row and say so.
TEST_F(RegistroParceiroDb, AlteracaoOuExclusaoDeRegistroSumido) {
    GravaRegistro(DefLocaisPagamento(), 'I', "", "BANCO");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The delete goes through the second connection, so the first has no sign that record 1 is
    // gone until its own statement finds no row.
    ExecutaSQL("Delete From LocalPag Where CodLocalPag = 1", {}, outra);
    for (QChar modo : {QChar('A'), QChar('E')}) {
        try {
            if (modo == QLatin1Char('A')) GravaRegistro(DefLocaisPagamento(), modo, "1", "CAIXA");
            else ExcluiRegistro(DefLocaisPagamento(), "1");
            // FAIL records the failure and returns from the test without throwing, so the handler
            // below sees only errors from the routines.
            FAIL() << "gravou sem registro";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgRegistroAlterado);
        }
    }
}

TEST_F(RegistroParceiroDb, ExclusaoDeRegistroEmUsoRecusadaPelaChaveEstrangeira) {
    GravaRegistro(DefLocaisPagamento(), 'I', "", "BANCO");
    GravaRegistro(DefAtividades(), 'I', "", "OFICINA");
    // This customer refers to activity 1 and the receivable below refers to payment place 1, so
    // each registry has one record in use.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodAtivCli) values (1, 'ANA', 1)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, CodLocalPag) values (1, '10', 1)");
    const struct {
        const TDefRegistro* d;
        const char* msg;
    } casos[] = {
        {&DefLocaisPagamento(), "Não foi possível realizar a exclusão!\r\nO local de pagamento já possui movimentação!"},
        {&DefAtividades(), "Não foi possível realizar a exclusão!\r\nA atividade já possui movimentação!"},
    };
    for (const auto& c : casos) {
        try {
            ExcluiRegistro(*c.d, "1");
            FAIL() << c.msg;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.msg));
        }
        // The refused delete must leave the record in place.
        EXPECT_TRUE(CarregaRegistro(*c.d, "1").has_value());
    }
}

// Two workstations adding at once: the one that reads the same greatest key loses the insert
// to the primary key and takes the next key, with nothing of its first try left behind.
TEST_F(RegistroParceiroDb, DuasEstacoesIncluindoAoMesmoTempo) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    int tentativas = 0;
    // The callback receives the candidate key and may run more than once, so it has to contain the
    // whole write and be repeatable.
    const int chave = GravaComChaveNova("AtivCli", "CodAtivCli", [&](int k) {
        // Only on the first try does the other station take the key just before this one: key 1
        // goes to it, the insert below fails, and the second try gets key 2.
        if (++tentativas == 1)
            ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (:k, 'DA OUTRA')", {k}, outra);
        ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (:k, 'DESTA')", {k});
    });
    EXPECT_EQ(tentativas, 2);
    EXPECT_EQ(chave, 2);
    EXPECT_EQ(ValorSQL("Select DesAtivCli From AtivCli Where CodAtivCli = 1").toString(), "DA OUTRA");
    EXPECT_EQ(ValorSQL("Select DesAtivCli From AtivCli Where CodAtivCli = 2").toString(), "DESTA");
    // A station that always loses gets a clear message, never the engine's text.
    try {
        // Here the other station takes every key offered, so each try collides and the routine has
        // to give up by itself.
        GravaComChaveNova("AtivCli", "CodAtivCli", [&](int k) {
            ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (:k, 'DA OUTRA')", {k}, outra);
            ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (:k, 'DESTA')", {k});
        });
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgChaveConcorrente);
    }
}

// A duplicate of another unique key than the one the routine numbers (a group's name, a unit's) is
// the user's to correct: one try, the key's own words, never "another workstation".
TEST_F(RegistroParceiroDb, OutraChaveUnicaDuplicadaNaoEhConcorrencia) {
    // Both stored rows have a description that the cases below insert again under a new key, so
    // the collision is on the description and not on the key.
    ExecutaSQL("Insert Into PlanoCtGrupos (CodGrupo, DescGrupo, Tipo) Values (5, 'DESPESAS FIXAS', 'D')");
    ExecutaSQL("Insert Into UnidadeCusto (CodUC, DesUC) Values (1, 'MATRIZ')");
    const struct {
        const char* tabela;
        const char* campo;
        const char* insercao;
        const char* mensagem;
    } casos[] = {
        {"PlanoCtGrupos", "CodGrupo", "Insert Into PlanoCtGrupos (CodGrupo, DescGrupo, Tipo) Values (:k, 'DESPESAS FIXAS', 'D')",
         "Descrição do grupo de contas já existente!"},
        {"UnidadeCusto", "CodUC", "Insert Into UnidadeCusto (CodUC, DesUC) Values (:k, 'MATRIZ')",
         "Descrição da unidade de custo já existente!"},
    };
    for (const auto& c : casos) {
        int tentativas = 0;
        try {
            GravaComChaveNova(c.tabela, c.campo, [&](int k) {
                ++tentativas;
                // The key k is free, so trying again with another number could not help.
                ExecutaSQL(QString::fromLatin1(c.insercao), {k});
            });
            FAIL() << c.tabela;
        } catch (const EBancoDados& e) {
            // The message comes from the unique key that was violated and names the field the user
            // has to change.
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.mensagem)) << c.tabela;
        } catch (const EOrvalis& e) {
            // Any other EOrvalis, such as the one for competing stations, counts as a failure
            // here.
            ADD_FAILURE() << c.tabela << ": " << e.Mensagem().toStdString();
        }
        // The counter shows that the callback was not repeated for this kind of duplicate.
        EXPECT_EQ(tentativas, 1) << c.tabela;
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From PlanoCtGrupos Where DescGrupo = 'DESPESAS FIXAS'").toInt(), 1);
}
