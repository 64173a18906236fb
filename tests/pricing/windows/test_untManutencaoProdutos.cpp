/*
 * Drives the product maintenance windows as a user would, by menu entries, keys and clicks, and
 * checks the outcome both on screen and in the database. A shared fixture seeds a small catalogue;
 * each test opens one window, works its controls by object name and reads the tables back with
 * SQL. Message boxes go through dialogos: a reply is queued in Respostas before the action that
 * asks the question, and the texts shown are read afterwards from Textos and Perguntas. Modal
 * windows go through roteiro in the same way, with the step registered before the key that opens
 * them. Espera and EsperaFoco stand between an action and the checks that depend on its result.
 */
#include "catalog/Estoque.h"
#include "foundation/Instalacao.h"
#include "platform/DataPacket.h"
#include "pricing/TrocaProdutos.h"
#include "pricing/windows/untDestravaProduto.h"
#include "pricing/windows/untExportaProdutos.h"
#include "pricing/windows/untInativaProdutos.h"
#include "pricing/windows/untUniFabricantes.h"
#include "pricing/windows/untUniModelos.h"
#include "pricing/windows/untUniRegistro.h"
#include "pricing/windows/untUniDescricoes.h"
#include "pricing/windows/untZerarEstoque.h"
#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

namespace {

// Gives each test the same seed data, so the codes, names and counts asserted below depend on
// SetUp. A new row here can change the expected row counts and search hits of several tests.
class ManutencaoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the inserts would still run for a skipped test.
        if (IsSkipped()) return;
        // The names differ by one letter but sort as BOSCH, BOSH, NGK, the same order as codes 1,
        // 2, 3. The sorting test relies on that match.
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (2, 'BOSH')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (3, 'NGK')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        // By name these sort as FILTRO DE AR (3), FILTRO DE OLEO (2), VELA DE IGNICAO (1), the
        // reverse of their codes. The description test walks the list in name order.
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'FILTRO DE OLEO', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (3, 'FILTRO DE AR', 1, 1, 0)");
        // Product 10 goes to manufacturer 1, products 11 and 12 to manufacturer 2; all are active,
        // with stock 0 and description 1. Product 10, for instance, gets CodProFabr BP10 and
        // ReferenciaInterna R10.
        for (int c : {10, 11, 12})
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque) "
                       "values (?, ?, ?, ?, 1, 'N', 0)",
                       {c, QStringLiteral("BP%1").arg(c), QStringLiteral("R%1").arg(c), c == 10 ? 1 : 2});
        // This row and the next differ in CodFabr alone, so merging manufacturer 2 into 1 would
        // make them identical. The merge test expects one of them to remain.
        ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (10, 'ABC', 1)");
        ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (10, 'ABC', 2)");
    }
    // The column name is pasted into the statement because a placeholder can stand for a value but
    // not for an identifier; pass only literal names. The product code is bound normally.
    static QVariant Coluna(int cod, const char* coluna) {
        return ValorSQL(QStringLiteral("Select %1 From Produtos Where CodPro = ?").arg(coluna), {cod});
    }
    // A failed ASSERT here leaves this helper, not the calling test, which goes on to its next
    // line with the failure recorded.
    static void Aperta(QWidget* j, const char* botao) {
        auto* b = j->findChild<QPushButton*>(QLatin1String(botao));
        ASSERT_NE(b, nullptr) << botao;
        ASSERT_TRUE(orvteste::AcionaPorTecla(b));
    }
    // Down the list to the row whose code column reads `codigo`, then the mark key.
    static void MarcaLinha(QTableWidget* g, int codigo, int tecla = Qt::Key_Return) {
        // The walk goes downwards from the current row, so a valid current row and focus on the
        // grid are needed beforehand. The bound of rowCount() + 1 steps ends the loop when the
        // code is never reached, and the assertion after it reports the miss.
        for (int i = 0; i < g->rowCount() + 1 && g->item(g->currentRow(), 1)->text() != QString::number(codigo); ++i)
            Tecla(Qt::Key_Down);
        ASSERT_EQ(g->item(g->currentRow(), 1)->text(), QString::number(codigo));
        Tecla(tecla);
    }
};

}  // namespace

