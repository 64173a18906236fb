/*
 * Stores and reads the cashier's cheques, guards changes to them, and settles them by redemption
 * or discount. Reads go through kColunas and LeLinha, inserts through Valores and kInsere, and
 * these pairs depend on one shared column order. A change or deletion first takes the row and
 * compares its status with the one the user saw, then refuses if a cashier entry, a settlement or
 * bank movements hold the cheque. LancaBaixa writes the cashier entry and moves the status in one
 * block, following StatusAposBaixa. Failures are thrown as EOrvalis, while ValidaCheque returns
 * its finding for the page to show.
 */
#include "finance/caixa/Cheques.h"

#include "finance/Financeiro.h"
#include "finance/banks/ControleCheques.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QSqlQuery>
#include <cmath>

namespace orv::caixa {

namespace {

// Amounts are compared through this two-decimal text, so that sums of doubles agree: 0.1 + 0.2 and
// 0.3 both become "0,30".
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// True for anything that shows as zero, so 0.004 counts as zero. The absolute value keeps a tiny
// negative amount from being written with a sign and missing the comparison.
bool Zero(double v) { return Fmt(std::fabs(v)) == QLatin1String("0,00"); }
const QString kMsgVinculado = QStringLiteral("Cheque vinculado a lançamento do caixa; exclua o lançamento.");

// Strips a mask: "12.3-4" becomes "1234", and text without digits becomes empty, which
// ValidaCheque reads as "not informed".
QString Digitos(const QString& s) {
    QString r;
    for (const QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// Blank text, an invalid date and a missing number are stored as null, not as an empty string or
// 0. The null still carries its type, so the driver knows what kind of parameter it binds.
QVariant Texto(const QString& s) { return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed()); }
QVariant Data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }
QVariant Inteiro(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Int)); }

// LeLinha reads these columns by position, so a column added, removed or moved here must change
// there too. The text ends before the Where, with a space, for callers to append their condition.
const QString kColunas = QStringLiteral(
    "Select c.Item, c.CodCli, c.NumBco, c.NumAgencia, c.ContaCorrente, c.NumCheque, c.Especie, c.NumAut, c.DataVenc, c.DataEntr, c.Valor, "
    "c.Emitente, c.CpfEmi, c.CnpjEmi, c.EndEmi, c.TelEmi, c.CelEmi, c.CodFor, c.Obs, c.Status, c.CodTR, c.CodLanc, "
    "l.NomeCli, f.NomeFor From Cheques c Left Join Clientes l On l.CodCli = c.CodCli "
    "Left Join Fornecedores f On f.CodFor = c.CodFor ");

// The bank registry is kept by another part of the system and may not exist in this database yet.
QString NomeBanco(const QString& numBco, QSqlDatabase db) {
    // The system catalogue is asked first because a query naming a table that does not exist would
    // fail. A blank bank number, a missing table and an unknown bank all give an empty name.
    if (numBco.trimmed().isEmpty() ||
        !ValorSQL(QStringLiteral("Select 1 From RDB$Relations Where RDB$Relation_Name = 'BANCOS'"), {}, db).isValid())
        return {};
    return ValorSQL(QStringLiteral("Select DesBco From Bancos Where CodBco = ?"), {numBco.trimmed()}, db).toString().trimmed();
}

