/*
 * Checks, stores, deletes and reads NCM classifications, CEST codes, CFOP operations and the
 * supplier-to-entry CFOP pairs. For the first three, the caller fills a struct, passes it to the
 * Valida function with the mode ('I' insert, 'A' change, 'E' delete) and goes on to Grava or
 * Exclui only when no failure comes back, since those do not repeat the checks. Validation works
 * on normalised copies, and Grava puts the stored form back into the struct once the write has
 * succeeded. Database errors caught around those writes pass through Recusa, which turns them into
 * user messages. The CFOP functions are driven by two static lists, FlagsCFOP and TributacoesCFOP,
 * whose contents shape the SQL and the stored values.
 */
#include "catalog/fiscal/CodigosFiscais.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"

#include <QSqlQuery>

namespace orv {
namespace {

const QString kRegistroSumiu =
    QStringLiteral("Registro não encontrado! Ele pode ter sido excluído por outro usuário.");

// Accepts only ASCII 0 to 9, so digits of other scripts fail too. Empty text is refused, which
// lets NatOperPorCFOP use this as its only emptiness check before converting to a number.
bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// Trimming touches the ends only and dots are the only separator removed: " 5.102 " becomes
// "5102", while "51 02" or "51-02" keeps its inner character and later fails SoDigitos.
QString SemPontos(const QString& t) {
    QString s = t.trimmed();
    s.remove(QLatin1Char('.'));
    return s;
}

// A statement that changes or deletes one loaded row: none touched means another workstation
// deleted it first.
void ExigeUmaLinha(QSqlQuery& q) {
    // Compares with exactly 0 because Qt returns -1 when the driver cannot tell the count, and
    // that must not be reported as a missing row.
    if (q.numRowsAffected() == 0) throw EOrvalis(kRegistroSumiu);
}

// Duplicate keys and rows in use are told in the system's words; any other refusal keeps the
// caller's words only.
[[noreturn]] void Recusa(const EBancoDados& e, const QString& duplicado) {
    // Each branch throws, so code placed after a catch block that calls this runs only when the
    // write succeeded. The Grava functions rely on that to update the caller's struct last.
    if (e.ChaveDuplicada()) throw EOrvalis(duplicado);
    if (e.ChaveEstrangeira()) throw EOrvalis(MensagemRegistroEmUso());
    throw EOrvalis(QStringLiteral("Não foi possível gravar o registro!"));
}

// The length checks measure this form rather than the typed text, because it is what gets stored:
// outer blanks do not count, and upper-casing can lengthen a text ("ß" becomes "SS").
QString Maiusculo(const QString& t) { return t.trimmed().toUpper(); }

}  // namespace

// The line break is part of the message, so a comparison with this text has to include it.
QString MensagemRegistroEmUso() {
    return QStringLiteral("Não é possível efetuar esta operação! Existe \nmovimentação relacionada com este registro!");
}

// ---- Fiscal classifications ----------------------------------------------------------------------

QString NormalizaNCM(const QString& codigo) { return SemPontos(codigo); }

// Returns the first failure only, so the order of the tests decides which message the user sees.
// Deleting needs nothing but a loaded key; the code and description are not looked at in that
// mode.
std::optional<TFalhaFiscal> ValidaClassFiscal(QChar modo, const TClassFiscal& c) {
    if (modo == QLatin1Char('E')) {
        if (c.CodClass <= 0) return TFalhaFiscal{QStringLiteral("Classificação fiscal não encontrada!"), "ClassFiscal"};
        return std::nullopt;
    }
    const QString ncm = NormalizaNCM(c.ClassFiscal);
    if (ncm.isEmpty()) return TFalhaFiscal{QStringLiteral("Classificação fiscal deve ser informada!"), "ClassFiscal"};
    // Tested before the length so that the message fits the mistake: "8708.99.9A" has eight
    // characters but is told to use digits only, while "8708.99" reduces to six digits and gets
    // the length message.
    if (!SoDigitos(ncm))
        return TFalhaFiscal{QStringLiteral("Classificação fiscal deve conter somente números!"), "ClassFiscal"};
    if (ncm.size() != 8) return TFalhaFiscal{QStringLiteral("Classificação fiscal deve ter 8 dígitos!"), "ClassFiscal"};
    // An empty description passes here, unlike in ValidaCest and ValidaNatOper, where one is
    // required.
    if (Maiusculo(c.DescClass).size() > kTamDescClass)
        return TFalhaFiscal{QStringLiteral("Descrição deve ter no máximo %1 caracteres!").arg(kTamDescClass), "DescClass"};
    // The key is tested last when changing, so a mistake in the typed fields is reported before a
    // classification that was not loaded.
    if (modo == QLatin1Char('A') && c.CodClass <= 0)
        return TFalhaFiscal{QStringLiteral("Classificação fiscal não encontrada!"), "ClassFiscal"};
    return std::nullopt;
}

// Any mode other than 'I' takes the update path, which finds its row by c.CodClass. The value
// lists follow the order of the placeholders in each statement and must be changed together with
// them.
void GravaClassFiscal(QChar modo, TClassFiscal& c, QSqlDatabase db) {
    const QString ncm = NormalizaNCM(c.ClassFiscal);
    const QString desc = Maiusculo(c.DescClass);
    const QString duplicado = QStringLiteral("Classificação fiscal já cadastrada!");
    try {
        if (modo == QLatin1Char('I')) {
            const int codigo = ProximoCodigo(QStringLiteral("ClassFiscal"), QStringLiteral("CodClass"), QString(), db);
            ExecutaSQL(QStringLiteral("Insert into ClassFiscal (CodClass, ClassFiscal, DescClass) "
                                      "Values (:pCodClass, :pClassFiscal, :pDescClass)"),
                       {codigo, ncm, desc}, db);
            // Set only after the insert went through, so a refused insert leaves the caller's key
            // as it was.
            c.CodClass = codigo;
        } else {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update ClassFiscal set ClassFiscal = :pClassFiscal, "
                                                    "DescClass = :pDescClass Where CodClass = :pCodClass"),
                                     {ncm, desc, c.CodClass}, db);
            ExigeUmaLinha(q);
        }
    } catch (const EBancoDados& e) {
        Recusa(e, duplicado);
    }
    // Reached only after a successful write; the struct now holds what the row holds, and a
    // refused write leaves the typed text untouched for correction.
    c.ClassFiscal = ncm;
    c.DescClass = desc;
}

