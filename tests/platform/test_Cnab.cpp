#include "foundation/Erros.h"
#include "platform/Cnab.h"
#include "support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

TContaBoleto Conta(int banco) {
    TContaBoleto c;
    c.Banco = banco;
    c.Nome = QStringLiteral("Auto Peças Orvalis Ltda");
    c.CNPJCPF = QStringLiteral("12.345.678/0001-95");
    switch (banco) {
    case bcoBancoDoBrasil:
        c.Agencia = "1606"; c.DigAgencia = "3"; c.Conta = "06809350"; c.DigConta = "1";
        c.Carteira = "17"; c.Variacao = "019"; c.CodigoCedente = "1234567";
        break;
    case bcoSicoob:
        c.Agencia = "4327"; c.DigAgencia = "0"; c.Conta = "12345"; c.DigConta = "6";
        c.Carteira = "1"; c.Variacao = "01"; c.CodigoCedente = "0229385";
        break;
    case bcoBradesco:
        c.Agencia = "0031"; c.Conta = "0095279"; c.DigConta = "7"; c.Carteira = "09";
        c.CodigoTransmissao = "4512345";
        break;
    case bcoItau:
        c.Agencia = "0810"; c.Conta = "53678"; c.DigConta = "9"; c.Carteira = "109";
        break;
    case bcoCaixa:
        c.Agencia = "1234"; c.CodigoCedente = "005507"; c.Carteira = "14";
        break;
    case bcoSantander:
        c.Agencia = "3333"; c.Conta = "13000123"; c.Carteira = "101";
        c.CodigoTransmissao = "33330123456789012345"; c.CodigoCedente = "0282033";
        break;
    default: break;
    }
    return c;
}

// Two titles: one with every optional part (interest, fine, protest, accented names), one bare.
QVector<TTituloBoleto> Titulos() {
    TTituloBoleto a;
    a.NossoNumero = "123";
    a.NumeroDocumento = "PV1234A";
    a.Vencimento = QDate(2026, 1, 20);
    a.Emissao = QDate(2025, 12, 20);
    a.Valor = 1234.56;
    a.JurosMensal = 3;
    a.Multa = 2;
    a.DiasProtesto = 5;
    a.NomeSacado = QStringLiteral("José Conceição Ávila");
    a.CNPJCPFSacado = "123.456.789-09";
    a.Logradouro = QStringLiteral("Rua São João, 45");
    a.Bairro = QStringLiteral("Centro");
    a.Cidade = QStringLiteral("Maringá");
    a.UF = "PR";
    a.CEP = "87013-000";
    TTituloBoleto b;
    b.NossoNumero = "124";
    b.NumeroDocumento = "CRED77";
    b.Vencimento = QDate(2026, 2, 5);
    b.Emissao = QDate(2025, 12, 20);
    b.Valor = 92.5;
    b.NomeSacado = QStringLiteral("Oficina Três Irmãos Ltda");
    b.CNPJCPFSacado = "11.222.333/0001-81";
    b.SacadoJuridico = true;
    b.Logradouro = QStringLiteral("Av. Brasil, 1000");
    b.Cidade = QStringLiteral("Sarandi");
    b.UF = "PR";
    b.CEP = "87111000";
    return {a, b};
}

TRemessa Remessa(int banco) {
    TRemessa r;
    r.Conta = Conta(banco);
    r.Numero = 7;
    r.Geracao = QDateTime(QDate(2025, 12, 22), QTime(14, 30, 5));
    r.Titulos = Titulos();
    return r;
}

QString Mensagem(const std::function<void()>& f) {
    try {
        f();
    } catch (const EOrvalis& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<nenhum erro>");
}

}  // namespace

