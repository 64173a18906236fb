/*
 * Fetches files from the update server's folder and puts each in place after its signature has
 * been verified. The settings and the public key are checked first, then come the connection, the
 * folder changes, the list of names and their sizes, and last the files one by one. A file is
 * received into a work folder, compared in size, verified and renamed over its target. A failure
 * of one file is noted in the result and the next one follows, while a failure of the settings,
 * the connection or the listing throws. Cancelling disconnects and returns what had been finished
 * by then.
 */
#include "shell/Downloads.h"

#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/Instalacao.h"
#include "launcher/Assinatura.h"
#include "launcher/ClienteFtp.h"
#include "launcher/ConfigLancador.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cmath>
#include <cstdio>

namespace orv {
namespace {

// Created beside the target, not in the system's temporary folder, because a rename works only
// within one file system.
const QString kPastaTrabalho = QStringLiteral(".orvalis-baixando");
// Upper limit in bytes for a signature, which is received in memory and not in a file.
constexpr qint64 kLimiteAssinatura = 4096;
const QString kSufixoAssinatura = QStringLiteral(".sig");

QString Legenda(const QString& estado) { return QStringLiteral("Atualizador - ") + estado; }

// The rename that puts a checked file in place replaces the old one in one step.
bool Substitui(const QString& de, const QString& para) {
    // On POSIX systems rename overwrites an existing target atomically: a program opening the file
    // sees the old content or the new, never half of it.
    return std::rename(QFile::encodeName(de).constData(), QFile::encodeName(para).constData()) == 0;
}

}  // namespace

// Stricter than a test for separators: two dots in a row are refused anywhere, so "a..b" fails as
// well as "..".
bool NomeArquivoSeguro(const QString& nome) {
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) return false;
    // Measured in UTF-8 bytes, as file systems commonly count: 200 letters "ç" are 400 bytes and
    // are refused.
    if (nome.toUtf8().size() > 255) return false;
    for (QChar c : nome)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control || c == QChar(0))
            return false;
    return !nome.contains(QLatin1String(".."));
}

