/*
 * Validates, saves, loads and deletes the records of seven small registration tables through one
 * code path, and also keeps the aliases of product descriptions and the model and year
 * applications of products and services. A TCadastro value picks a definition whose table and
 * column names are joined into the SQL, while the users' values travel as parameters. Callers run
 * the validation first, since the saving functions do not repeat its checks. Loading keeps the raw
 * column values beside the display texts; saving a change compares against them, so that a record
 * altered elsewhere in the meantime is refused instead of overwritten.
 */
#include "catalog/Cadastros.h"

#include "foundation/BiblioBanco.h"
#include "foundation/CadastroDados.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace orv {
namespace {

// What differs from one table to another. Tabela, Codigo and Nome go into SQL text as they are, so
// they must stay program constants. Digitado separates tables whose code is text typed by the user
// from those whose code is a number assigned on insertion. An empty MsgDuplicado turns the
// duplicate name check off.
struct TDefCadastro {
    QString Tabela, Codigo, Nome;
    bool Digitado;
    QString MsgCodigo;        // code that is not a number (numbered tables) / empty code (typed ones)
    QString MsgNome;          // empty name
    QString MsgDuplicado;
    QString RecusaLinha1, RecusaLinha2;
};

const TDefCadastro& Def(TCadastro c) {
    // Indexed by the numeric value of TCadastro with no range check, so the rows must follow the
    // order of the enumerators; a new enumerator needs its row at the same position. The array is
    // built once, on the first call.
    static const TDefCadastro defs[] = {
        {"Montadoras", "CodMon", "DesMon", false, "Código da montadora não é um valor válido!",
         "Descrição da Montadora deve ser informada!", "Descrição já está cadastrada!",
         "Não foi possível realizar a exclusão! ", "A montadora já possui movimentação!"},
        {"Modelos", "CodMod", "DesMod", false, "Código do modelo não é um valor válido!",
         "Descrição do Modelo deve ser informada!", QString(), "Não foi possível realizar a exclusão!",
         "O modelo já possui movimentação!"},
        {"Unidades", "CodUn", "DesUn", true, "Código da Unidade deve ser informado!",
         "Descrição da Unidade deve ser informada!", "Descrição já está cadastrada!",
         "Não foi possível realizar a exclusão!", "A unidade já possui movimentação!"},
        {"GrupoProd", "CodGru", "DescGru", false, "Código do grupo não é um valor válido!",
         "Descrição do Grupo deve ser informada!", "Descrição já está cadastrada!",
         "Não foi possível realizar a exlusão! ", "O grupo já possui movimentação!"},
        {"DescProd", "CodDescPro", "DescDescPro", false, "Código da descrição não é válido!",
         "A descrição do apelido deve ser informada!", "Descrição já está cadastrada!",
         "Não foi possível realizar a exclusão!", "A descrição do Produto já possui movimentação!"},
        {"Fabricantes", "CodFabr", "DesFabr", false, "Código do fabricante não é um valor válido!",
         "Descrição do fabricante deve ser informada!", "Fabricante já está cadastrado!",
         "Não foi possível realizar a exclusão! ", "O fabricante já possui movimentação!"},
        {"SitTribut", "CodSit", "DesSit", true, "Código deve ser informado!", "Descrição deve ser informada!",
         "Descrição já está cadastrada!", "Não foi possível realizar a exclusão!",
         "A situação tributária já possui  movimentação!"},
    };
    return defs[static_cast<int>(c)];
}

// An empty text passes, as the window's value check does.
bool ValidaValor(const QString& texto) {
    double v;
    return texto.trimmed().isEmpty() || TentaLerValor(texto, v);
}

TFalhaCadastro Falha(const QString& msg, TTipoMensagem tipo, const QString& campo, bool seleciona = false) {
    return TFalhaCadastro{msg, tipo, campo, seleciona};
}

// Brings a code to the form in which it is stored and compared: " kg " becomes "KG" in a typed
// table, while a numbered table gets an integer. Text that is not a number can raise EConversao
// there, which CarregaCadastro treats as a record not found.
QVariant CodigoParametro(TCadastro c, const QString& codigo) {
    if (CodigoDigitado(c)) return codigo.trimmed().toUpper();
    return TextoParaInteiro(codigo);
}

// Looks for another record with the same name. The comparison is exact, and works because
// ColunasRegistro stores names trimmed and in upper case too. A code, when given, leaves that
// record out, so saving it under its present name is not a duplicate; an empty code searches the
// whole table.
bool NomeDuplicado(TCadastro c, const QString& nome, const QString& codigo, QSqlDatabase db) {
    const TDefCadastro& d = Def(c);
    QString sql = QStringLiteral("Select ") + d.Codigo + QStringLiteral(" From ") + d.Tabela + QStringLiteral(" Where ") +
                  d.Nome + QStringLiteral(" = :pNome");
    QVariantList v = {nome.trimmed().toUpper()};
    if (!codigo.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + d.Codigo + QStringLiteral(" <> :pCodigo");
        v << CodigoParametro(c, codigo);
    }
    return ExecutaSQL(sql, v, db).next();
}

bool CodigoExiste(TCadastro c, const QString& codigo, QSqlDatabase db) {
    const TDefCadastro& d = Def(c);
    return !ValorSQL(QStringLiteral("Select ") + d.Codigo + QStringLiteral(" From ") + d.Tabela + QStringLiteral(" Where ") +
                         d.Codigo + QStringLiteral(" = :pCodigo"),
                     {CodigoParametro(c, codigo)}, db)
                .isNull();
}

// Serves groups and subgroups alike, since both codes refer to GrupoProd. Text that is not an
// integer gives false without a query.
bool GrupoExiste(const QString& codigo, QSqlDatabase db) {
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    return ok && !ValorSQL(QStringLiteral("Select CodGru From GrupoProd Where CodGru = :pCodGru"), {c}, db).isNull();
}

// An empty margin becomes a null of type double, so the column receives NULL and not 0, which
// would be a real margin. Other text must have passed ValidaValor before.
QVariant Margem(const QString& texto) {
    if (texto.trimmed().isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    return LeValor(texto);
}

}  // namespace

QString TabelaCadastro(TCadastro c) { return Def(c).Tabela; }
bool CodigoDigitado(TCadastro c) { return Def(c).Digitado; }

// Gives a number without reserving it: GravaCadastro asks again when it inserts and replaces
// r.Codigo, so a number shown earlier may differ from the one saved.
int ProximoCodigoCadastro(TCadastro c, QSqlDatabase db) {
    return ProximoCodigo(Def(c).Tabela, Def(c).Codigo, QString(), db);
}

// Returns the first failure found, with its message, kind and field, or nullopt when the record
// may be saved. The order of the checks therefore decides which message the user sees. Mode 'I' is
// an insertion; it reads the database but writes nothing.
std::optional<TFalhaCadastro> ValidaCadastro(TCadastro c, QChar modo, const TRegistroCadastro& r, QSqlDatabase db) {
    const TDefCadastro& d = Def(c);
    const bool inclusao = modo == QLatin1Char('I');
    // A typed code must be present and, on insertion, new. In a numbered table the code is not
    // checked on insertion, because GravaCadastro assigns it.
    if (d.Digitado) {
        if (r.Codigo.trimmed().isEmpty()) return Falha(d.MsgCodigo, TTipoMensagem::Aviso, "Codigo");
        if (inclusao && CodigoExiste(c, r.Codigo, db))
            return Falha(QStringLiteral("Código já cadastrado!"), TTipoMensagem::Informacao, "Codigo");
    } else if (!inclusao && !ValidaValor(r.Codigo)) {
        return Falha(d.MsgCodigo, TTipoMensagem::Erro, "Codigo", true);
    }
    if (c == TCadastro::Modelos && modo == QLatin1Char('E')) return std::nullopt;
    if (c == TCadastro::GrupoProd && r.Apelido.trimmed().isEmpty())
        return Falha(QStringLiteral("Apelido do Grupo deve ser informado!"), TTipoMensagem::Aviso, "Apelido");
    if (r.Nome.trimmed().isEmpty()) return Falha(d.MsgNome, TTipoMensagem::Aviso, "Nome");
    // Models have no duplicate message, so two of them may share a name. SitTribut skips the check
    // in mode 'E'.
    const bool checaDuplicado = !d.MsgDuplicado.isEmpty() && !(c == TCadastro::SitTribut && modo == QLatin1Char('E'));
    // When a typed code is being inserted, CodigoExiste has already shown that no record has it,
    // so there is no own record to leave out and an empty code is passed.
    if (checaDuplicado && NomeDuplicado(c, r.Nome, d.Digitado && inclusao ? QString() : r.Codigo, db))
        return Falha(d.MsgDuplicado, TTipoMensagem::Informacao, "Nome", c == TCadastro::DescProd);
    switch (c) {
    case TCadastro::Modelos:
        // The maker is optional; an empty one is stored as 0. isNull tells a missing maker from
        // one whose name is empty, because NomePorCodigo returns a non-null empty string for the
        // latter.
        if (!r.CodMon.trimmed().isEmpty() &&
            NomePorCodigo("Montadoras", "CodMon", "DesMon", r.CodMon.trimmed().toInt(), db).isNull())
            return Falha(QStringLiteral("Montadora inválida!"), TTipoMensagem::Erro, "CodMon");
        break;
    case TCadastro::DescProd:
        if (r.CodGru.trimmed().isEmpty())
            return Falha(QStringLiteral("O grupo deve ser informado!"), TTipoMensagem::Aviso, "CodGru");
        if (!GrupoExiste(r.CodGru, db))
            return Falha(QStringLiteral("Grupo de produtos inválido!"), TTipoMensagem::Erro, "CodGru", true);
        if (r.CodSubGru.trimmed().isEmpty())
            return Falha(QStringLiteral("Subgrupo deve ser informado!"), TTipoMensagem::Aviso, "CodSubGru");
        if (!GrupoExiste(r.CodSubGru, db))
            return Falha(QStringLiteral("Subgrupo de produtos inválido!"), TTipoMensagem::Erro, "CodSubGru", true);
        break;
    case TCadastro::Fabricantes:
        // An empty margin passes and ends up as NULL in the table.
        if (!ValidaValor(r.MargLucIni))
            return Falha(QStringLiteral("Margem de lucro inicial não é um valor válido!"), TTipoMensagem::Erro,
                         "MargLucIni");
        if (!ValidaValor(r.MargLucFin))
            return Falha(QStringLiteral("Margem de lucro final não é um valor válido!"), TTipoMensagem::Erro,
                         "MargLucFin");
        break;
    default:
        break;
    }
    return std::nullopt;
}

namespace {
// The columns a record writes besides its code, with their values as they are stored.
QList<QPair<QString, QVariant>> ColunasRegistro(TCadastro c, const TRegistroCadastro& r) {
    // The columns and their order depend on c alone, not on the contents of r. GravaCadastro
    // relies on this when it builds one list from the edited record and one from the loaded record
    // and compares them by index. Keep new columns unconditional within their case.
    const TDefCadastro& d = Def(c);
    QList<QPair<QString, QVariant>> l = {{d.Nome, r.Nome.trimmed().toUpper()}};
    switch (c) {
    case TCadastro::Modelos:
        // No maker is written as 0 rather than NULL; ExcluiCadastro and the model lookups work
        // with that value.
        l.append({QStringLiteral("CodMon"), r.CodMon.trimmed().isEmpty() ? QVariant(0) : QVariant(TextoParaInteiro(r.CodMon))});
        break;
    case TCadastro::GrupoProd: l.append({QStringLiteral("ApelidoGru"), r.Apelido.trimmed().toUpper()}); break;
    case TCadastro::DescProd:
        l.append({QStringLiteral("CodGru"), TextoParaInteiro(r.CodGru)});
        l.append({QStringLiteral("CodSubGru"), TextoParaInteiro(r.CodSubGru)});
        l.append({QStringLiteral("Aplicacao"), r.Aplicacao});
        break;
    case TCadastro::Fabricantes:
        l.append({QStringLiteral("MargLucIni"), Margem(r.MargLucIni)});
        l.append({QStringLiteral("MargLucFin"), Margem(r.MargLucFin)});
        break;
    default: break;
    }
    return l;
}

// Equal as stored: both empty, or the same number or text.
bool MesmoValor(const QVariant& a, const QVariant& b) {
    // Null equals null and nothing else, so clearing a margin of 35 counts as a change, and so
    // does filling one that was null. Without this test a null would convert to 0 and look equal
    // to a margin of 0.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) return a.toString() == b.toString();
    return a.toDouble() == b.toDouble();
}
}  // namespace

// Inserts in mode 'I' and updates in other modes. r is also an output: it comes back with the
// assigned number or the normalized typed code. With lido, an update writes the changed columns
// and requires them to still hold what was read; without it, all the columns of ColunasRegistro
// are written with no such condition.
void GravaCadastro(TCadastro c, QChar modo, TRegistroCadastro& r, QSqlDatabase db, const TRegistroCadastro* lido) {
    const TDefCadastro& d = Def(c);
    const bool inclusao = modo == QLatin1Char('I');
    QVariant codigo;
    if (inclusao && !d.Digitado) {
        const int novo = ProximoCodigoCadastro(c, db);
        r.Codigo = QString::number(novo);
        codigo = novo;
    } else {
        codigo = CodigoParametro(c, r.Codigo);
        if (d.Digitado) r.Codigo = codigo.toString();
    }
    const QList<QPair<QString, QVariant>> colunas = ColunasRegistro(c, r);
    if (inclusao) {
        // Names, marks and values must grow together, since the placeholders are bound by
        // position; the code comes first in all three.
        QStringList nomes = {d.Codigo}, marcas = {QStringLiteral("?")};
        QVariantList valores = {codigo};
        for (const auto& [coluna, valor] : colunas) {
            nomes << coluna;
            marcas << QStringLiteral("?");
            valores << valor;
        }
        ExecutaSQL(QStringLiteral("Insert into ") + d.Tabela + QStringLiteral(" (") + nomes.join(", ") + QStringLiteral(") Values (") +
                       marcas.join(", ") + QStringLiteral(")"),
                   valores, db);
        return;
    }
    // The record as loaded: only what the user changed, and only over what was read.
    const QList<QPair<QString, QVariant>> antes = lido ? ColunasRegistro(c, *lido) : QList<QPair<QString, QVariant>>();
    // If only a unit's name changes, the result is "Update Unidades set DesUn = ? Where CodUn = ?
    // and DesUn is not distinct from ?", bound to the new name, the code and the name as read. A
    // column changed by another station but not by this user is left out, so both changes survive.
    QStringList sets, condicoes;
    QVariantList valores, vistos;
    for (int i = 0; i < colunas.size(); ++i) {
        // Both sides come from display texts. A stored margin of 12.346 is loaded as 12.35 in both
        // records, so it counts as untouched and keeps its third decimal in the table.
        if (lido && MesmoValor(colunas[i].second, antes[i].second)) continue;
        sets << colunas[i].first + QStringLiteral(" = ?");
        valores << colunas[i].second;
        if (lido) {
            // "is not distinct from" matches NULL with NULL, where "=" would match no row and
            // refuse the change of a column that was NULL when read.
            condicoes << colunas[i].first + QStringLiteral(" is not distinct from ?");
            // The condition takes the raw value kept by CarregaCadastro, not the rounded text, or
            // a margin of 12.346 would not match itself. Armazenado is keyed by upper-case column
            // names, hence toUpper.
            vistos << lido->Armazenado.value(colunas[i].first.toUpper());
        }
    }
    const QString chave = QStringLiteral(" Where ") + d.Codigo + QStringLiteral(" = ?");
    if (sets.isEmpty()) {
        // Nothing changed: still, a record deleted elsewhere is not "saved".
        if (ValorSQL(QStringLiteral("Select 1 From ") + d.Tabela + chave, {codigo}, db).isNull())
            throw EOrvalis(kMsgRegistroOutraEstacao);
        return;
    }
    // The binding order follows the SQL text: new values, then the code, then the values as read.
    valores << codigo << vistos;
    const int linhas = ExecutaSQL(QStringLiteral("Update ") + d.Tabela + QStringLiteral(" set ") + sets.join(", ") + chave +
                                      (condicoes.isEmpty() ? QString() : QStringLiteral(" and ") + condicoes.join(QStringLiteral(" and "))),
                                  valores, db)
                           .numRowsAffected();
    // No row matched: the record was deleted, or one of the columns being changed no longer holds
    // the value that was read.
    if (linhas == 0) throw EOrvalis(kMsgRegistroOutraEstacao);
}

// Deletes one record or throws. A record in use gives the two-line refusal of its definition,
// whether the lookup or a foreign key finds the use; a record that is already gone gives the
// other-station message.
void ExcluiCadastro(TCadastro c, const QString& codigo, QSqlDatabase db) {
    const TDefCadastro& d = Def(c);
    const EOrvalis recusa(d.RecusaLinha1 + QStringLiteral("\r\n") + d.RecusaLinha2);
    const QVariant cod = CodigoParametro(c, codigo);
    // Rows that refer to these codes without a foreign key (a model's maker may be 0).
    QString uso;
    // The remaining four tables leave uso empty, so for them only a foreign key error can lead to
    // the refusal.
    if (c == TCadastro::DescProd) uso = QStringLiteral("Select CodPro From Produtos Where CodDescPro = :pCodigo");
    if (c == TCadastro::Fabricantes) uso = QStringLiteral("Select CodPro From Produtos Where CodFabr = :pCodigo");
    if (c == TCadastro::Montadoras) uso = QStringLiteral("Select CodMod From Modelos Where CodMon = :pCodigo");
    // The look and the delete in one transaction: the delete acts on what the look saw.
    TTransacao t(db);
    // Throwing here leaves the function before Confirma, with nothing deleted.
    if (!uso.isEmpty() && !ValorSQL(uso, {cod}, db).isNull()) throw recusa;
    try {
        const int linhas = ExecutaSQL(QStringLiteral("Delete From ") + d.Tabela + QStringLiteral(" Where ") + d.Codigo +
                                          QStringLiteral(" = :pCodigo"),
                                      {cod}, db)
                               .numRowsAffected();
        // This is a plain EOrvalis, not an EBancoDados, so the handler below does not catch it and
        // the message reaches the caller as it is.
        if (linhas == 0) throw EOrvalis(kMsgRegistroOutraEstacao);
        t.Confirma();
    } catch (const EBancoDados& e) {
        // A foreign key violation means that the record is in use and becomes the same refusal as
        // above. Other database errors go on with their own message, but as EOrvalis, so callers
        // cannot catch them as EBancoDados.
        if (e.ChaveEstrangeira()) throw recusa;
        throw EOrvalis(e.Mensagem());
    }
}

// Has three outcomes: a null string when no row has the code, an empty but non-null string when
// the row exists with a NULL name, and otherwise the name. Callers such as ValidaCadastro test
// isNull for existence, so the first two must stay distinct. Table and column names are joined
// into the SQL and must be constants.
QString NomePorCodigo(const QString& tabela, const QString& campoCodigo, const QString& campoNome,
                      const QVariant& codigo, QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select ") + campoNome + QStringLiteral(" From ") + tabela +
                                    QStringLiteral(" Where ") + campoCodigo + QStringLiteral(" = :pCodigo"),
                                {codigo}, db);
    // ValorSQL gives null both for a missing row and for a NULL column; this second query runs
    // only in that case and tells them apart.
    if (v.isNull() && !ValorSQL(QStringLiteral("Select 1 From ") + tabela + QStringLiteral(" Where ") + campoCodigo +
                                    QStringLiteral(" = :pCodigo"),
                                {codigo}, db)
                           .isNull())
        return QStringLiteral("");
    return v.isNull() ? QString() : v.toString();
}

