// Two workstations writing the stock of the same two products at once, each process with the lines
// in its own order (a sale in the grid's order, a purchase closing in the invoice's, a cancellation
// by code): the one that comes second waits for the first's commit and then goes on, instead of
// both holding a row the other waits for until the lock time-out.
#include "pedidos/PedidoTeste.h"

#include "catalog/Estoque.h"
#include "foundation/Erros.h"
#include "purchasing/invoices/FechamentoNF.h"
#include "sales/FechamentoPedido.h"
#include "sales/pedidos/CancelamentoPedido.h"
#include "support/EstoqueConcorrente.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <atomic>
#include <memory>

namespace {

using orv::ExecutaSQL;
using orv::ValorSQL;

class OrdemProdutosDb : public orvteste::PedidoPVDb {
protected:
    void SetUp() override {
        PedidoPVDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Produtos Set Estoque = 50");
        ExecutaSQL("Update Config Set TemEntrSep = 'N', FormaPagTV = 1");
        orv::cdsConfig().Carrega();
        // A purchase invoice of 10 units of product 1 and 4 of product 2, in that item order.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA PAULISTA')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (1, 1102, 'COMPRA')");
        ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, TipoNF, TotalItens, TotalNota, VFrete, FreteInc, "
                   "Desconto, VIPI, VRetido, BICMS, VICMS, Status, Tipo) "
                   "values (1, '1001', '1', '2026-12-01', '2026-12-03', ?, 1080, 1080, 0, 'N', 0, 0, 0, 0, 0, 'N', 0)",
                   {int(orv::tnfProduto)});
        const struct {
            int item, codPro;
            double qtd, valUnit;
        } itens[] = {{1, kProdA, 10, 100}, {2, kProdB, 4, 20}};
        for (const auto& i : itens)
            ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, PerDesc, PerIPI, PerICMS, "
                       "AltPreCusto, AltEstoque, CodNat, TotalMerc, TotalItem, VlrDesc, SubTrib, BaseICMS) "
                       "values (1, '1001', ?, ?, ?, 1, ?, 0, 0, 0, 'N', 'S', 1, ?, ?, 0, 0, 0)",
                       {i.item, i.codPro, i.qtd, i.valUnit, i.qtd * i.valUnit, i.qtd * i.valUnit});
    }

    // A quote of seller 1 for customer 10, paid at once, with its lines in the order given.
    static orv::vendas::TPedidoFechamento Venda(const QVector<int>& produtos, int codVen = 1) {
        orv::vendas::TPedidoFechamento p;
        p.CodOrc = ValorSQL("Insert Into Orcamentos (CodVen, CodCli, TipoOrc, Data, CodFinal, CodCondPag) "
                            "Values (?, 10, 'O', Current_Date, 1, 1) Returning CodOrc", {codVen})
                       .toInt();
        p.CodVen = codVen;
        p.CodCli = 10;
        p.CodFinal = 1;
        p.CodCondPag = 1;
        p.TipoEntrega = "C";
        p.DataOrc = QDate::currentDate();
        for (int codPro : produtos) {
            ExecutaSQL("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf, Desconto) Values (?, ?, 1, 10, 10, 0)",
                       {p.CodOrc, codPro});
            orv::vendas::TLinhaFechamento l;
            l.CodPro = codPro;
            l.CodProFabr = "REF";
            l.Qtd = 1;
            l.PreVenda = l.PrecoInf = 10;
            p.Linhas << l;
        }
        p.TotalProdutos = p.ValorOrcamento = p.ValorLiquido = 10.0 * produtos.size();
        return p;
    }

    struct TCorrida {
        int CodPed = 0;
        QString ErroVenda, ErroOutro;
        bool ViuEspera = false;
        qint64 Ms = 0;
    };
    // The sale closes at a second workstation and stops right after its first stock write, holding
    // what it took, until this workstation's process is seen waiting on a product row; then it goes
    // on and commits, and this one goes on after it.
    TCorrida Corre(const orv::vendas::TPedidoFechamento& venda, const std::function<void(QSqlDatabase)>& outro) {
        TCorrida r;
        const auto param = banco->Parametros();
        const orv::vendas::TConfigFechamento cfg = orv::vendas::TConfigFechamento::Le();
        const int principal = ValorSQL("Select Current_Connection From RDB$Database").toInt();
        std::atomic<bool> segurando{false};
        std::unique_ptr<QThread> balcao(QThread::create([&] {
            {
                QSqlDatabase db = orv::AbreConexao(param, "segunda");
                QSqlDatabase vigia = orv::AbreConexao(param, "vigia");
                try {
                    r.CodPed = orv::vendas::GravaPedido(venda, cfg, db, [&](const QString& etapa) {
                        if (etapa != QLatin1String("ESTOQUE") || segurando) return;
                        segurando = true;
                        r.ViuEspera = QTest::qWaitFor(
                            [&] {
                                orv::IniciaTransacao(vigia);
                                const bool espera = ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 "
                                                             "And Mon$Attachment_Id = ? And Mon$Sql_Text Containing 'Produtos'",
                                                             {principal}, vigia)
                                                        .toInt() > 0;
                                orv::ConfirmaTransacao(vigia);
                                return espera;
                            },
                            60000);
                    });
                } catch (const orv::EOrvalis& e) {
                    r.ErroVenda = e.Mensagem();
                }
            }
            for (const char* n : {"vigia", "segunda"}) {
                orv::FechaConexao(n);
                QSqlDatabase::removeDatabase(n);
            }
        }));
        QElapsedTimer relogio;
        relogio.start();
        balcao->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return segurando.load() || balcao->isFinished(); }, 60000));
        try {
            outro(orv::zcnOrvalis());
        } catch (const orv::EOrvalis& e) {
            r.ErroOutro = e.Mensagem();
        }
        EXPECT_TRUE(balcao->wait(60000));
        r.Ms = relogio.elapsed();
        return r;
    }
};

