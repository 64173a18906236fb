/*
 * Drives the receivables window and the collection letter register much as a user would, mostly by
 * keyboard, on a seeded test database, and checks both what the windows show and what the tables
 * hold. Forms that open in the middle of an action are handled by functions registered beforehand
 * in roteiro, and answers to questions are queued in dialogos.Respostas. Both must be in place
 * before the button is pressed, because they are used while the action runs. The tests then wait
 * for roteiro.Concluido() before looking at results.
 */
#include "catalog/etiquetas/ModeloEtiquetas.h"
#include "catalog/etiquetas/windows/untImprimeEtiquetas.h"
#include "finance/cobranca/CartasCobranca.h"
#include "finance/cobranca/RetornoBancario.h"
#include "finance/cobranca/windows/untAdmCtReceb.h"
#include "finance/cobranca/windows/untCCobranca.h"
#include "platform/windows/CustomFormPreview.h"
#include "platform/windows/CustomFormSetup.h"
#include "shell/windows/FormDinamico.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace orv;
using namespace orvteste;

namespace {

// The receivables administration with two customers' open instalments, a letter of level 2 and a
// customer label model.
class CartasCobrancaJanelaDb : public JanelaPrincipalDb {
protected:
    // The ASSERTs end this helper and not the test that called it, so a test goes on after a
    // failed press.
    static void Aperta(QWidget* j, const char* nome) {
        auto* b = Controle<QPushButton>(j, nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        ASSERT_TRUE(orvteste::AcionaPorTecla(b)) << nome;
    }
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip in the base SetUp returns from that function alone; without this check the
        // inserts would still run for a skipped test.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli) values (1, 'JOSE DA SILVA', 'RUA DAS FLORES')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli) values (2, 'ANA PEREIRA', 'AV. BRASIL')");
        for (int cli : {1, 2}) {
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (?, ?, '2026-10-10', 300)", {cli, QString("D%1").arg(cli)});
            // Due dates count back from today, so the instalments are overdue whenever the test
            // runs: for customer 1, n = 1 gives D1/A, 1234.50, due 30 days ago, and n = 2 gives
            // D1/B, 2469.00, due 20 days ago.
            for (int n = 1; n <= 2; ++n)
                ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (?, ?, ?, ?, ?, ?)",
                           {cli, QString("D%1").arg(cli), n, QString("D%1/%2").arg(cli).arg(QChar('A' + n - 1)), 1234.5 * n,
                            QDate::currentDate().addDays(-40 + 10 * n)});
        }
        // Code 12 matters to the register test, which expects its new letter under 13.
        ExecutaSQL("Insert into CartasCobranca (CodCarta, DescCarta, CorpoCarta, Inativa, Nivel) values (12, 'SEGUNDO AVISO', ?, 'N', 2)",
                   {QString::fromUtf8("Prezado cliente,\n\nConstam em aberto os títulos abaixo.")});
        TModeloEtiqueta m;
        m.Descricao = "ENDERECO";
        m.Tabela = "CLIENTES";
        m.NumEtiqHoriz = 2;
        m.NumEtiqVert = 5;
        m.NumLinEtiq = 2;
        TCampoEtiqueta nome;
        nome.Descricao = "Nome";
        nome.Campo = "C.NomeCli";
        nome.Mestre = true;
        TCampoEtiqueta ende = nome;
        ende.CodItem = 1;
        ende.Descricao = "Endereço";
        ende.Campo = "C.EndCli";
        ende.Altura = 20;
        m.Campos = {nome, ende};
        IncluiModelo(m);
        // A model for another table, there to prove that the letter form leaves it out of its
        // list.
        TModeloEtiqueta p = m;
        p.Descricao = "GONDOLA";
        p.Tabela = "PRODUTOS";
        nome.Campo = "P.CodProFabr";
        p.Campos = {nome};
        IncluiModelo(p);
    }
    // Filters everything and marks the first two rows (customer ANA's two instalments).
    TfrmAdmCtReceb* AbreEMarca() {
        AbreMenu("mamAdmContasReceber");
        auto* j = EsperaJanela<TfrmAdmCtReceb>();
        if (!j) return nullptr;
        Aperta(j, "bitFiltrar");
        EXPECT_TRUE(EsperaFoco("dbgCtReceb"));
        auto* g = Controle<QTableView>(j, "dbgCtReceb");
        EXPECT_EQ(g->model()->rowCount(), 4);
        g->selectRow(0);
        // Rows are picked by the customer name in column 10, read at the current row before each
        // step down, so the walk doesn't depend on the order in which the grid lists them.
        for (int i = 0; i < 4; ++i) {
            if (g->model()->index(g->currentIndex().row(), 10).data().toString() == "ANA PEREIRA") Tecla(Qt::Key_Space);
            Tecla(Qt::Key_Down);
        }
        EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");
        return j;
    }
    // The letter chosen by the keyboard, with or without a label model.
    void EscolheCarta(bool etiqueta) {
        // Registers the handler and returns; the choices are made later, when the form opens. That
        // is why etiqueta is captured by value and why this must be called before btnCCobranca is
        // pressed.
        roteiro.Quando<TfrmDinamico>([etiqueta](TfrmDinamico* d) {
            // Keys go to whatever has the focus, so with the focus elsewhere the form is rejected
            // at once rather than typed into.
            if (!EsperaFoco("cbbTipoCarta")) {
                ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
                d->reject();
                return;
            }
            EXPECT_EQ(d->findChild<QComboBox*>("cbbTipoCarta")->currentText(), "12 SEGUNDO AVISO");
            auto* etiq = d->findChild<QComboBox*>("dbleDescEtiqueta");
            // Only the customer model is offered, after the empty choice.
            EXPECT_EQ(etiq->count(), 2);
            if (etiqueta) {
                Tecla(Qt::Key_Tab);
                EXPECT_TRUE(EsperaFoco("dbleDescEtiqueta"));
                Tecla(Qt::Key_Down);
                EXPECT_EQ(etiq->currentText(), "ENDERECO");
            }
            orvteste::SalvaTela(d, QStringLiteral("cartas/selecao_carta.png"));
            EXPECT_TRUE(orvteste::AcionaPorTecla(d->btnDinamicoConfirmar));
        }, "seleção da carta");
    }
    // The level becomes part of the column name, which an SQL parameter can't supply. The count
    // covers all customers.
    int Marcadas(int nivel) {
        return ValorSQL(QString("Select Count(*) From CtItRec Where Carta%1 = 'S'").arg(nivel)).toInt();
    }
};

