#pragma once
// Database routines shared by every window and process: transactions, next keys, typed
// parameters, single-value queries. Every routine takes the connection last, defaulting to the
// shared "zcnOrvalis"; tests and the few processes with a second connection pass their own.
#include "foundation/Erros.h"
#include "foundation/Conexao.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace orv {

// ---- Statements ---------------------------------------------------------------------------------
// Prepares a statement; throws EBancoDados ("Erro ao preparar comando...") with the server's text.
QSqlQuery Prepara(const QString& sql, QSqlDatabase db = zcnOrvalis());
// Executes a prepared statement; throws EBancoDados with the server's text on failure.
void Executa(QSqlQuery& q);
// Prepares, binds the values in order (positional "?" or the named parameters in order of appearance)
// and executes. Values are never pasted into the text.
QSqlQuery ExecutaSQL(const QString& sql, const QVariantList& valores = {}, QSqlDatabase db = zcnOrvalis());
// The same for an INSERT, UPDATE or DELETE with RETURNING whose caller reads its one row at once
// (before the statement can run again): inside a transaction it is prepared once and kept too.
QSqlQuery ExecutaSQLRetorno(const QString& sql, const QVariantList& valores, QSqlDatabase db);
// First column of the first row, or an invalid QVariant when there is no row.
QVariant ValorSQL(const QString& sql, const QVariantList& valores = {}, QSqlDatabase db = zcnOrvalis());
// The EBancoDados of a failed statement in the system's words; the caller's words go to the log.
EBancoDados ErroBanco(const QSqlError& erro, const QString& palavras = QString());

// True for a plain SQL identifier (letters, digits, '_' and '$', not starting with a digit).
bool EhIdentificador(const QString& nome);

// ---- Transactions ---------------------------------------------------------------------------------
// Starts a transaction unless one is already open. True when this call started it.
bool IniciaTransacao(QSqlDatabase db = zcnOrvalis());
void ConfirmaTransacao(QSqlDatabase db = zcnOrvalis());   // commit; throws EBancoDados
void DesfazTransacao(QSqlDatabase db = zcnOrvalis());     // rollback; never throws
// True while a transaction started by IniciaTransacao (or a TTransacao) is open on the connection.
bool TransacaoAberta(QSqlDatabase db = zcnOrvalis());

// Guard for a multi-row writer: starts a transaction unless one is open and rolls back on
// destruction unless Confirma() was called. When an outer transaction was already open the guard
// leaves it alone: the outer owner commits or rolls back.
class TTransacao {
public:
    explicit TTransacao(QSqlDatabase db = zcnOrvalis());
    ~TTransacao();
    TTransacao(const TTransacao&) = delete;
    TTransacao& operator=(const TTransacao&) = delete;
    void Confirma();
    bool Iniciou() const { return m_iniciou; }

private:
    QSqlDatabase m_db;
    bool m_iniciou = false;
    bool m_terminou = false;
};

// ---- Two workstations on one row ------------------------------------------------------------------
// True for the errors workstations cause each other on one row: an update conflict, a deadlock, or a
// lock wait that reached the connection's limit (EsperaBloqueio, Conexao.h).
bool ConflitoConcorrencia(const EBancoDados& e);

// What the user reads when another workstation kept a row busy through every attempt.
extern const QString kMsgConflito;

// Runs `passo` in a transaction of its own and commits it. When another workstation holds or has
// just changed the same rows (ConflitoConcorrencia), everything is rolled back and `passo` runs
// again from the start, at most `tentativas` times with a short pause between; then EOrvalis with
// `mensagem` (kMsgConflito when empty) is thrown and nothing is written. Inside a transaction the
// caller already holds nothing can restart: a conflict becomes that message at once. Other errors
// pass through unchanged. The engine's own text never reaches the user from here.
inline constexpr int kTentativasConflito = 6;
void RepeteEmConflito(QSqlDatabase db, const std::function<void()>& passo, int tentativas = kTentativasConflito,
                      const QString& mensagem = QString());

// ---- Routines -----------------------------------------------------------------------------------
// The next key of Campo in Tabela: greatest value + 1 (1 when none), or the generator
// Gen_PedidosFluxo for PEDIDOSFLUXO.CODFLUXO. Tabela, Campo and Condicao come from code, never from
// typed text; Condicao is a whole SQL line ("Where CodPro = 12") or empty.
int ProximoCodigo(const QString& Tabela, const QString& Campo, const QString& Condicao = QString(),
                  QSqlDatabase db = zcnOrvalis());

// Sets the named parameter (":pCodPro", case-insensitive) of a prepared query from typed text by
// type name: STRING, INTEGER, FLOAT, CURRENCY, DATETIME. Empty text gives a typed NULL; a text that
// does not convert throws EConversao and leaves the parameter as it was; another type name does nothing.
void AtribuiParametro(QSqlQuery& q, const QString& Parametro, const QString& Texto, const QString& TipoNome);

// Type name of a value for AtribuiParametro: "INTEGER", "FLOAT", "DATETIME", "STRING" or empty.
QString TipoVariante(const QVariant& Valor);

// True when a row of Tabela has all the given column values; with a message, warns when true.
bool ExisteRegistro(const QString& Tabela, const QString& Mensagem, const QStringList& Campos,
                    const QVariantList& Valores, QSqlDatabase db = zcnOrvalis());

// Column "Retorno" of the first row of a SELECT written by code; empty when there is no row.
// A SELECT without a column "Retorno" throws EBancoDados.
QString ConsultaRetorno(const QString& SQL, QSqlDatabase db = zcnOrvalis());

// Sets to NULL every field whose text, trimmed, is empty.
void LimpaCamposVazios(QSqlRecord& Dados);

bool ExisteOrcamentoServico(int CodOrc, QSqlDatabase db = zcnOrvalis());
int CodigoCidade(int CodMun, QSqlDatabase db = zcnOrvalis());

// Condition of a lookup by the beginning of a typed text, its value appended to `valores` (bound,
// never pasted): plain text is "coluna starting with ?", which the column's index serves; a text
// with "%" or "_" of the user's own is "coluna like ?" with "%" appended, so that they keep their
// LIKE meaning ("%GUA" finds "D'AGUA", "A_B" finds "AXB").
QString CondicaoComeco(const QString& coluna, const QString& texto, QVariantList& valores);

// Text conversions of the typed-parameter rules (decimal comma, "dd/mm/yyyy [HH:mm[:ss]]").
int TextoParaInteiro(const QString& texto);       // throws EConversao
double TextoParaFloat(const QString& texto);      // throws EConversao
QDateTime TextoParaDataHora(const QString& texto);  // throws EConversao

}  // namespace orv
