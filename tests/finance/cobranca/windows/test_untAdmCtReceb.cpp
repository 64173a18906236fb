#include "finance/cobranca/EmissaoBoletos.h"
#include "finance/cobranca/windows/untAdmCtReceb.h"
#include "foundation/Erros.h"
#include "shell/windows/FormDinamico.h"
#include "support/DialogoArquivo.h"
#include "support/JanelaTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace orv;
using namespace orv::cobranca;
using namespace orvteste;

namespace {

class AdmCtRecebJanelaDb : public JanelaPrincipalDb {
protected:
    static void Aperta(QWidget* j, const char* nome) {
        auto* b = Controle<QPushButton>(j, nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        b->setFocus();
        ASSERT_TRUE(EsperaFoco(nome));
        Tecla(Qt::Key_Space);
    }
    // "&Confirmar" reached from the keyboard (Alt+C opens the main window's menu first).
    static void Confirma(TfrmDinamico* d) {
        d->btnDinamicoConfirmar->setFocus();
        EXPECT_TRUE(EsperaFoco("btnConfirmar"));
        Tecla(Qt::Key_Space);
    }
    static QString Celula(QTableView* g, int l, int c) { return g->model()->index(l, c).data().toString(); }
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, RetIdTipo, RetIdPos, RetIdTam, RetIdConteudo, RetDocPos, RetDocTam, "
                   "RetOcPos, RetOcTam, RetDtPos, RetDtTam, RetVlrPos, RetVlrTam, RetPgtPos, RetPgtTam, CodBaixa) "
                   "values (3, 'BRADESCO', 237, 1, 1, 1, '1', 2, 10, 12, 2, 14, 6, 20, 13, 33, 13, '06')");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'D1', '2026-11-10', 3700.5)");
        const double valores[] = {1234.5, 1000, 1466};
        for (int i = 0; i < 3; ++i)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, NossoNumero) values (1, 'D1', ?, ?, ?, ?, ?)",
                       {i + 1, QString("D1/%1").arg(QChar('A' + i)), valores[i], QDate::currentDate().addDays(10 * i),
                        QString("000000000%1").arg(i + 1)});
    }
};

TEST_F(AdmCtRecebJanelaDb, FiltraMarcaEBaixaPeloTeclado) {
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataVencIni"));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "JOSE DA SILVA");
    EXPECT_FALSE(Controle<QPushButton>(j, "btnBaixar")->isEnabled());
    Aperta(j, "bitFiltrar");
    ASSERT_TRUE(EsperaFoco("dbgCtReceb"));
    auto* g = Controle<QTableView>(j, "dbgCtReceb");
    ASSERT_EQ(g->model()->rowCount(), 3);
    EXPECT_EQ(Celula(g, 0, 5), "1.234,50");
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
    Tecla(Qt::Key_Space);
    Tecla(Qt::Key_Down);
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");
    EXPECT_EQ(Controle<QLabel>(j, "lblValorTotal")->text(), "2.234,50");
    Tecla(Qt::Key_Return);   // unmarks
    EXPECT_EQ(Controle<QLabel>(j, "lblValorTotal")->text(), "1.234,50");
    Tecla(Qt::Key_Return);
    j->grab().save("/tmp/admctreceb_titulos.png");

    // The cost unit and the account asked in the dialog; the first OK without an account is refused.
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        if (!EsperaFoco("edtCodUC")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        Digita("1");
        Tecla(Qt::Key_Return);
        Confirma(d);
    });
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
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
        EXPECT_EQ(d->findChild<QLineEdit*>("dbleConta")->text(), "VENDAS");
        Confirma(d);
    });
    Aperta(j, "btnBaixar");
    EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(dialogos.Textos().contains("Unidade de custo e conta devem ser informados!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodUC = 1").toInt(), 2);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Valor) From LancUC").toDouble(), 2234.5);
    // The list runs again: only the open instalment is left.
    ASSERT_TRUE(Espera([&] { return g->model()->rowCount() == 1; }));
    EXPECT_EQ(Celula(g, 0, 3), "D1/C");
}

