/*
 * Speeds up large loads into a Firebird database by taking secondary indexes, triggers and foreign
 * keys out of the way, writing over several attachments, then putting everything back. The
 * TCargaEmMassa constructor switches the indexes off, the two Desativa methods may follow, then
 * come the writes, and Conclui ends the load; without it the destructor attempts the restoring
 * part. The lists of what was switched off are the state these steps share, and they shrink as
 * things come back. ExecutaEmParalelo and InsereEmMassa both hand their work to Distribui, which
 * gives tasks to threads that each own a cloned connection. Their chunks commit one by one, so a
 * failure leaves the finished ones in the database.
 */
#include "foundation/CargaEmMassa.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Fbclient.h"
#include "foundation/LeituraSQL.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace orv {
namespace {

// DDL statements run as they stand, one by one, each committed.
void Executa(QSqlDatabase db, const QString& sql) {
    TTransacao t(db);
    ExecutaSQL(sql, {}, db);
    t.Confirma();
}

}  // namespace

namespace {

// Runs tasks 0 to grupos.size() - 1 over attachments of their own (clones of db), one thread
// each, never two tasks of one group at once (group -1: none): tasks writing one table contend in
// the engine for its pages, and run side by side they cost several times the cores of the same
// work done one after the other. `executa(c, estado, k)` runs task k on the thread's attachment,
// with `estado` kept for as long as that attachment; `feita(k)` is called as each task ends, one
// at a time. The first failure stops the tasks not yet started and is thrown once every thread
// has stopped.
template <class TEstado>
void Distribui(QSqlDatabase db, int conexoes, const std::vector<int>& grupos,
               const std::function<void(QSqlDatabase&, TEstado&, size_t)>& executa,
               const std::function<void(size_t)>& feita) {
    // The counter outlives the call, so a later call with the same TEstado gets fresh connection
    // names; Qt replaces a connection when another is added under its name.
    static std::atomic<int> serie{0};
    const QString base = db.connectionName();
    // Guards iniciada, ocupados, restantes, parou and erro once the threads run; mudou is
    // signalled when a group is freed or the work stops.
    std::mutex trava;
    std::condition_variable mudou;
    std::vector<bool> iniciada(grupos.size(), false);
    std::set<int> ocupados;
    size_t restantes = grupos.size();
    bool parou = false;
    std::exception_ptr erro;
    // No more threads than tasks that can run at once.
    const std::set<int> distintos(grupos.begin(), grupos.end());
    // For groups {-1, -1, 0, 0, 1} there are 2 loose tasks and 3 distinct values, one of them the
    // -1 itself: 2 + 3 - 1 = 4 tasks can run together, so 8 requested connections become 4
    // threads. An empty list gives no threads at all.
    const size_t avulsas = size_t(std::count(grupos.begin(), grupos.end(), -1));
    const size_t simultaneas = avulsas + distintos.size() - (avulsas > 0 ? 1 : 0);
    const int n = int(std::min<size_t>(size_t(std::max(conexoes, 1)), simultaneas));
    // Called with the lock held. Takes the lowest-numbered task whose group is idle, and marks
    // task and group before the lock is let go, so no other thread can pick them. When the tasks
    // left all belong to busy groups it waits and scans again after each wake-up. restantes counts
    // tasks not yet started, so a thread may leave while others are still working.
    auto proxima = [&](std::unique_lock<std::mutex>& l) -> std::optional<size_t> {
        for (;;) {
            if (parou || restantes == 0) return std::nullopt;
            for (size_t k = 0; k < grupos.size(); ++k)
                if (!iniciada[k] && (grupos[k] < 0 || !ocupados.count(grupos[k]))) {
                    iniciada[k] = true;
                    --restantes;
                    if (grupos[k] >= 0) ocupados.insert(grupos[k]);
                    return k;
                }
            mudou.wait(l);
        }
    };
    // Must run inside a catch block, since it takes the exception being handled. The failed task's
    // group stays marked as busy; that blocks nobody, because parou sends the waiting threads
    // home.
    auto falhou = [&] {
        std::lock_guard<std::mutex> g(trava);
        if (!erro) erro = std::current_exception();
        parou = true;
        mudou.notify_all();
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&] {
            // The connection is cloned, opened, used and closed in this one thread, as Qt requires
            // of a QSqlDatabase. Cloning goes by name, so the caller's connection object is not
            // touched from here.
            const QString nome = QStringLiteral("%1-paralela-%2").arg(base).arg(serie++);
            try {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(base, nome);
                if (!c.open()) throw ErroBanco(c.lastError(), QStringLiteral("Não foi possível conectar ao banco de dados!"));
                {
                    // This inner scope makes estado die before the connection closes: the prepared
                    // statements kept in it have to be freed while their attachment still exists.
                    // An exception unwinds in the same order.
                    TEstado estado{};
                    for (;;) {
                        size_t k;
                        {
                            // The lock covers the choice of a task and not its execution; holding
                            // it through executa would run the tasks one after the other.
                            std::unique_lock<std::mutex> l(trava);
                            const std::optional<size_t> x = proxima(l);
                            if (!x) break;
                            k = *x;
                        }
                        executa(c, estado, k);
                        // Freeing the group, reporting and waking the others happen under the
                        // lock, which is what keeps the feita calls from overlapping. A slow feita
                        // therefore holds up the other threads. If it throws, unwinding releases
                        // the lock before falhou takes it again.
                        std::lock_guard<std::mutex> g(trava);
                        if (grupos[k] >= 0) ocupados.erase(grupos[k]);
                        if (feita) feita(k);
                        mudou.notify_all();
                    }
                }
                c.close();
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is stored
                // here and thrown again by the calling thread.
                falhou();
            }
            // Comes after the block that held c, because Qt wants no QSqlDatabase object of a
            // connection left when it is removed.
            QSqlDatabase::removeDatabase(nome);
        });
    // The threads use this function's locals by reference, so all must be joined before an error
    // may leave it.
    for (std::thread& t : threads) t.join();
    if (erro) std::rethrow_exception(erro);
}

}  // namespace

