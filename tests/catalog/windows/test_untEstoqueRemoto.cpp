#include "catalog/windows/untEstoqueRemoto.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Configuracao.h"
#include "platform/windows/ApoioModal.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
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
