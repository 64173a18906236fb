// The first picking of a new shop, by keyboard: the new database's ADMIN turns the picking and the
// delivery on in the configuration window, logs in again with "Alterar usuário", finds "Separacao"
// under "Movimentações", and the order of a sale goes from the picking queue to a delivery run.
#include "logistics/windows/untEntregas.h"
#include "logistics/windows/untSeparacaoPV.h"
#include "sales/FechamentoPedido.h"
#include "shell/windows/FormDinamico.h"
#include "shell/windows/untConfig.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Fixture for a shop starting from a new database: its user is ADMIN, and the registries hold one
// seller, payment form, condition, customer, product and delivery man. The picking and delivery
// settings are not touched here, since turning them on by keyboard is part of the test.
class SeparacaoPrimeiroDiaDb : public JanelaPrincipalDb {
protected:
    // The user a new database brings.
    QString UsuarioDoTeste() const override { return QStringLiteral("ADMIN"); }
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // Without the base's database and main window the inserts below cannot run, and a fatal
        // failure there does not end this method by itself.
        if (IsSkipped() || HasFatalFailure()) return;
        // The shop's first registries, as its owner keyed them in.
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'JOAO', 'S', 0)");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) values (1, 'A VISTA', 0, 0, 'S', 'N')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, NumEndCli, BairroCli, Tel1Cli, Inativo) "
                   "values (10, 'OFICINA DO ZE', 'RUA DAS FLORES', '120', 'CAMBUI', '1932324444', 'N')");
        // The stock of 5 covers the two units sold later.
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg) values (1, 'R-10', 1234.56, 5, 'N')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
    }
    // Looks a menu entry up by object name, whether it is visible or not; null when there is none,
    // so the caller checks the result.
    QAction* Entrada(const char* nome) const {
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->objectName() == QLatin1String(nome)) return a;
        return nullptr;
    }
    // A sale of two units closed at the counter: the closing writes the order's first phase.
    static int VendaFechada() {
        // Builds the sale twice, as the closing expects it: a quote with its item in the database
        // and the same data in memory. GravaPedido turns them into an order, whose code is
        // returned.
        orv::vendas::TPedidoFechamento p;
        // Returning hands back the code the database gave the quote, needed for its item and for
        // the closing.
        p.CodOrc = ValorSQL("Insert Into Orcamentos (CodVen, CodCli, TipoOrc, Data, CodFinal, CodCondPag) "
                            "Values (1, 10, 'O', Current_Date, 1, 1) Returning CodOrc")
                       .toInt();
        p.CodVen = 1;
        p.CodCli = 10;
        p.CodFinal = p.CodCondPag = 1;
        p.TipoEntrega = "E";
        p.DataOrc = QDate::currentDate();
        ExecutaSQL("Insert Into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, PrecoInf, Desconto) Values (?, 1, 2, 1234.56, 1234.56, 0)",
                   {p.CodOrc});
        // The same product, quantity and price as the item just inserted; the two have to be
        // changed together.
        orv::vendas::TLinhaFechamento l;
        l.CodPro = 1;
        l.CodProFabr = "R-10";
        l.Qtd = 2;
        l.PreVenda = l.PrecoInf = 1234.56;
        p.Linhas << l;
        // 2 x 1234.56 = 2469.12, shown as 2.469,12 in the queue. There is no discount or
        // surcharge, so the three totals are equal.
        p.TotalProdutos = p.ValorOrcamento = p.ValorLiquido = 2469.12;
        // The settings are read at the moment of the sale, so a call made after the configuration
        // window has saved sees the new values.
        return orv::vendas::GravaPedido(p, orv::vendas::TConfigFechamento::Le());
    }
    // The order's whole history in one text, oldest first, such as "AS ES AR". The inner query
    // sorts by CodFluxo before List joins the phases with a blank.
    static QString Fases(int codPed) {
        return ValorSQL("Select List(Fase, ' ') From (Select Fase From PedidosFluxo Where CodPed = ? Order By CodFluxo)", {codPed}).toString();
    }
    // Waits for the armed steps to finish, for modal windows to close and for f to be active,
    // activating it when needed, so that the next key reaches it.
    bool Livre(QWidget* f) const {
        return Espera([&] {
            if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
            if (!f->isActiveWindow()) f->activateWindow();
            return f->isActiveWindow();
        });
    }
};

