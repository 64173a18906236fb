// Every registry window writes only the record it loaded: load A, the code turns into B's (as a
// list or look-up could leave it), Confirmar in Alteração and in Exclusão: A and B stay as stored.
#include "ApoioParceiros.h"
#include "foundation/windows/untCadastro.h"
#include "foundation/windows/untDbzList.h"
#include "foundation/windows/untGerenciarGRD.h"
#include "partners/Clientes.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QDir>
#include <QTimer>

using namespace orv;
using namespace orvteste;

namespace {
// One row drives the whole cycle for one window: seed, open, load, tamper, confirm, compare. A new
// registry window is covered by adding a row to the table, with no new test code. All the names
// must match the menu entry and object names exactly, prefix included (some windows are "frm...",
// others "Tfrm...").
struct TCasoRegistro {
    const char* entrada;   // menu entry
    const char* janela;    // window object name
    const char* codigo;    // code field
    const char* consulta;  // the stored text of a key, as "select X from T where K = ?"
    QStringList linhas;    // rows A (key 1) and B (key 2), with what they need
};

// The inserts run in the order listed, so a row that others refer to comes first: for Bairros that
// is UF, then Cidades and Regioes, then the two districts. A and B carry different descriptions,
// because a write of A's screen over B could not be seen if both read the same. Relatorios is
// emptied before its inserts, so keys 1 and 2 are free whatever the table held.
const TCasoRegistro kRegistros[] = {
    {"mamAtividades", "frmAtivCli", "mseCodAtivCli", "select DesAtivCli from AtivCli where CodAtivCli = ?",
     {"insert into AtivCli (CodAtivCli, DesAtivCli) values (1, 'OFICINA')",
      "insert into AtivCli (CodAtivCli, DesAtivCli) values (2, 'FROTA')"}},
    {"mamLocalPag", "frmLocalPag", "mseCodLocalPag", "select DesLocalPag from LocalPag where CodLocalPag = ?",
     {"insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CAIXA')",
      "insert into LocalPag (CodLocalPag, DesLocalPag) values (2, 'BANCO')"}},
    {"mamCondPag", "frmCondPag", "mseCodCondPag", "select DesCondPag from CondPag where CodCondPag = ?",
     {"insert into CondPag (CodCondPag, DesCondPag) values (1, 'A VISTA')",
      "insert into CondPag (CodCondPag, DesCondPag) values (2, '30 DIAS')"}},
    {"mamFinalizadora", "frmFinalizadoras", "mseCodFinal", "select DesFinal from Finalizadoras where CodFinal = ?",
     {"insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')",
      "insert into Finalizadoras (CodFinal, DesFinal) values (2, 'CHEQUE')"}},
    {"mamTransportadoras", "frmTransportadoras", "mseCodTrans", "select NomeTrans from Transportadoras where CodTrans = ?",
     {"insert into Transportadoras (CodTrans, NomeTrans) values (1, 'RAPIDO SUL')",
      "insert into Transportadoras (CodTrans, NomeTrans) values (2, 'LENTO NORTE')"}},
    {"mamVendedores", "frmVendedores", "mseCodVen", "select NomeVen from Vendedores where CodVen = ?",
     {"insert into Vendedores (CodVen, NomeVen) values (1, 'ANA')", "insert into Vendedores (CodVen, NomeVen) values (2, 'BETO')"}},
    {"mamFornecedores", "frmFornecedores", "mseCodFor", "select NomeFor from Fornecedores where CodFor = ?",
     {"insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIBUIDORA A')",
      "insert into Fornecedores (CodFor, NomeFor) values (2, 'DISTRIBUIDORA B')"}},
    {"mamClientes", "frmClientes", "mseCodCli", "select NomeCli from Clientes where CodCli = ?",
     {"insert into Clientes (CodCli, NomeCli) values (1, 'ANA')", "insert into Clientes (CodCli, NomeCli) values (2, 'BETO')"}},
    {"menRegioes", "frmRegioes", "mseCodRegiao", "select DescRegiao from Regioes where CodRegiao = ?",
     {"insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (1, 'CENTRO', 0)",
      "insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (2, 'NORTE', 0)"}},
    {"menBairros", "frmBairros", "mseCodBairro", "select DescBairro from Bairros where CodBairro = ?",
     {"insert into UF (CodUF, DesUF) values ('SC', 'SANTA CATARINA')",
      "insert into Cidades (CodCidade, DescCidade, UF) values (1, 'JOINVILLE', 'SC')",
      "insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (1, 'CENTRO', 0)",
      "insert into Bairros (CodBairro, DescBairro, CodCidade, CodRegiao) values (1, 'CENTRO', 1, 1)",
      "insert into Bairros (CodBairro, DescBairro, CodCidade, CodRegiao) values (2, 'AMERICA', 1, 1)"}},
    {"mamVeiculos", "frmVeiculos", "edtCodVeiculo", "select Placa from Veiculos where CodVeiculo = ?",
     {"insert into UF (CodUF, DesUF) values ('SC', 'SANTA CATARINA')",
      "insert into Montadoras (CodMon, DesMon) values (1, 'VW')",
      "insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 1)",
      "insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (1, 'AAA1111', 1, 'JOINVILLE', 'SC')",
      "insert into Veiculos (CodVeiculo, Placa, CodModelo, CidPlaca, CodUFPlaca) values (2, 'BBB2222', 1, 'JOINVILLE', 'SC')"}},
    {"mamMontadoras", "TfrmMontadoras", "mseCodMon", "select DesMon from Montadoras where CodMon = ?",
     {"insert into Montadoras (CodMon, DesMon) values (1, 'VW')", "insert into Montadoras (CodMon, DesMon) values (2, 'FIAT')"}},
    {"mamFabricantes", "TfrmFabricantes", "mseCodFabr", "select DesFabr from Fabricantes where CodFabr = ?",
     {"insert into Fabricantes (CodFabr, DesFabr) values (1, 'NGK')", "insert into Fabricantes (CodFabr, DesFabr) values (2, 'BOSCH')"}},
    {"menGerenciarRelDinamico", "TfrmGerenciarGRD", "mseIdRel", "select DescRelatorio from Relatorios where IdRel = ?",
     {"delete from Relatorios",
      "insert into Relatorios (IdRel, DescRelatorio, Categoria, Sentenca, Inativo) values (1, 'VENDAS', 'V', 'select 1 from rdb$database', 'N')",
      "insert into Relatorios (IdRel, DescRelatorio, Categoria, Sentenca, Inativo) values (2, 'ESTOQUE', 'E', 'select 2 from rdb$database', 'N')"}},
};
}  // namespace

