/*
 * Checks the fixed-width records sent to the credit bureau, the run that writes them to a file,
 * and the rewriting of the bureau's conciliation file. The first tests call the record builders
 * alone; the others use a database filled by the fixture. There the path is list, mark, generate:
 * ListaAbertas and ListaPagas read titles, the test sets Marcado, and GeraArquivo writes the
 * records and updates StatusSerasa and TrSerasa. Snapshots of those columns before and after a run
 * show that a failure leaves neither marks nor file. Conciliation goes the other way, from
 * payments in the database to the bureau's lines.
 */
#include "exchange/serasa/ArquivoSerasa.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "support/BancoTeste.h"

#include <QDir>
#include <QFile>

using namespace orv;
using namespace orv::serasa;

namespace {
// Passed in as the current day, so the dates and flags expected below do not depend on the clock
// of the machine that runs the tests.
const QDate kHoje(2026, 12, 18);
}

TEST(ArquivoSerasa, RegistrosDeTamanhoFixo) {
    // The value goes out in cents without a decimal point, padded with zeros on the left to 13
    // digits: 1234.56 becomes 123456 and seven zeros go before it.
    EXPECT_EQ(Centavos13(1234.56), "0000000123456");
    EXPECT_EQ(Centavos13(0.29), "0000000000029");  // 28.999... cents read back as 29
    // A null date still takes its eight columns, as spaces; anything shorter would move every
    // field after it.
    EXPECT_EQ(DataSerasa(QDate()), "        ");
    // The 40-character title number is longer than its field, so this also shows that long input
    // is cut and does not stretch the record.
    for (const QString& r : {RegistroHeader("11222333000181", QDate(2026, 12, 1), kHoje), RegistroRelacionamento("1", QDate(), kHoje),
                             RegistroTitulo("1", kHoje, 1, kHoje, QDate(), QString(40, 'X')), RegistroTrailer(1, 2)})
        EXPECT_EQ(r.size(), kTamanhoRegistro) << r.toStdString();
    // Whole years since the first order: 400 days "1", 200 days "2", none at all "1" with 8 spaces.
    struct {
        QDate primeira;
        const char* data;
        const char* flag;
    } casos[] = {{kHoje.addDays(-400), "20251113", "1"}, {kHoje.addDays(-200), "20260601", "2"}, {QDate(), "        ", "1"},
                 {kHoje.addDays(-365), "20251218", "1"}, {kHoje.addDays(-364), "20251219", "2"}};
    // The last two cases sit on either side of the limit: from 18/12/2025 to 18/12/2026 is exactly
    // one year and gives "1", while one day less, 19/12/2025, still gives "2".
    for (const auto& k : casos) {
        const QString r = RegistroRelacionamento("12345678000190", k.primeira, kHoje);
        // Columns count from zero: two characters of prefix, 14 of CNPJ and the two of "01" put
        // the date at 18, and its eight characters put the flag at 26.
        EXPECT_EQ(r.mid(18, 8), k.data);
        EXPECT_EQ(r.mid(26, 1), k.flag) << k.data;
    }
    // The title number after "#D", cut at 32.
    const QString t = RegistroTitulo("12345678000190", kHoje, 1234.56, kHoje, QDate(), QString(40, 'N'));
    // The field is 34 wide: the two characters of "#D" plus 32 of the number, so 8 of the 40
    // letters are dropped.
    EXPECT_EQ(t.mid(65, 34), "#D" + QString(32, 'N'));
    // The payment date, blank because a null QDate was given. It ends at 57 + 8 = 65, just where
    // "#D" starts.
    EXPECT_EQ(t.mid(57, 8), "        ");
}

