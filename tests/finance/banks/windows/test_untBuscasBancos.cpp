// The code-and-name fields of the bank, cheque and card windows as a clerk uses them from the main
// window: part of a name (or trade name) typed, Enter or F4, the row taken by the arrows and Enter;
// the code, the name and what is printed or saved; an unknown code said and the focus kept; the
// main cash left out where it cannot be chosen; "Limpar" of the cost units.
#include "finance/banks/windows/untBandeiras.h"
#include "finance/banks/windows/untContas.h"
#include "finance/banks/windows/untRelBancos.h"
#include "finance/banks/windows/untTotalizadoresCartao.h"
#include "foundation/windows/JanelaFechamento.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "platform/windows/untVisualizacao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

class BuscasBancosJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli) values (10, 'OFICINA DO ZE', 'ZE DOS FREIOS')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, NomeFantCli) values (11, 'MARIA SILVA', 'AUTO MARIA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (12, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (5, 'DISTRIBUIDORA SUL', 'REDE CARTOES')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (6, 'PAGAMENTOS SA', 'CIELO')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO DO BRASIL CC')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO ITAU CC')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta, Inativo) values (3, 'BANCO FECHADO', 'S')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (5, 'D', 'DESPESAS FIXAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (6, 'C', 'RECEITAS DE VENDAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (11, 'ALUGUEL', 5)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (21, 'VENDAS BALCAO', 6)");
        ExecutaSQL("Update or Insert into Bancos (CodBco, DesBco) values (1, 'BANCO DO BRASIL') Matching (CodBco)");
        const char* cheque = "Insert into Cheques (Item, CodCli, NumBco, NumAgencia, NumCheque, DataVenc, DataEntr, Valor, Emitente, Status) "
                             "values (?, ?, '001', '1234', ?, '2026-12-20', '2026-12-01', ?, ?, 'C')";
        ExecutaSQL(cheque, {1, 10, "900001", 1250.0, "ZE DOS FREIOS"});
        ExecutaSQL(cheque, {2, 11, "900002", 3400.5, "MARIA SILVA"});
        const char* lanc = "Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo, SaldoExato) "
                           "values (?, ?, 'ANA', '2026-12-10', ?, ?, ?, ?, ?)";
        ExecutaSQL(lanc, {1, 1, 21, "DEPOSITO BALCAO BB", 1000.0, 1000.0, 1000.0});
        ExecutaSQL(lanc, {2, 1, 11, "ALUGUEL LOJA ITAU", -2500.0, -2500.0, -2500.0});
        orv::InstalaVisualizacao();
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    QString UltimaMensagem() const { return dialogos.Textos().value(dialogos.Textos().size() - 1); }

    // The window opened by its menu entry from the keyboard, once it is the active one.
    QWidget* Abre(const QString& menu, const QString& janela) {
        if (!AbrePorTeclas(menu)) {
            ADD_FAILURE() << "menu " << menu.toStdString();
            return nullptr;
        }
        QWidget* achada = nullptr;
        Espera([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == janela && w->isVisible() && w->isActiveWindow()) achada = w;
            return achada != nullptr;
        });
        if (!achada) ADD_FAILURE() << "janela " << janela.toStdString();
        return achada;
    }
    // Alt+I into the preview; its first page, closed by Esc.
    QString Imprime() {
        QString pagina;
        roteiro.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            pagina = v->Documento()->TextoPagina(0);
            Tecla(Qt::Key_Escape);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        return pagina;
    }
    // The codes the open list shows, then the arrows down (the first one from its search box into
    // the rows) and Enter on the row wanted, `linha` rows below the first.
    void EscolheNaLista(QStringList& oferecidos, int linha) {
        roteiro.Quando<TfrmDbzLookupEditForm>([&oferecidos, linha](TfrmDbzLookupEditForm* l) {
            for (int i = 0; i < l->dbgrList()->model()->rowCount(); ++i) oferecidos << l->dbgrList()->model()->index(i, 0).data().toString();
            for (int i = 0; i <= linha; ++i) Tecla(Qt::Key_Down);
            Tecla(Qt::Key_Return);
        }, "lista");
    }
};