// Makes no lookup of its own for rows in use: that refusal comes from the foreign key error raised
// by the delete and is worded by Recusa. ExcluiCest has to ask first instead.
void ExcluiClassFiscal(int codClass, QSqlDatabase db) {
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From ClassFiscal Where CodClass = :pCodClass"), {codClass}, db);
        ExigeUmaLinha(q);
    } catch (const EBancoDados& e) {
        Recusa(e, QString());
    }
}

namespace {
// Reads by position, so both queries that end here must select CodClass, ClassFiscal and DescClass
// in this order. No row gives nullopt.
std::optional<TClassFiscal> LeClassFiscal(QSqlQuery& q) {
    if (!q.next()) return std::nullopt;
    return TClassFiscal{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}
}  // namespace

std::optional<TClassFiscal> CarregaClassFiscal(int codClass, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodClass, ClassFiscal, DescClass From ClassFiscal "
                                            "Where CodClass = :pCodClass"),
                             {codClass}, db);
    return LeClassFiscal(q);
}

std::optional<TClassFiscal> ClassFiscalPorPrefixo(const QString& codigo, QSqlDatabase db) {
    const QString prefixo = NormalizaNCM(codigo);
    // An empty prefix would match every code and return an arbitrary-looking first classification,
    // so nothing typed means nothing found.
    if (prefixo.isEmpty()) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select First 1 CodClass, ClassFiscal, DescClass From ClassFiscal "
                                            "Where ClassFiscal starting with :pClassFiscal Order by ClassFiscal"),
                             {prefixo}, db);
    return LeClassFiscal(q);
}

// ---- CEST codes ----------------------------------------------------------------------------------

QString NormalizaCest(const QString& cest) { return SemPontos(cest); }

