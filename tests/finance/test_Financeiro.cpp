/*
 * Checks the finance rules first on plain values and then against a test database. The plain tests
 * walk tables of cases through GeraParcelas, the closing-period and interest calculations,
 * document labels and the predicates that tell the state of an instalment. The database tests
 * build on two fixtures that insert the parent rows their documents need, then go through
 * ProximoDocCredito, the tables' own constraints and the Grava functions that store headers with
 * their instalments. Those writers work inside whatever transaction the caller holds, so the tests
 * also cover two connections competing for one customer and a rollback after a refused row.
 */
#include "finance/Financeiro.h"
#include "finance/NovosDocumentos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtCore/qtestsupport_core.h>
#include <QThread>
#include <atomic>
#include <cmath>

using namespace orv;
using namespace orv::financeiro;

// Pins the default way of sharing a value: each share is cut to whole cents and the first
// instalment takes what is left. For 100.01 in three, the cut share is 33.33, three of them make
// 99.99, and the missing 0.02 turns the first into 33.35. With 0.02 in three the cut share is 0,
// so the first carries it all.
TEST(GeraParcelas, DivideTruncandoEOPrimeiroLevaOResto) {
    const QDate emissao(2026, 12, 17);  // a Thursday
    // Due dates are emission plus days to closing plus the instalment's own days. For 'S' from
    // Thursday 17 December the closing adds 3 and the condition 7, giving the 27th; for 'M' it
    // adds 15, so 0 days falls on 1 January. 'N' adds nothing.
    const struct {
        double valor;
        QChar forma;
        QVector<int> dias;
        QStringList duplicatas;
        QVector<double> valores;
        QVector<QDate> vencimentos;
    } casos[] = {
        {100.01, 'N', {0, 30, 60}, {"123/A", "123/B", "123/C"}, {33.35, 33.33, 33.33},
         {emissao, QDate(2027, 1, 16), QDate(2027, 2, 15)}},
        {100.00, 'N', {30, 60, 90}, {"123/A", "123/B", "123/C"}, {33.34, 33.33, 33.33},
         {QDate(2027, 1, 16), QDate(2027, 2, 15), QDate(2027, 3, 17)}},
        {0.02, 'N', {10, 20, 30}, {"123/A", "123/B", "123/C"}, {0.02, 0, 0},
         {QDate(2026, 12, 27), QDate(2027, 1, 6), QDate(2027, 1, 16)}},
        // one instalment carries the bare order number
        {59.9, 'N', {0}, {"123"}, {59.9}, {emissao}},
        // the days to the period's closing are counted from the emission and added to every due date
        {10, 'M', {0, 30}, {"123/A", "123/B"}, {5, 5}, {QDate(2027, 1, 1), QDate(2027, 1, 31)}},
        {10, 'S', {7}, {"123"}, {10}, {QDate(2026, 12, 27)}},
    };
    for (const auto& c : casos) {
        const auto p = GeraParcelas(123, c.valor, emissao, c.forma, c.dias);
        // ASSERT, not EXPECT: a wrong count must end the test here, because the loop below indexes
        // the expected lists by the size of p.
        ASSERT_EQ(p.size(), c.dias.size()) << c.valor;
        double soma = 0;
        for (int i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].NPrest, i + 1);
            EXPECT_EQ(p[i].Duplicata, c.duplicatas[i]) << c.valor;
            EXPECT_DOUBLE_EQ(p[i].ValPrest, c.valores[i]) << c.valor << " parcela " << i + 1;
            EXPECT_EQ(p[i].DataVenc, c.vencimentos[i]) << c.valor << " parcela " << i + 1;
            soma += p[i].ValPrest;
        }
        // The sum is compared in whole cents, since adding doubles such as 33.33 may leave a tiny
        // binary error that an exact comparison would report.
        EXPECT_EQ(std::llround(soma * 100), std::llround(c.valor * 100)) << c.valor;
    }
    // a condition without instalment rows makes no receivable at all
    EXPECT_TRUE(GeraParcelas(123, 100, emissao, 'N', {}).isEmpty());
}

