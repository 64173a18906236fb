#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "catalog/pesquisa/windows/untEntradaQuantitativa.h"
#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "support/BancoTeste.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QSqlError>
#include <functional>
#include <set>

using namespace orv;

class JanelasPesquisaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        orvteste::CriaCatalogoPesquisa();
    }
};

TEST_F(JanelasPesquisaDb, EnterNoCodigoPesquisaEEnterNaGradeDevolveOProduto) {
    TfrmPesquisaProduto f;
    f.show();
    QTest::keyClicks(f.findChild<QLineEdit*>("mseCodigo"), "6");
    QTest::keyClick(f.findChild<QLineEdit*>("mseCodigo"), Qt::Key_Return);
    ASSERT_EQ(f.cdsProdutos()->rowCount(), 1);
    EXPECT_EQ(f.ProdutoEscolhido, "6");
    EXPECT_EQ(f.findChild<QLineEdit*>("dbleCodProFabr")->text(), "O'REILLY");   // the row's details go back to the edits
    EXPECT_TRUE(f.findChild<QLabel*>("lblSemEstoque")->isHidden());   // stock above 0
    QTest::keyClick(f.findChild<QTableView*>("dbgProdutos"), Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(JanelasPesquisaDb, NadaEncontradoMantemALista) {
    TfrmPesquisaProduto f;
    f.show();
    f.findChild<QLineEdit*>("dbleCodProFabr")->setText("AB1");
    f.btnPesquisaProdutoClick();
    const int antes = f.cdsProdutos()->rowCount();
    ASSERT_GT(antes, 0);
    f.btnLimparClick();
    f.findChild<QLineEdit*>("mseCodBarras")->setText("000");
    f.btnPesquisaProdutoClick();
    EXPECT_EQ(dialogos.Textos().last(), kMsgNadaEncontrado);
    f.findChild<QLineEdit*>("mseCodBarras")->clear();
    f.btnPesquisaProdutoClick();
    EXPECT_EQ(dialogos.Textos().last(), kMsgSemCriterio);
}

TEST_F(JanelasPesquisaDb, EscLimpaAntesDeFecharEDevolveVazio) {
    TfrmPesquisaProduto f;
    f.show();
    f.findChild<QLineEdit*>("mseCodigo")->setText("1");
    f.btnPesquisaProdutoClick();
    ASSERT_EQ(f.cdsProdutos()->rowCount(), 1);
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(f.cdsProdutos()->rowCount(), 0);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.ProdutoEscolhido, QString());
}

TEST_F(JanelasPesquisaDb, CincoMilLinhasCopiadasEMostradas) {
    {
        TTransacao t;
        for (int i = 100; i < 5100; ++i)
            ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, Estoque, PreVenda) "
                       "Values (?, ?, 1, 1, 'UN', 'N', 1, 10)",
                       {i, QString("MUITOS%1").arg(i)});
        t.Confirma();
    }
    TfrmPesquisaProduto f;
    f.show();
    f.findChild<QLineEdit*>("dbleCodProFabr")->setText("MUITOS");
    QElapsedTimer t;
    t.start();
    f.btnPesquisaProdutoClick();
    while (f.PesquisaEmAndamento()) QCoreApplication::processEvents();
    const qint64 ms = t.elapsed();
    EXPECT_EQ(f.cdsProdutos()->rowCount(), 5000);
    RecordProperty("ms", int(ms));
    EXPECT_LT(ms, 3000);   // a loose bound here; the benchmark holds the real goal
}

namespace {

// Waits, answering events, until the condition holds; false after a generous limit.
bool Espera(const std::function<bool()>& condicao) {
    QElapsedTimer t;
    t.start();
    while (!condicao()) {
        if (t.elapsed() > 120000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void Tecla(int tecla) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla)); }

}  // namespace

