/*
 * Turns the filter state into a bound query, reads its rows into plain records and places them on
 * text pages with group subtotals, grand totals and a summary by payment form. A table of column
 * positions per layout drives the placing, so one printing routine serves all three layouts.
 * Validation has to come first, since printing converts the first page and the typed filters
 * without telling which control is wrong. The query's order and the printing depend on each other:
 * a group ends when its key changes, so rows of one key must arrive together.
 */
#include "reports/finance/RelCtPagamentos.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/finance/RelCtRecebimentos.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace orv::relatorios::ctpag {

namespace {

// Ten characters wide, like the dashes drawn above the subtotals; a wider mask would need the
// value columns moved.
const QString kMascara = QStringLiteral("######0.00");
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");
// Used both for the dashed rule and for the job's column count. The due-date layout fills it
// exactly: the place starts at column 130 and is cut to 11 characters, so it ends at 140.
const int kLargura = 140;

// Where a layout places each field; -1 leaves it out. Two sets: paid columns and to-pay columns.
struct TColunas {
    // The layouts fill these fields by position, so a field added or moved here must be added or
    // moved in each initialiser below. A cut of 0 leaves the text whole.
    int Fornecedor, CorteFornecedor;
    QString SeparadorFornecedor;
    int Vencimento, Documento, Duplicata, Emissao, Valor, DataPagto, ValPagto, Boleta, Especie, Finalizadora, CorteFinalizadora,
        Local, CorteLocal;
};

// Ordem and the group key chosen in MontaCtPag must agree, or one group would be printed in
// several pieces.
struct TLayout {
    QString Ordem;
    bool BrancoAntesDoPrimeiro;
    QString CabecalhoPago, CabecalhoAPagar;
    TColunas Pago, APagar;
    // Subtotal and SubtotalPago repeat the columns of Valor and ValPagto, so that sums stand under
    // their values: 68 and 90 in the paid due-date layout. Resumo is the value column of the
    // closing summary.
    int Subtotal, SubtotalPago, Resumo;
};

const TLayout& Layout(TLayoutCtPag l) {
    static const TLayout vencimento{
        // The rows of one date come in the engine's order and are put in order here
        // (EmOrdemNoDia), so the engine walks the due-date index instead of sorting every row
        // before the first.
        QStringLiteral("order by c.DataVenc"),
        false,
        QStringLiteral("Fornecedor                        Documento Duplicata    Emissao    Prestacao Dt. pag.     Vl. Pag. BC Especie   "
                       "Finalizadora   Local pagto."),
        QStringLiteral("Fornecedor                        Documento Duplicata    Emissao      Prestacao BC Especie   Finalizadora   "
                       "Local de pagamento"),
        {1, 25, QStringLiteral("-"), -1, 35, 45, 58, 68, 79, 90, 101, 104, 115, 10, 130, 11},
        {1, 25, QStringLiteral("-"), -1, 35, 45, 58, 68, -1, -1, 81, 84, 95, 15, 110, 15},
        68, 90, 64};
    // The supplier code follows the name in the order, which keeps two suppliers of the same name
    // from mixing their rows. The supplier stands in the group heading, so its column is -1 here.
    static const TLayout fornecedor{
        QStringLiteral("order by b.NomeFor, a.CodFor, c.DataVenc, c.Documento, c.NPrest"),
        true,
        QStringLiteral("Vencimento  Documento  Duplicata     Emissao      Prestacao  Dt. Pag.      Vl. Pag. BC Especie   Finalizadora      "
                       "Local de pagamento"),
        QStringLiteral("Vencimento  Documento  Duplicata     Emissao      Prestacao BC Especie   Finalizadora       Local de pagamento"),
        {-1, 0, QString(), 1, 12, 23, 37, 49, 61, 73, 84, 87, 98, 15, 116, 15},
        {-1, 0, QString(), 1, 12, 23, 37, 49, -1, -1, 60, 63, 74, 15, 93, 15},
        49, 73, 50};
    // Both column sets are equal because this layout is forced to paid instalments. The payment
    // date is the group heading, and the due date takes a column in its place. The supplier cut
    // counts code and separator too: 12 and "ACME FORTE" give "12 - ACME F".
    static const TLayout pagamento{
        QStringLiteral("order by c.DataPagto, b.NomeFor, a.CodFor, c.Documento, c.NPrest"),
        true,
        QStringLiteral("Fornecedor          Documento Duplicata    Emissao    Prestacao Dt. Ven.     Vl. Pag. BC Especie   Finalizadora   "
                       "Local de pagamento"),
        QStringLiteral("Fornecedor          Documento Duplicata    Emissao      Prestacao BC Especie   Finalizadora   Local de pagamento"),
        {1, 11, QStringLiteral(" - "), 65, 21, 31, 44, 54, -1, 76, 87, 90, 100, 10, 115, 15},
        {1, 11, QStringLiteral(" - "), 65, 21, 31, 44, 54, -1, 76, 87, 90, 100, 10, 115, 15},
        54, 76, 50};
    // The tables are static, so the returned reference stays valid after the call. A value outside
    // the enum falls back to the due-date layout.
    switch (l) {
    case TLayoutCtPag::Fornecedor: return fornecedor;
    case TLayoutCtPag::Pagamento: return pagamento;
    default: return vencimento;
    }
}

// A null date gives an empty text, which also serves as the group key of rows without that date.
QString Data(const QDate& d) { return d.isValid() ? d.toString(kFormatoData) : QString(); }
QString Mostrada(const QString& data) { return TextoVazio(data) ? QStringLiteral("  /  /    ") : data; }

// One instalment as the statement gives it.
struct TLinhaPag {
    int CodFor = 0;
    QString NomeFor;
    // Kept apart from the name because a null name and an empty one have different places in the
    // order within a day.
    bool NomeNulo = false;
    QDate Emissao, Vencimento, Pagamento;
    int NPrest = 0;
    double Valor = 0, Pago = 0;
    QString Documento, Duplicata, Boleta, Especie;
    // Left as null variants when the column is null, so that "no code" is not confused with code
    // 0.
    QVariant CodFinal, CodLocal;
};

TLinhaPag LeLinha(const TLeituraSQL& q) {
    TLinhaPag r;
    // The indexes follow the select list of ConsultaCtPag; a column inserted there shifts those
    // after it here.
    r.CodFor = q.Inteiro(0);
    r.NomeNulo = q.Nulo(1);
    r.NomeFor = q.Texto(1);
    r.Emissao = q.Data(2);
    r.NPrest = q.Inteiro(3);
    r.Vencimento = q.Data(4);
    r.Valor = q.Real(5);
    r.Pagamento = q.Data(6);
    r.Pago = q.Real(7);
    r.Documento = q.Texto(8);
    r.Duplicata = q.Texto(9);
    if (!q.Nulo(10)) r.CodFinal = q.Inteiro(10);
    r.Boleta = q.Texto(11);
    r.Especie = q.Texto(12);
    if (!q.Nulo(13)) r.CodLocal = q.Inteiro(13);
    return r;
}

// Texts compared as the engine compares them: UTF-8 bytes, the shorter one padded with blanks.
int ComparaComoBanco(const QString& a, const QString& b) {
    // Bytes are compared, not letters, so "Z" (5A) comes before "Á" (C3 81). The padding makes
    // "AB" and "AB " equal.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    const qsizetype n = std::max(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        // The cast to unsigned matters where char is signed: bytes from 80 up would turn negative
        // and sort before the plain letters.
        const uchar cx = i < x.size() ? uchar(x[i]) : uchar(' ');
        const uchar cy = i < y.size() ? uchar(y[i]) : uchar(' ');
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    return 0;
}

// The order within one due date: supplier name (none first), supplier code, document, instalment.
bool EmOrdemNoDia(const TLinhaPag& a, const TLinhaPag& b) {
    // When just one name is null, that row goes first. Each later key is reached only on a tie,
    // and equal rows return false, as std::sort requires.
    if (a.NomeNulo != b.NomeNulo) return a.NomeNulo;
    if (const int c = ComparaComoBanco(a.NomeFor, b.NomeFor)) return c < 0;
    if (a.CodFor != b.CodFor) return a.CodFor < b.CodFor;
    if (const int c = ComparaComoBanco(a.Documento, b.Documento)) return c < 0;
    return a.NPrest < b.NPrest;
}

}  // namespace

