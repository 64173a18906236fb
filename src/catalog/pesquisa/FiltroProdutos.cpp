/*
 * Turns the text typed in the product filter into one parameterised Select and runs it.
 * ConfirmaFiltroProdutos checks the fields, fetches the invoice's products and passes both to
 * MontaFiltroProdutos, which appends condition lines to the base statement through TMontador;
 * AbreFiltro then binds and executes the result. Text and parameters must travel together, since
 * the placeholder names are numbered per statement. Blank fields add no condition, and the
 * conditions that are added all have to hold.
 */
#include "catalog/pesquisa/FiltroProdutos.h"

#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"

#include <QDate>

namespace orv {
namespace {

// The column goes into Order By without a table alias, so it has to be a name from the select list
// of BaseFiltroProdutos.
struct TItemOrdem {
    const char* item;
    const char* coluna;
};
// Captions as the dialog lists them (UTF-8).
const TItemOrdem kOrdem[] = {
    {"Cód. Interno", "CodPro"},          {"Descrição", "DescDescPro"},
    {"Fabricante", "DesFabr"},           {"Local", "Local"},
    {"Ref .Fabr. Numérico", "CodProFabrNum"}, {"Referência Fabricante", "CodProFabr"},
    {"Referência Interna", "ReferenciaInterna"},
};

bool Preenchido(const QString& s) { return !s.trimmed().isEmpty(); }

// The empty date mask still holds its slashes, so they are removed before the blank test. A
// half-typed date counts as filled and is then refused by TMontador::Data instead of being
// ignored.
bool DataPreenchida(const QString& s) {
    QString t = s;
    t.remove(QLatin1Char('/'));
    return !t.trimmed().isEmpty();
}

// Writes into the TFiltroSQL it was given, which must outlive it. Use one instance per statement:
// a second one would number from 1 again and overwrite parameters already stored.
class TMontador {
public:
    explicit TMontador(TFiltroSQL& f) : m_f(f) {}
    // Adds a named parameter and returns its placeholder.
    QString P(const QVariant& valor) {
        // Each call takes a new number, :pFiltro1, then :pFiltro2, so a value needed at two places
        // is added twice.
        const QString nome = QStringLiteral(":pFiltro%1").arg(++m_n);
        m_f.Parametros.insert(nome, valor);
        return nome;
    }
    QString Inteiro(const QString& texto, const QString& campo) {
        bool ok = false;
        const qlonglong v = texto.trimmed().toLongLong(&ok);
        if (!ok) throw EOrvalis(QStringLiteral("%1 inválido!").arg(campo));
        return P(v);
    }
    QString Decimal(const QString& texto) {
        double v = 0;
        QString t = texto.trimmed();
        // A dot is read as the decimal comma, so 12.5 and 12,5 give the same bound.
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        if (!TentaLerValor(t, v)) throw EOrvalis(QStringLiteral("Valor inválido!"));
        return P(v);
    }
    QString Data(const QString& texto) {
        const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) throw EOrvalis(QStringLiteral("Data inválida"));
        return P(d);
    }
    void Linha(const QString& l) { m_f.Linhas << l; }

private:
    TFiltroSQL& m_f;
    int m_n = 0;
};

}  // namespace

QStringList ItensOrdemFiltro() {
    QStringList r;
    for (const auto& o : kOrdem) r << QString::fromUtf8(o.item);
    return r;
}

// The caption must match the table character for character, odd spacing included. An unknown one
// gives an empty string, so text from the caller never reaches the Order By.
QString ColunaOrdemFiltro(const QString& item) {
    for (const auto& o : kOrdem)
        if (item == QString::fromUtf8(o.item)) return QString::fromLatin1(o.coluna);
    return QString();
}

