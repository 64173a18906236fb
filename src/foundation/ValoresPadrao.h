#pragma once
// Saved default values of a window (table VALORESPADRAO: MODULO, CAMPO, VALOR), keyed by the
// window's and the control's object names. Windows use the widget routines CarregaPadroes /
// SalvaPadroes of foundation/windows/RotinasFormulario.h; these are the database halves.
//
//   for (const auto& v : orv::LeValoresPadrao("frmImprimePV")) ...;
//   orv::GravaValoresPadrao("frmImprimePV", {{"edtCopias", "2"}, {"ckbSeparacao", "S"}});
#include "foundation/Conexao.h"

#include <QString>
#include <QVector>

namespace orv {

struct TValorPadrao {
    QString Campo;
    QString Valor;
};

// The rows of a window, by CAMPO.
QVector<TValorPadrao> LeValoresPadrao(const QString& Modulo, QSqlDatabase db = zcnOrvalis());
// Replaces the window's rows by exactly these, in one transaction: fields not given are deleted,
// the others written (whatever their text). Throws EBancoDados; nothing is changed then.
void GravaValoresPadrao(const QString& Modulo, const QVector<TValorPadrao>& Valores, QSqlDatabase db = zcnOrvalis());

// The user's rights on a module, as AplicaPermissoes reads them from ACESSO. Without a row every
// right is denied.
struct TDireitosModulo {
    bool Inclusao = false, Exclusao = false, Alteracao = false, Pesquisa = false, Listagem = false;
    bool Extras[12] = {};  // PE1 .. PE12
};
TDireitosModulo LeDireitosModulo(const QString& Usuario, int CodModulo, QSqlDatabase db = zcnOrvalis());

}  // namespace orv
