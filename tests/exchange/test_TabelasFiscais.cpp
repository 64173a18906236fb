// The fiscal program's tables (correction letters, referenced documents, service and series D
// invoices, the service invoice's settings) and the customer curve's work table: a new database
// has them with their keys, and the schema update gives them to a shop's older database where it
// lacks them, leaving one the shop already has as it is.
#include "foundation/BiblioBanco.h"
#include "shell/AtualizaBanco.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>

using namespace orv;

namespace {

class TabelasFiscaisDb : public orvteste::BancoTesteDb {
protected:
    // The tables, children before parents, each with the keys it must carry.
    struct TTabela {
        const char* Nome;
        QStringList Chaves;
    };
    static const QVector<TTabela>& Tabelas() {
        static const QVector<TTabela> t{
            {"NFSERVICOSITENS", {"PK_NFSERVICOSITENS", "FK_NFSERVICOSITENS_NFSERVICOS", "FK_NFSERVICOSITENS_SERVICOS"}},
            {"NFSERVICOSPARCELAS", {"PK_NFSERVICOSPARCELAS", "FK_NFSERVICOSPARCELAS_NFSERV"}},
            {"NFSERVICOS", {"PK_NFSERVICOS", "FK_NFSERVICOS_CLIENTES"}},
            {"NFSDITENS", {"PK_NFSDITENS", "FK_NFSDITENS_NFSD", "FK_NFSDITENS_PRODUTOS"}},
            {"NFSD", {"PK_NFSD", "FK_NFSD_CLIENTES"}},
            {"NFVENDAREF", {"PK_NFVENDAREF", "FK_NFVENDAREF_NFVENDA"}},
            {"NFVENDACC", {"PK_NFVENDACC", "FK_NFVENDACC_NFVENDA"}},
            {"CFGNFSE", {"PK_CFGNFSE", "FK_CFGNFSE_CIDADES"}},
            {"TMPRELCURVACLI", {"PK_TMPRELCURVACLI"}},
        };
        return t;
    }
    static QStringList Chaves(const char* tabela) {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select Trim(Rdb$Constraint_Name) From Rdb$Relation_Constraints Where Rdb$Relation_Name = ? "
                                 "And Rdb$Constraint_Type In ('PRIMARY KEY', 'FOREIGN KEY') Order By 1",
                                 {tabela});
        while (q.next()) r << q.value(0).toString();
        return r;
    }
    static bool Existe(const char* tabela) {
        return ValorSQL("Select 1 From Rdb$Relations Where Rdb$Relation_Name = ?", {tabela}).isValid();
    }
};

}  // namespace

TEST_F(TabelasFiscaisDb, BancoNovoTemAsTabelasComSuasChaves) {
    for (const TTabela& t : Tabelas()) {
        QStringList esperadas = t.Chaves;
        esperadas.sort();
        EXPECT_EQ(Chaves(t.Nome), esperadas) << t.Nome;
    }
    // The order window finds an order's service invoice by its order.
    EXPECT_TRUE(ValorSQL("Select 1 From Rdb$Indices Where Rdb$Index_Name = 'NFSERVICOS_CODPED'").isValid());
    EXPECT_TRUE(ValorSQL("Select 1 From Rdb$Indices Where Rdb$Index_Name = 'TMPRELCURVACLI_IDX1'").isValid());
    // Keys with their words: a line of a service invoice that does not exist.
    try {
        ExecutaSQL("Insert into NFServicosItens (NumNF, Item) values (1, 1)");
        ADD_FAILURE() << "item sem nota aceito";
    } catch (const EBancoDados& e) {
        EXPECT_EQ(e.Mensagem(), "Nota fiscal de serviço não encontrada!");
    }
}

// A shop's database from before these tables, that already keeps a correction-letter table of its
// own: the update creates the missing ones with their keys and leaves the shop's as it was, rows and
// columns; nothing fails.
TEST_F(TabelasFiscaisDb, BancoAntigoGanhaOQueLheFaltaEGuardaOQueTem) {
    for (const TTabela& t : Tabelas()) ExecutaSQL(QStringLiteral("Drop Table %1").arg(QString::fromLatin1(t.Nome)));
    ExecutaSQL("Create Table NFVENDACC (NUMNF Integer, TEXTO VarChar(100))");
    ExecutaSQL("Insert into NFVendaCC (NumNF, Texto) values (7, 'CORRECAO DA LOJA')");
    ExecutaSQL("Update Config set Versao = :v", {TextoVersao(10619)});
    const TResultadoAtualizacao r = AtualizaBanco(TScriptAtualizacao::Embutido(), banco->Parametros());
    ASSERT_TRUE(r.Executou);
    QStringList falhas;
    for (const TFalhaAtualizacao& f : r.Falhas) falhas << f.Comando.left(120) + " -> " + f.Mensagem;
    EXPECT_TRUE(falhas.isEmpty()) << falhas.join("\n").toStdString();
    for (const TTabela& t : Tabelas()) {
        ASSERT_TRUE(Existe(t.Nome)) << t.Nome;
        if (QLatin1String(t.Nome) == QLatin1String("NFVENDACC")) continue;
        QStringList esperadas = t.Chaves;
        esperadas.sort();
        EXPECT_EQ(Chaves(t.Nome), esperadas) << t.Nome;
    }
    EXPECT_EQ(ValorSQL("Select NumNF || ':' || Texto From NFVendaCC").toString(), "7:CORRECAO DA LOJA");
    EXPECT_TRUE(Chaves("NFVENDACC").isEmpty());
}
