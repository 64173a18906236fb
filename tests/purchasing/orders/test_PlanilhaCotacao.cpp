/*
 * Checks reading and writing of quotation workbooks, from both ends. One test exports items and
 * reads the same file back. The others feed the reader workbooks put together part by part with
 * libzip, so that they can hold cell kinds, sheet names and damage chosen by the test. What the
 * reader returns then goes to the matching step, which turns codes into product numbers with
 * prices. Bad inputs are run through a helper that gives back the error message, and each message
 * is compared by its beginning.
 */
#include "foundation/Erros.h"
#include "purchasing/orders/PlanilhaCotacao.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace orv;
using namespace orv::compras;

namespace {

// The three codes of an item differ, so a sheet written with one kind cannot match by another:
// code 12 with "BP6ES" also carries RI12 and ALT12.
TItemPedidoCompra Item(int cod, const QString& ref, double qtde, double custo) {
    TItemPedidoCompra i;
    i.CodPro = cod;
    i.CodProFabr = ref;
    i.ReferenciaInterna = "RI" + QString::number(cod);
    i.CodigoAlternativo = "ALT" + QString::number(cod);
    i.Descricao = "VELA DE IGNICAO " + QString::number(cod);
    i.Fabricante = "BOSCH";
    i.Qtde = qtde;
    i.Precus = custo;
    return i;
}

// A workbook as another program writes it: the parts given, zipped by libzip.
void EscreveZip(const QString& arquivo, const QList<QPair<QString, QByteArray>>& partes) {
    int erro = 0;
    // ZIP_TRUNCATE matters because tests write to the same path more than once; without it the
    // parts of the earlier workbook would still be in the archive. The ASSERT macros below leave
    // only this helper, not the test that called it.
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(z, nullptr);
    for (const auto& [nome, dados] : partes) {
        // libzip reads the buffer only at zip_close, so each part gets its own heap copy that
        // outlives the loop pass. The last argument 1 of zip_source_buffer hands the copy to
        // libzip, which releases it with free(); hence malloc and not new.
        void* copia = malloc(size_t(dados.size()));
        memcpy(copia, dados.constData(), size_t(dados.size()));
        zip_source_t* s = zip_source_buffer(z, copia, zip_uint64_t(dados.size()), 1);
        ASSERT_GE(zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written to disk here; until this call the parts are only queued.
    ASSERT_EQ(zip_close(z), 0);
}

// Only rId7 has a target, given as an absolute path to a part with an unusual name. A reader has
// to go through the relationship to find folha.xml; guessing sheet1.xml would fail.
const QByteArray kRels =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/folha.xml"/>)"
    R"(</Relationships>)";

// The wanted sheet comes second, after "Outra", whose rId1 has no relationship. Taking the first
// sheet instead of searching by name would lead nowhere.
QByteArray LivroXml(const QString& folha) {
    return (R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
            R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
            R"(<sheet name="Outra" sheetId="1" r:id="rId1"/><sheet name=")" +
            folha + R"(" sheetId="2" r:id="rId7"/></sheets></workbook>)")
        .toUtf8();
}

QByteArray FolhaXml(const QByteArray& linhas) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           linhas + "</sheetData></worksheet>";
}

// Shared strings 0 "Cód.Produto", 1 "Pr.Custo", 2 "BP6ES" (rich text in two runs).
const QByteArray kCompartilhadas =
    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<si><t>Cód.Produto</t></si><si><t>Pr.Custo</t></si><si><r><t>BP</t></r><r><t>6ES</t></r><rPh><t>x</t></rPh></si></sst>)";

// The titles sit in A1 and E1 with nothing between them, so the column has to come from the cell
// reference and not from the position of the cell in the row.
const QByteArray kTitulos = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="E1" t="s"><v>1</v></c></row>)";

// Writes to outro.xlsx on every call, replacing the previous workbook. A caller that needs several
// at once must copy each one before the next call.
QString Outro(const QTemporaryDir& dir, const QByteArray& linhas, const QString& folha = kFolhaCotacao,
              const QByteArray& compartilhadas = kCompartilhadas) {
    const QString f = QDir(dir.path()).filePath("outro.xlsx");
    EscreveZip(f, {{"xl/workbook.xml", LivroXml(folha)},
                   {"xl/_rels/workbook.xml.rels", kRels},
                   {"xl/sharedStrings.xml", compartilhadas},
                   {"xl/worksheets/folha.xml", FolhaXml(linhas)}});
    return f;
}

// Gives the message of the refusal, or an empty string when the file was accepted. An empty string
// begins with none of the texts expected below, so an accepted bad file fails its case.
QString Erro(const QString& arquivo) {
    try {
        LePlanilhaCotacao(arquivo);
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return {};
}

}  // namespace

