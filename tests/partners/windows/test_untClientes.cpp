#include "ApoioParceiros.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "partners/Clientes.h"
#include "partners/windows/untClientes.h"
#include "partners/windows/untEditaFinalizadorasClientes.h"
#include "sales/FormasPermitidas.h"
#include "support/Aguarde.h"
#include "support/ServicoSubstituto.h"
#include "support/ServidorTls.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

class JanelaClientesDb : public JanelasParceirosDb {
protected:
    static void Clica(QWidget* j, const char* botao) { QTest::mouseClick(Controle<QAbstractButton>(j, botao), Qt::LeftButton); }
};

// Inclusão by keyboard, a bad credit limit refused with nothing written, the saved customer
// loaded back in Alteração with its limit shown as money, and a limit change logged.
TEST_F(JanelaClientesDb, IncluiRecusaEntradaRuimEAlteraLimite) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('PR', 'PARANA')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnConfirmar")->isEnabled());
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dbleNomeCli");
    Digita("joão d'ávila 100%");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtLimiteCredito")->text(), "0,00");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbCredito")->currentText(), "Não");

    // Bad input, one at a time: the check's message, nothing written, the text kept on screen.
    const struct {
        const char* campo;
        QString texto, msg;
    } ruins[] = {
        {"mseCPFCli", "52998224726", "CPF não confere!"},
        {"mseCNPJCli", "11222333000182", "Cnpj não confere!"},
        // The limit is a money field: letters are not taken, and what is no amount stops Confirmar.
        {"edtLimiteCredito", "1,2,3", "Valor inválido!"},
        {"edtIECli", "9012345", "Endereço do cliente incompleto!"},
    };
    for (const auto& r : ruins) {
        Preenche(j, r.campo, r.texto);
        Clica(j, "btnConfirmar");
        EXPECT_EQ(dialogos.Textos().last(), r.msg);
        EXPECT_EQ(ValorSQL("Select count(*) From Clientes").toInt(), 0) << r.msg.toStdString();
        EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), QStringLiteral("JOÃO D'ÁVILA 100%"));
        Preenche(j, r.campo, "");
    }
    Preenche(j, "edtLimiteCredito", "1500");
    Preenche(j, "mseCPFCli", "52998224725");
    Preenche(j, "edtEmail", "Joao@Exemplo.com");
    Clica(j, "btnConfirmar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (ValorSQL("Select count(*) From Clientes").toInt()) == (1); }, 30000));
    EXPECT_EQ(ValorSQL("Select count(*) From Clientes").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select NomeCli || '|' || CPFCli || '|' || Email || '|' || Inativo || '|' || Credito From Clientes").toString(),
              QStringLiteral("JOÃO D'ÁVILA 100%|52998224725|Joao@Exemplo.com|N|N"));
    EXPECT_DOUBLE_EQ(ValorSQL("Select LimiteCredito From Clientes").toDouble(), 1500.0);
    EXPECT_EQ(ValorSQL("Select count(*) From AltCredCliente").toInt(), 0);

    // Alteração: Enter on the code loads it; the limit is money; raising it writes one log row.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "mseCodCli");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodCli")->isEnabled());
    EXPECT_EQ(Controle<QLineEdit>(j, "edtLimiteCredito")->text(), "1.500,00");
    MostraPaginaDe(Controle<QTabWidget>(j, "pgcClientes")->widget(1));   // a click on its tab
    orvteste::SalvaTela(j, QStringLiteral("clientes/clientes_complementares.png"));
    MostraPaginaDe(Controle<QTabWidget>(j, "pgcClientes")->widget(0));   // a click on its tab
    orvteste::SalvaTela(j, QStringLiteral("clientes/clientes.png"));
    const QSize tela(1366, 768);
    EXPECT_LE(j->frameGeometry().width(), tela.width());
    EXPECT_LE(j->frameGeometry().height(), tela.height());
    Preenche(j, "edtLimiteCredito", "2000");
    Clica(j, "btnConfirmar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (ValorSQL("Select count(*) From AltCredCliente").toInt()) == (1); }, 30000));
    EXPECT_EQ(ValorSQL("Select count(*) From AltCredCliente").toInt(), 1);
    EXPECT_DOUBLE_EQ(ValorSQL("Select LimCreditoAnterior From AltCredCliente").toDouble(), 1500.0);
    EXPECT_EQ(ValorSQL("Select Usuario From AltCredCliente").toString(), "ADMIN");
}

// "Consultar na receita" while the tax service takes the connection and never answers: the wait
// names the query, Esc ends it at once (the service's own limit far beyond the test's waits), and
// the customer's fields stay as typed, nothing written.
TEST_F(JanelaClientesDb, ConsultaNaReceitaCanceladaPorTeclasNadaMuda) {
    TCertificadosTeste certificados;
    ASSERT_TRUE(certificados.Prontos());
    const QString pfx = certificados.Arquivo("cli.pfx");
    QProcess openssl;
    openssl.start("openssl", {"pkcs12", "-export", "-in", certificados.Certificado(), "-inkey", certificados.Chave(), "-out", pfx,
                              "-passout", "pass:s3gr3d0"});
    ASSERT_TRUE(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
    TServicoSubstituto receita("");   // takes the connection, never answers the TLS greeting
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
    ExecutaSQL("Update Or Insert Into Cidades (CodCidade, DescCidade, UF) values (9901, 'CAMPINAS', 'SP') Matching (CodCidade)");
    ExecutaSQL("Update Config Set SerieCertDig = '3A4B', ArqCertDig = ?, CodCidade = 9901", {pfx});
    cdsConfig().GravaSegredo("SENHACERTDIG", "s3gr3d0");
    cdsConfig().Carrega();
    Instalacao::DefineValor("Receita/UrlConsultaCadastro", QString("https://127.0.0.1:%1/ws/cadconsultacadastro4.asmx").arg(receita.Porta()));
    Instalacao::DefineValor("Receita/TempoLimite", "3600");

    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dbleNomeCli");
    Digita("AUTO PECAS ALFA");
    Preenche(j, "mseCNPJCli", "11222333000181");
    ASSERT_TRUE(TabAte("btnConsultaCNPJ"));
    QString texto;
    roteiro.Quando([&] { return TRoteiro::Modal<TfrmAguarde>() && receita.Ligado(); },
                   [&] {
                       texto = TRoteiro::Modal<TfrmAguarde>()->findChild<QLabel*>("lblAguarde")->text();
                       Tecla(Qt::Key_Escape);
                   },
                   "espera da receita");
    roteiro.Quando([&] { return !AguardeVisivel() && !receita.Ligado(); }, [] {}, "consulta encerrada pelo cancelamento");
    Tecla(Qt::Key_Space);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(texto.startsWith("Consultando o cadastro do CNPJ ")) << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(" na Receita estadual (SP)...")) << texto.toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeCli")->text(), "AUTO PECAS ALFA");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtEndCli")->text().isEmpty());
    EXPECT_EQ(ValorSQL("Select count(*) From Clientes").toInt(), 0);
}

