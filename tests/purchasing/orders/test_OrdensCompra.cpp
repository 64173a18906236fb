/*
 * Exercises supplier orders from creation to the printed page, with the stress on what is stored
 * and which audit lines each step writes. The database tests share a fixture that inserts the
 * supplier, buyer and product the orders refer to, change orders through the library calls, and
 * then read the tables back with SQL, so that a check does not rest on the object in memory alone.
 * Two of them open a second connection to act as another workstation between load and save. The
 * button states, the e-mail and the printout are tested with plain values, outside the fixture.
 */
#include "CompraTeste.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "foundation/Formatacao.h"
#include "purchasing/orders/ImpressaoOrdemCompra.h"
#include "purchasing/orders/OrdensCompra.h"

#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;
using namespace orv::compras;

namespace {

class OrdensCompraDb : public orvteste::CompraDb {
protected:
    void SetUp() override {
        CompraDb::SetUp();
        // A skip raised in the base SetUp() ends that function but not this one, so without the
        // check the inserts would still run for a test already skipped.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (3, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) values (1, 'JOAO', 'S', 0)");
        p1 = NovoProduto("BP6ES");
    }
    // Returns an order already saved and not yet approved, with the number that IncluiOrdemCompra
    // put into it. The reference is in lower case with blanks around it on purpose: the first test
    // expects it stored as "PEDIDO 55".
    TOrdemCompra Nova() {
        TOrdemCompra o;
        o.CodFor = 3;
        o.CodVen = 1;
        o.NomeFor = "DISTRIBUIDORA SUL";
        o.NomeVen = "JOAO";
        o.Referencia = " pedido 55 ";
        IncluiOrdemCompra(o, "0 Itens", "ANA");
        return o;
    }
    // Gives the audit rows as "Modulo|Relato" in the order of their codes, so an index in the list
    // stands for a position in the sequence of writes. The tests that look at a[0] or a.last()
    // depend on that.
    static QStringList Auditoria() {
        QStringList r;
        QSqlQuery q = ExecutaSQL("Select Modulo, Relato From Auditoria Order By CodAuditoria");
        while (q.next()) r << q.value(0).toString() + "|" + q.value(1).toString();
        return r;
    }
    // Reads the approval from the row and not from the TOrdemCompra; a null value means the order
    // is not approved.
    static QVariant Autorizado(int cod) {
        return ValorSQL("Select Autorizado From PedidoDeCompra Where CodPedCompra = ?", {cod});
    }
    int p1 = 0;
};

}  // namespace

