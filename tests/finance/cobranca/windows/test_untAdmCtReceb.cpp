/*
 * Drives the receivables window through keys, clicks and scripted dialogs against a real database,
 * then checks both the screen and the tables behind it. The shared fixture seeds one client, its
 * document D1 with three open instalments, the banks and the accounts, and each test adds what its
 * own case needs. Steps for modal dialogs are queued in roteiro before the button that opens them
 * is pressed, and answers to yes/no questions are put in dialogos beforehand, because the dialogs
 * take over once the button acts. After the press a test waits for the script to finish and only
 * then reads messages, grid cells and SQL results. Two tests leave the window out and call the
 * boleto functions directly to check the PDF and the drawn page.
 */
#include "finance/cobranca/EmissaoBoletos.h"
#include "finance/cobranca/windows/untAdmCtReceb.h"
#include "foundation/Erros.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "shell/windows/FormDinamico.h"
#include "support/DialogoArquivo.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace orv;
using namespace orv::cobranca;
using namespace orvteste;

namespace {

// Fixture of all the tests here. The amounts and codes seeded in SetUp are the base of the totals
// expected further down, so changing one means working those totals out again.
class AdmCtRecebJanelaDb : public JanelaPrincipalDb {
protected:
    // Presses a button by keyboard after checking that it is enabled. The ASSERTs sit in a void
    // helper, so a failure leaves only this function: the test goes on and usually fails again at
    // its next wait.
    static void Aperta(QWidget* j, const char* nome) {
        auto* b = Controle<QPushButton>(j, nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        // A dialog that closed (a file dialog, a refused choice) may leave no window active.
        j->activateWindow();
        // Activation is asynchronous, and keys go to the active window, so the key press has to
        // wait for it.
        ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); })) << nome;
        ASSERT_TRUE(orvteste::AcionaPorTecla(b)) << nome;
    }
    // "&Confirmar" reached with Tab: the dialog is gone when this returns, before the step waiting
    // for the next one looks.
    static void Confirma(TfrmDinamico* d) { EXPECT_TRUE(orvteste::AcionaPorTab(d->btnDinamicoConfirmar)); }
    // Reads the displayed text, not the raw value, which is why amounts are compared in their
    // formatted form, such as "1.234,50".
    static QString Celula(QTableView* g, int l, int c) { return g->model()->index(l, c).data().toString(); }
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip raised in the base SetUp only returns from that function. Without this test the
        // inserts below would still run.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
        // Update or Insert with Matching changes the row when the bank code is already there, so
        // seeding does not fail on banks the database already has.
        for (const auto& [codigo, nome] : {std::pair{41, "BANRISUL"}, std::pair{237, "BRADESCO"}, std::pair{341, "ITAU"}})
            ExecutaSQL("Update or Insert into Bancos (CodBco, DesBco) values (?, ?) Matching (CodBco)", {codigo, nome});
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
        // Account 3 carries the column map of its bank return file, with positions counted from 1:
        // record type '1' in column 1, document number in 2-11, occurrence in 12-13, date in
        // 14-19, value in 20-32, amount paid in 33-45. The lines built in
        // RetornoBancarioListaEBaixa must follow this map; '06' is the occurrence used there for a
        // settled title.
        ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, RetIdTipo, RetIdPos, RetIdTam, RetIdConteudo, RetDocPos, RetDocTam, "
                   "RetOcPos, RetOcTam, RetDtPos, RetDtTam, RetVlrPos, RetVlrTam, RetPgtPos, RetPgtTam, CodBaixa) "
                   "values (3, 'BRADESCO', 237, 1, 1, 1, '1', 2, 10, 12, 2, 14, 6, 20, 13, 33, 13, '06')");
        // The invoice value equals the sum of the three instalments: 1234.50 + 1000 + 1466 =
        // 3700.50.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'D1', '2026-11-10', 3700.5)");
        const double valores[] = {1234.5, 1000, 1466};
        // For i = 1 this gives instalment 2, "D1/B", 1000.00, due in ten days, with NossoNumero
        // "0000000002". Due dates are counted from today, so the first one falls due on the day of
        // the run and none is overdue.
        for (int i = 0; i < 3; ++i)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, NossoNumero) values (1, 'D1', ?, ?, ?, ?, ?)",
                       {i + 1, QString("D1/%1").arg(QChar('A' + i)), valores[i], QDate::currentDate().addDays(10 * i),
                        QString("000000000%1").arg(i + 1)});
    }
};

