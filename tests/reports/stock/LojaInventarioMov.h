#pragma once
// The stock and entry catalogue with a count of 30/11/2026 and December's movements: a product
// counted on two shelves, one without a count, an item without a packing count, open and closed
// invoices, receipts on the last evening of the period and a cancelled one, NF-e in and out with a
// 5.929 invoice (a sale already on a receipt) and a product whose only movement is that invoice.
#include "reports/stock/LojaEstoqueRelatorios.h"

namespace orvteste {

inline void PreparaInventarioMov() {
    using orv::ExecutaSQL;
    PreparaEntradasRelatorios();
    ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUN, Estoque) values (5, 1, 'PARADO', 100, 'UN', 0)");
    const char* inv = "Insert into InventarioEstoque (CodPro, DataInv, Quantidade) values (?, ?, ?)";
    ExecutaSQL(inv, {1, QDate(2026, 11, 30), 10.0});
    ExecutaSQL(inv, {1, QDate(2026, 11, 30), 5.0});
    ExecutaSQL(inv, {3, QDate(2026, 11, 30), 2.5});
    ExecutaSQL(inv, {4, QDate(2026, 11, 1), 99.0});
    ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, CodNat, TotalItem) "
               "values (1, '1300', 3, 3, 4, NULL, 10, 1, 40)");
    ExecutaSQL("Insert into ECF (CodECF, ModeloECF, Serie) values (1, 'MP-4000', 'BE0001')");
    const char* cupom = "Insert into CupomFiscal (CodCupom, CodECF, Data, COO, Cancelado) values (?, 1, ?, ?, ?)";
    ExecutaSQL(cupom, {1, QDateTime(QDate(2026, 12, 10), QTime(14, 30)), 501, "N"});
    ExecutaSQL(cupom, {2, QDateTime(QDate(2026, 12, 11), QTime(9, 0)), 502, "S"});
    ExecutaSQL(cupom, {3, QDateTime(QDate(2026, 12, 31), QTime(18, 0)), 503, "N"});
    ExecutaSQL(cupom, {4, QDateTime(QDate(2027, 1, 1), QTime(8, 0)), 504, "N"});
    const char* item = "Insert into CupomFiscalItens (CodCupom, Item, CodPro, Qtd) values (?, ?, ?, ?)";
    ExecutaSQL(item, {1, 1, 1, 2.0});
    ExecutaSQL(item, {1, 2, 2, 3.0});
    ExecutaSQL(item, {2, 1, 1, 50.0});
    ExecutaSQL(item, {3, 1, 1, 1.0});
    ExecutaSQL(item, {4, 1, 1, 7.0});
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'AUTO CENTER BOA VIAGEM')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (3, 5102, 'VENDA DE MERCADORIA')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (4, 5929, 'VENDA JA EM CUPOM FISCAL')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (5, 1202, 'DEVOLUCAO DE VENDA')");
    const char* nfe = "Insert into NFVenda (NumNF, CodCli, Status, DataEmi) values (?, 1, ?, ?)";
    ExecutaSQL(nfe, {900, -1, QDateTime(QDate(2026, 12, 12), QTime(10, 0))});
    ExecutaSQL(nfe, {901, 0, QDateTime(QDate(2026, 12, 13), QTime(10, 0))});
    ExecutaSQL(nfe, {902, -2, QDateTime(QDate(2026, 12, 15), QTime(16, 0))});
    const char* nfeItem = "Insert into NFVendaItens (NumNF, Item, CodPro, Qtd, CodNat) values (?, ?, ?, ?, ?)";
    ExecutaSQL(nfeItem, {900, 1, 2, 4.0, 3});
    ExecutaSQL(nfeItem, {900, 2, 1, 1.0, 4});
    ExecutaSQL(nfeItem, {900, 3, 5, 2.0, 4});
    ExecutaSQL(nfeItem, {901, 1, 2, 10.0, 3});   // not sent: counts nowhere
    ExecutaSQL(nfeItem, {902, 1, 4, 1.0, 5});
}

}  // namespace orvteste
