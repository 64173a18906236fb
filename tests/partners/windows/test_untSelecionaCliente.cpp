#include "ApoioParceiros.h"
#include "foundation/windows/untLista.h"
#include "partners/SelecaoCliente.h"
#include "partners/windows/untSelecionaCliente.h"
#include "support/Tela.h"

#include <QDir>
#include <QTableView>
#include <QTimer>

using namespace orv;
using namespace orvteste;

// The dialog as its callers (the sales terminal, the customer card) show it: the caller's entry
// point runs while the test types into the dialog.
class SelecionaClienteDb : public JanelasParceirosDb {
protected:
    void SetUp() override {
        JanelasParceirosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen) values (3, 'CARLOS')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, CPFCli, Inativo, CodVen) "
                   "values (1, 'ANA SILVA', 'LOJA DA ANA', '52998224725', 'N', 3)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (2, 'BETO', 'S')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, Inativo) values (3, 'MARIANA', 'AUTO PECAS', 'N')");
    }
    void TearDown() override {
        DefineVendedorTerminal(nullptr);
        JanelasParceirosDb::TearDown();
    }
    // Runs the entry point; `roteiro` drives the dialog once it has the keyboard. Returns the code.
    QString Seleciona(const std::function<void(TfrmSelecionaCliente*)>& roteiro) {
        bool rodou = false;
        NoDialogo<TfrmSelecionaCliente>(nullptr, [&](TfrmSelecionaCliente* d) {
            roteiro(d);
            rodou = true;
            // A script that left the dialog open closes it as the user would.
            if (d->isVisible()) Tecla(Qt::Key_Escape);
        });
        QString codigo;
        TfrmSelecionaCliente::SelecionaCliente(codigo, menu.get());
        EXPECT_TRUE(rodou);
        return codigo;
    }
    static void Clica(QWidget* j, const char* botao) { QTest::mouseClick(Controle<QAbstractButton>(j, botao), Qt::LeftButton); }
};

// An inactive customer typed and confirmed without Enter is refused and the fields cleared; then a
// code with Enter shows the name and Confirmar hands the code back.
TEST_F(SelecionaClienteDb, InativoRecusadoEDepoisEscolhido) {
    const QString codigo = Seleciona([&](TfrmSelecionaCliente* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Seleção de cliente"));
        EXPECT_EQ(NomeFoco(), "edtCodCli");
        Digita("2");
        Clica(d, "btnConfirmar");
        EXPECT_EQ(dialogos.Textos().last(), "Cliente inativo!");
        EXPECT_TRUE(Controle<QLineEdit>(d, "edtCodCli")->text().isEmpty());
        EXPECT_TRUE(Controle<QLineEdit>(d, "edtNomeCli")->text().isEmpty());
        EXPECT_EQ(NomeFoco(), "edtCodCli");
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "edtNomeCli")->text(), "ANA SILVA");
        EXPECT_EQ(NomeFoco(), "edtNomeCli");
        orvteste::SalvaTela(d, QStringLiteral("clientes2/seleciona_cliente.png"));
        Clica(d, "btnConfirmar");
    });
    EXPECT_EQ(codigo, "1");
}

// An unknown code: the look-up's message, then the refusal; Esc hands back nothing.
TEST_F(SelecionaClienteDb, CodigoDesconhecidoECancelar) {
    const QString codigo = Seleciona([&](TfrmSelecionaCliente* d) {
        Digita("99");
        Clica(d, "btnConfirmar");
        EXPECT_EQ(dialogos.Textos(), (QStringList{"Registro não encontrado!", "Cliente inválido!"}));
        EXPECT_TRUE(d->isVisible());
        Tecla(Qt::Key_Escape);
    });
    EXPECT_TRUE(codigo.isEmpty());
}

// The CPF alone with one match fills the code without a list; a name with several matches opens
// the list "Clientes" and the row picked is taken.
TEST_F(SelecionaClienteDb, PorCPFEPorNome) {
    QString codigo = Seleciona([&](TfrmSelecionaCliente* d) {
        Preenche(d, "mseCPFCli", "52998224725");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "edtCodCli")->text(), "1");
        Clica(d, "btnConfirmar");
    });
    EXPECT_EQ(codigo, "1");

    codigo = Seleciona([&](TfrmSelecionaCliente* d) {
        Tecla(Qt::Key_Down);
        EXPECT_EQ(NomeFoco(), "edtNomeCli");
        Digita("ana");
        auto* espera = new QTimer(d);
        QStringList titulos;
        QObject::connect(espera, &QTimer::timeout, espera, [espera, &titulos] {
            if (!frmLista || !frmLista->isVisible() || frmLista->Dados()->rowCount() < 2) return;
            espera->stop();
            titulos << frmLista->windowTitle();
            frmLista->DBGrid1()->setCurrentIndex(frmLista->Dados()->index(1, 0));
            QTest::keyClick(frmLista->DBGrid1(), Qt::Key_Return);
        });
        espera->start(20);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(titulos, QStringList{"Clientes"});
        EXPECT_EQ(Controle<QLineEdit>(d, "edtCodCli")->text(), "3");
        EXPECT_EQ(Controle<QLineEdit>(d, "edtNomeCli")->text(), "MARIANA");
        Clica(d, "btnConfirmar");
    });
    EXPECT_EQ(codigo, "3");
}

// While the terminal fixes sellers, another seller's customer is refused and the dialog stays;
// a customer without seller passes.
TEST_F(SelecionaClienteDb, ClienteDeOutroVendedor) {
    DefineVendedorTerminal([] { return std::optional<TVendedorTerminal>(TVendedorTerminal{true, 8}); });
    const QString codigo = Seleciona([&](TfrmSelecionaCliente* d) {
        Digita("1");
        Clica(d, "btnConfirmar");
        EXPECT_EQ(dialogos.Textos().last(), "Cliente pertence a outro vendedor!");
        EXPECT_TRUE(d->isVisible());
        Preenche(d, "edtCodCli", "3");
        Clica(d, "btnConfirmar");
    });
    EXPECT_EQ(codigo, "3");
}
