/*
 * Prints two logistics reports on a text printer addressed by line and column: picked items with
 * their share of errors, and delivery stops with values, errors and kilometres. Each report builds
 * its SQL and bound values side by side, reads the rows sorted by group and closes a group's
 * totals when the name changes. `linha` and `pagina` follow the position on paper, and a block
 * that must stay together asks QuebraBloco for room before it is printed. The picking report loads
 * its rows first, while the delivery report prints as it reads.
 */
#include "logistics/RelatoriosFluxo.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "logistics/ImpressaoRota.h"
#include "platform/FluxoPagina.h"

#include <QSet>
#include <optional>

namespace orv::logistica {

namespace {
constexpr int kLimite = 64;    // the rows' last line
constexpr int kPagina = 66;
constexpr int kLargura = 90;
// The captions stand over the columns printed at 1, 11, 28, 58, 64 and 78, so moving a column
// means respacing this text too.
const QString kCabecalhoColunas =
    QStringLiteral("Pedido    Cod.prod.        Descrição produto               Qtde       Preço         Total");

// Grupo holds the name picked by the filter's grouping; a different name in the neighbouring row
// is what starts a new group.
struct TLinhaRel {
    QString Grupo, Fase, Referencia, Descricao;
    int CodPed = 0;
    // Preco is the unit price after the item's and the order's discounts, so Qtd * Preco is the
    // net value of the line.
    double Qtd = 0, Preco = 0;
};

// For amounts inside running text; those in columns go through FormataAlinhado so that their
// digits line up.
QString Num(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }

void Quebra(TImpressoraTexto& rdp, int& linha, int& pagina) { QuebraPaginaRD(rdp, linha, pagina, kLimite); }

// A block of `linhas` lines from `linha` that does not fit above `ultima` starts a new page (these
// reports repeat no header); the caller then places it from the new page's first lines.
bool QuebraBloco(TImpressoraTexto& rdp, int linha, int linhas, int ultima, int& pagina) {
    // `linha` comes by value and only the page count is updated, so a caller that ignored a true
    // result would go on at the old line number of the new page.
    if (BlocoCabe(linha, linhas, ultima)) return false;
    rdp.NovaPagina();
    ++pagina;
    return true;
}
}  // namespace

void MontaRelSeparacao(TImpressoraTexto& rdp, const TFiltroRelSeparacao& f, QSqlDatabase db) {
    // One line per item of each finishing row: identical lines of one order stay apart (the item
    // key is selected), and the order's discount is a percentage like everywhere else.
    QString sql = QStringLiteral(
        "Select f.Usuario, c.NomeCli, v.NomeVen, f.Fase, pr.CodProFabr, d.DescDescPro, i.Qtd, i.PreVenda, i.Desconto, "
        "Coalesce(p.Desconto, 0), p.CodPed From Pedidos p Join PedidosItens i on i.CodPed = p.CodPed "
        "Join Produtos pr on pr.CodPro = i.CodPro Join DescProd d on d.CodDescPro = pr.CodDescPro "
        "Join Clientes c on c.CodCli = p.CodCli Join Vendedores v on v.CodVen = p.CodVen "
        "Join PedidosFluxo f on f.CodPed = p.CodPed Join Usuarios u on u.Usuario = f.Usuario "
        "Where f.Fase In ('SF', 'SI')");
    // Values are appended together with their condition, because the placeholders are matched by
    // position.
    QVariantList valores;
    if (f.De.isValid()) {
        sql += QStringLiteral(" And f.Data >= ?");
        valores << f.De;
    }
    // Comparing with less than the following day keeps the whole last day, whatever the time of
    // the row.
    if (f.Ate.isValid()) {
        sql += QStringLiteral(" And f.Data < ?");
        valores << f.Ate.addDays(1);
    }
    if (f.CodCli) {
        sql += QStringLiteral(" And p.CodCli = ?");
        valores << f.CodCli;
    }
    if (!f.Separador.trimmed().isEmpty()) {
        sql += QStringLiteral(" And f.Usuario = ?");
        valores << f.Separador.trimmed().toUpper();
    }
    if (f.CodVen) {
        sql += QStringLiteral(" And p.CodVen = ?");
        valores << f.CodVen;
    }
    // Clamped because it picks a result column, a sort position and a label out of three. The
    // reader counts columns from 0 and Order By counts from 1: customer is column 1 for q.Texto
    // and position 2 in the sort.
    const int grupo = qBound(0, f.Agrupar, 2);
    // Sorting by Fase inside the group puts SF before SI, so finished pickings come first and the
    // phase changes at most once per group.
    sql += QStringLiteral(" Order By %1, f.Fase, p.CodPed, f.CodFluxo, i.CodPro").arg(grupo + 1);
    QList<TLinhaRel> linhas;
    TLeituraSQL q(sql, valores, db);
    while (q.Proxima()) {
        TLinhaRel l;
        l.Grupo = q.Texto(grupo);
        l.Fase = q.Texto(3);
        l.Referencia = q.Texto(4);
        l.Descricao = q.Texto(5);
        l.Qtd = q.Real(6);
        // The two percentages compound: 100.00 with 10% on the item and 5% on the order gives 100
        // * 0.90 * 0.95 = 85.50.
        l.Preco = q.Real(7) * (1 - q.Real(8) / 100) * (1 - q.Real(9) / 100);
        l.CodPed = q.Inteiro(10);
        linhas << l;
    }

    static const char* rotulos[] = {"SEPARADOR", "CLIENTE", "VENDEDOR"};
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = kLargura;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de separação");
    rdp.Abre();
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, QStringLiteral("Relatório de separação"), linha, pagina);
    // qtdGrupo and valorGrupo restart at each group and again at its wrong pickings; qtdCorreta
    // carries the finished quantity across that second restart. The two totals run through the
    // whole report.
    double qtdGrupo = 0, valorGrupo = 0, qtdCorreta = 0, qtdTotal = 0, errosTotal = 0;
    bool teveErradas = false;  // the group's finished pickings were followed by wrong ones
    const auto subtotal = [&](int l) {
        rdp.Imprime(l + 1, 58, QStringLiteral("------"));
        rdp.Imprime(l + 1, 78, QStringLiteral("------------"));
        rdp.Imprime(l + 2, 58, FormataAlinhado(QStringLiteral("##0.00"), qtdGrupo));
        rdp.Imprime(l + 2, 78, FormataAlinhado(QStringLiteral("########0.00"), valorGrupo));
    };
    // Closes a group under line `l` and returns the line of the underscores. That is l + 3, or l +
    // 4 when a group with an errors line is not the last one.
    const auto fechamento = [&](int l, const QString& palavra, bool final) {
        // The subtotal, the bold lines beside it and the underscores stand on one page: when they
        // do not fit below the group's last row they begin the next page.
        if (QuebraBloco(rdp, l + 1, teveErradas && !final ? 4 : 3, kPagina, pagina)) l = 0;
        subtotal(l);
        int sublinhado = l + 3;
        if (teveErradas) {
            // By now qtdGrupo counts the wrong pickings alone. With 8 finished and 2 wrong, total
            // is 10 and the share is 2 / 10 * 100 = 20%.
            const double errado = qtdGrupo, total = qtdCorreta + errado;
            rdp.ImprimeEstilo(l + 1, 1, palavra + Num(total), Snegrito);
            rdp.ImprimeEstilo(l + 2, 1, QStringLiteral("Erros: ") + Num(errado) + QStringLiteral("(") +
                                            Num(total > 0 ? errado / total * 100 : 0) + QStringLiteral("%)"),
                              Snegrito);
            errosTotal += errado;
            if (!final) sublinhado = l + 4;
        }
        rdp.Imprime(sublinhado, 1, QString(kLargura, QLatin1Char('_')));
        // Cleared here because a following group without a change of phase would otherwise inherit
        // this group's errors line.
        qtdCorreta = 0;
        teveErradas = false;
        return sublinhado;
    };
    for (int i = 0; i < linhas.size(); ++i) {
        const TLinhaRel& r = linhas[i];
        if (i == 0 || r.Grupo != linhas[i - 1].Grupo) {
            if (i > 0) linha = fechamento(linha, QStringLiteral("Qtd. entregue: "), false) + 1;
            ++linha;
            // The label, the column heading and the group's first row stand on one page.
            if (QuebraBloco(rdp, linha - 1, 3, kLimite, pagina)) linha = 2;
            rdp.Imprime(linha - 1, 1, QString::fromLatin1(rotulos[grupo]) + QStringLiteral(": ") + r.Grupo);
            rdp.Imprime(linha, 1, kCabecalhoColunas);
            qtdGrupo = valorGrupo = 0;
        }
        ++linha;
        Quebra(rdp, linha, pagina);
        rdp.Imprime(linha, 1, QString::number(r.CodPed));
        rdp.Imprime(linha, 11, r.Referencia.left(16));
        // Cut to 29 characters to end at column 56, clear of the quantity at 58.
        rdp.Imprime(linha, 28, r.Descricao.left(29));
        rdp.Imprime(linha, 58, FormataAlinhado(QStringLiteral("##0.00"), r.Qtd));
        rdp.Imprime(linha, 64, FormataAlinhado(QStringLiteral("########0.00"), r.Preco));
        rdp.Imprime(linha, 78, FormataAlinhado(QStringLiteral("########0.00"), r.Qtd * r.Preco));
        qtdGrupo += r.Qtd;
        qtdTotal += r.Qtd;
        valorGrupo += r.Qtd * r.Preco;
        if (i + 1 < linhas.size() && linhas[i + 1].Grupo == r.Grupo && linhas[i + 1].Fase != r.Fase) {
            subtotal(linha);
            const int l = linha;
            linha = l + 4;
            int legenda = l + 3;
            // The caption, the heading and the first wrong picking stand on one page.
            if (QuebraBloco(rdp, legenda, 3, kLimite, pagina)) {
                legenda = 1;
                linha = 2;
            }
            rdp.Imprime(legenda, 1, QStringLiteral("SEPARACOES INCORRETAS - ") + r.Grupo);
            rdp.Imprime(linha, 1, kCabecalhoColunas);
            // Only finished pickings followed by wrong ones make the errors line.
            teveErradas = r.Fase == QLatin1String("SF");
            // Set aside before the reset, as the closing needs both quantities to work out the
            // error share.
            qtdCorreta = qtdGrupo;
            qtdGrupo = valorGrupo = 0;
        }
    }
    if (!linhas.isEmpty()) {
        const int sublinhado = fechamento(linha, QStringLiteral("Qtd. separado: "), true);
        // Also guards the division below: with a total of zero there is no share to show.
        if (qtdTotal > 0) {
            linha = sublinhado + 1;
            Quebra(rdp, linha, pagina);
            rdp.ImprimeEstilo(linha, 1, QStringLiteral("Qtd. total separado: ") + Num(qtdTotal), Snegrito);
            rdp.ImprimeEstilo(linha + 1, 1,
                              QStringLiteral("Total de erros: ") + Num(errosTotal) + QStringLiteral("(") + Num(errosTotal / qtdTotal * 100) +
                                  QStringLiteral("%)"),
                              Snegrito);
        }
    }
}

