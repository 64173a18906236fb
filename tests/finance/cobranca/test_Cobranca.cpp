/*
 * Checks the administration of receivables from the filtered list of open instalments, through
 * settlement, boletos and remittance, to the bank's return file. The pure tests inspect SQL, text
 * and bytes in memory, and the fixtures run the same module against a Firebird database. Rows
 * travel along a chain: the list feeds settlement and boleto issue, issued boletos feed the
 * remittance, and return lines become titles whose status decides whether they may be settled. A
 * listed row can be out of date, so several tests change it between listing and writing and expect
 * a refusal or an omission. A fixed day is passed in as today, which keeps due dates and days
 * overdue independent of the clock.
 */
#include "finance/cobranca/AdmCtReceb.h"
#include "finance/cobranca/EmissaoBoletos.h"
#include "finance/cobranca/RetornoBancario.h"
#include "foundation/BiblioBanco.h"
#include "foundation/Erros.h"
#include "foundation/Sessao.h"
#include "support/BancoTeste.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <atomic>
#include <functional>
#include <memory>

using namespace orv;
using namespace orv::cobranca;

namespace {

// The tests compare message texts through this helper. An empty string means that the call went
// through, and an exception that is not an EOrvalis escapes and fails the test.
QString Erro(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

const QDate kHoje(2026, 12, 17);

// ---- The filter, pure -----------------------------------------------------------------------------

TEST(FiltroAdm, CondicoesEValoresLigados) {
    // These two conditions open every filter tried here. An instalment absorbed by a group holds
    // the group's document in DocGrupo, while the group's own instalment holds 'GRUPO', so the
    // list shows the group once and leaves out its parts.
    const QString base = "(c.DocGrupo is Null or c.DocGrupo = '' or c.DocGrupo = 'GRUPO')\nand c.Datapagto is Null\n";
    // Each case changes a default filter through prepara, then names fragments the SQL must have,
    // fragments it must not have, and the bound values in the order of their question marks.
    struct TCaso {
        const char* nome;
        std::function<void(TFiltroAdm&)> prepara;
        QStringList contem, naoContem;
        QVariantList valores;
    };
    const TCaso casos[] = {
        {"sem filtro", [](TFiltroAdm&) {}, {base + "and c.Inativa <> 'S'\nand c.ValPrest > 0", "order by a.DataEmi, a.Documento, a.CodCli"},
         {"Carta", "BoletaChegou", "CodFinal", "?"}, {}},
        {"inativas e créditos", [](TFiltroAdm& f) { f.MostrarInativas = f.SomenteCreditos = true; },
         {"and c.Inativa = 'S'\nand a.Documento like 'CRED%' and c.ValPrest < 0"}, {"c.ValPrest > 0"}, {}},
        {"cartas, boleto e remessa",
         [](TFiltroAdm& f) {
             // A yes/no filter has a third, unset state that adds no condition, which is why
             // Carta3 must not appear. Nao also accepts null, since a flag that was not written
             // counts as no.
             f.Carta1 = TSimNao::Sim;
             f.Carta2 = TSimNao::Nao;
             f.BoletoEmitido = TSimNao::Nao;
             f.FezRemessa = TSimNao::Sim;
         },
         {"and (c.Carta1 = 'S')", "and (c.Carta2 = 'N' or c.Carta2 is null)", "and (c.BoletaChegou = 'N' or c.BoletaChegou is null)",
          "and (c.FezRemessa = 1)"},
         {"Carta3"}, {}},
        {"remessa não feita", [](TFiltroAdm& f) { f.FezRemessa = TSimNao::Nao; }, {"and (c.FezRemessa = 0 or c.FezRemessa is null)"}, {}, {}},
        {"cliente e banco ligados, nunca colados",
         [](TFiltroAdm& f) {
             // The values follow the order of the conditions in the SQL, bank first and customer
             // second, giving 3 and 77. The number 77 must not show up in the text itself.
             f.BcoRemessa = 3;
             f.CodCli = 77;
         },
         {"and c.BcoRemessa = ?\nand a.CodCli = ?"}, {"77"}, {3, 77}},
        {"finalizadoras", [](TFiltroAdm& f) { f.Finalizadoras = {1, 5}; }, {"and a.CodFinal in (?, ?)"}, {"is Null)"}, {1, 5}},
        {"finalizadoras e sem finalizadora",
         [](TFiltroAdm& f) {
             // The null test is joined to the list by "or" inside one pair of parentheses. Without
             // them the "or" would let rows past the conditions that come before it.
             f.Finalizadoras = {2};
             f.SemFinalizadora = true;
         },
         {"and (a.CodFinal in (?) or a.CodFinal is Null)"}, {}, {2}},
        {"sem finalizadora sozinho não filtra", [](TFiltroAdm& f) { f.SemFinalizadora = true; }, {}, {"CodFinal"}, {}},
        {"datas e valores",
         [](TFiltroAdm& f) {
             // The remittance date is compared as a timestamp, so an end of 2026-12-01 becomes
             // "before 2026-12-02 00:00" and keeps rows stamped later on the 1st. The due date
             // uses a plain "<=". The expected values are in SQL order: issue, remittance, due
             // date, value.
             f.DataEmiIni = QDate(2026, 1, 1);
             f.DataVencFin = QDate(2026, 12, 31);
             f.ValPrestIni = 10.5;
             f.DataRemessaFin = QDate(2026, 12, 1);
         },
         {"and a.DataEmi >= ?", "and c.DataRemessa < ?", "and c.DataVenc <= ?", "and c.ValPrest >= ?"}, {"a.DataEmi <="},
         {QDate(2026, 1, 1), QDateTime(QDate(2026, 12, 2), QTime(0, 0)), QDate(2026, 12, 31), 10.5}},
        {"dias de atraso viram datas de vencimento",
         [](TFiltroAdm& f) {
             // More days late means an earlier due date, so the comparisons turn round. With today
             // at 2026-12-17, at least 30 days gives due dates up to 2026-11-17, and at most 60
             // days gives due dates from 2026-10-18.
             f.InadimplenciaIni = 30;
             f.InadimplenciaFin = 60;
         },
         {"and c.DataVenc <= ?\nand c.DataVenc >= ?"}, {"Current_Timestamp - DataVenc  >="}, {kHoje.addDays(-30), kHoje.addDays(-60)}},
    };
    for (const TCaso& c : casos) {
        TFiltroAdm f;
        c.prepara(f);
        const TConsultaAdm r = MontaFiltroAdm(f, kHoje);
        for (const QString& s : c.contem) EXPECT_TRUE(r.Sql.contains(s)) << c.nome << ": falta " << s.toStdString() << "\n" << r.Sql.toStdString();
        for (const QString& s : c.naoContem) EXPECT_FALSE(r.Sql.contains(s)) << c.nome << ": sobra " << s.toStdString();
        EXPECT_EQ(r.Valores, c.valores) << c.nome;
        // A condition added without its value, or a value without its question mark, would shift
        // the parameters after it.
        EXPECT_EQ(r.Sql.count('?'), r.Valores.size()) << c.nome;
    }
}

TEST(RelacaoTitulos, CinquentaESeteLinhasPorPagina) {
    QVector<TLinhaRelacao> linhas;
    // Fifty-eight rows are one more than a page holds, which forces a second page. The total is 58
    // × 1234,50 = 71601,00.
    for (int i = 1; i <= 58; ++i) linhas.append({QString::number(i), "D/" + QString::number(i), "JOSÉ DA SILVA COM NOME COMPRIDO", "", kHoje, 1234.5});
    TImpressoraTexto rdp;
    ImprimeRelacaoTitulos(rdp, linhas, false, QDateTime(kHoje, QTime(9, 30)));
    rdp.Fecha();
    const auto doc = rdp.Documento();
    ASSERT_EQ(doc->QuantidadePaginas(), 2);
    // Rows begin at index 4 of each page, so the 57th sits at index 60 and the 58th opens the next
    // page at index 4, with the totals two and three lines below it.
    const QStringList p1 = doc->LinhasPagina(0), p2 = doc->LinhasPagina(1);
    EXPECT_TRUE(p1[0].startsWith("ORVALIS VERSAO 6"));
    EXPECT_EQ(p1[0].trimmed().right(19), "17/12/2026 09:30:00");
    EXPECT_TRUE(p1[1].contains("Relacao de Titulos"));
    EXPECT_TRUE(p1[1].trimmed().endsWith("pagina : 1"));
    EXPECT_EQ(p1[3].left(20), "Documento     Duplic");
    // The name is cut to 25 characters and loses its accent.
    EXPECT_EQ(p1[60].left(70).trimmed(), "57            D/57           JOSE DA SILVA COM NOME CO  17/12/2026");
    EXPECT_EQ(p1[60].mid(69, 10), "   1234,50");
    EXPECT_TRUE(p2[1].trimmed().endsWith("pagina : 2"));
    EXPECT_TRUE(p2[4].startsWith("58 "));
    EXPECT_TRUE(p2[6].startsWith("Qtd Titulos : 58"));
    EXPECT_TRUE(p2[7].startsWith("Total.......: 71601,00"));
}

// ---- Return file reading, pure ------------------------------------------------------------------

// A small positional layout: "1" at 1, own number 2-11, occurrence 12-13, date 14-19, title value
// 20-32, paid value 33-45.
TLayoutRetorno Layout() {
    // Positions count from 1, as in bank manuals. IdTipo 1 matches a line by own number and 0 by
    // the duplicata. The occurrence codes sort detail lines: 06 and 17 settle, 02 registers and 03
    // rejects, with several codes separated by semicolons.
    TLayoutRetorno l;
    l.CodConta = 3;
    l.Banco = 237;
    l.IdTipo = 1;
    l.IdPos = 1;
    l.IdTam = 1;
    // Detail lines are told apart by this content at position 1, so a header starting with 0 and a
    // trailer starting with 9 are passed over.
    l.IdConteudo = "1";
    l.DocPos = 2;
    l.DocTam = 10;
    l.OcPos = 12;
    l.OcTam = 2;
    l.DtPos = 14;
    l.DtTam = 6;
    l.VlrPos = 20;
    l.VlrTam = 13;
    l.PgtPos = 33;
    l.PgtTam = 13;
    l.CodBaixa = "06;17";
    l.CodRegistro = "02";
    l.CodRejeicao = "03";
    return l;
}

// Builds one detail line for Layout(). Values are in centavos, so 10000 means 100,00. The fields
// take 45 characters and two blanks follow, making 47; tests that overwrite a field depend on
// these widths.
QByteArray Detalhe(const QString& nosso, const QString& oc, const QString& data, qint64 valor, qint64 pago) {
    return ("1" + nosso.rightJustified(10, '0') + oc + data + QString::number(valor).rightJustified(13, '0') +
            QString::number(pago).rightJustified(13, '0') + "  ")
        .toLatin1();
}

// Reads from memory with the same line reader, so the layout rules can be tried without a file or
// a database.
TLeituraRetorno Le(const QByteArray& bytes, const TLayoutRetorno& l = Layout()) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return LeLinhasRetorno(b, l, kHoje);
}

TEST(RetornoLeitura, LayoutRecusadoNomeiaOAjuste) {
    struct TCaso {
        std::function<void(TLayoutRetorno&)> muda;
        QString ajuste;
    };
    const TCaso casos[] = {
        {[](TLayoutRetorno& l) { l.IdPos = 0; }, "RETIDPOS/RETIDTAM"},
        {[](TLayoutRetorno& l) { l.DocTam = 0; }, "RETDOCPOS/RETDOCTAM"},
        {[](TLayoutRetorno& l) { l.PgtPos = 0; }, "RETPGTPOS/RETPGTTAM"},
        {[](TLayoutRetorno& l) { l.DtTam = 0; }, "RETDTPOS/RETDTTAM"},
        {[](TLayoutRetorno& l) { l.DtInc = -1; }, "RETDTINC não pode ser negativo"},
        {[](TLayoutRetorno& l) { l.IdConteudo = "12"; }, "RETIDCONTEUDO é maior que RETIDTAM"},
        {[](TLayoutRetorno& l) { l.OcTam = 0; }, "RETOCPOS/RETOCTAM"},
    };
    // Each case spoils one setting of a valid layout. The message must name the account and the
    // column to correct, since the person who reads it will fix the cost unit's registration.
    for (const TCaso& c : casos) {
        TLayoutRetorno l = Layout();
        c.muda(l);
        const QString e = Erro([&] { ValidaLayoutRetorno(l); });
        EXPECT_TRUE(e.startsWith("Layout de retorno da conta 3 inválido: ")) << e.toStdString();
        EXPECT_TRUE(e.contains(c.ajuste)) << e.toStdString();
        // The reader itself validates the layout and raises the same message, so calling it
        // without ValidaLayoutRetorno does not let a bad layout through.
        EXPECT_EQ(Erro([&] { Le(Detalhe("1", "06", "171226", 100, 100), l); }), e);
    }
    // What works today keeps working: no occurrence with no settlement codes, no title value.
    TLayoutRetorno l = Layout();
    // The occurrence field may be missing when no settlement codes are set, and then the detail
    // line counts as a settlement. With no title value field, the 9999 present in the line is not
    // read and the value stays 0.
    l.OcPos = l.OcTam = 0;
    l.CodBaixa.clear();
    l.VlrPos = l.VlrTam = 0;
    const TLeituraRetorno r = Le(Detalhe("5", "  ", "171226", 9999, 1000), l);
    EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
    ASSERT_EQ(r.Linhas.size(), 1);
    EXPECT_EQ(r.Linhas[0].Tipo, TTipoRetorno::Baixa);
    EXPECT_EQ(r.Linhas[0].ValorCentavos, 0);
}

TEST(RetornoLeitura, FimDeLinhaBomDatasEOcorrencias) {
    const QByteArray a = Detalhe("11", "06", "171226", 10000, 10000);
    const QByteArray b = Detalhe("12", "17", "171226", 5000, 5100);
    const QByteArray reg = Detalhe("13", "02", "161226", 700, 0);
    // Code 09 is in none of the layout's lists, so this line yields no row and no error.
    const QByteArray ignorada = Detalhe("14", "09", "161226", 700, 0);
    // CR alone, LF alone and CR LF each end one line; the BOM goes; the last line needs no end.
    const QByteArray arquivo = "\xEF\xBB\xBF" "0HEADER\r" + a + "\n" + b + "\r\n" + reg + "\r" + ignorada + "\r\n9TRAILER";
    const TLeituraRetorno r = Le(arquivo);
    EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
    ASSERT_EQ(r.Linhas.size(), 3);
    EXPECT_EQ(r.Linhas[0].Linha, 2);
    EXPECT_EQ(r.Linhas[0].Ident, "0000000011");
    EXPECT_EQ(r.Linhas[0].Data, QDate(2026, 12, 17));
    EXPECT_EQ(r.Linhas[1].PagoCentavos, 5100);
    EXPECT_EQ(r.Linhas[2].Tipo, TTipoRetorno::Registro);
    EXPECT_EQ(r.Linhas[2].Linha, 4);
    // A two-digit year stays within the hundred years that begin 50 years back.
    // The date field as wide as the layout says: six digits, eight digits, anything else no date.
    const struct {
        // With today in 2026 the two-digit years run from 1976 to 2075: 010176 is 1976 and 311275
        // is 2075. A date that does not exist, such as 31 November, gives a null date and the line
        // is still read.
        QString campo;
        QDate data;
    } datas[] = {{"171226", QDate(2026, 12, 17)}, {"17122026", QDate(2026, 12, 17)}, {"010180", QDate(1980, 1, 1)},
                 {"010176", QDate(1976, 1, 1)}, {"311275", QDate(2075, 12, 31)}, {"17122", QDate()}, {"311126", QDate()}, {"17-12-26", QDate()}};
    for (const auto& d : datas) {
        TLayoutRetorno l = Layout();
        // The record has 47 characters and four blanks follow, so a date appended after them
        // starts at position 52. There it can have any width without moving the other fields.
        l.DtPos = 52;
        l.DtTam = d.campo.size();
        const TLeituraRetorno lida = Le(Detalhe("11", "06", "000000", 1, 1) + "    " + d.campo.toLatin1(), l);
        ASSERT_EQ(lida.Linhas.size(), 1) << lida.Erro.toStdString();
        EXPECT_EQ(lida.Linhas[0].Data, d.data) << d.campo.toStdString();
    }
}

// The malformed corpus: each file stops the reading with a message naming its fault, keeps the
// rows read before it.
TEST(RetornoLeitura, ArquivosMalFormados) {
    const QByteArray bom = Detalhe("11", "06", "171226", 10000, 10000);
    TLayoutRetorno comIncremento = Layout();
    // An increment of 1 reads the paid value on the line after the detail. A detail on the last
    // line then has nowhere to read it from, while the one before it is still read.
    comIncremento.PgtInc = 1;
    TLayoutRetorno largo = Layout();
    // A field of 18 positions lets an 18-digit value pass the length check, so the refusal has to
    // come from the limit of 15 digits.
    largo.PgtTam = 18;
    // The field erro is the beginning of the expected message, and lidas is how many rows must
    // survive from before the fault.
    struct TCaso {
        const char* nome;
        QByteArray arquivo;
        TLayoutRetorno layout;
        QString erro;
        int lidas;
    };
    const TCaso casos[] = {
        {"vazio", "", Layout(), "Arquivo de retorno vazio!", 0},
        {"só quebras", "\r\n\r\n\n", Layout(), "Arquivo de retorno vazio!", 0},
        {"outro banco", "02RETORNO01COBRANCA       00000000000000000000BANCO DO BRASIL\r\n7000001\r\n9\r\n", Layout(),
         "Nenhuma linha do arquivo corresponde ao layout de retorno da conta 3", 0},
        {"linha curta", bom + "\r\n" + bom.left(30) + "\r\n", Layout(), "Linha 2: linha curta para o campo valor pago (posição 33, tamanho 13).", 1},
        {"valor pago com letras", bom + "\r\n" + Detalhe("12", "06", "171226", 100, 0).replace(40, 3, "1O0") + "\r\n", Layout(),
         "Linha 2: valor pago inválido (\"000000001O000\").", 1},
        {"valor do título com letras", Detalhe("12", "17", "171226", 0, 100).replace(22, 2, "AB"), Layout(),
         "Linha 1: valor do título inválido", 0},
        {"número além de 15 dígitos", QByteArray(Detalhe("12", "06", "171226", 100, 0).left(32) + "123456789012345678" + "\r\n"),
         largo, "Linha 1: valor pago inválido (\"123456789012345678\").", 0},
        {"incremento além do fim", bom + "\r\n" + bom, comIncremento, "Linha 2: o campo valor pago está além do fim do arquivo (linha 3).", 1},
        {"nosso número com letras", bom + "\r\n" + Detalhe("12", "06", "171226", 1, 1).replace(3, 3, "X-Y"), Layout(),
         "Linha 2: nosso número inválido", 1},
        {"linha de registro curta", Detalhe("12", "02", "171226", 1, 1).left(14), Layout(), "Linha 1: linha curta para o campo data de pagamento", 0},
    };
    // The replace offsets in the cases count from 0 while layout positions count from 1. Writing
    // "1O0" at offset 40 therefore changes positions 41 to 43 of the paid value, giving
    // "000000001O000".
    for (const TCaso& c : casos) {
        const TLeituraRetorno r = Le(c.arquivo, c.layout);
        EXPECT_TRUE(r.Erro.startsWith(c.erro)) << c.nome << ": " << r.Erro.toStdString();
        EXPECT_EQ(r.Linhas.size(), c.lidas) << c.nome;
    }
}

// Bradesco's own number read with its check digit, which may be 'P', and a file that is no list of
// records: each file read to its end, or stopped with the reason.
TEST(RetornoLeitura, DigitoPDoBradescoEArquivoSemQuebras) {
    // The field 2-13: eleven digits and the check digit, as 71-82 of the bank's 400 record.
    TLayoutRetorno comDV = Layout();
    // The own-number field grows from 10 to 12 positions, so each field after it moves two places:
    // occurrence 12 to 14, date 14 to 16, title value 20 to 22, paid value 33 to 35.
    comDV.DocTam = 12;
    comDV.OcPos = 14;
    comDV.DtPos = 16;
    comDV.VlrPos = 22;
    comDV.PgtPos = 35;
    // Takes the own number with its check digit, twelve characters in total, and uses one amount
    // both as title value and as paid value.
    const auto comDigito = [](const char* nosso, const char* oc, qint64 pago) {
        return ("1" + QByteArray(nosso) + oc + "171226" + QByteArray::number(pago).rightJustified(13, '0') +
                QByteArray::number(pago).rightJustified(13, '0') + "  ");
    };
    // Ten digits and the check digit in the small layout's field 2-11.
    TLayoutRetorno semEspaco = Layout();
    const QByteArray bom = Detalhe("11", "06", "171226", 10000, 10000);
    // Four megabytes of 400-character records joined without a line break begin with "1" and so
    // look like one endless detail line. The reader has to stop at 2.000 characters and explain,
    // not treat it as a record.
    const QByteArray registro400 = QByteArray(398, '1') + "  ";
    QByteArray semQuebras;
    while (semQuebras.size() < 4 * 1024 * 1024) semQuebras += registro400;
    TLayoutRetorno itau = Layout();
    // The same line with a "P" is accepted under bank 237 and refused under 341, so the letter is
    // tolerated by bank and not for layouts in general.
    itau.Banco = 341;
    struct TCaso {
        const char* nome;
        QByteArray arquivo;
        TLayoutRetorno layout;
        // From twelve positions the last character is dropped, be it a digit, "P" or "p":
        // "000000000123" is matched as "00000000012". From ten positions a "P" is dropped, but ten
        // plain digits stay whole.
        QStringList idents;   // what each detail line read is matched by, in order
        QString erro;         // empty: read to the end
    };
    const TCaso casos[] = {
        {"P e depois outras",
         "0CABECALHO\r\n" + comDigito("00000000011P", "06", 10000) + "\r\n" + comDigito("000000000123", "06", 20000) + "\r\n" +
             comDigito("00000000013p", "17", 30000) + "\r\n9\r\n",
         comDV, {"00000000011", "00000000012", "00000000013"}, ""},
        {"P no campo de dez", Detalhe("1", "06", "171226", 100, 100).replace(1, 10, "000000011P") + "\r\n" + bom + "\r\n", semEspaco,
         {"000000011", "0000000011"}, ""},
        {"P de outro banco", Detalhe("1", "06", "171226", 100, 100).replace(1, 10, "000000011P") + "\r\n" + bom + "\r\n", itau, {},
         "Linha 1: nosso número inválido"},
        {"sem quebras de linha", semQuebras, Layout(), {},
         "Arquivo de retorno inválido: a linha 1 tem mais de 2.000 caracteres, e um registro de retorno tem 240 ou 400. "
         "O arquivo não tem quebras de linha ou não é um arquivo de retorno do banco."},
        {"linhas boas e depois sem quebras", bom + "\r\n" + bom + "\r\n" + semQuebras.left(5000), Layout(), {"0000000011", "0000000011"},
         "Arquivo de retorno inválido: a linha 3 tem mais de 2.000 caracteres"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TLeituraRetorno r = Le(c.arquivo, c.layout);
        if (c.erro.isEmpty()) EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
        else EXPECT_TRUE(r.Erro.startsWith(c.erro)) << r.Erro.toStdString();
        QStringList idents;
        // The order matters as well as the content: lines after a "P" must still be read, each
        // with its own number.
        for (const auto& l : r.Linhas) idents << l.Ident;
        EXPECT_EQ(idents, c.idents);
    }
}

TEST(RetornoLeitura, NossoNumeroComOPreenchimentoDaEmissao) {
    // The expected width depends on the bank: 7 digits for 756 and 1, 8 for 341, 10 for 237 and
    // 104. A longer reading loses leading zeros first, so "000000000123" becomes "0000123" for
    // bank 756.
    const struct {
        int banco;
        QString lido, procurado;
    } casos[] = {{756, "000000000123", "0000123"}, {1, "123", "0000123"}, {341, "00000123", "00000123"},
                 {237, "123", "0000000123"}, {104, "0", "0000000000"}};
    for (const auto& c : casos) {
        EXPECT_EQ(PreencheNossoNumero(c.banco, c.lido), c.procurado) << c.banco;
        // Issue and return must pad to the same text. If they differed, a number stored at issue
        // would not be found when the bank sends it back.
        EXPECT_EQ(NossoNumeroEmissao(c.banco, {}, c.lido.toLongLong()), c.procurado) << c.banco;
    }
    // An instalment that has an own number keeps it, without its leading zeros.
    EXPECT_EQ(NossoNumeroEmissao(756, "0000045", 999), "0000045");
    // The stored number 45 wins over the new number 999 and is padded again to the bank's eight
    // digits.
    EXPECT_EQ(NossoNumeroEmissao(341, "45", 999), "00000045");
}

// ---- Boletos, pure --------------------------------------------------------------------------------

TLinhaAdm Linha(int cli, const QString& doc, int n, const QString& dup, double valor, const QDate& venc) {
    TLinhaAdm l;
    l.CodCli = cli;
    l.Documento = doc;
    l.NPrest = n;
    l.Duplicata = dup;
    l.ValPrest = valor;
    l.DataVenc = venc;
    l.DataEmi = QDate(2026, 12, 1);
    return l;
}

TEST(BoletosEmissao, VerificacoesAntesDeEmitir) {
    // VerificaEmissao returns a message and does not throw; an empty text means that issue may go
    // on. A duplicata made of blanks counts as missing.
    EXPECT_EQ(VerificaEmissao({}, kHoje), "Marque as contas para emissão!");
    EXPECT_EQ(VerificaEmissao({Linha(1, "10", 1, "10/A", 5, kHoje)}, kHoje), "");   // due today: not overdue
    EXPECT_EQ(VerificaEmissao({Linha(1, "10", 1, "10/A", 5, kHoje), Linha(1, "11", 1, " ", 5, kHoje)}, kHoje),
              "Documento nº 11 está sem número de duplicata!");
    QVector<TLinhaAdm> dez;
    // Rows 3 and 7 are due yesterday, which makes documents 23 and 27 overdue. The message lists
    // both, one per CR, and does not stop at the first.
    for (int i = 0; i < 10; ++i) dez << Linha(1, QString::number(20 + i), 1, "X", 5, i == 3 || i == 7 ? kHoje.addDays(-1) : kHoje);
    EXPECT_EQ(VerificaEmissao(dez, kHoje), "Os documentos abaixo já estão vencidos!\r\r23\r27\r");
}

TEST(BoletosArquivo, RegistrosDe500ComOValorDoBoleto) {
    TContaCobranca c;
    c.CNPJEmp = "12345678000195";
    c.Empresa = "AUTO PECAS ORVALIS LTDA E OUTROS NOMES LONGOS";
    c.Conta.Carteira = "00109";
    c.Conta.CodigoCedente = "4455";
    c.Instrucao = "NAO RECEBER APOS 30 DIAS";
    c.JurosMensal = 3;
    TLinhaAdm l = Linha(1, "1234", 1, "1234A", 100, QDate(2027, 1, 10));
    // The discount here and the customer's fee below both enter the amount in the file, so the
    // detail carries 92,50 and not the instalment's 100,00.
    l.Desconto = 10;
    TSacadoArquivo s;
    s.NomeCli = "JOSÉ DA SILVA";
    s.CPFCli = "12345678909";
    s.EndCli = "RUA A";
    s.NumEndCli = "10";
    s.BairroCli = "CENTRO";
    s.CepCli = "1310100";
    s.Cidade = "SÃO PAULO";
    s.CodUF = "SP";
    s.TxBoleto = 2.5;
    // A credit without a duplicata, used to show which label such a record gets.
    TLinhaAdm cred = Linha(2, "CRED00000001", 1, "", 50, QDate(2027, 1, 10));
    const QList<QByteArray> r = ArquivoBoletos(c, {{l, s}, {cred, s}}).split('\n');
    ASSERT_EQ(r.size(), 5);   // header, two details, trailer, and the empty rest after the last CR LF
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r[i].size(), 501) << i;   // 500 and the CR
        EXPECT_TRUE(r[i].endsWith('\r')) << i;
    }
    // The firm's name is cut to 30 characters after the 14 of its CNPJ, which accounts for the 48
    // compared here.
    EXPECT_EQ(r[0].left(48), "000212345678000195AUTO PECAS ORVALIS LTDA E OUTR");
    const QByteArray d = r[1];
    EXPECT_EQ(d.mid(8, 5), "00109");
    // Normally the label is "PV" followed by the duplicata, padded with blanks to ten characters.
    EXPECT_EQ(d.mid(13, 10), "PV1234A   ");
    EXPECT_EQ(d.mid(43, 25).trimmed(), "PV1234A");
    // Issue and due dates stand side by side as day, month and year: 01/12/2026 and 10/01/2027.
    EXPECT_EQ(d.mid(73, 16), "0112202610012027");
    EXPECT_EQ(d.mid(89, 13), "0000000009250");   // 100 − 10 + 2,50: the boleto's own value
    EXPECT_EQ(d.mid(121, 13), "0000000000010");  // 100 × 3 % / 30 a day
    // The two digits in front tell the kind of registration: 01 before a CPF, and 02 before a CNPJ
    // as the next test shows. The number is left-aligned in 14 positions, so a CPF leaves three
    // blanks.
    EXPECT_EQ(d.mid(304, 16), "0112345678909   ");
    EXPECT_EQ(d.mid(320, 37).trimmed(), "JOSE DA SILVA");
    EXPECT_EQ(d.mid(357, 37).trimmed(), "RUA A 10 CENTRO");
    // The postal code was given with seven digits and gets its leading zero back, since the field
    // holds eight.
    EXPECT_EQ(d.mid(394, 8), "01310100");
    EXPECT_EQ(d.mid(480, 4), "0109");
    // The credit's label is its document cut to ten characters, without the "PV" prefix.
    EXPECT_EQ(r[2].mid(13, 10), "CRED000000");   // a credit keeps its document
    EXPECT_EQ(r[3].left(8), "99000003");
}

