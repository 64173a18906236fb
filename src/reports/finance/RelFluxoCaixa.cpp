/*
 * Builds the cash flow by due date and prints it, either for a period with one row a day or as the
 * detail of a single day. CarregaFluxo starts from the balance before the period, sums the open
 * receivables, payables, cheques and card receipts per day and carries the balance from row to
 * row. CelulasDia gives the text cells in the order ImprimeFluxo prints them, so that report works
 * from a text grid and runs no query. ImprimeDetalheDia queries through CarregaDetalheDia and
 * passes the result to MontaDetalheDia. The two loaders repeat the same row conditions, so a
 * change to one belongs in the other.
 */
#include "reports/finance/RelFluxoCaixa.h"

#include "finance/LancamentosUC.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "reports/ConsultaRelatorio.h"
#include "platform/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <QHash>

namespace orv::relatorios::fluxo {

namespace {

// Keeps the instalments outside any group and those marked 'GRUPO'; a row whose DocGrupo holds
// anything else is left out of the sums.
const QString kSemGrupo = QStringLiteral("and (DocGrupo is Null or DocGrupo = '' or DocGrupo = 'GRUPO')");
// A null discount or surcharge must count as zero: without Coalesce the whole expression would be
// null and Sum would skip the instalment. 100.00 less 10.00 plus 5.00 gives 95.00.
const QString kLiquido = QStringLiteral("Sum(ValPrest - Coalesce(Desconto, 0) + Coalesce(Acrescimo, 0))");
// CelulasDia writes dates in this format and ImprimeDetalheDia parses them with it, so a date
// taken from the grid reads back.
const QString kFormatoData = QStringLiteral("dd/MM/yyyy");

QDateTime Meianoite(const QDate& d) { return QDateTime(d, QTime(0, 0)); }

// Sums per day of one source over the period.
QHash<QDate, double> SomasPorDia(const TConsultaRelatorio& q, QSqlDatabase db) {
    QHash<QDate, double> r;
    // The query must give the day in column 0 and the sum in column 1. A day without rows gets no
    // entry, and the caller's value() then yields 0.
    TLeituraSQL l = q.Abre(db);
    while (l.Proxima()) r[l.Data(0)] += l.Real(1);
    return r;
}

// The open instalments of one table, summed per due date. Both bounds are midnight and inclusive,
// which fits due dates without a time of day.
TConsultaRelatorio ConsultaTitulos(const QString& tabela, bool receber, const QDate& inicio, const QDate& fim,
                                   const QString& especie) {
    TConsultaRelatorio q;
    // Grouped on an expression: the engine reads the period's rows through the index bitmap and
    // sorts them, instead of walking the index in key order and fetching row by row (a year of a
    // million instalments: seconds apart).
    q.Adiciona(QStringLiteral("Select DataVenc + 0, ") + kLiquido + QStringLiteral(" from ") + tabela);
    q.Adiciona(QStringLiteral("where DataPagto is Null"));
    q.Adiciona(kSemGrupo);
    q.FiltroValor(QStringLiteral("and DataVenc >= :pDataIni"), Meianoite(inicio));
    q.FiltroValor(QStringLiteral("and DataVenc <= :pDataFin"), Meianoite(fim));
    q.FiltroTexto(QStringLiteral("and Especie = :pEspecie"), especie);
    // Only receivables are tested for Inativa. A null counts as active; compared directly with 'S'
    // it would drop the row.
    if (receber) q.Adiciona(QStringLiteral("and Coalesce(Inativa, 'N') <> 'S'"));
    q.Adiciona(QStringLiteral("group by 1"));
    return q;
}

}  // namespace

// Adds up the balance, at the end of the day before the period, of each CodUC that has an entry
// before it. One whose entries all start within the period adds nothing.
double SaldoAnteriorFluxo(const QDate& inicio, QSqlDatabase db) {
    QList<int> unidades;
    {
        // The inner block ends the reading before SaldoUC runs its own work on the same
        // connection.
        TLeituraSQL l(QStringLiteral("Select Distinct CodUC From LancUC Where Data < :pData"), {Meianoite(inicio)}, db);
        while (l.Proxima()) unidades << l.Inteiro(0);
    }
    double saldo = 0;
    for (int uc : unidades) saldo += financeiro::SaldoUC(uc, inicio.addDays(-1), db);
    return saldo;
}

TFluxoCaixa CarregaFluxo(const QDate& inicio, const QDate& fim, const QString& especie, QSqlDatabase db) {
    // daysTo counts the steps between the dates, one less than the days printed, so a period of
    // exactly kMaxDiasFluxo days, both ends included, still passes.
    if (inicio.isValid() && fim.isValid() && inicio.daysTo(fim) >= kMaxDiasFluxo) throw EOrvalis(kMsgPeriodoLongo);
    TFluxoCaixa f;
    f.SaldoAnterior = SaldoAnteriorFluxo(inicio, db);
    // A reversed period is no error: the result carries the previous balance and no days.
    if (fim < inicio) return f;

    const QHash<QDate, double> receber = SomasPorDia(ConsultaTitulos(QStringLiteral("CtItRec"), true, inicio, fim, especie), db);
    const QHash<QDate, double> pagar = SomasPorDia(ConsultaTitulos(QStringLiteral("CtItPag"), false, inicio, fim, especie), db);
    TConsultaRelatorio ch;
    ch.Adiciona(QStringLiteral("Select DataVenc + 0, Sum(Valor) from Cheques"));
    ch.Adiciona(QStringLiteral("Where Status = 'C'"));
    ch.FiltroValor(QStringLiteral("and DataVenc >= :pDataIni"), Meianoite(inicio));
    ch.FiltroValor(QStringLiteral("and DataVenc <= :pDataFin"), Meianoite(fim));
    ch.Adiciona(QStringLiteral("group by 1"));
    const QHash<QDate, double> cheques = SomasPorDia(ch, db);
    // The due moment is a timestamp: a receipt due at any hour of the day belongs to that day.
    TConsultaRelatorio ca;
    // The cast brings receipts of different hours on one day into a single group, with a key that
    // matches the plain dates of the other sources.
    ca.Adiciona(QStringLiteral("Select Cast(Vencimento as Date), Sum(ValorParc) from LancamentosCartao"));
    ca.Adiciona(QStringLiteral("Where Coalesce(Compensado, 0) = 0"));
    ca.FiltroValor(QStringLiteral("and Vencimento >= :pDataIni"), Meianoite(inicio));
    // The upper bound is the next midnight, exclusive: for a period ending on 31/01, a receipt due
    // on 31/01 at 18:30 counts and one due on 01/02 at 00:00 does not.
    ca.FiltroValor(QStringLiteral("and Vencimento < :pDataFimDia"), Meianoite(fim.addDays(1)));
    ca.Adiciona(QStringLiteral("group by 1"));
    const QHash<QDate, double> cartoes = SomasPorDia(ca, db);

    double saldo = f.SaldoAnterior;
    f.Dias.reserve(int(inicio.daysTo(fim)) + 1);
    // Walks the calendar and not the query results, so a day without movement still gets its row,
    // with zeros and the balance carried over.
    for (QDate d = inicio; d <= fim; d = d.addDays(1)) {
        TDiaFluxo dia;
        dia.Data = d;
        dia.Receber = receber.value(d);
        dia.Pagar = pagar.value(d);
        dia.Cheques = cheques.value(d);
        dia.Cartoes = cartoes.value(d);
        // The rounded balance is what the next day starts from, so the printed rows add up. From
        // 1000.00, with 200.00 to receive, 50.00 to pay, 30.00 in cheques and 20.00 in cards, the
        // day closes at 1200.00.
        saldo = ArredondaMascara(saldo + dia.Receber - dia.Pagar + dia.Cheques + dia.Cartoes, kMascaraFluxo);
        dia.Saldo = saldo;
        f.Dias << dia;
    }
    return f;
}

// The cell order is a contract with ImprimeFluxo, which prints cells 1 to 5 as amounts and takes
// cell 5 of the last row as the grand total.
QStringList CelulasDia(const TDiaFluxo& d) {
    return {d.Data.toString(kFormatoData), FormataFloat(kMascaraFluxo, d.Receber), FormataFloat(kMascaraFluxo, d.Pagar),
            FormataFloat(kMascaraFluxo, d.Cheques), FormataFloat(kMascaraFluxo, d.Cartoes), FormataFloat(kMascaraFluxo, d.Saldo)};
}

void ConfiguraFluxo(TImpressoraTexto& rdp, const QString& titulo) {
    // Resets the whole configuration first, so settings made before this call are lost.
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 110;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S10cpp;
    rdp.Config.TitulodoRelatorio = titulo;
    rdp.Config.CaptionPreview = QStringLiteral("Visualização de Impressão");
}

bool ImprimeFluxo(const QVector<QStringList>& grade) {
    // A grid whose first date cell is blank counts as empty. Past this test grade.last() has a row
    // to read.
    if (grade.isEmpty() || grade.first().value(0).trimmed().isEmpty()) {
        MostraInformacao(kMsgSemFluxo);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraFluxo(rdp, QStringLiteral("RELATÓRIO DE FLUXO DE CAIXA"));
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) {
        TFluxoPagina f(r, 60);
        f.Cabecalho = [](TFluxoPagina& p) {
            p.CabecalhoRD(QStringLiteral("RELATÓRIO DE FLUXO DE CAIXA"));
            const int l = p.LinhaAtual() + 1;
            p.Texto(l, 1, QStringLiteral("Data"));
            // Each title is 13 characters wide with its text pushed right: this one fills columns
            // 13 to 25, the next 28 to 40. The starts must match `colunas` below.
            p.Texto(l, 13, QStringLiteral("Ct. a Receber"));
            p.Texto(l, 28, QStringLiteral("  Ct. a Pagar"));
            p.Texto(l, 43, QStringLiteral("      Cheques"));
            p.Texto(l, 58, QStringLiteral("      Cartões"));
            p.Texto(l, 73, QStringLiteral("        Saldo"));
            p.DefineLinha(l + 1);
        };
        f.Inicia();
        static const int colunas[] = {13, 28, 43, 58, 73};
        for (const QStringList& linha : grade) {
            const int l = f.ProximaLinha();
            f.Texto(l, 1, linha.value(0));
            for (int c = 0; c < 5; ++c) f.Texto(l, colunas[c], FormataAlinhado(kMascaraFluxo, LeValor(linha.value(c + 1))));
            f.Avanca();
        }
        // Three lines are reserved and the total goes on the third, which keeps two blank lines
        // between it and the last row on the same page.
        const int l = f.Reserva(3) + 2;
        // The balance is cumulative, so the total is the last day's balance and not a sum of the
        // column.
        f.Texto(l, 1, QStringLiteral("TOTAL GERAL : ") + FormataFloat(kMascaraFluxo, LeValor(grade.last().value(5))));
    });
}

