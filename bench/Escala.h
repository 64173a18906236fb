#pragma once
// How big a benchmark's data is and how many rounds each case runs.
//
// ORVALIS_BENCH_PEQUENO=1 makes every program generate a small data set, in a folder of its own
// that goes with the process, and run each case a few rounds. The test run starts every program
// that way, so a generator or a case that stops working is seen the day it breaks rather than the
// day someone wants the figures. Without it the programs measure what the tables of bench/README.md
// show.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace orvbench {

inline bool Pequeno() { return qEnvironmentVariableIntValue("ORVALIS_BENCH_PEQUENO") == 1; }

// A generated size: `normal` for the figures, `pequeno` for the test run's quick pass.
inline int Tamanho(int normal, int pequeno) { return Pequeno() ? pequeno : normal; }

// Fixed round counts of the cases that set them, cut to a few in the quick pass.
inline int64_t Rodadas(int64_t normal) { return Pequeno() ? std::min<int64_t>(normal, 3) : normal; }

// A case's own minimum time, cut in the quick pass.
inline double TempoMinimo(double normal) { return Pequeno() ? 0.01 : normal; }

// The generated database a program keeps between runs: `variavel` names another file, otherwise
// `padrao`. The quick pass never reuses one: its file lives in a temporary folder of this process.
inline QString ArquivoGerado(const char* variavel, const QString& padrao) {
    if (Pequeno()) {
        static QTemporaryDir pasta(QDir::temp().filePath(QStringLiteral("orvalis-bench-XXXXXX")));
        // The server, when one is named, runs as another user and must reach the file.
        QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        return QDir(pasta.path()).filePath(QFileInfo(padrao).fileName());
    }
    return qEnvironmentVariable(variavel, padrao);
}

namespace detalhe {
// Console output as usual; remembers whether any case stopped with an error.
class Relator : public benchmark::ConsoleReporter {
public:
    bool Erro = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.error_occurred) Erro = true;
        ConsoleReporter::ReportRuns(runs);
    }
};
}  // namespace detalhe

// Runs the cases chosen on the command line. A case that stopped with an error (a generator that
// no longer matches the schema, a server case without its server) makes the quick pass fail; the
// measuring run reports it and goes on, as Google Benchmark does.
inline int Executa(int* argc, char** argv) {
    std::vector<char*> args(argv, argv + *argc);
    static char tempo[] = "--benchmark_min_time=0.01";
    static char semServidor[] = "--benchmark_filter=-servidor:1";
    if (Pequeno()) {
        // The test run's private server, when it has one, serves the server cases too.
        if (qEnvironmentVariableIsEmpty("ORVALIS_BENCH_SERVIDOR") && !qEnvironmentVariableIsEmpty("ORVALIS_TEST_SERVIDOR"))
            qputenv("ORVALIS_BENCH_SERVIDOR", qgetenv("ORVALIS_TEST_SERVIDOR"));
        const auto pos = args.begin() + std::min<size_t>(1, args.size());
        args.insert(pos, tempo);
        if (qEnvironmentVariableIsEmpty("ORVALIS_BENCH_SERVIDOR")) args.insert(args.begin() + 2, semServidor);
    }
    int n = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    detalhe::Relator relator;
    benchmark::RunSpecifiedBenchmarks(&relator);
    benchmark::Shutdown();
    if (Pequeno() && relator.Erro) {
        std::fprintf(stderr, "Um caso terminou com erro.\n");
        return 1;
    }
    return 0;
}

}  // namespace orvbench
