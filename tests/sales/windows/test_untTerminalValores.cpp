// Amounts of a real counter typed into the sales terminal's money fields (freight, accessory
// expenses, the general discount), followed by keys down to the stored order and its receivable,
// and keys that act while a field is still being edited.
#include "foundation/Formatacao.h"
#include "foundation/LeituraSQL.h"
#include "foundation/windows/EditValor.h"
#include "sales/TerminalTeste.h"
#include "sales/windows/untImprimePV.h"
#include "sales/windows/untSelecionaCondPag.h"
#include "sales/windows/untSelecionaVendedor.h"
#include "sales/windows/untTerminalVendas.h"
#include "sales/windows/TerminalJanelaTeste.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class TerminalValoresJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        // A 30-day condition, so that the order leaves a receivable; credit enough for the amounts.
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
                   "values (6, '30 DIAS', 0, 0, 'S', 'N', 'N')");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (6, 1, 30)");
        ExecutaSQL("Update Clientes Set CodCondPag = 6, LimiteCredito = 100000000 Where CodCli = 10");
        ExecutaSQL("Update Produtos Set PermiteDesc = 'S', DescontoMaximo = 100 Where CodPro = 2");
        ExecutaSQL("Update Config Set ClientePadrao = 10, TemEntrSep = 'N', DescontoGeralMax = 100, SenhaDescontoGeral = 'N', "
                   "FormaPagTV = 0, BaixaCrVista = 'N', HabilitaFrete = 'N'");
        orv::cdsConfig().Carrega();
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
    }
    // A quote of the default customer with product 2 (20,00) in the quantity given.
    void Linhas(TfrmTerminalVendas* t, double qtd) {
        // Cash on 30 days, whatever the previous closing left for the next sale.
        if (!t->Terminal().CodFinal) { ASSERT_TRUE(t->Terminal().DefineFinalizadora(1)); }
        if (t->Terminal().CodCondPag.value_or(0) != 6) { ASSERT_TRUE(t->Terminal().DefineCondPag(6)); }
        ASSERT_TRUE(t->Terminal().AdicionaProduto(2, qtd)) << dialogos.Textos().join("|").toStdString();
        t->Mostra();
    }
    // F8 (or another key) answered "Sim", the print window left with Esc; the new order's number.
    int Fecha(TfrmTerminalVendas* t, int tecla = Qt::Key_F8) {
        int codPed = 0;
        roteiro.Quando<TfrmImprimePV>(
            [&](TfrmImprimePV* d) {
                codPed = d->CodPed;
                Tecla(Qt::Key_Escape);
            },
            QStringLiteral("impressão do PV"));
        dialogos.Respostas = {true};
        Tecla(tecla);
        EXPECT_TRUE(Espera([&] { return Pronto(t) && codPed != 0; }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        return codPed;
    }
    static QString Valor(double v) { return orv::FormataFloat(QStringLiteral("#0.00"), v); }
    static QString Pedido(int codPed) {
        orv::TLeituraSQL l("Select TotalPed, TotalItens, ValFrete, ValDespAce, Desconto From Pedidos Where CodPed = ?", {codPed});
        if (!l.Proxima()) return QStringLiteral("<sem pedido>");
        return QStringList({Valor(l.Real(0)), Valor(l.Real(1)), Valor(l.Real(2)), Valor(l.Real(3)),
                            orv::FormataFloat(QStringLiteral("#0.0000"), l.Real(4))})
            .join('|');
    }
    // The receivable's document value and the sum of its instalments.
    static QString Receber(int codPed) {
        const QString n = QString::number(codPed);
        return Valor(ValorSQL("Select ValFat From CtReceb Where CodPed = ?", {codPed}).toDouble()) + "|" +
               Valor(ValorSQL("Select Sum(ValPrest) From CtItRec Where Documento = ? And CodCli = 10", {n}).toDouble());
    }
};

}  // namespace

