// Quotations and orders to suppliers at their largest: the quotation spreadsheet of a 2,000-item
// purchase order written and read back, the comparison of ten suppliers' quotations over those 2,000
// items, the PDF page of a 200-item order to a supplier; and for electronic quotations twenty
// suppliers' answers compared, the orders of twenty winners generated, and "Consultar Âncora" of 200
// items against a stand-in of the network's service on loopback.
//
//   bench_cotacoes
//
// The database is generated inside Firebird into /tmp/orvalis-bench-cotacoes-<schema version>.fdb
// (ORVALIS_BENCH_COTACOES_BD to change) and reused by later runs; delete it to generate it again.
//
// Measured (p50/p95 in milliseconds as counters):
//   - Exporta2000: the .xlsx of the order's 2,000 items; target < 2 s;
//   - Importa2000: that workbook read and matched to the items; target < 2 s;
//   - Compara10x2000: ten quotations side by side over the 2,000 items; target < 1 s;
//   - PdfOrdem200: the PDF page of a 200-item order to a supplier; target < 1 s;
//   - ComparaEletronica20x2000: the electronic comparison loaded (items, answers, winners); target < 1 s;
//   - Gera20Ordens: the orders of 20 winners, in a transaction rolled back after each round; target < 2 s;
//   - ConsultaAncora200: 200 product searches, the simulated order and the quotation rewritten; target < 5 s;
//     with the stand-in answering at once or after a 20 ms round trip;
//   - BuscaAncora200: the 200 product searches alone, one call per product against in blocks.
#include "ApoioBench.h"
#include "Escala.h"
#include "catalog/RedeAncora.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Configuracao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "purchasing/orders/ComparaCotacoes.h"
#include "purchasing/orders/CotacaoEletronica.h"
#include "purchasing/orders/ImpressaoOrdemCompra.h"
#include "purchasing/orders/PedidosCompra.h"
#include "purchasing/orders/PlanilhaCotacao.h"
#include "shell/AtualizaBanco.h"
#include "shell/BancoNovo.h"
#include "support/ServicoSubstituto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>
#include <cstdio>
#include <vector>

using namespace orv;
using namespace orv::compras;

namespace {

const int kItens = orvbench::Tamanho(2000, 50);
const int kFornecedores = 10;
const int kItensOrdem = orvbench::Tamanho(200, 20);
const int kRespondentes = orvbench::Tamanho(20, 3);
const int kItensAncora = orvbench::Tamanho(200, 10);
QString g_arquivo;

// Order 1 answered by twenty suppliers with every winner set; order 2 priced by the network.
void GeraEletronicas(QSqlDatabase db) {
    ExecutaSQL(QStringLiteral("Update Produtos Set CNA = 'C' || CodPro"), {}, db);
    ExecutaSQL(QStringLiteral("Insert Into Vendedores (CodVen, NomeVen, Ativo, OrcamentoCorrente) Values (1, 'COMPRADOR', 'S', 0)"),
               {}, db);
    ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data) Values (2, CURRENT_DATE)"), {}, db);
    orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PEDIDODECOMPRAITENS (CODPEDCOMPRA, "
                                       "CODPRO, QTDE, PRECUS, COTAR) VALUES (2, :I, 2, 10, 'S'); I = I + 1; END")
                            .arg(kItensAncora));
    for (int f = 1; f <= kRespondentes; ++f) {
        if (f > kFornecedores)
            ExecutaSQL(QStringLiteral("Insert Into Fornecedores (CodFor, NomeFor) Values (?, ?)"),
                       {f, QStringLiteral("FORNECEDOR %1").arg(f)}, db);
        ExecutaSQL(QStringLiteral("Insert Into CotacaoFornecedor (CodCotacao, CodPedCompra, CodFor, Status) Values (?, 1, ?, 0)"),
                   {f, f}, db);
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO COTACAOFORNECEDORPROD (CODCOTACAO, "
                                           "CODPRO, QTD, PRECO) VALUES (%2, :I, 3, 1000 + MOD(:I * %2, 97)); I = I + 1; END")
                                .arg(kItens)
                                .arg(f));
    }
    ExecutaSQL(QStringLiteral("Insert Into CotacaoFornecedor (CodCotacao, CodPedCompra, CodFor, Status) Values (?, 2, 1, 0)"),
               {kRespondentes + 1}, db);
    ExecutaSQL(QStringLiteral("Update PedidoDeCompraItens Set CodForVenc = Mod(CodPro, ?) + 1 Where CodPedCompra = 1"),
               {kRespondentes}, db);
}

