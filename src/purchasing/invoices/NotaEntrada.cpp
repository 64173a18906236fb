/*
 * Writes purchase invoice headers, items and references to the tables NF, ItemNF and NfEntRef.
 * Callers pass a map of column names to values; the names are checked against fixed lists before
 * they enter the statement text, and the values are bound in the same map order. Concurrency rests
 * on the Status column: 'N' is new, 'S' closed, 'R' reopened, and a write carries its status
 * condition itself or first takes the header row under one. A statement that touches no row means
 * the invoice is no longer as expected, and the call throws EOrvalis. Access keys are checked
 * before a header write and again if the database refuses a duplicate.
 */
#include "purchasing/invoices/NotaEntrada.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"
#include "purchasing/invoices/FechamentoNF.h"

#include <QSqlQuery>

namespace orv {

namespace {

// The header columns the window writes (the key, CODPEDCOMPRA, STATUS, TIPO and USUFECHDIF apart).
const QStringList kColunasNF = {
    "SERIE", "SUBSERIE", "DTEMISSAO", "DTENTRADA", "CODCONDPAG", "TIPONF", "MODELO", "DESCONTO", "BICMS", "VICMS",
    "ICMSFRETE", "BSUBTRIBUT", "VRETIDO", "FRETEINC", "BIPI", "VIPI", "IPIEMB", "VFRETE", "VSEGURO", "DESPACE",
    "VALOROUTROS", "VALORISENTO", "PIS", "COFINS", "OUTROSACRESCIMOS", "TOTALITENS", "TOTALNOTA", "CODTRANS", "CODNAT",
    "CHAVENFE", "CLASSEELETRICA", "LIGACAOELETRICA", "GRUPOTENSAO", "OBSFISCAL", "FRETEBCICMS", "SEGUROBCICMS",
    "DESPACEBCICMS", "FRETEBCIPI", "SEGUROBCIPI", "DESPACEBCIPI"};
// CODFOR, NUMNF and NUMITEM are left out because they identify the row and come from the
// functions' own arguments; a map holding one of them is refused by Colunas.
const QStringList kColunasItem = {
    "CODPRO", "QTD", "QTDEMB", "VALUNIT", "PERICMS", "PERIPI", "PERDESC", "ALTPRECUSTO", "ALTESTOQUE", "CODNAT",
    "TRIBUTACAO", "ORIGEM", "BASEICMS", "SUBTRIB", "MVA", "VLRIPI", "BASESUBTRIB", "VLRFRETE", "VLROUTRASDESP",
    "VLRDESC", "VLRSEGURO", "TOTALMERC", "TOTALITEM", "VLRICMS"};

// Only known column names ever reach the statement's text; the values are bound.
QStringList Colunas(const TCamposNF& campos, const QStringList& permitidas) {
    // The names are returned in the map's key order, which is the order Valores uses too. The two
    // lists are paired by position in the SQL, so both must be built from the same unchanged map.
    QStringList r;
    for (auto it = campos.begin(); it != campos.end(); ++it) {
        const QString c = it.key().toUpper();
        if (!permitidas.contains(c)) throw EOrvalis(QStringLiteral("Campo desconhecido da nota fiscal: %1").arg(it.key()));
        r << c;
    }
    return r;
}

// Gives the values in key order, matching Colunas: a map with SERIE and CODNAT yields the value of
// CODNAT first, then that of SERIE.
QVariantList Valores(const TCamposNF& campos) {
    QVariantList v;
    for (auto it = campos.begin(); it != campos.end(); ++it) v << it.value();
    return v;
}

// Takes the header's row while it is in the status seen and not closed.
void TravaCabecalho(int codFor, const QString& numNF, const QString& statusVisto, QSqlDatabase db) {
    // Setting Status to itself changes no data but makes the row count tell whether the condition
    // held, and keeps the row locked until the transaction ends. It must therefore run in the same
    // transaction as the item writes it protects.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set Status = Status Where CodFor = ? and NumNF = ? and Status = ? "
                                            "and Status <> 'S'"),
                             {codFor, numNF, statusVisto}, db);
    if (q.numRowsAffected() == 0) {
        // The status is read again only to choose the message. An invoice seen as 'N' and now 'S'
        // is reported as closed; one now 'R', or no longer there, is reported as changed.
        const QVariant s = ValorSQL(QStringLiteral("Select Status from NF Where CodFor = ? and NumNF = ?"), {codFor, numNF}, db);
        throw EOrvalis(s.toString() == QLatin1String("S") ? kMsgNotaJaFechada : kMsgNotaMudou);
    }
}