// On a new database, with nothing registered by hand: the city by its IBGE code gives its state,
// and a customer with CPF and a state registration ("ISENTO") is saved. A city code or name that
// does not exist says so and writes nothing.
TEST_F(JanelaClientesDb, ClienteComCidadeEInscricaoNoBancoNovo) {
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("oficina do ze");
    Preenche(j, "mseCPFCli", "52998224725");
    Preenche(j, "edtEndCli", "rua das flores");

    for (const char* codigo : {"9999999", "35"}) {
        Preenche(j, "mseCodCidade", codigo);
        Tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.Textos().last(), "Registro não encontrado!") << codigo;
    }
    Preenche(j, "edtDescCidade", "CIDADE QUE NAO EXISTE");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Registro não encontrado!");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtDescCidade")->text().isEmpty());
    EXPECT_EQ(ValorSQL("Select count(*) From Clientes").toInt(), 0);

    Preenche(j, "mseCodCidade", "3509502");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtDescCidade")->text(), "CAMPINAS");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbUF")->currentText(), "SP");
    EXPECT_EQ(Controle<QComboBox>(j, "cbbUF")->count(), 28);   // the 27 states and the empty choice
    Preenche(j, "edtIECli", "ISENTO");
    Clica(j, "btnConfirmar");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ValorSQL("Select count(*) From Clientes").toInt() == 1; }, 30000))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select NomeCli || '|' || CPFCli || '|' || IECli || '|' || CodUF || '|' || CodCidade From Clientes").toString(),
              "OFICINA DO ZE|52998224725|ISENTO|SP|3509502");
}