// Drives the windows by menu, keys and clicks, and judges the result by what the database holds,
// not by what the window shows.
class RegistroCarregadoDb : public JanelasParceirosDb {
protected:
    // A test stopped by a failed ASSERT leaves its window open. Such windows are closed here
    // before the base class tears down; the menu is passed over because the fixture holds it
    // through its own pointer.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != menu.get() && w->isVisible() && w->isWindow()) w->close();
        // Lets the events that closing has queued run while the fixture's objects still exist.
        QApplication::processEvents();
        JanelasParceirosDb::TearDown();
    }
    QWidget* Abre(const TCasoRegistro& c) { return AbrePeloMenu(c.entrada, c.janela); }
    // Chooses a mode by its key, types the code and loads it with Enter. A window that gives no
    // control the focus before a mode is chosen takes the key itself.
    void Carrega(QWidget* j, const TCasoRegistro& c, Qt::Key modo, const QString& codigo) {
        // The focus may be absent or still in another window such as the menu, where Ctrl+A would
        // not reach the registry. Only a focused control that belongs to this window gets the key;
        // otherwise the window itself does.
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco && foco->window() == j ? foco : j, modo, Qt::ControlModifier);
        auto* campo = Controle<QLineEdit>(j, c.codigo);
        // The digits must not be typed before the mode has moved the focus to the code field, or
        // they would land in another control. A failed ASSERT leaves only this helper, so the
        // caller still makes its own check that the record was loaded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == campo; }, 30000)) << c.janela;
        Digita(codigo);
        Tecla(Qt::Key_Return);
    }
    // Reads the description straight from the table through the case's own query, so the
    // comparison does not depend on the window under test.
    QString Guardado(const TCasoRegistro& c, int chave) { return ValorSQL(c.consulta, {chave}).toString(); }
};

