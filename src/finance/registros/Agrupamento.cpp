/*
 * Joins open instalments of one client or supplier into a new document with instalments of its
 * own. ParcelasAgrupaveis lists the candidates, and the marked ones come back as the members of a
 * TAgrupamento. Agrupa validates it, settles the document number, computes the new instalments by
 * payment condition or from typed rows, inserts them and writes the document number into each
 * member's DocGrupo. Receivables and payables share this path, with table and key names taken from
 * Tabelas, but differ in how discounts and surcharges are spread.
 */
#include "finance/registros/Agrupamento.h"

#include "finance/Financeiro.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioEntrada.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Sessao.h"

#include <algorithm>
#include <cmath>

namespace orv::financeiro {

namespace {

// Even shares cut (or rounded) to cents, the last taking what they leave over of the total.
QVector<double> Divide(double total, int n, bool arredonda) {
    // 100.00 in three cut shares gives 33.33, 33.33 and 33.34; 200.00 in three rounded shares
    // gives 66.67, 66.67 and 66.66. A single share is the whole total, and a count below 1 returns
    // an empty list before any division.
    QVector<double> r;
    if (n < 1) return r;
    const double parte = arredonda ? ArredondaMascara(total / n, QStringLiteral("#0.00")) : TruncaDecimais(total / n, 2);
    for (int i = 1; i < n; ++i) r << parte;
    r << Arredonda(total - parte * (n - 1), 2);
    return r;
}

QString Modulo(TLado lado) {
    return lado == TLado::Receber ? QStringLiteral("AGRUPAMENTO CONTAS A RECEBER")
                                  : QStringLiteral("AGRUPAMENTO CONTAS A PAGAR");
}

// The numbers are compared in code because as text AG9 would sort after AG10. Returns 0 when the
// side has no numbered group yet.
int MaiorNumeroAG(TLado lado, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(lado);
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select Distinct Documento From %1 Where Documento starting with 'AG'").arg(t.Cabecalho),
                             {}, db);
    long long maior = 0;
    while (q.next()) {
        // Dropping the two letters of the prefix leaves the number, "AG15" giving "15"; documents
        // with anything else after the prefix are passed over.
        const QString resto = q.value(0).toString().trimmed().mid(2);
        if (resto.isEmpty() || !ValidaNumero(resto)) continue;
        maior = std::max(maior, resto.toLongLong());
    }
    return int(maior);
}

}  // namespace

// Each due date is the issue date plus the condition's days plus the days up to the closing.
// Issued on 10 March with days 30 and 60 and 5 days to the closing, the instalments fall due on 14
// April and 14 May.
QVector<TParcelaGrupo> ParcelasPorCondicao(TLado lado, const QString& documento, const QDate& emissao,
                                           const QString& formaCalc, const QVector<int>& dias, double totalDocumentos,
                                           double descontos, double acrescimos) {
    const int n = dias.size();
    const QVector<double> valores = Divide(totalDocumentos, n, false);
    const QVector<double> desc = Divide(descontos, n, false);
    // Surcharges are rounded for receivables and cut for payables, which moves the odd cents:
    // 200.00 in three ends in 66.66 when rounded and in 66.68 when cut.
    const QVector<double> acres = Divide(acrescimos, n, lado == TLado::Receber);
    const int fechamento = DiasAteFechamento(formaCalc, emissao);
    QVector<TParcelaGrupo> r;
    for (int i = 0; i < n; ++i)
        r.push_back({i + 1, DuplicataParcela(documento.trimmed(), i + 1, n), emissao.addDays(dias[i] + fechamento),
                     valores[i], desc[i], acres[i]});
    return r;
}