// Runs each chunk as a unit of its own; chunks that ended before a failure stay done. With more
// than one connection progresso is called from the worker threads, one call at a time, otherwise
// from the caller's thread.
void ExecutaEmParalelo(QSqlDatabase db, int conexoes, const std::vector<TLoteSQL>& lotes,
                       const std::function<void(const QString&)>& progresso) {
    // Only Qt's own calls and fbclient's here: the transaction guards and ExecutaSQL keep
    // per-connection state meant for the main thread.
    auto executa = [&](QSqlDatabase c, const TLoteSQL& l) {
        if (l.Valores.isEmpty()) {
            ExecutaDireto(c, l.Sql);
            return;
        }
        if (!c.transaction()) throw ErroBanco(c.lastError(), QStringLiteral("Não foi possível iniciar a transação!"));
        QSqlQuery q(c);
        q.setForwardOnly(true);
        bool ok = q.prepare(l.Sql);
        for (const QVariant& v : l.Valores) q.addBindValue(v);
        ok = ok && q.exec();
        if (!ok) {
            // The error is copied before finish and rollback, and the query is finished first so
            // that no active statement is left on the transaction being undone.
            const QSqlError e = q.lastError();
            q.finish();
            c.rollback();
            throw ErroBanco(e, QStringLiteral("Erro ao executar comando no banco de dados!"));
        }
        q.finish();
        if (!c.commit()) throw ErroBanco(c.lastError(), QStringLiteral("Erro ao confirmar alterações!"));
    };
    // Here the chunks run in list order, Grupo plays no part, and the first exception leaves the
    // rest unrun.
    if (conexoes <= 1) {
        // One attachment: the caller's own, so the chunks see what it sees.
        for (const TLoteSQL& l : lotes) {
            executa(db, l);
            if (progresso) progresso(l.Descricao);
        }
        return;
    }
    // Group names become numbers in order of first appearance: "A", "", "B", "A" gives 0, -1, 1,
    // 0, so the two "A" chunks never overlap and the unnamed one runs whenever a thread is free.
    std::vector<int> grupos;
    QStringList nomes;
    for (const TLoteSQL& l : lotes) {
        if (l.Grupo.isEmpty()) {
            grupos.push_back(-1);
            continue;
        }
        if (!nomes.contains(l.Grupo)) nomes << l.Grupo;
        grupos.push_back(int(nomes.indexOf(l.Grupo)));
    }
    // Nothing has to be kept per attachment here, so the int state is a mere placeholder.
    Distribui<int>(
        db, conexoes, grupos, [&](QSqlDatabase& c, int&, size_t k) { executa(c, lotes[k]); },
        [&](size_t k) {
            if (progresso) progresso(lotes[k].Descricao);
        });
}

