/*
 * Runs the product search against a small catalogue and checks it three ways. A plain text-built
 * statement is written from the same criteria, its rows are compared with those of the search's
 * own commands as sets, and the copied lists are then compared in order, with a hand-written list
 * of keys as the last word. Further tests cover the word index, reading in steps, look-ups and
 * bound values. The database tests share the catalogue that the fixture lays down in SetUp, while
 * the closing suite looks only at validation and command text.
 */
#include "catalog/pesquisa/PesquisaProdutos.h"
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "support/BancoTeste.h"

#include <QSqlRecord>
#include <algorithm>
#include <set>

using namespace orv;

namespace {

// ---- The statement exactly as the old text-built search wrote it, values quoted ----------------
QString Q(const QString& s) {
    // Doubles each quote before wrapping the text, so O'REILLY becomes 'O''REILLY' and stays one
    // SQL literal. "%" and "_" pass unchanged and keep acting as wildcards wherever the result
    // follows a like.
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Runs the statement and returns its first column in row order, repeats included. A statement
// without rows gives an empty list, which ComandoLiteral treats as a case of its own.
QList<int> CodigosLiterais(const QString& sql) {
    QList<int> r;
    QSqlQuery q = ExecutaSQL(sql);
    while (q.next()) r << q.value(0).toInt();
    return r;
}

// The order of these 28 columns is a contract: Linhas reads them by position, and the literal row
// for unregistered similar codes has to supply a value for each in the same place. A column added
// here must be added there too, and the 28 in Linhas raised.
const char* const kSelect[] = {
    "Select distinct a.CodProFabr, a.CodPro, a.CodFabr, c.DesFabr,",
    "a.Estoque, a.PreVenda, a.PreVenda2, a.CodUN, a.PermiteDesc,",
    "a.TravaPreco, a.PermiteNeg, a.ReferenciaInterna, b.DescDescPro,",
    "a.InfCompl, a.Local, a.PreCus, DtUltEntrada, CustoUltEntrada, a.Promocao,",
    "a.Curva, a.DataAltPreVenda, a.QtdMult, a.DataAltPreVenda2, a.Imagem, a.CNA, a.Inativo,",
    "a.EstMaximo, a.EstMinimo",
};

// Takes the criteria by value because it blanks and completes them, while the caller still needs
// the originals for a second call and for the copy options. The order of the first steps matters:
// similar codes are looked up before a product code or bar code clears the references. With code 6
// and reference AB1 the main branch finds only product 6, yet the similar codes of AB1 still add 5
// and 9.
QString ComandoLiteral(TCriteriosPesquisa c, const TOpcoesPesquisa& o) {
    QList<int> similares;
    // The manufacturer's reference wins, and the internal one is used for the look-up only when
    // the first is blank.
    QString ref = !c.CodProFabr.trimmed().isEmpty() ? c.CodProFabr : c.ReferenciaInterna;
    if (!ref.trimmed().isEmpty())
        similares = CodigosLiterais("Select distinct CodPro from Similares\nWhere CodSim = " + Q(ref));
    // Precedence runs from product code to bar code to references. A filled code clears the other
    // three; without it, a filled bar code clears both references. That is why bar code
    // 7891234567895 with reference ZZZ still finds product 1.
    if (!c.Codigo.trimmed().isEmpty()) c.CodProFabr = c.ReferenciaInterna = c.CodBarras = QString();
    if (!c.CodBarras.trimmed().isEmpty()) c.CodProFabr = c.ReferenciaInterna = QString();
    // Free text becomes a prefix search: FILTRO turns into FILTRO%. Text that already holds a "%"
    // is left as typed, and so is text whose description was chosen from the list, which then has
    // to match as a whole.
    if (!c.DescDescPro.trimmed().isEmpty() && c.CodDescPro.isEmpty() && !c.DescDescPro.contains('%'))
        c.DescDescPro += '%';
    QList<int> descricoes;
    if (!c.DescDescPro.trimmed().isEmpty()) {
        // Descriptions are matched with like, but nicknames with "=", where a "%" is an ordinary
        // character. The nickname is therefore compared with the text after the "%" was added. A
        // code found by both look-ups appears twice in the list, which does no harm in the chain
        // of "or" below.
        descricoes = CodigosLiterais("Select CodDescPro from DescProd\nWhere DescDescPro like " + Q(c.DescDescPro));
        descricoes += CodigosLiterais("Select CodDescPro from ApelidosPro\nWhere DesApelido = " + Q(c.DescDescPro));
    }
    QStringList l;
    for (const char* s : kSelect) l << s;
    // Joining Aplicacoes repeats a product once for each of its applications. The distinct in the
    // first line of kSelect folds them back into one row, since no column of Aplicacoes or Modelos
    // is selected. "Where 1 = 1" lets each later condition begin with "and".
    l << "from (((Produtos a" << "left join DescProd b" << "on a.CodDescPro = b.CodDescPro)" << "left join Fabricantes c"
      << "on a.CodFabr = c.CodFabr)" << "left join Aplicacoes e" << "on a.CodPro = e.CodPro)" << "left join Modelos h"
      << "on e.CodMod = h.CodMod" << "Where 1 = 1";
    // Outside entry mode only descriptions with aplicacao = 0 pass, which leaves out the service.
    // A product without a description row goes too, because the left join gives null there and
    // null = 0 is not true.
    if (!o.ModoEntrada) l << "And b.aplicacao = 0";
    if (!c.DescDescPro.trimmed().isEmpty()) {
        // A description that matches nothing must empty this branch. Leaving the condition out
        // would list whatever the other criteria allow, for example all of maker 1 when XPTO is
        // typed with CodFabr 1.
        if (descricoes.isEmpty()) {
            l << "and 1=0";
        } else {
            // The parentheses keep the alternatives together. Without them the conditions added
            // later would bind only to the last "or", and the other descriptions would escape the
            // filters.
            l << "and (a.CodDescPro = " + QString::number(descricoes[0]);
            for (int i = 1; i < descricoes.size(); ++i) l << "or a.CodDescPro = " + QString::number(descricoes[i]);
            l << ")";
        }
    }
    if (!c.ReferenciaInterna.trimmed().isEmpty()) l << "and a.ReferenciaInterna = " + Q(c.ReferenciaInterna);
    if (!c.CodFabr.trimmed().isEmpty()) l << "and a.CodFabr = " + c.CodFabr;
    if (!c.CodMod.trimmed().isEmpty()) l << "and e.CodMod = " + c.CodMod;
    if (!c.CodMon.trimmed().isEmpty()) l << "and h.CodMon = " + c.CodMon;
    // The year must lie within the application's range, both ends included. Products without an
    // application have null in these columns and drop out, so the left join acts here as an inner
    // one.
    if (!c.Ano.trimmed().isEmpty()) l << "and e.AnoIni <= " + c.Ano.trimmed() << "and e.AnoFin >= " + c.Ano.trimmed();
    // Each non-blank word adds its own condition, so a product must contain them all: ORIGINAL
    // with PESADA finds nothing, as no product has both. Words are trimmed first, which lets "
    // ORIGINAL " match at any place in the text.
    for (const QString& w : c.InfComp)
        if (!w.trimmed().isEmpty()) l << "and a.InfCompl like " + Q("%" + w.trimmed() + "%");
    // Type "D" asks for equality and anything else for a prefix. Equality ignores trailing spaces,
    // so AB1 finds both "AB1" and "AB1 ", and typing the space changes nothing. In the prefix form
    // a typed "_" stands for any character, so AB_ also finds AB10.
    if (!c.CodProFabr.trimmed().isEmpty())
        l << (o.TipoPesquisa == "D" ? "and a.CodProFabr = " + Q(c.CodProFabr) : "and a.CodProFabr like " + Q(c.CodProFabr + "%"));
    if (!c.Codigo.trimmed().isEmpty()) l << "and a.CodPro = " + c.Codigo.trimmed();
    if (!c.CodBarras.trimmed().isEmpty()) l << "and a.CodBarras = " + Q(c.CodBarras.trimmed());
    // The similar products form a second branch that the other criteria do not filter. Word
    // ORIGINAL with reference AB1 gives 1 and 3 from the main branch, plus 5 and 9 as similars
    // although they lack the word. A typed description switches the branch off.
    if (c.DescDescPro.trimmed().isEmpty() && !similares.isEmpty()) {
        l << "Union All";
        // This branch does not join Aplicacoes, so it has no repeated rows to fold and drops the
        // distinct.
        for (const char* s : kSelect) l << QString(s).remove("distinct ");
        l << "from (Produtos a" << "left join DescProd b" << "on a.CodDescPro = b.CodDescPro)" << "left join Fabricantes c"
          << "on a.CodFabr = c.CodFabr" << "Where 1 = 1";
        if (!o.ModoEntrada) l << "And b.aplicacao = 0";
        l << "and (a.CodPro = " + QString::number(similares[0]);
        for (int i = 1; i < similares.size(); ++i) l << "or a.CodPro = " + QString::number(similares[i]);
        l << ")";
    }
    // Adds the similar codes of the product that no product carries as its reference: the left
    // join finds no partner and p.CodPro stays null. Such a row has no product behind it, so fixed
    // values fill its columns, with -999 in the place of the product code and 1 as QtdMult.
    if (o.SimilaresNaoCadastrados && !c.Codigo.trimmed().isEmpty()) {
        l << "Union All"
          << "Select s.CodSim, -999, s.CodFabr, f.DesFabr, 0, 0, 0, '', 'N', 'N', 'N', '', '', '', '', 0, null, 0, '',"
          << "'', null, 1, null, null, null, null, null, null"
          << "from (Similares s left join Produtos p on p.CodProFabr = s.CodSim)"
          << "left join Fabricantes f on s.CodFabr = f.CodFabr"
          << "Where s.CodPro = " + c.Codigo.trimmed() << "and p.CodPro is null";
    }
    // The clause comes from ClausulaOrdem and is not spelled out here, so the order itself is
    // pinned by the expected lists of the cases marked ordenado. It goes last because it applies
    // to the whole union.
    const QString ordem = ClausulaOrdem(o.OrdemPesqProd);
    if (!ordem.isEmpty()) l << ordem;
    return l.join('\n');
}

using TLinha = std::vector<QString>;

// Turns the remaining rows into text so that they can be compared and kept in a set. Null gets a
// mark of its own and stays distinct from an empty text, and doubles are cut to four decimals so
// that tiny rounding differences do not count. The query is used up afterwards and must be run
// again for a second reading.
std::vector<TLinha> Linhas(QSqlQuery& q) {
    std::vector<TLinha> r;
    while (q.next()) {
        TLinha l;
        for (int i = 0; i < 28; ++i) {
            const QVariant v = q.value(i);
            // Dates compare by the day: the list keeps only the day of the three timestamps.
            l.push_back(v.isNull() ? QStringLiteral("<null>")
                        : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 4)
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                        : v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate)
                                                            : v.toString());
        }
        r.push_back(l);
    }
    return r;
}

