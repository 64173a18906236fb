/*
 * Lays out the cash report of a terminal, the receipts for money taken in or paid out, and the
 * voucher of a customer credit, as text placed by row and column on a TImpressoraTexto.
 * MontaRelatorioCaixa carries one running row through the entries, the summary from MontaResumo,
 * the cheques and the cards, and starts a new page as that row nears the bottom. The receipts fit
 * one form with fixed rows instead: LinhasRecibo gathers the candidate lines, MontaRecibo adds up
 * the marked ones, and a credit is diverted to MontaComprovanteCredito. Column positions depend on
 * the widths set in the two configuration functions.
 */
#include "finance/caixa/RelatoriosCaixa.h"

#include "finance/caixa/Cheques.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QMap>
#include <QSqlQuery>
#include <cmath>

namespace orv::caixa {

namespace {

QString Fmt(double v) { return FormataFloat(QStringLiteral("#0.00"), v); }
// Blanks on the left to `n`, cut to `n`.
QString Esq(const QString& s, int n) { return s.size() >= n ? s.left(n) : QString(n - s.size(), QLatin1Char(' ')) + s; }
// Blanks on the right to `n`, cut to `n`.
QString Dir(const QString& s, int n) { return s.left(n).leftJustified(n, QLatin1Char(' ')); }

// Ten blanks, a name of 20 and a value of 12 make a line of 42 characters, the width that Totaliza
// relies on for its rule and total.
QString LinhaDetalhe(const QString& nome, double valor) {
    return QString(10, QLatin1Char(' ')) + Dir(nome, 20) + Esq(FormataFloat(QStringLiteral("########0.00"), valor), 12);
}
// Both lines end at column 42 like the detail lines: 32 blanks with 10 dashes, and 24 blanks with
// the 6 characters of "Total " and a value of 12.
void Totaliza(QVector<TLinhaResumo>& r, double total) {
    r.append({QString(32, QLatin1Char(' ')) + QString(10, QLatin1Char('-'))});
    r.append({QString(24, QLatin1Char(' ')) + QStringLiteral("Total ") + Esq(FormataFloat(QStringLiteral("########0.00"), total), 12)});
}

}  // namespace

// Builds the summary in three blocks, each from its own grouped query over the terminal's tender
// lines. The second value given to a line is set on headings alone; the other lines leave it at
// its default.
QVector<TLinhaResumo> MontaResumo(int codTR, QSqlDatabase db) {
    QVector<TLinhaResumo> r;
    // A terminal without entries gives an empty list, so the report shows no headings or zero
    // totals for it.
    if (!ValorSQL(QStringLiteral("Select First 1 1 From TerRecItens Where CodTR = ?"), {codTR}, db).isValid()) return r;
    // 1. Per cost unit and payment form; supplies and withdrawals belong to the cash box.
    QSqlQuery q = ExecutaSQL(QStringLiteral(
                                 "Select Case When t.TipoLanc In ('S', 'H') Then 'CAIXA' Else Coalesce(c.DescConta, '') End As Uc, f.DesFinal, "
                                 "Sum(t.Valor) From TRItensFinal t Join TerRecItens i On i.CodTR = t.CodTR And i.CodLanc = t.CodLanc "
                                 "Join Finalizadoras f On f.CodFinal = t.CodFinal Left Join Contas c On c.CodConta = i.CodContaUC "
                                 "Where t.CodTR = ? Group by 1, 2 Order by 1, 2"),
                             {codTR}, db);
    // Together these drive the break by cost unit, which works because the query is ordered by
    // that column. The separate first-row flag is needed because a unit without description reads
    // as empty, equals the initial value of atual and would otherwise get no heading.
    QString atual;
    bool primeiro = true;
    double total = 0;
    while (q.next()) {
        const QString uc = q.value(0).toString().trimmed();
        if (primeiro || uc != atual) {
            // Closes the block of the previous unit before the next heading opens; the first row
            // has nothing to close.
            if (!primeiro) Totaliza(r, total), r.append({QString()});
            r.append({QString()});
            r.append({QStringLiteral("UNIDADE DE CUSTO: ") + uc, true});
            atual = uc;
            total = 0;
            primeiro = false;
        }
        r.append({LinhaDetalhe(q.value(1).toString().trimmed(), q.value(2).toDouble())});
        total += q.value(2).toDouble();
    }
    // The loop closes a block only when the next one begins, so the last block needs its total
    // here. Without rows there is no block to close.
    if (!primeiro) Totaliza(r, total), r.append({QString()});

    // 2. Receipts, with the customer credit paid out in the same form.
    QMap<QString, double> credito;
    // Sums by payment form the entries booked to account -2 and keeps them by form name, so that
    // the receipts query below can match them without another join.
    q = ExecutaSQL(QStringLiteral("Select f.DesFinal, Sum(t.Valor) From TRItensFinal t Join TerRecItens i On i.CodTR = t.CodTR And i.CodLanc = t.CodLanc "
                                  "Join Finalizadoras f On f.CodFinal = t.CodFinal Where t.CodTR = ? And i.CodContaPC = -2 Group by 1"),
                   {codTR}, db);
    while (q.next()) credito[q.value(0).toString().trimmed()] = q.value(1).toDouble();
    r.append({QString()});
    r.append({QString()});
    r.append({QStringLiteral("TOTAL DE RECEBIMENTOS"), true});
    q = ExecutaSQL(QStringLiteral("Select f.DesFinal, Sum(t.Valor) From TRItensFinal t Join TerRecItens i On i.CodTR = t.CodTR And i.CodLanc = t.CodLanc "
                                  "Join Finalizadoras f On f.CodFinal = t.CodFinal Where t.CodTR = ? And i.Tipo In (2, 8) Group by 1 Order by 1"),
                   {codTR}, db);
    total = 0;
    // A form with customer credit paid out shows both amounts: receipts of 500 and a credit sum of
    // -80 print as "500,00 - 80,00(Pagto créd.) = 420,00". The block's total still adds the 500,
    // not the net value.
    while (q.next()) {
        const QString nome = q.value(0).toString().trimmed();
        const double v = q.value(1).toDouble();
        QString linha = LinhaDetalhe(nome, v);
        // Credit paid in a form that has no receipts gets no line here, because the lines come
        // from the receipts query and the map is merely consulted.
        if (credito.contains(nome))
            linha += QStringLiteral(" - ") + Fmt(std::fabs(credito[nome])) + QStringLiteral("(Pagto créd.)") + QStringLiteral(" = ") +
                     Fmt(v + credito[nome]);
        r.append({linha});
        total += v;
    }
    Totaliza(r, total);

    // 3. Payments.
    r.append({QString()});
    r.append({QString()});
    r.append({QStringLiteral("TOTAL DE PAGAMENTOS"), true});
    q = ExecutaSQL(QStringLiteral("Select f.DesFinal, Sum(t.Valor) From TRItensFinal t Join TerRecItens i On i.CodTR = t.CodTR And i.CodLanc = t.CodLanc "
                                  "Join Finalizadoras f On f.CodFinal = t.CodFinal Where t.CodTR = ? And (t.TipoLanc = 'P' Or i.Tipo = 7) "
                                  "Group by 1 Order by 1"),
                   {codTR}, db);
    total = 0;
    // The sum of each form loses its sign before it is printed and added, so the payments block
    // shows positive amounts.
    while (q.next()) {
        const double v = std::fabs(q.value(1).toDouble());
        r.append({LinhaDetalhe(q.value(0).toString().trimmed(), v)});
        total += v;
    }
    Totaliza(r, total);
    return r;
}

// The 130 columns are the width the report's right edge, centring and rules are computed from. Of
// the 66 rows, the page break starts to act after row 60, which leaves a margin for an entry that
// began just before it.
TConfigImpressao ConfigRelatorioCaixa() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 66;
    c.TamanhoQteColunas = 130;
    c.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    c.TitulodoRelatorio = QStringLiteral("RELATÓRIO DE CAIXA");
    return c;
}