// Follows the longest path: letter and label model, output to a file, then the labels. The two
// queued answers go to the questions in order, first the letters and then the labels.
TEST_F(CartasCobrancaJanelaDb, CartasEmArquivoRegistramEEtiquetasDosClientes) {
    auto* j = AbreEMarca();
    ASSERT_NE(j, nullptr);
    QTemporaryDir pasta;
    // Given without an extension; the export adds .pdf, as the check on the file shows.
    const QString pdf = pasta.filePath("cartas");
    EscolheCarta(true);
    roteiro.Quando<TCustomSetupForm>([&](TCustomSetupForm* f) {
        auto* arquivo = f->findChild<QRadioButton*>("rbArquivo");
        ASSERT_TRUE(orvteste::AcionaPorTecla(arquivo));
        ASSERT_TRUE(arquivo->isChecked());
        ASSERT_TRUE(orvteste::DigitaNoCampo(f->findChild<QLineEdit*>("edtArquivo"), pdf));
        ASSERT_TRUE(orvteste::AcionaPorTecla(f->findChild<QPushButton*>("btnOK")));
    }, "saída em arquivo");
    roteiro.Quando<TfrmImprimeEtiquetas>([](TfrmImprimeEtiquetas* e) {
        auto* grade = e->findChild<QTableWidget*>("dbgEtiquetas");
        // Two instalments are marked, but both belong to ANA, so she gets one label row.
        EXPECT_EQ(grade->rowCount(), 1);
        EXPECT_EQ(grade->item(0, 1)->text(), "ANA PEREIRA");
        EXPECT_FALSE(e->findChild<QWidget*>("btnPesquisar")->isVisible());
        EXPECT_TRUE(e->findChild<QWidget*>("btnConfirmar")->isEnabled());
        e->resize(1000, 600);
        orvteste::SalvaTela(e, QStringLiteral("cartas/etiquetas_cartas.png"));
        Tecla(Qt::Key_Escape);
    }, "etiquetas dos clientes");
    dialogos.Respostas = {true, true};
    Aperta(j, "btnCCobranca");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Confirma emissão das cartas de cobrança?", "Deseja emitir etiquetas para as cartas de cobrança?"}));
    EXPECT_TRUE(QFile::exists(pdf + ".pdf"));
    // Level 2 on ANA's two instalments only.
    EXPECT_EQ(Marcadas(2), 2);
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where CodCli = 2 And Carta2 = 'S'").toInt(), 2);
    EXPECT_EQ(Marcadas(1) + Marcadas(3), 0);
    orvteste::SalvaTela(j, QStringLiteral("cartas/admctreceb_cartas.png"));
}

