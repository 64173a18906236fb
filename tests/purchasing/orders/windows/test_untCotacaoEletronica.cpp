// Electronic quotations as the buyer works them, by keys from "Pedidos de Compra": the order
// published to a quotation group (one e-mail per supplier through the SMTP stand-in), the answers
// arriving as the online tool writes them, the comparison with a winner changed under a
// supervisor's authorisation, and the orders to suppliers generated from the winners.
#include "foundation/ChaveLoja.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "partners/Autorizacao.h"
#include "shell/Login.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "purchasing/orders/CotacaoEletronica.h"
#include "purchasing/orders/windows/untCompararCotacaoEletronica.h"
#include "purchasing/orders/windows/untPedCompra.h"
#include "purchasing/orders/windows/untPublicaCotacao.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "shell/windows/FormDinamico.h"
#include "support/DialogoArquivo.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/LePlanilha.h"
#include "support/ServicoSubstituto.h"
#include "support/ServidorTls.h"
#include "support/Tela.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace orv;
using namespace orvteste;
using orvteste::RespostaAncora;
using orvteste::TServicoSubstituto;

namespace {

class CotacaoEletronicaJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // The seeding below needs the database that the base class prepares, and a skip there does
        // not end this function.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (40, 'BP6ES', 'V40', 1, 1, 'N', 0, 1000)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (41, 'BPR7', 'V41', 1, 1, 'N', 0, 10)");
        ExecutaSQL("Insert into FornecGrupoCotacao (CodGrupoCotacao, DescGrupoCotacao) values (1, 'VELAS')");
        // Two addresses in one field: the tests check that the mail goes to the first one only.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EMail, Senha, CodGrupoCotacao) "
                   "values (3, 'DISTRIBUIDORA SUL', 'compras@sul.com.br; outro@sul.com.br', 'x', 1)");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EMail, Senha, CodGrupoCotacao) "
                   "values (4, 'AUTO NORTE', 'vendas@norte.com.br', 'y', 1)");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'JOAO', 'S', 0)");
        // Stored as the hash of "ABC", the password the tests type in the authorisation window.
        ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, Senha) values ('SUPER', 'SUPERVISOR', ?)", {HashSenha("ABC")});
        // The right is kept by user and module. SUPER, who authorises the change of winner in the
        // tests, receives PE1 of module 110.
        ExecutaSQL("Insert into Acesso (Usuario, CodModulo, PE1) values ('SUPER', 110, 'S')");
        ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, Observacao) values (7, Current_Date, 'URGENTE')");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (7, 40, 2, 1000)");
        ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (7, 41, 3, 10)");
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS'");
        // The configuration is held in memory, so it is read again after the update. The mail's
        // subject is checked for this company name.
        cdsConfig().Carrega();
    }
    void TearDown() override {
        // The comparison window is reached through a global pointer and the tests leave it open.
        // It is destroyed before the base class takes down what it works on.
        if (frmCompararCotacaoEletronica) delete frmCompararCotacaoEletronica;
        if (servidor.state() != QProcess::NotRunning) {
            servidor.closeWriteChannel();
            if (!servidor.waitForFinished(10000)) {
                servidor.kill();
                servidor.waitForFinished(10000);
            }
        }
        // The count of password attempts is not part of the fixture, so it is cleared here to keep
        // one test's attempts out of the next.
        TTentativasSenha::Zera();
        JanelaPrincipalDb::TearDown();
    }
    bool SobeSmtp() {
        servidor.setProgram(QStringLiteral("python3"));
        // The password goes only inside TLS: the stand-in offers STARTTLS with a certificate made here.
        if (!certificados.Prontos()) return false;
        servidor.setArguments({DirTestes() + QStringLiteral("/finance/servidor_smtp.py"), caixa.path(), certificados.Certificado(),
                               certificados.Chave()});
        servidor.start();
        if (!servidor.waitForStarted(30000)) return false;
        QByteArray linha;
        while (!linha.contains('\n') && servidor.waitForReadyRead(30000)) linha += servidor.readAllStandardOutput();
        const int porta = linha.trimmed().toInt();
        // The certificate is made for the test and no public authority vouches for it, so its own
        // authority is handed to the program's settings.
        Instalacao::DefineValor("Email/CertificadoCA", certificados.CertificadoCA());
        ExecutaSQL("Update Config set EmailServ = 'loja@pecas.com.br', ServSmtp = '127.0.0.1', PortServ = ?, SSL = 'N', "
                   "TLS = 'S', SenhaSmtp = ?",
                   {porta, CodificaLoja("segredo")});
        return porta > 0;
    }
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    QTemporaryDir caixa;
    orvteste::TCertificadosTeste certificados;
    // Declared last and so destroyed first: the process is gone before the message folder and the
    // certificates it was given.
    QProcess servidor;
};

// QStringList::last() must not be called on an empty list. The empty text lets a wait begin before
// the first message or question has arrived.
QString Ultima(const QStringList& l) { return l.isEmpty() ? QString() : l.last(); }

}  // namespace

