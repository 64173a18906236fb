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
        {"1A.222.333/0001-81", TResultadoCNPJ::InvalidoLimpar},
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
    EXPECT_TRUE(d.Mensagens.empty());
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
