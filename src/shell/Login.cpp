/*
 * Connects to the chosen database, checks a user and password against Usuarios and stores the hash
 * of a new password. ConfirmaLogin leads: it connects, compares password and confirmation, lets
 * ValidaUsuarioSenha read the user through BuscaUsuario and decide, and calls GravaSenha only
 * after an Ok with the confirmation shown. Refusals are shown as messages and come back in
 * TResultadoLogin with the field to focus. A first access takes two calls, the second with
 * confirmacaoVisivel true. HashSenha and ConfereSenha both go through NormalizaSenha, so a change
 * there would stop hashes already stored from matching.
 */
#include "shell/Login.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Dialogos.h"
#include "foundation/Sessao.h"

#include <QSqlError>
#include <sodium.h>

namespace orv {

QString NormalizaSenha(const QString& senha) { return senha.trimmed().toUpper(); }

// The salt and the cost settings are part of the returned string, so hashing one password twice
// gives two different texts. Check a password with ConfereSenha, not by comparing hashes.
QString HashSenha(const QString& senha) {
    if (sodium_init() < 0) throw EOrvalis(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia!"));
    const QByteArray s = NormalizaSenha(senha).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, s.constData(), s.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw EOrvalis(QStringLiteral("Memória insuficiente para proteger a senha!"));
    return QString::fromLatin1(hash);
}

bool ConfereSenha(const QString& armazenada, const QString& digitada) {
    // A library that cannot start counts as a mismatch here, while HashSenha throws: a login can
    // be refused, but a password must not be stored without its hash.
    if (sodium_init() < 0) return false;
    const QByteArray h = armazenada.trimmed().toLatin1();
    if (!h.startsWith("$argon2")) return false;  // not a hash made here: never matches
    const QByteArray s = NormalizaSenha(digitada).toUtf8();
    return crypto_pwhash_str_verify(h.constData(), s.constData(), s.size()) == 0;
}

// Tries the column lists in turn until the database accepts one. Columns that are not there leave
// their defaults: with the last list CodUsuario stays 0 and Inativo and TemFazBackup stay false.
TUsuarioLido BuscaUsuario(const QString& usuario) {
    TUsuarioLido r;
    const QString nome = usuario.trimmed();
    // Newest columns first; a database not yet updated lacks some of them.
    const QStringList colunas[] = {
        {QStringLiteral("Senha"), QStringLiteral("CodUsuario"), QStringLiteral("FazBackup"), QStringLiteral("Inativo")},
        {QStringLiteral("Senha"), QStringLiteral("CodUsuario")},
        {QStringLiteral("Senha"), QStringLiteral("FazBackup"), QStringLiteral("Inativo")},
        {QStringLiteral("Senha")},
    };
    for (const QStringList& cols : colunas) {
        QSqlQuery q(zcnOrvalis());
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("Select %1 From Usuarios Where Usuario = :pUsuario").arg(cols.join(QStringLiteral(", ")))) ||
            (q.bindValue(QStringLiteral(":pUsuario"), nome), !q.exec())) {
            const QString texto = q.lastError().databaseText() + q.lastError().text();
            // Only an unknown column leads to the next list. Other errors are thrown at once,
            // since asking for fewer columns would not cure them.
            if (texto.contains(QLatin1String("COLUMN UNKNOWN"), Qt::CaseInsensitive)) continue;
            throw ErroBanco(q.lastError(), QStringLiteral("Erro ao consultar o usuário!"));
        }
        if (!q.next()) return r;
        r.Encontrado = true;
        r.Senha = q.value(0).toString();
        // Value 0 is Senha in each list. The rest are matched by name because their places differ:
        // Inativo is value 3 in the first list and value 2 in the third.
        for (int i = 1; i < cols.size(); ++i) {
            const QString c = cols[i];
            if (c == QLatin1String("CodUsuario")) r.CodUsuario = q.value(i).toInt();
            else if (c == QLatin1String("FazBackup")) {
                r.TemFazBackup = true;
                r.FazBackup = q.value(i).toString() == QLatin1String("S");
            } else if (c == QLatin1String("Inativo")) r.Inativo = q.value(i).toString() == QLatin1String("S");
        }
        return r;
    }
    return r;
}

void GravaSenha(const QString& usuario, const QString& senha) {
    ExecutaSQL(QStringLiteral("Update Usuarios set Senha = :pSenha Where Usuario = :pUsuario"),
               {HashSenha(senha), usuario.trimmed()});
}