// Cheques and cards are held apart from the places of payment, so they are added here once.
double TDetalheDia::Receber() const {
    double s = Cheques + Cartoes;
    for (const auto& p : Locais) s += p.second;
    return s;
}

double TDetalheDia::Pagar() const {
    double s = 0;
    for (const auto& p : Fornecedores) s += p.second;
    return s;
}

// The species narrows both receivables and payables, while the place and grouping choices narrow
// receivables alone. Cheques and cards ignore all three, so they stay in the day's total under any
// filter.
TDetalheDia CarregaDetalheDia(const QDate& dia, const QString& especie, TLocalPagDetalhe local, TAgrupDetalhe agrup,
                              QSqlDatabase db) {
    TDetalheDia d;
    const QDateTime data = Meianoite(dia);
    {
        TConsultaRelatorio q;
        // Rows are grouped by this label, not by the code: instalments without a place and those
        // whose place has no name share one line. The place filter below tests the code instead.
        q.Adiciona(QStringLiteral("Select Case When (L.DesLocalPag = '' or L.DesLocalPag is null) then 'Sem local pagto.' "
                                  "Else 'Local pag: ' || L.DesLocalPag end DesLocalPag,"));
        q.Adiciona(QStringLiteral("Sum(C.ValPrest - Coalesce(C.Desconto, 0) + Coalesce(C.Acrescimo, 0)) ValPrest"));
        q.Adiciona(QStringLiteral("From CtItRec C Left Join LocalPag L On C.CodLocalPag = L.CodLocalPag"));
        q.FiltroValor(QStringLiteral("Where C.DataVenc = :pData"), data);
        q.Adiciona(QStringLiteral("And C.DataPagto Is Null"));
        q.Adiciona(QStringLiteral("And Coalesce(C.Inativa, 'N') <> 'S'"));
        if (local == TLocalPagDetalhe::ComLocal) q.Adiciona(QStringLiteral("And C.CodLocalPag Is Not Null"));
        if (local == TLocalPagDetalhe::SemLocal) q.Adiciona(QStringLiteral("And C.CodLocalPag Is Null"));
        if (agrup == TAgrupDetalhe::Agrupados) q.Adiciona(QStringLiteral("And (C.DocGrupo = 'GRUPO')"));
        else if (agrup == TAgrupDetalhe::NaoAgrupados) q.Adiciona(QStringLiteral("And ((C.DocGrupo Is Null) or (C.DocGrupo = ''))"));
        else q.Adiciona(QStringLiteral("And ((C.DocGrupo Is Null) or (C.DocGrupo = '') or (C.DocGrupo = 'GRUPO'))"));
        q.FiltroTexto(QStringLiteral("And C.Especie = :pEspecie"), especie);
        q.Adiciona(QStringLiteral("Group By 1 Order By 1"));
        TLeituraSQL l = q.Abre(db);
        while (l.Proxima()) d.Locais.append({l.Texto(0), l.Real(1)});
    }
    d.Cheques = ValorLeitura(QStringLiteral("Select Sum(C.Valor) From Cheques C Where C.DataVenc = :pData And C.Status = 'C'"),
                             {data}, db).toDouble();
    d.Cartoes = ValorLeitura(QStringLiteral("Select Sum(L.ValorParc) From LancamentosCartao L Where Coalesce(L.Compensado, 0) = 0 "
                                            "And L.Vencimento >= :pData And L.Vencimento < :pDataFimDia"),
                             {data, Meianoite(dia.addDays(1))}, db).toDouble();
    {
        TConsultaRelatorio q;
        q.Adiciona(QStringLiteral("Select C.CodFor, F.NomeFor, Sum(C.ValPrest - Coalesce(C.Desconto, 0) + Coalesce(C.Acrescimo, 0)) ValPrest"));
        q.Adiciona(QStringLiteral("From CtItPag C Left Join Fornecedores F On C.CodFor = F.CodFor"));
        q.FiltroValor(QStringLiteral("Where C.DataVenc = :pData"), data);
        q.Adiciona(QStringLiteral("And C.DataPagto Is Null"));
        q.Adiciona(QStringLiteral("And (C.DocGrupo is Null or C.DocGrupo = '' or C.DocGrupo = 'GRUPO')"));
        q.FiltroTexto(QStringLiteral("And C.Especie = :pEspecie"), especie);
        // Two suppliers of the same name stay two lines.
        q.Adiciona(QStringLiteral("Group By C.CodFor, F.NomeFor Order By F.NomeFor, C.CodFor"));
        TLeituraSQL l = q.Abre(db);
        while (l.Proxima()) d.Fornecedores.append({l.Texto(1), l.Real(2)});
    }
    return d;
}

