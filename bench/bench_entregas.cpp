// The after-sale flow on a busy shop: the picking window's refresh over 2,000 orders in the flow
// with 20,000 items, one phase step (starting a picking) and the delivery report over 200,000
// stops of closed runs, embedded and, when ORVALIS_BENCH_SERVIDOR is set, on the server
// (scripts/bench.sh).
//
//   bench_entregas
//
// The database is generated inside Firebird (EXECUTE BLOCK loops) into a temporary folder at every
// start (about a minute). 2,000 orders are spread over the four picking phases (AS, ES, EC, SP),
// ten items each; 20,000 closed runs of ten stops each carry 200,000 finished orders of 2,000
// customers, over two years, one stop in twenty not delivered.
//
// Measured (p50/p95 in milliseconds as counters):
//   - Atualiza: the picking window's refresh (orders and items of the flow); target < 300 ms;
//   - IniciaSeparacao: P1 on an order of the queue (guard, history row, order), one transaction;
//     target < 30 ms;
//   - PesquisaOrdens: the delivery order search's first screen (200 rows) over the 100,000 orders,
//     without a filter and for one delivery man; target < 200 ms;
//   - RelOrdensPagina1: the deliveries report by order, until page 1 is laid out; target < 1 s;
//   - RelEntregaPagina1: the delivery report by delivery man over every stop, until page 1 is laid
//     out (pages are laid out as the stops come); target < 1 s; RelEntregaSelecao: its bare
//     statement, to the first row and to the last;
//   - RelEntregaMes / RelEntregaTudo: the same report built whole for one month (about 8,000 stops)
//     and for every stop.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/CargaEmMassa.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "logistics/FluxoPedido.h"
#include "logistics/ImpressaoOrdemEntrega.h"
#include "logistics/OrdemEntrega.h"
#include "logistics/RelatoriosFluxo.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

using namespace orv;
using namespace orv::logistica;

