/*
 * Pins down card payments from the instalment arithmetic to the printed listing. The plain tests
 * check how a value is split and how fee and net convert; the fixture tests run against a database
 * where card rows live in LancamentosCartao and their money in the cost unit ledger LancUC. A card
 * enters through a cashier receipt or is typed by hand, then is compensated, reopened, edited,
 * re-instalmented or reversed. Shift rows can be compensated only after the shift closes, and the
 * CompensaCartao setting at closing time decides whether closing or compensation posts them. Tests
 * compare the whole ledger as text, so an extra, missing or misplaced posting shows up.
 */
#include "finance/caixa/Recebimentos.h"
#include "finance/caixa/TerminalFinanceiro.h"
#include "finance/cartoes/Cartoes.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "platform/ImpressoraTexto.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>
#include <cmath>

using namespace orv;
using namespace orv::cartoes;

namespace {

// Purchase date behind the due dates: 30, 60 and 90 days later are 09/01, 08/02 and 10/03 of 2027,
// the dates found in the expected ledgers.
const QDate kData(2026, 12, 10);

// Runs f and gives back the message of the EOrvalis it throws. The fixed text "(sem erro)" makes a
// missing refusal differ from any expected message; an exception of another type is not caught
// here and fails the test.
QString Falha(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return QStringLiteral("(sem erro)");
}

}  // namespace

// ---- Arithmetic ------------------------------------------------------------------------------------

TEST(ParcelasCartao, NoTerminalORestoVaiParaAUltima) {
    // originais are the gross parts and liquidos the same parts after the fee, both in instalment
    // order.
    struct TCaso {
        double valor;
        int n;
        double taxa;
        std::vector<double> originais, liquidos;
    };
    // The terminal takes the fee off each part and does not round the net: 33.33 less 2 % stays
    // 32.6634, and the last part, 33.34, gives 32.6732.
    const std::vector<TCaso> casos = {
        {100, 3, 2, {33.33, 33.33, 33.34}, {32.6634, 32.6634, 32.6732}},
        // 100 / 6 rounds up to 16,67: the last one gives the surplus back.
        {100, 6, 0, {16.67, 16.67, 16.67, 16.67, 16.67, 16.65}, {16.67, 16.67, 16.67, 16.67, 16.67, 16.65}},
        {59.9, 1, 3.5, {59.9}, {57.8035}},
    };
    for (const auto& c : casos) {
        const auto p = ParcelasTerminal(c.valor, c.n, c.taxa, kData, 30);
        ASSERT_EQ(p.size(), c.n);
        double soma = 0;
        for (int i = 0; i < c.n; ++i) {
            EXPECT_DOUBLE_EQ(p[i].ValorOriginal, c.originais[i]) << c.valor << "/" << c.n << " #" << i + 1;
            EXPECT_DOUBLE_EQ(p[i].ValorParc, c.liquidos[i]) << c.valor << "/" << c.n << " #" << i + 1;
            // The first instalment falls due one full interval after the purchase, not on the day
            // itself.
            EXPECT_EQ(p[i].Vencimento, kData.addDays(30 * (i + 1)));
            EXPECT_EQ(p[i].NumParcela, i + 1);
            soma += p[i].ValorOriginal;
        }
        // The parts are added as binary doubles, so the sum is compared with a tolerance although
        // each part is exact to the cent.
        EXPECT_NEAR(soma, c.valor, 1e-9);
    }
    // Zero instalments give an empty list instead of a division by zero.
    EXPECT_TRUE(ParcelasTerminal(100, 0, 2, kData, 30).isEmpty());
}

TEST(ParcelasCartao, NoDialogoORestoVaiParaAPrimeira) {
    struct TCaso {
        double valor;
        int n;
        double taxa;
        std::vector<double> originais, liquidos;
    };
    const std::vector<TCaso> casos = {
        {100, 3, 2, {33.34, 33.33, 33.33}, {32.68, 32.66, 32.66}},
        {10, 4, 0, {2.5, 2.5, 2.5, 2.5}, {2.5, 2.5, 2.5, 2.5}},
        {0.29, 2, 0, {0.15, 0.14}, {0.15, 0.14}},
    };
    for (const auto& c : casos) {
        const auto p = ParcelasDialogo(c.valor, c.n, c.taxa, kData, 30);
        ASSERT_EQ(p.size(), c.n);
        for (int i = 0; i < c.n; ++i) {
            EXPECT_DOUBLE_EQ(p[i].ValorOriginal, c.originais[i]) << c.valor << "/" << c.n << " #" << i + 1;
            EXPECT_DOUBLE_EQ(p[i].ValorParc, c.liquidos[i]) << c.valor << "/" << c.n << " #" << i + 1;
            EXPECT_EQ(p[i].Vencimento, kData.addDays(30 * (i + 1)));
        }
    }
}

