/*
 * Exercises the product records against a real database: inclusion, change, exclusion and copy,
 * then similar references, sale suggestions and the classification of similars. Most tests create
 * products, call the catalogue functions and read the tables back with plain SQL, so that what was
 * stored is checked as well as what the call returned. AlteraProduto is given a snapshot of the
 * product as it was loaded next to the new data, and the tests with two workstations commit from a
 * second connection between that load and the save. The last two tests, on bar codes and image
 * file names, need no database.
 */
#include "catalog/Cadastros.h"
#include "catalog/Produtos.h"
#include "CatalogoTeste.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

using namespace orv;

class ProdutosDb : public orvteste::CatalogoDb {
protected:
    // Turns each similar into "reference/maker", such as "R2/2", and sorts them, so that whole
    // lists can be compared whatever order ListaSimilares returns.
    QStringList Similares(int codPro) {
        QStringList l;
        for (const TSimilar& s : ListaSimilares(codPro)) l << QStringLiteral("%1/%2").arg(s.CodSim).arg(s.CodFabr);
        std::sort(l.begin(), l.end());
        return l;
    }
    // Takes the snapshot a window would hold after loading the product. Call it before the other
    // workstation's change when a stale screen is wanted, and only for a product that exists,
    // since the result is dereferenced at once. Tela and Originais keep their defaults here; the
    // test of simultaneous changes fills them itself.
    TProdutoCarregado Carregado(int codPro) {
        const auto d = CarregaProduto(codPro);
        TProdutoCarregado c;
        c.CodPro = codPro;
        c.EstoqueAnterior = d->value("ESTOQUE").toDouble();
        c.CodProFabrAnterior = d->value("CODPROFABR").toString();
        c.CodFabrAnterior = d->value("CODFABR").toString();
        return c;
    }
};