void Gera() {
    std::fprintf(stderr, "Gerando as cotações em %s ...\n", qPrintable(g_arquivo));
    TParametrosConexao p;
    p.PathBD = g_arquivo + QStringLiteral(".novo");
    QFile::remove(p.PathBD);
    orvbench::NovoBanco(p);
    p.UsuarioBD = QStringLiteral("SYSDBA");
    p.SenhaBD = Instalacao::SenhaAdministrador1();
    {
        QSqlDatabase db = AbreConexao(p, QStringLiteral("gera"));
        ExecutaSQL(QStringLiteral("Insert Into Fabricantes (CodFabr, DesFabr) Values (1, 'FABRICANTE UM')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into GrupoProd (CodGru, ApelidoGru, DescGru) Values (1, 'G', 'GRUPO')"), {}, db);
        ExecutaSQL(QStringLiteral("Insert Into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) "
                                  "Values (1, 'PECA DE REPOSICAO', 1, 1, 0)"),
                   {}, db);
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN "
                                           "INSERT INTO PRODUTOS (CODPRO, CODPROFABR, CODFABR, CODDESCPRO, PREVENDA, PRECUS, "
                                           "ESTOQUE, INATIVO) VALUES (:I, 'P-' || :I, 1, 1, 20, 10, 0, 'N'); I = I + 1; END")
                                .arg(kItens));
        ExecutaSQL(QStringLiteral("Insert Into PedidoDeCompra (CodPedCompra, Data) Values (1, CURRENT_DATE)"), {}, db);
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO PEDIDODECOMPRAITENS (CODPEDCOMPRA, "
                                           "CODPRO, QTDE, PRECUS, COTAR) VALUES (1, :I, 3, 1234.5, 'S'); I = I + 1; END")
                                .arg(kItens));
        for (int f = 1; f <= kFornecedores; ++f) {
            ExecutaSQL(QStringLiteral("Insert Into Fornecedores (CodFor, NomeFor) Values (?, ?)"),
                       {f, QStringLiteral("FORNECEDOR %1").arg(f)}, db);
            ExecutaSQL(QStringLiteral("Insert Into Cotacoes (CodCotacao, CodPedCompra, CodFor, VlrParcial, VlrTotal) "
                                      "Values (?, 1, ?, 1000, ?)"),
                       {f, f, 1000 + f * 10}, db);
            orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (:I <= %1) DO BEGIN INSERT INTO COTACOESITENS (CODCOTACAO, "
                                               "CODPRO, VLRUNIT, DESCONTO, IPI) VALUES (%2, :I, 1000 + MOD(:I * %2, 97), "
                                               "MOD(:I, 10), 5); I = I + 1; END")
                                    .arg(kItens)
                                    .arg(f));
        }
        GeraEletronicas(db);
        FechaConexao(QStringLiteral("gera"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gera"));
    QFile::remove(g_arquivo);
    QFile::rename(g_arquivo + QStringLiteral(".novo"), g_arquivo);
}

bool Abre(benchmark::State& state) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return false;
    }
    AbreConexao(orvbench::ParametrosBench(g_arquivo, servidor));
    cdsConfig().Carrega();
    return true;
}

template <typename F>
void Mede(benchmark::State& state, F&& passo) {
    std::vector<double> ms;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        if (!passo()) break;
        ms.push_back(c.nsecsElapsed() / 1e6);
    }
    orvbench::Percentis(state, ms);
}

void Exporta2000(benchmark::State& state) {
    if (!Abre(state)) return;
    const auto itens = ItensPedidoCompra(1);
    QTemporaryDir dir;
    const QString f = QDir(dir.path()).filePath(QStringLiteral("cotacao.xlsx"));
    Mede(state, [&] {
        ExportaPlanilhaCotacao(f, itens, TCodigoImpressao::CodigoFabricante, true);
        return true;
    });
    FechaConexao();
}

void Importa2000(benchmark::State& state) {
    if (!Abre(state)) return;
    const auto itens = ItensPedidoCompra(1);
    QTemporaryDir dir;
    const QString f = QDir(dir.path()).filePath(QStringLiteral("cotacao.xlsx"));
    ExportaPlanilhaCotacao(f, itens, TCodigoImpressao::CodigoFabricante, true);
    Mede(state, [&] {
        const auto r = CasaPlanilhaCotacao(LePlanilhaCotacao(f), itens, TCodigoImpressao::CodigoFabricante);
        if (r.Precos.size() != int(itens.size())) {
            state.SkipWithError("a planilha não trouxe todos os preços");
            return false;
        }
        return true;
    });
    FechaConexao();
}

