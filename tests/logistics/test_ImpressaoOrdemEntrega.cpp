/*
 * Builds the delivery order sheet and the three delivery reports from rows written straight into
 * the test database, and reads the resulting pages as text. The fixtures freeze the report time
 * and fill the registers, static helpers add orders, stops and carried orders, and the tests then
 * call MontaOrdem or MontaRelEntregas. Short expectations pin single lines and columns, counted
 * from 0, while Confere compares a complete document with its golden file.
 */
#include "../sales/TerminalTeste.h"

#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "logistics/ImpressaoOrdemEntrega.h"

using namespace orv;
using namespace orv::logistica;

namespace {

// A note of 92 characters stays whole, while one of 93 is already cut at 90 and leaves a piece of
// 3. An empty note gives no piece at all.
TEST(ImpressaoOrdemEntrega, ObservacaoEmPartes) {
    const QString a(92, 'A');
    const struct {
        QString obs;
        QList<int> tamanhos;
    } casos[] = {{"", {}}, {a, {92}}, {a + "B", {90, 3}}, {QString(180, 'C'), {90, 90}}, {QString(200, 'D'), {90, 90, 20}}};
    for (const auto& c : casos) {
        QList<int> t;
        for (const QString& p : PartesObservacaoOrdem(c.obs)) t << int(p.size());
        EXPECT_EQ(t, c.tamanhos) << c.obs.size();
    }
}

// Adds what the sheet prints to the shop database. The helpers write by SQL instead of calling the
// order functions, so a test can set dates, readings and closing state freely.
class ImpressaoOrdemEntregaDb : public orvteste::LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        // A skip raised in the base SetUp ends that function alone, so this one has to leave by
        // itself before it runs any SQL.
        if (IsSkipped()) return;
        // The report time is fixed so that whatever the pages print of it matches the golden files
        // on any day; TearDown resets it with an invalid QDateTime.
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS LTDA', EnderecoEmp = 'AV CENTRAL 100', BairroEmp = 'CENTRO', "
                   "EstadoEmp = 'SP', TelEmp = '1932320000'");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'DISTRIBUIDORA SUL')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (1, 'JOSE CARLOS', 'S')");
        ExecutaSQL("Insert into Entregadores (CodEntr, DesEntr, Ativo) values (2, 'MARIO', 'S')");
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        LojaVendasDb::TearDown();
    }
    // A null liberada or fechada leaves its column NULL, and so does an empty note. Status is
    // derived from fechada, F with a closing date and A without one, so the two cannot disagree.
    static void Ordem(int cod, int entr, const char* emitida, const char* liberada, const char* fechada, QVariant saida, QVariant chegada,
                      const QString& obs = QString()) {
        ExecutaSQL("Insert into OrdemEntrega (CodOrdemEntr, CodEntr, DataEmitida, DataLiberacao, DataFechada, KmSaida, KmChegada, Observacao, "
                   "Status) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {cod, entr, QString(emitida), liberada ? QVariant(QString(liberada)) : QVariant(QMetaType(QMetaType::QString)),
                    fechada ? QVariant(QString(fechada)) : QVariant(QMetaType(QMetaType::QString)), saida, chegada,
                    obs.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(obs), fechada ? "F" : "A"});
    }
    // A 0 for cli or forn is stored as NULL: 10, 0 is a customer, 0, 5 a supplier and 0, 0 a
    // destination in neither register.
    static void Parada(int ordem, int rota, int cli, int forn, const QString& nome) {
        ExecutaSQL("Insert into Rotas (CodOrdemEntr, CodRota, CodCli, CodFor, Nome, Endereco) values (?, ?, ?, ?, ?, 'RUA A')",
                   {ordem, rota, cli ? QVariant(cli) : QVariant(QMetaType(QMetaType::Int)), forn ? QVariant(forn) : QVariant(QMetaType(QMetaType::Int)),
                    nome});
    }
    static void Pedido(int codPed, int codCli) {
        ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, CodFinal, CodCondPag, Data, Cancelado) values (?, 1, ?, 1, 1, Current_Date, 'N')",
                   {codPed, codCli});
    }
    // The order number passed as 0 becomes NULL. Valor is stored as given, not computed from the
    // order.
    static void Item(int ordem, int item, int codPed, int codOrdem, double valor) {
        ExecutaSQL("Insert into ItemOrdemEntrega (CodOrdemEntr, CodItem, CodPed, CodOrdem, Valor) values (?, ?, ?, ?, ?)",
                   {ordem, item, codPed ? QVariant(codPed) : QVariant(QMetaType(QMetaType::Int)),
                    codOrdem ? QVariant(codOrdem) : QVariant(QMetaType(QMetaType::Int)), valor});
    }
    // ASSERT_TRUE leaves just this helper, so the calling test goes on after a null document.
    static void Confere(const std::shared_ptr<TDocumentoTexto>& doc, const char* golden) {
        SCOPED_TRACE(golden);
        ASSERT_TRUE(doc);
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(golden, texto));
    }
};