namespace {
// Status 0 and values outside 1 to 5 give an empty text instead of reading past the array.
QString Resultado(int status) {
    static const char* textos[] = {"", "SEP.ERRADA", "PV ERRADO", "CL.AUSENTE", "RECUSADO", "OUTROS"};
    return status > 0 && status <= 5 ? QString::fromLatin1(textos[status]) : QString();
}

// Appends to a statement that already has its Where and names OrdemEntrega `o`. The end moves to
// the next midnight, so 10/03 to 10/03 runs from 10/03 00:00 up to, but not including, 11/03
// 00:00.
void Periodo(const QDate& de, const QDate& ate, QString& sql, QVariantList& valores) {
    if (de.isValid()) {
        sql += QStringLiteral(" And o.DataEmitida >= ?");
        valores << QDateTime(de, QTime(0, 0));
    }
    if (ate.isValid()) {
        sql += QStringLiteral(" And o.DataEmitida < ?");
        valores << QDateTime(ate.addDays(1), QTime(0, 0));
    }
}

// Folds the sorted stops into one entry per delivery man and day, then prints the entries with
// totals at each change of man. The run's status is not tested, so open runs count too.
void RelEntregaContagem(TImpressoraTexto& rdp, const TFiltroRelEntrega& f, QSqlDatabase db) {
    QString sql = QStringLiteral("Select e.DesEntr, o.DataEmitida, Coalesce(r.CodCli, 0), Coalesce(r.CodFor, 0) From Rotas r "
                                 "Join OrdemEntrega o on o.CodOrdemEntr = r.CodOrdemEntr Left Join Entregadores e on e.CodEntr = o.CodEntr "
                                 "Where 1 = 1");
    QVariantList valores;
    Periodo(f.De, f.Ate, sql, valores);
    if (f.CodEntr) {
        sql += QStringLiteral(" And o.CodEntr = ?");
        valores << f.CodEntr;
    }
    sql += QStringLiteral(" Order By e.DesEntr, o.DataEmitida");
    struct TDia {
        QString Entregador, Dia;
        int Qtd[3] = {0, 0, 0};
    };
    QList<TDia> dias;
    TLeituraSQL q(sql, valores, db);
    while (q.Proxima()) {
        const QString entregador = q.Texto(0), dia = q.Valor(1).toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
        // Looking at the last entry alone is enough because the rows come sorted by man and time.
        // The isEmpty() test goes first, since last() needs an entry.
        if (dias.isEmpty() || dias.last().Entregador != entregador || dias.last().Dia != dia) dias.append(TDia{entregador, dia});
        // A stop counts once: a customer code wins over a supplier code, and a stop with neither
        // goes to the third column.
        dias.last().Qtd[q.Inteiro(2) ? 0 : q.Inteiro(3) ? 1 : 2] += 1;
    }
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, QStringLiteral("Relatório de entregas"), linha, pagina);
    rdp.Imprime(6, 1, QStringLiteral("Entregador                        Data        Entregas  Apanhas   Avulsos   Total"));
    rdp.Imprime(7, 1, QString(100, QLatin1Char('-')));
    linha = 7;
    const int colunas[] = {50, 59, 69, 77};
    const auto quantidades = [&](int l, const int q3[3]) {
        const int v[] = {q3[0], q3[1], q3[2], q3[0] + q3[1] + q3[2]};
        for (int i = 0; i < 4; ++i) rdp.Imprime(l, colunas[i], QString::number(v[i]).rightJustified(5));
    };
    constexpr int kUltimaContagem = 65;
    const auto avanca = [&] {
        ++linha;
        if (linha > kUltimaContagem) {
            rdp.NovaPagina();
            ++pagina;
            linha = 1;
        }
    };
    int geral[3] = {0, 0, 0};
    for (int i = 0; i < dias.size(); ++i) {
        const bool primeiro = i == 0 || dias[i - 1].Entregador != dias[i].Entregador;
        avanca();
        if (primeiro) rdp.Imprime(linha, 1, dias[i].Entregador);
        rdp.Imprime(linha, 35, dias[i].Dia);
        quantidades(linha, dias[i].Qtd);
        for (int k = 0; k < 3; ++k) geral[k] += dias[i].Qtd[k];
        if (i + 1 == dias.size() || dias[i + 1].Entregador != dias[i].Entregador) {
            int total[3] = {0, 0, 0}, n = 0;
            // Walks back from the man's last day to his first, adding up the quantities and
            // counting the days in n; three entries for one man print "3 dias".
            for (int j = i; j >= 0 && dias[j].Entregador == dias[i].Entregador; --j, ++n)
                for (int k = 0; k < 3; ++k) total[k] += dias[j].Qtd[k];
            // The delivery man's totals and the dashes under them stand on one page.
            if (QuebraBloco(rdp, linha + 1, 2, kUltimaContagem, pagina)) linha = 0;
            avanca();
            rdp.Imprime(linha, 1, QStringLiteral("Totais entregador"));
            rdp.Imprime(linha, 35, QString::number(n) + (n == 1 ? QStringLiteral(" dia") : QStringLiteral(" dias")));
            quantidades(linha, total);
            avanca();
            rdp.Imprime(linha, 1, QString(100, QLatin1Char('-')));
        }
    }
    avanca();
    rdp.Imprime(linha, 35, QStringLiteral("TOTAL GERAL"));
    quantidades(linha, geral);
}
}  // namespace