void Compara10x2000(benchmark::State& state) {
    if (!Abre(state)) return;
    const auto itens = ItensPedidoCompra(1);
    Mede(state, [&] {
        const TComparativo c = MontaComparativo(1, itens);
        if (c.Fornecedores.size() != size_t(kFornecedores) || c.Linhas.size() != itens.size()) {
            state.SkipWithError("o comparativo não veio inteiro");
            return false;
        }
        return true;
    });
    FechaConexao();
}

void PdfOrdem200(benchmark::State& state) {
    TDadosImpressaoOrdem d;
    d.Ordem.Codigo = 58;
    d.Ordem.NomeFor = QStringLiteral("FORNECEDOR 1");
    d.Empresa = QStringLiteral("AUTO PECAS ORVALIS");
    std::vector<TItemOrdemCompra> itens;
    for (int i = 1; i <= kItensOrdem; ++i) {
        TItemOrdemCompra x;
        x.CodPro = i;
        x.CodProFabr = QStringLiteral("P-%1").arg(i);
        x.Descricao = QStringLiteral("PECA DE REPOSICAO");
        x.Fabricante = QStringLiteral("FABRICANTE UM");
        x.Qtde = 3;
        x.Precus = 1234.5;
        itens.push_back(x);
    }
    QTemporaryDir dir;
    const QString f = QDir(dir.path()).filePath(QStringLiteral("OrdemCompra.pdf"));
    Mede(state, [&] {
        GravaPdf(RelatorioOrdemCompra(d, itens), f);
        return true;
    });
}

void ComparaEletronica20x2000(benchmark::State& state) {
    if (!Abre(state)) return;
    Mede(state, [&] {
        const auto itens = CarregaComparativo(1);
        if (itens.size() != size_t(kItens) || itens.front().Respostas.size() != size_t(kRespondentes)) {
            state.SkipWithError("o comparativo não veio inteiro");
            return false;
        }
        return true;
    });
    FechaConexao();
}

void Gera20Ordens(benchmark::State& state) {
    if (!Abre(state)) return;
    Mede(state, [&] {
        IniciaTransacao();
        const auto ordens = GeraOrdensCompra(1, 1);
        DesfazTransacao();
        if (ordens.size() != size_t(kRespondentes)) {
            state.SkipWithError("não saiu uma ordem por vencedor");
            return false;
        }
        return true;
    });
    FechaConexao();
}

// The stand-in of the network's service: the search answers every product it was asked for, each
// under its own CNA, as the network does; the simulated order answers all the items. Each answer
// comes after `latenciaMs`, a round trip to the network over the shop's internet link (0: loopback
// as it is).
void RespondeComoARede(orvteste::TServicoSubstituto& s, int latenciaMs) {
    QString simulacao = QStringLiteral("<Retorno><Cabecalho/><Itens>");
    for (int i = 1; i <= kItensAncora; ++i)
        simulacao += QStringLiteral("<Item><S>%1</S><Cna>C%1</Cna><A/><B/><C/><D/><Q1>2</Q1><Q2>2</Q2><P>12,34</P></Item>").arg(i);
    simulacao += QStringLiteral("</Itens></Retorno>");
    const QByteArray ordem = orvteste::RespostaAncora(simulacao, QString());
    s.DefineResponde([ordem, latenciaMs](const QByteArray& pedido) {
        if (latenciaMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latenciaMs));
        if (pedido.contains("GerarOrdemCompra")) return ordem;
        static const QRegularExpression cna(QStringLiteral("&lt;CNA&gt;(.*?)&lt;/CNA&gt;"));
        QString produtos;
        for (auto it = cna.globalMatch(QString::fromUtf8(pedido)); it.hasNext();)
            produtos += QStringLiteral("<Produto><Cna>%1</Cna><Descricao>PECA</Descricao><EAN>7891234567895</EAN></Produto>")
                            .arg(it.next().captured(1));
        return orvteste::RespostaAncora(QStringLiteral("<Retorno><Resultados>") + produtos + QStringLiteral("</Resultados></Retorno>"),
                                        QString());
    });
}

