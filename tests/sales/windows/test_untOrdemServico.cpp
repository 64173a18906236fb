// The workshop side of the sales terminal as a seller uses it: a service order started with F2,
// the vehicle found by its plate, the reception data, a service line confirmed in the search (F8)
// and edited again with Enter, the status with its question, Del on a line; a free-form line (F10)
// and a composition (F6).
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "partners/windows/untVeiculos.h"
#include "sales/TerminalTeste.h"
#include "sales/windows/untPV.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "sales/windows/untVendeComposicao.h"
#include "sales/windows/untVendeProdutoDinamico.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class OrdemServicoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Update Config Set TemOS = 'S', ClientePadrao = 10, TipoDesconto = 'C'");
        ExecutaSQL("Update Clientes Set LimiteDesconto = 15 Where CodCli = 10");
        orv::cdsConfig().Carrega();
        ExecutaSQL("Update Or Insert Into UF (CodUF) Values ('SP') Matching (CodUF)");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'VW')");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 1)");
        ExecutaSQL("Insert into Veiculos (CodVeiculo, Placa, Renavam, Chassi, Motor, CodModelo, AnoFabr, AnoModelo, CidPlaca, "
                   "CodUFPlaca, CodCli) values (1, 'ABC1234', '111', '9BW1', '1.0 8V', 1, 2010, 2011, 'SAO PAULO', 'SP', 10)");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'SER', 'SERVICOS')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (5, 'ALINHAMENTO', 1, 1, 1)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (6, 'PLATO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 6, Inativo = 'N' Where CodPro In (1, 2)");
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor, VencDias, VencKm, DescMaximo) values (101, 5, 100, 180, 10000, 10)");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic, Ativo) values (1, 'CARLOS', 'S')");
        ExecutaSQL("Insert into Composicao (CodComp, DesComp) values (1, 'KIT EMBREAGEM GOL')");
        ExecutaSQL("Insert into ItemComp (CodComp, CodPro, Qtd) values (1, 1, 1)");
        ExecutaSQL("Insert into ItemComp (CodComp, CodPro, Qtd) values (1, 2, 4)");
        ExecutaSQL("Insert into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) values (1, 2, 1, 2008, 2012)");
    }
    // The terminal from its menu entry, seller 1 chosen; the new quote's kind is asked (F2's
    // dialog) and answered with the radio button's Alt letter.
    TfrmTerminalVendas* AbreTerminal(bool ordemServico) {
        roteiro.Quando<TfrmSelecionaVendedor>(
            [](TfrmSelecionaVendedor*) {
                Digita("1");
                Tecla(Qt::Key_Return);
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("seleção de vendedores"));
        roteiro.Quando<TfrmDinamico>(
            [ordemServico](TfrmDinamico* d) {
                EXPECT_EQ(d->windowTitle(), "Tipo do orçamento");
                if (ordemServico) {
                    auto* os = d->findChild<QRadioButton*>("rdbOrdemServico");
                    Tecla(Qt::Key_S, Qt::AltModifier);
                    EXPECT_TRUE(orvteste::Espera([os] { return os->isChecked(); }));
                }
                // "&OK" shares its letter with "&Orçamento": Tab to the button, then Space.
                ASSERT_TRUE(TabAte("btnConfirmar"));
                Tecla(Qt::Key_Space);
            },
            QStringLiteral("tipo do orçamento"));
        AbreMenu(QStringLiteral("mamTerminalVendas"));
        TfrmTerminalVendas* t = frmTerminalVendas;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        return t;
    }
    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }
    bool Pronto(QWidget* t) const { return roteiro.Concluido() && SemModal() && t && t->isActiveWindow(); }
    bool Espera(TfrmTerminalVendas* t) { return QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs); }
    // Tab to the field and what it holds selected (it may hold the focus already: a refused
    // value keeps it there).
    static void Vai(QWidget* janela, const char* nome) {
        auto* w = janela->findChild<QWidget*>(QLatin1String(nome));
        ASSERT_NE(w, nullptr) << nome;
        ASSERT_TRUE(TabAte(QLatin1String(nome)));
        if (qobject_cast<QLineEdit*>(w)) {
            Tecla(Qt::Key_End);
            Tecla(Qt::Key_Home, Qt::ShiftModifier);
        }
    }
    // The search open now.
    static orv::TfrmPesquisaProduto* Pesquisa() { return TRoteiro::Modal<orv::TfrmPesquisaProduto>(); }
    static void FechaPesquisa() {
        for (int i = 0; i < 3 && Pesquisa(); ++i) Tecla(Qt::Key_Escape);
    }
    // A button pressed by Alt and the letter of its caption.
    static void Aperta(QWidget* janela, const char* botao, Qt::Key letra) {
        auto* b = janela->findChild<QAbstractButton*>(QLatin1String(botao));
        ASSERT_NE(b, nullptr) << botao;
        ASSERT_TRUE(orvteste::TeclaDoBotao(b, letra));
    }
    static QString Cabecalho(int codOrc) {
        return ValorSQL("Select Coalesce(CodVeiculo, 0) || '/' || Coalesce(Km, 0) || '/' || Coalesce(NivelComb, -9) || '/' || "
                        "StatusOS || '/' || Coalesce(DefeitoVeic, '') From Orcamentos Where CodOrc = ?",
                        {codOrc})
            .toString();
    }
};

}  // namespace