// Turns the current row of a kColunas query into a TCheque, with i walking the columns in order.
// The caller must already have moved the query to a row with next().
TCheque LeLinha(QSqlQuery& q, QSqlDatabase db) {
    TCheque c;
    int i = 0;
    c.Item = q.value(i++).toInt();
    c.CodCli = q.value(i++).toInt();
    c.NumBco = q.value(i++).toString().trimmed();
    c.NumAgencia = q.value(i++).toString().trimmed();
    c.ContaCorrente = q.value(i++).toString().trimmed();
    c.NumCheque = q.value(i++).toString().trimmed();
    c.Especie = q.value(i++).toString().trimmed();
    c.NumAut = q.value(i++).toString().trimmed();
    c.DataVenc = q.value(i++).toDate();
    c.DataEntr = q.value(i++).toDate();
    c.Valor = q.value(i++).toDouble();
    c.Emitente = q.value(i++).toString().trimmed();
    c.CPFEmi = q.value(i++).toString().trimmed();
    c.CNPJEmi = q.value(i++).toString().trimmed();
    c.EndEmi = q.value(i++).toString().trimmed();
    c.TelEmi = q.value(i++).toString().trimmed();
    c.CelEmi = q.value(i++).toString().trimmed();
    // The null test comes before the conversion, because toInt would turn null into 0 and "no
    // supplier" would look like supplier 0. The index is advanced separately, whether or not the
    // value was null; CodLanc below follows the same pattern.
    if (!q.value(i).isNull()) c.CodFor = q.value(i).toInt();
    ++i;
    c.Obs = q.value(i++).toString();
    c.Status = q.value(i++).toString().trimmed();
    c.CodTR = q.value(i++).toInt();
    if (!q.value(i).isNull()) c.CodLanc = q.value(i).toInt();
    ++i;
    c.NomeCli = q.value(i++).toString().trimmed();
    // The bank name comes from queries of its own and not from a column of this row, so it does
    // not advance i.
    c.DesBco = NomeBanco(c.NumBco, db);
    c.NomeFor = q.value(i++).toString().trimmed();
    return c;
}

// Gives 21 values in the column order of kInsere, without Item, which inserting callers append
// last. AlteraCheque takes the first 18, CodCli to Obs, leaving out Status, CodTR and CodLanc; a
// new column must respect both uses. Documents are stored without their mask, the amount rounded
// to two decimals, Obs cut to 70 characters, and an empty status becomes C.
QVariantList Valores(const TCheque& c) {
    return {c.CodCli,          Texto(c.NumBco),        Texto(c.NumAgencia), Texto(c.ContaCorrente), Texto(c.NumCheque),
            Texto(c.Especie),  Texto(c.NumAut),        Data(c.DataVenc),    Data(c.DataEntr),       Arredonda(c.Valor, 2),
            Texto(c.Emitente), Texto(Digitos(c.CPFEmi)), Texto(CNPJSemMascara(c.CNPJEmi)), Texto(c.EndEmi), Texto(c.TelEmi),
            Texto(c.CelEmi),   Inteiro(c.CodFor),      Texto(c.Obs.left(70)), c.Status.isEmpty() ? QStringLiteral("C") : c.Status,
            c.CodTR,           Inteiro(c.CodLanc)};
}

// Has 22 placeholders: the 21 of Valores and then Item.
const QString kInsere = QStringLiteral(
    "Insert into Cheques (CodCli, NumBco, NumAgencia, ContaCorrente, NumCheque, Especie, NumAut, DataVenc, DataEntr, Valor, Emitente, "
    "CpfEmi, CnpjEmi, EndEmi, TelEmi, CelEmi, CodFor, Obs, Status, CodTR, CodLanc, Item) values "
    "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// A cheque that paid a cashier entry belongs to that entry.
bool Vinculado(int item, QSqlDatabase db) {
    // Two ways to be bound: CodLanc names an entry that still exists in the same shift, or
    // ChequeCtRec links the cheque to a receivable instalment. A CodLanc whose entry is gone does
    // not bind it by itself.
    return ValorSQL(QStringLiteral("Select 1 From Cheques c Where c.Item = ? And (c.CodLanc Is Not Null And Exists "
                                   "(Select 1 From TerRecItens i Where i.CodTR = c.CodTR And i.CodLanc = c.CodLanc) "
                                   "Or Exists (Select 1 From ChequeCtRec v Where v.Item = c.Item))"),
                    {item}, db)
        .isValid();
}

// The cheque as stored, its row taken for this transaction, and why the page may not act on it:
// gone, or moved to another status since the page loaded it.
TCheque ChequeNoStatusVisto(int item, const QString& statusVisto, QSqlDatabase db) {
    // Taking the row first: a status change at another workstation then waits for us or makes us
    // retry on the row as it is, never slips in between the checks and the write.
    ExecutaSQL(QStringLiteral("Update Cheques Set Status = Status Where Item = ?"), {item}, db);
    // Read after the row was taken, so the checks that follow work on its current contents. If the
    // row no longer exists, the update touched nothing and this read comes back empty.
    const auto atual = LeCheque(item, db);
    if (!atual) throw EOrvalis(QStringLiteral("Cheque não encontrado; pode ter sido excluído por outro usuário."));
    // LeLinha trims the status, so statusVisto must be the value as loaded from here, without
    // padding.
    if (atual->Status != statusVisto) throw EOrvalis(MsgChequeAlterado(*atual));
    return *atual;
}

// Settled at the cashier by a redemption or a discount: the entry that did it owns the cheque.
bool BaixadoNoCaixa(int item, QSqlDatabase db) {
    // LancaBaixa sets DataBaixa when it settles a cheque, and the date is what marks it here,
    // whatever the status says.
    return ValorSQL(QStringLiteral("Select 1 From Cheques Where Item = ? And DataBaixa Is Not Null"), {item}, db).isValid();
}

const QString kMsgBaixado = QStringLiteral("Cheque baixado no caixa (resgate ou desconto); exclua o lançamento que o baixou.");
const QString kMsgMovimento = QStringLiteral("Cheque com movimentação financeira; desfaça a movimentação em \"Controle de Cheques\".");

}  // namespace

