#include "finance/banks/Cadastros.h"
#include "finance/banks/PlanoContas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"
#include "support/EsperaTeste.h"

#include <QMutex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <memory>

using namespace orv;
using namespace orv::plano;

namespace {

class PlanoContasDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (5, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (6, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (11, 'ALUGUEL', 5, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (12, 'ALUGUEIS', 5, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (13, 'ALUGUEL SALA', 5, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (21, 'JUROS RECEBIDOS', 6)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA DO ZE')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CodContaPadrao) values (3, 'IMOBILIARIA', 12)");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CodContaPadrao) values (4, 'OUTRA', 21)");
    }
    // One reference of every kind to `conta`.
    static void Referencias(int conta) {
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
                   "values (0, ?, 'ADMIN', '2024-02-01', ?, 'H', -1500, 0)", {conta, conta});
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, CodConta) values (7, ?, 1000, ?)", {QString("R%1").arg(conta), conta});
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, CodConta) values (3, ?, 1000, ?)", {QString("P%1").arg(conta), conta});
        ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (?, 'ADMIN')", {conta});
        ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, CodContaPC) values (?, 1, ?)", {conta, conta});
    }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
    // Where 11, 12 and 13 are named, column by column.
    static QStringList Retratos() {
        QStringList r;
        for (const char* sql : {"Select List(CodConta, ',') From (Select CodConta From LancUC Order By CodLanc)",
                                "Select List(CodConta, ',') From (Select CodConta From CtReceb Order By Documento)",
                                "Select List(CodConta, ',') From (Select CodConta From CtPagar Order By Documento)",
                                "Select List(CodContaPC, ',') From (Select CodContaPC From TerRecItens Order By CodTR)",
                                "Select List(CodContaPadrao, ',') From (Select CodContaPadrao From Fornecedores Order By CodFor)",
                                "Select CodContaVendas || ',' || CodContaEntradas From Config",
                                "Select List(CodConta, ',') From (Select CodConta From PlanoCtContas Where CodConta > 0 Order By 1)"})
            r << ValorSQL(sql).toString();
        return r;
    }
};

}  // namespace

// Every column that names an account follows the merge; the merged accounts go, the target stays.
TEST_F(PlanoContasDb, UnificacaoRepontaTudoEmUmaTransacao) {
    Referencias(12);
    Referencias(13);
    ExecutaSQL("Update Config Set CodContaVendas = 12, CodContaEntradas = 13");
    const QStringList antes = Retratos();

    // A statement that fails midway (the payables) leaves everything as it was.
    ExecutaSQL("Create Exception E_TESTE_UNIFICA 'falha no meio'");
    ExecutaSQL("Create Trigger CTPAGAR_FALHA For CtPagar Before Update As Begin Exception E_TESTE_UNIFICA; End");
    EXPECT_THROW(UnificaContas({12, 13}, 11), EOrvalis);
    EXPECT_EQ(Retratos(), antes);
    ExecutaSQL("Drop Trigger CTPAGAR_FALHA");

    QList<int> passos;
    UnificaContas({12, 13, 12}, 11, TAuditoriaUnificacao{"ADMIN", "12 - ALUGUEIS", "11 - ALUGUEL"},
                  [&](int n, int total) { passos << n * 10 + total; });
    EXPECT_EQ(Retratos(), QStringList({"11,11", "11,11", "11,11", "11,11", "11,21", "11,11", "1,2,11,21"}));
    EXPECT_EQ(passos.size(), 8);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = 'UTILITARIOS' And Relato Containing 'CONTA ORIGEM: 12 - ALUGUEIS'"), 1);
}

