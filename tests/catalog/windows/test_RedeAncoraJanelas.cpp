// The distributor network's windows as a person uses them, against a stand-in service on loopback:
// "Consulta Ancora" from the product search (F12) and the bulk NCM/EAN window from the product
// registry's button.
#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "catalog/pesquisa/windows/untFiltraProdutos.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/pesquisa/windows/untProdutoAncora.h"
#include "catalog/windows/untBuscaInfAncora.h"
#include "catalog/windows/untProdutos.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "support/Aguarde.h"
#include "support/JanelaTeste.h"
#include "support/ServicoSubstituto.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {
// Builds the service's answer for one product found, with the error part left empty. The code
// fills two places, so 5001 also gives the description "PRODUTO 5001". The other values go in
// exactly as passed, which lets a test send dots, dashes or a bare decimal and check what the
// windows make of them.
QByteArray Achado(const char* cna, const char* ean, const char* ncm, const char* preco, const char* estoque) {
    return RespostaAncora(QStringLiteral("<Retorno><Resultados><Produto><Cna>%1</Cna><Descricao>PRODUTO %1</Descricao>"
                                         "<EAN>%2</EAN><NCM>%3</NCM><PRECO>%4</PRECO><ESTOQUE>%5</ESTOQUE></Produto>"
                                         "</Resultados></Retorno>")
                              .arg(cna, ean, ncm, preco, estoque),
                          "");
}
}  // namespace

class RedeAncoraJanelasDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that call, so it is
        // checked again here before any SQL is run.
        if (IsSkipped() || HasFatalFailure()) return;
        CriaCatalogoPesquisa();
        ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values ('85111000', 'VELAS DE IGNICAO')");
        ExecutaSQL("Update Config Set IntegraAncora = 'S', CnpjEmp = '12345678000190'");
        // The settings were changed directly by SQL. Without the reload, the program would go on
        // with the values it had already read.
        orv::cdsConfig().Recarrega();
        // Opening a file for writing does not create its folder, so the path is made first.
        QDir(orv::PastaPrograma()).mkpath("tokengenerator");
        QFile f(QDir(orv::PastaPrograma()).filePath("tokengenerator/ARATokenGenerator.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("TOKEN-LOJA\n");
        // Closed here so that the token is on disk before any window reads it.
        f.close();
        orv::Instalacao::DefineValor("RedeAncora/Url", servico.Url());
        orv::Instalacao::DefineValor("RedeAncora/TempoLimite", "20");
    }
    // Built with the fixture, so its address is already known when SetUp stores it. Unless a test
    // sets another answer, every request gets this error.
    TServicoSubstituto servico{RespostaAncora("", "<Message>Token invalido</Message>")};
};

