// "Ordem de Compra" as the buyer uses it: a new order by keys with two items, approved (which
// prints the "Autorização de Fornecimento"), then e-mailed to the supplier as a PDF through the
// SMTP stand-in on loopback; and the approval taken back when a user without PE1 changes it.
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/orders/ImpressaoOrdemCompra.h"
#include "purchasing/orders/windows/untEditaItensOrdemCompra.h"
#include "purchasing/orders/windows/untCompraManual.h"
#include "purchasing/orders/windows/untOrdemCompra.h"
#include "foundation/windows/untLista.h"
#include "purchasing/ApoioBotoes.h"
#include "support/JanelaTeste.h"
#include "support/ServicoSubstituto.h"
#include "support/Tela.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace orv;
using namespace orv::compras;
using namespace orvteste;
using orvteste::RespostaAncora;
using orvteste::TServicoSubstituto;

namespace {

// Fixture for the purchase-order window. SetUp seeds one supplier, one buyer and two products.
// NovaOrdemComDoisItens then drives the real window by keys: Item queues what to do when the item
// editor opens, IncluiItem opens it, and Ativa brings the order window back to the front before
// the next keys are sent. The tests check the result in the window, in the recorded dialogs and in
// the database.
class OrdemCompraJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A GTEST_SKIP in the base SetUp only leaves that function, so the check is repeated here.
        // Without it the inserts below would run even though the base had given up.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro) values (1, 'VELA DE IGNICAO')");
        // The two products differ on purpose: 40 has margin, sale price and unit filled in, 41
        // leaves them out, so an order with both covers a sparse registration too. The cost of
        // 1000 also differs from the 1.234,50 typed later, so totals show that the typed price
        // counts.
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus, "
                   "MargLuc, PreVenda, CodUn) values (40, 'BP6ES', 'V40', 1, 1, 'N', 0, 1000, 20, 1200, 'PC')");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, Precus) "
                   "values (41, 'BPR7', 'V41', 1, 1, 'N', 0, 10)");
        // Two addresses in one field, separated by a comma: the e-mail test expects both to
        // receive the message.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, EndFor, NumEndFor, BairroFor, TelFor, EMail, Inativo) "
                   "values (3, 'DISTRIBUIDORA SUL', 'RUA DAS PECAS', '1500', 'CENTRO', '5133334444', "
                   "'compras@sul.com.br, vendas@sul.com.br', 'N')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'JOAO', 'S', 0)");
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS'");
        // The company name was changed directly in the table, so the configuration held in memory
        // has to be loaded again. The mail subject is later checked against this name.
        cdsConfig().Carrega();
    }
    // Simulated keys depend on the active window and its focus, and activation can arrive late, so
    // this waits for it. Call it after another window has been in front and before sending more
    // keys.
    static void Ativa(QWidget* j) {
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    }
    // The item's "Incluir" has no letter of its own: Tab from the header reaches it.
    static void IncluiItem(QWidget* j) {
        // A failed ASSERT here returns from this helper only, not from the caller. The caller
        // notices because the queued editor step stays pending and roteiro.Concluido() is then
        // false.
        ASSERT_TRUE(Controle<QPushButton>(j, "btnIncluirItem")->isEnabled());
        ASSERT_TRUE(TabAte("btnIncluirItem"));
        Tecla(Qt::Key_Space);
    }
    // The item editor by keys: the maker reference found by Enter, quantity and price typed.
    void Item(const QString& ref, const QString& qtde, const QString& valor) {
        // Nothing is typed yet: the step is stored and runs when the editor appears. Capturing by
        // value is required, since ref, qtde and valor are references to temporaries that are gone
        // once Item returns.
        roteiro.Quando<TfrmEditaItensOrdemCompra>([=](TfrmEditaItensOrdemCompra*) {
            EXPECT_TRUE(EsperaFoco("edtRefFornecedor"));
            Digita(ref);
            Tecla(Qt::Key_Return);
            // Focus on the quantity shows that Enter accepted the reference; otherwise the
            // quantity would be typed into the wrong field.
            EXPECT_EQ(NomeFoco(), "edtQuantidade");
            Digita(qtde);
            Tecla(Qt::Key_Return);
            Digita(valor);
            Tecla(Qt::Key_C, Qt::AltModifier);
        });
    }
    // Returns the window with a stored order of two items, or nullptr if it did not open. ASSERT
    // macros need a void function, so this one records failures with EXPECT and goes on; callers
    // must test the pointer themselves.
    TfrmOrdemCompra* NovaOrdemComDoisItens() {
        EXPECT_TRUE(AbrePorTeclas("mamOrdemCompra")) << "mamOrdemCompra";
        auto* j = EsperaJanela<TfrmOrdemCompra>();
        EXPECT_NE(j, nullptr);
        if (!j) return nullptr;
        Tecla(Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(EsperaFoco("edtCodFor"));
        Digita("3");
        Tecla(Qt::Key_Return);
        // The name comes from the registration of supplier 3, which shows that Enter looked the
        // code up.
        EXPECT_EQ(Controle<QLineEdit>(j, "edtNomeFor")->text(), "DISTRIBUIDORA SUL");
        EXPECT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodVen"), "1"));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(NomeFoco(), "edtReferencia");
        Digita("pedido 55");
        // The step must be queued before IncluiItem, because the editor opens during that key
        // press and has to find its instructions waiting. Concluido() right after it confirms that
        // the editor was really visited.
        Item("BP6ES", "2", "1.234,50");
        IncluiItem(j);
        EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
        Ativa(j);
        Item("BPR7", "3", "10,00");
        IncluiItem(j);
        EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
        Ativa(j);
        return j;
    }
};

}  // namespace

