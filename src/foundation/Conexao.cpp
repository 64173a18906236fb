#include "foundation/Conexao.h"

#include "foundation/Erros.h"
#include "foundation/MensagensBanco.h"
#include "foundation/Fbclient.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"

#include <QFileInfo>
#include <QSqlError>
#include <atomic>
#include <cstdarg>
#include <ibase.h>
#include <vector>

namespace orv {
namespace {

std::atomic<int> g_esperaBloqueio{5};

void SeparaServidor(const QString& servidor, QString& host, int& porta) {
    host = servidor.trimmed();
    porta = -1;
    const int barra = host.indexOf(QLatin1Char('/'));
    if (barra >= 0) {
        bool ok = false;
        const int p = host.mid(barra + 1).toInt(&ok);
        if (ok) porta = p;
        host = host.left(barra);
    }
}

}  // namespace

QString TextoErroFirebird(const intptr_t* status) {
    QString texto;
    char buffer[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p)) {
        if (!texto.isEmpty()) texto += QLatin1Char('\n');
        texto += QString::fromUtf8(buffer);
    }
    return texto;
}

int EsperaBloqueio() { return g_esperaBloqueio.load(); }
void DefineEsperaBloqueio(int segundos) { g_esperaBloqueio.store(qBound(0, segundos, 3600)); }

QSqlDatabase zcnOrvalis() { return QSqlDatabase::database(kConexaoPrincipal, false); }

QString TextoConexao(const TParametrosConexao& p) {
    if (p.Servidor.trimmed().isEmpty()) return p.PathBD;
    QString host;
    int porta;
    SeparaServidor(p.Servidor, host, porta);
    return porta > 0 ? QStringLiteral("%1/%2:%3").arg(host).arg(porta).arg(p.PathBD)
                     : QStringLiteral("%1:%2").arg(host, p.PathBD);
}

QString MensagemFalhaConexao(const TParametrosConexao& p, const QString& textoServidor) {
    const QString t = textoServidor.toLower();
    QString msg;
    if (t.contains(QLatin1String("user name and password")) || t.contains(QLatin1String("login")))
        msg = QStringLiteral("Usuário ou senha do banco de dados inválidos!");
    else if (t.contains(QLatin1String("network request")) || t.contains(QLatin1String("connection refused")) ||
             t.contains(QLatin1String("failed to establish")))
        msg = QStringLiteral("Não foi possível conectar ao servidor de banco de dados \"%1\"! Verifique se ele está ligado.")
                  .arg(p.Servidor);
    else if (t.contains(QLatin1String("i/o error")) || t.contains(QLatin1String("no such file")) ||
             t.contains(QLatin1String("not a valid database")) || t.contains(QLatin1String("unsupported on-disk")))
        msg = QStringLiteral("Não foi possível abrir o banco de dados \"%1\"! Verifique se o arquivo existe e pode ser lido.")
                  .arg(p.PathBD);
    else
        msg = QStringLiteral("Não foi possível conectar ao banco de dados!");
    // The server's text goes to the error log with the EBancoDados that carries it.
    return msg;
}

QSqlDatabase AbreConexao(const TParametrosConexao& p, const QString& nome) {
    if (p.PathBD.trimmed().isEmpty())
        throw EBancoDados(QStringLiteral("Caminho do banco de dados não informado!"), QString(), 0);
    QSqlDatabase db;
    if (QSqlDatabase::contains(nome)) {
        db = QSqlDatabase::database(nome, false);
        if (db.isOpen()) {
            EncerraLeituras(db);
            db.rollback();  // the driver would otherwise keep a dead transaction across the reopening
            db.close();
        }
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
    }
    if (!db.isValid())
        throw EBancoDados(QStringLiteral("O acesso ao Firebird (driver QIBASE) não está instalado!"), QString(), 0);
    bool ok = false;
    const int espera = Instalacao::Valor(QStringLiteral("Banco/EsperaBloqueio"), QStringLiteral("5")).toInt(&ok);
    DefineEsperaBloqueio(ok ? espera : 5);
    QString host;
    int porta;
    SeparaServidor(p.Servidor, host, porta);
    db.setHostName(host);
    db.setPort(porta);
    db.setDatabaseName(p.PathBD);
    db.setUserName(p.UsuarioBD.isEmpty() ? QStringLiteral("SYSDBA") : p.UsuarioBD);
    db.setPassword(p.SenhaBD);
    // The engine would otherwise create a missing embedded file's lock and report a puzzling text.
    if (host.isEmpty() && !QFileInfo::exists(p.PathBD))
    {
        const QString texto = QStringLiteral("I/O error: no such file \"%1\"").arg(p.PathBD);
        throw RecusaBanco(MensagemFalhaConexao(p, texto), texto, -902);
    }
    if (!db.open()) {
        const QSqlError e = db.lastError();
        const QString texto = e.databaseText().isEmpty() ? e.text() : e.databaseText();
        throw RecusaBanco(MensagemFalhaConexao(p, texto), texto, e.nativeErrorCode().toInt());
    }
    return db;
}

