#include "catalog/Estoque.h"
#include "foundation/Sessao.h"
#include "CatalogoTeste.h"
#include "foundation/Formatacao.h"
#include "foundation/Instalacao.h"
#include "support/EstoqueConcorrente.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

using namespace orv;

class EstoqueDb : public orvteste::CatalogoDb {
protected:
    // A product whose stock is already logged, as every product saved by the window is.
    int ProdutoComEstoque(double estoque) { return NovoProduto(QStringLiteral("R-%1").arg(++m_n), estoque); }
    void Vende(int codPro, double qtd, QSqlDatabase db = zcnOrvalis()) {
        TTransacao t(db);
        MovimentaEstoque(codPro, QStringLiteral("VENDA PV 77"), -qtd, db);
        ExecutaSQL("Update Produtos set Estoque = Estoque + ? Where CodPro = ?", {-qtd, codPro}, db);
        t.Confirma();
    }
    QList<QVariantList> Movimentos(int codPro) {
        QList<QVariantList> l;
        QSqlQuery q = ExecutaSQL("Select CodMov, Historico, QtdAnterior, QtdMov, QtdAtual, Usuario, Terminal "
                                 "From ProdutosMov Where CodPro = ? Order by CodMov",
                                 {codPro});
        while (q.next()) {
            QVariantList r;
            for (int i = 0; i < 7; ++i) r << q.value(i);
            l << r;
        }
        return l;
    }
    int m_n = 0;
};

TEST_F(EstoqueDb, MovimentosPorTipoDeHistorico) {
    struct Caso {
        const char* historico;
        double quantidade;
        double antes, mov, depois;
    };
    const Caso casos[] = {
        {"VENDA PV 123", -3, 10, -3, 7},
        {"ENTR. QUANTITATIVA ATUALIZAR", 4, 10, -6, 4},
        {"ENTR. QUANTITATIVA ARQUIVO", 4, 10, -6, 4},
        {"ANALISE POR PRODUTO", 12, 10, 2, 12},
        {"ALTERACAO DE PRODUTO: CONTAGEM", 5, 10, 5, 15},  // the window's text is a change
        {"ENTRADA NF 55", 2.5, 10, 2.5, 12.5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.historico);
        const int p = ProdutoComEstoque(10);
        TTransacao t;
        const TMovimentoEstoque m = MovimentaEstoque(p, c.historico, c.quantidade);
        ExecutaSQL("Update Produtos set Estoque = ? Where CodPro = ?", {m.QtdAtual, p});
        t.Confirma();
        EXPECT_DOUBLE_EQ(m.QtdAnterior, c.antes);
        EXPECT_DOUBLE_EQ(m.QtdMov, c.mov);
        EXPECT_DOUBLE_EQ(m.QtdAtual, c.depois);
        const auto linhas = Movimentos(p);
        ASSERT_EQ(linhas.size(), 2);
        // numbered by the generator: after the inclusion's number, never a max+1 of the product
        EXPECT_EQ(linhas[1][0].toInt(), m.CodMov);
        EXPECT_GT(m.CodMov, linhas[0][0].toInt());
        EXPECT_EQ(linhas[1][1].toString(), QString(c.historico));
        EXPECT_DOUBLE_EQ(linhas[1][4].toDouble(), c.depois);
        EXPECT_EQ(linhas[1][5].toString(), QString("ANA"));
    }
}

TEST_F(EstoqueDb, PrimeiroMovimentoNovoNivelESemTerminal) {
    ExecutaSQL("Insert into Produtos (CodPro, Estoque) values (50, 8)");
    // A first movement passes whatever its numbers.
    const TMovimentoEstoque m = MovimentaEstoqueSemTerminal(50, "ENTR. QUANTITATIVA ARQUIVO", 4);
    EXPECT_DOUBLE_EQ(m.QtdMov, -4);
    EXPECT_EQ(Movimentos(50)[0][6].toString(), QString("-"));
    EXPECT_EQ(Movimentos(50)[0][0].toInt(), m.CodMov);
    EXPECT_GT(m.CodMov, 0);
}

TEST_F(EstoqueDb, CorrenteQuebradaERecusadaPeloBanco) {
    const int p = ProdutoComEstoque(10);
    // The stock changed without a movement: the chain no longer adds up.
    ExecutaSQL("Update Produtos set Estoque = 9 Where CodPro = ?", {p});
    try {
        TTransacao t;
        MovimentaEstoque(p, "VENDA PV 1", -1);
        FAIL() << "movimento aceito";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.Mensagem().contains("Produto com erro no estoque! Contacte suporte!")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Movimentos(p).size(), 1);
}

