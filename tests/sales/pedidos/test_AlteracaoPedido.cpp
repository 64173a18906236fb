/*
 * Checks how a closed order is changed, first the arithmetic and texts on plain structures, then
 * the saving against the database. The database tests fill a TAlteracaoPedido with the values as
 * loaded beside the new ones and hand it to GravaAlteracao, which refuses when the stored order no
 * longer matches the loaded side. What it wrote is read back by SQL, while refusals and forced
 * failures are judged by comparing Retrato before and after. The last test covers the credit
 * check, which is called on its own and not through the saving.
 */
#include "PedidoTeste.h"

#include "foundation/Erros.h"
#include "sales/pedidos/AlteracaoPedido.h"

using namespace orv;
using namespace orv::vendas;

namespace {

// The condition's surcharge or discount becomes one factor for lines and services alike. With both
// rates set the surcharge wins: 5 and 3 give 1.05, not 1.02.
TEST(AlteracaoPedido, TaxaDaCondicaoRecalculaLinhasEServicos) {
    const struct {
        double acre, desc, fator;
    } casos[] = {{5, 0, 1.05}, {0, 3, 0.97}, {5, 3, 1.05}, {0, 0, 1.0}};
    for (const auto& c : casos) {
        QVector<TLinhaValorPV> l{{1, 2, 100, 0, 10, 0, 0}, {2, 1, 50, 0, 0, 0, 0}};
        QVector<TServicoValorPV> s{{1, 40, 0, 0}};
        const double bruto = RecalculaTotaisPV(l, s, TaxaCondicao(c.acre, c.desc));
        // The lines and services are changed in place; the gross comes back as the return value.
        EXPECT_NEAR(l[0].PreVenda, 100 * c.fator, 1e-9);
        EXPECT_NEAR(l[0].TotalItem, 180 * c.fator, 1e-9);
        EXPECT_NEAR(s[0].Valor, 40 * c.fator, 1e-9);
        EXPECT_NEAR(bruto, (180 + 50 + 40) * c.fator, 1e-9);
    }
}

TEST(AlteracaoPedido, DescontoGeralSobreProdutosERateioFechaNoCentavo) {
    // 10 % on a gross of 150 of which 50 are services: 10,00.
    EXPECT_DOUBLE_EQ(ValorDescontoGeral(150, 50, 10), 10.0);
    // When the whole gross is services, nothing is left to discount and the result is 0.
    EXPECT_DOUBLE_EQ(ValorDescontoGeral(50, 50, 10), 0.0);
    // Three equal lines share 10,00: the last takes the cent the thirds leave over.
    QVector<TLinhaValorPV> l(3);
    for (auto& x : l) x.TotalItem = 10;
    RateiaDescontoGeral(l, 10, 30);
    EXPECT_NEAR(l[0].DescontoGeral + l[1].DescontoGeral + l[2].DescontoGeral, 10.0, 1e-9);
    // The first share is 10 × 10 / 30 = 3.333…; with a tolerance of 1e-9 a share rounded to 3.33
    // would fail here.
    EXPECT_NEAR(l[0].DescontoGeral, 10.0 / 3, 1e-9);
    // A base of 0 shares nothing instead of dividing by it.
    RateiaDescontoGeral(l, 5, 0);
    // The lines still held the shares of the previous call, so this also shows that a zero base
    // clears old shares instead of leaving them.
    for (const auto& x : l) EXPECT_EQ(x.DescontoGeral, 0.0);
}

// Leaving either discount field recomputes the other one from it. A refused PE7 request puts the
// discount back to 0, while a refused PE3 request lowers it to the maximum: 8 with a maximum of 5
// ends as 5,0000 and 5,00. While an order is loading the same 8 is accepted without a question.
// The remembered value is compared as a number, so "4" equals "4,0000" and nothing is
// recalculated.
TEST(AlteracaoPedido, SaidaDoDescontoGeralPedeSupervisorConformeOsLimites) {
    // Gross 150,00 of which 50,00 are services: the discount is taken from 100,00.
    const struct {
        const char* caso;
        const char *perc, *valor, *lembrado;
        bool doPercentual, senha, carregando, libera;
        double maximo;
        const char *percFinal, *valorFinal, *pedido, *mensagem;
        bool recalcula;
    } casos[] = {
        {"livre dentro do maximo", "4", "0,00", "0,0000", true, false, false, false, 5, "4,0000", "4,00", "", "", true},
        {"todo desconto com supervisor, recusado", "4", "0,00", "0,0000", true, true, false, false, 5, "0,0000", "0,00",
         "Autoriza desconto geral/PE7", "", true},
        {"acima do maximo recusado fica o maximo", "8", "0,00", "0,0000", true, false, false, false, 5, "5,0000", "5,00",
         "Autoriza desconto acima do máximo/PE3", "", true},
        {"acima do maximo liberado", "8", "0,00", "0,0000", true, true, false, true, 5, "8,0000", "8,00",
         "Autoriza desconto acima do máximo/PE3", "", true},
        {"pelo valor", "0,0000", "10", "0,00", false, false, false, false, 20, "10,0000", "10,00", "", "", true},
        {"o total dos itens", "0,0000", "100", "0,00", false, false, false, false, 200, "0,0000", "0,00", "",
         "Desconto total deve ser menor que o total dos itens!", true},
        {"carregando nao pergunta", "8", "0,00", "0,0000", true, true, true, false, 5, "8,0000", "8,00", "", "", true},
        {"sem mudanca", "4,0000", "4,00", "4", true, true, false, false, 0, "4,0000", "4,00", "", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        orvteste::TDialogosRoteiro dialogos;
        DefineDialogos(&dialogos);
        QString pedido;
        // The fields go in as typed and are rewritten by the call, so the same object is checked
        // afterwards.
        TCamposDescontoPV campos{c.perc, c.valor, c.lembrado};
        TRegrasDescontoPV r;
        r.Bruto = 150;
        r.TotalServicos = 50;
        r.SenhaDescontoGeral = c.senha;
        r.DescontoGeralMax = c.maximo;
        r.Carregando = c.carregando;
        const TSaidaDescontoPV s = SaiDescontoGeralPV(campos, c.doPercentual, r, [&](const QString& t, const QString& d) {
            // Keeps the text of the latest request and stays empty when the supervisor was not
            // asked.
            pedido = t + "/" + d;
            // A name means authorised, an empty optional means refused.
            return c.libera ? std::optional<QString>("CHEFE") : std::nullopt;
        });
        // The registered pointer refers to this iteration's local script, so it is replaced before
        // that object is destroyed.
        DefineDialogos(nullptr);
        EXPECT_EQ(campos.Percentual, c.percFinal);
        EXPECT_EQ(campos.Valor, c.valorFinal);
        EXPECT_EQ(pedido, c.pedido);
        EXPECT_EQ(dialogos.Textos().join("|"), c.mensagem);
        EXPECT_EQ(s.Recalcula, c.recalcula);
    }
}

TEST(AlteracaoPedido, TextoDeAuditoriaComDadosAntigosENovos) {
    TDadosAuditoriaPV a{"10", "OFICINA", "0,0000", "1", "DINHEIRO", "2", "30/60/90", "20/06/2026", "1", "JOAO", "0,00", "0,00"};
    // The new data start as a copy and differ in the seller alone, so both blocks must agree in
    // every other row.
    TDadosAuditoriaPV n = a;
    n.Vendedor = "2";
    n.NomeVendedor = "MARIA";
    EXPECT_EQ(TextoAuditoriaAlteracao(500, a, n),
              "ALTERACAO DO PEDIDO 500\r\rDADOS ANTIGOS\rCLIENTE: 10 - OFICINA\rDESCONTO: 0,0000\rFINALIZADORA: 1 - DINHEIRO\r"
              "COND. PAGAMENTO: 2 - 30/60/90\rDATA: 20/06/2026\rVENDEDOR: 1 - JOAO\rFRETE: 0,00\rDESP. ACE.: 0,00\r\r"
              "DADOS NOVO\rCLIENTE: 10 - OFICINA\rDESCONTO: 0,0000\rFINALIZADORA: 1 - DINHEIRO\r"
              "COND. PAGAMENTO: 2 - 30/60/90\rDATA: 20/06/2026\rVENDEDOR: 2 - MARIA\rFRETE: 0,00\rDESP. ACE.: 0,00");
}

// Alteracao supplies a change that matches the seeded order except for what the test asks for, and
// Parcelas reads the resulting instalments back as one line of text.
class AlteracaoPedidoDb : public orvteste::PedidoPVDb {
protected:
    // The order as loaded, with a net value and condition of the test's choosing.
    static TAlteracaoPedido Alteracao(double liquido = 100, int condPag = 2) {
        TAlteracaoPedido a;
        a.CodPed = kPed;
        // Loaded and new codes start equal. A test simulates the user's edit by changing the new
        // one, and a stale window by letting the loaded one differ from the database.
        a.CodCliCarregado = a.CodCli = 10;
        a.CodFinalCarregado = a.CodFinal = 1;
        a.CodCondPagCarregada = 2;
        a.CodCondPag = condPag;
        a.CodVenCarregado = a.CodVen = 1;
        a.Data = QDateTime(QDate(2026, 6, 20), QTime(0, 0));
        a.ValorBruto = a.ValorLiquido = liquido;
        // The lines repeat the seeded items, 3 × 100 and 1 × 20, so their sum stays 320 whatever
        // net value is passed.
        a.Linhas = {{1, 3, 100, 100, 0, 300, 0}, {2, 1, 20, 20, 0, 20, 0}};
        a.TextoAuditoria = "ALTERACAO DO PEDIDO 500";
        return a;
    }
    static QString Parcelas(int codCli = 10) {
        // An unpaid instalment shows "-" and 0.00. With no instalments List yields null, which
        // reads as an empty string.
        return ValorSQL("Select List(NPrest || ':' || Coalesce(Duplicata, '') || ':' || Cast(ValPrest As Numeric(15,2)) || ':' || DataVenc || ':' || "
                        "Coalesce(Cast(DataPagto As VarChar(10)), '-') || ':' || Cast(ValPagto As Numeric(15,2)), ' ') From "
                        "(Select * From CtItRec Where CodCli = ? And Documento = '500' Order By NPrest)",
                        {codCli})
            .toString();
    }
};

// Saving replaces the old receivable of 320 by instalments of the new net value. For 100 in three
// parts, 33.33 × 3 leaves 0.01, which the first part takes. With BaixaCrVista = 'S' the instalment
// due on the order's own date is written as paid that day, while the one 30 days later stays open.
TEST_F(AlteracaoPedidoDb, FinanceiroRegeradoPelaCondicao) {
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
               "values (4, 'ENTRADA+30', 0, 0, 'S', 'N', 'N')");
    ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (4, 1, 0)");
    ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (4, 2, 30)");
    ExecutaSQL("Update CondPag Set FormaCalc = 'N' Where CodCondPag = 2");
    const struct {
        const char* caso;
        int cond;
        const char* baixa;
        const char* parcelas;
        int documentos;
    } casos[] = {
        {"tres parcelas", 2, "N",
         "1:500/A:33.34:2026-07-20:-:0.00 2:500/B:33.33:2026-08-19:-:0.00 3:500/C:33.33:2026-09-18:-:0.00", 1},
        // A condition without instalment rows writes no receivable at all, as at the closing.
        {"sem parcelas", 1, "N", "", 0},
        {"entrada baixada", 4, "S", "1:500/A:50.00:2026-06-20:2026-06-20:50.00 2:500/B:50.00:2026-07-20:-:0.00", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL("Update Config Set BaixaCrVista = ?", {c.baixa});
        cdsConfig().Carrega();
        // The previous case stored its own condition. Alteracao states 2 as the loaded one, so
        // without this reset the save would be refused as changed elsewhere.
        ExecutaSQL("Update Pedidos Set CodCondPag = 2 Where CodPed = 500");
        GravaAlteracao(Alteracao(100, c.cond));
        EXPECT_EQ(Parcelas(), c.parcelas);
        EXPECT_EQ(Conta("Select Count(*) From CtReceb Where Documento = '500'"), c.documentos);
        if (!c.documentos) {
            // Put a receivable back for the next case.
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, CodPed) values (10, '500', 100, 500)");
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (10, '500', 1, 100)");
        }
    }
    // The order's total takes the net value, while the items' total remains the sum of the lines.
    EXPECT_EQ(ValorSQL("Select Cast(TotalPed As Numeric(15,2)) || '|' || Cast(TotalItens As Numeric(15,2)) From Pedidos Where CodPed = 500").toString(), "100.00|320.00");
    // One audit row for each of the three saves.
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato = 'ALTERACAO DO PEDIDO 500'"), 3);
}

TEST_F(AlteracaoPedidoDb, PedidoRecebidoMudaDeClienteComFinanceiroECaixa) {
    RecebeNoCaixa();
    // Taken before the change because the instalments must arrive under customer 11 unaltered,
    // payment date and paid value included. A received order's receivable is moved, not generated
    // again.
    const QString antes = Parcelas(10);
    TAlteracaoPedido a = Alteracao(320);
    a.CodCli = 11;
    // The receipt status is read before saving and travels with the change; its mark names cashier
    // opening 12.
    a.Status = VerificaRecebimento(10, kPed);
    ASSERT_EQ(a.Status.Marca, "RECEBIDO - TR 12");
    GravaAlteracao(a);
    EXPECT_EQ(Parcelas(11), antes);
    EXPECT_EQ(Parcelas(10), "");
    EXPECT_EQ(ValorSQL("Select CodCli || '|' || Cast(ValFat As Numeric(15,2)) From CtReceb Where Documento = '500'").toString(), "11|320.00");
    // The cashier's item must follow the customer too, since it refers to the instalment by
    // customer, document and number.
    EXPECT_EQ(ValorSQL("Select CodCli From TerRecItens").toInt(), 11);
    EXPECT_EQ(ValorSQL("Select CodCli From Pedidos Where CodPed = 500").toInt(), 11);
}

// The window re-priced the order by a new condition: its new total replaces the one it loaded. A
// re-pricing stored by another workstation in between (same lines, another total) is refused.
TEST_F(AlteracaoPedidoDb, NovoTotalSoSobreOTotalCarregado) {
    // Read from the database as a window would do when loading, so the comparison inside the save
    // finds the same total.
    const double carregado = ValorSQL("Select TotalPed From Pedidos Where CodPed = 500").toDouble();
    TAlteracaoPedido a = Alteracao(310.40, 1);
    a.TotalPedCarregado = carregado;
    GravaAlteracao(a);
    EXPECT_EQ(ValorSQL("Select CodCondPag || '|' || Cast(TotalPed As Numeric(15,2)) From Pedidos Where CodPed = 500").toString(),
              "1|310.40");

    QSqlDatabase outra = banco->AbreOutra("outra");
    ExecutaSQL("Update Pedidos Set TotalPed = 1250.00 Where CodPed = 500", {}, outra);
    const QString antes = Retrato();
    TAlteracaoPedido b = Alteracao(300, 2);
    // Condition 1 and 310.40 are what the first save left. The loaded side therefore differs from
    // the database in the total alone, which is now 1250.00.
    b.CodCondPagCarregada = 1;
    b.TotalPedCarregado = 310.40;
    try {
        // Written as try and catch rather than EXPECT_THROW because the message must be checked
        // too; reaching the next line means that nothing was refused.
        GravaAlteracao(b);
        ADD_FAILURE() << "wrote over another workstation's total";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgPedidoAlteradoOutro);
    }
    EXPECT_EQ(Retrato(), antes);
}