// The registration is the 14 characters of the CNPJ in every record that carries it, letters
// kept; a masked numeric one gives its digits as it always did. The records keep their width.
TEST(ArquivoSerasa, CNPJComLetrasNosRegistros) {
    const struct {
        const char *cnpj, *gravado;
    } casos[] = {{"12ABC34501DE35", "12ABC34501DE35"}, {"12.abc.345/01de-35", "12ABC34501DE35"},
                 {"11.222.333/0001-81", "11222333000181"}, {"11222333000181", "11222333000181"}};
    // Each spelling goes through all three builders, since the CNPJ sits at column 22 in the
    // header and at column 2 in the other two.
    for (const auto& c : casos) {
        const QString h = RegistroHeader(c.cnpj, QDate(2026, 12, 1), kHoje);
        const QString r = RegistroRelacionamento(c.cnpj, QDate(), kHoje);
        const QString t = RegistroTitulo(c.cnpj, kHoje, 1, kHoje, QDate(), "D1-1");
        EXPECT_EQ(h.mid(22, 14), c.gravado) << c.cnpj;
        EXPECT_EQ(r.mid(2, 14), c.gravado) << c.cnpj;
        EXPECT_EQ(t.mid(2, 14), c.gravado) << c.cnpj;
        for (const QString& x : {h, r, t}) EXPECT_EQ(x.size(), kTamanhoRegistro) << c.cnpj;
        // The fields right after the CNPJ (22 + 14 = 36 and 2 + 14 = 16) must stay in their
        // columns. Dots or a slash left in the number would push them to the right even if the
        // total width were cut back.
        EXPECT_EQ(h.mid(36, 8), "20261201");
        EXPECT_EQ(r.mid(16, 2), "01");
        EXPECT_EQ(t.mid(16, 2), "05");
    }
}

// Base data for the database tests: four customers and a set of titles, where each title left out
// of the lists fails for one reason of its own. The expected lists, statuses and counts below all
// depend on these rows, so a title added here changes several tests at once.
class ArquivoSerasaDb : public orvteste::BancoTesteDb {
protected:
    void SetUp() override {
        BancoTesteDb::SetUp();
        // A skip raised in the base SetUp only leaves that function, so this one has to stop by
        // itself before it runs SQL.
        if (IsSkipped()) return;
        // The company's own CNPJ, which goes into the header record of the generated file.
        ExecutaSQL("Update Config Set CNPJEmp = '11222333000181'");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (91, 'BOLETO')");
        ExecutaSQL("Insert into Finalizadoras (CodFinal, DesFinal) values (92, 'CARTEIRA')");
        // Customer 104 has an empty CNPJ and cannot be reported, so its title must stay out of the
        // lists.
        struct {
            int cod;
            const char* nome;
            const char* cnpj;
        } clientes[] = {{101, "AUTO PECAS ALFA", "12345678000190"}, {102, "BETA MOTORES", "98765432000155"},
                        {103, "CASA DO FREIO", "55555555000155"}, {104, "PESSOA FISICA", ""}};
        for (const auto& c : clientes)
            ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CNPJCli) values (?, ?, ?)", {c.cod, c.nome, c.cnpj});
        // ALFA has two orders so that the first and the latest give different answers: 400 days is
        // flag "1", 10 days is flag "2". BETA has one of 200 days and CASA DO FREIO none, which
        // covers the three forms of the relationship record.
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (900, 101, ?)", {kHoje.addDays(-400)});
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (901, 101, ?)", {kHoje.addDays(-10)});
        ExecutaSQL("Insert into Pedidos (CodPed, CodCli, Data) values (902, 102, ?)", {kHoje.addDays(-200)});
        Documento(101, "D1", "2026-12-01", 91);
        // Two instalments of one document for the same customer: two title records, but a single
        // relationship record.
        Parcela(101, "D1", 1, "D1-1", 1234.56, "2027-01-01");
        Parcela(101, "D1", 2, "D1-2", 1000.00, "2027-02-01");
        Documento(102, "D2", "2026-12-02", 92);
        // With no Duplicata the title is known by its document number, which is why the lists
        // below show "D2" and not an empty text.
        Parcela(102, "D2", 1, "", 2000.00, "2027-01-02");
        Documento(103, "D3", "2026-12-03", 92);
        Parcela(103, "D3", 1, "D3-1", 1500.00, "2027-01-03");
        Documento(104, "D4", "2026-12-03", 92);
        Parcela(104, "D4", 1, "D4-1", 1100.00, "2027-01-03");       // no CNPJ
        Parcela(103, "D3", 2, "D3-2", 1200.00, "2027-01-03");
        ExecutaSQL("Update CtItRec Set Inativa = 'S' Where CodCli = 103 and NPrest = 2");  // inactive
        Documento(102, "D5", "2026-12-04", 92);
        Parcela(102, "D5", 1, "D5-1", 1300.00, "2027-01-04");
        ExecutaSQL("Update CtItRec Set DocGrupo = 'G77' Where Documento = 'D5'");  // replaced by a group
        // Paid in the period: one reported open before (goes), one never reported (does not).
        Documento(101, "D0", "2026-11-01", 91);
        Parcela(101, "D0", 1, "D0-1", 3456.78, "2026-12-05");
        // Status 0 means reported as open, which is what lets the payment be reported too; D6
        // below is paid on the same day but its status stays null.
        ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-10', StatusSerasa = 0 Where Documento = 'D0'");
        Documento(102, "D6", "2026-11-01", 91);
        Parcela(102, "D6", 1, "D6-1", 999.99, "2026-12-05");
        ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-10' Where Documento = 'D6'");
        // The period covers the issue dates of the open titles and the payments of 10/12. The due
        // dates of the open titles fall in 2027, outside it, and the titles are listed all the
        // same, so the period is not compared with the due date.
        filtro.Inicio = QDate(2026, 12, 1);
        filtro.Fim = QDate(2026, 12, 31);
    }
    // Writes the document row that the instalments belong to; its CodFinal is what the
    // Finalizadoras filter selects by.
    void Documento(int cli, const char* doc, const char* emissao, int final) {
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (?, ?, ?, 0, ?)", {cli, doc, emissao, final});
    }
    // Sets neither payment, status, inactive flag nor group: a title starts open and unreported,
    // and tests that need another state update the row afterwards.
    void Parcela(int cli, const char* doc, int n, const char* dup, double valor, const char* venc) {
        ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (?, ?, ?, ?, ?, ?)",
                   {cli, doc, n, dup, valor, venc});
    }
    // One text with the status of every instalment, sorted by that same text so that two calls can
    // be compared directly. A null status prints as "-", which keeps never reported apart from 0,
    // reported open.
    QString Status() {
        QSqlQuery q = ExecutaSQL("Select Documento || '/' || NPrest || '=' || Coalesce(StatusSerasa, '-') From CtItRec Order by 1");
        QStringList l;
        while (q.next()) l << q.value(0).toString();
        return l.join(' ');
    }
    static QStringList Titulos(const QList<TTituloSerasa>& l) {
        QStringList r;
        for (const auto& t : l) r << t.Titulo;
        return r;
    }
    // Takes the list by value, so the caller's list stays unmarked and only the returned one has
    // the titles chosen for sending.
    static QList<TTituloSerasa> Marcadas(QList<TTituloSerasa> l) {
        for (auto& t : l) t.Marcado = true;
        return l;
    }
    TFiltroSerasa filtro;
};

