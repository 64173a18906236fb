// Files the shop exchanges: a fiscal printer's movement file imported (and imported again, every
// row a duplicate), the credit bureau's file of 100,000 titles written with their marks, and the
// registry exchange files of the catalogue exported and read back, embedded and, when
// ORVALIS_BENCH_SERVIDOR is set, on the server (scripts/bench.sh).
//
//   bench_arquivostroca
//
// Generated at every start into a temporary folder: 10,000 business customers with 10 open
// instalments each (100,000), a catalogue of 100,000 products of 10 manufacturers and 100
// descriptions (ORVALIS_BENCH_PRODUTOS another size; at most 100,000 of them changed this year, the
// rest in 2020), and a movement file of 100 Z reductions and 9,000 receipts of 10 items (100,401
// lines). The export of 1,000,000 products: ORVALIS_BENCH_PRODUTOS=1000000
// --benchmark_filter=ExportaCadastros.
//
// Measured (milliseconds as counters):
//   - MovimentoECF: the file imported into an empty fiscal history (goal 10 s), then again (goal 5 s);
//   - ArquivoSerasa: the 100,000 open titles listed, marked and written with their marks (goal 5 s);
//   - ExportaCadastros: the eleven files written with the whole catalogue (goal 60 s for 1,000,000);
//   - ImportaCadastros: the files of this year's products written (not measured) and read back over
//     the same catalogue (every product found by its reference and updated; goal 60 s for 100,000).
#include "ApoioBench.h"
#include "Escala.h"
#include "exchange/cadastros/TrocaCadastros.h"
#include "exchange/ecf/MovimentoECF.h"
#include "exchange/serasa/ArquivoSerasa.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace orv;

namespace {

const int kClientes = orvbench::Tamanho(10000, 100);
const int kProdutos = orvbench::Tamanho(qEnvironmentVariableIntValue("ORVALIS_BENCH_PRODUTOS") > 0
                                             ? qEnvironmentVariableIntValue("ORVALIS_BENCH_PRODUTOS")
                                             : 100000,
                                         1000);
const int kProdutosDoAno = std::min(kProdutos, orvbench::Tamanho(100000, 100));
const int kCupons = orvbench::Tamanho(9000, 90);
QString g_arquivo, g_movimento;

QString Campo(QString linha, int pos, const QString& v) { return linha.replace(pos - 1, v.size(), v); }
QString Num(qint64 v, int largura) { return QString::number(v).rightJustified(largura, QLatin1Char('0')); }

void GeraMovimento(const QString& arquivo) {
    QStringList l;
    l << Campo(Campo(QString(240, ' '), 1, "E01"), 4, "BE0123") .replace(51, 6, "MP4000");
    const QDate d0(2026, 1, 1);
    for (int z = 1; z <= 100; ++z) {
        QString e12 = Campo(QString(240, ' '), 1, "E12");
        e12 = Campo(Campo(Campo(Campo(Campo(e12, 47, Num(z, 6)), 53, Num(100000 + z, 6)), 59, Num(1, 6)), 65,
                          d0.addDays(z).toString("yyyyMMdd")),
                    87, Num(123456, 14));
        l << e12;
        for (const char* t : {"01T1800", "02T1200", "F1", "I1"})
            l << Campo(Campo(Campo(Campo(QString(240, ' '), 1, "E13"), 47, Num(z, 6)), 53, QString(t).leftJustified(7)), 60, Num(1000, 13));
    }
    for (int c = 1; c <= kCupons; ++c) {
        QString e14 = Campo(QString(240, ' '), 1, "E14");
        e14 = Campo(Campo(Campo(e14, 47, Num(c, 6)), 53, Num(c, 6)), 59, "20260115");
        for (int p : {67, 109}) e14 = Campo(e14, p, Num(10000, 14));
        for (int p : {81, 95}) e14 = Campo(e14, p, Num(0, 13));
        l << Campo(e14, 123, "N");
        for (int i = 1; i <= 10; ++i) {
            QString e15 = Campo(QString(240, ' '), 1, "E15");
            e15 = Campo(Campo(Campo(Campo(e15, 53, Num(c, 6)), 59, Num(i, 3)), 62, Num(i, 14)), 176, Num(1000, 7));
            e15 = Campo(Campo(Campo(Campo(e15, 186, Num(1000, 8)), 194, Num(0, 8)), 210, Num(1000, 14)), 224, "03T0700");
            l << Campo(e15, 231, "N");
        }
    }
    QFile f(arquivo);
    f.open(QIODevice::WriteOnly);
    f.write((l.join("\r\n") + "\r\n").toLatin1());
}

void Gera(QSqlDatabase db) {
    std::fprintf(stderr, "Gerando clientes, títulos e produtos em %s ...\n", qPrintable(g_arquivo));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN\n"
                                       "  INSERT INTO CLIENTES (CODCLI, NOMECLI, CNPJCLI) VALUES (:I, 'CLIENTE ' || :I, LPAD(:I, 14, '0'));\n"
                                       "  INSERT INTO CTRECEB (CODCLI, DOCUMENTO, DATAEMI, VALFAT) VALUES (:I, 'D' || :I, DATE '2026-12-01', 10000);\n"
                                       "  J = 1; WHILE (:J <= 10) DO BEGIN\n"
                                       "    INSERT INTO CTITREC (CODCLI, DOCUMENTO, NPREST, DUPLICATA, VALPREST, DATAVENC) "
                                       "VALUES (:I, 'D' || :I, :J, 'D' || :I || '-' || :J, 1000, DATE '2027-01-01' + :J);\n"
                                       "    J = J + 1; END\n"
                                       "  I = I + 1; END")
                            .arg(kClientes),
                    QStringLiteral("DECLARE I INTEGER; DECLARE J INTEGER;"));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 10) DO BEGIN INSERT INTO FABRICANTES (CODFABR, DESFABR) VALUES (:I, 'FABR ' || :I); "
                                       "I = I + 1; END"));
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= 100) DO BEGIN INSERT INTO DESCPROD (CODDESCPRO, DESCDESCPRO) VALUES (:I, 'DESC ' || :I); "
                                       "I = I + 1; END"));
    // The change date is the trigger's to set; switched off here so that the catalogue has an
    // old share and this year's.
    ExecutaSQL(QStringLiteral("ALTER TRIGGER PRODUTOS INACTIVE"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PRODUTOS (CODPRO, CODFABR, CODDESCPRO, REFERENCIAINTERNA, "
                                       "CODPROFABR, PREVENDA, PRECUS, LOCAL, DATACADASTRO, DATAALT) VALUES (:I, 1 + MOD(:I, 10), 1 + MOD(:I, 100), "
                                       "'REF-' || :I, 'FAB-' || :I, 1234.56, 1000, 'A1', TIMESTAMP '2020-01-01 10:00', "
                                       "IIF(:I <= %2, TIMESTAMP '2026-06-01 10:00', TIMESTAMP '2020-01-01 10:00')); I = I + 1; END")
                            .arg(kProdutos)
                            .arg(kProdutosDoAno));
    ExecutaSQL(QStringLiteral("ALTER TRIGGER PRODUTOS ACTIVE"), {}, db);
}

