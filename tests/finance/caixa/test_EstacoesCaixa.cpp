// A second workstation acts between the moment the cashier's page read its rows and the moment the
// cashier confirms: the settlement and the cheque page act on the stored rows or refuse, and then
// every table the cashier writes is as it was.
#include "finance/caixa/BaseCaixaDb.h"
#include "finance/caixa/Cheques.h"
#include "finance/caixa/Pagamentos.h"
#include "finance/LancamentosUC.h"

using namespace orvteste::caixa2;
namespace caixa2 = orvteste::caixa2;

namespace {

// Adds a second connection to the cashier fixture, so that a test can change rows from another
// session between the read and the confirmation.
class EstacoesCaixaDb : public BaseCaixaDb {
protected:
    void SetUp() override {
        BaseCaixaDb::SetUp();
        // The base setup may skip the test, and this return keeps the rest from running in that
        // case, before banco is used.
        if (IsSkipped()) return;
        outra = banco->AbreOutra(QStringLiteral("estacao2"));
    }
    void TearDown() override {
        // Lets go of the second connection before the base teardown. Qt expects no QSqlDatabase
        // copy to be still in use when its connection is removed.
        outra = QSqlDatabase();
        BaseCaixaDb::TearDown();
    }
    // A statement of the other workstation, committed on its own.
    void NaOutra(const QString& sql, const QVariantList& v = {}) { ExecutaSQL(sql, v, outra); }
    QSqlDatabase outra;
};

// What the other workstation does to instalment 1 of "7" (a receivable of customer 1, or a payable
// of supplier 5) after the page read it at 100,00.
struct TMudanca {
    const char* nome;
    // The Set clause alone. Each test places it in its own Update, so the same change serves
    // receivables and payables.
    const char* sql;
    const char* atual;   // the figures the refusal names
};
// One change for each figure of an instalment: value, discount and addition. A check that compared
// the value alone would miss the last two. The amount 1234.56 also pins the format of the message,
// with a point for thousands and a comma for decimals.
const TMudanca kMudancas[] = {
    {"valor aumentado", "Set ValPrest = 150", "150,00 (desconto 0,00, acréscimo 0,00)"},
    {"desconto dado", "Set Desconto = 10", "100,00 (desconto 10,00, acréscimo 0,00)"},
    {"acréscimo lançado", "Set Acrescimo = 1234.56", "100,00 (desconto 0,00, acréscimo 1.234,56)"},
};

// Builds the exact refusal expected for a changed instalment. It quotes the figures now stored,
// not the ones the page had read.
QString Recusa(const QString& doc, const TMudanca& m) {
    return QStringLiteral("Valor da prestação 1 do documento %1 alterado por outro usuário!\rValor atual: %2. Nada foi gravado.").arg(doc, m.atual);
}

}  // namespace

