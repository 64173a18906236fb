// Product search on a generated catalogue of 1,000,000 products, 5,000,000 vehicle applications and
// 1,000,000 similar codes, embedded and on a Firebird server on loopback.
//
//   bench_pesquisa                         # embedded only
//   ORVALIS_BENCH_SERVIDOR=127.0.0.1/3066 bench_pesquisa   # server runs too (scripts/fbserver.sh)
//
// The catalogue is generated inside Firebird (EXECUTE BLOCK loops) through the bulk-load path
// (TCargaEmMassa: plain indexes off and foreign keys dropped during the load, both back after it
// over several attachments; one transaction per chunk of 250,000 rows; the products' chunks spread
// over two attachments in as many threads (ORVALIS_BENCH_CONEXOES to change), the applications and
// similar codes side by side, each table one chunk at a time; forced writes off from the file's
// creation and a large page cache while it is new), and meanwhile the word index of the
// complementary information is rebuilt from the products' texts (ReconstroiIndicePalavras), into
// /tmp/orvalis-bench-pesquisa-<schema version>.fdb (ORVALIS_BENCH_PESQUISA_BD to change) and reused
// by later runs; delete the file to generate it again. Progress, and each phase's wall and CPU time,
// on stderr; with ORVALIS_BENCH_CONEXOES=1 the phases run one after the other, each on its own.
// A generation whose word index failed goes on with ORVALIS_BENCH_COMPLETA=1; ORVALIS_BENCH_SO_GERA=1 only
// generates. Each search is measured three ways: through the search routine (similar, description
// and word codes, the statements, the rows read into result rows), the same statements bare in
// fbclient in the program's kind of transaction (one read-only read-committed transaction kept for
// the attachment, each statement prepared once and kept, as the program keeps them: the floor), and, for a few, the old statement with its chain of LEFT JOINs written
// as quoted literals. Counters: p50/p95 in milliseconds and rows returned. Sobrecarga runs ours and
// the floor in turns in one benchmark, so that the ratio compares the same moments of a shared
// machine. Janela40000 measures the
// two-letter prefix in the window (first screen and whole answer); Simultaneas ten attachments in ten
// threads on the server against one.
//
// Shape of the data: references are two letters (25 pairs, AA to EE, 40,000 products each) followed
// by the product's code divided by 25, so "AB123" is a prefix of 111 products, "AB12" of 1,111 and
// "AB" of 40,000; bar codes "789" + the code in 10 digits; 5,000 descriptions; 2,000 models of which
// the first 20 carry 30% of the applications (about 70,000 products each, 11,000 for one year) and
// the rest about 1,800 applications each (about 300 products for one year).
//
// Figures: see bench/README.md.
#include "ApoioBench.h"
#include "Escala.h"
#include "shell/AtualizaBanco.h"
#include "catalog/pesquisa/PesquisaProdutos.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"
#include "foundation/Instalacao.h"
#include "shell/BancoNovo.h"
#include "foundation/Conexao.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <benchmark/benchmark.h>

#include "ConexaoFbclient.h"
#include <algorithm>
#include <cstring>
#include <map>
#include <ibase.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace orv;