// The boleto file's registrations are text fields of 14: a CNPJ with letters goes whole, the shop's
// in the header and the payer's in the detail, beside the numeric ones as they always were.
TEST(BoletosArquivo, CNPJComLetrasInteiro) {
    const struct {
        const char *empresa, *cliente, *cabecalho, *detalhe;
    } casos[] = {
        {"12ABC34501DE35", "12ABN34501DE35", "000212ABC34501DE35", "0212ABN34501DE35"},
        {"12345678000195", "11222333000181", "000212345678000195", "0211222333000181"},
    };
    for (const auto& c : casos) {
        TContaCobranca conta;
        conta.CNPJEmp = c.empresa;
        conta.Empresa = "AUTO PECAS ORVALIS";
        conta.Conta.Carteira = "00109";
        TSacadoArquivo s;
        s.NomeCli = "LETRAS LTDA";
        s.CNPJCli = c.cliente;
        const QList<QByteArray> r = ArquivoBoletos(conta, {{Linha(1, "1234", 1, "1234A", 100, QDate(2027, 1, 10)), s}}).split('\n');
        // One title gives header, detail, trailer and the empty piece after the last line end.
        ASSERT_EQ(r.size(), 4) << c.empresa;
        EXPECT_EQ(r[0].left(18), c.cabecalho);
        EXPECT_EQ(r[1].mid(304, 16), c.detalhe);
        // The record length must not change with the kind of CNPJ, or the fields after it would
        // shift for the bank.
        EXPECT_EQ(r[1].size(), 501);
    }
}

