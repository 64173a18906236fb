// The warranty window driven from the keyboard, opened from "Movimentações" › "Garantias", and the
// claims report from "Relatórios" › "Vendas".
#include "catalog/pesquisa/windows/untPesquisaProduto.h"
#include "logistics/garantias/Garantias.h"
#include "logistics/garantias/windows/untFinalizaGarantia.h"
#include "logistics/garantias/windows/untGarantiaFinanceiro.h"
#include "logistics/garantias/windows/untGarantiaTroca.h"
#include "logistics/garantias/windows/untGarantias.h"
#include "logistics/garantias/windows/untPesquisaGarantia.h"
#include "logistics/garantias/windows/untRelGarantias.h"
#include "platform/ImpressoraTexto.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "logistics/windows/EscolhaNaLista.h"
#include "support/AcionaBotao.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QRadioButton>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Order 7 of customer 10: 2 x product 1 at 1.000,00 with 5 % off the order (items 4.000,00),
// receivable 3.800,00 in two instalments.
class GarantiasJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (1, 'JOAO', 'S')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (2, 'CARTAO', 'N')");
        ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
                   "values (4, '30/60', 0, 0, 'S', 'N', 'N')");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (4, 1, 30)");
        ExecutaSQL("Insert into ParCondPag (CodCondPag, NumPar, NumDias) values (4, 2, 60)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (10, 'OFICINA DO ZE', 'N')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'SKF')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'ROLAMENTO DE RODA', 1, 1, 0)");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, PreVenda, Estoque, PermiteNeg) "
                   "values (1, 'BAR-100', 1, 1, 1000, 10, 'S')");
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado, TotalItens, TotalPed, Desconto) "
                   "values (7, 1, 10, 2, 4, '2026-06-20', 'N', 4000, 3800, 5)");
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, PrecoInf, Desconto) values (7, 1, 4, 1000, 1000, 0)");
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodPed) values (10, '7', '2026-06-20', 3800, 7)");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '7', 1, '7/A', 1900, '2026-07-20')");
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (10, '7', 2, '7/B', 1900, '2026-08-20')");
    }
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        JanelaPrincipalDb::TearDown();
    }
    static int Claim() {
        return ValorSQL("Insert into Garantias (CodGarantia, CodPed, CodPro, Qtd, DataGarantia, Status, Defeito, TipoConcessao) "
                        "values (Gen_Id(Gen_Garantias, 1), 7, 1, 2, '2026-06-25', 0, 'NAO GIRA', 0) Returning CodGarantia")
            .toInt();
    }
    TfrmGarantias* Abre() {
        AbreMenu("mamGarantias");
        auto* j = EsperaJanela<TfrmGarantias>();
        if (j) { EXPECT_TRUE(EsperaFoco("edtCodGarantia")); }
        return j;
    }
    // A button pressed from the keyboard: Alt and its letter, or Tab to it and Space.
    static void Aperta(QWidget* j, const char* nome) {
        auto* b = Controle<QPushButton>(j, nome);
        ASSERT_TRUE(b->isEnabled()) << nome;
        ASSERT_TRUE(orvteste::AcionaPorTecla(b)) << nome;
    }
    // Payment form 2, condition 4 and seller 1, each code looked up by its Enter.
    static void DigitaTroca() {
        Digita("2");
        Tecla(Qt::Key_Return);
        Digita("4");
        Tecla(Qt::Key_Return);
        Digita("1");
        Tecla(Qt::Key_Return);
    }
    static QString Texto(QWidget* j, const char* nome) { return Controle<QLineEdit>(j, nome)->text(); }
    // A step that did not see what it expected closes the dialog: a fatal check inside the modal
    // loop would leave the dialog open and the test waiting for ever.
    static void Desiste(QDialog* d, const QString& esperado) {
        ADD_FAILURE() << "esperado: " << esperado.toStdString() << "; foco em " << NomeFoco().toStdString();
        d->reject();
    }
};