// Items without a fiscal operation take the header's.
void CFOPDoCabecalhoNosItens(int codFor, const QString& numNF, QSqlDatabase db) {
    // Only items with a null CodNat are touched, so an operation chosen for an item survives. If
    // the header has none either, the items stay null.
    ExecutaSQL(QStringLiteral("Update ItemNF i set i.CodNat = (Select n.CodNat from NF n Where n.CodFor = i.CodFor and n.NumNF = i.NumNF) "
                              "Where i.CodFor = ? and i.NumNF = ? and i.CodNat is null"),
               {codFor, numNF}, db);
}

// An access key given in the header and already held by another invoice: refused naming it, also
// when another workstation stored it after the check (the unique key then refuses the statement).
QString ChaveDosCampos(const TCamposNF& campos) {
    // A missing or null key becomes an empty string, for which ChaveNFeCadastrada looks nothing
    // up, so an invoice without a key passes.
    const auto it = campos.constFind(QStringLiteral("CHAVENFE"));
    return it == campos.constEnd() || it.value().isNull() ? QString() : it.value().toString().trimmed();
}

// Runs the write in `grava` between two lookups of the key. The first gives the readable refusal
// in the usual case; the second covers a key stored by someone else between that lookup and the
// write.
template <class F>
void GuardaChave(const QString& chave, int codFor, const QString& numNF, QSqlDatabase db, F&& grava) {
    if (const auto dono = ChaveNFeCadastrada(chave, codFor, numNF, db)) throw EOrvalis(*dono);
    try {
        grava();
    } catch (const EBancoDados& e) {
        // The constraint's name is tested because other unique keys can fail in the same
        // statement, such as the invoice's own number; those errors must reach the caller
        // unchanged. The same happens when the second lookup finds no holder.
        if (e.ChaveDuplicada() && e.TextoServidor().contains(QLatin1String("UK_NF_CHAVENFE"), Qt::CaseInsensitive))
            if (const auto dono = ChaveNFeCadastrada(chave, codFor, numNF, db)) throw EOrvalis(*dono);
        throw;
    }
}

}  // namespace

std::optional<QString> ChaveNFeCadastrada(const QString& chave, int codFor, const QString& numNF, QSqlDatabase db) {
    const QString c = chave.trimmed();
    if (c.isEmpty()) return std::nullopt;
    // The invoice being saved is excluded, so saving it again with its own key is not a conflict.
    // The left join still finds the holder when its supplier row is missing; the name is then
    // blank.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select n.CodFor, n.NumNF, f.NomeFor, n.DtEmissao, n.DtEntrada From NF n "
                                            "Left Join Fornecedores f on f.CodFor = n.CodFor "
                                            "Where n.ChaveNFe = ? and not (n.CodFor = ? and n.NumNF = ?)"),
                             {c, codFor, numNF.trimmed()}, db);
    if (!q.next()) return std::nullopt;
    auto data = [&](int k) {
        return q.value(k).isNull() ? QStringLiteral("-") : q.value(k).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    };
    // All values go into a single arg call, which replaces the markers in one pass, so a percent
    // sign and digit inside a supplier's name is not taken for a marker.
    return QStringLiteral("A NF-e de chave %1 já foi cadastrada na nota %2 do fornecedor %3 - %4 (emissão %5, entrada %6).")
        .arg(c, q.value(1).toString(), q.value(0).toString(), q.value(2).toString().trimmed(), data(3), data(4));
}