TEST(PlanilhaCotacao, ExportadaELidaDeVoltaPeloMesmoCodigo) {
    QTemporaryDir dir;
    const QString f = QDir(dir.path()).filePath("cotacao.xlsx");
    // The items cover a code that looks like a formula, a negative product number and a zero cost.
    std::vector<TItemPedidoCompra> itens = {Item(12, "BP6ES", 3, 1234.5), Item(-1, "=X-99", 2, 17.25), Item(14, "W712", 1, 0)};
    for (const auto codigo : {TCodigoImpressao::CodigoFabricante, TCodigoImpressao::CodigoAlternativo,
                              TCodigoImpressao::ReferenciaInterna}) {
        // Each pass overwrites the same file with another kind of code, and the kind read back
        // must be the one just written.
        ExportaPlanilhaCotacao(f, itens, codigo, true);
        const TPlanilhaLida p = LePlanilhaCotacao(f);
        ASSERT_EQ(p.Linhas.size(), 3u);
        ASSERT_TRUE(p.Codigo);
        EXPECT_EQ(*p.Codigo, codigo);
        EXPECT_EQ(p.Linhas[1].Codigo, CodigoImpresso(itens[1], codigo));   // a "=" code stays text
        // Linha is the row number in the sheet, counted from 1 with the titles in row 1, so the
        // first item is at 2.
        EXPECT_EQ(p.Linhas[0].Linha, 2);
        EXPECT_DOUBLE_EQ(p.Linhas[0].Preco, 1234.5);
        // The import matches the kind the sheet recorded, whatever is chosen now.
        const TPrecosImportados r = CasaPlanilhaCotacao(p, itens, TCodigoImpressao::CodigoFabricante);
        EXPECT_TRUE(r.NaoEncontrados.isEmpty()) << r.NaoEncontrados.join(", ").toStdString();
        EXPECT_DOUBLE_EQ(r.Precos.value(12), 1234.5);
        EXPECT_DOUBLE_EQ(r.Precos.value(-1), 17.25);
        EXPECT_DOUBLE_EQ(r.Precos.value(14), 0);
    }
    // Without the cost every price reads 0; the reading still stops at the SUM's empty row.
    ExportaPlanilhaCotacao(f, itens, TCodigoImpressao::CodigoFabricante, false);
    const TPlanilhaLida p = LePlanilhaCotacao(f);
    ASSERT_EQ(p.Linhas.size(), 3u);
    EXPECT_DOUBLE_EQ(p.Linhas[0].Preco, 0);
}

TEST(PlanilhaCotacao, FolhaDeOutroProgramaComTextosCompartilhadosEEmLinha) {
    QTemporaryDir dir;
    // The rows mix the ways a cell can hold its value: shared string, plain number, inline text
    // with spaces around it and a decimal comma, and a "str" cell with a decimal point. Row 6 is a
    // good row placed after the blank one, to show that reading ends there and does not skip
    // ahead.
    const QString f = Outro(dir, kTitulos +
                                     R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="E2"><v>1234.56</v></c></row>)"
                                     R"(<row r="3"><c r="A3" t="inlineStr"><is><t> X-99 </t></is></c><c r="E3" t="inlineStr"><is><t>17,25</t></is></c></row>)"
                                     R"(<row r="4"><c r="A4" t="inlineStr"><is><t>NAO-EXISTE</t></is></c><c r="E4" t="str"><v>5.5</v></c></row>)"
                                     R"(<row r="5"><c r="A5" t="inlineStr"><is><t>   </t></is></c><c r="E5"><v>9</v></c></row>)"
                                     R"(<row r="6"><c r="A6" t="inlineStr"><is><t>W712</t></is></c><c r="E6"><v>9</v></c></row>)");
    const TPlanilhaLida p = LePlanilhaCotacao(f);
    // This workbook does not record which kind of code it uses, so the match below goes by the
    // kind passed to it.
    EXPECT_FALSE(p.Codigo);
    ASSERT_EQ(p.Linhas.size(), 3u);   // stops at the blank first column of row 5
    EXPECT_EQ(p.Linhas[0].Codigo, "BP6ES");
    EXPECT_DOUBLE_EQ(p.Linhas[0].Preco, 1234.56);
    EXPECT_EQ(p.Linhas[1].Codigo, "X-99");
    EXPECT_DOUBLE_EQ(p.Linhas[1].Preco, 17.25);
    EXPECT_DOUBLE_EQ(p.Linhas[2].Preco, 5.5);
    const TPrecosImportados r =
        CasaPlanilhaCotacao(p, {Item(12, "BP6ES", 3, 0), Item(-1, "X-99", 2, 0)}, TCodigoImpressao::CodigoFabricante);
    EXPECT_EQ(r.Precos.size(), 2);
    // The unmatched code is reported with its sheet row: the third row read is row 4.
    EXPECT_EQ(r.NaoEncontrados, QStringList{"linha 4: NAO-EXISTE"});

    // A first data row with an empty first column imports nothing.
    const QString vazio = Outro(dir, kTitulos + R"(<row r="2"><c r="E2"><v>3</v></c></row>)"
                                                R"(<row r="3"><c r="A3" t="s"><v>2</v></c><c r="E3"><v>3</v></c></row>)");
    EXPECT_TRUE(LePlanilhaCotacao(vazio).Linhas.empty());
}

