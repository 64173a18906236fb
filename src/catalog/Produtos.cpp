/*
 * Keeps the product register: creates, loads, changes, copies and deletes product rows, with their
 * similar references, sale suggestions, similarity groups, internal bar codes and picture names.
 * One column list drives both the insert and the update, so a product read by CarregaProduto can
 * go back through AlteraProduto. Values pass through ValorColuna on the way to the database, which
 * turns empty text into NULL. A stock figure is accompanied by a movement written in the same
 * transaction, through the routines of Estoque.h. Writers of several rows open a TTransacao and
 * end with Confirma, except AlteraProduto, which runs under RepeteEmConflito. Validators return a
 * message for the user, with empty text meaning accepted, while the saving routines throw
 * EOrvalis.
 */
#include "catalog/Produtos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace orv {
namespace {

const QString kMsgExclusao = QStringLiteral("Não é possível realizar a exclusão,\r\no produto já possui movimentação!");
// Written by IncluiProduto and CopiaProduto and matched literally by ExcluiProduto. Changing the
// text would leave the movements already logged under the old one out of that delete.
const QString kHistInclusao = QStringLiteral("INCLUSAO DE PRODUTO");

// The value as it goes to the database: empty text becomes NULL, and so does a column absent from
// the data. AlteraProduto compares through it too, so a field that went from NULL to empty text
// does not count as changed.
QVariant ValorColuna(const TDadosProduto& d, const QString& coluna) {
    const QVariant v = d.value(coluna);
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return QVariant();
    return v;
}

// The engine's catalogue holds unquoted table names in capitals, hence toUpper. Lets ExcluiProduto
// query a table that a given database may not have.
bool TabelaExiste(const QString& tabela, QSqlDatabase db) {
    return !ValorSQL(QStringLiteral("Select 1 from RDB$RELATIONS Where RDB$RELATION_NAME = :pTabela"),
                     {tabela.toUpper()}, db)
                .isNull();
}

// A similar is identified by product, reference and maker together, so the same reference under
// another maker is a separate row. An existing row is left as it is, which lets callers cross-link
// lists without checking first.
void InsereSimilarSeNaoListado(int codPro, const QString& codSim, int codFabr, QSqlDatabase db) {
    if (!ValorSQL(QStringLiteral("Select 1 from Similares Where CodPro = :pCodPro and CodSim = :pCodSim "
                                 "and CodFabr = :pCodFabr"),
                  {codPro, codSim, codFabr}, db)
             .isNull())
        return;
    ExecutaSQL(QStringLiteral("Insert into Similares (CodPro, CodSim, CodFabr) values\n(:pCodPro, :pCodSim, :pCodFabr)"),
               {codPro, codSim, codFabr}, db);
}

// Reads the whole list before returning, so callers may insert into Similares while they walk
// through it.
QList<QPair<QString, int>> SimilaresDe(int codPro, QSqlDatabase db) {
    QList<QPair<QString, int>> l;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodSim, CodFabr from Similares Where CodPro = :pCodPro"), {codPro}, db);
    while (q.next()) l << qMakePair(q.value(0).toString(), q.value(1).toInt());
    return l;
}

// The insert or update of a product row. A tax totaliser that is not registered (typed, or deleted
// elsewhere after the window checked it) is refused by its foreign key: said in the user's words.
QSqlQuery GravaLinhaProduto(const QString& sql, const QVariantList& valores, QSqlDatabase db) {
    try {
        return ExecutaSQL(sql, valores, db);
    } catch (const EBancoDados& e) {
        // Both tests are needed: another foreign key, such as the maker's, must not be reported as
        // a tax totaliser problem.
        if (e.ChaveEstrangeira() && e.TextoServidor().contains(QLatin1String("FK_PRODUTOS_SITTRIBUT"), Qt::CaseInsensitive))
            throw EOrvalis(kMsgSitTributInvalida);
        // Everything else goes on unchanged, including a conflict with another workstation, which
        // RepeteEmConflito has to recognise in order to repeat AlteraProduto.
        throw;
    }
}

}  // namespace

const QString kMsgSitTributInvalida = QStringLiteral("Situação tributária inválida!");