TEST_F(ProdutosDb, InclusaoComCodigoReferenciaNumericaEMovimento) {
    const int a = NovoProduto("0042-B", 5);
    EXPECT_EQ(a, 1);
    // The numeric form drops the leading zeros and what follows the digits: "0042-B" gives 42.
    EXPECT_DOUBLE_EQ(ValorSQL("Select CodProFabrNum From Produtos Where CodPro = 1").toDouble(), 42);
    QSqlQuery q = ExecutaSQL("Select Historico, QtdMov, QtdAtual From ProdutosMov Where CodPro = 1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QString("INCLUSAO DE PRODUTO"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 5);
    // Letters only: no number. A workshop service above every product moves the numbering.
    ExecutaSQL("Insert into Servicos (CodServico) values (40)");
    const int b = NovoProduto("ABC");
    // Products reach 1 and services 40, so the next code follows the higher of the two: 40 + 1 =
    // 41.
    EXPECT_EQ(b, 41);
    EXPECT_TRUE(ValorSQL("Select CodProFabrNum From Produtos Where CodPro = 41").isNull());
    // Including a product with a price does not count as a price change, so this date stays empty
    // until a later update, while the registration date is filled at once.
    EXPECT_TRUE(ValorSQL("Select DataAltPreVenda From Produtos Where CodPro = 41").isNull());
    EXPECT_FALSE(ValorSQL("Select DataCadastro From Produtos Where CodPro = 41").isNull());
}

TEST_F(ProdutosDb, RegrasDoBancoNoProduto) {
    const int p = NovoProduto("R1", 3);
    // Inactivating with stock is refused; with stock 0 it is accepted.
    EXPECT_THROW(ExecutaSQL("Update Produtos set Inativo = 'S' Where CodPro = ?", {p}), EBancoDados);
    ExecutaSQL("Update Produtos set Estoque = 0 Where CodPro = ?", {p});
    // Nothing here writes to ProdutoZerado: the database itself adds the row when the stock
    // reaches 0 and removes it when stock comes back.
    EXPECT_EQ(Conta("Select Count(1) From ProdutoZerado Where CodPro = ?", {p}), 1);
    ExecutaSQL("Update Produtos set Inativo = 'S' Where CodPro = ?", {p});
    // The rule acts on the change to inactive. Stock given to a product that is already inactive
    // is accepted.
    ExecutaSQL("Update Produtos set Estoque = 2 Where CodPro = ?", {p});
    EXPECT_EQ(Conta("Select Count(1) From ProdutoZerado Where CodPro = ?", {p}), 0);
    // The price is changed by plain SQL, which shows that the database sets the date and not the
    // product save.
    ExecutaSQL("Update Produtos set PreVenda = 20 Where CodPro = ?", {p});
    EXPECT_FALSE(ValorSQL("Select DataAltPreVenda From Produtos Where CodPro = ?", {p}).isNull());
}

// The tax totaliser must be registered: a stale or typed code is refused in the user's words and
// leaves nothing written (not the product, not its stock movement); an empty one is stored as NULL.
TEST_F(ProdutosDb, SituacaoTributariaNaoCadastradaRecusada) {
    ExecutaSQL("Insert into SitTribut (CodSit, DesSit) values ('F', 'SUBSTITUICAO')");
    TDadosProduto d = Dados("R1");
    d["SITTRIBUT"] = "ZZ";
    try {
        IncluiProduto(d, 4);
        // ADD_FAILURE records the failure and goes on, where FAIL would leave the test, so the
        // checks on the tables still run.
        ADD_FAILURE() << "incluiu com situação inexistente";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgSitTributInvalida);
    }
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0);
    EXPECT_EQ(Conta("Select Count(1) From ProdutosMov"), 0);

    d["SITTRIBUT"] = "";
    const int p = IncluiProduto(d, 4);
    EXPECT_TRUE(ValorSQL("Select SitTribut From Produtos Where CodPro = ?", {p}).isNull());
    d["SITTRIBUT"] = "ZZ";
    try {
        // Asks for a stock change from 4 to 6, with its reason, together with the bad code, so
        // that there is a movement to undo when the row is refused.
        AlteraProduto(Carregado(p), d, 6.0, "contagem");
        ADD_FAILURE() << "alterou para situação inexistente";
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), kMsgSitTributInvalida);
    }
    EXPECT_DOUBLE_EQ(Estoque(p), 4);   // the stock change went back with the refused row
    d["SITTRIBUT"] = "F";
    // The stock equals the loaded 4, so no reason is needed.
    AlteraProduto(Carregado(p), d, 4.0, QString());
    EXPECT_EQ(ValorSQL("Select SitTribut From Produtos Where CodPro = ?", {p}).toString(), QString("F"));
}

TEST_F(ProdutosDb, ReferenciasDuplicadasComTextoPerigoso) {
    NovoProduto("AB'12", 0, 1);
    EXPECT_TRUE(ProdutoCadastradoFornecedor(1, "AB'12"));
    EXPECT_FALSE(ProdutoCadastradoFornecedor(2, "AB'12"));
    // The last argument is the product to leave out of the search: 0 leaves out none, while 1
    // below is the code the first product received.
    EXPECT_TRUE(ReferenciaDuplicada("AB'12", QString(), 0));
    // Text spliced into the SQL would make the condition true for the one stored row. Passed as a
    // value it matches nothing.
    EXPECT_FALSE(ReferenciaDuplicada("X' or '1'='1", "Y' or '1'='1", 0));
    EXPECT_FALSE(ReferenciaDuplicada("AB'12", QString(), 1));  // the product itself
}

TEST_F(ProdutosDb, AlteracaoSemMudarEstoqueNaoMovimenta) {
    const int p = NovoProduto("R1", 10);
    TDadosProduto d = Dados("R1");
    d["LOCAL"] = "A-12";
    // An empty result means that no movement was made: the stock typed equals the stock loaded,
    // and the only movement left is the inclusion's.
    EXPECT_FALSE(AlteraProduto(Carregado(p), d, 10.0, QString()).has_value());
    EXPECT_EQ(Conta("Select Count(1) From ProdutosMov Where CodPro = ?", {p}), 1);
    EXPECT_EQ(ValorSQL("Select Local From Produtos Where CodPro = ?", {p}).toString(), QString("A-12"));
}

