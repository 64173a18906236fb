/*
 * Compares version markers on the update server with local version stamps and installs newer files
 * after checking them. VerificaAtualizacoes tests the settings, opens the connection and turns
 * exceptions into messages for the window; Verifica decides what to fetch, first absent libraries,
 * then the management program, then the launcher. BaixaVerificado carries each file from its
 * signature through a temporary folder and the checks to the final rename. The size stored by
 * Verifica in m_tamanhoArquivo feeds the progress callback, which also reads the abort flag.
 * Starting the management program is a separate step, through IniciaGestao.
 */
#include "launcher/Atualizador.h"

#include "launcher/Assinatura.h"
#include "launcher/ClienteFtp.h"
#include "launcher/VersaoArquivo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orv {
namespace {

// A fetched file that must not be used: signature missing, malformed or not matching.
class ERecusa : public ELancador {
public:
    using ELancador::ELancador;
};

// Ample for a signature, since 64 bytes make 88 base64 characters; it bounds what is held in
// memory.
constexpr qint64 kTamanhoMaxAssinatura = 4096;

// Version number of the first marker of the listing: its name up to the first suffix.
qint64 NumeroMarcador(const QStringList& nomes, const QString& sufixo) {
    if (nomes.isEmpty())
        throw ELancador(QStringLiteral("Nenhum marcador de versão \"*%1\" encontrado no servidor!").arg(sufixo));
    const QString nome = nomes.first();
    // Only the first name counts: "125.ver" gives "125". At most nine digits are accepted, so the
    // conversion below cannot overflow.
    const QString numero = nome.left(nome.indexOf(sufixo));
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    if (!digitos.match(numero).hasMatch())
        throw ELancador(QStringLiteral("Marcador de versão inválido no servidor: \"%1\"!").arg(nome));
    return numero.toLongLong();
}

qint64 NumeroLocal(const QString& versao, const QString& arquivo) {
    bool ok = false;
    const qint64 n = versao.toLongLong(&ok);
    // A stamp that is empty or not a whole number, such as "1.2", stops the check with an error
    // instead of counting as version 0.
    if (versao.isEmpty() || !ok)
        throw ELancador(QStringLiteral("Versão do arquivo \"%1\" não encontrada!").arg(arquivo));
    return n;
}

void SincronizaPasta(const QString& pasta) {
    // A rename is stored in the folder, so the folder itself is synced to make it last through a
    // power failure. This is best effort: the rename has already happened, and a failure to open
    // is ignored.
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
}  // namespace

TAtualizador::TAtualizador(const TConfigLancador& config, IAndamentoAtualizacao& andamento)
    : m_config(config), m_andamento(andamento) {}

TAtualizador::~TAtualizador() = default;

QString TAtualizador::Caminho(const QString& nome) const { return QDir(m_config.Pasta).filePath(nome); }

TResultadoAtualizacao TAtualizador::VerificaAtualizacoes() {
    TResultadoAtualizacao r;
    m_tamanhoArquivo = 0;
    // Aborta() takes effect only when called after this reset.
    m_abortar = false;
    if (m_config.Servidor.isEmpty()) {
        // An installation without an update server just starts the program it has.
        m_andamento.Situacao(mensagens::NaoConfigurado);
        std::fprintf(stderr, "%s\n", qPrintable(mensagens::NaoConfigurado));
        return r;
    }
    if (!m_config.ErroConfig.isEmpty()) {
        m_andamento.Erro(mensagens::ErroAtualizar + m_config.ErroConfig);
        return r;
    }
    // Without a usable public key no file could be verified, so the check ends before the server
    // is contacted.
    if (ChavePublicaDeTexto(m_config.ChavePublica).isEmpty()) {
        m_andamento.Erro(mensagens::Recusada +
                         QStringLiteral("Chave pública de atualização ausente ou inválida: nenhum arquivo pode ser conferido!"));
        return r;
    }
    if (!TClienteFtp::Alcancavel(m_config.Servidor, m_config.Porta, m_config.VigiaMs)) {
        m_andamento.Erro(mensagens::SemConexao);
        return r;
    }
    try {
        TClienteFtp ftp(m_config);
        ftp.DefineProgresso([this](qint64 recebidos, qint64) {
            // With a size of 2048, 512 received bytes show as 25. A size of 0 (not yet asked) or
            // -1 (unknown) moves no bar, which also avoids a division by zero.
            if (m_tamanhoArquivo > 0)
                m_andamento.Progresso(int(qBound<qint64>(0, 100 * recebidos / m_tamanhoArquivo, qint64(100))));
            // Events run before the flag is read, so an abort raised while they are handled stops
            // the transfer in this same call.
            m_andamento.ProcessaEventos();
            return !m_abortar.load();
        });
        // r is filled in step by step, so after an exception it still tells what was finished
        // before it.
        Verifica(ftp, r);
    } catch (const EFtp& e) {
        m_andamento.MostraProgresso(false);
        if (e.Vigia) m_andamento.Aviso(mensagens::Vigia);
        else m_andamento.Erro(mensagens::ErroAtualizar + e.Mensagem());
    } catch (const ERecusa& e) {
        // ERecusa must be caught before its base ELancador, or refusals would be shown as ordinary
        // update errors.
        m_andamento.MostraProgresso(false);
        m_andamento.Erro(mensagens::Recusada + e.Mensagem());
    } catch (const ELancador& e) {
        m_andamento.MostraProgresso(false);
        m_andamento.Erro(mensagens::ErroAtualizar + e.Mensagem());
    }
    return r;
}

void TAtualizador::Verifica(TClienteFtp& ftp, TResultadoAtualizacao& r) {
    ftp.Conecta();
    r.Conectado = true;
    // The server folder is entered once; the listings and file names used from here on are
    // relative to it.
    ftp.MudaPasta(QStringLiteral("Atualiza"));
    ftp.MudaPasta(QStringLiteral("OrvalisGestao"));
    const QStringList marcadores = ftp.ListaNomes(QStringLiteral("*.ver"));

    const QString gestao = Caminho(arquivos::Gestao);
    // An absent program counts as version 0, so a marker of 1 or more installs it.
    const QString versaoLocal = QFileInfo::exists(gestao) ? LeVersaoArquivo(gestao) : QStringLiteral("0");

    for (const QString& biblioteca : m_config.Bibliotecas) {
        if (QFileInfo::exists(Caminho(biblioteca))) continue;
        // Libraries are fetched only when absent and are not compared by version: -1 skips the
        // version test, and false leaves out the execute permission.
        BaixaVerificado(ftp, biblioteca, biblioteca + QStringLiteral(".parcial"), biblioteca, -1, false);
        r.BibliotecasBaixadas << biblioteca;
    }

    const qint64 versaoServidor = NumeroMarcador(marcadores, QStringLiteral(".ver"));
    // An equal or older marker ends the check here, so the launcher is looked at only in a run
    // that has just updated the management program.
    if (versaoServidor <= NumeroLocal(versaoLocal, arquivos::Gestao)) return;

    m_andamento.Situacao(mensagens::AtualizandoGestao);
    m_andamento.Progresso(0);
    m_andamento.MostraProgresso(true);
    // Must be set before the download starts, because the progress callback divides by it; -1
    // leaves the bar at 0 and adds a note to the text.
    m_tamanhoArquivo = ftp.Tamanho(arquivos::GestaoServidor);
    if (m_tamanhoArquivo < 0) m_andamento.Situacao(mensagens::AtualizandoGestao + mensagens::TamanhoDesconhecido);
    BaixaVerificado(ftp, arquivos::GestaoServidor, arquivos::GestaoAtu, arquivos::Gestao, versaoServidor, true);
    m_andamento.MostraProgresso(false);
    r.GestaoAtualizada = true;

    // From here on a failure concerns the launcher alone: the management program is already
    // replaced and r says so.
    const qint64 versaoLancadorServidor = NumeroMarcador(ftp.ListaNomes(QStringLiteral("*.orv")), QStringLiteral(".orv"));
    const qint64 versaoLancador = NumeroLocal(LeVersaoArquivo(Caminho(arquivos::Lancador)), arquivos::Lancador);
    if (versaoLancadorServidor > versaoLancador) {
        m_andamento.Situacao(mensagens::AtualizandoLancador);
        // The running launcher is never touched: the management application swaps the new copy in.
        BaixaVerificado(ftp, arquivos::LancadorServidor, arquivos::LancadorAtu + QStringLiteral(".parcial"),
                        arquivos::LancadorAtu, versaoLancadorServidor, true);
        r.LancadorBaixado = true;
    }
}

void TAtualizador::BaixaVerificado(TClienteFtp& ftp, const QString& remoto, const QString& temporario,
                                   const QString& final, qint64 versaoEsperada, bool programa) {
    // remoto is both the name fetched and the name bound into the signature. temporario and final
    // are names in the program folder, kept together there so that the rename can be atomic.
    const QByteArray chave = ChavePublicaDeTexto(m_config.ChavePublica);
    QByteArray assinatura;
    try {
        // The signature comes first, so a file with an absent or malformed one is refused without
        // downloading its content.
        assinatura = ftp.RecebeEmMemoria(remoto + arquivos::SufixoAssinatura, kTamanhoMaxAssinatura);
    } catch (const EFtp& e) {
        // Only an absent signature becomes a refusal; other transfer errors go on unchanged to
        // VerificaAtualizacoes.
        if (e.Inexistente) throw ERecusa(QStringLiteral("Assinatura de \"%1\" não encontrada no servidor!").arg(remoto));
        throw;
    }
    const auto lida = QByteArray::fromBase64Encoding(assinatura.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!lida || lida.decoded.size() != 64)
        throw ERecusa(QStringLiteral("Assinatura de \"%1\" malformada!").arg(remoto));

    const QString caminhoTemp = Caminho(temporario);
    const QString caminhoFinal = Caminho(final);
    const auto semGravacao = [&] {
        return ELancador(QStringLiteral("Sem permissão de gravação em \"%1\": a atualização não pode ser feita!")
                             .arg(caminhoTemp));
    };
    if (!QFileInfo(m_config.Pasta).isWritable()) throw semGravacao();
    // A size the server announces above the limit is refused before a byte arrives.
    const qint64 anunciado = ftp.Tamanho(remoto);
    // An unknown size of -1 passes this test, so the limit is also given to Recebe, which reports
    // an excess through Excedeu.
    if (anunciado > m_config.TamanhoMaximo)
        throw ERecusa(QStringLiteral("O arquivo \"%1\" tem %2, acima do limite de %3 das atualizações!")
                          .arg(remoto, TextoTamanho(anunciado), TextoTamanho(m_config.TamanhoMaximo)));
    // The file arrives and is checked in a private folder outside the program folder: only a file
    // whose signature and version hold is ever written there.
    QTemporaryDir chegada(QDir(PastaChegada()).filePath(QStringLiteral("orvalis-atualizacao-XXXXXX")));
    if (!chegada.isValid())
        throw ELancador(QStringLiteral("Não foi possível criar a pasta temporária da atualização em \"%1\"!")
                            .arg(PastaChegada()));
    // chegada deletes its folder when the method is left, by return or by exception, so the
    // received file needs no cleanup of its own.
    const QString recebido = chegada.filePath(final);
    // Used on the received file and again on its copy, with the one signature fetched above. An
    // unreadable file is reported as an error, while a mismatch is a refusal.
    const auto confere = [&](const QString& arquivo) {
        switch (VerificaArquivo(arquivo, remoto, assinatura, chave)) {
        case TResultadoAssinatura::Valida: break;
        case TResultadoAssinatura::Malformada:
            throw ERecusa(QStringLiteral("Assinatura de \"%1\" malformada!").arg(remoto));
        case TResultadoAssinatura::ArquivoIlegivel:
            throw ELancador(QStringLiteral("Não foi possível ler o arquivo recebido \"%1\"!").arg(arquivo));
        case TResultadoAssinatura::NaoConfere:
            throw ERecusa(QStringLiteral("A assinatura de \"%1\" não confere: arquivo alterado ou danificado!").arg(remoto));
        }
    };
    try {
        ftp.Recebe(remoto, recebido, m_config.TamanhoMaximo);
    } catch (const EFtp& e) {
        if (e.Excedeu)
            throw ERecusa(QStringLiteral("O arquivo \"%1\" passa do limite de %2 das atualizações!")
                              .arg(remoto, TextoTamanho(m_config.TamanhoMaximo)));
        throw;
    }
    confere(recebido);
    // The marker is only a file name, and an older release signed under the same name would pass
    // the signature check. With marker 125, a file stamped "120" is refused here.
    if (versaoEsperada >= 0 && LeVersaoArquivo(recebido) != QString::number(versaoEsperada))
        throw ERecusa(QStringLiteral("O arquivo \"%1\" recebido não é a versão %2 anunciada pelo servidor!")
                          .arg(remoto).arg(versaoEsperada));
    try {
        {
            // Clears a leftover of an interrupted run, so the copy starts as a new file.
            QFile::remove(caminhoTemp);
            QFile origem(recebido);
            QFile destino(caminhoTemp);
            if (!origem.open(QIODevice::ReadOnly)) throw ELancador(QStringLiteral("Não foi possível ler o arquivo recebido \"%1\"!").arg(recebido));
            if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw semGravacao();
            while (!origem.atEnd()) {
                const QByteArray bloco = origem.read(1 << 20);
                // An empty block before the end is a failed read and a short count a failed write;
                // either one abandons the copy.
                if (bloco.isEmpty() || destino.write(bloco) != bloco.size()) throw semGravacao();
            }
            // flush() hands Qt's buffer to the system and fsync() forces it to disk. Without both,
            // a power failure after the rename could leave an incomplete file under the final
            // name. The block then ends, closing both files before the copy is checked.
            if (!destino.flush() || ::fsync(destino.handle()) != 0) throw semGravacao();
        }
        // The copy is what will run: checked again, in case the temporary folder was meddled with.
        confere(caminhoTemp);
        const QFileDevice::Permissions leitura = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const QFileDevice::Permissions execucao = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // Set before the rename, so the program never appears under its final name without execute
        // permission. Programs get 0755, libraries 0644.
        QFile::setPermissions(caminhoTemp, programa ? leitura | execucao : leitura);
        // rename() replaces the old file in one step: at every moment one complete program is in place.
        if (std::rename(QFile::encodeName(caminhoTemp).constData(), QFile::encodeName(caminhoFinal).constData()) != 0)
            throw ELancador(QStringLiteral("Não foi possível substituir \"%1\": %2!")
                                .arg(caminhoFinal, QString::fromLocal8Bit(std::strerror(errno))));
        // Comes after the rename, since it is the changed folder entry that has to reach the disk.
        SincronizaPasta(m_config.Pasta);
    } catch (...) {
        // Only a file of ours: a folder standing in the way is left alone.
        if (QFileInfo(caminhoTemp).isFile()) QFile::remove(caminhoTemp);
        throw;
    }
}

QString TAtualizador::PastaChegada() const {
    // Never inside the program folder, whatever the settings say.
    const QString pedida = m_config.PastaTemporaria.isEmpty() ? QDir::tempPath() : m_config.PastaTemporaria;
    // canonicalPath() resolves symbolic links, so a link leading into the program folder is
    // recognized too. It is empty for a folder that does not exist, which sends alvo to the
    // system's temporary folder below.
    const QString programa = QDir(m_config.Pasta).canonicalPath();
    const QString alvo = QDir(pedida).canonicalPath();
    // The added slash limits the match to real subfolders: with the program in /opt/orv,
    // /opt/orv/tmp is turned down but /opt/orv2 is accepted.
    if (alvo.isEmpty() || (!programa.isEmpty() && (alvo == programa || alvo.startsWith(programa + QLatin1Char('/')))))
        return QDir::tempPath();
    return alvo;
}

// Matches anywhere in the path, not just a whole folder name, so /opt/mydesktops is refused as
// well.
bool PastaRecusada(const QString& pasta) { return pasta.toUpper().contains(QLatin1String("DESKTOP")); }

bool IniciaGestao(const TConfigLancador& config) {
    // Only the program folder's own: a program of that name anywhere on the search path could be
    // anyone's.
    const QString programa = QDir(config.Pasta).filePath(arquivos::Gestao);
    // A folder can also carry the execute permission, so being a regular file is tested
    // separately.
    if (!QFileInfo(programa).isFile() || !QFileInfo(programa).isExecutable()) return false;
    // Detached, so the program keeps running after the launcher ends; the program folder becomes
    // its working directory.
    return QProcess::startDetached(programa, {config.ArgumentoInicio}, config.Pasta);
}

}  // namespace orv