TEST_F(ArquivoSerasaDb, FiltrosDasListas) {
    // D3-2 is inactive, D4-1 has no CNPJ, D5-1 was replaced by a group, and D0-1 and D6-1 are
    // paid, which leaves these four. Titles of both 91 and 92 appear, so a filter with no
    // Finalizadoras chosen does not restrict them.
    EXPECT_EQ(Titulos(ListaAbertas(filtro)), (QStringList{"D1-1", "D1-2", "D2", "D3-1"}));
    EXPECT_EQ(Titulos(ListaPagas(filtro)), (QStringList{"D0-1"}));
    struct {
        TAgrupamento agrup;
        QList<int> finais;
        QStringList esperado;
    } casos[] = {{TAgrupamento::Todos, {91}, {"D1-1", "D1-2"}}, {TAgrupamento::Todos, {91, 92}, {"D1-1", "D1-2", "D2", "D3-1"}},
                 {TAgrupamento::Agrupados, {}, {}},             {TAgrupamento::NaoAgrupados, {92}, {"D2", "D3-1"}}};
    // Agrupados gives an empty list even though D5-1 has a DocGrupo: a title replaced by a group
    // stays out under every choice of grouping.
    for (const auto& k : casos) {
        // A fresh copy for each case, so that one case's choices do not carry over to the next.
        TFiltroSerasa f = filtro;
        f.Agrupamento = k.agrup;
        f.Finalizadoras = k.finais;
        EXPECT_EQ(Titulos(ListaAbertas(f)), k.esperado);
    }
    TFiltroSerasa semData = filtro;
    // The end date alone is missing, which is enough for the list to be refused; returning
    // normally is the failure here.
    semData.Fim = QDate();
    try {
        ListaAbertas(semData);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_EQ(e.Mensagem(), "Informe período inicial e final!");
    }
}

