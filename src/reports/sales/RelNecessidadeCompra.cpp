/*
 * Works out how much of each selected product to buy, from its turnover over a typed period, its
 * stock and the number of purchase periods asked for, and prints the result in one of four text
 * layouts. A run validates the typed filters, loads the products, computes each one's need, drops
 * those the filters leave out and hands the rest to the chosen layout. Loading runs on two
 * attachments at once: the product list is read on the caller's connection while a thread fills a
 * work table and sums the turnover on its own. The two meet when the sums are looked up by product
 * code. Validation has to come first, because loading and layout read the dates and the multiplier
 * again from the typed text.
 */
#include "reports/sales/RelNecessidadeCompra.h"

#include "catalog/Cadastros.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "purchasing/orders/RegrasCompra.h"
#include "reports/ConsultaRelatorio.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/FiltrosVendas.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <future>
#include <QSqlError>
#include <QSqlQuery>

namespace orv::relatorios::necessidade {

namespace {

// Order lines that count as turnover: marked for purchase suggestion (or unmarked), in orders not
// cancelled, paid with a payment form of automatic turnover.
const QString kCondicaoGiro = QStringLiteral(
    "And PV.Cancelado = 'N' And FN.GiroAuto = 'S' And ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (PI.GeraCompra = ''))");
// Continues a From that already names PedidosItens as PI, and brings in the PV and FN that the
// turnover condition tests. A query that uses the condition without this join does not prepare.
const QString kJuncaoGiro = QStringLiteral(
    "Inner Join Pedidos PV On PI.CodPed = PV.CodPed Inner Join Finalizadoras FN On PV.CodFinal = FN.CodFinal");

// Each lambda states its reference return type on purpose: with a deduced type it would return a
// copy, and the reference handed on by std::function would dangle. CodFabricante leaves the switch
// and takes the last return, which also serves as the default.
std::function<const QString&(const TProdutoGiro&)> CampoOrdem(TOrdemNecessidade o) {
    switch (o) {
    case TOrdemNecessidade::RefInterna: return [](const TProdutoGiro& p) -> const QString& { return p.ReferenciaInterna; };
    case TOrdemNecessidade::Descricao: return [](const TProdutoGiro& p) -> const QString& { return p.DescDescPro; };
    case TOrdemNecessidade::Local: return [](const TProdutoGiro& p) -> const QString& { return p.Local; };
    case TOrdemNecessidade::NomeFabricante: return [](const TProdutoGiro& p) -> const QString& { return p.DesFabr; };
    case TOrdemNecessidade::Curva: return [](const TProdutoGiro& p) -> const QString& { return p.Curva; };
    case TOrdemNecessidade::CodFabricante: break;
    }
    return [](const TProdutoGiro& p) -> const QString& { return p.CodProFabr; };
}

// From and Where of the selection, shared by the product list and the work table, so the two
// never disagree. Below the turnover: the products that sold in the sales period by the
// turnover's own conditions. Codes alone: a product's description and manufacturer are there by
// its foreign keys, and joining them for every product of the catalogue costs more than the list
// itself; the list takes their names from the two small tables.
void Selecao(TConsultaRelatorio& c, const TFiltrosNecessidade& f) {
    // The caller must already have added its Select or Insert head. The Where is opened here with
    // fixed conditions, so every filter that follows can begin with "And" whether or not others
    // are present.
    c.Adiciona(QStringLiteral("From Produtos P Where P.Inativo = 'N' And P.CodDescPro Is Not Null And P.CodFabr Is Not Null"));
    if (f.Tipo == TTipoNecessidade::AbaixoGiro) {
        // The parenthesis of Exists stays open across the two date filters and is closed after the
        // turnover condition, so nothing about the product itself may be added in between.
        c.Adiciona(QStringLiteral("And P.CodPro > 0 And Exists (Select 1 From PedidosItens PI ") + kJuncaoGiro +
                   QStringLiteral(" Where PI.CodPro = P.CodPro"));
        // Both ends of the sales period count, unlike the turnover period in SqlGiro, which leaves
        // its first day out.
        c.FiltroData(QStringLiteral("And PV.Data >= :pVendaIni"), f.VendaIni);
        c.FiltroData(QStringLiteral("And PV.Data <= :pVendaFin"), f.VendaFin);
        c.Adiciona(kCondicaoGiro + QStringLiteral(")"));
    }
    c.FiltroInteiro(QStringLiteral("And P.CodFabr = :pCodFabr"), f.CodFabr);
    c.FiltroInteiro(QStringLiteral("And P.CodDescPro = :pCodDescPro"), f.CodDescPro);
    c.FiltroTexto(QStringLiteral("And P.Local >= :pLocalIni"), f.LocalIni);
    c.FiltroTexto(QStringLiteral("And P.Local <= :pLocalFin"), f.LocalFin);
    // Each class a bound value of its own.
    for (int i = 0; i < f.Curvas.size(); ++i)
        c.FiltroValor((i == 0 ? QStringLiteral("And (P.Curva = :pCurva%1") : QStringLiteral("Or P.Curva = :pCurva%1")).arg(i), f.Curvas[i]);
    // Closes the group opened by the first class. With two classes the text reads "And (P.Curva =
    // :pCurva0 Or P.Curva = :pCurva1 )"; without the group the Or would let products past all the
    // other filters.
    if (!f.Curvas.isEmpty()) c.Adiciona(QStringLiteral(")"));
}

// The rows the statement changed.
int Executa(QSqlDatabase db, const QString& sql, const QVariantMap& p) {
    // The map's keys carry no colon; it is put in front of them when binding. A failed prepare or
    // execution throws, so a returned count belongs to a statement that ran. Qt gives -1 when the
    // driver cannot tell the count, and SqlGiro then takes its product by product form.
    QSqlQuery q(db);
    if (!q.prepare(sql)) throw ErroBanco(q.lastError());
    for (auto i = p.constBegin(); i != p.constEnd(); ++i) q.bindValue(QLatin1Char(':') + i.key(), i.value());
    if (!q.exec()) throw ErroBanco(q.lastError());
    return q.numRowsAffected();
}

// Up to this many products in the work table their turnover is summed product by product through
// the lines' product index; more, and the period's lines are summed by product first, each sum
// then checked against the work table: every line a large selection's products ever sold, or a
// look-up for every line of the period, would cost more than the period's sums.
const int kGiroPorProduto = 10000;

// Both forms give the sum in the first column and the product code in the second, since
// CarregaGiro reads them by position. A product with no turnover has no row in either.
QString SqlGiro(int produtos) {
    // The start date is excluded and the end date included: for 01/03 to 31/03, an order dated
    // 01/03 is left out and one dated 31/03 counts.
    const QString periodo = QStringLiteral(" PV.Data > :pDataIni And PV.Data <= :pDataFin ") + kCondicaoGiro;
    if (produtos <= kGiroPorProduto)
        return QStringLiteral("Select Sum(PI.Qtd), PI.CodPro From ProdutosGiro pg Inner Join PedidosItens PI On PI.CodPro = pg.CodPro ") +
               kJuncaoGiro + QStringLiteral(" Where pg.Usuario = :pUsuario And") + periodo + QStringLiteral(" Group By PI.CodPro");
    // The sums meet the work table through a hash of its rows ("+ 0" keeps the engine off its
    // key): one look-up in the key for each of a large selection's sums costs more than reading
    // the work table whole. The key makes each product one row, so the join keeps every sum once.
    return QStringLiteral("Select s.Qtd, s.CodPro From (Select Sum(PI.Qtd) Qtd, PI.CodPro From PedidosItens PI ") + kJuncaoGiro +
           QStringLiteral(" Where") + periodo +
           QStringLiteral(" Group By PI.CodPro) s Inner Join ProdutosGiro pg On pg.CodPro + 0 = s.CodPro Where pg.Usuario = :pUsuario");
}

// These two parse the typed text at every call and can throw EOrvalis, which ValidaNecessidade
// catches and turns into a refusal. Callers that come later rely on that check having passed.
int Periodos(const TFiltrosNecessidade& f) { return InteiroDigitado(f.Multiplicador); }
int DiasGiro(const TFiltrosNecessidade& f) { return compras::DiasPeriodoGiro(DataDigitada(f.GiroIni), DataDigitada(f.GiroFin)); }

// A plain number with the decimal comma and only the decimals it has.
QString Simples(double v) { return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')); }
// Right-aligned in n characters; a longer number is kept whole rather than losing its digits.
QString Numero(const QString& t, int n) { return t.size() >= n ? t : t.rightJustified(n); }

// Returns the code at the length it was given; cutting it to the column is left to each layout.
QString CodigoImpresso(TCodigoImpresso c, int codPro, const QString& codProFabr, const QString& ref) {
    switch (c) {
    case TCodigoImpresso::Interno: return QString::number(codPro);
    case TCodigoImpresso::RefInterna: return ref;
    case TCodigoImpresso::Fabricante: break;
    }
    return codProFabr;
}

// Pads the heading to the width of the code column and never cuts it. The longest, "Cód.Interno",
// has 11 characters, so the widths of 13 and 14 in use leave a gap before the next heading.
QString TituloCodigo(TCodigoImpresso c, int largura) {
    QString h;
    switch (c) {
    case TCodigoImpresso::Interno: h = QStringLiteral("Cód.Interno"); break;
    case TCodigoImpresso::RefInterna: h = QStringLiteral("Ref.Interna"); break;
    case TCodigoImpresso::Fabricante: h = QStringLiteral("Cód.Fabr."); break;
    }
    return h.leftJustified(largura);
}

// An open range keeps a dash on the open side: only a start of A1 gives "Local: A1 - ", only an
// end of B9 gives "Local:  - B9". Both ends, or neither, go through the last return with " a "
// between them.
QString LinhaLocal(const TFiltrosNecessidade& f) {
    const QString ini = f.LocalIni.trimmed(), fin = f.LocalFin.trimmed();
    if (!ini.isEmpty() && fin.isEmpty()) return QStringLiteral("Local: ") + ini + QStringLiteral(" - ");
    if (ini.isEmpty() && !fin.isEmpty()) return QStringLiteral("Local:  - ") + fin;
    return QStringLiteral("Local: ") + ini + QStringLiteral(" a ") + fin;
}

// The filter lines below the page header of the first page.
void LinhasFiltro(TImpressoraTexto& r, int& L, const TFiltrosNecessidade& f, bool venda) {
    // Holds the caller's line counter by reference, so after the filter block the layout goes on
    // from the line below it.
    auto linha = [&](const QString& t) { ImprimeLinhaRD(r, L, 1, 1, t); };
    linha(QStringLiteral("Periodo de Giro: ") + f.GiroIni + QStringLiteral(" a ") + f.GiroFin);
    if (venda) linha(QStringLiteral("Periodo de Venda: ") + f.VendaIni + QStringLiteral(" a ") + f.VendaFin);
    linha(TextoVazio(f.CodFabr) ? QStringLiteral("Fabricante: -") : QStringLiteral("Fabricante: ") + f.DesFabr.trimmed());
    linha(TextoVazio(f.CodDescPro) ? QStringLiteral("Descricao: -") : QStringLiteral("Descricao: ") + f.DescDescPro.trimmed());
    linha(LinhaLocal(f));
}

// Points into the product vector given to Linhas. That vector must outlive these lines and must
// not be resized or sorted while they are in use.
struct TLinhaNecessidade {
    const TProdutoGiro* Produto;
    TCalculoNecessidade Calculo;
};

// Computes every product's need and keeps those to print, in the order they came. The
// below-turnover report takes only a need above 0 and ignores the Acrescentar option, which the
// other types apply through Incluido.
QVector<TLinhaNecessidade> Linhas(const TFiltrosNecessidade& f, const QVector<TProdutoGiro>& produtos) {
    const int dias = DiasGiro(f), periodos = Periodos(f);
    QVector<TLinhaNecessidade> l;
    for (const TProdutoGiro& p : produtos) {
        const TCalculoNecessidade n = CalculaNecessidade(p.Giro, dias, periodos, f.Compra, p.Estoque);
        const bool entra = f.Tipo == TTipoNecessidade::AbaixoGiro ? n.Necessidade > 0 : Incluido(f.Acrescentar, n.Necessidade, p.Estoque);
        if (entra) l.append({&p, n});
    }
    return l;
}

const QString kM = QStringLiteral("###0.00");

void Sintetica(TImpressoraTexto& r, const TFiltrosNecessidade& f, const QVector<TLinhaNecessidade>& linhas) {
    const QString titulo = TituloNecessidade(f);
    const QString h = TituloCodigo(f.Codigo, 14);
    // The trailing blanks fill the left half of the heading up to the second column, so they
    // depend on the step of 70 used when changing column.
    const QString meia = h + QStringLiteral("Descrição                    Qtde.                      ");
    const QString cabecalho = meia + h + QStringLiteral("Descrição                    Qtde.");
    const QString tracos(136, QLatin1Char('-'));
    int L = 1, P = 1;
    CabecalhoRD(r, titulo, L, P);
    LinhasFiltro(r, L, f, false);
    ImprimeLinhaRD(r, L, 1, 1, tracos);
    ImprimeLinhaRD(r, L, 1, 1, cabecalho);
    // Remembers where the first product line falls, so the right column starts level with the
    // left. It is set again on every new page, because the filter lines push it lower on the first
    // page only.
    int topo = L, C = 1;
    for (const TLinhaNecessidade& n : linhas) {
        // Tested before a product is printed, so a list that ends exactly at the bottom opens no
        // empty column or page.
        if (L > 64) {
            C += 70;
            // C goes from 1 to 71 for the right column; the next step makes it 141, which means
            // both columns are full.
            if (C > 140) {
                r.NovaPagina();
                ++P;
                L = 1;
                CabecalhoRD(r, titulo, L, P);
                ImprimeLinhaRD(r, L, 1, 1, cabecalho);
                ImprimeLinhaRD(r, L, 1, 1, tracos);
                topo = L;
                C = 1;
            } else {
                L = topo;
            }
        }
        const TProdutoGiro& p = *n.Produto;
        r.Imprime(L, C, CodigoImpresso(f.Codigo, p.CodPro, p.CodProFabr.left(12), p.ReferenciaInterna.left(12)).left(13));
        // Cut before the quantity's column so the two never print over each other.
        r.Imprime(L, C + 14, p.DescDescPro.left(25));
        r.Imprime(L, C + 40, FormataAlinhado(kM, n.Calculo.Necessidade));
        // The blank to fill in by hand takes 15 characters from C + 50. In the right column that
        // is 121 to 135, just inside the 136 columns of the page.
        r.Imprime(L, C + 50, QString(15, QLatin1Char('_')));
        ++L;
    }
}

void Normal(TImpressoraTexto& r, const TFiltrosNecessidade& f, const QVector<TLinhaNecessidade>& linhas) {
    const QString titulo = TituloNecessidade(f);
    const QString cabecalho = TituloCodigo(f.Codigo, 14) +
                              QStringLiteral("Descrição                                   Curva   Estoque     Giro    Necessidade   Últ.Custo");
    const QString tracos(136, QLatin1Char('-'));
    int L = 1, P = 1;
    CabecalhoRD(r, titulo, L, P);
    LinhasFiltro(r, L, f, false);
    ImprimeLinhaRD(r, L, 1, 1, tracos);
    ImprimeLinhaRD(r, L, 1, 1, cabecalho);
    for (const TLinhaNecessidade& n : linhas) {
        if (L > 64) {
            r.NovaPagina();
            ++P;
            L = 1;
            CabecalhoRD(r, titulo, L, P);
            ImprimeLinhaRD(r, L, 1, 1, cabecalho);
            ImprimeLinhaRD(r, L, 1, 1, tracos);
        }
        const TProdutoGiro& p = *n.Produto;
        r.Imprime(L, 1, CodigoImpresso(f.Codigo, p.CodPro, p.CodProFabr.left(12), p.ReferenciaInterna.left(12)).left(13));
        r.Imprime(L, 14, p.DescDescPro.left(37));
        r.Imprime(L, 58, p.Curva);
        r.Imprime(L, 66, FormataAlinhado(kM, p.Estoque));
        // The figure under "Giro" is the target for all the periods asked for, not the sum sold in
        // the turnover period that AbaixoGiro prints under the same heading.
        r.Imprime(L, 75, FormataAlinhado(kM, n.Calculo.Alvo));
        r.Imprime(L, 90, FormataAlinhado(kM, n.Calculo.Necessidade));
        r.Imprime(L, 102, FormataAlinhado(kM, p.CustoUltEntrada));
        ++L;
    }
}

// The only layout that prints the sales period among its filter lines, since that period selects
// products for this type alone.
void AbaixoGiro(TImpressoraTexto& r, const TFiltrosNecessidade& f, const QVector<TLinhaNecessidade>& linhas) {
    const QString titulo = TituloNecessidade(f);
    const QString cabecalho = TituloCodigo(f.Codigo, 13) +
                              QStringLiteral("Descrição                     Curva   Estoque     Giro    Necessidade   Últ.Custo");
    int L = 1, P = 1;
    CabecalhoRD(r, titulo, L, P);
    LinhasFiltro(r, L, f, true);
    ImprimeLinhaRD(r, L, 1, 1, QString(100, QLatin1Char('-')));
    ImprimeLinhaRD(r, L, 1, 1, cabecalho);
    // The break is taken only before a line that is printed: skipped products begin no page.
    for (const TLinhaNecessidade& n : linhas) {
        if (L > 64) {
            r.NovaPagina();
            ++P;
            L = 1;
            CabecalhoRD(r, titulo, L, P);
            ++L;
            ImprimeLinhaRD(r, L, 1, 1, cabecalho);
        }
        const TProdutoGiro& p = *n.Produto;
        r.Imprime(L, 1, CodigoImpresso(f.Codigo, p.CodPro, p.CodProFabr, p.ReferenciaInterna).left(12));
        // Cut before the class's column.
        r.Imprime(L, 14, p.DescDescPro.left(29));
        r.Imprime(L, 44, p.Curva);
        r.Imprime(L, 52, FormataAlinhado(kM, p.Estoque));
        // The quantity actually sold in the turnover period, before it is spread over days or
        // multiplied by periods.
        r.Imprime(L, 61, FormataAlinhado(kM, p.Giro));
        r.Imprime(L, 76, FormataAlinhado(kM, n.Calculo.Necessidade));
        r.Imprime(L, 88, FormataAlinhado(kM, p.CustoUltEntrada));
        ++L;
    }
}

// The analytic block's look-ups, prepared once for the whole print.
struct TConsultasProduto {
    QSqlDatabase db;
    // Filled by position from Analitica's braces, so the order of these dates matters: swapping
    // two of them still compiles and shifts the periods.
    QDate inicioMes, hoje, inicio12, fim12;

    // Only invoices with status 'S' count. An invoice is matched by supplier and number together,
    // as two suppliers may use the same number. No invoice, or one without a date, prints a dash.
    QString UltimaEntrada(int codPro) const {
        TLeituraSQL q(QStringLiteral("Select First 1 b.DtEntrada From ItemNF a Inner Join NF b On a.CodFor = b.CodFor And a.NumNF = b.NumNF "
                                     "Where a.CodPro = ? And b.Status = 'S' Order By b.DtEntrada Desc"),
                      {codPro}, db, TLeituraSQL::Mantido);
        if (!q.Proxima() || q.Nulo(0)) return QStringLiteral("ULT. ENTRADA : - ");
        return QStringLiteral("ULT. ENTRADA : ") + q.Data(0).toString(QStringLiteral("dd/MM/yyyy"));
    }
    // Sales of the current month up to today. Payment forms without automatic turnover count here
    // too, so this can exceed the turnover of the same days.
    std::optional<double> VendasMes(int codPro) const {
        TLeituraSQL q(QStringLiteral("Select Sum(PI.Qtd) From PedidosItens PI Inner Join Pedidos PV On PI.CodPed = PV.CodPed "
                                     "Where PI.CodPro = ? And PV.Data >= ? And PV.Data <= ? And PV.Cancelado = 'N' "
                                     "And ((PI.GeraCompra = 'S') or (PI.GeraCompra is null) or (PI.GeraCompra = ''))"),
                      {codPro, inicioMes, hoje}, db, TLeituraSQL::Mantido);
        // A Sum without Group By gives one row even when nothing was sold, with a null in it, so
        // the null test is the one that detects a month without sales.
        if (!q.Proxima() || q.Nulo(0)) return std::nullopt;
        return q.Real(0);
    }
    // The ordering makes the three chosen the same at each print. Every piece brings its own " /
    // ", which is why the caller joins them with an empty string.
    QStringList Similares(int codPro) const {
        TLeituraSQL q(QStringLiteral("Select First 3 a.CodSim, b.DesFabr From Similares a Inner Join Fabricantes b On a.CodFabr = b.CodFabr "
                                     "Where a.CodPro = ? Order By a.CodSim, a.CodFabr"),
                      {codPro}, db, TLeituraSQL::Mantido);
        QStringList l;
        while (q.Proxima()) l << q.Texto(0) + QStringLiteral(" - ") + q.Texto(1).left(10) + QStringLiteral(" / ");
        return l;
    }
    // Sums by month over the twelve full months before the current one, under the same conditions
    // as the turnover. Grouping and ordering go by column position, year before month. A month
    // without sales has no entry, so the list may be shorter than twelve.
    QStringList GiroMensal(int codPro) const {
        TLeituraSQL q(QStringLiteral("Select Sum(PI.Qtd), Extract(Month From PV.Data), Extract(Year From PV.Data) From PedidosItens PI ") +
                          kJuncaoGiro +
                          QStringLiteral(" Where PI.CodPro = ? And PV.Data >= ? And PV.Data <= ? ") + kCondicaoGiro +
                          QStringLiteral(" Group By 3, 2 Order By 3, 2"),
                      {codPro, inicio12, fim12}, db, TLeituraSQL::Mantido);
        QStringList l;
        // March 2024 is written as "3/24->" and its quantity; the year is padded to two digits, so
        // 2005 gives "05".
        while (q.Proxima())
            l << QString::number(q.Inteiro(1)) + QLatin1Char('/') + QStringLiteral("%1").arg(q.Inteiro(2) % 100, 2, 10, QLatin1Char('0')) +
                     QStringLiteral("->") + FormataFloat(QStringLiteral("###0.00"), q.Real(0)) + QStringLiteral("  ");
        return l;
    }
};

void Analitica(TImpressoraTexto& r, const TFiltrosNecessidade& f, const QVector<TLinhaNecessidade>& linhas, const QDate& hoje,
               QSqlDatabase db) {
    const QString titulo = TituloNecessidade(f);
    const QString cabecalho = QStringLiteral("COD.FABR     REF INT  DESCRICAO    FABRICANTE LOCAL   PR. CUSTO  PR. VENDA");
    const QString tracos(80, QLatin1Char('-'));
    const QDate mes(hoje.year(), hoje.month(), 1);
    // For 15/03/2024 the current month runs from 01/03/2024 to 15/03/2024 and the monthly turnover
    // from 01/03/2023 to 29/02/2024. Counting back from the first of the month avoids months of
    // different lengths.
    const TConsultasProduto c{db, mes, hoje, mes.addMonths(-12), mes.addDays(-1)};
    int L = 1, P = 1;
    CabecalhoRD(r, titulo, L, P);
    ++L;
    LinhasFiltro(r, L, f, false);
    ImprimeLinhaRD(r, L, 1, 1, cabecalho);
    ImprimeLinhaRD(r, L, 1, 1, tracos);
    auto linha = [&](const QString& t) { ImprimeLinhaRD(r, L, 1, 1, t); };
    for (const TLinhaNecessidade& n : linhas) {
        const TProdutoGiro& p = *n.Produto;
        if (L > 58) {
            r.NovaPagina();
            ++P;
            L = 1;
            CabecalhoRD(r, titulo, L, P);
            linha(cabecalho);
            linha(tracos);
        }
        // The widths and the blanks between them add up to 74 of the 80 columns. A number too long
        // for its width is printed whole and pushes the rest to the right.
        linha(AlinhaTexto(p.CodProFabr, 12, QStringLiteral("D")) + QLatin1Char(' ') + AlinhaTexto(p.ReferenciaInterna, 8, QStringLiteral("E")) +
              QLatin1Char(' ') + AlinhaTexto(p.DescDescPro, 12, QStringLiteral("D")) + QLatin1Char(' ') +
              AlinhaTexto(p.DesFabr, 10, QStringLiteral("D")) + QLatin1Char(' ') + AlinhaTexto(p.Local, 8, QStringLiteral("D")) +
              QLatin1Char(' ') + Numero(Simples(p.Precus), 8) + QLatin1Char(' ') + Numero(Simples(p.PreVenda), 10));
        // GIRO here is the turnover of a single purchase period, while NECESSIDADE covers all the
        // periods asked for.
        linha(QStringLiteral("ESTOQUE : ") + Numero(Simples(p.Estoque), 5) + QStringLiteral("  ") +
              AlinhaTexto(c.UltimaEntrada(p.CodPro), 20, QStringLiteral("D")) + QStringLiteral("  GIRO : ") +
              Numero(FormataFloat(QStringLiteral("#0.00"), n.Calculo.PorPeriodo), 5) + QStringLiteral("  NECESSIDADE : ") +
              Numero(FormataFloat(QStringLiteral("#####0.00"), n.Calculo.Necessidade), 5));
        const std::optional<double> mesAtual = c.VendasMes(p.CodPro);
        linha(QStringLiteral("VENDAS DO MES ATUAL : ") +
              (mesAtual ? FormataFloat(QStringLiteral("######0.00"), *mesAtual) : QStringLiteral("0.00")) + QStringLiteral("    CURVA: ") +
              p.Curva);
        // The text is stored with line breaks; one left in would add printed lines the page count
        // knows nothing of. 65 characters, a blank and the 14 underscores fill the 80 columns.
        linha(AlinhaTexto(RemoveQuebras(p.InfCompl), 65, QStringLiteral("D")) + QLatin1Char(' ') + QString(14, QLatin1Char('_')));
        if (f.MostraSimilares) {
            const QStringList s = c.Similares(p.CodPro);
            if (!s.isEmpty()) linha(QStringLiteral("SIMILARES: ") + s.join(QString()));
        }
        if (f.MostraGiro) {
            const QStringList g = c.GiroMensal(p.CodPro);
            if (!g.isEmpty()) {
                QString atual = QStringLiteral("GIRO: ");
                for (int i = 0; i < g.size(); ++i) {
                    atual += g[i];
                    // Six months to a line, the next lines indented by the six characters of
                    // "GIRO: ". Eight months give a line of six and, after the loop, one of two.
                    if ((i + 1) % 6 == 0) {
                        linha(atual);
                        atual = QString(6, QLatin1Char(' '));
                    }
                }
                linha(atual);
            }
        }
        linha(tracos);
    }
}

}  // namespace

// The purchasing rule gives the daily turnover and the need; the other two figures are built from
// the first. With 2 a day, a period of 30 days and a multiplier of 2, PorPeriodo is 60 and Alvo
// 120. The need is taken as the rule returns it, not worked out again from Alvo.
TCalculoNecessidade CalculaNecessidade(double giro, int dias, int multiplicador, int compra, double estoque) {
    const compras::TNecessidade n = compras::NecessidadeIndividual(giro, dias, multiplicador, compra, estoque);
    TCalculoNecessidade c;
    c.PorPeriodo = n.Diario * compras::DiasDoPeriodo(compra);
    c.Alvo = c.PorPeriodo * multiplicador;
    c.Necessidade = n.Necessidade;
    return c;
}

// A product with a need is always in. Without one, SemNecessidade still takes it, and SemEstoque
// takes it only with stock at 0 or below: need 0 and stock 0 is in, need 0 and stock 3 is out.
bool Incluido(TAcrescentar a, double necessidade, double estoque) {
    if (a == TAcrescentar::SemNecessidade || necessidade > 0) return true;
    return a == TAcrescentar::SemEstoque && estoque <= 0;
}

QString ValidaNecessidade(const TFiltrosNecessidade& f, QString* controle, bool* aviso, QSqlDatabase db) {
    const bool venda = f.Tipo == TTipoNecessidade::AbaixoGiro;
    QString periodo;
    // The period is tried only when both dates are present and valid, so a bad date is refused by
    // its own message and not by that of the period.
    if (!TextoVazio(f.GiroIni) && !TextoVazio(f.GiroFin) && DataInvalida(f.GiroIni, kMsgData).isEmpty() &&
        DataInvalida(f.GiroFin, kMsgData).isEmpty()) {
        try {
            // Called only for the exception it throws on a period the purchasing rule refuses; the
            // number of days is dropped.
            DiasGiro(f);
        } catch (const EOrvalis& e) {
            periodo = e.Mensagem();
        }
    }
    QString multiplicador;
    try {
        // Zero, a negative number and text that is no number all end in the same message.
        if (Periodos(f) <= 0) multiplicador = kMsgMultiplicador;
    } catch (const EOrvalis&) {
        multiplicador = kMsgMultiplicador;
    }
    // Every entry is evaluated before the list is examined, the two database look-ups included, so
    // no entry may count on an earlier one having passed. The third value marks a refusal shown as
    // a warning instead of an error.
    return PrimeiraRecusa(
        {
            {CodigoInvalido(f.CodFabr, QStringLiteral("Select Count(*) From Fabricantes Where CodFabr = ?"), kMsgFabricante, db), "mseCodFabr"},
            {CodigoInvalido(f.CodDescPro, QStringLiteral("Select Count(*) From DescProd Where CodDescPro = ?"), kMsgDescricao, db),
             "mseCodDescPro"},
            {TextoVazio(f.GiroIni) || TextoVazio(f.GiroFin) ? kMsgGiro : QString(), "mseDataGiroIni", true},
            {DataInvalida(f.GiroIni, kMsgData), "mseDataGiroIni"},
            {DataInvalida(f.GiroFin, kMsgData), "mseDataGiroFin"},
            {periodo, "mseDataGiroFin"},
            {venda && (TextoVazio(f.VendaIni) || TextoVazio(f.VendaFin)) ? kMsgVenda : QString(), "msePeriodoVendaIni", true},
            {venda ? DataInvalida(f.VendaIni, kMsgData) : QString(), "msePeriodoVendaIni"},
            {venda ? DataInvalida(f.VendaFin, kMsgData) : QString(), "msePeriodoVendaFin"},
            {multiplicador, "mseMultNecessidade"},
        },
        controle, aviso);
}

namespace {

// The product list with its turnover, and the work table's attachment still emptying the table
// and rolling its transaction back: the list needs the sums only, so that last part runs on
// while the pages are laid out. Fim.get() waits for it and gives its error.
struct TCargaGiro {
    QVector<TProdutoGiro> Produtos;
    // Comes from std::async, so destroying it also waits for the thread: if the layout throws, the
    // attachment is still finished with before the error goes on. In that case the thread's own
    // error is lost, as only get() raises it.
    std::future<void> Fim;
};

TCargaGiro CarregaGiro(const TFiltrosNecessidade& f, const QString& usuario, QSqlDatabase db) {
    TConsultaRelatorio insere;
    // A bare parameter in a Select list gives the engine no type to prepare it with, hence the
    // Cast. Selecao must follow at once, since its text begins with From.
    insere.Adiciona(QStringLiteral("Insert into ProdutosGiro (CodPro, Usuario) Select P.CodPro, Cast(:pUsuario as VarChar(31))"));
    Selecao(insere, f);
    QVariantMap pInsere = insere.Parametros();
    pInsere.insert(QStringLiteral("pUsuario"), usuario);
    const QVariantMap pUsuario{{QStringLiteral("pUsuario"), usuario}};
    const QVariantMap pGiro{{QStringLiteral("pUsuario"), usuario},
                            {QStringLiteral("pDataIni"), DataDigitada(f.GiroIni)},
                            {QStringLiteral("pDataFin"), DataDigitada(f.GiroFin)}};
    // Read here, in the calling thread, because a Qt connection may be used only in the thread
    // that created it. The thread receives these parameters and a name, never `db`.
    const TParametrosConexao parametros = ParametrosConexao(db.connectionName());
    // Built from the caller's connection name, so loads on different connections do not take each
    // other's attachment. Two loads on the same connection must not overlap.
    const QString nome = QStringLiteral("zcnProdutosGiro_") + db.connectionName();

    // The work table lives on an attachment of its own, so its part runs beside the product list
    // read on `db`, in a thread that opens, uses and removes that attachment.
    std::promise<QHash<int, double>> somas;
    // Has to be taken before the promise is moved into the thread.
    std::future<QHash<int, double>> giros = somas.get_future();
    TCargaGiro carga;
    // The async policy is essential: a deferred task would start only at Fim.get(), while
    // giros.get() would already be waiting for it. The lambda is mutable because it sets and moves
    // what it captured.
    carga.Fim = std::async(std::launch::async, [=, somas = std::move(somas)]() mutable {
        bool entregue = false;
        try {
            TConexaoPropria giro(parametros, nome);
            TTransacao t(giro.Db());   // never confirmed: rolled back at the end
            const QString apaga = QStringLiteral("Delete from ProdutosGiro where Usuario = :pUsuario");
            // Rows already in the table under this user would be joined to the sums as well, and a
            // product present twice would have its turnover doubled.
            Executa(giro.Db(), apaga, pUsuario);
            const int produtos = Executa(giro.Db(), insere.Sql(), pInsere);
            QHash<int, double> g;
            {
                // The braces end this query before the rows it reads are deleted on the same
                // attachment.
                TLeituraSQL q(SqlGiro(produtos), pGiro, giro.Db());
                while (q.Proxima()) g.insert(q.Inteiro(1), q.Real(0));
            }
            // The sums are handed over before the table is emptied, so the caller does not wait
            // for the Delete.
            somas.set_value(std::move(g));
            entregue = true;
            Executa(giro.Db(), apaga, pUsuario);
        } catch (...) {
            // Until the sums are delivered, an error goes to whoever waits for them. Afterwards
            // the promise is already satisfied and setting an exception on it would itself throw,
            // so the error is passed on to Fim.
            if (!entregue) somas.set_exception(std::current_exception());
            else throw;
        }
    });

    TConsultaRelatorio lista;
    // The complementary text is printed by the analytic layout only.
    lista.Adiciona(QStringLiteral("Select P.CodPro, P.CodProFabr, P.ReferenciaInterna, P.CodDescPro, P.CodFabr, P.Local, ") +
                   (f.Tipo == TTipoNecessidade::Analitico ? QStringLiteral("P.InfCompl") : QStringLiteral("''")) +
                   QStringLiteral(", P.Curva, P.Estoque, P.PreCus, P.PreVenda, P.CustoUltEntrada"));
    Selecao(lista, f);
    QVector<TProdutoGiro>& produtos = carga.Produtos;
    // Runs parallel to the product vector, index by index, until the compaction below moves the
    // products; it is of no use after that.
    QVector<std::pair<int, int>> codigos;   // each product's description and manufacturer
    {
        TLeituraSQL q = lista.Abre(db);
        while (q.Proxima()) {
            TProdutoGiro p;
            // Columns are read by position. For the layouts without the complementary text an
            // empty literal holds its place, so the numbers are the same for every type.
            p.CodPro = q.Inteiro(0);
            p.CodProFabr = q.Texto(1).left(20);
            p.ReferenciaInterna = q.Texto(2).left(20);
            p.Local = q.Texto(5).left(12);
            p.InfCompl = q.Texto(6).left(255);
            p.Curva = q.Texto(7).left(2);
            p.Estoque = q.Real(8);
            p.Precus = q.Real(9);
            p.PreVenda = q.Real(10);
            p.CustoUltEntrada = q.Real(11);
            produtos.append(p);
            codigos.append({q.Inteiro(3), q.Inteiro(4)});
        }
    }
    // Read after the list, so every code it holds is there.
    const QHash<int, QString> descricoes = NomesCadastro(TCadastro::DescProd, db);
    const QHash<int, QString> fabricantes = NomesCadastro(TCadastro::Fabricantes, db);
    // The next free slot. Products whose description or manufacturer has no name are dropped, as
    // an inner join would do, and the later ones move down: with the second of three missing, the
    // third goes to slot 1 and the vector is cut to 2.
    qsizetype n = 0;
    for (qsizetype i = 0; i < produtos.size(); ++i) {
        const auto d = descricoes.constFind(codigos[i].first);
        const auto m = fabricantes.constFind(codigos[i].second);
        if (d == descricoes.constEnd() || m == fabricantes.constEnd()) continue;
        produtos[i].DescDescPro = d->left(70);
        produtos[i].DesFabr = m->left(50);
        if (n != i) produtos[n] = std::move(produtos[i]);
        ++n;
    }
    produtos.resize(n);
    // Ordered here: the engine would sort every column of the list, its long texts included.
    const auto campo = CampoOrdem(f.Ordem);
    // Must come after the names are filled in, as two of the orders sort by them. The comparison
    // is by character code, so capitals come before small letters and accented letters after both.
    // Equal fields fall back on the product code, which keeps the order the same at every run.
    std::sort(produtos.begin(), produtos.end(), [&](const TProdutoGiro& a, const TProdutoGiro& b) {
        const int c = QString::compare(campo(a), campo(b));
        return c != 0 ? c < 0 : a.CodPro < b.CodPro;
    });
    const QHash<int, double> g = giros.get();   // the work table's error, if any, goes on from here
    // A product without a sum sold nothing in the period and gets 0.
    for (TProdutoGiro& p : produtos) p.Giro = g.value(p.CodPro, 0);
    return carga;
}

}  // namespace

QVector<TProdutoGiro> CarregaGiroProdutos(const TFiltrosNecessidade& f, const QString& usuario, QSqlDatabase db) {
    TCargaGiro c = CarregaGiro(f, usuario, db);
    // Waits for the work table's last part too, so an error there reaches the caller and no thread
    // is left running behind the returned list.
    c.Fim.get();
    return std::move(c.Produtos);
}

QString TituloNecessidade(const TFiltrosNecessidade& f) {
    if (f.Tipo == TTipoNecessidade::AbaixoGiro) return QStringLiteral("RELATÓRIO DE PRODUTOS COM ESTOQUE ABAIXO DO GIRO");
    return QStringLiteral("RELATORIO DE COMPRA ") + f.Multiplicador.trimmed() + QLatin1Char(' ') + compras::NomeTipoPeriodo(f.Compra);
}

void ConfiguraNecessidade(TImpressoraTexto& rdp, const TFiltrosNecessidade& f) {
    // Starts from a fresh configuration so nothing from an earlier job remains. The 66 lines and
    // the widths go with the page limits and dashed lines of the layouts, and have to change
    // together with them.
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = f.Tipo == TTipoNecessidade::Analitico ? 80 : f.Tipo == TTipoNecessidade::AbaixoGiro ? 100 : 136;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = TituloNecessidade(f);
}

void MontaNecessidade(TImpressoraTexto& rdp, const TFiltrosNecessidade& f, const QVector<TProdutoGiro>& produtos, const QDate& hoje,
                      QSqlDatabase db) {
    // These lines point into `produtos`, which the caller keeps alive until the layout is done.
    // The date and the connection serve the analytic layout alone, which queries again for each
    // product.
    const QVector<TLinhaNecessidade> linhas = Linhas(f, produtos);
    switch (f.Tipo) {
    case TTipoNecessidade::Sintetico: Sintetica(rdp, f, linhas); break;
    case TTipoNecessidade::Normal: Normal(rdp, f, linhas); break;
    case TTipoNecessidade::AbaixoGiro: AbaixoGiro(rdp, f, linhas); break;
    case TTipoNecessidade::Analitico: Analitica(rdp, f, linhas, hoje, db); break;
    }
}

bool ImprimeNecessidade(const TFiltrosNecessidade& f, const QString& usuario, QSqlDatabase db) {
    QString controle;
    bool aviso = false;
    const QString recusa = ValidaNecessidade(f, &controle, &aviso, db);
    if (!recusa.isEmpty()) {
        if (aviso) MostraAviso(recusa);
        else MostraErro(recusa);
        return false;
    }
    // Taken once, before the job, so every product's monthly figures are measured from the same
    // day.
    const QDate hoje = RenovaContexto(db).Hoje;
    TImpressoraTexto rdp;
    ConfiguraNecessidade(rdp, f);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) {
        TCargaGiro c = CarregaGiro(f, usuario, db);
        MontaNecessidade(r, f, c.Produtos, hoje, db);
        // Called after the pages are laid out, so emptying the work table runs beside the layout,
        // and inside the job, so that its error is raised there.
        c.Fim.get();
    });
}

}  // namespace orv::relatorios::necessidade
