#pragma once
// Payment forms ("finalizadoras") and the payment conditions offered with each.
#include "partners/RegistroParceiro.h"

#include <QList>
#include <QPair>

namespace orv {

inline constexpr int kFinalizadoraSistema = 99;
inline const QString kMsgFinalMovimentacao =
    QStringLiteral("Não foi possível realizar a exclusão!\r\nA finalizadora já possui movimentação!");

struct TFinalizadora {
    QString Codigo;
    QString Descricao;
    bool Inativa = false;
    bool CadastraCheques = false;
    bool LancaCartao = false;
    bool MostrarCx = false;
    bool FinalCred = false;                    // the customer-credit form (read only: the cashier's)
    QString CodTipoVenda;                      // as typed; empty gives NULL
    QList<QPair<int, QString>> Condicoes;      // code and description of each condition offered
};

// A row stored with both cheque and card set is read with the card only.
std::optional<TFinalizadora> CarregaFinal(const QString& codigo, QSqlDatabase db = zcnOrvalis());
std::optional<TFalhaParceiro> ValidaFinal(QChar modo, const TFinalizadora& f, QSqlDatabase db = zcnOrvalis());
// "I" or "A": the form and its whole list of conditions in one transaction; f.Codigo gets the key.
void GravaFinal(QChar modo, TFinalizadora& f, QSqlDatabase db = zcnOrvalis());
// Refuses row 99 and a form used by a receivable; deletes its conditions and itself together.
void ExcluiFinal(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// True when no receivable document uses the form.
bool FinalSemMovimento(int codigo, QSqlDatabase db = zcnOrvalis());
// An active condition's description by its code; nullopt when none.
std::optional<QString> CondicaoAtiva(const QString& codigo, QSqlDatabase db = zcnOrvalis());
// The kind of sale's description; nullopt when none.
std::optional<QString> TipoVenda(const QString& codigo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
