/*
 * Checks bulk changes of products chosen by a filter, first as pure functions and then against the
 * database. A filter of typed texts is validated, turned into SQL conditions with bound values,
 * and joined to a command that says which columns to set. The member of TMembroAlteracao decides
 * which filter fields count, how messages are worded and which field gets them. The database tests
 * run the whole path through ExecutaAlteracaoFiltro or ExecutaPorProduto, then compare columns,
 * counts of changed and ignored products, and audit rows. Steps inside one test build on the
 * values the earlier steps left.
 */
#include "PrecosTeste.h"
#include "foundation/Erros.h"
#include "pricing/AlteracaoFiltro.h"

#include <QDate>
#include <cmath>

using namespace orv;
using namespace orvteste;
using M = TMembroAlteracao;

namespace {

// Registries of the pure checks: maker 5, description 7, group 3 exist.
bool ExisteFalso(const QString& tabela, const QString&, const QVariant& codigo) {
    // A code that is not a number becomes 0, which none of the three registries has.
    const int c = codigo.toInt();
    return (tabela == QLatin1String("FABRICANTES") && c == 5) || (tabela == QLatin1String("DESCPROD") && c == 7) ||
           (tabela == QLatin1String("GRUPOPROD") && c == 3);
}

// Joins the bound values in order, so one string checks both the conversion and the position of
// each value. Dates are written as yyyy-MM-dd to keep the result independent of the time part.
QString Valores(const QVariantList& l) {
    QStringList s;
    for (const QVariant& v : l)
        s << (v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd")) : v.toString());
    return s.join(QLatin1Char('|'));
}

}  // namespace

TEST(AlteracaoFiltro, CondicoesPorCampoEMembro) {
    // Fills the fields as a user types them: "1.000,00" must be bound as 1000, 01/03/2024 as 1
    // March, and curve "a" as "A". The cases below differ only in which of these fields the member
    // uses.
    TFiltroAlteracao cheio;
    cheio.CodFabr = "5";
    cheio.CodDescPro = "7";
    cheio.CustoIni = "1.000,00";
    cheio.CustoFin = "2.000,00";
    cheio.MargemIni = "10,00";
    cheio.MargemFin = "40,00";
    cheio.EstoqueIni = "1";
    cheio.EstoqueFin = "9";
    cheio.IPI = "5,00";
    cheio.Data = "01/03/2024";
    cheio.Curva = "a";
    cheio.CodGru = "3";
    cheio.CodSubGru = "4";
    // Group and subgroup are columns of DescProd, so a product is reached through its description.
    // Each has its own subselect and its own placeholder, the group first.
    const QString grupo = " and CodDescPro in (Select d.CodDescPro From DescProd d Where d.CodGru = ?)"
                          " and CodDescPro in (Select d.CodDescPro From DescProd d Where d.CodSubGru = ?)";
    const struct {
        M membro;
        QString texto;
        QString valores;
    } casos[] = {
        {M::Margem,
         " and CodFabr = ? and CodDescPro = ? and PreCus >= ? and PreCus <= ? and MargLuc >= ? and MargLuc <= ?"
         " and Estoque >= ? and Estoque <= ? and PerIPI = ? and DataAna < ? and Curva = ?" + grupo,
         "5|7|1000|2000|10|40|1|9|5|2024-03-01|A|3|4"},
        // No stock: only the margin-by-value member filters on it.
        {M::MargemPercentual,
         " and CodFabr = ? and CodDescPro = ? and PreCus >= ? and PreCus <= ? and MargLuc >= ? and MargLuc <= ?"
         " and PerIPI = ? and DataAna < ? and Curva = ?" + grupo,
         "5|7|1000|2000|10|40|5|2024-03-01|A|3|4"},
        // The cost member's date takes products whose sale price never changed.
        {M::PrecoCusto,
         " and CodFabr = ? and CodDescPro = ? and PreCus >= ? and PreCus <= ? and MargLuc >= ? and MargLuc <= ?"
         " and PerIPI = ? and (DataAltPreVenda < ? or DataAltPreVenda is null) and Curva = ?" + grupo,
         "5|7|1000|2000|10|40|5|2024-03-01|A|3|4"},
        {M::Acrescimos,
         " and CodFabr = ? and CodDescPro = ? and PreCus >= ? and PreCus <= ? and MargLuc >= ? and MargLuc <= ?"
         " and PerIPI = ? and DataAna < ?",
         "5|7|1000|2000|10|40|5|2024-03-01"},
        // Letter curves bind as text in the commission and lock members too.
        {M::Comissao,
         " and CodFabr = ? and CodDescPro = ? and PreCus >= ? and PreCus <= ? and MargLuc >= ? and MargLuc <= ?"
         " and Curva = ?" + grupo,
         "5|7|1000|2000|10|40|A|3|4"},
        {M::Travas,
         " and CodFabr = ? and CodDescPro = ? and PreCus >= ? and PreCus <= ? and MargLuc >= ? and MargLuc <= ?"
         " and Curva = ?" + grupo,
         "5|7|1000|2000|10|40|A|3|4"},
    };
    // Conditions and values have to stay in step, because the placeholders are positional: the
    // first member has thirteen of each, from maker 5 to subgroup 4.
    for (const auto& c : casos) {
        SCOPED_TRACE(int(c.membro));
        const TCondicoesAlteracao r = CondicoesFiltro(cheio, c.membro);
        EXPECT_EQ(r.Texto, c.texto);
        EXPECT_EQ(Valores(r.Valores), c.valores);
        EXPECT_FALSE(r.Texto.contains("1.000")) << "typed text never in the statement";
    }
    // The fiscal window's own three, between the curve's place and the group.
    TFiltroAlteracao fiscal;
    fiscal.OrigemFiltro = 2;
    fiscal.TributacaoFiltro = "60";
    // The space at the end is trimmed but the % stays, so the condition matches fiscal codes that
    // begin with 8708.
    fiscal.CodFiscalFiltro = "8708% ";
    const TCondicoesAlteracao r = CondicoesFiltro(fiscal, M::CamposFiscais);
    EXPECT_EQ(r.Texto, " and Origem = ? and Tributacao = ? and CodFiscal like ?");
    EXPECT_EQ(Valores(r.Valores), "2|60|8708%");
    EXPECT_FALSE(FiltroVazio(fiscal, M::CamposFiscais));
    // The same filter counts as empty here, because this member uses none of the three fiscal
    // fields.
    EXPECT_TRUE(FiltroVazio(fiscal, M::PisCodFiscal));
    // A filter of fields the member does not show is empty for it.
    TFiltroAlteracao estoque;
    // Only a member that filters on stock sees this field. Elsewhere the filter counts as empty,
    // although something was typed.
    estoque.EstoqueIni = "1";
    EXPECT_FALSE(FiltroVazio(estoque, M::Margem));
    EXPECT_TRUE(FiltroVazio(estoque, M::MargemPercentual));
    TFiltroAlteracao data;
    // This is the date mask with nothing typed in it; it must not count as a filter.
    data.Data = "  /  /    ";
    EXPECT_TRUE(FiltroVazio(data, M::Margem));
    // The first 48 characters end inside the constant condition after Where. It has to be there
    // because each filter condition starts with " and".
    EXPECT_EQ(TextoAlteracao(ComandoDescontoMaximo(5), CondicoesFiltro(cheio, M::DescontoMaximo)).left(48),
              "Update Produtos Set DescontoMaximo = ? Where 1 =");
}

TEST(AlteracaoFiltro, OrdemDasVerificacoesEMensagens) {
    using TM = TTipoMensagem;
    // Starts from maker 5, which exists, so the filter is neither empty nor wrong until the case
    // spoils a field.
    auto f = [](std::function<void(TFiltroAlteracao&)> ajuste) {
        TFiltroAlteracao x;
        x.CodFabr = "5";
        ajuste(x);
        return x;
    };
    // A member check that fails each time, so the table shows where it stands in the order: the
    // typed fields and ranges are reported before it, the date after it.
    const std::function<std::optional<TFalhaAlteracao>()> membroFalha = [] {
        return std::optional<TFalhaAlteracao>(TFalhaAlteracao{"membro", TM::Aviso, "mseMargemNova"});
    };
    // Where a case spoils two fields, the expected message names the one checked first: maker 6
    // and description 8 are both unknown, and the maker is reported. Wording, message type and
    // field to return to vary with the member, so all three are compared.
    const struct {
        const char* nome;
        M membro;
        TFiltroAlteracao filtro;
        bool comMembro;
        TFalhaAlteracao esperada;
    } casos[] = {
        {"vazio", M::Margem, TFiltroAlteracao{}, true, {"Informe um filtro!", TM::Aviso, "mseCodFabr"}},
        {"fabricante antes da descrição", M::Margem, f([](auto& x) { x.CodFabr = "6"; x.CodDescPro = "8"; }), true,
         {"Fabricante inválido!", TM::Erro, "mseCodFabr"}},
        {"descrição", M::Margem, f([](auto& x) { x.CodDescPro = "8"; }), true, {"Descrição inválida!", TM::Erro, "mseCodDescPro"}},
        {"grupo", M::Margem, f([](auto& x) { x.CodGru = "9"; }), true, {"Grupo inválido!", TM::Erro, "mseCodGru"}},
        {"custo", M::Margem, f([](auto& x) { x.CustoIni = "abc"; x.MargemIni = "x"; }), true,
         {"Valor do custo inicial inválido!", TM::Erro, "mseCustoIni"}},
        {"margem feminina", M::Margem, f([](auto& x) { x.MargemIni = "x"; }), true, {"Valor da margem inicial inválida!", TM::Erro, "mseMargemIni"}},
        {"margem da comissão", M::Comissao, f([](auto& x) { x.MargemFin = "x"; }), true, {"Valor da margem final inválido!", TM::Erro, "mseMargemFin"}},
        {"margem final do desconto como aviso", M::Desconto, f([](auto& x) { x.MargemFin = "x"; }), true,
         {"Valor da margem final inválida!", TM::Aviso, "mseMargemFin"}},
        {"custo final dos limites como aviso", M::LimitesEstoque, f([](auto& x) { x.CustoFin = "x"; }), true,
         {"Valor do custo final inválido!", TM::Aviso, "mseCustoFin"}},
        {"ipi", M::Margem, f([](auto& x) { x.IPI = "x"; }), true, {"Valor do IPI inválido!", TM::Erro, "mseIPI"}},
        {"faixa invertida", M::Margem, f([](auto& x) { x.CustoIni = "2.000,00"; x.CustoFin = "1.000,00"; }), true,
         {"O custo inicial é maior que o custo final!", TM::Aviso, "mseCustoIni"}},
        {"membro antes da data", M::Margem, f([](auto& x) { x.Data = "31/02/2024"; }), true, {"membro", TM::Aviso, "mseMargemNova"}},
        {"data", M::Margem, f([](auto& x) { x.Data = "31/02/2024"; }), false, {"Data invalida!", TM::Erro, "mseUltDataAna"}},
        {"data do preço de venda", M::PrecoVendaPercentual, f([](auto& x) { x.Data = "31/02/2024"; }), false,
         {"Data inválida!", TM::Erro, "mseUltDataAna"}},
        {"data do custo", M::PrecoCusto, f([](auto& x) { x.Data = "31/02/2024"; }), false, {"Data invalida!", TM::Erro, "mseDataAltPreVenda"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Date cases pass no member check, since its failure would be reported first and hide
        // theirs.
        const auto r = ValidaFiltro(c.filtro, c.membro, ExisteFalso, c.comMembro ? membroFalha : nullptr);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->Mensagem, c.esperada.Mensagem);
        EXPECT_EQ(r->Tipo, c.esperada.Tipo);
        EXPECT_EQ(r->Campo, c.esperada.Campo);
    }
    // 29 February exists in 2024, while the 31/02 of the cases above does not. An initial cost
    // without a final one is no inverted range.
    EXPECT_FALSE(ValidaFiltro(f([](auto& x) { x.CustoIni = "1.000,00"; x.Data = "29/02/2024"; }), M::Margem, ExisteFalso));
    // Members that ask about all products instead let an empty filter through.
    EXPECT_FALSE(ValidaFiltro(TFiltroAlteracao{}, M::SitTribut, ExisteFalso, nullptr, false));

    double p = 0;
    EXPECT_EQ(LePercentual("", "c", p)->Mensagem, "Informe o coeficiente de multiplicação!");
    EXPECT_EQ(LePercentual("dez", "c", p)->Mensagem, "Coeficiente inválido!");
    // A change of -100 % would multiply the price by 0 and is refused; -99.99 % leaves a factor of
    // 0.0001 and passes.
    EXPECT_TRUE(LePercentual("-100,00", "c", p).has_value());
    EXPECT_FALSE(LePercentual("-99,99", "c", p).has_value());
    // The value comes back through the last argument, while the return value only carries a
    // failure.
    EXPECT_DOUBLE_EQ(p, -99.99);
    // Zero is treated as a margin not given, but a negative margin is accepted.
    EXPECT_EQ(LeMargemNova("0,00", "m", p)->Mensagem, "Valor da margem nova deve ser informado!");
    EXPECT_FALSE(LeMargemNova("-5,00", "m", p).has_value());
    // Through QString: Qt 6.4 compares a QString with a UTF-8 literal wrongly past some accents.
    EXPECT_EQ(DefinicaoMembro(M::CustoPelaTabela).PerguntaFabricante,
              QString::fromUtf8("ATENÇÃO !!!\rVocê não informou um fabricante,este filtro afetará todos os fabricantes!\rDeseja continuar?"));
    EXPECT_EQ(ListaCSTPisCofins().size(), 33);
    EXPECT_EQ(ListaTributacao().size(), 14);
    // The first entry gives the number 0, which is a valid value and different from the last
    // entry, which gives no number at all. Callers must test for a value, not for zero.
    EXPECT_EQ(NumeroTributacao(ListaTributacao()[0]), 0);
    EXPECT_FALSE(NumeroTributacao(ListaTributacao()[13]).has_value());
}

namespace {

// Five products over two makers cover the cases a price formula can meet: full prices, cost 0,
// NULL everywhere, another group and another maker. Product 1 sells at 2000 although cost 1000
// with margin 30 gives 1300, so a recalculated price is easy to tell from an untouched one.
class AlteracaoFiltroDb : public PrecosDb {
protected:
    void SetUp() override {
        PrecosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (2, 'FRE', 'FREIO')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'PASTILHA', 2, 2, 0)");
        // Maker 1: 1 plain, 2 cost 0, 3 nothing priced, 4 of group 2; maker 2: 5.
        Produto(1, "A1", {{"PRETAB", 100.0}, {"DESCTAB", 10.0}, {"PERIPI", 10.0}, {"PERFRETE", 5.0}, {"PERICMS", 12.0},
                          {"PERENCFIN", 1.0}, {"PERDESPACE", 2.0}, {"PEROUTDESP", 0.5}, {"PRECUS", 1000.0},
                          {"MARGLUC", 30.0}, {"PREVENDA", 2000.0}, {"CURVA", "A"}});
        Produto(2, "A2", {{"PRETAB", 0.0}, {"PRECUS", 0.0}, {"MARGLUC", 30.0}, {"PREVENDA", 80.0}, {"CURVA", "B"}});
        Produto(3, "A3", {});
        Produto(4, "A4", {{"PRETAB", 50.0}, {"PRECUS", 1500.0}, {"MARGLUC", 20.0}, {"PREVENDA", 1800.0}});
        // Produto() always inserts description 1, so product 4 is moved to description 2, and with
        // it to group 2, afterwards.
        ExecutaSQL("Update Produtos Set CodDescPro = 2 Where CodPro = 4");
        Produto(5, "B5", {{"PRECUS", 100.0}, {"MARGLUC", 10.0}, {"PREVENDA", 110.0}}, 0, 2);
        // An old date on all products shows which of them a run has stamped with today's date.
        ExecutaSQL("Update Produtos Set DataAna = '2020-01-01', DataAltPreVenda = '2020-01-01'");
    }
    // A filter by maker alone; the other fields stay as the filter type leaves them.
    static TFiltroAlteracao Fabricante(const QString& cod) {
        TFiltroAlteracao f;
        f.CodFabr = cod;
        return f;
    }
    // Every column given as expected: NULL as NULL, text as text, numbers within a millionth.
    static void Confere(int cod, const QVariantMap& esperado) {
        for (auto i = esperado.begin(); i != esperado.end(); ++i) {
            const QVariant v = Coluna(cod, i.key());
            SCOPED_TRACE(QStringLiteral("produto %1 %2").arg(cod).arg(i.key()).toStdString());
            // NULL is tested first because an empty value converts to 0 and would otherwise pass
            // for a stored 0.
            if (i.value().isNull()) {
                EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
            } else if (i.value().typeId() == QMetaType::QString) {
                EXPECT_EQ(v.toString(), i.value().toString());
            } else {
                EXPECT_NEAR(v.toDouble(), i.value().toDouble(), 1e-6);
            }
        }
    }
    // Counts the whole table, so a check after a second run sees the audit rows of the first one
    // too.
    static int Auditorias() { return ValorSQL("Select Count(*) From Auditoria").toInt(); }
    static QDate DataAna(int cod) { return Coluna(cod, "DATAANA").toDateTime().date(); }
};

}  // namespace

// Each change starts from the prices the one before it left, so the expected numbers form a chain:
// moving or removing a step changes those that follow.
TEST_F(AlteracaoFiltroDb, PrecosEMargensColunaPorColuna) {
    const QDate hoje = QDate::currentDate();
    const QVariant nulo;
    // Margin 30 by value for maker 1: cost 0 and no cost left alone and counted.
    TResultadoFiltro r = ExecutaAlteracaoFiltro(Fabricante("1"), M::Margem, ComandoMargem(35.0, std::nullopt, hoje));
    // Products 1 and 4 change, while 2 with cost 0 and 3 without a cost are counted as ignored.
    EXPECT_EQ(r.Alterados, 2);
    EXPECT_EQ(r.Ignorados, 2);
    // The new margin is 35, so the price is 1000 × 1.35 = 1350.
    Confere(1, {{"MARGLUC", 35.0}, {"PREVENDA", 1350.0}});
    Confere(2, {{"PREVENDA", 80.0}});
    Confere(5, {{"MARGLUC", 10.0}, {"PREVENDA", 110.0}});
    EXPECT_EQ(DataAna(1), hoje);
    // An ignored product keeps its old analysis date as well.
    EXPECT_EQ(DataAna(2), QDate(2020, 1, 1));

    // Margin +10 %: the old margin scales, a NULL margin is left out.
    r = ExecutaAlteracaoFiltro(Fabricante("1"), M::MargemPercentual, ComandoMargemPerc(10.0, std::nullopt, hoje));
    EXPECT_EQ(r.Alterados, 2);
    // The percentage applies to the margin itself: 35 × 1.10 = 38.5, not 45, and 1000 × 1.385 =
    // 1385.
    Confere(1, {{"MARGLUC", 38.5}, {"PREVENDA", 1385.0}});
    Confere(3, {{"MARGLUC", nulo}, {"PREVENDA", nulo}});

    // Sale price -5 %: the margin follows from the old price; cost 0 keeps everything.
    r = ExecutaAlteracaoFiltro(Fabricante("1"), M::PrecoVendaPercentual, ComandoPrecoVenda(-5.0, std::nullopt, hoje));
    EXPECT_EQ(r.Alterados, 2);
    // The price falls to 1315.75, and over a cost of 1000 that is a margin of 31.575.
    Confere(1, {{"PREVENDA", 1385.0 * 0.95}, {"MARGLUC", (1385.0 * 0.95 / 1000.0 - 1) * 100}});
    Confere(2, {{"PREVENDA", 80.0}, {"MARGLUC", 30.0}});

    // Cost +10 % for products whose sale price changed before tomorrow (or never): previous cost is the old one.
    TFiltroAlteracao f = Fabricante("1");
    // The date condition is a strict "less than", so tomorrow as the limit also takes prices
    // changed today.
    f.Data = hoje.addDays(1).toString("dd/MM/yyyy");
    // With no date, product 4 can match only through the "is null" half of the condition.
    ExecutaSQL("Update Produtos Set DataAltPreVenda = null Where CodPro = 4");
    r = ExecutaAlteracaoFiltro(f, M::PrecoCusto, ComandoPrecoCusto(10.0, hoje));
    EXPECT_EQ(r.Alterados, 2);
    // One margin serves both products below: 1 and 4 received the same 35 and the same percentages
    // since, so the margin agrees although their costs differ.
    const double margem = (1385.0 * 0.95 / 1000.0 - 1) * 100;   // what the sale price left (31,575)
    // The cost rises to 1100 and the margin is kept, which gives 1100 × 1.31575 = 1447.325.
    Confere(1, {{"PRECUSANT", 1000.0}, {"PRECUS", 1100.0}, {"PREVENDA", 1100.0 * (1 + margem / 100)}});
    Confere(4, {{"PRECUSANT", 1500.0}, {"PRECUS", 1650.0}, {"PREVENDA", 1650.0 * (1 + margem / 100)}});

    // List price +10 %: cost and sale price stay; a NULL list price stays NULL.
    r = ExecutaAlteracaoFiltro(Fabricante("1"), M::PrecoTabela, ComandoPrecoTabela(10.0, hoje));
    Confere(1, {{"PRETAB", 110.0}, {"PRECUS", 1100.0}});
    Confere(3, {{"PRETAB", nulo}});
    EXPECT_EQ(Auditorias(), 0) << "only the margin members audit, and only with an audit given";
}

TEST_F(AlteracaoFiltroDb, GrupoMargemComAuditoriaESemProdutos) {
    TFiltroAlteracao f;
    // Only product 4 belongs to group 2, and its new price is 1500 × 1.30 = 1950.
    f.CodGru = "2";
    const TAuditoriaAlteracao aud{"ANALISE DE PRECO", RelatoMargem(false, {}, "30,00", "ANA")};
    TResultadoFiltro r = ExecutaAlteracaoFiltro(f, M::Margem, ComandoMargem(30.0, std::nullopt, QDate::currentDate()), aud);
    EXPECT_EQ(r.Alterados, 1);
    Confere(4, {{"PREVENDA", 1950.0}});
    // Product 1 already had margin 30, so its price proves that it was left out: a recalculation
    // would have made it 1300.
    Confere(1, {{"MARGLUC", 30.0}, {"PREVENDA", 2000.0}});
    // The filter texts were passed empty, so their labels appear in the report with nothing after
    // them and the date as a blank mask.
    EXPECT_EQ(ValorSQL("Select Relato From Auditoria Where Modulo = 'ANALISE DE PRECO'").toString(),
              QString::fromUtf8("USUARIO : ANA\rALTERAÇÃO DE MARGEM POR GRUPO\rFABRICANTE :  - \rDESCRIÇÃO :  - \rCUSTO DE :  a \r"
              "MARGEM DE :  a \rIPI : \rPREÇO INFERIOR A DATA :   /  /    \rMARGEM DE LUCRO : 30,00"));
    // A filter that matches nothing: said by the result, nothing written, no audit.
    f.CodGru = "3";
    r = ExecutaAlteracaoFiltro(f, M::Margem, ComandoMargem(30.0, std::nullopt, QDate::currentDate()), aud);
    EXPECT_FALSE(r.Encontrados());
    // The one audit row is that of the first run.
    EXPECT_EQ(Auditorias(), 1);
}

TEST_F(AlteracaoFiltroDb, FalhaNoMeioNaoDeixaNada) {
    // The exception is created first because the trigger refers to it by name.
    ExecutaSQL("Create exception ERRO_TESTE 'falha de teste'");
    // Fails only when product 4 really gets another margin or first discount. "Is distinct from"
    // matters for Desc1, which starts as NULL: a plain <> would give NULL and the trigger would
    // stay silent.
    ExecutaSQL("Create trigger T_ERRO for Produtos before update as begin "
               "if (new.CodPro = 4 and (new.MargLuc is distinct from old.MargLuc or new.Desc1 is distinct from old.Desc1)) "
               "then exception ERRO_TESTE; end");
    const TAuditoriaAlteracao aud{"ANALISE DE PRECO", "x"};
    EXPECT_THROW(ExecutaAlteracaoFiltro(Fabricante("1"), M::Margem, ComandoMargem(50.0, std::nullopt, QDate::currentDate()), aud),
                 EOrvalis);
    // Product 1 is in the same run and would have taken margin 50, so its old values show that the
    // run is kept whole or not at all.
    Confere(1, {{"MARGLUC", 30.0}, {"PREVENDA", 2000.0}});
    EXPECT_EQ(DataAna(1), QDate(2020, 1, 1));
    EXPECT_EQ(Auditorias(), 0);
    // The discounts: product 1 written before 4 fails, and rolled back with it.
    EXPECT_THROW(ExecutaAlteracaoFiltro(Fabricante("1"), M::Desconto, ComandoDescontos({"3"}, QDate::currentDate())), EOrvalis);
    Confere(1, {{"DESC1", QVariant()}, {"DESCTAB", 10.0}});
}

TEST_F(AlteracaoFiltroDb, TabelaDescontosAcrescimosPorProduto) {
    const QVariant nulo;
    // Discounts 2 = 10, 3 = 5 and "Dif ICMS" 3: combined 14.5, the rest NULL.
    TResultadoFiltro r = ExecutaAlteracaoFiltro(Fabricante("1"), M::Desconto, ComandoDescontos({"3", "10", "5"}, QDate::currentDate()));
    // Discounts need no cost or price, so product 3 is changed too and all four of the maker
    // count.
    EXPECT_EQ(r.Alterados, 4);
    Confere(1, {{"DESCTAB", 14.5}, {"DESC1", 3.0}, {"DESC2", 10.0}, {"DESC3", 5.0}, {"DESC4", nulo}, {"DESC12", nulo}});
    Confere(5, {{"DESCTAB", nulo}});
    // Puts back the discount the cost calculation below starts from, and the old date that shows
    // whether it stamps one.
    ExecutaSQL("Update Produtos Set DescTab = 10, DataAna = '2020-01-01'");

    // Cost from list price: 119.924 and 155.9012; no list price (0 or NULL) left alone; no analysis date.
    r = ExecutaPorProduto(Fabricante("1"), M::CustoPelaTabela,
                          [](QSqlDatabase db) { return CustoTabelaEmBlocos(db, false, false); }, 500);
    EXPECT_EQ(r.Alterados, 2);
    EXPECT_EQ(r.Ignorados, 2);
    // The expected cost agrees with 100 less 10 % = 90, then 90 × 1.10 × 1.05 × 1.12 = 116.424,
    // plus 3.5, the sum of 1, 2 and 0.5. The sale price is 119.924 × 1.30 = 155.9012. The previous
    // cost is not filled in by this change.
    Confere(1, {{"PRECUS", 119.924}, {"PREVENDA", 155.9012}, {"PRECUSANT", nulo}});
    Confere(2, {{"PRECUS", 0.0}, {"PREVENDA", 80.0}});
    EXPECT_EQ(DataAna(1), QDate(2020, 1, 1));

    // Surcharges: ICMS 12, the others 0 (never NULL).
    r = ExecutaAlteracaoFiltro(Fabricante("2"), M::Acrescimos, ComandoAcrescimos({12, 0, 0, 0, 0, 0}, QDate::currentDate()));
    EXPECT_EQ(r.Alterados, 1);
    Confere(5, {{"PERICMS", 12.0}, {"PERIPI", 0.0}, {"PEROUTDESP", 0.0}});
    // No product matched: the change is not even called.
    r = ExecutaPorProduto(Fabricante("9"), M::CustoPelaTabela, [](QSqlDatabase) -> TAlteraBloco { return [](const QList<int>&) -> int { throw EOrvalis("nunca"); }; }, 500);
    EXPECT_FALSE(r.Encontrados());
}

TEST_F(AlteracaoFiltroDb, CamposFiscaisComissaoTravasLimites) {
    const QVariant nulo;
    ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal, DescClass) values (1, '87089990', 'OUTRAS')");
    ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('060', 'ST')");
    QString ncm;
    EXPECT_EQ(ValidaNCMAlteracao("", "edtCodFiscal", ncm)->Mensagem, "O Código Fiscal deve ser informado!");
    // The points are removed and the digits looked up: 87089991 is not in ClassFiscal, while the
    // 87089990 inserted above is.
    EXPECT_TRUE(ValidaNCMAlteracao("8708.99.91", "edtCodFiscal", ncm).has_value());
    ASSERT_FALSE(ValidaNCMAlteracao("8708.99.90", "edtCodFiscal", ncm).has_value());
    QString cest;
    EXPECT_EQ(ValidaCestAlteracao("01234567", "edtCEST", cest)->Mensagem, "O CEST deve ter no máximo 7 dígitos!");
    // Without its points the code has exactly seven digits, 0100100; the zero in front must
    // survive, so it is handled as text.
    ASSERT_FALSE(ValidaCestAlteracao("01.001.00", "edtCEST", cest).has_value());

