/*
 * Tests purchase orders, which share the table PedidoDeCompra and its number sequence with
 * supplier orders, told apart by OrdemCompra = 'S'. The tests call the library, then read the rows
 * back to see what was really written, with much of the weight on other workstations, played by
 * extra connections that create, delete or import the same order. The second fixture builds an
 * order with an item and a manual quotation for the deletion tests, which link other documents to
 * it one by one. Those tests compare snapshots of the tables before and after, so a refusal must
 * also leave the data unchanged.
 */
#include "CompraTeste.h"
#include "foundation/Erros.h"
#include "purchasing/invoices/PedidoNaNota.h"
#include "purchasing/orders/PedidosCompra.h"
#include "purchasing/orders/RegrasCompra.h"

#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>

#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <memory>

using namespace orv;
using namespace orv::compras;

namespace {

// A fixed day keeps the stored and compared dates independent of when the tests run.
const QDate kHoje(2026, 12, 17);

// Adds nothing to the base; it gives these tests their own suite name and serves as the base of
// the deletion fixture below.
class PedidosCompraDb : public orvteste::CompraDb {};

// Builds an item that passes ValidaItem as long as quantity and cost are above zero. Callers keep
// it in a variable because GravaItemPedido writes the chosen code back into it.
TDadosItem Item(int codPro, double qtde, double precus, const QString& alt = QString()) {
    TDadosItem d;
    d.CodPro = codPro;
    d.Qtde = qtde;
    d.Precus = precus;
    d.CodigoAlternativo = alt;
    d.Descricao = QStringLiteral("VELA");
    return d;
}

// Every row of the tables a purchase order's deletion reaches or is refused by, sorted.
QMap<QString, QStringList> Fotografia() {
    QMap<QString, QStringList> r;
    for (const char* t : {"PEDIDODECOMPRA", "PEDIDODECOMPRAITENS", "COTACOES", "COTACOESITENS", "COTACAOFORNECEDOR",
                          "COTACAOFORNECEDORPROD", "COTACAOOFERTA", "LISTACOMPRAS", "NF", "NFPEDIDOSCOMPRA", "ITEMNF",
                          "ORDEMENTREGA", "ITEMORDEMENTREGA"}) {
        // A table name cannot be bound as a parameter, so it is joined into the statement; the
        // names come from the fixed list above.
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select * From ") + QString::fromLatin1(t));
        QStringList linhas;
        while (q.next()) {
            QStringList campos;
            for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
            linhas << campos.join('|');
        }
        // The query has no Order By and the database may return rows in any order. Sorting keeps
        // two snapshots of equal data equal.
        linhas.sort();
        r[QString::fromLatin1(t)] = linhas;
    }
    return r;
}

// Returns the message of the refusal, or an empty text when the call went through, so an
// unexpected success shows up as a mismatch in the comparison.
QString Recusa(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return QString();
}

// An order of one item with a manual quotation (which goes with it), a supplier and an open invoice.
class ExclusaoPedidoDb : public PedidosCompraDb {
protected:
    void SetUp() override {
        PedidosCompraDb::SetUp();
        // As the base SetUp() may have skipped the test, nothing below may touch the database in
        // that case.
        if (IsSkipped()) return;
        cod = CriaPedidoCompra(kHoje);
        p1 = NovoProduto("BP6ES");
        TDadosItem d = Item(p1, 2, 1234.5);
        GravaItemPedido(cod, d, false);
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
        // The quotation's total matches the item: 2 x 1234.5 = 2469. Its rows must disappear
        // together with the order once the deletion is accepted.
        ExecutaSQL("Insert into Cotacoes (CodCotacao, CodPedCompra, CodFor, VlrTotal) values (70, ?, 5, 2469)", {cod});
        ExecutaSQL("Insert into CotacoesItens (CodCotacao, CodPro, VlrUnit) values (70, ?, 1234.5)", {p1});
        ExecutaSQL("Insert into NF (CodFor, NumNF, Status, Tipo) values (5, '77', 'N', 0)");
    }
    int cod = 0, p1 = 0;
};

}  // namespace