// The columns a save writes, shared by IncluiProduto and AlteraProduto. The names are joined
// straight into the SQL, so they must stay fixed text. CODPROFABRNUM is the one column not taken
// from the caller's data: both routines derive it from CODPROFABR. ESTOQUE is left out on purpose,
// since it changes only together with a movement.
const QStringList& ColunasGravadasProduto() {
    static const QStringList c = {
        "CODFABR",  "CODPROFABR", "CODDESCPRO", "INFCOMPL",     "CODUN",        "LOCAL",       "CODIGOANP",
        "UFANP",    "CURVA",      "CNA",        "CODBARRAS",    "COMISSAO",     "ICMS",        "SITTRIBUT",
        "TRIBUTACAO", "ORIGEM",   "PESO",       "PERMITEDESC",  "TRAVAPRECO",   "PERMITENEG",  "ESTMINIMO",
        "REFERENCIAINTERNA", "COMISSIONADO", "ESTMAXIMO", "DESCONTOMAXIMO", "INATIVO", "CODPROFABRNUM",
        "CODFISCAL", "CEST",      "IPI",        "ICMSSUB",      "BASEICMSRED",  "MVA",         "PIS",
        "COFINS",   "IR",         "CSLL",       "IMPFAT",       "IAT",          "PRODPROPRIA", "COMPRASUBTRIB",
        "OBSFISCAL", "MONOFASICO", "CSTIPI",    "CSTPIS",       "CSTCOFINS",    "GRUPOSIM",    "PRECUS",
        "MARGLUC",  "PREVENDA",   "MARGLUC2",   "PREVENDA2",    "QTDMULT",      "QTDEMB",      "IMAGEM",
    };
    return c;
}

// What CarregaProduto reads: the code, the saved columns and some figures that are shown but not
// written back from the product data.
const QStringList& ColunasCarregadasProduto() {
    static const QStringList c = [] {
        QStringList l = {"CODPRO"};
        l << ColunasGravadasProduto();
        l << QStringList{"ESTOQUE", "TEMPIS", "CUSTOULTENTRADA", "CUSTOMEDIOFISCAL", "QTDF", "PRECUSANT",
                         "DATAANA", "DATAALTPREVENDA"};
        // Derived from CODPROFABR at each save, so a loaded copy would serve no purpose.
        l.removeAll("CODPROFABRNUM");
        return l;
    }();
    return c;
}

// Products and services draw from one range of codes, so the next code must be above both. With
// 120 as the next product code and 150 as the highest service code the result is 151; with no
// services Max is NULL and 120 stands.
int ProximoCodigoProduto(QSqlDatabase db) {
    int codigo = ProximoCodigo(QStringLiteral("Produtos"), QStringLiteral("CodPro"), QString(), db);
    const QVariant servico = ValorSQL(QStringLiteral("Select Max(CodServico) as Codigo from Servicos"), {}, db);
    if (!servico.isNull() && servico.toInt() + 1 > codigo) codigo = servico.toInt() + 1;
    return codigo;
}

// Keeps only the digits 0 to 9, in order: "AB-12.034" gives 12034, and leading zeros disappear. A
// reference without digits gives a NULL of type double, not zero. Beyond about 15 digits a double
// no longer holds every digit, so the result does not identify a reference exactly.
QVariant ReferenciaNumerica(const QString& referencia) {
    QString digitos;
    for (const QChar c : referencia)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digitos += c;
    if (digitos.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    return digitos.toDouble();
}

bool ProdutoCadastradoFornecedor(int codFabr, const QString& codProFabr, QSqlDatabase db) {
    return !ValorSQL(QStringLiteral("Select CodProFabr from produtos\nWhere CodFabr = :pCodFabr\n"
                                    "and CodProFabr = :pCodProFabr"),
                     {codFabr, codProFabr}, db)
                .isNull();
}

// True when another product has this maker reference or, if one is given, this internal reference.
// The maker is not compared, so the same reference under two makers counts as a duplicate. Each
// reference is checked against its own column only. Pass the product's own code when changing it,
// or it would match itself; 0 excludes nothing.
bool ReferenciaDuplicada(const QString& codProFabr, const QString& referenciaInterna, int codProExcluido,
                         QSqlDatabase db) {
    QString sql = QStringLiteral("Select CodProFabr, ReferenciaInterna From Produtos ");
    QVariantList v;
    if (!referenciaInterna.trimmed().isEmpty()) {
        // The parentheses keep the later "And CodPro <>" applied to both alternatives; without
        // them the product being changed would still match by its own maker reference.
        sql += QStringLiteral("Where (CodProFabr = :pCodProFabr or ReferenciaInterna = :pRefInterna)");
        v << codProFabr << referenciaInterna;
    } else {
        sql += QStringLiteral("Where CodProFabr = :pCodProFabr");
        v << codProFabr;
    }
    if (codProExcluido != 0) {
        sql += QStringLiteral(" And CodPro <> :pCodPro");
        v << codProExcluido;
    }
    return ExecutaSQL(sql, v, db).next();
}

// Gives nullopt for an unknown code. Keys are upper-case column names, whatever case the driver
// reports, because the other routines look values up that way.
std::optional<TDadosProduto> CarregaProduto(int codPro, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select ") + ColunasCarregadasProduto().join(QStringLiteral(", ")) +
                                 QStringLiteral(" From Produtos Where CodPro = :pCodPro"),
                             {codPro}, db);
    if (!q.next()) return std::nullopt;
    TDadosProduto d;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) d.insert(r.fieldName(i).toUpper(), q.value(i));
    return d;
}

