// Database routines against the bare Firebird client: each routine beside the same statement run
// through fbclient directly (the floor), on the embedded engine and on a server on loopback
// (ORVALIS_BENCH_SERVIDOR=host/port; scripts/bench.sh starts a private one).
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Instalacao.h"
#include "shell/BancoNovo.h"
#include "foundation/Conexao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "ConexaoFbclient.h"
#include <cstring>
#include <ibase.h>
#include <stdexcept>
#include <string>

using namespace orv;

namespace {

// main sets these paths and creates the file at g_modelo before any case runs; each case then
// calls Restaura, which replaces g_arquivo with a fresh copy of that model. The cases therefore
// must not hold g_arquivo open when they return.
QTemporaryDir* g_pasta = nullptr;
QString g_arquivo;
QString g_modelo;
// Last ID handed to the insert cases. It is incremented before use, so the first inserted row is
// 100001, clear of the rows 1 to 1000 that main puts in the table.
int g_proximo = 100000;

// Every case starts from the same database (the inserts of one case would otherwise grow the
// table the next one reads) and with a few untimed rounds (the first round pays for cold pages).
void Restaura() {
    // QFile::copy does not overwrite an existing file, so the old database has to go first.
    QFile::remove(g_arquivo);
    QFile::copy(g_modelo, g_arquivo);
    // The copy takes the permissions of the model, which are never widened, so they are opened
    // again after each copy for a server running as another user.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    // Google Benchmark may call a case several times while it settles the number of rounds; every
    // call starts here, with the inserted rows gone and the numbering back in step.
    g_proximo = 100000;
}
constexpr int kAquecimento = 3;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// ---- the floor: fbclient's own API -------------------------------------------------------------
struct Fb : TConexaoFb {
    // Read-write snapshot transaction that waits on a lock conflict. The caller owns the handle
    // and ends it with Confirma.
    isc_tr_handle Inicia() {
        isc_tr_handle tr = 0;
        static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_wait};
        isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
        Verifica("start");
        return tr;
    }
    // Read-only and read committed with record versions: it sees the last committed version of a
    // row even while another transaction is changing it, so it can stay open over many reads.
    isc_tr_handle IniciaLeitura() {
        isc_tr_handle tr = 0;
        static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
        Verifica("start");
        return tr;
    }
    // Taken by reference because a successful commit sets the handle back to zero.
    void Confirma(isc_tr_handle& tr) { isc_commit_transaction(st, &tr); Verifica("commit"); }
    // Prepares, executes with up to one integer and one text parameter, and fetches the first
    // integer column of the first row (when fetch is asked).
    long Comando(isc_tr_handle& tr, const char* sql, const int* inteiro, const char* texto, bool busca) {
        // Each call allocates, prepares, executes and drops its own statement, so the cost of
        // preparing is part of every measured round.
        isc_stmt_handle stmt = 0;
        isc_dsql_allocate_statement(st, &db, &stmt);
        Verifica("allocate");
        // An XSQLDA ends in a variable-length array, so it is laid over a buffer sized for one
        // column. sqln states that capacity; prepare fills sqld with the real column count, which
        // is 0 for an insert.
        alignas(XSQLDA) char bufSaida[XSQLDA_LENGTH(1)];
        auto* saida = reinterpret_cast<XSQLDA*>(bufSaida);
        std::memset(saida, 0, sizeof bufSaida);
        saida->version = SQLDA_VERSION1;
        saida->sqln = 1;
        isc_dsql_prepare(st, &tr, &stmt, 0, sql, SQL_DIALECT_V6, saida);
        Verifica("prepare");
        alignas(XSQLDA) char bufEntrada[XSQLDA_LENGTH(2)];
        auto* entrada = reinterpret_cast<XSQLDA*>(bufEntrada);
        std::memset(entrada, 0, sizeof bufEntrada);
        entrada->version = SQLDA_VERSION1;
        entrada->sqln = 2;
        // Fills sqld and the type of each "?" marker; the loop below relies on those types to
        // choose which value to bind.
        isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, entrada);
        int valor = inteiro ? *inteiro : 0;
        short nulo = 0;
        std::string t = texto ? texto : "";
        short tamanho = short(t.size());
        std::string varchar(2 + t.size(), '\0');
        // SQL_VARYING data is a two-byte length followed by the characters: "PRODUTO DE TESTE"
        // gives 16 in the first two bytes and an 18-byte buffer.
        std::memcpy(varchar.data(), &tamanho, 2);
        std::memcpy(varchar.data() + 2, t.data(), t.size());
        for (int i = 0; i < entrada->sqld; ++i) {
            XSQLVAR& v = entrada->sqlvar[i];
            v.sqlind = &nulo;
            // The lowest bit of sqltype only marks a nullable value, so it is masked off before
            // comparing. Values are matched by type, not position: in the insert, ID gets the
            // integer and NOME the text.
            if ((v.sqltype & ~1) == SQL_LONG) { v.sqldata = reinterpret_cast<char*>(&valor); }
            else { v.sqltype = SQL_VARYING | 1; v.sqllen = tamanho; v.sqldata = varchar.data(); }
        }
        long resultado = 0;
        int inteiroSaida = 0;
        ISC_INT64 grande = 0;
        short nuloSaida = 0;
        if (busca && saida->sqld > 0) {
            XSQLVAR& v = saida->sqlvar[0];
            v.sqlind = &nuloSaida;
            // A 64-bit column is read as it is; any other type is requested as a 32-bit integer
            // and converted by the client.
            if ((v.sqltype & ~1) == SQL_INT64) v.sqldata = reinterpret_cast<char*>(&grande);
            else { v.sqltype = SQL_LONG | 1; v.sqldata = reinterpret_cast<char*>(&inteiroSaida); }
        }
        // A statement without markers, such as the Max query, has sqld 0 and is passed no input
        // area.
        isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, entrada->sqld ? entrada : nullptr);
        Verifica("execute");
        if (busca && saida->sqld > 0) {
            // Fetch returns 0 when it delivers a row and 100 when there is none, in which case the
            // result stays 0.
            if (isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, saida) == 0)
                resultado = (saida->sqlvar[0].sqltype & ~1) == SQL_INT64 ? long(grande) : inteiroSaida;
        }
        // Dropping the statement also closes its cursor, which matters in the key lookup, where
        // the transaction stays open from one call to the next.
        isc_dsql_free_statement(st, &stmt, DSQL_drop);
        return resultado;
    }
};

