/*
 * Exercises cheque handling at the cashier against a database: checks on entry, editing and
 * deletion, redemption and discount, and cheques handed over inside a receipt. A cheque starts as
 * a plain value from a fixture builder, is stored by IncluiCheque or along with an entry, and is
 * then followed through its status letter and its links to the entry that used it. Refusals are
 * compared by their exact message, and most are paired with a count or a table snapshot showing
 * that nothing was written. Snapshots have to be taken after a case's own setup and before the
 * action, since deleting the entry is expected to bring the tables back to that picture.
 */
#include "finance/caixa/BaseCaixaDb.h"
#include "finance/caixa/Cheques.h"
#include "finance/caixa/ExclusaoLancamento.h"
#include "finance/caixa/Pagamentos.h"

using namespace orvteste::caixa2;

namespace {

class ChequesCaixaDb : public BaseCaixaDb {
protected:
    // Builds a cheque that passes the entry checks, so a test can spoil one field and know which
    // rule answered. Emitente and Status are left at the defaults of TCheque; once stored they
    // read "O PROPRIO" and "C".
    TCheque Cheque(double valor = 100) const {
        TCheque c;
        c.CodCli = 1;
        c.NumBco = "237";
        c.NumAgencia = "1234";
        c.ContaCorrente = "998877";
        c.NumCheque = "000123";
        c.DataVenc = kData.addDays(30);
        c.DataEntr = kData;
        c.Valor = valor;
        c.CodTR = tr;
        return c;
    }
    // Prepares a redemption or discount paid with the single tender 1. The item is settled only
    // when tenders less change equal the cheque, so a caller passing less than the full value has
    // to append other tenders, and one passing more has to set Troco.
    TBaixaCheque Baixa(int item, const QString& visto, double valor) const {
        TBaixaCheque b;
        b.CodTR = tr;
        b.Item = item;
        // The status the cashier saw when choosing the cheque. It is compared with the stored one
        // at confirmation, which is how a settlement made meanwhile by someone else is noticed.
        b.StatusVisto = visto;
        b.Tenders = {{1, valor}};
        b.Historico = "RESGATE CHEQUE - ITEM: " + QString::number(item) + " - CHEQUE Nº 000123";
        b.CodContaUC = 0;
        b.CodContaPC = 10;
        return b;
    }
};

}  // namespace

