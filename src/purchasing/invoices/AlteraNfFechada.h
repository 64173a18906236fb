#pragma once
// Correcting the header of a closed purchase invoice: supplier, number, series, dates, payment
// condition or custom schedule, carrier and fiscal operation. A new supplier or number moves the
// invoice with its items, its entry summary and its payable to the new key; a new emission date or
// condition rebuilds the instalments. One transaction, one audit line, and only while the invoice
// is still closed and as the window showed it.
//
//   auto recusa = ValidaCamposNfFechada(novo, antigo, personalizado);   // Confirmar's checks
//   ... "Deseja realmente alterar a Nota Fiscal?", "Deseja criar?" asked here ...
//   AlteraNotaFechadaCompleta({antigo, novo, personalizado, totalNota, cria, usuario});
#include "foundation/Conexao.h"
#include "partners/PersonalizaCondPag.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <optional>

namespace orv {

inline const QString kMsgNfFechadaAlteradaOutro = QStringLiteral("A nota foi alterada em outro computador");
inline const QString kMsgContaPaga = QStringLiteral("Conta relacionada já está paga e não pode ser alterada!");
inline const QString kMsgErroAlteracaoNF = QStringLiteral("Erro no processo de alteração da Nota Fiscal!\r\n");
inline const QString kModuloAlteracaoNF = QStringLiteral("ALTERACAO DE NF FECHADA");

// The window's fields as texts, as shown (codes empty when none; dates "dd/mm/yyyy").
struct TCamposNfFechada {
    QString CodFor, NomeFor, NumNF, Serie, DtEmissao, DtEntrada;
    QString CodCondPag, DesCondPag, CodTrans, NomeTrans, CodFiscal, DesNat;
    QString CodNat;  // NATOPER.CODNAT of the chosen operation (hidden field)
};

// Whether an instalment of the invoice's payable carries a payment (an amount or a date).
bool ContaNotaPaga(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());
// Whether the invoice has a payable.
bool ExisteContaPagarNota(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());
// Whether the supplier already has an invoice of this number.
bool NotaExiste(int codFor, const QString& numNF, QSqlDatabase db = zcnOrvalis());

// Confirmar's checks in their order; the first failure's message and the field it concerns
// (the field's object name), nullopt when the change may go on.
struct TRecusaCampo {
    QString Mensagem, Campo;
};
std::optional<TRecusaCampo> ValidaCamposNfFechada(const TCamposNfFechada& novo, const TCamposNfFechada& antigo,
                                                  bool personalizado, QSqlDatabase db = zcnOrvalis());

// The audit text: "DADOS ANTIGOS", the eight lines of the old fields, "DADOS ALTERADOS", the eight
// lines of the new ones, joined by a carriage return.
QString TextoAuditoriaNfFechada(const TCamposNfFechada& antigo, const TCamposNfFechada& novo);

struct TAlteracaoNfFechada {
    TCamposNfFechada Antigo, Novo;
    QVector<TParcelaPersonalizada> Personalizado;  // not empty: the custom schedule in force
    double TotalNota = 0;                          // "Total Nota R$" of the invoice window
    bool CriaContasPagar = false;                  // the answer to "Deseja criar?", asked before
    QString Usuario;
};

// The whole change in one transaction (joins the caller's when one is open). Throws EOrvalis with
// nothing written: kMsgNfFechadaAlteradaOutro when the invoice is no longer closed or no longer as
// shown, the grouping refusal, kMsgContaPaga when a paid instalment forbids anything but the
// fiscal operation, "Nota fiscal já cadastrada!" for a key taken, and the database's refusals.
void AlteraNotaFechadaCompleta(const TAlteracaoNfFechada& a, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
