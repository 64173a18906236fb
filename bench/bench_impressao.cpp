// The text printer on a long report: 2,000 pages of 66 lines by 136 columns built through the job
// operations, rendered as plain text and as the Epson byte stream, and the preview opened on it
// (it must show page 1 without rendering every page first).
#include "Escala.h"
#include "foundation/BiblioTexto.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "platform/windows/untVisualizacao.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

const int kPaginas = orvbench::Tamanho(2000, 20);

// A report as the reports build it: header, a heading, then rows of several fields per line.
std::shared_ptr<TDocumentoTexto> GeraRelatorio() {
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 136;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Abre();
    int Linha = 1, Pagina = 1;
    CabecalhoRD(rdp, "RELATORIO DE DESEMPENHO", Linha, Pagina);
    for (int i = 0;; ++i) {
        if (QuebraPaginaRD(rdp, Linha, Pagina, 66)) {
            if (Pagina > kPaginas) break;
            CabecalhoRD(rdp, "RELATORIO DE DESEMPENHO", Linha, Pagina);
        }
        rdp.Imprime(Linha, 1, ZerosEsquerda(QString::number(i), 8));
        rdp.Imprime(Linha, 10, AlinhaTexto(QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(i), 50, "D"));
        rdp.Imprime(Linha, 61, AlinhaTexto(QStringLiteral("FABRICANTE %1").arg(i % 97), 30, "D"));
        rdp.ImprimeValor(Linha, 92, "###,###,##0.00", i * 1.37);
        rdp.ImprimeValor(Linha, 107, "###,###,##0.00", i * 0.5);
        rdp.ImprimeValor(Linha, 122, "###,###,##0.00", i * 2.25);
        ++Linha;
    }
    rdp.Fecha();
    return rdp.Documento();
}

void BM_GeraPaginas(benchmark::State& state) {
    for (auto _ : state) {
        auto doc = GeraRelatorio();
        benchmark::DoNotOptimize(doc->QuantidadePaginas());
    }
    state.counters["paginas"] = kPaginas;
}
BENCHMARK(BM_GeraPaginas)->Unit(benchmark::kMillisecond);

void BM_GeraPaginasETextoSimples(benchmark::State& state) {
    qsizetype tamanho = 0;
    for (auto _ : state) {
        auto doc = GeraRelatorio();
        const QString texto = doc->TextoSimples();
        tamanho = texto.size();
        benchmark::DoNotOptimize(tamanho);
    }
    state.counters["caracteres"] = double(tamanho);
}
BENCHMARK(BM_GeraPaginasETextoSimples)->Unit(benchmark::kMillisecond);

void BM_BytesEpson(benchmark::State& state) {
    auto doc = GeraRelatorio();
    for (auto _ : state) benchmark::DoNotOptimize(doc->BytesEpson().size());
}
BENCHMARK(BM_BytesEpson)->Unit(benchmark::kMillisecond);

void BM_AbreVisualizacao(benchmark::State& state) {
    auto doc = GeraRelatorio();
    int renderizadas = 0;
    for (auto _ : state) {
        const int antes = doc->PaginasRenderizadas();
        TfrmVisualizacao frm(doc);
        frm.resize(1000, 700);
        frm.show();
        QCoreApplication::processEvents();
        renderizadas = doc->PaginasRenderizadas() - antes;
    }
    state.counters["paginas_renderizadas"] = renderizadas;
}
BENCHMARK(BM_AbreVisualizacao)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One report built and its preview opened before measuring: fonts, the text layout and the
    // first window cost once per process, not per report.
    {
        auto doc = GeraRelatorio();
        TfrmVisualizacao frm(doc);
        frm.show();
        QCoreApplication::processEvents();
    }
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
