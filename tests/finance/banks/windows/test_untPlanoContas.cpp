// The chart of accounts windows and the merges, from the keyboard through the main window.
#include "finance/banks/windows/untPlanoCtContas.h"
#include "finance/banks/windows/untPlanoCtGrupos.h"
#include "finance/banks/windows/untUnificaContas.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

class JanelasPlanoContasDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (5, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (6, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (11, 'ALUGUEL', 5, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (12, 'ALUGUEIS', 5, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (21, 'JUROS', 6)");
        ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
                   "values (0, 1, 'ANA', '2024-02-05', 12, 'ALUGUEL', -1500, 0)");
        ExecutaSQL("Update Config Set CodContaEntradas = 12");
    }
    QString UltimaMensagem() const { return dialogos.Textos().value(dialogos.Textos().size() - 1); }
    template <class F>
    bool Aciona(Qt::Key letra, F condicao) {
        Tecla(letra, Qt::AltModifier);
        return Espera(condicao);
    }
};

// A group typed in, then an account in it with its income-statement line.
TEST_F(JanelasPlanoContasDb, GrupoEContaPeloTeclado) {
    AbreMenu("menPlanoCtGrupos");
    auto* g = EsperaJanela<TfrmPlanoCtGrupos>();
    ASSERT_NE(g, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDescGrupo"));
    Digita("impostos");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("cbxTipo")) << NomeFoco().toStdString();
    // No kind chosen yet: refused, the focus on the kind.
    EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "Informe o tipo do grupo!"; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(NomeFoco(), "cbxTipo");
    Digita("D");
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From PlanoCtGrupos Where DescGrupo = 'IMPOSTOS'").toInt() == 1; }))
        << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select CodGrupo || Tipo From PlanoCtGrupos Where DescGrupo = 'IMPOSTOS'").toString(), "7D");
    SalvaTela(g, "wt58-telas/grupos.png");
    g->close();

    AbreMenu("menPlanoCtContas");
    auto* c = EsperaJanela<TfrmPlanoCtContas>();
    ASSERT_NE(c, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDescConta"));
    Digita("ICMS");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtCodGrupo")) << NomeFoco().toStdString();
    Digita("7");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("cbxGrupoDRE")) << NomeFoco().toStdString();
    Digita(QString::fromUtf8("CUSTO V"));
    ASSERT_EQ(Controle<QComboBox>(c, "cbxGrupoDRE")->currentIndex(), 3);
    ASSERT_TRUE(Aciona(Qt::Key_C, [] { return ValorSQL("Select Count(*) From PlanoCtContas Where DescConta = 'ICMS'").toInt() == 1; }))
        << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select CodConta || '|' || CodGrupo || '|' || GrupoDRE From PlanoCtContas Where DescConta = 'ICMS'").toString(),
              "22|7|3");
    SalvaTela(c, "wt58-telas/contas.png");

    // An account still named by the ledger and the settings is not deleted.
    Tecla(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodigo"));
    Digita("12");
    Tecla(Qt::Key_Return);
    dialogos.Respostas = {true};
    EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem().contains("lançamentos de unidade de custo"); }))
        << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From PlanoCtContas Where CodConta = 12").toInt(), 1);
}