void TCargaEmMassa::LotesEmParalelo(int conexoes, const std::vector<TLoteSQL>& lotes) {
    ExecutaEmParalelo(m_db, conexoes, lotes, [this](const QString& descricao) {
        if (m_progresso)
            m_progresso(QStringLiteral("%1 (%2 s)").arg(descricao).arg((QDateTime::currentMSecsSinceEpoch() - m_inicio) / 1000));
    });
}

TCargaEmMassa::TCargaEmMassa(const QStringList& tabelas, QSqlDatabase db, TProgresso progresso)
    : m_db(db), m_progresso(std::move(progresso)), m_inicio(QDateTime::currentMSecsSinceEpoch()) {
    // Statements kept prepared on this attachment would hold the indexes about to be switched off.
    LiberaComandosLeitura(db);
    // Names are put in upper case because the engine's catalogue stores unquoted names that way,
    // and m_tabelas is compared with catalogue values from here on.
    for (const QString& t : tabelas) {
        if (!EhIdentificador(t)) throw EOrvalis(QStringLiteral("Nome de tabela inválido: \"%1\"!").arg(t));
        m_tabelas << t.toUpper();
    }
    // Indexes that back a constraint are left out, as the engine does not let them be switched off
    // this way. Those already inactive are left out too, so Reativa will not activate an index
    // that was off before the load. Trim removes the padding of the catalogue's names.
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Select Trim(i.RDB$INDEX_NAME), Trim(i.RDB$RELATION_NAME) From RDB$INDICES i "
                       "Where Coalesce(i.RDB$INDEX_INACTIVE, 0) = 0 And Coalesce(i.RDB$SYSTEM_FLAG, 0) = 0 "
                       "And Not Exists (Select 1 From RDB$RELATION_CONSTRAINTS c Where c.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
                       "Order By 1"),
        {}, db);
    QStringList achados;
    while (q.next())
        if (m_tabelas.contains(q.value(1).toString())) achados << q.value(0).toString();
    q.finish();
    // The query is finished before the first ALTER INDEX. An index enters m_indices only after its
    // statement was committed, so the list holds just what has to be rebuilt; one whose name is
    // not a plain identifier simply stays active.
    for (const QString& i : achados) {
        if (!EhIdentificador(i)) continue;
        Executa(m_db, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(i));
        m_indices << i;
    }
}

// A load left before Conclui succeeded still tries to bring back what the lists hold, on the
// load's own attachment and one statement at a time. Statistics are not refreshed on this path.
TCargaEmMassa::~TCargaEmMassa() {
    if (m_concluida) return;
    try {
        Reativa(1);
    } catch (const EOrvalis&) {
        // Nothing more can be done from a destructor; the next Conclui() of a new load repairs it.
    }
}

// A trigger is recorded once its own ALTER is committed, so a failure at the third name still
// leaves the first two listed for Reativa. Pass only triggers that should end up active: Reativa
// activates them without looking at their earlier state.
void TCargaEmMassa::DesativaGatilhos(const QStringList& gatilhos) {
    for (const QString& g : gatilhos) {
        if (!EhIdentificador(g)) throw EOrvalis(QStringLiteral("Nome de gatilho inválido: \"%1\"!").arg(g));
        Executa(m_db, QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(g));
        m_gatilhos << g;
    }
}

