// The pop-up lists of the cheque dialog and of the windows of several receivables or payables, as
// a cashier uses them from the keyboard: part of a name and Enter open the list, Enter picks the
// row and fills code and name through the code field's own check; a code typed fills the name; a
// name or code that matches nothing says so and leaves the code empty.
#include "finance/caixa/windows/untChequeCaixa.h"
#include "finance/caixa/windows/untMultiContas.h"
#include "finance/caixa/windows/untTerminalCaixa.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"

#include <QAbstractButton>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

class ListasCaixaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli) values (2, 'JOSE PEREIRA', 'JP PECAS')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (3, 'MARIA')");
        // Customer 2 has a cheque that came back.
        ExecutaSQL("Insert into Cheques (Item, CodCli, NumBco, Valor, Status) values (90, 2, '1', 10, 'V')");
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL')");
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (237, 'BRADESCO')");
        ExecutaSQL("Insert into Bancos (CodBco, DesBco) values (341, 'ITAU')");
        ExecutaSQL("Insert into UF (CodUF, DesUF) values ('RS', 'RIO GRANDE DO SUL')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'PORTO ALEGRE', 'RS')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor, EndFor, NumEndFor, BairroFor, CodCidade, CodUF) "
                   "values (5, 'AUTOPECAS SUL', 'SULPECAS', 'RUA A', '10', 'CENTRO', 1, 'RS')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'DISTRIBUIDORA NORTE')");
        // Cash and cheque at the cashier, the credit form, a form the cashier never sees and an
        // inactive one: documents may carry either of the last two.
        for (const auto& [cod, des, inativa, mostra, cheque, cred] :
             {std::tuple{1, "DINHEIRO", "N", "S", "N", "N"}, {3, "CHEQUE", "N", "S", "S", "N"}, {5, "CREDITO", "N", "S", "N", "S"},
              {7, "BOLETO", "N", "N", "N", "N"}, {8, "VELHA", "S", "S", "N", "N"}})
            ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, MostrarCx, CadastraCheques, FinalCred) values (?, ?, ?, ?, ?, ?)",
                       {cod, des, inativa, mostra, cheque, cred});
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'S', FecharCxDif = 'N'");
        // Open receivables and payables, one of each paid by boleto.
        for (const auto& [doc, final] : {std::pair{"301", 7}, {"302", 1}}) {
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodFinal, CodConta) values (1, ?, 100, Current_Date, ?, 10)", {doc, final});
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, ?, 1, 100, Current_Date)", {doc});
        }
        for (const auto& [doc, final] : {std::pair{"NF1", 7}, {"NF2", 1}}) {
            ExecutaSQL("Insert into CtPagar (CodFor, Documento, ValFat, DataEmi, CodFinal) values (5, ?, 80, Current_Date, ?)", {doc, final});
            ExecutaSQL("Insert into CtItPag (CodFor, Documento, NPrest, ValPrest, DataVenc) values (5, ?, 1, 80, Current_Date)", {doc});
        }
        QDir().mkpath(QStringLiteral("/tmp/caixa"));
    }

    static bool SemModal() { return QApplication::activeModalWidget() == nullptr; }

    // The terminal from the main window, on a new shift of the user.
    TfrmTerminalCaixa* AbreTurno() {
        AbreMenu("mamTR");
        auto* w = EsperaJanela<TfrmTerminalCaixa>();
        if (!w) return nullptr;
        dialogos.Respostas = {true};
        Tecla(Qt::Key_F3);
        if (!Espera([&] { return w->TerminalAtual().has_value(); })) return nullptr;
        w->activateWindow();
        return Espera([&] { return w->isActiveWindow(); }) ? w : nullptr;
    }

    // Puts `texto` into the focused field in place of what it holds.
    static void Substitui(const QString& texto) {
        Tecla(Qt::Key_A, Qt::ControlModifier);
        Tecla(Qt::Key_Delete);
        Digita(texto);
    }

    // Enter in the focused list field, inside a dialog: the list must open with `titulo` and its
    // column titles; its rows (column `coluna`) go to `vistas`, and the row showing `escolha` is
    // picked with the arrow keys and Enter. A screenshot of the open list goes to `foto`.
    void EscolheNaLista(const QString& titulo, const QStringList& colunas, const QString& escolha, QStringList& vistas, const QString& foto,
                        int coluna = 1) {
        bool abriu = false;
        roteiro.Quando<TfrmDbzLookupEditForm>(
            [=, &vistas, &abriu](TfrmDbzLookupEditForm* l) {
                abriu = true;
                EXPECT_EQ(l->windowTitle(), titulo);
                auto* m = l->dbgrList()->model();
                QStringList titulos;
                for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
                EXPECT_EQ(titulos, colunas);
                for (int r = 0; r < m->rowCount(); ++r) vistas << m->data(m->index(r, coluna)).toString();
                l->grab().save(foto);
                l->dbgrList()->setFocus();
                for (int i = 0; i < vistas.indexOf(escolha); ++i) Tecla(Qt::Key_Down);
                Tecla(Qt::Key_Return);
            },
            "lista " + titulo);
        Tecla(Qt::Key_Return);   // returns once the list is closed
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
        EXPECT_TRUE(abriu) << titulo.toStdString();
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
    // The cheque dialog opened by the "C&heques" page's include; closed by its own keys.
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
};

}  // namespace