// Takes the code, inserts the row and logs the opening stock in one transaction, and returns the
// new code. An exception on the way leaves before Confirma, so the row and its movement are kept
// together or not at all.
int IncluiProduto(const TDadosProduto& dados, double estoque, QSqlDatabase db) {
    TTransacao t(db);
    const int codigo = ProximoCodigoProduto(db);
    QStringList colunas = {QStringLiteral("CODPRO")};
    QVariantList valores = {codigo};
    for (const QString& c : ColunasGravadasProduto()) {
        colunas << c;
        // The placeholders further down are built from the same column list, so each value must be
        // appended in step with its column.
        valores << (c == QLatin1String("CODPROFABRNUM") ? ReferenciaNumerica(dados.value("CODPROFABR").toString())
                                                         : ValorColuna(dados, c));
    }
    colunas << QStringLiteral("ESTOQUE") << QStringLiteral("DATAALT");
    valores << estoque << QDateTime(QDate::currentDate(), QTime(0, 0));
    QStringList marcas;
    for (const QString& c : colunas) marcas << QStringLiteral(":p") + c;
    GravaLinhaProduto(QStringLiteral("Insert into Produtos (") + colunas.join(", ") + QStringLiteral(") values (") +
                          marcas.join(", ") + QStringLiteral(")"),
                      valores, db);
    // Only logs the movement, because the insert already stored the stock. AlteraEstoque here
    // would add it a second time: an opening stock of 5 would end as 10.
    MovimentaEstoque(codigo, kHistInclusao, estoque, db);
    t.Confirma();
    return codigo;
}

// Trims before cutting, so leading spaces do not use up the 19 characters kept from the reason.
// With the 22 characters of the prefix the text has at most 41.
QString HistoricoAlteracaoEstoque(const QString& motivo) {
    return QStringLiteral("ALTERACAO DE PRODUTO: ") + motivo.trimmed().toUpper().left(19);
}

// Compares the figures as rounded to two decimals, the precision shown, so residue of binary
// fractions does not count as a change: 10.001 and 10.004 both read "10.00" and are equal, while
// 10.00 and 10.01 differ.
bool EstoqueAlterado(double estoqueAnterior, double estoqueTela) {
    return FormataFloat(QStringLiteral("#####0.00"), estoqueAnterior) !=
           FormataFloat(QStringLiteral("#####0.00"), estoqueTela);
}

namespace {
// Equal as the product window saves them: both empty, or the same text or number.
bool MesmoValor(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    // Numbers are compared by value whatever their types, so an integer 5 equals a double 5.0. As
    // soon as one side is text both are compared as text, so "1.0" and "1" differ.
    const bool numeros = a.canConvert<double>() && b.canConvert<double>() && a.typeId() != QMetaType::QString &&
                         b.typeId() != QMetaType::QString;
    return numeros ? a.toDouble() == b.toDouble() : a.toString() == b.toString();
}
}  // namespace

const QString kMsgProdutoAlteradoOutraEstacao = QStringLiteral(
    "O produto foi alterado ou excluído em outro computador depois de carregado!\r\nNada foi gravado: carregue-o novamente.");

