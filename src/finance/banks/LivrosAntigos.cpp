/*
 * Keeps two ledgers with running balances, bank entries per account and accounting entries per
 * cost unit, along with the standard bank texts and printouts of both ledgers and the chart of
 * accounts. Each ledger write runs inside RepeteEmConflito and follows one order: lock the header
 * row, check or number the entry, write it, then have a stored procedure recompute the balances
 * from that place on. Changes and deletes also take the entry as it was loaded and refuse when the
 * stored row no longer matches it. Refusals leave as EOrvalis carrying the text to show. The print
 * functions set up the printer, open it and track line and page themselves.
 */
#include "finance/banks/LivrosAntigos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "platform/FluxoPagina.h"
#include "foundation/Sessao.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>

namespace orv::bancos {

// One text for each way a loaded entry can fail to match the stored one: changed, deleted, or its
// number taken again by another entry.
const QString kMsgLancAlteradoOutraEstacao =
    QStringLiteral("Lançamento alterado por outra estação! Filtre novamente e repita a operação.");
// Raised when a new accounting entry whose account is not of nature C would leave a negative
// balance at its place.
const QString kMsgSaldoInsuficiente = QStringLiteral("Não existe saldo suficiente para realizar este lançamento.");

namespace {

// Locks the header row of a ledger; the read of its next number and every re-chain of it happen
// under this lock, so a second workstation waits here (and is retried) instead of interleaving.
void TravaCabecalho(const QString& sql, int codigo, const QString& mensagem, QSqlDatabase db) {
    // With Lock takes the row lock as the row is fetched and holds it until the transaction ends,
    // so this must run inside the same transaction as the writes it protects.
    QSqlQuery q = ExecutaSQL(sql, {codigo}, db);
    // No row can mean two things. A fetch error goes out as a database error, so a lock conflict
    // stays recognisable as one; a missing header row is a plain refusal with the caller's
    // message.
    if (!q.next()) {
        if (q.lastError().isValid()) throw ErroBanco(q.lastError());
        throw EOrvalis(mensagem);
    }
}

// Bank entries are numbered and chained per account, so the account row is what their writers
// queue on.
void TravaConta(int codConta, QSqlDatabase db) {
    TravaCabecalho(QStringLiteral("Select CodConta From Contas Where CodConta = ? With Lock"), codConta,
                   QStringLiteral("Conta corrente não cadastrada!"), db);
}

// The same for the accounting ledger, where numbers and balances run through the whole cost unit.
void TravaUnidade(int codUC, QSqlDatabase db) {
    TravaCabecalho(QStringLiteral("Select CodUC From UnidadeCusto Where CodUC = ? With Lock"), codUC,
                   QStringLiteral("Unidade de custo inválida!"), db);
}

double Sinal(const QString& tipoOuNatureza) { return tipoOuNatureza == QLatin1String("C") ? 1.0 : -1.0; }

// Reads by position, so the indexes must follow the order of kColunasBco. The texts are trimmed
// here, which is the form kOndeComoLido later compares them in.
TLancBco LinhaBco(const TLeituraSQL& l) {
    TLancBco b;
    b.CodConta = l.Inteiro(0);
    b.Data = l.Data(1);
    b.CodLanc = l.Inteiro(2);
    b.Docto = l.Texto(3).trimmed();
    b.Historico = l.Texto(4).trimmed();
    b.Tipo = l.Texto(5).trimmed();
    b.Valor = l.Real(6);
    b.SaldoBco = l.Real(7);
    return b;
}

// Shared by the filter and the single read; a column added or moved here must be matched in
// LinhaBco.
const QString kColunasBco = QStringLiteral("CodConta, DataLanc, CodLanc, Docto, Historico, Tipo, Valor, SaldoBco");

// The entry as the window read it, every column of its own: numbers restart each day, so a number
// freed by a delete is taken again by the next entry of that day, and only what the entry holds
// tells it from the one the window showed. The running balance is left out: it follows every
// earlier entry and is no part of what the user saw of this one.
const QString kOndeComoLido = QStringLiteral(
    "Where CodConta = ? And DataLanc = ? And CodLanc = ? And Coalesce(Trim(Docto), '') = ? And\n"
    "  Coalesce(Trim(Historico), '') = ? And Coalesce(Tipo, '') = ? And Valor = ?");
// The seven values in the order of the placeholders in kOndeComoLido. An empty text here matches a
// null column there, because the SQL side turns null into ''.
QVariantList ComoLido(const TLancBco& l) {
    return {l.CodConta, l.Data, l.CodLanc, l.Docto.trimmed(), l.Historico.trimmed(), l.Tipo, l.Valor};
}

// A left join (the key makes it the same rows) keeps the entries as the driving table, so a first
// screen walks the ledger index instead of sorting the unit's whole ledger behind the chart's rows.
const QString kSelectContabil = QStringLiteral(
    "Select L.CodUC, L.CodLanc, L.Data, L.CodGru, L.CodSubGru, L.CodConta, C.DesConta, C.Natureza, L.Historico,\n"
    "  L.Valor, L.Saldo From Lancamentos L\n"
    "Left Join PCConta C On C.CodUC = L.CodUC And C.CodGru = L.CodGru And C.CodSubGru = L.CodSubGru\n"
    "  And C.CodConta = L.CodConta\n");

// Reads by position in the column order of kSelectContabil. DesConta and Natureza come from the
// joined chart row, not from the ledger.
TLancContabil LinhaContabil(const TLeituraSQL& l) {
    TLancContabil c;
    c.CodUC = l.Inteiro(0);
    c.CodLanc = l.Inteiro(1);
    c.Data = l.Data(2);
    c.CodGru = l.Inteiro(3);
    c.CodSubGru = l.Inteiro(4);
    c.CodConta = l.Inteiro(5);
    c.DesConta = l.Texto(6).trimmed();
    c.Natureza = l.Texto(7).trimmed();
    c.Historico = l.Texto(8).trimmed();
    c.Valor = l.Real(9);
    c.Saldo = l.Real(10);
    return c;
}

// Reads the nature from the chart at the time of writing instead of using l.Natureza, since it
// decides the sign of the entry. It also serves as the check that the account exists: no row, or a
// null nature, refuses the entry.
QString NaturezaConta(const TLancContabil& l, QSqlDatabase db) {
    const QVariant v = ValorSQL(QStringLiteral("Select Natureza From PCConta Where CodUC = ? And CodGru = ? And\n"
                                               "  CodSubGru = ? And CodConta = ?"),
                                {l.CodUC, l.CodGru, l.CodSubGru, l.CodConta}, db);
    if (!v.isValid() || v.isNull()) throw EOrvalis(QStringLiteral("Conta inválida!"));
    return v.toString().trimmed();
}

// Checks only what needs no database; the account is checked later by NaturezaConta. A NaN or
// infinite value must stop here, because it would spread through the balances of the entries that
// follow. Zero and negative values pass.
void ValidaContabil(const TLancContabil& l) {
    if (!l.Data.isValid()) throw EOrvalis(QStringLiteral("Data inválida!"));
    if (!std::isfinite(l.Valor)) throw EOrvalis(QStringLiteral("Valor do lançamento não é um valor válido!"));
}

// The stored row still as the window read it: same date, account, history and value (a number freed
// by a delete is taken again by the next entry).
void ConfereContabil(const TLancContabil& c, QSqlDatabase db) {
    // Call it after TravaUnidade, so that no other writer can come between this comparison and the
    // write that relies on it. The balance is not compared, since it moves with earlier entries.
    TLeituraSQL l(QStringLiteral("Select Data, CodGru, CodSubGru, CodConta, Valor, Historico From Lancamentos\n"
                                 "Where CodUC = ? And CodLanc = ?"),
                  {c.CodUC, c.CodLanc}, db);
    // Proxima comes first so that a deleted row ends the test before any column is read; it gives
    // the same message as a changed one.
    if (!l.Proxima() || l.Data(0) != c.Data || l.Inteiro(1) != c.CodGru || l.Inteiro(2) != c.CodSubGru ||
        l.Inteiro(3) != c.CodConta || l.Real(4) != c.Valor || l.Texto(5).trimmed() != c.Historico.trimmed())
        throw EOrvalis(kMsgLancAlteradoOutraEstacao);
}

}  // namespace

// Turns typed text into a code. " 012 " gives 12, since the base is fixed at 10; "", "12a" and
// numbers too large for an int throw the caller's message. A sign is accepted, so "-5" gives -5
// and the caller must check the range.
int LeCodigoDigitado(const QString& texto, const QString& mensagem) {
    const QString t = texto.trimmed();
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (t.isEmpty() || !ok) throw EOrvalis(mensagem);
    return v;
}

// ---- Standard bank texts -------------------------------------------------------------------------

std::optional<THistoricoBanco> LeHistoricoBanco(int codigo, QSqlDatabase db) {
    // An unknown code is not an error here: the caller gets nullopt and decides what to say.
    TLeituraSQL l(QStringLiteral("Select CodHist, DesHist, Tipo From HistBco Where CodHist = ?"), {codigo}, db);
    if (!l.Proxima()) return std::nullopt;
    return THistoricoBanco{l.Inteiro(0), l.Texto(1).trimmed(), l.Texto(2).trimmed()};
}

// Sorted by description for choosing from a list; the code breaks ties, so equal descriptions keep
// a fixed order.
QVector<THistoricoBanco> ListaHistoricosBanco(QSqlDatabase db) {
    QVector<THistoricoBanco> r;
    TLeituraSQL l(QStringLiteral("Select CodHist, DesHist, Tipo From HistBco Order by DesHist, CodHist"), QVariantList{}, db);
    while (l.Proxima()) r.push_back({l.Inteiro(0), l.Texto(1).trimmed(), l.Texto(2).trimmed()});
    return r;
}

namespace {
// The type is compared as given, without trimming or change of case, so "c" or "C " is refused.
void ValidaHistorico(const QString& descricao, const QString& tipo) {
    if (descricao.trimmed().isEmpty()) throw EOrvalis(QStringLiteral("Descrição do histórico deve ser informada!"));
    if (tipo != QLatin1String("C") && tipo != QLatin1String("D")) throw EOrvalis(QStringLiteral("Tipo deve ser informado!"));
}
}  // namespace

// Returns the code given to the new text. Validation stays outside the retried block because its
// outcome does not depend on the database.
int IncluiHistoricoBanco(const QString& descricao, const QString& tipo, QSqlDatabase db) {
    ValidaHistorico(descricao, tipo);
    int codigo = 0;
    RepeteEmConflito(db, [&] {
        // Taken inside the block so that a retry draws a fresh number instead of repeating the one
        // that collided.
        codigo = ProximoCodigo(QStringLiteral("HistBco"), QStringLiteral("CodHist"), QString(), db);
        ExecutaSQL(QStringLiteral("Insert into HistBco (CodHist, DesHist, Tipo) values (?, ?, ?)"),
                   {codigo, descricao.trimmed().left(30), tipo}, db);
    });
    return codigo;
}

void AlteraHistoricoBanco(const THistoricoBanco& h, QSqlDatabase db) {
    ValidaHistorico(h.Descricao, h.Tipo);
    RepeteEmConflito(db, [&] {
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update HistBco set DesHist = ?, Tipo = ? Where CodHist = ?"),
                                 {h.Descricao.trimmed().left(30), h.Tipo, h.Codigo}, db);
        // An update that matches no row succeeds in SQL, so the count is the only sign that the
        // code does not exist.
        if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Código não cadastrado!"));
    });
}

