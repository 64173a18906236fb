/*
 * Turns the filter of the receivables list into SQL with bound values, reads the matching
 * instalments screen by screen, sums them, and settles, inactivates or prints the rows picked from
 * them. CondicoesAdm builds the conditions for both the list and the totals, so one filter drives
 * the two statements. TLeituraAdm holds one open statement between calls of Proximas, which may
 * keep back a row for the next screen. The two writers work on rows as the list read them and
 * repeat the open-instalment test in their updates; a row that no longer matches throws and
 * abandons the whole set.
 */
#include "finance/cobranca/AdmCtReceb.h"

#include "finance/LancamentosUC.h"
#include "finance/registros/Registros.h"
#include "foundation/Auditoria.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"

#include <algorithm>

namespace orv::cobranca {

namespace {

// Indiferente adds nothing, and Nao also accepts null: FezRemessa with Nao gives "and
// (c.FezRemessa = 0 or c.FezRemessa is null)". The column and the literals are spliced into the
// text, so pass constants here and leave typed values to bound parameters.
void CondSimNao(QStringList& w, TSimNao v, const QString& coluna, const QString& sim, const QString& nao) {
    if (v == TSimNao::Sim) w << QStringLiteral("and (c.%1 = %2)").arg(coluna, sim);
    if (v == TSimNao::Nao) w << QStringLiteral("and (c.%1 = %2 or c.%1 is null)").arg(coluna, nao);
}

QString Chave(const TLinhaAdm& l) { return financeiro::NomeParcela(l.Duplicata, l.Documento, l.NPrest); }

QString RelatoAuditoria(const QString& inicio, const TLinhaAdm& l) {
    return QStringLiteral("%1Cliente %2\rDocumento: %3\rParcela: %4").arg(inicio).arg(l.CodCli).arg(l.Documento).arg(l.NPrest);
}

}  // namespace

// The left joins keep CTRECEB the driving stream, so that in the list's own order the documents come
// straight from their (issue date, document, customer) index.
namespace {

// The conditions of the filter, their values in r.Valores and the text in r.Sql.
TConsultaAdm CondicoesAdm(const TFiltroAdm& f, const QDate& hoje) {
    // Binding is by position: a value must enter r.Valores at the moment its "?" enters the text,
    // in the same order, or later conditions receive each other's values.
    TConsultaAdm r;
    QStringList w;
    // The first condition carries no "and" because both callers place this text right after
    // "Where" or an "and" of their own; what is added below has to bring its own.
    w << QStringLiteral("(c.DocGrupo is Null or c.DocGrupo = '' or c.DocGrupo = 'GRUPO')")
      << QStringLiteral("and c.Datapagto is Null");
    w << (f.MostrarInativas ? QStringLiteral("and c.Inativa = 'S'") : QStringLiteral("and c.Inativa <> 'S'"));
    // Credits are negative instalments of documents starting with CRED, the normal list holds
    // positive ones, and an instalment of exactly zero appears in neither.
    w << (f.SomenteCreditos ? QStringLiteral("and a.Documento like 'CRED%' and c.ValPrest < 0")
                            : QStringLiteral("and c.ValPrest > 0"));
    CondSimNao(w, f.Carta1, QStringLiteral("Carta1"), QStringLiteral("'S'"), QStringLiteral("'N'"));
    CondSimNao(w, f.Carta2, QStringLiteral("Carta2"), QStringLiteral("'S'"), QStringLiteral("'N'"));
    CondSimNao(w, f.Carta3, QStringLiteral("Carta3"), QStringLiteral("'S'"), QStringLiteral("'N'"));
    CondSimNao(w, f.BoletoEmitido, QStringLiteral("BoletaChegou"), QStringLiteral("'S'"), QStringLiteral("'N'"));
    CondSimNao(w, f.FezRemessa, QStringLiteral("FezRemessa"), QStringLiteral("1"), QStringLiteral("0"));
    // Adds one condition with its single "?" and the value together, which keeps text and values
    // in step.
    auto cond = [&](const QString& texto, const QVariant& v) {
        w << texto;
        r.Valores << v;
    };
    if (f.BcoRemessa) cond(QStringLiteral("and c.BcoRemessa = ?"), *f.BcoRemessa);
    if (f.CodCli) cond(QStringLiteral("and a.CodCli = ?"), *f.CodCli);
    // With payment forms 1 and 4 checked and SemFinalizadora set, this gives "and (a.CodFinal in
    // (?, ?) or a.CodFinal is Null)". With no form checked SemFinalizadora has no effect, since
    // the whole condition is left out.
    if (!f.Finalizadoras.isEmpty()) {
        QStringList marcas;
        for (int cod : f.Finalizadoras) {
            marcas << QStringLiteral("?");
            r.Valores << cod;
        }
        const QString em = QStringLiteral("a.CodFinal in (%1)").arg(marcas.join(QStringLiteral(", ")));
        w << (f.SemFinalizadora ? QStringLiteral("and (%1 or a.CodFinal is Null)").arg(em) : QStringLiteral("and ") + em);
    }
    // An invalid QDate stands for an empty bound, so each end of a period can be given alone.
    if (f.DataEmiIni.isValid()) cond(QStringLiteral("and a.DataEmi >= ?"), f.DataEmiIni);
    if (f.DataEmiFin.isValid()) cond(QStringLiteral("and a.DataEmi <= ?"), f.DataEmiFin);
    // The remittance date is a timestamp: the end day counts whole.
    if (f.DataRemessaIni.isValid()) cond(QStringLiteral("and c.DataRemessa >= ?"), QDateTime(f.DataRemessaIni, QTime(0, 0)));
    // An end day of 10/03 becomes "before 11/03 00:00", which still takes a remittance made at
    // 23:59 on the 10th.
    if (f.DataRemessaFin.isValid())
        cond(QStringLiteral("and c.DataRemessa < ?"), QDateTime(f.DataRemessaFin.addDays(1), QTime(0, 0)));
    if (f.DataVencIni.isValid()) cond(QStringLiteral("and c.DataVenc >= ?"), f.DataVencIni);
    if (f.DataVencFin.isValid()) cond(QStringLiteral("and c.DataVenc <= ?"), f.DataVencFin);
    if (f.ValPrestIni) cond(QStringLiteral("and c.ValPrest >= ?"), *f.ValPrestIni);
    if (f.ValPrestFin) cond(QStringLiteral("and c.ValPrest <= ?"), *f.ValPrestFin);
    // n days overdue or more: due on hoje − n or before.
    if (f.InadimplenciaIni) cond(QStringLiteral("and c.DataVenc <= ?"), hoje.addDays(-*f.InadimplenciaIni));
    // The comparison turns round because more days overdue means an earlier due date. With hoje
    // 31/03, from 10 to 30 days overdue means due from 01/03 to 21/03. Given alone, this upper
    // limit also lets through instalments not yet due.
    if (f.InadimplenciaFin) cond(QStringLiteral("and c.DataVenc >= ?"), hoje.addDays(-*f.InadimplenciaFin));

    r.Sql = w.join(QStringLiteral("\n"));
    return r;
}

// Maps a clicked column to a fixed piece of "order by" text. An empty result means the list's own
// order, and both MontaFiltroAdm and TLeituraAdm rely on that meaning, so a new column needs a
// non-empty text here.
QString OrdemAdm(int coluna) {
    switch (coluna) {
    case 1: return QStringLiteral("a.Documento");
    case 2: return QStringLiteral("c.NPrest");
    case 3: return QStringLiteral("c.Duplicata");
    case 4: return QStringLiteral("c.DataVenc");
    case 5: return QStringLiteral("c.ValPrest");
    case 10: return QStringLiteral("b.NomeCli");
    case 12: return QStringLiteral("c.DataVenc desc");
    case 13: return QStringLiteral("a.CodCli");
    default: return {};
    }
}

}  // namespace

// Only the clicked column is reversed; the key columns after it stay ascending. Order 12 with
// Decrescente drops the five characters of " desc" and leaves "c.DataVenc", while order 5 becomes
// "c.ValPrest desc". In the list's own order Decrescente is ignored.
TConsultaAdm MontaFiltroAdm(const TFiltroAdm& f, const QDate& hoje) {
    TConsultaAdm r = CondicoesAdm(f, hoje);
    QString coluna = OrdemAdm(f.Ordem);
    // Days overdue run against the due date: the other way round is the due date ascending.
    if (f.Decrescente && !coluna.isEmpty())
        coluna = coluna.endsWith(QLatin1String(" desc")) ? coluna.chopped(5) : coluna + QStringLiteral(" desc");
    // The own order leaves NPrest out so that it matches the document index; Proximas then puts
    // the instalments in number order.
    const QString ordem = coluna.isEmpty() ? QStringLiteral("order by a.DataEmi, a.Documento, a.CodCli")
                                           : QStringLiteral("order by %1, a.CodCli, a.Documento, c.NPrest").arg(coluna);
    // The three texts go in through one arg call, which replaces the markers in a single pass, so
    // a percent sign inside the conditions, as in 'CRED%', is not taken for a marker. The NPrest
    // test drops documents for which the left join found no instalment.
    r.Sql = QStringLiteral(
                "Select %1\n"
                "From CtReceb a\n"
                "Left Join CtItRec c On c.CodCli = a.CodCli And c.Documento = a.Documento\n"
                "Left Join Clientes b On b.CodCli = a.CodCli\n"
                "Where c.NPrest is not null and %2\n"
                "%3")
                .arg(kColunasAdm, r.Sql, ordem);
    return r;
}

// The customers' names take no part in the totals, and the documents only when a condition needs
// their own columns (issue date, payment form): the customer and the document are the
// instalment's own key, so most selections are summed over the instalments alone.
TConsultaAdm MontaTotaisAdm(const TFiltroAdm& f, const QDate& hoje) {
    // The two replacements move the key conditions to the instalment's own columns without
    // touching the number or order of the "?", so r.Valores stays valid. They match the exact
    // wording used in CondicoesAdm; if that wording changes, the join below comes back but the
    // conditions still hold.
    TConsultaAdm r = CondicoesAdm(f, hoje);
    r.Sql.replace(QStringLiteral("a.CodCli ="), QStringLiteral("c.CodCli ="));
    r.Sql.replace(QStringLiteral("a.Documento like"), QStringLiteral("c.Documento like"));
    // After the replacements "a." is left only by the issue date and payment form conditions. This
    // is a plain text search, so a new condition on the document must keep the alias "a." to bring
    // the join in.
    const bool documentos = r.Sql.contains(QStringLiteral("a."));
    r.Sql = QStringLiteral("Select Count(*), Sum(c.ValPrest - Coalesce(c.Desconto, 0) + Coalesce(c.Acrescimo, 0))\n"
                           "From CtItRec c\n"
                           "%1"
                           "Where %2")
                .arg(documentos ? QStringLiteral("Join CtReceb a On a.CodCli = c.CodCli And a.Documento = c.Documento\n") : QString(),
                     r.Sql);
    return r;
}

TTotaisAdm TotaisAdm(const TFiltroAdm& f, const QDate& hoje, QSqlDatabase db) {
    const TConsultaAdm c = MontaTotaisAdm(f, hoje);
    TLeituraSQL q(c.Sql, c.Valores, db);
    TTotaisAdm t;
    if (q.Proxima()) {
        t.Quantidade = q.Inteiro(0);
        t.Valor = Arredonda(q.Real(1), 4);
    }
    q.Fecha();
    return t;
}

// For example 100.00 with discount 5.00 and surcharge 2.50 gives 97.50. BaixaMarcadas posts this
// figure to the ledger and writes it as the value paid.
double ValorLiquido(const TLinhaAdm& l) { return Arredonda(l.ValPrest - l.Desconto + l.Acrescimo, 4); }

// What survives between two calls of Proximas: the open statement, whether its end was met, and
// the row read too far.
struct TLeituraAdm::TDados {
    TLeituraSQL q;
    bool ordemPropria = true;
    // Once set it stays set, so Le does not touch the statement again after Proximas has closed
    // it.
    bool fim = false;
    std::optional<TLinhaAdm> adiantada;   // the first row of the next screen's first document