TConsultaRelatorio ConsultaCtPag(const TEstadoRelCtPag& e) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodFor, b.NomeFor, a.DataEmi, c.NPrest, c.DataVenc,"));
    // The net instalment: 100 with 5 of addition and 10 of discount gives 95. Without the Coalesce
    // a null addition or discount would make the whole value null.
    q.Adiciona(QStringLiteral("c.ValPrest + Coalesce(c.Acrescimo,0) - Coalesce(c.Desconto,0) as ValPrest,"));
    q.Adiciona(QStringLiteral("c.DataPagto, c.ValPagto, c.Documento, c.Duplicata, a.CodFinal,"));
    q.Adiciona(QStringLiteral("c.BoletaChegou, c.Especie, c.CodLocalPag"));
    q.Adiciona(QStringLiteral("from CtPagar a, Fornecedores b, CtItPag c"));
    // These are inner joins: an instalment needs both its CtPagar header, matched by supplier and
    // document, and a supplier row to be listed.
    q.Adiciona(QStringLiteral("Where a.CodFor = b.CodFor"));
    q.Adiciona(QStringLiteral("and a.CodFor = c.CodFor"));
    q.Adiciona(QStringLiteral("and a.Documento = c.Documento"));
    // Rows carrying another group's mark are dropped while those marked 'GRUPO' stay, so a
    // gathered debt is not listed twice.
    q.Adiciona(QStringLiteral("and (c.DocGrupo is Null or c.DocGrupo = '' or c.DocGrupo = 'GRUPO')"));
    q.FiltroTexto(QStringLiteral("and c.Especie = :pEspecie"), e.Especie);
    // With 0 no condition is added. A null flag matches neither 'S' nor 'N', so such rows appear
    // only with 0.
    if (e.BoletaChegou == 1) q.Adiciona(QStringLiteral("and c.BoletaChegou = 'S'"));
    if (e.BoletaChegou == 2) q.Adiciona(QStringLiteral("and c.BoletaChegou = 'N'"));
    q.FiltroData(QStringLiteral("and a.DataEmi >= :pDataEmiIni"), e.DataEmiIni);
    q.FiltroData(QStringLiteral("and a.DataEmi <= :pDataEmiFin"), e.DataEmiFin);
    q.FiltroData(QStringLiteral("and c.DataVenc >= :pDataVenIni"), e.DataVenIni);
    q.FiltroData(QStringLiteral("and c.DataVenc <= :pDataVenFin"), e.DataVenFin);
    q.FiltroData(QStringLiteral("and c.DataPagto >= :pDataPagIni"), e.DataPagIni);
    q.FiltroData(QStringLiteral("and c.DataPagto <= :pDataPagFin"), e.DataPagFin);
    // The effective kind is used, not the chosen one, so the payment-date layout asks for paid
    // rows even when Conta says otherwise. Todas adds no condition.
    if (e.ContaEfetiva() == TContaPag::APagar) q.Adiciona(QStringLiteral("and c.DataPagto is Null"));
    if (e.ContaEfetiva() == TContaPag::Pagas) q.Adiciona(QStringLiteral("and c.DataPagto is not Null"));
    q.FiltroInteiro(QStringLiteral("and c.CodLocalPag = :pCodLocalPag"), e.CodLocalPag);
    q.FiltroInteiro(QStringLiteral("and a.CodFor = :pCodFor"), e.CodFor);
    if (e.TipoFor > 0) q.FiltroValor(QStringLiteral("and b.TipoFor = :pTipoFor"), e.TipoFor - 1);
    // A null code never satisfies "in", so instalments without a payment form need their own test.
    // The parentheses keep the "or" from undoing the conditions before it.
    if (e.SemFinalizadora) q.FiltroLista(QStringLiteral("and (a.CodFinal in (%1) or a.CodFinal is Null)"), QStringLiteral("pFinal"), e.Finalizadoras);
    else q.FiltroLista(QStringLiteral("and a.CodFinal in (%1)"), QStringLiteral("pFinal"), e.Finalizadoras);
    // The order closes the statement, so new conditions belong above this line. In the due-date
    // layout it leaves rows of one date unordered, and MontaCtPag sorts them.
    q.Adiciona(Layout(e.Layout).Ordem);
    return q;
}