// Merges BOSH (2) into BOSCH (1), first trying to confirm without a destination, then with the
// destination as the sole marked row. Both refusals are checked by their message, the second also
// by the unchanged manufacturer count.
TEST_F(ManutencaoJanelaDb, UnificarFabricantesPorTeclas) {
    AbreMenu("mamUniFabr");
    auto* j = EsperaJanela<TfrmUniFabricantes>();
    ASSERT_NE(j, nullptr);
    auto* g = Controle<QTableWidget>(j, "grdLista");
    ASSERT_TRUE(EsperaFoco("grdLista"));
    ASSERT_EQ(g->rowCount(), 3);
    // Typing a letter searches: "BOSH" is found from "BOSH".
    Digita("B");
    // The first letter moves the focus from the grid to the search box; the rest of the name is
    // typed once that move is confirmed, so that it lands in the box.
    ASSERT_TRUE(EsperaFoco("edtPesquisa"));
    Digita("OSH");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("grdLista"));
    EXPECT_EQ(g->item(g->currentRow(), 2)->text(), "BOSH");
    Tecla(Qt::Key_Space);   // marks BOSH (2)
    EXPECT_EQ(g->item(g->currentRow(), 0)->text(), "X");
    // Confirmar without a destination.
    Aperta(j, "btnConfirmar");
    EXPECT_TRUE(dialogos.Textos().contains("Fabricante de destino deve ser informado!"));
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodDestino"), "1"));
    Tecla(Qt::Key_Return);
    // Return in the destination code looks up the name and moves on to the confirm button, which
    // is why the later Space presses that button.
    ASSERT_TRUE(EsperaFoco("btnConfirmar"));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDestino")->text(), "BOSCH");
    EXPECT_TRUE(SalvaTela(j, "manutencao/unifabricantes.png"));
    // The reply has to be in the queue before Space, because the question comes up as a result of
    // that key.
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Unificação executada com sucesso!"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja unificar os fabricantes selecionados?");
    // Products 11 and 12 started under manufacturer 2, so a 1 here shows that the merge moved
    // them.
    EXPECT_EQ(Coluna(11, "CODFABR").toInt(), 1);
    EXPECT_EQ(Coluna(12, "CODFABR").toInt(), 1);
    // Product 10 had the code ABC under manufacturers 1 and 2; after the merge both rows would
    // read (10, ABC, 1), and a single one must be left.
    EXPECT_EQ(ValorSQL("Select count(*) from Similares Where CodPro = 10").toInt(), 1);
    EXPECT_EQ(g->rowCount(), 2);
    ASSERT_TRUE(EsperaFoco("grdLista"));
    // Marking only the destination: nothing merged.
    MarcaLinha(g, 1, Qt::Key_Space);
    Controle<QLineEdit>(j, "edtCodDestino")->setText("1");
    Aperta(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), "Nenhum fabricante foi selecionado!");
    EXPECT_EQ(ValorSQL("Select count(*) from Fabricantes").toInt(), 2);
}

TEST_F(ManutencaoJanelaDb, UnificarFabricantesOrdenaPeloTituloComAsMarcas) {
    AbreMenu("mamUniFabr");
    auto* j = EsperaJanela<TfrmUniFabricantes>();
    ASSERT_NE(j, nullptr);
    auto* g = Controle<QTableWidget>(j, "grdLista");
    ASSERT_TRUE(EsperaFoco("grdLista"));
    MarcaLinha(g, 2, Qt::Key_Space);
    auto* titulo = g->horizontalHeader();
    // The click goes to the header's viewport, where a scroll area receives its mouse events.
    // sectionViewportPosition gives the left edge of the section in the same coordinates, and the
    // 5 pixels move the point inside it.
    const auto clica = [&](int coluna) {
        QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {}, QPoint(titulo->sectionViewportPosition(coluna) + 5, titulo->height() / 2));
    };
    // Writes the rows in display order as code followed by mark: rows 1, 2 (marked) and 3 give
    // "1,2X,3". One string thus checks the order and that the mark travelled with its row.
    const auto codigos = [&] {
        QStringList l;
        for (int r = 0; r < g->rowCount(); ++r) l << g->item(r, 1)->text() + g->item(r, 0)->text();
        return l.join(',');
    };
    // Listed by name; the code's title sorts by code, a second click turns it round; the mark
    // stays on BOSH (2) and the merge still takes it.
    EXPECT_EQ(codigos(), "1,2X,3");
    // Name order and ascending code order coincide for this data, so the first click changes
    // nothing visible; the second, which gives "3,2X,1", is the one that proves the sorting.
    clica(1);
    EXPECT_EQ(codigos(), "1,2X,3");
    clica(1);
    EXPECT_EQ(codigos(), "3,2X,1");
    clica(2);
    EXPECT_EQ(codigos(), "1,2X,3");
    EXPECT_EQ(j->Marcados(), QList<int>{2});
}