TEST_F(ProdutosDb, AlteracaoDeEstoqueExigeMotivoEGravaNada) {
    const int p = NovoProduto("R1", 10);
    TDadosProduto d = Dados("R1");
    d["LOCAL"] = "B-1";
    try {
        // A reason made only of spaces counts as none, and 10 to 12 is a stock change, so the save
        // is refused.
        AlteraProduto(Carregado(p), d, 12.0, "   ");
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString("Para alteração de estoque deve ser informado motivo!"));
    }
    // The new LOCAL came in the same save, so its absence shows that the refusal covers the whole
    // record and not just the stock.
    EXPECT_TRUE(ValorSQL("Select Local From Produtos Where CodPro = ?", {p}).isNull());
    const auto m = AlteraProduto(Carregado(p), d, 12.0, "contagem do balcao de pecas");
    ASSERT_TRUE(m.has_value());
    // The reason is put in capitals and cut: the prefix takes 22 characters and 19 of the reason
    // follow, which leaves the space after BALCAO at the end. Number 2 also means that the refused
    // save used up no movement number.
    EXPECT_EQ(ValorSQL("Select Historico From ProdutosMov Where CodPro = ? and CodMov = 2", {p}).toString(),
              QString("ALTERACAO DE PRODUTO: CONTAGEM DO BALCAO "));
    EXPECT_DOUBLE_EQ(Estoque(p), 12);
}

// The window loaded the product with stock 10; another workstation sold 3 before the save.
TEST_F(ProdutosDb, DuasEstacoesVendaEnquantoJanelaSalva) {
    const int p = NovoProduto("R1", 10);
    const TProdutoCarregado carregado = Carregado(p);
    QSqlDatabase balcao = banco->AbreOutra("balcao");
    {
        TTransacao t(balcao);
        // The movement goes before the update because it starts from the stored stock, which must
        // still match the 10 where the last movement ended. With the stock already at 7 the
        // database would refuse it.
        MovimentaEstoque(p, "VENDA PV 900", -3, balcao);
        ExecutaSQL("Update Produtos set Estoque = Estoque - 3 Where CodPro = ?", {p}, balcao);
        t.Confirma();
    }
    // Save with the stock field as loaded: the sale is kept.
    TDadosProduto d = Dados("R1");
    d["PREVENDA"] = 15.0;
    // The 10 typed equals the 10 loaded, so the stock is left alone. Writing the 10 back would
    // undo the sale.
    EXPECT_FALSE(AlteraProduto(carregado, d, 10.0, QString()).has_value());
    EXPECT_DOUBLE_EQ(Estoque(p), 7);
    // Save again from the same stale screen, adding 5 by hand: 7 + 5, logged against 7.
    const auto m = AlteraProduto(carregado, d, 15.0, "ACERTO");
    ASSERT_TRUE(m.has_value());
    EXPECT_DOUBLE_EQ(m->QtdAnterior, 7);
    EXPECT_DOUBLE_EQ(Estoque(p), 12);
    // The chain holds: the next sale elsewhere is accepted.
    {
        TTransacao t(balcao);
        MovimentaEstoque(p, "VENDA PV 901", -1, balcao);
        ExecutaSQL("Update Produtos set Estoque = Estoque - 1 Where CodPro = ?", {p}, balcao);
        t.Confirma();
    }
    EXPECT_DOUBLE_EQ(Estoque(p), 11);
    QSqlQuery q = ExecutaSQL("Select QtdAnterior, QtdMov, QtdAtual From ProdutosMov Where CodPro = ? Order by CodMov", {p});
    double anterior = 0;
    int n = 0;
    while (q.next()) {
        // The first row has no predecessor to compare with. The rows should run 0 + 10 = 10, 10 -
        // 3 = 7, 7 + 5 = 12 and 12 - 1 = 11.
        if (n++) {
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), anterior);
        }
        EXPECT_DOUBLE_EQ(q.value(0).toDouble() + q.value(1).toDouble(), q.value(2).toDouble());
        anterior = q.value(2).toDouble();
    }
    // Inclusion, sale, manual adjustment and second sale. The save that changed only the price
    // adds none.
    EXPECT_EQ(n, 4);
}