// The merge sheet: marks on the list, a target of the same kind, the question, every reference moved.
TEST_F(JanelasPlanoContasDb, UnificaPelaFolhaDaJanelaDeContas) {
    AbreMenu("menPlanoCtContas");
    auto* c = EsperaJanela<TfrmPlanoCtContas>();
    ASSERT_NE(c, nullptr);
    QTest::mouseClick(Controle<QToolButton>(c, "btnUnificar"), Qt::LeftButton);
    auto* grade = Controle<QTableWidget>(c, "grdUnificar");
    ASSERT_TRUE(Espera([&] { return grade->isVisible() && Foco() == grade; }));
    // Debit accounts by name: ALUGUEIS, ALUGUEL (JUROS is a credit one and hidden).
    EXPECT_TRUE(grade->isRowHidden(2) || grade->item(2, 1)->text() != "JUROS");
    EXPECT_EQ(grade->item(grade->currentRow(), 1)->text(), "ALUGUEIS");
    Tecla(Qt::Key_Space);
    EXPECT_FALSE(grade->item(0, 0)->text().isEmpty());
    SalvaTela(c, "wt58-telas/unificar.png");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(c, "edtCodUnificar"), "11"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmarUnificar")) << UltimaMensagem().toStdString();
    dialogos.Respostas = {true};
    ASSERT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "Contas unificadas com sucesso!"; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select CodConta From LancUC").toInt(), 11);
    EXPECT_EQ(ValorSQL("Select CodContaEntradas From Config").toInt(), 11);
    EXPECT_EQ(ValorSQL("Select Count(*) From PlanoCtContas Where CodConta = 12").toInt(), 0);
    // Cancelar brings the registry back.
    Tecla(Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(Espera([&] { return Controle<QWidget>(c, "btnIncluir")->isVisible() && !grade->isVisible(); }));
}

// The sheet driven by keys: two accounts marked with Space and Enter (the target marked too, which the
// merge leaves alone), a "No" that spends the marks and changes nothing, then the merge of both.
TEST_F(JanelasPlanoContasDb, UnificaDuasContasMarcadasPeloTeclado) {
    ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) values (13, 'ALUGUEL LOJA', 5, 2)");
    ExecutaSQL("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
               "values (0, 2, 'ANA', '2024-02-06', 13, 'ALUGUEL LOJA', -800, 0)");
    AbreMenu("menPlanoCtContas");
    auto* c = EsperaJanela<TfrmPlanoCtContas>();
    ASSERT_NE(c, nullptr);
    // The toolbar button takes no focus: the user clicks it.
    QTest::mouseClick(Controle<QToolButton>(c, "btnUnificar"), Qt::LeftButton);
    auto* grade = Controle<QTableWidget>(c, "grdUnificar");
    ASSERT_TRUE(Espera([&] { return grade->isVisible() && Foco() == grade; }));
    auto atual = [&] { return grade->item(grade->currentRow(), 1)->text(); };
    auto marcadas = [&] {
        QStringList m;
        for (int i = 0; i < grade->rowCount(); ++i)
            if (!grade->isRowHidden(i) && !grade->item(i, 0)->text().isEmpty()) m << grade->item(i, 1)->text();
        return m.join('|');
    };
    auto visiveis = [&] {
        QStringList v;
        for (int i = 0; i < grade->rowCount(); ++i)
            if (!grade->isRowHidden(i)) v << grade->item(i, 1)->text();
        return v.join('|');
    };
    // Debit accounts by name; JUROS (credit) is not offered.
    EXPECT_EQ(visiveis(), "ALUGUEIS|ALUGUEL|ALUGUEL LOJA");
    auto marca = [&] {
        ASSERT_EQ(atual(), "ALUGUEIS");
        Tecla(Qt::Key_Space);
        Tecla(Qt::Key_Down);
        ASSERT_EQ(atual(), "ALUGUEL");
        Tecla(Qt::Key_Space);
        Tecla(Qt::Key_Down);
        ASSERT_EQ(atual(), "ALUGUEL LOJA");
        Tecla(Qt::Key_Return);
        // Space again takes a mark away.
        Tecla(Qt::Key_Space);
        EXPECT_EQ(marcadas(), "ALUGUEIS|ALUGUEL");
        Tecla(Qt::Key_Space);
        EXPECT_EQ(marcadas(), "ALUGUEIS|ALUGUEL|ALUGUEL LOJA");
    };
    marca();
    if (HasFatalFailure()) return;
    // A click in the code field, then the target typed in.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(c, "edtCodUnificar"), "11"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmarUnificar")) << UltimaMensagem().toStdString();
    EXPECT_EQ(Controle<QLineEdit>(c, "dbleUnificar")->text(), "ALUGUEL");

    // "No": nothing moves, and the marks are gone.
    dialogos.Respostas = {false};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return dialogos.Perguntas.size() == 1; })) << UltimaMensagem().toStdString();
    EXPECT_TRUE(dialogos.Perguntas.value(0).contains("Confirma?")) << dialogos.Perguntas.value(0).toStdString();
    EXPECT_EQ(marcadas(), "");
    EXPECT_EQ(ValorSQL("Select List(CodConta) from (Select CodConta From LancUC Order By CodLanc)").toString(), "12,13");
    EXPECT_EQ(ValorSQL("Select Count(*) From PlanoCtContas Where CodConta in (12, 13)").toInt(), 2);

    // Marked again from the top of the list, and this time confirmed.
    ASSERT_TRUE(orvteste::ClicaNaGrade(grade));
    Tecla(Qt::Key_Home, Qt::ControlModifier);
    marca();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(c, "edtCodUnificar")));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmarUnificar")) << UltimaMensagem().toStdString();
    dialogos.Respostas = {true};
    ASSERT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "Contas unificadas com sucesso!"; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select List(CodConta) from (Select CodConta From LancUC Order By CodLanc)").toString(), "11,11");
    EXPECT_EQ(ValorSQL("Select CodContaEntradas From Config").toInt(), 11);
    EXPECT_EQ(ValorSQL("Select Count(*) From PlanoCtContas Where CodConta in (12, 13)").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select DescConta From PlanoCtContas Where CodConta = 11").toString(), "ALUGUEL");
    // The list is read again: only the target is left among the debit accounts.
    EXPECT_EQ(visiveis(), "ALUGUEL");
    EXPECT_EQ(marcadas(), "");
}