// Drops the foreign keys declared on the load's tables, narrowed to tabelas when that list is not
// empty. Keys of other tables that point to these are left alone. The engine has no switch for a
// key, so the statement that recreates it is composed from the catalogue before the drop.
void TCargaEmMassa::DesativaChavesEstrangeiras(const QStringList& tabelas) {
    QStringList alvo;
    for (const QString& t : tabelas) alvo << t.toUpper();
    // The order by position matters for keys of several columns: the child's and the parent's
    // columns are paired by their place in the two lists.
    auto colunas = [&](const QString& indice) {
        QStringList r;
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select Trim(RDB$FIELD_NAME) From RDB$INDEX_SEGMENTS "
                                                "Where RDB$INDEX_NAME = ? Order By RDB$FIELD_POSITION"),
                                 {indice}, m_db);
        while (q.next()) r << q.value(0).toString();
        return r;
    };
    QSqlQuery q = ExecutaSQL(
        QStringLiteral("Select Trim(rc.RDB$CONSTRAINT_NAME), Trim(rc.RDB$RELATION_NAME), Trim(rc.RDB$INDEX_NAME), "
                       "Trim(pk.RDB$RELATION_NAME), Trim(pk.RDB$INDEX_NAME), Trim(rf.RDB$UPDATE_RULE), "
                       "Trim(rf.RDB$DELETE_RULE), Coalesce(i.RDB$INDEX_TYPE, 0) "
                       "From RDB$RELATION_CONSTRAINTS rc "
                       "Join RDB$REF_CONSTRAINTS rf On rf.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                       "Join RDB$RELATION_CONSTRAINTS pk On pk.RDB$CONSTRAINT_NAME = rf.RDB$CONST_NAME_UQ "
                       "Join RDB$INDICES i On i.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                       "Where rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' Order By 1"),
        {}, m_db);
    std::vector<TChave> chaves;
    while (q.next()) {
        const QString nome = q.value(0).toString(), tabela = q.value(1).toString(), indice = q.value(2).toString();
        const QString pai = q.value(3).toString(), indicePai = q.value(4).toString();
        if (!m_tabelas.contains(tabela) || (!alvo.isEmpty() && !alvo.contains(tabela))) continue;
        // Every name goes into the statements that add the key back: only plain identifiers, all
        // checked before any key is dropped.
        const QStringList cols = colunas(indice), colsPai = colunas(indicePai);
        // The child table needs no test here: it matched an entry of m_tabelas, whose names the
        // constructor has checked.
        bool simples = EhIdentificador(nome) && EhIdentificador(indice) && EhIdentificador(pai) && !cols.isEmpty() &&
                       cols.size() == colsPai.size();
        for (const QString& c : cols + colsPai) simples = simples && EhIdentificador(c);
        if (!simples) throw EOrvalis(QStringLiteral("Chave estrangeira com nome incomum: \"%1\"!").arg(nome));
        QString def = QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%5)")
                          .arg(tabela, nome, cols.join(QStringLiteral(", ")), pai, colsPai.join(QStringLiteral(", ")));
        // The engine records a key without rules as RESTRICT; any other rule was written out.
        static const QStringList kRegras = {QStringLiteral("NO ACTION"), QStringLiteral("CASCADE"),
                                            QStringLiteral("SET NULL"), QStringLiteral("SET DEFAULT")};
        const QString atualiza = q.value(5).toString(), exclui = q.value(6).toString();
        if (kRegras.contains(atualiza)) def += QStringLiteral(" ON UPDATE ") + atualiza;
        if (kRegras.contains(exclui)) def += QStringLiteral(" ON DELETE ") + exclui;
        const bool descendente = q.value(7).toInt() == 1;
        // Left to itself the engine names the key's index after the constraint and makes it
        // ascending. A key FK_A on a descending index IX_A therefore ends with " USING DESC INDEX
        // IX_A", while an ascending index named like its key adds nothing.
        if (indice != nome || descendente)
            def += QStringLiteral(" USING %1INDEX %2").arg(descendente ? QStringLiteral("DESC ") : QString(), indice);
        chaves.push_back({nome, tabela, pai, def});
    }
    q.finish();
    // Keys move to m_chaves one by one, each after its drop is committed; if a later drop fails,
    // the list names exactly those that must be added back.
    for (TChave& c : chaves) {
        Executa(m_db, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(c.Tabela, c.Nome));
        m_chaves.push_back(std::move(c));
    }
}

// Names the keys dropped and not yet restored; after a failed Conclui these are the ones that
// could not come back.
QStringList TCargaEmMassa::ChavesEstrangeiras() const {
    QStringList r;
    for (const TChave& c : m_chaves) r << c.Nome;
    return r;
}

// If escreve throws, Confirma is not reached and no progress is reported.
void TCargaEmMassa::Lote(const QString& descricao, const std::function<void()>& escreve) {
    TTransacao t(m_db);
    escreve();
    t.Confirma();
    if (m_progresso)
        m_progresso(QStringLiteral("%1 (%2 s)").arg(descricao).arg((QDateTime::currentMSecsSinceEpoch() - m_inicio) / 1000));
}

