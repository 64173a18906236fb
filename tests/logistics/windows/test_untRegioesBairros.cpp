// Regions and districts kept from the keyboard, opened from "Cadastros" › "Outros".
#include "foundation/windows/untDbzLookupEditForm.h"
#include "logistics/Regioes.h"
#include "logistics/windows/untBairros.h"
#include "logistics/windows/untRegioes.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QDir>
#include <QTableView>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

// Exercises the region and district windows by keys, from including to changing, searching and,
// for regions, deleting, and compares each result with the database. The fixture supplies the
// state and the city that a district needs, and the regions are created by the tests themselves.
// The freight belongs to the region, so a district gets its freight through the region it points
// to. Button presses go through Aciona, which waits for a visible effect before the next key is
// sent.
class JanelasRegioesDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // The base may have skipped or failed, and its return does not stop this function.
        if (IsSkipped() || HasFatalFailure()) return;
        // Update Or Insert accepts a state that is already there, where a plain Insert would break
        // on the duplicate key.
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('SP', 'SAO PAULO')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (10, 'CAMPINAS', 'SP')");
    }
    // A button's key letter presses it; Qt animates the press, so the click comes a moment later.
    template <class F>
    bool Aciona(Qt::Key letra, F condicao) {
        // The condition should be one that is false before the key, otherwise the wait ends at
        // once and proves nothing about the click.
        Tecla(letra, Qt::AltModifier);
        return Espera(condicao);
    }
    // Static, so the conditions can call it from lambdas that capture nothing.
    static int Regioes() { return ValorSQL("Select Count(*) From Regioes").toInt(); }
    // With no message yet the index is -1 and value gives an empty text, where last would fail on
    // an empty list.
    QString UltimaMensagem() const { return dialogos.Textos().value(dialogos.Textos().size() - 1); }
};

// Takes two regions through including, changing, looking up and deleting in one window, each part
// relying on the rows left by the one before.
TEST_F(JanelasRegioesDb, RegiaoIncluidaAlteradaEExcluida) {
    AbreMenu("menRegioes");
    auto* j = EsperaJanela<TfrmRegioes>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Cadastro de regiões");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    // The code is not typed when including; the first region receives 1.
    EXPECT_FALSE(Controle<QLineEdit>(j, "mseCodRegiao")->isEnabled());
    EXPECT_EQ(NomeFoco(), "dbleDescRegiao");
    Digita("centro");
    Tecla(Qt::Key_Return);  // no search while including: the name is new
    EXPECT_EQ(NomeFoco(), "edtVlrFrete");
    // The decimal sign is the comma: 12,5 is stored as 12.5 and later shown as 12,50.
    Digita("12,5");
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return Regioes() == 1; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodRegiao || '|' || DescRegiao From Regioes").toString(), "1|CENTRO");
    EXPECT_DOUBLE_EQ(ValorSQL("Select VlrFrete From Regioes").toDouble(), 12.5);
    EXPECT_TRUE(Controle<QLineEdit>(j, "dbleDescRegiao")->text().isEmpty());  // cleared, still including
    Digita("norte");
    Tecla(Qt::Key_Return);
    Digita("8");
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return Regioes() == 2; }));

    // Alteração: the code found goes straight to the freight, shown as money.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "mseCodRegiao");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "edtVlrFrete");
    EXPECT_EQ(Controle<QLineEdit>(j, "edtVlrFrete")->text(), "12,50");
    // End and then Shift+Home select the whole text, so the digits typed next replace 12,50
    // instead of being added to it.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("15");
    orvteste::SalvaTela(j, QStringLiteral("logistica/regioes.png"));
    EXPECT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select VlrFrete From Regioes Where CodRegiao = 1").toDouble() == 15.0; }));

    // The name look-up lists by the beginning of the name with the freight.
    Tecla(Qt::Key_Down);
    EXPECT_EQ(NomeFoco(), "dbleDescRegiao");
    int linhas = 0;
    QString frete;
    // Queued before the Enter that opens the list. It notes the row count and the freight of the
    // first row, then leaves with Esc, so nothing is chosen.
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        QAbstractItemModel* m = l->dbgrList()->model();
        linhas = m->rowCount();
        frete = m->data(m->index(0, 2)).toString();
        Tecla(Qt::Key_Escape);
    }, "lista de regiões");
    // The percent sign matches any name, which brings both regions.
    Digita("%");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The offscreen platform does not give the window back its activation when the list closes.
    ASSERT_TRUE(Espera([&] {
        if (!j->isActiveWindow()) j->activateWindow();
        return j->isActiveWindow() && Foco() != nullptr;
    }));
    EXPECT_EQ(NomeFoco(), "dbleDescRegiao");
    EXPECT_EQ(linhas, 2);
    // The first row is CENTRO, with the freight just changed from 12,50 to 15,00.
    EXPECT_EQ(frete, "15,00");

    // Exclusão asks first; a region a district uses stays, with the reason.
    ExecutaSQL("Insert into Bairros (CodBairro, DescBairro, CodCidade, CodRegiao) values (1, 'CAMBUI', 10, 1)");
    Tecla(Qt::Key_E, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    // The deletion is accepted by the user, so only the district inserted above can hold it back.
    dialogos.Respostas = {true};
    EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == orv::kMsgRegiaoEmUso; })) << UltimaMensagem().toStdString();
    // Clears the refused region from the window before the next code is typed.
    ASSERT_TRUE(Aciona(Qt::Key_L, [&] { return Controle<QLineEdit>(j, "mseCodRegiao")->text().isEmpty(); }));
    ASSERT_TRUE(EsperaFoco("mseCodRegiao"));
    Digita("2");
    Tecla(Qt::Key_Return);
    // The reply is queued again, because the second deletion asks its own question.
    dialogos.Respostas = {true};
    EXPECT_TRUE(Aciona(Qt::Key_C, [] { return Regioes() == 1; }));
    EXPECT_EQ(ValorSQL("Select List(CodRegiao) From Regioes").toString(), "1");
}

