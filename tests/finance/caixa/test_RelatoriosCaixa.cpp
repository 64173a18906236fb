/*
 * Tests the text of the cash shift's printed pages: the customer receipt, the credit voucher, the
 * payment receipt and the shift report. Each test records its movements on shift tr through the
 * same calls that confirm receipts and payments, then builds a page into a TImpressoraTexto and
 * compares its plain text with a golden file. The pages print stored data, so whatever would
 * change from run to run has to be pinned before the page is built.
 */
#include "finance/caixa/BaseCaixaDb.h"
#include "finance/caixa/Cheques.h"
#include "finance/caixa/Pagamentos.h"
#include "finance/caixa/RelatoriosCaixa.h"

#include <algorithm>

using namespace orvteste::caixa2;

namespace {

class RelatoriosCaixaDb : public BaseCaixaDb {
protected:
    void SetUp() override {
        BaseCaixaDb::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // inserts below would still run.
        if (IsSkipped()) return;
        // An RS row that already exists is left untouched.
        if (!ValorSQL("Select 1 From UF Where CodUF = 'RS'").isValid()) ExecutaSQL("Update Or Insert Into UF (CodUF) values ('RS')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'PORTO ALEGRE', 'RS')");
        // With no Where, this changes whatever row Config already holds and adds none; the city
        // inserted above is the one it points to.
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS LTDA', NomeFantasia = 'ORVALIS PECAS', EnderecoEmp = 'AV. SERTORIO', "
                   "NumEnd = '1200', ComplEnd = 'LOJA 2', BairroEmp = 'NAVEGANTES', CodCidade = 1, TelEmp = '5133334444', "
                   "EmailEmp = 'loja@orvalis.com.br'");
    }
    // Builds the request without recording it, so a test can still add a discount, change, credit
    // or cheques before ConfirmaRecebimento. The valor is the amount before discount: 250.5 with a
    // discount of 5 is tendered as 245.5.
    TRecebimento Recebe(const QString& doc, double valor, QVector<TTender> tenders) const {
        TRecebimento r;
        r.CodTR = tr;
        r.CodCli = 1;
        r.Documento = doc;
        r.NPrest = 1;
        r.Valor = valor;
        r.Tenders = std::move(tenders);
        r.CodContaUC = 0;
        r.CodContaPC = 10;
        r.Historico = "CL: JOAO DA SILVA - DOC: " + doc + " - 1";
        return r;
    }
    // Entry times are the clock's: fixed so that the pages compare.
    static void HorasFixas() { ExecutaSQL("Update TerRecItens Set HoraLanc = '10:' || Lpad(CodLanc, 2, '0') || ':00'"); }
    static QByteArray Texto(TImpressoraTexto& rdp) {
        // Taken before Aborta because the text is read after it.
        const auto doc = rdp.Documento();
        rdp.Aborta();
        return doc->TextoSimples().toUtf8();
    }
};

}  // namespace

TEST_F(RelatoriosCaixaDb, ReciboDosRecebimentosMarcados) {
    Receber("101", 1, 100);
    Receber("102", 1, 250.5);
    Receber("103", 1, 80);
    ConfirmaRecebimento(Recebe("101", 100, {{1, 100}}));
    auto r = Recebe("102", 250.5, {{1, 245.5}});
    r.Desconto = 5;
    const int n = ConfirmaRecebimento(r).CodLanc;
    ConfirmaRecebimento(Recebe("103", 80, {{4, 80}}));
    LancaSuprimentoRecolhimento(tr, "S", 1, 50, "TROCO");

    // All three receipts of the shift come back, not just entry n, and the cash supply of 50 stays
    // out.
    auto linhas = LinhasRecibo(tr, n);
    ASSERT_EQ(linhas.size(), 3);
    // The total sums the ticked lines net of discount: 100 + 245.5 + 80 = 425.5.
    EXPECT_DOUBLE_EQ(TotalRecibo(linhas), 425.5);
    TImpressoraTexto rdp;
    MontaRecibo(rdp, linhas, "JOAO DA SILVA PEREIRA", LeEmpresa(), kData);
    const QByteArray t = Texto(rdp);
    EXPECT_EQ(t, orvteste::Golden("finance/caixa/recibo_recebimentos.txt", t));

    // Nothing ticked prints nothing at all.
    for (auto& l : linhas) l.Marcado = false;
    EXPECT_DOUBLE_EQ(TotalRecibo(linhas), 0);
    TImpressoraTexto vazio;
    EXPECT_EQ(Falha([&] { MontaRecibo(vazio, linhas, "", LeEmpresa(), kData); }), "Selecione os recebimentos para o recibo!");
    // The refusal comes before any document is started.
    EXPECT_FALSE(vazio.Documento());
}

