// The terminal's header as a seller fills it from the keyboard: names typed in the customer,
// payment-form and condition fields, a condition that allows no general discount taking it away,
// the instalment choice (F7) on the lines' base prices, a suggestion and the installer through the
// item editor, a closing that drops a general discount the lines do not allow; sales in a row
// that never type the payment form again, the product grid's columns, and F5 on a vehicle alone.
#include "foundation/windows/untDbzLookupEditForm.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "partners/Autorizacao.h"
#include "platform/ImpressoraTexto.h"
#include "partners/windows/untSelecionaCliente.h"
#include "sales/TerminalTeste.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untEditaCotacao.h"
#include "sales/windows/untSelecionaCondPag.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "sales/windows/TerminalJanelaTeste.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class TerminalCabecalhoJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        orv::TTentativasSenha::Zera();
        PreparaLojaVendas();
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = 1, Inativo = 'N', PermiteDesc = 'S', DescontoMaximo = 20 "
                   "Where CodPro In (1, 2)");
        ExecutaSQL("Insert into ProdRel (CodPro, CodProRel) values (1, 2)");
        // Names that share a beginning, an apostrophe, and a condition without general discount.
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli, CodFinal, CodCondPag, Credito, LimiteCredito, Inativo) "
                   "values (13, 'JOSE D''AVILA', 'OFICINA DAVILA', 1, 1, 'S', 1000, 'N')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodFinal, CodCondPag, Credito, LimiteCredito, Inativo) "
                   "values (14, 'OFICINA CENTRAL', 1, 1, 'S', 1000, 'N')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, PermDescGeral) "
                   "values (4, 'BOLETO 28', 0, 0, 'S', 'N', 'N')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, PermDescGeral) "
                   "values (5, 'BOLETO 56', 0, 0, 'S', 'N', 'N')");
        ExecutaSQL("Insert into Aplicadores (CodAplic, NomeAplic) values (7, 'CARLOS MECANICO')");
        ExecutaSQL("Update Config Set ClientePadrao = 10, TipoDesconto = 'P', SenhaDescontoGeral = 'N', DescontoGeralMax = 15, "
                   "PrecoPed = 2, TemEntrSep = 'N'");
        orv::cdsConfig().Carrega();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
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
        EXPECT_TRUE(Espera([&] { return Pronto(t) && t->Terminal().CodCli == 10; }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        return t;
    }
    bool Pronto(QWidget* t) const { return roteiro.Concluido() && !QApplication::activeModalWidget() && t && t->isActiveWindow(); }
    // A click in the field or grid, as the salesperson moves there with the mouse.
    bool Foca(TfrmTerminalVendas* t, const QString& nome) { return orvteste::ClicaNoTerminal(t, nome); }
    static void Substitui(const QString& texto) {
        if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) e->selectAll();
        Digita(texto);
    }    // F12: the product by its code in the search, Enter for the item editor, the quantity (and a
    // line discount) typed there and Alt+C; Esc twice leaves the search.
    void VendePelaPesquisa(TfrmTerminalVendas* t, const QString& codigo, const QString& qtd, const QString& desconto = QString()) {
        roteiro.Quando<orv::TfrmPesquisaProduto>(
            [codigo](orv::TfrmPesquisaProduto* p) {
                ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(p, "mseCodigo"), codigo));
                Tecla(Qt::Key_Return);
                EXPECT_TRUE(Espera([&] { return NomeFoco() == "dbgProdutos" && !p->PesquisaEmAndamento(); })) << NomeFoco().toStdString();
                Tecla(Qt::Key_Return);
                EXPECT_TRUE(Espera([&] { return p->isActiveWindow() && QApplication::focusWidget(); }));
                Tecla(Qt::Key_Escape);
                Tecla(Qt::Key_Escape);
            },
            QStringLiteral("pesquisa de produtos"));
        roteiro.Quando<TfrmEditaCotacao>(
            [qtd, desconto](TfrmEditaCotacao* d) {
                EXPECT_EQ(NomeFoco(), "mseQuantidade");
                Substitui(qtd);
                Tecla(Qt::Key_Return);
                if (!desconto.isEmpty()) {
                    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "msePercDesconto")));
                    Substitui(desconto);
                    Tecla(Qt::Key_Return);
                }
                Tecla(Qt::Key_C, Qt::AltModifier);
            },
            QStringLiteral("edita cotação"));
        Tecla(Qt::Key_F12);
        EXPECT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    }
    // F8, "Sim", and the print window's preview (Alt+V) then Esc; the order's number.
    int FechaEVisualiza(TfrmTerminalVendas* t) {
        int codPed = 0;
        visto.reset();
        roteiro.Quando<TfrmImprimePV>(
            [&](TfrmImprimePV* d) {
                codPed = d->CodPed;
                Tecla(Qt::Key_V, Qt::AltModifier);
                EXPECT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
                Tecla(Qt::Key_Escape);
            },
            QStringLiteral("impressão do PV"));
        dialogos.Respostas = {true};
        Tecla(Qt::Key_F8);
        EXPECT_TRUE(Espera([&] { return Pronto(t) && codPed != 0; }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        return codPed;
    }
    static QString Forma(int codPed) {
        return ValorSQL("Select CodCli || '/' || CodFinal || '/' || CodCondPag From Pedidos Where CodPed = ?", {codPed}).toString();
    }
    std::shared_ptr<orv::TDocumentoTexto> visto;
};

}  // namespace