// The whole path in one test: publish, receive answers, change a winner, generate the order. Each
// stage works on the rows left by the one before, so the stages cannot be reordered.
TEST_F(CotacaoEletronicaJanelaDb, PublicaAoGrupoComparaComVencedorAutorizadoEGeraOrdens) {
    ASSERT_TRUE(SobeSmtp());
    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), 7);

    // Published to the group "VELAS": both suppliers, one e-mail each at the first address.
    roteiro.Quando<TfrmPublicacotacao>([&](TfrmPublicacotacao* p) {
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        EXPECT_TRUE(TabAte("edtCodGrupo"));
        // The group's code alone is enough: Enter fills in the description and moves to the
        // button, which Space then presses.
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(p->findChild<QLineEdit*>("edtDescGrupo")->text(), "VELAS");
        EXPECT_EQ(NomeFoco(), "btnIncluir");
        Tecla(Qt::Key_Space);
        // Two rows are expected from one press, one for each supplier of the group.
        EXPECT_TRUE(Espera([&] { return p->Publicados().size() == 2; })) << dialogos.Textos().join('|').toStdString();
        EXPECT_EQ(p->findChild<QLabel*>("lblStatus")->text(), "Aberta");
        EXPECT_TRUE(SalvaTela(p, "cotacaoeletronica/publicacao.png"));
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(ClicaBotao(j, "btnPublicar"));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Cotação enviada com sucesso!")) << dialogos.Textos().join('|').toStdString();
    for (const char* m : {"msg1.eml", "msg2.eml"}) EXPECT_TRUE(QFile::exists(caixa.filePath(m))) << m;
    QFile primeiro(caixa.filePath("msg1.eml"));
    ASSERT_TRUE(primeiro.open(QIODevice::ReadOnly));
    const QByteArray m1 = primeiro.readAll();
    // The saved file opens with the recipient, an empty line and then the message. Exactly one
    // address before the empty line shows that the supplier's second one was left out.
    EXPECT_TRUE(m1.startsWith("compras@sul.com.br\n\n")) << m1.left(100).toStdString();
    EXPECT_TRUE(m1.contains("COTACAO 7 - AUTO PECAS ORVALIS"));
    const int cotSul = ValorSQL("Select CodCotacao From CotacaoFornecedor Where CodFor = 3").toInt();
    const int cotNorte = ValorSQL("Select CodCotacao From CotacaoFornecedor Where CodFor = 4").toInt();
    // Each supplier has a quotation code of his own, given in sequence. The answers below are tied
    // to these codes and not to the order's.
    EXPECT_EQ(cotNorte, cotSul + 1);

    // The answers, as the online tool writes them.
    const std::tuple<int, int, double> respostas[] = {
        {cotSul, 40, 1234.5}, {cotSul, 41, 12}, {cotNorte, 40, 1300}, {cotNorte, 41, 10}};
    // The answers carry quantity 2 for both products although the order asks for 3 of BPR7. That
    // difference shows later which quantity the generated order takes.
    for (const auto& [cot, pro, preco] : respostas)
        ExecutaSQL("Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) values (?, ?, 2, ?)", {cot, pro, preco});

    Ativa(j);
    ASSERT_TRUE(ClicaBotao(j, "btnComparar"));
    // This window is not scripted on roteiro. The test goes on beside it, so it waits until the
    // window exists and is active.
    ASSERT_TRUE(Espera([] { return frmCompararCotacaoEletronica && frmCompararCotacaoEletronica->isActiveWindow(); }));
    auto* c = frmCompararCotacaoEletronica;
    ASSERT_EQ(c->Itens().size(), 2u);
    auto* itens = c->findChild<QTableWidget*>("grdItens");
    // Before anyone chooses, the lowest answer is shown as winner: 1.234,50 against 1.300,00 here,
    // and 10,00 against 12,00 for BPR7.
    EXPECT_EQ(itens->item(0, 4)->text(), "DISTRIBUIDORA SUL");
    EXPECT_EQ(itens->item(0, 5)->text(), "1.234,50");
    EXPECT_EQ(itens->item(1, 4)->text(), "AUTO NORTE");

    // BP6ES goes to AUTO NORTE under the supervisor's authorisation, asked once.
    auto* resp = c->findChild<QTableWidget*>("grdRespostas");
    ASSERT_TRUE(ClicaNaGrade(resp));
    // The answers of the current item stand with the cheapest first, so one row down from SUL is
    // AUTO NORTE.
    Tecla(Qt::Key_Down);
    EXPECT_EQ(resp->item(resp->currentRow(), 0)->text(), "AUTO NORTE");
    // F2 asks a question as well as opening the authorisation window: the answer goes here and the
    // window's keys go in the script.
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAutorizaOperacao>([](TfrmAutorizaOperacao* a) {
        EXPECT_EQ(a->windowTitle(), "Definir vencedor");
        Digita("SUPER");
        Tecla(Qt::Key_Return);
        Digita("ABC");
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(Espera([&] { return itens->item(0, 4)->text() == "AUTO NORTE"; })) << dialogos.Textos().join('|').toStdString();
    // The choice is stored on the order's item as the supplier's code, not in the quotation.
    EXPECT_EQ(ValorSQL("Select CodForVenc From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 40").toInt(), 4);
    EXPECT_TRUE(SalvaTela(c, "cotacaoeletronica/comparativo.png"));

    // The orders: one, to AUTO NORTE, with both items at its prices.
    c->activateWindow();
    EXPECT_TRUE(Espera([&] { return c->isActiveWindow(); }));
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Informe o comprador responsável");
        Digita("1");
        Tecla(Qt::Key_Return);
        // The name appears once the code has been entered, which shows that the buyer was found
        // before the window is confirmed.
        EXPECT_EQ(d->findChild<QLabel*>("lblComprador")->text(), "JOAO");
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Tecla(Qt::Key_G, Qt::AltModifier);   // the button acts a moment later
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    auto* ordens = c->findChild<QTableWidget*>("grdOrdens");
    // One order and not two: AUTO NORTE won BPR7 by price and BP6ES by choice, and the items of
    // one supplier go into one order.
    EXPECT_TRUE(Espera([&] { return ordens->rowCount() == 1; })) << dialogos.Textos().join('|').toStdString();
    // Generating also brings the tab with the orders to the front.
    EXPECT_EQ(c->findChild<QTabWidget*>("pgcComparativo")->currentIndex(), 2);
    EXPECT_EQ(ordens->item(0, 2)->text(), "AUTO NORTE");
    // BPR7 counts 3, the quantity of the order, not the 2 written in the answer.
    EXPECT_EQ(ordens->item(0, 4)->text(), "2.630,00");   // 2 x 1.300,00 + 3 x 10,00
    // A generated order is a row of the same table as the buyer's order, marked by OrdemCompra and
    // pointing back through CodPedRel.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra Where CodPedRel = 7 and OrdemCompra = 'S' and CodVen = 1").toInt(), 1);
    EXPECT_TRUE(SalvaTela(c, "cotacaoeletronica/ordens.png"));

    // A second generation is refused.
    {
        auto* abas = c->findChild<QTabWidget*>("pgcComparativo");
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(0).center());
        // The generation left the window on the orders tab. The second attempt starts again from
        // the items, as the first did.
        ASSERT_TRUE(Espera([&] { return abas->currentIndex() == 0; }));
    }
    Ativa(c);
    ASSERT_TRUE(orvteste::ClicaNaGrade(c->findChild<QTableWidget*>("grdItens")));
    Tecla(Qt::Key_G, Qt::AltModifier);
    // The refusal rests on the orders already made for order 7, so choosing the winners again does
    // not open the way to a second set.
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Ja existem ordens de compra geradas para esse pedido!"); }));
}

TEST_F(CotacaoEletronicaJanelaDb, PrecoAlteradoItemRetiradoECotacaoFechadaPorOutraEstacao) {
    // Published without the window, so no mail server is needed. The codes come back in the order
    // of the suppliers: cot[0] is SUL and cot[1] is AUTO NORTE.
    const std::vector<int> cot = compras::PublicaCotacao(7, {3, 4});
    ASSERT_EQ(cot.size(), 2u);
    const std::tuple<int, int, double> respostas[] = {{cot[0], 40, 1234.5}, {cot[0], 41, 12}, {cot[1], 40, 1300}, {cot[1], 41, 10}};
    for (const auto& [c, pro, preco] : respostas)
        ExecutaSQL("Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) values (?, ?, 2, ?)", {c, pro, preco});
    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), 7);
    ASSERT_TRUE(ClicaBotao(j, "btnComparar"));
    ASSERT_TRUE(Espera([] { return frmCompararCotacaoEletronica && frmCompararCotacaoEletronica->isActiveWindow(); }));
    auto* c = frmCompararCotacaoEletronica;
    auto* itens = c->findChild<QTableWidget*>("grdItens");
    auto* resp = c->findChild<QTableWidget*>("grdRespostas");
    ASSERT_EQ(itens->rowCount(), 2);

    // F5 on AUTO NORTE's answer for BP6ES: 1.200,00 typed; the shown winner follows the cheapest.
    const auto novoPreco = [](const QString& digitos) {
        // Builds the script for the price window. The text is captured by value because the script
        // runs after this function has returned.
        return [digitos](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Informe novo preço");
            // The field is selected whole first, so that the typed price replaces what is there
            // instead of being added to it.
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Digita(digitos);
            Tecla(Qt::Key_Return);
        };
    };
    ASSERT_TRUE(ClicaNaGrade(resp));
    Tecla(Qt::Key_Down);
    ASSERT_EQ(resp->item(resp->currentRow(), 0)->text(), "AUTO NORTE");
    roteiro.Quando<QInputDialog>(novoPreco("1.200,00"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // 1.200,00 is now below SUL's 1.234,50, so the winner changes without F2.
    EXPECT_TRUE(Espera([&] { return itens->item(0, 4)->text() == "AUTO NORTE"; })) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(itens->item(0, 5)->text(), "1.200,00");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Preco From CotacaoFornecedorProd Where CodCotacao = ? and CodPro = 40", {cot[1]}).toDouble(),
                     1200);
    // The winner on the screen is worked out from the prices. Nothing is stored on the item until
    // somebody chooses one.
    EXPECT_TRUE(ValorSQL("Select CodForVenc From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 40").isNull());
    EXPECT_TRUE(SalvaTela(c, "cotacaoeletronica/preco_alterado.png"));

    // F2 on SUL for BP6ES asks the supervisor; F2 on SUL for BPR7, in the same showing, does not.
    Ativa(c);
    ASSERT_TRUE(ClicaNaGrade(resp));
    // The new price put AUTO NORTE in front, so SUL is now in row 1. The name is checked before F2
    // acts on the row.
    resp->setCurrentCell(1, 0);
    ASSERT_EQ(resp->item(1, 0)->text(), "DISTRIBUIDORA SUL");
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmAutorizaOperacao>([](TfrmAutorizaOperacao*) {
        Digita("SUPER");
        Tecla(Qt::Key_Return);
        Digita("ABC");
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(ValorSQL("Select CodForVenc From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 40").toInt(), 3);
    // After a choice the window moves on to the next item. Without this wait the next F2 could
    // still act on BP6ES.
    ASSERT_TRUE(Espera([&] { return itens->currentRow() == 1; }));
    Ativa(c);
    ASSERT_TRUE(ClicaNaGrade(resp));
    // For BPR7 the order is 10,00 from AUTO NORTE and then 12,00 from SUL, so SUL is in row 1
    // again.
    resp->setCurrentCell(1, 0);
    ASSERT_EQ(resp->item(1, 0)->text(), "DISTRIBUIDORA SUL");
    dialogos.Respostas = {true};
    Tecla(Qt::Key_F2);
    EXPECT_EQ(ValorSQL("Select CodForVenc From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 41").toInt(), 3);
    // No authorisation window is waiting: the one given for BP6ES still holds while this window
    // stays open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Del on BPR7: it leaves the quotation.
    Ativa(c);
    ASSERT_TRUE(ClicaNaGrade(itens));
    itens->setCurrentCell(1, 1);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Delete);
    EXPECT_TRUE(Espera([&] { return itens->rowCount() == 1; })) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja excluir cotação do produto BPR7?");
    // Del does not remove the item from the order. It is only marked as not to be quoted, and the
    // grid leaves it out.
    EXPECT_EQ(ValorSQL("Select Cotar From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 41").toString(), "N");

    // The top 3 of what is left, and its export.
    auto* abas = c->findChild<QTabWidget*>("pgcComparativo");
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(1).center());
    ASSERT_TRUE(Espera([&] { return abas->currentIndex() == 1; }));
    auto* top3 = c->findChild<QTableWidget*>("grdTop3");
    // Only BP6ES is left, so the tab must already follow the deletion just made.
    ASSERT_TRUE(Espera([&] { return top3->rowCount() == 1; }));
    EXPECT_EQ(c->findChild<QLabel*>("lblCotados")->text(), "1 ítens cotados");
    EXPECT_TRUE(SalvaTela(c, "cotacaoeletronica/top3.png"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("top3.xlsx");
    roteiro.Quando<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Exportação Excel");
        EscolheArquivo(d, arquivo);
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so the file dialog's own version still runs.
        static_cast<QDialog*>(d)->accept();
    });
    ASSERT_TRUE(ClicaBotao(c, "btnExportar"));
    // Both are awaited, since the file is written only after the dialog has been accepted.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QFile::exists(arquivo); })) << roteiro.Pendentes().toStdString();
    const QStringList planilha = LinhasPlanilha(arquivo);
    // A heading and one product. The helper joins the cells of a row with tabs, which is why the
    // checks look for them.
    ASSERT_EQ(planilha.size(), 2) << planilha.join('\n').toStdString();
    EXPECT_TRUE(planilha[1].startsWith("BP6ES\t")) << planilha[1].toStdString();
    EXPECT_TRUE(planilha[1].contains("\tAUTO NORTE\t")) << planilha[1].toStdString();
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(0).center());
    ASSERT_TRUE(Espera([&] { return abas->currentIndex() == 0; }));

    // Another workstation closes the quotation after the window loaded it: the price stays, the
    // database's refusal reaches the screen in Portuguese only.
    {
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        // Returns how many suppliers' quotations were closed. The comparison window hears nothing
        // of it and still offers the price change.
        EXPECT_EQ(compras::FinalizaCotacao(7, outra), 2);
    }
    Ativa(c);
    ASSERT_TRUE(ClicaNaGrade(resp));
    // Row 0 is AUTO NORTE at 1.200,00, the answer whose stored price is checked at the end.
    resp->setCurrentCell(0, 0);
    roteiro.Quando<QInputDialog>(novoPreco("1.100,00"));
    dialogos.Respostas = {true};
    // Earlier steps may have left messages, so a new one is recognised by the longer list and only
    // then read.
    const int antes = dialogos.Textos().size();
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().size() > antes; })) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Cotação ja foi encerrada!");
    // The attempted 1.100,00 was not written. The price typed before the closing stands.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Preco From CotacaoFornecedorProd Where CodCotacao = ? and CodPro = 40", {cot[1]}).toDouble(),
                     1200);
}