// Each step opens inside the previous one: the search runs while F12 is being handled, and the
// panel runs while the search's button is being clicked. The message and request counts build up
// along the way, so the order of the blocks matters.
TEST_F(RedeAncoraJanelasDb, ConsultaAncoraMostraPainelEAdicionaAoCarrinho) {
    // Only product 6 gets a CNA here. Product 1 stays without one and serves as the case where the
    // button is disabled.
    ExecutaSQL("Update Produtos Set CNA = '5001' Where CodPro = 6");
    QString quantidadeEnviada;
    roteiro.Quando<orv::TfrmPesquisaProduto>([&](orv::TfrmPesquisaProduto* p) {
        auto* botao = Controle<QAbstractButton>(p, "btnConsultaAncora");
        EXPECT_TRUE(botao->isVisible());
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_FALSE(botao->isEnabled());   // a product without CNA
        // Escape leaves the result and goes back to typing. The search stays open, and the next
        // digit starts a new one.
        Tecla(Qt::Key_Escape);
        Digita("6");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(botao->isEnabled());

        // Without the token nothing is sent: told as information, the search goes on.
        const QString token = QDir(orv::PastaPrograma()).filePath("tokengenerator/ARATokenGenerator.txt");
        // The file is renamed rather than deleted, so the same token can be put back for the rest
        // of the test.
        ASSERT_TRUE(QFile::rename(token, token + ".fora"));
        QTest::mouseClick(botao, Qt::LeftButton);
        ASSERT_EQ(dialogos.Mensagens.size(), 1u);
        EXPECT_EQ(dialogos.Mensagens[0].Texto, QString::fromUtf8("Não foi possível encontrar o arquivo do Token!"));
        EXPECT_EQ(dialogos.Mensagens[0].Tipo, orv::TTipoMensagem::Informacao);
        // Zero requests shows that the token is looked for before the service is contacted.
        EXPECT_EQ(servico.Pedidos(), 0);
        ASSERT_TRUE(QFile::rename(token + ".fora", token));
        // Restarts the message numbering. From here on, text 0 is the service's error, 1 the
        // missing quantity and 2 the success.
        dialogos.Mensagens.clear();

        // The service's own error: told with the CNA, no panel.
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().value(0), QString::fromUtf8("Não foi possível consultar produto com CNA 5001!\nMensagem: Token invalido"));
        EXPECT_EQ(dialogos.Mensagens[0].Tipo, orv::TTipoMensagem::Erro);

        // One answer function serves both calls. A purchase order gets an empty answer with no
        // error, which counts as accepted; anything else gets the product, with price 1234.5 and
        // stock 0.
        servico.DefineResponde([](const QByteArray& pedido) {
            return pedido.contains("GerarOrdemCompra") ? RespostaAncora("", "") : Achado("5001", "7890000000017", "8511.10.00", "1234.5", "0");
        });
        // Registered before the click that opens the panel, because the panel appears while that
        // click is still being handled.
        roteiro.Quando<orv::TfrmProdutoAncora>([&](orv::TfrmProdutoAncora* a) {
            EXPECT_EQ(a->windowTitle(), "Produto Ancora - CNA 5001");
            // This is the shop's own name for the product, not the "PRODUTO 5001" sent by the
            // service.
            EXPECT_EQ(Controle<QLabel>(a, "lblProduto")->text(), "O'REILLY-PASTILHA DE FREIO");
            // The service writes 1234.5; the panel shows it with a thousands dot, a decimal comma
            // and two places.
            EXPECT_EQ(Controle<QLabel>(a, "lblPreco")->text(), QString::fromUtf8("Preço: 1.234,50"));
            EXPECT_EQ(Controle<QLabel>(a, "lblEstoque")->text(), "Estoque: 0");
            EXPECT_TRUE(orvteste::SalvaTela(a, "rede/produto_ancora.png"));
            EXPECT_EQ(NomeFoco(), "edtQtde");
            // No quantity: told, back to the quantity.
            Tecla(Qt::Key_Return);
            EXPECT_EQ(NomeFoco(), "btnAdicionarCarrinho");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(dialogos.Textos().value(1), "Informe a quantidade!");
            EXPECT_EQ(NomeFoco(), "edtQtde");
            EXPECT_EQ(servico.Pedidos(), 2);   // nothing sent
            Digita("3");
            // Copied while the panel still exists; it is compared with the order sent and checked
            // again at the end.
            quantidadeEnviada = Controle<QLineEdit>(a, "edtQtde")->text();
            // The answer is queued first, because the question about missing stock comes up during
            // the second Return below. The first Return only moves from the quantity to the
            // button.
            dialogos.Respostas = {true};
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_Return);
        }, "painel da Rede Ancora");
        QTest::mouseClick(botao, Qt::LeftButton);
        // Waits for the search to be the modal window again, which means the panel has closed.
        EXPECT_TRUE(Espera([] { return TRoteiro::Modal<orv::TfrmPesquisaProduto>() != nullptr; }));
        // The stock read "0": the question says so; the order went with the looked-up EAN.
        EXPECT_EQ(dialogos.Perguntas.value(0), QString::fromUtf8("Produto sem estoque!\rDeseja adicionar ao carrinho?"));
        EXPECT_EQ(dialogos.Textos().value(2), "Produto adicionado ao carrinho com sucesso!");
        // Two lookups, the refused one and the good one, plus one order.
        EXPECT_EQ(servico.Pedidos(), 3);
        const QByteArray pedido = servico.Pedido();
        // The order travels as escaped XML inside the request, so the tags are looked for as &lt;
        // and &gt;.
        EXPECT_TRUE(pedido.contains("&lt;ProdutoEAN&gt;7890000000017&lt;/ProdutoEAN&gt;")) << pedido.constData();
        EXPECT_TRUE(pedido.contains("&lt;Quantidade&gt;" + quantidadeEnviada.toUtf8() + "&lt;/Quantidade&gt;"));
        EXPECT_TRUE(pedido.contains("&lt;CNPJ&gt;12345678000190&lt;/CNPJ&gt;"));
        ASSERT_NE(p->LinhaAtual(), nullptr);
        // The search's current row holds the EAN that the network returned.
        EXPECT_EQ(p->LinhaAtual()->EAN, "7890000000017");
        // Closes the search, which ends this step and lets the F12 below finish.
        p->done(QDialog::Rejected);
    }, "pesquisa de produtos");
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(quantidadeEnviada, "3");
    // Three texts in all: the service's error, the missing quantity and the success. Any extra
    // message fails here.
    EXPECT_EQ(dialogos.Textos().size(), 3) << dialogos.Textos().join("|").toStdString();
}