// Names typed in the header: one match is taken at once, several open the list, a name with an
// apostrophe is found, and the payment form and condition are found by the beginning of theirs.
TEST_F(TerminalCabecalhoJanelaDb, BuscaPorNomeNoCabecalho) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);

    // Part of the name, anywhere in it: only JOSE D'AVILA has "D'AV".
    ASSERT_TRUE(Foca(t, "dbleNomeCli"));
    Substitui("D'AV");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(t->Terminal().CodCli, 13) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "mseCodCli")->text(), "13");
    EXPECT_EQ(Controle<QLineEdit>(t, "dbleNomeCli")->text(), "JOSE D'AVILA");
    EXPECT_EQ(NomeFoco(), "edtObs");

    // "OFICINA" is in three names (one of them a trade name): the list, the second row chosen.
    QStringList nomes;
    roteiro.Quando<TfrmDbzLookupEditForm>(
        [&](TfrmDbzLookupEditForm* l) {
            EXPECT_EQ(l->windowTitle(), "Cadastro de Clientes");
            auto* m = l->dbgrList()->model();
            // Four columns under their titles; whether a customer is inactive is not one of them.
            QStringList titulos;
            for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(titulos, QStringList({"Código", "Nome", "Nome de fantasia", "Cód.Vendedor"}));
            EXPECT_TRUE(l->dbgrList()->horizontalHeader()->isVisible());
            for (int r = 0; r < m->rowCount(); ++r) nomes << m->data(m->index(r, 1)).toString();
            orvteste::SalvaTela(l, QStringLiteral("terminal/busca-cliente.png"));
            ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
            Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("lista de clientes"));
    ASSERT_TRUE(Foca(t, "dbleNomeCli"));
    Substitui("OFICINA");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(nomes, QStringList({"JOSE D'AVILA", "OFICINA CENTRAL", "OFICINA DO ZE"}));
    EXPECT_EQ(t->Terminal().CodCli, 14);

    // A name that matches nothing says so and keeps the customer.
    ASSERT_TRUE(Foca(t, "dbleNomeCli"));
    Substitui("NINGUEM");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Registro não encontrado!");
    EXPECT_EQ(t->Terminal().CodCli, 14);
    EXPECT_EQ(Controle<QLineEdit>(t, "dbleNomeCli")->text(), "OFICINA CENTRAL");

    // The payment form by the beginning of its name, then the condition among the form's own.
    ASSERT_TRUE(Foca(t, "edtNomeFinal"));
    Substitui("CAR");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(t->Terminal().CodFinal.value_or(-1), 2) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(NomeFoco(), "mseCodCondPag");
    ASSERT_TRUE(Foca(t, "edtNomeCondPag"));
    Substitui("30");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(t->Terminal().CodCondPag.value_or(-1), 2) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeCondPag")->text(), "30/60/90");
    // "A VISTA" is not offered with the card: nothing found, the condition emptied.
    ASSERT_TRUE(Foca(t, "edtNomeCondPag"));
    Substitui("A VI");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Registro não encontrado!");
    EXPECT_FALSE(t->Terminal().CodCondPag.has_value());
    orvteste::SalvaTela(t, QStringLiteral("terminal/cabecalho-nomes.png"));
}

