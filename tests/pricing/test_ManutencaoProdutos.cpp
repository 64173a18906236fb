#include "PrecosTeste.h"
#include "foundation/Erros.h"
#include "pricing/ManutencaoProdutos.h"

using namespace orv;
using namespace orvteste;

namespace {

class ManutencaoProdutosDb : public PrecosDb {
protected:
    void SetUp() override {
        PrecosDb::SetUp();
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (3, 'BOSCH LTDA')");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (4, 'BOSH')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (7, 'VELA IGNICAO', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (9, 'VELA IGN.', 1, 1, 0)");
        Produto(10, "BP6ES", {}, 7, 3);
        Produto(11, "BP7ES", {}, -2, 4);
        ExecutaSQL("Update Produtos set CodDescPro = CodPro * 2 - 13 Where CodPro in (10, 11)");  // 7 and 9
        Produto(12, "BP8ES", {}, 0, 1);
    }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
};

}  // namespace

TEST_F(ManutencaoProdutosDb, UnificaDescricoesEModelosRepontaEExclui) {
    // The destination marked along with the others stays; the others go.
    auto r = UnificaRegistro(TRegistroUnificado::Descricoes, {7, 1, 9}, 1);
    EXPECT_EQ(r.Marcados, 2);
    EXPECT_EQ(r.Excluidos, 2);
    EXPECT_EQ(Coluna(10, "CODDESCPRO").toInt(), 1);
    EXPECT_EQ(Coluna(11, "CODDESCPRO").toInt(), 1);
    EXPECT_EQ(Conta("Select count(*) from DescProd Where CodDescPro in (7, 9)"), 0);
    EXPECT_EQ(MensagemUnificacao(TRegistroUnificado::Descricoes, r), "Unificação executada com sucesso!");

    ExecutaSQL("Insert into Montadoras (CodMon, DesMon) values (1, 'FIAT')");
    for (int m : {1, 2, 3}) ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (?, ?, 1)", {m, QStringLiteral("UNO %1").arg(m)});
    ExecutaSQL("Insert into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) values (1, 10, 2, 2000, 2005)");
    ExecutaSQL("Insert into Aplicacoes (CodAplic, CodPro, CodMod, AnoIni, AnoFin) values (2, 11, 3, 2000, 2005)");
    // Only the destination marked: nothing to do.
    r = UnificaRegistro(TRegistroUnificado::Modelos, {1}, 1);
    EXPECT_EQ(r.Marcados, 0);
    EXPECT_EQ(Conta("Select count(*) from Modelos"), 3);
    r = UnificaRegistro(TRegistroUnificado::Modelos, {2, 3}, 1);
    EXPECT_EQ(r.Excluidos, 2);
    EXPECT_EQ(Conta("Select count(*) from Aplicacoes Where CodMod = 1"), 2);
    EXPECT_EQ(ListaRegistro(TRegistroUnificado::Modelos).size(), 1);
}

TEST_F(ManutencaoProdutosDb, UnificaFabricantesSimilaresQueColidiriam) {
    // Product 12 lists "ABC" under 3 (marked) and 1 (destination): only 1's row stays. "XYZ" under 3 and
    // 4, both marked: one row stays, now under 1. "QQ" under 4 alone moves.
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (12, 'ABC', 3)");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr, Cotar) values (12, 'ABC', 1, 'S')");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (12, 'XYZ', 3)");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (12, 'XYZ', 4)");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (10, 'QQ', 4)");
    const auto r = UnificaRegistro(TRegistroUnificado::Fabricantes, {3, 4}, 1);
    EXPECT_EQ(r.Excluidos, 2);
    EXPECT_EQ(Coluna(10, "CODFABR").toInt(), 1);
    EXPECT_EQ(Coluna(11, "CODFABR").toInt(), 1);
    EXPECT_EQ(Conta("Select count(*) from Similares Where CodPro = 12 and CodSim = 'ABC' and CodFabr = 1 and Cotar = 'S'"), 1);
    EXPECT_EQ(Conta("Select count(*) from Similares Where CodPro = 12 and CodSim = 'XYZ' and CodFabr = 1"), 1);
    EXPECT_EQ(Conta("Select count(*) from Similares Where CodPro = 10 and CodSim = 'QQ' and CodFabr = 1"), 1);
    EXPECT_EQ(Conta("Select count(*) from Similares"), 3);
    EXPECT_EQ(Conta("Select count(*) from Fabricantes"), 2);
}