// Reads the whole table into a map from code to name, for callers that would otherwise run one
// query per name. The keys are integers, so it suits numbered tables and not those with typed
// codes.
QHash<int, QString> NomesCadastro(TCadastro c, QSqlDatabase db) {
    const TDefCadastro& d = Def(c);
    QHash<int, QString> nomes;
    for (TLeituraSQL q(QStringLiteral("Select ") + d.Codigo + QStringLiteral(", ") + d.Nome + QStringLiteral(" From ") + d.Tabela,
                       QVariantList{}, db);
         q.Proxima();)
        nomes.insert(q.Inteiro(0), q.Texto(1));
    return nomes;
}

// Returns nullopt both for a code that cannot be converted and for one with no record. The result
// can later serve as lido in GravaCadastro, if kept unedited beside the copy the user changes.
std::optional<TRegistroCadastro> CarregaCadastro(TCadastro c, const QString& codigo, QSqlDatabase db) {
    const TDefCadastro& d = Def(c);
    QVariant cod;
    try {
        cod = CodigoParametro(c, codigo);
    } catch (const EConversao&) {
        return std::nullopt;
    }
    // The code and the name take positions 0 and 1, so these columns start at 2. The switch
    // further down reads them by position; change both together.
    QString extras;
    switch (c) {
    case TCadastro::Modelos: extras = ", CodMon"; break;
    case TCadastro::GrupoProd: extras = ", ApelidoGru"; break;
    case TCadastro::DescProd: extras = ", ApelidoDescPro, CodGru, CodSubGru, Aplicacao"; break;
    case TCadastro::Fabricantes: extras = ", MargLucIni, MargLucFin"; break;
    default: break;
    }
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select ") + d.Codigo + QStringLiteral(", ") + d.Nome + extras +
                                 QStringLiteral(" From ") + d.Tabela + QStringLiteral(" Where ") + d.Codigo +
                                 QStringLiteral(" = :pCodigo"),
                             {cod}, db);
    if (!q.next()) return std::nullopt;
    TRegistroCadastro r;
    // Keeps the values as the database gave them, before any formatting, for the conditions of the
    // update in GravaCadastro.
    for (int i = 0; i < q.record().count(); ++i) r.Armazenado.insert(q.record().fieldName(i).toUpper(), q.value(i));
    r.Codigo = q.value(0).toString();
    r.Nome = q.value(1).toString();
    // A NULL margin becomes an empty text, which Margem turns back into NULL on saving; others are
    // shown with two decimals.
    auto margem = [&](int i) { return q.value(i).isNull() ? QString() : FormataFloat("##0.00", q.value(i).toDouble()); };
    switch (c) {
    case TCadastro::Modelos: r.CodMon = q.value(2).toString(); break;
    case TCadastro::GrupoProd: r.Apelido = q.value(2).toString(); break;
    case TCadastro::DescProd:
        r.Apelido = q.value(2).toString();
        r.CodGru = q.value(3).toString();
        r.CodSubGru = q.value(4).toString();
        r.Aplicacao = q.value(5).toInt();
        break;
    case TCadastro::Fabricantes:
        r.MargLucIni = margem(2);
        r.MargLucFin = margem(3);
        break;
    default: break;
    }
    return r;
}