// Here the key is tested before the typed fields, for changing and deleting alike, the reverse of
// the order in ValidaClassFiscal.
std::optional<TFalhaFiscal> ValidaCest(QChar modo, const TCest& c) {
    if (modo != QLatin1Char('I') && c.CodCest <= 0)
        return TFalhaFiscal{QStringLiteral("Cest não encontrado!"), "CodCest"};
    if (modo == QLatin1Char('E')) return std::nullopt;
    const QString cest = NormalizaCest(c.Cest);
    if (cest.isEmpty()) return TFalhaFiscal{QStringLiteral("CEST deve ser informado!"), "Cest"};
    if (!SoDigitos(cest)) return TFalhaFiscal{QStringLiteral("CEST deve conter somente números!"), "Cest"};
    // Counted after the dots are gone: "01.001.00" gives seven digits and passes, "01.001.0" gives
    // six and fails. The code stays text throughout, which preserves its leading zero.
    if (cest.size() != 7) return TFalhaFiscal{QStringLiteral("CEST deve ter 7 dígitos!"), "Cest"};
    const QString desc = Maiusculo(c.DescCest);
    if (desc.isEmpty()) return TFalhaFiscal{QStringLiteral("Descrição do CEST deve ser informada!"), "DescCest"};
    if (desc.size() > kTamDescCest)
        return TFalhaFiscal{QStringLiteral("Descrição do CEST deve ter no máximo %1 caracteres!").arg(kTamDescCest),
                            "DescCest"};
    return std::nullopt;
}

// An insert goes straight to the statement; a change first compares the stored code with the new
// one, because replacing a code that products hold would leave them with a text no longer
// registered.
void GravaCest(QChar modo, TCest& c, QSqlDatabase db) {
    const QString cest = NormalizaCest(c.Cest);
    const QString desc = Maiusculo(c.DescCest);
    try {
        if (modo == QLatin1Char('I')) {
            const int codigo = ProximoCodigo(QStringLiteral("Cest"), QStringLiteral("CodCest"), QString(), db);
            ExecutaSQL(QStringLiteral("Insert into Cest (CodCest, Cest, DescCest) Values (:pCodCest, :pCest, :pDescCest)"),
                       {codigo, cest, desc}, db);
            c.CodCest = codigo;
        } else {
            // Products keep the code's text: a code in use keeps its text, only its description may change.
            const QVariant antigo = ValorSQL(QStringLiteral("Select Cest From Cest Where CodCest = :pCodCest"), {c.CodCest}, db);
            // Compares normalised text, so retyping a stored "0100100" as "01.001.00" counts as
            // unchanged and the description can be saved even while products use the code.
            if (antigo.isValid() && antigo.toString() != cest &&
                ValorSQL(QStringLiteral("Select First 1 CodPro From Produtos Where Cest = :pCest"), {antigo}, db).isValid())
                throw EOrvalis(MensagemRegistroEmUso());
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update Cest set Cest = :pCest, DescCest = :pDescCest "
                                                    "Where CodCest = :pCodCest"),
                                     {cest, desc, c.CodCest}, db);
            ExigeUmaLinha(q);
        }
    } catch (const EBancoDados& e) {
        Recusa(e, QStringLiteral("CEST já cadastrado!"));
    }
    c.Cest = cest;
    c.DescCest = desc;
}

// Products refer to a CEST by its text and not by CodCest, so the text is fetched first and then
// searched for in Produtos. A key without a row is reported at once, before any delete.
void ExcluiCest(int codCest, QSqlDatabase db) {
    const QVariant cest = ValorSQL(QStringLiteral("Select Cest From Cest Where CodCest = :pCodCest"), {codCest}, db);
    if (!cest.isValid()) throw EOrvalis(kRegistroSumiu);
    if (ValorSQL(QStringLiteral("Select First 1 CodPro From Produtos Where Cest = :pCest"), {cest}, db).isValid())
        throw EOrvalis(MensagemRegistroEmUso());
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Cest Where CodCest = :pCodCest"), {codCest}, db);
        // Still needed after the lookup above, since the row can disappear between the two
        // statements.
        ExigeUmaLinha(q);
    } catch (const EBancoDados& e) {
        Recusa(e, QString());
    }
}