namespace {

// Prints relative to the row received and moves it forward by 5, on to the column titles. Starting
// from row 1 it ends at 6, so a caller that increments first writes on row 7.
void Cabecalho(TImpressoraTexto& rdp, int& linha, int pagina, const TTerminal& t, bool semTitulos, const QDateTime& agora) {
    const QString data = agora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    rdp.Imprime(linha, 1, QStringLiteral("ORVALIS VERSAO 6"));
    // Right alignment is computed from the text length: the 19 characters of date and time start
    // at column 111 and end at 129. The page number below is placed in the same way.
    rdp.Imprime(linha, 130 - int(data.size()), data);
    const QString pag = QStringLiteral("Pagina : ") + QString::number(pagina);
    rdp.Imprime(linha + 1, 130 - int(pag.size()), pag);
    const QString titulo = QStringLiteral("RELATÓRIO DE CAIXA - TR %1 USUARIO : %2").arg(t.CodTR).arg(t.Usuario);
    rdp.Imprime(linha + 2, (130 - int(titulo.size())) / 2, titulo);
    rdp.Imprime(linha + 2, 123, t.Fechado ? QStringLiteral("FECHADO") : QStringLiteral("ABERTO"));
    rdp.Imprime(linha + 4, 1, QString(130, QLatin1Char('-')));
    // Without titles the row still advances by the same amount, so the content starts at the same
    // height on both kinds of page.
    if (!semTitulos) {
        rdp.Imprime(linha + 5, 1, QStringLiteral("Lanc."));
        rdp.Imprime(linha + 5, 6, QStringLiteral("Data"));
        rdp.Imprime(linha + 5, 18, QStringLiteral("Hora"));
        rdp.Imprime(linha + 5, 30, QStringLiteral("Cliente/Fornecedor"));
        rdp.Imprime(linha + 5, 60, QStringLiteral("Histórico"));
        rdp.Imprime(linha + 5, 108, QStringLiteral("Finalizadoras"));
    }
    linha += 5;
}

}  // namespace