TEST_F(RelatoriosCaixaDb, ComprovanteDeCreditoSozinho) {
    Receber("104", 1, 80);
    auto r = Recebe("104", 80, {{1, 100}});
    // 100 is tendered for a debt of 80, and the 20 left over is entered both as change and as
    // credit.
    r.Troco = TTender{1, 20};
    r.Credito = 20;
    r.HistoricoCredito = "CREDITO REF. TROCO DO PEDIDO 104";
    const auto res = ConfirmaRecebimento(r);
    // The voucher's due and issue dates are tied to kData, so the golden page does not depend on
    // the day of the run.
    ExecutaSQL("Update CtItRec Set DataVenc = ? Where Documento = ?", {kData.addDays(90), res.DocCredito});
    ExecutaSQL("Update CtReceb Set DataEmi = ? Where Documento = ?", {kData, res.DocCredito});
    auto linhas = LinhasRecibo(tr, res.CodLanc);
    ASSERT_EQ(linhas.size(), 2);
    TImpressoraTexto rdp;
    EXPECT_EQ(Falha([&] { MontaRecibo(rdp, linhas, "", LeEmpresa(), kData); }), "Não é possível imprimir crédito com outros recebimentos!");
    // Both lines arrive ticked, which is why the call above is refused; only the credit stays
    // ticked here.
    for (auto& l : linhas) l.Marcado = l.Documento == res.DocCredito;
    MontaRecibo(rdp, linhas, "", LeEmpresa(), kData);
    const QByteArray t = Texto(rdp);
    EXPECT_EQ(t, orvteste::Golden("finance/caixa/comprovante_credito.txt", t));
}

TEST_F(RelatoriosCaixaDb, ReciboDePagamentoAvulsoSemNome) {
    TAvulso a;
    a.CodTR = tr;
    a.Documento = ProximoAvulso();
    a.Valor = 1234.56;
    a.Tenders = {{1, 1234.56}};
    a.Historico = "CONSERTO DO PORTAO DA LOJA";
    a.CodContaUC = 0;
    a.CodContaPC = 20;
    const int n = LancaPagamentoAvulso(a);
    TImpressoraTexto rdp;
    // Only the shift and entry numbers identify the payment, so its details must come from what
    // was recorded.
    MontaReciboPagamento(rdp, tr, n, LeEmpresa(), kData);
    const QByteArray t = Texto(rdp);
    EXPECT_EQ(t, orvteste::Golden("finance/caixa/recibo_pagamento_avulso.txt", t));
}

TEST_F(RelatoriosCaixaDb, RelatorioDeCaixaComResumoECheques) {
    Receber("201", 1, 300);
    Receber("202", 1, 150);
    Pagar("NF7", 1, 90);
    // The amounts must close: 300 less 10 discount is 290, and 200 + 110 tendered less 20 change
    // is also 290. The cheque below matches the 110 tendered in form 3.
    auto r = Recebe("201", 300, {{1, 200}, {3, 110}});
    r.Desconto = 10;
    r.Troco = TTender{1, 20};
    TCheque ch;
    ch.CodCli = 1;
    ch.NumBco = "237";
    ch.NumAgencia = "1234";
    ch.ContaCorrente = "998877";
    ch.NumCheque = "000123";
    ch.DataVenc = kData.addDays(30);
    ch.DataEntr = kData;
    ch.Valor = 110;
    r.Cheques = {ch};
    ConfirmaRecebimento(r);
    ConfirmaRecebimento(Recebe("202", 150, {{4, 150}}));
    TPagamento p;
    p.CodTR = tr;
    p.CodFor = 5;
    p.Documento = "NF7";
    p.NPrest = 1;
    p.Valor = 90;
    p.Tenders = {{1, 90}};
    p.Historico = "FORNECEDOR : AUTOPECAS SUL - DOC : NF7 - 1";
    p.CodContaUC = 0;
    p.CodContaPC = 20;
    ConfirmaPagamento(p);
    LancaSuprimentoRecolhimento(tr, "S", 1, 50, "TROCO INICIAL");
    // Must follow the last entry, since a later one would keep its clock time. Entry 3, for
    // example, becomes 10:03:00.
    HorasFixas();

    const auto resumo = MontaResumo(tr);
    ASSERT_FALSE(resumo.isEmpty());
    EXPECT_TRUE(std::any_of(resumo.begin(), resumo.end(), [](const auto& l) { return l.Titulo && l.Texto == "UNIDADE DE CUSTO: CAIXA"; }));
    TImpressoraTexto rdp;
    MontaRelatorioCaixa(rdp, tr, true, QDateTime(kData, QTime(18, 30)));
    const QByteArray t = Texto(rdp);
    EXPECT_EQ(t, orvteste::Golden("finance/caixa/relatorio_caixa.txt", t));

    // Without the right PE5 neither "RESUMO" nor the summary is printed.
    TImpressoraTexto sem;
    MontaRelatorioCaixa(sem, tr, false, QDateTime(kData, QTime(18, 30)));
    EXPECT_FALSE(Texto(sem).contains("RESUMO"));
}
