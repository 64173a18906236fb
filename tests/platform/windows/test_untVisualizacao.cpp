/*
 * Builds text documents in memory and drives the print preview window over them: paging,
 * searching, printing, saving and opening again. Documento() supplies the pages, and the
 * Visualizacao fixture puts a scripted object in place of the program's dialogs, so messages are
 * read from d.Textos(). The window counts pages from zero in Pagina() and from one in what it
 * shows and what is typed. The rules for the name of a PDF target are checked without a window,
 * directly on a QPrinter.
 */
#include "foundation/Dialogos.h"
#include "platform/windows/untVisualizacao.h"
#include "support/BancoTeste.h"
#include "support/DialogoArquivo.h"
#include "platform/windows/ApoioModal.h"
#include "support/Tela.h"

#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;

namespace {
// Row 3 and rows 7 to 60 carry the page number, so no two pages read alike and a search or a text
// comparison can tell them apart.
std::shared_ptr<TDocumentoTexto> Documento(int paginas, int colunas = 136) {
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteColunas = colunas;
    rdp.Config.Preview = true;
    DefineVisualizador(nullptr);
    rdp.Abre();
    for (int p = 1; p <= paginas; ++p) {
        // The first page is there after Abre(), so a new one is asked for only from page 2 on;
        // asking for page 1 too would give one page too many.
        if (p > 1) rdp.NovaPagina();
        rdp.Imprime(1, 1, "ORVALIS VERSAO 6");
        rdp.ImprimeEstilo(3, 40, QString("PAGINA %1").arg(p), Snegrito);
        rdp.ImprimeEstilo(5, 2, "Relatório expandido", Sexpandido);
        for (int l = 7; l <= 60; ++l) rdp.Imprime(l, 1, QString("%1 linha %2 de texto").arg(p).arg(l));
    }
    rdp.Fecha();
    return rdp.Documento();
}

// DefineDialogos receives a pointer to d, so TearDown takes it back before the fixture, and d with
// it, is destroyed. GoogleTest builds a new fixture for each test, so messages do not carry over.
class Visualizacao : public ::testing::Test {
protected:
    void SetUp() override { DefineDialogos(&d); }
    void TearDown() override { DefineDialogos(nullptr); }
    orvteste::TDialogosRoteiro d;
};
}  // namespace

TEST_F(Visualizacao, AbreNaPrimeiraPaginaSemRenderizarTodas) {
    auto doc = Documento(2000);
    TfrmVisualizacao frm(doc);
    frm.resize(1000, 700);
    frm.show();
    // Pending paint events run before the count of rendered pages is read, so the count includes
    // what showing the window costs.
    QCoreApplication::processEvents();
    EXPECT_EQ(frm.windowTitle(), "Visualização de Impressão");
    EXPECT_EQ(frm.Pagina(), 0);
    EXPECT_EQ(doc->PaginasRenderizadas(), 1);  // page 1 only
    EXPECT_EQ(frm.findChild<QLabel*>("lblPaginas")->text(), "de 2000");
    EXPECT_FALSE(frm.findChild<QWidget*>("btnAnterior")->isEnabled());
    orvteste::SalvaTela(&frm, QStringLiteral("visualizacao.png"));

    QTest::mouseClick(frm.findChild<QWidget*>("btnUltima"), Qt::LeftButton);
    EXPECT_EQ(frm.Pagina(), 1999);
    auto* edt = frm.findChild<QLineEdit*>("edtPagina");
    // Typed page 15 is index 14, just as the last of the 2000 pages is index 1999.
    edt->setText("15");
    QTest::keyClick(edt, Qt::Key_Return);
    EXPECT_EQ(frm.Pagina(), 14);
    EXPECT_TRUE(frm.isVisible());  // Enter does not close the preview
    // A number past the end goes to the last page. Index 14 was current just before, so 1999
    // cannot be left over from the click on btnUltima.
    edt->setText("99999");
    QTest::keyClick(edt, Qt::Key_Return);
    EXPECT_EQ(frm.Pagina(), 1999);
}