namespace {
// The stops statement of the delivery report, in the report's order: group, result, run, stop.
// The engine sorts only the keys (the group's name, the result, the run and the stop) and the rest
// of each stop is read after the sort: sorting the whole wide rows of a two-year period spilled
// to disk and kept page 1 waiting seconds for the first row.
QString SelecaoRelEntrega(const TFiltroRelEntrega& f, int grupo, QVariantList& valores) {
    // The key expression of each grouping, by index. A stop without a sales order finds no
    // customer or seller through the joins below, and Coalesce gathers such stops under one
    // caption.
    static const char* grupos[] = {"e.DesEntr", "Coalesce(c.NomeCli, 'ORDEM COMPRA/AVULSO')", "Coalesce(v.NomeVen, 'ORDEM COMPRA/AVULSO')"};
    QString chaves = QStringLiteral("Select %1 As Grupo, Coalesce(r.Status, 0) As Resultado, r.CodOrdemEntr As Rota, r.CodRota As Parada, "
                                    "Coalesce(o.KmSaida, 0) As Saida, Coalesce(o.KmChegada, 0) As Chegada From OrdemEntrega o")
                         .arg(QLatin1String(grupos[grupo]));
    // The delivery man once per run, before its stops.
    if (grupo == 0) chaves += QStringLiteral(" Left Join Entregadores e on e.CodEntr = o.CodEntr");
    chaves += QStringLiteral(" Join Rotas r on r.CodOrdemEntr = o.CodOrdemEntr");
    // Pedidos enters the key query just when the group or the seller condition uses it.
    if (grupo != 0 || f.CodVen) chaves += QStringLiteral(" Left Join Pedidos p on p.CodPed = r.CodPed");
    if (grupo == 1) chaves += QStringLiteral(" Left Join Clientes c on c.CodCli = p.CodCli");
    if (grupo == 2) chaves += QStringLiteral(" Left Join Vendedores v on v.CodVen = p.CodVen");
    chaves += QStringLiteral(" Where o.Status = 'F'");
    Periodo(f.De, f.Ate, chaves, valores);
    if (f.CodCli) {
        chaves += QStringLiteral(" And r.CodCli = ?");
        valores << f.CodCli;
    }
    if (f.CodEntr) {
        chaves += QStringLiteral(" And o.CodEntr = ?");
        valores << f.CodEntr;
    }
    // Since Pedidos is left-joined, this condition also drops the stops that have no sales order.
    if (f.CodVen) {
        chaves += QStringLiteral(" And p.CodVen = ?");
        valores << f.CodVen;
    }
    // Result 0 sorts before 1 to 5, so a group's delivered stops precede its undelivered ones; the
    // layout relies on this to split the group in two.
    chaves += QStringLiteral(" Order By 1, 2, 3, 4");
    // The sorted keys (with the run's small readings) drive the reads of the stops, by key, in that order.
    return QStringLiteral("Select k.Grupo, k.Resultado, Coalesce(p.TotalPed, 0), k.Rota, r.Nome, k.Saida, k.Chegada, "
                          "Case When r.CodPed Is Not Null Then 'PV' || r.CodPed When r.CodOrdem Is Not Null "
                          "Then 'OC' || r.CodOrdem Else 'AVULSO' End From (") +
           chaves +
           QStringLiteral(") k Join Rotas r on r.CodOrdemEntr = k.Rota And r.CodRota = k.Parada Left Join Pedidos p on p.CodPed = r.CodPed");
}
}  // namespace

