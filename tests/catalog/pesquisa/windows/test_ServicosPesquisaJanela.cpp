// The services tabs of the product search, driven by keys: a sale's search with a terminal that
// hands over its header, and the plain search (F12) where services are only listed.
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/pesquisa/windows/untServicosPesquisa.h"
#include "foundation/Configuracao.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::TfrmPesquisaProduto;
using orv::ValorSQL;

// Fixture that seeds one row of everything a service line needs and installs a terminal whose
// callbacks read and write the fixture's own members. A test can thus follow a sale through
// orcamento, km and gravados without a real sales window.
class ServicosPesquisaJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // tested here before any SQL is run.
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'SER', 'SERVICOS')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (5, 'ALINHAMENTO', 1, 1, 1)");
        // The tests count on these numbers: price 100, due after 10000 km and a maximum discount
        // of 10, so 10 % passes and 15 % asks for a supervisor.
        ExecutaSQL("Insert into Servicos (CodServico, CodDesc, Valor, VencDias, VencKm, DescMaximo, Observacao) "
                   "values (101, 5, 100, 180, 10000, 10, 'INCLUI BALANCEAMENTO')");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic, Ativo) values (1, 'CARLOS', 'S')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'JOAO', 'S', 0)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (10, 'OFICINA DO ZE')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'RETIFICA SUL')");
        terminal.TaxaCondPag = [] { return 0.0; };
        // Read through this at each call: 0 while no line has been saved, then the number
        // ServicoGravado left there, so that later lines join the same sale.
        terminal.OrcamentoAtual = [this] { return orcamento; };
        terminal.CabecalhoServico = [] {
            orv::TCabecalhoServico c;
            c.CodVen = 1;
            c.CodCli = 10;
            c.TipoOrc = "S";
            c.Terminal = "BALCAO-1";
            return c;
        };
        terminal.KmVeiculo = [this] { return km; };
        terminal.DefineKmVeiculo = [this](const QString& k) { km = k; };
        // Runs once a line is saved. It adopts the sale's number and notes the item, which is also
        // what the tests wait on to know that Alt+C has finished.
        terminal.ServicoGravado = [this](const orv::TGravacaoServico& g) {
            orcamento = g.CodOrc;
            gravados << g.Item;
        };
        // The address of a member is handed over, so TearDown has to withdraw it before the
        // fixture is destroyed.
        orv::DefineTerminalPesquisa(&terminal);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skipped or failed SetUp, so this also runs when
        // no terminal was installed.
        orv::DefineTerminalPesquisa(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    // The search open now (the last one shown: a supervisor's dialog may be over it).
    static TfrmPesquisaProduto* Pesquisa() {
        // The loop has no early exit: with several visible searches the last in the list wins, and
        // with none the result is null.
        TfrmPesquisaProduto* achada = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TfrmPesquisaProduto*>(w); p && p->isVisible()) achada = p;
        return achada;
    }
    // Looks the field up afresh in the search open at that moment. With no search open or no such
    // field it records a failure and returns null, without stopping the test.
    static QLineEdit* Campo(const char* nome) {
        QLineEdit* e = Pesquisa() ? Pesquisa()->findChild<QLineEdit*>(QLatin1String(nome)) : nullptr;
        if (!e) ADD_FAILURE() << "campo ausente: " << nome;
        return e;
    }
    // A click in the field and what it holds selected by End and Shift+Home, ready to be typed over.
    static void Vai(const char* nome) {
        QLineEdit* e = Campo(nome);
        // ASSERT ends only Vai, not the test that called it; the caller goes on with its next key.
        ASSERT_NE(e, nullptr) << nome;
        ASSERT_TRUE(ClicaNoCampo(e)) << nome;
        Tecla(Qt::Key_End);
        Tecla(Qt::Key_Home, Qt::ShiftModifier);
    }
    // Sends Alt with the letter and then waits for feito, since the effect may come after the key
    // returns. False means that the condition was not met within the limit.
    bool Aperta(int letra, const std::function<bool()>& feito) {
        Tecla(letra, Qt::AltModifier);
        return Espera(feito, 10000);
    }
    orv::TTerminalPesquisa terminal;
    int orcamento = 0;
    QString km;
    // Item numbers in the order they were saved. Saving an edited line adds its number again.
    QList<int> gravados;
};