// Dates and values come from the typed rows; only the discounts and surcharges are worked out
// here, in proportion to the value for payables and in even shares for receivables.
QVector<TParcelaGrupo> ParcelasPersonalizadas(TLado lado, const QString& documento,
                                              const QVector<TParcelaPersonalizada>& linhas, double totalDocumentos,
                                              double descontos, double acrescimos) {
    const int n = linhas.size();
    QVector<TParcelaGrupo> r;
    if (lado == TLado::Pagar) {
        for (const auto& l : linhas) {
            // A row of 300 in a total of 1000 carries 0.3 of the discounts, so 15 out of 50. A
            // zero total gives a factor of 0 instead of a division by zero. These shares are not
            // rounded here.
            const double fator = totalDocumentos != 0 ? l.vlrParcela / totalDocumentos : 0;
            r.push_back({l.numParc, DuplicataParcela(documento.trimmed(), l.numParc, n), l.dtVenc, l.vlrParcela,
                         descontos * fator, acrescimos * fator});
        }
        return r;
    }
    const QVector<double> desc = Divide(descontos, n, false);
    const QVector<double> acres = Divide(acrescimos, n, true);
    // The rests of the division go to the row numbered n; the other rows take the even shares.
    int ultima = -1;
    for (int i = 0; i < n; ++i)
        if (linhas[i].numParc == n) ultima = i;
    // When no row bears the number n, the last row in the list takes the rests, so that the shares
    // still add up to the totals.
    if (ultima < 0) ultima = n - 1;
    for (int i = 0; i < n; ++i) {
        // Index 0 holds an even share and n - 1 the one with the rest. With a single row both are
        // the same element, which is the whole amount.
        const int idx = i == ultima ? n - 1 : 0;
        r.push_back({linhas[i].numParc, DuplicataParcela(documento.trimmed(), i + 1, n), linhas[i].dtVenc,
                     linhas[i].vlrParcela, desc[idx], acres[idx]});
    }
    return r;
}

// The query grows clause by clause, and each value is added to v together with its placeholder.
// The two must keep the same order, since the list carries no names.
QVector<TParcelaAgrupavel> ParcelasAgrupaveis(const TFiltroAgrupamento& f, QSqlDatabase db) {
    const bool receber = f.Lado == TLado::Receber;
    QString sql = receber
        ? QStringLiteral("Select R.CodCli, C.NomeCli, R.Documento, I.NPrest, I.Duplicata, I.ValPrest, I.Desconto,\n"
                         "  I.Acrescimo, R.DataEmi, I.DataVenc, R.Observacao, I.Desdobr, I.DocGrupo, I.BoletaChegou\n"
                         "From CtReceb R Inner Join Clientes C on C.CodCli = R.CodCli\n"
                         "Inner Join CtItRec I on I.CodCli = R.CodCli And I.Documento = R.Documento\n"
                         "Where R.CodCli = :pCod And I.Inativa <> 'S'\n"
                         "And Coalesce(I.ValPagto, 0) = 0 And I.DataPagto is null\n")
        : QStringLiteral("Select P.CodFor, F.NomeFor, P.Documento, I.NPrest, I.Duplicata, I.ValPrest, I.Desconto,\n"
                         "  I.Acrescimo, P.DataEmi, I.DataVenc, P.Observacao, I.Desdobr, I.DocGrupo, I.BoletaChegou\n"
                         "From CtPagar P Inner Join Fornecedores F on F.CodFor = P.CodFor\n"
                         "Inner Join CtItPag I on I.CodFor = P.CodFor And I.Documento = P.Documento\n"
                         "Where P.CodFor = :pCod And I.DataPagto is null\n");
    const QString cab = receber ? QStringLiteral("R") : QStringLiteral("P");
    QVariantList v{f.CodParc};
    // An instalment already in a group is normally left out. The exception, for receivables on
    // request, is one marked 'GRUPO' with Desdobr 'S'; Agrupa accepts the same case when it
    // updates the members.
    if (receber && f.IncluirDesdobramentos)
        sql += QStringLiteral("And ((I.DocGrupo is null Or I.DocGrupo = '') Or (I.Desdobr = 'S' And I.DocGrupo = 'GRUPO'))\n");
    else
        sql += QStringLiteral("And (I.DocGrupo is null Or I.DocGrupo = '')\n");
    // An invalid date means no limit on that side; the limits given are inclusive.
    if (f.EmissaoIni.isValid()) { sql += QStringLiteral("And %1.DataEmi >= :pEmiIni\n").arg(cab); v << f.EmissaoIni; }
    if (f.EmissaoFin.isValid()) { sql += QStringLiteral("And %1.DataEmi <= :pEmiFin\n").arg(cab); v << f.EmissaoFin; }
    if (f.VencIni.isValid()) { sql += QStringLiteral("And I.DataVenc >= :pVencIni\n"); v << f.VencIni; }
    if (f.VencFin.isValid()) { sql += QStringLiteral("And I.DataVenc <= :pVencFin\n"); v << f.VencFin; }
    if (receber && !f.IncluirCreditos) sql += QStringLiteral("And R.Documento not starting with 'CRED0'\n");
    if (!receber && !f.BoletaChegou.isEmpty()) { sql += QStringLiteral("And I.BoletaChegou = :pBol\n"); v << f.BoletaChegou.left(1); }
    sql += QStringLiteral("Order by %1.DataEmi, %1.Documento, I.NPrest").arg(cab);
    QSqlQuery q = ExecutaSQL(sql, v, db);
    QVector<TParcelaAgrupavel> r;
    // Columns are read by position, so both select lists must keep the same fourteen columns in
    // the same order.
    while (q.next()) {
        TParcelaAgrupavel p;
        p.CodParc = q.value(0).toInt();
        p.NomeParc = q.value(1).toString();
        p.Documento = q.value(2).toString();
        p.NPrest = q.value(3).toInt();
        p.Duplicata = q.value(4).toString();
        p.Valor = q.value(5).toDouble();
        p.Desconto = q.value(6).toDouble();
        p.Acrescimo = q.value(7).toDouble();
        p.DtEmi = q.value(8).toDate();
        p.DtVenc = q.value(9).toDate();
        p.Observacao = q.value(10).toString().left(60);
        p.Desdobr = q.value(11).toString();
        p.DocGrupo = q.value(12).toString();
        p.BoletaChegou = q.value(13).toString();
        if (receber && p.Valor <= 0) {
            r.insert(0, p);  // credits first, the last read on top
        } else {
            r.push_back(p);
        }
    }
    return r;
}