// Refusals with nothing written: the target among the origins, accounts of different kinds, a target
// gone, a system account.
TEST_F(PlanoContasDb, UnificacaoRecusada) {
    Referencias(12);
    const QStringList antes = Retratos();
    struct Caso {
        QList<int> origens;
        int destino;
        QString mensagem;
    } casos[] = {
        {{11}, 11, kMsgUnificaMesmaConta},
        {{12, 11}, 11, kMsgUnificaMesmaConta},
        {{21}, 11, kMsgUnificaTiposDiferentes},
        {{12}, 99, "Conta de destino inválida!"},
        {{12}, 1, "Conta de destino inválida!"},
        {{-4}, 11, "Conta de origem inválida!"},
        {{}, 11, kMsgInformeConta},
    };
    for (const Caso& c : casos) {
        try {
            UnificaContas(c.origens, c.destino);
            ADD_FAILURE() << c.destino;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.mensagem) << c.destino;
        }
        EXPECT_EQ(Retratos(), antes);
    }
}

// Deleting an account still named anywhere is refused with where it is named; nothing is deleted.
TEST_F(PlanoContasDb, ExclusaoDeContaUsadaRecusada) {
    struct Caso {
        const char* sql;
        const char* onde;
    } casos[] = {
        {"Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) values (0, 1, 'A', '2024-01-01', 13, 'H', 1, 0)",
         "lançamentos de unidade de custo"},
        {"Insert into CtPagar (CodFor, Documento, ValFat, CodConta) values (3, 'X', 1, 13)", "contas a pagar"},
        {"Insert into TerRec (CodTR, Usuario) values (1, 'A')", nullptr},
        {"Insert into TerRecItens (CodTR, CodLanc, CodContaPC) values (1, 1, 13)", "lançamentos do caixa"},
        {"Update Fornecedores Set CodContaPadrao = 13 Where CodFor = 4", "conta padrão de fornecedores"},
        {"Update Config Set CodContaEntradas = 13", "configurações do sistema"},
    };
    for (const Caso& c : casos) {
        ExecutaSQL(c.sql);
        if (!c.onde) continue;
        try {
            GravaConta('E', TContaPC{13, {}, 0, {}, -1, {}});
            ADD_FAILURE() << c.onde;
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().contains(QString::fromUtf8(c.onde))) << e.Mensagem().toStdString();
        }
        EXPECT_TRUE(LeConta(13).has_value());
        // Undo this reference so that the next case is the only one.
        ExecutaSQL("Delete From LancUC");
        ExecutaSQL("Delete From CtPagar");
        ExecutaSQL("Delete From TerRecItens");
        ExecutaSQL("Update Fornecedores Set CodContaPadrao = 21 Where CodFor = 4");
        ExecutaSQL("Update Config Set CodContaEntradas = 2");
    }
    GravaConta('E', TContaPC{13, {}, 0, {}, -1, {}});
    EXPECT_FALSE(LeConta(13).has_value());
    // Deleted meanwhile: the registry says so instead of reporting success.
    EXPECT_THROW(GravaConta('E', TContaPC{13, {}, 0, {}, -1, {}}), EOrvalis);
    EXPECT_THROW(GravaConta('A', TContaPC{13, "NOVO", 5, {}, -1, {}}), EOrvalis);
}