namespace {

const int kFluxo = orvbench::Tamanho(2000, 200);          // orders in the picking flow
const int kItens = 10;                                     // items of each
const int kRotas = orvbench::Tamanho(20000, 500);         // closed runs of ten stops
const int kClientes = 2000;
const int kClassicas = orvbench::Tamanho(80000, 500);     // open classic orders of one stop, after the runs
const QDate kInicio = QDate::currentDate().addYears(-2);
QString g_arquivo;

TParametrosConexao Parametros(bool servidor) { return orvbench::ParametrosBench(g_arquivo, servidor); }

void Bloco(QSqlDatabase db, const QString& corpo) {
    // Run as it stands (not prepared by the driver), so the block's ":I" are not taken for placeholders.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("EXECUTE BLOCK AS\nDECLARE I INTEGER;\nBEGIN\n") + corpo + QStringLiteral("\nEND")))
        throw ErroBanco(q.lastError());
}

void Gera(QSqlDatabase db) {
    QElapsedTimer tempo;
    tempo.start();
    std::fprintf(stderr, "Gerando o fluxo e as entregas em %s ...\n", qPrintable(g_arquivo));
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 5) DO BEGIN INSERT INTO VENDEDORES (CODVEN, NOMEVEN, ATIVO) "
                             "VALUES (:I, 'VENDEDOR ' || :I, 'S'); I = I + 1; END"));
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 10) DO BEGIN INSERT INTO ENTREGADORES (CODENTR, DESENTR, ATIVO) "
                             "VALUES (:I, 'ENTREGADOR ' || :I, 'S'); I = I + 1; END"));
    ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal) Values (1, 'DINHEIRO')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
                              "Values (1, 'A VISTA', 0, 0, 'S', 'N')"),
               {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (1, 'FABRICANTE')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
    Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 60) DO BEGIN "
                             "INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) VALUES (:I, 'PECA ' || :I, 1, 1, 0); "
                             "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODBARRAS, CODFABR, CODDESCPRO, PREVENDA, PRECUS, ESTOQUE) "
                             "VALUES (:I, 'P-' || :I, '789' || LPAD(:I, 10, '0'), 1, :I, 10 + :I, 5 + :I, 100); I = I + 1; END"));
    const auto progresso = [&](const QString& t) { std::fprintf(stderr, "  %s (%lld s)\n", qPrintable(t), tempo.elapsed() / 1000); };
    TCargaEmMassa carga({QStringLiteral("CLIENTES"), QStringLiteral("PEDIDOS"), QStringLiteral("PEDIDOSITENS"), QStringLiteral("PEDIDOSFLUXO"),
                         QStringLiteral("ORDEMENTREGA"), QStringLiteral("ROTAS"),
                         QStringLiteral("ITEMORDEMENTREGA")},
                        db, progresso);
    carga.Lote(QStringLiteral("clientes"), [&] {
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI, ENDCLI, NUMENDCLI, BAIRROCLI, INATIVO) "
                                 "VALUES (:I, 'CLIENTE ' || LPAD(:I, 6, '0'), 'RUA ' || :I, '100', 'CENTRO', 'N'); I = I + 1; END")
                      .arg(kClientes));
    });
    // The flow: order I in phase AS, ES, EC or SP by I mod 4, its history row I, ten items.
    carga.Lote(QStringLiteral("pedidos no fluxo"), [&] {
        Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                 "INSERT INTO PEDIDOS (CODPED, CODCLI, CODVEN, CODFINAL, CODCONDPAG, DATA, HORA, CANCELADO, DESCONTO, "
                                 "VALFRETE, VALDESPACE, TOTALPED, TOTALITENS, TOTALSERVICOS, TIPOENTREGA) VALUES "
                                 "(:I, MOD(:I, %2) + 1, MOD(:I, 5) + 1, 1, 1, CURRENT_DATE, '10:00:00', 'N', 0, 0, 0, 1250, 1250, 0, 'E'); "
                                 "INSERT INTO PEDIDOSFLUXO (CODFLUXO, CODPED, USUARIO, DATA, HORA, FASE) VALUES (:I, :I, 'BENCH', CURRENT_DATE, "
                                 "'10:00:00', DECODE(MOD(:I, 4), 0, 'AS', 1, 'ES', 2, 'EC', 'SP')); "
                                 "UPDATE PEDIDOS SET CODFLUXO = :I, FASE = DECODE(MOD(:I, 4), 0, 'AS', 1, 'ES', 2, 'EC', 'SP') WHERE CODPED = :I; "
                                 "I = I + 1; END")
                      .arg(kFluxo)
                      .arg(kClientes));
        Bloco(db, QStringLiteral("I = 0; WHILE (:I < %1) DO BEGIN "
                                 "INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, DESCONTO, PRECOINF) "
                                 "VALUES (:I / %2 + 1, MOD(:I, %2) + 1 + MOD(:I / %2, 50), 2, 62.5, 0, 62.5); I = I + 1; END")
                      .arg(kFluxo * kItens)
                      .arg(kItens));
    });
    // Closed runs: run I of delivery man I mod 10, issued over two years; its ten stops carry the
    // finished orders after the flow's, stop 20 in twenty "cliente ausente".
    for (int de = 1; de <= kRotas; de += 5000) {
        const int ate = std::min(de + 4999, kRotas);
        carga.Lote(QStringLiteral("rotas até %1").arg(ate), [&] {
            Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                     "INSERT INTO ORDEMENTREGA (CODORDEMENTR, CODENTR, KMSAIDA, KMCHEGADA, DATAEMITIDA, DATALIBERACAO, DATAFECHADA, STATUS) "
                                     "VALUES (:I, MOD(:I, 10) + 1, 1000, 1042, DATEADD(MINUTE, :I * %3, TIMESTAMP '%4 08:00:00'), "
                                     "DATEADD(MINUTE, :I * %3 + 30, TIMESTAMP '%4 08:00:00'), DATEADD(MINUTE, :I * %3 + 240, TIMESTAMP '%4 08:00:00'), 'F'); "
                                     "I = I + 1; END")
                          .arg(de)
                          .arg(ate)
                          .arg(2 * 365 * 24 * 60 / kRotas)
                          .arg(kInicio.toString(Qt::ISODate)));
            Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                     "INSERT INTO PEDIDOS (CODPED, CODCLI, CODVEN, CODFINAL, CODCONDPAG, DATA, HORA, CANCELADO, DESCONTO, VALFRETE, "
                                     "VALDESPACE, TOTALPED, TOTALITENS, TOTALSERVICOS, TIPOENTREGA, FASE) VALUES "
                                     "(%3 + :I, MOD(:I * 7919, %4) + 1, MOD(:I, 5) + 1, 1, 1, DATEADD(DAY, :I / %5, DATE '%6'), '10:00:00', 'N', 0, 0, 0, "
                                     "150 + MOD(:I, 1000), 150, 0, 'E', 'FN'); "
                                     "INSERT INTO ROTAS (CODORDEMENTR, CODROTA, CODCLI, NOME, ENDERECO, NUMERO, BAIRRO, CODPED, STATUS) VALUES "
                                     "((:I - 1) / 10 + 1, MOD(:I - 1, 10) + 1, MOD(:I * 7919, %4) + 1, 'CLIENTE ' || LPAD(MOD(:I * 7919, %4) + 1, 6, '0'), "
                                     "'RUA', '100', 'CENTRO', %3 + :I, IIF(MOD(:I, 20) = 0, 3, 0)); "
                                     "I = I + 1; END")
                          .arg((de - 1) * 10 + 1)
                          .arg(ate * 10)
                          .arg(kFluxo)
                          .arg(kClientes)
                          .arg(std::max(1, kRotas * 10 / (2 * 365)))
                          .arg(kInicio.toString(Qt::ISODate)));
        });
    }
    // Classic delivery orders: one stop each, a carried order every other one, so that the runs
    // and these make 100,000 orders for the search and the deliveries report.
    carga.Lote(QStringLiteral("ordens clássicas"), [&] {
        Bloco(db, QStringLiteral("I = %1; WHILE (:I <= %2) DO BEGIN "
                                 "INSERT INTO ORDEMENTREGA (CODORDEMENTR, CODENTR, KMSAIDA, DATAEMITIDA, OBSERVACAO, STATUS) "
                                 "VALUES (:I, MOD(:I, 10) + 1, 1000, DATEADD(MINUTE, :I, TIMESTAMP '%3 08:00:00'), 'ORDEM ' || :I, 'A'); "
                                 "INSERT INTO ROTAS (CODORDEMENTR, CODROTA, CODCLI, NOME, ENDERECO) VALUES "
                                 "(:I, 1, MOD(:I, %4) + 1, 'CLIENTE ' || LPAD(MOD(:I, %4) + 1, 6, '0'), 'RUA ' || :I); "
                                 "IF (MOD(:I, 2) = 0) THEN INSERT INTO ITEMORDEMENTREGA (CODORDEMENTR, CODITEM, CODPED, VALOR) "
                                 "VALUES (:I, 1, MOD(:I, %5) + 1, 1250.5); "
                                 "I = I + 1; END")
                      .arg(kRotas + 1)
                      .arg(kRotas + kClassicas)
                      .arg(kInicio.toString(Qt::ISODate))
                      .arg(kClientes)
                      .arg(kFluxo));
    });
    carga.Conclui();
    // History keys come from a generator: it goes past the generated rows.
    QSqlQuery g(db);
    if (!g.exec(QStringLiteral("SET GENERATOR GEN_PEDIDOSFLUXO TO %1").arg(kFluxo))) throw ErroBanco(g.lastError());
    std::fprintf(stderr, "Pronto em %lld s.\n", tempo.elapsed() / 1000);
}