// The two functions are inverses: a fee of 3 on 100 leaves 97, and a net of 96.5 out of 100 means
// a fee of 3.5. The net is not rounded here, as 32.6634 shows.
TEST(ParcelasCartao, TaxaELiquidoSeLigamEATaxaAcimaDeCemERecusada) {
    EXPECT_DOUBLE_EQ(ValorLiquido(100, 3), 97);
    EXPECT_DOUBLE_EQ(TaxaDoLiquido(100, 96.5), 3.5);
    EXPECT_DOUBLE_EQ(ValorLiquido(33.33, 2), 32.6634);
    // NaN is in the list because it compares false with both limits, so a check written as "below
    // 0 or above 100" would let it through.
    for (double taxa : {100.01, -1.0, std::nan("")}) EXPECT_EQ(Falha([&] { ValorLiquido(100, taxa); }), "Taxa deve estar entre 0 e 100%!") << taxa;
    // A net value above the full one would be a negative fee.
    EXPECT_EQ(Falha([] { TaxaDoLiquido(100, 101); }), "Taxa deve estar entre 0 e 100%!");
    // The original value is the divisor of the fee, so zero is refused with its own message before
    // the range check.
    EXPECT_EQ(Falha([] { TaxaDoLiquido(0, 10); }), "Valor original do lançamento é zero!");
}

// ---- With a database -------------------------------------------------------------------------------

namespace {

// Each test starts from one client, a cash and a card tender, and three brands that differ in the
// points the rules look at: fee, days to credit, permission for instalments and cost unit.
class CartoesDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp only leaves that function; without this return the
        // inserts below would still run.
        if (IsSkipped()) return;
        UsuarioAtual = QStringLiteral("ANA");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, MostrarCx, Dinheiro) values (1, 'DINHEIRO', 'N', 'N', 'S', 'S')");
        // Tender 2 is the one with LancaCartao 'S'; receipts paid with it must come with cards
        // that add up to its amount.
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, MostrarCx, Dinheiro) values (2, 'CARTAO', 'N', 'S', 'S', 'N')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', 1)");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO VISA')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO ELO')");
        ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (1, 'VISA', 1, 2, 30, 1)");
        // ELO refuses instalments, credits after one day and belongs to unit 2. Its code 7 is
        // deliberately not its position among the brands, which the listing test relies on.
        ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (7, 'ELO', 0, 3, 1, 2)");
        // CodUC is left out, so this brand has no cost unit and a receipt with it is refused.
        ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito) values (3, 'SEMUC', 1, 0, 30)");
        // With CompensaCartao 'N' the closing posts nothing to the cost units and compensation
        // does it later. Tests of the other mode switch to 'S' before they close the shift.
        ExecutaSQL("Update Config Set CodContaVendas = 10, CodContaEntradas = 10, CxUnicPorUsu = 'N', FecharCxDif = 'N', CompensaCartao = 'N'");
    }

    // A shift with one instalment of `valor` received by card with the given cards.
    static int RecebeComCartao(double valor, const QVector<TCartaoTerminal>& cartoes, const QString& doc = "500") {
        // The shift is left open, and its number is returned so that the test decides when to
        // close it. Tests that call this twice pass different documents.
        const int tr = caixa::AbreTerminal("ANA", kData);
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, ?, ?, ?)", {doc, valor, kData});
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, ?, 1, ?, ?)", {doc, valor, kData});
        caixa::TRecebimento r;
        r.CodTR = tr;
        r.CodCli = 1;
        r.Documento = doc;
        r.NPrest = 1;
        r.Valor = valor;
        // Unit 0 is the cashier, the only place a card tender is accepted; with unit 1 the receipt
        // is refused.
        r.CodContaUC = 0;
        r.CodContaPC = 10;
        // The whole instalment is paid with the card tender, so the values in cartoes have to add
        // up to valor.
        r.Tenders = {{2, valor}};
        r.Cartoes = cartoes;
        caixa::ConfirmaRecebimento(r);
        return tr;
    }

    static QVector<TLinhaCartao> Lista(TStatusCartao status = TStatusCartao::Todos) {
        TFiltroCartoes f;
        // A filter with nothing filled in is refused, so an early start date is given to get all
        // the test rows.
        f.DataIni = QDate(2000, 1, 1);
        f.Status = status;
        return ListaCartoes(f);
    }
    // Reads the rows again so that they carry their current state, which the actions compare with
    // the table. The result follows the listing order, not the order of ids, and an unknown id is
    // left out.
    static QVector<TLinhaCartao> Linhas(const QList<int>& ids) {
        QVector<TLinhaCartao> r;
        for (const auto& l : Lista())
            if (ids.contains(l.IdLan)) r << l;
        return r;
    }
    // NULL is read as 0 here and in Num. A sum over no rows therefore also looks like zero, so
    // tests that expect a zero sum check the number of postings as well.
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
    static double Num(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toDouble(); }
    // The ledger of a cost unit as "value@date" in its order, to compare whole states.
    static QStringList Razao(int uc) {
        // An entry such as "49@08/02=98" is the value, day and month, and the balance after it.
        // Postings of one day follow their entry number, the order in which the balance runs.
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select Valor, Data, Saldo From LancUC Where CodUC = ? Order by Data, CodLanc", {uc});
        while (q.next())
            r << QString("%1@%2=%3").arg(q.value(0).toDouble()).arg(q.value(1).toDate().toString("dd/MM")).arg(q.value(2).toDouble());
        return r;
    }
};

}  // namespace