std::optional<TCest> CarregaCest(int codCest, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodCest, Cest, DescCest From Cest Where CodCest = :pCodCest"),
                             {codCest}, db);
    if (!q.next()) return std::nullopt;
    return TCest{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
}

// ---- Fiscal operations ---------------------------------------------------------------------------

const QList<TFlagCFOP>& FlagsCFOP() {
    // Coluna does three jobs: it is written directly into the SQL of GravaNatOper and
    // CarregaNatOper, and it is the key in TNatOper::Flags. Each entry must therefore name a real
    // NatOper column, and renaming one affects all three. Visivel also decides whether a change
    // writes the column.
    static const QList<TFlagCFOP> flags = {
        {"COMPRAS", "Entrada de NF", true},
        {"AJUSTEENTRADA", "Ajuste de entrada", true},
        {"AJUSTESAIDA", "Ajuste saída", true},
        {"DEVCOMPRAS", "Devolução de compras", true},
        {"RETGARANTIA", "Retorno de Garantia", true},
        {"DERPETRO", "Venda Derivado de Petróleo", true},
        {"VENDAS", "Vendas", true},
        {"TRANSFERENCIA", "Transferência", true},
        {"SIMPLESREMESSA", "Simples remessa", true},
        {"EMPRESTIMOS", "Empréstimos", true},
        {"REMCONSERTO", "Remessa para Conserto", true},
        {"OUTRASENTRADAS", "Outras entradas", true},
        {"DEVVENDAS", "Devolução de vendas", true},
        {"NOTASCOMPL", "Notas complementares", true},
        {"OUTRASSAIDAS", "Outras saídas", true},
        {"GARANTIA", "Garantia", true},
        {"ENTTRASF", "Entrada por transferência", true},
        {"GERAFIN", "Gera movimento financeiro", false},
        {"CREDICMS", "Crédito ICMS", false},
        {"CREDIPI", "Crédito IPI", false},
        {"CREDPIS", "Crédito PIS", false},
        {"CREDCOFINS", "Crédito Cofins", false},
        {"DEBICMS", "Débito ICMS", false},
        {"DEBIPI", "Débito IPI", false},
        {"DEBPIS", "Débito PIS", false},
        {"DEBCOFINS", "Débito Cofins", false},
    };
    return flags;
}

const QStringList& TributacoesCFOP() {
    // Every entry after the first must begin with its two-digit code, which TributacaoDoItem
    // parses. The table stores that code and not the position, so adding or reordering entries
    // does not alter the meaning of saved rows.
    static const QStringList itens = {
        QStringLiteral("TODAS AS TRIBUTAÇÕES"),
        QStringLiteral("00 TRIBUTADA INTEGRALMENTE."),
        QStringLiteral("10 TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA."),
        QStringLiteral("20 COM REDUÇÃO DE BASE DE CÁLCULO."),
        QStringLiteral("30 ISENTA OU NÃO TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA."),
        QStringLiteral("40 ISENTA."),
        QStringLiteral("41 NÃO TRIBUTADA."),
        QStringLiteral("50 SUSPENSÃO."),
        QStringLiteral("51 DIFERIMENTO."),
        QStringLiteral("60 VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS COM SUBSTITUIÇÃO TRIBUTÁRIA - DECRETO 43708/2003"),
        QStringLiteral("70 COM REDUÇÃO DE BASE DE CÁLCULO E COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA."),
        QStringLiteral("90 OUTRAS."),
    };
    return itens;
}

// Item 1 ("00 ...") gives 0 and item 2 ("10 ...") gives 10, so 0 is a real taxation and -1 stands
// for all of them. An index out of range also gives -1, which is why ValidaNatOper has to refuse
// an unchosen item before saving.
int TributacaoDoItem(int item) {
    if (item <= 0 || item >= TributacoesCFOP().size()) return -1;
    return TributacoesCFOP().at(item).left(2).toInt();
}

