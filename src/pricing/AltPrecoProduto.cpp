/*
 * Looks products up for a price change, takes and gives back their record locks, and writes the
 * new figures. Product rows are read through kSelect and Linha, so a product has the same shape in
 * the search, the grid and the save. Locks come before the save: the update in GravaAltPreco
 * matches only rows held by UsuarioAtual, and a target the user does not hold makes it throw. The
 * codes taken live in the caller's TListaTravas, which TravaListados fills and LiberaListados
 * empties.
 */
#include "pricing/AltPrecoProduto.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "pricing/AnalisePreco.h"
#include "pricing/FormulasPreco.h"

#include <QSqlQuery>
#include <QTime>

namespace orv {

namespace {

// Ends without a Where so that each reader appends its own. The left joins keep a product whose
// description or manufacturer has no row.
const QString kSelect = QStringLiteral(
    "Select P.CodProFabr, D.DescDescPro, F.DesFabr, P.PreCus, P.PreCusAnt, P.MargLuc, P.PreVenda, P.Estoque, P.CodPro,"
    " P.ReferenciaInterna, P.TravaProd, P.UsuarioAtivo"
    " From Produtos P left join DescProd D on D.CodDescPro = P.CodDescPro left join Fabricantes F on F.CodFabr = P.CodFabr");

// Reads by position, so the indexes 0 to 11 must follow the column order of kSelect. The lock flag
// and user are trimmed because they are compared exactly later, and padding would make a held
// product look free.
TProdutoAltPreco Linha(const TLeituraSQL& q) {
    TProdutoAltPreco p;
    p.CodProFabr = q.Texto(0);
    p.DescDescPro = q.Texto(1);
    p.DesFabr = q.Texto(2);
    p.PreCus = q.Real(3);
    p.PreCusAnt = q.Real(4);
    p.MargLuc = q.Real(5);
    p.PreVenda = q.Real(6);
    p.Estoque = q.Real(7);
    p.CodPro = q.Inteiro(8);
    p.ReferenciaInterna = q.Texto(9);
    p.TravaProd = q.Texto(10).trimmed();
    p.UsuarioAtivo = q.Texto(11).trimmed();
    return p;
}

}  // namespace

// The text goes to like as typed, with no wildcard added: "AB%" finds references that start with
// AB, "AB" only that reference. Blank text returns an empty list without a query.
QList<TProdutoAltPreco> ProcuraProdutosAltPreco(TBuscaAltPreco Campo, const QString& Texto, QSqlDatabase db) {
    QList<TProdutoAltPreco> l;
    const QString t = Texto.trimmed();
    if (t.isEmpty()) return l;
    QString cond;
    QVariantList v;
    switch (Campo) {
    case TBuscaAltPreco::CodProFabr:
        cond = QStringLiteral(" Where P.CodProFabr like ?");
        v << t;
        break;
    case TBuscaAltPreco::ReferenciaInterna:
        cond = QStringLiteral(" Where P.ReferenciaInterna like ?");
        v << t;
        break;
    case TBuscaAltPreco::CodPro: {
        bool ok = false;
        const int cod = t.toInt(&ok);
        // Text that is not a whole int, such as "12A", finds nothing instead of raising an error.
        if (!ok) return l;
        cond = QStringLiteral(" Where P.CodPro = ?");
        v << cod;
        break;
    }
    }
    // Each case above sets a Where, so this And has one to follow. A null Inativo counts as
    // active.
    TLeituraSQL q(kSelect + cond + QStringLiteral(" And coalesce(P.Inativo, 'N') <> 'S' Order by P.CodProFabr"), v, db);
    while (q.Proxima()) l << Linha(q);
    return l;
}

// Reads inactive products too, unlike the search, and gives nullopt when the code has no row.
std::optional<TProdutoAltPreco> LeProdutoAltPreco(int CodPro, QSqlDatabase db) {
    TLeituraSQL q(kSelect + QStringLiteral(" Where P.CodPro = ?"), {CodPro}, db);
    if (!q.Proxima()) return std::nullopt;
    return Linha(q);
}

QString MensagemProdutoTravado(const TProdutoAltPreco& p) {
    return QStringLiteral("Produto Cód.Interno %1 sendo alterado pelo usuário %2!").arg(p.CodPro).arg(p.UsuarioAtivo);
}

TSimilaresAltPreco CarregaSimilaresAltPreco(const TProdutoAltPreco& Produto, QSqlDatabase db) {
    TSimilaresAltPreco r;
    QList<int> codigos;
    // The product itself only with a registered description, as the grid has always listed it.
    if (!Produto.DescDescPro.isEmpty()) codigos << Produto.CodPro;
    // Without a manufacturer's reference there is nothing to match against CodSim, so the grid
    // holds at most the product itself.
    if (!Produto.CodProFabr.isEmpty()) {
        TLeituraSQL s(QStringLiteral("Select distinct CodPro From Similares Where CodSim = ? Order by CodPro"),
                      {Produto.CodProFabr}, db);
        while (s.Proxima())
            if (!codigos.contains(s.Inteiro(0))) codigos << s.Inteiro(0);
    }
    // One read per code: a product with hundreds of similars never builds a list the engine refuses.
    for (int cod : codigos) {
        const auto p = LeProdutoAltPreco(cod, db);
        // A code in Similares with no row in Produtos is dropped without a warning.
        if (!p) continue;
        // The test is on the flag alone, so a similar held by the current user is left out as
        // well; the chosen product is listed even when locked.
        if (p->Travado() && cod != Produto.CodPro) {
            r.Avisos << QStringLiteral("O similar Cód.Interno %1 está sendo alterado pelo usuario %2").arg(cod).arg(p->UsuarioAtivo);
            continue;
        }
        r.Linhas << *p;
    }
    return r;
}

// Each code stands alone: with 12, 15 and 18 asked for and 15 held by BETO, Travas gains 12 and 18
// and one warning comes back.
QStringList TravaListados(TListaTravas& Travas, const QList<int>& Codigos, QSqlDatabase db) {
    QStringList avisos;
    for (int cod : Codigos) {
        if (Travas.contains(cod)) continue;
        // Taken only while free or already ours: another user who got there first keeps it.
        const QString titular = UsuarioTravaProduto(cod, db);
        if (!titular.isEmpty() && titular != UsuarioAtual) {
            avisos << QStringLiteral("O similar Cód.Interno %1 está sendo alterado pelo usuario %2").arg(cod).arg(titular);
            continue;
        }
        try {
            TravaProduto(QString::number(cod), QStringLiteral("S"), QString(), true, db);
            // Reached only when TravaProduto did not throw, so a refused lock does not enter the
            // list.
            Travas << cod;
        } catch (const EOrvalis&) {
            // The holder read before the attempt may be out of date by now, so it is read again
            // for the warning.
            avisos << QStringLiteral("O similar Cód.Interno %1 está sendo alterado pelo usuario %2")
                          .arg(cod)
                          .arg(UsuarioTravaProduto(cod, db));
        }
    }
    return avisos;
}

void LiberaListados(TListaTravas& Travas, QSqlDatabase db) {
    // The copy lets the caller's list be emptied first, so it ends empty even if an error other
    // than EOrvalis breaks the loop.
    const TListaTravas lista = Travas;
    Travas.clear();
    for (int cod : lista) {
        try {
            TravaProduto(QString::number(cod), QStringLiteral("N"), QString(), true, db);
        } catch (const EOrvalis&) {
            // A lock that is no longer ours is not ours to give back.
        }
    }
}

void GravaAltPreco(const TValoresAltPreco& Valores, const QList<TAlvoAltPreco>& Alvos, bool SemTerminal,
                   QSqlDatabase db) {
    if (Alvos.isEmpty()) throw EOrvalis(QStringLiteral("Informe o produto!"));
    const QDateTime data(Valores.Data.isValid() ? Valores.Data : QDate::currentDate(), QTime(0, 0));
    // The block may run more than once on a conflict, so each pass builds its statements afresh
    // from Valores and Alvos and changes neither.
    RepeteEmConflito(db, [&] {
        for (const TAlvoAltPreco& a : Alvos) {
            // Only what the user changed, compared as the fields show it: another workstation's
            // change to a figure left alone stays.
            const bool custo = ArredondaPreco(Valores.PreCus) != ArredondaPreco(a.PreCusLido);
            const bool margem = ArredondaPreco(Valores.MargLuc) != ArredondaPreco(a.MargLucLido);
            const bool venda = ArredondaPreco(Valores.PreVenda) != ArredondaPreco(a.PreVendaLido);
            // The date is set even when no price changed, so the statement has a column to write
            // and its row count still tests the lock.
            QString sql = QStringLiteral("Update Produtos Set DataAna = ?");
            QVariantList v{data};
            if (custo) {
                // SQL takes the right-hand sides from the row as it was: a cost going from 10 to
                // 12 leaves 10 in PreCusAnt.
                sql += QStringLiteral(", PreCusAnt = PreCus, PreCus = ?");
                v << Valores.PreCus;
            }
            if (margem) {
                sql += QStringLiteral(", MargLuc = ?");
                v << Valores.MargLuc;
            }
            if (venda) {
                sql += QStringLiteral(", PreVenda = ?");
                v << Valores.PreVenda;
            }
            sql += QStringLiteral(" Where CodPro = ? and TravaProd = 'S' and UsuarioAtivo = ?");
            v << a.CodPro << UsuarioAtual;
            // Cost, margin and price make one figure: written only while all three are as read.
            if (custo || margem || venda) {
                // A null figure in the row compares as 0. The values must join v in the order
                // their marks join the text.
                sql += QStringLiteral(" and coalesce(PreCus, 0) = ? and coalesce(MargLuc, 0) = ? and coalesce(PreVenda, 0) = ?");
                v << a.PreCusLido << a.MargLucLido << a.PreVendaLido;
            }
            QSqlQuery q = ExecutaSQL(sql, v, db);
            // No row means that the lock is gone or the prices moved; reading the product again
            // tells which, and the lock is judged first.
            if (q.numRowsAffected() == 0) {
                const auto agora = LeProdutoAltPreco(a.CodPro, db);
                if (!agora || !agora->Travado() || agora->UsuarioAtivo != UsuarioAtual)
                    throw EOrvalis(QStringLiteral("O produto Cód.Interno %1 não está mais reservado para esta alteração!\r\n"
                                                  "Selecione o produto novamente.")
                                       .arg(a.CodPro));
                throw EPrecosAlterados(QStringLiteral("Os preços do produto Cód.Interno %1 foram alterados por outro usuário!\r\n"
                                                      "Os dados foram recarregados; refaça a alteração.")
                                           .arg(a.CodPro));
            }
            // Runs after the update has shown that the lock holds. The typed level is passed, not
            // the difference: with 5 shown and 8 typed, 8 goes in.
            if (Valores.Estoque != a.EstoqueVisto)
                AlteraEstoque(a.CodPro, kHistoricoAltPreco, Valores.Estoque, db, SemTerminal ? QStringLiteral("-") : QString());
        }
    });
}

}  // namespace orv
