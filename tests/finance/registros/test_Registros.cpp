/*
 * Tests the settlement, grouping and maintenance of receivables and payables, first as plain
 * calculation and then against a database. The calculation tests run tables of inputs and expected
 * results without a connection. The database tests write documents through a fixture helper, load
 * or list them with the code under test, change rows in between where a conflict is wanted, and
 * read the tables back. Refusals are checked by their message and often by what the tables still
 * hold. The last test needs a strict order across two threads: lock the numbering, see the other
 * side wait, write, commit, then read its result.
 */
#include "finance/registros/Agrupamento.h"
#include "finance/registros/Baixa.h"
#include "finance/registros/Documentos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <atomic>
#include <memory>

using namespace orv;
using namespace orv::financeiro;

namespace {

// Turns a refusal into a comparable text: the message of the EOrvalis, or an empty string if f ran
// through. Only that exception type is caught, so a failure of another kind is not mistaken for a
// refusal.
QString Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

// ---- Settlement, pure -------------------------------------------------------------------------

TEST(BaixaRegistros, ValidacaoNaOrdemDoDialogo) {
    const QDate hoje(2026, 12, 17);
    // The first row lacks the unit, the account and the date at once and still reports only the
    // unit, which fixes the order of the checks. A unit of -1 means none while 0 is accepted; for
    // the account 0 means none. The amount 0.001 counts as no value. A paid value of zero (100 -
    // 100) or below (100 - 150 + 20 = -30) is refused, yet a credit of -50 passes.
    const struct {
        TBaixa b;
        QString erro;
    } casos[] = {
        {{TLado::Receber, -1, 0, {}, 100, 0, 0, {}, {}, {}}, "Informe a unidade de custo!"},
        {{TLado::Receber, 0, 0, hoje, 100, 0, 0, {}, {}, {}}, "Informe a conta!"},
        {{TLado::Receber, 0, 10, {}, 100, 0, 0, {}, {}, {}}, "Informe a data de pagamento!"},
        {{TLado::Receber, 0, 10, hoje, 0.001, 0, 0, {}, {}, {}}, "Informe o valor!"},
        {{TLado::Receber, 0, 10, hoje, 100, 100, 0, {}, {}, {}}, "Valor pago inválido!"},
        {{TLado::Pagar, 0, 10, hoje, 100, 150, 20, {}, {}, {}}, "Valor pago inválido!"},
        {{TLado::Receber, 0, 10, hoje, 100, -5, 0, {}, {}, {}}, "Valor inválido!"},
        // a customer credit settles at its own negative value
        {{TLado::Receber, 0, 10, hoje, -50, 0, 0, {}, {}, {}}, ""},
        {{TLado::Pagar, 2, 10, hoje, 100, 10, 2.5, {}, {}, {}}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Erro([&] { ValidaBaixa(c.b); }), c.erro) << c.erro.toStdString();
}

TEST(BaixaRegistros, ValorPagoEDiferencaNaParcela) {
    TBaixa b{TLado::Pagar, 1, 10, QDate(2026, 12, 1), 100, 10, 2.5, {}, "AUTOPECAS BRASIL LTDA", "NF55"};
    // 100 less the discount of 10 plus the surcharge of 2.50 gives 92.50.
    EXPECT_DOUBLE_EQ(ValorPagoBaixa(b), 92.5);
    // The expected text holds ten characters of the supplier's name, the tenth being a blank,
    // hence the two blanks before the dash.
    EXPECT_EQ(HistoricoBaixa(b), "BAIXA MANUAL - FOR: AUTOPECAS  - DOC: NF55");
    const struct {
        double valPrest, pago, desconto, acrescimo;
    } casos[] = {{100, 95, 5, 0}, {100, 103, 0, 3}, {100, 102.5, 0, 2.5}, {100, 100, 0, 0}, {-50, -50, 0, 0}};
    // The difference between the instalment's value and what was paid becomes a discount or a
    // surcharge, never both here: 95 on 100 gives a discount of 5 and 103 gives a surcharge of 3.
    // A credit of -50 settled at -50 leaves neither.
    for (const auto& c : casos) {
        const TResultadoBaixa r = DiferencaBaixa(c.valPrest, c.pago);
        EXPECT_DOUBLE_EQ(r.Desconto, c.desconto) << c.pago;
        EXPECT_DOUBLE_EQ(r.Acrescimo, c.acrescimo) << c.pago;
    }
}

// ---- Grouping arithmetic ----------------------------------------------------------------------

struct TCasoDivisao {
    TLado lado;
    int n;
    double total, desconto, acrescimo;
    // Expected shares in instalment order. Each list needs n entries, because the test reads them
    // by the index of the instalment.
    QVector<double> valores, descontos, acrescimos;
};

TEST(AgrupamentoCalculo, CotasTruncadasRestoNaUltima) {
    // Shares are cut to cents and the last instalment takes the rest: 200 / 3 gives 66.66 twice
    // and then 200 - 133.32 = 66.68. The rounding difference between the sides shows at 0.05 in
    // two parts of 0.025: a cut share is 0.02 with 0.03 left, a rounded one is 0.03 with 0.02
    // left.
    const TCasoDivisao casos[] = {
        {TLado::Pagar, 3, 200.00, 0, 0, {66.66, 66.66, 66.68}, {0, 0, 0}, {0, 0, 0}},
        {TLado::Pagar, 2, 200.01, 0, 0, {100.00, 100.01}, {0, 0}, {0, 0}},
        {TLado::Pagar, 3, 100, 10, 0, {33.33, 33.33, 33.34}, {3.33, 3.33, 3.34}, {0, 0, 0}},
        {TLado::Receber, 3, 100, 10, 10, {33.33, 33.33, 33.34}, {3.33, 3.33, 3.34}, {3.33, 3.33, 3.34}},
        // the receivables' surcharge share is rounded, the discount's cut
        {TLado::Receber, 2, 10, 0.05, 0.05, {5, 5}, {0.02, 0.03}, {0.03, 0.02}},
        {TLado::Pagar, 2, 10, 0.05, 0.05, {5, 5}, {0.02, 0.03}, {0.02, 0.03}},
        {TLado::Receber, 1, 123.45, 1, 2, {123.45}, {1}, {2}},
    };
    for (const auto& c : casos) {
        QVector<int> dias;
        // Terms of 30, 60, 90 days and so on, so that the expected due date can be worked out from
        // the index alone.
        for (int i = 0; i < c.n; ++i) dias << 30 * (i + 1);
        const auto p = ParcelasPorCondicao(c.lado, "AG7", QDate(2026, 12, 1), "N", dias, c.total, c.desconto, c.acrescimo);
        // The loop below indexes p up to n, so a wrong count has to stop the test here.
        ASSERT_EQ(p.size(), c.n);
        for (int i = 0; i < c.n; ++i) {
            EXPECT_DOUBLE_EQ(p[i].Valor, c.valores[i]) << c.total << " parcela " << i + 1;
            EXPECT_DOUBLE_EQ(p[i].Desconto, c.descontos[i]) << c.desconto << " parcela " << i + 1;
            EXPECT_DOUBLE_EQ(p[i].Acrescimo, c.acrescimos[i]) << c.acrescimo << " parcela " << i + 1;
            EXPECT_EQ(p[i].DataVenc, QDate(2026, 12, 1).addDays(30 * (i + 1)));
        }
    }
}

TEST(AgrupamentoCalculo, DuplicatasEVencimentos) {
    // Form "M" moves the due date to the first of the following month: 02/12/2026 plus 0 days
    // becomes 01/01/2027. A single instalment carries the bare document number, without a letter.
    auto uma = ParcelasPorCondicao(TLado::Receber, "AG3", QDate(2026, 12, 2), "M", {0}, 50, 0, 0);
    ASSERT_EQ(uma.size(), 1);
    EXPECT_EQ(uma[0].Duplicata, "AG3");
    EXPECT_EQ(uma[0].DataVenc, QDate(2027, 1, 1));  // closing on the next 1st
    // Twenty-seven instalments are more than there are letters, so both the gap in the sequence
    // and its end are reached.
    QVector<int> dias(27, 10);
    auto muitas = ParcelasPorCondicao(TLado::Receber, "AG3", QDate(2026, 12, 2), "N", dias, 270, 0, 0);
    // A to V take indexes 0 to 21. With W missing, X, Y and Z take 22 to 24, so the letters give
    // out at index 25.
    EXPECT_EQ(muitas[0].Duplicata, "AG3/A");
    EXPECT_EQ(muitas[21].Duplicata, "AG3/V");
    EXPECT_EQ(muitas[22].Duplicata, "AG3/X");   // no W among the letters
    EXPECT_EQ(muitas[24].Duplicata, "AG3/Z");
    EXPECT_EQ(muitas[25].Duplicata, "AG3/");    // past the 25th letter
}

TEST(AgrupamentoCalculo, Personalizadas) {
    // Uneven values, 60 and 40, are chosen so that a share by value and an even share give
    // different results.
    const QVector<TParcelaPersonalizada> linhas{{1, QDate(2027, 1, 10), 0, 60}, {2, QDate(2027, 2, 10), 0, 40}};
    // payables: each instalment's share of discount and surcharge follows its value
    auto p = ParcelasPersonalizadas(TLado::Pagar, "AG9", linhas, 100, 10, 5);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[1].Duplicata, "AG9/B");
    // 10 × 60 / 100 = 6 of discount for the first instalment, and 5 × 40 / 100 = 2 of surcharge
    // for the second.
    EXPECT_DOUBLE_EQ(p[0].Desconto, 6);
    EXPECT_DOUBLE_EQ(p[1].Acrescimo, 2);
    // receivables: even shares, the rest on the row numbered n
    auto r = ParcelasPersonalizadas(TLado::Receber, "AG9", linhas, 100, 0.05, 0);
    // 0.05 over two rows is 0.025 each, cut to 0.02, which leaves 0.03 for the second row. The
    // values of 60 and 40 play no part on this side.
    EXPECT_DOUBLE_EQ(r[0].Desconto, 0.02);
    EXPECT_DOUBLE_EQ(r[1].Desconto, 0.03);
    EXPECT_DOUBLE_EQ(r[0].Valor, 60);
    EXPECT_EQ(r[0].DataVenc, QDate(2027, 1, 10));
}

TEST(RegistrosDocumentos, RepeticaoMensalPorMesesDoCalendario) {
    TItemDocumento p;
    p.NPrest = 1;
    p.ValPrest = 80;
    p.Duplicata = "NF10";
    p.Competencia = "01/2027";
    // Each date is counted from the first one and not from the one before. From 31/01 the series
    // runs 28/02, 31/03, 30/04; counting on from 28/02 would have stayed on the 28th. The second
    // row does the same across a leap year, and the last one crosses into the next year.
    const struct {
        QDate primeira;
        QVector<QDate> esperadas;
    } casos[] = {
        {QDate(2027, 1, 31), {QDate(2027, 1, 31), QDate(2027, 2, 28), QDate(2027, 3, 31), QDate(2027, 4, 30)}},
        {QDate(2028, 1, 30), {QDate(2028, 1, 30), QDate(2028, 2, 29), QDate(2028, 3, 30)}},
        {QDate(2027, 1, 10), {QDate(2027, 1, 10), QDate(2027, 2, 10), QDate(2027, 3, 10)}},
        {QDate(2027, 11, 30), {QDate(2027, 11, 30), QDate(2027, 12, 30), QDate(2028, 1, 30)}},
    };
    for (const auto& c : casos) {
        p.DataVenc = c.primeira;
        const auto r = RepeteParcelaMensal(p, c.esperadas.size());
        ASSERT_EQ(r.size(), c.esperadas.size());
        for (int i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].DataVenc, c.esperadas[i]) << c.primeira.toString().toStdString() << " " << i;
            EXPECT_EQ(r[i].NPrest, i + 1);
            EXPECT_DOUBLE_EQ(r[i].ValPrest, 80);
            // The competence belongs to the first instalment alone; the repeated ones start
            // without it.
            EXPECT_EQ(r[i].Competencia, i == 0 ? "01/2027" : "");
        }
    }
}

