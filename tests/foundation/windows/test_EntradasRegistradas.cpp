// Windows reach the routines of folders drawn above their own through the entries of one table:
// the window library registers a routine for every entry, and an entry without one is refused in
// the system's words instead of bringing the program down.
#include "foundation/Erros.h"
#include "foundation/windows/EntradasRegistradas.h"

#include <gtest/gtest.h>

namespace {

TEST(EntradasRegistradas, CadaEntradaDaTabelaTemSuaRotina) {
    namespace e = orv::entradas;
    for (const char* nome : {e::PesquisaProduto.Nome, e::AnalisePreco.Nome, e::ExportaNFe.Nome, e::PedidoParaCaixa.Nome,
                             e::ExportaPedidoECF.Nome, e::SoltaPedidoDoCaixa.Nome})
        EXPECT_TRUE(orv::EntradaRegistrada(nome)) << nome;
}

TEST(EntradasRegistradas, EntradaSemRotinaERecusada) {
    constexpr orv::TEntrada<int(int)> ausente{"RotinaAusente"};
    try {
        orv::ChamaEntrada(ausente, 1);
        ADD_FAILURE() << "sem recusa";
    } catch (const orv::EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("A rotina RotinaAusente não faz parte deste programa!"));
    }
}

}  // namespace
