/*
 * Lays out two text reports on a TImpressoraTexto: a list of cheques, and a ledger of cost-unit
 * entries by kind, group and account. Both turn the filters that are set into SQL conditions with
 * values bound in the same order, reset the printer's Config and open it, then place text by line
 * and column. Line and page are local counters that the heading and page-break lambdas change by
 * reference, so room is tested before a row is printed. The ledger starts from the balance before
 * its first day and ends with that balance plus the period's movement.
 */
#include "finance/banks/RelatoriosBancos.h"

#include "finance/LancamentosUC.h"
#include "finance/banks/ControleCheques.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"

namespace orv::bancos {

namespace {

// An open end of a range prints as nothing, so a period with no last day reads "01/02/2024 a ".
QString FmtData(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// Pads to 10 characters so that amounts end in the same column: 1234.5 takes 7 characters and gets
// 3 spaces in front. A longer amount is not cut and runs past the column.
QString Valor10(double v) { return FormataFloat(QStringLiteral("######0.00"), v).rightJustified(10); }

}  // namespace

// ---- Cheque report ------------------------------------------------------------------------------

int MontaRelatorioCheques(TImpressoraTexto& rdp, const TFiltroRelCheques& f, QSqlDatabase db) {
    // The conditions use positional "?", so each value must be added to v at the moment its
    // condition is added to cond.
    QStringList cond;
    QVariantList v;
    // Both ends are included and either may be missing. `col` goes into the SQL as text, so it
    // must be a column name written in the code, as in the calls below.
    const auto faixa = [&](const char* col, const QDate& a, const QDate& b) {
        if (a.isValid()) {
            cond << QStringLiteral("c.%1 >= ?").arg(QLatin1String(col));
            v << a;
        }
        if (b.isValid()) {
            cond << QStringLiteral("c.%1 <= ?").arg(QLatin1String(col));
            v << b;
        }
    };
    faixa("DataVenc", f.VencIni, f.VencFim);
    faixa("DataEntr", f.EntrIni, f.EntrFim);
    faixa("DataBaixa", f.BaixaIni, f.BaixaFim);
    const auto igual = [&](const QString& e, const QVariant& x) {
        cond << e + QStringLiteral(" = ?");
        v << x;
    };
    if (f.CodCli) igual(QStringLiteral("c.CodCli"), *f.CodCli);
    if (f.CodFor) igual(QStringLiteral("c.CodFor"), *f.CodFor);
    if (!f.Emitente.trimmed().isEmpty()) {
        cond << QStringLiteral("c.Emitente Starting With ?");
        v << f.Emitente.trimmed().toUpper();
    }
    if (!f.Especie.trimmed().isEmpty()) igual(QStringLiteral("c.Especie"), f.Especie.trimmed().toUpper());
    if (!f.Autorizacao.trimmed().isEmpty()) igual(QStringLiteral("c.NumAut"), f.Autorizacao.trimmed().toUpper());
    if (!f.SemAutorizacao.trimmed().isEmpty()) {
        // Leaves out the cheques with this authorization but keeps those with none; the Is Null
        // test is needed because Null <> ? is not true in SQL.
        cond << QStringLiteral("(c.NumAut Is Null Or c.NumAut = '' Or c.NumAut <> ?)");
        v << f.SemAutorizacao.trimmed().toUpper();
    }
    if (f.UCDeposito) igual(QStringLiteral("c.CodUCDep"), *f.UCDeposito);
    if (!f.Status.isEmpty()) igual(QStringLiteral("c.Status"), f.Status);
    // Coalesce makes a null and an empty authorization count alike, both as having none.
    if (f.Autorizacoes == TFiltroRelCheques::ComAutorizacao) cond << QStringLiteral("Coalesce(c.NumAut, '') <> ''");
    if (f.Autorizacoes == TFiltroRelCheques::SemAutorizacao_) cond << QStringLiteral("Coalesce(c.NumAut, '') = ''");
    // f.Ordem is the index into this list, so its values must follow the same order, from 0 to 5.
    // c.Item is added to the sort to settle ties.
    static const char* const ordem[] = {"c.DataVenc", "c.DataEntr", "c.Emitente", "l.NomeCli", "c.NumAut", "c.Valor"};
    // The loop below reads these columns by position, from DataVenc at 0 to Especie at 11, so a
    // column added in the middle shifts its reads. The join keeps only cheques whose client
    // exists.
    const QString sql =
        QStringLiteral("Select c.DataVenc, c.NumBco, c.NumAgencia, c.NumCheque, c.Emitente, l.NomeCli, c.Valor, c.TelEmi, c.NumAut, "
                       "c.DataEntr, c.Status, c.Especie From Cheques c Join Clientes l On l.CodCli = c.CodCli") +
        (cond.isEmpty() ? QString() : QStringLiteral(" Where ") + cond.join(QStringLiteral(" And "))) +
        QStringLiteral(" Order by %1, c.Item").arg(QLatin1String(ordem[f.Ordem]));

    const int W = 140;
    rdp.Config = TConfigImpressao{};
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = W;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S20cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE CHEQUES");
    rdp.Abre();
    // Built once and printed in the heading of every page, so each entry takes one line away from
    // the rows.
    QStringList filtros;
    if (f.VencIni.isValid() || f.VencFim.isValid())
        filtros << QStringLiteral("Vencimento : ") + FmtData(f.VencIni) + QStringLiteral(" a ") + FmtData(f.VencFim);
    if (f.EntrIni.isValid() || f.EntrFim.isValid())
        filtros << QStringLiteral("Entrada : ") + FmtData(f.EntrIni) + QStringLiteral(" a ") + FmtData(f.EntrFim);
    if (f.CodCli)
        filtros << QStringLiteral("Cliente : %1 - %2")
                       .arg(*f.CodCli)
                       .arg(ValorSQL(QStringLiteral("Select NomeCli From Clientes Where CodCli = ?"), {*f.CodCli}, db).toString().trimmed());
    if (f.CodFor)
        filtros << QStringLiteral("Repasse : %1 - %2")
                       .arg(*f.CodFor)
                       .arg(ValorSQL(QStringLiteral("Select NomeFor From Fornecedores Where CodFor = ?"), {*f.CodFor}, db).toString().trimmed());
    if (!f.Status.isEmpty()) filtros << QStringLiteral("Status : ") + ItemStatusCheque(f.Status);
    if (f.Autorizacoes == TFiltroRelCheques::ComAutorizacao) filtros << QStringLiteral("COM AUTORIZAÇÃO");
    if (f.Autorizacoes == TFiltroRelCheques::SemAutorizacao_) filtros << QStringLiteral("SEM AUTORIZAÇÃO");

    int linha = 1, pagina = 1;
    const auto cabecalho = [&] {
        const QString titulo = QStringLiteral("RELATORIO DE CHEQUES");
        const QString dataHora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        const QString pag = QStringLiteral("Pagina : ") + QString::number(pagina);
        rdp.Imprime(linha, 1, QStringLiteral("ORVALIS VERSAO 6"));
        // Aligns to the right edge: the 19 characters of date and time start at 140 - 19 + 1 = 122
        // and end at column 140.
        rdp.Imprime(linha, W - int(dataHora.size()) + 1, dataHora);
        ++linha;
        rdp.Imprime(linha, qRound(W / 2.0 - titulo.size()), titulo);
        rdp.Imprime(linha, W - int(pag.size()) + 1, pag);
        ++linha;
        for (const QString& t : filtros) rdp.Imprime(linha++, 1, t);
        rdp.Imprime(linha++, 1, QString(W, QLatin1Char('-')));
        static const QList<QPair<int, const char*>> titulos = {{1, "Venc."},     {12, "Entrada"}, {24, "Banco"},   {30, "Ag."},
                                                                 {37, "Cheque"},   {45, "Tel. Emi"}, {55, "Emitente"}, {72, "Cliente"},
                                                                 {92, "Especie"}, {103, "Autoriz."}, {116, "Valor"}, {123, "Status"}};
        for (const auto& [col, t] : titulos) rdp.Imprime(linha, col, QString::fromUtf8(t));
        ++linha;
    };
    cabecalho();
    TLeituraSQL l(sql, v, db);
    double total = 0;
    int n = 0;
    while (l.Proxima()) {
        if (linha > 60) {
            rdp.NovaPagina();
            linha = 1;
            ++pagina;
            cabecalho();
        }
        rdp.Imprime(linha, 1, FmtData(l.Data(0)));
        rdp.Imprime(linha, 12, FmtData(l.Data(9)));
        rdp.Imprime(linha, 24, l.Texto(1).trimmed());
        rdp.Imprime(linha, 30, l.Texto(2).trimmed());
        rdp.Imprime(linha, 37, l.Texto(3).trimmed());
        rdp.Imprime(linha, 45, l.Texto(7).trimmed());
        // The cuts keep neighbours apart: 15 characters from column 55 end at 69, before the
        // client at 72, and the client's 18 end at 89, before 92.
        rdp.Imprime(linha, 55, l.Texto(4).trimmed().left(15));
        rdp.Imprime(linha, 72, l.Texto(5).trimmed().left(18));
        rdp.Imprime(linha, 92, l.Texto(11).trimmed());
        rdp.Imprime(linha, 103, l.Texto(8).trimmed());
        // Ten characters from column 111 end at 120, under the last letter of the title "Valor",
        // which starts at 116. The total below uses the same column.
        rdp.Imprime(linha, 111, Valor10(l.Real(6)));
        rdp.Imprime(linha, 123, NomeStatusCheque(l.Texto(10).trimmed()));
        total += l.Real(6);
        ++linha;
        ++n;
    }
    if (linha > 66) {
        rdp.NovaPagina();
        linha = 1;
        ++pagina;
        cabecalho();
    }
    rdp.Imprime(linha, 70, QStringLiteral("Total ----------------> "));
    rdp.Imprime(linha, 111, Valor10(total));
    return n;
}

// ---- Cost-unit ledger report --------------------------------------------------------------------

double SaldoAnteriorRelatorio(std::optional<int> codUC, const QDate& dataIni, QSqlDatabase db) {
    // The balance is asked for at the day before the period, 29/02/2024 for a report from
    // 01/03/2024, because the report's own query already takes the first day.
    if (codUC) return financeiro::SaldoUC(*codUC, dataIni.addDays(-1), db);
    double soma = 0;
    // With no unit chosen the balances of all units are added up, the codes coming from Contas.
    // They are collected first, so that the reading loop is over before SaldoUC is called.
    TLeituraSQL l(QStringLiteral("Select CodConta From Contas Order by CodConta"), QVariantList{}, db);
    QList<int> unidades;
    while (l.Proxima()) unidades << l.Inteiro(0);
    for (int uc : unidades) soma += financeiro::SaldoUC(uc, dataIni.addDays(-1), db);
    return soma;
}

// Prints from the outside in: a first query gives the kinds with their totals, a second the
// accounts of a kind, and an optional third the entries of an account. Kind, group and account
// totals are shown without sign, while entries and the closing balance keep theirs.
void MontaRelatorioLancUC(TImpressoraTexto& rdp, const TFiltroRelLancUC& f, QSqlDatabase db) {
    if (!f.DataIni.isValid()) throw EOrvalis(QStringLiteral("Data inicial deve ser informada!"));
    QStringList cond{QStringLiteral("l.Data >= ?")};
    QVariantList v{f.DataIni};
    if (f.DataFim.isValid()) {
        // Entries have no time of day: the whole last day is in.
        cond << QStringLiteral("l.Data < ?");
        v << f.DataFim.addDays(1);
    }
    if (f.CodUC) {
        cond << QStringLiteral("l.CodUC = ?");
        v << *f.CodUC;
    }
    if (f.CodGrupo) {
        cond << QStringLiteral("p.CodGrupo = ?");
        v << *f.CodGrupo;
    }
    if (f.CodConta) {
        cond << QStringLiteral("l.CodConta = ?");
        v << *f.CodConta;
    }
    if (!f.Tipo.isEmpty()) {
        cond << QStringLiteral("g.Tipo = ?");
        v << f.Tipo;
    }
    // Shared by the count, the totals and the entries, so all of them see the same rows. The date
    // condition is always there, which lets later queries append " And ..." and add their own
    // value after those in v.
    const QString de = QStringLiteral(" From LancUC l Join PlanoCtContas p On p.CodConta = l.CodConta "
                                      "Join PlanoCtGrupos g On g.CodGrupo = p.CodGrupo Where ") +
                       cond.join(QStringLiteral(" And "));
    // Counted before the printer is opened, so an empty period is refused with nothing printed.
    if (ValorSQL(QStringLiteral("Select Count(*)") + de, v, db).toInt() == 0)
        throw EOrvalis(QStringLiteral("Não existem lançamentos no período!"));
    // Takes just the unit and the first day; the group, account and kind filters have no part in
    // this balance.
    const double saldoAnterior = SaldoAnteriorRelatorio(f.CodUC, f.DataIni, db);
    const QString empresa = ValorSQL(QStringLiteral("Select First 1 Empresa From Config"), {}, db).toString().trimmed();

    rdp.Config = TConfigImpressao{};
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 120;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.TitulodoRelatorio = QStringLiteral("RELATORIO DE MOVIMENTACAO FINANCEIRA");
    rdp.Abre();
    int linha = 1, pagina = 1;
    const auto quebra = [&](bool dentroDoTipo) {
        if (linha <= 58) return;
        rdp.NovaPagina();
        linha = 1;
        ++pagina;
        CabecalhoRD(rdp, dentroDoTipo ? QStringLiteral("PLANO DE CONTAS") : QStringLiteral("PLANO DE CONTAS - ") + empresa, linha, pagina);
        ++linha;
    };
    CabecalhoRD(rdp, QStringLiteral("PLANO DE CONTAS - ") + empresa, linha, pagina);
    // The first page uses fixed lines: period at 4, opening balance at 7 and column titles at 8,
    // after which `linha` is set to 9 whatever the heading left in it.
    rdp.Imprime(4, 1, FmtData(f.DataIni) + QStringLiteral(" a ") + FmtData(f.DataFim));
    rdp.Imprime(7, 1, QStringLiteral("SALDO ANTERIOR...: ") + FormataFloat(QStringLiteral("#####0.00"), saldoAnterior));
    rdp.Imprime(8, 59, QStringLiteral("TOTAL GRUPO"));
    rdp.Imprime(8, 74, QStringLiteral("TOT SUB GRU"));
    rdp.Imprime(8, 107, QStringLiteral("TOT.CONTA"));
    linha = 9;

    // Filled by position from the accounts query, so the order of the fields matters.
    struct TConta {
        int Grupo = 0, Conta = 0;
        QString NomeGrupo, NomeConta;
        int GrupoDre = 0;
        double Total = 0;
    };
    QList<QPair<QString, double>> tipos;
    {
        // A type other than 'D', null included, counts as credit. That gives at most two rows, and
        // sorting puts 'C' before 'D', which matches the 01 and 02 of the headings.
        TLeituraSQL t(QStringLiteral("Select Case When g.Tipo = 'D' Then 'D' Else 'C' End, Sum(l.Valor)") + de +
                          QStringLiteral(" Group by 1 Order by 1"),
                      v, db);
        while (t.Proxima()) tipos << qMakePair(t.Texto(0).trimmed(), t.Real(1));
    }
    double corrente = 0;
    // A kind's or a group's heading stands with what follows it down to the first account on one
    // page: when they would pass line 58 the page breaks before the heading.
    const auto bloco = [&](int linhas, bool dentroDoTipo) {
        // 59 is the first value on which quebra breaks the page.
        if (!BlocoCabe(linha, linhas, 58)) linha = 59;
        quebra(dentroDoTipo);
    };
    for (const auto& [tipo, totalTipo] : tipos) {
        // Three lines: the kind's heading, the first group's heading and its first account.
        bloco(3, false);
        rdp.Imprime(linha, 1, (tipo == QLatin1String("C") ? QStringLiteral("01 - CREDITO") : QStringLiteral("02 - DEBITO")));
        rdp.Imprime(linha, 60, Valor10(std::abs(totalTipo)));
        ++linha;
        // A copy, so that the kind's value does not stay in v for the next kind or for the entries
        // query.
        QVariantList vt = v;
        vt << tipo;
        QVector<TConta> contas;
        {
            // A null GrupoDre becomes 0, the same as a blank one. Ordering by group and then
            // account is what lets the loop below see a new group by comparing with the previous
            // row.
            TLeituraSQL c(QStringLiteral("Select g.CodGrupo, g.DescGrupo, p.CodConta, p.DescConta, Coalesce(p.GrupoDre, 0), Sum(l.Valor)") +
                              de + QStringLiteral(" And (Case When g.Tipo = 'D' Then 'D' Else 'C' End) = ? "
                                                  "Group by 1, 2, 3, 4, 5 Order by 1, 3"),
                          vt, db);
            while (c.Proxima())
                contas << TConta{c.Inteiro(0), c.Inteiro(2), c.Texto(1).trimmed(), c.Texto(3).trimmed(), c.Inteiro(4), c.Real(5)};
        }
        // A start value no real group should have, so that the first account opens its group's
        // heading.
        int grupoAtual = INT_MIN;
        for (const TConta& c : contas) {
            if (c.Grupo != grupoAtual) {
                grupoAtual = c.Grupo;
                double totalGrupo = 0;
                // The group's total stands above its accounts, so it is added up ahead from the
                // whole list: accounts of 100 and 50 print 150 before either is listed.
                for (const TConta& x : contas)
                    if (x.Grupo == c.Grupo) totalGrupo += x.Total;
                bloco(2, true);
                // Codes are padded to two digits: 7 prints as "07", while 123 stays whole.
                rdp.Imprime(linha, 4, QStringLiteral("%1 - %2").arg(c.Grupo, 2, 10, QLatin1Char('0')).arg(c.NomeGrupo));
                rdp.Imprime(linha, 74, Valor10(std::abs(totalGrupo)));
                ++linha;
            }
            quebra(true);
            const QString natureza = c.GrupoDre == 3 ? QStringLiteral("(VARIAVEL)") : c.GrupoDre == 2 ? QStringLiteral("(FIXA)") : QString();
            rdp.Imprime(linha, 7, QStringLiteral("%1 - %2").arg(c.Conta, 2, 10, QLatin1Char('0')).arg(c.NomeConta) + natureza);
            rdp.Imprime(linha, 107, Valor10(std::abs(c.Total)));
            ++linha;
            // Adds the signed total, not the absolute one just printed, so that debits and credits
            // can offset each other.
            corrente += c.Total;
            if (f.ListarLancamentos) {
                // One query per account, with its code bound after the shared values. Date, unit
                // and entry code fix the order when several units have entries on the same day.
                QVariantList vc = v;
                vc << c.Conta;
                TLeituraSQL e(QStringLiteral("Select l.Data, l.Historico, l.Valor") + de +
                                  QStringLiteral(" And l.CodConta = ? Order by l.Data, l.CodUC, l.CodLanc"),
                              vc, db);
                while (e.Proxima()) {
                    quebra(true);
                    rdp.Imprime(linha, 10, FmtData(e.Data(0)));
                    rdp.Imprime(linha, 23, e.Texto(1).trimmed().left(70));
                    rdp.Imprime(linha, 107, Valor10(e.Real(2)));
                    ++linha;
                }
                ++linha;
            }
        }
    }
    linha += 2;
    if (linha > 66) {
        rdp.NovaPagina();
        linha = 1;
    }
    // Opening balance plus the signed totals: 1000 with account totals of 300 and -120 prints
    // 1180.
    rdp.Imprime(linha, 1, QStringLiteral("SALDO : ") + FormataFloat(QStringLiteral("######0.00"), saldoAnterior + corrente));
}

}  // namespace orv::bancos