// The whole path by keyboard: client code, filter, marking, a refused settlement and then an
// accepted one. Marks and totals are checked after each key, because the settlement must take
// exactly the rows marked.
TEST_F(AdmCtRecebJanelaDb, FiltraMarcaEBaixaPeloTeclado) {
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    Digita("1");
    Tecla(Qt::Key_Return);
    // Return on the code looks the client up and moves on, so the name can be read once the focus
    // has reached the next field.
    ASSERT_TRUE(EsperaFoco("mseDataVencIni"));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "JOSE DA SILVA");
    // With no list there is nothing to settle, so the button stays disabled until a filter has
    // run.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnBaixar")->isEnabled());
    Aperta(j, "bitFiltrar");
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    auto* g = Controle<QTableView>(j, "dbgCtReceb");
    ASSERT_EQ(g->model()->rowCount(), 3);
    EXPECT_EQ(Celula(g, 0, 5), "1.234,50");
    // The filter fields are locked while a list is shown, so the criteria cannot drift away from
    // the rows on screen.
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
    // Space and Return both toggle the mark of the current row. Rows one and two give 1234.50 +
    // 1000.00 = 2234.50.
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");
    EXPECT_EQ(Controle<QLabel>(j, "lblValorTotal")->text(), "2.234,50");
    Tecla(Qt::Key_Return);   // unmarks
    EXPECT_EQ(Controle<QLabel>(j, "lblValorTotal")->text(), "1.234,50");
    // Marks the second row again, so that two instalments go into the settlement.
    Tecla(Qt::Key_Return);
    orvteste::SalvaTela(j, QStringLiteral("admctreceb_titulos.png"));

    // The cost unit and the account asked in the dialog; the first OK without an account is refused.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        // If the focus never arrives the dialog is rejected, since one left open would keep the
        // button press from coming to an end. The other dialog steps follow the same pattern.
        if (!EsperaFoco("edtCodUC")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        // Only the cost unit is filled in, code 1 being the account 'BANCO'. Confirming without an
        // account must bring up the refusal checked below.
        Digita("1");
        Tecla(Qt::Key_Return);
        Confirma(d);
    });
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        // After the refusal the dialog is asked again from the cost unit, so this step types both
        // codes.
        if (!EsperaFoco("edtCodUC")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        Digita("1");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(EsperaFoco("edtCodConta"));
        Digita("10");
        Tecla(Qt::Key_Return);
        // The name beside the code shows that account 10 was found before the dialog is confirmed.
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleConta")->text(), "VENDAS");
        Confirma(d);
    });
    Aperta(j, "btnBaixar");
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Unidade de custo e conta devem ser informados!")) << dialogos.Textos().join("|").toStdString();
    // One entry in LancUC for each settled instalment, both on cost unit 1, adding up to the
    // 2234.50 that was marked.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodUC = 1").toInt(), 2);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Valor) From LancUC").toDouble(), 2234.5);
    // The list runs again: only the open instalment is left.
    ASSERT_TRUE(Espera([&] { return g->model()->rowCount() == 1; }));
    EXPECT_EQ(Celula(g, 0, 3), "D1/C");
}