int ItemDaTributacao(const QVariant& tributacao) {
    // NULL has to be caught before the loop: toInt() turns it into 0, which would select "00
    // TRIBUTADA INTEGRALMENTE." instead of the first choice.
    if (tributacao.isNull() || !tributacao.isValid() || tributacao.toInt() == -1) return 0;
    // Inverse of TributacaoDoItem: a stored 60 is found at item 9. A code that is not in the list,
    // such as 99, falls through to -1, which ValidaNatOper then refuses until a choice is made.
    for (int i = 1; i < TributacoesCFOP().size(); ++i)
        if (TributacaoDoItem(i) == tributacao.toInt()) return i;
    return -1;
}

std::optional<TFalhaFiscal> ValidaNatOper(QChar modo, const TNatOper& n) {
    if (modo == QLatin1Char('E')) {
        if (n.CodNat <= 0) return TFalhaFiscal{QStringLiteral("CFOP não encontrado!"), "CodFiscal"};
        return std::nullopt;
    }
    // "5.102" is checked as "5102". Once four digits are confirmed, the toInt() in GravaNatOper
    // cannot fail or overflow.
    const QString cfop = SemPontos(n.CodFiscal);
    if (cfop.isEmpty()) return TFalhaFiscal{QStringLiteral("Informe o CFOP!"), "CodFiscal"};
    // A CFOP is four digits, the first of which tells the direction (1 to 3 in, 5 to 7 out).
    if (!SoDigitos(cfop) || cfop.size() != 4 || cfop[0] == QLatin1Char('0'))
        return TFalhaFiscal{QStringLiteral("CFOP inválido! Informe os 4 dígitos do CFOP."), "CodFiscal"};
    const QString desc = Maiusculo(n.DesNat);
    if (desc.isEmpty()) return TFalhaFiscal{QStringLiteral("Informe a descrição do CFOP!"), "DesNat"};
    if (desc.size() > kTamDesNat)
        return TFalhaFiscal{QStringLiteral("Descrição do CFOP deve ter no máximo %1 caracteres!").arg(kTamDesNat), "DesNat"};
    // Refuses -1, the value of a new struct and also what CarregaNatOper gives for a NULL Tipo.
    if (n.Tipo < 0 || n.Tipo > 1) return TFalhaFiscal{QStringLiteral("Informe o tipo do CFOP!"), "Tipo"};
    if (n.ItemTributacao < 0 || n.ItemTributacao >= TributacoesCFOP().size())
        return TFalhaFiscal{QStringLiteral("Informe a tributação que usa o CFOP!"), "Tributacao"};
    // Measured as typed, because GravaNatOper stores this text without trimming or upper-casing
    // it.
    if (n.InfCompl.size() > kTamInfCompl)
        return TFalhaFiscal{
            QStringLiteral("Informação complementar deve ter no máximo %1 caracteres!").arg(kTamInfCompl), "InfCompl"};
    if (modo == QLatin1Char('A') && n.CodNat <= 0)
        return TFalhaFiscal{QStringLiteral("CFOP não encontrado!"), "CodFiscal"};
    return std::nullopt;
}

