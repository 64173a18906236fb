// Warranty claims on a shop with years of them: the claims report to its first page over 100,000
// claims, and an exchange that makes the replacement order with its receivable, embedded and,
// when ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
//   bench_garantias
//
// The database is generated inside Firebird into a temporary folder at every start: 2,000
// customers, 1,000 products, 20,000 orders of one line (quantity 10) and 100,000 claims spread over
// those orders, their states and two years.
//
// Measured (milliseconds as counters):
//   - RelatorioPagina1: "Imprimir" of the claims report with no filter, until the preview shows
//     page 1 (the rest of the job is dropped as the clerk's Esc does); target < 1 s;
//   - Troca: one exchange with its 'GARANTIA' receivable in two instalments (the claim is written
//     before the clock starts); target < 100 ms.
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Sessao.h"
#include "logistics/garantias/Garantias.h"
#include "logistics/garantias/ImpressaoGarantias.h"
#include "platform/ImpressaoAcompanhada.h"
#include "platform/ImpressoraTexto.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orv;
using namespace orv::garantias;

namespace {

const int kClientes = 2000;
const int kProdutos = 1000;
const int kPedidos = orvbench::Tamanho(20000, 200);
const int kGarantias = orvbench::Tamanho(100000, 1000);
const QDate kInicio = QDate::currentDate().addYears(-2);
QString g_arquivo;

void Gera(QSqlDatabase db) {
    QElapsedTimer tempo;
    tempo.start();
    std::fprintf(stderr, "Gerando as garantias em %s ...\n", qPrintable(g_arquivo));
    ExecutaSQL(QStringLiteral("Insert Into Vendedores (CodVen, NomeVen, Ativo) Values (1, 'BALCAO', 'S')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Finalizadoras (CodFinal, DesFinal) Values (1, 'DINHEIRO')"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
                              "Values (1, '30/60', 0, 0, 'S', 'N', 'N')"),
               {}, db);
    ExecutaSQL(QStringLiteral("Insert Into ParCondPag (CodCondPag, NumPar, NumDias) Values (1, 1, 30)"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into ParCondPag (CodCondPag, NumPar, NumDias) Values (1, 2, 60)"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Fornecedores (CodFor, NomeFor) Values (1, 'DISTRIBUIDORA SUL')"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO CLIENTES (CODCLI, NOMECLI, INATIVO) "
                                       "VALUES (:I, 'CLIENTE ' || :I, 'N'); I = I + 1; END")
                            .arg(kClientes));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PRODUTOS (CODPRO, CODPROFABR, PREVENDA, "
                                       "ESTOQUE, PERMITENEG) VALUES (:I, 'REF-' || :I, 100, 1000000, 'S'); I = I + 1; END")
                            .arg(kProdutos));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN\n"
                                       "  INSERT INTO PEDIDOS (CODPED, CODVEN, CODCLI, CODFINAL, CODCONDPAG, DATA, CANCELADO, TOTALITENS, "
                                       "TOTALPED, DESCONTO) VALUES (:I, 1, 1 + MOD(:I, %2), 1, 1, DATE '%3' + MOD(:I, 700), 'N', 1000, "
                                       "1000, 0);\n"
                                       "  INSERT INTO PEDIDOSITENS (CODPED, CODPRO, QTD, PREVENDA, PRECOINF, DESCONTO) "
                                       "VALUES (:I, 1 + MOD(:I, %4), 10, 100, 100, 0);\n"
                                       "  I = I + 1; END")
                            .arg(kPedidos)
                            .arg(kClientes)
                            .arg(kInicio.toString(QStringLiteral("yyyy-MM-dd")))
                            .arg(kProdutos));
    // Claims of order 1 + MOD(I, orders) on that order's product: at most five on one order.
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN\n"
                                       "  INSERT INTO GARANTIAS (CODGARANTIA, CODPED, CODPRO, QTD, DATAGARANTIA, STATUS, DEFEITO, "
                                       "TIPOCONCESSAO, CODFOR) VALUES (:I, 1 + MOD(:I, %2), 1 + MOD(1 + MOD(:I, %2), %3), 1, "
                                       "DATE '%4' + MOD(:I, 700), MOD(:I, 5), 'NAO FUNCIONA', 0, 1);\n"
                                       "  I = I + 1; END")
                            .arg(kGarantias)
                            .arg(kPedidos)
                            .arg(kProdutos)
                            .arg(kInicio.toString(QStringLiteral("yyyy-MM-dd"))));
    // Claim and order keys come from generators: they go past the generated rows.
    QSqlQuery g(db);
    for (const auto& [gerador, valor] : {std::pair{"GEN_GARANTIAS", kGarantias}, std::pair{"GEN_PEDIDOS", kPedidos}})
        if (!g.exec(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(gerador)).arg(valor))) throw ErroBanco(g.lastError());
    std::fprintf(stderr, "Pronto em %lld s.\n", tempo.elapsed() / 1000);
}

void RelatorioPagina1(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            TImpressoraTexto rdp;
            const double t = orvbench::MsAtePrimeiraPagina(
                [&] { ImprimeAcompanhado(rdp, [&](TImpressoraTexto& r) { MontaRelGarantias(r, TFiltroRelGarantias{}, db); }); });
            if (t < 0) {
                st.SkipWithError("a visualização não abriu antes do fim do trabalho");
                return;
            }
            ms.push_back(t);
        }
    });
}
BENCHMARK(RelatorioPagina1)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(10));

void Troca(benchmark::State& state) {
    static int proximoPedido = 0;   // each round claims on an order of its own
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            const int pedido = 1 + (proximoPedido++ % kPedidos);
            const int cod = ValorSQL(QStringLiteral("Insert Into Garantias (CodGarantia, CodPed, CodPro, Qtd, DataGarantia, Status, "
                                                    "Defeito, TipoConcessao) Values (Gen_Id(Gen_Garantias, 1), ?, "
                                                    "(Select First 1 CodPro From PedidosItens Where CodPed = ?), 1, Current_Date, 0, "
                                                    "'NAO LIGA', 0) Returning CodGarantia"),
                                     {pedido, pedido}, db)
                                .toInt();
            const TGarantia vista = *CarregaGarantia(cod, db);
            QElapsedTimer t;
            t.start();
            TrocaProduto(vista, {1, 1, 1, true}, QStringLiteral("BENCH"), db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    });
}
BENCHMARK(Troca)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(50));

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta(QDir::temp().filePath(QStringLiteral("orvalis-bench-garantias-XXXXXX")));
    g_arquivo = orvbench::CriaBancoBench(pasta);
    {
        QSqlDatabase db = AbreConexao(orvbench::ParametrosBench(g_arquivo, false), QStringLiteral("prep"));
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
