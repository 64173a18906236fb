// The cashier's pop-up lists as a cashier uses them from the keyboard, on the terminal's pages, in
// the cheque dialog and in the windows of several receivables or payables: Enter in a name or code
// field opens the list of what that field accepts, the chosen row fills the field through the same
// check as a code typed by hand, a name or code that matches nothing says so, and Esc leaves the
// field as it was.
#include "finance/caixa/windows/untChequeCaixa.h"
#include "finance/caixa/windows/untMultiContas.h"
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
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
        // The new database's customer-credit form, numbered as this shop has it.
        ExecutaSQL("Update Finalizadoras Set CodFinal = 5, DesFinal = 'CREDITO', MostrarCx = 'S' Where FinalCred = 'S'");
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

    // Enter in the focused field opens its list: checks the caption (and the column titles when
    // given) and the rows (one column), picks the row showing `escolha` with the arrow keys and
    // Enter. `vistas` gets the rows seen. Inside a dialog the dialog stays, the list is gone.
    void EscolheNaLista(const QString& titulo, const QString& escolha, QStringList& vistas, int coluna = 1, const QString& foto = {},
                        const QStringList& colunas = {}) {
        QWidget* antes = QApplication::activeModalWidget();
        bool abriu = false;
        roteiro.Quando<TfrmDbzLookupEditForm>(
            [=, &vistas, &abriu](TfrmDbzLookupEditForm* l) {
                abriu = true;
                EXPECT_EQ(l->windowTitle(), titulo);
                auto* m = l->dbgrList()->model();
                if (!colunas.isEmpty()) {
                    QStringList titulos;
                    for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
                    EXPECT_EQ(titulos, colunas);
                }
                for (int r = 0; r < m->rowCount(); ++r) vistas << m->data(m->index(r, coluna)).toString();
                if (!foto.isEmpty()) orvteste::SalvaTela(l, foto);
                ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
                for (int i = 0; i < vistas.indexOf(escolha); ++i) Tecla(Qt::Key_Down);
                Tecla(Qt::Key_Return);
            },
            "lista " + titulo);
        Tecla(Qt::Key_Return);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == antes; })) << roteiro.Pendentes().toStdString();
        EXPECT_TRUE(abriu) << titulo.toStdString();
    }

    static void Clica(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton);
        Espera([&] { return Foco() == w; }, 10000);
    }
};