    // Only the fields filled in here enter the Set list; the others keep what the product has,
    // which is why CSTCOFINS and IPI are still NULL below.
    TCamposFiscais c;
    c.Aliquotas[0] = 18.0;
    c.Tributacao = 60;
    c.CodFiscal = ncm;
    c.Cest = cest;
    c.Origem = 2;
    c.CSTPis = "01";
    EXPECT_EQ(ComandoCamposFiscais(c).Set,
              "ICMS = ?, Tributacao = ?, CodFiscal = ?, Cest = ?, Origem = ?, CSTPis = ?");
    ExecutaAlteracaoFiltro(Fabricante("2"), M::CamposFiscais, ComandoCamposFiscais(c));
    Confere(5, {{"ICMS", 18.0}, {"TRIBUTACAO", 60}, {"CODFISCAL", "87089990"}, {"CEST", "0100100"}, {"ORIGEM", 2},
                {"CSTPIS", "01"}, {"CSTCOFINS", nulo}, {"IPI", nulo}});
    Confere(1, {{"ICMS", nulo}});

    // The spaces are trimmed and the leading zero is kept, as the code is text.
    ExecutaAlteracaoFiltro(Fabricante("2"), M::SitTribut, ComandoSitTribut(" 060 "));
    Confere(5, {{"SITTRIBUT", "060"}});

