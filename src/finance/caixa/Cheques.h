#pragma once
// Cheques at the financial terminal: the shift's cheques included, altered and deleted by hand,
// cheques registered during a receipt (written in the receipt's own transaction with their links to
// the instalments paid), and the two entries that act on a stored cheque: its redemption by the
// customer and its discount.
#include "finance/caixa/Cheque.h"
#include "finance/caixa/Recebimentos.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

namespace orv::caixa {

// The status letters in the order of the status combo, with the combo's names.
struct TStatusCheque {
    QString Letra, NomeCombo, NomeLista;
};
const QVector<TStatusCheque>& StatusCheques();

// The first check of the page that fails: "O campo X deve ser informado!", "Informe o CPF ou
// CNPJ!", "CPF não confere!", "Cnpj não confere!", "Valor inválido!".
std::optional<TAviso> ValidaCheque(const TCheque& c, QSqlDatabase db = zcnOrvalis());

// The shift's cheques with the customer, bank and supplier names.
QVector<TCheque> ChequesTerminal(int codTR, QSqlDatabase db = zcnOrvalis());
std::optional<TCheque> LeCheque(int item, QSqlDatabase db = zcnOrvalis());
// Whether the customer has a returned cheque ("Cliente possui cheque devolvido!").
bool ClienteTemChequeDevolvido(int codCli, QSqlDatabase db = zcnOrvalis());
// "N dias restantes para o vencimento." (0 when past).
QString DiasRestantes(const QDate& vencimento, const QDate& hoje);

// Stores a new cheque of the page (checked first) and returns its item.
int IncluiCheque(const TCheque& c, QSqlDatabase db = zcnOrvalis());
// "Cheque nº N foi alterado por outro usuário: agora está "Depositado". ...": the page loaded
// the cheque in another status than it now has.
QString MsgChequeAlterado(const TCheque& atual);

// Writes the page's changes of a stored cheque, only while it still has the status the page loaded
// (`c.Status`; the page never changes it): a cheque deposited, passed on or settled meanwhile is
// refused with "alterado por outro usuário". Its value, number, bank and agency stay as stored
// when a cashier entry was paid with it ("Cheque vinculado a lançamento do caixa; exclua o
// lançamento."), when a redemption or discount settled it, or when the cost-unit ledger holds a
// movement of it.
void AlteraCheque(const TCheque& c, QSqlDatabase db = zcnOrvalis());
// Deletes a cheque typed in by hand, only while it has the status the page loaded. One that paid a
// cashier entry is refused with the same message (its entry's deletion removes it), and so is one
// settled by a redemption or discount or named by a ledger movement.
void ExcluiCheque(int item, const QString& statusVisto, QSqlDatabase db = zcnOrvalis());

// Writes the cheques of a receipt in the caller's transaction: each takes its item, the shift and
// entry, and one link per instalment paid. Returns the items.
struct TVinculoCheque {
    int CodCli = 0;
    QString Documento;
    int NPrest = 0;
};
QVector<int> GravaChequesRecebimento(const QVector<TCheque>& cheques, int codTR, int codLanc, const QVector<TVinculoCheque>& vinculos,
                                     QSqlDatabase db);

// ---- Redemption and discount ---------------------------------------------------------------------

// The letter a redemption (resgate) or discount moves a cheque to from `atual`; empty when the
// cheque cannot take that move (a redemption needs 'C' or 'V', a discount 'C').
QString StatusAposBaixa(bool resgate, const QString& atual);
// The letter deleting that entry gives back ('G' -> 'C', 'L' -> 'V', 'D' -> 'C'); empty otherwise.
QString StatusDesfeito(const QString& atual);

// The customer's cheques a redemption ('C' or 'V') or a discount ('C') may choose. None:
// "Nenhum cheque em carteira ou devolvido para esse cliente!".
QVector<TCheque> ChequesParaBaixa(int codCli, bool resgate, QSqlDatabase db = zcnOrvalis());
// "RESGATE CHEQUE - ITEM: 7 - CHEQUE Nº 123 - BANCO: X - AGÊNCIA: 1 - C/C: 2"
QString HistoricoBaixaCheque(bool resgate, const TCheque& c);

struct TBaixaCheque {
    int CodTR = 0;
    int Item = 0;
    QString StatusVisto;   // the status when the cheque was chosen
    QVector<TTender> Tenders;
    std::optional<TTender> Troco;   // redemption only
    QString Historico;
    std::optional<int> CodContaUC, CodContaPC;
    QVector<cartoes::TCartaoTerminal> Cartoes;   // redemption: the cards of its card tenders (asked before)
    QVector<TCheque> Cheques;                    // redemption: new cheques that paid it, written with it
};
// Kind 5: the entry with its tenders and change, the cheque 'C' -> 'G' or 'V' -> 'L', DATABAIXA and
// its observation. The tenders less the change must equal the cheque's value ("Valor pago difere
// do valor do cheque!"); the status move is conditional on the status seen, so two cashiers never
// redeem one cheque twice ("Cheque já baixado por outro usuário!").
int LancaResgateCheque(const TBaixaCheque& b, QSqlDatabase db = zcnOrvalis());
// Kind 6: row 1 only, 'C' -> 'D'.
int LancaChequeDescontado(const TBaixaCheque& b, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::caixa
