/*
 * Drives the output setup window, the preview and the whole run from generator to file, using
 * clicks and keys as a user would. ExecutaRelatorio asks for the destination in a modal window,
 * calls the generator with a report and a progress function, and then sends the result out.
 * Because a modal window blocks its caller, QuandoModal has to be armed before the action that
 * opens it. The fixture records message dialogs in a script object, so tests can check both the
 * text and that none appeared. The key helpers declared in ApoioModal.h are defined here.
 */
#include "platform/windows/CustomFormPreview.h"
#include "platform/windows/CustomFormSetup.h"
#include "platform/windows/CustomFormStatus.h"
#include "platform/windows/CustomPreview.h"
#include "platform/windows/ApoioModal.h"
#include "support/DialogoArquivo.h"
#include "support/BancoTeste.h"
#include "foundation/Erros.h"
#include "support/Tela.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;

namespace orvteste {
// Falls back from the focused widget to the active window, and does nothing if there is neither.
// sendEvent runs the handlers before returning, so a test can check the effect at once. Events
// sent this way bypass Qt's shortcut handling; the Ctrl combinations go through
// QTest::keySequence.
void TeclaNoFoco(int tecla, Qt::KeyboardModifiers mod, const QString& texto) {
    QWidget* w = QApplication::focusWidget();
    if (!w) w = QApplication::activeWindow();
    if (!w) return;
    QKeyEvent p(QEvent::KeyPress, tecla, mod, texto);
    QApplication::sendEvent(w, &p);
    // The release goes to the same pointer as the press, so the widget must outlive the handling
    // of the press.
    QKeyEvent s(QEvent::KeyRelease, tecla, mod, texto);
    QApplication::sendEvent(w, &s);
}
void DigitaNoFoco(const QString& texto) {
    // For a to z the key code is counted from Key_A: 'c' is two further, Key_C. Printable ASCII
    // that is not a letter has the same number as its Qt key, such as '5' and Key_5.
    for (QChar c : texto) TeclaNoFoco(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : int(c.unicode()), Qt::NoModifier, QString(c));
}
}  // namespace orvteste

using orvteste::QuandoModal;
using orvteste::TeclaNoFoco;

namespace {
// The text with the page number is added first on each page, so tests can tell pages apart by
// their item 0. A new report already has a page, hence NovaPagina only from the second on.
std::shared_ptr<TRelatorioGrafico> Relatorio(int paginas) {
    auto r = std::make_shared<TRelatorioGrafico>();
    for (int p = 1; p <= paginas; ++p) {
        if (p > 1) r->NovaPagina();
        r->Texto(1, 1, QString::fromUtf8("Página %1 — ETIQUETAS").arg(p), "Courier New", 12, true);
        r->Linha(1, 1.2, 20, 1.2);
        r->EAN13(1, 2, "789100031550", 1.5, 0.03, true);
        r->Code128(6, 2, "12345678", 1.2, 0.04);
    }
    return r;
}

// Redirects the program's message dialogs to d for the length of one test. TearDown must undo
// this, because d is destroyed with the fixture and the global pointer would outlive it.
class SaidaRelatorioJanelas : public ::testing::Test {
protected:
    void SetUp() override { DefineDialogos(&d); }
    void TearDown() override { DefineDialogos(nullptr); }
    orvteste::TDialogosRoteiro d;
};
}  // namespace

