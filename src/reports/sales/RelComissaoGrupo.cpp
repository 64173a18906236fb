/*
 * Prints commissions by product group and discount band, and keeps the band table in an XML file.
 * ImprimeComissaoGrupo checks the dates, reads the bands and runs MontaComissaoGrupo, which takes
 * the query's rows one at a time, values them with ValoresLinhaFaixa, finds the band with
 * ProcuraFaixa and adds the line's net value to that band. The bands' sums, gathered during the
 * rows, feed the summary at the end. Money is held in integers scaled by 10000, and divisions go
 * through DivideLargo. Two orders matter: bands sorted by upper limit, and sales rows before
 * returns.
 */
#include "reports/sales/RelComissaoGrupo.h"

#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/Instalacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace orv::relatorios::comissaogrupo {

namespace {

// One unit and one hundred in the scaled form: 1.0000 is stored as 10000, and 100 (the divisor of
// a percentage) as 1000000.
const TFixo4 kUm = 10000;
const TFixo4 kCem = 100 * kUm;

using Largo = __int128;

// Rounds n / d to the nearest integer, ties to the even one, on 128 bits so that a product of two
// scaled amounts fits. The sign is moved to n first, since the remainder tests below need d above
// 0. 25 / 10 gives 2, 35 / 10 gives 4, and -25 / 10 gives -2.
TFixo4 DivideLargo(Largo n, Largo d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // C++ truncates towards zero: -25 / 10 gives q = -2 and r = -5, which the next step turns into
    // q = -3 and r = 5, so that r lies in 0 to d - 1.
    Largo q = n / d, r = n % d;
    if (r < 0) {   // floor division
        q -= 1;
        r += d;
    }
    // Twice the remainder against d tells which side of the half it is on without a fraction. An
    // odd negative q leaves -1 from q % 2, hence the test against 0 and not against 1.
    const Largo dobro = 2 * r;
    if (dobro > d || (dobro == d && (q % 2 != 0))) q += 1;
    return TFixo4(q);
}

// PacoteFaixas and LeFaixas take these names by position, so a change of order here must be
// followed in both; the names are also the columns of the saved file.
const QStringList kCampos = {QStringLiteral("CodGrupo"), QStringLiteral("DescGrupo"), QStringLiteral("DescIni"), QStringLiteral("DescFin"),
                             QStringLiteral("Comissao"), QStringLiteral("TotalVendas"), QStringLiteral("TotalDev")};

QString Limite(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

// A percentage as typed in the band editor: digits with up to four decimals; empty is 0.
bool LeNumero(const QString& texto, double& v) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) {
        v = 0;
        return true;
    }
    // A negative number is refused like unreadable text, so the limits and the rate that pass are
    // 0 or more.
    return TentaLerValor(t, v) && v >= 0;
}

}  // namespace

// nearbyint follows the current floating-point rounding mode; ties go to even because that is the
// default mode.
TFixo4 Fixo4(double v) { return TFixo4(std::nearbyint(v * double(kUm))); }
double DeFixo4(TFixo4 v) { return double(v) / double(kUm); }
TFixo4 Multiplica(TFixo4 a, TFixo4 b) { return DivideLargo(Largo(a) * b, kUm); }
// The dividend is scaled once more before the division, or the decimals would be lost: 1 / 3 is
// 10000 x 10000 / 30000 = 3333.
TFixo4 Divide(TFixo4 a, TFixo4 b) { return DivideLargo(Largo(a) * kUm, b); }

// The order's percentage is taken from what the line's percentage left, not from the gross. Price
// 10, quantity 3, 10% and 5%: 30.00, then 27.00, then 25.65; the discount is 4.35 and the
// percentage 14.50. The ratio is rounded to four decimals before the product by 100, so the
// percentage has two.
TValoresFaixa ValoresLinhaFaixa(double preVenda, double qtd, double desconto, double descontoGeral) {
    TValoresFaixa v;
    v.Bruto = Multiplica(Fixo4(preVenda), Fixo4(qtd));
    TFixo4 t = v.Bruto;
    t -= Divide(Multiplica(Fixo4(desconto), t), kCem);
    t -= Divide(Multiplica(Fixo4(descontoGeral), t), kCem);
    v.Total = t;
    v.Desconto = v.Bruto - t;
    // A line worth nothing gave no discount.
    v.Percentual = v.Bruto == 0 ? 0 : Multiplica(Divide(v.Desconto, v.Bruto), kCem);
    return v;
}

