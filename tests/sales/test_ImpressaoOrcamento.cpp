/*
 * Checks the printed quote in its several text layouts, first from quotes built in memory and then
 * from rows in a test database. The in-memory tests take a fresh Orcamento(), alter it and pass it
 * to Monta(), which lays it out on a text printer and hands back the paged document; Linha() reads
 * single rows of it. Whole documents are compared with golden files, as text and as printer bytes,
 * while other tests pin rows, columns and sums directly. The database tests print a stored quote
 * by its number, and one held by TTerminalVendas, whose net value must appear on the paper.
 */
#include "TerminalTeste.h"

#include "foundation/BiblioTexto.h"
#include "foundation/Erros.h"
#include "sales/ImpressaoOrcamento.h"
#include "sales/TotaisVenda.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using namespace orv::vendas;
using orvteste::LojaVendasDb;

namespace {

// A quote as the terminal holds it: two products (one with a line discount), one service, a
// general discount of 10 % on the products (22,00), freight and expenses, an 80-character note.
TOrcamentoImpressao Orcamento() {
    TOrcamentoImpressao o;
    o.CodOrc = 345;
    o.CodCli = 10;
    o.NomeCli = "OFICINA DO ZE";
    o.EndCli = "AV IPIRANGA";
    o.NumEndCli = "1200";
    o.ComplEndCli = " FUNDOS";
    o.BairroCli = "AZENHA";
    o.Cidade = "PORTO ALEGRE";
    o.UF = "RS";
    o.IECli = "0960001234";
    o.CNPJCli = "12345678000195";
    o.CEPCli = "90160093";
    o.Tel1Cli = "5133334444";
    o.NomeFantasia = "ORVALIS PECAS";
    o.Empresa = "AUTO PECAS ORVALIS LTDA";
    o.Vendedor = "JOAO DA SILVA S";
    o.CondPag = "30/60/90";
    o.Finalizadora = "CARTAO";
    o.Frete = 15;
    o.Despesas = 2.5;
    o.DescontoPerc = 10;
    // Must agree with the lines below: 2 x 100 less 5 % is 190, plus 1.5 x 20 is 220, and 10 % of
    // that is 22. A test that changes the products does not get this value recalculated.
    o.DescontoValor = 22;
    o.Obs = QString("ENTREGAR NA OFICINA ATE AS DEZ HORAS DA MANHA, FALAR COM O ZE OU COM A MARIA..").left(80);
    // A fixed moment instead of the clock, so that the output can be compared with stored files.
    o.Agora = QDateTime(QDate(2026, 6, 20), QTime(14, 35, 10));
    TProdutoImpressao a;
    a.Local = "A-01-1";
    a.ReferenciaInterna = "VL123";
    a.CodProFabr = "R-10";
    a.DesFabr = "BOSCH";
    a.DescDescPro = "VELA DE IGNICAO";
    a.InfCompl = "GOL/PALIO 1.0";
    a.CodPro = 1;
    a.Qtd = 2;
    a.PreVenda = 100;
    a.Desconto = 5;
    TProdutoImpressao b;
    b.Local = "B-02";
    b.ReferenciaInterna = "FO77";
    b.CodProFabr = "F-20";
    b.DesFabr = "MANN";
    b.DescDescPro = "FILTRO DE OLEO";
    b.CodPro = 2;
    b.Qtd = 1.5;
    b.PreVenda = 20;
    o.Produtos = {a, b};
    TServicoImpressao s;
    s.Descricao = "TROCA DE OLEO E FILTRO";
    s.Aplicadores = "CARLOS/PAULO";
    s.Qtd = 1;
    s.Valor = 45;
    // A line discount in percent: 45 less 10 % leaves 40.50 for the service.
    s.Desconto = 10;
    o.Servicos = {s};
    return o;
}

// Lays out one quote in the layout chosen by tipo. The printer is local, so the document is taken
// from it before Aborta() and returned as a shared pointer that outlives it.
std::shared_ptr<TDocumentoTexto> Monta(const TOrcamentoImpressao& o, const QString& tipo) {
    TImpressoraTexto rdp;
    rdp.Config = ConfigOrcamento();
    MontaOrcamento(rdp, o, tipo);
    auto doc = rdp.Documento();
    rdp.Aborta();
    return doc;
}

// Line l (1-based) of page p (0-based).
QString Linha(const TDocumentoTexto& d, int p, int l) { return d.LinhasPagina(p).value(l - 1); }

TEST(ImpressaoOrcamento, LayoutsDaTelaDoTerminal) {
    const struct {
        const char* caso;
        const char* tipo;
        // Applied to a fresh quote in each round of the loop, so no case sees the changes of
        // another.
        std::function<void(TOrcamentoImpressao&)> muda;
        const char* golden;
        int paginas;
    } casos[] = {
        {"padrão", "M", [](TOrcamentoImpressao&) {}, "sales/orcamento_padrao.txt", 1},
        {"sem fabricante", "3", [](TOrcamentoImpressao&) {}, "sales/orcamento_sem_fabricante.txt", 1},
        {"sem desconto", "S", [](TOrcamentoImpressao&) {}, "sales/orcamento_sem_desconto.txt", 1},
        {"oficina com veículo e defeito longo", "O",
         [](TOrcamentoImpressao& o) {
             o.Modelo = "GOL 1.0";
             o.Placa = "ABC1D23";
             o.Km = "45000";
             // 300 characters, enough for two full slices of 132 and a rest of 36; a different
             // letter in each shows where one ends and the next begins.
             o.Defeito = QString(132, 'A') + QString(132, 'B') + QString(36, 'C');
         },
         "sales/orcamento_oficina.txt", 2},
        {"só serviços", "I", [](TOrcamentoImpressao& o) { o.Produtos.clear(); o.DescontoValor = 0; },
         "sales/orcamento_so_servicos.txt", 1},
        {"vinte produtos", "I",
         [](TOrcamentoImpressao& o) {
             // Copied by value because at() returns a reference into the list that the next line
             // empties.
             const TProdutoImpressao p = o.Produtos.at(1);
             o.Produtos.clear();
             o.Servicos.clear();
             for (int i = 1; i <= 20; ++i) {
                 TProdutoImpressao q = p;
                 q.CodPro = i;
                 // Numbered references F-1 to F-20 make each row distinct, so a lost, repeated or
                 // misplaced row shows in the golden file.
                 q.CodProFabr = QString("F-%1").arg(i);
                 o.Produtos.append(q);
             }
         },
         "sales/orcamento_vinte_produtos.txt", 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        TOrcamentoImpressao o = Orcamento();
        c.muda(o);
        const auto doc = Monta(o, c.tipo);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->QuantidadePaginas(), c.paginas);
        const QByteArray texto = doc->TextoSimples().toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
        // The printer's bytes as well: the text alone does not show which pieces are bold.
        const QByteArray bytes = doc->BytesEpson();
        // The byte file sits beside the text one: sales/orcamento_padrao.txt goes with
        // sales/orcamento_padrao.bin.
        const QString bin = QString(c.golden).replace(".txt", ".bin");
        EXPECT_EQ(bytes, orvteste::Golden(bin, bytes)) << bin.toStdString();
    }
}

// The placements that a shifted line or a wrong sum would break, read from the pages.
TEST(ImpressaoOrcamento, PosicoesEValoresDasBordas) {
    {
        SCOPED_TRACE("só serviços: cabeçalho na linha 10, primeiro serviço na 12");
        TOrcamentoImpressao o = Orcamento();
        o.Produtos.clear();
        const auto d = Monta(o, "I");
        EXPECT_TRUE(Linha(*d, 0, 10).startsWith("SERVICOS")) << Linha(*d, 0, 10).toStdString();
        EXPECT_TRUE(Linha(*d, 0, 12).startsWith("TROCA DE OLEO E FILTRO")) << Linha(*d, 0, 12).toStdString();
    }
    {
        SCOPED_TRACE("vinte produtos: linhas 12 a 31, quebra depois do último, totais na linha 24 da folha 2");
        TOrcamentoImpressao o = Orcamento();
        o.Servicos.clear();
        while (o.Produtos.size() < 20) o.Produtos.append(o.Produtos.at(1));
        const auto d = Monta(o, "I");
        // An ASSERT rather than an EXPECT, since the checks below read the second page.
        ASSERT_EQ(d->QuantidadePaginas(), 2);
        EXPECT_TRUE(Linha(*d, 0, 12).startsWith("A-01-1"));
        // Row 12 holds the first product and row 31 the twentieth, 12 + 19; all but the first are
        // copies of the B-02 product.
        EXPECT_TRUE(Linha(*d, 0, 31).startsWith("B-02"));
        EXPECT_TRUE(Linha(*d, 1, 2).startsWith("FOLHA : 2 ***  CLIENTE: 10 - OFICINA DO ZE *** ORÇAMENTO 345"));
        EXPECT_EQ(Linha(*d, 1, 24), QString(96, '-'));
    }
    {
        SCOPED_TRACE("sem desconto: 100,00 com 5 % e 10 % geral dá 85,50");
        TOrcamentoImpressao o = Orcamento();
        o.Produtos.resize(1);
        o.Produtos[0].Qtd = 1;
        const auto d = Monta(o, "S");
        // Columns 75 to 81, the width of the mask. The general discount is worked into the price:
        // 100 x 0.95 = 95, and 95 x 0.90 = 85.50.
        EXPECT_EQ(Linha(*d, 0, 12).mid(74, 7), FormataAlinhado("###0.00", 85.5));
        // As the price already carries the general discount, a separate discount line would show
        // it twice. The total checked below is 85.50 + 40.50 of service + 15 freight + 2.50
        // expenses = 143.50.
        EXPECT_FALSE(d->TextoSimples().contains("Desconto  "));
        // The total ends on the last column instead of losing its cents past it.
        EXPECT_TRUE(d->TextoSimples().contains("Total:  143,50\n")) << d->TextoSimples().toStdString();
    }
    {
        SCOPED_TRACE("observação de 80 caracteres: 50 e 30, e inteira na oficina");
        const TOrcamentoImpressao o = Orcamento();
        for (const char* tipo : {"I", "3", "S"}) {
            const auto d = Monta(o, tipo);
            // The cut is by count, not by word: the first 50 characters end inside FALAR, and the
            // rest opens the next line.
            EXPECT_TRUE(d->TextoSimples().contains(o.Obs.left(50))) << tipo;
            EXPECT_TRUE(d->TextoSimples().contains("\n" + o.Obs.mid(50))) << tipo;
        }
        EXPECT_TRUE(Monta(o, "O")->TextoSimples().contains("OBS.: " + o.Obs));
    }
    {
        SCOPED_TRACE("oficina: o defeito em fatias de 132, 132 e 36; a da linha 29 vai para a folha seguinte");
        TOrcamentoImpressao o = Orcamento();
        o.Defeito = QString(132, 'A') + QString(132, 'B') + QString(36, 'C');
        const auto d = Monta(o, "O");
        ASSERT_EQ(d->QuantidadePaginas(), 2);
        // The total sits on row 25, the heading on 26 and two slices on 27 and 28. The page ends
        // there, so the third slice moves to row 2 of the next page.
        EXPECT_TRUE(Linha(*d, 0, 25).contains("Total Geral:")) << Linha(*d, 0, 25).toStdString();
        EXPECT_EQ(Linha(*d, 0, 26), "Defeito relatado;");
        EXPECT_EQ(Linha(*d, 0, 27), QString(132, 'A'));
        EXPECT_EQ(Linha(*d, 0, 28), QString(132, 'B'));
        EXPECT_EQ(Linha(*d, 1, 2), QString(36, 'C'));
        EXPECT_TRUE(Linha(*d, 1, 4).startsWith("OBS.: "));
    }
    {
        SCOPED_TRACE("oficina: produtos pela referência do fabricante só no papel");
        const TOrcamentoImpressao o = Orcamento();
        const QString t = Monta(o, "O")->TextoSimples();
        // The quote holds R-10 first and F-20 second, so finding F-20 earlier in the text shows
        // that the layout sorts by reference.
        EXPECT_LT(t.indexOf("F-20"), t.indexOf("R-10"));
        // The sorting must not reach the caller's quote, whose first product is still R-10.
        EXPECT_EQ(o.Produtos.at(0).CodProFabr, "R-10");
    }
}

// Completes the base store with what a printed quote reads: address and documents of customer 10,
// maker, descriptions and shelves of products 1 and 2, and the company names.
class ImpressaoOrcamentoDb : public LojaVendasDb {
protected:
    void SetUp() override {
        LojaVendasDb::SetUp();
        if (IsSkipped()) return;
        // The state is added only when the table lacks it; the city inserted next refers to it.
        if (!ValorSQL("Select 1 From UF Where CodUF = 'RS'").isValid()) ExecutaSQL("Update Or Insert Into UF (CodUF, DesUF) values ('RS', 'RIO GRANDE DO SUL')");
        ExecutaSQL("Insert into Cidades (CodCidade, DescCidade, UF) values (1, 'PORTO ALEGRE', 'RS')");
        ExecutaSQL("Update Clientes Set EndCli = 'AV IPIRANGA', BairroCli = 'AZENHA', CodCidade = 1, CEPCli = '90160093', "
                   "Tel1Cli = '5133334444', CPFCli = '12345678901', IECli = 'ISENTO' Where CodCli = 10");
        ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')");
        ExecutaSQL("Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)");
        ExecutaSQL("Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (2, 'FILTRO DE OLEO', 1, 1, 0)");
        ExecutaSQL("Update Produtos Set CodFabr = 1, CodDescPro = CodPro, Local = 'A-01-' || CodPro, "
                   "ReferenciaInterna = 'RI' || CodPro, InfCompl = 'LINHA VW' Where CodPro In (1, 2)");
        ExecutaSQL("Update Config Set Empresa = 'AUTO PECAS ORVALIS LTDA', NomeFantasia = 'ORVALIS PECAS'");
        // Loaded after the update above, so that the configuration in memory has the new company
        // names.
        cdsConfig().Carrega();
    }
};

// The stored quote: a product, a free-form line through its placeholder, and a general discount
// that is negative (a surcharge carried in the unit prices) or positive (a discount line).
TEST_F(ImpressaoOrcamentoDb, Modelo2ImprimeOOrcamentoGravado) {
    ExecutaSQL("Insert into Produtos (CodPro, CodProFabr, PreVenda, Estoque, PermiteNeg) values (0, 'AVULSO', 0, 0, 'S')");
    // The discount of -10 is a surcharge: the unit price of 100 has to come out as 110.00.
    ExecutaSQL("Insert into Orcamentos (CodOrc, CodVen, CodCli, CodFinal, CodCondPag, Data, Desconto, ValFrete, ValDespAce) "
               "values (700, 1, 10, 2, 2, '2026-06-18 09:00:00', -10, 12.5, 3)");
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto) values (700, 1, 2, 100, 5)");
    ExecutaSQL("Insert into OrcamentosItens (CodOrc, CodPro, Qtd, PreVenda, Desconto) values (700, 0, 1, 50, 0)");
    ExecutaSQL("Insert into OrcamentosPD (CodOrc, CodPro, CodProFabr, Descricao) values (700, 0, 'XYZ-9', 'PARAFUSO ESPECIAL')");
    const struct {
        const char* caso;
        const char* muda;
        const char* golden;
    } casos[] = {
        {"acréscimo nos preços", "", "sales/orcamento_modelo2.txt"},
        {"desconto geral", "Update Orcamentos Set Desconto = 10 Where CodOrc = 700", "sales/orcamento_modelo2_desconto.txt"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (*c.muda) ExecutaSQL(c.muda);
        TImpressoraTexto rdp;
        rdp.Config = ConfigOrcamento();
        MontaOrcamentoModelo2(rdp, 700, "AUTO PECAS ORVALIS LTDA");
        const auto doc = rdp.Documento();
        rdp.Aborta();
        const QString t = doc->TextoSimples();
        // The case is recognised by its text, so renaming it in the table means renaming it here
        // too.
        if (QString(c.caso) == "acréscimo nos preços") {
            // 10 % higher, and no discount line.
            EXPECT_TRUE(t.contains(FormataAlinhado("###0.00", 110))) << t.toStdString();
            EXPECT_FALSE(t.contains("Desconto  "));
            // Both texts come from OrcamentosPD; the product row with code 0 only holds AVULSO.
            EXPECT_TRUE(t.contains("XYZ-9") && t.contains("PARAFUSO ESPECIAL"));
        } else {
            EXPECT_TRUE(t.contains("Desconto  ")) << t.toStdString();
        }
        const QByteArray texto = t.toUtf8();
        EXPECT_EQ(texto, orvteste::Golden(c.golden, texto)) << c.golden;
        // The printer's bytes as well: the text alone does not show which pieces are bold.
        const QByteArray bytes = doc->BytesEpson();
        const QString bin = QString(c.golden).replace(".txt", ".bin");
        EXPECT_EQ(bytes, orvteste::Golden(bin, bytes)) << bin.toStdString();
    }
}

// The workshop layout's total is what the terminal charges: the general discount is the
// terminal's, a share of the products only, never a share of the services too.
TEST_F(ImpressaoOrcamentoDb, TotalImpressoEOTotalCobradoPeloTerminal) {
    TTerminalVendas t(QStringLiteral("BALCAO-1"));
    t.DefineVendedor(Vendedor(1), false);
    ASSERT_TRUE(t.NovoOrcamento());
    ASSERT_TRUE(t.DefineCliente(10));
    ASSERT_TRUE(t.AdicionaProduto(kProdA, 2));
    // Needs the number that NovoOrcamento() gave the quote. The service is entered here and again
    // in the terminal's own list below, with the same amounts, so that the printed and the charged
    // totals can agree. The list entry is given no description, so the printed TROCA DE OLEO has
    // to come from this row.
    ExecutaSQL("Insert into OrcamentosServicos (CodOrc, Item, DescServ, Qtd, Valor, PrecoInf, Desconto) "
               "values (?, 1, 'TROCA DE OLEO', 1, 45, 45, 0)",
               {t.OrcamentoAtual});
    TServicoTotal s;
    s.PrecoInf = 45;
    s.Valor = 45;
    s.Qtd = 1;
    t.Servicos.append(s);
    // Kept equal to the size of Servicos, which was filled directly.
    t.NumServicos = 1;
    t.DescontoGeral = 10;
    t.Frete = 7;
    // With no discount the test would prove nothing, as both ways of sharing it give the same
    // total. With 10 %, wrongly including the service of 45 would print 4.50 too little.
    ASSERT_GT(t.ValorDesconto(), 0);
    for (const char* tipo : {"O", "I"}) {
        SCOPED_TRACE(tipo);
        const auto doc = MontaOrcamentoTerminal(t, tipo, QDateTime(QDate(2026, 6, 20), QTime(9, 0)));
        const QString texto = doc->TextoSimples();
        // The expected figure is asked from the terminal, not written here, and both layouts must
        // show it.
        EXPECT_TRUE(texto.contains(FormataAlinhado("#####0.00", t.ValorLiquido()))) << t.ValorLiquido() << "\n"
                                                                                       << texto.toStdString();
        // The document number is stored as bare digits, 12345678901, and printed with a hyphen
        // before the last two.
        EXPECT_TRUE(texto.contains("A-01-1") && texto.contains("TROCA DE OLEO") && texto.contains("CPF: 123456789-01"))
            << texto.toStdString();
    }
}

}  // namespace