// Each window goes through two rounds without being reopened, first Ctrl+A and then Ctrl+E. In
// each round record 1 is loaded, the code field is turned into 2 and Confirmar is clicked, which
// must end in the message kMsgCodigoTrocado with both rows untouched.
TEST_F(RegistroCarregadoDb, ConfirmarEExcluirSoAgemSobreORegistroCarregado) {
    for (const TCasoRegistro& c : kRegistros) {
        SCOPED_TRACE(c.janela);
        for (const QString& sql : c.linhas) ExecutaSQL(sql);
        const QString a = Guardado(c, 1), b = Guardado(c, 2);
        // An empty text here would mean that A was not stored, and the later comparison could then
        // pass by matching one empty string with another.
        ASSERT_FALSE(a.isEmpty());
        QWidget* j = Abre(c);
        auto* codigo = Controle<QLineEdit>(j, c.codigo);
        auto* confirmar = Controle<QAbstractButton>(j, "btnConfirmar");
        for (Qt::Key modo : {Qt::Key_A, Qt::Key_E}) {
            Carrega(j, c, modo, "1");
            // An enabled Confirmar is taken as the sign that record 1 is loaded; changing the code
            // earlier would test a different situation.
            ASSERT_TRUE(QTest::qWaitFor([&] { return confirmar->isEnabled(); }, 30000)) << "A não carregou";
            // setText changes the field without key presses and without textEdited or
            // editingFinished, so the window is not told of it as it would be of typing. The
            // screen now holds A's data under B's code.
            codigo->setText("2");
            // Drops the messages of the previous round, so that the last one read below can only
            // come from this click.
            dialogos.Mensagens.clear();
            // Any question on the way finds a yes ready, so a refusal has to come from the
            // window's own check and not from an answer of no.
            dialogos.Respostas = {true, true};
            QTest::mouseClick(confirmar, Qt::LeftButton);
            // Must stop the test when no message came, since last() may not be called on an empty
            // list.
            ASSERT_FALSE(dialogos.Textos().isEmpty());
            EXPECT_EQ(dialogos.Textos().last(), kMsgCodigoTrocado) << (modo == Qt::Key_A ? "Alteração" : "Exclusão");
            // Both rows are compared because the harm could fall on either: in Alteração A's text
            // could be written over row 2, and in Exclusão row 1 or row 2 could be gone.
            EXPECT_EQ(Guardado(c, 1), a);
            EXPECT_EQ(Guardado(c, 2), b);
            // Answers not used up must not reach the questions of the next round or the next
            // window.
            dialogos.Respostas.clear();
        }
        // The window goes before its rows are deleted and before the next case opens another one.
        j->close();
        QApplication::processEvents();
        // Cases share keys, so each one must leave the tables empty: Bairros and Veiculos both
        // insert UF 'SC', and Veiculos inserts Montadoras 1 just before the Montadoras case does.
        // Referring tables are emptied first: Bairros before Regioes and Cidades, Veiculos before
        // Modelos and then Montadoras, UF last.
        for (const char* t : {"Relatorios", "Bairros", "Veiculos", "Modelos", "Montadoras", "Regioes", "Cidades", "Clientes",
                              "Fornecedores", "Vendedores", "Transportadoras", "Finalizadoras", "CondPag", "LocalPag", "AtivCli",
                              "Fabricantes", "UF"})
            ExecutaSQL(QString("delete from %1").arg(t));
    }
}

// The original fault, through the list: A loaded for a change, another row chosen in Ctrl+L. The
// window now shows that row as loaded, so Confirmar writes it with its own description.
TEST_F(RegistroCarregadoDb, EscolhaNaListaCarregaORegistroEscolhido) {
    ExecutaSQL("insert into LocalPag (CodLocalPag, DesLocalPag) values (1, 'CAIXA')");
    ExecutaSQL("insert into LocalPag (CodLocalPag, DesLocalPag) values (2, 'BANCO')");
    QWidget* j = AbrePeloMenu("mamLocalPag", "frmLocalPag");
    auto* descricao = Controle<QLineEdit>(j, "dbleDesLocalPag");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(descricao->text(), "CAIXA");
    // This unconfirmed text belongs to record 1. After the choice in the list it must end up in
    // neither row.
    descricao->setText("CAIXA GERAL");
    // The step is set up before Ctrl+L is sent, because the check right after that key expects the
    // list to have been answered already.
    roteiro.Quando<QDialog>([](QDialog*) {
        Tecla(Qt::Key_Return);  // BANCO, first by description
    }, QStringLiteral("lista"));
    Tecla(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return descricao->text() == "BANCO"; }, 30000)) << descricao->text().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodLocalPag")->text(), "2");
    // A disabled code field shows that record 2 counts as loaded, not merely that its values were
    // copied to the screen.
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodLocalPag")->isEnabled());
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    // Record 1 keeps 'CAIXA' and not 'CAIXA GERAL', and record 2 keeps its own 'BANCO'.
    EXPECT_EQ(ValorSQL("select DesLocalPag from LocalPag where CodLocalPag = 1").toString(), "CAIXA");
    EXPECT_EQ(ValorSQL("select DesLocalPag from LocalPag where CodLocalPag = 2").toString(), "BANCO");
}