// The window loaded the product; another workstation changed it before the window saved.
TEST_F(ProdutosDb, AlteracaoGravaSoOQueOUsuarioMudouSobreOQueFoiLido) {
    QSqlDatabase outra = banco->AbreOutra("estacao2");
    const struct {
        const char* nome;
        const char* outraMuda;        // what the other workstation committed after the load (';' between statements)
        QString campo;                // what the user changed on screen
        QVariant valor;
        bool recusa;
        // A null stands both for an empty column and for a product that is gone.
        QVariant prevenda, local;     // stored afterwards
    } casos[] = {
        {"preço mudado lá, local aqui", "Update Produtos set PreVenda = 17 Where CodPro = ?", "LOCAL", "A-12", false, 17.0, "A-12"},
        {"local mudado lá, local aqui", "Update Produtos set Local = 'B-1' Where CodPro = ?", "LOCAL", "A-12", true, 13.5, "B-1"},
        {"preço mudado lá, preço aqui", "Update Produtos set PreVenda = 17 Where CodPro = ?", "PREVENDA", 14.0, true, 17.0, QVariant()},
        {"excluído lá", "Delete From ProdutosMov Where CodPro = ?;Delete From Produtos Where CodPro = ?", "LOCAL", "A-12", true,
         QVariant(), QVariant()},
    };
    // A change made elsewhere to another field is kept beside the user's: the first case ends with
    // price 17 and local A-12. A change elsewhere to the same field, or a deleted product, refuses
    // the save and leaves what the other workstation stored.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int p = NovoProduto(QStringLiteral("R%1").arg(Conta("Select Count(*) From Produtos")), 10);
        TProdutoCarregado carregado = Carregado(p);
        const TDadosProduto tela = Dados(carregado.CodProFabrAnterior);
        // Tela is the screen before the user's edit and Originais the row as read, and both must
        // be taken before the other workstation writes. The data saved below differs from Tela in
        // one field only.
        carregado.Tela = tela;
        carregado.Originais = *CarregaProduto(p);
        // Each statement takes the product code as its single parameter, so they are run one by
        // one. The movements are deleted before the product they belong to.
        for (const QString& comando : QString::fromUtf8(c.outraMuda).split(';')) ExecutaSQL(comando, {p}, outra);
        TDadosProduto d = tela;
        d[c.campo] = c.valor;
        if (c.recusa) {
            try {
                AlteraProduto(carregado, d, 10.0, QString());
                ADD_FAILURE() << "gravou sobre a alteração de outra estação";
            } catch (const EOrvalis& e) {
                EXPECT_EQ(e.Mensagem(), kMsgProdutoAlteradoOutraEstacao);
            }
        } else {
            AlteraProduto(carregado, d, 10.0, QString());
        }
        // Gives null a text of its own, so that it cannot pass for an empty string.
        auto texto = [](const QVariant& v) { return v.isNull() ? QStringLiteral("<nulo>") : v.toString(); };
        EXPECT_EQ(texto(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {p})), texto(c.prevenda));
        EXPECT_EQ(texto(ValorSQL("Select Local From Produtos Where CodPro = ?", {p})), texto(c.local));
    }
}

TEST_F(ProdutosDb, TrocaDeReferenciaReescreveSimilaresDosOutros) {
    const int p = NovoProduto("R1", 0, 1);
    const int q = NovoProduto("R2", 0, 2);
    IncluiSimilar(q, "R2", 2, "R1", 1);
    // A similar is identified by reference and maker together, so a new maker alone makes the R1/1
    // listed by the other product out of date. The save must rewrite it as R1/7 and leave no old
    // row behind.
    TDadosProduto d = Dados("R1", 7);  // only the maker changes
    AlteraProduto(Carregado(p), d, 0, QString());
    EXPECT_TRUE(Similares(q).contains("R1/7"));
    EXPECT_FALSE(Similares(q).contains("R1/1"));
}