// Looking at the preview sends nothing: no instalment is recorded.
TEST_F(CartasCobrancaJanelaDb, SoPreviewNaoRegistra) {
    auto* j = AbreEMarca();
    ASSERT_NE(j, nullptr);
    EscolheCarta(false);
    roteiro.Quando<TCustomSetupForm>([](TCustomSetupForm* f) {
        // Screen output is the default choice, so OK alone leads to the preview.
        EXPECT_TRUE(f->findChild<QRadioButton*>("rbVideo")->isChecked());
        ASSERT_TRUE(orvteste::AcionaPorTecla(f->findChild<QPushButton*>("btnOK")));
    }, "saída em vídeo");
    roteiro.Quando<TCustomPreviewForm>([](TCustomPreviewForm* p) {
        EXPECT_EQ(p->Relatorio().NumPaginas(), 1);
        p->resize(1366, 740);
        orvteste::SalvaTela(p, QStringLiteral("cartas/preview_carta.png"));
        Tecla(Qt::Key_Escape);
    }, "visualização");
    // One answer is queued, for the confirmation: no label model was chosen, so no question about
    // labels is expected.
    dialogos.Respostas = {true};
    Aperta(j, "btnCCobranca");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Marcadas(2), 0);
    // Nothing marked: a message, no letter.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    auto* todos = Controle<QCheckBox>(j, "chbTodos");
    const bool marcadas = todos->isChecked();
    // Pressing the box twice brings it back to its first state and clears ANA's marks: from a
    // clear box, the first press marks every row and the second unmarks them. Each change is
    // awaited before the test goes on.
    ASSERT_TRUE(orvteste::AcionaPorTecla(todos));
    ASSERT_TRUE(Espera([&] { return todos->isChecked() != marcadas; }));
    ASSERT_TRUE(orvteste::AcionaPorTecla(todos));
    ASSERT_TRUE(Espera([&] { return todos->isChecked() == marcadas; }));
    // The letter is asked for even with nothing marked, so its handler is needed again. No output
    // form is scripted, as the run ends at the message.
    EscolheCarta(false);
    dialogos.Respostas = {true};
    Aperta(j, "btnCCobranca");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Textos().last(), "Não foi selecionado nenhum documento!");
}

TEST_F(CartasCobrancaJanelaDb, CadastroDeCartasPeloTeclado) {
    AbreMenu("manCartasCobranca");
    auto* j = EsperaJanela<TfrmCCobranca>();
    ASSERT_NE(j, nullptr);
    EXPECT_FALSE(Controle<QWidget>(j, "btnConfirmar")->isEnabled());
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesCarta"));
    EXPECT_EQ(Controle<QLabel>(j, "lblModo")->text(), "Inclusão");
    EXPECT_FALSE(Controle<QWidget>(j, "mseCodCarta")->isEnabled());
    Digita("terceiro aviso");
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "dbleNivel")));
    ASSERT_TRUE(EsperaFoco("dbleNivel"));
    Tecla(Qt::Key_Backspace);
    Digita("4");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Informar somente 1, 2 ou 3"); }));
    ASSERT_TRUE(EsperaFoco("dbleNivel"));
    // Removes the refused 4, so that the 3 doesn't end up after it.
    Tecla(Qt::Key_Backspace);
    Digita("3");
    ASSERT_TRUE(TabAte("mmCorpo"));
    Digita(QString::fromUtf8("Último aviso."));
    // Inside the text, Return makes a line break instead of moving to the next field; two of them
    // give the blank line expected in CorpoCarta.
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Return);
    Digita("Procure-nos.");
    j->resize(640, 480);
    orvteste::SalvaTela(j, QStringLiteral("cartas/cadastro_cartas.png"));
    Aperta(j, "btnConfirmar");
    // 13 follows the seeded letter 12. The description was typed in small letters and is stored in
    // capitals.
    const auto c = cobranca::CarregaCarta(13);
    ASSERT_TRUE(c) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(c->DescCarta, "TERCEIRO AVISO");
    EXPECT_EQ(c->Nivel, 3);
    EXPECT_EQ(c->CorpoCarta, QString::fromUtf8("Último aviso.\n\nProcure-nos."));

    // Alteração: the code loads the letter.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCarta"));
    Digita("13");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesCarta")->text(), "TERCEIRO AVISO");
    EXPECT_TRUE(Controle<QWidget>(j, "mmCorpo")->isEnabled());
    // Exclusão answered No: nothing deleted, the fields emptied.
    Tecla(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCarta"));
    Digita("13");
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {false};
    Aperta(j, "btnConfirmar");
    // value(0) yields an empty string when no question was asked, so a missing question fails the
    // check instead of stopping the program.
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja excluir o registro corrente?");
    EXPECT_TRUE(cobranca::CarregaCarta(13));
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodCarta")->text().isEmpty());
    // An unknown code.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "mseCodCarta")));
    ASSERT_TRUE(EsperaFoco("mseCodCarta"));
    Digita("99");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Código não cadastrado!");
}

