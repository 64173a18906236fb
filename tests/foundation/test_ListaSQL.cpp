#include "foundation/Erros.h"
#include "foundation/FormatacaoLista.h"
#include "foundation/ListaSQL.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct TCasoTokens {
    QStringList Linhas;
    QStringList Tokens;
};

TEST(ListaSQL, SeparaCamposCortaSoNoBrancoForaDeAspasEParenteses) {
    const std::vector<TCasoTokens> casos = {
        {{"Select CodMon, DesMon from Montadoras"}, {"Select", "CodMon", ",", "DesMon", "from", "Montadoras"}},
        {{"Select Coalesce(Sum(I.Qtde * Precus), 0) Total from X"},
         {"Select", "Coalesce(Sum(I.Qtde * Precus), 0)", "Total", "from", "X"}},
        {{"where Nome = 'A, B  C'"}, {"where", "Nome", "=", "'A, B  C'"}},
        {{"a,b"}, {"a", ",", "b"}},
        // a tab is not a separator
        {{"Select\tX from Y"}, {"Select\tX", "from", "Y"}},
        // parentheses left open carry into the next line; the line end still completes the token
        {{"Select (a +", "b) c from T"}, {"Select", "(a +", "b)", "c", "from", "T"}},
        // a stray ')' never takes the depth below zero
        {{"x) y"}, {"x)", "y"}},
        {{"\"Nome Composto\" from T"}, {"\"Nome Composto\"", "from", "T"}},
    };
    for (const auto& c : casos) {
        QStringList t;
        SeparaCampos(c.Linhas, t);
        EXPECT_EQ(t, c.Tokens) << c.Linhas.join("|").toStdString();
    }
}

struct TCasoClausulas {
    QStringList Linhas;
    QStringList Select, From, Where, GroupBy, OrderBy, Ordem;
};

TEST(ListaSQL, SeparaClausulasEMapeiaOrdenacao) {
    const std::vector<TCasoClausulas> casos = {
        {{"Select CodMon, DesMon from Montadoras", "Order by DesMon"},
         {"CodMon ", "DesMon "}, {"Montadoras "}, {}, {}, {"DesMon "}, {"DESMON"}},
        {{"Select a.CodMon, a.DesMod from Modelos a", "Order by a.DesMod"},
         {"a.CodMon ", "a.DesMod "}, {"Modelos a "}, {}, {}, {"a.DesMod "}, {}},
        {{"select CodMon, case when X = 1 then 'A'", "else 'B'", "end as Aplicacao", "from T"},
         {"CodMon ", "case when X = 1 then 'A' else 'B' end "}, {"T "}, {}, {}, {}, {}},
        {{"Select CodMon, Coalesce(Sum(I.Qtde * Precus), 0) Total", "from Itens I, Montadoras M",
          "where I.CodMon = M.CodMon and M.X > 0", "group by CodMon", "order by Total desc, CodMon"},
         {"CodMon ", "Coalesce(Sum(I.Qtde * Precus), 0) Total "}, {"Itens I ", "Montadoras M "},
         {"I.CodMon = M.CodMon and M.X > 0 "}, {"CodMon "}, {"Total desc ", "CodMon "}, {"TOTAL", "CODMON"}},
        // ORDER BY before GROUP BY keeps both lists apart as well
        {{"select DesMon from T order by DesMon group by DesMon"}, {"DesMon "}, {"T "}, {}, {"DesMon "}, {"DesMon "}, {"DESMON"}},
        {{"Select 2 from T order by 2"}, {"2 "}, {"T "}, {}, {}, {"2 "}, {}},
        // the alias cut only takes a bare AS: a cast keeps its parentheses
        {{"Select Cast(CodMon as varchar(10)) as Codigo, DesMon From T"},
         {"Cast(CodMon as varchar(10)) ", "DesMon "}, {"T "}, {}, {}, {}, {}},
    };
    for (const auto& c : casos) {
        QStringList tokens, sel, from, gb, ob, wh, ordem;
        SeparaCampos(c.Linhas, tokens);
        SeparaClausulasSQL(tokens, sel, from, gb, ob, wh);
        const std::string nome = c.Linhas.join("|").toStdString();
        EXPECT_EQ(sel, c.Select) << nome;
        EXPECT_EQ(from, c.From) << nome;
        EXPECT_EQ(wh, c.Where) << nome;
        EXPECT_EQ(gb, c.GroupBy) << nome;
        EXPECT_EQ(ob, c.OrderBy) << nome;
        MapeiaOrdenacao(ob, {"CodMon", "DesMon", "Total"}, ordem);
        QStringList ordemMaiusc;
        for (const auto& o : ordem) ordemMaiusc << o.toUpper();
        EXPECT_EQ(ordemMaiusc, c.Ordem) << nome;
    }
}

TEST(ListaSQL, MontaSQLOrdenadoPoeGroupByAntesDoOrderBy) {
    QStringList tokens, sel, from, gb, ob, wh;
    SeparaCampos({"select CodMon, Count(1) Qtde from Modelos where CodMon > 0 group by CodMon order by CodMon"}, tokens);
    SeparaClausulasSQL(tokens, sel, from, gb, ob, wh);
    EXPECT_EQ(MontaSQLOrdenado(sel, from, wh, gb, ob, {"QTDE", "CODMON"}),
              QStringList({"SELECT", "CodMon ,", "Count(1) Qtde ", "FROM", "Modelos ", "WHERE", "CodMon > 0 ",
                           "GROUP BY", "CodMon", "ORDER BY", "QTDE, CODMON"}));
    // with no chosen order the statement keeps its own
    EXPECT_EQ(MontaSQLOrdenado(sel, from, wh, gb, ob, {}).mid(9), QStringList({"ORDER BY", "CodMon"}));
    EXPECT_EQ(MontaSQLOrdenado(sel, from, wh, {}, {}, {}).last(), QString("CodMon > 0 "));
}

