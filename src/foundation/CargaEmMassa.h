#pragma once
// Bulk writes (benchmark catalogues, large exchange files): the indexes of the loaded tables that
// no constraint owns are switched off while the rows go in and rebuilt once at the end, which
// sorts each index in one pass instead of updating it row by row; the rows go in chunks, each
// chunk under one transaction of its own, with progress reported after each.
//
//   TCargaEmMassa carga({"PRODUTOS", "APLICACOES"}, db, [](const QString& t) { mostra(t); });
//   carga.DesativaGatilhos({"PRODUTOS_INFCOMPL"});
//   carga.DesativaChavesEstrangeiras();   // only into a file no one else writes
//   for (...) carga.Lote("produtos até 100000", [&] { ExecutaSQL(..., {}, db); });
//   carga.Conclui(4);   // indexes rebuilt on four attachments, keys back, triggers back on
//
// Until Conclui() the tables answer slowly (no index); a load abandoned by an exception rebuilds
// the indexes in the destructor all the same.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <string_view>
#include <vector>

namespace orv {

// One chunk of a load that runs in parallel: a statement (with values bound in order; without
// values it runs as it stands, so an EXECUTE BLOCK keeps its ":I"), its own transaction. Chunks of
// one group (the table they write) run one at a time: side by side, chunks writing one table
// contend in the engine for its pages and cost several times the cores for no gain in time.
struct TLoteSQL {
    QString Descricao;
    QString Sql;
    QVariantList Valores = {};
    QString Grupo = {};   // empty: none
};

// Runs the chunks on `conexoes` attachments of their own (copies of db's parameters), each in a
// thread, a chunk at a time in a transaction of its own, so that a load uses several cores of the
// engine; chunks of one group one at a time. Chunks must not depend on each other's order. `progresso` gets each chunk's description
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
    // Drops the foreign keys of the loaded tables (or of those of them named) until Conclui() adds
    // them back, under the same names and rules: kept live, every row written looks its parent up
    // and goes into the key's index one by one; added at the end, each key is one sort and one
    // check of every row, and keys to different parents are added at once. Meanwhile nothing
    // stops a row without a parent, from this load or from anyone else, and such a row makes
    // Conclui() fail: only for a file that no one else writes while it loads (a database being
    // generated, renamed into place once whole).
    void DesativaChavesEstrangeiras(const QStringList& tabelas = {});
    // Runs one chunk of writes in a transaction of its own; reports `descricao` when done.
    void Lote(const QString& descricao, const std::function<void()>& escreve);
    // Chunks run on several attachments at once (ExecutaEmParalelo), each reported when done.
    void LotesEmParalelo(int conexoes, const std::vector<TLoteSQL>& lotes);
    // Rebuilds the indexes and adds the foreign keys back, spread over `conexoes` attachments of
    // their own (each index and key is sorted by one core), recomputes the statistics of every
    // index of the tables, and turns the triggers back on. Throws EBancoDados; a key that cannot
    // come back (a row without a parent) is left out and named by ChavesEstrangeiras(), everything
    // else is back, and Conclui() may be called again once the rows are mended.
    void Conclui(int conexoes = 1);
    // The indexes switched off and the foreign keys dropped (for tests and progress).
    const QStringList& Indices() const { return m_indices; }
    QStringList ChavesEstrangeiras() const;

private:
    void Reativa(int conexoes);
    QSqlDatabase m_db;
    QStringList m_tabelas;
    QStringList m_indices;
    struct TChave {
        QString Nome, Tabela, Pai, Definicao;   // Definicao: the ALTER TABLE that adds it back
    };
    std::vector<TChave> m_chaves;
    QStringList m_gatilhos;
    TProgresso m_progresso;
    qint64 m_inicio = 0;
    bool m_concluida = false;
};

// ---- Rows the program computes, written in bulk through the client library --------------------
// A column of InsereEmMassa: an INTEGER, or a text of up to `Caracteres` characters in UTF-8.
struct TColunaMassa {
    QString Nome;
    int Caracteres = 0;   // 0: INTEGER
};

// Where InsereEmMassa takes one row's values from: each column of the row is given once.
class TLinhaMassa {
public:
    void Inteiro(int coluna, int valor);
    // Throws EOrvalis when the text is longer than the column takes.
    void Texto(int coluna, std::string_view utf8);

private:
    friend class TInsercaoMassa;
    char* const* m_campos = nullptr;    // the columns of this row in the statement's message
    const short* m_maximos = nullptr;   // bytes each text column takes
};

struct TTabelaMassa {
    QString Tabela;
    std::vector<TColunaMassa> Colunas;
    size_t Linhas = 0;
    // Gives row `linha` (0 to Linhas - 1), each once, from the writing threads at the same time.
    std::function<void(size_t linha, TLinhaMassa& valores)> Linha;
    QString Descricao;   // for progress
};

// Writes the tables' rows through attachments of their own, each in a thread, the tables side by
// side (up to `conexoes` at once) and each table's rows one chunk after the other (see TLoteSQL):
// a chunk a transaction with no undo log, many rows to a statement (a block of parameters,
// prepared once per attachment), each chunk reported as it ends (from the threads, one at a
// time). The tables' indexes are kept up row by row: for millions of rows drop the keys first and
// add them back after (one sort each). The first failure stops the chunks not yet started and is
// thrown (EBancoDados) once every thread has stopped; the chunks already committed stay.
void InsereEmMassa(QSqlDatabase db, const std::vector<TTabelaMassa>& tabelas, int conexoes,
                   const std::function<void(const QString&)>& progresso = {},
                   size_t linhasPorTransacao = 256 * 1024);

}  // namespace orv
