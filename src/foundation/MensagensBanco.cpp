/*
 * Turns a database refusal into a sentence for the user and an entry in the log. RecusaBanco
 * drives it: it cuts the server's text off the caller's words, writes the log entry, has the text
 * sorted into a kind and then turns that kind into words. Constraint names found in the text are
 * looked up in a table parsed from embedded lines, with a general sentence for each kind as
 * fallback. The table is built on first use and only read afterwards; a mutex keeps log writes
 * from different threads apart.
 */
#include "foundation/MensagensBanco.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Instalacao.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace orv {

// Joined from every schema folder's "restricoes.tsv" at build time.
extern const unsigned char kMensagensRestricoes[];

namespace {

// An empty Falta acts like a missing entry: MensagemRecusa then uses its general sentence.
struct TMensagens {
    QString Falta;        // the message, or a foreign key's for a missing parent
    QString Referenciada; // a foreign key's for a parent others point to
};

const QHash<QString, TMensagens>& Tabela() {
    // Parsed once, on the first call. The byte array must end in a zero byte, because fromUtf8
    // gets no length here.
    static const QHash<QString, TMensagens> t = [] {
        QHash<QString, TMensagens> r;
        const QStringList linhas = QString::fromUtf8(reinterpret_cast<const char*>(kMensagensRestricoes)).split(QLatin1Char('\n'));
        for (const QString& l : linhas) {
            // A '#' marks a comment only in the first column; the line is not trimmed for this
            // test.
            if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
            const QStringList c = l.split(QLatin1Char('\t'));
            if (c.size() < 2) continue;
            TMensagens m;
            m.Falta = c[1].trimmed();
            // With one message on the line, both fields get it, so a lookup for either case finds
            // words.
            m.Referenciada = c.size() > 2 && !c[2].trimmed().isEmpty() ? c[2].trimmed() : m.Falta;
            // Names are stored in upper case to match the lookup in MensagemRestricao. A name
            // given twice keeps its last line.
            r.insert(c[0].trimmed().toUpper(), m);
        }
        return r;
    }();
    return t;
}

// Qt's driver joins the parts of the server's text with " - ", fbclient's interpreter with line
// breaks: both are parts here.
const QString kSep = QStringLiteral("(?:\\s*\\r?\\n\\s*|\\s+-\\s+)");

// Returns group n of the first match. An empty result means either no match or an empty group;
// callers treat both as "not named". The dot also matches line breaks, so a capture can span
// several lines.
QString Grupo(const QString& padrao, const QString& texto, int n = 1) {
    const QRegularExpression re(padrao, QRegularExpression::CaseInsensitiveOption |
                                            QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(texto);
    return m.hasMatch() ? m.captured(n) : QString();
}

// The caller's own words, when they say more than that a statement failed.
bool PalavrasGenericas(const QString& p) {
    // Compared whole, after trimming and with case: a generic sentence with anything added counts
    // as the caller's own words.
    static const QStringList genericas = {
        QStringLiteral("Erro no banco de dados!"),
        QStringLiteral("Erro ao preparar comando no banco de dados!"),
        QStringLiteral("Erro ao executar comando no banco de dados!"),
        QStringLiteral("Erro ao acessar o banco de dados !"),
        QStringLiteral("Erro ao acessar o banco de dados!"),
    };
    return p.trimmed().isEmpty() || genericas.contains(p.trimmed());
}

QMutex& TravaLog() {
    static QMutex m;
    return m;
}

}  // namespace

// The tests run from top to bottom and the first match returns, so their order decides when a text
// carries phrases of two kinds. Phrases are sought in a lower-case copy, while names are captured
// from the original text and keep their case.
TRecusa AnalisaRecusa(const QString& texto, int codigo) {
    TRecusa r;
    const QString t = texto.toLower();
    // Without a text the code is not looked at, and the kind stays Desconhecida.
    if (texto.isEmpty()) return r;
    if (t.contains(QLatin1String("violation of foreign key constraint"))) {
        r.Restricao = Grupo(QStringLiteral("FOREIGN KEY constraint \"([^\"]+)\""), texto);
        r.Tabela = Grupo(QStringLiteral("FOREIGN KEY constraint \"[^\"]+\" on table \"([^\"]+)\""), texto);
        // Both directions of a foreign key share one opening phrase; only "references are present"
        // tells a parent still in use from a missing parent.
        r.Tipo = t.contains(QLatin1String("references are present")) ? TTipoRecusa::Referenciada : TTipoRecusa::FaltaReferencia;
        return r;
    }
    if (t.contains(QLatin1String("violation of primary or unique key")) ||
        t.contains(QLatin1String("attempt to store duplicate value"))) {
        r.Tipo = TTipoRecusa::Duplicada;
        r.Restricao = Grupo(QStringLiteral("KEY constraint \"([^\"]+)\""), texto);
        r.Tabela = Grupo(QStringLiteral("KEY constraint \"[^\"]+\" on table \"([^\"]+)\""), texto);
        // A unique index that is no constraint ("... in unique index "PLANOCTGRUPOS_DESC"") names itself.
        if (r.Restricao.isEmpty()) r.Restricao = Grupo(QStringLiteral("unique index \"([^\"]+)\""), texto);
        return r;
    }
    if (t.contains(QLatin1String("violates check constraint"))) {
        r.Tipo = TTipoRecusa::Verificacao;
        // The quotes are optional in the pattern, so a quoted and a bare name both give the name
        // alone.
        r.Restricao = Grupo(QStringLiteral("CHECK constraint \"?([A-Z0-9_$]+)\"?"), texto);
        r.Tabela = Grupo(QStringLiteral("on view or table \"?([A-Z0-9_$]+)\"?"), texto);
        return r;
    }
    if (t.contains(QLatin1String("validation error for column"))) {
        r.Tipo = TTipoRecusa::Nulo;
        r.Tabela = Grupo(QStringLiteral("column \"([^\"]+)\"\\.\"([^\"]+)\""), texto, 1);
        r.Coluna = Grupo(QStringLiteral("column \"([^\"]+)\"\\.\"([^\"]+)\""), texto, 2);
        // Fallback for a column not written as two quoted parts. "CLIENTES"."NOME" gives table
        // CLIENTES and column NOME above; a bare CLIENTES.NOME lands here whole, dot included, and
        // leaves the table empty.
        if (r.Coluna.isEmpty()) r.Coluna = Grupo(QStringLiteral("column \"?([A-Z0-9_$.]+)\"?"), texto);
        return r;
    }
    // The number after the word is required away from the start of the text, so "arithmetic
    // exception, numeric overflow" is not taken for an exception raised by a trigger and reaches
    // the Truncamento test.
    if (t.startsWith(QLatin1String("exception ")) || t.contains(QRegularExpression(QStringLiteral("(^|\\n|\\s-\\s)exception \\d+")))) {
        r.Tipo = TTipoRecusa::Excecao;
        // "exception N", the exception's name, its message, where it was raised.
        r.Texto = Grupo(QStringLiteral("exception\\s+\\d+%1[A-Z0-9_$]+%1(.*?)(?:%1At (?:trigger|procedure|block|function)\\b.*)?$")
                            .arg(kSep),
                        texto)
                      .trimmed();
        return r;
    }
    // The code is enough by itself: -913 gives Conflito whatever the text says, once the tests
    // above have failed.
    if (codigo == -913 || t.contains(QLatin1String("deadlock")) || t.contains(QLatin1String("update conflicts")) ||
        t.contains(QLatin1String("lock conflict")) || t.contains(QLatin1String("lock time-out"))) {
        r.Tipo = TTipoRecusa::Conflito;
        return r;
    }
    if (t.contains(QLatin1String("string truncation")) || t.contains(QLatin1String("string right truncation")) ||
        t.contains(QLatin1String("numeric overflow")) || t.contains(QLatin1String("out of range")) ||
        t.contains(QLatin1String("arithmetic exception"))) {
        r.Tipo = TTipoRecusa::Truncamento;
        // Texto holds a marker here, not a message; MensagemRecusa picks its sentence by it.
        // Firebird's general line names numeric overflow and string truncation together, so only
        // the more precise phrases count as text.
        r.Texto = t.contains(QLatin1String("string right truncation")) || t.contains(QLatin1String("expected length"))
                      ? QStringLiteral("texto")
                      : QStringLiteral("numero");
        return r;
    }
    if (t.contains(QLatin1String("no permission for"))) {
        r.Tipo = TTipoRecusa::Permissao;
        return r;
    }
    if (t.contains(QLatin1String("error writing data to the connection")) ||
        t.contains(QLatin1String("error reading data from the connection")) ||
        t.contains(QLatin1String("connection shutdown")) || t.contains(QLatin1String("connection lost")) ||
        t.contains(QLatin1String("connection rejected by remote")) || codigo == -902) {
        r.Tipo = TTipoRecusa::ConexaoPerdida;
        return r;
    }
    // Last because "dynamic sql error" is a broad heading that can stand above a more precise
    // cause; tested earlier, it would hide that cause.
    if (codigo == -104 || t.contains(QLatin1String("dynamic sql error")) || t.contains(QLatin1String("token unknown")) ||
        t.contains(QLatin1String("column unknown")) || t.contains(QLatin1String("table unknown"))) {
        r.Tipo = TTipoRecusa::Sintaxe;
        return r;
    }
    return r;
}

QString MensagemErroOperacao() {
    return QStringLiteral("Erro de operação!\r\nOs detalhes foram gravados no arquivo \"%1\".")
        .arg(QDir::toNativeSeparators(ArquivoLogErros()));
}

QString MensagemFalhaBiblioteca(const QString& proposito, const QString& textoBiblioteca) {
    RegistraErro(proposito, textoBiblioteca, 0);
    return MensagemErroOperacao();
}

// Picks words by kind, from the most precise to the most general: the constraint's message, the
// kind's sentence, the caller's words, the plain operation error. It writes no log entry itself,
// though some of its sentences point to the log.
QString MensagemRecusa(const QString& textoServidor, int codigo, const QString& palavras) {
    const TRecusa r = AnalisaRecusa(textoServidor, codigo);
    // Empty when the kind carries no constraint name or the table has no words for it; the cases
    // below test for that.
    const QString daTabela = MensagemRestricao(r.Restricao, r.Tipo == TTipoRecusa::Referenciada);
    switch (r.Tipo) {
    case TTipoRecusa::FaltaReferencia:
        return !daTabela.isEmpty() ? daTabela : QStringLiteral("Registro relacionado não encontrado!");
    case TTipoRecusa::Referenciada:
        return !daTabela.isEmpty() ? daTabela
                                   : QStringLiteral("Existem outros registros ligados a este. Operação não permitida!");
    case TTipoRecusa::Duplicada:
        return !daTabela.isEmpty() ? daTabela : QStringLiteral("Não é possível incluir valores duplicados!");
    case TTipoRecusa::Verificacao:
        return !daTabela.isEmpty() ? daTabela : QStringLiteral("Valor fora dos limites permitidos!");
    case TTipoRecusa::Nulo:
        return QStringLiteral("O campo %1 deve ser informado!").arg(r.Coluna.isEmpty() ? QStringLiteral("obrigatório") : r.Coluna);
    case TTipoRecusa::Truncamento:
        return r.Texto == QLatin1String("texto") ? QStringLiteral("Um dos textos informados é maior que o campo permite!")
                                                 : QStringLiteral("Um dos valores informados está fora dos limites permitidos!");
    case TTipoRecusa::Excecao:
        // The trigger's or procedure's message is already meant for the user and is shown as it
        // stands.
        return !r.Texto.isEmpty() ? r.Texto : MensagemErroOperacao();
    case TTipoRecusa::Conflito:
        return kMsgConflito;
    case TTipoRecusa::Permissao:
        return QStringLiteral("O usuário do banco de dados não tem permissão para esta operação!");
    case TTipoRecusa::ConexaoPerdida:
        // A caller with specific words keeps them: the break leads to the code after the switch,
        // which adds where the details are.
        if (!PalavrasGenericas(palavras)) break;
        return QStringLiteral("A conexão com o banco de dados foi perdida!\r\nFeche o programa e entre novamente.");
    case TTipoRecusa::Sintaxe:
    case TTipoRecusa::Desconhecida:
        break;
    }
    if (!PalavrasGenericas(palavras))
        return palavras.trimmed() + QStringLiteral("\r\nOs detalhes foram gravados no arquivo \"%1\".")
                                        .arg(QDir::toNativeSeparators(ArquivoLogErros()));
    return MensagemErroOperacao();
}

QString MensagemRestricao(const QString& nome, bool referenciada) {
    if (nome.isEmpty()) return QString();
    const auto it = Tabela().constFind(nome.trimmed().toUpper());
    if (it == Tabela().constEnd()) return QString();
    return referenciada ? it->Referenciada : it->Falta;
}

// The names come in upper case and in no fixed order.
QStringList RestricoesComMensagem() { return Tabela().keys(); }

QString ArquivoLogErros() { return QDir(PastaPrograma()).filePath(QStringLiteral("Erros.log")); }

void RegistraErro(const QString& proposito, const QString& textoServidor, int codigo, const QString& comando) {
    QString e = QStringLiteral("[%1] %2 (código %3)\n")
                    .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                         proposito.trimmed().isEmpty() ? QStringLiteral("Comando no banco de dados") : proposito.trimmed())
                    .arg(codigo);
    // simplified() folds the statement's line breaks and runs of blanks, so it takes one line in
    // the log.
    if (!comando.trimmed().isEmpty()) e += QStringLiteral("Comando: ") + comando.simplified() + QLatin1Char('\n');
    e += textoServidor.trimmed() + QStringLiteral("\n\n");
    // Taken after the entry is built, so threads wait only for the file work. It guards this
    // process alone.
    QMutexLocker l(&TravaLog());
    QFile f(ArquivoLogErros());
    if (AbreArquivoDono(f, QIODevice::Append | QIODevice::Text)) f.write(e.toUtf8());
}

