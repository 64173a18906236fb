#include "foundation/BiblioBanco.h"
#include "support/BancoTeste.h"

using namespace orv;

class RotinasDb : public orvteste::BancoTesteDb {};

TEST_F(RotinasDb, ProximoCodigoComecaEmUm) {
    EXPECT_EQ(ProximoCodigo("CIDADES", "CODCIDADE"), 1);
}
