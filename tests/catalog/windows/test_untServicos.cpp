// The services, installers and compositions windows, opened from the menu and driven by keys.
#include "catalog/windows/untAplicadores.h"
#include "catalog/windows/untComposicao.h"
#include "catalog/windows/untEditaAplicacoes.h"
#include "catalog/windows/untEditaComp.h"
#include "catalog/windows/untServicos.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {
// Screenshots for a look by eye, only when asked for.
void Captura(QWidget* w, const QString& nome) {
    const QString pasta = qEnvironmentVariable("ORVALIS_TELAS");
    // With ORVALIS_TELAS unset or empty nothing is written, so the calls to Captura can stay in
    // the tests at no cost.
    if (pasta.isEmpty() || !w) return;
    orvteste::SalvaTela(w, pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}
}  // namespace

// SetUp runs before each test, so each one finds the same seed rows, and the expected codes, names
// and prices further down come from them. Change a seed value and the checks that quote it must
// change too.
class ServicosJanelasDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this check the inserts would run even though the base had given up.
        if (IsSkipped() || HasFatalFailure()) return;
        // Rows named by others go in first: the maker and the group come before the descriptions,
        // and the descriptions before the products.
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'FRE', 'FREIOS')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'PASTILHA', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (5, 'ALINHAMENTO', 1, 1, 1)");
        ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F', 'SUBSTITUICAO')");
        // Products 40 and 41 hold the highest codes, which is why the first service is expected to
        // get 42. Their prices, 10 and 35.5, are the base of the kit totals, and only product 40
        // has an InfCompl to show.
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, PreVenda, InfCompl) values (40, 'PD-1', 1, 1, 10, 'DIANTEIRA')");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, PreVenda) values (41, 'DS-2', 1, 1, 35.5)");
        // Update Or Insert works whether or not the state is already in the table, where a plain
        // Insert could hit a duplicate key.
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SC', 'SANTA CATARINA')");
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('PR', 'PARANA')");
    }
    // A button's key letter presses it; Qt animates the press, so the click comes a moment later.
    static bool Aperta(int letra, const std::function<bool()>& feito) {
        // The condition must still be false before the press. If it already held, the wait would
        // succeed without proving that the button did anything.
        Tecla(letra, Qt::AltModifier);
        return Espera(feito, 10000);
    }
    // The same when the press ends in a message.
    bool ApertaAteMensagem(int letra) {
        // The count is taken before the press, so messages left from earlier steps don't end the
        // wait. Only a new one does.
        const size_t antes = dialogos.Mensagens.size();
        return Aperta(letra, [&] { return dialogos.Mensagens.size() > antes; });
    }
};

TEST_F(ServicosJanelasDb, ServicoIncluidoPeloTecladoNumeradoAcimaDosProdutos) {
    EXPECT_TRUE(AbrePorTeclas("mamServicos")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmServicos>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodDesc")) << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "Inclusão");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtValor")->text(), "0,00");
    // The user doesn't type the code of a new service. It is given on saving, and the check on 42
    // below covers it.
    EXPECT_FALSE(Controle<QLineEdit>(j, "dbleCodServ")->isEnabled());
    Digita("5");
    Tecla(Qt::Key_Return);
    // Found: the name is shown and the focus passes over it.
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesDesc")->text(), "ALINHAMENTO");
    EXPECT_EQ(NomeFoco(), "edtCodSit");
    Digita("F");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesFiscal")->text(), "SUBSTITUICAO");
    EXPECT_EQ(NomeFoco(), "edtDuracao");
    Digita("013");   // three digits: refused
    Tecla(Qt::Key_Return);
    // Return leaves the duration even though it is incomplete. The value is judged only at
    // Confirmar, which then brings the focus back to it.
    EXPECT_EQ(NomeFoco(), "edtValor");
    Controle<QLineEdit>(j, "edtValor")->selectAll();
    // Typed with a point and shown with a comma and two decimals: 80.5 becomes 80,50.
    Digita("80.5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtValor")->text(), "80,50");
    ASSERT_TRUE(ApertaAteMensagem(Qt::Key_C));
    EXPECT_EQ(dialogos.Textos().value(0), "Campo de duração com valor inválido!");
    EXPECT_EQ(NomeFoco(), "edtDuracao");
    EXPECT_EQ(ValorSQL("Select Count(*) From Servicos").toInt(), 0);
    Controle<QLineEdit>(j, "edtDuracao")->selectAll();
    // setCursorPosition drops the selection and puts the cursor at the start, so the four digits
    // are entered from the first position. 0130 is then stored as 01:30.
    Controle<QLineEdit>(j, "edtDuracao")->setCursorPosition(0);
    Digita("0130");
    Captura(j, "servicos");
    EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Servicos").toInt() == 1; }));
    // Looking the row up by its price also proves that 80,50 on the screen reached the database as
    // 80.5. The code is 42 because the numbering carries on after product 41.
    EXPECT_EQ(ValorSQL("Select CodServico || '/' || Duracao || '/' || CodSitTrib From Servicos Where Valor = 80.5").toString(), "42/01:30/F")
        << dialogos.Textos().join("|").toStdString();
    // Still Inclusão, emptied, ready for the next one.
    EXPECT_EQ(j->Modo, "I");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtValor")->text().isEmpty());
    EXPECT_EQ(NomeFoco(), "edtCodDesc");

    // Alteração: the service is loaded by its code, which is then locked.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleCodServ"));
    Digita("42");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(Controle<QLineEdit>(j, "dbleCodServ")->isEnabled());
    EXPECT_EQ(Controle<QLineEdit>(j, "edtValor")->text(), "80,50");
    EXPECT_EQ(NomeFoco(), "edtCodDesc");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtValor"), "95"));
    EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select Valor From Servicos Where CodServico = 42").toDouble() == 95.0; }));
    // This repeats the condition of the wait so that a failure prints the value actually found.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From Servicos Where CodServico = 42").toDouble(), 95.0);
}

