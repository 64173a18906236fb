#pragma once
// Who is logged in, on which database, and what he may open. Set by the login and by
// "Alterar usuário"; read by every subsystem (audit rows, rights, product locks, order phases).
#include <QString>
#include <QStringList>

#include "foundation/Conexao.h"

namespace orv {

extern QString UsuarioAtual;     // login name of the logged user
extern int CodUsuarioAtual;      // USUARIOS.CODUSUARIO of the logged user (0 when unknown)
extern QString AliasAtual;       // database entry chosen at login (backup file names)
extern bool FazBackupUsuario;    // USUARIOS.FAZBACKUP = 'S'
extern QStringList ModulosUsuarioAtual;  // module codes the user may open, as text (the main window's ModulosUsuario)

// The user's right on a module: without a column, whether the module is in ModulosUsuarioAtual;
// with a column of ACESSO ("INCLUSAO", "PE3"), whether that column holds 'S' for the user.
// A column that ACESSO does not have throws EBancoDados to the caller.
bool TemAcesso(int CodModulo, const QString& Coluna = QString());

// Who holds the advisory lock of a product: USUARIOATIVO when TRAVAPROD is 'S', else empty.
QString UsuarioTravaProduto(int CodPro, QSqlDatabase db = zcnOrvalis());

// Dates "dd/mm/yyyy", decimal comma, times "HH:mm:ss", whatever the machine's own settings:
// set at start, on every activation and after every error that reaches the event loop.
void DefineFormatosRegionais();
inline const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
inline const QString kFormatoDataHora = QStringLiteral("dd/MM/yyyy HH:mm:ss");
inline const QString kFormatoHora = QStringLiteral("HH:mm:ss");

}  // namespace orv