// New codes above the system's rows start at 1; names in capitals; the blank "Grupo DRE" stores 0;
// a group with accounts stays; the system group of a new database's account is kept on change.
TEST_F(PlanoContasDb, CodigosNovosEGrupos) {
    ExecutaSQL("Update Config Set CodContaVendas = Null, CodContaEntradas = Null");
    ExecutaSQL("Delete From Fornecedores");
    ExecutaSQL("Delete From PlanoCtContas Where CodConta > 0");
    ExecutaSQL("Delete From PlanoCtGrupos Where CodGrupo > 0");
    const int g = GravaGrupo('I', TGrupoPC{0, "despesas gerais", 'D'});
    EXPECT_EQ(g, 1);
    EXPECT_EQ(LeGrupo(g)->Descricao, "DESPESAS GERAIS");
    const int c = GravaConta('I', TContaPC{0, "luz", g, {}, 0, {}});
    EXPECT_EQ(c, 1);
    EXPECT_EQ(ValorSQL("Select GrupoDRE From PlanoCtContas Where CodConta = 1").toInt(), 0);
    EXPECT_FALSE(ValorSQL("Select GrupoDRE From PlanoCtContas Where CodConta = 1").isNull());
    EXPECT_EQ(GravaConta('I', TContaPC{0, "AGUA", g, {}, -1, {}}), 2);
    EXPECT_TRUE(ValorSQL("Select GrupoDRE From PlanoCtContas Where CodConta = 2").isNull());
    EXPECT_FALSE(LeConta(-4).has_value());
    EXPECT_FALSE(LeGrupo(-1).has_value());
    EXPECT_THROW(GravaGrupo('E', TGrupoPC{g, {}, {}}), EOrvalis);
    EXPECT_THROW(GravaGrupo('I', TGrupoPC{0, "DESPESAS GERAIS", 'C'}), EOrvalis);
    EXPECT_THROW(GravaConta('I', TContaPC{0, "X", -1, {}, -1, {}}), EOrvalis);

    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (5, 'VENDAS DE MERCADORIAS', -1)");
    GravaConta('A', TContaPC{5, "VENDAS", -1, {}, 0, {}});
    EXPECT_EQ(LeConta(5)->Descricao, "VENDAS");
    EXPECT_THROW(GravaConta('A', TContaPC{5, "VENDAS", -2, {}, 0, {}}), EOrvalis);
}

namespace {

// Every row of the tables that name an account, whole, in key order.
QString TabelasComConta() {
    QStringList l;
    const struct {
        const char* tabela;
        const char* sql;
    } tabelas[] = {
        {"PLANOCTCONTAS", "Select CodConta, DescConta, CodGrupo, GrupoDRE From PlanoCtContas Order By 1"},
        {"FORNECEDORES", "Select CodFor, NomeFor, CodContaPadrao From Fornecedores Order By 1"},
        {"TERRECITENS", "Select CodTR, CodLanc, CodContaPC, Historico From TerRecItens Order By 1, 2"},
        {"CONFIG", "Select CodContaVendas, CodContaEntradas From Config"},
        {"LANCUC", "Select CodUC, CodLanc, CodConta, Valor From LancUC Order By 1, 2"},
        {"CTRECEB", "Select CodCli, Documento, CodConta From CtReceb Order By 1, 2"},
        {"CTPAGAR", "Select CodFor, Documento, CodConta From CtPagar Order By 1, 2"},
    };
    for (const auto& t : tabelas) {
        l << QString::fromLatin1(t.tabela) + ":";
        QSqlQuery q = ExecutaSQL(QString::fromLatin1(t.sql));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << (q.isNull(i) ? QString("-") : q.value(i).toString());
            l << c.join('|');
        }
    }
    return l.join('\n');
}

// True while another attachment runs the statement. A fresh attachment each time: the monitoring
// tables keep one picture for the whole transaction that reads them.
bool EmExecucao(const orv::TParametrosConexao& p, const char* sql) {
    bool emCurso = false;
    {
        QSqlDatabase mon = AbreConexao(p, "monitor");
        emCurso = ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 And Mon$Sql_Text Containing ?",
                           {QString::fromLatin1(sql)}, mon)
                      .toInt() > 0;
    }
    FechaConexao("monitor");
    QSqlDatabase::removeDatabase("monitor");
    return emCurso;
}

}  // namespace

