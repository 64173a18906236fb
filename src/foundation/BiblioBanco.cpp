/*
 * Runs SQL through Qt's QSqlQuery and turns driver failures into EBancoDados. A statement is
 * prepared by Prepara, has its values bound and is run by Executa; ExecutaSQL and
 * ExecutaSQLRetorno add a per-thread table of prepared writes that fills while a transaction begun
 * by IniciaTransacao is open. Such a transaction must end through ConfirmaTransacao or
 * DesfazTransacao, which empty that table before they commit or roll back. TTransacao wraps these
 * calls as a scope guard, and RepeteEmConflito builds its retries on the guard. The remaining
 * routines turn text into typed values and build small lookups on the same path.
 */
#include "foundation/BiblioBanco.h"

#include "foundation/Dialogos.h"
#include "foundation/MensagensBanco.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlDriver>
#include <QSqlField>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <cmath>
#include <limits>

namespace orv {
namespace {

// Table and column names always come from code; this stops a slip from ever reaching the server.
void ExigeIdentificador(const QString& nome) {
    if (!EhIdentificador(nome))
        throw EOrvalis(QStringLiteral("Nome de tabela ou campo inválido: \"%1\"!").arg(nome));
}

QString TextoServidor(const QSqlError& e) {
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Writes a value in the form the TextoPara... routines read back: decimal comma, day first.
// Seventeen significant digits bring a double back unchanged: 0.1 becomes "0,10000000000000001",
// which parses to the same double. Milliseconds of a date and time are dropped.
QString VarianteParaTexto(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17).replace(QLatin1Char('.'), QLatin1Char(','));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return v.toString();
    }
}

}  // namespace

bool EhIdentificador(const QString& nome) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return re.match(nome).hasMatch();
}

namespace {
// The failed statement's text goes to the log with the caller's words.
EBancoDados ErroComando(const QSqlError& erro, const QString& palavras, const QString& comando) {
    const QString texto = TextoServidor(erro);
    const QString inicio = palavras.isEmpty() ? QStringLiteral("Erro no banco de dados!") : palavras;
    // A native code that is not a number becomes 0, and ConflitoConcorrencia then has just the
    // server's text to go by.
    return RecusaBanco(inicio, texto, erro.nativeErrorCode().toInt(), comando);
}
}  // namespace

EBancoDados ErroBanco(const QSqlError& erro, const QString& palavras) { return ErroComando(erro, palavras, QString()); }

QSqlQuery Prepara(const QString& sql, QSqlDatabase db) {
    // A connection closed after an error is reopened by the next statement.
    if (!db.isOpen() && db.isValid() && !db.databaseName().isEmpty()) db.open();
    // Tested again because the reopening above reports failure through its return value, which is
    // not looked at there.
    if (!db.isOpen())
        throw EBancoDados(QStringLiteral("Não há conexão aberta com o banco de dados!"), QString(), 0);
    QSqlQuery q(db);
    // Must be set before prepare(). Rows can then be read just once and forwards, with next(),
    // which spares the driver from caching them.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroComando(q.lastError(), QStringLiteral("Erro ao preparar comando no banco de dados!"), sql);
    return q;
}

void Executa(QSqlQuery& q) {
    // A statement outside a transaction whose commit failed comes back as done with the error set.
    if (!q.exec() || q.lastError().isValid())
        throw ErroComando(q.lastError(), QStringLiteral("Erro ao executar comando no banco de dados!"), q.lastQuery());
}

