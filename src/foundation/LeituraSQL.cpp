/*
 * Runs reads straight through the Firebird client library, or through QSqlQuery when the driver
 * has a transaction open, gives no attachment handle, or a value has a type not bound here. Inicia
 * picks the path. On the direct one, Abre takes the attachment's shared read transaction and a
 * kept or new statement, Executa binds the values and opens the cursor, Proxima fetches each row
 * into Linha, the getters decode it there and Libera ends the read. Transactions and idle
 * statements live in process-wide tables keyed by attachment handle, each table with its own
 * mutex; EncerraLeituras clears both for one connection.
 */
#include "foundation/LeituraSQL.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Fbclient.h"

#include <QHash>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <ibase.h>
#include <vector>

namespace orv {

namespace {

const QString kErroLeitura = QStringLiteral("Erro ao acessar o banco de dados!");

// The short form with the general message. The using line after it brings the longer form into
// this namespace, where this declaration would otherwise hide it.
EBancoDados ErroFb(const ISC_STATUS* status) { return orv::ErroFb(status, kErroLeitura); }
using orv::ErroFb;

// Columns described by the prepare itself; a statement with more of them costs one more describe
// in Abre.
constexpr short kColunasPrevistas = 32;

// One read transaction per attachment. Read-only read-committed transactions are committed at
// their start as far as the engine's bookkeeping goes: keeping one open holds back no garbage
// collection, and the engine ends it by itself when the attachment is detached.
struct TTransacoesLeitura {
    QMutex Trava;
    // Handle numbers can be used again after a detach, so an entry may be stale. That is found out
    // when the engine refuses it, and EsqueceTransacao then removes it.
    QHash<isc_db_handle, isc_tr_handle> PorAnexo;
};
TTransacoesLeitura& Transacoes() {
    static TTransacoesLeitura t;
    return t;
}

isc_tr_handle TransacaoLeitura(isc_db_handle anexo) {
    TTransacoesLeitura& t = Transacoes();
    // Held while the transaction starts, so two threads cannot start two for one attachment and
    // lose track of one of them.
    QMutexLocker trava(&t.Trava);
    auto it = t.PorAnexo.find(anexo);
    if (it != t.PorAnexo.end()) return it.value();
    // Read committed lets a transaction that stays open see what others commit later. With
    // rec_version, a row being changed by someone else is read in its last committed version
    // instead of raising a conflict.
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                         isc_tpb_nowait};
    ISC_STATUS_ARRAY st{};
    isc_tr_handle tr = 0;
    isc_start_transaction(st, &tr, 1, &anexo, short(sizeof tpb), tpb);
    if (Falhou(st)) throw ErroFb(st, QStringLiteral("Não foi possível iniciar a transação de leitura!"));
    t.PorAnexo.insert(anexo, tr);
    return tr;
}

// Forgets a transaction that the engine no longer knows (its attachment was closed and the
// handle number taken again).
void EsqueceTransacao(isc_db_handle anexo, isc_tr_handle tr) {
    TTransacoesLeitura& t = Transacoes();
    QMutexLocker trava(&t.Trava);
    auto it = t.PorAnexo.find(anexo);
    // The number is compared because another thread may already have put a fresh transaction in
    // this place, which must stay.
    if (it != t.PorAnexo.end() && it.value() == tr) t.PorAnexo.erase(it);
}

bool HandleInvalido(const ISC_STATUS* st) {
    // Position 1 of the status vector holds the main error code.
    return st[1] == isc_bad_trans_handle || st[1] == isc_bad_db_handle || st[1] == isc_req_sync;
}

// For statements kept from earlier reads, whose own handle may be stale too. Prepara uses the
// narrower test, as it has just allocated its statement.
bool ComandoInvalido(const ISC_STATUS* st) { return st[1] == isc_bad_stmt_handle || HandleInvalido(st); }

// Statements kept prepared for the attachment's life by the reads that ask for it (a search run
// again and again with other values): the engine then skips parsing and optimising them and, on
// a server, the prepare's round trip. A statement is taken out while a read uses it, so two reads
// of the same text at once each have their own.
struct TPreparado {
    QString Texto;   // kept as given: a statement found again costs no conversion
    size_t Chave = 0;                                 // ChaveTexto of Texto
    isc_stmt_handle Comando = 0;
    // The descriptors in BufSaida point into Linha and Nulos. Moving the vectors keeps their
    // memory where it is, so the pointers stay good; copying or resizing Linha or Nulos would
    // leave them pointing at the wrong place.
    std::vector<char> BufSaida, BufEntrada, Linha;   // described and laid out once
    std::vector<short> Nulos;
};
struct TPreparados {
    QMutex Trava;
    QHash<isc_db_handle, std::vector<TPreparado>> PorAnexo;   // idle ones, the latest used last
};
TPreparados& Preparados() {
    static TPreparados p;
    return p;
}
// The limit is per attachment and counts idle statements only; those in use by a read are out of
// the list.
constexpr size_t kMaxPreparados = 48;

void Descarta(isc_stmt_handle comando) {
    // A zero handle is accepted, so DevolvePreparado can call this whether or not something was
    // pushed out.
    if (!comando) return;
    ISC_STATUS_ARRAY st{};
    isc_dsql_free_statement(st, &comando, DSQL_drop);
}

// The key of a statement's text among the kept ones: its length and its last characters. The
// search's statements share long beginnings and differ towards their end, and hashing a whole text
// of a few kilobytes on every read cost a tenth of a search by code; equal keys are compared whole.
size_t ChaveTexto(const QString& texto) {
    // A text of 1000 characters is hashed from position 840 on; one of up to 160 is hashed whole.
    const qsizetype n = std::min<qsizetype>(texto.size(), 160);
    const std::u16string_view fim(reinterpret_cast<const char16_t*>(texto.constData()) + (texto.size() - n), size_t(n));
    // The length is mixed in so that texts with the same ending but different lengths usually get
    // different keys.
    return std::hash<std::u16string_view>{}(fim) ^ (size_t(texto.size()) * 0x9E3779B97F4A7C15ull);
}

// Hands over a kept statement with exactly this text and removes it from the list, so the caller
// owns the handle until it gives it back or drops it. When false, p is left as it was.
bool TomaPreparado(isc_db_handle anexo, const QString& texto, size_t chave, TPreparado& p) {
    TPreparados& t = Preparados();
    QMutexLocker trava(&t.Trava);
    auto it = t.PorAnexo.find(anexo);
    if (it == t.PorAnexo.end()) return false;
    std::vector<TPreparado>& v = it.value();
    // Searched from the end, where the latest used ones are. The test lowers i after comparing it,
    // so the unsigned counter stops at 0 without wrapping.
    for (size_t i = v.size(); i-- > 0;)
        if (v[i].Chave == chave && v[i].Texto == texto) {
            p = std::move(v[i]);
            v.erase(v.begin() + std::ptrdiff_t(i));
            return true;
        }
    return false;
}

void DevolvePreparado(isc_db_handle anexo, TPreparado&& p) {
    // The statement pushed out is dropped after the lock is released, since on a server that may
    // be a network call and other reads would wait for it.
    isc_stmt_handle sobra = 0;
    {
        TPreparados& t = Preparados();
        QMutexLocker trava(&t.Trava);
        std::vector<TPreparado>& v = t.PorAnexo[anexo];
        v.push_back(std::move(p));
        // The 49th idle statement pushes out the first of the list, the one unused for longest.
        if (v.size() > kMaxPreparados) {
            sobra = v.front().Comando;
            v.erase(v.begin());
        }
    }
    Descarta(sobra);
}

// Firebird counts days from 17 November 1858, which is Julian day 2400001. Its day 51544 becomes
// 2451545, or 1 January 2000.
QDate DataFb(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + 2400001); }
// Firebird's time unit is a ten-thousandth of a second, so 36005000 becomes 3600500 ms, or
// 01:00:00.500. Anything finer than a millisecond is cut.
QTime HoraFb(ISC_TIME t) { return QTime(0, 0).addMSecs(int(t / 10)); }

