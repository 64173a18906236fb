// Labels: a sheet model of 3 x 10 labels with two lines each, 1,000 labels laid out and written
// to PDF; and the remote stock giving up on a store that does not answer (the per-store limit).
#include "Escala.h"
#include "catalog/etiquetas/ImpressaoEtiquetas.h"
#include "platform/LojaRemota.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

TModeloEtiqueta Modelo() {
    TModeloEtiqueta m;
    m.Descricao = "BENCH";
    m.Tabela = "PRODUTOS";
    m.NumEtiqHoriz = 3;
    m.NumEtiqVert = 10;
    m.NumLinEtiq = 2;
    TCampoEtiqueta ref;
    ref.Campo = "P.CodProFabr";
    ref.Descricao = "Ref";
    ref.Mestre = true;
    TCampoEtiqueta desc = ref;
    desc.CodItem = 1;
    desc.Campo = "D.DescDescPro";
    desc.Descricao = "Desc";
    desc.Altura = 20;
    m.Campos = {ref, desc};
    m.Campos += ReplicaMestre(m.Campos, 3, 10, 2);
    return m;
}

QList<TRegistroEtiqueta> Registros(int n) {
    QList<TRegistroEtiqueta> r;
    for (int i = 0; i < n; ++i) r << TRegistroEtiqueta{1, {QStringLiteral("REF%1").arg(i), QStringLiteral("PRODUTO DE TESTE %1").arg(i)}};
    return r;
}

void BM_MilEtiquetasEmPdf(benchmark::State& state) {
    const TModeloEtiqueta m = Modelo();
    const auto regs = Registros(1000);
    QTemporaryDir pasta;
    int paginas = 0;
    for (auto _ : state) {
        const TRelatorioGrafico rel = MontaFolhasEtiquetas(m, regs, 1, 40, 10);
        paginas = rel.NumPaginas();
        GravaPdf(rel, pasta.filePath("etiquetas.pdf"));
    }
    state.counters["paginas"] = paginas;
}
BENCHMARK(BM_MilEtiquetasEmPdf)->Unit(benchmark::kMillisecond);

// A store whose address does not answer (a black-holed address) and one that refuses at once.
void BM_LojaRemotaInalcancavel(benchmark::State& state) {
    const QString endereco = state.range(0) == 0 ? QStringLiteral("10.255.255.1/3050:/dados/orvalis.fdb")
                                                 : QStringLiteral("127.0.0.1/1:/dados/orvalis.fdb");
    for (auto _ : state) {
        TLojaRemota loja(endereco, "KORDA", "x", 3000);
        try {
            loja.Conecta();
        } catch (const ELojaInalcancavel&) {
        }
    }
}
BENCHMARK(BM_LojaRemotaInalcancavel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(1));

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rc = orvbench::Executa(&argc, argv);
    return rc;
}
