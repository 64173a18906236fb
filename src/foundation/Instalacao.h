#pragma once
// Settings of one installation that do not belong in the shared database: the built-in accounts,
// the installation key, the program folder. Kept in "Orvalis.ini" in the program folder (or the file
// named by ORVALIS_INI), readable by its owner only.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace orv {

// Folder of the program's own files (logs, database list, printer choices, backups).
// ORVALIS_PASTA overrides the executable's folder (tests, several installations on one machine).
QString PastaPrograma();
void DefinePastaPrograma(const QString& pasta);  // empty restores the default

// Logs and other files of the program folder that may carry names, amounts or a server's words:
// created for their owner only (mode 0600 from the first byte), and an older one open to others
// narrowed when it is opened again. True when the file is open.
bool AbreArquivoDono(QFile& arquivo, QIODevice::OpenMode modo);
// The same for a file being written (a QSaveFile while open): owner-only before it takes its name.
void RestringeAoDono(QFileDevice& arquivo);

namespace Instalacao {
QString Valor(const QString& chave, const QString& padrao);
void DefineValor(const QString& chave, const QString& valor);

// The database administrator's two passwords, tried in this order.
QString SenhaAdministrador1();  // "Banco/SenhaAdministrador1", default "masterkey"
QString SenhaAdministrador2();  // "Banco/SenhaAdministrador2", default "orvalis"
// The ordinary database user every workstation connects as after a schema update.
QString UsuarioComum();         // "Banco/UsuarioComum", default "KORDA"
QString SenhaComum();           // "Banco/SenhaComum", default "korda"
QString UsuarioLojas();         // "Banco/UsuarioLojas", default "ORVLOJAS": other stores are read as this user
// The first user of a new database.
QString UsuarioInicial();       // "Sistema/UsuarioInicial", default "ADMIN"
// The support user, who alone sees the SQL window in the menu.
QString UsuarioSuporte();       // "Sistema/UsuarioSuporte", default "SUPORTE"

// The installation key: 32 bytes that encrypt the secrets of this workstation's files (the
// database list) and, being the same on every workstation of the shop, the secrets kept in the
// shared database (ChaveLoja.h). Kept in "Orvalis.key" in the program folder (or
// "Sistema/ArquivoChave"), owner-only.
QString ArquivoChave();
bool ExisteChave();
// The key as stored. Throws EOrvalis when the file is missing or damaged: a missing key is never
// replaced here, since secrets made with the old one would silently become unreadable.
QByteArray Chave();
// The key, created (owner-only from its first byte) when no key file exists yet. Only for callers
// that know no other key can exist: the shop's first workstation, a local file's first secret.
QByteArray ChaveOuCria();
// Replaces the key file in one step (a new file, owner-only, renamed over the old one).
void GravaChave(const QByteArray& chave);

// Settings files readable by others than their owner (the administrator's password is in
// "Orvalis.ini", the key in "Orvalis.key"): each is narrowed to its owner, and the texts returned
// tell the user which ones were open. Empty when nothing had to change.
QStringList ProtegeArquivos();
}  // namespace Instalacao

}  // namespace orv
