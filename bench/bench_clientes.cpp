// Finding a customer and opening the customer card on 200,000 generated customers with 400,000
// vehicles, embedded and, when ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
//   bench_clientes
//
// The database is generated inside Firebird (EXECUTE BLOCK loops) into /tmp/orvalis-bench-clientes-<schema version>.fdb
// (ORVALIS_BENCH_CLIENTES_BD to change) and reused by later runs; delete the file to generate it
// again. Every customer has a CPF, every fourth a CNPJ, two vehicles each; 200,000 orders are
// spread over the customers, and 50 customers carry five years of history (600 orders with three
// items, a service every fifth order, and one instalment per order, most of them paid). The
// receivable columns the receivables subsystem will add are added here, so the card is measured
// as it will run once that subsystem exists.
//
// Measured (p50/p95 in milliseconds as counters):
//   - PorCodigo, PorCPF, PorCNPJ: the registry's load by code, and its look-up by document;
//   - PorPlaca: a vehicle by its normalised plate (the unique index);
//   - PorPrefixoNome: the first screen (40 rows) of the names starting with a prefix, bound as
//     STARTING WITH; PorPrefixoNomeLike the same through a bound LIKE, as the generic look-up edit
//     still writes it;
//   - PorPrefixoNomeOuFantasia: every row whose name or trade name starts with a prefix, as the
//     registry's and the card's name look-ups read them;
//   - AbreFicha: the card's header and summary (CarregaFicha); FichaCompleta adds the performance,
//     the receivables page and every purchase.
// Targets: code, document and plate under 5 ms, a name prefix under 30 ms, the card under 300 ms.
#include "ApoioBench.h"
#include "Escala.h"
#include "shell/AtualizaBanco.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "partners/Clientes.h"
#include "partners/FichaCliente.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace orv;

namespace {

const int kClientes = orvbench::Tamanho(200000, 2000);
const int kVeiculos = 2 * kClientes;
const int kPedidosSoltos = orvbench::Tamanho(200000, 2000);
const int kComHistorico = orvbench::Tamanho(50, 5);  // customers 4000, 8000, ... (400, 800, ... in the quick pass)
const int kPassoHistorico = kClientes / kComHistorico;
const int kPedidosHistorico = orvbench::Tamanho(600, 30); // ten a month for five years
QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) {
    orvbench::Bloco(db, corpo, QStringLiteral("DECLARE I INTEGER;\nDECLARE J INTEGER;\nDECLARE K INTEGER;"));
}

const char* const kNomes = "DECODE(MOD(:I, 20), 0, 'ANA', 1, 'BRUNO', 2, 'CARLOS', 3, 'DANIELA', 4, 'EDUARDO', 5, 'FERNANDA', "
                           "6, 'GABRIEL', 7, 'HELENA', 8, 'IGOR', 9, 'JULIANA', 10, 'KARINA', 11, 'LUCAS', 12, 'MARIA', "
                           "13, 'NELSON', 14, 'OLGA', 15, 'PAULO', 16, 'RAFAELA', 17, 'SERGIO', 18, 'TATIANA', 'VITOR')";
const char* const kSobrenomes = "DECODE(MOD(:I / 20, 20), 0, 'SILVA', 1, 'SANTOS', 2, 'OLIVEIRA', 3, 'SOUZA', 4, 'RODRIGUES', "
                                "5, 'FERREIRA', 6, 'ALVES', 7, 'PEREIRA', 8, 'LIMA', 9, 'GOMES', 10, 'COSTA', 11, 'RIBEIRO', "
                                "12, 'MARTINS', 13, 'CARVALHO', 14, 'ALMEIDA', 15, 'LOPES', 16, 'SOARES', 17, 'FERNANDES', "
                                "18, 'VIEIRA', 'BARBOSA')";