TEST_F(PedidosCompraDb, NumerosDosDoisTiposNumaSoSequencia) {
    // A supplier order holds number 57, and the purchase order created next gets 58: the two kinds
    // count on together.
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra) values (57, ?, 'S')", {QDateTime(kHoje, {})});
    const int cod = CriaPedidoCompra(kHoje);
    EXPECT_EQ(cod, 58);
    const auto p = LePedidoCompra(cod);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Data, kHoje);
    EXPECT_EQ(p->TipoPeriodo, -1);
    // An order to a supplier is never a purchase order.
    EXPECT_FALSE(LePedidoCompra(57));
    ASSERT_EQ(ListaPedidosCompra().size(), 1u);
    // Asking for 57 by its number finds nothing either, because the row belongs to the other kind.
    EXPECT_EQ(ListaPedidosCompra(57).size(), 0u);
}

// Number 1 is taken by a transaction still open, which the first workstation cannot see when it
// picks its number. The test holds the commit back until that workstation is blocked at its
// insert, so the collision really takes place.
TEST_F(PedidosCompraDb, DuasEstacoesCriandoAoMesmoTempoRecebemNumerosDiferentes) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    // The second workstation has taken number 1 and not committed yet.
    IniciaTransacao(outra);
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data) values (1, ?)", {QDateTime(kHoje, {})}, outra);

    // Copied here so the thread can open its own connection: Qt allows a connection to be used
    // only in the thread that created it.
    const orv::TParametrosConexao param = banco->Parametros();
    int codigo = 0;
    QString erro;
    std::unique_ptr<QThread> t(QThread::create([&] {
        {
            // The inner block ends the life of `db` before removeDatabase() runs; Qt warns about a
            // connection still in use when a handle remains.
            QSqlDatabase db = AbreConexao(param, "estacao1");
            try {
                codigo = CriaPedidoCompra(kHoje, db);
            } catch (const EOrvalis& e) {
                // The message leaves the thread as text, since an exception escaping the thread
                // function would end the whole program.
                erro = e.Mensagem();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("estacao1");
    }));
    t->start();
    // The first workstation has reached its insert and waits on the second's row before the second
    // commits. Read from the test's own connection: a monitoring snapshot is fixed for the length of a
    // transaction, and `outra` holds one open.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            // Looks for a running statement (state 1) of another connection. Its own connection
            // has to be left out, because the text of this query contains 'PedidoDeCompra' as well
            // and would match itself.
            return ValorSQL("Select Count(*) From Mon$Statements Where Mon$State = 1 and Mon$Attachment_Id <> Current_Connection "
                            "and Mon$Sql_Text Containing 'PedidoDeCompra'")
                       .toInt() > 0;
        },
        60000))
        << "a primeira estação não chegou a gravar";
    // The commit has to come before the wait: the thread is blocked on this transaction's row and
    // could not finish otherwise.
    ConfirmaTransacao(outra);
    // The thread writes `codigo` and `erro` by reference, so they are read only after it has
    // ended.
    ASSERT_TRUE(t->wait(60000));
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(codigo, 2);
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra").toInt(), 2);
}

// Whether an item is new is decided by the rows in the table at the moment of writing, not by what
// a window shows. The result tells the caller which case it was: Incluido, JaExiste or Alterado.
TEST_F(PedidosCompraDb, ItemGravadoDecideDasLinhasGravadas) {
    const int cod = CriaPedidoCompra(kHoje);
    const int p1 = NovoProduto("BP6ES");
    TDadosItem d = Item(p1, 2, 1234.5, " abc ");
    EXPECT_EQ(GravaItemPedido(cod, d, false), TGravacaoItem::Incluido);
    // The same product again: nothing written until the user says to overwrite.
    TDadosItem d2 = Item(p1, 3, 1234.5);
    EXPECT_EQ(GravaItemPedido(cod, d2, false), TGravacaoItem::JaExiste);
    // Still 2 x 1234.5, so the attempt answered with JaExiste changed no quantity.
    EXPECT_DOUBLE_EQ(TotalItens(ItensPedidoCompra(cod)), 2 * 1234.5);
    EXPECT_EQ(GravaItemPedido(cod, d2, true), TGravacaoItem::Alterado);
    auto itens = ItensPedidoCompra(cod);
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_DOUBLE_EQ(TotalItens(itens), 3 * 1234.5);   // grew by exactly one unit's cost
    EXPECT_EQ(itens[0].CodProFabr, "BP6ES");
    // The item was sent with the description "VELA"; for a registered product the list shows the
    // product's own data instead.
    EXPECT_EQ(itens[0].Descricao, "VELA DE IGNICAO");
    EXPECT_EQ(itens[0].Fabricante, "BOSCH");
    EXPECT_TRUE(itens[0].Cotar);

    // Another workstation deleted the item the window still lists: the write inserts it again.
    ASSERT_TRUE(ExcluiItemPedido(cod, p1, banco->AbreOutra("estacao2")));
    // The same deletion from this side finds no row and says so with false, without an exception.
    EXPECT_FALSE(ExcluiItemPedido(cod, p1));
    EXPECT_EQ(GravaItemPedido(cod, d2, false), TGravacaoItem::Incluido);
}