namespace {

const int kProdutos = orvbench::Tamanho(1000000, 20000);

QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

// ---- generation ---------------------------------------------------------------------------------
QString TextoBloco(const QString& corpo) {
    return QStringLiteral("EXECUTE BLOCK AS\nDECLARE I BIGINT;\nDECLARE H BIGINT;\nBEGIN\n") + corpo + QStringLiteral("\nEND");
}

void Bloco(QSqlDatabase db, const QString& corpo) {
    // Run as it stands (not prepared by the driver), so the block's ":I" are not taken for
    // placeholders.
    TTransacao t(db);
    QSqlQuery q(db);
    if (!q.exec(TextoBloco(corpo))) throw ErroBanco(q.lastError());
    t.Confirma();
}

// Attachments loading at once, for the main load and again for the word index beside it. The
// engine's threads wait on each other for its pages and cache: on six cores two took 120 s and
// 330 s of CPU, three 127 s and 385 s, four 131 s and 423 s, one (every phase in turn) 150 s.
int ConexoesCarga() { return std::max(1, qEnvironmentVariableIntValue("ORVALIS_BENCH_CONEXOES") ?: 2); }

// The generation's phases, each with its wall time and the CPU time of the process (every
// thread, the engine's included): on a shared machine the first depends on the others' load.
class TFases {
public:
    TFases() { m_relogio.start(); }
    void Fim(const char* fase) {
        const double cpu = Cpu(), agora = double(m_relogio.elapsed()) / 1000.0;
        std::fprintf(stderr, "== %s: %.1f s, CPU %.1f s\n", fase, agora - m_inicioFase, cpu - m_cpuFase);
        m_inicioFase = agora;
        m_cpuFase = cpu;
    }
    void Total() const {
        std::fprintf(stderr, "Catálogo gerado em %.1f s, CPU %.1f s\n", double(m_relogio.elapsed()) / 1000.0, Cpu());
    }
    qint64 Segundos() const { return m_relogio.elapsed() / 1000; }

private:
    static double Cpu() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    QElapsedTimer m_relogio;
    double m_inicioFase = 0, m_cpuFase = Cpu();
};

void IndicePalavras(QSqlDatabase db, const TFases& fases) {
    const qint64 inicio = fases.Segundos();
    ReconstroiIndicePalavras(
        db, [&](const QString& t) { std::fprintf(stderr, "  %s (%lld s)\n", qPrintable(t), fases.Segundos()); },
        ConexoesCarga());
    for (const char* i : {"PK_INFCOMPLPALAVRAS", "PK_INFCOMPLSUFIXOS"})
        ExecutaSQL(QStringLiteral("SET STATISTICS INDEX %1").arg(QLatin1String(i)), {}, db);
    std::fprintf(stderr, "== índice de palavras: de %lld a %lld s\n", inicio, fases.Segundos());
}

void GeraTabelas(QSqlDatabase db, const TParametrosConexao& p, TFases& fases);

// Forced writes back on, and the whole file renamed into place.
void PoeNoLugar(const TParametrosConexao& p, TFases& fases) {
    TConexaoFb seguro;
    seguro.Conecta(p, DpbInteiro(char(isc_dpb_force_write), 1));
    seguro.Desconecta();
    QFile::remove(g_arquivo);
    if (!QFile::rename(p.PathBD, g_arquivo)) throw std::runtime_error("não renomeou o banco gerado");
    fases.Fim("gravação síncrona de volta");
    fases.Total();
}

void GeraCatalogo() {
    std::fprintf(stderr, "Gerando o catálogo em %s ...\n", qPrintable(g_arquivo));
    TFases fases;
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    const bool completa = QFileInfo::exists(p.PathBD) && qEnvironmentVariableIsSet("ORVALIS_BENCH_COMPLETA");
    if (!completa) {
        // Forced writes off from the start: the schema script commits statement by statement.
        CriaBancoNovo(p, true, QStringLiteral("criabd"), true, false);
        fases.Fim("banco novo");
    }
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    // The file is renamed into place only when whole, so the load can skip what protects a live
    // database: writes go to the disk when the engine evicts a page rather than synchronously, and
    // a first attachment asking for 1 GB of page cache (the engine in this process shares its cache
    // among attachments) keeps the indexes being built in memory. Forced writes are back on at the end.
    TConexaoFb cache;
    cache.Conecta(p, DpbInteiro(char(isc_dpb_force_write), 0) +
                         DpbInteiro(char(isc_dpb_num_buffers), 65536));
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        // A generation that stopped goes on from the word index.
        if (completa) {
            IndicePalavras(db, fases);
            fases.Fim("índice de palavras");
        } else {
            GeraTabelas(db, p, fases);
        }
    }
    FechaConexao(QStringLiteral("gera"));
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    cache.Desconecta();
    PoeNoLugar(p, fases);
}