TEST(Cnab, RemessasIdenticasAoGolden) {
    struct { int banco; TLayoutCnab layout; const char* arquivo; } casos[] = {
        {bcoBancoDoBrasil, TLayoutCnab::c240, "platform/remessa240_bb.txt"},
        {bcoCaixa, TLayoutCnab::c240, "platform/remessa240_caixa.txt"},
        {bcoBradesco, TLayoutCnab::c240, "platform/remessa240_bradesco.txt"},
        {bcoItau, TLayoutCnab::c240, "platform/remessa240_itau.txt"},
        {bcoSantander, TLayoutCnab::c240, "platform/remessa240_santander.txt"},
        {bcoSicoob, TLayoutCnab::c240, "platform/remessa240_sicoob.txt"},
        {bcoBancoDoBrasil, TLayoutCnab::c400, "platform/remessa400_bb.txt"},
        {bcoBradesco, TLayoutCnab::c400, "platform/remessa400_bradesco.txt"},
        {bcoItau, TLayoutCnab::c400, "platform/remessa400_itau.txt"},
        {bcoSantander, TLayoutCnab::c400, "platform/remessa400_santander.txt"},
        {bcoSicoob, TLayoutCnab::c400, "platform/remessa400_sicoob.txt"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QByteArray atual = GeraRemessa(Remessa(c.banco), c.layout);
        EXPECT_EQ(atual, orvteste::Golden(c.arquivo, atual));
        // Every record has the layout's width and ends in CR LF; nothing else is in the file.
        const int largura = c.layout == TLayoutCnab::c240 ? 240 : 400;
        ASSERT_TRUE(atual.endsWith("\r\n"));
        const QList<QByteArray> linhas = atual.left(atual.size() - 1).split('\n');
        for (const QByteArray& l : linhas) {
            ASSERT_TRUE(l.endsWith('\r'));
            EXPECT_EQ(l.size() - 1, largura);
            for (char ch : l.left(largura)) ASSERT_TRUE(ch >= 32 && ch <= 126) << l.constData();
        }
    }
}

// The key figures of the files compared byte for byte above, as literals: each title's due date,
// value and own number where the bank reads them, and the trailers' counts.
TEST(Cnab, RemessasComVencimentoValorENossoNumeroNasPosicoes) {
    const struct {
        int banco;
        int posNN, largNN;
        const char* nn[2];
    } casos240[] = {
        {bcoCaixa, 37, 20, {"00014000000000000123", "00014000000000000124"}},
        {bcoBradesco, 37, 20, {"00900000000000001239", "00900000000000001247"}},
        {bcoSantander, 44, 13, {"0000000001236", "0000000001244"}},
    };
    for (const auto& c : casos240) {
        SCOPED_TRACE(c.banco);
        const QList<QByteArray> l = GeraRemessa240(Remessa(c.banco)).split('\n');
        ASSERT_EQ(l.size(), 10);
        const int p[2] = {2, 5};  // segment P of each title (the first one has an R)
        const char* venc[2] = {"20012026", "05022026"};
        const char* valor[2] = {"000000000123456", "000000000009250"};
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(l[p[t]].mid(13, 1), "P");
            EXPECT_EQ(l[p[t]].mid(77, 8), venc[t]);
            EXPECT_EQ(l[p[t]].mid(85, 15), valor[t]);
            EXPECT_EQ(l[p[t]].mid(c.posNN, c.largNN), c.nn[t]);
        }
        EXPECT_EQ(l[7].mid(17, 6), "000007");
        EXPECT_EQ(l[8].mid(17, 12), "000001000009");
    }
    const QList<QByteArray> bb = GeraRemessa400(Remessa(bcoBancoDoBrasil)).split('\n');
    ASSERT_EQ(bb.size(), 5);
    const struct {
        const char *venc, *valor, *nn;
    } titulos400[] = {{"200126", "0000000123456", "12345670000000123"}, {"050226", "0000000009250", "12345670000000124"}};
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(bb[t + 1].left(1), "7");
        EXPECT_EQ(bb[t + 1].mid(120, 6), titulos400[t].venc);
        EXPECT_EQ(bb[t + 1].mid(126, 13), titulos400[t].valor);
        EXPECT_EQ(bb[t + 1].mid(63, 17), titulos400[t].nn);
    }
    EXPECT_EQ(bb[3].left(1), "9");
    EXPECT_EQ(bb[3].mid(394, 6), "000004");
}

TEST(Cnab, Remessa240ContagensENossoNumero) {
    const QList<QByteArray> l = GeraRemessa240(Remessa(bcoBancoDoBrasil)).split('\n');
    // Header, batch header, P+Q+R for the title with a fine, P+Q for the other, two trailers.
    ASSERT_EQ(l.size(), 10);  // the last split piece is empty
    EXPECT_EQ(l[2].mid(13, 1), "P");
    EXPECT_EQ(l[2].mid(37, 20), "12345670000000123   ");  // 7-digit agreement + sequence, no digit
    EXPECT_EQ(l[4].mid(13, 1), "R");
    EXPECT_EQ(l[5].mid(8, 5), "00004");  // sequence restarts per batch and counts every segment
    EXPECT_EQ(l[7].mid(17, 6), "000007");  // batch: header + 5 segments + trailer
    EXPECT_EQ(l[8].mid(17, 12), "000001000009");  // one batch, nine records
    // Texts go uppercase and without accents.
    EXPECT_EQ(l[3].mid(33, 40).trimmed(), "JOSE CONCEICAO AVILA");
    EXPECT_EQ(l[3].mid(136, 15).trimmed(), "MARINGA");
}

