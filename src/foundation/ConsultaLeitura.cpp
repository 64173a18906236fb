/*
 * Runs one SELECT at a time through Firebird's C API, on an attachment and a read-only transaction
 * of its own, under the report user instead of the system's login. Abre checks the text, attaches,
 * prepares, asks the server for the statement type, binds the buffers and executes; Busca then
 * fetches rows in batches, and Valor turns the raw buffers into QVariant. TDados holds the handles
 * and buffers, and its Fecha releases them in order, on success, failure or destruction. A refusal
 * over a table that keeps passwords is reworded to point to the view that leaves them out.
 */
#include "foundation/ConsultaLeitura.h"

#include "foundation/Erros.h"
#include "foundation/MensagensBanco.h"
#include "foundation/Instalacao.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <cstring>
#include <ctime>
#include <ibase.h>

namespace orv {

QString UsuarioRelatorios() { return Instalacao::Valor(QStringLiteral("Banco/UsuarioRelatorios"), QStringLiteral("ORVRELAT")); }
QString SenhaRelatorios() { return Instalacao::Valor(QStringLiteral("Banco/SenhaRelatorios"), QStringLiteral("orvrelat")); }

// Tables with secret columns, and which ones. The keys are upper case because
// MensagemTabelaSecreta looks up the name in upper case.
const QMap<QString, QStringList>& ColunasSecretas() {
    static const QMap<QString, QStringList> m = {
        {QStringLiteral("USUARIOS"), {QStringLiteral("SENHA")}},
        {QStringLiteral("VENDEDORES"), {QStringLiteral("SENHA")}},
        {QStringLiteral("FORNECEDORES"), {QStringLiteral("SENHA")}},
        {QStringLiteral("SERVIDORESREMOTOS"), {QStringLiteral("SENHA")}},
        {QStringLiteral("CONFIG"),
         {QStringLiteral("SENHASMTP"), QStringLiteral("SENHASERVIDORREMOTO"), QStringLiteral("SENHACERTDIG"),
          QStringLiteral("IMPRESSAOCHAVE"), QStringLiteral("CHAVECDC")}},
    };
    return m;
}

// Naming rule for the views without secrets: " usuarios " gives REL_USUARIOS.
QString VisaoRelatorio(const QString& tabela) { return QStringLiteral("REL_") + tabela.trimmed().toUpper(); }

// Returns an empty text when the message is not a permission refusal or the table is not in
// ColunasSecretas; Falha then uses its general wording.
QString MensagemTabelaSecreta(const QString& textoServidor) {
    // "no permission for SELECT access to TABLE USUARIOS" (the name may come quoted).
    static const QRegularExpression re(QStringLiteral("no permission for \\w+ access to (?:TABLE|VIEW) \"?([A-Za-z0-9_$]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(textoServidor);
    if (!m.hasMatch()) return {};
    const QString tabela = m.captured(1).toUpper();
    if (!ColunasSecretas().contains(tabela)) return {};
    return QStringLiteral("Os relatórios não podem ler a tabela %1, que guarda senhas!\r\n"
                          "Use %2, com as mesmas colunas sem as senhas.")
        .arg(tabela, VisaoRelatorio(tabela));
}

bool ComecaComSelect(const QString& sql) {
    int i = 0;
    const int n = sql.size();
    while (i < n) {
        if (sql[i].isSpace() || sql[i] == QLatin1Char('(')) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql[i] != QLatin1Char('\n')) ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const int f = sql.indexOf(QLatin1String("*/"), i + 2);
            // A comment that never closes leaves no statement to run.
            if (f < 0) return false;
            i = f + 2;
        } else {
            break;
        }
    }
    // Takes letters only, so "Select*" yields SELECT, while "SELECTED" stays whole and is refused.
    int j = i;
    while (j < n && sql[j].isLetter()) ++j;
    const QString palavra = sql.mid(i, j - i).toUpper();
    return palavra == QLatin1String("SELECT") || palavra == QLatin1String("WITH");
}

namespace {

const QString kSoSelect = QStringLiteral("Somente consultas (SELECT) podem ser executadas!");

// Reads the status vector at once, so it has to be called before another API call reuses that
// vector. palavras is the wording handed to RecusaBanco when no secret table is involved.
EBancoDados Falha(const ISC_STATUS* status, const QString& palavras) {
    const QString t = TextoErroFirebird(reinterpret_cast<const intptr_t*>(status));
    const int codigo = int(isc_sqlcode(const_cast<ISC_STATUS*>(status)));
    // A read of a table that keeps secrets is refused in the system's words, with the way round it.
    if (const QString m = MensagemTabelaSecreta(t); !m.isEmpty()) return EBancoDados(m, t, codigo);
    return RecusaBanco(palavras, t, codigo);
}

// One entry of the parameter block: tag, length, bytes. The length takes a single byte, so valor
// can have at most 255 bytes.
void Adiciona(QByteArray& dpb, char tag, const QByteArray& valor) {
    dpb.append(tag);
    dpb.append(char(valor.size()));
    dpb.append(valor);
}

// Room for n columns, and for one at the least. Zeroed memory leaves every data and indicator
// pointer null until it is bound; the block comes from calloc, so it is released with std::free.
XSQLDA* NovoXsqlda(int n) {
    const int k = std::max(n, 1);
    auto* x = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(k)));
    x->version = SQLDA_VERSION1;
    x->sqln = short(k);
    return x;
}

}  // namespace

