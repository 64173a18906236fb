#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "catalog/pesquisa/windows/untEntradaQuantitativa.h"
#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "support/BancoTeste.h"
#include "support/JanelaTeste.h"
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <QTemporaryFile>
#include <QTest>
#include <QApplication>
#include <QSqlError>
#include <functional>
#include <set>

using namespace orv;
using orvteste::Tecla;

// The product search opened by F12 in the real main window, driven by keys and clicks.
class JanelasPesquisaDb : public orvteste::JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        orvteste::CriaCatalogoPesquisa();
    }
    // F12 in the main window, `passos` run in the search once it is up; a search the steps leave
    // open (a failed step) is closed so that the test ends. Returns once the search is gone.
    void NaPesquisa(std::function<void(TfrmPesquisaProduto*)> passos) {
        roteiro.Quando<TfrmPesquisaProduto>([passos](TfrmPesquisaProduto* f) {
            QPointer<TfrmPesquisaProduto> aberta(f);
            passos(f);
            if (aberta && aberta->isVisible()) aberta->done(QDialog::Rejected);
        }, QStringLiteral("pesquisa de produtos"));
        ASSERT_TRUE(orvteste::Reativa(menu.get()));
        Tecla(Qt::Key_F12);
        ASSERT_TRUE(orvteste::Espera([] { return QApplication::activeModalWidget() == nullptr; })) << "a pesquisa não fechou";
        EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    }
    static bool Preenche(QWidget* f, const char* campo, const QString& texto) {
        return orvteste::DigitaNoCampo(f->findChild<QLineEdit*>(campo), texto);
    }
    static void Clica(QWidget* f, const char* botao) {
        auto* b = f->findChild<QPushButton*>(botao);
        ASSERT_NE(b, nullptr) << botao;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // F4 starts the search from wherever the focus is; returns once every row is read.
    static bool Pesquisa(TfrmPesquisaProduto* f) {
        Tecla(Qt::Key_F4);
        return orvteste::Espera([f] { return !f->PesquisaEmAndamento(); });
    }
};

TEST_F(JanelasPesquisaDb, EnterNoCodigoPesquisaEEnterNaGradeDevolveOProduto) {
    int resultado = -1;
    NaPesquisa([&](TfrmPesquisaProduto* f) {
        ASSERT_EQ(orvteste::NomeFoco(), "mseCodigo");
        orvteste::Digita("6");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(f->cdsProdutos()->rowCount(), 1);
        EXPECT_EQ(f->ProdutoEscolhido, "6");
        EXPECT_EQ(f->findChild<QLineEdit*>("dbleCodProFabr")->text(), "O'REILLY");   // the row's details go back to the edits
        EXPECT_TRUE(f->findChild<QLabel*>("lblSemEstoque")->isHidden());   // stock above 0
        ASSERT_EQ(orvteste::NomeFoco(), "dbgProdutos");
        Tecla(Qt::Key_Return);
        resultado = f->result();
    });
    EXPECT_EQ(resultado, QDialog::Accepted);
}

TEST_F(JanelasPesquisaDb, NadaEncontradoMantemALista) {
    NaPesquisa([&](TfrmPesquisaProduto* f) {
        ASSERT_TRUE(Preenche(f, "dbleCodProFabr", "AB1"));
        ASSERT_TRUE(Pesquisa(f));
        const int antes = f->cdsProdutos()->rowCount();
        ASSERT_GT(antes, 0);
        const int primeiro = f->cdsProdutos()->Linha(0)->CodPro;
        // A search that finds nothing says so and leaves the earlier list as it was (the current
        // row's code stands in its field: a code no product has is typed over it).
        ASSERT_TRUE(Preenche(f, "mseCodigo", "999999"));
        ASSERT_TRUE(Pesquisa(f));
        EXPECT_EQ(dialogos.Textos(), QStringList{kMsgNadaEncontrado});
        ASSERT_EQ(f->cdsProdutos()->rowCount(), antes);
        EXPECT_EQ(f->cdsProdutos()->Linha(0)->CodPro, primeiro);
        Clica(f, "btnLimpar");
        EXPECT_EQ(f->cdsProdutos()->rowCount(), 0);
        ASSERT_TRUE(Preenche(f, "mseCodBarras", "000"));
        ASSERT_TRUE(Pesquisa(f));
        EXPECT_EQ(dialogos.Textos().last(), kMsgNadaEncontrado);
        ASSERT_TRUE(Preenche(f, "mseCodBarras", ""));
        ASSERT_TRUE(Pesquisa(f));
        ASSERT_FALSE(dialogos.Textos().isEmpty());
        EXPECT_EQ(dialogos.Textos().last(), kMsgSemCriterio);
        Tecla(Qt::Key_Escape);   // an empty search closes at once
        EXPECT_FALSE(f->isVisible());
    });
}

TEST_F(JanelasPesquisaDb, EscLimpaAntesDeFecharEDevolveVazio) {
    NaPesquisa([&](TfrmPesquisaProduto* f) {
        ASSERT_TRUE(Preenche(f, "mseCodigo", "1"));
        ASSERT_TRUE(Pesquisa(f));
        ASSERT_EQ(f->cdsProdutos()->rowCount(), 1);
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(f->cdsProdutos()->rowCount(), 0);
        EXPECT_TRUE(f->isVisible());
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->ProdutoEscolhido, QString());
    });
}

