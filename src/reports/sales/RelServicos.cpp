/*
 * Prints the services of the orders in one of two layouts, fed by the same query. ImprimeServicos
 * checks the filters, then hands over the page setup and MontaServicos, which picks the layout by
 * f.Tipo. Both layouts print a header, load the whole result through Linhas, where ValorServico
 * works out the discounts, and write row by row. They share TPaginas, whose L is the current line:
 * rows raise it before writing, and Cabecalho resets it. The services layout also gathers each
 * installer's part from PartesAplicadores for a closing summary.
 */
#include "reports/sales/RelServicos.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/FiltrosVendas.h"

#include <algorithm>

namespace orv::relatorios::servicos {

namespace {

// The page has 66 lines, and the services layout tests this limit after a row is written. A last
// row starting at 61 puts its installers on 62, leaves 63 blank and the total on 64 and 65, so a
// taller row or total needs a lower limit.
const int kUltima = 60;
const QString kCabServicos = QStringLiteral(
    "  Pedido  Placa    Descrição                     Cliente                         Valor     Desconto              Desc.Geral     "
    "      Total");
const QString kCabTerceirizados = QStringLiteral(
    "Pedido   Descrição                            Qtde         Valor    Desconto  Desc.Geral        Total       Custo Diferença");

QString Situacao(TSituacao s) {
    switch (s) {
    case TSituacao::NaoCancelados: return QStringLiteral("Não Cancelados");
    case TSituacao::Cancelados: return QStringLiteral("Cancelados");
    case TSituacao::Todos: break;
    }
    return QStringLiteral("Todos");
}

// Filled by aggregate initialisation in field order (r, f, titulo, heading), so a field inserted
// among these shifts what the callers pass. The printer and filters are borrowed and must outlive
// it.
struct TPaginas {
    TImpressoraTexto& r;
    const TFiltrosServicos& f;
    QString titulo, heading;
    int L = 1, Pag = 0;