TEST_F(ServicosPesquisaJanelaDb, LinhaDeServicoCriaOOrcamentoEEntregaAoTerminal) {
    // A failed ASSERT inside the script leaves only the lambda, so this flag, set near its end,
    // proves that the steps before it were reached.
    bool passou = false;
    // The script is registered before PesquisaProduto is called further down, because it is what
    // drives the window that call opens. Its closing Escape lets the call return.
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        Tecla(Qt::Key_F8);
        ASSERT_TRUE(EsperaFoco("mseCodServico")) << NomeFoco().toStdString();
        // F8 shows the services page (untServicosPesquisa.ui) inside the search.
        auto* pagina = p->findChild<QWidget*>("TfraServicos");
        ASSERT_NE(pagina, nullptr);
        EXPECT_TRUE(pagina->isVisible());
        Digita("101");
        Tecla(Qt::Key_Return);
        auto* grade = p->findChild<QTableWidget*>("dbgServicos");
        ASSERT_EQ(grade->rowCount(), 1);
        EXPECT_EQ(NomeFoco(), "dbgServicos");
        EXPECT_EQ(grade->item(0, 2)->text(), "100,00");
        // An empty mileage in the terminal becomes 0: the service's own due mileage.
        EXPECT_EQ(km, "0");
        EXPECT_EQ(grade->item(0, 4)->text(), "10000");
        EXPECT_EQ(p->findChild<QLabel*>("lblPrecoServico")->text(), "PREÇO: 100,00");
        // Return on the grid takes the row into the edit line, with quantity 1,00, and moves on to
        // the quantity.
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "mseQtd");
        EXPECT_EQ(Campo("mseQtd")->text(), "1,00");
        Digita("2");
        Vai("msePercDesc");
        Digita("10");
        // The total is looked at only after the focus has left the percentage field, and with a
        // wait, as the line is recalculated then.
        Vai("mseCodAplic");
        // 2 × 100,00 at 10 %: 20,00 off the line, 180,00 in all.
        EXPECT_TRUE(Espera([&] { return Campo("edtValorTotal")->text() == "180,00"; }, 10000)) << Campo("edtValorTotal")->text().toStdString();
        EXPECT_EQ(Campo("mseVlrDesc")->text(), "20,00");
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Campo("dbleNomeAplic")->text(), "CARLOS");
        EXPECT_EQ(NomeFoco(), "mseCodAplic2");
        // The picture is taken only when the variable names a folder, and before Alt+C, which
        // empties the fields.
        if (qEnvironmentVariableIsSet("ORVALIS_TELAS")) orvteste::SalvaTela(p, qEnvironmentVariable("ORVALIS_TELAS") + "/servicos_pesquisa.png");
        EXPECT_TRUE(Aperta(Qt::Key_C, [&] { return gravados.size() == 1; })) << dialogos.Textos().join("|").toStdString();
        // Cleared for the next line, the focus on the service code.
        EXPECT_TRUE(Campo("mseQtd")->text().isEmpty());
        EXPECT_EQ(NomeFoco(), "mseCodServico");

        // A discount above the service's maximum needs a supervisor; refused, it goes back to 0.
        Digita("101");
        // The first Return searches for the code, the second takes the row found into the line.
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
        Vai("msePercDesc");
        Digita("15");
        // Has to be registered before the focus leaves the percentage, because the move below is
        // what brings up the authorization dialog.
        roteiro.Quando<TfrmAutorizaOperacao>([](TfrmAutorizaOperacao* a) {
            EXPECT_EQ(a->windowTitle(), "Autoriza desconto sobre o serviço");
            a->reject();
        });
        Vai("mseVencKm");
        // After the refusal the focus ends on mseVlrDesc and not on the field that was clicked, so
        // both value and focus are awaited.
        EXPECT_TRUE(Espera([&] { return Campo("msePercDesc")->text() == "0,0000" && NomeFoco() == "mseVlrDesc"; }, 10000))
            << NomeFoco().toStdString();
        // The second line has quantity 1, so with the discount back at 0 the total is the full
        // 100,00.
        EXPECT_EQ(Campo("edtValorTotal")->text(), "100,00");
        passou = true;
        // Closes the search with the second line unsaved; the checks below concern the first line.
        Tecla(Qt::Key_Escape);
    });
    orv::PesquisaProduto(QStringLiteral("VENDA"));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(passou);
    ASSERT_GT(orcamento, 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From Orcamentos").toInt(), 1);
    // Desconto holds the percentage, 10, and not the 20,00 taken off. VencKm is mileage 0 plus the
    // service's 10000. The replace strips the decimal zeros the database may print after the
    // quantity.
    EXPECT_EQ(ValorSQL("Select Qtd || '/' || Cast(PrecoInf As Integer) || '/' || Cast(Desconto As Integer) || '/' || CodAplic || '/' || "
                       "VencKm From OrcamentosServicos Where CodOrc = ? And Item = 1",
                       {orcamento})
                  .toString()
                  .replace(".000000000000000", ""),
              "2/100/10/1/10000");
    // Seeded as 0, the seller's current order must now be the sale the search created.
    EXPECT_EQ(ValorSQL("Select OrcamentoCorrente From Vendedores Where CodVen = 1").toInt(), orcamento);
}