// The same shop with what the cheque dialog and the selection windows list besides: banks, a
// supplier's address, a customer with a returned cheque, and documents paid by a form the cashier
// never sees.
class ListasCaixaDb : public BuscasTerminalCaixaDb {
protected:
    void SetUp() override {
        BuscasTerminalCaixaDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Update Clientes Set NomeFantCli = 'JP PECAS' Where CodCli = 2");
        ExecutaSQL("Insert into Cheques (Item, CodCli, NumBco, Valor, Status) values (90, 2, '1', 10, 'V')");
        for (const auto& [cod, nome] : {std::pair{1, "BANCO DO BRASIL"}, {237, "BRADESCO"}, {341, "ITAU"}})
            ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (?, ?)", {cod, nome});
        ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('RS', 'RIO GRANDE DO SUL')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'PORTO ALEGRE', 'RS')");
        ExecutaSQL("Update Fornecedores Set NomeFantFor = 'SULPECAS', EndFor = 'RUA A', NumEndFor = '10', BairroFor = 'CENTRO', CodCidade = 1, "
                   "CodUF = 'RS' Where CodFor = 5");
        // A cheque form, a form the cashier never sees and an inactive one: documents may carry
        // either of the last two.
        for (const auto& [cod, des, inativa, mostra, cheque] : {std::tuple{3, "CHEQUE", "N", "S", "S"}, {7, "BOLETO", "N", "N", "N"}, {8, "VELHA", "S", "S", "N"}})
            ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, CadastraCheques) values (?, ?, ?, ?, ?)",
                       {cod, des, inativa, mostra, cheque});
        for (const auto& [doc, final] : {std::pair{"301", 7}, {"302", 1}}) {
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodFinal, CodConta) values (1, ?, 100, Current_Date, ?, 10)", {doc, final});
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, ?, 1, 100, Current_Date)", {doc});
        }
        for (const auto& [doc, final] : {std::pair{"NF1", 7}, {"NF2", 1}}) {
            ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, DataEmi, CodFinal) values (5, ?, 80, Current_Date, ?)", {doc, final});
            ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc) values (5, ?, 1, 80, Current_Date)", {doc});
        }
    }

    // Puts `texto` into the focused field in place of what it holds.
    static void Substitui(const QString& texto) {
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Tecla(Qt::Key_Delete);
        Digita(texto);
    }

    // A name typed in a list field of a dialog and a row picked from its list: the code, the name
    // and the field the code's check moves to.
    struct TEscolha {
        const char *lista, *texto, *titulo;
        QStringList colunas, linhas;
        const char *escolha, *codigo, *valorCodigo, *foco, *foto;
    };
    void Escolhe(QWidget* d, const TEscolha& c) {
        SCOPED_TRACE(c.lista);
        auto* lista = Controle<QLineEdit>(d, c.lista);
        ASSERT_TRUE(orvteste::ClicaNoCampo(lista));
        ASSERT_TRUE(EsperaFoco(c.lista)) << NomeFoco().toStdString();
        Substitui(c.texto);
        QStringList vistas;
        EscolheNaLista(QString::fromUtf8(c.titulo), c.escolha, vistas, 1, c.foto, c.colunas);
        EXPECT_EQ(vistas, c.linhas);
        EXPECT_EQ(Controle<QLineEdit>(d, c.codigo)->text(), c.valorCodigo);
        EXPECT_EQ(lista->text(), c.escolha);
        EXPECT_TRUE(EsperaFoco(c.foco)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    }

    // Enter on text that finds nothing: the message, and the focus stays.
    void NaoAcha(QWidget* d, const char* campo, const QString& texto) {
        SCOPED_TRACE(campo);
        ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, campo)));
        ASSERT_TRUE(EsperaFoco(campo)) << NomeFoco().toStdString();
        Substitui(texto);
        const int avisos = dialogos.Textos().size();
        Tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.Textos().mid(avisos), QStringList{"Registro não encontrado!"});
        EXPECT_EQ(QApplication::activeModalWidget(), d) << "a lista ficou aberta";
        EXPECT_TRUE(EsperaFoco(campo)) << NomeFoco().toStdString();
    }

    // A step in the modal dialog T. A check that fails inside returns early and leaves the dialog
    // open: it is closed all the same, so that the key or click that opened it returns.
    template <class T>
    void NoDialogo(const std::function<void(T*)>& acao, bool& viu) {
        roteiro.Quando<T>([acao, &viu](T* d) {
            viu = true;
            acao(d);
            if (d->isVisible()) d->reject();
        });
    }
    // The cheque dialog opened by the "C&heques" page's include.
    void NoChequeDaPagina(TfrmTerminalCaixa* w, const std::function<void(TfrmChequeCaixa*)>& acao) {
        Tecla(Qt::Key_H, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return Controle<QTabWidget>(w, "pgcCaixa")->currentWidget()->objectName() == "tbsCheques"; }));
        bool viu = false;
        NoDialogo(acao, viu);
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
        EXPECT_TRUE(viu);
    }
    // Alt+key on a dialog's button: the click comes a moment later, and the dialog closes.
    void FechaCom(QDialog* d, Qt::Key tecla) {
        Tecla(tecla, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return !d->isVisible(); })) << dialogos.Textos().join("|").toStdString();
    }
    // "Recebimento múltiplo" or "Pagamento múltiplo" from its page of the terminal.
    void NaSelecaoMultipla(TfrmTerminalCaixa* w, Qt::Key pagina, const char* botao, const std::function<void(TSelecaoMultiplaBase*)>& acao) {
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        Tecla(pagina, Qt::AltModifier);
        bool viu = false;
        NoDialogo(acao, viu);
        QTest::mouseClick(Controle<QAbstractButton>(w, botao), Qt::LeftButton);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
        EXPECT_TRUE(viu) << botao;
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
        {Qt::Key_P, "dbleContaCP", "Plano de contas - Contas", {"ALUGUEL", "COMPRAS DE MERCADORIAS", "MERCADORIAS"}, "MERCADORIAS", "edtCodContaCP", "20", "mseCF1", false},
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

// The card dialog's customer and brand are chosen from their name lists: the brand goes through the
// same checks as a code typed (one without a cost unit is refused and both fields emptied; one
// without instalments keeps 1 and sends the focus to the receipt number).
TEST_F(BuscasTerminalCaixaDb, CartaoEscolheClienteEBandeiraPelasListas) {
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, LancaCartao) values (2, 'CARTAO', 'N', 'S', 'S')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO VISA')");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC, Inativo) "
               "values (1, 'VISA', 1, 2, 30, 1, 0)");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC, Inativo) "
               "values (2, 'VISA ELECTRON', 0, 1, 1, 1, 0)");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, Inativo) "
               "values (3, 'VISA NOVA', 0, 1, 1, 0)");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC, Inativo) "
               "values (4, 'VISA ANTIGA', 0, 1, 1, 1, 1)");
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const int tr = w->TerminalAtual()->CodTR;
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("D600");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << dialogos.Textos().join("|").toStdString();
    Clica(Controle<QWidget>(w, "ed1CodFinal"));
    Digita("2");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("ed1VF"));

    QStringList clientes, bandeiras, outraVez;
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Recebimento em cartão");
            auto* cliente = Controle<QLineEdit>(d, "dbleClienteCartao");
            EXPECT_EQ(cliente->text(), "JOAO DA SILVA");
            Clica(cliente);
            cliente->selectAll();
            Digita("JO");
            EscolheNaLista("Clientes", "JOSE PEREIRA", clientes, 1, {}, {"Código", "Nome"});
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodCliCartao")->text(), "2");
            EXPECT_EQ(cliente->text(), "JOSE PEREIRA");
            ASSERT_TRUE(EsperaFoco("mseCodBan")) << NomeFoco().toStdString();

            auto* bandeira = Controle<QLineEdit>(d, "dbleDesBan");
            Clica(bandeira);
            Digita("VISA");
            EscolheNaLista("Descrição da bandeira", "VISA NOVA", bandeiras, 1, "/tmp/caixa/lista_bandeiras.png",
                           {"Código", "Descrição"});
            EXPECT_TRUE(dialogos.Textos().contains("Unidade de custo não definida para essa bandeira!"))
                << dialogos.Textos().join("|").toStdString();
            EXPECT_EQ(bandeira->text(), "");
            EXPECT_EQ(Controle<QLineEdit>(d, "mseCodBan")->text(), "");

            Clica(bandeira);
            Digita("VISA");
            EscolheNaLista("Descrição da bandeira", "VISA ELECTRON", outraVez, 1);
            EXPECT_EQ(Controle<QLineEdit>(d, "mseCodBan")->text(), "2");
            EXPECT_EQ(bandeira->text(), "VISA ELECTRON");
            EXPECT_EQ(Controle<QLineEdit>(d, "edtParcelas")->text(), "1");
            EXPECT_FALSE(Controle<QLineEdit>(d, "edtParcelas")->isEnabled());
            ASSERT_TRUE(EsperaFoco("edtNumComprov")) << NomeFoco().toStdString();
            Digita("nsu7");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "cartão");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString() << NomeFoco().toStdString();
    // The inactive brand is not offered.
    EXPECT_EQ(bandeiras, QStringList({"VISA", "VISA ELECTRON", "VISA NOVA"}));
    EXPECT_EQ(outraVez, bandeiras);
    EXPECT_EQ(clientes, QStringList({"JOAO DA SILVA", "JOSE PEREIRA"}));
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From LancamentosCartao Where IdCxa = ?", {tr}).toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodCli || '|' || CodBan || '|' || NumComprov From LancamentosCartao Where IdCxa = ?", {tr}).toString(),
              "2|2|NSU7");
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
                    ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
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

