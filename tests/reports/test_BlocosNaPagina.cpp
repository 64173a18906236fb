// Every report that writes a block of several lines (a group's header with its titles, a closing
// block, a total) driven with that block starting on each line from 55 to 66 of page 1: the print
// must succeed, every page must begin with its headings, the block must stand whole on one page
// with the row it introduces, and no row may be lost, printed twice or placed below the report's
// last row line.
#include "finance/cartoes/Cartoes.h"
#include "foundation/BiblioBanco.h"
#include "foundation/BiblioTexto.h"
#include "foundation/Formatacao.h"
#include "foundation/PaginaRD.h"
#include "partners/FichaCliente.h"
#include "platform/ImpressoraTexto.h"
#include "purchasing/invoices/ImpressaoNota.h"
#include "reports/LojaRelatorios.h"
#include "reports/finance/RelCtRecebimentos.h"
#include "reports/finance/RelFluxoCaixa.h"
#include "reports/finance/RelMovDiaria.h"
#include "reports/sales/RelComissaoGrupo.h"
#include "reports/sales/RelComissoes.h"
#include "reports/sales/RelCurvaABC.h"
#include "reports/sales/RelExtratoDevolucoes.h"
#include "reports/sales/RelLucratividade.h"
#include "reports/sales/RelSaidaProdutos.h"
#include "reports/sales/RelVendasPorProduto.h"
#include "reports/sales/RelVendasVendFabr.h"
#include "reports/stock/RelEntProd.h"
#include "shell/RelPlanoContas.h"
#include "support/BancoTeste.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// A text's places in a document: (page, line), both 0-based.
struct TLugar {
    int pagina = -1, linha = -1;
};

std::vector<TLugar> Lugares(const TDocumentoTexto& d, const QString& texto) {
    std::vector<TLugar> r;
    for (int p = 0; p < d.QuantidadePaginas(); ++p) {
        const QStringList l = d.LinhasPagina(p);
        for (int i = 0; i < l.size(); ++i)
            if (l[i].contains(texto)) r.push_back({p, i});
    }
    return r;
}

// What one report must show whatever line its block starts on.
struct TCasoBloco {
    const char* relatorio;
    // Fills the report's rows so that its block would start on line `n` of page 1.
    std::function<void(int n)> prepara;
    std::function<std::shared_ptr<TDocumentoTexto>()> imprime;
    QString topo;          // on one of the first lines of every page (the page's headings)
    QString outroTopo;     // what some pages repeat instead (a list's own heading), if any
    // Each block: its texts, in order, above its anchor (the row it introduces, or its own last
    // line, printed once) on the anchor's page.
    struct TBloco {
        QStringList textos;
        QString ancora;
    };
    std::vector<TBloco> blocos;
    std::function<std::vector<TBloco>()> blocosDoCaso;   // blocks that depend on the rows prepared
    std::function<QStringList()> linhas;   // rows that must each be printed exactly once
    int ultimaLinha = 0;   // rows (of `linhas`) stand at or above this line (1-based)
    // Where the first block's first text stands on page 1 when the block starts on line n and
    // fits: line n + deslocamento (what proves the data put it there).
    int deslocamento = 0;
};

// Checks the pages; `inicio` gets where the first block's first text stands.
void VerificaPaginas(const TCasoBloco& c, const TDocumentoTexto& d, TLugar& inicio) {
    for (int p = 0; p < d.QuantidadePaginas(); ++p) {
        const QStringList l = d.LinhasPagina(p).mid(0, 8);
        const QString inicio = l.join('\n');
        EXPECT_TRUE(inicio.contains(c.topo) || (!c.outroTopo.isEmpty() && inicio.contains(c.outroTopo))) << "página " << p + 1 << " sem o cabeçalho\n"
                                                    << d.TextoPagina(p).toStdString();
    }
    std::vector<TCasoBloco::TBloco> blocos = c.blocos;
    if (c.blocosDoCaso) blocos = c.blocosDoCaso();
    for (const TCasoBloco::TBloco& b : blocos) {
        const std::vector<TLugar> a = Lugares(d, b.ancora);
        ASSERT_EQ(a.size(), 1u) << b.ancora.toStdString() << "\n" << d.TextoSimples().toStdString();
        const QStringList pagina = d.LinhasPagina(a[0].pagina);
        int acima = a[0].linha;
        // Each text of the block, bottom up, on the same page within a few lines of the next.
        for (int k = int(b.textos.size()) - 1; k >= 0; --k) {
            int achou = -1;
            for (int i = acima - 1; i >= 0 && i >= acima - 4; --i)
                if (pagina[i].contains(b.textos[k])) {
                    achou = i;
                    break;
                }
            ASSERT_GE(achou, 0) << "\"" << b.textos[k].toStdString() << "\" não está junto de \"" << b.ancora.toStdString()
                                << "\" na página " << a[0].pagina + 1 << "\n"
                                << d.TextoPagina(a[0].pagina).toStdString();
            acima = achou;
        }
        if (&b == &blocos.front()) inicio = {a[0].pagina, acima};
    }
    for (const QString& t : c.linhas ? c.linhas() : QStringList()) {
        const std::vector<TLugar> r = Lugares(d, t);
        ASSERT_EQ(r.size(), 1u) << t.toStdString() << "\n" << d.TextoSimples().toStdString();
        if (c.ultimaLinha > 0) {
            EXPECT_LE(r[0].linha + 1, c.ultimaLinha) << t.toStdString();
        }
    }
}

// A report's document, built into a job that is then dropped.
std::shared_ptr<TDocumentoTexto> Documento(const std::function<void(TImpressoraTexto&)>& configura,
                                           const std::function<void(TImpressoraTexto&)>& monta) {
    TImpressoraTexto rdp;
    configura(rdp);
    rdp.Config.Preview = false;
    rdp.Abre();
    try {
        monta(rdp);
    } catch (...) {
        rdp.Aborta();
        throw;
    }
    auto d = rdp.Documento();
    rdp.Aborta();
    return d;
}

QString Ref(const char* prefixo, int i) { return QStringLiteral("%1-%2").arg(QLatin1String(prefixo)).arg(i, 3, 10, QLatin1Char('0')); }

class BlocosNaPaginaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        orvteste::PreparaCatalogoRelatorios();
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (1, 'DISTRIBUIDORA PAULISTA', '11222333000181')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (2, 'AUTO PECAS SUL', '22333444000190')");
        ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Comissao, Comissao2, Ativo) values (1, 'ANA PAULA', 5, 2, 'S')");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'OFICINA DO ZE')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal, Inativa) values (100, 'DINHEIRO', 'N')");
    }
    // Orders of November 2026, the first of `itens[0]` lines of products RA-…, the next of RB-…, RC-…
    // What one case left for the next: every row that points to the generated products, then them.
    static void Limpa() {
        for (const char* t : {"ResumoEntrada", "ItemNF", "NF", "Devolucoes", "PedidosItens", "Pedidos"})
            ExecutaSQL(QStringLiteral("Delete From %1").arg(QLatin1String(t)));
        ExecutaSQL("Delete From Produtos Where CodPro >= 1000");
    }
    static void Pedidos(const QList<int>& itens) {
        Limpa();
        for (int n = 0; n < itens.size(); ++n) {
            const int ped = 501 + n;
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed) "
                       "values (?, 1, 1, '2026-11-10', 'N', 100, 0, 1000)",
                       {ped});
            const QByteArray prefixo = QByteArray("R") + char('A' + n);
            Produtos(prefixo.constData(), 1000 * (n + 1), itens[n]);
            for (int i = 1; i <= itens[n]; ++i)
                ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus) values (?, ?, 1, 100, 0, 50)",
                           {ped, 1000 * (n + 1) + i - 1});
        }
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        BancoTesteDb::TearDown();
    }
    // `n` products of references prefixo-001…, from code `primeiro` on.
    static void Produtos(const char* prefixo, int primeiro, int n) {
        for (int i = 1; i <= n; ++i)
            ExecutaSQL("Insert into Produtos (CodPro, CodFabr, CodProFabr, CodDescPro, CodUN, Estoque, Local, Inativo, PreVenda, PreCus) "
                       "values (?, 1, ?, 100, 'PC', 10, 'A1', 'N', 100, 50)",
                       {primeiro + i - 1, Ref(prefixo, i)});
    }
    static QStringList Refs(const char* prefixo, int n) {
        QStringList r;
        for (int i = 1; i <= n; ++i) r << Ref(prefixo, i);
        return r;
    }
    std::vector<TCasoBloco> Casos();
    std::vector<TCasoBloco> CasosFinanceiro();
};