// Drops order and repeats. That is needed because the search may spread its rows over several
// commands, and a product can come from both the main and the similar branch.
std::set<TLinha> Conjunto(const std::vector<TLinha>& v) { return {v.begin(), v.end()}; }

// Makes a short key per row, such as "1/AB1", with "-" in place of the code for a row without a
// product: "-/NAOCAD-1". Trailing spaces of the reference survive, so "12/AB1 " differs from
// "12/AB1".
QStringList Chaves(const std::vector<TProdutoPesquisa>& v) {
    QStringList r;
    for (const auto& p : v) r << (p.CodProTexto().isEmpty() ? "-" : p.CodProTexto()) + "/" + p.CodProFabr;
    return r;
}

// One search: prepara fills in default criteria and options, and esperado names the rows that must
// come out. Set ordenado when the position of the rows is part of what the case checks.
struct TCaso {
    const char* nome;
    std::function<void(TCriteriosPesquisa&, TOpcoesPesquisa&)> prepara;
    QStringList esperado;   // keys "CodPro/CodProFabr" of the copied list, in order when ordered
    bool ordenado = false;
};

}  // namespace

class PesquisaProdutosDb : public orvteste::BancoTesteDb {
protected:
    // GoogleTest calls this before each test. Several tests insert, change or delete products, so
    // the exact lists expected by the others hold only when each starts from the catalogue as laid
    // down here.
    void SetUp() override {
        BancoTesteDb::SetUp();
        orvteste::CriaCatalogoPesquisa();
    }
};

