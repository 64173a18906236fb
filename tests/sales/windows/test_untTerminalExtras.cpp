// The terminal's extras as a seller uses them: the customer card (F1), profitability (Ctrl+F1),
// the statement (Ctrl+F2), the shopping list (Ctrl+F3), the referrer, the related-product
// suggestions, the keys of later work, the payment split of an order and the supervisor's
// 10 seconds in the credit check.
#include "partners/Autorizacao.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "partners/windows/untFichaCliente.h"
#include "sales/TerminalTeste.h"
#include "sales/windows/untFormaPagto.h"
#include "sales/windows/untRelExtratoVendas.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// The active modal dialog holds a control of that name (and has the keyboard).
bool ModalCom(const char* nome) {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible() || !m->findChild<QWidget*>(QLatin1String(nome))) return false;
    if (!m->isActiveWindow()) {
        m->activateWindow();
        return false;
    }
    return true;
}

class TerminalExtrasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Wrong passwords of an earlier test must not keep the supervisor's dialog shut.
        orv::TTentativasSenha::Zera();
        PreparaLojaVendas();
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 1, Inativo = 'N', PreCus = 40 Where CodPro In (1, 2)");
        ExecutaSQL("Update Produtos Set PreCus = 0 Where CodPro = 2");
        ExecutaSQL("Insert into ProdRel (CodPro, CodProRel) values (1, 2)");
        ExecutaSQL("Update Config Set ClientePadrao = 10");
        orv::cdsConfig().Carrega();
    }
    void TearDown() override {
        orv::TTentativasSenha::Zera();
        JanelaPrincipalDb::TearDown();
    }
    // The terminal from its menu entry, seller 1 chosen, the shop's default customer 10 in place.
    TfrmTerminalVendas* AbreTerminal() {
        roteiro.Quando<TfrmSelecionaVendedor>(
            [](TfrmSelecionaVendedor*) {
                Digita("1");
                Tecla(Qt::Key_Return);
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("seleção de vendedores"));
        AbreMenu(QStringLiteral("mamTerminalVendas"));
        TfrmTerminalVendas* t = frmTerminalVendas;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Pronto(t) && t->Terminal().CodCli == 10; }, kLimiteEsperaMs))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        return t;
    }
    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }
    bool Pronto(QWidget* t) const { return roteiro.Concluido() && SemModal() && t && t->isActiveWindow(); }
    bool Espera(TfrmTerminalVendas* t) { return QTest::qWaitFor([&] { return Pronto(t); }, kLimiteEsperaMs); }
};

}  // namespace

