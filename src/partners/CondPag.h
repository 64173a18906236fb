#pragma once
// Payment conditions and their instalments: load, checks and the write of the condition with its
// whole instalment grid in one transaction.
#include "partners/RegistroParceiro.h"

#include <QList>

namespace orv {

struct TCondPag {
    QString Codigo;
    QString Descricao;
    QString TaxaAcre, TaxaDesc;    // as typed ("2,50"); empty gives NULL
    QChar Aplicacao = 'E';         // 'E' purchases, 'S' sales, 'A' both
    QChar FormaCalc = 'N';         // 'N', 'S', 'D', 'Q', 'M'
    bool Inativa = false;
    int MostrarPreco = 0;          // 0 both prices, 1 first, 2 second
    bool PermDescGeral = true;
    QList<int> Parcelas;           // days of instalments 1, 2, 3 ... in order
};

inline const QString kMsgCondPagMovimentacao =
    QStringLiteral("Não foi possível realizar a exclusão! \r\nA condição de pagamento já possui movimentação!");

// The key shown when Inclusão is chosen; taken again at writing when another station used it.
int ReservaCodigoCondPag(QSqlDatabase db = zcnOrvalis());
std::optional<TCondPag> CarregaCondPag(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// Checks of Confirmar up to the rates; fields "Codigo", "Descricao", "TaxaAcre", "TaxaDesc".
std::optional<TFalhaParceiro> ValidaCondPag(QChar modo, const TCondPag& c, QSqlDatabase db = zcnOrvalis());
// "I" or "A": the condition and its whole instalment grid in one transaction; nothing of it stays
// when a statement fails. c.Codigo gets the key written. Refusals as EOrvalis.
void GravaCondPag(QChar modo, TCondPag& c, QSqlDatabase db = zcnOrvalis());
// The condition and its instalments, or EOrvalis(kMsgCondPagMovimentacao) with both kept.
void ExcluiCondPag(const QString& codigo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
