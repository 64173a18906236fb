/*
 * Lays out two paper documents at fixed line and column positions: one claim's sheet, and a
 * filtered list of claims with totals. The layout functions write to a printer they are given,
 * setting its page size and font before opening it; the overloads without a printer wrap them and
 * return the finished document. The sheet prints a claim the caller has already loaded and asks
 * the database just for the cost. The report builds its own query and prints row by row while
 * reading.
 */
#include "logistics/garantias/ImpressaoGarantias.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "logistics/ImpressaoRota.h"

#include <cmath>

namespace orv::garantias {

namespace {

// An invalid date prints as blank, so unfinished stages of a claim leave their place empty.
QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
QString Opc(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

const QString kTituloRel = QStringLiteral("Relatório de garantias");
// Printed as one string from column 1, so its spacing must follow the column numbers used for the
// rows: Pedido falls on 7 and Produto on 14.
const QString kColunasRel = QStringLiteral(
    "Nº    Pedido Produto                     Qtde  Custo NF Cliente             Dt.garantia Data/NF envio       Finalização NF entr. Fornecedor");

}  // namespace

// A quantity equal to its floor loses its decimals: 3.0 gives "3", while 2.5 gives "2,50".
QString TextoQtd(double q) {
    if (q == std::floor(q)) return QString::number(qint64(q));
    return FormataFloat(QStringLiteral("#0.00"), q);
}

void MontaFichaGarantia(TImpressoraTexto& rdp, const TGarantia& g, QSqlDatabase db) {
    rdp.Config.TamanhoQteLinhas = 33;
    rdp.Config.TamanhoQteColunas = 80;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TamanhoQteLPP = TLinhasPorPolegada::Seis;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Ficha de garantia");
    // Without a purchase invoice the sheet falls back on the last purchase cost, whereas the
    // report leaves the cost blank. This figure is not multiplied by the quantity, as the report's
    // is.
    const double custo = g.NFCompra.trimmed().isEmpty() ? UltimoCustoCompra(g.CodPro, db)
                                                        : CustoItemNFProduto(g.CodPro, g.CodFor.value_or(0), g.NFCompra.trimmed(), db);
    const QString hifens(77, QLatin1Char('-'));
    rdp.Abre();
    rdp.ImprimeEstilo(3, 15, QStringLiteral("FICHA DE GARANTIA - Nº ") + QString::number(g.CodGarantia), Snegrito | Sexpandido);
    rdp.Imprime(5, 3, QStringLiteral("Data garantia: ") + Data(g.DataGarantia));
    rdp.Imprime(6, 3, QStringLiteral("PV de origem: ") + Opc(g.CodPed));
    // Joined without a space, which reads well only while at most one of the two names is filled.
    rdp.Imprime(7, 3, QStringLiteral("Cliente: ") + g.NomeCli + g.NomeCliAvulsa);
    rdp.Imprime(9, 3, hifens);
    rdp.Imprime(11, 3, QStringLiteral("DADOS DO PRODUTO:"));
    rdp.Imprime(12, 3, QStringLiteral("Cód. interno: ") + QString::number(g.CodPro));
    rdp.Imprime(12, 25, QStringLiteral("Cód. fabricante: ") + g.CodProFabr);
    rdp.Imprime(13, 3, QStringLiteral("Descrição: ") + g.DescDescPro);
    rdp.Imprime(14, 3, QStringLiteral("Qtde: ") + TextoQtd(g.Qtd));
    rdp.Imprime(14, 25, QStringLiteral("Custo: ") + FormataFloat(QStringLiteral("#0.00"), custo));
    rdp.Imprime(15, 3, QStringLiteral("Defeito: ") + g.Defeito);
    rdp.Imprime(17, 3, hifens);
    rdp.Imprime(19, 3, QStringLiteral("DADOS DO FORNECEDOR: "));
    rdp.Imprime(20, 3, QStringLiteral("Nome:") + g.NomeFor);
    rdp.Imprime(21, 3, QStringLiteral("NF Compra:") + g.NFCompra);
    rdp.Imprime(21, 25, QStringLiteral("NF Envio:") + Opc(g.NFEnvio));
    rdp.Imprime(21, 45, QStringLiteral("Data envio: ") + Data(g.DataEnvio));
    rdp.Imprime(23, 3, hifens);
    rdp.Imprime(25, 3, QStringLiteral("DADOS DA TROCA: "));
    rdp.Imprime(26, 3, QStringLiteral("Nº PV troca:") + Opc(g.CodPedTroca));
    rdp.Imprime(26, 25, QStringLiteral("Crédito gerado:") + g.Credito);
    rdp.Imprime(28, 3, hifens);
    rdp.Imprime(30, 3, QStringLiteral("DADOS FINALIZAÇÃO: "));
    rdp.Imprime(31, 3, QStringLiteral("Data:") + Data(g.DataFinFor));
    rdp.Imprime(31, 25, QStringLiteral("NF Retorno:") + Opc(g.NFRetorno));
    rdp.Imprime(31, 45, QStringLiteral("Status:") + TextoStatus(g.Status));
}

std::shared_ptr<TDocumentoTexto> MontaFichaGarantia(const TGarantia& g, QSqlDatabase db) {
    // The lambda holds the claim and the connection by reference, so it must run before this
    // function returns.
    return logistica::DocumentoMontado([&](TImpressoraTexto& rdp) { MontaFichaGarantia(rdp, g, db); });
}

void MontaRelGarantias(TImpressoraTexto& rdp, const TFiltroRelGarantias& f, QSqlDatabase db) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 145;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TamanhoQteLPP = TLinhasPorPolegada::Seis;
    rdp.Config.TitulodoRelatorio = kTituloRel;
    // Left joins keep claims that lack an order, customer or supplier. The loop below reads
    // columns by position, so a new one belongs at the end; 13 and 14 are both customer names, the
    // order's first.
    QString sql = QStringLiteral(
        "Select g.CodGarantia, g.CodPro, g.CodPed, g.CodPedAvulsa, g.DataGarantia, g.DataEnvio, g.NFEnvio, g.NFCompra, g.CodFor, "
        "g.DataFinFor, p.CodProFabr, d.DescDescPro, g.Qtd, c.NomeCli, ca.NomeCli, fo.NomeFor "
        "From Garantias g Join Produtos p On p.CodPro = g.CodPro Left Join DescProd d On d.CodDescPro = p.CodDescPro "
        "Left Join Pedidos pv On pv.CodPed = g.CodPed Left Join Clientes c On c.CodCli = pv.CodCli "
        "Left Join Fornecedores fo On fo.CodFor = g.CodFor Left Join Clientes ca On ca.CodCli = g.CodCliAvulsa Where 1 = 1");
    QVariantList v;
    // Adds a condition together with its values, which keeps the placeholders and the bound list
    // in the same order.
    auto cond = [&](const QString& c, const QVariantList& vs) {
        sql += QStringLiteral(" And ") + c;
        v << vs;
    };
    if (f.CodCli) cond(QStringLiteral("(pv.CodCli = ? Or g.CodCliAvulsa = ?)"), {*f.CodCli, *f.CodCli});
    if (f.DataGarIni.isValid()) cond(QStringLiteral("g.DataGarantia >= ?"), {f.DataGarIni});
    if (f.DataGarFim.isValid()) cond(QStringLiteral("g.DataGarantia <= ?"), {f.DataGarFim});
    if (f.DataPVIni.isValid()) cond(QStringLiteral("pv.Data >= ?"), {f.DataPVIni});
    // Comparing with the day after keeps orders that carry a time on the last day: an end of 31/01
    // becomes before 01/02. Either order date limit also drops claims without an order, whose
    // joined date is null.
    if (f.DataPVFim.isValid()) cond(QStringLiteral("pv.Data < ?"), {f.DataPVFim.addDays(1)});
    if (f.DataFinIni.isValid()) cond(QStringLiteral("g.DataFinFor >= ?"), {f.DataFinIni});
    if (f.DataFinFim.isValid()) cond(QStringLiteral("g.DataFinFor <= ?"), {f.DataFinFim});
    if (f.CodPed) cond(QStringLiteral("(g.CodPed = ? Or g.CodPedAvulsa = ?)"), {*f.CodPed, *f.CodPed});
    if (f.CodPro) cond(QStringLiteral("g.CodPro = ?"), {*f.CodPro});
    if (f.CodFor) cond(QStringLiteral("g.CodFor = ?"), {*f.CodFor});
    if (f.Status) cond(QStringLiteral("g.Status = ?"), {*f.Status});
    // With Hoje at 20/03 and 10 days, claims sent on 10/03 or earlier remain. Claims with no
    // shipment date drop out, because a null fails the comparison.
    if (f.DiasEnviado) {
        if (f.Hoje.isValid()) cond(QStringLiteral("g.DataEnvio <= ?"), {f.Hoje.addDays(-*f.DiasEnviado)});
        else cond(QStringLiteral("g.DataEnvio <= Current_Date - ?"), {*f.DiasEnviado});
    }
    // A claim without an order has no customer side yet: it reads as waiting.
    if (f.Concessao) cond(QStringLiteral("Coalesce(g.TipoConcessao, 0) = ?"), {*f.Concessao});
    // Tests the receivable flag, not the existence of a replacement order; a null flag matches
    // neither choice.
    if (f.Trocas == 1) cond(QStringLiteral("g.GeraFinTroca = 'S'"), {});
    if (f.Trocas == 2) cond(QStringLiteral("g.GeraFinTroca = 'N'"), {});
    sql += QStringLiteral(" Order by g.CodGarantia");

