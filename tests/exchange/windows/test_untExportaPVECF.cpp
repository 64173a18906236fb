// The export of closed orders to the point of sale as the counter uses it, all by keyboard from the
// main window: by document, a customer and his orders typed, a second workstation exporting one of
// them before "Confirmar" (refused by name, nothing written), then the rest exported; by order,
// an additional discount typed as an amount and a refused percentage.
#include "exchange/PreVendaTeste.h"
#include "exchange/windows/untExportaPVECF.h"
#include "foundation/Instalacao.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Seeds a shop with customer 10 and two closed orders, then drives the export window by keys and
// checks both the screen and the database. SetUp fills the tables before a test opens the window,
// Abre brings the window up from the main menu, and Marcas reads back which orders carry an export
// number. The tests share the scripted answers and collected messages in dialogos, so a test
// empties the messages before a key whose answer it waits for. Dialog answers are queued before
// the key that raises the question.
class ExportaPVECFJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // The base fixture may skip or fail, and either only returns from its own SetUp, so the
        // rest must not run against a database that isn't ready.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaLojaVendas();
        ExecutaSQL("Insert into ClassFiscal (CodClass, ClassFiscal) values (1, '87083090')");
        ExecutaSQL("Update Produtos Set CodFiscal = '87083090'");
        ExecutaSQL("Update Clientes Set CpfCli = '12345678909' Where CodCli = 10");
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, TipoOrc) values (900, 1, 10, 'O')");
        ExecutaSQL("Update Config Set TipoPDV = 'S', HabEstoqueF = 'N', CnpjEmp = '11222333000181'");
        // Config was changed by SQL just above, so it is loaded again here for the program to see
        // the new firm number and options.
        orv::cdsConfig().Carrega();
        // 500: 3 × 1.000,00 and 1 × 20,00; 501: 2 × 1.000,00 with freight 50,00.
        InserePedidoPV(500, 10, {{1, 3, 1000, 0}, {2, 1, 20, 0}});
        InserePedidoPV(501, 10, {{1, 2, 1000, 0}}, 50);
    }
    void TearDown() override {
        // The two by-order tests store the firm's number in this setting; emptying it keeps the
        // second page from showing up in a later test that expects one page only.
        orv::Instalacao::DefineValor("Sistema/CnpjExportaPorPedido", QString());
        JanelaPrincipalDb::TearDown();
    }
    // Goes through the menu by keys and waits for the window. The result is null when the window
    // doesn't come, so callers assert on it before use; a wrong first focus is recorded but
    // doesn't stop the test.
    TfrmExportaPVECF* Abre() {
        EXPECT_TRUE(AbrePorTeclas("menExportarPV"));
        auto* w = EsperaJanela<TfrmExportaPVECF>();
        if (w) {
            EXPECT_TRUE(EsperaFoco("edtCodCli")) << NomeFoco().toStdString();
        }
        return w;
    }
    // Tab until the named field has the focus.
    static bool TabAte(const QString& nome) {
        // The focus is looked at before each Tab, so a field that already has it costs no key. The
        // limit of 30 ends the loop when the field can't be reached, and the return value then
        // says false.
        for (int i = 0; i < 30 && NomeFoco() != nome; ++i) Tecla(Qt::Key_Tab);
        return NomeFoco() == nome;
    }
    static QString Marcas() {
        // One string for all orders, by ascending code, with "-" where no export number is set:
        // "500=- 501=99" means 500 is free and 501 is taken by 99. The ordered subselect feeds
        // List so the text can be compared as a whole.
        return ValorSQL("Select List(CodPed || '=' || Coalesce(CodPedEcf, '-'), ' ') From (Select * From Pedidos Order By CodPed)")
            .toString();
    }
};

