/*
 * Builds the SELECTs behind the register listings and look-ups as SQL lines plus a map of named
 * parameters. The builders run nothing themselves; DocumentosEncontrados executes the query it
 * receives. Both sides go through the same routines and differ in tables, columns and sort order.
 * An optional criterion adds its clause and its parameter under the same condition, so text and
 * map stay in step. Column order matters, because readers pick columns by position.
 */
#include "finance/registros/Listagens.h"

#include "foundation/LeituraSQL.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

namespace orv::financeiro {

// Only the exact text "0,00" counts as an unfilled zero. Another spelling goes to TentaLerValor
// and, if it reads as 0, becomes a real bound of 0.
std::optional<double> LimiteValorListagem(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == QLatin1String("0,00")) return std::nullopt;
    double v = 0;
    if (!TentaLerValor(t, v)) throw EOrvalis(QStringLiteral("Valor inválido!"));
    return v;
}

// The fixed Where line already holds the joins, so filters can append their "and ..." lines in any
// combination. The column order must match DisplayLabels and DisplayFormats in
// TFiltroListagemContas::Prepara: 11 columns for receivables, 8 for payables.
TConsultaListagem MontaListagem(TLado lado, const TFiltroListagem& f) {
    TConsultaListagem c;
    const bool receber = lado == TLado::Receber;
    if (receber)
        c.SQL << QStringLiteral("Select a.CodCli, b.NomeCli, a.Documento, c.Duplicata, c.ValPrest, c.Desconto, c.Acrescimo, "
                                "c.DataVenc, c.ValPagto, c.Especie, a.Observacao")
              << QStringLiteral("from CtReceb a, Clientes b, CtItRec c")
              << QStringLiteral("Where a.CodCli = b.CodCli and a.CodCli = c.CodCli and a.Documento = c.Documento");
    else
        c.SQL << QStringLiteral("Select a.CodFor, b.NomeFor, a.Documento, c.Duplicata, c.ValPrest, c.DataVenc, c.ValPagto, "
                                "a.Observacao")
              << QStringLiteral("from CtPagar a, Fornecedores b, CtItPag c")
              << QStringLiteral("Where a.CodFor = b.CodFor and a.CodFor = c.CodFor and a.Documento = c.Documento");
    const QString parc = receber ? QStringLiteral("a.CodCli") : QStringLiteral("a.CodFor");
    if (f.CodParc) {
        c.SQL << QStringLiteral("and %1 = :pCodParc").arg(parc);
        c.Parametros.insert(QStringLiteral("pCodParc"), *f.CodParc);
    }
    if (f.VencIni.isValid()) {
        c.SQL << QStringLiteral("and c.DataVenc >= :pVencIni");
        c.Parametros.insert(QStringLiteral("pVencIni"), f.VencIni);
    }
    if (f.VencFin.isValid()) {
        c.SQL << QStringLiteral("and c.DataVenc <= :pVencFin");
        c.Parametros.insert(QStringLiteral("pVencFin"), f.VencFin);
    }
    // Both ends are inclusive and compare ValPrest, before Desconto and Acrescimo: 100 to 200
    // keeps instalments of exactly 100 and 200.
    if (f.ValorIni) {
        c.SQL << QStringLiteral("and c.ValPrest >= :pValorIni");
        c.Parametros.insert(QStringLiteral("pValorIni"), *f.ValorIni);
    }
    if (f.ValorFin) {
        c.SQL << QStringLiteral("and c.ValPrest <= :pValorFin");
        c.Parametros.insert(QStringLiteral("pValorFin"), *f.ValorFin);
    }
    // The payment date decides what counts as paid; ValPagto plays no part.
    switch (f.Status) {
    case TStatusListagem::Todos: break;
    case TStatusListagem::Pagos: c.SQL << QStringLiteral("and c.DataPagto is not null"); break;
    case TStatusListagem::NaoPagos: c.SQL << QStringLiteral("and c.DataPagto is null"); break;
    }
    // DocGrupo is null outside a group, 'GRUPO' on a group document's own instalments, and
    // otherwise the number of the group that gathered the instalment. Ambos leaves the gathered
    // ones out, so a debt is not listed both by itself and inside its group.
    switch (f.Agrupamento) {
    case TAgrupamentoListagem::Agrupados: c.SQL << QStringLiteral("and c.DocGrupo <> 'GRUPO' and c.DocGrupo is not null"); break;
    case TAgrupamentoListagem::NaoAgrupados: c.SQL << QStringLiteral("and c.DocGrupo is null"); break;
    case TAgrupamentoListagem::Agrupamentos: c.SQL << QStringLiteral("and c.DocGrupo = 'GRUPO'"); break;
    case TAgrupamentoListagem::Ambos: c.SQL << QStringLiteral("and (c.DocGrupo is null or c.DocGrupo = 'GRUPO')"); break;
    }
    c.SQL << (receber ? QStringLiteral("order by b.NomeCli") : QStringLiteral("order by b.NomeFor, a.DataEmi desc"));
    return c;
}