    rdp.Abre();
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, kTituloRel, linha, pagina);
    rdp.Imprime(linha, 1, kColunasRel);
    ++linha;
    double totalQtd = 0, totalCusto = 0;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) {
        const double qtd = l.Real(12);
        const QString nf = l.Texto(7).trimmed();
        // The cost lookup needs both supplier and invoice. Other claims print no cost and add 0,
        // though their quantity still counts in the totals.
        const bool comCusto = !l.Nulo(8) && !nf.isEmpty();
        // Rounded per line before summing, so the total matches the printed lines: 3 x 12.344 =
        // 37.032 enters as 37.03.
        const double custo = comCusto ? Arredonda(qtd * CustoItemNFProduto(l.Inteiro(1), l.Inteiro(8), nf, db), 2) : 0.0;
        rdp.Imprime(linha, 1, QString::number(l.Inteiro(0)));
        rdp.Imprime(linha, 7, (l.Nulo(2) ? QString() : l.Texto(2)) + (l.Nulo(3) ? QString() : l.Texto(3)));
        // Texts are cut to stay clear of the next column: 25 characters from 14 end at 38, and the
        // quantity starts at 39.
        rdp.Imprime(linha, 14, (l.Texto(10) + QStringLiteral("-") + l.Texto(11)).left(25));
        rdp.Imprime(linha, 39, FormataAlinhado(QStringLiteral("###0.00"), qtd));
        if (comCusto) rdp.Imprime(linha, 47, FormataAlinhado(QStringLiteral("#####0.00"), custo));
        rdp.Imprime(linha, 57, (l.Texto(13) + l.Texto(14)).left(19));
        rdp.Imprime(linha, 78, Data(l.Data(4)));
        rdp.Imprime(linha, 89, Data(l.Data(5)));
        // The date fills columns 89 to 98, so the dash at 99 joins the invoice number to it.
        if (!l.Nulo(6)) rdp.Imprime(linha, 99, QStringLiteral("-") + l.Texto(6));
        rdp.Imprime(linha, 110, Data(l.Data(9)));
        rdp.Imprime(linha, 121, nf);
        rdp.Imprime(linha, 130, l.Texto(15).left(15));
        ++linha;
        totalQtd += qtd;
        totalCusto += custo;
        if (linha > 62) {
            rdp.NovaPagina();
            ++pagina;
            linha = 2;
            CabecalhoRD(rdp, kTituloRel, linha, pagina);
            rdp.Imprime(linha, 1, kColunasRel);
            ++linha;
        }
    }
    rdp.Imprime(linha, 38, QStringLiteral("--------"));
    rdp.Imprime(linha, 47, QStringLiteral("---------"));
    ++linha;
    rdp.Imprime(linha, 8, QStringLiteral("Totais"));
    // One character wider than the row format and starting one column earlier, so the decimals
    // still line up.
    rdp.Imprime(linha, 38, FormataAlinhado(QStringLiteral("####0.00"), totalQtd));
    rdp.Imprime(linha, 47, FormataAlinhado(QStringLiteral("#####0.00"), totalCusto));
}

std::shared_ptr<TDocumentoTexto> MontaRelGarantias(const TFiltroRelGarantias& f, QSqlDatabase db) {
    return logistica::DocumentoMontado([&](TImpressoraTexto& rdp) { MontaRelGarantias(rdp, f, db); });
}

}  // namespace orv::garantias
