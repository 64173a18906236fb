/*
 * Drives the registers of cost units, banks, card brands and card totals through their public
 * functions and then reads the tables back with SQL, so what was stored is checked apart from what
 * the readers return. The fixture supplies one bank and two suppliers; a test adds the rows it
 * needs by direct SQL. Refusals are compared by their exact message, followed in the table-driven
 * tests by a row count that shows nothing was written. Input arrives as typed text, such as "2,5"
 * or "0123", and much of what is checked is how that text is normalised.
 */
#include "finance/banks/Cadastros.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "partners/RegistroParceiro.h"
#include "support/BancoTeste.h"

#include <QDate>

using namespace orv;
using namespace orv::bancos;

namespace {

class CadastrosBancosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        UsuarioAtual = QStringLiteral("GERENTE");
        // Matching on CodBco makes this work whether or not the database already holds bank 1;
        // either way its name ends up as the one the tests compare.
        ExecutaSQL("Update or Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL') Matching (CodBco)");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'REDE CARTOES')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'OUTRA REDE')");
    }
    // Turns a refusal into a comparable string: the text of an EOrvalis, or "aceito" when f
    // returns normally, so an unexpected success shows up as a mismatch. Another exception type is
    // not caught here and fails the test by itself.
    static QString Mensagem(const std::function<void()>& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return "aceito";
    }
    // The table name is spliced into the text because SQL does not accept a bound parameter in
    // that place; callers pass literals.
    static int Conta(const char* tabela) { return ValorSQL(QString("Select Count(*) From %1").arg(tabela)).toInt(); }
};

// Sets the description alone and leaves the code at its default, which is why AlteraUnidade
// answers such a unit as one that was not loaded.
TUnidadeCusto Unidade(const QString& nome) {
    TUnidadeCusto u;
    u.Descricao = nome;
    return u;
}

}  // namespace

TEST_F(CadastrosBancosDb, UnidadeNovaEAlteradaComSeusDadosBancarios) {
    // Code 7 makes 8 the next one expected below, and the 'S' flag is what the later change of
    // this same unit must preserve.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, PermiteNeg) values (7, 'COFRE', 'S')");
    TUnidadeCusto u = Unidade("BANCO DO BRASIL CC");
    // The values show which fields are converted: "0123" is stored as 123 and "2,5" as 2.5, the
    // boleto instruction loses its outer spaces, while CARTEIRA keeps its own. RETIDTIPO is left
    // out on purpose and must come back as -1.
    u.Campos = {{"CODBCO", "1"}, {"AGENCIA", "0123"}, {"NUMCONTA", "4567"}, {"CARTEIRA", " 17 "}, {"MULTA", "2,5"},
                {"LAYOUTCNAB", "1"}, {"INSTRUCAOBOLETA", "  NAO RECEBER APOS 30 DIAS  "}};
    const int codigo = IncluiUnidade(u);
    EXPECT_EQ(codigo, 8);  // above the highest, whatever is free below
    QSqlQuery q = ExecutaSQL("Select PermiteNeg, Agencia, Carteira, Multa, LayoutCnab, RetIdTipo, InstrucaoBoleta, Inativo "
                             "From Contas Where CodConta = 8");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "N");
    EXPECT_EQ(q.value(1).toString(), "123");
    EXPECT_EQ(q.value(2).toString(), " 17 ");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2.5);
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_EQ(q.value(5).toInt(), -1);
    EXPECT_EQ(q.value(6).toString(), "NAO RECEBER APOS 30 DIAS");
    EXPECT_EQ(q.value(7).toString(), "N");

    auto lida = LeUnidade(8);
    ASSERT_TRUE(lida);
    // Reading formats the stored numbers again: bank 1 returns with three digits and the fine of
    // 2.5 with a comma and two decimals, not as they were typed.
    EXPECT_EQ(lida->Campos["CODBCO"], "001");
    EXPECT_EQ(lida->Campos["MULTA"], "2,50");
    EXPECT_EQ(lida->Campos["RETIDTIPO"], "-1");
    EXPECT_FALSE(LeUnidade(0));  // the main cash box is not kept here

    // Alteração keeps the negative flag of the unit.
    TUnidadeCusto cofre = *LeUnidade(7);
    cofre.Descricao = "COFRE DA LOJA";
    cofre.Inativo = true;
    AlteraUnidade(cofre);
    // Three columns in one comparison: 'S' for the kept negative flag, 'S' for the new inactive
    // flag, then the new description.
    EXPECT_EQ(ValorSQL("Select PermiteNeg || Inativo || DescConta From Contas Where CodConta = 7").toString(), "SSCOFRE DA LOJA");

    // Without a loaded unit nothing is changed.
    EXPECT_EQ(Mensagem([&] { AlteraUnidade(Unidade("SEM CODIGO")); }), "Nenhuma unidade de custo carregada para alteração!");
}