TRecusaPag ValidaCtPag(const TEstadoRelCtPag& e, QSqlDatabase db) {
    // The checks run in this order and stop at the first refusal. The table holds references to
    // the strings of e, which outlive it.
    const struct {
        const QString& texto;
        const char* controle;
        const char* mensagem;
    } datas[] = {{e.DataEmiIni, "mseDataEmiIni", "Data de emissão inicial inválida!"},
                 {e.DataEmiFin, "mseDataEmiFin", "Data de emissão final inválida!"},
                 {e.DataVenIni, "mseDataVenIni", "Data de vencimento inicial inválida!"},
                 {e.DataVenFin, "mseDataVenFin", "Data de vencimento final inválida!"},
                 {e.DataPagIni, "mseDataPagIni", "Data de pagamento inicial inválida!"},
                 {e.DataPagFin, "mseDataPagFin", "Data de pagamento final inválida!"}};
    for (const auto& d : datas) {
        if (TextoVazio(d.texto)) continue;
        try {
            // The converted date is discarded; the call is made for its exception, which becomes
            // the message of that field.
            DataDigitada(d.texto);
        } catch (const EOrvalis&) {
            return {QString::fromUtf8(d.mensagem), QString::fromLatin1(d.controle)};
        }
    }
    bool ok = false;
    // Empty text, letters, 0 and negative numbers are all refused, so MontaCtPag can convert the
    // page again without checking.
    const int pagina = e.PagInicial.trimmed().toInt(&ok);
    if (!ok || pagina < 1) return {kMsgPaginaInicialPag, QStringLiteral("edtPagInicial")};
    try {
        // The key column itself is read back, so a null result means that no row has that code.
        if (!TextoVazio(e.CodLocalPag) &&
            ValorLeitura(QStringLiteral("Select CodLocalPag From LocalPag Where CodLocalPag = :p"), {InteiroDigitado(e.CodLocalPag)}, db)
                .isNull())
            return {kMsgLocalPagPag, QStringLiteral("mseCodLocalPag")};
        if (!TextoVazio(e.CodFor) &&
            ValorLeitura(QStringLiteral("Select CodFor From Fornecedores Where CodFor = :p"), {InteiroDigitado(e.CodFor)}, db).isNull())
            return {QStringLiteral("Fornecedor não encontrado!"), QStringLiteral("mseCodFor")};
    } catch (const EConversao& x) {
        return {x.Mensagem(), TextoVazio(e.CodFor) ? QStringLiteral("mseCodLocalPag") : QStringLiteral("mseCodFor")};
    }
    return {};
}

