#include "foundation/BiblioBanco.h"
#include "partners/FichaFornecedor.h"
#include "support/BancoTeste.h"

using namespace orv;

class FichaFornecedorDb : public orvteste::BancoTesteDb {};

// Before the invoice entry creates its table the performance reads zeros; once it exists, closed
// and entered invoices of the twelve months before the current one count, by entry date.
TEST_F(FichaFornecedorDb, DesempenhoDeCompras) {
    const QDate hoje(2026, 3, 10);
    // A database from before the purchase invoices: their tables are not there yet.
    for (const char* t : {"NFPEDIDOSCOMPRA", "NFENTREF", "ITEMNF", "NF"}) ExecutaSQL(QString("Drop table ") + t);
    EXPECT_FALSE(NotasCompraDisponiveis());
    auto m = DesempenhoFornecedor(1, hoje);
    ASSERT_EQ(m.size(), 12);
    EXPECT_EQ(m[0].Mes, "FEV/2026");
    EXPECT_EQ(m[11].Mes, "MAR/2025");
    EXPECT_EQ(MediaDesempenho(m), 0);

    ExecutaSQL("Create Table NF (CodNF Integer, CodFor Integer, Status VarChar(1), DtEntrada Date, TotalNota Double Precision)");
    ASSERT_TRUE(NotasCompraDisponiveis());
    const struct {
        int codFor;
        const char* status;
        const char* data;
        double total;
    } notas[] = {
        {1, "S", "2026-02-01", 1000}, {1, "E", "2026-02-28", 200},  {1, "C", "2026-02-10", 5000},  // cancelled: out
        {2, "S", "2026-02-10", 7000},                                                              // another supplier
        {1, "S", "2026-03-01", 9000},                                                              // current month: out
        {1, "S", "2025-03-01", 120}, {1, "S", "2025-02-28", 3000},                                 // 12 months ago / 13
    };
    for (const auto& n : notas)
        ExecutaSQL("Insert into NF (CodFor, Status, DtEntrada, TotalNota) values (?, ?, ?, ?)",
                   {n.codFor, n.status, QDate::fromString(n.data, "yyyy-MM-dd"), n.total});
    m = DesempenhoFornecedor(1, hoje);
    EXPECT_EQ(m[0].Valor, 1200);
    EXPECT_EQ(m[11].Valor, 120);
    for (int i = 1; i < 11; ++i) EXPECT_EQ(m[i].Valor, 0) << i;
    EXPECT_EQ(MediaDesempenho(m), 110);
}
