/*
 * Runs SQL text on a separately named connection while the audit entries go through the
 * originating one. The m_transacao flag ties the methods together: the first statement sets it,
 * later ones join the same transaction, and confirming or undoing clears it.
 */
#include "shell/SessaoSQL.h"

#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"

#include <QAtomicInt>
#include <QSqlError>

namespace orv {

// Blanks around the login and letter case don't count; a blank login never matches, even if the
// configured name is blank too.
bool EhUsuarioSuporte(const QString& usuario) {
    const QString u = usuario.trimmed().toUpper();
    return !u.isEmpty() && u == Instalacao::UsuarioSuporte().trimmed().toUpper();
}

void TSessaoSQL::Registra(const QString& relato) {
    // On the shared connection, committed at once: a statement is on record even when the session
    // later rolls it back or the program stops.
    QSqlDatabase db = QSqlDatabase::database(m_origem, false);
    TTransacao t(db);
    GravaAuditoria(UsuarioAtual, kModuloSqlAnalyzer, relato, db);
    t.Confirma();
}

TSessaoSQL::TSessaoSQL(const QString& origem) : m_origem(origem) {
    static QAtomicInt contador;
    // The counter gives each session its own connection name, so several can be open at once.
    m_nome = QStringLiteral("zcnSqlAnalyzer%1").arg(contador.fetchAndAddRelaxed(1));
    AbreConexao(ParametrosConexao(origem), m_nome);
}

TSessaoSQL::~TSessaoSQL() { Fecha(); }

QSqlDatabase TSessaoSQL::Conexao() const { return QSqlDatabase::database(m_nome, false); }

TSessaoSQL::TResultado TSessaoSQL::Executa(const QString& sql) {
    QSqlDatabase db = Conexao();
    if (!m_transacao) {
        if (!db.transaction()) throw ErroBanco(db.lastError());
        m_transacao = true;
    }
    Registra(QStringLiteral("Executou: ") + sql);
    TResultado r;
    r.Query = QSqlQuery(db);
    if (!r.Query.exec(sql)) throw ErroBanco(r.Query.lastError());
    r.Select = r.Query.isSelect();
    if (r.Select) {
        // Counting needs every row; the grid then shows them from the same query.
        while (r.Query.next()) ++r.Linhas;
        // Back before the first row, so the caller's first next() gets row one.
        r.Query.seek(QSql::BeforeFirstRow);
    } else {
        r.Linhas = r.Query.numRowsAffected();
    }
    return r;
}

void TSessaoSQL::Confirma() {
    if (!m_transacao) return;
    QSqlDatabase db = Conexao();
    if (!db.commit()) throw ErroBanco(db.lastError());
    // Cleared only after a successful commit, so a failed one can still be undone.
    m_transacao = false;
    Registra(QStringLiteral("Confirmou a transação"));
}

void TSessaoSQL::Desfaz() {
    if (!m_transacao) return;
    Conexao().rollback();
    m_transacao = false;
}

void TSessaoSQL::Fecha() {
    // Makes a second call harmless, as when the destructor follows an explicit close.
    if (m_nome.isEmpty() || !QSqlDatabase::contains(m_nome)) return;
    Desfaz();
    FechaConexao(m_nome);
    QSqlDatabase::removeDatabase(m_nome);
}

}  // namespace orv
