/*
 * Checks the import of a fiscal printer's movement file, whose fixed-width lines name their record
 * in the first three characters. Small builders compose such lines from the field positions the
 * importer's header declares. The first tests give them to the line readers and code translators
 * alone; the fixture's tests run whole files through the importer and then query the tables it
 * filled. They cover repeated files, refused lines, grand totals carried from one reduction to the
 * next, and reading from disk.
 */
#include "exchange/ecf/MovimentoECF.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QFile>

using namespace orv;
using namespace orv::ecf;

namespace {

// A line of the given record with fields placed at their positions; the rest spaces.
struct TLinha {
    QString texto;
    // The line starts full of spaces, so a field a builder leaves out reaches the reader blank,
    // not missing.
    explicit TLinha(const char* tipo, int tamanho = 240) : texto(QString(tamanho, QLatin1Char(' '))) { texto.replace(0, 3, QLatin1String(tipo)); }
    // Posicao counts from 1 and QString from 0, hence the - 1. The value is padded or cut to
    // exactly Largura, which keeps the line's length and the fields after it in place.
    TLinha& Com(const TCampoFixo& c, const QString& valor) {
        texto.replace(c.Posicao - 1, c.Largura, valor.leftJustified(c.Largura, QLatin1Char(' '), true));
        return *this;
    }
    // Pads with zeros on the left: 45 in a field of six becomes "000045". A number wider than its
    // field would lose its last digits in Com.
    TLinha& Num(const TCampoFixo& c, qint64 v) { return Com(c, QString::number(v).rightJustified(c.Largura, QLatin1Char('0'))); }
    operator QString() const { return texto; }
};

QString E01(const char* serie, const char* modelo) { return TLinha("E01").Com(e01::Serie, serie).Com(e01::Modelo, modelo); }
// Amounts go in as whole cents: 123456 stands for 1.234,56.
QString E12(int crz, int coo, const char* data, qint64 centavos) {
    return TLinha("E12").Num(e12::CRZ, crz).Num(e12::COO, coo).Num(e12::CRO, 1).Com(e12::Data, data).Num(e12::VendaBruta, centavos);
}
QString E13(int crz, const char* tot, qint64 centavos) {
    return TLinha("E13").Num(e13::CRZ, crz).Com(e13::Totalizador, tot).Num(e13::Valor, centavos);
}
QString E14(int ccf, int coo, const char* canc = "N") {
    return TLinha("E14")
        .Num(e14::CCF, ccf).Num(e14::COO, coo).Com(e14::Data, "20261201")
        .Num(e14::Subtotal, 123456).Num(e14::Desconto, 0).Num(e14::Acrescimo, 0).Num(e14::Total, 123456)
        .Com(e14::Cancelado, canc);
}
// Qtd has three implied decimals, so 1500 is 1,5, and 1,5 × 1.234,56 gives the total of 1.851,84.
// preco is raw digits whose scale depends on the printer's decimal places; the total stays fixed
// when a test passes another price.
QString E15(int ccf, int item, const char* tot, const char* canc = "N", qint64 preco = 123456) {
    return TLinha("E15")
        .Num(e15::CCF, ccf).Num(e15::Item, item).Num(e15::CodPro, 10).Num(e15::Qtd, 1500).Num(e15::PrecoUnitario, preco)
        .Num(e15::Desconto, 0).Num(e15::Total, 185184).Com(e15::Totalizador, tot).Com(e15::Cancelado, canc);
}

}  // namespace