// The two texts are filled in by a single arg call, so a percent sign inside the cheque number is
// not taken for a placeholder.
QString MsgChequeAlterado(const TCheque& atual) {
    return QStringLiteral("Cheque nº %1 foi alterado por outro usuário: agora está \"%2\".\rNada foi gravado; consulte os cheques novamente.")
        .arg(atual.NumCheque, financeiro::SituacaoCheque(atual.Status));
}

const QVector<TStatusCheque>& StatusCheques() {
    // Built once, on the first call, and kept for the life of the program, so the returned
    // reference stays valid. T has an empty third text, unlike the other statuses.
    static const QVector<TStatusCheque> s = {
        {"C", "Em carteira", "Em Carteira"}, {"D", "Descontado", "Descontado"},     {"V", "Devolvido", "Devolvido"},
        {"P", "Depositado", "Depositado"},   {"R", "Repassado", "Repassado"},       {"G", "Pago", "Pago"},
        {"L", "Devolvido e Pago", "Dev. Pago"}, {"T", "Reapresentado", ""},
    };
    return s;
}

// Returns the first problem found, as a message with the name of the field to correct, or nothing
// when the cheque can be saved. The checks run in a fixed order, so the user is led through one
// field at a time.
std::optional<TAviso> ValidaCheque(const TCheque& c, QSqlDatabase db) {
    const auto falta = [](const QString& rotulo, const QString& campo) {
        return TAviso{QStringLiteral("O campo %1 deve ser informado!").arg(rotulo), campo};
    };
    // The customer must exist in the registry, not just be a positive number; the database is not
    // asked for 0 or below.
    if (c.CodCli <= 0 || !ValorSQL(QStringLiteral("Select 1 From Clientes Where CodCli = ?"), {c.CodCli}, db).isValid())
        return falta(QStringLiteral("Cliente"), QStringLiteral("edtCodCliCh"));
    if (c.NumBco.trimmed().isEmpty()) return falta(QStringLiteral("N° Banco"), QStringLiteral("edtNumBco"));
    if (c.NumAgencia.trimmed().isEmpty()) return falta(QStringLiteral("Agência"), QStringLiteral("edtNumAgencia"));
    if (c.ContaCorrente.trimmed().isEmpty()) return falta(QStringLiteral("Conta-corrente"), QStringLiteral("edtContaCorrente"));
    if (c.NumCheque.trimmed().isEmpty()) return falta(QStringLiteral("N° cheque"), QStringLiteral("edtNumCheque"));
    if (!c.DataVenc.isValid()) return falta(QStringLiteral("Vencimento"), QStringLiteral("edtDataVenc"));
    if (!c.DataEntr.isValid()) return falta(QStringLiteral("Data entrada"), QStringLiteral("edtDataEntr"));
    if (c.Emitente.trimmed().isEmpty()) return falta(QStringLiteral("Emitente"), QStringLiteral("edtEmitente"));
    // "O PROPRIO" is the default issuer in TCheque and needs no document. The comparison is exact
    // apart from outer spaces, so any other spelling asks for a CPF or CNPJ.
    if (c.Emitente.trimmed() != QLatin1String("O PROPRIO") && Digitos(c.CPFEmi).isEmpty() && CNPJSemMascara(c.CNPJEmi).isEmpty())
        return TAviso{QStringLiteral("Informe o CPF ou CNPJ!"), QStringLiteral("edtCPFEmi")};
    // A CPF that was typed is checked even for "O PROPRIO". ValidaCPF reports by exception, which
    // is turned into the same kind of result as the other checks.
    if (!Digitos(c.CPFEmi).isEmpty()) {
        try {
            ValidaCPF(Digitos(c.CPFEmi));
        } catch (const EOrvalis& e) {
            return TAviso{e.Mensagem(), QStringLiteral("edtCPFEmi")};
        }
    }
    if (!CNPJSemMascara(c.CNPJEmi).isEmpty() && VerificaCNPJ(CNPJSemMascara(c.CNPJEmi), false) != TResultadoCNPJ::Valido)
        return TAviso{QStringLiteral("Cnpj não confere!"), QStringLiteral("edtCNPJEmi")};
    // The finite test is needed because NaN compares false with everything and would pass "less
    // than 0". An amount of 0.004 is refused too, since it would be stored as 0,00.
    if (!std::isfinite(c.Valor) || c.Valor < 0 || Zero(c.Valor)) return TAviso{QStringLiteral("Valor inválido!"), QStringLiteral("edtValorCh")};
    return std::nullopt;
}