// Builds the statement from two parallel lists, column names and values, which must grow together
// and in the same order. An insert carries the 5 fixed columns, all 26 flags and the key; a change
// carries the 5 fixed columns and the 17 visible flags.
void GravaNatOper(QChar modo, TNatOper& n, QSqlDatabase db) {
    const QString cfop = SemPontos(n.CodFiscal);
    QStringList colunas = {"CodFiscal", "DesNat", "InfCompl", "Tipo", "Tributacao"};
    QVariantList valores = {cfop.toInt(), Maiusculo(n.DesNat), n.InfCompl, n.Tipo, TributacaoDoItem(n.ItemTributacao)};
    const bool inclusao = modo == QLatin1Char('I');
    for (const TFlagCFOP& f : FlagsCFOP()) {
        if (!f.Visivel && !inclusao) continue;  // a changed code keeps its stored hidden flags
        colunas << f.Coluna;
        // Hidden flags are written as 'N' on insert whatever n.Flags says, and a visible flag
        // missing from the map counts as not ticked.
        valores << ((f.Visivel && n.Flags.value(f.Coluna)) ? QStringLiteral("S") : QStringLiteral("N"));
    }
    try {
        if (inclusao) {
            const int codigo = ProximoCodigo(QStringLiteral("NatOper"), QStringLiteral("CodNat"), QString(), db);
            // Each placeholder is ":p" plus the column name. The new key is put in front of the
            // values because :pCodNat comes first in the insert.
            QStringList marcas;
            for (const QString& c : colunas) marcas << QStringLiteral(":p") + c;
            ExecutaSQL(QStringLiteral("Insert into NatOper (CodNat, ") + colunas.join(", ") +
                           QStringLiteral(") Values (:pCodNat, ") + marcas.join(", ") + QStringLiteral(")"),
                       QVariantList{codigo} + valores, db);
            n.CodNat = codigo;
        } else {
            QStringList sets;
            for (const QString& c : colunas) sets << c + QStringLiteral(" = :p") + c;
            // In the update :pCodNat stands last, in the Where clause, so here the key is appended
            // after the values.
            QSqlQuery q = ExecutaSQL(QStringLiteral("Update NatOper set ") + sets.join(", ") +
                                         QStringLiteral(" Where CodNat = :pCodNat"),
                                     valores + QVariantList{n.CodNat}, db);
            ExigeUmaLinha(q);
        }
    } catch (const EBancoDados& e) {
        Recusa(e, QStringLiteral("CFOP já cadastrado!"));
    }
    n.CodFiscal = cfop;
    n.DesNat = Maiusculo(n.DesNat);
}

void ExcluiNatOper(int codNat, QSqlDatabase db) {
    // The settings' default CFOP points to the row without a key of its own.
    if (ValorSQL(QStringLiteral("Select CodConfig From Config Where CfopPadrao = :pCodNat"), {codNat}, db).isValid())
        throw EOrvalis(MensagemRegistroEmUso());
    // The settings were asked about above; a use guarded by a foreign key shows up as an error
    // from this delete and gets the same in-use message through Recusa.
    try {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From NatOper Where CodNat = :pCodNat"), {codNat}, db);
        ExigeUmaLinha(q);
    } catch (const EBancoDados& e) {
        Recusa(e, QString());
    }
}

// Selects six fixed columns followed by the flags in FlagsCFOP order, and reads them back by
// position. Adding a fixed column means shifting the offset 6 used for the flags below.
std::optional<TNatOper> CarregaNatOper(int codNat, QSqlDatabase db) {
    QStringList colunas = {"CodNat", "CodFiscal", "DesNat", "InfCompl", "Tipo", "Tributacao"};
    for (const TFlagCFOP& f : FlagsCFOP()) colunas << f.Coluna;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select ") + colunas.join(", ") +
                                 QStringLiteral(" From NatOper Where CodNat = :pCodNat"),
                             {codNat}, db);
    if (!q.next()) return std::nullopt;
    TNatOper n;
    n.CodNat = q.value(0).toInt();
    // Keeps a NULL CFOP as an empty field, where converting a NULL number to text could show "0".
    n.CodFiscal = q.value(1).isNull() ? QString() : q.value(1).toString();
    n.DesNat = q.value(2).toString();
    n.InfCompl = q.value(3).toString();
    // 0 is a valid type ("Entrada"), so NULL has to become -1 or an unset type would look chosen.
    n.Tipo = q.value(4).isNull() ? -1 : q.value(4).toInt();
    n.ItemTributacao = ItemDaTributacao(q.value(5));
    // Loads the hidden flags as well. Only an exact "S" counts as ticked; NULL or other text reads
    // as false.
    for (int i = 0; i < FlagsCFOP().size(); ++i)
        n.Flags[FlagsCFOP()[i].Coluna] = q.value(6 + i).toString() == QLatin1String("S");
    return n;
}

// ---- CFOP mapping ----------------------------------------------------------------------------------

QList<TDePara> ListaDePara(QSqlDatabase db) {
    // Both joins go to NatOper, s for the supplier's side and e for the entry side, so two result
    // columns are called CodFiscal and have to be read by position. Being inner joins, they list a
    // pair only when both of its operations exist.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select a.CodNatSai, a.CodNatEnt, s.CodFiscal, e.CodFiscal "
                                            "From NatOperDePara a "
                                            "Join NatOper s on s.CodNat = a.CodNatSai "
                                            "Join NatOper e on e.CodNat = a.CodNatEnt "
                                            "Order by a.CodNatSai, a.CodNatEnt"),
                             {}, db);
    QList<TDePara> l;
    while (q.next()) l << TDePara{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()};
    return l;
}

