// The finance desk's order and customer reports as a clerk uses them: each window opened from its
// menu entry by keys on the main window, a filter typed, "&Imprimir" by Alt+I into the preview,
// Esc out of the preview and out of the window; refusals said in Portuguese before any job.
#include "foundation/windows/EditValor.h"
#include "platform/windows/untVisualizacao.h"
#include "reports/finance/LojaClientesFinanceiro.h"
#include "reports/finance/windows/untRelCliFat.h"
#include "reports/finance/windows/untRelClienteComSemCred.h"
#include "reports/finance/windows/untRelClientesAtivosInativos.h"
#include "reports/finance/windows/untRelCreditosClientes.h"
#include "reports/finance/windows/untRelLimiteAlterado.h"
#include "reports/finance/windows/untRelPedidosNaoRec.h"
#include "reports/finance/windows/untRelVendasPorFinal.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace orvteste;

namespace {

// Drives seven report windows through the keyboard, from the menu entry to the printed page, on
// the data laid down by PreparaClientesFinanceiro. A test opens its window with Abre, moves by Tab
// and Enter, and calls Imprime for the text of the first page or Recusa for a print that must be
// turned down; FechaPorEsc ends it. The helpers act on whatever holds the focus, so their order
// matters: after a preview or a message the window has to be active again before more keys are
// sent. Messages collect in dialogos, which is shared by the helpers and the test bodies.
class RelClientesFinanceiroJanelaDb : public JanelaPrincipalDb {
protected:
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked about here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        PreparaClientesFinanceiro();
        orv::InstalaVisualizacao();
    }
    // The viewer and the report clock are set through free functions in orv, outside the fixture,
    // so both are put back to empty for the next test. GoogleTest calls this even when SetUp was
    // skipped.
    void TearDown() override {
        orv::DefineVisualizador(nullptr);
        orv::DefineAgoraRelatorio(QDateTime());
        JanelaPrincipalDb::TearDown();
    }
    template <class T>
    T* Abre(const QString& entrada) {
        // Null means that the menu entry or its window did not come up; callers must check it
        // before they use the window.
        if (!AbrePorTeclas(entrada)) return nullptr;
        T* f = EsperaJanela<T>();
        if (f) {
            // The frame is measured, not just the client area, so the window with its borders and
            // title has to fit a 1366 x 768 screen.
            EXPECT_LE(f->frameGeometry().width(), 1366);
            EXPECT_LE(f->frameGeometry().height(), 768);
        }
        return f;
    }
    // Alt+I, the preview's first page read and its screen saved, Esc; empty when no preview came.
    QString Imprime(const QString& tela) {
        QString pagina;
        TRoteiro r;
        r.Quando<orv::TfrmVisualizacao>([&](orv::TfrmVisualizacao* v) {
            pagina = v->Documento()->TextoPagina(0);
            SalvaTela(v, tela);
            Tecla(Qt::Key_Escape);
        });
        Tecla(Qt::Key_I, Qt::AltModifier);
        // When no preview comes, the failure shows the steps still pending and the messages said,
        // which usually name the refusal that took its place.
        EXPECT_TRUE(Espera([&] { return r.Concluido(); })) << r.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
        return pagina;
    }
    // Alt+I refused: the one message, no job.
    void Recusa(const QString& mensagem, const QString& foco) {
        // Clears older messages first, since the wait below ends as soon as there is any message,
        // and clears again at the end so that the next check starts from none. The focus must
        // finish on the field named by the caller.
        dialogos.Mensagens.clear();
        Tecla(Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        EXPECT_EQ(dialogos.Textos(), QStringList({mensagem}));
        EXPECT_TRUE(EsperaFoco(foco)) << NomeFoco().toStdString();
        EXPECT_FALSE(orv::ExisteImpressaoAberta());
        dialogos.Mensagens.clear();
    }
    // Back to the report window after a dialog, then Esc closes it.
    template <class T>
    void FechaPorEsc(QWidget* f, T*& global) {
        // Esc goes to whatever has the focus, so it is sent only once the focus is inside f. The
        // window's global pointer is taken by reference because the wait watches for it to become
        // null; f must not be used after that.
        f->activateWindow();
        ASSERT_TRUE(Espera([&] { return Foco() && Foco()->window() == f; }));
        Tecla(Qt::Key_Escape);
        EXPECT_TRUE(Espera([&] { return global == nullptr; }));
    }
    static void VoltaA(QWidget* f) {
        f->activateWindow();
        Espera([&] { return f->isActiveWindow(); });
    }
    // An impossible date typed into the date edit `nome` is refused as it is left and the field
    // emptied; the focus goes back to it with the cursor at its start.
    void DataImpossivel(QWidget* f, const char* nome, const QString& digitos) {
        // The focus must already be on the field. On return it is there again and the field is
        // empty, so the caller can type a good date at once.
        Digita(digitos);
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(Espera([&] { return !dialogos.Mensagens.empty(); }));
        EXPECT_EQ(dialogos.Textos(), QStringList({"Data inválida"}));
        dialogos.Mensagens.clear();
        EXPECT_TRUE(orv::TextoDataEdit(Controle<QLineEdit>(f, nome)).isEmpty());
        VoltaA(f);
        ASSERT_TRUE(VaiAte(QString::fromLatin1(nome)));
    }
    // December typed into the period as the focus reaches mseDataIni, then Enter on.
    static void Dezembro() {
        // Dates are typed as eight digits, day, month and year, without the slashes. The focus
        // after the last Enter is not checked, as the next field differs between windows.
        Digita("01122026");
        Tecla(Qt::Key_Return);
        ASSERT_TRUE(EsperaFoco("mseDataFin"));
        Digita("31122026");
        Tecla(Qt::Key_Return);
    }
    // The page's line that starts with `inicio`.
    static QString LinhaDe(const QString& pagina, const QString& inicio) {
        // The first match wins. Without a match the result is empty, and the checks made on it for
        // an amount then fail.
        for (const QString& l : pagina.split(QLatin1Char('\n')))
            if (l.startsWith(inicio)) return l;
        return {};
    }
    // Looks before each Tab, so a field that already has the focus is not left. The limit of 30
    // turns a missing or disabled control into a failure instead of an endless loop.
    static bool VaiAte(const QString& nome) {
        for (int i = 0; i < 30; ++i) {
            if (Foco() && Foco()->objectName() == nome) return true;
            Tecla(Qt::Key_Tab);
        }
        return Foco() && Foco()->objectName() == nome;
    }
};

// The blank after an order number in the checks keeps it from matching an amount: "600 " is not
// found in "600,00".
TEST_F(RelClientesFinanceiroJanelaDb, PedidosNaoRecebidosPorTeclas) {
    auto* f = Abre<TfrmRelPedidosNaoRec>("mamRelPedNaoRec");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Pedidos não recebidos");
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    auto* lista = Controle<QListWidget>(f, "clbFinalizadoras");
    ASSERT_EQ(lista->count(), 4);   // the credit form 99 of every database, 100, 101, 103
    EXPECT_EQ(lista->item(1)->text(), "  100 - DINHEIRO");
    EXPECT_EQ(lista->item(3)->checkState(), Qt::Checked);
    EXPECT_EQ(Controle<QLineEdit>(f, "mseDataFin")->text(), QDate::currentDate().toString("dd/MM/yyyy"));

    DataImpossivel(f, "mseDataIni", "31022026");
    Dezembro();
    SalvaTela(f, "wt65/pedidos_nao_recebidos.png");
    const QString pagina = Imprime("wt65/pedidos_nao_recebidos_visualizacao.png");
    EXPECT_TRUE(pagina.contains("PEDIDOS NÃO RECEBIDOS")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("601      AUTO PECAS BOA VIAGEM LTDA    ANA PAULA")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("603 ")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("600 ")) << pagina.toStdString();   // received at the cashier
    EXPECT_FALSE(pagina.contains("602 ")) << pagina.toStdString();   // its group received
    EXPECT_FALSE(pagina.contains("604 ")) << pagina.toStdString();   // cancelled

    // "Mostrar inativas" rebuilds the list with nothing marked.
    VoltaA(f);
    ASSERT_TRUE(VaiAte("chbFinalizadoras"));
    Tecla(Qt::Key_Space);
    // The box turns four forms into five, so the new count tells that the list was rebuilt;
    // reading the marks earlier could still see the old items.
    ASSERT_TRUE(Espera([&] { return lista->count() == 5; }));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(lista->item(i)->checkState(), Qt::Unchecked);
    FechaPorEsc(f, frmRelPedidosNaoRec);
}

// Walks through the refusals in the order the window makes them, first the seller and then the
// start date, before a valid print.
TEST_F(RelClientesFinanceiroJanelaDb, VendasPorFinalizadoraPorTeclas) {
    auto* f = Abre<TfrmRelVendasPorFinal>("mamExtratoVendaFinal");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodVen"));
    Digita("9");
    Tecla(Qt::Key_Return);   // not found: into the name
    ASSERT_TRUE(EsperaFoco("dbleDesVen"));
    Recusa("Vendedor inválido!", "mseCodVen");
    // Removes the rejected 9, so that the field holds 3 and not 93 or 39.
    Tecla(Qt::Key_Backspace);
    Digita("3");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleDesVen")->text(), "BRUNO COSTA");
    Recusa("Data inicial deve ser informada!", "mseDataIni");
    EXPECT_EQ(dialogos.Mensagens.size(), 0u);
    Dezembro();
    SalvaTela(f, "wt65/vendas_final.png");
    const QString pagina = Imprime("wt65/vendas_final_visualizacao.png");
    EXPECT_TRUE(pagina.contains("PERÍODO : 01/12/2026 a 31/12/2026")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("VENDEDOR : BRUNO COSTA")) << pagina.toStdString();
    // 1.100,00 with the cashier's 55,00 surcharge; the order of total 0 counts its items.
    EXPECT_TRUE(LinhaDe(pagina, "    DINHEIRO").endsWith(" 1155,00")) << pagina.toStdString();
    // The leading blank and the line break tie the amount to the end of a line. The two forms add
    // up to the total below: 1155,00 + 111,00 = 1266,00.
    EXPECT_TRUE(pagina.contains(" 111,00\n")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(" 1266,00\n")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("ANA PAULA")) << pagina.toStdString();
    FechaPorEsc(f, frmRelVendasPorFinal);
}

TEST_F(RelClientesFinanceiroJanelaDb, LimiteAlteradoHistoricoEClienteExcluido) {
    auto* f = Abre<TfrmRelLimiteAlterado>("menRelLimiteAlterado");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de alteração de limite de crédito");
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    ASSERT_TRUE(VaiAte("cbbTipoRelatorio"));
    // Typing a letter in a closed drop-down list selects the entry that begins with it.
    Digita("H");
    EXPECT_EQ(Controle<QComboBox>(f, "cbbTipoRelatorio")->currentText(), "Histórico");
    SalvaTela(f, "wt65/limite.png");
    const QString pagina = Imprime("wt65/limite_visualizacao.png");
    EXPECT_TRUE(pagina.contains("ALTERAÇÕES DE LIMITES DE CRÉDITO")) << pagina.toStdString();
    EXPECT_EQ(pagina.count("Cliente: 1 - AUTO PECAS BOA VIAGEM LTDA"), 1) << pagina.toStdString();
    // The indent is part of the search, so it finds the change line by its date. The line must
    // show the limit going from 2000,00 to 3000,00.
    const QString alteracao = LinhaDe(pagina, "         05/11/2026");
    EXPECT_TRUE(alteracao.contains("08:00") && alteracao.contains("ADMIN") && alteracao.contains(" 2000,00 ") && alteracao.endsWith(" 3000,00"))
        << pagina.toStdString();

    // A customer chosen here and deleted at another workstation before "&Imprimir".
    VoltaA(f);
    ASSERT_TRUE(VaiAte("mseCodCli"));
    Digita("5");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    EXPECT_EQ(Controle<QLineEdit>(f, "dbleNomeCli")->text(), "PEDRO SEM COMPRAS");
    // The deletion runs on a second connection and after the name has appeared in the window. The
    // refusal can therefore come only from looking the customer up again when printing, not from
    // the earlier lookup.
    QSqlDatabase outra = banco->AbreOutra("outra");
    orv::ExecutaSQL("Delete From Clientes Where CodCli = 5", {}, outra);
    Recusa("O cliente informado é inválido!", "mseCodCli");
    FechaPorEsc(f, frmRelLimiteAlterado);
}

// The two month counts exclude each other: the window starts with 1 inactive month, and filling in
// the active count clears it.
TEST_F(RelClientesFinanceiroJanelaDb, AtivosEInativosPorTeclas) {
    auto* f = Abre<TfrmRelClientesAtivosInativos>("mamRelClientesAtivosInativos");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("edtMesesInativo"));
    auto* inativo = Controle<QLineEdit>(f, "edtMesesInativo");
    EXPECT_EQ(inativo->text(), "1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("edtMesesAtivo"));
    Digita("999");
    Tecla(Qt::Key_Return);   // leaving the active count empties the inactive one
    ASSERT_TRUE(EsperaFoco("mseCodFinal"));
    EXPECT_TRUE(inativo->text().isEmpty());
    ASSERT_TRUE(VaiAte("mseCodAtivCli"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseCodVen"));
    SalvaTela(f, "wt65/ativos.png");
    const QString pagina = Imprime("wt65/ativos_visualizacao.png");
    EXPECT_TRUE(pagina.contains("Período de Atividade: 999 meses")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("AUTO PECAS BOA VIAGEM LTDA")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("MARIA OLIVEIRA")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("JOAO")) << pagina.toStdString();   // another activity

    VoltaA(f);
    ASSERT_TRUE(VaiAte("edtMesesAtivo"));
    // End drops any selection and puts the cursor behind 999, so three Backspaces remove exactly
    // its three digits. Both counts are then empty, and the activity code typed earlier is not
    // enough for a report.
    Tecla(Qt::Key_End);
    for (int i = 0; i < 3; ++i) Tecla(Qt::Key_Backspace);
    Recusa("Nenhum parâmetro informado!", "edtMesesInativo");
    FechaPorEsc(f, frmRelClientesAtivosInativos);
}

// Checks that the choice of unused credits reaches both the lines and the total, then that a
// customer without credits is refused.
TEST_F(RelClientesFinanceiroJanelaDb, CreditosDeClientesPorTeclas) {
    auto* f = Abre<TfrmRelCreditoCli>("mamRelCreditoCli");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de Créditos de Clientes");
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    Digita("1");
    Tecla(Qt::Key_Return);
    ASSERT_TRUE(EsperaFoco("mseDataIni"));
    Tecla(Qt::Key_N, Qt::AltModifier);   // "&Não utilizados"
    ASSERT_TRUE(Espera([&] { return Controle<QAbstractButton>(f, "rbNaoUtilizados")->isChecked(); }));
    SalvaTela(f, "wt65/creditos.png");
    const QString pagina = Imprime("wt65/creditos_visualizacao.png");
    EXPECT_TRUE(pagina.contains("CLIENTE : 1 - AUTO PECAS BOA VIAGEM LTDA")) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains("CR3")) << pagina.toStdString();   // an empty group mark is no use
    EXPECT_FALSE(pagina.contains("CR2")) << pagina.toStdString();
    // The whole line is compared, so a credit wrongly let in changes the total and fails here even
    // if its own line went unnoticed.
    EXPECT_EQ(LinhaDe(pagina, "TOTAL GERAL"), "TOTAL GERAL ------------->       450,00") << pagina.toStdString();

    VoltaA(f);
    ASSERT_TRUE(VaiAte("mseCodCli"));
    Tecla(Qt::Key_Backspace);
    Digita("5");
    Recusa("Não foi encontrado nenhum crédito com os parâmetros informados!", "mseCodCli");
    FechaPorEsc(f, frmRelCreditoCli);
}

TEST_F(RelClientesFinanceiroJanelaDb, ClientesComESemCreditoPorTeclas) {
    auto* f = Abre<TfrmRelClienteComSemCred>("menRelClientesComSemCred");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(EsperaFoco("mseCodCli"));
    EXPECT_TRUE(Controle<QAbstractButton>(f, "rbComDisponivel")->isChecked());
    Tecla(Qt::Key_T, Qt::AltModifier);   // "&Todos"
    ASSERT_TRUE(Espera([&] { return Controle<QAbstractButton>(f, "rbTodos")->isChecked(); }));
    Tecla(Qt::Key_D, Qt::AltModifier);   // "Crédito &disponível"
    ASSERT_TRUE(Espera([&] { return Controle<QAbstractButton>(f, "rbDisponivel")->isChecked(); }));
    SalvaTela(f, "wt65/com_sem_credito.png");
    const QString pagina = Imprime("wt65/com_sem_credito_visualizacao.png");
    const QStringList linhas = pagina.split('\n');
    // Guards the fixed line numbers used below; a short page would otherwise be read past its end.
    ASSERT_GT(linhas.size(), 8);
    // This is read after Alt+D was pressed as well, so it also shows that the second choice did
    // not undo the first: the two belong to separate groups.
    EXPECT_EQ(linhas[3], "Todos");
    EXPECT_TRUE(linhas[6].startsWith("LUIZ CANCELADO")) << pagina.toStdString();   // -5.000,00 first
    const QString zeca = LinhaDe(pagina, "ZECA QUITADO");
    // The same amount is expected in two columns, which a plain contains would accept with one of
    // them missing. In the next check the blank before 0,00 matters, because "1200,00" itself ends
    // in those characters.
    EXPECT_EQ(zeca.count("1200,00"), 2) << pagina.toStdString();
    EXPECT_TRUE(zeca.contains(" 0,00 ")) << pagina.toStdString();
    FechaPorEsc(f, frmRelClienteComSemCred);
}

TEST_F(RelClientesFinanceiroJanelaDb, FaturamentoMinimoPorTeclas) {
    auto* f = Abre<TfrmRelCliFat>("mamRelCliFat");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), "Relatório de clientes sem limite de faturamento");
    ASSERT_TRUE(EsperaFoco("mseDataRef"));
    DataImpossivel(f, "mseDataRef", "30022026");
    // DataImpossivel leaves the emptied field with the focus, so the valid reference date is typed
    // straight into it.
    Digita("10122026");
    Tecla(Qt::Key_Return);
    SalvaTela(f, "wt65/faturamento_minimo.png");
    const QString pagina = Imprime("wt65/faturamento_minimo_visualizacao.png");
    EXPECT_TRUE(pagina.contains("Faturamento Mínimo : 2000,00")) << pagina.toStdString();
    const QString joao = LinhaDe(pagina, "JOAO DA SILVA MECANICA");
    // The last column is what the customer lacks to reach the minimum: 2000,00 - 1500,00 = 500,00.
    EXPECT_TRUE(joao.contains(" 1500,00 ") && joao.endsWith(" 500,00")) << pagina.toStdString();
    EXPECT_FALSE(pagina.contains("1150,00")) << pagina.toStdString();   // MARIA's falls due in January
    FechaPorEsc(f, frmRelCliFat);
}

}  // namespace