// Reads a bank return file, checks the rows it lists, then settles the ones that were found. The
// file holds an exact payment, one paid above its value and one whose number matches no
// instalment.
TEST_F(AdmCtRecebJanelaDb, RetornoBancarioListaEBaixa) {
    const QString arq = banco->Pasta() + "/RETORNO.TXT";
    {
        // The block closes the file, and so flushes it, before the window opens it for reading.
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Builds one 45-character detail record in the column map of account 3: type "1", ten
        // digits of document number, "06", the date as ddMMyy, then two amounts in cents padded to
        // 13 digits. The value 1234.50 goes in as "0000000123450".
        auto linha = [](const char* nosso, qint64 valor, qint64 pago) {
            return "1" + QByteArray(nosso).rightJustified(10, '0') + "06" + QDate::currentDate().toString("ddMMyy").toLatin1() +
                   QByteArray::number(valor).rightJustified(13, '0') + QByteArray::number(pago).rightJustified(13, '0') + "\r\n";
        };
        // The first and last lines start with "0" and "9", not with the "1" that marks a detail
        // record, so they must not turn into rows. Record 2 pays 1010.00 on an instalment of
        // 1000.00.
        f.write("0RETORNO\r\n" + linha("1", 123450, 123450) + linha("2", 100000, 101000) + linha("77", 500, 500) + "9\r\n");
    }
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    // The same dialog needs two steps: this one opens the file dialog from it, and a later one
    // confirms once the path is filled in.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        if (!orvteste::AcionaPorTab(d->findChild<QPushButton*>("btnArquivo"))) d->reject();
    }, "conta e arquivo");
    roteiro.Quando<QFileDialog>([arq](QFileDialog* d) {
        EscolheArquivo(d, arq);
        // QFileDialog declares accept() protected while QDialog has it public. The cast gives
        // access, and the virtual call still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept();
    });
    // Waiting for the dialog type alone would match at once, as the dialog stays open behind the
    // file dialog. The condition also asks for a path in the field, so OK is not pressed too
    // early.
    roteiro.Quando([] { return TRoteiro::Modal<TfrmDinamico>() && !TRoteiro::Modal<TfrmDinamico>()->findChild<QLineEdit*>("mseArquivo")->text().isEmpty(); },
                   [] {
                       EXPECT_TRUE(orvteste::AcionaPorTab(TRoteiro::Modal<TfrmDinamico>()->findChild<QPushButton*>("btnConfirmar")));
                   },
                   "OK com o arquivo");
    // The answer to the question about reading the file has to be in place before the button is
    // pressed.
    dialogos.Respostas = {true};
    Aperta(j, "btnRetBancario");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Confirma leitura do arquivo de retorno?"}));
    auto* g = Controle<QTableView>(j, "dbgCtReceb");
    // Three rows for three detail records; the unmatched one is listed too, not dropped.
    ASSERT_TRUE(Espera([&] { return g->model()->rowCount() == 3; }));
    EXPECT_TRUE(j->ModoRetorno);
    EXPECT_TRUE(Controle<QTabWidget>(j, "pgcTitulos")->isTabVisible(1));
    // Boletos cannot be issued from the rows of a return file.
    EXPECT_FALSE(Controle<QPushButton>(j, "btnBoletos")->isEnabled());
    EXPECT_EQ(Celula(g, 1, 6), "10,00");   // paid 10,00 above the value
    EXPECT_EQ(Celula(g, 2, 14), "Não localizado");
    j->activateWindow();
    ASSERT_TRUE(orvteste::ClicaNaGrade(g));
    ASSERT_TRUE(EsperaFoco("dbgCtReceb")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    // Marks two rows, not three, since the row that was not located is left out.
    ASSERT_TRUE(orvteste::AcionaPorTecla(Controle<QCheckBox>(j, "chbTodos")));   // marks every row that can be settled
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");
    // Back in the list (the box holds the focus now), down to the third row.
    ASSERT_TRUE(orvteste::ClicaNaGrade(g));
    // The number of presses is bounded, so a grid that ignores the key fails on the next line and
    // does not hang the test.
    for (int i = 0; i < 3 && g->currentIndex().row() < 2; ++i) Tecla(Qt::Key_Down);
    ASSERT_EQ(g->currentIndex().row(), 2);
    Tecla(Qt::Key_Space);   // not located: cannot be marked
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");
    orvteste::SalvaTela(j, QStringLiteral("admctreceb_retorno.png"));

    // The settlement dialog again, this time filled in correctly at the first try: cost unit 1,
    // then account 10.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        if (!EsperaFoco("edtCodUC")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        Digita("1");
        Tecla(Qt::Key_Return);
        Digita("10");
        Tecla(Qt::Key_Return);
        Confirma(d);
    });
    Aperta(j, "btnBaixar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Baixa executada com sucesso!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodUC = 1").toInt(), 2);
    // What was paid is what gets posted, not the nominal value: 1234.50 + 1010.00 = 2244.50.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Valor) From LancUC").toDouble(), 2244.5);
    // The 10.00 paid above instalment 2 is kept as an addition on the instalment itself.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Acrescimo From CtItRec Where NPrest = 2").toDouble(), 10);
    EXPECT_FALSE(j->ModoRetorno);   // back to the filter
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
}

