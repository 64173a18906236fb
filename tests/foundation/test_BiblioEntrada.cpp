/*
 * Checks the helpers behind typed input: the filter that runs while a number is typed, the
 * formatting of values and completion of dates, the validators, and the keys that move the focus.
 * Most tests pass plain strings through tables of input and expected text, with a decimal comma
 * and day/month/year dates. The date tests fix the current day and install scripted dialogs, so
 * warnings and questions can be counted and answered without a user.
 */
#include "foundation/BiblioEntrada.h"
#include "foundation/Dialogos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
// Types the text one character at a time into an edit filtered on every change.
QString Digita(const QString& texto, const QString& mascara, bool permiteVazio = false) {
    // Each pass hands the filter its own output until nothing changes, as an edit's change event
    // would. The filter must therefore settle; an output that kept changing would make this loop
    // endless.
    QString edit;
    for (QChar c : texto) {
        edit += c;
        for (;;) {  // setting the text fires the change again
            const QString novo = FiltraNumeroDigitado(edit, false, mascara, permiteVazio);
            if (novo == edit) break;
            edit = novo;
        }
    }
    return edit;
}
}  // namespace

TEST(BiblioEntrada, FiltroDeNumerosDigitados) {
    // The mask's decimals set the limit: 1,234 under #0.00 stops at 1,23, and under #0. the comma
    // itself is dropped, so 12,5 becomes 125. A point turns into a comma, a leading zero gives way
    // to the next digit, and a lone comma gains a zero in front.
    const struct {
        const char* digitado;
        const char* mascara;
        const char* esperado;
    } casos[] = {
        {"1.5", "#0.00", "1,5"},   {"1,234", "#0.00", "1,23"}, {"12a", "#0.00", "12"},
        {"1,2,3", "#0.00", "1,23"}, {"12,5", "#0.", "125"},     {"05", "#0.00", "5"},
        {"0,5", "#0.00", "0,5"},   {",", "#0.00", "0,"},       {"1,23456", "#0.0000", "1,2345"},
        {"1,55", "#0.0", "1,5"},   {"x", "#0.00", "0"},
    };
    for (const auto& c : casos) EXPECT_EQ(Digita(c.digitado, c.mascara), c.esperado) << c.digitado << " " << c.mascara;
    // Deleting the last digit.
    EXPECT_EQ(FiltraNumeroDigitado("", false, "#0.00", false), "0");
    // The last argument decides what an emptied field becomes: empty text when true, 0 when false.
    EXPECT_EQ(FiltraNumeroDigitado("", false, "#0.00", true), "");
    // Just entered with the whole text selected: left alone.
    EXPECT_EQ(FiltraNumeroDigitado("1a", true, "#0.00", false), "1a");
}

TEST(BiblioEntrada, FormataValorAoSair) {
    // Starting at false shows that the first success sets the flag, rather than leaving it
    // untouched.
    bool ok = false;
    EXPECT_EQ(FormataValorTexto("7", ok), "7,00");
    EXPECT_TRUE(ok);
    EXPECT_EQ(FormataValorTexto("1.5", ok), "1,50");
    // Extra decimals are rounded, not cut: -3,456 becomes -3,46.
    EXPECT_EQ(FormataValorTexto("-3,456", ok), "-3,46");
    // Blank text counts as success and comes back unchanged, spaces included.
    EXPECT_EQ(FormataValorTexto("   ", ok), "   ");
    EXPECT_TRUE(ok);
    EXPECT_EQ(FormataValorTexto("1.234,5", ok), "");  // its first point became a comma: two commas
    EXPECT_FALSE(ok);
    EXPECT_EQ(FormataValorTexto("abc", ok), "");
    EXPECT_FALSE(ok);
}

class CompletaDataTeste : public ::testing::Test {
protected:
    void SetUp() override { DefineDialogos(&d); }
    // The dialogs are reached through a pointer to a member of this fixture, so it is cleared
    // before the fixture is destroyed.
    void TearDown() override { DefineDialogos(nullptr); }
    orvteste::TDialogosRoteiro d;
    // A fixed day keeps the results the same whenever the tests run.
    const QDate hoje{2026, 3, 15};
};

TEST_F(CompletaDataTeste, CompletaComOHojeDado) {
    // A missing month or year comes from hoje, and month 00 counts as missing, so 05/00/2026
    // becomes 05/03/2026. A one-digit year stays in the decade of hoje: 5 gives 2025.
    const struct {
        const char* digitado;
        const char* esperado;
    } casos[] = {
        {"01/04/    ", "01/04/2026"}, {"1 /  /    ", "01/03/2026"}, {"01/  /    ", "01/03/2026"},
        {"1", "01/03/2026"},          {"05/00/2026", "05/03/2026"}, {"01/04/5   ", "01/04/2025"},
        {"10/1 /2020", "10/01/2020"}, {"01/01/1990", "01/01/1990"}, {"  /  /    ", ""},
        {"__/__/____", ""},           {"", ""},           {"//", ""},   // an untouched masked field
    };
    for (const auto& c : casos) EXPECT_EQ(CompletaData(c.digitado, hoje), c.esperado) << c.digitado;
    EXPECT_TRUE(d.Mensagens.empty());
    EXPECT_TRUE(d.Perguntas.isEmpty());
}

