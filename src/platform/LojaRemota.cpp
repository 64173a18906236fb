/*
 * Looks up products in another store's Firebird database through the client's C API. Opening a
 * connection splits the address into host, port and file, tests the host with a plain TCP
 * connection that obeys a time limit and the user's cancel, and only then attaches, keeping the
 * handle in m_db. The query needs that handle, so a connection must be opened first; each query
 * runs in a transaction of its own. Failures reach the caller as ELojaInalcancavel with a
 * Portuguese message, chosen in part by searching the status vector for known codes.
 */
#include "platform/LojaRemota.h"

#include "foundation/Fbclient.h"

#include "foundation/Espera.h"

#include <QElapsedTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <ibase.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace orv {

namespace {
// The login refused (wrong user or password).
bool LoginRecusado(const ISC_STATUS* st) {
    // The vector is read as tag and value pairs, so a code is found even behind other entries. The
    // bound leaves room for st[i + 1] at the last step.
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && st[i] != isc_arg_end; i += 2)
        if (st[i] == isc_arg_gds && st[i + 1] == isc_login) return true;
    return false;
}

// The server could not agree on wire encryption with a client that requires it.
bool CriptografiaRecusada(const ISC_STATUS* st) {
    for (int i = 0; i < ISC_STATUS_LENGTH - 1 && st[i] != isc_arg_end; i += 2)
        if (st[i] == isc_arg_gds && (st[i + 1] == isc_wirecrypt_incompatible || st[i + 1] == isc_miss_wirecrypt)) return true;
    return false;
}

// A TCP connection to the store's server within limiteMs, looked at every 100 ms so that the wait's
// "Cancelar" (foundation/Espera.h) ends it at once.
bool Alcancavel(const QString& host, int porta, int limiteMs) {
    // One clock serves the name lookup and every address tried: the limit is for the whole
    // attempt, not for each address.
    QElapsedTimer relogio;
    relogio.start();
    TCancelamento* cancelamento = CancelamentoAtual();
    const auto acabou = [&] { return relogio.elapsed() >= limiteMs || (cancelamento && cancelamento->Cancelado()); };
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(porta).constData(), &dica, &enderecos) != 0) return false;
    bool ligou = false;
    for (addrinfo* a = enderecos; a && !ligou && !acabou(); a = a->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the waiting is done in the
        // short polls below, where a cancel can be noticed.
        const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s < 0) continue;
        if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) {
            ligou = true;
        } else if (errno == EINPROGRESS) {
            while (!acabou()) {
                pollfd p{s, POLLOUT, 0};
                // With a limit of 3000 ms, 10 ms elapsed gives a 100 ms wait and 2950 ms gives 50.
                // The floor of 1 matters when time runs out just after acabou(): a negative
                // timeout would make poll wait indefinitely.
                const int n = ::poll(&p, 1, int(qBound<qint64>(qint64(1), qint64(limiteMs) - relogio.elapsed(), qint64(100))));
                if (n < 0 && errno != EINTR) break;
                if (n <= 0) continue;
                int erro = 0;
                socklen_t t = sizeof erro;
                ::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &t);
                // Writable only means that the attempt has ended; SO_ERROR tells whether it
                // connected. When refused, the outer loop goes on to the next address.
                ligou = erro == 0;
                break;
            }
        }
        ::close(s);
    }
    ::freeaddrinfo(enderecos);
    return ligou && !(cancelamento && cancelamento->Cancelado());
}

// Owns one statement's buffers: the SELECT and its columns.
struct TColuna {
    std::vector<char> dados;
    // Null indicator written by the fetch: nonzero when the column is NULL, and dados then holds
    // no value to read.
    short nulo = 0;
};
}  // namespace

TLojaRemota::TLojaRemota(const QString& endereco, const QString& usuario, const QString& senha, int limiteMs)
    : m_endereco(endereco.trimmed()), m_usuario(usuario), m_senha(senha), m_limiteMs(limiteMs) {}

TLojaRemota::~TLojaRemota() { Desconecta(); }

