#include "foundation/BiblioBanco.h"
#include "purchasing/invoices/NFeTeste.h"
#include "purchasing/invoices/windows/untAlteraCFOP.h"
#include "purchasing/invoices/windows/untFechamentoNF.h"
#include "purchasing/invoices/windows/untNotaFiscal.h"
#include "purchasing/invoices/windows/untProdutosNFE.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace orv;
using namespace orvteste;

namespace {

class ImportacaoXMLJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Update Config set CnpjEmp = '99888777000166'");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'PASTILHA DE FREIO', 0)");
        for (auto [cod, ref] : {std::pair{40, "PF-1"}, {41, "VL-2"}})
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, PreCus,"
                       " MargLuc, PreVenda, QtdEmb) values (?, ?, ?, 1, 1, 'N', 0, 500, 35, 675, 1)",
                       {cod, ref, ref});
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (1, 'AUTOPECAS FICTICIA', '11222333000181')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA PARA COMERCIALIZACAO', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 5102, 'VENDA', 'N')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (3, 1403, 'COMPRA ST', 'S')");
        ExecutaSQL("Insert into NatOperDePara (CodNatEnt, CodNatSai) values (1, 2)");
    }
    // Two lines of 1.200,00 under the supplier's own codes, paid in two instalments.
    QString Arquivo() {
        TNFeTeste n;
        TItemTeste a{"AB-1", "PASTILHA", "2.0000", "600.00", "1200.00"};
        a.ICMS = "<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>1200.00</vBC><pICMS>18.00</pICMS>"
                 "<vICMS>216.00</vICMS></ICMS00>";
        TItemTeste b = a;
        b.cProd = "CD-2", b.xProd = "VELA";
        n.Itens = {a, b};
        n.Dups = {{"2026-12-31", "1200.00"}, {"2027-01-30", "1200.00"}};
        const QString caminho = dir.filePath("nfe123.xml");
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(n.Xml());
        return caminho;
    }
    // "Entradas" from the menu and Ctrl+I: a new invoice, the supplier's code field in front.
    TfrmNotaFiscal* AbreInclusao() {
        EXPECT_TRUE(AbrePorTeclas("mamEntradas")) << "mamEntradas";
        auto* j = EsperaJanela<TfrmNotaFiscal>();
        if (!j) return nullptr;
        j->activateWindow();
        EXPECT_TRUE(Espera([&] { return j->isActiveWindow(); }));
        Tecla(Qt::Key_I, Qt::ControlModifier);
        EXPECT_TRUE(Espera([&] { return NomeFoco() == "mseCodFor"; }));
        return j;
    }
    // "XML" by keys, the file typed into the file dialog.
    void EscolheXML(const QString& arquivo) {
        roteiro.Quando<QFileDialog>([arquivo](QFileDialog* f) {
            EscolheArquivo(f, arquivo);
            static_cast<QDialog*>(f)->accept();
        });
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ImportacaoXMLJanelaDb, XMLRelacionadoPorTeclasEFechamento) {
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    EscolheXML(Arquivo());
    // The relation dialog: each line's candidate (found by the product's reference) taken by Enter.
    ExecutaSQL("Update Produtos set CodProFabr = 'AB-1' Where CodPro = 40");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (41, 'CD-2', 1)");
    roteiro.Quando<TfrmProdutosNFE>([&](TfrmProdutosNFE* d) {
        auto* itens = Controle<QTableWidget>(d, "grdItens");
        auto* produtos = Controle<QTableWidget>(d, "grdProdutos");
        EXPECT_EQ(itens->rowCount(), 2);
        EXPECT_EQ(NomeFoco(), "grdItens");
        ASSERT_EQ(produtos->rowCount(), 1);
        EXPECT_EQ(produtos->item(0, 0)->text(), "40");
        EXPECT_TRUE(SalvaTela(d, "importacaoxml/relacao.png"));
        // "Confirmar" with a line unrelated stays.
        QTest::mouseClick(Controle<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        ASSERT_TRUE(orvteste::ClicaNaGrade(itens));
        Tecla(Qt::Key_Return);  // to the candidates
        Tecla(Qt::Key_Return);  // related; next line
        EXPECT_EQ(itens->item(0, 0)->text(), "40");
        EXPECT_EQ(itens->currentRow(), 1);
        ASSERT_EQ(produtos->rowCount(), 1);
        EXPECT_EQ(produtos->item(0, 0)->text(), "41");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(itens->item(1, 0)->text(), "41");
        EXPECT_TRUE(SalvaTela(d, "importacaoxml/relacionados.png"));
        QTest::mouseClick(Controle<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"É necessário relacionar todos os produtos da nota fiscal!"});

    // Written and loaded for change, the instalments as the schedule.
    EXPECT_EQ(j->Modo, "A");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNumNF")->text(), "123");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalNota")->text(), "2.400,00");
    EXPECT_TRUE(Controle<QLabel>(j, "lblPersonalizado")->isVisible());
    ASSERT_EQ(j->Parcelas().size(), 2);
    EXPECT_EQ(j->Parcelas()[1].numDias, 60);
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || CodNat) From (Select * From ItemNF Order by NumItem)").toString(),
              "1:40:1,2:41:1");
    EXPECT_TRUE(SalvaTela(j, "importacaoxml/nota.png"));

    // F8: the closing view over the imported lines.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_F8);
    ASSERT_TRUE(Espera([&] { return j->Fechamento() && j->Fechamento()->isVisible(); })) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(Controle<QTableWidget>(j->Fechamento(), "stgItens")->rowCount(), 2);
}