// ---- Aliases ----------------------------------------------------------------------------------

QList<TApelido> ListaApelidos(int codDescPro, QSqlDatabase db) {
    QList<TApelido> l;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NumApelido, DesApelido From ApelidosPro Where CodDescPro = :pCodDescPro"),
                             {codDescPro}, db);
    while (q.next()) l << TApelido{q.value(0).toInt(), q.value(1).toString()};
    return l;
}

// Numbers run separately within a description, because the filter limits the search for the next
// one to CodDescPro. Returns the number given to the new alias.
int IncluiApelido(int codDescPro, const QString& apelido, QSqlDatabase db) {
    if (apelido.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Apelido deve ser informado!"));
    const int num = ProximoCodigo(QStringLiteral("ApelidosPro"), QStringLiteral("NumApelido"),
                                  QStringLiteral("Where CodDescPro = ") + QString::number(codDescPro), db);
    ExecutaSQL(QStringLiteral("Insert into ApelidosPro (CodDescPro, NumApelido, DesApelido) Values "
                              "(:pCodDescPro, :pNumApelido, :pDesApelido)"),
               {codDescPro, num, apelido.trimmed().toUpper()}, db);
    return num;
}

// Deletes an alias and closes the gap in the numbering: removing 2 from 1, 2, 3, 4 turns 3 into 2
// and 4 into 3. An alias number is thus a position and not a lasting identity, and numbers read
// earlier must be read again. One transaction keeps both steps together.
void ExcluiApelido(int codDescPro, int numApelido, QSqlDatabase db) {
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Delete From ApelidosPro Where CodDescPro = :pCodDescPro and NumApelido = :pNumApelido"),
               {codDescPro, numApelido}, db);
    // Runs after the delete, or the next alias would take a number still in use.
    ExecutaSQL(QStringLiteral("Update ApelidosPro set NumApelido = NumApelido - 1 Where CodDescPro = :pCodDescPro "
                              "and NumApelido > :pNumApelido"),
               {codDescPro, numApelido}, db);
    t.Confirma();
}