ISC_DATE DataParaFb(const QDate& d) { return ISC_DATE(d.toJulianDay() - 2400001); }
ISC_TIME HoraParaFb(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

// The engine sends NUMERIC and DECIMAL as an integer and a power of ten: 12345 with scale -2 goes
// to 1234.5 and then 123.45. A positive scale multiplies.
double Escala(qint64 v, short escala) {
    double r = double(v);
    for (short i = escala; i < 0; ++i) r /= 10.0;
    for (short i = 0; i < escala; ++i) r *= 10.0;
    return r;
}

// Gives the type Valor returns for the column, also used for null values and for the fields of
// Registro, so the two must change together.
QMetaType TipoQt(const XSQLVAR& v) {
    // The lowest bit of sqltype only says that the column may be null; it is masked off before
    // comparing.
    switch (v.sqltype & ~1) {
    case SQL_VARYING:
    case SQL_TEXT:
        return QMetaType::fromType<QString>();
    case SQL_SHORT:
    case SQL_LONG:
        // A scale below zero means decimals, so NUMERIC columns come out as double even when
        // stored as integers.
        return v.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64:
        return v.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::fromType<double>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_BLOB:
        return QMetaType::fromType<QByteArray>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    default:
        return QMetaType();
    }
}

// Values the fbclient path binds itself; anything else goes through the driver.
bool ValorSimples(const QVariant& v) {
    // The two last types are variants without a value, bound as NULL. A type added here needs its
    // own case in Liga, whose default branch sends the value as text.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
    case QMetaType::Bool:
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Copies the text in one pass, leaving quoted parts alone: "A = :COD AND B = ':X'" becomes "A = ?
// AND B = ':X'" and lists COD. A name used twice is listed twice, since each mark needs its own
// value.
QString ParametrosPosicionais(const QString& sql, QStringList* nomes) {
    QString r;
    r.reserve(sql.size());
    QChar aspas;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (!aspas.isNull()) {
            // A doubled quote inside a text, as in 'd''agua', closes it and opens it again at the
            // next character, so the state comes out right.
            if (c == aspas) aspas = QChar();
            r += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspas = c;
            r += c;
            continue;
        }
        // The colon must be followed by a letter or '_' and must not follow another colon, so "::"
        // and a time such as 10:30 are copied as they are.
        if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
            (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_'))) ++j;
            if (nomes) *nomes << sql.mid(i + 1, j - i - 1);
            r += QLatin1Char('?');
            // Stops on the name's last character, because the loop adds one.
            i = j - 1;
            continue;
        }
        r += c;
    }
    return r;
}

// The state of one read. Either Driver is set or the fbclient fields are in use; it owns its
// statement until Libera gives it back or drops it.
struct TLeituraSQL::TDados {
    // fbclient path
    isc_db_handle Anexo = 0;
    // Borrowed from the shared table: other reads of the attachment use it too, so it is not ended
    // here.
    isc_tr_handle Transacao = 0;
    isc_stmt_handle Comando = 0;
    std::vector<char> BufSaida, BufEntrada;
    std::vector<char> Linha;          // every output column's buffer, one block
    std::vector<short> Nulos;
    // One buffer per value. The input descriptors point into them, so they must stay untouched
    // until the execute.
    std::vector<std::vector<char>> Entradas;
    std::vector<short> NulosEntrada;
    bool Reaproveita = false;         // the statement goes back to the attachment's prepared ones
    QString Texto;
    size_t Chave = 0;                 // ChaveTexto of Texto, taken once per read
    // An XSQLDA has a variable length, so it lives in a block of bytes sized by XSQLDA_LENGTH. The
    // pointer is taken anew on each use because BufSaida can be assigned again.
    XSQLDA* Saida() { return reinterpret_cast<XSQLDA*>(BufSaida.data()); }
    const XSQLDA* Saida() const { return reinterpret_cast<const XSQLDA*>(BufSaida.data()); }
    XSQLDA* Entrada() { return reinterpret_cast<XSQLDA*>(BufEntrada.data()); }
    // driver path
    std::unique_ptr<QSqlQuery> Driver;
    // Built when first asked for: a search reads its columns by position, and naming 28 fields
    // costs as much as reading a short row.
    mutable QSqlRecord Campos;
    mutable bool TemCampos = false;
    bool Aberta = false;

    const QSqlRecord& Registro() const {
        // Needs the descriptors still here. Libera moves them away with a kept statement, so the
        // fields must first be asked for before the read ends; afterwards an unbuilt record stays
        // empty.
        if (!TemCampos && !Driver && !BufSaida.empty()) {
            Campos = QSqlRecord();
            const XSQLDA* saida = Saida();
            for (int i = 0; i < saida->sqld; ++i) {
                const XSQLVAR& v = saida->sqlvar[i];
                QSqlField f(QString::fromUtf8(v.aliasname, v.aliasname_length).simplified(), TipoQt(v),
                            QString::fromUtf8(v.relname, v.relname_length).simplified());
                f.setLength(v.sqllen);
                // The scale is negative for decimals, so -2 gives a precision of 2.
                f.setPrecision(-v.sqlscale);
                Campos.append(f);
            }
        }
        TemCampos = true;
        return Campos;
    }

    ~TDados() { Libera(); }
    // Ends the read on either path. It may be called again, as Proxima, Fecha and the destructor
    // do, because the handle and the driver query are cleared the first time.
    void Libera() {
        if (Comando && Reaproveita) {
            // Only the cursor closes (sent with the next request on a server); the statement stays.
            ISC_STATUS_ARRAY st{};
            isc_dsql_free_statement(st, &Comando, DSQL_close);
            // If the cursor could not be closed, the statement is not kept and the block below
            // drops it.
            if (!Falhou(st)) {
                TPreparado p;
                p.Texto = Texto;
                p.Chave = Chave;
                p.Comando = Comando;
                p.BufSaida = std::move(BufSaida);
                p.BufEntrada = std::move(BufEntrada);
                p.Linha = std::move(Linha);
                p.Nulos = std::move(Nulos);
                // Cleared before the statement is handed over, so the drop below does not free a
                // handle that now belongs to the list.
                Comando = 0;
                DevolvePreparado(Anexo, std::move(p));
            }
        }
        if (Comando) {
            ISC_STATUS_ARRAY st{};
            isc_dsql_free_statement(st, &Comando, DSQL_drop);
            Comando = 0;
        }
        Driver.reset();
        Aberta = false;
    }

    void Inicia(const QString& sql, const QVariantList& valores, QSqlDatabase db, bool reaproveita) {
        // A closed connection is reopened, as for any statement.
        if (!db.isOpen() && db.isValid() && !db.databaseName().isEmpty()) db.open();
        if (!db.isOpen())
            throw EBancoDados(QStringLiteral("Não há conexão aberta com o banco de dados!"), QString(), 0);
        bool simples = true;
        for (const QVariant& v : valores) simples = simples && ValorSimples(v);
        Anexo = AnexoDriver(db);
        // Inside the driver's open transaction a read must see changes not yet committed, which
        // the shared read transaction would not show; it therefore runs in the driver's own
        // transaction.
        if (TransacaoAberta(db) || !Anexo || !simples) {
            AbreDriver(sql, valores, db);
            return;
        }
        Reaproveita = reaproveita;
        Abre(sql, valores);
    }

    void AbreDriver(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
        Driver = std::make_unique<QSqlQuery>(ExecutaSQL(sql, valores, db));
        // The record is taken at once, so Registro returns it as it is and does not look at the
        // fbclient buffers.
        Campos = Driver->record();
        TemCampos = true;
        Aberta = true;
    }

    // Prepares in the read transaction; false when the transaction was not there any more.
    bool Prepara(const QByteArray& sql, ISC_STATUS* st) {
        isc_dsql_allocate_statement(st, &Anexo, &Comando);
        if (Falhou(st)) {
            // A stale handle is reported as false, so that Abre can try again with a new
            // transaction; other failures throw.
            if (HandleInvalido(st)) return false;
            throw ErroFb(st);
        }
        // Room for the usual number of columns, so that the prepare describes them in the same
        // call (on a server, a second describe is one more round trip).
        BufSaida.assign(XSQLDA_LENGTH(kColunasPrevistas), 0);
        Saida()->version = SQLDA_VERSION1;
        // sqln tells the engine how many columns fit; it answers in sqld with how many there are,
        // even when that is more.
        Saida()->sqln = kColunasPrevistas;
        isc_dsql_prepare(st, &Transacao, &Comando, 0, sql.constData(), SQL_DIALECT_V6, Saida());
        if (Falhou(st)) {
            const bool invalido = HandleInvalido(st);
            EBancoDados e = ErroFb(st, QStringLiteral("Erro ao preparar comando no banco de dados!"));
            // The drop writes to a status vector of its own, so st still carries the prepare's
            // failure when Abre throws from it after the second attempt.
            ISC_STATUS_ARRAY st2{};
            isc_dsql_free_statement(st2, &Comando, DSQL_drop);
            Comando = 0;
            if (invalido) return false;
            throw e;
        }
        return true;
    }

    // Tries a kept statement first when the read asked for one, and otherwise prepares, lays out
    // the row buffer, describes the parameters and executes.
    void Abre(const QString& sql, const QVariantList& valores) {
        ISC_STATUS_ARRAY st{};
        Transacao = TransacaoLeitura(Anexo);
        if (Reaproveita) {
            Texto = sql;
            Chave = ChaveTexto(sql);
            TPreparado p;
            if (TomaPreparado(Anexo, sql, Chave, p)) {
                Comando = p.Comando;
                BufSaida = std::move(p.BufSaida);
                BufEntrada = std::move(p.BufEntrada);
                Linha = std::move(p.Linha);
                Nulos = std::move(p.Nulos);
                TemCampos = false;
                // A kept statement comes with its columns and parameters described and its row
                // laid out, so only the values have to be bound.
                if (Executa(valores, st, true)) return;
                // The statement or the transaction went with an attachment closed behind our back.
                Descarta(Comando);
                Comando = 0;
                EsqueceTransacao(Anexo, Transacao);
                Transacao = TransacaoLeitura(Anexo);
            }
        }
        // Named parameters become marks only for the engine: a statement is kept under its text as given.
        const QByteArray texto =
            (sql.contains(QLatin1Char(':')) ? ParametrosPosicionais(sql, nullptr) : sql).toUtf8();
        // The first attempt may fail only because the shared transaction is stale. It is
        // forgotten, a new one is started, and a second failure is final.
        if (!Prepara(texto, st)) {
            EsqueceTransacao(Anexo, Transacao);
            Transacao = TransacaoLeitura(Anexo);
            if (!Prepara(texto, st)) throw ErroFb(st);
        }
        // Output columns
        const short colunas = Saida()->sqld;
        // With 40 columns sqld is 40 and sqln 32: the descriptor is made again with room for all
        // and filled by a second describe.
        if (colunas > Saida()->sqln) {
            BufSaida.assign(XSQLDA_LENGTH(colunas), 0);
            Saida()->version = SQLDA_VERSION1;
            Saida()->sqln = colunas;
            isc_dsql_describe(st, &Comando, SQL_DIALECT_V6, Saida());
            if (Falhou(st)) throw ErroFb(st);
        }
        // Positions are worked out first and pointers set in a second pass, because Linha must
        // have its final size before an address inside it is taken.
        size_t tamanho = 0;
        std::vector<size_t> posicoes(size_t(std::max<short>(colunas, 0)));
        for (int i = 0; i < colunas; ++i) {
            XSQLVAR& v = Saida()->sqlvar[i];
            // Rounds up to a multiple of 8 to align each column. A VARCHAR with sqllen 10 takes 12
            // bytes, so a column after it starts at 16, not 12.
            tamanho = (tamanho + 7) & ~size_t(7);
            posicoes[size_t(i)] = tamanho;
            // VARCHAR data starts with a two-byte length that sqllen does not count.
            tamanho += size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0);
        }
        Linha.assign(tamanho + 8, 0);
        Nulos.assign(size_t(std::max<short>(colunas, 0)), 0);
        TemCampos = false;
        for (int i = 0; i < colunas; ++i) {
            XSQLVAR& v = Saida()->sqlvar[i];
            v.sqldata = Linha.data() + posicoes[size_t(i)];
            v.sqlind = &Nulos[size_t(i)];
            // Marks the column as able to be null, so that the engine reports nulls through
            // sqlind, where Nulo looks for them.
            v.sqltype |= 1;
        }
        // Input values
        BufEntrada.assign(XSQLDA_LENGTH(std::max<int>(1, int(valores.size()))), 0);
        Entrada()->version = SQLDA_VERSION1;
        Entrada()->sqln = short(std::max<int>(1, int(valores.size())));
        // Sets sqld to the number of marks in the statement even when it exceeds the room given;
        // Executa compares it with the number of values.
        isc_dsql_describe_bind(st, &Comando, SQL_DIALECT_V6, Entrada());
        if (Falhou(st)) throw ErroFb(st);
        // The result is not needed: for a statement just prepared, Executa either succeeds or
        // throws.
        Executa(valores, st, false);
    }

    // Binds the values and opens the cursor. False, for a statement kept prepared, when its handle
    // or the transaction's is not valid any more; other failures throw.
    bool Executa(const QVariantList& valores, ISC_STATUS* st, bool preparado) {
        const int parametros = Entrada()->sqld;
        // Checked before binding, so the loop below never goes past the descriptors or the list of
        // values.
        if (parametros != valores.size())
            throw EBancoDados(QStringLiteral("Erro ao executar comando no banco de dados!\r\n"
                                             "Número de parâmetros diferente do número de valores."),
                              QString(), -313);
        // Both vectors get their final size before Liga stores addresses inside them. They are
        // made anew on each run, so nothing is left from a kept statement's earlier values.
        Entradas.assign(size_t(parametros), {});
        NulosEntrada.assign(size_t(parametros), 0);
        for (int i = 0; i < parametros; ++i) Liga(Entrada()->sqlvar[i], valores.at(i), size_t(i));
        isc_dsql_execute(st, &Transacao, &Comando, SQL_DIALECT_V6, parametros ? Entrada() : nullptr);
        if (Falhou(st)) {
            // Only a kept statement gets a second chance, since its handle may have died with an
            // earlier attachment.
            if (preparado && ComandoInvalido(st)) return false;
            throw ErroFb(st, QStringLiteral("Erro ao executar comando no banco de dados!"));
        }
        Aberta = true;
        return true;
    }

    // Describes the parameter by the value's own type and leaves the conversion to the column's
    // type to the engine. The buffer belongs to Entradas, so it outlives this call.
    void Liga(XSQLVAR& v, const QVariant& valor, size_t i) {
        std::vector<char>& b = Entradas[i];
        v.sqlind = &NulosEntrada[i];
        // A null keeps the type the descriptor already has and is told apart only by the
        // indicator; a zeroed buffer is still given.
        if (Nulo(valor)) {
            NulosEntrada[i] = -1;
            b.assign(size_t(v.sqllen) + 2, 0);
            v.sqldata = b.data();
            v.sqltype |= 1;
            return;
        }
        auto fixa = [&](short tipo, const void* dados, size_t n) {
            b.assign(n, 0);
            std::memcpy(b.data(), dados, n);
            v.sqltype = short(tipo | 1);
            // The scale described for the parameter has to be cleared: an integer 5 sent with the
            // scale -2 of a NUMERIC(15,2) would be read as 0.05.
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            v.sqllen = short(n);
            v.sqldata = b.data();
        };
        switch (valor.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt: {
            const ISC_LONG x = valor.toInt();
            fixa(SQL_LONG, &x, sizeof x);
            break;
        }
        case QMetaType::LongLong: {
            const ISC_INT64 x = valor.toLongLong();
            fixa(SQL_INT64, &x, sizeof x);
            break;
        }
        case QMetaType::Double: {
            const double x = valor.toDouble();
            fixa(SQL_DOUBLE, &x, sizeof x);
            break;
        }
        case QMetaType::Bool: {
            const FB_BOOLEAN x = valor.toBool() ? FB_TRUE : FB_FALSE;
            fixa(SQL_BOOLEAN, &x, sizeof x);
            break;
        }
        case QMetaType::QDate: {
            const ISC_DATE x = DataParaFb(valor.toDate());
            fixa(SQL_TYPE_DATE, &x, sizeof x);
            break;
        }
        case QMetaType::QTime: {
            const ISC_TIME x = HoraParaFb(valor.toTime());
            fixa(SQL_TYPE_TIME, &x, sizeof x);
            break;
        }
        case QMetaType::QDateTime: {
            const QDateTime d = valor.toDateTime();
            ISC_TIMESTAMP x{DataParaFb(d.date()), HoraParaFb(d.time())};
            fixa(SQL_TIMESTAMP, &x, sizeof x);
            break;
        }
        default: {
            // Of the types ValorSimples lets through, only text that is not null gets here.
            const QByteArray t = valor.toString().toUtf8();
            b.assign(size_t(t.size()) + 2, 0);
            const short n = short(t.size());
            // The text goes as VARCHAR: two bytes with the length in bytes, then the UTF-8 itself.
            std::memcpy(b.data(), &n, 2);
            std::memcpy(b.data() + 2, t.constData(), size_t(t.size()));
            v.sqltype = SQL_VARYING | 1;
            v.sqlscale = 0;
            v.sqlsubtype = 0;
            v.sqllen = n;
            v.sqldata = b.data();
            break;
        }
        }
    }

    // What the driver binds as NULL: a null variant and the null text, date and time values.
    static bool Nulo(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::QString:
            // An empty text that is not null is sent as an empty text; only a null QString becomes
            // NULL.
            return v.toString().isNull();
        case QMetaType::QDate:
            return !v.toDate().isValid();
        case QMetaType::QTime:
            return !v.toTime().isValid();
        case QMetaType::QDateTime:
            return !v.toDateTime().isValid();
        default:
            return v.isNull();
        }
    }

    // The position is not checked here: c must be from 0 to the number of columns minus one.
    const XSQLVAR& Var(int c) const { return Saida()->sqlvar[c]; }

    QByteArray LeBlob(const XSQLVAR& v) const {
        ISC_STATUS_ARRAY st{};
        isc_blob_handle blob = 0;
        ISC_QUAD id;
        // The row holds only the blob's id. Its content is fetched by the calls below, in the
        // transaction the row was read in.
        std::memcpy(&id, v.sqldata, sizeof id);
        // Copies, because the library wants pointers it may write to and this method is const.
        isc_db_handle anexo = Anexo;
        isc_tr_handle tr = Transacao;
        isc_open_blob2(st, &anexo, &tr, &blob, &id, 0, nullptr);
        if (Falhou(st)) throw ErroFb(st);
        QByteArray r;
        char buf[32768];
        for (;;) {
            unsigned short lidos = 0;
            const ISC_STATUS s = isc_get_segment(st, &blob, &lidos, sizeof buf, buf);
            // isc_segment means that the segment did not fit and goes on in the next call: one of
            // 40000 bytes arrives as 32768 and then 7232.
            if (s != 0 && s != isc_segment) break;
            r.append(buf, lidos);
        }
        isc_close_blob(st, &blob);
        return r;
    }
};

