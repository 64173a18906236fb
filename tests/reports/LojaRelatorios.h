/*
 * Fills the test database with fixed catalogue rows through ExecutaSQL and then fixes the report
 * clock, so dates read from that clock do not change between runs. Lookup rows go in before the
 * products that name them, and products before their applications and movements; the codes are
 * literals, so a change in one statement has to be followed in the others.
 * PreparaClientesFinanceiro runs this first and hangs its order items on products 1 to 4.
 */
#pragma once
// A small catalogue for the report tests: three manufacturers, groups, descriptions, four products
// at every stock level, vehicle applications and one product's stock history.
#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"

#include <QDateTime>

namespace orvteste {

inline void PreparaCatalogoRelatorios() {
    using orv::ExecutaSQL;
    for (const char* un : {"PC", "UN", "JG"}) ExecutaSQL("Insert into Unidades (CodUN, DesUN) values (?, ?)", {un, un});
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (3, 'FABRICANTE DE NOME MUITO LONGO LTDA')");
    ExecutaSQL("Insert into GrupoProd (CodGru, DescGru) values (10, 'ELETRICA')");
    ExecutaSQL("Insert into GrupoProd (CodGru, DescGru) values (11, 'IGNICAO')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru) values (100, 'VELA DE IGNICAO', 10, 11)");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru) values (101, 'FILTRO DE OLEO DO MOTOR DIESEL', 10, 10)");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru) values (102, 'PASTILHA DE FREIO', 11, 11)");
    const char* produtos =
        "Insert into Produtos (CodPro, CodFabr, CodProFabr, ReferenciaInterna, CodDescPro, CodUN, Estoque, EstMinimo, EstMaximo, "
        "Local, Curva, Inativo, PreVenda, PreVenda2, InfCompl) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Stock 0 is below the minimum of 5, and it must equal the closing quantity of the last
    // movement inserted below for this product.
    ExecutaSQL(produtos, {1, 2, "BPR6ES", "V-001", 100, "PC", 0, 5, 10, "A1", "A", "N", 1234.56, 1300.0, ""});
    ExecutaSQL(produtos, {2, 1, "0986AB1234", "F-010", 101, "UN", -3, 2, 0, "PRATELEIRA-LONGA-12", "AB", "N", 19.9, 21.0, "DIESEL "});
    // The only inactive product, and the only one above its maximum: 25 against 20.
    ExecutaSQL(produtos, {3, 3, "X-1", "P-100", 102, "JG", 25, 2, 20, "B2", "B", "S", 1000.0, 1100.0, ""});
    // The maximum of 3 lies below the minimum of 4, so with 1 in stock the shortage is 3 against
    // the minimum but 2 against the maximum.
    ExecutaSQL(produtos, {4, 1, "F-77", "F-011", 101, "UN", 1, 4, 3, "C3", "A", "N", 55.5, 60.0, "MOTOR 1.6 "});
    const char* modelos[] = {"GOL 1.0", "PALIO 1.4", "UNO MILLE", "CORSA 1.6", "FIESTA 1.0", "KA 1.0", "CELTA 1.4"};
    for (int i = 0; i < 7; ++i) ExecutaSQL("Insert into Modelos (CodMod, DesMod) values (?, ?)", {i + 1, modelos[i]});
    int aplic = 1;
    // The counter runs on into the next loop, giving product 1 the codes 1 to 3 and product 4 the
    // codes 4 to 10.
    for (int m : {1, 2, 3}) ExecutaSQL("Insert into Aplicacoes (CodAplic, CodPro, CodMod) values (?, 1, ?)", {aplic++, m});
    for (int m : {1, 2, 3, 4, 5, 6, 7}) ExecutaSQL("Insert into Aplicacoes (CodAplic, CodPro, CodMod) values (?, 4, ?)", {aplic++, m});
    const char* mov =
        "Insert into ProdutosMov (CodPro, CodMov, Data, Historico, QtdAnterior, QtdMov, QtdAtual, Usuario, Terminal) "
        "values (1, ?, ?, ?, ?, ?, ?, ?, ?)";
    // Each movement starts from the quantity the previous one left: 0 + 1200 = 1200, 1200 - 1150 =
    // 50, 50 - 50 = 0.
    ExecutaSQL(mov, {1, QDate(2026, 11, 3), "ENTRADA NF 1234 - FORNECEDOR DE PECAS DO SUL LTDA", 0, 1200, 1200, "ANA", "CAIXA01"});
    ExecutaSQL(mov, {2, QDate(2026, 11, 20), "VENDA PEDIDO 77", 1200, -1150, 50, "JOSE", "BALCAO-2"});
    ExecutaSQL(mov, {3, QDate(2026, 12, 1), "ACERTO DE ESTOQUE", 50, -50, 0, "ANA", "CAIXA01"});
    orv::DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
}

}  // namespace orvteste