TEST_F(PedidosCompraDb, ItensNaoCadastradosTomamCodigosAbaixoDoMenor) {
    const int vazio = CriaPedidoCompra(kHoje);
    const int comProduto = CriaPedidoCompra(kHoje);
    TDadosItem reg = Item(NovoProduto("BP6ES"), 1, 10);
    GravaItemPedido(comProduto, reg, false);
    // An order without items starts at -1. One that already has a registered product goes on below
    // its lowest code, which gives 0 first and then -1. A code must be unique within its order,
    // not across orders, so -1 can appear in both.
    const struct {
        int pedido;
        int esperado1, esperado2;
    } casos[] = {{vazio, -1, -2}, {comProduto, 0, -1}};
    for (const auto& c : casos) {
        for (int esperado : {c.esperado1, c.esperado2}) {
            // Made anew on each turn, because the write leaves the code it chose in CodPro.
            TDadosItem d = Item(0, 1, 10);
            d.NaoCadastrado = true;
            d.CodFabr = "X-99";
            d.Descricao = QString(45, 'D');
            d.Fabricante = "FABRICANTE COM NOME BEM LONGO";
            GravaItemPedido(c.pedido, d, false);
            EXPECT_EQ(d.CodPro, esperado) << "pedido " << c.pedido;
        }
    }
    const auto itens = ItensPedidoCompra(vazio);
    ASSERT_EQ(itens.size(), 2u);
    // Of the 45 letters sent, the first 30 are kept.
    EXPECT_EQ(itens[0].Descricao, QString(30, 'D'));
    EXPECT_EQ(itens[0].Fabricante, "FABRICANTE COM NOME");   // 20 characters, blanks at the end dropped
    EXPECT_EQ(itens[0].CodProFabr, "X-99");
    EXPECT_TRUE(itens[0].CNA.isEmpty());
}

// The checks run in the order of the rows and the first one that fails gives the message. The
// first row has everything wrong and reports just the product; the following ones mend one field
// after another. An empty message means the item is accepted.
TEST_F(PedidosCompraDb, ValidacaoDoItemNaOrdemDoDialogo) {
    const struct {
        bool produto;
        const char* desc;
        double qtde, custo;
        const char* msg;
    } casos[] = {{false, "", 0, 0, "Informe o produto!"},
                 {true, " ", 1, 1, "Informe a descrição do produto!"},
                 {true, "VELA", 0, 1, "Informe a quantidade!"},
                 {true, "VELA", -2, 1, "Informe a quantidade!"},
                 {true, "VELA", 1, 0, "Informe o preço de custo!"},
                 {true, "VELA", 1, -5, "Informe o preço de custo!"},
                 {true, "VELA", 1, 1, ""}};
    for (const auto& c : casos) {
        TDadosItem d = Item(1, c.qtde, c.custo);
        // The second row has a description of one blank, which counts as missing.
        d.Descricao = c.desc;
        EXPECT_EQ(ValidaItem(d, c.produto), QString::fromUtf8(c.msg));
    }
}

// A window still shows an order that another workstation has deleted. Each operation it can then
// try must be refused with the same message, and none may write items for an order that no longer
// exists.
TEST_F(PedidosCompraDb, PedidoExcluidoPorOutraEstacao) {
    const int cod = CriaPedidoCompra(kHoje);
    TDadosItem d = Item(NovoProduto("BP6ES"), 1, 10);
    GravaItemPedido(cod, d, false);
    ExcluiPedidoCompra(cod, banco->AbreOutra("estacao2"));
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 0);
    TDadosItem d2 = Item(d.CodPro, 2, 10);
    // The first action passes true for overwriting, so the refusal does not come from the question
    // about an item that already exists.
    for (const auto& acao : std::vector<std::function<void()>>{
             [&] { GravaItemPedido(cod, d2, true); }, [&] { GravaObservacao(cod, "x"); },
             [&] { GravaPeriodo(cod, 1, kMeses, kHoje.addDays(-90), kHoje); }, [&] { ExcluiPedidoCompra(cod); },
             [&] { IncluiItensFiltrados(cod, {{d.CodPro, 3, 10}}); }}) {
        try {
            acao();
            ADD_FAILURE() << "aceito";
        } catch (const EOrvalis& e) {
            EXPECT_EQ(e.Mensagem(), kMsgPedidoCompraNaoEncontrado);
        }
    }
    // Repeated after the attempts: the refused writes have left no item without its order.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 0);
}

