/*
 * Builds and prints five customer reports: credit-limit changes, activity, credits, customers with
 * and without credit, and customers below the minimum billing. Each Imprime function checks the
 * typed filters through ConsultaValida, has its Configura function set page size, font and title,
 * and then hands the matching Monta function to ExecutaImpressao. The Monta functions take their
 * rows straight from a query or as a prepared list and place them through a TFluxoPagina, which
 * gets its Cabecalho before Inicia. Columns are read by position, so a change in a Select list
 * must be repeated where its rows are read.
 */
#include "reports/finance/RelCreditoClientes.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "partners/FichaCliente.h"
#include "reports/FluxoPagina.h"
#include "reports/TrabalhoRelatorio.h"

#include <algorithm>
#include <cmath>

namespace orv::relatorios::clientes {

namespace {

QString TextoData(const QDate& d) { return d.isNull() ? QString() : d.toString(QStringLiteral("dd/MM/yyyy")); }

// Money is compared in whole cents, so that a rounding remainder in a sum does not decide a case:
// 0.004 becomes 0 and 0.01 becomes 1.
qint64 Centavos(double v) { return std::llround(Arredonda(v, 2) * 100.0); }

// The first line of the headers of these reports' own: the version at the left, the date and
// time at the right.
void LinhaVersao(TFluxoPagina& p, int linha) {
    const int W = p.Rdp().TamanhoQteColunas();
    const QString agora = AgoraRelatorio().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    p.Texto(linha, 1, QStringLiteral("ORVALIS VERSAO 6"));
    // The stamp has 19 characters, so on a 120-column page it starts at 120 - 19 = 101 and ends at
    // 119.
    p.Texto(linha, W - int(agora.size()), agora);
}
void TituloEPagina(TFluxoPagina& p, int linha, const QString& titulo) {
    const int W = p.Rdp().TamanhoQteColunas();
    const QString pagina = QStringLiteral("Pagina : ") + QString::number(p.Pagina());
    // A 34-character title on 120 columns starts at (120 - 34) / 2 = 43; qMax keeps a title wider
    // than the page from starting before column 1.
    p.Texto(linha, qMax(1, (W - int(titulo.size())) / 2), titulo);
    p.Texto(linha, W - int(pagina.size()), pagina);
}

}  // namespace

void PaginaTexto(TImpressoraTexto& rdp, int colunas, TFonteTamanho fonte, const QString& titulo) {
    // Config is replaced as a whole, so settings made earlier are lost; callers add their captions
    // after this call.
    rdp.Config = TConfigImpressao();
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = colunas;
    rdp.Config.FonteTamanhoPadrao = fonte;
    rdp.Config.TitulodoRelatorio = titulo;
}

// An empty date passes as no filter. Only a conversion error makes the text invalid; other
// exceptions go on to the caller.
bool DataValidaOuVazia(const QString& texto) {
    if (TextoVazio(texto)) return true;
    try {
        DataDigitada(texto);
        return true;
    } catch (const EConversao&) {
        return false;
    }
}

// Checks a typed code against a table. Empty text passes, because it means no filter, and text
// that is not an integer fails before the database is asked. tabela and coluna become part of the
// SQL text and cannot be bound as the code is, so they have to be plain identifiers.
bool CodigoExiste(const QString& tabela, const QString& coluna, const QString& codigo, QSqlDatabase db) {
    if (codigo.trimmed().isEmpty()) return true;
    bool ok = false;
    const int cod = codigo.trimmed().toInt(&ok);
    if (!ok) return false;
    return ValorLeitura(QStringLiteral("Select Count(*) From %1 Where %2 = ?").arg(tabela, coluna), {cod}, db).toInt() > 0;
}

// ---- Credit-limit changes ------------------------------------------------------------------------

TConsultaRelatorio ConsultaUltimaAtualizacao(const TFiltroLimite& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select CodCli, NomeCli, LimiteCreditoPadrao, LimiteCredito,"));
    q.Adiciona(QStringLiteral("UltAltLimiteCredito, (LimiteCredito - LimiteCreditoPadrao) as Diferenca"));
    q.Adiciona(QStringLiteral("from Clientes"));
    // Only raised limits qualify: 1500 against a standard of 1000 gives 500, while an equal or
    // lower limit drops out. A null on either side makes the difference null, which drops the
    // customer as well.
    q.Adiciona(QStringLiteral("Where (LimiteCredito - LimiteCreditoPadrao) > 0"));
    q.FiltroInteiro(QStringLiteral("and CodCli = :pCodCli"), f.CodCli);
    q.FiltroData(QStringLiteral("and UltAltLimiteCredito >= :pDtIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and UltAltLimiteCredito <= :pDtFim"), f.DataFin);
    q.Adiciona(QStringLiteral("Order by NomeCli, CodCli"));
    return q;
}

TConsultaRelatorio ConsultaHistoricoLimites(const TFiltroLimite& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodCli, a.NomeCli, b.DtAlteracao, b.Hora, b.Usuario,"));
    q.Adiciona(QStringLiteral("b.LimCreditoAnterior, b.LimCreditoAtual"));
    q.Adiciona(QStringLiteral("from Clientes A, AltCredCliente b"));
    q.Adiciona(QStringLiteral("Where a.CodCli = b.CodCli"));
    q.FiltroInteiro(QStringLiteral("and a.CodCli = :pCodCli"), f.CodCli);
    q.FiltroData(QStringLiteral("and b.DtAlteracao >= :pDtIni"), f.DataIni);
    q.FiltroData(QStringLiteral("and b.DtAlteracao <= :pDtFim"), f.DataFin);
    // MontaLimite prints a customer heading whenever the code changes, so the rows have to come
    // grouped by customer.
    q.Adiciona(QStringLiteral("Order by a.CodCli, b.DtAlteracao, b.Hora, b.CodAltCred"));
    return q;
}

void ConfiguraLimite(TImpressoraTexto& rdp) {
    PaginaTexto(rdp, 96, TFonteTamanho::S17cpp, QStringLiteral("CLIENTES COM LIMITE DE CREDITO ALTERADO"));
}

// Prints one of two layouts, chosen by f.Tipo. The last-update list writes one line per row and
// gives the repeated header its own headings, set column by column; the history groups its rows
// under customer headings and sets no Repeticao.
void MontaLimite(TImpressoraTexto& rdp, const TFiltroLimite& f, QSqlDatabase db) {
    if (f.Tipo == TTipoLimite::UltimaAtualizacao) {
        TLeituraSQL q = ConsultaUltimaAtualizacao(f).Abre(db);
        TFluxoPagina fluxo(rdp, 64);
        fluxo.Cabecalho = [](TFluxoPagina& p) {
            p.CabecalhoRD(QStringLiteral("CLIENTES COM LIM. CREDITO ALTERADO"));
            p.Linha(1, QStringLiteral("CODIGO CLIENTE                      LIM. PADRAO LIM. ATUAL DATA ALT.  DIFERENCA"));
        };
        fluxo.Repeticao = [](TFluxoPagina& p) {
            p.CabecalhoRD(QStringLiteral("CLIENTES COM LIM. CREDITO ALTERADO"));
            const int l = p.LinhaAtual();
            const struct {
                int coluna;
                const char* texto;
            } titulos[] = {{1, "CODIGO"}, {8, "CLIENTE"}, {40, "LIM. PADRAO"}, {56, "LIM. ATUAL"}, {68, "DATA ALT."}, {80, "DIFERENCA"}};
            for (const auto& t : titulos) p.Texto(l, t.coluna, QString::fromLatin1(t.texto));
            p.Avanca();
        };
        fluxo.Inicia();
        while (q.Proxima()) {
            const int l = fluxo.ProximaLinha();
            fluxo.Texto(l, 1, QString::number(q.Inteiro(0)));
            // 25 characters from column 8 end at 32, short of the amount at 40.
            fluxo.Texto(l, 8, q.Texto(1).left(25));
            fluxo.Valor(l, 40, QStringLiteral("######0.00"), q.Real(2));
            fluxo.Valor(l, 56, QStringLiteral("####0.00"), q.Real(3));
            fluxo.Texto(l, 68, TextoData(q.Data(4)));
            fluxo.Valor(l, 80, QStringLiteral("####0.00"), q.Real(5));
            fluxo.Avanca();
        }
        return;
    }
    TLeituraSQL q = ConsultaHistoricoLimites(f).Abre(db);
    TFluxoPagina fluxo(rdp, 64);
    fluxo.Cabecalho = [](TFluxoPagina& p) {
        p.CabecalhoRD(QStringLiteral("ALTERAÇÕES DE LIMITES DE CRÉDITO"));
        p.Avanca();
    };
    fluxo.Inicia();
    // Stands for no customer yet, so that the first row opens a heading.
    int anterior = -1;
    while (q.Proxima()) {
        fluxo.ProximaLinha();
        const int cod = q.Inteiro(0);
        if (cod != anterior) {
            fluxo.Avanca();
            fluxo.Linha(1, QStringLiteral("Cliente: ") + QString::number(cod) + QStringLiteral(" - ") + q.Texto(1));
            const int l = fluxo.LinhaAtual();
            fluxo.Texto(l, 10, QStringLiteral("DATA"));
            fluxo.Texto(l, 22, QStringLiteral("HORA"));
            fluxo.Texto(l, 30, QStringLiteral("USUARIO"));
            fluxo.Texto(l, 49, QStringLiteral("LIM ANTERIOR"));
            fluxo.Texto(l, 72, QStringLiteral("LIM ATUAL"));
            fluxo.Avanca();
        }
        // Read again, because a new customer's heading has moved the line.
        const int l = fluxo.LinhaAtual();
        fluxo.Texto(l, 10, TextoData(q.Data(2)));
        fluxo.Texto(l, 22, q.Texto(3));
        fluxo.Texto(l, 30, q.Texto(4));
        fluxo.Valor(l, 50, QStringLiteral("#######0.00"), q.Real(5));
        fluxo.Valor(l, 70, QStringLiteral("#######0.00"), q.Real(6));
        fluxo.Avanca();
        anterior = cod;
    }
}

bool ImprimeLimite(const TFiltroLimite& f, QSqlDatabase db) {
    const bool historico = f.Tipo == TTipoLimite::Historico;
    // The query is only built here, not opened, and the result is dropped: a filter that cannot be
    // converted stops the print before a printer object exists.
    if (!ConsultaValida([&] { historico ? ConsultaHistoricoLimites(f) : ConsultaUltimaAtualizacao(f); },
                        historico ? kMsgErroHistorico : kMsgErroRelatorio))
        return false;
    TImpressoraTexto rdp;
    ConfiguraLimite(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaLimite(r, f, db); }, historico ? kMsgErroHistorico : kMsgErroRelatorio);
}

