#pragma once
// Customers, orders, cashier entries and receivables for the finance desk's customer reports, on
// the report catalogue; the print date is 18/12/2026 and the settings block after 5 days with a
// minimum billing of 2.000,00.
//
//  1 AUTO PECAS  seller 1, limit 5.000 (standard 3.000); order 600 received under its number,
//                order 601 (cashier discount 10,00 on 100,00) grouped into AG1, not received;
//                AG1 open: 1.200,00 due 12/12 (overdue) and 800,00 due 13/12 (the cut-off day);
//                credits CR1 open, CR2 paid, CR3 with an empty group mark
//  2 JOAO        own blocking days 10; order 602 (seller 2, also named ANA PAULA) grouped into
//                AG2, which the cashier received; AG2 1.500,00 due 08/12 (the cut-off day);
//                credit CR4 gathered into AG2
//  3 MARIA       order 603 grouped into AG3, which the cashier received for customer 1 only;
//                AG3 1.100,00 plus 50,00 surcharge, over the limit of 1.000
//  4 MARIA       same name and phone as 3, credit 'N'; order 605 with a total of 0 under the
//                second "DINHEIRO" form; X4 300,00 less 50,00 overdue
//  5 PEDRO       limit 1.500, no receivable at all, no order
//  6 ZECA        order 606 exactly three months before the print, its instalment paid
//  7 LUIZ        only a cancelled order (604); an inactive instalment of 5.000,00, which the
//                counter (and so the credit standing) still counts as used
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "reports/LojaRelatorios.h"

#include <QDateTime>