void GeraTabelas(QSqlDatabase db, const TParametrosConexao& p, TFases& fases) {
    // The foreign key to the products already indexes the applications' product code: the plain
    // index on the same column would be built again after the load for nothing the searches use.
    ExecutaSQL(QStringLiteral("DROP INDEX APLICACOES_CODPRO"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Unidades (CodUn, DesUn) Values ('UN', 'UNIDADE')"), {}, db);
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 500) DO BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES "
                             "(:I, 'FABRICANTE ' || :I); I = I + 1; END"));
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 5000) DO BEGIN INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, "
                             "APLICACAO) VALUES (:I, 'DESC ' || LPAD(:I, 5, '0'), IIF(MOD(:I, 100) = 0, 1, 0)); "
                             "I = :I + 1; END"));
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 50) DO BEGIN INSERT INTO MONTADORAS (CODMON, DESMON) VALUES "
                             "(:I, 'MONTADORA ' || :I); I = I + 1; END"));
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 2000) DO BEGIN INSERT INTO MODELOS (CODMOD, DESMOD, CODMON) VALUES "
                             "(:I, 'MODELO ' || :I, MOD(:I, 50) + 1); I = I + 1; END"));
    auto progresso = [](const QString& t) { std::fprintf(stderr, "  %s\n", qPrintable(t)); };
    const int lote = orvbench::Tamanho(250000, 5000);
    {
        TCargaEmMassa carga({QStringLiteral("PRODUTOS")}, db, progresso);
        carga.DesativaGatilhos({QStringLiteral("PRODUTOS_INFCOMPL")});
        // The file is new and renamed into place only when whole: no one else writes it.
        carga.DesativaChavesEstrangeiras();
        fases.Fim("cadastros pequenos e preparo da carga");
        std::vector<TLoteSQL> lotes;
        for (int inicio = 1; inicio <= kProdutos; inicio += lote)
            lotes.push_back({QStringLiteral("produtos até %1").arg(inicio + lote - 1), TextoBloco(QStringLiteral(
                              "I = %1; WHILE (:I < %2) DO BEGIN\n"
                              "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, REFERENCIAINTERNA, CODDESCPRO, INFCOMPL, "
                              "CODUN, CODBARRAS, INATIVO, ESTOQUE, PRECUS, PREVENDA, PREVENDA2, QTDMULT, PERMITEDESC, "
                              "TRAVAPRECO, PERMITENEG, LOCAL, CURVA) VALUES (:I, MOD(:I, 500) + 1, "
                              "ASCII_CHAR(65 + MOD(:I, 5)) || ASCII_CHAR(65 + MOD(:I, 25) / 5) || (:I / 25), 'RI' || :I, "
                              "MOD(:I * 7, 5000) + 1, 'PECA XWORD' || MOD(:I, 997) || ' LINHA ' || MOD(:I, 300) || "
                              "' COMPATIVEL COM DIVERSOS MODELOS DA LINHA LEVE ' || :I, 'UN', '789' || LPAD(:I, 10, '0'), "
                              "IIF(MOD(:I, 50) = 0, 'S', 'N'), MOD(:I, 17), 10.0, 15.5, 0, 1, 'S', 'N', 'N', "
                              "'A' || MOD(:I, 100), 'A');\n"
                              "I = :I + 1; END")
                              .arg(inicio)
                              .arg(inicio + lote))});
        // Each product row is mostly the block's own string work, so the chunks of this one table
        // still gain from running side by side.
        carga.LotesEmParalelo(ConexoesCarga(), lotes);
        fases.Fim("produtos");
        carga.Conclui(ConexoesCarga());
        fases.Fim("índices e chaves estrangeiras dos produtos");
    }
    // The word index needs the products alone: with several attachments it is built in a thread
    // of its own, on attachments of its own, beside the applications and similar codes (it writes
    // only its two tables); with one attachment, after them.
    QString erroPalavras;
    auto palavras = [&] {
        const QString nome = QStringLiteral("gera-palavras");
        try {
            IndicePalavras(AbreConexao(p, nome), fases);
        } catch (const EOrvalis& e) {
            erroPalavras = e.Mensagem();
        } catch (const std::exception& e) {
            erroPalavras = QString::fromLocal8Bit(e.what());
        }
        FechaConexao(nome);
        QSqlDatabase::removeDatabase(nome);
    };
    std::thread aoLado;
    if (ConexoesCarga() > 1) aoLado = std::thread(palavras);
    try {
        // Applications and similar codes point at products: they go in once every product is in,
        // the two tables side by side, each one chunk at a time. The similar codes keep their
        // key to the products: checked as they go in, beside the longer load of the applications,
        // it costs no time, while added at the end it would wait for the applications' own key to
        // the products.
        TCargaEmMassa carga({QStringLiteral("APLICACOES"), QStringLiteral("SIMILARES")}, db, progresso);
        carga.DesativaChavesEstrangeiras({QStringLiteral("APLICACOES")});
        std::vector<TLoteSQL> lotes;
        for (int inicio = 1; inicio <= 5 * kProdutos; inicio += lote)
            lotes.push_back({QStringLiteral("aplicações até %1").arg(inicio + lote - 1), TextoBloco(QStringLiteral(
                              "I = %1; WHILE (:I < %2) DO BEGIN\n"
                              "H = MOD(:I * 48271, 2147483647);\n"
                              "INSERT INTO APLICACOES (CODAPLIC, CODPRO, CODMOD, ANOINI, ANOFIN) VALUES (:I, "
                              "MOD(:I - 1, %3) + 1, IIF(MOD(:H, 10) < 3, MOD(:H / 10, 20) + 1, 21 + MOD(:H / 10, 1980)), "
                              "1980 + MOD(:H / 7, 35), 1980 + MOD(:H / 7, 35) + MOD(:H / 13, 10));\n"
                              "I = :I + 1; END")
                              .arg(inicio)
                              .arg(inicio + lote)
                              .arg(kProdutos)), {}, QStringLiteral("APLICACOES")});
        for (int inicio = 1; inicio <= kProdutos; inicio += lote)
            lotes.push_back({QStringLiteral("similares até %1").arg(inicio + lote - 1), TextoBloco(QStringLiteral(
                              "I = %1; WHILE (:I < %2) DO BEGIN\n"
                              "INSERT INTO SIMILARES (CODPRO, CODSIM, CODFABR) VALUES (MOD(:I * 7, %3) + 1, "
                              "IIF(MOD(:I, 10) = 0, ASCII_CHAR(65 + MOD(:I, 5)) || ASCII_CHAR(65 + MOD(:I, 25) / 5) || "
                              "(:I / 25), 'SIM' || :I), MOD(:I, 500) + 1);\n"
                              "I = :I + 1; END")
                              .arg(inicio)
                              .arg(inicio + lote)
                              .arg(kProdutos)), {}, QStringLiteral("SIMILARES")});
        carga.LotesEmParalelo(ConexoesCarga(), lotes);
        fases.Fim("aplicações e similares");
        carga.Conclui(ConexoesCarga());
        fases.Fim("índices e chaves estrangeiras das aplicações e similares");
    } catch (...) {
        if (aoLado.joinable()) aoLado.join();
        throw;
    }
    if (aoLado.joinable()) {
        aoLado.join();
        fases.Fim("índice de palavras terminado");
    } else {
        palavras();
        fases.Fim("índice de palavras");
    }
    if (!erroPalavras.isEmpty()) throw EOrvalis(erroPalavras);
}

