// The product window as a person uses it: opened from the menu, fields typed, F12 to the search,
// and the program closed with a product open in change mode.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/untEditaSimilares.h"
#include "catalog/windows/untProdutos.h"
#include "shell/windows/Aplicacao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

class ProdutosTecladoDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values ('85111000', 'VELAS DE IGNICAO')");
    }
    // A click in the field, then the text typed over what it holds.
    static void Preenche(QWidget* janela, const char* campo, const QString& texto) {
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(janela, campo), texto)) << campo;
    }
    // Tab (Shift+Tab going back) until the widget has the focus; false after a whole round.
    static bool TabAteWidget(QWidget* w, bool volta = false) {
        for (int i = 0; i < 80 && Foco() != w; ++i) Tecla(volta ? Qt::Key_Backtab : Qt::Key_Tab, volta ? Qt::ShiftModifier : Qt::NoModifier);
        return Foco() == w;
    }
};

TEST_F(ProdutosTecladoDb, InclusaoF12EFechamentoDoPrograma) {
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(p->Modo, "I");
    EXPECT_EQ(NomeFoco(), "dbleCodProFabr");
    Digita("BPR6ES");
    Preenche(p, "mseCodFabr", "1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodDescPro");   // the maker was found: on to the description
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "memInfCompl");
    Preenche(p, "mseCodUn", "PC");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseLocal");
    Preenche(p, "edtQtdEmb", "1,5");
    auto* paginas = Controle<QTabWidget>(p, "pgcProdutos");
    Preenche(p, "edtClassFiscal", "85111000");   // its page brought up by a click on the tab
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabPerfilFiscal");
    QTest::mouseClick(Controle<QAbstractButton>(p, "btnConfirmar"), Qt::LeftButton);
    ASSERT_EQ(ValorSQL("Select Count(1) From Produtos").toInt(), 1) << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select QtdEmb From Produtos").toDouble(), 1.5);

    // F12 in change mode: the search returns the product, loaded and locked here.
    QTest::mouseClick(Controle<QAbstractButton>(p, "btnAlterar"), Qt::LeftButton);
    roteiro.Quando<orv::TfrmPesquisaProduto>([](orv::TfrmPesquisaProduto*) {
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(p, "mseCodPro")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(p, "edtQtdEmb")->text(), "1,5");
    EXPECT_EQ(ValorSQL("Select UsuarioAtivo From Produtos").toString(), "ANA");

    // Closing the program gives the product back; the pending change is offered and declined.
    dialogos.Respostas = {false, false};
    menu->close();
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos").isNull());
    EXPECT_TRUE(dialogos.Perguntas.value(0).startsWith("Deseja salvar as alterações pendentes em"))
        << dialogos.Perguntas.join("|").toStdString();
}

TEST_F(ProdutosTecladoDb, CtrlAAposGravarTabNoMemoESetasNasPaginas) {
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(NomeFoco(), "dbleCodProFabr");
    Digita("BPR6ES");
    Preenche(p, "mseCodFabr", "1");
    Tecla(Qt::Key_Return);
    Digita("1");
    Tecla(Qt::Key_Return);
    // Tab leaves the complementary information and types nothing into it; so does Ctrl+Tab.
    ASSERT_EQ(NomeFoco(), "memInfCompl");
    Digita("RESISTIVA");
    Tecla(Qt::Key_Tab);
    EXPECT_NE(NomeFoco(), "memInfCompl");
    EXPECT_EQ(Controle<QPlainTextEdit>(p, "memInfCompl")->toPlainText(), "RESISTIVA");
    Tecla(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(NomeFoco(), "memInfCompl");   // Shift+Tab comes back into it
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(NomeFoco(), "memInfCompl");
    EXPECT_FALSE(Controle<QPlainTextEdit>(p, "memInfCompl")->toPlainText().contains('\t'));
    Preenche(p, "mseCodUn", "PC");
    auto* paginas = Controle<QTabWidget>(p, "pgcProdutos");
    Preenche(p, "edtClassFiscal", "85111000");   // its page brought up by a click on the tab
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabPerfilFiscal");
    QTest::mouseClick(Controle<QAbstractButton>(p, "btnConfirmar"), Qt::LeftButton);
    ASSERT_EQ(ValorSQL("Select Count(1) From Produtos").toInt(), 1) << dialogos.Textos().join("|").toStdString();

    // Right after the save, with a line edit focused, Ctrl+A is Alterar, not select-all.
    ASSERT_TRUE(ClicaNoCampo(Controle<QLineEdit>(p, "dbleCodProFabr")));
    ASSERT_TRUE(qobject_cast<QLineEdit*>(Foco()));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p->Modo, "A");

    // The page tabs take the keyboard focus and change pages with the arrows.
    QTabBar* barra = paginas->tabBar();
    EXPECT_TRUE(barra->focusPolicy() & Qt::TabFocus);
    MostraPaginaDe(Controle<QWidget>(p, "tabGeral"));
    ASSERT_EQ(paginas->currentIndex(), 0);
    ASSERT_TRUE(TabAteWidget(barra, true)) << NomeFoco().toStdString();
    Tecla(Qt::Key_Right);
    EXPECT_EQ(paginas->currentIndex(), 1);
    Tecla(Qt::Key_Left);
    EXPECT_EQ(paginas->currentIndex(), 0);
}