TEST_F(ServicosJanelasDb, PrimeiraAplicacaoGravaOServicoEPassaAAlteracao) {
    EXPECT_TRUE(AbrePorTeclas("mamServicos")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmServicos>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodDesc"));
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtDuracao"), "0045"));
    bool viuDialogo = false;
    // The handler is set before the key that opens the dialog, because it is the handler that
    // answers and closes it. Seeing CodServico 42 there shows that the service already had its
    // code when the dialog opened.
    roteiro.Quando<TfrmEditaAplicacoes>([&](TfrmEditaAplicacoes* d) {
        viuDialogo = d->CodServico == "42" && d->Origem == "S";
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);   // "&Incluir" beside the grid
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && viuDialogo; })) << roteiro.Pendentes().toStdString();
    // The dialog was left with Escape, yet the service stays saved: cancelling the application
    // doesn't undo the service.
    EXPECT_EQ(ValorSQL("Select Count(*) From Servicos Where CodServico = 42").toInt(), 1);
    EXPECT_EQ(j->Modo, "A");
    EXPECT_EQ(Controle<QLabel>(j, "lblStatus")->text(), "Alteração");
    // The grid shows the service's applications.
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'UNO', 1)");
    ExecutaSQL("Insert into Aplicacoes (CodAplic, CodServico, CodMod, AnoIni, AnoFin) values (7, 42, 1, 2000, 2005)");
    j->CarregaAplicacoes();
    EXPECT_EQ(Controle<QTableWidget>(j, "stgAplicacoes")->item(0, 2)->text(), "UNO");
}