TEST_F(ProdutosDb, ExclusaoSoDeProdutoNuncaVendido) {
    const int p = NovoProduto("R1", 4);
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 0)");
    TAplicacao a;
    a.CodMod = "1";
    GravaAplicacao('I', a, "P", p);
    // The movement logged by the inclusion does not block the exclusion, even with stock 4. It
    // goes with the product, as do its applications.
    ExcluiProduto(p);
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 0);
    EXPECT_EQ(Conta("Select Count(1) From ProdutosMov"), 0);
    EXPECT_EQ(Conta("Select Count(1) From Aplicacoes"), 0);

    // A product with a sale movement is refused, and nothing of it goes.
    const int v = NovoProduto("R2", 4);
    {
        TTransacao t;
        MovimentaEstoque(v, "VENDA PV 3", -1);
        ExecutaSQL("Update Produtos set Estoque = 3 Where CodPro = ?", {v});
        t.Confirma();
    }
    try {
        ExcluiProduto(v);
        FAIL();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), QString("Não é possível realizar a exclusão,\r\no produto já possui movimentação!"));
    }
    // The inclusion and the sale are both still there.
    EXPECT_EQ(Conta("Select Count(1) From ProdutosMov Where CodPro = ?", {v}), 2);
}

TEST_F(ProdutosDb, ExclusaoRecusadaComItemDePedido) {
    const int p = NovoProduto("R1");
    ExecutaSQL("Insert into Pedidos (CodPed) values (1)");
    ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto) values (1, ?, 1, 10, 0)", {p});
    // An order item is enough for the refusal, although no sale movement was logged.
    EXPECT_THROW(ExcluiProduto(p), EOrvalis);
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 1);
}

TEST_F(ProdutosDb, CopiaComAplicacoesESimilares) {
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (1, 'GOL', 0)");
    ExecutaSQL("Insert into Modelos (CodMod, DesMod, CodMon) values (2, 'UNO', 0)");
    const int origem = NovoProduto("R1", 6, 7);
    TAplicacao a;
    a.CodMod = "1";
    GravaAplicacao('I', a, "P", origem);
    a.CodMod = "2";
    a.AnoIni = "2001";
    GravaAplicacao('I', a, "P", origem);
    IncluiSimilar(origem, "R1", 7, "R5", 3 - 2);  // no product has R5
    // The spaces around the new reference are trimmed, and maker 0 keeps the maker of the source,
    // 7.
    const int copia = CopiaProduto(origem, "  R2 ", 0);
    EXPECT_EQ(ValorSQL("Select CodFabr From Produtos Where CodPro = ?", {copia}).toInt(), 7);
    EXPECT_EQ(ValorSQL("Select CodProFabr From Produtos Where CodPro = ?", {copia}).toString(), QString("R2"));
    EXPECT_DOUBLE_EQ(ValorSQL("Select PreVenda From Produtos Where CodPro = ?", {copia}).toDouble(), 0);  // prices not copied
    EXPECT_EQ(ListaAplicacoes(copia).size(), 2);
    // The applications are copied and not moved: 2 of the source plus 2 of the copy.
    EXPECT_EQ(Conta("Select Count(1) From Aplicacoes"), 4);
    // The copy receives the source's own reference besides the R5 it listed, and in return the
    // source lists the copy as R2/7.
    EXPECT_EQ(Similares(copia), (QStringList{"R1/7", "R5/1"}));
    EXPECT_TRUE(Similares(origem).contains("R2/7"));
    EXPECT_EQ(Conta("Select Count(1) From ProdutosMov Where CodPro = ?", {copia}), 1);
    // Copying again onto a source that already lists the reference keeps one row.
    CopiaProduto(origem, "R2", 0);
    EXPECT_EQ(Similares(origem).count("R2/7"), 1);
}