TEST_F(OrdemCompraJanelaDb, NovaOrdemAprovadaImpressaEEnviada) {
    TfrmOrdemCompra* j = NovaOrdemComDoisItens();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(j->Ordem());
    // The code is given by the program when the order is stored, so the queries below use this
    // value instead of a fixed number.
    const int cod = j->Ordem()->Codigo;
    ASSERT_EQ(j->Itens().size(), 2u) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(Controle<QLabel>(j, "lblItens")->text(), "2 Itens");
    // The order began as an inclusion, but once items are in it the window is in mode "A", working
    // on a record that already exists.
    EXPECT_EQ(j->Modo, "A");
    // The reference is in the table before Confirmar was ever pressed, and in capitals although
    // "pedido 55" was typed.
    EXPECT_EQ(ValorSQL("Select Referencia From PedidoDeCompra Where CodPedCompra = ?", {cod}).toString(), "PEDIDO 55");
    EXPECT_EQ(Controle<QLabel>(j, "lblAprovacao")->text(), "Não Aprovada");
    EXPECT_TRUE(SalvaTela(j, "ordemcompra/nova.png"));

    // Approve: the question, then the emission and its print preview.
    std::shared_ptr<TDocumentoTexto> visto;
    // Takes the place of the print preview and keeps the document, so that the text of its first
    // page can be read below.
    DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
    dialogos.Respostas = {true};
    ASSERT_TRUE(PeloMenuDaJanela(j, "Operações", "Autorizar ordem de compra"));
    // The lambda holds a reference to the local visto, which dies with the test.
    DefineVisualizador(nullptr);
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja autorizar a ordem de compra?"));
    ASSERT_TRUE(visto) << dialogos.Textos().join('|').toStdString();
    const QString pagina = visto->TextoPagina(0);
    EXPECT_TRUE(pagina.contains("Autorização de Fornecimento")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("FORNECEDOR: 3-DISTRIBUIDORA SUL")) << pagina.toStdString();
    // 2 x 1234,50 = 2469,00 and 3 x 10,00 = 30,00, together 2499,00. The print has no thousands
    // separator, although the price was typed with one.
    EXPECT_TRUE(pagina.contains("TOTAL R$2499,00")) << pagina.toStdString();
    EXPECT_EQ(Controle<QLabel>(j, "lblAprovacao")->text(), "Aprovada");
    EXPECT_TRUE(Controle<QLabel>(j, "lblEmitido")->text().startsWith("Emitida em "));
    EXPECT_FALSE(ValorSQL("Select Autorizado From PedidoDeCompra Where CodPedCompra = ?", {cod}).isNull());
    EXPECT_FALSE(ValorSQL("Select Emitido From PedidoDeCompra Where CodPedCompra = ?", {cod}).isNull());
    // Approval closes the order to a second approval and to Confirmar, while sending it to the
    // supplier stays possible.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnAutorizar")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnConfirmar")->isEnabled());
    EXPECT_TRUE(Controle<QPushButton>(j, "btnEnviar")->isEnabled());
    // Approving together with its emission accounts for the two audit rows. Including an order
    // writes none for the user, as the zero count at the end of the next test shows.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'ORDEM DE COMPRA'").toInt(), 2);
    EXPECT_TRUE(SalvaTela(j, "ordemcompra/aprovada.png"));

    // E-mail to the SMTP stand-in: first address, the other as copy, the PDF attached.
    QTemporaryDir caixa, pasta;
    QProcess servidor;
    servidor.setProgram(QStringLiteral("python3"));
    servidor.setArguments({DirTestes() + QStringLiteral("/finance/servidor_smtp.py"), caixa.path()});
    servidor.start();
    ASSERT_TRUE(servidor.waitForStarted(30000));
    QByteArray linha;
    while (!linha.contains('\n') && servidor.waitForReadyRead(30000)) linha += servidor.readAllStandardOutput();
    const int porta = linha.trimmed().toInt();
    ASSERT_GT(porta, 0);
    // Plain SMTP without SSL, TLS or password, on the port just read. Carrega() is not called
    // here, so the sending has to pick up these values by itself.
    ExecutaSQL("Update Config set EmailServ = 'loja@pecas.com.br', ServSmtp = '127.0.0.1', PortServ = ?, SSL = 'N', "
               "TLS = 'N', SenhaSmtp = null",
               {porta});
    // Sends the PDF to a temporary folder that disappears with the test; its presence there is
    // checked further down.
    j->PastaPdf = pasta.path();
    dialogos.Respostas = {true};
    ASSERT_TRUE(PeloMenuDaJanela(j, "Operações", "Enviar ordem por email"));
    // The message file is written by another process, so the test polls for it instead of
    // expecting it at once.
    EXPECT_TRUE(Espera([&] { return QFile::exists(caixa.filePath("msg1.eml")); }))
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Email enviado com sucesso!");
    QFile f(caixa.filePath("msg1.eml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray m = f.readAll();
    // The saved file starts with the recipients, one per line, then a blank line and the message.
    // Both addresses must be there: a Cc header alone would not deliver the copy.
    EXPECT_TRUE(m.startsWith("compras@sul.com.br\nvendas@sul.com.br\n\n")) << m.left(200).toStdString();
    EXPECT_TRUE(m.contains("Cc: vendas@sul.com.br"));
    EXPECT_TRUE(m.contains(QStringLiteral("ORDEM %1 - AUTO PECAS ORVALIS").arg(cod).toUtf8()));
    EXPECT_TRUE(m.contains("OrdemCompra.pdf"));
    EXPECT_TRUE(QFile::exists(QDir(pasta.path()).filePath("OrdemCompra.pdf")));
    servidor.closeWriteChannel();
    if (!servidor.waitForFinished(10000)) {
        servidor.kill();
        servidor.waitForFinished(10000);
    }

    // The SMTP server gone: the refusal in Portuguese, nothing else.
    ExecutaSQL("Update Config set PortServ = 1");
    // Nothing is expected to listen on port 1, so the connection fails. The user still answers yes
    // to the question first.
    dialogos.Respostas = {true};
    // Counting the texts beforehand makes sure that last() below is a new message and not the
    // success text of the earlier sending.
    const int antes = dialogos.Textos().size();
    ASSERT_TRUE(PeloMenuDaJanela(j, "Operações", "Enviar ordem por email"));
    ASSERT_GT(dialogos.Textos().size(), antes);
    EXPECT_TRUE(dialogos.Textos().last().startsWith("Ocorreu um erro ao enviar o e-mail")) << dialogos.Textos().last().toStdString();
}

TEST_F(OrdemCompraJanelaDb, AlteracaoSemDireitoDeAprovarDevolveANaoAprovada) {
    TfrmOrdemCompra* j = NovaOrdemComDoisItens();
    ASSERT_NE(j, nullptr);
    const int cod = j->Ordem()->Codigo;
    // A copy, so that the approval reaches the database without passing through the order held by
    // the open window, as it would from another workstation.
    TOrdemCompra o = *j->Ordem();
    ASSERT_TRUE(AutorizaOrdem(o, "BETO"));   // approved at another workstation by a manager
    j->close();
    // ANA loses PE1 of module 109.
    ExecutaSQL("Update Acesso Set PE1 = 'N' Where CodModulo = 109 and Usuario = 'ANA'");
    // The menu shortcut only works with the main window in front, and the order window has just
    // been closed.
    Ativa(menu.get());
    ASSERT_TRUE(AbrePorTeclas("mamOrdemCompra")) << "mamOrdemCompra";
    j = EsperaJanela<TfrmOrdemCompra>();
    ASSERT_NE(j, nullptr);
    EXPECT_FALSE(Controle<QPushButton>(j, "btnAutorizar")->isEnabled());
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodOrdem"));
    Digita(QString::number(cod));
    Tecla(Qt::Key_Return);
    // Read back from the database: the approval given by BETO is seen before anything is changed.
    EXPECT_EQ(Controle<QLabel>(j, "lblAprovacao")->text(), "Aprovada");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtReferencia"), "PEDIDO 56"));
    ASSERT_TRUE(AltDoBotao(j, "btnConfirmar"));
    // The change is not refused. The user is told that a new approval is needed, Autorizado goes
    // back to null and the new reference is saved all the same.
    EXPECT_TRUE(dialogos.Textos().join('|').contains("precisa de nova aprovação")) << dialogos.Textos().join('|').toStdString();
    EXPECT_TRUE(ValorSQL("Select Autorizado From PedidoDeCompra Where CodPedCompra = ?", {cod}).isNull());
    EXPECT_EQ(ValorSQL("Select Referencia From PedidoDeCompra Where CodPedCompra = ?", {cod}).toString(), "PEDIDO 56");
    // Neither including the order nor taking the approval back leaves an audit row in ANA's name;
    // approving was done as BETO.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'ORDEM DE COMPRA' and Usuario = 'ANA'").toInt(), 0);
}

// Covers the two ways of finding things without knowing a code: picking an order from the list,
// and typing the beginning of a supplier's or buyer's name.
TEST_F(OrdemCompraJanelaDb, ListarCarregaAEscolhidaENomesAchamOsCodigos) {
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (2, 'MARIA', 'S', 0)");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodFor, CodVen, OrdemCompra, Referencia) "
               "values (31, Current_Timestamp, 3, 2, 'S', 'PEDIDO 31')");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (31, 40, 2, 1234.5)");
    ASSERT_TRUE(AbrePorTeclas("mamOrdemCompra")) << "mamOrdemCompra";
    auto* j = EsperaJanela<TfrmOrdemCompra>();
    ASSERT_NE(j, nullptr);
    // Starts at -1 so that a list that never opened is not mistaken for an empty one.
    int linhas = -1;
    QString total;
    roteiro.Quando<TfrmLista>([&](TfrmLista* l) {
        linhas = l->Dados()->rowCount();
        // Column 5 holds the order total: 2 x 1234,50 = 2469,00.
        total = l->Dados()->data(l->Dados()->index(0, 5)).toString();
        // The list opens with its grid in front.
        EXPECT_TRUE(EsperaFoco("DBGrid1")) << NomeFoco().toStdString();
        l->DBGrid1()->setCurrentIndex(l->Dados()->index(0, 1));
        Tecla(Qt::Key_Return);
    });
    // The step above runs while this key press is being handled, so linhas and total are already
    // filled on the next line.
    Tecla(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(total, "2469,00");
    ASSERT_TRUE(j->Ordem());
    EXPECT_EQ(j->Ordem()->Codigo, 31);
    EXPECT_EQ(j->Modo, "A");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtNomeVen")->text(), "MARIA");
    EXPECT_EQ(j->Itens().size(), 1u);

    // A new order: the supplier found by the beginning of his trade name, the buyer of his name.
    ExecutaSQL("Update Fornecedores set NomeFantFor = 'SUL PECAS' Where CodFor = 3");
    Ativa(j);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodFor"));
    // "SUL P" begins the trade name SUL PECAS but not the name DISTRIBUIDORA SUL, so only a search
    // by trade name can find supplier 3. The field then shows the registered name instead of what
    // was typed.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtNomeFor"), "SUL P"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco("edtEndereco"));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodFor")->text(), "3");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtNomeFor")->text(), "DISTRIBUIDORA SUL");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEndereco")->text(), "RUA DAS PECAS");
    // "MAR" fits MARIA and not JOAO, so code 2 proves that the name was searched and no default
    // buyer was used.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtNomeVen"), "MAR"));
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(EsperaFoco("edtReferencia"));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodVen")->text(), "2");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtNomeVen")->text(), "MARIA");
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
}