// Every criterion against the old statement: the rows of both statements are the same set and the
// copied lists agree.
TEST_F(PesquisaProdutosDb, CadaCriterioDaOsMesmosProdutosQueOComandoLiteral) {
    // Most cases fill one criterion, and the rest combine two or more to show which one wins or
    // how they narrow each other. Product 4 (AB12) is inactive and product 8 (SERV1) is a service,
    // so they appear only in cases that ask for them. A product added to the catalogue may have to
    // be added to several of these lists.
    const std::vector<TCaso> casos = {
        {"descricao livre vira prefixo", [](auto& c, auto&) { c.DescDescPro = "FILTRO"; }, {"1/AB1", "2/AB10", "9/ZZ9", "3/AB1-X", "12/AB1 "}},
        {"apelido igual ao texto com %", [](auto& c, auto&) { c.DescDescPro = "FREIO"; }, {"5/AB_1", "6/O'REILLY"}},
        {"apelido sem % so casa escolhido", [](auto& c, auto&) { c.DescDescPro = "FILTRO"; c.CodDescPro = "2"; }, {"3/AB1-X", "12/AB1 "}},
        {"descricao com % do usuario", [](auto& c, auto&) { c.DescDescPro = "100%"; }, {"7/XY%Z"}},
        {"descricao com _ curinga", [](auto& c, auto&) { c.DescDescPro = "FILTRO_X"; }, {"9/ZZ9"}},
        {"descricao desconhecida nada acha", [](auto& c, auto&) { c.DescDescPro = "XPTO"; c.CodFabr = "1"; }, {}},
        {"descricao com acento", [](auto& c, auto&) { c.DescDescPro = "CORREIA ÇÃ"; }, {"10/ÇÃO-1"}},
        {"referencia prefixo e similares", [](auto& c, auto&) { c.CodProFabr = "AB1"; }, {"1/AB1", "2/AB10", "3/AB1-X", "12/AB1 ", "5/AB_1", "9/ZZ9"}},
        {"referencia direta", [](auto& c, auto& o) { c.CodProFabr = "AB1"; o.TipoPesquisa = "D"; }, {"1/AB1", "12/AB1 ", "5/AB_1", "9/ZZ9"}},
        {"referencia com _ digitado", [](auto& c, auto&) { c.CodProFabr = "AB_"; }, {"1/AB1", "2/AB10", "3/AB1-X", "5/AB_1", "12/AB1 "}},
        {"referencia com % digitado", [](auto& c, auto&) { c.CodProFabr = "XY%"; }, {"7/XY%Z"}},
        {"referencia com aspas", [](auto& c, auto&) { c.CodProFabr = "O'RE"; }, {"6/O'REILLY"}},
        {"referencia com acento", [](auto& c, auto&) { c.CodProFabr = "ÇÃ"; }, {"10/ÇÃO-1"}},
        {"referencia com espaco no fim", [](auto& c, auto& o) { c.CodProFabr = "AB1 "; o.TipoPesquisa = "D"; }, {"1/AB1", "12/AB1 ", "5/AB_1", "9/ZZ9"}},
        {"referencia interna e similares", [](auto& c, auto&) { c.ReferenciaInterna = "REF-1"; }, {"1/AB1", "6/O'REILLY"}},
        {"referencia interna com aspas", [](auto& c, auto&) { c.ReferenciaInterna = "O'REF"; }, {"6/O'REILLY"}},
        {"fabricante", [](auto& c, auto&) { c.DesFabr = "D'ANGELO"; c.CodFabr = "3"; }, {"3/AB1-X", "6/O'REILLY"}},
        {"modelo com tres aplicacoes", [](auto& c, auto&) { c.DesMod = "GOL"; c.CodMod = "1"; }, {"1/AB1", "2/AB10"}},
        {"modelo e ano", [](auto& c, auto&) { c.DesMod = "GOL"; c.CodMod = "1"; c.Ano = "1997"; }, {"1/AB1"}},
        {"montadora e modelo", [](auto& c, auto&) { c.DesMod = "PALIO"; c.CodMod = "2"; c.CodMon = "2"; }, {"2/AB10", "9/ZZ9"}},
        {"montadora com descricao", [](auto& c, auto&) { c.DescDescPro = "PASTILHA"; c.CodMon = "2"; }, {"5/AB_1"}},
        {"ano com descricao e anos abertos", [](auto& c, auto&) { c.DescDescPro = "PASTILHA"; c.Ano = "2030"; }, {"5/AB_1"}},
        {"palavra com acento", [](auto& c, auto&) { c.InfComp = {"PEÇA"}; }, {"1/AB1"}},
        {"duas palavras", [](auto& c, auto&) { c.InfComp = {" ORIGINAL ", "100"}; }, {"3/AB1-X"}},
        {"palavra com % e aspas", [](auto& c, auto&) { c.InfComp = {"D'A"}; }, {"6/O'REILLY"}},
        {"parte de palavra", [](auto& c, auto&) { c.InfComp = {"RIGIN"}; }, {"1/AB1", "3/AB1-X"}},
        {"parte com acento", [](auto& c, auto&) { c.InfComp = {"EÇA"}; }, {"1/AB1"}},
        {"fim de palavra acentuada", [](auto& c, auto&) { c.InfComp = {"ÇÃO"}; }, {"10/ÇÃO-1"}},
        {"sem acento nao acha acentuada", [](auto& c, auto&) { c.InfComp = {"PECA"}; }, {"5/AB_1"}},
        {"atravessa o espaco", [](auto& c, auto&) { c.InfComp = {"A PES"}; }, {"2/AB10"}},
        {"percentual digitado", [](auto& c, auto&) { c.InfComp = {"100%"}; }, {"3/AB1-X"}},
        {"sublinhado digitado", [](auto& c, auto&) { c.InfComp = {"D_A"}; }, {"6/O'REILLY"}},
        {"palavra que nao existe", [](auto& c, auto&) { c.InfComp = {"XYZ"}; }, {}},
        {"palavras sem produto em comum", [](auto& c, auto&) { c.InfComp = {"ORIGINAL", "PESADA"}; }, {}},
        {"so pontuacao", [](auto& c, auto&) { c.InfComp = {"'"}; }, {"6/O'REILLY"}},
        {"palavra com modelo e ano", [](auto& c, auto&) { c.InfComp = {"INHA"}; c.DesMod = "GOL"; c.CodMod = "1"; c.Ano = "2000"; }, {"2/AB10"}},
        {"palavra com descricao em ordem", [](auto& c, auto&) { c.InfComp = {"ORIGINAL"}; c.DescDescPro = "FILTRO"; }, {"1/AB1", "3/AB1-X"}, true},
        {"palavra com referencia", [](auto& c, auto&) { c.InfComp = {"ORIGINAL"}; c.CodProFabr = "AB1"; }, {"1/AB1", "3/AB1-X", "5/AB_1", "9/ZZ9"}},
        {"referencia sem ordem configurada", [](auto& c, auto&) { c.CodProFabr = "AB"; }, {"1/AB1", "12/AB1 ", "3/AB1-X", "2/AB10", "5/AB_1"}, true},
        {"descricao sem ordem configurada", [](auto& c, auto&) { c.DescDescPro = "FILTRO"; }, {"1/AB1", "12/AB1 ", "3/AB1-X", "2/AB10", "9/ZZ9"}, true},
        {"codigo esvazia referencias", [](auto& c, auto&) { c.Codigo = " 6 "; c.CodProFabr = "AB1"; }, {"6/O'REILLY", "5/AB_1", "9/ZZ9"}},
        {"codigo de barras", [](auto& c, auto&) { c.CodBarras = " 7891234567895 "; c.CodProFabr = "ZZZ"; }, {"1/AB1"}},
        {"modo entrada lista servicos", [](auto& c, auto& o) { c.InfComp = {"S"}; o.ModoEntrada = true; c.DescDescPro = "TROCA"; }, {"8/SERV1"}},
        {"servico fora do modo entrada", [](auto& c, auto&) { c.DescDescPro = "TROCA"; }, {}},
        {"inativos incluidos", [](auto& c, auto&) { c.CodProFabr = "AB12"; c.IncluirInativos = true; }, {"4/AB12"}},
        {"inativos fora", [](auto& c, auto&) { c.CodProFabr = "AB12"; }, {}},
        {"ordem codigo", [](auto& c, auto& o) { c.CodProFabr = "AB"; o.OrdemPesqProd = "CÓDIGO INTERNO"; }, {"1/AB1", "2/AB10", "3/AB1-X", "5/AB_1", "12/AB1 "}, true},
        {"ordem estoque", [](auto& c, auto& o) { c.CodProFabr = "AB"; o.OrdemPesqProd = "ESTOQUE"; }, {"5/AB_1", "1/AB1", "12/AB1 ", "2/AB10", "3/AB1-X"}, true},
        {"ordem preco", [](auto& c, auto& o) { c.CodProFabr = "AB"; o.OrdemPesqProd = "PREÇO VENDA"; }, {"3/AB1-X", "5/AB_1", "2/AB10", "12/AB1 ", "1/AB1"}, true},
        {"ordem referencia interna", [](auto& c, auto& o) { c.CodProFabr = "AB"; o.OrdemPesqProd = "REFERÊNCIA INTERNA"; }, {"1/AB1", "12/AB1 ", "2/AB10", "3/AB1-X", "5/AB_1"}, true},
        {"similares nao cadastrados", [](auto& c, auto& o) { c.Codigo = "1"; o.SimilaresNaoCadastrados = true; }, {"1/AB1", "-/NAOCAD-1", "-/NAOCAD-2"}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCriteriosPesquisa c;
        TOpcoesPesquisa o;
        caso.prepara(c, o);
        const TResultadoPesquisa r = ExecutaPesquisaProduto(c, o);

        // The statements that ran, one after the other, give the rows of the literal statement.
        std::vector<TLinha> nossasLinhas;
        // Runs the search's commands again with their bound values, because the result holds
        // copied products and not the raw rows. The rows of all commands are gathered before the
        // comparison, as one command alone may give only part of the answer.
        for (const TComandoSQL& cmd : r.Comandos) {
            QSqlQuery construido = ExecutaSQL(cmd.Texto, cmd.Valores);
            const std::vector<TLinha> l = Linhas(construido);
            nossasLinhas.insert(nossasLinhas.end(), l.begin(), l.end());
        }
        QSqlQuery literal = ExecutaSQL(ComandoLiteral(c, o));
        EXPECT_EQ(Conjunto(nossasLinhas), Conjunto(Linhas(literal)));

        // The list comes in the literal statement's order: its distinct sorts the main branch
        // when no order is configured.
        TLeituraSQL literal2(ComandoLiteral(c, o));
        // The literal statement does not filter inactive products; they are left out while
        // copying, by the flag passed here. So the raw rows above include them, and only the
        // copied list shows the effect of IncluirInativos.
        std::vector<TProdutoPesquisa> copiados;
        CopiaProdutos(literal2, c.IncluirInativos, o.TaxaCondPag, &copiados);
        QStringList nossos = Chaves(r.Produtos), deles = Chaves(copiados), esperado = caso.esperado;
        EXPECT_EQ(nossos, deles);
        // Must follow the comparison with the literal list, which checks the order in all cases.
        // Sorting both sides first would hide a wrong order there.
        if (!caso.ordenado) {
            nossos.sort();
            esperado.sort();
        }
        EXPECT_EQ(nossos, esperado);
    }
}

// The word index follows the products' texts as they are inserted, changed and deleted, and
// answers the word criterion with the same rows as the LIKE over every product.
// A maker, model or vehicle maker typed by name and not chosen in its list narrows the search by
// the beginning of that name; it never lists the whole catalogue.
TEST_F(PesquisaProdutosDb, NomeSemCodigoEscolhidoRestringe) {
    // These cases stand apart from the table above because ComandoLiteral filters makers and
    // models by code only and would ignore a bare name. GO has to give the same products as model
    // code 1, and a name that matches nothing has to give an empty list.
    const struct {
        const char* nome;
        std::function<void(TCriteriosPesquisa&)> prepara;
        QStringList esperado;
    } casos[] = {
        {"so o nome do modelo", [](auto& c) { c.DesMod = "GO"; }, {"1/AB1", "2/AB10"}},
        {"nome de modelo que nao existe", [](auto& c) { c.DesMod = "XPTO"; }, {}},
        {"so o nome do fabricante", [](auto& c) { c.DesFabr = "D'ANG"; }, {"3/AB1-X", "6/O'REILLY"}},
        {"nome de fabricante que nao existe", [](auto& c) { c.DesFabr = "XPTO"; }, {}},
        {"nome da montadora com o modelo", [](auto& c) { c.DesMod = "PALIO"; c.CodMod = "2"; c.DesMon = "FI"; }, {"2/AB10", "9/ZZ9"}},
        {"montadora que nao e a do modelo", [](auto& c) { c.DesMod = "GOL"; c.CodMod = "1"; c.DesMon = "FI"; }, {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCriteriosPesquisa c;
        caso.prepara(c);
        QStringList achados = Chaves(ExecutaPesquisaProduto(c, TOpcoesPesquisa()).Produtos), esperado = caso.esperado;
        achados.sort();
        esperado.sort();
        EXPECT_EQ(achados, esperado);
    }
}

TEST_F(PesquisaProdutosDb, IndiceDePalavrasSegueOTextoDosProdutos) {
    // Goes through the whole search, inactive products included, so it shows what a user would get
    // whichever way the word is answered.
    auto achados = [](const QString& palavra) {
        TCriteriosPesquisa c;
        c.InfComp = {palavra};
        c.IncluirInativos = true;
        const TResultadoPesquisa r = ExecutaPesquisaProduto(c, {});
        QStringList l;
        for (const auto& p : r.Produtos) l << p.CodProTexto();
        return l;
    };
    // Asks the index alone, with a limit of 100. No answer from the index and an answer of no
    // products are different results, so the first gets the mark "<sem indice>" and the second an
    // empty list.
    auto indice = [](const QString& palavra) {
        const auto r = ProdutosDaPalavra(palavra, 100);
        return r ? QStringList([&] { QStringList l; for (int x : *r) l << QString::number(x); l.sort(); return l; }())
                 : QStringList({"<sem indice>"});
    };
    EXPECT_EQ(indice("PESAD"), QStringList({"2"}));
    // Replaces the whole text of product 2. Words of the old text such as LINHA must leave the
    // index, and parts from inside the new word must be found: SSIM lies in the middle of
    // PESADÍSSIMO.
    ExecutaSQL("Update Produtos Set InfCompl = 'NOVO TEXTO, PESADÍSSIMO' Where CodPro = 2");
    EXPECT_EQ(indice("LINHA"), QStringList());
    EXPECT_EQ(indice("SSIM"), QStringList({"2"}));
    EXPECT_EQ(achados("PESADÍ"), QStringList({"2"}));
    EXPECT_EQ(achados("LINHA"), QStringList());
    ExecutaSQL("Update Produtos Set Estoque = 9 Where CodPro = 2");   // text untouched: index untouched
    EXPECT_EQ(indice("NOVO"), QStringList({"2"}));

    // A word longer than the index keeps whole is still found by any part of it.
    const QString longa = QString("INICIO") + QString(70, 'X') + "MEIO" + QString(70, 'Y') + "FIM";
    ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, InfCompl, CodUn, Inativo) "
               "Values (40, 'LONGA', 1, 1, ?, 'UN', 'N')",
               {"(" + longa + ")"});
    // The word has 153 characters and is kept as five overlapping pieces of up to 60. XMEIOY
    // starts at position 75 and lies whole in the pieces that start at 30 and 60. The last part is
    // 100 characters long and fits in no single piece, yet the search must still find it.
    for (const QString& parte : {QString("INICIOXX"), QString("XMEIOY"), QString("YYFIM"), longa.mid(20, 100)}) {
        SCOPED_TRACE(parte.toStdString());
        EXPECT_EQ(achados(parte), QStringList({"40"}));
    }
    ExecutaSQL("Delete From Produtos Where CodPro = 40");
    EXPECT_EQ(indice("XMEIOY"), QStringList());
    EXPECT_EQ(achados("XMEIOY"), QStringList());

    // A word too common for the index leaves the LIKE alone to answer.
    EXPECT_EQ(indice("D'AG"), QStringList({"6"}));
    // With a limit of 3 the letter A gives no answer at all instead of a shortened list, which
    // would silently lose products.
    EXPECT_EQ(ProdutosDaPalavra("A", 3), std::nullopt);
    EXPECT_EQ(indice("10%"), QStringList({"<sem indice>"}));
}

// The words of a text by the index's rule, written out plainly: split at the separators; a word
// over 60 characters kept as pieces of 60 every 30.
std::set<std::pair<QString, int>> PalavrasEsperadas(const std::vector<std::pair<int, QString>>& textos) {
    std::set<std::pair<QString, int>> r;
    for (const auto& [codPro, texto] : textos) {
        QString t = texto;
        for (QChar& ch : t)
            if (SeparadorPalavra(ch)) ch = QLatin1Char(' ');
        for (const QString& w : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (w.size() <= 60) {
                r.insert({w, codPro});
                continue;
            }
            // A word of 61 characters gives two pieces, characters 0 to 59 and 30 to 60. Since
            // pieces start every 30, a part of up to 31 characters always lies whole in at least
            // one of them. The loop stops at the first piece that reaches the end of the word.
            for (qsizetype k = 0;; k += 30) {
                r.insert({w.mid(k, 60), codPro});
                if (k + 60 >= w.size()) break;
            }
        }
    }
    return r;
}

// What the index tables hold, and what they should hold for the products' texts.
struct TIndicePalavras {
    // Pairs of a word, or a piece of a long one, and the product whose text holds it.
    std::set<std::pair<QString, int>> Palavras;
    // Pairs of a suffix and its word, with no product. Any part of a word is the beginning of one
    // of its suffixes, so SSIM can be found through the suffix SSIMO.
    std::set<std::pair<QString, QString>> Sufixos;
    bool operator==(const TIndicePalavras&) const = default;
};
TIndicePalavras IndiceGravado() {
    TIndicePalavras r;
    for (QSqlQuery q = ExecutaSQL("Select Palavra, CodPro From InfComplPalavras"); q.next();)
        r.Palavras.insert({q.value(0).toString(), q.value(1).toInt()});
    for (QSqlQuery q = ExecutaSQL("Select Sufixo, Palavra From InfComplSufixos"); q.next();)
        r.Sufixos.insert({q.value(0).toString(), q.value(1).toString()});
    return r;
}
// Works from the texts as the database returns them, the fixture's own products included, so that
// both tables can be compared whole.
TIndicePalavras IndiceEsperado() {
    std::vector<std::pair<int, QString>> textos;
    for (QSqlQuery q = ExecutaSQL("Select CodPro, InfCompl From Produtos Where InfCompl Is Not Null"); q.next();)
        textos.push_back({q.value(0).toInt(), q.value(1).toString()});
    TIndicePalavras r;
    r.Palavras = PalavrasEsperadas(textos);
    // A word of n characters gives n suffixes, itself among them: AB gives AB and B.
    for (const auto& [w, codPro] : r.Palavras)
        for (qsizetype i = 0; i < w.size(); ++i) r.Sufixos.insert({w.mid(i), w});
    return r;
}

// The index holds exactly the words of the texts, each once per product, whether kept by the
// trigger as products are written or rebuilt in bulk: accents, every separator, a word repeated,
// long words whose pieces repeat or equal a whole word of the same text, pieces cut between
// characters of two bytes, texts with no word at all.
TEST_F(PesquisaProdutosDb, IndiceDePalavrasTemAsPalavrasDosTextos) {
    // In the second text, 200 equal letters give six pieces: five identical ones of 60 and a last
    // one of 50. The separate word of 60 equals the first five, and AB is repeated, so only three
    // entries remain for that product.
    const QString textos[] = {
        QString::fromUtf8("PEÇA ORIGINAL, PEÇA-ORIGINAL (100%) d'água"),
        QString(200, 'X') + " " + QString(60, 'X') + " AB AB",
        QString(60, 'Z') + " " + QString(200, 'Z'),
        QString(61, QChar(0xC9)) + " " + QString(59, QChar(0xC7)) + "." + QString(59, QChar(0xC7)),
        "INICIO" + QString(70, 'X') + "MEIO" + QString(70, 'Y') + "FIM",
        "LINHA\tPESADA\r\nLEVE{A}B|C~D`E^F[G]H@I?J<K>L=M;N:O/P\\Q",
        // Control characters other than tab and line breaks, and the non-breaking space, join.
        QString::fromUtf8("A\vB C\u00A0D  !!! "),
        QString(45, 'A') + QString(46, QChar(0x00E9)) + " " + QString(45, 'A'),
        "", "?!.,;",
    };
    int codPro = 50;
    for (const QString& t : textos) {
        ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, InfCompl, CodUn, Inativo) "
                   "Values (?, ?, 1, 1, ?, 'UN', 'N')",
                   {codPro, QString("TEXTO%1").arg(codPro), t});
        ++codPro;
    }
    const TIndicePalavras esperado = IndiceEsperado();
    // Guards against an empty comparison: the first text belongs to product 50, and its accented
    // word must be among those expected.
    ASSERT_TRUE(esperado.Palavras.count({QString::fromUtf8("PEÇA"), 50}));
    EXPECT_TRUE(IndiceGravado() == esperado);
    // The first comparison checks the index as the inserts left it, and this one checks the bulk
    // rebuild against the same expected content.
    ReconstroiIndicePalavras();
    EXPECT_TRUE(IndiceGravado() == esperado);
}

