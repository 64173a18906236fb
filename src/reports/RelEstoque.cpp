/*
 * Prints the stock reports in three variants: zero or negative stock, below the minimum, and above
 * the maximum. ImprimeEstoque first tries the filters, then sets up the printer with
 * ConfiguraEstoque and lets MontaEstoque write the lines. ConsultaEstoque and MontaEstoque are
 * tied by column position, so a change to a select list must be matched by the indexes read there.
 * Layout supplies the widths, titles and headings for both setup and printing.
 */
#include "reports/RelEstoque.h"

#include "foundation/BiblioTexto.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios {

namespace {

// The two CabecalhoRef texts serve the listing by internal reference, which only the zero-stock
// variant offers; the other variants leave them empty.
struct TLayoutEstoque {
    int Colunas;
    TFonteTamanho Fonte;
    QString TituloJob, Titulo, Cabecalho, CabecalhoRef, CabecalhoRefPrimeira, CaptionSetup;
    int Tracos;
    bool RepeteCabecalhoPagina;
};

TLayoutEstoque Layout(TNivelEstoque n) {
    switch (n) {
    case TNivelEstoque::ZeroOuNegativo:
        return {110, TFonteTamanho::S17cpp, QStringLiteral("RELATORIO DE PRODUTOS COM ESTOQUE ZERO"),
                QStringLiteral("PRODUTOS COM ESTOQUE ZERO"),
                QStringLiteral("Codigo interno  Ref. fabricante Fabricante     Descricao            Unidade Estoque minimo  Local"),
                QStringLiteral("Refer. interna  Ref. fabricante Fabricante     Descricao            Unidade Estoque minimo  Local"),
                QStringLiteral("Refer. interna  Ref. fabricante Fabricante     Descricao            Unidade Estoque minimo  local"),
                QStringLiteral("Configuraçao de Impressão"), 120, false};
    case TNivelEstoque::AbaixoMinimo:
        return {96, TFonteTamanho::S12cpp, QStringLiteral("RELATORIO DE PRODUTOS COM ESTOQUE ABAIXO DO MINIMO"),
                QStringLiteral("PRODUTOS COM ESTOQUE ABAIXO DO MINIMO"),
                QStringLiteral("Codigo Ref. fabricante Fabricante          Descricao            Unidade Estoque Minimo Diferenca"),
                QString(), QString(), QStringLiteral("Configuracao de Impressão"), 96, true};
    // Excess leaves the switch and takes the return below it, which also gives the function a
    // result for any other value.
    case TNivelEstoque::Excesso: break;
    }
    return {96, TFonteTamanho::S12cpp, QStringLiteral("RELATORIO DE PRODUTOS COM ESTOQUE EM EXCESSO"),
            QStringLiteral("PRODUTOS COM ESTOQUE EM EXCESSO"),
            QStringLiteral("Codigo Ref. fabricante Fabricante          Descricao            Unidade Estoque maximo Diferenca"),
            QString(), QString(), QStringLiteral("Configuração de Impressão"), 96, true};
}

}  // namespace

// Throws EConversao when a code filter is filled with something that is not a whole number; empty
// filters add no condition.
TConsultaRelatorio ConsultaEstoque(const TFiltroEstoque& f) {
    TConsultaRelatorio q;
    const bool zero = f.Nivel == TNivelEstoque::ZeroOuNegativo;
    if (zero) {
        // Nine columns, read as 0 to 8. The internal reference in position 1 moves the later ones,
        // so the other variants, with seven columns, use different indexes.
        q.Adiciona(QStringLiteral("Select a.CodPro, a.ReferenciaInterna, a.CodProFabr, b.DesFabr, c.DescDescPro, a.CodUN,"));
        q.Adiciona(QStringLiteral("a.Estoque, a.EstMinimo, a.local"));
    } else {
        q.Adiciona(QStringLiteral("Select a.CodPro, a.CodProFabr, b.DesFabr, c.DescDescPro, a.CodUN,"));
        q.Adiciona(f.Nivel == TNivelEstoque::AbaixoMinimo ? QStringLiteral("a.Estoque, a.EstMinimo")
                                                           : QStringLiteral("a.Estoque, a.EstMaximo"));
    }
    // These are inner joins: a product whose maker or description code has no match is not listed.
    q.Adiciona(QStringLiteral("from Produtos a, Fabricantes b, DescProd c"));
    q.Adiciona(QStringLiteral("Where a.CodFabr = b.CodFabr"));
    q.Adiciona(QStringLiteral("and a.CodDescPro = c.CodDescPro"));
    if (zero) {
        q.Adiciona(QStringLiteral("and a.CodPro > 0"));
    } else if (f.Nivel == TNivelEstoque::AbaixoMinimo) {
        // Without this, a product with no minimum and a stock of -2 would count as below its
        // minimum of 0.
        q.Adiciona(QStringLiteral("and a.EstMinimo > 0"));
        q.Adiciona(QStringLiteral("and a.Estoque < a.EstMinimo"));
    } else {
        // A maximum of 0 is taken as no limit; otherwise any product in stock without a maximum
        // would be listed as excess.
        q.Adiciona(QStringLiteral("and a.EstMaximo > 0"));
        q.Adiciona(QStringLiteral("and a.Estoque > a.EstMaximo"));
    }
    if (!f.Inativos) q.Adiciona(QStringLiteral("and a.Inativo <> 'S'"));
    if (zero) {
        switch (f.Tipo) {
        case TTipoEstoqueZero::Zero: q.Adiciona(QStringLiteral("and a.Estoque = 0")); break;
        case TTipoEstoqueZero::Negativo: q.Adiciona(QStringLiteral("and a.Estoque < 0")); break;
        case TTipoEstoqueZero::ZeroOuNegativo: q.Adiciona(QStringLiteral("and a.Estoque <= 0")); break;
        }
    }
    q.FiltroInteiro(QStringLiteral("and a.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and c.CodDescPro = :pCodDescPro"), f.CodDescPro);
    // Group and subgroup narrow only the below-minimum report; for the other variants these two
    // fields are ignored.
    if (f.Nivel == TNivelEstoque::AbaixoMinimo) {
        q.FiltroInteiro(QStringLiteral("and c.CodGru = :pCodGru"), f.CodGrupo);
        q.FiltroInteiro(QStringLiteral("and c.CodSubGru = :pCodSubGru"), f.CodSubGru);
    }
    q.FiltroTexto(QStringLiteral("and a.Curva = :pCurva"), f.Curva);
    switch (f.Ordem) {
    case 1: q.Adiciona(QStringLiteral("Order by c.DescDescPro")); break;
    case 2: q.Adiciona(QStringLiteral("Order by a.CodProFabr")); break;
    case 3: q.Adiciona(QStringLiteral("Order by b.DesFabr")); break;
    // Sorting by location exists only for zero stock, whose select list has that column; elsewhere
    // option 4 falls through to the product code.
    case 4:
        if (zero) {
            q.Adiciona(QStringLiteral("Order by a.local"));
            break;
        }
        [[fallthrough]];
    default:
        q.Adiciona(zero && f.ReferenciaInterna ? QStringLiteral("Order by a.ReferenciaInterna") : QStringLiteral("Order by a.CodPro"));
    }
    return q;
}