TEST_F(EstacoesCaixaDb, RecebimentoDeUmaParcelaAlteradaNaOutraEstacao) {
    for (const auto& m : kMudancas) {
        SCOPED_TRACE(m.nome);
        // The position of the change in the array makes the document number, R0 to R2, so an
        // instalment left open by one pass is not met again by the next.
        const QString doc = QStringLiteral("R%1").arg(&m - kMudancas);
        Receber(doc, 1, 100);
        // Stands for the page reading the instalment, so it has to run before the other
        // workstation's update.
        const auto vista = LeParcelaReceber(1, doc, 1);
        ASSERT_TRUE(vista);
        TRecebimento r;
        r.CodTR = tr;
        r.CodCli = 1;
        r.Documento = doc;
        r.NPrest = 1;
        r.Valor = vista->Valor();
        r.Tenders = {{1, 100}};
        r.CodContaUC = 0;
        r.CodContaPC = 10;
        // The three figures as the page saw them. The confirmation compares them with the stored
        // row, and a difference in one of them is enough to refuse.
        r.Visto = financeiro::TValoresParcela{vista->ValPrest, vista->Desconto, vista->Acrescimo};
        NaOutra(QStringLiteral("Update CtItRec %1 Where CodCli = 1 And Documento = ? And NPrest = 1").arg(m.sql), {doc});
        // Taken after the other workstation's update, so a difference found later can only come
        // from the refused receipt.
        const auto antes = Fotografia();
        try {
            ConfirmaRecebimento(r);
            // Reached when no exception was thrown, which here means that a stale receipt was
            // accepted.
            ADD_FAILURE() << "recebido";
        } catch (const financeiro::EParcelaAlterada& e) {
            EXPECT_EQ(e.Mensagem(), Recusa(doc, m));
        }
        EXPECT_EQ(Fotografia(), antes);
    }
    // Read again, the same receipt goes through at the stored value.
    Receber("OK", 1, 100);
    NaOutra("Update CtItRec Set ValPrest = 150 Where Documento = 'OK'");
    // This time the read follows the update, so the seen and the stored value are both 150 and the
    // tender matches them.
    const auto nova = LeParcelaReceber(1, "OK", 1);
    TRecebimento r;
    r.CodTR = tr;
    r.CodCli = 1;
    r.Documento = "OK";
    r.NPrest = 1;
    r.Valor = nova->Valor();
    r.Tenders = {{1, 150}};
    r.CodContaUC = 0;
    r.CodContaPC = 10;
    r.Visto = financeiro::TValoresParcela{nova->ValPrest, nova->Desconto, nova->Acrescimo};
    ConfirmaRecebimento(r);
    EXPECT_DOUBLE_EQ(Num("Select ValPagto From CtItRec Where Documento = 'OK'"), 150);
}

TEST_F(EstacoesCaixaDb, RecebimentoMultiploComUmaParcelaAlteradaNaoGravaNenhuma) {
    for (const auto& m : kMudancas) {
        SCOPED_TRACE(m.nome);
        const QString a = QStringLiteral("MA%1").arg(&m - kMudancas), b = QStringLiteral("MB%1").arg(&m - kMudancas);
        Receber(a, 1, 100);
        Receber(b, 1, 100);
        auto r = Recebimento(Escolhe({a + "/1", b + "/1"}), {{1, 200}});
        ASSERT_EQ(r.Contas.size(), 2);
        // Changes the second instalment and leaves the first as it was read. The snapshot then
        // shows that the good one is not settled on its own when its companion is refused.
        NaOutra(QStringLiteral("Update CtItRec %1 Where CodCli = 1 And Documento = ? And NPrest = 1").arg(m.sql), {b});
        const auto antes = Fotografia();
        try {
            ConfirmaRecebimentoMultiplo(r);
            ADD_FAILURE() << "recebido";
        } catch (const financeiro::EParcelaAlterada& e) {
            EXPECT_EQ(e.Mensagem(), Recusa(b, m));
        }
        EXPECT_EQ(Fotografia(), antes);
        // Both stay open for the next receipt.
        ExecutaSQL("Update CtItRec Set Inativa = 'S' Where Documento In (?, ?)", {a, b});
    }
}

