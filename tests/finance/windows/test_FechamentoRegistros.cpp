// The receivables and payables registers as a person leaves them: closing with edits not yet
// written asks one question, "Não" drops what was typed and closes, "Sim" saves and closes;
// and the receivables register's checks on leaving its fields and on confirming.
#include "finance/windows/untContasPagar.h"
#include "finance/windows/untContasReceber.h"
#include "foundation/CadastroDados.h"
#include "foundation/windows/untDbzLookupEdit.h"
#include "support/JanelaTeste.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

using namespace orv;
using namespace orvteste;

namespace {

class FechamentoRegistrosJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (30, 'ALUGUEL', 2)");
        // Documents without a payment form or account.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (1, 'NF30', '2026-11-10', 1500)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
                   "values (1, 'NF30', 1, 'NF30/1', 1500, '2027-01-10')");
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, DataEmi, ValFat) values (5, 'NF40', '2026-11-10', 2500)");
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
                   "values (5, 'NF40', 1, 'NF40/1', 2500, '2027-01-10')");
    }
    static void Em(QWidget* j, const char* campo, const QString& texto) {
        auto* w = Controle<QWidget>(j, campo);
        if (auto* e = qobject_cast<QLineEdit*>(w)) ASSERT_TRUE(orvteste::ClicaNoCampo(e));
        else QTest::mouseClick(static_cast<QAbstractScrollArea*>(w)->viewport(), Qt::LeftButton);
        ASSERT_TRUE(EsperaFoco(campo)) << NomeFoco().toStdString();
        // Ctrl+A is the registry's Alteração key, not "select all": the old text is selected here.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->selectAll();
        Digita(texto);
    }
    // Alteração, then the document by partner and number as typed.
    template <class T>
    T* Carrega(const char* menu, const char* codigo, const char* documento) {
        Espera([&] {
            if (!this->menu->isActiveWindow()) this->menu->activateWindow();
            return this->menu->isActiveWindow();
        });
        AbreMenu(menu);
        // A register opened again after another was closed is shown before the window manager
        // hands it the keyboard: it is activated as a click on it would.
        T* j = nullptr;
        Espera([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) j = t;
            return j != nullptr;
        });
        if (!j) return nullptr;
        if (!Espera([&] {
                if (!j->isActiveWindow()) j->activateWindow();
                return j->isActiveWindow();
            }))
            return nullptr;
        QTest::mouseClick(j->Botao("btnAlterar"), Qt::LeftButton);
        if (!EsperaFoco(codigo)) return nullptr;
        Digita(QString::fromLatin1(codigo) == "edtCodCli" ? "1" : "5");
        Tecla(Qt::Key_Return);
        if (!EsperaFoco("dbleDocumento")) return nullptr;
        Digita(documento);
        Tecla(Qt::Key_Return);
        return Espera([&] { return j->cdsDetalhe->Linhas() > 0; }) ? j : nullptr;
    }
    static QString Observacao(QWidget* j, const char* campo) {
        if (auto* e = qobject_cast<QLineEdit*>(Controle<QWidget>(j, campo))) return e->text();
        return Controle<QPlainTextEdit>(j, campo)->toPlainText();
    }
};

}  // namespace

// Closing asks once, and only when something was typed: "Sim" saves and closes, "Não" drops what
// was typed and closes; the register is gone either way.
TEST_F(FechamentoRegistrosJanelaDb, FecharPerguntaUmaVezEFecha) {
    struct TCaso {
        const char* nome;
        bool receber;
        bool altera;
        bool resposta;
    };
    const std::vector<TCaso> casos = {
        {"receber sem alteracao", true, false, false}, {"receber alterado, Nao", true, true, false},
        {"receber alterado, Sim", true, true, true},   {"pagar sem alteracao", false, false, false},
        {"pagar alterado, Nao", false, true, false},   {"pagar alterado, Sim", false, true, true},
    };
    const QString pergunta = "Deseja salvar as alterações pendentes em %1?";
    int n = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const char* leitura = c.receber ? "Select Coalesce(Observacao, '-') From CtReceb Where Documento = 'NF30'"
                                        : "Select Coalesce(Observacao, '-') From CtPagar Where Documento = 'NF40'";
        const QString antes = ValorSQL(leitura).toString();
        QWidget* j = c.receber ? static_cast<QWidget*>(Carrega<TfrmContasReceber>("mamCtReceb", "edtCodCli", "NF30"))
                               : static_cast<QWidget*>(Carrega<TfrmContasPagar>("mamCtPagar", "edtCodFor", "NF40"));
        ASSERT_NE(j, nullptr) << dialogos.Textos().join("|").toStdString();
        const char* campo = c.receber ? "edtObservacao" : "memObservacao";
        const QString texto = QString("CONFERIDO %1").arg(++n);
        if (c.altera) Em(j, campo, texto);
        const QString titulo = j->windowTitle();
        dialogos.Perguntas.clear();
        dialogos.Mensagens.clear();
        dialogos.Respostas = {c.resposta};
        QPointer<QWidget> guarda(j);
        QTest::mouseClick(static_cast<TfrmCadastro*>(j)->Botao("btnSair"), Qt::LeftButton);
        ASSERT_TRUE(Espera([&] { return !guarda || !guarda->isVisible(); })) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(dialogos.Perguntas, c.altera ? QStringList{pergunta.arg(titulo)} : QStringList{});
        EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(ValorSQL(leitura).toString(), c.altera && c.resposta ? texto : antes);
        // The next case opens the register afresh from the menu.
        if (guarda) delete guarda.data();
    }
}

TEST_F(FechamentoRegistrosJanelaDb, ContasReceberConfereDataDocumentoEConta) {
    // A document without a payment form is saved as it is; an expense account is refused at once.
    auto* j = Carrega<TfrmContasReceber>("mamCtReceb", "edtCodCli", "NF30");
    ASSERT_NE(j, nullptr) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(j->edtCodFinal->text(), "");
    Em(j, "edtCodConta", "30");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(j->dbleConta->text(), "");
    QTest::mouseClick(j->btnConfirmar(), Qt::LeftButton);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Conta não encontrada!"});
    EXPECT_TRUE(ValorSQL("Select CodConta From CtReceb Where Documento = 'NF30'").isNull());
    dialogos.Mensagens.clear();
    Em(j, "edtCodConta", "10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(j->dbleConta->text(), "VENDAS");
    QTest::mouseClick(j->btnConfirmar(), Qt::LeftButton);
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodConta From CtReceb Where Documento = 'NF30'").toInt(), 10);

    // A new document: a number the customer has already is refused on leaving the field, an
    // emission date after today on leaving the date.
    QTest::mouseClick(j->Botao("btnIncluir"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("NF30");
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Erro! Documento já cadastrado!"});
    EXPECT_TRUE(EsperaFoco("dbleDocumento")) << NomeFoco().toStdString();
    dialogos.Mensagens.clear();
    Controle<QLineEdit>(j, "dbleDocumento")->selectAll();
    Digita("NF31");
    Tecla(Qt::Key_Tab);
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    Em(j, "edtDataEmi", QDate::currentDate().addDays(1).toString("ddMMyyyy"));
    Tecla(Qt::Key_Tab);
    EXPECT_EQ(dialogos.Textos(), QStringList{"Data maior que a data atual!"});
    EXPECT_TRUE(EsperaFoco("edtDataEmi")) << NomeFoco().toStdString();
    EXPECT_EQ(j->edtDataEmi->text(), QDate::currentDate().addDays(1).toString("dd/MM/yyyy"));
}
