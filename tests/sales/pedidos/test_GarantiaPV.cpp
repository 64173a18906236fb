#include "../TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "sales/pedidos/AlteracaoPedido.h"
#include "sales/pedidos/CarregaPedido.h"
#include "sales/pedidos/GarantiaPV.h"

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

class GarantiaPVDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado) "
                   "values (7, 1, 10, 1, 1, '2026-06-20', 'N')");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf) values (7, 1, 5, 100, 100)");
    }
    static TGarantia Garantia(double qtd) {
        TGarantia g;
        g.CodPed = 7;
        g.CodPro = 1;
        g.CodProFabr = "R-10";
        g.Qtd = qtd;
        g.QtdDigitada = QString::number(qtd).replace('.', ',');
        g.Defeito = "NAO LIGA";
        return g;
    }
    // The newest phase as the window shows it.
    static int Fluxo() { return ValorSQL("Select Coalesce(CodFluxo, 0) From Pedidos Where CodPed = 7").toInt(); }
};

TEST_F(GarantiaPVDb, LimiteDaQuantidadeVendida) {
    // 5 sold, 2 + 2 claimed: 1 more is accepted, 2 more are refused.
    const int a = RegistraGarantia(Garantia(2), "ANA");
    const int b = RegistraGarantia(Garantia(2), "ANA");
    EXPECT_GT(b, a);
    try {
        RegistraGarantia(Garantia(2), "ANA");
        ADD_FAILURE() << "a claim past the sold quantity was stored";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgQtdAcimaMaxima);
    }
    const int c = RegistraGarantia(Garantia(1), "ANA");
    EXPECT_DOUBLE_EQ(QtdEmGarantia(7, 1), 5);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'GARANTIA'").toInt(), 3);
    EXPECT_EQ(QString::fromUtf8(ValorSQL("Select Relato From Auditoria Where Modulo = 'GARANTIA' Order by CodAuditoria Desc Rows 1")
                                    .toByteArray()),
              "GARANTIA PRODUTO R-10 DO PEDIDO 7\rQTD. GARANTIA: 1");
    // The line shows its claims, in order, joined by " - ".
    const TPedidoCarregado p = CarregaPedido(7);
    EXPECT_DOUBLE_EQ(p.Produtos[0].QtdGarantia, 5);
    EXPECT_EQ(p.Produtos[0].Garantias, QStringLiteral("%1 - %2 - %3").arg(a).arg(b).arg(c));
}

TEST_F(GarantiaPVDb, QuantidadeFracionariaEDefeitoLongo) {
    ExecutaSQL("Update PedidosItens Set Qtd = 3 Where CodPed = 7");
    RegistraGarantia(Garantia(2.5), "ANA");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Qtd From Garantias").toDouble(), 2.5);
    // A defect longer than its column: nothing of the claim remains, not even its audit row.
    TGarantia g = Garantia(0.5);
    g.Defeito = QString(300, 'X');
    EXPECT_THROW(RegistraGarantia(g, "ANA"), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Count(*) From Garantias").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'GARANTIA'").toInt(), 1);
}

// Two workstations claiming the last units of a line: the second, whose view of the claims was
// taken before the first committed, cannot claim past the sold quantity.
TEST_F(GarantiaPVDb, DuasEstacoesNaMesmaLinha) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The other workstation's transaction starts (and sees no claim) before this one claims 4.
    ASSERT_TRUE(IniciaTransacao(outra));
    EXPECT_DOUBLE_EQ(QtdEmGarantia(7, 1, outra), 0);
    RegistraGarantia(Garantia(4), "ANA");
    try {
        RegistraGarantia(Garantia(3), "BIA", outra);
        ADD_FAILURE() << "the second workstation claimed past the sold quantity";
    } catch (const EOrvalis& e) {
        EXPECT_FALSE(e.Mensagem().contains("conflict", Qt::CaseInsensitive)) << e.Mensagem().toStdString();
    }
    DesfazTransacao(outra);
    // On its own, afresh, it is told the quantity is above what is left.
    try {
        RegistraGarantia(Garantia(3), "BIA", outra);
        ADD_FAILURE() << "claim past the sold quantity";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgQtdAcimaMaxima);
    }
    EXPECT_DOUBLE_EQ(QtdEmGarantia(7, 1), 4);
}

