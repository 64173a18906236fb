/*
 * Builds the instalments of a receivable from a payment condition and inserts receivable and
 * payable documents, header row before instalment rows. The condition form of GravaContaReceber
 * goes through ParcelasReceber to the form that takes ready instalments, while payables receive
 * theirs already generated. If an insert fails, the rows written before it stay pending until the
 * caller rolls back.
 */
#include "finance/NovosDocumentos.h"

#include "foundation/BiblioBanco.h"

namespace orv::financeiro {

namespace {

// A QVariant with a type but no value is bound as NULL.
QVariant Nulo(QMetaType::Type t) { return QVariant(QMetaType(t)); }
QVariant IntOuNulo(const std::optional<int>& v) { return v ? QVariant(*v) : Nulo(QMetaType::Int); }
QVariant TextoOuNulo(const QString& s) { return s.isEmpty() ? Nulo(QMetaType::QString) : QVariant(s); }
QVariant DataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : Nulo(QMetaType::QDate); }

}  // namespace

QVector<TNovaParcelaReceber> ParcelasReceber(const TNovaContaReceber& d, const TCondicaoParcelas& c) {
    QVector<TNovaParcelaReceber> r;
    for (const TParcelaGerada& g : GeraParcelas(d.Documento, d.ValFat, d.Emissao, c.Periodo, c.Dias, c.Divisao)) {
        TNovaParcelaReceber p;
        p.NPrest = g.NPrest;
        p.Duplicata = g.Duplicata;
        p.ValPrest = g.ValPrest;
        p.DataVenc = g.DataVenc;
        // With terms of 0 and 30 days, only the first instalment is settled here; the second keeps
        // an invalid payment date, written as NULL, and a paid value of 0.
        if (g.Dias == 0 && c.BaixaAVista) {
            p.DataPagto = d.Emissao;
            p.ValPagto = g.ValPrest;
        }
        p.Especie = c.Especie;
        r << p;
    }
    return r;
}

// An absent Observacao is written as NULL, but one that is present and empty is written as empty
// text, unlike Duplicata and Especie, where empty means NULL.
void GravaContaReceber(const TNovaContaReceber& d, const QVector<TNovaParcelaReceber>& parcelas, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Insert Into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed, CodConta, Observacao) "
                              "Values (?, ?, ?, ?, ?, ?, ?, ?)"),
               {d.CodCli, d.Documento, d.Emissao, d.ValFat, IntOuNulo(d.CodFinal), IntOuNulo(d.CodPed), IntOuNulo(d.CodConta),
                d.Observacao ? QVariant(*d.Observacao) : Nulo(QMetaType::QString)},
               db);
    for (const TNovaParcelaReceber& p : parcelas)
        ExecutaSQL(QStringLiteral("Insert Into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, Acrescimo, "
                                  "Desconto, DataPagto, ValPagto, Inativa, Especie, PedOrigem, DocGrupoPvOrigem) "
                                  "Values (?, ?, ?, ?, ?, ?, 0, 0, ?, ?, 'N', ?, ?, ?)"),
                   {d.CodCli, d.Documento, p.NPrest, TextoOuNulo(p.Duplicata), p.ValPrest, p.DataVenc, DataOuNula(p.DataPagto),
                    p.ValPagto, TextoOuNulo(p.Especie), IntOuNulo(p.PedOrigem), TextoOuNulo(p.DocGrupoPvOrigem)},
                   db);
}

void GravaContaReceber(const TNovaContaReceber& d, const TCondicaoParcelas& c, QSqlDatabase db) {
    GravaContaReceber(d, ParcelasReceber(d, c), db);
}

void GravaContaPagar(const TNovaContaPagar& d, const QVector<TParcelaGerada>& parcelas, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat, CodConta) values (?, ?, ?, ?, ?)"),
               {d.CodFor, d.Documento, d.Emissao, d.ValFat, IntOuNulo(d.CodConta)}, db);
    GravaParcelasPagar(d.CodFor, d.Documento, parcelas, db);
}

// Every instalment starts with nothing paid. Duplicata is bound as given, without the conversion
// of empty to NULL used for receivables. An empty list writes nothing.
void GravaParcelasPagar(int codFor, const QString& documento, const QVector<TParcelaGerada>& parcelas, QSqlDatabase db) {
    for (const TParcelaGerada& p : parcelas)
        ExecutaSQL(QStringLiteral("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, DataVenc, ValPrest, ValPagto, DocGrupo) "
                                  "values (?, ?, ?, ?, ?, ?, 0, NULL)"),
                   {codFor, documento, p.NPrest, p.Duplicata, p.DataVenc, p.ValPrest}, db);
}

}  // namespace orv::financeiro
