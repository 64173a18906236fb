#pragma once
// What the sales-order window records about a delivered order without touching its lines or money:
// warranty claims of a line, and the wrong-separation and wrong-order phases.
#include "foundation/Conexao.h"

#include <QString>

namespace orv::vendas {

inline const QString kMsgQtdAcimaMaxima = QStringLiteral("Quantidade acima da quantidade máxima!");

// Quantity of the product already claimed under warranty in the order.
double QtdEmGarantia(int codPed, int codPro, QSqlDatabase db = zcnOrvalis());

struct TGarantia {
    int CodPed = 0;
    int CodPro = 0;
    QString CodProFabr;   // for the audit text
    double Qtd = 0;
    QString QtdDigitada;  // the quantity as typed, for the audit text
    QString Defeito, Obs;
};

// Stores the claim, its audit entry and nothing else, in one transaction. The order row is taken
// first (a cancelled order refuses), then the line, and the claimed sum read again under that
// lock, so two workstations can never claim past the sold quantity: the second gets
// kMsgQtdAcimaMaxima. Dated by the server. Returns the new CODGARANTIA.
int RegistraGarantia(const TGarantia& g, const QString& usuario, QSqlDatabase db = zcnOrvalis());

// The phase marks act only on the order as the window showed it: not cancelled, its newest phase
// row `codFluxoVisto` (0: none); otherwise kMsgPedidoAlteradoOutro and nothing written. The rows
// are dated by the server.
// "Separação incorreta": an SI row, then the order back to 'AS' (picking in use: TEMENTRSEP 'S' or
// 'A') or 'AR', as the order's current phase. Returns the new phase.
QString MarcaSeparacaoIncorreta(int codPed, const QString& temEntrSep, const QString& usuario, int codFluxoVisto,
                                QSqlDatabase db = zcnOrvalis());
// "Pedido incorreto": a PI row as the order's current phase.
void MarcaPedidoIncorreto(int codPed, const QString& usuario, int codFluxoVisto, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::vendas