TEST_F(AdmCtRecebJanelaDb, RetornoBancarioListaEBaixa) {
    const QString arq = banco->Pasta() + "/RETORNO.TXT";
    {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        auto linha = [](const char* nosso, qint64 valor, qint64 pago) {
            return "1" + QByteArray(nosso).rightJustified(10, '0') + "06" + QDate::currentDate().toString("ddMMyy").toLatin1() +
                   QByteArray::number(valor).rightJustified(13, '0') + QByteArray::number(pago).rightJustified(13, '0') + "\r\n";
        };
        f.write("0RETORNO\r\n" + linha("1", 123450, 123450) + linha("2", 100000, 101000) + linha("77", 500, 500) + "9\r\n");
    }
    AbreMenu("mamAdmContasReceber");
    auto* j = EsperaJanela<TfrmAdmCtReceb>();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmDinamico>([](TfrmDinamico* d) {
        d->findChild<QPushButton*>("btnArquivo")->setFocus();
        if (!EsperaFoco("btnArquivo")) {
            ADD_FAILURE() << "foco em " << NomeFoco().toStdString();
            d->reject();
            return;
        }
        Tecla(Qt::Key_Space);
    }, "conta e arquivo");
    roteiro.Quando<QFileDialog>([arq](QFileDialog* d) {
        EscolheArquivo(d, arq);
        static_cast<QDialog*>(d)->accept();
    });
    roteiro.Quando([] { return TRoteiro::Modal<TfrmDinamico>() && !TRoteiro::Modal<TfrmDinamico>()->findChild<QLineEdit*>("mseArquivo")->text().isEmpty(); },
                   [] {
                       TRoteiro::Modal<TfrmDinamico>()->findChild<QPushButton*>("btnConfirmar")->setFocus();
                       Tecla(Qt::Key_Space);
                   },
                   "OK com o arquivo");
    dialogos.Respostas = {true};
    Aperta(j, "btnRetBancario");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList({"Confirma leitura do arquivo de retorno?"}));
    auto* g = Controle<QTableView>(j, "dbgCtReceb");
    ASSERT_TRUE(Espera([&] { return g->model()->rowCount() == 3; }));
    EXPECT_TRUE(j->ModoRetorno);
    EXPECT_TRUE(Controle<QTabWidget>(j, "pgcTitulos")->isTabVisible(1));
    EXPECT_FALSE(Controle<QPushButton>(j, "btnBoletos")->isEnabled());
    EXPECT_EQ(Celula(g, 1, 6), "10,00");   // paid 10,00 above the value
    EXPECT_EQ(Celula(g, 2, 14), "Não localizado");
    j->activateWindow();
    g->setFocus();
    ASSERT_TRUE(EsperaFoco("dbgCtReceb")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    Controle<QCheckBox>(j, "chbTodos")->click();   // marks every row that can be settled
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");
    g->selectRow(2);
    Tecla(Qt::Key_Space);   // not located: cannot be marked
    EXPECT_EQ(Controle<QLabel>(j, "lblNumDocumentos")->text(), "2");
    j->grab().save("/tmp/admctreceb_retorno.png");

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
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Valor) From LancUC").toDouble(), 2244.5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Acrescimo From CtItRec Where NPrest = 2").toDouble(), 10);
    EXPECT_FALSE(j->ModoRetorno);   // back to the filter
    EXPECT_TRUE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
}

// The boleto pages are drawn with fonts: they need the GUI application the window program has.
TEST_F(AdmCtRecebJanelaDb, BoletosEmPdf) {
    ExecutaSQL("Update Clientes set EndCli = 'RUA A', NumEndCli = '10', CepCli = '13100000', CPFCli = '12345678909' Where CodCli = 1");
    ExecutaSQL("Update Contas set Agencia = '1234', NumConta = '0012345', DigConta = '6', Carteira = '09' Where CodConta = 3");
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
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 3);
}

}  // namespace