TEST_F(CotacaoEletronicaJanelaDb, PrecosDaRedeConsultadosECotacaoFechadaPorOutraEstacao) {
    // The CNPJ is the same number as the RedeAncora/Cnpj setting below, which ties this supplier
    // to the network. His row is the one that brings up the query button.
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor, EMail, Senha) "
               "values (9, 'REDE ANCORA', '12345678000190', 'oc@rede.com.br', 'z')");
    // Only BP6ES receives a CNA. BPR7 stays without one, to show that it is counted in a message
    // and not queried.
    ExecutaSQL("Update Produtos Set CNA = '123' Where CodPro = 40");
    ExecutaSQL("Update Config Set CnpjEmp = '98765432000110'");
    cdsConfig().Carrega();
    const std::vector<int> cot = compras::PublicaCotacao(7, {9});
    ASSERT_EQ(cot.size(), 1u);
    TServicoSubstituto s("");
    // The reply is chosen by what the request contains: payment conditions, simulated order, or
    // else the product search.
    s.DefineResponde([](const QByteArray& pedido) {
        if (pedido.contains("criterionCondicoesPagamento"))
            return RespostaAncora("<Retorno><Condicoes><Condicao><Codigo>861</Codigo><Descricao>30 DIAS</Descricao></Condicao>"
                                  "<Condicao><Codigo>900</Codigo><Descricao>A VISTA</Descricao></Condicao></Condicoes></Retorno>",
                                  "");
        if (pedido.contains("GerarOrdemCompra"))
            return RespostaAncora("<Retorno><Cabecalho/><Itens><Item><Seq>1</Seq><Cna>123</Cna><A/><B/><C/><D/><Q1>2</Q1>"
                                  "<Q2>2</Q2><P>1.012,34</P></Item></Itens></Retorno>",
                                  "");
        return RespostaAncora("<Retorno><Resultados><Produto><Descricao>VELA NGK</Descricao><EAN>7891234567895</EAN>"
                              "</Produto></Resultados></Retorno>",
                              "");
    });
    Instalacao::DefineValor("RedeAncora/Url", s.Url());
    Instalacao::DefineValor("RedeAncora/Cnpj", "12345678000190");
    QDir(PastaPrograma()).mkpath("tokengenerator");
    // The program takes its access token from this file in its own folder, so it has to exist and
    // be closed before the query.
    QFile token(QDir(PastaPrograma()).filePath("tokengenerator/ARATokenGenerator.txt"));
    ASSERT_TRUE(token.open(QIODevice::WriteOnly));
    token.write("TOKEN-DA-LOJA\n");
    token.close();

    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), 7);

    const auto condicao = [](TfrmDinamico* d) {
        EXPECT_EQ(d->windowTitle(), "Escolha condição pagto.");
        EXPECT_EQ(d->findChild<QTableWidget*>("grdCondicoes")->rowCount(), 2);
        Tecla(Qt::Key_C, Qt::AltModifier);
    };
    roteiro.Quando<TfrmPublicacotacao>([&](TfrmPublicacotacao* p) {
        auto* consultar = p->findChild<QPushButton*>("btnConsultarAncora");
        EXPECT_TRUE(ClicaNaGrade(p->findChild<QTableWidget*>("grdPublicados")));
        Tecla(Qt::Key_Home);
        // The button depends on the row the grid stands on, so it is looked for only after a row
        // has been made current.
        EXPECT_TRUE(Espera([&] { return consultar->isVisible(); }));
        EXPECT_TRUE(SalvaTela(p, "cotacaoeletronica/rede_ancora.png"));
        // The network's prices: BP6ES served whole, BPR7 without CNA asked nothing.
        roteiro.Quando<TfrmDinamico>(condicao, "condição");
        EXPECT_TRUE(ClicaBotao(p, "btnConsultarAncora"));
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("1 produtos estão sem CNA e não foram consultados!"); }))
            << dialogos.Textos().join('|').toStdString();
        // Another workstation closes the quotation while this window still shows it open.
        {
            QSqlDatabase outra = banco->AbreOutra("estacao2");
            // Only the network's supplier was published, hence 1.
            EXPECT_EQ(compras::FinalizaCotacao(7, outra), 1);
        }
        // Still the old state: the window has not noticed the closing, so the refusal below cannot
        // come from what it shows.
        EXPECT_EQ(p->findChild<QLabel*>("lblStatus")->text(), "Aberta");
        p->activateWindow();
        EXPECT_TRUE(Espera([&] { return p->isActiveWindow(); }));
        roteiro.Quando<TfrmDinamico>(condicao, "condição de novo");
        EXPECT_TRUE(ClicaBotao(p, "btnConsultarAncora"));
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().last() == "Não é possível consultar Cotação finalizada!"; }))
            << dialogos.Textos().join('|').toStdString();
        // The refusal also makes the window read the state again, so the buyer sees why he was
        // stopped.
        EXPECT_TRUE(Espera([&] { return p->findChild<QLabel*>("lblStatus")->text() == "Finalizada"; }));
        p->activateWindow();
        EXPECT_TRUE(Espera([&] { return p->isActiveWindow(); }));
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(ClicaBotao(j, "btnPublicar"));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    const auto preco = [&](int pro) {
        // A missing row or an empty price also reads as 0 here, so the check on BPR7 says that it
        // has no price, not that a row exists.
        return ValorSQL("Select Preco From CotacaoFornecedorProd Where CodCotacao = ? and CodPro = ?", {cot[0], pro}).toDouble();
    };
    // The reply's "1.012,34" is read in Brazilian notation, point for thousands and comma for
    // decimals.
    EXPECT_DOUBLE_EQ(preco(40), 1012.34);
    EXPECT_DOUBLE_EQ(preco(41), 0);
    // The description found by the search is written to the order's item as well.
    EXPECT_EQ(ValorSQL("Select DescPro From PedidoDeCompraItens Where CodPedCompra = 7 and CodPro = 40").toString(), "VELA NGK");
    EXPECT_EQ(s.Pedidos(), 6);   // conditions, search and simulated order, twice
}

