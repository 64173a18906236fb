// The card receipts window as the back office uses it: opened from its menu entry, filtered,
// a card typed in by hand through "&Incluir", an instalment of a closed shift marked and compensated.
#include "finance/cartoes/windows/untLancCartao.h"
#include "finance/cartoes/windows/untSelecionaCondPagTRCartao.h"
#include "foundation/windows/untDbzLookupEditForm.h"
#include "shell/windows/FormDinamico.h"
#include "support/JanelaTeste.h"
#include "support/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>

using namespace orvteste;
using orv::ExecutaSQL;
using orv::ValorSQL;

namespace {

// Fixture shared by the tests below. On top of the base window fixture it seeds one client, one
// brand, the accounts and a single open card, number 1001; each test adds its own rows before
// opening the window, so the row counts they expect all start from that one card.
class LancCartaoJanelaDb : public JanelaPrincipalDb {
protected:
    // The base SetUp may skip or fail, and in gtest neither stops the derived SetUp by itself.
    // Without the early return the inserts would run against a fixture that isn't ready.
    void SetUp() override {
        JanelaPrincipalDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO VISA')");
        // VISA carries a 2 percent rate and 30 days of credit, and the seeded card agrees with
        // both. CodUC 1 is the code under which the first test later counts the LancUC postings.
        ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (4, 'VISA', 1, 2, 30, 1)");
        ExecutaSQL("Update Config Set CodContaVendas = 10, CompensaCartao = 'N'");
        // Matching turns this into an update when the user already has a row for module 158, so
        // the five permissions end up granted whether or not the row was there.
        ExecutaSQL("Update or Insert into Acesso (Usuario, CodModulo, PE1, PE2, PE3, PE4, PE5) values ('ANA', 158, 'S', 'S', 'S', 'S', 'S') "
                   "Matching (Usuario, CodModulo)");
        // A closed shift's card of 50,00, not posted yet.
        ExecutaSQL("Insert into TerRec (CodTR, Data, Usuario, Fechado) values (50, '2026-11-02', 'ANA', 'S')");
        // Net and gross differ on purpose: 50 less 2 percent is 49 in ValorParc, and 2 November
        // plus 30 days is 2 December. IdCxa 50 ties the card to the shift above, and Compensado 0
        // is what the grid shows as "Aberto".
        ExecutaSQL("Insert into LancamentosCartao (IdLan, CodCli, NumParcela, Parcelas, ValorParc, Total, Data, Vencimento, CodBan, IdCxa, "
                   "LinhaCxa, Compensado, TaxaOperadora, ValorOriginal) values (1001, 1, 1, 1, 49, 50, '2026-11-02', '2026-12-02', 4, 50, 1, 0, 2, 50)");
    }
};

}  // namespace

