// A supplier's NF-e of 500 items: the file read alone, and the whole import (file read, lines
// related from the supplier's saved relations, header, items and release written), on the embedded
// engine and, with ORVALIS_BENCH_SERVIDOR, on a server on loopback. Each round imports the file
// under a new invoice number, its access key given back by the round before (untimed).
#include "ApoioBench.h"
#include "Escala.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Conexao.h"
#include "foundation/Instalacao.h"
#include "foundation/Sessao.h"
#include "purchasing/invoices/ImportacaoXML.h"
#include "purchasing/invoices/NFeTeste.h"
#include "shell/BancoNovo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;

namespace {

QString g_arquivo;
QByteArray g_xml;
int g_numero = 0;

int Itens() { return orvbench::Tamanho(500, 20); }

bool Conecta(benchmark::State& state, QSqlDatabase& db) {
    const bool servidor = state.range(0) != 0;
    if (servidor && qEnvironmentVariable("ORVALIS_BENCH_SERVIDOR").isEmpty()) {
        state.SkipWithError("ORVALIS_BENCH_SERVIDOR não definido");
        return false;
    }
    db = AbreConexao(orvbench::ParametrosBench(g_arquivo, servidor), QStringLiteral("bench"));
    return true;
}

void LeNFe500(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(LeNFe(g_xml));
}

void ImportaNFe500(benchmark::State& state) {
    QSqlDatabase db;
    if (!Conecta(state, db)) return;
    for (auto _ : state) {
        state.PauseTiming();
        const QString num = QString::number(++g_numero);
        // The buyer saved the relations for this number in the dialog before. The file is one
        // document, which enters once: the rounds before give its key back, as another document's would be.
        ExecutaSQL(QStringLiteral("Update ProdutosFor set NumNF = ? Where CodFor = 1"), {g_numero}, db);
        ExecutaSQL(QStringLiteral("Update NF set ChaveNFe = Null Where ChaveNFe is not null"), {}, db);
        state.ResumeTiming();
        const TNFe n = LeNFe(g_xml);
        QList<TLinhaXML> linhas = LinhasXML(n);
        if (AplicaRelacoesSalvas(1, num, linhas, QStringLiteral("1"), QStringLiteral("0"), db) != linhas.size()) {
            state.SkipWithError("relações salvas não aplicadas");
            break;
        }
        GravaImportacaoXML(n, 1, num, linhas, db);
    }
    FechaConexao(QStringLiteral("bench"));
}

}  // namespace

BENCHMARK(LeNFe500)->Iterations(orvbench::Rodadas(20))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ImportaNFe500)->ArgNames({"servidor"})->Arg(0)->Arg(1)->Iterations(orvbench::Rodadas(10))
    ->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    g_arquivo = orvbench::CriaBancoBench(pasta);
    orvteste::TNFeTeste nfe;
    {
        QSqlDatabase db = AbreConexao(orvbench::ParametrosBench(g_arquivo, false), QStringLiteral("prep"));
        for (const char* sql :
             {"Insert into Fabricantes (CodFabr, DesFabr) values (1, 'BOSCH')", "Insert into Unidades (CodUn, DesUn) values ('PC', 'PECA')",
              "Insert into GrupoProd (CodGru, ApelidoGru, DescGru) values (1, 'MOT', 'MOTOR')",
              "Insert into DescProd (CodDescPro, DescDescPro, CodGru, CodSubGru, Aplicacao) values (1, 'VELA DE IGNICAO', 1, 1, 0)",
              "Insert into Fornecedores (CodFor, NomeFor, CnpjFor) values (1, 'DISTRIBUIDORA', '11222333000181')",
              "Insert into NatOper (CodNat, CodFiscal, DesNat) values (1, 5102, 'VENDA')",
              "Insert into NatOper (CodNat, CodFiscal, DesNat, Compras) values (2, 1102, 'COMPRA', 'S')",
              "Insert into NatOperDePara (CodNatEnt, CodNatSai) values (2, 1)"})
            ExecutaSQL(QString::fromUtf8(sql), {}, db);
        // The catalogue and the supplier's saved codes in one block: FOR-00000, FOR-00001...
        orvbench::Bloco(db, QStringLiteral("I = 1; WHILE (I <= %1) DO BEGIN "
                                           "INSERT INTO PRODUTOS (CODPRO, CODFABR, CODPROFABR, CODDESCPRO, CODUN, INATIVO, PRECUS,"
                                           " MARGLUC, PREVENDA, QTDEMB) VALUES (:I, 1, 'BENCH-' || :I, 1, 'PC', 'N', 10, 35, 13.5, 1); "
                                           "INSERT INTO PRODUTOSFOR (CODPRO, CODFOR, CODPROFOR) VALUES (:I, 1, 'FOR-' || "
                                           "LPAD(:I - 1, 5, '0')); I = I + 1; END")
                                .arg(Itens()));
        for (int i = 0; i < Itens(); ++i) {
            orvteste::TItemTeste item(QStringLiteral("FOR-%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("PECA %1").arg(i),
                                      QStringLiteral("2.0000"), QStringLiteral("1000.00"), QStringLiteral("2000.00"));
            item.vDesc = QStringLiteral("10.00");
            nfe.Itens << item;
        }
        FechaConexao(QStringLiteral("prep"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("prep"));
    nfe.Dups = {{QStringLiteral("2026-12-31"), QStringLiteral("1000.00")}};
    g_xml = nfe.Xml();
    return orvbench::Executa(&argc, argv);
}