void TCargaEmMassa::Reativa(int conexoes) {
    // Each index and each key is one statement and one sort: spread over attachments, several
    // sorts run at once. Keys go first, being the longest (each also checks every row against
    // its parent). Two keys to one parent added at once conflict as they commit: they go together
    // in one transaction, one after the other. What is done leaves the lists at once, so that
    // after a failure the destructor takes up only what is left.
    std::vector<TLoteSQL> lotes;
    // Holds positions in m_chaves, grouped by parent. Keys with parents A, B, A give {0, 2} and
    // {1}: the first group becomes one EXECUTE BLOCK, the second a plain ALTER TABLE.
    std::vector<std::vector<size_t>> chavesDoLote;
    for (size_t k = 0; k < m_chaves.size(); ++k) {
        auto mesmoPai = std::find_if(chavesDoLote.begin(), chavesDoLote.end(),
                                     [&](const std::vector<size_t>& l) { return m_chaves[l.front()].Pai == m_chaves[k].Pai; });
        if (mesmoPai != chavesDoLote.end()) {
            mesmoPai->push_back(k);
            continue;
        }
        chavesDoLote.push_back({k});
    }
    for (const std::vector<size_t>& l : chavesDoLote) {
        QStringList nomes, comandos;
        for (size_t k : l) {
            nomes << m_chaves[k].Nome;
            // The definition goes between apostrophes without escaping, which works because it is
            // built from checked names and fixed words that contain none. Keep it so if more
            // clauses are added.
            comandos << QStringLiteral("EXECUTE STATEMENT '%1';").arg(m_chaves[k].Definicao);
        }
        lotes.push_back({QStringLiteral("chaves %1 de volta").arg(nomes.join(QStringLiteral(", "))),
                         l.size() == 1 ? m_chaves[l.front()].Definicao
                                       : QStringLiteral("EXECUTE BLOCK AS BEGIN ") + comandos.join(QLatin1Char(' ')) +
                                             QStringLiteral(" END")});
    }
    // Splits lotes in two: below it lote k stands for chavesDoLote[k], from it on for m_indices[k
    // - nLotesChaves]. With 2 key batches and 3 indexes, lote 3 is m_indices[1].
    const size_t nLotesChaves = lotes.size();
    for (const QString& i : m_indices)
        lotes.push_back({QStringLiteral("índice %1 reconstruído").arg(i), QStringLiteral("ALTER INDEX %1 ACTIVE").arg(i)});
    std::vector<bool> feitos(lotes.size(), false);
    // The progress call carries nothing but the description, so that is what identifies the chunk;
    // descriptions must stay distinct, as the key and index names in them make them. Calls arrive
    // one at a time, which feitos needs because neighbouring flags of a vector<bool> share
    // storage.
    auto feito = [&](const QString& descricao) {
        for (size_t k = 0; k < lotes.size(); ++k)
            if (lotes[k].Descricao == descricao) feitos[k] = true;
        if (m_progresso)
            m_progresso(QStringLiteral("%1 (%2 s)").arg(descricao).arg((QDateTime::currentMSecsSinceEpoch() - m_inicio) / 1000));
    };
    std::exception_ptr erro;
    try {
        ExecutaEmParalelo(m_db, conexoes, lotes, feito);
    } catch (...) {
        erro = std::current_exception();
        // A key that cannot come back (a row without a parent) stops no other: each of the rest
        // is tried on its own.
        for (size_t k = 0; k < lotes.size(); ++k) {
            if (feitos[k]) continue;
            try {
                ExecutaEmParalelo(m_db, 1, {lotes[k]}, feito);
            } catch (const EOrvalis&) {
            }
        }
    }
    // Rebuilds the lists from the chunks not done. A batch of keys counts as a whole: if it
    // failed, all its keys remain listed.
    QStringList indices;
    std::vector<TChave> chaves;
    for (size_t k = 0; k < lotes.size(); ++k) {
        if (feitos[k]) continue;
        if (k < nLotesChaves)
            for (size_t c : chavesDoLote[k]) chaves.push_back(m_chaves[c]);
        else
            indices << m_indices[qsizetype(k - nLotesChaves)];
    }
    m_indices = indices;
    m_chaves = std::move(chaves);
    // Triggers are activated even when a key or index failed, which is why the stored error is
    // thrown only after them.
    for (const QString& g : m_gatilhos) Executa(m_db, QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(g));
    m_gatilhos.clear();
    if (erro) std::rethrow_exception(erro);
}

// If Reativa throws, the statistics are skipped and m_concluida stays false, so the destructor
// makes one more attempt at what is left.
void TCargaEmMassa::Conclui(int conexoes) {
    Reativa(conexoes);
    // Fresh selectivity for every index of the tables, as a maintained database has it.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Trim(RDB$INDEX_NAME), Trim(RDB$RELATION_NAME) From RDB$INDICES "
                                            "Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
                             {}, m_db);
    // Includes the indexes behind constraints, which stayed active during the load: the engine
    // does not update an index's selectivity as rows are inserted.
    QStringList todos;
    while (q.next())
        if (m_tabelas.contains(q.value(1).toString()) && EhIdentificador(q.value(0).toString())) todos << q.value(0).toString();
    q.finish();
    for (const QString& i : todos) Executa(m_db, QStringLiteral("SET STATISTICS INDEX %1").arg(i));
    m_concluida = true;
    if (m_progresso)
        m_progresso(QStringLiteral("carga concluída (%1 s)").arg((QDateTime::currentMSecsSinceEpoch() - m_inicio) / 1000));
}