// ---- Active and inactive customers ---------------------------------------------------------------

QDate LimiteAtividade(const QDate& hoje, int meses) { return hoje.addMonths(-meses); }

namespace {

// With both fields filled, the active months win and the inactive ones are ignored.
bool Ativo(const TFiltroAtividade& f) { return !f.MesesAtivo.trimmed().isEmpty(); }
QString MesesUsados(const TFiltroAtividade& f) { return Ativo(f) ? f.MesesAtivo.trimmed() : f.MesesInativo.trimmed(); }

}  // namespace

// Finds each customer's last uncancelled order and compares it with today minus the months. The
// active list needs an order, so an inner join serves. The inactive list also wants customers who
// never ordered, so it joins to the left and keeps the cancelled test inside the join; in the
// Where it would remove those customers.
TConsultaRelatorio ConsultaAtividade(const TFiltroAtividade& f, const QDate& hoje) {
    // addMonths falls back to the last day of the month when the day does not exist there: one
    // month before 31 March is the last day of February.
    const QDate limite = LimiteAtividade(hoje, InteiroDigitado(MesesUsados(f)));
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select a.CodCli, a.NomeCli, a.Tel1Cli, Max(b.Data) as MaiorData"));
    if (Ativo(f)) {
        q.Adiciona(QStringLiteral("From Clientes a, Pedidos b"));
        q.Adiciona(QStringLiteral("Where a.CodCli = b.CodCli"));
        q.Adiciona(QStringLiteral("and b.Cancelado = 'N'"));
    } else {
        q.Adiciona(QStringLiteral("From Clientes a left join Pedidos b on a.CodCli = b.CodCli and b.Cancelado = 'N'"));
        // Gives the optional "and" conditions below a Where to attach to.
        q.Adiciona(QStringLiteral("Where 1 = 1"));
    }
    q.FiltroInteiro(QStringLiteral("and a.CodFinal = :pCodFinal"), f.CodFinal);
    q.FiltroInteiro(QStringLiteral("and a.CodAtivCli = :pCodAtivCli"), f.CodAtivCli);
    q.FiltroInteiro(QStringLiteral("and a.CodVen = :pCodVen"), f.CodVen);
    q.Adiciona(QStringLiteral("group by a.CodCli, a.NomeCli, a.Tel1Cli"));
    if (Ativo(f)) {
        q.FiltroValor(QStringLiteral("having Max(b.Data) > :pLimite"), limite);
        // Position 4 is MaiorData, so the customers whose last order is oldest come first.
        q.Adiciona(QStringLiteral("Order by 4, 2, 1"));
    } else {
        // For a customer without an uncancelled order Max gives null, which the comparison alone
        // would not accept; the null test keeps him in the list.
        q.FiltroValor(QStringLiteral("having Max(b.Data) is null or Max(b.Data) < :pLimite"), limite);
        q.Adiciona(QStringLiteral("Order by 2, 1"));
    }
    return q;
}