TEST_F(CadastrosBancosDb, UnidadeRecusadaComMensagem) {
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
    struct Caso {
        const char* nome;
        std::function<void(TUnidadeCusto&)> muda;
        QString mensagem;
    };
    // A case spoils a single field of a unit that is otherwise acceptable, so the message can be
    // traced to that field. The lower-case "banco a" must collide with the stored 'BANCO A', which
    // means that duplicate names are found without regard to case.
    const QVector<Caso> casos = {
        {"sem nome", [](auto& u) { u.Descricao = "   "; }, "A descrição da unidade deve ser informada!"},
        {"agência com letra", [](auto& u) { u.Campos["AGENCIA"] = "12A"; }, "Agência: informe um número inteiro!"},
        {"multa que não é número", [](auto& u) { u.Campos["MULTA"] = "2,5,1"; }, "Multa atraso: informe um número!"},
        {"posição com letra", [](auto& u) { u.Campos["RETPGTPOS"] = "x"; }, "Valor pago - Posição inicial: informe um número inteiro!"},
        {"banco não cadastrado", [](auto& u) { u.Campos["CODBCO"] = "999"; }, "Banco não cadastrado!"},
        {"nome repetido", [](auto& u) { u.Descricao = "banco a"; }, "Já existe uma unidade de custo com essa descrição!"},
        {"nome do caixa", [](auto& u) { u.Descricao = "CAIXA"; }, "Já existe uma unidade de custo com essa descrição!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh unit per turn keeps one case's damage from reaching the next.
        TUnidadeCusto u = Unidade("NOVA");
        c.muda(u);
        EXPECT_EQ(Mensagem([&] { IncluiUnidade(u); }), c.mensagem);
        // Two rows are the unit inserted above and the one the database starts with, so a refused
        // unit that was stored anyway would make three.
        EXPECT_EQ(Conta("Contas"), 2);
    }
}

TEST_F(CadastrosBancosDb, UnidadeReferenciadaFica) {
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO B')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (3, 'BANCO C')");
    // Unit 1 is held by a ledger entry and unit 2, just below, by a card brand; unit 3 has neither
    // and is the one that may go.
    ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
               "values (1, 1, 'X', '2026-01-01', -1, 'ENTRADA', 1, 1)");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, CodUC) values (1, 'VISA', 2)");
    for (int uc : {1, 2}) {
        SCOPED_TRACE(uc);
        EXPECT_EQ(Mensagem([&] { ExcluiUnidade(uc); }), kMsgUnidadeMovimentada);
    }
    ExcluiUnidade(3);
    EXPECT_EQ(Conta("Contas"), 3);
    // Deleting a code that is already gone is reported as a record changed meanwhile, not passed
    // over in silence.
    EXPECT_EQ(Mensagem([&] { ExcluiUnidade(3); }), kMsgRegistroAlterado);
}

