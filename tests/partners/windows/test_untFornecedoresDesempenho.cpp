/*
 * Drives the supplier window by keys and clicks over a test database to check its performance
 * page, its printed record card and the two extra rights that gate them. The fixture writes the
 * suppliers and diverts the print preview into a field, so a test loads a supplier, opens a tab or
 * prints, then reads the grid or the captured text. The preview handler has to be in place before
 * the card is printed and is removed when the test ends.
 */
#include "ApoioParceiros.h"
#include "partners/FichaFornecedor.h"
#include "partners/windows/untFornecedores.h"
#include "platform/ImpressoraTexto.h"
#include "support/Tela.h"

#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {
// Saves a picture only when the environment variable names a folder, which is created if needed;
// otherwise an ordinary run writes nothing.
void Captura(QWidget* w, const QString& nome) {
    const QString pasta = qEnvironmentVariable("ORVALIS_TEST_CAPTURAS");
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    orvteste::SalvaTela(w, pasta + QLatin1Char('/') + nome);
}
}  // namespace

class JanelaFornecedoresDesempenhoDb : public JanelasParceirosDb {
protected:
    void SetUp() override {
        JanelasParceirosDb::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        // CEP and CNPJ go in as bare digits; the card is expected to punctuate them.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EndFor, NumEndFor, CepFor, CNPJFor, Inativo) values "
                   "(3, 'AUTOPECAS SUL', 'AV BRASIL', '900', '01310100', '11222333000181', 'N')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, Inativo) values (4, 'OUTRO', 'N')");
        DefineVisualizador([this](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    }
    // The handler holds this fixture's pointer, so it must be gone before the fixture is
    // destroyed.
    void TearDown() override {
        DefineVisualizador(nullptr);
        JanelasParceirosDb::TearDown();
    }
    // Clicks the centre of the tab found through its page, so the order of the tabs doesn't
    // matter.
    static void ClicaAba(QWidget* j, QWidget* pagina) {
        auto* abas = Controle<QTabWidget>(j, "pgcFornecedores");
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(abas->indexOf(pagina)).center());
    }
    // The code is typed into whatever has the focus after Ctrl+P, so nothing may move the focus in
    // between.
    static void Carrega(const char* codigo) {
        Tecla(Qt::Key_P, Qt::ControlModifier);
        Digita(codigo);
        Tecla(Qt::Key_Return);
    }
    std::shared_ptr<TDocumentoTexto> visto;
};

// Without the invoices table the page says so and shows zeros; with it, last month's purchases as
// money. The figures are read once per loaded supplier: invoices written meanwhile show only after
// another supplier was loaded. The record card prints what the window shows.
TEST_F(JanelaFornecedoresDesempenhoDb, DesempenhoLidoUmaVezPorFornecedorEFicha) {
    // A database from before the purchase invoices: their tables are not there yet.
    for (const char* t : {"NFPEDIDOSCOMPRA", "NFENTREF", "ITEMNF", "NF"}) ExecutaSQL(QString("Drop table ") + t);
    QWidget* j = AbrePeloMenu("mamFornecedores", "frmFornecedores");
    Carrega("3");
    ASSERT_EQ(Controle<QLineEdit>(j, "dbleNomeFor")->text(), "AUTOPECAS SUL");
    QWidget* pagina = Controle<QWidget>(j, "tsDesempenho");
    ClicaAba(j, pagina);
    auto* grade = Controle<QTableWidget>(j, "grdDesempenho");
    EXPECT_EQ(Controle<QLabel>(j, "lblAvisoDesempenho")->text(), kMsgNotasCompraIndisponiveis);
    ASSERT_TRUE(grade->item(0, 1));
    EXPECT_EQ(grade->item(0, 1)->text(), "0,00");

    ExecutaSQL("Create Table NF (CodNF Integer, CodFor Integer, Status VarChar(1), DtEntrada Date, TotalNota Double Precision)");
    // addMonths keeps the date inside the previous month even from a 31st, so the value belongs in
    // row 0.
    ExecutaSQL("Insert into NF (CodFor, Status, DtEntrada, TotalNota) values (3, 'S', ?, 1234.56)", {QDate::currentDate().addMonths(-1)});
    ClicaAba(j, Controle<QWidget>(j, "tsCadastro"));
    ClicaAba(j, pagina);
    EXPECT_EQ(grade->item(0, 1)->text(), "0,00");   // not read again for the same supplier

    // Loading supplier 3 again is enough to have the figures read anew.
    Tecla(Qt::Key_P, Qt::ControlModifier);
    Carrega("3");
    ClicaAba(j, pagina);
    EXPECT_EQ(grade->item(0, 1)->text(), "1.234,56");
    // The average spreads over twelve months, empty ones included: 1234.56 / 12 = 102.88.
    EXPECT_EQ(Controle<QLabel>(j, "lblMedia")->text(), "Média : 102,88");
    EXPECT_EQ(Controle<QLabel>(j, "lblAvisoDesempenho")->text(), "");
    Captura(j, "fornecedor_desempenho.png");

    ClicaAba(j, Controle<QWidget>(j, "tsCadastro"));
    QTest::mouseClick(Controle<QPushButton>(j, "btnImprimirFicha"), Qt::LeftButton);
    ASSERT_TRUE(visto);
    // value() gives an empty string past the end, so a short page fails the comparisons instead of
    // crashing.
    const QStringList l = visto->LinhasPagina(0);
    EXPECT_EQ(l.value(2).trimmed(), "DADOS CADASTRAIS DE FORNECEDOR");
    EXPECT_EQ(l.value(4), "    Cód.Fornecedor   : 3");
    EXPECT_EQ(l.value(7), "    Endereço         : AV BRASIL, 900");
    // The label is padded to 59 characters, so "Cep" starts in the 60th column.
    EXPECT_EQ(l.value(8), QString("    Bairro           :").leftJustified(59) + "Cep : 01310-100");
    EXPECT_EQ(l.value(11), "    CNPJ             : 11.222.333/0001-81");
    EXPECT_EQ(visto->Config.TamanhoQteColunas, 96);
    Captura(j, "fornecedor.png");
}

// Without the second extra right the page is not shown; without the first the card is disabled.
TEST_F(JanelaFornecedoresDesempenhoDb, DireitosExtras) {
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, CodUsuario) values ('COMPRAS', 'COMPRAS', 91)");
    // The ordinary rights are all granted, leaving the two extra ones as the only refusals.
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, Inclusao, Alteracao, Pesquisa, Exclusao, Listagem, PE1, PE2) "
               "values ('COMPRAS', 13, 'S', 'S', 'S', 'S', 'S', 'N', 'N')");
    Entra("COMPRAS");
    QWidget* j = AbrePeloMenu("mamFornecedores", "frmFornecedores");
    // With a supplier loaded, the disabled button can't be put down to an empty window.
    Carrega("3");
    auto* abas = Controle<QTabWidget>(j, "pgcFornecedores");
    EXPECT_FALSE(abas->isTabVisible(abas->indexOf(Controle<QWidget>(j, "tsDesempenho"))));
    EXPECT_FALSE(Controle<QPushButton>(j, "btnImprimirFicha")->isEnabled());
}
