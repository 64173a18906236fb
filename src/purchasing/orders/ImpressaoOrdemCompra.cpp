/*
 * Produces the supply authorisation of a purchase order in two forms: text pages for the printer
 * and a drawn report that is saved as PDF and mailed. Both read the same TDadosImpressaoOrdem,
 * whose company fields PreencheEmpresa fills from the configuration, so that call has to come
 * before printing or mailing. In both, a full page is closed with a footer carrying the total so
 * far, then a new heading is written before the next item. EnviaOrdemPorEmail builds the PDF,
 * writes it to a folder and sends it, turning EOrvalis errors into a message and a false result.
 */
#include "purchasing/orders/ImpressaoOrdemCompra.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Configuracao.h"
#include "foundation/Erros.h"
#include "foundation/Espera.h"
#include "foundation/Dialogos.h"
#include "foundation/Formatacao.h"
#include "foundation/RotinasSistema.h"

#include <QDir>
#include <QFile>

namespace orv::compras {

namespace {

constexpr int kColunas = 136;
constexpr int kUltimaLinhaItem = 28;
// The PDF heading ends 2.47 inches down, so 56 items at 0.13 inch each end at 9.75, above the
// footer fixed at 11.0.
constexpr int kItensPdf = 56;

QString Cabeca(const TDadosImpressaoOrdem& d) {
    return QStringLiteral("FORNECEDOR: %1-%2").arg(d.Ordem.CodFor).arg(d.Ordem.NomeFor);
}
QString Rodape(const TDadosImpressaoOrdem& d) {
    return QStringLiteral("A ") + d.Empresa + QStringLiteral(", NÃO SE RESPONSABILIZA POR COMPRAS ") +
           QStringLiteral("SEM A PRESENTE AUTORIZACAO.");
}
// Shared by the text and PDF footers, so both show the amount in the same format.
QString TotalRs(double total) {
    return CompletaTexto(1, 22, QStringLiteral("TOTAL R$") + FormataFloat(QStringLiteral("#0.00"), total), QStringLiteral(" "));
}
QString Vendedor(const TDadosImpressaoOrdem& d) {
    return QStringLiteral("VENDEDOR: ") + d.Ordem.NomeVen + QStringLiteral("            ATENDENTE: ") + d.Atendente;
}

void CabecalhoOrdem(TImpressoraTexto& rdp, int& linha, int pagina, const TDadosImpressaoOrdem& d) {
    const QString traco(kColunas, QLatin1Char('-'));
    const QString titulo = QStringLiteral("Autorização de Fornecimento");
    rdp.Imprime(1, 1, QStringLiteral("ORVALIS VERSAO 6"));
    // Prints an empty text for an order not yet issued.
    rdp.Imprime(1, 85, RotuloEmissao(d.Ordem));
    rdp.Imprime(1, 124, QStringLiteral("Pagina:  ") + QString::number(pagina));
    // Centred on column 65: the 27 characters of the title start at column 52.
    rdp.ImprimeEstilo(2, 65 - int(titulo.size()) / 2, titulo, Snegrito);
    rdp.Imprime(2, 120, CompletaTexto(1, 16, QStringLiteral("Ordem Nº ") + QString::number(d.Ordem.Codigo), QStringLiteral(" ")));
    rdp.Imprime(3, 1, d.Empresa);
    rdp.Imprime(4, 1, d.EnderecoEmp + QStringLiteral(" - ") + d.BairroEmp);
    rdp.Imprime(5, 1, d.CidadeEmp + QStringLiteral(" - ") + d.EstadoEmp);
    rdp.Imprime(6, 1, QStringLiteral("TEL: ") + d.TelEmp);
    rdp.Imprime(8, 1, Cabeca(d));
    rdp.Imprime(8, 70, QStringLiteral("FONE: ") + d.Fone);
    rdp.Imprime(9, 1, QStringLiteral("REFERENCIA: ") + d.Ordem.Referencia);
    rdp.Imprime(10, 1, QStringLiteral("ENDERECO: ") + d.Endereco + QStringLiteral(" - Nº ") + d.Numero);
    linha = 11;
    if (!d.Complemento.trimmed().isEmpty()) rdp.Imprime(linha++, 1, QStringLiteral("COMPLEMENTO: ") + d.Complemento);
    rdp.Imprime(linha++, 1, QStringLiteral("BAIRRO: ") + d.Bairro);
    rdp.Imprime(linha, 1, QStringLiteral("CIDADE: ") + d.Cidade);
    rdp.Imprime(linha, 50, QStringLiteral("ESTADO: ") + d.Estado);
    rdp.Imprime(linha++, 70, QStringLiteral("CEP: ") + d.Cep);
    rdp.Imprime(linha++, 1, Vendedor(d));
    rdp.Imprime(linha++, 1, traco);
    const std::pair<int, const char*> titulos[] = {{1, "CODPRO"}, {11, "CODFABR"}, {25, "PRODUTO"},
                                                   {60, "FABRICANTE"}, {81, "QUANT"}, {88, "UND"},
                                                   {95, "P.UNT"}, {105, "P.TOTAL"}, {113, "OBSERVACAO"}};
    for (const auto& [col, t] : titulos) rdp.Imprime(linha, col, QString::fromUtf8(t));
    ++linha;
    rdp.Imprime(linha++, 1, traco);
}

// Takes `linha` by value and steps past it before writing, which leaves one blank line above the
// rule. The caller's counter is unchanged and is set again by the next heading.
void RodapeOrdem(TImpressoraTexto& rdp, int linha, double total, const TDadosImpressaoOrdem& d) {
    rdp.Imprime(++linha, 1, QString(kColunas, QLatin1Char('-')));
    ++linha;
    rdp.Imprime(linha, 1, QStringLiteral("COMPRADOR:"));
    rdp.Imprime(linha, 11, QString(50, QLatin1Char('_')));
    rdp.Imprime(linha, 90, TotalRs(total));
    rdp.Imprime(++linha, 11, Rodape(d));
}

// ---- PDF ----------------------------------------------------------------------------------------

constexpr double kCmPol = 2.54;
constexpr double kAltLinha = 0.13;   // inches between lines at 8 points

// A cursor over one report, with positions in inches, converted to centimetres only when text is
// handed over. It keeps a reference, so the report must outlive it. The vertical position moves
// only through NovaLinha, Topo and Em, so several texts can share one line.
class TPaginaPdf {
public:
    explicit TPaginaPdf(TRelatorioGrafico& r) : m_r(r) {}
    enum class TAlinha { Esquerda, Direita, Centro };
    void NovaLinha(double altura = kAltLinha) { m_y += altura; }
    void Texto(double x, const QString& t, TAlinha a = TAlinha::Esquerda, double tam = 8, bool negrito = false) {
        // Courier's advance is 0.6 of its size: right and centre alignment need no font metrics.
        const double largura = t.size() * 0.6 * tam / 72.0;
        // `x` is the left edge, the right edge or the middle of the text, depending on the
        // alignment. Ten characters at 8 points measure 10 * 0.6 * 8 / 72 = 0.67 inch, so
        // right-aligned at 8 they start at 7.33.
        const double x0 = a == TAlinha::Direita ? x - largura : a == TAlinha::Centro ? x - largura / 2 : x;
        m_r.Texto(x0 * kCmPol, m_y * kCmPol, t, QStringLiteral("Courier New"), tam, negrito);
    }
    void Topo() { m_y = 0.4; }
    void Em(double y) { m_y = y; }

private:
    TRelatorioGrafico& m_r;
    double m_y = 0.4;
};

// Leaves the cursor on the last line written, not on the next free one as the text heading does;
// that is why each item calls NovaLinha before its texts.
void CabecalhoPDF(TPaginaPdf& p, int pagina, const TDadosImpressaoOrdem& d) {
    using A = TPaginaPdf::TAlinha;
    // A new page in the report does not move this cursor, so without the reset the heading would
    // continue from the footer's position.
    p.Topo();
    p.Texto(0.1, QStringLiteral("ORVALIS VERSAO 6"));
    p.Texto(4, RotuloEmissao(d.Ordem), A::Centro);
    p.Texto(8, QStringLiteral("Pagina:  ") + QString::number(pagina), A::Direita);
    p.NovaLinha(0.25);
    p.Texto(4, QStringLiteral("Autorização de Fornecimento"), A::Centro, 14, true);
    p.Texto(8, QStringLiteral("Ordem Nº ") + QString::number(d.Ordem.Codigo), A::Direita);
    // The height of this block must stay constant, since kItensPdf relies on it: the empty string
    // holds a blank line, and the complement shares the address line instead of adding one. The
    // 120 dashes at 8 points measure 8 inches.
    const QString linhas[] = {
        d.Empresa,
        d.EnderecoEmp + QStringLiteral(" - ") + d.BairroEmp,
        d.CidadeEmp + QStringLiteral(" - ") + d.EstadoEmp,
        QStringLiteral("TEL: ") + d.TelEmp,
        QString(),
        Cabeca(d) + QStringLiteral("   FONE: ") + d.Fone,
        QStringLiteral("REFERENCIA: ") + d.Ordem.Referencia,
        QStringLiteral("ENDERECO: ") + d.Endereco + QStringLiteral(" - Nº ") + d.Numero + QStringLiteral("  ") + d.Complemento,
        QStringLiteral("BAIRRO: ") + d.Bairro,
        QStringLiteral("CIDADE: ") + d.Cidade + QStringLiteral("  ESTADO: ") + d.Estado + QStringLiteral("  CEP: ") + d.Cep,
        Vendedor(d),
        QString(120, QLatin1Char('-')),
    };
    for (const QString& l : linhas) {
        p.NovaLinha();
        p.Texto(0.1, l);
    }
    p.NovaLinha();
    p.Texto(0.1,
            QStringLiteral("CODPRO   CODFABR        PRODUTO                   FABRICANTE           QUANT    UND     "
                           "P.UNT      P.TOTAL  OBSERVACAO"),
            A::Esquerda, 8, true);
    p.NovaLinha();
    p.Texto(0.1, QString(120, QLatin1Char('-')));
}

void RodapePDF(TPaginaPdf& p, double total, const TDadosImpressaoOrdem& d) {
    // An absolute position, so the footer stands at the same height however few items the page
    // has.
    p.Em(11.0);
    p.Texto(0.1, QString(120, QLatin1Char('-')));
    p.NovaLinha();
    p.Texto(0.1, QStringLiteral("COMPRADOR:") + QString(50, QLatin1Char('_')));
    p.Texto(8, TotalRs(total), TPaginaPdf::TAlinha::Direita);
    p.NovaLinha();
    p.Texto(0.1, QStringLiteral("A ") + d.Empresa + QStringLiteral(", NÃO SE RESPONSABILIZA POR COMPRAS SEM A PRESENTE AUTORIZACAO."));
}

}  // namespace

// The empty text for an order not issued lets the headings print the label without testing for it.
QString RotuloEmissao(const TOrdemCompra& o) {
    return o.Emitida() ? QStringLiteral("Emitida em ") + o.Emitido.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

// Sets only the company fields; the order, supplier and attendant data in `d` are left as the
// caller filled them.
void PreencheEmpresa(TDadosImpressaoOrdem& d) {
    const TConfig& c = cdsConfig();
    d.Empresa = c.Texto(QStringLiteral("EMPRESA"));
    d.EnderecoEmp = c.Texto(QStringLiteral("ENDERECOEMP"));
    d.BairroEmp = c.Texto(QStringLiteral("BAIRROEMP"));
    d.CidadeEmp = c.Texto(QStringLiteral("CIDADEEMP"));
    d.EstadoEmp = c.Texto(QStringLiteral("ESTADOEMP"));
    d.TelEmp = c.Texto(QStringLiteral("TELEMP"));
}

void ImprimeOrdemCompra(TImpressoraTexto& rdp, const TDadosImpressaoOrdem& d, const std::vector<TItemOrdemCompra>& itens) {
    // Checked before Abre, so nothing is opened for an empty order. RelatorioOrdemCompra has no
    // such check and would give a page with a zero total.
    if (itens.empty()) throw EOrvalis(QStringLiteral("Você não incluiu nenhum item!"));
    rdp.Config.TamanhoQteLinhas = 33;
    rdp.Config.TamanhoQteColunas = kColunas;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TamanhoQteLPP = TLinhasPorPolegada::Seis;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Autorização de Fornecimento");
    rdp.Config.CaptionPreview = QStringLiteral("Ordem de compra");
    rdp.Abre();
    int pagina = 1, linha = 1;
    double total = 0;
    CabecalhoOrdem(rdp, linha, pagina, d);
    for (const TItemOrdemCompra& i : itens) {
        if (linha > kUltimaLinhaItem) {
            RodapeOrdem(rdp, linha, total, d);
            rdp.NovaPagina();
            ++pagina;
            CabecalhoOrdem(rdp, linha, pagina, d);
        }
        rdp.Imprime(linha, 1, QString::number(i.CodPro));
        rdp.Imprime(linha, 11, i.CodProFabr.left(13));
        rdp.Imprime(linha, 25, i.Descricao.left(33));
        rdp.Imprime(linha, 60, i.Fabricante.left(20));
        rdp.Imprime(linha, 76, FormataAlinhado(QStringLiteral("######0.00"), i.Qtde));
        rdp.Imprime(linha, 88, i.CodUn.left(2));
        rdp.Imprime(linha, 90, FormataAlinhado(QStringLiteral("######0.00"), i.Precus));
        rdp.Imprime(linha, 102, FormataAlinhado(QStringLiteral("######0.00"), i.Total()));
        rdp.Imprime(linha, 113, i.Obs.left(23));
        total += i.Total();
        ++linha;
    }
    RodapeOrdem(rdp, std::max(linha, kUltimaLinhaItem + 1), total, d);
}

// Returns the finished report without saving it; the caller decides where it goes.
TRelatorioGrafico RelatorioOrdemCompra(const TDadosImpressaoOrdem& d, const std::vector<TItemOrdemCompra>& itens) {
    using A = TPaginaPdf::TAlinha;
    TRelatorioGrafico rel;   // A4: the footer stands 11 inches from the top
    rel.Titulo = QStringLiteral("Ordem de compra");
    TPaginaPdf p(rel);
    int pagina = 1, naPagina = 0;
    double total = 0;
    const QString m = QStringLiteral("#0.00");
    CabecalhoPDF(p, pagina, d);
    for (const TItemOrdemCompra& i : itens) {
        // The 57th item closes the first page and opens the second, so an order of exactly 56
        // items stays on one page.
        if (naPagina >= kItensPdf) {
            RodapePDF(p, total, d);
            rel.NovaPagina();
            CabecalhoPDF(p, ++pagina, d);
            naPagina = 0;
        }
        p.NovaLinha();
        p.Texto(0.1, QString::number(i.CodPro));
        // At 8 points a character takes about 0.067 inch, and the cuts follow from that: 13
        // characters from 0.7 end at 1.57, before the next column at 1.7, and 22 from 1.7 end at
        // 3.17, before 3.4.
        p.Texto(0.7, i.CodProFabr.left(13));
        p.Texto(1.7, i.Descricao.left(22));
        p.Texto(3.4, i.Fabricante.left(20));
        // For the right-aligned numbers the position is the column's right edge, so the decimals
        // line up whatever the size of the amount.
        p.Texto(5.15, FormataFloat(m, i.Qtde), A::Direita);
        p.Texto(5.45, i.CodUn);
        p.Texto(6.3, FormataFloat(m, i.Precus), A::Direita);
        p.Texto(7.2, FormataFloat(m, i.Total()), A::Direita);
        p.Texto(7.3, i.Obs.left(13));
        total += i.Total();
        ++naPagina;
    }
    RodapePDF(p, total, d);
    return rel;
}

// Returns true only when EnviaEmail reports success. An EOrvalis raised along the way, in the
// query, the PDF or the sending, is shown here and becomes false, so the caller need not report it
// again.
bool EnviaOrdemPorEmail(const TDadosImpressaoOrdem& d, const std::vector<TItemOrdemCompra>& itens, const QString& pasta,
                        QSqlDatabase db) {
    try {
        const QString email =
            ValorSQL(QStringLiteral("Select EMail From Fornecedores Where CodFor = ?"), {d.Ordem.CodFor}, db).toString();
        const TEmailOrdem e = MontaEmailOrdem(d.Ordem.Codigo, email, d.Empresa);
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("OrdemCompra.pdf"));
        // The file name is fixed, so a PDF left in the folder by an earlier sending is removed
        // first. Nothing here deletes the new one after it is sent.
        QFile::remove(arquivo);
        GravaPdf(RelatorioOrdemCompra(d, itens), arquivo);
        // The sender's own refusal returns false without a message from this function.
        if (!EnviaEmail(e.Destinatario, e.Assunto, e.Corpo, {arquivo}, e.Copias)) return false;
    } catch (const EOperacaoCancelada&) {
        return false;  // the user ended the sending: nothing to tell
    } catch (const EOrvalis& ex) {
        MostraErro(ex.Mensagem());
        return false;
    }
    MostraInformacao(QStringLiteral("Email enviado com sucesso!"));
    return true;
}

}  // namespace orv::compras