QVector<TClienteAtividade> ClientesAtividade(const TFiltroAtividade& f, const QDate& hoje, QSqlDatabase db) {
    QVector<TClienteAtividade> r;
    TLeituraSQL q = ConsultaAtividade(f, hoje).Abre(db);
    while (q.Proxima()) r.append({q.Inteiro(0), q.Texto(1), q.Texto(2), q.Data(3)});
    return r;
}

// Returns the message to show, or an empty text when the filter can be used. Zero months is
// accepted and puts the limit at today.
QString ValidaAtividade(const TFiltroAtividade& f) {
    if (f.MesesAtivo.trimmed().isEmpty() && f.MesesInativo.trimmed().isEmpty()) return kMsgNenhumParametro;
    bool ok = false;
    const int n = MesesUsados(f).toInt(&ok);
    if (!ok || n < 0) return kMsgMesesInvalido;
    return {};
}

void ConfiguraAtividade(TImpressoraTexto& rdp) {
    PaginaTexto(rdp, 120, TFonteTamanho::S17cpp, QStringLiteral("RELATORIO DE CLIENTES EM ATIVIDADE"));
}

// ConfiguraAtividade has to run first: the header takes both the title and the page width from
// rdp.
void MontaAtividade(TImpressoraTexto& rdp, const TFiltroAtividade& f, const QDate& hoje, QSqlDatabase db) {
    const QVector<TClienteAtividade> linhas = ClientesAtividade(f, hoje, db);
    const QString meses = MesesUsados(f);
    const QString dica = Ativo(f) ? QStringLiteral("Período de Atividade") : QStringLiteral("Período em inatividade");
    const QString periodo = meses == QLatin1String("1") ? dica + QStringLiteral(" : ") + meses + QStringLiteral(" mês")
                                                         : dica + QStringLiteral(": ") + meses + QStringLiteral(" meses");
    TFluxoPagina fluxo(rdp, 61);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        LinhaVersao(p, 1);
        TituloEPagina(p, 2, rdp.Config.TitulodoRelatorio);
        p.Texto(3, 1, periodo);
        p.Texto(4, 1, QString(rdp.TamanhoQteColunas(), QLatin1Char('-')));
        p.Texto(5, 1, QStringLiteral("Cliente"));
        p.Texto(5, 60, QStringLiteral("Telefone"));
        p.Texto(5, 90, QStringLiteral("Ultima Compra"));
        p.DefineLinha(6);
    };
    fluxo.Inicia();
    for (const TClienteAtividade& c : linhas) {
        const int l = fluxo.ProximaLinha();
        fluxo.Texto(l, 1, c.NomeCli);
        fluxo.Texto(l, 60, c.Tel1Cli);
        // Ten characters from column 93 end at 102, under the last letter of the 13-character
        // heading that starts at 90. A customer without orders gets a blank here.
        fluxo.Texto(l, 93, TextoData(c.MaiorData));
        fluxo.Avanca();
    }
}

