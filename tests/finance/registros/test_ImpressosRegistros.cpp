// The registers' listings, document look-ups and text printouts: receipts, credit vouchers and the
// origin of a document.
#include "finance/registros/ComissaoIndicacao.h"
#include "finance/registros/Documentos.h"
#include "finance/registros/ImpressosRegistros.h"
#include "finance/registros/Listagens.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/LeituraSQL.h"
#include "foundation/PaginaRD.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <atomic>
#include <memory>

using namespace orv;
using namespace orv::financeiro;

namespace {

// Runs f and returns the message of the EOrvalis it threw, or an empty string when it threw none.
// Comparing the result with "" therefore checks acceptance and comparing it with a text checks a
// refusal. Other exception types are not caught here and fail the test.
QString Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

// An empty field and a typed zero both come back as nullopt, so zero cannot serve as a bound. The
// text uses the comma for decimals and the dot for thousands: "1.234,56" becomes 1234.56. Text
// that only begins like a number is refused by exception, not cut down to its leading 10.
TEST(ListagemRegistros, LimitesDeValorDigitados) {
    EXPECT_EQ(LimiteValorListagem(""), std::nullopt);
    EXPECT_EQ(LimiteValorListagem("0,00"), std::nullopt);
    EXPECT_DOUBLE_EQ(*LimiteValorListagem("10,5"), 10.5);
    EXPECT_DOUBLE_EQ(*LimiteValorListagem("1.234,56"), 1234.56);
    EXPECT_EQ(Erro([] { LimiteValorListagem("10' or 1=1"); }), "Valor inválido!");
}

// Every typed value travels as a parameter; the statement itself only depends on which were typed.
TEST(ListagemRegistros, ValoresDigitadosVaoComoParametros) {
    TFiltroListagem f;
    f.CodParc = 7;
    f.VencIni = QDate(2026, 1, 31);
    f.ValorIni = 10.5;
    f.ValorFin = 99;
    const TConsultaListagem c = MontaListagem(TLado::Pagar, f);
    const QString sql = c.SQL.join(' ');
    // 10.5 and 2026 are distinctive enough to search for in the statement: if either turned up, a
    // typed value would have been written into the SQL text instead of being bound.
    EXPECT_FALSE(sql.contains("10.5")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("2026")) << sql.toStdString();
    EXPECT_EQ(c.Parametros.value("pCodParc").toInt(), 7);
    EXPECT_EQ(c.Parametros.value("pVencIni").toDate(), QDate(2026, 1, 31));
    // VencFin was not filled in, so its parameter has to be absent from the map, which is stricter
    // than being present with a null date.
    EXPECT_FALSE(c.Parametros.contains("pVencFin"));
    EXPECT_DOUBLE_EQ(c.Parametros.value("pValorIni").toDouble(), 10.5);
    // The ordering has to be the last entry of the statement list. On the payables side it begins
    // with the supplier's name, taken from the table aliased b.
    EXPECT_TRUE(c.SQL.last().startsWith("order by b.NomeFor")) << c.SQL.last().toStdString();
}

// Fixture with a fixed user, a fixed report clock and two parties on each side: customers 1 and 2,
// suppliers 5 and 6. The codes are consecutive so that a test running over both sides can reach
// the other party as cod + 1.
class ImpressosRegistrosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip in the base SetUp only returns from that function, so without this line the
        // statements below would still run for a skipped test.
        if (IsSkipped()) return;
        UsuarioAtual = QStringLiteral("ANA");
        // The printed texts are compared with stored ones, so the time the reports work with has
        // to be the same in each run.
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15)));
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade) values (77, 'CAXIAS DO SUL')");
        ExecutaSQL("Update Config set NomeFantasia = 'AUTO PECAS SERRA', CodCidade = 77");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'JOSE DA SILVA')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'MARIA SOUZA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (6, 'DISTRIBUIDORA OESTE')");
    }
    void TearDown() override {
        // The clock is set through a free function and not through the fixture object, so the
        // fixed time is replaced by a null one here; otherwise it would carry over into later
        // tests of the same process.
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    // One instalment per entry: (label, value, due, paid value or 0, group link)
    struct TParc {
        QString Dup;
        double Valor;
        QDate Venc;
        // Zero means open, and Doc then writes a null payment date. A positive value is written as
        // paid on the due date.
        double Pago = 0;
        // Empty is written as null. A number such as AG1 names the group that gathered the
        // instalment, while the text GRUPO marks the instalments of the group document itself.
        QString Grupo{};
    };
    // Writes a header and its instalments on either side; Tabelas supplies the table names and the
    // party column, so one body serves both. The header value is the sum of the instalments (100
    // and 50 give 150), and NPrest counts from 1 in list order, so the order of the entries
    // matters.
    static void Doc(TLado lado, int cod, const QString& doc, const QDate& emi, const QVector<TParc>& parcelas) {
        const TTabelasLado& t = Tabelas(lado);
        double total = 0;
        for (const auto& p : parcelas) total += p.Valor;
        ExecutaSQL(QString("Insert into %1 (%2, Documento, DataEmi, ValFat) values (?, ?, ?, ?)").arg(t.Cabecalho, t.Parceiro),
                   {cod, doc, emi, total});
        for (int i = 0; i < parcelas.size(); ++i) {
            const TParc& p = parcelas[i];
            // Table and column names cannot be bound, so they go in through arg, while the values
            // are parameters. A missing payment date or group is passed as a typed null, because
            // an empty string in DocGrupo would not be the same as having no group.
            ExecutaSQL(QString("Insert into %1 (%2, Documento, NPrest, Duplicata, ValPrest, DataVenc, ValPagto, DataPagto, DocGrupo) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                           .arg(t.Itens, t.Parceiro),
                       {cod, doc, i + 1, p.Dup, p.Valor, p.Venc, p.Pago, p.Pago > 0 ? QVariant(p.Venc) : QVariant(QMetaType(QMetaType::QDate)),
                        p.Grupo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(p.Grupo)});
        }
    }
    // Runs the listing and returns "document/label" for each row in the order of the query, so
    // instalment NF1/A of document NF1 reads NF1/NF1/A. Both parts are trimmed so that padding
    // does not affect the comparison.
    static QStringList Documentos(const TConsultaListagem& c, int colunaDoc = 2) {
        QStringList l;
        TLeituraSQL q(c.SQL.join('\n'), c.Parametros);
        while (q.Proxima()) l << q.Texto(colunaDoc).trimmed() + "/" + q.Texto(3).trimmed();
        return l;
    }
};

// The status and grouping choices select what their names say, on both sides.
TEST_F(ImpressosRegistrosDb, ListagemPorStatusEAgrupamento) {
    const QDate d(2026, 12, 10);
    for (TLado lado : {TLado::Receber, TLado::Pagar}) {
        SCOPED_TRACE(lado == TLado::Receber ? "receber" : "pagar");
        const int cod = lado == TLado::Receber ? 1 : 5;
        // The data covers four situations: NF1/A is paid, NF1/B is open, NF2 was gathered into
        // AG1, and AG1 is the group itself. Under Ambos the group stands for its member, so the 70
        // shows once, as AG1; of the choices tried here only Agrupados shows NF2.
        Doc(lado, cod, "NF1", d, {{"NF1/A", 100, d, 100}, {"NF1/B", 50, d.addMonths(1)}});
        Doc(lado, cod, "NF2", d, {{"NF2", 70, d, 0, "AG1"}});
        Doc(lado, cod, "AG1", d, {{"AG1", 70, d.addDays(20), 0, "GRUPO"}});
        const struct {
            TStatusListagem status;
            TAgrupamentoListagem agrup;
            QStringList esperado;
        } casos[] = {
            {TStatusListagem::Todos, TAgrupamentoListagem::Ambos, {"NF1/NF1/A", "NF1/NF1/B", "AG1/AG1"}},
            {TStatusListagem::Pagos, TAgrupamentoListagem::Ambos, {"NF1/NF1/A"}},
            {TStatusListagem::NaoPagos, TAgrupamentoListagem::Ambos, {"NF1/NF1/B", "AG1/AG1"}},
            {TStatusListagem::NaoPagos, TAgrupamentoListagem::Agrupados, {"NF2/NF2"}},
            {TStatusListagem::Todos, TAgrupamentoListagem::NaoAgrupados, {"NF1/NF1/A", "NF1/NF1/B"}},
            {TStatusListagem::Todos, TAgrupamentoListagem::Agrupamentos, {"AG1/AG1"}},
        };
        for (const auto& c : casos) {
            TFiltroListagem f;
            f.Status = c.status;
            f.Agrupamento = c.agrup;
            QStringList l = Documentos(MontaListagem(lado, f));
            // Both lists are sorted because these cases check which rows are selected, not their
            // order.
            l.sort();
            QStringList e = c.esperado;
            e.sort();
            EXPECT_EQ(l, e) << int(c.status) << "/" << int(c.agrup);
        }
        // typed bounds: due dates and values, the other customer or supplier left out
        Doc(lado, cod + 1, "NF9", d, {{"NF9", 60, d}});
        TFiltroListagem f;
        f.CodParc = cod;
        f.Status = TStatusListagem::Todos;
        f.VencIni = d;
        f.VencFin = d;
        f.ValorIni = 60;
        f.ValorFin = 100;
        // NF1/B falls due a month later and AG1 twenty days later, so the date bounds drop them;
        // NF9 fits both ranges but belongs to the other party. NF2 fits too, at 70, and is missing
        // because the default grouping choice leaves out members. NF1/A is worth exactly 100 and
        // due exactly on d, so the bounds are inclusive.
        EXPECT_EQ(Documentos(MontaListagem(lado, f)), QStringList{"NF1/NF1/A"});
    }
}

TEST_F(ImpressosRegistrosDb, ConsultaDeDocumentosPorNumeroOuDuplicata) {
    const QDate d(2026, 12, 10);
    // The same document number and label are used for two customers and a supplier, so a result
    // can only be right if side and party are respected. The two instalments of the first document
    // would show up as a repeated row if the query returned one row per instalment.
    Doc(TLado::Receber, 1, "NF1", d, {{"X1/A", 10, d}, {"X1/B", 10, d}});
    Doc(TLado::Receber, 2, "NF1", d.addDays(1), {{"X1/A", 10, d}});
    Doc(TLado::Pagar, 5, "NF1", d, {{"X1/A", 10, d}});
    // Returns "code:document" for each row. The column holding the party code is passed in because
    // it differs by side: 6 for receivables and 7 for payables.
    auto docs = [](const TConsultaListagem& c, int colCod) {
        QStringList l;
        TLeituraSQL q(c.SQL.join('\n'), c.Parametros);
        while (q.Proxima()) l << q.Texto(colCod) + ":" + q.Texto(0).trimmed();
        return l;
    };
    // the newest first, one row per document; a typed customer restricts it
    EXPECT_EQ(docs(ConsultaDocumentos(TLado::Receber, std::nullopt, "NF1", false), 6), (QStringList{"2:NF1", "1:NF1"}));
    EXPECT_EQ(docs(ConsultaDocumentos(TLado::Receber, 1, "NF1", false), 6), QStringList{"1:NF1"});
    // With the last argument true the text is matched against the instalment labels. X1/B exists
    // once, yet the row returned is that of its document NF1.
    EXPECT_EQ(docs(ConsultaDocumentos(TLado::Receber, 1, "X1/B", true), 6), QStringList{"1:NF1"});
    EXPECT_EQ(docs(ConsultaDocumentos(TLado::Pagar, std::nullopt, "NF1", false), 7), QStringList{"5:NF1"});
    // a quote typed is only text
    EXPECT_TRUE(docs(ConsultaDocumentos(TLado::Receber, std::nullopt, "NF1' or ''='", false), 6).isEmpty());
    // This query has another column layout: column 0 is the supplier code and column 1 the name,
    // so the same lambda yields "name:code".
    EXPECT_EQ(docs(ConsultaDuplicatasPagar(std::nullopt, "X1/A"), 1), QStringList{"AUTOPECAS BRASIL:5"});
}

TEST_F(ImpressosRegistrosDb, ReciboEComprovanteDeCredito) {
    const TDadosEmpresa e = LeDadosEmpresa();
    EXPECT_EQ(e.NomeFantasia, "AUTO PECAS SERRA");
    EXPECT_EQ(e.Cidade, "CAXIAS DO SUL");
    const QDate hoje(2026, 12, 17);
    // The sign of the value decides the form. The receipt has 150 less a discount of 5, so 145 is
    // paid; the negative values produce credit vouchers. A voucher shows a validity when the
    // second date is later than the first (10/02/2027 against 10/11/2026) and none when the two
    // are equal.
    const struct {
        const char* caso;
        TDadosRecibo d;
        const char* golden;
    } casos[] = {
        {"recibo", {"JOSE DA SILVA", "1234", "", QDate(2026, 11, 10), QDate(2026, 12, 10), 150, 5, 0, 145}, "finance/recibo_pagamento.txt"},
        {"crédito com validade", {"JOSE DA SILVA", "CRED00000003", "TROCA DE PECA", QDate(2026, 11, 10), QDate(2027, 2, 10), -50, 0, 0, 0},
         "finance/comprovante_credito.txt"},
        {"crédito sem validade", {"JOSE DA SILVA", "CRED00000004", "", QDate(2026, 11, 10), QDate(2026, 11, 10), -20, 0, 0, 0},
         "finance/comprovante_credito_sem_validade.txt"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const auto doc = MontaRecibo(c.d, e, hoje);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->QuantidadePaginas(), 1);
        // The text is compared as UTF-8 bytes, so a change in an accent, a blank or a line break
        // is enough to fail.
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
    }
    const QString recibo = MontaRecibo(casos[0].d, e, hoje)->TextoSimples();
    // The receipt states the 145 paid and not the 150 owed. The amount in words is wrapped, and
    // the continuation line is indented by four blanks, which is why the expected text contains a
    // line break.
    EXPECT_TRUE(recibo.contains("a importância de R$ 145,00 (CENTO E QUARENTA E CINCO\n    REAIS) referente")) << recibo.toStdString();
    const QString credito = MontaRecibo(casos[1].d, e, hoje)->TextoSimples();
    // The credit is held as -50 but printed without its sign.
    EXPECT_TRUE(credito.contains("Valor : R$ 50,00"));
    EXPECT_TRUE(credito.contains("VALIDADE DO CREDITO: 10/02/2027"));
    EXPECT_FALSE(MontaRecibo(casos[2].d, e, hoje)->TextoSimples().contains("VALIDADE"));
}

TEST_F(ImpressosRegistrosDb, OrigemDeAgrupamentoReceber) {
    ExecutaSQL("Update Config set MostrarDocFiscAgrupamento = 'S'");
    // The receivable below uses the order number 1234 as its document number, and through the
    // order the printout can reach invoice 55. The configuration flag set just before has to be on
    // for the check of "NF 55" further down.
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, TotalPed, Cancelado, CodNF) values (1234, 1, '2026-11-01', 200, 'N', 55)");
    const QDate d(2026, 11, 10);
    Doc(TLado::Receber, 1, "1234", QDate(2026, 11, 1), {{"1234/A", 100, d, 0, "AG7"}, {"1234/B", 100, d.addMonths(1), 0, "AG7"}});
    // a credit gathered into the group lowers its total
    Doc(TLado::Receber, 1, "CRED00000001", QDate(2026, 11, 5), {{"", -30, d, 0, "AG7"}});
    Doc(TLado::Receber, 1, "AG7", QDate(2026, 11, 20), {{"AG7/A", 85, QDate(2026, 12, 20)}, {"AG7/B", 85, QDate(2027, 1, 20), 85}});
    // Doc can write neither a discount nor one mark for a whole document, so both are added
    // afterwards. The update reaches both AG7 instalments, the open one and the paid one, which
    // makes 5.00 of discount in the group.
    ExecutaSQL("Update CtItRec set DocGrupo = 'GRUPO', Desconto = 2.5 Where Documento = 'AG7'");
    const auto doc = MontaOrigemReceber(1, "JOSE DA SILVA", "AG7", true);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("finance/origem_receber_grupo.txt", texto));
    const QString t = doc->TextoSimples();
    EXPECT_TRUE(t.contains("NF 55"));
    EXPECT_TRUE(t.contains("    170,00")) << t.toStdString();   // 100 + 100 - 30
    EXPECT_TRUE(t.contains("Total líquido agrupamento"));

    // An ordinary document prints its own instalments only.
    const QString proprio = MontaOrigemReceber(1, "JOSE DA SILVA", "1234", false)->TextoSimples();
    EXPECT_TRUE(proprio.contains("1234/B"));
    EXPECT_FALSE(proprio.contains("CRED00000001"));
}

