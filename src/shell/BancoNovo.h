#pragma once
#include "foundation/Conexao.h"

namespace orv {

// Builds a new database from the schema script: creates the file, runs every statement from zero,
// and gives it its first user (Instalacao::UsuarioInicial, every right of every module, empty
// password so that the first login sets it). Leaves the named connection closed.
// Throws EOrvalis/EBancoDados; a file that exists is refused unless substituir.
void CriaBancoNovo(const TParametrosConexao& p, bool substituir, const QString& nomeConexao = QStringLiteral("criabd"));

// The first user: inserted with every right of every module in MODULOS. Does nothing when the
// user exists. Runs in one transaction.
void CriaUsuarioInicial(QSqlDatabase db, const QString& nome);

}  // namespace orv