// Config is replaced by a fresh one first, so no setting from an earlier use of the printer
// carries over.
void ConfiguraEstoque(TImpressoraTexto& rdp, TNivelEstoque nivel) {
    const TLayoutEstoque l = Layout(nivel);
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = l.Colunas;
    rdp.Config.FonteTamanhoPadrao = l.Fonte;
    rdp.Config.TitulodoRelatorio = l.TituloJob;
    rdp.Config.CaptionSetup = l.CaptionSetup;
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

// Writes one printed line per row. The heading callbacks capture local variables by reference, so
// the flow must not outlive this call.
void MontaEstoque(TImpressoraTexto& rdp, const TFiltroEstoque& f, QSqlDatabase db) {
    const TLayoutEstoque l = Layout(f.Nivel);
    const bool zero = f.Nivel == TNivelEstoque::ZeroOuNegativo;
    TLeituraSQL q = ConsultaEstoque(f).Abre(db);
    TFluxoPagina fluxo(rdp, 64);
    const QString tracos(l.Tracos, QLatin1Char('-'));
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(l.Titulo);
        p.Linha(1, zero && f.ReferenciaInterna ? l.CabecalhoRefPrimeira : l.Cabecalho);
        p.Linha(1, tracos);
    };
    // The repeated heading differs from the first: the zero-stock variant leaves out the title and
    // uses its other internal-reference heading.
    fluxo.Repeticao = [&](TFluxoPagina& p) {
        if (l.RepeteCabecalhoPagina) p.CabecalhoRD(l.Titulo);
        p.Linha(1, zero && f.ReferenciaInterna ? l.CabecalhoRef : l.Cabecalho);
        p.Linha(1, tracos);
    };
    fluxo.Inicia();
    while (q.Proxima()) {
        const int L = fluxo.ProximaLinha();
        if (zero) {
            // Cutting the texts keeps the columns apart: the maker starts at 33 and takes at most
            // 14 characters, ending at 46, before the description at 48.
            fluxo.Texto(L, 1, f.ReferenciaInterna ? q.Texto(1) : QString::number(q.Inteiro(0)));
            fluxo.Texto(L, 17, q.Texto(2));
            fluxo.Texto(L, 33, q.Texto(3).left(14));
            fluxo.Texto(L, 48, q.Texto(4).left(20));
            fluxo.Texto(L, 69, q.Texto(5));
            fluxo.Texto(L, 77, FormataAlinhado(QStringLiteral("###0.00"), q.Real(6)));
            fluxo.Texto(L, 85, FormataAlinhado(QStringLiteral("##0.00"), q.Real(7)));
            fluxo.Texto(L, 93, q.Texto(8).left(10));
        } else {
            const double estoque = q.Real(5), limite = q.Real(6);
            fluxo.Texto(L, 1, QString::number(q.Inteiro(0)));
            fluxo.Texto(L, 8, q.Texto(1));
            fluxo.Texto(L, 24, q.Texto(2).left(19));
            fluxo.Texto(L, 44, q.Texto(3).left(20));
            fluxo.Texto(L, 65, q.Texto(4));
            fluxo.Texto(L, 73, FormataAlinhado(QStringLiteral("###0.00"), estoque));
            fluxo.Texto(L, 81, FormataAlinhado(QStringLiteral("##0.00"), limite));
            // The subtraction is turned round so that the difference is positive in both variants:
            // minimum 10 with stock 4 gives 6, stock 15 with maximum 10 gives 5. The query's
            // conditions guarantee the sign.
            fluxo.Texto(L, 88, FormataAlinhado(QStringLiteral("#####0.00"),
                                               f.Nivel == TNivelEstoque::AbaixoMinimo ? limite - estoque : estoque - limite));
        }
        fluxo.Avanca();
    }
}

bool ImprimeEstoque(const TFiltroEstoque& f, QSqlDatabase db) {
    // The query is composed once and discarded just to bring out a badly typed filter before any
    // printing starts; MontaEstoque composes it again when it runs.
    if (!ConsultaValida([&] { ConsultaEstoque(f); })) return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraEstoque(rdp, f.Nivel);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaEstoque(r, f, db); });
}

}  // namespace orv::relatorios