// The wait window is cancelled while a request is pending. The search must come back with its row
// unchanged and with no message.
TEST_F(RedeAncoraJanelasDb, ConsultaAncoraCanceladaNaEsperaNaoMostraPainel) {
    ExecutaSQL("Update Produtos Set CNA = '5001' Where CodPro = 6");
    // The network takes the search and does not answer; only "Cancelar" ends it within the test.
    servico.SeguraQuando([](const QByteArray&) { return true; });
    // Far above the 20 set in SetUp, so the limit cannot end the call before the cancel does.
    orv::Instalacao::DefineValor("RedeAncora/TempoLimite", "3600");
    QString texto, eanAntes;
    roteiro.Quando<orv::TfrmPesquisaProduto>([&](orv::TfrmPesquisaProduto* p) {
        Digita("6");
        Tecla(Qt::Key_Return);
        auto* botao = Controle<QAbstractButton>(p, "btnConsultaAncora");
        ASSERT_TRUE(botao->isEnabled());
        ASSERT_NE(p->LinhaAtual(), nullptr);
        // Kept to compare after the cancel, since a completed lookup would leave the network's EAN
        // in this row.
        eanAntes = p->LinhaAtual()->EAN;
        // Both conditions are needed: the wait window on screen and the connection open.
        // Cancelling earlier would not show that a call in progress is dropped.
        roteiro.Quando([&] { return TRoteiro::Modal<TfrmAguarde>() && servico.Ligado(); },
                       [&] {
                           auto* w = TRoteiro::Modal<TfrmAguarde>();
                           // Read before Alt+C, while the wait window and its label still exist.
                           texto = w->findChild<QLabel*>("lblAguarde")->text();
                           EXPECT_TRUE(orvteste::SalvaTela(w, "rede/aguarde_consulta.png"));
                           Tecla(Qt::Key_C, Qt::AltModifier);
                       },
                       "espera da consulta");
        // Back in the search (no panel over it), the call's connection closed, nothing told.
        roteiro.Quando([&] { return !AguardeVisivel() && !servico.Ligado() && TRoteiro::Modal<orv::TfrmPesquisaProduto>(); }, [] {},
                       "de volta à pesquisa");
        // Both steps above are already registered, since the wait begins and ends within the
        // handling of this click.
        QTest::mouseClick(botao, Qt::LeftButton);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
        EXPECT_EQ(p->LinhaAtual()->EAN, eanAntes);
        p->done(QDialog::Rejected);
    }, "pesquisa de produtos");
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(texto, "Consultando Rede Ancora! Aguarde...");
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    // The request counts although it was never answered. A count of one also shows that nothing
    // was sent again after the cancel.
    EXPECT_EQ(servico.Pedidos(), 1);
}

