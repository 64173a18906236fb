#pragma once
// Bulk writes (benchmark catalogues, large exchange files): the indexes of the loaded tables that
// no constraint owns are switched off while the rows go in and rebuilt once at the end, which
// sorts each index in one pass instead of updating it row by row; the rows go in chunks, each
// chunk under one transaction of its own, with progress reported after each.
//
//   TCargaEmMassa carga({"PRODUTOS", "APLICACOES"}, db, [](const QString& t) { mostra(t); });
//   carga.DesativaGatilhos({"PRODUTOS_INFCOMPL"});
//   for (...) carga.Lote("produtos até 100000", [&] { ExecutaSQL(..., {}, db); });
//   carga.Conclui();   // indexes rebuilt and measured, triggers back on
//
// Until Conclui() the tables answer slowly (no index); a load abandoned by an exception rebuilds
// the indexes in the destructor all the same.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

namespace orv {

// One chunk of a load that runs in parallel: a statement (with values bound in order; without
// values it runs as it stands, so an EXECUTE BLOCK keeps its ":I"), its own transaction.
struct TLoteSQL {
    QString Descricao;
    QString Sql;
    QVariantList Valores = {};
};

// Runs the chunks on `conexoes` attachments of their own (copies of db's parameters), each in a
// thread, a chunk at a time in a transaction of its own, so that a load uses several cores of the
// engine. Chunks must not depend on each other's order. `progresso` gets each chunk's description
// as it ends (from the worker threads, one at a time). The first failure stops the chunks not yet
// started and is thrown (EBancoDados) once every thread has stopped.
void ExecutaEmParalelo(QSqlDatabase db, int conexoes, const std::vector<TLoteSQL>& lotes,
                       const std::function<void(const QString&)>& progresso = {});

class TCargaEmMassa {
public:
    using TProgresso = std::function<void(const QString& texto)>;
    TCargaEmMassa(const QStringList& tabelas, QSqlDatabase db, TProgresso progresso = {});
    ~TCargaEmMassa();
    TCargaEmMassa(const TCargaEmMassa&) = delete;
    TCargaEmMassa& operator=(const TCargaEmMassa&) = delete;

    // Triggers that the load makes pointless (an index the load rebuilds itself afterwards).
    void DesativaGatilhos(const QStringList& gatilhos);
    // Runs one chunk of writes in a transaction of its own; reports `descricao` when done.
    void Lote(const QString& descricao, const std::function<void()>& escreve);
    // Chunks run on several attachments at once (ExecutaEmParalelo), each reported when done.
    void LotesEmParalelo(int conexoes, const std::vector<TLoteSQL>& lotes);
    // Rebuilds the indexes, recomputes the statistics of every index of the tables, and turns the
    // triggers back on. Throws EBancoDados.
    void Conclui();
    // The indexes switched off (for tests and progress).
    const QStringList& Indices() const { return m_indices; }

private:
    void Reativa();
    QSqlDatabase m_db;
    QStringList m_tabelas;
    QStringList m_indices;
    QStringList m_gatilhos;
    TProgresso m_progresso;
    qint64 m_inicio = 0;
    bool m_concluida = false;
};

}  // namespace orv
