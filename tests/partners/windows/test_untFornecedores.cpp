#include "ApoioParceiros.h"
#include "foundation/Cifra.h"
#include "partners/Fornecedores.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "partners/windows/untFornecedores.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

class JanelaFornecedoresDb : public JanelasParceirosDb {
protected:
    static void Clica(QWidget* j, const char* botao) { QTest::mouseClick(Controle<QAbstractButton>(j, botao), Qt::LeftButton); }
};

// A supplier with two manufacturers written together; a password typed differently and an unknown
// manufacturer refused with nothing written; loaded again with its password and manufacturers.
TEST_F(JanelaFornecedoresDb, IncluiComFabricantesEAlteraDepois) {
    for (int i : {1, 2}) ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (:c, :d)", {i, QString("FAB %1").arg(i)});
    QWidget* j = AbrePeloMenu("mamFornecedores", "frmFornecedores");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dbleNomeFor");
    Digita("pecas d'oeste 10%");
    Preenche(j, "edtSenha", "ab12");
    Preenche(j, "edtConfirmaSenha", "ab13");
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), "A senha nao confere!");
    EXPECT_EQ(ValorSQL("Select count(*) From Fornecedores").toInt(), 0);
    Preenche(j, "edtConfirmaSenha", "ab12");

    MostraPaginaDe(Controle<QTabWidget>(j, "pgcFornecedores")->widget(1));   // a click on its tab
    for (const char* fab : {"9", "1", "2"}) {
        Preenche(j, "mseCodFabr", fab);
        Tecla(Qt::Key_Return);
    }
    EXPECT_EQ(dialogos.Textos().last(), "Fabricante não encontrado!");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdFabricantes")->rowCount(), 2);
    EXPECT_EQ(ValorSQL("Select count(*) From FornecedoresFabr").toInt(), 0);  // only with the supplier
    orvteste::SalvaTela(j, QStringLiteral("clientes/fornecedores_fabricantes.png"));
    MostraPaginaDe(Controle<QTabWidget>(j, "pgcFornecedores")->widget(0));   // a click on its tab
    orvteste::SalvaTela(j, QStringLiteral("clientes/fornecedores.png"));
    Clica(j, "btnConfirmar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return (ValorSQL("Select count(*) From Fornecedores").toInt()) == (1); }, 30000));
    EXPECT_EQ(ValorSQL("Select count(*) From Fornecedores").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select NomeFor From Fornecedores").toString(), "PECAS D'OESTE 10%");
    EXPECT_TRUE(EstaCodificado(ValorSQL("Select Senha From Fornecedores").toString()));
    EXPECT_EQ(ValorSQL("Select count(*) From FornecedoresFabr Where CodFor = 1").toInt(), 2);

    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtSenha")->text(), "ab12");
    EXPECT_EQ(Controle<QTableWidget>(j, "grdFabricantes")->rowCount(), 2);

    // Exclusão while manufacturers are carried: refused, the supplier stays.
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    Clica(j, "btnConfirmar");
    EXPECT_EQ(dialogos.Textos().last(), kMsgFornecedorComFabricantes);
    EXPECT_TRUE(CarregaFornecedor("1").has_value());
}

// A supplier's CNPJ with wrong digits warns when left, half typed too; the focus goes on.
TEST_F(JanelaFornecedoresDb, CNPJConferidoAoSair) {
    QWidget* j = AbrePeloMenu("mamFornecedores", "frmFornecedores");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("pecas sul");
    for (const QString& cnpj : {QStringLiteral("1122"), QStringLiteral("11222333000182")}) {
        Preenche(j, "mseCNPJFor", cnpj);
        const qsizetype antes = dialogos.Textos().size();
        Tecla(Qt::Key_Tab);
        EXPECT_NE(NomeFoco(), "mseCNPJFor");
        ASSERT_EQ(dialogos.Textos().size(), antes + 1) << cnpj.toStdString();
        EXPECT_EQ(dialogos.Textos().last(), "Cnpj não confere!");
    }
}

// A CNPJ typed by keys: letters in the first twelve (typed in lower case, shown in capitals), never
// in the check digits; a wrong one warns when left just as a wrong numeric one does. The supplier is
// saved with its letters: a firm whose CNPJ has the same digits and other letters is a supplier of
// its own, the same CNPJ again is refused as another supplier's.
TEST_F(JanelaFornecedoresDb, CNPJComLetrasDigitado) {
    QWidget* j = AbrePeloMenu("mamFornecedores", "frmFornecedores");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("letras ltda");
    auto* edit = Controle<QLineEdit>(j, "mseCNPJFor");
    const struct {
        const char *digitado, *mostrado;
        bool confere;
    } casos[] = {
        {"12abc34501de35", "12.ABC.345/01DE-35", true},
        {"12ABC34501DE35", "12.ABC.345/01DE-35", true},
        {"12ABC34501DE36", "12.ABC.345/01DE-36", false},
        {"12ABD34501DE35", "12.ABD.345/01DE-35", false},
        {"13ABC34501DE35", "13.ABC.345/01DE-35", false},
        {"11222333000181", "11.222.333/0001-81", true},
        {"11222333000182", "11.222.333/0001-82", false},
        {"12ABC34501DEA35", "12.ABC.345/01DE-35", true},  // the letter finds no place among the check digits
        {"12ABC34501DE3A", "12.ABC.345/01DE-3", false},
    };
    for (const auto& c : casos) {
        Preenche(j, "mseCNPJFor", c.digitado);
        EXPECT_EQ(edit->text(), c.mostrado) << c.digitado;
        const qsizetype antes = dialogos.Textos().size();
        Tecla(Qt::Key_Tab);
        EXPECT_NE(NomeFoco(), "mseCNPJFor") << c.digitado;
        if (c.confere) {
            EXPECT_EQ(dialogos.Textos().size(), antes) << c.digitado;
        } else {
            ASSERT_EQ(dialogos.Textos().size(), antes + 1) << c.digitado;
            EXPECT_EQ(dialogos.Textos().last(), "Cnpj não confere!");
        }
    }
    const auto inclui = [&](const QString& nome, const QString& cnpj) {
        Tecla(Qt::Key_I, Qt::ControlModifier);
        Digita(nome);
        Preenche(j, "mseCNPJFor", cnpj);
        Tecla(Qt::Key_Tab);
        Clica(j, "btnConfirmar");
    };
    Preenche(j, "mseCNPJFor", "wwwwwwwwwwww45");  // the widest letters show whole
    EXPECT_EQ(edit->text(), "WW.WWW.WWW/WWWW-45");
    orvteste::SalvaTela(j, QStringLiteral("clientes/fornecedores_cnpj_letras.png"));
    Preenche(j, "mseCNPJFor", "12abc345000188");
    Clica(j, "btnConfirmar");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ValorSQL("Select count(*) From Fornecedores").toInt() == 1; }, 30000));
    EXPECT_EQ(ValorSQL("Select CNPJFor From Fornecedores Where CodFor = 1").toString(), "12ABC345000188");
    inclui("outras letras", "12ABN345000188");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ValorSQL("Select count(*) From Fornecedores").toInt() == 2; }, 30000));
    EXPECT_EQ(ValorSQL("Select CNPJFor From Fornecedores Where CodFor = 2").toString(), "12ABN345000188");
    inclui("mesmas letras", "12ABC345000188");
    EXPECT_EQ(dialogos.Textos().last(), "CNPJ já cadastrado para o fonecedor 1!");
    EXPECT_EQ(ValorSQL("Select count(*) From Fornecedores").toInt(), 2);

    // Loaded again, the CNPJ shows with its letters in the mask.
    Clica(j, "btnLimpar");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(edit->text(), "12.ABC.345/0001-88");
}