TEST_F(CartoesDb, RecebimentoEmDoisCartoesGravaAsParcelasEFechaOCaixa) {
    // The card fields are client, brand, instalments, value and receipt number. 60 on VISA gives
    // three parts of 20, net 19.60; 40 on ELO gives one part, net 38.80, due the next day.
    const int tr = RecebeComCartao(100, {{1, 1, 3, 60, "ab123"}, {1, 7, 1, 40, ""}});
    QSqlQuery q = ExecutaSQL("Select IdLan, CodBan, NumParcela, Parcelas, ValorOriginal, ValorParc, Total, LinhaCxa, CodLancTRIni, "
                             "CodLancTRFin, NumComprov, Vencimento From LancamentosCartao Where IdCxa = ? Order by IdLan",
                             {tr});
    struct TEsperado {
        int ban, parc, parcelas;
        double orig, liq;
        QDate venc;
    };
    const std::vector<TEsperado> esperado = {{1, 1, 3, 20, 19.6, kData.addDays(30)},
                                             {1, 2, 3, 20, 19.6, kData.addDays(60)},
                                             {1, 3, 3, 20, 19.6, kData.addDays(90)},
                                             {7, 1, 1, 40, 38.8, kData.addDays(1)}};
    // Zero means no earlier row, so the check for consecutive numbers starts with the second one.
    int anterior = 0;
    for (const auto& e : esperado) {
        ASSERT_TRUE(q.next());
        if (anterior) {
            EXPECT_EQ(q.value(0).toInt(), anterior + 1);   // consecutive row numbers
        }
        anterior = q.value(0).toInt();
        EXPECT_EQ(q.value(1).toInt(), e.ban);
        EXPECT_EQ(q.value(2).toInt(), e.parc);
        EXPECT_EQ(q.value(3).toInt(), e.parcelas);
        EXPECT_DOUBLE_EQ(q.value(4).toDouble(), e.orig);
        EXPECT_DOUBLE_EQ(q.value(5).toDouble(), e.liq);
        EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 100);   // the receipt's whole card amount
        EXPECT_EQ(q.value(7).toInt(), 1);
        EXPECT_EQ(q.value(8).toInt(), 1);
        EXPECT_EQ(q.value(9).toInt(), 1);
        EXPECT_EQ(q.value(11).toDate(), e.venc);
    }
    EXPECT_FALSE(q.next());
    // The receipt number was given as "ab123" and is stored in capitals.
    EXPECT_EQ(ValorSQL("Select NumComprov From LancamentosCartao Where IdCxa = ? And CodBan = 1 And NumParcela = 1", {tr}).toString(), "AB123");
    // The registered cards match the card tenders: the shift closes without accepting differences.
    EXPECT_FALSE(caixa::ConfereFechamento(tr).DiferencaCartao());
    caixa::FechaTerminal(tr, false);
    EXPECT_TRUE(caixa::LeTerminal(tr)->Fechado);
    EXPECT_EQ(Conta("Select Count(*) From LancUC Where CodUC In (1, 2)"), 0);   // 'N': they wait for compensation
}

// Each refusal must leave no card row, no cashier item and an unpaid instalment, even when the
// first card of the list was acceptable.
TEST_F(CartoesDb, RecebimentoComCartoesQueNaoFechamOValorNaoGravaNada) {
    struct TCaso {
        const char* nome;
        QVector<TCartaoTerminal> cartoes;
        int uc;
        QString erro;
    };
    // The zero and negative cases add a second card that brings the total to exactly 100, so a
    // check of the total alone would accept them. In the case above the remainder, the first card
    // leaves 40,00 and the second asks for 50.
    const std::vector<TCaso> casos = {
        {"sem cartão", {}, 0, "Total em cartão ainda não foi informado! Informe cartão restante!"},
        {"falta", {{1, 1, 1, 60, ""}}, 0, "Total em cartão ainda não foi informado! Informe cartão restante!"},
        {"acima do restante", {{1, 1, 1, 60, ""}, {1, 7, 1, 50, ""}}, 0, "Valor do cartão maior que o restante a receber em cartão (40,00)!"},
        {"zero parcelas", {{1, 1, 0, 100, ""}}, 0, "Quantidade de parcelas deve ser informada!"},
        {"valor zero", {{1, 1, 1, 0, ""}, {1, 1, 1, 100, ""}}, 0, "Informe o valor do cartão!"},
        {"valor negativo", {{1, 1, 1, -10, ""}, {1, 1, 1, 110, ""}}, 0, "Informe o valor do cartão!"},
        {"bandeira sem parcelamento", {{1, 7, 2, 100, ""}}, 0, "Bandeira não permite parcelamento!"},
        {"bandeira sem unidade", {{1, 3, 1, 100, ""}}, 0, "Unidade de custo não definida para essa bandeira!"},
        {"sem cliente", {{0, 1, 1, 100, ""}}, 0, "Cliente deve ser informado!"},
        {"unidade não é o caixa", {{1, 1, 1, 100, ""}}, 1, "Finalizadora de cartão deve ser lançado na Unidade de custo Caixa!"},
    };
    // All cases share one shift and one invoice. This works only because every refusal leaves the
    // instalment open; a partial write would upset the cases after it.
    const int tr = caixa::AbreTerminal("ANA", kData);
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, ValFat, DataEmi) values (1, '9', 100, ?)", {kData});
    ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, ValPrest, DataVenc) values (1, '9', 1, 100, ?)", {kData});
    for (const auto& c : casos) {
        caixa::TRecebimento r;
        r.CodTR = tr;
        r.CodCli = 1;
        r.Documento = "9";
        r.NPrest = 1;
        r.Valor = 100;
        r.CodContaUC = c.uc;
        r.CodContaPC = 10;
        r.Tenders = {{2, 100}};
        r.Cartoes = c.cartoes;
        EXPECT_EQ(Falha([&] { caixa::ConfirmaRecebimento(r); }), c.erro) << c.nome;
        EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao"), 0) << c.nome;
        EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0) << c.nome;
        EXPECT_TRUE(ValorSQL("Select DataPagto From CtItRec Where Documento = '9'").isNull()) << c.nome;
    }
}