TEST_F(ImpressosRegistrosDb, OrigemDeAgrupamentoPagarComQuebraDePagina) {
    const QDate d(2026, 11, 10);
    QVector<TParc> muitas;
    // Sixty members of 10 each make the expected total of 600,00 and are enough lines to run over
    // onto a second page.
    for (int i = 0; i < 60; ++i) muitas << TParc{QString("D%1").arg(i + 1), 10, d.addDays(i), 0, "AG3"};
    Doc(TLado::Pagar, 5, "NF500", d, muitas);
    // another supplier's instalment with the same group text is not part of it
    Doc(TLado::Pagar, 6, "NF600", d, {{"X", 999, d, 0, "AG3"}});
    Doc(TLado::Pagar, 5, "AG3", QDate(2026, 11, 30), {{"AG3/A", 300, QDate(2026, 12, 30)}, {"AG3/B", 300, QDate(2027, 1, 30)}});
    const auto doc = MontaOrigemPagar(5, "AUTOPECAS BRASIL", "AG3");
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    // Pages are counted from 0, so this is the second one, where the title and column headings
    // have to appear again. value() returns an empty string for an index out of range, so a page
    // that is too short fails a check instead of stopping the program.
    const QStringList p2 = doc->LinhasPagina(1);
    EXPECT_TRUE(p2.value(2).contains("RELACAO DE CONTAS A PAGAR AGRUPADAS - DOC. AG3"));
    EXPECT_TRUE(p2.value(5).startsWith("Documento")) << p2.value(5).toStdString();
    const QString t = doc->TextoSimples();
    EXPECT_TRUE(t.contains("    600,00"));
    EXPECT_FALSE(t.contains("999"));
    const QByteArray texto = t.toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("finance/origem_pagar_grupo.txt", texto));

    // a document that grouped nothing: total 0,00 and its own due dates
    Doc(TLado::Pagar, 5, "NF1", d, {{"NF1", 40, QDate(2026, 12, 1)}});
    const QStringList l = MontaOrigemPagar(5, "AUTOPECAS BRASIL", "NF1")->LinhasPagina(0);
    EXPECT_TRUE(l.value(8).startsWith("Total")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.value(8).endsWith("0,00"));
    EXPECT_EQ(l.value(10), "VENCIMENTOS DO AGRUPAMENTO");
    EXPECT_EQ(l.value(11), "01/12/2026  40,00");
}