TEST_F(EstacoesCaixaDb, PagamentosDeParcelasAlteradasNaOutraEstacao) {
    // Plays the selection window: lists the payables of supplier 5, toggles the wanted documents
    // and returns what the window hands over, including the figures read at that moment.
    const auto escolhe = [](const QStringList& docs) {
        TFiltroMultiplo f;
        f.Codigo = 5;
        TSelecaoContas s(ListaContasPagar(f));
        for (int i = 0; i < s.Tamanho(); ++i)
            if (docs.contains(s.Contas()[i].Documento)) s.Alterna(i);
        return s.EntregaPagar();
    };
    for (const auto& m : kMudancas) {
        SCOPED_TRACE(m.nome);
        const int k = int(&m - kMudancas);
        // One payable paid alone, as the payments page reads it.
        const QString um = QStringLiteral("P%1").arg(k);
        Pagar(um, 1, 100);
        const auto vista = LeParcelaPagar(5, um, 1);
        ASSERT_TRUE(vista);
        TPagamento p;
        p.CodTR = tr;
        p.CodFor = 5;
        p.Documento = um;
        p.NPrest = 1;
        // A payment takes the plain instalment value with discount and addition in fields of their
        // own, whereas the receipt above passes the combined Valor().
        p.Valor = vista->ValPrest;
        p.Desconto = vista->Desconto;
        p.Acrescimo = vista->Acrescimo;
        p.CodContaUC = 0;
        p.CodContaPC = 20;
        p.Tenders = {{1, 100}};
        p.Visto = financeiro::TValoresParcela{vista->ValPrest, vista->Desconto, vista->Acrescimo};
        // Several payables, as the selection window hands them over.
        const QString a = QStringLiteral("PA%1").arg(k), b = QStringLiteral("PB%1").arg(k);
        Pagar(a, 1, 100);
        Pagar(b, 1, 100);
        TPagamentoMultiplo pm;
        pm.CodTR = tr;
        pm.CodContaUC = 0;
        pm.CodContaPC = 20;
        // The selection supplies the chosen payables with the figures it read; shift, accounts and
        // tenders are filled in by hand.
        pm.Contas = escolhe({a, b}).Contas;
        pm.Tenders = {{1, 200}};

        // Changes the payable paid alone and the second of the pair. Document a stays untouched,
        // so the refusal of the pair has to name b.
        for (const QString& doc : {um, b})
            NaOutra(QStringLiteral("Update CtItPag %1 Where CodFor = 5 And Documento = ? And NPrest = 1").arg(m.sql), {doc});
        const auto antes = Fotografia();
        // Returns the refusal message, or a marker text when the payment went through, so that a
        // missing refusal shows up as a plain mismatch between strings.
        const auto recusa = [&](const std::function<void()>& f) {
            try {
                f();
            } catch (const financeiro::EParcelaAlterada& e) {
                return e.Mensagem();
            }
            return QStringLiteral("(sem recusa)");
        };
        EXPECT_EQ(recusa([&] { ConfirmaPagamento(p); }), Recusa(um, m));
        EXPECT_EQ(recusa([&] { ConfirmaPagamentoMultiplo(pm); }), Recusa(b, m));
        // One snapshot serves both attempts: neither the single nor the multiple payment may leave
        // a trace.
        EXPECT_EQ(Fotografia(), antes);
        // Marks the three payables as paid, so the next pass does not find them open.
        ExecutaSQL("Update CtItPag Set DataPagto = ?, ValPagto = 1 Where Documento In (?, ?, ?)", {caixa2::kData, um, a, b});
    }
}

// ---- The shift's cheque page -----------------------------------------------------------------------

namespace {
// The cheque as the page's form would send it. Its number, 000777, is repeated in the refusal
// messages and ledger texts below, so they have to change together.
TCheque ChequeDaPagina(int tr, double valor) {
    TCheque c;
    c.CodCli = 1;
    c.NumBco = "237";
    c.NumAgencia = "1234";
    c.ContaCorrente = "998877";
    c.NumCheque = "000777";
    c.DataVenc = caixa2::kData.addDays(30);
    c.DataEntr = caixa2::kData;
    c.Valor = valor;
    c.CodTR = tr;
    return c;
}
}  // namespace

