/*
 * Prints a period's sales orders in three passes over Pedidos, one per document kind, and totals
 * the documents that count. ImprimeDocFiscais first checks the typed dates and settles which
 * database holds the coupons, then hands that connection to MontaDocFiscais, where an invalid one
 * stands for this database's own tables. MontaDocFiscais runs ConsultaDocFiscais once per kind
 * and, for the coupon kind, one further statement per order. The sum is carried across the three
 * passes in cents.
 */
#include "reports/sales/RelDocFiscais.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "shell/ExportaCadastros.h"

namespace orv::relatorios::docfiscais {

namespace {

QString TextoData(const QDate& d) { return d.isNull() ? QString() : d.toString(kFormatoData); }

// The coupon statement for the chosen source.
QString SqlCupom(bool principal) {
    // The test for a valid coupon differs with the table: status 'P' here, a Cancelado flag in
    // CupomFiscal, where null reads as 'N'. Both statements return the same four columns in the
    // same order, so MontaDocFiscais reads either by position. First 1 with the date order keeps
    // the earliest coupon of an order.
    if (principal)
        return QStringLiteral("Select First 1 c.CCF, c.COO, c.Total, c.Data From PDVCupomFiscal c Where c.CodPed = ? And c.Status = 'P' Order By c.Data");
    return QStringLiteral("Select First 1 c.CCF, c.COO, c.Total, c.Data From CupomFiscal c Where c.CodPed = ? And Coalesce(c.Cancelado, 'N') <> 'S' Order By c.Data");
}

}  // namespace

// The first three columns are the same for each kind; MontaDocFiscais reads the rest by position,
// so column 3 is the note number for "NF" and CodPedECF for "CF". A `tipo` other than these two
// falls into the last branch, the orders with neither document.
TConsultaRelatorio ConsultaDocFiscais(const TFiltroDocFiscais& f, const QString& tipo) {
    TConsultaRelatorio q;
    if (tipo == QLatin1String("NF")) {
        q.Adiciona(QStringLiteral("Select c.NomeCli, p.CodPed, p.Data, n.NumNF, n.DataEmi, n.TotalNota, n.Status"));
        q.Adiciona(QStringLiteral("From Pedidos p Inner Join NFVenda n On p.CodNF = n.NumNF Inner Join Clientes c On p.CodCli = c.CodCli"));
        q.Adiciona(QStringLiteral("Where p.CodNF is not null"));
    } else if (tipo == QLatin1String("CF")) {
        q.Adiciona(QStringLiteral("Select c.NomeCli, p.CodPed, p.Data, p.CodPedECF"));
        q.Adiciona(QStringLiteral("From Pedidos p Inner Join Clientes c On p.CodCli = c.CodCli"));
        q.Adiciona(QStringLiteral("Where p.CodPedECF is not null"));
    } else {
        q.Adiciona(QStringLiteral("Select c.NomeCli, p.CodPed, p.Data"));
        q.Adiciona(QStringLiteral("From Pedidos p Inner Join Clientes c On p.CodCli = c.CodCli"));
        q.Adiciona(QStringLiteral("Where p.CodPedECF is null And p.CodNF is null"));
    }
    q.FiltroData(QStringLiteral("And p.Data >= :pDataIni"), f.DataIni);
    // The last day is taken whole by stopping before the next one: 31/01/2026 becomes p.Data <
    // 01/02/2026, so a time of day stored on the 31st still passes.
    if (!TextoVazio(f.DataFin)) q.FiltroValor(QStringLiteral("And p.Data < :pDataFin"), DataDigitada(f.DataFin).addDays(1));
    if (f.Cancelados == TCancelados::NaoCancelados) q.Adiciona(QStringLiteral("And p.Cancelado = 'N'"));
    if (f.Cancelados == TCancelados::Cancelados) q.Adiciona(QStringLiteral("And p.Cancelado = 'S'"));
    // By the date index alone, so the first page comes without sorting the whole period.
    q.Adiciona(QStringLiteral("Order by p.Data"));
    return q;
}

TFonteCupons FonteCuponsPadrao(QSqlDatabase db) {
    // Trimmed and upper-cased because ImprimeDocFiscais compares it with exactly "S". The
    // connection is opened only when AbrePDV is called.
    return {ValorLeitura(QStringLiteral("Select TipoPDV From Config"), {}, db).toString().trimmed().toUpper(),
            [] { return AbreConexaoPDV(); }};
}

void ConfiguraDocFiscais(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 64;
    rdp.Config.TamanhoQteColunas = 106;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relação de documentos fiscais");
}

void MontaDocFiscais(TImpressoraTexto& rdp, const TFiltroDocFiscais& f, QSqlDatabase pdv, QSqlDatabase db) {
    const bool principal = !pdv.isValid();
    QSqlDatabase bancoCupom = principal ? db : pdv;
    const QString sqlCupom = SqlCupom(principal);
    TFluxoPagina fluxo(rdp, 60);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        const int W = p.Rdp().TamanhoQteColunas();
        const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QString pagina = QStringLiteral("Pagina : ") + QString::number(p.Pagina());
        const QString titulo = QStringLiteral("RELATORIO DE DOCUMENTO FISCAIS");
        p.Texto(1, 1, QStringLiteral("ORVALIS VERSAO 6"));
        // Ends flush with the right margin: 19 characters on 106 columns start at column 88.
        p.Texto(1, W - int(agora.size()) + 1, agora);
        p.Texto(2, W - int(pagina.size()) + 1, pagina);
        p.Texto(3, (W - int(titulo.size())) / 2, titulo);
        p.Texto(5, 1, QString(W, QLatin1Char('-')));
        p.Texto(6, 1, QStringLiteral("PERÍODO : ") + f.DataIni + QStringLiteral(" a ") + f.DataFin);
        const struct {
            int coluna;
            const char* texto;
        } t[] = {{1, "CLIENTE"}, {32, "PEDIDO"}, {41, "DATA PED. "}, {53, "DOCUMENTO "}, {65, "EMISSAO   "}, {77, "     VALOR"}, {89, "TIPO"}};
        for (const auto& x : t) p.Texto(8, x.coluna, QString::fromLatin1(x.texto));
        p.DefineLinha(9);
    };
    fluxo.Inicia();
    // Whole cents keep binary fractions from drifting over a long list: 10.10 and 20.20 add up as
    // 1010 + 2020 = 3030, printed as 30.30.
    qint64 centavos = 0;
    for (const QString& tipo : {QStringLiteral("CF"), QStringLiteral("NF"), QStringLiteral("PD")}) {
        TLeituraSQL q = ConsultaDocFiscais(f, tipo).Abre(db);
        while (q.Proxima()) {
            const int l = fluxo.ProximaLinha();
            fluxo.Texto(l, 1, q.Texto(0).left(30));
            fluxo.Texto(l, 32, QString::number(q.Inteiro(1)));
            fluxo.Texto(l, 41, TextoData(q.Data(2)));
            if (tipo == QLatin1String("NF")) {
                fluxo.Texto(l, 53, QString::number(q.Inteiro(3)));
                // Only an authorised NF-e covers the order and counts.
                const int status = q.Inteiro(6);
                // The note's number is printed whatever its status; the issue date and the value
                // need one of these two, so a line may show a number and add nothing to the total.
                if (!q.Nulo(6) && (status == -1 || status == -2)) {
                    fluxo.Texto(l, 65, TextoData(q.Data(4)));
                    fluxo.Valor(l, 77, QStringLiteral("######0.00"), q.Real(5));
                    centavos += qRound64(q.Real(5) * 100.0);
                }
            } else if (tipo == QLatin1String("CF") && !sqlCupom.isEmpty()) {
                // The coupon is looked up by the order's CodPedECF, not by its CodPed. When none
                // is found the line still prints, with customer, order and type.
                TLeituraSQL c(sqlCupom, {q.Inteiro(3)}, bancoCupom, TLeituraSQL::Mantido);
                if (c.Proxima()) {
                    fluxo.Texto(l, 53, QString::number(c.Inteiro(1)));
                    fluxo.Texto(l, 65, TextoData(c.Data(3)));
                    fluxo.Valor(l, 77, QStringLiteral("######0.00"), c.Real(2));
                    centavos += qRound64(c.Real(2) * 100.0);
                }
            }
            fluxo.Texto(l, 89, tipo);
            fluxo.Avanca();
        }
    }
    const int l = fluxo.Reserva(2);
    fluxo.Texto(l, 77, QStringLiteral("-----------"));
    fluxo.Valor(l + 1, 77, QStringLiteral("######0.00"), double(centavos) / 100.0);
}