TEST_F(PedidosCompraDb, ExclusaoRecusadaEnquantoOutrosApontam) {
    const int cod = CriaPedidoCompra(kHoje);
    const int p1 = NovoProduto("BP6ES");
    TDadosItem d = Item(p1, 1, 10);
    GravaItemPedido(cod, d, false);
    // A supplier order generated from it.
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodPedRel) values (90, ?, 'S', ?)",
               {QDateTime(kHoje, {}), cod});
    EXPECT_THROW(ExcluiPedidoCompra(cod), EOrvalis);
    ExecutaSQL("Delete From PedidoDeCompra Where CodPedCompra = 90");
    // A published shopping-list row.
    ExecutaSQL("Insert into ListaCompras (CodLista, CodPro, Qtd, UsuarioAd, DataAd, DataPub, CodOrdemCompra) "
               "values (1, ?, 2, 'ANA', ?, ?, ?)",
               {p1, kHoje, kHoje, cod});
    try {
        ExcluiPedidoCompra(cod);
        ADD_FAILURE() << "excluiu";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("lista de compras")) << e.Mensagem().toStdString();
    }
    // The refusal came before any deletion, so the item is still there.
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 1);
    ExecutaSQL("Delete From ListaCompras");
    // With both links gone the same call succeeds, which shows that they alone were holding the
    // order.
    ExcluiPedidoCompra(cod);
    EXPECT_FALSE(LePedidoCompra(cod));
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 0);
}

// Adds several products in one go. A product already on the order is skipped and reported, and a
// failure halfway undoes the whole call.
TEST_F(PedidosCompraDb, InclusaoDosFiltradosTudoOuNada) {
    const int cod = CriaPedidoCompra(kHoje);
    const int p1 = NovoProduto("A1"), p2 = NovoProduto("A2"), p3 = NovoProduto("A3");
    TDadosItem d = Item(p1, 1, 10);
    GravaItemPedido(cod, d, false);
    // Each entry is product, quantity and cost. p1 is on the order, so it is returned and its
    // quantity stays 1; p3 has quantity 0 and is left out without being reported; p2 alone goes
    // in, for a total of 10 + 4938 = 4948.
    const QList<int> pulados = IncluiItensFiltrados(cod, {{p1, 5, 10}, {p2, 4, 1234.5}, {p3, 0, 10}});
    EXPECT_EQ(pulados, QList<int>{p1});
    auto itens = ItensPedidoCompra(cod);
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_DOUBLE_EQ(TotalItens(itens), 10 + 4 * 1234.5);
    // A statement failing in the middle leaves the order as it was.
    const int p4 = NovoProduto("A4"), p5 = NovoProduto("A5");
    ExecutaSQL("Create Exception E_TESTE_ITEM 'falha no meio'");
    // The trigger refuses p5 alone. p4 comes first in the list, so its row has to be taken back
    // when the second insert fails.
    ExecutaSQL(QString("Create Trigger T_TESTE_ITEM For PedidoDeCompraItens Before Insert As "
                       "Begin If (New.CodPro = %1) Then Exception E_TESTE_ITEM; End").arg(p5));
    EXPECT_THROW(IncluiItensFiltrados(cod, {{p4, 2, 10}, {p5, 3, 10}}), EOrvalis);
    EXPECT_EQ(ItensPedidoCompra(cod).size(), 2u);
}