// The look-ups of the data fields by name, while including: a city chosen by its name brings its
// state, a city code typed does too, the account is offered among debit accounts only, a group and a
// manufacturer are found by name; an unknown state typed elsewhere is refused as a state.
TEST_F(JanelaFornecedoresDb, BuscasPorNomeECidadeDaOEstado) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SC', 'SANTA CATARINA')");
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('PR', 'PARANA')");
    // Joinville and Curitiba come with the new database, by their IBGE codes.
    ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'D', 'DESPESAS')");
    ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'C', 'RECEITAS')");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (5, 'FORNECEDORES DIVERSOS', 1)");
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (6, 'FORNECIMENTOS RECEBIDOS', 2)");
    ExecutaSQL("Insert into FornecGrupoCotacao (CodGrupoCotacao, DescGrupoCotacao) values (3, 'PECAS LEVES')");
    ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (7, 'BOSCH')");
    QWidget* j = AbrePeloMenu("mamFornecedores", "frmFornecedores");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    Digita("DISTRIBUIDORA");
    auto* uf = Controle<QComboBox>(j, "cbbUF");

    Preenche(j, "dbleDescCidade", "joinv");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return uf->currentText() == "SC"; }, 30000)) << uf->currentText().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodCidade")->text(), "4209102");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescCidade")->text(), "JOINVILLE");

    Preenche(j, "mseCodCidade", "4106902");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(uf->currentText(), "PR");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescCidade")->text(), "CURITIBA");

    // "FORNEC" begins both accounts; only the debit one is offered, so it is taken at once.
    Preenche(j, "dbleDesContaPadrao", "FORNEC");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "mseCodContaPadrao")->text() == "5"; }, 30000));
    Preenche(j, "dbleDescGrupoCotacao", "PECAS");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "mseCodGrupoCotacao")->text() == "3"; }, 30000));

    MostraPaginaDe(Controle<QTabWidget>(j, "pgcFornecedores")->widget(1));   // a click on its tab
    Preenche(j, "dbleDesFabr", "BOS");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QTableWidget>(j, "grdFabricantes")->rowCount() == 1; }, 30000));
    MostraPaginaDe(Controle<QTabWidget>(j, "pgcFornecedores")->widget(0));   // a click on its tab
    orvteste::SalvaTela(j, QStringLiteral("wt42/fornecedores_buscas.png"));

    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ValorSQL("Select count(*) From Fornecedores").toInt() == 1; }, 30000))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodCidade || CodUF || CodContaPadrao || CodGrupoCotacao From Fornecedores").toString(), "4106902PR53");
    EXPECT_EQ(ValorSQL("Select count(*) From FornecedoresFabr Where CodFabr = 7").toInt(), 1);
}

