// The terminal's header as a seller fills it from the keyboard: names typed in the customer,
// payment-form and condition fields, a condition that allows no general discount taking it away,
// the instalment choice (F7) on the lines' base prices, a suggestion and the installer through the
// item editor, and a closing that drops a general discount the lines do not allow.
#include "foundation/windows/untDbzLookupEditForm.h"
#include "partners/Autorizacao.h"
#include "sales/TerminalTeste.h"
#include "sales/windows/untEditaCotacao.h"
#include "sales/windows/untSelecionaCondPag.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "support/JanelaTeste.h"

#include <QDir>
#include <QHeaderView>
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
        QDir().mkpath(QStringLiteral("/tmp/terminal"));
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
    bool Foca(TfrmTerminalVendas* t, const char* nome) {
        if (!Espera([&] { return !QApplication::activeModalWidget() && t->isActiveWindow(); })) return false;
        QWidget* w = Controle<QWidget>(t, nome);
        w->setFocus();
        return Espera([&] { return QApplication::focusWidget() == w; });
    }
    static void Substitui(const QString& texto) {
        if (auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget())) e->selectAll();
        Digita(texto);
    }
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
            l->grab().save(QStringLiteral("/tmp/terminal/busca-cliente.png"));
            l->dbgrList()->setFocus();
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
    t->grab().save(QStringLiteral("/tmp/terminal/cabecalho-nomes.png"));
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
            Controle<QLineEdit>(d, "edtCodAplic")->setFocus();
            Digita("7");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleAplicador")->text(), "CARLOS MECANICO");
            EXPECT_EQ(NomeFoco(), "btnConfirmar");
            d->grab().save(QStringLiteral("/tmp/terminal/editacotacao-aplicador.png"));
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("instalador"));
    ASSERT_TRUE(Foca(t, "dbgProdutos"));
    grade->setCurrentCell(linhaR10, 0);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodAplic From OrcamentosItens Where CodOrc = ? And CodPro = 1", {orc}).toInt(), 7);
    for (int r = 0; r < grade->rowCount(); ++r)
        if (grade->item(r, 0)->text() == "R-10") EXPECT_EQ(grade->item(r, 13)->text(), "CARLOS MECANICO");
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
