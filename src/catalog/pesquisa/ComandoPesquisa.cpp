#include "catalog/pesquisa/ComandoPesquisa.h"

#include "foundation/Erros.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orv {
namespace {

// Bound texts are cast to a width of our own: the driver cuts a text to the width the server
// describes for the parameter (the column's), which would turn "REFERENCIA-DE-30-LETRAS%" into
// a different pattern, and a longer text compared with "=" must simply find nothing.
const QString kTexto = QStringLiteral("cast(? as varchar(255))");
const QString kTextoLongo = QStringLiteral("cast(? as varchar(2100))");

// Firebird takes at most 1500 values in one IN list; longer lists are split into ORed lists.
constexpr int kMaxIn = 1000;

QString ListaIn(const QString& coluna, const QList<int>& codigos, QVariantList& valores) {
    QString r;
    r.reserve(4 + codigos.size() * 2 + (codigos.size() / kMaxIn + 1) * (coluna.size() + 10));
    r += QLatin1Char('(');
    for (int i = 0; i < codigos.size(); i += kMaxIn) {
        const int n = std::min<int>(kMaxIn, codigos.size() - i);
        if (i > 0) r += QLatin1String(" or ");
        r += coluna;
        r += QLatin1String(" in (");
        for (int j = 0; j < n; ++j) {
            if (j > 0) r += QLatin1Char(',');
            r += QLatin1Char('?');
            valores << codigos.at(i + j);
        }
        r += QLatin1Char(')');
    }
    r += QLatin1Char(')');
    return r;
}

// The lines of a statement written straight into one text, one "\n" between lines: the search
// builds its statements on every search, and a list of lines joined at the end cost a heap block
// per line.
class TLinhas {
public:
    TLinhas& operator<<(const QString& linha) {
        if (m_linhas++ > 0)
            m_texto += QLatin1Char('\n');
        else
            m_texto.reserve(1024);
        m_texto += linha;
        return *this;
    }
    TLinhas& operator<<(const TLinhas& outras) {
        if (!outras.isEmpty()) *this << outras.m_texto;
        return *this;
    }
    bool isEmpty() const { return m_linhas == 0; }
    const QString& Texto() const { return m_texto; }

private:
    QString m_texto;
    int m_linhas = 0;
};

bool Preenchido(const QString& s) { return !s.trimmed().isEmpty(); }

// The three timestamps come as dates: the list shows only the day, and the driver turns a date
// into a value several times faster than a timestamp, which counts on answers of many thousand rows.
const char* const kColunas[] = {
    "Select a.CodProFabr, a.CodPro, a.CodFabr, c.DesFabr,",
    "a.Estoque, a.PreVenda, a.PreVenda2, a.CodUN, a.PermiteDesc,",
    "a.TravaPreco, a.PermiteNeg, a.ReferenciaInterna, b.DescDescPro,",
    "a.InfCompl, a.Local, a.PreCus, cast(a.DtUltEntrada as date), a.CustoUltEntrada, a.Promocao,",
    "a.Curva, cast(a.DataAltPreVenda as date), a.QtdMult, cast(a.DataAltPreVenda2 as date), a.Imagem, a.CNA, a.Inativo,",
    "a.EstMaximo, a.EstMinimo",
};

// Joined once: every search names them.
void Colunas(TLinhas& l) {
    static const QString colunas = [] {
        QStringList c;
        for (const char* x : kColunas) c << QString::fromLatin1(x);
        return c.join(QLatin1Char('\n'));
    }();
    l << colunas;
}

}  // namespace

bool TextoInteiro(const QString& texto, int* valor) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (ok && valor) *valor = v;
    return ok;
}