// A band without CodGrupo is labelled as the general group whatever its DescGrupo holds.
QString TFaixa::Rotulo() const {
    const QString limites = QStringLiteral(" (") + Limite(DescIni) + QStringLiteral(" a ") + Limite(DescFin) + QStringLiteral(")");
    return (CodGrupo ? DescGrupo : QStringLiteral("GRUPO GERAL")) + limites;
}

// ProcuraFaixa takes the first band whose upper limit reaches the discount, so within a group the
// limits must rise. The stable sort keeps bands equal in both keys in their earlier order.
void OrdenaFaixas(QList<TFaixa>& faixas) {
    std::stable_sort(faixas.begin(), faixas.end(), [](const TFaixa& a, const TFaixa& b) {
        if (a.DescGrupo != b.DescGrupo) return a.DescGrupo < b.DescGrupo;
        return a.DescFin < b.DescFin;
    });
}

// The first refusal found is returned. A blank field counts as 0 and equal limits pass: 5 to 5 is
// accepted, 5 to 3 is not.
QString ValidaFaixa(const QString& descIni, const QString& descFin, const QString& comissao) {
    double ini = 0, fin = 0, com = 0;
    if (!LeNumero(descIni, ini)) return QStringLiteral("Desconto inicial inválido!");
    if (!LeNumero(descFin, fin)) return QStringLiteral("Desconto final inválido!");
    if (!LeNumero(comissao, com)) return QStringLiteral("Comissão inválida!");
    if (fin < ini) return QStringLiteral("O desconto final deve ser maior ou igual ao desconto inicial!");
    return {};
}

// Picks by upper limit alone; DescIni takes no part. With bands up to 5 and up to 10, a discount
// of 5.00 falls in the first, 5.01 in the second and 10.01 throws.
int ProcuraFaixa(const QList<TFaixa>& faixas, std::optional<int> grupo, TFixo4 percentual, int codPed) {
    QList<int> doGrupo, geral;
    for (int i = 0; i < faixas.size(); ++i) {
        if (grupo && faixas[i].CodGrupo == grupo) doGrupo << i;
        if (!faixas[i].CodGrupo) geral << i;
    }
    // One list or the other, never both: a group with bands of its own does not fall back to the
    // general ones when its last limit is passed.
    const QList<int>& candidatas = doGrupo.isEmpty() ? geral : doGrupo;
    // The band is chosen by the percentage as printed.
    const TFixo4 p = DivideLargo(Largo(percentual), 100) * 100;
    const QString texto = FormataFloat(QStringLiteral("#0.00"), DeFixo4(p));
    if (candidatas.isEmpty())
        throw EOrvalis(QStringLiteral("PV nº %1: o grupo do produto não tem faixas de comissão e não há faixas do grupo geral!").arg(codPed));
    for (int i : candidatas)
        if (p <= Fixo4(faixas[i].DescFin)) return i;
    throw EOrvalis(QStringLiteral("PV nº %1 com desconto de %2%!\rDesconto do último grupo deve ser maior que esse desconto!").arg(codPed).arg(texto));
}

QString CaminhoFaixas() { return QDir(PastaPrograma()).filePath(kArquivoFaixas); }

TDataPacket PacoteFaixas(const QList<TFaixa>& faixas) {
    TDataPacket p;
    p.Campos = {{kCampos[0], QStringLiteral("i4"), 0},  {kCampos[1], QStringLiteral("string"), 40}, {kCampos[2], QStringLiteral("r8"), 0},
                {kCampos[3], QStringLiteral("r8"), 0},  {kCampos[4], QStringLiteral("r8"), 0},      {kCampos[5], QStringLiteral("r8"), 0},
                {kCampos[6], QStringLiteral("r8"), 0}};
    // The values follow the order of Campos above. A general band is written with a null group,
    // which LeFaixas reads back as no group.
    for (const TFaixa& f : faixas)
        p.AdicionaLinha({f.CodGrupo ? QVariant(*f.CodGrupo) : QVariant(), f.DescGrupo, f.DescIni, f.DescFin, f.Comissao,
                         DeFixo4(f.TotalVendas), DeFixo4(f.TotalDev)});
    return p;
}