// A database error that leaves the retry block is replaced by the message that the text is already
// in use; an unknown code has its own message.
void ExcluiHistoricoBanco(int codigo, QSqlDatabase db) {
    try {
        RepeteEmConflito(db, [&] {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From HistBco Where CodHist = ?"), {codigo}, db);
            if (q.numRowsAffected() != 1) throw EOrvalis(QStringLiteral("Código não cadastrado!"));
        });
    } catch (const EBancoDados&) {
        throw EOrvalis(QStringLiteral("Não foi possível realizar a exclusão!\r\nO histórico já possui movimentação!"));
    }
}

// ---- Bank entries ------------------------------------------------------------------------------

std::optional<TContaBancaria> LeContaBancaria(int codConta, QSqlDatabase db) {
    // An inactive account reads as if it did not exist, while a null Inativo counts as active. The
    // left join keeps an account that has no matching bank row.
    TLeituraSQL l(QStringLiteral("Select C.CodConta, B.DesBco, C.Agencia, C.NumConta, C.DtSaldoIni, C.SaldoIni\n"
                                 "From Contas C Left Join Bancos B On B.CodBco = C.CodBco\n"
                                 "Where C.CodConta = ? And Coalesce(C.Inativo, 'N') = 'N'"),
                  {codConta}, db);
    if (!l.Proxima()) return std::nullopt;
    return TContaBancaria{l.Inteiro(0), l.Texto(1).trimmed(), l.Texto(2).trimmed(), l.Texto(3).trimmed(), l.Data(4),
                          l.Real(5)};
}