TEST_F(ArquivoSerasaDb, GeracaoGravaArquivoEMarcas) {
    const QString arquivo = banco->Pasta() + "/Serasa.txt";
    // The open titles go in marked by the test, the paid list just as ListaPagas returns it.
    const TResultadoSerasa r = GeraArquivo(arquivo, filtro, Marcadas(ListaAbertas(filtro)), ListaPagas(filtro), kHoje);
    EXPECT_EQ(r.Relacionamentos, 3);  // two instalments of ALFA, one relationship record
    // Four marked open titles and one paid, D0-1.
    EXPECT_EQ(r.Titulos, 5);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Compared as raw bytes, so encoding, padding and line ends count as well as the text.
    EXPECT_EQ(bytes, orvteste::Golden("exchange/serasa-abertas-pagas.txt", bytes));
    // Open titles sent go from null to 0 and the paid one from 0 to 1. The rows with "-" were in
    // neither list and must not be touched.
    EXPECT_EQ(Status(), "D0/1=1 D1/1=0 D1/2=0 D2/1=0 D3/1=0 D3/2=- D4/1=- D5/1=- D6/1=-");
    // Each customer that got a relationship record is flagged, and this flag is what keeps the
    // record from being sent again further down.
    EXPECT_EQ(ValorSQL("Select List(CodCli) From (Select CodCli From Clientes Where TrSerasa = 'S' Order by CodCli)").toString(), "101,102,103");
    // Neither a temporary file nor a renamed copy may be left beside the finished one.
    EXPECT_TRUE(QDir(banco->Pasta()).entryList({"*.tmp", "Serasa.txt.*"}, QDir::Files).isEmpty());

    // Sent again from "ENVIADOS": no relationship record a second time.
    TFiltroSerasa enviados = filtro;
    // The same period now lists the titles already at status 0. D0-1 does not come back among
    // them, being paid.
    enviados.Enviados = true;
    const QList<TTituloSerasa> abertas = ListaAbertas(enviados);
    // A fatal check, because first() below must not be called on an empty list.
    ASSERT_EQ(Titulos(abertas), (QStringList{"D1-1", "D1-2", "D2", "D3-1"}));
    QList<TTituloSerasa> uma{abertas.first()};
    uma.first().Marcado = true;
    const TResultadoSerasa r2 = GeraArquivo(banco->Pasta() + "/Serasa2.txt", enviados, uma, {}, kHoje);
    // The title is ALFA's, whose TrSerasa was set by the first run, so only the title record goes
    // and the trailer counts 0 and 1.
    EXPECT_EQ(r2.Relacionamentos, 0);
    EXPECT_EQ(r2.Linhas.last(), RegistroTrailer(0, 1));
}

TEST_F(ArquivoSerasaDb, SoPagasSemRelacionamento) {
    const QString arquivo = banco->Pasta() + "/pagas.txt";
    GeraArquivo(arquivo, filtro, ListaAbertas(filtro), ListaPagas(filtro), kHoje);  // nothing marked
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, orvteste::Golden("exchange/serasa-so-pagas.txt", bytes));
    // Listed but unmarked titles keep their null status; only D0-1 moves to 1. Having left status
    // 0 it is no longer in the paid list, so the next call has nothing to send.
    EXPECT_EQ(Status(), "D0/1=1 D1/1=- D1/2=- D2/1=- D3/1=- D3/2=- D4/1=- D5/1=- D6/1=-");
    // Nothing at all to send: refused, no file.
    EXPECT_THROW(GeraArquivo(banco->Pasta() + "/vazio.txt", filtro, ListaAbertas(filtro), ListaPagas(filtro), kHoje), EOrvalis);
    EXPECT_FALSE(QFile::exists(banco->Pasta() + "/vazio.txt"));
}