// Starts closed: Proxima returns false until an open read is moved in.
TLeituraSQL::TLeituraSQL() : d(std::make_unique<TDados>()) {}

TLeituraSQL::TLeituraSQL(const QString& sql, const QVariantList& valores, QSqlDatabase db)
    : d(std::make_unique<TDados>()) {
    d->Inicia(sql, valores, db, false);
}

// The last argument only selects this constructor, which keeps the statement prepared after the
// read.
TLeituraSQL::TLeituraSQL(const QString& sql, const QVariantList& valores, QSqlDatabase db, TPreparo)
    : d(std::make_unique<TDados>()) {
    d->Inicia(sql, valores, db, true);
}

namespace {
// Lists the values in the order in which the names occur in the text, repeating one for a name
// used twice.
QVariantList ValoresNomeados(const QString& sql, const QVariantMap& parametros) {
    QStringList nomes;
    ParametrosPosicionais(sql, &nomes);
    QVariantList valores;
    for (const QString& n : nomes) {
        auto it = parametros.constFind(n);
        // Tries the name as written, then with a colon before it, and at last ignoring case and
        // the colon, which takes a pass over the whole map.
        if (it == parametros.cend()) it = parametros.constFind(QLatin1Char(':') + n);
        if (it == parametros.cend()) {
            for (auto j = parametros.cbegin(); j != parametros.cend(); ++j) {
                QString k = j.key();
                if (k.startsWith(QLatin1Char(':'))) k.remove(0, 1);
                if (k.compare(n, Qt::CaseInsensitive) == 0) {
                    it = j;
                    break;
                }
            }
        }
        // A name that is not in the map gives an empty variant, which is bound as NULL and raises
        // no error.
        valores << (it == parametros.cend() ? QVariant() : it.value());
    }
    return valores;
}
}  // namespace