// The two ways a document's value is shared: where they differ (200 / 3) each keeps its own
// figures, and both add up to the value.
TEST(GeraParcelas, DivisaoCortadaOuArredondada) {
    // The rounded way gives each instalment but the last the rounded share, and the last takes the
    // difference. 1234.57 / 3 rounds to 411.52, two of them make 823.04, and the last is 411.53. A
    // negative value follows the same path: -90.01 gives -30, -30 and -30.01.
    const QDate emissao(2026, 12, 17);
    const struct {
        double valor;
        TDivisaoParcelas divisao;
        QVector<double> valores;
    } casos[] = {
        {200, TDivisaoParcelas::CortadaRestoNaPrimeira, {66.68, 66.66, 66.66}},
        {200, TDivisaoParcelas::ArredondadaRestoNaUltima, {66.67, 66.67, 66.66}},
        {100, TDivisaoParcelas::ArredondadaRestoNaUltima, {33.33, 33.33, 33.34}},
        {1234.57, TDivisaoParcelas::ArredondadaRestoNaUltima, {411.52, 411.52, 411.53}},
        {-90.01, TDivisaoParcelas::ArredondadaRestoNaUltima, {-30, -30, -30.01}},
    };
    for (const auto& c : casos) {
        // The document is passed as text here and as a number in the test above; both forms must
        // produce the same kind of labels and dates.
        const auto p = GeraParcelas(QStringLiteral("9"), c.valor, emissao, QStringLiteral("N"), {0, 30, 60}, c.divisao);
        ASSERT_EQ(p.size(), 3);
        double soma = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(p[i].ValPrest, c.valores[i]) << c.valor << " parcela " << i + 1;
            soma += p[i].ValPrest;
        }
        EXPECT_EQ(std::llround(soma * 100), std::llround(c.valor * 100)) << c.valor;
    }
    // An empty closing period is no period of the list: a day more, as DiasAteFechamento counts it.
    EXPECT_EQ(GeraParcelas(QStringLiteral("9"), 10, emissao, QString(), {30})[0].DataVenc, emissao.addDays(31));
}

// Skipping W leaves 25 letters, so index 21 is V, index 22 is X and index 24 is Z. The 26th
// instalment finds no letter and keeps only the slash, which means labels stop being distinct if a
// condition goes further; NPrest is what still tells them apart.
TEST(GeraParcelas, LetrasSemWEDepoisDaVigesimaQuintaNenhuma) {
    QVector<int> dias(26, 30);
    const auto p = GeraParcelas(QStringLiteral("7"), 260, QDate(2026, 1, 1), 'N', dias);
    EXPECT_EQ(p[21].Duplicata, "7/V");
    EXPECT_EQ(p[22].Duplicata, "7/X");  // no W
    EXPECT_EQ(p[24].Duplicata, "7/Z");
    EXPECT_EQ(p[25].Duplicata, "7/");
}