TEST_F(Visualizacao, ProcuraAvancaEAvisaQuandoNaoAcha) {
    auto doc = Documento(30);
    TfrmVisualizacao frm(doc);
    // The search ignores case: the lower-case text finds "PAGINA 12", which is index 11.
    EXPECT_TRUE(frm.Procura("pagina 12"));
    EXPECT_EQ(frm.Pagina(), 11);
    // The page already found also matches, because "PAGINA 12" contains "PAGINA 1". A search that
    // did not move past its last match would stay at index 11.
    EXPECT_TRUE(frm.Procura("PAGINA 1"));  // next match after the last one
    EXPECT_EQ(frm.Pagina(), 12);           // "PAGINA 13"
    EXPECT_FALSE(frm.Procura("NAO EXISTE NO DOCUMENTO"));
    EXPECT_EQ(d.Textos(), QStringList{"Texto não encontrado!"});
    EXPECT_EQ(frm.Pagina(), 12);
}

TEST_F(Visualizacao, ErrosDeImpressoraEDeArquivoNaoPerdemODocumento) {
    auto doc = Documento(3);
    TfrmVisualizacao frm(doc);
    // Leaves page 0 first, so that a failure which reset the window would show in the page check
    // below.
    frm.IrParaPagina(2);
    EXPECT_FALSE(frm.Imprime("EPSON-INEXISTENTE-123"));
    EXPECT_FALSE(frm.Imprime("HP-INEXISTENTE-123"));
    QTemporaryDir dir;
    const QString estranho = dir.filePath("foto.png");
    QFile f(estranho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG....");
    // Closing flushes the bytes to disk before the window reads the file.
    f.close();
    EXPECT_FALSE(frm.AbreArquivo(estranho));
    EXPECT_EQ(d.Textos(), QStringList({"Impressora \"EPSON-INEXISTENTE-123\" não encontrada!",
                                       "Impressora \"HP-INEXISTENTE-123\" não encontrada!",
                                       QString("O arquivo \"%1\" não é um arquivo de impressão do Orvalis!").arg(estranho)}));
    EXPECT_EQ(frm.Documento(), doc);
    EXPECT_EQ(frm.Pagina(), 2);

    // Saved and opened again: the same pages, from page 1.
    const QString arq = dir.filePath("rel.imp");
    EXPECT_TRUE(frm.GravaArquivo(arq));
    EXPECT_TRUE(frm.AbreArquivo(arq));
    // This compares shared pointers, so it proves that a new document object was loaded; the next
    // check compares the contents.
    EXPECT_NE(frm.Documento(), doc);
    EXPECT_EQ(frm.Documento()->TextoSimples(), doc->TextoSimples());
    EXPECT_EQ(frm.Pagina(), 0);
}

TEST_F(Visualizacao, ImpressaoGraficaEmPdf) {
    auto doc = Documento(2, 80);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("saida.pdf");
    ImprimeGrafico(*doc, pdf);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF-", so plain text or printer commands under a .pdf name would
    // fail here.
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

// A computer without printers prints from the preview into a PDF file: the last printer is
// "Arquivo PDF", the name typed gets its ".pdf", and a folder named like a dot-matrix printer does
// not turn the file into raw printer bytes.
TEST_F(Visualizacao, SemImpressoraImprimeEmArquivoPdf) {
    auto doc = Documento(2, 80);
    TfrmVisualizacao frm(doc);
    frm.show();
    auto* impressoras = frm.findChild<QComboBox*>("cbbImpressora");
    ASSERT_GT(impressoras->count(), 0);
    EXPECT_EQ(impressoras->itemText(impressoras->count() - 1), "Arquivo PDF");
    if (impressoras->count() == 1) { EXPECT_EQ(impressoras->currentText(), "Arquivo PDF"); }
    // Selected explicitly, because on a computer with printers another entry may be the current
    // one.
    impressoras->setCurrentIndex(impressoras->count() - 1);

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("EPSON LX-300"));
    const QString digitado = dir.filePath("EPSON LX-300/pedido");
    // Set up before the click: the file dialog is modal and holds the click until it closes, so
    // the code that answers it must already be waiting.
    orvteste::QuandoModal<QFileDialog>([&](QFileDialog* f) {
        orvteste::EscolheArquivo(f, digitado);
        // accept() is protected in QFileDialog and public in QDialog; through the base pointer the
        // virtual call still reaches the QFileDialog version.
        static_cast<QDialog*>(f)->accept();   // the file dialog's own checks run (virtual)
    });
    QTest::mouseClick(frm.findChild<QWidget*>("btnImprimir"), Qt::LeftButton);
    ASSERT_TRUE(orvteste::EsperaAte([&] { return QFile::exists(digitado + ".pdf"); })) << d.Textos().join("|").toStdString();
    QFile f(digitado + ".pdf");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    EXPECT_TRUE(d.Textos().isEmpty()) << d.Textos().join("|").toStdString();
}

// What the print dialog's "print to file" chose is the file, with its extension.
TEST(DestinoImpressao, ArquivoPdfDoDialogo) {
    // A missing extension is added, an upper-case one is kept without a second ".pdf", and a
    // printer name in the folder changes nothing.
    const struct {
        const char* arquivo;
        const char* destino;
    } casos[] = {{"/tmp/folha", "/tmp/folha.pdf"}, {"/tmp/folha.PDF", "/tmp/folha.PDF"}, {"/tmp/epson/folha.pdf", "/tmp/epson/folha.pdf"}};
    for (const auto& c : casos) {
        QPrinter p;
        // The format is set explicitly because "/tmp/folha" has no suffix from which QPrinter
        // could tell PDF.
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(c.arquivo);
        EXPECT_EQ(DestinoEscolhido(p), c.destino) << c.arquivo;
        EXPECT_TRUE(DestinoArquivoPdf(DestinoEscolhido(p)));
    }
}
// The tool bar read whole where the preview opens (maximized, on the screen it is on) and at
// 1366x768, with a long printer queue name and a larger font as well: every button and caption
// gets at least the width its text needs, inside the window; on a narrow screen the bar takes a
// second row instead of cutting words.
TEST_F(Visualizacao, BarraDeFerramentasLidaInteira) {
    const QFont antes = QApplication::font();
    for (int ponto : {antes.pointSize(), 12}) {
        QFont f = antes;
        f.setPointSize(ponto);
        // The font changes before the window is built, so its widgets are laid out with it from
        // the start.
        QApplication::setFont(f);
        // QSize() is invalid and stands for the maximized window; the other two are 1350x728 and
        // 784x560, the screen less room for frame and task bar.
        for (const QSize tamanho : {QSize(), QSize(1366 - 16, 768 - 40), QSize(800 - 16, 600 - 40)}) {
            TfrmVisualizacao frm(Documento(3));
            auto* c = frm.findChild<QComboBox*>("cbbImpressora");
            c->insertItem(0, "HP_LaserJet_Professional_P1102w_USB_000000000000_HPLIP_Escritorio");
            c->setCurrentIndex(0);
            if (tamanho.isValid()) frm.resize(tamanho);
            else frm.setWindowState(frm.windowState() | Qt::WindowMaximized);
            frm.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frm));
            QCoreApplication::processEvents();
            const QString onde = QStringLiteral("%1pt %2x%3").arg(ponto).arg(frm.width()).arg(frm.height());
            auto* barra = frm.findChild<QWidget*>("pnlBotoes");
            for (QWidget* w : barra->findChildren<QWidget*>()) {
                // A combo box's drop-down list is a child widget but a window of its own, so it is
                // left out along with hidden widgets.
                if (!w->isVisibleTo(&frm) || w->isWindow()) continue;
                const bool comTexto = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
                if (!comTexto) continue;
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << onde.toStdString() << " " << w->objectName().toStdString();
                // The position is mapped to window coordinates because a widget's own geometry is
                // relative to its direct parent.
                const QRect r(w->mapTo(&frm, QPoint(0, 0)), w->size());
                EXPECT_TRUE(frm.rect().contains(r)) << onde.toStdString() << " " << w->objectName().toStdString();
            }
            if (ponto == 12 && !tamanho.isValid()) orvteste::SalvaTela(&frm, QStringLiteral("visualizacao_barra.png"));
        }
    }
    // The font belongs to the whole application and would otherwise carry over into later tests.
    QApplication::setFont(antes);
}