// Checks where a typed S opens the search and where it stays ordinary text. The three models sort
// as PALIO, SIENA, STRADA, with two of them beginning with S.
TEST_F(ManutencaoJanelaDb, UnificarModelosLetraSEmQualquerCampo) {
    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'PALIO', 1)");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (2, 'SIENA', 1)");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (3, 'STRADA', 1)");
    ASSERT_TRUE(AbrePorTeclas("mamUniModelos"));
    auto* j = EsperaJanela<TfrmUniModelos>();
    ASSERT_NE(j, nullptr);
    auto* g = Controle<QTableWidget>(j, "grdLista");
    ASSERT_TRUE(EsperaFoco("grdLista"));
    EXPECT_EQ(g->item(g->currentRow(), 2)->text(), "PALIO");
    // From the destination code and from Confirmar, "S" opens the search holding it.
    for (const char* campo : {"edtCodDestino", "btnConfirmar"}) {
        ASSERT_TRUE(TabAte(campo));
        // Typed in lower case and expected back as a capital in the search box, so the letter that
        // opened the search is kept as its first character.
        Digita("s");
        ASSERT_TRUE(EsperaFoco("edtPesquisa")) << campo;
        EXPECT_EQ(Controle<QLineEdit>(j, "edtPesquisa")->text(), "S");
        EXPECT_FALSE(g->isEnabled());
        // With the S already held, the search text becomes ST. S alone would also fit SIENA, which
        // comes first in the list, so landing on STRADA shows that both letters count.
        Digita("T");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("grdLista"));
        EXPECT_EQ(g->item(g->currentRow(), 2)->text(), "STRADA");
        // The S must go to the search alone and leave nothing behind in the destination code, even
        // when it was typed there.
        EXPECT_TRUE(Controle<QLineEdit>(j, "edtCodDestino")->text().isEmpty());
        // Returns to the top row, so the second pass starts from PALIO and has to find STRADA
        // again instead of already standing on it.
        Tecla(Qt::Key_Home, Qt::ControlModifier);
    }
    // The name look-up keeps the letter: a name with an S is typed whole.
    ASSERT_TRUE(TabAte("dbleDestino"));
    Digita("SIENA");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDestino")->text(), "SIENA");
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtPesquisa")->isVisible());
}

// Covers the search with and without a match, an unknown destination code, and a merge of two
// descriptions into a third. Closing the window at the end must also clear its global pointer.
TEST_F(ManutencaoJanelaDb, UnificarDescricoesPesquisaEAvisos) {
    ASSERT_TRUE(AbrePorTeclas("mamUniDescricoes"));
    auto* j = EsperaJanela<TfrmUniDescricoes>();
    ASSERT_NE(j, nullptr);
    // The three merge windows are one design.
    EXPECT_NE(qobject_cast<TfrmUniRegistro*>(j), nullptr);
    auto* g = Controle<QTableWidget>(j, "grdLista");
    ASSERT_TRUE(EsperaFoco("grdLista"));
    Digita("FIL");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("grdLista"));
    // Both filter descriptions begin with FIL; the first in name order is the one selected.
    EXPECT_EQ(g->item(g->currentRow(), 2)->text(), "FILTRO DE AR");
    Digita("Z");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Não encontrado!");
    ASSERT_TRUE(EsperaFoco("grdLista"));
    // Code 3 is marked before code 2 because FILTRO DE AR stands above FILTRO DE OLEO and
    // MarcaLinha moves downwards. Swapping the two calls would start the second walk below its
    // target.
    MarcaLinha(g, 3);
    MarcaLinha(g, 2);
    // No description has code 9. The refusal comes as a message rather than a question, so no
    // reply is queued for this attempt.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodDestino"), "9"));
    Aperta(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), "Descrição de destino inválida!");
    Controle<QLineEdit>(j, "edtCodDestino")->setText("1");
    dialogos.Respostas.push_back(true);
    Aperta(j, "btnConfirmar");
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().last() == "Unificação executada com sucesso!"; }));
    // Three descriptions less the two merged into code 1 leave one.
    EXPECT_EQ(ValorSQL("Select count(*) from DescProd").toInt(), 1);
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmUniDescricoes == nullptr; }));
}

