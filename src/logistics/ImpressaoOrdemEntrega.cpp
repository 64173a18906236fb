/*
 * Lays out two printed documents as text placed by line and column: the sheet a delivery man
 * carries, with its stops and carried orders, and a deliveries report in three layouts. Each
 * public builder sets the page, opens the printer, writes the first heading and then turns query
 * rows into lines. The current line and page number travel by reference through the helpers, so
 * whichever one breaks a page also writes the new heading and leaves the line where rows may
 * continue. Report conditions are built as SQL text beside a list of values, and the two must grow
 * in the same order.
 */
#include "logistics/ImpressaoOrdemEntrega.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "logistics/ImpressaoRota.h"
#include "platform/FluxoPagina.h"

#include <QMap>

namespace orv::logistica {

namespace {
// As long as both sheets are wide: 96 columns in MontaOrdem and in kLarguraRel. A change of width
// has to touch all three.
const QString kTracos = QString(96, QLatin1Char('-'));
// An invalid date gives an empty text, so a step not yet dated prints as a blank.
// RelatorioEntregadores cuts the first ten characters as the day, so the pattern must keep the
// date in front.
QString DataHora(const QDateTime& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString(); }

// ---- Route sheet ----
constexpr int kUltimaLinhaOrdem = 27;
// Ten stops leave room for the columns and the footer on the half sheet.
constexpr int kUltimaParada = 22;

// A code of 0 stands for none. With neither code the stop is printed by its name alone.
struct TParadaFolha {
    int CodCli = 0, CodFor = 0;
    QString Nome;
};

// Skips one line, then writes the rule, the title and up to three lines of note. Called with the
// line at 28, the latest the item loop reaches, it fills 29 to 33, exactly the end of the 33-line
// sheet; a longer footer needs a lower kUltimaLinhaOrdem.
void RodapeOrdem(TImpressoraTexto& rdp, const QString& obs, int& linha) {
    ++linha;
    rdp.Imprime(linha++, 1, kTracos);
    rdp.Imprime(linha++, 1, QStringLiteral("OBSERVACAO"));
    for (const QString& parte : PartesObservacaoOrdem(obs)) rdp.Imprime(linha++, 1, parte);
}

void TopoOrdem(TImpressoraTexto& rdp, const TFolhaOrdem& f, int pagina, QSqlDatabase db) {
    rdp.Imprime(1, 1, QStringLiteral("ORVALIS VERSAO 6"));
    rdp.Imprime(1, 53, QStringLiteral("Data: ") + DataHora(AgoraRelatorio()));
    rdp.Imprime(1, 84, QStringLiteral("Pagina:  %1").arg(pagina));
    const QString titulo = QStringLiteral("Entrega nº %1").arg(f.Codigo);
    // Centres the title on column 40 and keeps it from starting before column 1: "Entrega nº 125"
    // has 14 characters and starts at 40 - 7 = 33.
    rdp.Imprime(2, qMax(1, 40 - int(titulo.size()) / 2), titulo);
    TLeituraSQL c(QStringLiteral("Select c.Empresa, c.EnderecoEmp, c.BairroEmp, d.DescCidade, c.EstadoEmp, c.TelEmp From Config c "
                                 "Left Join Cidades d on d.CodCidade = c.CodCidade"),
                  QVariantList{}, db);
    c.Proxima();
    rdp.ImprimeEstilo(4, 1, c.Texto(0).trimmed(), Snegrito | Sexpandido);
    rdp.Imprime(5, 1, c.Texto(1).trimmed() + QStringLiteral(" - ") + c.Texto(2).trimmed());
    rdp.Imprime(6, 1, c.Texto(3).trimmed() + QStringLiteral(" - ") + c.Texto(4).trimmed());
    rdp.Imprime(7, 1, QStringLiteral("TEL: ") + c.Texto(5).trimmed());
    // Without a reading the sheet shows a line to be filled in by hand; the arrival below works
    // the same way.
    rdp.Imprime(9, 1, f.KmSaida.trimmed().isEmpty() ? QStringLiteral("Km Saida   : ________________")
                                                    : QStringLiteral("Km Saida : ") + f.KmSaida.trimmed());
    rdp.Imprime(10, 1, f.KmChegada.trimmed().isEmpty() ? QStringLiteral("Km Chegada : ________________")
                                                       : QStringLiteral("Km Chegada : ") + f.KmChegada.trimmed());
}

// The header of a page; the stops go on page 1, and a list of stops longer than the half sheet
// carries on under the top of the next pages instead of running off the sheet. With `comItens` the
// delivery man's line, the item titles and the first item stand together: when the stops leave no
// room for them the page closes with its footer and they begin the next one.
void CabecalhoOrdem(TImpressoraTexto& rdp, const TFolhaOrdem& f, const QList<TParadaFolha>& paradas, bool comItens, int& linha, int& pagina,
                    QSqlDatabase db) {
    TopoOrdem(rdp, f, pagina, db);
    linha = 12;
    // Tested once, before the loop, so stops that run on to page 2 are still all printed here.
    // Later calls from the item loop arrive with a higher page number and skip the stops.
    if (pagina == 1) {
        rdp.Imprime(linha++, 1, QStringLiteral("ROTA"));
        for (const auto& p : paradas) {
            if (linha > kUltimaParada) {
                RodapeOrdem(rdp, f.Observacao, linha);
                rdp.NovaPagina();
                ++pagina;
                TopoOrdem(rdp, f, pagina, db);
                linha = 12;
            }
            // The customer code wins over the supplier code when a stop has both.
            const int cod = p.CodCli ? p.CodCli : p.CodFor;
            rdp.Imprime(linha, 1, (cod ? QStringLiteral("%1 - ").arg(cod) : QString()) + p.Nome.left(40));
            rdp.Imprime(linha++, 55, QStringLiteral("Km:___________________"));
        }
        // The five lines are the delivery man, a rule, the titles, a rule and the first item,
        // counted from the line after the blank one. Nine stops leave the line at 22 and the block
        // ends on 27, which fits; ten would end it on 28, so it moves to the next page. Adding a
        // heading line below means raising the 5.
        if (comItens && !BlocoCabe(linha + 1, 5, kUltimaLinhaOrdem)) {
            RodapeOrdem(rdp, f.Observacao, linha);
            rdp.NovaPagina();
            ++pagina;
            TopoOrdem(rdp, f, pagina, db);
            linha = 12;
        }
    }
    ++linha;
    rdp.Imprime(linha++, 1, f.Entregador.trimmed().isEmpty() ? QStringLiteral("ENTREGADOR: __________________________________")
                                                             : QStringLiteral("ENTREGADOR: ") + f.Entregador.trimmed());
    rdp.Imprime(linha++, 1, kTracos);
    rdp.Imprime(linha, 1, QStringLiteral("ITEM"));
    rdp.Imprime(linha, 11, QStringLiteral("CODCLI"));
    rdp.Imprime(linha, 22, QStringLiteral("CODFOR"));
    rdp.Imprime(linha, 32, QStringLiteral("NOME"));
    rdp.Imprime(linha, 77, QStringLiteral("PEDIDO"));
    rdp.Imprime(linha++, 87, QStringLiteral("COMPRA"));
    rdp.Imprime(linha++, 1, kTracos);
}

// ---- Deliveries report ----
constexpr int kLimiteRel = 60;
// Also the base for right-aligning the clock and page number: a 19-character time starts at column
// 77.
constexpr int kLarguraRel = 96;

// The text begins with " And ", so the statement it joins must already have a condition after
// Where; queries with none of their own use "1 = 1". Values are bound by position, so calls must
// follow the order of the markers in the final statement.
void Condicao(QString& sql, QVariantList& v, const QString& c, const QVariant& valor) {
    sql += QStringLiteral(" And ") + c;
    v << valor;
}
// Either end may be missing and then stays open. The last day counts in full because the limit is
// the midnight after it: up to 31/03 becomes earlier than 01/04 00:00, which keeps an order dated
// 31/03 at 18:00.
void Periodo(QString& sql, QVariantList& v, const QString& coluna, const QDate& de, const QDate& ate) {
    if (de.isValid()) Condicao(sql, v, coluna + QStringLiteral(" >= ?"), QDateTime(de, QTime(0, 0)));
    if (ate.isValid()) Condicao(sql, v, coluna + QStringLiteral(" < ?"), QDateTime(ate.addDays(1), QTime(0, 0)));
}
// The conditions on the order (alias "a").
QString CondicoesOrdem(const TFiltroEntregas& f, QVariantList& v) {
    QString sql;
    Periodo(sql, v, QStringLiteral("a.DataEmitida"), f.EmissaoDe, f.EmissaoAte);
    Periodo(sql, v, QStringLiteral("a.DataFechada"), f.FechamentoDe, f.FechamentoAte);
    Periodo(sql, v, QStringLiteral("a.DataLiberacao"), f.LiberacaoDe, f.LiberacaoAte);
    // An empty list means no restriction, and skipping it also avoids "In ()", which is not valid
    // SQL. Three codes give "In (?,?,?)" and three values.
    if (!f.Entregadores.isEmpty()) {
        QStringList marcas;
        for (int c : f.Entregadores) {
            marcas << QStringLiteral("?");
            v << c;
        }
        sql += QStringLiteral(" And a.CodEntr In (%1)").arg(marcas.join(QLatin1Char(',')));
    }
    // Any other status adds nothing, so open and closed orders both come.
    if (f.Status == TStatusRelEntregas::Abertas) sql += QStringLiteral(" And a.Status = 'A'");
    if (f.Status == TStatusRelEntregas::Fechadas) sql += QStringLiteral(" And a.Status = 'F'");
    return sql;
}
// The conditions on the stop (alias "b").
QString CondicoesParada(const TFiltroEntregas& f, QVariantList& v) {
    QString sql;
    // A code of 0 means no filter on that side.
    if (f.CodCli) Condicao(sql, v, QStringLiteral("b.CodCli = ?"), f.CodCli);
    if (f.CodFor) Condicao(sql, v, QStringLiteral("b.CodFor = ?"), f.CodFor);
    // Matches the beginning of the name with the typed text in capitals, so "jo" finds "JOAO".
    if (!f.Nome.trimmed().isEmpty()) Condicao(sql, v, QStringLiteral("b.Nome Starting With ?"), f.Nome.trimmed().toUpper());
    return sql;
}

QString Titulo(const TFiltroEntregas& f) {
    return f.Tipo == TTipoRelEntregas::OrdemEntrega ? QStringLiteral("RELATORIO POR ORDEM DE ENTREGAS") : QStringLiteral("RELATORIO DE ENTREGAS");
}

void CabecalhoEntregas(TImpressoraTexto& rdp, const TFiltroEntregas& f, int& linha, int pagina) {
    const QString agora = DataHora(AgoraRelatorio());
    rdp.Imprime(1, 1, QStringLiteral("ORVALIS - VERSAO 6"));
    rdp.Imprime(1, kLarguraRel - int(agora.size()), agora);
    const QString pag = QStringLiteral("Pag.%1").arg(pagina);
    rdp.Imprime(2, kLarguraRel - int(pag.size()), pag);
    const QString titulo = Titulo(f);
    rdp.Imprime(3, qMax(1, (kLarguraRel - int(titulo.size())) / 2), titulo.left(kLarguraRel));
    rdp.Imprime(4, 1, QStringLiteral("PERIODO FECHAMENTO: "));
    rdp.Imprime(4, 21, f.TextoFechamentoDe + QStringLiteral(" a ") + f.TextoFechamentoAte);
    rdp.Imprime(5, 1, QStringLiteral("PERIODO LIBERACAO : "));
    rdp.Imprime(5, 21, f.TextoLiberacaoDe + QStringLiteral(" a ") + f.TextoLiberacaoAte);
    rdp.Imprime(6, 1, kTracos);
    linha = 7;
}

// The page break of the three layouts; true when a new page was started. With `linhas` the block of
// that many lines from `linha` (a heading with the first row it introduces) starts a new page when
// it would pass the rows' last line.
bool Quebra(TImpressoraTexto& rdp, const TFiltroEntregas& f, int& linha, int& pagina, int linhas = 1) {
    if (BlocoCabe(linha, linhas, kLimiteRel)) return false;
    rdp.NovaPagina();
    ++pagina;
    CabecalhoEntregas(rdp, f, linha, pagina);
    return true;
}

// Pads on the left but does not cut, so a number wider than its field runs on to the right.
QString Alinhado(const QString& mascara, double v, int largura) { return FormataFloat(mascara, v).rightJustified(largura); }

void RelatorioOrdens(TImpressoraTexto& rdp, const TFiltroEntregas& f, int& linha, int& pagina, QSqlDatabase db) {
    QVariantList v;
    // The stop conditions are built first because their markers come first in the statement,
    // inside Exists; the order conditions follow. Swapping these two calls would bind each value
    // to the wrong marker.
    const QString paradas = CondicoesParada(f, v);
    const QString ordens = CondicoesOrdem(f, v);
    // Exists gives one row per order however many of its stops match, where a join would repeat
    // the order and count its value again. Orders with no matching stop are left out. The value
    // sums all the items of the order, even when the filter matched a single stop.
    TLeituraSQL q(QStringLiteral("Select a.CodOrdemEntr, e.DesEntr, a.DataEmitida, a.DataLiberacao, a.DataFechada, a.KmSaida, a.KmChegada, "
                                 "a.Observacao, (Select Coalesce(Sum(i.Valor), 0) From ItemOrdemEntrega i Where i.CodOrdemEntr = a.CodOrdemEntr) "
                                 "From OrdemEntrega a Join Entregadores e on e.CodEntr = a.CodEntr "
                                 "Where Exists (Select 1 From Rotas b Where b.CodOrdemEntr = a.CodOrdemEntr%1)%2 Order By a.CodOrdemEntr")
                      .arg(paradas, ordens),
                  v, db);
    int total = 0;
    double valores = 0;
    while (q.Proxima()) {
        const int cod = q.Inteiro(0);
        // The order's six lines, its note with the blank line after it, "ROTA" and the first stop
        // stand on one page.
        const qsizetype nota = q.Nulo(7) ? -1 : q.Texto(7).size();
        const int linhasNota = nota < 0 ? 0 : 2 + (nota > 80) + (nota > 180);
        Quebra(rdp, f, linha, pagina, 6 + linhasNota + 2);
        rdp.Imprime(linha++, 1, QStringLiteral("Entrega: %1    %2").arg(cod).arg(q.Texto(1)));
        const char* datas[] = {"Emissao    :", "Liberacao  :", "Fechamento :"};
        // The labels match columns 2 to 4 of the query in order, so reordering either one would
        // mislabel the dates.
        for (int i = 0; i < 3; ++i) {
            rdp.Imprime(linha, 2, QString::fromLatin1(datas[i]));
            rdp.Imprime(linha++, 16, DataHora(q.Valor(2 + i).toDateTime()));
        }
        rdp.Imprime(linha, 2, QStringLiteral("Km Saida   : "));
        rdp.Imprime(linha, 14, Alinhado(QStringLiteral("#####0.00"), q.Real(5), 9));
        rdp.Imprime(linha, 27, QStringLiteral("Km Chegada : "));
        rdp.Imprime(linha++, 41, Alinhado(QStringLiteral("#####0.00"), q.Real(6), 9));
        rdp.Imprime(linha, 2, QStringLiteral("Valor      : "));
        rdp.Imprime(linha++, 14, Alinhado(QStringLiteral("#####0.00"), q.Real(8), 9));
        if (!q.Nulo(7)) {
            const QString obs = q.Texto(7);
            rdp.Imprime(linha, 2, QStringLiteral("OBSERVACAO: "));
            rdp.Imprime(linha++, 16, obs.left(80));
            // A note of 200 characters prints as 80, 90 and 30; the third piece starts at 170
            // because the first two take 80 + 90.
            if (obs.size() > 80) {
                rdp.Imprime(linha++, 16, obs.size() <= 180 ? obs.mid(80) : obs.mid(80, 90));
                if (obs.size() > 180) rdp.Imprime(linha++, 16, obs.mid(170));
            }
            ++linha;
        }
        Quebra(rdp, f, linha, pagina);
        rdp.Imprime(linha++, 2, QStringLiteral("ROTA"));
        // Lists every stop of the order, not just those that matched the filter, which only chose
        // the order.
        TLeituraSQL r(QStringLiteral("Select CodCli, CodFor, Nome From Rotas Where CodOrdemEntr = ? Order By CodRota"), {cod}, db);
        while (r.Proxima()) {
            rdp.Imprime(linha, 4, !r.Nulo(0) ? QStringLiteral("Cliente   :") : !r.Nulo(1) ? QStringLiteral("Fornec.   :") : QStringLiteral("N Cadast. :"));
            rdp.Imprime(linha++, 17, r.Texto(2).left(50));
            Quebra(rdp, f, linha, pagina);
        }
        ++linha;
        ++total;
        valores += q.Real(8);
    }
    rdp.Imprime(linha, 1, QStringLiteral("RESUMO GERAL"));
    linha += 2;
    rdp.Imprime(linha, 1, QStringLiteral("TOTAL ENTREGAS :"));
    rdp.Imprime(linha++, 20, FormataFloat(QStringLiteral("########000"), total));
    rdp.Imprime(linha, 1, QStringLiteral("TOTAL PEDIDOS  :"));
    rdp.Imprime(linha++, 20, FormataFloat(QStringLiteral("#######0.00"), valores));
}

// One section of the report by number of deliveries. The order of the table is the order of
// printing, and a null Coluna makes the section group by name alone.
struct TSecao {
    TSelecaoRelEntregas Tipo;
    const char* Titulo;
    const char* Coluna;      // the code grouped, or none
    const char* Condicao;
};

// Each chosen section runs its own grouped query and counts stops, not orders; one line at the end
// totals all the sections printed.
void RelatorioNumeroEntregas(TImpressoraTexto& rdp, const TFiltroEntregas& f, int& linha, int& pagina, QSqlDatabase db) {
    static const TSecao secoes[] = {
        {TSelecaoRelEntregas::Cliente, "CLIENTES", "b.CodCli", "b.CodCli Is Not Null"},
        {TSelecaoRelEntregas::Fornecedor, "FORNECEDORES", "b.CodFor", "b.CodFor Is Not Null"},
        {TSelecaoRelEntregas::SemCadastro, "NAO CADASTRADOS", nullptr, "b.CodCli Is Null And b.CodFor Is Null"},
    };
    // The value per customer reads the carried orders: the order's conditions and the customer of
    // the sales order stand for the stop's.
    QMap<int, double> valoresCliente;
    double totalValores = 0;
    if (f.Selecao == TSelecaoRelEntregas::Cliente || f.Selecao == TSelecaoRelEntregas::Todos) {
        QVariantList v;
        QString sql = QStringLiteral("Select p.CodCli, Sum(i.Valor) From ItemOrdemEntrega i Join Pedidos p on p.CodPed = i.CodPed "
                                     "Join OrdemEntrega a on a.CodOrdemEntr = i.CodOrdemEntr Where 1 = 1") +
                      CondicoesOrdem(f, v);
        if (f.CodCli) Condicao(sql, v, QStringLiteral("p.CodCli = ?"), f.CodCli);
        TLeituraSQL q(sql + QStringLiteral(" Group By p.CodCli"), v, db);
        while (q.Proxima()) valoresCliente.insert(q.Inteiro(0), q.Real(1));
    }
    int totalEntregas = 0;
    bool primeira = true;
    for (const TSecao& s : secoes) {
        if (f.Selecao != s.Tipo && f.Selecao != TSelecaoRelEntregas::Todos) continue;
        // When everything is selected the suppliers begin a fresh page after the customers, while
        // the unregistered stops carry on below the suppliers.
        if (f.Selecao == TSelecaoRelEntregas::Todos && s.Tipo == TSelecaoRelEntregas::Fornecedor && !primeira) {
            rdp.NovaPagina();
            ++pagina;
            CabecalhoEntregas(rdp, f, linha, pagina);
        }
        primeira = false;
        // The constant 0 holds the place of the code, so name and count stay in columns 2 and 3
        // and the numbers in Order By suit all the sections. The default order is by count,
        // highest first.
        const QString codigo = s.Coluna ? QString::fromLatin1(s.Coluna) : QStringLiteral("0");
        const QString ordem = f.Ordenar == TOrdemRelEntregas::Codigo ? QStringLiteral("1, 2")
                              : f.Ordenar == TOrdemRelEntregas::Nome ? QStringLiteral("2, 1")
                                                                     : QStringLiteral("3 Desc, 2");
        QVariantList v;
        QString sql = QStringLiteral("Select %1, b.Nome, Count(*) From Rotas b Join OrdemEntrega a on a.CodOrdemEntr = b.CodOrdemEntr "
                                     "Where %2")
                          .arg(codigo, QString::fromLatin1(s.Condicao));
        sql += CondicoesOrdem(f, v) + CondicoesParada(f, v);
        sql += QStringLiteral(" Group By %1 Order By %2").arg(s.Coluna ? codigo + QStringLiteral(", b.Nome") : QStringLiteral("b.Nome"), ordem);
        TLeituraSQL q(sql, v, db);
        // With rows, the section's title, the column titles and its first row stand on one page.
        auto titulos = [&](bool comSecao) {
            if (comSecao) {
                Quebra(rdp, f, linha, pagina, 3);
                rdp.Imprime(linha++, 2, QString::fromLatin1(s.Titulo));
            }
            rdp.Imprime(linha, 2, QStringLiteral("CODIGO"));
            rdp.Imprime(linha, 11, QStringLiteral("NOME"));
            rdp.Imprime(linha, 65, QStringLiteral("ENTREGAS"));
            rdp.Imprime(linha++, 85, QStringLiteral("VALOR"));
        };
        // The first row is fetched before the titles so they know whether rows follow. A section
        // without rows prints the column titles but not its own name.
        bool temLinhas = q.Proxima();
        titulos(temLinhas);
        for (; temLinhas; temLinhas = q.Proxima()) {
            // After a break the titles are repeated. The line is then 7, so the test inside the
            // lambda cannot break a second time.
            if (Quebra(rdp, f, linha, pagina)) titulos(true);
            const int cod = q.Inteiro(0);
            rdp.Imprime(linha, 1, FormataFloat(QStringLiteral("######0"), cod).rightJustified(7));
            rdp.Imprime(linha, 11, q.Texto(1).left(50));
            rdp.Imprime(linha, 68, QString::number(q.Inteiro(2)).rightJustified(5));
            // Rows are grouped by code and name but values by code alone. If customer 12 has
            // 300.00 and two names, the first row shows 300.00, the second shows nothing and the
            // total takes it once. The total adds only printed values, so it agrees with the
            // column above it.
            if (s.Tipo == TSelecaoRelEntregas::Cliente && valoresCliente.contains(cod)) {
                rdp.Imprime(linha, 80, Alinhado(QStringLiteral("#0.00"), valoresCliente.value(cod), 10));
                totalValores += valoresCliente.value(cod);
                valoresCliente.remove(cod);   // a customer under two names is valued once
            }
            ++linha;
            totalEntregas += q.Inteiro(2);
        }
    }
    ++linha;
    // The label's 6 characters and the 56 of the number, from column 11, end on column 72, the
    // same as the counts printed from 68 in a width of 5.
    rdp.Imprime(linha, 11, QStringLiteral("Totais") + QString::number(totalEntregas).rightJustified(56));
    if (totalValores > 0) rdp.Imprime(linha, 80, Alinhado(QStringLiteral("#0.00"), totalValores, 10));
    ++linha;
}

struct TDiaEntregador {
    QString Dia;
    int Entregas = 0;
};
// Grouped by name, so delivery men registered with the same name share one group; their codes are
// collected for the kilometre query.
struct TGrupoEntregador {
    QString Nome;
    QList<int> Codigos;
    QList<TDiaEntregador> Dias;
};

// A missing reading prints as "0"; others are rounded to whole kilometres.
QString Km(const QVariant& v) { return v.isValid() && !v.isNull() ? QString::number(v.toDouble(), 'f', 0) : QStringLiteral("0"); }

void RelatorioEntregadores(TImpressoraTexto& rdp, const TFiltroEntregas& f, int& linha, int& pagina, QSqlDatabase db) {
    // Indexed by the value of the selection, so the texts must stay in the order in which that
    // enum declares its members.
    static const char* selecoes[] = {" And b.CodCli Is Not Null", " And b.CodFor Is Not Null", " And b.CodCli Is Null And b.CodFor Is Null", ""};
    QVariantList v;
    QString sql = QStringLiteral("Select e.DesEntr, a.CodEntr, a.DataLiberacao, Count(*) From OrdemEntrega a "
                                 "Join Entregadores e on e.CodEntr = a.CodEntr Join Rotas b on b.CodOrdemEntr = a.CodOrdemEntr "
                                 "Where a.Status = 'F'%1")
                      .arg(QString::fromLatin1(selecoes[int(f.Selecao)]));
    sql += CondicoesOrdem(f, v) + CondicoesParada(f, v);
    // The loop below compares each row only with the last group and last day, so it depends on
    // this order: by name, then by date. Sorted otherwise, a name or a day would appear more than
    // once.
    sql += QStringLiteral(" Group By e.DesEntr, a.CodEntr, a.DataLiberacao Order By e.DesEntr, a.DataLiberacao");
    QList<TGrupoEntregador> grupos;
    TLeituraSQL q(sql, v, db);
    while (q.Proxima()) {
        if (grupos.isEmpty() || grupos.last().Nome != q.Texto(0)) grupos << TGrupoEntregador{q.Texto(0), {}, {}};
        auto& g = grupos.last();
        if (!g.Codigos.contains(q.Inteiro(1))) g.Codigos << q.Inteiro(1);
        // The query groups by the full date and time, so one day can come in several rows.
        // Releases at 08:10 with 3 stops and at 14:30 with 2 become a single day with 5. Orders
        // without a release date gather under a blank day.
        const QString dia = DataHora(q.Valor(2).toDateTime()).left(10);
        if (g.Dias.isEmpty() || g.Dias.last().Dia != dia) g.Dias << TDiaEntregador{dia, 0};
        g.Dias.last().Entregas += q.Inteiro(3);
    }
    // With no rows, an empty group still prints the heading; having no codes, it skips the
    // kilometre query.
    if (grupos.isEmpty()) grupos << TGrupoEntregador{};
    // Runs again for each page the group continues on, and repeats the kilometre query there.
    auto cabecalho = [&](const TGrupoEntregador& g) {
        rdp.Imprime(linha, 1, QStringLiteral("ENTREGADOR : ") + g.Nome);
        rdp.Imprime(linha, 50, QStringLiteral("N° ENTREGAS"));
        rdp.Imprime(linha++, 69, QStringLiteral("KM INICIAL     KM FINAL"));
        rdp.Imprime(linha, 5, QStringLiteral("DATA"));
        // The kilometre range reads the orders alone: the order's conditions apply.
        QVariantList vk;
        QString sk = QStringLiteral("Select Min(a.KmSaida), Max(a.KmChegada) From OrdemEntrega a Where 1 = 1") + CondicoesOrdem(f, vk);
        if (!g.Codigos.isEmpty()) {
            QStringList marcas;
            for (int c : g.Codigos) {
                marcas << QStringLiteral("?");
                vk << c;
            }
            sk += QStringLiteral(" And a.CodEntr In (%1)").arg(marcas.join(QLatin1Char(',')));
            TLeituraSQL k(sk, vk, db);
            k.Proxima();
            rdp.Imprime(linha, 69, Km(k.Valor(0)).rightJustified(10));
            rdp.Imprime(linha, 82, Km(k.Valor(1)).rightJustified(10));
        }
        ++linha;
    };
    bool primeiro = true;
    for (const auto& g : grupos) {
        if (!primeiro) ++linha;
        primeiro = false;
        // The heading's two lines and the first day stand on one page.
        if (!g.Dias.isEmpty()) Quebra(rdp, f, linha, pagina, 3);
        cabecalho(g);
        int total = 0;
        for (int i = 0; i < g.Dias.size(); ++i) {
            if (Quebra(rdp, f, linha, pagina)) cabecalho(g);
            rdp.Imprime(linha, 3, QString::number(i + 1).rightJustified(3) + QStringLiteral(" - ") + g.Dias.at(i).Dia);
            rdp.Imprime(linha, 45, Alinhado(QStringLiteral("########0"), g.Dias.at(i).Entregas, 9));
            total += g.Dias.at(i).Entregas;
            // The totals share the line of the last day, in columns its own figures leave free, so
            // they need no room of their own in the page test.
            if (i == g.Dias.size() - 1) {
                rdp.Imprime(linha, 22, QStringLiteral("Total Dias : %1").arg(g.Dias.size()));
                rdp.Imprime(linha, 60, (QStringLiteral("Total Entregas : %1").arg(total)).rightJustified(30));
            }
            ++linha;
        }
    }
}
}  // namespace

// Returns at most three parts, the number the footer's space allows. Up to 92 characters stay on
// one line, but longer notes are cut at 90: 93 give 90 and 3, and 200 give 90, 90 and 20.
QStringList PartesObservacaoOrdem(const QString& obs) {
    const QString t = obs.trimmed();
    if (t.isEmpty()) return {};
    if (t.size() <= 92) return {t};
    if (t.size() <= 180) return {t.left(90), t.mid(90)};
    return {t.left(90), t.mid(90, 90), t.mid(180)};
}

// The first item is read before the heading because CabecalhoOrdem must know whether to keep room
// for it. That call may already use several pages for the stops, so the item loop carries on from
// the line and page it returns.
void MontaOrdem(TImpressoraTexto& rdp, const TFolhaOrdem& f, QSqlDatabase db) {
    QList<TParadaFolha> paradas;
    {
        TLeituraSQL r(QStringLiteral("Select CodCli, CodFor, Nome From Rotas Where CodOrdemEntr = ? Order By CodRota"), {f.Codigo}, db);
        while (r.Proxima()) paradas << TParadaFolha{r.Inteiro(0), r.Inteiro(1), r.Texto(2)};
    }
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.CaptionPreview = QStringLiteral("Ordem de Entrega");
    c.TitulodoRelatorio = QStringLiteral("Ordem de Entrega %1").arg(f.Codigo);
    rdp.Config = c;
    rdp.Abre();
    // An item carries either a sales order or a purchase order. The left joins keep both kinds,
    // and the printing below tells them apart by whether a customer was found.
    TLeituraSQL q(QStringLiteral("Select i.CodItem, p.CodCli, c.NomeCli, i.CodPed, o.CodFor, fo.NomeFor, i.CodOrdem "
                                 "From ItemOrdemEntrega i Left Join Pedidos p on p.CodPed = i.CodPed "
                                 "Left Join Clientes c on c.CodCli = p.CodCli Left Join PedidoDeCompra o on o.CodPedCompra = i.CodOrdem "
                                 "Left Join Fornecedores fo on fo.CodFor = o.CodFor Where i.CodOrdemEntr = ? Order By i.CodItem"),
                  {f.Codigo}, db);
    bool temItem = q.Proxima();
    int linha = 1, pagina = 1;
    CabecalhoOrdem(rdp, f, paradas, temItem, linha, pagina, db);
    for (; temItem; temItem = q.Proxima()) {
        // Reached with the line at 28, when the footer still fits down to 33. The heading is then
        // repeated without the stops.
        if (linha > kUltimaLinhaOrdem) {
            RodapeOrdem(rdp, f.Observacao, linha);
            rdp.NovaPagina();
            ++pagina;
            CabecalhoOrdem(rdp, f, paradas, true, linha, pagina, db);
        }
        rdp.Imprime(linha, 1, QString::number(q.Inteiro(0)));
        if (!q.Nulo(1)) {
            rdp.Imprime(linha, 11, QString::number(q.Inteiro(1)));
            rdp.Imprime(linha, 32, q.Texto(2).left(44));
            rdp.Imprime(linha, 77, QString::number(q.Inteiro(3)));
        } else {
            if (!q.Nulo(4)) rdp.Imprime(linha, 22, QString::number(q.Inteiro(4)));
            rdp.Imprime(linha, 32, q.Texto(5).left(44));
            rdp.Imprime(linha, 87, QString::number(q.Inteiro(6)));
        }
        ++linha;
    }
    if (linha < kUltimaLinhaOrdem) linha = kUltimaLinhaOrdem;
    RodapeOrdem(rdp, f.Observacao, linha);
}

// The lambda refers to the caller's sheet data and connection by reference, so it must run before
// this function returns and must not be kept.
std::shared_ptr<TDocumentoTexto> MontaOrdem(const TFolhaOrdem& f, QSqlDatabase db) {
    return DocumentoMontado([&](TImpressoraTexto& rdp) { MontaOrdem(rdp, f, db); });
}

// Gives other queries the same conditions as the report. The text starts with " And " and expects
// the alias "a" for the order and, with comParadas, "b" for the stop. Values are added after those
// already in the list, so the caller's earlier markers must come before this text in its
// statement.
QString FiltroEntregas(const TFiltroEntregas& f, QVariantList& valores, bool comParadas) {
    QString sql = CondicoesOrdem(f, valores);
    if (comParadas) sql += CondicoesParada(f, valores);
    return sql;
}

void MontaRelEntregas(TImpressoraTexto& rdp, const TFiltroEntregas& f, QSqlDatabase db) {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 66;
    c.TamanhoQteColunas = kLarguraRel;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.CaptionPreview = QStringLiteral("Relatório de Entregas");
    c.TitulodoRelatorio = QStringLiteral("Relatório de Entregas");
    rdp.Config = c;
    rdp.Abre();
    int linha = 1, pagina = 1;
    CabecalhoEntregas(rdp, f, linha, pagina);
    switch (f.Tipo) {
    case TTipoRelEntregas::OrdemEntrega: RelatorioOrdens(rdp, f, linha, pagina, db); break;
    case TTipoRelEntregas::NumeroEntregas: RelatorioNumeroEntregas(rdp, f, linha, pagina, db); break;
    case TTipoRelEntregas::Entregadores: RelatorioEntregadores(rdp, f, linha, pagina, db); break;
    }
}

std::shared_ptr<TDocumentoTexto> MontaRelEntregas(const TFiltroEntregas& f, QSqlDatabase db) {
    return DocumentoMontado([&](TImpressoraTexto& rdp) { MontaRelEntregas(rdp, f, db); });
}

}  // namespace orv::logistica