// ---- With a database ----------------------------------------------------------------------------

class CobrancaDb : public orvteste::BancoTesteDb {
protected:
    // The rows cover both good and refused cases. Customer 1 is complete and pays a boleto fee of
    // 2,50, while customer 2 has no address and no registration. Unit 1 has no bank, unit 3 is
    // fully configured, and unit 4 points to a bank that cannot issue boletos.
    void SetUp() override {
        BancoTesteDb::SetUp();
        UsuarioAtual = QStringLiteral("ANA");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, NumEndCli, BairroCli, CepCli, CPFCli, TxBoleto) "
                   "values (1, 'JOSE DA SILVA', 'RUA A', '10', 'CENTRO', '13100000', '12345678909', 2.5)");
        ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (2, 'SEM ENDERECO')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta) values (1, 'CAIXA BANCO')");
        // The banks the cost units below name, registered as the cost units window requires.
        for (const auto& [codigo, nome] : {std::pair{41, "BANRISUL"}, std::pair{104, "CAIXA ECONOMICA FEDERAL"}, std::pair{237, "BRADESCO"},
                                           std::pair{999, "BANCO ESTRANHO"}})
            ExecutaSQL("Update or Insert into Bancos (CodBco, DesBco) values (?, ?) Matching (CodBco)", {codigo, nome});
        // The return columns repeat the values of Layout(), so lines made by Detalhe can also be
        // read with the layout loaded from this cost unit.
        ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, DigConta, Carteira, CodigoTrans, LayoutCnab, "
                   "RetIdTipo, RetIdPos, RetIdTam, RetIdConteudo, RetDocPos, RetDocTam, RetOcPos, RetOcTam, RetDtPos, RetDtTam, "
                   "RetVlrPos, RetVlrTam, RetPgtPos, RetPgtTam, CodBaixa, CodRegistro, CodRejeicao) "
                   "values (3, 'BRADESCO', 237, '1234', '0012345', '6', '09', '00000000000004455', 1, "
                   "1, 1, 1, '1', 2, 10, 12, 2, 14, 6, 20, 13, 33, 13, '06;17', '02', '03')");
        ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco) values (4, 'BANCO ESTRANHO', 999)");
        ExecutaSQL("Insert into PlanoCtContas (CodConta, DescConta, CodGrupo) values (10, 'VENDAS', -1)");
        ExecutaSQL("Update Config set JurosMensal = 3, Empresa = 'AUTO PECAS ORVALIS', CNPJEmp = '12345678000195'");
    }

    // A document of one customer with instalments of the given values, due from 2027-01-10 on.
    static void Documento(int cli, const QString& doc, const QVector<double>& valores, QSqlDatabase db = zcnOrvalis()) {
        // The document row goes in before its instalments. These fall due a month apart, and each
        // label is the last eight characters of the document plus a letter: CRED00000001 gives
        // "00000001/A".
        ExecutaSQL("Insert into CtReceb (CodCli, Documento, DataEmi, ValFat) values (?, ?, '2026-12-01', 0)", {cli, doc}, db);
        for (int i = 0; i < valores.size(); ++i)
            ExecutaSQL("Insert into CtItRec (CodCli, Documento, NPrest, Duplicata, ValPrest, DataVenc) values (?, ?, ?, ?, ?, ?)",
                       {cli, doc, i + 1, doc.right(8) + "/" + QChar('A' + i), valores[i], QDate(2027, 1, 10).addMonths(i)}, db);
    }
    static QVariant Col(const QString& doc, int n, const QString& col) {
        // A column name cannot be a bound parameter, so it is placed in the text. Pass literal
        // column names here; the document and the number are bound.
        return ValorSQL(QString("Select %1 From CtItRec Where Documento = ? And NPrest = ?").arg(col), {doc, n});
    }
    static int Conta(const QString& sql, const QVariantList& v = {}) { return ValorSQL(sql, v).toInt(); }
    static QVector<TLinhaAdm> Lista(const TFiltroAdm& f = {}) { return FiltraTitulos(f, kHoje); }
};

