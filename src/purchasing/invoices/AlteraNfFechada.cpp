/*
 * Checks and applies corrections to the header of an already closed purchase invoice.
 * ValidaCamposNfFechada looks at the window's texts and reports the first refusal;
 * AlteraNotaFechadaCompleta then does all the writing and repeats the checks another workstation
 * could have upset in between. Inside its transaction it first claims the invoice row as the
 * window showed it, then looks for grouped or paid instalments, then either updates the header
 * alone or moves invoice, summary and payable together. The audit line is written last, before the
 * commit, so it exists only when the change does.
 */
#include "purchasing/invoices/AlteraNfFechada.h"

#include "finance/NovosDocumentos.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Erros.h"
#include "purchasing/invoices/FechamentoNF.h"

#include <QSqlQuery>
#include <cmath>

namespace orv {

namespace {

// Empty, non-numeric or out-of-range text becomes a typed NULL, so the same call serves an
// optional code in an update and a NULL-aware comparison in a Where. " 12 " gives 12, "" gives
// NULL.
QVariant IntOuNulo(const QString& t) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? QVariant(v) : QVariant(QMetaType(QMetaType::Int));
}

// Gives an invalid QDate when the text does not fit the pattern; callers test isValid() or go
// through DataOuNula.
QDate Data(const QString& t) { return QDate::fromString(t.trimmed(), QStringLiteral("dd/MM/yyyy")); }

// Turns an unreadable date into a typed NULL instead of an invalid QDate, so that it can be bound
// and matched with "is not distinct from".
QVariant DataOuNula(const QString& t) {
    const QDate d = Data(t);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Relies on ValorSQL giving an invalid QVariant when no row comes back, so the queries passed here
// select a key column rather than an aggregate, which would yield a row even for no match.
bool Existe(const QString& sql, const QVariantList& v, QSqlDatabase db) { return ValorSQL(sql, v, db).isValid(); }

// Renews a copied instalment's label: the old number at its start becomes the new one, so that
// "123/B" becomes "456/B" and a label typed otherwise on the payables side is left alone.
const QString kRenovaDuplicata = QStringLiteral(
    "Update CtItPag set Duplicata = Cast(:pNovo as VarChar(20))\n"
    "  || Substring(Duplicata from Char_Length(Cast(:pAntigo as VarChar(20))) + 1)\n"
    "Where CodFor = :pCodFor and Documento = :pDocumento and Duplicata starting with Cast(:pAntigo2 as VarChar(20))");

}  // namespace

// Coalesce is needed because a NULL amount compared with 0 is neither true nor false. numNF is
// compared as given, without trimming, so the caller passes it in the stored form.
bool ContaNotaPaga(int codFor, const QString& numNF, QSqlDatabase db) {
    return Existe(QStringLiteral("Select First 1 NPrest from CtItPag Where CodFor = :pCodFor and Documento = :pDocumento "
                                 "and (DataPagto is not null or Coalesce(ValPagto, 0) > 0)"),
                  {codFor, numNF}, db);
}

// Looks at the payable's header only, so a payable without instalments counts as existing too.
bool ExisteContaPagarNota(int codFor, const QString& numNF, QSqlDatabase db) {
    return Existe(QStringLiteral("Select CodFor from CtPagar Where CodFor = :pCodFor and Documento = :pDocumento"),
                  {codFor, numNF}, db);
}

// Trims the number before the lookup because ValidaCamposNfFechada passes the text just as typed.
bool NotaExiste(int codFor, const QString& numNF, QSqlDatabase db) {
    return Existe(QStringLiteral("Select CodFor from NF Where CodFor = :pCodFor and NumNF = :pNumNF"), {codFor, numNF.trimmed()},
                  db);
}

// The checks run in a fixed order and stop at the first failure, so later ones may lean on earlier
// ones: the duplicate lookup uses codFor.toInt() only after the supplier has been found. Nothing
// is written or locked here, which is why AlteraNotaFechadaCompleta looks for a taken key again.
std::optional<TRecusaCampo> ValidaCamposNfFechada(const TCamposNfFechada& n, const TCamposNfFechada& antigo,
                                                  bool personalizado, QSqlDatabase db) {
    auto recusa = [](const char* m, const char* campo) {
        return std::optional<TRecusaCampo>(TRecusaCampo{QString::fromUtf8(m), QString::fromUtf8(campo)});
    };
    const QVariant codFor = IntOuNulo(n.CodFor);
    // Tested before the lookup so that an empty field and an unknown code get different messages.
    if (n.CodFor.trimmed().isEmpty()) return recusa("Fornecedor deve ser informado!", "mseCodFor");
    if (codFor.isNull() || !Existe(QStringLiteral("Select CodFor from Fornecedores Where CodFor = ?"), {codFor}, db))
        return recusa("Fornecedor inválido!", "mseCodFor");
    if (n.NumNF.trimmed().isEmpty()) return recusa("Número da nota fiscal deve ser informado!", "mseNumNF");
    // The duplicate check runs only for a changed key; with the same supplier and number the
    // lookup would find the very invoice being corrected.
    const bool chaveMudou = n.CodFor.trimmed() != antigo.CodFor.trimmed() || n.NumNF.trimmed() != antigo.NumNF.trimmed();
    if (chaveMudou && NotaExiste(codFor.toInt(), n.NumNF, db)) return recusa("Nota fiscal já cadastrada!", "mseNumNF");
    if (n.Serie.trimmed().isEmpty()) return recusa("Série da nota fiscal deve ser informada!", "mseSerie");
    if (n.Serie.trimmed().size() > 3) return recusa("A série da nota fiscal tem no máximo 3 caracteres!", "mseSerie");
    // A masked field left untouched still holds its slashes: "  /  /    " is reduced to blanks and
    // counts as empty, so the user is told the date is missing rather than invalid.
    auto vazia = [](const QString& d) { return QString(d).remove(QLatin1Char('/')).trimmed().isEmpty(); };
    if (vazia(n.DtEmissao)) return recusa("Data de emissão deve ser informada!", "mseDtEmissao");
    // Data() is tried besides ValidaData because it is the conversion used when saving; a text it
    // cannot read would otherwise be stored as NULL.
    if (!ValidaData(n.DtEmissao) || !Data(n.DtEmissao).isValid()) return recusa("Data inválida!", "mseDtEmissao");
    if (vazia(n.DtEntrada)) return recusa("Data de entrada deve ser informada!", "mseDtEntrada");
    if (!ValidaData(n.DtEntrada) || !Data(n.DtEntrada).isValid()) return recusa("Data inválida!", "mseDtEntrada");
    // A custom schedule replaces the condition, which is then saved as NULL, so none of the
    // condition's checks apply.
    if (!personalizado) {
        if (n.CodCondPag.trimmed().isEmpty()) return recusa("Condição de pagamento deve ser informada!", "mseCodCondPag");
        const QVariant cond = IntOuNulo(n.CodCondPag);
        if (cond.isNull() || !Existe(QStringLiteral("Select CodCondPag from CondPag Where CodCondPag = ?"), {cond}, db))
            return recusa("Condição de pagamento inválida!", "mseCodCondPag");
        // Instalments are rebuilt from a new condition or date: one without rows would leave none.
        const bool reconstroi = n.CodCondPag.trimmed() != antigo.CodCondPag.trimmed() ||
                                n.DtEmissao.trimmed() != antigo.DtEmissao.trimmed();
        // An unchanged condition with an unchanged emission date passes even without rows, because
        // this check covers only those two reasons for a rebuild.
        if (reconstroi && !OfereceContasPagar(cond.toInt(), false, db))
            return recusa("Condição de pagamento sem parcelas!", "mseCodCondPag");
    }
    // The carrier is optional: an empty code passes and is saved as NULL, while a typed one must
    // exist.
    if (!n.CodTrans.trimmed().isEmpty()) {
        const QVariant t = IntOuNulo(n.CodTrans);
        if (t.isNull() || !Existe(QStringLiteral("Select CodTrans from Transportadoras Where CodTrans = ?"), {t}, db))
            return recusa("Transportadora inválida!", "mseCodTrans");
    }
    // CodNat is the code that gets saved and CodFiscal the number on display. Both must be filled;
    // neither is looked up in the database here.
    if (n.CodFiscal.trimmed().isEmpty() || n.CodNat.trimmed().isEmpty())
        return recusa("Natureza da operação deve ser informada!", "mseCodFiscal");
    return std::nullopt;
}

// Takes the old fields first and the new ones second. The values go in as the window held them,
// untrimmed, so the line records what the user saw.
QString TextoAuditoriaNfFechada(const TCamposNfFechada& a, const TCamposNfFechada& n) {
    QStringList l;
    // One lambda writes both blocks, so old and new lines keep the same order and can be compared
    // one by one: a title and eight lines each, 18 entries in all.
    auto bloco = [&l](const char* titulo, const TCamposNfFechada& c) {
        l << QString::fromUtf8(titulo) << QStringLiteral("FORNECEDOR : ") + c.CodFor + QStringLiteral(" - ") + c.NomeFor
          << QStringLiteral("NF : ") + c.NumNF << QStringLiteral("SERIE : ") + c.Serie
          << QStringLiteral("EMISSAO : ") + c.DtEmissao << QStringLiteral("ENTRADA : ") + c.DtEntrada
          << QStringLiteral("COD. DE PAGAMENTO: ") + c.CodCondPag + QStringLiteral(" - ") + c.DesCondPag
          << QStringLiteral("TRANSPORTADORA : ") + c.CodTrans + QStringLiteral(" - ") + c.NomeTrans
          << QStringLiteral("NATUREZA OPERAÇÃO : ") + c.CodFiscal + QStringLiteral(" - ") + c.DesNat;
    };
    bloco("DADOS ANTIGOS", a);
    bloco("DADOS ALTERADOS", n);
    return l.join(QLatin1Char('\r'));
}

// Expects fields that passed ValidaCamposNfFechada, since toInt() here would turn an unreadable
// supplier into 0. The order matters: claim the row, refuse grouped or paid instalments, change
// the invoice, then the payable, then write the audit line. Every refusal is a throw before
// Confirma.
void AlteraNotaFechadaCompleta(const TAlteracaoNfFechada& a, QSqlDatabase db) {
    const TCamposNfFechada& o = a.Antigo;
    const TCamposNfFechada& n = a.Novo;
    // The supplier is compared as a number, so "007" and "7" are the same key here.
    const int codForAnt = o.CodFor.trimmed().toInt(), codFor = n.CodFor.trimmed().toInt();
    const QString numAnt = o.NumNF.trimmed(), num = n.NumNF.trimmed();
    const bool personalizado = !a.Personalizado.isEmpty();
    const bool chaveMudou = codFor != codForAnt || num != numAnt;
    const bool numeroMudou = num != numAnt;
    const bool emissaoMudou = n.DtEmissao.trimmed() != o.DtEmissao.trimmed();
    const bool condMudou = n.CodCondPag.trimmed() != o.CodCondPag.trimmed();
    // True when nothing that the payable, the summary or the items depend on has changed. Only
    // then may the payable be left unread and unwritten.
    const bool soCabecalho = !chaveMudou && !emissaoMudou && !condMudou && !personalizado;
    const QDate emissao = Data(n.DtEmissao);
    // With a custom schedule the invoice carries no condition, and the NULL also makes parcelasDe
    // pass no condition code.
    const QVariant codCond = personalizado ? QVariant(QMetaType(QMetaType::Int)) : IntOuNulo(n.CodCondPag);
    const QVariant codTrans = IntOuNulo(n.CodTrans), codNat = IntOuNulo(n.CodNat);
    const QString serie = n.Serie.trimmed();

    // Opened before the first statement so that the row claimed below stays held through all later
    // steps.
    TTransacao t(db);
    // The invoice as the window showed it, still closed; its row stays ours until the end.
    QSqlQuery g = ExecutaSQL(
        QStringLiteral("Update NF set Status = Status\n"
                       "Where CodFor = :pCodFor and NumNF = :pNumNF and Status = 'S'\n"
                       "and Coalesce(Serie, '') = :pSerie and DtEmissao is not distinct from :pDtEmissao\n"
                       "and DtEntrada is not distinct from :pDtEntrada and CodCondPag is not distinct from :pCodCondPag\n"
                       "and CodTrans is not distinct from :pCodTrans and CodNat is not distinct from :pCodNat"),
        {codForAnt, numAnt, o.Serie.trimmed(), DataOuNula(o.DtEmissao), DataOuNula(o.DtEntrada), IntOuNulo(o.CodCondPag),
         IntOuNulo(o.CodTrans), IntOuNulo(o.CodNat)},
        db);
    // The update changes nothing; its row count is the test. Zero rows means the invoice is gone,
    // no longer closed, or differs in a field from what the window loaded. "is not distinct from"
    // lets a NULL date or code match a NULL, which "=" would not.
    if (g.numRowsAffected() != 1) throw EOrvalis(kMsgNfFechadaAlteradaOutro);

    // Every instalment counts: one grouped or paid anywhere in the payable decides.
    bool pago = false;
    {
        // The loop does not stop at a paid instalment, because a later one may be grouped, and
        // grouping refuses the change altogether, even one of the fiscal operation alone.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select DocGrupo, ValPagto, DataPagto from CtItPag\n"
                                                "Where CodFor = :pCodFor and Documento = :pDocumento Order by NPrest"),
                                 {codForAnt, numAnt}, db);
        while (q.next()) {
            if (!q.value(0).isNull() && !q.value(0).toString().trimmed().isEmpty())
                throw EOrvalis(QStringLiteral("Não é possível alterar notas já agrupadas!\r\nA nota pertence ao agrupamento %1!")
                                   .arg(q.value(0).toString()));
            // An amount above 0 or a payment date is enough, the same test as ContaNotaPaga.
            if (q.value(1).toDouble() > 0 || !q.value(2).isNull()) pago = true;
        }
    }
    // With a payment on record only the fiscal operation may differ. A paid invoice that passes
    // this test therefore has soCabecalho true and takes the header-only branch, so no paid
    // instalment reaches the delete further down.
    if (pago && (chaveMudou || emissaoMudou || condMudou || personalizado || serie != o.Serie.trimmed() ||
                 n.DtEntrada.trimmed() != o.DtEntrada.trimmed() || n.CodTrans.trimmed() != o.CodTrans.trimmed()))
        throw EOrvalis(kMsgContaPaga);

    // Series, fiscal operation, entry date and carrier do not enter the payable, so one update of
    // the invoice row is enough.
    if (soCabecalho) {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set Serie = ?, CodNat = ?, DtEntrada = ?, CodTrans = ?\n"
                                                "Where CodFor = ? and NumNF = ?"),
                                 {serie, codNat, DataOuNula(n.DtEntrada), codTrans, codForAnt, numAnt}, db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgNfFechadaAlteradaOutro);
    } else {
        // Repeated inside the transaction, since the key may have been taken after the window's
        // check while the user was answering its questions.
        if (chaveMudou && NotaExiste(codFor, num, db)) throw EOrvalis(QStringLiteral("Nota fiscal já cadastrada!"));
        // The key moves with the row: items and referenced invoices follow through their keys.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update NF set CodFor = ?, NumNF = ?, Serie = ?, DtEmissao = ?, DtEntrada = ?,\n"
                                                "CodCondPag = ?, CodTrans = ?, CodNat = ?\nWhere CodFor = ? and NumNF = ?"),
                                 {codFor, num, serie, emissao, DataOuNula(n.DtEntrada), codCond, codTrans, codNat, codForAnt,
                                  numAnt},
                                 db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgNfFechadaAlteradaOutro);

        if (chaveMudou) {
            // The summary is renumbered 1..n in its old order.
            QSqlQuery r = ExecutaSQL(QStringLiteral("Select NumItem from ResumoEntrada Where CodFor = ? and NumNF = ? "
                                                    "Order by NumItem"),
                                     {codForAnt, numAnt}, db);
            // The item numbers are collected first, so the updates do not alter the rows while the
            // select is still being read.
            QVector<int> itens;
            while (r.next()) itens << r.value(0).toInt();
            if (!itens.isEmpty()) {
                QSqlQuery mv = Prepara(QStringLiteral("Update ResumoEntrada set CodFor = ?, NumNF = ?, NumItem = ?\n"
                                                      "Where CodFor = ? and NumNF = ? and NumItem = ?"),
                                       db);
                // Items 2, 5 and 9 become 1, 2 and 3. Each update names the old key as well, so a
                // row already moved cannot be hit again by a later step.
                for (int k = 0; k < itens.size(); ++k) {
                    const QVariantList v{codFor, num, k + 1, codForAnt, numAnt, itens[k]};
                    for (int i = 0; i < v.size(); ++i) mv.bindValue(i, v[i]);
                    Executa(mv);
                }
            }
        }

        // The payable.
        QSqlQuery cp = ExecutaSQL(QStringLiteral("Select ValFat from CtPagar Where CodFor = ? and Documento = ?"),
                                  {codForAnt, numAnt}, db);
        // Works out the instalments with the new number and new emission date. An empty result is
        // refused, because the payable would be left without instalments.
        auto parcelasDe = [&](double valor) {
            const auto parcelas = ParcelasContasPagar(num, valor, emissao,
                                                      codCond.isNull() ? std::nullopt : std::optional<int>(codCond.toInt()),
                                                      a.Personalizado, db);
            if (parcelas.isEmpty()) throw EOrvalis(QStringLiteral("Condição de pagamento sem parcelas!"));
            return parcelas;
        };
        // A custom schedule's instalments make the document's value.
        auto valorPersonalizado = [&] {
            // Without a custom schedule the payable keeps the value it was written with.
            if (!personalizado) return;
            double soma = 0;
            for (const auto& p : a.Personalizado) soma += p.vlrParcela;
            // Rounding to four decimals removes binary residue from the sum: 0.1 + 0.2 adds up to
            // 0.30000000000000004 and is stored as 0.3.
            ExecutaSQL(QStringLiteral("Update CtPagar set ValFat = ? Where CodFor = ? and Documento = ?"),
                       {std::round(soma * 10000.0) / 10000.0, codFor, num}, db);
        };
        // No payable under the old key: one is created only when the user agreed beforehand,
        // otherwise the invoice goes on without.
        if (!cp.next()) {
            if (a.CriaContasPagar) {
                if (ExisteContaPagarNota(codFor, num, db))
                    throw EOrvalis(QStringLiteral("Já existe conta a pagar do fornecedor com o documento %1!").arg(num));
                // The payable is written with the invoice's total, and valorPersonalizado then
                // replaces that by the sum of a custom schedule.
                financeiro::GravaContaPagar({codFor, num, emissao, a.TotalNota, ContaPagarEntrada(codFor, db)},
                                            parcelasDe(a.TotalNota), db);
                valorPersonalizado();
            }
        } else {
            // Rebuilt instalments share out the value the payable already had, not the invoice
            // total passed in by the window.
            const double valFat = cp.value(0).toDouble();
            // A payable may exist under the new key even when no invoice does, so the free invoice
            // key proves nothing about this table.
            if (chaveMudou && ExisteContaPagarNota(codFor, num, db))
                throw EOrvalis(QStringLiteral("Já existe conta a pagar do fornecedor com o documento %1!").arg(num));
            // Header first, then its instalments (they follow the key).
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtPagar set CodFor = ?, Documento = ?, DataEmi = ?\n"
                                                    "Where CodFor = ? and Documento = ?"),
                                     {codFor, num, emissao, codForAnt, numAnt}, db);
            if (u.numRowsAffected() != 1) throw EOrvalis(kMsgNfFechadaAlteradaOutro);
            // When only the key changed, the existing instalments stay with their due dates and
            // amounts. Any change of date, condition or schedule calls for new ones.
            const bool copia = chaveMudou && !emissaoMudou && !condMudou && !personalizado;
            if (copia) {
                // The rows are sought under the new key, because the header update above has
                // already carried them over. A change of supplier alone leaves the labels as they
                // are.
                if (numeroMudou) ExecutaSQL(kRenovaDuplicata, {num, numAnt, codFor, num, numAnt}, db);
            } else {
                // Deleted under the new key for the same reason. The earlier refusals guarantee
                // that none of these rows is grouped or paid.
                ExecutaSQL(QStringLiteral("Delete from CtItPag Where CodFor = ? and Documento = ?"), {codFor, num}, db);
                financeiro::GravaParcelasPagar(codFor, num, parcelasDe(valFat), db);
                valorPersonalizado();
            }
        }
        if (personalizado)
            ExecutaSQL(QStringLiteral("Update NF set CodCondPag = NULL Where CodFor = ? and NumNF = ?"), {codFor, num}, db);
    }
    // Written inside the transaction, so a failure here undoes the whole change as well.
    GravaAuditoria(a.Usuario, kModuloAlteracaoNF, TextoAuditoriaNfFechada(o, n), db);
    t.Confirma();
}

}  // namespace orv