// ---- With a database ----------------------------------------------------------------------------

class RegistrosDb : public orvteste::BancoTesteDb {
protected:
    // Master data for both sides: customers 1 and 2 and supplier 5, with account 10 used when
    // settling receivables and account 20 when settling payables.
    void SetUp() override {
        BancoTesteDb::SetUp();
        UsuarioAtual = QStringLiteral("ANA");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA SOUZA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'FORNECEDORES', -2)");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
        ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (3, '30/60/90', 'N', 'A')");
        // Condition 3 yields three instalments, at 30, 60 and 90 days.
        for (int i = 1; i <= 3; ++i)
            ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (3, ?, ?)", {i, 30 * i});
        // Condition 4 has no instalment rows, which the test of refused groupings needs.
        ExecutaSQL("Insert into CondPag (CodCondPag, DescondPag, FormaCalc, Aplicacao) values (4, 'VAZIA', 'N', 'A')");
    }

    // Writes a document whose instalments are labelled A, B, C and fall due monthly from
    // 10/12/2026, so NF1 with {60, 40} gets a header of 100, NF1/A of 60 and NF1/B of 40 due on
    // 10/01/2027. Each starts with a discount of 1, which lets a test tell whether an original
    // value was restored. Passing db writes through another connection.
    static void Documento(TLado lado, int cod, const QString& doc, const QVector<double>& valores,
                          QSqlDatabase db = zcnOrvalis()) {
        const TTabelasLado& t = Tabelas(lado);
        double total = 0;
        for (double v : valores) total += v;
        ExecutaSQL(QString("Insert into %1 (%2, Documento, DataEmi, ValFat) values (?, ?, '2026-11-10', ?)").arg(t.Cabecalho, t.Parceiro),
                   {cod, doc, total}, db);
        for (int i = 0; i < valores.size(); ++i)
            ExecutaSQL(QString("Insert into %1 (%2, Documento, NPrest, Duplicata, ValPrest, DataVenc, Desconto, Acrescimo) "
                               "values (?, ?, ?, ?, ?, ?, 1, 0)")
                           .arg(t.Itens, t.Parceiro),
                       {cod, doc, i + 1, doc + "/" + QChar('A' + i), valores[i], QDate(2026, 12, 10).addMonths(i)}, db);
    }
    // Reads one column of one instalment through the default connection. Column and table names
    // are put into the text, so col must be a literal name from the test, while the key values are
    // bound.
    static QVariant Col(TLado lado, int cod, const QString& doc, int n, const QString& col) {
        const TTabelasLado& t = Tabelas(lado);
        return ValorSQL(QString("Select %1 From %2 Where %3 = ? And Documento = ? And NPrest = ?").arg(col, t.Itens, t.Parceiro),
                        {cod, doc, n});
    }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
};