bool ImprimeDocFiscais(const TFiltroDocFiscais& f, const TFonteCupons& fonte, QSqlDatabase db) {
    // Built only to try the typed dates, which the three kinds filter alike, so one kind is
    // enough; the statement is not opened here.
    if (!ConsultaValida([&] { ConsultaDocFiscais(f, QStringLiteral("NF")); })) return false;
    QSqlDatabase pdv;
    if (fonte.TipoPDV != QLatin1String("S")) {
        try {
            pdv = fonte.AbrePDV();
        } catch (const EOrvalis&) {
            // A failed opening becomes an invalid connection, so the one test below covers it as
            // well as a connection returned closed.
            pdv = QSqlDatabase();
        }
        // Has to stop here: passed on, an invalid `pdv` would make MontaDocFiscais read
        // PDVCupomFiscal in this database.
        if (!pdv.isValid() || !pdv.isOpen()) {
            MostraErro(kMsgSemConexaoPDV);
            return false;
        }
        try {
            // Names each column that SqlCupom returns or filters on, so a table of another shape
            // fails before the print job exists. An empty table passes, as no row is asked for.
            TLeituraSQL forma(QStringLiteral("Select First 1 c.CCF, c.COO, c.Total, c.Data, c.CodPed, c.Cancelado From CupomFiscal c"), QVariantList{}, pdv);
        } catch (const EOrvalis&) {
            MostraErro(kMsgFormatoPDV);
            return false;
        }
    }
    TImpressoraTexto rdp;
    ConfiguraDocFiscais(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaDocFiscais(r, f, pdv, db); });
}

}  // namespace orv::relatorios::docfiscais
