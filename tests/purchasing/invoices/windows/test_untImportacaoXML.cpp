/*
 * Drives the import of a supplier's electronic invoice (NF-e) from its XML file into a new
 * purchase invoice, and the change of the fiscal operation code on a supplier's invoices. The
 * tests build a document, write it to a temporary directory and queue in roteiro the steps for the
 * file dialog and for the dialog that relates document lines to products. These steps have to be
 * queued before the button is clicked, because they run while the modal dialogs are open. The test
 * then waits until the script is through, and in the import tests compares the window, the
 * messages and the tables with what the document says.
 */
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "catalog/windows/untProdutos.h"
#include "foundation/BiblioBanco.h"
#include "purchasing/invoices/NFeTeste.h"
#include "purchasing/invoices/windows/untAlteraCFOP.h"
#include "purchasing/invoices/windows/untFechamentoNF.h"
#include "purchasing/invoices/windows/untNotaFiscal.h"
#include "purchasing/invoices/windows/untProdutosNFE.h"
#include "support/AcionaBotao.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QSqlQuery>
#include <QSqlRecord>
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
        // GTEST_SKIP in the base returns only from the base's SetUp, so the skip has to be looked
        // at here before any SQL is run.
        if (IsSkipped()) return;
        ExecutaSQL("Update Config set CnpjEmp = '99888777000166'");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, Aplicacao) values (1, 'PASTILHA DE FREIO', 0)");
        // The references PF-1 and VL-2 match neither AB-1 nor CD-2, the codes in the test
        // documents. No line has a candidate until a test changes a product's reference or adds a
        // similar code.
        for (auto [cod, ref] : {std::pair{40, "PF-1"}, {41, "VL-2"}})
            ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, ReferenciaInterna, CodFabr, CodDescPro, Inativo, Estoque, PreCus,"
                       " MargLuc, PreVenda, QtdEmb) values (?, ?, ?, 1, 1, 'N', 0, 500, 35, 675, 1)",
                       {cod, ref, ref});
        // This CNPJ is the one the test documents give as their issuer, and it is how an imported
        // file ends up under supplier 1. Change it here and in the documents together.
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (1, 'AUTOPECAS FICTICIA', '11222333000181')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (1, 1102, 'COMPRA PARA COMERCIALIZACAO', 'S')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 5102, 'VENDA', 'N')");
        ExecutaSQL("Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (3, 1403, 'COMPRA ST', 'S')");
        // Pairs purchase operation 1 (1102) with sales operation 2 (5102). The imported items are
        // checked further down to carry CodNat 1, the purchase side of the pair.
        ExecutaSQL("Insert into NatOperDePara (CodNatEnt, CodNatSai) values (1, 2)");
    }
    // Two lines of 1.200,00 under the supplier's own codes, paid in two instalments.
    QString Arquivo() {
        TNFeTeste n;
        TItemTeste a{"AB-1", "PASTILHA", "2.0000", "600.00", "1200.00"};
        // The tax figures agree with the line: 2 x 600.00 = 1200.00, and 18% of that is 216.00.
        // The second line copies them, so the document comes to 2400.00, the sum of its two
        // instalments.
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
        // The file is closed, and so flushed to disk, when f goes out of scope on return. The path
        // is therefore ready to be opened by the caller.
        return caminho;
    }
    // "Entradas" from the menu and Ctrl+I: a new invoice, the supplier's code field in front.
    TfrmNotaFiscal* AbreInclusao() {
        // Failures are recorded without stopping, as ASSERT cannot be used in a function that
        // returns a value. A null pointer means the window did not open, and callers have to check
        // it before going on.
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
        // Call this before clicking "XML", since the click opens a modal dialog and the step has
        // to be waiting for it. The path is captured by value because the step runs after this
        // function has returned. The cast is needed because accept is protected in QFileDialog and
        // public in QDialog.
        roteiro.Quando<QFileDialog>([arquivo](QFileDialog* f) {
            EscolheArquivo(f, arquivo);
            static_cast<QDialog*>(f)->accept();
        });
    }
    // The directory and the files in it are removed with the fixture object, so each test starts
    // with an empty one.
    QTemporaryDir dir;
};