// A credit typed in the register takes the customer's next credit number when it is written, also
// when the number on screen was given to another credit meanwhile.
TEST_F(ImpressosRegistrosDb, CreditoTomaONumeroSeguinteAoGravar) {
    // Builds a one-instalment credit that claims number CRED00000001 whatever the value, as two
    // screens opened at the same moment would.
    auto credito = [](double valor) {
        TDocumento d;
        d.Lado = TLado::Receber;
        d.Cab.CodParc = 1;
        d.Cab.Documento = "CRED00000001";
        d.Cab.DataEmi = QDate(2026, 12, 1);
        d.Cab.ValFat = valor;
        TItemDocumento p;
        p.NPrest = 1;
        p.ValPrest = valor;
        p.DataVenc = QDate(2026, 12, 1);
        p.Especie = "CRÉDITO";
        d.Itens << p;
        return d;
    };
    EXPECT_EQ(GravaDocumento(nullptr, credito(-50), {"INCLUSÃO DE CRÉDITO \rCLIENTE : 1 - JOSE\rDOCUMENTO  : CRED00000001"}),
              "CRED00000001");
    // The number was taken by the call above, so this credit is stored under the next one, and the
    // return value is the only way for the caller to learn it.
    EXPECT_EQ(GravaDocumento(nullptr, credito(-20), {"INCLUSÃO DE CRÉDITO \rCLIENTE : 1 - JOSE\rDOCUMENTO  : CRED00000001"}),
              "CRED00000002");
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItRec Where CodCli = 1 And Documento = 'CRED00000002'").toDouble(), -20);
    // The audit text passed in ended in CRED00000001. The stored text has to end in the number
    // really taken, so it is adjusted during the write.
    EXPECT_EQ(ValorSQL("Select Count(*) From Auditoria Where Relato Like '%CRED00000002'").toInt(), 1);
}

