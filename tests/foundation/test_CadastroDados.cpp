#include "foundation/BiblioBanco.h"
#include "foundation/CadastroDados.h"
#include "support/BancoTeste.h"

using namespace orv;

namespace {

class CadastroDadosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        ExecutaSQL("CREATE TABLE CADTESTE (CODIGO INTEGER NOT NULL, NOME VARCHAR(30) NOT NULL, ATIVO VARCHAR(1), "
                   "CONSTRAINT PK_CADTESTE PRIMARY KEY (CODIGO))");
        ExecutaSQL("CREATE TABLE CADTESTEMOV (NUMERO INTEGER NOT NULL, CODIGO INTEGER, "
                   "CONSTRAINT PK_CADTESTEMOV PRIMARY KEY (NUMERO), "
                   "CONSTRAINT FK_CADTESTEMOV_CADTESTE FOREIGN KEY (CODIGO) REFERENCES CADTESTE (CODIGO))");
        ExecutaSQL("CREATE EXCEPTION E_CADTESTE 'Nome reservado pelo sistema!'");
        ExecutaSQL("CREATE TRIGGER CADTESTE_BI FOR CADTESTE BEFORE INSERT AS BEGIN "
                   "IF (NEW.NOME = 'SISTEMA') THEN EXCEPTION E_CADTESTE; END");
        ExecutaSQL("INSERT INTO CADTESTE VALUES (1, 'UM', 'S')");
        ExecutaSQL("INSERT INTO CADTESTE VALUES (2, 'DOIS', 'N')");
        ExecutaSQL("INSERT INTO CADTESTEMOV VALUES (10, 1)");
        d.Define("CADTESTE");
    }
    EBancoDados ErroDe(const std::function<void()>& f) {
        try {
            f();
        } catch (const EBancoDados& e) {
            return e;
        }
        ADD_FAILURE() << "no refusal";
        return EBancoDados("", "", 0);
    }
    int Conta(const QString& where = "1 = 1") { return ValorSQL("SELECT COUNT(1) FROM CADTESTE WHERE " + where).toInt(); }
    TCadastroDados d;
};

TEST_F(CadastroDadosDb, LeCamposObrigatoriosEChave) {
    EXPECT_TRUE(d.Obrigatorio("CODIGO"));
    EXPECT_TRUE(d.Obrigatorio("NOME"));
    EXPECT_FALSE(d.Obrigatorio("ATIVO"));
}

TEST_F(CadastroDadosDb, IncluiAlteraExcluiSoAoAplicar) {
    d.Append();
    d.DefineValor("CODIGO", 3);
    d.DefineValor("NOME", "TRES");
    d.Post();
    EXPECT_EQ(Conta(), 2) << "nothing written before applying";
    d.AplicaAlteracoes();
    EXPECT_EQ(Conta("CODIGO = 3 AND NOME = 'TRES'"), 1);
    EXPECT_EQ(d.ChangeCount(), 0);

    d.Abre("SELECT CODIGO, NOME, ATIVO FROM CADTESTE WHERE CODIGO = :pCodigo", {{"pCodigo", 2}});
    ASSERT_EQ(d.Linhas(), 1);
    d.DefineValor("NOME", "DUAS");
    d.DefineValor("CODIGO", 22);  // a changed key is found by the key as read
    d.Post();
    d.AplicaAlteracoes();
    EXPECT_EQ(Conta("CODIGO = 22 AND NOME = 'DUAS'"), 1);
    EXPECT_EQ(Conta("CODIGO = 2"), 0);

    d.Abre("SELECT CODIGO, NOME, ATIVO FROM CADTESTE WHERE CODIGO = 22");
    d.Delete();
    d.AplicaAlteracoes();
    EXPECT_EQ(Conta("CODIGO = 22"), 0);
}