// ---- InsereEmMassa ----------------------------------------------------------------------------

void TLinhaMassa::Inteiro(int coluna, int valor) { std::memcpy(m_campos[coluna], &valor, sizeof valor); }

// Writes the engine's VARYING layout: a two-byte length, then the bytes with no terminator. The
// limit is in bytes, not characters: "VÃO" counts as 4. The check also ensures that the length
// fits a short, since m_maximos holds shorts.
void TLinhaMassa::Texto(int coluna, std::string_view utf8) {
    if (utf8.size() > size_t(m_maximos[coluna]))
        throw EOrvalis(QStringLiteral("Texto longo demais para a coluna: \"%1\"!").arg(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
    const short n = short(utf8.size());
    std::memcpy(m_campos[coluna], &n, sizeof n);
    std::memcpy(m_campos[coluna] + sizeof n, utf8.data(), utf8.size());
}

// One table's rows on one attachment: a statement of many rows prepared once (and one for the
// rows left at the end), its message laid out once and filled row by row.
class TInsercaoMassa {
public:
    TInsercaoMassa(isc_db_handle anexo, const TTabelaMassa& t) : m_anexo(anexo), m_t(t) {
        size_t bytes = 0;
        for (const TColunaMassa& c : t.Colunas) {
            if (!EhIdentificador(c.Nome)) throw EOrvalis(QStringLiteral("Nome de campo inválido: \"%1\"!").arg(c.Nome));
            // Four bytes per UTF-8 character, plus room for the length and the padding. An INTEGER
            // and a VARCHAR(50) make 4 + 204 = 208 bytes: 49152 / 208 = 236 rows by message size,
            // 49152 / 300 = 163 by text size, so a command takes 163 rows.
            bytes += c.Caracteres > 0 ? size_t(c.Caracteres) * 4 + 4 : 4;
        }
        if (!EhIdentificador(t.Tabela) || t.Colunas.empty())
            throw EOrvalis(QStringLiteral("Nome de tabela inválido: \"%1\"!").arg(t.Tabela));
        // A statement's message and text stay well under the engine's 64 KB: about 48 KB of
        // values and 150 characters of text a column.
        m_porComando = std::clamp<size_t>(std::min(kBytesMensagem / bytes, kTextoComando / (150 * t.Colunas.size())),
                                          1, 256);
    }
    // m_tr is still set when Executa was left by an exception, and the unfinished chunk is then
    // rolled back. Status results are ignored because a destructor must not throw.
    ~TInsercaoMassa() {
        ISC_STATUS_ARRAY st{};
        for (TComando* c : {&m_cheio, &m_resto})
            if (c->Handle) isc_dsql_free_statement(st, &c->Handle, DSQL_drop);
        if (m_tr) isc_rollback_transaction(st, &m_tr);
    }

    // Rows [inicio, fim) in one transaction.
    void Executa(size_t inicio, size_t fim) {
        Inicia();
        TLinhaMassa linha;
        for (size_t feitas = inicio; feitas < fim;) {
            // With 163 rows a command, 400 rows go as 163, 163 and 74: the first two through
            // m_cheio, the last through m_resto. m_resto is prepared again only when the size of
            // the remainder changes.
            const size_t n = std::min(m_porComando, fim - feitas);
            TComando& c = n == m_porComando ? m_cheio : m_resto;
            if (c.Linhas != n) Prepara(c, n);
            const size_t colunas = m_t.Colunas.size();
            linha.m_maximos = c.Maximos.data();
            for (size_t r = 0; r < n; ++r) {
                // Points linha at the slots of row r inside the message. The buffer is not cleared
                // between commands, so the row callback must fill every column each time, or an
                // earlier row's value is sent again.
                linha.m_campos = c.Campos.data() + r * colunas;
                m_t.Linha(feitas + r, linha);
            }
            ISC_STATUS_ARRAY st{};
            isc_dsql_execute(st, &m_tr, &c.Handle, SQL_DIALECT_V6, Da(c));
            if (Falhou(st)) throw ErroFb(st, QStringLiteral("Erro ao gravar as linhas de %1!").arg(m_t.Tabela));
            feitas += n;
        }
        ISC_STATUS_ARRAY st{};
        // If the commit fails, m_tr stays set and the destructor rolls the transaction back.
        isc_commit_transaction(st, &m_tr);
        if (Falhou(st)) throw ErroFb(st, QStringLiteral("Erro ao confirmar alterações!"));
        m_tr = 0;
    }

private:
    static constexpr size_t kBytesMensagem = 48 * 1024;
    static constexpr size_t kTextoComando = 48 * 1024;

    // The descriptor in BufDa points into Dados and at Nulo, so a prepared TComando must not be
    // copied or moved.
    struct TComando {
        isc_stmt_handle Handle = 0;
        size_t Linhas = 0;
        std::vector<char> BufDa, Dados;
        std::vector<char*> Campos;     // per row, per column
        std::vector<short> Maximos;    // per column
        short Nulo = 0;
    };
    static XSQLDA* Da(TComando& c) { return reinterpret_cast<XSQLDA*>(c.BufDa.data()); }

    void Inicia() {
        // No undo log: a chunk that fails is rolled back all the same, by the engine's other means.
        static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait, isc_tpb_no_auto_undo};
        ISC_STATUS_ARRAY st{};
        isc_start_transaction(st, &m_tr, 1, &m_anexo, short(sizeof tpb), tpb);
        if (Falhou(st)) throw ErroFb(st, QStringLiteral("Não foi possível iniciar a transação!"));
    }

    // Builds one EXECUTE BLOCK holding an INSERT per row. Parameters run row by row, so with 3
    // columns parameter 7 is P2_1, column 1 of row 2; Campos follows the same order. It needs the
    // transaction opened by Inicia.
    void Prepara(TComando& c, size_t linhas) {
        ISC_STATUS_ARRAY st{};
        if (c.Handle) isc_dsql_free_statement(st, &c.Handle, DSQL_drop);
        c.Handle = 0;
        // Stays zero until the last line of this method, so a preparation that fails halfway is
        // not taken for a usable command.
        c.Linhas = 0;
        const size_t colunas = m_t.Colunas.size();
        QStringList parametros, nomes;
        for (const TColunaMassa& col : m_t.Colunas) nomes << col.Nome;
        QString corpo;
        for (size_t r = 0; r < linhas; ++r) {
            QStringList valores;
            for (size_t k = 0; k < colunas; ++k) {
                const TColunaMassa& col = m_t.Colunas[k];
                const QString p = QStringLiteral("P%1_%2").arg(r).arg(k);
                parametros << p + (col.Caracteres > 0
                                       ? QStringLiteral(" VARCHAR(%1) CHARACTER SET UTF8 = ?").arg(col.Caracteres)
                                       : QStringLiteral(" INTEGER = ?"));
                valores << QLatin1Char(':') + p;
            }
            corpo += QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);\n")
                         .arg(m_t.Tabela, nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
        }
        const QByteArray sql = (QStringLiteral("EXECUTE BLOCK (") + parametros.join(QStringLiteral(", ")) +
                                QStringLiteral(") AS BEGIN\n") + corpo + QStringLiteral("END"))
                                   .toUtf8();
        isc_dsql_allocate_statement(st, &m_anexo, &c.Handle);
        if (Falhou(st)) throw ErroFb(st, QStringLiteral("Erro ao preparar a gravação de %1!").arg(m_t.Tabela));
        isc_dsql_prepare(st, &m_tr, &c.Handle, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
        if (Falhou(st)) throw ErroFb(st, QStringLiteral("Erro ao preparar a gravação de %1!").arg(m_t.Tabela));
        const size_t n = linhas * colunas;
        c.BufDa.assign(XSQLDA_LENGTH(n), 0);
        XSQLDA* da = Da(c);
        da->version = SQLDA_VERSION1;
        // sqln tells the engine how many entries the descriptor has room for; sqld comes back with
        // how many the statement has, and the two must agree.
        da->sqln = short(n);
        isc_dsql_describe_bind(st, &c.Handle, SQL_DIALECT_V6, da);
        if (Falhou(st)) throw ErroFb(st, QStringLiteral("Erro ao preparar a gravação de %1!").arg(m_t.Tabela));
        if (size_t(da->sqld) != n) throw EOrvalis(QStringLiteral("Parâmetros inesperados na gravação de %1!").arg(m_t.Tabela));
        size_t tamanho = 0;
        std::vector<size_t> posicoes(n);
        c.Maximos.assign(colunas, 0);
        for (size_t i = 0; i < n; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            const bool texto = m_t.Colunas[i % colunas].Caracteres > 0;
            // The lowest bit of sqltype only says whether the parameter accepts NULL, so it is
            // masked off before comparing. The type check matters because Inteiro and Texto copy
            // bytes into the slots without one.
            const short tipo = short(v.sqltype & ~1);
            if ((texto && tipo != SQL_VARYING) || (!texto && tipo != SQL_LONG))
                throw EOrvalis(QStringLiteral("Parâmetros inesperados na gravação de %1!").arg(m_t.Tabela));
            if (texto) c.Maximos[i % colunas] = v.sqllen;
            posicoes[i] = tamanho;
            // Slots are rounded up to multiples of 4 to keep them aligned: a text of 40 bytes
            // takes 40 + 2 + 3 = 45, cut to 44, and an integer stays at 4.
            tamanho += (size_t(v.sqllen) + (texto ? 2 : 0) + 3) & ~size_t(3);
        }
        c.Dados.assign(tamanho, 0);
        c.Campos.resize(n);
        // Addresses are taken in a second pass, once Dados has its final size, since resizing
        // could move it. All parameters share one indicator that stays 0, so this path cannot send
        // NULL.
        for (size_t i = 0; i < n; ++i) {
            XSQLVAR& v = da->sqlvar[i];
            c.Campos[i] = c.Dados.data() + posicoes[i];
            v.sqldata = c.Campos[i];
            v.sqlind = &c.Nulo;
        }
        c.Linhas = linhas;
    }

    isc_db_handle m_anexo;
    // A reference, so the caller's table list must outlive this object.
    const TTabelaMassa& m_t;
    size_t m_porComando = 1;
    isc_tr_handle m_tr = 0;
    TComando m_cheio, m_resto;
};

// Cuts each table into chunks of linhasPorTransacao rows, each committed on its own: 2500 rows by
// 1000 give [0, 1000), [1000, 2000) and [2000, 2500). The table's number is the group, so a table
// is written by one attachment at a time. Even one connection means a clone, which does not see
// the caller's uncommitted work.
void InsereEmMassa(QSqlDatabase db, const std::vector<TTabelaMassa>& tabelas, int conexoes,
                   const std::function<void(const QString&)>& progresso, size_t linhasPorTransacao) {
    struct TPedaco {
        size_t Tabela, Inicio, Fim;
    };
    std::vector<TPedaco> pedacos;
    std::vector<int> grupos;
    // A value of zero would keep the loop below from advancing.
    linhasPorTransacao = std::max<size_t>(1, linhasPorTransacao);
    for (size_t t = 0; t < tabelas.size(); ++t)
        for (size_t i = 0; i < tabelas[t].Linhas; i += linhasPorTransacao) {
            pedacos.push_back({t, i, std::min(tabelas[t].Linhas, i + linhasPorTransacao)});
            grupos.push_back(int(t));
        }
    std::vector<size_t> feitas(tabelas.size(), 0);
    // Each table's statements prepared once on an attachment, when it first writes that table.
    using TInsercoes = std::vector<std::unique_ptr<TInsercaoMassa>>;
    Distribui<TInsercoes>(
        db, conexoes, grupos,
        [&](QSqlDatabase& c, TInsercoes& insercoes, size_t k) {
            const TPedaco& p = pedacos[k];
            // Sizes the list on the thread's first chunk and changes nothing later. The entries
            // are pointers, so the descriptors inside a TInsercaoMassa keep their addresses.
            insercoes.resize(tabelas.size());
            auto& insercao = insercoes[p.Tabela];
            if (!insercao) insercao = std::make_unique<TInsercaoMassa>(AnexoDriver(c), tabelas[p.Tabela]);
            insercao->Executa(p.Inicio, p.Fim);
        },
        [&](size_t k) {
            const TPedaco& p = pedacos[k];
            // Sums the chunks of a table whichever attachment wrote them; Distribui's lock keeps
            // these updates apart.
            feitas[p.Tabela] += p.Fim - p.Inicio;
            if (progresso)
                progresso(QStringLiteral("%1: %2 de %3 linhas")
                              .arg(tabelas[p.Tabela].Descricao)
                              .arg(feitas[p.Tabela])
                              .arg(tabelas[p.Tabela].Linhas));
        });
}

}  // namespace orv