QList<TFaixa> LeFaixas(const QString& arquivo) {
    QList<TFaixa> r;
    if (!QFileInfo::exists(arquivo)) return r;
    const TDataPacket p = TDataPacket::Le(arquivo);
    const QString recusa = QStringLiteral("O arquivo %1 não é uma tabela de faixas de comissão!").arg(QDir::toNativeSeparators(arquivo));
    for (const QString& c : kCampos)
        if (p.IndiceCampo(c) < 0) throw EOrvalis(recusa);
    // A null cell counts as 0; a cell that is not a number refuses the whole file.
    auto numero = [&](int linha, const QString& campo) {
        const QVariant v = p.Valor(linha, campo);
        if (v.isNull() || !v.isValid()) return 0.0;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) throw EOrvalis(recusa);
        return d;
    };
    for (int i = 0; i < p.Linhas.size(); ++i) {
        TFaixa f;
        const QVariant g = p.Valor(i, kCampos[0]);
        // Empty text is tested as well as null because toInt fails on it, and the general group's
        // band would then be refused.
        if (g.isValid() && !g.isNull() && !g.toString().isEmpty()) {
            bool ok = false;
            f.CodGrupo = g.toInt(&ok);
            if (!ok) throw EOrvalis(recusa);
        }
        f.DescGrupo = p.Valor(i, kCampos[1]).toString();
        f.DescIni = numero(i, kCampos[2]);
        f.DescFin = numero(i, kCampos[3]);
        f.Comissao = numero(i, kCampos[4]);
        f.TotalVendas = Fixo4(numero(i, kCampos[5]));
        f.TotalDev = Fixo4(numero(i, kCampos[6]));
        if (f.DescFin < f.DescIni) throw EOrvalis(recusa);
        r << f;
    }
    // The search depends on this order, so it is restored whatever the order of the rows in the
    // file.
    OrdenaFaixas(r);
    return r;
}

void GravaFaixas(const QList<TFaixa>& faixas, const QString& arquivo) { PacoteFaixas(faixas).Grava(arquivo); }

// Sales of the period joined to returns made in it. The typed dates are read here, before any
// database access, which lets ImprimeComissaoGrupo build the query just to check them.
TConsultaRelatorio ConsultaComissaoGrupo(const TFiltrosComissaoGrupo& f) {
    const QDate ini = DataDigitada(f.DataIni), fin = DataDigitada(f.DataFin);
    // Applied to both halves of the union, which share the aliases PV, C and V2.
    auto condicoes = [&](TConsultaRelatorio& q) {
        q.FiltroLista(QStringLiteral("And PV.CodVen not in (%1)"), QStringLiteral("pExPV"), f.ExcetoVendPV);
        // In SQL a null is neither in nor out of a list, so without the second test a customer
        // with no seller would vanish from the report.
        q.FiltroLista(QStringLiteral("And (V2.CodVen not in (%1) Or C.CodVen Is Null)"), QStringLiteral("pExCli"), f.ExcetoVendCli);
        q.FiltroInteiro(QStringLiteral("And PV.CodVen = :pCodVenPV"), f.CodVenPV);
        q.FiltroInteiro(QStringLiteral("And C.CodVen = :pCodVenCli"), f.CodVenCli);
    };
    // Lines of products without a group are paid by the general group's bands, sold or returned.
    const QString juncoes = QStringLiteral(
        "Inner Join Produtos P On P.CodPro = %1.CodPro + 0 Left Join DescProd D On P.CodDescPro = D.CodDescPro "
        "Inner Join Clientes C On PV.CodCli = C.CodCli Inner Join Vendedores V On PV.CodVen = V.CodVen "
        "Left Join Vendedores V2 On C.CodVen = V2.CodVen Left Join GrupoProd G On D.CodGru = G.CodGru");
    TConsultaRelatorio q;
    // MontaComissaoGrupo reads these columns by position, 0 (Tipo) to 11 (NomeVenCli), and the
    // second half must list them in the same order.
    q.Adiciona(QStringLiteral("Select 'PV' Tipo, PV.CodPed, C.NomeCli, P.CodProFabr, D.DescDescPro, PI.Qtd, PI.PreVenda, PI.Desconto, "
                              "PV.Desconto As DescontoGeral, G.CodGru, V.NomeVen NomeVenPV, Coalesce(V2.NomeVen, V.NomeVen) NomeVenCli"));
    q.Adiciona(QStringLiteral("From Pedidos PV Inner Join PedidosItens PI On PV.CodPed = PI.CodPed ") + juncoes.arg(QStringLiteral("PI")));
    q.Adiciona(QStringLiteral("Where PV.Cancelado = 'N'"));
    q.FiltroValor(QStringLiteral("And PV.Data >= :pDataIni"), ini);
    q.FiltroValor(QStringLiteral("And PV.Data <= :pDataFin"), fin);
    condicoes(q);
    q.Adiciona(QStringLiteral("Union All Select 'DV' Tipo, PV.CodPed, C.NomeCli, P.CodProFabr, D.DescDescPro, DV.Qtd, DV.PreVenda, "
                              "DV.Desconto, PV.Desconto, G.CodGru, V.NomeVen, Coalesce(V2.NomeVen, V.NomeVen)"));
    q.Adiciona(QStringLiteral("From Devolucoes DV Inner Join Pedidos PV On DV.CodPed = PV.CodPed ") + juncoes.arg(QStringLiteral("DV")));
    // The returns' date picks the rows, not the order's (every older order).
    q.Adiciona(QStringLiteral("Where PV.Data + 0 < :pDataIni And DV.DataDev >= :pDataIni"));
    // The bound is midnight of the following day: with a period ending on 31/01, a return at 23:59
    // that day still counts.
    q.FiltroValor(QStringLiteral("And DV.DataDev < :pDataDevFin"), QDateTime(fin.addDays(1), QTime(0, 0)));
    condicoes(q);
    // Descending type puts 'PV' before 'DV', so the returns form one block at the end; customer
    // and order next keep an order's lines together.
    q.Adiciona(QStringLiteral("Order By 1 Desc, 3, 2, 4"));
    return q;
}