// Saves what the user changed, and returns the stock movement or nullopt when the stock stayed the
// same. With carregado.Tela present, only columns that differ from the screen as loaded are
// written, each on condition that the row still holds the value loaded. Without it, every saved
// column is written unconditionally. For the stock, 10 loaded and 7 typed apply -3: if a sale
// elsewhere has left 8, the result is 5.
std::optional<TMovimentoEstoque> AlteraProduto(const TProdutoCarregado& carregado, const TDadosProduto& dados,
                                               double estoqueTela, const QString& motivo, QSqlDatabase db) {
    const bool mudouEstoque = EstoqueAlterado(carregado.EstoqueAnterior, estoqueTela);
    if (mudouEstoque && motivo.trimmed().isEmpty())
        throw EOrvalis(QStringLiteral("Para alteração de estoque deve ser informado motivo!"));
    QStringList sets, condicoes;
    QVariantList valores, vistos;
    for (const QString& c : ColunasGravadasProduto()) {
        const bool derivada = c == QLatin1String("CODPROFABRNUM");
        const QString origem = derivada ? QStringLiteral("CODPROFABR") : c;
        // The numeric reference is compared through CODPROFABR, its source, so the two columns are
        // written together or both left alone.
        if (carregado.Tela && MesmoValor(ValorColuna(dados, origem), ValorColuna(*carregado.Tela, origem))) continue;
        sets << c + QStringLiteral(" = ?");
        valores << (derivada ? ReferenciaNumerica(dados.value("CODPROFABR").toString()) : ValorColuna(dados, c));
        if (carregado.Tela && !derivada) {
            // Unlike "=", this form also matches NULL with NULL. With "=" a column loaded as NULL
            // would fail the test and the save would be refused although nobody had touched the
            // row. The derived column needs no condition, as its source already carries one.
            condicoes << c + QStringLiteral(" is not distinct from ?");
            vistos << carregado.Originais.value(c);
        }
    }
    const QString sql = sets.isEmpty() ? QString()
                                       : QStringLiteral("Update Produtos set ") + sets.join(QStringLiteral(", ")) +
                                             QStringLiteral(" Where CodPro = ?") +
                                             (condicoes.isEmpty() ? QString() : QStringLiteral(" and ") + condicoes.join(QStringLiteral(" and ")));
    // The placeholders are positional: new values first, then the code, then the values seen at
    // load, in the order the statement lists them.
    valores << carregado.CodPro << vistos;
    std::optional<TMovimentoEstoque> mov;
    RepeteEmConflito(db, [&] {
        // The block may run more than once, so a movement left by a failed attempt must not be
        // returned.
        mov.reset();
        // The stock first, through the one stock routine: it takes the product row before the
        // movement, as every other stock writer does. The stock on screen may be stale (a sale
        // elsewhere since the load): only the change the user made is applied, to the row as locked.
        if (mudouEstoque)
            mov = AlteraEstoque(carregado.CodPro, HistoricoAlteracaoEstoque(motivo),
                                estoqueTela - carregado.EstoqueAnterior, db);
        // No column changed. The check still has to be made because, without a stock change,
        // nothing else would notice that the product is gone.
        if (sql.isEmpty()) {
            if (ValorSQL(QStringLiteral("Select 1 From Produtos Where CodPro = ?"), {carregado.CodPro}, db).isNull())
                throw EOrvalis(QStringLiteral("Produto não encontrado!"));
            return;
        }
        QSqlQuery q = GravaLinhaProduto(sql, valores, db);
        // The update names one product, so no row means it is gone or, when conditions were added,
        // that one of the loaded values has changed since. The exception leaves the block, so the
        // stock change made above must not be kept either.
        if (q.numRowsAffected() == 0)
            throw EOrvalis(carregado.Tela ? kMsgProdutoAlteradoOutraEstacao : QStringLiteral("Produto não encontrado!"));
        const QString refNova = dados.value("CODPROFABR").toString().trimmed();
        const int fabrNovo = dados.value("CODFABR").toInt();
        if (refNova != carregado.CodProFabrAnterior ||
            QString::number(fabrNovo) != carregado.CodFabrAnterior.trimmed())
            AtualizaReferenciaSimilares(carregado.CodPro, carregado.CodProFabrAnterior, carregado.CodFabrAnterior,
                                        refNova, fabrNovo, db);
    });
    return mov;
}

// Refuses a product that appears in an order item or that the engine will not let go. The movement
// of its creation is removed first, since it alone does not count as use; other movements are left
// in place. A database error in either delete is reported with the same message, and both deletes
// stand or fall together.
void ExcluiProduto(int codPro, QSqlDatabase db) {
    TTransacao t(db);
    if (TabelaExiste(QStringLiteral("PEDIDOSITENS"), db) &&
        !ValorSQL(QStringLiteral("Select CodPro from PedidosItens\nWhere CodPro = :pCodPro"), {codPro}, db).isNull())
        throw EOrvalis(kMsgExclusao);
    try {
        ExecutaSQL(QStringLiteral("Delete From ProdutosMov Where Historico = :pHistorico And CodPro = :pCodPro"),
                   {kHistInclusao, codPro}, db);
        ExecutaSQL(QStringLiteral("Delete From Produtos\nWhere CodPro = :pCodPro"), {codPro}, db);
    } catch (const EBancoDados&) {
        throw EOrvalis(kMsgExclusao);
    }
    t.Confirma();
}