TEST_F(OrdensCompraDb, IncluiAutorizaEmiteComSuasLinhasDeAuditoria) {
    TOrdemCompra o = Nova();
    EXPECT_EQ(o.Codigo, 1);
    EXPECT_EQ(ValorSQL("Select Referencia From PedidoDeCompra Where CodPedCompra = 1").toString(), "PEDIDO 55");
    EXPECT_TRUE(Autorizado(1).isNull());
    TDadosItemOrdem i;
    i.CodPro = p1;
    i.Qtde = 2;
    i.Precus = 1234.5;
    // An item added to an order that is not approved writes no audit line, which is why the count
    // further down is 3 and not 4.
    GravaItemOrdem(o, i, true, "ANA", false);
    ASSERT_EQ(ItensOrdemCompra(1).size(), 1u);
    EXPECT_DOUBLE_EQ(ItensOrdemCompra(1)[0].Total(), 2469);

    EXPECT_TRUE(AutorizaOrdem(o, "ANA"));
    EXPECT_TRUE(o.Aprovada());
    // This copy with its approval cleared plays a window that loaded the order before it was
    // approved. The call returns false but fills in the stored approval time, so the stale window
    // catches up.
    TOrdemCompra outra = o;
    outra.Autorizado = QDateTime();
    EXPECT_FALSE(AutorizaOrdem(outra, "BETO"));   // approved meanwhile: no second line
    EXPECT_EQ(outra.Autorizado, o.Autorizado);
    EXPECT_TRUE(EmiteOrdem(o, "ANA"));
    const QDateTime emitido = o.Emitido;
    // Issuing twice keeps the first time and returns false. The count of three audit lines below
    // also proves that the second call logged nothing.
    EXPECT_FALSE(EmiteOrdem(o, "ANA"));
    EXPECT_EQ(o.Emitido, emitido);

    const QStringList a = Auditoria();
    // Stops the test here when the count is wrong, because the lines below index a[0] to a[2].
    ASSERT_EQ(a.size(), 3) << a.join("\n").toStdString();
    EXPECT_TRUE(a[0].startsWith("ORDEMCOMPRA|O usuário ANA inclui a ordem num. 1 para o fornecedor DISTRIBUIDORA SUL com "
                                "0 Itens item(s) pelo comprador JOAO no dia "))
        << a[0].toStdString();
    const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_EQ(a[1], "ORDEM DE COMPRA|A ordem de Compra num. 1, para o fornecedor DISTRIBUIDORA SUL, foi autorizada pelo "
                    "usuário ANA pelo comprador JOAO na data " + hoje + ".");
    EXPECT_EQ(a[2], "ORDEM DE COMPRA|A ordem de Compra num. 1, para o fornecedor DISTRIBUIDORA SUL, foi emitida pelo "
                    "usuário ANA pelo comprador JOAO na data " + hoje + ".");
}