TEST(RegrasFinanceiras, DiasAteFechamento) {
    // The count runs to the day after the period closes, so the closing day itself gives 1 and not
    // 0. 'S' runs to the next Sunday, 'D' to the 11th, the 21st or the 1st, 'Q' to the 16th or the
    // 1st, and 'M' to the 1st. For example, 21 February 2027 under 'D' is 8 days from 1 March. 'N'
    // gives 0, and an unknown or empty letter gives 1.
    const struct {
        const char* periodo;
        QDate data;
        int dias;
    } casos[] = {
        {"S", QDate(2026, 12, 19), 1},   // Saturday
        {"S", QDate(2026, 12, 20), 7},   // Sunday
        {"D", QDate(2026, 12, 10), 1},
        {"D", QDate(2026, 12, 21), 11},  // to the 1st of the next month
        {"D", QDate(2027, 2, 21), 8},    // a short month
        {"D", QDate(2026, 12, 1), 10},
        {"Q", QDate(2026, 12, 15), 1},
        {"Q", QDate(2026, 12, 16), 16},
        {"Q", QDate(2027, 2, 16), 13},
        {"M", QDate(2026, 12, 31), 1},
        {"M", QDate(2027, 2, 28), 1},
        {"M", QDate(2028, 2, 28), 2},    // leap year
        {"M", QDate(2026, 12, 1), 31},
        {"N", QDate(2026, 12, 31), 0},
        {"X", QDate(2026, 12, 17), 1},
        {"", QDate(2026, 12, 17), 1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DiasAteFechamento(c.periodo, c.data), c.dias) << c.periodo << " " << c.data.toString().toStdString();
}

// Interest is value * ((1 + rate/100)^(days/30) - 1), with the rate in percent for 30 days. At 2%
// on 100, 60 days give 100 * (1.0404 - 1) = 4.04, where simple interest would give 4.00; 15 days
// give the square root of one month's factor.
TEST(RegrasFinanceiras, JurosCompostosPorDia) {
    // The reference day is passed in, so these results do not depend on the day the test runs.
    const QDate hoje(2026, 12, 17);
    // An instalment due today or later bears exactly 0, as does a zero rate below, so these are
    // compared without a tolerance.
    EXPECT_EQ(CalculaJuros(hoje, 100, 2, hoje), 0);
    EXPECT_EQ(CalculaJuros(hoje.addDays(5), 100, 2, hoje), 0);
    EXPECT_NEAR(CalculaJuros(hoje.addDays(-30), 100, 2, hoje), 2.0, 1e-9);
    EXPECT_NEAR(CalculaJuros(hoje.addDays(-60), 100, 2, hoje), 4.04, 1e-9);
    EXPECT_NEAR(CalculaJuros(hoje.addDays(-15), 100, 2, hoje), 100 * (std::sqrt(1.02) - 1), 1e-9);
    EXPECT_EQ(CalculaJuros(hoje.addDays(-30), 100, 0, hoje), 0);
    // The form that takes the due date as text refuses a day that does not exist instead of moving
    // it into March.
    EXPECT_THROW(CalculaJuros(QStringLiteral("31/02/2026"), 100), EConversao);
}

TEST(RegrasFinanceiras, DocumentosRotulosESituacoes) {
    // The prefix alone does not decide the kind: CRED with eight digits is a credit but with four
    // it is not, and AG needs a number after it.
    const struct {
        const char* doc;
        TTipoDocumento tipo;
    } tipos[] = {
        {"123", TTipoDocumento::Venda},        {"CRED00000001", TTipoDocumento::Credito},
        {"CRED0001", TTipoDocumento::Outro},   {"AG15", TTipoDocumento::Grupo},
        {"AG", TTipoDocumento::Outro},         {"NF 55", TTipoDocumento::Outro},
        {"", TTipoDocumento::Outro},
    };
    for (const auto& t : tipos) EXPECT_EQ(TipoDocumento(t.doc), t.tipo) << t.doc;

    EXPECT_TRUE(EhDuplicataDesdobro("P1/D"));
    EXPECT_FALSE(EhDuplicataDesdobro("P12/D"));  // a two-digit number is not recognised
    EXPECT_FALSE(EhDuplicataDesdobro("123/D"));
    // A label that is already a split moves on from its own number, so P1/D gives P2/D and the 3
    // is not used. Any other label starts from the second argument, which is how 123/A becomes
    // P3/D.
    EXPECT_EQ(ProximaDuplicataDesdobro("P1/D", 3), "P2/D");
    EXPECT_EQ(ProximaDuplicataDesdobro("123/A", 3), "P3/D");

    // No previous credit starts the series at 1. Otherwise the number after CRED goes up by one
    // and is padded back to eight digits, so 00000009 becomes 00000010. A rest that is not a
    // number throws rather than restarting the series.
    EXPECT_EQ(ProximoDocCreditoApos(std::nullopt), "CRED00000001");
    EXPECT_EQ(ProximoDocCreditoApos(QString("CRED00000041")), "CRED00000042");
    EXPECT_EQ(ProximoDocCreditoApos(QString("CRED00000009")), "CRED00000010");
    EXPECT_THROW(ProximoDocCreditoApos(QString("CREDITO")), EConversao);

    for (const auto& [letra, nome] : std::initializer_list<std::pair<const char*, const char*>>{
             {"C", "Em Carteira"}, {"D", "Descontado"}, {"V", "Devolvido"}, {"P", "Depositado"},
             {"R", "Repassado"}, {"G", "Pago"}, {"L", "Dev.Pago"}, {"T", "Reapresentado"}, {"X", ""}, {"", ""}})
        EXPECT_EQ(SituacaoCheque(letra), nome) << letra;
}

TEST(RegrasFinanceiras, EstadosDasParcelas) {
    const QDate hoje(2026, 12, 17);
    // Builds an instalment due the day before hoje, so whatever is open and not excluded by
    // another rule is also overdue.
    auto parcela = [&](double val, QDate pagto, const char* grupo, const char* inativa, const char* especie = "") {
        TParcela p;
        p.ValPrest = val;
        p.DataVenc = hoje.addDays(-1);
        p.DataPagto = pagto;
        p.DocGrupo = grupo;
        p.Inativa = inativa;
        p.Especie = especie;
        return p;
    };
    // The predicates differ on purpose of use, and these rows show where. An inactive instalment
    // is closed for receivables, yet AbertaPagar ignores that flag. One gathered into AG3 stays
    // open as a receivable but is neither overdue, receivable at the till nor open to pay, while
    // the text GRUPO is no group number and changes nothing. A credit is open but does not become
    // overdue.
    const struct {
        const char* nome;
        TParcela p;
        bool aberta, vencida, caixa, credito, abertaPagar;
    } casos[] = {
        {"ordinária", parcela(10, {}, "", "N"), true, true, true, false, true},
        {"NULL em INATIVA", parcela(10, {}, "", ""), true, true, true, false, true},
        {"paga", parcela(10, hoje, "", "N"), false, false, false, false, false},
        {"inativa", parcela(10, {}, "", "S"), false, false, false, false, true},
        {"de grupo", parcela(10, {}, "GRUPO", "N"), true, true, true, false, true},
        {"agrupada", parcela(10, {}, "AG3", "N"), true, false, false, false, false},
        {"crédito", parcela(-10, {}, "", "N", "CRÉDITO"), true, false, true, true, true},
        {"crédito usado", parcela(-10, hoje, "", "N", "CRÉDITO"), false, false, false, false, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(AbertaReceber(c.p), c.aberta) << c.nome;
        EXPECT_EQ(VencidaReceber(c.p, hoje), c.vencida) << c.nome;
        EXPECT_EQ(RecebivelNoCaixa(c.p, 100), c.caixa) << c.nome;
        EXPECT_EQ(CreditoAberto(c.p), c.credito) << c.nome;
        EXPECT_EQ(AbertaPagar(c.p), c.abertaPagar) << c.nome;
    }
    // The second argument is the value of the whole document: the same ordinary instalment that
    // passes with 100 is refused when the document is negative.
    EXPECT_FALSE(RecebivelNoCaixa(casos[0].p, -10));  // a credit document is not received

    // The open value adds the surcharge and takes off the discount: 100 + 5 - 2.5 = 102.5. The
    // document's discount sums both instalments, paid or not: 2.5 + 2 = 4.5. The total counts 100
    // for a, without its surcharge and discount, and 48 rather than 50 for the paid b, hence 148.
    TParcela a = parcela(100, {}, "", "N");
    a.Acrescimo = 5;
    a.Desconto = 2.5;
    TParcela b = parcela(50, hoje, "", "N");
    b.ValPagto = 48;
    b.Desconto = 2;
    EXPECT_DOUBLE_EQ(ValorAberto(a), 102.5);
    EXPECT_DOUBLE_EQ(DescontoDocumento({a, b}), 4.5);
    EXPECT_DOUBLE_EQ(TotalParcelas({a, b}), 148);
}

namespace {

// Supplies customers 1 and 2 for the tests on numbering and constraints. Customer 99, used below,
// is deliberately not among them.
class FinanceiroDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        // An override replaces the base SetUp, so it has to be called explicitly, and before the
        // inserts that rely on the prepared database.
        BancoTesteDb::SetUp();
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'BIA')");
    }

    // Writes a minimal credit: the header first, because an instalment without its header is
    // refused, then one instalment marked with kEspecieCredito. That mark is what makes
    // ProximoDocCredito count it. Pass the connection when the rows must belong to that
    // connection's open transaction.
    static void Credito(int codCli, const QString& doc, QSqlDatabase db = zcnOrvalis()) {
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (?, ?, -10)", {codCli, doc}, db);
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, Especie) values (?, ?, 1, -10, ?)",
                   {codCli, doc, kEspecieCredito}, db);
    }
};

}  // namespace

