/*
 * Works the fiscal registry windows from the main menu with keys sent to whatever holds the focus,
 * and compares what the screen shows with what the database stores. The fixture opens a window and
 * matches it with its global pointer, presses buttons by their Alt letter, and closes with Esc,
 * waiting until the window has freed itself. Modes are switched with Ctrl and a letter. Typing
 * goes to the focus left by the step before, and dialogs are recorded through the whole test, so
 * moving or adding a step changes what the later ones see.
 */
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "catalog/fiscal/CodigosFiscais.h"
#include "catalog/fiscal/windows/untCFOP.h"
#include "catalog/fiscal/windows/untCest.h"
#include "catalog/fiscal/windows/untClassFiscal.h"
#include "catalog/fiscal/windows/untNatOperDePara.h"
#include "shell/Permissoes.h"
#include "shell/windows/untMenu.h"
#include "foundation/windows/untLista.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace orv;
using namespace orvteste;

// The registries as a person uses them: the real main window, the entry of its menu by keys, keys
// sent to whatever has the focus.
class JanelasFiscaisDb : public JanelaPrincipalDb {
protected:
    // Returns a value, so the ASSERT macros, which need a void function, cannot be used here:
    // failures are recorded and the caller checks the pointer for null before going on.
    template <class T>
    T* Abre(const char* entrada, T*& global) {
        EXPECT_TRUE(AbrePorTeclas(entrada)) << entrada;
        T* j = EsperaJanela<T>();
        // The window found on screen must be the very one its global points to, since FechaComEsc
        // waits on that global.
        EXPECT_TRUE(j && j == global) << entrada;
        return j;
    }
    // Confirmar from the keyboard: Alt and the caption's letter.
    static void Pressiona(QWidget* janela, const char* botao) { ASSERT_TRUE(AltDoBotao(janela, botao)); }
    // Esc closes the window, which frees itself and clears its global.
    template <class T>
    void FechaComEsc(T*& global) {
        // Read now, because the window no longer exists when the title is needed at the end.
        const QString titulo = global->windowTitle();
        Tecla(Qt::Key_Escape);
        EXPECT_TRUE(Espera(
            [&] {
                // deleteLater only posts an event, and plain event processing outside a running
                // loop can leave it in the queue; sending it at each poll lets the window really
                // go and its global become null.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return global == nullptr;
            },
            10000));
        EXPECT_FALSE(menu->TitulosJanelas().contains(titulo));
    }
    static void Captura(QWidget* w, const QString& arquivo) {
        // The whole window, frame included, must fit a 1366 x 768 screen before its picture is
        // saved.
        const QSize tela(1366, 768);
        EXPECT_LE(w->frameGeometry().width(), tela.width()) << arquivo.toStdString();
        EXPECT_LE(w->frameGeometry().height(), tela.height()) << arquivo.toStdString();
        EXPECT_TRUE(SalvaTela(w, arquivo));
    }
};