void InsereNota(int codFor, const QString& numNF, const TCamposNF& campos, QSqlDatabase db) {
    const QStringList c = Colunas(campos, kColunasNF);
    QStringList marcas;
    // Two more markers than columns, for CodFor and NumNF; Status and Tipo are literals. With
    // DTEMISSAO and SERIE given, the statement has four markers followed by 'N', 0.
    for (int i = 0; i < c.size() + 2; ++i) marcas << QStringLiteral("?");
    // The two keys must come first, since the column list in the statement starts with them.
    QVariantList v{codFor, numNF.trimmed()};
    v << Valores(campos);
    GuardaChave(ChaveDosCampos(campos), codFor, numNF, db, [&] {
        // The comma before the optional columns is added only when there are some, so an empty map
        // still gives a valid insert of the keys, Status and Tipo.
        ExecutaSQL(QStringLiteral("Insert into NF (CodFor, NumNF%1, Status, Tipo) values (%2, 'N', 0)")
                       .arg(c.isEmpty() ? QString() : QStringLiteral(", ") + c.join(QStringLiteral(", ")),
                            marcas.join(QStringLiteral(", "))),
                   v, db);
    });
}

void AlteraNotaAberta(int codFor, const QString& numNF, const TCamposNF& campos, bool cfopNosItens, QSqlDatabase db) {
    const QStringList c = Colunas(campos, kColunasNF);
    // With no columns there is nothing to set, so the call returns without touching the database
    // or checking the status.
    if (c.isEmpty()) return;
    RepeteEmConflito(db, [&] {
        // The list is built inside the block, so that running the block again starts from the
        // values alone instead of appending the two keys a second time.
        QVariantList v = Valores(campos);
        v << codFor << numNF;
        QSqlQuery q;
        GuardaChave(ChaveDosCampos(campos), codFor, numNF, db, [&] {
            // The separator carries the assignment: SERIE and VFRETE become "SERIE = ?, VFRETE =
            // ?", the last marker coming from the text around %1. An empty list would break this,
            // hence the early return.
            q = ExecutaSQL(QStringLiteral("Update NF set %1 = ? Where CodFor = ? and NumNF = ? and Status <> 'S'")
                               .arg(c.join(QStringLiteral(" = ?, "))),
                           v, db);
        });
        if (q.numRowsAffected() == 0) throw EOrvalis(kMsgNotaJaFechada);
        // The items follow the header's fiscal operation when it is changed.
        if (cfopNosItens && campos.contains(QStringLiteral("CODNAT")) && !campos.value(QStringLiteral("CODNAT")).isNull())
            ExecutaSQL(QStringLiteral("Update ItemNF set CodNat = ? Where CodFor = ? and NumNF = ?"),
                       {campos.value(QStringLiteral("CODNAT")), codFor, numNF}, db);
        // Runs after the header's update so that it reads the new CodNat. It matters most when
        // `cfopNosItens` is false: items with their own operation keep it, and only the empty ones
        // are filled.
        CFOPDoCabecalhoNosItens(codFor, numNF, db);
    });
}

void AlteraNotaFechada(int codFor, const QString& numNF, const QVariant& codTrans, const QString& serie,
                       const QVariant& obsFiscal, QSqlDatabase db) {
    // The status condition keeps this path from writing to an invoice reopened in the meantime: no
    // row matches and the call is refused.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set CodTrans = ?, Serie = ?, ObsFiscal = ? Where CodFor = ? and NumNF = ? "
                                            "and Status = 'S'"),
                             {codTrans, serie.trimmed(), obsFiscal, codFor, numNF}, db);
    if (q.numRowsAffected() == 0) throw EOrvalis(kMsgNotaMudou);
}

void ExcluiNota(int codFor, const QString& numNF, const QString& statusVisto, QSqlDatabase db) {
    // Refused on the status passed in, before any query; the delete's own condition covers an
    // invoice closed since it was loaded.
    if (statusVisto == QLatin1String("S")) throw EOrvalis(QStringLiteral("Nota fiscal fechada não pode ser excluída!"));
    RepeteEmConflito(db, [&] {
        // Only a reopened invoice has been through a closing, so only 'R' is searched for
        // leftovers. Both tables are checked before throwing, so the message can name them
        // together, joined by " e ".
        if (statusVisto == QLatin1String("R")) {
            QStringList resta;
            if (ValorSQL(QStringLiteral("Select Count(*) from ResumoEntrada Where CodFor = ? and NumNF = ?"), {codFor, numNF}, db).toInt() > 0)
                resta << QStringLiteral("o resumo de entrada");
            if (ValorSQL(QStringLiteral("Select Count(*) from CtPagar Where CodFor = ? and Documento = ?"), {codFor, numNF}, db).toInt() > 0)
                resta << QStringLiteral("o contas a pagar");
            if (!resta.isEmpty())
                throw EOrvalis(QStringLiteral("A nota reaberta ainda possui %1 do seu fechamento. Exclua-os antes de excluir a nota.")
                                   .arg(resta.join(QStringLiteral(" e "))));
        }
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete from NF Where CodFor = ? and NumNF = ? and Status = ? and Status <> 'S'"),
                                 {codFor, numNF, statusVisto}, db);
        if (q.numRowsAffected() == 0) throw EOrvalis(kMsgNotaMudou);
    });
}