TEST_F(RegistrosDb, BaixaGravaLancamentoEParcelaECancelamentoDevolveOsValores) {
    const struct {
        TLado lado;
        int cod;
        double pago;  // via discount/surcharge typed in the dialog
        double desconto, acrescimo;
        double saldo;
    } casos[] = {{TLado::Receber, 1, 95, 5, 0, 95}, {TLado::Pagar, 5, 102.5, 0, 2.5, -102.5}};
    for (const auto& c : casos) {
        // The checks below count the whole ledger, so the entry history of the previous side has
        // to go first.
        ExecutaSQL("Delete From LancUC");
        Documento(c.lado, c.cod, "D1", {100});
        // The dialog's values lead to the paid amounts: 100 - 5 = 95 for the receivable and 100 +
        // 2.5 = 102.5 for the payable. Only the payable is given a competence.
        TBaixa b{c.lado, 1, c.lado == TLado::Receber ? 10 : 20, QDate(2026, 12, 5), 100, c.desconto, c.acrescimo,
                 c.lado == TLado::Pagar ? "12/2026" : "", "JOSE DA SILVA", "D1"};
        const TResultadoBaixa r = BaixaParcela({c.lado, c.cod, "D1", 1}, b);
        EXPECT_DOUBLE_EQ(Col(c.lado, c.cod, "D1", 1, "ValPagto").toDouble(), c.pago);
        // The settlement replaces the discount of 1 written by Documento with the one typed, 5 or
        // 0. As the cancellation has to bring back the 1, the old value must outlive the
        // settlement.
        EXPECT_DOUBLE_EQ(Col(c.lado, c.cod, "D1", 1, "Desconto").toDouble(), c.desconto);
        EXPECT_DOUBLE_EQ(Col(c.lado, c.cod, "D1", 1, "Acrescimo").toDouble(), c.acrescimo);
        EXPECT_EQ(Col(c.lado, c.cod, "D1", 1, "CodLanc").toInt(), r.CodLanc);
        // The ledger is signed: a receipt enters as +95 and a payment as -102.5. The entry is
        // looked up by the returned CodLanc, the same number stored in the instalment, which is
        // what ties the two together.
        EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 1 And CodLanc = ?", {r.CodLanc}).toDouble(), c.saldo);
        EXPECT_EQ(ValorSQL("Select Historico From LancUC Where CodUC = 1").toString(), HistoricoBaixa(b));

        // settled already: a second settlement is refused and leaves the ledger as it was
        EXPECT_EQ(Erro([&] { BaixaParcela({c.lado, c.cod, "D1", 1}, b); }), "A parcela D1/A foi alterada por outro usuário.");
        EXPECT_EQ(Conta("Select Count(*) From LancUC"), 1);

        CancelaBaixa({c.lado, c.cod, "D1", 1}, "JOSE DA SILVA");
        // back to what it was before: the instalment's own discount of 1, nothing paid, no entry
        EXPECT_DOUBLE_EQ(Col(c.lado, c.cod, "D1", 1, "Desconto").toDouble(), 1);
        EXPECT_DOUBLE_EQ(Col(c.lado, c.cod, "D1", 1, "Acrescimo").toDouble(), 0);
        EXPECT_DOUBLE_EQ(Col(c.lado, c.cod, "D1", 1, "ValPagto").toDouble(), 0);
        EXPECT_TRUE(Col(c.lado, c.cod, "D1", 1, "DataPagto").isNull());
        EXPECT_TRUE(Col(c.lado, c.cod, "D1", 1, "CodLanc").isNull());
        EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
        // The audit table is not emptied between the two sides, so filtering by module is what
        // keeps the expected count at 1.
        EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato starting with 'CANCELAMENTO DE BAIXA' And Modulo = ?",
                        {Tabelas(c.lado).Modulo}),
                  1);
    }
}

