/*
 * Turns a stock count filter into one product query and prints each row on fixed columns.
 * ConsultaContEst writes the query in a short or a joined form, as SoProdutos decides, and
 * MontaContEst asks SoProdutos again to know whether columns 3 and 4 hold codes or names. With
 * movement on, two more sums are read for each product before its line is placed. ImprimeContEst
 * builds the query once ahead of the job, so that a refused filter stops it early.
 */
#include "reports/stock/RelContEst.h"

#include "catalog/Cadastros.h"
#include "foundation/PaginaRD.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QHash>

namespace orv::relatorios::estoque {

namespace {

// Ties the caption that Ordem carries to the column it sorts by. The match is by exact text, so a
// changed caption no longer finds a choice stored under the old one.
struct TChave {
    const char* Caption;
    const char* Coluna;
};
// A key on alias b or c works only in the joined query, so adding one here means naming its
// caption in SoProdutos as well.
constexpr TChave kChaves[] = {{"Cód. Interno", "a.CodPro"},            {"Descrição", "c.DescDescPro"},
                              {"Fabricante", "b.DesFabr"},             {"Referência Fabricante", "a.CodProFabr"},
                              {"Ref .Fabr. Numérico", "a.CodProFabrNum"}, {"Local", "a.Local"},
                              {"Referência Interna", "a.ReferenciaInterna"}};

// Adds up one kind of movement of one product from DataIni on. The upper limit on coluna is added
// only when DataFin is filled; without it the period stays open. QTime() is null, and QDateTime
// then takes midnight for a valid date.
double Soma(const QString& sql, const QString& coluna, const TFiltroContEst& f, int codPro, QSqlDatabase db) {
    QVariantMap p{{QStringLiteral("pDataIni"), QDateTime(DataDigitada(f.DataIni), QTime())},
                  {QStringLiteral("pCodPro"), codPro}};
    QString s = sql;
    if (!TextoVazio(f.DataFin)) {
        s += QStringLiteral(" And ") + coluna + QStringLiteral(" <= :pDataFin");
        p.insert(QStringLiteral("pDataFin"), QDateTime(DataDigitada(f.DataFin), QTime()));
    }
    TLeituraSQL q(s, p, db);
    return q.Proxima() ? q.Real(0) : 0.0;
}

// Entries in stock units: an invoice item counts packs of QtdEmb units (none given: one).
const QString kEntradas = QStringLiteral(
    "Select Sum(I.Qtd * Coalesce(I.QtdEmb, 1)) As Qtde From ItemNF I, NF Where I.CodFor = NF.CodFor And I.NumNF = NF.NumNF "
    "And NF.DtEntrada >= :pDataIni and NF.Status = 'S' And I.CodPro = :pCodPro");
// Sales come from orders that are not cancelled, and the quantity is summed as it stands, with no
// pack factor.
const QString kSaidas = QStringLiteral(
    "Select Sum(I.Qtd) As Qtde From PedidosItens I, Pedidos P Where I.CodPed = P.CodPed And P.Data >= :pDataIni "
    "and P.Cancelado <> 'S' And I.CodPro = :pCodPro");

}  // namespace

QStringList ChavesOrdemContagem() {
    QStringList r;
    // The captions hold accented letters in UTF-8; read as Latin-1 they would no longer match the
    // texts in Ordem.
    for (const TChave& c : kChaves) r << QString::fromUtf8(c.Caption);
    return r;
}

// True when no filter or sort key needs a column of the joined tables. CodFabr and CodDescPro are
// not tested because Produtos holds both codes itself: filtering by manufacturer 12 keeps the
// short form, while group 12 is a column of DescProd and forces the joins.
bool SoProdutos(const TFiltroContEst& f) {
    if (!TextoVazio(f.CodGrupo) || !TextoVazio(f.CodSubGru)) return false;
    for (const QString& o : f.Ordem)
        if (o == QStringLiteral("Descrição") || o == QStringLiteral("Fabricante")) return false;
    return true;
}

// Both forms return eight columns in the same order, differing only in 3 and 4. MontaContEst reads
// them by position, so a new column belongs at the end of both lists.
TConsultaRelatorio ConsultaContEst(const TFiltroContEst& f) {
    TConsultaRelatorio q;
    if (SoProdutos(f)) {
        // Nothing of the joined tables filters or orders: the products alone, walked by their
        // key, and the two names from tables read whole (a code without its row leaves the
        // product out, as the join would).
        q.Adiciona(QStringLiteral("Select a.CodPro, a.CodProFabr, a.Estoque, a.CodFabr, a.CodDescPro,"));
        q.Adiciona(QStringLiteral("a.CodUN, a.Local, a.ReferenciaInterna"));
        q.Adiciona(QStringLiteral("from Produtos a"));
    } else {
        q.Adiciona(QStringLiteral("Select a.CodPro, a.CodProFabr, a.Estoque, b.DesFabr, c.DescDescPro,"));
        q.Adiciona(QStringLiteral("a.CodUN, a.Local, a.ReferenciaInterna"));
        q.Adiciona(QStringLiteral("from Produtos a Inner Join Fabricantes b on a.CodFabr = b.CodFabr"));
        q.Adiciona(QStringLiteral("Inner Join DescProd c on a.CodDescPro = c.CodDescPro"));
    }
    // A condition that is always true, so that each optional one can begin with "and".
    q.Adiciona(QStringLiteral("Where 1 = 1"));
    if (!f.Inativos) q.Adiciona(QStringLiteral("and a.Inativo <> 'S'"));
    q.FiltroInteiro(QStringLiteral("and a.CodPro >= :pCodProIni"), f.CodProIni);
    q.FiltroInteiro(QStringLiteral("and a.CodPro <= :pCodProFin"), f.CodProFin);
    q.FiltroTexto(QStringLiteral("and a.Local >= :pLocalIni"), f.LocalIni.trimmed());
    q.FiltroTexto(QStringLiteral("and a.Local <= :pLocalFin"), f.LocalFin.trimmed());
    q.FiltroInteiro(QStringLiteral("and a.CodFabr = :pCodFabr"), f.CodFabr);
    q.FiltroInteiro(QStringLiteral("and a.CodDescPro = :pCodDescPro"), f.CodDescPro);
    // Alias c exists only in the joined form; SoProdutos has already ruled out the short one when
    // either of these two is filled.
    q.FiltroInteiro(QStringLiteral("and c.CodGru = :pCodGru"), f.CodGrupo);
    q.FiltroInteiro(QStringLiteral("and c.CodSubGru = :pCodSubGru"), f.CodSubGru);
    QStringList colunas;
    // The outer loop follows the user's order and not the table's: "Local" then "Descrição" gives
    // a.Local,c.DescDescPro. A caption that is not in the table adds nothing.
    for (const QString& o : f.Ordem)
        for (const TChave& c : kChaves)
            if (o == QString::fromUtf8(c.Caption)) colunas << QLatin1String(c.Coluna);
    if (!colunas.isEmpty()) {
        q.Adiciona(QStringLiteral("Order By "));
        q.Adiciona(colunas.join(QLatin1Char(',')));
    }
    if (f.ComMovimentacao) {
        DataDigitada(f.DataIni);   // a date that is no date stops here, before any job
        if (!TextoVazio(f.DataFin)) DataDigitada(f.DataFin);
    }
    return q;
}

void ConfiguraContEst(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 140;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Inventário de Estoque");
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

void MontaContEst(TImpressoraTexto& rdp, const TFiltroContEst& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaContEst(f).Abre(db);
    const bool mov = f.ComMovimentacao;
    // The break comes only before a product that is printed: no page holds the headings alone.
    TFluxoPagina fluxo(rdp, 61);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(QStringLiteral("CONTAGEM DE ESTOQUE"));
        const int L = 7;
        p.Texto(L, 1, QStringLiteral("Cód.Int."));
        p.Texto(L, 10, QStringLiteral("Ref.Fabr."));
        p.Texto(L, 27, QStringLiteral("Ref.Int."));
        p.Texto(L, 37, QStringLiteral("Contagem"));
        p.Texto(L, 55, QStringLiteral("Estoque"));
        if (mov) {
            p.Texto(L, 67, QStringLiteral("  Qtd E"));
            p.Texto(L, 75, QStringLiteral("  Qtd S"));
        }
        // The two movement columns push everything from here on 17 places to the right, 67
        // becoming 84 and 110 becoming 127. The rows below use the same pairs, so titles and rows
        // must change together.
        p.Texto(L, mov ? 84 : 67, QStringLiteral("Fabricante"));
        p.Texto(L, mov ? 99 : 82, QStringLiteral("Descrição"));
        p.Texto(L, mov ? 124 : 107, QStringLiteral("UN"));
        p.Texto(L, mov ? 127 : 110, QStringLiteral("Local"));
        p.DefineLinha(8);
    };
    const bool soProdutos = SoProdutos(f);
    QHash<int, QString> fabricantes, descricoes;
    // Each name table is read once before the loop, which saves a lookup query per product.
    if (soProdutos) {
        fabricantes = NomesCadastro(TCadastro::Fabricantes, db);
        descricoes = NomesCadastro(TCadastro::DescProd, db);
    }
    fluxo.Inicia();
    while (q.Proxima()) {
        QString desFabr, descDescPro;
        if (soProdutos) {
            const auto fab = fabricantes.constFind(q.Inteiro(3));
            const auto des = descricoes.constFind(q.Inteiro(4));
            // Nulls are tested on their own, so a missing code can't match an entry through
            // whatever number it reads as.
            if (q.Nulo(3) || q.Nulo(4) || fab == fabricantes.constEnd() || des == descricoes.constEnd()) continue;
            desFabr = *fab;
            descDescPro = *des;
        } else {
            desFabr = q.Texto(3);
            descDescPro = q.Texto(4);
        }
        double entradas = 0, saidas = 0;
        if (mov) {
            entradas = Soma(kEntradas, QStringLiteral("NF.DtEntrada"), f, q.Inteiro(0), db);
            saidas = Soma(kSaidas, QStringLiteral("P.Data"), f, q.Inteiro(0), db);
            // Skipping before fluxo.Proxima() means a product without movement takes no line and
            // starts no page. Entries 0 and sales 3 still print.
            if (f.ApenasComES && entradas <= 0 && saidas <= 0) continue;
        }
        const int L = fluxo.Proxima();
        fluxo.Texto(L, 1, q.Texto(0));
        fluxo.Texto(L, 10, q.Texto(1).left(14));
        fluxo.Texto(L, 27, q.Texto(7));
        fluxo.Texto(L, 37, QStringLiteral("[___________]"));
        fluxo.Valor(L, 52, QStringLiteral("######0.00"), f.ZerarEstoque ? 0.0 : q.Real(2));
        if (mov) {
            fluxo.Valor(L, 67, QStringLiteral("###0.00"), entradas);
            fluxo.Valor(L, 75, QStringLiteral("###0.00"), saidas);
        }
        // The cuts keep a long name out of the next column: 12 characters from 84 end at 95,
        // before 99, and 20 from 99 end at 118, before 124.
        fluxo.Texto(L, mov ? 84 : 67, desFabr.left(12));
        fluxo.Texto(L, mov ? 99 : 82, descDescPro.left(20));
        fluxo.Texto(L, mov ? 124 : 107, q.Texto(5));
        fluxo.Texto(L, mov ? 127 : 110, q.Texto(6));
    }
}

bool ImprimeContEst(const TFiltroContEst& f, QSqlDatabase db) {
    // The result is dropped on purpose: the call is made for its checks, so that a bad filter
    // raises its error before any job exists. MontaContEst builds the query again.
    ConsultaContEst(f);
    RenovaContexto(db);
    TImpressoraTexto rdp;
    ConfiguraContEst(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaContEst(r, f, db); }, kMsgErroRelatorio, TTratamentoErro::Repassa);
}

}  // namespace orv::relatorios::estoque
