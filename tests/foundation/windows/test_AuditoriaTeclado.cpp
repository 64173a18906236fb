// The audit window driven from the menu and the keyboard: the user field finds people in the users
// table (by name or login) and keeps the login the trail holds; an empty filter reads nothing.
#include "foundation/windows/untAuditoria.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;

class AuditoriaTecladoDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, FazBackup) Values ('BETO', 'ROBERTO SILVA', 'N')");
        ExecutaSQL("Insert Into Usuarios (Usuario, NomeUsu, FazBackup) Values ('BIA', 'BEATRIZ COSTA', 'N')");
        const char* linhas[][4] = {{"2026-03-01", "ANA", "CAIXA", "abriu o caixa"},
                                   {"2026-03-02", "BETO", "PEDIDOS", "cancelou o pedido 10"},
                                   {"2026-03-03", "BETO", "CAIXA", "fechou o caixa"},
                                   {"2026-03-04", "BIA", "PEDIDOS", "cancelou o pedido 11"}};
        for (const auto& l : linhas)
            ExecutaSQL("Insert into Auditoria (Data, Hora, Usuario, Modulo, Relato, Terminal) values (?, '10:00', ?, ?, ?, 'T1')",
                       {QDate::fromString(l[0], Qt::ISODate), l[1], l[2], l[3]});
    }
    // A click in the user field, Tab from it to "Filtrar", then Space.
    void Filtra() {
        ASSERT_TRUE(ClicaNoCampo(Controle<QLineEdit>(janela, "dbleUsuario")));
        for (int i = 0; i < 8 && NomeFoco() != "bitFiltrar"; ++i) Tecla(Qt::Key_Tab);
        ASSERT_EQ(NomeFoco(), "bitFiltrar");
        Tecla(Qt::Key_Space);
    }
    QStringList Usuarios() const {
        auto* g = janela->findChild<QTableWidget*>("dbgAuditoria");
        QStringList l;
        for (int i = 0; i < g->rowCount(); ++i) l << g->item(i, 2)->text();
        return l;
    }
    TfrmAuditoria* janela = nullptr;
};

TEST_F(AuditoriaTecladoDb, UsuarioPeloNomeOuLoginEFiltroVazio) {
    ASSERT_TRUE(AbrePorTeclas("mamAuditoria"));
    janela = EsperaJanela<TfrmAuditoria>();
    ASSERT_NE(janela, nullptr);
    auto* usuario = Controle<QLineEdit>(janela, "dbleUsuario");

    // An empty filter says so and reads nothing.
    Filtra();
    ASSERT_FALSE(dialogos.Mensagens.empty());
    EXPECT_EQ(dialogos.Mensagens.back().Texto, "Nenhum filtro informado!");
    EXPECT_EQ(janela->findChild<QTableWidget*>("dbgAuditoria")->rowCount(), 0);

    // One name found by its start: the field keeps the login, and the filter uses it.
    ASSERT_TRUE(DigitaNoCampo(usuario, "rob"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(usuario->text(), "BETO");
    EXPECT_EQ(NomeFoco(), "cbbModulos");

    Filtra();
    EXPECT_EQ(Usuarios(), QStringList({"BETO", "BETO"})) << dialogos.Textos().join("|").toStdString();

    // A typed login is found too.
    ASSERT_TRUE(DigitaNoCampo(usuario, "BIA"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(usuario->text(), "BIA");


    // Two names with one start: the list of users, and the row chosen is the login kept.
    ASSERT_TRUE(DigitaNoCampo(usuario, "B"));
    QString titulo;
    int linhas = 0;
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        titulo = l->windowTitle();
        linhas = l->dbgrList()->model()->rowCount();
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    }, "lista de usuários");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The window manager gives the activation back to the window under the closed list.
    EXPECT_TRUE(Espera([&] {
        if (!janela->isActiveWindow()) janela->activateWindow();
        return janela->isActiveWindow();
    }));
    EXPECT_EQ(NomeFoco(), "cbbModulos");
    EXPECT_EQ(titulo, "Usuários");
    EXPECT_EQ(linhas, 2);   // BEATRIZ COSTA by her name, ROBERTO SILVA by his login BETO; by name
    EXPECT_EQ(usuario->text(), "BETO");   // the second row
    Filtra();
    EXPECT_EQ(Usuarios(), QStringList({"BETO", "BETO"}));
    // Leaving the untouched date fields complained of nothing.
    EXPECT_FALSE(dialogos.Textos().contains("Data inválida")) << dialogos.Textos().join("|").toStdString();
    orvteste::SalvaTela(janela, QStringLiteral("auditoria_teclado.png"));
}