// A save refused by the database keeps what was typed; another workstation's limit is not overwritten.
TEST_F(JanelaClientesDb, OutraEstacaoMudouOLimiteEAEntradaFica) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, LimiteCredito, Inativo) values (5, 'ANA', 1000, 'N')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtLimiteCredito")->text(), "1.000,00");
    ExecutaSQL("Update Clientes set LimiteCredito = 3000 Where CodCli = 5", {}, banco->AbreOutra("estacao2"));
    Preenche(j, "edtLimiteCredito", "1200");
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), kMsgLimiteAlterado);
    EXPECT_DOUBLE_EQ(ValorSQL("Select LimiteCredito From Clientes").toDouble(), 3000.0);
    EXPECT_EQ(ValorSQL("Select count(*) From AltCredCliente").toInt(), 0);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtLimiteCredito")->text(), "1.200,00");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCli")->text(), "5");

    // Exclusão of a customer with a receivable: refused, the customer stays.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento) values (5, 'D1')");
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Digita("5");
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {true};
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), kMsgClienteMovimentado);
    EXPECT_TRUE(CodigoExiste("5"));
}

// Two payment forms added in a row through the dialog while it stays open; an unknown code refused.
TEST_F(JanelaClientesDb, FinalizadorasIncluidasPeloDialogo) {
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (1, 'DINHEIRO', 'N')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (2, 'CHEQUE', 'N')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (7, 'ANA', 'N')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("7");
    Tecla(Qt::Key_Return);
    MostraPaginaDe(Controle<QTabWidget>(j, "pgcClientes")->widget(2));   // a click on its tab
    int linhasComDialogoAberto = -1;
    bool fechou = false;
    NoDialogo<QDialog>(nullptr, [&](QDialog* d) {
        EXPECT_NE(qobject_cast<TfrmEditaFinalizadorasClientes*>(d), nullptr);
        for (const char* cod : {"9", "1", "2"}) {
            Preenche(d, "mseCodFinal", cod);
            Tecla(Qt::Key_Return);
            if (NomeFoco() == "btnConfirmar") Tecla(Qt::Key_Space);
        }
        linhasComDialogoAberto = Controle<QTableWidget>(j, "grdFinalizadoras")->rowCount();
        Tecla(Qt::Key_Escape);
        fechou = true;
    });
    Clica(j, "btnIncluirFinalizadora");
    ASSERT_TRUE(QTest::qWaitFor([&] { return fechou; }, 30000));
    EXPECT_EQ(linhasComDialogoAberto, 2);
    EXPECT_TRUE(dialogos.Textos().contains("Finalizadora invalida!"));
    EXPECT_EQ(FinalizadorasDoCliente(7).size(), 2);
    // The sale's rule now lets him pay with those two only.
    int permitidas = 0;
    QSqlQuery formas = ExecutaSQL("Select CodFinal From Finalizadoras");
    while (formas.next()) permitidas += vendas::FinalizadoraPermitida(7, formas.value(0).toInt()) ? 1 : 0;
    EXPECT_EQ(permitidas, 2);
}

// The delivery district is found by its name with its city and region and gives the delivery
// address its city; a name that finds nothing says so. The birth date completes however the field
// is left, Tab included.
TEST_F(JanelaClientesDb, BairroDeEntregaEDataCompletadaAoSair) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
    ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (10, 'CAMPINAS', 'SP')");
    ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (11, 'VALINHOS', 'SP')");
    ExecutaSQL("Insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (1, 'CENTRO', 10)");
    ExecutaSQL("Insert into Bairros (CodBairro, DescBairro, CodCidade, CodRegiao) values (1, 'CAMBUI', 10, 1)");
    ExecutaSQL("Insert into Bairros (CodBairro, DescBairro, CodCidade, CodRegiao) values (2, 'CASTELO', 11, 1)");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("ana");

    Preenche(j, "mseDataNasc", "5");
    Tecla(Qt::Key_Tab);
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(Controle<QLineEdit>(j, "mseDataNasc")->text(), QDate(hoje.year(), hoje.month(), 5).toString("dd/MM/yyyy"));

    // The delivery page by its key letter; the district's name by a click, as a person does.
    auto* bairro = Controle<QLineEdit>(j, "edtDescBairroEnt");
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bairro->isVisible(); }, 30000));
    const auto digitaBairro = [&](const QString& texto) {
        // The offscreen platform does not give the window back its activation when a list closes.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (!j->isActiveWindow()) j->activateWindow();
            return j->isActiveWindow();
        }, 30000));
        QTest::mouseClick(bairro, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bairro->hasFocus(); }, 30000));
        bairro->selectAll();
        Tecla(Qt::Key_Backspace);
        Digita(texto);
    };
    digitaBairro("CAST");
    Tecla(Qt::Key_Return);  // one match: taken at once
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodBairroEnt")->text(), "2");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEnt_CidadeCli")->text(), "VALINHOS");

    int linhas = 0;
    QStringList titulos;
    roteiro.Quando<QDialog>([&](QDialog* d) {
        auto* lista = d->findChild<QTableView*>();
        ASSERT_NE(lista, nullptr);
        linhas = lista->model()->rowCount();
        for (int c = 0; c < lista->model()->columnCount(); ++c) titulos << lista->model()->headerData(c, Qt::Horizontal).toString();
        ASSERT_GT(linhas, 0);
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(0, 0)).center());
        Tecla(Qt::Key_Return);
    }, QStringLiteral("lista de bairros"));
    digitaBairro("CA");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(titulos, QStringList({"Código", "Descrição", "Cidade", "Região"}));
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodBairroEnt")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtEnt_CidadeCli")->text(), "CAMPINAS");

    digitaBairro("ZONA");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Região não encontrada!");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtDescBairroEnt")->text().isEmpty());
}