// Runs the statement without any layout. The result is 0 or 1 with soPrimeira, and the full row
// count otherwise.
int LeRelEntregaSelecao(const TFiltroRelEntrega& f, bool soPrimeira, QSqlDatabase db) {
    QVariantList valores;
    const QString sql = SelecaoRelEntrega(f, qBound(0, f.Tipo, 2), valores);
    TLeituraSQL q(sql, valores, db);
    int n = 0;
    while (q.Proxima()) {
        ++n;
        if (soPrimeira) break;
    }
    return n;
}

void MontaRelEntrega(TImpressoraTexto& rdp, const TFiltroRelEntrega& f, QSqlDatabase db) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 100;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de entregas");
    // Type 3 leaves early with its own statement and layout, as the clamp further down would turn
    // it into 2.
    if (f.Tipo == 3) {
        rdp.Abre();
        RelEntregaContagem(rdp, f, db);
        return;
    }
    const int grupo = qBound(0, f.Tipo, 2);
    QVariantList valores;
    const QString sql = SelecaoRelEntrega(f, grupo, valores);
    struct TParadaRel {
        QString Grupo, Nome, Documento;
        int Status = 0, Rota = 0;
        double Total = 0, Km = 0;
    };
    // Pages are laid out as the stops come: each stop needs only the one after it (whether the
    // group goes on, whether its undelivered stops start), so page 1 is ready once the first rows
    // are read, whatever the period.
    TLeituraSQL q(sql, valores, db);
    // Gives the next stop, or nullopt at the end. The fields are filled by position from columns
    // in another order; Km is the arrival reading less the departure reading.
    const auto le = [&]() -> std::optional<TParadaRel> {
        if (!q.Proxima()) return std::nullopt;
        return TParadaRel{q.Texto(0), q.Texto(4), q.Texto(7), q.Inteiro(1), q.Inteiro(3), q.Real(2), q.Real(6) - q.Real(5)};
    };
    std::optional<TParadaRel> atual = le();

    static const char* rotulos[] = {"ENTREGADOR", "", "VENDEDOR"};
    const QString cabecalho =
        QStringLiteral("Documento Cliente                                                                   Total");
    rdp.Abre();
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, QStringLiteral("Relatório de entregas"), linha, pagina);
    // Makes up for the ++linha that opens each group, so the first group starts on the line
    // CabecalhoRD left.
    --linha;
    int qtdGrupo = 0, errosGrupo = 0, qtdGeral = 0, errosGeral = 0;
    // valorSegmento covers the rows since the last heading and feeds the subtotal; valorGrupo runs
    // on across the split between delivered and undelivered.
    double valorSegmento = 0, valorGrupo = 0, valorGeral = 0, kmGrupo = 0;
    QSet<int> rotasDoGrupo;
    const auto pct = [](double a, double b) { return b > 0 ? a / b * 100 : 0.0; };
    // Prints the subtotal straight below the last row, then asks for room for the four lines of
    // totals. It leaves `linha` on the underscores and clears the group's counters for the next
    // one.
    const auto fechamento = [&] {
        const int l = linha;
        rdp.Imprime(l + 1, 78, QStringLiteral("------------"));
        rdp.Imprime(l + 2, 78, FormataAlinhado(QStringLiteral("########0.00"), valorSegmento));
        linha = l + 3;
        // The group's totals, errors, kilometres and underscores stand on one page.
        if (QuebraBloco(rdp, linha, 4, kPagina, pagina)) linha = 2;
        rdp.ImprimeEstilo(linha, 1, QStringLiteral("Qtd. entregue: ") + QString::number(qtdGrupo), Snegrito);
        rdp.ImprimeEstilo(linha, 26, QStringLiteral("Vlr. entregue: ") + Num(valorGrupo), Snegrito);
        rdp.ImprimeEstilo(linha, 52, QStringLiteral("Ticket medio: ") + Num(qtdGrupo ? valorGrupo / qtdGrupo : 0), Snegrito);
        rdp.ImprimeEstilo(linha + 1, 1,
                          QStringLiteral("Erros: ") + QString::number(errosGrupo) + QStringLiteral("(") + Num(pct(errosGrupo, qtdGrupo)) +
                              QStringLiteral("%)"),
                          Snegrito);
        if (grupo == 0) rdp.ImprimeEstilo(linha + 2, 1, QStringLiteral("Km percorridos: ") + Num(kmGrupo), Snegrito);
        linha += 3;
        rdp.Imprime(linha, 1, QString(100, QLatin1Char('_')));
        valorGrupo = valorSegmento = kmGrupo = 0;
        errosGrupo = qtdGrupo = 0;
        rotasDoGrupo.clear();
    };
    // An empty selection ends with the heading alone. Past this point at least one stop is
    // counted, so the division by qtdGeral at the end cannot meet zero.
    if (!atual) return;
    QString grupoAnterior;
    bool primeira = true;
    while (atual) {
        // Read before the current stop is printed, since the split further down depends on the
        // stop that follows.
        const std::optional<TParadaRel> proxima = le();
        const TParadaRel& p = *atual;
        // `primeira` is needed because a first group with an empty name would equal the empty
        // grupoAnterior and get no heading.
        if (primeira || p.Grupo != grupoAnterior) {
            if (!primeira) fechamento();
            ++linha;
            // The label, the column heading and the group's first stop stand on one page.
            if (QuebraBloco(rdp, linha, grupo != 1 ? 3 : 2, kLimite, pagina)) linha = 1;
            if (grupo != 1) {
                rdp.Imprime(linha, 1, QString::fromLatin1(rotulos[grupo]) + QStringLiteral(": ") + p.Grupo);
                ++linha;
            }
            rdp.Imprime(linha, 1, cabecalho);
            valorSegmento = 0;
        }
        ++linha;
        Quebra(rdp, linha, pagina);
        rdp.Imprime(linha, 1, p.Documento);
        rdp.Imprime(linha, 11, p.Nome.left(66));
        rdp.Imprime(linha, 78, FormataAlinhado(QStringLiteral("########0.00"), p.Total));
        if (p.Status > 0) {
            rdp.Imprime(linha, 91, Resultado(p.Status));
            ++errosGrupo;
            ++errosGeral;
        }
        ++qtdGrupo;
        ++qtdGeral;
        valorSegmento += p.Total;
        valorGrupo += p.Total;
        valorGeral += p.Total;
        // Kilometres belong to the run and repeat on each of its stops: a run of 40 km with five
        // stops must add 40 once, not 200.
        if (!rotasDoGrupo.contains(p.Rota)) {
            rotasDoGrupo.insert(p.Rota);
            kmGrupo += p.Km;
        }
        if (p.Status == 0 && proxima && proxima->Status > 0 && proxima->Grupo == p.Grupo) {
            const int l = linha;
            rdp.Imprime(l + 1, 78, QStringLiteral("------------"));
            rdp.Imprime(l + 2, 78, FormataAlinhado(QStringLiteral("########0.00"), valorSegmento));
            linha = l + 4;
            // The caption, the heading and the first undelivered stop stand on one page.
            if (QuebraBloco(rdp, l + 3, 3, kLimite, pagina)) linha = 2;
            rdp.Imprime(linha - 1, 1, QStringLiteral("ERROS DE ENTREGA - ") + p.Grupo);
            rdp.Imprime(linha, 1, cabecalho);
            valorSegmento = 0;
        }
        // Copied, because `p` refers to the stop that the assignment to `atual` overwrites.
        grupoAnterior = p.Grupo;
        primeira = false;
        atual = proxima;
    }
    // The loop closes a group when the next one begins, which leaves the last group to be closed
    // here.
    fechamento();
    ++linha;
    // The general results stand whole on one page.
    if (QuebraBloco(rdp, linha, 4, kPagina, pagina)) linha = 1;
    rdp.ImprimeEstilo(linha, 1, QStringLiteral("Resultados gerais"), Snegrito);
    rdp.ImprimeEstilo(linha + 1, 1, QStringLiteral("Qtd. geral entregue: ") + QString::number(qtdGeral), Snegrito);
    rdp.ImprimeEstilo(linha + 1, 30, QStringLiteral("Vlr. geral entregue: ") + Num(valorGeral), Snegrito);
    rdp.ImprimeEstilo(linha + 1, 60, QStringLiteral("Ticket medio: ") + Num(valorGeral / qtdGeral), Snegrito);
    rdp.ImprimeEstilo(linha + 2, 1,
                      QStringLiteral("Total geral de erros: ") + QString::number(errosGeral) + QStringLiteral("(") +
                          Num(pct(errosGeral, qtdGeral)) + QStringLiteral("%)"),
                      Snegrito);
    rdp.Imprime(linha + 3, 1, QString(100, QLatin1Char('_')));
}

std::shared_ptr<TDocumentoTexto> MontaRelEntrega(const TFiltroRelEntrega& f, QSqlDatabase db) {
    return DocumentoMontado([&](TImpressoraTexto& rdp) { MontaRelEntrega(rdp, f, db); });
}

std::shared_ptr<TDocumentoTexto> MontaRelSeparacao(const TFiltroRelSeparacao& f, QSqlDatabase db) {
    return DocumentoMontado([&](TImpressoraTexto& rdp) { MontaRelSeparacao(rdp, f, db); });
}

}  // namespace orv::logistica