// The XSQLDA structures only point into Buffers, Nulos and their input counterparts. Those vectors
// must therefore keep their size from binding until Fecha.
struct TConsultaLeitura::TDados {
    isc_db_handle Banco = 0;
    isc_tr_handle Transacao = 0;
    isc_stmt_handle Comando = 0;
    XSQLDA* Saida = nullptr;
    XSQLDA* Entrada = nullptr;
    std::vector<QByteArray> Buffers;  // output data, one per column
    // One indicator per column, written by each fetch: negative means NULL.
    std::vector<short> Nulos;
    std::vector<QByteArray> BuffersEntrada;
    std::vector<short> NulosEntrada;
    QStringList Nomes;
    std::vector<QMetaType::Type> Tipos;
    bool Aberta = false;
    bool Fim = true;

    ~TDados() { Fecha(); }
    // Statement, then transaction, then attachment: each depends on the one after it. Rolling back
    // loses nothing, because the transaction only reads. Handles return to zero, so a second call,
    // or a call after a partial Abre, releases only what exists.
    void Fecha() {
        ISC_STATUS_ARRAY st{};
        if (Comando) isc_dsql_free_statement(st, &Comando, DSQL_drop);
        if (Transacao) isc_rollback_transaction(st, &Transacao);
        if (Banco) isc_detach_database(st, &Banco);
        Comando = 0;
        Transacao = 0;
        Banco = 0;
        std::free(Saida);
        std::free(Entrada);
        Saida = Entrada = nullptr;
        Buffers.clear();
        Nulos.clear();
        BuffersEntrada.clear();
        NulosEntrada.clear();
        Nomes.clear();
        Tipos.clear();
        Aberta = false;
        Fim = true;
    }

    // The row holds only the blob's id; the content is read here, within the same transaction,
    // while Busca is building the row.
    QVariant LeBlob(ISC_QUAD id) {
        ISC_STATUS_ARRAY st{};
        isc_blob_handle blob = 0;
        if (isc_open_blob2(st, &Banco, &Transacao, &blob, &id, 0, nullptr)) throw Falha(st, QString());
        QByteArray bytes;
        char pedaco[8192];
        for (;;) {
            unsigned short lido = 0;
            const ISC_STATUS r = isc_get_segment(st, &blob, &lido, sizeof pedaco, pedaco);
            if (r == isc_segstr_eof) break;
            // isc_segment only says that the segment is longer than the buffer; the piece is kept
            // and the rest comes with the next call.
            if (r && r != isc_segment) {
                isc_close_blob(st, &blob);
                throw Falha(st, QString());
            }
            bytes.append(pedaco, lido);
        }
        isc_close_blob(st, &blob);
        return QString::fromUtf8(bytes);
    }