namespace {

// Writers inside a transaction run the same few statements many times (the items of an order,
// the rows of a count). Preparing costs more than executing, so the prepared writes are kept for the
// life of the transaction that prepared them, and dropped when it ends: the driver binds a prepared
// statement to the transaction it was prepared in. A connection lives in the thread that opened it,
// so each thread keeps its own: workstations simulated by threads, or a report built in the
// background, never touch the table another thread is changing.
struct TComandosDaTransacao {
    // Copy of the driver handle's bytes taken when the transaction started. Empty when there was
    // no handle to read, which switches the keeping of statements off.
    QByteArray Conexao;  // the attachment the statements belong to
    // The key is the exact text, so two statements that differ by one blank are prepared
    // separately.
    QHash<QString, QSqlQuery> PorSQL;
};
// One entry per connection name. Its presence means that IniciaTransacao started a transaction in
// this thread and neither ConfirmaTransacao nor DesfazTransacao has ended it yet.
QHash<QString, TComandosDaTransacao>& ComandosEmTransacao() {
    thread_local QHash<QString, TComandosDaTransacao> c;
    return c;
}
// Takes the handle as raw bytes, so its type need not be known here. They are compared with
// TComandosDaTransacao::Conexao to notice that the name now stands for another attachment, whose
// predecessor's statements must not be run.
QByteArray Anexo(const QSqlDatabase& db) {
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || !h.constData()) return QByteArray();
    return QByteArray(static_cast<const char*>(h.constData()), h.metaType().sizeOf());
}
void EncerraComandos(const QSqlDatabase& db) { ComandosEmTransacao().remove(db.connectionName()); }
// Decides by the first word; seven characters are enough for the three six-letter verbs. A SELECT
// is refused because running it again would reset rows a caller may still be reading. RETURNING
// has the same problem, so it is kept just when the caller has promised, through comRetorno, to
// read its row at once.
bool PodeGuardar(const QString& sql, bool comRetorno) {
    const QString t = sql.trimmed().left(7).toUpper();
    return (t.startsWith(QLatin1String("INSERT")) || t.startsWith(QLatin1String("UPDATE")) ||
            t.startsWith(QLatin1String("DELETE"))) &&
           (comRetorno || !sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive));
}

QSqlQuery ExecutaGuardando(const QString& sql, const QVariantList& valores, QSqlDatabase db, bool comRetorno) {
    auto& todas = ComandosEmTransacao();
    auto it = todas.find(db.connectionName());
    // Statements are kept just inside a transaction that IniciaTransacao recorded, and while the
    // attachment is still the one it saw. Otherwise the call falls through to a statement of its
    // own below.
    if (it != todas.end() && PodeGuardar(sql, comRetorno) && db.isOpen() && !it->Conexao.isEmpty() && it->Conexao == Anexo(db)) {
        auto c = it->PorSQL.find(sql);
        if (c == it->PorSQL.end()) c = it->PorSQL.insert(sql, Prepara(sql, db));
        QSqlQuery& q = c.value();
        // Bound by explicit position because the statement is reused: value i replaces the one of
        // the previous run. The list must be complete, since a position left out would keep its
        // old value.
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
        Executa(q);
        // The caller gets a handle on the kept statement, to read numRowsAffected(); the copy
        // sharing its result is what is wanted here.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        return q;
        QT_WARNING_POP
    }
    QSqlQuery q = Prepara(sql, db);
    for (const QVariant& v : valores) q.addBindValue(v);
    Executa(q);
    return q;
}

}  // namespace

QSqlQuery ExecutaSQL(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    return ExecutaGuardando(sql, valores, db, false);
}

QSqlQuery ExecutaSQLRetorno(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    return ExecutaGuardando(sql, valores, db, true);
}

// A missing row gives an invalid QVariant, while a NULL column gives a valid one that is null.
// isNull() is true for both, so a caller that must tell them apart needs isValid().
QVariant ValorSQL(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(sql, valores, db);
    return q.next() ? q.value(0) : QVariant();
}

bool IniciaTransacao(QSqlDatabase db) {
    if (!db.isOpen())
        throw EBancoDados(QStringLiteral("Não há conexão aberta com o banco de dados!"), QString(), 0);
    if (db.transaction()) {
        // Creates the entry that TransacaoAberta and ExecutaGuardando look for. Statements left
        // from a transaction that ended by another route are cleared, since they belong to that
        // one.
        auto& c = ComandosEmTransacao()[db.connectionName()];
        c.PorSQL.clear();
        c.Conexao = Anexo(db);
        return true;
    }
    // The driver refuses a second transaction on the same connection without raising an error:
    // that is the "already open" case. Any real failure comes back as a transaction error.
    const QSqlError e = db.lastError();
    if (e.type() == QSqlError::TransactionError && e.text().contains(QLatin1String("start")))
        throw ErroBanco(e, QStringLiteral("Não foi possível iniciar a transação!"));
    return false;
}

// Answers from this thread's table without asking the driver, so a transaction begun directly with
// db.transaction() is not seen here.
bool TransacaoAberta(QSqlDatabase db) {
    const auto& todas = ComandosEmTransacao();
    const auto it = todas.constFind(db.connectionName());
    return it != todas.cend() && db.isOpen() && !it->Conexao.isEmpty() && it->Conexao == Anexo(db);
}

