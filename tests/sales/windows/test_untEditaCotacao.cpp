// The quote's lines at the terminal as a seller works them: a product from the search through the
// item editor, the line edited again with Enter on the grid, the general discount typed in its
// field and at a total, and a line deleted with Del.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "partners/Autorizacao.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "sales/TerminalTeste.h"
#include "sales/windows/untEditaCotacao.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "sales/windows/TerminalJanelaTeste.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class EditaCotacaoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The supervisor's dialog opens whatever wrong passwords earlier tests typed.
        orv::TTentativasSenha::Zera();
        PreparaLojaVendas();
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 1, Inativo = 'N', PermiteDesc = 'S', DescontoMaximo = 20 "
                   "Where CodPro In (1, 2)");
        ExecutaSQL("Update Config Set ClientePadrao = 10, TipoDesconto = 'P', SenhaDescontoGeral = 'N', DescontoGeralMax = 15, "
                   "PrecoPed = 2");
        orv::cdsConfig().Carrega();
    }
    TfrmTerminalVendas* AbreTerminal() {
        roteiro.Quando<TfrmSelecionaVendedor>(
            [](TfrmSelecionaVendedor*) {
                Digita("1");
                Tecla(Qt::Key_Return);
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("seleção de vendedores"));
        AbreMenu(QStringLiteral("mamTerminalVendas"));
        return frmTerminalVendas;
    }
    bool Pronto(QWidget* t) const { return roteiro.Concluido() && !QApplication::activeModalWidget() && t && t->isActiveWindow(); }
    // A click in the field or grid, as the salesperson moves there with the mouse.
    bool Foca(TfrmTerminalVendas* t, const QString& nome) { return orvteste::ClicaNoTerminal(t, nome); }
    // Replaces the text of the field that has the focus.
    static void Substitui(const QString& texto) {
        if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) e->selectAll();
        Digita(texto);
    }
};

}  // namespace

TEST_F(EditaCotacaoJanelaDb, LinhasEDescontosPeloTeclado) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(Espera([&] { return Pronto(t) && t->Terminal().CodCli == 10; })) << roteiro.Pendentes().toStdString();

    // F12, the product, Enter: the editor; 3 units at 10 % by the keyboard, Alt+C.
    roteiro.Quando<orv::TfrmPesquisaProduto>(
        [](orv::TfrmPesquisaProduto* p) {
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(p, "mseCodigo"), "1"));
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(Espera([&] { return NomeFoco() == "dbgProdutos" && !p->PesquisaEmAndamento(); }));
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(Espera([&] { return p->isActiveWindow() && QApplication::focusWidget(); }));
            Tecla(Qt::Key_Escape);
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("pesquisa de produtos"));
    roteiro.Quando<TfrmEditaCotacao>(
        [](TfrmEditaCotacao* d) {
            EXPECT_EQ(NomeFoco(), "mseQuantidade");
            Substitui("3");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "msePreco");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "msePercDesconto");
            Substitui("10");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "mseVlrDesconto")->text(), "30,00");
            EXPECT_EQ(Controle<QLineEdit>(d, "mseVlrLiq")->text(), "90,00");
            EXPECT_EQ(Controle<QLineEdit>(d, "mseTotalItem")->text(), "270,00");
            orvteste::SalvaTela(d, QStringLiteral("terminal/editacotacao.png"));
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("edita cotação"));
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(t, "dbgProdutos");
    ASSERT_EQ(grade->rowCount(), 1) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 5)->text(), "10,0000");
    EXPECT_EQ(grade->item(0, 8)->text(), "270,00");
    const int orc = t->Terminal().OrcamentoAtual;
    EXPECT_EQ(ValorSQL("Select Desconto From OrcamentosItens Where CodOrc = ?", {orc}).toDouble(), 10);

    // Enter on the line opens it with its discount; the discount typed in money instead.
    roteiro.Quando<TfrmEditaCotacao>(
        [](TfrmEditaCotacao* d) {
            EXPECT_EQ(Controle<QLineEdit>(d, "msePercDesconto")->text(), "10,0000");
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "mseVlrDesconto")));
            Substitui("15");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "msePercDesconto")->text(), "5,0000");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("edita a linha"));
    ASSERT_TRUE(Foca(t, "dbgProdutos"));
    grade->setCurrentCell(0, 0);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 8)->text(), "285,00");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescItens")->text(), "15,00");

    // The general discount: 10 % of the products, spread over the line, and the net value.
    ASSERT_TRUE(Foca(t, "edtDescontoPerc"));
    Substitui("10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoValor")->text(), "28,50");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtValorLiquido")->text(), "256,50");
    EXPECT_EQ(grade->item(0, 9)->text(), "28,50");
    orvteste::SalvaTela(t, QStringLiteral("terminal/terminal-desconto.png"));
    // Sale at a total: 270,75 to be charged is 5 % off.
    ASSERT_TRUE(Foca(t, "edtDescontoValor"));
    Substitui("270,75");
    // "Total" takes no focus and has no letter: the salesperson clicks it.
    QTest::mouseClick(Controle<QPushButton>(t, "btnVendaTotal"), Qt::LeftButton);
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoPerc")->text(), "5,0000");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtValorLiquido")->text(), "270,75");
    // Above the shop's maximum, the supervisor's release cancelled: back to the maximum.
    roteiro.Quando<TfrmAutorizaOperacao>([](TfrmAutorizaOperacao*) { Tecla(Qt::Key_Escape); }, QStringLiteral("liberação"));
    ASSERT_TRUE(Foca(t, "edtDescontoPerc"));
    Substitui("20");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoPerc")->text(), "15,0000");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoValor")->text(), "42,75");

    // Del asks; "Sim" removes the line and its row.
    dialogos.Respostas = {true};
    ASSERT_TRUE(Foca(t, "dbgProdutos"));
    Tecla(Qt::Key_Delete);
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja excluir o item?");
    EXPECT_EQ(grade->rowCount(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosItens Where CodOrc = ?", {orc}).toInt(), 0);
    EXPECT_EQ(Controle<QLabel>(t, "lblItensProdutos")->text(), "Produtos : 0 Item(s)");
}