TEST_F(ServicosJanelasDb, DireitosDoModuloDeServicos) {
    // The rights are taken away before the window opens. Alteração is left as it was, so
    // btnAlterar serves as the contrast to the two disabled buttons.
    ExecutaSQL("Update Acesso Set Inclusao = 'N', Exclusao = 'N' Where Usuario = 'ANA' And CodModulo = 38");
    EXPECT_TRUE(AbrePorTeclas("mamServicos")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmServicos>();
    ASSERT_NE(j, nullptr);
    EXPECT_FALSE(Controle<QToolButton>(j, "btnIncluir")->isEnabled());
    EXPECT_FALSE(Controle<QToolButton>(j, "btnExcluir")->isEnabled());
    EXPECT_TRUE(Controle<QToolButton>(j, "btnAlterar")->isEnabled());
    // The window must be active to receive the key. Otherwise an empty Modo could just mean that
    // the shortcut went elsewhere.
    j->activateWindow();
    // The shortcut must respect the right as the button does, so no mode is entered.
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(j->Modo.isEmpty());
}

TEST_F(ServicosJanelasDb, AplicadorAlteradoSoDepoisDeCarregado) {
    EXPECT_TRUE(AbrePorTeclas("mamAplicadores")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmAplicadores>();
    ASSERT_NE(j, nullptr);
    QTest::mouseClick(Controle<QToolButton>(j, "btnIncluir"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("dbleAplicador")) << NomeFoco().toStdString();
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodAplic")->isEnabled());
    // Typed in lower case, while the saved row is expected in upper case.
    Digita("carlos");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "edtEndAplic");
    Digita("RUA A");
    Controle<QComboBox>(j, "cbbCodUF")->setCurrentText("SC");
    Controle<QCheckBox>(j, "chbAtivo")->setChecked(true);
    Captura(j, "aplicadores");
    EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Aplicadores Where CodAplic = 1").toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    // Comissao was never filled in and must come out as 0. As text the number may carry fifteen
    // decimals, so 0.000000000000000 is cut to 0 before comparing. In SQL a null part would make
    // the whole joined text null, so this also shows that all four columns have a value.
    EXPECT_EQ(ValorSQL("Select NomeAplic || '/' || Comissao || '/' || Ativo || '/' || CodUF From Aplicadores Where CodAplic = 1")
                  .toString()
                  .replace(".000000000000000", ""),
              "CARLOS/0/S/SC")
        << dialogos.Textos().join("|").toStdString();

    QTest::mouseClick(Controle<QToolButton>(j, "btnAlterar"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodAplic"));
    EXPECT_EQ(Controle<QLabel>(j, "lblStatus")->text(), " Alteração");
    // Nothing loaded: Confirmar writes nothing.
    Digita("1");
    // Code 1 does exist by now. What is lacking is the Return that loads it, so typing a code
    // isn't enough to change a record.
    ASSERT_TRUE(ApertaAteMensagem(Qt::Key_C));
    EXPECT_EQ(dialogos.Textos().last(), "Código não cadastrado!");
    // The message took the user out of the field, so a click goes back to it. The 1 typed before
    // is still there for Return to load.
    QTest::mouseClick(Controle<QLineEdit>(j, "edtCodAplic"), Qt::LeftButton);
    ASSERT_EQ(NomeFoco(), "edtCodAplic");
    Tecla(Qt::Key_Return);
    // Loaded: the code is locked and the address takes the focus.
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodAplic")->isEnabled());
    EXPECT_TRUE(Controle<QCheckBox>(j, "chbAtivo")->isChecked());
    EXPECT_EQ(Controle<QComboBox>(j, "cbbCodUF")->currentText(), "SC");
    EXPECT_EQ(NomeFoco(), "edtEndAplic");
    Controle<QLineEdit>(j, "edtEndAplic")->selectAll();
    Digita("RUA B");
    EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select EndAplic From Aplicadores Where CodAplic = 1").toString() == "RUA B"; }));
    // Only the address was retyped. Ativo must survive the save with the value it was loaded with.
    EXPECT_EQ(ValorSQL("Select EndAplic || '/' || Ativo From Aplicadores Where CodAplic = 1").toString(), "RUA B/S");

    QTest::mouseClick(Controle<QToolButton>(j, "btnExcluir"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodAplic"));
    Digita("1");
    Tecla(Qt::Key_Return);
    // The answer is set before the press because the question comes up during it.
    dialogos.Respostas = {true};
    EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select Count(*) From Aplicadores Where CodAplic = 1").toInt() == 0; }));
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja excluir o aplicador?");
    EXPECT_EQ(ValorSQL("Select Count(*) From Aplicadores Where CodAplic = 1").toInt(), 0);
}

TEST_F(ServicosJanelasDb, ComposicaoComItensPrecoEQuantidadeRecusada) {
    EXPECT_TRUE(AbrePorTeclas("mamComposicao")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmComposicao>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesComp"));
    Digita("KIT FREIO");
    // One visit to the dialog covers four attempts: product 40 with quantity 2 is saved, 41 with 0
    // is refused, 41 with 1 is saved, and 40 again is refused as a duplicate. The dialog stays
    // open throughout, until Escape.
    roteiro.Quando<TfrmEditaComp>([&](TfrmEditaComp* d) {
        EXPECT_EQ(NomeFoco(), "mseCodPro");
        Digita("40");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(d, "mseDesFabr")->text(), "BOSCH");
        EXPECT_EQ(Controle<QLineEdit>(d, "mseInfCompl")->text(), "DIANTEIRA");
        EXPECT_EQ(NomeFoco(), "mseQtd");
        Digita("2");
        EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select Count(*) From ItemComp").toInt() == 1; }));
        EXPECT_EQ(NomeFoco(), "mseCodPro");
        Digita("41");
        Tecla(Qt::Key_Return);
        Digita("0");
        EXPECT_TRUE(ApertaAteMensagem(Qt::Key_C));   // a kit line of nothing
        EXPECT_EQ(dialogos.Textos().value(0), "Quantidade deve ser maior que zero!");
        Controle<QLineEdit>(d, "mseQtd")->selectAll();
        // Only the quantity is retyped; product 41 is still in the dialog after the refusal.
        Digita("1");
        Captura(d, "edita_comp");
        EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select Count(*) From ItemComp").toInt() == 2; }));
        Digita("40");
        Tecla(Qt::Key_Return);
        Digita("1");
        EXPECT_TRUE(ApertaAteMensagem(Qt::Key_C));
        EXPECT_EQ(dialogos.Textos().value(1), "Produto já cadastrado!");
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_I, Qt::AltModifier);   // "&Incluir" beside the grid
    // The script may finish before the dialog has closed, so the wait also asks that no modal
    // window remains before the main window is checked.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !QApplication::activeModalWidget(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From ItemComp Where CodComp = 1").toInt(), 2);
    // 2 x 10 plus 1 x 35.50 gives 55,50. Column 7 of the grid holds the total of each line, 20,00
    // and 35,50.
    EXPECT_EQ(Controle<QLineEdit>(j, "msePreComp")->text(), "55,50");
    auto* g = Controle<QTableWidget>(j, "stgProdutos");
    EXPECT_EQ(g->item(0, 7)->text(), "20,00");
    EXPECT_EQ(g->item(1, 7)->text(), "35,50");
    // Adding the first item saved the kit itself, so the window has moved from inclusion to
    // alteration.
    EXPECT_EQ(j->Modo, "A");
    Captura(j, "composicao");

    // Changing a quantity to 0 is refused too.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // table. It makes row 0, product 40, the one that Alterar opens.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 2)).center());
    ASSERT_EQ(g->currentRow(), 0);
    ASSERT_EQ(NomeFoco(), "stgProdutos");
    roteiro.Quando<TfrmEditaComp>([&](TfrmEditaComp* d) {
        // When an item is altered the focus starts on the quantity, not on the product code as in
        // an inclusion.
        EXPECT_EQ(NomeFoco(), "mseQtd");
        EXPECT_EQ(Controle<QLineEdit>(d, "mseQtd")->text(), "2,00");
        Controle<QLineEdit>(d, "mseQtd")->selectAll();
        Digita("0");
        EXPECT_TRUE(ApertaAteMensagem(Qt::Key_C));
        EXPECT_TRUE(d->isVisible());
        Controle<QLineEdit>(d, "mseQtd")->selectAll();
        Digita("3");
        EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select Qtd From ItemComp Where CodPro = 40").toDouble() == 3.0; }));
    });
    Tecla(Qt::Key_A, Qt::AltModifier);   // "&Alterar" beside the grid
    // With quantity 3 the total becomes 3 x 10 + 35.50 = 65,50. Waiting for that text also covers
    // the refresh of the main window after the dialog saves.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && Controle<QLineEdit>(j, "msePreComp")->text() == "65,50"; }))
        << roteiro.Pendentes().toStdString() << Controle<QLineEdit>(j, "msePreComp")->text().toStdString();

    // Confirmar renames the kit and the window returns to Inclusão, empty.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "dbleDesComp"), "KIT FREIO DIANTEIRO"));
    EXPECT_TRUE(Aperta(Qt::Key_C, [] { return ValorSQL("Select DesComp From Composicao Where CodComp = 1").toString() == "KIT FREIO DIANTEIRO"; }));
    EXPECT_EQ(ValorSQL("Select DesComp From Composicao Where CodComp = 1").toString(), "KIT FREIO DIANTEIRO");
    EXPECT_EQ(j->Modo, "I");
    EXPECT_TRUE(Controle<QLineEdit>(j, "msePreComp")->text().isEmpty());

    // A kit with items is not deleted.
    Tecla(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodComp"));
    Digita("1");
    Tecla(Qt::Key_Return);
    // A yes is made ready so that a declined question can't be what keeps the kit. The refusal has
    // to come from its items.
    dialogos.Respostas = {true};
    ASSERT_TRUE(ApertaAteMensagem(Qt::Key_C));
    EXPECT_EQ(dialogos.Textos().last(), "Não foi possível realizar a exclusão!\r\nA composição já possui movimentação!");
    EXPECT_EQ(ValorSQL("Select Count(*) From Composicao").toInt(), 1);
}