// Customer, bank and supplier of a cheque chosen from their lists: each choice fills the code, the
// name and what the code field's check fills, moves on, and the cheque is written with the codes.
TEST_F(ListasCaixaDb, ChequeEscolheClienteBancoEFornecedorPelasListas) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const TEscolha casos[] = {
        {"dbleNomeCliCh", "JO", "Clientes", {"Código", "Nome", "Nome Fantasia"}, {"JOAO DA SILVA", "JOSE PEREIRA"}, "JOSE PEREIRA", "edtCodCliCh", "2",
         "edtNumBco", "/tmp/caixa/lista_cheque_clientes.png"},
        {"dbleDesBco", "B", "Bancos", {"Número ", "Banco"}, {"BANCO DO BRASIL", "BRADESCO"}, "BRADESCO", "edtNumBco", "237", "edtNumAgencia",
         "/tmp/caixa/lista_cheque_bancos.png"},
        {"dbleNomeForCh", "", "Fornecedores",
         {"Código", "Fornecedor", "Nome de fantasia", "Endereço", "Número", "Complemento", "Bairro", "Cidade", "UF"},
         {"AUTOPECAS SUL", "DISTRIBUIDORA NORTE"}, "AUTOPECAS SUL", "edtCodForCh", "5", "edtObs", "/tmp/caixa/lista_cheque_fornecedores.png"},
    };
    NoChequeDaPagina(w, [&](TfrmChequeCaixa* d) {
        for (const auto& c : casos) Escolhe(d, c);
        EXPECT_EQ(Controle<QLabel>(d, "lblChequeDevolvido")->text(), "Cliente possui cheque devolvido!");
        orvteste::SalvaTela(d, QStringLiteral("caixa/cheque_caixa_listas.png"));
        for (const auto& [campo, texto] : {std::pair{"edtNumAgencia", "1234"}, {"edtContaCorrente", "998877"}, {"edtNumCheque", "000123"}, {"edtValorCh", "150"}}) {
            EXPECT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, campo)));
            EXPECT_TRUE(EsperaFoco(campo));
            Substitui(texto);
        }
        FechaCom(d, Qt::Key_C);
    });
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From Cheques Where Item <> 90").toInt() == 1; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodCli || '|' || NumBco || '|' || CodFor From Cheques Where Item <> 90").toString(), "2|237|5");
}