namespace orvteste {

inline const QDate kHojeClientes(2026, 12, 18);

inline void PreparaClientesFinanceiro() {
    using orv::ExecutaSQL;
    PreparaCatalogoRelatorios();
    const QVariant nulo;
    ExecutaSQL("Update Config Set DiasBloqCred = 5, FatMinimo = 2000");
    const char* ven = "Insert into Vendedores (CodVen, NomeVen, Ativo) values (?, ?, 'S')";
    ExecutaSQL(ven, {1, "ANA PAULA"});
    ExecutaSQL(ven, {2, "ANA PAULA"});
    ExecutaSQL(ven, {3, "BRUNO COSTA"});
    const char* fin = "Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (?, ?, ?)";
    ExecutaSQL(fin, {100, "DINHEIRO", "N"});
    ExecutaSQL(fin, {101, "CARTAO VISA", "N"});
    ExecutaSQL(fin, {102, "BOLETO ANTIGO", "S"});
    ExecutaSQL(fin, {103, "DINHEIRO", "N"});
    ExecutaSQL("Insert into AtivCli (CodAtivCli, DesAtivCli) values (1, 'OFICINA MECANICA')");
    const char* cli =
        "Insert into Clientes (CodCli, NomeCli, Tel1Cli, CodVen, CodFinal, CodAtivCli, Credito, LimiteCredito, LimiteCreditoPadrao, "
        "UltAltLimiteCredito, DiasBloqCred) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(cli, {1, "AUTO PECAS BOA VIAGEM LTDA", "8433221100", 1, 100, 1, "S", 5000.0, 3000.0, QDate(2026, 11, 10), nulo});
    ExecutaSQL(cli, {2, "JOAO DA SILVA MECANICA", "84999887766", 3, 101, nulo, "S", 2000.0, 2000.0, nulo, 10});
    ExecutaSQL(cli, {3, "MARIA OLIVEIRA", "1133334444", 3, 100, 1, "S", 1000.0, 500.0, QDate(2026, 12, 1), 0});
    ExecutaSQL(cli, {4, "MARIA OLIVEIRA", "1133334444", 3, 100, nulo, "N", 0.0, 0.0, nulo, nulo});
    ExecutaSQL(cli, {5, "PEDRO SEM COMPRAS", nulo, 1, 100, nulo, "S", 1500.0, 1500.0, nulo, nulo});
    ExecutaSQL(cli, {6, "ZECA QUITADO", "8432100000", 1, 100, nulo, "S", 1200.0, 1200.0, nulo, nulo});
    ExecutaSQL(cli, {7, "LUIZ CANCELADO", nulo, 1, 100, nulo, "N", nulo, nulo, nulo, nulo});
    const char* ped =
        "Insert into Pedidos (CodPed, CodVen, CodCli, Data, Hora, Cancelado, CodFinal, Desconto, VlrDescTR, VlrDescAgrup, VlrAcrescTR, "
        "TotalPed, ValFrete, ValDespAce) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(ped, {600, 1, 1, QDate(2026, 12, 1), "09:15:00", "N", 100, 0.0, nulo, 0.0, nulo, 1000.0, 25.0, nulo});
    ExecutaSQL(ped, {601, 1, 1, QDate(2026, 12, 2), "10:20:00", "N", 100, nulo, 10.0, nulo, nulo, 100.0, nulo, nulo});
    ExecutaSQL(ped, {602, 2, 2, QDate(2026, 12, 3), "11:00:00", "N", 101, 0.0, nulo, nulo, nulo, 1500.0, nulo, 12.5});
    ExecutaSQL(ped, {603, 3, 3, QDate(2026, 12, 4), "14:45:00", "N", 100, 0.0, nulo, nulo, 55.0, 1100.0, nulo, nulo});
    ExecutaSQL(ped, {604, 1, 7, QDate(2026, 12, 5), "15:00:00", "S", 100, 0.0, nulo, nulo, nulo, 1234.56, nulo, nulo});
    ExecutaSQL(ped, {605, 3, 4, QDate(2026, 12, 6), "16:30:00", "N", 103, 0.0, 5.0, nulo, nulo, 0.0, nulo, nulo});
    ExecutaSQL(ped, {606, 1, 6, QDate(2026, 9, 18), "08:00:00", "N", 100, 0.0, nulo, nulo, nulo, 1250.0, nulo, nulo});
    const char* it = "Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (?, ?, ?, ?, ?)";
    ExecutaSQL(it, {600, 1, 1, 1000.0, 0.0});
    ExecutaSQL(it, {601, 2, 10, 10.0, nulo});
    ExecutaSQL(it, {602, 3, 1, 1500.0, 0.0});
    ExecutaSQL(it, {603, 2, 1, 1100.0, 0.0});
    ExecutaSQL(it, {604, 1, 1, 1234.56, 0.0});
    ExecutaSQL(it, {605, 4, 2, 55.5, 0.0});
    ExecutaSQL(it, {606, 1, 1, 1250.0, 0.0});
    const char* doc = "Insert into CtReceb (CodCli, Documento, DataEmi, CodFinal, Observacao) values (?, ?, ?, ?, ?)";
    const char* parc =
        "Insert into CtItRec (CodCli, Documento, NPrest, DataVenc, ValPrest, Desconto, Acrescimo, DataPagto, DocGrupo, Inativa) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(doc, {1, "600", QDate(2026, 12, 1), 100, nulo});
    ExecutaSQL(parc, {1, "600", 1, QDate(2026, 12, 1), 1000.0, nulo, nulo, QDate(2026, 12, 1), nulo, "N"});
    ExecutaSQL(doc, {1, "601", QDate(2026, 12, 2), 100, nulo});
    ExecutaSQL(parc, {1, "601", 1, QDate(2027, 1, 2), 90.0, nulo, nulo, nulo, "AG1", "N"});
    ExecutaSQL(doc, {1, "AG1", QDate(2026, 12, 2), nulo, "AGRUPAMENTO"});
    ExecutaSQL(parc, {1, "AG1", 1, QDate(2026, 12, 12), 1200.0, nulo, nulo, nulo, "GRUPO", "N"});
    ExecutaSQL(parc, {1, "AG1", 2, QDate(2026, 12, 13), 800.0, nulo, nulo, nulo, "GRUPO", "N"});
    ExecutaSQL(doc, {1, "CR1", QDate(2026, 11, 1), nulo, "DEVOLUCAO DE PECA"});
    ExecutaSQL(parc, {1, "CR1", 1, QDate(2026, 11, 1), -150.0, nulo, nulo, nulo, nulo, "N"});
    ExecutaSQL(doc, {1, "CR2", QDate(2026, 11, 5), nulo, "CREDITO BALCAO"});
    ExecutaSQL(parc, {1, "CR2", 1, QDate(2026, 11, 5), -1250.0, nulo, nulo, QDate(2026, 11, 20), nulo, "N"});
    ExecutaSQL(doc, {1, "CR3", QDate(2026, 11, 5), nulo, "SOBRA DE TROCO"});
    ExecutaSQL(parc, {1, "CR3", 1, QDate(2026, 11, 5), -300.0, nulo, nulo, nulo, "", "N"});
    ExecutaSQL(doc, {2, "602", QDate(2026, 12, 3), 101, nulo});
    ExecutaSQL(parc, {2, "602", 1, QDate(2027, 1, 3), 1500.0, nulo, nulo, nulo, "AG2", "N"});
    ExecutaSQL(doc, {2, "AG2", QDate(2026, 12, 3), nulo, nulo});
    ExecutaSQL(parc, {2, "AG2", 1, QDate(2026, 12, 8), 1500.0, nulo, nulo, nulo, "GRUPO", "N"});
    ExecutaSQL(doc, {2, "CR4", QDate(2026, 11, 20), nulo, "CREDITO DE DEVOLUCAO"});
    ExecutaSQL(parc, {2, "CR4", 1, QDate(2026, 11, 20), -500.0, nulo, nulo, nulo, "AG2", "N"});
    ExecutaSQL(doc, {3, "603", QDate(2026, 12, 4), 100, nulo});
    ExecutaSQL(parc, {3, "603", 1, QDate(2027, 1, 4), 1100.0, nulo, nulo, nulo, "AG3", "N"});
    ExecutaSQL(doc, {3, "AG3", QDate(2026, 12, 4), nulo, nulo});
    ExecutaSQL(parc, {3, "AG3", 1, QDate(2027, 1, 4), 1100.0, nulo, 50.0, nulo, "GRUPO", "N"});
    ExecutaSQL(doc, {4, "X4", QDate(2026, 11, 1), 100, nulo});
    ExecutaSQL(parc, {4, "X4", 1, QDate(2026, 11, 30), 300.0, 50.0, nulo, nulo, nulo, "N"});
    ExecutaSQL(doc, {7, "IN7", QDate(2026, 10, 1), nulo, nulo});
    ExecutaSQL(parc, {7, "IN7", 1, QDate(2026, 10, 1), 5000.0, nulo, nulo, nulo, nulo, "S"});
    ExecutaSQL(doc, {6, "606", QDate(2026, 9, 18), 100, nulo});
    ExecutaSQL(parc, {6, "606", 1, QDate(2026, 10, 18), 1250.0, nulo, nulo, QDate(2026, 10, 18), nulo, "N"});
    ExecutaSQL("Insert into TerRec (CodTR, Data, Usuario) values (1, '2026-12-10', 'ADMIN')");
    const char* rec = "Insert into TerRecItens (CodTR, CodLanc, CodCli, Documento) values (1, ?, ?, ?)";
    ExecutaSQL(rec, {1, 1, "600"});
    ExecutaSQL(rec, {2, 2, "AG2"});
    ExecutaSQL(rec, {3, 1, "AG3"});
    const char* alt =
        "Insert into AltCredCliente (CodCli, LimCreditoAnterior, LimCreditoAtual, DtAlteracao, Hora, Usuario) values (?, ?, ?, ?, ?, ?)";
    ExecutaSQL(alt, {1, 3000.0, 5000.0, QDate(2026, 11, 10), "10:00", "ADMIN"});
    ExecutaSQL(alt, {3, 500.0, 800.0, QDate(2026, 12, 1), "09:00", "ANA"});
    ExecutaSQL(alt, {1, 2000.0, 3000.0, QDate(2026, 11, 5), "08:00", "ADMIN"});
    ExecutaSQL(alt, {3, 800.0, 1000.0, QDate(2026, 12, 1), "14:30", "ANA"});
    orv::DefineAgoraRelatorio(QDateTime(kHojeClientes, QTime(9, 30, 15)));
}

}  // namespace orvteste