// Every name field of the two reports and of the card totals: the row found by part of its name or
// trade name (several matches: the list, the row taken by the arrows), its code and name filled,
// the focus on the field after the name.
TEST_F(BuscasBancosJanelaDb, NomesPorParteDaPalavra) {
    const struct {
        const char* menu;
        const char* janela;
        const char* codigo;
        const char* nome;
        const char* digitado;
        Qt::Key tecla;
        QStringList lista;  // the codes the list offers (empty: one match, taken at once)
        int setas;
        const char* codigoEsperado;
        const char* nomeEsperado;
        const char* depois;
    } casos[] = {
        {"mamRelCheques", "frmRelCheques", "edtCodCli", "dbleNomeCli", "freios", Qt::Key_Return, {}, 0, "10", "OFICINA DO ZE", "edtCodFor"},
        {"mamRelCheques", "frmRelCheques", "edtCodCli", "dbleNomeCli", "silva", Qt::Key_F4, {"12", "11"}, 1, "11", "MARIA SILVA", "edtCodFor"},
        {"mamRelCheques", "frmRelCheques", "edtCodFor", "dbleNomeFor", "cartoes", Qt::Key_Return, {}, 0, "5", "DISTRIBUIDORA SUL", "edtEmitente"},
        {"menRelLancUc", "frmRelLancUC", "edtCodUC", "dbleNomeUC", "itau", Qt::Key_Return, {}, 0, "2", "BANCO ITAU CC", "edtCodGrupo"},
        {"menRelLancUc", "frmRelLancUC", "edtCodUC", "dbleNomeUC", "", Qt::Key_F4, {"1", "3", "2", "0"}, 3, "0", "CAIXA", "edtCodGrupo"},
        {"menRelLancUc", "frmRelLancUC", "edtCodGrupo", "dbleNomeGrupo", "fixas", Qt::Key_Return, {}, 0, "5", "DESPESAS FIXAS", "edtCodConta"},
        {"menRelLancUc", "frmRelLancUC", "edtCodConta", "dbleNomeConta", "alug", Qt::Key_Return, {}, 0, "11", "ALUGUEL", "cbxListar"},
        {"mamTCartoes", "frmTotalizadoresCartao", "edtCodFor", "dbleNomeFor", "cielo", Qt::Key_Return, {}, 0, "6", "PAGAMENTOS SA",
         "edtPeriodoIni"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.janela) + " " + c.nome + " " + c.digitado);
        QWidget* j = Abre(c.menu, c.janela);
        ASSERT_NE(j, nullptr);
        ASSERT_TRUE(TabAte(c.nome));
        Digita(c.digitado);
        QStringList oferecidos;
        if (!c.lista.isEmpty()) EscolheNaLista(oferecidos, c.setas);
        Tecla(c.tecla);
        ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
        // The offscreen platform gives the activation back to no window when the list closes.
        ASSERT_TRUE(Reativa(j));
        EXPECT_EQ(oferecidos, c.lista);
        EXPECT_EQ(Controle<QLineEdit>(j, c.codigo)->text(), c.codigoEsperado);
        EXPECT_EQ(Controle<QLineEdit>(j, c.nome)->text(), c.nomeEsperado);
        EXPECT_EQ(NomeFoco(), c.depois);
        SalvaTela(j, QStringLiteral("buscas83/%1-%2.png").arg(c.janela, c.nome));
        EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
        j->close();
        ASSERT_TRUE(Espera([&] { return !j->isVisible(); }));
        menu->activateWindow();
        ASSERT_TRUE(Espera([&] { return menu->isActiveWindow(); }));
    }
}

