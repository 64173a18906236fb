#pragma once
// The price-list grid's save: for the product loaded by Enter, any of a new margin, sale price, cost
// and stock level, in that order, in one transaction (the product row, its movement and its stock
// together). It writes only while the product's cost, margin and sale price are still the ones the
// grid showed.
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace orv {

struct TLinhaPrecoLista {
    int CodPro = 0;
    double PreCus = 0, MargLuc = 0, PreVenda = 0, Estoque = 0, TCusto = 0, TVenda = 0;
};

struct TGravacaoPrecoLista {
    int CodPro = 0;
    TLinhaPrecoLista Vista;   // the row as the grid showed it when Enter loaded the product
    std::optional<double> Margem, PrecoVenda, Custo, Estoque;
};

inline const QString kHistoricoPrecoLista = QStringLiteral("ANALISE DE PRECO POR LISTA");

// The product's row as the grid shows it; no value when it no longer exists.
std::optional<TLinhaPrecoLista> LeLinhaPrecoLista(int CodPro, QSqlDatabase db = zcnOrvalis());

// Writes the change and returns the stored row. Throws EOrvalis, nothing written, for a sale price
// over a cost of zero ("Não é possível trabalhar sobre custo zero!"), a product changed or deleted
// by another workstation, or any failure of a statement.
TLinhaPrecoLista GravaPrecoLista(const TGravacaoPrecoLista& g, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