TEST_F(FinanceiroDb, ProximoDocCreditoPorCliente) {
    EXPECT_EQ(ProximoDocCredito(1), "CRED00000001");
    Credito(1, "CRED00000041");
    Credito(2, "CRED00000077");
    // a document of another kind of the same customer does not count
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, 'CRED99999999', 10)");
    // Especie is left out here, and that is the only thing that keeps this document from pushing
    // the next number past 99999999.
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'CRED99999999', 1, 10)");
    // Each customer has a separate series: 41 leads to 42 for customer 1 although customer 2
    // already stands at 77.
    EXPECT_EQ(ProximoDocCredito(1), "CRED00000042");
    EXPECT_EQ(ProximoDocCredito(2), "CRED00000078");
    // A customer that does not exist is an error, not a customer without credits whose series
    // would start at 1.
    EXPECT_THROW(ProximoDocCredito(99), EOrvalis);
    // a hand-typed credit whose rest is not a number is refused, not read as 0
    Credito(1, "CREDX");
    EXPECT_THROW(ProximoDocCredito(1), EConversao);
}

TEST_F(FinanceiroDb, DuasEstacoesCreditandoUmClienteAoMesmoTempo) {
    // The first workstation takes its number and holds its transaction open; the second, started
    // meanwhile, waits on the customer, then starts again and takes the next number: both commit.
    QSqlDatabase primeira = banco->AbreOutra("primeira");
    // The number is read and the credit inserted in one open transaction. Until it commits, the
    // other connection cannot see CRED00000001, so only the lock on the customer keeps it from
    // taking the same number.
    IniciaTransacao(primeira);
    const QString doc1 = ProximoDocCredito(1, primeira);
    Credito(1, doc1, primeira);

    // Set in the worker and polled by the main thread, hence atomic. doc2 and erro are plain
    // strings, so the main thread may read them only after wait() has returned.
    std::atomic<bool> comecou{false};
    QString doc2, erro;
    const auto p = banco->Parametros();
    std::unique_ptr<QThread> segunda(QThread::create([&] {
        {
            // Qt allows a connection to be used only in the thread that created it, so the worker
            // opens its own. The surrounding block makes db go out of scope before removeDatabase,
            // which expects no live handle on the connection.
            QSqlDatabase db = AbreConexao(p, "segunda");
            try {
                // The body may run more than once, so everything in it must bear repetition: doc2
                // is simply overwritten, and the number is asked for again on each attempt instead
                // of being kept from the failed one.
                RepeteEmConflito(db, [&] {
                    comecou = true;
                    doc2 = ProximoDocCredito(1, db);
                    Credito(1, doc2, db);
                });
            } catch (const EOrvalis& e) {
                // The exception must not leave the thread function; its message is carried out and
                // checked by the main thread after the join.
                erro = e.Mensagem();
            }
        }
        FechaConexao("segunda");
        QSqlDatabase::removeDatabase("segunda");
    }));
    segunda->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return comecou.load(); }, 60000));
    // Commit only once the second workstation waits on the customer's lock (seen from a third
    // attachment, each read a fresh snapshot), so the test always exercises the contention.
    QSqlDatabase observa = banco->AbreOutra("observa");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            IniciaTransacao(observa);
            // This query contains the words 'With Lock' itself, so without leaving out the current
            // connection it would count itself and report a waiter at once. State 1 marks a
            // statement that is being executed, which includes one blocked on a lock.
            const int esperando = ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 "
                                           "And Mon$Attachment_Id <> Current_Connection And Mon$Sql_Text Containing 'With Lock'",
                                           {}, observa)
                                      .toInt();
            ConfirmaTransacao(observa);
            return esperando > 0;
        },
        60000));
    // Releases the customer. The second connection can then see CRED00000001 as committed and ends
    // up with CRED00000002.
    ConfirmaTransacao(primeira);
    ASSERT_TRUE(segunda->wait(60000));
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(doc1, "CRED00000001");
    EXPECT_EQ(doc2, "CRED00000002");
    // Counts from the default connection, so both instalments must really have been committed and
    // not merely inserted.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where CodCli = 1").toInt(), 2);
}