TEST_F(ExportaPVECFJanelaDb, PorDocumentoDoClienteAteConfirmar) {
    auto* w = Abre();
    ASSERT_TRUE(w);
    auto* abas = Controle<QTabWidget>(w, "pgcExporta");
    EXPECT_EQ(abas->count(), 1);   // by order only for the named firm or the support user
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleNomeCli")->text(), "OFICINA DO ZE");
    // Order 500 brings two rows and 501 one, which gives the three rows expected in the grid
    // below.
    for (const char* pedido : {"500", "501"}) {
        Digita(pedido);
        Tecla(Qt::Key_Return);
    }
    // The same order again is refused; an order of nobody's is not found.
    Digita("500");
    Tecla(Qt::Key_Return);
    // The refused 500 is removed first, so that the digits typed next make 777 and nothing else.
    Controle<QLineEdit>(w, "dbleDocumento")->clear();
    Digita("777");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().join("|"), "Pedido já inserido na lista de exportação!|Pedido nº 777 não encontrado!");
    auto* grade = Controle<QTableWidget>(w, "dbgItens");
    EXPECT_EQ(grade->rowCount(), 3);
    // 3 × 1.000,00 + 20,00 from order 500 and 2 × 1.000,00 from 501 give 5.020,00. The freight of
    // 501 stays out of the items and enters only the grand total, 5.070,00. Neither refused entry
    // has changed the sums.
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalItens")->text(), "5.020,00");
    EXPECT_EQ(Controle<QLineEdit>(w, "edtFrete")->text(), "50,00");
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalGeral")->text(), "5.070,00");
    Controle<QLineEdit>(w, "dbleDocumento")->clear();
    ASSERT_TRUE(TabAte("edtCodCondPag"));
    Digita("2");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtObservacao"));
    Digita("balcao");
    // Typed in small letters, the note is held in capitals.
    EXPECT_EQ(Controle<QLineEdit>(w, "edtObservacao")->text(), "BALCAO");
    SalvaTela(w, "exportapvecf/pordocumento.png");

    // Another workstation exports order 501 between the load and the key.
    QSqlDatabase outra = banco->AbreOutra("SegundaEstacao");
    // Written through a second connection, so the open window still holds 501 as it was when
    // loaded. Confirming has to look at the database again to notice.
    ExecutaSQL("Update Pedidos Set CodPedEcf = 99 Where CodPed = 501", {}, outra);
    dialogos.Mensagens.clear();
    // The answer to the confirmation question must be in place before Alt+C, because the question
    // is asked while that key is handled.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Textos().join("|"),
              "Pedido 501 já foi exportado, faturado ou cancelado por outro usuário!\rNada foi exportado.");
    EXPECT_EQ(ValorSQL("Select Count(*) From PDVPedVenda").toInt(), 0);
    // Order 500 was still free, yet it stays unmarked too: one taken order holds back the whole
    // list.
    EXPECT_EQ(Marcas(), "500=- 501=99");
    EXPECT_EQ(grade->rowCount(), 3);   // the list stays for the user to mend

    // Cleared and done again with order 500 alone.
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    Tecla(Qt::Key_L, Qt::AltModifier);
    ASSERT_TRUE(EsperaFoco("edtCodCli"));
    EXPECT_EQ(grade->rowCount(), 0);
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    Digita("500");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(TabAte("edtCodCondPag"));
    Digita("2");
    Tecla(Qt::Key_Return);
    dialogos.Mensagens.clear();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(dialogos.Perguntas.last(), "Deseja exportar pedido para ECF?");
    // No row existed after the refused attempt, so the highest code is the one this export
    // created. It is used below to check both the message and the mark on the order.
    const int n = ValorSQL("Select Max(CodPed) From PDVPedVenda").toInt();
    EXPECT_EQ(dialogos.Textos().join("|"), "PV exportado com sucesso!\rNúmero orçamento gerado: " + QString::number(n));
    // 3020.00 is order 500 alone, which has no freight; the freight of 501 isn't carried over from
    // the cleared list.
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || Cast(TotalPed As Numeric(15,2)) || '|' || CodCondPag From PDVPedVenda").toString(),
              "10|3020.00|2");
    EXPECT_EQ(Marcas(), QString("500=%1 501=99").arg(n));
    // After a successful export the window empties itself and returns to the customer code, ready
    // for the next one; after the refusal above it kept its rows.
    EXPECT_TRUE(Espera([&] { return grade->rowCount() == 0 && NomeFoco() == "edtCodCli"; }));
}