// Applies the same active-account condition as LeContaBancaria, so an account listed here can also
// be loaded there; keep the two queries in step.
QVector<TContaBancaria> ListaContasBancarias(QSqlDatabase db) {
    QVector<TContaBancaria> r;
    TLeituraSQL l(QStringLiteral("Select C.CodConta, B.DesBco, C.Agencia, C.NumConta, C.DtSaldoIni, C.SaldoIni\n"
                                 "From Contas C Left Join Bancos B On B.CodBco = C.CodBco\n"
                                 "Where Coalesce(C.Inativo, 'N') = 'N' Order by C.CodConta"),
                  QVariantList{}, db);
    while (l.Proxima())
        r.push_back({l.Inteiro(0), l.Texto(1).trimmed(), l.Texto(2).trimmed(), l.Texto(3).trimmed(), l.Data(4), l.Real(5)});
    return r;
}

// The distinct document numbers of one account, with null ones left out.
QStringList DocumentosLancBco(int codConta, QSqlDatabase db) {
    QStringList r;
    TLeituraSQL l(QStringLiteral("Select Distinct Docto From LancBco Where CodConta = ? And Docto Is Not Null Order by 1"),
                  {codConta}, db);
    while (l.Proxima()) r << l.Texto(0).trimmed();
    return r;
}

// The balance just before place (data, codLanc), found in up to three steps: the highest lower
// number of the same day, then the last entry of an earlier day, then the account's opening
// balance. For entry 3 of the 10th it looks at entries 2 and 1 of the 10th, then at the last entry
// of the 9th or before. Since numbers start at 1, codLanc 0 asks for the balance before the whole
// day.
double SaldoAnteriorBco(int codConta, const QDate& data, int codLanc, QSqlDatabase db) {
    QVariant s = ValorSQL(QStringLiteral("Select First 1 SaldoBco From LancBco\n"
                                         "Where CodConta = ? And DataLanc = ? And CodLanc < ?\n"
                                         "Order by CodConta desc, DataLanc desc, CodLanc desc"),
                          {codConta, data, codLanc}, db);
    if (!s.isValid() || s.isNull())
        s = ValorSQL(QStringLiteral("Select First 1 SaldoBco From LancBco Where CodConta = ? And DataLanc < ?\n"
                                    "Order by CodConta desc, DataLanc desc, CodLanc desc"),
                     {codConta, data}, db);
    // Reached only when the account has no entry before this place; a null opening balance counts
    // as 0.
    if (!s.isValid() || s.isNull())
        s = ValorSQL(QStringLiteral("Select Coalesce(SaldoIni, 0) From Contas Where CodConta = ?"), {codConta}, db);
    return Arredonda(s.toDouble(), 2);
}

// Called as the last step of each bank write, under the account lock. After a delete the place
// passed no longer has a row, so it is a position to start from, not an entry that must exist.
void AtualizaSaldosBco(int codConta, const QDate& data, int codLanc, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Execute Procedure RecalculaSaldosBco(?, ?, ?)"), {codConta, data, codLanc}, db);
}

// Lists an account's entries in ledger order together with the balance the list starts from. Empty
// or invalid filter fields add no condition.
TListaLancBco FiltraLancBco(const TFiltroLancBco& f, QSqlDatabase db) {
    if (!LeContaBancaria(f.CodConta, db)) throw EOrvalis(QStringLiteral("Código não cadastrado!"));
    QString sql = QStringLiteral("Select ") + kColunasBco + QStringLiteral(" From LancBco Where CodConta = ?");
    QVariantList v{f.CodConta};
    // The comma keeps the condition and its value under the same if, so the placeholders and the
    // bound values stay equal in number and order. The lines below follow the same form.
    if (f.DataIni.isValid()) sql += QStringLiteral(" And DataLanc >= ?"), v << f.DataIni;
    if (f.DataFim.isValid()) sql += QStringLiteral(" And DataLanc <= ?"), v << f.DataFim;
    if (!f.Tipo.isEmpty()) sql += QStringLiteral(" And Tipo = ?"), v << f.Tipo;
    if (!f.Docto.isEmpty()) sql += QStringLiteral(" And Docto = ?"), v << f.Docto;
    sql += QStringLiteral(" Order by CodConta, DataLanc, CodLanc");
    TListaLancBco r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) r.Linhas.push_back(LinhaBco(l));
    // Without a start date the period starts at the first row found. SaldoAnteriorBco then gets
    // number 0, which skips that whole day: a first row on 05/03 gives the balance at the end of
    // 04/03. With neither a date nor a row, the opening balance is used.
    QDate inicio = f.DataIni;
    if (!inicio.isValid() && !r.Linhas.isEmpty()) inicio = r.Linhas.first().Data;
    // The balance at the end of the day before the period, whatever the type and document filter.
    r.SaldoAnterior = inicio.isValid() ? SaldoAnteriorBco(f.CodConta, inicio, 0, db)
                                       : Arredonda(ValorSQL(QStringLiteral("Select Coalesce(SaldoIni, 0) From Contas\n"
                                                                           "Where CodConta = ?"),
                                                            {f.CodConta}, db)
                                                       .toDouble(),
                                                   2);
    return r;
}

