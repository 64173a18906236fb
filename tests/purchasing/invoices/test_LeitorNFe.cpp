/*
 * Feeds in-memory NF-e documents to the reader and checks either the fields it returns or the
 * wording of its refusal. Plana supplies the base document. A test then changes the fixture's
 * fields before calling Xml, so the access key follows them, or replaces text in the finished
 * bytes, so the rest stays as it was. Refusals pass through Recusa, where an empty result means
 * the file was accepted. ComDV and ComChave make keys whose check digit is right but which may
 * disagree with the document carrying them. The last test goes through a file on disk.
 */
#include "purchasing/invoices/LeitorNFe.h"
#include "purchasing/invoices/NFeTeste.h"
#include "purchasing/invoices/Recusa.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orv;
using orvteste::Recusa;
using orvteste::TItemTeste;
using orvteste::TNFeTeste;

namespace {

// The two items differ on purpose, so a value read from the wrong item shows. The first has
// discount, freight and IPI (7.50% of 20.00 is 1.50); the second has a CSOSN group, another CFOP
// and a unit price of four decimals.
TNFeTeste Plana() {
    TNFeTeste n;
    TItemTeste a{"AB-1", "PASTILHA DE FREIO"};
    a.vDesc = "1.00", a.vFrete = "0.50", a.vIPI = "1.50", a.pIPI = "7.50";
    TItemTeste b{"XY 77", "VELA", "10", "1234.5678", "12345.68"};
    b.ICMS = "<ICMSSN500><orig>2</orig><CSOSN>500</CSOSN></ICMSSN500>";
    b.CFOP = "6403";
    n.Itens = {a, b};
    // The instalments add up to 12345.68 while the note's total is 12366.68. The reader is
    // expected to hand them over as written, not to reconcile them.
    n.Dups = {{"2026-12-31", "6000.00"}, {"2027-01-30", "6345.68"}};
    // One numeric reference and one named entity: both must come back decoded, as "ç" and "&".
    n.InfCpl = "Pe&#231;as conforme pedido &amp; pago";
    return n;
}

}  // namespace

TEST(LeitorNFe, NotaAutorizadaLidaPorInteiro) {
    // Both forms selected by the fixture's Proc must read the same, so the expectations below do
    // not depend on it.
    for (bool proc : {true, false}) {
        TNFeTeste f = Plana();
        f.Proc = proc;
        const TNFe n = LeNFe(f.Xml());
        EXPECT_EQ(n.Chave, f.Chave());
        EXPECT_EQ(n.nNF, "123");
        EXPECT_EQ(n.Serie, "1");
        EXPECT_EQ(n.DataEmissao, QDate(2026, 12, 1));
        EXPECT_EQ(n.EmitCNPJ, "11222333000181");
        EXPECT_EQ(n.DestCNPJ, "99888777000166");
        ASSERT_EQ(n.Itens.size(), 2);
        const TItemNFe& a = n.Itens[0];
        EXPECT_EQ(a.cProd, "AB-1");
        EXPECT_EQ(a.CFOP, 5102);
        EXPECT_DOUBLE_EQ(a.qCom, 2);
        EXPECT_DOUBLE_EQ(a.vDesc, 1);
        EXPECT_DOUBLE_EQ(a.vFrete, 0.5);
        EXPECT_DOUBLE_EQ(a.pIPI, 7.5);
        EXPECT_DOUBLE_EQ(a.vIPI, 1.5);
        EXPECT_EQ(a.GrupoICMS, "ICMS00");
        EXPECT_EQ(a.CST, "00");
        EXPECT_DOUBLE_EQ(a.pICMS, 18);
        // A rate missing from the XML stays an empty optional, which keeps it apart from a rate of
        // zero.
        EXPECT_FALSE(a.pMVAST.has_value());
        const TItemNFe& b = n.Itens[1];
        EXPECT_EQ(b.cProd, "XY 77");
        EXPECT_EQ(b.CSOSN, "500");
        EXPECT_EQ(b.orig, 2);
        EXPECT_DOUBLE_EQ(b.vUnCom, 1234.5678);
        EXPECT_DOUBLE_EQ(n.Totais.vProd, 12365.68);
        // Goods 12365.68, less 1 of discount, plus 0.50 of freight and 1.50 of IPI: 12366.68.
        EXPECT_DOUBLE_EQ(n.Totais.vNF, 12365.68 - 1 + 0.5 + 1.5);
        ASSERT_EQ(n.Duplicatas.size(), 2);
        EXPECT_EQ(n.Duplicatas[1].dVenc, QDate(2027, 1, 30));
        EXPECT_DOUBLE_EQ(n.Duplicatas[1].vDup, 6345.68);
        EXPECT_EQ(n.InfCpl, QString::fromUtf8("Peças conforme pedido & pago"));
    }
}

