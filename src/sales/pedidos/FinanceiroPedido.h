#pragma once
// The money of a sales order after its closing, shared by the change, the cancellation and the
// returns: whether it was received or grouped, its receivable rebuilt or moved to another
// customer, and customer credits. Every writer runs inside the caller's transaction.
//
//   TStatusRecebimento s = VerificaRecebimento(codCli, codPed);  // before asking anything
//   ... questions, dialogs ...
//   RepeteEmConflito(db, [&] { GeraFinanceiro(f, true, db); });  // the receivable rebuilt
#include "foundation/Conexao.h"
#include "foundation/Erros.h"

#include <QDate>
#include <QString>
#include <functional>

namespace orv::vendas {

// The order's receivable status mark: "RECEBIDO - MANUAL", "RECEBIDO - TR 12", "AGRUPAMENTO",
// "AGRUPAMENTO(RECEBIDO TR 12)", "AGRUPAMENTO(RECEBIDO MANUAL)" or empty.
// Empty and hidden when the order counts neither as received nor grouped.
struct TStatusRecebimento {
    QString Marca;
    QString DocGrupo;   // the group document of a grouped order
    int TamanhoFonte = 16;   // a received group's mark is longer: it is shown smaller
    bool Visivel() const { return !Marca.isEmpty(); }
    bool Recebido() const { return Marca.contains(QLatin1String("RECEBIDO")); }
    bool Agrupado() const { return Marca.contains(QLatin1String("AGRUPAMENTO")); }
};
// Whether the order's document of the customer was received (in a cashier opening or outside one)
// or grouped, and the group document. The window's mark, the change, the cancellation and the
// returns all read it here.
TStatusRecebimento VerificaRecebimento(int codCli, int codPed, QSqlDatabase db = zcnOrvalis());

// The order's receivable as stored now, read inside a writer's transaction with its instalments
// locked until the commit (a receipt, an undone receipt or a grouping committed since the
// transaction began fails it with the concurrent-update error, which the writer's retry reads
// again). `Visto` is what the user was asked about before the transaction: a received or grouped
// state other than it throws kMsgRecebimentoAlterado, nothing written.
struct TRecebimentoGravado {
    TStatusRecebimento Status;
    double ValorRecebido = 0;   // the instalments received outside any group, at their value
};
inline const QString kMsgRecebimentoAlterado =
    QStringLiteral("O recebimento do pedido %1 foi alterado em outro terminal!\rCarregue o pedido novamente.");
TRecebimentoGravado ConfereRecebimento(int codCli, int codPed, const TStatusRecebimento& visto,
                                       QSqlDatabase db = zcnOrvalis());

// True when the order's document of the customer was received in a cashier opening still open.
bool RecebidoEmCaixaAberto(int codCli, int codPed, QSqlDatabase db = zcnOrvalis());

// What the order's receivable is rebuilt from: the customer it belongs to now (CodCliCarregado)
// and the values shown after the change.
struct TFinanceiroPedido {
    int CodPed = 0;
    int CodCliCarregado = 0;
    int CodCli = 0;
    int CodFinal = 0;
    int CodCondPag = 0;
    QDate Data;               // the order's date: issue date and base of the due dates
    double ValorLiquido = 0;
};

// Deletes the order's receivable (instalments, then document) of CodCliCarregado; with Regerar,
// when a document existed, writes it again for CodCli with the condition's instalments (a
// condition without instalments writes none, as the closing does). Refuses with EOrvalis, before
// deleting anything, an instalment that was received or grouped meanwhile, sent to the bank in a
// remittance or reported to the credit bureau: those are undone in the receivables first.
void GeraFinanceiro(const TFinanceiroPedido& f, bool Regerar, QSqlDatabase db = zcnOrvalis());

// Moves the order's receivable, instalments with it, unchanged to another customer.
void TransfereFinanceiro(int codPed, int codCliAntigo, int codCliNovo, QSqlDatabase db = zcnOrvalis());

// A customer credit: one negative document "CRED..." and its one instalment, written the same way
// by the cancellation and by both kinds of return. Returns the document.
struct TLancamentoCredito {
    int CodCli = 0;
    int CodPed = 0;           // the order the credit comes from
    double Valor = 0;         // the credit as a positive amount; written negative
    QString Observacao;
    QDate Vencimento;         // null: today
    QString DocGrupoOrigem;   // group document of a grouped order, when any
    QString Documento;        // empty: the customer's next credit document
};
QString LancaCredito(const TLancamentoCredito& c, QSqlDatabase db = zcnOrvalis());

// Days to the due date of a credit saved as the order window's default ("frmPV", "edtValCred");
// 0 without the row or when its text is not a whole number.
int DiasVencimentoCredito(QSqlDatabase db = zcnOrvalis());

// What the user reads of a database refusal: a trigger's own Portuguese text, never the engine's.
QString TextoErroPedido(const EBancoDados& e);

// Called after each step of a writer's transaction; tests make a statement fail there.
using TFalhaEtapa = std::function<void(const QString& etapa)>;
inline void EtapaPedido(const TFalhaEtapa& f, const QString& etapa) {
    if (f) f(etapa);
}

}  // namespace orv::vendas
