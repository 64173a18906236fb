/*
 * Runs a Firebird backup or restore through the services manager and keeps a copy of the backup in
 * the program's folder. BackupServico and RestauraServico build a binary request; RodaServico
 * attaches to the service, starts the request and reads its output to the end. ExecutaBackup joins
 * the steps for the session: due test, administrator password, server backup, check of the file,
 * local copy. The age of that local copy decides when the next backup is due, so a failed run must
 * leave it alone. Two file-level flags carry state between calls: one refuses a second run, the
 * other limits the missing-folder message.
 */
#include "shell/Backup.h"

#include "foundation/Conexao.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"
#include "foundation/MensagensBanco.h"
#include "foundation/RotinasSistema.h"
#include "foundation/Sessao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ibase.h>

namespace orv {
namespace {

bool g_emAndamento = false;

// Text argument of an action request: tag, length in two bytes with the low one first, then the
// bytes without a terminator. A 300-byte path has the length bytes 44 and 1 (1 * 256 + 44).
void AdicionaTexto(QByteArray& spb, char marca, const QByteArray& valor) {
    spb.append(marca);
    spb.append(char(valor.size() & 0xff));
    spb.append(char((valor.size() >> 8) & 0xff));
    spb.append(valor);
}

// Numeric argument: tag, then exactly four bytes, low byte first, with no length before them.
void AdicionaInteiro(QByteArray& spb, char marca, quint32 valor) {
    spb.append(marca);
    for (int i = 0; i < 4; ++i) spb.append(char((valor >> (8 * i)) & 0xff));
}

QString NomeServico(const TParametrosConexao& p) {
    const QString s = p.Servidor.trimmed();
    return s.isEmpty() ? QStringLiteral("service_mgr") : s + QStringLiteral(":service_mgr");
}

// Attaches, starts the action and reads its output to the end. The service's own result decides
// failure: its errors come back in the status of a query. The output lines are only shown: a table
// whose name holds "ERROR" is no failure.
void RodaServico(const TParametrosConexao& p, const QString& senha, const QByteArray& acao, const TLinhaServico& linha) {
    ISC_STATUS_ARRAY status;
    isc_svc_handle servico = 0;
    QByteArray spb;
    spb.append(char(isc_spb_version));
    spb.append(char(isc_spb_current_version));
    const QByteArray usuario = QByteArrayLiteral("SYSDBA");
    const QByteArray pw = senha.toUtf8();
    // Unlike the action request, the attach block holds each length in a single byte, so
    // AdicionaTexto cannot be used here and the password must fit in 255 bytes of UTF-8.
    spb.append(char(isc_spb_user_name));
    spb.append(char(usuario.size()));
    spb.append(usuario);
    spb.append(char(isc_spb_password));
    spb.append(char(pw.size()));
    spb.append(pw);
    QByteArray nome = NomeServico(p).toUtf8();
    if (isc_service_attach(status, 0, nome.data(), &servico, short(spb.size()), spb.data())) {
        const QString t = TextoErroFirebird(status);
        throw RecusaBanco(QStringLiteral("Não foi possível usar o serviço de backup do banco de dados!"), t, int(isc_sqlcode(status)));
    }
    // Detaches on every way out from here on, including the throws below and one coming from the
    // line callback. It has its own status array, apart from the one the errors are read from.
    struct Desliga {
        isc_svc_handle* h;
        ~Desliga() {
            ISC_STATUS_ARRAY st;
            if (*h) isc_service_detach(st, h);
        }
    } desliga{&servico};
    // Starting only launches the action; its progress and its later errors arrive through the
    // queries below.
    if (isc_service_start(status, &servico, nullptr, short(acao.size()), const_cast<char*>(acao.constData()))) {
        const QString t = TextoErroFirebird(status);
        throw RecusaBanco(QStringLiteral("Não foi possível usar o serviço de backup do banco de dados!"), t, int(isc_sqlcode(status)));
    }
    char pedido[] = {char(isc_info_svc_line)};
    char buffer[4096];
    for (;;) {
        if (isc_service_query(status, &servico, nullptr, 0, nullptr, sizeof pedido, pedido, sizeof buffer, buffer)) {
            const QString t = TextoErroFirebird(status);
            throw RecusaBanco(QStringLiteral("Não foi possível usar o serviço de backup do banco de dados!"), t, int(isc_sqlcode(status)));
        }
        // The reply is a tag byte, a two-byte length and the text, which is why the text starts at
        // offset 3. Another tag or a zero length ends the output.
        if (buffer[0] != isc_info_svc_line) break;
        const int tamanho = int(isc_vax_integer(buffer + 1, 2));
        if (tamanho == 0) break;
        const QString texto = QString::fromUtf8(buffer + 3, tamanho);
        if (linha) linha(texto);
        // Keeps the windows alive during a long action. A timer or a button can therefore call
        // ExecutaBackup again from inside this loop, and g_emAndamento is what turns that call
        // away.
        QCoreApplication::processEvents();
    }
}

bool g_avisouSemPasta = false;

}  // namespace

QString NomeArquivoBackup(const QString& alias, const QString& computador) {
    return alias + QLatin1Char('-') + computador + QStringLiteral(".FBK");
}

QDateTime DataArquivo(const QString& arquivo) { return QFileInfo(arquivo).lastModified(); }

// The division drops the fraction of an hour: 4 h 59 min 59 s is 17999 s and gives 4, not due;
// 18000 s gives 5, due. A copy dated in the future has a negative age and is not due.
bool BackupDevido(const QString& copiaLocal, const QDateTime& agora) {
    if (!QFileInfo::exists(copiaLocal)) return true;
    const qint64 horas = DataArquivo(copiaLocal).secsTo(agora) / 3600;
    return horas >= 5;
}

// The path belongs to the server, whose system may differ from this one, so it is cut as plain
// text at the last separator of either kind: "C:\dados\loja.fdb" gives "C:\dados\". A name without
// a separator gives an empty string.
QString PastaDoBanco(const QString& pathBD) {
    const int i = qMax(pathBD.lastIndexOf(QLatin1Char('/')), pathBD.lastIndexOf(QLatin1Char('\\')));
    return i < 0 ? QString() : pathBD.left(i + 1);
}

QString CopiaLocalBackup() {
    return QDir(PastaPrograma()).filePath(NomeArquivoBackup(AliasAtual, NomeComputador()));
}

// Both paths are opened by the server process, so they must be valid on its machine. The server's
// name is not part of the database path here: it goes into the service name. The verbose tag is
// what makes the service send the lines passed to `linha`.
void BackupServico(const TParametrosConexao& p, const QString& senhaAdministrador, const QString& arquivoBackup,
                   const TLinhaServico& linha) {
    QByteArray acao;
    acao.append(char(isc_action_svc_backup));
    AdicionaTexto(acao, char(isc_spb_dbname), p.PathBD.toUtf8());
    AdicionaTexto(acao, char(isc_spb_bkp_file), arquivoBackup.toUtf8());
    acao.append(char(isc_spb_verbose));
    AdicionaInteiro(acao, char(isc_spb_options), isc_spb_bkp_ignore_limbo | isc_spb_bkp_no_garbage_collect);
    RodaServico(p, senhaAdministrador, acao, linha);
}

void RestauraServico(const TParametrosConexao& p, const QString& senhaAdministrador, const QString& arquivoBackup,
                     bool substituir, const TLinhaServico& linha) {
    QByteArray acao;
    acao.append(char(isc_action_svc_restore));
    AdicionaTexto(acao, char(isc_spb_bkp_file), arquivoBackup.toUtf8());
    AdicionaTexto(acao, char(isc_spb_dbname), p.PathBD.toUtf8());
    acao.append(char(isc_spb_verbose));
    // The two options exclude each other: with create, the service refuses a database that already
    // exists.
    AdicionaInteiro(acao, char(isc_spb_options), substituir ? isc_spb_res_replace : isc_spb_res_create);
    RodaServico(p, senhaAdministrador, acao, linha);
}

// Tests each password by really connecting, under a connection name of its own so that the
// session's connection is not disturbed. A failed attempt is swallowed, so the caller cannot tell
// from the result whether the password worked.
QString SenhaAdministradorValida(const TParametrosConexao& p) {
    const QString nome = QStringLiteral("backup-senha");
    const QStringList senhas = {Instalacao::SenhaAdministrador1(), Instalacao::SenhaAdministrador2()};
    QString usada;
    for (const QString& s : senhas) {
        usada = s;
        TParametrosConexao adm = p;
        adm.UsuarioBD = QStringLiteral("SYSDBA");
        adm.SenhaBD = s;
        bool ok = false;
        try {
            AbreConexao(adm, nome);
            ok = true;
        } catch (const EOrvalis&) {
        }
        // Closed and removed after every attempt, successful or not, so that the next one can
        // register the same name again.
        FechaConexao(nome);
        QSqlDatabase::removeDatabase(nome);
        if (ok) break;
    }
    return usada;
}

bool BackupEmAndamento() { return g_emAndamento; }

// A failed read looks the same as an empty field, and ExecutaBackup answers both with its
// missing-folder message.
QString PathBackupConfig() {
    try {
        return ValorSQL(QStringLiteral("Select PathBackup From Config")).toString();
    } catch (const EOrvalis&) {
        return QString();
    }
}

void NovaSessaoBackup() { g_avisouSemPasta = false; }

QString PastaBackupPadrao(const QString& pathBD) {
    return QDir(QFileInfo(pathBD).absolutePath()).filePath(QStringLiteral("backup"));
}

// An existing folder is accepted and only gains permissions. The result of setting them is not
// tested; the writable check after it decides.
QString PreparaPastaBackup(const TParametrosConexao& p) {
    if (!p.Servidor.trimmed().isEmpty()) return QString();
    const QString pasta = PastaBackupPadrao(p.PathBD);
    if (!QDir().mkpath(pasta)) return QString();
    QFile::setPermissions(pasta, QFile::permissions(pasta) | QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QFileInfo(pasta).isWritable()) return QString();
    return pasta;
}

// Returns true only when the local copy was replaced; not due, no folder, already running and
// failed all give false.
bool ExecutaBackup(bool forcado, const QString& pathBackup, IProgresso* progresso) {
    const QString nome = NomeArquivoBackup(AliasAtual, NomeComputador());
    const QString local = QDir(PastaPrograma()).filePath(nome);
    if (!forcado && !BackupDevido(local)) return false;
    if (pathBackup.trimmed().isEmpty()) {
        // The timer would say it every ten minutes, taking the keyboard from whoever is typing:
        // once per login is enough. Asked for by the user, it is always said.
        if (forcado || !g_avisouSemPasta)
            MostraErro(QStringLiteral("O campo \"Caminho arquivo backup\" não está configurado! \rEntre em contato com o suporte."));
        g_avisouSemPasta = true;
        return false;
    }
    if (g_emAndamento) return false;
    const TParametrosConexao p = ParametrosConexao();
    const QString senha = SenhaAdministradorValida(p);
    // Stands in when the caller passes no progress window, so the steps below need no null test.
    // It is declared before `fim`, which still uses it while being destroyed.
    IProgresso nulo;
    IProgresso& prog = progresso ? *progresso : nulo;
    g_emAndamento = true;
    // Closes the progress and lowers the flag on every return and exception; a flag left up would
    // block every later backup.
    struct Fim {
        IProgresso& p;
        ~Fim() {
            p.Fecha();
            g_emAndamento = false;
        }
    } fim{prog};
    prog.Inicia(QStringLiteral("  Realizando backup..."));
    // The same file under two names: with the database at "C:\dados\loja.fdb" on a server, the
    // service writes "C:\dados\LOJA-CAIXA1.FBK" and this computer reads it as LOJA-CAIXA1.FBK
    // inside pathBackup.
    const QString compartilhada = QDir(pathBackup.trimmed()).filePath(nome);
    // A server writes next to the database, and the backup folder is that folder seen from here.
    // An embedded database is its own server on this computer: it writes straight into the folder.
    const QString doServidor = p.Servidor.trimmed().isEmpty() ? compartilhada : PastaDoBanco(p.PathBD) + nome;
    // Two seconds of slack for file times coarser than the clock: in a run started at 10:00:05, a
    // file stamped 10:00:03 still counts as new.
    const QDateTime inicio = QDateTime::currentDateTime().addSecs(-2);
    try {
        BackupServico(p, senha, doServidor, [&](const QString& l) { prog.Mostra(l); });
        prog.Mostra(QStringLiteral("Movendo arquivo para a pasta de backup"));
    } catch (const EOrvalis& e) {
        prog.Mostra(e.Mensagem());
        MostraErro(QStringLiteral("Atenção! Não foi possível realizar o backup!\r") + e.Mensagem());
        return false;
    }
    // The service said it finished; the file must say so too: present, not empty, written now.
    const QFileInfo arquivo(compartilhada);
    // Catches an empty file or one left by an earlier run. A file that cannot be seen from here
    // passes this test and fails at the copy below.
    if (arquivo.exists() && (arquivo.size() == 0 || arquivo.lastModified() < inicio)) {
        MostraErro(QStringLiteral("Atenção! Não foi possível realizar o backup!\rO arquivo \"") + compartilhada +
                   QStringLiteral("\" não foi gravado pelo servidor."));
        return false;
    }
    // Copy beside the target first: the old local copy stays until the new one is whole.
    const QString temporaria = local + QStringLiteral(".tmp");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run would make every
    // later copy fail.
    QFile::remove(temporaria);
    bool copiou = QFile::copy(compartilhada, temporaria);
    if (copiou) {
        copiou = std::rename(QFile::encodeName(temporaria).constData(), QFile::encodeName(local).constData()) == 0;
    }
    // Does nothing after a successful rename; otherwise it clears away the partial copy.
    QFile::remove(temporaria);
    if (!copiou) {
        // No message when the configured path contains this computer's name in any letter case,
        // such as a share of CAIXA1 used on CAIXA1; the result is still false.
        if (!pathBackup.toUpper().contains(NomeComputador().toUpper()))
            MostraErro(QStringLiteral("Não foi possível copiar o arquivo de backup  \rOrigem : ") + compartilhada +
                       QStringLiteral("\r") + QStringLiteral("Destino : ") + local);
        return false;
    }
    return true;
}

}  // namespace orv