TEST_F(GarantiasJanelaDb, GarantiaAvulsaAteSalvar) {
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Tela de garantias");
    EXPECT_FALSE(Controle<QPushButton>(j, "btnSalvar")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnTroca")->isEnabled());
    roteiro.Quando<orv::TfrmPesquisaProduto>([](orv::TfrmPesquisaProduto*) {
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
    });
    Aperta(j, "btnGarantiaAvulsa");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(EsperaFoco("dbeQtd"));
    EXPECT_EQ(Texto(j, "dbeCodProFabr"), "BAR-100");
    EXPECT_EQ(Controle<QLabel>(j, "lblAvulsa")->text(), "GARANTIA AVULSA");
    Tecla(Qt::Key_Backspace);
    Digita("3");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "dbmDefeito");
    Digita("rolamento com folga");
    Tecla(Qt::Key_Return);
    ASSERT_EQ(NomeFoco(), "dbmObs");
    Digita("cliente trouxe na caixa");
    // The customer, typed and looked up by Enter, which moves to the defect.
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtCodCliAvulsa"), "10"));
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(j, "edtNomeCliAvulsa"), "OFICINA DO ZE");
    EXPECT_EQ(NomeFoco(), "dbmDefeito");
    SalvaTela(j, "garantias/avulsa_nova.png");
    Aperta(j, "btnSalvar");
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From Garantias").toInt() == 1; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Defeito || '/' || Obs || '/' || CodCliAvulsa || '/' || Qtd From Garantias").toString().left(52),
              "ROLAMENTO COM FOLGA/CLIENTE TROUXE NA CAIXA/10/3.000");
    EXPECT_DOUBLE_EQ(ValorSQL("Select Estoque From Produtos Where CodPro = 1").toDouble(), 7);
    // The window shows the stored claim, closed for typing.
    EXPECT_EQ(Texto(j, "edtCodGarantia"), ValorSQL("Select CodGarantia From Garantias").toString());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnSalvar")->isEnabled());
    EXPECT_TRUE(Controle<QPushButton>(j, "btnDadosEnvio")->isEnabled());
    EXPECT_FALSE(Controle<QPushButton>(j, "btnTroca")->isEnabled());
    EXPECT_EQ(Controle<QComboBox>(j, "cbxStatusFornecedor")->currentText(), "ABERTO");
    SalvaTela(j, "garantias/avulsa_salva.png");
}