// One continuous session in which each step builds on the one before. The grid goes from 0 rows to
// 1 (the seeded card), to 4 after three instalments are typed in, stays at 4 under the open
// filter, and ends at 3 once the seeded card is compensated.
TEST_F(LancCartaoJanelaDb, FiltraIncluiCartaoECompensaOMarcado) {
    AbreMenu("mamLancCartao");
    auto* w = EsperaJanela<TfrmLancCartao>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Lançamentos de Cartão");
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    auto* total = Controle<QLabel>(w, "lblTotalSelecionado");

    // Nothing to filter by: the message, nothing read.
    ASSERT_TRUE(EsperaFoco("edtDataIni")) << NomeFoco().toStdString();
    QTest::mouseClick(Controle<QWidget>(w, "btnFiltrar"), Qt::LeftButton);
    EXPECT_TRUE(dialogos.Textos().contains("Nenhum filtro informado!")) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->rowCount(), 0);

    // The click returns focus to the date field and Home puts the cursor at its start, so the
    // eight digits fill it from the first position as day, month and year.
    QTest::mouseClick(Controle<QWidget>(w, "edtDataIni"), Qt::LeftButton);
    Tecla(Qt::Key_Home);
    Digita("01012026");
    QTest::mouseClick(Controle<QWidget>(w, "btnFiltrar"), Qt::LeftButton);
    // An assert rather than an expect: item() returns null for a row that doesn't exist, so the
    // cell checks below would crash on an empty grid.
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 1; })) << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(grade->item(0, 1)->text(), "1001");
    EXPECT_EQ(grade->item(0, 8)->text(), "49,00");
    EXPECT_EQ(grade->item(0, 12)->text(), "Aberto");
    EXPECT_EQ(Controle<QTableWidget>(w, "dbgTotais")->item(0, 1)->text(), "49,00");

    // A card typed in by hand: 100,00 in three instalments.
    roteiro.Quando<TfrmSelecionaCondPagTRCartao>(
        [&](TfrmSelecionaCondPagTRCartao* d) {
            EXPECT_EQ(d->windowTitle(), "Lançamento de cartão");
            EXPECT_TRUE(d->findChild<QLineEdit*>("edtValor")->isVisible());
            ASSERT_TRUE(Espera([] { return NomeFoco() == "cbbBandeira"; })) << NomeFoco().toStdString();
            // One letter is enough to pick the brand, and the focus then moves to the receipt
            // number without a Tab. The next keys go wherever the focus is, hence the wait before
            // typing.
            Digita("V");
            ASSERT_TRUE(Espera([] { return NomeFoco() == "edtNumComprov"; })) << NomeFoco().toStdString();
            EXPECT_EQ(d->findChild<QLineEdit*>("edtParcelas")->text(), "1");
            Digita("ab12");
            // The field already holds "1", so it is selected whole first; otherwise the 3 would be
            // added to that digit instead of replacing it.
            QTest::mouseClick(d->findChild<QWidget*>("edtParcelas"), Qt::LeftButton);
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Digita("3");
            QTest::mouseClick(d->findChild<QWidget*>("edtCodCli"), Qt::LeftButton);
            Digita("1");
            // Return on the client code looks the client up: the name appears in dbleCliente and
            // the focus jumps to the confirm button.
            Tecla(Qt::Key_Return);
            ASSERT_TRUE(Espera([] { return NomeFoco() == "btnConfirmar"; })) << NomeFoco().toStdString();
            EXPECT_EQ(d->findChild<QLineEdit*>("dbleCliente")->text(), "JOAO DA SILVA");
            QTest::mouseClick(d->findChild<QWidget*>("edtValor"), Qt::LeftButton);
            Tecla(Qt::Key_A, Qt::ControlModifier);
            Digita("100");
            orvteste::SalvaTela(d, QStringLiteral("cartoes/lancamento_cartao.png"));
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "diálogo de lançamento de cartão");
    // The handler above is registered before this click because the dialog is modal: its steps
    // have to be ready by the time it opens.
    QTest::mouseClick(Controle<QWidget>(w, "btnIncluir"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    // Hand-typed cards are told apart from the shift's by IdCxa 0 against 50. The receipt typed as
    // "ab12" is expected in capitals, on each of the three instalments.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancamentosCartao Where IdCxa = 0 And NumComprov = 'AB12'").toInt(), 3);
    EXPECT_EQ(ValorSQL("Select Count(*) From LancUC Where CodUC = 1").toInt(), 3);
    // No click on the filter here: the window lists again by itself after the inclusion, 1 seeded
    // card plus 3 new ones.
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 4; }));

    // Only open rows, the shift's instalment marked and compensated on its due date.
    w->activateWindow();
    ASSERT_TRUE(Espera([&] { return w->isActiveWindow(); }));
    ASSERT_TRUE(TabAte("cbbStatus"));
    Digita("A");
    ASSERT_EQ(Controle<QComboBox>(w, "cbbStatus")->currentText(), "Aberto");
    QTest::mouseClick(Controle<QWidget>(w, "btnFiltrar"), Qt::LeftButton);
    // The count alone proves nothing, since it was 4 before the filter too. The focus landing on
    // the grid shows that the listing ran, and the Space presses below need it there.
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 4 && NomeFoco() == "dbgLancamentos"; })) << NomeFoco().toStdString();
    int linha = -1;
    // The row is searched by its id so that the test doesn't depend on where the new instalments
    // fall in the listing.
    for (int r = 0; r < grade->rowCount(); ++r)
        if (grade->item(r, 1)->text() == "1001") linha = r;
    ASSERT_GE(linha, 0);
    grade->setCurrentCell(linha, 1);
    // Space toggles the mark. Three presses leave the row marked, with the total going 49,00, 0,00
    // and 49,00 again.
    Tecla(Qt::Key_Space);
    EXPECT_EQ(total->text(), "Total selecionado: 49,00");
    Tecla(Qt::Key_Space);
    EXPECT_EQ(total->text(), "Total selecionado: 0,00");
    Tecla(Qt::Key_Space);
    orvteste::SalvaTela(w, QStringLiteral("cartoes/lancamentos_cartao.png"));
    roteiro.Quando<TfrmDinamico>(
        [](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Baixa de cartões");
            // The proposed date is the instalment's due date, 2 December, and not the sale date of
            // 2 November.
            EXPECT_EQ(d->findChild<QLineEdit*>("edtDataBaixa")->text(), "02/12/2026");
            Tecla(Qt::Key_C, Qt::AltModifier);
        },
        "baixa de cartões");
    // Answers for the questions that follow, queued before the key that starts the compensation.
    // Alt+C is used twice: here in the listing window, and inside the handler to confirm the date
    // dialog.
    dialogos.Respostas = {true, true};
    Tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Compensado From LancamentosCartao Where IdLan = 1001").toInt() == 1; }))
        << dialogos.Textos().join("|").toStdString();
    // The card keeps the key of its posting in CodUCLanc and CodLancUC. Joining through both
    // proves the link as well as the amount, which is the net 49 and not the gross 50.
    EXPECT_DOUBLE_EQ(ValorSQL("Select u.Valor From LancamentosCartao l Join LancUC u On u.CodUC = l.CodUCLanc And u.CodLanc = l.CodLancUC "
                              "Where l.IdLan = 1001").toDouble(),
                     49);
    EXPECT_EQ(ValorSQL("Select u.Data From LancamentosCartao l Join LancUC u On u.CodUC = l.CodUCLanc And u.CodLanc = l.CodLancUC "
                       "Where l.IdLan = 1001").toDate(),
              QDate(2026, 12, 2));
    // The filter ran again: the compensated row left the open list.
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 3; }));
    // The whole window, frame included, has to fit a 1366 by 768 screen.
    EXPECT_LE(w->frameGeometry().width(), 1366);
    EXPECT_LE(w->frameGeometry().height(), 768);
}

