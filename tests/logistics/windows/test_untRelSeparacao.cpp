// The picking report asked from the keyboard, opened from "Relatórios" › "Separação/Entregas".
#include "logistics/windows/untRelSeparacao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include "platform/ImpressoraTexto.h"

using namespace orvteste;
using orv::ExecutaSQL;

namespace {

// Fixture for the picking report; like the delivery report's, it exists to take the viewer hook
// away again after each test.
class RelSeparacaoJanelaDb : public JanelaPrincipalDb {
protected:
    // Unset before the base teardown, because the viewer of the first test refers to a local
    // variable that no longer exists by now.
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
};

TEST_F(RelSeparacaoJanelaDb, PeriodoDigitadoEImpresso) {
    std::shared_ptr<orv::TDocumentoTexto> visto;
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    AbreMenu("menRelSeparacao");
    auto* j = EsperaJanela<TfrmRelSeparacao>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Relatório de separação");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseDataIni"), "01122026"));
    Tecla(Qt::Key_Return);
    // Typed wherever Return left the cursor; the check of mseDataFim below proves it was the end
    // date.
    Digita("31122026");
    Tecla(Qt::Key_Return);
    SalvaTela(j, "logistica/rel_separacao.png");
    Tecla(Qt::Key_I, Qt::AltModifier);
    // Printing is awaited rather than assumed done when the key returns, and the dialog texts
    // explain a timeout.
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "mseDataFim")->text(), "31/12/2026");
    EXPECT_TRUE(visto->LinhasPagina(0).value(2).contains("Relatório de separação"));
}

// The picker is chosen by the beginning of his login, the customer's code shows the name.
TEST_F(RelSeparacaoJanelaDb, SeparadorEClientePeloNome) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (10, 'OFICINA DO ZE', 'N')");
    AbreMenu("menRelSeparacao");
    auto* j = EsperaJanela<TfrmRelSeparacao>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodCli"), "10"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "OFICINA DO ZE");
    EXPECT_EQ(NomeFoco(), "edtSeparador");
    // The login is taken from the running session, so the test does not depend on a fixed user
    // name.
    const QString login = orv::UsuarioAtual;
    // Two letters are enough: the field must complete them to the whole login and pass the cursor
    // on to the seller.
    Digita(login.left(2));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtSeparador")->text(), login);
    EXPECT_EQ(NomeFoco(), "mseCodVen");
    SalvaTela(j, "logistica/rel_separacao_nomes.png");
}

}  // namespace