// The text goes on with its names. Abre turns them into marks with the same scan that ordered the
// values, so the two agree.
TLeituraSQL::TLeituraSQL(const QString& sql, const QVariantMap& parametros, QSqlDatabase db)
    : TLeituraSQL(sql, ValoresNomeados(sql, parametros), db) {}

// Defaulted here, where TDados is complete; its unique_ptr could not destroy it from the header.
TLeituraSQL::~TLeituraSQL() = default;
TLeituraSQL::TLeituraSQL(TLeituraSQL&&) noexcept = default;
TLeituraSQL& TLeituraSQL::operator=(TLeituraSQL&&) noexcept = default;

bool TLeituraSQL::Aberta() const { return d->Aberta; }
bool TLeituraSQL::NaTransacaoDoDriver() const { return d->Driver != nullptr; }

// Moves to the next row. At the end or on an error the read is released at once, so the values of
// the last row must be used before this call, and further calls return false.
bool TLeituraSQL::Proxima() {
    if (!d->Aberta) return false;
    if (d->Driver) {
        if (d->Driver->next()) return true;
        // Copied before Libera destroys the query. next() returns false both at the end and on
        // failure, and only the error tells them apart.
        const QSqlError e = d->Driver->lastError();
        d->Libera();
        if (e.isValid()) throw ErroBanco(e, kErroLeitura);
        return false;
    }
    ISC_STATUS_ARRAY st{};
    const ISC_STATUS r = isc_dsql_fetch(st, &d->Comando, SQL_DIALECT_V6, d->Saida());
    if (r == 0) return true;
    // 100 is the fetch's code for no more rows. Releasing here gives a kept statement back without
    // waiting for the object to be destroyed.
    if (r == 100) {
        d->Libera();
        return false;
    }
    EBancoDados e = ErroFb(st);
    d->Libera();
    throw e;
}