// A condition that allows no general discount takes the discount away; F7 offers the instalments
// of the lines at their base prices less the general discount.
TEST_F(TerminalCabecalhoJanelaDb, CondicaoSemDescontoGeralEParcelas) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    t->Mostra();

    // 10 % on 200,00, then the condition 30/60/90 (surcharge 10 %): the instalments are reckoned
    // on 200,00 less 10 %, not on the surcharged net value.
    ASSERT_TRUE(Foca(t, "edtDescontoPerc"));
    Substitui("10");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QLineEdit>(t, "edtDescontoValor")->text(), "20,00");
    QString previa;
    roteiro.Quando<TfrmSelecionaCondPag>(
        [&](TfrmSelecionaCondPag* d) {
            if (auto* p = d->findChild<QPlainTextEdit*>("memPrevia")) previa = p->toPlainText();
            else if (auto* m = d->findChild<QTextEdit*>("memPrevia")) previa = m->toPlainText();
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("condições"));
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(previa.contains("180,00")) << previa.toStdString();

    // The shop's condition allows the discount; "BOLETO 28" does not: the discount goes.
    ASSERT_TRUE(Foca(t, "mseCodCondPag"));
    Substitui("4");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(t->Terminal().CodCondPag.value_or(-1), 4) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoPerc")->text(), "0,0000");
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoValor")->text(), "0,00");
    // From one such condition to another, a discount a supervisor let stand stays.
    t->Terminal().DescontoGeral = 5;
    t->Mostra();
    ASSERT_TRUE(Foca(t, "mseCodCondPag"));
    Substitui("5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(t->Terminal().CodCondPag.value_or(-1), 5);
    EXPECT_DOUBLE_EQ(t->Terminal().DescontoGeral, 5);

    // Without a payment form F7 asks for it.
    ASSERT_TRUE(Foca(t, "mseCodFinal"));
    Controle<QLineEdit>(t, "mseCodFinal")->clear();
    Tecla(Qt::Key_Tab);
    Tecla(Qt::Key_F7);
    EXPECT_EQ(dialogos.Textos().last(), "Finalizadora deve ser informada!");
    EXPECT_EQ(NomeFoco(), "mseCodFinal");
}

// Enter on a suggestion opens the item editor for it; the editor's installer is typed by code and
// kept with the line; F8 drops a general discount that a line does not allow.
TEST_F(TerminalCabecalhoJanelaDb, SugestaoInstaladorEDescontoNoFechamento) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    // A shop with service orders chooses installers in the editor.
    ExecutaSQL("Update Config Set TemOS = 'S'");
    orv::cdsConfig().Carrega();
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 1));
    t->Mostra();
    auto* grade = Controle<QTableWidget>(t, "dbgProdutos");
    grade->setCurrentCell(-1, -1);
    grade->setCurrentCell(0, 0);
    auto* sugestoes = Controle<QTableWidget>(t, "dbgSugestoes");
    ASSERT_EQ(sugestoes->rowCount(), 1);

    // The suggestion F-20 in the editor: quantity 1 at its price, changed to 3.
    QString qtdInicial, precoInicial;
    roteiro.Quando<TfrmEditaCotacao>(
        [&](TfrmEditaCotacao* d) {
            qtdInicial = Controle<QLineEdit>(d, "mseQuantidade")->text();
            precoInicial = Controle<QLineEdit>(d, "msePreco")->text();
            Substitui("3");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("edita a sugestão"));
    ASSERT_TRUE(Foca(t, "dbgSugestoes"));
    sugestoes->setCurrentCell(0, 0);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(qtdInicial, "1,00");
    EXPECT_EQ(precoInicial, "20,00");
    const int orc = t->Terminal().OrcamentoAtual;
    EXPECT_EQ(ValorSQL("Select Qtd From OrcamentosItens Where CodOrc = ? And CodPro = 2", {orc}).toDouble(), 3);

    // Enter on the line R-10: installer 7 by its code, Enter to "Confirmar".
    int linhaR10 = -1;
    for (int r = 0; r < grade->rowCount(); ++r)
        if (grade->item(r, 0)->text() == "R-10") linhaR10 = r;
    ASSERT_GE(linhaR10, 0);
    roteiro.Quando<TfrmEditaCotacao>(
        [&](TfrmEditaCotacao* d) {
            EXPECT_TRUE(Controle<QLineEdit>(d, "edtCodAplic")->isEnabled());
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtCodAplic"), "7"));
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleAplicador")->text(), "CARLOS MECANICO");
            EXPECT_EQ(NomeFoco(), "btnConfirmar");
            orvteste::SalvaTela(d, QStringLiteral("terminal/editacotacao-aplicador.png"));
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("instalador"));
    ASSERT_TRUE(Foca(t, "dbgProdutos"));
    grade->setCurrentCell(linhaR10, 0);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodAplic From OrcamentosItens Where CodOrc = ? And CodPro = 1", {orc}).toInt(), 7);
    for (int r = 0; r < grade->rowCount(); ++r)
        if (grade->item(r, 0)->text() == "R-10") { EXPECT_EQ(grade->item(r, 13)->text(), "CARLOS MECANICO"); }
    // Opened again, the line shows its installer.
    QString aplicador;
    roteiro.Quando<TfrmEditaCotacao>(
        [&](TfrmEditaCotacao* d) {
            aplicador = Controle<QLineEdit>(d, "edtCodAplic")->text() + "|" + Controle<QLineEdit>(d, "dbleAplicador")->text();
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("instalador de novo"));
    ASSERT_TRUE(Foca(t, "dbgProdutos"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString();

    // A general discount, then F-20 no longer allows one: F8 drops it before asking anything.
    ASSERT_TRUE(Foca(t, "edtDescontoPerc"));
    Substitui("5");
    Tecla(Qt::Key_Return);
    ASSERT_DOUBLE_EQ(t->Terminal().DescontoGeral, 5);
    ExecutaSQL("Update Produtos Set PermiteDesc = 'N' Where CodPro = 2");
    t->Terminal().CarregaOrcamento();
    t->Terminal().DescontoGeral = 5;
    t->Mostra();
    const size_t perguntas = dialogos.Perguntas.size();
    Tecla(Qt::Key_F8);
    EXPECT_EQ(dialogos.Textos().last(), "Existem itens que não permitem desconto!");
    EXPECT_EQ(dialogos.Perguntas.size(), perguntas);
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoPerc")->text(), "0,0000");
    EXPECT_EQ(NomeFoco(), "edtDescontoPerc");
    EXPECT_EQ(ValorSQL("Select Count(*) From Pedidos").toInt(), 0);
    EXPECT_EQ(aplicador.toStdString(), "7|CARLOS MECANICO");
}

// A seller's morning at the counter: sales in a row to the shop's default customer and one to a
// named customer with the condition chosen by F7, each closed with F8 and seen in the print
// preview, none of them typing the payment form again; then a customer whose discount limit the
// quote's line exceeds, and a condition made inactive.
TEST_F(TerminalCabecalhoJanelaDb, VendasSeguidasSemRedigitarAFormaDePagamento) {
    // A customer with a discount limit of his own, another customer who may have less, and the
    // print window's preview seen by the test.
    ExecutaSQL("Update Produtos Set Estoque = 50 Where CodPro In (1, 2)");
    ExecutaSQL("Update Clientes Set LimiteDesconto = 10 Where CodCli = 10");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodFinal, CodCondPag, Credito, LimiteCredito, LimiteDesconto, Inativo) "
               "values (16, 'OFICINA CENTRO', 2, 2, 'S', 5000, 5, 'N')");
    ExecutaSQL("Update Config Set TipoDesconto = 'C', NViasPV = 1");
    orv::cdsConfig().Carrega();
    orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);

    // Three sales in a row to the default customer: each new quote brings his form and condition.
    QList<int> pedidos;
    for (int venda = 1; venda <= 3; ++venda) {
        SCOPED_TRACE(venda);
        EXPECT_EQ(Controle<QLineEdit>(t, "mseCodFinal")->text(), "1");
        EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeFinal")->text(), "DINHEIRO");
        EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeCondPag")->text(), "A VISTA");
        VendePelaPesquisa(t, venda == 2 ? "2" : "1", QString::number(venda));
        ASSERT_EQ(Controle<QTableWidget>(t, "dbgProdutos")->rowCount(), 1) << dialogos.Textos().join("|").toStdString();
        if (venda == 1) {
            // The notes are saved as soon as the field is left: another counter's list sees them.
            ASSERT_TRUE(Foca(t, "edtObs"));
            Digita("RETIRA AMANHA");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(ValorSQL("Select Obs From Orcamentos Where CodOrc = ?", {t->Terminal().OrcamentoAtual}).toString(),
                      "RETIRA AMANHA");
        }
        const int codPed = FechaEVisualiza(t);
        ASSERT_GT(codPed, 0);
        EXPECT_EQ(Forma(codPed), "10/1/1");
        ASSERT_TRUE(visto);
        EXPECT_TRUE(visto->TextoPagina(0).contains("CLIENTE: 10 - OFICINA DO ZE")) << visto->TextoPagina(0).toStdString();
        pedidos << codPed;
        EXPECT_EQ(Controle<QTableWidget>(t, "dbgProdutos")->rowCount(), 0);
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From Pedidos").toInt(), 3);

    // A named customer by F11, his own form; F7 offers the conditions his form allows.
    roteiro.Quando<TfrmSelecionaCliente>(
        [](TfrmSelecionaCliente*) {
            Digita("16");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        QStringLiteral("cliente"));
    Tecla(Qt::Key_F11);
    ASSERT_TRUE(Espera([&] { return Pronto(t) && t->Terminal().CodCli == 16; })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeFinal")->text(), "CARTAO");
    VendePelaPesquisa(t, "1", "2");
    QStringList condicoes;
    roteiro.Quando<TfrmSelecionaCondPag>(
        [&](TfrmSelecionaCondPag* d) {
            auto* g = Controle<QTableWidget>(d, "dbgCondPag");
            for (int r = 0; r < g->rowCount(); ++r) condicoes << g->item(r, 0)->text();
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("condição"));
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(condicoes.size(), 1) << condicoes.join("|").toStdString();   // the inactive one of the form is not offered
    EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeCondPag")->text(), "30/60/90");
    const int named = FechaEVisualiza(t);
    ASSERT_GT(named, 0);
    EXPECT_EQ(Forma(named), "16/2/2");
    // Back to the default customer, with his form again.
    EXPECT_EQ(t->Terminal().CodCli, 10);
    EXPECT_EQ(Controle<QLineEdit>(t, "edtNomeFinal")->text(), "DINHEIRO");

    // A line with 8 % off: customer 16 may have 5 %, so he is refused and the field emptied.
    VendePelaPesquisa(t, "1", "1", "8");
    ASSERT_EQ(t->Terminal().Linhas.size(), 1);
    ASSERT_DOUBLE_EQ(t->Terminal().Linhas[0].Desconto, 8);
    ASSERT_TRUE(Foca(t, "mseCodCli"));
    Substitui("16");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.Textos().contains("Existem descontos com o valor maior que o permitido!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "mseCodCli")->text(), "");
    EXPECT_EQ(t->Terminal().CodCli, 0);
    ASSERT_TRUE(Foca(t, "mseCodCli"));
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(t->Terminal().CodCli, 10);

    // An inactive condition typed in the header is refused and emptied.
    ASSERT_TRUE(Foca(t, "mseCodCondPag"));
    Substitui("3");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Condição de pagamento inválida!");
    EXPECT_EQ(Controle<QLineEdit>(t, "mseCodCondPag")->text(), "");
    ASSERT_TRUE(Foca(t, "mseCodCondPag"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(t->Terminal().CodCondPag.value_or(0), 1);
    // The condition made inactive at the office after it was typed: F8 refuses it, nothing written.
    ExecutaSQL("Update CondPag Set Inativa = 'S' Where CodCondPag = 1");
    const int antes = ValorSQL("Select Count(*) From Pedidos").toInt();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return Pronto(t); }));
    EXPECT_EQ(dialogos.Textos().last(), "Condição de pagamento inválida!");
    EXPECT_EQ(NomeFoco(), "mseCodCondPag");
    EXPECT_EQ(ValorSQL("Select Count(*) From Pedidos").toInt(), antes);
    orvteste::SalvaTela(t, QStringLiteral("terminal39/terminal.png"));
}

// The product grid as the counter works with it: every column filled, the internal reference
// alone when the shop works by it, a line on promotion in red (bold while selected), a click on a
// title sorting the lines, and the arrows leaving the grid at its edges.
TEST_F(TerminalCabecalhoJanelaDb, GradeDeProdutos) {
    ExecutaSQL("Update Config Set CodProTV = 1");
    ExecutaSQL("Update Produtos Set ReferenciaInterna = 'INT-' || CodPro, Local = 'PRAT-' || CodPro, GeraCompra = 'S' "
               "Where CodPro In (1, 2)");
    ExecutaSQL("Update Produtos Set Promocao = 'LEVE 3' Where CodPro = 2");
    orv::cdsConfig().Carrega();
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 1));
    ASSERT_TRUE(t->Terminal().AdicionaProduto(2, 1));
    t->Mostra();
    auto* g = Controle<QTableWidget>(t, "dbgProdutos");
    ASSERT_EQ(g->rowCount(), 2);
    EXPECT_TRUE(g->isColumnHidden(0));
    EXPECT_FALSE(g->isColumnHidden(1));
    const auto linha = [&](const QString& ref) {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 1)->text() == ref) return r;
        return -1;
    };
    const int r2 = linha("INT-2"), r1 = linha("INT-1");
    ASSERT_GE(r1, 0);
    ASSERT_GE(r2, 0);
    EXPECT_EQ(g->item(r2, 10)->text(), "PRAT-2");
    EXPECT_EQ(g->item(r2, 11)->text(), "LEVE 3");
    EXPECT_EQ(g->item(r2, 12)->text(), "S");
    EXPECT_EQ(g->item(r2, 3)->foreground().color(), QColor(Qt::red));
    EXPECT_NE(g->item(r1, 3)->foreground().color(), QColor(Qt::red));
    g->setCurrentCell(r2, 0);
    EXPECT_TRUE(g->item(r2, 3)->font().bold());
    g->setCurrentCell(r1, 0);
    EXPECT_FALSE(g->item(r2, 3)->font().bold());

    // A click on "Ref. Interna" sorts by it; the closing takes the lines in that order.
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(g->horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(g->item(0, 1)->text(), "INT-1");
    EXPECT_EQ(g->item(1, 1)->text(), "INT-2");
    EXPECT_EQ(t->Terminal().Linhas[0].CodPro, 1);
    QTest::mouseClick(g->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(g->horizontalHeader()->sectionViewportPosition(11) + 5, 5));
    EXPECT_EQ(g->item(0, 11)->text(), "");
    EXPECT_EQ(g->item(1, 11)->text(), "LEVE 3");
    orvteste::SalvaTela(t, QStringLiteral("terminal39/grade.png"));

    // Up on the first line goes to "D.acessória", Down on the last to "Observação".
    ASSERT_TRUE(Foca(t, "dbgProdutos"));
    g->setCurrentCell(0, 1);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(NomeFoco(), "edtDespAce");
    ASSERT_TRUE(Foca(t, "dbgProdutos"));
    g->setCurrentCell(0, 1);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(NomeFoco(), "dbgProdutos");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(NomeFoco(), "edtObs");
}

// F5 prints a service order that has only its vehicle so far.
TEST_F(TerminalCabecalhoJanelaDb, F5ImprimeOSSoComVeiculo) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    t->Terminal().TipoOrcamento = QLatin1Char('S');
    t->Terminal().OS.Placa = QStringLiteral("ABC1234");
    dialogos.Mensagens.clear();
    ASSERT_TRUE(Foca(t, "edtObs"));
    Tecla(Qt::Key_F5);
    EXPECT_FALSE(dialogos.Textos().contains("Orçamento sem itens ou serviços!")) << dialogos.Textos().join("|").toStdString();
    t->Terminal().OS.Placa.clear();
    Tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.Textos().value(dialogos.Textos().size() - 1), "Orçamento sem itens ou serviços!");
}