TEST_F(CartoesDb, CompensacaoLancaSoQuemNaoFoiLancadoEReaberturaDesfazSoOProprio) {
    const int tr = RecebeComCartao(100, {{1, 1, 3, 100, ""}});
    // Closing comes first because compensation refuses rows of an open shift. With the setting at
    // 'N' it posts nothing, so the ledger starts empty.
    caixa::FechaTerminal(tr, false);
    const auto linhas = Lista();
    ASSERT_EQ(linhas.size(), 3);
    const int id1 = linhas[0].IdLan, id2 = linhas[1].IdLan, id3 = linhas[2].IdLan;

    // Compensated with an empty date: each on its own due date.
    CompensaCartoes(Linhas({id1, id2}), QDate(), "Lancamentos compensados", zcnOrvalis());
    // The ledger keeps values to three decimals and balances rounded to cents.
    EXPECT_EQ(Razao(1), QStringList({"32.663@09/01=32.66", "32.663@08/02=65.33"}));
    // 'C' marks a posting made by compensation, and CodLancUC links the row to its ledger entry.
    // Reopening relies on this to take back only what compensation posted.
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where OrigemLanc = 'C' And CodLancUC Is Not Null"), 2);
    EXPECT_EQ(ValorSQL("Select Relato From Auditoria Where Modulo = 'CARTOES'").toString(), "Lancamentos compensados");

    // A stale list: row 2 is compensated already; nothing of the action is written, row 3 stays open.
    auto velhas = Linhas({id2, id3});
    // Linhas has just read the true state, so it is set back to open to imitate a list loaded
    // before row 2 was compensated.
    for (auto& l : velhas) l.Compensado = 0;
    EXPECT_EQ(Falha([&] { CompensaCartoes(velhas, QDate(), "x", zcnOrvalis()); }),
              QString("Lançamento %1 foi alterado por outro usuário! Pesquise novamente.").arg(id2));
    EXPECT_EQ(Conta("Select Coalesce(Compensado, 0) From LancamentosCartao Where IdLan = ?", {id3}), 0);
    EXPECT_EQ(Razao(1).size(), 2);

    // Reopening the second takes back exactly its own posting; the first stays.
    ReabreCartao(Linhas({id2})[0]);
    EXPECT_EQ(Razao(1), QStringList({"32.663@09/01=32.66"}));
    EXPECT_EQ(Conta("Select Coalesce(Compensado, 0) From LancamentosCartao Where IdLan = ?", {id2}), 0);
    // The row is open again, so a second reopening is refused like any row whose state does not
    // fit the action.
    EXPECT_EQ(Falha([&] { ReabreCartao(Linhas({id2})[0]); }), QString("Lançamento %1 foi alterado por outro usuário! Pesquise novamente.").arg(id2));

    // Compensated again on a given date, with the setting turned to 'S' meanwhile: it still posts,
    // since nothing posted it before, and the table keeps its due date.
    ExecutaSQL("Update Config Set CompensaCartao = 'S'");
    CompensaCartoes(Linhas({id2}), QDate(2027, 3, 1), "x", zcnOrvalis());
    EXPECT_EQ(Razao(1), QStringList({"32.663@09/01=32.66", "32.663@01/03=65.33"}));
    EXPECT_EQ(ValorSQL("Select Vencimento From LancamentosCartao Where IdLan = ?", {id2}).toDate(), kData.addDays(60));

    // Reversal: every row of the card reversed, the two posted rows taken back, the open one not.
    EstornaCartao(Linhas({id1})[0]);
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where IdCxa = ? And Compensado = 2", {tr}), 3);
    // Account -5 marks reversal postings. The third row had no posting, so there are two of them
    // and not three.
    EXPECT_EQ(Conta("Select Count(*) From LancUC Where CodUC = 1 And CodConta = -5"), 2);
    EXPECT_NEAR(Num("Select Sum(Valor) From LancUC Where CodUC = 1"), 0, 1e-9);
    EXPECT_EQ(Falha([&] { EstornaCartao(Linhas({id1})[0]); }), QString("Lançamento %1 foi alterado por outro usuário! Pesquise novamente.").arg(id1));
}

