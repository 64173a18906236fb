#pragma once
// The login's rules, apart from its window: open the chosen database, find the user, check or
// set his password. Passwords are kept as salted slow hashes (Argon2id); the typed text and the
// stored one are trimmed the same way, so a password with a blank at the end still logs in.
#include "shell/ArquivosLocais.h"

#include <QString>

namespace orv {

inline constexpr int kTamanhoUsuario = 10;  // login names: upper case, at most 10 characters
inline constexpr int kTamanhoSenha = 6;     // passwords: upper case, at most 6 characters

// The form in which a password is compared and stored: trimmed, upper case.
QString NormalizaSenha(const QString& senha);
QString HashSenha(const QString& senha);  // Argon2id string of the normalized password
bool ConfereSenha(const QString& armazenada, const QString& digitada);

struct TUsuarioLido {
    bool Encontrado = false;
    QString Senha;          // stored hash; empty = first access
    int CodUsuario = 0;
    bool TemFazBackup = false;
    bool FazBackup = false;
    bool Inativo = false;   // only when the column exists
};

// Reads the user; older databases without INATIVO/FAZBACKUP/CODUSUARIO are read with what they have.
TUsuarioLido BuscaUsuario(const QString& usuario);
// Stores the hash of the trimmed password for the trimmed login name.
void GravaSenha(const QString& usuario, const QString& senha);

enum class TCampoLogin { Nenhum, Usuario, Senha, Confirmacao };

struct TResultadoLogin {
    bool Ok = false;
    bool PrimeiroAcesso = false;   // show the confirmation field and ask again
    TCampoLogin Foco = TCampoLogin::Nenhum;
    bool LimpaSenha = false;
    bool SelecionaUsuario = false;
};

// ValidaUsuarioSenha: messages go through the dialog layer. On success the session globals
// (CodUsuarioAtual, FazBackupUsuario) are set.
// usuarioVerificado: the user whose current password "Alterar senha" checked; a new password is
// accepted without the old one only for him, or on a first access.
TResultadoLogin ValidaUsuarioSenha(const QString& usuario, const QString& senha, bool confirmacaoVisivel,
                                   const QString& usuarioVerificado = QString());

// "&Confirmar" without the window: connects to the entry, validates and, when a confirmation is
// asked, checks it against the password and stores the new password. Sets AliasAtual.
// Connection errors are thrown (EBancoDados) for the window to show.
TResultadoLogin ConfirmaLogin(const TAliasBD& alias, const QString& usuario, const QString& senha,
                              bool confirmacaoVisivel, const QString& confirmacao,
                              const QString& usuarioVerificado = QString());

// "Confirmação da senha não confere!" when the two differ once trimmed.
bool ConfirmacaoConfere(const QString& senha, const QString& confirmacao);

}  // namespace orv