TEST_F(ProdutosDb, CopiaQueFalhaNaoDeixaNada) {
    const int origem = NovoProduto("R1", 0, 7);
    EXPECT_THROW(CopiaProduto(origem, QString(31, 'X'), 0), EBancoDados);  // too long for its column
    // Only the source remains, and no similar was written: the copy is all or nothing.
    EXPECT_EQ(Conta("Select Count(1) From Produtos"), 1);
    EXPECT_EQ(Conta("Select Count(1) From Similares"), 0);
}

TEST_F(ProdutosDb, EspalhamentoDeSimilaresCasosTrabalhados) {
    // P (R1, 1) gets R2 of maker 2; Q has R2 and no similars.
    const int p = NovoProduto("R1", 0, 1);
    const int q = NovoProduto("R2", 0, 2);
    IncluiSimilar(p, "R1", 1, "R2", 2);
    EXPECT_EQ(Similares(q), (QStringList{"R1/1"}));
    // The spread comes back to P, which ends up listing its own R1/1 as well, while Q does not
    // list its own R2/2.
    EXPECT_EQ(Similares(p), (QStringList{"R1/1", "R2/2"}));

    // P' lists R2 (product Q'); a reference R9 of nobody spreads to Q'.
    const int p2 = NovoProduto("S1", 0, 1);
    const int q2 = NovoProduto("S2", 0, 2);
    // Inserted by plain SQL because IncluiSimilar would spread it at once, and Q' must start with
    // an empty list for the next step to show where S9 goes.
    ExecutaSQL("Insert into Similares (CodPro, CodSim, CodFabr) values (?, 'S2', 2)", {p2});
    IncluiSimilar(p2, "S1", 1, "S9", 7);
    EXPECT_TRUE(Similares(p2).contains("S9/7"));
    EXPECT_EQ(Similares(q2), (QStringList{"S9/7"}));

    EXPECT_EQ(ValidaSimilar(p2, "S9", "7"), QString("Similar já cadastrado!"));
    // The same reference under another maker is a different similar, so S9 of maker 2 is still
    // free, and an empty text means accepted.
    EXPECT_EQ(ValidaSimilar(p2, "S9", "2"), QString());
    EXPECT_EQ(ValidaSimilar(p2, "", "2"), QString("Código do similar deve ser informado!"));
    EXPECT_EQ(ValidaSimilar(p2, "S8", ""), QString("fabricante deve ser informado!"));
    EXPECT_EQ(ValidaSimilar(p2, "S8", "99"), QString("Fabricante inválido!"));

    // Removes the reference from the list of every product: both P' and Q' held it.
    ExcluiSimilarTodos("S9", 7);
    EXPECT_EQ(Conta("Select Count(1) From Similares Where CodSim = 'S9'"), 0);
}

TEST_F(ProdutosDb, SugestoesDeVenda) {
    const int p = NovoProduto("R1");
    const int q = NovoProduto("R2");
    const QString proprio = QString::number(p);
    struct Caso {
        QString texto;
        QString msg;
    };
    const Caso casos[] = {
        {"", "Código do produto deve ser informado!"},
        {"999", "Produto inválido!"},
        {"abc", "Produto inválido!"},
        {proprio, "Produto não pode ser sugestão de venda dele mesmo!"},
        {QString::number(q), ""},
        {QString::number(q), "Produto já cadastrado!"},
    };
    // The cases run in order on the same product and depend on it: the first time q is given it is
    // stored, so the second time it is a duplicate. An empty message means it was included.
    for (const Caso& c : casos) EXPECT_EQ(IncluiProdRel(p, c.texto), c.msg) << c.texto.toStdString();
    ASSERT_EQ(ListaProdRel(p).size(), 1);
    EXPECT_EQ(ListaProdRel(p)[0].DesFabr, QString("BOSCH"));
    ExcluiProdRel(p, q);
    EXPECT_TRUE(ListaProdRel(p).isEmpty());
}