TEST_F(SeparacaoPrimeiroDiaDb, ConfiguraEntraDeNovoSeparaEEntrega) {
    // A new database runs without picking: the entry is not offered.
    QAction* separacao = Entrada("menSeparacao");
    // The pointer is kept for the whole test: the same entry, hidden now, must show up after the
    // second login.
    ASSERT_NE(separacao, nullptr);
    EXPECT_FALSE(separacao->isVisible());
    // Hiding the entry must also close the way to it by keyboard.
    EXPECT_FALSE(AbrePorTeclas("menSeparacao"));

    // "Separação/entrega" AMBOS and no password for the picking, set by keys and saved.
    ASSERT_TRUE(AbrePorTeclas("mamConfig"));
    auto* cfg = EsperaJanela<TfrmConfig>();
    ASSERT_NE(cfg, nullptr);
    ASSERT_TRUE(EsperaFoco("edtNomeEmpresa"));
    Tecla(Qt::Key_P, Qt::AltModifier);   // "&Parametros de funcionamento"
    auto* paginas = Controle<QTabWidget>(cfg, "pgcFinanceiro");
    // The page is found by its widget, so its place among the tabs may change; indexOf gives -1
    // when it is not there, hence the check.
    const int pagina = paginas->indexOf(Controle<QWidget>(cfg, "tbsEntrSep"));
    ASSERT_GE(pagina, 0);
    QTest::mouseClick(paginas->tabBar(), Qt::LeftButton, {}, paginas->tabBar()->tabRect(pagina).center());
    ASSERT_TRUE(Espera([&] { return paginas->currentIndex() == pagina; }));
    ASSERT_TRUE(TabAte("cbbTemEntrSep"));
    // The letter alone selects the entry that begins with it, as N does for the password below.
    Digita("A");
    EXPECT_EQ(Controle<QComboBox>(cfg, "cbbTemEntrSep")->currentText(), "AMBOS");
    ASSERT_TRUE(TabAte("cbbSenhaSep"));
    Digita("N");
    EXPECT_EQ(Controle<QComboBox>(cfg, "cbbSenhaSep")->currentText(), "NÃO");
    SalvaTela(cfg, "logistica/config_separacao.png");
    Tecla(Qt::Key_C, Qt::AltModifier);
    // The global pointer goes back to null when the window has closed, which shows that the
    // confirmation was accepted.
    ASSERT_TRUE(Espera([] { return frmConfig == nullptr; })) << dialogos.Textos().join("|").toStdString();
    // Both settings read as one text: A for picking and delivery, N for no password.
    EXPECT_EQ(ValorSQL("Select TemEntrSep || SenhaSep From Config").toString(), "AN");

    // "Alterar usuário" and the login again, by keys.
    roteiro.Quando([] { return LoginAberto() != nullptr && LoginAberto()->isActiveWindow(); },
                   [] {
                       // Closing the login when its user field cannot be reached keeps the test
                       // from hanging on a modal window.
                       if (!TabAte("mseUsuario")) return LoginAberto()->reject();
                       // Selects whatever the field already holds, so the typed name replaces it.
                       Tecla(Qt::Key_A, Qt::ControlModifier);
                       // Typed in small letters, while the session must report ADMIN in capitals.
                       Digita("admin");
                       Tecla(Qt::Key_Tab);
                       Digita("abc1");
                       Tecla(Qt::Key_Return);
                   },
                   QStringLiteral("login de novo"));
    // The main window has to be active again after the configuration window, or Alt+A would be
    // lost.
    ASSERT_TRUE(Reativa(menu.get()));
    Tecla(Qt::Key_A, Qt::AltModifier);
    // The script may end before the login has closed, so the test also waits for the modal window
    // to go and for the session's user to be set.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr && orv::UsuarioAtual == "ADMIN"; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // Saving the setting is followed by a new login before the entry is expected to be visible.
    EXPECT_TRUE(separacao->isVisible());
    EXPECT_TRUE(separacao->isEnabled());

    // A sale closed now waits in the picking queue.
    const int pv = VendaFechada();
    ASSERT_EQ(Fases(pv), "AS");

    ASSERT_TRUE(AbrePorTeclas("menSeparacao")) << "Separacao fora do alcance do teclado";
    auto* sep = EsperaJanela<TfrmSeparacaoPV>();
    ASSERT_NE(sep, nullptr);
    auto* fila = Controle<QTableWidget>(sep, "grdASeparar");
    ASSERT_EQ(fila->rowCount(), 1);
    EXPECT_EQ(fila->item(0, 0)->text(), QString::number(pv));
    EXPECT_EQ(fila->item(0, 3)->text(), "2.469,12");
    ASSERT_TRUE(EsperaFoco("grdASeparar")) << NomeFoco().toStdString();
    // With no password required F4 asks a plain question, answered yes here, instead of opening
    // the authorization window.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(sep)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas.value(0), QStringLiteral("Deseja iniciar separação do PV %1?").arg(pv));
    EXPECT_EQ(Fases(pv), "AS ES");

    QTabBar* abas = Controle<QTabWidget>(sep, "pgcSeparacao")->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    // The click on the tab does not guarantee that its list is loaded, so the row is awaited
    // before it is clicked.
    ASSERT_TRUE(Espera([&] { return Controle<QTableWidget>(sep, "grdEmSeparacao")->rowCount() == 1; }));
    ASSERT_TRUE(ClicaNaGrade(Controle<QTableWidget>(sep, "grdEmSeparacao")));
    roteiro.Quando<TfrmDinamico>(
        [](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Finalizar separação");
            Tecla(Qt::Key_Space);   // the only item ticked
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "finalizar");
    // Only the finishing dialog is armed: no password window may appear, or Livre would time out.
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Livre(sep)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // With delivery on as well, the finished picking leads to AR, where the delivery window picks
    // the order up, and not to FN.
    EXPECT_EQ(Fases(pv), "AS ES AR");
    EXPECT_EQ(ValorSQL("Select Separado From PedidosItens Where CodPed = ?", {pv}).toString(), "S");
    Tecla(Qt::Key_Escape);
    // The picking window must be really gone before the delivery window is opened from the menu.
    ASSERT_TRUE(Espera([] { return frmSeparacaoPV == nullptr; }));

    // The picked order on a delivery run, released with the delivery man.
    ASSERT_TRUE(AbrePorTeclas("mamOrdemEntrega"));
    auto* ent = EsperaJanela<TfrmEntregas>();
    ASSERT_NE(ent, nullptr);
    // The order that just reached AR is the one offered for delivery.
    ASSERT_EQ(Controle<QTableWidget>(ent, "grdPedidos")->rowCount(), 1);
    // The run must exist before the order can be placed on it, so it is created first, with the
    // text typed here.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico*) {
        Digita("manha");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "incluir rota");
    QTest::mouseClick(Controle<QPushButton>(ent, "btnIncluirRota"), Qt::LeftButton);
    ASSERT_TRUE(Livre(ent)) << roteiro.Pendentes().toStdString();
    // The stop comes filled in with the customer's address from the registry; the script confirms
    // it unchanged.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->findChild<QLineEdit*>("edtEndereco")->text(), "RUA DAS FLORES");
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "parada");
    QTest::mouseClick(Controle<QPushButton>(ent, "btnIncluirPV"), Qt::LeftButton);
    ASSERT_TRUE(Livre(ent)) << roteiro.Pendentes().toStdString();
    // Placing the order on the run adds IR; it is not yet out for delivery.
    EXPECT_EQ(Fases(pv), "AS ES AR IR");
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Agendar rota");
        // Code 1 is JOSE CARLOS, the delivery man registered in SetUp; Return leaves the field
        // before the confirmation.
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_C, Qt::AltModifier);
    }, "agendar");
    QTest::mouseClick(Controle<QPushButton>(ent, "btnIniciarEntrega"), Qt::LeftButton);
    ASSERT_TRUE(Livre(ent)) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Fases(pv), "AS ES AR IR EE");
    // Status and delivery man of the single run, joined in one text: released, with code 1.
    EXPECT_EQ(ValorSQL("Select Status || '|' || CodEntr From OrdemEntrega").toString(), "R|1");
    // Releasing the run must not repeat the order's stop.
    EXPECT_EQ(ValorSQL("Select Count(*) From Rotas Where CodPed = ?", {pv}).toInt(), 1);
}

}  // namespace
