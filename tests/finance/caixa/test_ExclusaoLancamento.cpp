/*
 * Checks that deleting an entry of a cash shift puts the database back as it was, or is refused
 * and changes nothing. Apart from the cheque test, the tests compare snapshots taken with
 * Fotografia around the calls. The fixture builds ready receipts and cheques, which a test adjusts
 * before confirming them. The confirm calls return the entry numbers that ExcluiLancamento needs,
 * so a test has to keep them for the deletion step.
 */
#include "finance/caixa/BaseCaixaDb.h"
#include "finance/caixa/Cheques.h"
#include "finance/caixa/ExclusaoLancamento.h"
#include "finance/caixa/Pagamentos.h"

using namespace orvteste::caixa2;

namespace {

class ExclusaoLancamentoDb : public BaseCaixaDb {
protected:
    TRecebimento Recebe(const QString& doc, int nprest, double valor, QVector<TTender> tenders) const {
        TRecebimento r;
        r.CodTR = tr;
        r.CodCli = 1;
        r.Documento = doc;
        r.NPrest = nprest;
        r.Valor = valor;
        r.Tenders = std::move(tenders);
        r.CodContaUC = 0;
        r.CodContaPC = 10;
        r.Historico = "CL: JOAO";
        return r;
    }
    // Callers pass the same amount as the tender in form 3, for example one cheque of 100 beside
    // {3, 100}.
    TCheque Cheque(double valor) const {
        TCheque c;
        c.CodCli = 1;
        c.NumBco = "1";
        c.NumAgencia = "10";
        c.ContaCorrente = "55";
        c.NumCheque = "900";
        c.DataVenc = c.DataEntr = kData;
        c.Valor = valor;
        return c;
    }
};

}  // namespace

// Each kind of entry, deleted, leaves every table it touched as it was before.
TEST_F(ExclusaoLancamentoDb, CadaTipoDesfazTudoQueGravou) {
    // prepara runs before the first snapshot, so its rows belong to the state that must come back.
    // lanca runs after it, so what it writes must be gone at the end.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::function<QVector<int>()> lanca;   // the entries to delete, in order
    };
    const QVector<Caso> casos = {
        {"recebimento com desconto e acrescimo no pedido",
         [] {
             ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, VlrDescTR, VlrAcrescTR) values (41, 1, Current_Date, 0, 0)");
             Receber("41", 1, 100);
         },
         [&] {
             // The discount of 3 and the surcharge of 2 turn 100 into 99, the amount tendered.
             // Order 41 starts with both of its totals at 0 and has to return to that.
             auto r = Recebe("41", 1, 100, {{1, 99}});
             r.Desconto = 3;
             r.Acrescimo = 2;
             return QVector<int>{ConfirmaRecebimento(r).CodLanc};
         }},
        {"recebimento desdobrado", [] { Receber("42", 1, 100); },
         [&] {
             // 60 paid and 40 split off make up the 100. The split part falls due 30 days later,
             // and the deletion has to undo it as well.
             auto r = Recebe("42", 1, 100, {{1, 60}});
             r.Desdobramento = 40;
             r.VencimentoDesdobro = kData.addDays(30);
             return QVector<int>{ConfirmaRecebimento(r).CodLanc};
         }},
        {"recebimento de grupo",
         [] {
             // Documents 43 and 44 name AG1 as their group and add up to its 150. The deletion
             // must therefore also undo whatever the receipt wrote on them.
             Receber("AG1", 1, 150, 1, QString("GRUPO"));
             Receber("43", 1, 100, 1, QString("AG1"));
             Receber("44", 1, 50, 1, QString("AG1"));
         },
         [&] {
             auto r = Recebe("AG1", 1, 150, {{1, 135}});
             r.Desconto = 15;
             return QVector<int>{ConfirmaRecebimento(r).CodLanc};
         }},
        {"troco vira credito (o par numa transacao)", [] { Receber("45", 1, 80); },
         [&] {
             // 100 tendered for 80 leaves 20 of change, kept as a credit of the same amount. Just
             // the receipt's own number goes to the deletion, so the credit must disappear along
             // with it.
             auto r = Recebe("45", 1, 80, {{1, 100}});
             r.Troco = TTender{1, 20};
             r.Credito = 20;
             return QVector<int>{ConfirmaRecebimento(r).CodLanc};
         }},
        {"credito de cliente recebido", [] {},
         [&] {
             // There is no document and the instalment is 0, because this money settles no
             // existing receivable; that is why prepara does nothing here.
             auto r = Recebe("", 0, 50, {{1, 50}});
             r.CreditoCliente = true;
             return QVector<int>{ConfirmaRecebimento(r).CodLanc};
         }},
        {"pagamento", [] { Pagar("NF9", 1, 70); },
         [&] {
             TPagamento p;
             p.CodTR = tr;
             p.CodFor = 5;
             p.Documento = "NF9";
             p.NPrest = 1;
             p.Valor = 70;
             p.Tenders = {{1, 70}};
             p.CodContaUC = 0;
             p.CodContaPC = 20;
             return QVector<int>{ConfirmaPagamento(p).CodLanc};
         }},
        {"recebimento multiplo com cheque",
         [] {
             Receber("46", 1, 30);
             Receber("47", 1, 70);
         },
         [&] {
             auto r = Recebimento(Escolhe({"46/1", "47/1"}), {{3, 100}});
             r.Cheques = {Cheque(100)};
             const auto res = ConfirmaRecebimentoMultiplo(r);
             // This receipt makes two entries, 30 and 70, with one cheque for both. They are
             // deleted last first.
             return QVector<int>{res.CodLancs[1], res.CodLancs[0]};
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // The cases share one database and leave their prepared rows behind, so each takes its own
        // snapshot and uses its own document numbers.
        const auto antes = Fotografia();
        const auto lancs = c.lanca();
        // Without this check, a case that wrote nothing would pass the final comparison.
        ASSERT_NE(Fotografia(), antes);
        for (int n : lancs) ExcluiLancamento(tr, n, true);
        EXPECT_EQ(Fotografia(), antes);
    }
}

