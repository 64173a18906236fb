/*
 * Checks the bank slip calculations against fixed expected values: due date factors, check digits,
 * own numbers, the 44-digit bar code, its typeable line and the bar pattern. Data flows from an
 * account and a title to the own number and the bar code, from there to the line, and back from
 * the line to the bar code. Invalid input is expected to raise EOrvalis, and some tests compare
 * its exact message. No database or window is involved.
 */
#include "foundation/Erros.h"
#include "platform/Boletos.h"
#include "platform/CodigoBarras.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
// Due date whose factor is f in the first cycle, counted in days from 1997-10-07: Fator(1000) is
// 2000-07-03. This holds up to 9999, after which the factor starts again at 1000.
QDate Fator(int f) { return QDate(1997, 10, 7).addDays(f); }

// Returns the text of the EOrvalis thrown by f, or a marker that matches no expected message when
// nothing is thrown. Other exception types pass through and fail the test.
QString Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<nenhum erro>");
}
}  // namespace

TEST(Boletos, FatorDeVencimentoReiniciaEm2025) {
    // The pairs sit on both sides of each restart: 9999 on 2025-02-21 is followed by 1000, and the
    // cycle of 9000 days ends again on 2049-10-13. A null date gives 0, which has no date to go
    // back to and is left out of the return check.
    struct { QDate data; int fator; } casos[] = {
        {QDate(2000, 7, 3), 1000},  {QDate(2000, 7, 4), 1001},  {QDate(2002, 5, 1), 1667},
        {QDate(2010, 11, 17), 4789}, {QDate(2014, 3, 12), 6000}, {QDate(2025, 2, 21), 9999},
        {QDate(2025, 2, 22), 1000}, {QDate(2025, 2, 23), 1001}, {QDate(2029, 5, 20), 2548},
        {QDate(2049, 10, 13), 9999}, {QDate(2049, 10, 14), 1000}, {QDate(), 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FatorVencimento(c.data), c.fator) << c.data.toString(Qt::ISODate).toStdString();
        // Back to the date, seen from a day near it (the factor alone is ambiguous across cycles).
        if (c.fator) {
            EXPECT_EQ(DataDoFator(c.fator, c.data.addDays(-200)), c.data) << c.fator;
        }
    }
    // The same factor 1000 gives two dates, and the reference day selects the nearer one:
    // 2000-07-03 seen from 2001, 2025-02-22 seen from December 2024.
    EXPECT_EQ(DataDoFator(1000, QDate(2001, 1, 1)), QDate(2000, 7, 3));
    EXPECT_EQ(DataDoFator(1000, QDate(2024, 12, 1)), QDate(2025, 2, 22));
    // Factors below 1000 exist only in the first cycle, so 451 means 1999-01-01 even when seen
    // from 2026.
    EXPECT_EQ(DataDoFator(451, QDate(2026, 1, 1)), QDate(1999, 1, 1));
    EXPECT_THROW(DataDoFator(10000, QDate(2026, 1, 1)), EOrvalis);
}

TEST(Boletos, DigitosVerificadores) {
    // Weights 2 and 1 alternate from the right, and the digits of each product are added: 9×2 = 18
    // gives 9, then 5, 9 and 1×2 = 2, in all 25; the digit missing to reach 30 is 5.
    EXPECT_EQ(Modulo10("001905009"), 5);
    EXPECT_EQ(Modulo10("4014481606"), 9);
    // The general digit is never 0: remainders giving 0, 10 or 11 become 1.
    EXPECT_EQ(DigitoGeral("1049324200000321120055077222133347777777771"), 4);
    // Long enough to make the weights 2 to 9 start over: from the right 9×2 + 1×3 + 4×9, then 1×2
    // again, is 59. The remainder by 11 is 4, and 11 − 4 = 7.
    EXPECT_EQ(Modulo11("14000000000000019"), 7);
    EXPECT_EQ(Modulo11("005507"), 7);
    // The second digit is computed with the first already appended. For 00000702 the modulo 10 sum
    // is 9, giving 1; then 000007021 with weights 2 to 7 sums 43, remainder 10, giving 1 again.
    EXPECT_EQ(DigitoDuploBanrisul("00000702"), "11");
    EXPECT_EQ(DigitoDuploBanrisul("22832563"), "51");
    EXPECT_THROW(Modulo10("12a4"), EOrvalis);
    EXPECT_THROW(Modulo10(""), EOrvalis);
}