TEST_F(JanelasFiscaisDb, ClassificacaoFiscalIncluiAlteraERecusaPeloTeclado) {
    TfrmClassFiscal* j = Abre("menClassFiscal", frmClassFiscal);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Classificação fiscal");
    EXPECT_TRUE(menu->TitulosJanelas().contains("Classificação fiscal"));
    // No mode has been chosen yet, so there is nothing to confirm.
    EXPECT_FALSE(j->btnConfirmar()->isEnabled());

    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(j->Modo, "I");
    EXPECT_EQ(j->pnlStatus()->text(), " Inclusão");
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "edtClassFiscal"));
    Digita("8511.10.00");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "dbleDescClass"));
    Digita("velas de ignicao");
    // The field itself turns the text to capitals as it is typed, before anything is saved.
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescClass")->text(), "VELAS DE IGNICAO");
    Pressiona(j, "btnConfirmar");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select ClassFiscal || ' ' || DescClass From ClassFiscal").toString(), "85111000 VELAS DE IGNICAO");
    EXPECT_EQ(j->Modo, "I");  // ready for the next one, cleared
    EXPECT_EQ(Controle<QLineEdit>(j, "edtClassFiscal")->text(), "");
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "edtClassFiscal"));

    // A short code: the warning, the focus back on the code, nothing written.
    Digita("8708");
    Tecla(Qt::Key_Return);
    Digita("PARTES");
    Pressiona(j, "btnConfirmar");
    // Comparing the whole list shows that this is the first warning of the test: leaving the field
    // with four digits gave none, and the length is judged on confirming.
    ASSERT_EQ(dialogos.Textos(), QStringList{"Classificação fiscal deve ter 8 dígitos!"});
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "edtClassFiscal"));
    EXPECT_EQ(ValorSQL("Select Count(*) From ClassFiscal").toInt(), 1);

    // Alteração: Enter on the beginning of a code loads the first classification with it.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(j->Modo, "A");
    Digita("8511");
    // In this mode Enter completes "8511" to the full code, fills in the description and moves
    // there, where in inclusion it just goes on to the next field.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtClassFiscal")->text(), "85111000");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescClass")->text(), "VELAS DE IGNICAO");
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "dbleDescClass"));
    // End and then Shift+Home select the whole line, so the typing replaces the old description
    // instead of adding to it.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("VELAS");
    Captura(j, "/tmp/fiscal/classfiscal.png");
    Pressiona(j, "btnConfirmar");
    EXPECT_EQ(ValorSQL("Select DescClass From ClassFiscal").toString(), "VELAS");

    // Exclusão of a classification products use: asked first, then refused with the registry's message.
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Inativo, CodFiscal) "
               "values (40, 'BPR6ES', 1, 1, 'N', '85111000')");
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Digita("85111000");
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {true};
    Pressiona(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja excluir a classificação fiscal?"});
    // The Yes is accepted and the deletion tried; the refusal comes afterwards, so it is the last
    // text recorded.
    EXPECT_EQ(dialogos.Textos().last(), MensagemRegistroEmUso());
    EXPECT_EQ(ValorSQL("Select Count(*) From ClassFiscal").toInt(), 1);

    // Pesquisa: no Confirmar.
    Tecla(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(j->btnConfirmar()->isEnabled());
    FechaComEsc(frmClassFiscal);
}

TEST_F(JanelasFiscaisDb, CestIncluiEAlteraDescricaoPeloTeclado) {
    TfrmCest* j = Abre("menCest", frmCest);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Cadastro de CEST");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodCest")->isEnabled());  // the key comes from the registry
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "dbleCest"));
    Digita("01.130.00");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), Controle<QPlainTextEdit>(j, "memDescCest"));
    Digita("sensor de chuva");
    EXPECT_EQ(Controle<QPlainTextEdit>(j, "memDescCest")->toPlainText(), "SENSOR DE CHUVA");
    Pressiona(j, "btnConfirmar");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Cest || ' ' || DescCest From Cest Where CodCest = 130").toString(), "0113000 SENSOR DE CHUVA");

    Tecla(Qt::Key_A, Qt::ControlModifier);
    // A change starts from the internal code, the field that was disabled during inclusion.
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "edtCodCest"));
    Digita("1x3o0");  // letters never reach the internal code
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodCest")->text(), "130");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleCest")->text(), "0113000");
    // Once the record is loaded its key is locked, so what is saved belongs to the row shown.
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodCest")->isEnabled());
    EXPECT_EQ(Foco(), Controle<QPlainTextEdit>(j, "memDescCest"));
    // Ctrl+End goes to the end of the whole text, not just of the line, so the words are added
    // after what is there.
    Tecla(Qt::Key_End, Qt::ControlModifier);
    Digita(" e luz");
    Captura(j, "/tmp/fiscal/cest.png");
    Pressiona(j, "btnConfirmar");
    EXPECT_EQ(ValorSQL("Select DescCest From Cest Where CodCest = 130").toString(), "SENSOR DE CHUVA E LUZ");

    // After saving, the window is back at the internal code, so the next number can be typed at
    // once; the unknown one gives a warning.
    Digita("999");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Cest não encontrado!");
    FechaComEsc(frmCest);
}

