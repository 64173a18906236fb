#include "foundation/CargaEmMassa.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <exception>
#include <mutex>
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

void ExecutaEmParalelo(QSqlDatabase db, int conexoes, const std::vector<TLoteSQL>& lotes,
                       const std::function<void(const QString&)>& progresso) {
    static std::atomic<int> serie{0};
    const QString base = db.connectionName();
    std::atomic<size_t> proximo{0};
    std::atomic<bool> parou{false};
    std::mutex trava;
    std::exception_ptr erro;
    // Only Qt's own calls here: the transaction guards and ExecutaSQL keep per-connection state
    // meant for the main thread.
    auto executa = [&](QSqlDatabase c, const TLoteSQL& l) {
        if (!c.transaction()) throw ErroBanco(c.lastError(), QStringLiteral("Não foi possível iniciar a transação!"));
        QSqlQuery q(c);
        q.setForwardOnly(true);
        bool ok;
        if (l.Valores.isEmpty()) {
            ok = q.exec(l.Sql);
        } else {
            ok = q.prepare(l.Sql);
            for (const QVariant& v : l.Valores) q.addBindValue(v);
            ok = ok && q.exec();
        }
        if (!ok) {
            const QSqlError e = q.lastError();
            q.finish();
            c.rollback();
            throw ErroBanco(e, QStringLiteral("Erro ao executar comando no banco de dados!"));
        }
        q.finish();
        if (!c.commit()) throw ErroBanco(c.lastError(), QStringLiteral("Erro ao confirmar alterações!"));
    };
    if (conexoes <= 1) {
        // One attachment: the caller's own, so the chunks see what it sees.
        for (const TLoteSQL& l : lotes) {
            executa(db, l);
            if (progresso) progresso(l.Descricao);
        }
        return;
    }
    std::vector<std::thread> threads;
    const int n = std::min(conexoes, int(lotes.size()));
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&] {
            const QString nome = QStringLiteral("%1-paralela-%2").arg(base).arg(serie++);
            try {
                QSqlDatabase c = QSqlDatabase::cloneDatabase(base, nome);
                if (!c.open()) throw ErroBanco(c.lastError(), QStringLiteral("Não foi possível conectar ao banco de dados!"));
                for (size_t k = proximo++; !parou && k < lotes.size(); k = proximo++) {
                    executa(c, lotes[k]);
                    if (progresso) {
                        std::lock_guard<std::mutex> g(trava);
                        progresso(lotes[k].Descricao);
                    }
                }
                c.close();
            } catch (...) {
                std::lock_guard<std::mutex> g(trava);
                if (!erro) erro = std::current_exception();
                parou = true;
            }
            QSqlDatabase::removeDatabase(nome);
        });
    for (std::thread& t : threads) t.join();
    if (erro) std::rethrow_exception(erro);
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
    for (const QString& t : tabelas) {
        if (!EhIdentificador(t)) throw EOrvalis(QStringLiteral("Nome de tabela inválido: \"%1\"!").arg(t));
        m_tabelas << t.toUpper();
    }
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
    for (const QString& i : achados) {
        if (!EhIdentificador(i)) continue;
        Executa(m_db, QStringLiteral("ALTER INDEX %1 INACTIVE").arg(i));
        m_indices << i;
    }
}

TCargaEmMassa::~TCargaEmMassa() {
    if (m_concluida) return;
    try {
        Reativa();
    } catch (const EOrvalis&) {
        // Nothing more can be done from a destructor; the next Conclui() of a new load repairs it.
    }
}

void TCargaEmMassa::DesativaGatilhos(const QStringList& gatilhos) {
    for (const QString& g : gatilhos) {
        if (!EhIdentificador(g)) throw EOrvalis(QStringLiteral("Nome de gatilho inválido: \"%1\"!").arg(g));
        Executa(m_db, QStringLiteral("ALTER TRIGGER %1 INACTIVE").arg(g));
        m_gatilhos << g;
    }
}

void TCargaEmMassa::Lote(const QString& descricao, const std::function<void()>& escreve) {
    TTransacao t(m_db);
    escreve();
    t.Confirma();
    if (m_progresso)
        m_progresso(QStringLiteral("%1 (%2 s)").arg(descricao).arg((QDateTime::currentMSecsSinceEpoch() - m_inicio) / 1000));
}

void TCargaEmMassa::Reativa() {
    for (const QString& i : m_indices) {
        if (m_progresso) m_progresso(QStringLiteral("reconstruindo o índice %1").arg(i));
        Executa(m_db, QStringLiteral("ALTER INDEX %1 ACTIVE").arg(i));
    }
    m_indices.clear();
    for (const QString& g : m_gatilhos) Executa(m_db, QStringLiteral("ALTER TRIGGER %1 ACTIVE").arg(g));
    m_gatilhos.clear();
}

void TCargaEmMassa::Conclui() {
    Reativa();
    // Fresh selectivity for every index of the tables, as a maintained database has it.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Trim(RDB$INDEX_NAME), Trim(RDB$RELATION_NAME) From RDB$INDICES "
                                            "Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
                             {}, m_db);
    QStringList todos;
    while (q.next())
        if (m_tabelas.contains(q.value(1).toString()) && EhIdentificador(q.value(0).toString())) todos << q.value(0).toString();
    q.finish();
    for (const QString& i : todos) Executa(m_db, QStringLiteral("SET STATISTICS INDEX %1").arg(i));
    m_concluida = true;
    if (m_progresso)
        m_progresso(QStringLiteral("carga concluída (%1 s)").arg((QDateTime::currentMSecsSinceEpoch() - m_inicio) / 1000));
}

}  // namespace orv
