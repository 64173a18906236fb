#pragma once
// Settings of one installation that do not belong in the shared database: the built-in accounts,
// the installation key, the program folder. Kept in "Orvalis.ini" in the program folder (or the file
// named by ORVALIS_INI), readable by its owner only.
#include <QByteArray>
#include <QString>

namespace orv {

// Folder of the program's own files (logs, database list, printer choices, backups).
// ORVALIS_PASTA overrides the executable's folder (tests, several installations on one machine).
QString PastaPrograma();
void DefinePastaPrograma(const QString& pasta);  // empty restores the default

namespace Instalacao {
QString Valor(const QString& chave, const QString& padrao);
void DefineValor(const QString& chave, const QString& valor);

// The database administrator's two passwords, tried in this order.
QString SenhaAdministrador1();  // "Banco/SenhaAdministrador1", default "masterkey"
QString SenhaAdministrador2();  // "Banco/SenhaAdministrador2", default "orvalis"
// The ordinary database user every workstation connects as after a schema update.
QString UsuarioComum();         // "Banco/UsuarioComum", default "KORDA"
QString SenhaComum();           // "Banco/SenhaComum", default "korda"
// The first user of a new database.
QString UsuarioInicial();       // "Sistema/UsuarioInicial", default "ADMIN"
// The support user, who alone sees the SQL window in the menu.
QString UsuarioSuporte();       // "Sistema/UsuarioSuporte", default "SUPORTE"

// 32-byte secret of this installation, used to encrypt secrets kept in the database and the
// database list. Read from "Orvalis.key" in the program folder (or "Sistema/ArquivoChave");
// created with owner-only rights on first use.
QByteArray Chave();
}  // namespace Instalacao

}  // namespace orv
