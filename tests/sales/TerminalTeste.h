/*
 * Fills the test database with fixed rows and offers a fixture that does so before each test. The
 * rows refer to each other by code, so a test can name seller 2 or customer 10 directly. The
 * fixture works on top of the base one: the database comes first, then the user, the rows and the
 * hooks, and the tear-down removes its own hook before the base ends. Customer selection is
 * answered from a field that the test may change.
 */
#pragma once
// A small shop for the sales terminal's tests: two sellers (one with a password), three customers,
// two payment forms, conditions with and without rates, and two products.
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "foundation/Sessao.h"
#include "partners/Vendedores.h"
#include "sales/TerminalVendas.h"
#include "support/BancoTeste.h"

namespace orvteste {

// The shop's sellers, customers, payment forms and conditions, and two products; the settings the
// terminal reads are loaded again.
inline void PreparaLojaVendas() {
    using orv::ExecutaSQL;
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, HabilitaSenha, AcessoExtrVendas, OrcamentoCorrente) "
               "values (1, 'JOAO DA SILVA SAURO', 'S', 'N', 'S', 0)");
    // The column gets the hash of XYZ and not the text itself, bound as a parameter.
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, HabilitaSenha, Senha, OrcamentoCorrente) "
               "values (2, 'MARIA', 'S', 'S', ?, 0)",
               {orv::HashSenhaVendedor(QStringLiteral("XYZ"))});
    // Gives tests a seller who exists but is not active.
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (3, 'PEDRO INATIVO', 'N')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (2, 'CARTAO')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
               "values (1, 'A VISTA', 0, 0, 'S', 'N')");
    // The only condition with rates: 10 in TaxaAcre and 5 in TaxaDesc.
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
               "values (2, '30/60/90', 10, 5, 'A', 'N')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
               "values (3, 'ANTIGA', 0, 0, 'S', 'S')");
    // Writes three instalments at 30, 60 and 90 days, in step with the name of condition 2.
    for (int i = 1; i <= 3; ++i)
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (2, ?, ?)", {i, 30 * i});
    ExecutaSQL("Insert into CondPagFinalizadora (CodFinal, CodCondPag) values (2, 2)");
    // Condition 3 is inactive yet linked to form 2, so the link alone does not tell whether a
    // condition is active.
    ExecutaSQL("Insert into CondPagFinalizadora (CodFinal, CodCondPag) values (2, 3)");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodFinal, CodCondPag, Credito, LimiteCredito, Inativo) "
               "values (10, 'OFICINA DO ZE', 1, 1, 'S', 1000, 'N')");
    // Unlike customer 10, this one has a seller but no payment form or condition, and no credit.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodVen, Credito, LimiteCredito, Inativo) "
               "values (11, 'AUTO PECAS BOA', 2, 'N', 0, 'N')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (12, 'CLIENTE ANTIGO', 'S')");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg) values (1, 'R-10', 100, 5, 'N')");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg) values (2, 'F-20', 20, 0, 'S')");
    // Without a Where this changes each row of Config; it adds none, so the table must already
    // have its row. The reload has to come after it to pick up these values.
    ExecutaSQL("Update Config Set DiasValOrc = 0, TemOS = 'N', TemEntrSep = 'N', ClientePadrao = Null, AssumirOrc = 'S'");
    orv::cdsConfig().Carrega();
}

class LojaVendasDb : public BancoTesteDb {
protected:
    // Products: 1 "R-10" price 100 stock 5 (no negative stock), 2 "F-20" price 20 stock 0 (negative allowed).
    static constexpr int kProdA = 1, kProdB = 2;
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        orv::UsuarioAtual = QStringLiteral("ANA");
        PreparaLojaVendas();
        orv::cdsConfig().Carrega();
        // The field is read at each call, so a test can change the answer midway; an empty
        // optional answers that no customer was chosen.
        orv::vendas::DefineSelecaoCliente([this]() -> std::optional<int> { return clienteEscolhido; });
        orv::DefineDialogos(&dialogos);
    }
    void TearDown() override {
        // The selection hook captures this, so it is removed while the fixture still exists.
        orv::vendas::DefineSelecaoCliente({});
        orv::UsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }
    // The result is dereferenced at once, so cod must be a seller that LocalizaVendedor finds.
    static orv::vendas::TVendedorTerminal Vendedor(int cod, QSqlDatabase db = orv::zcnOrvalis()) {
        return *orv::vendas::LocalizaVendedor(cod, db);
    }
    // A null value turns into 0, so a sum over no rows reads as 0.
    static int Conta(const QString& sql, const QVariantList& v = {}, QSqlDatabase db = orv::zcnOrvalis()) {
        return orv::ValorSQL(sql, v, db).toInt();
    }
    std::optional<int> clienteEscolhido = 10;
};

}  // namespace orvteste