// Runs each combination of approved or not and with or without the right to approve, first through
// a change of the order and then through a change of an item. A user with the right renews the
// approval in their own name; a user without it takes the approval away and is told that a new one
// is needed.
TEST_F(OrdensCompraDb, RegrasDeAprovacaoPorDireitoEEstado) {
    // The first two flags set up the case and the rest is the expected outcome. linhasAutorizacao
    // counts the approval lines written besides the line of the change itself.
    struct Caso {
        const char* nome;
        bool aprovada, podeAutorizar;
        bool ficaAprovada, precisaAprovacao;
        int linhasAutorizacao;
    } casos[] = {
        {"não aprovada, sem direito", false, false, false, false, 0},
        {"não aprovada, com direito", false, true, false, false, 0},
        {"aprovada, com direito", true, true, true, false, 1},
        {"aprovada, sem direito", true, false, false, true, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TOrdemCompra o = Nova();
        if (c.aprovada) AutorizaOrdem(o, "ANA");
        // Clears the lines left by the creation and by ANA's approval, so the counts below cover
        // one operation.
        ExecutaSQL("Delete From Auditoria");
        // The approval time as the window loaded it. AlteraOrdemCompra receives it apart from the
        // order and refuses the save when the row holds another one, as the test with a second
        // workstation shows.
        const QDateTime lido = o.Autorizado;
        o.Referencia = "nova";
        const TResultadoOrdem r = AlteraOrdemCompra(o, lido, "1 Itens", "BETO", c.podeAutorizar);
        EXPECT_EQ(r.Aprovada, c.ficaAprovada);
        EXPECT_EQ(r.PrecisaAprovacao, c.precisaAprovacao);
        EXPECT_EQ(!Autorizado(o.Codigo).isNull(), c.ficaAprovada);
        EXPECT_EQ(o.Aprovada(), c.ficaAprovada);
        const QStringList a = Auditoria();
        ASSERT_EQ(a.size(), 1 + c.linhasAutorizacao) << a.join("\n").toStdString();
        // The authorisation line comes first; the save's own names the user.
        EXPECT_TRUE(a.last().startsWith("ORDEMCOMPRA|O usuário BETO alterou a ordem num. ")) << a.last().toStdString();
        if (c.linhasAutorizacao) { EXPECT_TRUE(a[0].contains("foi autorizada pelo usuário BETO")); }

        // An item change follows the same rule, with its own line.
        if (c.aprovada && !c.podeAutorizar) AutorizaOrdem(o, "ANA");
        ExecutaSQL("Delete From Auditoria");
        TDadosItemOrdem i;
        i.CodPro = p1;
        i.Qtde = 1;
        i.Precus = 10;
        const TResultadoOrdem ri = GravaItemOrdem(o, i, true, "BETO", c.podeAutorizar);
        EXPECT_EQ(ri.PrecisaAprovacao, c.precisaAprovacao);
        EXPECT_EQ(!Autorizado(o.Codigo).isNull(), c.ficaAprovada);
        // An item change is logged on an approved order alone: 2 lines with the right (approval
        // and change), 1 without it, and 0 when the order was not approved.
        EXPECT_EQ(Auditoria().size(), c.aprovada ? 1 + c.linhasAutorizacao : 0) << Auditoria().join("\n").toStdString();
    }
}

TEST_F(OrdensCompraDb, OutraEstacaoEntreCargaEGravacao) {
    TOrdemCompra o = Nova();
    TDadosItemOrdem i;
    i.CodPro = p1;
    i.Qtde = 1;
    i.Precus = 10;
    GravaItemOrdem(o, i, true, "ANA", false);
    // What a window holds after loading: one item and no approval. The refusals below come from
    // comparing this old state with the row.
    const TOrdemCompra carregada = *LeOrdemCompra(o.Codigo);
    // The second workstation approves it.
    TOrdemCompra outra = carregada;
    QSqlDatabase db2 = banco->AbreOutra("estacao2");
    // Approved through its own connection, so the change reaches the row without touching the copy
    // in `carregada`.
    ASSERT_TRUE(AutorizaOrdem(outra, "BETO", db2));

    // Turns a refusal into its message and gives an empty text when nothing was thrown. Exceptions
    // outside EOrvalis pass through and fail the test.
    auto erro = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const EOrvalis& e) {
            return e.Mensagem();
        }
        return QString();
    };
    TOrdemCompra a = carregada;
    EXPECT_EQ(erro([&] { ExcluiOrdemCompra(a, "1 Itens", "ANA"); }),
              "A ordem de compra foi aprovada em outro computador e não pode ser excluída!");
    // The loaded approval is null while the row now has a time. Saving over it would drop an
    // approval this user has never seen.
    EXPECT_EQ(erro([&] { AlteraOrdemCompra(a, carregada.Autorizado, "1 Itens", "ANA", false); }), kMsgOrdemAlterada);
    EXPECT_EQ(erro([&] { ExcluiItemOrdem(a, p1, "ANA", false); }), kMsgOrdemAlterada);
    // The refused calls must leave both the item and the other workstation's approval in place.
    EXPECT_EQ(ItensOrdemCompra(o.Codigo).size(), 1u);
    EXPECT_FALSE(Autorizado(o.Codigo).isNull());

    // A not approved order is deleted with its items.
    TOrdemCompra n = Nova();
    ExcluiOrdemCompra(n, "0 Itens", "ANA");
    EXPECT_FALSE(LeOrdemCompra(n.Codigo));
    EXPECT_EQ(erro([&] { ExcluiOrdemCompra(n, "0 Itens", "ANA"); }), kMsgOrdemNaoEncontrada);
}

// The other connection holds number 1 without having committed it, so this workstation cannot see
// that the number is taken when it starts. It must end with number 2 and no error.
TEST_F(OrdensCompraDb, DuasEstacoesCriandoOrdensAoMesmoTempo) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    IniciaTransacao(outra);
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor) values (1, Current_Timestamp, 'S', 3)", {}, outra);
    TOrdemCompra o;
    o.CodFor = 3;
    o.CodVen = 1;
    const QString erro =
        CorridaComOutraEstacao(outra, "PedidoDeCompra", [&](QSqlDatabase db) { IncluiOrdemCompra(o, "0 Itens", "ANA", db); });
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(o.Codigo, 2);
    // Counts the audit lines as well: running into a number already taken must not log the
    // inclusion twice.
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = 'ORDEMCOMPRA'"), 1);
}