// The left joins keep products that lack a description, maker or group. GrupoProd is joined twice,
// as d for the group and f for the subgroup. The closing Where 1=1 lets each later condition start
// with And, whichever comes first.
QStringList BaseFiltroProdutos() {
    // One row per product: every join is to the row the product names (description, maker, group,
    // subgroup), so no DISTINCT has to sort the whole answer before its first row. Vehicle
    // applications, which a product has many of, enter only as a semi-join (MontaFiltroProdutos).
    return {
        QStringLiteral("Select a.CodPro, a.ReferenciaInterna, b.DescDescPro, a.CNA,"),
        QStringLiteral("a.CodBarras, a.CodProFabr, c.DesFabr, a.Local, a.InfCompl, d.DescGru,"),
        QStringLiteral("f.DescGru as DescSubGru, a.Estoque, a.PreCus, a.MargLuc, a.PreVenda,"),
        QStringLiteral("(a.Estoque * a.PreCus) as TCusto, (a.Estoque * a.PreVenda) as TVenda, a.Inativo,"),
        QStringLiteral("a.CodFiscal, a.TemPIS, a.Origem, a.Tributacao, a.SitTribut, a.Pis, a.Cofins,"),
        QStringLiteral("a.Curva, a.GrupoSim, a.Cest, a.DataCadastro, a.CodProFabrNum"),
        QStringLiteral("from Produtos a"),
        QStringLiteral("left join DescProd b on a.CodDescPro = b.CodDescPro"),
        QStringLiteral("left join Fabricantes c on a.CodFabr = c.CodFabr"),
        QStringLiteral("left join GrupoProd d on b.CodGru = d.CodGru"),
        QStringLiteral("left join GrupoProd f on b.CodSubGru = f.CodGru"),
        QStringLiteral("Where 1=1"),
    };
}

