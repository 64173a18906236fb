// The order window's after-sale keys as the counter uses them: F5 cancels with the supervisor and
// the motive, F4 returns part of a line through "Devolução" and F7 previews the returns, F6 changes
// the seller and saves, Alt+E hands the order to the point of sale.
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "partners/Autorizacao.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "sales/TerminalTeste.h"
#include "sales/pedidos/AlteracaoPedido.h"
#include "sales/pedidos/CancelamentoPedido.h"
#include "sales/pedidos/Devolucoes.h"
#include "sales/windows/untDevolveItem.h"
#include "sales/windows/PVJanelaTeste.h"
#include "sales/windows/untPV.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Fixture for the after-sale keys. It stores one complete order, number 500, with its supervisor,
// quotation and receivable, and each test then loads that order and presses keys. Dialog handlers
// go into roteiro and message answers into dialogos before the key that opens them, because a
// modal dialog holds the window until something answers it. Results are read from the widgets and,
// through SQL, from the stored rows. Tests written after the unnamed namespace closes can still
// use the fixture, since its names stay visible in the rest of the source.
class PVPosVendaJanelaDb : public PedidoAbertoJanelaDb {
protected:
    void SetUp() override {
        PedidoAbertoJanelaDb::SetUp();
        // A skip or a failed ASSERT inside the base SetUp returns from that function alone, so it
        // has to be checked here. Without this the inserts would run with the base setup
        // incomplete.
        if (IsSkipped() || HasFatalFailure()) return;
        // The count is reached through a static call and so outlives the fixture object. It is
        // cleared here and again in TearDown, so that one test's password attempts do not reach
        // the next.
        orv::TTentativasSenha::Zera();
        PreparaLojaVendas();
        ExecutaSQL("Update Config Set TemEntrSep = 'S', TipoPDV = 'S', HabEstoqueF = 'N', ExportaServPDV = 'S'");
        // Reloads the configuration held in memory. The Update above changes the table alone, so
        // the order of these two lines matters.
        orv::cdsConfig().Carrega();
        // The password must match what Supervisor() types, ABC, and is stored as its hash.
        ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, Senha) values ('SUPER', 'SUPERVISOR', ?)", {orv::HashSenha("ABC")});
        ExecutaSQL("Insert into Acesso (Usuario, CodModulo, PE4, PE10) values ('SUPER', 42, 'S', 'S')");
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '85111000')");
        ExecutaSQL("Update Produtos Set CodFiscal = '85111000' Where CodPro In (1, 2)");
        // The export refuses a customer without CPF unless marked as final consumer, so the Alt+E
        // tests rely on this value.
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
        // The amounts agree across the tables: 3 x 100 + 1 x 20 = 320 in the lines, the order
        // total, the receivable and its single instalment. A test that changes one of them has to
        // change the others too.
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Hora, Cancelado, Desconto, ValFrete, "
                   "ValDespAce, TotalPed, TotalItens, TotalServicos, CodOrc) "
                   "values (500, 1, 10, 1, 2, '2026-06-20', '10:00:00', 'N', 0, 0, 0, 320, 320, 0, 900)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 1, 3, 100, 100, 0)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (500, 2, 1, 20, 20, 0)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal, CodPed) values (10, '500', '2026-06-20', 320, 1, 500)");
        // DataPagto is left out, so the order starts as not received. Tests that need a received
        // order fill it in.
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (10, '500', 1, 320, '2026-07-20')");
        // The callback replaces the preview window and keeps the document in visto. It captures
        // this, which is why TearDown has to remove it before the fixture is destroyed.
        orv::DefineVisualizador([this](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::TTentativasSenha::Zera();
        PedidoAbertoJanelaDb::TearDown();
    }
    TfrmPV* AbreECarrega() { return AbrePedidoPV(500); }
    // Queues the answer to the next supervisor dialog and returns at once; nothing is typed until
    // the dialog appears. Call it before pressing the key that asks for the supervisor.
    void Supervisor() {
        roteiro.Quando<TfrmAutorizaOperacao>(
            [](TfrmAutorizaOperacao*) {
                Digita("SUPER");
                Tecla(Qt::Key_Return);
                Digita("ABC");
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("supervisor"));
    }
    // The dialogs are done; the window is made active again for the next keys (the offscreen
    // platform does not give it back by itself).
    bool Livre(QWidget* f) const {
        // Written to be polled by Espera. It answers false while a queued dialog is outstanding or
        // a modal is open, and it may activate the window on one call and answer true on a later
        // one.
        if (!roteiro.Concluido() || QApplication::activeModalWidget() != nullptr) return false;
        if (!f->isActiveWindow()) f->activateWindow();
        return f->isActiveWindow();
    }
    static double Estoque(int codPro) { return ValorSQL("Select Estoque From Produtos Where CodPro = ?", {codPro}).toDouble(); }
    // Reads the discount field as a number, so the comparisons do not depend on how many decimals
    // the field displays.
    static double ValorDesconto(TfrmPV* f) {
        double v = -1;
        orv::TentaLerValor(Controle<QLineEdit>(f, "edtPercDesconto")->text(), v);
        return v;
    }
    // Null until a preview is requested, which lets the F7 step wait for it to be filled.
    std::shared_ptr<orv::TDocumentoTexto> visto;
    QStringList titulos;   // of the supervisor's dialogs, in order
};

TEST_F(PVPosVendaJanelaDb, F5CancelaComSupervisorEMotivo) {
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    // One yes is enough because this order has not been received; a received one asks further
    // questions.
    dialogos.Respostas = {true};
    Supervisor();
    roteiro.Quando<TfrmDinamico>(
        [](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Informe o motivo para cancelamento do PV");
            Digita("DESISTIU");
            QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
        },
        QStringLiteral("motivo"));
    ASSERT_TRUE(Controle<QWidget>(f, "btnCancelar")->isEnabled());
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(Espera([&] { return Livre(f) && Controle<QLabel>(f, "lblCancelado")->isVisible(); }))
        << "[" << roteiro.Pendentes().toStdString() << "][" << dialogos.Textos().join("|").toStdString() << "]"
        << dialogos.Perguntas.join("|").toStdString();
    EXPECT_FALSE(Controle<QWidget>(f, "btnCancelar")->isEnabled());
    EXPECT_FALSE(Controle<QWidget>(f, "btnDevolver")->isEnabled());
    // The three columns are joined to be checked in one go: Cancelado S, Fase FN and the motive.
    // In SQL a null in one of them would make the whole text null and fail the comparison.
    EXPECT_EQ(ValorSQL("Select Cancelado || Fase || MotivoCanc From Pedidos Where CodPed = 500").toString(), "SFNDESISTIU");
    // The 3 units of the line go back on top of the 5 in stock. The same 5 becomes 6 when a single
    // unit is returned in the F4 test.
    EXPECT_DOUBLE_EQ(Estoque(1), 8);
    // The instalment was unpaid, so cancelling removes it and leaves no receivable.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec").toInt(), 0);
    // The audit row carries the user who typed the password in the supervisor dialog.
    EXPECT_EQ(ValorSQL("Select Usuario From Auditoria").toString(), "SUPER");
}

// A received order cancelled by F5 with its credit: the dialog shows the amount received and
// proposes today as the due date, or today plus the term the shop saved.
TEST_F(PVPosVendaJanelaDb, F5DePedidoRecebidoMostraOValorDoCreditoEVenceHoje) {
    // 3 x 400 + 20 = 1220, repeated in the order, the receivable and the instalment below. A value
    // above one thousand also makes the label show its thousands separator.
    ExecutaSQL("Update PedidosItens Set PreVenda = 400 Where CodPed = 500 And CodPro = 1");
    ExecutaSQL("Update Pedidos Set TotalPed = 1220, TotalItens = 1220 Where CodPed = 500");
    ExecutaSQL("Update CtReceb Set ValFat = 1220 Where Documento = '500'");
    // The payment date is what turns this into a received order and brings up the credit
    // questions.
    ExecutaSQL("Update CtItRec Set ValPrest = 1220, DataPagto = '2026-06-21' Where Documento = '500'");
    // Today comes from the database server, so the expected due date does not rest on the clock of
    // the machine running the test.
    const QDate hoje = ValorSQL("Select Current_Date From RDB$Database").toDate();
    const struct {
        const char* caso;
        const char* prazoSalvo;   // nullptr: no saved term
        int dias;
    } casos[] = {{"sem prazo salvo", nullptr, 0}, {"prazo salvo de 30 dias", "30", 30}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The previous pass left the order cancelled and a credit written. These statements undo
        // that and drop the saved term, so both passes start from the same received order. Stock
        // is not restored, so it should not be asserted in this loop.
        ExecutaSQL("Update Pedidos Set Cancelado = 'N', Fase = 'AS' Where CodPed = 500");
        ExecutaSQL("Delete From CtItRec Where Especie = ?", {QString("CRÉDITO")});
        ExecutaSQL("Delete From CtReceb Where Documento Starting With 'CRED'");
        ExecutaSQL("Delete From ValoresPadrao Where Modulo = 'frmPV'");
        // The term is stored under the name of the due date field, edtValCred. With 30 saved, the
        // dialog should propose today plus 30 days.
        if (c.prazoSalvo) ExecutaSQL("Insert Into ValoresPadrao (Modulo, Campo, Valor) values ('frmPV', 'edtValCred', ?)", {QString(c.prazoSalvo)});
        TfrmPV* f = AbreECarrega();
        ASSERT_TRUE(f);
        // Yes to the cancellation, to going on although the order was received, and to the credit.
        dialogos.Respostas = {true, true, true};
        Supervisor();
        roteiro.Quando<TfrmDinamico>(
            [](TfrmDinamico*) {
                Digita("DESISTIU");
                // Confirms from the keyboard; the other cancellation tests click the button.
                Tecla(Qt::Key_C, Qt::AltModifier);
            },
            QStringLiteral("motivo"));
        QString valorMostrado, vencimentoMostrado;
        // The motive and credit dialogs share the class TfrmDinamico, so the window title tells
        // them apart. The trailing space belongs to the title and is needed for the match.
        const auto credito = [] {
            auto* d = TRoteiro::Modal<TfrmDinamico>();
            return d && d->windowTitle() == "Lançamento de crédito " ? d : nullptr;
        };
        // This handler waits on a condition instead of a type, so it cannot fire on a motive
        // dialog that is still open.
        roteiro.Quando([credito] { return credito() != nullptr; },
                       [&, credito] {
                           TfrmDinamico* d = credito();
                           orvteste::SalvaTela(d, QStringLiteral("pedidos2/credito.png"));
                           auto* valor = d->findChild<QLabel*>("lblValorCredito");
                           // A missing label yields a text that fails the comparison below,
                           // instead of a null pointer being followed while the dialog is open.
                           valorMostrado = valor ? valor->text() : "<ausente>";
                           vencimentoMostrado = Controle<QLineEdit>(d, "edtValCred")->text();
                           Tecla(Qt::Key_O, Qt::AltModifier);
                       },
                       QStringLiteral("crédito"));
        Tecla(Qt::Key_F5);
        ASSERT_TRUE(Espera([&] { return Livre(f) && Controle<QLabel>(f, "lblCancelado")->isVisible(); }))
            << "[" << roteiro.Pendentes().toStdString() << "][" << dialogos.Textos().join("|").toStdString() << "]";
        // Checked after the dialogs have closed, from values copied while the credit dialog still
        // existed.
        EXPECT_EQ(valorMostrado, "Valor: 1.220,00");
        const QDate vence = hoje.addDays(c.dias);
        EXPECT_EQ(vencimentoMostrado, vence.toString("dd/MM/yyyy"));
        // The credit is stored as a negative instalment, -1220.00, due on the proposed date. The
        // cast fixes two decimals so that the text comparison is exact.
        EXPECT_EQ(ValorSQL("Select Cast(ValPrest As Numeric(15,2)) || '|' || DataVenc From CtItRec Where Especie = ?", {QString("CRÉDITO")})
                      .toString(),
                  "-1220.00|" + vence.toString("yyyy-MM-dd"));
        // The window must be gone before the next pass opens its own. Pending deferred deletions
        // are flushed explicitly, and the menu is made active again because the next order is
        // opened from there.
        f->close();
        ASSERT_TRUE(Espera([&] { return !f->isVisible(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        menu->activateWindow();
        ASSERT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
    }
}

TEST_F(PVPosVendaJanelaDb, F4DevolveParteDaLinhaEF7MostraADevolucao) {
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    roteiro.Quando<TfrmDevolveItem>(
        [](TfrmDevolveItem* d) {
            orvteste::SalvaTela(d, QStringLiteral("pedidos2/devolucao.png"));
            // The dialog is expected to open on the quantity. Its content is selected first so
            // that typing 1 replaces whatever stands there.
            EXPECT_EQ(NomeFoco(), "mseDevolver");
            d->findChild<QLineEdit*>("mseDevolver")->selectAll();
            Digita("1");
            Tecla(Qt::Key_Return);
            Digita("defeito");
            QTest::mouseClick(d->findChild<QPushButton*>("bitConfirmar"), Qt::LeftButton);
        },
        QStringLiteral("devolução"));
    ASSERT_TRUE(Controle<QWidget>(f, "btnDevolver")->isEnabled());
    Tecla(Qt::Key_F4);
    // Waits for the reload as well as the dialog: the line goes from 3 to 2 units once the window
    // has read the stored order again. value(0) gives an empty item if the list is momentarily
    // empty, where indexing would fail.
    ASSERT_TRUE(Espera([&] { return Livre(f) && f->Carregado && f->Pedido.Produtos.value(0).Qtd == 2; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // The last seven characters are the motive, stored in capitals although typed in lower case.
    // Taking them from the right avoids depending on how the quantity is formatted.
    EXPECT_EQ(ValorSQL("Select Qtd || MotivoDev From Devolucoes").toString().right(7), "DEFEITO");
    EXPECT_DOUBLE_EQ(Estoque(1), 6);
    // One unit at 100 leaves 320 - 100 = 220, both on the window and in the receivable below.
    EXPECT_EQ(Controle<QLabel>(f, "lblTotValorLiquido")->text(), "220,00");
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtReceb Where Documento = '500'").toDouble(), 220.0);
    Tecla(Qt::Key_F7);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; }));
    EXPECT_TRUE(visto->TextoPagina(0).contains("RELAÇÃO DE DEVOLUÇÕES DO PV"));
    EXPECT_TRUE(visto->TextoPagina(0).contains("Motivo dev: DEFEITO"));
}

TEST_F(PVPosVendaJanelaDb, F6TrocaOVendedorEGrava) {
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F6);
    // F6 is a toggle: the first press opens the order for changes, the second saves. The button
    // caption shows which state the window is in, so the tests wait on it before typing.
    ASSERT_TRUE(Espera([&] { return Controle<QPushButton>(f, "btnAlterar")->text() == "F6-Fechar Pedido"; }))
        << dialogos.Textos().join("|").toStdString();
    auto* vendedor = Controle<QLineEdit>(f, "mseCodVen");
    ASSERT_TRUE(vendedor->isEnabled());
    ASSERT_TRUE(orvteste::DigitaNoCampo(vendedor, "2"));
    Tecla(Qt::Key_F6);
    // CodVen is read from the order loaded again after saving, so 2 here means the change made the
    // round trip through the database.
    ASSERT_TRUE(Espera([&] { return Livre(f) && f->Carregado && f->Pedido.CodVen == 2; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QPushButton>(f, "btnAlterar")->text(), "F6 - Alterar      ");
    // The audit text separates its lines with a carriage return alone, hence \r in the expected
    // text.
    EXPECT_TRUE(ValorSQL("Select Relato From Auditoria").toString().contains("DADOS NOVO\rCLIENTE: 10"));
    // Changing the seller must leave the amount receivable as it was.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) From CtItRec Where Documento = '500'").toDouble(), 320.0);
}

// F6 on an order already received asks a supervisor first; his dialog is answered from the
// keyboard, Alt+C pressing "&Confirmar".
TEST_F(PVPosVendaJanelaDb, F6DePedidoRecebidoComSupervisorPeloTeclado) {
    ExecutaSQL("Update CtItRec Set DataPagto = '2026-06-25', ValPagto = 320 Where Documento = '500'");
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAutorizaOperacao>(
        [](TfrmAutorizaOperacao* d) {
            EXPECT_EQ(d->windowTitle(), "Altera PV Recebido");
            Digita("SUPER");
            Tecla(Qt::Key_Return);
            Digita("ABC");
            Tecla(Qt::Key_C, Qt::AltModifier);
            // The wait happens inside the handler so that a shortcut that does nothing is reported
            // here. Rejecting the dialog then closes it, since an open modal would hold up the
            // rest of the test.
            if (!Espera([d] { return !d->isVisible(); }, 5000)) {
                ADD_FAILURE() << "Alt+C não confirmou o supervisor; foco: " << NomeFoco().toStdString();
                d->reject();
            }
        },
        QStringLiteral("supervisor"));
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Espera([&] { return Livre(f) && Controle<QPushButton>(f, "btnAlterar")->text() == "F6-Fechar Pedido"; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
}

TEST_F(PVPosVendaJanelaDb, AltEExportaParaOPDV) {
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_E, Qt::AltModifier);
    // A successful export switches its own button off, which serves as the signal that it has
    // finished.
    ASSERT_TRUE(Espera([&] { return !Controle<QWidget>(f, "btnExportarECF")->isEnabled(); })) << dialogos.Textos().join("|").toStdString();
    // A null column converts to 0, so the check for a positive number also covers an export that
    // did not write its number back to the order.
    const int n = ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").toInt();
    ASSERT_GT(n, 0);
    EXPECT_EQ(Controle<QLineEdit>(f, "edtExportado")->text(), "EXPORTADO ECF-N° " + QString::number(n));
    // The exported lines are keyed by the new number, not by 500. Both lines of the order must
    // have arrived.
    EXPECT_EQ(ValorSQL("Select Count(*) From PDVPedVendaItens Where CodPed = ?", {n}).toInt(), 2);
}

TEST_F(PVPosVendaJanelaDb, F6ReprecificaAoSairDaCondicaoEPedeSupervisorParaODescontoGeral) {
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa) values (4, 'A VISTA 3%', 0, 3, 'S', 'N')");
    ExecutaSQL("Update Config Set SenhaDescontoGeral = 'S', DescontoGeralMax = 5");
    // The new limits reach the window through the configuration in memory, so the reload comes
    // after the Update and before the order is opened.
    orv::cdsConfig().Carrega();
    // The supervisor may release a general discount, not one above the maximum.
    ExecutaSQL("Update Acesso Set PE7 = 'S' Where Usuario = 'SUPER' And CodModulo = 42");
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Espera([&] { return Controle<QPushButton>(f, "btnAlterar")->text() == "F6-Fechar Pedido"; }))
        << dialogos.Textos().join("|").toStdString();
    auto* grade = Controle<QTableWidget>(f, "grdProdutos");

    // Leaving the condition with 3 % off re-prices the lines and the totals at once.
    auto* condicao = Controle<QLineEdit>(f, "mseCodCondPag");
    ASSERT_TRUE(orvteste::DigitaNoCampo(condicao, "4"));
    Tecla(Qt::Key_Return);
    // 3 % off turns 100 into 97.00 and 20 into 19.40, so the gross total is 3 x 97.00 + 19.40 =
    // 310.40.
    ASSERT_TRUE(Espera([&] { return Controle<QLabel>(f, "lblTotValorBruto")->text() == "310,40"; }))
        << Controle<QLabel>(f, "lblTotValorBruto")->text().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 4)->text(), "97,00");
    EXPECT_EQ(grade->item(1, 8)->text(), "19,40");
    EXPECT_EQ(Controle<QLabel>(f, "lblTotValorLiquido")->text(), "310,40");

    // 10 % is above the maximum of 5 %: the supervisor is asked, refuses, and the maximum stays.
    const auto desconto = [&](const char* perc, bool libera) {
        // The handler is queued before the field is touched, because leaving the field with Return
        // is what opens the dialog. An ASSERT that fails in this lambda ends the lambda alone; the
        // test goes on to its own checks.
        roteiro.Quando<TfrmAutorizaOperacao>(
            [libera, this](TfrmAutorizaOperacao* d) {
                titulos << d->windowTitle();
                if (!libera) {
                    Tecla(Qt::Key_Escape);
                    return;
                }
                Digita("SUPER");
                Tecla(Qt::Key_Return);
                Digita("ABC");
                Tecla(Qt::Key_Return);
            },
            QStringLiteral("supervisor"));
        auto* campo = Controle<QLineEdit>(f, "edtPercDesconto");
        // The field is clicked and its focus awaited first, so the digits cannot land in the field
        // that was active before.
        ASSERT_TRUE(orvteste::ClicaNoCampo(campo));
        ASSERT_TRUE(EsperaFoco("edtPercDesconto"));
        campo->selectAll();
        Digita(perc);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(Espera([&] { return Livre(f); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    };
    desconto("10", false);
    EXPECT_EQ(titulos.value(0), "Autoriza desconto acima do máximo");
    EXPECT_EQ(ValorDesconto(f), 5.0);
    // The refused 10 % falls back to the maximum: 5 % of 310.40 is 15.52. The focus stays on the
    // field so that another value can be typed.
    EXPECT_EQ(Controle<QLineEdit>(f, "edtVlrDesconto")->text(), "15,52");
    EXPECT_EQ(NomeFoco(), "edtPercDesconto");
    // 2 % is within it, but every general discount needs a supervisor here: released.
    desconto("2", true);
    EXPECT_EQ(titulos.value(1), "Autoriza desconto geral");
    EXPECT_EQ(ValorDesconto(f), 2.0);
    // 2 % of 310.40 is 6.208, rounded to 6.21, which leaves 310.40 - 6.21 = 304.19.
    EXPECT_EQ(Controle<QLabel>(f, "lblTotValorDesconto")->text(), "6,21");
    EXPECT_EQ(Controle<QLabel>(f, "lblTotValorLiquido")->text(), "304,19");
    EXPECT_EQ(grade->item(0, 9)->text(), "5,82");   // 291,00 of 310,40 takes its share

    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Espera([&] { return Livre(f) && f->Carregado && f->Pedido.CodCondPag == 4; }))
        << dialogos.Textos().join("|").toStdString();
    // Desconto keeps the percentage, while TotalPed holds the amount after the discount.
    EXPECT_EQ(ValorSQL("Select Cast(Desconto As Numeric(9,4)) || '|' || Cast(TotalPed As Numeric(15,2)) From Pedidos Where CodPed = 500")
                  .toString(),
              "2.0000|304.19");
    // The inner query sorts by product before List joins the prices, so the text has a known
    // order. The stored prices are those of the new condition, without the general discount.
    EXPECT_EQ(ValorSQL("Select List(Cast(PreVenda As Numeric(15,2)), ' ') From (Select PreVenda From PedidosItens Where CodPed = 500 "
                       "Order By CodPro)")
                  .toString(),
              "97.00 19.40");
}

// ---- A second workstation acts between the load and the key -----------------------------------------

// One unit of R-10 returned at another workstation while this window still shows 3: F5 gives back
// what is stored (2), so the unit comes back to stock once.
TEST_F(PVPosVendaJanelaDb, F5DeJanelaCarregadaAntesDeUmaDevolucaoDevolveOEstoqueUmaVez) {
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    // Confirms that the window holds the old quantity before the other workstation acts; otherwise
    // the test would prove nothing.
    ASSERT_EQ(f->Pedido.Produtos.value(0).Qtd, 3);
    // A separate connection plays the other workstation, so its write does not pass through this
    // window.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::vendas::TGravacaoDevolucao g;
    g.Pedido.CodPed = 500;
    g.Pedido.CodCli = 10;
    // The return is given the order as it stood with 3 units, and Item returns one of them.
    g.Pedido.Produtos = {{1, "R-10", 3, 100, 0, "N"}};
    g.Item = {1, "DEFEITO"};
    g.Usuario = "BETO";
    orv::vendas::GravaDevolucao(g, outra);
    ASSERT_DOUBLE_EQ(Estoque(1), 6);

    dialogos.Respostas = {true};
    Supervisor();
    roteiro.Quando<TfrmDinamico>(
        [](TfrmDinamico* d) {
            Digita("DESISTIU");
            QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
        },
        QStringLiteral("motivo"));
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(Espera([&] { return Livre(f) && Controle<QLabel>(f, "lblCancelado")->isVisible(); }))
        << "[" << roteiro.Pendentes().toStdString() << "][" << dialogos.Textos().join("|").toStdString() << "]";
    // Stock was 6 after the return, and the 2 units still stored bring it to 8. Using the 3 still
    // shown in the window would give 9.
    EXPECT_DOUBLE_EQ(Estoque(1), 8);
    EXPECT_DOUBLE_EQ(Estoque(2), 1);
    // The movements add up to the quantity sold: 1 from the return plus 2 from the cancellation.
    EXPECT_EQ(ValorSQL("Select Cast(Sum(QtdMov) As Integer) From ProdutosMov Where CodPro = 1").toInt(), 3);
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec").toInt(), 0);
}

// The order was received when F5 asked its questions; while the supervisor typed the motive, the
// receipt was undone at the cashier. The transaction decides again: nothing is written, the error
// says why and the window shows the order as it now stands.
TEST_F(PVPosVendaJanelaDb, F5RecusaQuandoORecebimentoEEstornadoDuranteOsDialogos) {
    ExecutaSQL("Insert into TerRec (CodTR, Usuario, Fechado) values (12, 'BIA', 'S')");
    ExecutaSQL("Insert into TerRecItens (CodTR, CodLanc, CodCli, Documento, NPrest) values (12, 1, 10, '500', 1)");
    ExecutaSQL("Update CtItRec Set DataPagto = '2026-06-25', ValPagto = 320 Where Documento = '500'");
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    QSqlDatabase outra = banco->AbreOutra("outra");
    // Joins into one text the number of stock movements and instalments, the cancelled flag, the
    // stock and the payment date. Coalesce keeps an empty date visible as a dash, because List
    // leaves nulls out.
    const auto retrato = [] {
        return ValorSQL("Select List(T, '#') From (Select Cast(Count(*) As VarChar(10)) T From ProdutosMov Union All "
                        "Select Cast(Count(*) As VarChar(10)) From CtItRec Union All Select Cancelado From Pedidos Where CodPed = 500 "
                        "Union All Select Cast(Estoque As VarChar(20)) From Produtos Where CodPro = 1 Union All "
                        "Select Coalesce(Cast(DataPagto As VarChar(10)), '-') From CtItRec Where Documento = '500')")
            .toString();
    };
    QString depoisDoEstorno;
    // Yes to the cancellation, yes to "PV já recebido!", no to the credit.
    dialogos.Respostas = {true, true, false};
    Supervisor();
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            // Runs while the motive dialog is open, after the questions were answered on the basis
            // of a received order. The snapshot is taken after the undo, so the later comparison
            // measures what F5 itself wrote.
            ExecutaSQL("Delete From TerRecItens", {}, outra);
            ExecutaSQL("Update CtItRec Set DataPagto = Null, ValPagto = 0 Where Documento = '500'", {}, outra);
            depoisDoEstorno = retrato();
            Digita("DESISTIU");
            QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
        },
        QStringLiteral("motivo"));
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(Espera([&] { return Livre(f) && !dialogos.Mensagens.empty(); }))
        << "[" << roteiro.Pendentes().toStdString() << "][" << dialogos.Textos().join("|").toStdString() << "]";
    EXPECT_TRUE(dialogos.Perguntas.contains("PV já recebido! Deseja continuar?"));
    // The whole list is compared, so an extra message would fail the test as well.
    EXPECT_EQ(dialogos.Textos(), QStringList{orv::vendas::kMsgErroCancelamento + orv::vendas::kMsgRecebimentoAlterado.arg(500)});
    EXPECT_EQ(retrato(), depoisDoEstorno);
    EXPECT_FALSE(Controle<QLabel>(f, "lblCancelado")->isVisible());
    // Waits for the reload, then checks that the window no longer treats the order as received.
    ASSERT_TRUE(Espera([&] { return f->Carregado && f->Pedido.CodPed == 500; }));
    EXPECT_FALSE(f->Pedido.Recebimento.Recebido());
}

// F6 begun, then a return at another workstation, then F6 saves: the old total and receivable are
// not written back; the message, and the order reloaded as stored.
TEST_F(PVPosVendaJanelaDb, F6DeJanelaAntigaNaoGravaACopiaVelha) {
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Espera([&] { return Controle<QPushButton>(f, "btnAlterar")->text() == "F6-Fechar Pedido"; }))
        << dialogos.Textos().join("|").toStdString();
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::vendas::TGravacaoDevolucao g;
    g.Pedido.CodPed = 500;
    g.Pedido.CodCli = 10;
    g.Pedido.Produtos = {{1, "R-10", 3, 100, 0, "N"}};
    g.Item = {1, "DEFEITO"};
    g.Usuario = "BETO";
    orv::vendas::GravaDevolucao(g, outra);
    auto* vendedor = Controle<QLineEdit>(f, "mseCodVen");
    // A real change is made to the seller, so that a wrongly accepted save would show as CodVen 2
    // in the final check.
    ASSERT_TRUE(orvteste::DigitaNoCampo(vendedor, "2"));
    // Discards earlier messages so that the wait and the comparison below concern the second F6.
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Espera([&] { return Livre(f) && !dialogos.Mensagens.empty(); })) << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{orv::vendas::kMsgPedidoAlteradoOutro});
    ASSERT_TRUE(Espera([&] { return f->Carregado && f->Pedido.CodPed == 500; }));
    EXPECT_EQ(Controle<QLabel>(f, "lblTotValorLiquido")->text(), "220,00");
    // Seller 1 and total 220.00 show that the other workstation's return stands and nothing from
    // this window was stored.
    EXPECT_EQ(ValorSQL("Select CodVen || '|' || Cast(TotalPed As Numeric(15,2)) From Pedidos Where CodPed = 500").toString(), "1|220.00");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) From CtItRec Where Documento = '500'").toDouble(), 220.0);
    // The filter looks for a change record in particular, so other audit rows do not affect the
    // result.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Relato Starting With 'ALTERACAO'").toInt(), 0);
}

}  // namespace

