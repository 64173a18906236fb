/*
 * Finds the orders brought in by an indicator that still owe commission, turns a chosen set of
 * them into a credit for that indicator, and prints them as a report. The search joins sales with
 * returns and cancellations, giving corrections of earlier periods a negative value. Generating
 * the credit writes a negative receivable and flags the orders and returns behind the marked lines
 * in the same transaction. The search filters on those same flags, so what has been flagged is not
 * offered again.
 */
#include "finance/registros/ComissaoIndicacao.h"

#include "finance/Financeiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/BiblioTexto.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace orv::financeiro {

namespace {

// Firebird keeps unquoted table names in upper case, so the name must be passed that way.
bool ExisteTabela(const QString& nome, QSqlDatabase db) {
    return ValorSQL(QStringLiteral("Select 1 From Rdb$Relations Where Rdb$Relation_Name = :pNome"), {nome}, db).isValid();
}

// An order's value: its items after their own discounts, then the order's general discount.
const QString kValorItens = QStringLiteral(
    "(Select Coalesce(Sum(I.PreVenda * I.Qtd * (1 - Coalesce(I.Desconto, 0) / 100)), 0) From PedidosItens I "
    "Where I.CodPed = P.CodPed) * (1 - Coalesce(P.Desconto, 0) / 100)");

// Clientes is joined twice: C is the order's customer and N its indicator. The queries rely on
// these aliases and on P, and the trailing blank separates this text from what is appended to it.
const QString kNomes = QStringLiteral(
    "From Pedidos P Inner Join Clientes C On C.CodCli = P.CodCli Inner Join Clientes N On N.CodCli = P.Indicador ");

// All the queries share this reader, so a column added or moved in one must be changed in the
// others too.
void Le(TLeituraSQL& l, TTipoComissao tipo, QVector<TLinhaComissao>& linhas) {
    // Columns: CodPed, Data, DataDev, DataCanc, NomeCli, Indicador, CodIndicador, TotalPed, CodPro, DescAd
    while (l.Proxima()) {
        TLinhaComissao r;
        r.Tipo = tipo;
        r.CodPed = l.Inteiro(0);
        r.Data = l.Data(1);
        r.DataDev = l.Data(2);
        r.DataCanc = l.Data(3);
        r.NomeCli = l.Texto(4).trimmed();
        r.Indicador = l.Texto(5).trimmed();
        r.CodIndicador = l.Inteiro(6);
        r.TotalPed = l.Real(7);
        // CodPro is set only on lines that come from a return; the sale and cancellation queries
        // select null there. GeraCreditoComissao needs it to find the return to flag.
        if (!l.Nulo(8)) r.CodPro = l.Inteiro(8);
        r.DescAd = l.Real(9);
        linhas << r;
    }
}

}  // namespace