TEST_F(ExclusaoLancamentoDb, SuprimentoERecolhimentoTemContrapartida) {
    const double saldo0 = Num("Select Coalesce(Sum(Valor), 0) From LancUC Where CodUC = 0");
    // LancUC is left out of the snapshot because these deletions balance their rows there with
    // opposite ones. The sum shows it: -150 + 150 + 40 - 40 = 0.
    const auto antes = Fotografia({"LANCUC"});
    const int s = LancaSuprimentoRecolhimento(tr, "S", 1, 150, "TROCO");
    const int h = LancaSuprimentoRecolhimento(tr, "H", 1, 40, "SANGRIA");
    ExcluiLancamento(tr, s, true);
    ExcluiLancamento(tr, h, true);
    EXPECT_EQ(Fotografia({"LANCUC"}), antes);
    EXPECT_DOUBLE_EQ(Num("Select Coalesce(Sum(Valor), 0) From LancUC Where CodUC = 0"), saldo0);
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 0 And CodConta = -7"), 150);
    const QString hist = ValorSQL("Select Historico From LancUC Where CodUC = 0 And CodConta = -7").toString().trimmed();
    // On failure the bytes are printed in hex, which shows a difference in accent encoding that
    // plain text could hide.
    EXPECT_EQ(hist, QString::fromUtf8("EXCLUSÃO DE SUPRIMENTO DE CAIXA")) << hist.toUtf8().toHex().toStdString();
    EXPECT_DOUBLE_EQ(Num("Select Valor From LancUC Where CodUC = 0 And CodConta = -9"), -40);
    EXPECT_EQ(ValorSQL("Select Historico From LancUC Where CodUC = 0 And CodConta = -9").toString().trimmed(), "EXCLUSAO DE RECOLHIMENTO DE CAIXA");
}

TEST_F(ExclusaoLancamentoDb, RecusasNaoApagamNada) {
    // A later instalment of the document received in an open shift goes first.
    Receber("50", 1, 10);
    Receber("50", 2, 10);
    const int um = ConfirmaRecebimento(Recebe("50", 1, 10, {{1, 10}})).CodLanc;
    const int outro = AbreTerminal("BETO", kData);
    // Instalment 2 is received in the other shift, so the refusal has to look beyond the shift of
    // the entry being deleted.
    auto r2 = Recebe("50", 2, 10, {{1, 10}});
    r2.CodTR = outro;
    ConfirmaRecebimento(r2);
    auto antes = Fotografia();
    EXPECT_EQ(Falha([&] { ExcluiLancamento(tr, um, true); }), "Existe parcela posterior já paga!\rExclua a última parcela recebida!");
    EXPECT_EQ(Fotografia(), antes);

    // The credit the change became was used by a later receipt: the first receipt stays.
    Receber("51", 1, 80);
    Receber("52", 1, 100);
    auto r = Recebe("51", 1, 80, {{1, 100}});
    r.Troco = TTender{1, 20};
    r.Credito = 20;
    const auto res = ConfirmaRecebimento(r);
    // The credit of 20 pays part of the 100, so 80 in cash closes this receipt and uses the credit
    // up.
    ConfirmaRecebimentoMultiplo(Recebimento(Escolhe({"52/1", res.DocCredito + "/1"}), {{1, 80}}));
    antes = Fotografia();
    EXPECT_EQ(Falha([&] { ExcluiLancamento(tr, res.CodLanc, true); }), "O crédito gerado já foi utilizado; exclua antes o lançamento que o utilizou.");
    EXPECT_EQ(Fotografia(), antes);

    // Deleted meanwhile by another workstation; a closed shift.
    EXPECT_EQ(Falha([&] { ExcluiLancamento(tr, 999, true); }), "Lançamento não encontrado; pode ter sido excluído por outro usuário.");
    ExecutaSQL("Update TerRec Set Fechado = 'S' Where CodTR = ?", {outro});
    EXPECT_EQ(Falha([&] { ExcluiLancamento(outro, 1, true); }), "Não é possível fazer lançamento em terminal fechado!");
}

TEST_F(ExclusaoLancamentoDb, ChequesMantidosFicamNoTerminalSemOLancamento) {
    Receber("60", 1, 100);
    auto r = Recebe("60", 1, 100, {{3, 100}});
    r.Cheques = {Cheque(100)};
    const auto res = ConfirmaRecebimento(r);
    EXPECT_EQ(ChequesDoLancamento(tr, res.CodLanc), 1);
    // The last argument decides the fate of the cheques: false keeps them, while true in the cases
    // above removes them with the entry.
    ExcluiLancamento(tr, res.CodLanc, false);
    const int item = res.ItensCheque.first();
    // The item number comes from the receipt's result, since the cheque can't be found through its
    // entry any more. The ASSERT protects the dereferences that follow.
    ASSERT_TRUE(LeCheque(item));
    EXPECT_EQ(LeCheque(item)->CodTR, tr);
    EXPECT_FALSE(LeCheque(item)->CodLanc);
    EXPECT_EQ(Conta("Select Count(*) From ChequeCtRec"), 0);
    // No longer tied to an entry, it can now be deleted on its own.
    ExcluiCheque(item, "C");
}