TEST_F(RegistrosDb, BaixaRecusadaNadaGrava) {
    // Two instalments are needed because each gets its own obstacle: the first is put in a group
    // and the second made inactive. D3 stays free for the cases that must get further.
    Documento(TLado::Receber, 1, "D2", {100, 100});
    ExecutaSQL("Update CtItRec set DocGrupo = 'AG1' Where Documento = 'D2' And NPrest = 1");
    ExecutaSQL("Update CtItRec set Inativa = 'S' Where Documento = 'D2' And NPrest = 2");
    Documento(TLado::Receber, 1, "D3", {100});
    TBaixa b{TLado::Receber, 1, 10, QDate(2026, 12, 5), 100, 0, 0, {}, "JOSE", "D2"};
    // The instalment to settle is chosen by the key in the first argument. The document inside b
    // stays "D2" in the later calls on D3 as well, and the message still names D3/A.
    EXPECT_EQ(Erro([&] { BaixaParcela({TLado::Receber, 1, "D2", 1}, b); }), "Não é possível baixar duplicata agrupada!");
    EXPECT_EQ(Erro([&] { BaixaParcela({TLado::Receber, 1, "D2", 2}, b); }), "Não é possível baixar conta inativa!");
    // the value changed since it was shown: refused, and the ledger entry goes back with the rollback
    ExecutaSQL("Update CtItRec set ValPrest = 90 Where Documento = 'D3'");
    EXPECT_EQ(Erro([&] { BaixaParcela({TLado::Receber, 1, "D3", 1}, b); }), "A parcela D3/A foi alterada por outro usuário.");
    // an unknown cost unit fails inside the ledger writer after nothing else was written
    b.CodUC = 77;
    // The value now matches the changed instalment, so the unknown cost unit is the only thing
    // left to fail.
    b.Valor = 90;
    EXPECT_FALSE(Erro([&] { BaixaParcela({TLado::Receber, 1, "D3", 1}, b); }).isEmpty());
    // These counts cover all four refused attempts above: no ledger entry and no payment date may
    // be left by one of them.
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where DataPagto is not null"), 0);
}

TEST_F(RegistrosDb, BaixaEParcelaVoltamJuntasQuandoAParcelaMudaNoMeio) {
    // The cashier settles the instalment after the dialog showed it: the update finds no open row
    // and the ledger entry written just before is rolled back with it.
    Documento(TLado::Receber, 1, "D4", {100});
    QSqlDatabase caixa = banco->AbreOutra("caixa");
    // The payment goes through a second connection, as it would from another workstation, so b
    // still describes the instalment as open.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-04', ValPagto = 100 Where Documento = 'D4'", {}, caixa);
    TBaixa b{TLado::Receber, 1, 10, QDate(2026, 12, 5), 100, 0, 0, {}, "JOSE", "D4"};
    EXPECT_EQ(Erro([&] { BaixaParcela({TLado::Receber, 1, "D4", 1}, b); }), "A parcela D4/A foi alterada por outro usuário.");
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
    // The cashier's payment is still there: the refused settlement neither overwrote it nor undid
    // it.
    EXPECT_DOUBLE_EQ(Col(TLado::Receber, 1, "D4", 1, "ValPagto").toDouble(), 100);
}

TEST_F(RegistrosDb, CancelamentoRecusado) {
    Documento(TLado::Receber, 1, "55", {100});
    TBaixa b{TLado::Receber, 1, 10, QDate(2026, 12, 5), 100, 0, 0, {}, "JOSE", "55"};
    BaixaParcela({TLado::Receber, 1, "55", 1}, b);
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'CRED00000001', -10)");
    // PedOrigem 55 ties the credit to document 55. While such a credit exists, taking back the
    // payment would leave the customer with both the credit and an open instalment.
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, Especie, PedOrigem) values (1, 'CRED00000001', 1, -10, 'CRÉDITO', 55)");
    EXPECT_EQ(Erro([&] { CancelaBaixa({TLado::Receber, 1, "55", 1}, "JOSE"); }),
              "Não é possível cancelar baixa! Existe crédito gerado para esse documento!");
    // The ledger entry of the settlement made above is still in place after the refusal.
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 1);
    Documento(TLado::Pagar, 5, "NF1", {100});
    // NF1 was never settled, so there is no payment to take back; the case is reported with the
    // same message as a concurrent change.
    EXPECT_EQ(Erro([&] { CancelaBaixa({TLado::Pagar, 5, "NF1", 1}, "AUTOPECAS"); }), "A parcela NF1/A foi alterada por outro usuário.");
}