TEST_F(FinanceiroDb, ParcelasAcompanhamODocumento) {
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat) values (1, '10', 20)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '10', 1, 10, '2027-01-10')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '10', 2, 10, '2027-02-10')");
    // a document moved to another customer takes its instalments along, and deleting it deletes them
    ExecutaSQL("Update CtReceb set CodCli = 2 Where CodCli = 1 And Documento = '10'");
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where CodCli = 2").toInt(), 2);
    ExecutaSQL("Delete From CtReceb Where CodCli = 2 And Documento = '10'");
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec").toInt(), 0);

    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS')");
    ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat) values (5, '77', 30)");
    ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc, Competencia) "
               "values (5, '77', 1, 30, '2027-01-10', '12/2026')");
    // Each statement is built to break one rule. The competence must have a real month and not be
    // an empty input mask; an instalment needs an existing header and a number above 0; a payable
    // needs an existing supplier. Number 2 is used for document 77 because number 1 is already
    // there, and a repeated key would hide the rule being tested.
    const struct {
        const char* sql;
        bool aceito;
    } casos[] = {
        {"Insert into CtItPag (CodFor, Documento, NPrest, DataVenc, Competencia) values (5, '77', 2, '2027-01-10', '13/2026')", false},
        {"Insert into CtItPag (CodFor, Documento, NPrest, DataVenc, Competencia) values (5, '77', 2, '2027-01-10', '  /    ')", false},
        {"Insert into CtItPag (CodFor, Documento, NPrest, DataVenc) values (5, '78', 1, '2027-01-10')", false},
        {"Insert into CtItPag (CodFor, Documento, NPrest, DataVenc) values (5, '77', 0, '2027-01-10')", false},
        {"Insert into CtPagar (CodFor, Documento) values (6, '1')", false},
        {"Insert into CtItRec (CodCli, Documento, NPrest, Inativa) values (1, 'X', 1, 'S')", false},
    };
    for (const auto& c : casos) {
        bool aceito = true;
        // Only EBancoDados counts as a refusal by the database; another kind of exception is not
        // caught here and fails the test.
        try {
            ExecutaSQL(c.sql);
        } catch (const EBancoDados&) {
            aceito = false;
        }
        EXPECT_EQ(aceito, c.aceito) << c.sql;
    }
    ExecutaSQL("Delete From CtPagar Where CodFor = 5");
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItPag").toInt(), 0);
}