void ConfirmaTransacao(QSqlDatabase db) {
    // The table lets go of its statements while their transaction still exists. This happens even
    // if the commit then fails, so TransacaoAberta is false from here on.
    EncerraComandos(db);
    if (!db.commit()) throw ErroBanco(db.lastError(), QStringLiteral("Erro ao confirmar alterações!"));
}

// The rollback's result is ignored, which lets destructors and catch blocks call this while
// another error is on its way. A repeated call finds no entry to remove.
void DesfazTransacao(QSqlDatabase db) {
    EncerraComandos(db);
    if (db.isOpen()) db.rollback();
}

// When a transaction was already open m_iniciou stays false, and both Confirma() and the
// destructor do nothing.
TTransacao::TTransacao(QSqlDatabase db) : m_db(db) { m_iniciou = IniciaTransacao(m_db); }

TTransacao::~TTransacao() {
    if (m_iniciou && !m_terminou) DesfazTransacao(m_db);
}

void TTransacao::Confirma() {
    if (m_iniciou && !m_terminou) {
        // Set before the commit, so a commit that throws does not make the destructor roll back as
        // well; RepeteEmConflito does that itself.
        m_terminou = true;
        ConfirmaTransacao(m_db);
    }
}

const QString kMsgConflito = QStringLiteral(
    "Outra estação está alterando estes dados neste momento!\r\nNada foi gravado; tente novamente.");

// Either the code or one of the phrases is enough. The text is lowered first because the phrases
// are written in lower case.
bool ConflitoConcorrencia(const EBancoDados& e) {
    const QString t = e.TextoServidor().toLower();
    return e.Codigo() == -913 || t.contains(QLatin1String("update conflicts with concurrent update")) ||
           t.contains(QLatin1String("deadlock")) || t.contains(QLatin1String("lock time-out")) ||
           t.contains(QLatin1String("lock conflict"));
}

// `passo` may run several times, so whatever it changes outside the database must bear repetition.
// It must also let EBancoDados out: a conflict it swallows is not retried.
void RepeteEmConflito(QSqlDatabase db, const std::function<void()>& passo, int tentativas, const QString& mensagem) {
    const QString texto = mensagem.isEmpty() ? kMsgConflito : mensagem;
    // The pause grows with the square of the attempt: 5 to 14 ms after the first, 5 to 254 ms
    // after the fifth. With the default six attempts there are at most five pauses.
    for (int tentativa = 1;; ++tentativa) {
        bool propria = false;
        try {
            // Declared inside the try so that, when passo() throws, the guard has rolled back
            // before the catch below runs. `propria` lives outside because the catch still needs
            // it.
            TTransacao t(db);
            propria = t.Iniciou();
            passo();
            t.Confirma();  // a commit refused for the same reason is a conflict too
            return;
        } catch (const EBancoDados& e) {
            if (!ConflitoConcorrencia(e)) throw;
            // qMax makes zero or a negative `tentativas` mean one attempt. Without a transaction
            // of its own the loop must stop at once, because the outer owner's earlier work cannot
            // be replayed from here.
            if (!propria || tentativa >= qMax(1, tentativas)) {
                if (propria) DesfazTransacao(db);
                throw EOrvalis(texto);
            }
        }
        DesfazTransacao(db);  // whatever a failed commit left behind
        // The other workstation's transaction is short: a pause of a few to some tens of
        // milliseconds, different on each side, lets it finish instead of colliding again.
        QThread::msleep(ulong(5 + QRandomGenerator::global()->bounded(10 * tentativa * tentativa)));
    }
}

int ProximoCodigo(const QString& Tabela, const QString& Campo, const QString& Condicao, QSqlDatabase db) {
    ExigeIdentificador(Tabela);
    ExigeIdentificador(Campo);
    // The generator ignores Condicao. It advances outside transaction control, so an insert that
    // is rolled back leaves a gap in the numbers. RDB$DATABASE has a single row, so one call takes
    // one number.
    if (Tabela.toUpper() == QLatin1String("PEDIDOSFLUXO") && Campo.toUpper() == QLatin1String("CODFLUXO")) {
        return ValorSQL(QStringLiteral("Select Gen_ID(Gen_PedidosFluxo, 1) As Maior From RDB$DATABASE"), {}, db)
            .toInt();
    }
    const QString sql = QStringLiteral("Select Max (") + Campo + QStringLiteral(")As Maior From ") + Tabela +
                        QLatin1Char('\n') + Condicao;
    // Max over no rows still returns a row, holding NULL, which counts as 0 and gives 1. A
    // greatest value of 41 gives 42.
    const QVariant maior = ValorSQL(sql, {}, db);
    return (maior.isNull() ? 0 : maior.toInt()) + 1;
}