void TLeituraSQL::Fecha() { d->Libera(); }

int TLeituraSQL::NumColunas() const { return d->Registro().count(); }
const QSqlRecord& TLeituraSQL::Campos() const { return d->Registro(); }

bool TLeituraSQL::Nulo(int c) const {
    if (d->Driver) return d->Driver->isNull(c);
    // The fetch sets the indicator to -1 for a null.
    return d->Nulos[size_t(c)] == -1;
}

QString TLeituraSQL::Texto(int c) const {
    if (d->Driver) return d->Driver->value(c).toString();
    if (Nulo(c)) return QString();
    const XSQLVAR& v = d->Var(c);
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        short n;
        // Copied byte by byte into a short, which avoids reading the buffer through a pointer of
        // another type.
        std::memcpy(&n, v.sqldata, 2);
        return QString::fromUtf8(v.sqldata + 2, n);
    }
    case SQL_TEXT:
        // Padded with blanks to its width in bytes, as Valor gives it.
        return QString::fromUtf8(v.sqldata, v.sqllen);
    default:
        // Valor calls Texto only for VARCHAR, which is handled above, so the two do not call each
        // other in a circle.
        return Valor(c).toString();
    }
}

// Gives the text without building a QString, as the same bytes Texto decodes as UTF-8. The pointer
// leads into the row buffer and holds only until the next Proxima or the end of the read. False,
// with the outputs untouched, on the driver path, for a null and for a column that is not text.
bool TLeituraSQL::BytesTexto(int c, const char** dados, qsizetype* tamanho) const {
    if (d->Driver || Nulo(c)) return false;
    const XSQLVAR& v = d->Var(c);
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        short n;
        std::memcpy(&n, v.sqldata, 2);
        *dados = v.sqldata + 2;
        *tamanho = n;
        return true;
    }
    case SQL_TEXT:
        *dados = v.sqldata;
        *tamanho = v.sqllen;
        return true;
    default:
        return false;
    }
}