TEST_F(EstoqueDb, VendaAtualizaUltimoMovimento) {
    const int p = ProdutoComEstoque(10);
    EXPECT_TRUE(ValorSQL("Select UltMov From Produtos Where CodPro = ?", {p}).isNull());
    Vende(p, 2);
    EXPECT_FALSE(ValorSQL("Select UltMov From Produtos Where CodPro = ?", {p}).isNull());
    EXPECT_DOUBLE_EQ(Estoque(p), 8);
}

TEST_F(EstoqueDb, DuasEstacoesVendendoMantemACorrente) {
    const int p = ProdutoComEstoque(10);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    Vende(p, 3, outra);
    Vende(p, 2);
    Vende(p, 1, outra);
    EXPECT_DOUBLE_EQ(Estoque(p), 4);
    const auto l = Movimentos(p);
    ASSERT_EQ(l.size(), 4);
    for (int i = 1; i < l.size(); ++i) EXPECT_DOUBLE_EQ(l[i][2].toDouble(), l[i - 1][4].toDouble());
}

TEST_F(EstoqueDb, TravaEDestravaComAuditoria) {
    const int p = ProdutoComEstoque(0);
    TravaProduto(QString::number(p), "S", QString(), true);
    EXPECT_EQ(UsuarioTravaProduto(p), QString("ANA"));
    UsuarioAtual = "BETO";
    TravaProduto(QString::number(p), "N", "ANA", true);
    EXPECT_EQ(UsuarioTravaProduto(p), QString());
    QSqlQuery q = ExecutaSQL("Select Usuario, Modulo, Relato From Auditoria");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString("ANA"));
    EXPECT_EQ(q.value(1).toString(), QString("PRODUTOS"));
    EXPECT_EQ(QString::fromUtf8(q.value(2).toByteArray()),
              QString("BETO destravou produto %1, que foi travado por ANA").arg(p));
    EXPECT_FALSE(q.next());
    // Committed: another workstation sees the lock free.
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    EXPECT_EQ(UsuarioTravaProduto(p, outra), QString());
}

TEST_F(EstoqueDb, AtualizaPrecoVendaPelaMargem) {
    const int p = ProdutoComEstoque(0);
    ExecutaSQL("Update Produtos set PreCus = 3, MargLuc = 10 Where CodPro = ?", {p});
    AtualizaPrecoVenda(QString::number(p));
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {p}).toDouble(), 3.3);
}

TEST(Precos, FormulasDaJanela) {
    struct Caso {
        double custo, valor;
        double esperado;
        int formula;  // 0 price by margin, 1 margin by price, 2 second price, 3 second margin
    };
    const Caso casos[] = {
        {10, 35, 13.50, 0}, {10, 12, 20.00, 1}, {3, 10, 233.33, 1},
        {8, 25, 10.00, 2},  {12, 35, 16.20, 0}, {8, 10, 25.00, 3},
    };
    for (const Caso& c : casos) {
        double r = 0;
        switch (c.formula) {
        case 0: r = PrecoVendaPorMargem(c.custo, c.valor); break;
        case 1: r = MargemPorPrecoVenda(c.custo, c.valor); break;
        case 2: r = SegundoPrecoPorMargem(c.custo, c.valor); break;
        case 3: r = SegundaMargemPorPreco(c.custo, c.valor); break;
        }
        EXPECT_EQ(FormataFloat("###0.00", r), FormataFloat("###0.00", c.esperado)) << c.custo << " " << c.valor;
    }
    EXPECT_DOUBLE_EQ(AplicaPercentual(200, 15), 230);
    // List price 100, discount 10 %, then 10 % IPI, 5 % freight and no ICMS, plus 1 + 2 + 3.
    EXPECT_NEAR(CalculaCusto(100, 10, 10, 5, 0, 1, 2, 3), 90 * 1.1 * 1.05 + 6, 1e-9);
}