TEST_F(OrdensCompraDb, ItensNaoCadastradosEProdutoInativo) {
    TOrdemCompra o = Nova();
    TDadosItemOrdem n;
    n.NaoCadastrado = true;
    n.Qtde = 1;
    n.Precus = 5;
    n.CodFabr = "X-1";
    n.Descricao = "JUNTA DO CABECOTE COM ANEL DE VEDACAO";
    n.Fabricante = "FABRICANTE DE JUNTAS E ANEIS";
    GravaItemOrdem(o, n, true, "ANA", false);
    // The write puts the chosen code back into the item. Codes of unregistered items go downwards,
    // so they do not meet the positive codes of products.
    EXPECT_EQ(n.CodPro, -1);   // an order without items
    TDadosItemOrdem r;
    r.CodPro = p1;
    r.Qtde = 1;
    r.Precus = 1;
    GravaItemOrdem(o, r, true, "ANA", false);
    TDadosItemOrdem n2 = n;
    // The copy still carries the -1 given to the first item; 0 makes it a new item again. The
    // registered product added in between does not disturb the count, and the next code is -2.
    n2.CodPro = 0;
    GravaItemOrdem(o, n2, true, "ANA", false);
    EXPECT_EQ(n2.CodPro, -2);
    // The description is cut at 30 characters, here right after the blank that follows "DE", and
    // that blank is stored. The make is cut at 20.
    EXPECT_EQ(ValorSQL("Select DescPro From PedidoDeCompraItens Where CodPro = -1").toString(), "JUNTA DO CABECOTE COM ANEL DE ");
    EXPECT_EQ(ValorSQL("Select Fabricante From PedidoDeCompraItens Where CodPro = -1").toString(), "FABRICANTE DE JUNTAS");

    EXPECT_EQ(CarregaProdutoOrdem(p1).CodProFabr, "BP6ES");
    ExecutaSQL("Update Produtos Set Inativo = 'S' Where CodPro = ?", {p1});
    try {
        CarregaProdutoOrdem(p1);
        // Reached when the call above did not throw, so an inactive product that is accepted
        // counts as a failure.
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Produto inativo!");
    }
}

TEST_F(OrdensCompraDb, CustoGravaSoSobreOsValoresCarregados) {
    // Cost, margin in percent and sale price: 10 plus 35% is 13.5. These have to equal what
    // NovoProduto stores, since the first write below is accepted only over the values that were
    // loaded.
    const TCustoProduto lido{10, 35, 13.5};
    // The dialog's arithmetic; a price over a cost of 0 keeps the margin.
    EXPECT_DOUBLE_EQ(CustoAlterado({1000, 20, 0}).PreVenda, 1200);
    // The margin is worked back from the price: 1500 over a cost of 1000 is 50%. With a cost of 0
    // there is nothing to divide by, so the 20 stays.
    EXPECT_DOUBLE_EQ(VendaAlterada({1000, 20, 1500}).MargLuc, 50);
    EXPECT_DOUBLE_EQ(VendaAlterada({0, 20, 1500}).MargLuc, 20);

    GravaCustoProduto(p1, lido, {1000, 20, 1200});
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {p1}).toDouble(), 1200);
    // The window still holds the first values: refused, nothing written.
    EXPECT_THROW(GravaCustoProduto(p1, lido, {11, 35, 14.85}), EOrvalis);
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreCus From Produtos Where CodPro = ?", {p1}).toDouble(), 1000);
    // A zero cost never stores a margin worked out over it.
    GravaCustoProduto(p1, {1000, 20, 1200}, {0, 99999, 1200});
    EXPECT_DOUBLE_EQ(ValorSQL("Select MargLuc From Produtos Where CodPro = ?", {p1}).toDouble(), 20);
    // A negative code belongs to an unregistered item, which has no product row to update.
    EXPECT_THROW(GravaCustoProduto(-1, lido, lido), EOrvalis);
}

