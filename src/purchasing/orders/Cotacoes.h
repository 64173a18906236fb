#pragma once
// Manual quotations: one supplier's prices for the items of one purchase order (COTACOES and
// COTACOESITENS). The arithmetic of the quotation window as plain functions, its reads, and its
// writes, each one transaction that leaves nothing of a failed save.
//
//   TCotacao c; c.CodPedCompra = 12; c.CodFor = 3; c.CodCondPag = 1; ...
//   if (const QString m = ConfereParcial(linhas, c.VlrParcial); !m.isEmpty()) MostraErro(m);
//   else IncluiCotacao(c, linhas);
#include "foundation/Conexao.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace orv::compras {

// G - D% of G + I% of G, with G = quantity x price.
double TotalItemCotacao(double qtd, double preco, double descontoPerc, double ipiPerc);
// A header amount from its percentage of "Valor Parcial".
double ValorDoPercentual(double parcial, double percentual);
// The percentage of a header amount; none while "Valor Parcial" reads "0,00" (the field keeps what
// it showed).
std::optional<double> PercentualDoValor(double parcial, double valor);
// "Valor Parcial" - discount + ICMS + IPI + freight + surcharge, all amounts.
double TotalCotacao(double parcial, double desconto, double icms, double ipi, double frete, double acrescimo);

// One grid row: an item of the order with the price this supplier gives for it.
struct TLinhaCotacao {
    int CodPro = 0;
    QString CodProFabr, Descricao, Fabricante;
    double Qtd = 0;
    double VlrUnit = 0, Desconto = 0, IPI = 0;
    double Total() const { return TotalItemCotacao(Qtd, VlrUnit, Desconto, IPI); }
};

// Empty when the rows add up to `parcial` as both print ("#0.00"); otherwise the message naming both.
QString ConfereParcial(const std::vector<TLinhaCotacao>& linhas, double parcial);

struct TCotacao {
    int Codigo = 0;
    int CodPedCompra = 0;
    int CodFor = 0;
    int CodCondPag = 0;   // 0: none chosen
    double VlrParcial = 0, Desconto = 0, ICMS = 0, IPI = 0, Frete = 0, Acrescimo = 0, VlrTotal = 0;
};

struct TPrecoCotado {
    double VlrUnit = 0, Desconto = 0, IPI = 0;
};

// The first quotation (lowest number) of this supplier for the order.
std::optional<TCotacao> LeCotacao(int codPedCompra, int codFor, QSqlDatabase db = zcnOrvalis());
// Its stored items by product.
QHash<int, TPrecoCotado> PrecosCotacao(int codCotacao, QSqlDatabase db = zcnOrvalis());
// Fills the rows' prices from the stored items (products no longer in the order are passed over)
// and rebuilds "Valor Parcial" and the total from them.
void AplicaPrecosCotacao(TCotacao& cotacao, std::vector<TLinhaCotacao>& linhas, const QHash<int, TPrecoCotado>& precos);

// A new quotation with all its rows in one transaction; its number is taken again when another
// workstation got it first, a bounded number of times. Returns the number (also set in `cotacao`).
// Throws the ConfereParcial message (nothing written) when the rows do not add up.
int IncluiCotacao(TCotacao& cotacao, const std::vector<TLinhaCotacao>& linhas, QSqlDatabase db = zcnOrvalis());
// The header and every row of a loaded quotation in one transaction; a row of an item added to the
// order after the quotation was stored is inserted. Throws when the quotation is gone.
void AlteraCotacao(const TCotacao& cotacao, const std::vector<TLinhaCotacao>& linhas, QSqlDatabase db = zcnOrvalis());
// The quotation with its items; false when another workstation deleted it first.
bool ExcluiCotacao(int codCotacao, QSqlDatabase db = zcnOrvalis());

extern const QString kMsgCotacaoNaoEncontrada;

}  // namespace orv::compras
