/*
 * Checks how the fields of the product search become an SQL statement, and that the statement
 * finds the right products. The first tests need no database: they compare the condition lines and
 * the order with the expected text, parameters filled in. The database tests send the same kind of
 * filter through confirmation, which refuses unknown codes and an incomplete invoice, then open it
 * and read the product codes.
 */
#include "catalog/pesquisa/FiltroProdutos.h"
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

using namespace orv;

namespace {

// The condition lines after "Where 1=1", with the placeholders replaced by their values, so a case
// reads like the statement the user asked for.
QStringList Condicoes(const TFiltroSQL& f) {
    QStringList r;
    const int inicio = f.Linhas.indexOf("Where 1=1") + 1;
    for (int i = inicio; i < f.Linhas.size(); ++i) {
        QString l = f.Linhas[i];
        // Longest names first, so ":pFiltro1" does not eat the start of ":pFiltro12".
        QStringList nomes = f.Parametros.keys();
        std::sort(nomes.begin(), nomes.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& n : nomes) {
            const QVariant v = f.Parametros.value(n);
            // The format shows the type of the bound value as well: a decimal gets two places, a
            // text gets quotes, a date is written year first. A stock limit of 1 therefore appears
            // as 1, and a cost of "1,00" as 1.00.
            QString t = v.typeId() == QMetaType::QDate ? v.toDate().toString("yyyy-MM-dd")
                        : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                        : v.typeId() == QMetaType::QString ? "'" + v.toString() + "'"
                                                              : v.toString();
            l.replace(n, t);
        }
        r << l;
    }
    return r;
}

}  // namespace

// Each case fills some fields and lists the exact lines they must produce, in order. Fields left
// empty, or holding just a date mask, must add no line.
TEST(FiltroProdutos, CadaCampoDaSuaLinha) {
    const struct {
        const char* nome;
        std::function<void(TFiltroProdutos&)> prepara;
        QStringList linhas;
    } casos[] = {
        {"vazio", [](auto&) {}, {}},
        {"codigo do chamador", [](auto& f) { f.CodPro = "15"; }, {"And a.CodPro = 15"}},
        {"codigos", [](auto& f) { f.CodDescPro = "3"; f.CodFabr = "1"; f.CodGru = "2"; f.CodSubGru = "4"; f.CodMod = "5"; f.CodMon = "6"; },
         {"and a.CodDescPro = 3", "and a.CodFabr = 1", "and b.CodGru = 2", "and b.CodSubGru = 4",
          "and exists (Select 1 From Aplicacoes e join Modelos g on g.CodMod = e.CodMod", "Where e.CodPro = a.CodPro",
          "and e.CodMod = 5", "and g.CodMon = 6", ")"}},
        // A product with many applications is one row: the applications are a semi-join.
        {"ano", [](auto& f) { f.Ano = "2001"; },
         {"and exists (Select 1 From Aplicacoes e", "Where e.CodPro = a.CodPro", "and e.AnoIni <= 2001", "and e.AnoFin >= 2001", ")"}},
        {"estoque", [](auto& f) { f.QuantEstoqueIni = "1"; f.QuantEstoqueFin = "10"; }, {"and a.Estoque >= 1", "and a.Estoque <= 10"}},
        {"margem com virgula", [](auto& f) { f.MargLucIni = "12,5"; f.MargLucFin = "30,00"; }, {"and a.MargLuc >= 12.50", "and a.MargLuc <= 30.00"}},
        {"custo pis cofins", [](auto& f) { f.PrecusIni = "1,00"; f.PisFin = "1,65"; f.CofinsIni = "7,6"; },
         {"and a.Precus >= 1.00", "and a.Pis <= 1.65", "and a.Cofins >= 7.60"}},
        {"promocao e curva com aspas", [](auto& f) { f.Promocao = " D'OURO "; f.Curva = "A"; }, {"and a.Promocao = 'D'OURO'", "and a.Curva = 'A'"}},
        {"sem giro", [](auto& f) { f.Giro = "05/03/2024"; },
         {"and a.DataCadastro <= 2024-03-05  and ((a.UltMov < 2024-03-05) or (a.ultMov is null))"}},
        {"mascara vazia de data", [](auto& f) { f.Giro = "  /  /    "; f.DataAna = "  /  /    "; }, {}},
        {"nota sem itens", [](auto& f) { f.NotaFiscal = "123"; f.CodFornecedor = "9"; }, {"and 1 = 0"}},
        {"estoques negativo e positivo", [](auto& f) { f.Negativo = true; f.Positivo = true; }, {"and a.estoque < 0", "and a.estoque > 0"}},
        {"sem alteracao de preco", [](auto& f) { f.DataAna = "31/12/2023"; }, {"and (a.DataAna <= 2023-12-31 or DataAna is Null)"}},
        {"local sem aparar", [](auto& f) { f.LocalIni = "A1 "; f.LocalFin = "B2"; }, {"and a.Local >= 'A1 '", "and a.Local <= 'B2'"}},
        {"ordem", [](auto& f) { f.Ordem = {"Fabricante", "Ref .Fabr. Numérico", "Cód. Interno"}; }, {"Order By ", "DesFabr,CodProFabrNum,CodPro"}},
    };
    for (const auto& c : casos) {
        // Adds the case's name to a failure message, since all the cases fail on the same lines of
        // the loop.
        SCOPED_TRACE(c.nome);
        TFiltroProdutos f;
        c.prepara(f);
        const TFiltroSQL r = MontaFiltroProdutos(f);
        // The fixed beginning of the statement must be the same whatever the filter; only what
        // follows it may change.
        EXPECT_EQ(r.Linhas.mid(0, BaseFiltroProdutos().size()), BaseFiltroProdutos());
        // Without an order chosen, the code's.
        const QStringList ordem = c.linhas.contains("Order By ") ? QStringList() : QStringList{"Order By ", "CodPro"};
        EXPECT_EQ(Condicoes(r), c.linhas + ordem);
    }
}

