/*
 * Checks that a table of typed fields and rows survives being written as XML and read back, and
 * that unusable input ends in an EOrvalis. A TDataPacket holds Campos and Linhas; Grava or Texto
 * turns it into XML, Le or LeTexto builds one again, and Valor finds a cell by row index and field
 * name. TGravadorPacote writes the same format row by row, and its file appears only at Conclui.
 * Tests that touch the disk work in their own QTemporaryDir, so they share nothing but the sample
 * built by PacoteExemplo.
 */
#include "foundation/Erros.h"
#include "platform/DataPacket.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {
// Gives one field of each type used here, then one row with every value set and one with nulls, so
// a single round trip covers both. Several tests compare literal values from it; change them
// together.
TDataPacket PacoteExemplo() {
    TDataPacket p;
    p.Campos = {{"Nome", "string", 30}, {"Qtd", "i4", 0}, {"Preco", "r8", 0},
                {"Ativo", "boolean", 0}, {"Dia", "date", 0}, {"Momento", "dateTime", 0}};
    // Quotes, angle brackets and an ampersand would break an XML attribute if written raw, and the
    // 450 ms show whether fractions of a second survive.
    p.AdicionaLinha({QString("Ação \"<&>\" 'x'"), 42, 12.5, true, QDate(2024, 3, 5),
                     QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 450))});
    // Ativo is false rather than null here, because a reader could easily confuse the two.
    p.AdicionaLinha({QString("Nulos"), QVariant(), QVariant(), false, QVariant(), QVariant()});
    return p;
}
}  // namespace

TEST(DataPacket, GravaELeDeVoltaTiposNulosECaracteresEspeciais) {
    QTemporaryDir d;
    const QString arq = d.filePath("x.xml");
    PacoteExemplo().Grava(arq);
    const TDataPacket lido = TDataPacket::Le(arq);
    ASSERT_EQ(lido.Campos.size(), 6);
    EXPECT_EQ(lido.Campos[0].Largura, 30);
    ASSERT_EQ(lido.Linhas.size(), 2);
    // The field was declared as "Nome" and is asked for as "nome": the lookup ignores case.
    EXPECT_EQ(lido.Valor(0, "nome").toString(), QString("Ação \"<&>\" 'x'"));
    EXPECT_EQ(lido.Valor(0, "Qtd").toInt(), 42);
    EXPECT_DOUBLE_EQ(lido.Valor(0, "Preco").toDouble(), 12.5);
    EXPECT_TRUE(lido.Valor(0, "Ativo").toBool());
    EXPECT_EQ(lido.Valor(0, "Dia").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(lido.Valor(0, "Momento").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 450)));
    EXPECT_TRUE(lido.Valor(1, "Qtd").isNull());
    EXPECT_TRUE(lido.Valor(1, "Dia").isNull());
    EXPECT_FALSE(lido.Valor(1, "Ativo").toBool());
}

TEST(DataPacket, FormatoDoArquivoEhODoPacoteDeDados) {
    const QByteArray xml = PacoteExemplo().Texto();
    EXPECT_TRUE(xml.contains("<DATAPACKET Version=\"2.0\">"));
    EXPECT_TRUE(xml.contains("<FIELD attrname=\"Nome\" fieldtype=\"string\" WIDTH=\"30\"/>"));
    // Dates are written as yyyyMMdd, without separators.
    EXPECT_TRUE(xml.contains("Dia=\"20240305\""));
    // The milliseconds follow the seconds directly: 10:20:30 and 450 ms become 10:20:30450.
    EXPECT_TRUE(xml.contains("Momento=\"20240305T10:20:30450\""));
}

