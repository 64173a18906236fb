#pragma once
#include "foundation/Conexao.h"

namespace orv {

// Builds a new database from the schema script: creates the file, runs every statement from zero,
// and gives it its first user (Instalacao::UsuarioInicial, every right of every module, empty
// password so that the first login sets it). Leaves the named connection closed.
// Throws EOrvalis/EBancoDados; a file that exists is refused unless substituir.
// pastaBackup: an embedded database gets its backup folder ("backup" beside the file, made here and
// writable by its owner) as CONFIG.PATHBACKUP, so that the backup timer and the closing offer work
// from the first day. Returns that folder (empty when none was set).
// gravacaoSincrona: see CriaBancoDados.
QString CriaBancoNovo(const TParametrosConexao& p, bool substituir, const QString& nomeConexao = QStringLiteral("criabd"),
                      bool pastaBackup = true, bool gravacaoSincrona = true);

// The first user: inserted with every right of every module in MODULOS. Does nothing when the
// user exists. Runs in one transaction.
void CriaUsuarioInicial(QSqlDatabase db, const QString& nome);

}  // namespace orv