// Runs `caso` on a connection of the chosen kind, timing each call.
template <class F>
void Mede(benchmark::State& state, F caso) {
    orvbench::Mede(state, g_arquivo, caso);
}

void Atualiza(benchmark::State& state) {
    Mede(state, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        benchmark::DoNotOptimize(ItensEmSeparacao(db));   // untimed: pages and statements warm
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            const auto pedidos = PedidosEmSeparacao(db);
            const auto itens = ItensEmSeparacao(db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (pedidos.size() != kFluxo || itens.size() != kFluxo * kItens) {
                st.SkipWithError("lista incompleta");
                break;
            }
        }
    });
}

// Each round starts the next order of the queue (one in four of the flow is AS).
void IniciaSeparacaoPV(benchmark::State& state) {
    Mede(state, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        QList<TFaseVista> fila;
        TLeituraSQL q(QStringLiteral("Select CodPed, Fase, CodFluxo From Pedidos Where Fase = 'AS' Order By CodPed"), QVariantList(), db);
        while (q.Proxima()) fila << TFaseVista{q.Inteiro(0), q.Texto(1), q.Inteiro(2)};
        for (auto _ : st) {
            if (fila.isEmpty()) {
                st.SkipWithError("fila de separação vazia");
                break;
            }
            const TFaseVista v = fila.takeFirst();
            QElapsedTimer t;
            t.start();
            benchmark::DoNotOptimize(IniciaSeparacao(v, QStringLiteral("BENCH"), db));
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    });
}