TEST_F(CobrancaDb, FiltroListaSoAbertasAtivasDeValorPositivoForaDeGrupo) {
    Documento(1, "D1", {100, 200, 300});
    Documento(1, "D2", {50});
    Documento(1, "CRED00000001", {-20});
    Documento(1, "AG1", {400});
    // After these updates D1 has one open instalment, D2 is hidden inside group AG1, and AG1
    // stands in the list for the group.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-10', ValPagto = 200 Where Documento = 'D1' And NPrest = 2");
    ExecutaSQL("Update CtItRec set Inativa = 'S' Where Documento = 'D1' And NPrest = 3");
    ExecutaSQL("Update CtItRec set DocGrupo = 'AG1' Where Documento = 'D2'");
    ExecutaSQL("Update CtItRec set DocGrupo = 'GRUPO' Where Documento = 'AG1'");
    auto chaves = [](const QVector<TLinhaAdm>& v) {
        QStringList r;
        for (const auto& l : v) r << l.Documento + "/" + QString::number(l.NPrest);
        return r;
    };
    // The issue dates are equal, so the document decides the order and AG1 comes before D1.
    EXPECT_EQ(chaves(Lista()), QStringList({"AG1/1", "D1/1"}));
    TFiltroAdm f;
    // MostrarInativas replaces the active rows with the inactive ones; it does not add them to the
    // list.
    f.MostrarInativas = true;
    EXPECT_EQ(chaves(Lista(f)), QStringList({"D1/3"}));
    f = {};
    f.SomenteCreditos = true;
    EXPECT_EQ(chaves(Lista(f)), QStringList({"CRED00000001/1"}));
    f = {};
    f.DataVencIni = QDate(2027, 1, 10);
    f.DataVencFin = QDate(2027, 1, 10);
    f.CodCli = 1;
    EXPECT_EQ(chaves(Lista(f)), QStringList({"AG1/1", "D1/1"}));
    // The filter still holds the due date and the customer, so this upper limit narrows the
    // previous result and drops the 400 of AG1.
    f.ValPrestFin = 150;
    EXPECT_EQ(chaves(Lista(f)), QStringList({"D1/1"}));
    f = {};
    // Zero is a real limit here, different from an unset one: it asks for due dates up to today,
    // and the instalments start in January.
    f.InadimplenciaIni = 0;   // overdue today or earlier: none is due yet
    EXPECT_TRUE(Lista(f).isEmpty());
}

TEST_F(CobrancaDb, BaixaMarcadasLancaEmOrdemEMarcaPagas) {
    Documento(1, "D1", {100, 100, 100});
    ExecutaSQL("Update CtItRec set Desconto = 10 Where NPrest = 2");
    ExecutaSQL("Update CtItRec set Acrescimo = 5 Where NPrest = 3");
    const QVector<TLinhaAdm> l = Lista();
    ASSERT_EQ(l.size(), 3);
    BaixaMarcadas(l, 1, 10, kHoje);
    // Reading by CodLanc shows the entries in the order they were written, which must follow the
    // order of the marked list.
    QSqlQuery q = ExecutaSQL("Select Valor, Historico, Data, CodConta From LancUC Where CodUC = 1 Order by CodLanc");
    QVector<double> valores;
    while (q.next()) {
        valores << q.value(0).toDouble();
        // The customer's name is cut to ten characters in the history text.
        EXPECT_EQ(q.value(1).toString(), "BAIXA ADM.CT.RECEB.-CLI: JOSE DA SI - DOC: D1");
        EXPECT_EQ(q.value(2).toDate(), kHoje);
        EXPECT_EQ(q.value(3).toInt(), 10);
    }
    // The amount posted is value minus discount plus addition: 100, then 100 − 10 = 90, then 100 +
    // 5 = 105.
    EXPECT_EQ(valores, QVector<double>({100, 90, 105}));
    EXPECT_DOUBLE_EQ(Col("D1", 2, "ValPagto").toDouble(), 90);
    EXPECT_EQ(Col("D1", 3, "DataPagto").toDate(), kHoje);
    // The last entry carries the running balance of the unit, 100 + 90 + 105 = 295. Entries
    // written out of order or with a stale balance would break this.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Saldo From LancUC Where CodUC = 1 Order by CodLanc Desc Rows 1").toDouble(), 295);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Modulo = 'ADM CONTAS RECEBER' And Relato starting with 'Baixa : Cliente 1'"), 3);
    EXPECT_TRUE(Lista().isEmpty());
    EXPECT_EQ(Erro([&] { BaixaMarcadas({}, 1, 10, kHoje); }), "Não foi selecionado nenhum documento para baixa!");
    // An account of 0 means that none was chosen, and this is refused before anything is posted.
    EXPECT_EQ(Erro([&] { BaixaMarcadas(l, 1, 0, kHoje); }), "Unidade de custo e conta devem ser informados!");
}

TEST_F(CobrancaDb, BaixaEInativacaoSoDoQueAindaEstaAberto) {
    Documento(1, "D1", {100, 100});
    // The list is read once and kept, so the updates below reach the database without reaching
    // these rows, as when two desks work at the same time.
    const QVector<TLinhaAdm> l = Lista();
    // Meanwhile the second instalment was received at another desk: nothing of the set is settled.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-16', ValPagto = 100 Where NPrest = 2");
    EXPECT_EQ(Erro([&] { BaixaMarcadas(l, 1, 10, kHoje); }), "A parcela D1/B foi alterada por outro usuário.");
    // The set is settled as a unit. Instalment 1 was still open, yet it must stay unpaid and leave
    // no entry because instalment 2 failed.
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
    EXPECT_TRUE(Col("D1", 1, "DataPagto").isNull());
    EXPECT_EQ(Erro([&] { InativaMarcadas(l); }), "A parcela D1/B foi alterada por outro usuário.");
    EXPECT_EQ(Col("D1", 1, "Inativa").toString(), "N");
    // Grouped since the list was read: neither settled nor inactivated.
    ExecutaSQL("Update CtItRec set DocGrupo = 'AG9' Where NPrest = 1");
    EXPECT_FALSE(Erro([&] { BaixaMarcadas({l[0]}, 1, 10, kHoje); }).isEmpty());
    EXPECT_FALSE(Erro([&] { InativaMarcadas({l[0]}); }).isEmpty());
    // Taking the instalment out of the group makes it open again, so the same old row from l is
    // now accepted for inactivation.
    ExecutaSQL("Update CtItRec set DocGrupo = null Where NPrest = 1");
    InativaMarcadas({l[0]});
    EXPECT_EQ(Col("D1", 1, "Inativa").toString(), "S");
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato starting with 'Inativacao : Cliente 1'"), 1);
    // Twice: the second finds it inactive already.
    EXPECT_FALSE(Erro([&] { InativaMarcadas({l[0]}); }).isEmpty());
}

TEST_F(CobrancaDb, DuasBaixasDoMesmoConjuntoAoMesmoTempoBaixamUmaVez) {
    Documento(1, "D1", {100, 200, 300});
    const QVector<TLinhaAdm> l = Lista();
    // Each thread opens a connection of its own from these parameters, because a Qt database
    // connection may be used only in the thread that created it.
    const auto p = banco->Parametros();
    // Counts the threads that are connected. Neither goes on until both are, so the two
    // settlements start as close together as possible.
    std::atomic<int> prontos{0};
    QString erros[2];
    std::unique_ptr<QThread> t[2];
    for (int i = 0; i < 2; ++i) {
        t[i].reset(QThread::create([&, i] {
            const QString nome = QString("estacao%1").arg(i);
            {
                // The handle lives inside this inner block. It has to be gone before
                // removeDatabase runs, since Qt requires that no copy of the connection is still
                // in use.
                QSqlDatabase db = AbreConexao(p, nome);
                ++prontos;
                while (prontos.load() < 2) QThread::yieldCurrentThread();
                // The message is kept in the thread's own slot, so the two threads do not write to
                // the same string.
                erros[i] = Erro([&] { BaixaMarcadas(l, 1, 10, kHoje, db); });
            }
            FechaConexao(nome);
            QSqlDatabase::removeDatabase(nome);
        }));
        t[i]->start();
    }
    // The wait is limited to two minutes, so two settlements that block each other would show up
    // as a failure and not as a test that hangs.
    for (auto& x : t) ASSERT_TRUE(QTest::qWaitFor([&] { return x->isFinished(); }, 120000));
    // One settled everything; the other found the rows changed and wrote nothing.
    EXPECT_TRUE(erros[0].isEmpty() != erros[1].isEmpty()) << erros[0].toStdString() << " | " << erros[1].toStdString();
    EXPECT_TRUE((erros[0] + erros[1]).contains("foi alterada por outro usuário")) << (erros[0] + erros[1]).toStdString();
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 3);
    // The sum is 100 + 200 + 300 posted once. A second settlement that slipped through would make
    // it larger.
    EXPECT_DOUBLE_EQ(ValorSQL("Select Sum(Valor) From LancUC").toDouble(), 600);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato starting with 'Baixa : '"), 3);
}

// ---- Boletos and remittance ----------------------------------------------------------------------

