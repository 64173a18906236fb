/*
 * Checks the session's access rules, the product lock and the regional formats. The access tests
 * put rows in the database and then set the session globals, because TemAcesso depends on both:
 * the module list and the user's row in Acesso.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QLocale>

using namespace orv;

class SessaoDb : public orvteste::BancoTesteDb {
protected:
    // The session variables are globals that outlive the fixture object; without this, later tests
    // would start with ANA and module 26 still set.
    void TearDown() override {
        ModulosUsuarioAtual.clear();
        UsuarioAtual.clear();
        BancoTesteDb::TearDown();
    }
};

TEST_F(SessaoDb, TemAcessoPeloModuloEPelaColunaDeDireito) {
    ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, FazBackup) Values ('ANA', 'ANA', 'N')");
    ExecutaSQL("Insert Into Acesso (Usuario, CodModulo, Inclusao, PE3) Values ('ANA', 26, 'S', 'N')");
    UsuarioAtual = "ANA";
    ModulosUsuarioAtual = {"26"};
    EXPECT_TRUE(TemAcesso(26));
    EXPECT_TRUE(TemAcesso(26, "INCLUSAO"));
    EXPECT_FALSE(TemAcesso(26, "PE3"));
    EXPECT_FALSE(TemAcesso(26, "EXCLUSAO"));  // NULL is not a right
    EXPECT_FALSE(TemAcesso(78));               // not one of the user's modules: no query at all
    EXPECT_THROW(TemAcesso(26, "NAOEXISTE"), EBancoDados);
    EXPECT_THROW(TemAcesso(26, "INCLUSAO; DROP TABLE ACESSO"), EOrvalis);
}

TEST_F(SessaoDb, QuemTravaOProduto) {
    ExecutaSQL("Insert Into Produtos (CodPro, TravaProd, UsuarioAtivo) Values (10, 'S', 'ANA')");
    // Product 11 names a user but its flag is 'N', so the flag decides, not the name.
    ExecutaSQL("Insert Into Produtos (CodPro, TravaProd, UsuarioAtivo) Values (11, 'N', 'BIA')");
    EXPECT_EQ(UsuarioTravaProduto(10), "ANA");
    EXPECT_EQ(UsuarioTravaProduto(11), "");
    EXPECT_EQ(UsuarioTravaProduto(12), "");
}

TEST(Sessao, FormatosRegionaisDoSistema) {
    DefineFormatosRegionais();
    const QLocale l;
    EXPECT_EQ(l.decimalPoint(), ",");
    // A default QLocale takes the application's default; 1234.5 comes out without a thousands
    // separator.
    EXPECT_EQ(l.toString(1234.5, 'f', 2), "1234,50");
    EXPECT_EQ(QDate(2024, 3, 5).toString(kFormatoData), "05/03/2024");
    EXPECT_EQ(QTime(14, 5, 9).toString(kFormatoHora), "14:05:09");
}