// Writes the report in one pass with a shared row and page counter. An unknown terminal throws
// before the printer object is configured or opened.
void MontaRelatorioCaixa(TImpressoraTexto& rdp, int codTR, bool comResumo, const QDateTime& agora, QSqlDatabase db) {
    const auto t = LeTerminal(codTR, db);
    if (!t) throw EOrvalis(QStringLiteral("Terminal não encontrado!"));
    rdp.Config = ConfigRelatorioCaixa();
    rdp.Abre();
    int linha = 1, pagina = 1;
    // Starts a page once the row has passed 60 and does nothing before that, so it can be called
    // freely between lines. Without a header the row stays at 1; with one it ends on the title
    // row. Callers that print straight after the call and those that increment first therefore
    // differ.
    const auto quebra = [&](bool semTitulos, bool comCabecalho = true) {
        if (linha <= 60) return;
        rdp.NovaPagina();
        ++pagina;
        linha = 1;
        if (comCabecalho) Cabecalho(rdp, linha, pagina, *t, semTitulos, agora);
    };
    Cabecalho(rdp, linha, pagina, *t, false, agora);
    for (const auto& l : LancamentosTerminal(codTR, db)) {
        quebra(false);
        ++linha;
        rdp.Imprime(linha, 1, QString::number(l.CodLanc));
        // The payment date comes from the instalment itself, looked up among receivables for a
        // customer and among payables for a supplier. An entry with neither has no date, and one
        // whose instalment is still unpaid or not found leaves the column blank.
        const QVariant pagto = l.CodCli ? ValorSQL(QStringLiteral("Select DataPagto From CtItRec Where CodCli = ? And Documento = ? And NPrest = ?"),
                                                    {*l.CodCli, l.Documento, l.NPrest.value_or(0)}, db)
                               : l.CodFor ? ValorSQL(QStringLiteral("Select DataPagto From CtItPag Where CodFor = ? And Documento = ? And NPrest = ?"),
                                                     {*l.CodFor, l.Documento, l.NPrest.value_or(0)}, db)
                                          : QVariant();
        if (pagto.isValid() && !pagto.isNull()) rdp.Imprime(linha, 6, pagto.toDate().toString(QStringLiteral("dd/MM/yyyy")));
        rdp.Imprime(linha, 18, l.HoraLanc);
        rdp.Imprime(linha, 30, l.NomePessoa.left(26));
        // Read once per entry, since the history, tenders, change, discount and surcharge printed
        // below all come from this one result.
        const auto d = DetalheLancamento(codTR, l.CodLanc, db);
        rdp.Imprime(linha, 60, d.Historico.left(46));
        // The detail grid holds six tender lines; a zero line prints nothing.
        int n = 0;
        for (const auto& [nome, valor] : d.Finalizadoras) {
            if (n == 6) break;
            // Counted before the zero test, so a zero line uses up one of the six places although
            // it prints nothing and does not move the row.
            ++n;
            if (Fmt(valor) == QLatin1String("0,00")) continue;
            rdp.Imprime(linha, 108, Fmt(valor).left(8) + Esq(nome, 13));
            ++linha;
        }
        // After printing, the row stands one below the last tender: lines on rows 10 and 11 leave
        // it at 12. Stepping back to 11 puts the C or D mark beside the last tender, and lets the
        // change, discount and surcharge lines increment before they print.
        if (n > 0) --linha;
        if (!d.Troco.isEmpty()) rdp.Imprime(++linha, 108, QStringLiteral("TROCO   ") + Esq(Fmt(d.TrocoValor), 13));
        // Placed after the change line and before the discount, so the mark stands on the row of
        // the change when there is one. A document value of zero counts as D.
        rdp.Imprime(linha, 130, l.ValorDoc > 0 ? QStringLiteral("C") : QStringLiteral("D"));
        if (d.Desconto > 0) rdp.Imprime(++linha, 108, QStringLiteral("DESC.   ") + Esq(Fmt(d.Desconto), 13));
        // The label is two characters longer than the others, so the value gets 11 columns instead
        // of 13 and still ends at the same edge, 21 characters from column 108.
        if (d.Acrescimo > 0) rdp.Imprime(++linha, 108, QStringLiteral("ACRESC.   ") + Esq(Fmt(d.Acrescimo), 11));
        rdp.Imprime(++linha, 1, QString(130, QLatin1Char('-')));
        // Checked after the closing rule as well, so a section that follows the last entry starts
        // from a row that already respects the page limit.
        quebra(false);
    }
    if (comResumo) {
        linha += 4;
        rdp.Imprime(linha, 3, QStringLiteral("RESUMO"));
        // The row is advanced before the break test here, so after a break the line prints on row
        // 1 of a page without header. In the loops of cheques and cards the break comes first,
        // because the header leaves the row one above the content.
        for (const auto& r : MontaResumo(codTR, db)) {
            ++linha;
            quebra(true, false);
            rdp.Imprime(linha, 3, r.Texto);
        }
    }
    const auto cheques = ChequesTerminal(codTR, db);
    // The section appears only if the terminal has cheques. The break test runs before the
    // heading, which keeps the heading off a page whose limit is already passed.
    if (!cheques.isEmpty()) {
        quebra(true);
        linha += 3;
        rdp.Imprime(linha, 1, QStringLiteral("CHEQUES RECEBIDOS : "));
        ++linha;
        // Pairs of column and title. The positions must be kept in step with the detail lines
        // below; some values start one column to the right of their title, and the amount is
        // right-aligned in the 12 columns from 119 to 130.
        for (const auto& [col, titulo] : {std::pair{1, "Venc."}, {13, "Entrada"}, {25, "Banco"}, {32, "Agência"}, {42, "Nº Cheque"},
                                          {53, "Emitente"}, {77, "Cliente"}, {105, "Aut."}, {125, "Valor"}})
            rdp.Imprime(linha, col, QString::fromUtf8(titulo));
        double total = 0;
        for (const auto& c : cheques) {
            quebra(true);
            ++linha;
            rdp.Imprime(linha, 1, c.DataVenc.toString(QStringLiteral("dd/MM/yyyy")));
            rdp.Imprime(linha, 13, c.DataEntr.toString(QStringLiteral("dd/MM/yyyy")));
            rdp.Imprime(linha, 26, c.NumBco);
            rdp.Imprime(linha, 33, c.NumAgencia);
            rdp.Imprime(linha, 43, c.NumCheque);
            rdp.Imprime(linha, 53, c.Emitente.left(22));
            rdp.Imprime(linha, 77, c.NomeCli.left(22));
            rdp.Imprime(linha, 105, c.NumAut);
            rdp.Imprime(linha, 119, Esq(Fmt(c.Valor), 12));
            total += c.Valor;
        }
        ++linha;
        rdp.Imprime(linha, 87, QStringLiteral("Valor total em cheques"));
        rdp.Imprime(linha, 119, Esq(FormataFloat(QStringLiteral("########0.00"), total), 12));
    }
    // The left joins keep a card on the report even if its customer or brand is not registered;
    // those columns then come out blank. The order follows IdLan.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select c.NomeCli, b.DesBan, l.NumParcela, l.Parcelas, l.Vencimento, l.ValorParc, l.ValorOriginal "
                                            "From LancamentosCartao l Left Join Clientes c On c.CodCli = l.CodCli "
                                            "Left Join Bandeiras b On b.CodBan = l.CodBan Where l.IdCxa = ? Order by l.IdLan"),
                             {codTR}, db);
    bool primeiro = true;
    double totalCartao = 0;
    while (q.next()) {
        quebra(true);
        // The heading waits for the first row, because whether there are cards is known only once
        // the query returns one. The same flag later decides if a total is printed.
        if (primeiro) {
            linha += 2;
            rdp.Imprime(linha, 1, QStringLiteral("CARTOES RECEBIDOS : "));
            ++linha;
            for (const auto& [col, titulo] : {std::pair{1, "Cliente"}, {42, "Bandeira"}, {64, "Parcela"}, {74, "Vencimento"}, {90, "Valor liquido"},
                                              {118, "Valor parcela"}})
                rdp.Imprime(linha, col, QString::fromUtf8(titulo));
            primeiro = false;
        }
        ++linha;
        rdp.Imprime(linha, 1, q.value(0).toString().trimmed().left(40));
        rdp.Imprime(linha, 42, q.value(1).toString().trimmed().left(20));
        rdp.Imprime(linha, 64, QStringLiteral("%1/%2").arg(q.value(2).toInt()).arg(q.value(3).toInt()));
        rdp.Imprime(linha, 74, q.value(4).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        rdp.Imprime(linha, 90, Esq(FormataFloat(QStringLiteral("#########0.00"), q.value(5).toDouble()), 13));
        rdp.Imprime(linha, 118, Esq(FormataFloat(QStringLiteral("#########0.00"), q.value(6).toDouble()), 13));
        // Adds the value printed in the last column, ValorOriginal, and not the one printed at
        // column 90.
        totalCartao += q.value(6).toDouble();
    }
    if (!primeiro) {
        ++linha;
        rdp.Imprime(linha, 87, QStringLiteral("Valor total em cartões"));
        rdp.Imprime(linha, 119, Esq(FormataFloat(QStringLiteral("########0.00"), totalCartao), 12));
    }
}

