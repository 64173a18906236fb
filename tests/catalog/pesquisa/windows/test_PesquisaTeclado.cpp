// The product search driven from the keyboard, opened by F12 in the main window.
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"

#include <QTableView>

using namespace orvteste;
using orv::TfrmPesquisaProduto;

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
