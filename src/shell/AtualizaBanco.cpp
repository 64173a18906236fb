/*
 * Brings a database up to the version of the script built into the program. TScriptAtualizacao
 * cuts the text into versioned statements, and AtualizaBanco compares the last of those versions
 * with the one stored in Config. If the database is behind, it reconnects as administrator, drops
 * the report views, runs the missing statements, records the new version, then rebuilds views and
 * grants. Failures of single statements are gathered in one list and logged, without stopping the
 * run. The connection is finally opened again with the caller's own parameters.
 */
#include "shell/AtualizaBanco.h"

#include "foundation/BiblioBanco.h"
#include "foundation/ConsultaLeitura.h"
#include "foundation/Erros.h"
#include "foundation/Fbclient.h"
#include "foundation/Instalacao.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>

namespace orv {

// Declared outside the unnamed namespace and with extern, because a const at namespace scope would
// otherwise have internal linkage and not link with its definition.
extern const unsigned char kScriptAtualizacao[];
extern const std::size_t kScriptAtualizacaoTamanho;

namespace {

const int kInicioTexto = 5;    // the text starts at the sixth character
const int kLarguraTexto = 400; // characters 6 to 405

// False for a line shorter than five characters or with a non-digit among them, in which case
// versao is untouched. "00012ALTER" gives 12.
bool VersaoDaLinha(const QString& linha, int& versao) {
    if (linha.size() < 5) return false;
    const QString v = linha.left(5);
    for (QChar c : v)
        if (!c.isDigit()) return false;
    versao = v.toInt();
    return true;
}

EOrvalis ErroFormato(int linha, const QString& motivo) {
    return EOrvalis(QStringLiteral("Script de atualização do banco de dados com erro na linha %1: %2!")
                        .arg(linha)
                        .arg(motivo));
}

}  // namespace

// Every '*' is removed, not just the last one. The mark is reserved as terminator, so a script
// statement cannot use it for anything else: "Count(*)" would arrive as "Count()".
QString TComandoScript::Texto() const {
    QString t = Coletado.trimmed();
    t.remove(QLatin1Char('*'));
    return t;
}

TScriptAtualizacao::TScriptAtualizacao(const QString& texto) {
    QString t = texto;
    // Both line endings are brought to one, so that no stray carriage return ends up in a
    // statement. Empty lines at the end are then dropped, which leaves the line of zeros last.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_linhas = t.split(QLatin1Char('\n'));
    while (!m_linhas.isEmpty() && m_linhas.last().isEmpty()) m_linhas.removeLast();
}

const TScriptAtualizacao& TScriptAtualizacao::Embutido() {
    // Built on the first call and then reused. The size is passed explicitly, so the array needs
    // no terminating zero.
    static const TScriptAtualizacao script(QString::fromUtf8(
        reinterpret_cast<const char*>(kScriptAtualizacao), static_cast<qsizetype>(kScriptAtualizacaoTamanho)));
    return script;
}

// The version is that of the last statement, which is the highest because ComandosApos enforces
// ascending order. This walks and checks the whole script, so it throws on a format error; a
// script without statements gives 0.
int TScriptAtualizacao::VersaoPrograma() const {
    const QList<TComandoScript> todos = ComandosApos(0);
    return todos.isEmpty() ? 0 : todos.last().Versao;
}

// Checks the whole script even when few statements are due, so an error in an old part is reported
// too. For example "00012ALTER TABLE X", "00012ADD Y INTEGER*", a blank line and "00000" give one
// statement with Versao 12 and Linha 1. It is returned for a stored version of 11 and left out for
// 12.
QList<TComandoScript> TScriptAtualizacao::ComandosApos(int versaoArmazenada) const {
    QList<TComandoScript> todos;
    // Walk the whole script once: statements, the blank line after each, ascending versions,
    // and the end marker.
    int i = 0;
    const int n = m_linhas.size();
    while (i < n && m_linhas[i].trimmed().isEmpty()) ++i;
    int anterior = 0;
    bool fim = false;
    while (i < n) {
        int versao = 0;
        if (!VersaoDaLinha(m_linhas[i], versao))
            throw ErroFormato(i + 1, QStringLiteral("a linha não começa com a versão de cinco dígitos"));
        // Version zero is the end marker; whatever follows it is not read.
        if (versao == 0) {
            fim = true;
            break;
        }
        // An equal version is accepted, since one version may have several statements.
        if (versao < anterior) throw ErroFormato(i + 1, QStringLiteral("versão menor que a anterior"));
        anterior = versao;
        TComandoScript c;
        c.Versao = versao;
        c.Linha = i + 1;
        for (;;) {
            if (i >= n || m_linhas[i].trimmed().isEmpty())
                throw ErroFormato(c.Linha, QStringLiteral("comando sem o terminador '*'"));
            int v = 0;
            if (!VersaoDaLinha(m_linhas[i], v))
                throw ErroFormato(i + 1, QStringLiteral("a linha não começa com a versão de cinco dígitos"));
            // A version change inside a statement means that its '*' was forgotten; without this
            // check two statements would be joined into one.
            if (v != versao) throw ErroFormato(i + 1, QStringLiteral("comando sem o terminador '*'"));
            // Text beyond the 400 columns is cut off, and a '*' out there would not be seen. The
            // carriage return keeps the words of two lines apart, and TextoLogAtualizacao later
            // splits on it.
            c.Coletado += m_linhas[i].mid(kInicioTexto, kLarguraTexto) + QLatin1Char('\r');
            ++i;
            if (c.Coletado.contains(QLatin1Char('*'))) break;
        }
        todos.append(c);
        // exactly one blank line follows a statement
        if (i < n && !m_linhas[i].trimmed().isEmpty())
            throw ErroFormato(i + 1, QStringLiteral("falta a linha em branco depois do comando"));
        // Skips that one blank line. A second one would fail the version check at the top of the
        // loop.
        ++i;
    }
    // Without the line of zeros the script may have been cut short, so none of it is used.
    if (!fim) throw ErroFormato(n, QStringLiteral("falta a linha final de zeros"));
    QList<TComandoScript> resultado;
    for (const TComandoScript& c : todos)
        if (c.Versao > versaoArmazenada) resultado.append(c);
    return resultado;
}

// The stored text has one leading letter, which mid(1, 5) skips: "C0123" gives 123, the reverse of
// TextoVersao. A Config table without a row also counts as version 0.
int VersaoArmazenada(QSqlDatabase db) {
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("Select Versao From Config"))) {
        // A database still without its settings table is a new one: the whole script is due.
        // Anything else (a lost connection, no rights) must not pass for "version 0".
        const QSqlError e = q.lastError();
        if (e.nativeErrorCode() == QLatin1String("-204") ||
            e.databaseText().contains(QLatin1String("Table unknown"), Qt::CaseInsensitive))
            return 0;
        throw ErroBanco(e, QStringLiteral("Não foi possível ler a versão do banco de dados!"));
    }
    if (!q.next()) return 0;
    // A NULL or unreadable version is a conversion error, never "run everything again".
    return TextoParaInteiro(q.value(0).toString().mid(1, 5));
}

