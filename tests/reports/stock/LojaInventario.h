#pragma once
// The report catalogue priced for the inventory: costs whose line values end in half a cent (so
// a total of rounded lines differs from the rounded sum), an amount above 1.000,00, fiscal codes
// and margins, and an inactive product with stock.
#include "reports/LojaRelatorios.h"

namespace orvteste {

inline void PreparaInventario() {
    using orv::ExecutaSQL;
    PreparaCatalogoRelatorios();
    int cod = 900;
    for (const char* c : {"8511.10.00", "8421.23.00", "8708.30.90"})
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal, DescClass) values (?, ?, 'NCM')", {cod++, c});
    const char* preco = "Update Produtos Set PreCus = ?, CodFiscal = ?, MargLuc = ? Where CodPro = ?";
    ExecutaSQL(preco, {800.0, "8511.10.00", 54.32, 1});
    ExecutaSQL(preco, {10.0, "8421.23.00", 99.0, 2});
    ExecutaSQL(preco, {10.125, "8708.30.90", 98.77, 3});
    ExecutaSQL(preco, {1234.125, "8421.23.00", 12.5, 4});
    ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, ReferenciaInterna, CodDescPro, CodUN, Estoque, EstMinimo, EstMaximo, "
               "Local, Inativo, PreVenda, PreCus, CodFiscal, MargLuc) "
               "values (5, 2, 'BKR7', 'V-002', 100, 'PC', 1, 1, 6, 'A2', 'N', 15.0, 10.125, '8511.10.00', 48.15)");
}

}  // namespace orvteste