// Works without the database. With CodPro 15 and CodFabr 7 filled, the base gains "And a.CodPro =
// :pFiltro1" and "and a.CodFabr = :pFiltro2", with 15 and 7 stored under those names. An
// unreadable value throws, and the partly built statement is dropped.
TFiltroSQL MontaFiltroProdutos(const TFiltroProdutos& f, const QList<int>& produtosNota) {
    TFiltroSQL r;
    TMontador m(r);
    r.Linhas = BaseFiltroProdutos();

    if (Preenchido(f.CodPro)) m.Linha(QStringLiteral("And a.CodPro = ") + m.Inteiro(f.CodPro, QStringLiteral("Código")));
    // Group and subgroup are tested on alias b because they belong to the product's description,
    // not to the product row.
    const struct {
        const QString* valor;
        const char* linha;
        const char* campo;
    } codigos[] = {
        {&f.CodDescPro, "and a.CodDescPro = ", "Descrição"}, {&f.CodFabr, "and a.CodFabr = ", "Fabricante"},
        {&f.CodGru, "and b.CodGru = ", "Grupo"},              {&f.CodSubGru, "and b.CodSubGru = ", "SubGrupo"},
    };
    for (const auto& c : codigos)
        if (Preenchido(*c.valor))
            m.Linha(QString::fromLatin1(c.linha) + m.Inteiro(*c.valor, QString::fromUtf8(c.campo)));
    // Model, maker and year are met by one and the same application of the product.
    if (Preenchido(f.CodMod) || Preenchido(f.CodMon) || Preenchido(f.Ano)) {
        // Modelos is joined just when CodMon is filled, as the maker is reached through the model.
        // The parenthesis opened here is closed by the last line of this block.
        m.Linha(Preenchido(f.CodMon) ? QStringLiteral("and exists (Select 1 From Aplicacoes e join Modelos g on g.CodMod = e.CodMod")
                                     : QStringLiteral("and exists (Select 1 From Aplicacoes e"));
        m.Linha(QStringLiteral("Where e.CodPro = a.CodPro"));
        if (Preenchido(f.CodMod)) m.Linha(QStringLiteral("and e.CodMod = ") + m.Inteiro(f.CodMod, QStringLiteral("Modelo")));
        if (Preenchido(f.CodMon)) m.Linha(QStringLiteral("and g.CodMon = ") + m.Inteiro(f.CodMon, QStringLiteral("Montadora")));
        // The year must lie within the application's range, ends included: 2010 fits 2008 to 2012.
        // A null AnoIni or AnoFin fits no year.
        if (Preenchido(f.Ano)) {
            m.Linha(QStringLiteral("and e.AnoIni <= ") + m.Inteiro(f.Ano, QStringLiteral("Ano")));
            m.Linha(QStringLiteral("and e.AnoFin >= ") + m.Inteiro(f.Ano, QStringLiteral("Ano")));
        }
        m.Linha(QStringLiteral(")"));
    }
    // Stock bounds are read as whole numbers, so 2,5 is refused, whereas the limits below accept
    // decimals.
    if (Preenchido(f.QuantEstoqueIni))
        m.Linha(QStringLiteral("and a.Estoque >= ") + m.Inteiro(f.QuantEstoqueIni, QStringLiteral("Estoque")));
    if (Preenchido(f.QuantEstoqueFin))
        m.Linha(QStringLiteral("and a.Estoque <= ") + m.Inteiro(f.QuantEstoqueFin, QStringLiteral("Estoque")));
    const struct {
        const QString* valor;
        const char* linha;
    } limites[] = {
        {&f.MargLucIni, "and a.MargLuc >= "}, {&f.MargLucFin, "and a.MargLuc <= "},
        {&f.PrecusIni, "and a.Precus >= "},   {&f.PrecusFin, "and a.Precus <= "},
        {&f.PisIni, "and a.Pis >= "},         {&f.PisFin, "and a.Pis <= "},
        {&f.CofinsIni, "and a.Cofins >= "},   {&f.CofinsFin, "and a.Cofins <= "},
    };
    for (const auto& l : limites)
        if (Preenchido(*l.valor)) m.Linha(QString::fromLatin1(l.linha) + m.Decimal(*l.valor));
    if (Preenchido(f.Promocao)) m.Linha(QStringLiteral("and a.Promocao = ") + m.P(f.Promocao.trimmed()));
    if (Preenchido(f.Curva)) m.Linha(QStringLiteral("and a.Curva = ") + m.P(f.Curva.trimmed()));
    // The DataCadastro test keeps out products registered after the date, which would otherwise
    // enter through a null UltMov.
    if (DataPreenchida(f.Giro)) {
        const QString d1 = m.Data(f.Giro);
        const QString d2 = m.Data(f.Giro);
        m.Linha(QStringLiteral("and a.DataCadastro <= %1  and ((a.UltMov < %2) or (a.ultMov is null))").arg(d1, d2));
    }
    if (Preenchido(f.NotaFiscal)) {
        // An invoice without products must give an empty answer. Skipping the condition would list
        // the whole catalogue, and an empty In list is not valid SQL.
        if (produtosNota.isEmpty()) {
            m.Linha(QStringLiteral("and 1 = 0"));
        } else {
            QStringList cods;
            // These codes are integers, so they can be written into the text without parameters.
            for (int c : produtosNota) cods << QString::number(c);
            m.Linha(QStringLiteral("and a.CodPro in (") + cods.join(QLatin1Char(',')) + QLatin1Char(')'));
        }
    }
    // A zero stock meets neither condition, and with both flags set no product qualifies.
    if (f.Negativo) m.Linha(QStringLiteral("and a.estoque < 0"));
    if (f.Positivo) m.Linha(QStringLiteral("and a.estoque > 0"));
    // Products with no DataAna at all are kept along with the older ones.
    if (DataPreenchida(f.DataAna))
        m.Linha(QStringLiteral("and (a.DataAna <= %1 or DataAna is Null)").arg(m.Data(f.DataAna)));
    // Local is compared as text, so an upper bound of B leaves out B1. The bound goes in as typed,
    // without trimming.
    if (!f.LocalIni.trimmed().isEmpty()) m.Linha(QStringLiteral("and a.Local >= ") + m.P(f.LocalIni));
    if (!f.LocalFin.trimmed().isEmpty()) m.Linha(QStringLiteral("and a.Local <= ") + m.P(f.LocalFin));

    QStringList colunas;
    for (const QString& item : f.Ordem) {
        const QString c = ColunaOrdemFiltro(item);
        if (!c.isEmpty()) colunas << c;
    }
    // Without an order chosen the products come by their code, as they always have: the primary
    // key gives them in that order as they are found, without sorting the answer first.
    if (colunas.isEmpty()) colunas << QStringLiteral("CodPro");
    // The order has to stay behind the last condition; a criterion added after it would break the
    // statement.
    m.Linha(QStringLiteral("Order By "));
    m.Linha(colunas.join(QLatin1Char(',')));
    return r;
}

