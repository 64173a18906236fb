// Invoicing a sale from the order window: "Exportar NFe" opens the invoice, the carrier, the
// instalments and the expenses are typed through its tabs, and "Confirmar" writes it; a second
// workstation invoicing the same order between the load and the key leaves this one with a message.
#include "exchange/NFeTeste.h"
#include "exchange/windows/untExportaNFSef.h"
#include "exchange/windows/untExportaNFe.h"
#include "finance/windows/untAgrupaContas.h"
#include "finance/windows/untContasReceber.h"
#include "foundation/windows/EditValor.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "sales/pedidos/Devolucoes.h"
#include "sales/windows/PVJanelaTeste.h"
#include "sales/windows/untPV.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class ExportaNFeJanelaDb : public PedidoAbertoJanelaDb {
protected:
    void SetUp() override {
        PedidoAbertoJanelaDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Update Config Set TemEntrSep = 'S'");
        // Order 500: 3 x 1.000,00 and 1 x 20,00, one instalment.
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
                   "ValDespAce, TotalPed, TotalItens, TotalServicos) "
                   "values (500, 1, 10, 1, 2, '2026-06-20', '10:00:00', 'N', 0, 0, 0, 3020, 3020, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 1, 3, 1000, 1000, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 2, 1, 20, 20, 0)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed) values (10, '500', '2026-06-20', 3020, 1, 500)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (10, '500', 1, 3020, '2026-07-20')");
        PreparaFiscalNFe();
    }
    TfrmPV* AbrePedido() { return AbrePedidoPV(500); }
    // The number of the last paper invoice, typed when the first NF-e is written.
    void UltimaNota(const QString& numero) {
        roteiro.Quando<QInputDialog>(
            [numero](QInputDialog* d) {
                // Its title is read whole, with the program's name after it in the title bar.
                QFont f = QApplication::font("QMdiSubWindowTitleBar");
                f.setBold(true);
                EXPECT_GE(d->width(), QFontMetrics(f).horizontalAdvance(d->windowTitle() + " \u2014 Orvalis - Gestão") + 100);
                Tecla(Qt::Key_A, Qt::ControlModifier);
                Digita(numero);
                Tecla(Qt::Key_Return);
            },
            "última nota");
    }
};