TEST_F(CartoesDb, ComCompensaCartaoSOFechamentoLancaUmaVezEAEstornoDevolveTudo) {
    ExecutaSQL("Update Config Set CompensaCartao = 'S'");
    // Two parts of 50 at 2 % give 49 each, posted by the closing on their due dates and marked 'F'
    // as their origin.
    const int tr = RecebeComCartao(100, {{1, 1, 2, 100, ""}});
    caixa::FechaTerminal(tr, false);
    EXPECT_EQ(Razao(1), QStringList({"49@09/01=49", "49@08/02=98"}));
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where OrigemLanc = 'F'"), 2);
    // The posting a card points to stays while the card does.
    EXPECT_NE(Falha([] {
                  // Entry 1 of unit 1 belongs to the first instalment. Deleting it directly would
                  // leave the card row pointing at nothing, so the refusal matters here and not
                  // its wording.
                  TTransacao t;
                  financeiro::TLancadorUC l;
                  l.Exclui(1, 1);
              }),
              "(sem erro)");
    const auto linhas = Lista();
    // Compensation only changes the state; reopening leaves the closing's posting alone.
    CompensaCartoes(Linhas({linhas[0].IdLan}), QDate(), "x", zcnOrvalis());
    EXPECT_EQ(Razao(1).size(), 2);
    ReabreCartao(Linhas({linhas[0].IdLan})[0]);
    EXPECT_EQ(Razao(1).size(), 2);
    // The row is compensated again so that the reversal meets one compensated row and one that was
    // only posted.
    CompensaCartoes(Linhas({linhas[0].IdLan}), QDate(), "x", zcnOrvalis());
    // Reversal takes back every posted instalment, compensated or not.
    EstornaCartao(Linhas({linhas[0].IdLan})[0]);
    // The two postings stay and two opposite ones join them; a reversal adds entries instead of
    // deleting.
    EXPECT_EQ(Razao(1).size(), 4);
    EXPECT_NEAR(Num("Select Sum(Valor) From LancUC Where CodUC = 1"), 0, 1e-9);
}

TEST_F(CartoesDb, EstornoDevolveNaUnidadeDoLancamentoMesmoComABandeiraEmOutraUnidade) {
    // Posted at the closing into VISA's unit 1; the brand then moves to unit 2. The reversal takes
    // the money back from unit 1, where it is, and leaves unit 2 as it was (the balances run in
    // date order: each reversal follows its posting on the same day).
    ExecutaSQL("Update Config Set CompensaCartao = 'S'");
    const int tr = RecebeComCartao(2000, {{1, 1, 2, 2000, ""}});
    caixa::FechaTerminal(tr, false);
    // From here on the brand no longer tells where the money is; only the posting itself does.
    ExecutaSQL("Update Bandeiras Set CodUC = 2 Where CodBan = 1");
    const auto linhas = Lista();
    ASSERT_EQ(linhas.size(), 2);
    CompensaCartoes(Linhas({linhas[0].IdLan}), QDate(), "x", zcnOrvalis());
    EstornaCartao(Linhas({linhas[0].IdLan})[0]);
    QStringList razao;
    // Rows come in the order they were written, not by date, so the balances look out of sequence.
    // By date, unit 1 goes 980, 0 on 09/01 and 980, 0 on 08/02. The second posting showed 1960
    // before the reversal entered an earlier day and lowered the balances after it.
    QSqlQuery q = ExecutaSQL("Select CodUC, CodLanc, Data, CodConta, Historico, Valor, Saldo From LancUC Order by CodUC, CodLanc");
    while (q.next())
        razao << QString("%1/%2 %3 %4 %5 %6=%7")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toDate().toString("dd/MM/yyyy"))
                     .arg(q.value(3).toInt())
                     .arg(q.value(4).toString())
                     .arg(q.value(5).toDouble())
                     .arg(q.value(6).toDouble());
    const int id1 = linhas[0].IdLan, id2 = linhas[1].IdLan;
    EXPECT_EQ(razao, QStringList({
                         QString("1/1 09/01/2027 10 LANC.CARTAO - TR %1 - VISA - VLR.ORIGINAL: 1000,00 980=980").arg(tr),
                         QString("1/2 08/02/2027 10 LANC.CARTAO - TR %1 - VISA - VLR.ORIGINAL: 1000,00 980=980").arg(tr),
                         QString("1/3 09/01/2027 -5 ESTORNO CARTAO - ID:%1 - PARC: 1 -980=0").arg(id1),
                         QString("1/4 08/02/2027 -5 ESTORNO CARTAO - ID:%1 - PARC: 2 -980=0").arg(id2),
                     }));
}