TEST_F(RegistrosDb, RegistroNaoApagaPagamentoDoCaixaNemSobrescreveOutraEstacao) {
    for (TLado lado : {TLado::Receber, TLado::Pagar}) {
        const int cod = lado == TLado::Receber ? 1 : 5;
        Documento(lado, cod, "D7", {100, 50});
        // This copy plays two parts: it is the old state handed to GravaDocumento for comparison
        // and the base for the edited versions.
        const TDocumento carregado = *CarregaDocumento(lado, cod, "D7");
        // meanwhile the cashier receives instalment 1 on another workstation
        QSqlDatabase caixa = banco->AbreOutra(lado == TLado::Receber ? "caixa1" : "caixa2");
        const TTabelasLado& t = Tabelas(lado);
        ExecutaSQL(QString("Update %1 set DataPagto = '2026-12-04', ValPagto = 100 Where Documento = 'D7' And NPrest = 1").arg(t.Itens), {}, caixa);

        // the register changes instalment 2 only: saved, and instalment 1 keeps its payment
        TDocumento novo = carregado;
        // Only the second instalment differs from the loaded copy, and so the payment made to the
        // first in the meantime does not stand in the way.
        novo.Itens[1].DataVenc = QDate(2027, 3, 1);
        GravaDocumento(&carregado, novo, {"ALTERAÇÃO DE PARCELA"});
        EXPECT_DOUBLE_EQ(Col(lado, cod, "D7", 1, "ValPagto").toDouble(), 100);
        EXPECT_EQ(Col(lado, cod, "D7", 2, "DataVenc").toDate(), QDate(2027, 3, 1));

        // changing instalment 1 from the loaded copy is refused: it was paid since it was loaded
        novo = carregado;
        // The label has nothing to do with the payment, yet the change is refused: an edited
        // instalment must still be in the state in which it was loaded.
        novo.Itens[0].Duplicata = "OUTRA";
        EXPECT_EQ(Erro([&] { GravaDocumento(&carregado, novo, {}); }), "A parcela D7/A foi alterada por outro usuário.");
        EXPECT_DOUBLE_EQ(Col(lado, cod, "D7", 1, "ValPagto").toDouble(), 100);
        EXPECT_EQ(Col(lado, cod, "D7", 1, "Duplicata").toString(), "D7/A");

        // the header changed on another workstation since the load: refused, nothing written
        ExecutaSQL(QString("Update %1 set Observacao = 'OUTRA ESTACAO' Where Documento = 'D7'").arg(t.Cabecalho), {}, caixa);
        const TDocumento recarregado = *CarregaDocumento(lado, cod, "D7");
        // Clearing the note on a fresh copy rebuilds what this station would hold had it loaded
        // the document before the other one wrote its note. The rest is current, so the header is
        // the only conflict.
        TDocumento velho = recarregado;
        velho.Cab.Observacao.clear();
        novo = velho;
        novo.Cab.Observacao = "MINHA";
        // An instalment change travels along with the header change, to show that a conflict in
        // the header also keeps the instalments from being written: the value stays at 50.
        novo.Itens[1].ValPrest = 60;
        EXPECT_TRUE(Erro([&] { GravaDocumento(&velho, novo, {}); }).startsWith("O documento D7 foi alterado por outro usuário"));
        EXPECT_DOUBLE_EQ(Col(lado, cod, "D7", 2, "ValPrest").toDouble(), 50);
        // Of the three attempts only the first was saved, and so one audit entry exists for this
        // side.
        EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = ?", {t.Modulo}), 1);
    }
}

TEST_F(RegistrosDb, GravaNovoDocumentoComRegras) {
    TDocumento d;
    d.Lado = TLado::Pagar;
    d.Cab.CodParc = 5;
    d.Cab.Documento = "NF77";
    d.Cab.DataEmi = QDate(2026, 12, 1);
    // Matches the three instalments of 80 produced below.
    d.Cab.ValFat = 240;
    d.Cab.Observacao = "TESTE";
    d.Cab.CodFinal = 1;
    d.Cab.CodConta = 20;
    TItemDocumento p;
    p.NPrest = 1;
    p.ValPrest = 80;
    p.DataVenc = QDate(2027, 1, 31);
    p.Competencia = "12/2026";
    // The repetition gives 31/01, 28/02 and 31/03, and the stored dates are compared with these
    // after the write.
    d.Itens = RepeteParcelaMensal(p, 3);
    EXPECT_EQ(Erro([&] {
                  // The items are removed from a copy, so d stays complete for the real write that
                  // follows.
                  TDocumento v = d;
                  v.Itens.clear();
                  GravaDocumento(nullptr, v, {});
              }),
              "Nenhuma parcela informada!");
    GravaDocumento(nullptr, d, {TextoInclusaoConta(TLado::Pagar, false, 5, "AUTOPECAS", "NF77")});
    EXPECT_EQ(Col(TLado::Pagar, 5, "NF77", 2, "DataVenc").toDate(), QDate(2027, 2, 28));
    EXPECT_EQ(Col(TLado::Pagar, 5, "NF77", 3, "DataVenc").toDate(), QDate(2027, 3, 31));
    // With nullptr as the old state the call means a new document, so an existing number is
    // refused and not updated.
    EXPECT_EQ(Erro([&] { GravaDocumento(nullptr, d, {}); }), "Erro! Documento já cadastrado!");
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato starting with 'INCLUSAO DE CONTA'"), 1);

    // a paid instalment can neither lose its values nor be deleted
    ExecutaSQL("Update CtItPag set DataPagto = '2027-01-31', ValPagto = 80 Where Documento = 'NF77' And NPrest = 1");
    // Loaded after the payment, so the old state is up to date and the two refusals below come
    // from the rule on paid instalments, not from a stale copy.
    const TDocumento c = *CarregaDocumento(TLado::Pagar, 5, "NF77");
    TDocumento n = c;
    n.Itens[0].ValPrest = 70;
    EXPECT_EQ(Erro([&] { GravaDocumento(&c, n, {}); }), "Não é possível alterar valores de parcela baixada!");
    n = c;
    n.Itens.removeFirst();
    EXPECT_EQ(Erro([&] { GravaDocumento(&c, n, {}); }), "Não é possível excluir duplicata baixada!");
}

