/*
 * Reads the free-form item lines, completes the money figures of each and prints them with totals.
 * ImprimeVendasDinamicas is the way in: it gives ImprimeFiltrado the outcome of the filter check
 * and two callbacks, one that sets up the page and one that reads and prints. LinhasDinamicas does
 * the query, the arithmetic and the sort, so MontaVendasDinamicas works on finished rows and just
 * adds them up. The split of the cashier's adjustment is borrowed from the lucratividade code, so
 * both reports share one rule.
 */
#include "reports/sales/RelExtratoVendasDinamico.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/FiltrosVendas.h"
#include "reports/sales/RelLucratividade.h"

#include <algorithm>

namespace orv::relatorios::vendasdinamicas {

namespace {
const QString kM10 = QStringLiteral("######0.00");
const QString kM7 = QStringLiteral("###0.00");

// The headings have their own column starts, apart from those of the values in
// MontaVendasDinamicas, so moving a column means changing both places.
void Titulos(TFluxoPagina& p) {
    const int l = p.LinhaAtual();
    const struct {
        int col;
        const char* t;
    } titulos[] = {{1, "Pedido"}, {10, "Cliente"}, {20, "Produto"}, {50, "Ref.Fabr."},  {62, "Fabricante"},
                   {77, "Custo"}, {86, "Qtde"},    {95, "Vlr.Bruto"}, {107, "Desc.%"}, {116, "Vlr.Liquido"}};
    for (const auto& t : titulos) p.Texto(l, t.col, QString::fromLatin1(t.t));
    p.Avanca();
}
}  // namespace

// The two empty arguments keep the order's other discount amounts out, leaving just the cashier's.
// A line worth 50 in an order of 200, with a discount of 10 and a surcharge of 2, bears 50 / 200 *
// 8 = 2.
double ParteCaixa(double valItem, double totalPed, std::optional<double> vlrDescTr, std::optional<double> vlrAcrescTr) {
    return lucratividade::ParteAjuste(valItem, totalPed,
                                      lucratividade::AjustePedido(std::nullopt, std::nullopt, vlrDescTr, vlrAcrescTr));
}

// VlrBruto must be filled in before the call. With a gross of 100, a valItem of 90 and a share of
// 2, the line is left with 88 and a discount of 12%. A surcharge makes the share negative, so the
// net can exceed valItem and the percentage can fall below 0.
void CompletaLinha(TLinhaDinamica& l, double valItem, double totalPed, std::optional<double> vlrDescTr,
                   std::optional<double> vlrAcrescTr) {
    const double parte = ParteCaixa(valItem, totalPed, vlrDescTr, vlrAcrescTr);
    l.VlrLiquido = valItem - parte;
    l.DescPer = l.VlrBruto != 0 ? (l.VlrBruto - valItem + parte) / l.VlrBruto * 100 : 0.0;
}

// All three checks are evaluated while the list is built, so the seller check is called even when
// a date has already failed.
QString ValidaVendasDinamicas(const TFiltrosVendasDinamicas& f, QString* controle, QSqlDatabase db) {
    return PrimeiraRecusa(
        {
            {DataInvalida(f.DataIni, kMsgDataIni), "mseDataIni"},
            {DataInvalida(f.DataFin, kMsgDataFin), "mseDataFin"},
            {CodigoInvalido(f.CodVen, QStringLiteral("Select Count(*) From Vendedores Where CodVen = ?"), kMsgVendedor, db), "mseCodVen"},
        },
        controle);
}

QList<TLinhaDinamica> LinhasDinamicas(const TFiltrosVendasDinamicas& f, QSqlDatabase db) {
    // The order's totals come with its lines: one statement, however many orders the period has.
    TConsultaRelatorio c;
    c.Adiciona(QStringLiteral("Select a.CodPed, a.CodCli, c.Descricao, c.CodProFabr, c.Fabricante, c.PreCus, b.Qtd,"));
    // The two percentages are applied one after the other, not added: 2 units at 50 with 10% on
    // the line and 5% on the order give 100 * 0.90 * 0.95 = 85.50.
    c.Adiciona(QStringLiteral("(b.Qtd * b.PreVenda) * (1 - (Coalesce(b.Desconto, 0)/100)) * (1 - (Coalesce(a.Desconto, 0)/100)) as ValItem,"));
    c.Adiciona(QStringLiteral("b.Qtd * b.PreVenda as TotalBruto, a.TotalPed, a.VlrDescTr, a.VlrAcrescTr"));
    c.Adiciona(QStringLiteral("from Pedidos a inner join PedidosItens b on a.CodPed = b.CodPed"));
    c.Adiciona(QStringLiteral("inner join PedidosPD c on b.CodPed = c.CodPed and b.CodPro = c.CodPro"));
    c.Adiciona(QStringLiteral("Where b.CodPro <= 0"));
    c.Adiciona(QStringLiteral("and a.Cancelado = 'N'"));
    c.FiltroData(QStringLiteral("and a.Data >= :pDataIni"), f.DataIni);
    c.FiltroData(QStringLiteral("and a.Data <= :pDataFin"), f.DataFin);
    c.FiltroInteiro(QStringLiteral("and a.CodVen = :pCodVen"), f.CodVen);
    c.Adiciona(QStringLiteral("order by a.CodPed, b.CodPro"));
    TLeituraSQL q = c.Abre(db);
    // Keeps a null amount as an empty optional, which AjustePedido counts as 0.
    auto opcional = [&q](int i) { return q.Nulo(i) ? std::nullopt : std::optional<double>(q.Real(i)); };
    QList<TLinhaDinamica> linhas;
    while (q.Proxima()) {
        TLinhaDinamica l;
        l.CodPed = q.Inteiro(0);
        l.CodCli = q.Inteiro(1);
        l.DescPro = q.Texto(2);
        l.RefFabr = q.Texto(3);
        l.Fabricante = q.Texto(4);
        l.PreCus = q.Real(5);
        l.Qtd = q.Real(6);
        // The columns are read by their position in the Select, and this one has to be stored
        // before CompletaLinha, which divides by it.
        l.VlrBruto = q.Real(8);
        CompletaLinha(l, q.Real(7), q.Real(9), opcional(10), opcional(11));
        linhas.append(l);
    }
    // The stable sort keeps lines of equal description in the query's order. QString compares by
    // character code, so capitals come before small letters and accented letters after z.
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const TLinhaDinamica& a, const TLinhaDinamica& b) { return a.DescPro < b.DescPro; });
    return linhas;
}