TEST_F(CadastroDadosDb, RecusaNaoGravaNadaEMantemOBuffer) {
    // two inserts, the second a duplicate: neither is written
    d.Append();
    d.DefineValor("CODIGO", 5);
    d.DefineValor("NOME", "CINCO");
    d.Append();
    d.DefineValor("CODIGO", 1);
    d.DefineValor("NOME", "OUTRO UM");
    d.Post();
    const EBancoDados e = ErroDe([&] { d.AplicaAlteracoes(); });
    EXPECT_EQ(Conta(), 2);
    EXPECT_EQ(d.ChangeCount(), 2);
    // A key the message table does not know: the registry's own words, never the server's text.
    EXPECT_EQ(MensagemReconciliacao(e, false), "Não é possível incluir valores duplicados!");
}

TEST_F(CadastroDadosDb, MensagensDasRecusas) {
    d.Abre("SELECT CODIGO, NOME, ATIVO FROM CADTESTE WHERE CODIGO = 1");
    d.Delete();
    const EBancoDados fk = ErroDe([&] { d.AplicaAlteracoes(); });
    EXPECT_EQ(MensagemReconciliacao(fk, true),
              "Não é possível efetuar esta operação! Existe \nmovimentação relacionada com este registro!");
    // the same refusal outside a delete: the system's words for a row others point to
    EXPECT_EQ(MensagemReconciliacao(fk, false), "Existem outros registros ligados a este. Operação não permitida!");

    d.EmptyDataSet();
    d.Append();
    d.DefineValor("CODIGO", 9);
    d.DefineValor("NOME", "SISTEMA");
    const EBancoDados exc = ErroDe([&] { d.AplicaAlteracoes(); });
    EXPECT_EQ(MensagemReconciliacao(exc, false), "Nome reservado pelo sistema!") << exc.TextoServidor().toStdString();

    d.EmptyDataSet();
    d.Append();
    d.DefineValor("CODIGO", 8);
    const EBancoDados nulo = ErroDe([&] { d.AplicaAlteracoes(); });
    EXPECT_EQ(MensagemReconciliacao(nulo, false), "O campo NOME deve ser informado!");
}

}  // namespace

// Another workstation between the read and the save: a column changed here that it changed too, or
// a row it deleted, refuses the whole save with the system's text; a change to another column of the
// row stays, and only the changed column is written.
TEST_F(CadastroDadosDb, OutraEstacaoEntreALeituraEAGravacao) {
    d.Abre("SELECT CODIGO, NOME, ATIVO FROM CADTESTE WHERE CODIGO = 1");
    ExecutaSQL("UPDATE CADTESTE SET ATIVO = 'N' WHERE CODIGO = 1");  // a bulk inactivation elsewhere
    d.DefineValor("NOME", "UNO");
    d.Post();
    d.AplicaAlteracoes();
    EXPECT_EQ(Conta("CODIGO = 1 AND NOME = 'UNO' AND ATIVO = 'N'"), 1);

    struct TCaso {
        const char* outra;  // what the other workstation did meanwhile
        bool exclui;        // this one deletes instead of renaming
    } casos[] = {{"UPDATE CADTESTE SET NOME = 'OUTRO' WHERE CODIGO = 2", false},
                 {"DELETE FROM CADTESTE WHERE CODIGO = 2", false},
                 {"DELETE FROM CADTESTE WHERE CODIGO = 2", true}};
    for (const TCaso& c : casos) {
        ExecutaSQL("DELETE FROM CADTESTE WHERE CODIGO = 2");
        ExecutaSQL("INSERT INTO CADTESTE VALUES (2, 'DOIS', 'N')");
        d.Abre("SELECT CODIGO, NOME, ATIVO FROM CADTESTE WHERE CODIGO = 2");
        ExecutaSQL(c.outra);
        const QString antes = ValorSQL("SELECT LIST(NOME) FROM CADTESTE WHERE CODIGO = 2").toString();
        if (c.exclui) {
            d.Delete();
        } else {
            d.DefineValor("NOME", "DUAS");
            d.Post();
        }
        const EBancoDados e = ErroDe([&] { d.AplicaAlteracoes(); });
        EXPECT_EQ(MensagemReconciliacao(e, c.exclui), kMsgRegistroOutraEstacao) << c.outra;
        EXPECT_EQ(ValorSQL("SELECT LIST(NOME) FROM CADTESTE WHERE CODIGO = 2").toString(), antes) << c.outra;
    }
}