// What the chosen rows print: the cheques of the customer found by his trade name, and the ledger
// of the unit found by part of its name.
TEST_F(BuscasBancosJanelaDb, RelatoriosImprimemOQueFoiEscolhido) {
    QWidget* c = Abre("mamRelCheques", "frmRelCheques");
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(TabAte("dbleNomeCli"));
    Digita("auto maria");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QLineEdit>(c, "edtCodCli")->text(), "11");
    const QString cheques = Imprime();
    EXPECT_TRUE(cheques.contains("Cliente : 11 - MARIA SILVA")) << cheques.toStdString();
    EXPECT_TRUE(cheques.contains("900002")) << cheques.toStdString();
    EXPECT_FALSE(cheques.contains("900001")) << cheques.toStdString();
    c->close();

    QWidget* l = Abre("menRelLancUc", "frmRelLancUC");
    ASSERT_NE(l, nullptr);
    ASSERT_TRUE(TabAte("edtDataIni"));
    Tecla(Qt::Key_Home);
    Digita("01122026");
    ASSERT_TRUE(TabAte("dbleNomeUC"));
    Digita("itau");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Controle<QLineEdit>(l, "edtCodUC")->text(), "2");
    const QString razao = Imprime();
    EXPECT_TRUE(razao.contains("ALUGUEL LOJA ITAU")) << razao.toStdString();
    EXPECT_FALSE(razao.contains("DEPOSITO BALCAO BB")) << razao.toStdString();
}

// An unknown code says so, the field goes back to what it held and keeps the focus; typed and left
// for "&Imprimir" at once, it is refused the same way and nothing is printed.
TEST_F(BuscasBancosJanelaDb, CodigoDesconhecidoFicaNoCampo) {
    QWidget* c = Abre("mamRelCheques", "frmRelCheques");
    ASSERT_NE(c, nullptr);
    const struct {
        const char* codigo;
        const char* digitado;
        const char* mensagem;
        bool imprime;  // Alt+I straight after typing instead of Enter
    } casos[] = {
        {"edtCodCli", "999", "Cliente não encontrado!", false},
        {"edtCodCli", "998", "Cliente não encontrado!", true},
        {"edtCodFor", "77", "Repasse inválido!", false},
        {"edtCodFor", "78", "Repasse inválido!", true},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.codigo) + " " + k.digitado);
        ASSERT_TRUE(TabAte(k.codigo));
        dialogos.Mensagens.clear();
        Digita(k.digitado);
        Tecla(k.imprime ? Qt::Key_I : Qt::Key_Return, k.imprime ? Qt::AltModifier : Qt::NoModifier);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        EXPECT_EQ(dialogos.Textos(), QStringList({k.mensagem}));
        EXPECT_EQ(NomeFoco(), k.codigo);
        EXPECT_TRUE(Controle<QLineEdit>(c, k.codigo)->text().isEmpty());
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
    }
    // With the field as it was, the report prints.
    EXPECT_TRUE(Imprime().contains("RELATORIO DE CHEQUES"));
}

// The unit that receives a brand's money: the main cash and an inactive unit are never offered nor
// taken, by name or by code (Enter keeps the focus, Confirmar saves nothing); the unit chosen from
// the list is the one saved.
TEST_F(BuscasBancosJanelaDb, UnidadeDaBandeiraSemCaixa) {
    auto* j = static_cast<TfrmBandeiras*>(Abre("mamBandeiras", "frmBandeiras"));
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_I, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dbleDesBan"));
    Digita("ELO");
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtTaxa"), "2,99"));
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtDias"), "30"));
    for (const char* codigo : {"0", "3"}) {
        SCOPED_TRACE(codigo);
        ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtCodUC"), codigo));
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_Return);
        EXPECT_EQ(dialogos.Textos(), QStringList({"Unidade de custo não encontrada!"}));
        EXPECT_EQ(NomeFoco(), "edtCodUC");
        EXPECT_TRUE(Controle<QLineEdit>(j, "dbleNomeUC")->text().isEmpty());
    }
    // Typed and confirmed at once: refused, nothing saved.
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtCodUC"), "0"));
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Unidade de custo não encontrada!"}));
    EXPECT_EQ(ValorSQL("Select Count(*) From Bandeiras").toInt(), 0);

    ASSERT_TRUE(TabAte("dbleNomeUC"));
    Digita("banco");
    QStringList oferecidos;
    EscolheNaLista(oferecidos, 1);
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Reativa(j));
    EXPECT_EQ(oferecidos, QStringList({"1", "2"}));
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodUC")->text(), "2");
    EXPECT_EQ(Controle<QLineEdit>(j, "dbleNomeUC")->text(), "BANCO ITAU CC");
    EXPECT_EQ(NomeFoco(), "btnConfirmar");
    SalvaTela(j, "buscas83/bandeira.png");
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From Bandeiras").toInt() == 1; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select DesBan || '|' || CodUC || '|' || DiasCredito From Bandeiras").toString(), "ELO|2|30");
}