void ReabreNota(int codFor, const QString& numNF, QSqlDatabase db) {
    // Only a closed invoice matches, so a second reopening from another workstation changes
    // nothing and is refused.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set Status = 'R' Where CodFor = ? and NumNF = ? and Status = 'S'"),
                             {codFor, numNF}, db);
    if (q.numRowsAffected() == 0) throw EOrvalis(kMsgNotaMudou);
}

namespace {

// A closed invoice's item keeps what the closing used; only its fiscal and expense columns change.
const QStringList kColunasItemFechado = {"CODNAT", "TRIBUTACAO", "ORIGEM", "SUBTRIB", "BASESUBTRIB", "VLRIPI",
                                         "VLRFRETE", "VLROUTRASDESP", "VLRSEGURO"};

void GravaItemNotaFechada(int codFor, const QString& numNF, int numItem, const TCamposNF& campos, QSqlDatabase db) {
    // Item number 0 asks for a new item, and a closed invoice takes none.
    if (numItem == 0) throw EOrvalis(QStringLiteral("A nota fiscal já foi fechada!"));
    if (!TemAcesso(3, QStringLiteral("PE4")))
        throw EOrvalis(QStringLiteral("Usuário sem permissão para alterar itens de nota fiscal fechada!"));
    // Columns outside the closed list are dropped silently instead of refused, so the caller may
    // pass the whole item: given QTD and VLRIPI, only VLRIPI is written.
    TCamposNF c;
    for (auto it = campos.begin(); it != campos.end(); ++it)
        if (kColunasItemFechado.contains(it.key().toUpper())) c.insert(it.key().toUpper(), it.value());
    if (c.isEmpty()) return;
    const QStringList cols = Colunas(c, kColunasItemFechado);
    RepeteEmConflito(db, [&] {
        // Takes the header's row as TravaCabecalho does, but for a closed invoice, which that
        // function refuses. The invoice cannot then be reopened between this statement and the
        // item's update.
        QSqlQuery t = ExecutaSQL(QStringLiteral("Update NF set Status = Status Where CodFor = ? and NumNF = ? and Status = 'S'"),
                                 {codFor, numNF}, db);
        if (t.numRowsAffected() == 0) throw EOrvalis(kMsgNotaMudou);
        QVariantList v = Valores(c);
        v << codFor << numNF << numItem;
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update ItemNF set %1 = ? Where CodFor = ? and NumNF = ? and NumItem = ?")
                                     .arg(cols.join(QStringLiteral(" = ?, "))),
                                 v, db);
        if (q.numRowsAffected() == 0) throw EOrvalis(kMsgNotaMudou);
    });
}

}  // namespace