TEST_F(RegistrosDb, ExclusaoRecusadaPorQualquerParcelaAgrupada) {
    for (TLado lado : {TLado::Receber, TLado::Pagar}) {
        const int cod = lado == TLado::Receber ? 1 : 5;
        Documento(lado, cod, "X9", {10, 20, 30});
        // only the last instalment read is in a group
        ExecutaSQL(QString("Update %1 set DocGrupo = 'AG4' Where Documento = 'X9' And NPrest = 3").arg(Tabelas(lado).Itens));
        const TDocumento d = *CarregaDocumento(lado, cod, "X9");
        // The wording depends on the side, but both messages name the group, AG4, which is held by
        // the third instalment alone. A check that stopped at the first instalment would let the
        // deletion through.
        const QString esperado = lado == TLado::Receber
            ? "Não é possível excluir documentos agrupados!\r\nPV pertencente ao agrupamento AG4!"
            : "Não é possível excluir documentos agrupados!\r\nConta pertencente ao agrupamento AG4!";
        EXPECT_EQ(Erro([&] { ExcluiDocumento(d, "X"); }), esperado);
        // All three instalments are still there, including the two that were in no group.
        EXPECT_EQ(Conta(QString("Select Count(*) From %1 Where Documento = 'X9'").arg(Tabelas(lado).Itens)), 3);
    }
    // a sales order's receivable and a received document stay
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, TotalPed) values (321, 1, 100)");
    // The document number equals the order number, and this match is what makes it the receivable
    // of an order that cannot be deleted here.
    Documento(TLado::Receber, 1, "321", {100});
    EXPECT_EQ(Erro([&] { ExcluiDocumento(*CarregaDocumento(TLado::Receber, 1, "321"), "JOSE"); }),
              "Não é possível excluir financeiro de PV!");
    Documento(TLado::Pagar, 5, "PG", {10});
    ExecutaSQL("Update CtItPag set ValPagto = 10, DataPagto = '2026-12-01' Where Documento = 'PG'");
    EXPECT_EQ(Erro([&] { ExcluiDocumento(*CarregaDocumento(TLado::Pagar, 5, "PG"), "A"); }), "Não é possível excluir documento recebido!");
}

TEST_F(RegistrosDb, AgrupaEExclusaoDoGrupoLiberaAsParcelas) {
    // Document 101 matches this order and X2 matches none, so the group mixes both kinds and the
    // effect on the order can be checked.
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, TotalPed) values (101, 1, 100)");
    Documento(TLado::Receber, 1, "101", {100, 100});
    Documento(TLado::Receber, 1, "X2", {50});
    TFiltroAgrupamento f;
    f.CodParc = 1;
    auto lista = ParcelasAgrupaveis(f);
    ASSERT_EQ(lista.size(), 3);
    TAgrupamento a;
    a.CodParc = 1;
    a.NomeParc = "JOSE DA SILVA";
    a.Emissao = QDate(2026, 12, 1);
    a.CodFinal = 1;
    a.CodLocalPag = 1;
    a.CodCondPag = 3;
    a.Membros = lista;
    // 100 + 100 + 50 = 250. The total is filled in by the caller from the listed members.
    for (const auto& m : lista) a.TotalDocumentos += m.Valor;
    a.Descontos = 10;
    const QString doc = Agrupa(a);
    // No document number was given, so the next one of the numbering is taken and returned.
    EXPECT_EQ(doc, "AG1");
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where DocGrupo = 'AG1'"), 3);
    // Three again, but other rows than above: these are the new instalments from the 30/60/90
    // condition, marked GRUPO, while the three before are the members that now point to AG1.
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where Documento = 'AG1' And DocGrupo = 'GRUPO'"), 3);
    // The new instalments hold the gross 250 and carry the discount of 10 in its own column; the
    // audit text shows the net 240,00.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) From CtItRec Where Documento = 'AG1'").toDouble(), 250);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Desconto) From CtItRec Where Documento = 'AG1'").toDouble(), 10);
    // Part of the group's discount is noted on the order itself and must return to 0 when the
    // group is deleted, as checked further down.
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrDescAgrup From Pedidos Where CodPed = 101").toDouble(), 4);
    EXPECT_EQ(ValorSQL("Select Relato From Auditoria Where Modulo = 'AGRUPAMENTO CONTAS A RECEBER'").toString(),
              "O usuário ANA criou o agrupamento AG1 para o cliente JOSE DA SILVA no valor de 240,00.");
    // Neither the members nor the group's own instalments are offered for grouping again.
    EXPECT_TRUE(ParcelasAgrupaveis(f).isEmpty());
    // the same document again is refused before anything is written
    a.Documento = "AG1";
    EXPECT_EQ(Erro([&] { Agrupa(a); }), "O documento informado já existe para o cliente!");

    // a grouped document cannot be deleted; the group can, and gives its instalments back
    EXPECT_FALSE(MotivoNaoExcluir(*CarregaDocumento(TLado::Receber, 1, "X2")).isEmpty());
    const TDocumento grupo = *CarregaDocumento(TLado::Receber, 1, "AG1");
    EXPECT_TRUE(grupo.Grupo());
    ExcluiDocumento(grupo, "JOSE DA SILVA");
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where DocGrupo is not null"), 0);
    // The members started with a discount of 1 from Documento, and after grouping and release no
    // instalment carries one.
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where Desconto <> 0"), 0);
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrDescAgrup From Pedidos Where CodPed = 101").toDouble(), 0);
    // The listing returns the same number as at the start, so the members can be grouped again.
    EXPECT_EQ(ParcelasAgrupaveis(f).size(), 3);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato starting with 'EXCLUSAO DE CONTA'"), 1);
}