TResultadoDownload AtualizaArquivos(const QString& Arquivo, const QString& Caminho, const QString& Destino,
                                    IAndamentoDownload* andamento) {
    IAndamentoDownload nulo;
    // Without a listener the base class's empty methods are used, so the code below reports
    // without testing for null.
    IAndamentoDownload& a = andamento ? *andamento : nulo;
    const TConfigLancador config = LeConfigLancador(PastaPrograma());
    if (config.Servidor.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Servidor de atualização não configurado!"));
    if (!config.ErroConfig.isEmpty()) throw EOrvalis(config.ErroConfig);
    // Tested before connecting: without a usable key no file could be verified, so there is no
    // reason to fetch any.
    const QByteArray chave = ChavePublicaDeTexto(config.ChavePublica);
    if (chave.isEmpty())
        throw EOrvalis(QStringLiteral("Chave pública de atualização não configurada! Nenhum arquivo será baixado."));
    if (!Arquivo.isEmpty() && !NomeArquivoSeguro(Arquivo))
        throw EOrvalis(QStringLiteral("Nome de arquivo inválido: \"%1\"!").arg(Arquivo));

    TResultadoDownload r;
    TClienteFtp ftp(config);
    // Inside a wait, "Cancelar" ends the operation under way at once, the connection and login too.
    TCancelamento* const cancelamento = CancelamentoAtual();
    // Outside a wait the pointer is null and the answer is false, which makes the cancel branches
    // below inactive.
    const auto cancelado = [cancelamento] { return cancelamento && cancelamento->Cancelado(); };
    if (cancelamento) ftp.DefineCancelamento(cancelado);
    // Shared by the cancel branches. It returns a copy of r as it stands, so the files already put
    // in place are still reported.
    const auto interrompe = [&] {
        ftp.Desconecta();
        a.Estado(Legenda(QStringLiteral("Desconectado!")));
        r.Cancelado = true;
        return r;
    };
    a.Estado(Legenda(QStringLiteral("Conectando...")));
    try {
        ftp.Conecta();
    } catch (const ELancador& e) {
        // Asked first, because a cancelled connection also arrives as ELancador and would
        // otherwise be shown as an error.
        if (cancelado()) return interrompe();
        a.Estado(Legenda(QStringLiteral("Desconectado!")));
        // A refused login is recognised by its message text. If the FTP client's wording changes,
        // this test must follow, or the user gets the raw text instead of "Acesso negado!".
        if (e.Mensagem().contains(QLatin1String("usuário ou senha recusados")) ||
            e.Mensagem().contains(QLatin1String("Access denied"), Qt::CaseInsensitive))
            throw EOrvalis(QStringLiteral("Acesso negado!"));
        throw EOrvalis(e.Mensagem());
    }
    a.Estado(Legenda(QStringLiteral("Conectado ao servidor FTP!")));
    try {
        // Each part is one folder change from the last: "ATUALIZA|ORVALISFISCAL" enters ATUALIZA
        // and then ORVALISFISCAL. Doubled or trailing bars are ignored.
        for (const QString& pasta : Caminho.split(QLatin1Char('|'), Qt::SkipEmptyParts)) ftp.MudaPasta(pasta);

        QStringList nomes;
        if (!Arquivo.isEmpty()) {
            nomes << Arquivo;
        } else {
            for (const QString& n : ftp.ListaNomes(QStringLiteral("*"))) {
                if (n.endsWith(kSufixoAssinatura)) continue;
                // A bad name is reported and passed over; the rest of the folder is still fetched.
                if (!NomeArquivoSeguro(n)) {
                    r.Falhas << QStringLiteral("%1: nome de arquivo inválido").arg(n);
                    continue;
                }
                nomes << n;
            }
        }

        qint64 total = 0;
        QHash<QString, qint64> tamanhos;
        for (const QString& n : nomes) {
            // -1 stands for an unknown size. Such a file is not added to the total, and the checks
            // that compare sizes skip it.
            qint64 t = -1;
            try {
                t = ftp.Tamanho(n);
            } catch (const ELancador&) {
                // A missing file is told when it is fetched.
            }
            tamanhos[n] = t;
            if (t > 0) total += t;
        }
        a.Progresso(total > 0 ? 0 : -1);

        qint64 anteriores = 0;
        for (const QString& nome : nomes) {
            // With a single file, Destino is the full local path, so the local name may differ
            // from the remote one. For a whole folder the remote name is appended.
            const QString alvo = Arquivo.isEmpty() ? QDir(Destino).filePath(nome) : Destino;
            const QString pastaAlvo = QFileInfo(alvo).absolutePath();
            const QString trabalho = QDir(pastaAlvo).filePath(kPastaTrabalho);
            if (!QDir().mkpath(trabalho)) {
                r.Falhas << QStringLiteral("%1: não foi possível criar a pasta \"%2\"").arg(nome, trabalho);
                continue;
            }
            // Built from the target's name, so the next run finds the same partial file and can
            // continue it.
            const QString temporario = QDir(trabalho).filePath(QFileInfo(alvo).fileName() + QStringLiteral(".parcial"));
            a.Status(QStringLiteral("Atualizando ") + nome);
            a.Estado(Legenda(QStringLiteral("Transferindo ...")));
            qint64 inicio = QFileInfo(temporario).exists() ? QFileInfo(temporario).size() : 0;
            // Example: a total of 1000, 400 from earlier files, 100 already on disk and 50 just
            // received give 55. The callback refers to variables of this loop pass, so it is
            // cleared before the loop goes on to the next file.
            ftp.DefineProgresso([&a, &anteriores, &inicio, total](qint64 recebidos, qint64) {
                if (total > 0)
                    a.Progresso(int(std::lround(100.0 * double(anteriores + inicio + recebidos) / double(total))));
                return a.Continua();
            });
            try {
                const qint64 doServidor = tamanhos.value(nome, -1);
                // A partial file at least as long as the server's has nothing left to fetch. This
                // happens when an earlier run received everything but was cut before the
                // signature.
                if (inicio > 0 && doServidor >= 0 && inicio >= doServidor) {
                    // Whole already (or too long): only the signature decides.
                } else if (inicio > 0) {
                    ftp.Continua(nome, temporario);
                } else {
                    ftp.Recebe(nome, temporario);
                }
                ftp.DefineProgresso({});  // the signature's own bytes are not the file's progress
                // A server that ends a transfer early without an error: the partial file is kept.
                const qint64 esperado = tamanhos.value(nome, -1);
                const qint64 recebido = QFileInfo(temporario).size();
                // With an unknown size this test is skipped and the signature alone decides.
                if (esperado >= 0 && recebido < esperado) {
                    r.Falhas << QStringLiteral("%1: transferência interrompida antes do fim (%2 de %3 bytes)")
                                    .arg(nome).arg(recebido).arg(esperado);
                    ftp.DefineProgresso({});
                    anteriores += esperado;
                    continue;
                }
                const QByteArray assinatura = ftp.RecebeEmMemoria(nome + kSufixoAssinatura, kLimiteAssinatura);
                // The check receives the remote name, not the temporary one. A file that fails is
                // removed, as the next run would otherwise continue from bytes already known to be
                // wrong.
                if (VerificaArquivo(temporario, nome, assinatura, chave) != TResultadoAssinatura::Valida) {
                    QFile::remove(temporario);
                    r.Falhas << QStringLiteral("%1: assinatura não confere; o arquivo foi descartado").arg(nome);
                } else if (!Substitui(temporario, alvo)) {
                    QFile::remove(temporario);
                    r.Falhas << QStringLiteral("%1: não foi possível substituir \"%2\"").arg(nome, alvo);
                } else {
                    r.Baixados << nome;
                }
            } catch (const ELancador& e) {
                // Cancelled: nothing of this file is left, the files before it stay in place.
                if (cancelado()) {
                    QFile::remove(temporario);
                    QDir().rmdir(trabalho);
                    return interrompe();
                }
                // A cut transfer keeps its partial file for the next run; a missing file or signature does not.
                const auto* f = dynamic_cast<const EFtp*>(&e);
                // A failed signature request is recognised by ".sig" in the message, so this
                // depends on the client naming the file in its text.
                if ((f && f->Inexistente) || e.Mensagem().contains(kSufixoAssinatura)) QFile::remove(temporario);
                r.Falhas << QStringLiteral("%1: %2").arg(nome, e.Mensagem());
            }
            ftp.DefineProgresso({});
            // Adds the same amount the total counted for this file, 0 when its size is unknown,
            // which keeps the gauge in step even after a failure.
            anteriores += std::max<qint64>(tamanhos.value(nome, 0), 0);
            // Removes only an empty folder, so a partial file kept for later also keeps the
            // folder.
            QDir().rmdir(trabalho);  // gone when nothing partial is left
        }
    } catch (const ELancador& e) {
        // Errors that reach this point come from outside the handling of a single file, such as a
        // folder change or the listing, and end the run.
        if (cancelado()) return interrompe();
        ftp.Desconecta();
        a.Estado(Legenda(QStringLiteral("Desconectado!")));
        throw EOrvalis(e.Mensagem());
    }
    a.Progresso(100);
    ftp.Desconecta();
    a.Estado(Legenda(QStringLiteral("Desconectado!")));
    return r;
}

}  // namespace orv