// Account, day and number are all needed, because the numbers restart each day.
std::optional<TLancBco> LeLancBco(int codConta, const QDate& data, int codLanc, QSqlDatabase db) {
    TLeituraSQL l(QStringLiteral("Select ") + kColunasBco +
                      QStringLiteral(" From LancBco Where CodConta = ? And DataLanc = ? And CodLanc = ?"),
                  {codConta, data, codLanc}, db);
    if (!l.Proxima()) return std::nullopt;
    return LinhaBco(l);
}

// Returns the message of the first rule broken, in this order, or nullopt when the entry may be
// stored. The account is not checked here; TravaConta refuses an unknown one. Zero and negative
// values pass.
std::optional<QString> ValidaLancBco(const TLancBco& l) {
    if (l.Docto.trimmed().isEmpty()) return QStringLiteral("Nº de documento inválido!");
    if (!l.Data.isValid()) return QStringLiteral("Data do lançamento inválida!");
    if (l.Historico.trimmed().isEmpty()) return QStringLiteral("Histórico deve ser informado!");
    if (l.Tipo != QLatin1String("C") && l.Tipo != QLatin1String("D")) return QStringLiteral("Tipo deve ser informado!");
    if (!std::isfinite(l.Valor)) return QStringLiteral("Valor do lançamento não é um valor válido!");
    return std::nullopt;
}

// Appends the entry as the last of its day and returns its number. l.CodLanc and l.SaldoBco are
// ignored, as both are worked out here.
int IncluiLancBco(const TLancBco& l, QSqlDatabase db) {
    if (const auto m = ValidaLancBco(l)) throw EOrvalis(*m);
    int n = 0;
    RepeteEmConflito(db, [&] {
        // Must come before the number and the balance are read, or two stations could both take
        // the same number and chain from the same balance.
        TravaConta(l.CodConta, db);
        // Numbers run per account and day: the first entry of a day gets 1, and after 1, 2 and 5
        // the next is 6.
        n = ValorSQL(QStringLiteral("Select Coalesce(Max(CodLanc), 0) + 1 From LancBco Where CodConta = ? And DataLanc = ?"),
                     {l.CodConta, l.Data}, db)
                .toInt();
        // With 1000.00 before it, a D entry of 250.00 is stored with 750.00.
        const double saldo = Arredonda(SaldoAnteriorBco(l.CodConta, l.Data, n, db) + Sinal(l.Tipo) * l.Valor, 2);
        ExecutaSQL(QStringLiteral("Insert into LancBco (CodConta, DataLanc, CodLanc, Docto, Historico, Tipo, Valor, SaldoBco)\n"
                                  "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {l.CodConta, l.Data, n, l.Docto.trimmed().left(20), l.Historico.trimmed().left(40), l.Tipo,
                    Arredonda(l.Valor, 2), saldo},
                   db);
        // The new entry is the last of its day, but later days may already hold entries, and their
        // balances must take in its value.
        AtualizaSaldosBco(l.CodConta, l.Data, n, db);
    });
    return n;
}

// Changes document, history, type and value only. The account, day and number stay those of
// carregado, and whatever novo holds for them is not stored.
void AlteraLancBco(const TLancBco& carregado, const TLancBco& novo, QSqlDatabase db) {
    if (const auto m = ValidaLancBco(novo)) throw EOrvalis(*m);
    RepeteEmConflito(db, [&] {
        TravaConta(carregado.CodConta, db);
        // The four new values are bound first and the seven loaded ones after them, matching the
        // order of the placeholders. Check and write are a single statement, so nothing can change
        // between them.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Update LancBco set Docto = ?, Historico = ?, Tipo = ?, Valor = ?\n") +
                                     kOndeComoLido,
                                 QVariantList{novo.Docto.trimmed().left(20), novo.Historico.trimmed().left(40), novo.Tipo,
                                              Arredonda(novo.Valor, 2)} +
                                     ComoLido(carregado),
                                 db);
        // No row matched, so the entry was changed or deleted since it was loaded. Throwing inside
        // the block stops it before the balances are touched.
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgLancAlteradoOutraEstacao);
        // The update leaves SaldoBco alone, so the recalculation has to start at this entry itself
        // and not at the next.
        AtualizaSaldosBco(carregado.CodConta, carregado.Data, carregado.CodLanc, db);
    });
}

// Deletes only the entry as it was loaded, so a new entry that took over the same number is not
// removed by mistake.
void ExcluiLancBco(const TLancBco& carregado, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        TravaConta(carregado.CodConta, db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From LancBco\n") + kOndeComoLido, ComoLido(carregado), db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgLancAlteradoOutraEstacao);
        // The row is gone, but its place still marks where the following balances begin to differ.
        AtualizaSaldosBco(carregado.CodConta, carregado.Data, carregado.CodLanc, db);
    });
}

// Prints the rows as given, in their order, without reading the database. The page settings are
// made before Abre opens the printer.
void ImprimeLancBco(TImpressoraTexto& rdp, const QVector<TLancBco>& linhas, const TContaBancaria& conta) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 110;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Lançamentos Bancários");
    rdp.Abre();
    const QString titulo = QStringLiteral("LANCAMENTOS BANCARIOS  ") + conta.Banco + QStringLiteral("   AGENCIA ") +
                           conta.Agencia + QStringLiteral("   CONTA ") + conta.Conta;
    // Throughout this function linha is the line last printed on, which is why it is advanced
    // before each entry.
    int linha = 1, pagina = 1;
    auto cabecalho = [&] {
        CabecalhoRD(rdp, titulo, linha, pagina);
        ++linha;
        rdp.Imprime(linha, 1, QStringLiteral("Nº"));
        rdp.Imprime(linha, 8, QStringLiteral("DOCTO."));
        rdp.Imprime(linha, 16, QStringLiteral("DT.LANC."));
        rdp.Imprime(linha, 28, QStringLiteral("HISTORICO"));
        rdp.Imprime(linha, 56, QStringLiteral("D/C"));
        rdp.Imprime(linha, 72, QStringLiteral("Valor"));
        rdp.Imprime(linha, 82, QStringLiteral("Saldo Banco"));
    };
    cabecalho();
    for (const TLancBco& l : linhas) {
        // True means a new page was started, so the heading and column titles have to be printed
        // again before the entry.
        if (QuebraPaginaRD(rdp, linha, pagina, 58)) cabecalho();
        ++linha;
        rdp.Imprime(linha, 1, ZerosEsquerda(QString::number(l.CodLanc), 3));
        // Texts are cut to stay inside their columns: 7 characters from column 8 end at 14, before
        // the date at 16, and 25 from column 28 end at 52, before the type at 57.
        rdp.Imprime(linha, 8, l.Docto.left(7));
        rdp.Imprime(linha, 16, l.Data.toString(kFormatoData));
        rdp.Imprime(linha, 28, l.Historico.left(25));
        rdp.Imprime(linha, 57, l.Tipo);
        rdp.Imprime(linha, 67, FormataAlinhado(QStringLiteral("######0.00"), l.Valor));
        rdp.Imprime(linha, 83, FormataAlinhado(QStringLiteral("######0.00"), l.SaldoBco));
    }
}

