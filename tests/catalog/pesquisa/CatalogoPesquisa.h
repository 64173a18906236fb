#pragma once
// A small catalogue that shows the search's edge cases: prefixes that share a beginning, quotes,
// wildcards typed by the user, accents, a product with three applications of one model, inactive
// products, a service description, nicknames and similar codes with and without a product.
#include "foundation/BiblioBanco.h"

#include <QSqlDatabase>

namespace orvteste {

inline void CriaCatalogoPesquisa(QSqlDatabase db = orv::zcnOrvalis()) {
    using orv::ExecutaSQL;
    orv::TTransacao t(db);
    auto x = [&](const QString& sql, const QVariantList& v = {}) { ExecutaSQL(sql, v, db); };
    x("Insert Into Unidades (CodUn, DesUn) Values ('UN', 'UNIDADE')");
    const QVariantList fabricantes[] = {{1, "BOSCH"}, {2, "COFAP"}, {3, "D'ANGELO"}, {4, "ÁGUIA"}};
    for (const auto& f : fabricantes) x("Insert Into Fabricantes (CodFabr, DesFabr) Values (?, ?)", f);
    const QVariantList descricoes[] = {
        {1, "FILTRO DE OLEO", 0}, {2, "FILTRO DE AR", 0}, {3, "PASTILHA DE FREIO", 0}, {4, "TROCA DE OLEO", 1},
        {5, "100% ALGODAO", 0},   {6, "FILTRO_X", 0},     {7, "CORREIA ÇÃO", 0},       {8, "FILTRO CONSUMO", 2},
    };
    for (const auto& d : descricoes)
        x("Insert Into DescProd (CodDescPro, DescDescPro, Aplicacao) Values (?, ?, ?)", d);
    x("Insert Into ApelidosPro (CodDescPro, NumApelido, DesApelido) Values (3, 1, 'FREIO%')");
    x("Insert Into ApelidosPro (CodDescPro, NumApelido, DesApelido) Values (2, 1, 'FILTRO')");
    x("Insert Into Montadoras (CodMon, DesMon) Values (1, 'VW')");
    x("Insert Into Montadoras (CodMon, DesMon) Values (2, 'FIAT')");
    x("Insert Into Modelos (CodMod, DesMod, CodMon) Values (1, 'GOL', 1)");
    x("Insert Into Modelos (CodMod, DesMod, CodMon) Values (2, 'PALIO', 2)");
    x("Insert Into Modelos (CodMod, DesMod, CodMon) Values (3, 'UNO', 2)");
    // CodPro, CodProFabr, RefInterna, CodFabr, CodDescPro, Estoque, PreVenda, PreVenda2, Inativo,
    // InfCompl, CodBarras, Promocao
    const QVariantList produtos[] = {
        {1, "AB1", "REF-1", 1, 1, 5.0, 100.0, 110.0, "N", "PEÇA ORIGINAL", "7891234567895", QVariant()},
        {2, "AB10", "REF-2", 2, 1, 0.0, 50.0, 0.0, "N", "LINHA PESADA", QVariant(), "QUEIMA"},
        {3, "AB1-X", "REF-3", 3, 2, -2.0, 25.5, 0.0, "N", "100% ORIGINAL", QVariant(), QVariant()},
        {4, "AB12", "REF-4", 1, 1, 0.0, 10.0, 0.0, "S", "INATIVO", QVariant(), QVariant()},
        {5, "AB_1", "REF_5", 2, 3, 8.0, 30.0, 0.0, "N", "PECA PARALELA", QVariant(), QVariant()},
        {6, "O'REILLY", "O'REF", 3, 3, 1.0, 70.0, 0.0, "N", "D'AGUA", QVariant(), QVariant()},
        {7, "XY%Z", "REF-7", 4, 5, 3.0, 15.0, 0.0, "N", "ALGODAO", QVariant(), QVariant()},
        {8, "SERV1", "REF-8", 1, 4, 0.0, 80.0, 0.0, "N", "SERVICO", QVariant(), QVariant()},
        {9, "ZZ9", "REF-9", 2, 6, 4.0, 12.0, 0.0, "N", "FILTRO ESPECIAL", "789000000001", QVariant()},
        {10, "ÇÃO-1", "ÇÃO", 4, 7, 2.0, 44.0, 0.0, "N", "CORREIA ÇÃO", QVariant(), QVariant()},
        {11, "CONS1", "REF-11", 1, 8, 6.0, 9.0, 0.0, "N", "CONSUMO", QVariant(), QVariant()},
        {12, "AB1 ", "REF-12", 2, 2, 1.0, 60.0, 0.0, "N", "ESPACO", QVariant(), QVariant()},
    };
    for (const auto& p : produtos)
        x("Insert Into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Estoque, PreVenda, "
          "PreVenda2, Inativo, InfCompl, CodBarras, Promocao, CodUn, QtdMult, PermiteDesc, TravaPreco, PermiteNeg) "
          "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'UN', 1, 'S', 'N', 'N')",
          p);
    x("Update Produtos Set DtUltEntrada = '2024-03-05 10:20:30', DataAltPreVenda2 = '2023-12-31 23:59:59' "
      "Where CodPro = 2");
    // Product 1: three applications of the GOL; product 2: GOL and PALIO; product 5: UNO (open years).
    const QVariantList aplicacoes[] = {
        {1, 1, 1, 1990, 1995}, {2, 1, 1, 1996, 2000}, {3, 1, 1, 2001, 2005}, {4, 2, 1, 1998, 2002},
        {5, 2, 2, 2000, 2010}, {6, 5, 3, 0, 9999},     {7, 9, 2, 1995, 1999}, {8, 4, 1, 1990, 2020},
    };
    for (const auto& a : aplicacoes)
        x("Insert Into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) Values (?, ?, ?, ?, ?)", a);
    // AB1 is a similar of products 5 and 9; product 1 has two similar codes of no product.
    const QVariantList similares[] = {
        {5, "AB1", 1}, {9, "AB1", 2}, {1, "NAOCAD-1", 2}, {1, "NAOCAD-2", 9}, {1, "AB10", 2}, {6, "REF-1", 1},
    };
    for (const auto& s : similares) x("Insert Into Similares (CodPro, CodSim, CodFabr) Values (?, ?, ?)", s);
    t.Confirma();
}

}  // namespace orvteste