void FechaConexao(const QString& nome) {
    if (!QSqlDatabase::contains(nome)) return;
    {
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        if (db.isOpen()) {
            EncerraLeituras(db);
            db.rollback();  // the driver would otherwise keep a dead transaction across the reopening
            db.close();
        }
    }
}

TParametrosConexao ParametrosConexao(const QString& nome) {
    TParametrosConexao p;
    if (!QSqlDatabase::contains(nome)) return p;
    QSqlDatabase db = QSqlDatabase::database(nome, false);
    p.Servidor = db.hostName();
    if (!p.Servidor.isEmpty() && db.port() > 0) p.Servidor += QStringLiteral("/%1").arg(db.port());
    p.PathBD = db.databaseName();
    p.UsuarioBD = db.userName();
    p.SenhaBD = db.password();
    return p;
}

void CriaBancoDados(const TParametrosConexao& p, bool gravacaoSincrona) {
    auto aspas = [](QString s) { return s.replace(QLatin1Char('\''), QLatin1String("''")); };
    const QString usuario = p.UsuarioBD.isEmpty() ? QStringLiteral("SYSDBA") : p.UsuarioBD;
    const QString sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE 16384 "
                                       "DEFAULT CHARACTER SET UTF8")
                            .arg(aspas(TextoConexao(p)), aspas(usuario), aspas(p.SenhaBD));
    const QByteArray comando = sql.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle banco = 0;
    isc_tr_handle transacao = 0;
    auto falha = [&](const QString& acao) {
        const QString texto = TextoErroFirebird(status);
        return RecusaBanco(QStringLiteral("Não foi possível %1 o banco de dados \"%2\"!").arg(acao, p.PathBD), texto,
                           static_cast<int>(isc_sqlcode(status)));
    };
    if (isc_dsql_execute_immediate(status, &banco, &transacao, 0, comando.constData(), SQL_DIALECT_V6, nullptr))
        throw falha(QStringLiteral("criar"));
    isc_detach_database(status, &banco);
    if (gravacaoSincrona) return;
    // The setting is kept in the file: an attachment that asks for it changes it for good.
    const QByteArray nome = TextoConexao(p).toUtf8();
    const std::string dpb = Dpb(usuario, p.SenhaBD) + DpbInteiro(char(isc_dpb_force_write), 0);
    if (isc_attach_database(status, 0, nome.constData(), &banco, short(dpb.size()), dpb.data()))
        throw falha(QStringLiteral("abrir"));
    isc_detach_database(status, &banco);
}

}  // namespace orv

// Qt's driver starts every transaction (its own and the one per statement outside a transaction)
// with isc_start_transaction and no parameter block, which means "wait for a locked row without
// end": two workstations on one row could stall each other for as long as either transaction
// lives. This definition stands in for fbclient's within the process (the executables export it,
// see CMake), keeps the engine's default kind of transaction (concurrency, write, wait) and adds the
// lock time-out. Calls that bring their own parameter block are passed on unchanged.
namespace {
// The engine's transaction-list entry, as isc_start_multiple takes it.
struct TTeb {
    isc_db_handle* banco;
    int tamanhoTpb;
    const char* tpb;
};
}  // namespace

extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS* status, isc_tr_handle* transacao,
                                                               short quantidade, ...) {
    const int espera = orv::EsperaBloqueio();
    char padrao[] = {isc_tpb_version3, isc_tpb_write,        isc_tpb_concurrency, isc_tpb_wait,
                     isc_tpb_lock_timeout, 4,                 char(espera & 0xff),  char((espera >> 8) & 0xff),
                     char((espera >> 16) & 0xff), char((espera >> 24) & 0xff)};
    char semEspera[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_concurrency, isc_tpb_nowait};
    std::vector<TTeb> lista;
    va_list args;
    va_start(args, quantidade);
    for (short i = 0; i < quantidade; ++i) {
        TTeb t;
        t.banco = va_arg(args, isc_db_handle*);
        t.tamanhoTpb = va_arg(args, int);
        t.tpb = va_arg(args, const char*);
        if (t.tamanhoTpb == 0 || !t.tpb) {
            t.tpb = espera > 0 ? padrao : semEspera;
            t.tamanhoTpb = espera > 0 ? int(sizeof padrao) : int(sizeof semEspera);
        }
        lista.push_back(t);
    }
    va_end(args);
    return isc_start_multiple(status, transacao, quantidade, lista.data());
}