// Codes typed fill the names and move on; a code or a name that matches nothing says so, leaves
// the code empty and keeps the focus.
TEST_F(ListasCaixaDb, ChequeCodigosDigitadosENomesSemResultado) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const struct {
        const char *codigo, *texto, *nome, *valorNome, *foco;
    } achados[] = {
        {"edtCodCliCh", "1", "dbleNomeCliCh", "JOAO DA SILVA", "edtNumBco"},
        {"edtNumBco", "341", "dbleDesBco", "ITAU", "edtNumAgencia"},
        {"edtCodForCh", "6", "dbleNomeForCh", "DISTRIBUIDORA NORTE", "edtObs"},
    };
    const struct {
        const char *campo, *texto, *codigo, *nome;
    } perdidos[] = {
        {"edtCodCliCh", "99", "edtCodCliCh", "dbleNomeCliCh"},   {"edtNumBco", "999", "edtNumBco", "dbleDesBco"},
        {"edtCodForCh", "77", "edtCodForCh", "dbleNomeForCh"},   {"dbleNomeCliCh", "NINGUEM", "edtCodCliCh", "dbleNomeCliCh"},
        {"dbleDesBco", "XYZ", "edtNumBco", "dbleDesBco"},        {"dbleNomeForCh", "XYZ", "edtCodForCh", "dbleNomeForCh"},
    };
    NoChequeDaPagina(w, [&](TfrmChequeCaixa* d) {
        for (const auto& c : achados) {
            SCOPED_TRACE(c.codigo);
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, c.codigo)));
            ASSERT_TRUE(EsperaFoco(c.codigo));
            Substitui(c.texto);
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, c.nome)->text(), c.valorNome);
            EXPECT_TRUE(EsperaFoco(c.foco)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        }
        for (const auto& c : perdidos) {
            SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
            if (QString(c.campo) != c.codigo) Controle<QLineEdit>(d, c.codigo)->clear();
            NaoAcha(d, c.campo, c.texto);
            // A code typed stays as typed, without a name; a name typed stays, without a code.
            EXPECT_EQ(Controle<QLineEdit>(d, c.codigo)->text(), QString(c.campo) == c.codigo ? c.texto : "");
            EXPECT_EQ(Controle<QLineEdit>(d, c.nome)->text(), QString(c.campo) == c.codigo ? "" : c.texto);
        }
        FechaCom(d, Qt::Key_N);
    });
}

// The cheque form chosen on a tender line opens the cheque at its bank number: an empty number
// hands over to the bank list, where a single match is taken at once.
TEST_F(ListasCaixaDb, ChequeDaLinhaDeRecebimentoEscolheOBanco) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("D600");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    bool viu = false;
    NoDialogo<TfrmChequeCaixa>(
        [&](TfrmChequeCaixa* d) {
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleNomeCliCh")->text(), "JOAO DA SILVA");
            ASSERT_TRUE(EsperaFoco("edtNumBco")) << NomeFoco().toStdString();
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("dbleDesBco")) << NomeFoco().toStdString();
            Digita("BRA");
            Tecla(Qt::Key_Return);
            EXPECT_EQ(Controle<QLineEdit>(d, "edtNumBco")->text(), "237");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleDesBco")->text(), "BRADESCO");
            EXPECT_TRUE(EsperaFoco("edtNumAgencia")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
            FechaCom(d, Qt::Key_N);
        },
        viu);
    Clica(Controle<QWidget>(w, "ed1CodFinal"));
    ASSERT_TRUE(EsperaFoco("ed1CodFinal"));
    Digita("3");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(viu);
}