qint64 TLeituraSQL::Inteiro64(int c) const {
    if (d->Driver) return d->Driver->value(c).toLongLong();
    if (Nulo(c)) return 0;
    const XSQLVAR& v = d->Var(c);
    // Only whole numbers are read directly; one with decimals goes through Valor, where it becomes
    // a double.
    if (v.sqlscale == 0) {
        switch (v.sqltype & ~1) {
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, v.sqldata, sizeof x);
            return x;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, v.sqldata, sizeof x);
            return x;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, v.sqldata, sizeof x);
            return x;
        }
        default:
            break;
        }
    }
    return Valor(c).toLongLong();
}

int TLeituraSQL::Inteiro(int c) const { return int(Inteiro64(c)); }

double TLeituraSQL::Real(int c) const {
    if (d->Driver) return d->Driver->value(c).toDouble();
    // A null reads as 0, as in Inteiro64; callers that must tell them apart ask Nulo first.
    if (Nulo(c)) return 0;
    const XSQLVAR& v = d->Var(c);
    switch (v.sqltype & ~1) {
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return x;
    }
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, v.sqldata, sizeof x);
        // The raw 1999 of a NUMERIC with scale -2 becomes 19.99.
        return Escala(x, v.sqlscale);
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return Escala(x, v.sqlscale);
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return Escala(x, v.sqlscale);
    }
    default:
        return Valor(c).toDouble();
    }
}