bool PulaSemServidor(benchmark::State& state, bool servidor) {
    // SkipWithError does not leave the case by itself, hence the return value: the caller must
    // return on true, before it touches the database.
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return true;
    }
    return false;
}

// ---- opening the connection --------------------------------------------------------------------
void AbrirConexao_Orvalis(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    for (auto _ : state) {
        AbreConexao(Parametros(servidor), QStringLiteral("bench"));
        FechaConexao(QStringLiteral("bench"));
    }
}
void AbrirConexao_Fbclient(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    for (auto _ : state) {
        // A new object every round, because isc_attach_database requires a zero handle on entry.
        Fb fb;
        fb.Conecta(Parametros(servidor));
        fb.Desconecta();
    }
}

// ---- statements on an open connection ----------------------------------------------------------
struct Aberta {
    // The connection name is fixed, so only one of these may exist at a time. Create it after
    // Restaura; the destructor closes it when the case ends, before the next copy replaces the
    // file.
    explicit Aberta(bool servidor) { db = AbreConexao(Parametros(servidor), QStringLiteral("bench")); }
    ~Aberta() { FechaConexao(QStringLiteral("bench")); }
    QSqlDatabase db;
};

void ProximoCodigo_Orvalis(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    Aberta a(servidor);
    for (int i = 0; i < kAquecimento; ++i) ProximoCodigo("BENCH", "ID", QString(), a.db);
    for (auto _ : state) benchmark::DoNotOptimize(ProximoCodigo("BENCH", "ID", QString(), a.db));
}
void ProximoCodigo_Fbclient(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    Fb fb;
    fb.Conecta(Parametros(servidor));
    for (int i = 0; i <= kAquecimento; ++i) {
        isc_tr_handle tr = fb.Inicia();
        fb.Comando(tr, "Select Max (ID)As Maior From BENCH", nullptr, nullptr, true);
        fb.Confirma(tr);
    }
    for (auto _ : state) {
        isc_tr_handle tr = fb.Inicia();
        // The + 1 turns the highest ID into the next code: 1000 gives 1001 in every round, as
        // nothing is inserted. Starting and committing the transaction are timed too.
        benchmark::DoNotOptimize(fb.Comando(tr, "Select Max (ID)As Maior From BENCH", nullptr, nullptr, true) + 1);
        fb.Confirma(tr);
    }
    fb.Desconecta();
}