TEST_F(RegistrosDb, AgrupamentoDeContasAPagarComDescontoProporcional) {
    Documento(TLado::Pagar, 5, "NF1", {60, 40});
    TFiltroAgrupamento f;
    f.Lado = TLado::Pagar;
    f.CodParc = 5;
    TAgrupamento a;
    a.Lado = TLado::Pagar;
    a.CodParc = 5;
    a.NomeParc = "AUTOPECAS BRASIL";
    a.Emissao = QDate(2026, 12, 1);
    a.Membros = ParcelasAgrupaveis(f);
    a.TotalDocumentos = 100;
    a.Descontos = 10;
    a.CodCondPag = 3;
    a.Especie = "BOLETO";
    EXPECT_EQ(Agrupa(a), "AG1");
    // members' shares follow their value over the group total (90)
    EXPECT_NEAR(Col(TLado::Pagar, 5, "NF1", 1, "Desconto").toDouble(), 10 * 60 / 90.0, 1e-9);
    EXPECT_EQ(ValorSQL("Select Duplicata From CtItPag Where Documento = 'AG1' And NPrest = 3").toString(), "AG1/C");
    // The new instalments divide the gross 100 into 33.33, 33.33 and the rest of 33.34.
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItPag Where Documento = 'AG1' And NPrest = 3").toDouble(), 33.34);
}

TEST_F(RegistrosDb, AgrupamentoRecusadoNadaGrava) {
    Documento(TLado::Receber, 1, "D1", {100, 50});
    TFiltroAgrupamento f;
    f.CodParc = 1;
    TAgrupamento a;
    a.CodParc = 1;
    a.Emissao = QDate(2026, 12, 1);
    a.CodFinal = 1;
    a.CodLocalPag = 1;
    a.CodCondPag = 3;
    // The list is taken once, before the cases run, so later changes in the database make it out
    // of date on purpose.
    a.Membros = ParcelasAgrupaveis(f);
    a.TotalDocumentos = 150;
    // muda edits a copy of the request, while antes changes the database, and that change stays
    // for the cases after it. The order therefore matters: the last case first takes back the
    // payment made by the one before and only then makes the instalment inactive. A discount of
    // 150 on 150 leaves 0, and DOCUMENTO123 has 12 characters where 10 are allowed.
    const struct {
        std::function<void(TAgrupamento&)> muda;
        std::function<void()> antes;
        QString erro;
    } casos[] = {
        {[](TAgrupamento& x) { x.CodCondPag = 4; }, [] {}, "Condição de pagamento sem parcelas! Escolha outra condição!"},
        {[](TAgrupamento& x) { x.Descontos = 150; }, [] {}, "Não é possível agrupar um somatório \r com valor menor ou igual a zero!"},
        {[](TAgrupamento& x) { x.Membros[0].CodParc = 2; }, [] {}, "As parcelas marcadas não são do cliente informado! Filtre novamente."},
        {[](TAgrupamento& x) { x.Documento = "DOCUMENTO123"; }, [] {},
         "O novo documento é longo demais para as duplicatas das parcelas!\r\nUse no máximo 10 caracteres."},
        // settled by the cashier after it was listed
        {[](TAgrupamento&) {}, [] { ExecutaSQL("Update CtItRec set DataPagto = '2026-12-01', ValPagto = 50 Where NPrest = 2"); },
         "A parcela D1/B foi alterada por outro usuário."},
        // inactivated after it was listed
        {[](TAgrupamento&) {}, [] { ExecutaSQL("Update CtItRec set DataPagto = null, ValPagto = 0, Inativa = 'S' Where NPrest = 2"); },
         "A parcela D1/B foi alterada por outro usuário."},
    };
    for (const auto& c : casos) {
        TAgrupamento x = a;
        c.muda(x);
        c.antes();
        EXPECT_EQ(Erro([&] { Agrupa(x); }), c.erro);
        // Covers both the automatic numbers and the typed one, so a header left behind by a failed
        // attempt would be found.
        EXPECT_EQ(Conta("Select Count(*) From CtReceb Where Documento starting with 'AG' Or Documento = 'DOCUMENTO123'"), 0);
        EXPECT_EQ(Conta("Select Count(*) From CtItRec Where DocGrupo is not null"), 0);
        EXPECT_EQ(Conta("Select Count(*) From Auditoria"), 0);
    }
}

