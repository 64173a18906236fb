/*
 * Checks the text of the cheque report and of the cost-unit ledger report against a test database.
 * The fixture seeds customers, units and accounts, each test adds its own cheques or entries, and
 * a filter is then handed to the report builder through one helper that returns the printed pages
 * as plain text. Full layouts are compared with golden files, while balances and the refusal of an
 * empty period are checked directly. User, clock and company name are fixed first.
 */
#include "finance/LancamentosUC.h"
#include "finance/banks/RelatoriosBancos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

using namespace orv;
using namespace orv::bancos;

namespace {

const QDate kDia(2026, 10, 10);

// Dates in the tests are offsets from kDia, so moving it shifts the due dates, the entry dates and
// the golden text with them.
class RelatoriosBancosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        UsuarioAtual = QStringLiteral("GERENTE");
        // The report clock is global to the tests, so TearDown gives it back a null date and time;
        // the golden comparisons need the same text on every run.
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
        ExecutaSQL("Update Config Set Empresa = 'AUTOPECAS ORVALIS LTDA'");
        // Cheque i goes to customer 1 + i % 2: even numbers here, odd ones to MARIA.
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOAO DA SILVA PEREIRA DOS SANTOS')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'BANCO A')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (2, 'BANCO B')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'RECEITAS')");
        ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'D', 'DESPESAS')");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDre) values (10, 'VENDAS', 1, null)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDre) values (20, 'ALUGUEL', 2, 2)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDre) values (21, 'FRETES', 2, 3)");
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    // Runs the builder on a fresh printer and returns the text. The document is taken before
    // Aborta ends the job and read afterwards. An exception from the builder passes straight
    // through to the caller, which the empty-period case relies on.
    static QString Paginas(const std::function<void(TImpressoraTexto&)>& monta, int colunas) {
        TImpressoraTexto rdp;
        monta(rdp);
        // A wrong width is reported without stopping, so the caller still gets the text to
        // compare.
        EXPECT_EQ(rdp.Config.TamanhoQteColunas, colunas);
        const auto doc = rdp.Documento();
        rdp.Aborta();
        return doc->TextoSimples();
    }
    // The launcher is created inside the lambda, so each run of it starts with a new one and ends
    // with its own Conclui. Call order matters for entries of the same day, since the previous
    // balance comes from the last of them.
    static void Lanca(int uc, const QDate& d, int conta, const QString& hist, double valor) {
        RepeteEmConflito(zcnOrvalis(), [&] {
            financeiro::TLancadorUC l;
            l.Lanca({uc, d, conta, hist, valor});
            l.Conclui();
        });
    }
};

}  // namespace

TEST_F(RelatoriosBancosDb, RelatorioDeChequesComQuebraDePagina) {
    // 65 cheques: the first page breaks after line 60, the second carries the rest and the total.
    for (int i = 1; i <= 65; ++i)
        ExecutaSQL("Insert into Cheques (Item, CodCli, NumBco, NumAgencia, NumCheque, DataVenc, DataEntr, Valor, Emitente, TelEmi, "
                   "NumAut, Especie, Status, CodUCDep) values (?, ?, '001', '1234', ?, ?, ?, ?, 'EMITENTE COM NOME LONGO', '5133334444', "
                   "?, 'CHEQUE', ?, ?)",
                   {i, 1 + i % 2, QString::number(1000 + i), kDia.addDays(i), kDia.addDays(-i), 1000.0 + i * 10.25,
                    i % 3 ? QVariant("A" + QString::number(i)) : QVariant(), i % 5 ? "C" : "P", i % 5 ? QVariant() : QVariant(1)});
    TFiltroRelCheques todos;
    const QString t = Paginas([&](auto& r) { EXPECT_EQ(MontaRelatorioCheques(r, todos), 65); }, 140);
    EXPECT_EQ(t, QString::fromUtf8(orvteste::Golden("finance/banks/relatorio_cheques.txt", t.toUtf8())));

    // The deposit filter finds the unit the status changes record; the status and authorisation
    // choices print their own header lines.
    TFiltroRelCheques f;
    f.UCDeposito = 1;
    f.Status = "P";
    f.Autorizacoes = TFiltroRelCheques::ComAutorizacao;
    f.VencIni = kDia;
    f.VencFim = kDia.addDays(60);
    f.Ordem = TFiltroRelCheques::Valor;
    // Status P leaves the 13 multiples of 5; those also divisible by 3 (15, 30, 45, 60) have no
    // authorisation, leaving 9; cheque 65 falls due after day 60, leaving 8.
    const QString d = Paginas([&](auto& r) { EXPECT_EQ(MontaRelatorioCheques(r, f), 8); }, 140);
    EXPECT_EQ(d, QString::fromUtf8(orvteste::Golden("finance/banks/relatorio_cheques_depositados.txt", d.toUtf8())));
}