TEST(MovimentoECF, RegistrosLidosPorPosicao) {
    const TE12 z = LeE12(E12(45, 1234, "20261130", 123456));
    // CRZ stays text with its leading zeros, while COO becomes a number.
    EXPECT_EQ(z.CRZ, "000045");
    EXPECT_EQ(z.COO, 1234);
    EXPECT_EQ(z.Data, QDate(2026, 11, 30));
    EXPECT_DOUBLE_EQ(z.VlrTotal, 1234.56);
    const TE15 i = LeE15(E15(7, 3, "03T0700"));
    EXPECT_EQ(i.CCF, 7);
    EXPECT_EQ(i.Item, 3);
    EXPECT_DOUBLE_EQ(i.Qtd, 1.5);  // 0001500 / 1000
    EXPECT_DOUBLE_EQ(i.Total, 1851.84);
    EXPECT_EQ(LeE01(E01("BE0123", "MP-4000 TH FI")).Modelo, "MP-4000 TH FI");

    // Decimal places of the printer scale the unit price; any other count leaves it empty.
    struct {
        // The digits are divided by ten to the power of casas: 12500 with 3 places is 12,5.
        qint64 digitos;
        int casas;
        std::optional<double> preco;
    } precos[] = {{12500, 3, 12.5}, {12500, 2, 125.0}, {12500, 4, 1.25}, {12500, 1, std::nullopt}, {12500, 0, std::nullopt}};
    for (const auto& k : precos) EXPECT_EQ(PrecoUnitario(k.digitos, k.casas), k.preco) << k.casas;

    // Totalizers of items and reductions.
    struct {
        // The two digits before the T are dropped, except that T1800 always ends up with 01, even
        // when it came without a prefix. Either cancellation flag overrides the code with "Can-T".
        const char* codigo;
        bool itemCanc, cupomCanc;
        const char* esperado;
    } tot[] = {{"01T1800", false, false, "01T1800"}, {"03T0700", false, false, "T0700"}, {"02T1200", false, false, "T1200"},
               {"F1", false, false, "F1"},         {"T1800", false, false, "01T1800"},  {"03T0700", true, false, "Can-T"},
               {"03T0700", false, true, "Can-T"}};
    for (const auto& k : tot) EXPECT_EQ(TotalizadorItem(k.codigo, k.itemCanc, k.cupomCanc), k.esperado) << k.codigo;
    EXPECT_EQ(TotalizadorReducao("02T1800"), "01T1800");
    EXPECT_EQ(TotalizadorReducao("F1"), "F1");
}

TEST(MovimentoECF, LinhasMalFormadasRecusadas) {
    // Each case goes straight to the reader of its record, which must throw rather than read a
    // damaged field as zero or as a null date. The blank amount is an E13 built without its Valor.
    struct {
        const char* nome;
        QString linha;
        std::function<void(const QString&)> le;
    } casos[] = {
        {"letras no COO", QString(E12(1, 1, "20261130", 1)).replace(e12::COO.Posicao - 1, 6, "ABCDEF"), [](const QString& l) { LeE12(l); }},
        {"data impossível", E12(1, 1, "20261331", 1), [](const QString& l) { LeE12(l); }},
        {"linha curta", QString(E15(1, 1, "F1")).left(200), [](const QString& l) { LeE15(l); }},
        {"linha só de letras", QString(240, QLatin1Char('X')).replace(0, 3, "E14"), [](const QString& l) { LeE14(l); }},
        {"valor vazio", TLinha("E13").Num(e13::CRZ, 1).Com(e13::Totalizador, "F1"), [](const QString& l) { LeE13(l); }},
    };
    for (const auto& k : casos) EXPECT_THROW(k.le(k.linha), EOrvalis) << k.nome;
    EXPECT_THROW(DataArquivo("2026113"), EOrvalis);
    EXPECT_EQ(DataArquivo("20261130"), QDate(2026, 11, 30));
}

class MovimentoECFDb : public orvteste::BancoTesteDb {
protected:
    QStringList Arquivo() const {
        return {E01("BE0123", "MP-4000 TH FI"), "E02 qualquer coisa",  E12(45, 1000, "20261201", 123456),
                E13(45, "03T0700", 100000),     E13(45, "02T1800", 23456), E14(7, 1001),
                E15(7, 1, "03T0700"),           E15(7, 2, "F1", "S"),      E14(8, 1002, "S"),
                E15(8, 1, "03T0700")};
    }
    int Conta(const char* tabela) { return ValorSQL(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(tabela))).toInt(); }
};

