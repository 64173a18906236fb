// The grouping statement, the birthdays, the billing trace and the fiscal documents over one shop:
// their selections as tables of cases, their pages against golden files, their refusals, and the
// point-of-sale database found, stopped or of another shape.
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Instalacao.h"
#include "reports/finance/RelatorioTextoDb.h"
#include "reports/sales/LojaRelacoes.h"
#include "reports/sales/RelAgrupamento.h"
#include "reports/sales/RelAniversariantes.h"
#include "reports/sales/RelDocFiscais.h"
#include "reports/sales/RelFaturamento.h"
#include "reports/TrabalhoRelatorio.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::relatorios;

namespace {

class RelClientesFiscaisDb : public orvteste::RelatorioTextoDb {
protected:
    void SetUp() override {
        RelatorioTextoDb::SetUp();
        if (IsSkipped()) return;
        try {
            orvteste::PreparaLojaRelacoes();
        } catch (const EBancoDados& e) {
            FAIL() << e.TextoServidor().toStdString();
        }
    }
    // Customer 1's grouping AG1 of 3.000,00 in three instalments (the second with a surcharge),
    // replacing orders 700 (invoiced), 703 (exported), 702 (neither), the duplicate 704/B and the
    // credit CR5 of -200,00.
    void Agrupamento(int grupados = 0) {
        const char* doc = "Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (1, ?, ?, ?, null)";
        const char* parc = "Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, DataVenc, ValPrest, Acrescimo, DocGrupo) "
                           "values (1, ?, ?, ?, ?, ?, ?, ?)";
        ExecutaSQL(doc, {"AG1", QDate(2026, 12, 10), 3000.0});
        for (int i = 1; i <= 3; ++i)
            ExecutaSQL(parc, {"AG1", i, QStringLiteral("AG1/%1").arg(i), QDate(2027, 1, 10).addMonths(i - 1), 1000.0, i == 2 ? 15.5 : 0.0, "GRUPO"});
        const struct {
            const char* documento;
            const char* duplicata;
            double valor;
        } grupados_[] = {{"700", "", 1000.0}, {"703", "", 450.0}, {"702", "", 300.0}, {"704", "704/B", 1450.0}, {"CR5", "", -200.0}};
        int n = 0;
        for (const auto& g : grupados_) {
            ExecutaSQL(doc, {g.documento, QDate(2026, 12, 1).addDays(n), g.valor});
            ExecutaSQL(parc, {g.documento, 1, QString::fromLatin1(g.duplicata), QDate(2026, 12, 20), g.valor, 0.0, "AG1"});
            ++n;
        }
        for (int i = 0; i < grupados; ++i) {
            const QString d = QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0'));
            ExecutaSQL(doc, {d, QDate(2026, 11, 1), 10.0});
            ExecutaSQL(parc, {d, 1, QString(), QDate(2026, 12, 20), 10.0, 0.0, "AG1"});
        }
    }
    // The point-of-sale program's database as a second database in the test's folder.
    QSqlDatabase BancoPDV(const QString& tabela) {
        orv::TParametrosConexao p = banco->Parametros();
        p.PathBD = QDir(banco->Pasta()).filePath("pdv.fdb");
        p.UsuarioBD = "SYSDBA";
        p.SenhaBD = orv::Instalacao::SenhaAdministrador1();
        orv::CriaBancoDados(p);
        QSqlDatabase pdv = orv::AbreConexao(p, "pdvteste");
        ExecutaSQL(tabela, {}, pdv);
        return pdv;
    }
    static docfiscais::TFonteCupons Fonte(const QString& tipo, std::function<QSqlDatabase()> abre) { return {tipo, std::move(abre)}; }
};

// ---- Grouping statement -----------------------------------------------------------------------------

TEST_F(RelClientesFiscaisDb, AgrupamentoUmaPaginaPorParcela) {
    Agrupamento();
    EXPECT_EQ(agrupamento::DocumentoFiscalPedido(1, 700), "NF 8001");
    EXPECT_EQ(agrupamento::DocumentoFiscalPedido(1, 703), "DAV 9003");
    EXPECT_EQ(agrupamento::DocumentoFiscalPedido(1, 702), "");
    EXPECT_EQ(agrupamento::DocumentoFiscalPedido(2, 700), "");   // another customer's order
    const struct {
        const char* golden;
        bool meia;
        int linhas;
    } casos[] = {{"reports/agrupamento_folha_inteira.txt", false, 66}, {"reports/agrupamento_meia_folha.txt", true, 33}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.golden);
        ASSERT_TRUE(agrupamento::ImprimeAgrupamento({.CodCli = "1", .Documento = "AG1", .MeiaFolha = c.meia}));
        ASSERT_EQ(visto->QuantidadePaginas(), 3);
        EXPECT_EQ(visto->Config.TamanhoQteLinhas, c.linhas);
        for (int p = 0; p < 3; ++p) EXPECT_TRUE(visto->TextoPagina(p).contains("Pagina : 1")) << p;
        EXPECT_EQ(Bytes(), orvteste::Golden(c.golden, Bytes()));
    }
    // The typed document is bound: a quote in it finds nothing and breaks nothing.
    dialogos.Mensagens.clear();
    EXPECT_FALSE(agrupamento::ImprimeAgrupamento({.Documento = "AG1' or '1'='1"}));
    EXPECT_EQ(dialogos.Textos(), QStringList{agrupamento::kMsgNenhumAgrupamento});
    TLeituraSQL l = agrupamento::ConsultaDocumentosGrupo(1, "AG'").Abre();
    EXPECT_FALSE(l.Proxima());
    TLeituraSQL m = agrupamento::ConsultaDocumentosGrupo(1, "AG").Abre();
    ASSERT_TRUE(m.Proxima());
    EXPECT_EQ(m.Texto(0), "AG1");
}