TEST_F(RelatoriosBancosDb, RelatorioDeMovimentacaoComSaldoAnterior) {
    // Unit 1 has two entries on the day before the period: the balance after the last of them is
    // where the period starts; unit 2 only counts when no unit is chosen.
    Lanca(1, kDia.addDays(-2), 10, "ABERTURA", 1000);
    Lanca(1, kDia.addDays(-1), 10, "VENDA A VISTA", 250.5);
    Lanca(1, kDia.addDays(-1), 20, "ALUGUEL SETEMBRO", -200);
    Lanca(2, kDia.addDays(-1), 10, "DEPOSITO INICIAL", 5000);
    Lanca(1, kDia, 10, "VENDA DO DIA", 1500);
    Lanca(1, kDia.addDays(3), 21, "FRETE ENTREGA", -80.75);
    Lanca(1, kDia.addDays(5), 20, "ALUGUEL OUTUBRO", -1200);  // the last day of the period counts whole
    Lanca(1, kDia.addDays(6), 10, "FORA DO PERIODO", 999);
    // 1000 + 250.5 - 200 = 1050.5 for unit 1; unit 2 adds its 5000 when no unit is given.
    EXPECT_DOUBLE_EQ(SaldoAnteriorRelatorio(1, kDia), 1050.5);
    EXPECT_DOUBLE_EQ(SaldoAnteriorRelatorio(std::nullopt, kDia), 6050.5);

    TFiltroRelLancUC f;
    f.CodUC = 1;
    f.DataIni = kDia;
    f.DataFim = kDia.addDays(5);
    const QString t = Paginas([&](auto& r) { MontaRelatorioLancUC(r, f); }, 120);
    EXPECT_EQ(t, QString::fromUtf8(orvteste::Golden("finance/banks/relatorio_lancuc.txt", t.toUtf8())));
    // 1050.50 + 1500 - 80.75 - 1200 = 1269.75; the 999 of day 6 stays out.
    EXPECT_TRUE(t.contains("SALDO : 1269,75")) << t.toStdString();

    // One account only, without its entries: the whole previous balance plus that account.
    f.CodConta = 20;
    f.ListarLancamentos = false;
    const QString c = Paginas([&](auto& r) { MontaRelatorioLancUC(r, f); }, 120);
    // 1050.50 - 1200 = -149.50: the account filter narrows the period's entries but not the
    // opening balance.
    EXPECT_TRUE(c.contains("SALDO : -149,50")) << c.toStdString();
    EXPECT_FALSE(c.contains("ALUGUEL OUTUBRO"));

    // Unit 2 has its only entry the day before the period, so a previous balance of 5000 alone is
    // not enough to print and the builder throws.
    TFiltroRelLancUC vazio;
    vazio.CodUC = 2;
    vazio.DataIni = kDia;
    try {
        Paginas([&](auto& r) { MontaRelatorioLancUC(r, vazio); }, 120);
        ADD_FAILURE() << "impresso";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Não existem lançamentos no período!");
    }
}
