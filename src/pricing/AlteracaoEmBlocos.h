#pragma once
// The one way the price maintenance changes many products at once: in code order, a block of codes
// a statement, all in one transaction; the products another window holds for editing left out and
// named; another workstation's hold on a row waited for with the product it is said (TAndamento),
// and the run cancelled by the user with nothing written.
//
//   TAndamento a;
//   const TResultadoBlocos r = AlteraEmBlocos(
//       [&] { return codigosEmOrdem; }, 2000,
//       [&](const QList<int>& bloco) { return ExecutaContando("Update ... Where CodPro between ? and ?", ...); },
//       db, &a);
#include "foundation/Conexao.h"
#include "pricing/Andamento.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace orv {

// A product a window holds for editing (PRODUTOS.TRAVAPROD 'S'): a bulk change leaves it alone.
struct TProdutoEmUso {
    int CodPro = 0;
    QString Usuario;
    bool operator==(const TProdutoEmUso&) const = default;
};
// The words for the products left out, up to a dozen named ("12 (BETO), 15 (ANA)" and how many more).
QString TextoProdutosEmUso(const QList<TProdutoEmUso>& l);

// The condition that leaves out the products held for editing, as a piece of a WHERE over PRODUTOS
// (no alias); with `aceitaDoUsuario` the current user's own hold is not in the way (the window that
// holds it is the one asking). Values to bind: none, or the user's name.
QString CondicaoLivre(bool aceitaDoUsuario);
QVariantList ValoresLivre(bool aceitaDoUsuario);

struct TResultadoBlocos {
    int Produtos = 0;    // codes the run went over
    int Alterados = 0;   // rows the blocks changed
};

// One attempt: `codigos` (inside the transaction) gives the codes in ascending order; `bloco` writes
// a block of them and returns the rows it changed; `depois` runs after the last block, in the same
// transaction. When another workstation holds a product or changed one since the transaction
// began, everything is rolled back and tried again, the block that met it product by product so
// that the product waited for is known (TAndamento::Estado().Aguardando). Without `andamento`
// a few attempts are made, then EOrvalis(kMsgConflito); with it, attempts go on until the run
// passes or the user cancels (ECancelado, nothing written). Inside a transaction the caller
// already holds there is nothing to try again: a clash is kMsgConflito at once.
TResultadoBlocos AlteraEmBlocos(const std::function<QList<int>()>& codigos, int tamanho,
                                const std::function<int(const QList<int>&)>& bloco, QSqlDatabase db,
                                TAndamento* andamento = nullptr, const std::function<void()>& depois = {});

// The placeholders of an IN list of n values: "?, ?, ?".
QString Marcas(int n);

}  // namespace orv