// Creates a product from another one, with its own reference and opening stock, and returns the
// new code. The maker, vehicle applications and similars come along. Bar code, cost, margins, sale
// prices and picture are not in the copied list, so they are left for the user to fill in.
int CopiaProduto(int codOrigem, const QString& novaReferencia, double estoque, QSqlDatabase db) {
    static const QStringList copiadas = {
        "CODDESCPRO", "INFCOMPL",  "CODUN",     "LOCAL",       "CODIGOANP",   "UFANP",     "CSTPIS",
        "CSTCOFINS",  "CURVA",     "COMISSAO",  "ICMS",        "ICMSSUB",     "BASEICMSRED", "MVA",
        "IPI",        "PIS",       "COFINS",    "SITTRIBUT",   "TRIBUTACAO",  "ORIGEM",    "PESO",
        "PERMITEDESC", "TRAVAPRECO", "PERMITENEG", "ESTMINIMO", "COMISSIONADO", "ESTMAXIMO", "DESCONTOMAXIMO",
        "CODFISCAL",  "CEST",
    };
    TTransacao t(db);
    QSqlQuery origem = ExecutaSQL(QStringLiteral("Select a.CodFabr, a.CodProFabr, a.") + copiadas.join(", a.") +
                                      QStringLiteral("\nfrom Produtos a\nWhere a.CodPro = :pCodPro"),
                                  {codOrigem}, db);
    if (!origem.next()) throw EOrvalis(QStringLiteral("Produto não encontrado!"));
    const QVariant fabricante = origem.value(0);
    const QString refOrigem = origem.value(1).toString();
    const QString ref = novaReferencia.trimmed();
    const int codigo = ProximoCodigoProduto(db);
    QStringList colunas = {"CODPRO", "CODFABR", "CODPROFABR", "CODPROFABRNUM", "ESTOQUE"};
    QVariantList valores = {codigo, fabricante, ref, ReferenciaNumerica(ref), estoque};
    for (int i = 0; i < copiadas.size(); ++i) {
        colunas << copiadas[i];
        // The first two columns of the query are the maker and the reference, so copied column i
        // sits at position i + 2. Adding a column ahead of them in the Select means changing this
        // offset.
        QVariant v = origem.value(i + 2);
        if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) v = QVariant();
        valores << v;
    }
    QStringList marcas;
    for (const QString& c : colunas) marcas << QStringLiteral(":p") + c;
    ExecutaSQL(QStringLiteral("Insert into Produtos (") + colunas.join(", ") + QStringLiteral(") values (") +
                   marcas.join(", ") + QStringLiteral(")"),
               valores, db);

    QSqlQuery aplic = ExecutaSQL(QStringLiteral("Select a.CodMod, a.AnoIni, a.AnoFin, a.Complemento\n"
                                                "from Aplicacoes a\nWhere a.CodPro = :pCodPro"),
                                 {codOrigem}, db);
    while (aplic.next()) {
        // Read again for each row because the previous insert raised the maximum. An empty table
        // gives NULL, so numbering begins at 1.
        const QVariant maior = ValorSQL(QStringLiteral("Select Max(CodAplic) as MaiorCodigo from aplicacoes"), {}, db);
        ExecutaSQL(QStringLiteral("Insert into aplicacoes (CodAplic, CodPro, CodMod,\nAnoIni, AnoFin, Complemento) "
                                  "values (:pCodAplic, :pCodPro, :pCodMod,\n:pAnoIni, :pAnoFin, :pComplemento)"),
                   {(maior.isNull() ? 0 : maior.toInt()) + 1, codigo, aplic.value(0), aplic.value(1), aplic.value(2),
                    aplic.value(3)},
                   db);
    }
    for (const auto& [sim, fabr] : SimilaresDe(codOrigem, db))
        ExecutaSQL(QStringLiteral("Insert into Similares (CodPro, CodSim, CodFabr)\nvalues (:pCodPro, :pCodSim, :pCodFabr)"),
                   {codigo, sim, fabr}, db);
    // Each lists the other; a row that is already there is fine.
    InsereSimilarSeNaoListado(codigo, refOrigem, fabricante.toInt(), db);
    // The other half of the pair: the source product receives the new reference, under the same
    // maker.
    InsereSimilarSeNaoListado(codOrigem, ref, fabricante.toInt(), db);
    MovimentaEstoque(codigo, kHistInclusao, estoque, db);
    t.Confirma();
    return codigo;
}

// ---- Similars ---------------------------------------------------------------------------------------

QList<TSimilar> ListaSimilares(int codPro, QSqlDatabase db) {
    // The left join keeps a similar whose maker is not registered; its maker name comes back
    // empty.
    QList<TSimilar> l;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.CodSim, a.CodFabr, b.DesFabr\nFrom Similares a Left join "
                                            "Fabricantes b on a.CodFabr = b.CodFabr\nWhere a.CodPro = :pCodPro"),
                             {codPro}, db);
    while (q.next()) l << TSimilar{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString()};
    return l;
}

// Looks up the reference alone, without its maker, and gives 0 when no product has it. Callers use
// 0 as "not registered here", so a product code must not be 0.
int ProdutoDaReferencia(const QString& referencia, QSqlDatabase db) {
    const QVariant v =
        ValorSQL(QStringLiteral("Select CodPro from Produtos Where CodProFabr = :pCodProFabr"), {referencia}, db);
    return v.isNull() ? 0 : v.toInt();
}