TEST_F(CotacaoEletronicaJanelaDb, EmailQueFalhouReenviadoEPublicacaoSobreCotacaoFechadaPorOutraEstacao) {
    // The mail settings filled, the server not there.
    ExecutaSQL("Update Config set EmailServ = 'loja@pecas.com.br', ServSmtp = '127.0.0.1', PortServ = 1, SSL = 'N', "
               "TLS = 'S', SenhaSmtp = ?",
               {CodificaLoja("segredo")});
    // The settings point to a port of this machine where no mail server is expected, so publishing
    // meets a failed connection and not missing settings.
    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), 7);

    roteiro.Quando<TfrmPublicacotacao>([&](TfrmPublicacotacao* p) {
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        Digita("3");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "btnIncluir");
        Tecla(Qt::Key_Space);
        // Published, but not called a success: the supplier is named and the row stands.
        EXPECT_TRUE(Espera([&] { return p->Publicados().size() == 1; })) << dialogos.Textos().join('|').toStdString();
        EXPECT_FALSE(dialogos.Textos().contains("Cotação enviada com sucesso!"));
        EXPECT_TRUE(dialogos.Textos().last().startsWith("A cotação foi publicada, mas o e-mail não foi enviado para: "
                                                        "DISTRIBUIDORA SUL."))
            << dialogos.Textos().join('|').toStdString();

        // The server back: "&Enviar Email" writes to the supplier's first address.
        EXPECT_TRUE(SobeSmtp());
        p->activateWindow();
        EXPECT_TRUE(Espera([&] { return p->isActiveWindow(); }));
        EXPECT_TRUE(ClicaNaGrade(p->findChild<QTableWidget*>("grdPublicados")));
        Tecla(Qt::Key_Home);
        dialogos.Respostas = {true};
        Tecla(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().last() == "Email reenviado com sucesso!"; }))
            << dialogos.Textos().join('|').toStdString();
        EXPECT_EQ(dialogos.Perguntas.last(), "Deseja reenviar e-mail para DISTRIBUIDORA SUL");
        QFile m(caixa.filePath("msg1.eml"));
        EXPECT_TRUE(m.open(QIODevice::ReadOnly) && m.readAll().startsWith("compras@sul.com.br\n\n"));

        // Another workstation closes the quotation after this window showed it open: the next
        // supplier is refused by the stored state, nothing written.
        {
            QSqlDatabase outra = banco->AbreOutra("estacao2");
            // One supplier has been published so far, so one quotation is closed.
            EXPECT_EQ(compras::FinalizaCotacao(7, outra), 1);
        }
        EXPECT_EQ(p->findChild<QLabel*>("lblStatus")->text(), "Aberta");
        p->activateWindow();
        EXPECT_TRUE(Espera([&] { return p->isActiveWindow(); }));
        // Tab moves between the grid's cells: the code field is clicked.
        EXPECT_TRUE(ClicaNoCampo(p->findChild<QLineEdit*>("edtCodFor")));
        Digita("4");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "btnIncluir");
        Tecla(Qt::Key_Space);
        // The press reaches the database's state and is refused there, although the label still
        // showed an open quotation.
        EXPECT_TRUE(Espera([&] { return dialogos.Textos().last() == compras::kMsgCotacaoFinalizada; }))
            << dialogos.Textos().join('|').toStdString();
        // No second message: a refused publication must not invite the supplier either.
        EXPECT_FALSE(QFile::exists(caixa.filePath("msg2.eml")));
        p->activateWindow();
        EXPECT_TRUE(Espera([&] { return p->isActiveWindow(); }));
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(ClicaBotao(j, "btnPublicar"));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // Only the first supplier's row exists, so the refused one left nothing behind.
    EXPECT_EQ(ValorSQL("Select Count(*) From CotacaoFornecedor Where CodPedCompra = 7").toInt(), 1);
}