int GravaItemNota(int codFor, const QString& numNF, const QString& statusVisto, int numItem, const TCamposNF& campos,
                  QSqlDatabase db, const std::optional<QString>& classFiscal) {
    // On this path `classFiscal` is not used: the product's classification stays as it is.
    if (statusVisto == QLatin1String("S")) {
        GravaItemNotaFechada(codFor, numNF, numItem, campos, db);
        return numItem;
    }
    TCamposNF c = campos;
    if (numItem != 0) c.remove(QStringLiteral("VLRICMS"));  // the value written when the item was included stays
    const QStringList cols = Colunas(c, kColunasItem);
    const QString classe = classFiscal ? classFiscal->trimmed() : QString();
    const QVariant codPro = campos.value(QStringLiteral("CODPRO"));
    // The product code is needed to update Produtos later, so a classification without a product
    // is refused before the transaction begins.
    if (classFiscal && codPro.isNull()) throw EOrvalis(QStringLiteral("Produto inválido!"));
    int numero = numItem;
    RepeteEmConflito(db, [&] {
        // The product's classification is checked before anything is written: item and product go together.
        if (classFiscal && !classe.isEmpty() && !ExisteClassificacaoFiscal(classe, db))
            throw EOrvalis(kMsgClassificacaoNaoEncontrada);
        // The header is taken before ProximoItemNF runs, so two workstations adding items to the
        // same invoice wait for each other instead of drawing the same number.
        TravaCabecalho(codFor, numNF, statusVisto, db);
        QVariantList v = Valores(c);
        if (numItem == 0) {
            numero = ProximoItemNF(codFor, numNF, db);
            QStringList marcas;
            // Three more markers than columns, for CodFor, NumNF and NumItem, whose values open
            // the list below.
            for (int i = 0; i < cols.size() + 3; ++i) marcas << QStringLiteral("?");
            QVariantList todos{codFor, numNF, numero};
            todos << v;
            ExecutaSQL(QStringLiteral("Insert into ItemNF (CodFor, NumNF, NumItem, %1) values (%2)")
                           .arg(cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                       todos, db);
        } else {
            // In the update the keys come last, because the Where clause follows the Set list.
            v << codFor << numNF << numItem;
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update ItemNF set %1 = ? Where CodFor = ? and NumNF = ? and NumItem = ?")
                                         .arg(cols.join(QStringLiteral(" = ?, "))),
                                     v, db);
            if (q.numRowsAffected() == 0) throw EOrvalis(kMsgNotaMudou);
        }
        CFOPDoCabecalhoNosItens(codFor, numNF, db);
        // An absent `classFiscal` leaves the product alone, while an empty one sets CodFiscal to
        // null. "is distinct from" compares nulls as ordinary values, so a product without a
        // classification can receive one and a product that already has this one is not rewritten.
        if (classFiscal)
            ExecutaSQL(QStringLiteral("Update Produtos set CodFiscal = ? Where CodPro = ? and CodFiscal is distinct from ?"),
                       {classe.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(classe), codPro,
                        classe.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(classe)},
                       db);
    });
    return numero;
}

bool ExisteClassificacaoFiscal(const QString& classe, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select ClassFiscal from ClassFiscal Where ClassFiscal = ?"), {classe.trimmed()}, db).isValid();
}

void ExcluiItemNota(int codFor, const QString& numNF, const QString& statusVisto, int numItem, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        // Deleting an item also requires the status seen, so a closed invoice keeps its items. If
        // the item itself is gone, the row count below refuses the call.
        TravaCabecalho(codFor, numNF, statusVisto, db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete from ItemNF Where CodFor = ? and NumNF = ? and NumItem = ?"),
                                 {codFor, numNF, numItem}, db);
        if (q.numRowsAffected() == 0) throw EOrvalis(kMsgNotaMudou);
    });
}

QVector<TNotaReferenciada> NotasReferenciadas(int codFor, const QString& numNF, QSqlDatabase db) {
    // Left joins keep a reference in the result even when the outgoing invoice or its customer is
    // not found; those fields then come back empty or invalid.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select c.NomeCli, v.DataEmi, r.NumNfRef, v.ChaveNFe from NfEntRef r\n"
                                            "left join NfVenda v on v.NumNF = r.NumNfRef left join Clientes c on c.CodCli = v.CodCli\n"
                                            "Where r.CodFor = ? and r.NumNF = ?"),
                             {codFor, numNF}, db);
    QVector<TNotaReferenciada> r;
    while (q.next())
        r.push_back({q.value(0).toString().trimmed(), q.value(1).toDate(), q.value(2).toInt(), q.value(3).toString().trimmed()});
    return r;
}

QString RecusaNotaReferenciada(int numNFRef, const QDate& emissaoEntrada, std::optional<int> codCli, QSqlDatabase db) {
    // The cast drops the time of day, so an outgoing invoice issued later on the same day as the
    // purchase invoice still counts as that day.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Cast(DataEmi as Date), CodCli from NfVenda Where NumNF = ? and Status in (-1, 1)"),
                             {numNFRef}, db);
    // An invoice of another customer gets the same answer as one that does not exist.
    if (!q.next() || (codCli && q.value(1).toInt() != *codCli)) return kMsgNotaReferenciadaNaoEncontrada;
    // Equal dates pass: with the purchase invoice issued on 10/05, a reference of 10/05 is
    // accepted and one of 11/05 refused. The comparison is skipped when either date is missing.
    if (emissaoEntrada.isValid() && q.value(0).toDate().isValid() && q.value(0).toDate() > emissaoEntrada)
        return kMsgDataNotaReferenciada;
    return QString();
}

