// Sales by product: products only returned or sold only in cancelled orders listed, returns valued
// with their discounts, only closed invoices entered (unlisted products in the total), the status
// written to the log and a log that cannot be written passed over; the page against its golden
// file and the workbook read back.
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "foundation/ModeloRelatorio.h"
#include "platform/ImpressoraTexto.h"
#include "reports/TrabalhoRelatorio.h"
#include "reports/sales/LojaExtratos.h"
#include "reports/sales/RelVendasPorProduto.h"
#include "support/LePlanilha.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;
using namespace orv::relatorios::vendasproduto;

namespace {

TEST(RelVendasPorProduto, DatasObrigatorias) {
    const struct {
        const char *ini, *fin, *mensagem, *controle;
    } casos[] = {
        {"  /  /    ", "30/11/2026", "Informe a data inicial e data final!", "edtDataIni"},
        {"01/11/2026", "", "Informe a data inicial e data final!", "edtDataIni"},
        {"01/11/2026", "31/11/2026", "A data informada é inválida!", "edtDataFin"},
        {"01/11/2026", "30/11/2026", "", ""},
    };
    for (const auto& c : casos) {
        QString controle;
        EXPECT_EQ(ValidaVendasPorProduto(c.ini, c.fin, &controle), QString::fromUtf8(c.mensagem)) << c.ini << " " << c.fin;
        EXPECT_EQ(controle, QString::fromLatin1(c.controle));
    }
}

class RelVendasPorProdutoDb : public orvteste::RelExtratosDb {
protected:
    void SetUp() override {
        orvteste::RelExtratosDb::SetUp();
        DefinePastaPrograma(pasta.path());
    }
    void TearDown() override {
        DefinePastaPrograma(QString());
        orvteste::RelExtratosDb::TearDown();
    }
    static TVendasPorProduto Novembro(const TStatus& s = {}) {
        return ColetaVendasPorProduto(QDate(2026, 11, 1), QDate(2026, 11, 30), s);
    }
    QTemporaryDir pasta;
};

TEST_F(RelVendasPorProdutoDb, ProdutosDoPeriodo) {
    QStringList status;
    TVendasPorProduto v = Novembro([&](const QString& t) { status << t; });
    QStringList codigos;
    for (const auto& p : v.Produtos) codigos << QString::number(p.CodPro);
    // Sold, then only returned (5), then sold only in a cancelled order (6); never a free-form line.
    EXPECT_EQ(codigos, QStringList({"1", "2", "3", "4", "5", "6"}));
    const TProdutoVendido* p1 = v.Procura(1);
    EXPECT_NEAR(p1->Qtd, 2, 1e-9);   // 500 and 504; the cancelled 502 left out
    EXPECT_NEAR(p1->PreVenda, 2 * 1234.56, 1e-9);
    EXPECT_NEAR(p1->Lucro(), 2 * 1234.56 - 1600, 1e-9);
    EXPECT_EQ(p1->VlrEntr.Valor(), 8000.0);   // the open invoice stays out
    // Returns of November: 400's late on the last day (order discount 10%) and 502's.
    EXPECT_NEAR(p1->VlrDev.Valor(), 1111.104 + 1234.56, 1e-9);
    EXPECT_EQ(p1->Vendas3M.Valor(), 3 * 1234.56);   // the cancelled order counts here
    const TProdutoVendido* p5 = v.Procura(5);
    EXPECT_EQ(p5->Qtd, 0.0);
    EXPECT_NEAR(p5->VlrDev.Valor(), 1500.0 * 0.9 * 0.9, 1e-9);   // the line's and the order's discounts
    EXPECT_EQ(p5->Estoque, 7.0);
    const TProdutoVendido* p6 = v.Procura(6);
    EXPECT_EQ(p6->PreVenda, 0.0);
    EXPECT_EQ(p6->Vendas3M.Valor(), 360.0);
    EXPECT_EQ(v.Procura(7), nullptr);
    EXPECT_EQ(v.TotalEntr.Valor(), 9000.0);   // product 7's entry counted though not listed
    EXPECT_EQ(status.first(), "Abrindo consulta principal...");
    EXPECT_TRUE(status.contains("Processando devoluções... 4 de 4")) << status.join('|').toStdString();
    EXPECT_EQ(status.last(), "Gerando relatório / planilha... ");
    QFile log(ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "Gerando relatório / planilha... \n");
}

TEST_F(RelVendasPorProdutoDb, LogQueNaoSeGravaNaoParaARodada) {
    DefinePastaPrograma(pasta.filePath("nao/existe"));
    EXPECT_FALSE(GravaLog("x"));
    EXPECT_EQ(Novembro().Produtos.size(), 6);
}

TEST_F(RelVendasPorProdutoDb, PaginaEPlanilha) {
    const TVendasPorProduto v = Novembro();
    TImpressoraTexto rdp;
    ConfiguraVendasPorProduto(rdp);
    ASSERT_TRUE(ExecutaImpressao(rdp, [&](TImpressoraTexto& r) { MontaVendasPorProduto(r, v); }));
    EXPECT_EQ(Texto(), orvteste::Golden("reports/vendas_por_produto.txt", Texto()));

    const QString arquivo = pasta.filePath("vendas.xlsx");
    ExportaTabela(arquivo, TabelaVendasPorProduto(v));
    const QStringList linhas = orvteste::LinhasPlanilha(arquivo);
    ASSERT_EQ(linhas.size(), 7) << linhas.join('\n').toStdString();
    EXPECT_EQ(linhas[0], "CODPRO\tReferência\tDESFABR\tDESCDESCPRO\tQTD\tPREVENDA\tPRECUS\tLucro\tVlrDev\tVlrEntr\tVendas3M");
    EXPECT_EQ(linhas[6], "6\tCANC-6\tBOSCH\tVELA DE IGNICAO\t0\t0\t0\t0\t0\t0\t360");
    EXPECT_TRUE(linhas[1].startsWith("1\tBPR6ES\tNGK\tVELA DE IGNICAO\t2\t2469.12")) << linhas[1].toStdString();
    // Each column as wide as its title or its widest cell, not 16 for all; the amounts as money.
    const QString dinheiro = "[$R$-416] #,##0.00;-[$R$-416] #,##0.00";
    EXPECT_EQ(orvteste::FormatosLinhaPlanilha(arquivo, 2),
              QStringList({"General", "General", "General", "General", "#,##0.00", dinheiro, dinheiro, dinheiro, dinheiro, dinheiro,
                           dinheiro})
                  .join('\t'));
    EXPECT_EQ(orvteste::LargurasPlanilha(arquivo),
              QStringList({"A:8", "B:12", "C:37", "D:32", "E:7", "F:13", "G:13", "H:13", "I:13", "J:13", "K:13"}));

    // A folder that cannot be written (a file stands where it should be): the message, no file.
    const QString bloqueio = pasta.filePath("bloqueio");
    QFile f(bloqueio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(ExportaTabela(bloqueio + "/vendas.xlsx", TabelaVendasPorProduto(v)), EOrvalis);
    QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files);
    arquivos.sort();
    EXPECT_EQ(arquivos, QStringList({"RelPorProduto.log", "bloqueio", "vendas.xlsx"}));
}

}  // namespace

