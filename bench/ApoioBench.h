#pragma once
// What the benchmark programs share to reach their generated database: its connection parameters
// and the EXECUTE BLOCK runs their generators fill it with.
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "shell/BancoNovo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace orvbench {

// The generated file as the administrator, directly or through the server on loopback that
// scripts/bench.sh starts (ORVALIS_BENCH_SERVIDOR).
inline orv::TParametrosConexao ParametrosBench(const QString& arquivo, bool servidor) {
    orv::TParametrosConexao p;
    p.PathBD = arquivo;
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = orv::Instalacao::SenhaAdministrador1();
    if (servidor) p.Servidor = qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR");
    return p;
}

// One EXECUTE BLOCK in a transaction of its own, run as it stands (not prepared by the driver, so
// the block's ":I" are not taken for placeholders). `declaracoes` are its local variables.
inline void Bloco(QSqlDatabase db, const QString& corpo, const QString& declaracoes = QStringLiteral("DECLARE I INTEGER;")) {
    orv::TTransacao t(db);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("EXECUTE BLOCK AS\n") + declaracoes + QStringLiteral("\nBEGIN\n") + corpo + QStringLiteral("\nEND")))
        throw orv::ErroBanco(q.lastError());
    t.Confirma();
}

// A new database in `pasta`, open to the server's user, the program folder pointed there and the
// user "BENCH" logged; returns the file.
inline QString CriaBancoBench(const QTemporaryDir& pasta) {
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                            QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    orv::DefinePastaPrograma(pasta.path());
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("bench.fdb"));
    orv::TParametrosConexao p;
    p.PathBD = arquivo;
    orv::CriaBancoNovo(p, true);
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                                       QFile::ReadOther | QFile::WriteOther);
    orv::UsuarioAtual = QStringLiteral("BENCH");
    return arquivo;
}

// The p50 and p95 of the measured times as the run's counters.
inline void Percentis(benchmark::State& state, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

}  // namespace orvbench