// The customer of a claim without an order (by any part of the name), the supplier it is sent to
// (by the name's beginning) and the purchase invoice (from the product's invoices), each found by
// Enter: the code comes back beside it and the focus moves on.
TEST_F(GarantiasJanelaDb, NomesDoClienteEDoFornecedorPelasListas) {
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<orv::TfrmPesquisaProduto>([](orv::TfrmPesquisaProduto*) {
        Digita("1");
        Tecla(Qt::Key_Return);
        Tecla(Qt::Key_Return);
    });
    Aperta(j, "btnGarantiaAvulsa");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(EsperaFoco("dbeQtd"));
    Tecla(Qt::Key_Backspace);
    Digita("1");
    Tecla(Qt::Key_Return);
    Digita("barulho");
    // Enter on an empty order asks, then lists every order; "Não" lists nothing.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtCodPedAvulsa")));
    ASSERT_TRUE(EsperaFoco("edtCodPedAvulsa"));
    dialogos.Respostas = {false};
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Perguntas.value(0), "Deseja buscar todos os pedidos?");
    EXPECT_EQ(Texto(j, "edtCodPedAvulsa"), "");
    dialogos.Respostas = {true};
    Tecla(Qt::Key_Return);   // the only order is taken at once
    ASSERT_TRUE(Espera([&] { return Texto(j, "edtCodPedAvulsa") == "7"; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(EsperaFoco("edtCodCliAvulsa")) << NomeFoco().toStdString();
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtNomeCliAvulsa"), "do ze"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Texto(j, "edtCodCliAvulsa") == "10"; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(j, "edtNomeCliAvulsa"), "OFICINA DO ZE");
    EXPECT_TRUE(EsperaFoco("dbmDefeito")) << NomeFoco().toStdString();
    Aperta(j, "btnSalvar");
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Count(*) From Garantias").toInt() == 1; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodCliAvulsa || '/' || CodPedAvulsa From Garantias").toString(), "10/7");

    Aperta(j, "btnDadosEnvio");
    ASSERT_TRUE(EsperaFoco("edtCodFor")) << NomeFoco().toStdString();
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "edtNomeFor"), "dist"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Texto(j, "edtCodFor") == "5"; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(j, "edtNomeFor"), "DISTRIBUIDORA SUL");
    EXPECT_TRUE(EsperaFoco("edtDataEnvio")) << NomeFoco().toStdString();
    // The purchase invoice from the list of the product's invoices of that supplier, newest first.
    ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, TotalItens, TotalNota, VIPI, Desconto, DespAce, VSeguro, VFrete, "
               "VRetido, OutrosAcrescimos) values (5, '4410', '2026-05-01', '2026-05-02', 1500, 1500, 0, 0, 0, 0, 0, 0, 0)");
    ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, ValUnit, QtdEmb, Qtd, PerDesc, PerIPI, PerICMS, DifICMS, SubTrib, "
               "FormaCalc, AltPreCusto) values (5, '4410', 1, 1, 750, 1, 2, 0, 0, 0, 0, 0, 'NORMAL', 'D')");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(j, "dbleNFCompra"), "44"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Texto(j, "dbleNFCompra") == "4410"; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(j, "edtCodFor"), "5");
    EXPECT_EQ(Texto(j, "edtNomeFor"), "DISTRIBUIDORA SUL");
    EXPECT_TRUE(EsperaFoco("edtNFEnvio")) << NomeFoco().toStdString();
    // A name that matches nobody says so and leaves the code alone.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(j, "edtNomeFor")));
    ASSERT_TRUE(EsperaFoco("edtNomeFor"));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("ninguem");
    Tecla(Qt::Key_Return);
    EXPECT_TRUE(Espera([&] { return dialogos.Textos().contains("Fornecedor não encontrado!"); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(j, "edtCodFor"), "5");
}

TEST_F(GarantiasJanelaDb, TrocaPeloTecladoEFinanceiro) {
    const int cod = Claim();
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Digita(QString::number(cod));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Texto(j, "edtNomeCli"), "OFICINA DO ZE");
    EXPECT_EQ(Texto(j, "dbeDescricao"), "ROLAMENTO DE RODA");
    EXPECT_TRUE(Controle<QPushButton>(j, "btnTroca")->isEnabled());
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmGarantiaTroca>([](TfrmGarantiaTroca* d) {
        DigitaTroca();
        SalvaTela(d, "garantias/troca.png");
        EXPECT_EQ(NomeFoco(), "btnConfirmar");
        Tecla(Qt::Key_Return);
    });
    Aperta(j, "btnTroca");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    const int pv = ValorSQL("Select CodPedTroca From Garantias").toInt();
    ASSERT_TRUE(pv > 0 && pv != 7) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja trocar o produto para o cliente?"});
    EXPECT_DOUBLE_EQ(ValorSQL("Select TotalPed From Pedidos Where CodPed = ?", {pv}).toDouble(), 1900);
    EXPECT_EQ(ValorSQL("Select List(Duplicata || '=' || Cast(ValPrest As Numeric(12, 2)), ' ') From CtItRec Where Documento = ?", {QString::number(pv)})
                  .toString(),
              QStringLiteral("%1/A=950.00 %1/B=950.00").arg(pv));
    EXPECT_EQ(Texto(j, "edtPVTroca"), QString::number(pv));
    EXPECT_EQ(Controle<QComboBox>(j, "cbxStatusCliente")->currentText(), "PRODUTO TROCADO");
    EXPECT_FALSE(Controle<QPushButton>(j, "btnTroca")->isEnabled());

    // The order's receivable, as money, in the financial dialog; a credit asks and is refused
    // nowhere, the second time it is refused.
    roteiro.Quando<TfrmGarantiaFinanceiro>([](TfrmGarantiaFinanceiro* d) {
        auto* g = d->findChild<QTableWidget*>("grdParcelas");
        EXPECT_EQ(g->rowCount(), 2);
        EXPECT_EQ(g->item(0, 3)->text(), "1.900,00");
        SalvaTela(d, "garantias/financeiro.png");
        Tecla(Qt::Key_Escape);
    });
    Aperta(j, "btnFinanceiro");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    SalvaTela(j, "garantias/trocada.png");
}