// Only proposes a number and reserves nothing, so two workstations may be shown the same one. The
// larger of the stored number and the documents' own counts: with 40 stored and AG42 in use it
// proposes AG43. A typed AG number does not update the stored one, which is why the documents are
// read too.
QString SugereDocumentoAgrupamento(TLado lado, QSqlDatabase db) {
    const int ultimo = ValorSQL(QStringLiteral("Select Ultimo From NumeracaoAgrupamento Where Tipo = :pTipo"),
                                {Tabelas(lado).Sigla}, db)
                           .toInt();
    return QStringLiteral("AG%1").arg(std::max(ultimo, MaiorNumeroAG(lado, db)) + 1);
}

// Throws at the first rule broken and reads nothing from the database. An empty document passes,
// because Agrupa then takes the next number.
void ValidaAgrupamento(const TAgrupamento& a) {
    const bool receber = a.Lado == TLado::Receber;
    // The sum is a double, so anything up to 0.004 counts as zero while one cent passes. Agrupa
    // later divides by this total and relies on it being positive.
    if (a.TotalGrupo() <= 0.004)
        throw EOrvalis(receber ? QStringLiteral("Não é possível agrupar um somatório \r com valor menor ou igual a zero!")
                               : QStringLiteral("Não é possível agrupar um somatório com valor zero!"));
    if (a.Membros.isEmpty()) throw EOrvalis(QStringLiteral("Nenhuma parcela marcada para o agrupamento!"));
    // The partner may have been changed after the list was filtered; every member must belong to
    // the partner the new document is made for.
    for (const auto& m : a.Membros)
        if (m.CodParc != a.CodParc)
            throw EOrvalis(receber ? QStringLiteral("As parcelas marcadas não são do cliente informado! Filtre novamente.")
                                   : QStringLiteral("As parcelas marcadas não são do fornecedor informado! Filtre novamente."));
    // The condition may be missing only when there are typed rows. Agrupa reads its value without
    // another check in the other case.
    if (!a.CodCondPag && a.Personalizadas.isEmpty()) throw EOrvalis(QStringLiteral("Informe a condição de pagamento!"));
    if (receber && !a.CodLocalPag) throw EOrvalis(QStringLiteral("Informe o Local de pagamento!"));
    if (!a.Emissao.isValid()) throw EOrvalis(QStringLiteral("Data de emissão deve ser informada!"));
    if (receber && !a.CodFinal) throw EOrvalis(QStringLiteral("Finalizadora inválida!"));
    if (!receber && a.Especie.trimmed().size() > 10)
        throw EOrvalis(QStringLiteral("A espécie deve ter no máximo 10 caracteres!"));
    if (a.Documento.trimmed().size() > 12)
        throw EOrvalis(QStringLiteral("O novo documento deve ter no máximo 12 caracteres!"));
}