// The similar dialog finds the maker by its name, and the classification filter's maker and
// description are found by code or by name, from the keyboard.
TEST_F(ProdutosTecladoDb, SimilarPeloNomeDoFabricanteEFiltroDaClassificacao) {
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'NGK')");
    ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (2, 'IGN', 'IGNICAO')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'CABO DE VELA', 2, 2, 0)");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, Estoque) "
               "values (1, 'BPR6ES', 1, 1, 'PC', 'N', 0)");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, Estoque) "
               "values (2, 'X99', 2, 2, 'PC', 'N', 0)");
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(NomeFoco(), "mseCodPro");
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QLineEdit>(p, "dbleCodProFabr")->text(), "BPR6ES") << dialogos.Textos().join("|").toStdString();
    auto* paginas = Controle<QTabWidget>(p, "pgcProdutos");
    MostraPaginaDe(Controle<QWidget>(p, "tabSimilares"));
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabSimilares");

    QString codigo, nome, focoAposNome;
    roteiro.Quando<TfrmEditaSimilares>([&](TfrmEditaSimilares* d) {
        EXPECT_EQ(NomeFoco(), "mseCodSim");
        Digita("X99");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseCodFabr");
        Tecla(Qt::Key_Return);   // no code: on to the name
        EXPECT_EQ(NomeFoco(), "dbleDesFabr");
        Digita("ng");
        Tecla(Qt::Key_Return);
        codigo = Controle<QLineEdit>(d, "mseCodFabr")->text();
        nome = Controle<QLineEdit>(d, "dbleDesFabr")->text();
        focoAposNome = NomeFoco();
        Tecla(Qt::Key_Space);    // Confirmar
        Tecla(Qt::Key_Escape);
    }, "edita similares");
    QTest::mouseClick(Controle<QAbstractButton>(p, "btnIncluirSimilar"), Qt::LeftButton);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(codigo, "2");
    EXPECT_EQ(nome, "NGK");
    EXPECT_EQ(focoAposNome, "bitConfirmar");
    EXPECT_EQ(ValorSQL("Select Count(1) From Similares Where CodPro = 1 and CodSim = 'X99' and CodFabr = 2").toInt(), 1)
        << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(Espera([&] {
        if (!p->isActiveWindow()) p->activateWindow();
        return p->isActiveWindow();
    }));

    auto* codFabr = Controle<QLineEdit>(p, "edtCodFabrSim");
    ASSERT_TRUE(DigitaNoCampo(codFabr, "x2"));   // its page brought up by a click on the tab
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabClassSimilares");
    EXPECT_EQ(codFabr->text(), "2");   // digits only
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(p, "dbleDesFabrSim")->text(), "NGK");
    EXPECT_EQ(NomeFoco(), "edtCodDescProSim");
    Tecla(Qt::Key_Return);   // no code: on to the name
    EXPECT_EQ(NomeFoco(), "dbleDescDescProSim");
    Digita("cabo");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(p, "edtCodDescProSim")->text(), "2");
    EXPECT_EQ(Controle<QLineEdit>(p, "dbleDescDescProSim")->text(), "CABO DE VELA");
    EXPECT_EQ(Controle<QLineEdit>(p, "mseDescGru")->text(), "MOTOR");   // the loaded product's group stays
    EXPECT_EQ(NomeFoco(), "cbbClassGrupoSim");
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(NomeFoco(), "btnFiltraSim");
    Tecla(Qt::Key_Space);
    auto* grade = Controle<QTableWidget>(p, "dbgGrupoSim");
    ASSERT_EQ(grade->rowCount(), 1) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 1)->text(), "X99");

    // A maker code that does not exist leaves the name empty and goes to it; a name that starts
    // no maker says so.
    ASSERT_TRUE(DigitaNoCampo(codFabr, "9"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(p, "dbleDesFabrSim")->text(), "");
    EXPECT_EQ(NomeFoco(), "dbleDesFabrSim");
    Digita("ZZ");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().value(dialogos.Textos().size() - 1), "Fabricante não encontrado!");
    EXPECT_EQ(NomeFoco(), "dbleDesFabrSim");
    orvteste::SalvaTela(p, QStringLiteral("produtos_classificacao_similares.png"));
}