// The exchange dialog's names found as a person finds them: Tab to the name, part of it typed,
// Enter or F4, the row chosen by the arrows; its code comes back beside it and the focus moves to
// the next code. Inactive payment forms and conditions, and conditions not for the counter, are not
// offered; an unknown code says so and keeps the focus. The replacement order carries what was chosen.
TEST_F(GarantiasJanelaDb, TrocaComNomesEscolhidosNasListas) {
    ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo) values (2, 'JOANA', 'S')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (3, 'CARTAO DEBITO', 'N')");
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (5, 'CARTAO ANTIGO', 'S')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
               "values (5, '30/60/90', 0, 0, 'A', 'N', 'N')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
               "values (6, '30/45', 0, 0, 'S', 'S', 'N')");
    ExecutaSQL("Insert into CondPag (CodCondPag, DesCondPag, TaxaAcre, TaxaDesc, Aplicacao, Inativa, FormaCalc) "
               "values (7, '30 COMPRAS', 0, 0, 'C', 'N', 'N')");
    const int cod = Claim();
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Digita(QString::number(cod));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Controle<QPushButton>(j, "btnTroca")->isEnabled());
    const struct {
        const char *codigo, *nome, *digitado;
        Qt::Key tecla;
        int linha;
        QStringList lista;     // caption, then the names offered
        const char *codigoEscolhido, *nomeEscolhido, *depois;
    } casos[] = {
        {"edtCodFinal", "edtNomeFinal", "car", Qt::Key_F4, 1, {"Finalizadoras", "CARTAO", "CARTAO DEBITO"}, "3", "CARTAO DEBITO", "edtCodCondPag"},
        {"edtCodCondPag", "edtNomeCondPag", "30", Qt::Key_Return, 0, {"Condição de pagamento", "30/60", "30/60/90"}, "4", "30/60",
         "edtCodVen"},
        {"edtCodVen", "edtNomeVen", "jo", Qt::Key_Return, 1, {"Vendedores", "JOANA", "JOAO"}, "1", "JOAO", "btnConfirmar"},
    };
    QStringList desvios;   // what did not go as the table says, told after the dialog closed
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmGarantiaTroca>([&](TfrmGarantiaTroca* d) {
        // A code nobody has: the message, the focus stays, nothing beside it.
        Digita("77");
        Tecla(Qt::Key_Return);
        if (!dialogos.Textos().contains("Finalizadora não encontrada!") || NomeFoco() != "edtCodFinal")
            desvios << "código desconhecido: " + dialogos.Textos().join("|") + " foco " + NomeFoco();
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Backspace);
        for (const auto& c : casos) {
            if (!TabAte(c.nome)) return d->reject();
            Digita(c.digitado);
            QStringList vistas;
            EscolheNaLista(roteiro, c.linha, 1, &vistas);
            Tecla(c.tecla);
            if (vistas != c.lista) desvios << QString(c.nome) + " ofereceu " + vistas.join("|");
            if (d->findChild<QLineEdit*>(c.codigo)->text() != c.codigoEscolhido || d->findChild<QLineEdit*>(c.nome)->text() != c.nomeEscolhido)
                desvios << QString(c.nome) + " deu " + d->findChild<QLineEdit*>(c.codigo)->text() + "/" +
                               d->findChild<QLineEdit*>(c.nome)->text();
            if (!EsperaFoco(c.depois)) desvios << QString(c.nome) + " deixou o foco em " + NomeFoco();
        }
        SalvaTela(d, "garantias/troca_listas.png");
        Tecla(Qt::Key_Return);   // on "Confirmar"
    });
    Aperta(j, "btnTroca");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_TRUE(desvios.isEmpty()) << desvios.join("\n").toStdString();
    const int pv = ValorSQL("Select CodPedTroca From Garantias").toInt();
    ASSERT_TRUE(pv > 0 && pv != 7) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select CodFinal || '/' || CodCondPag || '/' || CodVen From Pedidos Where CodPed = ?", {pv}).toString(), "3/4/1");
}