// ---- Referral commission -----------------------------------------------------------------------

class ComissaoIndicacaoDb : public ImpressosRegistrosDb {
protected:
    // Customer 9 is the one who refers and customer 1 the one who buys. Each order stands for a
    // different relation between sale date, cancellation date and the period of November 2026.
    void SetUp() override {
        ImpressosRegistrosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (9, 'OFICINA INDICADORA')");
        ExecutaSQL("Insert into Produtos (CodPro, CodProFabr) values (1, 'P1')");
        // (order, date, cancelled on, items value) of customer 1, referred by 9
        Pedido(101, QDate(2026, 11, 5), {}, 200);        // a sale of the period
        Pedido(102, QDate(2026, 11, 6), QDate(2026, 12, 3), 100);   // cancelled after the period: counts now
        Pedido(103, QDate(2026, 11, 7), QDate(2026, 11, 20), 80);   // made and cancelled inside: never listed
        Pedido(90, QDate(2026, 10, 20), QDate(2026, 11, 10), 50);   // an earlier sale cancelled in the period
        // Pedido writes no discounts, so order 101 receives them here; the other orders keep the
        // plain value of their items.
        ExecutaSQL("Update Pedidos Set Desconto = 10, VlrDescTR = 5 Where CodPed = 101");
    }
    // Writes an order with one item of quantity 2 at half the value, so 200 becomes 2 × 100 and a
    // sum that ignored the quantity would come out wrong. The cancelled flag follows from canc: an
    // invalid date means not cancelled and is stored as null.
    static void Pedido(int cod, const QDate& data, const QDate& canc, double valor) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, Indicador, Cancelado, DataCanc) values (?, 1, ?, 9, ?, ?)",
                   {cod, data, canc.isValid() ? "S" : "N", canc.isValid() ? QVariant(canc) : QVariant(QMetaType(QMetaType::QDate))});
        ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (?, 1, 2, ?)", {cod, valor / 2});
    }
    const QDate ini{2026, 11, 1}, fim{2026, 11, 30};
};