// Customer, bank and supplier of a cheque chosen from their lists: each choice fills the code, the
// name and what the code field's check fills, moves on, and the cheque is written with the codes.
TEST_F(ListasCaixaDb, ChequeEscolheClienteBancoEFornecedorPelasListas) {
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    const struct {
        const char *lista, *texto, *titulo;
        QStringList colunas, linhas;
        const char *escolha, *codigo, *valorCodigo, *foco, *foto;
    } casos[] = {
        {"dbleNomeCliCh", "JO", "Clientes", {"Código", "Nome", "Nome Fantasia"}, {"JOAO DA SILVA", "JOSE PEREIRA"}, "JOSE PEREIRA", "edtCodCliCh", "2",
         "edtNumBco", "/tmp/caixa/lista_cheque_clientes.png"},
        {"dbleDesBco", "B", "Bancos", {"Número ", "Banco"}, {"BANCO DO BRASIL", "BRADESCO"}, "BRADESCO", "edtNumBco", "237", "edtNumAgencia",
         "/tmp/caixa/lista_cheque_bancos.png"},
        {"dbleNomeForCh", "", "Fornecedores",
         {"Código", "Fornecedor", "Nome de fantasia", "Endereço", "Número", "Complemento", "Bairro", "Cidade", "UF"},
         {"AUTOPECAS SUL", "DISTRIBUIDORA NORTE"}, "AUTOPECAS SUL", "edtCodForCh", "5", "edtObs", "/tmp/caixa/lista_cheque_fornecedores.png"},
    };
    NoChequeDaPagina(w, [&](TfrmChequeCaixa* d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.lista);
            auto* lista = Controle<QLineEdit>(d, c.lista);
            lista->setFocus();
            ASSERT_TRUE(EsperaFoco(c.lista)) << NomeFoco().toStdString();
            Substitui(c.texto);
            QStringList vistas;
            EscolheNaLista(QString::fromUtf8(c.titulo), c.colunas, c.escolha, vistas, c.foto);
            EXPECT_EQ(vistas, c.linhas);
            EXPECT_EQ(Controle<QLineEdit>(d, c.codigo)->text(), c.valorCodigo);
            EXPECT_EQ(lista->text(), c.escolha);
            EXPECT_TRUE(EsperaFoco(c.foco)) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
        }
        EXPECT_EQ(Controle<QLabel>(d, "lblChequeDevolvido")->text(), "Cliente possui cheque devolvido!");
        d->grab().save("/tmp/caixa/cheque_caixa_listas.png");
        for (const auto& [campo, texto] : {std::pair{"edtNumAgencia", "1234"}, {"edtContaCorrente", "998877"}, {"edtNumCheque", "000123"}, {"edtValorCh", "150"}}) {
            Controle<QWidget>(d, campo)->setFocus();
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
        const char *campo, *texto, *codigo, *valorCodigo, *nome, *valorNome, *foco;
        bool aviso;
    } casos[] = {
        {"edtCodCliCh", "1", "edtCodCliCh", "1", "dbleNomeCliCh", "JOAO DA SILVA", "edtNumBco", false},
        {"edtNumBco", "341", "edtNumBco", "341", "dbleDesBco", "ITAU", "edtNumAgencia", false},
        {"edtCodForCh", "6", "edtCodForCh", "6", "dbleNomeForCh", "DISTRIBUIDORA NORTE", "edtObs", false},
        {"edtCodCliCh", "99", "edtCodCliCh", "99", "dbleNomeCliCh", "", "edtCodCliCh", true},
        {"edtNumBco", "999", "edtNumBco", "999", "dbleDesBco", "", "edtNumBco", true},
        {"edtCodForCh", "77", "edtCodForCh", "77", "dbleNomeForCh", "", "edtCodForCh", true},
        {"dbleNomeCliCh", "NINGUEM", "edtCodCliCh", "", "dbleNomeCliCh", "NINGUEM", "dbleNomeCliCh", true},
        {"dbleDesBco", "XYZ", "edtNumBco", "", "dbleDesBco", "XYZ", "dbleDesBco", true},
        {"dbleNomeForCh", "XYZ", "edtCodForCh", "", "dbleNomeForCh", "XYZ", "dbleNomeForCh", true},
    };
    NoChequeDaPagina(w, [&](TfrmChequeCaixa* d) {
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
            Controle<QLineEdit>(d, c.codigo)->clear();
            Controle<QWidget>(d, c.campo)->setFocus();
            ASSERT_TRUE(EsperaFoco(c.campo));
            Substitui(c.texto);
            const int avisos = dialogos.Textos().size();
            Tecla(Qt::Key_Return);
            EXPECT_EQ(QApplication::activeModalWidget(), static_cast<QWidget*>(d)) << "a lista ficou aberta";
            EXPECT_EQ(dialogos.Textos().mid(avisos), c.aviso ? QStringList{"Registro não encontrado!"} : QStringList{});
            EXPECT_EQ(Controle<QLineEdit>(d, c.codigo)->text(), c.valorCodigo);
            EXPECT_EQ(Controle<QLineEdit>(d, c.nome)->text(), c.valorNome);
            EXPECT_TRUE(EsperaFoco(c.foco)) << NomeFoco().toStdString();
        }
        FechaCom(d, Qt::Key_N);
    });
}