// The texts of the wait panel each time it is shown while the object lives.
class TPainelVisto : public QObject {
public:
    // The filter is put on the application because the panel does not exist yet when the object is
    // made, so there is no widget to watch. It sees the events of all objects in the main thread
    // and picks the panel by its name.
    TPainelVisto() { qApp->installEventFilter(this); }
    ~TPainelVisto() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        // The text is read at the moment of the Show event, so it is the one the user sees first.
        // A text set after the panel is shown would not be recorded.
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("pnlAguarde"))
            if (auto* l = qobject_cast<QLabel*>(o)) Textos << l->text();
        // False lets the event go on to its receiver, so watching does not change how the window
        // behaves.
        return false;
    }
    QStringList Textos;
};

}  // namespace

TEST_F(ImportacaoXMLJanelaDb, XMLRelacionadoPorTeclasEFechamento) {
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    EscolheXML(Arquivo());
    // The relation dialog: each line's candidate (found by the product's reference) taken by Enter.
    ExecutaSQL("Update Produtos set CodProFabr = 'AB-1' Where CodPro = 40");
    // The two lines reach their products by different ways: AB-1 is now the reference of product
    // 40, and CD-2 is a similar code of product 41.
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
        // The refused "Confirmar" took the focus to the button and raised a message. Clicking the
        // grid gives it the keyboard again, as the Enter keys that follow depend on it.
        ASSERT_TRUE(orvteste::ClicaNaGrade(itens));
        Tecla(Qt::Key_Return);  // to the candidates
        Tecla(Qt::Key_Return);  // related; next line
        EXPECT_EQ(itens->item(0, 0)->text(), "40");
        // Relating a line moves on to the next by itself, and the candidates' grid is filled again
        // for that line: it now offers 41 where it had 40.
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
    // The script may be through while the last dialog is still closing, so the wait also asks that
    // no modal window is left before the invoice is looked at.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(dialogos.Textos(), QStringList{"É necessário relacionar todos os produtos da nota fiscal!"});

    // Written and loaded for change, the instalments as the schedule.
    EXPECT_EQ(j->Modo, "A");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseNumNF")->text(), "123");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtTotalNota")->text(), "2.400,00");
    EXPECT_TRUE(Controle<QLabel>(j, "lblPersonalizado")->isVisible());
    ASSERT_EQ(j->Parcelas().size(), 2);
    // The days are counted from the issue on 2026-12-01 to the second due date, 2027-01-30: 30 to
    // the end of December and 30 more.
    EXPECT_EQ(j->Parcelas()[1].numDias, 60);
    // The inner Select puts the rows in order before List joins them. Each part reads item,
    // product and operation, so 2:41:1 is the second line as product 41 under operation 1.
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || CodNat) From (Select * From ItemNF Order by NumItem)").toString(),
              "1:40:1,2:41:1");
    EXPECT_TRUE(SalvaTela(j, "importacaoxml/nota.png"));

    // F8: the closing view over the imported lines.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_F8);
    // Fechamento() is tested for null first, as the closing view need not exist until F8 has made
    // it.
    ASSERT_TRUE(Espera([&] { return j->Fechamento() && j->Fechamento()->isVisible(); })) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(Controle<QTableWidget>(j->Fechamento(), "stgItens")->rowCount(), 2);
}