QVector<TCheque> ChequesTerminal(int codTR, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(kColunas + QStringLiteral("Where c.CodTR = ? Order by c.Item"), {codTR}, db);
    QVector<TCheque> r;
    while (q.next()) r << LeLinha(q, db);
    return r;
}

std::optional<TCheque> LeCheque(int item, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(kColunas + QStringLiteral("Where c.Item = ?"), {item}, db);
    // No row is an ordinary answer here; callers that need the cheque raise their own error.
    if (!q.next()) return std::nullopt;
    return LeLinha(q, db);
}

bool ClienteTemChequeDevolvido(int codCli, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select First 1 1 From Cheques Where CodCli = ? And Status = 'V'"), {codCli}, db).isValid();
}

QString DiasRestantes(const QDate& vencimento, const QDate& hoje) {
    if (!vencimento.isValid()) return {};
    // Due in 10 days gives "10 dias restantes...", while today and past dates both give 0. The
    // template argument is there because daysTo returns a qint64 and 0 is an int.
    return QString::number(std::max<qint64>(0, hoje.daysTo(vencimento))) + QStringLiteral(" dias restantes para o vencimento.");
}

int IncluiCheque(const TCheque& c, QSqlDatabase db) {
    // Validation comes before the transaction, so a refused cheque opens none.
    if (const auto a = ValidaCheque(c, db)) throw EOrvalis(a->Mensagem);
    int item = 0;
    RepeteEmConflito(db, [&] {
        TTransacao t(db);
        // The number is drawn inside the repeated block, so an attempt that lost to a conflict
        // gets a fresh number instead of reusing the taken one.
        item = ProximoCodigo(QStringLiteral("Cheques"), QStringLiteral("Item"), QString(), db);
        TCheque n = c;
        // A new cheque starts in hand whatever status the caller filled in; shift and entry are
        // kept as given.
        n.Status = QStringLiteral("C");
        QVariantList v = Valores(n);
        v << item;
        ExecutaSQL(kInsere, v, db);
        t.Confirma();
    });
    return item;
}

