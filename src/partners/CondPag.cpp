/*
 * Keeps payment conditions in two tables that share the key CodCondPag: CondPag holds the
 * condition and ParCondPag one row per instalment. A save validates first, turns the record into
 * one list of bound values, then writes the condition and replaces its instalments as a unit.
 * Loading reads both tables back and narrows odd stored letters and numbers to values the record
 * allows. Database failures while saving or deleting reach the caller as EOrvalis with a text for
 * the user.
 */
#include "partners/CondPag.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>

namespace orv {
namespace {

// A rate as typed: empty is no rate; a number from 0 up to, not including, 100.
bool LeTaxa(const QString& texto, QVariant& valor) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        // A typed null, so the column receives NULL and stays distinct from a rate typed as zero.
        valor = QVariant(QMetaType(QMetaType::Double));
        return true;
    }
    double v = 0;
    // "99,99" passes, "100" does not. On refusal valor is left as the caller had it.
    if (!TentaLerValor(t, v) || v < 0 || v >= 100) return false;
    valor = v;
    return true;
}

// The order of this list is a contract: it must match the Insert columns after the key and the Set
// list of the Update, since the values are bound by position. The results of LeTaxa are ignored
// here, so the rates must already have passed ValidaCondPag.
QVariantList Valores(const TCondPag& c) {
    QVariant acre, desc;
    LeTaxa(c.TaxaAcre, acre);
    LeTaxa(c.TaxaDesc, desc);
    return {c.Descricao.trimmed().toUpper(), acre, desc, QString(c.Aplicacao), QString(c.FormaCalc),
            c.Inativa ? QStringLiteral("S") : QStringLiteral("N"), c.MostrarPreco,
            c.PermDescGeral ? QStringLiteral("S") : QStringLiteral("N")};
}

// Replaces the whole grid instead of comparing rows, so a shorter list leaves no old instalments
// behind. It opens no transaction and relies on the caller's; otherwise a failed insert could lose
// the old grid.
void GravaParcelas(int codigo, const QList<int>& parcelas, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From ParCondPag Where CodCondPag = :pCodCondPag"), {codigo}, db);
    QSqlQuery q = Prepara(QStringLiteral("Insert into ParCondPag (CodCondPag, NumPar, NumDias) Values (:pCodCondPag, :pNumPar, :pNumDias)"), db);
    for (int i = 0; i < parcelas.size(); ++i) {
        q.bindValue(0, codigo);
        // Numbers start at 1: the list 30, 60, 90 becomes (1, 30), (2, 60), (3, 90).
        // CarregaCondPag sorts by this number to rebuild the same order.
        q.bindValue(1, i + 1);
        q.bindValue(2, parcelas[i]);
        Executa(q);
    }
}

}  // namespace

int ReservaCodigoCondPag(QSqlDatabase db) { return ProximoCodigo(QStringLiteral("CondPag"), QStringLiteral("CodCondPag"), QString(), db); }

std::optional<TCondPag> CarregaCondPag(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) return std::nullopt;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, FormaCalc, Inativa, MostrarPreco, "
                                            "PermDescGeral From CondPag Where CodCondPag = :pCodCondPag"),
                             {*cod}, db);
    if (!q.next()) return std::nullopt;
    TCondPag c;
    c.Codigo = QString::number(*cod);
    c.Descricao = q.value(0).toString();
    // A NULL rate reads as 0 here and is shown as zero, so saving the loaded record stores 0 in
    // its place.
    c.TaxaAcre = FormataFloat(QStringLiteral("####0.00"), q.value(1).toDouble()).trimmed();
    c.TaxaDesc = FormataFloat(QStringLiteral("####0.00"), q.value(2).toDouble()).trimmed();
    const QString ap = q.value(3).toString();
    // An older row with another letter is shown (and written back) as purchases.
    c.Aplicacao = (ap == QLatin1String("S") || ap == QLatin1String("A")) ? ap.at(0) : QChar('E');
    const QString fc = q.value(4).toString();
    // The empty test is needed because every string contains the empty one, and at(0) must not run
    // on it. An unlisted letter becomes 'N'.
    c.FormaCalc = QStringLiteral("SDQM").contains(fc) && !fc.isEmpty() ? fc.at(0) : QChar('N');
    // Only an exact "N" means active; NULL or another text loads as inactive.
    c.Inativa = q.value(5).toString() != QLatin1String("N");
    // Out-of-range numbers are pulled to the nearest end: 7 becomes 2, -1 becomes 0, and NULL
    // reads as 0.
    c.MostrarPreco = qBound(0, q.value(6).toInt(), 2);
    c.PermDescGeral = q.value(7).toString() != QLatin1String("N");
    QSqlQuery p = ExecutaSQL(QStringLiteral("Select NumDias From ParCondPag Where CodCondPag = :pCodCondPag Order by NumPar"), {*cod}, db);
    while (p.next()) c.Parcelas << p.value(0).toInt();
    return c;
}