TEST_F(RelClientesFiscaisDb, AgrupamentoLongoContinuaNaPaginaSeguinte) {
    Agrupamento(40);
    ASSERT_TRUE(agrupamento::ImprimeAgrupamento({.Documento = "AG1", .MeiaFolha = true}));
    // 45 grouped documents, 36 fit in lines 16 to 33: each instalment takes two half sheets.
    ASSERT_EQ(visto->QuantidadePaginas(), 6);
    const QString segunda = visto->TextoPagina(1);
    EXPECT_TRUE(segunda.contains("Pagina : 2"));
    EXPECT_TRUE(segunda.contains("Documento     Emissão        Valor  Doc.fiscal"));
    EXPECT_TRUE(segunda.contains("X039"));
    EXPECT_FALSE(visto->TextoPagina(0).contains("X039"));
}

// ---- Birthdays --------------------------------------------------------------------------------------

TEST_F(RelClientesFiscaisDb, Aniversariantes) {
    const struct {
        const char* ini;
        const char* fin;
        QList<int> clientes;
    } casos[] = {
        {"26/12/2026", "05/01/2027", {1, 2}},   // over the turn of the year, December first
        {"20/02/2025", "01/03/2025", {3}},      // 29/02, typed in a year that has none
        {"29/02/2024", "29/02/2024", {3}},
        {"01/06/2026", "30/06/2026", {4}},
        {"01/01/2026", "31/12/2026", {2, 3, 4, 1}},   // never the customer without a birth date
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ini);
        aniversariantes::TPeriodoAniversario p;
        ASSERT_FALSE(aniversariantes::LePeriodo(c.ini, c.fin, p).has_value());
        QList<int> r;
        for (const auto& a : aniversariantes::Aniversariantes(p)) r << a.Codigo;
        EXPECT_EQ(r, c.clientes);
    }
    aniversariantes::TPeriodoAniversario p;
    EXPECT_EQ(aniversariantes::LePeriodo("  /  /    ", "05/01/2027", p)->Mensagem, aniversariantes::kMsgDataIniVazia);
    EXPECT_EQ(aniversariantes::LePeriodo("26/12/2026", "  /  /    ", p)->Controle, "mseDataFin");
    EXPECT_EQ(aniversariantes::LePeriodo("31/04/2026", "05/05/2026", p)->Mensagem, "Data inválida!");
    ASSERT_FALSE(aniversariantes::LePeriodo("26/12/2026", "05/01/2027", p).has_value());
    ASSERT_TRUE(aniversariantes::ImprimeAniversariantes(aniversariantes::Aniversariantes(p)));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/aniversariantes.txt", Bytes()));
}

// ---- Billing trace ----------------------------------------------------------------------------------

