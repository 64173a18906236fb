/*
 * Checks the modal dialog that asks for a user and password and lets an operation go on only if
 * that user holds the right asked for. The fixture stores one user, SUPER, who has PE1 but not
 * PE3, and answers the dialog with scripted keys while the call under test waits. Wrong passwords
 * are counted outside the dialog, so the count outlives each call and is set back to zero before
 * every test.
 */
#include "ApoioParceiros.h"
#include "partners/Autorizacao.h"
#include "partners/windows/untAutorizaOperacao.h"
#include "shell/Login.h"
#include "support/Tela.h"

#include <QTimer>
#include <functional>

using namespace orv;
using namespace orvteste;

class AutorizaOperacaoDb : public JanelasParceirosDb {
protected:
    // A skip in the base SetUp does not stop this one by itself, so it returns before touching the
    // database. The password is hashed from "ABC" in upper case, which is why "abc" typed in a
    // test matches only once the field has raised it.
    void SetUp() override {
        JanelasParceirosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Usuarios (Usuario, NomeUsu, Senha) values ('SUPER', 'SUPERVISOR', :h)", {HashSenha("ABC")});
        ExecutaSQL("Insert into Acesso (Usuario, CodModulo, PE1, PE3) values ('SUPER', 1, 'S', 'N')");
        TTentativasSenha::Zera();
    }
    // Runs `passos` on the modal dialog once it shows, with keys sent to whatever has the focus.
    bool Autoriza(const QString& coluna, const QString& usuario, std::function<void(QDialog*)> passos) {
        // The steps are registered first because AutorizaOperacao does not return until the dialog
        // closes.
        NoDialogo<QDialog>(nullptr, passos);
        return AutorizaOperacao("Autoriza liberação de crédito", coluna, 1, usuario);
    }
};

TEST_F(AutorizaOperacaoDb, ComDireitoSemDireitoESenhaErrada) {
    EXPECT_TRUE(Autoriza("PE1", "", [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Autoriza liberação de crédito");
        orvteste::SalvaTela(d, QStringLiteral("parceiros/autoriza.png"));
        Digita("super");
        Tecla(Qt::Key_Return);
        Digita("abd");
        Tecla(Qt::Key_Return);  // wrong: the dialog stays, password emptied
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(Controle<QLineEdit>(d, "edtSenha")->text(), "");
        Digita("abc");  // lower case typed becomes upper case
        Tecla(Qt::Key_Return);
    }));
    // The authoriser's name stays readable after the dialog is gone, in the stored upper case
    // although "super" was typed.
    EXPECT_EQ(TfrmAutorizaOperacao::UsuarioAutorizador, "SUPER");
    EXPECT_EQ(dialogos.Textos(), QStringList({"Senha inválida!"}));

    // With the user given, that field is locked and the focus starts on the password. The password
    // is right but PE3 is 'N', so the dialog stays open until Esc, which makes the call return
    // false.
    EXPECT_FALSE(Autoriza("PE3", "SUPER", [this](QDialog* d) {
        EXPECT_FALSE(Controle<QLineEdit>(d, "edtUsuario")->isEnabled());
        EXPECT_EQ(NomeFoco(), "edtSenha");
        Digita("ABC");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.Textos().last(), "Usuário sem permissão para essa operação!");
        EXPECT_EQ(NomeFoco(), "edtSenha");
        Tecla(Qt::Key_Escape);
    }));

    // An unknown right never opens the dialog nor reaches the database.
    EXPECT_FALSE(AutorizaOperacao("X", "PE1 = 'S' OR 1=1 --", 1, QString()));
    EXPECT_EQ(dialogos.Textos().last(), "Direito desconhecido: \"PE1 = 'S' OR 1=1 --\"!");
}

TEST_F(AutorizaOperacaoDb, CincoSenhasErradasFechamODialogo) {
    // No Esc is sent: the dialog has to close by itself at the last attempt, or the call would not
    // return.
    EXPECT_FALSE(Autoriza("PE1", "SUPER", [](QDialog*) {
        for (int i = 0; i < kMaxTentativasSenha; ++i) {
            Digita("XYZ");
            Tecla(Qt::Key_Return);
        }
    }));
    EXPECT_EQ(dialogos.Textos().last(), kMsgMuitasTentativas.arg(5));
    // The five failures leave a single audit row, not one for each attempt.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'AUTORIZACAO'").toInt(), 1);
    EXPECT_FALSE(AutorizaOperacao("Outra", "PE1", 1, QString()));  // not again until the pause ends
    EXPECT_EQ(dialogos.Textos().last(), kMsgMuitasTentativas.arg(5));
}