std::vector<TCasoBloco> BlocosNaPaginaDb::Casos() {
    std::vector<TCasoBloco> casos;
    auto limpa = [](std::initializer_list<const char*>) { Limpa(); };

    // Entry summary: page 1's rows begin on line 9; the second invoice's group follows the first's rows.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "resumo de entrada";
        c.prepara = [=](int n) {
            limpa({"ResumoEntrada", "NF"});
            *k = n - 9;
            Produtos("RA", 1000, *k);
            Produtos("RB", 2000, 2);
            ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, Status, Tipo) values (1, '101', '2026-12-01', '2026-12-02', 'S', 0)");
            ExecutaSQL("Insert into NF (CodFor, NumNF, DtEmissao, DtEntrada, Status, Tipo) values (1, '102', '2026-12-01', '2026-12-02', 'S', 0)");
            for (int i = 1; i <= *k; ++i)
                ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (1, '101', ?, ?, 1, 10)",
                           {i, 1000 + i - 1});
            for (int i = 1; i <= 2; ++i)
                ExecutaSQL("Insert into ResumoEntrada (CodFor, NumNF, NumItem, CodPro, QtdEnt, PreCusAtu) values (1, '102', ?, ?, 1, 10)",
                           {i, 2000 + i - 1});
        };
        c.imprime = [] {
            return Documento(ConfiguraResumoEntrada, [](TImpressoraTexto& r) { ImprimeResumoEntrada(TFiltroResumoEntrada(), r); });
        };
        c.topo = "RELATORIO RESUMO DE ENTRADA DE NF";
        c.blocos = {{{"Nota Fiscal: 102", "ITEM", "-----"}, "RB-001"}};
        c.deslocamento = 2;
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }

    // Product entries by invoice: page 1's first invoice heading on line 7, its items from 9, five
    // closing lines, two blank; the second invoice's heading after them, then the grand totals.
    auto notas = [=](int primeira, const QList<int>& itens, const QList<int>& fornecedores) {
        limpa({"ItemNF", "NF"});
        int produto = 1000;
        for (int n = 0; n < itens.size(); ++n) {
            const QString num = QStringLiteral("%1%2").arg(QChar('A' + n)).arg(primeira, 3, 10, QLatin1Char('0'));
            ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, Status, Tipo, Modelo, TotalNota, TotalItens) "
                       "values (?, ?, '1', ?, '2026-12-02', 'S', 0, 1, 1000, 1000)",
                       {fornecedores[n], num, QDate(2026, 11, 1).addDays(n)});
            Produtos(n == 0 ? "RA" : "RB", produto, itens[n]);
            for (int i = 1; i <= itens[n]; ++i)
                ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, TotalItem) values (?, ?, ?, ?, 1, 1, 10, 10)",
                           {fornecedores[n], num, i, produto + i - 1});
            produto += 1000;
        }
    };
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "entradas de produtos por nota, cabeçalho da nota";
        c.prepara = [=](int n) {
            *k = n - 15;
            notas(1, {*k, 2}, {1, 2});
        };
        c.imprime = [] {
            return Documento([](TImpressoraTexto& r) { relatorios::estoque::ConfiguraEntProd(r, false); },
                             [](TImpressoraTexto& r) { relatorios::estoque::MontaEntProd(r, relatorios::estoque::TFiltroEntProd()); });
        };
        c.topo = "RELATORIO DE ENTRADA DE PRODUTOS";
        c.blocos = {{{"NOTA : B001", "Código"}, "RB-001"},
                    {{"TOTAL GERAL QUANTIDADE", "TOTAL GERAL NF", "TOTAL GERAL ITENS"}, "TOTAL GERAL ITENS C/ CUSTO"}};
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 59;
        casos.push_back(c);
        c.relatorio = "entradas de produtos por nota, fechamento da nota";
        c.prepara = [=](int n) {
            *k = n - 9;
            notas(1, {*k}, {1});
        };
        c.blocos = {{{"--------", "-------------", "Total Itens c/ Custo"}, "Total Nota Fiscal"},
                    {{"TOTAL GERAL QUANTIDADE", "TOTAL GERAL NF", "TOTAL GERAL ITENS"}, "TOTAL GERAL ITENS C/ CUSTO"}};
        c.linhas = [=] { return Refs("RA", *k); };
        casos.push_back(c);
    }
    // By supplier: the first supplier's line on 6, titles 7, invoices from 8; its subtotal, a blank
    // line, then the next supplier's line, titles and invoices.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "entradas de produtos por fornecedor";
        c.prepara = [=](int n) {
            *k = n - 11;
            QList<int> itens, fornecedores;
            for (int i = 0; i < *k; ++i) itens << 1, fornecedores << 1;
            itens << 1 << 1, fornecedores << 2 << 2;
            limpa({"ItemNF", "NF"});
            Produtos("RA", 1000, 1);
            for (int i = 0; i < itens.size(); ++i) {
                const int seq = fornecedores[i] == 1 ? i + 1 : i - *k + 1;
                const QString num = QStringLiteral("%1%2").arg(fornecedores[i] == 1 ? 'A' : 'B').arg(seq, 3, 10, QLatin1Char('0'));
                ExecutaSQL("Insert into NF (CodFor, NumNF, Serie, DtEmissao, DtEntrada, Status, Tipo, Modelo, TotalNota, TotalItens) "
                           "values (?, ?, '1', '2026-11-01', '2026-11-02', 'S', 0, 1, 1000, 1000)",
                           {fornecedores[i], num});
                ExecutaSQL("Insert into ItemNF (CodFor, NumNF, NumItem, CodPro, Qtd, QtdEmb, ValUnit, TotalItem) values (?, ?, 1, 1000, 1, 1, 10, 10)",
                           {fornecedores[i], num});
            }
        };
        c.imprime = [] {
            relatorios::estoque::TFiltroEntProd f;
            f.PorFornecedor = true;
            return Documento([](TImpressoraTexto& r) { relatorios::estoque::ConfiguraEntProd(r, true); },
                             [f](TImpressoraTexto& r) { relatorios::estoque::MontaEntProd(r, f); });
        };
        c.topo = "RELATORIO DE ENTRADA DE PRODUTOS POR FORNECEDOR";
        c.blocos = {{{"CODFOR : 2", "NumNF"}, "B001"}};
        c.linhas = [=] {
            QStringList l;
            for (int i = 1; i <= *k; ++i) l << QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0'));
            return l << "B001" << "B002";
        };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // Sales by product: rows from line 7, the two lines of totals after the last.
    {
        auto v = std::make_shared<relatorios::vendasproduto::TVendasPorProduto>();
        TCasoBloco c;
        c.relatorio = "vendas por produto";
        c.prepara = [=](int n) {
            *v = relatorios::vendasproduto::TVendasPorProduto();
            for (int i = 1; i <= n - 7; ++i) v->Produto(i, Ref("RA", i), "BOSCH", "VELA", 1).Qtd = 1;
        };
        c.imprime = [=] {
            return Documento(relatorios::vendasproduto::ConfiguraVendasPorProduto,
                             [=](TImpressoraTexto& r) { relatorios::vendasproduto::MontaVendasPorProduto(r, *v); });
        };
        c.topo = "Pr.Venda";
        c.blocos = {{{"----------"}, "TOTAIS"}};
        c.linhas = [=] { return Refs("RA", int(v->Produtos.size())); };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    // Products sold: the first order's heading on line 5, its titles on 7, rows from 8, its two
    // closing lines and a blank; the next order's heading after them.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "produtos vendidos";
        c.prepara = [=](int n) {
            *k = n - 11;
            Pedidos({*k, 2});
        };
        c.imprime = [] {
            return Documento(relatorios::saidaprodutos::ConfiguraSaida,
                             [](TImpressoraTexto& r) { relatorios::saidaprodutos::MontaSaida(r, relatorios::saidaprodutos::TFiltrosSaida()); });
        };
        c.topo = "Orvalis - VERSAO 6";
        c.blocos = {{{"PV : 502", "Cliente : 1", "Ref.Int."}, "RB-001"}, {{"TOTAIS : "}, "Total das Vendas"}};
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // Profitability by order: without a period the order's heading on line 5, titles on 6, lines
    // from 7, two closing lines and a blank; the next order's heading after them.
    namespace luc = relatorios::lucratividade;
    auto lucratividade = [](luc::TFiltrosLucratividade f) {
        return [f] { return Documento(luc::ConfiguraLucratividade, [f](TImpressoraTexto& r) { luc::MontaLucratividade(r, f); }); };
    };
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "lucratividade por pedido";
        c.prepara = [=](int n) {
            *k = n - 10;
            Pedidos({*k, 2});
        };
        c.imprime = lucratividade(luc::TFiltrosLucratividade());
        c.topo = "RELATORIO DE LUCRATIVIDADE";
        c.blocos = {{{"PV : 502", "Ref.Int."}, "RB-001"}, {{"TOTAIS : "}, "Total do Lucro"}};
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // With the period and the returns: one order of k lines from line 8, its closing, the totals
    // block of three lines; the returns' title two lines after it.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "lucratividade, devoluções no período";
        c.prepara = [=](int n) {
            *k = n - 18;
            Pedidos({*k});
            Produtos("RZ", 9000, 2);
            for (int i = 1; i <= 2; ++i)
                ExecutaSQL("Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev) "
                           "values (501, ?, ?, 1, 100, 0, '2026-11-20 10:00:00')",
                           {i, 9000 + i - 1});
        };
        luc::TFiltrosLucratividade f;
        f.DataIni = "01/11/2026", f.DataFin = "30/11/2026", f.Devolucoes = true;
        c.imprime = lucratividade(f);
        c.topo = "RELATORIO DE LUCRATIVIDADE";
        c.outroTopo = "PV        Cliente";   // the returns' pages after the first repeat only their heading
        c.blocos = {{{"DEVOLUCOES NO PERIODO :", "PV        Cliente"}, "RZ-001"}, {{"TOTAIS : "}, "Total do Lucro"}};
        c.linhas = [=] { return Refs("RA", *k) + Refs("RZ", 2); };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // By maker: the titles on line 5, a maker a line from 6, the two lines of totals after them.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "lucratividade por fabricante";
        c.prepara = [=](int n) {
            *k = n - 6;
            Pedidos({*k});
            ExecutaSQL("Delete From Fabricantes Where CodFabr >= 100");
            for (int i = 1; i <= *k; ++i) {
                ExecutaSQL("Insert into Fabricantes (CodFabr, DesFabr) values (?, ?)", {100 + i, Ref("FA", i)});
                ExecutaSQL("Update Produtos Set CodFabr = ? Where CodPro = ?", {100 + i, 1000 + i - 1});
                // Makers in sale order: the first sells most.
                ExecutaSQL("Update PedidosItens Set PreVenda = ? Where CodPro = ?", {1000 - i, 1000 + i - 1});
            }
        };
        luc::TFiltrosLucratividade f;
        f.Tipo = luc::TTipoLucratividade::PorFabricante;
        c.imprime = lucratividade(f);
        c.topo = "RELATORIO DE LUCRATIVIDADE";
        // The totals line holds only numbers: the total sale, Σ (1000 − i), is its anchor.
        c.blocosDoCaso = [=] {
            const int total = 1000 * *k - *k * (*k + 1) / 2;
            return std::vector<TCasoBloco::TBloco>{{{"---------"}, QStringLiteral(" %1,00 ").arg(total)}};
        };
        c.linhas = [=] {
            QStringList l;
            for (int i = 1; i <= *k; ++i) l << Ref("FA", i);
            return l;
        };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // Commissions by order: the first order's heading on line 7, its lines from 8; the order's
    // totals line, a blank line, the next order's heading and lines.
    namespace com = relatorios::comissoes;
    auto comissoes = [](com::TTipoComissao tipo) {
        return [tipo] {
            com::TFiltrosComissao f;
            f.Tipo = tipo;
            f.DataIni = "01/11/2026", f.DataFin = "30/11/2026";
            return Documento([tipo](TImpressoraTexto& r) { com::ConfiguraComissoes(r, tipo); },
                             [f](TImpressoraTexto& r) { com::MontaComissoes(r, f); });
        };
    };
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "comissões por pedido";
        c.prepara = [=](int n) {
            *k = n - 9;
            Pedidos({*k, 2});
            ExecutaSQL("Update Produtos Set Comissionado = 'I' Where CodPro >= 1000");
        };
        c.imprime = comissoes(com::TTipoComissao::Direta);
        c.topo = "RELATÓRIO DE COMISSÕES POR PEDIDOS";
        c.blocos = {{{"Pedido   Ref.Fabr."}, "RB-001"}, {{"Total vendas :"}, "Total devolução :"}};
        c.deslocamento = 1;
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // By the customer's seller: the period on 6, dashes on 7, the heading on 8, the first seller on
    // 9, a customer a line from 10; a blank line and the next seller before his customers.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "comissões cliente/vendedor";
        c.prepara = [=](int n) {
            *k = n - 11;
            Pedidos({1});
            ExecutaSQL("Update Produtos Set Comissionado = 'I' Where CodPro >= 1000");
            ExecutaSQL("Delete From Clientes Where CodCli >= 100");
            ExecutaSQL("Delete From Vendedores Where CodVen = 2");
            ExecutaSQL("Insert into Vendedores (CodVen, NomeVen, Comissao, Comissao2, Ativo) values (2, 'BRUNO COSTA', 3, 1, 'S')");
            ExecutaSQL("Delete From PedidosItens");
            ExecutaSQL("Delete From Pedidos");
            for (int i = 1; i <= *k + 2; ++i) {
                const bool primeiro = i <= *k;
                const int cli = (primeiro ? 100 : 200) + i;
                ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CodVen, Comissao) values (?, ?, ?, 1)",
                           {cli, primeiro ? Ref("CA", i) : Ref("CB", i - *k), primeiro ? 1 : 2});
                ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed) "
                           "values (?, 1, ?, '2026-11-10', 'N', 100, 0, 100)",
                           {600 + i, cli});
                ExecutaSQL("Insert into PedidosItens (CodPed, CodPro, Qtd, PreVenda, Desconto, PreCus) values (?, 1000, 1, 100, 0, 50)",
                           {600 + i});
            }
        };
        c.imprime = comissoes(com::TTipoComissao::ClienteVendedor);
        c.topo = "RELATÓRIO DE COMISSÕES CLIENTE/VENDEDOR";
        c.blocos = {{{"Vendedor : BRUNO COSTA"}, "CB-001"}, {{"Total vendas :"}, "Total vendas líquido :"}};
        c.linhas = [=] {
            QStringList l;
            for (int i = 1; i <= *k; ++i) l << Ref("CA", i);
            return l << "CB-001" << "CB-002";
        };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    // ABC curve by maker with its products: a group's dashes on line 9, its line on 10, dashes on
    // 11, the products' titles on 12 and the products from 13; the next maker's four lines after.
    {
        namespace abc = relatorios::curvaabc;
        auto curva = std::make_shared<abc::TCurvaABC>();
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "curva ABC por fabricante";
        c.prepara = [=](int n) {
            *k = n - 13;
            curva->Limpa();
            for (int i = 1; i <= *k + 2; ++i) {
                abc::TVendaCurva v;
                const bool primeiro = i <= *k;
                v.Grupo = primeiro ? 1 : 2;
                v.Nome = primeiro ? QStringLiteral("FABRICANTE UM") : QStringLiteral("FABRICANTE DOIS");
                v.CodPro = i;
                v.CodProFabr = primeiro ? Ref("RA", i) : Ref("RB", i - *k);
                v.DescProd = QStringLiteral("PRODUTO");
                v.Qtd = 1;
                v.Valor = primeiro ? 1000.0 - i : 10.0 - (i - *k);
                abc::SomaVenda(*curva, v, true);
            }
        };
        abc::TFiltrosCurva f;
        f.Tipo = abc::TTipoCurva::Fabricantes;
        f.PorValor = true;
        c.imprime = [=] {
            return Documento([f](TImpressoraTexto& r) { abc::ConfiguraCurva(r, f); },
                             [=](TImpressoraTexto& r) { abc::MontaCurva(r, f, *curva); });
        };
        c.topo = "ORVALIS - VERSAO 6";
        c.blocos = {{{"FABRICANTE DOIS", "-----", "Cod. Fabr."}, "RB-001"}, {{"-----"}, "TOTAL GERAL"}};
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 64;
        c.deslocamento = 1;
        casos.push_back(c);
    }
    // Commission by group: the heading on line 6, an order's lines from 7; the returns' title six
    // lines below the last sale, then the returned lines; the bands' summary three lines below the
    // last line.
    {
        namespace cg = relatorios::comissaogrupo;
        auto k = std::make_shared<int>(0);
        auto faixas = std::make_shared<QList<cg::TFaixa>>();
        TCasoBloco c;
        c.relatorio = "comissão por grupo, devoluções";
        c.prepara = [=](int n) {
            *k = n - 12;
            Pedidos({*k});
            // Returned in November from an October order.
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed) "
                       "values (499, 1, 1, '2026-10-20', 'N', 100, 0, 200)");
            Produtos("RZ", 9000, 2);
            for (int i = 1; i <= 2; ++i)
                ExecutaSQL("Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev) "
                           "values (499, ?, ?, 1, 100, 0, '2026-11-20 10:00:00')",
                           {i, 9000 + i - 1});
            faixas->clear();
            cg::TFaixa geral;
            geral.DescFin = 100, geral.Comissao = 1;
            faixas->append(geral);
        };
        c.imprime = [=] {
            cg::TFiltrosComissaoGrupo f;
            f.DataIni = "01/11/2026", f.DataFin = "30/11/2026";
            return Documento(cg::ConfiguraComissaoGrupo, [=](TImpressoraTexto& r) { cg::MontaComissaoGrupo(r, f, *faixas); });
        };
        c.topo = "Pedido  Vendedor";
        c.outroTopo = "Grupo                                         Vendas";   // the summary's own page
        c.blocos = {{{"DEVOLUCOES"}, "RZ-001"}, {{"Grupo                                         Vendas"}, "GRUPO GERAL"}};
        c.linhas = [=] { return Refs("RA", *k) + Refs("RZ", 2); };
        c.ultimaLinha = 61;
        casos.push_back(c);
        c.relatorio = "comissão por grupo, resumo das faixas";
        c.prepara = [=](int n) {
            *k = n - 9;
            Pedidos({*k});
            faixas->clear();
            cg::TFaixa geral;
            geral.DescFin = 100, geral.Comissao = 1;
            for (int g = 1; g <= 3; ++g) {
                cg::TFaixa b = geral;
                b.CodGrupo = 20 + g;
                b.DescGrupo = QStringLiteral("GRUPO %1").arg(g);
                faixas->append(b);
            }
            faixas->append(geral);
        };
        // The whole summary on one page: its heading and its four bands.
        c.blocos = {{{"Grupo                                         Vendas", "GRUPO 1 (", "GRUPO 2 (", "GRUPO 3 ("}, "GRUPO GERAL"}};
        c.linhas = [=] { return Refs("RA", *k); };
        casos.push_back(c);
    }
    // Sales by seller and maker: "Vendedores Internos" on line 6, the first seller on 7, his makers'
    // heading on 8 and his makers from 9; his two subtotal lines, a blank line, the next seller.
    {
        namespace vf = relatorios::vendfabr;
        auto linhas = std::make_shared<QList<vf::TLinhaVendFabr>>();
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "vendas por vendedor e fabricante";
        c.prepara = [=](int n) {
            *k = n - 11;
            linhas->clear();
            for (int i = 1; i <= *k + 2; ++i) {
                const bool primeiro = i <= *k;
                linhas->append({primeiro ? 1 : 2, primeiro ? QStringLiteral("ANA PAULA") : QStringLiteral("BRUNO COSTA"),
                                primeiro ? Ref("FA", i) : Ref("FB", i - *k), true, 1, 100});
            }
        };
        c.imprime = [=] {
            return Documento(vf::ConfiguraVendFabr, [=](TImpressoraTexto& r) { vf::MontaVendFabr(r, vf::TFiltrosVendFabr(), *linhas); });
        };
        c.topo = "ORVALIS VERSAO 6";
        c.blocos = {{{"Vendedor: BRUNO COSTA", "Fabricante"}, "FB-001"}, {{"Qtde. total vendida"}, "Total vendedores internos"}};
        c.linhas = [=] {
            QStringList l;
            for (int i = 1; i <= *k; ++i) l << Ref("FA", i);
            return l << "FB-001" << "FB-002";
        };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    // Returns statement, analytic: the heading on 6, dashes on 7, a returned line a line from 8 (the
    // k lines of order 501, then the returns of the cancelled 502 and 503), the two lines of totals,
    // a blank line; then the cancelled orders' freight and expenses with their totals.
    {
        namespace dv = relatorios::devolucoes;
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "extrato de devoluções, despesas dos cancelados";
        c.prepara = [=](int n) {
            *k = n - 13;
            Pedidos({*k});
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed, ValFrete, ValDespAce) "
                       "values (502, 1, 1, '2026-11-11', 'S', 100, 0, 100, 100, 11.11)");
            ExecutaSQL("Insert into Pedidos (CodPed, CodVen, CodCli, Data, Cancelado, CodFinal, Desconto, TotalPed, ValFrete, ValDespAce) "
                       "values (503, 1, 1, '2026-11-12', 'S', 100, 0, 100, 200, 22.22)");
            Produtos("RZ", 9000, 1);
            for (int i = 1; i <= *k; ++i)
                ExecutaSQL("Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev) "
                           "values (501, ?, ?, 1, 100, 0, '2026-11-20 10:00:00')",
                           {i, 1000 + i - 1});
            for (int ped : {502, 503})
                ExecutaSQL("Insert into Devolucoes (CodPed, ItemDev, CodPro, Qtd, PreVenda, Desconto, DataDev) "
                           "values (?, 1, 9000, 1, 100, 0, '2026-11-20 10:00:00')",
                           {ped});
        };
        c.imprime = [] {
            dv::TFiltrosDevolucoes f;
            f.Cancelamentos = false;
            return Documento([](TImpressoraTexto& r) { dv::ConfiguraDevolucoes(r, dv::TTipoExtrato::Analitico); },
                             [f](TImpressoraTexto& r) { dv::MontaDevolucoes(r, f); });
        };
        c.topo = "ORVALIS VERSAO 6";
        c.outroTopo = "\n";   // the cancelled orders' later pages begin with a blank line only
        c.blocos = {{{"Despesas ref. pedidos cancelados", "Pedido         Frete"}, "111,11"}, {{"222,22"}, "TOTAIS"}};
        c.linhas = [=] { return Refs("RA", *k); };
        c.ultimaLinha = 64;
        casos.push_back(c);
    }
    // The customer's account list of his record: headings down to line 12, a title a line from 13, a
    // blank line and the totals' two lines.
    {
        auto titulos = std::make_shared<QList<TTituloFicha>>();
        TCasoBloco c;
        c.relatorio = "ficha do cliente, contas a receber";
        c.prepara = [=](int n) {
            titulos->clear();
            for (int i = 1; i <= n - 14; ++i) {
                TTituloFicha t;
                t.Documento = Ref("DC", i);
                t.Emissao = t.Vencimento = QDate(2026, 11, 1);
                t.Valor = 1.01;
                titulos->append(t);
            }
        };
        c.imprime = [=] {
            TFichaCliente f;
            f.Codigo = 1, f.Nome = QStringLiteral("OFICINA DO ZE");
            return Documento([](TImpressoraTexto& r) { r.Config.TamanhoQteColunas = 111; },
                             [=](TImpressoraTexto& r) { ImprimeContasCliente(r, f, TTipoConta::Receber, TFaixasImpressao(), *titulos); });
        };
        c.topo = "RELATORIO DE CONTAS A RECEBER";
        // The total of the titles is the totals' anchor: 1,01 each.
        c.blocosDoCaso = [=] {
            const QString total = QString::number(1.01 * titulos->size(), 'f', 2).replace('.', ',');
            return std::vector<TCasoBloco::TBloco>{{{"-----------"}, QStringLiteral(" %1").arg(total)}};
        };
        c.linhas = [=] {
            QStringList l;
            for (const TTituloFicha& t : *titulos) l << t.Documento;
            return l;
        };
        c.ultimaLinha = 61;
        casos.push_back(c);
    }
    // The chart of accounts: the credit type on line 8, the first group on 9, its accounts from 10;
    // the next group's heading after them, its accounts below it.
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        c.relatorio = "plano de contas";
        c.prepara = [=](int n) {
            *k = n - 10;
            ExecutaSQL("Delete From PlanoCtContas Where CodGrupo > 0");
            ExecutaSQL("Delete From PlanoCtGrupos Where CodGrupo > 0");
            ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (1, 'C', 'GRUPO UM')");
            ExecutaSQL("Insert into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) values (2, 'C', 'GRUPO DOIS')");
            for (int i = 1; i <= *k + 2; ++i)
                ExecutaSQL("Insert into PlanoCtContas (CodConta, CodGrupo, DescConta) values (?, ?, ?)",
                           {1000 + i, i <= *k ? 1 : 2, i <= *k ? Ref("CA", i) : Ref("CB", i - *k)});
        };
        c.imprime = [] {
            std::shared_ptr<TDocumentoTexto> visto;
            DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
            TImpressoraTexto rdp;
            try {
                ImprimePlanoContas(rdp);
            } catch (...) {
                DefineVisualizador(nullptr);
                throw;
            }
            DefineVisualizador(nullptr);
            return visto;
        };
        c.topo = "PLANO DE CONTAS";
        c.blocos = {{{"GRUPO DOIS"}, "CB-001"}};
        c.linhas = [=] {
            QStringList l;
            for (int i = 1; i <= *k; ++i) l << Ref("CA", i);
            return l << "CB-001" << "CB-002";
        };
        c.ultimaLinha = 59;
        casos.push_back(c);
    }
    return casos;
}