// The join yields one row per instalment and distinct folds the equal ones. A document still comes
// back more than once when its instalments differ in DocGrupo or, for payables, in DataVenc.
TConsultaListagem ConsultaDocumentos(TLado lado, std::optional<int> codParc, const QString& texto, bool porDuplicata) {
    TConsultaListagem c;
    if (lado == TLado::Receber) {
        c.SQL << QStringLiteral("Select distinct CR.Documento, CR.DataEmi, CR.ValFat, C.NomeCli, CI.DocGrupo, CR.Observacao, CR.CodCli")
              << QStringLiteral("From CtReceb CR, CtItRec CI, Clientes C")
              << QStringLiteral("Where CR.CodCli = CI.CodCli and CR.Documento = CI.Documento and CR.CodCli = C.CodCli")
              << (porDuplicata ? QStringLiteral("and CI.Duplicata Like :pTexto") : QStringLiteral("and CR.Documento Like :pTexto"));
        if (codParc) c.SQL << QStringLiteral("And CR.CodCli = :pCodParc");
        c.SQL << QStringLiteral("Order By CR.DataEmi Desc, CR.Documento Desc");
    } else {
        c.SQL << QStringLiteral("Select distinct P.Documento, P.DataEmi, I.DataVenc, P.ValFat, F.NomeFor, I.DocGrupo, P.Observacao, P.CodFor")
              << QStringLiteral("From CtPagar P, CtItPag I, Fornecedores F")
              << QStringLiteral("Where P.CodFor = I.CodFor and P.Documento = I.Documento and P.CodFor = F.CodFor")
              << (porDuplicata ? QStringLiteral("and I.Duplicata Like :pTexto") : QStringLiteral("and P.Documento Like :pTexto"));
        if (codParc) c.SQL << QStringLiteral("And P.CodFor = :pCodParc");
        c.SQL << QStringLiteral("Order By P.DataEmi Desc, P.Documento Desc");
    }
    // Like gets the text without added wildcards, so a partial match needs the caller to supply
    // the %.
    c.Parametros.insert(QStringLiteral("pTexto"), texto.trimmed());
    if (codParc) c.Parametros.insert(QStringLiteral("pCodParc"), *codParc);
    return c;
}

// Compares with =, unlike ConsultaDocumentos, so a % in the label is an ordinary character here.
TConsultaListagem ConsultaDuplicatasPagar(std::optional<int> codFor, const QString& duplicata) {
    TConsultaListagem c;
    c.SQL << QStringLiteral("Select I.CodFor, F.NomeFor, I.Documento, I.Duplicata, I.ValPrest, I.DataVenc, I.ValPagto, P.Observacao")
          << QStringLiteral("From CtItPag I Inner Join CtPagar P On P.CodFor = I.CodFor And P.Documento = I.Documento")
          << QStringLiteral("Inner Join Fornecedores F On F.CodFor = I.CodFor")
          << QStringLiteral("Where I.Duplicata = :pDuplicata");
    if (codFor) c.SQL << QStringLiteral("And I.CodFor = :pCodFor");
    c.SQL << QStringLiteral("Order By F.NomeFor, I.Documento, I.NPrest");
    c.Parametros.insert(QStringLiteral("pDuplicata"), duplicata.trimmed());
    if (codFor) c.Parametros.insert(QStringLiteral("pCodFor"), *codFor);
    return c;
}

// Folds a document's repeated rows into one pair at its first position. Payable "10" of supplier 7
// with three due dates arrives as three rows and leaves as (7, "10"). The partner is part of the
// pair because a document number identifies a document only together with it.
QVector<QPair<int, QString>> DocumentosEncontrados(const TConsultaListagem& c, TLado lado) {
    // The partner's code is the last column of either side's layout.
    const int colunaParceiro = lado == TLado::Receber ? 6 : 7;
    QVector<QPair<int, QString>> achados;
    TLeituraSQL l(c.SQL.join(QLatin1Char('\n')), c.Parametros);
    while (l.Proxima()) {
        const QPair<int, QString> d{l.Inteiro(colunaParceiro), l.Texto(0).trimmed()};
        if (!achados.contains(d)) achados << d;
    }
    return achados;
}

}  // namespace orv::financeiro