// Splits "host/port:file". For "loja/3051:/dados/a.fdb" the first colon is at 9, giving host
// "loja", port 3051 and file "/dados/a.fdb"; without the slash the port stays 3050. An empty host
// means a local file.
void TLojaRemota::Separa(const QString& endereco, QString& host, int& porta, QString& arquivo) {
    host.clear();
    porta = 3050;
    arquivo = endereco;
    const int dois = int(endereco.indexOf(':'));
    // "C:/..." style paths and plain files have no host part.
    if (dois <= 1 || endereco.startsWith('/')) return;
    QString h = endereco.left(dois);
    arquivo = endereco.mid(dois + 1);
    const int barra = int(h.indexOf('/'));
    if (barra >= 0) {
        porta = h.mid(barra + 1).toInt();
        h = h.left(barra);
    }
    host = h;
}

// Drops any earlier connection first and sets m_db only after a successful attach, so a throw
// leaves the object disconnected.
void TLojaRemota::Conecta() {
    Desconecta();
    QString host, arquivo;
    int porta = 3050;
    Separa(m_endereco, host, porta, arquivo);
    if (m_endereco.isEmpty()) throw ELojaInalcancavel(QStringLiteral("Endereço da loja remota não informado!"));
    if (!host.isEmpty()) {
        // The engine's own connect wait is long; an unreachable store must give up within the limit,
        // and at once when the user cancels the wait.
        if (!Alcancavel(host, porta, m_limiteMs)) throw ELojaInalcancavel(QStringLiteral("Loja remota inalcançável (%1)!").arg(host));
    }
    const std::string nome = m_endereco.toStdString();
    // Milliseconds rounded up to whole seconds, at least 1: 2500 becomes 3.
    const int segundos = qMax(1, (m_limiteMs + 999) / 1000);
    std::string dpb = Dpb(m_usuario, m_senha) + DpbInteiro(char(isc_dpb_connect_timeout), unsigned(segundos));
    if (!host.isEmpty()) {
        // The password and the stock travel between stores: a server that cannot encrypt the wire is refused.
        static const std::string cripto = "WireCrypt = Required";
        // A parameter item is a tag, a one-byte length and the text, so this text may not exceed
        // 255 bytes.
        dpb += char(isc_dpb_config);
        dpb += char(cripto.size());
        dpb += cripto;
    }
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = 0;
    isc_attach_database(st, 0, nome.c_str(), &db, short(dpb.size()), dpb.data());
    if (Falhou(st)) {
        if (LoginRecusado(st)) throw ELojaInalcancavel(QStringLiteral("Usuário ou senha da loja remota recusados!"));
        if (CriptografiaRecusada(st))
            throw ELojaInalcancavel(QStringLiteral("O servidor da loja remota não aceita conexão criptografada (WireCrypt)!"));
        throw ELojaInalcancavel(QStringLiteral("Não foi possível abrir o banco de dados da loja remota!"));
    }
    m_db = db;
}

// May be called repeatedly; without a connection it does nothing.
void TLojaRemota::Desconecta() {
    if (!m_db) return;
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = m_db;
    isc_detach_database(st, &db);
    m_db = 0;
}