TEST_F(ProdutosDb, ClassificacaoDeSimilares) {
    const int p = NovoProduto("R1");
    const int q = NovoProduto("R2");
    IncluiSimilar(p, "R1", 1, "R2", 1);
    EXPECT_THROW(FiltraGrupoSim("", "", "TODOS"), EOrvalis);
    EXPECT_EQ(FiltraGrupoSim("", "", "SEM GRUPO").size(), 2);
    // The group is given in lower case and stored as B.
    GravaGrupoSim(q, "b");
    EXPECT_EQ(ValorSQL("Select GrupoSim From Produtos Where CodPro = ?", {q}).toString(), QString("B"));
    EXPECT_THROW(GravaGrupoSim(q, "F"), EOrvalis);
    EXPECT_EQ(FiltraGrupoSim("1", "", "B").size(), 1);
    // Overwrites whatever group each product had: p had none and q had B, so the filter on C now
    // finds 2.
    GravaGrupoSimTodos({p, q}, "C");
    EXPECT_EQ(FiltraGrupoSim("", "1", "C").size(), 2);
}

TEST(CodigoBarras, InternoEan13) {
    // The code is 1, the product number padded with zeros to 11 digits, and the check digit. The
    // digits of 100000000042 weigh 1 and 3 in turn: 1 + 4 + 2 x 3 = 11, and 9 more reach the next
    // ten.
    EXPECT_EQ(CodigoBarrasInterno(42), QString("1000000000429"));
    EXPECT_EQ(CodigoBarrasInterno(42).size(), 13);
    EXPECT_EQ(DigitoVerificadorEAN13("789100031550"), 7);  // a published EAN-13: 7891000315507
}

TEST(Imagem, SoUmArquivoDaPropriaPastaENomeQueCabe) {
    QTemporaryDir pasta, fora;
    QDir(pasta.path()).mkdir("sub");
    auto cria = [](const QString& f) {
        QFile a(f);
        a.open(QIODevice::WriteOnly);
        a.write("x");
    };
    cria(pasta.filePath("vela.png"));
    cria(pasta.filePath("sub/vela.png"));
    cria(fora.filePath("segredo.png"));
    cria(pasta.filePath("um-nome-longo-demais-para-a-coluna.png"));
    // The link lies in the folder but its target lies outside, so a check on the path's text alone
    // would accept it.
    QFile::link(fora.filePath("segredo.png"), pasta.filePath("atalho.png"));
    // What the user chooses in the file dialog.
    EXPECT_EQ(NomeImagemProduto(pasta.filePath("vela.png"), pasta.path()), QString("vela.png"));
    // The path goes through a subfolder and back, and the folder ends in a slash: both are
    // resolved before the comparison.
    EXPECT_EQ(NomeImagemProduto(pasta.filePath("sub/../vela.png"), pasta.path() + "/"), QString("vela.png"));
    for (const QString& recusado : {pasta.filePath("sub/vela.png"), fora.filePath("segredo.png"), pasta.filePath("atalho.png"),
                                    pasta.filePath("um-nome-longo-demais-para-a-coluna.png")})
        EXPECT_THROW(NomeImagemProduto(recusado, pasta.path()), EOrvalis) << recusado.toStdString();
    // With no image folder set, even an existing file is refused.
    EXPECT_THROW(NomeImagemProduto(pasta.filePath("vela.png"), QString()), EOrvalis);
    // What a stored name (typed, imported or written by another program) leads to.
    const QString relFora = QDir(pasta.path()).relativeFilePath(fora.filePath("segredo.png"));
    const struct {
        QString nome;
        QString arquivo;
    } nomes[] = {
        {"vela.png", pasta.filePath("vela.png")},
        {"\\vela.png", pasta.filePath("vela.png")},   // stored by older installations after the folder text
        {"outra.png", QString()},
        {"sub/vela.png", QString()},
        {relFora, QString()},
        {fora.filePath("segredo.png"), QString()},
        {"..\\segredo.png", QString()},
        {"atalho.png", QString()},
        {"..", QString()},
    };
    // A bad stored name gives an empty path and no exception, unlike the choice of a file above.
    // The same answer covers a file that does not exist, such as outra.png.
    for (const auto& n : nomes) EXPECT_EQ(ArquivoImagemProduto(n.nome, pasta.path()), n.arquivo) << n.nome.toStdString();
}