TEST_F(ArquivoSerasaDb, FalhaNaoDeixaArquivoNemMarcas) {
    const QString antes = Status();
    // Both lists are read before the other connection writes, as when a user leaves the screen
    // open while someone else works.
    const QList<TTituloSerasa> abertas = Marcadas(ListaAbertas(filtro));
    const QList<TTituloSerasa> pagas = ListaPagas(filtro);
    // Another workstation reports D2 between the list and the key.
    QSqlDatabase outra = banco->AbreOutra("outra");
    // Status 0 is what another run would have written, so the row no longer matches the one that
    // was listed.
    ExecutaSQL("Update CtItRec Set StatusSerasa = 0 Where Documento = 'D2'", {}, outra);
    const QString arquivo = banco->Pasta() + "/Serasa.txt";
    try {
        GeraArquivo(arquivo, filtro, abertas, pagas, kHoje);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        // The message must name the title and its customer so the user can find it; D2 has no
        // Duplicata, so its document number stands in.
        EXPECT_TRUE(e.Mensagem().contains("título D2 de BETA MOTORES foi alterado por outro usuário")) << e.Mensagem().toStdString();
    }
    // Takes back the test's own change first; any difference from the snapshot would then come
    // from marks left by GeraArquivo.
    ExecutaSQL("Update CtItRec Set StatusSerasa = Null Where Documento = 'D2'", {}, outra);
    EXPECT_EQ(Status(), antes);
    EXPECT_EQ(ValorSQL("Select Count(*) From Clientes Where TrSerasa = 'S'").toInt(), 0);
    EXPECT_FALSE(QFile::exists(arquivo));
    // A folder that cannot be written: the same.
    EXPECT_THROW(GeraArquivo(banco->Pasta() + "/nao/existe/Serasa.txt", filtro, abertas, pagas, kHoje), EOrvalis);
    // D2 is back to its listed state, so this time the refusal comes from the folder, and the
    // marks must be undone for that failure too.
    EXPECT_EQ(Status(), antes);
    EXPECT_EQ(ValorSQL("Select Count(*) From Clientes Where TrSerasa = 'S'").toInt(), 0);
}

// The marks go by batches of keys packed into one parameter: a title changed by another workstation
// deep in a later batch is still named, and a whole run marks every title once, its customers each
// with one record. Documents of 20 letters outside ASCII (two bytes each) make the batches full.
TEST_F(ArquivoSerasaDb, MuitosTitulosMarcadosPorLotes) {
    // Three documents of 400 instalments give 1200 titles, and the four of the fixture make 1204.
    // Each number is 19 times U+00C7 plus one letter: 20 characters but 39 bytes in UTF-8, so a
    // batch sized by characters would come out too small.
    for (const char* sufixo : {"A", "B", "C"}) {
        const QString doc = QString(19, QChar(0xC7)) + QLatin1String(sufixo);
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat, CodFinal) values (103, ?, '2026-12-05', 0, 92)", {doc});
        // One block inserts the 400 rows on the server instead of 400 calls. The space after each
        // colon matters: Qt would read a colon followed directly by a name as a placeholder of its
        // own, next to the positional ones.
        ExecutaSQL("EXECUTE BLOCK (D VARCHAR(20) = ?, S VARCHAR(5) = ?) AS DECLARE I INTEGER = 1; BEGIN\n"
                   "WHILE (I <= 400) DO BEGIN\n"
                   "  INSERT INTO CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) "
                   "VALUES (103, : D, : I, : S || '-' || : I, 1000 + : I, DATE '2027-03-01');\n"
                   "  I = I + 1;\n"
                   "END\n"
                   "END",
                   {doc, QStringLiteral("DL") + QLatin1String(sufixo)});
    }
    const QList<TTituloSerasa> abertas = Marcadas(ListaAbertas(filtro));
    ASSERT_EQ(abertas.size(), 1204);
    const QString antes = Status();
    QSqlDatabase outra = banco->AbreOutra("outra");
    // This time the change is a payment and not a status: a title paid since the list was read may
    // not go out as open either.
    ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-15' Where Duplicata = 'DLC-350'", {}, outra);
    const QString arquivo = banco->Pasta() + "/Serasa.txt";
    try {
        GeraArquivo(arquivo, filtro, abertas, {}, kHoje);
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("título DLC-350 de CASA DO FREIO foi alterado por outro usuário")) << e.Mensagem().toStdString();
    }
    // Status() does not show DataPagto, so unlike the D2 case the snapshot can be compared before
    // the payment is taken back.
    EXPECT_EQ(Status(), antes);
    EXPECT_EQ(ValorSQL("Select Count(*) From Clientes Where TrSerasa = 'S'").toInt(), 0);
    EXPECT_FALSE(QFile::exists(arquivo));

    // With the payment removed, the list read earlier is good again and is sent without being read
    // a second time.
    ExecutaSQL("Update CtItRec Set DataPagto = Null Where Duplicata = 'DLC-350'", {}, outra);
    const TResultadoSerasa r = GeraArquivo(arquivo, filtro, abertas, {}, kHoje);
    EXPECT_EQ(r.Relacionamentos, 3);
    EXPECT_EQ(r.Titulos, 1204);
    EXPECT_EQ(r.Linhas.last(), RegistroTrailer(3, 1204));
    // D0 also has status 0, because no paid list was given and it was left alone; the test on
    // DataPagto keeps it out of the count.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where StatusSerasa = 0 and DataPagto is null").toInt(), 1204);
    // Counts the three long documents by their common prefix, so a title lost at the edge between
    // two batches would show as fewer than 1200.
    EXPECT_EQ(ValorSQL("Select Count(*) From CtItRec Where StatusSerasa = 0 and Documento starts with ?", {QString(19, QChar(0xC7))}).toInt(), 1200);
}