// Covers the whole bulk run: a search with no products, a refused filter, a good one, a lookup
// with one product unknown, a save limited to the NCM, and a service that cannot be reached.
// Messages are checked by position, from 0 to 6, so a new message shifts every later index.
TEST_F(RedeAncoraJanelasDb, BuscaEmMassaGravaSoONcmDosMarcados) {
    // Maker 1 (BOSCH): products 1 and 11 have a CNA, 8 has none, 4 an empty one.
    ExecutaSQL("Update Produtos Set CNA = '5001' Where CodPro = 1");
    ExecutaSQL("Update Produtos Set CNA = '5011' Where CodPro = 11");
    ExecutaSQL("Update Produtos Set CNA = '' Where CodPro = 4");
    // Only CNA 5001 is known. The text matched includes the start of the closing tag, so a longer
    // code beginning with 5001 would not match. Product 11 gets an empty result without an error.
    servico.DefineResponde([](const QByteArray& pedido) {
        return pedido.contains("&lt;CNA&gt;5001&lt;") ? Achado("5001", "963.8507-4", "8511.10.00", "19.9", "12")
                                                      : RespostaAncora("<Retorno/>", "");
    });
    EXPECT_TRUE(AbrePorTeclas("mamProdutos")) << "entrada fora do alcance do teclado";
    auto* cadastro = EsperaJanela<TfrmProdutos>();
    ASSERT_NE(cadastro, nullptr);
    auto* botao = Controle<QAbstractButton>(cadastro, "btnAncora");
    ASSERT_TRUE(botao->isVisible());
    roteiro.Quando<orv::TfrmBuscaInfAncora>([&](orv::TfrmBuscaInfAncora* b) {
        auto* grade = Controle<QTableWidget>(b, "dbgProdutos");
        QTest::mouseClick(Controle<QAbstractButton>(b, "spbBuscar"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().value(0), "Filtre os produtos a serem consultados!");
        // A filter without maker or description is refused.
        roteiro.Quando<orv::TfrmFiltraProdutos>([](orv::TfrmFiltraProdutos* f) {
            QTest::mouseClick(Controle<QAbstractButton>(f, "btnConfirmar"), Qt::LeftButton);
        }, "filtro vazio");
        QTest::mouseClick(Controle<QAbstractButton>(b, "spbFiltrar"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().value(1), QString::fromUtf8("Inclua o fabricante ou a descrição no filtro!"));
        // The refused filter must leave the grid empty.
        EXPECT_EQ(grade->rowCount(), 0);
        roteiro.Quando<orv::TfrmFiltraProdutos>([](orv::TfrmFiltraProdutos* f) {
            ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(f, "mseCodFabr"), "1"));
            QTest::mouseClick(Controle<QAbstractButton>(f, "btnConfirmar"), Qt::LeftButton);
        }, "filtro por fabricante");
        QTest::mouseClick(Controle<QAbstractButton>(b, "spbFiltrar"), Qt::LeftButton);
        ASSERT_TRUE(Espera([] { return TRoteiro::Modal<orv::TfrmBuscaInfAncora>() != nullptr; }));
        // Two of the maker's products remain, 1 and 11. Product 8, without a CNA, and product 4,
        // with an empty one, are left out.
        ASSERT_EQ(grade->rowCount(), 2);
        EXPECT_EQ(grade->item(0, 1)->text(), "1");
        EXPECT_EQ(grade->item(1, 1)->text(), "11");
        EXPECT_TRUE(Controle<QCheckBox>(b, "chbTodos")->isEnabled());
        EXPECT_EQ(NomeFoco(), "dbgProdutos");

        // Each row asked in turn; the one the network does not know is told and the run goes on.
        QTest::mouseClick(Controle<QAbstractButton>(b, "spbBuscar"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().value(2), QString::fromUtf8("Não foi possível consultar produto com CNA 5011\nNenhum resultado foi retornado!"));
        EXPECT_EQ(dialogos.Textos().value(3), QString::fromUtf8("Consulta concluída!"));
        EXPECT_EQ(grade->item(0, 6)->text(), "85111000");   // punctuation dropped
        // The EAN is reduced to digits as well: 963.8507-4 becomes 96385074.
        EXPECT_EQ(grade->item(0, 8)->text(), "96385074");
        EXPECT_EQ(grade->item(0, 10)->text(), "19,90");
        EXPECT_EQ(grade->item(0, 12)->text(), "PRODUTO 5001");
        EXPECT_TRUE(orvteste::SalvaTela(b, "rede/busca_ancora.png"));

        // Space marks the first row; only the NCM is saved.
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualItemRect(grade->item(0, 1)).center());
        // Space marks a row only if the grid has the focus, so the test waits for it after the
        // click.
        ASSERT_TRUE(EsperaFoco("dbgProdutos"));
        ASSERT_EQ(grade->currentRow(), 0);
        Tecla(Qt::Key_Space);
        EXPECT_FALSE(grade->item(0, 0)->text().isEmpty());
        EXPECT_TRUE(grade->item(1, 0)->text().isEmpty());
        // This click turns the EAN option off. That is why the barcode checked at the end is still
        // the old one, although the network returned another.
        QTest::mouseClick(Controle<QAbstractButton>(b, "chbSalvarEAN"), Qt::LeftButton);
        // Queued before the click, because the confirmation is asked while the click is being
        // handled.
        dialogos.Respostas = {true};
        QTest::mouseClick(Controle<QAbstractButton>(b, "btnConfirmar"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja salvar NCM/EAN para os produtos marcados?");
        EXPECT_EQ(dialogos.Textos().value(4), QString::fromUtf8("Atualização realizada com sucesso!"));
        // Column 5 is the product's own NCM and column 6 the one from the network. After the save
        // they are equal.
        EXPECT_EQ(grade->item(0, 5)->text(), "85111000");
        EXPECT_TRUE(grade->item(0, 0)->text().isEmpty());   // the mark is cleared
        // Nothing marked any more: nothing to write.
        dialogos.Respostas = {true};
        QTest::mouseClick(Controle<QAbstractButton>(b, "btnConfirmar"), Qt::LeftButton);
        EXPECT_EQ(dialogos.Textos().value(5),
                  QString::fromUtf8("Não foi marcado nenhum produto para atualização ou os produtos marcados não possuem dados a alterar!"));
        // The service cannot be reached: told once, the run ends at the first row.
        orv::Instalacao::DefineValor("RedeAncora/Url", "http://127.0.0.1:1/producao/awsredeancoraservice.aspx");
        QTest::mouseClick(Controle<QAbstractButton>(b, "spbBuscar"), Qt::LeftButton);
        // Seven texts, the last being the connection failure. Had the run gone on to the second
        // row or to its closing message, there would be more.
        ASSERT_EQ(dialogos.Textos().size(), 7) << dialogos.Textos().join("|").toStdString();
        EXPECT_TRUE(dialogos.Textos().value(6).startsWith(QString::fromUtf8("Não foi possível conectar com a Rede Âncora!"))) << dialogos.Textos().value(6).toStdString();
        // Closes the window, so that the click that opened it can return.
        Tecla(Qt::Key_Escape);
    }, "busca produto Ancora");
    // Every step above runs from this click; the lines after it look only at what was left in the
    // database.
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(ValorSQL("Select CodFiscal From Produtos Where CodPro = 1").toString(), "85111000");
    EXPECT_EQ(ValorSQL("Select CodBarras From Produtos Where CodPro = 1").toString(), "7891234567895");
    // Product 11 was neither found nor marked, so it must still have no NCM.
    EXPECT_TRUE(ValorSQL("Select CodFiscal From Produtos Where CodPro = 11").isNull());
    // One product changed, one audit record under the user's name. The second confirmation, with
    // nothing marked, adds none.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Usuario = 'ANA'").toInt(), 1);
}
