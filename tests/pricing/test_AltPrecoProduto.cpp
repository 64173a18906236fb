#include "PrecosTeste.h"
#include "foundation/Erros.h"
#include "pricing/AltPrecoProduto.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace orv;
using namespace orvteste;

namespace {

class AltPrecoProdutoDb : public PrecosDb {
protected:
    void SetUp() override {
        PrecosDb::SetUp();
        if (IsSkipped()) return;
        // 10 is the product; 11 and 12 list its reference as a similar code.
        Produto(10, "BP6ES", {{"PRECUS", 10.0}, {"PRECUSANT", 9.0}, {"MARGLUC", 50.0}, {"PREVENDA", 15.0}}, 5);
        Produto(11, "N11", {{"PRECUS", 12.0}, {"MARGLUC", 50.0}, {"PREVENDA", 18.0}}, 3, 2);
        Produto(12, "N12", {{"PRECUS", 11.0}, {"MARGLUC", 50.0}, {"PREVENDA", 16.5}}, 0, 2);
        ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (11, 'BP6ES', 1)");
        ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (12, 'BP6ES', 1)");
    }
    // The product as the window lists it: what it saves over.
    static TAlvoAltPreco Alvo(int cod, QSqlDatabase db = zcnOrvalis()) {
        const auto p = LeProdutoAltPreco(cod, db);
        EXPECT_TRUE(p) << cod;
        return p ? TAlvoAltPreco{p->CodPro, p->Estoque, p->PreCus, p->MargLuc, p->PreVenda} : TAlvoAltPreco{cod};
    }
    // Every row of the table, every column, as text.
    static QStringList Tabela(const char* tabela, const char* ordem) {
        QStringList l;
        QSqlQuery q = ExecutaSQL(QStringLiteral("Select * From %1 Order by %2").arg(tabela, ordem));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
            l << c.join('|');
        }
        return l;
    }
    // Runs as another user on another connection.
    template <class F>
    static void ComoUsuario(const QString& usuario, F f) {
        const QString eu = UsuarioAtual;
        UsuarioAtual = usuario;
        f();
        UsuarioAtual = eu;
    }
};

}  // namespace

TEST_F(AltPrecoProdutoDb, SimilarTravadoPorOutroFicaDeFora) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    ComoUsuario("BETO", [&] { TravaProduto("12", "S", QString(), true, outra); });
    const auto p = LeProdutoAltPreco(10);
    ASSERT_TRUE(p);
    const TSimilaresAltPreco s = CarregaSimilaresAltPreco(*p);
    ASSERT_EQ(s.Linhas.size(), 2);
    EXPECT_EQ(s.Linhas[0].CodPro, 10);
    EXPECT_EQ(s.Linhas[1].CodPro, 11);
    EXPECT_EQ(s.Avisos, QStringList{"O similar Cód.Interno 12 está sendo alterado pelo usuario BETO"});
    TListaTravas travas;
    EXPECT_TRUE(TravaListados(travas, {10, 11}).isEmpty());
    EXPECT_EQ(travas, (TListaTravas{10, 11}));
    EXPECT_EQ(Coluna(11, "USUARIOATIVO").toString(), "ANA");
    // Releasing gives back only ours: BETO keeps 12 even if it were in our list.
    travas << 12;
    LiberaListados(travas);
    EXPECT_TRUE(travas.isEmpty());
    EXPECT_EQ(Coluna(10, "TRAVAPROD").toString(), "N");
    EXPECT_EQ(Coluna(12, "USUARIOATIVO").toString(), "BETO");
    EXPECT_EQ(Coluna(12, "TRAVAPROD").toString(), "S");
    // Look-ups: inactive products are not offered.
    ExecutaSQL("Update Produtos set Inativo = 'S' Where CodPro = 12");
    EXPECT_EQ(ProcuraProdutosAltPreco(TBuscaAltPreco::CodProFabr, "N1%").size(), 1);
    EXPECT_EQ(ProcuraProdutosAltPreco(TBuscaAltPreco::CodPro, "10").size(), 1);
    EXPECT_TRUE(ProcuraProdutosAltPreco(TBuscaAltPreco::CodPro, "abc").isEmpty());
}

TEST_F(AltPrecoProdutoDb, DuasEstacoesNoMesmoProduto) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    TListaTravas minhas, dele;
    EXPECT_TRUE(TravaListados(minhas, {10, 11}).isEmpty());
    QStringList avisos;
    ComoUsuario("BETO", [&] { avisos = TravaListados(dele, {11, 12}, outra); });
    EXPECT_EQ(dele, (TListaTravas{12}));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains("11")) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[0].contains("ANA")) << avisos[0].toStdString();
    // BETO cannot write a product he does not hold.
    ComoUsuario("BETO", [&] {
        EXPECT_THROW(GravaAltPreco({20, 10, 22, 3, QDate::currentDate()}, {Alvo(11, outra)}, true, outra), EOrvalis);
    });
    EXPECT_EQ(Coluna(11, "PRECUS").toDouble(), 12.0);
    // Released: BETO's release never frees ours.
    ComoUsuario("BETO", [&] { LiberaListados(dele, outra); });
    EXPECT_EQ(Coluna(11, "USUARIOATIVO").toString(), "ANA");
    LiberaListados(minhas);
    ComoUsuario("BETO", [&] { EXPECT_TRUE(TravaListados(dele, {11}, outra).isEmpty()); });
}