TEST(CustoCompra, TabelaDeFormulas) {
    TItemCustoNF i;
    i.ValUnit = 120, i.QtdEmb = 12, i.Qtd = 24, i.PerDesc = 10, i.PerIPI = 5, i.PerICMS = 12, i.DifICMS = 18;
    i.SubTrib = 48, i.TotalItens = 1000, i.VIPI = 0, i.Desconto = 50, i.DespAce = 20, i.VSeguro = 10;
    i.VFrete = 100, i.VRetido = 30, i.OutrosAcrescimos = 40;
    // u0 = 10, u1 = 9, c = 9,45, s = 0,945 %, f = 10 %.
    const double s = 0.945, f = 10.0, c = 9.45;
    const double despesas = s * 20 / 100 + s * 10 / 100;
    const double uDesc = 9 - 50 * s / 100;
    const double bens = (9 + 9 * 0.05) * (1 + f / 100);
    const double bensDesc = (uDesc + uDesc * 0.05) * (1 + f / 100);
    EXPECT_NEAR(CustoUnitarioNF(i, TRotinaCusto::UltimoCustoCompra), bens + 48.0 / 24 + despesas + s * 40 / 100, 1e-9);
    EXPECT_NEAR(CustoUnitarioNF(i, TRotinaCusto::CustoItemNFProduto), bensDesc + 48.0 / 24 + despesas, 1e-9);
    EXPECT_NEAR(CustoUnitarioNF(i, TRotinaCusto::CustoItemNF), bensDesc + s * 30 / 100 + despesas, 1e-9);
    i.FormaCalc = "43708";
    const double difIcms = 18 * (c + c * 40 / 100) / 100 - 12 * uDesc / 100;
    for (TRotinaCusto r : {TRotinaCusto::UltimoCustoCompra, TRotinaCusto::CustoItemNFProduto, TRotinaCusto::CustoItemNF})
        EXPECT_NEAR(CustoUnitarioNF(i, r), bensDesc + difIcms + despesas, 1e-9);
    i.FormaCalc = "OUTRA";
    EXPECT_EQ(CustoUnitarioNF(i, TRotinaCusto::UltimoCustoCompra), 0.0);
    // A package of 0 units: only CustoItemNF goes on, with the package value as the unit price.
    i.FormaCalc = "NORMAL";
    i.QtdEmb = 0;
    EXPECT_THROW(CustoUnitarioNF(i, TRotinaCusto::UltimoCustoCompra), EOrvalis);
    i.PerDesc = 0, i.PerIPI = 0, i.Desconto = 0, i.DespAce = 0, i.VSeguro = 0, i.VFrete = 0, i.VRetido = 0;
    EXPECT_NEAR(CustoUnitarioNF(i, TRotinaCusto::CustoItemNF), 120, 1e-9);
}

class CustoNFDb : public EstoqueDb {
protected:
    void SetUp() override {
        EstoqueDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'FORNECEDOR')");
    }
    void Nota(int codFor, const QString& num, const QDate& data, int codPro, double valUnit, double qtdEmb,
              const QString& alt = "D") {
        ExecutaSQL("Insert into NF (CodFor, NumNF, DtEntrada, TotalItens, VIPI, Desconto, DespAce, VSeguro, VFrete, VRetido,"
                   " OutrosAcrescimos) values (?, ?, ?, 100, 0, 0, 0, 0, 0, 0, 0)",
                   {codFor, num, data});
        ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, ValUnit, QtdEmb, Qtd, PerDesc, PerIPI, PerICMS, DifICMS,"
                   " SubTrib, FormaCalc, AltPreCusto) values (?, ?, 1, ?, ?, ?, 1, 0, 0, 0, 0, 0, 'NORMAL', ?)",
                   {codFor, num, codPro, valUnit, qtdEmb, alt});
    }
};

TEST_F(CustoNFDb, UltimoCustoEDataDaUltimaEntrada) {
    const int p = ProdutoComEstoque(0);
    EXPECT_EQ(UltimoCustoCompra(p), 0.0);
    EXPECT_EQ(DataUltimaEntrada(p), QString());
    Nota(1, "10", QDate(2026, 3, 1), p, 50, 10);
    Nota(1, "11", QDate(2026, 3, 5), p, 60, 10);
    Nota(1, "12", QDate(2026, 3, 9), p, 99, 10, "N");  // must not update the cost
    EXPECT_DOUBLE_EQ(UltimoCustoCompra(p), 6.0);
    EXPECT_DOUBLE_EQ(CustoItemNFProduto(p, 1, "10"), 5.0);
    EXPECT_DOUBLE_EQ(CustoItemNF("1", "12", "1"), 9.9);
    EXPECT_EQ(DataUltimaEntrada(p), QString("09/03/2026"));
}

TEST_F(CustoNFDb, EmbalagemZeroMostraErroEDaZero) {
    const int p = ProdutoComEstoque(0);
    Nota(1, "20", QDate(2026, 3, 1), p, 50, 0);
    EXPECT_EQ(UltimoCustoCompra(p), 0.0);
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.startsWith(
        "A entrada da última nota do produto pesquisado possui erros\r\nde fechamento que impossibilitam o cálculo do custo!\r\n"));
    EXPECT_EQ(dialogos.Mensagens[0].Tipo, TTipoMensagem::Erro);
    EXPECT_DOUBLE_EQ(CustoItemNF("1", "20", "1"), 50.0);
}