TEST_F(CotacaoEletronicaJanelaDb, OfertaAceitaEExcluidaPorTeclas) {
    const std::vector<int> cot = compras::PublicaCotacao(7, {3, 4});
    ASSERT_EQ(cot.size(), 2u);
    ExecutaSQL("Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) values (?, 40, 2, 1234.5)", {cot[0]});
    ExecutaSQL("Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) values (?, 40, 2, 1300)", {cot[1]});
    // AUTO NORTE answered 1.300,00 for BP6ES and also offers another maker's part at 1.100,00,
    // below SUL's 1.234,50.
    ExecutaSQL("Insert into CotacaoOferta (CodCotacao, CodPro, CodOferta, CodProFabr, Fabricante, Valor, Estoque) "
               "values (?, 40, 1, 'BP6ES-X', 'NGK', 1100, 8)",
               {cot[1]});
    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(ClicaBotao(j, "btnComparar"));
    ASSERT_TRUE(Espera([] { return frmCompararCotacaoEletronica && frmCompararCotacaoEletronica->isActiveWindow(); }));
    auto* c = frmCompararCotacaoEletronica;
    auto* abas = c->findChild<QTabWidget*>("pgcComparativo");
    // Clicks a tab and says whether it came to the front, so that each change of tab can be
    // checked with ASSERT.
    const auto aba = [&](int i) {
        QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(i).center());
        return Espera([&] { return abas->currentIndex() == i; });
    };
    auto* itens = c->findChild<QTableWidget*>("grdItens");
    auto* resp = c->findChild<QTableWidget*>("grdRespostas");

    // The offer is below the best answer: listed in red, accepted by its button.
    ASSERT_TRUE(aba(3));
    auto* produtos = c->findChild<QTableWidget*>("grdOfertas");
    auto* ofertas = c->findChild<QTableWidget*>("grdOfertasItens");
    ASSERT_EQ(produtos->rowCount(), 1);
    // The best answer so far, against which the offer is compared. 1.100,00 is lower, hence the
    // red.
    EXPECT_EQ(produtos->item(0, 5)->text(), "1.234,50");
    ASSERT_EQ(ofertas->rowCount(), 1);
    EXPECT_EQ(ofertas->item(0, 4)->text(), "1.100,00");
    EXPECT_EQ(ofertas->item(0, 1)->foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(SalvaTela(c, "cotacaoeletronica/ofertas.png"));
    ASSERT_TRUE(ClicaNaGrade(ofertas));
    dialogos.Respostas = {true};
    ASSERT_TRUE(ClicaBotao(c, "btnAceitarOferta"));
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja aceitar a oferta para o produto BP6ES-X");
    // Accepting writes the offer into the supplier's own answer, with a note of the part and its
    // maker.
    EXPECT_EQ(ValorSQL("Select Observacao From CotacaoFornecedorProd Where CodCotacao = ? and CodPro = 40", {cot[1]}).toString(),
              "PRODUTO OFERTADO-BP6ES-X-NGK");

    // Back on the comparison the accepted offer wins; "Excluir oferta" answered No keeps it, Yes drops it.
    ASSERT_TRUE(aba(0));
    // The cell is tested before it is read, since the grid may be in the middle of being filled
    // again.
    ASSERT_TRUE(Espera([&] { return itens->item(0, 5) && itens->item(0, 5)->text() == "1.100,00"; }))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(itens->item(0, 4)->text(), "AUTO NORTE");
    itens->setCurrentCell(0, 1);
    ASSERT_TRUE(ClicaNaGrade(resp));
    resp->setCurrentCell(0, 0);
    auto* excluir = c->findChild<QPushButton*>("btnExcluirOferta");
    // The button follows the answer chosen: it is enabled on the row that carries an accepted
    // offer.
    ASSERT_TRUE(excluir->isEnabled());
    dialogos.Respostas = {false};
    ASSERT_TRUE(ClicaBotao(c, "btnExcluirOferta"));
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja excluir a oferta?");
    // Answering No must leave the link between the answer and its offer as it was.
    EXPECT_EQ(ValorSQL("Select CodOferta From CotacaoFornecedorProd Where CodCotacao = ? and CodPro = 40", {cot[1]}).toInt(), 1);
    dialogos.Respostas = {true};
    // The button kept the focus after the first click, so Space presses it again.
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(Espera([&] { return itens->item(0, 4) && itens->item(0, 4)->text() == "DISTRIBUIDORA SUL"; }))
        << dialogos.Textos().join('|').toStdString();
    // Dropping the offer does not bring back the earlier 1.300,00. The price becomes 0, and an
    // answer without a price neither competes nor is listed.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Preco From CotacaoFornecedorProd Where CodCotacao = ? and CodPro = 40", {cot[1]}).toDouble(), 0);
    EXPECT_EQ(resp->rowCount(), 1);

    // Closed at another workstation: accepting again is refused in Portuguese, nothing written.
    {
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        EXPECT_EQ(compras::FinalizaCotacao(7, outra), 2);
    }
    ASSERT_TRUE(aba(3));
    // The dropped offer remains on its own tab, so it can be accepted a second time.
    ASSERT_EQ(ofertas->rowCount(), 1);
    ASSERT_TRUE(ClicaNaGrade(ofertas));
    ofertas->setCurrentCell(0, 1);
    dialogos.Respostas = {true};
    ASSERT_TRUE(ClicaBotao(c, "btnAceitarOferta"));
    // The list is tested first because last() may not be called on an empty one.
    EXPECT_TRUE(Espera([&] { return !dialogos.Textos().isEmpty() && dialogos.Textos().last() == "Cotação ja foi encerrada!"; }))
        << dialogos.Textos().join('|').toStdString();
    // Still the 0 left by dropping the offer: the refused acceptance did not write 1.100,00.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Preco From CotacaoFornecedorProd Where CodCotacao = ? and CodPro = 40", {cot[1]}).toDouble(), 0);
}