TEST_F(TerminalExtrasJanelaDb, TeclasDoTerminal) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    ASSERT_TRUE(t->Terminal().AdicionaProduto(2, 1));
    t->Mostra();
    auto* grade = Controle<QTableWidget>(t, "dbgProdutos");
    ASSERT_EQ(grade->rowCount(), 2);

    // The current line's related products appear under the caption of suggestions.
    int linhaR10 = grade->item(0, 0)->text() == "R-10" ? 0 : 1;
    grade->setCurrentCell(1 - linhaR10, 0);
    grade->setCurrentCell(linhaR10, 0);
    auto* sugestoes = Controle<QTableWidget>(t, "dbgSugestoes");
    ASSERT_EQ(sugestoes->rowCount(), 1);
    EXPECT_EQ(sugestoes->item(0, 0)->text(), "F-20");
    EXPECT_EQ(sugestoes->item(0, 4)->text(), "20,00");
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));

    // Ctrl+F1: a line per product and the totals; F-20 has no cost and still shows a percentage.
    QStringList ultima, semCusto;
    roteiro.Quando([] { return ModalCom("dbgLucratividade"); },
                   [&] {
                       QWidget* d = QApplication::activeModalWidget();
                       EXPECT_EQ(d->windowTitle(), "Lucratividade por produto");
                       auto* g = d->findChild<QTableWidget*>("dbgLucratividade");
                       for (int r = 0; r < g->rowCount(); ++r) {
                           QStringList l;
                           for (int c = 0; c < g->columnCount(); ++c) l << g->item(r, c)->text();
                           if (l[0] == "TOTAIS") ultima = l;
                           if (l[0] == "F-20") semCusto = l;
                       }
                       orvteste::SalvaTela(d, QStringLiteral("terminal/lucratividade.png"));
                       Tecla(Qt::Key_O, Qt::AltModifier);
                   },
                   QStringLiteral("lucratividade"));
    Tecla(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString();
    // 2 x 100 + 20 sold against 2 x 40 of cost
    EXPECT_EQ(ultima, QStringList({"TOTAIS", "", "", "80,00", "", "", "220,00", "140,00", "175,00"}));
    EXPECT_EQ(semCusto.value(8), "100,00");

    // Ctrl+F2: the seller's own statement, the seller lists locked with only his entry marked.
    Tecla(Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([] { return frmRelExtratoVendas && frmRelExtratoVendas->isVisible(); }, kLimiteEsperaMs));
    {
        auto* vendedores = Controle<QListWidget>(frmRelExtratoVendas, "clbVendedores");
        QStringList marcados;
        for (int i = 0; i < vendedores->count(); ++i)
            if (vendedores->item(i)->checkState() == Qt::Checked) marcados << vendedores->item(i)->text();
        EXPECT_EQ(marcados, QStringList{"    1 - JOAO DA SILVA SAURO"});
        EXPECT_FALSE(vendedores->isEnabled());
        EXPECT_FALSE(Controle(frmRelExtratoVendas, "ckbVendTodos")->isEnabled());
        EXPECT_FALSE(Controle(frmRelExtratoVendas, "clbVendExternos")->isEnabled());
        frmRelExtratoVendas->close();
        t->activateWindow();
        ASSERT_TRUE(Espera(t));
    }

    // Ctrl+F3: a quantity of 0 is asked again; then the question, and the row is on the list.
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    grade->setCurrentCell(linhaR10, 0);
    auto quantidade = [](const QString& q) {
        return [q] {
            auto* e = QApplication::activeModalWidget()->findChild<QLineEdit*>("edtQtdLista");
            ASSERT_TRUE(orvteste::DigitaNoCampo(e, q));
            QTest::mouseClick(QApplication::activeModalWidget()->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton);
        };
    };
    roteiro.Quando([] { return ModalCom("edtQtdLista"); }, quantidade("0"), QStringLiteral("quantidade 0"));
    roteiro.Quando([] { return ModalCom("edtQtdLista"); }, quantidade("2"), QStringLiteral("quantidade 2"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Informe a quantidade!"));
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja incluir lista de compra para o produto R-10?");
    EXPECT_EQ(ValorSQL("Select Qtd From ListaCompras Where CodPro = 1 And UsuarioAd = 'ANA'").toDouble(), 2.0);
    // The same product again today: the question says so.
    roteiro.Quando([] { return ModalCom("edtQtdLista"); }, quantidade("1"), QStringLiteral("de novo"));
    dialogos.Respostas = {false};
    Tecla(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Já foi incluída lista de compra para o produto no dia de hoje. Confirma inclusão?");
    EXPECT_EQ(ValorSQL("Select Count(*) From ListaCompras").toInt(), 1);

    // F6 and F10 open their dialogs; Esc leaves each without a change.
    for (const auto& [tecla, campo] : {std::pair{int(Qt::Key_F6), "edtDesComposicao"}, std::pair{int(Qt::Key_F10), "edtRefFabricante"}}) {
        const char* nome = campo;
        roteiro.Quando([nome] { return ModalCom(nome); }, [] { Tecla(Qt::Key_Escape); }, QString::fromLatin1(nome));
        Tecla(tecla);
        EXPECT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString();
        EXPECT_EQ(grade->rowCount(), 2);
    }

    // The referrer: the button's dialog, a code and Enter to "&OK", saved with the header.
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    roteiro.Quando([] { return ModalCom("mseIndicador"); },
                   [] {
                       EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(), "Indicação de cliente");
                       EXPECT_EQ(NomeFoco(), "mseIndicador");
                       QWidget* d = QApplication::activeModalWidget();
                       Digita("11");
                       Tecla(Qt::Key_Return);
                       EXPECT_TRUE(EsperaFoco("btnConfirmar")) << NomeFoco().toStdString();
                       orvteste::SalvaTela(d, QStringLiteral("terminal/indicador.png"));
                       Tecla(Qt::Key_Return);
                       // never leave the test hanging in the prompt
                       if (d->isVisible()) {
                           ADD_FAILURE() << "Enter em OK não fechou a indicação; foco: " << NomeFoco().toStdString();
                           static_cast<QDialog*>(d)->done(QDialog::Rejected);
                       }
                   },
                   QStringLiteral("indicação"));
    QTest::mouseClick(Controle<QPushButton>(t, "btnIndicador"), Qt::LeftButton);   // no focus, no letter: a click
    EXPECT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(t->Terminal().NomeIndicador, "AUTO PECAS BOA");
    EXPECT_EQ(ValorSQL("Select Indicador From Orcamentos Where CodOrc = ?", {t->Terminal().OrcamentoAtual}).toInt(), 11);
    EXPECT_FALSE(Controle<QWidget>(t, "pnlIndicador")->isVisible());

    // By the name: Enter searches it and, one customer found, goes on to "&OK".
    roteiro.Quando([] { return ModalCom("edtNomeIndicador"); },
                   [] {
                       QWidget* d = QApplication::activeModalWidget();
                       EXPECT_EQ(NomeFoco(), "mseIndicador");
                       Tecla(Qt::Key_Tab);
                       EXPECT_TRUE(EsperaFoco("edtNomeIndicador")) << NomeFoco().toStdString();
                       if (auto* e = qobject_cast<QLineEdit*>(Foco())) e->selectAll();
                       Digita("OFICINA");
                       Tecla(Qt::Key_Return);
                       EXPECT_TRUE(EsperaFoco("btnConfirmar")) << NomeFoco().toStdString();
                       Tecla(Qt::Key_Return);
                       if (d->isVisible()) {
                           ADD_FAILURE() << "Enter em OK não fechou a indicação; foco: " << NomeFoco().toStdString();
                           static_cast<QDialog*>(d)->done(QDialog::Rejected);
                       }
                   },
                   QStringLiteral("indicação pelo nome"));
    QTest::mouseClick(Controle<QPushButton>(t, "btnIndicador"), Qt::LeftButton);
    EXPECT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(t->Terminal().NomeIndicador, "OFICINA DO ZE");
    EXPECT_EQ(ValorSQL("Select Indicador From Orcamentos Where CodOrc = ?", {t->Terminal().OrcamentoAtual}).toInt(), 10);

    // F1: the customer's card; without a customer, the terminal says so.
    roteiro.Quando<TfrmFichaCliente>(
        [](TfrmFichaCliente* f) {
            orvteste::SalvaTela(f, QStringLiteral("terminal/ficha.png"));
            f->close();
        },
        QStringLiteral("ficha do cliente"));
    Tecla(Qt::Key_F1);
    EXPECT_TRUE(Espera(t)) << roteiro.Pendentes().toStdString();
    orvteste::SalvaTela(t, QStringLiteral("terminal/extras.png"));
    t->Terminal().CodCli = 0;
    Tecla(Qt::Key_F1);
    EXPECT_EQ(dialogos.Textos().last(), "Informe o cliente!");
}

// The split of an order paid over several forms: asked before the closing's transaction, refused
// above or below the net value and with the same form twice, and the window cannot be left
// without a valid split.
TEST_F(TerminalExtrasJanelaDb, DivisaoDoPagamento) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    for (int modo : {0, 9}) {
        const auto l = FormaPagamentoPedido(modo, 1, "DINHEIRO", 150, t);
        ASSERT_EQ(l.size(), 1);
        EXPECT_EQ(l[0].CodFinal.value_or(-1), 1);
        EXPECT_DOUBLE_EQ(l[0].Valor, 150);
    }
    EXPECT_TRUE(FormaPagamentoPedido(1, 1, "DINHEIRO", 150, t).isEmpty());
    EXPECT_TRUE(SemModal());

    const auto Confirmar = [] { QTest::mouseClick(QApplication::activeModalWidget()->findChild<QPushButton*>("btnConfirmar"), Qt::LeftButton); };
    QStringList erros;
    const size_t antes = dialogos.Mensagens.size();
    roteiro.Quando<TfrmFormaPagto>(
        [&, Confirmar](TfrmFormaPagto* d) {
            EXPECT_EQ(d->windowTitle(), "Forma de pagamento");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleDesFinal1")->text(), "DINHEIRO");
            EXPECT_EQ(Controle<QLineEdit>(d, "edtValor1")->text(), "150,00");
            Tecla(Qt::Key_Escape);   // no way out but confirming
            EXPECT_TRUE(d->isVisible());
            // line 2: the same form as line 1
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "mseCodFinal2"), "1"));
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "edtValor2");
            Digita("50");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "edtTotalRecebido")->text(), "200,00");
            Confirmar();
            EXPECT_EQ(NomeFoco(), "mseCodFinal2");
            // the card instead: now 200,00 against 150,00
            Controle<QLineEdit>(d, "mseCodFinal2")->selectAll();
            Digita("2");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleDesFinal2")->text(), "CARTAO");
            Confirmar();
            EXPECT_EQ(NomeFoco(), "edtValor1");
            // 100,00 and 40,00 is short; 100,00 and 50,00 goes
            Controle<QLineEdit>(d, "edtValor1")->selectAll();
            Digita("100");
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtValor2"), "40"));
            Confirmar();
            EXPECT_TRUE(d->isVisible());
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtValor2"), "50"));
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "mseCodFinal3")));
            EXPECT_EQ(Controle<QLineEdit>(d, "edtTotalRecebido")->text(), "150,00");
            orvteste::SalvaTela(d, QStringLiteral("terminal/formapagto.png"));
            Confirmar();
        },
        QStringLiteral("forma de pagamento"));
    const auto l = FormaPagamentoPedido(2, 1, "DINHEIRO", 150, t);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    for (size_t i = antes; i < dialogos.Mensagens.size(); ++i) erros << dialogos.Mensagens[i].Texto;
    EXPECT_EQ(erros, QStringList({"Finalizadora informada em mais de uma linha!", "Valor recebido a maior!", "Valor recebido a menor!"}));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].CodFinal.value_or(-1), 1);
    EXPECT_DOUBLE_EQ(l[0].Valor, 100);
    EXPECT_EQ(l[1].CodFinal.value_or(-1), 2);
    EXPECT_DOUBLE_EQ(l[1].Valor, 50);
}

