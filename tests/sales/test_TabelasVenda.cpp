/*
 * Checks the rules that the database itself enforces on the sales tables: numbers from generators,
 * rows deleted with their parent, fixed value lists, and the triggers that protect paid and
 * cancelled orders. The tests send plain SQL through ExecutaSQL and ValorSQL, so a refusal comes
 * from the engine and not from a sales class. The fixture first creates the rows that orders refer
 * to. Recusa then turns a refused statement into its message, which the tests compare with what
 * the schema should accept or reject.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>

using namespace orv;

namespace {

class TabelasVendaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // Customer 1 and condition 1 are what NovoPedido refers to. Condition 2 exists so that a
        // test can change an order's condition without failing on a missing one.
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
        ExecutaSQL("Insert into CondPag (CodCondPag) values (1)");
        ExecutaSQL("Insert into CondPag (CodCondPag) values (2)");
    }

    // A new order numbered by the database, read back as the closing will.
    int NovoPedido(const QString& cancelado = "N") {
        // CodPed is left out of the insert so that the database has to assign it, and Returning
        // brings the assigned number back.
        return ValorSQL("Insert into Pedidos (CodCli, Data, Cancelado, CodCondPag, TotalPed) "
                        "values (1, '2026-12-17', ?, 1, 100) Returning CodPed",
                        {cancelado})
            .toInt();
    }

    // The database's refusal of `sql`, or empty when it went through.
    static QString Recusa(const QString& sql, const QVariantList& v = {}) {
        // Only database errors become text, and any other exception still fails the test. A
        // statement that is accepted really runs, so its changes remain for the steps that follow.
        try {
            ExecutaSQL(sql, v);
        } catch (const EBancoDados& e) {
            return e.Mensagem();
        }
        return {};
    }
};

}  // namespace

TEST_F(TabelasVendaDb, NumerosDePedidoEOrcamentoVemDeGeradores) {
    // The first order of an empty table is number 2, then each one more, whatever rows were typed.
    EXPECT_EQ(NovoPedido(), 2);
    EXPECT_EQ(NovoPedido(), 3);
    // Types 'O' and 'S' share one number sequence, so the second insert gets the next number
    // although its type differs.
    const int orc1 = ValorSQL("Insert into Orcamentos (CodCli, TipoOrc) values (1, 'O') Returning CodOrc").toInt();
    const int orc2 = ValorSQL("Insert into Orcamentos (CodCli, TipoOrc) values (1, 'S') Returning CodOrc").toInt();
    EXPECT_GT(orc1, 0);
    EXPECT_EQ(orc2, orc1 + 1);
    // A second workstation's insert in its own open transaction never takes the same number.
    QSqlDatabase outra = banco->AbreOutra("outra");
    // The other connection's row is still uncommitted when NovoPedido runs. A generator advances
    // outside transactions, while a highest-plus-one read would miss that row and give out the
    // same number twice.
    outra.transaction();
    const int deOutra =
        ValorSQL("Insert into Pedidos (CodCli, Data, TotalPed) values (1, '2026-12-17', 5) Returning CodPed", {}, outra)
            .toInt();
    EXPECT_EQ(NovoPedido(), deOutra + 1);
    outra.commit();
}

TEST_F(TabelasVendaDb, LinhasDoOrcamentoSaemComEleETextoLivreComSuaLinha) {
    ExecutaSQL("Insert into Produtos (CodPro) values (0)");
    ExecutaSQL("Insert into Produtos (CodPro) values (-1)");
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodCli) values (10, 1)");
    // Codes 0 and -1 each get a line and its free text, so that deleting one line later can show
    // that the other's text stays.
    for (int p : {0, -1}) {
        ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda) values (10, ?, 1, 5)", {p});
        ExecutaSQL("Insert into OrcamentosPD (CodOrc, CodPro, Descricao) values (10, ?, 'PECA AVULSA')", {p});
    }
    ExecutaSQL("Insert into OrcamentosServicos (CodOrc, Item, CodServico, Qtd) values (10, 1, -1, 1)");
    // a product at most once per quote; free-form codes only 0 to -49
    EXPECT_FALSE(Recusa("Insert into OrcamentosItens (CodOrc, CodPro, Qtd) values (10, 0, 2)").isEmpty());
    ExecutaSQL("Insert into Produtos (CodPro) values (-50)");
    // Product -50 exists and its line is accepted, so the refusal of its text on the next
    // statement can only come from the allowed range of codes.
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd) values (10, -50, 1)");
    EXPECT_FALSE(Recusa("Insert into OrcamentosPD (CodOrc, CodPro) values (10, -50)").isEmpty());

    // Deleting the line of -1 takes its text along and leaves one, that of product 0. Deleting the
    // quote then empties all three child tables.
    ExecutaSQL("Delete From OrcamentosItens Where CodOrc = 10 And CodPro = -1");
    EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosPD Where CodOrc = 10").toInt(), 1);
    ExecutaSQL("Delete From Orcamentos Where CodOrc = 10");
    for (const char* t : {"OrcamentosItens", "OrcamentosPD", "OrcamentosServicos"})
        EXPECT_EQ(ValorSQL(QString("Select Count(*) From %1").arg(t)).toInt(), 0) << t;
}

TEST_F(TabelasVendaDb, RestricoesDosValoresFixos) {
    // Supplies the order number that replaces %1 in the statements below.
    const int ped = NovoPedido();
    const struct {
        const char* sql;
        bool aceito;
    } casos[] = {
        {"Insert into Orcamentos (CodOrc, TipoOrc) values (20, 'X')", false},
        {"Insert into Orcamentos (CodOrc, TipoOrc, TipoEntrega, StatusOs, NivelComb) values (21, NULL, 'C', -1, 8)", true},
        {"Insert into Orcamentos (CodOrc, StatusOs) values (22, 7)", false},
        {"Insert into Orcamentos (CodOrc, NivelComb) values (23, 9)", false},
        {"Update Pedidos set Fase = 'XX' Where CodPed = %1", false},
        {"Update Pedidos set Fase = 'SF', TipoEntrega = 'E' Where CodPed = %1", true},
        {"Update Pedidos set TipoEntrega = 'R' Where CodPed = %1", false},
        {"Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
         "values (1, %1, 'ADM', '2026-12-17', '07:00:00', 'AS')", true},
        {"Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
         "values (2, %1, 'ADM', '2026-12-17', '07:00:00', 'ZZ')", false},
        {"Insert into Finalizadoras (CodFinal) values (1)", true},
        {"Insert into FormaPag (CodPed, CodFinal, Valor) values (%1, 1, 60)", true},
        {"Insert into FormaPag (CodPed, CodFinal, Valor) values (%1, 1, 40)", false},
        {"Insert into FormaPag (CodPed, CodFinal, Valor) values (%1, 9999, 40)", false},
    };
    // The cases share one database and run in order. Form 1 must be inserted before the payments
    // that use it, and the payment of 40 is refused because the accepted payment of 60 already
    // holds that form for the order.
    for (const auto& c : casos) {
        // QString::arg warns when the text has no placeholder, so it is called only for the
        // statements that contain %1.
        const QString sql = QString(c.sql).contains("%1") ? QString(c.sql).arg(ped) : QString(c.sql);
        EXPECT_EQ(Recusa(sql).isEmpty(), c.aceito) << c.sql;
    }
}

TEST_F(TabelasVendaDb, PedidoComParcelaPagaNaoTrocaPagamento) {
    const int ped = NovoPedido();
    // The receivable is linked to the order by this number written as text, together with the
    // customer's code.
    const QString doc = QString::number(ped);
    // Form 1 has to exist, otherwise the later change of CodFinal could be refused for a missing
    // form and not for the paid instalment.
    ExecutaSQL("Insert into Finalizadoras (CodFinal) values (1)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento) values (1, ?)", {doc});
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest) values (1, ?, 1)", {doc});
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest) values (1, ?, 2)", {doc});
    // nothing paid yet: the condition may change
    EXPECT_TRUE(Recusa("Update Pedidos set CodCondPag = 2 Where CodPed = ?", {ped}).isEmpty());
    // One paid instalment out of two is enough to lock both the condition and the payment form.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-17' Where Documento = ? And NPrest = 2", {doc});
    for (const char* sql : {"Update Pedidos set CodCondPag = 1 Where CodPed = ?",
                            "Update Pedidos set CodFinal = 1 Where CodPed = ?"}) {
        const QString msg = Recusa(sql, {ped});
        EXPECT_TRUE(msg.contains("Pedido com parcela recebida!")) << sql << " -> " << msg.toStdString();
    }
    // The condition is still the 2 set before the payment, which shows that the refused update
    // changed nothing.
    EXPECT_EQ(ValorSQL("Select CodCondPag From Pedidos Where CodPed = ?", {ped}).toInt(), 2);
    // other columns, and another customer's document with the same number, are not its business
    EXPECT_TRUE(Recusa("Update Pedidos set TotalPed = 90, CodCondPag = 2 Where CodPed = ?", {ped}).isEmpty());
    // Customer 2 gets a paid instalment under this order's number, but the order belongs to
    // customer 1. The guard must match customer and document together, or it would lock the wrong
    // order.
    const int outro = NovoPedido();
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'BIA')");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento) values (2, ?)", {QString::number(outro)});
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, DataPagto) values (2, ?, 1, '2026-12-01')",
               {QString::number(outro)});
    EXPECT_TRUE(Recusa("Update Pedidos set CodCondPag = 2 Where CodPed = ?", {outro}).isEmpty());
}

TEST_F(TabelasVendaDb, PedidoCanceladoSoSaiDoCancelamentoOuDaNota) {
    const int ped = NovoPedido();
    // The flag, the date and the phase go in one update, because once the order is cancelled a
    // separate update of the others would be refused.
    ExecutaSQL("Update Pedidos set Cancelado = 'S', DataCanc = '2026-12-17', Fase = 'FN' Where CodPed = ?", {ped});
    const QString msg = Recusa("Update Pedidos set ObsImpressao = 'X' Where CodPed = ?", {ped});
    EXPECT_TRUE(msg.contains("Pedido cancelado não pode ser alterado!")) << msg.toStdString();
    EXPECT_TRUE(ValorSQL("Select ObsImpressao From Pedidos Where CodPed = ?", {ped}).isNull());
    // clearing the cancelled invoice passes before any other guard
    ExecutaSQL("Alter trigger Pedidos inactive");
    // This write is itself a change to a cancelled order, so the trigger is switched off just for
    // it and is active again before the clearing is tested.
    ExecutaSQL("Update Pedidos set CodNf = 7 Where CodPed = ?", {ped});
    ExecutaSQL("Alter trigger Pedidos active");
    EXPECT_TRUE(Recusa("Update Pedidos set CodNf = NULL Where CodPed = ?", {ped}).isEmpty());
    EXPECT_TRUE(ValorSQL("Select CodNf From Pedidos Where CodPed = ?", {ped}).isNull());
    // reverting the cancellation is the one other update it takes
    EXPECT_TRUE(Recusa("Update Pedidos set Cancelado = 'N' Where CodPed = ?", {ped}).isEmpty());
}

TEST_F(TabelasVendaDb, FluxoDoPedidoNumeradoPeloGerador) {
    const int ped = NovoPedido();
    // The caller draws the number first and passes it as CodFluxo, unlike orders, which get theirs
    // during the insert.
    const int a = ValorSQL("Select Gen_Id(Gen_PedidosFluxo, 1) From Rdb$Database").toInt();
    const int b = ValorSQL("Select Gen_Id(Gen_PedidosFluxo, 1) From Rdb$Database").toInt();
    for (int c : {a, b})
        ExecutaSQL("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
                   "values (?, ?, 'ADM', '2026-12-17', '08:00:00', 'AS')",
                   {c, ped});
    // Both rows carry the same date and time, so only the generated number can tell which one is
    // the latest.
    EXPECT_EQ(ValorSQL("Select First 1 CodFluxo From PedidosFluxo Where CodPed = ? Order By CodFluxo Desc", {ped}).toInt(), b);
    // Using b + 1 avoids a repeated key, which leaves the nonexistent order 999 as the reason for
    // the refusal.
    EXPECT_FALSE(Recusa("Insert into PedidosFluxo (CodFluxo, CodPed, Usuario, Data, Hora, Fase) "
                        "values (?, 999, 'ADM', '2026-12-17', '08:00:00', 'AS')",
                        {b + 1})
                     .isEmpty());
}
