/*
 * Tests the window that prints labels from a stored model. The fixture saves a three-column,
 * ten-row model with two filterable product fields and three products, then opens the window from
 * its menu. A model must be chosen first, which enables the search; searches add records to a
 * grid, and the grid with its copies determines the sheets to print. The tests follow that order
 * and also cover the refusals and the sorting by column title.
 */
#include "catalog/etiquetas/ModeloEtiquetas.h"
#include "catalog/etiquetas/windows/untImprimeEtiquetas.h"
#include "foundation/BiblioBanco.h"
#include "platform/windows/ApoioModal.h"
#include "platform/windows/CustomFormSetup.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace orv;
using orvteste::DigitaNoFoco;
using orvteste::QuandoModal;
using orvteste::TeclaNoFoco;

namespace {
// Holds the database rows, the open window and the helpers shared by the tests below. The model is
// stored before the window opens, so it is there to be found by name.
class JanelaImprimeEtiquetasDb : public orvteste::JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA', 1, 1, 0)");
        int cod = 1;
        // Gives products 1, 2 and 3 in this order. Two references begin with BPR and one with BKR,
        // so a filter can pick two, one or, with B, the three of them.
        for (const char* ref : {"BPR6ES", "BPR7ES", "BKR6E"})
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUn, PreVenda) values (?, 1, ?, 1, 'PC', 12.5)",
                       {cod++, ref});
        TModeloEtiqueta m;
        m.Descricao = "GONDOLA";
        m.Tabela = "PRODUTOS";
        m.NumEtiqHoriz = 3;
        m.NumEtiqVert = 10;
        m.NumLinEtiq = 2;
        TCampoEtiqueta ref;
        ref.Descricao = "Referência";
        ref.Campo = "P.CodProFabr";
        ref.Filtro = 1;
        ref.PesqComEnter = true;
        ref.Mestre = true;
        // Starts as a copy of the reference field, so whatever differs must be set again: without
        // its own CodItem and PesqComEnter it would keep those of the first field. The master mark
        // is kept from the copy.
        TCampoEtiqueta preco = ref;
        preco.CodItem = 1;
        preco.Descricao = "Preço";
        preco.Campo = "P.PreVenda";
        preco.Filtro = 2;
        preco.PesqComEnter = false;
        preco.Altura = 20;
        m.Campos = {ref, preco};
        // The copies are added after the masters: 2 fields on 30 labels make 60 items.
        m.Campos += ReplicaMestre(m.Campos, 3, 10, 2);
        IncluiModelo(m);

        ASSERT_TRUE(AbrePorTeclas("ImpressodeEtiquetas1"));
        ASSERT_TRUE(orvteste::EsperaAte([&] { return frmImprimeEtiquetas && frmImprimeEtiquetas->isVisible(); }));
        frm = frmImprimeEtiquetas;
        // Typed keys go to the active window, so the tests may only start once this one is active.
        QApplication::setActiveWindow(frm);
        ASSERT_TRUE(orvteste::EsperaAte([&] { return QApplication::activeWindow() == frm; }));
    }
    void TearDown() override {
        // The window is deleted before the base class takes down the rest; a null pointer here
        // does no harm.
        delete frmImprimeEtiquetas;
        JanelaPrincipalDb::TearDown();
    }
    template <class T>
    T* C(const char* nome) {
        T* w = frm->findChild<T*>(QLatin1String(nome));
        // Reports a missing or differently typed control by name, instead of letting a null
        // pointer crash the test.
        if (!w) throw std::runtime_error(std::string("controle ausente: ") + nome);
        return w;
    }
    // The model chosen by the beginning of its name, typed where the window opens.
    void EscolheModelo(const QString& inicio) {
        // Checks the focus before typing, as the keys would otherwise go to another control. The
        // search button is disabled until a model is loaded, so its being enabled marks the end of
        // the choice.
        ASSERT_EQ(orvteste::NomeFoco(), "dbleDescEtiqueta");
        DigitaNoFoco(inicio);
        TeclaNoFoco(Qt::Key_Return);
        ASSERT_TRUE(orvteste::EsperaAte([&] { return C<QWidget>("btnPesquisar")->isEnabled(); }));
    }
    TfrmImprimeEtiquetas* frm = nullptr;
};
}  // namespace