// ---- the floor: fbclient's own API, fetching every column of every row ----------------------------
struct Fb : TConexaoFb {
    // The program's kind of read: one read-only read-committed transaction kept for the
    // attachment's life, started once; each statement prepared once and kept, as the program
    // keeps the search's statements.
    isc_tr_handle tr = 0;
    struct TPreparado {
        isc_stmt_handle stmt = 0;
        std::vector<char> bufSaida, bufEntrada;
        std::vector<std::vector<char>> colunas;
        std::vector<short> nulosSaida;
    };
    std::map<QString, TPreparado> preparados;
    void Termina() {
        for (auto& [texto, p] : preparados) isc_dsql_free_statement(st, &p.stmt, DSQL_drop);
        preparados.clear();
        if (tr) isc_commit_transaction(st, &tr);
        tr = 0;
        Desconecta();
    }
    size_t Consulta(const TComandoSQL& c) {
        static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        if (!tr) isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
        Verifica("start");
        auto [it, novo] = preparados.try_emplace(c.Texto);
        TPreparado& p = it->second;
        const int nEnt = std::max<int>(1, int(c.Valores.size()));
        if (novo) {
            isc_dsql_allocate_statement(st, &db, &p.stmt);
            Verifica("allocate");
            p.bufSaida.assign(XSQLDA_LENGTH(40), 0);
            auto* saida = reinterpret_cast<XSQLDA*>(p.bufSaida.data());
            saida->version = SQLDA_VERSION1;
            saida->sqln = 40;
            const QByteArray sql = c.Texto.toUtf8();
            isc_dsql_prepare(st, &tr, &p.stmt, 0, sql.constData(), SQL_DIALECT_V6, saida);
            Verifica("prepare");
            p.bufEntrada.assign(XSQLDA_LENGTH(nEnt), 0);
            auto* entrada = reinterpret_cast<XSQLDA*>(p.bufEntrada.data());
            entrada->version = SQLDA_VERSION1;
            entrada->sqln = short(nEnt);
            isc_dsql_describe_bind(st, &p.stmt, SQL_DIALECT_V6, entrada);
            Verifica("describe_bind");
            p.colunas.resize(size_t(saida->sqld));
            p.nulosSaida.resize(size_t(saida->sqld));
            for (int i = 0; i < saida->sqld; ++i) {
                XSQLVAR& v = saida->sqlvar[i];
                p.colunas[size_t(i)].resize(size_t(v.sqllen) + 2);
                v.sqldata = p.colunas[size_t(i)].data();
                v.sqlind = &p.nulosSaida[size_t(i)];
            }
        }
        auto* saida = reinterpret_cast<XSQLDA*>(p.bufSaida.data());
        auto* entrada = reinterpret_cast<XSQLDA*>(p.bufEntrada.data());
        std::vector<std::string> dados(size_t(entrada->sqld));
        std::vector<int> inteiros(size_t(entrada->sqld));
        std::vector<short> nulos(size_t(entrada->sqld), 0);
        for (int i = 0; i < entrada->sqld; ++i) {
            XSQLVAR& v = entrada->sqlvar[i];
            v.sqlind = &nulos[size_t(i)];
            const QVariant& valor = c.Valores.at(i);
            if (valor.typeId() == QMetaType::Int) {
                inteiros[size_t(i)] = valor.toInt();
                v.sqltype = SQL_LONG | 1;
                v.sqlscale = 0;
                v.sqllen = sizeof(int);
                v.sqldata = reinterpret_cast<char*>(&inteiros[size_t(i)]);
            } else {
                const QByteArray t = valor.toString().toUtf8();
                std::string& d = dados[size_t(i)];
                d.assign(2 + size_t(t.size()), '\0');
                const short n = short(t.size());
                std::memcpy(d.data(), &n, 2);
                std::memcpy(d.data() + 2, t.constData(), size_t(t.size()));
                v.sqltype = SQL_VARYING | 1;
                v.sqllen = n;
                v.sqldata = d.data();
            }
        }
        isc_dsql_execute(st, &tr, &p.stmt, SQL_DIALECT_V6, entrada->sqld ? entrada : nullptr);
        Verifica("execute");
        size_t linhas = 0;
        while (isc_dsql_fetch(st, &p.stmt, SQL_DIALECT_V6, saida) == 0) ++linhas;
        isc_dsql_free_statement(st, &p.stmt, DSQL_close);
        return linhas;
    }
};