std::optional<TFalhaParceiro> ValidaCondPag(QChar modo, const TCondPag& c, QSqlDatabase db) {
    // Inclusão is exempt because its key is settled only at writing.
    if (modo != QLatin1Char('I') && !CodigoDigitado(c.Codigo))
        return TFalhaParceiro{QStringLiteral("Código da condição de pagamento não é um valor válido!"), TTipoMensagem::Erro,
                              QStringLiteral("Codigo"), true};
    if (c.Descricao.trimmed().isEmpty())
        return TFalhaParceiro{QStringLiteral("Descrição da condição de pagamento deve ser informada!"), TTipoMensagem::Aviso,
                              QStringLiteral("Descricao")};
    if (c.Descricao.trimmed().size() > 30)
        return TFalhaParceiro{QStringLiteral("A descrição pode ter no máximo 30 caracteres!"), TTipoMensagem::Aviso,
                              QStringLiteral("Descricao"), true};
    // The query comes after the empty and length checks, so it runs only for a usable description.
    // The record's own code goes along so that its row can be told from another one.
    if (DescricaoCadastrada(QStringLiteral("CondPag"), QStringLiteral("CodCondPag"), QStringLiteral("DesCondPag"), c.Descricao,
                            c.Codigo, db))
        return TFalhaParceiro{QStringLiteral("Descrição já está cadastrada!"), TTipoMensagem::Informacao, QStringLiteral("Descricao"),
                              true};
    // Only receives the parsed rate; the checks need just the yes or no.
    QVariant v;
    if (!LeTaxa(c.TaxaAcre, v))
        return TFalhaParceiro{QStringLiteral("Taxa de acrescimo inválida!"), TTipoMensagem::Erro, QStringLiteral("TaxaAcre"), true};
    if (!LeTaxa(c.TaxaDesc, v))
        return TFalhaParceiro{QStringLiteral("Taxa de desconto inválida!"), TTipoMensagem::Erro, QStringLiteral("TaxaDesc"), true};
    return std::nullopt;
}

void GravaCondPag(QChar modo, TCondPag& c, QSqlDatabase db) {
    // Checked again at writing, whatever the window did before. Only the message survives in the
    // exception; the field and message type are dropped.
    if (const auto f = ValidaCondPag(modo, c, db)) throw EOrvalis(f->Mensagem);
    const QVariantList v = Valores(c);
    try {
        if (modo == QLatin1Char('I')) {
            const int preferida = CodigoDigitado(c.Codigo).value_or(0);
            // Both the row and its instalments must use k, not c.Codigo, because the key finally
            // written can differ from the one shown.
            const int chave = GravaComChaveNova(QStringLiteral("CondPag"), QStringLiteral("CodCondPag"), [&](int k) {
                ExecutaSQL(QStringLiteral("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, FormaCalc, "
                                          "Inativa, MostrarPreco, PermDescGeral) Values (:pCodCondPag, :pDesCondPag, :pTaxaAcre, "
                                          ":pTaxaDesc, :pAplicacao, :pFormaCalc, :pInativa, :pMostrarPreco, :pPermDescGeral)"),
                           QVariantList{k} + v, db);
                GravaParcelas(k, c.Parcelas, db);
            }, preferida, db);
            // Set only after the write succeeded, so a failure leaves the caller's code as it was.
            c.Codigo = QString::number(chave);
            return;
        }
        // Dereferenced without a test because ValidaCondPag has refused an unreadable code for
        // every mode but 'I'.
        const int cod = *CodigoDigitado(c.Codigo);
        TTransacao t(db);
        // The key is appended last because its placeholder closes the statement, unlike the
        // Insert, where it comes first.
        ExecutaUmaLinha(QStringLiteral("Update CondPag set DesCondPag = :pDesCondPag, TaxaAcre = :pTaxaAcre, TaxaDesc = :pTaxaDesc, "
                                       "Aplicacao = :pAplicacao, FormaCalc = :pFormaCalc, Inativa = :pInativa, "
                                       "MostrarPreco = :pMostrarPreco, PermDescGeral = :pPermDescGeral Where CodCondPag = :pCodCondPag"),
                        v + QVariantList{cod}, db);
        GravaParcelas(cod, c.Parcelas, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, QString(), QStringLiteral("Erro ao gravar a condição de pagamento!\r\n")));
    }
}

void ExcluiCondPag(const QString& codigo, QSqlDatabase db) {
    const auto cod = CodigoDigitado(codigo);
    if (!cod) throw EOrvalis(QStringLiteral("Código da condição de pagamento não é um valor válido!"));
    try {
        TTransacao t(db);
        // Instalments go first, so they never refer to a condition already deleted. Both deletes
        // share the transaction: when the condition cannot go, its instalments stay too.
        ExecutaSQL(QStringLiteral("Delete From ParCondPag Where CodCondPag = :pCodCondPag"), {*cod}, db);
        ExecutaUmaLinha(QStringLiteral("Delete From CondPag Where CodCondPag = :pCodCondPag"), {*cod}, db);
        t.Confirma();
    } catch (const EBancoDados& e) {
        throw EOrvalis(MensagemFalhaGravacao(e, kMsgCondPagMovimentacao, QStringLiteral("Erro ao excluir a condição de pagamento!\r\n")));
    }
}

}  // namespace orv