TEST_F(JanelasFiscaisDb, CfopIncluiComTipoTributacaoEOperacoesPeloTeclado) {
    // The registry's own rules over the test's codes: the official table a new database carries is set aside.
    ExecutaSQL("Delete From NatOperDePara");
    // Pairs were deleted before this, because the keys refuse to remove an operation that a pair
    // still uses.
    ExecutaSQL("Delete From NatOper");
    TfrmCFOP* j = Abre("menCFOP", frmCFOP);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Cadastro de CFOP");
    EXPECT_EQ(j->chbOperacoes.size(), 17);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "edtCodFiscal"));
    Digita("1102");
    Tecla(Qt::Key_Return);
    Digita("compra para comercializacao");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(TabAte("rdbEntrada"));
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(Controle<QRadioButton>(j, "rdbEntrada")->isChecked());
    // The number of Enter presses from the radio buttons to the taxation is left open: up to
    // three, stopping as soon as the focus arrives, and the next line checks that it did.
    for (int i = 0; i < 3 && Foco() != Controle<QComboBox>(j, "cbbTributacao"); ++i) Tecla(Qt::Key_Return);
    ASSERT_EQ(Foco(), Controle<QComboBox>(j, "cbbTributacao"));
    // The combo starts with nothing selected, so the first Down reaches item 0 and the second item
    // 1.
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Controle<QComboBox>(j, "cbbTributacao")->currentText(), "00 TRIBUTADA INTEGRALMENTE.");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), Controle<QPlainTextEdit>(j, "menInfCompl"));
    Digita("entrada de mercadoria");
    // The note has several lines and is left with Tab, while the one-line fields before it are
    // left with Enter.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Foco(), j->chbOperacoes["COMPRAS"]);
    Tecla(Qt::Key_Space);
    Captura(j, "/tmp/fiscal/cfop.png");
    Pressiona(j, "btnConfirmar");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    QSqlQuery q = ExecutaSQL("Select CodFiscal, DesNat, Tipo, Tributacao, InfCompl, Compras, Vendas From NatOper");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1102);
    EXPECT_EQ(q.value(1).toString(), "COMPRA PARA COMERCIALIZACAO");
    EXPECT_EQ(q.value(2).toInt(), 0);
    // The item at position 1 is stored as the number 0; the search below turns it back into
    // position 1.
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toString(), "ENTRADA DE MERCADORIA");
    EXPECT_EQ(q.value(5).toString() + q.value(6).toString(), "SN");
    EXPECT_FALSE(j->chbOperacoes["COMPRAS"]->isChecked());  // cleared for the next one

    // Pesquisa: the number loads the code; only the number and the description take input.
    Tecla(Qt::Key_P, Qt::ControlModifier);
    EXPECT_FALSE(j->btnConfirmar()->isEnabled());
    EXPECT_FALSE(Controle<QComboBox>(j, "cbbTributacao")->isEnabled());
    EXPECT_FALSE(j->chbOperacoes["VENDAS"]->isEnabled());
    Digita("1102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesNat")->text(), "COMPRA PARA COMERCIALIZACAO");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbTributacao")->currentIndex(), 1);
    EXPECT_TRUE(j->chbOperacoes["COMPRAS"]->isChecked());
    FechaComEsc(frmCFOP);
}