// The utility window refuses an account into itself and one of the other kind; a target deleted at
// another workstation after it was looked up leaves everything in place; then the merge goes through.
TEST_F(JanelasPlanoContasDb, UtilitarioRecusaEUnifica) {
    AbreMenu("manUnificarContas");
    auto* u = EsperaJanela<TfrmUnificaContas>();
    ASSERT_NE(u, nullptr);
    ASSERT_TRUE(EsperaFoco("edtCodOrigem"));
    struct Caso {
        const char* origem;
        const char* destino;
        const char* mensagem;
    } casos[] = {{"12", "12", "A conta de origem e a conta de destino são a mesma conta! Nada foi alterado."},
                 {"12", "21", "As contas de origem e de destino devem ser do mesmo tipo (débito ou crédito)!"}};
    for (const Caso& k : casos) {
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(u, "edtCodOrigem")));
        Controle<QLineEdit>(u, "edtCodOrigem")->clear();
        Digita(k.origem);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("edtCodDestino")) << UltimaMensagem().toStdString();
        Controle<QLineEdit>(u, "edtCodDestino")->clear();
        Digita(k.destino);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("btnConfirmar"));
        EXPECT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == QString::fromUtf8(k.mensagem); })) << UltimaMensagem().toStdString();
        EXPECT_TRUE(dialogos.Perguntas.isEmpty());
    }
    SalvaTela(u, "wt58-telas/unifica-contas.png");

    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(u, "edtCodOrigem")));
    Controle<QLineEdit>(u, "edtCodOrigem")->clear();
    Digita("12");
    Tecla(Qt::Key_Return);
    Controle<QLineEdit>(u, "edtCodDestino")->clear();
    Digita("11");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmar"));
    {
        // Another workstation moves the target into the credit group meanwhile.
        QSqlDatabase outra = banco->AbreOutra("estacao2");
        ExecutaSQL("Update PlanoCtContas Set CodGrupo = 6 Where CodConta = 11", {}, outra);
    }
    dialogos.Respostas = {true};
    ASSERT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem().contains("mesmo tipo"); })) << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select CodConta From LancUC").toInt(), 12);
    ExecutaSQL("Update PlanoCtContas Set CodGrupo = 5 Where CodConta = 11");

    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(u, "edtCodOrigem")));
    Controle<QLineEdit>(u, "edtCodOrigem")->clear();
    Digita("12");
    Tecla(Qt::Key_Return);
    Controle<QLineEdit>(u, "edtCodDestino")->clear();
    Digita("11");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("btnConfirmar"));
    dialogos.Respostas = {true};
    ASSERT_TRUE(Aciona(Qt::Key_C, [&] { return UltimaMensagem() == "Alteracao executada com sucesso!"; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select CodConta From LancUC").toInt(), 11);
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Modulo = 'UTILITARIOS'").toInt(), 1);
    EXPECT_TRUE(Controle<QLineEdit>(u, "edtCodOrigem")->text().isEmpty());
}