void SelectPorChave_Orvalis(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    Aberta a(servidor);
    int id = 0;
    for (int i = 1; i <= kAquecimento; ++i) ValorLeitura(QStringLiteral("Select ID From BENCH Where ID = :pId"), {i}, a.db);
    for (auto _ : state) {
        // Walks 1 to 1000 and wraps (999 gives 1000, 1000 gives 1), so every lookup finds a row.
        id = id % 1000 + 1;
        benchmark::DoNotOptimize(ValorLeitura(QStringLiteral("Select ID From BENCH Where ID = :pId"), {id}, a.db));
    }
}
void SelectPorChave_Fbclient(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    Fb fb;
    fb.Conecta(Parametros(servidor));
    int id = 0;
    // The program's kind of read: one read-only read-committed transaction kept open.
    isc_tr_handle tr = fb.IniciaLeitura();
    for (int i = 1; i <= kAquecimento; ++i) fb.Comando(tr, "Select ID From BENCH Where ID = ?", &i, nullptr, true);
    for (auto _ : state) {
        id = id % 1000 + 1;
        benchmark::DoNotOptimize(fb.Comando(tr, "Select ID From BENCH Where ID = ?", &id, nullptr, true));
    }
    // Committed once, outside the timed loop, and before detaching, since Firebird refuses to
    // detach while a transaction is active.
    fb.Confirma(tr);
    fb.Desconecta();
}

void Insere50_Orvalis(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    Aberta a(servidor);
    for (auto _ : state) {
        // One round is the whole batch: 50 inserts and a single commit, so the reported time is
        // not per row.
        TTransacao t(a.db);
        for (int i = 0; i < 50; ++i)
            ExecutaSQL(QStringLiteral("Insert Into BENCH (ID, NOME) Values (:pId, :pNome)"),
                       {++g_proximo, QStringLiteral("PRODUTO DE TESTE")}, a.db);
        t.Confirma();
    }
}
void Insere50_Fbclient(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    Restaura();
    Fb fb;
    fb.Conecta(Parametros(servidor));
    for (auto _ : state) {
        isc_tr_handle tr = fb.Inicia();
        for (int i = 0; i < 50; ++i) {
            int id = ++g_proximo;
            fb.Comando(tr, "Insert Into BENCH (ID, NOME) Values (?, ?)", &id, "PRODUTO DE TESTE", false);
        }
        fb.Confirma(tr);
    }
    fb.Desconecta();
}

}  // namespace

// The argument name becomes part of the case name, as in "Insere50_Orvalis/servidor:1". The filter
// that Executa adds when no server is set matches that text, so both must change together.
#define ORV_BENCH(f) BENCHMARK(f)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)
// Cases run in the order registered, which puts each routine next to its floor in the report.
ORV_BENCH(AbrirConexao_Orvalis);
ORV_BENCH(AbrirConexao_Fbclient);
ORV_BENCH(ProximoCodigo_Orvalis);
ORV_BENCH(ProximoCodigo_Fbclient);
ORV_BENCH(SelectPorChave_Orvalis);
ORV_BENCH(SelectPorChave_Fbclient);
ORV_BENCH(Insere50_Orvalis);
ORV_BENCH(Insere50_Fbclient);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    g_pasta = &pasta;
    // A temporary folder is created for its owner alone; the server's user needs to enter it to
    // reach the database.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        ExecutaSQL(QStringLiteral("Create Table BENCH (ID Integer Not Null, NOME Varchar(40), "
                                  "Constraint PK_BENCH Primary Key (ID))"), {}, db);
        // Begun after the table is created, because Firebird lets a new table be used only once
        // its creation is committed.
        TTransacao t(db);
        for (int i = 1; i <= 1000; ++i)
            ExecutaSQL(QStringLiteral("Insert Into BENCH (ID, NOME) Values (?, ?)"), {i, QStringLiteral("X")}, db);
        t.Confirma();
        FechaConexao(QStringLiteral("prep"));
    }
    // Outside the block above so that the QSqlDatabase copy is already destroyed; Qt warns that a
    // connection is still in use otherwise.
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    g_modelo = g_arquivo + QStringLiteral(".modelo");
    // Copied only after the connection is closed, so the model holds the table and its 1000 rows
    // complete.
    QFile::copy(g_arquivo, g_modelo);
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