// ---- The writer of new documents (NovosDocumentos.h) ----------------------------------------------

namespace {

const QDate kEmissaoNovos(2026, 12, 17);   // a Thursday

// Every column of the rows of one document, in key order: what a writer leaves NULL and what the
// table's defaults fill both show.
QStringList ColunasDoDocumento(const QString& sql, const QVariantList& chave) {
    // Gives one string per row, as NAME=value pairs joined by spaces in the order of the Select.
    // The expected texts below depend on that order, so a column added or moved in a query changes
    // them too. NULL is spelled out because toString() would make it look the same as an empty
    // text.
    QStringList r;
    QSqlQuery q = ExecutaSQL(sql, chave);
    while (q.next()) {
        QStringList l;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            l << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        r << l.join(' ');
    }
    return r;
}

// Inserts the customer, supplier and payment type that the documents refer to. The readers below
// are fixed on customer 1 and supplier 5, so a document written under another key would come back
// as an empty list.
class NovosDocumentosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
    }
    static QStringList Receber(const QString& doc) {
        // The header row comes first and the instalments follow by number, so index 0 is the
        // header, index i is instalment i, and the size is one more than the number of
        // instalments.
        return ColunasDoDocumento("Select DataEmi, ValFat, CodFinal, CodPed, CodConta, Observacao, Especie, CodLocalPag "
                              "From CtReceb Where CodCli = 1 And Documento = ?", {doc}) +
               ColunasDoDocumento("Select NPrest, Duplicata, ValPrest, DataVenc, Acrescimo, Desconto, DataPagto, ValPagto, Inativa, "
                              "Especie, PedOrigem, DocGrupoPvOrigem, DocGrupo, BoletaChegou, Desdobr, AcrescTR, DescTR, FezRemessa, "
                              "StatusSerasa, CodUC, CodLanc From CtItRec Where CodCli = 1 And Documento = ? Order by NPrest", {doc});
    }
    static QStringList Pagar(const QString& doc) {
        return ColunasDoDocumento("Select DataEmi, ValFat, CodConta, Observacao, CodFinal From CtPagar Where CodFor = 5 And Documento = ?",
                              {doc}) +
               ColunasDoDocumento("Select NPrest, Duplicata, DataVenc, ValPrest, ValPagto, DataPagto, DocGrupo, Acrescimo, Desconto, "
                              "BoletaChegou, Desdobr, AcrescTR, DescTR From CtItPag Where CodFor = 5 And Documento = ? Order by NPrest",
                              {doc});
    }
};

}  // namespace