// ---- Applications -----------------------------------------------------------------------------

namespace {
// Turns a stored year into screen text. The value that marks an open end, 0 for the first year and
// 9999 for the last, is shown empty, as NULL is; others are padded to the four digits that
// ValidaAplicacao demands, so 98 becomes "0098".
QString AnoTela(const QVariant& v, int aberto) {
    if (v.isNull() || v.toInt() == aberto) return QString();
    return QStringLiteral("%1").arg(v.toInt(), 4, 10, QLatin1Char('0'));
}
// The reverse of AnoTela: an empty text is stored as the open-end value, so a range comparison
// works without a special case for missing years.
int AnoBanco(const QString& t, int aberto) { return t.trimmed().isEmpty() ? aberto : t.trimmed().toInt(); }
}  // namespace

// Lists the applications of one product or, with porServico, of one service, by model name. The
// join leaves out an application whose model does not exist.
QList<TAplicacao> ListaAplicacoes(int codigo, bool porServico, QSqlDatabase db) {
    QList<TAplicacao> l;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.CodAplic, b.DesMod, a.AnoIni, a.AnoFin, a.Complemento, a.CodMod\n"
                                            "From Aplicacoes a, Modelos b\nWhere a.CodMod = b.CodMod\nand a.") +
                                 (porServico ? QStringLiteral("CodServico") : QStringLiteral("CodPro")) +
                                 QStringLiteral(" = :pCodigo\norder by b.DesMod"),
                             {codigo}, db);
    while (q.next()) {
        TAplicacao a;
        a.CodAplic = q.value(0).toInt();
        a.DesMod = q.value(1).toString();
        a.AnoIni = AnoTela(q.value(2), 0);
        a.AnoFin = AnoTela(q.value(3), 9999);
        a.Complemento = q.value(4).toString();
        a.CodMod = q.value(5).toString();
        l << a;
    }
    return l;
}