TEST_F(JanelasFiscaisDb, ConversaoDeCfopPeloTeclado) {
    // The registry's own rules over the test's codes: the official table a new database carries is set aside.
    ExecutaSQL("Delete From NatOperDePara");
    ExecutaSQL("Delete From NatOper");
    TNatOper venda, compra;
    venda.CodFiscal = "5102";
    venda.DesNat = "VENDA";
    venda.Tipo = 1;
    venda.ItemTributacao = 0;
    // Copied before either is saved, so compra has no key yet and takes over the taxation, which
    // the validation requires.
    compra = venda;
    compra.CodFiscal = "1102";
    compra.DesNat = "COMPRA";
    compra.Tipo = 0;
    GravaNatOper('I', venda);
    GravaNatOper('I', compra);
    TfrmNatOperDePara* j = Abre("mamConvCFOP", frmNatOperDePara);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Conversão de CFOP para entrada de XML");
    ASSERT_TRUE(TabAte("mseCodFiscalSai"));
    Digita("5102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesNatSai")->text(), "VENDA");
    EXPECT_EQ(Foco(), Controle<QLineEdit>(j, "mseCodFiscalEnt"));  // found: the description is skipped
    Digita("1102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Foco(), Controle<QPushButton>(j, "btnIncluirItem"));
    // Space presses the button that has the focus, so the pair is added without the mouse.
    Tecla(Qt::Key_Space);
    ASSERT_EQ(Controle<QTableWidget>(j, "dbgDePara")->rowCount(), 1);
    EXPECT_EQ(Controle<QTableWidget>(j, "dbgDePara")->item(0, 0)->text() + ">" + Controle<QTableWidget>(j, "dbgDePara")->item(0, 1)->text(), "5102>1102");
    EXPECT_EQ(NatOperEntradaDoXML(5102), compra.CodNat);
    // The two numbers stay in their fields after an inclusion, so pressing the button again offers
    // the same pair and is refused.
    Pressiona(j, "btnIncluirItem");
    EXPECT_EQ(dialogos.Textos(), QStringList{"Combinação De/Para ja cadastrada!"});
    Captura(j, "/tmp/fiscal/conversaocfop.png");
    Pressiona(j, "btnExcluirItem");
    EXPECT_EQ(Controle<QTableWidget>(j, "dbgDePara")->rowCount(), 0);
    // With the list now empty the button answers with a message.
    Pressiona(j, "btnExcluirItem");
    EXPECT_EQ(dialogos.Textos().last(), "Não existe registros para exclusão!");
    FechaComEsc(frmNatOperDePara);
}

// Rights of the module: a user who may only search cannot include, change or delete.
TEST_F(JanelasFiscaisDb, DireitosDoModuloNaJanela) {
    TPermissoesUsuario so;
    // The module is given two rights, search and list; the three that write are left out.
    so.Modulos = {{153, {"PESQUISA", "LISTAGEM"}}};
    ASSERT_TRUE(GravaUsuario('I', {"CONSULTA", "SO CONSULTA", false, false}, so, "ADMIN"));
    // The session changes to this user before the window is opened, so the window is built under
    // the limited rights.
    Entra("CONSULTA");
    ASSERT_NE(Abre("menClassFiscal", frmClassFiscal), nullptr);
    for (const char* b : {"btnIncluir", "btnAlterar", "btnExcluir"}) EXPECT_FALSE(frmClassFiscal->Botao(b)->isEnabled()) << b;
    EXPECT_TRUE(frmClassFiscal->Botao("btnPesquisar")->isEnabled());
    // The menu entry must be closed as well as the button, since it is another way to the same
    // action.
    EXPECT_FALSE(frmClassFiscal->findChild<QAction*>("menIncluir")->isEnabled());
}

// Listar through the generic list: the row chosen with Enter is loaded for Alteração.
TEST_F(JanelasFiscaisDb, ListarEscolheAClassificacaoNaListaGenerica) {
    // Saved in the reverse of code order: 87089990 gets key 1 but stands second in the list, so
    // picking by position and picking by key cannot be confused.
    for (const char* n : {"87089990", "85111000"}) {
        TClassFiscal c{0, n, QString("DESC ") + n};
        GravaClassFiscal('I', c);
    }
    TfrmClassFiscal* j = Abre("menClassFiscal", frmClassFiscal);
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    // The list opens on its first row; Down picks the second (ordered by code: 87089990).
    int linhas = 0;
    // Registered before Ctrl+L, because the list takes control as soon as it opens. The handler
    // waits for the grid to have the focus, or the keys would go elsewhere, and leaves the row
    // count in linhas for the check afterwards.
    roteiro.Quando<TfrmLista>([&](TfrmLista* l) {
        linhas = l->Dados()->rowCount();
        EXPECT_TRUE(EsperaFoco("DBGrid1")) << NomeFoco().toStdString();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_L, Qt::ControlModifier);
    // Proves that the handler ran; if the list had not opened, the checks below would say nothing
    // about it.
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtClassFiscal")->text(), "87089990");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescClass")->text(), "DESC 87089990");
    // Key 1 is the first one saved and the second one listed, so the row taken is the one Down
    // moved to.
    EXPECT_EQ(j->CodClassCarregado(), 1);
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "dbleDescClass"), "PARTES"));
    Pressiona(j, "btnConfirmar");
    EXPECT_EQ(ValorSQL("Select DescClass From ClassFiscal Where CodClass = 1").toString(), "PARTES");
}