TEST_F(OrdemServicoJanelaDb, OrdemDeServicoPeloTeclado) {
    TfrmTerminalVendas* t = AbreTerminal(true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Terminal().TipoOrcamento, QLatin1Char('S'));
    EXPECT_EQ(Controle<QLabel>(t, "lblNumOrcamento")->text(), "N° OS");

    // Alt+S: the services tab; the vehicle's data on its inner tab.
    Tecla(Qt::Key_S, Qt::AltModifier);
    auto* abas = Controle<QTabWidget>(t, "pgcTerminal");
    EXPECT_EQ(abas->currentIndex(), 1);
    orvteste::MostraPaginaDe(Controle<QWidget>(t, "edtPlaca"));
    Vai(t, "edtPlaca");
    Digita("abc");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return t->Terminal().OS.CodVeiculo == 1; }, kLimiteEsperaMs)) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtPlaca")->text(), "ABC1234");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtModelo")->text(), "GOL");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtMotor")->text(), "1.0 8V");
    EXPECT_EQ(Controle<QComboBox>(t, "cbbStatusOS")->currentText(), "ABERTA");
    EXPECT_FALSE(Controle<QLineEdit>(t, "mseHoraEntrada")->text().remove(':').trimmed().isEmpty());
    // Km that is not a number is said and kept out.
    Vai(t, "edtKm");
    Digita("12x");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().value(dialogos.Textos().size() - 1), "Km inválido!");
    EXPECT_FALSE(t->Terminal().OS.Km.has_value());
    Vai(t, "edtKm");
    Digita("12000");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(t->Terminal().OS.Km, 12000);
    // The fuel level: Up and Down move between fields and leave the level alone.
    Vai(t, "trkNivelComb");
    Tecla(Qt::Key_Up);
    EXPECT_EQ(NomeFoco(), "edtObsOS");
    Vai(t, "trkNivelComb");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(NomeFoco(), "edtKm");
    EXPECT_EQ(Controle<QSlider>(t, "trkNivelComb")->value(), 4);
    orvteste::SalvaTela(t, QStringLiteral("terminal/os_veiculo.png"));
    EXPECT_LE(t->frameGeometry().width(), 1366);
    EXPECT_LE(t->frameGeometry().height(), 768);

    // F12, F8: a service confirmed in the search creates the order with the vehicle typed so far.
    roteiro.Quando<orv::TfrmPesquisaProduto>(
        [](orv::TfrmPesquisaProduto*) {
            Tecla(Qt::Key_F8);
            ASSERT_TRUE(QTest::qWaitFor([] { return NomeFoco() == "mseCodServico"; }, kLimiteEsperaMs)) << NomeFoco().toStdString();
            Digita("101");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "mseQtd");
            ASSERT_TRUE(TabAte("mseCodAplic"));
            Digita("1");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_C, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([] { return NomeFoco() == "mseCodServico"; }, kLimiteEsperaMs)) << NomeFoco().toStdString();
            FechaPesquisa();
        },
        QStringLiteral("pesquisa de serviços"));
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    const int orc = t->Terminal().OrcamentoAtual;
    ASSERT_NE(orc, 0) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLabel>(t, "lblOrcamento")->text(), QStringLiteral("O%1").arg(orc));
    EXPECT_EQ(Cabecalho(orc), "1/12000/4/0/") << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(t, "dbgServicos");
    ASSERT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(grade->item(0, 1)->text(), "CARLOS");
    EXPECT_EQ(grade->item(0, 2)->text(), "ALINHAMENTO");
    EXPECT_EQ(grade->item(0, 4)->text(), "100,00");
    EXPECT_EQ(grade->item(0, 7)->text(), "22000");
    EXPECT_EQ(Controle<QLabel>(t, "lblTotalServicos")->text(), "Total de serviços : 100,00");
    EXPECT_EQ(Controle<QLabel>(t, "lblItensServicos")->text(), "Serviços: 1 Item(s)");

    // Enter on the line opens it again in the search; a new quantity comes back to the grid.
    orvteste::MostraPaginaDe(grade);
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    grade->setCurrentCell(0, 0);
    roteiro.Quando<orv::TfrmPesquisaProduto>(
        [](orv::TfrmPesquisaProduto* p) {
            EXPECT_EQ(NomeFoco(), "mseQtd");
            EXPECT_EQ(p->findChild<QLineEdit*>("mseQtd")->text(), "1,00");
            p->findChild<QLineEdit*>("mseQtd")->selectAll();
            Digita("3");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("edição do serviço"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_EQ(grade->rowCount(), 1);
    EXPECT_EQ(grade->item(0, 3)->text(), "3,00");
    EXPECT_EQ(Controle<QLabel>(t, "lblTotalServicos")->text(), "Total de serviços : 300,00");

    // The status: "No" keeps it and writes nothing; "Yes" saves the new one.
    orvteste::MostraPaginaDe(Controle<QWidget>(t, "edtPlaca"));
    auto* status = Controle<QComboBox>(t, "cbbStatusOS");
    // "E" picks "EM ANDAMENTO", the fourth status.
    Vai(t, "cbbStatusOS");
    dialogos.Respostas = {false};
    Digita("E");
    EXPECT_EQ(dialogos.Perguntas.value(dialogos.Perguntas.size() - 1), "Deseja mudar o status da OS?");
    EXPECT_EQ(status->currentIndex(), 0);
    EXPECT_EQ(Cabecalho(orc), "1/12000/4/0/");
    // Then from the list the click opens (a second "E" at once would search for "EE"; the arrows
    // move between the fields).
    dialogos.Respostas = {true};
    dialogos.Perguntas.clear();
    QTest::mouseClick(status, Qt::LeftButton);
    ASSERT_TRUE(orvteste::Espera([&] { return status->view()->isVisible(); }));
    for (int i = 0; i < 4 && status->view()->currentIndex().row() < 3; ++i) Tecla(Qt::Key_Down);
    ASSERT_EQ(status->view()->currentIndex().row(), 3) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja mudar o status da OS?"});
    EXPECT_EQ(status->currentIndex(), 3);
    EXPECT_EQ(Cabecalho(orc), "1/12000/4/3/");

    // The defect, typed in capitals, saved on leaving.
    orvteste::MostraPaginaDe(Controle<QWidget>(t, "memDefeito"));
    Vai(t, "memDefeito");
    Digita("barulho");
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(t, "edtPlaca")));   // the vehicle's page clicked, then its plate
    EXPECT_TRUE(QTest::qWaitFor([&] { return Cabecalho(orc) == "1/12000/4/3/BARULHO"; }, kLimiteEsperaMs)) << Cabecalho(orc).toStdString();

    // Del on the service line, answered Yes.
    orvteste::MostraPaginaDe(grade);
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    grade->setCurrentCell(0, 0);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Delete);
    EXPECT_EQ(grade->rowCount(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosServicos").toInt(), 0);

    // The fuel level changed and the terminal closed: the vehicle data are written.
    orvteste::MostraPaginaDe(Controle<QWidget>(t, "edtPlaca"));
    Controle<QSlider>(t, "trkNivelComb")->setValue(6);
    Vai(t, "trkNivelComb");
    Vai(t, "edtKm");
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t->isVisible(); }, kLimiteEsperaMs));
    EXPECT_EQ(ValorSQL("Select NivelComb From Orcamentos Where CodOrc = ?", {orc}).toInt(), 6);
}