void AlteraCheque(const TCheque& c, QSqlDatabase db) {
    if (const auto a = ValidaCheque(c, db)) throw EOrvalis(a->Mensagem);
    RepeteEmConflito(db, [&] {
        TTransacao t(db);
        // c.Status must still be the status the page loaded, because it is what the stored row is
        // checked against.
        const TCheque atual = ChequeNoStatusVisto(c.Item, c.Status, db);
        // Compared as two-decimal text, so 100.001 against a stored 100.00 is no change and does
        // not trigger the refusals below.
        const bool valorMuda = Fmt(atual.Valor) != Fmt(c.Valor);
        // Amount, cheque number, bank and agency are what settlements and bank movements rely on.
        // Other fields, such as the issuer or the notes, can be corrected even on a settled
        // cheque.
        const bool chequeMuda = valorMuda || atual.NumCheque != c.NumCheque.trimmed() || atual.NumBco != c.NumBco.trimmed() ||
                                atual.NumAgencia != c.NumAgencia.trimmed();
        // A cheque tied to an entry may still have its number corrected, but not its amount, which
        // the entry counts on.
        if (valorMuda && Vinculado(c.Item, db)) throw EOrvalis(kMsgVinculado);
        if (chequeMuda && BaixadoNoCaixa(c.Item, db)) throw EOrvalis(kMsgBaixado);
        // The search uses the stored number, bank and agency, not the edited ones, because
        // existing movements were recorded under those.
        if (chequeMuda && bancos::ChequeTemLancamentos(atual.NumCheque, atual.NumBco, atual.NumAgencia, db)) throw EOrvalis(kMsgMovimento);
        // Status, shift and entry stay as stored: the page cannot move them.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update Cheques Set CodCli = ?, NumBco = ?, NumAgencia = ?, ContaCorrente = ?, NumCheque = ?, "
                                                "Especie = ?, NumAut = ?, DataVenc = ?, DataEntr = ?, Valor = ?, Emitente = ?, CpfEmi = ?, "
                                                "CnpjEmi = ?, EndEmi = ?, TelEmi = ?, CelEmi = ?, CodFor = ?, Obs = ? Where Item = ? And Status = ?"),
                                 Valores(c).mid(0, 18) + QVariantList{c.Item, atual.Status}, db);
        // The update repeats the status in its Where; if it hit no row, this leaves before
        // t.Confirma, so the change is not confirmed.
        if (u.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Cheque alterado por outro usuário; consulte-o novamente."));
        t.Confirma();
    });
}

// Deletes a cheque under stricter rules than AlteraCheque: there a link or settlement blocks
// certain fields, here either one blocks the whole operation.
void ExcluiCheque(int item, const QString& statusVisto, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        TTransacao t(db);
        const TCheque atual = ChequeNoStatusVisto(item, statusVisto, db);
        if (Vinculado(item, db)) throw EOrvalis(kMsgVinculado);
        if (BaixadoNoCaixa(item, db)) throw EOrvalis(kMsgBaixado);
        if (bancos::ChequeTemLancamentos(atual.NumCheque, atual.NumBco, atual.NumAgencia, db)) throw EOrvalis(kMsgMovimento);
        QSqlQuery d = ExecutaSQL(QStringLiteral("Delete From Cheques Where Item = ? And Status = ?"), {item, statusVisto}, db);
        if (d.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Cheque não encontrado; pode ter sido excluído por outro usuário."));
        t.Confirma();
    });
}