    QVariant Valor(int c) {
        const XSQLVAR& v = Saida->sqlvar[c];
        // The low bit of sqltype marks a column that can be NULL, and only then is the indicator
        // looked at. The null carries the column's type, so the caller still knows what it would
        // have been.
        if ((v.sqltype & 1) && Nulos[c] < 0) return QVariant(QMetaType(Tipos[c]));
        const char* p = v.sqldata;
        // Scaled numbers arrive as integers: with sqlscale -2, a stored 1234 is divided by 100 and
        // gives 12.34.
        const double escala = v.sqlscale < 0 ? std::pow(10.0, -v.sqlscale) : 1.0;
        switch (v.sqltype & ~1) {
        case SQL_TEXT: {
            // CHAR values come padded to the full width, so trailing blanks and zero characters
            // are cut; leading ones stay.
            QString s = QString::fromUtf8(p, v.sqllen);
            int fim = s.size();
            while (fim > 0 && (s[fim - 1] == QLatin1Char(' ') || s[fim - 1] == QChar(0))) --fim;
            s.truncate(fim);
            return s;
        }
        case SQL_VARYING: {
            // The first two bytes give the length in bytes, and the text follows. It is copied
            // with memcpy, as the numbers below are, since a char buffer is not to be read through
            // a pointer of another type.
            short tam;
            std::memcpy(&tam, p, 2);
            return QString::fromUtf8(p + 2, tam);
        }
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, p, sizeof x);
            return v.sqlscale < 0 ? QVariant(x / escala) : QVariant(int(x));
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, p, sizeof x);
            return v.sqlscale < 0 ? QVariant(x / escala) : QVariant(int(x));
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, p, sizeof x);
            // A scaled value becomes a double, which holds about 15 significant digits; unscaled
            // ones stay whole as 64-bit integers.
            return v.sqlscale < 0 ? QVariant(double(x) / escala) : QVariant(qlonglong(x));
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, sizeof x);
            return double(x);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, sizeof x);
            return x;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            struct tm t {};
            isc_decode_timestamp(&ts, &t);
            // struct tm counts years from 1900 and months from 0. The time part is in
            // ten-thousandths of a second: 12345678 is 00:20:34 with a remainder of 5678, which
            // gives 567 milliseconds.
            return QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                             QTime(t.tm_hour, t.tm_min, t.tm_sec, int((ts.timestamp_time % 10000) / 10)));
        }
        case SQL_TYPE_DATE: {
            ISC_DATE dt;
            std::memcpy(&dt, p, sizeof dt);
            struct tm t {};
            isc_decode_sql_date(&dt, &t);
            return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME tm_;
            std::memcpy(&tm_, p, sizeof tm_);
            struct tm t {};
            isc_decode_sql_time(&tm_, &t);
            return QTime(t.tm_hour, t.tm_min, t.tm_sec, int((tm_ % 10000) / 10));
        }
        case SQL_BOOLEAN:
            return bool(*p);
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            // Subtype 1 is text. Other blobs show a fixed mark and their content is not fetched.
            if (v.sqlsubtype == 1) return LeBlob(id);
            return QStringLiteral("(BLOB)");
        }
        default:
            return QVariant();
        }
    }
};

TConsultaLeitura::TConsultaLeitura() : d(std::make_unique<TDados>()) {}
// Destroying TDados closes whatever is still open, so an object dropped halfway through a result
// leaves no attachment behind.
TConsultaLeitura::~TConsultaLeitura() = default;

// Borrows only the parameters of the named connection; the query still gets a separate attachment.
void TConsultaLeitura::Abre(const QString& sql, const QVariantList& valores, const QString& conexao) {
    Abre(sql, valores, ParametrosConexao(conexao));
}