// Fixes which buttons are enabled in each situation of the window. In these rows printing follows
// the issue, sending needs an approved order that is not being deleted, and the cost button needs
// both an approved order and the right to costs. The fifth row shows that an approved order not
// yet issued can still be authorised again.
TEST(BotoesOrdemCompra, TabelaDeSituacoes) {
    // The situation and the first four flags are the input; the last five are the expected
    // buttons, in the order of the checks below.
    struct Caso {
        TSituacaoOrdem s;
        bool aprovada, emitida, dirAut, dirCusto;
        bool autorizar, imprimir, enviar, custo, confirmar;
    } casos[] = {
        {TSituacaoOrdem::Incluir, false, false, true, true, true, false, false, false, true},
        {TSituacaoOrdem::Incluir, false, false, false, true, false, false, false, false, true},
        {TSituacaoOrdem::CarregadaAlterar, false, false, true, true, true, false, false, false, true},
        {TSituacaoOrdem::CarregadaAlterar, true, true, true, true, false, true, true, true, true},
        {TSituacaoOrdem::CarregadaAlterar, true, false, true, false, true, false, true, false, true},
        {TSituacaoOrdem::CarregadaExcluir, true, true, true, true, false, true, false, true, false},
        {TSituacaoOrdem::CarregadaExcluir, false, false, true, true, false, false, false, false, true},
        {TSituacaoOrdem::AposAutorizar, true, true, true, false, false, true, true, false, false},
    };
    for (const Caso& c : casos) {
        const TBotoesOrdem b = BotoesOrdem(c.s, c.aprovada, c.emitida, c.dirAut, c.dirCusto);
        EXPECT_EQ(b.Autorizar, c.autorizar);
        EXPECT_EQ(b.Imprimir, c.imprimir);
        EXPECT_EQ(b.Enviar, c.enviar);
        EXPECT_EQ(b.Custo, c.custo);
        EXPECT_EQ(b.Confirmar, c.confirmar);
    }
}

TEST(EmailOrdemCompra, EnderecosAssuntoECorpo) {
    // Commas and semicolons both separate addresses and the blanks around them are dropped. The
    // first address becomes the recipient and the others become copies.
    const TEmailOrdem e = MontaEmailOrdem(58, "compras@sul.com.br, vendas@sul.com.br;  gerente@sul.com.br", "AUTO PECAS");
    EXPECT_EQ(e.Destinatario, "compras@sul.com.br");
    EXPECT_EQ(e.Copias, QStringList({"vendas@sul.com.br", "gerente@sul.com.br"}));
    EXPECT_EQ(e.Assunto, "ORDEM 58 - AUTO PECAS");
    EXPECT_EQ(e.Corpo, QStringList({" ", "Segue ordem de compra nº 58", " ", "Atenciosamente,", " ", "AUTO PECAS"}));
    // A list with nothing but separators and blanks yields no recipient, so no message is built.
    EXPECT_THROW(MontaEmailOrdem(58, " , ", "AUTO PECAS"), EOrvalis);
}