TEST_F(ChequesCaixaDb, ChecagensDoCheque) {
    struct Caso {
        const char* nome;
        // Receives a valid cheque and introduces the fault under test.
        std::function<void(TCheque&)> muda;
        QString mensagem;
    };
    // Blanks count as an empty account, and a positive value below one cent, 0.001, is refused
    // like a negative one. The wrong CPF and the wrong CNPJ with letters differ from the accepted
    // ones further down in the last check digit alone: 26 against 25, and 36 against 35.
    const QVector<Caso> casos = {
        {"sem cliente", [](auto& c) { c.CodCli = 0; }, "O campo Cliente deve ser informado!"},
        {"sem banco", [](auto& c) { c.NumBco.clear(); }, "O campo N° Banco deve ser informado!"},
        {"sem conta", [](auto& c) { c.ContaCorrente = "  "; }, "O campo Conta-corrente deve ser informado!"},
        {"sem vencimento", [](auto& c) { c.DataVenc = {}; }, "O campo Vencimento deve ser informado!"},
        {"sem emitente", [](auto& c) { c.Emitente.clear(); }, "O campo Emitente deve ser informado!"},
        {"terceiro sem documento", [](auto& c) { c.Emitente = "JOSE"; }, "Informe o CPF ou CNPJ!"},
        {"cpf errado", [](auto& c) { c.Emitente = "JOSE", c.CPFEmi = "529.982.247-26"; }, "CPF não confere!"},
        {"cnpj errado", [](auto& c) { c.Emitente = "JOSE", c.CNPJEmi = "11.222.333/0001-82"; }, "Cnpj não confere!"},
        {"cnpj com letras errado", [](auto& c) { c.Emitente = "JOSE", c.CNPJEmi = "12.ABC.345/01DE-36"; }, "Cnpj não confere!"},
        {"valor zero", [](auto& c) { c.Valor = 0.001; }, "Valor inválido!"},
        {"valor negativo", [](auto& c) { c.Valor = -5; }, "Valor inválido!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh cheque for each case keeps one fault from leaking into the next.
        TCheque ch = Cheque();
        c.muda(ch);
        EXPECT_EQ(Falha([&] { IncluiCheque(ch); }), c.mensagem);
    }
    // Counted once after the loop: had a single refused case left a row behind, this would not be
    // zero.
    EXPECT_EQ(Conta("Select Count(*) From Cheques"), 0);
    // "O PROPRIO" needs no document; a third party with a right CPF or CNPJ passes, stored as digits.
    EXPECT_GT(IncluiCheque(Cheque()), 0);
    TCheque terceiro = Cheque();
    terceiro.Emitente = "JOSE";
    terceiro.CPFEmi = "529.982.247-25";
    const int item = IncluiCheque(terceiro);
    EXPECT_EQ(ValorSQL("Select CpfEmi From Cheques Where Item = ?", {item}).toString(), "52998224725");
    // The CNPJ may carry letters, and lower case is accepted. Storage drops the punctuation and
    // raises the letters, so 12.abc.345/01de-35 becomes 12ABC34501DE35.
    TCheque firma = Cheque();
    firma.Emitente = "LETRAS LTDA";
    firma.CNPJEmi = "12.abc.345/01de-35";
    const int itemFirma = IncluiCheque(firma);
    EXPECT_EQ(ValorSQL("Select CnpjEmi From Cheques Where Item = ?", {itemFirma}).toString(), "12ABC34501DE35");
    // A cheque already due does not count below zero: one day late still reads 0 days.
    EXPECT_EQ(DiasRestantes(kData.addDays(-1), kData), "0 dias restantes para o vencimento.");
    EXPECT_EQ(DiasRestantes(kData.addDays(12), kData), "12 dias restantes para o vencimento.");
}

TEST_F(ChequesCaixaDb, IncluiAlteraExcluiEVinculoProtege) {
    const int item = IncluiCheque(Cheque());
    auto c = LeCheque(item);
    // Stops here when the row is absent, because the lines below dereference the optional.
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Status, "C");
    EXPECT_EQ(c->Emitente, "O PROPRIO");
    // The page cannot move the status: the status it carries is the one it loaded, and a cheque
    // that no longer has it is refused; the agency changes.
    c->NumAgencia = "4321";
    c->Status = "G";
    EXPECT_EQ(Falha([&] { AlteraCheque(*c); }),
              "Cheque nº 000123 foi alterado por outro usuário: agora está \"Em Carteira\".\rNada foi gravado; consulte os cheques novamente.");
    // The refusal covers the whole edit: the new agency sent along with the stale status was not
    // saved either.
    EXPECT_EQ(LeCheque(item)->NumAgencia, "1234");
    c->Status = "C";
    AlteraCheque(*c);
    EXPECT_EQ(LeCheque(item)->NumAgencia, "4321");
    EXPECT_EQ(LeCheque(item)->Status, "C");
    ExcluiCheque(item, "C");
    EXPECT_FALSE(LeCheque(item));
    // A second delete is reported as an error rather than passing silently, so the page learns
    // that its list is out of date.
    EXPECT_EQ(Falha([&] { ExcluiCheque(item, "C"); }), "Cheque não encontrado; pode ter sido excluído por outro usuário.");

    // A cheque that paid a receipt belongs to that entry: no delete, no new value on its own.
    Receber("7", 1, 100);
    TRecebimento r;
    r.CodTR = tr;
    r.CodCli = 1;
    r.Documento = "7";
    r.NPrest = 1;
    r.Valor = 100;
    // Tender 3 carries the same 100 as the cheque listed below, which in turn covers the
    // instalment in full.
    r.Tenders = {{3, 100}};
    r.CodContaUC = 0;
    r.CodContaPC = 10;
    r.Cheques = {Cheque()};
    const auto res = ConfirmaRecebimento(r);
    ASSERT_EQ(res.ItensCheque.size(), 1);
    const int vinculado = res.ItensCheque.first();
    // A cheque received for an instalment is tied twice: its own row holds the entry number, and
    // ChequeCtRec names the document and instalment it paid.
    EXPECT_EQ(Conta("Select CodLanc From Cheques Where Item = ?", {vinculado}), res.CodLanc);
    EXPECT_EQ(Conta("Select Count(*) From ChequeCtRec Where Item = ? And Documento = '7' And NPrest = 1", {vinculado}), 1);
    EXPECT_EQ(Falha([&] { ExcluiCheque(vinculado, "C"); }), "Cheque vinculado a lançamento do caixa; exclua o lançamento.");
    auto v = *LeCheque(vinculado);
    v.Valor = 50;
    EXPECT_EQ(Falha([&] { AlteraCheque(v); }), "Cheque vinculado a lançamento do caixa; exclua o lançamento.");
    // With the value back at 100 the edit differs in the observation alone, and that is allowed on
    // a linked cheque.
    v.Valor = 100;
    v.Obs = "CONFERIDO";
    AlteraCheque(v);
    EXPECT_EQ(LeCheque(vinculado)->Obs, "CONFERIDO");
}