// The claim search and the claims report: the customer by any part of the name or of the trade
// name, the supplier by the beginning of either, chosen in their lists by keys; the code comes back,
// the focus moves on and the filter finds the claim. An unknown code says so and keeps the focus.
TEST_F(GarantiasJanelaDb, PesquisaERelatorioComNomesDasListas) {
    ExecutaSQL("Update Clientes Set NomeFantCli = 'ZE DAS PECAS' Where CodCli = 10");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (11, 'ZELIA MODAS', 'N')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (5, 'DISTRIBUIDORA SUL', 'DISSUL')");
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, NomeFantFor) values (6, 'RETIFICA NORTE', 'DIESEL NORTE')");
    const int cod = Claim();
    ExecutaSQL("Update Garantias Set CodFor = 6, Status = 1 Where CodGarantia = ?", {cod});
    const struct {
        const char *codigo, *nome, *digitado;
        Qt::Key tecla;
        int coluna, linha;     // the list's column of the name; the row chosen
        QStringList lista;
        const char *codigoEscolhido, *nomeEscolhido;
    } casos[] = {
        // "ze" is in OFICINA DO ZE's trade name and in ZELIA's name (code, trade name, name).
        {"edtCodCli", "edtNomeCli", "ze", Qt::Key_F4, 2, 0, {"Cadastro de clientes", "OFICINA DO ZE", "ZELIA MODAS"}, "10", "OFICINA DO ZE"},
        // "di" begins DISTRIBUIDORA SUL's name and RETIFICA NORTE's trade name.
        {"edtCodFor", "edtNomeFor", "di", Qt::Key_Return, 1, 1, {"Cadastro de fornecedores", "DISTRIBUIDORA SUL", "RETIFICA NORTE"}, "6",
         "RETIFICA NORTE"},
    };
    QStringList desvios;
    const auto nomes = [&](QWidget* d, const QStringList& depois) {
        // A code nobody has: the message, the focus stays on it.
        if (!TabAte("edtCodCli")) return;
        Digita("77");
        Tecla(Qt::Key_Return);
        if (!dialogos.Textos().contains("Cliente não encontrado!") || NomeFoco() != "edtCodCli")
            desvios << "código desconhecido: " + dialogos.Textos().join("|") + " foco " + NomeFoco();
        Tecla(Qt::Key_Backspace);
        Tecla(Qt::Key_Backspace);
        for (int i = 0; i < 2; ++i) {
            const auto& c = casos[i];
            if (!TabAte(c.nome)) return;
            Digita(c.digitado);
            QStringList vistas;
            EscolheNaLista(roteiro, c.linha, c.coluna, &vistas);
            Tecla(c.tecla);
            if (vistas != c.lista) desvios << QString(c.nome) + " ofereceu " + vistas.join("|");
            auto* codigo = d->findChild<QLineEdit*>(c.codigo);
            auto* nome = d->findChild<QLineEdit*>(c.nome);
            if (codigo->text() != c.codigoEscolhido || nome->text() != c.nomeEscolhido)
                desvios << QString(c.nome) + " deu " + codigo->text() + "/" + nome->text();
            if (!EsperaFoco(depois[i])) desvios << QString(c.nome) + " deixou o foco em " + NomeFoco();
        }
    };
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    roteiro.Quando<TfrmPesquisaGarantia>([&](TfrmPesquisaGarantia* d) {
        nomes(d, {"edtCodFor", "edtDataGarIni"});
        SalvaTela(d, "garantias/pesquisa_nomes.png");
        Tecla(Qt::Key_P, Qt::AltModifier);   // one claim found: chosen at once
    });
    Aperta(j, "btnPesquisar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return Texto(j, "edtCodGarantia") == QString::number(cod); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(desvios.isEmpty()) << desvios.join("\n").toStdString();

    // The report, from its menu entry: the same look-ups, and the claim printed.
    desvios.clear();
    dialogos.Mensagens.clear();
    std::shared_ptr<orv::TDocumentoTexto> visto;
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> doc) { visto = doc; });
    j->close();
    AbreMenu("menRelGarantias");
    auto* r = EsperaJanela<TfrmRelGarantias>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    nomes(r, {"edtDataGarIni", "cbxStatus"});
    EXPECT_TRUE(desvios.isEmpty()) << desvios.join("\n").toStdString();
    SalvaTela(r, "garantias/relatorio_nomes.png");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(visto->LinhasPagina(0).value(6).startsWith(QString::number(cod).leftJustified(6) + "7      BAR-100"))
        << visto->LinhasPagina(0).value(6).toStdString();
}