TEST_F(MovimentoECFDb, ArquivoImportadoDuasVezesGravaUmaVez) {
    TImportaMovimentoECF imp;
    // The counts follow the records E12, E13, E14 and E15; the E01 and E02 lines are in none of
    // them.
    const TResultadoMovimento r = imp.Importa(Arquivo());
    EXPECT_EQ(r.Reducoes, 1);
    EXPECT_EQ(r.Totalizadores, 2);
    EXPECT_EQ(r.Cupons, 2);
    EXPECT_EQ(r.Itens, 3);
    // The file does not carry the decimal places; a printer registered by the import gets 2.
    EXPECT_EQ(ValorSQL("Select ModeloECF || '|' || Serie || '|' || NumCasasDec From ECF").toString(), "MP-4000 TH FI|BE0123|2");
    EXPECT_EQ(ValorSQL("Select VlrTotal From ReducaoZ Where COO = 1000").toDouble(), 1234.56);
    EXPECT_EQ(ValorSQL("Select Valor From ReducaoZItens Where TotParcRedZ = '01T1800'").toDouble(), 234.56);
    // The cancelled item and every item of the cancelled receipt are "Can-T".
    QSqlQuery q = ExecutaSQL("Select c.COO, i.Item, i.TotParcRedZ, i.PreVenda, i.Qtd From CupomFiscalItens i "
                             "join CupomFiscal c on c.CodCupom = i.CodCupom Order by c.COO, i.Item");
    QStringList itens;
    while (q.next())
        itens << QStringLiteral("%1/%2/%3/%4/%5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                       q.value(3).toString(), q.value(4).toString());
    // 1002/1 came with "N" on its own line and is "Can-T" through its receipt alone.
    EXPECT_EQ(itens, (QStringList{"1001/1/T0700/1234.56/1.5", "1001/2/Can-T/1234.56/1.5", "1002/1/Can-T/1234.56/1.5"}));

    // A new importer remembers nothing of the first run, so the repeated rows can only be
    // recognised from the database. The result counts rows written, hence zero.
    const TResultadoMovimento again = TImportaMovimentoECF().Importa(Arquivo());
    EXPECT_EQ(again.Reducoes + again.Totalizadores + again.Cupons + again.Itens, 0);
    EXPECT_EQ(Conta("ECF"), 1);
    EXPECT_EQ(Conta("ReducaoZ"), 1);
    EXPECT_EQ(Conta("ReducaoZItens"), 2);
    EXPECT_EQ(Conta("CupomFiscal"), 2);
    EXPECT_EQ(Conta("CupomFiscalItens"), 3);

    // Another printer with the same COO gets its own reduction; a printer of 3 decimals scales prices.
    ExecutaSQL("Insert into ECF (CodECF, ModeloECF, Serie, NumCasasDec) values (50, 'OUTRA', 'XY9', 3)");
    // CRZ 45, COO 1000 and CCF 7 repeat the first printer's numbers on purpose: they identify a
    // row only together with the printer. Printer 50 has 3 decimal places, so 12500 becomes 12,5.
    TImportaMovimentoECF().Importa({E01("XY9", "OUTRA"), E12(45, 1000, "20261201", 5000), E14(7, 1001), E15(7, 1, "F1", "N", 12500)});
    EXPECT_EQ(ValorSQL("Select Count(*) From ReducaoZ Where COO = 1000").toInt(), 2);
    EXPECT_DOUBLE_EQ(ValorSQL("Select i.PreVenda From CupomFiscalItens i join CupomFiscal c on c.CodCupom = i.CodCupom Where c.CodECF = 50")
                         .toDouble(),
                     12.5);
}

TEST_F(MovimentoECFDb, LinhaRuimNaoDeixaNadaDoArquivo) {
    // All but the file without E01 add their bad line after the ten good ones, so the importer has
    // already accepted valid records when it fails. The last case adds one more good item after
    // the bad one, so that neither the first nor the last row of a block is the one refused.
    struct {
        const char* nome;
        QStringList linhas;
        const char* mensagem;
    } casos[] = {
        {"letras no meio", Arquivo() << QString(E14(9, 1003)).replace(e14::Total.Posicao - 1, 4, "ABCD"), "Linha 11:"},
        {"sem E01", QStringList{E12(45, 1000, "20261201", 1), E14(7, 1001)}, "Linha 1: Arquivo sem o registro E01"},
        {"item sem cupom", Arquivo() << E15(99, 1, "F1"), "Linha 11: Cupom fiscal de CCF 99"},
        {"totalizador sem redução", Arquivo() << E13(46, "F1", 100), "Linha 11: Redução Z de CRZ 000046"},
        // Written in a block with the items before it: the refusal still names its own line.
        {"item que o banco recusa", Arquivo() << QString(E15(7, 9, "F1")).replace(e15::CodPro.Posicao - 1, 14, "99999999999999") << E15(7, 8, "F1"),
         "Linha 11: "},
    };
    for (const auto& k : casos) {
        try {
            TImportaMovimentoECF().Importa(k.linhas);
            ADD_FAILURE() << k.nome;
        } catch (const EOrvalis& e) {
            // Only the start is compared, since the text after the line number may come from the
            // database.
            EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(k.mensagem))) << k.nome << ": " << e.Mensagem().toStdString();
        }
        // The good lines before the bad one must be gone too, the printer's own row included.
        for (const char* t : {"ECF", "ReducaoZ", "ReducaoZItens", "CupomFiscal", "CupomFiscalItens"}) EXPECT_EQ(Conta(t), 0) << k.nome << t;
    }
    // A file of a previous import's printer: a file without E01 never takes it.
    TImportaMovimentoECF().Importa(Arquivo());
    EXPECT_THROW(TImportaMovimentoECF().Importa({E14(20, 2000)}), EOrvalis);
    // Still the two receipts of the import just above.
    EXPECT_EQ(Conta("CupomFiscal"), 2);
}