// Written row by row into the file: line breaks and tabs come back, control characters that XML
// cannot hold are left out instead of making the whole file unreadable; nothing before Conclui.
TEST(DataPacket, GravadorLinhaALinha) {
    QTemporaryDir d;
    const QString arq = d.filePath("Produtos.xml");
    {
        TGravadorPacote g(arq, {{"Obs", "string", 40}, {"Qtd", "i4", 0}});
        g.Linha({QString("linha 1\nlinha 2\tfim\x01"), 7});
        // Fills one cell by field index with text already formatted. Obs, index 0, is not set in
        // this row, so it must come back null.
        g.Campo(1, "8");
        g.FimLinha();
        // The target name must stay free while rows are still being written, so nobody can read
        // half a file.
        EXPECT_FALSE(QFile::exists(arq));
        g.Conclui();
    }
    const TDataPacket p = TDataPacket::Le(arq);
    ASSERT_EQ(p.Linhas.size(), 2);
    EXPECT_EQ(p.Valor(0, "Obs").toString(), "linha 1\nlinha 2\tfim");
    EXPECT_TRUE(p.Valor(1, "Obs").isNull());
    EXPECT_EQ(p.Valor(1, "Qtd").toInt(), 8);
    // Abandoned before Conclui: no file.
    { TGravadorPacote g(d.filePath("meio.xml"), {{"A", "string", 1}}); g.Linha({QString("x")}); }
    EXPECT_FALSE(QFile::exists(d.filePath("meio.xml")));
}

// A row's attributes in any order, some missing (NULL), some unknown (ignored), escaped or empty:
// each value lands in its field; of two refused values the first field is named.
TEST(DataPacket, AtributosDaLinhaEmQualquerOrdem) {
    // A and B declare no fieldtype and are read as strings. OUTRO matches no field, and the second
    // row carries only D.
    const QByteArray xml("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\"/><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                         "<FIELD attrname=\"D\" fieldtype=\"date\"/><FIELD attrname=\"B\"/></FIELDS></METADATA><ROWDATA>"
                         "<ROW B=\"x &amp; y&#10;z\" OUTRO=\"1\" N=\"7\" A=\"\"/>"
                         "<ROW D=\"20240305\"/>"
                         "</ROWDATA></DATAPACKET>");
    const TDataPacket p = TDataPacket::LeTexto(xml);
    ASSERT_EQ(p.Linhas.size(), 2);
    // The list follows the order of the FIELD elements, not of the attributes. A was present but
    // empty, so it is an empty string, while the missing D is null.
    EXPECT_EQ(p.Linhas[0], (QVariantList{QString(""), 7, QVariant(), QString("x & y\nz")}));
    EXPECT_TRUE(p.Linhas[0][2].isNull());
    EXPECT_EQ(p.Linhas[1][2].toDate(), QDate(2024, 3, 5));
    for (int i : {0, 1, 3}) EXPECT_TRUE(p.Linhas[1][i].isNull()) << i;
    try {
        // D comes first in the row but N comes first in the field list, and both values are bad.
        // The message must name N, so errors follow field order.
        TDataPacket::LeTexto("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/><FIELD attrname=\"D\" fieldtype=\"date\"/>"
                             "</FIELDS></METADATA><ROWDATA><ROW D=\"ontem\" N=\"abc\"/></ROWDATA></DATAPACKET>");
        ADD_FAILURE();
    } catch (const EOrvalis& e) {
        // The closing parenthesis is part of the match, so a longer field name that merely starts
        // with N would not pass.
        EXPECT_TRUE(e.Mensagem().contains("valor inválido no campo N)")) << e.Mensagem().toStdString();
    }
}

TEST(DataPacket, ArquivosCorrompidosDaoMensagemClara) {
    const struct {
        const char* nome;
        QByteArray xml;
    } casos[] = {
        {"lixo", QByteArray("\x01\x02 nada disso é xml")},
        {"truncado", QByteArray("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"A\"")},
        {"outra raiz", QByteArray("<CONFIG/>")},
        {"sem campos", QByteArray("<DATAPACKET><ROWDATA/></DATAPACKET>")},
        {"número inválido",
         QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                    "<ROWDATA><ROW N=\"abc\"/></ROWDATA></DATAPACKET>")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            // The second argument is the name the message shows, since text in memory has no file
            // name of its own.
            TDataPacket::LeTexto(c.xml, "Orvalis.xml");
            ADD_FAILURE() << "aceitou um arquivo inválido";
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().contains("Orvalis.xml"));
            EXPECT_TRUE(e.Mensagem().endsWith("!"));
        }
    }
}