// One worked example per bank: own number with its digit, bar code and typeable line.
TEST(Boletos, CodigoBarrasELinhaPorBanco) {
    struct Caso {
        const char* nome;
        TContaBoleto conta;
        QString nn;
        QDate venc;
        double valor;
        QString nnImpresso, barras, linha;
    };
    auto conta = [](int banco, QString ag, QString cc, QString cart, QString ced = {}, QString var = {}) {
        TContaBoleto c;
        c.Banco = banco; c.Agencia = ag; c.Conta = cc; c.Carteira = cart; c.CodigoCedente = ced; c.Variacao = var;
        return c;
    };
    TContaBoleto banrisul = conta(41, "1102", "", "1", "9000150");
    // With this off, the free field expected below begins with 2.
    banrisul.BancoEmite = false;
    // A bar code is bank (3), currency 9, general digit, factor (4), value in cents (10) and free
    // field (25). For Caixa: 104, 9, 4, 3242, 0000032112, then the rest. An empty bar code here
    // means that only the line is given.
    const Caso casos[] = {
        {"BB convênio 4", conta(1, "1606", "06809350", "31", "0500"), "9401448", Fator(3737), 1.00, "05009401448-1",
         "00193373700000001000500940144816060680935031", "00190.50095 40144.816069 06809.350314 3 37370000000100"},
        {"Caixa SIGCB", conta(104, "", "", "14", "005507"), "14222333777777777", Fator(3242), 321.12, "14/222333777777777-2",
         "10494324200000321120055077222133347777777771", "10490.05505 77222.133348 77777.777713 4 32420000032112"},
        {"Bradesco", conta(237, "0031", "0095279", "04"), "00317720028", Fator(1001), 0, "04/00317720028-3",
         "23797100100000000000031040031772002800952790", "23790.03102 40031.772003 28009.527905 7 10010000000000"},
        {"Itaú", conta(341, "0810", "53678", "175"), "12345678", QDate(2009, 8, 14), 0, "175/12345678-4",
         "34191432900000000001751234567840810536789000", "34191.75124 34567.840813 05367.890000 1 43290000000000"},
        // Exception wallet: the DAC leaves agency and account out.
        {"Itaú 168", conta(341, "0810", "53678", "168"), "00258281", Fator(2525), 135.00, "168/00258281-0",
         "", "34191.68004 25828.100815 05367.890000 7 25250000013500"},
        {"Santander", conta(33, "", "", "101", "0282033"), "566612457800", Fator(2046), 273.71, "566612457800-2",
         "", "03399.02827 03356.661243 57800.201014 8 20460000027371"},
        {"Sicoob", conta(756, "4327", "", "1", "0229385", "01"), "0000002", QDate(2016, 2, 18), 50.00, "0000002-4",
         "", "75691.43279 01022.938508 00000.240010 2 67080000005000"},
        {"Banrisul", banrisul, "22832563", QDate(2015, 6, 26), 1278.90, "22832563-51",
         "04191647100001278902111029000150228325634059", "04192.11107 29000.150226 83256.340593 1 64710000127890"},
        {"HSBC CSB", conta(399, "0054", "6666666", "CSB"), "1111122222", Fator(1001), 311.55, "11111222225",
         "39998100100000311551111122222500546666666001", "39991.11119 22222.500542 66666.660015 8 10010000031155"},
        {"Mercantil", conta(389, "0165", "25179", ""), "0000082475", QDate(2012, 11, 15), 1.00, "0000082475-4",
         "", "38990.16509 00008.247546 00002.517928 1 55180000000100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTituloBoleto t;
        t.NossoNumero = c.nn;
        t.Vencimento = c.venc;
        t.Valor = c.valor;
        EXPECT_EQ(NossoNumeroBoleto(c.conta, t).Impresso, c.nnImpresso);
        const QString barras = CodigoBarrasBoleto(c.conta, t);
        if (!c.barras.isEmpty()) {
            EXPECT_EQ(barras, c.barras);
        }
        // The line carries all 44 digits in another order, so it checks the bar code even where
        // none is listed. Caixa's free field is cut into 00550, 7722213334 and 7777777771; the
        // first piece follows bank and currency, and each field gets its own modulo 10 digit.
        EXPECT_EQ(LinhaDigitavel(barras), c.linha);
        EXPECT_EQ(CodigoBarrasDaLinha(c.linha), barras);
    }
}

TEST(Boletos, DigitosDoNossoNumeroPorBanco) {
    TContaBoleto brad;
    brad.Banco = 237; brad.Carteira = "19";
    TContaBoleto itau;
    itau.Banco = 341; itau.Agencia = "0057"; itau.Conta = "12345"; itau.Carteira = "110";
    TContaBoleto sicoob;
    sicoob.Banco = 756; sicoob.Agencia = "0001"; sicoob.CodigoCedente = "19";
    TContaBoleto caixa;
    caixa.Banco = 104; caixa.Carteira = "14";
    // Bradesco's numbers cover an ordinary digit and both special ones. Wallet 19 plus the number,
    // with weights 2 to 7, sums 69, 67 and 77; the remainders by 11 are 3, 1 and 0, giving 8, then
    // 10 written as P, then 0.
    struct { const TContaBoleto* conta; QString nn, digito; } casos[] = {
        {&brad, "00000000002", "8"}, {&brad, "00000000001", "P"}, {&brad, "00000000006", "0"},
        {&itau, "12345678", "8"},    {&sicoob, "21", "8"},       {&caixa, "19", "7"},
    };
    for (const auto& c : casos) {
        TTituloBoleto t;
        t.NossoNumero = c.nn;
        EXPECT_EQ(NossoNumeroBoleto(*c.conta, t).Digito, c.digito) << c.conta->Banco << " " << c.nn.toStdString();
    }
    // BB with a 7-digit agreement: 17 digits, no check digit, and the free field starts with six zeros.
    TContaBoleto bb;
    // The sequence is padded to ten digits after the agreement: 1234567 + 0000000123. The free
    // field is then 6 zeros, those 17 digits and wallet 17, which makes 25.
    bb.Banco = 1; bb.CodigoCedente = "1234567"; bb.Carteira = "17";
    TTituloBoleto t;
    t.NossoNumero = "0000123";
    EXPECT_EQ(NossoNumeroBoleto(bb, t).Impresso, "12345670000000123");
    EXPECT_EQ(CampoLivre(bb, t), "0000001234567000000012317");
}

TEST(Boletos, DadosRecusadosComMensagem) {
    TContaBoleto c;
    c.Banco = 341; c.Agencia = "0810"; c.Conta = "53678"; c.Carteira = "175";
    TTituloBoleto t;
    // Nine significant digits against Itaú's eight. From here on each step spoils one value and
    // puts a valid one back before the next, so that a single refusal is possible at a time.
    t.NossoNumero = "123456789";
    t.Vencimento = QDate(2026, 1, 10);
    EXPECT_EQ(Mensagem([&] { CodigoBarrasBoleto(c, t); }), "Tamanho Máximo do Nosso Número é: 8");
    t.NossoNumero = "00012345678";  // surplus leading zeros are not a longer number
    EXPECT_NO_THROW(CodigoBarrasBoleto(c, t));
    // In cents this is 10,000,000,000, eleven digits for a field of ten.
    t.Valor = 100000000.00;
    EXPECT_EQ(Mensagem([&] { CodigoBarrasBoleto(c, t); }), "Valor do boleto acima do limite do código de barras: 100.000.000,00");
    t.Valor = -1;
    EXPECT_EQ(Mensagem([&] { CodigoBarrasBoleto(c, t); }), "Valor do boleto não pode ser negativo!");
    t.Valor = 10;
    c.Conta = "5A678";
    EXPECT_EQ(Mensagem([&] { CodigoBarrasBoleto(c, t); }), "Conta deve conter apenas números: 5A678");
    c.Conta = "53678";
    c.Banco = 999;
    EXPECT_EQ(Mensagem([&] { CodigoBarrasBoleto(c, t); }), "Banco 999 não disponível para emissão de boletos!");
    c.Banco = 1;
    c.CodigoCedente = "12345";
    EXPECT_EQ(Mensagem([&] { CodigoBarrasBoleto(c, t); }), "Convênio do Banco do Brasil deve ter 4, 6, 7 ou 8 dígitos: 12345");
    TContaBoleto caixa;
    caixa.Banco = 104; caixa.CodigoCedente = "005507";
    t.NossoNumero = "1";
    // Ten digits in cents, so it would fit the bar code; it is Caixa's own lower limit that must
    // refuse it.
    t.Valor = 10000000.00;
    EXPECT_EQ(Mensagem([&] { CodigoBarrasBoleto(caixa, t); }), "Valor do boleto acima do limite da Caixa: 9.999.999,99");
}

TEST(Boletos, LinhaDigitavelComDigitoErradoRecusada) {
    const QString certa = "10490.05505 77222.133348 77777.777713 4 32420000032112";
    // One typed digit wrong in each field, and the general digit wrong.
    const QString erradas[] = {
        "10490.05515 77222.133348 77777.777713 4 32420000032112",
        "10490.05505 77222.133358 77777.777713 4 32420000032112",
        "10490.05505 77222.133348 77777.777723 4 32420000032112",
        "10490.05505 77222.133348 77777.777713 5 32420000032112",
        "10490.05505 77222.133348 77777.777713 4 32420000032113",
        "10490.05505 77222.133348 77777.77771 4 32420000032112",
        "10490.0550X 77222.133348 77777.777713 4 32420000032112",
    };
    EXPECT_NO_THROW(CodigoBarrasDaLinha(certa));
    // Factor and value have no digit of their own in the line, so the altered last digit of the
    // value can only be caught by the general digit. The last two entries are one digit short and
    // hold a letter.
    for (const QString& e : erradas) EXPECT_THROW(CodigoBarrasDaLinha(e), EOrvalis) << e.toStdString();
    // The last digit was changed from 1 to 2 while the general digit stayed 4, so the bar code is
    // refused before a line is made from it.
    EXPECT_THROW(LinhaDigitavel("10494324200000321120055077222133347777777772"), EOrvalis);
}

TEST(Boletos, PadraoIntercalado2de5) {
    // Start (narrow bar, space, bar, space), "12" interleaved, stop (wide bar, narrow space, narrow bar).
    // 1 = WNNNW in the bars, 2 = NWNNW in the spaces.
    EXPECT_EQ(PadraoI2de5("12", 3), "1010" "111" "0" "1" "000" "1" "0" "1" "0" "111" "000" "111" "01");
    // The second argument is the width of a wide element in modules; narrow ones stay at 1, so
    // only the runs of three shrink to two.
    EXPECT_EQ(PadraoI2de5("12", 2), "1010" "11" "0" "1" "00" "1" "0" "1" "0" "11" "00" "11" "01");
    // 44 digits: 22 pairs of 5 bars and 5 spaces, 2 wide + 3 narrow each: 22 × 2 × (2×3 + 3) + 4 + 5.
    EXPECT_EQ(PadraoI2de5("10494324200000321120055077222133347777777771").size(), 22 * 2 * 9 + 4 + 5);
    // Digits are encoded in pairs, one in the bars and one in the spaces, so an odd count is
    // refused, not padded.
    EXPECT_THROW(PadraoI2de5("123"), EOrvalis);
    EXPECT_THROW(PadraoI2de5("1a"), EOrvalis);
}