// A search, its look-ups and the applications of the current row write nothing: the database's
// next transaction number stays where it was.
TEST_F(PesquisaProdutosDb, PesquisaNaoEscreveNoBanco) {
    // Filling reference, description and word together makes the search use its different
    // look-ups, not just the main command.
    TCriteriosPesquisa c;
    c.CodProFabr = "AB1";
    c.DescDescPro = "FILTRO";
    c.InfComp = {"ORIGINAL"};
    ExecutaPesquisaProduto(c, {});   // the attachment's read transaction exists from here on
    // The engine's garbage collector takes transaction numbers of its own while it removes the
    // old versions the fixture left: the count is taken once it has settled.
    ASSERT_TRUE(orvteste::EsperaBancoQuieto());
    const TContadoresBanco antes = ContadoresBanco();
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(ExecutaPesquisaProduto(c, {}).Produtos.empty());
        AplicacoesProduto(1);
    }
    const TContadoresBanco depois = ContadoresBanco();
    EXPECT_EQ(depois.ProximaTransacao, antes.ProximaTransacao);
}

// Read in steps, the answer is the same rows in the same order as read at once.
TEST_F(PesquisaProdutosDb, LeituraEmPassosDaAsMesmasLinhas) {
    TCriteriosPesquisa c;
    c.CodProFabr = "AB1";
    c.IncluirInativos = true;
    const TResultadoPesquisa inteiro = ExecutaPesquisaProduto(c, {});
    TPesquisaProduto p(c, {});
    std::vector<TProdutoPesquisa> passos;
    size_t chamadas = 0;
    while (p.Le(2, passos)) ++chamadas;
    EXPECT_TRUE(p.Terminou());
    // Asking again after the end must be harmless: it returns false, and the comparison below
    // shows that it added no rows.
    EXPECT_FALSE(p.Le(2, passos));
    EXPECT_GE(chamadas, 2u);
    EXPECT_EQ(Chaves(passos), Chaves(inteiro.Produtos));
    EXPECT_EQ(p.Lidas(), passos.size());
}