// A note of 200 characters in three pieces, and more carried orders than one half sheet holds:
// the footer closes page 1 and page 2 repeats the header without the stops.
TEST_F(ImpressaoOrdemEntregaDb, FolhaDeRotaComDuasPaginas) {
    Ordem(7, 1, "2026-12-18 08:00:00", "2026-12-18 08:30:00", nullptr, 45230, QVariant());
    Parada(7, 1, 10, 0, "OFICINA DO ZE");
    Parada(7, 2, 0, 5, "DISTRIBUIDORA SUL");
    Parada(7, 3, 0, 0, "PORTARIA DO CONDOMINIO");
    ExecutaSQL("Insert into PedidoDeCompra (CodPedCompra, Data, CodFor) values (70, Current_Timestamp, 5)");
    // Eleven sales orders and purchase order 70 make twelve items: page 1 takes seven, and items 8
    // to 12 stand at indexes 16 to 20 of page 2.
    for (int i = 1; i <= 11; ++i) {
        Pedido(1000 + i, 10);
        Item(7, i, 1000 + i, 0, 1000 + i);
    }
    Item(7, 12, 0, 70, 1016);
    // Seven repeats of 29 characters give 203, cut to 200, so the note prints as 90, 90 and 20
    // characters on indexes 30 to 32, the last lines of a 33-line page.
    const QString obs = QString("ENTREGAR PELO PORTAO LATERAL ").repeated(7).left(200);
    const auto doc = MontaOrdem(TFolhaOrdem{7, "45230", "", "JOSE CARLOS", obs});
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    EXPECT_EQ(doc->Config.TamanhoQteLinhas, 33);
    EXPECT_EQ(doc->Config.TamanhoQteColunas, 96);
    const QStringList p1 = doc->LinhasPagina(0), p2 = doc->LinhasPagina(1);
    EXPECT_TRUE(p1.value(9).startsWith("Km Chegada : ________________"));
    EXPECT_TRUE(p1.value(12).startsWith("10 - OFICINA DO ZE")) << p1.value(12).toStdString();
    EXPECT_EQ(p1.value(12).mid(54, 3), "Km:");
    // Three stops: the carried orders start on line 21 and run to 27; the footer follows.
    EXPECT_TRUE(p1.value(20).startsWith("1")) << p1.value(20).toStdString();
    EXPECT_TRUE(p1.value(26).startsWith("7 ")) << p1.value(26).toStdString();
    EXPECT_EQ(p1.value(28), QString(96, '-'));
    EXPECT_EQ(p1.value(30), obs.left(90));
    EXPECT_EQ(p1.value(32), obs.mid(180));
    EXPECT_TRUE(p2.value(16).startsWith("8 ")) << p2.value(16).toStdString();
    EXPECT_EQ(p2.value(20).mid(21, 1), "5");
    EXPECT_EQ(p2.value(20).mid(86, 2), "70");
    Confere(doc, "logistics/ordem_entrega.txt");
}