// Opens no transaction of its own, so the caller must hold one: a cheque refused halfway leaves
// the earlier ones already inserted, to be undone with the rest. The returned numbers follow the
// order of cheques.
QVector<int> GravaChequesRecebimento(const QVector<TCheque>& cheques, int codTR, int codLanc, const QVector<TVinculoCheque>& vinculos,
                                     QSqlDatabase db) {
    QVector<int> itens;
    for (const auto& c : cheques) {
        if (const auto a = ValidaCheque(c, db)) throw EOrvalis(a->Mensagem);
        TCheque n = c;
        n.Status = QStringLiteral("C");
        n.CodTR = codTR;
        n.CodLanc = codLanc;
        const int item = ProximoCodigo(QStringLiteral("Cheques"), QStringLiteral("Item"), QString(), db);
        QVariantList v = Valores(n);
        v << item;
        ExecutaSQL(kInsere, v, db);
        // Each cheque is linked to each instalment, with no split of amounts: 2 cheques for 3
        // instalments write 6 rows. An empty vinculos writes none.
        for (const auto& l : vinculos)
            ExecutaSQL(QStringLiteral("Insert into ChequeCtRec (Item, CodCli, Documento, NPrest, CodTR) values (?, ?, ?, ?, ?)"),
                       {item, l.CodCli, l.Documento, l.NPrest, codTR}, db);
        itens << item;
    }
    return itens;
}

// ---- Redemption and discount -----------------------------------------------------------------------

QString StatusAposBaixa(bool resgate, const QString& atual) {
    // A cheque in hand goes from C to G when redeemed and to D when discounted; a returned one, V,
    // can only be redeemed and becomes L. An empty result means the settlement is not allowed, and
    // LancaBaixa refuses on it.
    if (atual == QLatin1String("C")) return resgate ? QStringLiteral("G") : QStringLiteral("D");
    if (resgate && atual == QLatin1String("V")) return QStringLiteral("L");
    return {};
}

QString StatusDesfeito(const QString& atual) {
    // The inverse of StatusAposBaixa: G and D both came from C, and L came from V. Empty means
    // there is no settlement to undo.
    if (atual == QLatin1String("G") || atual == QLatin1String("D")) return QStringLiteral("C");
    if (atual == QLatin1String("L")) return QStringLiteral("V");
    return {};
}

QVector<TCheque> ChequesParaBaixa(int codCli, bool resgate, QSqlDatabase db) {
    // These statuses are the ones StatusAposBaixa accepts for each operation; the two must change
    // together, or the list offers cheques that LancaBaixa refuses.
    QSqlQuery q = ExecutaSQL(kColunas + (resgate ? QStringLiteral("Where c.CodCli = ? And c.Status In ('C', 'V') Order by c.Item")
                                                 : QStringLiteral("Where c.CodCli = ? And c.Status = 'C' Order by c.Item")),
                             {codCli}, db);
    QVector<TCheque> r;
    while (q.next()) r << LeLinha(q, db);
    // An empty list is an error here, unlike in ChequesTerminal, so callers get at least one
    // cheque or an exception.
    if (r.isEmpty()) throw EOrvalis(QStringLiteral("Nenhum cheque em carteira ou devolvido para esse cliente!"));
    return r;
}

QString HistoricoBaixaCheque(bool resgate, const TCheque& c) {
    // Expects a cheque read through LeLinha, since DesBco is filled in there and would otherwise
    // be blank in the text.
    return (resgate ? QStringLiteral("RESGATE CHEQUE - ") : QStringLiteral("CHEQUE DESCONTADO - ")) +
           QStringLiteral("ITEM: %1 - CHEQUE Nº %2 - BANCO: %3 - AGÊNCIA: %4 - C/C: %5").arg(c.Item).arg(c.NumCheque, c.DesBco, c.NumAgencia, c.ContaCorrente);
}