void Gera() {
    std::fprintf(stderr, "Gerando os clientes em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    QFile::remove(p.PathBD);
    orvbench::NovoBanco(p);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Update Or Insert Into UF (CodUF, DesUF) Values ('PR', 'PARANA') Matching (CodUF)"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into Montadoras (CodMon, DesMon) Values (1, 'MONTADORA')"), {}, db);
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 100) DO BEGIN UPDATE OR INSERT INTO CIDADES (CODCIDADE, DESCCIDADE, UF) VALUES "
                                 "(:I, 'CIDADE ' || :I, 'PR') MATCHING (CODCIDADE); I = I + 1; END"));
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 200) DO BEGIN INSERT INTO MODELOS (CODMOD, DESMOD, CODMON) VALUES "
                                 "(:I, 'MODELO ' || :I, 1); I = I + 1; END"));
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 3) DO BEGIN INSERT INTO PRODUTOS (CODPRO) VALUES (:I); I = I + 1; END"));
        const auto progresso = [&](const QString& t) { std::fprintf(stderr, "  %s (%lld s)\n", qPrintable(t), tempo.elapsed() / 1000); };
        TCargaEmMassa carga({QStringLiteral("CLIENTES"), QStringLiteral("VEICULOS"), QStringLiteral("PEDIDOS"), QStringLiteral("PEDIDOSITENS"),
                             QStringLiteral("PEDIDOSSERVICOS"), QStringLiteral("CTRECEB"), QStringLiteral("CTITREC")},
                            db, progresso);
        carga.Lote(QStringLiteral("clientes"), [&] {
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                     "INSERT INTO CLIENTES (CODCLI, NOMECLI, NOMEFANTCLI, ENDCLI, NUMENDCLI, BAIRROCLI, CODCIDADE, CODUF, "
                                     "CEPCLI, TEL1CLI, CPFCLI, CNPJCLI, LIMITECREDITO, CREDITO, INATIVO, CONSUMIDORFINAL, CATEGORIA) VALUES "
                                     "(:I, %2 || ' ' || %3 || ' ' || LPAD(:I, 6, '0'), 'LOJA ' || :I, 'RUA ' || MOD(:I, 900), "
                                     "MOD(:I, 999), 'BAIRRO ' || MOD(:I, 50), MOD(:I, 100) + 1, 'PR', '87' || LPAD(MOD(:I, 999999), 6, '0'), "
                                     "'44' || LPAD(:I, 8, '0'), LPAD(:I, 11, '0'), IIF(MOD(:I, 4) = 0, LPAD(:I, 14, '0'), NULL), "
                                     "5000, 'S', 'N', 'N', 'A'); I = I + 1; END")
                          .arg(kClientes)
                          .arg(QLatin1String(kNomes), QLatin1String(kSobrenomes)));
        });
        carga.Lote(QStringLiteral("veículos"), [&] {
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                     "INSERT INTO VEICULOS (CODVEICULO, PLACA, RENAVAM, CHASSI, CODMODELO, CIDPLACA, CODUFPLACA, CODCLI) "
                                     "VALUES (:I, 'B' || LPAD(:I, 7, '0'), LPAD(:I, 10, '0'), '9BW' || LPAD(:I, 14, '0'), MOD(:I, 200) + 1, "
                                     "'MARINGA', 'PR', MOD(:I - 1, %2) + 1); I = I + 1; END")
                          .arg(kVeiculos)
                          .arg(kClientes));
        });
        carga.Lote(QStringLiteral("pedidos soltos"), [&] {
            Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                     "INSERT INTO PEDIDOS (CODPED, CODCLI, DATA, HORA, CANCELADO, TOTALPED, DESCONTO) VALUES "
                                     "(:I, MOD(:I * 7, %2) + 1, CURRENT_DATE - MOD(:I, 1800), '10:00:00', 'N', 100, 0); I = I + 1; END")
                          .arg(kPedidosSoltos)
                          .arg(kClientes));
        });
        carga.Lote(QStringLiteral("histórico de cinco anos"), [&] {
            Bloco(db, QStringLiteral(
                          "I = 1; WHILE (:I <= %1) DO BEGIN J = 1; WHILE (:J <= %2) DO BEGIN "
                          "K = %3 + (:I - 1) * %2 + :J; "
                          "INSERT INTO PEDIDOS (CODPED, CODCLI, DATA, HORA, CANCELADO, TOTALPED, DESCONTO, VLRDESCTR, VLRACRESCTR) VALUES "
                          "(:K, :I * %4, CURRENT_DATE - :J * 3, '11:30:00', IIF(MOD(:J, 50) = 0, 'S', 'N'), 90 + MOD(:J, 40), 5, 1, 0); "
                          "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO) VALUES (:K, 1, 2, 10, 0); "
                          "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO) VALUES (:K, 2, 1, 30, 5); "
                          "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO) VALUES (:K, 3, 4, 10, 0); "
                          "IF (MOD(:J, 5) = 0) THEN INSERT INTO PEDIDOSSERVICOS (CODPED, ITEM, QTD, PRECOINF, DESCONTO, CANCELADO) "
                          "VALUES (:K, 1, 1, 50, 0, 'N'); "
                          "INSERT INTO CTRECEB (CODCLI, DOCUMENTO, DATAEMI) VALUES (:I * %4, :K, CURRENT_DATE - :J * 3); "
                          "INSERT INTO CTITREC (CODCLI, DOCUMENTO, NPREST, DATAVENC, VALPREST, DESCONTO, ACRESCIMO, DATAPAGTO, VALPAGTO) "
                          "VALUES (:I * %4, :K, 1, CURRENT_DATE - :J * 3 + 30, 95, 0, 0, "
                          "IIF(:J > 20, CURRENT_DATE - :J * 3 + 30 + MOD(:J, 7), NULL), IIF(:J > 20, 95, NULL)); "
                          "J = J + 1; END I = I + 1; END")
                          .arg(kComHistorico)
                          .arg(kPedidosHistorico)
                          .arg(kPedidosSoltos)
                          .arg(kPassoHistorico));
        });
        carga.Conclui();
    }
    FechaConexao(QStringLiteral("gera"));
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    QFile::remove(g_arquivo);
    if (!QFile::rename(p.PathBD, g_arquivo)) throw std::runtime_error("não renomeou o banco gerado");
    std::fprintf(stderr, "Clientes gerados em %lld s\n", tempo.elapsed() / 1000);
}