TEST_F(ArquivoSerasaDb, ConciliacaoReescreveSoOPagamento) {
    // D1-1 paid on 10/12 (before the limit 15/12); D3-1 paid after it; D1-2 never; the number
    // "DUP" belongs to two customers: only the one whose CNPJ the line carries counts.
    ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-10' Where Duplicata = 'D1-1'");
    ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-16' Where Duplicata = 'D3-1'");
    ExecutaSQL("Update CtItRec Set Duplicata = 'DUP', DataPagto = '2026-12-11' Where Documento = 'D2'");
    ExecutaSQL("Update CtItRec Set Duplicata = 'DUP', DataPagto = '2026-12-12' Where Documento = 'D4'");
    // Builds a 130-character line filled with "x", so a write outside the payment field would
    // show. The title goes at column 67, or at 18 through alt when the first is blank.
    // leftJustified pads each value to its field, which keeps the columns in place.
    auto linha = [](const char* cnpj, const QString& titulo, const QString& alt = QString()) {
        QString l(130, 'x');
        l.replace(2, 14, QString(cnpj).leftJustified(14));
        l.replace(18, 10, alt.leftJustified(10));
        // A value that is no payment date, so both a date and a blank written over it can be seen.
        l.replace(57, 8, "99999999");
        l.replace(67, 20, titulo.leftJustified(20));
        return l;
    };
    QString cab(130, ' ');
    cab.replace(0, 8, "00CONCILIA");
    // The reference date, set after the tag: the tag's ten characters replace eight and move the
    // rest by two, so a date set first would end up at column 46.
    cab.replace(44, 8, "20261215");
    const QStringList entrada{cab,
                              linha("12345678000190", "D1-1"),
                              linha("12345678000190", "D1-2"),
                              linha("55555555000155", "D3-1"),
                              linha("98765432000155", "DUP"),
                              linha("11111111000111", "DUP"),
                              linha("12345678000190", "", "D1-1"),
                              "99 fim"};
    const QStringList saida = ConciliaLinhas(entrada);
    ASSERT_EQ(saida.size(), entrada.size());
    // Null marks the header and the trailer, which come back as they went in. The second DUP line
    // is blank because its CNPJ is not that of either customer with that number, and the last
    // title is found through its alternative field at column 18.
    const char* esperado[] = {nullptr, "20261210", "        ", "        ", "20261211", "        ", "20261210", nullptr};
    for (int i = 0; i < entrada.size(); ++i) {
        EXPECT_EQ(saida[i].size(), entrada[i].size()) << i;
        if (!esperado[i]) {
            EXPECT_EQ(saida[i], entrada[i]);
            continue;
        }
        EXPECT_EQ(saida[i].mid(57, 8), esperado[i]) << i;
        // With columns 57 to 64 cut out, the line must be the same before and after.
        EXPECT_EQ(saida[i].left(57) + saida[i].mid(65), entrada[i].left(57) + entrada[i].mid(65)) << i;
    }

    // The file: the answer beside it, whole; refusals leave none.
    const QString arquivo = banco->Pasta() + "/conc.txt";
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((entrada.join("\r\n") + "\r\n").toLatin1());
    f.close();
    EXPECT_EQ(ConciliaArquivo(arquivo), arquivo + ".CON");
    QFile c(arquivo + ".CON");
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), (saida.join("\r\n") + "\r\n").toLatin1());

    // The first tag has the same length as the one it replaces, so only the tag is wrong. In the
    // second, 20261340 would be month 13 and day 40. The third is a file of zero bytes.
    struct {
        const char* nome;
        QStringList linhas;
        const char* mensagem;
    } ruins[] = {{"sem CONCILIA", {QString(cab).replace("CONCILIA", "REMESSA "), linha("1", "X"), "99"}, "Arquivo não é arquivo de conciliação!"},
                 {"data que não é data", {QString(cab).replace(44, 8, "20261340"), linha("1", "X"), "99"}, "Data de referência"},
                 {"vazio", {}, "Arquivo não é arquivo de conciliação!"}};
    for (const auto& k : ruins) {
        const QString nome = banco->Pasta() + "/" + k.nome;
        QFile r(nome);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(k.linhas.join("\n").toLatin1());
        r.close();
        try {
            ConciliaArquivo(nome);
            ADD_FAILURE() << k.nome;
        } catch (const EOrvalis& e) {
            // Only the start is compared, so a message may go on with details of its own.
            EXPECT_TRUE(e.Mensagem().startsWith(QString::fromUtf8(k.mensagem))) << k.nome;
        }
        EXPECT_FALSE(QFile::exists(nome + ".CON")) << k.nome;
    }
}