    void Cabecalho() {
        if (Pag > 0) r.NovaPagina();
        ++Pag;
        L = 1;
        CabecalhoRD(r, titulo, L, Pag);
        if (!TextoVazio(f.DataIni) || !TextoVazio(f.DataFin))
            ImprimeLinhaRD(r, L, 1, 1, QStringLiteral("PERIODO: ") + f.DataIni + QStringLiteral(" a ") + f.DataFin);
        if (!f.CodDescPro.trimmed().isEmpty()) ImprimeLinhaRD(r, L, 1, 1, QStringLiteral("SERVIÇO: ") + f.DescServico);
        if (!f.CodCli.trimmed().isEmpty()) ImprimeLinhaRD(r, L, 1, 1, QStringLiteral("CLIENTE: ") + f.NomeCli);
        if (!f.CodVen.trimmed().isEmpty()) ImprimeLinhaRD(r, L, 1, 1, QStringLiteral("VENDEDOR: ") + f.NomeVen);
        ImprimeLinhaRD(r, L, 1, 1, QStringLiteral("PEDIDOS: ") + Situacao(f.Pedidos));
        ImprimeLinhaRD(r, L, 1, 1, QStringLiteral("SERVIÇOS: ") + Situacao(f.Servicos));
        ImprimeLinhaRD(r, L, 1, 1, QString(r.TamanhoQteColunas(), QLatin1Char('-')));
        r.Imprime(L, 1, heading);
    }
};

struct TLinhaServico {
    int CodPed = 0;
    QString DescServ, NomeCli, Placa;
    std::optional<int> Aplic[3];
    QString NomeAplic[3];
    double Qtd = 0, PreCus = 0;
    TValorServico Valor;
};

// Returns the rows in print order with their values worked out. Columns are read by position: 3 to
// 5 are the installers' codes, 9 to 15 feed ValorServico and 16 to 18 are the installers' names,
// so a column added in the middle of the Select shifts the reads below. The inner joins leave out
// an order without a vehicle or client, while the left joins keep a service with empty installer
// places.
QList<TLinhaServico> Linhas(const TFiltrosServicos& f, QSqlDatabase db) {
    TConsultaRelatorio c;
    // Each service line on its own: two equal lines are two lines, each with its own discount.
    c.Adiciona(QStringLiteral(
        "Select P.CodPed, PS.DescServ, C.NomeCli, PS.CodAplic, PS.CodAplic2, PS.CodAplic3, PS.PreCus, V.Placa, PS.Qtd, "
        "Coalesce(PS.Qtd * PS.Valor, 0) Valor, Coalesce(PS.Desconto, 0) Desconto, Coalesce(P.Desconto, 0) DescPV, P.VlrDescFin, "
        "P.VlrDescAgrup, P.VlrDescTr, P.TotalPed, A1.NomeAplic, A2.NomeAplic, A3.NomeAplic "
        "From PedidosServicos PS Inner Join Servicos S On PS.CodServico = S.CodServico Inner Join Pedidos P On PS.CodPed = P.CodPed "
        "Inner Join Veiculos V On P.CodVeiculo = V.CodVeiculo Inner Join Clientes C On P.CodCli = C.CodCli "
        "Left Join Aplicadores A1 On A1.CodAplic = PS.CodAplic Left Join Aplicadores A2 On A2.CodAplic = PS.CodAplic2 "
        "Left Join Aplicadores A3 On A3.CodAplic = PS.CodAplic3 Where 1 = 1"));
    if (f.Pedidos != TSituacao::Todos)
        c.Adiciona(f.Pedidos == TSituacao::Cancelados ? QStringLiteral("and P.Cancelado = 'S'") : QStringLiteral("and P.Cancelado = 'N'"));
    if (f.Servicos != TSituacao::Todos)
        c.Adiciona(f.Servicos == TSituacao::Cancelados ? QStringLiteral("and PS.Cancelado = 'S'")
                                                       : QStringLiteral("and Coalesce(PS.Cancelado, 'N') = 'N'"));
    c.FiltroData(QStringLiteral("And P.Data >= :pDataIni"), f.DataIni);
    c.FiltroData(QStringLiteral("And P.Data <= :pDataFin"), f.DataFin);
    c.FiltroInteiro(QStringLiteral("And S.CodDesc = :pCodDesc"), f.CodDescPro);
    c.FiltroInteiro(QStringLiteral("And P.CodCli = :pCodCli"), f.CodCli);
    c.FiltroInteiro(QStringLiteral("And (PS.CodAplic = :pCodAplic or PS.CodAplic2 = :pCodAplic or PS.CodAplic3 = :pCodAplic)"),
                    f.CodAplic);
    c.FiltroInteiro(QStringLiteral("And P.CodVen = :pCodVen"), f.CodVen);
    if (f.Tipo == TTipoServicos::Terceirizados) c.Adiciona(QStringLiteral("And PS.CodServico < 0"));
    if (f.Tipo == TTipoServicos::NaoTerceirizados) c.Adiciona(QStringLiteral("And PS.CodServico > 0"));
    c.FiltroInteiro(QStringLiteral("And PS.CodFor = :pCodFor"), f.CodFor);
    c.FiltroTexto(QStringLiteral("And V.Placa = :pPlaca"), f.Placa.trimmed());
    c.Adiciona(f.PorPedido ? QStringLiteral("Order By P.CodPed, PS.Item") : QStringLiteral("Order By PS.DescServ, P.CodPed, PS.Item"));
    TLeituraSQL q = c.Abre(db);
    auto opcional = [&q](int i) { return q.Nulo(i) ? std::nullopt : std::optional<double>(q.Real(i)); };
    QList<TLinhaServico> linhas;
    while (q.Proxima()) {
        TLinhaServico l;
        l.CodPed = q.Inteiro(0);
        l.DescServ = q.Texto(1);
        l.NomeCli = q.Texto(2);
        for (int i = 0; i < 3; ++i) {
            if (!q.Nulo(3 + i)) l.Aplic[i] = q.Inteiro(3 + i);
            l.NomeAplic[i] = q.Texto(16 + i);
        }
        l.PreCus = q.Real(6);
        l.Placa = q.Texto(7);
        l.Qtd = q.Real(8);
        l.Valor = ValorServico(q.Real(9), q.Real(10), {q.Real(11), opcional(12), opcional(13), opcional(14), q.Real(15)});
        linhas.append(l);
    }
    return linhas;
}

void ImprimeServicosProprios(TImpressoraTexto& r, const TFiltrosServicos& f, QSqlDatabase db) {
    TPaginas p{r, f, kTitulo, kCabServicos};
    p.Cabecalho();
    const QList<TLinhaServico> linhas = Linhas(f, db);
    struct TResumo {
        QString nome;
        double total = 0;
    };
    // Keyed by code, so two installers with the same name stay apart.
    QMap<int, TResumo> resumo;
    double total = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaServico& l = linhas[i];
        ++p.L;
        r.Imprime(p.L, 1, FormataAlinhado(QStringLiteral("########0"), l.CodPed));
        r.Imprime(p.L, 12, l.Placa.left(8));
        r.Imprime(p.L, 21, l.DescServ.left(30));
        r.Imprime(p.L, 50, l.NomeCli.left(25));
        r.ImprimeValor(p.L, 78, QStringLiteral("######0.00"), l.Valor.Valor);
        if (f.ZerarDescontos) {
            r.ImprimeValor(p.L, 93, QStringLiteral("###0.00"), 0);
            r.ImprimeValor(p.L, 117, QStringLiteral("###0.00"), 0);
            r.ImprimeValor(p.L, 131, QStringLiteral("#####0.00"), l.Valor.Valor);
            total += l.Valor.Valor;
        } else {
            r.ImprimeValor(p.L, 93, QStringLiteral("###0.00"), l.Valor.Desconto);
            r.ImprimeValor(p.L, 117, QStringLiteral("###0.00"), l.Valor.Geral);
            r.ImprimeValor(p.L, 131, QStringLiteral("#####0.00"), l.Valor.Liquido());
            total += l.Valor.Liquido();
        }
        if (l.Aplic[0] || l.Aplic[1] || l.Aplic[2]) {
            ++p.L;
            for (int s = 0; s < 3; ++s)
                if (l.Aplic[s])
                    r.Imprime(p.L, 10 + 30 * s, QStringLiteral("Aplicador %1: ").arg(s + 1) + l.NomeAplic[s].left(15));
        }
        // The parts come from the discounted net whatever ZerarDescontos prints, so the summary
        // can differ from the total above; a service with no installer adds nothing to it.
        for (const auto& [codigo, parte] : PartesAplicadores(l.Valor.Liquido(), l.Aplic[0], l.Aplic[1], l.Aplic[2])) {
            // A new code starts at zero. An installer filling two places comes back twice and gets
            // both parts: a net of 300 with codes 7, 7 and 9 gives 200 to 7 and 100 to 9.
            TResumo& t = resumo[codigo];
            for (int s = 0; s < 3; ++s)
                if (l.Aplic[s] == codigo) t.nome = l.NomeAplic[s];
            t.total += parte;
        }
        ++p.L;
        // Breaks the page after a complete row, and just when another follows, so the total stays
        // with the last row instead of landing under a fresh header.
        if (p.L > kUltima && i + 1 < linhas.size()) p.Cabecalho();
    }
    if (total > 0) {
        ++p.L;
        r.Imprime(p.L, 129, QStringLiteral("-----------"));
        ++p.L;
        r.ImprimeValor(p.L, 129, QStringLiteral("#######0.00"), total);
    }
    p.heading = QStringLiteral("Aplicador                           Total");
    p.Cabecalho();
    QList<QPair<int, TResumo>> ordem;
    for (auto it = resumo.cbegin(); it != resumo.cend(); ++it) ordem.append({it.key(), it.value()});
    // The map yields codes in ascending order, and the stable sort keeps that order among equal
    // names.
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto& a, const auto& b) { return a.second.nome < b.second.nome; });
    for (const auto& [codigo, t] : ordem) {
        if (p.L > kUltima) p.Cabecalho();
        ++p.L;
        r.Imprime(p.L, 1, t.nome.left(30));
        r.ImprimeValor(p.L, 33, QStringLiteral("#######0.00"), t.total);
    }
}