// A customer window opened before a bulk inactivation: saving a changed name writes the name and
// leaves the inactivation; a name changed meanwhile at another workstation is not overwritten.
TEST_F(RegistroCarregadoDb, ClienteSalvaSoOQueMudouOuRecusa) {
    ExecutaSQL("insert into Clientes (CodCli, NomeCli, Inativo, Tel1Cli) values (1, 'ANA', 'N', '4733330000')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    auto* nome = Controle<QLineEdit>(j, "dbleNomeCli");
    ASSERT_TRUE(QTest::qWaitFor([&] { return nome->text() == "ANA"; }, 30000));
    // Meanwhile: the bulk inactivation and another workstation's phone change.
    ExecutaSQL("update Clientes set Inativo = 'S', Tel1Cli = '4799990000' where CodCli = 1");
    // The window still holds 'N' and the old phone as it loaded them. Writing every field back
    // would undo the update above, so only the name may go into the row.
    nome->setText("ANA MARIA");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("select NomeCli from Clientes where CodCli = 1").toString(), "ANA MARIA");
    EXPECT_EQ(ValorSQL("select Inativo from Clientes where CodCli = 1").toString(), "S");
    EXPECT_EQ(ValorSQL("select Tel1Cli from Clientes where CodCli = 1").toString(), "4799990000");

    // The same column changed on both sides: refused, nothing written.
    Digita("1");
    // No mode key is sent this time: after a successful save the window is expected to be in
    // Alteração still, with the focus on the code.
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nome->text() == "ANA MARIA"; }, 30000));
    // Three names now differ: loaded 'ANA MARIA', stored 'ANA M. SOUZA' and, below, typed 'ANA
    // MARIA SILVA'. The stored one no longer equals the loaded one, which is what makes the save
    // refuse.
    ExecutaSQL("update Clientes set NomeCli = 'ANA M. SOUZA' where CodCli = 1");
    nome->setText("ANA MARIA SILVA");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), kMsgRegistroAlterado);
    EXPECT_EQ(ValorSQL("select NomeCli from Clientes where CodCli = 1").toString(), "ANA M. SOUZA");
    EXPECT_EQ(nome->text(), "ANA MARIA SILVA");  // kept for another try
}

// Esc on a customer with a change not confirmed asks first; "Não" closes without writing.
TEST_F(RegistroCarregadoDb, EscComAlteracaoPendentePergunta) {
    ExecutaSQL("insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
    QWidget* j = AbrePeloMenu("mamClientes", "frmClientes");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    auto* nome = Controle<QLineEdit>(j, "dbleNomeCli");
    ASSERT_TRUE(QTest::qWaitFor([&] { return nome->text() == "ANA"; }, 30000));
    ASSERT_TRUE(orvteste::DigitaNoCampo(nome, "BIA"));
    // Closing may destroy the window, and a plain pointer would then dangle. QPointer turns null
    // instead, so the wait below accepts both a destroyed and a hidden window.
    QPointer<QWidget> guarda(j);
    // The "Não" has to be ready before Esc, because the question is asked while that key is being
    // handled.
    dialogos.Respostas = {false};
    Tecla(Qt::Key_Escape);
    ASSERT_FALSE(dialogos.Perguntas.isEmpty());
    EXPECT_TRUE(dialogos.Perguntas.last().startsWith("Deseja salvar as alterações pendentes em "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return guarda.isNull() || !guarda->isVisible(); }, 30000));
    EXPECT_EQ(ValorSQL("select NomeCli from Clientes where CodCli = 1").toString(), "ANA");
}