void RelEntrega(benchmark::State& state, bool mes) {
    Mede(state, [mes](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        TFiltroRelEntrega f;
        if (mes) {
            f.De = kInicio.addMonths(6);
            f.Ate = f.De.addMonths(1).addDays(-1);
        }
        benchmark::DoNotOptimize(MontaRelEntrega(f, db));
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            const auto doc = MontaRelEntrega(f, db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            st.counters["paginas"] = double(doc->QuantidadePaginas());
        }
    });
}
// The delivery order search's first screen (200 rows): no filter, and one delivery man.
void PesquisaOrdens(benchmark::State& state) {
    const bool entregador = state.range(1) != 0;
    Mede(state, [entregador](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        TFiltroPesquisaEntrega f;
        if (entregador) f.CodEntr = 3;
        benchmark::DoNotOptimize(PesquisaEntregas(f, 200, db));
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            const auto linhas = PesquisaEntregas(f, 200, db);   // 200 orders: at least 200 rows
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            if (linhas.size() < 200) {
                st.SkipWithError("lista incompleta");
                break;
            }
        }
    });
}

// The deliveries report "Ordem Entrega" over every order: the time until page 1 is laid out (the
// preview shows it while the rest follows).
struct TPagina1 {};
void RelOrdensPagina1(benchmark::State& state) {
    Mede(state, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        const auto pagina1 = [&] {
            TImpressoraTexto rdp;
            rdp.OnNewPage = [](int pagina) {
                if (pagina > 1) throw TPagina1{};
            };
            try {
                MontaRelEntregas(rdp, TFiltroEntregas{}, db);
            } catch (const TPagina1&) {
            }
            rdp.Aborta();
        };
        pagina1();
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            pagina1();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    });
}

// The delivery report by delivery man over every stop: the time until page 1 is laid out (the
// preview shows it while the rest follows).
void RelEntregaPagina1(benchmark::State& state) {
    Mede(state, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        const auto pagina1 = [&] {
            TImpressoraTexto rdp;
            rdp.OnNewPage = [](int pagina) {
                if (pagina > 1) throw TPagina1{};
            };
            try {
                MontaRelEntrega(rdp, TFiltroRelEntrega{}, db);
            } catch (const TPagina1&) {
            }
            rdp.Aborta();
        };
        pagina1();
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            pagina1();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    });
}

// Beside it, the report's bare statement: to its first row (what page 1 waits for) and to its last.
void RelEntregaSelecao(benchmark::State& state) {
    const bool tudo = state.range(1) != 0;
    Mede(state, [tudo](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        benchmark::DoNotOptimize(LeRelEntregaSelecao(TFiltroRelEntrega{}, !tudo, db));
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            const int linhas = LeRelEntregaSelecao(TFiltroRelEntrega{}, !tudo, db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            st.counters["linhas"] = linhas;
        }
    });
}

void RelEntregaMes(benchmark::State& state) { RelEntrega(state, true); }
void RelEntregaTudo(benchmark::State& state) { RelEntrega(state, false); }

}  // namespace

BENCHMARK(Atualiza)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(30))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IniciaSeparacaoPV)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(100))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RelEntregaMes)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PesquisaOrdens)->ArgNames({"servidor", "entregador"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(orvbench::Rodadas(30))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RelOrdensPagina1)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RelEntregaPagina1)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RelEntregaSelecao)->ArgNames({"servidor", "tudo"})->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RelEntregaTudo)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(3))->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta(QDir::temp().filePath(QStringLiteral("orvalis-bench-entregas-XXXXXX")));
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    DefinePastaPrograma(pasta.path());
    g_arquivo = QDir(pasta.path()).filePath(QStringLiteral("entregas.fdb"));
    TParametrosConexao p;
    p.PathBD = g_arquivo;
    orvbench::NovoBanco(p);
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                         QFile::ReadOther | QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    {
        QSqlDatabase db = AbreConexao(Parametros(false), QStringLiteral("prep"));
        try {
            Gera(db);
        } catch (const EOrvalis& e) {
            std::fprintf(stderr, "Falha ao gerar: %s\n", qPrintable(e.Mensagem()));
            return 1;
        }
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    return orvbench::Executa(&argc, argv);
}