// The boleto pages are drawn with fonts: they need the GUI application the window program has.
TEST_F(AdmCtRecebJanelaDb, BoletosEmPdf) {
    // SetUp leaves out the payer's address and CPF and the account's branch, number and Carteira,
    // so they are filled in here for the slips.
    ExecutaSQL("Update Clientes set EndCli = 'RUA A', NumEndCli = '10', CepCli = '13100000', CPFCli = '12345678909' Where CodCli = 1");
    ExecutaSQL("Update Contas set Agencia = '1234', NumConta = '0012345', DigConta = '6', Carteira = '09' Where CodConta = 3");
    // A filter left at its defaults selects all three seeded instalments.
    TFiltroAdm f;
    const auto linhas = cobranca::FiltraTitulos(f, QDate::currentDate());
    ASSERT_EQ(linhas.size(), 3);
    const auto conta = cobranca::LeContaCobranca(3);
    const auto r = cobranca::EmiteBoletos(conta, linhas, QDate::currentDate());
    ASSERT_EQ(r.Emitidos.size(), 3);
    const QString pdf = banco->Pasta() + "/Boletos.pdf";
    cobranca::GeraPdfBoletos(conta, r.Emitidos, pdf);
    QFile a(pdf);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // One page for each boleto. The character after "/Page" has to be matched, because the page
    // tree node is written "/Type /Pages" and would otherwise be counted as well; the three
    // variants cover the possible separators.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

// The slip states what the remittance registers (the interest a day, the fine, the protest), and
// its bar code is 103 mm long: the page drawn as the PDF draws it, at 10 dots a millimetre.
TEST_F(AdmCtRecebJanelaDb, BoletoComJurosMultaProtestoEBarrasDe103mm) {
    ExecutaSQL("Update Clientes set EndCli = 'RUA A', NumEndCli = '10', CepCli = '13100000', CPFCli = '12345678909' Where CodCli = 1");
    ExecutaSQL("Update Contas set Agencia = '1234', NumConta = '0012345', DigConta = '6', Carteira = '09', Multa = 2, "
               "DiasProtesto = 5 Where CodConta = 3");
    // Monthly interest of 3% on 1234.50 is 37.035, and a thirtieth of that is 1.2345, which gives
    // the R$ 1,23 a day expected below.
    ExecutaSQL("Update Config set JurosMensal = 3");
    const auto conta = cobranca::LeContaCobranca(3);
    const auto r = cobranca::EmiteBoletos(conta, cobranca::FiltraTitulos(TFiltroAdm{}, QDate::currentDate()), QDate::currentDate());
    ASSERT_EQ(r.Emitidos.size(), 3);
    EXPECT_EQ(InstrucoesBoleto(r.Emitidos[0].Titulo),
              QStringList({"APÓS O VENCIMENTO COBRAR JUROS DE R$ 1,23 AO DIA", "APÓS O VENCIMENTO COBRAR MULTA DE 2,00%",
                           "PROTESTAR APÓS 5 DIAS DO VENCIMENTO"}));
    // Pixels per millimetre. The image of 210 by 140 mm is therefore 2100 by 1400 pixels, and
    // dividing a pixel position by mm gives millimetres back.
    const double mm = 10;
    QImage img(int(210 * mm), int(140 * mm), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // image is saved and its pixels are read.
        QPainter p(&img);
        DesenhaBoleto(p, mm, conta, r.Emitidos[0]);
    }
    // The picture is kept only when a folder for screenshots is configured; the checks below do
    // not depend on it.
    if (!orvteste::PastaTelas().isEmpty()) img.save(QDir(orvteste::PastaTelas()).filePath("admctreceb_boleto.png"));
    // A single pixel row, 122 mm from the top, has to cut through the bars. If the layout moves
    // the bar code up or down, this height must move with it.
    const int y = int(122 * mm);
    int primeiro = -1, ultimo = -1;
    // Keeps the first and the last dark pixel of the row. Anything else dark at this height would
    // widen the measure, so the row must cross only the bars.
    for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) {
            if (primeiro < 0) primeiro = x;
            ultimo = x;
        }
    // Stays at -1 when the row is all white, which would make the width below meaningless.
    ASSERT_GE(primeiro, 0);
    // Both end pixels belong to the code, hence the + 1: from pixel 100 to pixel 1129 there are
    // 1030 pixels, or 103 mm.
    EXPECT_NEAR((ultimo - primeiro + 1) / mm, 103, 0.5);
    EXPECT_NEAR(primeiro / mm, 10, 0.2);
}