TEST_F(LancCartaoJanelaDb, TituloDaColunaOrdenaEMarcasAcompanhamAsLinhas) {
    // ELO has a higher code than VISA but an earlier name, so the listing order expected below can
    // only come from the name.
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (7, 'ELO', 1, 2, 30, 1)");
    // The amounts 120, 49 and 9,80 are picked to tell a numeric sort from a text one: as text,
    // "120,00" would come first and "9,80" last.
    ExecutaSQL("Insert into LancamentosCartao (IdLan, CodCli, NumParcela, Parcelas, ValorParc, Total, Data, Vencimento, CodBan, IdCxa, "
               "LinhaCxa, Compensado, TaxaOperadora, ValorOriginal) values (1002, 1, 1, 1, 120, 122.45, '2026-11-03', '2026-12-03', 7, 50, 2, 0, 2, 122.45)");
    ExecutaSQL("Insert into LancamentosCartao (IdLan, CodCli, NumParcela, Parcelas, ValorParc, Total, Data, Vencimento, CodBan, IdCxa, "
               "LinhaCxa, Compensado, TaxaOperadora, ValorOriginal) values (1003, 1, 1, 1, 9.8, 10, '2026-11-04', '2026-12-04', 4, 50, 3, 0, 2, 10)");
    AbreMenu("mamLancCartao");
    auto* w = EsperaJanela<TfrmLancCartao>();
    ASSERT_NE(w, nullptr);
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    ASSERT_TRUE(EsperaFoco("edtDataIni")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Home);
    Digita("01012026");
    QTest::mouseClick(Controle<QWidget>(w, "btnFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 3; })) << dialogos.Textos().join("|").toStdString();
    // Joins a column's cells from top to bottom with spaces. An unmarked row gives an empty cell,
    // so a tick in the first of three rows reads as the tick followed by two spaces.
    const auto coluna = [&](int c) {
        QStringList r;
        for (int i = 0; i < grade->rowCount(); ++i) r << grade->item(i, c)->text();
        return r.join(' ');
    };
    // Listed by brand; the 9,80 row marked.
    EXPECT_EQ(coluna(1), "1002 1001 1003");
    grade->setCurrentCell(2, 1);
    Tecla(Qt::Key_Space);
    // Mouse events for a header go to its viewport. The click lands 5 pixels inside the section's
    // left edge, at half height, with the position taken after any horizontal scroll.
    const auto titulo = [&](int c) {
        auto* h = grade->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    };
    // "Vlr.Parcela": ascending, then turned round; the mark goes with its row.
    titulo(8);
    EXPECT_EQ(coluna(8), "9,80 49,00 120,00");
    EXPECT_EQ(coluna(0), "✔  ");
    EXPECT_TRUE(grade->horizontalHeaderItem(8)->font().bold());
    // The current cell travels with its card as well: it was on row 2 before the sort and is on
    // row 0 after it.
    EXPECT_EQ(grade->currentRow(), 0);
    titulo(8);
    EXPECT_EQ(coluna(8), "120,00 49,00 9,80");
    EXPECT_EQ(coluna(0), "  ✔");
    // Another column, then back to the value: it comes back in its last direction.
    titulo(1);
    EXPECT_EQ(coluna(1), "1001 1002 1003");
    EXPECT_FALSE(grade->horizontalHeaderItem(8)->font().bold());
    titulo(8);
    EXPECT_EQ(coluna(8), "120,00 49,00 9,80");
    // After four sorts the total still counts only the 9,80 card, so the mark was neither lost nor
    // passed to another row.
    EXPECT_EQ(Controle<QLabel>(w, "lblTotalSelecionado")->text(), "Total selecionado: 9,80");
    // The brand totals keep the listing's order and show their amounts whole.
    auto* totais = Controle<QTableWidget>(w, "dbgTotais");
    ASSERT_EQ(totais->rowCount(), 2);
    EXPECT_EQ(totais->item(0, 0)->text(), "ELO");
    // Right edge of the amount column. It must lie within the viewport, so no scrolling is needed,
    // and the column must be wide enough for "99999,99" plus 8 pixels.
    const int fim = totais->columnViewportPosition(1) + totais->columnWidth(1);
    EXPECT_LE(fim, totais->viewport()->width());
    EXPECT_GE(totais->columnWidth(1), totais->fontMetrics().horizontalAdvance("99999,99") + 8);
    // Filtering again drops the order.
    QTest::mouseClick(Controle<QWidget>(w, "btnFiltrar"), Qt::LeftButton);
    // Waits on the order of the ids, because the row count is 3 both before and after filtering.
    ASSERT_TRUE(Espera([&] { return coluna(1) == "1002 1001 1003"; })) << coluna(1).toStdString();
    EXPECT_FALSE(grade->horizontalHeaderItem(8)->font().bold());
    orvteste::SalvaTela(w, QStringLiteral("cartoes/lancamentos_cartao_ordenados.png"));
}

// "Editar" chooses the brand from its name list, which shows each brand's cost unit (a brand without
// one is not offered); the instalment is saved with the brand chosen.
TEST_F(LancCartaoJanelaDb, EditarEscolheABandeiraPelaLista) {
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO ELO')");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (7, 'ELO', 1, 2, 30, 2)");
    // Three names begin with "ELO", but brand 9 below has no CodUC, so the list should offer just
    // 7 and 8.
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (8, 'ELO MAIS', 1, 2, 30, 2)");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito) values (9, 'ELO SEM BANCO', 1, 2, 30)");
    AbreMenu("mamLancCartao");
    auto* w = EsperaJanela<TfrmLancCartao>();
    ASSERT_NE(w, nullptr);
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    ASSERT_TRUE(EsperaFoco("edtDataIni")) << NomeFoco().toStdString();
    Tecla(Qt::Key_Home);
    Digita("01012026");
    QTest::mouseClick(Controle<QWidget>(w, "btnFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 1; })) << dialogos.Textos().join("|").toStdString();
    grade->setCurrentCell(0, 1);
    // The button is enabled by the current row, so the click further down has to wait for it.
    ASSERT_TRUE(Espera([&] { return Controle<QWidget>(w, "btnEditar")->isEnabled(); }));

    // Filled inside the nested handler and compared after both dialogs have closed.
    QStringList titulos, linhas;
    roteiro.Quando<TfrmDinamico>(
        [&](TfrmDinamico* d) {
            EXPECT_EQ(d->windowTitle(), "Edita lançamento cartão");
            auto* nome = Controle<QLineEdit>(d, "dbleDesBan");
            EXPECT_EQ(nome->text(), "VISA");
            QTest::mouseClick(nome, Qt::LeftButton);
            ASSERT_TRUE(EsperaFoco("dbleDesBan")) << NomeFoco().toStdString();
            nome->selectAll();
            Digita("ELO");
            // Registered from within the edit dialog's own handler, before the Return that opens
            // the list on top of it.
            roteiro.Quando<TfrmDbzLookupEditForm>(
                [&](TfrmDbzLookupEditForm* l) {
                    EXPECT_EQ(l->windowTitle(), "Descrição da bandeira");
                    auto* m = l->dbgrList()->model();
                    for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
                    for (int r = 0; r < m->rowCount(); ++r)
                        linhas << m->data(m->index(r, 1)).toString() + "/" + m->data(m->index(r, 2)).toString();
                    // The click gives the list keyboard focus; Down then goes from ELO to ELO MAIS
                    // and Return chooses it.
                    ASSERT_TRUE(orvteste::ClicaNaGrade(l->dbgrList()));
                    Tecla(Qt::Key_Down);
                    Tecla(Qt::Key_Return);
                },
                "lista de bandeiras");
            Tecla(Qt::Key_Return);
            // The active modal must be the edit dialog again, which means that the list has closed
            // and its parent is still open.
            ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == d; }))
                << roteiro.Pendentes().toStdString();
            // Choosing by name also fills in the code, and it is the code that the card is saved
            // with.
            EXPECT_EQ(Controle<QLineEdit>(d, "edtCodBan")->text(), "8");
            EXPECT_EQ(nome->text(), "ELO MAIS");
            EXPECT_TRUE(EsperaFoco("edtTaxa")) << NomeFoco().toStdString();
            QTest::mouseClick(d->btnDinamicoConfirmar, Qt::LeftButton);
        },
        "edição");
    QTest::mouseClick(Controle<QWidget>(w, "btnEditar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return roteiro.Concluido() && QApplication::activeModalWidget() == nullptr; }))
        << roteiro.Pendentes().toStdString() << dialogos.Textos().join("|").toStdString();
    EXPECT_EQ(titulos, QStringList({"Código", "Descrição", "UC"}));
    EXPECT_EQ(linhas, QStringList({"ELO/2", "ELO MAIS/2"}));
    EXPECT_EQ(ValorSQL("Select CodBan From LancamentosCartao Where IdLan = 1001").toInt(), 8);
}

// The cursor on a compensated card, the mark on an open one: "&Estornar" follows the row it would
// act on, the marked one, so it stays off and Alt+E reverses nothing; with the compensated card
// marked alone it reverses that card.
TEST_F(LancCartaoJanelaDb, EstornarSegueALinhaMarcada) {
    // Compensado 1 makes this the card that can be reversed, beside the open 1001 from the
    // fixture.
    ExecutaSQL("Insert into LancamentosCartao (IdLan, CodCli, NumParcela, Parcelas, ValorParc, Total, Data, Vencimento, CodBan, IdCxa, "
               "LinhaCxa, Compensado, TaxaOperadora, ValorOriginal) values (1002, 1, 1, 1, 1225.5, 1250, '2026-11-03', '2026-12-03', 4, 50, 2, 1, "
               "2, 1250)");
    AbreMenu("mamLancCartao");
    auto* w = EsperaJanela<TfrmLancCartao>();
    ASSERT_NE(w, nullptr);
    auto* grade = Controle<QTableWidget>(w, "dbgLancamentos");
    auto* estornar = Controle<QWidget>(w, "btnEstornar");
    ASSERT_TRUE(EsperaFoco("edtDataIni")) << NomeFoco().toStdString();
    Digita("01012026");
    QTest::mouseClick(Controle<QWidget>(w, "btnFiltrar"), Qt::LeftButton);
    ASSERT_TRUE(Espera([&] { return grade->rowCount() == 2; })) << dialogos.Textos().join("|").toStdString();
    // Finds a card's row by id, or -1 when it isn't listed; the asserts below stop the test before
    // a -1 is used as a row.
    const auto linha = [&](const char* id) {
        for (int r = 0; r < grade->rowCount(); ++r)
            if (grade->item(r, 1)->text() == id) return r;
        return -1;
    };
    const int aberto = linha("1001"), compensado = linha("1002");
    ASSERT_GE(aberto, 0);
    ASSERT_GE(compensado, 0);
    EXPECT_EQ(grade->item(compensado, 12)->text(), "Compensado");

    // The open card marked, the cursor then moved to the compensated one.
    ASSERT_TRUE(ClicaNaGrade(grade));
    grade->setCurrentCell(aberto, 1);
    Tecla(Qt::Key_Space);
    grade->setCurrentCell(compensado, 1);
    EXPECT_FALSE(estornar->isEnabled());
    // Drops earlier messages so that the check after Alt+E sees only what that key caused.
    dialogos.Mensagens.clear();
    Tecla(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(dialogos.Perguntas.isEmpty()) << dialogos.Perguntas.join("|").toStdString();
    EXPECT_TRUE(dialogos.Mensagens.empty()) << dialogos.Textos().join("|").toStdString();
    // Compensado 2 is the reversed state, so a count of zero shows that the shortcut did nothing.
    EXPECT_EQ(ValorSQL("Select Count(*) From LancamentosCartao Where Compensado = 2").toInt(), 0);

    // Both marked: one card at a time, still off. The open one unmarked: on, and it reverses the
    // compensated card.
    Tecla(Qt::Key_Space);
    EXPECT_FALSE(estornar->isEnabled());
    grade->setCurrentCell(aberto, 1);
    Tecla(Qt::Key_Space);
    EXPECT_TRUE(estornar->isEnabled());
    // A single yes, for the one question asked before reversing.
    dialogos.Respostas = {true};
    Tecla(Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(Espera([] { return ValorSQL("Select Compensado From LancamentosCartao Where IdLan = 1002").toInt() == 2; }))
        << dialogos.Textos().join("|").toStdString();
    EXPECT_TRUE(dialogos.Perguntas.contains("Deseja estornar o lançamento?"));
    // The open card, which had been marked and then unmarked, keeps its state.
    EXPECT_EQ(ValorSQL("Select Compensado From LancamentosCartao Where IdLan = 1001").toInt(), 0);
}