// F4 in the delivery-kind list opens the list: the seller is not asked again and the quote keeps
// its customer, payment form and condition. F4 in a field still changes the seller.
TEST_F(TerminalCabecalhoJanelaDb, F4NaListaDeEntregaAbreALista) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Terminal().AdicionaProduto(1, 2));
    t->Mostra();
    const int orc = t->Terminal().OrcamentoAtual;
    ASSERT_NE(orc, 0);
    auto* lista = Controle<QComboBox>(t, "cbbTipoEntrega");
    ASSERT_TRUE(TabAte("cbbTipoEntrega"));
    bool perguntouVendedor = false;
    roteiro.Quando(
        [&] { return lista->view()->isVisible() || TRoteiro::Modal<TfrmSelecionaVendedor>() != nullptr; },
        [&] {
            if (TRoteiro::Modal<TfrmSelecionaVendedor>()) {
                perguntouVendedor = true;
                Tecla(Qt::Key_Escape);
            }
        },
        QStringLiteral("lista aberta"));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_FALSE(perguntouVendedor);
    EXPECT_TRUE(lista->view()->isVisible());
    orvteste::SalvaTela(t, QStringLiteral("terminal/lista-entrega-aberta.png"));
    Tecla(Qt::Key_Escape);   // closes the list, not the terminal
    ASSERT_TRUE(Espera([&] { return !lista->view()->isVisible(); }));
    EXPECT_TRUE(dialogos.Perguntas.isEmpty()) << dialogos.Perguntas.join("|").toStdString();
    EXPECT_EQ(t->Terminal().Vendedor.Codigo, 1);
    EXPECT_EQ(t->Terminal().OrcamentoAtual, orc);
    EXPECT_EQ(t->Terminal().CodCli, 10);
    EXPECT_EQ(t->Terminal().CodFinal.value_or(-1), 1);
    EXPECT_EQ(t->Terminal().CodCondPag.value_or(-1), 1);
    EXPECT_EQ(t->Terminal().Linhas.size(), 1);

    bool perguntou = false;
    roteiro.Quando<TfrmSelecionaVendedor>(
        [&](TfrmSelecionaVendedor*) {
            perguntou = true;
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("vendedor"));
    ASSERT_TRUE(Foca(t, "edtObs"));
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(perguntou);
}

