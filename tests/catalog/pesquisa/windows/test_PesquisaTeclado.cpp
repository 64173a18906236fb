// The product search driven from the keyboard, opened by F12 in the main window.
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/pesquisa/windows/untTabGiro.h"
#include "foundation/Configuracao.h"
#include "foundation/MensagensBanco.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTableView>
#include <QTableWidget>

using namespace orvteste;
using orv::TfrmPesquisaProduto;
using orv::ExecutaSQL;

class PesquisaTecladoDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        CriaCatalogoPesquisa();
        // Two makers sell a part under one reference.
        orv::ExecutaSQL("Insert Into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, CodUn, Inativo, Estoque, PreVenda) "
                        "Values (13, 'AB10', 1, 1, 'UN', 'N', 2, 1234.5)");
        orv::ExecutaSQL("Insert Into Similares (CodPro, CodSim, CodFabr) Values (5, 'NAOCAD-1', 2)");
    }
    static TfrmPesquisaProduto* Pesquisa() { return TRoteiro::Modal<TfrmPesquisaProduto>(); }
    static QString CodigoAtual() {
        TfrmPesquisaProduto* p = Pesquisa();
        return p && p->LinhaAtual() ? p->LinhaAtual()->CodProTexto() : QString();
    }
};

TEST_F(PesquisaTecladoDb, CodigoBarrasF12F3EReferenciaDeDoisFabricantes) {
    QString devolvido = QStringLiteral("-");
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto*) {
        EXPECT_EQ(NomeFoco(), "mseCodigo");
        Digita("6");
        Tecla(Qt::Key_Return);
        // The result takes the focus, ready for Enter.
        EXPECT_EQ(NomeFoco(), "dbgProdutos");
        EXPECT_EQ(CodigoAtual(), "6");

        // F12 inside the search opens nothing over it (it used to free the search it runs in).
        TfrmPesquisaProduto* antes = Pesquisa();
        Tecla(Qt::Key_F12);
        EXPECT_EQ(Pesquisa(), antes);

        // A scanned bar code ends with Enter.
        Tecla(Qt::Key_Escape);   // clears the criteria first
        EXPECT_EQ(antes->cdsProdutos()->rowCount(), 0);
        for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Backtab);
        EXPECT_EQ(NomeFoco(), "mseCodBarras");
        Digita("7891234567895");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "dbgProdutos");
        EXPECT_EQ(CodigoAtual(), "1");

        // The reference of two makers: the row chosen in the list is the product returned.
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Backtab);
        EXPECT_EQ(NomeFoco(), "dbleCodProFabr");
        Digita("AB10");
        int linhas = 0;
        QString escolhido;
        roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            linhas = l->dbgrList()->model()->rowCount();
            Tecla(Qt::Key_Down);   // from the typed text to the list
            for (int r = 0; r < linhas; ++r) {
                const QModelIndex i = l->dbgrList()->model()->index(l->dbgrList()->currentIndex().row(), 2);
                if (l->dbgrList()->model()->data(i).toString() == "BOSCH") break;
                Tecla(Qt::Key_Down);
            }
            escolhido = l->dbgrList()->model()->data(l->dbgrList()->model()->index(l->dbgrList()->currentIndex().row(), 5)).toString();
            EXPECT_EQ(l->dbgrList()->model()->data(l->dbgrList()->model()->index(l->dbgrList()->currentIndex().row(), 3)).toString(),
                      "1.234,50");   // money as money
            Tecla(Qt::Key_Return);
        }, "lista de referências");
        Tecla(Qt::Key_Return);
        // The search is active again once the list has gone.
        EXPECT_TRUE(Espera([] { return Pesquisa() != nullptr; }));
        EXPECT_EQ(linhas, 2);
        EXPECT_EQ(escolhido, "13");
        EXPECT_EQ(CodigoAtual(), "13");

        // Enter on the result returns the product.
        EXPECT_EQ(NomeFoco(), "dbgProdutos");
        Tecla(Qt::Key_Return);
    }, "pesquisa de produtos");
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(Pesquisa(), nullptr);
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
}