// The card totals of the operator found by his trade name are stored under his code.
TEST_F(BuscasBancosJanelaDb, TotalDoFornecedorPeloNomeFantasia) {
    QWidget* j = Abre("mamTCartoes", "frmTotalizadoresCartao");
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(TabAte("dbleNomeFor"));
    Digita("rede");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(j, "edtCodFor")->text(), "5");
    Tecla(Qt::Key_F, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !Controle<QLineEdit>(j, "edtCodFor")->isEnabled(); })) << UltimaMensagem().toStdString();
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return Controle<QWidget>(j, "pnlInclusao")->isVisible(); }));
    ASSERT_TRUE(DigitaNoCampo(Controle<QLineEdit>(j, "edtValor"), "15.432,10"));
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Count(*) From TotalizadoresCartao").toInt() == 1; })) << UltimaMensagem().toStdString();
    EXPECT_EQ(ValorSQL("Select CodFor From TotalizadoresCartao").toInt(), 5);
    EXPECT_DOUBLE_EQ(ValorSQL("Select Valor From TotalizadoresCartao").toDouble(), 15432.10);
}

// Cost units: the name search never offers the main cash; "Limpar" goes on in Alteração from
// Exclusão and Pesquisa (and from Alteração), and stays in Inclusão there.
TEST_F(BuscasBancosJanelaDb, UnidadesSemCaixaELimparVaiParaAlteracao) {
    auto* j = static_cast<TfrmContas*>(Abre("mamContas", "frmContas"));
    ASSERT_NE(j, nullptr);
    Tecla(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("edtCodConta"));
    ASSERT_TRUE(TabAte("dbleDescConta"));
    Digita("CAI");
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos(), QStringList({"Conta não encontrada!"}));
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtCodConta")->text().isEmpty());

    // The refused name is still on screen: the first change of mode asks before it goes.
    dialogos.Perguntas.clear();
    dialogos.Respostas = {true};
    auto* status = Controle<QLabel>(j, "pnlStatus");
    const struct {
        Qt::Key modo;
        const char* antes;
        const char* depois;
    } casos[] = {
        {Qt::Key_E, "Exclusão", "Alteração"},
        {Qt::Key_P, "Pesquisa", "Alteração"},
        {Qt::Key_A, "Alteração", "Alteração"},
        {Qt::Key_I, "Inclusão", "Inclusão"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antes);
        ASSERT_TRUE(Reativa(j));
        Tecla(c.modo, Qt::ControlModifier);
        ASSERT_TRUE(Espera([&] { return status->text().contains(c.antes); })) << status->text().toStdString();
        if (c.modo == Qt::Key_E) {
            EXPECT_EQ(dialogos.Perguntas, QStringList{orv::kMsgDadosDigitadosPerdidos});
        }
        if (c.modo != Qt::Key_I) {
            ASSERT_TRUE(EsperaFoco("edtCodConta"));
            Digita("2");
            Tecla(Qt::Key_Return);
            ASSERT_EQ(Controle<QLineEdit>(j, "dbleDescConta")->text(), "BANCO ITAU CC");
        } else {
            Digita("BANCO NOVO");
        }
        ASSERT_TRUE(TeclaDoBotao(Controle<QPushButton>(j, "btnLimpar"), Qt::Key_L));
        ASSERT_TRUE(Espera([&] { return status->text().contains(c.depois); })) << status->text().toStdString();
        EXPECT_TRUE(Controle<QLineEdit>(j, "dbleDescConta")->text().isEmpty());
        EXPECT_EQ(NomeFoco(), c.modo == Qt::Key_I ? "dbleDescConta" : "edtCodConta");
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From Contas").toInt(), 4);
}
