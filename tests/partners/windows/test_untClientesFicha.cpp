#include "ApoioParceiros.h"
#include "partners/windows/untClientes.h"
#include "platform/ImpressoraTexto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

using namespace orv;
using namespace orvteste;

class JanelaClientesFichaDb : public JanelasParceirosDb {
protected:
    void SetUp() override {
        JanelasParceirosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Or Insert Into UF (CodUF) values ('PR')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, NumEndCli, BairroCli, CepCli, CodCidade, CodUF, CPFCli, NomeMae, "
                   "Inativo, Credito, LimiteCredito) values (7, 'ANA', 'RUA A', '12', 'CENTRO', '87000000', 4115200, 'PR', '52998224725', "
                   "'MARIA', 'N', 'S', 100)");
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        DefineVisualizador(nullptr);
        JanelasParceirosDb::TearDown();
    }
    QWidget* CarregaEmPesquisa() {
        QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
        Tecla(Qt::Key_P, Qt::ControlModifier);
        Digita("7");
        Tecla(Qt::Key_Return);
        return j;
    }
    std::shared_ptr<TDocumentoTexto> visto;
};

// In Pesquisa the data sheet prints what the window shows, and "Ficha" opens the card of the
// customer shown.
TEST_F(JanelaClientesFichaDb, ImprimeDadosEAbreFicha) {
    QWidget* j = CarregaEmPesquisa();
    ASSERT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "ANA");
    QTest::mouseClick(Controle<QPushButton>(j, "btnImprimirFicha"), Qt::LeftButton);
    ASSERT_TRUE(visto);
    const QStringList l = visto->LinhasPagina(0);
    EXPECT_EQ(l.value(2).trimmed(), "DADOS CADASTRAIS DE CLIENTE");
    EXPECT_EQ(l.value(4), "    Cód.Cliente      : 7");
    EXPECT_EQ(l.value(7), "    Endereço         : RUA A, 12");
    EXPECT_EQ(l.value(8), QString("    Bairro           : CENTRO").leftJustified(59) + "Cep : 87000-000");
    EXPECT_EQ(l.value(9), "    Cidade           : MARINGA/PR");
    EXPECT_EQ(l.value(11), "    CPF/CNPJ         : 529982247-25");
    EXPECT_EQ(l.value(14), "                 Mãe : MARIA");

    QString rua;
    NoDialogo<QDialog>("frmFichaCliente", [&](QDialog* d) {
        if (auto* r = d->findChild<QLabel*>("lblRua")) rua = r->text();
        d->reject();
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnFicha"), Qt::LeftButton);
    EXPECT_EQ(rua, "RUA A   Num..: 12");
}

// A user without the extra rights 2 to 4 of the module: the data sheet, payment forms and the
// credit fields stay disabled in Alteração; the rights granted work.
TEST_F(JanelaClientesFichaDb, DireitosExtras) {
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, CodUsuario) values ('BALCAO', 'BALCAO', 90)");
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, Inclusao, Alteracao, Pesquisa, Exclusao, Listagem, PE1, PE2, PE3, PE4, PE5) "
               "values ('BALCAO', 12, 'S', 'S', 'S', 'S', 'S', 'S', 'N', 'N', 'N', 'S')");
    Entra("BALCAO");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "ANA");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtEndCli")->isEnabled());
    EXPECT_TRUE(Controle<QPushButton>(j, "btnFicha")->isEnabled());
    EXPECT_TRUE(Controle<QCheckBox>(j, "chkInativo")->isEnabled());
    for (const char* n : {"btnImprimirFicha", "btnIncluirFinalizadora", "btnExcluirFinalizadora", "cbbCredito", "edtLimiteCredito",
                          "edtLimiteCreditoPadrao"})
        EXPECT_FALSE(Controle<QWidget>(j, n)->isEnabled()) << n;
}

// The look-ups of the data fields as the keyboard reaches them: a city by the start of its name
// selects its state; a seller code of an external seller is not an internal one; the condition asks
// for its payment form first and then offers only the conditions linked to that form.
TEST_F(JanelaClientesFichaDb, BuscasDosCampos) {
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, VendedorInterno) values (1, 'JOSE', 'S', 'S')");
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, VendedorInterno) values (2, 'PEDRO', 'S', 'N')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (1, 'DINHEIRO', 'N')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, Aplicacao, Inativa) values (1, 'A VISTA', 'S', 'N')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, Aplicacao, Inativa) values (2, 'A PRAZO', 'S', 'N')");
    ExecutaSQL("Insert into CondPagFinalizadora (CodFinal, CodCondPag) values (1, 1)");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    // The new database's municipalities: Maringá by its IBGE code.
    Preenche(j, "edtDescCidade", "MARINGA");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCidade")->text(), "4115200") << dialogos.Textos().join("|").toStdString() << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDescCidade")->text(), "MARINGA");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbUF")->currentText(), "PR");

    auto* abas = Controle<QTabWidget>(j, "pgcClientes");
    MostraPaginaDe(Controle<QWidget>(j, "tsInfComplementares"));   // a click on its tab
    EXPECT_EQ(abas->currentWidget(), Controle<QWidget>(j, "tsInfComplementares"));
    Preenche(j, "mseCodVen", "2");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Registro não encontrado!");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtNomeVen")->text(), "");
    Preenche(j, "mseCodVen", "1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtNomeVen")->text(), "JOSE");
    EXPECT_EQ(NomeFoco(), "mseCodVenExterno");

    Preenche(j, "mseCodCondPag", "1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Informe a finalizadora!");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCondPag")->text(), "");
    Preenche(j, "mseCodFinal", "1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDesFinal")->text(), "DINHEIRO");
    EXPECT_EQ(NomeFoco(), "mseCodCondPag");
    Digita("2");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDesCondPag")->text(), "");   // not linked to the form
    Preenche(j, "mseCodCondPag", "1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDesCondPag")->text(), "A VISTA");
    EXPECT_EQ(NomeFoco(), "memHistoricoCli");
}

// The registry's name look-up finds by the beginning of the trade name too.
TEST_F(JanelaClientesFichaDb, NomePeloInicioDaFantasia) {
    ExecutaSQL("Update Clientes Set NomeFantCli = 'ZETA PECAS' Where CodCli = 7");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    Preenche(j, "dbleNomeCli", "ZETA");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "mseCodCli")->text() == "7"; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "edtEndCli")->text() == "RUA A"; }, 30000));
}
