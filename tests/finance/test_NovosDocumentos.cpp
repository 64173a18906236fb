/*
 * Saves receivable and payable documents through the writers, reads the rows back from the
 * database as text and compares them with literal rows. The fixture seeds the customer, supplier
 * and payment form that the documents refer to, and its two readers return the header row followed
 * by the instalments. Receivables are written both from a condition, which generates the
 * instalments, and from a ready-made list, while payables take a list that is either generated or
 * built by hand. The last test wraps the writers in a transaction that is never confirmed and
 * expects no rows.
 */
#include "finance/NovosDocumentos.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace orv;
using namespace orv::financeiro;

namespace {

// The expected due dates all count from this day: 10 days later is 27 December, 30 is 16 January
// 2027 and 60 is 15 February. Changing it means recomputing them.
const QDate kEmissaoNovos(2026, 12, 17);   // a Thursday

// Every column of the rows of one document, in key order: what a writer leaves NULL and what the
// table's defaults fill both show.
QStringList LinhasGravadas(const QString& sql, const QVariantList& chave) {
    QStringList r;
    QSqlQuery q = ExecutaSQL(sql, chave);
    while (q.next()) {
        QStringList l;
        const QSqlRecord rec = q.record();
        // NULL is spelled out so that a column left empty differs from one holding 0 or an empty
        // string.
        for (int i = 0; i < rec.count(); ++i)
            l << rec.fieldName(i) + "=" + (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        r << l.join(' ');
    }
    return r;
}

class NovosDocumentosDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (1, 'ANA')");
        ExecutaSQL("Insert into Fornecedores (CodFor, NomeFor) values (5, 'AUTOPECAS BRASIL')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (1, 'DINHEIRO')");
    }
    // Index 0 is the header and index n is instalment n, because the second query is ordered by
    // NPrest. A missing row shortens the list, so its size also counts the rows.
    static QStringList Receber(const QString& doc) {
        return LinhasGravadas("Select DataEmi, ValFat, CodFinal, CodPed, CodConta, Observacao, Especie, CodLocalPag "
                              "From CtReceb Where CodCli = 1 And Documento = ?", {doc}) +
               LinhasGravadas("Select NPrest, Duplicata, ValPrest, DataVenc, Acrescimo, Desconto, DataPagto, ValPagto, Inativa, "
                              "Especie, PedOrigem, DocGrupoPvOrigem, DocGrupo, BoletaChegou, Desdobr, AcrescTR, DescTR, FezRemessa, "
                              "StatusSerasa, CodUC, CodLanc From CtItRec Where CodCli = 1 And Documento = ? Order by NPrest", {doc});
    }
    // The column order here differs from the receivable one (DataVenc comes before ValPrest), and
    // the expected strings must follow it.
    static QStringList Pagar(const QString& doc) {
        return LinhasGravadas("Select DataEmi, ValFat, CodConta, Observacao, CodFinal From CtPagar Where CodFor = 5 And Documento = ?",
                              {doc}) +
               LinhasGravadas("Select NPrest, Duplicata, DataVenc, ValPrest, ValPagto, DataPagto, DocGrupo, Acrescimo, Desconto, "
                              "BoletaChegou, Desdobr, AcrescTR, DescTR From CtItPag Where CodFor = 5 And Documento = ? Order by NPrest",
                              {doc});
    }
};

}  // namespace