// Releases a lock held by another user, then repeats it with the holder changed between loading
// and confirming. A second connection plays the other workstation.
TEST_F(ManutencaoJanelaDb, DestravarProdutoPorTeclas) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The lock is recorded under the current global user name, so the name is BETO while locking
    // and goes back to ANA before the window is used. The question and the audit text asserted
    // below depend on this order.
    UsuarioAtual = "BETO";
    TravaProduto("11", "S", QString(), true, outra);
    UsuarioAtual = "ANA";
    AbreMenu("mamDestravaProd");
    auto* j = EsperaJanela<TfrmDestravaProduto>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("edtCodPro"));
    // A product that is not locked.
    Digita("1a0");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodPro")->text(), "10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Produto não está travado!");
    // Selecting the old text makes the next digits replace it; otherwise 11 would be added to the
    // 10 still in the field.
    Controle<QLineEdit>(j, "edtCodPro")->selectAll();
    Digita("11");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmar"));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDescricao")->text(), "VELA DE IGNICAO");
    // The code is closed to editing while a product is loaded, so the product confirmed is the one
    // shown.
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtCodPro")->isEnabled());
    EXPECT_TRUE(SalvaTela(j, "manutencao/destrava.png"));
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([] { return Coluna(11, "TRAVAPROD").toString() == "N"; }));
    EXPECT_EQ(dialogos.Perguntas.last(),
              "Produto travado para alteração pelo usuário BETO.\rEle ainda pode estar sendo alterado! Deseja destravá-lo?");
    EXPECT_EQ(ValorSQL("Select Relato from Auditoria Where Modulo = 'PRODUTOS'").toString(),
              "ANA destravou produto 11, que foi travado por BETO");
    ASSERT_TRUE(EsperaFoco("edtCodPro"));
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtCodPro")->text().isEmpty());

    // Loaded while BETO held it; CARLA took it over before Confirmar: refused, the new holder shown.
    UsuarioAtual = "BETO";
    TravaProduto("12", "S", QString(), true, outra);
    UsuarioAtual = "ANA";
    Digita("12");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmar"));
    // Changes the holder and leaves the lock flag at S. A check of the flag alone would not
    // notice, so the refusal shows that the stored holder is compared with the one loaded.
    ExecutaSQL("Update Produtos set UsuarioAtivo = 'CARLA' Where CodPro = 12", {}, outra);
    dialogos.Respostas.push_back(true);
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().last().contains("CARLA"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Coluna(12, "TRAVAPROD").toString(), "S");
    EXPECT_EQ(j->Titular(), "CARLA");
    // Esc clears first, then closes.
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmDestravaProduto && frmDestravaProduto->Titular().isEmpty(); }));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([] { return frmDestravaProduto == nullptr; }));
}

// Lists products without a sale after a typed date and deactivates one of them. Product 12 has an
// order dated June 2026, later than the reference date, so 10 and 11 are listed.
TEST_F(ManutencaoJanelaDb, InativacaoComDataDigitada) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (1, 7, '2026-06-10')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1, 12, 1, 1000)");
    AbreMenu("menInativaProdutos");
    auto* j = EsperaJanela<TfrmInativaProdutos>();
    ASSERT_NE(j, nullptr);
    // The condition looks for the date field inside the active modal window, so the step does not
    // fire on some other dialog. It is registered before F3 because the dialog has to be answered
    // while it is open.
    roteiro.Quando([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->findChild<QLineEdit*>("edtDataReferencia"); },
                   [] {
                       auto* d = QApplication::activeModalWidget();
                       ASSERT_TRUE(orvteste::ClicaNoCampo(d->findChild<QLineEdit*>("edtDataReferencia")));
                       Digita("01032026");
                       QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
                   },
                   "data de referência");
    Tecla(Qt::Key_F3);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    auto* g = Controle<QTableWidget>(j, "grdProdutos");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 2; })) << g->rowCount();   // 12 sold after the date
    EXPECT_TRUE(SalvaTela(j, "manutencao/inativa.png"));
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    // Marks the current row alone, hence the single inactive product counted below although two
    // were listed.
    Tecla(Qt::Key_Space);
    dialogos.Respostas.push_back(true);
    Aperta(j, "btnConfirmar");
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Produtos inativados com sucesso!"); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select count(*) from Produtos Where Inativo = 'S'").toInt(), 1);
    EXPECT_EQ(Coluna(12, "INATIVO").toString(), "N");
}