// F6 judges a changed payment form and condition by the sale's rule: an inactive condition, or a
// form the customer does not buy with, is refused with the change kept open and nothing written.
TEST_F(PVPosVendaJanelaDb, F6RecusaCondicaoInativaEFinalizadoraForaDaLista) {
    // With this row the customer has a list of accepted forms, and it contains form 1 alone. That
    // is what makes form 2 invalid later.
    ExecutaSQL("Insert into FinalizadorasClientes (CodCli, CodFinal) values (10, 1)");
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F6);
    ASSERT_TRUE(Espera([&] { return Controle<QPushButton>(f, "btnAlterar")->text() == "F6-Fechar Pedido"; }))
        << dialogos.Textos().join("|").toStdString();
    const auto digita = [&](const char* campo, const char* texto) {
        auto* e = Controle<QLineEdit>(f, campo);
        ASSERT_TRUE(orvteste::DigitaNoCampo(e, texto));
        Tecla(Qt::Key_Return);
    };
    // The steps build on each other in one open change. The middle one has no message and puts
    // back the valid condition 2, so the last refusal can come from the payment form alone.
    const struct {
        const char* campo;
        const char* texto;
        const char* mensagem;
        const char* foco;
    } passos[] = {
        {"mseCodCondPag", "3", "Condição de pagamento inválida!", "mseCodCondPag"},   // inactive
        {"mseCodCondPag", "2", nullptr, nullptr},
        {"mseCodFinal", "2", "Finalizadora inválida!", "mseCodFinal"},                 // not on the customer's list
    };
    for (const auto& p : passos) {
        SCOPED_TRACE(p.texto);
        digita(p.campo, p.texto);
        if (!p.mensagem) continue;
        Tecla(Qt::Key_F6);
        ASSERT_TRUE(Espera([&] { return Livre(f); }));
        // Messages accumulate over the steps, so the latest one is compared.
        EXPECT_EQ(dialogos.Textos().last(), QString::fromUtf8(p.mensagem));
        EXPECT_EQ(NomeFoco(), p.foco);
        EXPECT_EQ(Controle<QPushButton>(f, "btnAlterar")->text(), "F6-Fechar Pedido");
        // Form 1 and condition 2 are the values stored by SetUp, so this text shows that the
        // refused save left the order untouched.
        EXPECT_EQ(ValorSQL("Select CodFinal || '/' || CodCondPag From Pedidos Where CodPed = 500").toString(), "1/2");
        EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria").toInt(), 0);
    }
}

