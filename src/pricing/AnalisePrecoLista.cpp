/*
 * Reads one product's cost, margin, sale price and stock, and saves a change to any of them.
 * GravaPrecoLista first updates the product row only if its figures still match the ones in Vista,
 * then applies the filled optionals one after another, each step working on what the step before
 * stored. That work goes to RepeteEmConflito as one block, and LeLinhaPrecoLista then reads the
 * row back so the caller gets the stored figures.
 */
#include "pricing/AnalisePrecoLista.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "pricing/FormulasPreco.h"

#include <QSqlQuery>

namespace orv {

std::optional<TLinhaPrecoLista> LeLinhaPrecoLista(int CodPro, QSqlDatabase db) {
    // The database works out both totals: a cost of 10 with a stock of 3 gives TCusto 30. The
    // reads below go by position, so a column added or moved here must move there too.
    TLeituraSQL q(QStringLiteral("Select PreCus, MargLuc, PreVenda, Estoque, (Estoque * PreCus) as TCusto, "
                                 "(Estoque * PreVenda) as TVenda From Produtos where CodPro = ?"),
                  {CodPro}, db);
    if (!q.Proxima()) return std::nullopt;
    TLinhaPrecoLista l;
    l.CodPro = CodPro;
    l.PreCus = q.Real(0);
    l.MargLuc = q.Real(1);
    l.PreVenda = q.Real(2);
    l.Estoque = q.Real(3);
    l.TCusto = q.Real(4);
    l.TVenda = q.Real(5);
    return l;
}

TLinhaPrecoLista GravaPrecoLista(const TGravacaoPrecoLista& g, QSqlDatabase db) {
    const QString cod = QString::number(g.CodPro);
    RepeteEmConflito(db, [&] {
        // The product row first (every stock writer's lock order), and only as the grid showed it.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update Produtos set PreCus = PreCus Where CodPro = ? and coalesce(PreCus, 0) = ? "
                                                "and coalesce(MargLuc, 0) = ? and coalesce(PreVenda, 0) = ?"),
                                 {g.CodPro, g.Vista.PreCus, g.Vista.MargLuc, g.Vista.PreVenda}, db);
        // No row matched either because the product is gone or because a figure differs; the count
        // tells the two apart for the message.
        if (q.numRowsAffected() == 0) {
            if (ValorSQL(QStringLiteral("Select Count(*) From Produtos Where CodPro = ?"), {g.CodPro}, db).toInt() == 0)
                throw EOrvalis(QStringLiteral("O produto %1 foi excluído por outro usuário!").arg(g.CodPro));
            throw EOrvalis(QStringLiteral("Os preços do produto %1 foram alterados por outro usuário!\r\n"
                                          "Selecione o produto novamente.")
                               .arg(g.CodPro));
        }
        if (g.Margem) {
            ExecutaSQL(QStringLiteral("Update Produtos set MargLuc = ? Where CodPro = ?"), {*g.Margem, g.CodPro}, db);
            AtualizaPrecoVenda(cod, db);
        }
        if (g.PrecoVenda) {
            // The cost is still the old one, since a new cost is written further down.
            const double custo = ValorSQL(QStringLiteral("Select PreCus from Produtos Where CodPro = ?"), {g.CodPro}, db).toDouble();
            // A typed price is turned into a margin: 75 over a cost of 50 stores 50. It replaces a
            // margin given in the same save.
            const auto margem = MargemPorPreco(custo, *g.PrecoVenda);
            if (!margem) throw EOrvalis(QStringLiteral("Não é possível trabalhar sobre custo zero!"));
            ExecutaSQL(QStringLiteral("Update Produtos set MargLuc = ? Where CodPro = ?"), {*margem, g.CodPro}, db);
            AtualizaPrecoVenda(cod, db);
        }
        if (g.Custo) {
            ExecutaSQL(QStringLiteral("Update Produtos set PreCus = ? Where CodPro = ?"), {*g.Custo, g.CodPro}, db);
            AtualizaPrecoVenda(cod, db);
        }
        if (g.Estoque) AlteraEstoque(g.CodPro, kHistoricoPrecoLista, *g.Estoque, db);
    });
    const auto l = LeLinhaPrecoLista(g.CodPro, db);
    if (!l) throw EOrvalis(QStringLiteral("O produto %1 foi excluído por outro usuário!").arg(g.CodPro));
    return *l;
}

}  // namespace orv
