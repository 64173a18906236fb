/*
 * Reads product prices for analysis and writes them back to Produtos, for one product or for a
 * whole list. For one product, CarregaDadosAnalise returns the stored prices, and GravaAnalise
 * needs those same figures back to detect that the row has changed since. For a list, a Comando
 * function builds the SET text, its values and a condition without touching the database, and
 * RodaListados runs it in blocks through AlteraEmBlocos. CustoTabelaListados follows the same
 * block path but lets the engine calculate cost and sale price itself. Both list paths leave
 * products held for editing alone and report changed, skipped and held products separately.
 */
#include "pricing/AnalisePreco.h"

#include "catalog/Estoque.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/Sessao.h"
#include "pricing/AlteracaoEmBlocos.h"

#include <QSqlQuery>
#include <QSqlError>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>
#include <map>
#include <memory>

namespace orv {

const QString kMsgListaVazia = QStringLiteral("Não há produtos na lista para alterar!");

namespace {

// A null that still carries the type double, so that an emptied numeric column is bound as a
// number and not as an untyped value.
QVariant Nulo() { return QVariant(QMetaType::fromType<double>()); }
// Midnight of the day: dates written through here carry no time of day.
QVariant Dia(const QDate& d) { return QDateTime(d, QTime(0, 0)); }
// Null reads as 0. GravaAnalise relies on this when it compares the loaded prices with
// coalesce(column, 0).
double D(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

// The list's codes in ascending order, each once: the order every writer of several products
// takes them in.
QList<int> EmOrdem(const QList<int>& codigos) {
    QList<int> l = codigos;
    // The sort must come first, because std::unique drops only neighbouring repeats: 7, 3, 7
    // becomes 3, 7, 7 and then 3, 7. With one common order, two runs over overlapping lists wait
    // for each other instead of each holding a row the other needs.
    std::sort(l.begin(), l.end());
    l.erase(std::unique(l.begin(), l.end()), l.end());
    return l;
}

// Codes a statement names: the engine tests a row against every value of an IN list, so a short
// list costs less for each row than a long one.
constexpr int kPorComando = 50;

// The listed products another window holds for editing (the current user's own hold does not
// count when the run accepts it).
QList<TProdutoEmUso> ProdutosEmUso(const QList<int>& codigos, bool aceitaPropria, QSqlDatabase db) {
    QList<TProdutoEmUso> emUso;
    std::map<int, QSqlQuery> leituras;   // by the count of codes, prepared once
    // 120 codes make parts of 50, 50 and 20, so two statements are prepared: one with 50 markers,
    // used twice, and one with 20.
    for (int i = 0; i < codigos.size(); i += kPorComando) {
        const QList<int> parte = codigos.mid(i, kPorComando);
        auto it = leituras.find(int(parte.size()));
        if (it == leituras.end())
            it = leituras
                     .emplace(int(parte.size()), Prepara(QStringLiteral("Select CodPro, UsuarioAtivo From Produtos Where CodPro in (") +
                                                             Marcas(int(parte.size())) +
                                                             QStringLiteral(") and TravaProd = 'S' Order by CodPro"),
                                                         db))
                     .first;
        QSqlQuery& q = it->second;
        for (int k = 0; k < parte.size(); ++k) q.bindValue(k, parte[k]);
        Executa(q);
        // The user's own hold is filtered here and not in the SQL. The name is trimmed before
        // comparing, since a padded column would never equal UsuarioAtual.
        while (q.next())
            if (!aceitaPropria || q.value(1).toString().trimmed() != UsuarioAtual)
                emUso << TProdutoEmUso{q.value(0).toInt(), q.value(1).toString().trimmed()};
        // Releases the result set so that the kept statement can be bound and executed again for
        // the next part of the same size.
        q.finish();
    }
    // The codes come out ascending when the input is ascending: the parts follow the list and each
    // one is ordered by CodPro.
    return emUso;
}

// Codes between two looks at the user's Cancelar and two steps of the count.
constexpr int kPorBlocoLista = 500;

// The statement for every listed product, a few codes a statement, in one transaction; the rows it
// touched are the products changed.
TResultadoLista RodaListados(const QList<int>& Codigos, const TComandoPreco& c, QSqlDatabase db, const TOpcoesLista& o) {
    // Checked before AlteraEmBlocos is entered, so an empty list costs no work on the database.
    if (Codigos.isEmpty()) throw EOrvalis(kMsgListaVazia);
    TResultadoLista r;
    // Shared by two lambdas: the first fills it and the last reads it to look for held products,
    // so the first must have run by then. It is assigned and not appended to, so running the first
    // again gives the same list.
    QList<int> todos;
    const TResultadoBlocos b = AlteraEmBlocos(
        [&] { return todos = EmOrdem(Codigos); }, kPorBlocoLista,
        [&](const QList<int>& bloco) {
            int feitos = 0;
            for (int i = 0; i < bloco.size(); i += kPorComando) {
                const QList<int> parte = bloco.mid(i, kPorComando);
                // The values must follow the markers in the text from left to right: those of the
                // SET part, then the codes, then those of CondicaoLivre. Condicao comes last in
                // the text and adds no values, so it must not contain a marker of its own.
                QVariantList v = c.ValoresSet;
                for (int cod : parte) v << cod;
                v << ValoresLivre(o.AceitaTravaPropria);
                // The brackets round Condicao keep an "or" inside it from reaching past the code
                // list and the hold test.
                const QString sql = QStringLiteral("Update Produtos Set ") + c.Set + QStringLiteral(" Where CodPro in (") +
                                    Marcas(int(parte.size())) + QStringLiteral(") and ") + CondicaoLivre(o.AceitaTravaPropria) +
                                    (c.Condicao.isEmpty() ? QString() : QStringLiteral(" and (") + c.Condicao + QLatin1Char(')'));
                // Rows that fail the hold test or Condicao are not matched and therefore not
                // counted; they show up later as held or skipped.
                feitos += ExecutaSQL(sql, v, db).numRowsAffected();
            }
            return feitos;
        },
        db, o.Andamento, [&] { r.EmUso = ProdutosEmUso(todos, o.AceitaTravaPropria, db); });
    r.Alterados = b.Alterados;
    // What is left after the changed and the held ones: of 10 products with 7 changed and 2 held,
    // 1 was skipped because it did not meet the command's condition.
    r.Ignorados = b.Produtos - r.Alterados - int(r.EmUso.size());
    return r;
}

}  // namespace

// ---- The list ---------------------------------------------------------------------------------------
TLeituraListaAnalise::TLeituraListaAnalise(const TFiltroSQL& Filtro, QSqlDatabase db)
    : m_q(std::make_unique<TLeituraSQL>(Filtro.Texto(), Filtro.Parametros, db)) {
    // The positions are looked up once for the whole reading. A column the filter does not select
    // gives -1, and Proximas then leaves that field at its default.
    const QSqlRecord& r = m_q->Campos();
    m_cod = r.indexOf(QStringLiteral("CODPRO"));
    m_ref = r.indexOf(QStringLiteral("REFERENCIAINTERNA"));
    m_fabr = r.indexOf(QStringLiteral("CODPROFABR"));
    m_est = r.indexOf(QStringLiteral("ESTOQUE"));
    m_desc = r.indexOf(QStringLiteral("DESCDESCPRO"));
    // The code is the one column that cannot be missing, since the list operations address
    // products by it.
    if (m_cod < 0) throw EOrvalis(QStringLiteral("Filtro de produtos sem o código do produto!"));
}

TLeituraListaAnalise::~TLeituraListaAnalise() = default;

// Appends up to Quantas rows to Destino, or all the remaining ones when Quantas is negative. The
// result says whether the end has been met, not whether rows were added: with 5 rows and Quantas 5
// the first call returns true, and the next adds nothing and returns false.
bool TLeituraListaAnalise::Proximas(int Quantas, std::vector<TLinhaAnalise>& Destino) {
    for (int n = 0; !m_fim && (Quantas < 0 || n < Quantas); ++n) {
        if (!m_q->Proxima()) {
            // Remembered across calls, so that a finished query is not asked for another row.
            m_fim = true;
            break;
        }
        TLinhaAnalise x;
        x.CodPro = m_q->Inteiro(m_cod);
        if (m_ref >= 0) x.ReferenciaInterna = m_q->Texto(m_ref);
        if (m_fabr >= 0) x.CodProFabr = m_q->Texto(m_fabr);
        if (m_est >= 0) x.Estoque = m_q->Real(m_est);
        if (m_desc >= 0) x.DescDescPro = m_q->Texto(m_desc);
        Destino.push_back(std::move(x));
    }
    return !m_fim;
}

std::vector<TLinhaAnalise> LeListaAnalise(const TFiltroSQL& Filtro, QSqlDatabase db) {
    std::vector<TLinhaAnalise> l;
    // The reader is a temporary that ends with this statement; the rows stay, because they were
    // built in the caller's vector.
    TLeituraListaAnalise(Filtro, db).Proximas(-1, l);
    return l;
}

// ---- One product --------------------------------------------------------------------------------
std::optional<TDadosAnalise> CarregaDadosAnalise(int CodPro, QSqlDatabase db) {
    // Left joins: a product without description, group or maker still shows its own prices, so that
    // a save never writes empty fields over them.
    TLeituraSQL q(QStringLiteral(
                        "Select a.CodFabr, a.PreTab, a.PreCusAnt, a.PreCus, a.MargLuc, a.PreVenda, a.MargLuc2, a.PreVenda2,"
                        " a.DescTab, a.DataAna, a.PerICMS, a.PerIPI, a.PerFrete, a.PerEncFin, a.PerDespAce, a.PerOutDesp,"
                        " a.Desc1, a.DataAltPreVenda, a.InfCompl, a.DataAltPreVenda2, c.DescGru, d.DescGru as DescSubGru,"
                        " f.MargLucIni, f.MargLucFin, f.DesFabr"
                        " From Produtos a"
                        " left join DescProd b on b.CodDescPro = a.CodDescPro"
                        " left join GrupoProd c on c.CodGru = b.CodGru"
                        " left join GrupoProd d on d.CodGru = b.CodSubGru"
                        " left join Fabricantes f on f.CodFabr = a.CodFabr"
                        " Where a.CodPro = ?"),
                    {CodPro}, db);
    // An empty result means that no product has this code. The left joins cannot cause it, as they
    // keep the product's row.
    if (!q.Proxima()) return std::nullopt;
    TDadosAnalise d;
    d.CodPro = CodPro;
    // The positions follow the select list above. A column inserted in its middle shifts each
    // later index here, so a new one is easiest to add at the end.
    d.CodFabr = q.Valor(0).toInt();
    TPrecosProduto& p = d.Precos;
    p.PreTab = D(q.Valor(1));
    p.PreCusAnt = D(q.Valor(2));
    p.PreCus = D(q.Valor(3));
    p.MargLuc = D(q.Valor(4));
    p.PreVenda = D(q.Valor(5));
    p.MargLuc2 = D(q.Valor(6));
    p.PreVenda2 = D(q.Valor(7));
    p.DescTab = D(q.Valor(8));
    d.DataAna = q.Valor(9).toDateTime();
    p.PerICMS = D(q.Valor(10));
    p.PerIPI = D(q.Valor(11));
    p.PerFrete = D(q.Valor(12));
    p.PerEncFin = D(q.Valor(13));
    p.PerDespAce = D(q.Valor(14));
    p.PerOutDesp = D(q.Valor(15));
    d.Desc1 = D(q.Valor(16));
    d.DataAltPreVenda = q.Valor(17).toDateTime();
    d.InfCompl = q.Valor(18).toString();
    d.DataAltPreVenda2 = q.Valor(19).toDateTime();
    d.DescGru = q.Valor(20).toString();
    d.DescSubGru = q.Valor(21).toString();
    // Asks for null and not for zero, so that a stored limit of 0 still counts. One limit is
    // enough, and the missing one then reads as 0. A product whose maker is not found has both
    // null and therefore no adopted margin.
    d.TemMargemAdotada = !q.Valor(22).isNull() || !q.Valor(23).isNull();
    d.MargLucIni = D(q.Valor(22));
    d.MargLucFin = D(q.Valor(23));
    d.DesFabr = q.Valor(24).toString();
    return d;
}

QString TextoMargemAdotada(const TDadosAnalise& d) {
    // The flag decides, not the figures: without it a product with no limits would show a range
    // from 0 to 0.
    if (!d.TemMargemAdotada) return QString();
    return QStringLiteral("MARGEM ADOTADA : ") + FormataFloat(QStringLiteral("##0.00"), d.MargLucIni) +
           QStringLiteral(" a ") + FormataFloat(QStringLiteral("##0.00"), d.MargLucFin);
}

QList<QStringList> CarregaAplicacoesAnalise(int CodPro, QSqlDatabase db) {
    QList<QStringList> l;
    // The inner join on Modelos leaves out an application whose model does not exist.
    TLeituraSQL q(QStringLiteral("Select a.CodAplic, b.DesMod, a.AnoIni, a.AnoFin, a.Complemento From Aplicacoes a, Modelos b "
                                   "Where a.CodMod = b.CodMod and a.CodPro = ? order by b.DesMod"),
                    {CodPro}, db);
    while (q.Proxima()) {
        const int ini = q.Valor(2).toInt(), fin = q.Valor(3).toInt();
        // A first year that is null or 0 and a last year that is null or at least 9999 become
        // empty text: 1998 to 9999 gives "1998" and "". The null test on the last year matters,
        // because a null reads as 0, which is below 9999 and would be shown as "0".
        l << QStringList{q.Valor(0).toString(), q.Valor(1).toString(),
                         !q.Valor(2).isNull() && ini > 0 ? QString::number(ini) : QString(),
                         !q.Valor(3).isNull() && fin < 9999 ? QString::number(fin) : QString(), q.Valor(4).toString()};
    }
    return l;
}

// Lidos must be the prices as CarregaDadosAnalise returned them. They serve both to find out what
// the user changed and as the condition of the update, so that a save based on outdated prices
// matches no row and throws instead of overwriting.
void GravaAnalise(const TGravacaoAnalise& g, const TPrecosProduto& Lidos, QSqlDatabase db, bool AceitaTravaPropria) {
    // The previous cost records a change of cost: a save that keeps the cost keeps the one it had.
    const bool custoMudou = ArredondaPreco(g.PreCus) != ArredondaPreco(Lidos.PreCus);
    QString sql = QStringLiteral("Update Produtos set DataAna = ?, PreCus = ?, MargLuc = ?, PreVenda = ?, MargLuc2 = ?, PreVenda2 = ?");
    QVariantList v{Dia(QDate::currentDate()), g.PreCus, g.MargLuc, g.PreVenda, g.MargLuc2, g.PreVenda2};
    // The loaded cost becomes the previous one: loaded 10 and saved 12 stores PreCus 12 and
    // PreCusAnt 10. The Where clause demands that the row still has the loaded cost, so this is
    // also the cost being replaced.
    if (custoMudou) {
        sql += QStringLiteral(", PreCusAnt = ?");
        v << Lidos.PreCus;
    }
    // The list price and the combined discount only when the user changed them here: the discount
    // dialog stores its own, another workstation's stays.
    if (ArredondaPreco(g.PreTab) != ArredondaPreco(Lidos.PreTab)) {
        sql += QStringLiteral(", PreTab = ?");
        v << g.PreTab;
    }
    if (ArredondaPreco(g.DescTab) != ArredondaPreco(Lidos.DescTab)) {
        sql += QStringLiteral(", DescTab = ?");
        v << g.DescTab;
    }
    // Only while the prices are still the ones loaded and no window that edits products holds it.
    sql += QStringLiteral(" Where CodPro = ? and coalesce(PreCus, 0) = ? and coalesce(MargLuc, 0) = ? and coalesce(PreVenda, 0) = ?"
                          " and coalesce(MargLuc2, 0) = ? and coalesce(PreVenda2, 0) = ? and ") +
           CondicaoLivre(AceitaTravaPropria);
    // The loaded figures go in unrounded, because the row is matched by equality and a rounded
    // value could miss it. The coalesce in the text mirrors D: a null price was loaded as 0, and a
    // bare null would never equal 0, so such a product could never be saved.
    v << g.CodPro << Lidos.PreCus << Lidos.MargLuc << Lidos.PreVenda << Lidos.MargLuc2 << Lidos.PreVenda2
      << ValoresLivre(AceitaTravaPropria);
    // The text and the values are complete before this point and are not changed inside, so a
    // repetition sends the same statement.
    RepeteEmConflito(db, [&] {
        QSqlQuery q = ExecutaSQL(sql, v, db);
        if (q.numRowsAffected() > 0) return;
        // No row matched, which does not tell which condition failed. The row is read again to
        // choose the message: gone first, then held by a user, and otherwise changed prices.
        QSqlQuery agora = ExecutaSQL(QStringLiteral("Select TravaProd, UsuarioAtivo From Produtos Where CodPro = ?"), {g.CodPro}, db);
        if (!agora.next()) throw EPrecosAlterados(QStringLiteral("O produto %1 foi excluído por outro usuário!").arg(g.CodPro));
        const QString titular = agora.value(1).toString().trimmed();
        // With AceitaTravaPropria the user's own hold did not block the update, so it cannot be
        // the cause and the changed prices are reported. The same holder test decides here as in
        // ProdutosEmUso.
        if (agora.value(0).toString().trimmed() == QLatin1String("S") && !(AceitaTravaPropria && titular == UsuarioAtual))
            throw ETravaProduto(QStringLiteral("Não foi possível gravar o produto %1!\r\nEle está sendo alterado pelo usuário %2!")
                                    .arg(g.CodPro)
                                    .arg(titular));
        throw EPrecosAlterados(QStringLiteral("Os preços do produto %1 foram alterados por outro usuário!\r\n"
                                              "Os dados foram recarregados; refaça a alteração.")
                                   .arg(g.CodPro));
    });
}

namespace {
// The position is the Indice of GravaAcrescimoProduto and the order in which LeAcrescimosProduto
// returns its values: 0 is PerICMS, 5 is PerOutDesp. ComandoAcrescimos writes the columns in this
// order too, so a change here must be made there as well.
const char* const kAcrescimos[] = {"PerICMS", "PerIPI", "PerFrete", "PerEncFin", "PerDespAce", "PerOutDesp"};

QList<double> LeColunas(int CodPro, const QStringList& colunas, QSqlDatabase db) {
    QList<double> l;
    // Column names cannot be bound as values, so they are put into the text. The two callers pass
    // names built from fixed lists in this namespace.
    TLeituraSQL q(QStringLiteral("Select %1 From Produtos Where CodPro = ?").arg(colunas.join(QStringLiteral(", "))), {CodPro}, db);
    if (!q.Proxima()) throw EPrecosAlterados(QStringLiteral("O produto %1 foi excluído por outro usuário!").arg(CodPro));
    for (int i = 0; i < colunas.size(); ++i) l << q.Real(i);
    return l;
}

QStringList ColunasDesconto() {
    QStringList c;
    // Columns count from 1 and the returned list from 0: index 0 is Desc1 and index 11 is Desc12.
    for (int i = 1; i <= 12; ++i) c << QStringLiteral("Desc%1").arg(i);
    return c;
}

QStringList ColunasAcrescimo() {
    QStringList c;
    for (const char* n : kAcrescimos) c << QString::fromLatin1(n);
    return c;
}
}  // namespace

QList<double> LeDescontosProduto(int CodPro, QSqlDatabase db) { return LeColunas(CodPro, ColunasDesconto(), db); }
QList<double> LeAcrescimosProduto(int CodPro, QSqlDatabase db) { return LeColunas(CodPro, ColunasAcrescimo(), db); }

double GravaDescontoProduto(int CodPro, int Indice, double Valor, QSqlDatabase db) {
    // The range is checked first because Indice selects both an element of the list and the name
    // of a column.
    if (Indice < 0 || Indice >= 12) throw EOrvalis(QStringLiteral("Desconto inexistente!"));
    // Set inside the repeated function, so the value returned belongs to the last run, the one
    // whose update went through.
    double descTab = 0;
    RepeteEmConflito(db, [&] {
        // The other eleven as stored now, so that the combined discount is the row's own.
        QList<double> d = LeColunas(CodPro, ColunasDesconto(), db);
        // Replaced in memory before the calculation, so that DescTab already includes the new
        // value. Discount and combined discount are then written by one statement and cannot part.
        d[Indice] = Valor;
        QStringList textos;
        for (double v : d) textos << FormataFloat(QStringLiteral("#0.##########"), v);
        // This takes the rule Inclui, whereas ComandoDescontos takes Separa for the same twelve
        // columns; the two calls are not interchangeable.
        descTab = CalculaDescontoTabela(textos, TRegraDifIcms::Inclui);
        ExecutaSQL(QStringLiteral("Update Produtos set Desc%1 = ?, DescTab = ? Where CodPro = ?").arg(Indice + 1),
                   {Valor, descTab, CodPro}, db);
    });
    return descTab;
}

void GravaAcrescimoProduto(int CodPro, int Indice, double Valor, QSqlDatabase db) {
    if (Indice < 0 || Indice >= 6) throw EOrvalis(QStringLiteral("Imposto ou despesa inexistente!"));
    // One statement that depends on nothing read before, so no earlier value can be outdated. Cost
    // and sale price are not recalculated here.
    QSqlQuery q = ExecutaSQL(QStringLiteral("Update Produtos set %1 = ? Where CodPro = ?").arg(QString::fromLatin1(kAcrescimos[Indice])),
                             {Valor, CodPro}, db);
    // The code is the only condition, so no row touched means that the product no longer exists.
    if (q.numRowsAffected() == 0)
        throw EPrecosAlterados(QStringLiteral("O produto %1 foi excluído por outro usuário!").arg(CodPro));
}

// ---- Every listed product ------------------------------------------------------------------------
QString MensagemResultado(const QString& Sucesso, const TResultadoLista& r, const QString& Motivo) {
    QString t = Sucesso;
    // The counts are added only when something was skipped; held products alone add just their own
    // list. Motivo is filled in last, so a percent sign followed by a digit in it is not taken for
    // a marker.
    if (r.Ignorados > 0)
        t += QStringLiteral("\r\n%1 produto(s) alterado(s); %2 produto(s) sem alteração (%3).")
                 .arg(r.Alterados)
                 .arg(r.Ignorados)
                 .arg(Motivo);
    if (!r.EmUso.isEmpty()) t += QStringLiteral("\r\n") + TextoProdutosEmUso(r.EmUso);
    return t;
}

namespace {
// The cost from the list price of the codes of a comma list, each product read and written by the
// engine in one statement: a round trip for each product was most of a remote run, and the rows
// no longer travel. The arithmetic is CustoPelaTabela's and AplicaPercentual's, in the same order
// and in double precision, so that the figures are the program's to the last bit. Products without
// a list price above zero or held by another window are left alone; FEITOS counts those written.
// The variables are written ": X" so that the driver does not take them for its own placeholders.
QString BlocoCustoTabela(bool gravaDataAna, bool aceitaPropria) {
    // Worked through: list price 100 with DescTab 10 gives 90, and PerIPI 10 makes it 99. With
    // PerFrete and PerICMS at 0 it stays 99. The last three charges are added as amounts, not
    // percentages: 1, 2 and 0 give a cost of 102, and MargLuc 50 a sale price of 153. The
    // percentages compound in the order IPI, freight, ICMS. A null charge counts as 0, while a
    // null list price fails PreTab > 0. LISTA is the first parameter and U, present only with
    // aceitaPropria, the second.
    return QStringLiteral("EXECUTE BLOCK (LISTA VARCHAR(8000) CHARACTER SET NONE = ?") +
           (aceitaPropria ? QStringLiteral(", U TYPE OF COLUMN Produtos.UsuarioAtivo = ?") : QString()) +
           QStringLiteral(")\n"
                          "RETURNS (FEITOS INTEGER) AS\n"
                          "DECLARE VARIABLE I INTEGER = 1;\n"
                          "DECLARE VARIABLE J INTEGER;\n"
                          "DECLARE VARIABLE C INTEGER;\n"
                          "DECLARE VARIABLE V DOUBLE PRECISION;\n"
                          "DECLARE VARIABLE P1 DOUBLE PRECISION;\n"
                          "DECLARE VARIABLE P2 DOUBLE PRECISION;\n"
                          "DECLARE VARIABLE P3 DOUBLE PRECISION;\n"
                          "DECLARE VARIABLE V1 DOUBLE PRECISION;\n"
                          "DECLARE VARIABLE V2 DOUBLE PRECISION;\n"
                          "DECLARE VARIABLE V3 DOUBLE PRECISION;\n"
                          "DECLARE VARIABLE M DOUBLE PRECISION;\n"
                          "BEGIN\n"
                          "  FEITOS = 0;\n"
                          "  WHILE (: I <= CHAR_LENGTH(: LISTA)) DO BEGIN\n"
                          "    J = POSITION(',', : LISTA, : I);\n"
                          "    IF (: J = 0) THEN J = CHAR_LENGTH(: LISTA) + 1;\n"
                          "    C = CAST(SUBSTRING(: LISTA FROM : I FOR : J - : I) AS INTEGER);\n"
                          "    I = : J + 1;\n"
                          "    FOR SELECT PreTab - PreTab * COALESCE(DescTab, 0) / 100.0 AS L, COALESCE(PerIPI, 0) AS X1, COALESCE(PerFrete, 0) AS X2,\n"
                          "        COALESCE(PerICMS, 0) AS X3, COALESCE(PerEncFin, 0) AS Y1, COALESCE(PerDespAce, 0) AS Y2,\n"
                          "        COALESCE(PerOutDesp, 0) AS Y3, COALESCE(MargLuc, 0) AS Z\n"
                          "      FROM Produtos WHERE CodPro = : C AND PreTab > 0 AND ") +
           (aceitaPropria ? QStringLiteral("(COALESCE(TravaProd, 'N') <> 'S' OR UsuarioAtivo = : U)")
                          : QStringLiteral("COALESCE(TravaProd, 'N') <> 'S'")) +
           QStringLiteral("\n"
                          "      INTO : V, : P1, : P2, : P3, : V1, : V2, : V3, : M AS CURSOR K DO BEGIN\n"
                          "      V = : V + : V * : P1 / 100.0;\n"
                          "      V = : V + : V * : P2 / 100.0;\n"
                          "      V = : V + : V * : P3 / 100.0;\n"
                          "      V = : V + : V1 + : V2 + : V3;\n"
                          "      UPDATE Produtos SET PreCus = : V, PreVenda = : V + : V * : M / 100.0") +
           (gravaDataAna ? QStringLiteral(", DataAna = CURRENT_TIMESTAMP") : QString()) +
           QStringLiteral(" WHERE CURRENT OF K;\n"
                          "      FEITOS = : FEITOS + 1;\n"
                          "    END\n"
                          "  END\n"
                          "  SUSPEND;\n"
                          "END");
}

// Codes a statement walks: 600 codes of at most 11 characters and a comma fit its list.
constexpr int kPorGravacao = 600;

// The statement of one run, prepared once: a statement prepared for every block costs the engine
// more than the block itself.
class TCustoTabela {
public:
    // aceitaPropria shapes the text as well as the later binding: it decides whether the second
    // parameter exists, so both must come from the same flag.
    TCustoTabela(QSqlDatabase db, bool gravaDataAna, bool aceitaPropria)
        : m_q(Prepara(BlocoCustoTabela(gravaDataAna, aceitaPropria), db)), m_aceitaPropria(aceitaPropria) {}