// The texts of a row are its product's, column by column, also when rows share them (the list
// keeps one copy of a repeated text) and across the steps of a read.
TEST_F(PesquisaProdutosDb, TextosDeCadaLinhaSaoOsDoSeuProduto) {
    ExecutaSQL("Insert Into Unidades (CodUn, DesUn) Values ('N', 'NADA')");
    // Gives the rows many shared texts, such as only L0, L1 and L2 in Local, and lets the same "N"
    // or "S" occur in different columns, even as the unit of product 3. Nulls and empty texts are
    // mixed in, so a text kept under the wrong row or column would show.
    ExecutaSQL("Update Produtos Set Local = 'L' || Mod(CodPro, 3), Curva = IIF(Mod(CodPro, 2) = 0, 'S', 'N'), "
               "CNA = IIF(CodPro > 6, 'CNA' || CodPro, Null), Imagem = IIF(Mod(CodPro, 4) = 0, 'F' || CodPro, ''), "
               "PermiteDesc = IIF(Mod(CodPro, 2) = 0, 'N', 'S'), TravaPreco = IIF(Mod(CodPro, 3) = 0, 'S', 'N'), "
               "PermiteNeg = IIF(Mod(CodPro, 5) = 0, 'S', Null), CodUn = IIF(CodPro = 3, 'N', CodUn)");
    TCriteriosPesquisa c;
    c.CodProFabr = "%";
    c.IncluirInativos = true;
    TPesquisaProduto pesquisa(c, {});
    std::vector<TProdutoPesquisa> linhas;
    // Steps of 3 spread the ten rows over several reads, so texts from earlier steps have to stay
    // intact while later ones are added.
    while (pesquisa.Le(3, linhas)) {
    }
    ASSERT_EQ(linhas.size(), 10u);   // every product but the service and the consumption item
    for (const TProdutoPesquisa& p : linhas) {
        SCOPED_TRACE(p.CodPro);
        QSqlQuery q = ExecutaSQL("Select a.CodProFabr, a.ReferenciaInterna, c.DesFabr, a.CodUn, a.PermiteDesc, "
                                 "a.TravaPreco, a.PermiteNeg, b.DescDescPro, a.InfCompl, a.Local, a.Promocao, a.Curva, "
                                 "a.Imagem, a.CNA, a.Inativo From Produtos a Left Join DescProd b On b.CodDescPro = "
                                 "a.CodDescPro Left Join Fabricantes c On c.CodFabr = a.CodFabr Where a.CodPro = ?",
                                 {p.CodPro});
        ASSERT_TRUE(q.next());
        const QStringList nossos = {p.CodProFabr, p.ReferenciaInterna, p.DesFabr, p.CodUn, p.PermiteDesc,
                                    p.TravaPreco, p.PermiteNeg, p.DescDescPro, p.InfCompl, p.Local, p.Promocao,
                                    p.Curva, p.Imagem, p.CNA, p.Inativo};
        // Null and empty texts compare equal here, as a null value reads as an empty QString.
        QStringList doBanco;
        for (int i = 0; i < 15; ++i) doBanco << q.value(i).toString();
        EXPECT_EQ(nossos, doBanco);
    }
}