TEST_F(ExportaPVECFJanelaDb, AgrupamentoComDescontoRepartido) {
    // Group "G1" of 5.020,00 with 1.004,00 discount over orders 500 and 501.
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, 'G1', '2026-06-22', 5020, 1)");
    // The group's own instalment is 5.020,00 − 1.004,00 = 4.016,00. The orders' instalments below
    // name G1 in DocGrupo, and that is what ties 500 and 501 to the group.
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa, DocGrupo, Desconto) "
               "values (10, 'G1', 1, 4016, '2026-07-22', 'N', 'GRUPO', 1004)");
    for (const char* d : {"500", "501"}) {
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (10, ?, '2026-06-21', 1000, 1)", {d});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc, Inativa, DocGrupo) "
                   "values (10, ?, 1, 1000, '2026-07-21', 'N', 'G1')",
                   {d});
    }
    auto* w = Abre();
    ASSERT_TRUE(w);
    Digita("10");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento"));
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "dbleAgrupamento")));
    ASSERT_TRUE(EsperaFoco("dbleAgrupamento"));
    // Part of the document is enough: "G" leads to G1, and the empty message list below shows it
    // was taken without a warning or a question.
    Digita("G");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Textos().isEmpty()) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QTableWidget>(w, "dbgItens")->rowCount(), 3);
    // With the group's discount shared out over the rows, the option for it can no longer be
    // changed.
    EXPECT_FALSE(Controle<QWidget>(w, "ckbDescontoAgrupamento")->isEnabled());
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalItens")->text(), "4.016,00");
    // 1.004,00 over 5.020,00 is 20%, so the first row, 3 × 1.000,00, bears 600,00. The other two
    // bear 4,00 and 400,00, which makes up the 1.004,00.
    EXPECT_EQ(Controle<QTableWidget>(w, "dbgItens")->item(0, 8)->text(), "600,00");
    // The same group again finds its orders in the list.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "dbleAgrupamento")));
    ASSERT_TRUE(EsperaFoco("dbleAgrupamento"));
    Digita("G1");
    Tecla(Qt::Key_Return);
    // One refusal for each order of the group. The total stays at 4.016,00, so the discount isn't
    // taken a second time.
    EXPECT_EQ(dialogos.Textos().join("|"), "Pedido já inserido na lista de exportação!|Pedido já inserido na lista de exportação!");
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalItens")->text(), "4.016,00");
}

TEST_F(ExportaPVECFJanelaDb, PorPedidoComDescontoAdicional) {
    // Same number as CnpjEmp in SetUp, which makes this the named firm and adds the second page.
    // It is set before the window opens, as the page count is checked straight after.
    orv::Instalacao::DefineValor("Sistema/CnpjExportaPorPedido", "11222333000181");
    auto* w = Abre();
    ASSERT_TRUE(w);
    auto* abas = Controle<QTabWidget>(w, "pgcExporta");
    ASSERT_EQ(abas->count(), 2);
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dblePedidoPV")) << NomeFoco().toStdString();
    for (const char* pedido : {"500", "501"}) {
        Digita(pedido);
        Tecla(Qt::Key_Return);
    }
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalItensPV")->text(), "5.020,00");
    // 1.004,00 over 5.020,00 of net: a fifth of each row.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "edtDescontoValor")));
    ASSERT_TRUE(EsperaFoco("edtDescontoValor"));
    // Selects what the field already shows, so the typed amount replaces it instead of being added
    // to it.
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("1.004,00");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalItensPV")->text(), "4.016,00");
    // 4.016,00 + 50,00: the additional discount touches the items and leaves the freight whole.
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalGeralPV")->text(), "4.066,00");
    // A percentage above 100 is refused and leaves the amount's discount.
    ASSERT_TRUE(orvteste::ClicaNoCampo(Controle<QLineEdit>(w, "edtDescontoPerc")));
    ASSERT_TRUE(EsperaFoco("edtDescontoPerc"));
    Tecla(Qt::Key_A, Qt::ControlModifier);
    Digita("150,00");
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().join("|"), "O desconto não pode ser maior que 100%!");
    EXPECT_EQ(Controle<QLineEdit>(w, "edtTotalItensPV")->text(), "4.016,00");
    SalvaTela(w, "exportapvecf/porpedido.png");
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(w, "edtCodCondPagPV"), "1"));
    Tecla(Qt::Key_Return);
    // The refused percentage left its message behind; without this the wait below would end at
    // once on that old text.
    dialogos.Mensagens.clear();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    const int n = ValorSQL("Select Max(CodPed) From PDVPedVenda").toInt();
    EXPECT_EQ(dialogos.Textos().join("|"), "Exportação realizada com sucesso!\rNúmero orçamento gerado: " + QString::number(n));
    // Exported by order with no customer chosen, the record gets customer 0, with the discounted
    // items and the freight kept apart: 4016.00 and 4066.00.
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || Cast(ValItens As Numeric(15,2)) || '|' || Cast(TotalPed As Numeric(15,2)) "
                       "From PDVPedVenda")
                  .toString(),
              "0|4016.00|4066.00");
    // Both places take the same n, since the two orders went out as one export.
    EXPECT_EQ(Marcas(), QString("500=%1 501=%1").arg(n));
}