TEST_F(RelClientesFiscaisDb, FaturamentoPareiaPeloNumeroDoPDV) {
    ASSERT_TRUE(faturamento::ImprimeFaturamento({}));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/faturamento.txt", Bytes()));
    const QString p = visto->TextoPagina(0);
    // 700 with its own pre-sale 9002 and coupon 3301 of that day at the coupon's total, though the
    // order also has an invoice; 701 with 9001 and its invoice at the invoice's total.
    EXPECT_TRUE(p.contains(QRegularExpression("\\|700 .*\\|9002 .*\\|3301 .*1010,00")));
    EXPECT_TRUE(p.contains(QRegularExpression("\\|701 .*\\|9001 .*\\|        8002 .*2050,00")));
    EXPECT_FALSE(p.contains("|702 "));
    ASSERT_TRUE(faturamento::ImprimeFaturamento({.NaoExportados = true}));
    EXPECT_TRUE(visto->TextoPagina(0).contains(QRegularExpression("\\|702 .*300,00\\|      ")));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/faturamento_nao_exportados.txt", Bytes()));
    dialogos.Mensagens.clear();
    EXPECT_FALSE(faturamento::ImprimeFaturamento({.CodCli = "5"}));
    EXPECT_EQ(dialogos.Textos(), QStringList{faturamento::kMsgNenhumRegistro});
    dialogos.Mensagens.clear();
    EXPECT_FALSE(faturamento::ImprimeFaturamento({.CodPed = "7x"}));
    ASSERT_EQ(dialogos.Mensagens.size(), 1u);
    EXPECT_TRUE(dialogos.Textos()[0].startsWith(kMsgErroRelatorio));
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
}

// Two fiscal printers gave COO 3301 on the 1st: order 700's pre-sale is matched with the coupon of
// the printer it names, printed once; a pre-sale that names no printer takes a COO only when one
// printer gave it that day, and otherwise is listed once without a coupon.
TEST_F(RelClientesFiscaisDb, FaturamentoComDuasImpressorasDeMesmoCOO) {
    ExecutaSQL("Update ECF Set Serie = 'BE0101SC5600001' Where CodECF = 1");
    ExecutaSQL("Insert into ECF (CodECF, Serie) values (2, 'DR0202RS9900002')");
    ExecutaSQL("Insert into CupomFiscal (CodCupom, CodECF, Data, COO, Total, CCF, Cancelado) values (4, 2, ?, 3301, 1234.56, 7, 'N')",
               {QDateTime(QDate(2026, 12, 1), QTime(16, 45))});
    const struct {
        const char* caso;
        QVariant serie;
        const char* coupon;   // what the line of order 700 shows after its pre-sale's "|"
    } casos[] = {
        {"a segunda impressora", "DR0202RS9900002", "3301           01/12/2026 16:45    1234,56"},
        {"a primeira impressora", " BE0101SC5600001 ", "3301           01/12/2026 09:31    1010,00"},
        {"sem impressora", QVariant(), "3301"},   // the pre-sale's COO alone: no coupon's date or value
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ExecutaSQL("Update PdvPedVenda Set SerieECF = ? Where CodPed = 9002", {c.serie});
        visto.reset();
        ASSERT_TRUE(faturamento::ImprimeFaturamento({.CodPed = "700"}));
        QStringList linhas;
        for (const QString& l : visto->TextoPagina(0).split('\n'))
            if (l.contains("|700 ")) linhas << l;
        ASSERT_EQ(linhas.size(), 1) << visto->TextoPagina(0).toStdString();
        EXPECT_EQ(linhas[0].mid(linhas[0].lastIndexOf('|') + 1).trimmed(), QString::fromLatin1(c.coupon)) << linhas[0].toStdString();
    }
    // The other printer's coupon cancelled: a pre-sale without its printer finds the one left.
    ExecutaSQL("Update CupomFiscal Set Cancelado = 'S' Where CodCupom = 4");
    ASSERT_TRUE(faturamento::ImprimeFaturamento({.CodPed = "700"}));
    EXPECT_TRUE(visto->TextoPagina(0).contains(QRegularExpression("\\|700 .*\\|3301 .*1010,00")));
}

TEST_F(RelClientesFiscaisDb, FaturamentoDeMuitosPedidosNumaConsulta) {
    // Far more exported orders than a pasted list of numbers could carry.
    TTransacao t;
    for (int i = 0; i < 2000; ++i) {
        ExecutaSQL("Insert into Orcamentos (CodOrc, CodCli, CodVen, Data) values (?, 2, 1, '2026-12-10')", {1000 + i});
        ExecutaSQL("Insert into Pedidos (CodPed, CodOrc, CodCli, CodVen, Data, Cancelado, TotalPed, CodPedECF) values (?, ?, 2, 1, '2026-12-10', 'N', 10, ?)",
                   {5000 + i, 1000 + i, 20000 + i});
        ExecutaSQL("Insert into PdvPedVenda (CodPed, Data, Hora, TotalPed, CodPVRet) values (?, '2026-12-10', '12:00', 10, ?)", {20000 + i, 5000 + i});
    }
    t.Confirma();
    ASSERT_TRUE(faturamento::ImprimeFaturamento({.DataIni = "10/12/2026", .DataFin = "10/12/2026"}));
    const QString ultima = visto->TextoPagina(visto->QuantidadePaginas() - 1);
    EXPECT_TRUE(ultima.contains("|6999 ")) << ultima.toStdString();
    EXPECT_TRUE(ultima.contains("|21999 "));
    // Pages after the first begin with the headings on lines 1 to 3.
    EXPECT_TRUE(visto->LinhasPagina(1)[0].startsWith("ORCAMENTO ORVALIS"));
}