// A card typed by hand belongs to no shift: it is stored with IdCxa 0 and its own line number, and
// is posted at once with origin 'D', even though CompensaCartao is 'N'.
TEST_F(CartoesDb, CartaoDigitadoLancaCadaParcelaEReparcelamentoSubstituiLinhasELancamentos) {
    TCartaoManual c;
    c.CodCli = 1;
    c.CodBan = 1;
    c.Parcelas = 3;
    c.Valor = 100;
    c.Data = kData;
    c.NumComprov = "x9";
    const int linha = GravaCartaoManual(c);
    EXPECT_GE(linha, 1);
    // The nets are those of the dialog split, with the two extra cents on the first part, so the
    // balance ends at exactly 98.
    EXPECT_EQ(Razao(1), QStringList({"32.68@09/01=32.68", "32.66@08/02=65.34", "32.66@10/03=98"}));
    EXPECT_EQ(ValorSQL("Select First 1 Historico From LancUC Where CodUC = 1").toString(), "LANC.CARTAO - VISA - JOAO DA SILVA");
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where IdCxa = 0 And LinhaCxa = ? And OrigemLanc = 'D'", {linha}), 3);
    EXPECT_TRUE(ValorSQL("Select Relato From Auditoria Where Modulo = 'CARTOES'").toString().startsWith(
        QString("REALIZADO REPARCELAMENTO: Caixa 0 Linha %1\rValor: 100,00").arg(linha)));
    // A second card typed by hand takes the next line.
    TCartaoManual outro = c;
    outro.Parcelas = 1;
    outro.Valor = 10;
    EXPECT_EQ(GravaCartaoManual(outro), linha + 1);

    // Compensating a posted card posts nothing more.
    const auto antes = Razao(1);
    // Any row will do here, since both cards were posted when they were saved.
    CompensaCartoes(Linhas({Lista()[0].IdLan}), QDate(), "x", zcnOrvalis());
    EXPECT_EQ(Razao(1), antes);
    ReabreCartao(Linhas({Lista()[0].IdLan})[0]);
    EXPECT_EQ(Razao(1), antes);

    // Re-instalment of the first card into two: new rows with new numbers, old postings replaced.
    const int maiorAntes = Conta("Select Max(IdLan) From LancamentosCartao");
    TCartaoManual re = c;
    re.Reparcelamento = true;
    re.LinhaCxa = linha;
    re.Parcelas = 2;
    // The new split starts from the gross total, 100, not from the net 98; otherwise the fee would
    // be taken twice.
    re.Valor = TotalOriginalCartao(0, linha);
    EXPECT_NEAR(re.Valor, 100, 1e-9);
    EXPECT_EQ(GravaCartaoManual(re), linha);
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where IdCxa = 0 And LinhaCxa = ?", {linha}), 2);
    EXPECT_GT(Conta("Select Min(IdLan) From LancamentosCartao Where IdCxa = 0 And LinhaCxa = ?", {linha}), maiorAntes);
    // The three old postings are gone. The 9.8 of the second card was entered before the new 49 of
    // the same day, so it comes first: 9.8, 58.8, 107.8.
    EXPECT_EQ(Razao(1), QStringList({"9.8@09/01=9.8", "49@09/01=58.8", "49@08/02=107.8"}));

    // A card with a compensated instalment is not re-instalmented; nothing changes.
    CompensaCartoes(Linhas({Conta("Select Min(IdLan) From LancamentosCartao Where LinhaCxa = ?", {linha})}), QDate(), "x", zcnOrvalis());
    EXPECT_EQ(Falha([&] { GravaCartaoManual(re); }), "Não é possível realizar o reparcelamento, pois existem \rparcelas compensadas!");
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where IdCxa = 0 And LinhaCxa = ?", {linha}), 2);
}

TEST_F(CartoesDb, CartaoDigitadoRecusaEntradaInvalida) {
    // A valid card; each case changes just what its rule is about, so the message can come only
    // from that rule.
    TCartaoManual base;
    base.CodCli = 1;
    base.CodBan = 1;
    base.Parcelas = 1;
    base.Valor = 50;
    base.Data = kData;
    struct TCaso {
        const char* nome;
        std::function<void(TCartaoManual&)> muda;
        QString erro;
    };
    const std::vector<TCaso> casos = {
        {"sem bandeira", [](TCartaoManual& c) { c.CodBan = 0; }, "Informe a bandeira do cartão!"},
        {"zero parcelas", [](TCartaoManual& c) { c.Parcelas = 0; }, "Informe o numero de parcelas!"},
        {"sem data", [](TCartaoManual& c) { c.Data = QDate(); }, "Informe a data da compra!"},
        {"valor zero", [](TCartaoManual& c) { c.Valor = 0; }, "Informe o valor!"},
        {"valor negativo", [](TCartaoManual& c) { c.Valor = -5; }, "Informe o valor!"},
        {"sem cliente", [](TCartaoManual& c) { c.CodCli = 0; }, "Informe o cliente!"},
        {"sem parcelamento", [](TCartaoManual& c) { c.CodBan = 7, c.Parcelas = 2; }, "Bandeira não permite parcelamento!"},
    };
    for (const auto& k : casos) {
        TCartaoManual c = base;
        k.muda(c);
        EXPECT_EQ(Falha([&] { GravaCartaoManual(c); }), k.erro) << k.nome;
    }
    // Checked once after the loop: no case may have left a card row or a posting.
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao"), 0);
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
}

