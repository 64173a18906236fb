#include "catalog/pesquisa/CatalogoPesquisa.h"
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/untEstoqueRemoto.h"
#include "foundation/Instalacao.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "platform/windows/ApoioModal.h"
#include "support/Aguarde.h"
#include "support/JanelaTeste.h"
#include "support/ServicoSubstituto.h"
#include "support/Tela.h"

#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace orv;

class JanelaEstoqueRemotoDb : public orvteste::BancoTesteDb {};

TEST_F(JanelaEstoqueRemotoDb, SemLojasAvisaELojaFechadaAparece) {
    MostraEstoqueRemoto("BPR6ES", "");
    EXPECT_EQ(dialogos.Textos(), QStringList({"Nenhum servidor remoto cadastrado!"}));
    TServidorRemoto r;
    r.Nome = "LOJA FECHADA";
    r.Caminho = "127.0.0.1/1:/dados/orvalis.fdb";
    r.PesqPro = true;
    GravaServidorRemoto(r);
    orvteste::QuandoModal<TfrmEstoqueRemoto>([](TfrmEstoqueRemoto* f) {
        auto* g = f->findChild<QTableWidget*>("dbgEstoques");
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->item(0, 4)->text(), QString::fromUtf8("Inalcançavel"));
        EXPECT_TRUE(orvteste::SalvaTela(f, "etiquetas/estoque_remoto.png"));
        // Esc to whatever the dialog focused, once it has the keyboard.
        ASSERT_TRUE(orvteste::Reativa(f));
        orvteste::Tecla(Qt::Key_Escape);
    });
    MostraEstoqueRemoto("BPR6ES", "");
    ASSERT_EQ(dialogos.Textos().size(), 2);
    EXPECT_TRUE(dialogos.Textos()[1].startsWith("LOJA FECHADA: "));
}

class EstoqueRemotoJanelaDb : public orvteste::JanelaPrincipalDb {};

TEST_F(EstoqueRemotoJanelaDb, LojaQueNaoRespondeCanceladaPorTeclas) {
    using namespace orvteste;
    CriaCatalogoPesquisa();
    // A store whose server takes the connection and never answers the engine; its own limit far
    // beyond the test's waits, so only "Cancelar" can end the query in time.
    TServicoSubstituto loja("");
    TServidorRemoto r;
    r.Nome = "LOJA CENTRO";
    r.Caminho = QStringLiteral("127.0.0.1/%1:/dados/orvalis.fdb").arg(loja.Porta());
    r.PesqPro = true;
    GravaServidorRemoto(r);
    Instalacao::DefineValor("Lojas/TempoLimite", "3600");
    QString texto;
    roteiro.Quando<TfrmPesquisaProduto>([&](TfrmPesquisaProduto* p) {
        Digita("6");
        Tecla(Qt::Key_Return);
        ASSERT_NE(p->LinhaAtual(), nullptr);
        roteiro.Quando([&] { return TRoteiro::Modal<TfrmAguarde>() && loja.Ligado(); },
                       [&] {
                           texto = TRoteiro::Modal<TfrmAguarde>()->findChild<QLabel*>("lblAguarde")->text();
                           Tecla(Qt::Key_Space);   // on "Cancelar", which has the focus
                       },
                       "espera da loja");
        // Back in the search at once, the store's connection still held by the engine's attempt:
        // the window did not wait for it. No stock window, nothing told.
        roteiro.Quando([&] { return !AguardeVisivel() && TRoteiro::Modal<TfrmPesquisaProduto>(); },
                       [&] { EXPECT_TRUE(loja.Ligado()); }, "de volta à pesquisa");
        Tecla(Qt::Key_F11);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
        p->done(QDialog::Rejected);
    }, "pesquisa de produtos");
    Tecla(Qt::Key_F12);
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(texto, QString::fromUtf8("Consultando o estoque na loja LOJA CENTRO..."));
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
}