// Gives the first problem found, or empty text when the similar may be added. A maker that is not
// a number skips the duplicate query, which needs one, and ends as "Fabricante inválido!".
QString ValidaSimilar(int codPro, const QString& codSim, const QString& codFabr, QSqlDatabase db) {
    if (codSim.trimmed().isEmpty()) return QStringLiteral("Código do similar deve ser informado!");
    if (codFabr.trimmed().isEmpty()) return QStringLiteral("fabricante deve ser informado!");
    bool ok = false;
    const int fabr = codFabr.trimmed().toInt(&ok);
    if (ok && !ValorSQL(QStringLiteral("Select CodSim from Similares\nWhere CodPro = :pCodPro\nand CodSim = :pCodSim\n"
                                       "and CodFabr = :pCodFabr"),
                        {codPro, codSim, fabr}, db)
                   .isNull())
        return QStringLiteral("Similar já cadastrado!");
    if (!ok || ValorSQL(QStringLiteral("Select CodFabr from Fabricantes Where CodFabr = :pCodFabr"), {fabr}, db).isNull())
        return QStringLiteral("Fabricante inválido!");
    return QString();
}

// Adds the similar and spreads the link one step further, without following the chain beyond that.
// If product A receives B, and B is registered and lists C, then B lists A, C's product lists A,
// and A lists C. If B is not registered, the registered products among A's similars receive B
// instead. Callers run ValidaSimilar first, as the first insert does not check for an existing
// row.
void IncluiSimilar(int codPro, const QString& referenciaProduto, int fabricanteProduto, const QString& codSim,
                   int codFabr, QSqlDatabase db) {
    TTransacao t(db);
    ExecutaSQL(QStringLiteral("Insert into Similares (CodPro, CodSim, CodFabr) values\n(:pCodPro, :pCodSim, :pCodFabr)"),
               {codPro, codSim, codFabr}, db);
    const int q = ProdutoDaReferencia(codSim, db);
    if (q != 0) {
        InsereSimilarSeNaoListado(q, referenciaProduto, fabricanteProduto, db);
        for (const auto& [s, m] : SimilaresDe(q, db)) {
            // This reference is already in the product's list from the first insert, and its
            // product was linked just above.
            if (s == codSim) continue;
            const int x = ProdutoDaReferencia(s, db);
            if (x != 0) InsereSimilarSeNaoListado(x, referenciaProduto, fabricanteProduto, db);
            InsereSimilarSeNaoListado(codPro, s, m, db);
        }
    } else {
        for (const auto& [s, m] : SimilaresDe(codPro, db)) {
            const int x = ProdutoDaReferencia(s, db);
            if (x != 0) InsereSimilarSeNaoListado(x, codSim, codFabr, db);
        }
    }
    t.Confirma();
}

// Removes the link from this product's list only; the other product goes on listing this one.
// ExcluiSimilarTodos takes a reference out of every list.
void ExcluiSimilar(int codPro, const QString& codSim, int codFabr, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete from Similares\nWhere CodPro = :pCodPro\nand CodSim = :pCodSim\nand CodFabr = :pCodFabr"),
               {codPro, codSim, codFabr}, db);
}

void ExcluiSimilarTodos(const QString& codSim, int codFabr, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From Similares Where CodSim = :pCodSim And CodFabr = :pCodFabr"),
               {codSim, codFabr}, db);
}

// After a product's reference or maker changes, rewrites the old pair to the new one in every list
// that holds it. If the product itself already lists the new pair, that row would now name the
// product as its own similar, so the row is deleted and no rewrite is made.
void AtualizaReferenciaSimilares(int codPro, const QString& refAnterior, const QString& fabrAnterior,
                                 const QString& refNova, int fabrNovo, QSqlDatabase db) {
    // A failure here must not undo the product's save: the similars are a convenience.
    try {
        const bool proprio =
            !ValorSQL(QStringLiteral("Select CodPro From Similares\nWhere CodPro = :pCodPro and CodSim = :pCodSim and "
                                     "CodFabr = :pCodFabr"),
                      {codPro, refNova, fabrNovo}, db)
                 .isNull();
        if (!proprio)
            ExecutaSQL(QStringLiteral("Update Similares set CodSim = :pCodSim, CodFabr = :pCodFabr\n"
                                      "Where CodSim = :pCodSimAtual\nand CodFabr = :pCodFabrAtual"),
                       {refNova, fabrNovo, refAnterior, fabrAnterior.trimmed().toInt()}, db);
        else
            ExecutaSQL(QStringLiteral("Delete From Similares\nWhere CodPro = :pCodPro and CodSim = :pCodSim and "
                                      "CodFabr = :pCodFabr"),
                       {codPro, refNova, fabrNovo}, db);
    } catch (const EOrvalis&) {
    }
}

// ---- Sale suggestions -------------------------------------------------------------------------------

