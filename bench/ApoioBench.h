#pragma once
// What the benchmark programs share to reach their generated database: its connection parameters
// and the EXECUTE BLOCK runs their generators fill it with.
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "shell/BancoNovo.h"

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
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

// A new database at `p.PathBD`. The test run's quick pass copies the template database the suite
// built once from the same script (ORVALIS_TEST_MODELO) instead of running the whole script again in
// every program: that alone was most of each program's time there.
inline void NovoBanco(const orv::TParametrosConexao& p) {
    const QString modelo = qEnvironmentVariable("ORVALIS_TEST_MODELO");
    if (Pequeno() && !modelo.isEmpty() && QFileInfo::exists(modelo)) {
        QFile::remove(p.PathBD);
        if (QFile::copy(modelo, p.PathBD)) return;
    }
    orv::CriaBancoNovo(p, true);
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
    NovoBanco(p);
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

// One case on a connection of its own to `arquivo`, embedded or (range(0) 1) through the server on
// loopback; `caso(state, db, ms)` fills the times the counters report. A refusal skips the case
// with its message.
template <class F>
void Mede(benchmark::State& state, const QString& arquivo, F caso) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return;
    }
    const QString nome = QStringLiteral("bench");
    {
        QSqlDatabase db = orv::AbreConexao(ParametrosBench(arquivo, servidor), nome);
        std::vector<double> ms;
        try {
            caso(state, db, ms);
        } catch (const orv::EOrvalis& e) {
            state.SkipWithError(qPrintable(e.Mensagem()));
        }
        Percentis(state, ms);
    }
    orv::FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
}

// A data set generated once: a new database at `arquivo` + ".novo" opened as the administrator
// under `nome`, and, when whole, put in place of `arquivo`.
inline QSqlDatabase NovoBancoGerado(const QString& arquivo, const QString& nome) {
    orv::TParametrosConexao p;
    p.PathBD = arquivo + QStringLiteral(".novo");
    QFile::remove(p.PathBD);
    NovoBanco(p);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = orv::Instalacao::SenhaAdministrador1();
    return orv::AbreConexao(p, nome);
}
inline void ConcluiBancoGerado(const QString& arquivo, const QString& nome) {
    orv::FechaConexao(nome);
    QSqlDatabase::removeDatabase(nome);
    QFile::remove(arquivo);
    QFile::rename(arquivo + QStringLiteral(".novo"), arquivo);
}

// The main of a program whose data set is generated once into a file and reused: `gera` runs when
// the file is missing (ORVALIS_BENCH_SO_GERA stops there), the file is opened to the server's user,
// and the cases run. The exit code of the program.
inline int PrincipalComArquivo(int* argc, char** argv, QString& arquivo, const std::function<void()>& gera) {
    try {
        if (!QFileInfo::exists(arquivo)) gera();
    } catch (const orv::EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
    // The server runs as another user: it must be able to read and write the file.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                       QFile::WriteOther);
    orv::UsuarioAtual = QStringLiteral("BENCH");
    try {
        return Executa(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

// "Imprimir" to page 1 on screen: the preview is a stand-in that notes when it opens and is closed
// at once, which drops the rest of the job as the clerk's Esc does. Milliseconds until it opened;
// -1 when the job ended without opening it.
struct TFechaNaPrimeira : orv::TAcompanhamentoImpressao {
    bool PaginasProntas(int) override { return false; }
    void Conclui() override {}
};
template <class F>
double MsAtePrimeiraPagina(F imprime) {
    QElapsedTimer relogio;
    double ms = -1;
    orv::DefineAcompanhamento([&](std::shared_ptr<orv::TDocumentoTexto>) -> std::unique_ptr<orv::TAcompanhamentoImpressao> {
        ms = double(relogio.nsecsElapsed()) / 1e6;
        return std::make_unique<TFechaNaPrimeira>();
    });
    relogio.start();
    try {
        imprime();
    } catch (...) {
        orv::DefineAcompanhamento(nullptr);
        throw;
    }
    orv::DefineAcompanhamento(nullptr);
    return ms;
}

}  // namespace orvbench