void MovimentoECF(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        std::vector<double> again;
        for (auto _ : st) {
            for (const char* t : {"CupomFiscalItens", "CupomFiscal", "ReducaoZItens", "ReducaoZ", "ECF"})
                ExecutaSQL(QStringLiteral("Delete From %1").arg(QLatin1String(t)), {}, db);
            QElapsedTimer t;
            t.start();
            ecf::ImportaMovimentoECF(g_movimento, db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            ecf::ImportaMovimentoECF(g_movimento, db);
            again.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(again.begin(), again.end());
        st.counters["de_novo_p50_ms"] = again[again.size() / 2];
    });
}
BENCHMARK(MovimentoECF)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(5));

void ArquivoSerasa(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        serasa::TFiltroSerasa f;
        f.Inicio = QDate(2026, 12, 1);
        f.Fim = QDate(2026, 12, 31);
        const QString saida = QDir(PastaPrograma()).filePath("Serasa.txt");
        std::vector<double> lista;
        for (auto _ : st) {
            ExecutaSQL(QStringLiteral("Update CtItRec Set StatusSerasa = Null Where StatusSerasa is not null"), {}, db);
            ExecutaSQL(QStringLiteral("Update Clientes Set TrSerasa = Null Where TrSerasa is not null"), {}, db);
            QElapsedTimer t;
            t.start();
            QList<serasa::TTituloSerasa> abertas = serasa::ListaAbertas(f, db);
            const QList<serasa::TTituloSerasa> pagas = serasa::ListaPagas(f, db);
            lista.push_back(double(t.nsecsElapsed()) / 1e6);
            for (auto& a : abertas) a.Marcado = true;
            serasa::GeraArquivo(saida, f, abertas, pagas, QDate(2026, 12, 18), db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(lista.begin(), lista.end());
        st.counters["listas_p50_ms"] = lista[lista.size() / 2];
    });
}
BENCHMARK(ArquivoSerasa)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(5));

void ExportaCadastros(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            QElapsedTimer t;
            t.start();
            troca::ExportaCadastros(PastaPrograma(), QDate(2000, 1, 1), {}, db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    });
}
BENCHMARK(ExportaCadastros)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

void ImportaCadastros(benchmark::State& state) {
    orvbench::Mede(state, g_arquivo, [](benchmark::State& st, QSqlDatabase db, std::vector<double>& ms) {
        for (auto _ : st) {
            // The products changed since 2026 (those the import updates stay among them).
            troca::ExportaCadastros(PastaPrograma(), QDate(2026, 1, 1), {}, db);
            QElapsedTimer t;
            t.start();
            troca::ImportaCadastros(PastaPrograma(), {}, {}, db);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    });
}
BENCHMARK(ImportaCadastros)->ArgName("servidor")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(orvbench::Rodadas(3));

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta(QDir::temp().filePath(QStringLiteral("orvalis-bench-arquivostroca-XXXXXX")));
    g_arquivo = orvbench::CriaBancoBench(pasta);
    g_movimento = QDir(pasta.path()).filePath("movimento.txt");
    GeraMovimento(g_movimento);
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