// "Emissão de boletos" by keys: a cost unit whose bank has no remittance is refused before any
// boleto is issued; then the remittance number is proposed, a number already used is refused and
// asked again, and the one typed goes in the file. "Arquivo de boletos" after it.
TEST_F(AdmCtRecebJanelaDb, EmissaoComRemessaENumeroDigitado) {
    ExecutaSQL("Update Clientes set EndCli = 'RUA A', NumEndCli = '10', CepCli = '13100000', CPFCli = '12345678909' Where CodCli = 1");
    ExecutaSQL("Update Contas set Agencia = '1234', NumConta = '0012345', DigConta = '6', Carteira = '09', RespEmissaoBol = 0 "
               "Where CodConta = 3");
    // Account 5 belongs to bank 41 and its layout is the one the refusal message calls CNAB 240.
    // It sorts ahead of Bradesco in the dialog's list, so it is the one taken when no arrow key is
    // pressed.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, LayoutCnab) values (5, 'BANRISUL', 41, '1102', '9000150', 0)");
    // The key ends in the account code, 3. The stored 5 is the last number used, so 6 is the one
    // to be proposed.
    ExecutaSQL("Insert into ValoresPadrao (Modulo, Campo, Valor) values ('AdmCtReceb', 'NumeroRemessa3', '5')");
    const QString arq = banco->Pasta() + "/REMESSA.TXT", pdf = banco->Pasta() + "/Boletos.pdf", boletos = banco->Pasta() + "/BOLETOS.TXT";
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    Aperta(j, "bitFiltrar");
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Space);
    ASSERT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");

    // The account chosen in the dialog: the first in the list (Banrisul), or the next one.
    auto conta = [this](bool proxima, bool remessa) {
        // Both flags are captured by value, because the step runs when the dialog opens, after
        // this helper has returned.
        roteiro.Quando<TfrmDinamico>([proxima, remessa](TfrmDinamico* d) {
            if (!TabAte("dbcContas")) {
                ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
                d->reject();
                return;
            }
            if (proxima) Tecla(Qt::Key_Down);
            if (remessa) {
                // This local pointer hides the captured flag of the same name from here to the end
                // of the block.
                auto* remessa = d->findChild<QCheckBox*>("ckbGerarRemessa");
                EXPECT_TRUE(orvteste::AcionaPorTab(remessa));
                EXPECT_TRUE(remessa->isChecked());
            }
            Confirma(d);
        }, "conta");
    };
    // Queues one answer to the number dialog: first checks the number it proposes, then types
    // another. The typed digits must replace the proposed ones, as the "000007" read from the file
    // later confirms.
    auto numero = [this](const char* proposto, const char* digitado) {
        roteiro.Quando<TfrmDinamico>([proposto, digitado](TfrmDinamico* d) {
            if (!EsperaFoco("edtNumRemessa")) {
                ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
                d->reject();
                return;
            }
            EXPECT_EQ(d->windowTitle(), "Digite nº remessa");
            EXPECT_EQ(d->findChild<QLineEdit*>("edtNumRemessa")->text(), proposto);
            Digita(digitado);
            Confirma(d);
        }, QString("número ") + digitado);
    };
    auto arquivo = [this](const QString& caminho) {
        roteiro.Quando<QFileDialog>([caminho](QFileDialog* d) {
            EscolheArquivo(d, caminho);
            static_cast<QDialog*>(d)->accept();
        }, caminho);
    };

    // First round: the default account with a remittance asked for. No file or number step is
    // queued, as the refusal has to come before either dialog.
    conta(false, true);
    Aperta(j, "btnBoletos");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().join("|").contains("não disponível"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().contains(
        "Layout CNAB 240 não disponível para o banco 041! Escolha outra conta ou desmarque \"Gerar arquivo de remessa\"."));
    // No instalment may be flagged as issued after the refusal.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where BoletaChegou = 'S'").toInt(), 0);

    // Second round, with the steps in the order the dialogs come: account, remittance file,
    // number, number again, PDF. The second number dialog shows the refused 5, not the original
    // proposal of 6.
    conta(true, true);
    arquivo(arq);
    numero("6", "5");
    numero("5", "7");
    arquivo(pdf);
    Aperta(j, "btnBoletos");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Arquivo de remessa salvo com sucesso!"); }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("A remessa nº 5 já foi gerada para esta conta! Informe outro número."));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // mid() counts from 0, so this is columns 158 to 163 of the first line, where the typed number
    // 7 stands padded to six digits.
    EXPECT_EQ(f.readAll().mid(157, 6), "000007");
    // The number typed, not the one proposed, becomes the last one used by the account, and the
    // next proposal starts from it.
    EXPECT_EQ(ValorSQL("Select Valor From ValoresPadrao Where Campo = 'NumeroRemessa3'").toString(), "7");
    // Just the two marked instalments are recorded as sent, each with the account they went
    // through.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where FezRemessa = 1 And BcoRemessa = 3").toInt(), 2);
    EXPECT_TRUE(QFile::exists(pdf));

    // "Arquivo de boletos" for the instalment left.
    auto* g = Controle<QTableView>(j, "dbgCtReceb");
    ASSERT_TRUE(Espera([&] { return g->model()->rowCount() == 3 && j->ModoRetorno == false; }));
    // The file dialogs leave no window active: the keys go to the window again once it is.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    ASSERT_TRUE(orvteste::ClicaNaGrade(g));
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    // Row 2 is D1/C, the instalment that took no part in the remittance.
    g->selectRow(2);
    Tecla(Qt::Key_Space);
    // Account 3 again, with the remittance check box left as it is.
    conta(true, false);
    arquivo(boletos);
    dialogos.Respostas = {true};
    Aperta(j, "btnArqBoletos");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains("Arquivo gerado com sucesso!"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Confirma geração do arquivo para os boletos selecionados?"));
    QFile b(boletos);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // A single instalment gives a file of three lines, each ended by CR LF.
    EXPECT_EQ(b.readAll().count("\r\n"), 3);
    orvteste::SalvaTela(j, QStringLiteral("admctreceb_emissao.png"));
}