TEST_F(PedidosCompraDb, MarcasDeCotacao) {
    const int cod = CriaPedidoCompra(kHoje);
    const int p1 = NovoProduto("BP6ES"), p2 = NovoProduto("9F", 0, 2);
    TDadosItem d = Item(p1, 1, 10);
    GravaItemPedido(cod, d, false);
    EXPECT_TRUE(MarcaItemCotar(cod, p1, false));
    EXPECT_FALSE(ItensPedidoCompra(cod)[0].Cotar);
    // p2 is not on this order, so no row is marked and the answer is false.
    EXPECT_FALSE(MarcaItemCotar(cod, p2, true));
    // The same similar code under two makes: only the make of the row changes.
    Similar(p1, "9F", 2);
    Similar(p1, "9F", 7);
    // The code "9F" exists under makes 2 and 7 for the same product. Without the make in the
    // condition both rows would change, which the two queries below would reveal.
    EXPECT_TRUE(MarcaSimilarCotar(p1, "9F", 2, true));
    EXPECT_EQ(ValorSQL("Select Cotar From Similares Where CodPro = ? and CodFabr = 2", {p1}).toString(), "S");
    EXPECT_EQ(ValorSQL("Select Cotar From Similares Where CodPro = ? and CodFabr = 7", {p1}).toString(), "N");
}

// Goes through the kinds of document that can point to an order. For each one it creates the link,
// expects the matching message, checks that no row has changed and removes the link again, so the
// next refusal has a single cause.
TEST_F(ExclusaoPedidoDb, CadaVinculoRecusaAExclusaoENadaMuda) {
    // A second order for the invoice case. It also has to survive the final deletion, which may
    // take nothing beyond the chosen order.
    const int outro = CriaPedidoCompra(kHoje);
    using TSql = std::vector<std::pair<const char*, QVariantList>>;
    // Within a case, the inserts put the referenced rows first and the undo statements run the
    // other way round; otherwise the foreign keys would refuse the setup or the cleanup.
    const struct {
        const char* caso;
        TSql vinculo, desfaz;
        QString recusa;
    } casos[] = {
        {"ordem de compra gerada dele",
         {{"Insert into PedidoDeCompra (CodPedCompra, Data, OrdemCompra, CodFor, CodPedRel) values (90, Current_Timestamp, 'S', 5, ?)",
           {cod}}},
         {{"Delete From PedidoDeCompra Where CodPedCompra = 90", {}}},
         "Pedido de compra possui ordens de compra geradas a partir dele. Exclusão não permitida!"},
        {"lista de compras publicada nele",
         {{"Insert into ListaCompras (CodLista, CodPro, Qtd, UsuarioAd, DataAd, DataPub, CodOrdemCompra) "
           "values (1, ?, 2, 'ANA', Current_Date, Current_Date, ?)",
           {p1, cod}}},
         {{"Delete From ListaCompras", {}}},
         "Pedido de compra possui itens da lista de compras publicados. Exclusão não permitida!"},
        // Taken into an invoice before another order: the header names the other one.
        {"nota fiscal que o importou",
         {{"Update NF Set CodPedCompra = ?", {outro}},
          {"Insert into NFPedidosCompra (CodFor, NumNF, CodPedCompra) values (5, '77', ?)", {cod}},
          {"Insert into NFPedidosCompra (CodFor, NumNF, CodPedCompra) values (5, '77', ?)", {outro}}},
         {{"Delete From NFPedidosCompra", {}}, {"Update NF Set CodPedCompra = null", {}}},
         kMsgPedidoNaNota},
        {"cotação eletrônica publicada e respondida",
         {{"Insert into CotacaoFornecedor (CodCotacao, CodPedCompra, CodFor, Status) values (1, ?, 5, 0)", {cod}},
          {"Insert into CotacaoFornecedorProd (CodCotacao, CodPro, Qtd, Preco) values (1, ?, 2, 1199.9)", {p1}},
          {"Insert into CotacaoOferta (CodCotacao, CodPro, CodOferta, CodProFabr, Fabricante, Valor) "
           "values (1, ?, 1, 'BPR6', 'NGK', 1100)",
           {p1}}},
         {{"Delete From CotacaoOferta", {}}, {"Delete From CotacaoFornecedorProd", {}}, {"Delete From CotacaoFornecedor", {}}},
         "Pedido de compra possui cotações eletrônicas publicadas para fornecedores (\"Publicar cotação on-line\"). "
         "Exclusão não permitida!"},
        {"ordem de entrega que o leva",
         {{"Insert into OrdemEntrega (CodOrdemEntr, DataEmitida) values (3, Current_Timestamp)", {}},
          {"Insert into ItemOrdemEntrega (CodOrdemEntr, CodItem, CodOrdem, Valor) values (3, 1, ?, 2469)", {cod}}},
         {{"Delete From ItemOrdemEntrega", {}}, {"Delete From OrdemEntrega", {}}},
         "Ordem/pedido de compra está em uma ordem de entrega. Exclusão não permitida!"},
    };
    const auto executa = [](const TSql& sqls) {
        for (const auto& [sql, v] : sqls) ExecutaSQL(QString::fromUtf8(sql), v);
    };
    for (const auto& c : casos) {
        executa(c.vinculo);
        // Taken after the link exists, so the comparison covers the linked rows as well.
        const auto antes = Fotografia();
        EXPECT_EQ(Recusa([&] { ExcluiPedidoCompra(cod); }), c.recusa) << c.caso;
        EXPECT_EQ(Fotografia(), antes) << c.caso;
        // The key itself refuses a deletion that goes round the routine.
        {
            // Nothing commits this transaction, so the deletion of the items must be undone when
            // the block ends; the snapshot below confirms it. The items go first because they
            // point to the order themselves.
            TTransacao t;
            EXPECT_THROW(ExecutaSQL("Delete From PedidoDeCompraItens Where CodPedCompra = ?", {cod});
                         ExecutaSQL("Delete From PedidoDeCompra Where CodPedCompra = ?", {cod}), EBancoDados)
                << c.caso;
        }
        EXPECT_EQ(Fotografia(), antes) << c.caso;
        executa(c.desfaz);
    }
    // Nothing points to it any more: the order goes, with its items and its manual quotation.
    ExcluiPedidoCompra(cod);
    EXPECT_FALSE(LePedidoCompra(cod));
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From Cotacoes").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From CotacoesItens").toInt(), 0);
    EXPECT_TRUE(LePedidoCompra(outro));
}