// Documents are unique per partner, so the same number under another client or supplier does not
// count. A row found gives a valid value, no row an invalid one.
bool DocumentoAgrupamentoExiste(TLado lado, int codParc, const QString& documento, QSqlDatabase db) {
    const TTabelasLado& t = Tabelas(lado);
    return ValorSQL(QStringLiteral("Select 1 From %1 Where %2 = :pCod And Documento = :pDoc").arg(t.Cabecalho, t.Parceiro),
                    {codParc, documento.trimmed()}, db)
        .isValid();
}

QString MsgDocumentoAgrupamentoExiste(TLado lado) {
    return lado == TLado::Receber ? QStringLiteral("O documento informado já existe para o cliente!")
                                  : QStringLiteral("Documento já existe para este fornecedor!");
}

// The block may run again after a conflict, so whatever it computes is rebuilt inside it. A rule
// broken halfway throws before the commit.
QString Agrupa(const TAgrupamento& a, QSqlDatabase db) {
    ValidaAgrupamento(a);
    const bool receber = a.Lado == TLado::Receber;
    const TTabelasLado& t = Tabelas(a.Lado);
    QString doc;
    RepeteEmConflito(db, [&] {
        // Set anew on each attempt: a number kept from an earlier run would look typed, and the
        // repeat would skip the numbering row and its lock.
        doc = a.Documento.trimmed();
        if (doc.isEmpty()) {
            // The side's numbering row is locked first: a second workstation waits here and then
            // starts again, seeing the number the first one took.
            QSqlQuery trava = ExecutaSQL(
                QStringLiteral("Select Ultimo From NumeracaoAgrupamento Where Tipo = :pTipo With Lock"), {t.Sigla}, db);
            // next() returns false both for a database error and for a missing row; lastError
            // tells them apart, so a lock conflict is not reported as missing numbering.
            if (!trava.next()) {
                if (trava.lastError().isValid()) throw ErroBanco(trava.lastError());
                throw EOrvalis(QStringLiteral("Numeração de agrupamentos não encontrada!"));
            }
            // With 7 stored and AG9 already among the documents, this takes 10 and stores it, so
            // the stored number catches up with typed ones.
            const int n = std::max(trava.value(0).toInt(), MaiorNumeroAG(a.Lado, db)) + 1;
            ExecutaSQL(QStringLiteral("Update NumeracaoAgrupamento set Ultimo = :pUltimo Where Tipo = :pTipo"), {n, t.Sigla}, db);
            doc = QStringLiteral("AG%1").arg(n);
        }
        if (DocumentoAgrupamentoExiste(a.Lado, a.CodParc, doc, db)) throw EOrvalis(MsgDocumentoAgrupamentoExiste(a.Lado));

        QVector<TParcelaGrupo> parcelas;
        if (!a.Personalizadas.isEmpty()) {
            parcelas = ParcelasPersonalizadas(a.Lado, doc, a.Personalizadas, a.TotalDocumentos, a.Descontos, a.Acrescimos);
        } else {
            // The Left Join tells two cases apart: an unknown condition returns no row, while one
            // without instalments returns a row whose NumDias is null.
            QSqlQuery c = ExecutaSQL(QStringLiteral("Select C.FormaCalc, P.NumDias From CondPag C\n"
                                                    "Left Join ParCondPag P on P.CodCondPag = C.CodCondPag\n"
                                                    "Where C.CodCondPag = :pCond Order by P.NumPar"),
                                     {*a.CodCondPag}, db);
            QString formaCalc;
            QVector<int> dias;
            bool existe = false;
            while (c.next()) {
                existe = true;
                formaCalc = c.value(0).toString();
                if (!c.value(1).isNull()) dias << c.value(1).toInt();
            }
            if (!existe) throw EOrvalis(QStringLiteral("Condição de pagamento inválida!"));
            if (dias.isEmpty()) throw EOrvalis(QStringLiteral("Condição de pagamento sem parcelas! Escolha outra condição!"));
            parcelas = ParcelasPorCondicao(a.Lado, doc, a.Emissao, formaCalc, dias, a.TotalDocumentos, a.Descontos,
                                           a.Acrescimos);
        }
        // The duplicate is built from the document and the instalment number, so a document that
        // passed the limit of 12 can still give one too long. This is checked before the first
        // insert.
        for (const auto& p : parcelas)
            if (p.Duplicata.size() > 12)
                throw EOrvalis(QStringLiteral("O novo documento é longo demais para as duplicatas das parcelas!\r\n"
                                              "Use no máximo 10 caracteres."));

        ExecutaSQL(QStringLiteral("Insert into %1 (%2, Documento, DataEmi, ValFat, CodFinal)\n"
                                  "values (:pCod, :pDoc, :pEmissao, :pValFat, :pCodFinal)")
                       .arg(t.Cabecalho, t.Parceiro),
                   {a.CodParc, doc, a.Emissao, a.TotalDocumentos, Opcional(a.CodFinal)}, db);
        // 'GRUPO' marks the new document's own instalments, whereas the members carry the new
        // document's number in the same column. For receivables %3 and %4 add a column and its
        // value, and must be filled together.
        QSqlQuery ins = Prepara(
            QStringLiteral("Insert into %1 (%2, Documento, NPrest, Duplicata, DataVenc, ValPrest, DocGrupo, CodLocalPag,\n"
                           "  Especie, BoletaChegou, Desconto, Acrescimo, ValPagto%3)\n"
                           "values (:pCod, :pDoc, :pNPrest, :pDup, :pVenc, :pValor, 'GRUPO', :pLocal, :pEsp, :pBol,\n"
                           "  :pDesc, :pAcr, 0%4)")
                .arg(t.Itens, t.Parceiro, receber ? QStringLiteral(", Inativa") : QString(),
                     receber ? QStringLiteral(", 'N'") : QString()),
            db);
        for (const auto& p : parcelas) {
            // The values follow the order of the placeholders, since they are bound by index. Any
            // BoletaChegou that does not begin with N, an empty one included, is stored as S.
            const QVariantList v{a.CodParc, doc, p.NPrest, p.Duplicata, p.DataVenc, p.Valor, Opcional(a.CodLocalPag),
                                 NuloSeVazio(a.Especie), a.BoletaChegou.left(1).toUpper() == QLatin1String("N") ? "N" : "S",
                                 p.Desconto, p.Acrescimo};
            for (int i = 0; i < v.size(); ++i) ins.bindValue(i, v[i]);
            Executa(ins);
        }

        // Each member only while still open, active and in no group, as it was listed.
        const QString cond =
            receber ? QStringLiteral("And DataPagto is null And Coalesce(ValPagto, 0) = 0 And Inativa <> 'S'\n"
                                     "And ((DocGrupo is null Or DocGrupo = '') Or (Desdobr = 'S' And DocGrupo = 'GRUPO'))")
                    : QStringLiteral("And DataPagto is null And Coalesce(ValPagto, 0) = 0 And (DocGrupo is null Or DocGrupo = '')");
        QSqlQuery upd = Prepara(
            receber ? QStringLiteral("Update CtItRec set DocGrupo = :pGrupo\n"
                                     "Where CodCli = :pCod And Documento = :pDoc And NPrest = :pNPrest\n%1")
                          .arg(cond)
                    : QStringLiteral("Update CtItPag set DocGrupo = :pGrupo, Desconto = :pDesc, Acrescimo = :pAcr\n"
                                     "Where CodFor = :pCod And Documento = :pDoc And NPrest = :pNPrest\n%1")
                          .arg(cond),
            db);
        const double totalGrupo = a.TotalGrupo();
        for (const auto& m : a.Membros) {
            QVariantList v{doc};
            if (!receber) {
                // Payables also store in each member its part of the discount and surcharge: a
                // member of 250 in a group of 1000 takes 10 of a discount of 40. The two values go
                // between the group and the key, as in the update's text.
                const double fator = m.Valor / totalGrupo;
                v << a.Descontos * fator << a.Acrescimos * fator;
            }
            v << m.CodParc << m.Documento << m.NPrest;
            for (int i = 0; i < v.size(); ++i) upd.bindValue(i, v[i]);
            Executa(upd);
            // No row changed means the instalment was paid, grouped or otherwise altered since it
            // was listed, so the whole grouping is given up rather than made without it.
            if (upd.numRowsAffected() != 1)
                throw EOrvalis(MsgParcelaAlterada(NomeParcela(m.Duplicata, m.Documento, m.NPrest)));
        }

        if (receber && (a.Descontos > 0 || a.Acrescimos > 0)) {
            double negativos = 0;
            for (const auto& m : a.Membros)
                if (m.Valor < 0) negativos += m.Valor;
            // Credits are negative, so subtracting them takes them out of the base. With documents
            // totalling 1000 after a credit of -100 the base is 1100, and a discount of 55 gives
            // 0.05 for each unit of an order's total. The surcharge is divided by the total
            // itself.
            const double baseDesc = a.TotalDocumentos - negativos;
            for (const auto& m : a.Membros) {
                // Only a numeric document can be an order number. The update assigns instead of
                // adding, so several instalments of the same order write the same amounts.
                if (!DocumentoNumerico(m.Documento)) continue;
                ExecutaSQL(QStringLiteral("Update Pedidos set VlrDescAgrup = TotalPed * :pDesc, VlrAcrescAgrup = TotalPed * :pAcr\n"
                                          "Where CodPed = :pPed And CodCli = :pCod"),
                           {baseDesc != 0 ? a.Descontos / baseDesc : 0.0,
                            a.TotalDocumentos != 0 ? a.Acrescimos / a.TotalDocumentos : 0.0, m.Documento.toLongLong(),
                            a.CodParc},
                           db);
            }
        }

        // Before the commit: the group must have every instalment it was given.
        const int gravadas = ValorSQL(QStringLiteral("Select Count(*) From %1 Where %2 = :pCod And Documento = :pDoc")
                                          .arg(t.Itens, t.Parceiro),
                                      {a.CodParc, doc}, db)
                                 .toInt();
        if (gravadas != parcelas.size() || gravadas == 0)
            throw EOrvalis(QStringLiteral("Erro na geração do agrupamento! Tente novamente!"));

        // Written through the same connection as the last step of the block, so the record belongs
        // to the attempt that created the group.
        GravaAuditoria(UsuarioAtual, Modulo(a.Lado),
                       QStringLiteral("O usuário %1 criou o agrupamento %2 para o cliente %3 no valor de %4.")
                           .arg(UsuarioAtual, doc, a.NomeParc, FormataFloat(QStringLiteral("#0.00"), totalGrupo)),
                       db);
    });
    return doc;
}

}  // namespace orv::financeiro