// ---- Receipts --------------------------------------------------------------------------------------

bool TLinhaRecibo::Credito() const { return Documento.size() == 12 && Documento.startsWith(QLatin1String("CRED")) && VlrTotal > 0; }

// Offers the chosen entry together with the same customer's other receipts on that terminal, so
// that one receipt can cover several documents. Entries with a document value that is not above
// zero are left out, the chosen one included.
QVector<TLinhaRecibo> LinhasRecibo(int codTR, int codLanc, QSqlDatabase db) {
    const auto lancs = LancamentosTerminal(codTR, db);
    std::optional<int> cli;
    // Kept apart from the customer, because an entry that exists may have none; an empty cli alone
    // could not tell that case from an entry that is not there.
    bool achou = false;
    for (const auto& l : lancs)
        if (l.CodLanc == codLanc) cli = l.CodCli, achou = true;
    QVector<TLinhaRecibo> r;
    if (!achou) return r;
    for (const auto& l : lancs) {
        // Two empty optionals compare equal, so an entry without customer gathers the others
        // without customer. The next test then removes the ones that belong to a supplier.
        if (l.CodCli != cli || !(l.ValorDoc > 0)) continue;
        if (!cli && l.CodFor) continue;
        const auto d = DetalheLancamento(codTR, l.CodLanc, db);
        TLinhaRecibo x;
        x.CodCli = l.CodCli;
        x.Cliente = l.NomePessoa;
        x.Documento = l.Documento;
        // The difference is taken off the document value, so a partly paid document shows the part
        // received: 100 with 40 missing gives 60.
        x.VlrParcial = std::fabs(l.ValorDoc) - l.Diferenca;
        x.Desconto = d.Desconto;
        x.Acrescimo = d.Acrescimo;
        x.VlrTotal = l.ValRecPag;
        r << x;
    }
    return r;
}