// The shapes the processes write: a sale settling its cash instalment at once, a warranty's
// exchange with the last instalment taking the rest, a customer credit of one unlabelled
// instalment. Whatever a shape does not give is NULL or the table's own default.
TEST_F(NovosDocumentosDb, ContaReceberComSuasParcelas) {
    TNovaContaReceber venda;
    venda.CodCli = 1;
    venda.Documento = "41";
    venda.Emissao = kEmissaoNovos;
    venda.ValFat = 1234.57;
    venda.CodFinal = 1;
    TCondicaoParcelas vista;
    vista.Periodo = "N";
    vista.Dias = {0, 30};
    // Settles the instalment that falls due on the emission day: the first is written with that
    // day as DATAPAGTO and its full 617.29 as VALPAGTO. The second, due 30 days later, stays open
    // with 0 paid.
    vista.BaixaAVista = true;
    GravaContaReceber(venda, vista);
    EXPECT_EQ(Receber("41"),
              QStringList({"DATAEMI=2026-12-17 VALFAT=1234.57 CODFINAL=1 CODPED=NULL CODCONTA=NULL OBSERVACAO=NULL ESPECIE=NULL CODLOCALPAG=NULL",
                           "NPREST=1 DUPLICATA=41/A VALPREST=617.29 DATAVENC=2026-12-17 ACRESCIMO=0 DESCONTO=0 DATAPAGTO=2026-12-17 "
                           "VALPAGTO=617.29 INATIVA=N ESPECIE=NULL PEDORIGEM=NULL DOCGRUPOPVORIGEM=NULL DOCGRUPO=NULL BOLETACHEGOU=N "
                           "DESDOBR=N ACRESCTR=0 DESCTR=0 FEZREMESSA=0 STATUSSERASA=NULL CODUC=NULL CODLANC=NULL",
                           "NPREST=2 DUPLICATA=41/B VALPREST=617.28 DATAVENC=2027-01-16 ACRESCIMO=0 DESCONTO=0 DATAPAGTO=NULL "
                           "VALPAGTO=0 INATIVA=N ESPECIE=NULL PEDORIGEM=NULL DOCGRUPOPVORIGEM=NULL DOCGRUPO=NULL BOLETACHEGOU=N "
                           "DESDOBR=N ACRESCTR=0 DESCTR=0 FEZREMESSA=0 STATUSSERASA=NULL CODUC=NULL CODLANC=NULL"}));

    // The copy keeps customer, emission and CodFinal from the sale; only what differs is set
    // again.
    TNovaContaReceber troca = venda;
    troca.Documento = "42";
    troca.ValFat = 200;
    troca.Observacao = QStringLiteral("TROCA REF. GARANTIA Nº 3");
    TCondicaoParcelas mes{"M", {0, 30, 60}, TDivisaoParcelas::ArredondadaRestoNaUltima, false, "GARANTIA"};
    GravaContaReceber(troca, mes);
    const QStringList t = Receber("42");
    // Header plus three instalments; the size is asserted because t[0] to t[3] are read below.
    ASSERT_EQ(t.size(), 4);
    EXPECT_TRUE(t[0].contains("OBSERVACAO=TROCA REF. GARANTIA Nº 3")) << t[0].toStdString();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(t[i].contains("DATAPAGTO=NULL VALPAGTO=0 INATIVA=N ESPECIE=GARANTIA")) << t[i].toStdString();
        // The space after the letter belongs to the match: it ends the field, so a longer label
        // such as 42/AB would not pass.
        EXPECT_TRUE(t[i].contains(QStringLiteral("DUPLICATA=42/%1 ").arg(QChar('A' + i - 1)))) << t[i].toStdString();
    }
    // The month's closing (1 January) is added to every due date; the last takes the rest.
    EXPECT_TRUE(t[1].contains("VALPREST=66.67 DATAVENC=2027-01-01")) << t[1].toStdString();
    // 17 December plus 15 days to closing plus 60 is 2 March. The value is 200 less two shares of
    // 66.67.
    EXPECT_TRUE(t[3].contains("VALPREST=66.66 DATAVENC=2027-03-02")) << t[3].toStdString();

    TNovaContaReceber credito = venda;
    credito.Documento = "CRED00000001";
    credito.ValFat = -50;
    // The copied sale carries CodFinal 1, so it has to be cleared for the column to be written as
    // NULL.
    credito.CodFinal.reset();
    TNovaParcelaReceber p;
    // This form of GravaContaReceber takes instalments already built and does not generate labels:
    // Duplicata is left unset and must arrive as NULL, not as the document number that
    // GeraParcelas would give a single instalment.
    p.NPrest = 1;
    p.ValPrest = -50;
    p.DataVenc = QDate(2027, 1, 31);
    p.Especie = kEspecieCredito;
    p.DocGrupoPvOrigem = "AG7";
    GravaContaReceber(credito, QVector<TNovaParcelaReceber>{p});
    const QStringList c = Receber("CRED00000001");
    ASSERT_EQ(c.size(), 2);
    EXPECT_TRUE(c[0].contains("CODFINAL=NULL")) << c[0].toStdString();
    EXPECT_TRUE(c[1].startsWith("NPREST=1 DUPLICATA=NULL VALPREST=-50 DATAVENC=2027-01-31 ACRESCIMO=0 DESCONTO=0 DATAPAGTO=NULL "
                                "VALPAGTO=0 INATIVA=N ESPECIE=CRÉDITO PEDORIGEM=NULL DOCGRUPOPVORIGEM=AG7"))
        << c[1].toStdString();

    // A condition without instalments: the document alone, for the caller that asks for it.
    TNovaContaReceber so = venda;
    so.Documento = "43";
    // Dias stays empty, so GeraParcelas yields nothing and only the header is stored; this is
    // accepted, not treated as an error.
    TCondicaoParcelas semParcelas;
    semParcelas.Periodo = "N";
    GravaContaReceber(so, semParcelas);
    EXPECT_EQ(Receber("43").size(), 1);
}