QList<TProdRel> ListaProdRel(int codPro, QSqlDatabase db) {
    // The joins are inner ones, so a suggestion whose product, description or maker row is missing
    // does not appear, though its ProdRel row still exists.
    QList<TProdRel> l;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.CodProRel, b.CodProFabr, c.DescDescPro, d.DesFabr, b.InfCompl\n"
                                            "From ProdRel a, Produtos b, DescProd c, Fabricantes d\n"
                                            "Where a.CodProRel = b.CodPro\nand b.CodDescPro = c.CodDescPro\n"
                                            "and b.CodFabr = d.CodFabr\nand a.CodPro = :pCodPro\norder by c.DescDescPro"),
                             {codPro}, db);
    while (q.next()) {
        TProdRel r;
        r.CodProRel = q.value(0).toInt();
        r.CodProFabr = q.value(1).toString();
        r.DescDescPro = q.value(2).toString();
        r.DesFabr = q.value(3).toString();
        r.InfCompl = q.value(4).toString();
        l << r;
    }
    return l;
}

// Returns the reason for refusal, or empty text once the suggestion is stored. The link goes one
// way: suggesting B with A does not suggest A with B.
QString IncluiProdRel(int codPro, const QString& codProRelTexto, QSqlDatabase db) {
    const QString texto = codProRelTexto.trimmed();
    if (texto.isEmpty()) return QStringLiteral("Código do produto deve ser informado!");
    bool ok = false;
    const int rel = texto.toInt(&ok);
    if (!ok || ValorSQL(QStringLiteral("Select CodPro from Produtos\nWhere CodPro = :pCodPro"), {rel}, db).isNull())
        return QStringLiteral("Produto inválido!");
    if (!ValorSQL(QStringLiteral("Select CodPro from ProdRel\nWhere CodPro = :pCodPro\nand CodProRel = :pCodProRel"),
                  {codPro, rel}, db)
             .isNull())
        return QStringLiteral("Produto já cadastrado!");
    if (texto == QString::number(codPro)) return QStringLiteral("Produto não pode ser sugestão de venda dele mesmo!");
    ExecutaSQL(QStringLiteral("Insert into ProdRel (CodPro, CodProRel) values\n(:pCodPro, :pCodProRel)"), {codPro, rel}, db);
    return QString();
}

void ExcluiProdRel(int codPro, int codProRel, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete from ProdRel\nWhere CodPro = :pCodPro\nand CodProRel = :pCodProRel"),
               {codPro, codProRel}, db);
}

// ---- Classification of similars --------------------------------------------------------------------

QList<TLinhaGrupoSim> FiltraGrupoSim(const QString& codFabr, const QString& codDescPro, const QString& grupo,
                                     QSqlDatabase db) {
    if (codFabr.trimmed().isEmpty() && codDescPro.trimmed().isEmpty() && grupo == QLatin1String("TODOS"))
        throw EOrvalis(QStringLiteral("Informe fabricante, descrição ou grupo!"));
    // Joining by reference limits the list to products that some product names as a similar. One
    // named in several lists would repeat, hence Distinct. "Where 1 = 1" lets each optional filter
    // be added simply as "And ...".
    QString sql = QStringLiteral(
        "Select Distinct p.CodPro, p.CodProFabr, d.DescDescPro, f.DesFabr, p.GrupoSim From Produtos P "
        "Inner Join Similares S On P.CodProFabr = S.CodSim Inner Join DescProd D On  P.CodDescPro = D.CodDescPro "
        "Inner Join Fabricantes F On P.CodFabr = F.CodFabr Where 1 = 1 ");
    QVariantList v;
    if (!codFabr.trimmed().isEmpty()) {
        sql += QStringLiteral("And P.CodFabr = :pCodFabr ");
        v << TextoParaInteiro(codFabr);
    }
    if (!codDescPro.trimmed().isEmpty()) {
        sql += QStringLiteral("And P.CodDescPro = :pCodDescPro ");
        v << TextoParaInteiro(codDescPro);
    }
    // A product without a group may hold NULL or empty text, and both count here. GravaGrupoSim
    // clears a group with NULL.
    if (grupo == QLatin1String("SEM GRUPO")) {
        sql += QStringLiteral("And (P.GrupoSim Is Null or P.GrupoSim = '') ");
    } else if (grupo != QLatin1String("TODOS")) {
        sql += QStringLiteral("And P.GrupoSim = :pGrupoSim ");
        v << grupo;
    }
    sql += QStringLiteral("Order By D.DescDescPro, P.CodPro");
    QSqlQuery q = ExecutaSQL(sql, v, db);
    QList<TLinhaGrupoSim> l;
    while (q.next()) {
        TLinhaGrupoSim r;
        r.CodPro = q.value(0).toInt();
        r.CodProFabr = q.value(1).toString();
        r.DescDescPro = q.value(2).toString();
        r.DesFabr = q.value(3).toString();
        r.GrupoSim = q.value(4).toString();
        l << r;
    }
    return l;
}

