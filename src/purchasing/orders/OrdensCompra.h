#pragma once
// Orders to suppliers (PEDIDODECOMPRA rows whose ORDEMCOMPRA is 'S'): the header's writes, approval
// and emission, each one transaction conditional on the state the window loaded, with their audit
// lines; the items of an order as the window lists them and their writes; the button table.
//
//   TOrdemCompra o; o.CodFor = 3; o.CodVen = 1; o.NomeFor = ...; o.NomeVen = ...;
//   IncluiOrdemCompra(o, "0 Itens", UsuarioAtual);
//   AutorizaOrdem(o, UsuarioAtual);   // false: another workstation approved it first
//   EmiteOrdem(o, UsuarioAtual);
#include "foundation/Conexao.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace orv::compras {

extern const QString kModuloOrdemCompra;        // "ORDEMCOMPRA": the header's saves
extern const QString kModuloAutorizacaoOrdem;   // "ORDEM DE COMPRA": approval and emission
extern const QString kMsgOrdemNaoEncontrada;
extern const QString kMsgOrdemAlterada;

struct TOrdemCompra {
    int Codigo = 0;
    int CodFor = 0, CodVen = 0;
    QString Referencia;
    QDateTime Data, Autorizado, Emitido;   // invalid: not approved / not emitted
    QString NomeFor, NomeVen;
    bool Aprovada() const { return Autorizado.isValid(); }
    bool Emitida() const { return Emitido.isValid(); }
};

std::optional<TOrdemCompra> LeOrdemCompra(int codigo, QSqlDatabase db = zcnOrvalis());

struct TItemOrdemCompra {
    int CodPro = 0;   // 0 or below: not registered
    QString ReferenciaInterna, CodProFabr, CNA, Descricao, Fabricante, CodUn, Obs;
    double Qtde = 0, Precus = 0;
    double Custo = 0, MargLuc = 0, PreVenda = 0;   // the product's, for "Custo"
    double Total() const { return Qtde * Precus; }
};
// In description order.
std::vector<TItemOrdemCompra> ItensOrdemCompra(int codigo, QSqlDatabase db = zcnOrvalis());
// "N Itens".
QString RotuloItens(size_t n);

// The save's audit text: verbo " inclui a ordem ", " alterou a ordem " or " exclui a ordem ".
QString TextoAuditoriaOrdem(const QString& verbo, const QString& usuario, const TOrdemCompra& o,
                            const QString& rotuloItens, const QDateTime& agora);

// ---- Header ---------------------------------------------------------------------------------------
// A new order, not approved, its number taken again when another workstation got it first (a
// bounded number of times); the audit line in the same transaction. Sets o.Codigo and o.Data.
int IncluiOrdemCompra(TOrdemCompra& o, const QString& rotuloItens, const QString& usuario,
                      QSqlDatabase db = zcnOrvalis());

struct TResultadoOrdem {
    bool Aprovada = false;
    bool PrecisaAprovacao = false;   // an approved order changed by a user who may not approve
};
// Saves buyer, supplier and reference of the order as loaded (`lida`): refused with
// kMsgOrdemAlterada when its approval changed at another workstation since. An approved order is
// approved again (new time, its authorisation line first) only when the user may approve
// (`podeAutorizar`); otherwise it goes back to "Não Aprovada" and needs approval. Updates o.Autorizado.
TResultadoOrdem AlteraOrdemCompra(TOrdemCompra& o, const QDateTime& autorizadoLido, const QString& rotuloItens,
                                  const QString& usuario, bool podeAutorizar, QSqlDatabase db = zcnOrvalis());
// Deletes the order and its items only while it is not approved: an order approved at another
// workstation since the load is refused with its own message.
void ExcluiOrdemCompra(const TOrdemCompra& o, const QString& rotuloItens, const QString& usuario,
                       QSqlDatabase db = zcnOrvalis());
