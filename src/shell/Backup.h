#pragma once
// Backup of the shared database through Firebird's services manager. The server writes the file
// next to the database; the program then copies it from the configured backup folder
// (CONFIG.PATHBACKUP, the same folder seen from this computer) into its own folder, where the
// copy's age tells when the next backup is due. An embedded database runs the same service in-process.
#include "foundation/Dialogos.h"
#include "foundation/Conexao.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace orv {

// alias + '-' + computer + ".FBK" (LOJA on CAIXA1 -> "LOJA-CAIXA1.FBK").
QString NomeArquivoBackup(const QString& alias, const QString& computador);
// Due when the local copy is missing or at least 5 whole hours old.
bool BackupDevido(const QString& copiaLocal, const QDateTime& agora = QDateTime::currentDateTime());
QDateTime DataArquivo(const QString& arquivo);
// Folder of a database path as its server writes it ('/' or '\'), with the separator at the end.
QString PastaDoBanco(const QString& pathBD);
// The local copy of the current session: program folder + NomeArquivoBackup(AliasAtual, NomeComputador()).
QString CopiaLocalBackup();

using TLinhaServico = std::function<void(const QString&)>;
// gbak through the services manager: verbose, ignoring limbo transactions, no garbage collection.
// Throws EBancoDados with the server's text on failure.
void BackupServico(const TParametrosConexao& p, const QString& senhaAdministrador, const QString& arquivoBackup,
                   const TLinhaServico& linha = {});
// Restores a backup file into a new database (replace: over an existing one).
void RestauraServico(const TParametrosConexao& p, const QString& senhaAdministrador, const QString& arquivoBackup,
                     bool substituir, const TLinhaServico& linha = {});

// The administrator password that connects to the database (the first, then the second of the
// installation); the second when neither does.
QString SenhaAdministradorValida(const TParametrosConexao& p);

// True while a backup runs: closing the program is refused.
bool BackupEmAndamento();

// The whole backup of the logged session. forcado: the button or the closing offer (no due test).
// pathBackup: CONFIG.PATHBACKUP. Messages through the dialog layer; true when the local copy was renewed.
// Without a folder the timer's run says so once per login (NovaSessaoBackup), a forced run always.
bool ExecutaBackup(bool forcado, const QString& pathBackup, IProgresso* progresso = nullptr);
// A new login: the missing-folder message may be said once again.
void NovaSessaoBackup();
// The backup folder of a new embedded database: a "backup" folder beside the database file,
// created and writable by its owner. Empty for a database on a server (whose backup folder is the
// server's database folder, shared by the installer) or when it cannot be made.
QString PreparaPastaBackup(const TParametrosConexao& p);

// CONFIG.PATHBACKUP, empty when it cannot be read.
QString PathBackupConfig();

}  // namespace orv