TEST_F(CadastrosBancosDb, BancosPeloNumero) {
    EXPECT_EQ(NumeroBanco("1"), "001");
    EXPECT_EQ(LeBanco("001").value_or(""), "BANCO DO BRASIL");
    // The name is trimmed but its case is kept, so "  itau  " is read back as "itau". The first
    // argument picks the operation: 'I' inserts, 'A' alters and 'E' deletes.
    GravaBanco('I', "341", "  itau  ");
    EXPECT_EQ(LeBanco("341").value_or(""), "itau");
    GravaBanco('A', "341", "ITAU UNIBANCO");
    EXPECT_EQ(LeBanco("341").value_or(""), "ITAU UNIBANCO");
    // "1000" is refused although it is a number, as a bank has three digits at most. "1" is
    // widened to 001 before the duplicate check, as its message shows.
    const struct {
        QChar modo;
        const char* codigo;
        const char* nome;
        QString mensagem;
    } casos[] = {
        {'I', "34A", "X", "Código do banco não é um valor válido!"},
        {'I', "1000", "X", "Código do banco não é um valor válido!"},
        {'I', "", "X", "Código do banco não é um valor válido!"},
        {'I', "1", "OUTRO", "Banco 001 já cadastrado!"},
        {'I', "237", "  ", "Descrição do banco deve ser informada!"},
        {'A', "999", "NENHUM", kMsgRegistroAlterado},
    };
    // Counted beforehand so that the check does not depend on how many banks the database starts
    // with.
    const int antes = Conta("Bancos");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(Mensagem([&] { GravaBanco(c.modo, c.codigo, c.nome); }), c.mensagem);
    }
    EXPECT_EQ(Conta("Bancos"), antes);
    EXPECT_EQ(LeBanco("001").value_or(""), "BANCO DO BRASIL");

    // A bank some cheque is drawn on stays.
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO')");
    ExecutaSQL("Insert into Cheques (Item, CodCli, NumBco, NumAgencia, NumCheque, Valor, Status) values (1, 1, '341', '1', '1', 10, 'C')");
    // The empty name raises no complaint here, so the description rule seen in the table above
    // does not apply to a deletion.
    EXPECT_EQ(Mensagem([&] { GravaBanco('E', "341", ""); }), kMsgBancoMovimentado);
    GravaBanco('E', "001", "");
    EXPECT_FALSE(LeBanco("1"));
}