QDate TLeituraSQL::Data(int c) const {
    if (d->Driver) {
        const QVariant v = d->Driver->value(c);
        // A timestamp gives its date part on both paths; Hora does the same with the time part.
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    }
    if (Nulo(c)) return QDate();
    const XSQLVAR& v = d->Var(c);
    switch (v.sqltype & ~1) {
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return DataFb(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return DataFb(x.timestamp_date);
    }
    default:
        return Valor(c).toDate();
    }
}

QTime TLeituraSQL::Hora(int c) const {
    if (d->Driver) {
        const QVariant v = d->Driver->value(c);
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
    }
    // A null gives an invalid QTime, which is not the same as midnight.
    if (Nulo(c)) return QTime();
    const XSQLVAR& v = d->Var(c);
    switch (v.sqltype & ~1) {
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return HoraFb(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return HoraFb(x.timestamp_time);
    }
    default:
        return Valor(c).toTime();
    }
}

QVariant TLeituraSQL::Valor(int c) const {
    if (d->Driver) return d->Driver->value(c);
    const XSQLVAR& v = d->Var(c);
    const QMetaType tipo = TipoQt(v);
    // The null variant still carries the column's type, so it is null but valid, unlike the empty
    // QVariant of an unknown type.
    if (Nulo(c)) return QVariant(tipo);
    switch (v.sqltype & ~1) {
    case SQL_VARYING:
        return Texto(c);
    case SQL_TEXT:
        // A CHAR column comes padded with blanks to its width in bytes, as the driver gives it.
        return QString::fromUtf8(v.sqldata, v.sqllen);
    case SQL_SHORT:
    case SQL_LONG:
        if (v.sqlscale < 0) return Real(c);
        return int(Inteiro64(c));
    case SQL_INT64:
        if (v.sqlscale < 0) return Real(c);
        return qlonglong(Inteiro64(c));
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Real(c);
    case SQL_TYPE_DATE:
        return Data(c);
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return HoraFb(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, v.sqldata, sizeof x);
        return QDateTime(DataFb(x.timestamp_date), HoraFb(x.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *reinterpret_cast<const FB_BOOLEAN*>(v.sqldata) != FB_FALSE;
    case SQL_BLOB:
        // The blob is read from the database on each call, so a caller that needs it twice should
        // keep the result.
        return d->LeBlob(v);
    default:
        return QVariant();
    }
}

QVariant ValorLeitura(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    TLeituraSQL l(sql, valores, db);
    // Without a row the result is an invalid QVariant. On the direct path a row holding NULL gives
    // a null one with the column's type, so isValid tells the two cases apart.
    return l.Proxima() ? l.Valor(0) : QVariant();
}

// Drops the idle statements of one attachment. Those in use by open reads are not in the list and
// come back to it when the reads end.
void LiberaComandosLeitura(QSqlDatabase db) {
    const isc_db_handle anexo = AnexoDriver(db);
    if (!anexo) return;
    std::vector<TPreparado> idos;
    {
        TPreparados& t = Preparados();
        QMutexLocker trava(&t.Trava);
        auto it = t.PorAnexo.find(anexo);
        if (it == t.PorAnexo.end()) return;
        // The list is taken out under the lock and its statements are dropped after it, so reads
        // on other attachments do not wait for the server.
        idos = std::move(it.value());
        t.PorAnexo.erase(it);
    }
    for (const TPreparado& p : idos) Descarta(p.Comando);
}

// Drops the kept statements and then commits the shared read transaction. Reads of this connection
// should be finished first, since they use that same transaction; a later read starts a new one.
void EncerraLeituras(QSqlDatabase db) {
    LiberaComandosLeitura(db);
    const isc_db_handle anexo = AnexoDriver(db);
    if (!anexo) return;
    TTransacoesLeitura& t = Transacoes();
    QMutexLocker trava(&t.Trava);
    auto it = t.PorAnexo.find(anexo);
    if (it == t.PorAnexo.end()) return;
    isc_tr_handle tr = it.value();
    // Taken from the table before the commit, so the handle cannot be handed out again once it has
    // ended.
    t.PorAnexo.erase(it);
    ISC_STATUS_ARRAY st{};
    isc_commit_transaction(st, &tr);
}

TContadoresBanco ContadoresBanco(QSqlDatabase db) {
    TContadoresBanco r;
    isc_db_handle anexo = AnexoDriver(db);
    // Without a Firebird attachment the counters keep their initial values.
    if (!anexo) return r;
    const char itens[] = {isc_info_next_transaction, isc_info_writes, isc_info_end};
    char buf[128];
    ISC_STATUS_ARRAY st{};
    isc_database_info(st, &anexo, short(sizeof itens), itens, short(sizeof buf), buf);
    if (Falhou(st)) throw ErroFb(st);
    // The reply is a row of items, each with a one-byte code, a two-byte length and a value of
    // that length, so one with a 4-byte value takes 7 bytes. isc_info_end closes the list.
    for (const char* p = buf; p < buf + sizeof buf && *p != isc_info_end;) {
        const char item = *p++;
        // The length comes with its low byte first whatever the machine, so it is read through the
        // library and not copied into a short.
        const short n = short(isc_vax_integer(p, 2));
        p += 2;
        const qint64 valor = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p), n);
        p += n;
        if (item == isc_info_next_transaction) r.ProximaTransacao = valor;
        else if (item == isc_info_writes) r.PaginasEscritas = valor;
    }
    return r;
}

}  // namespace orv
