// The financial terminal's pop-up lists as a cashier uses them from the keyboard: Enter in a name
// or code field opens the list of what that field accepts, the chosen row fills the field through
// the same check as a code typed by hand, and Esc leaves the field as it was.
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTableView>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class BuscasTerminalCaixaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'JOSE PEREIRA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (3, 'MARIA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS SUL')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'DISTRIBUIDORA NORTE')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx) values (1, 'DINHEIRO', 'N', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx) values (4, 'PIX', 'N', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, FinalCred) values (5, 'CREDITO', 'N', 'S', 'S')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (20, 'MERCADORIAS', 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (21, 'ALUGUEL', 2)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO BRASIL')");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N'");
        const QDate hoje = QDate::currentDate();
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, 'D500', 200, ?)", {hoje.addDays(-9)});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'D500', 1, 100)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'D500', 2, 100)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, 'D600', 50, ?)", {hoje.addDays(-2)});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, 'D600', 1, 50)");
        for (const auto& [doc, dias, valor] : {std::tuple{"CRED00000001", -5, -30.0}, {"CRED00000002", -1, -10.0}}) {
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, ?, ?, ?)", {doc, valor, hoje.addDays(dias)});
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest) values (1, ?, 1, ?)", {doc, valor});
        }
        ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, CodConta) values (5, 'NF9', 160, 20)");
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest) values (5, 'NF9', 1, 80)");
        ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest) values (5, 'NF9', 2, 80)");
        QDir().mkpath(QStringLiteral("/tmp/caixa"));
    }

    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }

    TfrmTerminalCaixa* AbreTurno() {
        AbreMenu("mamTR");
        auto* w = EsperaJanela<TfrmTerminalCaixa>();
        if (!w) return nullptr;
        dialogos.Respostas = {true};
        Tecla(Qt::Key_F3);
        if (!Espera([&] { return w->TerminalAtual().has_value(); })) return nullptr;
        return w;
    }

    // Enter in the focused field opens its list: checks the caption and the rows (one column), picks
    // the row showing `escolha` with the arrow keys and Enter. `vistas` gets the rows seen.
    void EscolheNaLista(const QString& titulo, const QString& escolha, QStringList& vistas, int coluna = 1, const QString& foto = {}) {
        roteiro.Quando<TfrmDbzLookupEditForm>(
            [=, &vistas](TfrmDbzLookupEditForm* l) {
                EXPECT_EQ(l->windowTitle(), titulo);
                auto* m = l->dbgrList()->model();
                for (int r = 0; r < m->rowCount(); ++r) vistas << m->data(m->index(r, coluna)).toString();
                if (!foto.isEmpty()) l->grab().save(foto);
                l->dbgrList()->setFocus();
                for (int i = 0; i < vistas.indexOf(escolha); ++i) Tecla(Qt::Key_Down);
                Tecla(Qt::Key_Return);
            },
            "lista " + titulo);
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    }

    static void Clica(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        Espera([&] { return Foco() == w; }, 10000);
    }
};

}  // namespace