TEST_F(PesquisaProdutosDb, PrecoSobATaxaDaCondicaoEDatasAusentesVazias) {
    // A positive rate lowers PreVenda and a negative one raises it: 100 at 10 gives 90, and at -10
    // gives 110. PreVenda2 stays at 110 whatever the rate.
    for (const auto& [taxa, preco] : {std::pair{10.0, 90.0}, {-10.0, 110.0}, {0.0, 100.0}}) {
        TCriteriosPesquisa c;
        c.Codigo = "1";
        TOpcoesPesquisa o;
        o.TaxaCondPag = taxa;
        const auto r = ExecutaPesquisaProduto(c, o);
        ASSERT_EQ(r.Produtos.size(), 1u);
        EXPECT_DOUBLE_EQ(r.Produtos[0].PreVenda, preco);
        EXPECT_DOUBLE_EQ(r.Produtos[0].PreVenda2, 110.0);
        EXPECT_FALSE(r.Produtos[0].DtUltEntrada.isValid());
    }
}

TEST_F(PesquisaProdutosDb, PseudoLinhasSemCodigoNaoSaoDuplicadas) {
    TCriteriosPesquisa c;
    c.Codigo = "1";
    TOpcoesPesquisa o;
    o.SimilaresNaoCadastrados = true;
    const auto r = ExecutaPesquisaProduto(c, o);
    // Product 1 plus its two unregistered similar codes. Those two rows have no product code to
    // tell them apart, so dropping repeats by code would wrongly merge them into one.
    ASSERT_EQ(r.Produtos.size(), 3u);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(r.Produtos[i].TemCodPro);
        EXPECT_EQ(r.Produtos[i].CodProTexto(), QString());
        EXPECT_EQ(r.Produtos[i].Estoque, 0);
        EXPECT_EQ(r.Produtos[i].PreVenda, 0);
        EXPECT_EQ(r.Produtos[i].QtdMult, 1);
    }
    EXPECT_EQ(r.Produtos[1].DesFabr, "COFAP");
    EXPECT_EQ(r.Produtos[2].DesFabr, QString());   // manufacturer not registered
}

