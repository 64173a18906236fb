/*
 * Tests the change of one operation code for another in a supplier's purchase invoices, against a
 * test database. SetUp seeds three invoices of two suppliers, Codigos() turns their codes into one
 * text, and the tests compare that text with what a change or a refusal should leave.
 */
#include "catalog/CatalogoTeste.h"
#include "foundation/BiblioBanco.h"
#include "purchasing/invoices/AlteraCFOP.h"
#include "purchasing/invoices/Recusa.h"

using namespace orv;
using orvteste::Recusa;

class AlteraCFOPDb : public orvteste::CatalogoDb {
protected:
    void SetUp() override {
        CatalogoDb::SetUp();
        // A skip in the base SetUp only leaves that function; without this return the inserts
        // would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'AUTOPECAS FICTICIA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (2, 'OUTRO')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 1403, 'COMPRA ST', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (3, 5102, 'VENDA', 'N')");
        const int p = NovoProduto("AB-1");
        // Invoice 10: header and item on the old code; invoice 11: header on another code, one item on the old.
        for (auto [codFor, num, natCab] : {std::tuple{1, "10", 1}, {1, "11", 2}, {2, "10", 1}}) {
            ExecutaSQL("Insert into NF (CodFor, NumNF, CodNat, Status, Tipo) values (?, ?, ?, 'S', 0)", {codFor, num, natCab});
            ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, CodNat) values (?, ?, 1, ?, 1, 1)", {codFor, num, p});
            ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, CodNat) values (?, ?, 2, ?, 1, 2)", {codFor, num, p});
        }
    }
    // The target's fiscal number follows nova: 2 goes with 1403, another value with 5102.
    static TAlteracaoCFOP Alteracao(int nova = 2) { return {1, "AUTOPECAS FICTICIA", 1, nova, "1102", nova == 2 ? "1403" : "5102"}; }
    // The ordered subselects give List a fixed order, so the texts can be compared whole.
    QString Codigos() {
        return ValorSQL("Select List(x) From (Select CodFor || '/' || NumNF || ':' || CodNat as x From NF Order by CodFor, NumNF)")
                   .toString() +
               " " +
               ValorSQL("Select List(x) From (Select CodFor || '/' || NumNF || '/' || NumItem || ':' || CodNat as x From ItemNF "
                        "Order by CodFor, NumNF, NumItem)")
                   .toString();
    }
};

TEST_F(AlteraCFOPDb, CabecalhosEItensDoFornecedorComAuditoria) {
    // One header (1/10) and two items (1/10/1 and 1/11/1) of supplier 1 carried code 1. Supplier
    // 2's invoice 10 carries it too and stays.
    EXPECT_EQ(AlteraCFOPEntrada(Alteracao()), 3);
    EXPECT_EQ(Codigos(), "1/10:2,1/11:2,2/10:1 1/10/1:2,1/10/2:2,1/11/1:2,1/11/2:2,2/10/1:1,2/10/2:2");
    EXPECT_EQ(ValorSQL("Select Modulo From Auditoria").toString(), "UTILITARIOS");
    EXPECT_EQ(ValorSQL("Select Relato From Auditoria").toString().toStdString(),
              "ALTERAÇÃO DE CFOP ENTRADA\rFABRICANTE :  1 - AUTOPECAS FICTICIA\rCFOP ORIGEM : 1102\rCFOP DESTINO: 1403");
}

TEST_F(AlteraCFOPDb, RecusasNaoGravamNada) {
    const QString antes = Codigos();
    // A sales operation is not offered for purchase invoices.
    EXPECT_FALSE(NatOperDoNumero("5102", true).has_value());
    EXPECT_EQ(NatOperDoNumero("5102", false)->CodNat, 3);
    // Operation 3 has Compras 'N', so it is refused as a target as well.
    EXPECT_EQ(Recusa([] { AlteraCFOPEntrada(Alteracao(3)); }), "Nova CFOP inválida!");
    TAlteracaoCFOP semNotas = Alteracao();
    // No seeded invoice uses code 3, so there is nothing to change.
    semNotas.CodNatOrigem = 3;
    EXPECT_EQ(Recusa([&] { AlteraCFOPEntrada(semNotas); }), kMsgNenhumaNotaComCFOP);
    EXPECT_EQ(Codigos(), antes);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria"), 0);
    // A failing audit line takes the updates with it.
    ExecutaSQL("Create exception TESTE_FALHA 'Falha de teste'");
    // The trigger stops the audit insert, so unchanged codes show that the updates and the audit
    // line share one transaction.
    ExecutaSQL("Create trigger TESTE_FALHA for Auditoria active before insert as begin exception TESTE_FALHA; end");
    EXPECT_EQ(Recusa([] { AlteraCFOPEntrada(Alteracao()); }), "Falha de teste");
    EXPECT_EQ(Codigos(), antes);
}
