/*
 * Drives the label-model window inside the real main window over a test database, by typing,
 * clicking and pressing keys, and checks the result both in the widgets and with SQL. The fixture
 * opens the window, keeps a pointer to it and deletes it if the test left it open; its helpers
 * fill fields, answer the dialog that adds a field to the drawing, and walk the focus to the
 * confirm button. The first test takes one model through inclusion, change and exclusion, each
 * stage working on the rows the one before it saved. The second covers alignment, a sheet of a
 * single label and closing with Esc.
 */
#include "catalog/etiquetas/windows/untModeloEtiquetas.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Sessao.h"
#include "platform/windows/ApoioModal.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QDir>

using namespace orv;
using orvteste::DigitaNoFoco;
using orvteste::QuandoModal;
using orvteste::TeclaNoFoco;

namespace {
class JanelaModeloEtiquetasDb : public orvteste::JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base only returns from the base's own SetUp, so it is
        // tested here before the window is opened.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(AbrePorTeclas("ModelodeEtiquetas1"));
        ASSERT_TRUE(orvteste::EsperaAte([&] { return frmModeloEtiquetas && frmModeloEtiquetas->isVisible(); }));
        // The global goes back to null when the window closes, but this copy does not follow it,
        // so use frm only while the window is open.
        frm = frmModeloEtiquetas;
        ASSERT_TRUE(orvteste::Reativa(frm));
        ASSERT_TRUE(orvteste::EsperaAte([&] { return QApplication::focusWidget() != nullptr; }));
    }
    void TearDown() override {
        // The window goes before the base takes down what it stands on; after a test that closed
        // it with Esc the global is null and nothing is deleted here.
        if (frmModeloEtiquetas) delete frmModeloEtiquetas;
        JanelaPrincipalDb::TearDown();
    }
    // Modal dialogs and the waiting panel take the activation; keys go to the active window.
    void Ativa() {
        QApplication::setActiveWindow(frm);
        ASSERT_TRUE(orvteste::EsperaAte([&] { return QApplication::activeWindow() == frm; }));
    }
    // A click in the field and the text typed over what it holds.
    void Digita(QLineEdit* e, const QString& t) { ASSERT_TRUE(orvteste::DigitaNoCampo(e, t)) << e->objectName().toStdString(); }
    // The model by the beginning of its name in the look-up and Enter (one found: taken at once).
    void EscolheModelo(const QString& inicio) {
        auto* nome = C<QLineEdit>("dbleDescEtiqueta");
        ASSERT_TRUE(orvteste::DigitaNoCampo(nome, inicio));
        TeclaNoFoco(Qt::Key_Return);
        // The wait expects code 1, so this helper serves the first model saved in an empty table;
        // with another code it would run out and print the dialogs shown.
        ASSERT_TRUE(orvteste::EsperaAte([&] { return C<QLineEdit>("edtCodEtiqueta")->text() == "1"; })) << dialogos.Textos().join("|").toStdString();
    }
    // Tab, as a person without the mouse, to the button that leaves the arrows to the drawing.
    void VaiAoConfirmar() {
        // A fatal failure in a helper ends the helper and not the test, which is why callers
        // assert the focus again before sending arrows.
        Ativa();
        ASSERT_TRUE(orvteste::TabAte("btnConfirmar"));
    }
    void IncluiCampo(int campo, const QString& descricao, int filtro, bool imprimir) {
        // Set before the click, because a modal dialog opened by the click keeps control until
        // something answers it. The values are captured by copy, and campo and filtro are
        // positions in the combo boxes.
        QuandoModal<QDialog>([=](QDialog* d) {
            d->findChild<QComboBox*>("cbbCampo")->setCurrentIndex(campo);
            d->findChild<QLineEdit*>("edtDescricao")->setText(descricao);
            d->findChild<QComboBox*>("cbbFiltro")->setCurrentIndex(filtro);
            d->findChild<QCheckBox*>("chbImprimir")->setChecked(imprimir);
            QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
        });
        QTest::mouseClick(C<QWidget>("btnIncluirItem"), Qt::LeftButton);
    }
    template <class T>
    T* C(const char* nome) {
        T* w = frm->findChild<T*>(QLatin1String(nome));
        // findChild gives null for a wrong name or a wrong type; throwing fails the test with the
        // control's name instead of a null access.
        if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
        return w;
    }
    TfrmModeloEtiquetas* frm = nullptr;
};
}  // namespace