TEST_F(ComissaoIndicacaoDb, ListaVendasECancelamentosDoPeriodo) {
    const auto l = PesquisaComissao(9, ini, fim);
    ASSERT_EQ(l.size(), 3);
    // sales first (no cancellation date, then later ones), by order
    EXPECT_EQ(l[0].CodPed, 101);
    EXPECT_DOUBLE_EQ(l[0].TotalPed, 180);    // 200 less the order's 10 %
    EXPECT_DOUBLE_EQ(l[0].Total(), 175);     // and the cashier's 5,00
    EXPECT_EQ(l[1].CodPed, 90);              // cancelled 10/11
    // The sale itself was made in October, outside the period, so only its cancellation counts, as
    // a negative amount.
    EXPECT_DOUBLE_EQ(l[1].Total(), -50);
    EXPECT_EQ(l[2].CodPed, 102);             // cancelled 03/12
    EXPECT_DOUBLE_EQ(l[2].Total(), 100);
    // Customer 1 bought the goods but referred nobody, so the search goes by the referring
    // customer and not by the buyer.
    EXPECT_TRUE(PesquisaComissao(1, ini, fim).isEmpty());
    // the synthetic report: one line for the indicator with every row's total
    TImpressoraTexto rdp;
    MontaRelatorioIndicadores(rdp, l, false);
    const QStringList p = rdp.Documento()->LinhasPagina(0);
    // The lines were copied into p before the printer is aborted, so the checks below no longer
    // depend on it.
    rdp.Aborta();
    // 175 - 50 + 100 = 225: the cancellation is deducted within the one line of the referring
    // customer.
    EXPECT_EQ(p.value(4), QString("9         OFICINA INDICADORA                         225,00"));
    EXPECT_EQ(p.value(6).trimmed(), "225,00");
    // A zero base gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(PercentagemDoValor(0, 10), 0);
    EXPECT_DOUBLE_EQ(ValorDaPercentagem(225, 10), 22.5);
}

