#pragma once
// Price change of one product and its similars: the look-ups, the similars listed, the record locks
// (PRODUTOS.TRAVAPROD / USUARIOATIVO) taken and given back one product at a time through
// TravaProduto, and the save of cost, margin, sale price and stock in one transaction.
//
//   orv::TListaTravas travas;                         // what this window holds
//   QStringList avisos = orv::TravaListados(travas, codigos);   // those taken join the list
//   orv::GravaAltPreco(valores, alvos);
//   orv::LiberaListados(travas);                      // only ours, then the list is empty
#include "foundation/Conexao.h"
#include "pricing/AnalisePreco.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

struct TProdutoAltPreco {
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, DescDescPro, DesFabr;
    double PreCus = 0, PreCusAnt = 0, MargLuc = 0, PreVenda = 0, Estoque = 0;
    QString TravaProd, UsuarioAtivo;
    bool Travado() const { return TravaProd == QLatin1String("S"); }
};

enum class TBuscaAltPreco { CodProFabr, ReferenciaInterna, CodPro };

// The look-ups' pop-up list: active products whose manufacturer's or internal reference is like the
// typed text ("%" allowed), or whose code is the typed number.
QList<TProdutoAltPreco> ProcuraProdutosAltPreco(TBuscaAltPreco Campo, const QString& Texto,
                                                QSqlDatabase db = zcnOrvalis());
std::optional<TProdutoAltPreco> LeProdutoAltPreco(int CodPro, QSqlDatabase db = zcnOrvalis());

// "Produto Cód.Interno 12 sendo alterado pelo usuário BETO!"
QString MensagemProdutoTravado(const TProdutoAltPreco& p);

// The grid: the product itself (when its description is registered) and the products that list its
// manufacturer's reference as a similar code. A product locked by someone is left out, with a
// warning in Avisos.
struct TSimilaresAltPreco {
    QList<TProdutoAltPreco> Linhas;
    QStringList Avisos;
};
TSimilaresAltPreco CarregaSimilaresAltPreco(const TProdutoAltPreco& Produto, QSqlDatabase db = zcnOrvalis());

// The codes this window holds locked.
using TListaTravas = QList<int>;

// Takes the lock of each code by one conditional update; a code another user took meanwhile is not
// added and its warning is returned. Codes already in the list are skipped.
QStringList TravaListados(TListaTravas& Travas, const QList<int>& Codigos, QSqlDatabase db = zcnOrvalis());
// Gives back the current user's locks of the list (never another user's) and empties the list.
void LiberaListados(TListaTravas& Travas, QSqlDatabase db = zcnOrvalis());

struct TValoresAltPreco {
    double PreCus = 0, MargLuc = 0, PreVenda = 0, Estoque = 0;
    QDate Data;
};
struct TAlvoAltPreco {
    int CodPro = 0;
    double EstoqueVisto = 0;   // the stock shown for the product when it was loaded
    // Cost, margin and sale price as read for the product (its row of the grid).
    double PreCusLido = 0, MargLucLido = 0, PreVendaLido = 0;
};

inline const QString kHistoricoAltPreco = QStringLiteral("ANALISE POR PRODUTO");

// Writes the values to every target in one transaction: the date always; of cost, margin and sale
// price only those that differ from what was read for the target (as the fields show them), and
// only while the three are still what was read, the previous cost taking the cost when the cost
// changes; a new stock level (with its movement from the stored stock) only when the typed stock
// differs from the one shown. Every target must still be locked by the current user; otherwise
// EOrvalis, and EPrecosAlterados when another workstation changed its prices since the read:
// nothing is written. SemTerminal: the movement's computer is "-".
void GravaAltPreco(const TValoresAltPreco& Valores, const QList<TAlvoAltPreco>& Alvos, bool SemTerminal,
                   QSqlDatabase db = zcnOrvalis());

}  // namespace orv
