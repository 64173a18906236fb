#pragma once
// Selling a composition: a kit of catalogue products (COMPOSICAO, ITEMCOMP) narrowed by the vehicle
// it applies to, shown with its prices under the terminal's condition, and sold k times into the
// open quote: each item becomes a product line or adds to the line of that product.
//
//   auto kits = ComposicoesFiltradas({codMod}, {}, {2010}, "");
//   auto itens = ItensComposicao(kits[0].CodComp, terminal.TaxaCondPag());
//   VendeComposicao(terminal, kits[0].CodComp, 2);      // one transaction, lines read again
#include "foundation/Conexao.h"

#include <QString>
#include <QVector>
#include <optional>

namespace orv::vendas {

class TTerminalVendas;

struct TComposicaoLista {
    int CodComp = 0;
    QString DesComp;
};
// Compositions with an item whose product applies to the model, the maker's models and the year
// given (each filter only when given); with none, every composition that has an item. `inicio`
// matches the beginning of the description; ordered by it.
QVector<TComposicaoLista> ComposicoesFiltradas(std::optional<int> codMod, std::optional<int> codMon, std::optional<int> ano,
                                               const QString& inicio, QSqlDatabase db = zcnOrvalis());

struct TItemComposicaoVenda {
    int CodPro = 0;
    QString CodProFabr, Descricao, Linha, InfCompl;
    double Preco = 0;              // the product's price under the condition's rate, to the cent as shown
    double Qtd = 0;                // per kit
    double Total() const;          // Preco × Qtd, to the cent
};
// The kit's items in the order read.
QVector<TItemComposicaoVenda> ItensComposicao(int codComp, double taxa, QSqlDatabase db = zcnOrvalis());
// The kit's price: the sum of its rows' totals.
double PrecoComposicao(const QVector<TItemComposicaoVenda>& itens);

inline const QString kMsgQuantidadeComposicao = QStringLiteral("A quantidade não foi informada!");
inline const QString kMsgComposicaoVazia = QStringLiteral("Composição não encontrada ou sem itens!");
inline const QString kMsgItemComposicaoInvalido =
    QStringLiteral("Composição possui item com quantidade inválida! Corrija a composição antes de vendê-la.");

// Sells `kits` kits of the composition into the terminal's quote in one transaction (the quote is
// created from the terminal's header when it has none). The items are read again at this moment.
// On a service order each part leaves stock at once, like a part quoted from the search, and its
// line records it so that deleting the line gives it back; an ordinary quote moves stock when it
// is closed. Refused with a message (nothing written) for a quantity of 0 or less, a composition gone or
// empty, or an item of quantity 0 or less.
void VendeComposicao(TTerminalVendas& t, int codComp, double kits);

}  // namespace orv::vendas