// The cheque form chosen on a tender line opens the cheque at its bank number: an empty number
// hands over to the bank list, where a single match is taken at once.
TEST_F(ListasCaixaDb, ChequeDaLinhaDeRecebimentoEscolheOBanco) {
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi, CodConta) values (1, 'D300', 300, Current_Date, 10)");
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, 'D300', 1, 300, Current_Date)");
    auto* w = AbreTurno();
    ASSERT_NE(w, nullptr) << dialogos.Textos().join("|").toStdString();
    Tecla(Qt::Key_R, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("mseCodCli")) << NomeFoco().toStdString();
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("D300");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleNPrest"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDesconto")) << NomeFoco().toStdString() << dialogos.Textos().join("|").toStdString();
    bool viu = false;
    NoDialogo<TfrmChequeCaixa>([&](TfrmChequeCaixa* d) {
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
    }, viu);
    Controle<QWidget>(w, "ed1CodFinal")->setFocus();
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
        const char *botao, *lista, *texto, *titulo;
        QStringList colunas, linhas;
        const char *escolha, *codigo, *valorCodigo, *documento, *foto;
    } casos[] = {
        {Qt::Key_R, "btnMultiContas", "dbleNomeCli", "J", "Clientes", {"Código", "Nome", "Nome Fantasia"}, {"JOAO DA SILVA", "JOSE PEREIRA"},
         "JOAO DA SILVA", "edtCodCli", "1", "301", "/tmp/caixa/lista_multicontas_clientes.png"},
        {Qt::Key_P, "btnMultiPagto", "dbleNomeFor", "", "Fornecedores", {"Código", "Fornecedor", "Nome de fantasia"},
         {"AUTOPECAS SUL", "DISTRIBUIDORA NORTE"}, "AUTOPECAS SUL", "edtCodFor", "5", "NF1", "/tmp/caixa/lista_multipagto_fornecedores.png"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao);
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        Tecla(c.pagina, Qt::AltModifier);
        bool viu = false;
        NoDialogo<TSelecaoMultiplaBase>([&](TSelecaoMultiplaBase* d) {
            auto* lista = Controle<QLineEdit>(d, c.lista);
            lista->setFocus();
            ASSERT_TRUE(EsperaFoco(c.lista));
            Substitui(c.texto);
            QStringList pessoas;
            EscolheNaLista(QString::fromUtf8(c.titulo), c.colunas, c.escolha, pessoas, c.foto);
            EXPECT_EQ(pessoas, c.linhas);
            EXPECT_EQ(Controle<QLineEdit>(d, c.codigo)->text(), c.valorCodigo);
            EXPECT_EQ(lista->text(), c.escolha);
            EXPECT_TRUE(EsperaFoco("edtDataEmiIni")) << NomeFoco().toStdString();

            // An empty payment-form code hands over to the list of every form.
            Controle<QWidget>(d, "edtCodFinal")->setFocus();
            ASSERT_TRUE(EsperaFoco("edtCodFinal"));
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(EsperaFoco("dbleDesFinal")) << NomeFoco().toStdString();
            QStringList formas;
            EscolheNaLista("Finalizadora", {"Código", "Finalizadora"}, "BOLETO", formas, "/tmp/caixa/lista_multiplas_finalizadoras.png");
            EXPECT_EQ(formas, QStringList({"BOLETO", "CHEQUE", "CREDITO", "DINHEIRO", "VELHA"}));
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodFinal")->text(), "7");
            EXPECT_EQ(Controle<QLineEdit>(d, "dbleDesFinal")->text(), "BOLETO");
            EXPECT_TRUE(EsperaFoco("btnFiltrar")) << NomeFoco().toStdString();
            d->grab().save(QString(c.foto).replace(".png", "_janela.png"));
            Tecla(Qt::Key_F, Qt::AltModifier);
            auto* grade = Controle<QTableWidget>(d, "dbgContas");
            EXPECT_TRUE(Espera([&] { return grade->rowCount() == 1; })) << dialogos.Textos().join("|").toStdString();
            if (grade->rowCount() == 1) {
                EXPECT_EQ(grade->item(0, 2)->text(), c.documento);
            }
            Tecla(Qt::Key_L, Qt::AltModifier);
            EXPECT_TRUE(Espera([&] { return grade->rowCount() == 0; }));
            EXPECT_TRUE(EsperaFoco(c.codigo)) << NomeFoco().toStdString();

            // A name or a code that matches nothing.
            for (const auto& [campo, texto] : {std::pair{c.lista, "NINGUEM"}, {c.codigo, "99"}, {"dbleDesFinal", "XYZ"}, {"edtCodFinal", "99"}}) {
                SCOPED_TRACE(campo);
                Controle<QWidget>(d, campo)->setFocus();
                ASSERT_TRUE(EsperaFoco(campo)) << NomeFoco().toStdString();
                Substitui(texto);
                const int avisos = dialogos.Textos().size();
                Tecla(Qt::Key_Return);
                EXPECT_EQ(dialogos.Textos().mid(avisos), QStringList{"Registro não encontrado!"});
                EXPECT_TRUE(EsperaFoco(campo)) << NomeFoco().toStdString();
            }
            EXPECT_EQ(Controle<QLineEdit>(d, c.lista)->text(), "");   // the unknown code cleared the name
            Tecla(Qt::Key_Escape);
        }, viu);
        QTest::mouseClick(Controle<QAbstractButton>(w, c.botao), Qt::LeftButton);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
        EXPECT_TRUE(viu);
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
        for (const auto& [pagina, botao] : {std::pair{Qt::Key_R, "btnMultiContas"}, {Qt::Key_P, "btnMultiPagto"}}) {
            w->activateWindow();
            ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
            Tecla(pagina, Qt::AltModifier);
            bool viu = false;
            NoDialogo<TSelecaoMultiplaBase>([&](TSelecaoMultiplaBase*) {
                EXPECT_TRUE(EsperaFoco(botao == QLatin1String("btnMultiContas") ? "edtCodCli" : "edtCodFor")) << NomeFoco().toStdString();
                Tecla(Qt::Key_Escape);
            }, viu);
            QTest::mouseClick(Controle<QAbstractButton>(w, botao), Qt::LeftButton);
            ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && SemModal(); })) << roteiro.Pendentes().toStdString();
            EXPECT_TRUE(viu) << botao;
        }
        QPointer<TfrmTerminalCaixa> janela(w);
        w->activateWindow();
        ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
        dialogos.Respostas = {true};
        Tecla(Qt::Key_Escape);
        ASSERT_TRUE(Espera([&] { return janela.isNull(); })) << dialogos.Textos().join("|").toStdString();
    }
}