TEST_F(ImportacaoXMLJanelaDb, ArquivoRecusadoNaoGravaNada) {
    QFile f(dir.filePath("ruim.xml"));
    f.open(QIODevice::WriteOnly);
    // A document type with an entity of its own. The reader is expected to refuse it by naming the
    // DOCTYPE, before anything is related or written.
    f.write("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><x>&a;</x>");
    // Closed by hand because the window reads the file while f is still in scope; unflushed text
    // would not be on disk yet.
    f.close();
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    EscolheXML(f.fileName());
    QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
    // No step is queued for the relation dialog, as the refusal has to come before it. The wait is
    // for the file dialog's step and for the message.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !dialogos.Mensagens.empty(); })) << roteiro.Pendentes().toStdString();
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.startsWith("Ocorreu um erro ao ler o XML da nota! Erro: \r"));
    EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains("DOCTYPE"));
    EXPECT_EQ(ValorSQL("Select Count(*) From NF").toInt(), 0);
}

TEST_F(ImportacaoXMLJanelaDb, AlteraCFOPPorTeclas) {
    // A closed invoice under operation 1, whose code is 1102. The change to 1403 has to turn its
    // CodNat from 1 into 3.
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
    // With 5102 the focus stops at the description field. With the purchase code 1403 further down
    // it passes on to the button, so the place of the focus tells the two outcomes apart even
    // before "Alterar" is pressed.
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
    // The wait panel is up while the invoices change, gone once the success is told.
    TPainelVisto painel;
    // Space presses the button that has the focus. The question, the change and the success
    // message all happen within this call, so the checks below need no wait.
    Tecla(Qt::Key_Space);
    EXPECT_EQ(painel.Textos, QStringList{"Alterando CFOP. Aguarde..."});
    // The panel is looked for as a child of the window and is not found: it was destroyed, not
    // merely hidden.
    EXPECT_EQ(j->findChild<QLabel*>("pnlAguarde"), nullptr);
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Todas as notas do fornecedor serão afetadas. Confirma?"});
    // last() because the refusal of 5102 is still in the list of messages from earlier in the
    // test.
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
    // Two Enters relate the first line alone: one goes to the candidates, the other takes product
    // 40. The answer is queued just before the Esc that raises the question.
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
    // The saved relation holds our product, the supplier's code and the invoice number 123. Having
    // the number filled in marks it as kept for an invoice not yet written, and the check at the
    // end expects no such row once the import has gone through.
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

namespace {

// Every row of the tables an import writes, as text: what a refusal must leave as it was.
QString Tabelas() {
    // The tables are joined into one text, so two calls can be compared with a single check. Each
    // query is ordered, since rows in another order would look like a change, and a line of two
    // dashes parts one table from the next.
    QStringList r;
    for (const char* sql : {"Select * From NF Order by CodFor, NumNF", "Select * From ItemNF Order by CodFor, NumNF, NumItem",
                            "Select * From ProdutosFor Order by CodPro, CodFor",
                            "Select CodPro, Estoque, PreCus, CodFiscal, CNA From Produtos Order by CodPro"}) {
        QSqlQuery q = ExecutaSQL(sql);
        while (q.next()) {
            QStringList l;
            // A null is written as a word of its own, so that a column going from null to empty
            // text or the other way counts as a change.
            for (int k = 0; k < q.record().count(); ++k) l << (q.isNull(k) ? QStringLiteral("null") : q.value(k).toString());
            r << l.join(QLatin1Char('|'));
        }
        r << QStringLiteral("--");
    }
    return r.join(QLatin1Char('\n'));
}

// The check digit of 43 characters, as an issuer computes it.
QString ComDV(const QString& base) {
    // Reads positions 0 to 42, so the text needs at least 43 digits. The weights run from the last
    // digit to the first: 2 for position 42 up to 9 for position 35, then 2 again at position 34.
    int soma = 0, peso = 2;
    for (int k = 42; k >= 0; --k) {
        soma += (base.at(k).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // A remainder of 0 or 1 gives digit 0, because 11 - r would be 11 or 10 and not fit one digit.
    // For 42 zeros and a final 5 the sum is 10, the remainder 10 and the digit 1; with a final 6
    // the sum is 12, the remainder 1 and the digit 0.
    const int r = soma % 11;
    return base + QString::number(r < 2 ? 0 : 11 - r);
}

}  // namespace

// NF-e files of the shapes suppliers send, each taken through "XML" of a new invoice as the buyer
// does: the outcome, the words on screen and every row of the tables the import writes.
TEST_F(ImportacaoXMLJanelaDb, DocumentosPelaImportacaoDaJanela) {
    ExecutaSQL("Update Produtos set CodProFabr = 'AB-1' Where CodPro = 40");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (41, 'CD-2', 1)");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (2, 'OUTRO FORNECEDOR', '55666777000188')");
    // A paper invoice typed earlier, without a key, under the number of one of the documents.
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, TotalNota, Status, Tipo) values (1, '126', '2026-11-20', 1500, 'S', 0)");
    // Builds a document with two lines that differ from one number to another in nNF alone. The
    // discount of 12.35 on the second line is there for the percentage checked after each import.
    auto documento = [](const char* nNF) {
        TNFeTeste n;
        TItemTeste a{"AB-1", "PASTILHA", "2.0000", "600.00", "1200.00"};
        TItemTeste b = a;
        b.cProd = "CD-2", b.xProd = "VELA", b.vDesc = "12.35";
        n.Itens = {a, b};
        n.nNF = nNF;
        return n;
    };
    // A document carrying another key (a correct check digit) in its Id, cDV and authorisation.
    auto comChave = [](const TNFeTeste& n, const QString& chave) {
        // The key is replaced first wherever it stands whole. The cDV element holds only its last
        // digit, so that replacement does not touch it and it needs one of its own; left as it
        // was, the document could be refused for the digit and not for the part of the key under
        // test.
        QByteArray xml = n.Xml();
        xml.replace(n.Chave().toUtf8(), chave.toUtf8());
        xml.replace(QStringLiteral("<cDV>%1</cDV>").arg(n.Chave().right(1)).toUtf8(),
                    QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1)).toUtf8());
        return xml;
    };
    const TNFeTeste d125 = documento("125");
    TNFeTeste deB = d125;
    // deB and outroNumero are never sent as documents. They are built for their keys, which are
    // then put into document 125 so that one part of the key disagrees with the text.
    deB.Emit = "55666777000188";
    TNFeTeste outroNumero = d125;
    outroNumero.nNF = "999";
    QByteArray semFuso = d125.Xml();
    // QByteArray::replace changes nothing when the text is not found. This has to match what the
    // builder writes, letter for letter, or the case would send a good document.
    semFuso.replace("<dhEmi>2026-12-01T10:00:00-03:00</dhEmi>", "<dhEmi>2026-12-01T10:00:00</dhEmi>");
    QByteArray xinclude = d125.Xml();
    xinclude.replace("</transp>", "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"/etc/passwd\" parse=\"text\"/></transp>");
    QByteArray fundo = d125.Xml();
    // Five thousand elements, one inside the other, far beyond the 64 levels named in the expected
    // message.
    fundo.replace("</transp>", QByteArray("<x>").repeated(5000) + QByteArray("</x>").repeated(5000) + "</transp>");

    const QString lerErro = QStringLiteral("Ocorreu um erro ao ler o XML da nota! Erro: \r");
    // The order of the cases matters, as the tables are not emptied between them: the second is a
    // repeat only because the first has written invoice 123. For the key of another model,
    // positions 20 and 21 are replaced and ComDV works out the digit again, so that the check
    // digit is right and the model alone is wrong.
    const struct {
        const char* caso;
        QByteArray xml;
        bool grava;           // written and loaded for change
        QString mensagem;     // the start of the one message shown ("" none)
        const char* trecho;   // and a part of it
        bool pergunta = false;  // the zero-prefix question asked (answered no)
    } casos[] = {
        {"válida", documento("123").Xml(), true, "", ""},
        {"a mesma de novo", documento("123").Xml(), false, "A NF-e de chave " + documento("123").Chave() + " já foi cadastrada",
         "na nota 123 do fornecedor 1 - AUTOPECAS FICTICIA"},
        {"outra válida", documento("124").Xml(), true, "", ""},
        {"chave com o CNPJ de outro fornecedor", comChave(d125, deB.Chave()), false, lerErro,
         "o CNPJ do emitente na chave é 55666777000188 e na nota é 11222333000181"},
        {"chave de outro modelo", comChave(d125, ComDV(d125.Chave().left(43).replace(20, 2, "65"))), false, lerErro,
         "o modelo na chave é 65 e na nota é 55"},
        {"chave de outro número", comChave(d125, outroNumero.Chave()), false, lerErro, "o número na chave é 000000999"},
        {"emissão sem fuso horário", semFuso, false, lerErro, "não tem o fuso horário"},
        {"XInclude", xinclude, false, lerErro, "XInclude"},
        {"aninhamento profundo", fundo, false, lerErro, "aninhados em mais de 64 níveis"},
        {"número de uma nota digitada sem chave", documento("126").Xml(), false, "", "", true},
    };
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    for (const auto& c : casos) {
        // Puts the case's name in the failures of this turn, since all cases pass through the same
        // checks.
        SCOPED_TRACE(c.caso);
        dialogos.Mensagens.clear();
        dialogos.Perguntas.clear();
        const QString arquivo = dir.filePath(QStringLiteral("%1.xml").arg(QString::fromUtf8(c.caso)));
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.xml);
        f.close();
        // Taken after the earlier cases have written their rows, so a refusal is compared with the
        // state just before it and not with the start of the test.
        const QString antes = Tabelas();
        const int notas = ValorSQL("Select Count(*) From NF").toInt();
        ASSERT_TRUE(Reativa(j));
        Tecla(Qt::Key_I, Qt::ControlModifier);   // a new invoice each time
        ASSERT_EQ(j->Modo, "I");
        EscolheXML(arquivo);
        // A refused file is not to reach the relation dialog. A step queued for it would never be
        // used, and the script would not be concluded when the wait asks.
        if (c.grava)
            roteiro.Quando<TfrmProdutosNFE>([](TfrmProdutosNFE* d) {
                for (int k = 0; k < 2; ++k) {
                    Tecla(Qt::Key_Return);   // to the line's candidate
                    Tecla(Qt::Key_Return);   // related
                }
                TeclaDoBotao(Controle<QPushButton>(d, "btnConfirmar"), Qt::Key_C);
            });
        QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
        if (c.grava) {
            EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
            EXPECT_EQ(j->Modo, "A");
            EXPECT_EQ(ValorSQL("Select Count(*) From NF").toInt(), notas + 1);
            // The key is compared with the one LeNFe reads from the same bytes. The invoice is
            // found by the number on the screen, which ties the written row to what the window
            // shows.
            EXPECT_EQ(ValorSQL("Select ChaveNFe From NF Where CodFor = 1 and NumNF = ?", {j->findChild<QLineEdit*>("mseNumNF")->text()})
                          .toString(),
                      LeNFe(c.xml).Chave);
            // The imported discount kept its four decimals: 12,35 of 1.200,00.
            EXPECT_DOUBLE_EQ(ValorSQL("Select PerDesc From ItemNF Where CodFor = 1 and NumNF = ? and NumItem = 2",
                                      {j->findChild<QLineEdit*>("mseNumNF")->text()})
                                 .toDouble(),
                             1.0292);
            continue;
        }
        EXPECT_EQ(Tabelas(), antes);
        // Only the case with number 126 raises a question. No answer is queued for it, and the
        // outcome expected is the one of a no: nothing written and no message.
        EXPECT_EQ(dialogos.Perguntas.size(), c.pergunta ? 1 : 0) << dialogos.Perguntas.join('|').toStdString();
        if (c.pergunta) {
            EXPECT_TRUE(dialogos.Perguntas.value(0).contains("NF: 126 - Emissão: 20/11/2026 - Valor: 1500,00"));
            EXPECT_TRUE(dialogos.Perguntas.value(0).endsWith("Deseja inserir nova nota com zero à esquerda?"));
        }
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
            continue;
        }
        ASSERT_EQ(dialogos.Mensagens.size(), 1u) << dialogos.Textos().join('|').toStdString();
        EXPECT_TRUE(dialogos.Mensagens[0].Texto.startsWith(c.mensagem)) << dialogos.Mensagens[0].Texto.toStdString();
        EXPECT_TRUE(dialogos.Mensagens[0].Texto.contains(QString::fromUtf8(c.trecho))) << dialogos.Mensagens[0].Texto.toStdString();
    }
    // Three invoices at the end: the two accepted files and the paper one typed beforehand. No
    // refused case left a header under any number, 125 included.
    EXPECT_EQ(ValorSQL("Select List(NumNF, ' ') From (Select NumNF From NF Order by NumNF)").toString(), "123 124 126");
}