// Closes from the window, reopens from another workstation, then tries to reopen from the window.
// Each step checks that the message fits the stored state and that the label catches up.
TEST_F(CotacaoEletronicaJanelaDb, FinalizadaEReabertaPorTeclasComOutraEstacaoNoMeio) {
    ASSERT_EQ(compras::PublicaCotacao(7, {3, 4}).size(), 2u);
    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    roteiro.Quando<TfrmPublicacotacao>([&](TfrmPublicacotacao* p) {
        auto* status = p->findChild<QLabel*>("lblStatus");
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        dialogos.Respostas = {true};
        Tecla(Qt::Key_F, Qt::AltModifier);   // the button acts a moment later
        EXPECT_TRUE(Espera([&] { return status->text() == "Finalizada"; }));
        EXPECT_EQ(Ultima(dialogos.Perguntas), "Deseja finalizar a cotação?");
        // Status 1 is closed and 0 is open. Closing covers all the suppliers of the order, hence
        // 2.
        EXPECT_EQ(ValorSQL("Select Count(*) From CotacaoFornecedor Where CodPedCompra = 7 and Status = 1").toInt(), 2);
        EXPECT_TRUE(SalvaTela(p, "cotacaoeletronica/finalizada.png"));
        // Closed: "&Incluir" refuses before anything else.
        EXPECT_TRUE(TabAte("edtCodFor"));
        Tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return Ultima(dialogos.Textos()) == compras::kMsgCotacaoFinalizada; }));
        // Another workstation reopens it first: nothing to change here, said so, and the state shown again.
        {
            QSqlDatabase outra = banco->AbreOutra("estacao2");
            // The window still shows "Finalizada" while both rows are already open again.
            EXPECT_EQ(compras::ReabreCotacao(7, outra), 2);
        }
        dialogos.Respostas = {true};
        Tecla(Qt::Key_R, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] {
            // The window still asked its question, since it believed the quotation closed. The
            // change then found no closed row to alter.
            return Ultima(dialogos.Textos()) == "A cotação foi alterada por outro usuário. Confira a situação mostrada.";
        })) << dialogos.Textos().join('|').toStdString();
        EXPECT_EQ(Ultima(dialogos.Perguntas), "Deseja reabrir a cotação?");
        EXPECT_TRUE(Espera([&] { return status->text() == "Aberta"; }));
        // The label is up to date now, so the same key gives the plain message that the quotation
        // is already open.
        Tecla(Qt::Key_R, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return Ultima(dialogos.Textos()) == "Cotação já esta em aberto!"; }));
        Tecla(Qt::Key_Escape);
    });
    ASSERT_TRUE(ClicaBotao(j, "btnPublicar"));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From CotacaoFornecedor Where CodPedCompra = 7 and Status = 0").toInt(), 2);
}

