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
        ExecutaSQL("Insert into UF (CodUF) values ('PR')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (5, 'MARINGA', 'PR')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, NumEndCli, BairroCli, CepCli, CodCidade, CodUF, CPFCli, NomeMae, "
                   "Inativo, Credito, LimiteCredito) values (7, 'ANA', 'RUA A', '12', 'CENTRO', '87000000', 5, 'PR', '52998224725', "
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
    QTimer::singleShot(0, [&] {
        QDialog* d = nullptr;
        (void)QTest::qWaitFor([&] {
            d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return d && d->objectName() == QLatin1String("frmFichaCliente");
        }, 30000);
        if (!d) return;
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
