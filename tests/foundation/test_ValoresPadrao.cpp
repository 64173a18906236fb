/*
 * Checks that saving a form's default values replaces them as one unit, and that module rights are
 * granted only by an 'S' in the user's row for that module. Both tests write through SQL or the
 * saving function and read back with the matching Le function.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/ValoresPadrao.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

class ValoresPadraoDb : public orvteste::BancoTesteDb {};

TEST_F(ValoresPadraoDb, GravarPadroesETudoOuNada) {
    GravaValoresPadrao("frmTeste", {{"edtA", "1"}, {"edtB", "2"}});
    // A value longer than the column fails in the middle: the old rows stay as they were.
    EXPECT_THROW(GravaValoresPadrao("frmTeste", {{"edtA", "novo"}, {"edtC", QString(300, 'x')}}), EBancoDados);
    const QVector<TValorPadrao> v = LeValoresPadrao("frmTeste");
    ASSERT_EQ(v.size(), 2);
    // Had the failed save kept its first pair, this would read "novo".
    EXPECT_EQ(v[0].Valor, "1");
    EXPECT_EQ(v[1].Campo, "edtB");
}

TEST_F(ValoresPadraoDb, DireitosDoModuloSemLinhaSaoNegados) {
    ExecutaSQL("Insert Into USUARIOS (USUARIO, NOMEUSU) Values ('ANA', 'ANA')");
    ExecutaSQL("Insert Into ACESSO (USUARIO, CODMODULO, INCLUSAO, LISTAGEM, PE2, PE12) Values ('ANA', 26, 'S', 'N', 'S', 'S')");
    const TDireitosModulo a = LeDireitosModulo("ANA", 26);
    EXPECT_TRUE(a.Inclusao);
    EXPECT_FALSE(a.Listagem);
    EXPECT_FALSE(a.Alteracao);  // NULL is not a right
    // Extras counts from zero while the columns count from one: PE1 is Extras[0], PE2 is Extras[1]
    // and PE12 is Extras[11].
    EXPECT_FALSE(a.Extras[0]);
    EXPECT_TRUE(a.Extras[1]);
    EXPECT_TRUE(a.Extras[11]);
    const TDireitosModulo b = LeDireitosModulo("ANA", 27);
    EXPECT_FALSE(b.Inclusao || b.Exclusao || b.Alteracao || b.Pesquisa || b.Listagem || b.Extras[1]);
}