struct Aberta {
    explicit Aberta(bool servidor) : nome(servidor ? QStringLiteral("bench_srv") : QStringLiteral("bench")) {
        db = AbreConexao(Parametros(servidor), nome);
    }
    ~Aberta() {
        db = QSqlDatabase();
        FechaConexao(nome);
        QSqlDatabase::removeDatabase(nome);
    }
    QString nome;
    QSqlDatabase db;
};

void Percentis(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.95))];
}

// Runs `passo` with a value spread over the whole table each round, timing each round.
template <class F>
void Mede(benchmark::State& state, F passo) {
    const bool servidor = state.range(0) == 1;
    if (servidor && qEnvironmentVariableIsEmpty("ORVALIS_BENCH_SERVIDOR")) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    Aberta a(servidor);
    std::vector<double> ms;
    int64_t n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        passo(a.db, ++n);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Percentis(state, ms);
}

int Cliente(int64_t n) { return int((n * 7919) % kClientes) + 1; }
int ComHistorico(int64_t n) { return int(n % kComHistorico + 1) * kPassoHistorico; }
void Exige(bool ok, const char* o) {
    if (!ok) throw std::runtime_error(o);
}

void PorCodigo(benchmark::State& st) {
    Mede(st, [](QSqlDatabase db, int64_t n) { Exige(CarregaCliente(QString::number(Cliente(n)), db).has_value(), "código"); });
}
void PorCPF(benchmark::State& st) {
    Mede(st, [](QSqlDatabase db, int64_t n) {
        Exige(ClientePorCPF(QStringLiteral("%1").arg(Cliente(n), 11, 10, QLatin1Char('0')), QString(), db).has_value(), "CPF");
    });
}
void PorCNPJ(benchmark::State& st) {
    Mede(st, [](QSqlDatabase db, int64_t n) {
        const int c = (Cliente(n) / 4 + 1) * 4 > kClientes ? 4 : (Cliente(n) / 4 + 1) * 4;
        Exige(ClientePorCNPJ(QStringLiteral("%1").arg(c, 14, 10, QLatin1Char('0')), QString(), db).has_value(), "CNPJ");
    });
}
void PorPlaca(benchmark::State& st) {
    Mede(st, [](QSqlDatabase db, int64_t n) {
        const int v = int((n * 104729) % kVeiculos) + 1;
        TLeituraSQL l(QStringLiteral("Select CodVeiculo, Placa, Chassi, CodCli From Veiculos Where Upper(Trim(Placa)) = ?"),
                      {QStringLiteral("b%1 ").arg(v, 7, 10, QLatin1Char('0')).trimmed().toUpper()}, db);
        Exige(l.Proxima(), "placa");
        l.Fecha();
    });
}
// The first screen of a name prefix; `like` binds the pattern as the look-up edit does.
void Prefixo(benchmark::State& st, bool like) {
    // The quick pass's customers stop at 002000: its prefixes stay inside them.
    static const char* const prefixos[] = {"ANA SILVA 00", "MARIA GOMES", "PAULO", orvbench::Pequeno() ? "SERGIO ALVES 00" : "SERGIO ALVES 01",
                                           orvbench::Pequeno() ? "JULIANA LIMA 00" : "JULIANA LIMA 1"};
    Mede(st, [like](QSqlDatabase db, int64_t n) {
        const QString p = QLatin1String(prefixos[n % 5]);
        TLeituraSQL l(QStringLiteral("Select First 40 CodCli, NomeCli, NomeFantCli From Clientes Where NomeCli %1 ? Order By NomeCli")
                          .arg(like ? QStringLiteral("Like") : QStringLiteral("Starting With")),
                      {like ? p + QLatin1Char('%') : p}, db);
        int linhas = 0;
        while (l.Proxima()) ++linhas;
        Exige(linhas > 0, "prefixo");
    });
}
void PorPrefixoNome(benchmark::State& st) { Prefixo(st, false); }
// The registry's and the card's look-up: the beginning of the name or of the trade name, every row.
void PorPrefixoNomeOuFantasia(benchmark::State& st) {
    static const char* const prefixos[] = {"ANA SILVA 00", orvbench::Pequeno() ? "MARIA GOMES 00" : "MARIA GOMES 1", "LOJA 1234",
                                           orvbench::Pequeno() ? "SERGIO ALVES 00" : "SERGIO ALVES 01",
                                           orvbench::Pequeno() ? "JULIANA LIMA 00" : "JULIANA LIMA 1"};
    Mede(st, [](QSqlDatabase db, int64_t n) {
        TLeituraSQL l(QStringLiteral("Select CodCli, NomeCli, NomeFantCli From Clientes Where (NomeCli Starting With :StrParam Or "
                                     "NomeFantCli Starting With :StrParam) Order By NomeCli"),
                      QVariantMap{{QStringLiteral("StrParam"), QLatin1String(prefixos[n % 5])}}, db);
        int linhas = 0;
        while (l.Proxima()) ++linhas;
        Exige(linhas > 0, "prefixo");
    });
}
void PorPrefixoNomeLike(benchmark::State& st) { Prefixo(st, true); }
void AbreFicha(benchmark::State& st) {
    Mede(st, [](QSqlDatabase db, int64_t n) {
        const auto f = CarregaFicha(ComHistorico(n), QDate::currentDate(), db);
        Exige(f && f->MaiorCompra > 0 && f->ReceberDisponivel, "ficha");
    });
}
void FichaCompleta(benchmark::State& st) {
    Mede(st, [](QSqlDatabase db, int64_t n) {
        const int c = ComHistorico(n);
        const QDate hoje = QDate::currentDate();
        Exige(CarregaFicha(c, hoje, db).has_value(), "ficha");
        benchmark::DoNotOptimize(DesempenhoCliente(c, hoje, db));
        benchmark::DoNotOptimize(TitulosCliente(c, {}, hoje, db));
        Exige(UltimasCompras(c, QDate(), db).size() >= kPedidosHistorico, "compras");
    });
}

#define CASO(f, it) BENCHMARK(f)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(it))->Unit(benchmark::kMillisecond)
CASO(PorCodigo, 2000);
CASO(PorCPF, 2000);
CASO(PorCNPJ, 2000);
CASO(PorPlaca, 2000);
CASO(PorPrefixoNome, 500);
CASO(PorPrefixoNomeOuFantasia, 500);
CASO(PorPrefixoNomeLike, 20);
CASO(AbreFicha, 200);
CASO(FichaCompleta, 100);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_CLIENTES_BD", QStringLiteral("/tmp/orvalis-bench-clientes-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
    // The server runs as another user: it must be able to read and write the file.
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                         QFile::WriteOther);
    try {
        return orvbench::Executa(&argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