// The cash flow, the daily cashier movement, the card receipts and the receivables report.
std::vector<TCasoBloco> BlocosNaPaginaDb::CasosFinanceiro() {
    std::vector<TCasoBloco> casos;
    auto moeda = [](const char* mascara, double v) { return FormataAlinhado(QString::fromLatin1(mascara), v); };

    // The cash flow's grid: the heading on line 7, a day a line from 8, two lines below the last
    // day its grand total.
    {
        auto grade = std::make_shared<QVector<QStringList>>();
        TCasoBloco c;
        c.relatorio = "fluxo de caixa, total geral";
        c.prepara = [=](int n) {
            grade->clear();
            for (int i = 0; i < n - 8; ++i) {
                relatorios::fluxo::TDiaFluxo d;
                d.Data = QDate(2026, 1, 1).addDays(i);
                d.Receber = 1000 + i;
                d.Saldo = 100000 + i;
                grade->append(relatorios::fluxo::CelulasDia(d));
            }
        };
        c.imprime = [=] {
            std::shared_ptr<TDocumentoTexto> visto;
            DefineVisualizador([&](std::shared_ptr<TDocumentoTexto> d) { visto = d; });
            relatorios::fluxo::ImprimeFluxo(*grade);
            DefineVisualizador(nullptr);
            return visto;
        };
        c.topo = "RELATÓRIO DE FLUXO DE CAIXA";
        c.blocosDoCaso = [=] {
            return std::vector<TCasoBloco::TBloco>{{{}, QStringLiteral("TOTAL GERAL : ") + grade->last().value(5)}};
        };
        c.linhas = [=] {
            QStringList l;
            for (const QStringList& d : *grade) l << d.value(0);
            return l;
        };
        c.ultimaLinha = 60;
        c.deslocamento = 2;
        casos.push_back(c);
    }
    // A day's detail: "Recebiveis" on line 7, a blank line, the places of payment from 9, the
    // cheques, the cards and the receivables' total; a blank line, "Pagamentos", a blank line, the
    // suppliers, their total, a blank line and the balance.
    namespace fl = relatorios::fluxo;
    auto detalhe = std::make_shared<fl::TDetalheDia>();
    auto imprimeDetalhe = [=] {
        const QString titulo = QStringLiteral("DETALHE DO FLUXO DO DIA 18/12/2026");
        return Documento([=](TImpressoraTexto& r) { fl::ConfiguraFluxo(r, titulo); },
                         [=](TImpressoraTexto& r) { fl::MontaDetalheDia(r, titulo, *detalhe); });
    };
    auto preparaDetalhe = [=](int locais) {
        *detalhe = fl::TDetalheDia();
        for (int i = 1; i <= locais; ++i) detalhe->Locais.append({Ref("LP", i), 1.01});
        detalhe->Cheques = 1234.56;
        detalhe->Cartoes = 2000;
        for (int i = 1; i <= 2; ++i) detalhe->Fornecedores.append({Ref("FO", i), 500});
    };
    auto linhasDetalhe = [=] {
        QStringList l;
        for (const auto& p : detalhe->Locais) l << p.first;
        for (const auto& p : detalhe->Fornecedores) l << p.first;
        return l;
    };
    {
        TCasoBloco c;
        c.relatorio = "detalhe do fluxo, total dos recebíveis";
        c.prepara = [=](int n) { preparaDetalhe(n - 9); };
        c.imprime = imprimeDetalhe;
        c.topo = "DETALHE DO FLUXO DO DIA";
        c.blocosDoCaso = [=] {
            return std::vector<TCasoBloco::TBloco>{
                {{"Total cheques", "Total cartoes"}, QStringLiteral("Total:") + moeda("############0.00", detalhe->Receber())}};
        };
        c.linhas = linhasDetalhe;
        c.ultimaLinha = 64;
        casos.push_back(c);
        c.relatorio = "detalhe do fluxo, pagamentos";
        c.prepara = [=](int n) { preparaDetalhe(n - 13); };
        c.blocosDoCaso = [] {
            return std::vector<TCasoBloco::TBloco>{{{"Pagamentos"}, "FO-001"}, {{"Total:"}, "Saldo(Recebiveis-pagamentos)"}};
        };
        casos.push_back(c);
    }

    // The daily movement: the period on line 4, the first opening's line on 7; without entries a
    // blank line and its payment forms from 9, its total; two blank lines and the next opening.
    namespace md = relatorios::movdiaria;
    auto mov = std::make_shared<md::TMovDiaria>();
    auto imprimeMov = [=] {
        md::TFiltroMovDiaria f;
        f.Inicio = QDate(2026, 12, 1), f.Fim = QDate(2026, 12, 18);
        return Documento(md::ConfiguraMovDiaria, [=](TImpressoraTexto& r) { md::MontaMovDiaria(r, f, *mov); });
    };
    // An opening of `formas` payment forms prefixo-001… of 1,01 each (and as many entries when
    // `lancamentos`), then the period's totals under their own names.
    auto abertura = [](int tr, const char* usuario, const char* prefixo, int formas, bool lancamentos) {
        md::TAberturaMov a;
        a.CodTr = tr, a.Usuario = QString::fromLatin1(usuario), a.Data = QDate(2026, 12, 15), a.Fechado = "S";
        for (int i = 1; i <= formas; ++i) {
            a.Formas.append({100 + i, lancamentos ? QStringLiteral("DINHEIRO") : Ref(prefixo, i), 1.01});
            if (lancamentos) a.Lancamentos.append({i, "08:00:00", Ref(prefixo, i), "DINHEIRO", 1.01});
        }
        if (lancamentos) a.Formas = {{100, "DINHEIRO", 1.01 * formas}};
        return a;
    };
    auto totaisMov = [=] {
        mov->Totais = {{100, "TG-001", 1000}, {101, "TG-002", 2000}};
    };
    auto linhasMov = [=] {
        QStringList l;
        for (const md::TAberturaMov& a : mov->Aberturas) {
            for (const md::TFormaMov& f : a.Formas)
                if (a.Lancamentos.isEmpty()) l << f.DesFinal;
            for (const md::TLancamentoMov& e : a.Lancamentos) l << e.Historico;
        }
        return l << "TG-001" << "TG-002";
    };
    {
        TCasoBloco c;
        c.relatorio = "movimentação diária, abertura";
        c.prepara = [=](int n) {
            mov->Aberturas = {abertura(41, "ANA", "FA", n - 12, false), abertura(42, "BETO", "FB", 2, false)};
            totaisMov();
        };
        c.imprime = imprimeMov;
        c.topo = "MOVIMENTAÇÃO DIÁRIA";
        c.blocos = {{{"42 - BETO - 15/12/2026 - Fechado"}, "FB-001"}, {{"TOTAL GERAL"}, "TG-001"}, {{"______________"}, "3000,00"}};
        c.linhas = linhasMov;
        c.ultimaLinha = 61;
        casos.push_back(c);
        // With the entries: the opening's line, the entries' heading and its first entry.
        c.relatorio = "movimentação diária, abertura com lançamentos";
        c.prepara = [=](int n) {
            mov->Aberturas = {abertura(41, "ANA", "LA", n - 14, true), abertura(42, "BETO", "LB", 2, true)};
            totaisMov();
        };
        c.blocos = {{{"42 - BETO - 15/12/2026 - Fechado", "Lanc. Hora"}, "LB-001"}, {{"TOTAL GERAL"}, "TG-001"}};
        casos.push_back(c);
        // The period's totals: three lines below the last opening's total their title, a blank
        // line, the first form.
        c.relatorio = "movimentação diária, total geral";
        c.prepara = [=](int n) {
            mov->Aberturas = {abertura(41, "ANA", "FA", n - 13, false)};
            totaisMov();
        };
        c.blocos = {{{"TOTAL GERAL"}, "TG-001"}, {{"______________"}, "3000,00"}};
        casos.push_back(c);
    }

    // Card receipts: the heading on line 7, a receipt a line from 8, the two lines of totals; three
    // lines below them the summary by brand, its heading and the brand's line.
    {
        auto linhas = std::make_shared<QVector<cartoes::TLinhaCartao>>();
        TCasoBloco c;
        c.relatorio = "lançamentos de cartão, resumo por bandeiras";
        c.prepara = [=](int n) {
            linhas->clear();
            for (int i = 1; i <= n - 12; ++i) {
                cartoes::TLinhaCartao l;
                l.IdLan = i, l.CodCli = 1, l.NomeCli = "OFICINA DO ZE";
                l.NumParcela = 1, l.Parcelas = 1;
                l.Data = QDate(2026, 12, 1), l.Vencimento = QDate(2026, 12, 31);
                l.IdCxa = 50;
                l.DesBan = "BANDEIRA ELO NACIONAL";
                l.Total = l.ValorOriginal = 1234.56;
                l.ValorParc = 1200;
                linhas->append(l);
            }
        };
        c.imprime = [=] {
            TImpressoraTexto rdp;
            try {
                cartoes::ImprimeLancamentosCartao(rdp, *linhas);
            } catch (...) {
                rdp.Aborta();
                throw;
            }
            auto d = rdp.Documento();
            rdp.Aborta();
            return d;
        };
        c.topo = "LANCAMENTOS EM CARTÃO";
        c.blocos = {{{"RESUMO POR BANDEIRAS", "BANDEIRA    "}, "ELO NACIONA"},
                    {{"DIFERENCA DE VALORES", "TOTAL VALOR ORIGINAL"}, "TOTAL VALOR PARCELAS"}};
        c.linhas = [=] {
            QStringList l;
            for (const cartoes::TLinhaCartao& x : *linhas) l << ZerosEsquerda(QString::number(x.IdLan), 6) + " ";
            // One brand: the summary's title is never repeated, nor left at a page's foot.
            return l << "RESUMO POR BANDEIRAS";
        };
        c.ultimaLinha = 58;
        casos.push_back(c);
    }

    // The receivables report: the header, a blank line and the filter block down to the dashes on
    // line 12, the first group from 13.
    namespace cr = relatorios::ctreceb;
    auto limpaReceb = [] {
        for (const char* t : {"Cheques", "CtItRec", "CtReceb"}) ExecutaSQL(QStringLiteral("Delete From %1").arg(QLatin1String(t)));
        ExecutaSQL("Update or Insert into Clientes (CodCli, NomeCli) values (201, 'CLIENTE A') Matching (CodCli)");
        ExecutaSQL("Update or Insert into Clientes (CodCli, NomeCli) values (202, 'CLIENTE B') Matching (CodCli)");
    };
    // `n` instalments of 1,01 of the customer, documents prefixo-001…, due (and, when `pagto`, paid) on the day.
    auto parcelas = [](int cli, const char* prefixo, int n, const QDate& venc, const QDate& pagto = QDate()) {
        for (int i = 1; i <= n; ++i) {
            const QString doc = Ref(prefixo, i);
            ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (?, ?, '2026-11-01', 1.01, 100)", {cli, doc});
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, DataPagto, ValPagto, Inativa) "
                       "values (?, ?, 1, ?, 1.01, ?, ?, ?, 'N')",
                       {cli, doc, doc + "/1", venc, pagto.isValid() ? QVariant(pagto) : QVariant(),
                        pagto.isValid() ? QVariant(1.01) : QVariant()});
        }
    };
    auto receb = [](std::function<void(cr::TEstadoRelCtReceb&)> ajusta) {
        return [ajusta] {
            cr::TEstadoRelCtReceb e;
            ajusta(e);
            return Documento(cr::ConfiguraCtReceb, [e](TImpressoraTexto& r) { cr::MontaCtReceb(r, e, 2, zcnOrvalis()); });
        };
    };
    const QDate dia1(2026, 12, 1), dia2(2026, 12, 2);
    {
        auto k = std::make_shared<int>(0);
        TCasoBloco c;
        // By due date: a blank line, the date, the titles, the rows from 16; the subtotal's two lines.
        c.relatorio = "contas a receber por vencimento";
        c.prepara = [=](int n) {
            limpaReceb();
            *k = n - 18;
            parcelas(201, "RA", *k, dia1);
            parcelas(202, "RB", 2, dia2);
        };
        c.imprime = receb([](cr::TEstadoRelCtReceb&) {});
        c.topo = "RELATORIO DE CONTAS A RECEBER";
        c.blocos = {{{"VENCIMENTO : 02/12/2026", "Cliente"}, "RB-001"}};
        c.linhas = [=] { return Refs("RA", *k) + Refs("RB", 2); };
        c.ultimaLinha = 60;
        c.deslocamento = 1;
        casos.push_back(c);
        // By customer: the customer's two lines, the titles, the rows from 17; the subtotal; the
        // separator's line, then the next customer's.
        c.relatorio = "contas a receber por cliente";
        c.prepara = [=](int n) {
            limpaReceb();
            *k = n - 20;
            parcelas(201, "RA", *k, dia1);
            parcelas(202, "RB", 2, dia2);
        };
        c.imprime = receb([](cr::TEstadoRelCtReceb& e) { e.EscolheAgrupa(cr::TAgrupa::Cliente); });
        c.blocos = {{{"CLIENTE : 202 - CLIENTE B", "Vencimento"}, "RB-001"}};
        c.ultimaLinha = 58;
        c.deslocamento = 0;
        casos.push_back(c);
        // By payment date: a blank line, the date, the titles, the rows from 16.
        c.relatorio = "contas recebidas por pagamento";
        c.prepara = [=](int n) {
            limpaReceb();
            *k = n - 18;
            parcelas(201, "RA", *k, dia1, dia1);
            parcelas(202, "RB", 2, dia2, dia2);
        };
        c.imprime = receb([](cr::TEstadoRelCtReceb& e) {
            e.EscolheTipoConta(cr::kContasRecebidas, QDate(2026, 12, 18));
            e.EscolheAgrupa(cr::TAgrupa::Pagamentos);
        });
        c.topo = "RELATORIO DE CONTAS RECEBIDAS";
        c.blocos = {{{"PAGAMENTO : 02/12/2026", "Cliente             Documento"}, "RB-001"}};
        c.ultimaLinha = 60;
        c.deslocamento = 1;
        casos.push_back(c);
        // Overdue with interest: two blank lines, the customer's two lines, the titles, the rows
        // from 18; the subtotal a line below the last, a blank line, then the next customer's
        // block from its own blank line.
        c.relatorio = "inadimplentes com juros";
        c.prepara = [=](int n) {
            limpaReceb();
            *k = n - 21;
            parcelas(201, "RA", *k, dia1);
            parcelas(202, "RB", 2, dia2);
        };
        c.imprime = receb([](cr::TEstadoRelCtReceb& e) {
            e.EscolheTipoConta(cr::kInadimplentesJuros, QDate(2026, 12, 18));
            e.DataRef = "18/12/2026";
        });
        c.topo = "RELATORIO DE INADIMPLÊNCIA";
        c.blocos = {{{"CLIENTE : 202 - CLIENTE B", "CNPJ :", "Vencimento"}, "RB-001"}};
        c.ultimaLinha = 59;
        c.deslocamento = 1;
        casos.push_back(c);
        // The summary by payment form: one group of rows from 16, its subtotal, the three lines of
        // totals; three lines below them the title and a form a line.
        c.relatorio = "contas a receber, resumo por finalizadoras";
        c.prepara = [=](int n) {
            limpaReceb();
            *k = n - 24;
            parcelas(201, "RA", *k, dia1);
        };
        c.imprime = receb([](cr::TEstadoRelCtReceb&) {});
        c.topo = "RELATORIO DE CONTAS A RECEBER";
        c.blocos = {{{"Resumo por finalizadoras"}, "DINHEIRO"}};
        c.linhas = [=] { return Refs("RA", *k); };
        c.ultimaLinha = 60;
        c.deslocamento = 0;
        casos.push_back(c);
        // The cheques to receive after the by-customer totals: three lines below them the title,
        // two lines further the headings, a cheque a line.
        c.relatorio = "contas a receber, cheques a receber";
        c.prepara = [=](int n) {
            limpaReceb();
            *k = n - 24;
            parcelas(201, "RA", *k, dia1);
            for (int i = 1; i <= 2; ++i)
                ExecutaSQL("Insert into Cheques (Item, CodCli, NumBco, NumAgencia, NumCheque, DataVenc, DataEntr, Valor, Emitente, Status) "
                           "values (?, 201, '001', '1234', ?, '2026-12-20', '2026-12-01', 1500, 'CLIENTE A', 'C')",
                           {i, QStringLiteral("90000%1").arg(i)});
        };
        c.imprime = receb([](cr::TEstadoRelCtReceb& e) {
            e.EscolheAgrupa(cr::TAgrupa::Cliente);
            e.EscolheCheques(true);
        });
        c.blocos = {{{"RELAÇÃO DE CHEQUES A RECEBER", "Nome do cliente"}, "900001"}};
        c.linhas = [=] { return Refs("RA", *k) << "900002"; };
        c.ultimaLinha = 60;
        casos.push_back(c);
    }
    return casos;
}

TEST_F(BlocosNaPaginaDb, CadaBlocoFicaInteiroNaPagina) {
    DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    std::vector<TCasoBloco> casos = Casos();
    for (const TCasoBloco& c : CasosFinanceiro()) casos.push_back(c);
    for (const TCasoBloco& c : casos) {
        for (int n = 55; n <= 66; ++n) {
            SCOPED_TRACE(std::string(c.relatorio) + ", bloco na linha " + std::to_string(n));
            c.prepara(n);
            std::shared_ptr<TDocumentoTexto> d;
            try {
                d = c.imprime();
            } catch (const EOrvalis& e) {
                ADD_FAILURE() << e.Mensagem().toStdString();
                continue;
            }
            ASSERT_TRUE(d);
            TLugar inicio;
            VerificaPaginas(c, *d, inicio);
            if (n == 55) {
                EXPECT_EQ(inicio.pagina, 0);
                EXPECT_EQ(inicio.linha + 1, n + c.deslocamento) << "o bloco não começa onde o caso o põe";
            }
        }
    }
}

}  // namespace
