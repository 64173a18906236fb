/*
 * Fixes the page layout of the text reports: header positions, the rule for breaking a page and a
 * complete two-page report compared with stored files. Line and page counters belong to the caller
 * and are passed by reference, so the header, line and break helpers move them forward as they
 * print. The clock used by the reports is frozen, since the header prints date and time and the
 * comparison is exact.
 */
#include "foundation/PaginaRD.h"
#include "foundation/BiblioTexto.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {
// Holds the report clock still for each test. The time is set through a free function and outlives
// the fixture, so TearDown puts back a null date for the tests that follow.
class PaginaRD : public ::testing::Test {
protected:
    void SetUp() override {
        DefineAgoraRelatorio(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15)));
        DefineVisualizador(nullptr);
    }
    void TearDown() override { DefineAgoraRelatorio(QDateTime()); }
};

// The calling pattern of the reports: header, rows, break after line 60 with the header again.
QString RelatorioDeDuasPaginas(int colunas) {
    TImpressoraTexto rdp;
    rdp.Config.TamanhoQteColunas = colunas;
    rdp.Abre();
    int Linha = 1, Pagina = 1;
    const QString titulo = "RELATORIO DE TESTE";
    CabecalhoRD(rdp, titulo, Linha, Pagina);
    ImprimeLinhaRD(rdp, Linha, 1, 1, "Codigo Descricao                      Valor");
    double total = 0;
    for (int i = 1; i <= 70; ++i) {
        if (QuebraPaginaRD(rdp, Linha, Pagina, 60)) {
            CabecalhoRD(rdp, titulo, Linha, Pagina);
            ImprimeLinhaRD(rdp, Linha, 1, 1, "Codigo Descricao                      Valor");
        }
        rdp.Imprime(Linha, 1, ZerosEsquerda(QString::number(i), 6));
        rdp.Imprime(Linha, 8, AlinhaTexto(QString("PRODUTO %1").arg(i), 25, "D"));
        rdp.ImprimeValor(Linha, 34, "###,##0.00", i * 10.5);
        total += i * 10.5;
        ++Linha;
    }
    ++Linha;
    rdp.ImprimeEstilo(Linha, 25, "TOTAL", Snegrito);
    // The total is kept by the report itself: 10.5 times the sum of 1 to 70 (2485) gives 26092.50.
    rdp.ImprimeValor(Linha, 34, "###,##0.00", total);
    rdp.Fecha();
    return rdp.Documento()->TextoSimples();
}
}  // namespace

TEST_F(PaginaRD, CabecalhoNasPosicoesDaLarguraDaPagina) {
    TImpressoraTexto rdp;
    rdp.Abre();
    int Linha = 1;
    CabecalhoRD(rdp, "TITULO", Linha, 3);
    EXPECT_EQ(Linha, 6);
    const QStringList l = rdp.Documento()->LinhasPagina(0);
    // Columns count from 1 and indexOf from 0, hence the + 1. The date and time take 19
    // characters, so starting at 61 they end at 79.
    EXPECT_EQ(l[0].indexOf("05/03/2026 14:30:15") + 1, 61);  // ends one column before the width
    EXPECT_TRUE(l[0].startsWith("ORVALIS VERSAO 6"));
    EXPECT_EQ(l[1].indexOf("Pagina : 3") + 1, 70);
    EXPECT_EQ(l[2].indexOf("TITULO") + 1, 37);  // (80 - 6) / 2
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4], QString(80, '-'));
    rdp.Aborta();
}

TEST_F(PaginaRD, QuebraSoDepoisDaUltimaLinha) {
    TImpressoraTexto rdp;
    rdp.Abre();
    int Linha = 60, Pagina = 1;
    // The limit is the last line that may be used: 60 still prints, and a refused break leaves
    // both counters untouched.
    EXPECT_FALSE(QuebraPaginaRD(rdp, Linha, Pagina, 60));
    EXPECT_EQ(std::pair(Linha, Pagina), std::pair(60, 1));
    EXPECT_EQ(rdp.PaginaAtual(), 1);
    Linha = 61;
    EXPECT_TRUE(QuebraPaginaRD(rdp, Linha, Pagina, 60));
    EXPECT_EQ(std::pair(Linha, Pagina), std::pair(1, 2));
    EXPECT_EQ(rdp.PaginaAtual(), 2);
    int l = 5;
    // The arguments after the line are the starting column and how far to advance: column 3 gives
    // two leading blanks, and advancing 2 takes the line from 5 to 7.
    ImprimeLinhaRD(rdp, l, 3, 2, "abc");
    EXPECT_EQ(l, 7);
    EXPECT_EQ(rdp.Documento()->LinhasPagina(1).at(4), "  abc");
    rdp.Aborta();
}

TEST_F(PaginaRD, RelatorioDeDuasPaginasEm80E136Colunas) {
    for (int colunas : {80, 136}) {
        const QByteArray texto = RelatorioDeDuasPaginas(colunas).toUtf8();
        // Two form feeds for two pages: the last page ends with one as well.
        EXPECT_EQ(texto.count('\f'), 2) << colunas;
        EXPECT_EQ(texto, orvteste::Golden(QString("foundation/relatorio_duas_paginas_%1.txt").arg(colunas), texto))
            << colunas;
    }
}