// ---- Accounting entries ------------------------------------------------------------------------

QString TLancContabil::ContaFormatada() const {
    // Group 1, subgroup 2, account 15 gives "01.02.015".
    return ZerosEsquerda(QString::number(CodGru), 2) + QLatin1Char('.') + ZerosEsquerda(QString::number(CodSubGru), 2) +
           QLatin1Char('.') + ZerosEsquerda(QString::number(CodConta), 3);
}

// The balance just before (data, codLanc) in a cost unit. Order is by date first and number
// second, so entry 40 dated the 5th comes before entry 12 dated the 6th. Unlike a bank account, a
// unit has no opening balance: with nothing earlier the result is 0.
double SaldoAnteriorLanc(int codUC, int codLanc, const QDate& data, QSqlDatabase db) {
    // Two reads instead of one with an OR, so that each walks the descending index from its start.
    QVariant s = ValorSQL(QStringLiteral("Select First 1 Saldo From Lancamentos\n"
                                         "Where CodUC = ? And Data = ? And CodLanc < ?\n"
                                         "Order by CodUC desc, Data desc, CodLanc desc"),
                          {codUC, data, codLanc}, db);
    if (!s.isValid() || s.isNull())
        s = ValorSQL(QStringLiteral("Select First 1 Saldo From Lancamentos Where CodUC = ? And Data < ?\n"
                                    "Order by CodUC desc, Data desc, CodLanc desc"),
                     {codUC, data}, db);
    return (s.isValid() && !s.isNull()) ? s.toDouble() : 0.0;
}

// The last step of each accounting write, under the unit lock. As with the bank ledger, the place
// passed may have no row any more.
void AtualizaSaldosLanc(int codUC, int codLanc, const QDate& data, QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Execute Procedure RecalculaSaldosLanc(?, ?, ?)"), {codUC, codLanc, data}, db);
}

// Reads the ledger in pages. apos is the last row the caller already has, or null for the first
// page; it is only read here. A limite of 0 or less returns the rows without a limit.
QVector<TLancContabil> FiltraLancContabil(const TFiltroLancContabil& f, int limite, const TLancContabil* apos,
                                          QSqlDatabase db) {
    QString sql = kSelectContabil + QStringLiteral("Where L.CodUC = ?");
    QVariantList v{f.CodUC};
    if (f.DataIni.isValid()) sql += QStringLiteral(" And L.Data >= ?"), v << f.DataIni;
    if (f.DataFim.isValid()) sql += QStringLiteral(" And L.Data <= ?"), v << f.DataFim;
    // Continues strictly after apos in (date, number) order. After entry 57 of 10/03 come entry 58
    // and up of 10/03, then the later days. Continuing from a key instead of a row count means
    // that inserts before it neither repeat nor skip rows.
    if (apos) sql += QStringLiteral(" And (L.Data > ? Or (L.Data = ? And L.CodLanc > ?))"), v << apos->Data << apos->Data << apos->CodLanc;
    sql += QStringLiteral("\nOrder by L.CodUC, L.Data, L.CodLanc");
    // Replaces the first six characters, so kSelectContabil has to keep beginning with "Select".
    // The limit is written into the text as a number and leaves the order of the bound values as
    // it was.
    if (limite > 0) sql.replace(0, 6, QStringLiteral("Select First %1").arg(limite));
    QVector<TLancContabil> r;
    TLeituraSQL l(sql, v, db);
    while (l.Proxima()) r.push_back(LinhaContabil(l));
    return r;
}

// Unit and number are enough to find an entry, since accounting numbers do not restart each day.
std::optional<TLancContabil> LeLancContabil(int codUC, int codLanc, QSqlDatabase db) {
    TLeituraSQL l(kSelectContabil + QStringLiteral("Where L.CodUC = ? And L.CodLanc = ?"), {codUC, codLanc}, db);
    if (!l.Proxima()) return std::nullopt;
    return LinhaContabil(l);
}

// Stores the entry under the unit's next number and returns that number. The CodLanc, Natureza and
// Saldo in l are not used.
int IncluiLancContabil(const TLancContabil& l, QSqlDatabase db) {
    ValidaContabil(l);
    int n = 0;
    RepeteEmConflito(db, [&] {
        // Taken before the number and the balance are read, for the same reason as in the bank
        // ledger.
        TravaUnidade(l.CodUC, db);
        const QString natureza = NaturezaConta(l, db);
        // The highest number in the unit plus one, whatever its date; in an empty unit the missing
        // value reads as 0 and the first entry gets 1.
        n = ValorSQL(QStringLiteral("Select First 1 CodLanc From Lancamentos Where CodUC = ?\n"
                                    "Order by CodUC desc, CodLanc desc"),
                     {l.CodUC}, db)
                .toInt() +
            1;
        // The entry may be dated before existing ones, so this is the balance at its own place in
        // date order, not the unit's latest.
        const double saldo = SaldoAnteriorLanc(l.CodUC, n, l.Data, db) + Sinal(natureza) * l.Valor;
        // Rounded before the test, so that a tiny binary remainder below zero does not refuse an
        // entry that uses up the balance exactly. With 100.00 available, 100.00 passes and 100.01
        // gives -0.01 and is refused. An account of nature C is never refused here.
        if (natureza != QLatin1String("C") && Arredonda(saldo, 2) < 0) throw EOrvalis(kMsgSaldoInsuficiente);
        ExecutaSQL(QStringLiteral("Insert into Lancamentos (CodUC, CodLanc, Data, CodGru, CodSubGru, CodConta, Historico,\n"
                                  "  Valor, Saldo) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {l.CodUC, n, l.Data, l.CodGru, l.CodSubGru, l.CodConta, l.Historico.trimmed().left(50),
                    Arredonda(l.Valor, 2), Arredonda(saldo, 2)},
                   db);
        AtualizaSaldosLanc(l.CodUC, n, l.Data, db);
    });
    return n;
}