void MontaCtPag(TImpressoraTexto& rdp, const TEstadoRelCtPag& e, QSqlDatabase db) {
    const TLayout& lay = Layout(e.Layout);
    // Todas counts as paid here, so a mixed list gets the payment columns, with an empty date on
    // rows still open.
    const bool pago = e.ContaEfetiva() != TContaPag::APagar;
    const TColunas& col = pago ? lay.Pago : lay.APagar;
    const QString titulo = e.ContaEfetiva() == TContaPag::APagar ? QStringLiteral("RELATORIO DE CONTAS A PAGAR")
                                                                  : QStringLiteral("RELATORIO DE CONTAS PAGAS");
    // The payment forms as they stand at this print, inactive ones too.
    ctreceb::TFinalizadorasRelatorio fins = ctreceb::CarregaFinalizadorasRelatorio(false, db);
    // Keyed by the code as text, the way the totals carry it; the row's integer code is turned
    // into text before the lookup.
    QHash<QString, QString> desFinal;
    for (const auto& f : fins.Totais) desFinal.insert(f.CodFinal, f.DesFinal);
    // Read once before the rows, which avoids one query per instalment.
    QHash<int, QString> desLocal;
    {
        TLeituraSQL l(QStringLiteral("Select CodLocalPag, DesLocalPag From LocalPag"), QVariantList(), db);
        while (l.Proxima()) desLocal.insert(l.Inteiro(0), l.Texto(1));
    }

    TFluxoPagina f(rdp, 60, e.PagInicial.trimmed().toInt());
    // Both page callbacks are set before Inicia. They capture the title and the filters by
    // reference, and these live until the end of this function.
    f.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(titulo);
        p.Linha(1, TextoVazio(e.CodFor) ? QStringLiteral("FORNECEDOR : - ")
                                        : QStringLiteral("FORNECEDOR : ") + e.CodFor.trimmed() + QStringLiteral(" - ") + e.NomeFor.trimmed());
        p.Linha(1, QStringLiteral("EMISSÃO    : ") + Mostrada(e.DataEmiIni) + QStringLiteral(" a ") + Mostrada(e.DataEmiFin));
        p.Linha(1, QStringLiteral("VENCIMENTO : ") + Mostrada(e.DataVenIni) + QStringLiteral(" a ") + Mostrada(e.DataVenFin));
        p.Linha(1, QStringLiteral("PAGAMENTO  : ") + Mostrada(e.DataPagIni) + QStringLiteral(" a ") + Mostrada(e.DataPagFin));
        p.Linha(1, QString(kLargura, QLatin1Char('-')));
    };
    f.Repeticao = [&](TFluxoPagina& p) {
        p.CabecalhoRD(titulo);
        p.Avanca();
    };
    f.Inicia();
    // A column of -1 prints nothing, so the row code below can name every field without asking
    // which layout is in use.
    auto valor = [&](int l, int c, double v) {
        if (c > 0) f.Texto(l, c, FormataAlinhado(kMascara, v));
    };
    auto texto = [&](int l, int c, const QString& t, int corte = 0) {
        if (c > 0) f.Texto(l, c, corte > 0 ? t.left(corte) : t);
    };

    TLeituraSQL q = ConsultaCtPag(e).Abre(db);
    bool primeiro = true;
    QString chave;
    int itensGrupo = 0, itens = 0;
    double grupoValor = 0, grupoPago = 0, totalValor = 0, totalPago = 0;
    // A group of one row gets no subtotal, as it would repeat the row's own values. The same test
    // makes the call harmless when no row was printed.
    auto fechaGrupo = [&] {
        if (itensGrupo <= 1) return;
        const int l = f.Proxima();
        if (e.Layout == TLayoutCtPag::Vencimento) f.Texto(l, 1, QStringLiteral("Total de itens: ") + QString::number(itensGrupo));
        f.Texto(l, lay.Subtotal, QStringLiteral("----------"));
        if (pago) f.Texto(l, lay.SubtotalPago, QStringLiteral("----------"));
        const int s = f.Proxima();
        valor(s, lay.Subtotal, grupoValor);
        if (pago) valor(s, lay.SubtotalPago, grupoPago);
    };
    // Prints one row and, when its key differs from the previous one, first closes the old group
    // and opens the next.
    auto imprime = [&](const TLinhaPag& r) {
        QString nova;
        QString cabecalho;
        switch (e.Layout) {
        case TLayoutCtPag::Vencimento:
            nova = Data(r.Vencimento);
            cabecalho = QStringLiteral("VENCIMENTO : ") + nova;
            break;
        case TLayoutCtPag::Fornecedor:
            // Two suppliers of one name are two groups.
            nova = QString::number(r.CodFor);
            cabecalho = QStringLiteral("FORNECEDOR : ") + QString::number(r.CodFor) + QStringLiteral(" - ") + r.NomeFor;
            break;
        case TLayoutCtPag::Pagamento:
            nova = Data(r.Pagamento);
            cabecalho = QStringLiteral("PAGAMENTO : ") + nova;
            break;
        }
        // The flag is needed beside the key: a first row without a date has an empty key, equal to
        // the initial one, and would otherwise get no heading.
        if (primeiro || nova != chave) {
            // Must come before the counters are reset below, because the subtotal is printed from
            // them.
            if (!primeiro) fechaGrupo();
            f.Avanca(primeiro ? (lay.BrancoAntesDoPrimeiro ? 1 : 0) : 1);
            f.Texto(f.Proxima(), 1, cabecalho);
            f.Texto(f.Proxima(), 1, pago ? lay.CabecalhoPago : lay.CabecalhoAPagar);
            chave = nova;
            primeiro = false;
            itensGrupo = 0;
            grupoValor = grupoPago = 0;
        }
        const int l = f.Proxima();
        texto(l, col.Fornecedor, QString::number(r.CodFor) + col.SeparadorFornecedor + r.NomeFor, col.CorteFornecedor);
        texto(l, col.Vencimento, Data(r.Vencimento));
        texto(l, col.Documento, r.Documento);
        texto(l, col.Duplicata, r.Duplicata);
        texto(l, col.Emissao, Data(r.Emissao));
        valor(l, col.Valor, r.Valor);
        texto(l, col.DataPagto, Data(r.Pagamento));
        valor(l, col.ValPagto, r.Pago);
        texto(l, col.Boleta, r.Boleta);
        texto(l, col.Especie, r.Especie);
        const QString codFinal = r.CodFinal.isNull() ? QString() : QString::number(r.CodFinal.toInt());
        // A code with no description in the table still prints, as "7-".
        if (!codFinal.isEmpty()) texto(l, col.Finalizadora, codFinal + QStringLiteral("-") + desFinal.value(codFinal), col.CorteFinalizadora);
        if (!r.CodLocal.isNull())
            texto(l, col.Local, QString::number(r.CodLocal.toInt()) + QStringLiteral("-") + desLocal.value(r.CodLocal.toInt()), col.CorteLocal);
        ++itensGrupo;
        ++itens;
        grupoValor += r.Valor;
        grupoPago += r.Pago;
        totalValor += r.Valor;
        totalPago += r.Pago;
        // The summary agrees with the total it stands under: paid values in the paid layouts.
        fins.Soma(r.CodFinal.isNull() ? QVariant() : QVariant(codFinal), pago ? r.Pago : r.Valor);
    };
    if (e.Layout == TLayoutCtPag::Vencimento) {
        // One due date at a time, put in order before it is printed.
        std::vector<TLinhaPag> dia;
        // Sorts and prints the rows held for one date, then empties the buffer for the next. On an
        // empty buffer it does nothing.
        auto esvazia = [&] {
            std::sort(dia.begin(), dia.end(), EmOrdemNoDia);
            for (const TLinhaPag& r : dia) imprime(r);
            dia.clear();
        };
        while (q.Proxima()) {
            TLinhaPag r = LeLinha(q);
            // The date is compared before the row is stored, so the new row opens the next day.
            // With two rows of 10/05 and one of 11/05, the third row sends the first two to print.
            // This relies on the query's order by due date.
            if (!dia.empty() && dia.front().Vencimento != r.Vencimento) esvazia();
            dia.push_back(std::move(r));
        }
        // No later row arrives to push out the last date, so it is printed here.
        esvazia();
    } else {
        while (q.Proxima()) imprime(LeLinha(q));
    }
    // The last group is closed here for the same reason, in all layouts.
    fechaGrupo();
    // Room is asked for the whole block of totals at once: three lines in the due-date layout,
    // which adds the item count, and two in the others.
    const int t = f.Reserva(e.Layout == TLayoutCtPag::Vencimento ? 3 : 2);
    f.DefineLinha(t);
    if (e.Layout == TLayoutCtPag::Vencimento) f.Linha(1, QStringLiteral("Total de itens: ") + QString::number(itens));
    f.Linha(1, QStringLiteral("Total geral a pagar...: ") + FormataAlinhado(kMascara, totalValor));
    f.Linha(1, QStringLiteral("Total pago............: ") + FormataAlinhado(kMascara, totalPago));
    f.Texto(f.Proxima(2), 1, QStringLiteral("Resumo por finalizadoras : "));
    double soma = 0;
    for (const auto& fin : fins.Totais) {
        // Forms without a positive total are neither listed nor added: totals of 100, 0 and 50
        // give two lines and a sum of 150.
        if (fin.Valor <= 0) continue;
        const int l = f.Proxima();
        f.Texto(l, 1, fin.DesFinal);
        valor(l, lay.Resumo, fin.Valor);
        soma += fin.Valor;
    }
    const int l = f.Proxima();
    f.Texto(l, 1, QStringLiteral("Total"));
    valor(l, lay.Resumo, soma);
}

bool ImprimeCtPag(const TEstadoRelCtPag& e, QSqlDatabase db) {
    // The statement is composed once just for its conversions, so that a bad typed value stops the
    // print before a job exists. MontaCtPag composes it again to run it.
    if (!ConsultaValida([&] { ConsultaCtPag(e); })) return false;
    TImpressoraTexto rdp;
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE PAGAMENTOS");
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaCtPag(r, e, db); });
}

}  // namespace orv::relatorios::ctpag