// A selection larger than a screen: the list opens with a screen's rows, "Marcar/Desmarcar" counts
// the whole selection from its aggregate, and acting on the marks acts on every marked row, read
// or not.
TEST_F(AdmCtRecebJanelaDb, ListaGrandeUmaTelaEMarcaTodas) {
    // 150 documents of two 10.00 instalments add 300 rows and 3000.00 to the three of D1, hence
    // the 303 rows and 6700.50 expected below. The number is padded to three digits, from G000 to
    // G149.
    for (int d = 0; d < 150; ++d) {
        const QString doc = QString("G%1").arg(d, 3, 10, QChar('0'));
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, ?, '2026-11-20', 20)", {doc});
        for (int n = 1; n <= 2; ++n)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (1, ?, ?, ?, 10, ?)",
                       {doc, n, doc + "/" + QString::number(n), QDate::currentDate().addDays(30)});
    }
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    Aperta(j, "bitFiltrar");
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    auto* g = Controle<QTableView>(j, "dbgCtReceb");
    // Fewer rows than the selection holds proves that the list was not read whole; the next check
    // sets the least it must show.
    EXPECT_LT(g->model()->rowCount(), 303);
    EXPECT_GE(g->model()->rowCount(), kPrimeiraTelaAdm);
    auto* todos = Controle<QCheckBox>(j, "chbTodos");
    ASSERT_TRUE(orvteste::AcionaPorTecla(todos));
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "303");
    EXPECT_EQ(Controle<QLabel>(j, "lblValorTotal")->text(), "6.700,50");
    // Marking everything must not make the grid read the remaining rows.
    EXPECT_LT(g->model()->rowCount(), 303);
    ASSERT_TRUE(orvteste::ClicaNaGrade(g));
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    g->selectRow(0);
    // Taking one row out of a full marking is subtracted from the total: 6700.50 - 1234.50 =
    // 5466.00.
    Tecla(Qt::Key_Space);   // D1/A unmarked
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "302");
    EXPECT_EQ(Controle<QLabel>(j, "lblValorTotal")->text(), "5.466,00");
    // Localizar duplicata reads on until it finds the row.
    auto* loc = Controle<QLineEdit>(j, "mseLocalizarDuplicata");
    ASSERT_TRUE(orvteste::ClicaNoCampo(loc));
    ASSERT_TRUE(EsperaFoco("mseLocalizarDuplicata"));
    // The second instalment of the last document inserted. The search has to leave it as the
    // current row, whatever position it takes in the list.
    Digita("G149/2");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    EXPECT_EQ(Celula(g, g->currentIndex().row(), 3), "G149/2");
    Aperta(j, "btnInativar");
    // The 302 includes rows marked through the check box without ever being selected one by one.
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From CtItRec Where Inativa = 'S'").toInt() == 302; }))
        << dialogos.Textos().join("|").toStdString();
    // The row unmarked by hand is the exception that must survive an action on all the others.
    EXPECT_EQ(ValorSQL("Select Inativa From CtItRec Where Documento = 'D1' And NPrest = 1").toString(), "N");
}