TEST(LeitorNFe, DataDeEmissaoComoEscritaELayoutAntigo) {
    TNFeTeste f = Plana();
    f.dhEmi = "2026-12-01T23:30:00-03:00";  // already the 2nd in UTC: the issuer's date counts
    EXPECT_EQ(LeNFe(f.Xml()).DataEmissao, QDate(2026, 12, 1));
    // The old layout carries a plain date in dEmi. The replaced text must match the fixture's
    // default dhEmi exactly: replace does nothing when it finds no match, and the date expected
    // below is the same either way.
    QByteArray antigo = Plana().Xml();
    antigo.replace("<dhEmi>2026-12-01T10:00:00-03:00</dhEmi>", "<dEmi>2026-12-01</dEmi>");
    EXPECT_EQ(LeNFe(antigo).DataEmissao, QDate(2026, 12, 1));
    // A UTF-8 byte order mark is fine.
    EXPECT_EQ(LeNFe("\xEF\xBB\xBF" + Plana().Xml()).nNF, "123");
}

TEST(LeitorNFe, ChaveDeAcesso) {
    // Weights 2 to 9, repeated from the right over the first 43 digits, give 612; 612 mod 11 is 7,
    // and 11 - 7 is the final 4.
    EXPECT_TRUE(ChaveNFeValida("35250311222333000181550010000123451876543214"));
    // Here the weighted sum is 550, a multiple of 11, and a remainder of 0 gives the digit 0.
    EXPECT_TRUE(ChaveNFeValida("35250311222333000181550010000000011876543210"));
    EXPECT_FALSE(ChaveNFeValida("35250311222333000181550010000123451876543215"));
    // This is the first key without its last digit: 43 characters are refused for length.
    EXPECT_FALSE(ChaveNFeValida("3525031122233300018155001000012345187654321"));
    // An issuer with letters in its CNPJ: each character counts as its code minus 48.
    const struct {
        const char* chave;
        bool valida;
    } alfanumericas[] = {
        {"35260712ABC34501DE35550010000001231876543210", true},
        {"35260712ABC34501DE35550010000001231876543211", false},  // check digit off by one
        {"35260712ABC34501DE3A550010000001231876543212", false},  // a letter in the CNPJ's check digits
        {"35260712abc34501de35550010000001231876543215", false},  // a key is written in capitals
        {"3526A712ABC34501DE35550010000001231876543217", false},  // letters only in the CNPJ
        {"35260712ABC34501DE355500100000A1231876543218", false},
    };
    // Apart from the row marked as off by one, the refused keys end in the digit their own sum
    // gives. What refuses them is therefore the place or the case of a letter, so a new row needs
    // its digit computed too.
    for (const auto& c : alfanumericas) EXPECT_EQ(ChaveNFeValida(c.chave), c.valida) << c.chave;
}

TEST(LeitorNFe, ArquivosRecusadosComMotivo) {
    const QByteArray boa = Plana().Xml();
    // Works on a copy, so the cases stay independent of each other. It replaces each occurrence,
    // which is why the altered key below changes wherever the document repeats it.
    auto troca = [&](const char* de, const char* para) { return QByteArray(boa).replace(de, para); };
    TNFeTeste cancelada = Plana();
    cancelada.cStat = "101";
    QByteArray grande = boa;
    // The filler sits in a comment, so the file stays well formed and its size alone is at fault:
    // 11 KB of filler against the 10 KB limit passed to LeNFe below.
    grande.replace("</nfeProc>", QByteArray("<!--") + QByteArray(11 * 1024, 'x') + "--></nfeProc>");
    const struct {
        const char* caso;
        QByteArray xml;
        const char* trecho;
    } casos[] = {
        {"doctype", troca("<nfeProc", "<!DOCTYPE nfeProc [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><nfeProc"), "DOCTYPE"},
        {"entidades", troca("<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                            "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"),
         "DOCTYPE"},
        {"truncado", boa.left(boa.size() / 2), "incompleto"},
        {"vazio", QByteArray(), "vazio"},
        {"outro namespace", troca("http://www.portalfiscal.inf.br/nfe", "http://exemplo.invalido/cte"), "não é uma NF-e"},
        {"evento", "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento/></procEventoNFe>",
         "evento"},
        {"resumo", "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>1</chNFe></resNFe>", "resumo"},
        {"acima do limite", grande, "limite"},
        {"valor com letras", troca("<vUnCom>10.00</vUnCom>", "<vUnCom>1O.00</vUnCom>"), "vUnCom do item 1"},
        {"valor com exponente", troca("<qCom>2.0000</qCom>", "<qCom>1E+308</qCom>"), "qCom"},
        {"cancelada", cancelada.Xml(), "não está autorizada"},
        {"outra codificação", troca("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""), "ISO-8859-1"},
        {"utf16", QByteArray("\xFF\xFE<\0?\0", 6), "UTF-16"},
        {"chave adulterada", troca("550010000001231876543", "550010000001241876543"),
         "chave"},
        {"modelo 65", troca("<mod>55</mod>", "<mod>65</mod>"), "modelo"},
    };
    for (const auto& c : casos) {
        // The small limit lets the size case work without a huge file; the base document has to
        // stay under it, or the other cases would be refused for size.
        const QString m = Recusa([&] { LeNFe(c.xml, 10 * 1024); });
        EXPECT_TRUE(m.startsWith(QString::fromUtf8("O arquivo XML não pôde ser lido como NF-e"))) << c.caso << ": " << m.toStdString();
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.trecho))) << c.caso << ": " << m.toStdString();
    }
}