TEST_F(SaidaRelatorioJanelas, SetupArquivoSemNomeNaoConfirmaEComNomeGanhaExtensao) {
    TOpcoesRelatorio op;
    TCustomSetupForm f(op);
    f.show();
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Opções de Saída"));
    auto* arquivo = f.findChild<QRadioButton*>("rbArquivo");
    auto* ok = f.findChild<QPushButton*>("btnOK");
    EXPECT_TRUE(f.findChild<QRadioButton*>("rbVideo")->isChecked());
    // Holds on machines with and without a printer; the disabled state is checked only where none
    // is installed.
    if (!f.TemImpressora()) {
        EXPECT_FALSE(f.findChild<QRadioButton*>("rbImpressora")->isEnabled());
        EXPECT_EQ(f.findChild<QLabel*>("lblImpressora")->text(), QString("Nenhuma impressora instalada!"));
    }
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    // Clicks near the left edge, on the round mark. A radio button reacts only over its mark and
    // label, so the centre of a wide one may miss.
    QTest::mouseClick(arquivo, Qt::LeftButton, {}, QPoint(6, arquivo->height() / 2));
    ASSERT_TRUE(arquivo->isChecked());
    EXPECT_FALSE(ok->isEnabled());
    auto* nome = f.findChild<QLineEdit*>("edtArquivo");
    QTest::mouseClick(nome, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), nome);
    // Spaces alone do not count as a name, so OK stays disabled.
    QTest::keyClicks(nome, "   ");
    EXPECT_FALSE(ok->isEnabled());
    nome->clear();
    QTest::keyClicks(nome, "  etiquetas ");
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Escolha().Destino, TDestino::Arquivo);
    // The typed name is trimmed and completed with the extension of the format selected by
    // default.
    EXPECT_EQ(f.Escolha().Arquivo, QString("etiquetas.pdf"));
    EXPECT_TRUE(f.Escolha().Paginas.isEmpty());  // no range page outside the preview
    EXPECT_EQ(f.findChild<QWidget*>("tbsFaixa")->isVisible(), false);
}