TEST_F(OrdemCompraJanelaDb, OrdemDaRedeNoCarrinhoSoComOsItensIdentificados) {
    // The network's own supplier registration, the integration on, the service and its token.
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor, Inativo) values (9, 'REDE ANCORA', '12345678000190', 'N')");
    // Only product 40 receives a CNA. Product 41 stays without one and is the item expected to be
    // left out.
    ExecutaSQL("Update Produtos Set CNA = '123' Where CodPro = 40");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodFor, CodVen, OrdemCompra) values (31, Current_Timestamp, 9, 1, 'S')");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (31, 40, 1500, 1234.5)");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (31, 41, 3, 10)");
    ExecutaSQL("Update Config Set IntegraAncora = 'S', CnpjEmp = '98765432000110'");
    cdsConfig().Carrega();
    TServicoSubstituto s("");
    s.DefineResponde([](const QByteArray& pedido) {
        if (pedido.contains("GerarOrdemCompra")) return RespostaAncora("<Retorno><Ok>S</Ok></Retorno>", "");
        return RespostaAncora("<Retorno><Resultados><Produto><Descricao>VELA</Descricao><EAN>7891234567895</EAN></Produto>"
                              "</Resultados></Retorno>",
                              "");
    });
    Instalacao::DefineValor("RedeAncora/Url", s.Url());
    // Same number as the CnpjFor of supplier 9; this ties the order's supplier to the network.
    Instalacao::DefineValor("RedeAncora/Cnpj", "12345678000190");
    QDir(PastaPrograma()).mkpath("tokengenerator");
    QFile token(QDir(PastaPrograma()).filePath("tokengenerator/ARATokenGenerator.txt"));
    ASSERT_TRUE(token.open(QIODevice::WriteOnly));
    token.write("TOKEN-DA-LOJA\n");
    // Closed before the window is used, so the token is on disk and not still in the file's
    // buffer.
    token.close();

    ASSERT_TRUE(AbrePorTeclas("mamOrdemCompra")) << "mamOrdemCompra";
    auto* j = EsperaJanela<TfrmOrdemCompra>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(EsperaFoco("edtCodOrdem"));
    Digita("31");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(j->Ordem());
    auto* carrinho = Controle<QPushButton>(j, "btnEnviarAncora");
    ASSERT_TRUE(carrinho->isVisible());
    EXPECT_TRUE(SalvaTela(j, "ordemcompra/rede_ancora.png"));

    // Another workstation put the order into the cart after this one loaded it: asked first, and
    // on No nothing goes.
    {
        // A second connection plays the other workstation. The window still holds the order as
        // loaded, so the question below can only come from reading the mark again at the click.
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        ExecutaSQL("Update PedidoDeCompra Set EnviadoAncora = 'S' Where CodPedCompra = 31", {}, outra);
    }
    dialogos.Respostas = {false};
    ASSERT_TRUE(ClicaBotao(j, "btnEnviarAncora"));
    EXPECT_TRUE(dialogos.Perguntas.last().startsWith("Esta OC já foi adicionada ao carrinho da Rede Ancora!"))
        << dialogos.Perguntas.join('|').toStdString();
    EXPECT_EQ(s.Pedidos(), 0);

    // Not sent yet: the item the network knows goes, the one without CNA is named, the order marked.
    ExecutaSQL("Update PedidoDeCompra Set EnviadoAncora = null Where CodPedCompra = 31");
    Ativa(j);
    dialogos.Respostas = {true};
    ASSERT_TRUE(ClicaBotao(j, "btnEnviarAncora"));
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja enviar OC para Rede Ancora?");
    // Until here the dialogs were questions, which are kept apart from messages, so the first
    // message to appear is the result of the sending.
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().last(),
              "OC adicionada ao carrinho com 1 item. Não foram enviados:\r\nVELA DE IGNICAO: sem código da Rede Âncora (CNA)")
        << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(s.Pedidos(), 2);   // the search of BP6ES and the order
    const QByteArray pedido = s.Pedido();
    // The order travels as escaped XML inside the request, hence &lt; in the searched text. The
    // quantity 1500 goes with a decimal comma and no thousands separator. Sequence 1 without a 2
    // confirms that the item lacking a CNA was dropped.
    for (const char* parte : {"&lt;NumeroOCLojista&gt;31&lt;", "&lt;Quantidade&gt;1500,00&lt;", "&lt;Sequencia&gt;1&lt;"})
        EXPECT_TRUE(pedido.contains(parte)) << parte;
    EXPECT_FALSE(pedido.contains("&lt;Sequencia&gt;2&lt;"));
    EXPECT_EQ(ValorSQL("Select EnviadoAncora From PedidoDeCompra Where CodPedCompra = 31").toString(), "S");
    // The token must not be copied into a log or other file of the program. entryList does not
    // enter subfolders, so the token's own file in tokengenerator is not among those read.
    for (const QString& a : QDir(PastaPrograma()).entryList(QDir::Files)) {
        QFile f(QDir(PastaPrograma()).filePath(a));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains("TOKEN-DA-LOJA")) << a.toStdString();
    }
    for (const QString& t : dialogos.Textos()) EXPECT_FALSE(t.contains("TOKEN-DA-LOJA"));

    // The token file gone: said in Portuguese, nothing sent.
    QFile::remove(token.fileName());
    Ativa(j);
    // The order is marked 'S' by now, so this yes answers the question about an order already in
    // the cart. The missing token is then noticed before any request, and the count stays at 2.
    dialogos.Respostas = {true};
    ASSERT_TRUE(ClicaBotao(j, "btnEnviarAncora"));
    EXPECT_EQ(dialogos.Textos().last(), "Não foi possível encontrar o arquivo do Token!");
    EXPECT_EQ(s.Pedidos(), 2);
}