TEST_F(CobrancaDb, EmiteBoletoSoParaParcelaAindaAberta) {
    Documento(1, "D1", {100, 80});
    ExecutaSQL("Update CtItRec set Desconto = 10 Where NPrest = 1");
    const TContaCobranca c = LeContaCobranca(3);
    QVector<TLinhaAdm> l = Lista();
    ASSERT_EQ(l.size(), 2);
    // The second instalment is paid after the list was read, so the row handed to EmiteBoletos is
    // out of date.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-16', ValPagto = 80 Where NPrest = 2");
    const TResultadoEmissao r = EmiteBoletos(c, l, kHoje);
    ASSERT_EQ(r.Emitidos.size(), 1);
    // Issue treats a closed row differently from settlement: it leaves the row out, reports its
    // label and still issues the rest.
    EXPECT_EQ(r.Alteradas, QStringList({"D1/B"}));
    const TBoletoEmitido& b = r.Emitidos[0];
    EXPECT_DOUBLE_EQ(b.Titulo.Valor, 92.5);   // 100 − 10 + the customer's fee
    EXPECT_EQ(b.Titulo.Mensagens.value(0), "TAXA DE BOLETO: R$ 2,50");
    EXPECT_EQ(b.NossoNumero.size(), 10);
    EXPECT_EQ(Col("D1", 1, "NossoNumero").toString(), b.NossoNumero);
    EXPECT_EQ(Col("D1", 1, "BoletaChegou").toString(), "S");
    // The typed line stored on the instalment must convert back to the same barcode, so the
    // printed and the stored forms cannot drift apart.
    EXPECT_EQ(CodigoBarrasDaLinha(Col("D1", 1, "LinhaDigitavel").toString()), b.CodigoBarras);
    // The barcode holds the amount in centavos in ten digits from offset 9, so 92,50 appears as
    // 0000009250.
    EXPECT_EQ(b.CodigoBarras.mid(9, 10), "0000009250");
    EXPECT_TRUE(Col("D1", 2, "NossoNumero").isNull());
    // Issued again, the instalment keeps its own number and the generator stays.
    const qint64 gen = ValorSQL("Select Gen_ID(Gen_NossoNumero, 0) From RDB$DATABASE").toLongLong();
    const TResultadoEmissao r2 = EmiteBoletos(c, {l[0]}, kHoje);
    EXPECT_EQ(r2.Emitidos[0].NossoNumero, b.NossoNumero);
    // Gen_ID with a step of 0 reads the generator without moving it. An equal value shows that
    // issuing again did not use up a number.
    EXPECT_EQ(ValorSQL("Select Gen_ID(Gen_NossoNumero, 0) From RDB$DATABASE").toLongLong(), gen);
}

TEST_F(CobrancaDb, EmissaoRecusadaNadaGrava) {
    Documento(1, "D1", {100});
    Documento(2, "D2", {100});
    const QVector<TLinhaAdm> l = Lista();
    // An unsupported bank and a unit without a bank are refused while the account is being read,
    // before any instalment is involved.
    EXPECT_EQ(Erro([&] { LeContaCobranca(4); }), "Banco 999 não disponível para emissão de boletos!");
    EXPECT_EQ(Erro([&] { LeContaCobranca(1); }), "Conta sem banco!");
    EXPECT_EQ(Erro([&] { EmiteBoletos(LeContaCobranca(3), l, kHoje); }),
              "Cliente 2 - SEM ENDERECO sem endereço de cobrança! Nenhum boleto foi emitido.");
    // Customer 1 is complete, but its instalment must stay untouched too: the whole set is checked
    // before the first boleto is written.
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where BoletaChegou = 'S' Or NossoNumero is not null"), 0);
    // With an address but neither CPF nor CNPJ (or zeros in their place) the bank could not
    // identify the payer: refused, the customer named, nothing written.
    ExecutaSQL("Update Clientes set Cob_EndCli = 'AV COBRANCA', Cob_CidadeCli = 'CAMPINAS', CPFCli = '00000000000' Where CodCli = 2");
    EXPECT_EQ(Erro([&] { EmiteBoletos(LeContaCobranca(3), l, kHoje); }), "Cliente 2 - SEM ENDERECO sem CPF/CNPJ! Nenhum boleto foi emitido.");
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where BoletaChegou = 'S' Or NossoNumero is not null"), 0);
    // A billing street alone is enough: the billing address is used whole.
    ExecutaSQL("Update Clientes set CNPJCli = '11222333000181' Where CodCli = 2");
    // Customer 2 now has a billing address and a CNPJ, while its CPF is still all zeros. One
    // usable registration is enough.
    const TResultadoEmissao r = EmiteBoletos(LeContaCobranca(3), l, kHoje);
    ASSERT_EQ(r.Emitidos.size(), 2);
    EXPECT_EQ(r.Emitidos[1].Titulo.Logradouro, "AV COBRANCA");
    EXPECT_EQ(r.Emitidos[1].Titulo.Cidade, "CAMPINAS");
}

TEST_F(CobrancaDb, RemessaComContadorPorContaTemporarioEMarcasJuntos) {
    Documento(1, "D1", {100, 200});
    const TContaCobranca c = LeContaCobranca(3);
    const TResultadoEmissao r = EmiteBoletos(c, Lista(), kHoje);
    ASSERT_EQ(r.Emitidos.size(), 2);
    const QString pasta = banco->Pasta();
    const QDateTime agora(kHoje, QTime(10, 0));
    // ProximoNumeroRemessa proposes the next number of the unit without using it up. The counter
    // advances when GravaRemessa succeeds, so asking repeatedly gives the same answer.
    EXPECT_EQ(ProximoNumeroRemessa(3), 1);
    GravaRemessa(c, r.Emitidos, 1, pasta + "/REM1.TXT", agora);
    QFile f(pasta + "/REM1.TXT");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.left(1), "0");
    EXPECT_EQ(bytes.count("\r\n"), 4);   // header, two titles, trailer
    // Writing the file also marks the instalments with the unit that sent them, which later
    // write-offs and the bank filter rely on.
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where FezRemessa = 1 And BcoRemessa = 3"), 2);
    EXPECT_EQ(ProximoNumeroRemessa(3), 2);
    EXPECT_EQ(ProximoNumeroRemessa(4), 1);   // each cost unit its own sequence

    // A number already used: refused, no file, nothing changed.
    ExecutaSQL("Update CtItRec set FezRemessa = 0");
    // The marks were cleared just above, so any mark found after this refusal would have to come
    // from the refused call.
    EXPECT_EQ(Erro([&] { GravaRemessa(c, r.Emitidos, 1, pasta + "/REM1B.TXT", agora); }),
              "A remessa nº 1 já foi gerada para esta conta! Informe outro número.");
    EXPECT_FALSE(QFile::exists(pasta + "/REM1B.TXT"));
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where FezRemessa = 1"), 0);
    // An instalment settled meanwhile: the commit fails, no sendable file, the counter stays.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-16', ValPagto = 200 Where NPrest = 2");
    EXPECT_EQ(Erro([&] { GravaRemessa(c, r.Emitidos, 2, pasta + "/REM2.TXT", agora); }),
              "A parcela D1/B foi alterada por outro usuário.");
    // The pattern also catches files that begin with REM2 but end differently, so a leftover
    // temporary file would be noticed as well.
    EXPECT_EQ(QDir(pasta).entryList({"REM2*"}, QDir::Files), QStringList());
    EXPECT_EQ(ProximoNumeroRemessa(3), 2);
    // The write fails (no such folder): no marks.
    EXPECT_FALSE(Erro([&] { GravaRemessa(c, {r.Emitidos[0]}, 2, pasta + "/nao/existe/REM2.TXT", agora); }).isEmpty());
    // File, marks and counter must succeed or fail together. Marks without a file would hide
    // instalments that the bank was not told about.
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where FezRemessa = 1"), 0);
    EXPECT_EQ(ProximoNumeroRemessa(3), 2);
    EXPECT_EQ(Erro([&] { GravaRemessa(c, {}, 2, pasta + "/REM2.TXT", agora); }), "Não há boletos para o arquivo de remessa!");
}

// A cost unit whose bank has no remittance in its layout is refused before anything is issued.
TEST_F(CobrancaDb, RemessaSemLayoutRecusadaAntesDeEmitir) {
    // LayoutCnab 0 stands for CNAB 240 and 1 for CNAB 400, as the two messages below show.
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, LayoutCnab) values (5, 'BANRISUL', 41, '1102', '9000150', 0)");
    ExecutaSQL("Insert into Contas (CodConta, DescConta, CodBco, Agencia, NumConta, LayoutCnab, CodCedente) values (6, 'CAIXA', 104, '1234', '1', 1, '005507')");
    EXPECT_EQ(Erro([&] { VerificaRemessa(LeContaCobranca(5)); }),
              "Layout CNAB 240 não disponível para o banco 041! Escolha outra conta ou desmarque \"Gerar arquivo de remessa\".");
    EXPECT_TRUE(Erro([&] { VerificaRemessa(LeContaCobranca(6)); }).startsWith("Layout CNAB 400 não disponível para o banco 104!"));
    // Unit 3 passes here, so the refusal further down comes from the agency alone.
    EXPECT_EQ(Erro([&] { VerificaRemessa(LeContaCobranca(3)); }), "");
    // The account's own fields are tried as well: an agency too long for its field.
    ExecutaSQL("Update Contas set Agencia = '123456' Where CodConta = 3");
    EXPECT_EQ(Erro([&] { VerificaRemessa(LeContaCobranca(3)); }), "Agência não cabe no arquivo de remessa (5 dígitos): 123456");
}

// A marked payer whose CNPJ has letters, for a remittance whose layout takes only digits there, is
// refused before any boleto is issued, with the layout named; without the remittance the boletos go
// out with the CNPJ whole. A shop whose CNPJ has letters is refused the same way by a layout that
// carries the shop's registration.
TEST_F(CobrancaDb, CNPJComLetrasRecusadoNaRemessaAntesDeEmitir) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli, EndCli, CepCli, CNPJCli) "
               "values (7, 'LETRAS LTDA', 'RUA B', '13100000', '12ABC34501DE35')");
    Documento(1, "D1", {100});
    Documento(7, "D7", {50});
    const QVector<TLinhaAdm> l = Lista();
    ASSERT_EQ(l.size(), 2);
    // The same list without the payer whose CNPJ has letters, to show that the refusal depends on
    // the rows passed and not on the cost unit.
    QVector<TLinhaAdm> soNumerico;
    for (const TLinhaAdm& x : l)
        if (x.CodCli == 1) soNumerico << x;
    const TContaCobranca c = LeContaCobranca(3);
    EXPECT_EQ(Erro([&] { VerificaRemessa(c, l); }),
              "O CNPJ 12.ABC.345/01DE-35 do pagador LETRAS LTDA tem letras, e o layout CNAB 400 do banco 237 só aceita números "
              "nesse campo: o arquivo de remessa não foi gerado!");
    EXPECT_EQ(Erro([&] { VerificaRemessa(c, soNumerico); }), "");
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where BoletaChegou = 'S' Or NossoNumero is not null"), 0);
    // EmiteBoletos does not apply the remittance's rule about letters. A caller that also wants a
    // remittance therefore has to call VerificaRemessa first.
    const TResultadoEmissao r = EmiteBoletos(c, l, kHoje);
    ASSERT_EQ(r.Emitidos.size(), 2);
    QStringList inscricoes;
    for (const TBoletoEmitido& b : r.Emitidos) inscricoes << b.Titulo.CNPJCPFSacado;
    // Sorted because the comparison is about the registrations and not about the order of issue.
    inscricoes.sort();
    EXPECT_EQ(inscricoes, QStringList({"12345678909", "12ABC34501DE35"}));

    ExecutaSQL("Update Config set CNPJEmp = '12ABC34501DE35'");
    ExecutaSQL("Update Contas set LayoutCnab = 0 Where CodConta = 3");
    // No list is passed here: the firm's own CNPJ is enough for the refusal, and it is read with
    // the account.
    EXPECT_EQ(Erro([&] { VerificaRemessa(LeContaCobranca(3)); }),
              "O CNPJ 12.ABC.345/01DE-35 do cedente tem letras, e o layout CNAB 240 do banco 237 só aceita números "
              "nesse campo: o arquivo de remessa não foi gerado!");
}