void ValidaCriterios(const TCriteriosPesquisa& c) {
    bool algum = Preenchido(c.Codigo) || Preenchido(c.DescDescPro) || Preenchido(c.DesFabr) ||
                 Preenchido(c.CodProFabr) || Preenchido(c.ReferenciaInterna) || Preenchido(c.DesMod) ||
                 Preenchido(c.CodBarras);
    for (const QString& p : c.InfComp) algum = algum || Preenchido(p);
    if (!algum) throw EOrvalis(kMsgSemCriterio);
    // A code with letters or a decimal part would otherwise be dropped silently and the search
    // would list the whole catalogue.
    if (Preenchido(c.Codigo) && !TextoInteiro(c.Codigo))
        throw EOrvalis(QStringLiteral("Código interno inválido! Informe um número inteiro!"));
    if (Preenchido(c.Ano) && !TextoInteiro(c.Ano))
        throw EOrvalis(QStringLiteral("Ano inválido! Informe um número inteiro!"));
    for (const QString* codigo : {&c.CodFabr, &c.CodMod, &c.CodMon, &c.CodDescPro})
        if (Preenchido(*codigo) && !TextoInteiro(*codigo))
            throw EOrvalis(QStringLiteral("Código inválido: \"%1\"!").arg(codigo->trimmed()));
}

QString ReferenciaSimilar(const TCriteriosPesquisa& c) {
    if (Preenchido(c.CodProFabr)) return c.CodProFabr;
    if (Preenchido(c.ReferenciaInterna)) return c.ReferenciaInterna;
    return QString();
}

TComandoSQL ComandoSimilares(const QString& referencia) {
    return {QStringLiteral("Select distinct CodPro from Similares\nWhere CodSim = ") + kTexto, {referencia}};
}

void AjustaCriterios(TCriteriosPesquisa& c) {
    if (Preenchido(c.Codigo)) {
        c.CodProFabr.clear();
        c.ReferenciaInterna.clear();
        c.CodBarras.clear();
    }
    if (Preenchido(c.CodBarras)) {
        c.CodProFabr.clear();
        c.ReferenciaInterna.clear();
    }
}

QString DescricaoPesquisa(const QString& texto, const QString& codigo) {
    if (Preenchido(texto) && codigo.trimmed().isEmpty() && !texto.contains(QLatin1Char('%')))
        return texto + QLatin1Char('%');
    return texto;
}

QString CondicaoPadrao(const QString& coluna, const QString& padrao, QVariantList& valores) {
    const QString inicio = padrao.left(padrao.size() - 1);
    if (padrao.endsWith(QLatin1Char('%')) && !inicio.isEmpty() && !inicio.contains(QLatin1Char('%')) &&
        !inicio.contains(QLatin1Char('_'))) {
        valores << inicio;
        return coluna + QStringLiteral(" starting with ") + kTexto;
    }
    valores << padrao;
    return coluna + QStringLiteral(" like ") + (padrao.size() > 250 ? kTextoLongo : kTexto);
}

TComandoSQL ComandoDescricoes(const QString& descricao) {
    TComandoSQL r;
    r.Texto = QStringLiteral("Select CodDescPro from DescProd\nWhere ") +
              CondicaoPadrao(QStringLiteral("DescDescPro"), descricao, r.Valores);
    return r;
}

TComandoSQL ComandoApelidos(const QString& descricao) {
    return {QStringLiteral("Select CodDescPro from ApelidosPro\nWhere DesApelido = ") + kTexto, {descricao}};
}

QString ClausulaOrdem(const QString& ordem) {
    // Every search asks: the texts are made once.
    static const std::pair<QString, QString> kOrdens[] = {
        {QStringLiteral("CÓDIGO INTERNO"), QStringLiteral("Order By 2")},
        {QStringLiteral("REFERÊNCIA FABRICANTE"), QStringLiteral("Order By 1")},
        {QStringLiteral("REFERÊNCIA INTERNA"), QStringLiteral("Order By 12")},
        {QStringLiteral("FABRICANTE"), QStringLiteral("Order By 4")},
        {QStringLiteral("ESTOQUE"), QStringLiteral("Order By 5 Desc")},
        {QStringLiteral("PREÇO VENDA"), QStringLiteral("Order By 6")},
    };
    if (ordem.isEmpty()) return QString();
    for (const auto& [configuracao, clausula] : kOrdens)
        if (ordem == configuracao) return clausula;
    return QString();
}