// Accepts one letter from A to E after trimming and capitals, so " b " is stored as "B". Empty
// text clears the group; anything else throws before the update.
void GravaGrupoSim(int codPro, const QString& grupo, QSqlDatabase db) {
    const QString g = grupo.trimmed().toUpper();
    if (!g.isEmpty() && (g.size() != 1 || g[0] < QLatin1Char('A') || g[0] > QLatin1Char('E')))
        throw EOrvalis(QStringLiteral("Valor inválido!"));
    ExecutaSQL(QStringLiteral("Update Produtos Set GrupoSim = :GrupoSim\nWhere CodPro = :CodPro"),
               {g.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(g), codPro}, db);
}

// One transaction for the whole list: if one product fails, the exception skips Confirma and none
// of the groups is kept.
void GravaGrupoSimTodos(const QList<int>& codigos, const QString& grupo, QSqlDatabase db) {
    TTransacao t(db);
    for (int c : codigos) GravaGrupoSim(c, grupo, db);
    t.Confirma();
}

// ---- Bar code, picture and saved defaults -----------------------------------------------------------

int DigitoVerificadorEAN13(const QString& doze) {
    int soma = 0;
    for (int i = 0; i < doze.size(); ++i) soma += doze[i].digitValue() * ((i % 2) ? 3 : 1);
    return (10 - soma % 10) % 10;
}

// A leading 1, the product code filled with zeros to 11 places, then the check digit: product 123
// gives 1000000001235. The largest int has 10 digits, so the length stays 13.
QString CodigoBarrasInterno(int codPro) {
    const QString doze = QStringLiteral("1") + QStringLiteral("%1").arg(codPro, 11, 10, QLatin1Char('0'));
    return doze + QString::number(DigitoVerificadorEAN13(doze));
}

namespace {
// A picture name is a bare file name in the picture folder: no folder of its own, no way out of it.
// Older installations stored the name after the folder text, with its separator first
// ("\VELA.JPG"): that separator is dropped.
QString NomeSimplesImagem(const QString& nome) {
    QString n = nome.trimmed();
    while (n.startsWith(QLatin1Char('\\')) || n.startsWith(QLatin1Char('/'))) n.remove(0, 1);
    // Any separator left after the leading ones are dropped would name another folder, and a colon
    // could name a drive, as in "C:VELA.JPG". Such names give empty text, which callers take as
    // refused.
    if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..") || n.contains(QLatin1Char('/')) ||
        n.contains(QLatin1Char('\\')) || n.contains(QLatin1Char(':')) || n.contains(QChar(0)))
        return QString();
    return n;
}

// True when the file (links followed) lies directly in the folder.
bool DiretoNaPasta(const QString& arquivo, const QString& pastaCanonica) {
    // The canonical path is empty for a file that does not exist, which gives false. The folder
    // must be passed in canonical form too, since the two are compared as text; a file in a
    // subfolder has a different path and fails.
    const QString real = QFileInfo(arquivo).canonicalFilePath();
    return !real.isEmpty() && !pastaCanonica.isEmpty() && QFileInfo(real).isFile() &&
           QFileInfo(real).absolutePath() == pastaCanonica;
}
}  // namespace

// Turns a file the user picked into the name stored with the product, or throws with the reason.
// The name comes from the canonical path, so for a link it is the target's name that is stored and
// has to fit 25 characters.
QString NomeImagemProduto(const QString& arquivo, const QString& pasta) {
    // An empty folder setting is handled apart because QDir takes empty text as the current
    // directory, which would then pass for the picture folder.
    const QString base = pasta.trimmed().isEmpty() ? QString() : QDir(pasta).canonicalPath();
    if (base.isEmpty() || !DiretoNaPasta(arquivo, base))
        throw EOrvalis(QStringLiteral("Deve ser escolhida uma imagem na pasta configurada!"));
    const QString nome = NomeSimplesImagem(QFileInfo(QFileInfo(arquivo).canonicalFilePath()).fileName());
    if (nome.isEmpty()) throw EOrvalis(QStringLiteral("Deve ser escolhida uma imagem na pasta configurada!"));
    if (nome.size() > 25)
        throw EOrvalis(QStringLiteral("O nome da imagem na pasta configurada deve ter no máximo 25 caracteres!"));
    return nome;
}

// The way back from a stored name to a file. Gives empty text instead of throwing when the name is
// refused, no folder is set or the file is not there, so a missing picture does not stop the
// product from being shown.
QString ArquivoImagemProduto(const QString& nome, const QString& pasta) {
    const QString n = NomeSimplesImagem(nome);
    if (n.isEmpty() || pasta.trimmed().isEmpty()) return QString();
    // A folder that does not exist gives an empty base here, which DiretoNaPasta refuses.
    const QString base = QDir(pasta).canonicalPath();
    const QString arquivo = QDir(base).filePath(n);
    return DiretoNaPasta(arquivo, base) ? arquivo : QString();
}

}  // namespace orv
