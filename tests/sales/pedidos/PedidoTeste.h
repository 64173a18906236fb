/*
 * Seeds one order by plain SQL on top of the LojaVendasDb fixture, so the tests start from known
 * rows without running the program's own closing. SetUp leaves the receivable unpaid; a test that
 * needs money received calls RecebeNoCaixa afterwards. Retrato is taken before and after an
 * operation, and equal texts show that a refused or failed one left what it reads unchanged.
 */
#pragma once
// A closed order for the after-sale tests: order 500 of customer 10 on the 30/60/90 condition,
// 3 × product 1 at 100 and 1 × product 2 at 20 (net 320), with its receivable of three open
// instalments.
#include "../TerminalTeste.h"

#include "foundation/BiblioBanco.h"

namespace orvteste {

class PedidoPVDb : public LojaVendasDb {
protected:
    static constexpr int kPed = 500;
    void SetUp() override {
        LojaVendasDb::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts below would still run.
        if (IsSkipped()) return;
        using orv::ExecutaSQL;
        ExecutaSQL("Update Config Set TemEntrSep = 'S', BaixaCrVista = 'N', CodContaVendas = Null, DiasBloqCred = Null");
        // Config was changed by direct SQL; the loaded settings are read again so the program code
        // sees the new values.
        orv::cdsConfig().Carrega();
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, "
                   "ValFrete, ValDespAce, TotalPed, TotalItens, TotalServicos, Fase) "
                   "values (500, 1, 10, 1, 2, '2026-06-20', '10:00:00', 'N', 0, 0, 0, 320, 320, 0, 'AS')");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 1, 3, 100, 100, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 2, 1, 20, 20, 0)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed) values (10, '500', '2026-06-20', 320, 1, 500)");
        // 320 / 3 cut to cents is 106.66, and 3 × 106.66 = 319.98; the first instalment carries
        // the missing 0.02.
        const double v[] = {106.68, 106.66, 106.66};
        // i = 1 to 3 gives the duplicates 500/A to 500/C, due 2026-07-20, 2026-08-19 and
        // 2026-09-18.
        for (int i = 1; i <= 3; ++i)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, Inativa) "
                       "values (10, '500', ?, ?, ?, ?, 'N')",
                       {i, QString("500/%1").arg(QChar('A' + i - 1)), v[i - 1], QDate(2026, 6, 20).addDays(30 * i)});
    }
    // The order's receivable received at the cashier in opening 12 (closed unless told).
    static void RecebeNoCaixa(bool caixaAberto = false) {
        using orv::ExecutaSQL;
        ExecutaSQL("Insert into TerRec (CodTR, Usuario, Fechado) values (12, 'ANA', ?)", {caixaAberto ? "N" : "S"});
        ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, CodCli, Documento, NPrest) values (12, 1, 10, '500', 1)");
        // Instalments 2 and 3 stay open, so the order is partly paid: 106.68 of 320.
        ExecutaSQL("Update CtItRec Set DataPagto = '2026-06-21', ValPagto = ValPrest Where CodCli = 10 And Documento = '500' "
                   "And NPrest = 1");
    }
    static double Estoque(int codPro) {
        return orv::ValorSQL("Select Estoque From Produtos Where CodPro = ?", {codPro}).toDouble();
    }
    // Every table the after-sale processes write, as one comparable text.
    static QString Retrato() {
        // The inner Order By fixes the sequence in which List joins the rows. Coalesce is needed
        // because one null operand turns a whole concatenation into null.
        QStringList r;
        for (const char* sql :
             {"Select Count(*) || '/' || Coalesce(Sum(ValPrest), 0) From CtItRec",
              "Select Count(*) || '/' || Coalesce(Sum(ValFat), 0) From CtReceb",
              "Select List(CodCli || ':' || Documento || ':' || NPrest || ':' || ValPrest || ':' || Coalesce(Cast(DataPagto As VarChar(10)), '-'), ' ') From "
              "(Select * From CtItRec Order By CodCli, Documento, NPrest)",
              "Select Count(*) From ProdutosMov", "Select Count(*) From Auditoria", "Select Count(*) From PedidosFluxo",
              "Select Count(*) From Devolucoes", "Select List(CodPro || '=' || Estoque, ' ') From (Select * From Produtos Order By CodPro)",
              "Select List(CodPro || '=' || Qtd || '@' || PreVenda, ' ') From (Select * From PedidosItens Order By CodPro)",
              "Select CodCli || Cancelado || Coalesce(Fase, '-') || CodCondPag || CodVen || TotalPed || Coalesce(TotalServicos, 0) "
              "From Pedidos Where CodPed = 500",
              "Select List(CodCli, ' ') From TerRecItens", "Select List(Cancelado, '') From PedidosServicos"})
            r << orv::ValorSQL(sql).toString();
        return r.join(" | ");
    }
};

}  // namespace orvteste