// A tax totaliser that is not registered stops the save on its field, with nothing written.
TEST_F(ProdutosTecladoDb, SituacaoTributariaNaoCadastradaNaoGrava) {
    ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F', 'SUBSTITUICAO')");
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("BPR6ES");
    Preenche(p, "mseCodFabr", "1");
    Tecla(Qt::Key_Return);
    Digita("1");
    Tecla(Qt::Key_Return);
    Preenche(p, "mseCodUn", "PC");
    auto* paginas = Controle<QTabWidget>(p, "pgcProdutos");
    Preenche(p, "edtClassFiscal", "85111000");   // its page brought up by a click on the tab
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabPerfilFiscal");
    Preenche(p, "mseSitTribut", "ZZ");
    MostraPaginaDe(Controle<QWidget>(p, "tabGeral"));
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabGeral");
    QTest::mouseClick(Controle<QAbstractButton>(p, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().value(dialogos.Textos().size() - 1), "Situação tributária inválida!");
    EXPECT_EQ(paginas->currentWidget()->objectName(), "tabPerfilFiscal");
    EXPECT_EQ(NomeFoco(), "mseSitTribut");
    EXPECT_EQ(ValorSQL("Select Count(1) From Produtos").toInt(), 0);
    Preenche(p, "mseSitTribut", "F");
    QTest::mouseClick(Controle<QAbstractButton>(p, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("Select SitTribut From Produtos").toString(), "F") << dialogos.Textos().join("|").toStdString();
}

// F2 with a new reference typed and the field still being edited: the search picks the product to
// copy, and the copy is saved under the new reference, open in change mode and locked here.
TEST_F(ProdutosTecladoDb, CopiaPorF2ComAReferenciaAindaEmEdicao) {
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("BPR6ES");
    Preenche(p, "mseCodFabr", "1");
    Tecla(Qt::Key_Return);
    Digita("1");
    Tecla(Qt::Key_Return);
    Preenche(p, "mseCodUn", "PC");
    auto* paginas = Controle<QTabWidget>(p, "pgcProdutos");
    MostraPaginaDe(Controle<QWidget>(p, "tabPrecificacao"));
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabPrecificacao");
    Preenche(p, "msePreCus", "1.250,40");
    Preenche(p, "edtClassFiscal", "85111000");   // its page brought up by a click on the tab
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabPerfilFiscal");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(1) From Produtos").toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString() << " foco: " << NomeFoco().toStdString();

    MostraPaginaDe(Controle<QWidget>(p, "tabGeral"));
    ASSERT_EQ(paginas->currentWidget()->objectName(), "tabGeral");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(NomeFoco(), "dbleCodProFabr");
    Digita("BPR7ES");
    roteiro.Quando<orv::TfrmPesquisaProduto>([](orv::TfrmPesquisaProduto*) {
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return p->Modo == "A"; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(p, "mseCodPro")->text(), "2");
    EXPECT_EQ(Controle<QLineEdit>(p, "dbleCodProFabr")->text(), "BPR7ES");
    EXPECT_EQ(ValorSQL("Select CodProFabr || '|' || CodFabr || '|' || CodDescPro || '|' || CodUn || '|' || CodFiscal "
                       "From Produtos Where CodPro = 2").toString(),
              "BPR7ES|1|1|PC|85111000");
    // Prices are the new product's own: the cost typed on the first is not carried over.
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreCus From Produtos Where CodPro = 1").toDouble(), 1250.40);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Coalesce(PreCus, 0) From Produtos Where CodPro = 2").toDouble(), 0);
    EXPECT_EQ(ValorSQL("Select UsuarioAtivo From Produtos Where CodPro = 2").toString(), "ANA");
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos Where CodPro = 1").isNull());
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
}