// A customer whose CNPJ has letters is reported under it, and the bureau's conciliation finds its
// title by the CNPJ exactly: another firm whose CNPJ has the same digits and other letters is not it.
TEST_F(ArquivoSerasaDb, CNPJComLetrasNoArquivoENaConciliacao) {
    // The company's CNPJ differs from the customer's in one letter, N for C, so a record that
    // carried the wrong one would be noticed.
    ExecutaSQL("Update Config Set CNPJEmp = '12ABN34501DE35'");
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, CNPJCli) values (105, 'LETRAS LTDA', '12ABC34501DE35')");
    Documento(105, "D7", "2026-12-05", 91);
    Parcela(105, "D7", 1, "DUP", 700.00, "2027-01-05");
    TFiltroSerasa f = filtro;
    QList<TTituloSerasa> abertas = ListaAbertas(f);
    // Marks customer 105 alone; the other open titles are listed too but stay unsent, which leaves
    // exactly one relationship and one title.
    for (auto& t : abertas) t.Marcado = t.CodCli == 105;
    const TResultadoSerasa r = GeraArquivo(banco->Pasta() + "/letras.txt", f, abertas, {}, kHoje);
    // Header, relationship, title and trailer. Fatal, because the lines are read by index next.
    ASSERT_EQ(r.Linhas.size(), 4);
    EXPECT_EQ(r.Linhas[0].mid(22, 14), "12ABN34501DE35");
    EXPECT_EQ(r.Linhas[1].mid(2, 14), "12ABC34501DE35");
    EXPECT_EQ(r.Linhas[2].mid(2, 14), "12ABC34501DE35");

    ExecutaSQL("Update CtItRec Set DataPagto = '2026-12-10' Where Documento = 'D7'");
    auto linha = [](const char* cnpj) {
        QString l(130, 'x');
        l.replace(2, 14, QString(cnpj).leftJustified(14));
        l.replace(18, 10, QString(10, ' '));
        l.replace(67, 20, QStringLiteral("DUP").leftJustified(20));
        return l;
    };
    QString cab(130, ' ');
    cab.replace(0, 8, "00CONCILIA");
    cab.replace(44, 8, "20261215");
    // Three lines carry the same title number: the customer's CNPJ, the one with another letter,
    // and "123450135", the digits the two share. Matching by digits alone would pay all three;
    // only the first may get the date.
    const QStringList saida =
        ConciliaLinhas({cab, linha("12ABC34501DE35"), linha("12ABN34501DE35"), linha("123450135"), "99 fim"});
    EXPECT_EQ(saida[1].mid(57, 8), "20261210");
    EXPECT_EQ(saida[2].mid(57, 8), "        ");
    EXPECT_EQ(saida[3].mid(57, 8), "        ");
}
