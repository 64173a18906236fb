/*
 * Loads a self-contained set of receivables: settings and lookups first, then customers, orders,
 * document headers, their instalments and finally cheques. Customer code and document number tie
 * an instalment to its header, and an order's document carries the order number as text. The last
 * step fixes the report clock at 18/12/2026, and the due dates are chosen around that day, so
 * moving the clock changes which open instalments are overdue. Unlike the customer fixture, it
 * does not build on the report catalogue.
 */
#pragma once
// Receivables for the receivables report: an on-time and an open instalment of one customer, two
// orders grouped into a group document, a credit, an inactive instalment, instalments paid late
// with a surcharge and with a discount, a card operator's receivable, and cheques in several
// statuses. Amounts of a thousand and more; 2 % interest a month.
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"

#include <QDateTime>

namespace orvteste {

inline void PreparaCtReceb() {
    using orv::ExecutaSQL;
    // An update, not an insert: it takes effect only if Config already holds a row, and on an
    // empty table it would change nothing without failing.
    ExecutaSQL("Update Config Set JurosMensal = 2");
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')");
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (2, 'BANCO DO BRASIL S/A')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, ClienteCartao) values (100, 'DINHEIRO', 'N', 'N', 'N')");
    // ClienteCartao holds the customer code of the card operator as text; '9' is the customer
    // inserted below, who owns document C1. The other two forms carry 'N' in that column.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, ClienteCartao) values (101, 'CARTAO VISA', 'N', 'S', '9')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, ClienteCartao) values (102, 'BOLETO ANTIGO', 'S', 'N', 'N')");
    const char* cli =
        "Insert into Clientes (CodCli, NomeCli, NomeFantCli, EndCli, NumEndCli, CodCidade, Tel1Cli, Tel2Cli, CNPJCli, CPFCli) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QVariant nulo;
    ExecutaSQL(cli, {1, "AUTO PECAS BOA VIAGEM LTDA", "BOA VIAGEM", "RUA DAS FLORES", "120", 2412609, "8433221100", "84999887766",
                     "12345678000190", nulo});
    ExecutaSQL(cli, {2, "JOAO DA SILVA MECANICA", "JOAO", "AV BRASIL", "5", nulo, "1133334444", nulo, nulo, "12345678909"});
    // Everything but code and name is null, which exercises the report with no address, phone or
    // tax number.
    ExecutaSQL(cli, {3, "MARIA OLIVEIRA", nulo, nulo, nulo, nulo, nulo, nulo, nulo, nulo});
    ExecutaSQL(cli, {9, "OPERADORA CARTAO VISA", nulo, nulo, nulo, nulo, nulo, nulo, "99888777000166", nulo});
    const char* ped = "Insert into Pedidos (CodPed, CodCli, Data, CodNF, CodPedECF) values (?, ?, ?, ?, ?)";
    // The four orders cover the fiscal number cases: 100 has only an invoice number (55), 345 only
    // a CodPedECF (17), and 346 and 200 have 0 in both.
    ExecutaSQL(ped, {100, 1, QDate(2026, 10, 10), 55, 0});
    ExecutaSQL(ped, {345, 2, QDate(2026, 10, 1), 0, 17});
    ExecutaSQL(ped, {346, 2, QDate(2026, 10, 5), 0, 0});
    ExecutaSQL(ped, {200, 3, QDate(2026, 9, 15), 0, 0});
    const char* doc = "Insert into CtReceb (CodCli, Documento, DataEmi, CodFinal, Observacao) values (?, ?, ?, ?, ?)";
    ExecutaSQL(doc, {1, "100", QDate(2026, 10, 10), 100, "PEDIDO 100"});
    ExecutaSQL(doc, {2, "345", QDate(2026, 10, 1), 100, nulo});
    ExecutaSQL(doc, {2, "346", QDate(2026, 10, 5), 100, nulo});
    ExecutaSQL(doc, {2, "AG1", QDate(2026, 10, 20), nulo, "AGRUPAMENTO"});
    ExecutaSQL(doc, {2, "CR1", QDate(2026, 11, 25), nulo, "CREDITO"});
    ExecutaSQL(doc, {3, "200", QDate(2026, 9, 15), 100, nulo});
    ExecutaSQL(doc, {9, "C1", QDate(2026, 11, 16), 101, nulo});
    const char* it =
        "Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, DataVenc, ValPrest, Desconto, Acrescimo, DataPagto, ValPagto, "
        "DocGrupo, Inativa, Especie, BoletaChegou, CodLocalPag) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(it, {1, "100", 1, "100/1", QDate(2026, 11, 10), 1500.0, nulo, nulo, QDate(2026, 11, 10), 1500.0, nulo, "N", "DM", "S", 1});
    // Still open and eight days past due on the print date, while instalment 1 was paid on its due
    // day.
    ExecutaSQL(it, {1, "100", 2, "100/2", QDate(2026, 12, 10), 1500.0, nulo, nulo, nulo, nulo, nulo, "N", "DM", "N", 2});
    // The grouped orders keep their open instalments, marked with the group document's number. 800
    // + 700 = 1500 equals the two AG1 instalments of 750, so adding both sides would count the
    // debt twice.
    ExecutaSQL(it, {2, "345", 1, "345/1", QDate(2026, 11, 1), 800.0, nulo, nulo, nulo, nulo, "AG1", "N", "DM", "N", 1});
    ExecutaSQL(it, {2, "346", 1, "346/1", QDate(2026, 11, 5), 700.0, nulo, nulo, nulo, nulo, "AG1", "N", "DM", "N", 1});
    // The group document's own instalments carry the mark "GRUPO" instead of a document number.
    // One fell due 28 days before the print date, the other falls due two days after it.
    ExecutaSQL(it, {2, "AG1", 1, "AG1/1", QDate(2026, 11, 20), 750.0, nulo, nulo, nulo, nulo, "GRUPO", "N", "DM", "N", 1});
    ExecutaSQL(it, {2, "AG1", 2, "AG1/2", QDate(2026, 12, 20), 750.0, nulo, nulo, nulo, nulo, "GRUPO", "N", "DM", "N", 1});
    // A credit is an instalment with a negative value; this one also has no duplicate number and
    // no place of payment.
    ExecutaSQL(it, {2, "CR1", 1, nulo, QDate(2026, 12, 1), -200.0, nulo, nulo, nulo, nulo, nulo, "N", "CR", "N", nulo});
    ExecutaSQL(it, {3, "200", 1, "200/1", QDate(2026, 10, 15), 300.0, nulo, nulo, nulo, nulo, nulo, "S", "DM", "N", 1});
    // Paid ten days late with the surcharge included: 1000 + 20 = 1020. Instalment 3 is also ten
    // days late but discounted: 1000 - 50 = 950.
    ExecutaSQL(it, {3, "200", 2, "200/2", QDate(2026, 10, 15), 1000.0, nulo, 20.0, QDate(2026, 10, 25), 1020.0, nulo, "N", "DM", "N", 1});
    ExecutaSQL(it, {3, "200", 3, "200/3", QDate(2026, 10, 20), 1000.0, 50.0, nulo, QDate(2026, 10, 30), 950.0, nulo, "N", "DM", "N", 2});
    ExecutaSQL(it, {9, "C1", 1, "C1/1", QDate(2026, 12, 16), 2000.0, nulo, nulo, nulo, nulo, nulo, "N", "CC", "N", nulo});
    const char* ch =
        "Insert into Cheques (Item, CodCli, NumBco, NumAgencia, NumCheque, DataVenc, DataEntr, Valor, Status) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Items 1 and 3 fall due exactly on the print date, so they test whether a date limit includes
    // its own day.
    ExecutaSQL(ch, {1, 2, "001", "1234", "850001", QDate(2026, 12, 18), QDate(2026, 11, 20), 1250.0, "C"});
    ExecutaSQL(ch, {2, 1, "237", "0456", "000123", QDate(2026, 12, 5), QDate(2026, 11, 5), 300.0, "P"});
    ExecutaSQL(ch, {3, 1, "104", "0789", "777001", QDate(2026, 12, 18), QDate(2026, 11, 25), 1100.5, "C"});
    orv::DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

}  // namespace orvteste