TEST_F(ImportacaoXMLJanelaDb, ArquivoRecusadoNaoGravaNada) {
    QFile f(dir.filePath("ruim.xml"));
    f.open(QIODevice::WriteOnly);
    f.write("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>");
    f.close();
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    EscolheXML(f.fileName());
    QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !dialogos.Mensagens.empty(); })) << roteiro.Pendentes().toStdString();
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.startsWith("Ocorreu um erro ao carregar o XML!"));
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains("DOCTYPE"));
    EXPECT_EQ(ValorSQL("Select Count(*) From NF").toInt(), 0);
}

TEST_F(ImportacaoXMLJanelaDb, AlteraCFOPPorTeclas) {
    ExecutaSQL("Insert into NF (CodFor, NumNF, CodNat, Status, Tipo) values (1, '10', 1, 'S', 0)");
    ASSERT_TRUE(AbrePorTeclas("mamAlterarCFOPEntrada")) << "mamAlterarCFOPEntrada";
    auto* j = EsperaJanela<TfrmAlteraCFOP>();
    ASSERT_NE(j, nullptr);
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "mseCodFor"), "1"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeFor")->text(), "AUTOPECAS FICTICIA");
    EXPECT_EQ(NomeFoco(), "mseCodFiscal");
    Digita("1102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodFiscal2");
    // A sales code is refused as the new one.
    Digita("5102");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "dbleDesNat2");
    QTest::mouseClick(Controle<QPushButton>(j, "bitAlterar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Nova CFOP inválida!"});
    EXPECT_EQ(NomeFoco(), "mseCodFiscal2");
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "mseCodFiscal2"), "1403"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesNat2")->text(), "COMPRA ST");
    EXPECT_EQ(NomeFoco(), "bitAlterar");
    EXPECT_TRUE(SalvaTela(j, "importacaoxml/alteracfop.png"));
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Space);
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Todas as notas do fornecedor serão afetadas. Confirma?"});
    EXPECT_EQ(dialogos.Textos().last(), "Alteracao executada com sucesso!");
    EXPECT_EQ(ValorSQL("Select CodNat From NF").toInt(), 3);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'UTILITARIOS'").toInt(), 1);
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodFor")->text().isEmpty());
}

TEST_F(ImportacaoXMLJanelaDb, CanceladoComRelacoesSalvasVoltaRelacionado) {
    ExecutaSQL("Update Produtos set CodProFabr = 'AB-1' Where CodPro = 40");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (41, 'CD-2', 1)");
    const QString arquivo = Arquivo();
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    // First time: one line related, Esc, "Deseja salvar relacionados?" answered yes.
    EscolheXML(arquivo);
    roteiro.Quando<TfrmProdutosNFE>([&](TfrmProdutosNFE*) {
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
        dialogos.Respostas = {true};
        Tecla(Qt::Key_Escape);
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja salvar relacionados?"});
    EXPECT_EQ(ValorSQL("Select Count(*) From NF").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select CodPro || ':' || CodProFor || ':' || NumNF From ProdutosFor").toString(), "40:AB-1:123");

    // Second time: the saved line comes back related; the other one by keys, then Confirmar.
    EscolheXML(arquivo);
    roteiro.Quando<TfrmProdutosNFE>([&](TfrmProdutosNFE* d) {
        auto* itens = Controle<QTableWidget>(d, "grdItens");
        EXPECT_EQ(itens->item(0, 0)->text(), "40");
        EXPECT_TRUE(itens->item(1, 0)->text().isEmpty());
        itens->setCurrentCell(1, 1);
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
        QTest::mouseClick(Controle<QPushButton>(d, "btnConfirmar"), Qt::LeftButton);
    });
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro) From (Select * From ItemNF Order by NumItem)").toString(), "1:40,2:41");
    // The invoice written releases this supplier's saved relation.
    EXPECT_EQ(ValorSQL("Select Count(*) From ProdutosFor Where NumNF is not null").toInt(), 0);
}
