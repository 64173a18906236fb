/*
 * Registers, alters, deletes and searches cheques, and moves a batch of them to a new status while
 * posting one ledger entry per cheque. A ledger entry is tied to its cheque by text alone: the
 * fragment with number, bank and agency that closes its history, or stands before the supplier on
 * a pass-on. Writing that fragment and searching for it must therefore stay in step. Each write
 * checks its input, then works inside RepeteEmConflito; for an existing cheque it locks the row,
 * compares it with what the window had loaded, and only then updates and audits. Status is left
 * alone by the registry's alteration and changes through AlteraStatusCheques.
 */
#include "finance/banks/ControleCheques.h"

#include "finance/LancamentosUC.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioDigitos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace orv::bancos {

namespace {

const QString kModulo = QStringLiteral("CHEQUES");
const QString kMsgOutroUsuario =
    QStringLiteral("Cheque nº %1 - Ag.%2 foi alterado por outro usuário!\rNenhum cheque foi alterado; pesquise os cheques novamente.");

// Besides display, this is how two amounts are compared: values that print the same to the cent
// count as equal, whatever the doubles hold further down. ValidaChequeRegistro compares its result
// with "0,00", so it relies on the decimal comma.
QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
QString FmtData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// Drops masks and separators: "123.456-7" becomes "1234567".
QString Digitos(const QString& s) {
    QString r;
    for (const QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// Blank text is written as a typed Null, so a column never receives a string of spaces. The upper
// case matters to the search, which raises its own typed values before comparing them with these
// columns.
QVariant Texto(const QString& s) {
    const QString t = s.trimmed().toUpper();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}
QVariant Data(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }
QVariant Inteiro(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>()); }

// Stops at the last character, so "001" gives "1" and "000" gives "0"; an empty number stays
// empty.
QString SemZerosEsquerda(const QString& numBco) {
    QString t = numBco.trimmed();
    while (t.size() > 1 && t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    return t;
}

// LIKE's own characters in a typed text taken literally.
QString Literal(const QString& s) {
    // The backslash is escaped too, because the conditions that use the result declare it as their
    // escape character: "5%" becomes "5\%", and a typed "\" is doubled.
    QString r;
    for (const QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

// The entries naming a cheque: its fragment after a blank (so 12 is not 112), closing the text
// or followed by the pass-on's supplier (so agency 1 is not agency 12).
const QString kCondLancCheque = QStringLiteral(
    "(l.Historico Like :pFim Escape '\\' Or l.Historico Like :pForn Escape '\\')");
// Gives the two patterns in the order of the placeholders in kCondLancCheque. Cheque 12, bank 001,
// agency 3 gives "% 12 - BCO 1 - AG. 3", which must close the history, and "% 12 - BCO 1 - AG.
// 3FORN.: %", which lets any supplier name follow.
QVariantList ValoresLancCheque(const QString& num, const QString& bco, const QString& ag) {
    const QString f = Literal(FragmentoCheque(num, bco, ag));
    return {QStringLiteral("% ") + f, QStringLiteral("% ") + f + QStringLiteral("FORN.: %")};
}

// LeLinha reads these columns by position, so a column added, removed or moved here must be
// changed there too. The left joins keep a cheque whose client, bank, supplier or unit has no row.
// Bank codes are numbers in Bancos and text in the cheque, hence the cast and the trimmed zeros:
// "001" meets 1. The closing line break lets callers append their Where or Order by.
const QString kSelect = QStringLiteral(
    "Select c.Item, c.CodCli, c.NumBco, c.NumAgencia, c.ContaCorrente, c.NumCheque, c.Especie, c.NumAut, c.DataVenc, "
    "c.DataEntr, c.Valor, c.Emitente, c.EndEmi, c.CpfEmi, c.CnpjEmi, c.TelEmi, c.CelEmi, c.Obs, c.Status, c.DataBaixa, "
    "c.DataRepasse, c.CodFor, c.CodUCDep, c.ContaDep, c.CodTR, c.CodLanc, cl.NomeCli, b.DesBco, f.NomeFor, u.DescConta\n"
    "From Cheques c\n"
    "Left Join Clientes cl On cl.CodCli = c.CodCli\n"
    "Left Join Bancos b On Cast(b.CodBco As VarChar(11)) = Trim(Leading '0' From c.NumBco)\n"
    "Left Join Fornecedores f On f.CodFor = c.CodFor\n"
    "Left Join Contas u On u.CodConta = c.CodUCDep\n");

// Keeps Null apart from 0, which matters for the unit, where 0 is a code in use (the cash box).
std::optional<int> Opc(const TLeituraSQL& l, int i) {
    if (l.Nulo(i)) return std::nullopt;
    return l.Inteiro(i);
}

TChequeLido LeLinha(const TLeituraSQL& l) {
    TChequeLido c;
    int i = 0;
    c.Item = l.Valor(i++).toInt();
    c.CodCli = l.Valor(i++).toInt();
    c.NumBco = l.Texto(i++).trimmed();
    c.NumAgencia = l.Texto(i++).trimmed();
    c.ContaCorrente = l.Texto(i++).trimmed();
    c.NumCheque = l.Texto(i++).trimmed();
    c.Especie = l.Texto(i++).trimmed();
    c.NumAut = l.Texto(i++).trimmed();
    c.DataVenc = l.Valor(i++).toDate();
    c.DataEntr = l.Valor(i++).toDate();
    c.Valor = l.Valor(i++).toDouble();
    c.Emitente = l.Texto(i++).trimmed();
    c.EndEmi = l.Texto(i++).trimmed();
    c.CPFEmi = l.Texto(i++).trimmed();
    c.CNPJEmi = l.Texto(i++).trimmed();
    c.TelEmi = l.Texto(i++).trimmed();
    c.CelEmi = l.Texto(i++).trimmed();
    c.Obs = l.Texto(i++).trimmed();
    c.Status = l.Texto(i++).trimmed();
    c.DataBaixa = l.Valor(i++).toDate();
    c.DataRepasse = l.Valor(i++).toDate();
    c.CodFor = Opc(l, i++);
    c.CodUCDep = Opc(l, i++);
    c.ContaDep = Opc(l, i++);
    c.CodTR = Opc(l, i++);
    c.CodLanc = Opc(l, i++);
    c.NomeCli = l.Texto(i++).trimmed();
    c.DesBco = l.Texto(i++).trimmed();
    c.NomeFor = l.Texto(i++).trimmed();
    c.DescUCDep = l.Texto(i++).trimmed();
    return c;
}

// The registry's audit text: a header, then one line per field.
QString TextoAuditoria(const TChequeLido& c, bool inclusao, const QString& linhaStatus) {
    QStringList l;
    l << (inclusao ? QStringLiteral("CADASTRO CHEQUE : ") + c.NumCheque
                   : QStringLiteral("ALTERAÇÃO DE CHEQUE\nCHEQUE : ") + c.NumCheque);
    l << QStringLiteral("BANCO : ") + c.NumBco << QStringLiteral("AGENCIA : ") + c.NumAgencia
      << QStringLiteral("CLIENTE : ") + c.NomeCli << QStringLiteral("VALOR : ") + Fmt(c.Valor)
      << QStringLiteral("STATUS : ") + linhaStatus << QStringLiteral("REPASSE : ") + c.NomeFor
      << QStringLiteral("VENCIMENTO : ") + FmtData(c.DataVenc) << QStringLiteral("AUTORIZACAO : ") + c.NumAut
      << QStringLiteral("OBSERVACAO : ") + c.Obs << QStringLiteral("EMITENTE : ") + c.Emitente
      << QStringLiteral("END. EMITENTE : ") + c.EndEmi << QStringLiteral("CPF EMITENTE : ") + c.CPFEmi
      << QStringLiteral("CNPJ EMITENTE : ") + c.CNPJEmi;
    // The two phone lines carry no colon in an insertion's text and carry one in an alteration's.
    const QString sep = inclusao ? QStringLiteral(" ") : QStringLiteral(" : ");
    l << QStringLiteral("TELEFONE EMITENTE") + sep + c.TelEmi << QStringLiteral("CELULAR EMITENTE") + sep + c.CelEmi;
    return l.join(QLatin1Char('\r'));
}

// Reads the cheque and locks its row for the rest of the transaction.
std::optional<TChequeLido> LeETrava(int item, QSqlDatabase db) {
    // The lock is asked on Cheques alone, since Firebird does not accept With Lock on a joined
    // select. The complete row is read afterwards, when no other transaction can change it any
    // more.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Item From Cheques Where Item = ? With Lock"), {item}, db);
    if (!q.next()) {
        // The lock is taken at the fetch: a conflict ends the fetch rather than the execution.
        if (q.lastError().isValid()) throw ErroBanco(q.lastError());
        return std::nullopt;
    }
    return LeChequeRegistro(item, db);
}

// Replaces the whole set: what is not in the list is gone, and an empty list leaves the cheque
// without links. It must run inside the caller's transaction, or a failed insert would lose the
// old links.
void GravaVinculos(int item, const QVector<TVinculoChequeCtRec>& v, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Delete From ChequeCtRec Where Item = ?"), {item}, db);
    for (const auto& x : v)
        ExecutaSQL(QStringLiteral("Insert into ChequeCtRec (Item, CodCli, Documento, NPrest) values (?, ?, ?, ?)"),
                   {item, x.CodCli, x.Documento.trimmed(), x.NPrest}, db);
}

// Seventeen values in the column order shared by the Insert and the Update; each caller appends
// its own last ones (Item, or Item and status). A new column has to enter here and in both
// statements at the same position. The tax numbers are stored without their masks, and the note is
// cut to 70 characters.
QVariantList ValoresForm(const TChequeRegistro& c) {
    return {c.CodCli,        Texto(c.NumBco),  Texto(c.NumAgencia), Texto(c.ContaCorrente), Texto(c.NumCheque),
            Texto(c.Especie), Texto(c.NumAut), Data(c.DataVenc),    Data(c.DataEntr),       Arredonda(c.Valor, 2),
            Texto(c.Emitente), Texto(c.EndEmi), Texto(Digitos(c.CPFEmi)), Texto(CNPJSemMascara(c.CNPJEmi)), Texto(c.TelEmi),
            Texto(c.CelEmi), Texto(c.Obs.left(70))};
}

}  // namespace

// ---- Statuses -----------------------------------------------------------------------------------

namespace {
// The position of a letter is the key to the lists of names: Itens and the one in NomeStatusCheque
// must keep this same order and length, and LetraStatusCheque turns a list position back into the
// letter. A new status goes into all three lists.
const QStringList& Letras() {
    static const QStringList l = {"C", "D", "V", "P", "R", "G", "L", "T"};
    return l;
}
const QStringList& Itens() {
    static const QStringList l = {"Em carteira", "Descontado", "Devolvido", "Depositado",
                                  "Repassado",   "Pago",       "Devolvido e Pago", "Reapresentado"};
    return l;
}
}  // namespace

// An unknown letter gives an empty text, which ValidaMudancaStatus uses as its test for a status
// that does not exist.
QString ItemStatusCheque(const QString& letra) {
    const int i = Letras().indexOf(letra.trimmed().toUpper());
    return i < 0 ? QString() : Itens()[i];
}

QString NomeStatusCheque(const QString& letra) {
    static const QStringList nomes = {"Em Carteira", "Descontado", "Devolvido", "Depositado", "Repassado", "Pago", "Dev.Pago", "Reapresentado"};
    const int i = Letras().indexOf(letra.trimmed().toUpper());
    return i < 0 ? QString() : nomes[i];
}

// A position outside the list, such as -1, gives an empty letter instead of reading past the end.
QString LetraStatusCheque(int posicao) { return posicao >= 0 && posicao < Letras().size() ? Letras()[posicao] : QString(); }

// Cheque 12 of bank 001, agency 3 gives "12 - BCO 1 - AG. 3". Entries already in the ledger hold
// this exact text, so changing a blank or a label here cuts them off from their cheques.
QString FragmentoCheque(const QString& numCheque, const QString& numBco, const QString& agencia) {
    return numCheque.trimmed() + QStringLiteral(" - BCO ") + SemZerosEsquerda(numBco) + QStringLiteral(" - AG. ") + agencia.trimmed();
}

// The same rule as kCondLancCheque, applied to a history already in memory; change both together.
// The blank put before the fragment keeps cheque 12 from being found in an entry of cheque 112.
bool HistoricoNomeiaCheque(const QString& historico, const QString& numCheque, const QString& numBco, const QString& agencia) {
    const QString f = QLatin1Char(' ') + FragmentoCheque(numCheque, numBco, agencia);
    const QString h = historico.trimmed();
    if (h.endsWith(f)) return true;
    const int p = h.indexOf(f + QStringLiteral("FORN.: "));
    return p >= 0;
}

bool ChequeTemLancamentos(const QString& numCheque, const QString& numBco, const QString& agencia, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select First 1 1 From LancUC l Where ") + kCondLancCheque,
                    ValoresLancCheque(numCheque, numBco, agencia), db)
        .isValid();
}

// The latest entry by date, and within one date the highest CodLanc. No entry gives none, which
// stays distinct from unit 0.
std::optional<int> UnidadeUltimoLancamentoCheque(const QString& numCheque, const QString& numBco, const QString& agencia,
                                                 QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select First 1 l.CodUC From LancUC l Where ") + kCondLancCheque +
                      QStringLiteral(" Order by l.Data desc, l.CodLanc desc"),
                  ValoresLancCheque(numCheque, numBco, agencia), db);
    if (!l.Proxima()) return std::nullopt;
    return l.Valor(0).toInt();
}

// ---- Registry -----------------------------------------------------------------------------------

std::optional<TChequeLido> LeChequeRegistro(int item, QSqlDatabase db) {
    TLeituraSQL l(kSelect + QStringLiteral("Where c.Item = ?"), {item}, db);
    if (!l.Proxima()) return std::nullopt;
    return LeLinha(l);
}

// Returns the first failing check in this order, and nothing when all pass. It does not touch the
// database, so the existence of the client is not tested here. A blank bank, CPF or CNPJ is
// accepted.
std::optional<QString> ValidaChequeRegistro(const TChequeRegistro& c) {
    const auto falta = [](const QString& rotulo) { return QStringLiteral("O campo %1 deve ser informado!").arg(rotulo); };
    if (c.CodCli <= 0) return falta(QStringLiteral("Cliente"));
    if (!c.DataEntr.isValid()) return falta(QStringLiteral("Data de Entrada"));
    if (!c.DataVenc.isValid()) return falta(QStringLiteral("Data de Vencimento"));
    if (c.NumAgencia.trimmed().isEmpty()) return falta(QStringLiteral("Agência"));
    if (c.NumCheque.trimmed().isEmpty()) return falta(QStringLiteral("Cheque"));
    // A value that prints as zero counts as not given: 0.004 is refused here, as are infinity and
    // NaN. The absolute value also catches -0.004, while -5 passes on to the next check and gets
    // the other message.
    if (!std::isfinite(c.Valor) || Fmt(std::fabs(c.Valor)) == QLatin1String("0,00")) return falta(QStringLiteral("Valor"));
    if (c.Valor < 0) return QStringLiteral("Valor inválido!");
    if (c.Emitente.trimmed().isEmpty()) return falta(QStringLiteral("Emitente"));
    // Filtering must change nothing: "00A" would become "00" and is refused, while "001" stays as
    // it is.
    if (!c.NumBco.trimmed().isEmpty() && Digitos(c.NumBco) != c.NumBco.trimmed())
        return QStringLiteral("Número do banco inválido! Informe somente dígitos.");
    // A mask without digits counts as blank. ValidaCPF reports by throwing, so its message is
    // caught and returned like those of the other checks.
    if (!Digitos(c.CPFEmi).isEmpty()) {
        try {
            ValidaCPF(Digitos(c.CPFEmi));
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
    }
    if (!CNPJSemMascara(c.CNPJEmi).isEmpty() && VerificaCNPJ(CNPJSemMascara(c.CNPJEmi), false) != TResultadoCNPJ::Valido)
        return QStringLiteral("Cnpj não confere!");
    for (const auto& v : c.Vinculos) {
        if (v.CodCli <= 0) return QStringLiteral("Informe o cliente!");
        if (v.Documento.trimmed().isEmpty()) return QStringLiteral("Informe o documento!");
    }
    return std::nullopt;
}

int IncluiChequeRegistro(const TChequeRegistro& c, QSqlDatabase db) {
    if (const auto m = ValidaChequeRegistro(c)) throw EOrvalis(*m);
    // Declared outside the block so the number survives it; a repeated run takes a fresh one from
    // ProximoCodigo.
    int item = 0;
    RepeteEmConflito(db, [&] {
        // The cashier and other workstations take numbers from the same table: a number taken
        // meanwhile is refused by the primary key, and the next one is tried in this transaction.
        item = ProximoCodigo(QStringLiteral("Cheques"), QStringLiteral("Item"), QString(), db);
        // Goes up one number at a time: if 500 is taken it tries 501, and so on up to 21 attempts.
        // Any error other than a duplicate key leaves the loop at once.
        for (int tentativa = 0;; ++tentativa, ++item) {
            QSqlQuery q(db);
            // The status is fixed: a new cheque enters as "C", in hand, whatever the caller holds.
            q.prepare(QStringLiteral(
                "Insert into Cheques (CodCli, NumBco, NumAgencia, ContaCorrente, NumCheque, Especie, NumAut, DataVenc, DataEntr, "
                "Valor, Emitente, EndEmi, CpfEmi, CnpjEmi, TelEmi, CelEmi, Obs, Status, Item) values "
                "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'C', ?)"));
            for (const QVariant& v : ValoresForm(c) + QVariantList{item}) q.addBindValue(v);
            if (q.exec()) break;
            const EBancoDados e = ErroBanco(q.lastError());
            if (!e.ChaveDuplicada() || tentativa >= 20) throw e;
        }
        GravaVinculos(item, c.Vinculos, db);
        // Read back so that the audit shows the stored values and the client's name, which the
        // typed record alone does not supply.
        const auto lido = LeChequeRegistro(item, db);
        GravaAuditoria(UsuarioAtual, kModulo, TextoAuditoria(*lido, true, ItemStatusCheque(lido->Status)), db);
    });
    return item;
}

void AlteraChequeRegistro(const TChequeRegistro& c, const QString& statusCarregado, QSqlDatabase db) {
    if (c.Item <= 0) throw EOrvalis(QStringLiteral("Nenhum cheque carregado para alteração!"));
    if (const auto m = ValidaChequeRegistro(c)) throw EOrvalis(*m);
    // The order inside is lock, compare, check the ledger, update, replace the links, audit. An
    // exception at any step has to undo them all, so nothing here may commit by itself.
    RepeteEmConflito(db, [&] {
        const auto atual = LeETrava(c.Item, db);
        if (!atual) throw EOrvalis(QStringLiteral("Cheque não encontrado; pode ter sido excluído por outro usuário."));
        if (atual->Status != statusCarregado) throw EOrvalis(kMsgOutroUsuario.arg(atual->NumCheque, atual->NumAgencia));
        // These are the data a ledger entry repeats: the amount, and the three parts of the
        // fragment. The typed values are trimmed and raised as Texto stores them, so an agency
        // retyped from "AB" to "ab" is no change.
        const bool ligacaoMuda = Fmt(atual->Valor) != Fmt(c.Valor) || atual->NumCheque != c.NumCheque.trimmed().toUpper() ||
                                 atual->NumBco != c.NumBco.trimmed() || atual->NumAgencia != c.NumAgencia.trimmed().toUpper();
        // The stored number, bank and agency are searched, not the typed ones, because existing
        // entries carry the old fragment. With entries in the ledger the other fields, such as due
        // date or issuer, may still be altered.
        if (ligacaoMuda && ChequeTemLancamentos(atual->NumCheque, atual->NumBco, atual->NumAgencia, db))
            throw EOrvalis(QStringLiteral("Cheque com movimentação financeira: valor, número, banco e agência não podem ser alterados!"));
        QSqlQuery u = ExecutaSQL(
            QStringLiteral("Update Cheques Set CodCli = ?, NumBco = ?, NumAgencia = ?, ContaCorrente = ?, NumCheque = ?, Especie = ?, "
                           "NumAut = ?, DataVenc = ?, DataEntr = ?, Valor = ?, Emitente = ?, EndEmi = ?, CpfEmi = ?, CnpjEmi = ?, "
                           "TelEmi = ?, CelEmi = ?, Obs = ? Where Item = ? And Status = ?"),
            ValoresForm(c) + QVariantList{c.Item, statusCarregado}, db);
        // The status is also part of the Where, so a row that no longer has the loaded status is
        // not touched and the whole change is refused.
        if (u.numRowsAffected() != 1) throw EOrvalis(kMsgOutroUsuario.arg(atual->NumCheque, atual->NumAgencia));
        GravaVinculos(c.Item, c.Vinculos, db);
        const auto lido = LeChequeRegistro(c.Item, db);
        GravaAuditoria(UsuarioAtual, kModulo, TextoAuditoria(*lido, false, ItemStatusCheque(lido->Status)), db);
    });
}

void ExcluiChequeRegistro(int item, const QString& statusCarregado, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        const auto atual = LeETrava(item, db);
        if (!atual) throw EOrvalis(QStringLiteral("Cheque não encontrado; pode ter sido excluído por outro usuário."));
        if (atual->Status != statusCarregado) throw EOrvalis(kMsgOutroUsuario.arg(atual->NumCheque, atual->NumAgencia));
        if (ChequeTemLancamentos(atual->NumCheque, atual->NumBco, atual->NumAgencia, db))
            throw EOrvalis(QStringLiteral("Não é possível excluir cheque com movimentação financeira!"));
        // A cheque with CodTR came from a cashier entry; deleting it here would leave that entry
        // pointing to a cheque that is gone.
        if (atual->CodTR)
            throw EOrvalis(QStringLiteral("Cheque recebido no caixa: exclua o lançamento do caixa que o recebeu."));
        // Audited from the row read under the lock, since after the delete nothing is left to
        // read.
        GravaAuditoria(UsuarioAtual, kModulo, TextoAuditoria(*atual, false, ItemStatusCheque(atual->Status)), db);
        // Links go before the cheque, so none is left naming an Item that no longer exists.
        ExecutaSQL(QStringLiteral("Delete From ChequeCtRec Where Item = ?"), {item}, db);
        QSqlQuery d = ExecutaSQL(QStringLiteral("Delete From Cheques Where Item = ? And Status = ?"), {item, statusCarregado}, db);
        if (d.numRowsAffected() != 1) throw EOrvalis(kMsgOutroUsuario.arg(atual->NumCheque, atual->NumAgencia));
    });
}

// ---- Search -------------------------------------------------------------------------------------

TSqlFiltro SqlPesquisaCheques(const TFiltroCheques& f) {
    // Each filter adds its condition and its value in the same step, which keeps the question
    // marks and Valores in the same order. Typed text reaches the statement only as a bound value.
    // With no filter there is no Where and every cheque is returned.
    TSqlFiltro r;
    QStringList cond;
    // Both ends are included and each may be missing: only the start gives "from that day on",
    // only the end gives "up to that day". The column name goes straight into the SQL, so it must
    // be a literal from this code.
    const auto faixa = [&](const char* coluna, const QDate& ini, const QDate& fim) {
        if (ini.isValid()) {
            cond << QStringLiteral("c.%1 >= ?").arg(QLatin1String(coluna));
            r.Valores << ini;
        }
        if (fim.isValid()) {
            cond << QStringLiteral("c.%1 <= ?").arg(QLatin1String(coluna));
            r.Valores << fim;
        }
    };
    const auto igual = [&](const QString& expr, const QVariant& v) {
        cond << expr + QStringLiteral(" = ?");
        r.Valores << v;
    };
    faixa("DataVenc", f.VencIni, f.VencFim);
    faixa("DataEntr", f.EntrIni, f.EntrFim);
    faixa("DataBaixa", f.BaixaIni, f.BaixaFim);
    faixa("DataRepasse", f.RepasseIni, f.RepasseFim);
    if (!f.NumCheque.trimmed().isEmpty()) igual(QStringLiteral("c.NumCheque"), f.NumCheque.trimmed().toUpper());
    // Zeros are dropped on both sides, so typing 1, 01 or 001 finds the same cheques.
    if (!f.NumBco.trimmed().isEmpty()) igual(QStringLiteral("Trim(Leading '0' From c.NumBco)"), SemZerosEsquerda(f.NumBco));
    if (!f.Agencia.trimmed().isEmpty()) igual(QStringLiteral("c.NumAgencia"), f.Agencia.trimmed().toUpper());
    if (f.CodCli) igual(QStringLiteral("c.CodCli"), *f.CodCli);
    if (!f.Emitente.trimmed().isEmpty()) {
        // A prefix search: "SIL" finds "SILVA". Starting With has no wildcards, so a typed % needs
        // no escaping.
        cond << QStringLiteral("c.Emitente Starting With ?");
        r.Valores << f.Emitente.trimmed().toUpper();
    }
    if (!f.Autorizacao.trimmed().isEmpty()) igual(QStringLiteral("c.NumAut"), f.Autorizacao.trimmed().toUpper());
    if (!f.SemAutorizacao.trimmed().isEmpty()) {
        // Null has to be named, because in SQL a comparison of Null with the typed value is not
        // true and cheques without authorisation would drop out.
        cond << QStringLiteral("(c.NumAut Is Null Or c.NumAut = '' Or c.NumAut <> ?)");
        r.Valores << f.SemAutorizacao.trimmed().toUpper();
    }
    if (!f.Status.isEmpty()) igual(QStringLiteral("c.Status"), f.Status);
    if (f.CodFor) igual(QStringLiteral("c.CodFor"), *f.CodFor);
    if (!f.UCDeposito.trimmed().isEmpty()) {
        // The code is compared as text by its beginning: 1 finds units 1, 10 and 125.
        cond << QStringLiteral("Cast(c.CodUCDep As VarChar(11)) Starting With ?");
        r.Valores << Digitos(f.UCDeposito);
    }
    // f.Ordem is used directly as the index, so the caller must keep it between 0 and 5. Item
    // closes the ordering to settle ties; without it, cheques of the same date could appear on two
    // pages or on none.
    static const char* const ordem[] = {"c.DataVenc", "c.DataEntr", "c.Item", "cl.NomeCli", "c.Valor", "c.Status"};
    r.Sql = kSelect + (cond.isEmpty() ? QString() : QStringLiteral("Where ") + cond.join(QStringLiteral("\n  And ")) + QLatin1Char('\n')) +
            QStringLiteral("Order by %1, c.Item").arg(QLatin1String(ordem[f.Ordem]));
    return r;
}

QVector<TChequeLido> PesquisaCheques(const TFiltroCheques& f, QSqlDatabase db) {
    const TSqlFiltro s = SqlPesquisaCheques(f);
    TLeituraSQL l(s.Sql, s.Valores, db);
    QVector<TChequeLido> r;
    while (l.Proxima()) r << LeLinha(l);
    return r;
}

QVector<TChequeLido> PesquisaCheques(const TFiltroCheques& f, int primeiro, int quantidade, QSqlDatabase db) {
    QVector<TChequeLido> r;
    // An empty or negative page gives an empty list without going to the database.
    if (quantidade <= 0 || primeiro < 0) return r;
    const TSqlFiltro s = SqlPesquisaCheques(f);
    // primeiro counts from 0 and Rows from 1, both ends included: 50 and 50 become Rows 51 To 100.
    // The two values come last because their question marks close the statement.
    TLeituraSQL l(s.Sql + QStringLiteral("\nRows ? To ?"), s.Valores + QVariantList{primeiro + 1, primeiro + quantidade}, db);
    while (l.Proxima()) r << LeLinha(l);
    return r;
}

// ---- Status change ------------------------------------------------------------------------------

namespace {

// Every text has a blank before the fragment and ends with it, except the pass-on, where "FORN.: "
// follows with no blank between. ValoresLancCheque and HistoricoNomeiaCheque depend on exactly
// this; a text with anything else after the fragment would no longer be found as an entry of the
// cheque.
QString Historico(const QString& status, const TChequeLido& c, const QString& nomeFor) {
    const QString frag = FragmentoCheque(c.NumCheque, c.NumBco, c.NumAgencia);
    if (status == QLatin1String("C")) return QStringLiteral("CHEQUE EM CARTEIRA - ") + frag;
    if (status == QLatin1String("D")) return QStringLiteral("CHEQUE DESCONTADO - ") + frag;
    if (status == QLatin1String("V")) return QStringLiteral("CHEQUE DEVOLVIDO - Nº ") + frag;
    if (status == QLatin1String("P")) return QStringLiteral("DEP.CHEQUE ") + frag;
    if (status == QLatin1String("R")) return QStringLiteral("REPASSE CHEQUE - Nº ") + frag + QStringLiteral("FORN.: ") + nomeFor;
    if (status == QLatin1String("T")) return QStringLiteral("REAPRESENTAÇÃO CHEQUE - Nº ") + frag;
    return QStringLiteral("RESGATE CHEQUE - Nº ") + frag;  // G and L
}

// For these two statuses the entry is posted as a negative amount; the others post a positive one.
bool Saida(const QString& status) { return status == QLatin1String("C") || status == QLatin1String("V"); }

}  // namespace

QChar TipoContaStatus(const QString& status) {
    return status == QLatin1String("V") || status == QLatin1String("R") ? QLatin1Char('D') : QLatin1Char('C');
}

std::optional<QString> ConfereUnidadeStatus(const QString& status, int codUC, QSqlDatabase db) {
    // Coalesce makes a Null flag read as "N", so an invalid result can only mean that the unit has
    // no row.
    const QVariant inativo = ValorSQL(QStringLiteral("Select Coalesce(Inativo, 'N') From Contas Where CodConta = ?"), {codUC}, db);
    if (!inativo.isValid()) return QStringLiteral("Unidade de custo não encontrada!");
    if (inativo.toString() == QLatin1String("S")) return QStringLiteral("Unidade de custo inativa!");
    // Only the deposit is barred from the cash box (unit 0); the other statuses may use it.
    if (status == QLatin1String("P") && codUC <= 0)
        return QStringLiteral("Cheque depositado não pode ir para a unidade de custo CAIXA! Informe outra unidade de custo.");
    return std::nullopt;
}

std::optional<QString> ConfereContaStatus(const QString& status, int codConta, QSqlDatabase db) {
    // A code of 0 or less skips the query and ends, like one without a row, as an account not
    // found. The type belongs to the account's group, hence the join.
    const QVariant tipo = codConta <= 0 ? QVariant()
                                        : ValorSQL(QStringLiteral("Select g.Tipo From PlanoCtContas c Join PlanoCtGrupos g On "
                                                                  "g.CodGrupo = c.CodGrupo Where c.CodConta = ?"),
                                                   {codConta}, db);
    if (!tipo.isValid()) return QStringLiteral("Conta não encontrada!");
    // The entry's sign decides: money leaving the unit goes to a debit account, money coming in to a credit one.
    const QChar esperado = TipoContaStatus(status);
    if (tipo.toString().trimmed() != QString(esperado))
        return QStringLiteral("A conta %1 não é de %2! Para o status \"%3\" informe uma conta de %2.")
            .arg(codConta)
            .arg(esperado == QLatin1Char('D') ? QStringLiteral("débito") : QStringLiteral("crédito"), ItemStatusCheque(status));
    return std::nullopt;
}

std::optional<QString> ConfereFornecedorStatus(int codFor, QSqlDatabase db) {
    if (!ValorSQL(QStringLiteral("Select 1 From Fornecedores Where CodFor = ?"), {codFor}, db).isValid())
        return QStringLiteral("Fornecedor não encontrado!");
    return std::nullopt;
}

// Reports the first problem and writes nothing. It works with the status the window saw, so it can
// only refuse early; AlteraStatusCheques compares again with the locked rows.
std::optional<QString> ValidaMudancaStatus(const QVector<TChequeMarcado>& cheques, const TMudancaStatus& m, QSqlDatabase db) {
    if (cheques.isEmpty()) return QStringLiteral("Não foi selecionado nenhum cheque!\rMarque os cheques para mudar os status!");
    // ItemStatusCheque trims its argument, so it would accept " C"; the length test refuses it,
    // because the code that follows compares the status exactly.
    if (ItemStatusCheque(m.Status).isEmpty() || m.Status.size() != 1) return QStringLiteral("Informe o status!");
    for (const auto& x : cheques) {
        // One cheque already in the wanted status stops the whole batch. Its row is read only to
        // compose the message, and if it has gone meanwhile the Item number stands in for the
        // cheque's number.
        if (x.StatusVisto != m.Status) continue;
        const auto c = LeChequeRegistro(x.Item, db);
        return QStringLiteral("Erro! Cheque nº %1 - Ag.%2 - %3 já está com status %4!")
            .arg(c ? c->NumCheque : QString::number(x.Item), c ? c->NumAgencia : QString(), c ? c->DesBco : QString(),
                 ItemStatusCheque(m.Status));
    }
    if (!m.Data.isValid()) return QStringLiteral("A data deve ser informada!");
    // Tests whether a unit was given, not whether it is above zero: 0 is a valid answer here.
    if (!m.CodUC) return QStringLiteral("A unidade de custo deve ser informada!");
    if (!m.CodConta) return QStringLiteral("A conta deve ser informada!");
    if (const auto u = ConfereUnidadeStatus(m.Status, *m.CodUC, db)) return u;
    if (const auto c = ConfereContaStatus(m.Status, *m.CodConta, db)) return c;
    if (m.Status == QLatin1String("R")) {
        if (!m.CodFor) return QStringLiteral("Fornecedor para repasse deve ser informado!");
        if (const auto f = ConfereFornecedorStatus(*m.CodFor, db)) return f;
    }
    return std::nullopt;
}

// All cheques change or none does: any refusal inside the loop throws out of the transaction.
// Returns the signed sum of the entries posted, so cheques of 100.00 and 50.25 give 150.25 when
// deposited and -150.25 when returned.
double AlteraStatusCheques(const QVector<TChequeMarcado>& cheques, const TMudancaStatus& m, QSqlDatabase db) {
    if (const auto erro = ValidaMudancaStatus(cheques, m, db)) throw EOrvalis(*erro);
    const QString& s = m.Status;
    // D, P, R, G and L write the given date as DataBaixa; C, V and T clear it.
    const bool comBaixa = !(s == QLatin1String("C") || s == QLatin1String("V") || s == QLatin1String("T"));
    const bool negativo = Saida(s);
    // Two dates are at work: m.Data goes to DataBaixa and the ledger, while this one goes to
    // DataRepasse and the audit text. The caller may supply it; otherwise the workstation's date
    // is used.
    const QDate hoje = m.Hoje.isValid() ? m.Hoje : QDate::currentDate();
    double total = 0;
    RepeteEmConflito(db, [&] {
        // The block may run again after a conflict; without this reset, the amounts of the
        // abandoned run would be counted twice.
        total = 0;
        financeiro::TLancadorUC lancador(db);
        // The unit's row first: it serialises every writer of that ledger, then the cheques.
        lancador.Reserva({*m.CodUC});
        // Read once for the batch, as every pass-on entry ends with the same supplier name.
        const QString nomeFor = s == QLatin1String("R")
                                    ? ValorSQL(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {*m.CodFor}, db)
                                          .toString()
                                          .trimmed()
                                    : QString();
        for (const auto& x : cheques) {
            const auto c = LeETrava(x.Item, db);
            if (!c) throw EOrvalis(QStringLiteral("Cheque não encontrado; pode ter sido excluído por outro usuário.\r"
                                                  "Nenhum cheque foi alterado; pesquise os cheques novamente."));
            // Status and amount must both be as the window showed them. A cheque listed twice also
            // stops here: the first pass has already changed its status, so the second no longer
            // matches and the whole batch is refused.
            if (c->Status != x.StatusVisto || Fmt(c->Valor) != Fmt(x.ValorVisto))
                throw EOrvalis(kMsgOutroUsuario.arg(c->NumCheque, c->NumAgencia));
            QString sets = QStringLiteral("Status = ?, DataBaixa = ?, CodFor = ?");
            // The supplier is kept only for a pass-on; any other status sets CodFor to Null, which
            // removes the one from an earlier pass-on.
            QVariantList v{s, comBaixa ? Data(m.Data) : Data(QDate()), s == QLatin1String("R") ? Inteiro(m.CodFor) : Inteiro({})};
            // Each branch must add to sets and to v together, since the values are bound by
            // position. Back in hand clears the deposit unit, discounted and deposited record it,
            // and a pass-on records its day. V, G, L and T leave both columns as they were.
            if (s == QLatin1String("C")) {
                sets += QStringLiteral(", CodUCDep = ?");
                v << Inteiro({});
            } else if (s == QLatin1String("D") || s == QLatin1String("P")) {
                sets += QStringLiteral(", CodUCDep = ?");
                v << *m.CodUC;
            } else if (s == QLatin1String("R")) {
                sets += QStringLiteral(", DataRepasse = ?");
                v << hoje;
            }
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update Cheques Set ") + sets + QStringLiteral(" Where Item = ? And Status = ?"),
                                     v + QVariantList{x.Item, x.StatusVisto}, db);
            if (u.numRowsAffected() != 1) throw EOrvalis(kMsgOutroUsuario.arg(c->NumCheque, c->NumAgencia));
            // Rounded before the sign is applied, so ledger and total hold the same cents: 150.00
            // returned posts -150.00.
            const double valor = negativo ? -Arredonda(c->Valor, 2) : Arredonda(c->Valor, 2);
            lancador.Lanca({*m.CodUC, m.Data, *m.CodConta, Historico(s, *c, nomeFor), valor});
            total += valor;
            // c was read before the update, so the audit line names the status the cheque is
            // leaving, followed by a second line with the day of the change.
            const QString linhaStatus = ItemStatusCheque(c->Status) + QLatin1Char('\r') +
                                        (Saida(s) ? QStringLiteral("CANC. BAIXA : ") : QStringLiteral("DATA BAIXA : ")) + FmtData(hoje);
            GravaAuditoria(UsuarioAtual, kModulo, TextoAuditoria(*c, false, linhaStatus), db);
        }
        // Called once, after the last entry and still inside the transaction, to close the work
        // begun by Reserva and Lanca.
        lancador.Conclui();
    });
    return total;
}

}  // namespace orv::bancos