TEST_F(ExportaNFeJanelaDb, DoPedidoPelasQuatroAbasAteConfirmar) {
    TfrmPV* pv = AbrePedido();
    ASSERT_TRUE(pv);
    const QDate vencimento = QDate::currentDate().addDays(20);
    roteiro.Quando<TfrmExportaNFe>(
        [&](TfrmExportaNFe* d) {
            auto* abas = Controle<QTabWidget>(d, "pgcNota");
            EXPECT_EQ(abas->currentWidget()->objectName(), "tabDadosNota");
            EXPECT_EQ(Controle<QLineEdit>(d, "edtTotalNota")->text(), "3.020,00");
            SalvaTela(d, "exportanfe/dados.png");
            // Expenses typed on the first tab.
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtDespAcess"), "1.500,00"));
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "edtTotalNota")->text(), "4.520,00");
            // The lines, read only.
            Tecla(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(abas->currentWidget()->objectName(), "tabItens");
            EXPECT_EQ(NomeFoco(), "grdItens");
            EXPECT_EQ(Controle<QTableWidget>(d, "grdItens")->rowCount(), 2);
            SalvaTela(d, "exportanfe/itens.png");
            // The carrier's plate.
            Tecla(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(abas->currentWidget()->objectName(), "tabTransportadora");
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtPlaca"), "ABC1D23"));
            SalvaTela(d, "exportanfe/transportadora.png");
            // The instalment's due date typed as digits; its value follows the total.
            Tecla(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(abas->currentWidget()->objectName(), "tabFinanceiro");
            auto* grade = Controle<QTableWidget>(d, "grdParcelas");
            EXPECT_EQ(grade->item(0, 3)->text(), "4.520,00");
            ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
            grade->setCurrentCell(0, 2);
            Digita(vencimento.toString("ddMMyyyy"));
            Tecla(Qt::Key_Return);
            SalvaTela(d, "exportanfe/financeiro.png");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "nota");
    UltimaNota("41");
    dialogos.Respostas = {true};
    QTest::mouseClick(Controle<QPushButton>(pv, "btnExportarNFe"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Nota 42 gerada com sucesso!");
    EXPECT_EQ(Controle<QLineEdit>(pv, "edtExportado")->text(), "NOTA FISCAL Nº 42");
    EXPECT_EQ(ValorSQL("Select CodNF From Pedidos Where CodPed = 500").toInt(), 42);
    EXPECT_DOUBLE_EQ(ValorSQL("Select TotalNota From NFVenda Where NumNF = 42").toDouble(), 4520);
    EXPECT_DOUBLE_EQ(ValorSQL("Select OutrasDesp From NFVenda Where NumNF = 42").toDouble(), 1500);
    EXPECT_EQ(ValorSQL("Select PlacaVeic From NFVenda Where NumNF = 42").toString(), "ABC1D23");
    EXPECT_EQ(ValorSQL("Select DataVenc From NFVendaParcelas Where NumNF = 42").toDate(), vencimento);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From NFVendaParcelas Where NumNF = 42").toDouble(), 4520);
    // Once invoiced, the button refuses.
    QTest::mouseClick(Controle<QPushButton>(pv, "btnExportarNFe"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "PV já está exportado!");
}

TEST_F(ExportaNFeJanelaDb, OutraEstacaoFaturaEntreACargaEATecla) {
    ExecutaSQL("Insert into NFVenda (NumNF, CodCli) values (100, 10)");
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TfrmPV* pv = AbrePedido();
    ASSERT_TRUE(pv);
    bool aberta = false;
    roteiro.Quando<TfrmExportaNFe>(
        [&](TfrmExportaNFe* d) {
            ExecutaSQL("Update Pedidos Set CodNF = 100 Where CodPed = 500", {}, outra);
            QTest::mouseClick(Controle<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
            aberta = d->isVisible();
            Tecla(Qt::Key_Escape);
        },
        "nota");
    QTest::mouseClick(Controle<QPushButton>(pv, "btnExportarNFe"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(dialogos.Textos().contains("Nota fiscal já emitida para o PV 500!"))
        << dialogos.Textos().join("|").toStdString() << " / " << dialogos.Perguntas.join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From NFVenda").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From NFVendaItens").toInt(), 0);
    EXPECT_FALSE(Controle<QLineEdit>(pv, "edtExportado")->text().contains("NOTA FISCAL"));
}

// The receivables register's "NFe" on an instalment grouped into another document invoices the
// whole group, with the group's discount spread over the lines.
TEST_F(ExportaNFeJanelaDb, NFeDoContasAReceberFaturaOGrupo) {
    ExecutaSQL("Update CtItRec Set DocGrupo = 'G1' Where Documento = '500'");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (10, 'G1', '2026-06-25', 2718)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, Desconto, DataVenc, DocGrupo) "
               "values (10, 'G1', 1, 'G1/A', 3020, 302, ?, 'GRUPO')",
               {QDate::currentDate().addDays(15)});
    AbreMenu("mamCtReceb");
    auto* j = EsperaJanela<TfrmContasReceber>();
    ASSERT_TRUE(j);
    Tecla(Qt::Key_P, Qt::ControlModifier);
    for (const auto& [campo, texto] : {std::pair{"edtCodCli", "10"}, std::pair{"dbleDocumento", "500"}}) {
        auto* e = Controle<QLineEdit>(j, campo);
        ASSERT_TRUE(orvteste::DigitaNoCampo(e, texto));
        Tecla(Qt::Key_Return);
    }
    auto* nfe = Controle<QPushButton>(j, "btnNFe");
    ASSERT_TRUE(Espera([&] { return nfe->isEnabled(); })) << dialogos.Textos().join("|").toStdString();
    roteiro.Quando<TfrmExportaNFe>(
        [](TfrmExportaNFe* d) {
            // 10 % off the goods: 3.020,00 less 302,00.
            EXPECT_EQ(Controle<QLineEdit>(d, "edtDesconto")->text(), "302,00");
            EXPECT_EQ(Controle<QLineEdit>(d, "edtTotalNota")->text(), "2.718,00");
            QTest::mouseClick(Controle<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
        },
        "nota do grupo");
    UltimaNota("0");
    dialogos.Respostas = {true};
    ASSERT_TRUE(orvteste::AcionaPorTecla(nfe));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Nota 1 gerada com sucesso!");
    EXPECT_EQ(ValorSQL("Select CodNF From Pedidos Where CodPed = 500").toInt(), 1);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Desconto From NFVenda Where NumNF = 1").toDouble(), 302);
}

// "&Gerar NFe" of the grouping: the group is made, then its invoice opens with the group's orders.
TEST_F(ExportaNFeJanelaDb, GerarNFeDoAgrupamento) {
    ExecutaSQL("Insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CARTEIRA')");
    AbreMenu("mamAgrupaContasReceber");
    auto* j = EsperaJanela<TfrmAgrupaContasReceber>();
    ASSERT_TRUE(j);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    Digita("10");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("grdDocumentos"));
    ASSERT_EQ(Controle<QTableWidget>(j, "grdDocumentos")->rowCount(), 1);
    Tecla(Qt::Key_Space);
    for (const auto& [campo, texto] : {std::pair{"mseCodFinal", "1"}, std::pair{"mseCodCondPag", "2"}, std::pair{"mseCodLocalPag", "1"}}) {
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, campo)));
        ASSERT_TRUE(EsperaFoco(campo));
        Digita(texto);
        Tecla(Qt::Key_Return);
    }
    roteiro.Quando<TfrmExportaNFe>(
        [](TfrmExportaNFe* d) {
            EXPECT_EQ(Controle<QLineEdit>(d, "edtTotalNota")->text(), "3.020,00");
            EXPECT_EQ(Controle<QTableWidget>(d, "grdParcelas")->rowCount(), 3);
            QTest::mouseClick(Controle<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
        },
        "nota do agrupamento");
    UltimaNota("0");
    dialogos.Respostas = {true, true, false};   // group and invoice, first number, no e-mail
    QTest::mouseClick(Controle<QPushButton>(j, "btnGerarNFe"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja realizar agrupamento e exportar para a nota fiscal eletrônica?");
    EXPECT_TRUE(dialogos.Textos().contains("Nota 1 gerada com sucesso!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodNF From Pedidos Where CodPed = 500").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From NFVendaParcelas Where NumNF = 1").toInt(), 3);
}

TEST_F(ExportaNFeJanelaDb, NotaManualPeloMenu) {
    ExecutaSQL("Update Config Set UltimaNF = 123, LayoutNF = '1100'");
    AbreMenu(QStringLiteral("menExportaNFSef"));
    auto* f = EsperaJanela<TfrmExportaNFSef>();
    ASSERT_TRUE(f);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    // The document asks for a customer first.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(f, "dbleDocumento"), "500"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Informe o cliente!");
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("500");
    Tecla(Qt::Key_Return);
    auto* grade = Controle<QTableWidget>(f, "grdItens");
    ASSERT_EQ(grade->rowCount(), 2);
    EXPECT_EQ(Controle<QLabel>(f, "lblTotal")->text(), "Total: 3.020,00");
    // Unmarking the second line leaves it out of the invoice.
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    grade->setCurrentCell(1, 0);
    Tecla(Qt::Key_Space);
    EXPECT_EQ(Controle<QLabel>(f, "lblTotal")->text(), "Total: 3.000,00");
    SalvaTela(f, "exportanfsef/itens.png");
    QTest::mouseClick(Controle<QPushButton>(f, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Notas geradas : 000124");
    EXPECT_EQ(ValorSQL("Select Count(*) From ItemNFSaida Where NumNF = 124").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select UltimaNF From Config").toInt(), 124);
    EXPECT_EQ(grade->rowCount(), 0);
}

// The invoice's customer changed in the window, by part of his trade name: every line is worked
// out again for him (another state, a final consumer: CFOP 6102, the interstate rate and the
// destination-state share); an unknown code says so and keeps the field; the carrier chosen from
// its list by F4 and the arrows. Another workstation then changes the customer's registry before
// "Confirmar": refused with the lines worked out again, and the second "Confirmar" writes them.
TEST_F(ExportaNFeJanelaDb, ClienteDigitadoNaJanelaRecalculaANota) {
    ExecutaSQL("Update Or Insert Into Icms (UfDest, IcmsUfDest, IcmsInter) Values ('SP', 18, 7) Matching (UfDest)");
    ExecutaSQL("Update Clientes Set CodCidade = (Select Min(CodCidade) From Cidades Where UF = 'SP'), ConsumidorFinal = 'S', "
               "IeCli = 'ISENTO', NomeFantCli = 'CASA DAS PASTILHAS' Where CodCli = 11");
    for (const char* t : {"Insert into Transportadoras (CodTrans, NomeTrans) values (1, 'TRANSPORTES RAPIDO SUL')",
                          "Insert into Transportadoras (CodTrans, NomeTrans) values (2, 'RAPIDAO CARGAS')"})
        ExecutaSQL(t);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TfrmPV* pv = AbrePedido();
    ASSERT_TRUE(pv);
    const auto coluna = [](QTableWidget* g, int c) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i) r << g->item(i, c)->text();
        return r.join(' ');
    };
    QString cfopAntes, cfopDepois, icmsDepois, icmsRecalculado, mensagem;
    bool aberta = false;
    roteiro.Quando<TfrmExportaNFe>(
        [&](TfrmExportaNFe* d) {
            auto* grade = Controle<QTableWidget>(d, "grdItens");
            cfopAntes = coluna(grade, 7);
            // An unknown code: said, the field keeps the focus and the invoice its customer.
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(d, "edtCodCli"), "999"));
            Tecla(Qt::Key_Return);
            EXPECT_EQ(dialogos.Textos().value(0), "Cliente não encontrado!");
            EXPECT_EQ(NomeFoco(), "edtCodCli");
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodCli")->text(), "10");
            // Part of the trade name, Enter: the one customer it names, and the lines are his.
            Tecla(Qt::Key_Tab);
            EXPECT_EQ(NomeFoco(), "dbleNomeCli");
            Digita("pastilha");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodCli")->text(), "11");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeCli")->text(), "AUTO PECAS BOA");
            EXPECT_EQ(NomeFoco(), "edtDespAcess");
            cfopDepois = coluna(grade, 7);
            icmsDepois = coluna(grade, 8);
            SalvaTela(d, "exportanfe/outrocliente.png");
            // The carrier from its list: F4, the second row by the arrows, Enter.
            Tecla(Qt::Key_Tab, Qt::ControlModifier);
            Tecla(Qt::Key_Tab, Qt::ControlModifier);
            EXPECT_EQ(NomeFoco(), "edtCodTrans");
            roteiro.Quando<TfrmDbzLookupEditForm>([](TfrmDbzLookupEditForm* l) {
                EXPECT_EQ(l->dbgrList()->model()->rowCount(), 2);
                Tecla(Qt::Key_Down);
                Tecla(Qt::Key_Down);
                Tecla(Qt::Key_Return);
            });
            Tecla(Qt::Key_F4);
            // The offscreen platform gives the activation back to no window when the list closes.
            ASSERT_TRUE(orvteste::Reativa(d));
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodTrans")->text(), "1");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeTrans")->text(), "TRANSPORTES RAPIDO SUL");
            EXPECT_EQ(NomeFoco(), "edtPlaca");
            // Meanwhile the customer stops being a final consumer.
            ExecutaSQL("Update Clientes Set ConsumidorFinal = 'N', IeCli = '1234567890' Where CodCli = 11", {}, outra);
            UltimaNota("41");
            dialogos.Mensagens.clear();
            dialogos.Respostas = {true, true};
            ASSERT_TRUE(orvteste::TeclaDoBotao(Controle<QPushButton>(d, "btnConfirmar"), Qt::Key_C));
            aberta = d->isVisible();
            mensagem = dialogos.Textos().join("|");
            icmsRecalculado = coluna(grade, 8);
            ASSERT_TRUE(orvteste::Reativa(d));
            UltimaNota("41");
            ASSERT_TRUE(orvteste::TeclaDoBotao(Controle<QPushButton>(d, "btnConfirmar"), Qt::Key_C));
        },
        "nota");
    QTest::mouseClick(Controle<QPushButton>(pv, "btnExportarNFe"), Qt::LeftButton);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(cfopAntes, "5102 5102");
    EXPECT_EQ(cfopDepois, "6102 6102");
    // 7 % of 3.000,00 and of 20,00 with the share; 18 % once he is no final consumer.
    EXPECT_EQ(icmsDepois, "210,00 1,40");
    EXPECT_TRUE(aberta);
    EXPECT_TRUE(mensagem.startsWith("O cadastro do cliente da nota foi alterado por outro usuário!")) << mensagem.toStdString();
    EXPECT_EQ(icmsRecalculado, "540,00 3,60");
    EXPECT_EQ(dialogos.Textos().last(), "Nota 42 gerada com sucesso!");
    EXPECT_EQ(ValorSQL("Select CodCli || ':' || CodTrans || ':' || Cast(VIcmsUfDest As Numeric(18,2)) From NFVenda Where NumNF = 42")
                  .toString(),
              "11:1:0.00");
    EXPECT_EQ(ValorSQL("Select List(CodNat || ':' || Cast(PerIcms As Integer), ' ') From (Select * From NFVendaItens Order By Item)")
                  .toString(),
              "2:18 2:18");
    EXPECT_EQ(ValorSQL("Select CodCli || ':' || CodNF From Pedidos Where CodPed = 500").toString(), "10:42");
}