// The relation dialog from the keyboard alone: Tab leaves its grids and walks every control in the
// screen's order, each control has its Alt letter, F12 finds a product by its internal code and
// makes it the line's candidate, and "Preço custo" says what the closing will do with every line.
TEST_F(ImportacaoXMLJanelaDb, RelacaoPeloTecladoF12ECadastroDeProdutos) {
    // These rows serve the product registration later in this test, which fills in unit PC,
    // description 2 and fiscal class 85111000.
    ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
    ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'FRE', 'FREIOS')");
    ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'VELA', 1, 1, 0)");
    ExecutaSQL("Insert into ClassFiscal (ClassFiscal, DescClass) values ('85111000', 'VELAS DE IGNICAO')");
    // Neither document code is a reference or a similar code of the catalogue.
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    EscolheXML(Arquivo());
    int codNovo = 0;
    roteiro.Quando<TfrmProdutosNFE>([&](TfrmProdutosNFE* d) {
        // A failed check leaves the dialog open: closed here, so that the test ends.
        struct TFecha {
            TfrmProdutosNFE* d;
            // Runs on whatever way the handler is left, including the return made by a failed
            // ASSERT. After a good "Confirmar" the dialog is no longer visible and nothing is
            // done; otherwise done() ends its modal loop, which would hold the test for good.
            ~TFecha() {
                if (!d->isVisible()) return;
                ADD_FAILURE() << "a relação ficou aberta";
                d->done(QDialog::Rejected);
            }
        } fecha{d};
        auto* itens = Controle<QTableWidget>(d, "grdItens");
        auto* produtos = Controle<QTableWidget>(d, "grdProdutos");
        EXPECT_EQ(NomeFoco(), "grdItens");
        EXPECT_EQ(produtos->rowCount(), 0);
        // "Preço custo": each line shows the cost choice it will take.
        for (int k = 0; k < 2; ++k) EXPECT_EQ(itens->item(k, 3)->text(), "Custo Direto") << k;
        // Tab: out of the grids, through every control in the screen's order, and round again.
        const QStringList ordem = {"grdProdutos",   "cbbAltPrecoCusto",      "cbbAltEstoque", "btnBuscarProduto",
                                   "btnCadastroProdutos", "btnSalvarRelacionados", "btnConfirmar",  "btnCancelar", "grdItens"};
        QStringList visto;
        // There are nine names for nine Tabs. The walk starts with the focus on grdItens, so that
        // grid comes last, and finding it there shows that the circle closes.
        for (int k = 0; k < ordem.size(); ++k) {
            Tecla(Qt::Key_Tab);
            visto << NomeFoco();
        }
        EXPECT_EQ(visto, ordem);
        EXPECT_EQ(itens->currentRow(), 0);   // Tab did not walk the grid's cells
        // Alt letters of the lists and grids.
        const struct {
            Qt::Key letra;
            const char* controle;
        } letras[] = {{Qt::Key_P, "cbbAltPrecoCusto"}, {Qt::Key_E, "cbbAltEstoque"}, {Qt::Key_T, "grdProdutos"},
                      {Qt::Key_F, "grdItens"}};
        for (const auto& l : letras) {
            Tecla(l.letra, Qt::AltModifier);
            EXPECT_EQ(NomeFoco(), l.controle) << char(l.letra);
        }
        for (const char* b : {"btnBuscarProduto", "btnCadastroProdutos", "btnSalvarRelacionados", "btnConfirmar", "btnCancelar"})
            EXPECT_NE(LetraDaLegenda(Controle<QPushButton>(d, b)->text()), 0) << b;
        // Alt+P and Down: "Custo Médio" for the lines still to relate.
        Tecla(Qt::Key_P, Qt::AltModifier);
        // Down on the closed list picks the next choice, and the lines not yet related show it at
        // once, without confirming anything.
        Tecla(Qt::Key_Down);
        EXPECT_EQ(Controle<QComboBox>(d, "cbbAltPrecoCusto")->currentText(), QString::fromUtf8("Custo Médio"));
        EXPECT_EQ(itens->item(1, 3)->text(), QString::fromUtf8("Custo Médio"));
        // Alt+S with nothing related says so.
        TeclaDoBotao(Controle<QPushButton>(d, "btnSalvarRelacionados"), Qt::Key_S);
        EXPECT_EQ(dialogos.Textos().value(0), QString::fromUtf8("Não foi relacionado nenhum produto!"));

        // First line: F12, the internal code typed in the search, Enter: the product is the candidate.
        Tecla(Qt::Key_F, Qt::AltModifier);
        // Queued from inside the running handler, because the search is opened by the F12 below
        // and is modal over the relation dialog.
        roteiro.Quando<TfrmPesquisaProduto>([](TfrmPesquisaProduto*) {
            Digita("41");
            Tecla(Qt::Key_Return);
            Tecla(Qt::Key_Return);
        });
        Tecla(Qt::Key_F12);
        // The candidates' grid was empty, so a row in it shows that the search has handed over its
        // product. The dialog has to be the active modal window again before it can take keys.
        ASSERT_TRUE(Espera([&] { return produtos->rowCount() > 0 && QApplication::activeModalWidget() == d; }))
            << roteiro.Pendentes().toStdString();
        ASSERT_TRUE(Reativa(d));
        EXPECT_EQ(produtos->item(produtos->currentRow(), 0)->text(), "41");
        EXPECT_EQ(NomeFoco(), "grdProdutos");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(itens->item(0, 0)->text(), "41");
        EXPECT_EQ(itens->item(0, 3)->text(), QString::fromUtf8("Custo Médio"));
        EXPECT_EQ(itens->currentRow(), 1);

        // Second line: a product the catalogue lacks, registered from here. The registry opens in
        // front of the dialog, modal over it, and takes the keys.
        roteiro.Quando<TfrmProdutos>([&](TfrmProdutos* p) {
            Tecla(Qt::Key_I, Qt::ControlModifier);
            EXPECT_EQ(NomeFoco(), "dbleCodProFabr");
            Digita("BPR6ES");
            EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(p, "mseCodFabr"), "1"));
            Tecla(Qt::Key_Return);
            // No field is named for this 2: it goes where the Enter on the manufacturer leaves the
            // focus, and it is the code of the description VELA added at the top of the test.
            Digita("2");
            Tecla(Qt::Key_Return);
            EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(p, "mseCodUn"), "PC"));
            EXPECT_TRUE(DigitaNoCampo(Controle<QLineEdit>(p, "edtClassFiscal"), "85111000"));
            EXPECT_TRUE(SalvaTela(p, "importacaoxml/cadastroprodutos.png"));
            EXPECT_TRUE(AcionaPorTecla(Controle<QPushButton>(p, "btnConfirmar")));
            // New products are numbered above the existing ones, so the highest code is the one
            // just registered. Had the registration written nothing, this would be 41, which the
            // check after the dialog closes would catch.
            codNovo = ValorSQL("Select Max(CodPro) From Produtos").toInt();
            Tecla(Qt::Key_Escape);
        });
        TeclaDoBotao(Controle<QPushButton>(d, "btnCadastroProdutos"), Qt::Key_D);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == d; }))
            << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
        EXPECT_GT(codNovo, 41);
        ASSERT_GT(produtos->rowCount(), 0);
        // The product registered comes back as the first candidate, with no search needed, and one
        // Enter relates it to the second line.
        EXPECT_EQ(produtos->item(0, 0)->text(), QString::number(codNovo));
        EXPECT_EQ(produtos->item(0, 1)->text(), "BPR6ES");
        ASSERT_TRUE(Reativa(d));
        EXPECT_EQ(NomeFoco(), "grdProdutos");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(itens->item(1, 0)->text(), QString::number(codNovo));
        EXPECT_TRUE(SalvaTela(d, "importacaoxml/relacaoteclado.png"));
        TeclaDoBotao(Controle<QPushButton>(d, "btnConfirmar"), Qt::Key_C);
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    // Both items carry M, the choice made with Alt+P before either line was related, and not the
    // one the dialog opened with.
    EXPECT_EQ(ValorSQL("Select List(NumItem || ':' || CodPro || ':' || AltPreCusto) From (Select * From ItemNF Order by NumItem)")
                  .toString(),
              QString("1:41:M,2:%1:M").arg(codNovo));
}

