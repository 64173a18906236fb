/*
 * Prints one page for each instalment of a grouping document, with the customer's data on top and
 * the grouped documents in two columns below. ImprimeAgrupamento runs ConsultaAgrupamento once to
 * see whether there is a row, and MontaAgrupamento opens it again to place the pages. DocGrupo in
 * CtItRec plays two parts: the text 'GRUPO' marks an instalment of the grouping document itself,
 * while on a grouped item it holds that document's number. Fields are read by position, so the
 * select lists and the indices must change together.
 */
#include "reports/sales/RelAgrupamento.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "reports/TrabalhoRelatorio.h"

#include <cmath>

namespace orv::relatorios::agrupamento {

namespace {

// A null date prints as blank.
QString TextoData(const QDate& d) { return d.isNull() ? QString() : d.toString(kFormatoData); }

// Empty text gives false, so a blank document is not taken for order number 0; text such as 123/1
// fails as well.
bool SoDigitos(const QString& t) {
    if (t.isEmpty()) return false;
    for (QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

}  // namespace

// MontaAgrupamento counts these columns from 0: Duplicata is 3, ValPrest 5, ValFat 7, Acrescimo 8
// and CodCidade 14. A column inserted in the middle shifts those after it.
TConsultaRelatorio ConsultaAgrupamento(const TFiltroAgrupamento& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select c.CodCli, b.NomeCli, c.Documento, c.Duplicata, c.DataVenc, c.ValPrest, c.DocGrupo, a.ValFat,"));
    q.Adiciona(QStringLiteral("c.Acrescimo, b.EndCli, b.NumEndCli, b.BairroCli, b.CepCli, b.CodUF, b.CodCidade"));
    q.Adiciona(QStringLiteral("From CtReceb a, Clientes b, CtItRec c"));
    q.Adiciona(QStringLiteral("Where a.CodCli = b.CodCli and a.CodCli = c.CodCli and a.Documento = c.Documento And c.DocGrupo = 'GRUPO'"));
    // The period is compared with the document's DataEmi, not with the due date of the instalment.
    q.FiltroData(QStringLiteral("And a.DataEmi >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("And a.DataEmi <= :pDataFin"), f.DataFin);
    q.FiltroInteiro(QStringLiteral("And a.CodCli = :pCodCli"), f.CodCli);
    q.FiltroTexto(QStringLiteral("And a.Documento = :pDocumento"), f.Documento);
    q.Adiciona(QStringLiteral("Order by b.NomeCli, c.CodCli, c.Documento, c.DataVenc, c.NPrest"));
    return q;
}

TConsultaRelatorio ConsultaDocumentosGrupo(int codCli, const QString& inicio) {
    TConsultaRelatorio q;
    // The join gives one row per instalment, so without Distinct a document in three instalments
    // would be listed three times.
    q.Adiciona(QStringLiteral("Select Distinct CR.Documento, CR.DataEmi, CR.ValFat, C.NomeCli From CtReceb CR, CtItRec CI, Clientes C"));
    q.Adiciona(QStringLiteral("Where CR.CodCli = CI.CodCli And CR.Documento = CI.Documento And CR.CodCli = C.CodCli"));
    q.Adiciona(QStringLiteral("And CI.DocGrupo = 'GRUPO'"));
    q.FiltroValor(QStringLiteral("And CR.CodCli = :pCodCli"), codCli);
    // Blank text leaves the condition out, which lists the customer's grouping documents whatever
    // their number.
    if (!inicio.trimmed().isEmpty()) q.FiltroValor(QStringLiteral("And CR.Documento starting with :pDocumento"), inicio.trimmed());
    q.Adiciona(QStringLiteral("Order By CR.DataEmi Desc, CR.Documento"));
    return q;
}

QString DocumentoFiscalPedido(int codCli, int codPed, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select CodPedECF, CodNF From Pedidos Where CodCli = ? And CodPed = ?"), {codCli, codPed}, db);
    if (!l.Proxima()) return {};
    // The invoice is tested first: CodNF 50 with CodPedECF 7 gives "NF 50", and with CodNF 0 the
    // result is "DAV 7".
    if (l.Inteiro(1) > 0) return QStringLiteral("NF ") + QString::number(l.Inteiro(1));
    if (l.Inteiro(0) > 0) return QStringLiteral("DAV ") + QString::number(l.Inteiro(0));
    return {};
}

void ConfiguraAgrupamento(TImpressoraTexto& rdp, bool meiaFolha) {
    rdp.Config = TConfigImpressao();
    // MontaAgrupamento takes this as the last usable line, so it also decides where the list of
    // grouped documents breaks.
    rdp.Config.TamanhoQteLinhas = meiaFolha ? 33 : 66;
    rdp.Config.TamanhoQteColunas = 100;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE CONTAS A PAGAR AGRUPADAS");
}

void MontaAgrupamento(TImpressoraTexto& rdp, const TFiltroAgrupamento& f, QSqlDatabase db) {
    const QString fantasia = ValorLeitura(QStringLiteral("Select NomeFantasia From Config"), {}, db).toString().trimmed();
    const int comprimento = rdp.TamanhoQteLinhas();
    const QString titulos = QStringLiteral("Documento     Emissão        Valor  Doc.fiscal        Documento     Emissão        Valor  Doc.fiscal");
    TLeituraSQL q = ConsultaAgrupamento(f).Abre(db);
    bool primeira = true;
    while (q.Proxima()) {
        const int codCli = q.Inteiro(0);
        const QString documento = q.Texto(2).trimmed();
        // The query row holds only its own surcharge, so the document's total is summed here. With
        // ValFat 300 and surcharges of 5, 0 and 10 the DOCUMENTO line shows 315.00, while the
        // PARCELA line adds just the surcharge of its instalment.
        const double acrescimos =
            ValorLeitura(QStringLiteral("Select Sum(c.Acrescimo) from CtItRec c Where c.CodCli = ? And c.Documento = ?"), {codCli, q.Texto(2)}, db)
                .toDouble();
        const QString cidade =
            ValorLeitura(QStringLiteral("Select DescCidade from Cidades Where CodCidade = ?"), {q.Inteiro(14)}, db).toString();
        // Breaking before each instalment but the first leaves no empty page at either end.
        if (!primeira) rdp.NovaPagina();
        primeira = false;
        // Both counters start again here, so pages are numbered within one instalment.
        int linha = 1, pagina = 1;
        const QString titulo = QStringLiteral("RELACAO DE CONTAS A RECEBER AGRUPADAS - DOC. ") + documento;
        CabecalhoRD(rdp, titulo, linha, pagina);
        rdp.Imprime(6, 1, CentralizaTexto(fantasia, 100));
        rdp.Imprime(7, 1, QStringLiteral("CLIENTE : ") + QString::number(codCli) + QStringLiteral(" - ") + q.Texto(1).trimmed());
        rdp.Imprime(8, 1, QStringLiteral("ENDERECO : ") + q.Texto(9) + QStringLiteral(" - ") + q.Texto(10));
        rdp.Imprime(9, 1, QStringLiteral("BAIRRO : ") + q.Texto(11) + QStringLiteral("   CEP: ") + q.Texto(12));
        rdp.Imprime(10, 1, QStringLiteral("CIDADE : ") + cidade + QStringLiteral("   ESTADO: ") + q.Texto(13));
        rdp.Imprime(12, 1, QStringLiteral("DOCUMENTO : ") + documento + QStringLiteral("   VALOR: ") +
                               FormataFloat(QStringLiteral("####0.00"), q.Real(7) + acrescimos));
        rdp.Imprime(13, 1, QStringLiteral("PARCELA   : ") + q.Texto(3).trimmed() + QStringLiteral("   VENCIMENTO: ") +
                               TextoData(q.Data(4)) + QStringLiteral("   VALOR: ") +
                               FormataFloat(QStringLiteral("####0.00"), q.Real(5) + q.Real(8)));
        rdp.Imprime(15, 1, titulos);
        linha = 16;
        // DocGrupo is matched with the grouping document's number here, not with 'GRUPO'. Nothing
        // in the query depends on the instalment, so the same list appears under each instalment
        // of the document.
        TLeituraSQL g(QStringLiteral("Select c.Documento, c.Duplicata, a.DataEmi, c.DataVenc, c.ValPrest\n"
                                     "from CtReceb a, CtItRec c\n"
                                     "Where a.CodCli = c.CodCli and a.Documento = c.Documento and a.CodCli = ? and c.DocGrupo = ?\n"
                                     "Order by c.Duplicata, c.DataVenc, c.Documento, c.NPrest"),
                      {codCli, q.Texto(2)}, db);
        int n = 0;
        while (g.Proxima()) {
            const bool esquerda = n % 2 == 0;
            if (esquerda && n > 0) ++linha;
            if (esquerda && linha > comprimento) {
                // Too many for the page: the list goes on under the same headings.
                rdp.NovaPagina();
                linha = 1;
                ++pagina;
                CabecalhoRD(rdp, titulo, linha, pagina);
                rdp.Imprime(linha, 1, titulos);
                ++linha;
            }
            // The right half of the headings begins at column 55, so 54 moves each field of the
            // left half under its own title.
            const int off = esquerda ? 0 : 54;
            const QString doc = g.Texto(0).trimmed();
            const QString dup = g.Texto(1).trimmed();
            // Duplicata is printed when filled, otherwise Documento.
            rdp.Imprime(linha, off + 1, dup.isEmpty() ? doc : dup);
            rdp.Imprime(linha, off + 15, TextoData(g.Data(2)));
            // The sign is dropped: -25.5 prints as 25.50.
            rdp.ImprimeValor(linha, off + 27, QStringLiteral("####0.00"), std::fabs(g.Real(4)));
            // Only a document made of digits can be an order number; for others the fiscal column
            // stays blank.
            if (SoDigitos(doc)) rdp.Imprime(linha, off + 37, DocumentoFiscalPedido(codCli, doc.toInt(), db));
            ++n;
        }
    }
}

bool ImprimeAgrupamento(const TFiltroAgrupamento& f, QSqlDatabase db) {
    bool vazio = true;
    // vazio tells something only when ConsultaValida returns true, so a failed query ends here
    // without the warning that nothing was found. The reader lives inside the lambda and is gone
    // before the print opens the query again.
    if (!ConsultaValida([&] {
            TLeituraSQL l = ConsultaAgrupamento(f).Abre(db);
            vazio = !l.Proxima();
        }))
        return false;
    if (vazio) {
        MostraAviso(kMsgNenhumAgrupamento);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraAgrupamento(rdp, f.MeiaFolha);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaAgrupamento(r, f, db); });
}

}  // namespace orv::relatorios::agrupamento