// "Recebimento múltiplo" and "Pagamento múltiplo": the person and the payment form chosen from
// their lists, then the filter by them; the payment-form list holds every form a document may
// carry, the inactive one and the one hidden from the cashier too.
TEST_F(ListasCaixaDb, MultiplasContasEscolhemPessoaEFinalizadoraPelasListas) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const struct {
        Qt::Key pagina;
        const char* botao;
        TEscolha pessoa;
        const char* documento;
    } casos[] = {
        {Qt::Key_R, "btnMultiContas",
         {"dbleNomeCli", "J", "Clientes", {"Código", "Nome", "Nome Fantasia"}, {"JOAO DA SILVA", "JOSE PEREIRA"}, "JOAO DA SILVA", "edtCodCli", "1",
          "edtDataEmiIni", "/tmp/caixa/lista_multicontas_clientes.png"},
         "301"},
        {Qt::Key_P, "btnMultiPagto",
         {"dbleNomeFor", "", "Fornecedores", {"Código", "Fornecedor", "Nome de fantasia"}, {"AUTOPECAS SUL", "DISTRIBUIDORA NORTE"}, "AUTOPECAS SUL",
          "edtCodFor", "5", "edtDataEmiIni", "/tmp/caixa/lista_multipagto_fornecedores.png"},
         "NF1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        NaSelecaoMultipla(w, c.pagina, c.botao, [&](TSelecaoMultiplaBase* d) {
            Escolhe(d, c.pessoa);
            // An empty payment-form code hands over to the list of every form.
            ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(d, "edtCodFinal")));
            ASSERT_TRUE(EsperaFoco("edtCodFinal"));
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("dbleDesFinal")) << NomeFoco().toStdString();
            QStringList formas;
            EscolheNaLista("Finalizadora", "BOLETO", formas, 1, "/tmp/caixa/lista_multiplas_finalizadoras.png", {"Código", "Finalizadora"});
            EXPECT_EQ(formas, QStringList({"BOLETO", "CHEQUE", "CREDITO", "DINHEIRO", "PIX", "VELHA"}));
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodFinal")->text(), "7");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleDesFinal")->text(), "BOLETO");
            EXPECT_TRUE(EsperaFoco("btnFiltrar")) << NomeFoco().toStdString();
            orvteste::SalvaTela(d, QString(c.pessoa.foto).replace(".png", "_janela.png"));
            Tecla(Qt::Key_F, Qt::AltModifier);
            auto* grade = Controle<QTableWidget>(d, "dbgContas");
            EXPECT_TRUE(Espera([&] { return grade->rowCount() == 1; })) << dialogos.Textos().join("|").toStdString();
            if (grade->rowCount() == 1) {
                EXPECT_EQ(grade->item(0, 2)->text(), c.documento);
            }
            // "&Limpar" clicks a moment after its key.
            Tecla(Qt::Key_L, Qt::AltModifier);
            EXPECT_TRUE(Espera([&] { return grade->rowCount() == 0; }));
            EXPECT_TRUE(EsperaFoco(c.pessoa.codigo)) << NomeFoco().toStdString();

            for (const auto& [campo, texto] : {std::pair{c.pessoa.lista, "NINGUEM"}, {c.pessoa.codigo, "99"}, {"dbleDesFinal", "XYZ"}, {"edtCodFinal", "99"}})
                NaoAcha(d, campo, texto);
            EXPECT_EQ(Controle<QLineEdit>(d, c.pessoa.lista)->text(), "");   // the unknown code cleared the name
            Tecla(Qt::Key_Escape);
        });
    }
}

// The selection windows go with the terminal that made them: after the terminal is closed and
// opened again, "Recebimento múltiplo" and "Pagamento múltiplo" open a new window.
TEST_F(ListasCaixaDb, JanelasMultiplasAbremDeNovoComOTerminalReaberto) {
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        AbreMenu("mamTR");
        auto* w = EsperaJanela<TfrmTerminalCaixa>();
        ASSERT_NE(w, nullptr);
        if (!w->TerminalAtual()) {
            dialogos.Respostas = {true};
            Tecla(Qt::Key_F3);
        }
        ASSERT_TRUE(Espera([&] { return w->TerminalAtual().has_value(); })) << dialogos.Textos().join("|").toStdString();
        for (const auto& [pagina, botao, codigo] : {std::tuple{Qt::Key_R, "btnMultiContas", "edtCodCli"}, {Qt::Key_P, "btnMultiPagto", "edtCodFor"}})
            NaSelecaoMultipla(w, pagina, botao, [&](TSelecaoMultiplaBase*) {
                EXPECT_TRUE(EsperaFoco(codigo)) << NomeFoco().toStdString();
                Tecla(Qt::Key_Escape);
            });
        QPointer<TfrmTerminalCaixa> janela(w);
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        dialogos.Respostas = {true};
        Tecla(Qt::Key_Escape);
        ASSERT_TRUE(Espera([&] { return janela.isNull(); })) << dialogos.Textos().join("|").toStdString();
    }
}