TEST_F(CadastrosBancosDb, BandeirasComTaxaDiasEUnidade) {
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (2, 'BANCO VELHO', 'S')");
    TBandeiraCad b;
    b.Descricao = "VISA";
    b.Taxa = "2,5";
    b.Dias = "30";
    b.CodUC = "1";
    b.PermiteParcelamento = true;
    const int visa = GravaBandeira('I', b);
    const auto lida = LeBandeiraCad(visa);
    ASSERT_TRUE(lida);
    EXPECT_EQ(lida->Taxa, "2,50");
    EXPECT_TRUE(lida->PermiteParcelamento);
    EXPECT_FALSE(lida->Inativo);

    // Unlike the unit table, a case also carries the mode, because some rules are checked on
    // alteration as well as on insertion.
    struct Caso {
        const char* nome;
        QChar modo;
        std::function<void(TBandeiraCad&)> muda;
        QString mensagem;
    };
    // Most insert cases rename the copy to MASTER, since an unchanged copy of VISA stops at the
    // duplicate-name check, which is what the second case tests. Code 0, the cash box, gets the
    // same answer as an inactive unit.
    const QVector<Caso> casos = {
        {"sem nome", 'I', [](auto& x) { x.Descricao.clear(); }, "Descrição da bandeira do cartão deve ser informada!"},
        {"nome de outra", 'I', [](auto&) {}, "Descrição já está cadastrada!"},
        {"zero dias", 'I', [](auto& x) { x.Descricao = "MASTER"; x.Dias = "0"; }, "Informe o número de dias!"},
        {"zero dias na alteração", 'A', [](auto& x) { x.Dias = "0"; }, "Informe o número de dias!"},
        {"taxa negativa", 'I', [](auto& x) { x.Descricao = "MASTER"; x.Taxa = "-1"; }, "A taxa da operadora deve estar entre 0 e 100%!"},
        {"taxa de 100", 'I', [](auto& x) { x.Descricao = "MASTER"; x.Taxa = "100"; }, "A taxa da operadora deve estar entre 0 e 100%!"},
        {"sem unidade", 'I', [](auto& x) { x.Descricao = "MASTER"; x.CodUC.clear(); }, "Informe a unidade de custo!"},
        {"caixa", 'I', [](auto& x) { x.Descricao = "MASTER"; x.CodUC = "0"; }, "Unidade de custo não encontrada!"},
        {"unidade inativa", 'I', [](auto& x) { x.Descricao = "MASTER"; x.CodUC = "2"; }, "Unidade de custo não encontrada!"},
        {"código vazio na alteração", 'A', [](auto& x) { x.Codigo = 0; }, "Código da bandeira do cartão não é um valor válido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TBandeiraCad x = *lida;
        c.muda(x);
        EXPECT_EQ(Mensagem([&] { GravaBandeira(c.modo, x); }), c.mensagem);
    }
    EXPECT_EQ(Conta("Bandeiras"), 1);
    // Its own name again is fine.
    TBandeiraCad renomeada = *lida;
    renomeada.Dias = "2";
    GravaBandeira('A', renomeada);
    EXPECT_EQ(ValorSQL("Select DiasCredito From Bandeiras").toInt(), 2);

    // A brand saved with 0 days by older versions can still be deleted.
    ExecutaSQL("Update Bandeiras Set DiasCredito = 0");
    // Carries nothing but the code: deletion has to work without description, rate, days or unit.
    // The zero days were put in by SQL because GravaBandeira refuses them.
    TBandeiraCad apagar;
    apagar.Codigo = visa;
    GravaBandeira('E', apagar);
    EXPECT_EQ(Conta("Bandeiras"), 0);
}

TEST_F(CadastrosBancosDb, TotaisDeCartaoPorPeriodo) {
    // Supplier 5 has six months in a row across the turn of the year, one of them of kind D;
    // supplier 6 shares December 2025 with it.
    const struct {
        int codFor, mes, ano;
        const char* tipo;
        double valor;
    } linhas[] = {{5, 10, 2025, "C", 1000}, {5, 11, 2025, "C", 1100}, {5, 12, 2025, "D", 1200}, {5, 1, 2026, "C", 1300},
                  {5, 2, 2026, "C", 1400},  {5, 3, 2026, "C", 1500},  {6, 12, 2025, "C", 2200}};
    for (const auto& l : linhas) IncluiTotalCartao({l.codFor, "", l.mes, l.ano, l.tipo, l.valor});
    // Writes the rows as supplier:month/yearkind, for example "5:2/2026C", joined in list order,
    // so one comparison covers both the selection and the sorting.
    const auto periodos = [](const QVector<TTotalCartao>& v) {
        QStringList l;
        for (const auto& t : v) l << QString("%1:%2/%3%4").arg(t.CodFor).arg(t.Mes).arg(t.Ano).arg(t.Tipo);
        return l.join(' ');
    };
    // Both ends of the period are included and the newest month comes first. The range crosses
    // into 2026, so months must be compared together with their year; 10/2025 and 3/2026 fall
    // outside.
    EXPECT_EQ(periodos(LeTotaisCartao(5, "11/2025", "02/2026")), "5:2/2026C 5:1/2026C 5:12/2025D 5:11/2025C");
    EXPECT_EQ(periodos(LeTotaisCartao(std::nullopt, "12/2025", "12/2025")), "5:12/2025D 6:12/2025C");
    EXPECT_EQ(periodos(LeTotaisCartao(6, "", "")), "6:12/2025C");
    EXPECT_EQ(Mensagem([] { LeTotaisCartao(std::nullopt, "  /    ", ""); }), "Informe fornecedor, data inicial ou data final!");
    EXPECT_EQ(Mensagem([] { LeTotaisCartao(5, "13/2025", ""); }), "Período inválido! Informe mês e ano (MM/AAAA).");

    // Supplier, month, year and kind identify a total. The value 9 instead of 1300 does not make
    // it a different one.
    EXPECT_EQ(Mensagem([] { IncluiTotalCartao({5, "", 1, 2026, "C", 9}); }), "Registro já existe! Favor verificar.");
    IncluiTotalCartao({5, "", 1, 2026, "D", 9});  // the other kind of the same month
    EXPECT_EQ(Mensagem([] { IncluiTotalCartao({0, "", 4, 2026, "C", 9}); }),
              "Informe o fornecedor no filtro antes de incluir um totalizador!");

    // An edit in the list touches only its row.
    AlteraTotalCartao({5, "", 1, 2026, "C", 1300}, 1350.5);
    // The sum is 9759.5. Had the edit also reached the D row of 1/2026, its 9 would have become
    // 1350.5 and the sum 11101.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Valor) From TotalizadoresCartao").toDouble(), 1000 + 1100 + 1200 + 1350.5 + 1400 + 1500 + 2200 + 9);
    ExcluiTotalCartao({5, "", 1, 2026, "D", 9});
    EXPECT_EQ(Mensagem([] { ExcluiTotalCartao({5, "", 1, 2026, "D", 9}); }), kMsgRegistroAlterado);

    // The day is passed in, which fixes the result: the list ends one year after the given one,
    // 2027 for 2026.
    const auto anos = AnosTotalizador(QDate(2026, 12, 18));
    EXPECT_EQ(anos.first(), 2009);
    EXPECT_EQ(anos.last(), 2027);
}