bool ImprimeAtividade(const TFiltroAtividade& f, const QDate& hoje, QSqlDatabase db) {
    if (!ConsultaValida([&] { ConsultaAtividade(f, hoje); })) return false;
    TImpressoraTexto rdp;
    ConfiguraAtividade(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaAtividade(r, f, hoje, db); });
}

// ---- Customer credits ----------------------------------------------------------------------------

bool CreditoUtilizado(const QDate& dataPagto, const QString& docGrupo) { return !dataPagto.isNull() || !docGrupo.trimmed().isEmpty(); }

// A credit is an instalment with a negative value. The used and unused conditions repeat in SQL
// the rule of CreditoUtilizado, a payment date or a non-blank group, and the two must stay alike,
// or the filtered list and the totals of MontaCreditos would disagree.
TConsultaRelatorio ConsultaCreditos(const TFiltroCreditos& f) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select CI.CodCli, CI.Documento, CI.ValPrest, CI.DataPagto, CI.DocGrupo, CR.DataEmi,"));
    q.Adiciona(QStringLiteral("CR.Observacao, C.NomeCli"));
    q.Adiciona(QStringLiteral("From CtItRec CI, CtReceb CR, Clientes C"));
    q.Adiciona(QStringLiteral("Where CI.CodCli = CR.CodCli"));
    q.Adiciona(QStringLiteral("And CI.Documento = CR.Documento"));
    q.Adiciona(QStringLiteral("And CI.CodCli = C.CodCli"));
    q.Adiciona(QStringLiteral("And CI.ValPrest < 0"));
    // A null Inativa counts as active.
    q.Adiciona(QStringLiteral("And Coalesce(CI.Inativa, 'N') <> 'S'"));
    q.FiltroInteiro(QStringLiteral("And CI.CodCli = :pCodCli"), f.CodCli);
    q.FiltroInteiro(QStringLiteral("And C.CodAtivCli = :pCodAtivCli"), f.CodAtivCli);
    q.FiltroData(QStringLiteral("And CR.DataEmi >= :pDataEmiIni"), f.DataIni);
    q.FiltroData(QStringLiteral("And CR.DataEmi <= :pDataEmiFin"), f.DataFin);
    // A null payment date meets neither bound, so once a date of use is given, credits without
    // DataPagto drop out, including those that count as used through their group.
    q.FiltroData(QStringLiteral("And CI.DataPagto >= :pDataPagtoIni"), f.DataUtIni);
    q.FiltroData(QStringLiteral("And CI.DataPagto <= :pDataPagtoFin"), f.DataUtFin);
    q.FiltroTexto(QStringLiteral("And CI.Documento = :pDocumento"), f.Documento);
    // Finds the text anywhere in the note; a % or _ that the user types keeps its LIKE meaning.
    if (!f.Observacao.trimmed().isEmpty())
        q.FiltroValor(QStringLiteral("And CR.Observacao like :pObservacao"), QLatin1Char('%') + f.Observacao.trimmed() + QLatin1Char('%'));
    // An empty group mark is no group: the credit is still waiting.
    if (f.Creditos == TCreditos::Utilizados)
        q.Adiciona(QStringLiteral("And (CI.DataPagto Is Not Null or Coalesce(Trim(CI.DocGrupo), '') <> '')"));
    else if (f.Creditos == TCreditos::NaoUtilizados)
        q.Adiciona(QStringLiteral("And (CI.DataPagto Is Null and Coalesce(Trim(CI.DocGrupo), '') = '')"));
    q.Adiciona(QStringLiteral("Order By CI.CodCli, CI.Documento, CR.DataEmi, CI.NPrest"));
    return q;
}

void ConfiguraCreditos(TImpressoraTexto& rdp) {
    PaginaTexto(rdp, 100, TFonteTamanho::S17cpp, QStringLiteral("Crédito de Clientes"));
    rdp.Config.CaptionPreview = QStringLiteral("Crédito de Clientes");
    rdp.Config.CaptionSetup = QStringLiteral("Visualização");
}