// The order window's export to the point of sale after a return made at another workstation
// while the order was on screen: the pre-sale carries what is left (1 x R-10 and the F-20), not
// the three units the window showed.
TEST_F(ExportaNFeJanelaDb, DevolucaoDepoisDaCargaExportaOQueFicou) {
    ExecutaSQL("Update Config Set TipoPDV = 'S', HabEstoqueF = 'N'");
    orv::cdsConfig().Carrega();
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc, CodPed) values (900, 1, 10, 'O', 500)");
    ExecutaSQL("Update Pedidos Set CodOrc = 900 Where CodPed = 500");
    TfrmPV* pv = AbrePedido();
    ASSERT_TRUE(pv);
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    orv::vendas::TGravacaoDevolucao g;
    g.Pedido.CodPed = 500;
    g.Pedido.CodCli = 10;
    g.Pedido.Produtos = {{1, "R-10", 3, 1000, 0, "N"}};
    g.Item = {2, "DEFEITO"};
    g.Usuario = "BETO";
    orv::vendas::GravaDevolucao(g, outra);
    dialogos.Respostas = {true};
    ASSERT_TRUE(orvteste::Reativa(pv));
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Textos().isEmpty(); })) << dialogos.Perguntas.join("|").toStdString();
    const int n = ValorSQL("Select Max(CodPed) From PDVPedVenda").toInt();
    ASSERT_GT(n, 0) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select List(CodPro || 'x' || Cast(Qtd As Integer), ' ') From (Select * From PDVPedVendaItens Order By Item)")
                  .toString(),
              "1x1 2x1");
    EXPECT_EQ(ValorSQL("Select Cast(TotalPed As Numeric(15,2)) || '' From PDVPedVenda").toString(), "1020.00");
    EXPECT_EQ(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").toInt(), n);
}