bool ConfirmacaoConfere(const QString& senha, const QString& confirmacao) {
    return NormalizaSenha(senha) == NormalizaSenha(confirmacao);
}

TResultadoLogin ValidaUsuarioSenha(const QString& usuario, const QString& senha, bool confirmacaoVisivel,
                                   const QString& usuarioVerificado) {
    TResultadoLogin r;
    if (usuario.trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe o usuário!"));
        r.Foco = TCampoLogin::Usuario;
        return r;
    }
    if (senha.trimmed().isEmpty()) {
        MostraAviso(QStringLiteral("Informe a senha!"));
        r.Foco = TCampoLogin::Senha;
        return r;
    }
    TUsuarioLido u;
    try {
        u = BuscaUsuario(usuario);
    } catch (const EOrvalis& e) {
        MostraAviso(e.Mensagem());
        r.Foco = TCampoLogin::Usuario;
        r.SelecionaUsuario = true;
        return r;
    }
    if (!u.Encontrado || u.Inativo) {
        MostraAviso(u.Encontrado ? QStringLiteral("Usuário inativo!") : QStringLiteral("Usuário não cadastrado!"));
        r.Foco = TCampoLogin::Usuario;
        r.SelecionaUsuario = true;
        return r;
    }
    // A new password replaces a stored one only for the user whose current password was checked.
    const bool novaSenhaPermitida =
        confirmacaoVisivel && (u.Senha.trimmed().isEmpty() ||
                               usuario.trimmed().compare(usuarioVerificado.trimmed(), Qt::CaseInsensitive) == 0);
    // Skipped only when no password is stored and no confirmation is shown, which is the first
    // access handled below. With the confirmation shown ConfereSenha is not called:
    // novaSenhaPermitida alone decides.
    if (!u.Senha.trimmed().isEmpty() || confirmacaoVisivel) {
        if (novaSenhaPermitida || (!confirmacaoVisivel && ConfereSenha(u.Senha, senha))) {
            CodUsuarioAtual = u.CodUsuario;
            // Without the FazBackup column the session value is left as it was, not set to false.
            if (u.TemFazBackup) FazBackupUsuario = u.FazBackup;
            r.Ok = true;
            return r;
        }
        MostraAviso(QStringLiteral("Senha inválida!"));
        r.Foco = TCampoLogin::Senha;
        r.LimpaSenha = true;
        return r;
    }
    // Ok stays false, so ConfirmaLogin stores nothing until the second call brings the
    // confirmation.
    MostraInformacao(QStringLiteral("Primeiro acesso! Repita a senha para confirmação."));
    r.PrimeiroAcesso = true;
    r.Foco = TCampoLogin::Confirmacao;
    return r;
}

TResultadoLogin ConfirmaLogin(const TAliasBD& alias, const QString& usuario, const QString& senha,
                              bool confirmacaoVisivel, const QString& confirmacao,
                              const QString& usuarioVerificado) {
    FechaConexao();
    AbreConexao(ParametrosDoAlias(alias));
    // Set only once AbreConexao has returned: a connection error thrown there leaves the former
    // alias name in place.
    AliasAtual = alias.NomeAlias;
    if (confirmacaoVisivel) {
        // Enter in the confirmation field confirms before the field is left: check here too,
        // or a mistyped confirmation would become the password.
        if (!ConfirmacaoConfere(senha, confirmacao)) {
            MostraErro(QStringLiteral("Confirmação da senha não confere!"));
            TResultadoLogin r;
            r.Foco = TCampoLogin::Senha;
            return r;
        }
        // The normalized text is measured: " abc123 " counts 6 and passes, "abc1234" counts 7 and
        // is refused.
        if (NormalizaSenha(senha).size() > kTamanhoSenha) {
            MostraAviso(QStringLiteral("A senha deve ter no máximo %1 caracteres!").arg(kTamanhoSenha));
            TResultadoLogin r;
            r.Foco = TCampoLogin::Senha;
            return r;
        }
    }
    TResultadoLogin r = ValidaUsuarioSenha(usuario, senha, confirmacaoVisivel, usuarioVerificado);
    if (r.Ok && confirmacaoVisivel) GravaSenha(usuario, senha);
    return r;
}

}  // namespace orv