// Prints the credits by customer, with totals for each customer and for the whole report. Returns
// false before drawing when there are no rows. The rows must arrive ordered by CodCli, since a
// change of code closes one customer and opens the next.
bool MontaCreditos(TImpressoraTexto& rdp, const TFiltroCreditos& f, QSqlDatabase db) {
    TLeituraSQL q = ConsultaCreditos(f).Abre(db);
    // This already fetches the first row, which is why the loop below tests at its end.
    if (!q.Proxima()) return false;
    const bool todos = f.Creditos == TCreditos::Todos;
    // Later pages carry no header: the page only breaks below line 62.
    TFluxoPagina fluxo(rdp, 66);
    fluxo.Cabecalho = [](TFluxoPagina& p) { p.CabecalhoRD(QStringLiteral("RELATORIO DE CRÉDITO DE CLIENTES")); };
    fluxo.Repeticao = [](TFluxoPagina&) {};
    fluxo.Inicia();
    // A line through the report's own step: optionally one line down first, a new page past 62.
    const auto linhaCredito = [&](const QString& texto, bool avanca) {
        if (avanca) fluxo.Avanca();
        if (fluxo.LinhaAtual() > 62) fluxo.NovaPagina();
        fluxo.Texto(fluxo.LinhaAtual(), 1, texto);
    };
    const auto valor11 = [](double v) { return FormataAlinhado(QStringLiteral("#######0.00"), v); };
    const auto valor12 = [](double v) { return FormataAlinhado(QStringLiteral("########0.00"), v); };
    double total = 0, usado = 0, naoUsado = 0, totalGeral = 0, usadoGeral = 0, naoUsadoGeral = 0;
    // The first total goes on the current line, left free by the last row's Avanca. linhaCredito
    // stays on the line it wrote, so the following totals step down first. Each label is 40
    // characters long, which puts the amount at column 41, where the rows have theirs.
    const auto totaisCliente = [&](const QString& rotulo) {
        linhaCredito(rotulo + valor11(total), false);
        // The split tells something only when all credits are listed; with the other two choices
        // one of the parts is zero.
        if (todos) {
            linhaCredito(QStringLiteral("Total não utilizado                     ") + valor11(naoUsado), true);
            linhaCredito(QStringLiteral("Total utilizado                         ") + valor11(usado), true);
        }
    };
    int anterior = -1;
    do {
        const int cod = q.Inteiro(0);
        if (cod != anterior) {
            if (anterior != -1) {
                totaisCliente(QStringLiteral("Total do cliente                        "));
                // Steps off the last total's line, where linhaCredito stopped; the Avanca after
                // the reset then leaves a blank line before the next customer.
                fluxo.Avanca();
            }
            total = usado = naoUsado = 0;
            fluxo.Avanca();
            fluxo.Linha(1, QStringLiteral("CLIENTE : ") + QString::number(cod) + QStringLiteral(" - ") + q.Texto(7));
            const int l = fluxo.LinhaAtual();
            fluxo.Texto(l, 1, QStringLiteral("Doc."));
            fluxo.Texto(l, 14, QStringLiteral("Emissão"));
            fluxo.Texto(l, 30, QStringLiteral("Pagto."));
            fluxo.Texto(l, 47, QStringLiteral("Valor"));
            fluxo.Texto(l, 61, QStringLiteral("Historico"));
            fluxo.Avanca();
            anterior = cod;
        }
        const int l = fluxo.LinhaAtual();
        // Credits are stored negative and printed positive: -50.00 becomes 50.00.
        const double v = std::fabs(q.Real(2));
        fluxo.Texto(l, 1, q.Texto(1));
        fluxo.Texto(l, 14, TextoData(q.Data(5)));
        fluxo.Texto(l, 30, TextoData(q.Data(3)));
        fluxo.Texto(l, 41, valor11(v));
        // 37 characters from column 61 end at 97, inside the 100 columns.
        fluxo.Texto(l, 61, q.Texto(6).left(37));
        fluxo.Avanca();
        total += v;
        totalGeral += v;
        // A row goes into exactly one of the two parts, so total stays the sum of usado and
        // naoUsado: 100 used and 40 still waiting give 140.
        if (CreditoUtilizado(q.Data(3), q.Texto(4))) {
            usado += v;
            usadoGeral += v;
        } else {
            naoUsado += v;
            naoUsadoGeral += v;
        }
        // These rows are written without ProximaLinha, so the page break is tested here, after
        // each row.
        if (fluxo.LinhaAtual() > 62) fluxo.NovaPagina();
    } while (q.Proxima());
    // The loop closes a customer only when the next one arrives, so the last one is closed here.
    totaisCliente(QStringLiteral("Total do Cliente                        "));
    // Leaves one blank line before the grand totals. Their three labels are 27 characters each, so
    // the amounts line up at column 28.
    fluxo.Avanca(2);
    linhaCredito(QStringLiteral("TOTAL GERAL -------------> ") + valor12(totalGeral), false);
    if (todos) {
        linhaCredito(QStringLiteral("TOTAL NÃO UTILIZADO -----> ") + valor12(naoUsadoGeral), true);
        linhaCredito(QStringLiteral("TOTAL UTILIZADO ---------> ") + valor12(usadoGeral), true);
    }
    return true;
}