    bool Le(TLinhaAdm& l) {
        if (fim) return false;
        if (!q.Proxima()) {
            fim = true;
            return false;
        }
        l = LinhaAdm(q);
        return true;
    }
};

// Reads by position, so the indexes must follow the column order of kColunasAdm; a column inserted
// in the middle there shifts the numbers after it here. Marcado is not read and keeps its default
// of false.
TLinhaAdm LinhaAdm(const TLeituraSQL& q) {
    TLinhaAdm l;
    l.CodCli = q.Inteiro(0);
    l.NomeCli = q.Texto(1);
    l.Documento = q.Texto(2);
    l.NPrest = q.Inteiro(3);
    l.Duplicata = q.Texto(4);
    l.ValPrest = q.Real(5);
    l.DataVenc = q.Data(6);
    l.DataEmi = q.Data(7);
    l.Acrescimo = q.Real(8);
    l.Desconto = q.Real(9);
    l.ValPagto = q.Real(10);
    l.DataPagto = q.Data(11);
    l.Inativa = q.Texto(12);
    l.Inadimplencia = q.Inteiro(13);
    l.NossoNumero = q.Texto(14).trimmed();
    l.FezRemessa = q.Inteiro(15) == 1;
    return l;
}

// Builds the statement but fetches no row; the first call of Proximas does. The own-order flag
// comes from the same OrdemAdm result that shaped the "order by", so the two cannot disagree.
TLeituraAdm::TLeituraAdm(const TFiltroAdm& f, const QDate& hoje, QSqlDatabase db) : d(std::make_unique<TDados>()) {
    const TConsultaAdm c = MontaFiltroAdm(f, hoje);
    d->q = TLeituraSQL(c.Sql, c.Valores, db);
    d->ordemPropria = OrdemAdm(f.Ordem).isEmpty();
}

TLeituraAdm::~TLeituraAdm() = default;

// A row kept back still has to be delivered, so the end needs both tests. Even an empty selection
// reports false until a first call of Proximas has tried to read.
bool TLeituraAdm::Fim() const { return d->fim && !d->adiantada; }

// Takes the row kept from the previous screen first, then reads until the screen is full. In the
// own order, asking for 60 rows when the 60th is the first of three instalments returns 62 and
// keeps the 63rd; in a clicked column's order it returns 60. Pass at least 1, because the document
// test looks at the last row already taken.
QVector<TLinhaAdm> TLeituraAdm::Proximas(int linhas) {
    QVector<TLinhaAdm> r;
    if (d->adiantada) {
        r << *d->adiantada;
        d->adiantada.reset();
    }
    TLinhaAdm l;
    while (d->Le(l)) {
        // In the list's own order a screen ends with its last document whole.
        if (r.size() >= linhas &&
            (!d->ordemPropria || l.Documento != r.last().Documento || l.CodCli != r.last().CodCli || l.DataEmi != r.last().DataEmi)) {
            // This row has already left the statement, so it must be kept for the next call or it
            // would be missing from the list.
            d->adiantada = l;
            break;
        }
        r << l;
    }
    if (d->fim) d->q.Fecha();
    // The documents come in (issue date, document, customer) order straight from their index, so
    // the first rows arrive without sorting the whole selection; instalments in number order here.
    if (d->ordemPropria)
        std::stable_sort(r.begin(), r.end(), [](const TLinhaAdm& a, const TLinhaAdm& b) {
            // Sorting each screen by itself is enough because no document is split between two
            // screens. The first three keys repeat the statement's order, so the sort is there to
            // move instalments within their document.
            if (a.DataEmi != b.DataEmi) return a.DataEmi < b.DataEmi;
            if (a.Documento != b.Documento) return a.Documento < b.Documento;
            if (a.CodCli != b.CodCli) return a.CodCli < b.CodCli;
            return a.NPrest < b.NPrest;
        });
    return r;
}

// A positive limite makes one call, so in the own order the result can exceed it by the rest of
// the last document. Otherwise it reads in blocks of 4096 until Fim.
QVector<TLinhaAdm> FiltraTitulos(const TFiltroAdm& f, const QDate& hoje, int limite, QSqlDatabase db) {
    TLeituraAdm leitura(f, hoje, db);
    if (limite > 0) return leitura.Proximas(limite);
    QVector<TLinhaAdm> r;
    while (!leitura.Fim()) r += leitura.Proximas(4096);
    return r;
}

// The customer "MERCADO CENTRAL" with document 123 gives "BAIXA ADM.CT.RECEB.-CLI: MERCADO CE -
// DOC: 123".
QString HistoricoBaixaAdm(const TLinhaAdm& l) {
    return QStringLiteral("BAIXA ADM.CT.RECEB.-CLI: %1 - DOC: %2").arg(l.NomeCli.left(10), l.Documento);
}

// The checks run before the transaction begins. Cost unit 0 is accepted and only a negative one
// counts as missing, whereas for the account 0 is the missing value.
void BaixaMarcadas(const QVector<TLinhaAdm>& marcadas, int codUC, int codConta, const QDate& data, QSqlDatabase db) {
    if (marcadas.isEmpty()) throw EOrvalis(QStringLiteral("Não foi selecionado nenhum documento para baixa!"));
    if (codUC < 0 || codConta == 0) throw EOrvalis(QStringLiteral("Unidade de custo e conta devem ser informados!"));
    // The block can run more than once when transactions conflict, so the ledger writer is created
    // inside it and each run starts with a fresh one. Keep anything that accumulates inside the
    // block too.
    RepeteEmConflito(db, [&] {
        financeiro::TLancadorUC lancador(db);
        lancador.Reserva({codUC});
        for (const TLinhaAdm& l : marcadas) {
            const double v = ValorLiquido(l);
            // The ledger entry comes before the update because the instalment stores its number,
            // CodLanc; the same v goes to both, so ledger and instalment agree.
            const int codLanc = lancador.Lanca({codUC, data, codConta, HistoricoBaixaAdm(l), v});
            // Still open, in no group and of the value, discount and surcharge the list showed:
            // another workstation's settlement of the same row leaves nothing to update here.
            QSqlQuery u = ExecutaSQL(
                QStringLiteral("Update CtItRec set ValPagto = ?, DataPagto = ?, CodUC = ?, CodLanc = ?,\n"
                               "  BaixaBanco = Case When FezRemessa = 1 Then 'P' Else BaixaBanco End\n"
                               "Where CodCli = ? And Documento = ? And NPrest = ? And ValPrest = ?\n"
                               "And Coalesce(Desconto, 0) = ? And Coalesce(Acrescimo, 0) = ? And ") +
                    kCondAberta,
                {v, data, codUC, codLanc, l.CodCli, l.Documento, l.NPrest, l.ValPrest, l.Desconto, l.Acrescimo}, db);
            // Throwing inside the block also abandons the ledger entry just made and the rows
            // settled before this one. A row marked twice ends here as well, since its first
            // update already filled DataPagto.
            if (u.numRowsAffected() != 1) throw EOrvalis(financeiro::MsgParcelaAlterada(Chave(l)));
            // Written through the same connection and inside the block, so the audit line stands
            // or falls with the settlement.
            GravaAuditoria(UsuarioAtual, kModuloAdm, RelatoAuditoria(QStringLiteral("Baixa : "), l), db);
        }
        lancador.Conclui();
    });
}

// Judges by FezRemessa as the list read it, without going to the database; an empty result means
// there is nothing to ask about.
QStringList RegistradasNoBanco(const QVector<TLinhaAdm>& marcadas) {
    QStringList r;
    for (const TLinhaAdm& l : marcadas)
        if (l.FezRemessa) r << QStringLiteral("%1 (%2)").arg(Chave(l), l.NomeCli);
    return r;
}

void InativaMarcadas(const QVector<TLinhaAdm>& marcadas, QSqlDatabase db) {
    if (marcadas.isEmpty()) throw EOrvalis(QStringLiteral("Não foi selecionado nenhum documento para baixa!"));
    // Looks at the list's own data first, to name an already inactive row precisely before
    // anything is written. The update below tests Inativa again for changes made since the list
    // was read; unlike a settlement, it does not compare the values.
    for (const TLinhaAdm& l : marcadas)
        if (l.Inativa == QLatin1String("S")) throw EOrvalis(QStringLiteral("A parcela %1 já está inativa.").arg(Chave(l)));
    RepeteEmConflito(db, [&] {
        for (const TLinhaAdm& l : marcadas) {
            QSqlQuery u = ExecutaSQL(QStringLiteral("Update CtItRec set Inativa = 'S',\n"
                                                    "  BaixaBanco = Case When FezRemessa = 1 Then 'P' Else BaixaBanco End\n"
                                                    "Where CodCli = ? And Documento = ? And NPrest = ? And Inativa <> 'S' And ") +
                                         kCondAberta,
                                     {l.CodCli, l.Documento, l.NPrest}, db);
            if (u.numRowsAffected() != 1) throw EOrvalis(financeiro::MsgParcelaAlterada(Chave(l)));
            GravaAuditoria(UsuarioAtual, kModuloAdm, RelatoAuditoria(QStringLiteral("Inativacao : "), l), db);
        }
    });
}

void ImprimeRelacaoTitulos(TImpressoraTexto& rdp, const QVector<TLinhaRelacao>& linhas, bool ocorrencia,
                           const QDateTime& agora) {
    const QString titulo = QStringLiteral("Relação de Títulos");
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.Acentuacao = TAcentuacao::SemAcento;
    rdp.Config.TitulodoRelatorio = titulo;
    rdp.Config.Preview = true;
    rdp.Abre();
    // linha is the next line to print and is shared with cabecalho, which resets it to 1 and
    // leaves it on 5, the first row below the column titles.
    int linha = 1, pagina = 1;
    auto cabecalho = [&] {
        linha = 1;
        const QString data = agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        rdp.Imprime(linha, 1, QStringLiteral("ORVALIS VERSAO 6"));
        // The date has 19 characters, so it starts at column 77 and ends at 95; the page number is
        // aligned the same way.
        rdp.Imprime(linha++, 96 - data.size(), data);
        const QString pag = QStringLiteral("pagina : %1").arg(pagina);
        rdp.Imprime(linha, (96 - titulo.size()) / 2, RemoveAcentos(titulo));
        rdp.Imprime(linha++, 96 - pag.size(), pag);
        rdp.Imprime(linha++, 1, QString(96, QLatin1Char('-')));
        rdp.Imprime(linha, 1, QStringLiteral("Documento"));
        rdp.Imprime(linha, 15, QStringLiteral("Duplicata"));
        rdp.Imprime(linha, 30, QStringLiteral("Cliente"));
        rdp.Imprime(linha, 57, QStringLiteral("Vencimento"));
        rdp.Imprime(linha, 70, QStringLiteral("      Valor"));
        if (ocorrencia) rdp.Imprime(linha, 84, QStringLiteral("OCORRENCIA"));
        ++linha;
    };
    cabecalho();
    double total = 0;
    for (const TLinhaRelacao& l : linhas) {
        if (linha > 61) {
            rdp.NovaPagina();
            ++pagina;
            cabecalho();
        }
        rdp.Imprime(linha, 1, RemoveAcentos(l.Documento));
        rdp.Imprime(linha, 15, RemoveAcentos(l.Duplicata));
        // Cut to 25 characters, the name ends at column 54 and stays clear of the due date at 57.
        rdp.Imprime(linha, 30, RemoveAcentos(l.NomeCli.left(25)));
        rdp.Imprime(linha, 57, l.DataVenc.toString(QStringLiteral("dd/MM/yyyy")));
        rdp.ImprimeValor(linha, 70, QStringLiteral("######0.00"), l.Valor);
        if (ocorrencia) rdp.Imprime(linha, 84, l.Ocorrencia);
        // Rounding at each addition keeps binary fractions from building up over a long list.
        total = Arredonda(total + l.Valor, 4);
        ++linha;
    }
    ++linha;
    rdp.Imprime(linha++, 1, QStringLiteral("Qtd Titulos : %1").arg(linhas.size()));
    rdp.Imprime(linha, 1, QStringLiteral("Total.......: ") + FormataFloat(QStringLiteral("######0.00"), total));
}

}  // namespace orv::cobranca
