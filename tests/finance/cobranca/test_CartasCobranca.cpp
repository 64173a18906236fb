/*
 * Exercises the collection letters from grouping through printing to recording what was sent.
 * Marcadas supplies unsorted instalments of three customers, AgrupaCartas turns them into one
 * letter per customer, and that same grouped result feeds the customer clause, the printed pages
 * and the flags on CtItRec. The first tests work in memory, reading pages back from the text
 * printer. The fixture at the end stores customer 7 with the same three instalments that Marcadas
 * lists, so the grouped rows find their stored counterparts by customer, document and instalment
 * number.
 */
#include "finance/cobranca/CartasCobranca.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <functional>

using namespace orv;
using namespace orv::cobranca;

namespace {

// Gives the message of an EOrvalis thrown by f, and an empty string when f returns normally. An
// exception of another type is not caught here, so it fails the test.
QString Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

TLinhaAdm Parcela(int cli, const QString& nome, const QString& doc, int n, const QDate& venc, double valor) {
    TLinhaAdm l;
    l.CodCli = cli;
    l.NomeCli = nome;
    l.Documento = doc;
    l.NPrest = n;
    // The letter comes from the instalment number, counted from 1: document 100, instalment 2
    // gives "100/B". The database fixture builds its labels the same way, and the recording test
    // compares against them.
    l.Duplicata = QStringLiteral("%1/%2").arg(doc).arg(QChar('A' + n - 1));
    l.DataEmi = QDate(2026, 10, 1);
    l.DataVenc = venc;
    l.ValPrest = valor;
    l.Marcado = true;
    return l;
}

// Customers 12 and 45 share a name: each gets a letter of their own (the letter breaks on the code).
QVector<TLinhaAdm> Marcadas() {
    // Neither the customers nor the due dates are in order here, so a grouping that kept the order
    // of its input would fail the first test.
    return {Parcela(45, "MARIA SOUZA", "900", 1, QDate(2026, 11, 5), 80),
            Parcela(7, "ANTONIO LIMA", "100", 3, QDate(2026, 12, 1), 300),
            Parcela(7, "ANTONIO LIMA", "100", 1, QDate(2026, 10, 1), 1234.5),
            Parcela(12, "MARIA SOUZA", "500", 1, QDate(2026, 9, 1), 50),
            Parcela(7, "ANTONIO LIMA", "100", 2, QDate(2026, 11, 1), 200)};
}

TEST(CartasCobranca, UmaCartaPorClienteEmOrdemDeVencimento) {
    const auto cartas = AgrupaCartas(Marcadas());
    ASSERT_EQ(cartas.size(), 3);
    EXPECT_EQ(cartas[0].CodCli, 7);
    ASSERT_EQ(cartas[0].Parcelas.size(), 3);
    EXPECT_EQ(cartas[0].Parcelas[0].NPrest, 1);
    EXPECT_EQ(cartas[0].Parcelas[2].NPrest, 3);
    EXPECT_EQ(cartas[1].CodCli, 12);
    EXPECT_EQ(cartas[2].CodCli, 45);
    // The clause lists the codes in letter order: ANTONIO before MARIA, then 12 before 45 under
    // the shared name.
    EXPECT_EQ(ClausulaClientesCartas(cartas), "And CodCli in (7,12,45)");
    EXPECT_EQ(ClausulaClientesCartas({}), "And CodCli in ()");
}

TEST(CartasCobranca, CodigoDaEntradaENivel) {
    // The whole leading number counts, so "12 AVISO DE ATRASO" is 12 and not 1. An entry that is
    // empty or starts with a letter gives 0.
    const std::pair<const char*, int> entradas[] = {{"12 AVISO DE ATRASO", 12}, {"1 PRIMEIRA", 1}, {"3", 3}, {"", 0}, {"X COBRANCA", 0}};
    for (const auto& [e, cod] : entradas) EXPECT_EQ(CodigoDaEntrada(e), cod) << e;
    // Levels run from 1 to 3, and blanks around the digit are tolerated.
    const std::pair<const char*, bool> niveis[] = {{"1", true}, {"3", true}, {" 2 ", true}, {"4", false}, {"0", false}, {"", false}, {"A", false}};
    for (const auto& [t, ok] : niveis) EXPECT_EQ(NivelValido(t), ok) << t;
}

// The printed page: heading, the body as stored (blank lines kept, long lines cut at the page's
// edge, not wrapped), the pending instalments; one page per customer.
TEST(CartasCobranca, PaginaDaCarta) {
    TCartaCobranca c;
    c.CodCarta = 12;
    c.Nivel = 2;
    c.CorpoCarta = QStringLiteral("Prezado cliente,\r\n\r\nConstam em aberto os títulos abaixo.\r\n") + QString(170, QLatin1Char('X')) +
                   QStringLiteral("\r\nAtenciosamente,");
    TImpressoraTexto rdp;
    ImprimeCartasCobranca(rdp, c, AgrupaCartas(Marcadas()), QStringLiteral("São Paulo"), QDate(2026, 12, 17));
    // The document is fetched before Aborta ends the job and read afterwards, so it has to outlive
    // the printer's work on it.
    const auto doc = rdp.Documento();
    rdp.Aborta();
    ASSERT_EQ(doc->QuantidadePaginas(), 3);
    EXPECT_EQ(doc->Config.TamanhoQteColunas, 160);
    const QByteArray texto = doc->TextoSimples().toUtf8();
    EXPECT_EQ(texto, orvteste::Golden("finance/carta_cobranca.txt", texto));
    const QStringList p1 = doc->LinhasPagina(0);
    // Page lines are indexed from 0, and the accent of "São" is gone on paper. The body starts at
    // index 11, which puts its blank line at 12 and the 170 letters X at 14, cut to 160.
    EXPECT_EQ(p1[3], "     Sao Paulo, 17 de Dezembro de 2026");
    EXPECT_EQ(p1[7], "     ANTONIO LIMA");
    EXPECT_EQ(p1[12], "");
    EXPECT_EQ(p1[14].size(), 160);
}

// A body longer than the page goes on to the next page instead of failing the whole run.
TEST(CartasCobranca, CorpoLongoContinuaNaProximaPagina) {
    TCartaCobranca c;
    QStringList linhas;
    for (int i = 1; i <= 70; ++i) linhas << QStringLiteral("linha %1").arg(i);
    // The lines are joined by LF alone, while the test above uses CR LF: the body may come with
    // either.
    c.CorpoCarta = linhas.join('\n');
    TImpressoraTexto rdp;
    ImprimeCartasCobranca(rdp, c, AgrupaCartas({Parcela(1, "A", "1", 1, QDate(2026, 1, 1), 10)}), "X", QDate(2026, 12, 17));
    const auto doc = rdp.Documento();
    rdp.Aborta();
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    EXPECT_TRUE(doc->TextoPagina(1).contains("linha 70"));
    EXPECT_TRUE(doc->TextoPagina(1).contains("Data Vencto"));
}

// Without the firm's city the heading is the date alone.
TEST(CartasCobranca, SemCidadeSoAData) {
    TCartaCobranca c;
    c.CorpoCarta = QStringLiteral("Prezado cliente,");
    // A null city and one of blanks are treated alike. The size printed on failure, 0 or 2, tells
    // which one it was.
    for (const QString& cidade : {QString(), QStringLiteral("  ")}) {
        TImpressoraTexto rdp;
        ImprimeCartasCobranca(rdp, c, AgrupaCartas({Parcela(1, "A", "1", 1, QDate(2026, 1, 1), 10)}), cidade, QDate(2026, 12, 17));
        const auto doc = rdp.Documento();
        rdp.Aborta();
        EXPECT_EQ(doc->LinhasPagina(0)[3], "     17 de Dezembro de 2026") << cidade.size();
    }
}

TEST(CartasCobranca, FolhasGraficasDoTexto) {
    TDocumentoTexto doc;
    doc.Config.TamanhoQteColunas = 160;
    // Each item is line, column and text, with columns counted from 1: column 6 becomes five
    // leading blanks in the drawn text.
    doc.Paginas = {{{4, 6, "CAMPINAS"}, {12, 1, QString(160, 'Y')}}, {{1, 1, "B"}}};
    const TRelatorioGrafico rel = FolhasDoDocumento(doc);
    ASSERT_EQ(rel.NumPaginas(), 2);
    ASSERT_EQ(rel.Pagina(0).size(), 2);   // blank lines give nothing
    const TItemGrafico& a = rel.Pagina(0)[0];
    const TItemGrafico& b = rel.Pagina(0)[1];
    EXPECT_EQ(a.Texto, "     CAMPINAS");
    EXPECT_NEAR(b.Y - a.Y, 8 * 2.54 / 6, 1e-9);
    // 160 columns of Courier fit the sheet's width with its margins.
    EXPECT_LE(0.3 + 160 * (b.Tamanho / 72 * 2.54 * 0.6), rel.LarguraCm - 0.29);
    // Heights start again on each sheet, so the second page's item is measured from its own top.
    EXPECT_LE(rel.Pagina(1)[0].Y, rel.AlturaCm);
}

class CartasCobrancaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp does not end this override, so it has to leave by itself
        // before running any statement.
        if (IsSkipped()) return;
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (7, 'ANTONIO LIMA')");
        // The document total is the sum of the three instalments below: 1234.5 + 200 + 300.
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (7, '100', '2026-10-01', 1734.5)");
        const double valores[] = {1234.5, 200, 300};
        for (int i = 0; i < 3; ++i)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc, Carta1) values (7, '100', ?, ?, ?, ?, 'S')",
                       {i + 1, QString("100/%1").arg(QChar('A' + i)), valores[i], QDate(2026, 10 + i, 1)});
    }
    QVector<TCartaCliente> Cartas() {
        QVector<TLinhaAdm> l = Marcadas();
        // Customer 7 is the one the fixture stores, so the other customers' rows are dropped
        // before grouping.
        l.removeIf([](const TLinhaAdm& p) { return p.CodCli != 7; });
        return AgrupaCartas(l);
    }
};