// Unlike a bank entry, this one may move to another date and account, while its unit and number
// stay. The recalculation starts at the earlier date: a move from 05/03 to 10/03 starts at 05/03,
// and a move from 05/03 to 01/03 starts at 01/03.
void AlteraLancContabil(const TLancContabil& carregado, const TLancContabil& novo, QSqlDatabase db) {
    ValidaContabil(novo);
    RepeteEmConflito(db, [&] {
        TravaUnidade(carregado.CodUC, db);
        // Done after the lock and before anything is derived from the entry, since the update
        // below finds the row by its key alone.
        ConfereContabil(carregado, db);
        TLancContabil n = novo;
        // The unit that was locked and checked is the one written to, whatever novo carries; the
        // nature is looked up in that unit's chart too.
        n.CodUC = carregado.CodUC;
        const QString natureza = NaturezaConta(n, db);
        const double saldo = SaldoAnteriorLanc(n.CodUC, carregado.CodLanc, n.Data, db) + Sinal(natureza) * n.Valor;
        QSqlQuery q = ExecutaSQL(
            QStringLiteral("Update Lancamentos set Data = ?, CodGru = ?, CodSubGru = ?, CodConta = ?, Historico = ?,\n"
                           "  Valor = ?, Saldo = ? Where CodUC = ? And CodLanc = ?"),
            {n.Data, n.CodGru, n.CodSubGru, n.CodConta, n.Historico.trimmed().left(50), Arredonda(n.Valor, 2),
             Arredonda(saldo, 2), carregado.CodUC, carregado.CodLanc},
            db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgLancAlteradoOutraEstacao);
        // From the earlier of the old and the new place: the entries between them gain or lose it.
        AtualizaSaldosLanc(carregado.CodUC, carregado.CodLanc, qMin(carregado.Data, n.Data), db);
    });
}

// The delete finds its row by key only, so ConfereContabil has to run first under the same lock to
// make sure the number still belongs to the loaded entry.
void ExcluiLancContabil(const TLancContabil& carregado, QSqlDatabase db) {
    RepeteEmConflito(db, [&] {
        TravaUnidade(carregado.CodUC, db);
        ConfereContabil(carregado, db);
        QSqlQuery q = ExecutaSQL(QStringLiteral("Delete From Lancamentos Where CodUC = ? And CodLanc = ?"),
                                 {carregado.CodUC, carregado.CodLanc}, db);
        if (q.numRowsAffected() != 1) throw EOrvalis(kMsgLancAlteradoOutraEstacao);
        AtualizaSaldosLanc(carregado.CodUC, carregado.CodLanc, carregado.Data, db);
    });
}

// saldoAnterior arrives as finished text and is printed as it is, on the first page only.
void ImprimeLancContabeis(TImpressoraTexto& rdp, const QVector<TLancContabil>& linhas, const QString& saldoAnterior,
                          const QString& empresa) {
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 137;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Lançamentos Contábeis");
    rdp.Abre();
    int linha = 1, pagina = 1;
    // Prints the column titles on the current line without moving linha; the callers place it
    // themselves.
    auto titulos = [&] {
        rdp.Imprime(linha, 1, QStringLiteral("Lanc."));
        rdp.Imprime(linha, 8, QStringLiteral("Data"));
        rdp.Imprime(linha, 20, QStringLiteral("Conta"));
        rdp.Imprime(linha, 31, QStringLiteral("Desc. Da Conta"));
        rdp.Imprime(linha, 63, QStringLiteral("Nat."));
        rdp.Imprime(linha, 69, QStringLiteral("Histórico"));
        rdp.Imprime(linha, 116, QStringLiteral("Valor"));
        rdp.Imprime(linha, 129, QStringLiteral("Saldo"));
    };
    CabecalhoRD(rdp, QStringLiteral("LANÇAMENTOS CONTÁBEIS - ") + empresa, linha, pagina);
    rdp.Imprime(7, 1, saldoAnterior);
    linha = 9;
    titulos();
    for (const TLancContabil& l : linhas) {
        ++linha;
        if (linha > 59) {
            rdp.NovaPagina();
            linha = 1;
            ++pagina;
            CabecalhoRD(rdp, QStringLiteral("LANCAMENTOS CONTABEIS - ") + empresa, linha, pagina);
            linha = 7;
            titulos();
            ++linha;
        }
        rdp.Imprime(linha, 1, ZerosEsquerda(QString::number(l.CodLanc), 4));
        rdp.Imprime(linha, 8, l.Data.toString(kFormatoData));
        rdp.Imprime(linha, 20, l.ContaFormatada());
        rdp.Imprime(linha, 31, l.DesConta.left(30));
        rdp.Imprime(linha, 63, l.Natureza);
        rdp.Imprime(linha, 69, l.Historico.left(45));
        rdp.Imprime(linha, 113, FormataAlinhado(QStringLiteral("####0.00"), l.Valor));
        rdp.Imprime(linha, 124, FormataAlinhado(QStringLiteral("######0.00"), l.Saldo));
    }
}

// ---- Reports -----------------------------------------------------------------------------------

namespace {
QString Dois(int n) { return ZerosEsquerda(QString::number(n), 2); }
}  // namespace

