// The keys that hold the chart's accounts and the banks, as an existing shop's database gets them:
// rows the old database already breaks stay where they are and the update's log names the key and
// the offending value; every other key goes in with the same update.
#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "shell/AtualizaBanco.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>

using namespace orv;

namespace {

class ChavesContasBancosDb : public orvteste::BancoTesteDb {};

TEST_F(ChavesContasBancosDb, BancoAntigoComLinhasQueQuebramAsChaves) {
    for (const char* sql : {"ALTER TABLE CONTAS DROP CONSTRAINT FK_CONTAS_BANCOS", "ALTER TABLE FORNECEDORES DROP CONSTRAINT FK_FORNECEDORES_CP",
                            "ALTER TABLE TERRECITENS DROP CONSTRAINT FK_TERRECITENS_PLANOCTCONTAS",
                            "ALTER TABLE CONFIG DROP CONSTRAINT FK_CONFIG_CONTAVENDAS",
                            "ALTER TABLE CONFIG DROP CONSTRAINT FK_CONFIG_CONTAENTRADAS"})
        ExecutaSQL(QString::fromLatin1(sql));
    // A cost unit naming a bank nobody registered, a supplier whose default account was deleted.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco) values (7, 'BANCO SUMIDO', 999)");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CodContaPadrao) values (3, 'IMOBILIARIA', 777)");
    ExecutaSQL("Update Config set Versao = :v", {TextoVersao(10639)});

    const auto r = AtualizaBanco(TScriptAtualizacao::Embutido(), banco->Parametros());
    ASSERT_TRUE(r.Executou);
    QStringList falhas;
    for (const auto& f : r.Falhas) falhas << f.Comando.left(90) + " => " + f.Mensagem;
    const struct {
        const char* chave;
        const char* valor;
    } quebradas[] = {{"FK_CONTAS_BANCOS", "999"}, {"FK_FORNECEDORES_CP", "777"}};
    for (const auto& q : quebradas) {
        SCOPED_TRACE(q.chave);
        bool achou = false;
        for (const auto& f : r.Falhas)
            if (f.Comando.contains(q.chave)) {
                achou = true;
                EXPECT_TRUE(f.Mensagem.contains(q.chave)) << f.Mensagem.toStdString();
                EXPECT_TRUE(f.Mensagem.contains(q.valor)) << f.Mensagem.toStdString();
            }
        EXPECT_TRUE(achou) << r.Falhas.size() << " falhas";
        EXPECT_FALSE(ValorSQL("Select 1 From Rdb$Relation_Constraints Where Rdb$Constraint_Name = ?", {q.chave}).isValid());
    }
    QFile log(QDir(PastaPrograma()).filePath("Atualizacao.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    EXPECT_TRUE(texto.contains("FK_CONTAS_BANCOS") && texto.contains("FK_FORNECEDORES_CP"));
    // The rows stay for someone to mend; the keys no old row breaks are in.
    EXPECT_EQ(ValorSQL("Select CodBco From Contas Where CodConta = 7").toInt(), 999);
    EXPECT_EQ(ValorSQL("Select CodContaPadrao From Fornecedores Where CodFor = 3").toInt(), 777);
    for (const char* chave : {"FK_TERRECITENS_PLANOCTCONTAS", "FK_CONFIG_CONTAVENDAS", "FK_CONFIG_CONTAENTRADAS"})
        EXPECT_TRUE(ValorSQL("Select 1 From Rdb$Relation_Constraints Where Rdb$Constraint_Name = ?", {QString::fromLatin1(chave)}).isValid())
            << chave << falhas.join("\n").toStdString();
    // The widened columns take what they were widened for.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, ClienteCartao) values (150, 'CARTAO ELO', '123456')");
    ExecutaSQL("Insert into Cheques (Item, Valor, Emitente) values (1, 10, ?)", {QString(50, QLatin1Char('E'))});
    EXPECT_EQ(ValorSQL("Select Char_Length(Emitente) From Cheques Where Item = 1").toInt(), 50);
}

}  // namespace