TEST_F(AltPrecoProdutoDb, ExecutarEmTodosEstoqueSoOndeMuda) {
    TListaTravas travas;
    TravaListados(travas, {10, 11, 12});
    // Stock 5 over stock 5, 3 and 0; cost of a thousand and more.
    GravaAltPreco({1234.5, 20, 1481.4, 5, QDate::currentDate()}, {Alvo(10), Alvo(11), Alvo(12)}, false);
    for (int cod : {10, 11, 12}) {
        SCOPED_TRACE(cod);
        EXPECT_EQ(Coluna(cod, "ESTOQUE").toDouble(), 5);
        EXPECT_EQ(Coluna(cod, "PRECUS").toDouble(), 1234.5);
        EXPECT_EQ(Coluna(cod, "MARGLUC").toDouble(), 20);
        EXPECT_EQ(Coluna(cod, "PREVENDA").toDouble(), 1481.4);
        EXPECT_EQ(Coluna(cod, "DATAANA").toDate(), QDate::currentDate());
    }
    EXPECT_EQ(Movimentos(10, kHistoricoAltPreco), 0);
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where CodPro = 11 and Historico = ?", {kHistoricoAltPreco}).toDouble(), 2);
    EXPECT_EQ(ValorSQL("Select QtdMov From ProdutosMov Where CodPro = 12 and Historico = ?", {kHistoricoAltPreco}).toDouble(), 5);
    EXPECT_EQ(Coluna(10, "PRECUSANT").toDouble(), 10.0);
    // Saved again with the same cost: the previous cost stays; a sale meanwhile is kept.
    const TAlvoAltPreco visto = Alvo(10);
    ExecutaSQL("Update Produtos set Estoque = 4 Where CodPro = 10");
    GravaAltPreco({1234.5, 25, 1543.13, 5, QDate::currentDate()}, {visto}, true);
    EXPECT_EQ(Coluna(10, "PRECUSANT").toDouble(), 10.0);
    EXPECT_EQ(Coluna(10, "ESTOQUE").toDouble(), 4);
    EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), 25);
    // After the locks are given back nothing more is written.
    LiberaListados(travas);
    EXPECT_THROW(GravaAltPreco({1, 1, 1, 5, QDate::currentDate()}, {Alvo(10)}, true), EOrvalis);
    EXPECT_EQ(Coluna(10, "PRECUS").toDouble(), 1234.5);
}

// Another workstation changes the product's prices between the load and the save (its bulk change,
// a purchase invoice closing): the save writes only what the user changed, and only over the
// prices it read.
TEST_F(AltPrecoProdutoDb, OutraEstacaoMudouOsPrecosDepoisDaCarga) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    const struct {
        const char* nome;
        TValoresAltPreco valores;   // what the user leaves in the fields (cost 10, margin 50, price 15 loaded, stock 5)
        bool recusa;
        double precus, margluc, prevenda, estoque;
    } casos[] = {
        {"nova margem: recusada, nada gravado", {10, 60, 16, 5, QDate::currentDate()}, true, 10, 50, 17, 5},
        {"só o estoque: o preço do outro fica", {10, 50, 15, 8, QDate::currentDate()}, false, 10, 50, 17, 8},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutaSQL("Update Produtos set PreCus = 10, MargLuc = 50, PreVenda = 15 Where CodPro = 10");
        TListaTravas travas;
        TravaListados(travas, {10});
        const TAlvoAltPreco visto = Alvo(10);
        ExecutaSQL("Update Produtos set PreVenda = 17 Where CodPro = 10", {}, outra);
        const QStringList produtos = Tabela("Produtos", "CodPro"), movimentos = Tabela("ProdutosMov", "CodMov");
        if (c.recusa) {
            try {
                GravaAltPreco(c.valores, {visto}, true);
                ADD_FAILURE() << "gravou sobre os preços do outro";
            } catch (const EPrecosAlterados& e) {
                EXPECT_TRUE(e.Mensagem().startsWith("Os preços do produto Cód.Interno 10 foram alterados por outro usuário!"));
            }
            EXPECT_EQ(Tabela("Produtos", "CodPro"), produtos);
            EXPECT_EQ(Tabela("ProdutosMov", "CodMov"), movimentos);
        } else {
            GravaAltPreco(c.valores, {visto}, true);
        }
        EXPECT_EQ(Coluna(10, "PRECUS").toDouble(), c.precus);
        EXPECT_EQ(Coluna(10, "MARGLUC").toDouble(), c.margluc);
        EXPECT_EQ(Coluna(10, "PREVENDA").toDouble(), c.prevenda);
        EXPECT_EQ(Coluna(10, "ESTOQUE").toDouble(), c.estoque);
        LiberaListados(travas);
    }
}