    // Commission on a letter curve: only the B product.
    TFiltroAlteracao curva;
    // A lower-case "b" must find the products stored with curve "B".
    curva.Curva = "b";
    ExecutaAlteracaoFiltro(curva, M::Comissao, ComandoComissao('C', std::nullopt));
    Confere(2, {{"COMISSIONADO", "C"}, {"COMISSAO", nulo}});
    Confere(1, {{"COMISSIONADO", nulo}});

    // Locks: the sale multiple only when its box is ticked.
    TTravasProduto t;
    t.TravaPreco = true;
    // The number alone has no effect: without AlteraQtdMult the column stays out of the command.
    t.QtdMult = 6;
    EXPECT_EQ(ComandoTravas(t).Set, "TravaPreco = ?");
    ExecutaAlteracaoFiltro(curva, M::Travas, ComandoTravas(t));
    Confere(2, {{"TRAVAPRECO", "S"}, {"QTDMULT", nulo}, {"PERMITEDESC", nulo}});
    t.AlteraQtdMult = true;
    // False is a choice and is written as "N". A lock that was never set is left out of the
    // command, so PERMITEDESC stayed NULL in the run before.
    t.PermiteNeg = false;
    ExecutaAlteracaoFiltro(curva, M::Travas, ComandoTravas(t));
    Confere(2, {{"PERMITENEG", "N"}, {"QTDMULT", 6}});