bool PulaSemServidor(benchmark::State& state, bool servidor) {
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return true;
    }
    return false;
}

// ---- the searches ---------------------------------------------------------------------------------
struct TCasoBench {
    const char* nome;
    TCriteriosPesquisa criterios;
    TOpcoesPesquisa opcoes;
    const char* literal;   // the old statement for this search, or nullptr
};

TCriteriosPesquisa Crit(std::function<void(TCriteriosPesquisa&)> f) {
    TCriteriosPesquisa c;
    f(c);
    return c;
}
TOpcoesPesquisa Direta() {
    TOpcoesPesquisa o;
    o.TipoPesquisa = QStringLiteral("D");
    return o;
}

const char* const kLiteralSelect =
    "Select distinct a.CodProFabr, a.CodPro, a.CodFabr, c.DesFabr, a.Estoque, a.PreVenda, a.PreVenda2, a.CodUN, "
    "a.PermiteDesc, a.TravaPreco, a.PermiteNeg, a.ReferenciaInterna, b.DescDescPro, a.InfCompl, a.Local, a.PreCus, "
    "DtUltEntrada, CustoUltEntrada, a.Promocao, a.Curva, a.DataAltPreVenda, a.QtdMult, a.DataAltPreVenda2, a.Imagem, "
    "a.CNA, a.Inativo, a.EstMaximo, a.EstMinimo from (((Produtos a left join DescProd b on a.CodDescPro = "
    "b.CodDescPro) left join Fabricantes c on a.CodFabr = c.CodFabr) left join Aplicacoes e on a.CodPro = e.CodPro) "
    "left join Modelos h on e.CodMod = h.CodMod Where 1 = 1 And b.aplicacao = 0 ";

std::vector<TCasoBench>& Casos() {
    static std::vector<TCasoBench> casos = {
        {"ReferenciaExata", Crit([](auto& c) { c.CodProFabr = "AB12345"; }), Direta(), nullptr},
        {"CodigoBarras", Crit([](auto& c) { c.CodBarras = "7890000308615"; }), {}, nullptr},
        {"CodigoInterno", Crit([](auto& c) { c.Codigo = "308615"; }), {}, nullptr},
        {"PrefixoReferencia111", Crit([](auto& c) { c.CodProFabr = "AB123"; }), {}, "and a.CodProFabr like 'AB123%'"},
        {"PrefixoReferencia1111", Crit([](auto& c) { c.CodProFabr = "AB12"; }), {}, "and a.CodProFabr like 'AB12%'"},
        {"PrefixoReferencia40000", Crit([](auto& c) { c.CodProFabr = "AB"; }), {}, "and a.CodProFabr like 'AB%'"},
        {"ModeloAno", Crit([](auto& c) { c.DesMod = "MODELO 777"; c.CodMod = "777"; c.Ano = "2000"; }), {}, nullptr},
        {"ModeloAnoMontadora", Crit([](auto& c) { c.DesMod = "MODELO 777"; c.CodMod = "777"; c.Ano = "2000"; c.CodMon = "28"; }), {}, nullptr},
        {"ModeloPopularAno", Crit([](auto& c) { c.DesMod = "MODELO 7"; c.CodMod = "7"; c.Ano = "2000"; }), {}, nullptr},
        {"ModeloPopular", Crit([](auto& c) { c.DesMod = "MODELO 7"; c.CodMod = "7"; }), {}, nullptr},
        {"DescricaoPrefixo", Crit([](auto& c) { c.DescDescPro = "DESC 0012"; }), {}, nullptr},
        {"PalavraInfCompl", Crit([](auto& c) { c.InfComp = {"XWORD123 "}; }), {}, "and a.InfCompl like '%XWORD123 %'"},
    };
    return casos;
}

void Percentis(benchmark::State& state, std::vector<double>& ms, size_t linhas) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
    state.counters["linhas"] = double(linhas);
    if (linhas > 0) state.counters["ms_por_1000"] = ms[ms.size() / 2] * 1000.0 / double(linhas);
}

struct Aberta {
    explicit Aberta(bool servidor) { db = AbreConexao(Parametros(servidor), QStringLiteral("bench")); }
    ~Aberta() { FechaConexao(QStringLiteral("bench")); }
    QSqlDatabase db;
};

// Through the search routine: similar codes, description codes, the statement and the copy.
void Pesquisa(benchmark::State& state) {
    const bool servidor = state.range(1);
    if (PulaSemServidor(state, servidor)) return;
    const TCasoBench& caso = Casos().at(size_t(state.range(0)));
    state.SetLabel(caso.nome);
    Aberta a(servidor);
    std::vector<double> ms;
    size_t linhas = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const TResultadoPesquisa r = ExecutaPesquisaProduto(caso.criterios, caso.opcoes, a.db);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        linhas = r.Produtos.size();
    }
    Percentis(state, ms, linhas);
}