// Freight, expenses and the discount value typed as people type them: the field shows the amount,
// the quote holds it, and the closing writes it into the order and its receivable.
TEST_F(TerminalValoresJanelaDb, ValoresDigitadosAteOPedidoGravado) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    Linhas(t, 500);   // 10.000,00: every discount in cents is a four-decimal percentage of it
    const struct {
        const char* campo;
        const char* texto;
        const char* mostrado;
        double valor;
    } casos[] = {
        {"edtFrete", "0,01", "0,01", 0.01},
        {"edtFrete", "999,99", "999,99", 999.99},
        {"edtFrete", "1.000,00", "1.000,00", 1000},
        {"edtFrete", "1234,56", "1.234,56", 1234.56},
        {"edtFrete", "12.345.678,90", "12.345.678,90", 12345678.90},
        {"edtFrete", "1500", "1.500,00", 1500},
        {"edtDespAce", "1.000,00", "1.000,00", 1000},
        {"edtDespAce", "1.234,56", "1.234,56", 1234.56},
        {"edtDespAce", "999,99", "999,99", 999.99},
        {"edtDescontoValor", "0,01", "0,01", 0.01},
        {"edtDescontoValor", "999,99", "999,99", 999.99},
        {"edtDescontoValor", "1234,56", "1.234,56", 1234.56},
        {"edtDescontoValor", "1.200", "1.200,00", 1200},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        ASSERT_TRUE(Foca(t, c.campo));
        Substitui(QString::fromUtf8(c.texto));
        Tecla(Qt::Key_Tab);
        ASSERT_TRUE(Espera([&] { return Pronto(t); })) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(Controle<QLineEdit>(t, c.campo)->text(), QString::fromUtf8(c.mostrado));
        const QString campo = QString::fromLatin1(c.campo);
        const double lido = campo == "edtFrete"     ? t->Terminal().Frete
                            : campo == "edtDespAce" ? t->Terminal().DespAcessoria
                                                    : t->Terminal().ValorDesconto();
        EXPECT_DOUBLE_EQ(lido, c.valor);
    }
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(t, "edtDescontoPerc")->text(), "12,0000");

    // The amounts of the order: freight and expenses left with Tab, the discount typed and F8
    // pressed in its field.
    ASSERT_TRUE(Foca(t, "edtFrete"));
    Substitui("1.500");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(Foca(t, "edtDespAce"));
    Substitui("1234,56");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(Foca(t, "edtDescontoValor"));
    Substitui("1.000");
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(Espera([&] { return Pronto(t); }));
    // The screen: 10.000,00 less 1.000,00 plus 1.500,00 and 1.234,56.
    EXPECT_EQ(Controle<QLineEdit>(t, "edtValorLiquido")->text(), "11.734,56");
    orvteste::SalvaTela(t, QStringLiteral("terminal38/valores.png"));
    ASSERT_TRUE(Foca(t, "edtDescontoValor"));
    Substitui("1.200,00");
    const int orc = t->Terminal().OrcamentoAtual;
    const int codPed = Fecha(t);
    ASSERT_GT(codPed, 0);
    EXPECT_EQ(ValorSQL("Select CodPed From Orcamentos Where CodOrc = ?", {orc}).toInt(), codPed);
    EXPECT_EQ(Pedido(codPed), "8800,00|10000,00|1500,00|1234,56|12,0000");
    EXPECT_EQ(Receber(codPed), "11534,56|11534,56");
}

// A value typed and not left, then a key that acts: the key sees it, as if the field had been left.
TEST_F(TerminalValoresJanelaDb, TeclaQueAgeSemSairDoCampo) {
    TfrmTerminalVendas* t = AbreTerminal();
    ASSERT_NE(t, nullptr);
    const struct {
        const char* campo;
        const char* texto;
        const char* pedido;    // TotalPed|TotalItens|ValFrete|ValDespAce|Desconto
        const char* receber;
    } casos[] = {
        {"edtDescontoPerc", "10", "180,00|200,00|0,00|0,00|10,0000", "180,00|180,00"},
        {"edtDescontoValor", "20", "180,00|200,00|0,00|0,00|10,0000", "180,00|180,00"},
        {"edtFrete", "1500", "200,00|200,00|1500,00|0,00|0,0000", "1700,00|1700,00"},
        {"edtDespAce", "1.000", "200,00|200,00|0,00|1000,00|0,0000", "1200,00|1200,00"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        Linhas(t, 10);   // 200,00
        ASSERT_TRUE(Foca(t, c.campo));
        Substitui(QString::fromUtf8(c.texto));
        const int codPed = Fecha(t);
        ASSERT_GT(codPed, 0);
        EXPECT_EQ(Pedido(codPed), c.pedido);
        EXPECT_EQ(Receber(codPed), c.receber);
    }
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();

    // F7 in the freight field: the condition's dialog comes with the freight already in the quote.
    Linhas(t, 10);
    ASSERT_TRUE(Foca(t, "edtFrete"));
    Substitui("2.500,5");
    double freteVisto = -1;
    roteiro.Quando<TfrmSelecionaCondPag>(
        [&](TfrmSelecionaCondPag*) {
            freteVisto = ValorSQL("Select ValFrete From Orcamentos Where CodOrc = ?", {t->Terminal().OrcamentoAtual}).toDouble();
            Tecla(Qt::Key_Escape);
        },
        QStringLiteral("condição de pagamento"));
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Espera([&] { return Pronto(t); })) << roteiro.Pendentes().toStdString();
    EXPECT_DOUBLE_EQ(freteVisto, 2500.5);
    EXPECT_EQ(Controle<QLineEdit>(t, "edtFrete")->text(), "2.500,50");

    // What is not an amount stays in its field with its message, and F8 closes nothing.
    const int pedidos = ValorSQL("Select Count(*) From Pedidos").toInt();
    for (const char* texto : {"1,2,3", "-10", "1.23,4"}) {
        SCOPED_TRACE(texto);
        ASSERT_TRUE(Foca(t, "edtFrete"));
        Substitui(QString::fromUtf8(texto));
        dialogos.Mensagens.clear();
        const size_t perguntas = dialogos.Perguntas.size();
        Tecla(Qt::Key_F8);
        EXPECT_EQ(dialogos.Textos(), QStringList{orv::kMsgValorInvalido});
        EXPECT_EQ(dialogos.Perguntas.size(), perguntas);
        EXPECT_EQ(NomeFoco(), "edtFrete");
        EXPECT_DOUBLE_EQ(t->Terminal().Frete, 2500.5);
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From Pedidos").toInt(), pedidos);
}