// Saves an outsourced line from the F9 page, then reopens that same line for editing and checks
// that it is updated in place.
TEST_F(ServicosPesquisaJanelaDb, TerceirizadoEEdicaoDaLinha) {
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        Tecla(Qt::Key_F9);
        ASSERT_TRUE(EsperaFoco("mseCodFor")) << NomeFoco().toStdString();
        // F9 shows the outsourced services page (untServicosTerc.ui).
        auto* pagina = p->findChild<QWidget*>("TfraServicosTerc");
        ASSERT_NE(pagina, nullptr);
        EXPECT_TRUE(pagina->isVisible());
        Digita("3");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Campo("dbleNomeFor")->text(), "RETIFICA SUL");
        EXPECT_EQ(NomeFoco(), "edtDescServTerc");
        Digita("RETIFICA DE CABECOTE");
        Vai("mseQtdServTerc");
        Digita("1");
        Vai("mseVlrServTerc");
        Digita("250");
        // No cost yet: said, nothing written.
        const size_t antes = dialogos.Mensagens.size();
        EXPECT_TRUE(Aperta(Qt::Key_C, [&] { return dialogos.Mensagens.size() > antes; }));
        EXPECT_EQ(dialogos.Textos().last(), "Informe o preço de custo!");
        EXPECT_EQ(NomeFoco(), "msePrecusServTerc");
        // The refused save kept the other fields and left the focus on the cost, so typing the
        // cost is enough for the next Alt+C to succeed.
        Digita("180");
        EXPECT_TRUE(Aperta(Qt::Key_C, [&] { return gravados.size() == 1; })) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(NomeFoco(), "mseCodFor");
        (void)p;
        Tecla(Qt::Key_Escape);
    });
    orv::PesquisaProduto(QStringLiteral("VENDA"));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // An outsourced line has no applicator or service of the catalog: both codes are stored as -1
    // and the typed text goes to DescServ.
    EXPECT_EQ(ValorSQL("Select CodAplic || '/' || CodServico || '/' || DescServ || '/' || Cast(Precus As Integer) From OrcamentosServicos "
                       "Where CodOrc = ?",
                       {orcamento})
                  .toString(),
              "-1/-1/RETIFICA DE CABECOTE/180");

    // The terminal's Enter on that line: only its tab, its own values, closed once saved.
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        auto* abas = p->findChild<QTabWidget*>("pgcPesquisa");
        EXPECT_EQ(abas->currentIndex(), 2);
        EXPECT_FALSE(abas->isTabVisible(0));
        EXPECT_FALSE(abas->isTabVisible(1));
        EXPECT_EQ(Campo("mseVlrServTerc")->text(), "250,00");
        EXPECT_EQ(Campo("dbleNomeFor")->text(), "RETIFICA SUL");
        Vai("mseQtdServTerc");
        Digita("2");
        // No wait and no Escape follow, unlike in the first script: saving an edited line closes
        // the search by itself.
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    orv::EditaServicoTerceirizado(orcamento, 1);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // Item 1 is reported twice, once when created and once when edited; the row count of 1 below
    // shows that the edit added no second line.
    EXPECT_EQ(gravados, QList<int>({1, 1}));
    EXPECT_EQ(ValorSQL("Select Cast(Qtd As Integer) From OrcamentosServicos Where CodOrc = ?", {orcamento}).toInt(), 2);
    EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosServicos").toInt(), 1);
}