// The statements the search runs for a case, for the floor: the look-ups of similar, description
// and word codes first, then the main statements built by the routine.
struct TComandosPiso {
    std::vector<TComandoSQL> antes, principais;
};
TComandosPiso ComandosPiso(const TCasoBench& caso, QSqlDatabase db) {
    TComandosPiso r;
    r.principais = ExecutaPesquisaProduto(caso.criterios, caso.opcoes, db).Comandos;
    TCriteriosPesquisa c = caso.criterios;
    const QString ref = ReferenciaSimilar(c);
    if (!ref.isEmpty()) r.antes.push_back(ComandoSimilares(ref));
    AjustaCriterios(c);
    c.DescDescPro = DescricaoPesquisa(c.DescDescPro, c.CodDescPro);
    if (!c.DescDescPro.trimmed().isEmpty()) {
        r.antes.push_back(ComandoDescricoes(c.DescDescPro));
        r.antes.push_back(ComandoApelidos(c.DescDescPro));
    }
    for (const QString& w : c.InfComp)
        if (!ChavePalavra(w).isEmpty()) r.antes.push_back(ComandoContaPalavraInfCompl(ChavePalavra(w), 5001));
    return r;
}

size_t ExecutaPiso(Fb& fb, const TComandosPiso& c) {
    for (const auto& x : c.antes) fb.Consulta(x);
    size_t linhas = 0;
    for (const auto& x : c.principais) linhas += fb.Consulta(x);
    return linhas;
}

// The same statements bare in fbclient, with every row fetched.
void PesquisaFbclient(benchmark::State& state) {
    const bool servidor = state.range(1);
    if (PulaSemServidor(state, servidor)) return;
    const TCasoBench& caso = Casos().at(size_t(state.range(0)));
    state.SetLabel(caso.nome);
    TComandosPiso comandos;
    {
        Aberta a(servidor);
        comandos = ComandosPiso(caso, a.db);
    }
    Fb fb;
    fb.Conecta(Parametros(servidor));
    std::vector<double> ms;
    size_t linhas = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        linhas = ExecutaPiso(fb, comandos);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    fb.Termina();
    Percentis(state, ms, linhas);
}

double Percentil(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

// Ours and the floor in turns, both in every iteration (which goes first alternates), so that
// both meet the same load of a shared machine: the overhead of the same moments. Counters in ms;
// razao_p50/razao_p95: ours over the floor.
void Sobrecarga(benchmark::State& state) {
    const bool servidor = state.range(1);
    if (PulaSemServidor(state, servidor)) return;
    const TCasoBench& caso = Casos().at(size_t(state.range(0)));
    state.SetLabel(caso.nome);
    Aberta a(servidor);
    const TComandosPiso comandos = ComandosPiso(caso, a.db);
    Fb fb;
    fb.Conecta(Parametros(servidor));
    std::vector<double> nossos, piso;
    size_t linhas = 0;
    bool nossoPrimeiro = true;
    for (auto _ : state) {
        auto nosso = [&] {
            QElapsedTimer t;
            t.start();
            linhas = ExecutaPesquisaProduto(caso.criterios, caso.opcoes, a.db).Produtos.size();
            nossos.push_back(double(t.nsecsElapsed()) / 1e6);
        };
        auto base = [&] {
            QElapsedTimer t;
            t.start();
            ExecutaPiso(fb, comandos);
            piso.push_back(double(t.nsecsElapsed()) / 1e6);
        };
        if (nossoPrimeiro) {
            nosso();
            base();
        } else {
            base();
            nosso();
        }
        nossoPrimeiro = !nossoPrimeiro;
    }
    fb.Termina();
    state.counters["linhas"] = double(linhas);
    state.counters["nosso_p50_ms"] = Percentil(nossos, 0.5);
    state.counters["nosso_p95_ms"] = Percentil(nossos, 0.95);
    state.counters["piso_p50_ms"] = Percentil(piso, 0.5);
    state.counters["piso_p95_ms"] = Percentil(piso, 0.95);
    state.counters["razao_p50"] = Percentil(nossos, 0.5) / std::max(1e-9, Percentil(piso, 0.5));
    state.counters["razao_p95"] = Percentil(nossos, 0.95) / std::max(1e-9, Percentil(piso, 0.95));
}

// The old statement: chain of LEFT JOINs, DISTINCT, values quoted into the text.
void PesquisaLiteral(benchmark::State& state) {
    const bool servidor = state.range(1);
    if (PulaSemServidor(state, servidor)) return;
    const TCasoBench& caso = Casos().at(size_t(state.range(0)));
    state.SetLabel(caso.nome);
    if (!caso.literal) {
        state.SkipWithError("sem comando literal");
        return;
    }
    Fb fb;
    fb.Conecta(Parametros(servidor));
    std::vector<double> ms;
    size_t linhas = 0;
    TComandoSQL c{QString::fromLatin1(kLiteralSelect) + QString::fromLatin1(caso.literal), {}};
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        linhas = fb.Consulta(c);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    fb.Termina();
    Percentis(state, ms, linhas);
}

// A 5,000-row answer through the window: the search, the copy into the result list and the
// painting of the grid. primeiras_ms: from the start until the grid first paints rows.
class TPintura : public QObject {
public:
    QElapsedTimer* relogio = nullptr;
    QAbstractItemModel* modelo = nullptr;
    double primeira = -1;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && primeira < 0 && modelo && modelo->rowCount() > 0)
            primeira = double(relogio->nsecsElapsed()) / 1e6;
        return QObject::eventFilter(o, e);
    }
};

