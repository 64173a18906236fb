// The return dialog as the clerk fills it in: the quantity proposed is the whole line, a blank
// reason and a quantity above the line are refused with the focus back on the field, the reason is
// typed in capitals, Enter moves on and "&Confirmar" answers the quantity and reason.
#include "sales/TerminalTeste.h"
#include "sales/windows/untDevolveItem.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace orvteste;
using orv::ExecutaSQL;

namespace {

class DevolveItemJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, Desconto) "
                   "values (700, 1, 10, 1, 1, '2026-06-10', 'N', 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (700, 1, 5, 100, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (700, 2, 1, 20, 0)");
    }
};

TEST_F(DevolveItemJanelaDb, QuantidadeEMotivoComAsRecusas) {
    TContextoDevolucao c;
    c.CodPed = 700;
    c.CodPro = 1;
    c.QtdMaxima = 5;
    c.NumProdutos = 2;
    TfrmDevolveItem f(c);
    f.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.isActiveWindow() && Foco() && Foco()->objectName() == "mseDevolver"; }, kLimiteEsperaMs));
    EXPECT_EQ(f.findChild<QLabel*>("lblMaximo")->text(), " de 5,00");
    EXPECT_EQ(f.findChild<QLineEdit*>("mseDevolver")->text(), "5,00");
    orvteste::SalvaTela(&f, QStringLiteral("pedidos2/devolve_item.png"));
    // No reason: refused, the focus on the reason.
    QTest::mouseClick(f.findChild<QPushButton*>("bitConfirmar"), Qt::LeftButton);
    ASSERT_FALSE(dialogos.Textos().isEmpty());
    EXPECT_EQ(dialogos.Textos().last(), "Informe o motivo da devolução!");
    ASSERT_TRUE(EsperaFoco("edtMotivoDev"));
    Digita("peca errada");
    EXPECT_EQ(f.findChild<QLineEdit*>("edtMotivoDev")->text(), "PECA ERRADA");
    // Above the line: refused, back on the quantity.
    Tecla(Qt::Key_Up);
    ASSERT_TRUE(EsperaFoco("mseDevolver"));
    f.findChild<QLineEdit*>("mseDevolver")->selectAll();
    Digita("6");
    QTest::mouseClick(f.findChild<QPushButton*>("bitConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Quantidade acima da quantidade máxima!");
    EXPECT_FALSE(f.Resultado);
    ASSERT_TRUE(EsperaFoco("mseDevolver"));
    Digita("2.5");
    EXPECT_EQ(f.findChild<QLineEdit*>("mseDevolver")->text(), "2,5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtMotivoDev"));
    QTest::mouseClick(f.findChild<QPushButton*>("bitConfirmar"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, kLimiteEsperaMs));
    ASSERT_TRUE(f.Resultado);
    EXPECT_DOUBLE_EQ(f.Resultado->Qtd, 2.5);
    EXPECT_EQ(f.Resultado->Motivo, "PECA ERRADA");
}

}  // namespace