TEST_F(GarantiaPVDb, SeparacaoEPedidoIncorretos) {
    struct {
        const char* temEntrSep;
        const char* nova;
        const char* texto;
    } casos[] = {{"S", "AS", "A SEPARAR"}, {"A", "AS", "A SEPARAR"}, {"E", "AR", "AGUARDANDO ROTA"}};
    ExecutaSQL("Update Config Set TemEntrSep = 'A'");
    cdsConfig().Carrega();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.temEntrSep);
        EXPECT_EQ(MarcaSeparacaoIncorreta(7, c.temEntrSep, "ANA", Fluxo()), c.nova);
        EXPECT_EQ(ValorSQL("Select Fase From Pedidos Where CodPed = 7").toString(), c.nova);
        EXPECT_EQ(ValorSQL("Select P.CodFluxo - Max(F.CodFluxo) From Pedidos P Join PedidosFluxo F On F.CodPed = P.CodPed "
                           "Where P.CodPed = 7 Group by P.CodFluxo").toInt(), 0);
        const TPedidoCarregado p = CarregaPedido(7);
        ASSERT_GE(p.Fluxo.size(), 2);
        EXPECT_EQ(p.Fluxo[0].Fase, c.texto);
        EXPECT_EQ(p.Fluxo[1].Fase, "SEPARACAO INCORRETA");
        EXPECT_EQ(p.Fluxo[0].Usuario, "ANA");
    }
    MarcaPedidoIncorreto(7, "ANA", Fluxo());
    EXPECT_EQ(ValorSQL("Select Fase From Pedidos Where CodPed = 7").toString(), "PI");
    EXPECT_EQ(CarregaPedido(7).FaseAtual, "PEDIDO INCORRETO");
    // No audit rows: the phases carry the user.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria").toInt(), 0);
}

// Claims and phase marks from a window loaded before another workstation cancelled the order or
// marked its phase: refused, nothing written; the rows they do write carry the server's date.
TEST_F(GarantiaPVDb, GarantiaEFasesSobreOPedidoComoEstaGravado) {
    const int visto = Fluxo();
    QSqlDatabase outra = banco->AbreOutra("outra");
    MarcaPedidoIncorreto(7, "BIA", visto, outra);
    const auto retrato = [] {
        return ValorSQL("Select Count(*) || '|' || (Select Count(*) From Garantias) || '|' || (Select Fase From Pedidos Where CodPed = 7) "
                        "From PedidosFluxo")
            .toString();
    };
    const QString depois = retrato();
    const struct {
        const char* caso;
        std::function<void()> acao;
    } casos[] = {
        {"separacao incorreta", [&] { MarcaSeparacaoIncorreta(7, "S", "ANA", visto); }},
        {"pedido incorreto", [&] { MarcaPedidoIncorreto(7, "ANA", visto); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        try {
            c.acao();
            ADD_FAILURE() << "marked over another workstation's mark";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgPedidoAlteradoOutro);
        }
        EXPECT_EQ(retrato(), depois);
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidosFluxo Where Data = Current_Date").toInt(), 1);

    ExecutaSQL("Update Pedidos Set Cancelado = 'S' Where CodPed = 7", {}, outra);
    try {
        RegistraGarantia(Garantia(1), "ANA");
        ADD_FAILURE() << "claim stored on a cancelled order";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "O pedido 7 foi cancelado em outro terminal!");
    }
    EXPECT_EQ(retrato(), depois);
    ExecutaSQL("Update Pedidos Set Cancelado = 'N' Where CodPed = 7", {}, outra);
    RegistraGarantia(Garantia(1), "ANA");
    EXPECT_EQ(ValorSQL("Select Count(*) From Garantias Where DataGarantia = Current_Date").toInt(), 1);
}

}  // namespace
