// The sales terminal as a seller uses it: opened from the menu, the seller and the customer chosen
// by keys, a product taken from the search with F12, the condition chosen with F7, the quote found
// again with F3, and Esc to leave.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "partners/Autorizacao.h"
#include "sales/TerminalTeste.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "partners/windows/untSelecionaCliente.h"
#include "sales/windows/untEditaCotacao.h"
#include "sales/windows/untSelecionaCondPag.h"
#include "sales/windows/untSelecionaOrcamento.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class TerminalVendasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 1, Inativo = 'N' Where CodPro In (1, 2)");
    }
    void TearDown() override {
        orv::TTentativasSenha::Zera();
        JanelaPrincipalDb::TearDown();
    }
    // Opens the terminal from its menu entry; the seller dialog comes at once.
    TfrmTerminalVendas* AbreTerminal(const QString& vendedor, const QString& senha = QString()) {
        roteiro.Quando<TfrmSelecionaVendedor>(
            [vendedor, senha](TfrmSelecionaVendedor* d) {
                orvteste::SalvaTela(d, QStringLiteral("terminal/vendedor.png"));
                Digita(vendedor);
                Tecla(Qt::Key_Return);
                if (!senha.isEmpty()) {
                    EXPECT_EQ(NomeFoco(), "edtSenha");
                    Digita(senha);
                }
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("seleção de vendedores"));
        AbreMenu(QStringLiteral("mamTerminalVendas"));
        return frmTerminalVendas;
    }
    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }
    // Every scripted step done, no dialog left, and the terminal holding the keyboard again.
    bool Pronto(QWidget* t) const { return roteiro.Concluido() && SemModal() && t && t->isActiveWindow(); }
};

}  // namespace

TEST_F(TerminalVendasJanelaDb, OrcamentoInteiroPeloTeclado) {
    TfrmTerminalVendas* t = AbreTerminal("1");
    // The customer comes from the selection dialog: code, Enter shows the name, Alt+C confirms.
    roteiro.Quando<TfrmSelecionaCliente>(
        [](TfrmSelecionaCliente*) {
            Digita("10");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("cliente"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLabel>(t, "lblNomeVen")->text(), "JOAO DA SILVA S");
    EXPECT_EQ(Controle<QLineEdit>(t, "dbleNomeCli")->text(), "OFICINA DO ZE");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeFinal")->text(), "DINHEIRO");
    EXPECT_TRUE(QTest::qWaitFor([] { return NomeFoco() == "edtObs"; }, kLimiteEsperaMs)) << NomeFoco().toStdString();
    Digita("RETIRA AMANHA");

    // F12: the search in sale mode hands the chosen product over; it stays open for the next.
    roteiro.Quando<orv::TfrmPesquisaProduto>(
        [](orv::TfrmPesquisaProduto* p) {
            EXPECT_TRUE(p->ModoVenda);
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(p, "mseCodigo"), "1"));
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(QTest::qWaitFor([&] { return NomeFoco() == "dbgProdutos" && !p->PesquisaEmAndamento(); }, kLimiteEsperaMs))
                << NomeFoco().toStdString();
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(p->isVisible());
            // Back from the item editor once the search has the keyboard again.
            EXPECT_TRUE(Espera([&] { return p->isActiveWindow() && QApplication::focusWidget(); }));
            Tecla(Qt::Key_Escape);   // clears the results
            Tecla(Qt::Key_Escape);   // leaves
        },
        QStringLiteral("pesquisa de produtos"));
    // Enter on the product opens the item editor over the search; Alt+C takes it as it comes.
    roteiro.Quando<TfrmEditaCotacao>(
        [](TfrmEditaCotacao*) {
            EXPECT_EQ(NomeFoco(), "mseQuantidade");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("edita cotação"));
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs)) << roteiro.Pendentes().toStdString();
    auto* grade = Controle<QTableWidget>(t, "dbgProdutos");
    ASSERT_EQ(grade->rowCount(), 1) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 0)->text(), "R-10");
    EXPECT_EQ(grade->item(0, 8)->text(), "100,00");
    EXPECT_EQ(Controle<QLabel>(t, "lblTotalProdutos")->text(), "Total de produtos : 100,00");
    const int orc = t->Terminal().OrcamentoAtual;
    ASSERT_NE(orc, 0);
    EXPECT_EQ(Controle<QLabel>(t, "lblOrcamento")->text(), QStringLiteral("O%1").arg(orc));
    EXPECT_EQ(ValorSQL("Select Obs From Orcamentos Where CodOrc = ?", {orc}).toString(), "RETIRA AMANHA");

    // F7: the conditions with their instalment preview; Down and Enter take "30/60/90".
    roteiro.Quando<TfrmSelecionaCondPag>(
        [](TfrmSelecionaCondPag* d) {
            orvteste::SalvaTela(d, QStringLiteral("terminal/condpag.png"));
            EXPECT_EQ(NomeFoco(), "dbgCondPag");
            Tecla(Qt::Key_Down);
            EXPECT_TRUE(Controle<QPlainTextEdit>(d, "memPrevia")->toPlainText().contains("03"));
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("condição de pagamento"));
    Tecla(Qt::Key_F7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeCondPag")->text(), "30/60/90");
    orvteste::SalvaTela(t, QStringLiteral("terminal/terminal.png"));
    EXPECT_LE(t->frameGeometry().width(), 1366);
    EXPECT_LE(t->frameGeometry().height(), 768);

    // F3: the quote is listed among the seller's open quotes; Esc leaves the selection.
    roteiro.Quando<TfrmSelecionaOrcamento>(
        [orc](TfrmSelecionaOrcamento* d) {
            ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(d, "btnFiltrar"), Qt::Key_F));
            auto* g = Controle<QTableWidget>(d, "dbgOrcamentos");
            EXPECT_EQ(g->rowCount(), 1);
            if (g->rowCount() == 1) {
                EXPECT_EQ(g->item(0, 0)->text(), QString::number(orc));
            }
            orvteste::SalvaTela(d, QStringLiteral("terminal/selecao.png"));
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("seleção de orçamento"));
    Tecla(Qt::Key_F3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs)) << roteiro.Pendentes().toStdString();

    // Esc asks; "Sim" closes the terminal, which saves the header and lets the quote go.
    dialogos.Respostas = {true};
    QPointer<TfrmTerminalVendas> vivo(t);
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja sair do terminal de vendas?");
    EXPECT_TRUE(QTest::qWaitFor([&] { return vivo.isNull(); }, kLimiteEsperaMs));
    EXPECT_EQ(ValorSQL("Select CodCondPag From Orcamentos Where CodOrc = ?", {orc}).toInt(), 2);
    EXPECT_TRUE(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = ?", {orc}).isNull());
    EXPECT_EQ(ValorSQL("Select OrcamentoCorrente From Vendedores Where CodVen = 1").toInt(), orc);
}