// Returns false, before the printer is opened, when no entry matches the filter. Otherwise it
// prints the entries under group, subgroup and account headings that carry their totals, and
// returns true.
bool ImprimeRelLancamentos(TImpressoraTexto& rdp, const TFiltroRelLanc& f, const QString& empresa, QSqlDatabase db) {
    // The same condition and values serve both queries below, so each condition added must bring
    // its value along in the same order, and the table must keep the alias L in both.
    QString filtro = QStringLiteral("L.CodUC = ? And L.Data >= ?");
    QVariantList v{f.CodUC, f.DataIni};
    if (f.DataFim.isValid()) filtro += QStringLiteral(" And L.Data <= ?"), v << f.DataFim;
    if (f.CodGru) filtro += QStringLiteral(" And L.CodGru = ?"), v << *f.CodGru;
    if (f.CodSubGru) filtro += QStringLiteral(" And L.CodSubGru = ?"), v << *f.CodSubGru;
    if (f.CodConta) filtro += QStringLiteral(" And L.CodConta = ?"), v << *f.CodConta;

    // Finds the earliest matching entry in ledger order, because the previous balance is the one
    // just before it.
    TLeituraSQL primeiro(QStringLiteral("Select First 1 L.CodLanc, L.Data From Lancamentos L Where ") + filtro +
                             QStringLiteral(" Order by L.CodUC, L.Data, L.CodLanc"),
                         v, db);
    if (!primeiro.Proxima()) return false;
    // This is the balance of the whole unit at that point, even when the filter names a single
    // group or account.
    const double saldoAnterior = SaldoAnteriorLanc(f.CodUC, primeiro.Inteiro(0), primeiro.Data(1), db);
    primeiro.Fecha();

    // The rows are held in memory because each heading prints its total before the entries that
    // make it up.
    struct TItem {
        int Gru, Sub, Conta;
        QString DesGru, DesSub, DesConta, Natureza;
        QDate Data;
        QString Historico;
        double Valor;
    };
    QVector<TItem> itens;
    // Sorting by group, subgroup and account puts the rows of each heading side by side. The
    // totals and the nested loops below depend on that.
    TLeituraSQL l(QStringLiteral("Select L.CodGru, L.CodSubGru, L.CodConta, G.DesGru, S.DesSubGru, C.DesConta,\n"
                                 "  C.Natureza, L.Data, L.Historico, L.Valor From Lancamentos L\n"
                                 "Inner Join PCConta C On C.CodUC = L.CodUC And C.CodGru = L.CodGru\n"
                                 "  And C.CodSubGru = L.CodSubGru And C.CodConta = L.CodConta\n"
                                 "Inner Join PCSubGrupo S On S.CodUC = L.CodUC And S.CodGru = L.CodGru\n"
                                 "  And S.CodSubGru = L.CodSubGru\n"
                                 "Inner Join PCGrupo G On G.CodUC = L.CodUC And G.CodGru = L.CodGru\nWhere ") +
                      filtro + QStringLiteral("\nOrder by L.CodGru, L.CodSubGru, L.CodConta, L.Data, L.CodLanc"),
                  v, db);
    while (l.Proxima())
        itens.push_back({l.Inteiro(0), l.Inteiro(1), l.Inteiro(2), l.Texto(3).trimmed(), l.Texto(4).trimmed(),
                         l.Texto(5).trimmed(), l.Texto(6).trimmed(), l.Data(7), l.Texto(8).trimmed(), l.Real(9)});

    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S12cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Relatório de Lançamentos");
    rdp.Abre();
    const QString tituloCompleto = QStringLiteral("PLANO DE CONTAS - ") + empresa;
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, tituloCompleto, linha, pagina);
    rdp.Imprime(4, 1, f.DataIni.toString(kFormatoData) + QStringLiteral(" a ") +
                          (f.DataFim.isValid() ? f.DataFim.toString(kFormatoData) : QStringLiteral("  /  /    ")));
    rdp.Imprime(7, 1, QStringLiteral("SALDO ANTERIOR...: ") + FormataFloat(QStringLiteral("#####0.00"), saldoAnterior));
    rdp.Imprime(8, 59, QStringLiteral("TOTAL GRUPO"));
    rdp.Imprime(8, 72, QStringLiteral("TOT.SUB-GRUPO"));
    rdp.Imprime(8, 87, QStringLiteral("TOT.CONTA"));
    linha = 9;
    // Starts a new page only once linha has passed 58. comEmpresa chooses between the title with
    // the company name and the short one.
    auto quebra = [&](bool comEmpresa) {
        if (linha <= 58) return;
        rdp.NovaPagina();
        linha = 1;
        ++pagina;
        CabecalhoRD(rdp, comEmpresa ? tituloCompleto : QStringLiteral("PLANO DE CONTAS"), linha, pagina);
        ++linha;
    };
    // Adds up the unbroken run of rows from index de for which mesmo holds and stops at the first
    // that differs. It looks ahead only and does not move i.
    auto soma = [&](int de, auto mesmo) {
        double s = 0;
        for (int k = de; k < itens.size() && mesmo(itens[k]); ++k) s += itens[k].Valor;
        return s;
    };
    const QString mascara = QStringLiteral("######0.00");
    // Signed by the nature of each account, unlike the printed totals, which are plain sums of the
    // values.
    double resultado = 0;
    int i = 0;
    // A group's or a subgroup's heading stands with the headings below it and the first account
    // on one page: when they would pass line 58 the page breaks before the heading.
    auto bloco = [&](int linhas, bool comEmpresa) {
        if (!BlocoCabe(linha, linhas, 58)) linha = 59;
        quebra(comEmpresa);
    };
    // Three nested loops share the index i, which only the innermost one advances. The inner
    // conditions repeat the outer keys, so subgroup 1 of group 2 is not taken for a continuation
    // of subgroup 1 of group 1.
    while (i < itens.size()) {
        const TItem g = itens[i];
        // Three lines: the group, its first subgroup and that one's first account.
        bloco(3, true);
        rdp.Imprime(linha, 1, Dois(g.Gru) + QStringLiteral(" - ") + g.DesGru);
        rdp.Imprime(linha, 60, FormataAlinhado(mascara, soma(i, [&](const TItem& x) { return x.Gru == g.Gru; })));
        ++linha;
        while (i < itens.size() && itens[i].Gru == g.Gru) {
            const TItem s = itens[i];
            // Two lines: the subgroup and its first account.
            bloco(2, false);
            rdp.Imprime(linha, 4, Dois(s.Gru) + QLatin1Char('.') + Dois(s.Sub) + QStringLiteral(" - ") + s.DesSub);
            rdp.Imprime(linha, 75,
                        FormataAlinhado(mascara, soma(i, [&](const TItem& x) { return x.Gru == g.Gru && x.Sub == s.Sub; })));
            ++linha;
            while (i < itens.size() && itens[i].Gru == g.Gru && itens[i].Sub == s.Sub) {
                const TItem c = itens[i];
                auto mesmaConta = [&](const TItem& x) { return x.Gru == g.Gru && x.Sub == s.Sub && x.Conta == c.Conta; };
                const double totalConta = soma(i, mesmaConta);
                // Added once per account from its total, so the result is the same whether or not
                // the entries are listed.
                resultado += Sinal(c.Natureza) * totalConta;
                quebra(false);
                rdp.Imprime(linha, 7, Dois(c.Gru) + QLatin1Char('.') + Dois(c.Sub) + QLatin1Char('.') + Dois(c.Conta) +
                                          QStringLiteral(" - ") + c.DesConta);
                rdp.Imprime(linha, 87, FormataAlinhado(mascara, totalConta));
                ++linha;
                // The loop runs even when entries are not listed, because it is what carries i
                // past this account; leaving it out would repeat the same account forever.
                for (; i < itens.size() && mesmaConta(itens[i]); ++i) {
                    if (!f.ListarLancamentos) continue;
                    quebra(false);
                    rdp.Imprime(linha, 10, itens[i].Data.toString(kFormatoData));
                    rdp.Imprime(linha, 23, itens[i].Historico.left(50));
                    rdp.Imprime(linha, 87, FormataAlinhado(mascara, itens[i].Valor));
                    ++linha;
                }
                // Leaves a blank line between one account's entries and the next heading.
                if (f.ListarLancamentos) ++linha;
            }
        }
    }
    linha += 2;
    // A previous balance of 500.00, with 300.00 in C accounts and 120.00 in D accounts, closes at
    // 680.00.
    rdp.Imprime(linha, 1, QStringLiteral("SALDO : ") + FormataAlinhado(mascara, saldoAnterior + resultado));
    return true;
}