// Adds the marked lines and rounds once at the end, so the sum shown carries no binary residue.
// With nothing marked it is 0.
double TotalRecibo(const QVector<TLinhaRecibo>& linhas) {
    double t = 0;
    for (const auto& l : linhas)
        if (l.Marcado) t += l.VlrTotal;
    return Arredonda(t, 2);
}

// Takes the first Config row; an empty table gives an object with its default fields. The city
// comes through a left join, so a missing city code does not lose the company's data.
TEmpresa LeEmpresa(QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select c.Empresa, c.EnderecoEmp, c.NumEnd, c.ComplEnd, c.BairroEmp, d.DescCidade, c.TelEmp, c.EmailEmp, "
                                            "c.NomeFantasia From Config c Left Join Cidades d On d.CodCidade = c.CodCidade"),
                             {}, db);
    TEmpresa e;
    if (!q.next()) return e;
    e.Nome = q.value(0).toString().trimmed();
    e.Endereco = q.value(1).toString().trimmed();
    e.Numero = q.value(2).toString().trimmed();
    e.Complemento = q.value(3).toString().trimmed();
    e.Bairro = q.value(4).toString().trimmed();
    e.Cidade = q.value(5).toString().trimmed();
    e.Telefone = q.value(6).toString().trimmed();
    e.Email = q.value(7).toString().trimmed();
    e.Fantasia = q.value(8).toString().trimmed();
    return e;
}