// The name lists of the code fields differ only by field: each lists its table by name, and the
// chosen row puts its code in the code field and goes through that field's own check.
TEST_F(BuscasTerminalCaixaDb, ListaDeNomesPreencheOCodigoEConfere) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const struct {
        Qt::Key pagina;
        const char *campo, *titulo;
        QStringList linhas;
        const char *escolha, *codigo, *valorCodigo, *foco;
        bool trava;   // the person chosen is locked, with its code
    } casos[] = {
        {Qt::Key_R, "dbleNomeCli", "Clientes", {"JOAO DA SILVA", "JOSE PEREIRA", "MARIA"}, "MARIA", "mseCodCli", "3", "dbleDocumento", true},
        {Qt::Key_P, "dbleNomeForn", "Fornecedores", {"AUTOPECAS SUL", "DISTRIBUIDORA NORTE"}, "DISTRIBUIDORA NORTE", "mseCodFor", "6", "dbleDocumentoPag", true},
        {Qt::Key_P, "dbleCF1", "Finalizadora", {"CREDITO", "DINHEIRO", "PIX"}, "PIX", "mseCF1", "4", "mseVFP1", false},
        {Qt::Key_P, "dbleContaCP", "Plano de contas - Contas", {"ALUGUEL", "MERCADORIAS"}, "MERCADORIAS", "edtCodContaCP", "20", "mseCF1", false},
        {Qt::Key_P, "dbleUcCP", "Unidade de custo", {"BANCO BRASIL", "CAIXA"}, "BANCO BRASIL", "edtCodUcCP", "2", "edtCodContaCP", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        // Each field starts from its page as cancelled.
        w->activateWindow();
        Tecla(c.pagina, Qt::AltModifier);
        auto* pagina = Controle<QWidget>(w, c.pagina == Qt::Key_R ? "tbsRecebimentos" : "tbsPagamentos");
        ASSERT_TRUE(Espera([&] { return pagina->isVisible(); }));
        QTest::mouseClick(Controle<QWidget>(w, c.pagina == Qt::Key_R ? "btnCancelar" : "btnCancelarPag"), Qt::LeftButton);
        auto* campo = Controle<QLineEdit>(w, c.campo);
        Clica(campo);
        ASSERT_EQ(NomeFoco(), c.campo);
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Tecla(Qt::Key_Delete);
        QStringList vistas;
        EscolheNaLista(QString::fromUtf8(c.titulo), c.escolha, vistas);
        EXPECT_EQ(vistas, c.linhas);
        EXPECT_EQ(Controle<QLineEdit>(w, c.codigo)->text(), c.valorCodigo);
        EXPECT_EQ(campo->text(), c.escolha);
        EXPECT_TRUE(EsperaFoco(c.foco)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_EQ(campo->isEnabled(), !c.trava);
        EXPECT_EQ(Controle<QLineEdit>(w, c.codigo)->isEnabled(), !c.trava);
    }
}

// A receipt chosen entirely from lists: the customer's open documents, the document's open
// instalments, the tender line's payment forms; a form already on another line is refused.
TEST_F(BuscasTerminalCaixaDb, RecebimentoEscolhidoPelasListas) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    QStringList documentos;
    EscolheNaLista("Documento", "D500", documentos, 0, "/tmp/caixa/lista_documentos.png");
    EXPECT_EQ(documentos, QStringList({"D600", "D500"}));
    ASSERT_TRUE(EsperaFoco("dbleNPrest")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    QStringList prestacoes;
    EscolheNaLista("Prestações", "2", prestacoes, 0);
    EXPECT_EQ(prestacoes, QStringList({"1", "2"}));
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValor")->text(), "100,00");
    EXPECT_TRUE(Controle<QPlainTextEdit>(w, "memHistorico")->toPlainText().endsWith("D500 - 2"));

    // An empty code hands over to the form's name list.
    Clica(Controle<QWidget>(w, "ed1CodFinal"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1DesFinal")) << NomeFoco().toStdString();
    QStringList formas;
    EscolheNaLista("Finalizadoras", "DINHEIRO", formas);
    EXPECT_EQ(formas, QStringList({"CREDITO", "DINHEIRO", "PIX"}));
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1CodFinal")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(w, "ed1VF")->text(), "100,00");
    ASSERT_TRUE(EsperaFoco("ed1VF")) << NomeFoco().toStdString();

    // A single match is taken at once, and still refused when another line holds it.
    Clica(Controle<QWidget>(w, "ed2DesFinal"));
    Digita("DIN");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(dialogos.Textos().contains("Finalizadora já informada!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "ed2CodFinal")->text(), "");
    EXPECT_EQ(Controle<QLabel>(w, "lblDiferenca")->text(), "Fechado");

    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From TerRecItens Where CodTR = ?", {tr}).toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPagto From CtItRec Where Documento = 'D500' And NPrest = 2").toDouble(), 100);
    EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = 'D500' And NPrest = 1").isNull());
}

// Esc in a list leaves the field as it was; a name that matches nothing says so; neither asks to
// leave the terminal.
TEST_F(BuscasTerminalCaixaDb, EscNaListaDeixaOCampoComoEstava) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNomeCli")) << NomeFoco().toStdString();
    Digita("JO");
    QStringList vistas;
    roteiro.Quando<TfrmDbzLookupEditForm>(
        [&](TfrmDbzLookupEditForm* l) {
            auto* m = l->dbgrList()->model();
            for (int r = 0; r < m->rowCount(); ++r) vistas << m->data(m->index(r, 1)).toString();
            Tecla(Qt::Key_Escape);
        },
        "lista de clientes");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(vistas, QStringList({"JOAO DA SILVA", "JOSE PEREIRA"}));
    EXPECT_EQ(Controle<QLineEdit>(w, "mseCodCli")->text(), "");
    EXPECT_TRUE(Controle<QLineEdit>(w, "mseCodCli")->isEnabled());
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleNomeCli")->text(), "JO");
    EXPECT_TRUE(Controle<QLineEdit>(w, "dbleDocumento")->text().isEmpty());
    EXPECT_TRUE(EsperaFoco("dbleNomeCli")) << NomeFoco().toStdString();

    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("NINGUEM");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Cliente não encontrado!");
    EXPECT_EQ(Controle<QLineEdit>(w, "mseCodCli")->text(), "");
    EXPECT_FALSE(dialogos.Perguntas.contains("Deseja sair do terminal financeiro?"));
    EXPECT_TRUE(w->isVisible());
}

// The payments page: a document typed without its supplier brings the supplier in; the
// instalments and the customer's credits open as lists; the lists that need a person say so.
TEST_F(BuscasTerminalCaixaDb, PagamentosDocumentoPrestacaoECredito) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_P, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodFor")) << NomeFoco().toStdString();
    Clica(Controle<QWidget>(w, "dbleDocumentoPag"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Informe o fornecedor!");
    EXPECT_TRUE(EsperaFoco("mseCodFor"));
    Clica(Controle<QWidget>(w, "dbleDocumentoPag"));
    Digita("NF9");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrestPag")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "mseCodFor")->text(), "5");
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleNomeForn")->text(), "AUTOPECAS SUL");
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodContaCP")->text(), "20");
    QStringList prestacoes;
    EscolheNaLista("Prestações", "2", prestacoes, 0);
    EXPECT_EQ(prestacoes, QStringList({"1", "2"}));
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValorPag")->text(), "80,00");
    EXPECT_TRUE(Controle<QPlainTextEdit>(w, "memHistoricoPag")->toPlainText().startsWith("FORNECEDOR : AUTOPECAS SU - DOC : NF9 - 2"));
    ASSERT_TRUE(EsperaFoco("mseDescontoPag")) << NomeFoco().toStdString();

    // A customer's credit paid out: the credit list needs the customer first.
    QTest::mouseClick(Controle<QWidget>(w, "btnCancelarPag"), Qt::LeftButton);
    ASSERT_TRUE(EsperaFoco("mseCodFor")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Up);
    ASSERT_TRUE(EsperaFoco("cbbTipoPag")) << NomeFoco().toStdString();
    auto* tipo = Controle<QComboBox>(w, "cbbTipoPag");
    Digita("C");
    ASSERT_TRUE(EsperaFoco("mseCodCliPag")) << NomeFoco().toStdString();
    EXPECT_EQ(tipo->currentText(), "Crédito de cliente");
    Clica(Controle<QWidget>(w, "dbleDocCli"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().last(), "Informe o cliente!");
    ASSERT_TRUE(EsperaFoco("mseCodCliPag"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNomeCliPag")) << NomeFoco().toStdString();
    Digita("JOAO");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocCli")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "mseCodCliPag")->text(), "1");
    QStringList creditos;
    EscolheNaLista("Documento", "CRED00000001", creditos, 0);
    EXPECT_EQ(creditos, QStringList({"CRED00000002", "CRED00000001"}));
    EXPECT_EQ(Controle<QLineEdit>(w, "mseValorPag")->text(), "30,00");
}

// The shift field and the F5 search both list the shifts, newest first, when nothing is typed.
TEST_F(BuscasTerminalCaixaDb, ListaDeTerminais) {
    ExecutaSQL("Insert into TerRec (CodTR, Data, Usuario, Fechado) values (7, ?, 'ANA', 'S')", {QDate::currentDate().addDays(-2)});
    ExecutaSQL("Insert into TerRec (CodTR, Data, Usuario, Fechado) values (8, ?, 'ANA', 'S')", {QDate::currentDate().addDays(-1)});
    AbreMenu("mamTR");
    auto* w = EsperaJanela<TfrmTerminalCaixa>();
    ASSERT_NE(w, nullptr);
    Clica(Controle<QWidget>(w, "dbleTR"));
    ASSERT_EQ(NomeFoco(), "dbleTR");
    QStringList terminais;
    EscolheNaLista("Escolha o terminal de caixa", "7", terminais, 0);
    EXPECT_EQ(terminais, QStringList({"8", "7"}));
    ASSERT_TRUE(Espera([&] { return w->TerminalAtual() && w->TerminalAtual()->CodTR == 7; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(Controle<QLabel>(w, "pnlStatus")->text().endsWith(" - FECHADO"));
    ASSERT_TRUE(EsperaFoco("dbgLancamentos")) << NomeFoco().toStdString();

    dialogos.Respostas = {true};
    Tecla(Qt::Key_F2);
    ASSERT_TRUE(Espera([&] { return !w->TerminalAtual(); }));
    QStringList vistas;
    roteiro.Quando(
        [] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            return d && d->isActiveWindow() && d->findChild<QLineEdit*>("edtPesquisaTR") && Foco() == d->findChild<QLineEdit*>("edtPesquisaTR");
        },
        [&] {
            // The list opens over the search dialog; its own step picks the older shift.
            roteiro.Quando<TfrmDbzLookupEditForm>(
                [&](TfrmDbzLookupEditForm* l) {
                    auto* m = l->dbgrList()->model();
                    for (int r = 0; r < m->rowCount(); ++r) vistas << m->data(m->index(r, 0)).toString();
                    l->dbgrList()->setFocus();
                    Tecla(Qt::Key_Return);
                },
                "lista de terminais");
            Tecla(Qt::Key_Return);
        },
        "pesquisa de terminal");
    Tecla(Qt::Key_F5);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(vistas, QStringList({"8", "7"}));
    ASSERT_TRUE(Espera([&] { return w->TerminalAtual() && w->TerminalAtual()->CodTR == 8; })) << dialogos.Textos().join("|").toStdString();
}
