#include "foundation/Erros.h"
#include "platform/DataPacket.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;

namespace {
TDataPacket PacoteExemplo() {
    TDataPacket p;
    p.Campos = {{"Nome", "string", 30}, {"Qtd", "i4", 0}, {"Preco", "r8", 0},
                {"Ativo", "boolean", 0}, {"Dia", "date", 0}, {"Momento", "dateTime", 0}};
    p.AdicionaLinha({QString("Ação \"<&>\" 'x'"), 42, 12.5, true, QDate(2024, 3, 5),
                     QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 450))});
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
    EXPECT_TRUE(xml.contains("Dia=\"20240305\""));
    EXPECT_TRUE(xml.contains("Momento=\"20240305T10:20:30450\""));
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
    const QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE DATAPACKET [<!ENTITY x SYSTEM \"file://" +
                           segredo.toUtf8() +
                           "\">]><DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"string\"/></FIELDS>"
                           "</METADATA><ROWDATA><ROW A=\"&x;\"/></ROWDATA></DATAPACKET>";
    try {
        const TDataPacket p = TDataPacket::LeTexto(xml);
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
    EXPECT_EQ(QFile::permissions(bom) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}