// Deactivation goes product by product: a refusal stops the run but does not undo the products
// already done.
TEST_F(ManutencaoJanelaDb, InativacaoParaNoProdutoComEstoque) {
    // Stocks 0, 0 and 4 (the last one changed after the list was read), all marked.
    AbreMenu("menInativaProdutos");
    auto* j = EsperaJanela<TfrmInativaProdutos>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando([] { return QApplication::activeModalWidget() && QApplication::activeModalWidget()->findChild<QLineEdit*>("edtDataReferencia"); },
                   [] {
                       auto* d = QApplication::activeModalWidget();
                       ASSERT_TRUE(orvteste::ClicaNoCampo(d->findChild<QLineEdit*>("edtDataReferencia")));
                       Digita("01032026");
                       QTest::mouseClick(d->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
                   },
                   "data de referência");
    Tecla(Qt::Key_F3);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    auto* g = Controle<QTableWidget>(j, "grdProdutos");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 3; })) << g->rowCount();
    ASSERT_TRUE(EsperaFoco("grdProdutos"));
    QTest::mouseClick(Controle<QCheckBox>(j, "chkMarcarTodos"), Qt::LeftButton);
    {
        // The stock changes after the grid was filled, so the window still holds the old figure
        // for product 12. The inner block ends the transaction object before the window starts its
        // own work.
        orv::TTransacao t;
        orv::AlteraEstoque(12, QStringLiteral("INCLUSAO DE PRODUTO"), 4);
        t.Confirma();
    }
    dialogos.Respostas.push_back(true);
    Aperta(j, "btnConfirmar");
    // The 4,00 in the message is the stock stored after the list was read, which shows that the
    // check reads the database again and not the grid.
    const QString recusa = QStringLiteral("O produto deve estar com estoque zero para ser inativado!\rProduto 12 - Estoque: 4,00");
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(recusa); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_FALSE(dialogos.Textos().contains("Produtos inativados com sucesso!"));
    EXPECT_EQ(Coluna(10, "INATIVO").toString(), "S");
    EXPECT_EQ(Coluna(11, "INATIVO").toString(), "S");
    EXPECT_EQ(Coluna(12, "INATIVO").toString(), "N");
    // The two done leave the list; the one refused stays, still marked.
    ASSERT_EQ(g->rowCount(), 1);
    EXPECT_EQ(g->item(0, 1)->text(), "12");
    EXPECT_EQ(g->item(0, 0)->text(), "X");
}

// Runs the local import twice: refused while the database is not set up for external sales, then
// carried out from two files written by the test itself.
TEST_F(ManutencaoJanelaDb, ExportaProdutosArquivoLocal) {
    AbreMenu("menExportaProdutos");
    auto* j = EsperaJanela<TfrmExportaProdutos>();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(Controle<QRadioButton>(j, "rbImportarRemoto")->isChecked());
    // The choice has no letter: clicked.
    QTest::mouseClick(Controle<QRadioButton>(j, "rbImportarLocal"), Qt::LeftButton);
    ASSERT_TRUE(Controle<QRadioButton>(j, "rbImportarLocal")->isChecked());
    ASSERT_TRUE(Espera([&] { return !Controle<QLineEdit>(j, "edtServidor")->isEnabled(); }));
    EXPECT_TRUE(SalvaTela(j, "manutencao/exporta.png"));
    // Not an external-sales database: refused.
    Aperta(j, "btnExecutar");
    EXPECT_EQ(dialogos.Textos().last(), "Não é permitido realizar essa operação nesse banco de dados!");
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([&] { return !j->isVisible(); }));

    // The files of a central run in the program folder; the flag set; the window opened again.
    ExecutaSQL("Update Config set ImpVendaExt = 'S'");
    // Values in a row match the fields by position, so Campos and Linhas must keep the same order.
    // Here product 700 gets manufacturer 3, description 2, stock 1500 and price 1234.56.
    TDataPacket novos;
    novos.Campos = {{"CODPRO", "i4"}, {"CODPROFABR", "string", 30}, {"CODFABR", "i4"}, {"CODDESCPRO", "i4"}, {"ESTOQUE", "r8"}, {"PREVENDA", "r8"}};
    novos.Linhas << QVariantList{700, "NOVO1", 3, 2, 1500.0, 1234.56};
    novos.Grava(QDir(PastaPrograma()).filePath(kArqProdutosNovos));
    // Product 700 is absent from the seed data and must be created by the import, while product 10
    // already exists and must have its values updated. The two packets cover one case each.
    TDataPacket precos;
    precos.Campos = {{"CODPRO", "i4"}, {"CODPROFABR", "string", 30}, {"CODFABR", "i4"}, {"ESTOQUE", "r8"},
                     {"PRECUS", "r8"}, {"MARGLUC", "r8"}, {"PREVENDA", "r8"}};
    precos.Linhas << QVariantList{10, "BP10", 1, 3.0, 1000.0, 50.0, 1500.0};
    precos.Grava(QDir(PastaPrograma()).filePath(kArqProdutos));
    AbreMenu("menExportaProdutos");
    ASSERT_EQ(EsperaJanela<TfrmExportaProdutos>(), j);   // only hidden: the same window
    QTest::mouseClick(Controle<QRadioButton>(j, "rbImportarLocal"), Qt::LeftButton);
    ASSERT_TRUE(Controle<QRadioButton>(j, "rbImportarLocal")->isChecked());
    Aperta(j, "btnExecutar");
    // The final text continues after this opening, so it is matched by its start and not as a
    // whole entry in the list.
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().last().startsWith("Importação realizada!"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Coluna(700, "PREVENDA").toDouble(), 1234.56);
    EXPECT_EQ(Coluna(700, "ESTOQUE").toDouble(), 1500.0);
    // Product 10 was seeded with stock 0 and no cost, so 1000 and 3 can come only from the second
    // packet.
    EXPECT_EQ(Coluna(10, "PRECUS").toDouble(), 1000.0);
    EXPECT_EQ(Coluna(10, "ESTOQUE").toDouble(), 3.0);
    // Esc hides the window, which lives as long as the program: the next test opens it anew.
    ASSERT_TRUE(orvteste::Reativa(j));
    Tecla(Qt::Key_Escape);
    EXPECT_TRUE(Espera([&] { return !j->isVisible(); }));
}