TEST_F(JanelaModeloEtiquetasDb, DesenhaReplicaMoveEGravaPeloTeclado) {
    EXPECT_EQ(frm->Modo, QString("I"));
    EXPECT_TRUE(frm->windowState() & Qt::WindowMaximized);
    // Nothing can be added before the sheet's measures.
    QTest::mouseClick(C<QWidget>("btnIncluirItem"), Qt::LeftButton);
    // Dialog texts pile up through the test: index 0 is this refusal and index 1 the next. value()
    // yields an empty string if no dialog came.
    EXPECT_EQ(dialogos.Textos().value(0), QString("Informe a origem dos dados!"));
    EXPECT_EQ(QApplication::focusWidget(), C<QComboBox>("cbbTabela"));
    C<QComboBox>("cbbTabela")->setCurrentText("PRODUTOS");
    Digita(C<QLineEdit>("edtNumEtiqVert"), "10");
    Digita(C<QLineEdit>("edtNumEtiqHoriz"), "3");
    QTest::mouseClick(C<QWidget>("btnIncluirItem"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().value(1), QString::fromUtf8("Informe o n° de linhas por etiqueta!"));
    Digita(C<QLineEdit>("edtNumLinEtiq"), "2");
    EXPECT_EQ(C<QLineEdit>("edtNumLinEtiq")->text(), QString("2"));

    IncluiCampo(1, "Ref", 1, true);
    IncluiCampo(7, "Preco", 0, false);
    // Still the two refusals from above, so neither inclusion brought up a warning.
    EXPECT_TRUE(dialogos.Textos().size() == 2) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(C<QWidget>("btnIncluirItem")->isEnabled());
    ASSERT_EQ(frm->Painel()->Campos().size(), 2);
    EXPECT_FALSE(C<QWidget>("pnlCabecalho")->isEnabled());  // measures frozen
    EXPECT_EQ(frm->Painel()->Campos()[1]->text(), QString("*Preco*"));
    EXPECT_TRUE(frm->Painel()->Campos()[1]->Selecionado());
    // Confirming waits for the replication: two fields are drawn, yet the button comes on only
    // after btnReplicar.
    EXPECT_FALSE(C<QWidget>("btnConfirmar")->isEnabled());

    QTest::mouseClick(C<QWidget>("btnReplicar"), Qt::LeftButton);
    // 2 fields x 10 labels down x 3 across = 60, the two originals included; the other 58 are
    // copies, which is why the later count of master rows gives 2.
    EXPECT_EQ(frm->Painel()->Campos().size(), 60);
    EXPECT_TRUE(C<QWidget>("btnConfirmar")->isEnabled());
    EXPECT_FALSE(C<QWidget>("btnReplicar")->isEnabled());

    // Select the first master field and move it with the arrows.
    TCampoDesenho* primeiro = frm->Painel()->Campos()[0];
    QTest::mouseClick(primeiro, Qt::LeftButton);
    EXPECT_TRUE(primeiro->Selecionado());
    VaiAoConfirmar();
    ASSERT_EQ(QApplication::focusWidget(), C<QWidget>("btnConfirmar"));
    // One unit a press: two to the right and one down end at (2, 1), and that position is what the
    // database must hold after confirming.
    TeclaNoFoco(Qt::Key_Right);
    TeclaNoFoco(Qt::Key_Right);
    TeclaNoFoco(Qt::Key_Down);
    EXPECT_EQ(primeiro->pos(), QPoint(2, 1));
    frm->resize(1366, 740);
    EXPECT_TRUE(orvteste::SalvaTela(frm, "etiquetas/modelo.png"));

    EXPECT_TRUE(C<QWidget>("dbleDescEtiqueta")->isEnabled());
    Digita(C<QLineEdit>("dbleDescEtiqueta"), "CARTA 3 COLUNAS");
    QTest::mouseClick(C<QWidget>("btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("Select Count(*) From EtiquetasItens").toInt(), 60);
    // Reads as left 2, then height 1, filter 1 and master mark S run together after the comma: the
    // position reached by the arrows and the filter index given to IncluiCampo.
    EXPECT_EQ(ValorSQL("Select Esquerda || ',' || Altura || Filtro || CampoMestre From EtiquetasItens Where CodItem = 0").toString(),
              QString("2,11S"));
    EXPECT_EQ(ValorSQL("Select Imprimir || CampoMestre From EtiquetasItens Where CodItem = 1").toString(), QString("NS"));
    EXPECT_EQ(ValorSQL("Select Count(*) From EtiquetasItens Where CampoMestre = 'S'").toInt(), 2);
    EXPECT_EQ(ValorSQL("Select NumEtiqVert From ModeloEtiquetas").toDouble(), 10.0);
    EXPECT_TRUE(frm->Painel()->Campos().isEmpty());  // ready for the next model

    // Alteração: load by the lookup, move, save; the master marks stay.
    QTest::mouseClick(C<QWidget>("btnAlterar"), Qt::LeftButton);
    EXPECT_EQ(frm->Modo, QString("A"));
    EscolheModelo("CARTA");
    EXPECT_EQ(frm->Painel()->Campos().size(), 60);
    EXPECT_EQ(frm->NumeroMestres(), 2);
    QTest::mouseClick(C<QWidget>("btnTodos"), Qt::LeftButton);
    VaiAoConfirmar();
    ASSERT_EQ(QApplication::focusWidget(), C<QWidget>("btnConfirmar"));
    // With all fields selected a single Left moves item 0 from 2 to 1.
    TeclaNoFoco(Qt::Key_Left);
    QTest::mouseClick(C<QWidget>("btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("Select Esquerda From EtiquetasItens Where CodItem = 0").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From EtiquetasItens Where CampoMestre = 'S' And CodItem < 2").toInt(), 2);

    // Exclusão asks first; No keeps it, Yes removes model and fields.
    QTest::mouseClick(C<QWidget>("btnExcluir"), Qt::LeftButton);
    EscolheModelo("CARTA");
    // The answers are used in order: the first confirm gets No and the second Yes. The model stays
    // loaded after the No, so it is not looked up again.
    dialogos.Respostas = {false, true};
    QTest::mouseClick(C<QWidget>("btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("Select Count(*) From ModeloEtiquetas").toInt(), 1);
    QTest::mouseClick(C<QWidget>("btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Perguntas.value(1), QString("Deseja excluir a etiqueta?"));
    EXPECT_EQ(ValorSQL("Select Count(*) From ModeloEtiquetas").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From EtiquetasItens").toInt(), 0);
}

TEST_F(JanelaModeloEtiquetasDb, AlinhamentoEEscFecha) {
    C<QComboBox>("cbbTabela")->setCurrentText("CLIENTES");
    Digita(C<QLineEdit>("edtNumEtiqVert"), "1");
    Digita(C<QLineEdit>("edtNumEtiqHoriz"), "1");
    Digita(C<QLineEdit>("edtNumLinEtiq"), "3");
    IncluiCampo(1, "Nome", 0, true);
    IncluiCampo(11, "Cidade", 0, true);
    auto campos = frm->Painel()->Campos();
    campos[0]->move(40, 30);
    campos[1]->move(90, 70);
    frm->Painel()->SelecionaTodos(true);
    // The first field is the reference: its y of 30 replaces 70 while x stays 90, then the
    // vertical alignment takes its x of 40, so both fields end on the same point.
    frm->Painel()->AlinhaHorizontal();
    EXPECT_EQ(campos[1]->pos(), QPoint(90, 30));
    frm->Painel()->AlinhaVertical();
    EXPECT_EQ(campos[1]->pos(), QPoint(40, 30));
    // One label: nothing replicated, confirm available at once.
    QTest::mouseClick(C<QWidget>("btnReplicar"), Qt::LeftButton);
    EXPECT_EQ(frm->Painel()->Campos().size(), 2);
    EXPECT_TRUE(C<QWidget>("btnConfirmar")->isEnabled());
    // Double-click on the area deselects all.
    QTest::mouseDClick(frm->Painel(), Qt::LeftButton, {}, QPoint(600, 1200));
    EXPECT_TRUE(frm->Painel()->Selecionados().isEmpty());
    VaiAoConfirmar();
    ASSERT_EQ(QApplication::focusWidget(), C<QWidget>("btnConfirmar"));
    TeclaNoFoco(Qt::Key_Escape);
    ASSERT_TRUE(orvteste::EsperaAte([&] { return frmModeloEtiquetas == nullptr; }));
}