TEST(PlanilhaCotacao, EntradasRuinsRecusadasComMensagem) {
    QTemporaryDir dir;
    const QString item = R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="E2"><v>1</v></c></row>)";
    struct Caso {
        const char* nome;
        QString arquivo;
        QString inicio;
    };
    // The copy keeps a workbook from being overwritten by the next Outro call and gives it the
    // file name that the messages quote. QFile::copy does not replace an existing file, so each
    // name is used once.
    auto copia = [&](const QString& origem, const QString& nome) {
        const QString d = QDir(dir.path()).filePath(nome);
        QFile::copy(origem, d);
        return d;
    };
    const QString outraFolha = copia(Outro(dir, kTitulos + item.toUtf8(), "Planilha1"), "folha.xlsx");
    // The cost title is in D1 while the price stays in E2, so the expected columns are not found.
    const QString outrasColunas = copia(
        Outro(dir, R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="D1" t="s"><v>1</v></c></row>)" + item.toUtf8()), "colunas.xlsx");
    const QString textoNoPreco = copia(
        Outro(dir, kTitulos + R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="E2" t="inlineStr"><is><t>A COMBINAR</t></is></c></row>)"),
        "texto.xlsx");
    const QString negativo = copia(Outro(dir, kTitulos + R"(<row r="2"><c r="A2" t="s"><v>2</v></c><c r="E2"><v>-3</v></c></row>)"),
                                   "negativo.xlsx");
    // The shared strings part carries a DOCTYPE with an external entity. The message expected is
    // the one about declarations, not one about missing titles.
    const QString entidade = copia(
        Outro(dir, kTitulos + item.toUtf8(), kFolhaCotacao,
              R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY x SYSTEM "file:///etc/passwd">]><sst><si><t>&x;</t></si></sst>)"),
        "entidade.xlsx");
    const QString texto = QDir(dir.path()).filePath("nao.xlsx");
    {
        // The inner block closes the file, and so flushes it, before the reader opens it.
        QFile t(texto);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("Cód.Produto;Pr.Custo\nBP6ES;1\n");
    }
    const QString boa = QDir(dir.path()).filePath("boa.xlsx");
    ExportaPlanilhaCotacao(boa, {Item(12, "BP6ES", 3, 1234.5)}, TCodigoImpressao::CodigoFabricante, true);
    QFile b(boa);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray bytes = b.readAll();
    const QString cortada = QDir(dir.path()).filePath("cortada.xlsx");
    {
        QFile c(cortada);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        // A zip keeps its central directory at the end, so the first half of a good workbook has
        // lost it.
        c.write(bytes.left(bytes.size() / 2));
    }
    // Only the start of each message is given; for the missing file that is just the word before
    // the name.
    const Caso casos[] = {
        {"outra folha", outraFolha, "A planilha \"folha.xlsx\" não tem a folha \"Cotação de produtos\"!"},
        {"outras colunas", outrasColunas, "A planilha \"colunas.xlsx\" não tem as colunas da cotação"},
        {"texto no preço", textoNoPreco, "Preço inválido na linha 2 da planilha: \"A COMBINAR\"!"},
        {"preço negativo", negativo, "Preço inválido na linha 2 da planilha: \"-3\"!"},
        {"entidade", entidade, "A planilha \"entidade.xlsx\" contém declarações não permitidas"},
        {"não é planilha", texto, "O arquivo \"nao.xlsx\" não é uma planilha Excel (.xlsx) válida"},
        {"cortada", cortada, "O arquivo \"cortada.xlsx\" não é uma planilha Excel (.xlsx) válida"},
        {"não existe", QDir(dir.path()).filePath("sumiu.xlsx"), "Arquivo \""},
    };
    for (const Caso& c : casos) {
        const QString m = Erro(c.arquivo);
        EXPECT_TRUE(m.startsWith(c.inicio)) << c.nome << ": " << m.toStdString();
    }
}