namespace {

// The main branch: every criterion of the window.
TLinhas RamoPrincipal(const TCriteriosPesquisa& c, const TOpcoesPesquisa& o, const QList<int>& descricoes,
                      const QString& chavePalavra, QVariantList& v, bool soCodigo = false) {
    TLinhas l;
    // Model, maker and year act through the applications. They are joined only when one of them
    // is given, and as inner joins: the condition on them already drops the products without a
    // matching application, and an inner join lets the optimizer start from the applications'
    // index. A product then comes once per matching application; the copy keeps the first.
    // A maker, model or vehicle maker typed by name and not chosen in its list narrows the search
    // by the beginning of that name: a name never leaves the criterion out, so it never lists the
    // whole catalogue.
    const bool modeloPorNome = !Preenchido(c.CodMod) && Preenchido(c.DesMod);
    const bool montadoraPorNome = !Preenchido(c.CodMon) && Preenchido(c.DesMon);
    const bool fabricantePorNome = !Preenchido(c.CodFabr) && Preenchido(c.DesFabr);
    const bool modelo = Preenchido(c.CodMod) || modeloPorNome;
    const bool montadora = Preenchido(c.CodMon) || montadoraPorNome || modeloPorNome;
    const bool ano = Preenchido(c.Ano);
    if (soCodigo)
        l << QStringLiteral("Select a.CodPro as CodProOrdem");
    else
        Colunas(l);
    // A word the index serves gives the few products the search starts from, joined rather than
    // bound as a list of codes: an IN list of a thousand values costs the engine more than the
    // whole answer. It only narrows: the LIKE below decides.
    const bool porPalavra = !chavePalavra.isEmpty();
    if (porPalavra) {
        l << QStringLiteral("from (") + ComandoPalavraInfCompl(chavePalavra, 0).Texto + QStringLiteral(") w")
          << QStringLiteral("inner join Produtos a on a.CodPro = w.CodPro");
        v << chavePalavra;
    } else {
        l << QStringLiteral("from Produtos a");
    }
    if (modelo || montadora || ano) l << QStringLiteral("inner join Aplicacoes e on a.CodPro = e.CodPro");
    if (montadora) l << QStringLiteral("inner join Modelos h on e.CodMod = h.CodMod");
    l << QStringLiteral("left join DescProd b on a.CodDescPro = b.CodDescPro")
      << QStringLiteral("left join Fabricantes c on a.CodFabr = c.CodFabr") << QStringLiteral("Where 1 = 1");
    if (!o.ModoEntrada) l << QStringLiteral("and b.Aplicacao = 0");

    if (Preenchido(c.DescDescPro)) {
        if (descricoes.isEmpty())
            l << QStringLiteral("and 1 = 0");
        else
            l << QStringLiteral("and ") + ListaIn(QStringLiteral("a.CodDescPro"), descricoes, v);
    }
    if (Preenchido(c.ReferenciaInterna)) {
        l << QStringLiteral("and a.ReferenciaInterna = ") + kTexto;
        v << c.ReferenciaInterna;
    }
    int n = 0;
    if (TextoInteiro(c.CodFabr, &n)) {
        l << QStringLiteral("and a.CodFabr = ?");
        v << n;
    }
    if (TextoInteiro(c.CodMod, &n)) {
        // From a few products, their own applications are read by product; the model's index
        // would add every application of a popular model to each product's lookup.
        l << (porPalavra ? QStringLiteral("and e.CodMod + 0 = ?") : QStringLiteral("and e.CodMod = ?"));
        v << n;
    }
    if (TextoInteiro(c.CodMon, &n)) {
        l << QStringLiteral("and h.CodMon = ?");
        v << n;
    }
    if (fabricantePorNome)
        l << QStringLiteral("and ") + CondicaoPadrao(QStringLiteral("c.DesFabr"), c.DesFabr.trimmed().toUpper() + QLatin1Char('%'), v);
    if (modeloPorNome)
        l << QStringLiteral("and ") + CondicaoPadrao(QStringLiteral("h.DesMod"), c.DesMod.trimmed().toUpper() + QLatin1Char('%'), v);
    if (montadoraPorNome)
        l << QStringLiteral("and exists (Select 1 From Montadoras m Where m.CodMon = h.CodMon and ") +
                 CondicaoPadrao(QStringLiteral("m.DesMon"), c.DesMon.trimmed().toUpper() + QLatin1Char('%'), v) + QLatin1Char(')');
    if (TextoInteiro(c.Ano, &n)) {
        l << QStringLiteral("and e.AnoIni <= ?") << QStringLiteral("and e.AnoFin >= ?");
        v << n << n;
    }
    for (const QString& palavra : c.InfComp) {
        if (!Preenchido(palavra)) continue;
        // Sorted by code alone, the rows would still carry every column the statement names
        // through the sort: the 2,000-character text makes each sorted row 8 KB and a sort of a
        // thousand products cost more than the rest of the search. Read by the subquery, the text
        // stays out of the sort; a product found by the index costs one more lookup by key. Not
        // narrowed by the index, the many lookups would cost more than the wide sort of the few.
        if (soCodigo && porPalavra)
            l << QStringLiteral("and exists (select 1 from Produtos t where t.CodPro = a.CodPro and t.InfCompl like ") +
                     kTextoLongo + QLatin1Char(')');
        else
            l << QStringLiteral("and a.InfCompl like ") + kTextoLongo;
        v << QStringLiteral("%") + palavra.trimmed() + QStringLiteral("%");
    }
    if (Preenchido(c.CodProFabr)) {
        if (o.TipoPesquisa == QLatin1String("D")) {
            l << QStringLiteral("and a.CodProFabr = ") + kTexto;
            v << c.CodProFabr;
        } else {
            l << QStringLiteral("and ") + CondicaoPadrao(QStringLiteral("a.CodProFabr"), c.CodProFabr + QLatin1Char('%'), v);
        }
    }
    if (TextoInteiro(c.Codigo, &n)) {
        l << QStringLiteral("and a.CodPro = ?");
        v << n;
    }
    if (Preenchido(c.CodBarras)) {
        l << QStringLiteral("and a.CodBarras = ") + kTexto;
        v << c.CodBarras.trimmed();
    }
    return l;
}

// Products listed as similars of the typed reference: their codes were fetched first, which
// is much cheaper than a subquery over the similar table.
TLinhas RamoSimilares(const TCriteriosPesquisa& c, const TOpcoesPesquisa& o, const QList<int>& similares,
                      QVariantList& v) {
    TLinhas l;
    if (Preenchido(c.DescDescPro) || similares.isEmpty()) return l;
    Colunas(l);
    l << QStringLiteral("from Produtos a") << QStringLiteral("left join DescProd b on a.CodDescPro = b.CodDescPro")
      << QStringLiteral("left join Fabricantes c on a.CodFabr = c.CodFabr") << QStringLiteral("Where 1 = 1");
    if (!o.ModoEntrada) l << QStringLiteral("and b.Aplicacao = 0");
    l << QStringLiteral("and ") + ListaIn(QStringLiteral("a.CodPro"), similares, v);
    return l;
}

// Similar codes of the typed product that name no registered product, as pseudo-rows.
TLinhas RamoNaoCadastrados(const TCriteriosPesquisa& c, const TOpcoesPesquisa& o, QVariantList& v) {
    TLinhas l;
    int n = 0;
    if (!o.SimilaresNaoCadastrados || !TextoInteiro(c.Codigo, &n)) return l;
    // Typed as the product columns they stand for: run on its own, a bare 'N' would come as a
    // blank-padded CHAR and a bare 0 as an integer.
    l << QStringLiteral("Select s.CodSim, -999, s.CodFabr, f.DesFabr,")
      << QStringLiteral("cast(0 as double precision), cast(0 as double precision), cast(0 as double precision), '', cast('N' as varchar(1)),")
      << QStringLiteral("cast('N' as varchar(1)), cast('N' as varchar(1)), '', '',")
      << QStringLiteral("'', '', cast(0 as double precision), null, cast(0 as double precision), '',")
      << QStringLiteral("'', null, 1, null, null, null, null,")
      << QStringLiteral("null, null")
      << QStringLiteral("from Similares s")
      << QStringLiteral("left join Produtos p on p.CodProFabr = s.CodSim")
      << QStringLiteral("left join Fabricantes f on s.CodFabr = f.CodFabr")
      << QStringLiteral("Where s.CodPro = ?") << QStringLiteral("and p.CodPro is null");
    v << n;
    return l;
}

}  // namespace