// Follows one district from a refused confirmation to its inclusion, a move to another region and
// a search.
TEST_F(JanelasRegioesDb, BairroPelasTeclasComCidadeERegiao) {
    ExecutaSQL("Insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (1, 'CENTRO', 10)");
    AbreMenu("menBairros");
    auto* j = EsperaJanela<TfrmBairros>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Cadastro de bairros");
    Tecla(Qt::Key_I, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "dbleDescBairro");
    Digita("cambuí");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodCidade");
    // Confirming without a city names it and writes nothing.
    EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "Cidade deve ser informada!"; })) << UltimaMensagem().toStdString();
    // The focus stays on the missing field, so the city can be typed straight away.
    EXPECT_EQ(NomeFoco(), "mseCodCidade");
    Digita("99");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Cidade não encontrada!");
    EXPECT_EQ(NomeFoco(), "mseCodCidade");
    // Selects the rejected 99 so that 10 takes its place.
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescCidade")->text(), "CAMPINAS");
    EXPECT_EQ(NomeFoco(), "mseCodRegiao");
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescRegiao")->text(), "CENTRO");
    EXPECT_EQ(NomeFoco(), "btnConfirmar");
    orvteste::SalvaTela(j, QStringLiteral("logistica/bairros.png"));
    // Space presses the focused button, here the confirm button reached by Enter alone.
    Tecla(Qt::Key_Space);
    EXPECT_EQ(ValorSQL("Select CodBairro || '|' || DescBairro || '|' || CodCidade || '|' || CodRegiao From Bairros").toString(),
              "1|CAMBUÍ|10|1");
    // A single row also shows that the earlier attempt without a city left nothing behind.
    EXPECT_EQ(ValorSQL("Select Count(*) From Bairros").toInt(), 1);

    // Alteração: found by its code, it shows its city and region and moves the district elsewhere.
    ExecutaSQL("Insert into Regioes (CodRegiao, DescRegiao, VlrFrete) values (2, 'NORTE', 20)");
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("1");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodCidade");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescRegiao")->text(), "CENTRO");
    // Enter on the unchanged city keeps it and moves on to the region.
    Tecla(Qt::Key_Return);
    EXPECT_EQ(NomeFoco(), "mseCodRegiao");
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Digita("2");
    Tecla(Qt::Key_Return);
    Tecla(Qt::Key_Space);
    // The district now points to region 2, so its freight is the 20 of NORTE and no longer the 10
    // of CENTRO.
    EXPECT_EQ(orv::FreteDoBairro(1), 20.0);

    // Pesquisa by the beginning of the name, over the district with its city and region.
    Tecla(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(NomeFoco(), "mseCodBairro");
    Tecla(Qt::Key_Down);
    EXPECT_EQ(NomeFoco(), "dbleDescBairro");
    // CAM fits just one district, CAMBUÍ, which is loaded without a list to choose from.
    Digita("CAM");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Espera([&] { return Controle<QLineEdit>(j, "mseCodBairro")->text() == "1"; }));
    EXPECT_TRUE(Espera([&] { return Controle<QLineEdit>(j, "dbleDescRegiao")->text() == "NORTE"; }));
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleDescCidade")->text(), "CAMPINAS");
    // A search is for viewing, so nothing can be confirmed in this mode.
    EXPECT_FALSE(Controle<QAbstractButton>(j, "btnConfirmar")->isEnabled());
}