void ConsultaAncora200(benchmark::State& state) {
    if (!Abre(state)) return;
    orvteste::TServicoSubstituto s("");
    RespondeComoARede(s, int(state.range(1)));
    const TServicoAncora servico{s.Url(), QStringLiteral("TOKEN"), QStringLiteral("12345678000190"), QString(), 10000};
    const int antes = s.Pedidos();
    int rodadas = 0;
    Mede(state, [&] {
        ++rodadas;
        const TResultadoConsultaAncora r = ConsultaPrecosAncora(servico, 2, kRespondentes + 1, QStringLiteral("861"));
        if (r.Itens != kItensAncora || !r.Falhas.isEmpty()) {
            state.SkipWithError("a consulta não trouxe todos os itens");
            return false;
        }
        return true;
    });
    // Calls to the network per query: the searches in blocks and the simulated order.
    if (rodadas > 0) state.counters["chamadas"] = double(s.Pedidos() - antes) / rodadas;
    FechaConexao();
}

// The product searches of the 200 CNAs alone, side by side: one call per product (as each product
// was asked before) or in blocks; no database.
void BuscaAncora200(benchmark::State& state) {
    const bool emBlocos = state.range(0) != 0;
    orvteste::TServicoSubstituto s("");
    RespondeComoARede(s, int(state.range(1)));
    const TServicoAncora servico{s.Url(), QStringLiteral("TOKEN"), QStringLiteral("12345678000190"), QString(), 10000};
    QStringList cnas;
    for (int i = 1; i <= kItensAncora; ++i) cnas << QStringLiteral("C%1").arg(i);
    const int antes = s.Pedidos();
    int rodadas = 0;
    Mede(state, [&] {
        ++rodadas;
        int achados = 0;
        if (emBlocos) {
            for (const TConsultaCnaAncora& c : ConsultaProdutosAncora(servico, cnas)) achados += c.Achou ? 1 : 0;
        } else {
            for (const QString& c : cnas) achados += ConsultaProdutoAncora(servico, c).Achou ? 1 : 0;
        }
        if (achados != kItensAncora) {
            state.SkipWithError("a busca não achou todos os produtos");
            return false;
        }
        return true;
    });
    if (rodadas > 0) state.counters["chamadas"] = double(s.Pedidos() - antes) / rodadas;
}

}  // namespace

BENCHMARK(Exporta2000)->ArgName("servidor")->Arg(0)->Iterations(orvbench::Rodadas(20))->Unit(benchmark::kMillisecond);
BENCHMARK(Importa2000)->ArgName("servidor")->Arg(0)->Iterations(orvbench::Rodadas(20))->Unit(benchmark::kMillisecond);
BENCHMARK(Compara10x2000)->ArgName("servidor")->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(20))->Unit(benchmark::kMillisecond);
BENCHMARK(PdfOrdem200)->Iterations(orvbench::Rodadas(20))->Unit(benchmark::kMillisecond);
BENCHMARK(ComparaEletronica20x2000)->ArgName("servidor")->Arg(0)->Iterations(orvbench::Rodadas(20))->Unit(benchmark::kMillisecond);
BENCHMARK(Gera20Ordens)->ArgName("servidor")->Arg(0)->Iterations(orvbench::Rodadas(10))->Unit(benchmark::kMillisecond);
BENCHMARK(ConsultaAncora200)
    ->ArgNames({"servidor", "latencia_ms"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Iterations(orvbench::Rodadas(5))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BuscaAncora200)
    ->ArgNames({"blocos", "latencia_ms"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 20})
    ->Args({1, 20})
    ->Iterations(orvbench::Rodadas(5))
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The PDF needs fonts: a GUI application, on the offscreen platform unless one is chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    g_arquivo = orvbench::ArquivoGerado("ORVALIS_BENCH_COTACOES_BD",
                                        QStringLiteral("/tmp/orvalis-bench-cotacoes-%1.fdb").arg(TScriptAtualizacao::Embutido().VersaoPrograma()));
    try {
        if (!QFileInfo::exists(g_arquivo)) Gera();
    } catch (const EOrvalis& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Mensagem()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (qEnvironmentVariableIsSet("ORVALIS_BENCH_SO_GERA")) return 0;
    QFile::setPermissions(g_arquivo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                         QFile::WriteOther);
    UsuarioAtual = QStringLiteral("BENCH");
    try {
        return orvbench::Executa(&argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
