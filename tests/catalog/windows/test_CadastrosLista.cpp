// The catalogue registries as a user drives them with the real lookup list: Listar opens the
// generic list, the name lookups keep the user's "%" and "_" and show every row, Alt+letter presses
// the registry's buttons, and closing the program offers what was typed and not confirmed.
#include "catalog/windows/CadastroCatalogo.h"
#include "foundation/ModeloLista.h"
#include "foundation/windows/untCadastro.h"
#include "foundation/windows/untLista.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableView>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// The chooser of a lookup (a modal dialog with the grid "grdEscolha").
QDialog* Escolha() {
    auto* d = TRoteiro::Modal<QDialog>();
    return d && d->objectName() == QLatin1String("frmEscolheLinha") ? d : nullptr;
}
QTableView* GradeEscolha() { return Escolha() ? Escolha()->findChild<QTableView*>("grdEscolha") : nullptr; }

}  // namespace

class CadastrosListaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (2, 'FORD')");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (3, 'VW_AUDI')");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (4, 'VWXAUDI')");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'UNO', 1)");
        ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (2, 'KA', 2)");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')");
        ExecutaSQL("Insert into Unidades (CodUn, DesUn) values ('JG', 'JOGO')");
        ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F1', 'SUBSTITUICAO')");
        ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('T1', 'TRIBUTADO 18')");
    }
    // The registry that the menu entry opens, once it is the active window.
    TfrmCadastroCatalogo* AbreCadastro(const char* menuEntrada) {
        static const QMap<QString, QString> titulos = {{"mamMontadoras", "Cadastro de Montadoras"},
                                                       {"mamModelos", "Cadastro de Modelos"},
                                                       {"mamUnidades", "Cadastro de Unidades"},
                                                       {"mamSitTribut", "Cadastro de código ECF"}};
        EXPECT_TRUE(AbrePorTeclas(menuEntrada)) << "entrada fora do alcance do teclado";
        TfrmCadastroCatalogo* j = nullptr;
        Espera([&] {
            auto* a = qobject_cast<TfrmCadastroCatalogo*>(QApplication::activeWindow());
            j = a && a->windowTitle() == titulos.value(menuEntrada) ? a : nullptr;
            return j != nullptr;
        });
        return j;
    }
};

