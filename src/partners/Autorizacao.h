#pragma once
// The supervisor check every window asks before an operation beyond the logged user's rights,
// and the limit on wrong passwords that every password dialog keeps.
#include "foundation/Conexao.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace orv {

enum class TResultadoAutorizacao { Autorizado, UsuarioVazio, SenhaVazia, UsuarioNaoCadastrado, SenhaInvalida, SemPermissao,
                                   UsuarioInativo };

// The right columns of ACESSO a caller may name (empty: holding the module is enough).
bool ColunaDireitoConhecida(const QString& coluna);
// Checks the user and password (the login's rule) and the right. A column not in the known list
// throws EOrvalis before any statement reaches the database.
TResultadoAutorizacao VerificaAutorizacao(const QString& usuario, const QString& senha, const QString& coluna, int codModulo,
                                          QSqlDatabase db = zcnOrvalis());
QString MensagemAutorizacao(TResultadoAutorizacao r);

// Wrong passwords in a row per dialog ("AUTORIZACAO", "VENDEDOR"): after kMaxTentativasSenha the
// dialog closes with a message and an audit row, and opens again only after a short pause. The
// count lives in this workstation's memory: no account is ever locked.
inline constexpr int kMaxTentativasSenha = 5;
inline constexpr int kPausaSenhaSegundos = 30;
class TTentativasSenha {
public:
    explicit TTentativasSenha(const QString& dialogo);
    // False (with the message to show) while the pause after too many wrong passwords lasts.
    bool PodeAbrir(QString& mensagem) const;
    // One more wrong password for the user; true when the limit is reached (the audit row is
    // written and the pause starts): the dialog must close.
    bool Falhou(const QString& usuario);
    void Acertou();
    // The clock, replaced by tests.
    static std::function<QDateTime()>& Relogio();
    static void Zera();

private:
    QString m_dialogo;
};
inline const QString kMsgMuitasTentativas =
    QStringLiteral("Senha incorreta %1 vezes seguidas!\r\nAguarde alguns segundos antes de tentar novamente.");

}  // namespace orv