// The search places an order by when things happened to it. A sale of 10 March cancelled on 5
// April is a positive line when March is searched and a negative one when April is. One sold and
// cancelled within the same period appears in neither query, as the first wants the cancellation
// after the end and the last wants the sale before the start.
QVector<TLinhaComissao> PesquisaComissao(std::optional<int> indicador, const QDate& ini, const QDate& fim, QSqlDatabase db) {
    QVector<TLinhaComissao> linhas;
    const QString filtro = indicador ? QStringLiteral("And P.Indicador = :pInd ") : QString();
    // The indicator is appended last because the optional filter stands at the end of the SQL
    // texts. A date used twice has two parameter names and is therefore listed twice, in the order
    // of the text.
    auto valores = [&](QVariantList v) {
        if (indicador) v << *indicador;
        return v;
    };
    {
        TLeituraSQL l(QStringLiteral("Select P.CodPed, P.Data, Cast(Null as Date), P.DataCanc, C.NomeCli, N.NomeCli, P.Indicador, ") +
                          kValorItens +
                          QStringLiteral(", Cast(Null as Integer), Coalesce(P.VlrDescTR, 0) + Coalesce(P.VlrDescAgrup, 0) + "
                                         "Coalesce(P.VlrDescFin, 0) ") +
                          kNomes +
                          QStringLiteral("Where P.Indicador is not null And P.ComIndGerada is null And P.Data >= :pIni And P.Data <= :pFim "
                                         "And (Coalesce(P.Cancelado, 'N') = 'N' Or (P.Cancelado = 'S' And P.DataCanc > :pFim2)) ") +
                          filtro,
                      valores({ini, fim, fim}), db);
        Le(l, TTipoComissao::Venda, linhas);
    }
    // The returns table is optional in the database, and a query naming a missing table would
    // fail, so both return searches depend on this test.
    if (ExisteTabela(QStringLiteral("DEVOLUCOES"), db)) {
        // Orders of the period with a return after its end: the returned goods are listed with a
        // positive value. With a sale on 10 March and a return on 5 April, this line belongs to
        // the search of March.
        TLeituraSQL a(QStringLiteral("Select P.CodPed, P.Data, D.DataDev, P.DataCanc, C.NomeCli, N.NomeCli, P.Indicador, "
                                     "D.PreVenda * D.Qtd, D.CodPro, 0 ") +
                          kNomes +
                          QStringLiteral("Inner Join Devolucoes D On D.CodPed = P.CodPed "
                                         "Where P.Indicador is not null And P.Data >= :pIni And P.Data <= :pFim And D.DataDev > :pFim2 "
                                         "And Coalesce(D.ComIndGerada, 'N') = 'N' ") +
                          filtro,
                      valores({ini, fim, fim}), db);
        Le(a, TTipoComissao::DevolucaoApos, linhas);
        // The counterpart for orders sold before the period and returned within it: the same goods
        // appear with a negative value, so the April search takes back their share.
        TLeituraSQL b(QStringLiteral("Select P.CodPed, P.Data, D.DataDev, P.DataCanc, C.NomeCli, N.NomeCli, P.Indicador, "
                                     "-(D.PreVenda * D.Qtd), D.CodPro, 0 ") +
                          kNomes +
                          QStringLiteral("Inner Join Devolucoes D On D.CodPed = P.CodPed "
                                         "Where P.Indicador is not null And P.Data < :pIni And Coalesce(P.Cancelado, 'N') = 'N' "
                                         "And D.DataDev >= :pIni2 And D.DataDev <= :pFim And Coalesce(D.ComIndGerada, 'N') = 'N' ") +
                          filtro,
                      valores({ini, ini, fim}), db);
        Le(b, TTipoComissao::DevolucaoNoPeriodo, linhas);
    }
    {
        // Orders sold before the period and cancelled within it, at the negative of their whole
        // value. They have a flag of their own, ComIndCancGerada, because ComIndGerada already
        // records the commission on the sale.
        TLeituraSQL l(QStringLiteral("Select P.CodPed, P.Data, Cast(Null as Date), P.DataCanc, C.NomeCli, N.NomeCli, P.Indicador, -(") +
                          kValorItens + QStringLiteral("), Cast(Null as Integer), 0 ") + kNomes +
                          QStringLiteral("Where P.Indicador is not null And P.Data < :pIni And P.Cancelado = 'S' "
                                         "And P.DataCanc >= :pIni2 And P.DataCanc <= :pFim And Coalesce(P.ComIndCancGerada, 'N') = 'N' ") +
                          filtro,
                      valores({ini, ini, fim}), db);
        Le(l, TTipoComissao::Cancelamento, linhas);
    }
    // Shown in cancellation order (no cancellation first), then by order.
    std::stable_sort(linhas.begin(), linhas.end(), [](const TLinhaComissao& a, const TLinhaComissao& b) {
        if (a.DataCanc.isValid() != b.DataCanc.isValid()) return !a.DataCanc.isValid();
        // Two lines without a cancellation date compare equal here and fall through to the order
        // number. The stable sort then keeps lines of one order in the sequence in which the
        // queries added them.
        if (a.DataCanc != b.DataCanc) return a.DataCanc < b.DataCanc;
        return a.CodPed < b.CodPed;
    });
    return linhas;
}

// Rounding happens per line before adding, so the sum matches the lines taken one by one.
// Corrections are negative and lower it.
double SomaMarcados(const QVector<TLinhaComissao>& linhas) {
    double s = 0;
    for (const auto& l : linhas)
        if (l.Marcado) s += Arredonda(l.Total(), 4);
    return s;
}

// A total of 2000.00 at 2.5 gives 50.00.
double ValorDaPercentagem(double total, double percentual) { return Arredonda(total * percentual / 100, 2); }

// The inverse of ValorDaPercentagem, but not exactly reversible because of the two decimals:
// 100.00 on 3000.00 gives 3.33, and 3.33 per cent of 3000.00 is 99.90. A total under half a cent
// returns 0 instead of dividing by almost nothing.
double PercentagemDoValor(double total, double valor) {
    if (std::abs(total) < 0.005) return 0;
    return Arredonda(valor * 100 / total, 2);
}