bool ImprimeCreditos(const TFiltroCreditos& f, QSqlDatabase db) {
    if (!ConsultaValida([&] { ConsultaCreditos(f); })) return false;
    bool vazio = false;
    // Opens the query once just to see whether there is a row, so that an empty result ends in a
    // notice and no print is started. MontaCreditos runs the query again for the report itself.
    try {
        TLeituraSQL q = ConsultaCreditos(f).Abre(db);
        vazio = !q.Proxima();
    } catch (const EOrvalis& e) {
        Dialogos().Mensagem(kMsgErroRelatorio + e.Mensagem(), TTipoMensagem::Erro);
        return false;
    }
    if (vazio) {
        Dialogos().Mensagem(kMsgNenhumCredito, TTipoMensagem::Aviso);
        return false;
    }
    TImpressoraTexto rdp;
    ConfiguraCreditos(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaCreditos(r, f, db); });
}

// ---- Customers with and without credit -----------------------------------------------------------

std::optional<QDate> CorteBloqueio(const QDate& hoje, std::optional<int> diasCliente, std::optional<int> diasConfig) {
    // The counter's rule, so that the list and the sale agree on who is overdue.
    const int dias = DiasBloqueioCredito(diasCliente, diasConfig);
    // Negative days mean that there is no cut-off. With 5 days it is today minus 5; with 0 it is
    // today, and since the query compares with "<", what falls due today is not yet overdue.
    if (dias < 0) return std::nullopt;
    return hoje.addDays(-dias);
}

// Blocked means over the limit or with something overdue; exactly 0.00 available does not block.
bool CreditoBloqueado(const TClienteCredito& c) { return Centavos(c.Disponivel) < 0 || Centavos(c.Atrasado) > 0; }

// Works out limit, used, available and overdue amounts for each customer. The database sums the
// open instalments and applies the filters on stored columns. Filters on the available or overdue
// amount run here on the rows read, because both are settled only after the cut-off is chosen and
// the subtraction made; so does each ordering other than by name.
QVector<TClienteCredito> ClientesComSemCredito(const TFiltroComSemCred& f, const QDate& hoje, QSqlDatabase db) {
    const bool bloqueados = f.Listar == TListarCredito::Bloqueados;
    // The open-instalment conditions belong to the join: a customer whose instalments are all paid
    // keeps his row with nothing used.
    TConsultaRelatorio q;
    // Without an open instalment the left join yields one row of nulls, and these Coalesce calls
    // make its sum 0 instead of null.
    const QString valor = QStringLiteral("Coalesce(I.ValPrest, 0) - Coalesce(I.Desconto, 0) + Coalesce(I.Acrescimo, 0)");
    // What is due before each of the two cut-offs a customer can have (his own days', the setting's):
    // the counter's rule (CorteBloqueio) picks one of them per customer below.
    q.Adiciona(QStringLiteral("Select C.CodCli, C.NomeCli, Coalesce(C.LimiteCredito, 0), Sum(") + valor + QStringLiteral("),"));
    // When DiasBloqCred is null the computed date is null too, the comparison is not true and the
    // sum stays 0. The same happens in the next sum when pCorteConfig is null.
    q.Adiciona(QStringLiteral("Sum(Case When I.DataVenc < DateAdd(Day, -C.DiasBloqCred, Cast(:pHoje as Date)) Then ") + valor +
               QStringLiteral(" Else 0 End),"));
    q.Adiciona(QStringLiteral("Sum(Case When I.DataVenc < Cast(:pCorteConfig as Date) Then ") + valor +
               QStringLiteral(" Else 0 End), C.DiasBloqCred"));
    // Negative instalments, which are credits, do not count as used limit. An instalment gathered
    // into a group is left out, while one marked 'GRUPO' counts.
    q.Adiciona(QStringLiteral("From Clientes C Left Join CtItRec I On (I.CodCli = C.CodCli And I.ValPrest > 0 And I.DataPagto Is Null"));
    q.Adiciona(QStringLiteral("And (I.DocGrupo Is Null Or Trim(I.DocGrupo) = '' Or I.DocGrupo = 'GRUPO'))"));
    q.Adiciona(QStringLiteral("Where 1 = 1"));
    if (bloqueados) q.Adiciona(QStringLiteral("And C.Credito = 'S'"));
    if (f.Listar == TListarCredito::ComLimite) q.Adiciona(QStringLiteral("And C.LimiteCredito > 0"));
    if (f.Listar == TListarCredito::SemLimite) q.Adiciona(QStringLiteral("And Coalesce(C.LimiteCredito, 0) = 0"));
    q.FiltroInteiro(QStringLiteral("And C.CodCli = :pCodCli"), f.CodCli);
    q.Adiciona(QStringLiteral("Group By C.CodCli, C.NomeCli, C.LimiteCredito, C.DiasBloqCred"));
    q.Adiciona(QStringLiteral("Order By C.NomeCli, C.CodCli"));
    // This is a copy, so filters have to be added to q before this point. pHoje and pCorteConfig
    // stand in plain SQL pieces, not in filter calls, and therefore get their values by hand.
    QVariantMap p = q.Parametros();
    const QVariant lido = ValorLeitura(QStringLiteral("Select DiasBloqCred From Config"), {}, db);
    // A null setting is kept apart from 0, which is a real number of days.
    const std::optional<int> diasConfig = lido.isNull() ? std::nullopt : std::optional<int>(lido.toInt());
    // The setting's cut-off, for the customers without days of their own.
    const std::optional<QDate> corteConfig = CorteBloqueio(hoje, std::nullopt, diasConfig);
    p.insert(QStringLiteral("pHoje"), hoje);
    // Without a cut-off the parameter is still bound, as a null that carries the date type.
    p.insert(QStringLiteral("pCorteConfig"), corteConfig ? QVariant(*corteConfig) : QVariant(QMetaType(QMetaType::QDate)));
    QVector<TClienteCredito> r;
    TLeituraSQL l(q.Sql(), p, db);
    while (l.Proxima()) {
        const std::optional<int> diasCliente = l.Nulo(6) ? std::nullopt : std::optional<int>(l.Inteiro(6));
        const std::optional<QDate> corte = CorteBloqueio(hoje, diasCliente, diasConfig);
        // Equal cut-offs give equal sums, so column 5 serves whenever the dates match, wherever
        // the days came from. With 10 days in the setting and a customer's own 5 chosen, the dates
        // differ and column 4 is read. No cut-off means nothing is overdue.
        const double atrasado = !corte ? 0.0 : corte == corteConfig ? l.Real(5) : l.Real(4);
        TClienteCredito c{l.Inteiro(0), l.Texto(1), l.Real(2), l.Real(3), 0, atrasado};
        c.Disponivel = c.LimiteCredito - c.CredUsado;
        // A limit of 1000.00 with 1000.00 used leaves 0.00 and appears in neither of these two
        // lists.
        if (f.Listar == TListarCredito::ComDisponivel && Centavos(c.Disponivel) <= 0) continue;
        if (f.Listar == TListarCredito::Ultrapassado && Centavos(c.Disponivel) >= 0) continue;
        if (bloqueados && !CreditoBloqueado(c)) continue;
        r.append(c);
    }
    const auto chave = [&](const TClienteCredito& c) {
        switch (f.Ordem) {
        case TOrdemCredito::Limite: return c.LimiteCredito;
        case TOrdemCredito::Usado: return c.CredUsado;
        case TOrdemCredito::Disponivel: return c.Disponivel;
        case TOrdemCredito::Nome: break;
        }
        return 0.0;
    };
    // The order is ascending, and the stable sort keeps the query's name order among customers
    // with equal amounts.
    if (f.Ordem != TOrdemCredito::Nome)
        std::stable_sort(r.begin(), r.end(), [&](const TClienteCredito& a, const TClienteCredito& b) { return chave(a) < chave(b); });
    return r;
}