void ImprimeTerceirizados(TImpressoraTexto& r, const TFiltrosServicos& f, QSqlDatabase db) {
    TPaginas p{r, f, kTituloTerceirizados, kCabTerceirizados};
    p.Cabecalho();
    const QList<TLinhaServico> linhas = Linhas(f, db);
    double liquidos = 0, custos = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaServico& l = linhas[i];
        // PreCus is a unit cost: 3 units at 40.00 cost 120.00, and a net of 150.00 leaves a
        // difference of 30.00.
        const double custo = l.Qtd * l.PreCus;
        ++p.L;
        r.Imprime(p.L, 1, QString::number(l.CodPed));
        r.Imprime(p.L, 10, l.DescServ.left(35));
        r.ImprimeValor(p.L, 46, QStringLiteral("#0.00"), l.Qtd);
        r.ImprimeValor(p.L, 54, QStringLiteral("#######0.00"), l.Valor.Valor);
        r.ImprimeValor(p.L, 70, QStringLiteral("###0.00"), l.Valor.Desconto);
        r.ImprimeValor(p.L, 82, QStringLiteral("###0.00"), l.Valor.Geral);
        r.ImprimeValor(p.L, 91, QStringLiteral("#######0.00"), l.Valor.Liquido());
        r.ImprimeValor(p.L, 105, QStringLiteral("#####0.00"), custo);
        r.ImprimeValor(p.L, 115, QStringLiteral("#####0.00"), l.Valor.Liquido() - custo);
        liquidos += l.Valor.Liquido();
        custos += custo;
        if (p.L > kUltima && i + 1 < linhas.size()) p.Cabecalho();
    }
    if (liquidos > 0) {
        ++p.L;
        r.ImprimeEstilo(p.L, 83, QStringLiteral("TOTAIS"), Snegrito);
        r.ImprimeValor(p.L, 91, QStringLiteral("#######0.00"), liquidos);
        r.ImprimeValor(p.L, 105, QStringLiteral("#####0.00"), custos);
        r.ImprimeValor(p.L, 115, QStringLiteral("#####0.00"), liquidos - custos);
    }
}

}  // namespace