// Five thousand rows are read and shown (how fast is the benchmark's to say).
TEST_F(JanelasPesquisaDb, CincoMilLinhasCopiadasEMostradas) {
    {
        TTransacao t;
        for (int i = 100; i < 5100; ++i)
            ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, Estoque, PreVenda) "
                       "Values (?, ?, 1, 1, 'UN', 'N', 1, 10)",
                       {i, QString("MUITOS%1").arg(i)});
        t.Confirma();
    }
    NaPesquisa([&](TfrmPesquisaProduto* f) {
        ASSERT_TRUE(Preenche(f, "dbleCodProFabr", "MUITOS"));
        ASSERT_TRUE(Pesquisa(f));
        EXPECT_EQ(f->cdsProdutos()->rowCount(), 5000);
        EXPECT_EQ(f->findChild<QTableView*>("dbgProdutos")->model()->rowCount(), 5000);
    });
}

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
    NaPesquisa([&](TfrmPesquisaProduto* f) {
        auto* grade = f->findChild<QTableView*>("dbgProdutos");
        auto* referencia = f->findChild<QLineEdit*>("dbleCodProFabr");
        ASSERT_TRUE(orvteste::DigitaNoCampo(referencia, "GRANDE"));
        Tecla(Qt::Key_F4);
        // The first screen is there and the grid has the focus while most rows are still unread.
        const int primeiras = f->cdsProdutos()->rowCount();
        EXPECT_GT(primeiras, 20);
        EXPECT_LT(primeiras, 40000);
        EXPECT_TRUE(f->PesquisaEmAndamento());
        ASSERT_EQ(QApplication::focusWidget(), grade);
        Tecla(Qt::Key_Down);
        EXPECT_EQ(grade->currentIndex().row(), 1);
        EXPECT_EQ(referencia->text(), "GRANDE00001");
        Tecla(Qt::Key_Escape);
        EXPECT_FALSE(f->PesquisaEmAndamento());
        EXPECT_EQ(f->cdsProdutos()->rowCount(), 0);
        EXPECT_TRUE(f->isVisible());
        QCoreApplication::processEvents();
        EXPECT_EQ(f->cdsProdutos()->rowCount(), 0);

        // A new search drops the one still being read.
        ASSERT_TRUE(orvteste::DigitaNoCampo(referencia, "GRANDE"));
        Tecla(Qt::Key_F4);
        ASSERT_TRUE(f->PesquisaEmAndamento());
        // The current row's code and description stand in the edits; product 1 shares the description.
        ASSERT_TRUE(Preenche(f, "mseCodigo", "1"));
        Tecla(Qt::Key_Return);
        EXPECT_FALSE(f->PesquisaEmAndamento());
        ASSERT_EQ(f->cdsProdutos()->rowCount(), 1);
        EXPECT_EQ(f->cdsProdutos()->Linha(0)->CodPro, 1);

        // Left to itself the search reads every row, once each, in reference order.
        Tecla(Qt::Key_Escape);
        ASSERT_TRUE(orvteste::DigitaNoCampo(referencia, "GRANDE"));
        ASSERT_TRUE(Pesquisa(f));
        ASSERT_EQ(f->cdsProdutos()->rowCount(), 40000);
        std::set<int> codigos;
        for (int i = 0; i < 40000; ++i) {
            codigos.insert(f->cdsProdutos()->Linha(i)->CodPro);
            if (i > 0) {
                ASSERT_LT(f->cdsProdutos()->Linha(i - 1)->CodProFabr, f->cdsProdutos()->Linha(i)->CodProFabr);
            }
        }
        EXPECT_EQ(codigos.size(), 40000u);
        EXPECT_EQ(grade->currentIndex().row(), 0);
    });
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
    // The filter comes first as the window opens from its menu entry; this count comes from the
    // collector instead.
    roteiro.Quando<TfrmFiltraProdutos>([](TfrmFiltraProdutos*) { Tecla(Qt::Key_Escape); }, QStringLiteral("filtro"));
    ASSERT_TRUE(AbrePorTeclas(QStringLiteral("mamEntradaQuantitativa")));
    // The offscreen platform gives the activation back to no window once the filter closes.
    ASSERT_TRUE(orvteste::Espera([] { return frmEntradaQuantitativa && frmEntradaQuantitativa->isVisible(); }));
    TfrmEntradaQuantitativa* f = frmEntradaQuantitativa;
    ASSERT_TRUE(orvteste::Reativa(f));
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The file is picked in the system's file dialog: what it hands back is read from here.
    f->LeituraColetor(arq.fileName());
    EXPECT_TRUE(f->findChild<QPushButton*>("bitConfirma")->isEnabled());
    EXPECT_FALSE(f->findChild<QPushButton*>("spbFiltrar")->isEnabled());
    EXPECT_EQ(f->findChild<QTableWidget*>("stgProdutos")->item(0, 4)->text(), "2,00");
    EXPECT_EQ(f->findChild<QTableWidget*>("stgProdutos")->item(0, 7)->text(), "5,00");
    ASSERT_TRUE(orvteste::TeclaDoBotao(f->findChild<QPushButton*>("bitConfirma"), Qt::Key_E));
    EXPECT_EQ(dialogos.Textos().last(), "Estoque atualizado com sucesso!");
    EXPECT_EQ(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), 2);
    EXPECT_FALSE(f->findChild<QPushButton*>("bitConfirma")->isEnabled());
    EXPECT_TRUE(f->findChild<QPushButton*>("spbFiltrar")->isEnabled());
}