void ConfiguraComSemCred(TImpressoraTexto& rdp, TListarCredito listar) {
    const bool bloqueados = listar == TListarCredito::Bloqueados;
    // The blocked list has one column more: its 12-character picture at column 98 reaches 109. In
    // the other lists the last picture, 14 characters from column 82, ends at 95, so 96 columns
    // are enough.
    PaginaTexto(rdp, bloqueados ? 110 : 96, bloqueados ? TFonteTamanho::S12cpp : TFonteTamanho::S10cpp, QStringLiteral("Clientes com e sem crédito"));
    rdp.Config.CaptionPreview = QStringLiteral("Clientes com e sem crédito");
    rdp.Config.CaptionSetup = QStringLiteral("Impressão");
}

void MontaComSemCred(TImpressoraTexto& rdp, const TFiltroComSemCred& f, const QDate& hoje, QSqlDatabase db) {
    const bool bloqueados = f.Listar == TListarCredito::Bloqueados;
    const QVector<TClienteCredito> linhas = ClientesComSemCredito(f, hoje, db);
    TFluxoPagina fluxo(rdp, 62);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        p.CabecalhoRD(QStringLiteral("RELATÓRIO DE CLIENTES COM E SEM CRÉDITO"));
        // kOpcoesListar is indexed by the number of the enum value, so both must keep the same
        // order. The line below takes out the caption's '&' and relies on there being one, since
        // indexOf gives -1 otherwise.
        QString opcao = kOpcoesListar.value(int(f.Listar));
        opcao.remove(opcao.indexOf(QLatin1Char('&')), 1);
        p.Texto(4, 1, opcao);
        p.Texto(6, 1, QStringLiteral("Cliente"));
        p.Texto(6, 46, QStringLiteral("Limite Crédito"));
        p.Texto(6, 67, QStringLiteral("Crédito Usado"));
        p.Texto(6, 86, QStringLiteral("Disponível"));
        if (bloqueados) p.Texto(6, 102, QStringLiteral("Atrasado"));
        p.DefineLinha(7);
    };
    // Pages after the first go without title and headings.
    fluxo.Repeticao = [](TFluxoPagina&) {};
    fluxo.Inicia();
    for (const TClienteCredito& c : linhas) {
        const int l = fluxo.ProximaLinha();
        fluxo.Texto(l, 1, c.NomeCli);
        fluxo.Valor(l, 46, QStringLiteral("##########0.00"), c.LimiteCredito);
        fluxo.Valor(l, 66, QStringLiteral("##########0.00"), c.CredUsado);
        fluxo.Valor(l, 82, QStringLiteral("##########0.00"), c.Disponivel);
        if (bloqueados) fluxo.Valor(l, 98, QStringLiteral("########0.00"), c.Atrasado);
        fluxo.Avanca();
    }
}