// Another workstation saves an account that is being merged away into a supplier, a cashier entry
// or the settings while the merge runs. Before the merge's delete, its write is taken along (the key
// refuses the delete, the merge runs again on the stored rows); after it, the write waits for the
// merge and is refused by the key. Either way every table ends as one of the two orders leaves it,
// and nothing names a deleted account.
TEST_F(PlanoContasDb, UnificacaoComOutraEstacaoGravandoAContaUnificada) {
    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (1, 'ADMIN')");
    ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, CodContaPC, Historico) values (1, 1, 11, 'SUPRIMENTO')");
    ExecutaSQL("Update Config Set CodContaVendas = 21, CodContaEntradas = 11");
    Referencias(12);
    const struct {
        const char* nome;
        const char* sql;   // the other workstation's write, naming account 12
        const char* palavras;
        const char* de;    // what the write changes in the tables, once the merge has moved it to 11
        const char* para;
    } casos[] = {
        {"conta padrao do fornecedor", "Update Fornecedores Set CodContaPadrao = 12 Where CodFor = 4",
         "Conta padrão do fornecedor não encontrada!", "4|OUTRA|21", "4|OUTRA|11"},
        {"lancamento do caixa", "Insert into TerRecItens (CodTR, CodLanc, CodContaPC, Historico) values (1, 2, 12, 'NOVO')",
         "Conta do lançamento do caixa não encontrada!", "1|1|11|SUPRIMENTO\n", "1|1|11|SUPRIMENTO\n1|2|11|NOVO\n"},
        {"conta de vendas", "Update Config Set CodContaVendas = 12", "Conta de vendas das configurações não encontrada!", "CONFIG:\n21|11",
         "CONFIG:\n11|11"},
        {"conta de entradas", "Update Config Set CodContaEntradas = 12", "Conta de entradas das configurações não encontrada!", "", ""},
    };
    const auto p = banco->Parametros();
    for (const bool depoisDaExclusao : {false, true})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + (depoisDaExclusao ? ", depois da exclusão" : ", antes da exclusão"));
            // The same start for every case: 12 named by supplier 3 and the references, 11 and 21 elsewhere.
            ExecutaSQL("Update or Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (12, 'ALUGUEIS', 5, 2) "
                       "Matching (CodConta)");
            ExecutaSQL("Update Fornecedores Set CodContaPadrao = 12 Where CodFor = 3");
            ExecutaSQL("Update Fornecedores Set CodContaPadrao = 21 Where CodFor = 4");
            ExecutaSQL("Delete From TerRecItens Where CodTR = 1 And CodLanc = 2");
            ExecutaSQL("Update Config Set CodContaVendas = 21, CodContaEntradas = 11");
            ExecutaSQL("Update LancUC Set CodConta = 12");
            ExecutaSQL("Update CtReceb Set CodConta = 12");
            ExecutaSQL("Update CtPagar Set CodConta = 12");
            ExecutaSQL("Update TerRecItens Set CodContaPC = 12 Where CodTR = 12");
            const QString antes = TabelasComConta();
            QString recusa;
            bool gravou = false;
            const auto escreve = [&] {
                {
                    QSqlDatabase db = AbreConexao(p, "outraEstacao");
                    try {
                        ExecutaSQL(QString::fromLatin1(c.sql), {}, db);
                        gravou = true;
                    } catch (const EOrvalis& e) {
                        recusa = e.Mensagem();
                    }
                }
                FechaConexao("outraEstacao");
                QSqlDatabase::removeDatabase("outraEstacao");
            };
            std::unique_ptr<QThread> estacao;
            UnificaContas({12}, 11, std::nullopt, [&](int passo, int) {
                if (!depoisDaExclusao && passo == 1 && !gravou && recusa.isEmpty()) {
                    escreve();  // committed at once, unseen by the merge's snapshot
                } else if (depoisDaExclusao && passo == 8 && !estacao) {
                    // The account is deleted, not yet committed: the other write waits for the merge.
                    estacao.reset(QThread::create(escreve));
                    estacao->start();
                    ASSERT_TRUE(orvteste::Ate([&] { return EmExecucao(p, c.sql); }));
                }
            });
            if (estacao) {
                ASSERT_TRUE(estacao->wait(120000));
            }
            // What the merge does: 12 gone, the supplier, ledger entry, documents and cashier entry that named it on 11.
            QString esperado = antes;
            esperado.replace("12|ALUGUEIS|5|2\n", "");
            esperado.replace("3|IMOBILIARIA|12", "3|IMOBILIARIA|11");
            esperado.replace("0|12|12|-1500", "0|12|11|-1500");
            esperado.replace("7|R12|12", "7|R12|11");
            esperado.replace("3|P12|12", "3|P12|11");
            esperado.replace("12|1|12|-", "12|1|11|-");
            if (depoisDaExclusao) {
                EXPECT_FALSE(gravou);
                EXPECT_EQ(recusa, QString::fromUtf8(c.palavras));
            } else {
                EXPECT_TRUE(gravou) << recusa.toStdString();
                esperado.replace(QString::fromUtf8(c.de), QString::fromUtf8(c.para));
            }
            EXPECT_EQ(TabelasComConta(), esperado);
        }
}