bool ImprimeDetalheDia(const QString& textoData, const QString& especie, TLocalPagDetalhe local, TAgrupDetalhe agrup,
                       QSqlDatabase db) {
    // The text must be a real calendar date: 31/02/2024 does not parse and ends in the message
    // below.
    const QDate dia = QDate::fromString(textoData.trimmed(), kFormatoData);
    if (!dia.isValid()) {
        MostraInformacao(kMsgSemFluxo);
        return false;
    }
    const QString titulo = QStringLiteral("DETALHE DO FLUXO DO DIA ") + textoData.trimmed();
    TDetalheDia d;
    // The data is loaded before the print job starts, so a failed query shows its message and no
    // report is opened.
    try {
        d = CarregaDetalheDia(dia, especie, local, agrup, db);
    } catch (const EOrvalis& e) {
        MostraErro(kMsgErroRelatorio + e.Mensagem());
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraFluxo(rdp, titulo);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaDetalheDia(r, titulo, d); });
}

void MontaDetalheDia(TImpressoraTexto& r, const QString& titulo, const TDetalheDia& d) {
    // Rows stand down to line 64; a closing block may take the page's last lines.
    TFluxoPagina f(r, 64);
    f.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(titulo);
        p.DefineLinha(7);
    };
    f.Inicia();
    f.TextoEstilo(f.Proxima(), 1, QStringLiteral("Recebiveis"), Snegrito);
    f.Avanca();
    for (const auto& p : d.Locais)
        f.Texto(f.Proxima(), 4, CompletaTexto(2, 30, p.first, QStringLiteral(" ")) + FormataAlinhado(kMascaraFluxo, p.second));
    // The cheques, the cards and the receivables' total stand together.
    int l = f.Reserva(3);
    f.Texto(l, 4, QStringLiteral("Total cheques               ") + FormataAlinhado(QStringLiteral("###########0.00"), d.Cheques));
    f.Texto(l + 1, 4, QStringLiteral("Total cartoes               ") + FormataAlinhado(QStringLiteral("###########0.00"), d.Cartoes));
    f.TextoEstilo(l + 2, 25, QStringLiteral("Total:") + FormataAlinhado(QStringLiteral("############0.00"), d.Receber()), Snegrito);
    // The three lines above were placed by explicit number, so the current line is moved past them
    // before the payables begin.
    f.DefineLinha(l + 3);
    // The payables' title, its blank line and its first supplier (or its total) on one page; at
    // the top of a new page the title comes first.
    f.Avanca();
    l = f.Bloco(3);
    f.TextoEstilo(l, 1, QStringLiteral("Pagamentos"), Snegrito);
    f.DefineLinha(l + 2);
    for (const auto& p : d.Fornecedores)
        f.Texto(f.Proxima(), 4, CompletaTexto(2, 28, p.first, QStringLiteral(" ")) + QStringLiteral("  ") +
                                FormataAlinhado(kMascaraFluxo, p.second));
    // The payables' total and the balance below it.
    l = f.Reserva(3);
    f.TextoEstilo(l, 25, QStringLiteral("Total:") + FormataAlinhado(QStringLiteral("############0.00"), d.Pagar()), Snegrito);
    // This is the day's own result, without the balance of earlier days: 500.00 to receive and
    // 320.00 to pay print 180.00, and a day with more to pay prints a negative value.
    f.TextoEstilo(l + 2, 2, QStringLiteral("Saldo(Recebiveis-pagamentos):") +
                               FormataAlinhado(QStringLiteral("############0.00"), d.Receber() - d.Pagar()),
                  Snegrito);
}

}  // namespace orv::relatorios::fluxo