bool ImprimeComSemCred(const TFiltroComSemCred& f, const QDate& hoje, QSqlDatabase db) {
    // Only the customer code is typed text here, Listar and Ordem being fixed choices; the
    // conversion is run for its error alone.
    if (!ConsultaValida([&] {
            if (!TextoVazio(f.CodCli)) InteiroDigitado(f.CodCli);
        }))
        return false;
    TImpressoraTexto rdp;
    ConfiguraComSemCred(rdp, f.Listar);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaComSemCred(r, f, hoje, db); });
}

// ---- Customers below the minimum billing ---------------------------------------------------------

double FaturamentoMinimo(QSqlDatabase db) { return ValorLeitura(QStringLiteral("Select FatMinimo From Config"), {}, db).toDouble(); }

// Sums the open, active instalments, up to the reference date when one is given, and keeps the
// customers below minimo. The inner join means that a customer with no such instalment does not
// appear. Nothing filters by sign, so an open credit lowers the sum.
QVector<TClienteFaturamento> ClientesAbaixoMinimo(const TFiltroCliFat& f, double minimo, QSqlDatabase db) {
    TConsultaRelatorio q;
    q.Adiciona(QStringLiteral("Select b.CodCli, b.NomeCli, b.Tel1Cli,"));
    q.Adiciona(QStringLiteral("Sum(Coalesce(a.ValPrest, 0) - Coalesce(a.Desconto, 0) + Coalesce(a.Acrescimo, 0)) as ValorFaturado"));
    q.Adiciona(QStringLiteral("from CtItRec a, Clientes b"));
    q.Adiciona(QStringLiteral("Where a.DataPagto is Null"));
    q.Adiciona(QStringLiteral("and a.CodCli = b.CodCli"));
    q.Adiciona(QStringLiteral("and Coalesce(a.Inativa, 'N') = 'N'"));
    // Instalments gathered into a group count through the group document's own.
    q.Adiciona(QStringLiteral("and (a.DocGrupo is Null or Trim(a.DocGrupo) = '' or a.DocGrupo = 'GRUPO')"));
    q.FiltroData(QStringLiteral("and a.DataVenc <= :pDataRef"), f.DataRef);
    q.Adiciona(QStringLiteral("Group By b.CodCli, b.NomeCli, b.Tel1Cli"));
    q.Adiciona(QStringLiteral("Order By 4 Desc, 2, 1"));
    QVector<TClienteFaturamento> r;
    TLeituraSQL l = q.Abre(db);
    while (l.Proxima()) {
        const TClienteFaturamento c{l.Inteiro(0), l.Texto(1), l.Texto(2), l.Real(3)};
        // Compared here in cents and not in a Having: with a minimum of 100.00 a sum of 99.99 is
        // listed, while 99.996 rounds to 100.00 and is not.
        if (Centavos(c.Faturado) < Centavos(minimo)) r.append(c);
    }
    return r;
}

void ConfiguraCliFat(TImpressoraTexto& rdp) {
    PaginaTexto(rdp, 120, TFonteTamanho::S17cpp, QStringLiteral("CLIENTES SEM FATURAMENTO MÍNIMO"));
}

// minimo comes in as a parameter, so that the selection, the header and the difference column work
// with the same figure.
void MontaCliFat(TImpressoraTexto& rdp, const TFiltroCliFat& f, double minimo, QSqlDatabase db) {
    const QVector<TClienteFaturamento> linhas = ClientesAbaixoMinimo(f, minimo, db);
    TFluxoPagina fluxo(rdp, 61);
    fluxo.Cabecalho = [&](TFluxoPagina& p) {
        LinhaVersao(p, 1);
        TituloEPagina(p, 2, rdp.Config.TitulodoRelatorio);
        p.Texto(3, 1, QStringLiteral("Faturamento Mínimo : ") + FormataFloat(QStringLiteral("######0.00"), minimo));
        // Repeats the width set in ConfiguraCliFat and has to change with it.
        p.Texto(4, 1, QString(120, QLatin1Char('-')));
        p.Texto(5, 1, QStringLiteral("Cliente"));
        p.Texto(5, 55, QStringLiteral("Telefone"));
        p.Texto(5, 82, QStringLiteral("Faturado"));
        p.Texto(5, 101, QStringLiteral("Diferença"));
        p.DefineLinha(6);
    };
    fluxo.Inicia();
    for (const TClienteFaturamento& c : linhas) {
        const int l = fluxo.ProximaLinha();
        fluxo.Texto(l, 1, c.NomeCli);
        fluxo.Texto(l, 55, c.Tel1Cli);
        fluxo.Valor(l, 80, QStringLiteral("######0.00"), c.Faturado);
        // Positive in each row, since only sums below the minimum get here: 500.00 against 320.00
        // prints 180.00.
        fluxo.Valor(l, 100, QStringLiteral("######0.00"), minimo - c.Faturado);
        fluxo.Avanca();
    }
}

bool ImprimeCliFat(const TFiltroCliFat& f, QSqlDatabase db) {
    // An empty reference date is accepted and puts no upper bound on the due dates.
    if (!ConsultaValida([&] {
            if (!TextoVazio(f.DataRef)) DataDigitada(f.DataRef);
        }))
        return false;
    RenovaContexto(db);
    const double minimo = FaturamentoMinimo(db);
    TImpressoraTexto rdp;
    ConfiguraCliFat(rdp);
    return ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaCliFat(r, f, minimo, db); });
}

}  // namespace orv::relatorios::clientes