// Closes any earlier query first, even when the new text is then refused. Every failure leaves the
// object closed, with Aberta false.
void TConsultaLeitura::Abre(const QString& sql, const QVariantList& valores, const TParametrosConexao& p) {
    Fecha();
    if (!ComecaComSelect(sql)) throw EOrvalis(kSoSelect);
    ISC_STATUS_ARRAY st{};

    // The attachment of the report user.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    Adiciona(dpb, char(isc_dpb_user_name), UsuarioRelatorios().toUtf8());
    // The embedded engine does not check passwords, so one is sent only when a server is named.
    if (!p.Servidor.trimmed().isEmpty()) Adiciona(dpb, char(isc_dpb_password), SenhaRelatorios().toUtf8());
    Adiciona(dpb, char(isc_dpb_lc_ctype), QByteArrayLiteral("UTF8"));
    const QByteArray banco = TextoConexao(p).toUtf8();
    if (isc_attach_database(st, 0, banco.constData(), &d->Banco, short(dpb.size()), dpb.constData())) {
        const QString texto = TextoErroFirebird(reinterpret_cast<const intptr_t*>(st));
        d->Banco = 0;
        throw RecusaBanco(MensagemFalhaConexao(p, texto), texto, int(isc_sqlcode(st)));
    }

    // A read-only, read-committed transaction of its own.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                               isc_tpb_nowait};
    // Read committed with record versions sees the last committed version of a row, and nowait
    // means that a row held by another user never stalls a report.
    if (isc_start_transaction(st, &d->Transacao, 1, &d->Banco, short(sizeof tpb), tpb)) {
        // The exception is built before Fecha, while the status still describes this failure.
        const EBancoDados e = Falha(st, QString());
        Fecha();
        throw e;
    }
    try {
        if (isc_dsql_allocate_statement(st, &d->Banco, &d->Comando)) throw Falha(st, QString());
        // One column is a first guess: prepare reports the true number in sqld even when the room
        // is short.
        d->Saida = NovoXsqlda(1);
        const QByteArray texto = sql.toUtf8();
        if (isc_dsql_prepare(st, &d->Transacao, &d->Comando, 0, texto.constData(), SQL_DIALECT_V6, d->Saida))
            throw Falha(st, QString());

        // Only a plain SELECT goes on (not SELECT ... WITH LOCK, not EXECUTE BLOCK, not a DML).
        const char pedido[] = {isc_info_sql_stmt_type};
        char resposta[16] = {};
        if (isc_dsql_sql_info(st, &d->Comando, sizeof pedido, pedido, sizeof resposta, resposta)) throw Falha(st, QString());
        int tipo = -1;
        if (resposta[0] == isc_info_sql_stmt_type) {
            // The reply is the item code, a two-byte length and the value, low byte first. With a
            // length of 4, the type is read from the four bytes after it. If the item does not
            // come back, tipo stays -1 and the query is refused.
            const short tam = short(isc_vax_integer(resposta + 1, 2));
            tipo = int(isc_vax_integer(resposta + 3, tam));
        }
        if (tipo != isc_info_sql_stmt_select) throw EOrvalis(kSoSelect);

        // For a query of 12 columns sqln is 1 and sqld 12: the structure is allocated again with
        // room for 12 and described anew, without preparing twice.
        if (d->Saida->sqld > d->Saida->sqln) {
            const int n = d->Saida->sqld;
            std::free(d->Saida);
            d->Saida = NovoXsqlda(n);
            if (isc_dsql_describe(st, &d->Comando, SQL_DIALECT_V6, d->Saida)) throw Falha(st, QString());
        }
        const int n = d->Saida->sqld;
        // Sized once, before any address is taken; growing either vector inside the loop would
        // leave sqldata and sqlind pointing at freed memory.
        d->Buffers.resize(n);
        d->Nulos.assign(n, 0);
        for (int c = 0; c < n; ++c) {
            XSQLVAR& v = d->Saida->sqlvar[c];
            // sqllen leaves out the two length bytes of a VARCHAR: 120 bytes of text need a buffer
            // of 122.
            const int tam = (v.sqltype & ~1) == SQL_VARYING ? v.sqllen + 2 : v.sqllen;
            d->Buffers[c] = QByteArray(std::max(tam, 8), 0);
            v.sqldata = d->Buffers[c].data();
            v.sqlind = &d->Nulos[c];
            d->Nomes << QString::fromUtf8(v.aliasname, v.aliasname_length).trimmed();
            // These types must agree with what Valor returns for the same sqltype, because they
            // also type the NULLs. Text and blobs keep QString.
            QMetaType::Type t = QMetaType::QString;
            switch (v.sqltype & ~1) {
            case SQL_SHORT:
            case SQL_LONG: t = v.sqlscale < 0 ? QMetaType::Double : QMetaType::Int; break;
            case SQL_INT64: t = v.sqlscale < 0 ? QMetaType::Double : QMetaType::LongLong; break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT: t = QMetaType::Double; break;
            case SQL_TIMESTAMP: t = QMetaType::QDateTime; break;
            case SQL_TYPE_DATE: t = QMetaType::QDate; break;
            case SQL_TYPE_TIME: t = QMetaType::QTime; break;
            case SQL_BOOLEAN: t = QMetaType::Bool; break;
            default: break;
            }
            d->Tipos.push_back(t);
        }

        // Parameters are sent as text; the server converts them to the types it described.
        d->Entrada = NovoXsqlda(std::max<int>(1, valores.size()));
        if (isc_dsql_describe_bind(st, &d->Comando, SQL_DIALECT_V6, d->Entrada)) throw Falha(st, QString());
        // Since the counts must match, the structure allocated above always has room for every
        // parameter.
        if (d->Entrada->sqld != valores.size())
            throw EOrvalis(QStringLiteral("A consulta espera %1 parâmetro(s) e recebeu %2!")
                               .arg(d->Entrada->sqld)
                               .arg(valores.size()));
        const int np = d->Entrada->sqld;
        d->BuffersEntrada.resize(np);
        d->NulosEntrada.assign(np, 0);
        for (int i = 0; i < np; ++i) {
            const QVariant& val = valores[i];
            QByteArray t;
            if (val.typeId() == QMetaType::QDate) t = val.toDate().toString(Qt::ISODate).toLatin1();
            else if (val.typeId() == QMetaType::QDateTime) t = val.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            else if (val.typeId() == QMetaType::Double) t = QByteArray::number(val.toDouble(), 'g', 17);
            else if (val.typeId() == QMetaType::Bool) t = val.toBool() ? "TRUE" : "FALSE";
            else t = val.toString().toUtf8();
            // An empty text still gets one byte, so that sqldata has something to point at; sqllen
            // stays 0, so the blank is not part of the value.
            d->BuffersEntrada[i] = t.isEmpty() ? QByteArray(1, ' ') : t;
            XSQLVAR& v = d->Entrada->sqlvar[i];
            // Replaces the described type with nullable text. Without the low bit, the indicator
            // set below would not be taken into account.
            v.sqltype = SQL_TEXT | 1;
            v.sqlsubtype = 4;  // UTF8
            v.sqlscale = 0;
            // The length is a short, so a parameter can have at most 32767 bytes in UTF-8.
            v.sqllen = short(t.size());
            v.sqldata = d->BuffersEntrada[i].data();
            d->NulosEntrada[i] = val.isNull() ? -1 : 0;
            v.sqlind = &d->NulosEntrada[i];
        }
        if (isc_dsql_execute(st, &d->Transacao, &d->Comando, SQL_DIALECT_V6, np ? d->Entrada : nullptr))
            throw Falha(st, QString());
    } catch (...) {
        // Releases the statement, transaction and attachment, and the caller receives the original
        // exception.
        Fecha();
        throw;
    }
    // Set only after the execution succeeded, so Busca never fetches from a half-prepared
    // statement.
    d->Aberta = true;
    d->Fim = false;
}