// The shapes the processes write: a sale settling its cash instalment at once, a warranty's
// exchange with the last instalment taking the rest, a customer credit of one unlabelled
// instalment. Whatever a shape does not give is NULL or the table's own default.
TEST_F(NovosDocumentosDb, ContaReceberComSuasParcelas) {
    TNovaContaReceber venda;
    venda.CodCli = 1;
    venda.Documento = "41";
    venda.Emissao = kEmissaoNovos;
    venda.ValFat = 1234.57;
    venda.CodFinal = 1;
    TCondicaoParcelas vista;
    vista.Periodo = "N";
    // Half of 1234.57 is 617.285, so the cent goes to the first instalment: 617.29 + 617.28 gives
    // the header's value again.
    vista.Dias = {0, 30};
    // Only the instalment due on the issue date is settled: number 1 gets that date and its full
    // 617.29 as payment, while number 2, due in 30 days, stays open with 0 paid.
    vista.BaixaAVista = true;
    GravaContaReceber(venda, vista);
    // Whole rows are compared, so a changed table default or an extra column in the query breaks
    // this as well.
    EXPECT_EQ(Receber("41"),
              QStringList({"DATAEMI=2026-12-17 VALFAT=1234.57 CODFINAL=1 CODPED=NULL CODCONTA=NULL OBSERVACAO=NULL ESPECIE=NULL CODLOCALPAG=NULL",
                           "NPREST=1 DUPLICATA=41/A VALPREST=617.29 DATAVENC=2026-12-17 ACRESCIMO=0 DESCONTO=0 DATAPAGTO=2026-12-17 "
                           "VALPAGTO=617.29 INATIVA=N ESPECIE=NULL PEDORIGEM=NULL DOCGRUPOPVORIGEM=NULL DOCGRUPO=NULL BOLETACHEGOU=N "
                           "DESDOBR=N ACRESCTR=0 DESCTR=0 FEZREMESSA=0 STATUSSERASA=NULL CODUC=NULL CODLANC=NULL",
                           "NPREST=2 DUPLICATA=41/B VALPREST=617.28 DATAVENC=2027-01-16 ACRESCIMO=0 DESCONTO=0 DATAPAGTO=NULL "
                           "VALPAGTO=0 INATIVA=N ESPECIE=NULL PEDORIGEM=NULL DOCGRUPOPVORIGEM=NULL DOCGRUPO=NULL BOLETACHEGOU=N "
                           "DESDOBR=N ACRESCTR=0 DESCTR=0 FEZREMESSA=0 STATUSSERASA=NULL CODUC=NULL CODLANC=NULL"}));

    TNovaContaReceber troca = venda;
    troca.Documento = "42";
    troca.ValFat = 200;
    troca.Observacao = QStringLiteral("TROCA REF. GARANTIA Nº 3");
    // With the rest on the last instalment, 200 in three gives 66.67, 66.67 and 66.66. Under "M"
    // the days count from 1 January instead of the issue date, so 60 days fall on 2 March.
    TCondicaoParcelas mes{"M", {0, 30, 60}, TDivisaoParcelas::ArredondadaRestoNaUltima, false, "GARANTIA"};
    GravaContaReceber(troca, mes);
    const QStringList t = Receber("42");
    // Must stop the test on failure, since t[0] to t[3] are indexed below.
    ASSERT_EQ(t.size(), 4);
    EXPECT_TRUE(t[0].contains("OBSERVACAO=TROCA REF. GARANTIA Nº 3")) << t[0].toStdString();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(t[i].contains("DATAPAGTO=NULL VALPAGTO=0 INATIVA=N ESPECIE=GARANTIA")) << t[i].toStdString();
        // Letters follow the instalment number: 1 gives A, 3 gives C. The trailing space makes the
        // match cover the whole label.
        EXPECT_TRUE(t[i].contains(QStringLiteral("DUPLICATA=42/%1 ").arg(QChar('A' + i - 1)))) << t[i].toStdString();
    }
    // The month's closing (1 January) is added to every due date; the last takes the rest.
    EXPECT_TRUE(t[1].contains("VALPREST=66.67 DATAVENC=2027-01-01")) << t[1].toStdString();
    EXPECT_TRUE(t[3].contains("VALPREST=66.66 DATAVENC=2027-03-02")) << t[3].toStdString();

    TNovaContaReceber credito = venda;
    credito.Documento = "CRED00000001";
    credito.ValFat = -50;
    // The copy of the sale brought payment form 1 along; an empty optional is what ends up as NULL
    // in the header.
    credito.CodFinal.reset();
    TNovaParcelaReceber p;
    p.NPrest = 1;
    p.ValPrest = -50;
    p.DataVenc = QDate(2027, 1, 31);
    p.Especie = kEspecieCredito;
    p.DocGrupoPvOrigem = "AG7";
    // The instalments are stored as given, with no splitting or date calculation: the negative
    // value and the 31 January date come back unchanged, and the label that was not set reads
    // NULL.
    GravaContaReceber(credito, QVector<TNovaParcelaReceber>{p});
    const QStringList c = Receber("CRED00000001");
    ASSERT_EQ(c.size(), 2);
    EXPECT_TRUE(c[0].contains("CODFINAL=NULL")) << c[0].toStdString();
    EXPECT_TRUE(c[1].startsWith("NPREST=1 DUPLICATA=NULL VALPREST=-50 DATAVENC=2027-01-31 ACRESCIMO=0 DESCONTO=0 DATAPAGTO=NULL "
                                "VALPAGTO=0 INATIVA=N ESPECIE=CRÉDITO PEDORIGEM=NULL DOCGRUPOPVORIGEM=AG7"))
        << c[1].toStdString();

    // A condition without instalments: the document alone, for the caller that asks for it.
    TNovaContaReceber so = venda;
    so.Documento = "43";
    TCondicaoParcelas semParcelas;
    semParcelas.Periodo = "N";
    GravaContaReceber(so, semParcelas);
    // One row means the header only.
    EXPECT_EQ(Receber("43").size(), 1);
}