// F3 lists the products that carry the typed reference as a similar code no product is registered
// under, whether that reference was the search's or typed over a current product; choosing one of
// them makes it the current product.
TEST_F(PesquisaTecladoDb, F3ListaOsProdutosQueTemAReferenciaComoSimilar) {
    int linhas = -1;
    QStringList codigos;
    const auto escolheSegundo = [&] {
        linhas = -1;
        codigos.clear();
        roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            QAbstractItemModel* m = l->dbgrList()->model();
            linhas = m->rowCount();
            for (int r = 0; r < linhas; ++r) codigos << m->data(m->index(r, 6)).toString();
            // The second row: the choice is not simply the first one.
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        }, "lista de similares");
    };
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        // An unregistered code that two products carry: the search lists both by their own
        // references, and F3 lists them again through the code typed.
        Tecla(Qt::Key_Backtab);
        ASSERT_EQ(NomeFoco(), "dbleCodProFabr");
        Digita("NAOCAD-1");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("dbgProdutos"));
        EXPECT_EQ(p->cdsProdutos()->rowCount(), 2);
        escolheSegundo();
        Tecla(Qt::Key_F3);
        EXPECT_TRUE(Espera([] { return Pesquisa() != nullptr; }));
        EXPECT_EQ(linhas, 2);
        EXPECT_EQ(codigos, QStringList({"1", "5"}));
        EXPECT_EQ(CodigoAtual(), "5");
        Tecla(Qt::Key_Escape);

        Digita("1");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(CodigoAtual(), "1");
        // The reference field, reached by the mouse as a person does, takes the unregistered code.
        auto* ref = Controle<QLineEdit>(p, "dbleCodProFabr");
        QTest::mouseClick(ref, Qt::LeftButton);
        ASSERT_TRUE(EsperaFoco("dbleCodProFabr"));
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Digita("NAOCAD-1");
        escolheSegundo();
        Tecla(Qt::Key_F3);
        EXPECT_TRUE(Espera([] { return Pesquisa() != nullptr; }));
        EXPECT_EQ(linhas, 2);
        EXPECT_EQ(codigos, QStringList({"1", "5"}));
        EXPECT_EQ(CodigoAtual(), "5");
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    }, "pesquisa de produtos");
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido() && Pesquisa() == nullptr; })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
}

// The side dialogs from the keys of the search: the ones whose tables exist open and show their
// figures; those whose tables other subsystems have not created yet say so and open nothing.
TEST_F(PesquisaTecladoDb, DialogosLateraisAbremOuDizemQueNaoHa) {
    ExecutaSQL("Insert Into Cidades (CodCidade, DescCidade) Values (1, 'CAMPINAS')");
    ExecutaSQL("Insert Into Fornecedores (CodFor, NomeFor, TelFor, ContatoFor, EndFor, NumEndFor, CodCidade) "
               "Values (1, 'DISTRIBUIDORA SUL', '1933330000', 'JOAO', 'RUA A', '10', 1)");
    ExecutaSQL("Insert Into FornecedoresFabr (CodFor, CodFabr) Values (1, 1)");
    ExecutaSQL("Insert Into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) "
               "Values (1, '30 DIAS', 10, 0, 'S', 'N')");
    const bool semNotas = orv::ValorSQL("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = 'NF'").isNull();
    const bool semLista = orv::ValorSQL("Select 1 From RDB$RELATIONS Where RDB$RELATION_NAME = 'LISTACOMPRAS'").isNull();
    auto celula = [](QTableWidget* g, int l, int c) { return g && g->item(l, c) ? g->item(l, c)->text() : QString(); };
    QString endereco, preco;
    QStringList abertos;
    int giroDe = 0;
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        Digita("1");
        Tecla(Qt::Key_Return);
        ASSERT_EQ(CodigoAtual(), "1");

        // Turnover reads the purchase invoices.
        const auto antes = dialogos.Mensagens.size();
        if (!semNotas)
            roteiro.Quando<orv::TfrmTabGiro>([&](orv::TfrmTabGiro* g) {
                giroDe = g->CodProduto;
                g->reject();
            }, "giro do produto");
        Tecla(Qt::Key_F5);
        if (semNotas) {
            ASSERT_EQ(dialogos.Mensagens.size(), antes + 1);
            EXPECT_EQ(dialogos.Mensagens.back().Texto, "A tabela de giro ainda não está disponível nesta versão do sistema.");
            EXPECT_EQ(dialogos.Mensagens.back().Tipo, orv::TTipoMensagem::Informacao);
        }
        // The search is the active window again (after the turnover table, once it is closed).
        EXPECT_TRUE(Espera([&] { return Pesquisa() == p; }));

        // Suppliers of the maker, with the city of their registry.
        roteiro.Quando([] { return QApplication::activeModalWidget() &&
                                   QApplication::activeModalWidget()->findChild<QTableWidget*>("dbgFornecedores"); },
                       [&] {
                           QWidget* d = QApplication::activeModalWidget();
                           abertos << d->windowTitle();
                           endereco = celula(d->findChild<QTableWidget*>("dbgFornecedores"), 0, 3);
                           orvteste::SalvaTela(d, QStringLiteral("pesquisa_fornecedores.png"));
                           static_cast<QDialog*>(d)->accept();
                       }, "fornecedores do fabricante");
        Tecla(Qt::Key_F10);
        // Prices under each condition.
        roteiro.Quando([] { return QApplication::activeModalWidget() &&
                                   QApplication::activeModalWidget()->findChild<QTableWidget*>("stgCondPag"); },
                       [&] {
                           QWidget* d = QApplication::activeModalWidget();
                           abertos << d->metaObject()->className();
                           preco = celula(d->findChild<QTableWidget*>("stgCondPag"), 0, 2);
                           orvteste::SalvaTela(d, QStringLiteral("pesquisa_precos.png"));
                           static_cast<QDialog*>(d)->accept();
                       }, "preços por condição");
        ASSERT_TRUE(Espera([] { return Pesquisa() != nullptr; }));
        Tecla(Qt::Key_F6);

        // The shopping list has no table yet: said before asking for the quantity.
        ASSERT_TRUE(Espera([] { return Pesquisa() != nullptr; }));
        auto* lista = p->findChild<QAbstractButton*>("btnListaCompras");
        ASSERT_TRUE(lista && lista->isEnabled());
        const auto antesLista = dialogos.Mensagens.size();
        // With the table in place the button asks for a quantity: the sales terminal's tests drive that dialog.
        if (semLista) {
            QTest::mouseClick(lista, Qt::LeftButton);
            ASSERT_EQ(dialogos.Mensagens.size(), antesLista + 1);
            EXPECT_EQ(dialogos.Mensagens.back().Texto, "A lista de compras ainda não está disponível nesta versão do sistema.");
        }
        EXPECT_EQ(Pesquisa(), p);
        p->done(QDialog::Rejected);
    }, "pesquisa de produtos");
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(abertos, QStringList({"Fornecedores para o fabricante BOSCH", "orv::TfrmPrecosCondPag"}));
    EXPECT_EQ(endereco, "RUA A 10 CAMPINAS");
    EXPECT_EQ(preco, "110,00");
    EXPECT_EQ(giroDe, semNotas ? 0 : 1);
    for (const QString& t : dialogos.Textos()) EXPECT_FALSE(t.contains("SQL") || t.contains("Table unknown")) << t.toStdString();
}

