#include "ApoioParceiros.h"
#include "partners/windows/untClientes.h"
#include "partners/windows/untInativacaoClientes.h"
#include "support/Tela.h"

#include <QDir>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>

using namespace orv;
using namespace orvteste;

class PaginaInativacaoDb : public JanelasParceirosDb {
protected:
    void SetUp() override {
        JanelasParceirosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (1, 'DINHEIRO', 'N')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (2, 'CHEQUE', 'N')");
        const QDate hoje = QDate::currentDate();
        const struct {
            int cod;
            const char* nome;
            int dias, finalizadora;
        } clientes[] = {{1, "CIDA", 400, 1}, {2, "ANA", 500, 2}, {3, "BETO", 10, 1}};
        for (const auto& c : clientes) {
            ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (?, ?, 'N')", {c.cod, QString::fromLatin1(c.nome)});
            ExecutaSQL("Insert into Pedidos (CodCli, Data, CodFinal, Cancelado) values (?, ?, ?, 'N')", {c.cod, hoje.addDays(-c.dias), c.finalizadora});
        }
    }
    static void Clica(QWidget* j, const char* botao) { QTest::mouseClick(Controle<QAbstractButton>(j, botao), Qt::LeftButton); }
};

// The page lists by name who has not bought for 12 months; Space marks the current row; Executar
// asks, then inactivates the marked one only and clears the page; a filter with one payment form
// counts only its orders.
TEST_F(PaginaInativacaoDb, FiltraMarcaEInativa) {
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    auto* abas = Controle<QTabWidget>(j, "pgcClientes");
    ASSERT_EQ(abas->count(), 6);
    EXPECT_EQ(abas->tabText(5), QStringLiteral("Inativação de clientes"));
    MostraPaginaDe(abas->widget(5));   // a click on its tab
    // The page is the inactivation frame (untInativacaoClientes.ui, TfraInativacaoClientes).
    auto* pagina = j->findChild<TfraInativacaoClientes*>();
    ASSERT_NE(pagina, nullptr);
    EXPECT_TRUE(pagina->isVisible());
    EXPECT_EQ(NomeFoco(), "edtMeses");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtMeses")->text(), "12");
    auto* lista = Controle<QListWidget>(j, "lstFinalizadoras");
    ASSERT_EQ(lista->count(), 3);  // and the new database's customer-credit form
    EXPECT_EQ(lista->item(1)->text(), "    2 - CHEQUE");
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnExecutar")->isEnabled());

    Clica(j, "btnFiltrar");
    auto* grade = Controle<QTableView>(j, "dbgClientes");
    ASSERT_EQ(grade->model()->rowCount(), 2);
    EXPECT_EQ(grade->model()->index(0, 1).data().toString(), "ANA");
    EXPECT_EQ(grade->model()->index(1, 2).data().toString(), QDate::currentDate().addDays(-400).toString("dd/MM/yyyy"));
    EXPECT_TRUE(Controle<QAbstractButton>(j, "btnExecutar")->isEnabled());
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnFiltrar")->isEnabled());
    EXPECT_EQ(NomeFoco(), "dbgClientes");
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Space);
    orvteste::SalvaTela(j, QStringLiteral("clientes2/inativacao.png"));

    // "Não" writes nothing and keeps the marks.
    dialogos.Respostas = {false};
    Clica(j, "btnExecutar");
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja inativar todos clientes selecionados?");
    EXPECT_EQ(ValorSQL("Select count(*) From Clientes Where Inativo = 'S'").toInt(), 0);
    dialogos.Respostas = {true};
    Clica(j, "btnExecutar");
    EXPECT_EQ(ValorSQL("Select list(CodCli) From Clientes Where Inativo = 'S'").toString(), "1");
    EXPECT_EQ(grade->model()->rowCount(), 0);
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnExecutar")->isEnabled());
    EXPECT_TRUE(Controle<QAbstractButton>(j, "btnFiltrar")->isEnabled());

    // Only the first form checked: Ana, who paid by cheque, is no longer counted.
    lista->item(0)->setCheckState(Qt::Checked);
    Clica(j, "btnFiltrar");
    EXPECT_EQ(grade->model()->rowCount(), 0);
    EXPECT_TRUE(Controle<QAbstractButton>(j, "btnFiltrar")->isEnabled());
    lista->item(0)->setCheckState(Qt::Unchecked);
    Clica(j, "btnFiltrar");
    ASSERT_EQ(grade->model()->rowCount(), 1);
    // Executar with nothing marked.
    dialogos.Respostas = {true};
    Clica(j, "btnExecutar");
    EXPECT_EQ(dialogos.Textos().last(), "Nenhum cliente selecionado!");

    // Once a mode was chosen the page refuses to open.
    Tecla(Qt::Key_I, Qt::ControlModifier);
    MostraPaginaDe(abas->widget(5));   // a click on its tab
    EXPECT_EQ(dialogos.Textos().last(), "Para realizar a inativação de clientes conclua a operação atual.");
    EXPECT_EQ(abas->currentIndex(), 0);
}

// Without the fifth extra right of the customer module the page does not exist.
TEST_F(PaginaInativacaoDb, SemDireitoSemPagina) {
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu) values ('BETO', 'BETO')");
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, Inclusao, Exclusao, Alteracao, Pesquisa, Listagem, PE5) "
               "values ('BETO', 12, 'S', 'S', 'S', 'S', 'S', 'N')");
    Entra("BETO");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    EXPECT_EQ(Controle<QTabWidget>(j, "pgcClientes")->count(), 5);
    EXPECT_EQ(j->findChild<QWidget*>("tsInativacao"), nullptr);
}