TEST_F(CartoesDb, ListagemFiltraESelecaoConfereCaixasEUnidades) {
    // The first shift is closed and holds one card in each cost unit; the second stays open. The
    // selection checks below depend on this difference.
    const int tr1 = RecebeComCartao(30, {{1, 1, 1, 10, "C1"}, {1, 7, 1, 20, ""}}, "1");
    caixa::FechaTerminal(tr1, false);
    const int tr2 = RecebeComCartao(40, {{1, 1, 2, 40, ""}}, "2");
    ExecutaSQL("Update LancamentosCartao Set Compensado = Null Where IdCxa = ? And CodBan = 7", {tr1});

    EXPECT_EQ(Falha([] { ListaCartoes(TFiltroCartoes{}); }), "Nenhum filtro informado!");
    // "Aberto" finds NULL as well as 0.
    EXPECT_EQ(Lista(TStatusCartao::Aberto).size(), 4);
    TFiltroCartoes f;
    f.CodBan = 7;   // a code that is not its position among the brands
    auto l = ListaCartoes(f);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].DesBan, "ELO");
    EXPECT_EQ(l[0].Comp(), "Aberto");
    EXPECT_EQ(l[0].Documento, "1");
    f = {};
    // The stored number is "C1", so the search does not depend on upper or lower case.
    f.NumComprov = "c1";
    EXPECT_EQ(ListaCartoes(f).size(), 1);
    f = {};
    // The value filter looks at the whole card amount of the receipt. The two rows found are
    // instalments of 20 from the receipt of 40; the other receipt totals 30.
    f.ValorIni = 35;
    EXPECT_EQ(ListaCartoes(f).size(), 2);

    // Brand totals in listing order (by name), both from the rows and from the table.
    const auto todas = Lista();
    const auto t = TotaisPorBandeira(todas);
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].Bandeira, "ELO");
    EXPECT_DOUBLE_EQ(t[0].ValorOriginal, 20);
    // VISA adds 10 from the first shift and two parts of 20 from the second.
    EXPECT_DOUBLE_EQ(t[1].ValorOriginal, 50);
    TFiltroCartoes tudo;
    tudo.DataIni = QDate(2000, 1, 1);
    const auto t2 = TotaisPorBandeira(tudo);
    ASSERT_EQ(t2.size(), 2);
    EXPECT_NEAR(t2[1].Valor, t[1].Valor, 1e-9);

    QVector<TLinhaCartao> doCaixa1, doCaixa2, visa;
    for (const auto& x : todas) {
        (x.IdCxa == tr1 ? doCaixa1 : doCaixa2) << x;
        if (x.CodBan == 1) visa << x;
    }
    // The check returns its message instead of throwing, and an empty text means the selection is
    // accepted.
    EXPECT_EQ(ValidaSelecaoCartao(TAcaoCartao::Compensar, {}), "Nenhum lançamento selecionado!");
    // VISA posts to unit 1 and ELO to unit 2, and one compensation covers a single unit.
    EXPECT_EQ(ValidaSelecaoCartao(TAcaoCartao::Compensar, doCaixa1), "Não é possível compensar cartões em mais de uma unidade custo!");
    // Reversal wants a single row, while re-instalment accepts these same two rows because they
    // share shift and line.
    EXPECT_EQ(ValidaSelecaoCartao(TAcaoCartao::Estornar, doCaixa1),
              "Não é possível reabrir, reparcelar ou estornar mais de um cartão ao mesmo tempo!");
    // Two cards that paid one cashier entry are one card (same shift and line); two shifts' are two.
    EXPECT_EQ(ValidaSelecaoCartao(TAcaoCartao::Reparcelar, doCaixa1), "");
    EXPECT_EQ(ValidaSelecaoCartao(TAcaoCartao::Reparcelar, {doCaixa1[0], doCaixa2[0]}),
              "Não é possível reparcelar mais de um cartão ao mesmo tempo!");
    // All these rows belong to unit 1, so the unit check passes and the open shift is what stops
    // them. Only the open one is named.
    EXPECT_EQ(ValidaSelecaoCartao(TAcaoCartao::Compensar, visa),
              QString("Não é possível efetuar essa operação!\rOs caixas abaixo referentes aos lançamentos estão abertos!\r"
                      "Exclua o lançamento no caixa!\rCaixa %1")
                  .arg(tr2));
    // Compares just the first 36 characters, the common opening of the message, without the list
    // of shifts.
    EXPECT_EQ(ValidaSelecaoCartao(TAcaoCartao::Reparcelar, doCaixa2).left(36), "Não é possível efetuar essa operação");
    // The action itself refuses a row of an open shift too.
    EXPECT_NE(Falha([&] { CompensaCartoes(doCaixa2, QDate(), "x", zcnOrvalis()); }), "(sem erro)");
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where IdCxa = ? And Compensado = 1", {tr2}), 0);
}