// No payment form before a customer and no condition before a payment form, typed by code.
TEST_F(TerminalCabecalhoJanelaDb, FormaSoComClienteECondicaoSoComForma) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    // The customer and his payment form cleared.
    for (const char* campo : {"mseCodCli", "mseCodFinal"}) {
        ASSERT_TRUE(Foca(t, campo));
        Substitui("");
        Tecla(Qt::Key_Delete);
        Tecla(Qt::Key_Tab);
    }
    ASSERT_EQ(t->Terminal().CodCli, 0);
    ASSERT_FALSE(t->Terminal().CodFinal.has_value());
    // A condition without a payment form: emptied, nothing asked.
    dialogos.Mensagens.clear();
    ASSERT_TRUE(Foca(t, "mseCodCondPag"));
    Substitui("2");
    Tecla(Qt::Key_Tab);
    EXPECT_FALSE(t->Terminal().CodCondPag.has_value());
    EXPECT_EQ(Controle<QLineEdit>(t, "mseCodCondPag")->text(), "");
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    // A payment form without a customer, by Tab and by Enter: said, and the seller taken there.
    for (const int tecla : {int(Qt::Key_Tab), int(Qt::Key_Return)}) {
        SCOPED_TRACE(tecla);
        dialogos.Mensagens.clear();
        ASSERT_TRUE(Foca(t, "mseCodFinal"));
        Substitui("1");
        Tecla(tecla);
        EXPECT_EQ(dialogos.Textos(), QStringList{"Informe o cliente!"});
        EXPECT_FALSE(t->Terminal().CodFinal.has_value());
        EXPECT_EQ(Controle<QLineEdit>(t, "mseCodFinal")->text(), "");
        EXPECT_EQ(NomeFoco(), "mseCodCli");
    }
    // With the customer, both are taken.
    Substitui("14");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(t->Terminal().CodCli, 14);
    ASSERT_TRUE(Foca(t, "mseCodFinal"));
    Substitui("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(t->Terminal().CodFinal.value_or(-1), 1);
    EXPECT_EQ(NomeFoco(), "mseCodCondPag");
}