// The settlement dialog names its cost unit and account by look-ups: F4 on the code lists the
// cost units (the cash box among them, an inactive one not), an unknown account code says so and
// keeps the focus, part of an account's name finds it.
TEST_F(AdmCtRecebJanelaDb, BaixaEscolheUnidadeEContaPorNome) {
    // An inactive account, there only to prove that the look-up leaves it out.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (7, 'BANCO ANTIGO', 'S')");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (11, 'SERVICOS PRESTADOS', -1)");
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    Aperta(j, "bitFiltrar");
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    Tecla(Qt::Key_Space);   // D1/A, 1.234,50
    // Filled by the look-up step and checked after the script ends, so it is declared outside both
    // steps, which capture it by reference.
    QStringList unidades;
    roteiro.Quando<TfrmDinamico>([&](TfrmDinamico* d) {
        if (!EsperaFoco("edtCodUC")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        // Queued from inside the running step, just before F4, since the look-up opens on top of
        // this dialog and has to be handled while it is still open.
        roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
            EXPECT_EQ(l->windowTitle(), "Unidade de custo");
            auto* m = l->dbgrList()->model();
            // Column 1 holds the names. They are copied now because the list no longer exists when
            // the test checks them.
            for (int r = 0; r < m->rowCount(); ++r) unidades << m->data(m->index(r, 1)).toString();
            ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
            // Goes down until the current row is BANCO, wherever it falls in the list; the row
            // count limits the presses if it is not there.
            for (int r = 0; r < m->rowCount() && m->data(m->index(l->dbgrList()->currentIndex().row(), 1)).toString() != "BANCO"; ++r)
                Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        }, "lista de unidades");
        Tecla(Qt::Key_F4);
        // The offscreen platform gives the activation back to no window when the list closes.
        if (!orvteste::Reativa(d) || !EsperaFoco("edtCodConta")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString() << " " << dialogos.Textos().join("|").toStdString();
            d->reject();
            return;
        }
        // Choosing in the list has to fill both the code and its name, and move the focus on to
        // the account.
        EXPECT_EQ(d->findChild<QLineEdit*>("edtCodUC")->text(), "1");
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleDescUC")->text(), "BANCO");
        Digita("99");
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(dialogos.Textos().contains("Conta não encontrada!")) << dialogos.Textos().join("|").toStdString();
        // Checked without waiting: the focus must not have left the field after the message.
        EXPECT_EQ(NomeFoco(), "edtCodConta");
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Tab);
        if (!EsperaFoco("dbleConta")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        Digita("SERV");
        Tecla(Qt::Key_Return);
        // The code is awaited because it is filled in from the name typed. "SERV" matches only
        // account 11, not 'VENDAS'.
        EXPECT_TRUE(Espera([d] { return d->findChild<QLineEdit*>("edtCodConta")->text() == "11"; }))
            << d->findChild<QLineEdit*>("edtCodConta")->text().toStdString();
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleConta")->text(), "SERVICOS PRESTADOS");
        orvteste::SalvaTela(d, QStringLiteral("admctreceb_baixa.png"));
        Confirma(d);
    }, "baixa");
    Aperta(j, "btnBaixar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    // CAIXA is not among the accounts seeded by this fixture; it comes with the database prepared
    // by the base class.
    EXPECT_TRUE(unidades.contains("CAIXA")) << unidades.join("|").toStdString();
    EXPECT_TRUE(unidades.contains("BANCO"));
    EXPECT_FALSE(unidades.contains("BANCO ANTIGO"));
    // The entry must carry the account found by name, 11, together with the cost unit picked from
    // the list, 1.
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From LancUC Where CodUC = 1 And CodConta = 11").toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From LancUC Where CodUC = 1").toDouble(), 1234.5);
}

// A CNAB 400 remittance of Itaú carries no protest instruction and no fine: a cost unit with
// protest days is told so before anything is issued, and "Não" issues nothing.
TEST_F(AdmCtRecebJanelaDb, RemessaItau400SemProtestoPerguntaAntesDeEmitir) {
    ExecutaSQL("Update Clientes set EndCli = 'RUA A', NumEndCli = '10', CepCli = '13100000', CPFCli = '12345678909' Where CodCli = 1");
    // Five protest days and a 2% fine on an account with LayoutCnab 1: the combination that has to
    // raise the question.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, DigConta, Carteira, LayoutCnab, DiasProtesto, Multa) "
               "values (6, 'ITAU', 341, '0057', '12345', '7', '109', 1, 5, 2)");
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    Aperta(j, "bitFiltrar");
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    Tecla(Qt::Key_Space);
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        if (!TabAte("dbcContas")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        auto* contas = d->findChild<QComboBox*>("dbcContas");
        // Steps through the combo box until the Itaú account is current, with as many presses as
        // there are entries at most, so its position in the list does not matter.
        for (int i = 0; i < contas->count() && !contas->currentText().contains("ITAU"); ++i) Tecla(Qt::Key_Down);
        EXPECT_TRUE(contas->currentText().contains("ITAU")) << contas->currentText().toStdString();
        auto* remessa = d->findChild<QCheckBox*>("ckbGerarRemessa");
        EXPECT_TRUE(orvteste::AcionaPorTab(remessa));
        EXPECT_TRUE(remessa->isChecked());
        Confirma(d);
    }, "conta");
    Aperta(j, "btnBoletos");
    // The question comes after the dialog has closed, so the end of the script alone is not enough
    // to wait for.
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !dialogos.Perguntas.isEmpty(); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // Compares with the text built for account 6, and the list must hold this one question only.
    // No answer was queued, and the zero count below relies on the question coming back as "Não".
    EXPECT_EQ(dialogos.Perguntas, QStringList{AvisoRemessaSemProtestoMulta(LeContaCobranca(6))});
    EXPECT_TRUE(dialogos.Perguntas.value(0).startsWith("A remessa CNAB 400 do Itaú não leva instrução de protesto nem multa"));
    // Neither the boleto nor the remittance may have left a flag on any instalment.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where BoletaChegou = 'S' Or FezRemessa = 1").toInt(), 0);
}