void ConfiguraVendasDinamicas(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 130;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = kTitulo;
}

void MontaVendasDinamicas(TImpressoraTexto& rdp, const QList<TLinhaDinamica>& linhas) {
    TFluxoPagina p(rdp, 60);
    p.Cabecalho = [](TFluxoPagina& f) {
        f.CabecalhoRD(kTitulo);
        f.Avanca();
        Titulos(f);
    };
    p.Repeticao = [&p](TFluxoPagina& f) {
        p.Cabecalho(f);
        f.Avanca();
    };
    p.Inicia();
    double custo = 0, bruto = 0, liquido = 0;
    for (const TLinhaDinamica& d : linhas) {
        const int l = p.ProximaLinha();
        p.Texto(l, 1, QString::number(d.CodPed));
        p.Texto(l, 10, QString::number(d.CodCli));
        // Cut to 29 characters, the text ends at column 48 and leaves a blank before the reference
        // at 50.
        p.Texto(l, 20, d.DescPro.left(29));
        p.Texto(l, 50, d.RefFabr);
        p.Texto(l, 62, d.Fabricante.left(10));
        p.Valor(l, 72, kM10, d.PreCus * d.Qtd);
        p.Valor(l, 83, kM7, d.Qtd);
        p.Valor(l, 97, kM7, d.VlrBruto);
        p.Valor(l, 106, kM7, d.DescPer);
        p.Valor(l, 117, kM10, d.VlrLiquido);
        p.Avanca();
        custo += d.PreCus * d.Qtd;
        bruto += d.VlrBruto;
        liquido += d.VlrLiquido;
    }
    const int l = p.Reserva(2);
    p.Texto(l, 72, QStringLiteral("----------"));
    p.Texto(l, 96, QStringLiteral("--------"));
    p.Texto(l, 106, QStringLiteral("-------"));
    p.Texto(l, 117, QStringLiteral("----------"));
    p.Valor(l + 1, 72, kM10, custo);
    p.Valor(l + 1, 96, kM7, bruto);
    // The overall percentage comes from the sums, so large lines weigh more than small ones: 200
    // gross and 170 net give 100 - 85 = 15.
    p.Valor(l + 1, 106, kM7, bruto > 0 ? 100 - liquido * 100 / bruto : 0.0);
    p.Valor(l + 1, 117, kM10, liquido);
}

bool ImprimeVendasDinamicas(const TFiltrosVendasDinamicas& f, QSqlDatabase db) {
    QString controle;
    // The lines are read inside the last callback, so their query belongs to building the report
    // and not to the filter check.
    return ImprimeFiltrado(
        ValidaVendasDinamicas(f, &controle, db), false, [&](TImpressoraTexto& r) { ConfiguraVendasDinamicas(r); }, [&](TImpressoraTexto& r) { MontaVendasDinamicas(r, LinhasDinamicas(f, db)); });
}

}  // namespace orv::relatorios::vendasdinamicas
