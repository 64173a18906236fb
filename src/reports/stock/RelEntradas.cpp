/*
 * Prints two purchase reports on a text printer: the ICMS credit of a period's invoices, and a
 * period's entries grouped by fiscal code. For both, a query builder turns the typed filters into
 * SQL, a layout routine places the rows line by line, and an entry point checks the filters first
 * and then runs the layout as a print job. Columns are read by position, so a changed Select list
 * must be carried into the indexes of its layout routine. The layouts count lines and break pages
 * themselves, with limits that depend on the page length configured for the same report.
 */
#include "reports/stock/RelEntradas.h"

#include "foundation/BiblioTexto.h"
#include "foundation/PaginaRD.h"
#include "reports/TrabalhoRelatorio.h"
#include "foundation/ValoresRelatorio.h"

#include <QSet>

namespace orv::relatorios::estoque {

namespace {
// A null or invalid date prints as an empty cell.
QString DataTexto(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
}  // namespace

// ---- ICMS credit ---------------------------------------------------------------------------------

TConsultaRelatorio ConsultaCreditoICMS(const TFiltroCreditoICMS& f) {
    TConsultaRelatorio q;
    // Read by position in MontaCreditoICMS: 0 number, 1 issue date, 3 supplier name, 4 invoice
    // total, 5 ICMS.
    q.Adiciona(QStringLiteral("Select a.NumNF, a.DtEmissao, a.CodFor, b.NomeFor, a.TotalNota, a.VICMS"));
    q.Adiciona(QStringLiteral("from NF a, Fornecedores b"));
    q.Adiciona(QStringLiteral("Where a.CodFor = b.CodFor"));
    // An invoice still open may change or never enter: no credit until it is closed.
    q.Adiciona(QStringLiteral("and a.Status = 'S'"));
    q.FiltroData(QStringLiteral("and a.DtEntrada >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and a.DtEntrada <= :pDataFin"), f.DataFin);
    q.Adiciona(QStringLiteral("Order by a.DtEntrada, a.DtEmissao, a.CodFor, a.NumNF"));
    return q;
}

void ConfiguraCreditoICMS(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 110;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Gerado por RDprint");
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

void MontaCreditoICMS(TImpressoraTexto& rdp, const TFiltroCreditoICMS& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaCreditoICMS(f).Abre(db);
    int linha = 1, pagina = 1;
    auto cabecalho = [&](const QString& titulo) {
        CabecalhoRD(rdp, titulo, linha, pagina);
        rdp.Imprime(7, 1, QStringLiteral("NF"));
        rdp.Imprime(7, 10, QStringLiteral("Emissão"));
        rdp.Imprime(7, 25, QStringLiteral("Fornecedor"));
        rdp.Imprime(7, 80, QStringLiteral("Total"));
        rdp.Imprime(7, 97, QStringLiteral("Crédito"));
    };
    cabecalho(QStringLiteral("RELATÓRIO DE CRÉDITO DE ICMS"));
    linha = 7;
    double total = 0, credito = 0;
    while (q.Proxima()) {
        if (linha > 60) {
            rdp.NovaPagina();
            linha = 1;
            ++pagina;
            cabecalho(QStringLiteral("RELATÓRIO DE CREDITO DE ICMS"));
            linha = 8;
        }
        const double vicms = q.Real(5);
        // An invoice without ICMS takes no line and adds nothing to either total, so the first
        // total covers the listed invoices and not the whole period's purchases. A null amount has
        // to fall under this test too if it reads as zero.
        if (vicms <= 0) continue;
        ++linha;
        rdp.Imprime(linha, 1, q.Texto(0));
        rdp.Imprime(linha, 10, DataTexto(q.Data(1)));
        rdp.Imprime(linha, 25, q.Texto(3).left(29));
        // The ten-character mask from column 75 ends at column 84, under the last letter of
        // "Total", which starts at 80. The credit's eight characters from 96 end at 103, as
        // "Crédito" does from 97. Widening a mask means moving its start column left.
        rdp.ImprimeValor(linha, 75, QStringLiteral("######0.00"), q.Real(4));
        rdp.ImprimeValor(linha, 96, QStringLiteral("####0.00"), vicms);
        total += q.Real(4);
        credito += vicms;
    }
    linha += 2;
    rdp.Imprime(linha, 25, QStringLiteral("TOTAL GERAL"));
    rdp.ImprimeValor(linha, 75, QStringLiteral("######0.00"), total);
    rdp.ImprimeValor(linha, 96, QStringLiteral("####0.00"), credito);
}

bool ImprimeCreditoICMS(const TFiltroCreditoICMS& f, QSqlDatabase db) {
    // The query is built once here just to check the filters, and its result is dropped. A false
    // answer ends the job before the connection or the printer is touched; MontaCreditoICMS builds
    // the query again for itself.
    if (!ConsultaValida([&] { ConsultaCreditoICMS(f); })) return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraCreditoICMS(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaCreditoICMS(r, f, db); });
}

// ---- Entries by CFOP -----------------------------------------------------------------------------

TConsultaRelatorio ConsultaEntradasCFOP(const TFiltroEntradasCFOP& f) {
    TConsultaRelatorio q;
    // Gives one row per invoice and fiscal operation: an invoice with items under two CFOPs comes
    // back twice, each time with its own TotalCFOP but with the same VICMS, VRetido and VIpi of
    // the whole invoice.
    q.Adiciona(QStringLiteral("Select N.CodFiscal, N.DesNat, NF.DtEmissao, NF.DtEntrada, F.NomeFor, NF.VICMS, NF.VRetido, NF.VIpi, "
                              "NF.NumNF, Sum(I.TotalItem) TotalCFOP, NF.CodFor"));
    q.Adiciona(QStringLiteral("From NF Inner Join Fornecedores F on NF.CodFor = F.CodFor "
                              "Inner Join ItemNF I On NF.CodFor = I.CodFor And NF.NumNF = I.NumNF "
                              "Inner Join NatOper N on I.CodNat = N.CodNat"));
    q.Adiciona(QStringLiteral("Where 1 = 1"));
    q.FiltroData(QStringLiteral("and DtEntrada >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and DtEntrada <= :pDataFin"), f.DataFin);
    // Modelo 3, or another value outside 0 to 2, adds no condition and lets every model through.
    if (f.Modelo >= 0 && f.Modelo <= 2) q.FiltroValor(QStringLiteral("And Modelo = :pModelo"), f.Modelo);
    // Group By goes by column position and skips 10, the Sum; a column added to the Select shifts
    // these numbers. CodFiscal must stay first in the Order By, because MontaEntradasCFOP starts a
    // new block whenever it changes.
    q.Adiciona(QStringLiteral("Group By 1, 2, 3, 4, 5, 6, 7, 8, 9, 11 Order By N.CodFiscal, NF.NumNF, NF.DtEntrada"));
    return q;
}

void ConfiguraEntradasCFOP(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 64;
    rdp.Config.TamanhoQteColunas = 95;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de entradas por CFOP");
    rdp.Config.CaptionSetup = QStringLiteral("Visualização");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização");
}

// Prints a block per CFOP by control break: rows add to the block's sums until the code changes,
// then the subtotal is printed and the sums restart. The general totals run through to the end.
void MontaEntradasCFOP(TImpressoraTexto& rdp, const TFiltroEntradasCFOP& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaEntradasCFOP(f).Abre(db);
    static const QString kColunas =
        QStringLiteral("Emissao     Entrada     Fornecedor                               Documento            Valor");
    static const QString kMascara = QStringLiteral("########0.00");
    int linha = 1, pagina = 1;
    auto numeroPagina = [&](int l) {
        rdp.Imprime(l, 75, CompletaTexto(1, 20, QStringLiteral("Pagina ") + QString::number(pagina), QStringLiteral(" ")));
    };
    // The first row is read ahead because the title above the loop already needs its CFOP. With no
    // rows the title is a bare dash and the totals print as zero.
    bool tem = q.Proxima();
    auto tituloCFOP = [&](int l) {
        rdp.Imprime(l, 1, tem ? (q.Texto(0) + QStringLiteral(" - ") + q.Texto(1)).left(80) : QStringLiteral(" - "));
    };
    CabecalhoRD(rdp, QStringLiteral("Entradas por CFOP"), linha, pagina);
    tituloCFOP(linha);
    ++linha;
    rdp.Imprime(linha, 1, kColunas);

    TSoma4 totalCFOP, entradas, icms, subst, ipi;
    int lancamentos = 0;
    QString cfop = tem ? q.Texto(0) : QString();
    // The invoice's own taxes count once, however many of its items' CFOPs list it.
    QSet<QString> notasSomadas;
    for (; tem; tem = q.Proxima()) {
        if (linha > 62) {
            linha = 1;
            rdp.NovaPagina();
            ++pagina;
            numeroPagina(1);
        }
        if (q.Texto(0) != cfop) {
            linha += 4;
            rdp.Imprime(linha - 3, 1, QStringLiteral("CFOP ") + cfop + QStringLiteral(" - Qtde. de lançamentos: ") + QString::number(lancamentos));
            rdp.Imprime(linha - 3, 67, QStringLiteral("Valor total: ") + FormataAlinhado(kMascara, totalCFOP.Valor()));
            if (linha > 62) {
                // The page number on its own line, then the CFOP's title and its column heading.
                linha = 3;
                rdp.NovaPagina();
                ++pagina;
                numeroPagina(1);
            }
            // The query already stands on the first row of the new CFOP, so the title reads that
            // row while cfop still holds the old code.
            tituloCFOP(linha - 1);
            rdp.Imprime(linha, 1, kColunas);
            cfop = q.Texto(0);
            totalCFOP = TSoma4();
            lancamentos = 0;
        }
        ++linha;
        rdp.Imprime(linha, 1, DataTexto(q.Data(2)));
        rdp.Imprime(linha, 13, DataTexto(q.Data(3)));
        rdp.Imprime(linha, 25, q.Texto(4).left(40));
        rdp.Imprime(linha, 66, q.Texto(8));
        rdp.ImprimeValor(linha, 80, kMascara, q.Real(9));
        totalCFOP += q.Real(9);
        entradas += q.Real(9);
        // Supplier and number together identify an invoice, as in the join with ItemNF, since two
        // suppliers may use the same number. Rows come sorted by CFOP, so an invoice's repeats lie
        // far apart and need a set that survives the change of block. With VICMS 180 and items in
        // two CFOPs, icms grows by 180 once while entradas takes both item sums.
        const QString nota = q.Texto(10) + QLatin1Char('/') + q.Texto(8);
        if (!notasSomadas.contains(nota)) {
            notasSomadas.insert(nota);
            icms += q.Real(5);
            subst += q.Real(6);
            ipi += q.Real(7);
        }
        ++lancamentos;
    }
    linha += 3;
    rdp.Imprime(linha - 2, 1, QStringLiteral("Qtde. de lançamentos: ") + QString::number(lancamentos));
    rdp.Imprime(linha - 2, 67, QStringLiteral("Valor total: ") + FormataAlinhado(kMascara, totalCFOP.Valor()));
    if (linha > 60) {
        rdp.NovaPagina();
        ++pagina;
        linha = 0;
    }
    const std::pair<const char*, TSoma4> totais[] = {
        {"Total entradas:     ", entradas}, {"Total ICMS:         ", icms}, {"Total subst.trib.:  ", subst}, {"Total IPI:          ", ipi}};
    for (const auto& [rotulo, soma] : totais) rdp.Imprime(++linha, 1, QString::fromUtf8(rotulo) + FormataAlinhado(kMascara, soma.Valor()));
}

bool ImprimeEntradasCFOP(const TFiltroEntradasCFOP& f, QSqlDatabase db) {
    ConsultaEntradasCFOP(f);   // a typed date that is no date stops here, before any job
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraEntradasCFOP(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaEntradasCFOP(r, f, db); }, kMsgErroRelatorio,
                            TTratamentoErro::Repassa);
}

}  // namespace orv::relatorios::estoque
