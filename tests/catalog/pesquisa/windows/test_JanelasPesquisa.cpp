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
    const qint64 ms = t.elapsed();
    EXPECT_EQ(f.cdsProdutos()->rowCount(), 5000);
    RecordProperty("ms", int(ms));
    EXPECT_LT(ms, 3000);   // a loose bound here; the benchmark holds the real goal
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