// Pads to at least four digits: 7 gives "C0007", while 12345 gives "C12345", which
// VersaoArmazenada still reads in full.
QString TextoVersao(int versao) { return QStringLiteral("C%1").arg(versao, 4, 10, QLatin1Char('0')); }

// An entry with an empty Comando, such as the failed version update, is written as its message
// alone. Otherwise the statement's lines come first, then the server's message.
QByteArray TextoLogAtualizacao(const QList<TFalhaAtualizacao>& falhas) {
    QByteArray saida;
    for (const TFalhaAtualizacao& f : falhas) {
        if (!f.Comando.isEmpty()) {
            const QStringList linhas = f.Comando.split(QLatin1Char('\r'));
            for (const QString& l : linhas) saida += l.toUtf8() + "\r\n";
            saida += "\r";
            saida += f.Mensagem.toUtf8() + "\r\n";
        } else {
            saida += f.Mensagem.toUtf8() + "\r\n";
        }
    }
    return saida;
}

namespace {
// A query that fails gives false, the same as no row found.
bool ValorExiste(QSqlDatabase db, const QString& sql, const QString& valor) {
    QSqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(valor);
    return q.exec() && q.next();
}
}  // namespace

void ConcedeAoUsuarioComum(QSqlDatabase db, const QString& usuario, QList<TFalhaAtualizacao>* falhas) {
    // The name is put straight into the SQL text, as GRANT takes no bound parameters, so anything
    // but a plain identifier is turned away, without an entry in falhas.
    if (!EhIdentificador(usuario)) return;
    QStringList comandos;
    QSqlQuery q(db);
    // The statements are collected first and run only after the reading query is finished. Names
    // are trimmed because system tables may pad them with blanks, and quoted in the model to keep
    // their exact case. Both arguments go in one arg call, so a '%2' inside a name is not
    // replaced.
    auto lista = [&](const QString& sql, const QString& modelo) {
        if (!q.exec(sql)) return;
        while (q.next()) comandos << modelo.arg(q.value(0).toString().trimmed(), usuario);
    };
    lista(QStringLiteral("Select RDB$RELATION_NAME From RDB$RELATIONS Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
          QStringLiteral("GRANT ALL ON \"%1\" TO %2 WITH GRANT OPTION"));
    lista(QStringLiteral("Select RDB$PROCEDURE_NAME From RDB$PROCEDURES Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
          QStringLiteral("GRANT EXECUTE ON PROCEDURE \"%1\" TO %2"));
    lista(QStringLiteral("Select RDB$GENERATOR_NAME From RDB$GENERATORS Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
          QStringLiteral("GRANT USAGE ON GENERATOR \"%1\" TO %2"));
    lista(QStringLiteral("Select RDB$EXCEPTION_NAME From RDB$EXCEPTIONS Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0"),
          QStringLiteral("GRANT USAGE ON EXCEPTION \"%1\" TO %2"));
    q.finish();
    for (const QString& c : comandos) {
        QSqlQuery g(db);
        // falhas may be null; the failure is then dropped and the next grant still runs.
        if (!g.exec(c) && falhas) {
            const QSqlError e = g.lastError();
            falhas->append({c, e.databaseText().isEmpty() ? e.text() : e.databaseText()});
        }
    }
}

void RemoveVisoesRelatorios(QSqlDatabase db) {
    // The views name their table's columns: gone while the script runs, a column can be dropped.
    for (const QString& tabela : ColunasSecretas().keys()) {
        QSqlQuery q(db);
        if (!ValorExiste(db, QStringLiteral("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = ?"), VisaoRelatorio(tabela)))
            continue;
        // The result is not checked: a view that stays is replaced later by RECREATE VIEW.
        q.exec(QStringLiteral("DROP VIEW %1").arg(VisaoRelatorio(tabela)));
    }
}

// Each view lists all columns of its table except those in ColunasSecretas. With ID, NOME and
// SENHA, and SENHA listed as secret, it selects "ID" and "NOME". Columns are read from the
// database each time, so one added by the script shows up in the view; a new secret column must
// therefore be entered in ColunasSecretas.
void CriaVisoesRelatorios(QSqlDatabase db, QList<TFalhaAtualizacao>* falhas) {
    const auto& secretas = ColunasSecretas();
    for (auto it = secretas.cbegin(); it != secretas.cend(); ++it) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("Select RDB$FIELD_NAME From RDB$RELATION_FIELDS Where RDB$RELATION_NAME = ? "
                                 "Order by RDB$FIELD_POSITION"));
        q.addBindValue(it.key());
        QStringList colunas;
        if (q.exec())
            while (q.next()) {
                const QString c = q.value(0).toString().trimmed();
                if (!it.value().contains(c, Qt::CaseInsensitive)) colunas << QLatin1Char('"') + c + QLatin1Char('"');
            }
        q.finish();
        if (colunas.isEmpty()) continue;  // the table does not exist (yet)
        const QString c = QStringLiteral("RECREATE VIEW %1 AS SELECT %2 FROM %3")
                              .arg(VisaoRelatorio(it.key()), colunas.join(QStringLiteral(", ")), it.key());
        QSqlQuery g(db);
        if (!g.exec(c) && falhas) {
            const QSqlError e = g.lastError();
            falhas->append({c, e.databaseText().isEmpty() ? e.text() : e.databaseText()});
        }
    }
}

void ConcedeLeituraRelatorios(QSqlDatabase db, const QString& usuario, QList<TFalhaAtualizacao>* falhas) {
    if (!EhIdentificador(usuario)) return;
    QStringList comandos;
    QSqlQuery q(db);
    // Tables that keep secrets are read through their views only; a grant of an older version is taken back.
    QSet<QString> concedidas;
    q.prepare(QStringLiteral("Select RDB$RELATION_NAME From RDB$USER_PRIVILEGES Where RDB$USER = ? And RDB$PRIVILEGE = 'S'"));
    // An unquoted user name is stored in capitals, so the comparison needs the capital form.
    q.addBindValue(usuario.toUpper());
    if (q.exec())
        while (q.next()) concedidas.insert(q.value(0).toString().trimmed());
    q.finish();
    if (q.exec(QStringLiteral("Select RDB$RELATION_NAME From RDB$RELATIONS Where Coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        while (q.next()) {
            // RDB$RELATIONS lists views as well as tables. The report views are not keys of
            // ColunasSecretas, so they get their SELECT here, provided they already exist.
            const QString nome = q.value(0).toString().trimmed();
            if (!ColunasSecretas().contains(nome))
                comandos << QStringLiteral("GRANT SELECT ON \"%1\" TO USER %2").arg(nome, usuario);
            else if (concedidas.contains(nome))
                comandos << QStringLiteral("REVOKE SELECT ON \"%1\" FROM USER %2").arg(nome, usuario);
        }
    q.finish();
    for (const QString& c : comandos) {
        QSqlQuery g(db);
        if (!g.exec(c) && falhas) {
            const QSqlError e = g.lastError();
            falhas->append({c, e.databaseText().isEmpty() ? e.text() : e.databaseText()});
        }
    }
}

// This user gets SELECT on the tables of this list and nothing more; another table the other shops
// need has to be added to it.
void ConcedeLeituraLojas(QSqlDatabase db, const QString& usuario, QList<TFalhaAtualizacao>* falhas) {
    if (!EhIdentificador(usuario)) return;
    for (const char* tabela : {"PRODUTOS"}) {
        const QString c = QStringLiteral("GRANT SELECT ON %1 TO USER %2").arg(QLatin1String(tabela), usuario);
        QSqlQuery g(db);
        if (!g.exec(c) && falhas) {
            const QSqlError e = g.lastError();
            falhas->append({c, e.databaseText().isEmpty() ? e.text() : e.databaseText()});
        }
    }
}

TResultadoAtualizacao AtualizaBanco(const TScriptAtualizacao& script, const TParametrosConexao& depois,
                                    IProgresso* progresso, const QString& nomeConexao) {
    TResultadoAtualizacao r;
    // Parsing comes first, so a format error throws before the database is touched.
    const int versaoPrograma = script.VersaoPrograma();
    r.VersaoNova = versaoPrograma;
    {
        QSqlDatabase atual = QSqlDatabase::database(nomeConexao, false);
        if (!atual.isOpen()) atual = AbreConexao(depois, nomeConexao);
        r.VersaoAnterior = VersaoArmazenada(atual);
    }
    // Nothing is due: the connection stays open as it is, and Executou stays at its default.
    if (r.VersaoAnterior >= versaoPrograma) return r;
    // Checked before anything is disconnected or run: a broken script runs nothing.
    const QList<TComandoScript> comandos = script.ComandosApos(r.VersaoAnterior);

    // The name is reused for the administrator's connection, so the ordinary one has to be closed
    // first.
    FechaConexao(nomeConexao);
    TParametrosConexao admin = depois;
    admin.UsuarioBD = QStringLiteral("SYSDBA");
    bool conectado = false;
    // The second password is tried only if the first does not connect. If neither does, the script
    // is skipped, the ordinary connection is opened again, and the caller can tell from
    // VersaoAnterior being below VersaoNova.
    for (const QString& senha : {Instalacao::SenhaAdministrador1(), Instalacao::SenhaAdministrador2()}) {
        admin.SenhaBD = senha;
        try {
            AbreConexao(admin, nomeConexao);
            conectado = true;
            break;
        } catch (const EBancoDados&) {
        }
    }
    if (conectado) {
        r.Executou = true;
        QSqlDatabase db = QSqlDatabase::database(nomeConexao, false);
        if (progresso) progresso->Inicia(QStringLiteral("Atualizando banco de dados! Aguarde..."));
        // Must come before the statements, since a view that names a column stops it from being
        // dropped.
        RemoveVisoesRelatorios(db);
        for (const TComandoScript& c : comandos) {
            if (progresso) progresso->Mostra(c.Coletado);
            ++r.Comandos;
            // Each statement in a transaction of its own through fbclient: a key the old rows break
            // is refused only at its commit, and that transaction must end there, not stay open
            // holding the key's tables against the statements after it (as the driver leaves it).
            try {
                ExecutaDireto(db, c.Texto());
            } catch (const EBancoDados& e) {
                // A failed statement does not stop the ones after it. The server's own text is
                // preferred, with the exception's message as fallback.
                r.Falhas.append({c.Texto(), e.TextoServidor().isEmpty() ? e.Mensagem() : e.TextoServidor()});
            }
        }
        {
            QSqlQuery q(db);
            // Runs even when statements failed, so these are not tried again at the next start;
            // Falhas and the log are what remains of them.
            if (!q.exec(QStringLiteral("Update Config set Versao = '%1'").arg(TextoVersao(versaoPrograma)))) {
                const QSqlError e = q.lastError();
                r.Falhas.append({QString(), e.databaseText().isEmpty() ? e.text() : e.databaseText()});
            }
        }
        // The order matters: the views must exist before the grants, because both grant functions
        // go through RDB$RELATIONS, and dropping a view also drops its grants.
        CriaVisoesRelatorios(db, &r.Falhas);
        ConcedeAoUsuarioComum(db, Instalacao::UsuarioComum(), &r.Falhas);
        ConcedeLeituraRelatorios(db, UsuarioRelatorios(), &r.Falhas);
        ConcedeLeituraLojas(db, Instalacao::UsuarioLojas(), &r.Falhas);
        if (!r.Falhas.isEmpty()) {
            r.ArquivoLog = QDir(PastaPrograma()).filePath(QStringLiteral("Atualizacao.log"));
            QSaveFile f(r.ArquivoLog);
            const bool aberto = f.open(QIODevice::WriteOnly);
            // Access is narrowed before the first byte is written, since the log repeats
            // statements and server messages.
            if (aberto) RestringeAoDono(f);
            const bool gravou = aberto && f.write(TextoLogAtualizacao(r.Falhas)) >= 0 && f.commit();
            // An empty name tells the message below that there is no log, so that it shows the
            // first error itself. Without a commit, QSaveFile leaves an earlier log in place.
            if (!gravou) r.ArquivoLog.clear();
        }
        FechaConexao(nomeConexao);
    }
    TParametrosConexao comum = depois;
    // Reached with or without the administrator's connection, so the caller finds the same
    // connection name open under its own user. A failure here goes on to the caller.
    AbreConexao(comum, nomeConexao);
    // Only closed if it was started, which happens only after the administrator connected.
    if (progresso && conectado) progresso->Fecha();
    if (!r.Falhas.isEmpty() && !r.ArquivoLog.isEmpty())
        MostraAviso(QStringLiteral("Ocorreram erros em %1 comando(s) da atualização do banco de dados!\r\n"
                                   "Consulte o arquivo \"Atualizacao.log\" na pasta do programa.")
                        .arg(r.Falhas.size()));
    else if (!r.Falhas.isEmpty())
        MostraAviso(QStringLiteral("Ocorreram erros em %1 comando(s) da atualização do banco de dados!\r\n"
                                   "Não foi possível gravar o arquivo \"Atualizacao.log\" na pasta do programa "
                                   "(%2). Primeiro erro:\r\n%3")
                        .arg(r.Falhas.size())
                        .arg(QDir::toNativeSeparators(PastaPrograma()), r.Falhas.first().Mensagem));
    return r;
}

}  // namespace orv
