#pragma once
// The shop's key: one installation key shared by every workstation of the shop, so that a secret
// kept in the shared database by one workstation is read by all the others.
//
// The first workstation that needs it makes its own key the shop's, and CONFIG.IMPRESSAOCHAVE
// keeps only a fingerprint of it (a keyed hash that reveals nothing of the key). Every other
// workstation compares its key with that fingerprint before it reads or stores a secret: one whose
// key is missing or different is told so, with what to do, and never writes a secret another
// workstation could no longer read. The key goes from one workstation to another in a file
// protected by a passphrase (ExportaChaveLoja / ImportaChaveLoja, the tool orvalis_chave).
#include "foundation/Conexao.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

namespace orv {

enum class TEstadoChaveLoja {
    Confere,    // this workstation has the shop's key
    Criada,     // there was none: this workstation's key is now the shop's
    Ausente,    // the shop has a key, this workstation none
    Diferente,  // this workstation has another key
    SemColuna,  // a database older than the fingerprint: nothing to compare with
};

// "ORVK1:" and the hex of a keyed BLAKE2b hash of the key.
QString ImpressaoChave(const QByteArray& chave);

// Compares this workstation's key with the shop's fingerprint; with none recorded yet, records this
// workstation's key (created when missing) by one conditional update, so two workstations starting
// together agree on one key.
TEstadoChaveLoja ConfereChaveLoja(QSqlDatabase db = zcnOrvalis());
// What the user reads for Ausente and Diferente (what happened and what to do); empty otherwise.
QString MensagemChaveLoja(TEstadoChaveLoja estado);

// The shop's key, after ConfereChaveLoja. Throws EOrvalis with MensagemChaveLoja when this
// workstation has not got it: the caller stores and reads nothing.
QByteArray ChaveLoja(QSqlDatabase db = zcnOrvalis());
QString CodificaLoja(const QString& texto, QSqlDatabase db = zcnOrvalis());
QString DecodificaLoja(const QString& texto, QSqlDatabase db = zcnOrvalis());

// Writes this workstation's key into `arquivo`, encrypted with a key derived from the passphrase
// (Argon2id, then XSalsa20-Poly1305); the file is owner-only. A passphrase under 8 characters is
// refused. Throws EOrvalis.
void ExportaChaveLoja(const QString& arquivo, const QString& frase);
// Reads a key exported by ExportaChaveLoja and makes it this workstation's key. A wrong passphrase
// or a damaged file is refused and the current key stays. Returns the key this workstation had
// before (empty when none), so the caller can re-encrypt the local files made with it.
QByteArray ImportaChaveLoja(const QString& arquivo, const QString& frase);

}  // namespace orv