TEST_F(ManutencaoProdutosDb, UnificacaoRecusadaNaoDeixaNadaFeito) {
    // A supplier's maker list still names 4: the delete is refused at the end, the products stay put.
    ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (1, 'DISTRIB')");
    ExecutaSQL("Insert into FornecedoresFabr (CodFor, CodFabr) values (1, 4)");
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (12, 'XYZ', 4)");
    try {
        UnificaRegistro(TRegistroUnificado::Fabricantes, {3, 4}, 1);
        ADD_FAILURE() << "devia recusar";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Erro ao unificar fabricantes!\r\n")) << e.Mensagem().toStdString();
        EXPECT_FALSE(e.Mensagem().contains("FOREIGN")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Coluna(10, "CODFABR").toInt(), 3);
    EXPECT_EQ(Coluna(11, "CODFABR").toInt(), 4);
    EXPECT_EQ(Conta("Select count(*) from Similares Where CodFabr = 4"), 1);
    EXPECT_EQ(Conta("Select count(*) from Fabricantes"), 4);

    // Descriptions: an alias row still points to 9; the products repointed before are back too.
    ExecutaSQL("Insert into ApelidosPro (CodDescPro, NumApelido, DesApelido) values (9, 1, 'VELA')");
    EXPECT_THROW(UnificaRegistro(TRegistroUnificado::Descricoes, {7, 9}, 1), EOrvalis);
    EXPECT_EQ(Coluna(10, "CODDESCPRO").toInt(), 7);
    EXPECT_EQ(Conta("Select count(*) from DescProd"), 3);

    // A destination another workstation deleted meanwhile.
    ExecutaSQL("Delete from Fabricantes Where CodFabr = 2");
    try {
        UnificaRegistro(TRegistroUnificado::Fabricantes, {3}, 2);
        ADD_FAILURE() << "devia recusar";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Fabricante de destino inválido!");
    }
    EXPECT_EQ(Coluna(10, "CODFABR").toInt(), 3);
}

TEST_F(ManutencaoProdutosDb, UnificacaoContaOsJaExcluidos) {
    // Marked entry 9 deleted at another workstation after the list was read.
    ExecutaSQL("Update Produtos set CodDescPro = 1 Where CodPro = 11");
    ExecutaSQL("Delete from DescProd Where CodDescPro = 9");
    const auto r = UnificaRegistro(TRegistroUnificado::Descricoes, {7, 9}, 1);
    EXPECT_EQ(r.Marcados, 2);
    EXPECT_EQ(r.Excluidos, 1);
    EXPECT_TRUE(MensagemUnificacao(TRegistroUnificado::Descricoes, r).contains("1 de 2"));
}

TEST_F(ManutencaoProdutosDb, ZeraEstoqueComMovimentoDoSaldoGravado) {
    // The list showed 7 for product 10; a sale took 2 since: the movement is -5, from the stored row.
    {
        TTransacao t;
        AlteraEstoque(10, "VENDA PV 1", -2);
        t.Confirma();
    }
    QList<int> vistos;
    EXPECT_EQ(ZeraEstoque({10, 11, 12}, [&](int f, int) { vistos << f; }), 3);
    EXPECT_EQ(vistos.last(), 3);
    for (int c : {10, 11, 12}) EXPECT_EQ(Coluna(c, "ESTOQUE").toDouble(), 0.0) << c;
    EXPECT_EQ(ValorSQL("Select QtdMov from ProdutosMov Where CodPro = 10 and Historico = 'ZERAR ESTOQUE'").toDouble(), -5.0);
    EXPECT_EQ(ValorSQL("Select QtdMov from ProdutosMov Where CodPro = 11 and Historico = 'ZERAR ESTOQUE'").toDouble(), 2.0);
    EXPECT_EQ(ValorSQL("Select QtdAtual from ProdutosMov Where CodPro = 11 and Historico = 'ZERAR ESTOQUE'").toDouble(), 0.0);
    // The list of a product filter, in its order.
    TFiltroProdutos f;
    f.CodFabr = "3";
    const auto l = ProdutosDoFiltro(MontaFiltroProdutos(f));
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].CodPro, 10);
    EXPECT_EQ(l[0].CodProFabr, "BP6ES");
    EXPECT_EQ(l[0].DescDescPro, "VELA IGNICAO");
    // A product that vanished stops the run with the system's words.
    EXPECT_THROW(ZeraEstoque({999}), EOrvalis);
}

