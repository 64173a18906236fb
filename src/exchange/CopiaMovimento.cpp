/*
 * Copies a sales order's quote or a purchase invoice from one Firebird database into another.
 * AbreDestinoMovBD opens the target and refuses the source itself or a different schema version;
 * the two copy functions then check the document, read its rows and translate customer, supplier
 * and product codes. Only after that do they open a transaction on the destination, where
 * InsereLinha writes header and lines from the column plan that PreparaTabela took from both
 * catalogs. Refusals are thrown as EOrvalis with the text to show.
 */
#include "exchange/CopiaMovimento.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlRecord>
#include <QVector>

namespace orv::exportacao {

namespace {

// One column as the Firebird catalog describes it: Tipo is the raw RDB$FIELD_TYPE and Escala the
// raw scale, both passed on unchanged to CopiaValorParametro.
struct TColuna {
    QString Nome;
    int Tipo = 0, Escala = 0;
};

// The stored columns of a table (computed ones are not written), in the table's order.
QVector<TColuna> Colunas(const QString& tabela, QSqlDatabase db) {
    QVector<TColuna> r;
    // System table names are padded with blanks, hence the Trim: without it the names would match
    // neither the record fields nor the keys given to InsereLinha.
    TLeituraSQL q(QStringLiteral("Select Trim(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, Coalesce(F.RDB$FIELD_SCALE, 0) "
                                 "From RDB$RELATION_FIELDS RF Inner Join RDB$FIELDS F On F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                 "Where RF.RDB$RELATION_NAME = ? And F.RDB$COMPUTED_BLR Is Null Order By RF.RDB$FIELD_POSITION"),
                  {tabela}, db);
    while (q.Proxima()) r.append({q.Texto(0), q.Inteiro(1), q.Inteiro(2)});
    return r;
}

// Columns of the destination table that point to another table, with that table's name.
QHash<QString, QString> ChavesEstrangeiras(const QString& tabela, QSqlDatabase db) {
    QHash<QString, QString> r;
    // Goes from the foreign key constraint to the unique constraint it references, whose table is
    // the target, and takes the column names from the key's index. A key of several columns
    // therefore gives one entry per column, all with the same table.
    TLeituraSQL q(QStringLiteral("Select Trim(S.RDB$FIELD_NAME), Trim(P.RDB$RELATION_NAME) From RDB$RELATION_CONSTRAINTS C "
                                 "Inner Join RDB$REF_CONSTRAINTS R On R.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
                                 "Inner Join RDB$RELATION_CONSTRAINTS P On P.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ "
                                 "Inner Join RDB$INDEX_SEGMENTS S On S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                                 "Where C.RDB$RELATION_NAME = ? And C.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'"),
                  {tabela}, db);
    while (q.Proxima()) r.insert(q.Texto(0), q.Texto(1));
    return r;
}

// How one table is copied: the destination's columns that the origin also has, each with its
// destination kind. A column of the origin that the destination lacks means another layout: refused.
struct TCopiaTabela {
    QString Tabela;
    QVector<TColuna> Destino;
    QHash<QString, QString> Estrangeiras;
};
TCopiaTabela PreparaTabela(const QString& tabela, QSqlDatabase origem, QSqlDatabase destino) {
    TCopiaTabela t;
    t.Tabela = tabela;
    const QVector<TColuna> o = Colunas(tabela, origem);
    const QVector<TColuna> d = Colunas(tabela, destino);
    // The loop runs over the origin's columns, so one that exists only in the destination is left
    // out of the insert and gets its default or NULL there.
    for (const TColuna& c : o) {
        const auto e = std::find_if(d.begin(), d.end(), [&](const TColuna& x) { return x.Nome == c.Nome; });
        if (e == d.end())
            throw EOrvalis(QStringLiteral("A tabela %1 do banco destino não possui a coluna %2!\rOs bancos estão em versões diferentes; "
                                          "nada foi exportado.")
                               .arg(tabela, c.Nome));
        // The name is later pasted into the SQL text between double quotes, where no placeholder
        // can stand, so only a plain identifier may pass.
        if (!EhIdentificador(c.Nome)) throw EOrvalis(QStringLiteral("Coluna inválida na tabela %1!").arg(tabela));
        // The destination's description is kept, not the origin's: values are converted to the
        // type they will be stored in.
        t.Destino << *e;
    }
    t.Estrangeiras = ChavesEstrangeiras(tabela, destino);
    return t;
}

// Inserts one origin row into the destination: the named columns take the given values, the
// columns that point to the parent row (`mantidas`) keep theirs, and any other column that points
// to a registry is NULL: its code would name another row in the destination.
void InsereLinha(const TCopiaTabela& t, const QSqlRecord& origem, const QHash<QString, QVariant>& valores,
                 const QStringList& mantidas, QSqlDatabase destino) {
    QStringList nomes, marcas;
    QVariantList v;
    for (const TColuna& c : t.Destino) {
        nomes << QLatin1Char('"') + c.Nome + QLatin1Char('"');
        marcas << QStringLiteral("?");
        // The order of the tests matters. A given value wins even when its column is a foreign
        // key, as CODCLI is replaced by the translated code; only then are the remaining foreign
        // keys emptied, and the rest is copied.
        if (valores.contains(c.Nome)) v << valores.value(c.Nome);
        else if (t.Estrangeiras.contains(c.Nome) && !mantidas.contains(t.Estrangeiras.value(c.Nome))) v << QVariant();
        else v << CopiaValorParametro(origem.value(c.Nome), c.Tipo, c.Escala);
    }
    ExecutaSQL(QStringLiteral("Insert Into ") + t.Tabela + QStringLiteral(" (") + nomes.join(QStringLiteral(", ")) +
                   QStringLiteral(") Values (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
               v, destino);
}

QVector<QSqlRecord> Linhas(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    QVector<QSqlRecord> r;
    QSqlQuery q = ExecutaSQL(sql, valores, db);
    while (q.next()) r << q.record();
    return r;
}

// The destination product of each line by the internal reference its select brought along
// (column REF_ORIGEM, which no table has), or the refusal of the copy.
QVector<int> ProdutosDestino(const QVector<QSqlRecord>& linhas, QSqlDatabase destino) {
    // All lines are checked for a reference before the first lookup, so a blank reference is
    // reported ahead of a product absent from the destination.
    for (const QSqlRecord& l : linhas)
        if (l.value(QStringLiteral("REF_ORIGEM")).toString().trimmed().isEmpty())
            throw EOrvalis(QStringLiteral("Existem produtos desse PV sem referência interna!"));
    QVector<int> r;
    for (const QSqlRecord& l : linhas) {
        TLeituraSQL p(QStringLiteral("Select Min(CodPro) From Produtos Where ReferenciaInterna = ?"),
                      {l.value(QStringLiteral("REF_ORIGEM")).toString().trimmed()}, destino, TLeituraSQL::Mantido);
        // An aggregate without GROUP BY returns a row even when nothing matches, so the absence of
        // the product shows as a null Min, not as a missing row. When several products share the
        // reference, the lowest code is taken.
        if (!p.Proxima() || p.Nulo(0)) throw EOrvalis(QStringLiteral("Existem produtos desse PV não cadastrados no banco destino!"));
        // One entry per line in the same order: callers pair produtos[i] with itens[i].
        r << p.Inteiro(0);
    }
    return r;
}

QString Texto(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

}  // namespace

QVariant CopiaValorParametro(const QVariant& valor, int tipoCampo, int escala) {
    if (valor.isNull()) return QVariant();
    const QString texto = valor.toString();
    // Text of blanks only becomes NULL for every column type, before the type is looked at, so a
    // blank string is not carried over as such.
    if (texto.trimmed().isEmpty() || texto == QLatin1String("  /  /    ")) return QVariant();
    switch (tipoCampo) {
    case 14: case 37: case 40: case 261:   // char, varchar, cstring, blob
        return valor.typeId() == QMetaType::QByteArray ? QString::fromUtf8(valor.toByteArray()) : texto;
    case 7: case 8: case 16:               // smallint, integer, bigint (or a decimal kept in them)
        // A nonzero scale means a decimal stored in an integer type, which has to keep its
        // fraction: 12.5 stays 12.5, where toLongLong would lose the half. With scale 0 the value
        // stays an integer and never passes through a double.
        if (escala == 0) return valor.toLongLong();
        return Arredonda(valor.toDouble(), 4);
    case 10: case 11: case 27:             // float, double
        return Arredonda(valor.toDouble(), 4);
    case 12:
        return valor.toDate();
    case 13:
        return valor.toTime();
    case 35:
        return valor.toDateTime();
    default:
        return QVariant();
    }
}

QSqlDatabase AbreDestinoMovBD(const TAliasBD& destino, QSqlDatabase origem, const QString& conexao) {
    const TParametrosConexao o = ParametrosConexao(origem.connectionName());
    const TParametrosConexao d = ParametrosDoAlias(destino);
    // Two spellings of the same file, through a link or a relative part, give one canonical path.
    // That works only for a file visible from this machine; otherwise the trimmed text itself is
    // compared.
    auto caminho = [](const QString& p) {
        const QFileInfo f(p);
        return f.exists() ? f.canonicalFilePath() : p.trimmed();
    };
    // Both server and path must agree for a refusal. The server name is compared without regard to
    // case, the path exactly.
    if (o.Servidor.trimmed().compare(d.Servidor.trimmed(), Qt::CaseInsensitive) == 0 && caminho(o.PathBD) == caminho(d.PathBD))
        throw EOrvalis(QStringLiteral("Banco destino não pode ser o mesmo de origem!"));
    // The connection name is reused from one export to the next, so a connection left under it is
    // closed before the new one is opened.
    FechaConexao(conexao);
    QSqlDatabase db = AbreConexao(d, conexao);
    const QString vo = Texto(ValorLeitura(QStringLiteral("Select Versao From Config"), {}, origem));
    const QString vd = Texto(ValorLeitura(QStringLiteral("Select Versao From Config"), {}, db));
    if (vo != vd) {
        // Qt expects no live QSqlDatabase handle when a connection is removed, so the local one is
        // emptied before the connection is closed.
        db = QSqlDatabase();
        FechaConexao(conexao);
        throw EOrvalis(QStringLiteral("O banco destino está na versão %1 e este na versão %2!\rAtualize os dois bancos antes de exportar.")
                           .arg(vd.isEmpty() ? QStringLiteral("?") : vd, vo));
    }
    return db;
}

// Works in two stages. First everything that can refuse the copy is read and checked: state of the
// sale, customer, products and table layout. Then header and lines are written in one transaction.
// A new check belongs in the first stage, where the destination has not been touched.
int CopiaOrcamentoPV(int codPed, QSqlDatabase destino, QSqlDatabase origem) {
    if (codPed <= 0) throw EOrvalis(QStringLiteral("Informe o PV para exportação!"));
    // Only a sale still standing and not invoiced here travels: a cancelled one would be sold again
    // there, an invoiced one would get a second invoice there.
    {
        TLeituraSQL p(QStringLiteral("Select Coalesce(Cancelado, 'N'), CodNF From Pedidos Where CodPed = ?"), {codPed}, origem);
        if (!p.Proxima()) throw EOrvalis(QStringLiteral("Pedido não encontrado!"));
        if (p.Texto(0) == QLatin1String("S"))
            throw EOrvalis(QStringLiteral("O PV %1 está cancelado e não pode ser exportado!\rUma venda cancelada não segue para outro "
                                          "banco.")
                               .arg(codPed));
        // Any CodNF that is not null counts as invoiced, whatever its value.
        if (!p.Nulo(1))
            throw EOrvalis(QStringLiteral("O PV %1 já tem a nota fiscal eletrônica %2 e não pode ser exportado!\rUma venda faturada "
                                          "neste banco não segue para outro.")
                               .arg(codPed)
                               .arg(p.Inteiro(1)));
    }
    const QVector<QSqlRecord> cab = Linhas(QStringLiteral("Select * From Orcamentos Where CodPed = ?"), {codPed}, origem);
    if (cab.isEmpty()) throw EOrvalis(QStringLiteral("Pedido não encontrado!"));
    const QSqlRecord& orc = cab.first();
    TLeituraSQL cli(QStringLiteral("Select CpfCli, CnpjCli From Clientes Where CodCli = ?"), {orc.value(QStringLiteral("CODCLI"))}, origem);
    const bool achou = cli.Proxima();
    const QString cpf = achou ? cli.Texto(0).trimmed() : QString();
    const QString cnpj = achou ? cli.Texto(1).trimmed() : QString();
    // A customer row that is not found leaves both documents empty and ends in this same refusal.
    if (cpf.isEmpty() && cnpj.isEmpty()) throw EOrvalis(QStringLiteral("Cadastro do cliente não possui CPF/CNPJ!"));
    // A customer with both is matched by CPF only.
    const QVariant codCli = cpf.isEmpty()
                                ? ValorLeitura(QStringLiteral("Select Min(CodCli) From Clientes Where CnpjCli = ?"), {cnpj}, destino)
                                : ValorLeitura(QStringLiteral("Select Min(CodCli) From Clientes Where CpfCli = ?"), {cpf}, destino);
    // Min gives null when no customer matches, and the lowest code when several carry the same
    // document.
    if (codCli.isNull()) throw EOrvalis(QStringLiteral("Cliente não cadastrado no banco destino!"));
    // The left join keeps a line whose product no longer exists; its reference is then null and
    // ProdutosDestino refuses the copy instead of the line silently dropping out. The alias
    // becomes REF_ORIGEM because Firebird upper-cases unquoted names.
    const QVector<QSqlRecord> itens =
        Linhas(QStringLiteral("Select I.*, P.ReferenciaInterna As Ref_Origem From OrcamentosItens I "
                               "Left Join Produtos P On P.CodPro = I.CodPro Where I.CodOrc = ?"),
               {orc.value(QStringLiteral("CODORC"))}, origem);
    const QVector<int> produtos = ProdutosDestino(itens, destino);
    // Table names are given in upper case because they are compared as text with the names stored
    // in the catalog.
    const TCopiaTabela tc = PreparaTabela(QStringLiteral("ORCAMENTOS"), origem, destino);
    const TCopiaTabela ti = PreparaTabela(QStringLiteral("ORCAMENTOSITENS"), origem, destino);
    int n = 0;
    try {
        TTransacao t(destino);
        // Taken inside the transaction: a quote written there meanwhile makes the key refuse it.
        n = ValorSQL(QStringLiteral("Select Coalesce(Max(CodOrc), 0) + 1 From Orcamentos"), {}, destino).toInt();
        // CODPED is emptied because the origin's order number would point to an unrelated sale
        // there. CODORC and CODCLI take the destination's codes.
        InsereLinha(tc, orc,
                    {{QStringLiteral("CODORC"), n}, {QStringLiteral("CODCLI"), codCli}, {QStringLiteral("CODPED"), QVariant()},
                     {QStringLiteral("OBS"), QStringLiteral("TESTE")}},
                    {}, destino);
        for (int i = 0; i < itens.size(); ++i)
            InsereLinha(ti, itens[i], {{QStringLiteral("CODORC"), n}, {QStringLiteral("CODPRO"), produtos[i]}},
                        {QStringLiteral("ORCAMENTOS")}, destino);
        t.Confirma();
    } catch (const EBancoDados& e) {
        if (e.ChaveDuplicada())
            throw EOrvalis(QStringLiteral("Outro usuário incluiu um orçamento no banco destino ao mesmo tempo!\r"
                                          "Nada foi exportado; tente novamente."));
        throw;
    }
    return n;
}

// Follows the same two stages as CopiaOrcamentoPV, but the invoice keeps its own number: only the
// supplier and product codes are translated. That is why a repeated copy can collide with the
// first one.
void CopiaEntrada(int codFor, const QString& numNF, QSqlDatabase destino, QSqlDatabase origem) {
    if (codFor <= 0 || numNF.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Informe o fornecedor e nota fiscal para exportação!"));
    const QVector<QSqlRecord> cab =
        Linhas(QStringLiteral("Select * From NF Where CodFor = ? And NumNF = ?"), {codFor, numNF.trimmed()}, origem);
    if (cab.isEmpty()) throw EOrvalis(QStringLiteral("Nota fiscal não encontrada!"));
    // Only a closed invoice travels: an open one may still change or be deleted here, and would be
    // closed into stock and payables there with what it holds today.
    if (cab.first().value(QStringLiteral("STATUS")).toString().trimmed() != QLatin1String("S"))
        throw EOrvalis(QStringLiteral("A nota fiscal %1 ainda não foi fechada e não pode ser exportada!\rFeche a nota antes de "
                                      "exportá-la.")
                           .arg(numNF.trimmed()));
    const QString cnpj =
        ValorLeitura(QStringLiteral("Select CnpjFor From Fornecedores Where CodFor = ?"), {codFor}, origem).toString().trimmed();
    if (cnpj.isEmpty()) throw EOrvalis(QStringLiteral("Cadastro do fornecedor não possui CNPJ!"));
    const QVariant forDestino = ValorLeitura(QStringLiteral("Select Min(CodFor) From Fornecedores Where CnpjFor = ?"), {cnpj}, destino);
    if (forDestino.isNull()) throw EOrvalis(QStringLiteral("Fornecedor não cadastrado no banco destino!"));
    const QVector<QSqlRecord> itens = Linhas(QStringLiteral("Select I.*, P.ReferenciaInterna As Ref_Origem From ItemNF I Left Join Produtos P On P.CodPro = I.CodPro "
                                                            "Where I.CodFor = ? And I.NumNF = ? Order By I.NumItem"),
                                             {codFor, numNF.trimmed()}, origem);
    const QVector<int> produtos = ProdutosDestino(itens, destino);
    const TCopiaTabela tc = PreparaTabela(QStringLiteral("NF"), origem, destino);
    const TCopiaTabela ti = PreparaTabela(QStringLiteral("ITEMNF"), origem, destino);
    try {
        TTransacao t(destino);
        // Arrives open ('N'), to be closed in the destination.
        InsereLinha(tc, cab.first(), {{QStringLiteral("CODFOR"), forDestino}, {QStringLiteral("STATUS"), QStringLiteral("N")}},
                    {}, destino);
        for (int i = 0; i < itens.size(); ++i)
            InsereLinha(ti, itens[i], {{QStringLiteral("CODFOR"), forDestino}, {QStringLiteral("CODPRO"), produtos[i]}},
                        {QStringLiteral("NF")}, destino);
        t.Confirma();
    } catch (const EBancoDados& e) {
        // Supplier and number identify the invoice on both sides, so a duplicate key is read as an
        // earlier copy, not as a clash between users, and trying again would not help.
        if (e.ChaveDuplicada()) throw EOrvalis(kMsgNotaJaMigrada);
        throw;
    }
}

}  // namespace orv::exportacao