// Settling or inactivating an instalment the bank holds prepares its write-off request, and the
// next remittance of that cost unit carries it (movement 02) once.
TEST_F(CobrancaDb, BaixaDeParcelaNoBancoVaiNaProximaRemessa) {
    Documento(1, "D1", {100, 200, 300});
    const TContaCobranca c = LeContaCobranca(3);
    const TResultadoEmissao r = EmiteBoletos(c, Lista(), kHoje);
    ASSERT_EQ(r.Emitidos.size(), 3);
    const QDateTime agora(kHoje, QTime(10, 0));
    // Three boletos were issued but two are sent, so D1/C has a boleto that the bank was not told
    // about by remittance.
    GravaRemessa(c, {r.Emitidos[0], r.Emitidos[1]}, 1, banco->Pasta() + "/REM1.TXT", agora);
    QVector<TLinhaAdm> l = Lista();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(RegistradasNoBanco(l), QStringList({"D1/A (JOSE DA SILVA)", "D1/B (JOSE DA SILVA)"}));
    BaixaMarcadas({l[0]}, 1, 10, kHoje);
    InativaMarcadas({l[1], l[2]});
    // "P" marks a write-off waiting for a remittance. GravaRemessa picks these up by itself and
    // turns them into "E", so they do not have to be in the list passed to it.
    EXPECT_EQ(Col("D1", 1, "BaixaBanco").toString(), "P");
    EXPECT_EQ(Col("D1", 2, "BaixaBanco").toString(), "P");
    EXPECT_TRUE(Col("D1", 3, "BaixaBanco").isNull());   // never sent: nothing to ask the bank
    // Inactivating rows listed inactive already says so, not that someone else changed them.
    TFiltroAdm f;
    f.MostrarInativas = true;
    EXPECT_EQ(Erro([&] { InativaMarcadas(Lista(f)); }), "A parcela D1/B já está inativa.");

    Documento(1, "D2", {50});
    const TResultadoEmissao r2 = EmiteBoletos(c, Lista(), kHoje);
    // D1 has nothing open any more, so the list holds just the instalment of D2.
    ASSERT_EQ(r2.Emitidos.size(), 1);
    GravaRemessa(c, r2.Emitidos, 2, banco->Pasta() + "/REM2.TXT", agora);
    QFile a(banco->Pasta() + "/REM2.TXT");
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = a.readAll().split('\n');
    ASSERT_EQ(linhas.size(), 6);   // header, the new title, two write-offs, trailer
    // Offset 108 holds the movement code: 01 registers a title and 02 asks for its write-off. New
    // titles come before the write-offs.
    EXPECT_EQ(linhas[1].mid(108, 2), "01");
    EXPECT_EQ(linhas[2].mid(108, 2), "02");
    // The write-off must carry the own number under which the title was registered, here the
    // eleven digits from offset 70.
    EXPECT_EQ(linhas[2].mid(70, 11), r.Emitidos[0].Nosso.Numero.toLatin1());
    EXPECT_EQ(linhas[3].mid(108, 2), "02");
    EXPECT_EQ(Conta("Select Count(*) From CtItRec Where BaixaBanco = 'E'"), 2);
    Documento(1, "D3", {50});
    // D2 is still open and is listed again beside D3, which gives the two titles counted below.
    GravaRemessa(c, EmiteBoletos(c, Lista(), kHoje).Emitidos, 3, banco->Pasta() + "/REM3.TXT", agora);
    QFile b(banco->Pasta() + "/REM3.TXT");
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll().count("\r\n"), 4);   // two new titles: the write-offs went once
}

// The list a screen at a time: the same rows as one whole reading, screens that end with their
// document whole, another column's order, and the totals of the whole selection from one statement.
TEST_F(CobrancaDb, ListaUmaTelaPorVezETotais) {
    // Thirty documents of three instalments make 90 rows. The number is padded to two digits so
    // that text order and numeric order agree.
    for (int d = 0; d < 30; ++d) Documento(1, QString("L%1").arg(d, 2, 10, QChar('0')), {100, 10.5, 1000});
    ExecutaSQL("Update CtItRec set Desconto = 1, Acrescimo = 3 Where NPrest = 2");
    const QVector<TLinhaAdm> inteira = Lista();
    ASSERT_EQ(inteira.size(), 90);
    TLeituraAdm leitura(TFiltroAdm{}, kHoje);
    QVector<TLinhaAdm> passos;
    int telas = 0;
    while (!leitura.Fim()) {
        // Ten is a minimum: the screen runs on until its last document is complete, so it brings
        // 12 rows. Ninety rows then take seven full screens and one of 6, the eight expected
        // below.
        const QVector<TLinhaAdm> tela = leitura.Proximas(10);
        // The last screen may be shorter than asked, and Fim must already be true when that
        // happens.
        ASSERT_TRUE(tela.size() >= 10 || leitura.Fim()) << tela.size();
        ASSERT_EQ(tela.size() % 3, 0);   // documents whole
        passos += tela;
        ++telas;
    }
    EXPECT_EQ(telas, 8);
    ASSERT_EQ(passos.size(), inteira.size());
    // Compared row by row, because a row repeated or lost where two screens meet could still leave
    // the right count.
    for (int i = 0; i < passos.size(); ++i) {
        EXPECT_EQ(passos[i].Documento, inteira[i].Documento);
        EXPECT_EQ(passos[i].NPrest, inteira[i].NPrest);
    }
    EXPECT_EQ(inteira[1].NPrest, 2);
    TFiltroAdm f;
    f.Ordem = 5;   // by value
    // Ordered by value the thirty rows of 10,50 come first, so index 29 is the last of them and
    // index 30 the first of 100. In this order exactly 31 rows come back, with no document
    // completed.
    const QVector<TLinhaAdm> porValor = TLeituraAdm(f, kHoje).Proximas(31);
    ASSERT_EQ(porValor.size(), 31);
    EXPECT_DOUBLE_EQ(porValor[29].ValPrest, 10.5);
    EXPECT_DOUBLE_EQ(porValor[30].ValPrest, 100);
    const TTotaisAdm t = TotaisAdm(TFiltroAdm{}, kHoje);
    EXPECT_EQ(t.Quantidade, 90);
    // Each second instalment has a discount of 1 and an addition of 3, so a document adds up to
    // 100 + 10,50 + 1000 + 2.
    EXPECT_DOUBLE_EQ(t.Valor, 30 * (100 + 10.5 + 1000 + 2));
    f = {};
    f.ValPrestFin = 50;
    f.CodCli = 1;
    // Both limits are on columns that the instalments have themselves, so the totals need no join
    // with the documents.
    EXPECT_FALSE(MontaTotaisAdm(f, kHoje).Sql.contains("CtReceb"));
    EXPECT_EQ(TotaisAdm(f, kHoje).Quantidade, 30);
    f.DataEmiIni = QDate(2026, 12, 2);   // a column of the documents: summed through them
    EXPECT_TRUE(MontaTotaisAdm(f, kHoje).Sql.contains("Join CtReceb a"));
    // The documents were issued on 2026-12-01, one day before the limit, so nothing is left to
    // sum.
    EXPECT_EQ(TotaisAdm(f, kHoje).Quantidade, 0);
}

TEST_F(CobrancaDb, ArquivoDeBoletosSoDoQueAindaEstaAberto) {
    Documento(1, "77", {100, 60});
    const TContaCobranca c = LeContaCobranca(3);
    const QString arq = banco->Pasta() + "/BOLETOS.TXT";
    // An empty selection is refused before the file is created.
    EXPECT_EQ(Erro([&] { GravaArquivoBoletos(c, {}, arq); }), "Não foi selecionado nenhum documento!");
    EXPECT_FALSE(QFile::exists(arq));
    const QVector<TLinhaAdm> l = Lista();
    ExecutaSQL("Update CtItRec set Inativa = 'S' Where NPrest = 2");
    // Returns the labels it left out. The second instalment became inactive after it was listed,
    // so the file has a single detail.
    EXPECT_EQ(GravaArquivoBoletos(c, l, arq), QStringList({"77/B"}));
    QFile f(arq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> r = f.readAll().split('\n');
    ASSERT_EQ(r.size(), 4);
    // A two-character wallet: the fields after it move three places to the left.
    EXPECT_EQ(r[1].mid(8, 2), "09");
    EXPECT_EQ(r[1].mid(10, 10), "PV77/A    ");
    // The amount is 100 plus the customer's fee of 2,50. It starts at offset 86 here against 89
    // with the five-character wallet.
    EXPECT_EQ(r[1].mid(86, 13), "0000000010250");
    EXPECT_EQ(Col("77", 1, "BoletaChegou").toString(), "S");
    // The instalment left out of the file must not be marked as having a boleto.
    EXPECT_EQ(Col("77", 2, "BoletaChegou").toString(), "N");
    // Everything changed meanwhile: no file at all.
    QFile::remove(arq);
    ExecutaSQL("Update CtItRec set Inativa = 'S'");
    // Both rows are reported and no file is written, so a caller has to compare the returned list
    // with its selection before announcing a file.
    EXPECT_EQ(GravaArquivoBoletos(c, l, arq).size(), 2);
    EXPECT_FALSE(QFile::exists(arq));
}

// ---- Return file with the database ----------------------------------------------------------------

class RetornoDb : public CobrancaDb {
protected:
    void SetUp() override {
        CobrancaDb::SetUp();
        Documento(1, "D1", {100, 200, 300});
        // The instalment number becomes the last digit, giving 0000000011 to 0000000013. In the
        // tests below own number 11 is therefore instalment 1, worth 100.
        ExecutaSQL("Update CtItRec set NossoNumero = '000000001' || NPrest Where Documento = 'D1'");
    }
    // Writes the bytes to a file and reads them by path, replacing what an earlier call left. The
    // default layout is loaded at each call, so changes a test made to the cost unit take effect.
    TResultadoRetorno Processa(const QByteArray& bytes, const TLayoutRetorno& l = LeLayoutRetorno(3)) {
        const QString arq = banco->Pasta() + "/RET.TXT";
        QFile f(arq);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();
        return ProcessaRetorno(arq, l, kHoje);
    }
    // Joins the status letters in file order: L for a title found and open, N for none that can be
    // settled, B for one already settled, R for a line refused.
    static QString Status(const TResultadoRetorno& r) {
        QString s;
        for (const auto& t : r.Titulos) s += t.Status;
        return s;
    }
};

TEST_F(RetornoDb, RetornoBomBaixaSoOsLocalizadosComLancamentos) {
    const QByteArray arquivo = "0CABECALHO\r\n" + Detalhe("11", "06", "151226", 10000, 10500) + "\r\n" +
                               Detalhe("12", "17", "161226", 20000, 19000) + "\r\n" + Detalhe("99", "06", "151226", 100, 100) +
                               "\r\n" + Detalhe("13", "02", "101226", 30000, 0) + "\r\n" + Detalhe("11", "06", "151226", 10000, 10500) +
                               "\r\n9\r\n";
    TResultadoRetorno r = Processa(arquivo);
    EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
    EXPECT_EQ(Status(r), "LLNB");   // the repeated payment is listed as settled
    // The gap between paid and open value becomes an addition or a discount: 105 − 100 = 5 here,
    // and 200 − 190 = 10 for the next title.
    EXPECT_DOUBLE_EQ(r.Titulos[0].Acrescimo, 5);
    EXPECT_DOUBLE_EQ(r.Titulos[1].Desconto, 10);
    EXPECT_EQ(r.Titulos[1].DataPagto, QDate(2026, 12, 16));
    EXPECT_EQ(r.Titulos[2].Documento, "0000000099");
    ASSERT_EQ(r.Registros.size(), 1);
    EXPECT_EQ(r.Registros[0].Ocorrencia, "REGISTRADO");
    EXPECT_EQ(r.Registros[0].NPrest, 3);

    BaixaRetorno({r.Titulos[0], r.Titulos[1]}, 1, 10);
    QSqlQuery q = ExecutaSQL("Select CodLanc, Data, Valor, Historico From LancUC Where CodUC = 1 Order by CodLanc");
    ASSERT_TRUE(q.next());
    // The entry takes the payment date given by the bank and not the day the file is processed.
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 12, 15));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 105);
    EXPECT_EQ(q.value(3).toString(), "BAIXA RETORNO BANCARIO.-CLI: JOSE DA SI - DOC: D1");
    const int primeiro = q.value(0).toInt();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), primeiro + 1);
    EXPECT_EQ(q.value(1).toDate(), QDate(2026, 12, 16));
    EXPECT_FALSE(q.next());
    EXPECT_DOUBLE_EQ(Col("D1", 1, "Acrescimo").toDouble(), 5);
    EXPECT_DOUBLE_EQ(Col("D1", 2, "ValPagto").toDouble(), 190);
    EXPECT_EQ(Col("D1", 2, "CodUC").toInt(), 1);

    // The same list settled again, and the same file read again: nothing twice.
    EXPECT_EQ(Erro([&] { BaixaRetorno({r.Titulos[0]}, 1, 10); }), "A parcela D1/A foi alterada por outro usuário.");
    // A title that is not L is refused even when it is passed directly, so settlement does not
    // depend on the window filtering the list.
    EXPECT_EQ(Erro([&] { BaixaRetorno({r.Titulos[2]}, 1, 10); }), "A linha 4 do retorno não pode ser baixada.");
    // Read again after the settlement, both paid titles change from L to B, and the unknown number
    // stays N.
    EXPECT_EQ(Status(Processa(arquivo)), "BBNB");
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 2);
    EXPECT_EQ(Conta("Select Count(*) From Auditoria Where Relato starting with 'Baixa Ret Banco: Cliente 1'"), 2);
}