TEST(Cnab, Remessa240ItauE400SicoobNasPosicoesDoBanco) {
    const TRemessa itau = Remessa(bcoItau);
    const QList<QByteArray> i = GeraRemessa240(itau).split('\n');
    EXPECT_EQ(i[0].mid(163, 3), "040");   // file layout version
    EXPECT_EQ(i[1].mid(13, 3), "030");    // batch layout version
    const TNossoNumero nnItau = NossoNumeroBoleto(itau.Conta, itau.Titulos[0]);
    // 18 zero, 19-22 agency, 24-30 zeros, 31-35 account, 37 DAC, 38-40 wallet, 41-48 own number, 49 its DAC.
    EXPECT_EQ(i[2].mid(17, 40), "00810 000000053678 9109" + nnItau.Numero.toLatin1() + nnItau.Digito.toLatin1() + "        ");
    EXPECT_EQ(i[2].mid(62, 15), "PV1234A        ");

    const TRemessa sicoob = Remessa(bcoSicoob);
    const QList<QByteArray> s = GeraRemessa400(sicoob).split('\n');
    EXPECT_EQ(s[0].mid(26, 20), "4327 000229385      ");   // cooperative, client code with its digit
    EXPECT_EQ(s[0].mid(76, 18), "756BANCOOBCED     ");
    EXPECT_EQ(s[0].mid(100, 7), "0000007");                 // remittance number
    const TNossoNumero nn = NossoNumeroBoleto(sicoob.Conta, sicoob.Titulos[0]);
    EXPECT_EQ(s[1].mid(62, 12), nn.Numero.rightJustified(11, '0').toLatin1() + nn.Digito.toLatin1());
    EXPECT_EQ(s[1].mid(139, 8), "75643270");
    EXPECT_EQ(s[1].mid(160, 12), "030000020000");  // 3 % a month and a 2 % fine, four decimals
    EXPECT_EQ(s[1].mid(391, 2), "05");             // protest days
    EXPECT_EQ(s[3].left(1), "9");
    EXPECT_EQ(s[3].mid(394, 6), "000004");
}

TEST(Cnab, Remessa400SantanderSomaNoTrailer) {
    TRemessa r = Remessa(bcoSantander);
    const QList<QByteArray> l = GeraRemessa400(r).split('\n');
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[1].mid(62, 8), "00001236");  // 7 digits of the own number and its digit
    EXPECT_EQ(l[3].left(20), "90000040000000132706");  // four records, 1234.56 + 92.50
    EXPECT_EQ(l[3].mid(394, 6), "000004");
}

TEST(Cnab, RemessaRecusadaSemArquivo) {
    TRemessa r = Remessa(bcoBradesco);
    r.Titulos[1].Valor = 123456789012.0;
    EXPECT_EQ(Mensagem([&] { GeraRemessa400(r); }), "Valor não cabe no arquivo de remessa: 123.456.789.012,00");
    r = Remessa(bcoBradesco);
    r.Titulos[0].CNPJCPFSacado = "123.456.789-09 / 1122";
    EXPECT_EQ(Mensagem([&] { GeraRemessa400(r); }), "CNPJ/CPF do sacado não cabe no arquivo de remessa (14 dígitos): 123456789091122");
    r = Remessa(bcoBradesco);
    r.Titulos.clear();
    EXPECT_EQ(Mensagem([&] { GeraRemessa400(r); }), "Nenhum título para o arquivo de remessa!");
    // Banks and layouts without a published layout are refused, and the refusal is known before
    // anything is issued.
    const struct { int banco; TLayoutCnab layout; const char* mensagem; } semLayout[] = {
        {bcoBanrisul, TLayoutCnab::c240, "Layout CNAB 240 não disponível para o banco 041!"},
        {bcoHSBC, TLayoutCnab::c240, "Layout CNAB 240 não disponível para o banco 399!"},
        {bcoMercantil, TLayoutCnab::c400, "Layout CNAB 400 não disponível para o banco 389!"},
        {bcoCaixa, TLayoutCnab::c400, "Layout CNAB 400 não disponível para o banco 104!"},
    };
    for (const auto& c : semLayout) {
        EXPECT_FALSE(RemessaDisponivel(c.banco, c.layout));
        EXPECT_EQ(MensagemLayoutIndisponivel(c.banco, c.layout), c.mensagem);
        EXPECT_EQ(Mensagem([&] { GeraRemessa(Remessa(c.banco), c.layout); }), c.mensagem);
    }
    r = Remessa(bcoBancoDoBrasil);
    r.Conta.CodigoCedente = "0500";
    EXPECT_EQ(Mensagem([&] { GeraRemessa400(r); }), "O arquivo CNAB 400 do Banco do Brasil exige convênio de 7 dígitos!");
}