    int Bloco(const QList<int>& codigos) {
        int feitos = 0;
        // A list longer than the text parameter can take is split over several executions, and
        // their counts are added up.
        for (int i = 0; i < codigos.size(); i += kPorGravacao) {
            QStringList lista;
            for (int c : codigos.mid(i, kPorGravacao)) lista << QString::number(c);
            // The engine cuts the text at the commas: in "3,17" the first comma is at 2, which
            // gives 3, and the next search finds none, so the rest up to the end gives 17. The
            // rows are written in list order, so ascending codes must already come in that way.
            m_q.bindValue(0, lista.join(QLatin1Char(',')));
            if (m_aceitaPropria) m_q.bindValue(1, UsuarioAtual);
            Executa(m_q);
            // The block runs as its row is fetched: a refusal inside it comes with the fetch.
            const bool linha = m_q.next();
            // Without this test a failed fetch would look like a block that returned no row, and
            // its products would pass for skipped ones.
            if (m_q.lastError().isValid()) throw ErroBanco(m_q.lastError());
            if (linha) feitos += m_q.value(0).toInt();
            // Closes the cursor so that the prepared statement can be bound again for the next
            // part or the next block.
            m_q.finish();
        }
        return feitos;
    }

private:
    QSqlQuery m_q;
    bool m_aceitaPropria;
};
}  // namespace

TAlteraBloco CustoTabelaEmBlocos(QSqlDatabase db, bool GravaDataAna, bool AceitaTravaPropria) {
    // Held by a shared pointer because the returned function may be copied: the copies use the
    // same prepared statement, which lives until the last of them is gone.
    auto c = std::make_shared<TCustoTabela>(db, GravaDataAna, AceitaTravaPropria);
    return [c](const QList<int>& codigos) { return c->Bloco(codigos); };
}

TResultadoLista CustoTabelaListados(const QList<int>& Codigos, QSqlDatabase db, bool GravaDataAna, const TOpcoesLista& o) {
    if (Codigos.isEmpty()) throw EOrvalis(kMsgListaVazia);
    TResultadoLista r;
    QList<int> todos;
    // Empty until the first lambda below assigns it, so that lambda must run before any block is
    // changed. The block lambda reaches it by reference, since a copy taken earlier would still be
    // empty.
    TAlteraBloco bloco;
    const TResultadoBlocos b = AlteraEmBlocos(
        [&] {
            // Preparing here ties the statement to the start of the run: if the start is repeated,
            // a newly prepared one replaces the old.
            bloco = CustoTabelaEmBlocos(db, GravaDataAna, o.AceitaTravaPropria);
            return todos = EmOrdem(Codigos);
        },
        kPorBlocoLista, [&](const QList<int>& parte) { return bloco(parte); }, db, o.Andamento,
        [&] { r.EmUso = ProdutosEmUso(todos, o.AceitaTravaPropria, db); });
    r.Alterados = b.Alterados;
    // The skipped products here are those without a list price above zero, since the engine's
    // block passes over them without an error.
    r.Ignorados = b.Produtos - r.Alterados - int(r.EmUso.size());
    return r;
}

// A missing margin leaves its price and margin columns as they are. For a given one the price is
// set from the cost: cost 10 with a factor of 1.5 gives 15.
TComandoPreco ComandoMargem(std::optional<double> Margem, std::optional<double> Margem2, const QDate& Data) {
    TComandoPreco c;
    c.Set = QStringLiteral("DataAna = ?");
    c.ValoresSet << Dia(Data);
    if (Margem) {
        c.Set += QStringLiteral(", PreVenda = (PreCus * ?), MargLuc = ?");
        c.ValoresSet << FatorPercentual(*Margem) << *Margem;
    }
    if (Margem2) {
        c.Set += QStringLiteral(", MargLuc2 = ?, PreVenda2 = (PreCus * ?)");
        // The order is the reverse of the first pair, margin before factor, because the text above
        // names MargLuc2 before PreVenda2.
        c.ValoresSet << *Margem2 << FatorPercentual(*Margem2);
    }
    // A product whose cost is null, zero or negative gives no usable price; it fails this test and
    // counts as skipped.
    c.Condicao = QStringLiteral("PreCus > 0");
    return c;
}

namespace {
// A scaling of the first and/or second price: each given percentage adds its SET part (two
// placeholders, both the factor) and what the product needs for it.
TComandoPreco ComandoDoisPrecos(std::optional<double> Perc, std::optional<double> Perc2, const QDate& Data, const QString& Set1,
                                const QString& Condicao1, const QString& Set2, const QString& Condicao2) {
    TComandoPreco c;
    c.Set = QStringLiteral("DataAna = ?");
    c.ValoresSet << Dia(Data);
    c.Condicao = QStringLiteral("PreCus > 0");
    // The texts are held by reference to the parameters, which is enough because the table does
    // not outlive the call.
    const struct {
        std::optional<double> p;
        const QString& set;
        const QString& cond;
    } partes[] = {{Perc, Set1, Condicao1}, {Perc2, Set2, Condicao2}};
    for (const auto& x : partes) {
        if (!x.p) continue;
        const double k = FatorPercentual(*x.p);
        c.Set += QStringLiteral(", ") + x.set;
        // Twice, because each SET part uses the factor once for the margin and once for the price.
        // A part with another number of markers would shift the values that follow it.
        c.ValoresSet << k << k;
        // The conditions add up: when both percentages are given, a product must meet both. One
        // with a null MargLuc2 then keeps its first margin and price unchanged too.
        c.Condicao += QStringLiteral(" and ") + x.cond;
    }
    return c;
}
}  // namespace

// Scales the margin and derives the price from it: cost 10, margin 40 and factor 1.5 give margin
// 60 and price 10 + 10 * 60 / 100 = 16. The factor is repeated in the price because MargLuc on the
// right still means the old margin.
TComandoPreco ComandoMargemPerc(std::optional<double> Perc, std::optional<double> Perc2, const QDate& Data) {
    return ComandoDoisPrecos(Perc, Perc2, Data,
                             QStringLiteral("MargLuc = MargLuc * ?, PreVenda = PreCus + ((PreCus * (MargLuc * ?)) / 100)"),
                             QStringLiteral("MargLuc is not null"),
                             QStringLiteral("MargLuc2 = MargLuc2 * ?, PreVenda2 = PreCus + ((PreCus * (MargLuc2 * ?)) / 100)"),
                             QStringLiteral("MargLuc2 is not null"));
}

// Changes the list price alone; cost and sale price keep their values until a run of
// CustoTabelaListados or another price command.
TComandoPreco ComandoPrecoTabela(double Perc, const QDate& Data) {
    return {QStringLiteral("PreTab = PreTab * ?, DataAna = ?"), {FatorPercentual(Perc), Dia(Data)},
            QStringLiteral("PreTab is not null")};
}

// With cost 10, margin 50 and a factor of 1.2: PreCusAnt 10, PreCus 12 and PreVenda 12 + 12 * 50 /
// 100 = 18. The margin stays. PreVenda2 is not recalculated. A null margin would make the sale
// price null, hence the condition on it.
TComandoPreco ComandoPrecoCusto(double Perc, const QDate& Data) {
    const double k = FatorPercentual(Perc);
    // Every expression reads the row as it was before the statement: the previous cost gets the
    // old cost and the sale price is the old cost times k at the stored margin.
    return {QStringLiteral("PreCusAnt = PreCus, PreCus = PreCus * ?, "
                           "PreVenda = ((PreCus * ?) + (((PreCus * ?) * MargLuc) / 100)), DataAna = ?"),
            {k, k, k, Dia(Data)}, QStringLiteral("PreCus > 0 and MargLuc is not null")};
}

// Scales the price and works the margin back from it: cost 10, price 15 and factor 1.2 give price
// 18 and margin (18 / 10 - 1) * 100 = 80. The PreCus > 0 that ComandoDoisPrecos adds keeps the
// division from meeting a zero cost.
TComandoPreco ComandoPrecoVenda(std::optional<double> Perc, std::optional<double> Perc2, const QDate& Data) {
    return ComandoDoisPrecos(Perc, Perc2, Data,
                             QStringLiteral("PreVenda = PreVenda * ?, MargLuc = ((((PreVenda * ?) / PreCus) - 1) * 100)"),
                             QStringLiteral("PreVenda is not null"),
                             QStringLiteral("PreVenda2 = PreVenda2 * ?, MargLuc2 = ((((PreVenda2 * ?) / PreCus) - 1) * 100)"),
                             QStringLiteral("PreVenda2 is not null"));
}

TResultadoLista AlteraMargemListados(const QList<int>& Codigos, std::optional<double> Margem,
                                     std::optional<double> Margem2, QSqlDatabase db, const TOpcoesLista& Opcoes) {
    // With neither margin the command would still be valid and would stamp DataAna on the products
    // without changing a price.
    if (!Margem && !Margem2) throw EOrvalis(QStringLiteral("Valor da margem nova deve ser informado!"));
    return RodaListados(Codigos, ComandoMargem(Margem, Margem2, QDate::currentDate()), db, Opcoes);
}

TResultadoLista AlteraMargemPercListados(const QList<int>& Codigos, std::optional<double> Perc,
                                         std::optional<double> Perc2, QSqlDatabase db, const TOpcoesLista& Opcoes) {
    if (!Perc && !Perc2) throw EOrvalis(QStringLiteral("Informe o coeficiente de multiplicação!"));
    return RodaListados(Codigos, ComandoMargemPerc(Perc, Perc2, QDate::currentDate()), db, Opcoes);
}

TComandoPreco ComandoDescontos(const QStringList& Descontos, const QDate& Data) {
    // A shorter list is filled up with empty texts, so each of the twelve columns is written and
    // an old discount does not survive beside the new ones.
    QStringList doze = Descontos;
    while (doze.size() < 12) doze << QString();
    TComandoPreco c;
    c.Set = QStringLiteral("DescTab = ?");
    c.ValoresSet << CalculaDescontoTabela(doze, TRegraDifIcms::Separa);
    for (int i = 0; i < 12; ++i) {
        c.Set += QStringLiteral(", Desc%1 = ?").arg(i + 1);
        const QString t = doze[i].trimmed();
        double v = 0;
        if (!t.isEmpty() && !TentaLerValor(t, v)) throw EConversao(QStringLiteral("Valor inválido!"));
        // Empty text stores null, while "0" stores 0: the texts "10", "" and "5" give Desc1 10,
        // Desc2 null, Desc3 5 and null for the rest.
        c.ValoresSet << (t.isEmpty() ? Nulo() : QVariant(v));
    }
    c.Set += QStringLiteral(", DataAna = ?");
    c.ValoresSet << Dia(Data);
    return c;
}

TComandoPreco ComandoAcrescimos(const std::array<double, 6>& Valores, const QDate& Data) {
    TComandoPreco c;
    c.Set = QStringLiteral("PerICMS = ?, PerIPI = ?, PerFrete = ?, PerEncFin = ?, PerDespAce = ?, PerOutDesp = ?, DataAna = ?");
    // The values go in by position, PerICMS first and PerOutDesp last, with the date after them to
    // match the text.
    for (double v : Valores) c.ValoresSet << v;
    c.ValoresSet << Dia(Data);
    return c;
}

TResultadoLista AlteraDescontosListados(const QList<int>& Codigos, const QStringList& Descontos, QSqlDatabase db, const TOpcoesLista& Opcoes) {
    // The command is built before RodaListados starts, so a text that is not a number throws
    // before any product is changed.
    return RodaListados(Codigos, ComandoDescontos(Descontos, QDate::currentDate()), db, Opcoes);
}

TResultadoLista AlteraAcrescimosListados(const QList<int>& Codigos, const std::array<double, 6>& Valores,
                                         QSqlDatabase db, const TOpcoesLista& Opcoes) {
    return RodaListados(Codigos, ComandoAcrescimos(Valores, QDate::currentDate()), db, Opcoes);
}

TResultadoLista AlteraPrecoTabelaListados(const QList<int>& Codigos, double Perc, QSqlDatabase db, const TOpcoesLista& Opcoes) {
    return RodaListados(Codigos, ComandoPrecoTabela(Perc, QDate::currentDate()), db, Opcoes);
}

TResultadoLista AlteraPrecoCustoListados(const QList<int>& Codigos, double Perc, QSqlDatabase db, const TOpcoesLista& Opcoes) {
    return RodaListados(Codigos, ComandoPrecoCusto(Perc, QDate::currentDate()), db, Opcoes);
}

TResultadoLista AlteraPrecoVendaListados(const QList<int>& Codigos, std::optional<double> Perc,
                                         std::optional<double> Perc2, QSqlDatabase db, const TOpcoesLista& Opcoes) {
    if (!Perc && !Perc2) throw EOrvalis(QStringLiteral("Informe o coeficiente de multiplicação"));
    return RodaListados(Codigos, ComandoPrecoVenda(Perc, Perc2, QDate::currentDate()), db, Opcoes);
}

TResultadoLista AlteraPromocaoListados(const QList<int>& Codigos, const QString& Promocao, const QString& GeraCompra,
                                       QSqlDatabase db, const TOpcoesLista& Opcoes) {
    // Trimmed before the cut, so that leading blanks do not use up the 20 characters.
    const QString promo = Promocao.trimmed().toUpper().left(20);
    TComandoPreco c;
    c.Set = QStringLiteral("Promocao = ?, GeraCompra = ?");
    // An empty promotion is stored as null, which clears an earlier one. DataAna is not part of
    // this command, and there is no condition, so each listed product that is not held is written.
    c.ValoresSet << (promo.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(promo)) << GeraCompra.left(1);
    return RodaListados(Codigos, c, db, Opcoes);
}

}  // namespace orv
