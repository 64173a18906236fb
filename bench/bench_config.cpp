// The configuration window: created (every setting read, every look-up by code) and shown, on a
// database with a few hundred payment forms, cities and customers.
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "shell/windows/untConfig.h"
#include "support/BancoTeste.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Closed before the application object goes, at the end of main.
std::unique_ptr<orvteste::TBancoTeste> banco;

// The library may call the benchmark function several times while it settles the iteration count.
// The early return keeps one database for all calls and avoids inserting the same customers twice.
void Prepara() {
    if (banco) return;
    banco = std::make_unique<orvteste::TBancoTeste>();
    orv::ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) Values ('SP', 'SAO PAULO') Matching (CodUF)");
    orv::ExecutaSQL("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 500) DO BEGIN "
                    "UPDATE OR INSERT INTO CIDADES (CODCIDADE, DESCCIDADE, UF) VALUES (:I, 'CIDADE ' || :I, 'SP') MATCHING (CODCIDADE); "
                    "INSERT INTO CLIENTES (CODCLI, NOMECLI) VALUES (:I, 'CLIENTE ' || :I); "
                    "UPDATE OR INSERT INTO FINALIZADORAS (CODFINAL, DESFINAL, GIROAUTO) VALUES (:I, 'FORMA ' || :I, 'S') MATCHING (CODFINAL); "
                    "I = I + 1; END END");
    // All three codes lie within the 1 to 500 just inserted, so each look-up finds its row.
    // Carrega comes after, to pick them up.
    orv::ExecutaSQL("Update Config Set CodCidade = 250, CodCidadeContador = 300, ClientePadrao = 400");
    orv::cdsConfig().Carrega();
}

void BM_ConfigAbre(benchmark::State& st) {
    Prepara();
    for (auto _ : st) {
        auto* f = new TfrmConfig();
        f->show();
        // Handles the events that show has queued, so they count in the time; deleting the window
        // does not.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(f->CorIdentificacao());
        st.PauseTiming();
        delete f;
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ConfigAbre)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to precede QApplication, which chooses its platform plugin when constructed. Values
    // already set are kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORVALIS_TEST_MODO")) qputenv("ORVALIS_TEST_MODO", "embarcado");
    QApplication app(argc, argv);
    const int rc = orvbench::Executa(&argc, argv);
    // Settings first, then the database, both while the application object is still alive.
    orv::cdsConfig().Fecha();
    banco.reset();
    return rc;
}
