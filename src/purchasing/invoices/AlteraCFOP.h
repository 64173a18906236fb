#pragma once
// "Alterar CFOP de entrada": one supplier's invoices, headers and items, moved from one entry
// operation to another in one transaction with its audit line. The new operation must be a purchase
// operation (NATOPER.COMPRAS = 'S'), as the invoice window accepts on its own invoices.
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace orv {

inline const QString kMsgNenhumaNotaComCFOP =
    QStringLiteral("Nenhuma nota fiscal do fornecedor possui a CFOP original. Nada foi alterado.");

struct TNatOperNumero {
    int CodNat = 0;
    QString DesNat;
};
// The operation whose CFOP number is the typed one (the first by description); with `compras` only
// purchase operations count.
std::optional<TNatOperNumero> NatOperDoNumero(const QString& codFiscal, bool compras, QSqlDatabase db = zcnOrvalis());

struct TAlteracaoCFOP {
    int CodFor = 0;
    QString NomeFor;
    int CodNatOrigem = 0, CodNatNova = 0;
    QString CFOPOrigem, CFOPNova;  // the numbers as shown, for the audit line
};
// Returns the invoices and items changed. None: EOrvalis(kMsgNenhumaNotaComCFOP), no audit line.
int AlteraCFOPEntrada(const TAlteracaoCFOP& a, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