TEST_F(RetornoDb, LinhasRecusadasNaoBaixam) {
    // An instalment counts as paid once it has a payment date, even with a paid value of 0.
    ExecutaSQL("Update CtItRec set DataPagto = '2026-12-01', ValPagto = 0 Where NPrest = 3");   // paid, whatever the value
    // One fault per line: day 32, a paid value of zero, an instalment already settled, and a blank
    // own number.
    const TResultadoRetorno r = Processa(Detalhe("11", "06", "321226", 10000, 10000) + "\n" + Detalhe("12", "06", "161226", 20000, 0) +
                                         "\n" + Detalhe("13", "06", "161226", 30000, 30000) + "\n" +
                                         QByteArray(Detalhe("", "06", "161226", 1, 1)).replace(1, 10, "          ") + "\n");
    EXPECT_EQ(Status(r), "RRBN");
    EXPECT_EQ(r.Titulos[0].Motivo, "Data de pagamento inválida na linha 1");
    EXPECT_EQ(r.Titulos[1].Motivo, "Valor pago inválido na linha 2");
    // Each title is tried alone, so that one refusal cannot hide another that would have gone
    // through.
    for (const auto& t : r.Titulos) EXPECT_FALSE(Erro([&] { BaixaRetorno({t}, 1, 10); }).isEmpty());
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
}

TEST_F(RetornoDb, ErroNoMeioGuardaOQueFoiLidoENadaBaixa) {
    const TResultadoRetorno r = Processa(Detalhe("11", "06", "151226", 10000, 10000) + "\r\n" +
                                         Detalhe("12", "06", "151226", 20000, 0).replace(40, 2, "??") + "\r\n" +
                                         Detalhe("13", "06", "151226", 30000, 30000) + "\r\n");
    EXPECT_EQ(r.Erro, "Linha 2: valor pago inválido (\"00000000??000\").");
    EXPECT_EQ(Status(r), "L");
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
    EXPECT_EQ(Processa("").Erro, "Arquivo de retorno vazio!");
    TLayoutRetorno l = LeLayoutRetorno(3);
    // A file that cannot be opened is reported in the result's Erro and not by an exception,
    // unlike the bad layout below.
    EXPECT_EQ(ProcessaRetorno(banco->Pasta() + "/nao-existe.txt", l, kHoje).Erro,
              "Não foi possível abrir o arquivo " + banco->Pasta() + "/nao-existe.txt");
    ExecutaSQL("Update Contas set RetDtPos = 0 Where CodConta = 3");
    EXPECT_TRUE(Erro([&] { LeLayoutRetorno(3); }).contains("RETDTPOS/RETDTTAM"));
}

TEST_F(RetornoDb, PorDuplicataSoUmaParcelaNaJanelaDeValor) {
    ExecutaSQL("Update Contas set RetIdTipo = 0 Where CodConta = 3");
    // D1/A is worth 100,00 with an addition of 3,00, so two amounts can identify it: 100,00 and
    // 103,00.
    ExecutaSQL("Update CtItRec set Acrescimo = 3 Where NPrest = 1");
    Documento(1, "X1", {50, 50});
    ExecutaSQL("Update CtItRec set Duplicata = 'X1' Where Documento = 'X1'");   // two instalments, one label
    auto linha = [](const QString& dup, qint64 valor) {
        // The label is left-aligned in the ten positions of the document field, and one amount
        // serves as both title value and paid value.
        return QByteArray("1" + dup.leftJustified(10).toLatin1() + "06" + "151226" + QByteArray::number(valor).rightJustified(13, '0') +
                          QByteArray::number(valor).rightJustified(13, '0') + "\r\n");
    };
    // Around each of the two amounts the accepted values go from two centavos below to one above:
    // 10298 to 10301 match, 10297 and 10302 do not. A value in between, such as 10150, belongs to
    // neither. The shared label X1 and a blank label are not located even with the right value.
    const struct {
        QString dup;
        qint64 valor;
        QChar status;
    } casos[] = {{"D1/A", 10298, 'L'}, {"D1/A", 10301, 'L'}, {"D1/A", 9998, 'L'}, {"D1/A", 10001, 'L'}, {"D1/A", 10297, 'N'},
                 {"D1/A", 10302, 'N'}, {"D1/A", 10150, 'N'}, {"X1", 5000, 'N'}, {"", 5000, 'N'}};
    for (const auto& c : casos) {
        const TResultadoRetorno r = Processa(linha(c.dup, c.valor));
        ASSERT_EQ(r.Titulos.size(), 1) << c.dup.toStdString();
        EXPECT_EQ(r.Titulos[0].Status, c.status) << c.dup.toStdString() << " " << c.valor;
    }
    EXPECT_EQ(Processa(linha("X1", 5000)).Titulos[0].Motivo,
              "Mais de uma parcela com esta identificação (ambíguo): baixe pela lista de títulos");
}