TEST_F(ChequesCaixaDb, ChequeDoRecebimentoCancelaComEle) {
    Receber("7", 1, 100);
    TRecebimento r;
    r.CodTR = tr;
    r.CodCli = 1;
    r.Documento = "7";
    r.NPrest = 1;
    r.Valor = 100;
    r.Tenders = {{3, 100}};
    r.CodContaUC = 0;
    r.CodContaPC = 10;
    r.Cheques = {Cheque()};
    // Received meanwhile elsewhere: the receipt writes nothing, and neither does its cheque.
    ExecutaSQL("Update CtItRec Set DataPagto = Current_Date Where Documento = '7'");
    EXPECT_EQ(Falha([&] { ConfirmaRecebimento(r); }), "Não foi possível dar baixa na prestação 1 do documento 7!");
    // The cheque and its link share the fate of the receipt: the instalment could not be settled,
    // so neither table may hold a row.
    EXPECT_EQ(Conta("Select Count(*) From Cheques"), 0);
    EXPECT_EQ(Conta("Select Count(*) From ChequeCtRec"), 0);
    // A cheque that fails its own checks stops the receipt too.
    ExecutaSQL("Update CtItRec Set DataPagto = Null Where Documento = '7'");
    r.Cheques.first().NumCheque.clear();
    EXPECT_EQ(Falha([&] { ConfirmaRecebimento(r); }), "O campo N° cheque deve ser informado!");
    EXPECT_EQ(Conta("Select Count(*) From TerRecItens"), 0);
}