TEST_F(OrdemProdutosDb, ProcessosComProdutosEmOrdemCruzadaNaoEsperamOTempoLimite) {
    const struct {
        const char* caso;
        // What this workstation does; `outra`: a second sale of both products, in code order.
        std::function<void(QSqlDatabase, const orv::vendas::TPedidoFechamento& outra)> outro;
        double estoqueA, estoqueB;   // after the sale of one unit of each and the other process
    } casos[] = {
        {"venda contra fechamento de nota",
         [](QSqlDatabase db, const orv::vendas::TPedidoFechamento&) {
             orv::TOpcoesFechamento op;
             op.Hoje = QDate(2026, 12, 18);
             orv::FechaNota(orv::PreparaFechamento(1, "1001", false, db), op, db);
         },
         59, 53},
        {"venda contra cancelamento",
         [](QSqlDatabase db, const orv::vendas::TPedidoFechamento&) {
             orv::vendas::TCancelamento c;
             c.Pedido.CodPed = kPed;
             c.Pedido.CodCli = 10;
             c.Motivo = "DESISTIU";
             orv::vendas::GravaCancelamento(c, db);
         },
         52, 50},
        {"venda contra venda",
         [](QSqlDatabase db, const orv::vendas::TPedidoFechamento& outra) {
             orv::vendas::GravaPedido(outra, orv::vendas::TConfigFechamento::Le(), db);
         },
         48, 48},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TearDown();
        SetUp();
        // The other workstation's grid shows its lines product 2 first. Quotes get their lines long
        // before they are closed: both are written first.
        const orv::vendas::TPedidoFechamento venda = Venda({kProdB, kProdA});
        const orv::vendas::TPedidoFechamento outra = Venda({kProdA, kProdB}, 2);
        const TCorrida r = Corre(venda, [&](QSqlDatabase db) { c.outro(db, outra); });
        EXPECT_GT(r.CodPed, 0) << r.ErroVenda.toStdString();
        EXPECT_EQ(r.ErroOutro, "");
        EXPECT_TRUE(r.ViuEspera);
        // Well within the lock time-out that a wait in a circle runs into.
        EXPECT_LT(r.Ms, orv::EsperaBloqueio() * 1000) << r.Ms;
        EXPECT_DOUBLE_EQ(Estoque(kProdA), c.estoqueA);
        EXPECT_DOUBLE_EQ(Estoque(kProdB), c.estoqueB);
        EXPECT_EQ(orvteste::ConfereCorrente(kProdA), "");
        EXPECT_EQ(orvteste::ConfereCorrente(kProdB), "");
    }
}

// A product row another workstation keeps busy through every attempt: the closing writes nothing
// and the seller reads that he may try again, not that the administrator must be told.
TEST_F(OrdemProdutosDb, VendaQueNaoObtemOProdutoPedeParaTentarDeNovo) {
    QSqlDatabase outra = banco->AbreOutra("balcao");
    const int espera = orv::EsperaBloqueio();
    orv::DefineEsperaBloqueio(1);
    const orv::vendas::TPedidoFechamento venda = Venda({kProdB, kProdA});
    orv::IniciaTransacao(outra);
    ExecutaSQL("Update Produtos Set Estoque = Estoque + 1 Where CodPro = ?", {kProdA}, outra);
    QString mensagem;
    try {
        orv::vendas::GravaPedido(venda, orv::vendas::TConfigFechamento::Le());
    } catch (const orv::EOrvalis& e) {
        mensagem = e.Mensagem();
    }
    orv::DesfazTransacao(outra);
    orv::DefineEsperaBloqueio(espera);
    EXPECT_EQ(mensagem, orv::vendas::kMsgFechamentoConcorrente);
    EXPECT_FALSE(mensagem.contains("Comunique o administrador"));
    EXPECT_EQ(Conta("Select Count(*) From Pedidos Where CodPed <> ?", {kPed}), 0);
    EXPECT_TRUE(ValorSQL("Select CodPed From Orcamentos Where CodOrc = ?", {venda.CodOrc}).isNull());
    EXPECT_DOUBLE_EQ(Estoque(kProdA), 50);
    EXPECT_DOUBLE_EQ(Estoque(kProdB), 50);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov"), 0);
}

}  // namespace
