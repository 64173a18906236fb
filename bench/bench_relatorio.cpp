// Dynamic reports over 1,000,000 rows: the first screen of the report window (through the read-only
// engine and the report user), and 100,000 rows exported to a workbook.
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/ConsultaLeitura.h"
#include "foundation/ModeloRelatorio.h"
#include "foundation/windows/untRelatorio.h"
#include "support/BancoTeste.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const int kLinhas = orvbench::Tamanho(1000000, 5000);
const QString kSQL = QStringLiteral("select CODIGO, NOME, VALOR, GRUPO, DATAMOV from BENCHREL order by CODIGO");

// Closed before the application object goes, at the end of main.
std::unique_ptr<orvteste::TBancoTeste> banco;

orvteste::TBancoTeste* Banco() {
    if (!banco) {
        banco = std::make_unique<orvteste::TBancoTeste>();
        orv::ExecutaSQL("CREATE TABLE BENCHREL (CODIGO INTEGER NOT NULL, NOME VARCHAR(40), VALOR DOUBLE PRECISION, "
                        "GRUPO VARCHAR(5), DATAMOV DATE, CONSTRAINT PK_BENCHREL PRIMARY KEY (CODIGO))");
        orv::ExecutaSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                                       "INSERT INTO BENCHREL VALUES (:I, 'CLIENTE ' || MOD(:I * 7919, %1), MOD(:I, 1000) / 10.0, "
                                       "'G' || MOD(:I, 20), DATEADD(MOD(:I, 365) DAY TO DATE '2024-01-01')); I = I + 1; END END")
                            .arg(kLinhas));
        orv::ExecutaSQL(QStringLiteral("GRANT SELECT ON BENCHREL TO USER %1").arg(orv::UsuarioRelatorios()));
    }
    return banco.get();
}

// The statement through the read-only engine and the model's first page.
void BM_RelatorioModeloAbre(benchmark::State& st) {
    Banco();
    orv::TModeloRelatorio m;
    for (auto _ : st) {
        m.Abre(kSQL, {});
        for (int i = 0; i < 40; ++i) benchmark::DoNotOptimize(m.data(m.index(i, 1)));
        st.PauseTiming();
        m.Fecha();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_RelatorioModeloAbre)->Unit(benchmark::kMillisecond);

// The report window opened on the SELECT, shown and painted once.
void BM_RelatorioPrimeiraTela(benchmark::State& st) {
    Banco();
    for (auto _ : st) {
        TfrmRelatorio* f = TfrmRelatorio::CreateSQL(nullptr, false, orv::kConexaoPrincipal, kSQL);
        f->resize(1366, 700);
        f->show();
        f->findChild<QTableView*>("cxgtRelatorio")->viewport()->repaint();
        benchmark::DoNotOptimize(f->Dados()->rowCount());
        st.PauseTiming();
        delete f;
        st.ResumeTiming();
    }
}
BENCHMARK(BM_RelatorioPrimeiraTela)->Unit(benchmark::kMillisecond);

// 100,000 rows read and written to a workbook.
void BM_ExportaXlsx100mil(benchmark::State& st) {
    Banco();
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath("relatorio.xlsx");
    for (auto _ : st) {
        orv::TModeloRelatorio m;
        m.Abre(QStringLiteral("select CODIGO, NOME, VALOR, GRUPO, DATAMOV from BENCHREL where CODIGO <= 100000 order by CODIGO"), {});
        orv::ExportaTabela(arquivo, orv::TabelaDoModelo(m, {0, 1, 2, 3, 4}));
        benchmark::DoNotOptimize(m.rowCount());
    }
}
BENCHMARK(BM_ExportaXlsx100mil)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ORVALIS_TEST_MODO")) qputenv("ORVALIS_TEST_MODO", "embarcado");
    QApplication app(argc, argv);
    const int rc = orvbench::Executa(&argc, argv);
    banco.reset();
    return rc;
}