// The manual invoice's look-ups by keys: the customer by part of his name, his receivable
// documents by F4 (newest first, a credit document left out) with the row taken by the arrows and
// Enter, a group by the beginning of its document.
TEST_F(ExportaNFeJanelaDb, NotaManualBuscasPorTeclas) {
    ExecutaSQL("Update Config Set UltimaNF = 123, LayoutNF = '1100'");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, 'CRED00000001', '2026-06-28', -50, 1)");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, '777', '2026-06-25', 1234.5, 1)");
    AbreMenu(QStringLiteral("menExportaNFSef"));
    auto* f = EsperaJanela<TfrmExportaNFSef>();
    ASSERT_TRUE(f);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperaFoco("dbleNomeCli"));
    Digita("do ze");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(f, "edtCodCli")->text(), "10");
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeCli")->text(), "OFICINA DO ZE");
    QStringList oferecidos;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        for (int i = 0; i < l->dbgrList()->model()->rowCount(); ++i)
            oferecidos << l->dbgrList()->model()->index(i, 0).data().toString() + "=" + l->dbgrList()->model()->index(i, 2).data().toString();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(orvteste::Reativa(f));
    EXPECT_EQ(NomeFoco(), "dbleDocumento");
    EXPECT_EQ(oferecidos, QStringList({"777=1.234,50", "500=3.020,00"}));
    EXPECT_EQ(Controle<QTableWidget>(f, "grdItens")->rowCount(), 2);
    EXPECT_EQ(Controle<QLabel>(f, "lblTotal")->text(), "Total: 3.020,00");
    // The customer is fixed once lines are in the list.
    EXPECT_FALSE(Controle<QLineEdit>(f, "dbleNomeCli")->isEnabled());
    SalvaTela(f, "exportanfsef/buscas.png");

    // Cleared, the customer by his code, then a group by the beginning of its document: its orders.
    ExecutaSQL("Update CtItRec Set DocGrupo = 'G1' Where Documento = '500'");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (10, 'G1', '2026-06-25', 3020)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, DocGrupo) values (10, 'G1', 1, 3020, '2026-07-25', 'GRUPO')");
    Tecla(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    EXPECT_EQ(Controle<QTableWidget>(f, "grdItens")->rowCount(), 0);
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(f, "dbleAgrupamento")));
    Digita("g");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QTableWidget>(f, "grdItens")->rowCount(), 2);
    EXPECT_TRUE(Controle<QLineEdit>(f, "dbleAgrupamento")->text().isEmpty());
}

}  // namespace