void JanelaCincoMil(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    AbreConexao(Parametros(servidor));
    std::vector<double> ms, primeiras;
    size_t linhas = 0;
    {
        TfrmPesquisaProduto f;
        f.show();
        auto* grade = f.findChild<QTableView*>(QStringLiteral("dbgProdutos"));
        TPintura pintura;
        pintura.modelo = f.cdsProdutos();
        grade->viewport()->installEventFilter(&pintura);
        for (auto _ : state) {
            f.btnLimparClick();
            QApplication::processEvents();
            f.findChild<QLineEdit*>(QStringLiteral("dbleCodProFabr"))->setText(QStringLiteral("JANELA"));
            QElapsedTimer t;
            pintura.relogio = &t;
            pintura.primeira = -1;
            t.start();
            f.btnPesquisaProdutoClick();
            grade->viewport()->repaint();
            while (f.PesquisaEmAndamento()) QApplication::processEvents();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            primeiras.push_back(pintura.primeira);
            linhas = size_t(f.cdsProdutos()->rowCount());
        }
    }
    FechaConexao();
    Percentis(state, ms, linhas);
    std::sort(primeiras.begin(), primeiras.end());
    if (!primeiras.empty()) state.counters["primeiras_p95_ms"] = primeiras[std::min(primeiras.size() - 1, size_t(double(primeiras.size()) * 0.95))];
}

// The two-letter prefix (40,000 rows) in the window: the first screen (the search returns with
// the first rows shown) and the whole answer read in steps between events.
void Janela40000(benchmark::State& state) {
    const bool servidor = state.range(0);
    if (PulaSemServidor(state, servidor)) return;
    AbreConexao(Parametros(servidor));
    std::vector<double> ms, primeiras;
    size_t linhas = 0;
    {
        TfrmPesquisaProduto f;
        f.show();
        auto* grade = f.findChild<QTableView*>(QStringLiteral("dbgProdutos"));
        for (auto _ : state) {
            f.btnLimparClick();
            QApplication::processEvents();
            f.findChild<QLineEdit*>(QStringLiteral("dbleCodProFabr"))->setText(QStringLiteral("AB"));
            QElapsedTimer t;
            t.start();
            f.btnPesquisaProdutoClick();
            grade->viewport()->repaint();
            primeiras.push_back(double(t.nsecsElapsed()) / 1e6);
            while (f.PesquisaEmAndamento()) QApplication::processEvents();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            linhas = size_t(f.cdsProdutos()->rowCount());
        }
    }
    FechaConexao();
    Percentis(state, ms, linhas);
    std::sort(primeiras.begin(), primeiras.end());
    if (!primeiras.empty()) {
        state.counters["primeira_tela_p50_ms"] = primeiras[primeiras.size() / 2];
        state.counters["primeira_tela_p95_ms"] = primeiras[std::min(primeiras.size() - 1, size_t(double(primeiras.size()) * 0.95))];
    }
}

