#include "foundation/BiblioBanco.h"
#include "partners/InativacaoClientes.h"
#include "support/BancoTeste.h"

using namespace orv;

class InativacaoClientesDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        agora = QDateTime(QDate(2026, 6, 15), QTime(10, 0));
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (1, 'DINHEIRO', 'N')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (2, 'CHEQUE', 'N')");
        Cliente(1, "ANA", "N");       // 13 months ago with cheque, yesterday with cash
        Pedido(1, 13 * 30 + 5, 2);
        Pedido(1, 1, 1);
        Cliente(2, "BETO", "N");      // only a cancelled order
        Pedido(2, 500, 1, "S");
        Cliente(3, "CIDA", "N");      // 400 days ago
        Pedido(3, 400, 1);
        Cliente(4, "DITO", "S");      // inactive already
        Pedido(4, 400, 1);
        Cliente(5, "EVA", "N");       // no order
        Cliente(6, "FABIO", "N");     // today, and a NULL cancel flag
        Pedido(6, 0, 1, QString());
    }
    void Cliente(int cod, const QString& nome, const QString& inativo) {
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (?, ?, ?)", {cod, nome, inativo});
    }
    void Pedido(int cli, int diasAtras, int finalizadora, const QString& cancelado = "N") {
        ExecutaSQL("Insert into Pedidos (CodCli, Data, CodFinal, Cancelado) values (?, ?, ?, ?)",
                   {cli, agora.date().addDays(-diasAtras), finalizadora,
                    cancelado.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cancelado)});
    }
    QStringList Nomes(const TFiltroInativacao& f) {
        QStringList r;
        for (const auto& c : FiltraClientesInativar(f)) r << c.Nome;
        return r;
    }
    QDateTime agora;
};

TEST_F(InativacaoClientesDb, FiltroPorMesesEFinalizadoras) {
    const struct {
        int meses;
        QList<int> finalizadoras;
        QStringList esperados;
    } casos[] = {
        {12, {}, {"CIDA"}},
        // Only the cheque counts: Ana's cash purchase of yesterday does not.
        {12, {2}, {"ANA"}},
        {12, {1, 2}, {"CIDA"}},
        // 0 months: every active customer with a counted order before this moment.
        {0, {}, {"ANA", "CIDA", "FABIO"}},
        {14, {}, {}},
    };
    for (const auto& c : casos) EXPECT_EQ(Nomes({c.meses, c.finalizadoras, agora}), c.esperados) << c.meses;
    const auto l = FiltraClientesInativar({12, {}, agora});
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].UltimaCompra, agora.date().addDays(-400));
    EXPECT_EQ(FinalizadorasInativacao().first().second, QStringLiteral("    1 - DINHEIRO"));
}

// The batch writes the marked customers and an audit line; a customer who bought on another
// workstation after the filter is left active and listed; the next filter no longer shows them.
TEST_F(InativacaoClientesDb, ExecutaReconfereCadaCliente) {
    Cliente(7, "GIL", "N");
    Pedido(7, 500, 2);
    const TFiltroInativacao f{12, {}, agora};
    ASSERT_EQ(Nomes(f), (QStringList{"CIDA", "GIL"}));
    // Another workstation sells to Cida after the list was shown.
    ExecutaSQL("Insert into Pedidos (CodCli, Data, CodFinal, Cancelado) values (3, ?, 1, 'N')", {agora.date()},
               banco->AbreOutra("estacao2"));
    const auto r = InativaClientes(f, {3, 7}, "ADMIN");
    EXPECT_EQ(r.Inativados, (QList<int>{7}));
    EXPECT_EQ(r.Ignorados, (QList<int>{3}));
    EXPECT_TRUE(r.Recusas.isEmpty());
    EXPECT_EQ(ValorSQL("Select list(CodCli) From (Select CodCli From Clientes Where Inativo = 'S' Order by CodCli)").toString(), "4,7");
    EXPECT_EQ(ValorSQL("Select count(*) From Auditoria Where Modulo = 'CLIENTES' and Usuario = 'ADMIN'").toInt(), 1);
    EXPECT_TRUE(Nomes(f).isEmpty());
    // Nothing marked: nothing written, no audit line.
    EXPECT_TRUE(InativaClientes(f, {}, "ADMIN").Inativados.isEmpty());
    EXPECT_EQ(ValorSQL("Select count(*) From Auditoria").toInt(), 1);
}