// A list of stops longer than a half sheet holds carries on under the top of the next page,
// after the footer of the first, instead of running off the sheet.
TEST_F(ImpressaoOrdemEntregaDb, MuitasParadas) {
    Ordem(8, 1, "2026-12-18 08:00:00", nullptr, nullptr, QVariant(), QVariant());
    // With no customer or supplier code the lines start with the name. Stops 1 to 10 take indexes
    // 12 to 21 of page 1, stops 11 to 14 take indexes 11 to 14 of page 2, and the carried order
    // follows at index 20.
    for (int i = 1; i <= 14; ++i) Parada(8, i, 0, 0, QString("DESTINO %1").arg(i));
    Pedido(1001, 10);
    Item(8, 1, 1001, 0, 10);
    const auto doc = MontaOrdem(TFolhaOrdem{8, "", "", "", ""});
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    const QStringList p1 = doc->LinhasPagina(0), p2 = doc->LinhasPagina(1);
    EXPECT_TRUE(p1.value(8).startsWith("Km Saida   : ________________"));
    EXPECT_TRUE(p1.value(21).startsWith("DESTINO 10"));
    EXPECT_EQ(p1.value(23), QString(96, '-'));
    EXPECT_TRUE(p2.value(11).startsWith("DESTINO 11"));
    EXPECT_TRUE(p2.value(16).startsWith("ENTREGADOR: ____"));
    EXPECT_TRUE(p2.value(20).startsWith("1 ")) << p2.value(20).toStdString();
}

// Five orders with seven stops between them. The readings run on from one order of a man to his
// next, and orders 4 and 5 carry no items, so they add nothing to the total value.
class RelEntregasDb : public ImpressaoOrdemEntregaDb {
protected:
    void SetUp() override {
        ImpressaoOrdemEntregaDb::SetUp();
        if (IsSkipped()) return;
        // José: three closed orders released on two days; Mario: one closed and one open order.
        Ordem(1, 1, "2026-12-01 07:50:00", "2026-12-01 08:00:00", "2026-12-01 12:00:00", 45000, 45120, QString(81, 'N'));
        Ordem(2, 1, "2026-12-01 13:00:00", "2026-12-01 13:10:00", "2026-12-01 18:00:00", 45120, 45200);
        Ordem(3, 1, "2026-12-02 08:00:00", "2026-12-02 08:05:00", "2026-12-02 11:00:00", 45200, 45290);
        Ordem(4, 2, "2026-12-02 08:00:00", "2026-12-02 08:20:00", "2026-12-02 17:00:00", 30000, 30100);
        Ordem(5, 2, "2026-12-03 08:00:00", nullptr, nullptr, 30100, QVariant());
        Parada(1, 1, 10, 0, "OFICINA DO ZE");
        Parada(1, 2, 0, 5, "DISTRIBUIDORA SUL");
        Parada(2, 1, 10, 0, "OFICINA DO ZE");
        Parada(3, 1, 11, 0, "AUTO PECAS BOA");
        Parada(3, 2, 0, 0, "PORTARIA");
        Parada(4, 1, 10, 0, "OFICINA DO ZE");
        Parada(5, 1, 0, 0, "PORTARIA");
        Pedido(1001, 10);
        Pedido(1002, 10);
        Pedido(1003, 11);
        Item(1, 1, 1001, 0, 1250.5);
        Item(2, 1, 1002, 0, 300);
        Item(3, 1, 1003, 0, 2000);
    }
};