int TextoParaInteiro(const QString& texto) {
    bool ok = false;
    // Parsed as 64 bits so that the range test is explicit: "3000000000" parses but is refused
    // because it does not fit an int.
    const qlonglong v = texto.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EConversao(QStringLiteral("'%1' não é um número inteiro válido!").arg(texto));
    return static_cast<int>(v);
}

double TextoParaFloat(const QString& texto) {
    const QString t = texto.trimmed();
    // The comma is the sole decimal mark: "1234,5", "5," and ",5" pass, while "1.234,5" and
    // "1234.5" are refused, so a point is not mistaken for either separator.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        throw EConversao(QStringLiteral("'%1' não é um valor numérico válido!").arg(texto));
    QString c = t;
    c.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = c.toDouble(&ok);
    // The pattern limits the form but not the size; "1e999" matches it and is refused here.
    if (!ok || !std::isfinite(v)) throw EConversao(QStringLiteral("'%1' não é um valor numérico válido!").arg(texto));
    return v;
}

QDateTime TextoParaDataHora(const QString& texto) {
    const QString t = texto.trimmed();
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = re.match(t);
    if (m.hasMatch()) {
        int ano = m.captured(3).toInt();
        // Two-digit years turn at 50: "49" becomes 2049 and "50" becomes 1950.
        if (m.captured(3).size() == 2) ano += ano < 50 ? 2000 : 1900;
        const QDate d(ano, m.captured(2).toInt(), m.captured(1).toInt());
        const QTime h = m.captured(4).isEmpty()
                            ? QTime(0, 0)
                            : QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                                    m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        // The pattern accepts impossible values such as 31/02/2024 or 24:00; QDate and QTime
        // reject them, and control falls to the exception below. A missing time means midnight and
        // missing seconds mean zero.
        if (d.isValid() && h.isValid()) return QDateTime(d, h);
    }
    throw EConversao(QStringLiteral("'%1' não é uma data válida!").arg(texto));
}

void AtribuiParametro(QSqlQuery& q, const QString& Parametro, const QString& Texto, const QString& TipoNome) {
    const QString procurado = Parametro.startsWith(QLatin1Char(':')) ? Parametro : QLatin1Char(':') + Parametro;
    QString nome = procurado;
    static const QRegularExpression reNome(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*"));
    // Qt matches placeholder names by exact case, so the spelling used in the prepared text is
    // looked up: ":pcodpro" finds ":pCodPro". Without a match the name is bound as it was given.
    auto it = reNome.globalMatch(q.lastQuery());
    while (it.hasNext()) {
        const QString n = it.next().captured(0);
        if (n.compare(procurado, Qt::CaseInsensitive) == 0) {
            nome = n;
            break;
        }
    }
    const QString tipo = TipoNome.toUpper();
    QVariant valor;
    if (tipo == QLatin1String("STRING")) {
        valor = Texto.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Texto);
    } else if (tipo == QLatin1String("INTEGER")) {
        valor = Texto.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(TextoParaInteiro(Texto));
    } else if (tipo == QLatin1String("FLOAT")) {
        valor = Texto.isEmpty() ? QVariant(QMetaType::fromType<double>()) : QVariant(TextoParaFloat(Texto));
    } else if (tipo == QLatin1String("CURRENCY")) {
        // Rounds to four decimals, halves away from zero: 1,23456 becomes 12345.6, then 12346,
        // then 1.2346.
        valor = Texto.isEmpty() ? QVariant(QMetaType::fromType<double>())
                                : QVariant(std::round(TextoParaFloat(Texto) * 10000.0) / 10000.0);
    } else if (tipo == QLatin1String("DATETIME")) {
        // The second text is a date mask nobody has filled in, and counts as empty.
        const bool vazio = Texto.isEmpty() || Texto == QLatin1String("  /  /    ");
        valor = vazio ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(TextoParaDataHora(Texto));
    } else {
        return;
    }
    q.bindValue(nome, valor);
}