TEST(ListaSQL, MontaFiltroDasCondicoes) {
    const std::vector<TCampoLista> campos = {{"NOMECLI", QMetaType::QString, "Nome"},
                                             {"CODCLI", QMetaType::Int, "Código"},
                                             {"DATACAD", QMetaType::QDate, "Cadastro"},
                                             {"LIMITE", QMetaType::Double, "Limite"}};
    struct TCaso {
        std::vector<TCondicaoFiltro> Condicoes;
        bool Exata;
        QString Expressao, Selecao;
    };
    const std::vector<TCaso> casos = {
        {{{"Nome", "=", "SIL", ""}}, false, "NOMECLI like 'SIL*'", "Nome ='SIL'"},
        {{{"Nome", "=", "SIL", ""}}, true, "NOMECLI = 'SIL'", "Nome ='SIL'"},
        {{{"Código", "#", "5", ""}}, false, "CODCLI <> 5", "Código #5"},
        {{{"Código", "=", "5", ""}}, false, "CODCLI like 5", "Código =5"},
        {{{"Cadastro", ">=", "01/02/2024", ""}}, false, "DATACAD >= '01/02/2024'", "Cadastro >='01/02/2024'"},
        {{{"Nome", "=", "SIL", "OU"}, {"Limite", ">", "100", ""}}, false, "NOMECLI like 'SIL*' or LIMITE > 100",
         "Nome ='SIL' OU Limite >100"},
        {{{"Nome", ">", "", "E"}, {"Código", "<=", "3", ""}}, false, "NOMECLI > '' and CODCLI <= 3", "Nome >'' E Código <=3"},
        // a quote typed in the value stays in the text
        {{{"Nome", "=", "D'AGUA", ""}}, true, "NOMECLI = 'D''AGUA'", "Nome ='D'AGUA'"},
        {{{"", "", "", ""}}, false, "", ""},
    };
    for (const auto& c : casos) {
        const TFiltroMontado f = MontaFiltro(c.Condicoes, campos, c.Exata);
        EXPECT_EQ(f.Expressao, c.Expressao);
        EXPECT_EQ(f.Selecao, c.Selecao);
    }
}

TEST(ListaSQL, MontaFiltroRecusaValorNaoNumericoEmCampoNumerico) {
    const std::vector<TCampoLista> campos = {{"NOMECLI", QMetaType::QString, "Nome"},
                                             {"CODCLI", QMetaType::Int, "Código"},
                                             {"LIMITE", QMetaType::Double, "Limite"}};
    // refused: the value would otherwise go bare into the expression
    const std::vector<std::pair<TCondicaoFiltro, QString>> recusados = {
        {{"Código", "=", "abc", ""}, "Valor inválido para o campo Código!"},
        {{"Código", "#", "5 or NOMECLI = 'X'", ""}, "Valor inválido para o campo Código!"},
        {{"Limite", ">", "", ""}, "Valor inválido para o campo Limite!"},
        {{"Limite", "<", "1,2,3", ""}, "Valor inválido para o campo Limite!"},
        {{"Limite", "<", "12a", ""}, "Valor inválido para o campo Limite!"},
    };
    for (const auto& [c, msg] : recusados) {
        try {
            MontaFiltro({{"Nome", "=", "SIL", "E"}, c}, campos, false);
            ADD_FAILURE() << c.Valor.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), msg) << c.Valor.toStdString();
        }
    }
    // accepted: the readings the row filter itself understands
    const std::vector<std::pair<QString, QString>> aceitos = {
        {"-3", "LIMITE > -3"}, {"1234.5", "LIMITE > 1234.5"}, {"1.234,5", "LIMITE > 1.234,5"}, {" 7 ", "LIMITE > 7"}};
    for (const auto& [v, expr] : aceitos)
        EXPECT_EQ(MontaFiltro({{"Limite", ">", v, ""}}, campos, false).Expressao, expr) << v.toStdString();
    // a text field takes any value
    EXPECT_EQ(MontaFiltro({{"Nome", "=", "abc", ""}}, campos, true).Expressao, "NOMECLI = 'abc'");
}

TEST(ListaSQL, MascaraDosTotais) {
    const std::vector<std::pair<double, QString>> casos = {
        {1234567.891, "1.234.567,891"}, {5, "5,00"}, {-3, "-3,00"}, {0.12345, "0,1235"},
        {10, "10,00"}, {-0.00001, "0,00"}, {999999999999.5, "999.999.999.999,50"}};
    for (const auto& [v, t] : casos) EXPECT_EQ(FormataTotal(v), t) << v;
    EXPECT_EQ(FormataMascaraLista(2.675, "#0.00"), "2,68");
    EXPECT_EQ(FormataMascaraLista(1234.5, "###,###,##0.00"), "1.234,50");
    EXPECT_EQ(FormataMascaraLista(7, "#0."), "7");
}

}  // namespace