TEST_F(ChequesCaixaDb, ResgateEDescontoMovemOStatus) {
    struct Caso {
        const char* nome;
        QString status;
        bool resgate;
        QString depois;     // empty: refused
        QString desfeito;   // after deleting the entry
    };
    // Redemption accepts a cheque in hand (C to G) or a returned one (V to L), while discount
    // accepts C alone (C to D). The last three rows cover a returned cheque offered for discount
    // and two cheques whose status rules out redemption.
    const QVector<Caso> casos = {
        {"resgate em carteira", "C", true, "G", "C"},
        {"resgate devolvido", "V", true, "L", "V"},
        {"desconto em carteira", "C", false, "D", "C"},
        {"desconto devolvido", "V", false, "", ""},
        {"resgate ja pago", "G", true, "", ""},
        {"resgate depositado", "P", true, "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int item = IncluiCheque(Cheque(80));
        // Forces the starting status straight into the row, before the snapshot, so that the
        // comparison after the deletion already counts it as the original state.
        ExecutaSQL("Update Cheques Set Status = ? Where Item = ?", {c.status, item});
        const auto antes = Fotografia({"LANCUC"});
        // The seen status matches the stored one on purpose. A refusal then comes from the
        // situation of the cheque and not from a change made by another user.
        auto b = Baixa(item, c.status, 80);
        const auto lanca = [&] { return c.resgate ? LancaResgateCheque(b) : LancaChequeDescontado(b); };
        if (c.depois.isEmpty()) {
            EXPECT_EQ(Falha([&] { lanca(); }), "Cheque não pode ser baixado nesta situação!");
            EXPECT_EQ(Fotografia({"LANCUC"}), antes);
            continue;
        }
        const int n = lanca();
        // The entry type tells the two operations apart: 5 for a redemption, 6 for a discount.
        EXPECT_EQ(Conta("Select Tipo From TerRecItens Where CodTR = ? And CodLanc = ?", {tr, n}), c.resgate ? 5 : 6);
        const auto lido = LeCheque(item);
        EXPECT_EQ(lido->Status, c.depois);
        EXPECT_EQ(lido->Obs.trimmed(), QString("CH.DESC.TR%1").arg(tr));
        // The settlement date is the day of the run, unlike the cheque's own dates, which are
        // based on kData.
        EXPECT_EQ(ValorSQL("Select DataBaixa From Cheques Where Item = ?", {item}).toDate(), QDate::currentDate());
        // Deleting the entry gives the status back and leaves the tables as they were.
        ExcluiLancamento(tr, n, true);
        // The status returns to what it was before the entry and not to a fixed letter: a returned
        // cheque goes V to L and back to V.
        EXPECT_EQ(LeCheque(item)->Status, c.desfeito);
        EXPECT_EQ(Fotografia({"LANCUC"}), antes);
    }
}

TEST_F(ChequesCaixaDb, ResgateConfereValorEStatusVisto) {
    const int item = IncluiCheque(Cheque(80));
    // Tenders less change must equal the cheque.
    auto b = Baixa(item, "C", 70);
    EXPECT_EQ(Falha([&] { LancaResgateCheque(b); }), "Valor pago difere do valor do cheque!");
    b = Baixa(item, "C", 100);
    // 100 paid less 20 of change gives the 80 of the cheque, so the amount is right and the next
    // refusal can only be about the status.
    b.Troco = TTender{1, 20};
    const auto antes = Fotografia({"LANCUC"});
    // Another cashier redeemed it after this one chose it: nothing is written.
    ExecutaSQL("Update Cheques Set Status = 'G' Where Item = ?", {item});
    EXPECT_EQ(Falha([&] { LancaResgateCheque(b); }), "Cheque já baixado por outro usuário!");
    ExecutaSQL("Update Cheques Set Status = 'C' Where Item = ?", {item});
    EXPECT_EQ(Fotografia({"LANCUC"}), antes);
    const int n = LancaResgateCheque(b);
    // The change is netted in the stored tenders: 100 paid and 20 given back add up to 80.
    EXPECT_DOUBLE_EQ(Num("Select Sum(Valor) From TRItensFinal Where CodTR = ? And CodLanc = ?", {tr, n}), 80);
    // Confirming the same redemption twice is caught by the same comparison: the request still
    // says C while the row has moved on.
    EXPECT_EQ(Falha([&] { LancaResgateCheque(b); }), "Cheque já baixado por outro usuário!");
    // A customer with nothing to redeem.
    EXPECT_EQ(Falha([&] { ChequesParaBaixa(2, true); }), "Nenhum cheque em carteira ou devolvido para esse cliente!");
    EXPECT_EQ(Falha([&] { ChequesParaBaixa(1, false); }), "Nenhum cheque em carteira ou devolvido para esse cliente!");
    ExecutaSQL("Update Cheques Set Status = 'V' Where Item = ?", {item});
    EXPECT_EQ(ChequesParaBaixa(1, true).size(), 1);
    EXPECT_TRUE(ClienteTemChequeDevolvido(1));
}

// Cheques typed in while gathering a credit, a loose receipt or a redemption are written with that
// entry, pay no instalment (so they link to none), and vanish with a receipt that fails.
TEST_F(ChequesCaixaDb, ChequesDoRecebimentoSemParcelaFicamComOLancamento) {
    // Created outside the loop because the third case redeems it. Deleting that entry must put it
    // back in hand, or the closing snapshot would differ.
    const int resgatado = IncluiCheque(Cheque(80));
    struct Caso {
        const char* nome;
        // Posts one kind of entry with the given cheques and returns the entry number, so that the
        // loop can treat the three kinds alike.
        std::function<int(const QVector<TCheque>&)> lanca;
    };
    const QVector<Caso> casos = {
        {"credito de cliente",
         [&](const QVector<TCheque>& chs) {
             TRecebimento r;
             r.CodTR = tr;
             r.CreditoCliente = true;
             r.CodCli = 1;
             r.Valor = 50;
             r.Tenders = {{3, 50}};
             r.CodContaUC = 0;
             r.CodContaPC = -1;
             r.Cheques = chs;
             return ConfirmaRecebimento(r).CodLanc;
         }},
        {"recebimento avulso",
         [&](const QVector<TCheque>& chs) {
             TAvulso a;
             a.CodTR = tr;
             a.Tenders = {{3, 50}};
             a.CodContaUC = 0;
             a.CodContaPC = 10;
             a.Cheques = chs;
             return LancaRecebimentoAvulso(a);
         }},
        {"resgate pago com outro cheque",
         [&](const QVector<TCheque>& chs) {
             // Tender 1 pays 30 and the new cheque, under tender 3, pays 50: together the 80 of
             // the redeemed cheque.
             auto b = Baixa(resgatado, "C", 30);
             b.Tenders.append({3, 50});
             b.Cheques = chs;
             return LancaResgateCheque(b);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto antes = Fotografia();
        TCheque novo = Cheque(50);
        // A number of its own separates the new cheque from the redeemed one when rows are
        // counted.
        novo.NumCheque = "777";
        // A cheque that fails its checks stops the whole entry.
        TCheque ruim = novo;
        ruim.NumBco.clear();
        EXPECT_EQ(Falha([&] { c.lanca({ruim}); }), "O campo N° Banco deve ser informado!");
        EXPECT_EQ(Fotografia(), antes);
        const int n = c.lanca({novo});
        EXPECT_EQ(Conta("Select Count(*) From Cheques Where NumCheque = '777' And CodTR = ? And CodLanc = ? And Status = 'C'", {tr, n}), 1);
        EXPECT_EQ(Conta("Select Count(*) From ChequeCtRec"), 0);
        // Deleting the entry with its cheques leaves the tables as they were.
        ExcluiLancamento(tr, n, true);
        EXPECT_EQ(Fotografia(), antes);
    }
}

TEST_F(ChequesCaixaDb, ResgateComCartaoGravaOsCartoesNoLancamento) {
    // Tender 2 is flagged to post cards, which is what makes the redemption ask for card details.
    // The account and the card brand are the rows the card posting refers to.
    ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa, LancaCartao, MostrarCx) values (2, 'CARTAO', 'N', 'S', 'S')");
    ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO VISA')");
    ExecutaSQL("Insert into Bandeiras (CodBan, DesBan, PermiteParcelamento, TaxaOperadora, DiasCredito, CodUC) values (1, 'VISA', 1, 2, 30, 1)");
    const int item = IncluiCheque(Cheque(80));
    const auto antes = Fotografia();
    // 20 in tender 1 and 60 on card make up the 80 of the cheque, so the first refusal concerns
    // the missing card details and not the amount.
    auto b = Baixa(item, "C", 20);
    b.Tenders.append({2, 60});
    // The cards asked must cover the card tender; otherwise the cheque stays in hand.
    EXPECT_EQ(Falha([&] { LancaResgateCheque(b); }), "Total em cartão ainda não foi informado! Informe cartão restante!");
    EXPECT_EQ(Fotografia(), antes);
    // One card item of 60 in 3 instalments. It produces three LancamentosCartao rows, all tied to
    // this entry, whose original values add up to 60 again.
    b.Cartoes = {{1, 1, 3, 60, "NSU5"}};
    const int n = LancaResgateCheque(b);
    EXPECT_EQ(LeCheque(item)->Status, "G");
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao Where IdCxa = ? And LinhaCxa = ? And CodLancTRIni = ? And CodLancTRFin = ?",
                    {tr, n, n, n}),
              3);
    EXPECT_DOUBLE_EQ(Num("Select Sum(ValorOriginal) From LancamentosCartao Where IdCxa = ?", {tr}), 60);
    ExcluiLancamento(tr, n, true);
    EXPECT_EQ(LeCheque(item)->Status, "C");
    // The card rows are removed together with the entry, so none is left pointing at a deleted
    // one.
    EXPECT_EQ(Conta("Select Count(*) From LancamentosCartao"), 0);
}
