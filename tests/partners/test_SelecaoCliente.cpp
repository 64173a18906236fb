/*
 * Covers choosing a customer: the rules that refuse a choice, the seller fixed by the terminal,
 * and the search by name or document. RecusaSelecaoCliente works only on the values passed to it
 * and returns an empty text when the choice is accepted, so its cases need no database.
 * VendedorTerminal asks a provider registered through DefineVendedorTerminal, which is shared by
 * the whole process. The fixture stores three customers whose names and documents overlap, so that
 * each filter has something to leave out.
 */
#include "foundation/BiblioBanco.h"
#include "partners/SelecaoCliente.h"
#include "support/BancoTeste.h"

using namespace orv;

// The refusals of Confirmar in their order; the seller rule only while the terminal fixes sellers
// and the customer has a seller.
TEST(RecusaSelecaoCliente, OrdemERegraDoVendedor) {
    const TClienteSelecao ativo{5, "ANA", false, 3};
    // Besides being inactive, this customer belongs to seller 9 while the terminal fixes 2, so the
    // case shows that the inactive refusal comes before the seller one.
    const TClienteSelecao inativo{6, "BETO", true, 9};
    // Seller 0 means the customer has none, so the choice passes even at a terminal that fixes
    // seller 2.
    const TClienteSelecao semVendedor{7, "CIDA", false, 0};
    const std::optional<TVendedorTerminal> fixa = TVendedorTerminal{true, 2};
    const std::optional<TVendedorTerminal> livre = TVendedorTerminal{false, 2};
    const struct {
        QString codigo;
        std::optional<TClienteSelecao> cliente;
        std::optional<TVendedorTerminal> terminal;
        QString msg;
    } casos[] = {
        {"  ", std::nullopt, fixa, kMsgClienteNaoInformado},
        {"99", std::nullopt, std::nullopt, kMsgClienteInvalido},
        {"6", inativo, fixa, kMsgClienteInativo},
        {"5", ativo, fixa, kMsgClienteOutroVendedor},
        {"5", ativo, TVendedorTerminal{true, 3}, ""},
        {"5", ativo, livre, ""},
        {"5", ativo, std::nullopt, ""},
        {"7", semVendedor, fixa, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(RecusaSelecaoCliente(c.codigo, c.cliente, c.terminal), c.msg) << c.codigo.toStdString();
}

TEST(VendedorTerminal, SoEnquantoOTerminalInforma) {
    EXPECT_FALSE(VendedorTerminal().has_value());
    DefineVendedorTerminal([] { return std::optional<TVendedorTerminal>(TVendedorTerminal{true, 4}); });
    ASSERT_TRUE(VendedorTerminal().has_value());
    EXPECT_EQ(VendedorTerminal()->CodVen, 4);
    // Removing the provider restores the initial state; left registered, it would still answer in
    // later tests of the same process.
    DefineVendedorTerminal(nullptr);
    EXPECT_FALSE(VendedorTerminal().has_value());
}

class SelecaoClienteDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base SetUp returns only from that method, so this one has to stop before
        // it uses the database.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, CPFCli, CNPJCli, Inativo) "
                   "values (1, 'ANA SILVA', 'LOJA DA ANA', '52998224725', null, 'N')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, CPFCli, CNPJCli, Inativo) "
                   "values (2, 'JOSE D''AVILA 100%', null, null, '11222333000181', 'S')");
        // Shares its CNPJ with customer 2 and has a CPF of its own, so the two document filters
        // give different results.
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, CPFCli, CNPJCli, Inativo) "
                   "values (3, 'MARIANA', 'AUTO PECAS', '11144477735', '11222333000181', 'N')");
    }
    QList<int> Busca(const QString& nome, const QString& cpf = {}, const QString& cnpj = {}) {
        return CodigosSelecaoCliente(BuscaSelecaoCliente(nome, cpf, cnpj), 10);
    }
};

// Name or trade name containing the text, narrowed by the CPF, else the CNPJ; ordered by name.
TEST_F(SelecaoClienteDb, BuscaPorNomeEDocumento) {
    // Case is ignored and the text may stand anywhere, so MARIANA is found as well as ANA SILVA.
    EXPECT_EQ(Busca("ana"), (QList<int>{1, 3}));
    EXPECT_EQ(Busca("loja"), (QList<int>{1}));
    EXPECT_EQ(Busca("", "529.982.247-25"), (QList<int>{1}));
    // The typed punctuation does not affect the match, and customer 2 is listed although inactive:
    // the search does not filter on that, the refusal comes on confirming.
    EXPECT_EQ(Busca("", "", "11.222.333/0001-81"), (QList<int>{2, 3}));
    // Both documents typed: the CPF decides.
    EXPECT_EQ(Busca("", "52998224725", "11222333000181"), (QList<int>{1}));
    // The name alone would give 1 and 3; the CPF narrows it to 3.
    EXPECT_EQ(Busca("ANA", "11144477735"), (QList<int>{3}));
    // Quotes and percent signs are plain characters.
    EXPECT_EQ(Busca("D'AVILA 100%"), (QList<int>{2}));
    // As a wildcard this would match the "NA" in ANA and MARIANA.
    EXPECT_TRUE(Busca("N%A").isEmpty());
    EXPECT_EQ(TitulosSelecaoCliente().size(), 8);
}

TEST_F(SelecaoClienteDb, ClientePorCodigo) {
    // Blanks around the code are ignored.
    const auto c = ClienteSelecaoPorCodigo(" 2 ");
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(c->Inativo);
    EXPECT_EQ(c->Nome, "JOSE D'AVILA 100%");
    EXPECT_FALSE(ClienteSelecaoPorCodigo("9").has_value());
    // The whole text must be a number: the stray quote gives no customer, not customer 1 and not a
    // database error.
    EXPECT_FALSE(ClienteSelecaoPorCodigo("1'").has_value());
}