// Two users credit the same list: the first credits and marks it; the second, which waited on the
// first, is refused and writes nothing; a new search finds nothing left to credit.
TEST_F(ComissaoIndicacaoDb, DuasEstacoesCreditamUmaVez) {
    QVector<TLinhaComissao> l = PesquisaComissao(9, ini, fim);
    for (auto& r : l) r.Marcado = true;
    EXPECT_DOUBLE_EQ(SomaMarcados(l), 225);

    // The first user works on a connection of their own and leaves the transaction open after
    // crediting, so the locks are kept until the commit further down.
    QSqlDatabase primeira = banco->AbreOutra("primeira");
    IniciaTransacao(primeira);
    const QString doc1 = GeraCreditoComissao(9, 22.5, l, ini, fim, QDate(2026, 12, 17), primeira);
    EXPECT_EQ(doc1, "CRED00000001");

    std::atomic<bool> comecou{false};
    QString erro, doc2;
    // The parameters are copied on this thread and the connection is opened inside the other,
    // because Qt allows a database connection to be used only from the thread that created it.
    const auto p = banco->Parametros();
    std::unique_ptr<QThread> segunda(QThread::create([&] {
        {
            // The inner block ends the life of db before the connection is closed and removed; Qt
            // requires that no QSqlDatabase object still refers to a connection being removed.
            QSqlDatabase db = AbreConexao(p, "segunda");
            try {
                // The flag only tells that the thread has its connection and is about to make the
                // call. Whether it is really blocked is checked separately below.
                comecou = true;
                doc2 = GeraCreditoComissao(9, 22.5, l, ini, fim, QDate(2026, 12, 17), db);
            } catch (const EOrvalis& e) {
                erro = e.Mensagem();
            }
        }
        FechaConexao("segunda");
        QSqlDatabase::removeDatabase("segunda");
    }));
    segunda->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return comecou.load(); }, 60000));
    QSqlDatabase observa = banco->AbreOutra("observa");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Firebird keeps the monitoring tables stable within a transaction, so each poll needs
            // a new one to see the current state. The query's own text contains "With Lock" too,
            // so its own connection has to be excluded or it would count itself.
            IniciaTransacao(observa);
            const int esperando = ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 "
                                           "And Mon$Attachment_Id <> Current_Connection And Mon$Sql_Text Containing 'With Lock'",
                                           {}, observa)
                                      .toInt();
            ConfirmaTransacao(observa);
            return esperando > 0;
        },
        60000));
    // The commit releases the locks only after the second user was seen waiting; committing
    // earlier would test two calls in a row instead of a collision.
    ConfirmaTransacao(primeira);
    // doc2 and erro are plain strings written by the thread, so they may be read only after it has
    // ended.
    ASSERT_TRUE(segunda->wait(60000));
    EXPECT_TRUE(doc2.isEmpty()) << doc2.toStdString();
    EXPECT_EQ(erro, "A comissão do pedido 101 já foi gerada por outro usuário!");
    EXPECT_EQ(ValorSQL("Select Count(*) From CtReceb Where CodCli = 9").toInt(), 1);
    EXPECT_DOUBLE_EQ(ValorSQL("Select ValPrest From CtItRec Where CodCli = 9 And Documento = 'CRED00000001'").toDouble(), -22.5);
    EXPECT_EQ(ValorSQL("Select Especie From CtItRec Where CodCli = 9").toString(), "CRÉDITO");
    EXPECT_EQ(ValorSQL("Select ComIndGerada From Pedidos Where CodPed = 101").toString(), "S");
    // A sale and its cancellation have separate flags. That lets order 102 be credited for
    // November and still turn up in December with -100 for its cancellation of 03/12.
    EXPECT_EQ(ValorSQL("Select ComIndCancGerada From Pedidos Where CodPed = 90").toString(), "S");
    // the sale cancelled after the period is credited; its cancellation is taken back next month
    EXPECT_EQ(ValorSQL("Select ComIndGerada From Pedidos Where CodPed = 102").toString(), "S");
    EXPECT_TRUE(PesquisaComissao(9, ini, fim).isEmpty());
    const auto dezembro = PesquisaComissao(9, QDate(2026, 12, 1), QDate(2026, 12, 31));
    ASSERT_EQ(dezembro.size(), 1);
    EXPECT_DOUBLE_EQ(dezembro[0].Total(), -100);
}

}  // namespace