TEST_F(CartoesDb, EdicaoDeParcelaMudaTaxaELevaOLancamentoJunto) {
    TCartaoManual c;
    c.CodCli = 1;
    c.CodBan = 1;
    c.Parcelas = 1;
    c.Valor = 100;
    c.Data = kData;
    GravaCartaoManual(c);
    const int id = Lista()[0].IdLan;
    // Moved to ELO (cost unit 2) with a fee of 3 %: the posting follows brand, date and value.
    EditaParcelaCartao(id, 7, 3, ValorLiquido(100, 3), QDate(2027, 2, 1));
    EXPECT_TRUE(Razao(1).isEmpty());
    EXPECT_EQ(Razao(2), QStringList({"97@01/02=97"}));
    EXPECT_DOUBLE_EQ(Num("Select TaxaOperadora From LancamentosCartao Where IdLan = ?", {id}), 3);
    EXPECT_EQ(Falha([&] { EditaParcelaCartao(id, 7, 101, 0, QDate(2027, 2, 1)); }), "Taxa deve estar entre 0 e 100%!");
    CompensaCartoes(Linhas({id}), QDate(), "x", zcnOrvalis());
    // A compensated row can no longer be edited, and the refusal has the same wording as for a row
    // changed by another user.
    EXPECT_EQ(Falha([&] { EditaParcelaCartao(id, 7, 2, 98, QDate(2027, 2, 1)); }),
              QString("Lançamento %1 foi alterado por outro usuário! Pesquise novamente.").arg(id));
}

// ---- Print -----------------------------------------------------------------------------------------

TEST(ImpressaoCartoes, ListagemComQuebraDePaginaResumoPorBandeiraEDiferenca) {
    // Fixes the report's clock, since a printed date and time would otherwise change the text
    // compared with the stored file.
    orv::DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(10, 30, 0)));
    QVector<TLinhaCartao> linhas;
    // 60 rows: the list passes line 58 and goes on on a second page with its heading.
    for (int i = 1; i <= 60; ++i) {
        TLinhaCartao l;
        l.IdLan = i;
        l.CodCli = 7;
        l.NomeCli = "AUTO MECANICA BOA VIAGEM LTDA";
        l.NumParcela = (i - 1) % 3 + 1;
        l.Parcelas = 3;
        l.Data = QDate(2026, 11, 2);
        // The due date follows the instalment number, so the rows repeat 02/12, 01/01 and 31/01.
        l.Vencimento = QDate(2026, 12, 2).addDays(30 * ((i - 1) % 3));
        l.IdCxa = 50;
        // The brands come in two unbroken blocks, 20 rows of ELO and then 40 of VISA, matching the
        // listing order by name.
        l.DesBan = i <= 20 ? "ELO" : "VISA INTERNACIONAL";
        l.Total = 100;
        l.ValorOriginal = 33.33;
        l.Taxa = i <= 20 ? 3 : 2;
        l.ValorParc = ValorLiquido(l.ValorOriginal, l.Taxa);
        l.Compensado = i % 7 == 0 ? 1 : 0;
        linhas << l;
    }
    orv::TImpressoraTexto rdp;
    ImprimeLancamentosCartao(rdp, linhas);
    rdp.Fecha();
    const auto doc = rdp.Documento();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->QuantidadePaginas(), 2);
    const QString p1 = doc->TextoPagina(0), p2 = doc->TextoPagina(1);
    // The case of the word tells the headings apart: the first page has "Caixa" and the
    // continuation page "CAIXA". The search is case sensitive, so page one must not contain the
    // second form.
    EXPECT_TRUE(p1.contains("Caixa") && !p1.contains("CAIXA")) << p1.toStdString();
    EXPECT_TRUE(p2.contains("CAIXA"));
    EXPECT_TRUE(p2.contains("RESUMO POR BANDEIRAS"));
    // Two brands, two summary rows; the difference is the sum of the fees.
    EXPECT_EQ(p2.count("VISA INTERNACIONAL"), 1) << p2.toStdString();   // the rows cut the name to 12
    // The nets are not rounded, so the fees are 20 times 0.9999 plus 40 times 0.6666, which is
    // 46.662 and prints with two decimals.
    const double taxas = 20 * (33.33 - ValorLiquido(33.33, 3)) + 40 * (33.33 - ValorLiquido(33.33, 2));
    EXPECT_TRUE(p2.contains(FormataAlinhado("#####0.00", taxas))) << p2.toStdString();
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("finance/lancamentos_cartao.txt", texto));
    // Clears the fixed time so that it does not reach tests that run afterwards in the same
    // process.
    orv::DefineAgoraRelatorio(QDateTime());
    // An empty selection is refused with a message instead of printing a report with headings
    // only.
    EXPECT_EQ(Falha([] {
                  orv::TImpressoraTexto r;
                  ImprimeLancamentosCartao(r, {});
              }),
              "Nenhum registro selecionado para impressão!");
}