std::optional<TAplicacao> CarregaAplicacao(int codAplic, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select AnoIni, AnoFin, Complemento, CodMod from Aplicacoes Where CodAplic = :pCodAplic"),
                             {codAplic}, db);
    if (!q.next()) return std::nullopt;
    TAplicacao a;
    a.CodAplic = codAplic;
    a.AnoIni = AnoTela(q.value(0), 0);
    a.AnoFin = AnoTela(q.value(1), 9999);
    a.Complemento = q.value(2).toString();
    a.CodMod = q.value(3).toString();
    // The model is looked up apart from the application, so one whose model is not found still
    // loads, with empty model and maker names.
    if (auto m = ModeloPorCodigo(a.CodMod, db)) {
        a.DesMod = m->DesMod;
        a.DesMon = m->DesMon;
    }
    return a;
}

// Fills just the model and maker fields of a TAplicacao. The join needs the maker's row as well: a
// model stored with maker 0 is found only if a maker 0 exists. ValidaAplicacao depends on this
// result to accept a model.
std::optional<TAplicacao> ModeloPorCodigo(const QString& codMod, QSqlDatabase db) {
    bool ok = false;
    const int c = codMod.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.CodMod, a.DesMod, b.DesMon from Modelos a, Montadoras b "
                                            "Where a.CodMon = b.CodMon and a.CodMod = :pCodMod"),
                             {c}, db);
    if (!q.next()) return std::nullopt;
    TAplicacao a;
    a.CodMod = q.value(0).toString();
    a.DesMod = q.value(1).toString();
    a.DesMon = q.value(2).toString();
    return a;
}