    // With false the value goes to the minimum stock, and the maximum is not touched.
    ExecutaAlteracaoFiltro(Fabricante("2"), M::LimitesEstoque, ComandoLimiteEstoque(false, 3));
    Confere(5, {{"ESTMINIMO", 3.0}, {"ESTMAXIMO", nulo}});
    TFiltroAlteracao margem;
    margem.MargemIni = "15,00";
    margem.MargemFin = "1.000,00";
    const TResultadoFiltro r = ExecutaAlteracaoFiltro(margem, M::DescontoMaximo, ComandoDescontoMaximo(7.5));
    // Product 3 has a NULL margin, which no range matches, and product 5 with margin 10 lies below
    // 15.
    EXPECT_EQ(r.Alterados, 3);   // margins 30, 30, 20
    Confere(4, {{"DESCONTOMAXIMO", 7.5}});
    Confere(5, {{"DESCONTOMAXIMO", nulo}});
    // The runs so far passed no audit, so none was written.
    EXPECT_EQ(Auditorias(), 0);

    // PIS and fiscal code with its audit text.
    TTextosAuditoria a;
    a.CodFabr = "2";
    a.DesFabr = "NGK";
    // The false in the command becomes "N" in TEMPIS and "Não" in the report; both must be given
    // the same choice, since the report text is built separately.
    ExecutaAlteracaoFiltro(Fabricante("2"), M::PisCodFiscal, ComandoPisCodFiscal(false, ncm),
                           TAuditoriaAlteracao{"UTILITARIOS", RelatoPisCodFiscal(a, false, false, ncm, "ANA")});
    Confere(5, {{"TEMPIS", "N"}, {"CODFISCAL", "87089990"}});
    EXPECT_EQ(ValorSQL("Select Relato From Auditoria Where Modulo = 'UTILITARIOS'").toString(),
              QString::fromUtf8("O usuário ANA fez alteração nos campos de código Fiscal e Situação do PIS para os produtos\r"
              "de acordo com o filtro abaixo: \r\rFabricante : 2 - NGK\r\rOs seguintes dados foram alterados: \r"
              "Tem PIS : Não\rCod. Fiscal : 87089990"));
}