TEST_F(ServicosPesquisaJanelaDb, PesquisaSimplesSoListaServicos) {
    // Undoes what SetUp installed, since a search without a terminal is the case under test.
    orv::DefineTerminalPesquisa(nullptr);
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        Tecla(Qt::Key_F8);
        ASSERT_TRUE(EsperaFoco("mseCodServico"));
        // F4 with the code left empty lists the services, here the single one seeded.
        Tecla(Qt::Key_F4);
        EXPECT_EQ(p->findChild<QTableWidget*>("dbgServicos")->rowCount(), 1);
        // Outside a sale the line takes nothing from the row and Confirmar writes nothing.
        EXPECT_TRUE(Campo("mseValor")->text().isEmpty() || Campo("mseValor")->text() == "0,00");
        EXPECT_TRUE(TeclaDoBotao(p->findChild<QAbstractButton*>("bitOk"), Qt::Key_C));
        Tecla(Qt::Key_Escape);
    });
    Tecla(Qt::Key_F12);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The proof that Alt+C wrote nothing; the check after it shows that no message appeared
    // either.
    EXPECT_EQ(ValorSQL("Select Count(*) From OrcamentosServicos").toInt(), 0);
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
}

// With the lock on, a service's price may be raised but not lowered; with it off, a lower price is
// kept.
TEST_F(ServicosPesquisaJanelaDb, TravaDePrecoDevolveOValorDoServico) {
    struct Caso {
        QString trava, digitado, fica;
    };
    // From the price of 100: locked, 90 returns to 100,00 and 120 stays; unlocked, 90 stays.
    const Caso casos[] = {{"S", "90", "100,00"}, {"S", "120", "120,00"}, {"N", "90", "90,00"}};
    for (const Caso& c : casos) {
        ExecutaSQL("Update Config Set TravaPrecoServicos = ?", {c.trava});
        // The settings are loaded again after the direct update, before the search opens, so that
        // each case runs with its own lock.
        orv::cdsConfig().Carrega();
        // Messages pile up across the cases; without this the first case's refusal would still be
        // found in the later ones.
        dialogos.Mensagens.clear();
        roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto*) {
            Tecla(Qt::Key_F8);
            ASSERT_TRUE(EsperaFoco("mseCodServico"));
            Digita("101");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_Return);
            Vai("mseValor");
            Digita(c.digitado);
            // Leaving the price field is what sets off the check against the service's price.
            Vai("mseVencKm");
            EXPECT_TRUE(Espera([&] { return Campo("mseValor")->text() == c.fica; }, 10000)) << Campo("mseValor")->text().toStdString();
            Tecla(Qt::Key_Escape);
        });
        orv::PesquisaProduto(QStringLiteral("VENDA"));
        ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
        // The message must appear exactly when the typed value was replaced: "100,00" differs from
        // "90,00" in the first case, while the other two keep what was typed.
        EXPECT_EQ(dialogos.Textos().contains("Não é possível reduzir o valor do serviço!"), c.fica != c.digitado + ",00") << c.digitado.toStdString();
    }
}