// Returns one entry per matching row, and an empty list when nothing matches.
QList<TProdutoRemoto> TLojaRemota::ProdutosPor(TReferenciaRemota campo, const QString& valor) {
    if (!m_db) throw ELojaInalcancavel(QStringLiteral("Loja remota não conectada!"));
    // One of two fixed statements; the reference is the only value and it is bound.
    const char* sql = campo == TReferenciaRemota::Interna
                          ? "Select CodProFabr, Estoque, PreVenda From Produtos Where ReferenciaInterna = ?"
                          : "Select CodProFabr, Estoque, PreVenda From Produtos Where CodProFabr = ?";
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = m_db;
    isc_tr_handle tr = 0;
    // Read-only and read committed: with rec_version and nowait, the last committed version of a
    // row is read without waiting for a writer.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(st, &tr, 1, &db, short(sizeof tpb), tpb);
    // Rolls back a transaction still open and returns the exception for the caller to throw. It
    // uses its own status vector, leaving st as it was.
    const auto falha = [&] {
        ISC_STATUS_ARRAY s2{};
        if (tr) isc_rollback_transaction(s2, &tr);
        return ELojaInalcancavel(QStringLiteral("A consulta à loja remota falhou!"));
    };
    if (Falhou(st)) throw falha();
    isc_stmt_handle stmt = 0;
    isc_dsql_allocate_statement(st, &db, &stmt);
    if (Falhou(st)) throw falha();
    std::vector<char> bufSaida(XSQLDA_LENGTH(3));
    auto* saida = reinterpret_cast<XSQLDA*>(bufSaida.data());
    std::memset(saida, 0, bufSaida.size());
    saida->version = SQLDA_VERSION1;
    saida->sqln = 3;
    isc_dsql_prepare(st, &tr, &stmt, 0, sql, SQL_DIALECT_V6, saida);
    // The prepare sets sqld to the number of columns found. The statement is dropped here because
    // falha() ends only the transaction.
    if (Falhou(st) || saida->sqld != 3) {
        ISC_STATUS_ARRAY s2{};
        isc_dsql_free_statement(s2, &stmt, DSQL_drop);
        throw falha();
    }
    TColuna cols[3];
    for (int i = 0; i < 3; ++i) {
        XSQLVAR& v = saida->sqlvar[i];
        // The low bit of sqltype is the nullable flag: 497 becomes 496, SQL_LONG.
        const int tipo = v.sqltype & ~1;
        if (tipo == SQL_DOUBLE || tipo == SQL_FLOAT || tipo == SQL_LONG || tipo == SQL_INT64 || tipo == SQL_SHORT) {
            // Asks the engine to convert each numeric type to double. With scale 0 a NUMERIC
            // stored as 1250 with scale -2 arrives as 12.5.
            v.sqltype = SQL_DOUBLE | 1;
            v.sqlscale = 0;
            v.sqllen = sizeof(double);
        } else {
            v.sqltype = SQL_VARYING | 1;
            v.sqllen = qMax<short>(v.sqllen, 4) * 4;
        }
        // The 2 extra bytes hold the length prefix that precedes a VARYING value.
        cols[i].dados.assign(size_t(v.sqllen) + 2, 0);
        v.sqldata = cols[i].dados.data();
        v.sqlind = &cols[i].nulo;
    }
    // Must outlive the execute, since the input descriptor points into its buffer.
    const QByteArray texto = valor.trimmed().toUtf8();
    std::vector<char> bufEntrada(XSQLDA_LENGTH(1));
    auto* entrada = reinterpret_cast<XSQLDA*>(bufEntrada.data());
    std::memset(entrada, 0, bufEntrada.size());
    entrada->version = SQLDA_VERSION1;
    entrada->sqln = entrada->sqld = 1;
    short semNulo = 0;
    entrada->sqlvar[0].sqltype = SQL_TEXT | 1;
    entrada->sqlvar[0].sqllen = short(texto.size());
    entrada->sqlvar[0].sqldata = const_cast<char*>(texto.constData());
    entrada->sqlvar[0].sqlind = &semNulo;
    isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, entrada);
    QList<TProdutoRemoto> r;
    if (!Falhou(st)) {
        while (isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, saida) == 0) {
            // Each fetch overwrites the same buffers, so the row is copied out before the next
            // one. A NULL column leaves the field of p as constructed.
            TProdutoRemoto p;
            if (!cols[0].nulo) {
                const short n = *reinterpret_cast<short*>(cols[0].dados.data());
                p.CodProFabr = QString::fromUtf8(cols[0].dados.data() + 2, n).trimmed();
            }
            if (!cols[1].nulo) std::memcpy(&p.Estoque, cols[1].dados.data(), sizeof(double));
            if (!cols[2].nulo) std::memcpy(&p.PreVenda, cols[2].dados.data(), sizeof(double));
            r << p;
        }
    }
    const bool erro = Falhou(st) && st[1] != isc_arg_end && r.isEmpty() && st[1] != 100;
    ISC_STATUS_ARRAY s2{};
    isc_dsql_free_statement(s2, &stmt, DSQL_drop);
    isc_commit_transaction(s2, &tr);
    // A successful commit has zeroed tr, so falha() then skips the rollback.
    if (erro) throw falha();
    return r;
}

}  // namespace orv
