#pragma once
// The older four-level chart of accounts: cost units (UNIDADECUSTO), groups (PCGRUPO), subgroups
// (PCSUBGRUPO) and accounts (PCCONTA), each level keyed by its parents' codes. Every write is one
// transaction that counts its rows; a deletion is refused while the database's keys, the settings
// row (CONFIG.CODUC_SP …) or the cashier's payment-form lines (TRITENSFINAL) still name the row.
#include "foundation/Conexao.h"

#include <QString>
#include <QVector>
#include <optional>

namespace orv::bancos {

enum class TNivelPC { Unidade, Grupo, SubGrupo, Conta };

// A row's key: the codes of its level and its parents (unit, group, subgroup, account), as many
// as the level has.
using TChavePC = QVector<int>;

struct TItemPC {
    TChavePC Chave;
    QString Descricao;
    QString Natureza;       // accounts only
    bool ApResult = false;  // accounts only
    int Codigo() const { return Chave.isEmpty() ? 0 : Chave.last(); }
};

// The row of the level by its full key; empty when none.
std::optional<TItemPC> LeItemPC(TNivelPC nivel, const TChavePC& chave, QSqlDatabase db = zcnOrvalis());
// The rows under `pais` (the parent codes; INT_MIN for one not typed), whose name begins with `prefixo`, by name.
QVector<TItemPC> ListaItensPC(TNivelPC nivel, const TChavePC& pais, const QString& prefixo = QString(),
                              QSqlDatabase db = zcnOrvalis());

// A new cost unit under the next code (taken in the insert's transaction); returns it.
int IncluiUnidadeCustoPC(const QString& descricao, QSqlDatabase db = zcnOrvalis());
// A group, subgroup or account with the codes typed. An account's nature is "C" or "D".
void IncluiItemPC(TNivelPC nivel, const TItemPC& item, QSqlDatabase db = zcnOrvalis());
// Name (and nature and result flag of an account) of the loaded key. An account's nature is not
// changed while it has entries: every stored balance of its unit would then be wrong.
void AlteraItemPC(TNivelPC nivel, const TItemPC& item, QSqlDatabase db = zcnOrvalis());
void ExcluiItemPC(TNivelPC nivel, const TChavePC& chave, QSqlDatabase db = zcnOrvalis());

// "Não foi possível realizar a exclusão!\r\n<level> já possui movimentação!"
QString MensagemExclusaoPC(TNivelPC nivel);

}  // namespace orv::bancos