// Types outside the list, such as bool or QTime, give an empty name, which ExisteRegistro binds as
// NULL. A 64-bit number is also "INTEGER", so through AtribuiParametro it must fit an int or
// EConversao is thrown.
QString TipoVariante(const QVariant& Valor) {
    switch (Valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return QStringLiteral("INTEGER");
    case QMetaType::Float:
    case QMetaType::Double:
        return QStringLiteral("FLOAT");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return QStringLiteral("DATETIME");
    case QMetaType::QString:
        return QStringLiteral("STRING");
    default:
        return QString();
    }
}

bool ExisteRegistro(const QString& Tabela, const QString& Mensagem, const QStringList& Campos,
                    const QVariantList& Valores, QSqlDatabase db) {
    ExigeIdentificador(Tabela);
    if (Campos.size() != Valores.size())
        throw EOrvalis(QStringLiteral("ExisteRegistro: número de campos e valores diferente!"));
    QString sql = QStringLiteral("Select 1 as Campo from ") + Tabela;
    for (int i = 0; i < Campos.size(); ++i) {
        ExigeIdentificador(Campos[i]);
        // The parameter takes the column's name: CodPro and Ano give "Where CodPro = :pCodPro" and
        // "and Ano = :pAno". With no columns there is no Where, and one row in the table is enough
        // for true.
        sql += QLatin1Char('\n') + QString(i == 0 ? QStringLiteral("Where ") : QStringLiteral("and ")) + Campos[i] +
               QStringLiteral(" = :p") + Campos[i];
    }
    QSqlQuery q = Prepara(sql, db);
    for (int i = 0; i < Campos.size(); ++i) {
        const QString tipo = TipoVariante(Valores[i]);
        // In SQL a comparison with NULL is not true, so a null value makes the search find
        // nothing. An empty string ends the same way, since AtribuiParametro turns it into NULL.
        if (tipo.isEmpty() || Valores[i].isNull())
            q.bindValue(QStringLiteral(":p") + Campos[i], QVariant());
        else
            AtribuiParametro(q, QStringLiteral("p") + Campos[i], VarianteParaTexto(Valores[i]), tipo);
    }
    Executa(q);
    const bool existe = q.next();
    if (existe && !Mensagem.isEmpty()) MostraAviso(Mensagem);
    return existe;
}

QString ConsultaRetorno(const QString& SQL, QSqlDatabase db) {
    QSqlQuery q = Prepara(SQL, db);
    Executa(q);
    // Looked up before next(), so a SELECT without the column is reported even when it has no
    // rows. The name is matched without regard to case.
    const int i = q.record().indexOf(QStringLiteral("Retorno"));
    if (i < 0) throw EBancoDados(QStringLiteral("Campo 'Retorno' não encontrado!"), QString(), 0);
    return q.next() ? VarianteParaTexto(q.value(i)) : QString();
}

void LimpaCamposVazios(QSqlRecord& Dados) {
    for (int i = 0; i < Dados.count(); ++i) {
        // A number 0 has the text "0" and stays; a string of blanks becomes NULL.
        if (!Dados.isNull(i) && VarianteParaTexto(Dados.value(i)).trimmed().isEmpty()) Dados.setNull(i);
    }
}

bool ExisteOrcamentoServico(int CodOrc, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select * From Orcamentos\nWhere TipoOrc = 'S' \nAnd CodOrc = :pCodOrc"),
                             {CodOrc}, db);
    return q.next();
}

// Gives 0 both when no city has this CodMun and when its CodCidade is NULL.
int CodigoCidade(int CodMun, QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select CodCidade from Cidades where CodMun = :pCodMun"), {CodMun}, db);
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

// The value is appended for a positional "?", so the caller must place the condition in its SQL in
// the same order as it fills `valores`.
QString CondicaoComeco(const QString& coluna, const QString& texto, QVariantList& valores) {
    if (texto.contains(QLatin1Char('%')) || texto.contains(QLatin1Char('_'))) {
        valores << texto + QLatin1Char('%');
        return coluna + QStringLiteral(" like ?");
    }
    valores << texto;
    return coluna + QStringLiteral(" starting with ?");
}

}  // namespace orv