// Alt+E refused (the customer has no CPF) leaves the export button on; an export that fails once
// under way leaves it off until the order is loaded again.
TEST_F(PVPosVendaJanelaDb, AltEQueFalhaDesligaOBotao) {
    ExecutaSQL("Update Clientes Set CpfCli = Null Where CodCli = 10");
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    auto* botao = Controle<QWidget>(f, "btnExportarECF");
    ASSERT_TRUE(botao->isEnabled());
    dialogos.Respostas = {true};
    Tecla(Qt::Key_E, Qt::AltModifier);
    // The wait is for the refusal message, since in this case the button gives no signal by
    // changing state.
    ASSERT_TRUE(Espera([&] { return Livre(f) && !dialogos.Textos().isEmpty(); }))
        << dialogos.Perguntas.join("|").toStdString() << NomeFoco().toStdString();
    EXPECT_EQ(dialogos.Textos().join("|"), "Cliente sem CPF/CNPJ deve ser marcado como consumidor final!");
    EXPECT_TRUE(botao->isEnabled());

    // The window is not reopened, so the second attempt depends on the customer's CPF being read
    // again at export time.
    ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
    ExecutaSQL("Create Exception E_TESTE_PDV 'falha provocada'");
    // The trigger makes the insert into PDVPedVenda fail in the database, past the checks made
    // beforehand. The exception has to be created before the trigger that names it.
    ExecutaSQL("Create Trigger PDVPedVenda_Falha For PDVPedVenda Before Insert As Begin Exception E_TESTE_PDV; End");
    dialogos.Respostas = {true};
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return Livre(f) && !botao->isEnabled(); })) << dialogos.Textos().join("|").toStdString();
    // Looks for the text within all messages, because the earlier refusal may still be in the
    // list.
    EXPECT_TRUE(dialogos.Textos().join("|").contains("falha provocada")) << dialogos.Textos().join("|").toStdString();
    // The failed export must leave neither a number on the order nor a header row in the point of
    // sale's table.
    EXPECT_TRUE(ValorSQL("Select CodPedEcf From Pedidos Where CodPed = 500").isNull());
    EXPECT_EQ(ValorSQL("Select Count(*) From PDVPedVenda").toInt(), 0);
}