// What happened to the cheque between the page's load (status 'C', 90,00) and its "Alterar" (to
// 9.000,00) or "Excluir".
TEST_F(EstacoesCaixaDb, PaginaDeChequesSoAgeNoStatusCarregadoESemMovimentacao) {
    struct Caso {
        const char* nome;
        // Puts the stored cheque in the state that the page will meet when it acts.
        std::function<void(int item)> outraEstacao;
        QString visto;      // the status the page loaded
        QString recusa;     // "Alterar" of the value and "Excluir" alike
        bool alteraObs;     // a change of the observation alone still goes through
    };
    const QString depositado =
        "Cheque nº 000777 foi alterado por outro usuário: agora está \"Depositado\".\rNada foi gravado; consulte os cheques novamente.";
    const QString movimento = "Cheque com movimentação financeira; desfaça a movimentação em \"Controle de Cheques\".";
    const QString baixado = "Cheque baixado no caixa (resgate ou desconto); exclua o lançamento que o baixou.";
    // Two kinds of refusal alternate. Where the page still holds C but the row has moved on,
    // everything is refused, even a new observation. Where the page loaded the current status, P
    // or G, the value and the deletion stay blocked by the deposit or the redemption, yet the
    // observation may change.
    const QVector<Caso> casos = {
        {"depositado pelo controle de cheques",
         [&](int item) {
             NaOutra("Update Cheques Set Status = 'P', DataBaixa = ? Where Item = ?", {caixa2::kData, item});
             NaOutra("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
                     "values (0, 900, 'BIA', ?, 10, 'DEPOSITO CHEQUE 000777 - BCO 237 - AG. 1234', 90, 90)",
                     {caixa2::kData});
         },
         "C", depositado, false},
        {"carregado depositado, com a movimentação no razão",
         [&](int item) {
             ExecutaSQL("Update Cheques Set Status = 'P' Where Item = ?", {item});
             NaOutra("Insert into LancUC (CodUC, CodLanc, Usuario, Data, CodConta, Historico, Valor, Saldo) "
                     "values (0, 901, 'BIA', ?, 10, 'DEPOSITO CHEQUE 000777 - BCO 237 - AG. 1234', 90, 90)",
                     {caixa2::kData});
         },
         "P", movimento, true},
        {"resgatado no caixa",
         [&](int item) {
             TBaixaCheque b;
             b.CodTR = tr;
             b.Item = item;
             b.StatusVisto = "C";
             b.Tenders = {{1, 90}};
             b.Historico = "RESGATE CHEQUE - ITEM: " + QString::number(item) + " - CHEQUE Nº 000777";
             b.CodContaUC = 0;
             b.CodContaPC = 10;
             // Runs the real redemption over the second connection, so the row reaches G together
             // with its entry and not by a bare update.
             LancaResgateCheque(b, outra);
         },
         "C",
         "Cheque nº 000777 foi alterado por outro usuário: agora está \"Pago\".\rNada foi gravado; consulte os cheques novamente.", false},
        {"carregado já resgatado", [&](int item) { ExecutaSQL("Update Cheques Set Status = 'G', DataBaixa = ? Where Item = ?", {caixa2::kData, item}); },
         "G", baixado, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears ledger, tenders, entries and cheques, so each case starts with a single cheque
        // and no movement left over from the case before.
        ExecutaSQL("Delete From LancUC");
        ExecutaSQL("Delete From TriTensFinal");
        ExecutaSQL("Delete From TerRecItens");
        ExecutaSQL("Delete From Cheques");
        const int item = IncluiCheque(ChequeDaPagina(tr, 90));
        // Loaded before the other workstation acts, so the copy keeps the figures from before the
        // change.
        TCheque pagina = *LeCheque(item);
        c.outraEstacao(item);
        // Sets the status the page is supposed to have loaded. For the cases seen as P or G this
        // stands for a page opened after the change.
        pagina.Status = c.visto;
        const auto antes = Fotografia();
        TCheque alterado = pagina;
        alterado.Valor = 9000;
        // Raises the value from 90 to 9000. The deletion on the next line must fail with the same
        // message, since both are judged against the same stored row.
        EXPECT_EQ(Falha([&] { AlteraCheque(alterado); }), c.recusa);
        EXPECT_EQ(Falha([&] { ExcluiCheque(item, c.visto); }), c.recusa);
        EXPECT_EQ(Fotografia(), antes);
        // Starts again from the loaded copy and not from the altered one, so the value is still 90
        // and the observation is the sole difference.
        TCheque obs = pagina;
        obs.Obs = "CONFERIDO";
        if (c.alteraObs) {
            AlteraCheque(obs);
            EXPECT_EQ(LeCheque(item)->Obs, "CONFERIDO");
            EXPECT_DOUBLE_EQ(LeCheque(item)->Valor, 90);
        } else {
            EXPECT_EQ(Falha([&] { AlteraCheque(obs); }), c.recusa);
        }
    }
}