TEST_F(TerminalVendasJanelaDb, VendedorComSenhaEInativoNaSelecao) {
    ExecutaSQL("Update Config Set ClientePadrao = 10");
    orv::cdsConfig().Carrega();
    TfrmTerminalVendas* t = AbreTerminal("1");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();

    // F4: an inactive seller is refused; the password seller asks for it, a wrong one is refused.
    roteiro.Quando<TfrmSelecionaVendedor>(
        [](TfrmSelecionaVendedor* d) {
            Digita("3");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "mseCodVen")->text(), "");
            Digita("2");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "edtSenha");
            Digita("abc");
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(d->isVisible());
            Controle<QLineEdit>(d, "edtSenha")->clear();
            Digita("xyz");   // typed in lower case, compared in upper case
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("troca de vendedor"));
    Tecla(Qt::Key_F4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().Vendedor.Codigo == 2; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos().mid(0, 2), QStringList({"Vendedor inválido", "Senha inválida!"}));
    EXPECT_TRUE(t->Terminal().VendedorComSenha);
    EXPECT_EQ(Controle<QLabel>(t, "lblNomeVen")->text(), "MARIA");

    // Esc in the seller dialog keeps the seller and the quote.
    roteiro.Quando<TfrmSelecionaVendedor>([](TfrmSelecionaVendedor*) { Tecla(Qt::Key_Escape); }, QStringLiteral("cancelar"));
    Tecla(Qt::Key_F4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(t->Terminal().Vendedor.Codigo, 2);

    // F12 without a customer: the terminal says what is missing and opens nothing.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(t, "mseCodCli")));
    Controle<QLineEdit>(t, "mseCodCli")->selectAll();
    Tecla(Qt::Key_Backspace);
    Tecla(Qt::Key_Return);
    ASSERT_EQ(t->Terminal().CodCli, 0);
    Tecla(Qt::Key_F12);
    EXPECT_EQ(dialogos.Textos().last(), "Informe o vendedor e o cliente!");
    EXPECT_TRUE(SemModal());
}

