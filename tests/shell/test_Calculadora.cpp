/*
 * Drives the calculator by strings of keys and checks the display, the memory and Esc. Operations
 * run from left to right with no precedence, so 2+3*4 gives 20, and letters are commands, such as
 * p for power and v for square root. A division by zero shows Erro but keeps the running result
 * for the next operation.
 */
#include "shell/Calculadora.h"
#include "support/BancoTeste.h"

using namespace orv;

TEST(Calculadora, ContasDoDiaADia) {
    struct Caso {
        const char* teclas;
        const char* visor;
    } casos[] = {
        {"200+10%", "220"},
        {"200-10%", "180"},
        {"200*10%", "20"},
        {"2p10\r", "1024"},
        {"5p3\r", "125"},
        {"1,5+2,25\r", "3,75"},
        {"10/4\r", "2,5"},
        {"7-9\r", "-2"},
        {"2+3*4\r", "20"},
        {"2+3+", "5"},
        {"9v", "3"},
        {"12x", "144"},
        {"5z", "-5"},
        {"5zz", "5"},
        {"123\b", "12"},
        {"1\b", "0,"},
        {"12+3 ", "0,"},
        {"1234567890123456", "123456789012345"},
        {"0005", "5"},
        {",5", "0,5"},
        {"1,,5", "1,5"},
        {"2+3\r4+1\r", "5"},
        {"8/0\r", "Erro"},
        {"4zv", "Erro"},
        {"0zp0,5\r", "0"},
        {"8/0\r+2\r", "10"},
        {"8/0\r5*3\r", "15"},
    };
    // A new calculator per case, so no result or error carries over. In 200+10% the percentage is
    // taken of the first number: 10% of 200 is 20, giving 220.
    for (const Caso& c : casos) {
        TCalculadora calc;
        calc.Teclas(QString::fromLatin1(c.teclas));
        EXPECT_EQ(calc.Visor(), c.visor) << c.teclas;
    }
}

TEST(Calculadora, MemoriaEModoDuasCasas) {
    TCalculadora c;
    c.Teclas("5+3\rm");
    EXPECT_DOUBLE_EQ(c.Memoria(), 8);
    // The n key subtracts the display from the memory: 8 less 4 leaves 4.
    c.Teclas("2*2\rn");
    EXPECT_DOUBLE_EQ(c.Memoria(), 4);
    c.Tecla('C');  // not a key: nothing happens
    c.Teclas("r");
    EXPECT_EQ(c.Visor(), "4");
    c.Teclas("c");
    EXPECT_EQ(c.Visor(), "0,");
    EXPECT_DOUBLE_EQ(c.Memoria(), 0);

    TCalculadora d;
    d.Teclas("d");
    EXPECT_EQ(d.Visor(), "0,00");
    const char* passos[] = {"0,01", "0,10", "1,05"};
    for (int i = 0; i < 3; ++i) {
        // Digits enter from the right, so 1, 0, 5 build up 1,05. Further down, 250 counts as 2,50
        // and the sum is 3,55.
        d.Tecla(QLatin1Char("105"[i]));
        EXPECT_EQ(d.Visor(), passos[i]);
    }
    d.Teclas(",");
    EXPECT_EQ(d.Visor(), "1,05") << "the comma does nothing in two-decimal mode";
    d.Teclas("+250\r");
    EXPECT_EQ(d.Visor(), "3,55");
    d.Teclas("\b");
    EXPECT_EQ(d.Visor(), "3,55") << "no deleting a result";
    d.Teclas("d12");
    EXPECT_EQ(d.Visor(), "12");
}

TEST(Calculadora, EscLimpaAntesDeFechar) {
    TCalculadora c;
    EXPECT_TRUE(c.Esc()) << "zero on the display: the window closes";
    c.Teclas("7+");
    EXPECT_FALSE(c.Esc());
    EXPECT_EQ(c.Visor(), "0,");
    EXPECT_TRUE(c.Esc());
    c.Teclas("d");
    EXPECT_TRUE(c.Esc()) << "\"0,00\" counts as zero";
    // An error keeps the running result: the next operation goes on from it.
    TCalculadora e;
    e.Teclas("9/0\r");
    EXPECT_EQ(e.Visor(), "Erro");
    e.Teclas("*2\r");
    EXPECT_EQ(e.Visor(), "18");
}
