#pragma once
// What the customer selection dialog decides, apart from its window: a customer found by code,
// the search by name or trade name narrowed by CPF or CNPJ, and which customers may be chosen.
//
// The sales terminal states its seller rule while it is open, so every selection made meanwhile
// (also the customer card's) refuses another seller's customers:
//
//   DefineVendedorTerminal([this] { return TVendedorTerminal{cdsConfigTexto("FIXAVENDEDOR") == "S", codVen}; });
//   ...                                   // on closing the terminal:
//   DefineVendedorTerminal(nullptr);
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace orv {

inline const QString kMsgClienteNaoInformado = QStringLiteral("Cliente deve ser informado!");
inline const QString kMsgClienteInvalido = QStringLiteral("Cliente inválido!");
inline const QString kMsgClienteInativo = QStringLiteral("Cliente inativo!");
inline const QString kMsgClienteOutroVendedor = QStringLiteral("Cliente pertence a outro vendedor!");

struct TClienteSelecao {
    int Codigo = 0;
    QString Nome;
    bool Inativo = false;
    int CodVen = 0;  // 0: no seller
};
// The customer of a typed code; nullopt when empty, not a number or not a customer.
std::optional<TClienteSelecao> ClienteSelecaoPorCodigo(const QString& codigo, QSqlDatabase db = zcnOrvalis());

// The sales terminal's seller rule while it is open: its copy of CONFIG.FIXAVENDEDOR and the seller
// code it shows.
struct TVendedorTerminal {
    bool FixaVendedor = false;
    int CodVen = 0;
};
using TFonteVendedorTerminal = std::function<std::optional<TVendedorTerminal>()>;
// Installed by the terminal when it opens, cleared (nullptr) when it closes.
void DefineVendedorTerminal(TFonteVendedorTerminal fonte);
std::optional<TVendedorTerminal> VendedorTerminal();

// The refusal of Confirmar for a typed code, in order: empty, unknown, inactive, another seller's
// (only while the terminal is open, fixes sellers and the customer has one); empty text: accepted.
QString RecusaSelecaoCliente(const QString& codigo, const std::optional<TClienteSelecao>& cliente,
                             const std::optional<TVendedorTerminal>& terminal);

// The name search: customers whose name or trade name contains the text (taken literally; empty:
// any), restricted to the CPF when one is given, else to the CNPJ; ordered by name. The columns are
// those of the pick list, the code first.
struct TBuscaCliente {
    QString SQL;
    QVariantMap Parametros;
};
TBuscaCliente BuscaSelecaoCliente(const QString& nome, const QString& cpf, const QString& cnpj);
const QStringList& TitulosSelecaoCliente();
// The codes the search finds, up to `limite` (enough to know whether one or several matched).
QList<int> CodigosSelecaoCliente(const TBuscaCliente& busca, int limite = 2, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