TEST_F(CompletaDataTeste, DataInvalidaAvisaEDevolveVazio) {
    // The day is not filled in from hoje when the month and year were typed. Month 13 is an error,
    // unlike 00.
    for (const char* ruim : {"31/02/2026", "  /04/2026", "aa/04/2026", "01/13/2026"}) {
        d.Mensagens.clear();
        EXPECT_EQ(CompletaData(ruim, hoje), "") << ruim;
        ASSERT_EQ(d.Mensagens.size(), 1u) << ruim;
        EXPECT_EQ(d.Mensagens[0].Texto, "Data inválida");
        EXPECT_EQ(d.Mensagens[0].Tipo, TTipoMensagem::Aviso);
    }
}

TEST_F(CompletaDataTeste, DataDistantePedeConfirmacao) {
    // The answers are used in order, so the same date is accepted the first time and refused the
    // second, which returns empty text.
    d.Respostas = {true, false};
    EXPECT_EQ(CompletaData("01/04/27  ", hoje), "01/04/2027");
    EXPECT_EQ(CompletaData("01/04/27  ", hoje), "");
    EXPECT_EQ(d.Perguntas, QStringList({"Confirma data? 01/04/2027", "Confirma data? 01/04/2027"}));
    d.Perguntas.clear();
    EXPECT_EQ(CompletaData("15/03/2027", hoje), "15/03/2027");  // exactly 365 days: not asked
    EXPECT_EQ(CompletaData("01/01/2001", hoje), "01/01/2001");  // the past is not questioned
    EXPECT_TRUE(d.Perguntas.isEmpty());
}

TEST(BiblioEntrada, Validadores) {
    // An untouched mask is valid, so an optional date may be left blank.
    EXPECT_TRUE(ValidaData("  /  /    "));
    EXPECT_TRUE(ValidaData("29/02/2024"));
    EXPECT_FALSE(ValidaData("29/02/2023"));
    // Years below 1000 are refused, whether padded with a zero or with a space.
    EXPECT_FALSE(ValidaData("01/01/0999"));
    EXPECT_FALSE(ValidaData("01/01/999 "));
    EXPECT_FALSE(ValidaData("abc"));
    EXPECT_TRUE(ValidaValor(""));
    EXPECT_TRUE(ValidaValor("1,5"));
    EXPECT_TRUE(ValidaValor("-10"));
    // A point as thousands separator is not accepted.
    EXPECT_FALSE(ValidaValor("1.234,5"));
    EXPECT_FALSE(ValidaValor("abc"));
    EXPECT_TRUE(ValidaInteiro(""));
    // This is the largest signed 64-bit value; one more is refused.
    EXPECT_TRUE(ValidaInteiro("9223372036854775807"));
    EXPECT_FALSE(ValidaInteiro("9223372036854775808"));
    EXPECT_FALSE(ValidaInteiro("1,5"));
    EXPECT_TRUE(ValidaNumero("007"));
    // Here the limit is the largest signed 32-bit value, and negatives are refused too.
    EXPECT_TRUE(ValidaNumero("2147483647"));
    EXPECT_FALSE(ValidaNumero("2147483648"));
    EXPECT_FALSE(ValidaNumero("-1"));
    EXPECT_FALSE(ValidaNumero(""));  // an empty code is not a number (no exception reaches the caller)
}

TEST(BiblioEntrada, NavegaTeclas) {
    int k = Qt::Key_Return;
    EXPECT_EQ(NavegaTeclas(k), TMovimentoFoco::Proximo);
    // The key is passed by reference and set to 0 once used for navigation, so the caller can tell
    // it was consumed. Other keys, such as A below, keep their value.
    EXPECT_EQ(k, 0);
    k = Qt::Key_Down;
    EXPECT_EQ(NavegaTeclas(k), TMovimentoFoco::Proximo);
    k = Qt::Key_Up;
    EXPECT_EQ(NavegaTeclas(k), TMovimentoFoco::Anterior);
    EXPECT_EQ(k, 0);
    k = Qt::Key_A;
    EXPECT_EQ(NavegaTeclas(k), TMovimentoFoco::Nenhum);
    EXPECT_EQ(k, int(Qt::Key_A));
}
