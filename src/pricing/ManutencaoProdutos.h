#pragma once
// Catalogue housekeeping: duplicate descriptions, models and manufacturers merged into one entry,
// stock zeroed before a count, a product lock left behind released, unsold products deactivated.
//
//   auto r = orv::UnificaRegistro(orv::TRegistroUnificado::Fabricantes, {7, 9}, 3);  // one transaction
//   orv::ZeraEstoque({10, 11});                  // a movement "ZERAR ESTOQUE" per product
//   orv::DestravaProduto(12, "BETO");            // only while BETO still holds it
//   auto r = orv::InativaProdutos({10, 11}, QDate(2026, 1, 1));   // r.Inativados, r.Recusa
#include "catalog/pesquisa/FiltroProdutos.h"
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

enum class TRegistroUnificado { Descricoes, Modelos, Fabricantes };

struct TEntradaRegistro {
    int Codigo = 0;
    QString Descricao;
    QString Montadora;  // models only
};

// The whole registry as the merge windows list it, by name.
QList<TEntradaRegistro> ListaRegistro(TRegistroUnificado r, QSqlDatabase db = zcnOrvalis());
// One entry by its code; none when it does not exist (or no longer does).
std::optional<TEntradaRegistro> EntradaRegistro(TRegistroUnificado r, int codigo, QSqlDatabase db = zcnOrvalis());

// The window's texts that depend on the registry.
QString MsgNenhumSelecionado(TRegistroUnificado r);
QString MsgDestinoObrigatorio(TRegistroUnificado r);
QString MsgDestinoInvalido(TRegistroUnificado r);
QString MsgPerguntaUnificar(TRegistroUnificado r);

struct TResultadoUnificacao {
    int Marcados = 0;   // entries asked for, the destination left out
    int Excluidos = 0;  // entries actually deleted
};
// "Unificação executada com sucesso!", or the same with how many of the marked were already gone.
QString MensagemUnificacao(TRegistroUnificado r, const TResultadoUnificacao& res);

// Repoints every row of the marked entries to the destination and deletes them, in one transaction
// (manufacturers: the products, then the similar codes after removing the rows that would collide
// with one the destination or another marked maker already has). The destination in the marked
// list is left out; with nothing left, nothing is changed. A destination that does not exist throws
// the destination-invalid message; any refusal rolls everything back and throws EOrvalis with the
// system's words (manufacturers: "Erro ao unificar fabricantes!" first).
TResultadoUnificacao UnificaRegistro(TRegistroUnificado r, const QList<int>& marcados, int destino,
                                     QSqlDatabase db = zcnOrvalis());

// ---- Stock zeroing --------------------------------------------------------------------------------
struct TProdutoZerar {
    int CodPro = 0;
    QString CodProFabr, DescDescPro;
    double Estoque = 0;
};
// The products of a filter (FiltraProdutos) in the filter's order.
QList<TProdutoZerar> ProdutosDoFiltro(const TFiltroSQL& filtro, QSqlDatabase db = zcnOrvalis());
inline const QString kHistZerarEstoque = QStringLiteral("ZERAR ESTOQUE");
// Stock of each product set to 0 as AlteraEstoque sets a new level, the movement computed from the stored row at
// the moment of zeroing. Chunks of products per transaction: a failure stops the run with the
// products of earlier chunks zeroed and throws. `progresso` hears the count done.
int ZeraEstoque(const QList<int>& codigos, const std::function<void(int feitos, int total)>& progresso = {},
                QSqlDatabase db = zcnOrvalis());

// ---- Product unlock -------------------------------------------------------------------------------
struct TProdutoTravado {
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, DescDescPro, DesFabr, TravaProd, UsuarioAtivo;
    bool Travado() const { return TravaProd == QLatin1String("S"); }
};
enum class TBuscaTravado { CodPro, CodProFabr, ReferenciaInterna };
// The unlock look-ups' list: by code (a number) or by a reference like the typed text.
QList<TProdutoTravado> ProcuraProdutosTravados(TBuscaTravado campo, const QString& texto,
                                               QSqlDatabase db = zcnOrvalis());
std::optional<TProdutoTravado> LeProdutoTravado(int codPro, QSqlDatabase db = zcnOrvalis());
QString PerguntaDestravar(const QString& titular);

// Frees the lock only while `titularVisto` still holds it, and writes the audit row "PRODUTOS" under
// the current user, naming both. When the lock changed hands or was freed meanwhile, throws EOrvalis
// naming the new holder (or "Produto não está travado!") with nothing written.
void DestravaProduto(int codPro, const QString& titularVisto, QSqlDatabase db = zcnOrvalis());

// ---- Deactivation ---------------------------------------------------------------------------------
enum class TOrdemInativacao { RefFabricante, RefInterna, Descricao, Fabricante, Estoque };
struct TProdutoInativavel {
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, DescDescPro, DesFabr;
    double Estoque = 0;
};
// Active products with their maker and description and no sale in a valid order dated after the
// reference date; with somenteSemEstoque only those whose stock is 0.
QList<TProdutoInativavel> ProdutosSemVenda(const QDate& referencia, bool somenteSemEstoque, TOrdemInativacao ordem,
                                           QSqlDatabase db = zcnOrvalis());
// What a deactivation run did: the products inactivated, in the order marked; the marked ones
// another workstation sold or inactivated since the list was read (left as they are); and, when a
// marked product still has stock, the refusal that stopped the run there.
struct TInativacaoProdutos {
    QList<int> Inativados;
    int Deixados = 0;
    QString Recusa;
};
// Inactivates the marked products one by one, each in a transaction of its own and under the
// list's conditions read again from the stored row (still active, no sale after the date). A
// marked product whose stock is not 0 stops the run with its code and stock in Recusa; those
// before it stay inactive. `progresso` hears the running count of products inactivated.
TInativacaoProdutos InativaProdutos(const QList<int>& codigos, const QDate& referencia,
                                     const std::function<void(int inativados)>& progresso = {},
                                     QSqlDatabase db = zcnOrvalis());

}  // namespace orv