std::optional<TFalhaCadastro> ValidaAplicacao(QChar modo, const TAplicacao& a, QSqlDatabase db) {
    Q_UNUSED(modo);
    // The model is checked in both modes: a code typed over in a change must be a real model too.
    if (a.CodMod.trimmed().isEmpty())
        return TFalhaCadastro{QStringLiteral("Código do modelo deve ser informado!"), TTipoMensagem::Aviso, "CodMod"};
    if (!ModeloPorCodigo(a.CodMod, db))
        return TFalhaCadastro{QStringLiteral("Modelo inválido!"), TTipoMensagem::Aviso, "CodMod", true};
    // An empty year is an open end and passes. The length is taken from the untrimmed text, so
    // "1998 " is refused for having five characters, and " 998" because a space is not a digit.
    auto anoValido = [](const QString& t) {
        if (t.trimmed().isEmpty()) return true;
        if (t.size() != 4) return false;
        for (const QChar ch : t)
            if (!ch.isDigit()) return false;
        return true;
    };
    if (!anoValido(a.AnoIni))
        return TFalhaCadastro{QStringLiteral("Ano inicial deve ter 4 dígitos!"), TTipoMensagem::Aviso, "AnoIni", true};
    if (!anoValido(a.AnoFin))
        return TFalhaCadastro{QStringLiteral("Ano final deve ter 4 dígitos!"), TTipoMensagem::Aviso, "AnoFin", true};
    return std::nullopt;
}