TEST(FiltroProdutos, ProdutosDaNotaEntramComoLista) {
    TFiltroProdutos f;
    f.NotaFiscal = "77";
    f.CodFornecedor = "3";
    // The products of the invoice are passed by the caller and become one list. With no products
    // the same fields give "and 1 = 0", as in the table above, so an invoice without items finds
    // nothing instead of everything.
    EXPECT_EQ(Condicoes(MontaFiltroProdutos(f, {4, 9, 12})), (QStringList{"and a.CodPro in (4,9,12)", "Order By ", "CodPro"}));
}

class FiltroProdutosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        orvteste::CriaCatalogoPesquisa();
    }
    // Follows the whole path, confirming the filter and then opening it, and keeps the codes in
    // the order in which the query returns them. An invalid field makes it throw EFiltroInvalido.
    QList<int> Produtos(const TFiltroProdutos& f) {
        QList<int> r;
        QSqlQuery q = AbreFiltro(ConfirmaFiltroProdutos(f));
        while (q.next()) r << q.value("CodPro").toInt();
        return r;
    }
};

TEST_F(FiltroProdutosDb, OsComandosRodamEDaoOsProdutosCertos) {
    TFiltroProdutos todos;
    EXPECT_EQ(Produtos(todos).size(), 12);   // every product once, whatever its applications
    TFiltroProdutos ano;
    ano.Ano = "1997";
    ano.Ordem = {"Cód. Interno"};
    // 1997 falls in 1996-2000 for product 1, 1990-2020 for 4, 0-9999 for 5 and 1995-1999 for 9.
    // Product 2 is out because its earliest application starts in 1998. The inactive product 4 is
    // found as well.
    EXPECT_EQ(Produtos(ano), QList<int>({1, 4, 5, 9}));
    ano.CodMod = "1";
    // The model and the year must hold for the same application: 5 and 9 fit the year, but with
    // models 3 and 2.
    EXPECT_EQ(Produtos(ano), QList<int>({1, 4}));
    TFiltroProdutos ordem;
    // All these order names in one statement prove that each one leads to columns the database
    // accepts, and that ordering neither loses nor repeats a product.
    ordem.Ordem = {"Ref .Fabr. Numérico", "Descrição", "Fabricante", "Local", "Referência Fabricante", "Referência Interna"};
    EXPECT_EQ(Produtos(ordem).size(), 12);
    TFiltroProdutos ambos;
    ambos.Negativo = ambos.Positivo = true;
    // The two marks are joined by "and", and no stock is below and above zero at once.
    EXPECT_TRUE(Produtos(ambos).isEmpty());
    TFiltroProdutos datas;
    datas.Giro = "01/01/2099";
    datas.DataAna = "01/01/2099";
    datas.Promocao = "QUEIMA";
    // Dates this far ahead shut out none of the expected products, so the promotion alone decides,
    // and only product 2 has QUEIMA.
    EXPECT_EQ(Produtos(datas), QList<int>({2}));
}

TEST_F(FiltroProdutosDb, ConfirmacaoRecusaCodigosDesconhecidosENotaIncompleta) {
    // Code 99 exists in none of the tables used here. An invoice without its supplier, or a
    // supplier without an invoice, gives the same message and points to the same field.
    const struct {
        std::function<void(TFiltroProdutos&)> prepara;
        const char* mensagem;
        const char* campo;
    } casos[] = {
        {[](auto& f) { f.CodFabr = "99"; }, "Fabricante inválido!", "mseCodFabr"},
        {[](auto& f) { f.CodGru = "99"; }, "Grupo inválido!", "mseCodGru"},
        {[](auto& f) { f.CodMod = "99"; }, "Modelo inválido!", "mseCodMod"},
        {[](auto& f) { f.NotaFiscal = "1"; }, "Fornecedor e NF devem ser informados!", "mseNotaFiscal"},
        {[](auto& f) { f.CodFornecedor = "1"; }, "Fornecedor e NF devem ser informados!", "mseNotaFiscal"},
    };
    for (const auto& c : casos) {
        TFiltroProdutos f;
        c.prepara(f);
        try {
            // This call has to throw; reaching the next line is a failure that names the message
            // that was expected.
            ConfirmaFiltroProdutos(f);
            ADD_FAILURE() << c.mensagem;
        } catch (const EFiltroInvalido& e) {
            // The expected text is UTF-8 with accents, so it is converted explicitly before the
            // comparison.
            EXPECT_EQ(e.Mensagem, QString::fromUtf8(c.mensagem));
            EXPECT_EQ(e.Campo, c.campo);
        }
    }
}
