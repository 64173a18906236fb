// The entry summary of a shop with years of purchase invoices: "Imprimir" with no filter until the
// preview shows page 1, embedded and, when ORVALIS_BENCH_SERVIDOR is set, on the server
// (scripts/bench.sh).
//
//   bench_resumoentrada
//
// The database is generated inside Firebird (EXECUTE BLOCK loops) into
// /tmp/orvalis-bench-resumoentrada-<schema version>.fdb (ORVALIS_BENCH_RESUMOENTRADA_BD to change)
// and reused by later runs: 500 suppliers, 1,000 products of ten makes, 50,000 closed invoices over
// five years and 1,000,000 summary rows (20 per invoice), one invoice in ten linked to a purchase
// order with its buyer.
//
// Measured (p50/p95 in milliseconds as counters):
//   - Pagina1: the whole summary, "Mostrar custo da última entrada" ticked, to page 1 on screen
//     (the rest of the job is dropped as the clerk's Esc does); target < 1 s;
//   - Pagina1Fornecedor: the same for one supplier's invoices.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Sessao.h"
#include "platform/ImpressaoAcompanhada.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/invoices/ImpressaoNota.h"
#include "shell/AtualizaBanco.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orv;

namespace {

const int kFornecedores = orvbench::Tamanho(500, 20);
const int kProdutos = 1000;
const int kNotas = orvbench::Tamanho(50000, 200);
const int kItensPorNota = 20;
QString g_arquivo;

void Gera() {
    std::fprintf(stderr, "Gerando as notas e o resumo de entrada em %s ...\n", qPrintable(g_arquivo));
    QElapsedTimer tempo;
    tempo.start();
    {
        QSqlDatabase db = orvbench::NovoBancoGerado(g_arquivo, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Vendedores (CodVen, NomeVen, Ativo) Values (1, 'COMPRADOR', 'S')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 10) DO BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) "
                                           "VALUES (:I, 'FABRICANTE ' || :I); I = I + 1; END"));
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN\n"
                                           "  INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO, CODGRU, CODSUBGRU, APLICACAO) "
                                           "VALUES (:I, 'PECA ' || :I, 1, 1, 0);\n"
                                           "  INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODDESCPRO, CODFABR, LOCAL, PRECUS, MARGLUC, "
                                           "PREVENDA, ESTOQUE, INATIVO, CUSTOULTENTRADA) VALUES (:I, 'REF-' || :I, :I, 1 + MOD(:I, 10), "
                                           "'A' || MOD(:I, 40), 100, 35, 135, 10, 'N', 100);\n"
                                           "  I = I + 1; END")
                                .arg(kProdutos));
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO FORNECEDORES (CODFOR, NOMEFOR, CNPJFOR) "
                                           "VALUES (:I, 'FORNECEDOR ' || LPAD(:I, 4, '0'), LPAD(:I, 14, '0')); I = I + 1; END")
                                .arg(kFornecedores));
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PEDIDODECOMPRA (CODPEDCOMPRA, DATA, CODVEN) "
                                           "VALUES (:I, CURRENT_TIMESTAMP, 1); I = I + 1; END")
                                .arg(kNotas / 10));
        // Invoice I of supplier 1 + MOD(I, suppliers), its items on products spread over the catalogue.
        orvbench::Bloco(db,
                        QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN\n"
                                       "  INSERT INTO NF (CODFOR, NUMNF, SERIE, DTEMISSAO, DTENTRADA, STATUS, TIPO, TOTALITENS, TOTALNOTA, "
                                       "CODPEDCOMPRA) VALUES (1 + MOD(:I, %2), :I, '1', DATE '%3' + MOD(:I, 1800), DATE '%3' + MOD(:I, 1800) + 2, "
                                       "'S', 0, 2000, 2000, IIF(MOD(:I, 10) = 0, :I / 10, NULL));\n"
                                       "  J = 1; WHILE (:J <= %4) DO BEGIN\n"
                                       "    INSERT INTO RESUMOENTRADA (CODFOR, NUMNF, NUMITEM, CODPRO, ESTOQUEANT, QTDENT, PRECUSANT, "
                                       "PRECUSATU, MARGEMANT, MARGEMATU, PREVENDAANT, PREVENDAATU) VALUES (1 + MOD(:I, %2), :I, :J, "
                                       "1 + MOD(:I * 7 + :J, %5), 10, 5, 95, 100, 35, 35, 128.25, 135);\n"
                                       "    J = J + 1; END\n"
                                       "  I = I + 1; END")
                            .arg(kNotas)
                            .arg(kFornecedores)
                            .arg(QDate::currentDate().addYears(-5).toString(QStringLiteral("yyyy-MM-dd")))
                            .arg(kItensPorNota)
                            .arg(kProdutos),
                        QStringLiteral("DECLARE I INTEGER; DECLARE J INTEGER;"));
    }
    orvbench::ConcluiBancoGerado(g_arquivo, QStringLiteral("gera"));
    std::fprintf(stderr, "Pronto em %lld s.\n", tempo.elapsed() / 1000);
}

void Mede(benchmark::State& state, const TFiltroResumoEntrada& f) {
    orvbench::Mede(state, g_arquivo, [&f](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            TImpressoraTexto rdp;
            ConfiguraResumoEntrada(rdp);
            const double t = orvbench::MsAtePrimeiraPagina([&] {
                ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) {
                    r.Abre();
                    ImprimeResumoEntrada(f, r, db);
                });
            });
            if (t < 0) {
                st.SkipWithError("a visualização não abriu antes do fim do trabalho");
                return;
            }
            ms.push_back(t);
        }
    });
}

void Pagina1(benchmark::State& state) {
    TFiltroResumoEntrada f;
    f.MostrarCusto = true;
    Mede(state, f);
}
BENCHMARK(Pagina1)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(10));

void Pagina1Fornecedor(benchmark::State& state) {
    TFiltroResumoEntrada f;
    f.CodFor = QString::number(kFornecedores / 2);
    f.MostrarCusto = true;
    Mede(state, f);
}
BENCHMARK(Pagina1Fornecedor)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(10));

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado(
        "ORVALIS_BENCH_RESUMOENTRADA_BD",
        QStringLiteral("/tmp/orvalis-bench-resumoentrada-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    return orvbench::PrincipalComArquivo(&argc, argv, g_arquivo, Gera);
}