namespace {

// A shop's amounts in every number column: 9.999.999,99 in the amounts, 99.999,99 in the quantity
// and the stock, negative values; each number whole, right-aligned, with a blank before the next
// column (a quantity of 10.000 used to print over the sales: "12345,01234567,89").
TEST(RelVendasPorProduto, ValoresDeUmaLojaNaoInvademAColunaVizinha) {
    const struct {
        double qtd, venda, custo, estoque, dev, entr, vendas3m;
    } casos[] = {
        {999.99, 999.99, 999.99, 999.99, 999.99, 999.99, 999.99},
        {1000, 1000, 500, 1000, 1000, 1000, 1000},
        {12345, 99999.99, 1234.56, 10000, 99999.99, 99999.99, 99999.99},
        {99999.99, 9999999.99, 0, 99999.99, 9999999.99, 9999999.99, 9999999.99},
        {-12.5, -101999.98, 1000, -3, -101999.98, -101999.98, -101999.98},   // the totals come to 9.999.999,99
    };
    TVendasPorProduto v;
    int cod = 100;
    for (const auto& c : casos) {
        ++cod;
        TProdutoVendido& p = v.Produto(cod, QStringLiteral("REFERENCIA-LONGA-%1").arg(cod), QStringLiteral("FABRICANTE DE NOME LONGO"),
                                       QStringLiteral("DESCRICAO MUITO LONGA DO PRODUTO"), c.estoque);
        p.Qtd = c.qtd, p.PreVenda = c.venda, p.PreCus = c.custo;
        p.VlrDev = TSoma4::De(c.dev), p.VlrEntr = TSoma4::De(c.entr), p.Vendas3M = TSoma4::De(c.vendas3m);
        v.TotalVenda += c.venda, v.TotalCusto += c.custo, v.TotalDev += c.dev, v.TotalEntr += c.entr;
    }
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 15)));
    TImpressoraTexto rdp;
    ConfiguraVendasPorProduto(rdp);
    rdp.Config.Preview = false;
    rdp.Abre();
    MontaVendasPorProduto(rdp, v);
    const auto doc = rdp.Documento();
    rdp.Aborta();
    DefineAgoraRelatorio(QDateTime());
    const QStringList linhas = doc->TextoPagina(0).split('\n');
    int vistas = 0;
    for (const QString& l : linhas) {
        if (!l.startsWith("10")) continue;
        ++vistas;
        EXPECT_LE(l.size(), 140) << l.toStdString();
        for (int coluna : {22, 35, 57, 66, 77, 88, 99, 108, 119, 130})
            EXPECT_EQ(l.mid(coluna - 1, 1), " ") << coluna << ": " << l.toStdString();
    }
    EXPECT_EQ(vistas, int(std::size(casos)));
    EXPECT_TRUE(doc->TextoPagina(0).contains(" 99999,99 9999999,99       0,00 9999999,99 99999,99 9999999,99 9999999,99 9999999,99"));
    EXPECT_TRUE(doc->TextoPagina(0).contains("TOTAIS                    9999999,99    3734,55 9996265,44          9999999,99 9999999,99"));
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("reports/vendas_por_produto_valores.txt", texto));
}

}  // namespace