// The fixed rows of the receipts fill this form exactly: a signature rule on row 32 puts the name
// on row 33, the last one, and the rule itself ends at column 96.
TConfigImpressao ConfigRecibo() {
    TConfigImpressao c;
    c.TamanhoQteLinhas = 33;
    c.TamanhoQteColunas = 96;
    c.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    c.TitulodoRelatorio = QStringLiteral("Recibo");
    return c;
}

QStringList QuebraFrase(const QString& texto, int largura) {
    QStringList linhas;
    // simplified turns line breaks and runs of blanks into single blanks before the text is split,
    // so that a history with several lines wraps like ordinary text.
    QuebraTexto(texto.simplified(), QLatin1Char(' '), largura, linhas);
    return linhas;
}

namespace {

// Joins address parts with one blank and drops the blank ones, so a missing complement leaves no
// double space: "RUA A", "10" and "" give "RUA A 10".
QString Juntos(const QStringList& partes) {
    QStringList r;
    for (const auto& p : partes)
        if (!p.trimmed().isEmpty()) r << p.trimmed();
    return r.join(QLatin1Char(' '));
}

QString Extenso(double v) { return ValorPorExtenso(v, QStringLiteral("REAIS"), QStringLiteral("REAL"), QStringLiteral("CENTAVOS"), QStringLiteral("CENTAVO")); }

// The caller chooses the rows of the date and of the rule, since receipt and voucher differ in
// height. The rule is 39 blanks and 57 underscores, together the 96 columns of the form, and the
// name goes on the row below it.
void Assinatura(TImpressoraTexto& rdp, int linhaData, int linhaTraco, const QString& nome, const TEmpresa& e, const QDate& hoje) {
    rdp.Imprime(linhaData, 5, Dir(e.Cidade + QStringLiteral(", ") + DataPorExtenso(hoje), 80));
    rdp.Imprime(linhaTraco, 1, QString(39, QLatin1Char(' ')) + QString(57, QLatin1Char('_')));
    rdp.Imprime(linhaTraco + 1, 5, Dir(nome, 80));
}

}  // namespace