// Covers the two refusals on the order window itself: publishing in the wrong mode, and comparing
// with no order shown.
TEST_F(CotacaoEletronicaJanelaDb, PublicacaoSoEmAlteracaoOuPesquisaEComparacaoComPedido) {
    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    // In "Exclusão", with the order chosen: no publication.
    Tecla(Qt::Key_E, Qt::ControlModifier);
    // The mode is waited for, because an order typed before the change could be loaded for
    // alteration, where publishing is allowed.
    ASSERT_TRUE(Espera([&] { return j->Modo == "E"; })) << j->Modo.toStdString();
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(j->CodigoAtual(), 7);
    ASSERT_TRUE(ClicaBotao(j, "btnPublicar"));
    EXPECT_EQ(Ultima(dialogos.Textos()), "A publicacao deve ser realizada na alteração ou pesquisa!");
    // No order shown: no comparison.
    Ativa(j);
    Tecla(Qt::Key_P, Qt::ControlModifier);
    // Going to search clears the order shown, and the comparison needs a current order.
    ASSERT_TRUE(Espera([&] { return j->Modo == "P" && j->CodigoAtual() == 0; }));
    ASSERT_TRUE(ClicaBotao(j, "btnComparar"));
    EXPECT_EQ(Ultima(dialogos.Textos()), "Informe o pedido!");
    // The refusal comes before the window is created, so the global pointer is still empty.
    EXPECT_EQ(frmCompararCotacaoEletronica, nullptr);
    EXPECT_EQ(ValorSQL("Select Count(*) From CotacaoFornecedor").toInt(), 0);
}