// A large answer shows its first screen before the rest is read, answers keys while the rest comes,
// and Esc or a new search abandons it; read to the end it is every row once, in reference order.
TEST_F(JanelasPesquisaDb, RespostaGrandeMostraPrimeiraTelaEEscAbandona) {
    {
        TTransacao t;
        QSqlQuery q(zcnOrvalis());
        ASSERT_TRUE(q.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 40100) DO BEGIN "
                           "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODFABR, CODDESCPRO, CODUN, INATIVO, ESTOQUE, "
                           "PREVENDA) VALUES (:I, 'GRANDE' || LPAD(MOD(:I * 7919, 40000), 5, '0'), 1, 1, 'UN', 'N', 1, "
                           "10); I = I + 1; END END"))
            << q.lastError().text().toStdString();
        t.Confirma();
    }
    TfrmPesquisaProduto f;
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(Espera([&] { return QApplication::focusWidget() != nullptr; }));
    auto* grade = f.findChild<QTableView*>("dbgProdutos");
    auto* referencia = f.findChild<QLineEdit*>("dbleCodProFabr");
    referencia->setFocus();
    ASSERT_TRUE(Espera([&] { return QApplication::focusWidget() == referencia; }));
    QTest::keyClicks(QApplication::focusWidget(), "GRANDE");
    Tecla(Qt::Key_F4);
    // The first screen is there and the grid has the focus while most rows are still unread.
    const int primeiras = f.cdsProdutos()->rowCount();
    EXPECT_GT(primeiras, 20);
    EXPECT_LT(primeiras, 40000);
    EXPECT_TRUE(f.PesquisaEmAndamento());
    ASSERT_EQ(QApplication::focusWidget(), grade);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(grade->currentIndex().row(), 1);
    EXPECT_EQ(referencia->text(), "GRANDE00001");
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(f.PesquisaEmAndamento());
    EXPECT_EQ(f.cdsProdutos()->rowCount(), 0);
    EXPECT_TRUE(f.isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.cdsProdutos()->rowCount(), 0);

    // A new search drops the one still being read.
    referencia->setFocus();
    ASSERT_TRUE(Espera([&] { return QApplication::focusWidget() == referencia; }));
    QTest::keyClicks(QApplication::focusWidget(), "GRANDE");
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(f.PesquisaEmAndamento());
    auto* codigo = f.findChild<QLineEdit*>("mseCodigo");
    codigo->setFocus();
    ASSERT_TRUE(Espera([&] { return QApplication::focusWidget() == codigo; }));
    // The current row's code and description stand in the edits; product 1 shares the description.
    codigo->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "1");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(f.PesquisaEmAndamento());
    ASSERT_EQ(f.cdsProdutos()->rowCount(), 1);
    EXPECT_EQ(f.cdsProdutos()->Linha(0)->CodPro, 1);

    // Left to itself the search reads every row, once each, in reference order.
    Tecla(Qt::Key_Escape);
    referencia->setFocus();
    ASSERT_TRUE(Espera([&] { return QApplication::focusWidget() == referencia; }));
    QTest::keyClicks(QApplication::focusWidget(), "GRANDE");
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Espera([&] { return !f.PesquisaEmAndamento(); }));
    ASSERT_EQ(f.cdsProdutos()->rowCount(), 40000);
    std::set<int> codigos;
    for (int i = 0; i < 40000; ++i) {
        codigos.insert(f.cdsProdutos()->Linha(i)->CodPro);
        if (i > 0) {
            ASSERT_LT(f.cdsProdutos()->Linha(i - 1)->CodProFabr, f.cdsProdutos()->Linha(i)->CodProFabr);
        }
    }
    EXPECT_EQ(codigos.size(), 40000u);
    EXPECT_EQ(grade->currentIndex().row(), 0);
}

TEST_F(JanelasPesquisaDb, FiltroComCodigoNaoMostraODialogo) {
    TFiltroSQL f;
    EXPECT_TRUE(FiltraProdutos(f, "15"));
    EXPECT_TRUE(f.Linhas.contains("And a.CodPro = :pFiltro1"));
}

TEST_F(JanelasPesquisaDb, ContagemPeloColetorEExecutar) {
    QTemporaryFile arq;
    ASSERT_TRUE(arq.open());
    arq.write("7891234567895\r\n7891234567895 3\r\n123\r\n");
    arq.close();
    TfrmEntradaQuantitativa f;
    f.show();
    f.LeituraColetor(arq.fileName());
    EXPECT_TRUE(f.findChild<QPushButton*>("bitConfirma")->isEnabled());
    EXPECT_FALSE(f.findChild<QPushButton*>("spbFiltrar")->isEnabled());
    EXPECT_EQ(f.findChild<QTableWidget*>("stgProdutos")->item(0, 4)->text(), "2,00");
    EXPECT_EQ(f.findChild<QTableWidget*>("stgProdutos")->item(0, 7)->text(), "5,00");
    f.bitConfirmaClick();
    EXPECT_EQ(dialogos.Textos().last(), "Estoque atualizado com sucesso!");
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), 2);
    EXPECT_FALSE(f.findChild<QPushButton*>("bitConfirma")->isEnabled());
    EXPECT_TRUE(f.findChild<QPushButton*>("spbFiltrar")->isEnabled());
}