TEST_F(CadastrosListaDb, ListarAbreAListaGenericaEAEscolhaCarregaPeloCodigo) {
    struct TCaso {
        const char* menu;
        const char* codigo;
        const char* nome;
        QString titulo;
        QStringList rotulos;
        QString escolhido, nomeCarregado;   // the second row of the list, by name
    };
    const std::vector<TCaso> casos = {
        {"mamMontadoras", "mseCodMon", "dbleDesMon", "Listagem de Montadoras", {"Código", "Nome"}, "2", "FORD"},
        {"mamModelos", "mseCodMod", "dbleDesMod", "LISTAGEM DE MODELOS", {"Código", "Modelo", "Montadora"}, "1", "UNO"},
        {"mamUnidades", "mseCodUN", "dbleDesUN", "Listagem de Unidades", {"Unidade", "Descricao"}, "PC", "PECA"},
        {"mamSitTribut", "mseCodSit", "dbleDesSit", "Listagem código ECF", {"Código", "Descrição"}, "T1", "TRIBUTADO 18"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.menu);
        auto* j = AbreCadastro(c.menu);
        ASSERT_NE(j, nullptr);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(EsperaFoco(c.codigo)) << NomeFoco().toStdString();
        QString titulo;
        QStringList rotulos, cabecalho;
        roteiro.Quando([] { return TRoteiro::Modal<TfrmLista>() && TRoteiro::Modal<TfrmLista>()->Ativada(); },
                       [&] {
                           TfrmLista* l = TRoteiro::Modal<TfrmLista>();
                           titulo = l->windowTitle();
                           rotulos = l->RotulosCampos;
                           cabecalho = l->ListaAtual->PrintHeader;
                           EXPECT_TRUE(l->isMaximized());
                           EXPECT_EQ(Foco(), l->DBGrid1());
                           if (QString(c.menu) == "mamMontadoras") orvteste::SalvaTela(l, QStringLiteral("lista-montadoras.png"));
                           Tecla(Qt::Key_Down);
                           Tecla(Qt::Key_Return);
                       },
                       "lista genérica");
        Tecla(Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
        EXPECT_EQ(titulo, c.titulo);
        EXPECT_EQ(rotulos, c.rotulos);
        EXPECT_EQ(cabecalho.value(0), "BRENHOLD");
        EXPECT_TRUE(cabecalho.value(2).startsWith("LISTAGEM DE")) << cabecalho.join("|").toStdString();
        EXPECT_EQ(Controle<QLineEdit>(j, c.codigo)->text(), c.escolhido);
        // The chosen code is loaded by Enter in the code field, as when typed.
        ASSERT_TRUE(EsperaFoco(c.codigo)) << NomeFoco().toStdString();
        Tecla(Qt::Key_Return);
        EXPECT_EQ(Controle<QLineEdit>(j, c.nome)->text(), c.nomeCarregado);
        EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
        j->close();
        ASSERT_TRUE(Espera([&] { return QApplication::activeModalWidget() == nullptr; }));
    }
}

TEST_F(CadastrosListaDb, NomeDigitadoComPorcentoESublinhadoEListaSemLimite) {
    auto* j = AbreCadastro("mamMontadoras");
    ASSERT_NE(j, nullptr);
    auto* codigo = Controle<QLineEdit>(j, "mseCodMon");
    auto* nome = Controle<QLineEdit>(j, "dbleDesMon");
    Tecla(Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodMon"));
    // One match is taken at once: "%" stands for any text, "_" for one character, as typed.
    struct TCaso {
        QString digitado, codigo;
    };
    for (const TCaso& c : std::vector<TCaso>{{"%RD", "2"}, {"F_AT", "1"}, {"VWX", "4"}}) {
        ASSERT_TRUE(DigitaNoCampo(nome, c.digitado));
        Tecla(Qt::Key_Return);
        EXPECT_EQ(codigo->text(), c.codigo) << c.digitado.toStdString() << " " << dialogos.Textos().join("|").toStdString();
    }
    // "VW_" is VW and any one character: VW_AUDI and VWXAUDI, offered in the list.
    int linhasVw = 0;
    roteiro.Quando([] { return GradeEscolha() != nullptr; },
                   [&] {
                       linhasVw = GradeEscolha()->model()->rowCount();
                       Tecla(Qt::Key_Escape);
                   },
                   "lista de VW_");
    ASSERT_TRUE(DigitaNoCampo(nome, "VW_"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    // Back from the list, the registry has the keyboard again.
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow() && Foco() != nullptr; }));
    EXPECT_EQ(linhasVw, 2);
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();

    // More rows than a screen, far more than any cap: the list reads them as it scrolls and the
    // last one can be chosen.
    ExecutaSQL("Execute block as declare i integer = 10; begin while (i < 1010) do begin "
               "insert into Montadoras (CodMon, DesMon) values (:i, 'M' || lpad(:i, 4, '0')); i = i + 1; end end");
    int vistas = 0;
    roteiro.Quando([] { return GradeEscolha() != nullptr; },
                   [&] {
                       EXPECT_EQ(Foco(), GradeEscolha());
                       EXPECT_EQ(Escolha()->windowTitle(), "Montadoras");
                       EXPECT_EQ(GradeEscolha()->model()->headerData(0, Qt::Horizontal).toString(), "Código");
                       orvteste::SalvaTela(Escolha(), QStringLiteral("escolha-montadoras.png"));
                       // Each Ctrl+End at the bottom of what was read reads the next rows.
                       EXPECT_TRUE(Espera([] {
                           Tecla(Qt::Key_End, Qt::ControlModifier);
                           return GradeEscolha()->model()->rowCount() == 1000;
                       }));
                       vistas = GradeEscolha()->model()->rowCount();
                       Tecla(Qt::Key_End, Qt::ControlModifier);
                       Tecla(Qt::Key_Return);
                   },
                   "lista da montadora");
    ASSERT_TRUE(DigitaNoCampo(nome, "M"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow() && Foco() != nullptr; }));
    EXPECT_EQ(vistas, 1000);
    EXPECT_EQ(codigo->text(), "1009");
    EXPECT_EQ(nome->text(), "M1009");

    // Nothing found: the message, and the list is not shown.
    ASSERT_TRUE(DigitaNoCampo(nome, "Q%Z"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos(), QStringList({"Registro não encontrado!"}));
}

TEST_F(CadastrosListaDb, AltComLetraAcionaConfirmarELimpar) {
    auto* j = AbreCadastro("mamMontadoras");
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesMon"));
    Digita("RENAULT");
    // A button's key letter presses it (Qt animates the press, so the click comes a moment later).
    Tecla(Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return Controle<QLineEdit>(j, "dbleDesMon")->text().isEmpty(); }));
    EXPECT_TRUE(EsperaFoco("dbleDesMon")) << NomeFoco().toStdString();
    Digita("RENAULT");
    Tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(Espera([] { return ValorSQL("Select Count(1) From Montadoras Where DesMon = 'RENAULT'").toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(j->Modo, "I");
    EXPECT_TRUE(Controle<QLineEdit>(j, "dbleDesMon")->text().isEmpty());
    EXPECT_TRUE(EsperaFoco("dbleDesMon")) << NomeFoco().toStdString();
}

TEST_F(CadastrosListaDb, FecharOProgramaOfereceOQueNaoFoiConfirmado) {
    // Typed in two registries and not confirmed: both are offered and saved.
    auto* montadoras = AbreCadastro("mamMontadoras");
    ASSERT_NE(montadoras, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesMon"));
    Digita("CITROEN");
    auto* unidades = AbreCadastro("mamUnidades");
    ASSERT_NE(unidades, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodUN"));
    Digita("PC");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QLineEdit>(unidades, "dbleDesUN")->text(), "PECA");
    Controle<QLineEdit>(unidades, "dbleDesUN")->selectAll();
    Digita("PECAS");
    // A window only looked at has nothing to offer.
    auto* modelos = AbreCadastro("mamModelos");
    ASSERT_NE(modelos, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodMod"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QLineEdit>(modelos, "dbleDesMod")->text(), "UNO");

    dialogos.Respostas = {true, true};
    menu->close();
    // One question per window with something typed (in no set order), none for the one looked at.
    QStringList perguntas = dialogos.Perguntas.filter("alterações pendentes");
    perguntas.sort();
    EXPECT_EQ(perguntas, QStringList({"Deseja salvar as alterações pendentes em Cadastro de Montadoras?",
                                      "Deseja salvar as alterações pendentes em Cadastro de Unidades?"}))
        << dialogos.Perguntas.join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(1) From Montadoras Where DesMon = 'CITROEN'").toInt(), 1)
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select DesUn From Unidades Where CodUn = 'PC'").toString(), "PECAS");
    EXPECT_EQ(ValorSQL("Select DesMod From Modelos Where CodMod = 1").toString(), "UNO");
}

TEST_F(CadastrosListaDb, FecharOProgramaOfereceORegistroDaJanelaBase) {
    // A registry on the base window (customer activities) with a new record typed.
    EXPECT_TRUE(AbrePorTeclas("mamAtividades")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmCadastro>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesAtivCli")) << NomeFoco().toStdString();
    Digita("OFICINA");
    EXPECT_TRUE(j->TemAlteracoesPendentes());
    dialogos.Respostas = {true};
    menu->close();
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja salvar as alterações pendentes em " + j->windowTitle() + "?")
        << dialogos.Perguntas.join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(1) From AtivCli Where DesAtivCli = 'OFICINA'").toInt(), 1)
        << dialogos.Textos().join("|").toStdString();
}

TEST_F(CadastrosListaDb, GravacaoRecusadaAoFecharMantemOProgramaAberto) {
    // A new unit whose code already exists: the save is refused, and closing must not lose it.
    auto* unidades = AbreCadastro("mamUnidades");
    ASSERT_NE(unidades, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("mseCodUN")) << NomeFoco().toStdString();
    Digita("PC");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(unidades, "dbleDesUN"), "OUTRA PECA"));
    dialogos.Respostas = {true};
    menu->close();
    EXPECT_EQ(dialogos.Perguntas.filter("alterações pendentes").size(), 1) << dialogos.Perguntas.join("|").toStdString();
    EXPECT_FALSE(dialogos.Mensagens.empty());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(unidades->isVisible());
    EXPECT_EQ(Controle<QLineEdit>(unidades, "dbleDesUN")->text(), "OUTRA PECA");
    EXPECT_EQ(ValorSQL("Select DesUn From Unidades Where CodUn = 'PC'").toString(), "PECA");
}
