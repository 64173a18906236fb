/*
 * Shared writing routines for the partner registries: numbering new rows, detecting updates that
 * hit nothing, wording database refusals and preparing typed text for columns. On top of them
 * stand generic load, check, write and delete routines, driven by a TDefRegistro that names the
 * table, columns and messages. A save runs ValidaRegistro first and then GravaRegistro, which does
 * not repeat the checks. Low-level failures travel as EBancoDados and leave GravaRegistro and
 * ExcluiRegistro as EOrvalis with text for the user.
 */
#include "partners/RegistroParceiro.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/MensagensBanco.h"

#include <QSqlQuery>

namespace orv {

namespace {
// Tries GravaComChaveNova makes in all, the first included.
constexpr int kTentativasChave = 5;

// Recognised by words in the server's message, in any letter case.
bool Concorrencia(const EBancoDados& e) {
    return e.TextoServidor().contains(QLatin1String("concurrent"), Qt::CaseInsensitive) ||
           e.TextoServidor().contains(QLatin1String("deadlock"), Qt::CaseInsensitive);
}

// Whether a duplicate refused is the key the routine numbers (its table's key on that one column),
// the only clash another workstation adding at the same moment can cause. A duplicate of another
// unique key (a description, a document) is the user's to correct: never retried under a new code.
bool ChaveNumeradaDuplicada(const EBancoDados& e, const QString& tabela, const QString& campo, QSqlDatabase db) {
    const QString nome = AnalisaRecusa(e.TextoServidor(), e.Codigo()).Restricao.trimmed().toUpper();
    if (nome.isEmpty()) return true;   // a refusal that names nothing: as before, a clash
    QSqlQuery q(db);
    // The refusal may name a constraint or an index. The inner query turns a constraint into its
    // index, and Coalesce falls back to the name itself, which is why it is bound twice. One row
    // comes back per index column.
    q.prepare(QStringLiteral("Select Trim(I.RDB$RELATION_NAME), Trim(S.RDB$FIELD_NAME) From RDB$INDICES I "
                             "Join RDB$INDEX_SEGMENTS S On S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                             "Where I.RDB$INDEX_NAME = Coalesce((Select RDB$INDEX_NAME From RDB$RELATION_CONSTRAINTS "
                             "Where RDB$CONSTRAINT_NAME = ?), ?)"));
    q.addBindValue(nome);
    q.addBindValue(nome);
    // If the catalogue cannot be read, the refusal counts as a key clash; the limit on tries still
    // ends the loop.
    if (!q.exec()) return true;
    int colunas = 0;
    bool daChave = true;
    while (q.next()) {
        ++colunas;
        daChave = daChave && q.value(0).toString().compare(tabela, Qt::CaseInsensitive) == 0 &&
                  q.value(1).toString().compare(campo, Qt::CaseInsensitive) == 0;
    }
    // A key on two columns gives 2 and a name not found gives 0; both mean the duplicate is not
    // the numbered key.
    return colunas == 1 && daChave;
}
}  // namespace

// Returns the key under which the row was committed. `grava` can run several times, each with
// another key, so it must write through the same `db` and keep nothing from a failed try.
int GravaComChaveNova(const QString& tabela, const QString& campo, const std::function<void(int)>& grava,
                      int preferida, QSqlDatabase db) {
    // `preferida` is used on the first try alone. If it clashes, later tries take the next free
    // code.
    for (int tentativa = 0; tentativa < kTentativasChave; ++tentativa) {
        TTransacao t(db);
        // Each try is its own transaction, so the greatest key read sees what others committed.
        const int chave = (tentativa == 0 && preferida > 0) ? preferida : ProximoCodigo(tabela, campo, QString(), db);
        try {
            grava(chave);
            t.Confirma();
            return chave;
        } catch (const EBancoDados& e) {
            // When t reports that it did not start, the error goes up at once, since a retry
            // counts on a transaction of its own.
            if (!t.Iniciou()) throw;
            // The catalogue is queried just for duplicates that are not already a concurrency
            // error. Other refusals go to the caller unchanged.
            if (!Concorrencia(e) && !(e.ChaveDuplicada() && ChaveNumeradaDuplicada(e, tabela, campo, db))) throw;
        }
    }
    // Reached when every try ended in a clash.
    throw EOrvalis(kMsgChaveConcorrente);
}

int ExecutaContando(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(sql, valores, db);
    // Qt gives -1 when the driver cannot tell the number of rows, so callers test for above 0 and
    // not for non-zero.
    return q.numRowsAffected();
}

void ExecutaUmaLinha(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    // No row affected means the key is no longer there, for instance deleted meanwhile, and would
    // otherwise pass as a successful write.
    if (ExecutaContando(sql, valores, db) <= 0) throw EOrvalis(kMsgRegistroAlterado);
}

QString MensagemFalhaGravacao(const EBancoDados& e, const QString& msgMovimentacao, const QString& palavras) {
    // Tested before the refusal is analysed, so a lock conflict gets its own message whatever else
    // the text contains.
    if (Concorrencia(e)) return kMsgRegistroAlterado;
    const TRecusa r = AnalisaRecusa(e.TextoServidor(), e.Codigo());
    switch (r.Tipo) {
    case TTipoRecusa::FaltaReferencia:
    case TTipoRecusa::Referenciada: {
        // The registry's own delete words when it has them; otherwise the constraint's, which name
        // the row that points or is missing.
        if (!msgMovimentacao.isEmpty()) return msgMovimentacao;
        return e.Mensagem();
    }
    // `palavras` is put in front just for these two kinds; the remaining messages go out on their
    // own.
    case TTipoRecusa::Desconhecida:
    case TTipoRecusa::Sintaxe:
        return palavras + e.Mensagem();
    default:
        return e.Mensagem();
    }
}

QVariant TextoOuNulo(const QString& texto, bool maiusculas) {
    const QString t = maiusculas ? texto.trimmed().toUpper() : texto.trimmed();
    // Blank text becomes a null of string type, so the column receives NULL and not an empty
    // string.
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

QVariant DigitosOuNulo(const QString& texto) {
    // Keeps the digits and drops the rest: "12.345-678" becomes "12345678".
    QString d;
    for (QChar c : texto)
        if (c.isDigit()) d += c;
    return d.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(d);
}

QVariant CNPJOuNulo(const QString& texto) {
    const QString c = CNPJSemMascara(texto);
    return c.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c);
}

std::optional<int> CodigoDigitado(const QString& texto) {
    bool ok = false;
    // Blank text, "12a" and numbers too large for an int all give nullopt; " 0012 " gives 12.
    const int v = texto.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// ---- Plain registries ---------------------------------------------------------------------------

const TDefRegistro& DefAtividades() {
    // Built at the first call and kept for the whole run, so the reference stays valid. Fields not
    // set here, such as the length limit and message kinds, keep TDefRegistro's defaults.
    static const TDefRegistro d = [] {
        TDefRegistro r;
        r.Tabela = QStringLiteral("AtivCli");
        r.Codigo = QStringLiteral("CodAtivCli");
        r.Descricao = QStringLiteral("DesAtivCli");
        r.MsgCodigo = QStringLiteral("Código da atividade não é um valor válido!");
        r.MsgDescricao = QStringLiteral("Descrição da Atividade deve ser informada!");
        r.MsgNaoCadastrado = QStringLiteral("Código não cadastrado !");
        r.MsgMovimentacao = QStringLiteral("Não foi possível realizar a exclusão!\r\nA atividade já possui movimentação!");
        return r;
    }();
    return d;
}

const TDefRegistro& DefLocaisPagamento() {
    static const TDefRegistro d = [] {
        TDefRegistro r;
        r.Tabela = QStringLiteral("LocalPag");
        r.Codigo = QStringLiteral("CodLocalPag");
        r.Descricao = QStringLiteral("DesLocalPag");
        r.MsgCodigo = QStringLiteral("Código do local de pagamento não é um valor válido!");
        r.MsgDescricao = QStringLiteral("Descrição do local de pagamento deve ser informada!");
        r.MsgNaoCadastrado = QStringLiteral("Código não cadastrado!");
        // ExcluiRegistro shows this in place of the constraint's message when other rows still
        // point at the record.
        r.MsgMovimentacao =
            QStringLiteral("Não foi possível realizar a exclusão!\r\nO local de pagamento já possui movimentação!");
        return r;
    }();
    return d;
}

std::optional<QString> CarregaRegistro(const TDefRegistro& d, const QString& codigo, QSqlDatabase db) {
    const auto c = CodigoDigitado(codigo);
    if (!c) return std::nullopt;
    // Table and column names cannot be bound as parameters, so they are put into the text and must
    // come from a definition, not from typed input.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select %1 From %2 Where %3 = :pCodigo").arg(d.Descricao, d.Tabela, d.Codigo),
                             {*c}, db);
    if (!q.next()) return std::nullopt;
    // A row whose description is null gives an empty string; nullopt means an unreadable code or
    // no row.
    return q.value(0).toString();
}

bool DescricaoCadastrada(const QString& tabela, const QString& colCodigo, const QString& colDescricao,
                         const QString& descricao, const QString& codigoProprio, QSqlDatabase db) {
    QString sql = QStringLiteral("Select First 1 %1 From %2 Where %3 = :pDescricao").arg(colCodigo, tabela, colDescricao);
    // Compared in capitals because GravaRegistro stores the description trimmed and in capitals.
    QVariantList v = {descricao.trimmed().toUpper()};
    // An empty or unreadable own code leaves the exclusion out, so a match on any row counts.
    if (const auto c = CodigoDigitado(codigoProprio)) {
        sql += QStringLiteral(" and %1 <> :pCodigo").arg(colCodigo);
        v << *c;
    }
    return ExecutaSQL(sql, v, db).next();
}

std::optional<TFalhaParceiro> ValidaRegistro(const TDefRegistro& d, QChar modo, const QString& codigo,
                                             const QString& descricao, QSqlDatabase db) {
    // Inserting needs no code, as the key is assigned when writing.
    if (modo != QLatin1Char('I') && !CodigoDigitado(codigo))
        return TFalhaParceiro{d.MsgCodigo, d.TipoCodigo, QStringLiteral("Codigo"), true};
    if (descricao.trimmed().isEmpty()) return TFalhaParceiro{d.MsgDescricao, d.TipoDescricao, QStringLiteral("Descricao")};
    if (descricao.trimmed().size() > d.Tamanho)
        return TFalhaParceiro{QStringLiteral("A descrição pode ter no máximo %1 caracteres!").arg(d.Tamanho),
                              TTipoMensagem::Aviso, QStringLiteral("Descricao"), true};
    // When editing, the record's own code is left out of the search, so saving an unchanged
    // description passes.
    if (DescricaoCadastrada(d.Tabela, d.Codigo, d.Descricao, descricao, modo == QLatin1Char('I') ? QString() : codigo, db))
        return TFalhaParceiro{QStringLiteral("Descrição já está cadastrada!"), d.TipoDuplicada, QStringLiteral("Descricao"),
                              true};
    return std::nullopt;
}

int GravaRegistro(const TDefRegistro& d, QChar modo, const QString& codigo, const QString& descricao, QSqlDatabase db) {
    const QString texto = descricao.trimmed().toUpper();
    try {
        if (modo == QLatin1Char('I')) {
            // The 0 at the end means no preferred key. After a clash the same insert runs again
            // with the new `chave`.
            return GravaComChaveNova(d.Tabela, d.Codigo, [&](int chave) {
                ExecutaSQL(QStringLiteral("Insert into %1 (%2, %3) Values (:pCodigo, :pDescricao)").arg(d.Tabela, d.Codigo, d.Descricao),
                           {chave, texto}, db);
            }, 0, db);
        }
        const auto c = CodigoDigitado(codigo);
        if (!c) throw EOrvalis(d.MsgCodigo);
        // An update that finds no row raises an error instead of returning the code as written.
        ExecutaUmaLinha(QStringLiteral("Update %1 set %2 = :pDescricao Where %3 = :pCodigo").arg(d.Tabela, d.Descricao, d.Codigo),
                        {texto, *c}, db);
        return *c;
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao gravar o registro!\r\n")));
    }
}

void ExcluiRegistro(const TDefRegistro& d, const QString& codigo, QSqlDatabase db) {
    const auto c = CodigoDigitado(codigo);
    if (!c) throw EOrvalis(d.MsgCodigo);
    try {
        ExecutaUmaLinha(QStringLiteral("Delete From %1 Where %2 = :pCodigo").arg(d.Tabela, d.Codigo), {*c}, db);
    } catch (const EBancoDados& e) {
        // With MsgMovimentacao given, a delete blocked by a reference shows the registry's own
        // words.
        throw EOrvalis(MensagemFalhaGravacao(e, d.MsgMovimentacao, QStringLiteral("Erro ao excluir o registro!\r\n")));
    }
}

}  // namespace orv