TEST_F(CartasCobrancaDb, RegistroDasCartas) {
    TCartaCobranca c;
    c.DescCarta = " aviso de atraso ";
    c.CorpoCarta = "Prezado cliente,\n\nRegularize.";
    c.Nivel = 2;
    EXPECT_EQ(GravaCarta(c, true), 1);
    // Ten more inserts follow code 1, so the last letter gets code 11.
    for (int i = 0; i < 10; ++i) GravaCarta(c, true);
    EXPECT_EQ(Erro([&] {
                  TCartaCobranca v = c;
                  v.DescCarta = "  ";
                  GravaCarta(v, true);
              }),
              "Descrição da carta deve ser informada!");
    EXPECT_EQ(Erro([&] {
                  TCartaCobranca v = c;
                  v.Nivel = 4;
                  GravaCarta(v, true);
              }),
              "Informar somente 1, 2 ou 3");
    // Code 12 is found by its whole code, not by its first digit.
    ExecutaSQL("Update CartasCobranca Set DescCarta = 'DOZE', Nivel = 3 Where CodCarta = 11");
    // With false, GravaCarta updates the row of this code. It writes the whole record, so the
    // level 3 set directly above goes back to the 2 held in c.
    c.CodCarta = 11;
    c.DescCarta = "ONZE";
    c.Inativa = "SIM";
    GravaCarta(c, false);
    const auto onze = CarregaCarta(11);
    ASSERT_TRUE(onze);
    EXPECT_EQ(onze->DescCarta, "ONZE");
    EXPECT_EQ(onze->Inativa, "S");
    EXPECT_EQ(onze->Nivel, 2);
    // The description typed as " aviso de atraso " is stored trimmed and in capitals, while the
    // body keeps its blank line.
    EXPECT_EQ(CarregaCarta(1)->DescCarta, "AVISO DE ATRASO");
    EXPECT_EQ(CarregaCarta(1)->CorpoCarta, "Prezado cliente,\n\nRegularize.");
    EXPECT_EQ(ListaCartas().size(), 11);
    ExcluiCarta(11);
    EXPECT_FALSE(CarregaCarta(11));
    EXPECT_EQ(Erro([] { ExcluiCarta(11); }), "Não foi possível realizar a exclusão!");
    // An update of an unknown code is refused and does not turn into an insert.
    c.CodCarta = 99;
    EXPECT_EQ(Erro([&] { GravaCarta(c, false); }), "Código não cadastrado!");
}