// ---- Fiscal documents -------------------------------------------------------------------------------

TEST_F(RelClientesFiscaisDb, DocumentosFiscaisComCuponsNoBancoPrincipal) {
    orvteste::CriaCuponsPDV();
    const docfiscais::TFiltroDocFiscais f{"01/12/2026", "31/12/2026"};
    ASSERT_TRUE(docfiscais::ImprimeDocFiscais(f, Fonte("S", [] { return QSqlDatabase(); })));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/doc_fiscais.txt", Bytes()));
    const QString p = visto->TextoPagina(0);
    // Only the valid coupons and the authorised NF-e count: 1.010,00 + 2.000,00 + 2.050,00.
    EXPECT_TRUE(p.contains(QRegularExpression("\\n +-----------\\n +5060,00\\n")));
    const struct {
        docfiscais::TCancelados c;
        int linhas;
    } casos[] = {{docfiscais::TCancelados::Todos, 7}, {docfiscais::TCancelados::NaoCancelados, 6}, {docfiscais::TCancelados::Cancelados, 1}};
    for (const auto& c : casos) {
        int n = 0;
        for (const char* t : {"CF", "NF", "PD"}) {
            TLeituraSQL l = docfiscais::ConsultaDocFiscais({f.DataIni, f.DataFin, c.c}, t).Abre();
            while (l.Proxima()) ++n;
        }
        EXPECT_EQ(n, c.linhas) << int(c.c);
    }
}

TEST_F(RelClientesFiscaisDb, DocumentosFiscaisComOBancoDoPDV) {
    QSqlDatabase pdv = BancoPDV("Create table CupomFiscal (CodCupom integer not null primary key, CCF integer, COO integer, "
                                "Total double precision, Data timestamp, CodPed integer, Cancelado varchar(1))");
    const char* c = "Insert into CupomFiscal (CodCupom, CCF, COO, Total, Data, CodPed, Cancelado) values (?, ?, ?, ?, ?, ?, ?)";
    ExecutaSQL(c, {1, 41, 3301, 1010.0, QDateTime(QDate(2026, 12, 1), QTime(9, 31)), 9002, "N"}, pdv);
    ExecutaSQL(c, {2, 42, 3302, 450.0, QDateTime(QDate(2026, 12, 4), QTime(15, 2)), 9003, "S"}, pdv);
    const docfiscais::TFiltroDocFiscais f{"01/12/2026", "31/12/2026", docfiscais::TCancelados::NaoCancelados};
    ASSERT_TRUE(docfiscais::ImprimeDocFiscais(f, Fonte("N", [&] { return pdv; })));
    EXPECT_EQ(Bytes(), orvteste::Golden("reports/doc_fiscais_pdv.txt", Bytes()));

    // The point-of-sale database stopped: told, nothing printed.
    const QString arquivo = pdv.databaseName();
    pdv.close();
    visto.reset();
    dialogos.Mensagens.clear();
    orv::TParametrosConexao p = banco->Parametros();
    p.PathBD = QDir(banco->Pasta()).filePath("nao-existe.fdb");
    EXPECT_FALSE(docfiscais::ImprimeDocFiscais(f, Fonte("N", [&] { return orv::AbreConexao(p, "pdvparado"); })));
    EXPECT_EQ(dialogos.Textos(), QStringList{docfiscais::kMsgSemConexaoPDV});
    EXPECT_FALSE(visto);
    EXPECT_FALSE(orv::ExisteImpressaoAberta());
    Q_UNUSED(arquivo);
}

TEST_F(RelClientesFiscaisDb, DocumentosFiscaisComBancoDoPDVDeOutraForma) {
    QSqlDatabase pdv = BancoPDV("Create table CupomFiscal (CodCupom integer not null primary key, Numero integer, Valor double precision)");
    dialogos.Mensagens.clear();
    EXPECT_FALSE(docfiscais::ImprimeDocFiscais({"01/12/2026", "31/12/2026"}, Fonte("N", [&] { return pdv; })));
    EXPECT_EQ(dialogos.Textos(), QStringList{docfiscais::kMsgFormatoPDV});
    EXPECT_FALSE(visto);
}

}  // namespace
