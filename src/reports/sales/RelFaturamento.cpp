/*
 * Builds one statement and opens it twice: ImprimeFaturamento first tries it to see whether the
 * filters convert and a row exists, then MontaFaturamento opens it again inside the print job and
 * writes one fixed-width text line per row. The columns are read by position, 0 to 18, so the
 * Select list and the printing loop have to change together. Each part of a line is cut or padded
 * to a set width, which keeps the values under the headings.
 */
#include "reports/sales/RelFaturamento.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios::faturamento {

namespace {

// Cut to, or filled with blanks up to, the width.
QString P(const QString& t, int n) { return t.left(n).leftJustified(n, QLatin1Char(' ')); }
// A null date becomes an empty text, which P then pads, so the columns after it stay in place.
QString Data(const TLeituraSQL& l, int c) { return l.Nulo(c) ? QString() : l.Data(c).toString(kFormatoData); }
// The value's own type decides how it is read: a date with time or a time is formatted, and
// anything else is taken as text and cut to five characters, so "14:35:20" gives "14:35".
QString Hora(const TLeituraSQL& l, int c) {
    if (l.Nulo(c)) return {};
    const QVariant v = l.Valor(c);
    if (v.canConvert<QDateTime>() && v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("HH:mm"));
    if (v.metaType().id() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm"));
    return v.toString().left(5);
}

}  // namespace

// The inner joins leave out an order without a quote or a customer, while the left joins keep one
// that lacks a seller, pre-sale, coupon or invoice, with nulls in those columns. The coupon number
// is cast inside a Case after a test for one to nine digits, so a blank or lettered Coo matches no
// coupon instead of failing the statement, and nine digits still fit an Integer.
TConsultaRelatorio ConsultaFaturamento(const TFiltroFaturamento& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select O.CodOrc, O.Data as DataOrc, VO.NomeVen, PV.CodPed, PV.CodCli, C.NomeCli, PV.Data as DataPV,"));
    q.Adiciona(QStringLiteral("PV.Hora as HoraPV, VP.NomeVen, PV.TotalPed, PD.CodPed, PD.Data, PD.Hora, PD.Coo,"));
    q.Adiciona(QStringLiteral("CF.Data as DataCupom, CF.Total, NF.NumNF, NF.DataEmi, NF.TotalNota"));
    q.Adiciona(QStringLiteral("From Orcamentos O"));
    q.Adiciona(QStringLiteral("Inner Join Pedidos PV On PV.CodOrc = O.CodOrc"));
    q.Adiciona(QStringLiteral("Inner Join Clientes C On PV.CodCli = C.CodCli"));
    q.Adiciona(QStringLiteral("Left Join Vendedores VO On VO.CodVen = O.CodVen"));
    q.Adiciona(QStringLiteral("Left Join Vendedores VP On VP.CodVen = PV.CodVen"));
    q.Adiciona(QStringLiteral("Left Join PdvPedVenda PD On PD.CodPed = PV.CodPedECF"));
    // The coupon the pre-sale names: its number, printed on the pre-sale's day by the printer the
    // pre-sale names, not cancelled. A pre-sale that names no printer takes the coupon only when no
    // other printer gave that number that day: two printers' coupons are never both its own.
    q.Adiciona(QStringLiteral("Left Join CupomFiscal CF On CF.Coo = (Case When Trim(PD.Coo) Similar To '[0-9]{1,9}' Then Cast(Trim(PD.Coo) as Integer) End)"));
    // The half-open range takes the pre-sale's whole day, whatever time the coupon's date carries.
    q.Adiciona(QStringLiteral("  And CF.Data >= PD.Data And CF.Data < PD.Data + 1 And Coalesce(CF.Cancelado, 'N') <> 'S'"));
    q.Adiciona(QStringLiteral("  And (Exists (Select 1 From ECF E Where E.CodECF = CF.CodECF And E.Serie = Trim(PD.SerieECF))"));
    q.Adiciona(QStringLiteral("    Or (Coalesce(Trim(PD.SerieECF), '') = '' And Not Exists (Select 1 From CupomFiscal C2 Where C2.Coo = CF.Coo"));
    q.Adiciona(QStringLiteral("      And C2.CodECF <> CF.CodECF And C2.Data >= PD.Data And C2.Data < PD.Data + 1 And Coalesce(C2.Cancelado, 'N') <> 'S')))"));
    q.Adiciona(QStringLiteral("Left Join NFVenda NF On NF.NumNF = PV.CodNF"));
    // This condition is always true and is there so that each optional filter can start with And.
    q.Adiciona(QStringLiteral("Where 1 = 1"));
    // The comparison also drops a null CodPedECF, so without the option just the orders that have
    // a pre-sale number are listed.
    if (!f.NaoExportados) q.Adiciona(QStringLiteral("And PV.CodPedECF > 0"));
    q.FiltroInteiro(QStringLiteral("And PV.CodCli = :pCodCli"), f.CodCli);
    q.FiltroInteiro(QStringLiteral("And PV.CodPed = :pCodPed"), f.CodPed);
    q.FiltroData(QStringLiteral("And PV.Data >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("And PV.Data <= :pDataFin"), f.DataFin);
    q.FiltroInteiro(QStringLiteral("And PV.CodVen = :pCodVen"), f.CodVen);
    q.Adiciona(QStringLiteral("Order By PV.CodPed"));
    return q;
}

void ConfiguraFaturamento(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 155;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S10cpp;
    rdp.Config.Orientacao = TOrientacao::poLandscape;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de faturamento");
}

// The loop never adds to linha itself: the printing helpers move it on, and the page test further
// down depends on that.
void MontaFaturamento(TImpressoraTexto& rdp, const TFiltroFaturamento& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaFaturamento(f).Abre(db);
    int linha = 1;
    const int pagina = 1;
    CabecalhoRD(rdp, QStringLiteral("Relatório de faturamento"), linha, pagina);
    auto titulos = [&] {
        ImprimeLinhaRD(rdp, linha, 1, 1,
                       QStringLiteral("ORCAMENTO ORVALIS                           |PEDIDO ORVALIS                                |ORCAMENTO SEF          |CUPOM/NF"));
        ImprimeLinhaRD(rdp, linha, 1, 1,
                       QStringLiteral("Cliente         Orç.  Data       Vendedor |N°PV   Data/Hora        Vendedor       Valor|Numero Data/Hora       |Cupom   NF     Data/Hora             Valor"));
        ImprimeLinhaRD(rdp, linha, 1, 1, QString(rdp.TamanhoQteColunas(), QLatin1Char('-')));
    };
    titulos();
    while (q.Proxima()) {
        // Taking the formatted amounts at their masks' widths, the five parts of a row add up to
        // 16 + 27 + 45 + 24 + 42 = 154 characters, within the 155 columns set in
        // ConfiguraFaturamento. Widening a field uses up the one column left.
        QString s = P(QString::number(q.Inteiro(4)) + QLatin1Char('-') + q.Texto(5), 15) + QLatin1Char(' ');
        s += P(QString::number(q.Inteiro(0)), 6) + P(Data(q, 1), 10) + QLatin1Char(' ') + P(q.Texto(2), 9) + QLatin1Char('|');
        s += P(QString::number(q.Inteiro(3)), 6) + QLatin1Char(' ') + P(Data(q, 6), 10) + QLatin1Char(' ') + P(Hora(q, 7), 5) +
             QLatin1Char(' ') + P(q.Texto(8), 9) + QLatin1Char(' ') + FormataAlinhado(QStringLiteral("######0.00"), q.Real(9)) +
             QLatin1Char('|');
        const bool preVenda = !q.Nulo(10);
        s += P(preVenda ? QString::number(q.Inteiro(10)) : QString(), 6) + QLatin1Char(' ') + P(Data(q, 11), 10) +
             QLatin1Char(' ') + P(Hora(q, 12), 5) + QLatin1Char('|');
        // The number printed is the pre-sale's own, so it appears even when no coupon row was
        // matched. The date, time and total are then filled with blanks.
        if (preVenda && !q.Texto(13).trimmed().isEmpty()) {
            // The coupon wins over an invoice the order may also have.
            s += P(q.Texto(13).trimmed(), 7) + QString(8, QLatin1Char(' ')) + P(Data(q, 14), 10) + QLatin1Char(' ') + P(Hora(q, 14), 5) +
                 QLatin1Char(' ') + (q.Nulo(15) ? QString(10, QLatin1Char(' ')) : FormataAlinhado(QStringLiteral("######0.00"), q.Real(15)));
        } else if (!q.Nulo(16)) {
            // Eight blanks stand in for the coupon number and its separator. The mask here is one
            // character wider than the coupon's and takes the place of the blank before the
            // amount, so both branches are 42 characters long.
            s += QString(8, QLatin1Char(' ')) + P(QString::number(q.Inteiro(16)), 6) + QLatin1Char(' ') + P(Data(q, 17), 10) +
                 QLatin1Char(' ') + P(Hora(q, 17), 5) + FormataAlinhado(QStringLiteral("#######0.00"), q.Real(18));
        }
        if (linha > 65) {
            rdp.NovaPagina();
            linha = 1;
            titulos();
        }
        ImprimeLinhaRD(rdp, linha, 1, 1, s);
    }
}

bool ImprimeFaturamento(const TFiltroFaturamento& f, QSqlDatabase db) {
    bool vazio = true;
    // The trial run reads a single row, enough to tell an empty result from a filled one before a
    // print job is started. The job later repeats the query and does not reuse this reading.
    if (!ConsultaValida([&] {
            TLeituraSQL l = ConsultaFaturamento(f).Abre(db);
            vazio = !l.Proxima();
        }))
        return false;
    if (vazio) {
        MostraAviso(kMsgNenhumRegistro);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraFaturamento(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaFaturamento(r, f, db); });
}

}  // namespace orv::relatorios::faturamento
