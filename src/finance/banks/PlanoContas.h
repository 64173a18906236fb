#pragma once
// The financial chart of accounts: groups (debit or credit) and their accounts, as the two registry
// windows read and write them, and the merge of accounts into one that survives. Codes below 1
// belong to the system: nothing here shows, numbers, changes or deletes them.
//
//   orv::plano::TContaPC c{0, "ALUGUEL", 3, {}, 2};
//   int cod = orv::plano::GravaConta('I', c);
//   orv::plano::UnificaContas({7, 9}, cod);     // one transaction; throws EOrvalis when refused
#include "foundation/Conexao.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orv::plano {

struct TGrupoPC {
    int Codigo = 0;
    QString Descricao;
    QChar Tipo;  // 'D' debit, 'C' credit
};

struct TContaPC {
    int Codigo = 0;
    QString Descricao;
    int CodGrupo = 0;
    QString DescGrupo;
    int GrupoDre = -1;  // position in "Grupo DRE" (0 blank .. 3); -1 when none was chosen (NULL)
    QChar TipoGrupo;
};

// The entries of "Grupo DRE" in list order: the position is the stored GRUPODRE.
const QStringList& ItensGrupoDre();

std::optional<TGrupoPC> LeGrupo(int codigo, QSqlDatabase db = zcnOrvalis());
// Accounts above 0, whatever their group (a new database's sales account sits in a system group).
std::optional<TContaPC> LeConta(int codigo, QSqlDatabase db = zcnOrvalis());

// Mode 'I' takes the next code above 0 (returned); 'A' updates the loaded code; 'E' deletes it.
// Checks and refusals (the name, the type, a group with accounts, a name another group has, the
// record gone meanwhile) throw EOrvalis with the registry's words; nothing is written then.
int GravaGrupo(QChar modo, const TGrupoPC& g, QSqlDatabase db = zcnOrvalis());
int GravaConta(QChar modo, const TContaPC& c, QSqlDatabase db = zcnOrvalis());

// Where an account is still named (ledger, receivables, payables, cashier entries, a supplier's
// default, the settings row): the user's sentence, or empty when nowhere.
QString UsoDaConta(int codigo, QSqlDatabase db = zcnOrvalis());

// The accounts the merge sheet lists: codes and groups above 0, with the group's kind, by name.
QList<TContaPC> ContasParaUnificar(QSqlDatabase db = zcnOrvalis());
// An account the merge may keep, looked up by its code among those of kind `tipo` ('D' or 'C').
std::optional<TContaPC> ContaParaUnificar(int codigo, QChar tipo, QSqlDatabase db = zcnOrvalis());

inline const QString kMsgInformeConta = QStringLiteral("Informe a conta para unificação!");
inline const QString kMsgUnificaMesmaConta =
    QStringLiteral("A conta de origem e a conta de destino são a mesma conta! Nada foi alterado.");
inline const QString kMsgUnificaTiposDiferentes =
    QStringLiteral("As contas de origem e de destino devem ser do mesmo tipo (débito ou crédito)!");

inline const QString kMsgUnificaUsadaNoMeio =
    QStringLiteral("Outra estação passou a usar uma das contas durante a unificação!\r\nNada foi alterado; repita a unificação.");

// What the utility window writes into the audit trail; empty Usuario writes none.
struct TAuditoriaUnificacao {
    QString Usuario;
    QString Origem, Destino;  // "code - name" as the lookups showed them
};

// Moves every reference of the accounts `origens` to `destino` and deletes them, in one transaction:
// suppliers' defaults, ledger entries, receivables, payables, cashier entries and both settings
// columns. Refused, with nothing written, when the target or an origin does not exist (or belongs
// to the system), when an origin is the target, or when the group types differ. Another
// workstation's write under a merged account before the delete makes it run again on the stored
// rows (taking that write along); one after the delete is refused by the account's key. `passo` (optional)
// hears each statement as it starts (1..8 of 8).
void UnificaContas(const QList<int>& origens, int destino, const std::optional<TAuditoriaUnificacao>& auditoria = std::nullopt,
                   const std::function<void(int passo, int total)>& passo = {}, QSqlDatabase db = zcnOrvalis());

}  // namespace orv::plano
