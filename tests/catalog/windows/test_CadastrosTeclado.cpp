// The catalogue registry windows driven from the menu and the keyboard: Enter walks the fields,
// a code that is found jumps over its name, and a name searches by what was typed.
#include "catalog/windows/ApoioJanelas.h"
#include "catalog/windows/untDescProd.h"
#include "catalog/windows/untModelos.h"
#include "support/JanelaTeste.h"

#include <QComboBox>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

class CadastrosTecladoDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
        ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (2, 'FORD')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (2, 'IGN', 'IGNICAO')");
        // The lookup list answers with the first row offered and records what it was asked.
        antes = orv::EscolheLinha();
        orv::EscolheLinha() = [this](const QString& titulo, const QStringList& colunas, const QList<QVariantList>& linhas)
            -> std::optional<QVariantList> {
            listas << titulo + "|" + colunas.join(",");
            if (linhas.isEmpty()) return std::nullopt;
            return linhas.first();
        };
    }
    void TearDown() override {
        if (antes) orv::EscolheLinha() = antes;
        JanelaPrincipalDb::TearDown();
    }
    orv::TEscolheLinha antes;
    QStringList listas;
};

TEST_F(CadastrosTecladoDb, ModelosMontadoraPorCodigoEPorNomeNaoGrava) {
    EXPECT_TRUE(AbrePorTeclas("mamModelos")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmModelos>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesMod")) << NomeFoco().toStdString();
    Digita("UNO");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodMon");
    Digita("1");
    Tecla(Qt::Key_Return);
    // Found: the name is shown, the focus passes over it, and nothing is saved yet.
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesMon")->text(), "FIAT");
    EXPECT_EQ(NomeFoco(), "btnLimpar");
    EXPECT_EQ(ValorSQL("Select Count(1) From Modelos").toInt(), 0);

    // Unknown code: on to the name, where Enter searches by the typed start.
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "mseCodMon"), "9"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "dbleDesMon");
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("FO");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesMon")->text(), "FO");   // the name takes typing
    Tecla(Qt::Key_Return);
    EXPECT_EQ(listas.value(0), "Montadoras|Código,Montadora");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodMon")->text(), "2");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesMon")->text(), "FORD");
    EXPECT_EQ(NomeFoco(), "btnLimpar");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(NomeFoco(), "btnConfirmar");
    Tecla(Qt::Key_Space);
    EXPECT_EQ(ValorSQL("Select CodMon From Modelos Where DesMod = 'UNO'").toInt(), 2) << dialogos.Textos().join("|").toStdString();
    // Right after the save, in a line edit, Ctrl+A is the window's Alterar, not select-all.
    ASSERT_TRUE(EsperaFoco("dbleDesMod")) << NomeFoco().toStdString();
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(j->Modo, "A");
    EXPECT_EQ(NomeFoco(), "mseCodMod");
}

TEST_F(CadastrosTecladoDb, DescricaoGrupoESubgrupoPorCodigoEPorNome) {
    EXPECT_TRUE(AbrePorTeclas("mamDescProd")) << "entrada fora do alcance do teclado";
    auto* j = EsperaJanela<TfrmDescProd>();
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDescDescPro")) << NomeFoco().toStdString();
    Digita("VELA");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodGru");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesGru")->text(), "MOTOR");
    EXPECT_EQ(NomeFoco(), "mseCodSubGru");   // over the group name, not onto a label
    Digita("7");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "dbleDesSubGru");
    Digita("IG");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesSubGru")->text(), "IG");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(listas.value(0), "Grupos de produtos|Código,SubGrupo");
    EXPECT_EQ(Controle<QLineEdit>(j, "mseCodSubGru")->text(), "2");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDesSubGru")->text(), "IGNICAO");
    EXPECT_EQ(NomeFoco(), "cbbAplicacao");
    QTest::mouseClick(Controle<QAbstractButton>(j, "btnConfirmar"), Qt::LeftButton);
    EXPECT_EQ(ValorSQL("Select CodGru || '/' || CodSubGru From DescProd Where DescDescPro = 'VELA'").toString(), "1/2")
        << dialogos.Textos().join("|").toStdString();
}
