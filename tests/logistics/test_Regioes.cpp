/*
 * Saves, loads, checks and deletes regions and districts through their text-based functions,
 * against a test database that starts with one state and one city. The tests build rows in
 * dependency order, region before district before customer, because each row names the code of the
 * one before it. Results are read back through the load functions and through plain SQL counts, so
 * a refused call can be shown to have left nothing behind. The checks on a district's fields need
 * no rows and compare both the message and the field it belongs to.
 */
#include "foundation/BiblioBanco.h"
#include "logistics/Regioes.h"
#include "support/BancoTeste.h"

#include <functional>

using namespace orv;

class RegioesDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base class only ends the base's own SetUp, so without this return the
        // inserts below would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (10, 'CAMPINAS', 'SP')");
    }
};

// Codes from 1, names in capitals, the freight read as the user types it; a bad number writes nothing.
TEST_F(RegioesDb, RegiaoEBairroGravadosPorModo) {
    EXPECT_EQ(GravaRegiao('I', "", " centro ", "12,5"), 1);
    EXPECT_EQ(GravaRegiao('I', "", "NORTE", "0"), 2);
    try {
        GravaRegiao('I', "", "  ", "0");
        ADD_FAILURE() << "a region without a name was saved";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgRegiaoSemNome);
    }
    // Text that is no number and an empty freight are both conversion errors. The count of 2 and
    // the freight of 12,5 read back below show that neither call touched a row.
    EXPECT_THROW(GravaRegiao('I', "", "NORTE", "doze"), EConversao);
    EXPECT_THROW(GravaRegiao('A', "1", "CENTRO", ""), EConversao);
    EXPECT_EQ(ValorSQL("Select Count(*) From Regioes").toInt(), 2);
    auto r = CarregaRegiao("1");
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->Nome, "CENTRO");
    EXPECT_DOUBLE_EQ(r->Frete, 12.5);

    EXPECT_EQ(GravaBairro('I', "", "cambuí", "10", "1"), 1);
    auto b = CarregaBairro("1");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->Nome, "CAMBUÍ");
    EXPECT_EQ(b->Cidade, "CAMPINAS");
    EXPECT_EQ(b->Regiao, "CENTRO");
    // The district's freight follows its region, and a region changed changes it.
    EXPECT_EQ(FreteDoBairro(1), 12.5);
    GravaRegiao('A', "1", "CENTRO", "15,00");
    EXPECT_EQ(FreteDoBairro(1), 15.0);
    // Region 2 was saved with freight 0, so the move gives 0.0. That is a real freight, unlike the
    // empty result for district 99, which does not exist.
    GravaBairro('A', "1", "CAMBUI", "10", "2");
    EXPECT_EQ(FreteDoBairro(1), 0.0);
    EXPECT_FALSE(FreteDoBairro(99).has_value());
    // Gone meanwhile at another workstation: said, not silently ignored.
    EXPECT_THROW(GravaRegiao('A', "7", "X", "1"), EOrvalis);
    // A city that does not exist is refused by the key.
    EXPECT_THROW(GravaBairro('I', "", "NOVO", "99", "1"), EOrvalis);
    EXPECT_EQ(ValorSQL("Select Count(*) From Bairros").toInt(), 1);
}

// What others point to stays: a region with districts, a district with customers.
TEST_F(RegioesDb, ExclusaoRecusadaEnquantoUsado) {
    GravaRegiao('I', "", "CENTRO", "10");
    GravaBairro('I', "", "CAMBUI", "10", "1");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodBairroEnt) values (1, 'ANA', 1)");
    const struct {
        std::function<void()> exclui;
        QString msg;
    } casos[] = {
        {[] { ExcluiRegiao("1"); }, kMsgRegiaoEmUso},
        {[] { ExcluiBairro("1"); }, kMsgBairroEmUso},
    };
    for (const auto& c : casos) {
        try {
            c.exclui();
            ADD_FAILURE() << c.msg.toStdString();
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), c.msg);
        }
    }
    // A customer cannot point at a district that does not exist.
    EXPECT_THROW(ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodBairroEnt) values (2, 'BIA', 5)"), EBancoDados);
    // Deletion has to go from the outside in: the customer lets go of the district, then the
    // district goes, and then nothing holds the region.
    ExecutaSQL("Update Clientes Set CodBairroEnt = null");
    ExcluiBairro("1");
    ExcluiRegiao("1");
    EXPECT_EQ(ValorSQL("Select Count(*) From Regioes").toInt(), 0);
}

// The first row lacks everything and still gets the name's message, so the name is checked first;
// a single space counts as empty. City and region each need both code and description, so each has
// one row without the code and one without the description.
TEST_F(RegioesDb, ChecagensDoBairroEmOrdem) {
    const struct {
        QString nome, codCidade, cidade, codRegiao, regiao, msg, campo;
    } casos[] = {
        {" ", "", "", "", "", "Descrição do bairro deve ser informada!", "Descricao"},
        {"CENTRO", "", "CAMPINAS", "1", "NORTE", "Cidade deve ser informada!", "Cidade"},
        {"CENTRO", "10", "", "1", "NORTE", "Cidade deve ser informada!", "Cidade"},
        {"CENTRO", "10", "CAMPINAS", "", "NORTE", "Região deve ser informada!", "Regiao"},
        {"CENTRO", "10", "CAMPINAS", "1", "", "Região deve ser informada!", "Regiao"},
    };
    for (const auto& c : casos) {
        const auto f = ValidaBairro(c.nome, c.codCidade, c.cidade, c.codRegiao, c.regiao);
        ASSERT_TRUE(f.has_value()) << c.msg.toStdString();
        EXPECT_EQ(f->Mensagem, c.msg);
        EXPECT_EQ(f->Campo, c.campo);
    }
    EXPECT_FALSE(ValidaBairro("CENTRO", "10", "CAMPINAS", "1", "NORTE").has_value());
}