// Leaving CPF or CNPJ by Tab checks the digits with the message, also half typed (a masked edit
// left incomplete emits no editingFinished), and lets the user go on.
TEST_F(JanelaClientesDb, CPFECNPJConferidosAoSair) {
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("maria");
    const struct {
        const char* campo;
        QString texto, msg;
    } casos[] = {
        {"mseCPFCli", "123", "CPF não confere!"},
        {"mseCPFCli", "52998224726", "CPF não confere!"},
        {"mseCPFCli", "52998224725", ""},
        {"mseCNPJCli", "1122", "Cnpj não confere!"},
        {"mseCNPJCli", "11222333000182", "Cnpj não confere!"},
        {"mseCNPJCli", "11222333000181", ""},
        {"mseCNPJCli", "", ""},
    };
    for (const auto& c : casos) {
        Preenche(j, c.campo, c.texto);
        const qsizetype antes = dialogos.Textos().size();
        Tecla(Qt::Key_Tab);
        EXPECT_NE(NomeFoco(), c.campo) << c.campo << " " << c.texto.toStdString();
        if (c.msg.isEmpty()) {
            EXPECT_EQ(dialogos.Textos().size(), antes) << c.texto.toStdString();
        } else {
            ASSERT_EQ(dialogos.Textos().size(), antes + 1) << c.texto.toStdString();
            EXPECT_EQ(dialogos.Textos().last(), c.msg);
        }
    }
}

// In Inclusão a code already taken is said as the code is left, cleared, and the focus stays on it;
// a new code goes on to the name.
TEST_F(JanelaClientesDb, CodigoJaCadastradoAoSairDoCodigoNaInclusao) {
    ExecutaSQL("Insert Into Clientes (CodCli, NomeCli) Values (7, 'JA EXISTE')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(NomeFoco(), "dbleNomeCli");
    Tecla(Qt::Key_Backtab);
    ASSERT_EQ(NomeFoco(), "mseCodCli");
    Digita("7");
    Tecla(Qt::Key_Tab);
    ASSERT_EQ(dialogos.Textos(), QStringList{"Código já cadastrado!"});
    EXPECT_TRUE(Espera([] { return NomeFoco() == "mseCodCli"; })) << NomeFoco().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCli")->text(), "");
    Digita("8");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogos.Textos().size(), 1);
    EXPECT_EQ(NomeFoco(), "dbleNomeCli");
}

// Refusals of the database reach the window in the system's words: a seller removed at another
// workstation after it was typed, a customer whose cheque still points to him (the key refuses it).
TEST_F(JanelaClientesDb, RecusasDoBancoEmPortugues) {
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen) values (7, 'JOAO')");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, LimiteCredito, Inativo) values (5, 'ANA', 1000, 'N')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtLimiteCredito")->text(), "1.000,00");
    Preenche(j, "mseCodVen", "7");
    Tecla(Qt::Key_Tab);
    ExecutaSQL("Delete From Vendedores Where CodVen = 7", {}, banco->AbreOutra("estacao2"));
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), "Vendedor não encontrado!");
    EXPECT_TRUE(ValorSQL("Select CodVen From Clientes Where CodCli = 5").isNull());
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodVen")->text(), "7");

    ExecutaSQL("Insert into TerRec (CodTR, Usuario) values (1, 'ADMIN')");
    ExecutaSQL("Insert into Cheques (Item, CodCli, Valor, CodTR) values (1, 5, 1500, 1)");
    // The refused change goes once the user agrees.
    dialogos.Perguntas.clear();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(dialogos.Perguntas, QStringList{orv::kMsgDadosDigitadosPerdidos});
    Digita("5");
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {true};
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), kMsgClienteMovimentado);
    EXPECT_TRUE(CodigoExiste("5"));
    EXPECT_EQ(ValorSQL("Select CodCli From Cheques Where Item = 1").toInt(), 5);
}