TEST_F(PesquisaProdutosDb, DescricaoLivreGanhaPercentualEOsValoresVaoLigados) {
    TCriteriosPesquisa c;
    c.DescDescPro = "FILTRO' OR 1=1 --";
    const auto r = ExecutaPesquisaProduto(c, {});
    EXPECT_TRUE(r.Produtos.empty());
    // The recorded description carries the added "%", and its quote is not doubled, because the
    // text travels as a bound value.
    EXPECT_EQ(r.Descricao, "FILTRO' OR 1=1 --%");
    c.DescDescPro = "FILTRO";
    c.CodProFabr = "AB1'";
    const auto r2 = ExecutaPesquisaProduto(c, {});
    EXPECT_FALSE(r2.Comando().Texto.contains("AB1"));
    for (const TComandoSQL& cmd : r2.Comandos) EXPECT_FALSE(cmd.Texto.contains("AB1"));
    EXPECT_TRUE(r2.Produtos.empty());
}

TEST_F(PesquisaProdutosDb, ReferenciaMaisLongaQueAColunaNaoECortada) {
    TCriteriosPesquisa c;
    // All three searches must end in an empty list. A value too long for the column must neither
    // raise a database error nor be shortened into a match.
    c.CodProFabr = QString(30, 'A');   // 30 letters + "%" no longer fits the column's width
    EXPECT_TRUE(ExecutaPesquisaProduto(c, {}).Produtos.empty());
    c.CodProFabr = QString(40, 'A');
    TOpcoesPesquisa o;
    o.TipoPesquisa = "D";
    EXPECT_TRUE(ExecutaPesquisaProduto(c, o).Produtos.empty());
    c.CodProFabr = "AB1" + QString(40, '_');
    EXPECT_TRUE(ExecutaPesquisaProduto(c, {}).Produtos.empty());
}