// Stops at the first failure, so the order of the table decides which message appears. Codes not
// listed here are checked just for being numbers, later, by MontaFiltroProdutos.
void ValidaFiltroProdutos(const TFiltroProdutos& f, QSqlDatabase db) {
    const struct {
        const QString* valor;
        const char* tabela;
        const char* coluna;
        const char* mensagem;
        const char* campo;
    } buscas[] = {
        {&f.CodFabr, "Fabricantes", "CodFabr", "Fabricante inválido!", "mseCodFabr"},
        {&f.CodGru, "GrupoProd", "CodGru", "Grupo inválido!", "mseCodGru"},
        {&f.CodMod, "Modelos", "CodMod", "Modelo inválido!", "mseCodMod"},
    };
    for (const auto& b : buscas) {
        if (!Preenchido(*b.valor)) continue;
        bool ok = false;
        const int codigo = b.valor->trimmed().toInt(&ok);
        // A code that is not a number, or is too large for an int, fails without a query and gets
        // the same message as one not found.
        const bool existe =
            ok && ValorSQL(QStringLiteral("Select 1 From %1 Where %2 = ?").arg(QLatin1String(b.tabela), QLatin1String(b.coluna)),
                           {codigo}, db)
                      .isValid();
        if (!existe) throw EFiltroInvalido(QString::fromUtf8(b.mensagem), QString::fromLatin1(b.campo));
    }
    // Invoice and supplier go together: both filled or both blank passes, one alone is refused.
    if (Preenchido(f.NotaFiscal) != Preenchido(f.CodFornecedor))
        throw EFiltroInvalido(QStringLiteral("Fornecedor e NF devem ser informados!"), QStringLiteral("mseNotaFiscal"));
}

// Returns an empty list when the supplier is not a number or nothing matches, which
// MontaFiltroProdutos turns into a filter without rows. A product on several invoice lines appears
// repeatedly, which does no harm in an In list.
QList<int> ProdutosDaNota(const QString& numNF, const QString& codFor, QSqlDatabase db) {
    QList<int> r;
    bool ok = false;
    const int fornecedor = codFor.trimmed().toInt(&ok);
    if (!ok) return r;
    QSqlQuery q = ExecutaSQL(QStringLiteral("Select CodPro From ItemNf Where NumNf = ?\nAnd CodFor = ?"),
                             {numNF.trimmed(), fornecedor}, db);
    while (q.next()) r << q.value(0).toInt();
    return r;
}

TFiltroSQL ConfirmaFiltroProdutos(const TFiltroProdutos& f, QSqlDatabase db) {
    // Must run first: it ensures that a given invoice number comes with its supplier before ItemNf
    // is searched.
    ValidaFiltroProdutos(f, db);
    QList<int> nota;
    if (Preenchido(f.NotaFiscal)) nota = ProdutosDaNota(f.NotaFiscal, f.CodFornecedor, db);
    return MontaFiltroProdutos(f, nota);
}

QSqlQuery AbreFiltro(const TFiltroSQL& filtro, QSqlDatabase db) {
    QSqlQuery q = Prepara(filtro.Texto(), db);
    // Binding is by name, so the map's key order, where :pFiltro10 precedes :pFiltro2, does not
    // matter.
    for (auto it = filtro.Parametros.cbegin(); it != filtro.Parametros.cend(); ++it) q.bindValue(it.key(), it.value());
    Executa(q);
    return q;
}

}  // namespace orv