// ---- The refusal ---------------------------------------------------------------------------------

namespace {
// The caller's words: its text without the server's text it may have appended.
QString PalavrasDoChamador(const QString& palavras, const QString& textoServidor) {
    QString p = palavras;
    // An empty search text would be found at position 0 and wipe out the caller's words, hence the
    // -1.
    const int i = textoServidor.isEmpty() ? -1 : p.indexOf(textoServidor);
    if (i >= 0) p = p.left(i);
    p = p.trimmed();
    // "Mensagem:" must be tried before ":", or its colon would go first and the word would stay.
    // "Erro ao gravar! Mensagem:" becomes "Erro ao gravar!", and "Falha ao gravar:" becomes "Falha
    // ao gravar".
    for (const QString& fim : {QStringLiteral("Mensagem:"), QStringLiteral(":")})
        if (p.endsWith(fim)) p = p.left(p.size() - fim.size()).trimmed();
    return p;
}
}  // namespace

EBancoDados RecusaBanco(const QString& palavras, const QString& textoServidor, int codigo, const QString& comando) {
    if (textoServidor.trimmed().isEmpty()) return EBancoDados(palavras, textoServidor, codigo);
    const QString p = PalavrasDoChamador(palavras, textoServidor);
    // Logged before the message is composed, since that message may send the user to this entry.
    RegistraErro(p, textoServidor, codigo, comando);
    // The server's text and code travel inside the exception for code that needs them; only the
    // composed words are for the screen.
    return EBancoDados(MensagemRecusa(textoServidor, codigo, p), textoServidor, codigo);
}

}  // namespace orv