TEST_F(AlteracaoPedidoDb, SoVendedorRegeraComOsMesmosValores) {
    ExecutaSQL("Update CondPag Set FormaCalc = 'N' Where CodCondPag = 2");
    TAlteracaoPedido a = Alteracao(320);
    a.CodVen = 2;
    GravaAlteracao(a);
    // The receivable is generated again even though only the seller changed, and 320 splits into
    // the same 106.68, 106.66 and 106.66 that the fixture seeded.
    EXPECT_EQ(Parcelas(), "1:500/A:106.68:2026-07-20:-:0.00 2:500/B:106.66:2026-08-19:-:0.00 3:500/C:106.66:2026-09-18:-:0.00");
    EXPECT_EQ(ValorSQL("Select CodVen From Pedidos Where CodPed = 500").toInt(), 2);
}

TEST_F(AlteracaoPedidoDb, RecusasEFalhasNaoDeixamNada) {
    const QString antes = Retrato();
    // Another workstation changed the seller meanwhile: the header no longer holds what was loaded.
    {
        QSqlDatabase outra = banco->AbreOutra("outra");
        // The seller is now 2 in the database while the change still states 1 as loaded.
        ExecutaSQL("Update Pedidos Set CodVen = 2 Where CodPed = 500", {}, outra);
        TAlteracaoPedido a = Alteracao();
        a.CodCondPag = 1;
        try {
            GravaAlteracao(a);
            ADD_FAILURE() << "changed over another workstation's change";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgPedidoAlteradoOutro);
        }
        // Put back so that the comparison with the first snapshot, which includes the seller,
        // holds here and in the later checks.
        ExecutaSQL("Update Pedidos Set CodVen = 1 Where CodPed = 500", {}, outra);
    }
    EXPECT_EQ(Retrato(), antes);
    // An instalment sent to the bank or reported to the credit bureau is never deleted.
    for (const char* coluna : {"FezRemessa", "StatusSerasa"}) {
        SCOPED_TRACE(coluna);
        // The column name goes into the text because a bound parameter can stand for a value but
        // not for an identifier.
        ExecutaSQL(QString("Update CtItRec Set %1 = 1 Where NPrest = 3").arg(coluna));
        const QString marcado = Retrato();
        EXPECT_THROW(GravaAlteracao(Alteracao()), EOrvalis);
        EXPECT_EQ(Retrato(), marcado);
        ExecutaSQL(QString("Update CtItRec Set %1 = 0").arg(coluna));
    }
    // Broken after each step: nothing of the change remains.
    for (const char* etapa : {"PEDIDOS", "PEDIDOSITENS", "CTRECEB", "TERRECITENS", "AUDITORIA"}) {
        SCOPED_TRACE(etapa);
        // Customer, condition, price and total all change, so the steps have something to write
        // that a rollback must take back.
        TAlteracaoPedido a = Alteracao(90, 1);
        a.CodCli = 11;
        a.Linhas[0].PreVenda = 90;
        // The callback receives the name of each step reached and throws at the chosen one. A step
        // that is no longer reported would throw nothing and fail the test as well.
        EXPECT_THROW(GravaAlteracao(a, zcnOrvalis(), [&](const QString& e) { if (e == etapa) throw EOrvalis("falha"); }),
                     EOrvalis);
        EXPECT_EQ(Retrato(), antes);
    }
}