// Both order deductions are taken on the gross value, not on what the line's own discount leaves.
// With valor 200, a line discount of 10%, an order percent of 5 and amounts of 30 on an order
// total of 600, Desconto is 20, Geral is 10 + 30 / 600 * 200 = 20 and the net is 160. A missing
// amount counts as 0.
TValorServico ValorServico(double valor, double descontoLinha, const TDescontoPedido& d) {
    TValorServico v;
    v.Valor = valor;
    v.Desconto = descontoLinha > 0 ? descontoLinha / 100 * valor : 0.0;
    const double valores = d.DescFin.value_or(0) + d.DescAgrup.value_or(0) + d.DescTr.value_or(0);
    v.Geral = d.Percentual / 100 * valor + (d.TotalPed > 0 ? valores / d.TotalPed * valor : 0.0);
    return v;
}

// The division sits inside the loop over the codes, so three empty places give an empty list
// rather than a division by zero. Parts are not rounded here: 100 over three places gives 33.33...
// each, and rounding them could make their sum drift from the net.
QList<QPair<int, double>> PartesAplicadores(double liquido, std::optional<int> aplic1, std::optional<int> aplic2,
                                            std::optional<int> aplic3) {
    QList<int> codigos;
    for (const auto& a : {aplic1, aplic2, aplic3})
        if (a) codigos << *a;
    QList<QPair<int, double>> r;
    for (int c : codigos) r.append({c, liquido / codigos.size()});
    return r;
}

QString ValidaServicos(const TFiltrosServicos& f, QString* controle) {
    return PrimeiraRecusa(
        {
            {DataInvalida(f.DataIni, QStringLiteral("A data inicial informada é inválida!")), "mseDataIni"},
            {DataInvalida(f.DataFin, QStringLiteral("A data final informada é inválida!")), "mseDataFin"},
            {CodigoInvalido(f.CodDescPro, QString(), kMsgCodigo), "edtCodDescPro"},
            {CodigoInvalido(f.CodCli, QString(), kMsgCodigo), "edtCodCli"},
            {CodigoInvalido(f.CodAplic, QString(), kMsgCodigo), "edtCodAplic"},
            {CodigoInvalido(f.CodVen, QString(), kMsgCodigo), "edtCodVen"},
            {CodigoInvalido(f.CodFor, QString(), kMsgCodigo), "mseCodFor"},
        },
        controle);
}

// Starts from a fresh TConfigImpressao, so settings left by an earlier report do not carry over.
// The widest row ends at column 139.
void ConfiguraServicos(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 140;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de Serviços");
}

void MontaServicos(TImpressoraTexto& rdp, const TFiltrosServicos& f, QSqlDatabase db) {
    if (f.Tipo == TTipoServicos::Terceirizados) ImprimeTerceirizados(rdp, f, db);
    else ImprimeServicosProprios(rdp, f, db);
}

// The callbacks capture f and db by reference, so they may run during ImprimeFiltrado but must not
// be kept after this function returns.
bool ImprimeServicos(const TFiltrosServicos& f, QSqlDatabase db) {
    QString controle;
    return ImprimeFiltrado(
        ValidaServicos(f, &controle), false, [&](TImpressoraTexto& r) { ConfiguraServicos(r); }, [&](TImpressoraTexto& r) { MontaServicos(r, f, db); });
}

}  // namespace orv::relatorios::servicos