TEST(Cnab, TodosOsBancosDoLayoutGeramRegistrosCompletos) {
    // Every layout fills each of its positions exactly once (the record refuses gaps and overlaps),
    // so generating for each bank is enough to catch a field table that went wrong.
    struct { int banco; TLayoutCnab layout; } casos[] = {
        {bcoBancoDoBrasil, TLayoutCnab::c240}, {bcoCaixa, TLayoutCnab::c240}, {bcoBradesco, TLayoutCnab::c240},
        {bcoSantander, TLayoutCnab::c240},     {bcoSicoob, TLayoutCnab::c240},     {bcoItau, TLayoutCnab::c240},
        {bcoBancoDoBrasil, TLayoutCnab::c400}, {bcoBradesco, TLayoutCnab::c400}, {bcoItau, TLayoutCnab::c400},
        {bcoSantander, TLayoutCnab::c400},     {bcoSicoob, TLayoutCnab::c400},
    };
    for (const auto& c : casos) {
        EXPECT_TRUE(RemessaDisponivel(c.banco, c.layout));
        TRemessa r = Remessa(c.banco);
        const int largura = c.layout == TLayoutCnab::c240 ? 240 : 400;
        QByteArray f;
        ASSERT_NO_THROW(f = GeraRemessa(r, c.layout)) << c.banco << " " << largura;
        EXPECT_EQ(f.size() % (largura + 2), 0) << c.banco << " " << largura;
    }
}

// Every layout written here declares the registration fields numeric: a CNPJ with letters, the
// shop's or a payer's, is refused with the layout and the bank named rather than written without
// its letters. Bradesco's CNAB 400 carries no registration of the shop (its company code stands
// there), so a shop with letters gets the same file as one without.
TEST(Cnab, CNPJComLetrasRecusadoPeloLayoutNumerico) {
    const struct {
        int banco;
        TLayoutCnab layout;
        bool cedenteNoArquivo;
    } casos[] = {
        {bcoBancoDoBrasil, TLayoutCnab::c240, true}, {bcoCaixa, TLayoutCnab::c240, true},      {bcoBradesco, TLayoutCnab::c240, true},
        {bcoItau, TLayoutCnab::c240, true},          {bcoSantander, TLayoutCnab::c240, true},  {bcoSicoob, TLayoutCnab::c240, true},
        {bcoBancoDoBrasil, TLayoutCnab::c400, true}, {bcoBradesco, TLayoutCnab::c400, false}, {bcoItau, TLayoutCnab::c400, true},
        {bcoSantander, TLayoutCnab::c400, true},     {bcoSicoob, TLayoutCnab::c400, true},
    };
    for (const auto& c : casos) {
        const QString layout = QStringLiteral("layout CNAB %1 do banco %2")
                                   .arg(c.layout == TLayoutCnab::c240 ? "240" : "400")
                                   .arg(c.banco, 3, 10, QLatin1Char('0'));
        SCOPED_TRACE(layout.toStdString());
        TRemessa r = Remessa(c.banco);
        r.Conta.CNPJCPF = "12.abc.345/01de-35";
        if (c.cedenteNoArquivo)
            EXPECT_EQ(Mensagem([&] { GeraRemessa(r, c.layout); }),
                      "O CNPJ 12.ABC.345/01DE-35 do cedente tem letras, e o " + layout +
                          " só aceita números nesse campo: o arquivo de remessa não foi gerado!");
        else
            EXPECT_EQ(GeraRemessa(r, c.layout), GeraRemessa(Remessa(c.banco), c.layout));
        r = Remessa(c.banco);
        r.Titulos[1].CNPJCPFSacado = "12ABC34501DE35";
        EXPECT_EQ(Mensagem([&] { GeraRemessa(r, c.layout); }),
                  QString::fromUtf8("O CNPJ 12.ABC.345/01DE-35 do pagador Oficina Três Irmãos Ltda tem letras, e o ") + layout +
                      " só aceita números nesse campo: o arquivo de remessa não foi gerado!");
        // The numeric CNPJ of the same payer, masked or not, is written as always.
        r.Titulos[1].CNPJCPFSacado = "11222333000181";
        EXPECT_EQ(GeraRemessa(r, c.layout), GeraRemessa(Remessa(c.banco), c.layout));
    }
}
