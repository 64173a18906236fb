// A registry window never drops what the user typed without asking first: another mode (Ctrl+A,
// Ctrl+P) asks whether to lose it, and closing (Esc) asks whether to save it. Nothing typed, nothing
// asked. Each window opened from the main menu by its keys.
#include "support/JanelaTeste.h"

#include <QLineEdit>

using namespace orvteste;
using orv::ValorSQL;

namespace {

const QString kSalvarAoFechar = QStringLiteral("Deseja salvar as alterações pendentes em %1?");

class DigitadoPreservadoDb : public JanelaPrincipalDb {
protected:
    // The registry window the menu entry opened, once it has the focus.
    QWidget* AbreRegistro(const char* entrada) {
        if (!Reativa(menu.get()) || !AbrePorTeclas(QLatin1String(entrada))) return nullptr;
        QWidget* j = nullptr;
        Espera([&] {
            j = Foco() && Foco()->window() != menu.get() ? Foco()->window() : nullptr;
            return j && j->isActiveWindow();
        });
        return j;
    }
    // Inclusão, and the text typed into the field.
    QLineEdit* Inclui(QWidget* j, const char* campo, const QString& texto) {
        dialogos.Respostas = {true};   // a purchase order's "create a new one?"
        Tecla(Qt::Key_I, Qt::ControlModifier);
        dialogos.Perguntas.clear();
        auto* e = j->findChild<QLineEdit*>(QLatin1String(campo));
        if (!e || !TabAte(QLatin1String(campo))) return nullptr;
        Digita(texto);
        return e;
    }
    static bool Aberta(QWidget* j) { return QApplication::topLevelWidgets().contains(j) && j->isVisible(); }
};

}  // namespace