TEST_F(MovimentoECFDb, GrandeTotalCompletadoEAnterior) {
    // The printer already has 01/12 with a grand total of 1.000,00; the file brings 02/12 and 03/12
    // whose previous reductions are unknown (COO without a row before them): 1.200,00 and 1.500,00.
    ExecutaSQL("Insert into ECF (CodECF, ModeloECF, Serie) values (1, 'MP-4000 TH FI', 'BE0123')");
    ExecutaSQL("Insert into ReducaoZ (CodReducao, CodECF, DataMovimento, COO, GrandeTotal, VlrTotal) values (1, 1, '2026-12-01', 100, 1000, 150)");
    // COO 500 and 900 have neither their own number nor the one before it on record, so the total
    // has to come from the preceding movement date: 1.000,00 + 200,00 = 1.200,00, then 1.200,00 +
    // 300,00 = 1.500,00. The second sum needs the first already completed.
    TImportaMovimentoECF().Importa({E01("BE0123", "MP-4000 TH FI"), E12(2, 500, "20261202", 20000), E12(3, 900, "20261203", 30000)});
    QSqlQuery q = ExecutaSQL("Select GrandeTotal From ReducaoZ Order by DataMovimento");
    QList<double> gt;
    while (q.next()) gt << q.value(0).toDouble();
    EXPECT_EQ(gt, (QList<double>{1000, 1200, 1500}));

    // The previous grand total by COO, then COO - 1, from the table CONFIG.TIPOPDV names.
    ExecutaSQL("Insert into PDVReducaoZ (CodReducao, COO, GrandeTotal) values (1, 700, 7000)");
    ExecutaSQL("Insert into PDVReducaoZ (CodReducao, COO, GrandeTotal) values (2, 701, 7010)");
    // With 'S', 701 finds its own row, 702 falls back to 701, and 703 finds neither and gives 0.
    // With 'N' the lookup goes to ReducaoZ, so 701 gives 0 although PDVReducaoZ has it.
    struct {
        const char* tipo;
        int coo;
        double gt;
    } casos[] = {{"S", 701, 7010}, {"S", 702, 7010}, {"S", 703, 0}, {"N", 101, 1000}, {"N", 100, 1000}, {"N", 701, 0}};
    for (const auto& k : casos) {
        ExecutaSQL("Update Config Set TipoPDV = ?", {k.tipo});
        TImportaMovimentoECF imp;
        // A run without lines is accepted and writes nothing; it comes before the question so that
        // the importer has worked under the TipoPDV just set.
        imp.Importa({});
        EXPECT_DOUBLE_EQ(imp.GrandeTotalAnterior(k.coo), k.gt) << k.tipo << " " << k.coo;
    }
    // 'U' without the point-of-sale database says so in Portuguese and writes nothing.
    ExecutaSQL("Update Config Set TipoPDV = 'U'");
    EXPECT_THROW(TImportaMovimentoECF().Importa({E01("BE0123", "MP-4000 TH FI"), E12(4, 950, "20261204", 100)}), EOrvalis);
    // The row inserted by hand and the two imported ones, without the one of 04/12.
    EXPECT_EQ(Conta("ReducaoZ"), 3);
}

TEST_F(MovimentoECFDb, ArquivoLidoDoDisco) {
    const QString caminho = banco->Pasta() + "/mov.txt";
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Latin-1 writes one byte per character, so positions in the file match those in the strings.
    // The line break at the end must not count as an eleventh line.
    f.write(Arquivo().join("\r\n").toLatin1() + "\r\n");
    f.close();
    int passos = 0;
    // The empty QSqlDatabase means no point-of-sale connection. Progress is reported once for
    // every line, the E02 included, with the number of lines as total.
    const TResultadoMovimento r = ImportaMovimentoECF(caminho, zcnOrvalis(), QSqlDatabase(), [&](int, int total) {
        ++passos;
        EXPECT_EQ(total, 10);
    });
    EXPECT_EQ(passos, 10);
    EXPECT_EQ(r.Itens, 3);
    EXPECT_THROW(ImportaMovimentoECF(banco->Pasta() + "/nao-existe.txt"), EOrvalis);
}