namespace {

// Fixed data, the issue time included, so that the printed text is the same on each run and can be
// compared with the stored one. The flag decides whether the address has a complement, which takes
// up one more line of the page.
TDadosImpressaoOrdem DadosImpressao(bool complemento) {
    TDadosImpressaoOrdem d;
    d.Ordem.Codigo = 58;
    d.Ordem.CodFor = 3;
    d.Ordem.NomeFor = "DISTRIBUIDORA SUL";
    d.Ordem.NomeVen = "JOAO";
    d.Ordem.Referencia = "PEDIDO 55";
    d.Ordem.Emitido = QDateTime(QDate(2026, 12, 17), QTime(10, 30, 5));
    d.Endereco = "RUA DAS PECAS";
    d.Numero = "1500";
    d.Complemento = complemento ? "SALA 2" : "";
    d.Bairro = "CENTRO";
    d.Cidade = "PORTO ALEGRE";
    d.Estado = "RS";
    d.Cep = "90000000";
    d.Fone = "5133334444";
    d.Atendente = "MARIA";
    d.Empresa = "AUTO PECAS ORVALIS";
    d.EnderecoEmp = "AV BRASIL 10";
    d.BairroEmp = "SAO JOAO";
    d.CidadeEmp = "CANOAS";
    d.EstadoEmp = "RS";
    d.TelEmp = "5130301010";
    return d;
}

std::vector<TItemOrdemCompra> ItensImpressao(int n) {
    std::vector<TItemOrdemCompra> r;
    for (int k = 1; k <= n; ++k) {
        TItemOrdemCompra i;
        // Codes run from 101, so the start of a printed line tells which item it holds. The
        // quantity equals k, which makes each line total different.
        i.CodPro = 100 + k;
        i.CodProFabr = QString("REF%1").arg(k);
        i.Descricao = "VELA DE IGNICAO RESISTIVA PLATINA DUPLA";
        i.Fabricante = "BOSCH DO BRASIL LTDA ME";
        i.CodUn = "PC";
        i.Qtde = k;
        i.Precus = 1234.5;
        i.Obs = "ENTREGAR ATE SEXTA FEIRA PELA MANHA";
        r.push_back(i);
    }
    return r;
}

}  // namespace

TEST(ImpressaoOrdemCompra, DozeItensPorPaginaEPaginaDourada) {
    TImpressoraTexto rdp;
    ImprimeOrdemCompra(rdp, DadosImpressao(false), ItensImpressao(13));
    rdp.Fecha();
    ASSERT_EQ(rdp.Documento()->QuantidadePaginas(), 2);
    const QStringList p1 = rdp.Documento()->TextoPagina(0).split('\n');
    EXPECT_EQ(p1[0].mid(84, 30), "Emitida em 17/12/2026 10:30:05");
    EXPECT_EQ(p1[0].mid(123), "Pagina:  1");
    EXPECT_EQ(p1[1].mid(119), "     Ordem Nº 58");
    EXPECT_TRUE(p1[16].startsWith("101"));   // first item on line 17
    EXPECT_TRUE(p1[27].startsWith("112"));   // twelfth on line 28
    EXPECT_EQ(p1[27].mid(101, 10), FormataAlinhado("######0.00", 12 * 1234.5));
    // A page that is not the last shows the total so far.
    double soma = 0;
    // The quantities 1 to 12 add up to 78, and 78 x 1234.5 is 96291. The thirteenth item is on
    // page 2 and must not be in this sum.
    for (int k = 1; k <= 12; ++k) soma += k * 1234.5;
    EXPECT_TRUE(p1[30].contains("TOTAL R$" + FormataFloat("#0.00", soma))) << p1[30].toStdString();
    const QByteArray texto = rdp.Documento()->TextoSimples().toUtf8();
    // Compares the complete text with the stored page, which catches shifts in lines and columns
    // that the checks above do not look at.
    EXPECT_EQ(texto, orvteste::Golden("purchasing/ordem_compra.txt", texto));

    // With a complement line 11 items fit.
    TImpressoraTexto rdp2;
    ImprimeOrdemCompra(rdp2, DadosImpressao(true), ItensImpressao(12));
    rdp2.Fecha();
    ASSERT_EQ(rdp2.Documento()->QuantidadePaginas(), 2);
    EXPECT_TRUE(rdp2.Documento()->TextoPagina(0).split('\n')[10].startsWith("COMPLEMENTO: SALA 2"));

    TImpressoraTexto vazio;
    // An order without items is refused instead of printing an empty page.
    EXPECT_THROW(ImprimeOrdemCompra(vazio, DadosImpressao(false), {}), EOrvalis);
}
