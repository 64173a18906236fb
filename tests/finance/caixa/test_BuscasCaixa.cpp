// What each pop-up list of the financial terminal offers: one small shop with rows that must be
// offered and rows that must not (paid, inactive, gathered into a group, another customer's), each
// list run as the lookup edit runs it (named values bound on a prepared statement).
#include "finance/caixa/BuscasCaixa.h"
#include "foundation/BiblioBanco.h"
#include "support/BancoTeste.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace orv;
using namespace orv::caixa;

namespace {

// Fixture whose rows mostly come in near pairs: beside a row that a list must offer stands one
// that differs in a single respect, such as being paid, inactive or grouped. Each list's own SQL
// and parameters then run through Linhas. A new row here can appear in several lists at once, so
// check the expected results of the other cases when adding one.
class BuscasCaixaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        // Only the trade name contains OFICINA, while customer 3 has it in the name itself, so a
        // search for that word must look at both columns to find the two.
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli) values (1, 'JOAO DA SILVA', 'OFICINA DO JOAO')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (3, 'OFICINA CENTRAL')");
        // The underscore is deliberate: searching JO_ finds customer 1 as well when it acts as a
        // wildcard, but would find just this one if taken literally.
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (4, 'JO_ANA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (5, 'AUTOPECAS SUL', 'SULPECAS')");
        // Has no address or city and must still be listed, with empty columns; an inner join to
        // the city table would drop it.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'DISTRIBUIDORA NORTE')");
        // Works whether or not the state is already in the table, where a plain insert could hit a
        // duplicate key.
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('RS', 'RIO GRANDE DO SUL')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'PORTO ALEGRE', 'RS')");
        ExecutaSQL("Update Fornecedores Set EndFor = 'RUA A', NumEndFor = '10', BairroFor = 'CENTRO', CodCidade = 1, CodUF = 'RS' Where CodFor = 5");
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL')");
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (237, 'BRADESCO')");
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (341, 'ITAU')");
        const QDate d(2026, 12, 1);
        // Receivables: only 100 of customers 1 and 2 and the group AG1 have something to receive.
        const auto receber = [&](int cli, const char* doc, int dias, double valfat) {
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (?, ?, ?, ?)", {cli, doc, valfat, d.addDays(dias)});
        };
        // Every instalment is 50 with a discount of 2 and an addition of 1, so the open amount is
        // 50 - 2 + 1 = 49, as the instalment list expects. Due dates fall 30 days apart.
        const auto parcela = [&](int cli, const char* doc, int n, const char* dup, const QVariant& pago, const char* inativa,
                                 const QVariant& grupo) {
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, Desconto, Acrescimo, DataVenc, Duplicata, DataPagto, Inativa, "
                       "DocGrupo, ValPagto) values (?, ?, ?, 50, 2, 1, ?, ?, ?, ?, ?, 0)",
                       {cli, doc, n, d.addDays(30 * n), dup, pago, inativa, grupo});
        };
        // Typed nulls for binding: no group, and no payment date, which means still open.
        const QVariant nulo(QMetaType(QMetaType::QString)), semData(QMetaType(QMetaType::QDate));
        receber(1, "100", 0, 100);
        // Document 100 has one instalment of each kind: 1 open, 2 paid and 3 inactive. It stays on
        // offer because of the first, and the instalment list must show that one alone.
        parcela(1, "100", 1, "100/A", semData, "N", nulo);
        parcela(1, "100", 2, "100/B", QVariant(d), "N", nulo);
        parcela(1, "100", 3, "100/C", semData, "S", nulo);
        receber(1, "101", 1, 50);
        parcela(1, "101", 1, "101", QVariant(d), "N", nulo);
        receber(1, "102", 2, 50);
        parcela(1, "102", 1, "102", semData, "S", nulo);
        // Gathered into AG1, so it must disappear from the lists, while AG1 itself, marked GRUPO,
        // is offered in its place.
        receber(1, "103", 3, 50);
        parcela(1, "103", 1, "103", semData, "N", QVariant("AG1"));
        receber(1, "AG1", 4, 50);
        parcela(1, "AG1", 1, "AG1", semData, "N", QVariant("GRUPO"));
        receber(2, "100", 5, 100);
        parcela(2, "100", 1, "100/A", semData, "N", nulo);
        // Credits have negative amounts. The open one belongs to the credit list and also shows
        // among the duplicatas, but not among the documents to receive; the paid one below appears
        // in none of them.
        receber(1, "CRED00000001", 6, -30);
        parcela(1, "CRED00000001", 1, "CRED1", semData, "N", nulo);
        receber(1, "CRED00000002", 7, -20);
        parcela(1, "CRED00000002", 1, "CRED2", QVariant(d), "N", nulo);
        // Payables of supplier 5: NF1 open, NF2 paid, NF3 gathered into the group AGP.
        for (const auto& [doc, pago, grupo] : {std::tuple{"NF1", semData, nulo}, {"NF2", QVariant(d), nulo}, {"NF3", semData, QVariant("AGP")},
                                               {"AGP", semData, QVariant("GRUPO")}}) {
            ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, DataEmi) values (5, ?, 80, ?)", {doc, d});
            ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc, DataPagto, DocGrupo) values (5, ?, 1, 80, ?, ?, ?)",
                       {doc, d, pago, grupo});
        }
        // A second open instalment: the instalment list must show 1 and 2, while the document list
        // still shows NF1 once.
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc) values (5, 'NF1', 2, 80, ?)", {d});
        // Payment forms: cash, an active card, a form hidden from the cashier, an inactive one and
        // an inactive card; this shop has no customer-credit form.
        ExecutaSQL("Delete From Finalizadoras Where FinalCred = 'S'");
        // The flags are inactive, card and shown at the cashier. The receipt list needs a form
        // that is active and shown, leaving 1 and 2, whereas the payment list also accepts the
        // inactive card 6.
        for (const auto& [cod, des, inativa, cartao, mostra] :
             {std::tuple{1, "DINHEIRO", "N", "N", "S"}, {2, "CARTAO", "N", "S", "S"}, {3, "CHEQUE", "N", "N", "N"}, {4, "VELHA", "S", "N", "S"},
              {6, "CARTAO ANTIGO", "S", "S", "S"}})
            ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, MostrarCx) values (?, ?, ?, ?, ?)",
                       {cod, des, inativa, cartao, mostra});
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'MERCADORIAS', 2)");
        // Inactive, so the cost-unit list must leave it out. The CAIXA unit with code 0 expected
        // there is not inserted here; it comes with the test database, as does the revenue account
        // 1.
        ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (1, 'BANCO X', 'S')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (2, 'BANCO Y', 'N')");
        // The three shifts share one date, so the newest-first order expected can only come from
        // their numbers.
        for (int n = 1; n <= 3; ++n)
            ExecutaSQL("Insert into TerRec (CodTR, Data, Usuario, Fechado) values (?, ?, 'ANA', 'N')", {n, d});
    }

    // The rows of a list as the lookup edit reads them, each as the given columns joined by "|".
    static QStringList Linhas(const TBuscaCaixa& b, const QList<int>& colunas) {
        // Prepares the statement on the application's connection and returns the rows in the order
        // the query gives them, so the ordering is tested too.
        QSqlQuery q(zcnOrvalis());
        EXPECT_TRUE(q.prepare(b.SQL.join(QLatin1Char('\n')))) << b.SQL.join('\n').toStdString();
        // The parameter keys come without the colon that the placeholder name needs.
        for (auto it = b.Parametros.cbegin(); it != b.Parametros.cend(); ++it) q.bindValue(QLatin1Char(':') + it.key(), it.value());
        // A failed statement is reported here and then yields no rows; without this check it would
        // pass unnoticed in the cases that expect an empty list.
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList r;
        while (q.next()) {
            QStringList c;
            // Trimming removes the padding of fixed-length columns, and a NULL becomes empty text,
            // which is why supplier 6 reads as 6 followed by five bars.
            for (const int i : colunas) c << q.value(i).toString().trimmed();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
};

// Besides the filters, the cases cover awkward typing. Text with quotes is bound as a value and
// finds nothing, and a letter where an instalment or shift number belongs must give an empty list,
// not an SQL error. std::nullopt as the customer means no restriction, so document 100 is found
// for both customers.
TEST_F(BuscasCaixaDb, CadaListaOfereceSoOQueSeuCampoAceita) {
    // Colunas picks the columns worth comparing by position, so reordering a list's Select breaks
    // its case. Esperado is compared in order: the payment forms by description are CARTAO, CARTAO
    // ANTIGO, CHEQUE, DINHEIRO and VELHA, hence 2, 6, 3, 1, 4.
    const struct {
        const char* caso;
        TBuscaCaixa busca;
        QList<int> colunas;
        QStringList esperado;
    } casos[] = {
        {"clientes pelo nome ou fantasia", BuscaClientes("OFICINA"), {0, 1}, {"1|JOAO DA SILVA", "3|OFICINA CENTRAL"}},
        {"clientes todos por nome", BuscaClientes(""), {0}, {"1", "4", "2", "3"}},
        {"curinga digitado vale como curinga", BuscaClientes("JO_"), {0}, {"1", "4"}},
        {"texto com aspas não muda o comando", BuscaClientes("X' Or 1=1 --"), {0}, {}},
        {"fornecedores pelo nome ou fantasia", BuscaFornecedores("SUL"), {0}, {"5"}},
        {"fornecedores com endereço e cidade", BuscaFornecedoresEndereco(""), {0, 3, 4, 6, 7, 8},
         {"5|RUA A|10|CENTRO|PORTO ALEGRE|RS", "6|||||"}},
        {"fornecedores com endereço pela fantasia", BuscaFornecedoresEndereco("SULP"), {0}, {"5"}},
        {"bancos pelo começo do nome", BuscaBancos("B"), {0, 1}, {"1|BANCO DO BRASIL", "237|BRADESCO"}},
        {"banco com aspas no texto", BuscaBancos("'"), {0}, {}},
        {"documentos em aberto, grupo no lugar das parcelas agrupadas", BuscaDocumentosReceber(1, ""), {0, 2, 3}, {"AG1|50|GRUPO", "100|100|"}},
        {"documento digitado de qualquer cliente", BuscaDocumentosReceber(std::nullopt, "100"), {0, 4}, {"100|2", "100|1"}},
        {"documento digitado do cliente", BuscaDocumentosReceber(2, "100"), {0, 4}, {"100|2"}},
        {"documento pago não aparece", BuscaDocumentosReceber(1, "101"), {0}, {}},
        {"duplicatas em aberto pelo começo", BuscaDuplicatasReceber(std::nullopt, "100/"), {0, 1}, {"100/A|100", "100/A|100"}},
        {"duplicatas do cliente", BuscaDuplicatasReceber(1, ""), {0, 3}, {"100/A|1", "AG1|1", "CRED1|1"}},
        {"prestações abertas do documento", BuscaPrestacoesReceber(1, "100", ""), {0, 2}, {"1|49"}},
        {"prestação digitada paga", BuscaPrestacoesReceber(1, "100", "2"), {0}, {}},
        {"prestação digitada que não é número", BuscaPrestacoesReceber(1, "100", "A"), {0}, {}},
        {"finalizadoras do caixa", BuscaFinalizadorasRecebimento("", false), {0, 1, 2, 3}, {"2|CARTAO|N|S", "1|DINHEIRO|N|N"}},
        {"troco sem cartão", BuscaFinalizadorasRecebimento("", true), {0}, {"1"}},
        {"finalizadoras de pagamento: ativas e cartões", BuscaFinalizadorasPagamento("CA"), {0}, {"2", "6"}},
        {"todas as finalizadoras, inativas e fora do caixa", BuscaFinalizadoras(""), {0}, {"2", "6", "3", "1", "4"}},
        {"finalizadoras pelo começo", BuscaFinalizadoras("CH"), {0, 1}, {"3|CHEQUE"}},
        {"contas de receita", BuscaContas("", "C"), {0, 1, 2},
         {"10|VENDAS|RECEITAS", "1|VENDAS DE MERCADORIAS|MOVIMENTACAO FINANCEIRA-ENTRADA"}},
        {"contas de despesa", BuscaContas("M", "D"), {0}, {"20"}},
        {"unidades de custo ativas", BuscaUnidadesCusto(""), {0, 1}, {"2|BANCO Y", "0|CAIXA"}},
        {"documentos a pagar do fornecedor", BuscaDocumentosPagar(5, ""), {0, 4}, {"AGP|GRUPO", "NF1|"}},
        {"documento a pagar de outro fornecedor", BuscaDocumentosPagar(6, "NF1"), {0}, {}},
        {"prestações a pagar", BuscaPrestacoesPagar(5, "NF1", ""), {0}, {"1", "2"}},
        {"créditos em aberto do cliente", BuscaCreditosCliente(1, ""), {0, 2}, {"CRED00000001|-30"}},
        {"crédito pago não aparece", BuscaCreditosCliente(1, "CRED00000002"), {0}, {}},
        {"terminais mais novos primeiro", BuscaTerminais(""), {0}, {"3", "2", "1"}},
        {"terminal digitado", BuscaTerminais("2"), {0}, {"2"}},
        {"terminal que não é número", BuscaTerminais("x"), {0}, {}},
    };
    // EXPECT keeps going after a mismatch, and the case's description in the output tells which
    // list failed.
    for (const auto& c : casos) EXPECT_EQ(Linhas(c.busca, c.colunas), c.esperado) << c.caso;
}

}  // namespace
