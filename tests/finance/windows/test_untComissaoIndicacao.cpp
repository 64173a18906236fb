// "Comissão por indicação de venda" from its menu entry: a period searched for one indicator, the
// commission typed as a percentage in the prompt and turned into the indicator's credit.
#include "finance/windows/untComissaoIndicacao.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace orv;
using namespace orvteste;

namespace {

// Fixture with a buyer, customer 1, and a separate customer 9 who indicated the sales; the
// commission has to be credited to the second.
class ComissaoIndicacaoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip in the base set-up ends only that function, so without this return the inserts
        // would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (9, 'OFICINA INDICADORA')");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (1, 'P1')");
        // Two uncancelled sales of 1000 each, dated inside the November period searched below and
        // both indicated by customer 9.
        for (int ped : {101, 102}) {
            ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, Indicador, Cancelado) values (?, 1, '2026-11-05', 9, 'N')", {ped});
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 1, 1, 1000)", {ped});
        }
    }
};

TEST_F(ComissaoIndicacaoJanelaDb, PesquisaECreditaComPercentual) {
    AbreMenu("menComissaoIndicacao");
    auto* j = EsperaJanela<TfrmComissaoIndicacao>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Comissão por indicação de venda");
    ASSERT_TRUE(EsperaFoco("mseCodIndicador"));
    Digita("9");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeIndicador")->text(), "OFICINA INDICADORA");
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    Digita("01112026");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseDataFin"), "30112026"));
    QTest::mouseClick(Controle<QPushButton>(j, "btnPesquisar"), Qt::LeftButton);
    ASSERT_EQ(j->Linhas().size(), 2) << dialogos.Textos().join("|").toStdString() << " " << Controle<QLineEdit>(j, "mseDataFin")->text().toStdString();
    EXPECT_EQ(Controle<QLabel>(j, "lblTotal")->text(), "Total : 2.000,00");
    EXPECT_TRUE(Controle<QPushButton>(j, "btnConfirmar")->isEnabled());
    // the second sale left out of this credit
    ASSERT_TRUE(EsperaFoco("dbgPedidos"));
    // Found sales start out marked, so Space on the second row takes it out and the total falls
    // from 2.000,00 to 1.000,00.
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Controle<QLabel>(j, "lblTotal")->text(), "Total : 1.000,00");
    orvteste::SalvaTela(j, QStringLiteral("registros/comissao_indicacao.png"));

    dialogos.Respostas = {true};
    // Registered before the confirm button is clicked, because the prompt then holds control until
    // it is answered.
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Comissão de indicação");
        EXPECT_EQ(Controle<QLineEdit>(j, "edtTotal")->text(), "1.000,00");
        ASSERT_TRUE(EsperaFoco("edtPercComissao"));
        Controle<QLineEdit>(j, "edtPercComissao")->selectAll();
        // 5 per cent of the 1.000,00 still marked gives the 50,00 expected below, calculated when
        // Enter leaves the field.
        Digita("5");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(j, "edtVlrComissao")->text(), "50,00");
        orvteste::SalvaTela(d, QStringLiteral("registros/comissao_prompt.png"));
        QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnConfirmar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja realmente gerar crédito de comissão?");
    EXPECT_EQ(dialogos.Textos().value(0), "Crédito de comissão gerado com sucesso!");
    // The credit is a receivable of the indicator with a negative amount: what the shop owes
    // customer 9 is stored as -50.
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtReceb Where CodCli = 9 And Documento = 'CRED00000001'").toDouble(), -50);
    EXPECT_EQ(ValorSQL("Select ComIndGerada From Pedidos Where CodPed = 101").toString(), "S");
    // The sale left out keeps its flag empty; marking it here would record a commission that was
    // not credited.
    EXPECT_TRUE(ValorSQL("Select ComIndGerada From Pedidos Where CodPed = 102").isNull());
    // After the credit the list is emptied and the indicator can be typed again, so the same sales
    // cannot be confirmed twice from the screen.
    EXPECT_TRUE(j->Linhas().isEmpty());
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodIndicador")->isEnabled());
}

}  // namespace