TEST_F(OrdemCompraJanelaDb, VisualizarOrdemDaCompraManualSemDireitoDeAlterar) {
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor, CodVen, Referencia) "
               "values (20, Current_Timestamp, 'S', 3, 1, 'PEDIDO 20')");
    ExecutaSQL("Insert into PedidoDeCompraItens (CodPedCompra, CodPro, Qtde, Precus) values (20, 40, 2, 1234.5)");
    // Puts both tables into one text, so that a single comparison before and after reveals a
    // changed, added or deleted row. It begins "20:PEDIDO 20:3:1 / 20:40:". Coalesce is needed
    // because joining a null with || would make the whole entry null.
    const auto ordens = [] {
        return ValorSQL("Select List(CodPedCompra || ':' || Coalesce(Referencia, '-') || ':' || CodFor || ':' || CodVen, ' ') "
                        "From PedidoDeCompra")
                   .toString() +
               " / " +
               ValorSQL("Select List(CodPedCompra || ':' || CodPro || ':' || Qtde || ':' || Precus, ' ') From PedidoDeCompraItens")
                   .toString();
    };
    const QString antes = ordens();
    // ANA may open "Ordem de Compra" and look, but neither include, change nor delete there.
    ASSERT_EQ(ExecutaSQL("Update Acesso Set Inclusao = 'N', Alteracao = 'N', Exclusao = 'N' Where CodModulo = 109 and Usuario = 'ANA'")
                  .numRowsAffected(),
              1);
    ASSERT_TRUE(AbrePorTeclas("menCompraManual"));
    auto* cm = EsperaJanela<TfrmCompraManual>();
    ASSERT_NE(cm, nullptr);
    ASSERT_TRUE(Espera([&] { return Controle<QTableWidget>(cm, "grdOrdens")->rowCount() == 1; }));
    ASSERT_TRUE(AltDoBotao(cm, "btnVisualizar"));
    auto* j = EsperaJanela<TfrmOrdemCompra>();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(dialogos.Textos().contains("Usuário sem permissão de alteração em \"Ordem de Compra\" (módulo 109)!"))
        << dialogos.Textos().join('|').toStdString();
    // The order is shown as it is: nothing of it can be typed over.
    ASSERT_TRUE(j->Ordem());
    EXPECT_EQ(j->Ordem()->Codigo, 20);
    // An empty Modo means the order is only being looked at, neither included nor changed.
    EXPECT_TRUE(j->Modo.isEmpty());
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtReferencia")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnIncluirItem")->isEnabled());
    // Every key that would change it: Alterar, Excluir and Incluir (denied here), Enter on an item,
    // Confirmar.
    for (const char* b : {"btnAlterar", "btnExcluir", "btnIncluir"}) EXPECT_FALSE(Controle<QPushButton>(j, b)->isEnabled()) << b;
    // Disabled buttons are not enough: the shortcuts could still reach the actions by another way,
    // so each one is pressed and must leave the mode empty.
    for (Qt::Key k : {Qt::Key_A, Qt::Key_E, Qt::Key_I}) {
        Tecla(k, Qt::ControlModifier);
        EXPECT_TRUE(j->Modo.isEmpty()) << j->Modo.toStdString();
    }
    ASSERT_TRUE(ClicaNaGrade(Controle<QTableWidget>(j, "grdItens")));
    Tecla(Qt::Key_Return);
    // An active modal window here would mean that Enter had opened the item editor.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(ordens(), antes);

    // With the change right the same key opens it in "Alteração", and Confirmar saves.
    ExecutaSQL("Update Acesso Set Alteracao = 'S' Where CodModulo = 109 and Usuario = 'ANA'");
    Ativa(cm);
    ASSERT_TRUE(AltDoBotao(cm, "btnVisualizar"));
    // The same window j is used again rather than a second one, and it takes the new right into
    // account without being closed.
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow() && j->Modo == "A"; })) << j->Modo.toStdString();
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtReferencia"), "PEDIDO 77"));
    ASSERT_TRUE(AltDoBotao(j, "btnConfirmar"));
    EXPECT_EQ(ValorSQL("Select Referencia From PedidoDeCompra Where CodPedCompra = 20").toString(), "PEDIDO 77");
}