// F6 pressed while an amount is still being typed saves that amount, thousands and all, as if the
// field had been left first.
TEST_F(PVPosVendaJanelaDb, F6GravaOValorAindaEmEdicao) {
    // The dot groups thousands and the comma marks decimals: 1.500 means 1500, not one and a half,
    // and 1.000,50 means 1000.5.
    const struct {
        const char* campo;
        const char* texto;
        const char* coluna;
        double valor;
    } casos[] = {
        {"edtFrete", "1.500", "ValFrete", 1500},
        {"edtDespAce", "1.000,50", "ValDespAce", 1000.5},
    };
    TfrmPV* f = AbreECarrega();
    ASSERT_TRUE(f);
    // Both cases run on the same window without a reset, so the second save happens on an order
    // that already carries the freight from the first.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        dialogos.Respostas = {true};
        Tecla(Qt::Key_F6);
        ASSERT_TRUE(Espera([&] { return Controle<QPushButton>(f, "btnAlterar")->text() == "F6-Fechar Pedido"; }))
            << dialogos.Textos().join("|").toStdString();
        auto* campo = Controle<QLineEdit>(f, c.campo);
        ASSERT_TRUE(campo->isEnabled());
        // No Return follows the typing, so the field still has the focus and its text is
        // uncommitted when F6 arrives.
        ASSERT_TRUE(orvteste::DigitaNoCampo(campo, c.texto));
        Tecla(Qt::Key_F6);
        ASSERT_TRUE(Espera([&] { return Livre(f) && Controle<QPushButton>(f, "btnAlterar")->text() == "F6 - Alterar      "; }))
            << dialogos.Textos().join("|").toStdString();
        // A column name cannot be a bound parameter, so it is placed in the text; it comes from
        // the fixed table above.
        EXPECT_DOUBLE_EQ(ValorSQL(QString("Select %1 From Pedidos Where CodPed = 500").arg(c.coluna)).toDouble(), c.valor)
            << dialogos.Textos().join("|").toStdString();
        // The receivable is the order's total with its freight and expenses.
        EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(ValPrest) From CtItRec Where Documento = '500'").toDouble(),
                         ValorSQL("Select TotalPed + ValFrete + ValDespAce From Pedidos Where CodPed = 500").toDouble());
    }
}