// The deletes the keys on the accounts and on the banks refuse, each in the registry's words, also
// when the registry's own look before deleting came too early (the delete made straight away).
TEST_F(PlanoContasDb, ChavesRecusamExclusoesDeContasEBancos) {
    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (1, 'ADMIN')");
    ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (341, 'ITAU')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco) values (5, 'BANCO ITAU', 341)");
    const struct {
        const char* nome;
        const char* referencia;
        const char* exclusao;
        const char* palavras;
    } casos[] = {
        {"conta padrao do fornecedor", "Update Fornecedores Set CodContaPadrao = 13 Where CodFor = 4",
         "Delete From PlanoCtContas Where CodConta = 13", "Conta é a conta padrão de fornecedores. Exclusão não permitida!"},
        {"lancamento do caixa", "Insert into TerRecItens (CodTR, CodLanc, CodContaPC) values (1, 1, 13)",
         "Delete From PlanoCtContas Where CodConta = 13", "Conta possui lançamentos no caixa. Exclusão não permitida!"},
        {"conta de vendas", "Update Config Set CodContaVendas = 13", "Delete From PlanoCtContas Where CodConta = 13",
         "Conta é a conta de vendas das configurações do sistema. Exclusão não permitida!"},
        {"conta de entradas", "Update Config Set CodContaEntradas = 13", "Delete From PlanoCtContas Where CodConta = 13",
         "Conta é a conta de entradas das configurações do sistema. Exclusão não permitida!"},
        {"banco da unidade de custo", nullptr, "Delete From Bancos Where CodBco = 341",
         "Banco possui unidades de custo cadastradas. Exclusão não permitida!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.referencia) ExecutaSQL(QString::fromLatin1(c.referencia));
        const QString antes = TabelasComConta();
        try {
            ExecutaSQL(QString::fromLatin1(c.exclusao));
            ADD_FAILURE() << "excluiu";
        } catch (const EBancoDados& e) {
            EXPECT_TRUE(e.ChaveEstrangeira());
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(c.palavras));
        }
        EXPECT_EQ(TabelasComConta(), antes);
        ExecutaSQL("Delete From TerRecItens");
        ExecutaSQL("Update Fornecedores Set CodContaPadrao = 21 Where CodFor = 4");
        ExecutaSQL("Update Config Set CodContaVendas = 1, CodContaEntradas = 2");
    }
    // Through the registries: the bank's own words, the account's use named; both stay.
    try {
        bancos::GravaBanco('E', "341", "ITAU");
        ADD_FAILURE() << "banco excluido";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), bancos::kMsgBancoMovimentado);
    }
    EXPECT_TRUE(ValorSQL("Select 1 From Bancos Where CodBco = 341").isValid());
    ExecutaSQL("Update Fornecedores Set CodContaPadrao = 13 Where CodFor = 4");
    EXPECT_THROW(GravaConta('E', TContaPC{13, {}, 0, {}, -1, {}}), EOrvalis);
    EXPECT_TRUE(LeConta(13).has_value());
}