// Adds up the marked lines in one pass, decides between receipt and credit voucher, and prints.
// Both refusals come before the printer object is opened, so a bad selection leaves no half-built
// page.
void MontaRecibo(TImpressoraTexto& rdp, const QVector<TLinhaRecibo>& linhas, const QString& nomeAssinatura, const TEmpresa& e,
                 const QDate& hoje, QSqlDatabase db) {
    double parcial = 0, desc = 0, acresc = 0, total = 0;
    QStringList docs;
    int marcados = 0;
    // Points into the list received, which outlives its use here. Since a credit must stand alone,
    // remembering one line is enough.
    const TLinhaRecibo* credito = nullptr;
    QString cliente;
    for (const auto& l : linhas) {
        if (!l.Marcado) continue;
        ++marcados;
        parcial += l.VlrParcial;
        desc += l.Desconto;
        acresc += l.Acrescimo;
        total += l.VlrTotal;
        docs << l.Documento;
        if (l.Credito()) credito = &l;
        // The name comes from the first marked line that has one; LinhasRecibo gives lines of a
        // single customer, so the others would add nothing.
        if (cliente.isEmpty()) cliente = l.Cliente;
    }
    if (marcados == 0) throw EOrvalis(QStringLiteral("Selecione os recebimentos para o recibo!"));
    // A credit is money left for later and settles no document, so it cannot share a sentence that
    // acknowledges payment of the listed ones.
    if (credito && marcados > 1) throw EOrvalis(QStringLiteral("Não é possível imprimir crédito com outros recebimentos!"));
    if (credito) {
        MontaComprovanteCredito(rdp, credito->CodCli.value_or(0), credito->Documento, credito->VlrTotal, credito->Cliente, e, hoje, db);
        return;
    }
    rdp.Config = ConfigRecibo();
    rdp.Abre();
    rdp.Imprime(2, 40, QStringLiteral("RECIBO DE PAGAMENTO"));
    rdp.Imprime(4, 5, e.Nome);
    rdp.Imprime(5, 5, Juntos({e.Endereco, e.Numero, e.Complemento}));
    rdp.Imprime(6, 5, Juntos({e.Bairro, e.Cidade}));
    rdp.Imprime(7, 5, QStringLiteral("Emissão :    ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
    // The label widths differ and the value widths make up for it: 8 and 15 here, 10 and 13 for
    // discount and surcharge, 7 and 16 for the total. The amounts thus share a right edge 23
    // characters from column 5.
    rdp.Imprime(8, 5, QStringLiteral("Valor : ") + Esq(QStringLiteral("R$ ") + Fmt(parcial), 15));
    rdp.Imprime(9, 5, QStringLiteral("Desconto: ") + Esq(QStringLiteral("R$ ") + Fmt(desc), 13));
    rdp.Imprime(10, 5, QStringLiteral("Acrescimo:") + Esq(QStringLiteral("R$ ") + Fmt(acresc), 13));
    rdp.Imprime(11, 5, QStringLiteral("Total: ") + Esq(QStringLiteral("R$ ") + Fmt(total), 16));
    const QString textoDocs = QStringLiteral("Documento(s): ") + docs.join(QStringLiteral(" - "));
    int k = 0;
    // Pieces of 91 characters: the text starts at column 5 of 96.
    for (int i = 0; i < textoDocs.size(); i += 91, ++k) rdp.Imprime(12 + k, 5, textoDocs.mid(i, 91));
    const QString frase = QStringLiteral("Recebemos de ") + cliente + QStringLiteral(" a importância de R$ ") + Fmt(total) + QStringLiteral(" (") +
                          Extenso(total) + QStringLiteral(") referente ao pagamento do(s) documento(s) acima descrito(s).");
    // The sentence moves down with the document list. A list of 200 characters takes rows 12 to
    // 14, so k is 3 and the sentence starts on row 18; the signature rows stay fixed.
    int l = 15 + k;
    for (const auto& s : QuebraFrase(frase)) rdp.Imprime(l++, 5, s);
    Assinatura(rdp, 28, 32, nomeAssinatura, e, hoje);
}

// Makes the receipt for money the company paid out, so the roles turn round: the company is named
// as the payer and the other party signs. The entry is looked up again, and one that is gone
// throws before printing starts.
void MontaReciboPagamento(TImpressoraTexto& rdp, int codTR, int codLanc, const TEmpresa& e, const QDate& hoje, QSqlDatabase db) {
    std::optional<TLinhaLancamento> lanc;
    for (const auto& l : LancamentosTerminal(codTR, db))
        if (l.CodLanc == codLanc) lanc = l;
    if (!lanc) throw EOrvalis(QStringLiteral("Lançamento não encontrado; pode ter sido excluído por outro usuário."));
    // The subtraction keeps the signs and the result drops its own, so a payment stored as -100
    // with a difference of -20 prints as 80.
    const double v = std::fabs(lanc->ValorDoc - lanc->Diferenca);
    const auto d = DetalheLancamento(codTR, codLanc, db);
    rdp.Config = ConfigRecibo();
    rdp.Abre();
    rdp.Imprime(2, 40, QStringLiteral("RECIBO DE PAGAMENTO"));
    rdp.Imprime(4, 5, e.Nome);
    rdp.Imprime(5, 5, Juntos({e.Endereco, e.Numero, e.Complemento, e.Bairro}));
    rdp.Imprime(6, 5, e.Telefone);
    rdp.Imprime(7, 5, e.Email);
    rdp.Imprime(8, 5, QStringLiteral("Documento : ") + lanc->Documento);
    rdp.Imprime(9, 5, QStringLiteral("Emissão :    ") + hoje.toString(QStringLiteral("dd/MM/yyyy")));
    rdp.Imprime(10, 5, QStringLiteral("Valor : ") + Esq(QStringLiteral("R$ ") + Fmt(v), 15));
    const QString frase = QStringLiteral("Recebemos de ") + e.Nome + QStringLiteral(" a importância de R$ ") + Fmt(v) + QStringLiteral(" (") +
                          Extenso(v) + QStringLiteral(") ") + d.Historico;
    int l = 14;
    for (const auto& s : QuebraFrase(frase)) rdp.Imprime(l++, 5, s);
    // A loose payment carries a standard label in place of a person's name. It is replaced by an
    // empty text, leaving the space under the rule free for whoever signs.
    Assinatura(rdp, 28, 32, lanc->NomePessoa == QLatin1String("PAGAMENTO AVULSO") ? QString() : lanc->NomePessoa, e, hoje);
}

// Prints the proof that a customer holds a credit. The value and customer name come from the
// caller, while the dates and the remark are read from the credit document and its instalment 1.
void MontaComprovanteCredito(TImpressoraTexto& rdp, int codCli, const QString& documento, double valor, const QString& cliente,
                             const TEmpresa& e, const QDate& hoje, QSqlDatabase db) {
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select d.DataEmi, d.Observacao, i.DataVenc From CtReceb d Left Join CtItRec i On i.CodCli = d.CodCli "
                                            "And i.Documento = d.Documento And i.NPrest = 1 Where d.CodCli = ? And d.Documento = ?"),
                             {codCli, documento}, db);
    // These keep their null values if the document is not found; the issue date and remark then
    // print as blanks and no validity line appears.
    QDate emissao, venc;
    QString obs;
    if (q.next()) emissao = q.value(0).toDate(), obs = q.value(1).toString().trimmed(), venc = q.value(2).toDate();
    rdp.Config = ConfigRecibo();
    rdp.Abre();
    rdp.Imprime(3, 1, CentralizaTexto(QStringLiteral("COMPROVANTE DE DIREITO A CREDITO"), 96));
    rdp.Imprime(6, 5, QStringLiteral("Cliente: ") + cliente);
    rdp.Imprime(7, 5, QStringLiteral("Documento : ") + documento);
    rdp.Imprime(8, 5, QStringLiteral("Emissão : ") + emissao.toString(QStringLiteral("dd/MM/yyyy")));
    // Credits are stored with negative values, so the sign is dropped and the voucher reads the
    // same whichever form the caller passes.
    rdp.Imprime(9, 5, QStringLiteral("Valor : R$ ") + Fmt(std::fabs(valor)));
    rdp.Imprime(10, 5, obs);
    // A due date equal to the issue date is taken as no expiry. ConfirmaRecebimento writes the
    // current date as due date, so a new credit shows this line only if its due date differs from
    // its issue date.
    if (emissao != venc && venc.isValid())
        rdp.ImprimeEstilo(15, 5, QStringLiteral("VALIDADE DO CREDITO: ") + venc.toString(QStringLiteral("dd/MM/yyyy")), Snegrito);
    // Here the company is the one that owes, so its trade name goes under the rule instead of the
    // customer's.
    Assinatura(rdp, 23, 25, e.Fantasia, e, hoje);
}

}  // namespace orv::caixa