bool TConsultaLeitura::Aberta() const { return d->Aberta; }
void TConsultaLeitura::Fecha() { d->Fecha(); }
int TConsultaLeitura::NumColunas() const { return int(d->Tipos.size()); }
// An index out of range gives an empty name here, whereas TipoColuna needs one between 0 and
// NumColunas() - 1.
QString TConsultaLeitura::NomeColuna(int i) const { return d->Nomes.value(i); }
QMetaType::Type TConsultaLeitura::TipoColuna(int i) const { return d->Tipos[size_t(i)]; }
// Also true before the first Abre. After it, this turns true only when a fetch finds no row: with
// exactly 50 rows, Busca(50) returns 50 and leaves it false, and the next call returns 0 and sets
// it.
bool TConsultaLeitura::Fim() const { return d->Fim; }

// Appends to destino without clearing it, row after row: with 3 columns, the value of column c in
// row r of an initially empty destino is at r * 3 + c. Returns the number of rows, not of values.
int TConsultaLeitura::Busca(int n, std::vector<QVariant>& destino) {
    if (!d->Aberta || d->Fim) return 0;
    ISC_STATUS_ARRAY st{};
    const int colunas = NumColunas();
    int lidas = 0;
    while (lidas < n) {
        const ISC_STATUS r = isc_dsql_fetch(st, &d->Comando, SQL_DIALECT_V6, d->Saida);
        // 100 is the fetch code for the end of the cursor, not an error.
        if (r == 100) {
            d->Fim = true;
            break;
        }
        if (r) {
            // After a failed fetch the query counts as finished, so further calls return 0. Rows
            // fetched before the failure remain in destino.
            d->Fim = true;
            throw Falha(st, QString());
        }
        for (int c = 0; c < colunas; ++c) destino.push_back(d->Valor(c));
        ++lidas;
    }
    return lidas;
}

}  // namespace orv