// The customer by part of his name, the payment condition from its list by F4 and the arrows; by
// order, the final consumer's 0 and an unknown customer code.
TEST_F(ExportaPVECFJanelaDb, ClienteECondicaoPorTeclas) {
    orv::Instalacao::DefineValor("Sistema/CnpjExportaPorPedido", "11222333000181");
    auto* w = Abre();
    ASSERT_TRUE(w);
    Tecla(Qt::Key_Tab);
    ASSERT_TRUE(EsperaFoco("dbleNomeCli"));
    // Small letters and only the first word still find "OFICINA DO ZE"; the single match fills in
    // code 10, and the code field is then locked.
    Digita("oficina");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("dbleDocumento")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodCli")->text(), "10");
    EXPECT_FALSE(Controle<QLineEdit>(w, "edtCodCli")->isEnabled());
    Digita("500");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(TabAte("edtCodCondPag"));
    QStringList oferecidas;
    // Registered before F4 is pressed, because the list is handled while that key is processed;
    // the check right after the key expects the step to be done. What was offered is collected
    // here and compared once the list has closed.
    roteiro.Quando<TfrmDbzLookupEditForm>([&](TfrmDbzLookupEditForm* l) {
        for (int i = 0; i < l->dbgrList()->model()->rowCount(); ++i) oferecidas << l->dbgrList()->model()->index(i, 1).data().toString();
        // The first Down lands on the first row and the second on "A VISTA", the second of the
        // three, whose code is 1.
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Down);
        Tecla(Qt::Key_Return);
    });
    Tecla(Qt::Key_F4);
    ASSERT_TRUE(roteiro.Concluido()) << roteiro.Pendentes().toStdString();
    // The offscreen platform gives the activation back to no window when the list closes.
    ASSERT_TRUE(orvteste::Reativa(w));
    EXPECT_EQ(oferecidas, QStringList({"30/60/90", "A VISTA", "ANTIGA"}));
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodCondPag")->text(), "1");
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleDesCondPag")->text(), "A VISTA");
    EXPECT_EQ(NomeFoco(), "edtObservacao");
    dialogos.Mensagens.clear();
    dialogos.Respostas = {true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
    EXPECT_EQ(ValorSQL("Select CodCliente || '|' || CodCondPag From PDVPedVenda").toString(), "10|1");

    // By order: an unknown customer code is said and the final consumer stays.
    Tecla(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(EsperaFoco("dblePedidoPV")) << NomeFoco().toStdString();
    ASSERT_TRUE(orvteste::DigitaNoCampo(Controle<QLineEdit>(w, "edtCodCliPV"), "999"));
    // Drops the messages of the export just made, so only the answer to code 999 is compared.
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_Return);
    EXPECT_EQ(dialogos.Textos().join("|"), "Registro não encontrado!");
    EXPECT_EQ(NomeFoco(), "edtCodCliPV");
    // The unknown 999 is not kept: the field falls back to 0 with its name, and the focus stays
    // for another try.
    EXPECT_EQ(Controle<QLineEdit>(w, "edtCodCliPV")->text(), "0");
    EXPECT_EQ(Controle<QLineEdit>(w, "dbleNomeCliPV")->text(), "CONSUMIDOR FINAL");
    SalvaTela(w, "exportapvecf/buscas.png");
}

}  // namespace