// Clears the stock of the filtered products while another workstation sells one of them. The
// movement written must match the stock at the time of confirming, not the one listed.
TEST_F(ManutencaoJanelaDb, ZerarEstoqueDoFiltroComSaldoAtual) {
    // Product 10 gets 1500 and product 11 gets 7. The filter by manufacturer 1 lets only product
    // 10 through, and the 7 serves at the end to show that unlisted products are untouched.
    for (int c : {10, 11}) {
        TTransacao t;
        AlteraEstoque(c, "ENTR. QUANTITATIVA ATUALIZAR", c == 10 ? 1500 : 7);
        t.Confirma();
    }
    AbreMenu("mamZerarEstoque");
    auto* j = EsperaJanela<TfrmZerarEstoque>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmFiltraProdutos>([](TfrmFiltraProdutos* f) {
        ASSERT_TRUE(orvteste::DigitaNoCampo(f->findChild<QLineEdit*>("mseCodFabr"), "1"));
        QTest::mouseClick(f->findChild<QAbstractButton*>("btnConfirmar"), Qt::LeftButton);
    }, "filtro");
    Tecla(Qt::Key_F3);
    auto* g = Controle<QTableWidget>(j, "grdProdutos");
    ASSERT_TRUE(Espera([&] { return g->rowCount() == 1; })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(g->item(0, 2)->text(), "1500,00");
    // A sale at another workstation after the list was read: the movement takes the stored stock.
    {
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        // The transaction and the stock change are both given the second connection; they have to
        // share it for Confirma to commit this sale.
        TTransacao t(outra);
        AlteraEstoque(10, "VENDA PV 9", -500, outra);
        t.Confirma();
    }
    dialogos.Respostas.push_back(true);
    Aperta(j, "btnConfirmar");
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Operação concluída!"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja realmente zerar o estoque dos produtos?");
    EXPECT_EQ(Coluna(10, "ESTOQUE").toDouble(), 0.0);
    // The grid was filled with 1500, but the sale of 500 left 1000 in the table. A movement of
    // -1000 brings the stock to exactly zero, where -1500 would have taken it to -500.
    EXPECT_EQ(ValorSQL("Select QtdMov from ProdutosMov Where CodPro = 10 and Historico = 'ZERAR ESTOQUE'").toDouble(), -1000.0);
    EXPECT_EQ(Coluna(11, "ESTOQUE").toDouble(), 7.0);
    EXPECT_EQ(g->rowCount(), 0);
    // With the list emptied after the run there is nothing left to confirm, and the button is
    // disabled.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnConfirmar")->isEnabled());
}