namespace {

// Settles one cheque by redemption or discount and returns the number of the cashier entry. What
// depends only on the request is checked first; the amount is checked against the stored cheque
// inside the write block, before the entry is inserted.
int LancaBaixa(bool resgate, const TBaixaCheque& b, QSqlDatabase db) {
    if (!b.CodContaUC || !ValorSQL(QStringLiteral("Select 1 From Contas Where CodConta = ?"), {*b.CodContaUC}, db).isValid())
        throw EOrvalis(QStringLiteral("Unidade de custo inválida!"));
    // Only the first payment form is looked up here. The test for an empty list must come first,
    // because first() needs an element.
    if (b.Tenders.isEmpty() || !LeFinalizadora(b.Tenders.first().CodFinal, db)) throw EOrvalis(QStringLiteral("Finalizadora deve ser informada!"));
    for (const auto& t : b.Tenders)
        if (t.Valor < 0 || !std::isfinite(t.Valor)) throw EOrvalis(QStringLiteral("Valor inválido!"));
    // Worked out from the status the cashier saw; the final update then requires the row to have
    // that same status still.
    const QString novo = StatusAposBaixa(resgate, b.StatusVisto);
    if (novo.isEmpty()) throw EOrvalis(QStringLiteral("Cheque não pode ser baixado nesta situação!"));
    int n = 0;
    EscreveNoCaixa(db, b.CodTR, [&](TEscritaCaixa& e) {
        // Read again here, so the amount and number that enter the cashier come from the stored
        // row and not from the screen.
        const auto c = LeCheque(b.Item, db);
        if (!c) throw EOrvalis(QStringLiteral("Cheque não encontrado; pode ter sido excluído por outro usuário."));
        double pago = 0;
        if (resgate) {
            // A redemption adds up all payment forms and takes off the change: 60 + 50 less 10 of
            // change settles a cheque of 100. A discount counts the first form only.
            for (const auto& t : b.Tenders) pago += t.Valor;
            if (b.Troco) pago -= b.Troco->Valor;
        } else {
            pago = b.Tenders.first().Valor;
        }
        // Compared as two-decimal text, so that rounding noise in the sum does not refuse an exact
        // payment.
        if (Fmt(pago) != Fmt(c->Valor)) throw EOrvalis(QStringLiteral("Valor pago difere do valor do cheque!"));
        n = e.NovoLancamento();
        TItemLancamento l;
        l.Tipo = resgate ? tlResgateCheque : tlChequeDescontado;
        l.Documento = c->NumCheque;
        l.Historico = b.Historico.trimmed();
        l.CodContaUC = b.CodContaUC;
        l.CodContaPC = b.CodContaPC;
        e.InsereLancamento(n, l);
        if (resgate) {
            // Forms left at zero write no line.
            for (const auto& t : b.Tenders)
                if (!Zero(t.Valor)) e.InsereFinal(n, {t.CodFinal, QStringLiteral("R"), t.Valor});
            // Change is stored with a negative sign, so the lines of the entry add up to the
            // cheque: 60 + 50 - 10 = 100.
            if (b.Troco && !Zero(b.Troco->Valor)) e.InsereFinal(n, {b.Troco->CodFinal, QStringLiteral("T"), -b.Troco->Valor});
            cartoes::GravaCartoesTerminal(e, n, n, n, TotalCartao(b.Tenders, db), b.CodContaUC, b.Cartoes);
            // Cheques handed over as payment become new cheques of this shift, tied to entry n
            // through CodLanc. They pay no instalment, hence the empty list of links.
            if (!b.Cheques.isEmpty()) GravaChequesRecebimento(b.Cheques, b.CodTR, n, {}, db);
        } else {
            e.InsereFinal(n, {b.Tenders.first().CodFinal, QStringLiteral("R"), b.Tenders.first().Valor});
        }
        // Conditional on the status the cashier saw: two cashiers never settle one cheque twice.
        QSqlQuery u = ExecutaSQL(QStringLiteral("Update Cheques Set Status = ?, DataBaixa = Current_Date, Obs = ? Where Item = ? And Status = ?"),
                                 {novo, (c->Obs + QStringLiteral(" CH.DESC.TR") + QString::number(b.CodTR)).left(70), b.Item, b.StatusVisto}, db);
        // The same update sets DataBaixa, which later makes BaixadoNoCaixa block edits and
        // deletion. Throwing here, inside the write block, keeps the entry from being completed
        // for a cheque whose status was not moved.
        if (u.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Cheque já baixado por outro usuário!"));
    });
    return n;
}

}  // namespace

int LancaResgateCheque(const TBaixaCheque& b, QSqlDatabase db) { return LancaBaixa(true, b, db); }
int LancaChequeDescontado(const TBaixaCheque& b, QSqlDatabase db) { return LancaBaixa(false, b, db); }

}  // namespace orv::caixa