void IncluiNotaReferenciada(int codFor, const QString& numNF, int numNFRef, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        // The status is read from the database because the caller passes none. TravaCabecalho then
        // demands that same status, so a change between the read and the lock is refused; the
        // checks and the insert follow under the lock.
        QSqlQuery n = ExecutaSQL(QStringLiteral("Select Status, DtEmissao from NF Where CodFor = ? and NumNF = ?"), {codFor, numNF}, db);
        if (!n.next()) throw EOrvalis(kMsgNotaMudou);
        if (n.value(0).toString() == QLatin1String("S")) throw EOrvalis(kMsgNotaJaFechada);
        TravaCabecalho(codFor, numNF, n.value(0).toString(), db);
        if (const QString recusa = RecusaNotaReferenciada(numNFRef, n.value(1).toDate(), std::nullopt, db); !recusa.isEmpty())
            throw EOrvalis(recusa);
        ExecutaSQL(QStringLiteral("Insert Into NfEntRef (CodFor, NumNF, NumNfRef) Values (:pCodFor, :pNumNF, :pNumNfRef)"),
                   {codFor, numNF, numNFRef}, db);
    });
}

void ExcluiNotaReferenciada(int codFor, const QString& numNF, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        // Any status but closed will do here, so no status seen is asked for. Finding no reference
        // to delete is not an error.
        QSqlQuery t = ExecutaSQL(QStringLiteral("Update NF set Status = Status Where CodFor = ? and NumNF = ? and Status <> 'S'"),
                                 {codFor, numNF}, db);
        if (t.numRowsAffected() == 0) throw EOrvalis(kMsgNotaJaFechada);
        ExecutaSQL(QStringLiteral("Delete from NfEntRef Where CodFor = ? and NumNF = ?"), {codFor, numNF}, db);
    });
}

TNotasExistentes VerificaNotaExistente(int codFor, const QString& numNF, QSqlDatabase db) {
    const QString n = numNF.trimmed();
    // An empty number, or one too long for the column, gives an empty result without a query.
    if (n.isEmpty() || n.size() > 10) return {};
    QVariantList candidatos{n};
    QStringList marcas{QStringLiteral("?")};
    // Numbers longer than the column's 10 characters cannot be stored, so they are not looked for.
    for (int k = 1; k <= 12 - n.size() && n.size() + k <= 10; ++k) {
        // Each step adds one more zero: "123" is also looked for as "0123" up to "0000000123",
        // eight candidates in all, each with its own marker.
        candidatos << QString(k, QLatin1Char('0')) + n;
        marcas << QStringLiteral("?");
    }
    QVariantList v{codFor};
    v << candidatos;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select NumNF, DtEmissao, TotalNota from NF Where CodFor = ? and NumNF in (%1) "
                                            "Order by NumNF")
                                 .arg(marcas.join(QStringLiteral(", "))),
                             v, db);
    TNotasExistentes r;
    QString primeiro;
    while (q.next()) {
        // The numbers are sorted as text, so the one with the most leading zeros comes first. With
        // "123" and "0123" stored, the first is "0123" and the suggestion becomes "00123", which
        // neither of them holds.
        if (primeiro.isEmpty()) primeiro = q.value(0).toString();
        r.Pecas << QStringLiteral("NF: %1 - Emissão: %2 - Valor: %3")
                       .arg(q.value(0).toString(), q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                            FormataFloat(QStringLiteral("#0.00"), q.value(2).toDouble()));
    }
    // The number column holds 10 characters: a longer number could not be stored.
    if (!primeiro.isEmpty() && primeiro.size() < 10) r.NumeroComZero = QStringLiteral("0") + primeiro;
    // When nothing was found both members stay empty, so an empty Pecas tells the caller that
    // there is no such invoice.
    return r;
}

}  // namespace orv