TEST_F(DigitadoPreservadoDb, OutroModoEFecharPerguntamAntesDePerderODigitado) {
    const struct {
        const char* entrada;
        const char* campo;
        const char* texto;
        const char* titulo;
        const char* gravados;   // the rows the text would have made
    } casos[] = {
        {"menClassFiscal", "edtClassFiscal", "87083090", "Classificação fiscal", "Select Count(*) From ClassFiscal"},
        {"menCFOP", "edtCodFiscal", "1999", "Cadastro de CFOP", "Select Count(*) From NatOper Where CodFiscal = 1999"},
        {"mamUnidades", "mseCodUN", "PC", "Cadastro de Unidades", "Select Count(*) From Unidades"},
        {"mamFabricantes", "dbleDesFabr", "BOSCH", "Cadastro de Fabricantes", "Select Count(*) From Fabricantes"},
        {"mamDescProd", "dbleDescDescPro", "PASTILHA", "Cadastro de Descrições de Produtos", "Select Count(*) From DescProd"},
        {"mamProdutos", "dbleCodProFabr", "BB1234", "Cadastro de Produtos", "Select Count(*) From Produtos"},
        {"mamFornecedores", "dbleNomeFor", "FICTICIA", "Cadastro de Fornecedores", "Select Count(*) From Fornecedores"},
        {"mamCondPag", "dbleDesCondPag", "30 DIAS", "Condição de Pagamento", "Select Count(*) From CondPag"},
        {"mamVendedores", "dbleNomeVen", "CARLOS", "Cadastro de Vendedores", "Select Count(*) From Vendedores"},
        {"mamClientes", "dbleNomeCli", "OFICINA", "Cadastro de Clientes", "Select Count(*) From Clientes"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        const int antes = ValorSQL(QLatin1String(c.gravados)).toInt();
        QWidget* j = AbreRegistro(c.entrada);
        ASSERT_NE(j, nullptr);
        QLineEdit* e = Inclui(j, c.campo, QLatin1String(c.texto));
        ASSERT_NE(e, nullptr) << NomeFoco().toStdString();

        // "Não": the mode stays, and what was typed.
        dialogos.Respostas = {false};
        Tecla(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(dialogos.Perguntas, QStringList{orv::kMsgDadosDigitadosPerdidos});
        EXPECT_EQ(e->text(), QLatin1String(c.texto));
        EXPECT_TRUE(e->isEnabled());

        // "Sim": another mode, from nothing.
        dialogos.Perguntas.clear();
        dialogos.Respostas = {true};
        Tecla(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(dialogos.Perguntas, QStringList{orv::kMsgDadosDigitadosPerdidos});
        EXPECT_EQ(e->text(), "");

        // Closing over a new record: "Não" drops it and the window closes.
        e = Inclui(j, c.campo, QLatin1String(c.texto));
        ASSERT_NE(e, nullptr) << NomeFoco().toStdString();
        dialogos.Respostas = {false};
        Tecla(Qt::Key_Escape);
        EXPECT_EQ(dialogos.Perguntas, QStringList{kSalvarAoFechar.arg(QString::fromUtf8(c.titulo))});
        ASSERT_TRUE(Espera([&] { return !Aberta(j); }));
        EXPECT_EQ(ValorSQL(QLatin1String(c.gravados)).toInt(), antes);
        EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
        dialogos.Perguntas.clear();
    }
}

TEST_F(DigitadoPreservadoDb, FecharComSimGravaEUmaRecusaMantemAJanela) {
    // "Sim" on closing saves what was typed, as Confirmar would.
    QWidget* j = AbreRegistro("mamFabricantes");
    ASSERT_NE(j, nullptr);
    ASSERT_NE(Inclui(j, "dbleDesFabr", "bosch"), nullptr);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([&] { return !Aberta(j); }));
    EXPECT_EQ(ValorSQL("Select List(DesFabr) From Fabricantes").toString(), "BOSCH");

    // A save the window refuses keeps it open with what was typed: a product needs more than its
    // reference.
    j = AbreRegistro("mamProdutos");
    ASSERT_NE(j, nullptr);
    QLineEdit* e = Inclui(j, "dbleCodProFabr", "BB1234");
    ASSERT_NE(e, nullptr);
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Escape);
    EXPECT_EQ(dialogos.Perguntas, QStringList{kSalvarAoFechar.arg("Cadastro de Produtos")});
    EXPECT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(Aberta(j));
    EXPECT_EQ(e->text(), "BB1234");
    EXPECT_EQ(ValorSQL("Select Count(*) From Produtos").toInt(), 0);
    // Then "Não" lets it go.
    dialogos.Perguntas.clear();
    dialogos.Respostas = {false};
    ASSERT_TRUE(Reativa(j));
    Tecla(Qt::Key_Escape);
    ASSERT_TRUE(Espera([&] { return !Aberta(j); }));
    EXPECT_EQ(dialogos.Perguntas, QStringList{kSalvarAoFechar.arg("Cadastro de Produtos")});
}

TEST_F(DigitadoPreservadoDb, NadaDigitadoNadaPerguntado) {
    // A record saved, found again by its code and left untouched: another mode and closing ask nothing.
    struct {
        const char* entrada;
        const char* nome;
        const char* codigo;
    } casos[] = {{"mamVendedores", "dbleNomeVen", "mseCodVen"}, {"mamFabricantes", "dbleDesFabr", "mseCodFabr"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        QWidget* j = AbreRegistro(c.entrada);
        ASSERT_NE(j, nullptr);
        ASSERT_NE(Inclui(j, c.nome, "carlos"), nullptr);
        Tecla(Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return j->findChild<QLineEdit*>(QLatin1String(c.nome))->text().isEmpty(); }))
            << dialogos.Textos().join('|').toStdString();
        dialogos.Perguntas.clear();
        Tecla(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(EsperaFoco(QLatin1String(c.codigo))) << NomeFoco().toStdString();
        Digita("1");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(Espera([&] { return j->findChild<QLineEdit*>(QLatin1String(c.nome))->text() == "CARLOS"; }))
            << dialogos.Textos().join('|').toStdString();
        Tecla(Qt::Key_P, Qt::ControlModifier);
        Tecla(Qt::Key_Escape);
        ASSERT_TRUE(Espera([&] { return !Aberta(j); }));
        EXPECT_TRUE(dialogos.Perguntas.isEmpty()) << dialogos.Perguntas.join('|').toStdString();
        EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join('|').toStdString();
    }
}
