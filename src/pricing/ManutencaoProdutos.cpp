/*
 * Does four maintenance jobs on the product tables: merging duplicate registry entries, zeroing
 * stock, releasing products held for editing and deactivating products that no longer sell. In
 * each, a reading function fills a list for the user to choose from and a writing function takes
 * the chosen codes. The lists may be old by then, so the merge, the release and the deactivation
 * test the stored rows again as they write. How much a failure undoes differs: a merge is one unit
 * of work, zeroing goes in chunks of products and deactivation goes product by product.
 */
#include "pricing/ManutencaoProdutos.h"

#include "catalog/Estoque.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace orv {

namespace {

// The placeholders of an "in" list: 3 gives "?,?,?". Zero gives an empty text and so an invalid
// "in ()", which is why UnificaRegistro returns early when no code is left.
QString Marcas(qsizetype n) { return QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')); }

QVariantList Valores(const QList<int>& codigos) {
    QVariantList v;
    for (int c : codigos) v << c;
    return v;
}

// Table, key and name column of each registry, fixed here: nothing typed reaches these texts.
struct TTabelaRegistro {
    const char* tabela;
    const char* chave;
};
// The makers' case leaves the switch for the last return, so every path gives a table. The message
// functions below have the same shape; a new registry needs its own case in each of them, or it
// would be treated as makers.
TTabelaRegistro Tabela(TRegistroUnificado r) {
    switch (r) {
    case TRegistroUnificado::Descricoes: return {"DescProd", "CodDescPro"};
    case TRegistroUnificado::Modelos: return {"Modelos", "CodMod"};
    case TRegistroUnificado::Fabricantes: break;
    }
    return {"Fabricantes", "CodFabr"};
}

// The three statements give code, name and a complement in the same positions, which is what lets
// one Entrada read them all. Only models fill the complement, with the name from Montadoras.
QString SelectRegistro(TRegistroUnificado r) {
    switch (r) {
    case TRegistroUnificado::Descricoes: return QStringLiteral("Select CodDescPro, DescDescPro, '' From DescProd");
    case TRegistroUnificado::Modelos:
        // A model saved without a maker (CodMon 0) is listed all the same: it can be a duplicate too.
        return QStringLiteral("Select a.CodMod, a.DesMod, b.DesMon From Modelos a left join Montadoras b on a.CodMon = b.CodMon");
    case TRegistroUnificado::Fabricantes: break;
    }
    return QStringLiteral("Select CodFabr, DesFabr, '' From Fabricantes");
}

TEntradaRegistro Entrada(const TLeituraSQL& q) { return {q.Inteiro(0), q.Texto(1), q.Texto(2)}; }

}  // namespace

QList<TEntradaRegistro> ListaRegistro(TRegistroUnificado r, QSqlDatabase db) {
    // Indexed by the enum's number, so the texts must stand in the order of its values. The code
    // after the name gives entries of equal name, the likely duplicates, a fixed order.
    static const char* ordem[] = {" Order by DescDescPro, CodDescPro", " Order by a.DesMod, a.CodMod",
                                  " Order by DesFabr, CodFabr"};
    QList<TEntradaRegistro> l;
    TLeituraSQL q(SelectRegistro(r) + QLatin1String(ordem[int(r)]), QVariantList(), db);
    while (q.Proxima()) l << Entrada(q);
    return l;
}

std::optional<TEntradaRegistro> EntradaRegistro(TRegistroUnificado r, int codigo, QSqlDatabase db) {
    // The models' statement joins a second table, so its key carries the alias; the others use the
    // plain key from Tabela.
    const QString chave = r == TRegistroUnificado::Modelos ? QStringLiteral("a.CodMod") : QLatin1String(Tabela(r).chave);
    TLeituraSQL q(SelectRegistro(r) + QStringLiteral(" Where ") + chave + QStringLiteral(" = ?"), {codigo}, db);
    if (!q.Proxima()) return std::nullopt;
    return Entrada(q);
}

QString MsgNenhumSelecionado(TRegistroUnificado r) {
    switch (r) {
    case TRegistroUnificado::Descricoes: return QStringLiteral("Nenhuma descrição foi selecionada!");
    case TRegistroUnificado::Modelos: return QStringLiteral("Nenhum modelo foi selecionado!");
    case TRegistroUnificado::Fabricantes: break;
    }
    return QStringLiteral("Nenhum fabricante foi selecionado!");
}

QString MsgDestinoObrigatorio(TRegistroUnificado r) {
    switch (r) {
    case TRegistroUnificado::Descricoes: return QStringLiteral("Descrição de destino deve ser informada!");
    case TRegistroUnificado::Modelos: return QStringLiteral("Modelo de destino deve ser informado!");
    case TRegistroUnificado::Fabricantes: break;
    }
    return QStringLiteral("Fabricante de destino deve ser informado!");
}

QString MsgDestinoInvalido(TRegistroUnificado r) {
    switch (r) {
    case TRegistroUnificado::Descricoes: return QStringLiteral("Descrição de destino inválida!");
    case TRegistroUnificado::Modelos: return QStringLiteral("Modelo de destino inválido!");
    case TRegistroUnificado::Fabricantes: break;
    }
    return QStringLiteral("Fabricante de destino inválido!");
}

QString MsgPerguntaUnificar(TRegistroUnificado r) {
    switch (r) {
    case TRegistroUnificado::Descricoes: return QStringLiteral("Deseja unificar as descrições selecionadas?");
    case TRegistroUnificado::Modelos: return QStringLiteral("Deseja unificar os modelos selecionados?");
    case TRegistroUnificado::Fabricantes: break;
    }
    return QStringLiteral("Deseja unificar os fabricantes selecionados?");
}

QString MensagemUnificacao(TRegistroUnificado, const TResultadoUnificacao& res) {
    QString m = QStringLiteral("Unificação executada com sucesso!");
    // Marcados counts the codes sent to the merge and Excluidos the rows it deleted: with 5 and 3
    // the text says 2 of 5 were already gone.
    if (res.Excluidos < res.Marcados)
        m += QStringLiteral("\r\n%1 de %2 registros marcados já haviam sido excluídos em outro computador.")
                 .arg(res.Marcados - res.Excluidos)
                 .arg(res.Marcados);
    return m;
}

// Points every reference to the marked entries at the destination, then deletes the marked
// entries. The destination itself and repeated codes are dropped first: marked 3, 5, 3, 7 with
// destination 5 leaves 3 and 7, and Marcados is 2. When nothing is left the result comes back with
// zeros and the database is not touched.
TResultadoUnificacao UnificaRegistro(TRegistroUnificado r, const QList<int>& marcados, int destino, QSqlDatabase db) {
    QList<int> origens;
    for (int c : marcados)
        if (c != destino && !origens.contains(c)) origens << c;
    TResultadoUnificacao res;
    res.Marcados = int(origens.size());
    if (origens.isEmpty()) return res;
    const auto t = Tabela(r);
    const QString tabela = QLatin1String(t.tabela), chave = QLatin1String(t.chave);
    const QString lista = Marcas(origens.size());
    const QVariantList vOrigens = Valores(origens);
    auto passo = [&] {
        // The destination row taken first: another workstation can neither delete nor merge it away
        // while its new references are written.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update %1 set %2 = %2 Where %2 = ?").arg(tabela, chave), {destino}, db);
        if (q.numRowsAffected() == 0) throw EOrvalis(MsgDestinoInvalido(r));
        // The destination goes first because the "?" of the set comes before those of the list:
        // destination 5 with 3 and 7 binds 5, 3, 7.
        const QVariantList dEOrigens = QVariantList{destino} + vOrigens;
        switch (r) {
        case TRegistroUnificado::Descricoes:
            ExecutaSQL(QStringLiteral("Update Produtos set CodDescPro = ? Where CodDescPro in (%1)").arg(lista), dEOrigens, db);
            break;
        case TRegistroUnificado::Modelos:
            ExecutaSQL(QStringLiteral("Update Aplicacoes set CodMod = ? Where CodMod in (%1)").arg(lista), dEOrigens, db);
            break;
        case TRegistroUnificado::Fabricantes:
            ExecutaSQL(QStringLiteral("Update Produtos set CodFabr = ? Where CodFabr in (%1)").arg(lista), dEOrigens, db);
            // One row per product and similar code survives: the destination's, or else the one of
            // the marked maker with the lowest code.
            ExecutaSQL(QStringLiteral("Delete from Similares S Where S.CodFabr in (%1) and exists (Select 1 from Similares T"
                                      " Where T.CodPro = S.CodPro and T.CodSim = S.CodSim and (T.CodFabr = ? or"
                                      " (T.CodFabr in (%1) and T.CodFabr < S.CodFabr)))")
                           .arg(lista),
                       vOrigens + QVariantList{destino} + vOrigens, db);
            // After the delete above, rows of two makers can no longer meet on the same product
            // and similar code. Merging makers 3 and 7 into 5 when both list the same similar for
            // a product removes the row of 7 and turns that of 3 into 5; had 5 listed it already,
            // both would have gone.
            ExecutaSQL(QStringLiteral("Update Similares set CodFabr = ? Where CodFabr in (%1)").arg(lista), dEOrigens, db);
            break;
        }
        // Comes after the references have moved, so that no product, application or similar is
        // left pointing at a deleted code.
        QSqlQuery d = ExecutaSQL(QStringLiteral("Delete from %1 Where %2 in (%3)").arg(tabela, chave, lista), vOrigens, db);
        // Assigned, not added up, so a repeated attempt does not count the rows of the one before.
        res.Excluidos = d.numRowsAffected();
    };
    try {
        RepeteEmConflito(db, passo);
    } catch (const EOrvalis& e) {
        // Only makers get the heading line, and not for an invalid destination, which is
        // recognised by its message text. The other errors pass through with their own type, while
        // the ones given the heading become a plain EOrvalis.
        if (r == TRegistroUnificado::Fabricantes && e.Mensagem() != MsgDestinoInvalido(r))
            throw EOrvalis(QStringLiteral("Erro ao unificar fabricantes!\r\n") + e.Mensagem());
        throw;
    }
    return res;
}

// ---- Stock zeroing --------------------------------------------------------------------------------

QList<TProdutoZerar> ProdutosDoFiltro(const TFiltroSQL& filtro, QSqlDatabase db) {
    QList<TProdutoZerar> l;
    if (filtro.Vazio()) return l;
    TLeituraSQL q(filtro.Texto(), filtro.Parametros, db);
    int cCod = -1, cFabr = -1, cEst = -1, cDesc = -1;
    while (q.Proxima()) {
        // The positions are looked up on the first row and reused for the rest. A filter that
        // finds no product never gets here, so it gives an empty list and not the error about
        // missing columns.
        if (cCod < 0) {
            // The columns by name, once the first row has shown them.
            const QSqlRecord& r = q.Campos();
            cCod = r.indexOf(QStringLiteral("CODPRO"));
            cFabr = r.indexOf(QStringLiteral("CODPROFABR"));
            cEst = r.indexOf(QStringLiteral("ESTOQUE"));
            cDesc = r.indexOf(QStringLiteral("DESCDESCPRO"));
            if (cCod < 0 || cFabr < 0 || cEst < 0 || cDesc < 0)
                throw EOrvalis(QStringLiteral("O filtro de produtos não trouxe as colunas esperadas!"));
        }
        l << TProdutoZerar{q.Inteiro(cCod), q.Texto(cFabr), q.Texto(cDesc), q.Real(cEst)};
    }
    return l;
}

namespace {
// A chunk's products in one statement: their codes as one list the block walks in order, each
// zeroed as AlteraEstoque zeroes it (NIVEL_ESTOQUE). A round trip per product was most of a
// remote run. The list of 2,000 codes of at most 11 characters and a comma fits the parameter.
QString BlocoZeraEstoque() {
    return QStringLiteral("EXECUTE BLOCK (LISTA VARCHAR(32000) CHARACTER SET NONE = ?, HIST TYPE OF COLUMN PRODUTOSMOV.HISTORICO = ?,\n"
                          "  DATA TYPE OF COLUMN PRODUTOSMOV.DATA = ?, USUARIO TYPE OF COLUMN PRODUTOSMOV.USUARIO = ?,\n"
                          "  TERMINAL TYPE OF COLUMN PRODUTOSMOV.TERMINAL = ?)\n"
                          "RETURNS (FALTA INTEGER) AS\n"
                          "DECLARE VARIABLE I INTEGER = 1;\n"
                          "DECLARE VARIABLE J INTEGER;\n"
                          "DECLARE VARIABLE C INTEGER;\n"
                          "DECLARE VARIABLE ACHOU INTEGER;\n") +
           DeclaracaoNivelEstoque() +
           QStringLiteral("BEGIN\n"
                          "  WHILE (: I <= CHAR_LENGTH(: LISTA)) DO BEGIN\n"
                          "    J = POSITION(',', : LISTA, : I);\n"
                          "    IF (: J = 0) THEN J = CHAR_LENGTH(: LISTA) + 1;\n"
                          "    C = CAST(SUBSTRING(: LISTA FROM : I FOR : J - : I) AS INTEGER);\n"
                          "    I = : J + 1;\n"
                          "    EXECUTE PROCEDURE NIVEL_ESTOQUE (: C, 0, : HIST, : DATA, : USUARIO, : TERMINAL) RETURNING_VALUES : ACHOU;\n"
                          "    IF (: ACHOU IS NULL) THEN BEGIN FALTA = : C; SUSPEND; EXIT; END\n"
                          "  END\n"
                          "  SUSPEND;\n"
                          "END");
}
}  // namespace

// Works through the codes in slices: 5,000 of them run as 2,000, 2,000 and 1,000, with a progress
// call after each. An error in the third slice is thrown to the caller with the first 4,000
// products already zeroed. An empty list returns 0 without running a statement.
int ZeraEstoque(const QList<int>& codigos, const std::function<void(int, int)>& progresso, QSqlDatabase db) {
    // A commit per product costs synchronous writes each; a chunk keeps a large count fast while a
    // failure still leaves only whole products behind, and the progress moves every chunk.
    constexpr int kPorTransacao = 2000;
    const int total = int(codigos.size());
    int feitos = 0;
    while (feitos < total) {
        const QList<int> trecho = codigos.mid(feitos, kPorTransacao);
        const QVector<int> parte = OrdemTravaProdutos(trecho);   // walked in the stock writers' order
        QStringList lista;
        for (int c : parte) lista << QString::number(c);
        RepeteEmConflito(db, [&] {
            QSqlQuery q = ExecutaSQL(BlocoZeraEstoque(), {lista.join(QLatin1Char(',')), kHistZerarEstoque, QDate::currentDate(), UsuarioAtual,
                                                          QStringLiteral("-")},
                                     db);
            // The block runs as its row is fetched: a refusal inside it comes with the fetch.
            const bool linha = q.next();
            // next() gives false for an error as well as for no row, so the error has to be asked
            // for. Without this a failed block would count as done.
            if (q.lastError().isValid()) throw ErroBanco(q.lastError());
            const bool falta = linha && !q.value(0).isNull();
            q.finish();
            // Thrown inside the repeated block, so the products of this chunk zeroed before the
            // missing one are not kept.
            if (falta) throw EOrvalis(QStringLiteral("Produto não encontrado!"));
        });
        // Advances by the slice cut from codigos, since that is the list mid() counts in, whatever
        // the size of the ordered one.
        feitos += int(trecho.size());
        if (progresso) progresso(feitos, total);
    }
    return feitos;
}

// ---- Product unlock -------------------------------------------------------------------------------

namespace {
// LinhaTravado reads these columns by position. The inner joins leave out a product whose
// description or maker row does not exist.
const QString kSelectTravado = QStringLiteral(
    "Select P.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr, P.TravaProd, P.UsuarioAtivo"
    " From Produtos P join DescProd D on P.CodDescPro = D.CodDescPro join Fabricantes F on P.CodFabr = F.CodFabr");

// The hold flag and the user are trimmed, so that padding around a stored value does not get in
// the way of comparing or showing it.
TProdutoTravado LinhaTravado(const TLeituraSQL& q) {
    return {q.Inteiro(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4), q.Texto(5).trimmed(), q.Texto(6).trimmed()};
}
}  // namespace

// Finds products by code, maker's code or internal reference, held or not; the caller reads the
// hold from each row. A code must be a whole number, and other text gives an empty list. The other
// two search by beginning, "AB1" becoming "AB1%", unless the user typed a "%", which leaves the
// text as it is. At most 500 rows come back.
QList<TProdutoTravado> ProcuraProdutosTravados(TBuscaTravado campo, const QString& texto, QSqlDatabase db) {
    QList<TProdutoTravado> l;
    const QString t = texto.trimmed();
    if (t.isEmpty()) return l;
    QString cond;
    QVariant v = t;
    if (campo == TBuscaTravado::CodPro) {
        bool ok = false;
        v = t.toInt(&ok);
        if (!ok) return l;
        cond = QStringLiteral(" Where P.CodPro = ?");
    } else {
        cond = campo == TBuscaTravado::CodProFabr ? QStringLiteral(" Where P.CodProFabr like ?")
                                                   : QStringLiteral(" Where P.ReferenciaInterna like ?");
        if (!t.contains(QLatin1Char('%'))) v = t + QLatin1Char('%');
    }
    TLeituraSQL q(kSelectTravado + cond + QStringLiteral(" Order by P.CodProFabr, P.CodPro"), {v}, db);
    while (q.Proxima() && l.size() < 500) l << LinhaTravado(q);
    return l;
}

std::optional<TProdutoTravado> LeProdutoTravado(int codPro, QSqlDatabase db) {
    TLeituraSQL q(kSelectTravado + QStringLiteral(" Where P.CodPro = ?"), {codPro}, db);
    if (!q.Proxima()) return std::nullopt;
    return LinhaTravado(q);
}

QString PerguntaDestravar(const QString& titular) {
    return QStringLiteral("Produto travado para alteração pelo usuário ") + titular + QStringLiteral(".") +
           QStringLiteral("\rEle ainda pode estar sendo alterado! Deseja destravá-lo?");
}

// Releases the product only while the user holding it is still the one the question showed, so a
// hold taken by someone else in the meantime survives. A hold with no user recorded compares as
// empty text.
void DestravaProduto(int codPro, const QString& titularVisto, QSqlDatabase db) {
    const QString visto = titularVisto.trimmed();
    RepeteEmConflito(db, [&] {
        QSqlQuery q = ExecutaSQL(
            QStringLiteral("Update Produtos set TravaProd = 'N', UsuarioAtivo = null Where CodPro = ? and TravaProd = 'S'"
                           " and coalesce(UsuarioAtivo, '') = ?"),
            {codPro, visto}, db);
        if (q.numRowsAffected() == 0) {
            // Nothing was released, so the row is read again to tell the three reasons apart: no
            // such product, no longer held, or held by another user.
            const auto agora = LeProdutoTravado(codPro, db);
            if (!agora) throw EOrvalis(QStringLiteral("Produto não encontrado!"));
            if (!agora->Travado()) throw EOrvalis(QStringLiteral("Produto não está travado!"));
            throw EOrvalis(QStringLiteral("O produto foi travado novamente pelo usuário %1 em outro computador! Nada foi alterado.")
                               .arg(agora->UsuarioAtivo));
        }
        // A hold without a user name is released with no audit entry. Otherwise the entry is
        // written in the same block as the release.
        if (!visto.isEmpty())
            GravaAuditoria(UsuarioAtual, QStringLiteral("PRODUTOS"),
                           UsuarioAtual + QStringLiteral(" destravou produto ") + QString::number(codPro) +
                               QStringLiteral(", que foi travado por ") + visto,
                           db);
    });
}

// ---- Deactivation ---------------------------------------------------------------------------------

namespace {
// A sale is an item of a valid order dated after the reference date.
const QString kSemVenda = QStringLiteral(
    "not exists (Select 1 From PedidosItens I join Pedidos PE on PE.CodPed = I.CodPed"
    " Where I.CodPro = P.CodPro and PE.Data > ? and coalesce(PE.Cancelado, 'N') <> 'S')");
}  // namespace

// Lists the active products with no sale after the reference date, including those never sold. A
// NULL in Inativo counts as active and a NULL in Cancelado as a valid order.
QList<TProdutoInativavel> ProdutosSemVenda(const QDate& referencia, bool somenteSemEstoque, TOrdemInativacao ordem,
                                           QSqlDatabase db) {
    // Indexed by the enum's number, so the columns must follow the order of its values.
    static const char* ordens[] = {"P.CodProFabr", "P.ReferenciaInterna", "D.DescDescPro", "F.DesFabr", "P.Estoque"};
    QString sql = QStringLiteral(
                      "Select P.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, F.DesFabr, P.Estoque"
                      " From Produtos P join Fabricantes F on F.CodFabr = P.CodFabr join DescProd D on D.CodDescPro = P.CodDescPro"
                      " Where coalesce(P.Inativo, 'N') <> 'S' and ") +
                  kSemVenda;
    if (somenteSemEstoque) sql += QStringLiteral(" and P.Estoque = 0");
    sql += QStringLiteral(" Order by ") + QLatin1String(ordens[int(ordem)]) + QStringLiteral(", P.CodPro");
    QList<TProdutoInativavel> l;
    TLeituraSQL q(sql, {referencia}, db);
    while (q.Proxima()) l << TProdutoInativavel{q.Inteiro(0), q.Texto(1), q.Texto(2), q.Texto(3), q.Texto(4), q.Real(5)};
    return l;
}

// Deactivates the products in the order given and stops at the first one that still has stock.
// With 10, 11 and 12, where 11 has 4 in stock, 10 becomes inactive, Recusa names 11 and 12 is not
// tried. The update repeats the conditions of the list and asks for zero stock even when the list
// was made without that limit.
TInativacaoProdutos InativaProdutos(const QList<int>& codigos, const QDate& referencia,
                                     const std::function<void(int)>& progresso, QSqlDatabase db) {
    TInativacaoProdutos r;
    for (int c : codigos) {
        // Each product on its own: the ones before a refusal stay inactive.
        bool feito = false;
        QVariant estoque;
        RepeteEmConflito(db, [&] {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update Produtos P set Inativo = 'S' Where P.CodPro = ? and P.Estoque = 0"
                                                    " and coalesce(P.Inativo, 'N') <> 'S' and ") +
                                         kSemVenda,
                                     {c, referencia}, db);
            // Both results are set anew on each attempt, so after a repeat they describe the last
            // one. The stock is read only when nothing was updated, to find out why.
            feito = q.numRowsAffected() > 0;
            estoque = feito ? QVariant() : ValorSQL(QStringLiteral("Select Estoque From Produtos Where CodPro = ?"), {c}, db);
        });
        if (feito) {
            r.Inativados << c;
            // Counts the products made inactive, not the ones gone through, so it can end below
            // the size of the list.
            if (progresso) progresso(int(r.Inativados.size()));
            continue;
        }
        // A product that no longer exists or whose stock is NULL gives a null value here; it is
        // counted in Deixados and the run goes on.
        if (!estoque.isNull() && estoque.toDouble() != 0) {
            r.Recusa = QStringLiteral("O produto deve estar com estoque zero para ser inativado!\rProduto %1 - Estoque: %2")
                           .arg(c)
                           .arg(FormataFloat(QStringLiteral("#####0.00"), estoque.toDouble()));
            return r;
        }
        ++r.Deixados;   // sold or inactivated at another workstation since the list was read
    }
    return r;
}

}  // namespace orv
