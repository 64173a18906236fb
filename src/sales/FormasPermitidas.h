#pragma once
// What a customer may pay with: the one rule that the terminal's fields and look-ups, the closing
// and the change of a closed order all apply.
//
// A payment form is offered when it is active and, for a customer who keeps a list of his own
// (FINALIZADORASCLIENTES), when it is on that list. A condition is offered when it is an active
// sales condition and, for a payment form that names its conditions (CONDPAGFINALIZADORA), one of
// those. An inactive customer buys nothing.
//
//   if (auto r = ValidaFormaPagamento(codCli, codFinal, codCondPag)) MostraErro(r->Mensagem);
#include "foundation/Conexao.h"

#include <QString>
#include <optional>

namespace orv::vendas {

// The condition over FINALIZADORAS aliased `alias` for the customer whose code is bound at the
// placeholder `codigo` (":pCodCli", or "?" bound twice: it appears twice).
QString CondicaoFinalizadoraCliente(const QString& alias, const QString& codigo);
// The condition over CONDPAG aliased `alias` for the payment form bound at `codigo` (likewise twice).
QString CondicaoCondPagFinalizadora(const QString& alias, const QString& codigo);

// The payment form's description when the customer may pay with it.
std::optional<QString> FinalizadoraPermitida(int codCli, int codFinal, QSqlDatabase db = zcnOrvalis());

struct TCondicaoPermitida {
    QString Descricao;
    double TaxaAcre = 0, TaxaDesc = 0;
    int MostrarPreco = 0;
    bool PermiteDescGeral = true;   // PERMDESCGERAL other than 'N'
};
// The condition when the payment form offers it.
std::optional<TCondicaoPermitida> CondicaoPermitida(int codFinal, int codCondPag, QSqlDatabase db = zcnOrvalis());

inline const QString kMsgClienteInvalido = QStringLiteral("Cliente inválido!");
inline const QString kMsgClienteInativo = QStringLiteral("Cliente inativo!");

struct TRecusaFormaPagamento {
    enum TCampo { Cliente, Finalizadora, Condicao } Campo = Cliente;
    QString Mensagem;
};

// What a sale was loaded with: a value that did not change (nor what it depends on) is not
// judged again, so an order keeps what it was closed with.
struct TFormaPagamentoCarregada {
    int CodCli = 0, CodFinal = 0, CodCondPag = 0;
};

// The customer, payment form and condition of a sale under the rule: the first refusal, in that
// order, or nothing when the sale may go on.
std::optional<TRecusaFormaPagamento> ValidaFormaPagamento(int codCli, int codFinal, int codCondPag,
                                                          QSqlDatabase db = zcnOrvalis(),
                                                          const std::optional<TFormaPagamentoCarregada>& carregada = std::nullopt);

}  // namespace orv::vendas