TEST_F(OrdemCompraJanelaDb, SoComDireitoDeInclusaoAOrdemNovaRecebeSeusItens) {
    // A buyer who may include orders but not change them completes the order he is including.
    ASSERT_EQ(ExecutaSQL("Update Acesso Set Alteracao = 'N' Where CodModulo = 109 and Usuario = 'ANA'").numRowsAffected(), 1);
    // The order is in mode "A" from its first item on (see the first test), so the second item and
    // Confirmar would fail if the change right were demanded for an order still being included.
    TfrmOrdemCompra* j = NovaOrdemComDoisItens();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(j->Ordem());
    // Taken before Confirmar, because afterwards the window lets go of the order and Ordem() is
    // null.
    const int cod = j->Ordem()->Codigo;
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens Where CodPedCompra = ?", {cod}).toInt(), 2)
        << dialogos.Textos().join('|').toStdString();
    ASSERT_TRUE(AltDoBotao(j, "btnConfirmar"));
    EXPECT_EQ(ValorSQL("Select Referencia From PedidoDeCompra Where CodPedCompra = ?", {cod}).toString(), "PEDIDO 55");
    // The window goes on including; loaded again later the order is one like any other, which this
    // buyer does not change.
    EXPECT_EQ(j->Modo, "I");
    EXPECT_FALSE(j->Ordem());
    EXPECT_FALSE(dialogos.Textos().join('|').contains("sem permissão")) << dialogos.Textos().join('|').toStdString();
    EXPECT_FALSE(Controle<QPushButton>(j, "btnAlterar")->isEnabled());
}
