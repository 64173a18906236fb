#pragma once
// The card panel of the financial terminal ("Recebimento em cartão"): asks for the cards one after
// another until they cover the receipt's card amount. Nothing is written here: the receipt writes
// the cards in its own transaction after every question was answered.
#include "finance/cartoes/Cartoes.h"

#include <QVector>
#include <optional>

class QWidget;

namespace orv::cartoes {

// The cards given, or nothing when a round was cancelled (the receipt is abandoned).
std::optional<QVector<TCartaoTerminal>> PedeCartoesTerminal(QWidget* pai, double totalCartao, int codCli, const QString& nomeCli);

}  // namespace orv::cartoes

namespace orv::cartoes {

// "Lançamentos em cartão": the cards that paid the entry `codLanc` of the shift and every entry
// those cards paid.
void MostraDetalheCartao(QWidget* pai, int codTR, int codLanc);

}  // namespace orv::cartoes