// Two workstations move one product at once through the product save, the stock count and a sale.
// One lock order (the product row first) means no deadlock; every wait is bounded by the lock
// time-out; a conflict is retried, or refused with the system's message, never the engine's text;
// and the movement chain adds up to the stock.
TEST_F(EstoqueDb, DuasEstacoesPelasTresViasSemImpasseNemTextoDoMotor) {
    Instalacao::DefineValor("Banco/EsperaBloqueio", "2");
    const int p = ProdutoComEstoque(100);
    const auto r = orvteste::MovimentaConcorrente(banco->Parametros(), p, 2, 30, {});
    EXPECT_TRUE(r.Erros.isEmpty()) << r.Erros.join("\n").toStdString();
    EXPECT_EQ(r.Operacoes + r.Recusas, 60);
    EXPECT_GT(r.Operacoes, 0);
    // Every wait is bounded by the attempts of at most the 2 s time-out each; how long the longest
    // took depends on the machine's load, so it is recorded, not asserted.
    RecordProperty("maior_espera_ms", int(r.MaiorEsperaMs));
    EXPECT_EQ(orvteste::ConfereCorrente(p), QString());
    EXPECT_NEAR(Estoque(p), 100 + r.VariacaoEsperada, 0.001);
}

// A workstation that keeps the product locked (a transaction left open) makes the other wait no
// longer than the lock time-out per attempt: the sale is refused in Portuguese with nothing written,
// and goes through once the first one ends.
TEST_F(EstoqueDb, EsperaPorProdutoPresoTemLimite) {
    Instalacao::DefineValor("Banco/EsperaBloqueio", "1");
    const int p = ProdutoComEstoque(10);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ASSERT_EQ(EsperaBloqueio(), 1);
    TTransacao presa(outra);
    AlteraEstoque(p, "VENDA PV 8", -1, outra);  // holds the row, uncommitted
    QElapsedTimer t;
    t.start();
    int tentativas = 0;
    try {
        RepeteEmConflito(zcnOrvalis(), [&] { ++tentativas; AlteraEstoque(p, "VENDA PV 9", -2); }, 2);
        FAIL() << "vendeu um produto preso";
    } catch (const EBancoDados& e) {
        FAIL() << "texto do motor: " << e.Mensagem().toStdString();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgConflito);
    }
    // Each attempt ended by the lock time-out, none by the other transaction: exactly the two asked
    // for, and the first at least did wait for the row.
    EXPECT_EQ(tentativas, 2);
    EXPECT_GE(t.elapsed(), 1000);
    presa.Confirma();
    EXPECT_DOUBLE_EQ(Estoque(p), 9);
    RepeteEmConflito(zcnOrvalis(), [&] { AlteraEstoque(p, "VENDA PV 9", -2); });
    EXPECT_DOUBLE_EQ(Estoque(p), 7);
    EXPECT_EQ(orvteste::ConfereCorrente(p), QString());
    EXPECT_EQ(Movimentos(p).size(), 3);
}

// The advisory lock has one holder: a second workstation can neither take it nor free it, and
// breaking it needs the holder the user saw.
TEST_F(EstoqueDb, TravaDeProdutoTemUmSoTitular) {
    const int p = ProdutoComEstoque(0);
    const QString cod = QString::number(p);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TravaProduto(cod, "S", QString(), true);  // ANA
    UsuarioAtual = "BETO";
    try {
        TravaProduto(cod, "S", QString(), true, outra);
        FAIL() << "duas estações com a trava";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString("Não foi possível buscar o produto!\r\nEle está sendo alterado pelo usuário ANA!"));
    }
    TravaProduto(cod, "N", QString(), true, outra);  // not his to free: stays ANA's
    EXPECT_EQ(UsuarioTravaProduto(p), QString("ANA"));
    EXPECT_THROW(TravaProduto(cod, "N", "CARLA", true, outra), EOrvalis);  // not the holder he saw
    EXPECT_EQ(UsuarioTravaProduto(p), QString("ANA"));
    EXPECT_EQ(Conta("Select Count(*) From Auditoria"), 0);
    TravaProduto(cod, "S", "ANA", true, outra);  // broken from the holder he saw, and audited
    EXPECT_EQ(UsuarioTravaProduto(p), QString("BETO"));
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Usuario = 'ANA'"), 1);
    // Taken inside a transaction still open on one side: the other waits, then is refused.
    UsuarioAtual = "ANA";
    TravaProduto(cod, "N", "BETO", true);
    {
        TTransacao t(outra);
        UsuarioAtual = "BETO";
        TravaProduto(cod, "S", QString(), false, outra);
        UsuarioAtual = "ANA";
        DefineEsperaBloqueio(1);
        EXPECT_THROW(TravaProduto(cod, "S", QString(), true), EOrvalis);
        t.Confirma();
    }
    EXPECT_EQ(UsuarioTravaProduto(p), QString("BETO"));
}