// A letter of level 2 sets only CARTA2, and only on instalments still open and in no group.
TEST_F(CartasCobrancaDb, RegistraSoParcelasAbertas) {
    // Instalment 2 becomes paid and instalment 3 joins a group, so one of the three grouped rows
    // can still be recorded. The call returns the labels of the two it left alone.
    ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-01', ValPagto = 200 Where NPrest = 2");
    ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (7, 'AG1', '2026-10-01', 300)");
    ExecutaSQL("Update CtItRec Set DocGrupo = 'AG1' Where NPrest = 3");
    const QStringList alteradas = RegistraCartasEnviadas(2, Cartas());
    EXPECT_EQ(alteradas, QStringList({"100/B", "100/C"}));
    EXPECT_EQ(ValorSQL("Select Carta2 From CtItRec Where NPrest = 1").toString(), "S");
    EXPECT_EQ(ValorSQL("Select Carta1 From CtItRec Where NPrest = 1").toString(), "S");
    EXPECT_TRUE(ValorSQL("Select Carta3 From CtItRec Where NPrest = 1").isNull());
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where Carta2 = 'S'").toInt(), 1);
    // Another level records nothing.
    EXPECT_TRUE(RegistraCartasEnviadas(4, Cartas()).isEmpty());
    // Level 4 came back with an empty list although two instalments are closed, so an empty answer
    // does not by itself mean that the letters were recorded.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where Carta3 = 'S'").toInt(), 0);
}

}  // namespace