TEST_F(PesquisaProdutosDb, LookupsDasReferenciasEDaDescricao) {
    auto linhas = [](const TComandoSQL& c) {
        QStringList r;
        QSqlQuery q = ExecutaSQL(c.Texto, c.Valores);
        while (q.next()) r << q.value(0).toString();
        return r;
    };
    // The list includes AB12 although its product is inactive.
    EXPECT_EQ(linhas(ComandoLookupReferenciaFabricante("AB1%", false)), QStringList({"AB1", "AB1 ", "AB1-X", "AB10", "AB12"}));
    // After F3: products that carry the typed code as a similar code that is no registered
    // reference. Product 8 has no reference at all, which must not empty the list.
    ExecutaSQL("Update Produtos Set CodProFabr = null Where CodPro = 8");
    // The first "%" of the pattern goes: the similar code is matched as typed.
    EXPECT_EQ(linhas(ComandoLookupReferenciaFabricante("NAOCAD-1%", true)), QStringList({"NAOCAD-1"}));
    // Without its "%" this is just NAOCAD, which is nobody's similar code. In the next check AB10
    // is a registered reference, so it is left out as well.
    EXPECT_EQ(linhas(ComandoLookupReferenciaFabricante("NAOCAD%", true)), QStringList());
    EXPECT_EQ(linhas(ComandoLookupReferenciaFabricante("%AB10", true)), QStringList());
    EXPECT_EQ(linhas(ComandoLookupReferenciaInterna("O'%")), QStringList({"O'REF"}));
    EXPECT_EQ(linhas(ComandoLookupDescricao("FILTRO%")), QStringList({"2", "1", "6"}));
    EXPECT_EQ(linhas(ComandoLookupDescricao(QString(), "3")), QStringList({"3"}));
}

TEST(ComandoPesquisa, CriteriosInsuficientesOuInvalidos) {
    const struct {
        const char* nome;
        std::function<void(TCriteriosPesquisa&)> prepara;
        QString mensagem;   // empty: accepted
    } casos[] = {
        {"nada", [](auto&) {}, kMsgSemCriterio},
        {"so montadora", [](auto& c) { c.DesMon = "VW"; c.CodMon = "1"; }, kMsgSemCriterio},
        {"so ano", [](auto& c) { c.Ano = "2000"; }, kMsgSemCriterio},
        {"brancos", [](auto& c) { c.CodProFabr = "   "; c.InfComp = {" ", ""}; }, kMsgSemCriterio},
        {"uma palavra basta", [](auto& c) { c.InfComp = {"", "", "X"}; }, {}},
        {"modelo basta", [](auto& c) { c.DesMod = "GOL"; }, {}},
        {"codigo com decimais", [](auto& c) { c.Codigo = "12,5"; }, "Código interno inválido! Informe um número inteiro!"},
        {"codigo com letras", [](auto& c) { c.Codigo = "12A"; }, "Código interno inválido! Informe um número inteiro!"},
        {"ano com decimais", [](auto& c) { c.DescDescPro = "X"; c.Ano = "1999.5"; }, "Ano inválido! Informe um número inteiro!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        TCriteriosPesquisa c;
        caso.prepara(c);
        // Stays empty when validation accepts the criteria, which is what an empty mensagem
        // expects. An exception of another type is not caught and fails the test.
        QString msg;
        try {
            ValidaCriterios(c);
        } catch (const EOrvalis& e) {
            msg = e.Mensagem();
        }
        EXPECT_EQ(msg, caso.mensagem);
    }
}

TEST(ComandoPesquisa, PrefixoSimplesUsaStartingWithERestoFicaLike) {
    const struct {
        const char* padrao;
        const char* condicao;
        const char* valor;
    } casos[] = {
        {"AB12%", "x starting with", "AB12"}, {"AB%12%", "x like", "AB%12%"}, {"AB_%", "x like", "AB_%"},
        {"%", "x like", "%"},                 {"AB", "x like", "AB"},         {"ÇÃO%", "x starting with", "ÇÃO"},
        {"%AB%", "x like", "%AB%"},
    };
    for (const auto& c : casos) {
        // Starts empty for each pattern, so the comparison also proves that exactly one value was
        // bound. A prefix loses its final "%", as starting with takes plain text. A lone "%" stays
        // with like, since removing it would leave no prefix.
        QVariantList v;
        const QString cond = CondicaoPadrao("x", QString::fromUtf8(c.padrao), v);
        EXPECT_TRUE(cond.startsWith(QString::fromUtf8(c.condicao))) << cond.toStdString();
        EXPECT_EQ(v, QVariantList{QString::fromUtf8(c.valor)});
    }
}

TEST(ComandoPesquisa, AplicacoesSoEntramComModeloMontadoraOuAno) {
    TCriteriosPesquisa c;
    c.CodProFabr = "AB";
    EXPECT_FALSE(ComandoPesquisa(c, {}, {}, {}).Texto.contains("Aplicacoes"));
    // A model needs only the application's own column, so Modelos stays out until a vehicle maker
    // is asked for. An inner join is enough because these filters drop products without
    // applications anyway.
    c.CodMod = "1";
    const QString t = ComandoPesquisa(c, {}, {}, {}).Texto;
    EXPECT_TRUE(t.contains("inner join Aplicacoes e"));
    EXPECT_FALSE(t.contains("Modelos"));
    c.CodMon = "2";
    EXPECT_TRUE(ComandoPesquisa(c, {}, {}, {}).Texto.contains("inner join Modelos h"));
    EXPECT_TRUE(ComandoPesquisa(c, {}, {}, {}).Texto.contains("a.CodProFabr starting with"));
}

TEST(ComandoPesquisa, ListasLongasDeCodigosSaoDivididas) {
    QList<int> muitos;
    for (int i = 0; i < 2500; ++i) muitos << i;
    TCriteriosPesquisa c;
    c.DescDescPro = "X%";
    const TComandoSQL r = ComandoPesquisa(c, {}, {}, muitos);
    EXPECT_EQ(r.Valores.size(), 2500);
    // SQL engines commonly limit the members of one in list, so the 2500 codes are split over
    // three. The count of bound values above shows that no code is lost at the seams. Changing the
    // list size can change this number.
    EXPECT_EQ(r.Texto.count("a.CodDescPro in ("), 3);
}
