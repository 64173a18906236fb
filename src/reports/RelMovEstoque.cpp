/*
 * Prints the stock movements of one product over a period, and separately looks products up by one
 * column. For the print, ImprimeMovEstoque composes the query once to check the typed values,
 * refreshes the context and runs MontaMovEstoque inside the job, where the query is composed again
 * and opened. Rows are read by position, so the select list and the indexes in MontaMovEstoque go
 * together. BuscaProdutosMov has its own statement and takes no part in that path.
 */
#include "reports/RelMovEstoque.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

namespace orv::relatorios {

TConsultaRelatorio ConsultaMovEstoque(const TFiltroMovEstoque& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodPro, a.CodProFabr, a.ReferenciaInterna, b.DescDescPro,"));
    q.Adiciona(QStringLiteral("c.DesFabr, d.Data, d.CodMov, d.Historico, d.QtdAnterior, d.QtdMov,"));
    q.Adiciona(QStringLiteral("d.QtdAtual, d.Usuario, d.Terminal"));
    q.Adiciona(QStringLiteral("from Produtos a, DescProd b, Fabricantes c, ProdutosMov d"));
    q.Adiciona(QStringLiteral("Where a.CodDescPro = b.CodDescPro and a.CodFabr = c.CodFabr"));
    q.Adiciona(QStringLiteral("and a.CodPro = d.CodPro"));
    q.FiltroData(QStringLiteral("and d.Data >= :pDataIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and d.Data <= :pDataFin"), f.DataFin);
    q.FiltroTexto(QStringLiteral("and d.Usuario = :pUsuario"), f.Usuario);
    // A false return stands for a missing code. The page header names one product, taken from the
    // first row, so a list over several would be mislabelled. EConversao is the type that
    // ConsultaValida turns into a message.
    if (!q.FiltroInteiro(QStringLiteral("and d.CodPro = :pCodPro"), f.CodPro)) throw EConversao(kMsgInformeProduto);
    // CodMov settles the order of movements with the same date.
    q.Adiciona(QStringLiteral("order by d.Data, d.CodMov"));
    return q;
}

void ConfiguraMovEstoque(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 120;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO MOVIMENTACAO DE ESTOQUE");
    rdp.Config.CaptionSetup = QStringLiteral("Configuracao de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

void MontaMovEstoque(TImpressoraTexto& rdp, const TFiltroMovEstoque& f, QSqlDatabase db) {
    // The first row is read before the page flow starts because the header prints the product's
    // data.
    TLeituraSQL q = ConsultaMovEstoque(f).Abre(db);
    const bool temLinha = q.Proxima();
    // The product lines come from the first movement; without one they print empty.
    const QString desc = temLinha ? q.Texto(3) : QString(), fabr = temLinha ? q.Texto(1) : QString(),
                  refInt = temLinha ? q.Texto(2) : QString(), desFabr = temLinha ? q.Texto(4) : QString();
    TFluxoPagina fluxo(rdp, 64);
    // Uses the copies taken above, not q, which stands on a later row by the time another page
    // begins.
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(QStringLiteral("RELATORIO DE MOVIMENTACAO DE ESTOQUE"));
        p.Avanca();
        p.Linha(1, QStringLiteral("Produto: ") + desc);
        p.Linha(1, QStringLiteral("Referencia Fabr: ") + fabr);
        p.Linha(1, QStringLiteral("Referencia Int: ") + refInt);
        p.Linha(1, QStringLiteral("Fabricante: ") + desFabr);
        const int L = p.LinhaAtual();
        p.Texto(L, 1, QStringLiteral("DATA"));
        p.Texto(L, 13, QStringLiteral("NUM MOV"));
        p.Texto(L, 22, QStringLiteral("HISTORICO"));
        p.Texto(L, 58, QStringLiteral("EST ANT"));
        p.Texto(L, 67, QStringLiteral("QTD MOV"));
        p.Texto(L, 76, QStringLiteral("EST ATU"));
        p.Texto(L, 85, QStringLiteral("USUARIO"));
        p.Texto(L, 98, QStringLiteral("TERMINAL"));
        p.Avanca();
        p.Linha(1, QString(120, QLatin1Char('-')));
    };
    fluxo.Inicia();
    // Starts on the row already read; calling Proxima first would drop the first movement.
    for (bool ha = temLinha; ha; ha = q.Proxima()) {
        const int L = fluxo.ProximaLinha();
        fluxo.Texto(L, 1, q.Data(5).toString(QStringLiteral("dd/MM/yyyy")));
        fluxo.Texto(L, 13, FormataAlinhado(QStringLiteral("#######"), q.Inteiro(6)));
        // The cuts keep the fields apart: 34 characters from column 22 end at 55, before the
        // quantity at 58, and the user's 10 from 85 end at 94, before the terminal at 98.
        fluxo.Texto(L, 22, q.Texto(7).left(34));
        fluxo.Texto(L, 58, FormataAlinhado(QStringLiteral("###0.00"), q.Real(8)));
        fluxo.Texto(L, 67, FormataAlinhado(QStringLiteral("###0.00"), q.Real(9)));
        fluxo.Texto(L, 76, FormataAlinhado(QStringLiteral("###0.00"), q.Real(10)));
        fluxo.Texto(L, 85, q.Texto(11).left(10));
        fluxo.Texto(L, 98, q.Texto(12).left(20));
        fluxo.Avanca();
    }
}

bool ImprimeMovEstoque(const TFiltroMovEstoque& f, QSqlDatabase db) {
    if (!ConsultaValida([&] { ConsultaMovEstoque(f); })) return false;
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraMovEstoque(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaMovEstoque(r, f, db); });
}

QList<TProdutoMov> BuscaProdutosMov(TBuscaProdutoMov por, const QString& texto, QSqlDatabase db) {
    QList<TProdutoMov> r;
    const QString t = texto.trimmed();
    // A blank search returns an empty list without running a statement.
    if (t.isEmpty()) return r;
    QString cond;
    QVariant valor;
    switch (por) {
    case TBuscaProdutoMov::CodPro:
        cond = QStringLiteral("P.CodPro = ?");
        valor = InteiroDigitado(t);
        break;
    case TBuscaProdutoMov::CodProFabr: cond = QStringLiteral("P.CodProFabr Starting With ?"); break;
    case TBuscaProdutoMov::ReferenciaInterna: cond = QStringLiteral("P.ReferenciaInterna Starting With ?"); break;
    case TBuscaProdutoMov::DescDescPro: cond = QStringLiteral("D.DescDescPro Starting With ?"); break;
    case TBuscaProdutoMov::DesFabr: cond = QStringLiteral("F.DesFabr Starting With ?"); break;
    }
    // Only the code search has set a value by now, an integer; the others bind the trimmed text.
    if (!valor.isValid()) valor = t;
    // cond is one of the fixed texts above, and the typed text goes in as a bound value. Starting
    // With matches from the beginning, so AB finds AB12 and not XAB. A wide search stops at the
    // 500 lowest codes, with nothing to tell the caller that more exist.
    TLeituraSQL l(QStringLiteral("Select P.CodPro, P.CodProFabr, P.ReferenciaInterna, D.DescDescPro, "
                                 "F.DesFabr, P.TravaProd, P.UsuarioAtivo "
                                 "From Produtos P, DescProd D, Fabricantes F "
                                 "Where P.CodFabr = F.CodFabr And P.CodDescPro = D.CodDescPro And ") +
                      cond + QStringLiteral(" Order By P.CodPro Rows 500"),
                  {valor}, db);
    while (l.Proxima()) {
        TProdutoMov p;
        p.CodPro = l.Inteiro(0);
        p.CodProFabr = l.Texto(1);
        p.ReferenciaInterna = l.Texto(2);
        p.DescDescPro = l.Texto(3);
        p.DesFabr = l.Texto(4);
        p.TravaProd = l.Texto(5);
        p.UsuarioAtivo = l.Texto(6);
        r << p;
    }
    return r;
}

}  // namespace orv::relatorios