TEST_F(AlteracaoFiltroDb, OutraEstacaoSeguraOProduto) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ASSERT_TRUE(outra.transaction());
    // The update stays uncommitted, so the other connection holds the row of product 4 while the
    // run tries to change it.
    ExecutaSQL("Update Produtos Set PreVenda = 1 Where CodPro = 4", {}, outra);
    const int espera = EsperaBloqueio();
    // The wait for a lock is shortened so that the expected failure comes soon, and the old
    // setting is put back straight after, since it outlives this call.
    DefineEsperaBloqueio(1);
    EXPECT_THROW(ExecutaAlteracaoFiltro(Fabricante("1"), M::Margem, ComandoMargem(50.0, std::nullopt, QDate::currentDate()),
                                        TAuditoriaAlteracao{"ANALISE DE PRECO", "x"}),
                 EOrvalis);
    DefineEsperaBloqueio(espera);
    // Gives up both the lock and the price of 1, so the run below finds product 4 as it was.
    outra.rollback();
    // Product 1 was free to change, but it belongs to the run that failed and keeps margin 30.
    Confere(1, {{"MARGLUC", 30.0}});
    EXPECT_EQ(Auditorias(), 0);
    // Once the other workstation is done, the same run goes through.
    EXPECT_EQ(ExecutaAlteracaoFiltro(Fabricante("1"), M::Margem, ComandoMargem(50.0, std::nullopt, QDate::currentDate())).Alterados, 2);
}