TEST_F(ManutencaoProdutosDb, ZeraEstoqueEmBlocosGravaOQueAlteraEstoqueGrava) {
    // 2,005 products (more than one chunk) with stocks of every kind, a NULL among them; five twins
    // zeroed product by product through AlteraEstoque give the rows every zeroed product must match.
    ExecutaSQL("execute block as declare i integer = 0; begin while (i < 2005) do begin "
               "insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Inativo, Estoque) "
               "values (1000 + :i, 'Z' || :i, 1, 1, 'N', case mod(:i, 5) when 0 then 3 when 1 then -2.5 when 2 then 0 "
               "when 3 then null else 1234.75 end); i = i + 1; end end");
    ExecutaSQL("execute block as declare i integer = 0; begin while (i < 5) do begin "
               "insert into Produtos (CodPro, CodProFabr, CodFabr, CodDescPro, Inativo, Estoque) "
               "values (5000 + :i, 'T' || :i, 1, 1, 'N', case mod(:i, 5) when 0 then 3 when 1 then -2.5 when 2 then 0 "
               "when 3 then null else 1234.75 end); i = i + 1; end end");
    {
        TTransacao t;
        for (int i = 0; i < 5; ++i) AlteraEstoque(5000 + i, kHistZerarEstoque, 0, zcnOrvalis(), "-");
        t.Confirma();
    }
    // Given in reverse: within each chunk the products are taken, and their movements numbered, in
    // code order, the order of every stock writer (the second chunk is the list's last five).
    QList<int> codigos;
    for (int c = 3004; c >= 1000; --c) codigos << c;
    QList<int> vistos;
    EXPECT_EQ(ZeraEstoque(codigos, [&](int f, int) { vistos << f; }), 2005);
    EXPECT_EQ(vistos, (QList<int>{2000, 2005}));
    EXPECT_EQ(Conta("Select Count(*) From Produtos Where CodPro between 1000 and 3004 and Estoque <> 0"), 0);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov Where CodPro between 1000 and 3004"), 2005);
    EXPECT_EQ(Conta("Select Count(*) From ProdutosMov a join ProdutosMov b on b.CodPro = a.CodPro - 1 "
                    "Where a.CodPro between 1001 and 3004 and a.CodPro <> 1005 and b.CodMov >= a.CodMov"), 0);
    const char* colunas = "Data, Historico, QtdMov, QtdAtual, QtdAnterior, Usuario, Terminal";
    for (int i = 0; i < 5; ++i) {
        const auto linha = [&](int cod) {
            QSqlQuery q = ExecutaSQL(QStringLiteral("Select %1 From ProdutosMov Where CodPro = ?").arg(colunas), {cod});
            QVariantList v;
            if (q.next())
                for (int k = 0; k < q.record().count(); ++k) v << q.value(k);
            return v;
        };
        EXPECT_EQ(linha(1000 + i), linha(5000 + i)) << i;
        EXPECT_EQ(linha(2000 + i), linha(5000 + i)) << i;
        EXPECT_EQ(Conta("Select Count(*) From ProdutoZerado Where CodPro = ?", {1000 + i}),
                  Conta("Select Count(*) From ProdutoZerado Where CodPro = ?", {5000 + i}))
            << i;
    }
    // A product gone in the second chunk: the first chunk's products get their second movement,
    // the second chunk's none.
    codigos.insert(2003, 999);
    EXPECT_THROW(ZeraEstoque(codigos), EOrvalis);
    EXPECT_EQ(Movimentos(3004, kHistZerarEstoque), 2);
    EXPECT_EQ(Movimentos(1005, kHistZerarEstoque), 2);
    EXPECT_EQ(Movimentos(1004, kHistZerarEstoque), 1);
    EXPECT_EQ(Movimentos(1000, kHistZerarEstoque), 1);
}