// Another workstation exchanges the claim after this window loaded it: told, nothing written twice.
// "Cancelar" by keys: Esc in the reason leaves the claim alone; a reason and Enter cancel it with
// its audit line; a claim another workstation changed after it was loaded is not cancelled here.
TEST_F(GarantiasJanelaDb, CancelamentoPeloTecladoEOutraEstacao) {
    const int cod = Claim();
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Digita(QString::number(cod));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Controle<QPushButton>(j, "btnCancelar")->isEnabled());
    const auto motivo = [](const char* texto) {
        return [texto](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Informe motivo cancelamento");
            if (texto) {
                Digita(texto);
                Tecla(Qt::Key_Return);
            } else {
                Tecla(Qt::Key_Escape);
            }
        };
    };
    roteiro.Quando<QInputDialog>(motivo(nullptr), QStringLiteral("motivo deixado"));
    Aperta(j, "btnCancelar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !QApplication::activeModalWidget(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(ValorSQL("Select Status From Garantias Where CodGarantia = ?", {cod}).toInt(), 0);

    roteiro.Quando<QInputDialog>(motivo("cliente desistiu"), QStringLiteral("motivo"));
    Aperta(j, "btnCancelar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && !QApplication::activeModalWidget(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Status From Garantias Where CodGarantia = ?", {cod}).toInt() == 5; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QComboBox>(j, "cbxStatusFornecedor")->currentText(), "CANCELADA");
    EXPECT_TRUE(ValorSQL("Select Relato From Auditoria Where Modulo = 'GARANTIAS'").toString().contains("MOTIVO CANC: cliente desistiu"))
        << ValorSQL("Select List(Relato) From Auditoria").toString().toStdString();

    // A second claim, sent to the supplier by another workstation after this window loaded it.
    const int outra = Claim();
    j->activateWindow();   // the offscreen platform does not give it back after the dialog
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_L, Qt::AltModifier);   // "Limpar", a moment later as a button's key is
    ASSERT_TRUE(EsperaFoco("edtCodGarantia")) << NomeFoco().toStdString();
    Digita(QString::number(outra));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return Texto(j, "edtCodGarantia") == QString::number(outra) && Controle<QPushButton>(j, "btnCancelar")->isEnabled(); }));
    QSqlDatabase estacao2 = banco->AbreOutra("estacao2");
    ExecutaSQL("Update Garantias Set Status = 1, DataEnvio = '2026-07-01' Where CodGarantia = ?", {outra}, estacao2);
    roteiro.Quando<QInputDialog>(motivo("engano"), QStringLiteral("motivo da outra"));
    Aperta(j, "btnCancelar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && dialogos.Textos().contains(orv::garantias::kMsgGarantiaAlterada); }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Status From Garantias Where CodGarantia = ?", {outra}).toInt(), 1);
}

TEST_F(GarantiasJanelaDb, OutraEstacaoTrocaAntes) {
    const int cod = Claim();
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Digita(QString::number(cod));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Controle<QPushButton>(j, "btnTroca")->isEnabled());
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    orv::garantias::TrocaProduto(*orv::garantias::CarregaGarantia(cod, outra), {2, 4, 1, false}, "BIA", outra);
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmGarantiaTroca>([](TfrmGarantiaTroca*) {
        DigitaTroca();
        Tecla(Qt::Key_Return);
    });
    Aperta(j, "btnTroca");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return dialogos.Textos().contains(orv::garantias::kMsgGarantiaAlterada); })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(ValorSQL("Select Count(*) From Pedidos").toInt(), 2);
    // Reloaded: the other workstation's exchange is what the window shows.
    ASSERT_TRUE(Espera([&] { return !Controle<QPushButton>(j, "btnTroca")->isEnabled(); }));
    EXPECT_EQ(Texto(j, "edtPVTroca"), ValorSQL("Select CodPedTroca From Garantias").toString());
}