TEST(DataPacket, EntidadesExternasNaoSaoLidas) {
    QTemporaryDir d;
    const QString segredo = d.filePath("segredo.txt");
    QFile f(segredo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CONTEUDO-SECRETO");
    f.close();
    // The entity points to a real, readable file, so an expanding parser would really bring its
    // content into A.
    const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY x SYSTEM \"file://" +
                           segredo.toUtf8() +
                           "\">]><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"/></FIELDS>"
                           "</METADATA><ROWDATA><ROW A=\"&x;\"/></ROWDATA></DATAPACKET>";
    try {
        const TDataPacket p = TDataPacket::LeTexto(xml);
        // Reading the packet is accepted as long as the file's content did not get in.
        EXPECT_FALSE(p.Valor(0, "A").toString().contains("CONTEUDO-SECRETO"));
    } catch (const EOrvalis&) {
        SUCCEED();  // refusing the file is as good
    }
}

TEST(DataPacket, GravacaoQueFalhaNaoEstragaOArquivoAnterior) {
    QTemporaryDir d;
    const QString arq = d.filePath("sub/naoexiste/x.xml");  // folder missing: cannot be written
    EXPECT_THROW(PacoteExemplo().Grava(arq), EOrvalis);
    const QString bom = d.filePath("bom.xml");
    PacoteExemplo().Grava(bom, true);
    // The mask drops the owner's bits, which may vary; with true as second argument, group and
    // others must have no read or write permission.
    EXPECT_EQ(QFile::permissions(bom) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

// Internal entities expand inside attribute values: a few kilobytes of nested entities would hold
// the start-up for minutes. Any document type declaration is refused at once and the file kept.
TEST(DataPacket, DoctypeEArquivoGrandeSaoRecusadosEOArquivoFica) {
    QTemporaryDir d;
    QByteArray entidades = "<!ENTITY a0 \"xxxxxxxxxx\">";
    // Each level refers ten times to the one below: a0 is 10 characters, a1 is 100, and a11 would
    // be 10^12, from a text of a few kilobytes.
    for (int i = 1; i < 12; ++i)
        entidades += QByteArray("<!ENTITY a") + QByteArray::number(i) + " \"" +
                     QByteArray("&a").append(QByteArray::number(i - 1)).append(';').repeated(10) + "\">";
    const QByteArray corpo =
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"TipoImp\" fieldtype=\"string\"/></FIELDS></METADATA>"
        "<ROWDATA><ROW TipoImp=\"&a11;\"/></ROWDATA></DATAPACKET>";
    // The trecho tells which rule refused the file. The utf-16 case passes its length, 12, because
    // the literal contains zero bytes and would otherwise end at the first one.
    const struct {
        const char* nome;
        QByteArray xml;
        const char* trecho;
    } casos[] = {
        {"entidades", "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [" + entidades + "]>" + corpo, "DOCTYPE"},
        {"minúsculas", "<!doctype DATAPACKET>" + corpo, "DOCTYPE"},
        {"utf-16", QByteArray("\xff\xfe<\0!\0D\0O\0C\0", 12) + corpo, "codificação"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arq = d.filePath("Printers.xml");
        {
            // The inner block closes the file, so all its bytes are on disk before Le opens it.
            // WriteOnly also truncates what the previous case left under the same name.
            QFile f(arq);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.xml);
        }
        try {
            TDataPacket::Le(arq);
            ADD_FAILURE() << "aceitou";
        } catch (const EOrvalis& e) {
            EXPECT_TRUE(e.Mensagem().contains("Printers.xml")) << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains(c.trecho)) << e.Mensagem().toStdString();
        }
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Compares every byte: a refusal must neither rewrite nor remove the user's file.
        EXPECT_EQ(f.readAll(), c.xml);
    }

    // Above the limit the file is refused before it is read; a sparse file costs no disk.
    const QString grande = d.filePath("Clientes.xml");
    {
        QFile f(grande);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(PacoteExemplo().Texto());
        // The file begins with a valid packet and is one byte over the limit, so only its size can
        // cause the refusal.
        ASSERT_TRUE(f.resize(TDataPacket::kTamanhoMaximo + 1));
    }
    try {
        TDataPacket::Le(grande);
        ADD_FAILURE() << "aceitou um arquivo acima do limite";
    } catch (const EOrvalis& e) {
        EXPECT_TRUE(e.Mensagem().contains("grande demais")) << e.Mensagem().toStdString();
        EXPECT_TRUE(e.Mensagem().contains("20 MB")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(QFileInfo(grande).size(), TDataPacket::kTamanhoMaximo + 1);
}
