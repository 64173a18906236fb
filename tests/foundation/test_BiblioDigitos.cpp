#include "foundation/BiblioDigitos.h"
#include "foundation/Dialogos.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

class BiblioDigitos : public ::testing::Test {
protected:
    void SetUp() override { DefineDialogos(&d); }
    void TearDown() override { DefineDialogos(nullptr); }
    orvteste::TDialogosRoteiro d;
};

TEST_F(BiblioDigitos, CNPJ) {
    const struct {
        const char* texto;
        TResultadoCNPJ esperado;
    } casos[] = {
        {"11.222.333/0001-81", TResultadoCNPJ::Valido},
        {"11222333000181", TResultadoCNPJ::Valido},
        {"11.222.333/0001-82", TResultadoCNPJ::Invalido},  // last digit changed by one
        {"11.222.333/0001-71", TResultadoCNPJ::Invalido},
        {"00.000.000/0000-00", TResultadoCNPJ::Invalido},  // all equal
        {"99999999999999", TResultadoCNPJ::Invalido},
        {"11.222.333/0001", TResultadoCNPJ::Invalido},     // short
        {"1*.222.333/0001-81", TResultadoCNPJ::InvalidoLimpar},  // neither digit nor letter
        {"1A.222.333/0001-81", TResultadoCNPJ::Invalido},  // a letter is a character like any other: digits wrong
        // Letters among the first twelve, each worth its code minus 48.
        {"12ABC34501DE35", TResultadoCNPJ::Valido},
        {"12.ABC.345/01DE-35", TResultadoCNPJ::Valido},
        {"12.abc.345/01de-35", TResultadoCNPJ::Valido},    // typed in lower case: its capitals
        {"12ABC34501DE36", TResultadoCNPJ::Invalido},      // second check digit off by one
        {"12ABC34501DE25", TResultadoCNPJ::Invalido},      // first check digit off by one
        {"12ABD34501DE35", TResultadoCNPJ::Invalido},      // a letter changed, the digits kept
        {"13ABC34501DE35", TResultadoCNPJ::Invalido},      // a digit changed
        {"12ABC34501DE3A", TResultadoCNPJ::Invalido},      // letters never stand in the check digits
        {"12ABC34501DEA5", TResultadoCNPJ::Invalido},
        {"12ABC345000Z35", TResultadoCNPJ::Valido},
        {"12ÀBC34501DE35", TResultadoCNPJ::InvalidoLimpar},  // only A to Z
        {"", TResultadoCNPJ::Valido},
        {"__.___.___/____-__", TResultadoCNPJ::Valido},
        {"  .   .   /    -  ", TResultadoCNPJ::Valido},
    };
    for (const auto& c : casos) {
        d.Mensagens.clear();
        EXPECT_EQ(VerificaCNPJ(c.texto, true), c.esperado) << c.texto;
        const bool valido = c.esperado == TResultadoCNPJ::Valido;
        EXPECT_EQ(d.Textos(), valido ? QStringList() : QStringList{"Cnpj não confere!"}) << c.texto;
    }
    d.Mensagens.clear();
    EXPECT_FALSE(ValidaCNPJ("11.222.333/0001-82", false));
    EXPECT_FALSE(ValidaCNPJ("12ABC34501DE36", false));
    EXPECT_TRUE(d.Mensagens.empty());
}

TEST_F(BiblioDigitos, CNPJComoTexto) {
    const struct {
        const char *digitado, *semMascara;
        bool forma;
        const char* comMascara;
    } casos[] = {
        {"12.ABC.345/01DE-35", "12ABC34501DE35", true, "12.ABC.345/01DE-35"},
        {"12.abc.345/01de-35", "12ABC34501DE35", true, "12.ABC.345/01DE-35"},
        {"12ABC34501DE35", "12ABC34501DE35", true, "12.ABC.345/01DE-35"},
        {"11.222.333/0001-81", "11222333000181", true, "11.222.333/0001-81"},
        {" 11222333000181 ", "11222333000181", true, "11.222.333/0001-81"},
        {"__.___.___/____-__", "", false, ""},
        {"12.ABC.345/01DE-3A", "12ABC34501DE3A", false, "12.ABC.345/01DE-3A"},  // check digits must be digits
        {"12.A*C.345/01DE-35", "12A*C34501DE35", false, "12.A*C.345/01DE-35"},  // kept, so that it is refused
        {"12.ABC.345/01DE", "12ABC34501DE", false, "12ABC34501DE"},
    };
    for (const auto& c : casos) {
        const QString sem = CNPJSemMascara(QString::fromUtf8(c.digitado));
        EXPECT_EQ(sem, c.semMascara) << c.digitado;
        EXPECT_EQ(FormaCNPJ(sem), c.forma) << c.digitado;
        EXPECT_EQ(CNPJComMascara(sem), c.comMascara) << c.digitado;
    }
}

TEST_F(BiblioDigitos, CPF) {
    for (const char* bom : {"529.982.247-25", "52998224725", "000.000.000-00", "", "___.___.___-__", "   .   .   -  "})
        EXPECT_TRUE(ValidaCPF(bom)) << bom;
    for (const char* ruim : {"529.982.247-24", "529.982.247-15", "52998224", "5A9.982.247-25"}) {
        try {
            ValidaCPF(ruim);
            ADD_FAILURE() << "aceitou " << ruim;
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), "CPF não confere!");
        }
    }
    EXPECT_TRUE(d.Mensagens.empty());  // reported once, by the caller's handling
}

TEST_F(BiblioDigitos, EAN13) {
    EXPECT_EQ(DigitoEAN13("400638133393"), "1");
    EXPECT_EQ(DigitoEAN13("123456789104"), "0");  // sum already a multiple of 10
    EXPECT_EQ(DigitoEAN13("789100031550"), "7");
    EXPECT_EQ(DigitoEAN13("1000000000129"), "2");  // only the first twelve count
    EXPECT_THROW(DigitoEAN13("12345678901"), EConversao);
    EXPECT_THROW(DigitoEAN13("12345678901X"), EConversao);
}