void ConfiguraComissaoGrupo(TImpressoraTexto& rdp) {
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 135;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de comissões por grupos");
    rdp.Config.CaptionSetup = QStringLiteral("Configuração de Impressão");
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

// Prints the rows while adding them up by band, then the summary. L is the line last written,
// except just after a page break, when it is already the next free one.
void MontaComissaoGrupo(TImpressoraTexto& rdp, const TFiltrosComissaoGrupo& f, QList<TFaixa>& faixas, QSqlDatabase db) {
    TLeituraSQL q = ConsultaComissaoGrupo(f).Abre(db);
    const QString heading = QStringLiteral(
        "Pedido  Vendedor       Cliente             Ref.Fabr.    Produto              Qtd. Pr. Venda   Desconto   Vlr.unit.  Tot. item  Comissão");
    int L = 1, pag = 1;
    CabecalhoRD(rdp, QStringLiteral("Relatório de comissão por grupo"), L, pag);
    rdp.Imprime(L, 1, heading);
    // The saved table carries sums too, so those read from the file must be cleared or this run
    // would be added to them.
    for (TFaixa& b : faixas) b.TotalVendas = b.TotalDev = 0;
    auto quebra = [&](bool comTitulo) {
        if (L <= 60) return false;
        ++pag;
        rdp.NovaPagina();
        L = 1;
        if (comTitulo) {
            rdp.Imprime(L, 1, heading);
            ++L;
        }
        return true;
    };
    const QString m10 = QStringLiteral("######0.00");
    QString pedidoAnterior;
    bool primeiro = true, devolucoes = false;
    while (q.Proxima()) {
        const bool devolucao = q.Texto(0).trimmed() == QLatin1String("DV");
        if (devolucao && !devolucoes && !primeiro) {
            // The returns' title, the rule that opens their order and their first line (up to line
            // 61) on one page; otherwise they begin the next one, under its column heading.
            if (BlocoCabe(L + 6, 3, 61)) {
                L += 6;
            } else {
                ++pag;
                rdp.NovaPagina();
                L = 1;
                rdp.Imprime(L, 1, heading);
                ++L;
            }
            rdp.Imprime(L, 1, QStringLiteral("DEVOLUCOES"));
        }
        devolucoes = devolucoes || devolucao;
        if (!quebra(true)) ++L;
        const QString pedido = q.Texto(1);
        if (pedido != pedidoAnterior) {
            if (!primeiro && L < 60) {
                rdp.Imprime(L, 1, QString(135, QLatin1Char('_')));
                ++L;
            }
            rdp.Imprime(L, 1, pedido);
            rdp.Imprime(L, 9, (f.MostraVendedorPV ? q.Texto(10) : q.Texto(11)).left(14));
            rdp.Imprime(L, 24, q.Texto(2).left(19));
        }
        pedidoAnterior = pedido;
        primeiro = false;
        const double qtd = q.Real(5);
        // Quantities of returns are positive in this query, so their values are too; the type of
        // the row decides which of the band's two sums receives them.
        const TValoresFaixa v = ValoresLinhaFaixa(q.Real(6), qtd, q.Real(7), q.Real(8));
        rdp.Imprime(L, 44, q.Texto(3).left(12));
        rdp.Imprime(L, 57, q.Texto(4).left(15));
        rdp.ImprimeValor(L, 76, QStringLiteral("##0.00"), qtd);
        rdp.ImprimeValor(L, 82, m10, q.Real(6));
        rdp.ImprimeValor(L, 93, m10, DeFixo4(v.Percentual));
        rdp.ImprimeValor(L, 104, QStringLiteral("#####0.000"), qtd == 0 ? 0.0 : DeFixo4(v.Total) / qtd);
        rdp.ImprimeValor(L, 116, m10, DeFixo4(v.Total));
        const std::optional<int> grupo = q.Nulo(9) ? std::nullopt : std::optional<int>(q.Inteiro(9));
        // A reference into the caller's list, so that the sums reach the summary. ProcuraFaixa
        // throws when no band serves, which ends the report here.
        TFaixa& b = faixas[ProcuraFaixa(faixas, grupo, v.Percentual, pedido.toInt())];
        (devolucao ? b.TotalDev : b.TotalVendas) += v.Total;
        rdp.ImprimeValor(L, 126, m10, DeFixo4(Divide(Multiplica(Fixo4(b.Comissao), v.Total), kCem)));
    }
    L += 3;
    // The bands' summary, its heading and a line per band, on one page when it fits on one; a
    // summary longer than a page repeats its heading on the next.
    const QString resumo = QStringLiteral("Grupo                                         Vendas    Devolucoes Vlr. liquido     Comissao");
    auto novaPaginaResumo = [&] {
        ++pag;
        rdp.NovaPagina();
        L = 1;
        rdp.Imprime(L, 1, resumo);
    };
    if (!BlocoCabe(L, int(faixas.size()) + 1, 60)) novaPaginaResumo();
    else rdp.Imprime(L, 1, resumo);
    const QString m12 = QStringLiteral("########0.00");
    for (const TFaixa& b : faixas) {
        ++L;
        if (L > 60) {
            novaPaginaResumo();
            ++L;
        }
        // Net of returns, below zero when they exceed the sales; the commission then turns
        // negative as well. It is worked out on the sum, so it can differ slightly from the
        // printed line commissions added up.
        const TFixo4 liquido = b.TotalVendas - b.TotalDev;
        rdp.Imprime(L, 1, b.Rotulo());
        rdp.ImprimeValor(L, 41, m12, DeFixo4(b.TotalVendas));
        rdp.ImprimeValor(L, 55, m12, DeFixo4(b.TotalDev));
        rdp.ImprimeValor(L, 68, m12, DeFixo4(liquido));
        rdp.ImprimeValor(L, 81, m12, DeFixo4(Divide(Multiplica(Fixo4(b.Comissao), liquido), kCem)));
    }
}

bool ImprimeComissaoGrupo(const TFiltrosComissaoGrupo& f, const QString& arquivo, QSqlDatabase db) {
    if (TextoVazio(f.DataIni) || TextoVazio(f.DataFin)) {
        MostraAviso(kMsgDatas);
        return false;
    }
    // The query is built and dropped, just to have the typed filters checked before the job
    // starts.
    if (!ConsultaValida([&] { ConsultaComissaoGrupo(f); })) return false;
    QList<TFaixa> faixas;
    try {
        faixas = LeFaixas(arquivo);
    } catch (const EOrvalis& e) {
        MostraErro(e.Mensagem());
        return false;
    }
    if (faixas.isEmpty()) {
        MostraAviso(kMsgSemGrupos);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraComissaoGrupo(rdp);
    // The sums go to the local list and are not written back to the file.
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaComissaoGrupo(r, f, faixas, db); }, QString());
}

}  // namespace orv::relatorios::comissaogrupo