TEST_F(NovosDocumentosDb, ContaPagarEParcelasDeOutraCondicao) {
    // Two equal shares of 50, labelled 1001/A and 1001/B.
    const QVector<TParcelaGerada> parcelas = GeraParcelas(QStringLiteral("1001"), 100, kEmissaoNovos, QStringLiteral("N"), {30, 60});
    GravaContaPagar({5, "1001", kEmissaoNovos, 100, std::nullopt}, parcelas);
    // Tail shared by the rows of unpaid instalments; it starts with a space because it is appended
    // to the varying columns.
    const QString aberta = " VALPAGTO=0 DATAPAGTO=NULL DOCGRUPO=NULL ACRESCIMO=0 DESCONTO=0 BOLETACHEGOU=N DESDOBR=N ACRESCTR=0 DESCTR=0";
    EXPECT_EQ(Pagar("1001"), QStringList({"DATAEMI=2026-12-17 VALFAT=100 CODCONTA=NULL OBSERVACAO=NULL CODFINAL=NULL",
                                          "NPREST=1 DUPLICATA=1001/A DATAVENC=2027-01-16 VALPREST=50" + aberta,
                                          "NPREST=2 DUPLICATA=1001/B DATAVENC=2027-02-15 VALPREST=50" + aberta}));
    // The change of a closed invoice: the old instalments go, the header stays, the new ones come.
    ExecutaSQL("Delete from CtItPag Where CodFor = 5 and Documento = '1001'");
    // Writes instalments only, for a header that already exists. The delete has to come first, as
    // number 1 would otherwise repeat a key. A single instalment takes the bare document number as
    // its label, without a letter.
    GravaParcelasPagar(5, "1001", GeraParcelas(QStringLiteral("1001"), 100, kEmissaoNovos, QStringLiteral("N"), {10}));
    EXPECT_EQ(Pagar("1001"), QStringList({"DATAEMI=2026-12-17 VALFAT=100 CODCONTA=NULL OBSERVACAO=NULL CODFINAL=NULL",
                                          "NPREST=1 DUPLICATA=1001 DATAVENC=2026-12-27 VALPREST=100" + aberta}));
}

// The writer runs in the caller's transaction and commits nothing: a refused instalment leaves
// nothing of the document once the caller rolls back.
TEST_F(NovosDocumentosDb, NadaFicaQuandoOChamadorDesfaz) {
    TNovaContaReceber d;
    d.CodCli = 1;
    d.Documento = "77";
    d.Emissao = kEmissaoNovos;
    d.ValFat = 20;
    TNovaParcelaReceber p;
    p.NPrest = 1;
    p.ValPrest = 10;
    p.DataVenc = kEmissaoNovos;
    try {
        // Declared inside the try block so that it is destroyed, with its work undone, before the
        // handler and the counts below run.
        TTransacao t(zcnOrvalis());
        GravaContaReceber(d, QVector<TNovaParcelaReceber>{p, p});   // the same key twice
        t.Confirma();
        FAIL() << "a chave repetida passou";
    } catch (const EBancoDados& e) {
        // Tells the repeated key from other database errors; an exception of another type is not
        // caught here and fails the test.
        EXPECT_TRUE(e.ChaveDuplicada());
    }
    // The header was valid on its own, so a writer that committed by itself would leave it behind
    // here.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtReceb Where Documento = '77'").toInt(), 0);
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where Documento = '77'").toInt(), 0);
    try {
        TTransacao t(zcnOrvalis());
        // The labels differ and only the instalment number repeats, which is enough for the
        // refusal.
        GravaContaPagar({5, "88", kEmissaoNovos, 20, std::nullopt},
                        {{1, "88/A", kEmissaoNovos, 10, 0}, {1, "88/B", kEmissaoNovos, 10, 0}});
        t.Confirma();
        FAIL() << "a chave repetida passou";
    } catch (const EBancoDados& e) {
        EXPECT_TRUE(e.ChaveDuplicada());
    }
    EXPECT_EQ(ValorSQL("Select Count(*) From CtPagar Where Documento = '88'").toInt(), 0);
}
