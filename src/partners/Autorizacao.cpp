/*
 * Checks a typed user and password against Usuarios, then the right to a module against Acesso,
 * and words the outcome for the user. Apart from that, it counts wrong passwords in a row in one
 * table for the whole process, keyed by dialog name, so objects built with the same name share a
 * count and a pause. The two halves do not call each other: the caller has to ask PodeAbrir first
 * and report the result through Falhou or Acertou.
 */
#include "partners/Autorizacao.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "shell/Login.h"

#include <QHash>

namespace orv {

// Case does not matter: "pe3" passes, "PE13" does not.
bool ColunaDireitoConhecida(const QString& coluna) {
    static const QStringList conhecidas = [] {
        QStringList l = {QStringLiteral("INCLUSAO"), QStringLiteral("EXCLUSAO"), QStringLiteral("ALTERACAO"),
                         QStringLiteral("PESQUISA"), QStringLiteral("LISTAGEM")};
        for (int i = 1; i <= 12; ++i) l << QStringLiteral("PE%1").arg(i);
        return l;
    }();
    return coluna.isEmpty() || conhecidas.contains(coluna.toUpper());
}

TResultadoAutorizacao VerificaAutorizacao(const QString& usuario, const QString& senha, const QString& coluna, int codModulo,
                                          QSqlDatabase db) {
    // The column becomes part of the statement's text: only a known name from code goes in.
    if (!ColunaDireitoConhecida(coluna)) throw EOrvalis(QStringLiteral("Direito desconhecido: \"%1\"!").arg(coluna));
    // The user is looked up trimmed and in capitals, while the password goes to ConfereSenha
    // exactly as typed.
    const QString u = usuario.trimmed().toUpper();
    if (u.isEmpty()) return TResultadoAutorizacao::UsuarioVazio;
    if (senha.trimmed().isEmpty()) return TResultadoAutorizacao::SenhaVazia;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Senha, Inativo From Usuarios Where Usuario = :pUsuario"), {u}, db);
    if (!q.next()) return TResultadoAutorizacao::UsuarioNaoCadastrado;
    if (!ConfereSenha(q.value(0).toString(), senha)) return TResultadoAutorizacao::SenhaInvalida;
    // A user taken off the staff keeps his rows and his password, but vouches for nothing.
    if (q.value(1).toString().trimmed().toUpper() == QLatin1String("S")) return TResultadoAutorizacao::UsuarioInativo;
    // A column name cannot be a bound parameter, so "PE3" is appended as text: " and PE3 = 'S'".
    QString sql = QStringLiteral("Select First 1 CodModulo From Acesso Where Usuario = :pUsuario and CodModulo = :pCodModulo");
    if (!coluna.isEmpty()) sql += QStringLiteral(" and %1 = 'S'").arg(coluna.toUpper());
    if (!ValorSQL(sql, {u, codModulo}, db).isValid()) return TResultadoAutorizacao::SemPermissao;
    return TResultadoAutorizacao::Autorizado;
}

// Autorizado gives an empty text.
QString MensagemAutorizacao(TResultadoAutorizacao r) {
    switch (r) {
    case TResultadoAutorizacao::UsuarioVazio: return QStringLiteral("Informe o usuário!");
    case TResultadoAutorizacao::SenhaVazia: return QStringLiteral("Informe a senha!");
    case TResultadoAutorizacao::UsuarioNaoCadastrado: return QStringLiteral("Usuario não cadastrado!");
    case TResultadoAutorizacao::SenhaInvalida: return QStringLiteral("Senha inválida!");
    case TResultadoAutorizacao::SemPermissao: return QStringLiteral("Usuário sem permissão para essa operação!");
    case TResultadoAutorizacao::UsuarioInativo: return QStringLiteral("Usuário inativo!");
    case TResultadoAutorizacao::Autorizado: break;
    }
    return QString();
}

// ---- Wrong passwords in a row ---------------------------------------------------------------------

namespace {
struct TEstadoSenha {
    int Falhas = 0;
    QDateTime Ate;
};
// The reference lets callers change the stored state in place.
QHash<QString, TEstadoSenha>& Estados() {
    static QHash<QString, TEstadoSenha> e;
    return e;
}
}  // namespace

// Assigning through the returned reference changes the clock for every dialog.
std::function<QDateTime()>& TTentativasSenha::Relogio() {
    static std::function<QDateTime()> r = [] { return QDateTime::currentDateTime(); };
    return r;
}

void TTentativasSenha::Zera() { Estados().clear(); }

TTentativasSenha::TTentativasSenha(const QString& dialogo) : m_dialogo(dialogo) {}

bool TTentativasSenha::PodeAbrir(QString& mensagem) const {
    // value() hands back a default copy for an unknown dialog; its invalid Ate means no pause.
    const TEstadoSenha e = Estados().value(m_dialogo);
    if (e.Ate.isValid() && Relogio()() < e.Ate) {
        mensagem = kMsgMuitasTentativas.arg(kMaxTentativasSenha);
        return false;
    }
    return true;
}

bool TTentativasSenha::Falhou(const QString& usuario) {
    TEstadoSenha& e = Estados()[m_dialogo];
    // Failures one to four return here; the fifth resets the count, so five new tries follow the
    // pause.
    if (++e.Falhas < kMaxTentativasSenha) return false;
    e.Falhas = 0;
    e.Ate = Relogio()().addSecs(kPausaSenhaSegundos);
    // The pause is already set before this write is tried.
    try {
        GravaAuditoria(UsuarioAtual, m_dialogo,
                       QStringLiteral("%1 senhas incorretas seguidas para o usuário %2").arg(kMaxTentativasSenha).arg(usuario.trimmed()));
    } catch (const EOrvalis&) {
        // The pause holds even when the audit row cannot be written.
    }
    return true;
}

// Ate is left alone, so a running pause is not lifted.
void TTentativasSenha::Acertou() { Estados()[m_dialogo].Falhas = 0; }

}  // namespace orv