TEST_F(RegistrosDb, FiltroDeDesdobramentosNaoCobraDuasVezes) {
    Documento(TLado::Receber, 1, "D1", {100});
    Documento(TLado::Receber, 1, "AG5", {40});
    ExecutaSQL("Update CtItRec set DocGrupo = 'GRUPO' Where Documento = 'AG5'");
    // a split of a group instalment, and a split already gathered into another group
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DocGrupo, Desdobr) values (1, 'AG5', 2, 'P1/D', 10, 'GRUPO', 'S')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DocGrupo, Desdobr) values (1, 'D1', 2, 'P1/D', 10, 'AG6', 'S')");
    TFiltroAgrupamento f;
    f.CodParc = 1;
    // Without splits only the instalment of D1 is left: AG5 belongs to a group, and both P1/D rows
    // are splits.
    EXPECT_EQ(ParcelasAgrupaveis(f).size(), 1);
    f.IncluirDesdobramentos = true;
    const auto l = ParcelasAgrupaveis(f);
    // The split in AG5 joins the instalment of D1. The other split was already gathered into AG6,
    // and offering it again would charge the same 10 twice.
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].Documento, "AG5");
    EXPECT_EQ(l[0].NPrest, 2);
    // credits come first and can be left out
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'CRED00000001', -10)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'CRED00000001', 1, -10)");
    f.IncluirDesdobramentos = false;
    // The credit is offered by default, as the filter has not been told to leave it out.
    EXPECT_EQ(ParcelasAgrupaveis(f).first().Documento, "CRED00000001");
    f.IncluirCreditos = false;
    EXPECT_EQ(ParcelasAgrupaveis(f).size(), 1);
}

TEST_F(RegistrosDb, NumeroAGUnicoComDuasEstacoes) {
    // Two workstations group instalments of two customers at once: the second waits on the
    // numbering, then starts again and takes the next number.
    Documento(TLado::Receber, 1, "D1", {100});
    Documento(TLado::Receber, 2, "D2", {100});
    Documento(TLado::Receber, 2, "AG7X", {1});   // not a number after AG: takes no part
    // Builds a request from the open instalments of one customer, keeping documents that start
    // with D. For customer 2 this leaves out AG7X, so both groups have one member of 100. No
    // document number is set, so Agrupa has to draw one.
    auto Grupo = [](int cod) {
        TFiltroAgrupamento f;
        f.CodParc = cod;
        TAgrupamento a;
        a.CodParc = cod;
        a.Emissao = QDate(2026, 12, 1);
        a.CodFinal = 1;
        a.CodLocalPag = 1;
        a.CodCondPag = 3;
        for (const auto& m : ParcelasAgrupaveis(f))
            if (m.Documento.startsWith('D')) {
                a.Membros << m;
                a.TotalDocumentos += m.Valor;
            }
        return a;
    };
    // Both requests are prepared before anything is locked, so the two stations compete only for
    // the number and not for the instalments.
    const TAgrupamento a1 = Grupo(1), a2 = Grupo(2);
    // The suggestion reserves nothing: the second station will end up with AG2 although AG1 is
    // what it would be shown now.
    EXPECT_EQ(SugereDocumentoAgrupamento(TLado::Receber), "AG1");

    QSqlDatabase primeira = banco->AbreOutra("primeira");
    IniciaTransacao(primeira);
    // Holds the numbering row for receivables and raises it to 1 without committing, the state of
    // a station halfway through its grouping.
    ExecutaSQL("Select Ultimo From NumeracaoAgrupamento Where Tipo = 'CR' With Lock", {}, primeira);
    ExecutaSQL("Update NumeracaoAgrupamento set Ultimo = 1 Where Tipo = 'CR'", {}, primeira);

    // Atomic because the new thread sets it while this one polls it. The two strings need no such
    // care, being read only after the thread has ended.
    std::atomic<bool> comecou{false};
    QString doc2, erro;
    const auto p = banco->Parametros();
    std::unique_ptr<QThread> segunda(QThread::create([&] {
        {
            // db has to be gone before the connection is removed below, hence the block around it.
            // The connection is opened in this thread because Qt binds it to the thread that
            // creates it.
            QSqlDatabase db = AbreConexao(p, "segunda");
            try {
                comecou = true;
                // Asks for a number and so has to wait on the row locked by the first station.
                doc2 = Agrupa(a2, db);
            } catch (const EOrvalis& e) {
                erro = e.Mensagem();
            }
        }
        FechaConexao("segunda");
        QSqlDatabase::removeDatabase("segunda");
    }));
    segunda->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return comecou.load(); }, 60000));
    QSqlDatabase observa = banco->AbreOutra("observa");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // A new transaction for each poll, as Firebird shows the monitoring tables unchanged
            // within one. The state 1 means a running statement, so a waiting lock request is
            // counted, and the query's own connection is left out since its text contains the same
            // words.
            IniciaTransacao(observa);
            const int esperando = ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 "
                                           "And Mon$Attachment_Id <> Current_Connection And Mon$Sql_Text Containing 'With Lock'",
                                           {}, observa)
                                      .toInt();
            ConfirmaTransacao(observa);
            return esperando > 0;
        },
        60000));
    // the first workstation writes its group under number 1 and commits
    TAgrupamento com1 = a1;
    // The number is given explicitly because the first station already drew it above by hand.
    com1.Documento = "AG1";
    Agrupa(com1, primeira);
    // Number and group become visible together. Committing only after the group is written keeps
    // the second station from seeing the number used without its document.
    ConfirmaTransacao(primeira);
    ASSERT_TRUE(segunda->wait(60000));
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    // The second station got its number without an error: it was made to wait, not refused.
    EXPECT_EQ(doc2, "AG2");
    EXPECT_EQ(Conta("Select Count(Distinct Documento) From CtReceb Where Documento in ('AG1', 'AG2')"), 2);
    EXPECT_EQ(SugereDocumentoAgrupamento(TLado::Receber), "AG3");
}

}  // namespace