// One long path in which each step uses the grid left by the one before: 2 rows, then 3, still 3
// after an empty search, 2 after a delete and none after the clearing.
TEST_F(JanelaImprimeEtiquetasDb, EscolheModeloFiltraAcumulaEImprimeEmPdf) {
    EXPECT_FALSE(C<QWidget>("btnPesquisar")->isEnabled());
    EscolheModelo("GON");
    EXPECT_EQ(C<QLineEdit>("edtCodEtiqueta")->text(), QString("1"));
    auto* edtRef = C<QLineEdit>("edtCodProFabr");
    // The filter controls are named after the model's fields: the one with Filtro 1 is found as
    // edtCodProFabr and the one with Filtro 2 as ediPreVenda.
    EXPECT_NE(frm->findChild<QLineEdit*>("ediPreVenda"), nullptr);
    // Enter in a search-on-Enter filter searches.
    ASSERT_TRUE(orvteste::ClicaNoCampo(edtRef));
    // Typed in lower case and turned to capitals by the field, which matches the way the
    // references are stored.
    DigitaNoFoco("bpr");
    EXPECT_EQ(edtRef->text(), QString("BPR"));
    TeclaNoFoco(Qt::Key_Return);
    auto* grade = C<QTableWidget>("dbgEtiquetas");
    EXPECT_EQ(grade->rowCount(), 2);
    EXPECT_EQ(C<QLabel>("lblNumEtiquetas")->text(), QString::fromUtf8("Número de etiquetas : 2"));
    EXPECT_EQ(grade->item(0, 2)->text(), QString("12,50"));
    EXPECT_FALSE(C<QWidget>("dbleDescEtiqueta")->isEnabled());  // locked while the list has rows
    // A second search appends.
    edtRef->setText("BKR");
    QTest::mouseClick(C<QWidget>("btnPesquisar"), Qt::LeftButton);
    EXPECT_EQ(grade->rowCount(), 3);
    // Nothing found leaves the list.
    edtRef->setText("ZZZ");
    QTest::mouseClick(C<QWidget>("btnPesquisar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), QString("Nenhum registro encontrado"));
    EXPECT_EQ(grade->rowCount(), 3);
    // Copies for every record by the spin's arrow.
    ASSERT_TRUE(orvteste::TabAte("edtQtde"));
    TeclaNoFoco(Qt::Key_Up);
    EXPECT_EQ(grade->item(2, 0)->text(), QString("2"));
    // 3 records x 2 copies x 2 fields per label = 12 items on the sheets, so the change of copies
    // has to rebuild them.
    EXPECT_EQ(frm->Folhas().TotalItens(), 3 * 2 * 2);

    QTemporaryDir pasta;
    // Given without an extension: the file is expected with .pdf added to this name.
    const QString pdf = pasta.filePath("etiquetas");
    // Set up before the confirm button is clicked, since that click waits for the dialog.
    // Capturing by reference works because pdf is still in scope when the steps run.
    QuandoModal<TCustomSetupForm>([&](TCustomSetupForm* f) {
        f->findChild<QRadioButton*>("rbArquivo")->setChecked(true);
        f->findChild<QLineEdit*>("edtArquivo")->setText(pdf);
        QTest::mouseClick(f->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    QTest::mouseClick(C<QWidget>("btnConfirmar"), Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(pdf + ".pdf"));
    frm->resize(1366, 700);
    EXPECT_TRUE(orvteste::SalvaTela(frm, "etiquetas/impressao.png"));

    // Delete asks; Limpar empties and unlocks.
    ASSERT_TRUE(orvteste::Reativa(frm));
    // Delete acts on the grid's current row, so a row is clicked and the focus awaited before the
    // key is sent.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualItemRect(grade->item(0, 1)).center());
    ASSERT_TRUE(orvteste::EsperaAte([&] { return QApplication::focusWidget() == grade && grade->currentRow() == 0; }));
    // The Yes must be queued before the key, because the question comes up while the key is being
    // handled.
    dialogos.Respostas = {true};
    TeclaNoFoco(Qt::Key_Delete);
    EXPECT_EQ(grade->rowCount(), 2);
    QTest::mouseClick(C<QWidget>("btnLimpar"), Qt::LeftButton);
    EXPECT_EQ(grade->rowCount(), 0);
    EXPECT_TRUE(C<QWidget>("dbleDescEtiqueta")->isEnabled());
    EXPECT_FALSE(C<QWidget>("btnConfirmar")->isEnabled());
}

// Answering No to the search without filters leaves the grid empty. The second half loads records
// by their codes, which needs a model of customers; the one chosen here is of PRODUTOS, so the
// call gives a message and adds nothing.
TEST_F(JanelaImprimeEtiquetasDb, SemFiltroPerguntaECartasSoComClientes) {
    EscolheModelo("GON");
    dialogos.Respostas = {false};
    QTest::mouseClick(C<QWidget>("btnPesquisar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Perguntas.value(0), QString("Nenhum filtro informado! Deseja selecionar todos registros?"));
    EXPECT_EQ(C<QTableWidget>("dbgEtiquetas")->rowCount(), 0);
    frm->OcultaFiltros();
    EXPECT_FALSE(C<QWidget>("grbFiltros")->isVisible());
    EXPECT_FALSE(C<QWidget>("btnPesquisar")->isVisible());
    frm->CarregaRegistros({1, 2});
    EXPECT_EQ(dialogos.Textos().last(), QString("Escolha um modelo de etiqueta de clientes!"));
    EXPECT_EQ(C<QTableWidget>("dbgEtiquetas")->rowCount(), 0);
}

// A click on a column title sorts by what the column holds: prices as amounts, not as text.
TEST_F(JanelaImprimeEtiquetasDb, TituloOrdenaNumerosComoNumeros) {
    // Chosen so that order by amount and order by text differ. Product 3 keeps its 12.50.
    ExecutaSQL("Update Produtos set PreVenda = 9.5 where CodPro = 1");
    ExecutaSQL("Update Produtos set PreVenda = 1234.5 where CodPro = 2");
    EscolheModelo("GON");
    C<QLineEdit>("edtCodProFabr")->setText("B");
    QTest::mouseClick(C<QWidget>("btnPesquisar"), Qt::LeftButton);
    auto* grade = C<QTableWidget>("dbgEtiquetas");
    ASSERT_EQ(grade->rowCount(), 3);
    QHeaderView* h = grade->horizontalHeader();
    // Aims five pixels inside the third column's title at half its height, away from the edge,
    // where a click could be taken as resizing.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(2) + 5, h->height() / 2));
    QStringList precos;
    for (int r = 0; r < 3; ++r) precos << grade->item(r, 2)->text();
    EXPECT_EQ(precos, QStringList({"9,50", "12,50", "1234,50"}));  // as text: 1234,50 / 12,50 / 9,50
}