TComandoSQL ComandoPesquisa(const TCriteriosPesquisa& c, const TOpcoesPesquisa& o, const QList<int>& similares,
                            const QList<int>& descricoes, const QString& chavePalavra) {
    TComandoSQL r;
    TLinhas l = RamoPrincipal(c, o, descricoes, chavePalavra, r.Valores);
    for (const TLinhas& ramo : {RamoSimilares(c, o, similares, r.Valores), RamoNaoCadastrados(c, o, r.Valores)})
        if (!ramo.isEmpty()) l << QStringLiteral("Union All") << ramo;
    const QString ordem = ClausulaOrdem(o.OrdemPesqProd);
    if (!ordem.isEmpty()) l << ordem;
    r.Texto = l.Texto();
    return r;
}

std::vector<TComandoSQL> ComandosPesquisa(const TCriteriosPesquisa& c, const TOpcoesPesquisa& o,
                                          const QList<int>& similares, const QList<int>& descricoes,
                                          const QString& chavePalavra) {
    if (!ClausulaOrdem(o.OrdemPesqProd).isEmpty()) return {ComandoPesquisa(c, o, similares, descricoes, chavePalavra)};
    // Without an order of its own the list comes as the distinct of the main branch leaves it:
    // sorted by the manufacturer reference, then the internal code (a product's rows are all
    // alike, so the other columns never decide); the other branches follow as they come.
    std::vector<TComandoSQL> r(1);
    TLinhas l;
    // A reference prefix is read in order straight from the index of reference and code, as it is
    // found: the first rows come at once, whatever the size of the answer.
    if (Preenchido(c.CodProFabr) && o.TipoPesquisa != QLatin1String("D")) {
        l = RamoPrincipal(c, o, descricoes, chavePalavra, r[0].Valores);
        l << QStringLiteral("Order By a.CodProFabr, a.CodPro");
        r[0].Texto = l.Texto();
    } else {
        // Otherwise the codes are sorted alone and the rows fetched by code in that order: a sort
        // of the whole rows would carry every wide column (the complementary text) through the
        // sort. The order is written as expressions so that the optimizer does not walk the whole
        // index of references instead of using the index of the criterion. The left joins keep the
        // sorted codes as the outer stream; every code names a product.
        Colunas(l);
        l << QStringLiteral("from (") << RamoPrincipal(c, o, descricoes, chavePalavra, r[0].Valores, true)
          << QStringLiteral("Order By a.CodProFabr || '', a.CodPro + 0) k")
          << QStringLiteral("left join Produtos a on a.CodPro = k.CodProOrdem")
          << QStringLiteral("left join DescProd b on a.CodDescPro = b.CodDescPro")
          << QStringLiteral("left join Fabricantes c on a.CodFabr = c.CodFabr");
        r[0].Texto = l.Texto();
    }
    TComandoSQL similar, pseudo;
    similar.Texto = RamoSimilares(c, o, similares, similar.Valores).Texto();
    pseudo.Texto = RamoNaoCadastrados(c, o, pseudo.Valores).Texto();
    for (TComandoSQL* x : {&similar, &pseudo})
        if (!x->Texto.isEmpty()) r.push_back(std::move(*x));
    return r;
}