// "Autorizar": stamps AUTORIZADO only where it is still empty, with its audit line; false (and no
// line) when another workstation approved it first. Updates o.Autorizado from the row.
bool AutorizaOrdem(TOrdemCompra& o, const QString& usuario, QSqlDatabase db = zcnOrvalis());
// The first emission stamps EMITIDO where it is still empty, with its audit line; true when this
// call stamped it. Updates o.Emitido from the row.
bool EmiteOrdem(TOrdemCompra& o, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// ---- Items --------------------------------------------------------------------------------------
struct TDadosItemOrdem {
    int CodPro = 0;                 // a registered product, or 0 with NaoCadastrado
    bool NaoCadastrado = false;     // the code is chosen here (the order's lowest - 1, or 0)
    double Qtde = 0, Precus = 0;
    QString Obs;
    QString CodFabr, RefInterna, Descricao, Fabricante;   // the texts of an item not registered
};
// The item editor's checks in order over its typed texts; the first failing message, or empty.
QString ValidaItemOrdem(const QString& refFabricante, const QString& descricao, bool descricaoValida,
                        bool fabricanteHabilitado, bool fabricanteValido, double qtde, double preco);

// Inserts (`inclui`) or changes one item. Any item change of an approved order either keeps the
// approval (a user who may approve: approved again, with its line) or takes it back ("Não Aprovada");
// one audit line names the item either way. All in one transaction on the order row.
TResultadoOrdem GravaItemOrdem(TOrdemCompra& o, TDadosItemOrdem& item, bool inclui, const QString& usuario,
                               bool podeAutorizar, QSqlDatabase db = zcnOrvalis());
TResultadoOrdem ExcluiItemOrdem(TOrdemCompra& o, int codPro, const QString& usuario, bool podeAutorizar,
                                QSqlDatabase db = zcnOrvalis());

// A product for the item editor's F12 path: registered, with a description, and active ("Produto
// inativo!" otherwise, as the look-up refuses it).
struct TProdutoOrdem {
    int CodPro = 0;
    QString ReferenciaInterna, CodProFabr, Descricao, Fabricante;
};
TProdutoOrdem CarregaProdutoOrdem(int codPro, QSqlDatabase db = zcnOrvalis());

// ---- "Custo" --------------------------------------------------------------------------------------
struct TCustoProduto {
    double Custo = 0, MargLuc = 0, PreVenda = 0;
};
// The dialog's arithmetic: leaving cost or margin sets the price; leaving the price sets the margin,
// except over a cost of 0 (the margin stays as it was).
TCustoProduto CustoAlterado(TCustoProduto v);
TCustoProduto VendaAlterada(TCustoProduto v);
// Writes the three values (four decimals) only while the product's columns are as loaded;
// "O produto foi alterado em outro computador..." otherwise.
void GravaCustoProduto(int codPro, const TCustoProduto& lido, const TCustoProduto& novo, QSqlDatabase db = zcnOrvalis());

// ---- Buttons --------------------------------------------------------------------------------------
enum class TSituacaoOrdem { Incluir, CarregadaAlterar, CarregadaExcluir, AposAutorizar, Limpa };
struct TBotoesOrdem {
    bool Autorizar = false, Imprimir = false, Enviar = false, Custo = false, Confirmar = false;
};
TBotoesOrdem BotoesOrdem(TSituacaoOrdem s, bool aprovada, bool emitida, bool direitoAutorizar, bool direitoCusto);

// ---- E-mail ---------------------------------------------------------------------------------------
struct TEmailOrdem {
    QString Destinatario;
    QStringList Copias;
    QString Assunto;
    QStringList Corpo;
};
// The supplier's addresses (',' or ';' between them, blanks dropped): the first is the recipient,
// the others copies. "Fornecedor sem e-mail cadastrado!" when there is none.
TEmailOrdem MontaEmailOrdem(int numero, const QString& emails, const QString& empresa);

}  // namespace orv::compras