TEST_F(ManutencaoProdutosDb, DestravaSoDoTitularVistoComAuditoria) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    UsuarioAtual = "BETO";
    TravaProduto("10", "S", QString(), true, outra);
    UsuarioAtual = "ANA";
    const auto p = LeProdutoTravado(10);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->Travado());
    EXPECT_EQ(p->UsuarioAtivo, "BETO");
    EXPECT_EQ(PerguntaDestravar("BETO"),
              "Produto travado para alteração pelo usuário BETO.\rEle ainda pode estar sendo alterado! Deseja destravá-lo?");

    // Between the load and Confirmar, BETO let go and CARLA took it: nothing is freed, CARLA named.
    ExecutaSQL("Update Produtos set UsuarioAtivo = 'CARLA' Where CodPro = 10", {}, outra);
    try {
        DestravaProduto(10, "BETO");
        ADD_FAILURE() << "devia recusar";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("CARLA"));
    }
    EXPECT_EQ(Coluna(10, "TRAVAPROD").toString(), "S");
    EXPECT_EQ(ValorSQL("Select count(*) from Auditoria Where Modulo = 'PRODUTOS'").toInt(), 0);

    DestravaProduto(10, "CARLA");
    EXPECT_EQ(Coluna(10, "TRAVAPROD").toString(), "N");
    EXPECT_TRUE(Coluna(10, "USUARIOATIVO").isNull());
    EXPECT_EQ(ValorSQL("Select Usuario from Auditoria Where Modulo = 'PRODUTOS'").toString(), "ANA");
    EXPECT_EQ(ValorSQL("Select Relato from Auditoria Where Modulo = 'PRODUTOS'").toString(),
              "ANA destravou produto 10, que foi travado por CARLA");
    try {
        DestravaProduto(10, "CARLA");
        ADD_FAILURE() << "devia recusar";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Produto não está travado!");
    }
    EXPECT_EQ(ProcuraProdutosTravados(TBuscaTravado::CodProFabr, "BP").size(), 3);
    EXPECT_EQ(ProcuraProdutosTravados(TBuscaTravado::CodPro, "11").size(), 1);
    EXPECT_TRUE(ProcuraProdutosTravados(TBuscaTravado::CodPro, "1x").isEmpty());
}

TEST_F(ManutencaoProdutosDb, InativaSemVendaDesdeAData) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'OFICINA')");
    Produto(13, "BP9ES", {}, 0, 1);
    Produto(14, "BP0ES", {}, 0, 1);
    // 13 sold after the date; 14 sold only before it, and in a cancelled order after it.
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (1, 7, '2026-06-10')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (2, 7, '2026-01-10')");
    ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data, Cancelado) values (3, 7, '2026-06-11', 'S')");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (1, 13, 1, 10)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (2, 14, 1, 10)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda) values (3, 14, 1, 10)");
    const QDate ref(2026, 3, 1);
    QList<int> codigos;
    for (const auto& p : ProdutosSemVenda(ref, true, TOrdemInativacao::RefFabricante)) codigos << p.CodPro;
    EXPECT_EQ(codigos, (QList<int>{14, 12}));
    codigos.clear();
    for (const auto& p : ProdutosSemVenda(ref, false, TOrdemInativacao::Estoque)) codigos << p.CodPro;
    EXPECT_EQ(codigos, (QList<int>{11, 12, 14, 10}));

    // 13 was sold after the date (another workstation, after the list): left active and counted out.
    QList<int> contagem;
    const TInativacaoProdutos r = InativaProdutos({12, 13, 14}, ref, [&](int n) { contagem << n; });
    EXPECT_EQ(r.Inativados, (QList<int>{12, 14}));
    EXPECT_EQ(r.Deixados, 1);
    EXPECT_TRUE(r.Recusa.isEmpty());
    EXPECT_EQ(contagem, (QList<int>{1, 2}));
    EXPECT_EQ(Coluna(13, "INATIVO").toString(), "N");
    EXPECT_TRUE(InativaProdutos({12}, ref).Inativados.isEmpty());
}

TEST_F(ManutencaoProdutosDb, InativacaoParaNoProdutoComEstoqueEGuardaOsAnteriores) {
    const QDate ref(2026, 3, 1);
    Produto(20, "A0", {}, 0);
    Produto(21, "A1", {}, 0);
    Produto(22, "A2", {}, 4);
    Produto(23, "A3", {}, 0);
    const struct {
        QList<int> marcados;
        QList<int> inativados;
        QString recusa;
    } casos[] = {
        // Stocks 0, 0, 4: the first two inactive, the run stopped at the third with its code and stock.
        {{20, 21, 22, 23}, {20, 21}, "O produto deve estar com estoque zero para ser inativado!\rProduto 22 - Estoque: 4,00"},
        // The product with stock first: nothing inactivated.
        {{22, 23}, {}, "O produto deve estar com estoque zero para ser inativado!\rProduto 22 - Estoque: 4,00"},
    };
    for (const auto& c : casos) {
        ExecutaSQL("Update Produtos set Inativo = 'N'");
        const TInativacaoProdutos r = InativaProdutos(c.marcados, ref);
        EXPECT_EQ(r.Inativados, c.inativados);
        EXPECT_EQ(r.Recusa, c.recusa);
        QList<int> inativos;
        QSqlQuery q = ExecutaSQL("Select CodPro From Produtos Where Inativo = 'S' Order by CodPro");
        while (q.next()) inativos << q.value(0).toInt();
        EXPECT_EQ(inativos, c.inativados);
    }
}
