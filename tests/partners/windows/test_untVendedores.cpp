/*
 * Exercises the seller window from the menu: one test includes a seller with a password and then
 * reads the monthly sales page, the other opens the window as a user without the extra right. The
 * first is a single sequence in which the refused confirmation must write nothing, the accepted
 * one creates seller 1, and the order inserted afterwards belongs to that seller. Results are read
 * from the widgets and from the database.
 */
#include "ApoioParceiros.h"
#include "partners/Vendedores.h"
#include "partners/windows/untVendedores.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QDir>
#include <QTabWidget>
#include <QTableWidget>

using namespace orv;
using namespace orvteste;

class JanelaVendedoresDb : public JanelasParceirosDb {};

TEST_F(JanelaVendedoresDb, IncluiComSenhaDuasVezesEMostraDesempenho) {
    ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
    QWidget* j = AbrePeloMenu("mamVendedores", "frmVendedores");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dbleNomeVen");
    Digita("joão d'ávila");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "edtEndVen");
    // Typed in small letters, the state is still found; Enter fills the name and moves on to the
    // postal code. The column later holds SP.
    Preenche(j, "mseCodUF", "sp");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesUF")->text(), "SAO PAULO");
    EXPECT_EQ(NomeFoco(), "mseCepVen");
    // A point is accepted as the decimal mark, and on leaving the field the value is rewritten
    // with a comma and two places.
    Preenche(j, "edtComissao", "1234.5");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtComissao")->text(), "1234,50");
    Preenche(j, "edtSenha", "abc");
    Tecla(Qt::Key_Return);
    // Enter in edtSenha has moved the focus to the confirmation, so this lands there and differs
    // by one letter. The refusal sends the focus back to the first password field.
    Digita("abd");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos().last(), "Senha não confere!");
    EXPECT_EQ(NomeFoco(), "edtSenha");
    EXPECT_EQ(ValorSQL("Select Count(*) From Vendedores").toInt(), 0);
    Controle<QLineEdit>(j, "edtConfSenha")->setText("abc");
    orvteste::SalvaTela(j, QStringLiteral("parceiros/vendedores.png"));
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    // Compared as UTF-8 bytes in hex, so the accented capitals must match exactly. The apostrophe
    // also has to survive the insert.
    EXPECT_EQ(ValorSQL("Select NomeVen From Vendedores").toString().toUtf8().toHex().toStdString(),
              QString("JOÃO D'ÁVILA").toUtf8().toHex().toStdString());
    // The state SP followed by HabilitaSenha, which is S once a password was given.
    EXPECT_EQ(ValorSQL("Select CodUF || HabilitaSenha From Vendedores").toString(), "SPS");
    EXPECT_TRUE(ConfereSenhaVendedor(1, "abc"));

    // Orders of the last months: the page shows them as money, the average over twelve.
    ExecutaSQL("Insert into Pedidos (CodPed, CodVen, Data, Cancelado, TotalItens, TotalPed) values (1, 1, :d, 'N', 2469.12, 2469.12)",
               {QDate::currentDate().addMonths(-1)});
    Tecla(Qt::Key_P, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtSenha")->text().size(), 8);  // the placeholder, never the password
    MostraPaginaDe(Controle<QTabWidget>(j, "pgcVendedor")->widget(1));   // a click on its tab
    auto* grade = Controle<QTableWidget>(j, "stgDesempenho");
    // The order is dated one month back and appears in row 0, so the list begins with the previous
    // month. The average divides by twelve even when the other months are empty: 2469.12 / 12 =
    // 205.76.
    EXPECT_EQ(grade->item(0, 1)->text(), "2.469,12");
    EXPECT_EQ(grade->item(1, 1)->text(), "0,00");
    EXPECT_EQ(Controle<QLabel>(j, "lblMedia")->text(), "Média : 205,76");
    orvteste::SalvaTela(j, QStringLiteral("parceiros/vendedores_desempenho.png"));
}

TEST_F(JanelaVendedoresDb, SemODireitoExtraNaoHaDesempenho) {
    ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu) values ('BETO', 'BETO')");
    // The ordinary rights are all S and only PE1 is N, so the hidden page can be put down to that
    // one right. The login comes before the window opens, so that it opens under BETO's rights.
    ExecutaSQL("Insert into Acesso (Usuario, CodModulo, Inclusao, Exclusao, Alteracao, Pesquisa, Listagem, PE1) "
               "values ('BETO', 29, 'S', 'S', 'S', 'S', 'S', 'N')");
    Entra("BETO");
    QWidget* j = AbrePeloMenu("mamVendedores", "frmVendedores");
    auto* paginas = Controle<QTabWidget>(j, "pgcVendedor");
    EXPECT_FALSE(paginas->isTabVisible(1));
}