TEST_F(OrdemServicoJanelaDb, ProdutoDinamicoEComposicao) {
    TfrmTerminalVendas* t = AbreTerminal(false);
    ASSERT_NE(t, nullptr);

    // F10: a part outside the catalogue, 2 x 50,00 at 10 %.
    roteiro.Quando<TfrmVendeProdutoDinamico>(
        [this](TfrmVendeProdutoDinamico* d) {
            EXPECT_EQ(NomeFoco(), "edtFabricante");
            Digita("bosch");
            Tecla(Qt::Key_Return);
            Digita("X1");
            Tecla(Qt::Key_Return);
            Digita("FILTRO ESPECIAL");
            Tecla(Qt::Key_Return);
            // No cost: said, the focus on it.
            const size_t antes = dialogos.Mensagens.size();
            Aperta(d, "btnConfirmar", Qt::Key_C);
            EXPECT_GT(dialogos.Mensagens.size(), antes);
            EXPECT_EQ(dialogos.Textos().last(), "Preço de custo deve ser informado!");
            EXPECT_EQ(NomeFoco(), "edtPrecoCusto");
            Digita("30");
            Tecla(Qt::Key_Return);
            Digita("2");
            Tecla(Qt::Key_Return);
            Digita("50");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "edtDescontoPerc");
            d->findChild<QLineEdit*>("edtDescontoPerc")->selectAll();
            Digita("10");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(d->findChild<QLineEdit*>("edtDescontoValor")->text(), "10,00");
            EXPECT_EQ(d->findChild<QLineEdit*>("edtTotalItem")->text(), "90,00");
            orvteste::SalvaTela(d, QStringLiteral("terminal/produto_dinamico.png"));
            Aperta(d, "btnConfirmar", Qt::Key_C);
        },
        QStringLiteral("produto dinâmico"));
    Tecla(Qt::Key_F10);
    ASSERT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(t, "dbgProdutos");
    ASSERT_EQ(grade->rowCount(), 1) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 0)->text(), "X1");
    EXPECT_EQ(grade->item(0, 2)->text(), "BOSCH");
    EXPECT_EQ(grade->item(0, 8)->text(), "90,00");
    const int orc = t->Terminal().OrcamentoAtual;
    ASSERT_NE(orc, 0);

    // F6: the model narrows the kits; the kit found by its description, 2 kits confirmed.
    roteiro.Quando<TfrmVendeComposicao>(
        [this](TfrmVendeComposicao* d) {
            EXPECT_EQ(NomeFoco(), "edtModelo");
            Digita("go");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(d->findChild<QLineEdit*>("edtMontadora")->text(), "VW");
            ASSERT_TRUE(TabAte("edtDesComposicao"));
            Digita("KIT");
            Tecla(Qt::Key_Return);
            auto* itens = d->findChild<QTableWidget*>("dbgItens");
            ASSERT_EQ(itens->rowCount(), 2);
            EXPECT_EQ(itens->item(1, 0)->text(), "F-20");
            EXPECT_EQ(itens->item(1, 6)->text(), "80,00");
            EXPECT_EQ(d->findChild<QLineEdit*>("edtPreco")->text(), "180,00");
            ASSERT_TRUE(TabAte("edtQuantidade"));
            // No quantity: said, nothing added.
            Aperta(d, "btnConfirmar", Qt::Key_C);
            EXPECT_EQ(dialogos.Textos().last(), "A quantidade não foi informada!");
            Digita("2");
            orvteste::SalvaTela(d, QStringLiteral("terminal/composicao.png"));
            dialogos.Respostas = {true};
            Aperta(d, "btnConfirmar", Qt::Key_C);
        },
        QStringLiteral("composição"));
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Confirma orçamento da composição selecionada?");
    EXPECT_EQ(grade->rowCount(), 3);
    EXPECT_EQ(ValorSQL("Select Sum(Qtd) From OrcamentosItens Where CodOrc = ? And CodPro > 0", {orc}).toDouble(), 2 + 8);
    EXPECT_EQ(Controle<QLabel>(t, "lblTotalProdutos")->text(), "Total de produtos : 450,00");
}

