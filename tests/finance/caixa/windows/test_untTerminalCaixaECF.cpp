// "Exportar para ECF" of the financial terminal: the order received by the selected entry goes to
// the point of sale through the sales-order window, driven hidden, into either kind of target; the
// entry shows the pre-sale's number at once, and a refusal of the order window reaches the cashier.
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "sales/TerminalTeste.h"
#include "sales/pedidos/BancoPDVTeste.h"
#include "sales/windows/untPV.h"
#include "shell/ExportaCadastros.h"
#include "support/JanelaTeste.h"

#include <QAbstractButton>
#include <QDir>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class TerminalCaixaECFJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, FinalCred) values (5, 'CREDITO', 'N', 'S', 'S')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, HabEstoqueF = 'N', ExportaServPDV = 'S'");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '85111000')");
        ExecutaSQL("Update Produtos Set CodFiscal = '85111000' Where CodPro = 1");
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
        // Orders 500 and 502 came from a quote; 501 did not.
        for (const auto& [pedido, orcamento] : {std::pair{500, QVariant(900)}, {501, QVariant(QMetaType(QMetaType::Int))}, {502, QVariant(900)}}) {
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
                       "ValDespAce, TotalPed, TotalItens, TotalServicos, CodOrc) "
                       "values (?, 1, 10, 1, 1, Current_Date, '10:00:00', 'N', 0, 0, 0, 200, 200, 0, ?)",
                       {pedido, orcamento});
            ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (?, 1, 2, 100, 100, 0)", {pedido});
        }
        // The cashier's open shift received the three orders, 502 last.
        ExecutaSQL("Insert into TerRec (CodTR, Usuario, Fechado) values (12, 'ANA', 'N')");
        for (const auto& [lanc, doc] : {std::pair{1, "501"}, {2, "500"}, {3, "502"}})
            ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, Tipo, CodCli, Documento, NPrest, HoraLanc) values (12, ?, 2, 10, ?, 1, '10:30')",
                       {lanc, QString::fromLatin1(doc)});
        orv::cdsConfig().Carrega();
        QDir().mkpath(QStringLiteral("/tmp/caixa"));
    }
    void TearDown() override {
        // The order window stays, hidden, after the cashier drove it: it goes with the test.
        if (frmPV) frmPV->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QSqlDatabase::contains(orv::kConexaoPDV)) orv::FechaConexao(orv::kConexaoPDV);
        JanelaPrincipalDb::TearDown();
    }
    static void Tipo(const char* t) {
        ExecutaSQL("Update Config Set TipoPDV = ?", {QString::fromLatin1(t)});
        orv::cdsConfig().Carrega();
    }
};

}  // namespace

TEST_F(TerminalCaixaECFJanelaDb, ExportaOPedidoDoLancamentoNosDoisTiposDePDV) {
    QSqlDatabase keld = CriaBancoKELD(*banco, orv::kConexaoPDV);
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    auto* exportar = Controle<QAbstractButton>(w, "btnExportarECF");
    ASSERT_EQ(grade->rowCount(), 3);
    ASSERT_EQ(grade->currentRow(), 2);
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));

    // The separate point-of-sale database for 502, the point-of-sale tables of this one for 500.
    const struct {
        const char* tipo;
        int pedido;
        const char* contagem;   // the pre-sales written into the target
        bool separado;
    } casos[] = {{"U", 502, "Select Count(*) From PedVenda Where CodPVRet = 502", true},
                 {"S", 500, "Select Count(*) From PDVPedVenda Where CodPVRet = 500", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        Tipo(c.tipo);
        const int linha = grade->currentRow();
        ASSERT_EQ(grade->item(linha, 3)->text(), QString::number(c.pedido));
        ASSERT_TRUE(exportar->isEnabled());
        dialogos.Respostas = {true};
        QTest::mouseClick(exportar, Qt::LeftButton);
        ASSERT_TRUE(Espera([&] { return !grade->item(linha, 7)->text().isEmpty(); })) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(dialogos.Perguntas, QStringList({"Deseja exportar pedido para ECF?"}));
        const int n = ValorSQL("Select CodPedEcf From Pedidos Where CodPed = ?", {c.pedido}).toInt();
        ASSERT_GT(n, 0);
        EXPECT_EQ(grade->item(linha, 7)->text(), QString::number(n));
        EXPECT_EQ(dialogos.Textos().last(), "PV exportado com sucesso!\rNúmero orçamento gerado: " + QString::number(n));
        EXPECT_EQ(ValorSQL(c.contagem, {}, c.separado ? keld : orv::zcnOrvalis()).toInt(), 1);
        EXPECT_FALSE(exportar->isEnabled());
        // The order window was only a means: hidden, empty, no longer driven.
        ASSERT_NE(frmPV, nullptr);
        EXPECT_FALSE(frmPV->isVisible());
        EXPECT_FALSE(frmPV->Carregado);
        EXPECT_FALSE(frmPV->ChamadoPeloCaixa);
        w->grab().save(QStringLiteral("/tmp/caixa/terminal_ecf.png"));
        dialogos.Perguntas.clear();
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        grade->setFocus();
        Tecla(Qt::Key_Up);
    }

    // 501 has no quote: the order window refuses, the cashier shows why, nothing is written.
    ASSERT_EQ(grade->item(grade->currentRow(), 3)->text(), "501");
    dialogos.Respostas = {true};
    QTest::mouseClick(exportar, Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().last() == "Não é possivel exportar PV sem orçamento!"; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 501").isNull());
    EXPECT_TRUE(grade->item(0, 7)->text().isEmpty());
    EXPECT_TRUE(exportar->isEnabled());
    EXPECT_FALSE(frmPV->ChamadoPeloCaixa);
}