// The credit is written for valor as passed in; the marked lines decide only which orders and
// returns are flagged. Pass the same ini and fim as in the search, since they determine which
// cancellations are flagged. Returns the document number of the credit.
QString GeraCreditoComissao(int indicador, double valor, const QVector<TLinhaComissao>& linhas, const QDate& ini,
                            const QDate& fim, const QDate& hoje, QSqlDatabase db) {
    if (valor <= 0) throw EOrvalis(QStringLiteral("Informe o valor da comissão!"));
    if (linhas.isEmpty()) throw EOrvalis(QStringLiteral("Não existe comissão a ser gerada para este cliente!"));
    const QString observacao = QStringLiteral("COMISSÃO INDICAÇÃO ") + linhas.first().Data.toString(QStringLiteral("dd/MM/yyyy")) +
                               QStringLiteral(" a ") + linhas.last().Data.toString(QStringLiteral("dd/MM/yyyy"));
    const bool devolucoes = ExisteTabela(QStringLiteral("DEVOLUCOES"), db);
    // Builds the exception for the caller to throw. Thrown inside the transaction, it also takes
    // back the credit and the flags already set.
    auto jaGerado = [](int pedido) {
        return EOrvalis(QStringLiteral("A comissão do pedido %1 já foi gerada por outro usuário!").arg(pedido));
    };
    QString documento;
    RepeteEmConflito(db, [&] {
        // The indicator's row is the lock of its credits' numbering (taken first, then the orders).
        documento = ProximoDocCredito(indicador, db);
        // Cancelled orders refuse every change but these marks, which this transaction announces.
        ValorSQL(QStringLiteral("Select Rdb$Set_Context('USER_TRANSACTION', 'MARCA_COMISSAO', 'S') From Rdb$Database"), {}, db);
        // A credit is a receivable with a negative value: a commission of 50.00 is stored as
        // -50.00 in the header and in its single instalment, which is due on the day of issue and
        // starts active and unpaid.
        ExecutaSQL(QStringLiteral("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, Observacao) "
                                  "values (:pCod, :pDoc, :pData, :pValor, :pObs)"),
                   {indicador, documento, hoje, -valor, observacao.left(60)}, db);
        ExecutaSQL(QStringLiteral("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Acrescimo, Desconto, ValPagto, "
                                  "Inativa, Especie) values (:pCod, :pDoc, 1, :pValor, :pData, 0, 0, 0, 'N', :pEsp)"),
                   {indicador, documento, -valor, hoje, kEspecieCredito}, db);
        for (const TLinhaComissao& l : linhas) {
            if (!l.Marcado) continue;
            // Only a sale line qualifies here. A return made after the period has a positive total
            // too, but its return date keeps it out, and it stays unflagged so that the later
            // period can still list it as a negative line.
            if (!l.DataDev.isValid() && l.Total() > 0) {
                QSqlQuery q = ExecutaSQL(QStringLiteral("Update Pedidos Set ComIndGerada = 'S' Where CodPed = :pPed And ComIndGerada is null"),
                                         {l.CodPed}, db);
                // The condition on the flag makes the row count tell whether someone else
                // generated this commission since the search.
                if (q.numRowsAffected() != 1) throw jaGerado(l.CodPed);
            }
            // Without the table the Update could not run. The negative total restricts this to
            // returns that take commission back.
            if (devolucoes && l.DataDev.isValid() && l.Total() < 0 && l.CodPro) {
                QSqlQuery q = ExecutaSQL(QStringLiteral("Update Devolucoes Set ComIndGerada = 'S' Where CodPed = :pPed And CodPro = :pPro "
                                                        "And Coalesce(ComIndGerada, 'N') = 'N'"),
                                         {l.CodPed, *l.CodPro}, db);
                // The key is order and product, which may match several returns, so the test is
                // for at least one row instead of exactly one.
                if (q.numRowsAffected() < 1) throw jaGerado(l.CodPed);
            }
            // A sale listed although it was cancelled after fim also has a cancellation date. The
            // range test leaves that cancellation unflagged, so it can be deducted in the period
            // it falls in.
            if (l.DataCanc.isValid() && l.DataCanc >= ini && l.DataCanc <= fim) {
                QSqlQuery q = ExecutaSQL(QStringLiteral("Update Pedidos Set ComIndCancGerada = 'S' Where CodPed = :pPed "
                                                        "And Coalesce(ComIndCancGerada, 'N') = 'N'"),
                                         {l.CodPed}, db);
                if (q.numRowsAffected() != 1) throw jaGerado(l.CodPed);
            }
        }
    });
    return documento;
}