// A claim sent to the supplier is finished from its button: the day and the return invoice typed,
// "granted with credit" chosen by keys, confirmed; the credit lands in the customer's receivable.
TEST_F(GarantiasJanelaDb, FinalizacaoComCreditoPeloTeclado) {
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'RETIFICA SUL')");
    const int cod = Claim();
    ExecutaSQL("Update Garantias Set Status = 1, CodFor = 3, DataEnvio = '2026-06-28' Where CodGarantia = ?", {cod});
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    Digita(QString::number(cod));
    Tecla(Qt::Key_Return);
    ASSERT_EQ(Texto(j, "edtNomeCli"), "OFICINA DO ZE");
    ASSERT_EQ(Controle<QComboBox>(j, "cbxStatusFornecedor")->currentText(), orv::garantias::TextoStatus(orv::garantias::Enviado));
    dialogos.Respostas = {true};
    roteiro.Quando<TfrmFinalizaGarantia>([](TfrmFinalizaGarantia* d) {
        EXPECT_EQ(d->windowTitle(), "Finalização de garantia");
        EXPECT_EQ(NomeFoco(), "edtDataFinFor");
        // An order claim not yet compensated offers the credit, ticked.
        auto* credito = d->findChild<QCheckBox*>("chkConcederCredito");
        EXPECT_TRUE(credito->isVisible() && credito->isEnabled() && credito->isChecked());
        Digita("15072026");
        Tecla(Qt::Key_Return);
        if (NomeFoco() != "edtNFRetorno") return Desiste(d, "edtNFRetorno");
        Digita("4521");
        Tecla(Qt::Key_Return);
        if (NomeFoco() != "rbCredito") return Desiste(d, "rbCredito");
        Tecla(Qt::Key_Space);
        auto* rb = d->findChild<QRadioButton*>("rbCredito");
        if (!Espera([&] { return rb->isChecked(); })) return Desiste(d, "rbCredito marcado");
        SalvaTela(d, "garantias/finalizacao.png");
        // Alt+C clicks "Confirmar" a moment later (animated click); the question is answered by the script.
        Tecla(Qt::Key_C, Qt::AltModifier);
    });
    Aperta(j, "btnFinalizar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    ASSERT_TRUE(Espera([&] { return ValorSQL("Select Status From Garantias Where CodGarantia = ?", {cod}).toInt() == orv::garantias::ConcedidoCredito; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(dialogos.Perguntas, QStringList{"Deseja finalizar a garantia?"});
    EXPECT_EQ(ValorSQL("Select DataFinFor From Garantias Where CodGarantia = ?", {cod}).toDate(), QDate(2026, 7, 15));
    EXPECT_EQ(ValorSQL("Select NFRetorno From Garantias Where CodGarantia = ?", {cod}).toInt(), 4521);
    EXPECT_EQ(ValorSQL("Select TipoConcessao From Garantias Where CodGarantia = ?", {cod}).toInt(), 2);
    const QString doc = ValorSQL("Select Credito From Garantias Where CodGarantia = ?", {cod}).toString();
    ASSERT_FALSE(doc.isEmpty());
    // 2 x 1.000,00 less the order discount's share of the items (5 % of 3.800,00 over 4.000,00),
    // owed back to the customer.
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValFat From CtReceb Where CodCli = 10 And Documento = ?", {doc}).toDouble(), -1905);
    // The window reloaded the finished claim.
    ASSERT_TRUE(Espera([&] { return Controle<QComboBox>(j, "cbxStatusFornecedor")->currentText() == orv::garantias::TextoStatus(orv::garantias::ConcedidoCredito); }));
    EXPECT_EQ(Texto(j, "edtDataFinFor"), "15/07/2026");
    EXPECT_EQ(Texto(j, "edtNFRetorno"), "4521");
    EXPECT_EQ(Texto(j, "edtCredito"), doc);
    EXPECT_FALSE(Controle<QPushButton>(j, "btnFinalizar")->isEnabled());
    SalvaTela(j, "garantias/finalizada.png");
}