TEST_F(SaidaRelatorioJanelas, SetupDaVisualizacaoOfereceFaixa) {
    TOpcoesRelatorio op;
    op.PermiteVideo = false;
    op.DestinoPadrao = TDestino::Arquivo;
    // The second argument is the page count of the report on screen. It fills in the page range,
    // here up to 7; the previous test leaves it out and gets no range page.
    TCustomSetupForm f(op, 7);
    f.show();
    EXPECT_FALSE(f.findChild<QRadioButton*>("rbVideo")->isEnabled());
    EXPECT_EQ(f.findChild<QLineEdit*>("edtAte")->text(), QString("7"));
    EXPECT_EQ(f.findChild<QLineEdit*>("edtSelecao")->text(), QString("1-7"));
    f.findChild<QRadioButton*>("rbSelecao")->setChecked(true);
    f.findChild<QLineEdit*>("edtSelecao")->setText("2-3,6");
    f.findChild<QLineEdit*>("edtArquivo")->setText("x.html");
    QTest::mouseClick(f.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    // The text "2-3,6" is expanded to single page numbers that count from 1.
    EXPECT_EQ(f.Escolha().Paginas, QList<int>({2, 3, 6}));
    EXPECT_EQ(f.Escolha().Formato, TFormatoArquivo::PDF);  // the combo decides; the name keeps its point
    EXPECT_EQ(f.Escolha().Arquivo, QString("x.html"));
}

TEST_F(SaidaRelatorioJanelas, VisualizacaoNavegaPorTeclasEAcoes) {
    auto rel = Relatorio(3);
    TCustomPreviewForm f(rel, TOpcoesRelatorio{});
    f.resize(1300, 740);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // Keys go to whatever has the focus, so wait until something has it before sending the first
    // one.
    ASSERT_TRUE(orvteste::EsperaAte([&] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Visualização"));
    EXPECT_FALSE(f.Acao("actInicio")->isEnabled());
    EXPECT_TRUE(f.Acao("actUltima")->isEnabled());
    // The page goes from 1 to 2 with n, stays at 2 with q, jumps to 3 with E and returns to 1 with
    // Ctrl+Home.
    TeclaNoFoco(Qt::Key_N, Qt::NoModifier, "n");
    EXPECT_EQ(f.Pagina(), 2);
    TeclaNoFoco(Qt::Key_Q, Qt::NoModifier, "q");  // not one of the keys: nothing
    EXPECT_EQ(f.Pagina(), 2);
    TeclaNoFoco(Qt::Key_E, Qt::NoModifier, "E");
    EXPECT_EQ(f.Pagina(), 3);
    EXPECT_FALSE(f.Acao("actProxima")->isEnabled());
    QTest::keySequence(&f, QKeySequence(Qt::CTRL | Qt::Key_Home));
    EXPECT_EQ(f.Pagina(), 1);
    TeclaNoFoco(Qt::Key_Plus, Qt::NoModifier, "+");
    EXPECT_DOUBLE_EQ(f.Zoom(), 110.0);
    // The zoom typed over in its field and Enter.
    auto* zoom = f.findChild<QLineEdit*>("edtZoom");
    QTest::mouseClick(zoom, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), zoom);
    // End and then Shift+Home select the whole text, so the typing replaces the old zoom instead
    // of adding to it.
    QTest::keyClick(zoom, Qt::Key_End);
    QTest::keyClick(zoom, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(zoom, "75.5");
    QTest::keyClick(zoom, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(f.Zoom(), 75.5);
    EXPECT_TRUE(orvteste::SalvaTela(&f, "etiquetas_preview.png"));
    TeclaNoFoco(Qt::Key_X, Qt::NoModifier, "x");
    // Runs the event loop while waiting, so a close that is completed there is seen too.
    ASSERT_TRUE(orvteste::EsperaAte([&] { return !f.isVisible(); }));
}

TEST_F(SaidaRelatorioJanelas, RelatorioDeUmaPaginaSemNavegacao) {
    TCustomPreviewForm f(Relatorio(1), TOpcoesRelatorio{});
    f.show();
    // The only page is both first and last, so no move is possible; printing, saving and zooming
    // remain available.
    for (const char* a : {"actInicio", "actAnterior", "actProxima", "actUltima"}) EXPECT_FALSE(f.Acao(a)->isEnabled()) << a;
    for (const char* a : {"actImprimir", "actSalvar", "actAumentar", "actDiminuir"}) EXPECT_TRUE(f.Acao(a)->isEnabled()) << a;
}

TEST_F(SaidaRelatorioJanelas, ExecutaRelatorioParaPdfEHtmlPelaJanelaDeSaida) {
    QTemporaryDir pasta;
    for (const char* formato : {"pdf", "html"}) {
        SCOPED_TRACE(formato);
        const QString base = pasta.filePath(QString("saida_%1").arg(formato));
        // Armed first, since ExecutaRelatorio does not return until the setup window is answered.
        // The step captures base and formato by reference, which is fine because both outlive the
        // call.
        QuandoModal<TCustomSetupForm>([&](TCustomSetupForm* f) {
            f->findChild<QRadioButton*>("rbArquivo")->setChecked(true);
            f->findChild<QLineEdit*>("edtArquivo")->setText(base);
            auto* cbb = f->findChild<QComboBox*>("cbbFormato");
            cbb->setCurrentIndex(QString(formato) == "pdf" ? 0 : 1);
            QTest::mouseClick(f->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
        });
        QStringList status;
        const bool ok = ExecutaRelatorio(TOpcoesRelatorio{}, [&](TRelatorioGrafico& rel, const TProgresso& prog) {
            for (int p = 1; p <= 2; ++p) {
                rel.Texto(1, 1, QString("P%1").arg(p), "Arial", 10);
                // ASSERT_TRUE returns from the generator only, not from the test, so the checks
                // after ExecutaRelatorio still run.
                ASSERT_TRUE(prog(p));
                // The status window belongs to ExecutaRelatorio and is not passed to the
                // generator, so it is looked up among the visible top-level windows.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* s = qobject_cast<TCustomStatusForm*>(w); s && s->isVisible())
                        status << s->findChild<QLabel*>("lblStatus")->text();
                // Called after both pages, which leaves an empty third one; the output must still
                // have two.
                rel.NovaPagina();
            }
        });
        EXPECT_TRUE(ok);
        EXPECT_EQ(status, QStringList({QString::fromUtf8("Gerando Página 1"), QString::fromUtf8("Gerando Página 2")}));
        QFile f(base + "." + formato);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
        const QByteArray b = f.readAll();
        if (QString(formato) == "pdf") {
            EXPECT_TRUE(b.startsWith("%PDF"));
            // The character after /Page is part of each search, so the page tree's /Pages entry is
            // not counted as a page.
            EXPECT_EQ(b.count("/Type /Page\n") + b.count("/Type /Page\r") + b.count("/Type /Page "), 2);  // the empty last page is dropped
        } else {
            EXPECT_EQ(b.count("class=\"pg\""), 2);
            EXPECT_TRUE(b.contains(">P2<"));
        }
        // No temporary file may be left beside the finished one.
        EXPECT_FALSE(QFile::exists(base + "." + formato + ".tmp"));
    }
    EXPECT_TRUE(d.Mensagens.empty());
}

TEST_F(SaidaRelatorioJanelas, CancelarNaSaidaNaoGeraNada) {
    QuandoModal<TCustomSetupForm>([](TCustomSetupForm* f) { QTest::mouseClick(f->findChild<QPushButton*>("btnCancelar"), Qt::LeftButton); });
    bool gerou = false;
    // A cancelled setup window returns false before the generator is called, so no report is
    // built.
    EXPECT_FALSE(ExecutaRelatorio(TOpcoesRelatorio{}, [&](TRelatorioGrafico&, const TProgresso&) { gerou = true; }));
    EXPECT_FALSE(gerou);
}

TEST_F(SaidaRelatorioJanelas, ArquivoEmPastaInexistenteDaMensagemClara) {
    TEscolhaSaida e;
    e.Destino = TDestino::Arquivo;
    e.Arquivo = "/nao/existe/pasta/x.pdf";
    // EnviaRelatorio throws to its caller when the folder does not exist.
    EXPECT_THROW(EnviaRelatorio(*Relatorio(1), e), EOrvalis);
    e.Destino = TDestino::Impressora;
    e.Impressora = "FILA_QUE_NAO_EXISTE";
    try {
        EnviaRelatorio(*Relatorio(1), e);
        // Reached only if nothing was thrown. The message is compared in full, as it has to name
        // the printer that was not found.
        FAIL();
    } catch (const EOrvalis& x) {
        EXPECT_EQ(x.Mensagem(), QString::fromUtf8("Impressora não encontrada: FILA_QUE_NAO_EXISTE"));
    }
}

TEST_F(SaidaRelatorioJanelas, VisualizacaoSalvaEAbreInstantaneo) {
    QTemporaryDir pasta;
    TCustomPreviewForm f(Relatorio(3), TOpcoesRelatorio{});
    f.resize(1300, 740);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(orvteste::EsperaAte([&] { return QApplication::focusWidget() != nullptr; }));
    EXPECT_EQ(f.Acao("actAbrir")->toolTip(), QString::fromUtf8("Abrir outro relatório"));

    // Ctrl+S offers the snapshot first; a name without a point gets ".ndr".
    const QString copia = pasta.filePath("copia");
    // QFileDialog::accept is protected, so the step calls it through QDialog; being virtual, it
    // still runs the file dialog's own version. The name is given without a point to check that
    // ".ndr" is added.
    QuandoModal<QFileDialog>([&](QFileDialog* dlg) {
        EXPECT_EQ(dlg->nameFilters().value(0), QString::fromUtf8("Instantâneo do relatório (NDR) (*.ndr)"));
        dlg->selectNameFilter(dlg->nameFilters().value(0));
        orvteste::EscolheArquivo(dlg, copia);
        static_cast<QDialog*>(dlg)->accept();
    });
    QTest::keySequence(&f, QKeySequence(Qt::CTRL | Qt::Key_S));
    ASSERT_TRUE(QFile::exists(copia + ".ndr")) << d.Textos().join("|").toStdString();

    // The offscreen platform does not give the activation back after a dialog: the user clicks the
    // preview again before the next key.
    auto ativa = [&] {
        // Without activation, the Ctrl shortcuts may not reach the preview, so this runs before
        // each key that follows a dialog.
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(orvteste::EsperaAte([&] { return f.isActiveWindow(); }));
    };
    // Arms the answer and then presses Ctrl+O. The file dialog is modal, so the open has succeeded
    // or failed by the time this returns. The step keeps its own copy of the file name.
    auto abre = [&](const QString& arquivo) {
        ativa();
        QuandoModal<QFileDialog>([arquivo](QFileDialog* dlg) {
            orvteste::EscolheArquivo(dlg, arquivo);
            static_cast<QDialog*>(dlg)->accept();   // the file dialog's own checks run (virtual)
        });
        QTest::keySequence(&f, QKeySequence(Qt::CTRL | Qt::Key_O));
    };
    // A file that is not a snapshot: told, and the report shown stays as it was.
    QFile ruim(pasta.filePath("ruim.ndr"));
    ASSERT_TRUE(ruim.open(QIODevice::WriteOnly));
    // The JSON, the format name and the version are right, but the bar code item has none of its
    // fields. The refusal therefore comes from checking the items, not from the header.
    ruim.write("{\"formato\":\"orvalis-relatorio\",\"versao\":1,\"largura\":21,\"altura\":29.7,\"paginas\":[[{\"tipo\":\"barras\"}]]}");
    ruim.close();
    ativa();
    // Leaves page 1 first, so that the checks below would notice a failed open that went back to
    // the start.
    TeclaNoFoco(Qt::Key_N, Qt::NoModifier, "n");
    ASSERT_EQ(f.Pagina(), 2);
    abre(ruim.fileName());
    ASSERT_EQ(d.Mensagens.size(), 1u);
    EXPECT_TRUE(d.Textos()[0].startsWith(QString::fromUtf8("O arquivo ruim.ndr não é um relatório válido: "))) << d.Textos()[0].toStdString();
    EXPECT_EQ(f.Relatorio().NumPaginas(), 3);
    EXPECT_EQ(f.Pagina(), 2);
    EXPECT_EQ(f.windowTitle(), QString::fromUtf8("Visualização"));

    // A one-page snapshot replaces it: page 1, no navigation, the file in the caption.
    const QString uma = pasta.filePath("uma.ndr");
    GravaInstantaneo(*Relatorio(1), uma);
    abre(uma);
    EXPECT_EQ(f.Relatorio().NumPaginas(), 1);
    // The preview was on page 2, which the new report does not have, so the position must go back
    // to 1.
    EXPECT_EQ(f.Pagina(), 1);
    EXPECT_TRUE(f.windowTitle().endsWith(" - [ " + uma + " ]")) << f.windowTitle().toStdString();
    for (const char* a : {"actInicio", "actAnterior", "actProxima", "actUltima"}) EXPECT_FALSE(f.Acao(a)->isEnabled()) << a;
    EXPECT_EQ(f.findChild<QLabel*>("lblTotal")->text(), "1");
    // The saved copy brings the three pages back, drawn as they were.
    abre(copia + ".ndr");
    EXPECT_EQ(f.Relatorio().NumPaginas(), 3);
    // Pagina counts from 0, so 2 is the third page. value(0) gives a default item if the page is
    // empty, which fails the comparison instead of reading out of range.
    EXPECT_EQ(f.Relatorio().Pagina(2).value(0).Texto, QString::fromUtf8("Página 3 — ETIQUETAS"));
    EXPECT_TRUE(orvteste::SalvaTela(&f, "rede/preview_instantaneo.png"));
    // Still the one message from the bad file: the two good files opened without adding another.
    EXPECT_EQ(d.Mensagens.size(), 1u);
}

TEST_F(SaidaRelatorioJanelas, SaidaEmArquivoComoInstantaneo) {
    QTemporaryDir pasta;
    const QString base = pasta.filePath("etiquetas");
    QuandoModal<TCustomSetupForm>([&](TCustomSetupForm* f) {
        f->findChild<QRadioButton*>("rbArquivo")->setChecked(true);
        f->findChild<QLineEdit*>("edtArquivo")->setText(base);
        auto* cbb = f->findChild<QComboBox*>("cbbFormato");
        // findText returns -1 when the entry is missing; the assertion on the next line catches
        // that before OK is pressed.
        cbb->setCurrentIndex(cbb->findText(QString::fromUtf8("Instantâneo do relatório (NDR)")));
        ASSERT_GE(cbb->currentIndex(), 0);
        QTest::mouseClick(f->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    EXPECT_TRUE(ExecutaRelatorio(TOpcoesRelatorio{}, [&](TRelatorioGrafico& rel, const TProgresso& prog) {
        for (int p = 1; p <= 2; ++p) {
            // NovaPagina comes before the second page here, so there is no empty last page to
            // drop.
            if (p > 1) rel.NovaPagina();
            rel.Texto(1, 1, QString("P%1").arg(p), "Arial", 10);
            prog(p);
        }
    }));
    const TRelatorioGrafico lido = LeInstantaneo(base + ".ndr");
    ASSERT_EQ(lido.NumPaginas(), 2);
    EXPECT_EQ(lido.Pagina(1).value(0).Texto, "P2");
    // Pages chosen from the preview's print range: only those are kept.
    TEscolhaSaida e;
    e.Destino = TDestino::Arquivo;
    // The snapshot is chosen by its own flag, because TFormatoArquivo has no value used for it.
    e.Instantaneo = true;
    e.Arquivo = pasta.filePath("so2.ndr");
    e.Paginas = {2};
    EnviaRelatorio(lido, e);
    const TRelatorioGrafico so2 = LeInstantaneo(e.Arquivo);
    // Page 2 of the source becomes page 1 of the new file, found at index 0.
    ASSERT_EQ(so2.NumPaginas(), 1);
    EXPECT_EQ(so2.Pagina(0).value(0).Texto, "P2");
    EXPECT_TRUE(d.Mensagens.empty());
}
