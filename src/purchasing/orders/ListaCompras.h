#pragma once
// The shopping list (LISTACOMPRAS) as the buyer reviews it: the filter, the quantity of an
// unpublished row, the deletion of unpublished rows, and the publication of marked rows into a new
// or an existing purchase order. Every write re-reads the rows it acts on inside its transaction and
// changes a row only from the state the window showed (unpublished), counting what it touched.
//
//   TFiltroLista f; f.Tipo = TTipoLista::NaoExportados;
//   auto linhas = FiltraListaCompras(f);
//   TPublicacao p = PublicaLista({linhas[0].CodLista, linhas[1].CodLista}, std::nullopt, UsuarioAtual);
#include "foundation/Conexao.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace orv::compras {

extern const QString kMsgItemListaPublicado;   // another workstation published or deleted the row

enum class TTipoLista { NaoExportados, Exportados, Todos };

struct TFiltroLista {
    TTipoLista Tipo = TTipoLista::NaoExportados;
    QDate DataAdIni, DataAdFim;     // invalid: that side is open
    QDate DataPubIni, DataPubFim;
    QString UsuarioAd, UsuarioPub;  // empty: any
    int CodPro = 0;                 // 0: any
};

struct TLinhaLista {
    int CodLista = 0;
    double Qtd = 0;
    int CodPro = 0;
    QString CodProFabr, ReferenciaInterna, Descricao, Fabricante;
    QString UsuarioAd, UsuarioPub;
    QDate DataAd, DataPub;
    int CodPub = 0;          // 0: none
    int CodOrdemCompra = 0;  // 0: none
    double Precus = 0;
    bool Marcado = false;
    bool Publicado() const { return DataPub.isValid(); }
};

// The rows of the filter, ordered by list number, then product. Every value is bound. A period whose
// end comes before its start is refused ("Data final menor que a data inicial!").
std::vector<TLinhaLista> FiltraListaCompras(const TFiltroLista& filtro, QSqlDatabase db = zcnOrvalis());

// The quantity of one row, only while it is unpublished: kMsgItemListaPublicado otherwise.
// "Valor inválido!" for a quantity of 0 or less.
void AlteraQtdLista(int codLista, double qtd, QSqlDatabase db = zcnOrvalis());

// Deletes the rows in one transaction, only unpublished ones: when any of them is published (or was
// published meanwhile) nothing is deleted and "Não é possível excluir! Existem produtos já
// publicados!" is thrown.
void ExcluiItensLista(const QList<int>& codListas, QSqlDatabase db = zcnOrvalis());

struct TPublicacao {
    int CodPedCompra = 0;
    bool NovoPedido = false;
    int Itens = 0;   // distinct products written
};
// Publishes the rows (in the given order) into a new purchase order (`pedido` empty) or into the
// existing one, in one transaction: the order row taken first (kMsgPedidoCompraNaoEncontrado when
// it is gone or approved), each row stamped only while unpublished (kMsgItemListaPublicado when
// another workstation got there first: nothing written), quantities of one product summed, an item
// already on the order grown by the added quantity, new items at the product's current cost with
// COTAR 'S'. A new order's number is taken again when another workstation took it first.
TPublicacao PublicaLista(const QList<int>& codListas, std::optional<int> pedido, const QString& usuario,
                         QSqlDatabase db = zcnOrvalis());

struct TPedidoPublicacao {
    int Codigo = 0;
    QDate Data;
    QString Fornecedor;
};
// The orders a publication may go into (not approved), newest first; only `codigo` when given.
std::vector<TPedidoPublicacao> PedidosParaPublicacao(std::optional<int> codigo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::compras