// A product's picture that is no image the program can read: the system's words on screen, the
// reader's own text in the error log.
TEST_F(PesquisaTecladoDb, ImagemIlegivelDizEmPortuguesEGuardaOTextoDaBibliotecaNoLog) {
    QTemporaryDir fotos;
    QFile ruim(fotos.filePath("VELA.JPG"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    ruim.write("isto nao e uma imagem");
    ruim.close();
    ExecutaSQL("Update Config Set PathFigProd = ?", {fotos.path()});
    ExecutaSQL("Update Produtos Set Imagem = 'VELA.JPG' Where CodPro = 6");
    orv::cdsConfig().Recarrega();
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto*) {
        EXPECT_EQ(NomeFoco(), "mseCodigo");
        Digita("6");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    }, "pesquisa de produtos");
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_EQ(dialogos.Textos().first(), "Não foi possível carregar a imagem!\rO arquivo \"VELA.JPG\" não é uma imagem que o "
                                         "sistema consiga ler.");
    QFile log(orv::ArquivoLogErros());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Imagem do produto"));
}

// Part of a maker's name typed and its list closed without a choice: the search is narrowed by the
// name, not run over the whole catalogue.
TEST_F(PesquisaTecladoDb, NomeDoFabricanteSemEscolhaRestringe) {
    ExecutaSQL("Insert Into Fabricantes (CodFabr, DesFabr) Values (5, 'COFAP SUL')");   // two names begin with COF
    int linhas = -1;
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        ASSERT_TRUE(DigitaNoCampo(p->findChild<QLineEdit*>("dbleDesFabr"), "COF"));
        roteiro.Quando<TfrmDbzLookupEditForm>([](TfrmDbzLookupEditForm*) { Tecla(Qt::Key_Escape); }, "lista de fabricantes");
        Tecla(Qt::Key_F4);
        linhas = p->cdsProdutos()->rowCount();
        QStringList fabricantes;
        for (int r = 0; r < linhas; ++r) fabricantes << p->cdsProdutos()->index(r, 2).data().toString();
        fabricantes.removeDuplicates();
        EXPECT_EQ(fabricantes, QStringList{"COFAP"});
        ASSERT_TRUE(Reativa(p));
        Tecla(Qt::Key_Escape);
        Tecla(Qt::Key_Escape);
    }, "pesquisa");
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(linhas, orv::ValorSQL("Select Count(*) From Produtos p join DescProd d on d.CodDescPro = p.CodDescPro "
                                    "Where p.CodFabr = 2 and d.Aplicacao = 0 and p.Inativo = 'N'").toInt());
}
