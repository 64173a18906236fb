/*
 * Loads a fixed set of purchase data over the base catalogue so that the stock and entry reports
 * have known figures to print. It updates the products already there, then inserts suppliers and
 * fiscal operations before the invoices and items that name them, and ends with one payable and
 * its instalments. The tests compare reports with literal sums and golden files built on these
 * values, so changing a single quantity, date or status here moves several expected results at
 * once.
 */
#pragma once
// The report catalogue with what the stock and purchase-entry reports read besides: cost prices,
// last entry and price dates, a service-order product, two suppliers, two fiscal operations and
// four purchase invoices (one still open, one without ICMS, one with items under two CFOPs).
#include "reports/LojaRelatorios.h"

namespace orvteste {

inline void PreparaEntradasRelatorios() {
    using orv::ExecutaSQL;
    // Has to come first: the statements for products 1 to 4 below are Updates, and an SQL Update
    // that finds no row is not an error, so without the catalogue they would change nothing.
    PreparaCatalogoRelatorios();
    // A QVariant() binds NULL: products 1 and 3 get no DtUltEntrada, 2 and 3 no DataAna, and 4 no
    // DataAltPreVenda. A QDateTime built with an empty QTime means midnight.
    const char* custo = "Update Produtos Set PreCus = ?, DtUltEntrada = ?, DataAna = ?, DataAltPreVenda = ? Where CodPro = ?";
    ExecutaSQL(custo, {800.0, QVariant(), QDateTime(QDate(2026, 10, 1), QTime()), QDateTime(QDate(2026, 6, 1), QTime(10, 0)), 1});
    ExecutaSQL(custo, {10.0, QDateTime(QDate(2026, 12, 1), QTime()), QVariant(), QDateTime(QDate(2026, 11, 20), QTime()), 2});
    ExecutaSQL(custo, {500.0, QVariant(), QVariant(), QDateTime(QDate(2026, 1, 5), QTime()), 3});
    ExecutaSQL(custo, {1500.0, QDateTime(QDate(2026, 11, 10), QTime()), QDateTime(QDate(2026, 12, 10), QTime()), QVariant(), 4});
    // Only the first element names std::pair; the loop's type is deduced from it and the other
    // braces convert to it, so the first one must stay typed.
    for (auto [cod, data] : {std::pair{1, QDate(2025, 1, 1)}, {2, QDate(2026, 12, 15)}, {3, QDate(2025, 1, 1)}, {4, QDate(2025, 1, 1)}})
        ExecutaSQL("Update Produtos Set DataCadastro = ? Where CodPro = ?", {QDateTime(data, QTime()), cod});
    ExecutaSQL("Insert into ProdutosMov (CodPro, CodMov, Data, Historico, QtdAnterior, QtdMov, QtdAtual, Usuario, Terminal) "
               "values (4, 1, ?, 'Prod OS 15', 2, -1, 1, 'ANA', 'OFICINA')",
               {QDate(2026, 12, 5)});
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'FORNECEDOR DE PECAS DO SUL LTDA')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (2, 'DISTRIBUIDORA NORTE')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (1, 1102, 'COMPRA PARA COMERCIALIZACAO')");
    ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat) values (2, 2403, 'COMPRA COM SUBSTITUICAO TRIBUTARIA')");
    const char* nf =
        "Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, Modelo, TotalNota, TotalItens, VICMS, VRetido, VIpi, Status) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // TotalItens is the sum of its two items, 1000 + 1500. The taxes sit on the invoice row, so a
    // join with the items yields them twice.
    ExecutaSQL(nf, {1, "1234", "1", QDate(2026, 11, 28), QDate(2026, 12, 1), 1, 2500.0, 2500.0, 300.0, 50.0, 25.0, "S"});
    ExecutaSQL(nf, {2, "77", "1", QDate(2026, 12, 2), QDate(2026, 12, 3), 1, 400.0, 400.0, 48.0, 0.0, 0.0, "N"});
    ExecutaSQL(nf, {1, "1300", "2", QDate(2026, 11, 30), QDate(2026, 12, 2), 1, 1200.0, 1200.0, 0.0, 0.0, 0.0, "S"});
    // Items of 990 plus IPI of 10 make 1000, so a sum of invoice totals can be told from a sum of
    // items.
    ExecutaSQL(nf, {2, "80", "1", QDate(2026, 12, 5), QDate(2026, 12, 5), 0, 1000.0, 990.0, 120.0, 0.0, 10.0, "S"});
    // The other supplier's invoice under a number that supplier 1 also uses, without items.
    ExecutaSQL(nf, {2, "1300", "1", QDate(2026, 12, 6), QDate(2026, 12, 6), 1, 999.0, 999.0, 0.0, 0.0, 0.0, "S"});
    // There is no Serie here: an item belongs to its invoice by CodFor and NumNF together.
    const char* item =
        "Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, CodNat, TotalItem) values (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // ValUnit is the price of a pack: 10 x 100.0 gives 1000.0, while stock receives 10 x 2 = 20
    // units.
    ExecutaSQL(item, {1, "1234", 1, 2, 10, 2, 100.0, 1, 1000.0});   // ten packs of two
    ExecutaSQL(item, {1, "1234", 2, 4, 1, 1, 1500.0, 2, 1500.0});
    ExecutaSQL(item, {2, "77", 1, 1, 1, 1, 400.0, 1, 400.0});
    ExecutaSQL(item, {1, "1300", 1, 4, 1, 1, 1200.0, 1, 1200.0});
    ExecutaSQL(item, {1, "1300", 2, 1, 0, 1, 55.5, 1, 0.0});         // a line without quantity
    ExecutaSQL(item, {2, "80", 1, 2, 100, 1, 9.9, 2, 990.0});
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat) values (1, '1234', 2500)");
    // Two instalments of 1250 add up to the ValFat of 2500; the second falls due in the next year.
    const char* prest = "Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc) values (1, '1234', ?, 1250, ?)";
    ExecutaSQL(prest, {1, QDate(2026, 12, 10)});
    ExecutaSQL(prest, {2, QDate(2027, 1, 10)});
}

}  // namespace orvteste