TEST_F(AlteracaoPedidoDb, CreditoDaAlteracaoSemOProprioPedido) {
    int pedidos = 0;
    const TAutorizaPV nega = [&](const QString&, const QString&) {
        ++pedidos;
        return std::optional<QString>();
    };
    // Limit 1000 with the order's own 320 open: a change to 950 fits, since those 320 are what changes.
    EXPECT_TRUE(VerificaCreditoPV(10, 2, kPed, 950, nega));
    EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    // Another open document of 100 does count.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (10, 'X1', 100)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (10, 'X1', 1, 100, '2026-01-01')");
    // Overdue since January: blocking days 0 (setting empty) means -1, never blocks.
    EXPECT_TRUE(VerificaCreditoPV(10, 2, kPed, 900, nega));
    EXPECT_FALSE(VerificaCreditoPV(10, 2, kPed, 950, nega));
    EXPECT_EQ(dialogos.Perguntas.last(), "Cliente não possui crédito disponível. Solicitar liberação?");
    // The setting blocks when the customer has no days of his own; the customer's -1 never does.
    ExecutaSQL("Update Config Set DiasBloqCred = 5");
    cdsConfig().Carrega();
    dialogos.Respostas = {true};
    // The value is just 10, far within the limit, so the overdue document is the sole reason to
    // block.
    EXPECT_FALSE(VerificaCreditoPV(10, 2, kPed, 10, nega));
    EXPECT_EQ(dialogos.Perguntas.last(), "Cliente possui débitos! Solicitar liberação?");
    // The limit question above was not answered with yes, so the supervisor was asked once, after
    // the question about debts.
    EXPECT_EQ(pedidos, 1);
    ExecutaSQL("Update Clientes Set DiasBloqCred = -1 Where CodCli = 10");
    EXPECT_TRUE(VerificaCreditoPV(10, 2, kPed, 10, nega));
    // A cash condition never asks.
    EXPECT_TRUE(VerificaCreditoPV(11, 1, kPed, 99999, nega));
}

}  // namespace