// Works on its own copy of the lines, since it sorts them by indicator. The analytic form prints a
// row per line and the other a row per indicator; both end with the overall total. Marcado is not
// consulted, so the caller passes exactly the lines to be printed.
void MontaRelatorioIndicadores(TImpressoraTexto& rdp, QVector<TLinhaComissao> linhas, bool analitico) {
    std::stable_sort(linhas.begin(), linhas.end(),
                     [](const TLinhaComissao& a, const TLinhaComissao& b) { return a.Indicador < b.Indicador; });
    rdp.Config = TConfigImpressao{};
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 113;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE INDICADORES");
    rdp.Abre();
    int linha = 1, pagina = 1;
    const QString titulo = QStringLiteral("RELATORIO DE INDICADORES");
    // Leaves linha on the row of column titles, the fourth of the page. Callers must therefore
    // advance before printing, which proxima does.
    auto cabecalho = [&] {
        rdp.Imprime(linha, 1, QStringLiteral("ORVALIS VERSAO 6"));
        const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // Right-aligned to column 113: the 19 characters of date and time start at column 95.
        rdp.Imprime(linha, 113 - int(agora.size()) + 1, agora);
        ++linha;
        rdp.Imprime(linha, (113 - int(titulo.size())) / 2, titulo);
        const QString pag = QStringLiteral("Pagina : %1").arg(pagina);
        rdp.Imprime(linha, 113 - int(pag.size()) + 1, pag);
        ++linha;
        rdp.Imprime(linha, 1, QString(113, QLatin1Char('-')));
        ++linha;
        if (analitico) {
            rdp.Imprime(linha, 1, QStringLiteral("Pedido"));
            rdp.Imprime(linha, 11, QStringLiteral("Data"));
            rdp.Imprime(linha, 24, QStringLiteral("Indicador"));
            rdp.Imprime(linha, 55, QStringLiteral("Cliente"));
            rdp.Imprime(linha, 90, QStringLiteral("Valor"));
        } else {
            rdp.Imprime(linha, 1, QStringLiteral("Codigo"));
            rdp.Imprime(linha, 11, QStringLiteral("Indicador"));
            rdp.Imprime(linha, 50, QStringLiteral("Total vendas"));
        }
    };
    // Must be called before printing a row. Rows 5 to 60 carry data, 56 to a page; going past 60
    // opens a page, prints the heading and moves to row 5, well inside the 66 lines configured.
    auto proxima = [&] {
        ++linha;
        if (linha > 60) {
            rdp.NovaPagina();
            ++pagina;
            linha = 1;
            cabecalho();
            ++linha;
        }
    };
    cabecalho();
    double total = 0;
    // The same column as the values of the chosen form, so that the rule and the total stand under
    // them.
    const int colValor = analitico ? 85 : 50;
    if (analitico) {
        for (const TLinhaComissao& l : linhas) {
            proxima();
            rdp.Imprime(linha, 1, QString::number(l.CodPed));
            rdp.Imprime(linha, 11, l.Data.toString(QStringLiteral("dd/MM/yyyy")));
            // Cut to 25 characters so that the name ends at column 48, short of the customer at
            // column 55.
            rdp.Imprime(linha, 24, l.Indicador.left(25));
            rdp.Imprime(linha, 55, l.NomeCli.left(25));
            rdp.Imprime(linha, 85, FormataAlinhado(QStringLiteral("######0.00"), l.Total()));
            total += l.Total();
        }
    } else {
        // The outer loop has no step of its own: the inner one consumes all the lines of a name,
        // at least the current one, and leaves i on the next name. This needs the sort above,
        // without which an indicator could get several rows.
        for (int i = 0; i < linhas.size();) {
            const QString nome = linhas[i].Indicador;
            const int cod = linhas[i].CodIndicador;
            double soma = 0;
            for (; i < linhas.size() && linhas[i].Indicador == nome; ++i) soma += linhas[i].Total();
            proxima();
            rdp.Imprime(linha, 1, QString::number(cod));
            rdp.Imprime(linha, 11, nome.left(37));
            rdp.Imprime(linha, 50, FormataAlinhado(QStringLiteral("######0.00"), soma));
            total += soma;
        }
    }
    // The rule and the total advance through proxima as well, so they too can move to a new page
    // with its own heading.
    proxima();
    rdp.Imprime(linha, colValor, QStringLiteral("----------"));
    proxima();
    rdp.Imprime(linha, colValor, FormataAlinhado(QStringLiteral("######0.00"), total));
}

}  // namespace orv::financeiro