// A return line settles an instalment only when nothing else could be meant: a label that two
// customers' instalments carry (one of them settled) is ambiguous, and an own number whose line
// reports other figures than the instalment's waits for the user's confirmation.
TEST_F(RetornoDb, NuncaBaixaOClienteErrado) {
    ExecutaSQL("Insert into Clientes (CodCli, NomeCli) values (3, 'MARIA SOUZA')");
    Documento(3, "P2", {100});
    Documento(1, "Q2", {100});
    // The two instalments now share one label and have the same value, so neither can tell the
    // customers apart.
    ExecutaSQL("Update CtItRec set Duplicata = 'P2/D' Where Documento in ('P2', 'Q2')");
    ExecutaSQL("Update CtItRec set DataPagto = '2026-11-30', ValPagto = 100 Where Documento = 'P2'");
    // The field diferenca expects a warning on a title that was still located. When nothing is
    // located, documento is the identifier as read from the line.
    const struct {
        const char* nome;
        int tipo;   // 0 by the duplicata, 1 by the own number
        QByteArray linha;
        QChar status;
        bool diferenca;
        const char* documento;
    } casos[] = {
        {"rótulo de duas parcelas, uma baixada", 0, Detalhe("P2/D", "06", "151226", 10000, 10000).replace(1, 10, "P2/D      "), 'N', false, "P2/D"},
        {"nosso número com o valor da parcela e juros", 1, Detalhe("11", "06", "151226", 10000, 10500), 'L', false, "D1"},
        {"nosso número lido errado: outro valor", 1, Detalhe("13", "06", "151226", 10000, 10000), 'L', true, "D1"},
        {"sem valor do título, pago igual ao aberto", 1, Detalhe("12", "06", "151226", 0, 20000), 'L', false, "D1"},
        {"sem valor do título, pago diferente", 1, Detalhe("12", "06", "151226", 0, 10000), 'L', true, "D1"},
        {"nosso número desconhecido", 1, Detalhe("1", "06", "151226", 100, 100).replace(1, 10, "9999999999"), 'N', false, "9999999999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case loads the layout afresh and sets the way of matching, so a choice by label
        // does not carry over to the next case.
        TLayoutRetorno l = LeLayoutRetorno(3);
        l.IdTipo = c.tipo;
        const TResultadoRetorno r = Processa(c.linha + "\r\n", l);
        ASSERT_EQ(r.Titulos.size(), 1) << r.Erro.toStdString();
        const TTituloRetornoAdm& t = r.Titulos[0];
        EXPECT_EQ(t.Status, c.status) << t.Motivo.toStdString();
        // The title value on the line is compared with the instalment's own, so 105 paid on a
        // title of 100 is plain interest. When the line has no title value, the paid value is
        // compared with what is open.
        EXPECT_EQ(t.Diferenca, c.diferenca) << t.Motivo.toStdString();
        EXPECT_EQ(t.Documento, c.documento);
    }
    TLayoutRetorno l = LeLayoutRetorno(3);
    EXPECT_TRUE(Processa(casos[0].linha + "\r\n", [] { TLayoutRetorno x = LeLayoutRetorno(3); x.IdTipo = 0; return x; }())
                    .Titulos[0].Motivo.startsWith("Mais de uma parcela"));
    // The misread own number: 300,00 open, 100,00 paid. Never settled unconfirmed; once the user
    // confirmed it, the difference goes as the discount the user accepted.
    TTituloRetornoAdm errado = Processa(casos[2].linha + "\r\n", l).Titulos[0];
    EXPECT_EQ(errado.Motivo, "Diferença de valor: pago 100,00, em aberto 300,00");
    EXPECT_EQ(Erro([&] { BaixaRetorno({errado}, 1, 10); }), "A linha 1 do retorno tem diferença de valor não confirmada.");
    EXPECT_EQ(Conta("Select Count(*) From LancUC"), 0);
    EXPECT_TRUE(Col("D1", 3, "DataPagto").isNull());
    // Status L alone does not settle a title with a difference: the caller has to set this flag
    // after asking the user.
    errado.Confirmada = true;
    BaixaRetorno({errado}, 1, 10);
    // The accepted difference is 300 − 100 = 200 and goes in as a discount.
    EXPECT_DOUBLE_EQ(Col("D1", 3, "Desconto").toDouble(), 200);
}

// A CNAB 240 return matched by the own number: the identifier is the 20 positions of segment T,
// the paid value and the date are on segment U, the line after it.
TEST_F(RetornoDb, Retorno240PorNossoNumeroDe20Posicoes) {
    // The increments tie the two segments together: 0 reads from the T line itself, 1 from the U
    // line right after it. Detail lines are recognised by the letter T at position 14.
    ExecutaSQL("Update Contas set RetIdPos = 14, RetIdTam = 1, RetIdConteudo = 'T', RetDocPos = 38, RetDocTam = 20, "
               "RetOcPos = 16, RetOcTam = 2, RetOcInc = 0, RetVlrPos = 82, RetVlrTam = 15, RetVlrInc = 0, "
               "RetPgtPos = 78, RetPgtTam = 15, RetPgtInc = 1, RetDtPos = 138, RetDtTam = 8, RetDtInc = 1 Where CodConta = 3");
    auto segmento = [](char seg, std::initializer_list<std::pair<int, QByteArray>> campos) {
        QByteArray r(240, ' ');
        // Starts from 240 blanks and overwrites each field in place with a text of the same
        // length, so the record keeps its size. Positions in campos count from 1, hence the minus
        // one.
        r.replace(0, 8, "23700013");
        r[13] = seg;
        for (const auto& [pos, texto] : campos) r.replace(pos - 1, texto.size(), texto);
        return r + "\r\n";
    };
    QByteArray arquivo = QByteArray(240, '0') + "\r\n";
    // The own number comes padded with zeros, then left-aligned with blanks, and finally with
    // twenty significant digits. Each title reports 200,00, which is the value of instalment 2.
    const char* nossos[] = {"00000000000000000012", "00000000000000000011", "12                  ", "12345678901234567890"};
    for (const char* n : nossos) {
        arquivo += segmento('T', {{16, "06"}, {38, n}, {82, "000000000020000"}});
        arquivo += segmento('U', {{16, "06"}, {78, "000000000020000"}, {138, "15122026"}});
    }
    const TResultadoRetorno r = Processa(arquivo);
    EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
    ASSERT_EQ(r.Titulos.size(), 4);
    EXPECT_EQ(r.Titulos[0].Status, 'L');
    // Twenty positions holding 12 must find the stored 0000000012, so the comparison goes by the
    // significant digits and not by the width.
    EXPECT_EQ(r.Titulos[0].NPrest, 2);
    EXPECT_EQ(r.Titulos[0].DataPagto, QDate(2026, 12, 15));
    EXPECT_FALSE(r.Titulos[0].Diferenca);
    EXPECT_TRUE(r.Titulos[1].Diferenca);   // the 100,00 instalment reported as a title of 200,00
    EXPECT_EQ(r.Titulos[2].NPrest, 2);     // left-aligned, blanks after: the same number
    EXPECT_EQ(r.Titulos[3].Status, 'N');   // wider than any own number kept: nobody's
}

// A Bradesco file whose own-number field carries the check digit: the 'P' line and those after it
// find their instalments.
TEST_F(RetornoDb, NossoNumeroComDigitoPLocalizaEAsSeguintesTambem) {
    // The own-number field takes twelve positions here, so the fields after it start two places
    // later than in the fixture's layout.
    ExecutaSQL("Update Contas set RetDocTam = 12, RetOcPos = 14, RetDtPos = 16, RetVlrPos = 22, RetPgtPos = 35 Where CodConta = 3");
    const auto linha = [](const char* nosso, qint64 valor) {
        return "1" + QByteArray(nosso) + "06" + "151226" + QByteArray::number(valor).rightJustified(13, '0') +
               QByteArray::number(valor).rightJustified(13, '0') + "  \r\n";
    };
    // The last character of each number is its check digit: "000000000124" is number 12 with digit
    // 4. Taken whole it would be 124 and match no instalment.
    const TResultadoRetorno r = Processa("0CABECALHO\r\n" + linha("00000000011P", 10000) + linha("000000000124", 20000) +
                                         linha("000000000130", 30000) + "9\r\n");
    EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
    EXPECT_EQ(Status(r), "LLL");
    ASSERT_EQ(r.Titulos.size(), 3);
    EXPECT_EQ(r.Titulos[0].NPrest, 1);
    EXPECT_EQ(r.Titulos[2].NPrest, 3);
}

TEST_F(RetornoDb, ArquivoDe50MBLidoEmFluxo) {
    const QString arq = banco->Pasta() + "/GRANDE.TXT";
    {
        // The inner block closes the file at its end, so the size check and the reading by path
        // see the complete contents.
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloco = QByteArray(398, '7') + "\r\n";
        QByteArray mega;
        // A block is 400 bytes, so 2600 of them make 1,04 MB, and fifty writes give 52 MB in
        // 130000 lines. The lines begin with 7 and are passed over as no detail of this layout.
        for (int i = 0; i < 2600; ++i) mega += bloco;
        for (int i = 0; i < 50; ++i) f.write(mega);
        f.write(Detalhe("12", "06", "151226", 20000, 20000) + "\r\n");
    }
    ASSERT_GT(QFileInfo(arq).size(), 50 * 1000 * 1000);
    const TResultadoRetorno r = ProcessaRetorno(arq, LeLayoutRetorno(3), kHoje);
    EXPECT_TRUE(r.Erro.isEmpty()) << r.Erro.toStdString();
    ASSERT_EQ(r.Titulos.size(), 1);
    // The one detail follows the 130000 filler lines, which shows that passed-over lines still
    // count in the numbering.
    EXPECT_EQ(r.Titulos[0].Linha, 130001);
    EXPECT_EQ(r.Titulos[0].Status, 'L');
}


// The window reads a return file in steps: the same rows in the same order as one whole reading,
// a title paid twice still settled once when its lines fall in different steps, and a line that
// cannot be read stops the reading with the rows before it kept.
TEST_F(RetornoDb, LeituraEmPassosIgualAInteira) {
    QByteArray arquivo = "0CABECALHO\r\n";
    // The four kinds of line repeat in turn over thirty lines. The fourth is a registration and
    // occurs 7 times, which leaves 23 titles.
    for (int i = 0; i < 30; ++i) {
        const char* nossos[] = {"11", "12", "99", "13"};
        const char* ocs[] = {"06", "17", "06", "02"};
        arquivo += Detalhe(nossos[i % 4], ocs[i % 4], "151226", 10000 * (i % 4 + 1), 10000 * (i % 4 + 1)) + "\r\n";
    }
    const QString arq = banco->Pasta() + "/PASSOS.TXT";
    auto chaves = [](const QVector<TTituloRetornoAdm>& l) {
        QStringList r;
        for (const auto& t : l) r << QStringLiteral("%1:%2:%3:%4").arg(t.Linha).arg(t.Status).arg(t.Documento).arg(t.ValPagto);
        return r;
    };
    for (const QByteArray& fim : {QByteArray("9\r\n"), QByteArray("1000000001106151226ABC\r\n")}) {
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(arquivo + fim);
        f.close();
        const TResultadoRetorno inteira = ProcessaRetorno(arq, LeLayoutRetorno(3), kHoje);
        TResultadoRetorno passos;
        TRetornoEmPassos leitura(arq, LeLayoutRetorno(3), kHoje);
        int n = 0;
        // Passo adds to the same result at each call and returns false when there is nothing more
        // to do. After n steps of 4 there can be at most 4n rows.
        while (leitura.Passo(4, passos)) {
            ++n;
            ASSERT_LE(int(passos.Titulos.size() + passos.Registros.size()), n * 4);
        }
        EXPECT_TRUE(leitura.Concluido());
        // Thirty rows in steps of four need seven full steps, and a part step may follow.
        EXPECT_GE(n, 7);
        // The keys include the status, so a reader that forgot between steps which titles it had
        // located would be found out here.
        EXPECT_EQ(chaves(passos.Titulos), chaves(inteira.Titulos));
        EXPECT_EQ(chaves(passos.Registros), chaves(inteira.Registros));
        EXPECT_EQ(passos.Erro, inteira.Erro);
        EXPECT_EQ(inteira.Titulos.size(), 23);
        EXPECT_EQ(inteira.Registros.size(), 7);
        // Title 3 is the fifth detail, since the registration before it went to the other list.
        // Its first payment was read in the first step, so the reader has to carry that knowledge
        // across.
        EXPECT_EQ(passos.Titulos[3].Status, 'B');   // 11 again, read in the second step
    }
    // The file on disk still has the broken ending from the last round of the loop.
    EXPECT_TRUE(ProcessaRetorno(arq, LeLayoutRetorno(3), kHoje).Erro.startsWith("Linha 32:"));
    TResultadoRetorno r;
    // The first step on a file that cannot be opened returns false and puts the reason in the
    // result, so a caller has to look at Erro after the loop.
    EXPECT_FALSE(TRetornoEmPassos(banco->Pasta() + "/nao-existe.txt", LeLayoutRetorno(3), kHoje).Passo(10, r));
    EXPECT_TRUE(r.Erro.startsWith("Não foi possível abrir o arquivo"));
}

}  // namespace

// Which remittances are told that they leave out the protest instruction and the fine.
TEST(AvisoRemessa, SoCnab400DoItauEDoBancoDoBrasilComProtestoOuMulta) {
    // The warning needs the CNAB 400 layout of one of these two banks together with protest days
    // or a fine. The cases vary one factor at a time: no instruction, the 240 layout, and another
    // bank all give no warning.
    struct Caso {
        int banco;
        TLayoutCnab layout;
        int dias;
        double multa;
        const char* nome;   // empty: no warning
    };
    const Caso casos[] = {
        {bcoItau, TLayoutCnab::c400, 5, 0, "Itaú"},
        {bcoItau, TLayoutCnab::c400, 0, 2, "Itaú"},
        {bcoBancoDoBrasil, TLayoutCnab::c400, 3, 1.5, "Banco do Brasil"},
        {bcoItau, TLayoutCnab::c400, 0, 0, ""},
        {bcoItau, TLayoutCnab::c240, 5, 2, ""},
        {bcoBancoDoBrasil, TLayoutCnab::c240, 5, 2, ""},
        {bcoBradesco, TLayoutCnab::c400, 5, 2, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QString("%1 %2 %3 %4").arg(c.banco).arg(c.layout == TLayoutCnab::c400 ? 400 : 240).arg(c.dias).arg(c.multa).toStdString());
        TContaCobranca conta;
        // Only the fields that decide the warning are filled in, so it does not depend on the
        // account number or the wallet.
        conta.Conta.Banco = c.banco;
        conta.Layout = c.layout;
        conta.DiasProtesto = c.dias;
        conta.Multa = c.multa;
        const QString aviso = AvisoRemessaSemProtestoMulta(conta);
        if (QString(c.nome).isEmpty()) {
            EXPECT_TRUE(aviso.isEmpty()) << aviso.toStdString();
        } else {
            // The text ends in a question because the user may still go on, and the bank's name is
            // the one part that varies between the cases.
            EXPECT_EQ(aviso, QString("A remessa CNAB 400 do %1 não leva instrução de protesto nem multa: os boletos serão registrados no banco "
                                     "sem protesto e sem multa (o boleto impresso mostra as instruções).\r"
                                     "Para enviá-las, use o layout CNAB 240 nesta unidade de custo ou combine-as com o banco.\r"
                                     "Deseja gerar os boletos e a remessa assim mesmo?")
                                 .arg(c.nome));
        }
    }
}
