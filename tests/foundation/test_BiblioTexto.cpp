/*
 * Pins the exact output of the text helpers: amounts in words, padding and centring, accent and
 * mask cleaning, word wrapping, and calendar functions. Almost all checks are direct calls
 * compared with literal strings, where spaces count. One case needs a dialog recorder, because the
 * helper reports a wrong argument through a message and still returns a result.
 */
#include "foundation/BiblioTexto.h"
#include "foundation/Dialogos.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(BiblioTexto, ValorPorExtensoComOsEspacosDosDocumentos) {
    // The double and trailing spaces are part of the expected text, so trimming either side would
    // break these cases. The unit names are chosen separately for each part: 1.50 takes the
    // singular REAL and the plural CENTAVOS. Zero gives no text at all.
    const struct {
        double valor;
        const char* esperado;
    } casos[] = {
        {1.50, "UM  REAL E CINQUENTA CENTAVOS"},
        {0.01, " UM  CENTAVO"},
        {21.00, "VINTE E HUM REAIS"},
        {100.00, "CEM REAIS "},
        {101.00, "CENTO E UM  REAIS"},
        {1500.00, "UM MIL, QUINHENTOS REAIS "},
        {1000000.00, "UM MILHAO DE  REAIS "},
        {1234.56, "UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
        {0.15, "QUINZE CENTAVOS"},
        {2.00, "DOIS REAIS"},
        {12.10, "DOZE REAIS E DEZ CENTAVOS"},
        {100000.00, "CEM MIL   REAIS "},
        {2000000.00, "DOIS MILHOES  DE  REAIS "},
        {0.0, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorPorExtenso(c.valor, "REAIS", "REAL", "CENTAVOS", "CENTAVO"), QString::fromLatin1(c.esperado))
            << c.valor;
}

TEST(BiblioTexto, AlinhamentoECompletar) {
    EXPECT_EQ(AlinhaTexto("  ABCDEF  ", 4, "D"), "ABCD");
    // E trims the text first and then pads on the left: six letters in a width of 8 get two
    // spaces.
    EXPECT_EQ(AlinhaTexto("  ABCDEF  ", 8, "E"), "  ABCDEF");
    EXPECT_EQ(AlinhaTexto("AB", 4, "e"), "  AB");
    // An unknown alignment letter returns the text as it came.
    EXPECT_EQ(AlinhaTexto("AB", 4, "X"), "AB");
    EXPECT_EQ(ZerosEsquerda("12", 5), "00012");
    // Text already wider than asked is not cut.
    EXPECT_EQ(ZerosEsquerda("123456", 5), "123456");
    EXPECT_EQ(EspacosEsquerda("12", 4), "  12");
    // The spare 5 columns are halved and rounded down to 2 on each side, so the result is 7 wide,
    // not 8.
    EXPECT_EQ(CentralizaTexto("ABC", 8), "  ABC  ");
    EXPECT_EQ(CentralizaTexto("ABC", 9), "   ABC   ");
    EXPECT_EQ(CentralizaTexto("ABCDEF", 4), "ABCDEF");
    EXPECT_EQ(CompletaTexto(1, 5, "AB", "0"), "000AB");
    EXPECT_EQ(CompletaTexto(2, 5, "AB", "."), "AB...");
    // Mode 3 rounds the other way: 3 spare columns become 2 on each side, so the result is 6 wide,
    // not 5.
    EXPECT_EQ(CompletaTexto(3, 5, "AB", "*"), "**AB**");
    EXPECT_EQ(CompletaTexto(1, 3, "ABCDE", "0"), "ABC");

    orvteste::TDialogosRoteiro d;
    DefineDialogos(&d);
    EXPECT_EQ(CompletaTexto(1, 5, "AB", ""), "AB");
    // Removed before the ASSERT, which may leave the function early while d is a local about to be
    // destroyed.
    DefineDialogos(nullptr);
    ASSERT_EQ(d.Mensagens.size(), 1u);
    EXPECT_EQ(d.Mensagens[0].Texto, "Erro! String vazia não pode ser passada como parâmetro!");
    EXPECT_EQ(d.Mensagens[0].Tipo, TTipoMensagem::Erro);
}

TEST(BiblioTexto, LimpezaDeTextos) {
    EXPECT_EQ(RemoveAcentos("AÇÃO"), "ACAO");
    EXPECT_EQ(RemoveAcentos("ação"), "acao");
    EXPECT_EQ(RemoveAcentos("ÁÀÃÂÄÉÊÍÓÔÚÇ áàãâéêíóôúç nº ñ"), "AAAAAEEIOOUC aaaaeeioouc n. ñ");
    // Each break character becomes one space, so a carriage return with line feed leaves two.
    EXPECT_EQ(RemoveQuebras("A\r\nB\nC"), "A  B C");
    EXPECT_EQ(RemoveFormatacao("12.345.678/0001-90; a:b\\c d,"), "12345678000190abcd");
    EXPECT_EQ(AplicaMascaraTexto("   .   .   -  ", "12345678901"), "123.456.789-01");
    // Empty text gives an empty result, not the bare mask; text that is too short leaves the
    // remaining blanks, as the next line shows.
    EXPECT_EQ(AplicaMascaraTexto("   .   ", ""), "");
    EXPECT_EQ(AplicaMascaraTexto("  -  ", "12"), "12-  ");
    EXPECT_EQ(BoolParaSN(true), "S");
    EXPECT_EQ(BoolParaSN(false), "N");
    EXPECT_TRUE(EhPar(-4));
    EXPECT_FALSE(EhPar(7));
}

TEST(BiblioTexto, QuebraTextoPorPalavras) {
    QStringList l;
    // The separator stays with its word, so AAA and BBB would take 8 columns with their spaces and
    // the line breaks after AAA; BBB CCC fits in exactly 7.
    QuebraTexto("AAA BBB CCC", ' ', 7, l);
    EXPECT_EQ(l, QStringList({"AAA ", "BBB CCC"}));
    l.clear();
    // A word wider than the line gets a line of its own, after the (empty) line before it.
    QuebraTexto("ABCDEFGHIJ X", ' ', 5, l);
    EXPECT_EQ(l, QStringList({"", "ABCDEFGHIJ ", "X"}));
    l.clear();
    QuebraTexto("", ' ', 5, l);
    EXPECT_TRUE(l.isEmpty());
}

TEST(BiblioTexto, DatasEMeses) {
    EXPECT_EQ(DataPorExtenso(QDate(2026, 3, 5)), "5 de Março de 2026");
    EXPECT_EQ(NomeMes(3, 1), "MAR");
    EXPECT_EQ(NomeMes(3, 2), "MARÇO");
    // A month outside the year, or an unknown style as in the next line, gives empty text.
    EXPECT_EQ(NomeMes(13, 1), "");
    EXPECT_EQ(NomeMes(1, 3), "");
    // No year is given here, so February has 28 days.
    EXPECT_EQ(DiasDoMes(2), "28");
    EXPECT_EQ(DiasDoMes(11), "30");
    EXPECT_EQ(DiasDoMes(12), "31");
    EXPECT_EQ(DiasDoMes(0), "");
    EXPECT_EQ(DiasDoMesTexto("02/2024"), "29");
    // 2100 divides by 100 but not by 400, so it is not a leap year; 2000 is.
    EXPECT_EQ(DiasDoMesTexto("02/2100"), "28");
    EXPECT_EQ(DiasDoMesTexto("02/2000"), "29");
    EXPECT_TRUE(AnoBissexto(2000));
    EXPECT_FALSE(AnoBissexto(1900));
    EXPECT_EQ(InicioSemana("15/03/2026"), "15/03/2026");  // a Sunday
    EXPECT_EQ(FimSemana("15/03/2026"), "21/03/2026");
    // Weeks run from Sunday to Saturday, so Wednesday the 18th goes back three days.
    EXPECT_EQ(InicioSemana("18/03/2026"), "15/03/2026");
    EXPECT_EQ(FimSemana("21/03/2026"), "21/03/2026");
    EXPECT_EQ(DiasEntre(QDate(2026, 1, 10), QDate(2026, 1, 15)), 5);
    // A reversed interval gives 0, not a negative count.
    EXPECT_EQ(DiasEntre(QDate(2026, 1, 15), QDate(2026, 1, 10)), 0);
    // Calendar dates are compared, so two minutes across midnight count as one day.
    EXPECT_EQ(DiasEntre(QDateTime(QDate(2026, 1, 10), QTime(23, 59)), QDateTime(QDate(2026, 1, 11), QTime(0, 1))), 1);
}