TEST_F(NovosDocumentosDb, ContaPagarEParcelasDeOutraCondicao) {
    // The payable side takes the output of GeraParcelas directly, while a receivable can be given
    // the condition and generate its own.
    const QVector<TParcelaGerada> parcelas = GeraParcelas(QStringLiteral("1001"), 100, kEmissaoNovos, QStringLiteral("N"), {30, 60});
    GravaContaPagar({5, "1001", kEmissaoNovos, 100, std::nullopt}, parcelas);
    const QString aberta = " VALPAGTO=0 DATAPAGTO=NULL DOCGRUPO=NULL ACRESCIMO=0 DESCONTO=0 BOLETACHEGOU=N DESDOBR=N ACRESCTR=0 DESCTR=0";
    EXPECT_EQ(Pagar("1001"), QStringList({"DATAEMI=2026-12-17 VALFAT=100 CODCONTA=NULL OBSERVACAO=NULL CODFINAL=NULL",
                                          "NPREST=1 DUPLICATA=1001/A DATAVENC=2027-01-16 VALPREST=50" + aberta,
                                          "NPREST=2 DUPLICATA=1001/B DATAVENC=2027-02-15 VALPREST=50" + aberta}));
    // The change of a closed invoice: the old instalments go, the header stays, the new ones come.
    ExecutaSQL("Delete from CtItPag Where CodFor = 5 and Documento = '1001'");
    // Writes instalments only and expects the header to exist. The old ones must be deleted first,
    // since the numbering starts again at 1 and would repeat a key. The single new instalment
    // takes the bare 1001 as its label.
    GravaParcelasPagar(5, "1001", GeraParcelas(QStringLiteral("1001"), 100, kEmissaoNovos, QStringLiteral("N"), {10}));
    EXPECT_EQ(Pagar("1001"), QStringList({"DATAEMI=2026-12-17 VALFAT=100 CODCONTA=NULL OBSERVACAO=NULL CODFINAL=NULL",
                                          "NPREST=1 DUPLICATA=1001 DATAVENC=2026-12-27 VALPREST=100" + aberta}));
}

// The writer runs in the caller's transaction and commits nothing: a refused instalment leaves
// nothing of the document once the caller rolls back.
TEST_F(NovosDocumentosDb, NadaFicaQuandoOChamadorDesfaz) {
    TNovaContaReceber d;
    d.CodCli = 1;
    d.Documento = "77";
    d.Emissao = kEmissaoNovos;
    d.ValFat = 20;
    TNovaParcelaReceber p;
    p.NPrest = 1;
    p.ValPrest = 10;
    p.DataVenc = kEmissaoNovos;
    try {
        // The transaction object lives inside the try block. When the writer throws, Confirma is
        // skipped and unwinding destroys t, which undoes the header already inserted, before the
        // catch body runs.
        TTransacao t(zcnOrvalis());
        GravaContaReceber(d, QVector<TNovaParcelaReceber>{p, p});   // the same key twice
        t.Confirma();
        FAIL() << "a chave repetida passou";
    } catch (const EBancoDados& e) {
        // Makes sure the refusal came from the repeated key and not from some other constraint
        // that would make the test pass for the wrong reason.
        EXPECT_TRUE(e.ChaveDuplicada());
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From CtReceb Where Documento = '77'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where Documento = '77'").toInt(), 0);
    try {
        TTransacao t(zcnOrvalis());
        // The labels 88/A and 88/B differ but both instalments have number 1, which shows that the
        // key rests on the number and not on the label.
        GravaContaPagar({5, "88", kEmissaoNovos, 20, std::nullopt},
                        {{1, "88/A", kEmissaoNovos, 10, 0}, {1, "88/B", kEmissaoNovos, 10, 0}});
        t.Confirma();
        FAIL() << "a chave repetida passou";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveDuplicada());
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From CtPagar Where Documento = '88'").toInt(), 0);
}