// Enter on an empty claim number opens the search; the customer filter finds two of the three
// claims, the arrow picks the older one and Enter loads it into the window.
TEST_F(GarantiasJanelaDb, PesquisaPeloTecladoCarregaAEscolhida) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, Inativo) values (11, 'AUTO PECAS BIA', 'N')");
    const int primeira = Claim();
    const int segunda = Claim();
    ExecutaSQL("Insert into Garantias (CodGarantia, CodPed, CodCliAvulsa, CodPro, Qtd, DataGarantia, Status, Defeito, TipoConcessao) "
               "values (Gen_Id(Gen_Garantias, 1), null, 11, 1, 1, '2026-06-26', 0, 'RUIDO', 0)");
    auto* j = Abre();
    ASSERT_NE(j, nullptr);
    QString linhas;
    roteiro.Quando<TfrmPesquisaGarantia>([&](TfrmPesquisaGarantia* d) {
        EXPECT_EQ(d->windowTitle(), "Pesquisa de garantias");
        if (!TabAte("edtCodCli")) return Desiste(d, "edtCodCli");
        Digita("10");
        Tecla(Qt::Key_Return);
        EXPECT_EQ(d->findChild<QLineEdit*>("edtNomeCli")->text(), "OFICINA DO ZE");
        // Alt+P clicks "Pesquisar" a moment later (animated click).
        Tecla(Qt::Key_P, Qt::AltModifier);
        auto* g = d->findChild<QTableWidget*>("grdGarantias");
        if (!Espera([&] { return g->rowCount() == 2 && NomeFoco() == "grdGarantias"; }))
            return Desiste(d, "duas linhas na grade: " + dialogos.Textos().join("|"));
        // Newest first.
        for (int r = 0; r < g->rowCount(); ++r) linhas += g->item(r, 0)->text() + "/" + g->item(r, 2)->text() + ";";
        SalvaTela(d, "garantias/pesquisa.png");
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Aperta(j, "btnPesquisar");
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(linhas, QStringLiteral("%1/OFICINA DO ZE;%2/OFICINA DO ZE;").arg(segunda).arg(primeira));
    ASSERT_TRUE(Espera([&] { return Texto(j, "edtCodGarantia") == QString::number(primeira); }));
    EXPECT_EQ(Texto(j, "edtCodPed"), "7");
    EXPECT_EQ(Texto(j, "edtNomeCli"), "OFICINA DO ZE");
    EXPECT_EQ(Texto(j, "dbeDescricao"), "ROLAMENTO DE RODA");
    EXPECT_EQ(Texto(j, "dbmDefeito"), "NAO GIRA");
    EXPECT_TRUE(Controle<QPushButton>(j, "btnTroca")->isEnabled());

    // Enter on an empty "Nº garantia": every claim, newest first, the one without an order under
    // the customer who brought it; Enter on the first loads it.
    j->activateWindow();
    ASSERT_TRUE(Espera([&] { return j->isActiveWindow(); }));
    Tecla(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("edtCodGarantia")) << NomeFoco().toStdString();
    QStringList clientes;
    roteiro.Quando<TfrmDbzLookupEditForm>(
        [&](TfrmDbzLookupEditForm* l) {
            EXPECT_EQ(l->windowTitle(), "Garantias");
            auto* m = l->dbgrList()->model();
            for (int r = 0; r < m->rowCount(); ++r) clientes << m->data(m->index(r, 2)).toString();
            SalvaTela(l, "garantias/lista.png");
            ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
            Tecla(Qt::Key_Return);
        },
        QStringLiteral("lista de garantias"));
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido(); })) << roteiro.Pendentes().toStdString();
    EXPECT_EQ(clientes, QStringList({"AUTO PECAS BIA", "OFICINA DO ZE", "OFICINA DO ZE"}));
    ASSERT_TRUE(Espera([&] { return Texto(j, "edtNomeCliAvulsa") == "AUTO PECAS BIA"; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(j, "dbmDefeito"), "RUIDO");
}

TEST_F(GarantiasJanelaDb, RelatorioPeloMenu) {
    std::shared_ptr<orv::TDocumentoTexto> visto;
    orv::DefineVisualizador([&](std::shared_ptr<orv::TDocumentoTexto> d) { visto = d; });
    Claim();
    AbreMenu("menRelGarantias");
    auto* j = EsperaJanela<TfrmRelGarantias>();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->windowTitle(), "Relatório de garantias");
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    Digita("10");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Texto(j, "edtNomeCli"), "OFICINA DO ZE");
    ASSERT_EQ(NomeFoco(), "edtDataGarIni");
    Digita("01062026");
    Tecla(Qt::Key_Return);
    Digita("30062026");
    Tecla(Qt::Key_Return);
    // "Enviado há mais de" only for "ENVIADO".
    auto* status = Controle<QComboBox>(j, "cbxStatus");
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtDias")->isVisible());
    ASSERT_TRUE(TabAte("cbxStatus"));
    Digita("E");
    ASSERT_EQ(status->currentText(), "ENVIADO");
    EXPECT_TRUE(Controle<QLineEdit>(j, "edtDias")->isVisible());
    // Back to no status, the empty first entry of the list the click opens.
    QTest::mouseClick(status, Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return status->view()->isVisible(); }));
    Tecla(Qt::Key_Home);
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(Espera([&] { return !status->view()->isVisible(); }));
    EXPECT_EQ(status->currentIndex(), 0);
    EXPECT_FALSE(Controle<QLineEdit>(j, "edtDias")->isVisible());
    SalvaTela(j, "garantias/relatorio.png");
    Tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return visto != nullptr; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Texto(j, "edtDataGarFim"), "30/06/2026");
    EXPECT_TRUE(visto->LinhasPagina(0).value(2).contains("Relatório de garantias"));
    EXPECT_TRUE(visto->LinhasPagina(0).value(6).startsWith("1     7      BAR-100-ROLAMENTO DE RODA")) << visto->LinhasPagina(0).value(6).toStdString();
}

}  // namespace
