#include "foundation/BiblioBanco.h"
#include "foundation/PaginaRD.h"
#include "platform/ImpressoraTexto.h"
#include "shell/RelPlanoContas.h"
#include "support/BancoTeste.h"

using namespace orv;

namespace {

class RelPlanoContasDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        orvteste::BancoTesteDb::SetUp();
        if (IsSkipped()) return;
        DefineAgoraRelatorio(QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15)));
        // Each case builds its chart from nothing: the new database's sales and entries accounts go.
        ExecutaSQL("Update Config Set CodContaVendas = Null, CodContaEntradas = Null");
        ExecutaSQL("Delete From PlanoCtContas Where CodConta > 0");
    }
    void TearDown() override {
        DefineAgoraRelatorio(QDateTime());
        orvteste::BancoTesteDb::TearDown();
    }
    static void Grupo(int cod, const char* tipo, const QString& desc) {
        ExecutaSQL("Insert Into PlanoCtGrupos (CodGrupo, Tipo, DescGrupo) Values (?, ?, ?)", {cod, tipo, desc});
    }
    static void Conta(int cod, int grupo, const QString& desc, const QVariant& dre = QVariant()) {
        ExecutaSQL("Insert Into PlanoCtContas (CodConta, DescConta, CodGrupo, GrupoDRE) Values (?, ?, ?, ?)",
                   {cod, desc, grupo, dre.isValid() ? dre : QVariant(QMetaType(QMetaType::Int))});
    }
    static std::shared_ptr<TDocumentoTexto> Imprime() {
        TImpressoraTexto rdpPC;
        ImprimePlanoContas(rdpPC);
        return rdpPC.Documento();
    }
};

}  // namespace

// Kinds, groups and accounts numbered by level at columns 2, 5 and 7; the class text glued to the
// account; a three-digit group code kept to two places; group 0, empty groups and the system's
// negative groups never printed.
TEST_F(RelPlanoContasDb, PrimeiraPaginaNumeradaPorNivel) {
    Grupo(3, "C", "RECEITAS");
    Conta(1, 3, "VENDAS", 3);
    Conta(2, 3, "SERVICOS", 2);
    Grupo(123, "D", "DESPESAS GERAIS");
    Conta(40, 123, "ALUGUEL");
    Grupo(7, "D", "SEM CONTAS");
    Grupo(0, "D", "GRUPO ZERO");
    Conta(99, 0, "NUNCA IMPRESSA", 3);

    const auto doc = Imprime();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Config.TamanhoQteColunas, 96);
    EXPECT_EQ(doc->Config.TamanhoQteLinhas, 66);
    EXPECT_EQ(doc->Config.FonteTamanhoPadrao, TFonteTamanho::S17cpp);
    EXPECT_EQ(doc->Config.TitulodoRelatorio, "Relatório de plano de contas");
    ASSERT_EQ(doc->QuantidadePaginas(), 1);
    const QByteArray texto = doc->TextoPagina(0).toUtf8() + '\n';
    EXPECT_EQ(texto, orvteste::Golden("shell/plano_contas_pagina1.txt", texto));
}

// With no credit group the debit kind is numbered 01.
TEST_F(RelPlanoContasDb, SemGrupoDeCreditoDebitoEh01) {
    Grupo(5, "D", "DESPESAS");
    Conta(1, 5, "LUZ", 2);
    const QStringList l = Imprime()->LinhasPagina(0);
    EXPECT_TRUE(l.contains(" 01 - DEBITO"));
    EXPECT_TRUE(l.contains("    01.05 - DESPESAS"));
    EXPECT_TRUE(l.contains("      01.05.01 - LUZ(FIXA)"));
}

// Past line 58 a new page starts with its own header and page number; the kind and group lines are
// not repeated there.
TEST_F(RelPlanoContasDb, QuebraDePaginaRepeteSoOCabecalho) {
    Grupo(1, "C", "RECEITAS");
    for (int i = 1; i <= 60; ++i) Conta(i, 1, QString("CONTA %1").arg(i));
    const auto doc = Imprime();
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    const QStringList p1 = doc->LinhasPagina(0);
    const QStringList p2 = doc->LinhasPagina(1);
    EXPECT_TRUE(p1[1].endsWith("Pagina : 1"));
    EXPECT_TRUE(p2[1].endsWith("Pagina : 2"));
    EXPECT_TRUE(p2[2].contains("PLANO DE CONTAS"));
    // Page 1: header (1-5), blank 6 and 7, kind 8, group 9, accounts 10 to 59.
    EXPECT_EQ(p1[58], "      01.01.50 - CONTA 50");
    EXPECT_EQ(p1[59], "");
    // Page 2: header, then the next account at line 7 with nothing repeated before it.
    EXPECT_EQ(p2[5], "");
    EXPECT_EQ(p2[6], "      01.01.51 - CONTA 51");
    EXPECT_FALSE(doc->TextoPagina(1).contains("01 - CREDITO"));
}