// Nobody comes to release a customer's debts: after 10 seconds the authorisation is cancelled and
// the sale refused.
TEST_F(TerminalExtrasJanelaDb, SupervisorAusenteNaLiberacaoDeDebitos) {
    ExecutaSQL("Update Config Set DiasBloqCred = 0, TravaVendaVista = 'S'");
    orv::cdsConfig().Carrega();
    ExecutaSQL("Insert into CtReceb (CodCli, Documento) values (10, '77')");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (10, '77', 1, 50, Current_Date - 3)");
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    t->Terminal().Config = orv::vendas::TConfigTerminal::Le();
    bool viuAutorizacao = false;
    roteiro.Quando<TfrmAutorizaOperacao>([&](TfrmAutorizaOperacao*) { viuAutorizacao = true; }, QStringLiteral("autorização"));
    dialogos.Respostas = {true};   // "Solicitar liberação?" Sim, and then nobody types
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(t->Terminal().VerificaCredito());
    EXPECT_GE(relogio.elapsed(), 9000);
    EXPECT_TRUE(viuAutorizacao);
    EXPECT_EQ(dialogos.Perguntas.last(), "Cliente possui débitos! Solicitar liberação?");
    EXPECT_FALSE(t->tmrSair->isActive());
    EXPECT_TRUE(SemModal());
}