TEST_F(TerminalVendasJanelaDb, SenhaDoVendedorErradaCincoVezesFechaASelecao) {
    ExecutaSQL("Update Config Set ClientePadrao = 10");
    orv::cdsConfig().Carrega();
    TfrmTerminalVendas* t = AbreTerminal("1");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString();
    roteiro.Quando<TfrmSelecionaVendedor>(
        [](TfrmSelecionaVendedor*) {
            Digita("2");
            Tecla(Qt::Key_Return);
            for (int i = 0; i < orv::kMaxTentativasSenha; ++i) {
                Digita("ERRADA");
                Tecla(Qt::Key_Return);
            }
        },
        QStringLiteral("senhas erradas"));
    Tecla(Qt::Key_F4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos().last(), orv::kMsgMuitasTentativas.arg(orv::kMaxTentativasSenha));
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'VENDEDOR'").toInt(), 1);
    EXPECT_EQ(t->Terminal().Vendedor.Codigo, 1);
    // Not again until the pause ends: the dialog does not even open.
    Tecla(Qt::Key_F4);
    EXPECT_EQ(dialogos.Textos().last(), orv::kMsgMuitasTentativas.arg(orv::kMaxTentativasSenha));
    EXPECT_TRUE(SemModal());
}

// "&Assumir" on a quote another counter has open: the warning, then a supervisor. Refused, nothing
// changes; released, the quote becomes this seller's and the other counter, saving its header, is
// told that it was taken.
TEST_F(TerminalVendasJanelaDb, AssumirOrcamentoEmUsoPedeSupervisor) {
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, Senha) values ('SUPER', 'SUPERVISOR', ?)", {orv::HashSenha("ABC")});
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, PE3) values ('SUPER', 1, 'S')");
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc, Data) values (700, 2, 10, 'O', Current_Date)");
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd) values (700, 1, 1)");
    ExecutaSQL("Update Vendedores Set OrcamentoCorrente = 700 Where CodVen = 2");
    // The other counter has the quote open.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::vendas::TTerminalVendas balcao(QStringLiteral("BALCAO-9"), outra);
    balcao.Vendedor = *orv::vendas::LocalizaVendedor(2, outra);
    balcao.OrcamentoAtual = 700;
    balcao.CarregaOrcamento();
    ASSERT_EQ(ValorSQL("Select TerminalOrc From Orcamentos Where CodOrc = 700").toString(), "BALCAO-9");

    TfrmTerminalVendas* t = AbreTerminal("1");
    // The seller's new quote asks its customer first, as at every counter.
    roteiro.Quando<TfrmSelecionaCliente>(
        [](TfrmSelecionaCliente*) {
            Digita("10");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("cliente"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    for (const bool libera : {false, true}) {
        SCOPED_TRACE(libera ? "liberado" : "recusado");
        dialogos.Mensagens.clear();
        dialogos.Respostas = {true};
        roteiro.Quando<TfrmSelecionaOrcamento>(
            [&](TfrmSelecionaOrcamento* d) {
                // Every seller's quotes: the seller filter erased by keys.
                ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "mseCodVen")));
                Tecla(Qt::Key_A, Qt::ControlModifier);
                Tecla(Qt::Key_Backspace);
                ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(d, "btnFiltrar"), Qt::Key_F));
                auto* g = Controle<QTableWidget>(d, "dbgOrcamentos");
                EXPECT_EQ(g->rowCount(), 1);
                // "&Autorizar" shares Alt+A: the button is clicked.
                QTest::mouseClick(Controle<QPushButton>(d, "btnAssumir"), Qt::LeftButton);
                d->reject();
            },
            QStringLiteral("seleção de orçamento"));
        roteiro.Quando<TfrmAutorizaOperacao>(
            [libera](TfrmAutorizaOperacao* a) {
                EXPECT_EQ(a->windowTitle(), "Assumir orçamento em uso");
                if (!libera) {
                    a->reject();
                    return;
                }
                Digita("SUPER");
                Tecla(Qt::Key_Return);
                Digita("ABC");
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("supervisor"));
        Tecla(Qt::Key_F3);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(dialogos.Textos().value(0), "Orçamento em uso no terminal BALCAO-9!\rSomente com a liberação do supervisor ele pode ser assumido.");
        EXPECT_EQ(ValorSQL("Select CodVen || '|' || Coalesce(TerminalOrc, '-') From Orcamentos Where CodOrc = 700").toString(),
                  libera ? "1|-" : "2|BALCAO-9");
        EXPECT_EQ(ValorSQL("Select OrcamentoCorrente From Vendedores Where CodVen = 1").toInt() == 700, libera);
    }
    // The other counter learns it when it saves its header; nothing of it is written.
    balcao.Obs = QStringLiteral("ALTERADO NO BALCAO 9");
    try {
        balcao.GravaCabecalho();
        ADD_FAILURE() << "the other counter wrote over a quote taken from it";
    } catch (const orv::EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("O orçamento foi assumido em outro terminal!")) << e.Mensagem().toStdString();
    }
    EXPECT_TRUE(ValorSQL("Select Obs From Orcamentos Where CodOrc = 700").isNull());
}