// Finds suppliers in the publication window by trade name or name, first with two matches and then
// with one. Nothing is published.
TEST_F(CotacaoEletronicaJanelaDb, FornecedorDaPublicacaoPeloNomeDeFantasia) {
    ExecutaSQL("Update Fornecedores Set NomeFantFor = 'SUL PECAS', EndFor = 'RUA DAS PECAS', NumEndFor = '1500', "
               "BairroFor = 'CENTRO', CodCidade = 4314902, CodUF = 'RS' Where CodFor = 3");
    ExecutaSQL("Update Fornecedores Set NomeFantFor = 'NORTE VELAS' Where CodFor = 4");
    // Matches "SUL" by name alone and has no trade name, so the list must cope with an empty
    // column.
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EMail, Senha) values (6, 'SULINA COMERCIO', 'a@sulina.com.br', 'z')");
    ASSERT_TRUE(AbrePorTeclas("mamPedCompra")) << "mamPedCompra";
    auto* j = EsperaJanela<TfrmPedCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodPedido"));
    Digita("7");
    Tecla(Qt::Key_Return);
    // Filled by the list's script and checked only after both scripts have ended.
    QStringList oferecidos;
    roteiro.Quando<TfrmPublicacotacao>([&](TfrmPublicacotacao* p) {
        // "SUL" begins one trade name and one name: both offered, by name; the first chosen.
        EXPECT_TRUE(TabAte("edtNomeFor"));
        Digita("SUL");
        Tecla(Qt::Key_Return);
        // The list was opened over this window, so the window is made active again before its
        // fields are read.
        EXPECT_TRUE(Reativa(p));
        EXPECT_EQ(Controle<QLineEdit>(p, "edtCodFor")->text(), "3");
        EXPECT_EQ(Controle<QLineEdit>(p, "edtNomeFor")->text(), "DISTRIBUIDORA SUL");
        EXPECT_TRUE(EsperaFoco("btnIncluir")) << NomeFoco().toStdString();
        // Part of a trade name only one supplier has: taken at once.
        EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(p, "edtNomeFor"), "NORTE V"));
        // One match, so the fields are filled without a list. Only one script for the list is
        // queued in the whole test.
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(p, "edtCodFor")->text(), "4");
        EXPECT_EQ(Controle<QLineEdit>(p, "edtNomeFor")->text(), "AUTO NORTE");
        Tecla(Qt::Key_Escape);
    });
    // Queued before the publication window opens: the Enter after "SUL" brings up the list while
    // the other script is still running.
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        // Takes the code and the trade name of each row offered, in the order shown.
        for (int i = 0; i < l->dbgrList()->model()->rowCount(); ++i)
            oferecidos << l->dbgrList()->model()->index(i, 0).data().toString() + " " +
                              l->dbgrList()->model()->index(i, 2).data().toString();
        EXPECT_TRUE(SalvaTela(l, "cotacaoeletronica/fornecedores.png"));
        Tecla(Qt::Key_Down);   // from the search field to the first row
        Tecla(Qt::Key_Return);
    }, "lista de fornecedores");
    ASSERT_TRUE(ClicaBotao(j, "btnPublicar"));
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // Sorted by name, DISTRIBUIDORA SUL comes before SULINA COMERCIO. The second entry ends in a
    // space because that supplier has no trade name.
    EXPECT_EQ(oferecidos, QStringList({"3 SUL PECAS", "6 "}));
    // Choosing a supplier only fills the fields. Without the button no quotation is stored.
    EXPECT_EQ(ValorSQL("Select Count(*) From CotacaoFornecedor").toInt(), 0);
}