// Several operations may share one CFOP number; CodNat breaks ties between equal descriptions so
// that the choice is stable.
std::optional<int> NatOperPorCFOP(const QString& codFiscal, QSqlDatabase db) {
    const QString cfop = SemPontos(codFiscal);
    // Nine digits is the longest number that fits an int whatever its digits (the limit is
    // 2147483647), so the conversion below cannot overflow. Text that is not a number is simply
    // not found.
    if (!SoDigitos(cfop) || cfop.size() > 9) return std::nullopt;
    const QVariant v = ValorSQL(QStringLiteral("Select First 1 CodNat From NatOper Where CodFiscal = :pCodFiscal "
                                               "Order by DesNat, CodNat"),
                                {cfop.toInt()}, db);
    if (!v.isValid()) return std::nullopt;
    return v.toInt();
}

// Both typed CFOPs are turned into operation keys, and the pair stores the keys, not the numbers.
// The supplier's side is settled completely before the entry side is looked at, so with both wrong
// the failure names "De".
std::optional<TFalhaFiscal> IncluiDePara(const QString& cfopSai, const QString& cfopEnt, QSqlDatabase db) {
    if (cfopSai.trimmed().isEmpty()) return TFalhaFiscal{QStringLiteral("CFOP do fornecedor deve ser informado!"), "De"};
    const auto sai = NatOperPorCFOP(cfopSai, db);
    if (!sai) return TFalhaFiscal{QStringLiteral("CFOP do fornecedor não cadastrado!"), "De"};
    if (cfopEnt.trimmed().isEmpty()) return TFalhaFiscal{QStringLiteral("CFOP de entrada deve ser informado!"), "Para"};
    const auto ent = NatOperPorCFOP(cfopEnt, db);
    if (!ent) return TFalhaFiscal{QStringLiteral("CFOP de entrada não cadastrado!"), "Para"};
    const QString existe = QStringLiteral("Combinação De/Para ja cadastrada!");
    // Gives the friendly answer in the ordinary case; the duplicate-key branch after the insert
    // covers a pair that appears between this query and the insert.
    if (ValorSQL(QStringLiteral("Select CodNatEnt From NatOperDePara Where CodNatEnt = :pCodNatEnt and CodNatSai = :pCodNatSai"),
                 {*ent, *sai}, db)
            .isValid())
        return TFalhaFiscal{existe, "De"};
    try {
        ExecutaSQL(QStringLiteral("Insert into NatOperDePara (CodNatEnt, CodNatSai) Values (:pCodNatEnt, :pCodNatSai)"),
                   {*ent, *sai}, db);
    } catch (const EBancoDados& e) {
        // Another workstation typed the same pair meanwhile.
        if (e.ChaveDuplicada()) return TFalhaFiscal{existe, "De"};
        Recusa(e, existe);
    }
    return std::nullopt;
}

// The entry key comes first, although TDePara lists the supplier's key first; both are ints, so
// the compiler will not notice them swapped. The affected rows are not counted, so removing a pair
// that is already gone passes silently.
void ExcluiDePara(int codNatEnt, int codNatSai, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From NatOperDePara Where CodNatEnt = :pCodNatEnt and CodNatSai = :pCodNatSai"),
               {codNatEnt, codNatSai}, db);
}

// Matches by CFOP number rather than by operation key, so pairs made with any operation that
// carries this number are considered. 0 can stand for no pair because the checks above treat keys
// of 0 or less as not loaded.
int NatOperEntradaDoXML(int cfopFornecedor, QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select First 1 a.CodNatEnt From NatOperDePara a "
                                               "Join NatOper s on s.CodNat = a.CodNatSai "
                                               "Where s.CodFiscal = :pCodFiscal Order by a.CodNatEnt"),
                                {cfopFornecedor}, db);
    return v.isValid() ? v.toInt() : 0;
}

}  // namespace orv