// A click on a title sorts the list by it, a second click on the same title the other way round:
// on a list read whole (sorted in memory) and on one read a screen at a time (read again).
TEST_F(AdmCtRecebJanelaDb, SegundoCliqueNoTituloOrdenaDecrescente) {
    // One round of the test: a name for the failure messages and the number of extra rows that
    // decides how the list is read.
    struct Caso {
        const char* nome;
        int extras;   // instalments beside D1's three
    };
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    // The same window serves both rounds. Twice the first screen's rows is enough to leave part of
    // the list unread.
    for (const Caso c : {Caso{"lista inteira", 0}, Caso{"lista lida em partes", 2 * kPrimeiraTelaAdm}}) {
        SCOPED_TRACE(c.nome);
        // Removes what an earlier round added, instalments before their documents, so each round
        // starts from D1 alone.
        ExecutaSQL("Delete From CtItRec Where Documento <> 'D1'");
        ExecutaSQL("Delete From CtReceb Where Documento <> 'D1'");
        // Extra values run upwards from 10.00, so the smallest value in the list is 10.00 with
        // extras and 1000.00 without. They have to stay below 1234.50 for the descending checks to
        // hold.
        for (int d = 0; d < c.extras; ++d) {
            const QString doc = QString("G%1").arg(d, 3, 10, QChar('0'));
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, ?, '2026-11-20', 20)", {doc});
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (1, ?, 1, ?, ?, ?)",
                       {doc, doc + "/1", 10 + d, QDate::currentDate().addDays(30)});
        }
        // In the second round the window still shows the first list with its filter locked, so it
        // is cleared first. In the first round there is nothing to clear and the button is
        // disabled.
        if (Controle<QPushButton>(j, "bitLimpar")->isEnabled()) Aperta(j, "bitLimpar");
        Aperta(j, "bitFiltrar");
        ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
        auto* g = Controle<QTableView>(j, "dbgCtReceb");
        // Confirms that the round really exercises the intended way of reading: a partial list
        // with extras, the whole list without.
        if (c.extras) EXPECT_LT(g->model()->rowCount(), 3 + c.extras);
        else EXPECT_EQ(g->model()->rowCount(), 3);
        auto* h = g->horizontalHeader();
        const auto clicaValor = [&] {
            // Clicks five pixels inside the left edge of column 5, the value, at half the height
            // of the header. The position is worked out at each click, in case the columns have
            // moved.
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(5) + 5, h->height() / 2));
        };
        clicaValor();
        // The wait covers the list that is read again from the database, where the new order does
        // not show at once.
        ASSERT_TRUE(Espera([&] { return Celula(g, 0, 5) == (c.extras ? "10,00" : "1.000,00"); })) << Celula(g, 0, 5).toStdString();
        clicaValor();
        // The largest value of the whole selection must come first, even if its row had not been
        // read before the click.
        ASSERT_TRUE(Espera([&] { return Celula(g, 0, 5) == "1.466,00"; })) << Celula(g, 0, 5).toStdString();
        EXPECT_EQ(Celula(g, 1, 5), "1.234,50");
        // A third click returns to ascending order, so the direction alternates and does not stay
        // descending.
        clicaValor();
        ASSERT_TRUE(Espera([&] { return Celula(g, 0, 5) == (c.extras ? "10,00" : "1.000,00"); })) << Celula(g, 0, 5).toStdString();
    }
}

}  // namespace