// Covers the two possible orders of events between an import into an invoice and a deletion: first
// the deletion wins, then the import does. In both, the later one is refused and no invoice is
// left linked to a missing order.
TEST_F(ExclusaoPedidoDb, ExclusaoNoMeioDeUmaImportacaoNaNota) {
    // Deleted by another workstation after the import's transaction began: the import, which still
    // sees the order, is refused when it links the invoice to it, and nothing of it remains.
    {
        QSqlDatabase importa = banco->AbreOutra("estacao2");
        IniciaTransacao(importa);
        // Reads the order inside the open transaction, which shows that it was visible to the
        // import before the other workstation deleted it.
        EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompra Where CodPedCompra = ?", {cod}, importa).toInt(), 1);
        ExcluiPedidoCompra(cod, banco->AbreOutra("estacao3"));
        // The snapshot follows the deletion, so it already lacks the order; what is compared is
        // whether the import leaves something behind.
        const auto antes = Fotografia();
        EXPECT_EQ(Recusa([&] { ImportaPedidoCompra(5, "77", "N", cod, {}, importa); }), "Pedido de compra não encontrado!");
        DesfazTransacao(importa);
        EXPECT_EQ(Fotografia(), antes);
    }
    // An import not committed yet when another workstation deletes the order: the deletion waits for
    // it and is refused once it commits; the order and the invoice's items stay.
    const int segundo = CriaPedidoCompra(kHoje);
    TDadosItem d = Item(p1, 3, 10);
    GravaItemPedido(segundo, d, false);
    QSqlDatabase importa = banco->AbreOutra("estacao4");
    IniciaTransacao(importa);
    EXPECT_EQ(ImportaPedidoCompra(5, "77", "N", segundo, {}, importa).Inseridos, 1);
    // The import stays uncommitted when the deletion starts on its own connection. The text names
    // the deletion's statement, the point where it runs into the link held by the import.
    const QString erro = CorridaComOutraEstacao(importa, "Delete From PedidoDeCompra Where",
                                                [&](QSqlDatabase db) { ExcluiPedidoCompra(segundo, db); });
    EXPECT_EQ(erro, kMsgPedidoNaNota);
    EXPECT_TRUE(LePedidoCompra(segundo));
    EXPECT_EQ(ValorSQL("Select Count(*) From PedidoDeCompraItens Where CodPedCompra = ?", {segundo}).toInt(), 1);
    // The import's results are checked too: the invoice has its item and its link, as if the
    // deletion had never been tried.
    EXPECT_EQ(ValorSQL("Select Count(*) From ItemNF Where CodFor = 5 and NumNF = '77'").toInt(), 1);
    EXPECT_EQ(ValorSQL("Select Count(*) From NFPedidosCompra Where CodPedCompra = ?", {segundo}).toInt(), 1);
}
