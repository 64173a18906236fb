#pragma once
// The cheque registry's processes: saving and deleting a cheque typed in by hand with its
// instalment links, the search, and the status change of a batch of marked cheques posted to the
// cost-unit ledger.
//
// A cheque has no key in the ledger: its entries carry "num - BCO bco - AG. ag" in their history
// text, and they are found by that fragment with the number and the agency taken whole.
#include "foundation/Conexao.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <optional>

namespace orv::bancos {

// ---- Statuses -----------------------------------------------------------------------------------
// The list item of the letter ("Em carteira", ...), empty for an unknown letter.
QString ItemStatusCheque(const QString& letra);
// The name grids and reports show ("Em Carteira", ..., "Dev.Pago"); empty for an unknown letter.
QString NomeStatusCheque(const QString& letra);
// The letter at a position of the status list (0 "C" ... 7 "T"); empty outside it.
QString LetraStatusCheque(int posicao);

// "num - BCO bco - AG. ag", the bank number without its leading zeros.
QString FragmentoCheque(const QString& numCheque, const QString& numBco, const QString& agencia);
// Whether a ledger entry's history names this cheque (whole number, bank and agency).
bool HistoricoNomeiaCheque(const QString& historico, const QString& numCheque, const QString& numBco,
                           const QString& agencia);
// Whether any ledger entry names the cheque.
bool ChequeTemLancamentos(const QString& numCheque, const QString& numBco, const QString& agencia,
                          QSqlDatabase db = zcnOrvalis());
// The cost unit of the cheque's latest ledger entry (by date, then number); none without entries.
std::optional<int> UnidadeUltimoLancamentoCheque(const QString& numCheque, const QString& numBco,
                                                 const QString& agencia, QSqlDatabase db = zcnOrvalis());

// ---- Registry -----------------------------------------------------------------------------------
struct TVinculoChequeCtRec {
    int CodCli = 0;
    QString Documento;
    int NPrest = 0;
};

// The fields the registry's form edits; everything else of the row belongs to the cashier or to
// the status change and is never written from here.
struct TChequeRegistro {
    int Item = 0;
    int CodCli = 0;
    QString NumBco, NumAgencia, ContaCorrente, NumCheque, Especie, NumAut;
    QDate DataVenc, DataEntr;
    double Valor = 0;
    QString Emitente, EndEmi, CPFEmi, CNPJEmi, TelEmi, CelEmi, Obs;
    QVector<TVinculoChequeCtRec> Vinculos;
};

// The registry's row as stored, with the names the window shows and the fields it never writes.
struct TChequeLido : TChequeRegistro {
    QString Status;
    QDate DataBaixa, DataRepasse;
    std::optional<int> CodFor, CodUCDep, ContaDep, CodTR, CodLanc;
    QString NomeCli, DesBco, NomeFor, DescUCDep;
};
std::optional<TChequeLido> LeChequeRegistro(int item, QSqlDatabase db = zcnOrvalis());

// The first required field missing: "O campo X deve ser informado!"; CPF and CNPJ check digits.
std::optional<QString> ValidaChequeRegistro(const TChequeRegistro& c);

// Stores a new cheque (status C, no cashier entry) with its links and audit row in one
// transaction; the item is taken in that transaction. Returns the item.
int IncluiChequeRegistro(const TChequeRegistro& c, QSqlDatabase db = zcnOrvalis());
// Writes the form's fields and replaces the links, only if the cheque still has the status that
// was loaded. While ledger entries name the cheque its value, number, bank and agency stay.
void AlteraChequeRegistro(const TChequeRegistro& c, const QString& statusCarregado, QSqlDatabase db = zcnOrvalis());
// Deletes a hand-entered cheque and its links. Refused while the ledger names it or when the
// cashier took it in.
void ExcluiChequeRegistro(int item, const QString& statusCarregado, QSqlDatabase db = zcnOrvalis());

// ---- Search -------------------------------------------------------------------------------------
struct TFiltroCheques {
    QDate VencIni, VencFim, EntrIni, EntrFim, BaixaIni, BaixaFim, RepasseIni, RepasseFim;
    QString NumCheque, NumBco, Agencia, Emitente, Autorizacao, SemAutorizacao;
    std::optional<int> CodCli, CodFor;
    QString Status;      // a letter, empty for any
    QString UCDeposito;  // the typed digits: "1" finds 1 and 10 to 19
    enum TOrdem { Vencimento, DataEntrada, Item, Cliente, Valor, Status_ } Ordem = DataEntrada;
};

struct TSqlFiltro {
    QString Sql;           // the whole select
    QVariantList Valores;  // its parameters in order
};
// The select of the cheques that meet the filter; pure, no database.
TSqlFiltro SqlPesquisaCheques(const TFiltroCheques& f);
// Runs it in a read-only transaction: every cheque that meets the filter.
QVector<TChequeLido> PesquisaCheques(const TFiltroCheques& f, QSqlDatabase db = zcnOrvalis());
// One screen of it: `quantidade` rows from position `primeiro` (0-based) in the filter's order,
// which ends on the item so that consecutive screens neither repeat nor skip a cheque.
QVector<TChequeLido> PesquisaCheques(const TFiltroCheques& f, int primeiro, int quantidade, QSqlDatabase db = zcnOrvalis());

// ---- Status change ------------------------------------------------------------------------------
// A marked row of the grid as the user saw it.
struct TChequeMarcado {
    int Item = 0;
    QString StatusVisto;
    double ValorVisto = 0;
};

struct TMudancaStatus {
    QString Status;                // the chosen letter
    QDate Data;                    // the entries' date
    std::optional<int> CodUC;      // cost unit
    std::optional<int> CodConta;   // account of the chart of accounts
    std::optional<int> CodFor;     // supplier, for "Repassado"
    QDate Hoje;                    // pass-on date and the audit's date
};

// The field checks of the status dialog, run as each field is left and again by
// ValidaMudancaStatus: an active unit (never the main cash for a deposit); an account of the chart
// whose group is of debit for "Devolvido" and "Repassado" and of credit for every other status; a
// registered supplier. The message, or none.
std::optional<QString> ConfereUnidadeStatus(const QString& status, int codUC, QSqlDatabase db = zcnOrvalis());
std::optional<QString> ConfereContaStatus(const QString& status, int codConta, QSqlDatabase db = zcnOrvalis());
std::optional<QString> ConfereFornecedorStatus(int codFor, QSqlDatabase db = zcnOrvalis());
// 'D' or 'C': the kind of group the status's account belongs to.
QChar TipoContaStatus(const QString& status);

// The checks before anything is written; the first failing message, or none.
std::optional<QString> ValidaMudancaStatus(const QVector<TChequeMarcado>& cheques, const TMudancaStatus& m,
                                           QSqlDatabase db = zcnOrvalis());
// Changes every marked cheque in one transaction: each cheque read and locked, its status moved
// only from the one seen, one ledger entry per cheque through the ledger writer, one audit row per
// cheque. Any refusal leaves everything as it was. Returns the batch total.
double AlteraStatusCheques(const QVector<TChequeMarcado>& cheques, const TMudancaStatus& m,
                           QSqlDatabase db = zcnOrvalis());

}  // namespace orv::bancos