bool SeparadorPalavra(QChar ch) {
    const ushort u = ch.unicode();
    return u == 9 || u == 10 || u == 13 || u == 32 || (u >= 33 && u <= 47) || (u >= 58 && u <= 64) ||
           (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
}

QString ChavePalavra(const QString& palavra) {
    const QString p = palavra.trimmed();
    // A typed wildcard makes the LIKE match what no word list can tell.
    if (p.contains(QLatin1Char('%')) || p.contains(QLatin1Char('_'))) return QString();
    QString maior, atual;
    for (const QChar ch : p) {
        if (SeparadorPalavra(ch)) {
            if (atual.size() > maior.size()) maior = atual;
            atual.clear();
        } else {
            atual += ch;
        }
    }
    if (atual.size() > maior.size()) maior = atual;
    // Words are kept whole up to 60 characters and as pieces of 60 every 30 beyond: any 30
    // characters of a word lie inside one kept piece.
    return maior.left(30);
}

namespace {

bool Continuacao(char c) { return (uchar(c) & 0xC0) == 0x80; }

}  // namespace

void PalavrasIndice(std::string_view t, std::vector<std::string_view>& palavras) {
    // The separators are ASCII, so the text is split over its bytes.
    static const std::array<bool, 256> kSeparador = [] {
        std::array<bool, 256> r{};
        for (int b = 0; b < 128; ++b) r[size_t(b)] = SeparadorPalavra(QChar(b));
        return r;
    }();
    const size_t inicio = palavras.size();
    const size_t n = t.size();
    std::vector<size_t> caracteres;
    for (size_t i = 0; i < n;) {
        while (i < n && kSeparador[uchar(t[i])]) ++i;
        size_t j = i;
        while (j < n && !kSeparador[uchar(t[j])]) ++j;
        const std::string_view w = t.substr(i, j - i);
        i = j;
        if (w.empty()) continue;
        if (w.size() <= 60) {
            palavras.push_back(w);
            continue;
        }
        caracteres.clear();
        for (size_t k = 0; k < w.size(); ++k)
            if (!Continuacao(w[k])) caracteres.push_back(k);
        const size_t total = caracteres.size();
        if (total <= 60) {
            palavras.push_back(w);
            continue;
        }
        caracteres.push_back(w.size());
        // Pieces of 60 characters every 30, the last one reaching the end of the word.
        for (size_t k = 0;; k += 30) {
            const size_t fim = std::min(k + 60, total);
            palavras.push_back(w.substr(caracteres[k], caracteres[fim] - caracteres[k]));
            if (k + 60 >= total) break;
        }
    }
    std::sort(palavras.begin() + std::ptrdiff_t(inicio), palavras.end());
    palavras.erase(std::unique(palavras.begin() + std::ptrdiff_t(inicio), palavras.end()), palavras.end());
}

void SufixosIndice(std::string_view palavra, std::vector<std::string_view>& sufixos) {
    for (size_t i = 0; i < palavra.size(); ++i)
        if (!Continuacao(palavra[i])) sufixos.push_back(palavra.substr(i));
}

TComandoSQL ComandoPalavraInfCompl(const QString& chave, int limite) {
    // The left join keeps the few suffixes found as the outer stream: the optimizer would
    // otherwise walk every word of every product and look its suffix up. No limit when 0.
    return {QStringLiteral("Select %1distinct p.CodPro from InfComplSufixos s\n"
                           "left join InfComplPalavras p on p.Palavra = s.Palavra\n"
                           "Where s.Sufixo starting with %2 and p.CodPro is not null")
                .arg(limite > 0 ? QStringLiteral("first %1 ").arg(limite) : QString())
                .arg(kTexto),
            {chave}};
}

TComandoSQL ComandoContaPalavraInfCompl(const QString& chave, int limite) {
    TComandoSQL r = ComandoPalavraInfCompl(chave, limite);
    r.Texto = QStringLiteral("Select count(*) from (") + r.Texto + QLatin1Char(')');
    return r;
}

TComandoSQL ComandoLookupReferenciaFabricante(const QString& padrao, bool buscaSimilar) {
    TComandoSQL r;
    if (!buscaSimilar) {
        r.Texto = QStringLiteral(
                      "Select a.CodProFabr, b.DescDescPro, c.DesFabr, a.PreVenda, a.Estoque,\n"
                      "a.CodPro, a.ReferenciaInterna, a.Inativo\n"
                      "from Produtos a, DescProd b, Fabricantes c\n"
                      "Where a.CodDescPro = b.CodDescPro\n"
                      "and a.CodFabr = c.CodFabr\n"
                      "and ") +
                  CondicaoPadrao(QStringLiteral("a.CodProFabr"), padrao, r.Valores) +
                  QStringLiteral("\norder by a.CodProFabr");
        return r;
    }
    QString p = padrao;
    const int i = p.indexOf(QLatin1Char('%'));
    if (i >= 0) p.remove(i, 1);
    // "not exists" rather than "not in (Select CodProFabr ...)": a single product without a
    // reference would make "not in" unknown for every row and the list would always be empty.
    r.Texto = QStringLiteral(
                  "Select S.CodSim, P.CodProFabr, D.DescDescPro, F.DesFabr, P.PreVenda,\n"
                  "P.Estoque, P.CodPro, P.ReferenciaInterna, P.Inativo\n"
                  "From Similares S, Produtos P, DescProd D, Fabricantes F\n"
                  "Where S.CodPro = P.CodPro\n"
                  "And P.CodDescPro = D.CodDescPro\n"
                  "And P.CodFabr = F.CodFabr\n"
                  "And ") +
              CondicaoPadrao(QStringLiteral("S.CodSim"), p, r.Valores) +
              QStringLiteral("\nAnd not exists (Select 1 From Produtos X Where X.CodProFabr = S.CodSim)\n"
                             "Order By P.CodProFabr");
    return r;
}

TComandoSQL ComandoLookupReferenciaInterna(const QString& padrao) {
    TComandoSQL r;
    r.Texto = QStringLiteral(
                  "Select a.ReferenciaInterna, b.DescDescPro, c.DesFabr, a.PreVenda, a.Estoque\n"
                  "from Produtos a, DescProd b, Fabricantes c\n"
                  "Where a.CodDescPro = b.CodDescPro\n"
                  "and a.CodFabr = c.CodFabr\n"
                  "and ") +
              CondicaoPadrao(QStringLiteral("a.ReferenciaInterna"), padrao, r.Valores) +
              QStringLiteral("\norder by a.ReferenciaInterna");
    return r;
}

TComandoSQL ComandoLookupDescricao(const QString& padrao, const QString& codigo) {
    TComandoSQL r;
    r.Texto = QStringLiteral("Select CodDescPro, DescDescPro From DescProd Where Aplicacao = 0 ");
    int n = 0;
    if (TextoInteiro(codigo, &n)) {
        r.Texto += QStringLiteral("and CodDescPro = ? ");
        r.Valores << n;
    } else if (!codigo.trimmed().isEmpty()) {
        r.Texto += QStringLiteral("and 1 = 0 ");
    } else {
        r.Texto += QStringLiteral("and ") + CondicaoPadrao(QStringLiteral("DescDescPro"), padrao, r.Valores) +
                   QLatin1Char(' ');
    }
    r.Texto += QStringLiteral("Order by DescDescPro");
    return r;
}

}  // namespace orv