// The product's lock is given back only with the window: a save refused at the program's close
// keeps the window, the product and its lock; an error that reaches the main window gives the lock
// back and closes the window, so that no window stays in change mode without its lock.
TEST_F(ProdutosTecladoDb, TravaFicaComAJanelaESaiComEla) {
    orv::TDadosProduto d;
    d["CODFABR"] = 1;
    d["CODPROFABR"] = QStringLiteral("BPR6ES");
    d["CODDESCPRO"] = 1;
    d["CODUN"] = QStringLiteral("PC");
    d["CODFISCAL"] = QStringLiteral("85111000");
    d["PERMITEDESC"] = QStringLiteral("N");
    d["TRAVAPRECO"] = QStringLiteral("S");
    d["PERMITENEG"] = QStringLiteral("N");
    d["INATIVO"] = QStringLiteral("N");
    orv::IncluiProduto(d, 10);
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    auto carrega = [&] {
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Preenche(p, "mseCodPro", "1");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(ValorSQL("Select UsuarioAtivo From Produtos").toString(), "ANA");
    };
    carrega();
    Preenche(p, "mseEstoque", "12,00");
    p->PedeMotivo = [] { return std::optional<QString>(QString()); };
    dialogos.Respostas = {true};
    menu->close();
    EXPECT_TRUE(dialogos.Textos().contains("Para alteração de estoque deve ser informado motivo!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Modo, "A");
    EXPECT_EQ(ValorSQL("Select UsuarioAtivo From Produtos").toString(), "ANA");
    // The reason given, Confirmar saves over the lock still held and gives it back.
    p->PedeMotivo = [] { return std::optional<QString>(QStringLiteral("contagem")); };
    ASSERT_TRUE(TeclaDoBotao(Controle<QAbstractButton>(p, "btnConfirmar"), Qt::Key_C));
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos").toDouble(), 12);
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos").isNull());

    carrega();
    orv::TrataErroAplicacao(QStringLiteral("Falha de teste"));
    EXPECT_TRUE(ValorSQL("Select UsuarioAtivo From Produtos").isNull());
    EXPECT_TRUE(Espera([] { return frmProdutos == nullptr; }));
}

// Ctrl+A (or any other mode) with a new product typed and not saved: asked first; "Não" keeps
// everything typed, "Sim" drops it for the mode chosen.
TEST_F(ProdutosTecladoDb, TrocaDeModoComDadosDigitadosPergunta) {
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* p = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(p, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    // Nothing typed yet: the mode changes without a question.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p->Modo, "A");
    EXPECT_TRUE(dialogos.Perguntas.isEmpty()) << dialogos.Perguntas.join("|").toStdString();
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("BPR6ES");
    Preenche(p, "mseCodFabr", "1");
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {false};
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(dialogos.Perguntas.size(), 1);
    EXPECT_EQ(dialogos.Perguntas[0], "Os dados digitados não foram gravados e serão perdidos! Deseja continuar?");
    EXPECT_EQ(p->Modo, "I");
    EXPECT_EQ(Controle<QLineEdit>(p, "dbleCodProFabr")->text(), "BPR6ES");
    EXPECT_EQ(Controle<QLineEdit>(p, "mseCodFabr")->text(), "1");
    dialogos.Respostas = {true};
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(p->Modo, "A");
    EXPECT_TRUE(Controle<QLineEdit>(p, "dbleCodProFabr")->text().isEmpty());
}