// Ten workstations searching at once on the server, each in its own thread and attachment, the
// same mix of exact codes, reference prefixes and model + year; range(0) threads. Counters: p95 per
// kind, to set against the same run with one thread. With range(1) = 1 the threads run the same
// statements bare in fbclient (the floor, in the program's kind of transaction), so that what the
// server does with ten attachments is told apart from what the program adds.
void Simultaneas(benchmark::State& state) {
    if (PulaSemServidor(state, true)) return;
    const int threads = int(state.range(0));
    const bool piso = state.range(1) != 0;
    const std::vector<TCasoBench> tipos = {
        {"codigo", Crit([](auto& c) { c.Codigo = "308615"; }), {}, nullptr},
        {"barras", Crit([](auto& c) { c.CodBarras = "7890000308615"; }), {}, nullptr},
        {"prefixo", Crit([](auto& c) { c.CodProFabr = "AB123"; }), {}, nullptr},
        {"modelo_ano", Crit([](auto& c) { c.DesMod = "MODELO 777"; c.CodMod = "777"; c.Ano = "2000"; }), {}, nullptr},
    };
    std::vector<TComandosPiso> comandos;
    if (piso) {
        Aberta a(true);
        for (const TCasoBench& t : tipos) comandos.push_back(ComandosPiso(t, a.db));
    }
    constexpr int kRodadas = 40;
    for (auto _ : state) {
        std::vector<std::vector<std::vector<double>>> tempos(size_t(threads), std::vector<std::vector<double>>(tipos.size()));
        std::vector<std::thread> t;
        for (int i = 0; i < threads; ++i)
            t.emplace_back([&, i] {
                auto mede = [&](size_t k, const std::function<void()>& busca) {
                    QElapsedTimer relogio;
                    relogio.start();
                    busca();
                    tempos[size_t(i)][k].push_back(double(relogio.nsecsElapsed()) / 1e6);
                };
                if (piso) {
                    Fb fb;
                    fb.Conecta(Parametros(true));
                    for (int r = 0; r < kRodadas; ++r)
                        for (size_t k = 0; k < tipos.size(); ++k) mede(k, [&] { ExecutaPiso(fb, comandos[k]); });
                    fb.Termina();
                    return;
                }
                const QString nome = QStringLiteral("simultanea%1").arg(i);
                {
                    QSqlDatabase db = AbreConexao(Parametros(true), nome);
                    for (int r = 0; r < kRodadas; ++r)
                        for (size_t k = 0; k < tipos.size(); ++k)
                            mede(k, [&] { ExecutaPesquisaProduto(tipos[k].criterios, tipos[k].opcoes, db); });
                }
                FechaConexao(nome);
                QSqlDatabase::removeDatabase(nome);
            });
        for (auto& x : t) x.join();
        for (size_t k = 0; k < tipos.size(); ++k) {
            std::vector<double> todos;
            for (auto& porThread : tempos) todos.insert(todos.end(), porThread[k].begin(), porThread[k].end());
            std::sort(todos.begin(), todos.end());
            state.counters[std::string(tipos[k].nome) + "_p95_ms"] =
                todos[std::min(todos.size() - 1, size_t(double(todos.size()) * 0.95))];
        }
    }
}

void Argumentos(benchmark::internal::Benchmark* b) {
    for (int s = 0; s <= 1; ++s)
        for (int i = 0; i < int(Casos().size()); ++i) b->Args({i, s});
}
// Only the cases that have an old statement to compare with.
void ArgumentosLiteral(benchmark::internal::Benchmark* b) {
    for (int s = 0; s <= 1; ++s)
        for (int i = 0; i < int(Casos().size()); ++i)
            if (Casos()[size_t(i)].literal) b->Args({i, s});
}

}  // namespace

BENCHMARK(Pesquisa)->Apply(Argumentos)->ArgNames({"caso", "servidor"})->Unit(benchmark::kMillisecond)->MinTime(orvbench::TempoMinimo(0.5));
BENCHMARK(PesquisaFbclient)->Apply(Argumentos)->ArgNames({"caso", "servidor"})->Unit(benchmark::kMillisecond)->MinTime(orvbench::TempoMinimo(0.5));
BENCHMARK(Sobrecarga)->Apply(Argumentos)->ArgNames({"caso", "servidor"})->Unit(benchmark::kMillisecond)->MinTime(orvbench::TempoMinimo(2.0));
BENCHMARK(PesquisaLiteral)->Apply(ArgumentosLiteral)->ArgNames({"caso", "servidor"})->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));
BENCHMARK(JanelaCincoMil)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(20));
BENCHMARK(Janela40000)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(10));
BENCHMARK(Simultaneas)->ArgNames({"conexoes", "piso"})->Args({1, 0})->Args({10, 0})->Args({1, 1})->Args({10, 1})->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(1))->UseRealTime();

// 5,000 products of one reference prefix for the window's measurement, added once.
void GaranteProdutosJanela() {
    QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("janela"));
    if (!ValorSQL(QStringLiteral("Select First 1 CodPro From Produtos Where CodProFabr Starting With 'JANELA'"), {}, db).isValid())
        Bloco(db, QStringLiteral("I = 2000001; WHILE (I <= 2005000) DO BEGIN INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, "
                                 "CODDESCPRO, CODUN, INATIVO, ESTOQUE, PREVENDA, INFCOMPL) VALUES (:I, MOD(:I, 500) + 1, "
                                 "'JANELA' || :I, 1, 'UN', 'N', 1, 12.5, 'PRODUTO DA JANELA ' || :I); "
                                 "I = I + 1; END"));
    FechaConexao(QStringLiteral("janela"));
    QSqlDatabase::removeDatabase(QStringLiteral("janela"));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_PESQUISA_BD", QStringLiteral("/tmp/orvalis-bench-pesquisa-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) GeraCatalogo();
        if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
        GaranteProdutosJanela();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    }
    // The server runs as another user: it must be able to read and write the file.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