// F12 on the services page: the search offers its two service tabs only, and F7 does not bring the
// products tab back.
TEST_F(OrdemServicoJanelaDb, PesquisaDaPaginaDeServicosSemAbaDeProdutos) {
    TfrmTerminalVendas* t = AbreTerminal(true);
    ASSERT_NE(t, nullptr);
    Tecla(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(Controle<QTabWidget>(t, "pgcTerminal")->currentIndex(), 1);
    bool produtosVisivel = true;
    int aba = -1, abaDepoisF7 = -1;
    roteiro.Quando<orv::TfrmPesquisaProduto>(
        [&](orv::TfrmPesquisaProduto* p) {
            auto* abas = Controle<QTabWidget>(p, "pgcPesquisa");
            produtosVisivel = abas->isTabVisible(0);
            aba = abas->currentIndex();
            orvteste::SalvaTela(p, QStringLiteral("terminal/pesquisa-servicos.png"));
            Tecla(Qt::Key_F7);
            abaDepoisF7 = abas->currentIndex();
            FechaPesquisa();
        },
        QStringLiteral("pesquisa da página de serviços"));
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(produtosVisivel);
    EXPECT_EQ(aba, 1);
    EXPECT_EQ(abaDepoisF7, 1);
}

// F9 (the sales orders) and the vehicle button (the vehicle registry) open their windows only for
// a user who holds their modules, as their menu entries do; without it the user is told which.
TEST_F(OrdemServicoJanelaDb, PedidosEVeiculosSoComODireitoDoModulo) {
    const struct {
        bool direito;
        QString mensagemPV, mensagemVeiculos;
    } casos[] = {
        {true, "", ""},
        {false, "Usuário sem acesso a \"Pedidos de Venda\" (módulo 42)!", "Usuário sem acesso a \"Veículos\" (módulo 39)!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.direito);
        if (!c.direito) {
            ExecutaSQL("Delete From Acesso Where Usuario = 'ANA' And CodModulo In (39, 42)");
            Entra(QStringLiteral("ANA"));
        }
        TfrmTerminalVendas* t = AbreTerminal(true);
        ASSERT_NE(t, nullptr);
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_F9);
        EXPECT_EQ(frmPV != nullptr, c.direito);
        EXPECT_EQ(dialogos.Textos().contains(c.mensagemPV), !c.direito) << dialogos.Textos().join("|").toStdString();
        if (frmPV) frmPV->close();
        ASSERT_TRUE(orvteste::Espera([&] { return frmPV == nullptr; }));
        ASSERT_TRUE(orvteste::Reativa(t));
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_S, Qt::AltModifier);
        auto* botao = Controle<QPushButton>(t, "btnVeiculos");
        orvteste::MostraPaginaDe(botao);
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_EQ(frmVeiculos != nullptr, c.direito);
        EXPECT_EQ(dialogos.Textos().contains(c.mensagemVeiculos), !c.direito) << dialogos.Textos().join("|").toStdString();
        if (frmVeiculos) frmVeiculos->close();
        ASSERT_TRUE(orvteste::Espera([&] { return frmVeiculos == nullptr; }));
    }
}