// Inserts in mode 'I' and returns the new code; otherwise updates the record of a.CodAplic and
// returns that code. An update ignores origem and codigoDono, so an application stays with its
// owner.
int GravaAplicacao(QChar modo, const TAplicacao& a, const QString& origem, int codigoDono, QSqlDatabase db) {
    const int codMod = TextoParaInteiro(a.CodMod);
    if (modo == QLatin1Char('I')) {
        // Max over an empty table is NULL, which makes the first code 1; with 41 as the highest,
        // the next is 42. Codes are shared by products and services.
        const QVariant maior = ValorSQL(QStringLiteral("Select Max(CodAplic) as MaiorCodigo from aplicacoes"), {}, db);
        const int codAplic = (maior.isNull() ? 0 : maior.toInt()) + 1;
        // "P" makes codigoDono a product code; other values make it a service code. The other
        // owner column is not written.
        const QString dono = origem == QLatin1String("P") ? QStringLiteral("CodPro") : QStringLiteral("CodServico");
        ExecutaSQL(QStringLiteral("Insert into Aplicacoes (CodAplic, ") + dono +
                       QStringLiteral(", CodMod, AnoIni, AnoFin, Complemento) Values (:pCodAplic, :pDono, :pCodMod, "
                                      ":pAnoIni, :pAnoFin, :pComplemento)"),
                   {codAplic, codigoDono, codMod, AnoBanco(a.AnoIni, 0), AnoBanco(a.AnoFin, 9999),
                    a.Complemento.trimmed().toUpper()},
                   db);
        return codAplic;
    }
    ExecutaSQL(QStringLiteral("Update Aplicacoes set AnoIni = :pAnoIni, AnoFin = :pAnoFin, Complemento = :pComplemento, "
                              "CodMod = :pCodMod Where CodAplic = :pCodAplic"),
               {AnoBanco(a.AnoIni, 0), AnoBanco(a.AnoFin, 9999), a.Complemento.trimmed().toUpper(), codMod, a.CodAplic},
               db);
    return a.CodAplic;
}

// Does not look at the number of rows deleted, so a code that is already gone passes without an
// error, unlike in ExcluiCadastro.
void ExcluiAplicacao(int codAplic, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete from Aplicacoes Where CodAplic = :pCodAplic"), {codAplic}, db);
}

}  // namespace orv