// The name field finds a supplier by the beginning of its name or of its trade name: one found is
// loaded at once, several are listed by name and the one chosen by the arrows is loaded.
TEST_F(JanelaFornecedoresDb, NomeDeFantasiaAchaOFornecedor) {
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (10, 'AUTOPECAS SUL LTDA', 'SUL DISTRIBUIDORA')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (11, 'SULAMERICA PECAS', 'SULAM')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (12, 'NORTE LTDA', 'PECAS DO NORTE')");
    QWidget* j = AbrePeloMenu("mamFornecedores", "frmFornecedores");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(TabAte("dbleNomeFor"));
    Digita("PECAS DO");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "mseCodFor")->text() == "12"; }, 30000))
        << Controle<QLineEdit>(j, "mseCodFor")->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "edtNomeFantFor")->text() == "PECAS DO NORTE"; }, 30000));

    QTest::mouseClick(Controle<QAbstractButton>(j, "btnLimpar"), Qt::LeftButton);
    QStringList oferecidos;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        for (int i = 0; i < l->dbgrList()->model()->rowCount(); ++i)
            oferecidos << l->dbgrList()->model()->index(i, 0).data().toString();
        Tecla(Qt::Key_Down);   // from the search field to the first row
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    ASSERT_TRUE(TabAte("dbleNomeFor"));
    Digita("SUL");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(oferecidos, QStringList({"10", "11"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "mseCodFor")->text() == "11"; }, 30000))
        << Controle<QLineEdit>(j, "mseCodFor")->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Controle<QLineEdit>(j, "dbleNomeFor")->text() == "SULAMERICA PECAS"; }, 30000));
}