// Builds the whole chart as a flat list from the bottom up, accounts first, then subgroups with
// their accounts, then groups, and only then prints it. Three plain reads are enough, with no
// query per group.
void ImprimePlanoContasPC(TImpressoraTexto& rdp, int codUC, const QString& nomeUnidade, QSqlDatabase db) {
    // Nivel is 1 for a group, 2 for a subgroup and 3 for an account; it sets the indent and the
    // title after a page break.
    struct TLinha {
        int Nivel;
        QString Texto;
    };
    QVector<TLinha> linhas;
    // Accounts keyed by group and subgroup, because a subgroup code means something only within
    // its group.
    QMap<QPair<int, int>, QVector<TLinha>> contas;
    {
        TLeituraSQL c(QStringLiteral("Select CodGru, CodSubGru, CodConta, DesConta From PCConta Where CodUC = ?\n"
                                     "Order by CodGru, CodSubGru, CodConta"),
                      {codUC}, db);
        while (c.Proxima())
            contas[{c.Inteiro(0), c.Inteiro(1)}].push_back(
                {3, Dois(c.Inteiro(0)) + QLatin1Char('.') + Dois(c.Inteiro(1)) + QLatin1Char('.') + Dois(c.Inteiro(2)) +
                        QStringLiteral(" - ") + c.Texto(3).trimmed()});
    }
    QMap<int, QVector<TLinha>> subgrupos;
    {
        TLeituraSQL s(QStringLiteral("Select CodGru, CodSubGru, DesSubGru From PCSubGrupo Where CodUC = ?\n"
                                     "Order by CodGru, CodSubGru"),
                      {codUC}, db);
        while (s.Proxima()) {
            auto& lista = subgrupos[s.Inteiro(0)];
            lista.push_back({2, Dois(s.Inteiro(0)) + QLatin1Char('.') + Dois(s.Inteiro(1)) + QStringLiteral(" - ") +
                                    s.Texto(2).trimmed()});
            // value gives an empty list when there are no accounts, so a subgroup without any is
            // still printed.
            lista += contas.value({s.Inteiro(0), s.Inteiro(1)});
        }
    }
    {
        TLeituraSQL g(QStringLiteral("Select CodGru, DesGru From PCGrupo Where CodUC = ? Order by CodGru"), {codUC}, db);
        while (g.Proxima()) {
            linhas.push_back({1, Dois(g.Inteiro(0)) + QStringLiteral(" - ") + g.Texto(1).trimmed()});
            // Likewise, a group without subgroups still gets its own line.
            linhas += subgrupos.value(g.Inteiro(0));
        }
    }
    rdp.Config.TamanhoQteLinhas = 66;
    rdp.Config.TamanhoQteColunas = 96;
    rdp.Config.FonteTamanhoPadrao = TFonteTamanho::S17cpp;
    rdp.Config.Orientacao = TOrientacao::poPortrait;
    rdp.Config.TitulodoRelatorio = QStringLiteral("Plano de Contas");
    rdp.Abre();
    const QString titulo = QStringLiteral("PLANO DE CONTAS - ") + nomeUnidade;
    int linha = 1, pagina = 1;
    CabecalhoRD(rdp, titulo, linha, pagina);
    ++linha;
    for (const TLinha& l : linhas) {
        // A page that opens with a group or subgroup carries the unit name in its title; one that
        // opens in the middle of the accounts gets the short title.
        if (QuebraPaginaRD(rdp, linha, pagina, 58)) {
            CabecalhoRD(rdp, l.Nivel < 3 ? titulo : QStringLiteral("PLANO DE CONTAS"), linha, pagina);
            ++linha;
        }
        // Groups start at column 1, subgroups at 4 and accounts at 7, the same indents as the
        // entries report.
        rdp.Imprime(linha, l.Nivel == 1 ? 1 : l.Nivel == 2 ? 4 : 7, l.Texto);
        ++linha;
    }
}

}  // namespace orv::bancos