namespace {

// The check digit of 43 characters, as the issuer computes it.
QString ComDV(const QString& base) {
    // Weights run 2, 3, up to 9 and start again at 2, from the last character to the first.
    // Subtracting '0' also covers letters: 'A' is 65 - 48 = 17.
    int soma = 0, peso = 2;
    for (int k = 42; k >= 0; --k) {
        soma += (base.at(k).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0.
    const int r = soma % 11;
    return base + QString::number(r < 2 ? 0 : 11 - r);
}

// The document `f` carrying another access key (a valid check digit), in its Id, its cDV and the
// authorisation.
QByteArray ComChave(const TNFeTeste& f, const QString& chave) {
    // The key is replaced as a whole wherever it occurs. The cDV element holds the last digit by
    // itself, so it needs its own replacement, or the document would contradict its key on the
    // digit as well.
    QByteArray xml = f.Xml();
    xml.replace(f.Chave().toUtf8(), chave.toUtf8());
    xml.replace(QStringLiteral("<cDV>%1</cDV>").arg(f.Chave().right(1)).toUtf8(),
                QStringLiteral("<cDV>%1</cDV>").arg(chave.right(1)).toUtf8());
    return xml;
}

}  // namespace

// A key is the document's own: state, month, issuer, model, series and number. A forged key with a
// correct check digit (another supplier's CNPJ, another number) is refused and names what differs.
TEST(LeitorNFe, ChaveConfereComODocumento) {
    const TNFeTeste a = Plana();
    const QString base = a.Chave().left(43);
    // Overwrites part of the 43 characters with text of the same length and recomputes the digit.
    // Positions count from 0: the state is at 0 and the model at 20, after state (2), year and
    // month (4) and issuer (14).
    auto troca = [&](int inicio, const QString& por) { return ComDV(QString(base).replace(inicio, por.size(), por)); };
    // Takes the key of another consistent document. That key goes into an unchanged Plana, so a
    // single part of it disagrees.
    auto de = [&](auto muda) {
        TNFeTeste b = Plana();
        muda(b);
        return b.Chave();
    };
    const struct {
        const char* caso;
        QString chave;
        const char* trecho;  // empty: accepted
    } casos[] = {
        {"a própria", a.Chave(), ""},
        {"CNPJ de outro fornecedor", de([](TNFeTeste& b) { b.Emit = "55666777000188"; }),
         "o CNPJ do emitente na chave é 55666777000188 e na nota é 11222333000181"},
        {"outro número", de([](TNFeTeste& b) { b.nNF = "124"; }), "o número na chave é 000000124 e na nota é 000000123"},
        {"outra série", de([](TNFeTeste& b) { b.Serie = "2"; }), "a série na chave é 002 e na nota é 001"},
        {"outro mês", de([](TNFeTeste& b) { b.dhEmi = "2026-11-30T10:00:00-03:00"; }),
         "o ano e mês de emissão na chave é 2611 e na nota é 2612"},
        {"outro modelo", troca(20, "65"), "o modelo na chave é 65 e na nota é 55"},
        {"outra UF", troca(0, "41"), "a UF na chave é 41 e na nota é 35"},
    };
    for (const auto& c : casos) {
        for (bool proc : {true, false}) {
            TNFeTeste f = Plana();
            f.Proc = proc;
            const QByteArray xml = ComChave(f, c.chave);
            // The inner check is reached when LeNFe returns, so an accepted key is also compared
            // with the one put in; a refusal skips it and leaves its message in m.
            const QString m = Recusa([&] { EXPECT_EQ(LeNFe(xml).Chave, c.chave); });
            if (QString::fromUtf8(c.trecho).isEmpty())
                EXPECT_EQ(m, "") << c.caso;
            else
                EXPECT_TRUE(m.contains(QString::fromUtf8(c.trecho))) << c.caso << ": " << m.toStdString();
        }
    }
    // An issuer with a CPF: the key carries it zero-padded to the CNPJ's places.
    TNFeTeste cpf = Plana();
    cpf.Emit = "12345678909";
    QByteArray xml = cpf.Xml();
    // The fixture writes the issuer under CNPJ, so the tag is swapped afterwards. The key already
    // holds the number padded to 14 places, three zeros and then the 11 digits, while EmitCNPJ
    // must come back without the padding.
    xml.replace("<CNPJ>12345678909</CNPJ>", "<CPF>12345678909</CPF>");
    EXPECT_EQ(LeNFe(xml).EmitCNPJ, "12345678909");
    EXPECT_EQ(LeNFe(xml).Chave.mid(6, 14), "00012345678909");
}

// Files built to strain a reader: said as such, never as an incomplete file, and read no further.
TEST(LeitorNFe, DocumentosHostisRecusadosComoInseguros) {
    const QByteArray boa = Plana().Xml();
    // Opens and closes the same number of elements, so the XML stays well formed and depth is the
    // one thing wrong. 61 and 62 levels sit on either side of the limit.
    auto aninhado = [&](int niveis) {
        QByteArray x = boa;
        x.replace("</transp>", QByteArray("<x>").repeated(niveis) + QByteArray("</x>").repeated(niveis) + "</transp>");
        return x;
    };
    auto troca = [&](const char* de, const char* para) { return QByteArray(boa).replace(de, para); };
    const char* xi = "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"file:///etc/passwd\" parse=\"text\"/>";
    const struct {
        const char* caso;
        QByteArray xml;
        const char* trecho;  // empty: accepted
    } casos[] = {
        {"61 níveis dentro de transp (64 no todo)", aninhado(61), ""},
        {"um nível além do limite do leitor", aninhado(62), "aninhados em mais de 64 níveis"},
        {"além do limite do libxml2", aninhado(300), "aninhados em mais de 64 níveis"},
        {"cem mil níveis", aninhado(100000), "aninhados em mais de 64 níveis"},
        {"XInclude no transporte", troca("</transp>", (QByteArray(xi) + "</transp>").constData()), "XInclude"},
        {"XInclude fora da nota", troca("</NFe>", (QByteArray("</NFe>") + xi).constData()), "XInclude"},
        {"XInclude de 2003", troca("</transp>", "<i:include xmlns:i=\"http://www.w3.org/2003/XInclude\" href=\"a.xml\"/></transp>"),
         "XInclude"},
        {"emissão sem fuso", troca("<dhEmi>2026-12-01T10:00:00-03:00</dhEmi>", "<dhEmi>2026-12-01T10:00:00</dhEmi>"),
         "dhEmi (\"2026-12-01T10:00:00\") não tem o fuso horário"},
        {"emissão em UTC com Z", troca("<dhEmi>2026-12-01T10:00:00-03:00</dhEmi>", "<dhEmi>2026-12-01T13:00:00Z</dhEmi>"),
         "não está no formato da NF-e"},
        {"emissão com hora impossível", troca("<dhEmi>2026-12-01T10:00:00-03:00</dhEmi>", "<dhEmi>2026-12-01T25:00:00-03:00</dhEmi>"),
         "é inválida"},
        {"emissão com fuso +00:00", troca("<dhEmi>2026-12-01T10:00:00-03:00</dhEmi>", "<dhEmi>2026-12-01T13:00:00+00:00</dhEmi>"), ""},
    };
    for (const auto& c : casos) {
        // Uses the default size limit: a hundred thousand levels add 700,000 bytes, and the
        // refusal must still name the nesting.
        const QString m = Recusa([&] { LeNFe(c.xml); });
        if (QString::fromUtf8(c.trecho).isEmpty()) {
            EXPECT_EQ(m, "") << c.caso;
            continue;
        }
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.trecho))) << c.caso << ": " << m.toStdString();
        // A parser that gives up on depth could look like a file cut short, and that would send
        // the user to fetch the same file again.
        EXPECT_FALSE(m.contains("incompleto")) << c.caso;
    }
}

TEST(LeitorNFe, ArquivoAcimaDoLimiteNaoELido) {
    QTemporaryDir d;
    const QString caminho = d.filePath("nfe.xml");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte over the maximum. The content is blanks, so the expected word "limite" shows that
    // size was judged before content.
    f.write(QByteArray(TamanhoMaximoNFe() + 1, ' '));
    f.close();
    EXPECT_TRUE(Recusa([&] { LeArquivoNFe(caminho); }).contains("limite"));
    // Truncate matters: the same path now holds the small valid file, with none of the earlier
    // blanks left after it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(Plana().Xml());
    // Closing flushes the buffered bytes before LeArquivoNFe opens the path by itself.
    f.close();
    EXPECT_EQ(LeArquivoNFe(caminho).Itens.size(), 2);
    EXPECT_TRUE(Recusa([&] { LeArquivoNFe(d.filePath("nenhum.xml")); }).contains("abrir"));
}