// A return file longer than the first screen: the list fills in steps to every row, in file order,
// and settling waits for the end.
TEST_F(CartasCobrancaJanelaDb, RetornoGrandeCarregaEmPassos) {
    ExecutaSQL("Update or Insert into Bancos (CodBco, DesBco) values (237, 'BRADESCO') Matching (CodBco)");
    // Positions count from 1 and must agree with the lines written below: the mark "1" at 1, the
    // ten-digit document at 2, "06" at 12, the date at 14 and two 13-digit amounts at 20 and 33.
    // Each start is the one before plus its length, as 2 + 10 = 12.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, RetIdTipo, RetIdPos, RetIdTam, RetIdConteudo, RetDocPos, RetDocTam, "
               "RetOcPos, RetOcTam, RetDtPos, RetDtTam, RetVlrPos, RetVlrTam, RetPgtPos, RetPgtTam, CodBaixa) "
               "values (3, 'BRADESCO', 237, 1, 1, 1, '1', 2, 10, 12, 2, 14, 6, 20, 13, 33, 13, '06')");
    const QString arq = banco->Pasta() + "/RETORNO.TXT";
    // Over three times the first step, so loading can't finish within it.
    const int linhas = cobranca::kPrimeiroPasso * 3 + 7;
    {
        // The inner block closes the file, and so flushes it, before the window reads it.
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts with 0 where the account expects the mark 1, so it isn't taken as a title, but it
        // does count as a line.
        f.write("0RETORNO\r\n");
        for (int i = 1; i <= linhas; ++i)
            f.write("1" + QByteArray::number(500000 + i).rightJustified(10, '0') + "06" + QDate::currentDate().toString("ddMMyy").toLatin1() +
                    QByteArray::number(100).rightJustified(13, '0') + QByteArray::number(100).rightJustified(13, '0') + "\r\n");
    }
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmDinamico>([arq](TfrmDinamico* d) {
        d->findChild<QLineEdit*>("mseArquivo")->setText(arq);   // what the file dialog behind "..." writes there
        ASSERT_TRUE(orvteste::AcionaPorTecla(d->btnDinamicoConfirmar));
    }, "conta e arquivo");
    dialogos.Respostas = {true};
    Aperta(j, "btnRetBancario");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    auto* g = Controle<QTableView>(j, "dbgCtReceb");
    // The form's handler can be done before the list is full, so the loading flag needs a wait of
    // its own.
    ASSERT_TRUE(Espera([&] { return !j->CarregandoRetorno; }));
    ASSERT_EQ(g->model()->rowCount(), linhas);
    // The first row, the first one after the opening step and the last: i = 0 gives 500001, padded
    // to 0000500001. A step that repeated or dropped rows would shift the later ones.
    for (int i : {0, cobranca::kPrimeiroPasso, linhas - 1})
        EXPECT_EQ(g->model()->index(i, 1).data().toString(), QString::number(500001 + i).rightJustified(10, '0'));
    // Line numbers are those of the file, counted from 1 with the header included, so the last
    // title stands at linhas + 1.
    EXPECT_EQ(j->Retorno.Titulos.last().Linha, linhas + 1);
    EXPECT_TRUE(Controle<QWidget>(j, "btnBaixar")->isEnabled());
    EXPECT_TRUE(Controle<QWidget>(j, "chbTodos")->isEnabled());
    EXPECT_TRUE(dialogos.Textos().filter("Linha").isEmpty()) << dialogos.Textos().join("|").toStdString();
}

}  // namespace