// An imported item's discount as the buyer tabs through it in the item editor: the document's
// four decimals stay, so the closing's cost is the document's.
TEST_F(ImportacaoXMLJanelaDb, DescontoImportadoPassadoComTab) {
    TNFeTeste n;
    TItemTeste a{"AB-1", "PASTILHA", "2.0000", "600.00", "1200.00"};
    a.vDesc = "12.35";
    n.Itens = {a};
    const QString caminho = dir.filePath("desconto.xml");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(n.Xml());
    f.close();
    ExecutaSQL("Update Produtos set CodProFabr = 'AB-1' Where CodPro = 40");
    auto* j = AbreInclusao();
    ASSERT_NE(j, nullptr);
    EscolheXML(caminho);
    roteiro.Quando<TfrmProdutosNFE>([](TfrmProdutosNFE* d) {
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
        TeclaDoBotao(Controle<QPushButton>(d, "btnConfirmar"), Qt::Key_C);
    });
    QTest::mouseClick(Controle<QPushButton>(j, "btnXML"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join('|').toStdString();
    ASSERT_EQ(j->Modo, "A");
    // The percentage, the value and the merchandise total are read as one text, before and after
    // the editor, so that a change in one of the three is seen.
    const QString item = "Select PerDesc || '|' || VlrDesc || '|' || TotalMerc From ItemNF";
    const QString doDocumento = ValorSQL(item).toString();
    // 12.35 / 1200 is 1.02916...%, kept as 1.0292. Rounded to two decimals it would be 1.03, and
    // 1.03% of 1200 is 12.36, a cent more than the document says.
    EXPECT_DOUBLE_EQ(ValorSQL("Select PerDesc From ItemNF").toDouble(), 1.0292);

    ASSERT_TRUE(ClicaNaGrade(Controle<QTableWidget>(j, "stgItens")));
    TeclaDoBotao(Controle<QPushButton>(j, "btnAlterarItem"), Qt::Key_A);
    ASSERT_TRUE(TabAte("edtPerDesc"));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPerDesc")->text(), "1,0292");
    // Leaving the field is the step under test, as that is when a typed value would be read and
    // written back in the field's format. The text has to come out with its four decimals.
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtPerDesc")->text(), "1,0292");
    ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(j, "btnConfirmarItem"), Qt::Key_F));
    // An empty ModoItem shows that the editor has closed and the item was accepted. Without this
    // check the comparison below would also hold for an item that was never saved.
    EXPECT_TRUE(j->ModoItem().isEmpty()) << dialogos.Textos().join('|').toStdString();
    EXPECT_EQ(ValorSQL(item).toString(), doDocumento);
}