// The three layouts over one set of orders, as golden pages.
TEST_F(RelEntregasDb, TresLayouts) {
    TFiltroEntregas f;
    // These are the texts of empty date masks; the date fields themselves stay unset, so no period
    // is applied.
    f.TextoFechamentoDe = f.TextoFechamentoAte = f.TextoLiberacaoDe = f.TextoLiberacaoAte = "  /  /    ";
    f.Tipo = TTipoRelEntregas::OrdemEntrega;
    const auto ordens = MontaRelEntregas(f);
    Confere(ordens, "logistics/rel_entregas_ordem.txt");
    const QString texto = ordens->TextoSimples();
    // The five are orders, not the seven stops. The value below is 1250.50 + 300 + 2000, printed
    // without a thousands separator.
    EXPECT_TRUE(texto.contains("TOTAL ENTREGAS :   005")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("TOTAL PEDIDOS  :   3550,50"));
    f.Tipo = TTipoRelEntregas::NumeroEntregas;
    f.Selecao = TSelecaoRelEntregas::Todos;
    const auto numero = MontaRelEntregas(f);
    Confere(numero, "logistics/rel_entregas_numero.txt");
    // Suppliers start a new page; the unregistered destinations follow them on it.
    ASSERT_EQ(numero->QuantidadePaginas(), 2);
    EXPECT_TRUE(numero->TextoPagina(1).contains("NAO CADASTRADOS"));
    f.Tipo = TTipoRelEntregas::Entregadores;
    f.Selecao = TSelecaoRelEntregas::Todos;
    Confere(MontaRelEntregas(f), "logistics/rel_entregas_entregadores.txt");
}

// The filters: the end date takes its whole day; checked delivery men restrict every layout; the
// stop's conditions and the status.
TEST_F(RelEntregasDb, Filtros) {
    // Reduces a filter to the order numbers it finds, such as 1,2,4. It forces the layout that
    // prints the "Entrega: " lines and takes the one character after those nine, so it serves
    // order numbers of one digit.
    const auto ordens = [](const TFiltroEntregas& f) {
        TFiltroEntregas g = f;
        g.Tipo = TTipoRelEntregas::OrdemEntrega;
        QStringList l;
        for (const QString& linha : MontaRelEntregas(g)->TextoSimples().split('\n'))
            if (linha.startsWith("Entrega: ")) l << linha.mid(9, 1);
        return l.join(',');
    };
    const auto filtro = [](const std::function<void(TFiltroEntregas&)>& ajusta) {
        TFiltroEntregas f;
        ajusta(f);
        return f;
    };
    // An end date of 01/12 keeps order 2, closed at 18:00 that day, and leaves out order 5, which
    // has no closing date. A release from 02/12 likewise finds 3 and 4 but not the unreleased 5.
    // The lower-case port finds PORTARIA on orders 3 and 5.
    const struct {
        const char* caso;
        TFiltroEntregas f;
        const char* esperado;
    } casos[] = {
        {"tudo", filtro([](TFiltroEntregas&) {}), "1,2,3,4,5"},
        {"fechamento até 01/12", filtro([](TFiltroEntregas& f) { f.FechamentoAte = QDate(2026, 12, 1); }), "1,2"},
        {"liberação desde 02/12", filtro([](TFiltroEntregas& f) { f.LiberacaoDe = QDate(2026, 12, 2); }), "3,4"},
        {"entregador 2", filtro([](TFiltroEntregas& f) { f.Entregadores = {2}; }), "4,5"},
        {"cliente 10", filtro([](TFiltroEntregas& f) { f.CodCli = 10; }), "1,2,4"},
        {"nome pelo começo", filtro([](TFiltroEntregas& f) { f.Nome = "port"; }), "3,5"},
        {"abertas", filtro([](TFiltroEntregas& f) { f.Status = TStatusRelEntregas::Abertas; }), "5"},
    };
    for (const auto& c : casos) EXPECT_EQ(ordens(c.f), QString(c.esperado)) << c.caso;
    TFiltroEntregas f;
    f.Tipo = TTipoRelEntregas::Entregadores;
    f.Selecao = TSelecaoRelEntregas::Todos;
    // Delivery man 2 has orders issued on two days, yet one day is counted: order 4 was released
    // and closed, order 5 neither.
    f.Entregadores = {2};
    const QString mario = MontaRelEntregas(f)->TextoSimples();
    EXPECT_TRUE(mario.contains("ENTREGADOR : MARIO"));
    EXPECT_FALSE(mario.contains("JOSE CARLOS"));
    EXPECT_TRUE(mario.contains("Total Dias : 1"));
}

}  // namespace
